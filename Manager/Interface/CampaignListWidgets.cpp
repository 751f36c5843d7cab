#include "Manager/Interface/CampaignListWidgets.h"

#include <algorithm>

namespace uInterface {

CCampaignFactionList::CCampaignFactionList(Composed* parent, const char* name, CMANFaction* faction, float scale)
    : CEventAssociatedComponentList(parent, name, scale), m_faction(faction) {}

float CCampaignFactionList::GetRowsHeight() const {
    float height = 0.0f;
    for (const Component* row : m_items) height += row->GetHeight() + 0.05f;
    return height;
}

CListOfTerritsGD::CListOfTerritsGD(Composed* parent, const char* name, CMANFaction* faction, float scale)
    : CCampaignFactionList(parent, name, faction, scale) {}

CListOfTerritsArmies::CListOfTerritsArmies(Composed* parent, const char* name, CMANFaction* faction, float scale)
    : CCampaignFactionList(parent, name, faction, scale) {}

CListOfTerritsBuildings::CListOfTerritsBuildings(Composed* parent, const char* name, CMANFaction* faction, float scale)
    : CCampaignFactionList(parent, name, faction, scale) {}

CListOfArmiesTerrestres::CListOfArmiesTerrestres(Composed* parent, const char* name, CMANFaction* faction, float scale)
    : CCampaignFactionList(parent, name, faction, scale) {}

void CListOfArmiesTerrestres::OnRowSecondaryRelease(Component* /*list*/) { ++m_secondaryReleases; }

CListOfCharacters::CListOfCharacters(Composed* parent, const char* name, CMANFaction* faction, float scale)
    : CCampaignFactionList(parent, name, faction, scale) {}

}  // namespace uInterface
