// The campaign lists and cards the window files place: the least of each, enough for the window
// factories to build them, bind their handlers and for the handlers to read what was picked.
// Their content (cards, rows, icons) is filled by the campaign list code that comes later.
#pragma once

#include <map>
#include <vector>

#include "Interface3D/EventAssociatedComponentList.h"
#include "Interface3D/PulsableIcon.h"
#include "Manager/Interface/TechnologyCard.h"
#include "Manager/Interface/TechnologyList.h"

class CMANFaction;

namespace uInterface {

// The unit cards a territory can build, always of the player's nation.
class ListaFichas : public CEventAssociatedComponentList {
public:
    ListaFichas(Composed* parent, const char* name, int nation, int unitClass, float scale);

    // Places the cards in rows; nothing to place until the cards are filled.
    virtual void LayoutCards() {}
    // Adds a card of a unit type (made a child of the list).
    void AddCard(Component* card, int unitType);
    // The card under the last pick, or null.
    Component* GetCardUnderPress() const { return GetSelectedItem(); }
    // The unit type of a card of this list; -1 for another component.
    int GetUnitType(const Component* card) const;
    int GetNation() const { return m_nation; }
    int GetUnitClass() const { return m_unitClass; }

private:
    int m_nation;
    int m_unitClass;
    std::map<const Component*, int> m_unitTypes;
};

// A territory's construction queue (or the war ministry's list of queues).
class ConstructionList : public CEventAssociatedComponentList {
public:
    ConstructionList(Composed* parent, const char* name, float scale);

    // Lays the entries out from the relative position; the entries come with the queue fill.
    virtual void LayoutItems() {}
    // The position of the picked entry in the list, -1 when none.
    int GetCurrentPosition() const;
};

// The lists of the territories, armies and characters windows: bound to a faction.
class CCampaignFactionList : public CEventAssociatedComponentList {
public:
    CCampaignFactionList(Composed* parent, const char* name, CMANFaction* faction, float scale);

    void SetFaction(CMANFaction* faction) { m_faction = faction; }
    CMANFaction* GetFaction() const { return m_faction; }
    // The sum over the rows of their height plus 0.05.
    float GetRowsHeight() const;

private:
    CMANFaction* m_faction;
};

class CListOfTerritsGD : public CCampaignFactionList {
public:
    CListOfTerritsGD(Composed* parent, const char* name, CMANFaction* faction, float scale);
};

class CListOfTerritsArmies : public CCampaignFactionList {
public:
    CListOfTerritsArmies(Composed* parent, const char* name, CMANFaction* faction, float scale);
};

class CListOfTerritsBuildings : public CCampaignFactionList {
public:
    CListOfTerritsBuildings(Composed* parent, const char* name, CMANFaction* faction, float scale);
};

class CListOfArmiesTerrestres : public CCampaignFactionList {
public:
    CListOfArmiesTerrestres(Composed* parent, const char* name, CMANFaction* faction, float scale);
    // The secondary release on a row: the army's details, once the rows hold armies.
    void OnRowSecondaryRelease(Component* list);
    int GetSecondaryReleaseCount() const { return m_secondaryReleases; }

private:
    int m_secondaryReleases = 0;
};

class CListOfCharacters : public CCampaignFactionList {
public:
    CListOfCharacters(Composed* parent, const char* name, CMANFaction* faction, float scale);
};

}  // namespace uInterface
