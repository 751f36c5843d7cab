/*
 * Holds card, construction and technology lists on top of the toolkit's component list, which
 * keeps the items and the selection. Two of them add a map from the item's pointer to its game
 * number, filled as items are added and read back on lookup; -1 stands for "not found" throughout.
 */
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
    // Adding the same card again replaces its unit type in the map.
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

// The position counts from 0; a selected item that is no longer in the list gives -1, as does no
// selection.
int ConstructionList::GetCurrentPosition() const {
    if (!m_selectedItem) return -1;
    const auto it = std::find(m_items.begin(), m_items.end(), m_selectedItem);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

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

// No selection needs no test of its own: AddTechnologyIcon refuses null, so a null key is not in
// the map.
int TechnologyList::GetSelectedTechnology() const {
    const auto it = m_technologies.find(m_selectedItem);
    return it == m_technologies.end() ? -1 : it->second;
}

}  // namespace uInterface
