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

class CMANFaction;

namespace uInterface {

// A technology of the research tree, with its connector lines to the next ones.
class FichaTecnologia : public PulsableIcon {
public:
    FichaTecnologia(Composed* parent, const char* name, float sizeX, float sizeY, int technology);

    void SetLineCount(int count) { m_lineCount = count; }
    int GetLineCount() const { return m_lineCount; }
    // The line stays its parent's; the card only remembers it.
    void AddLine(Component* line);
    const std::vector<Component*>& GetLines() const { return m_lines; }
    bool IsQueued() const { return m_queued; }
    void SetQueued(bool on) { m_queued = on; }
    int GetTechnology() const { return m_technology; }
    void SetTechnology(int technology) { m_technology = technology; }

private:
    int m_lineCount = -1;
    std::vector<Component*> m_lines;
    bool m_queued = false;
    int m_technology;
};

// The research queue shown as icons.
class TechnologyList : public CEventAssociatedComponentList {
public:
    TechnologyList(Composed* parent, const char* name);

    // The faction whose research queue the list shows (null: none).
    void SetResearchData(CMANFaction* faction) { m_faction = faction; }
    CMANFaction* GetResearchData() const { return m_faction; }
    // Makes the icons from the queue; the icons come with the science window's fill.
    virtual void RebuildIcons() {}
    void AddTechnologyIcon(Component* icon, int technology);
    // The technology of the picked icon, -1 when none.
    int GetSelectedTechnology() const;

private:
    CMANFaction* m_faction = nullptr;
    std::map<const Component*, int> m_technologies;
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
