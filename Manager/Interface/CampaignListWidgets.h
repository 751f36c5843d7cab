// The campaign lists and cards the window files place: the least of each, enough for the window
// factories to build them, bind their handlers and for the handlers to read what was picked.
// Their content (cards, rows, icons) is filled by the campaign list code that comes later.
#pragma once

#include <map>
#include <vector>

#include "Interface3D/EventAssociatedComponentList.h"
#include "Interface3D/PulsableIcon.h"
#include "Manager/Interface/CardLists.h"
#include "Manager/Interface/ConstructionQueue.h"
#include "Manager/Interface/TechnologyCard.h"
#include "Manager/Interface/TechnologyList.h"

class CMANFaction;

namespace uInterface {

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
