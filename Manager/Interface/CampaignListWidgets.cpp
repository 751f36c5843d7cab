#include "Manager/Interface/CampaignListWidgets.h"

#include <algorithm>

namespace uInterface {

FichaTecnologia::FichaTecnologia(Composed* parent, const char* name, float sizeX, float sizeY, int technology)
    : PulsableIcon(parent, name, "", sizeX, sizeY), m_technology(technology) {
    m_type = UI_TYPE_FICHATECNOLOGIA;
}

void FichaTecnologia::AddLine(Component* line) {
    if (line) m_lines.push_back(line);
}

TechnologyList::TechnologyList(Composed* parent, const char* name) : CEventAssociatedComponentList(parent, name, 1.0f) {
    m_type = UI_TYPE_TECHNOLOGYLIST;
}

void TechnologyList::AddTechnologyIcon(Component* icon, int technology) {
    if (!icon) return;
    AddItem(icon);
    m_technologies[icon] = technology;
}

int TechnologyList::GetSelectedTechnology() const {
    const auto it = m_technologies.find(m_selectedItem);
    return it == m_technologies.end() ? -1 : it->second;
}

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
