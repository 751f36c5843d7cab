// The two unit lists of the "merge" window: each shows the units of one army as icons the player
// drags to the other list to move units between the two armies. The list shares the ownership of
// its army; the icons are its children, the item vector and the selection only refer to them.
#pragma once

#include <memory>
#include <vector>

#include "Interface3D/DraggableItemList.h"
#include "Interface3D/Imagen3D.h"

class CMANArmy;
class CMANBaseUnit;

namespace uInterface {

class CDraggableArmyUnitList;

// The icon of one unit: a health bar and one rank icon per hundred points of experience.
class CDraggableArmyUnit : public CDraggableItem {
public:
    // The selection modifier: several icons are pressed while it is held, then dragged together.
    static constexpr int kSelectionModifierAction = 57;

    CDraggableArmyUnit(CDraggableArmyUnitList* list, const char* textureName, const std::shared_ptr<CMANArmy>& army,
                       CMANBaseUnit* unit, float width = 1.2f, float height = 1.2f);
    ~CDraggableArmyUnit() override;

    CMANBaseUnit* GetUnit() const { return m_unit; }
    const std::vector<Imagen3D*>& GetRankIcons() const { return m_rankIcons; }
    Imagen3D* GetHealthBar() const { return m_healthBar; }

    void SetPosition2D(float x, float y) override;
    // The drag protocol: left press, left release, pointer move (bound at construction).
    void OnStartDrag(Component* component) override;
    void OnStopDrag(Component* component) override;
    virtual void OnMove(Component* component);
    // The left button went up outside the window while it held this icon: the icons go back.
    virtual bool CancelDrag();

    static bool IsModifierHeld();

private:
    CDraggableArmyUnitList* List() const;
    void SetWindowDraggedItem(Component* item);

    CMANBaseUnit* m_unit = nullptr;
    std::vector<Imagen3D*> m_rankIcons;
    Imagen3D* m_healthBar = nullptr;
};

class CDraggableArmyUnitList : public CDraggableItemList {
public:
    static constexpr float kIconSize = 1.2f;
    static constexpr float kGap = 0.12f;
    static constexpr int kRowLength = 4;

    CDraggableArmyUnitList(Composed* parent, const char* name, float value);
    ~CDraggableArmyUnitList() override;

    // Every icon deleted, the selection emptied, one icon per unit of the army, laid out.
    virtual void SetArmy(std::shared_ptr<CMANArmy> army);
    virtual bool IsSelected(const CDraggableItem* item) const;
    using Component::IsSelected;  // the list's own selection state stays reachable
    // Each selected icon released and unlit; the selection emptied.
    virtual void ClearSelection();
    // The icons go back into their places here; false.
    virtual bool ReturnItems(const std::vector<CDraggableItem*>& items);
    virtual std::shared_ptr<CMANArmy> GetArmy() const { return m_army; }
    // Generals first, then the higher rank, then the higher potential; rows of four.
    virtual void Layout();
    virtual void DragSelectionTo(int x, int y);
    virtual void StopDragSelection();
    // Items from a list of this window (this one included): their units move to this army, one
    // message each; what this army cannot take goes back.
    virtual void ReceiveItems(std::vector<CDraggableItem*> items);
    virtual void AddToSelection(CDraggableItem* item);
    virtual const std::vector<CDraggableItem*>& GetSelection() const { return m_selection; }

    // The box of the first icon stretched over the whole grid, for the drop test.
    void UpdateBoundingBox() override;
    // ---- The toolkit's drop: the payload's item stands for its list's whole selection.
    void AcceptDrop(const DragPayload& payload) override;
    void BeginDrag(CDraggableItem* /*item*/) override {}
    DragPayload TakeDragPayload() override;
    void ForgetComponent(Component* component) override;

private:
    std::shared_ptr<CMANArmy> m_army;
    std::vector<CDraggableItem*> m_selection;
};

}  // namespace uInterface
