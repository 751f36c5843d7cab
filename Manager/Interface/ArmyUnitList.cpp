#include "Manager/Interface/ArmyUnitList.h"

#include <algorithm>

#include "Manager/MANArmy.h"

namespace uInterface {

CDraggableArmyUnit::CDraggableArmyUnit(Composed* parent, const char* name, CMANBaseUnit* unit, const char* textureBase)
    : CDraggableItem(parent, name, textureBase), m_unit(unit) {}

CDraggableArmyUnit::~CDraggableArmyUnit() = default;

CDraggableArmyUnitList::CDraggableArmyUnitList(Composed* parent, const char* name, float value)
    : CDraggableItemList(parent, name, value) {
    SetListTypeCode();
}

CDraggableArmyUnitList::~CDraggableArmyUnitList() {
    // The icons go with the children; the army goes when this was its last share.
    std::vector<CDraggableArmyUnit*>().swap(m_armyItems);
    m_dragged = nullptr;
    m_army.reset();
}

void CDraggableArmyUnitList::ReleaseAll() {
    for (CDraggableArmyUnit* icon : m_armyItems) {
        if (!icon) continue;
        icon->Release();
        icon->SetPressed(false);
    }
    std::vector<CDraggableArmyUnit*>().swap(m_armyItems);
    // The picking list of the base follows, so a released icon is no longer picked as an item.
    m_items.clear();
    m_selectedItem = nullptr;
}

void CDraggableArmyUnitList::SetArmy(std::shared_ptr<CMANArmy> army) { m_army = std::move(army); }

void CDraggableArmyUnitList::AddUnitIcon(CDraggableArmyUnit* icon) {
    if (!icon) return;
    AddItem(icon);
    if (std::find(m_armyItems.begin(), m_armyItems.end(), icon) == m_armyItems.end()) m_armyItems.push_back(icon);
}

void CDraggableArmyUnitList::AcceptDrop(const DragPayload& payload) {
    // Moving the units between the armies comes with the merge window's drop; until then a drop
    // only ends the drag and the icon stays where it was.
    if (payload.item) payload.item->EndItemDrag();
    m_dragged = nullptr;
}

DragPayload CDraggableArmyUnitList::TakeDragPayload() {
    DragPayload payload;
    payload.item = m_dragged;
    if (auto* unit = dynamic_cast<CDraggableArmyUnit*>(m_dragged)) payload.object = unit->GetUnit();
    payload.value = m_army ? m_army->GetIdArmy() : -1;
    return payload;
}

void CDraggableArmyUnitList::ForgetComponent(Component* component) {
    std::erase(m_armyItems, component);
    if (m_dragged == component) m_dragged = nullptr;
    CDraggableItemList::ForgetComponent(component);
}

}  // namespace uInterface
