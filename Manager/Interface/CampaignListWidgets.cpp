#include "Manager/Interface/CampaignListWidgets.h"

#include <algorithm>

namespace uInterface {

ListaFichas::ListaFichas(Composed* parent, const char* name, int nation, int unitClass, float scale)
    : CEventAssociatedComponentList(parent, name, scale), m_nation(nation), m_unitClass(unitClass) {
    m_type = UI_TYPE_LISTAFICHAS;
}

void ListaFichas::AddCard(Component* card, int unitType) {
    if (!card) return;
    AddItem(card);
    m_unitTypes[card] = unitType;
}

int ListaFichas::GetUnitType(const Component* card) const {
    const auto it = m_unitTypes.find(card);
    return it == m_unitTypes.end() ? -1 : it->second;
}

ConstructionList::ConstructionList(Composed* parent, const char* name, float scale)
    : CEventAssociatedComponentList(parent, name, scale) {
    m_type = UI_TYPE_CONSTRUCTIONLIST;
}

int ConstructionList::GetCurrentPosition() const {
    if (!m_selectedItem) return -1;
    const auto it = std::find(m_items.begin(), m_items.end(), m_selectedItem);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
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
