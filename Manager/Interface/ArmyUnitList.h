// The two unit lists of the "merge" window: each shows the units of one army as icons the player
// drags to the other list to move units between the two armies. The list shares the ownership of
// its army; the icons are its children, the item vector only refers to them.
#pragma once

#include <memory>
#include <vector>

#include "Interface3D/DraggableItemList.h"

class CMANArmy;
class CMANBaseUnit;

namespace uInterface {

// The icon of one unit of an army.
class CDraggableArmyUnit : public CDraggableItem {
public:
    CDraggableArmyUnit(Composed* parent, const char* name, CMANBaseUnit* unit, const char* textureBase = "");
    ~CDraggableArmyUnit() override;
    CMANBaseUnit* GetUnit() const { return m_unit; }

private:
    CMANBaseUnit* m_unit = nullptr;
};

class CDraggableArmyUnitList : public CDraggableItemList {
public:
    CDraggableArmyUnitList(Composed* parent, const char* name, float value);
    ~CDraggableArmyUnitList() override;

    // The unit icons, in display order.
    virtual std::vector<CDraggableArmyUnit*>& GetItems() { return m_armyItems; }
    // Every icon released and unpressed; the vector is emptied, the icons stay children (drawn
    // until the list is filled again).
    virtual void ReleaseAll();
    // A new share of the army; empty when the list has none.
    virtual std::shared_ptr<CMANArmy> GetArmy() const { return m_army; }

    // The army whose units the list shows (the icons from it come with the merge window's fill).
    void SetArmy(std::shared_ptr<CMANArmy> army);
    // Appends a unit icon, made a child of the list; null is ignored.
    void AddUnitIcon(CDraggableArmyUnit* icon);

    // ---- The drag protocol of the toolkit's lists
    void AcceptDrop(const DragPayload& payload) override;
    void BeginDrag(CDraggableItem* item) override { m_dragged = item; }
    DragPayload TakeDragPayload() override;
    void ForgetComponent(Component* component) override;

private:
    std::shared_ptr<CMANArmy> m_army;
    std::vector<CDraggableArmyUnit*> m_armyItems;
    CDraggableItem* m_dragged = nullptr;
};

}  // namespace uInterface
