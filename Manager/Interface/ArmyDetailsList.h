// The unit row of the army details window ("AIRU_units"): one icon per unit with its rank
// insignia, health bar and repair or upgrade sign. Selecting an icon fills the window's panels
// about that unit; the window's buttons repair, cancel, repair all, disband and extract through
// the list. The icons are never dragged here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Interface3D/DraggableItemList.h"
#include "Interface3D/Imagen3D.h"

class CMANArmy;
class CMANBaseUnit;
class C_MANTerritory;

namespace uInterface {

// The turning model of the selected unit in the "RotatingUnit" element. The units viewer
// installs itself; without one the element shows nothing.
class IArmyDetailsUnitViewer {
public:
    virtual ~IArmyDetailsUnitViewer() = default;
    // The model of the unit type for the nation; the picture goes onto the target element.
    virtual void ShowUnit(int unitType, int nation, bool infantry, int unitClass, Component* target) = 0;
    // One frame of the model into a picture of that many pixels.
    virtual void Draw(int width, int height, std::uint32_t timeMs) = 0;
    virtual void Release() = 0;

    static IArmyDetailsUnitViewer* Get();
    static void Set(IArmyDetailsUnitViewer* viewer);
};

class CArmyUnitList_AIRU;

class CArmyUnit_AIRU : public CDraggableItem {
public:
    static constexpr float kIconSize = 0.882f;

    CArmyUnit_AIRU(CArmyUnitList_AIRU* list, const char* textureName, const std::shared_ptr<CMANArmy>& army,
                   CMANBaseUnit* unit, float width = kIconSize, float height = kIconSize);
    ~CArmyUnit_AIRU() override;

    CMANBaseUnit* GetUnit() const { return m_unit; }
    const std::vector<Imagen3D*>& GetInsignia() const { return m_insignia; }
    Imagen3D* GetStatusIcon() const { return m_status; }
    Imagen3D* GetHealthBar() const { return m_healthBar; }
    Imagen3D* GetRankBox() const { return m_rankBox; }
    bool IsHighlighted() const { return m_highlight; }
    void SetHighlight(bool on) { m_highlight = on; }

    // The sign follows the unit's repair state.
    virtual void RefreshStatusIcon();
    // The "##3d9eff" lines of what the player lacks to build the unit type.
    static std::vector<std::string> BuildMissingRequirementLines(const CMANBaseUnit& unit, const CMANArmy* army);
    // Generals first, then the higher rank, then the higher potential.
    static bool CompareForDisplay(const CArmyUnit_AIRU* a, const CArmyUnit_AIRU* b);

    bool HitTest(const T_Ray& ray) override;
    void SetPosition2D(float x, float y) override;
    // Unit icons stay where they are.
    void OnStartDrag(Component* /*component*/) override {}
    void OnStopDrag(Component* /*component*/) override {}
    void DragTo(int /*x*/, int /*y*/) override {}
    void ForgetComponent(Component* component) override;

private:
    void CreateStatusIcon(int state);

    CMANBaseUnit* m_unit = nullptr;
    std::vector<Imagen3D*> m_insignia;
    Imagen3D* m_status = nullptr;
    Imagen3D* m_healthBar = nullptr;
    Imagen3D* m_rankBox = nullptr;
    bool m_highlight = false;
};

class CArmyUnitList_AIRU : public CDraggableItemList {
public:
    static constexpr float kGap = 0.047f;

    CArmyUnitList_AIRU(Composed* parent, const char* name, float value);
    ~CArmyUnitList_AIRU() override;

    // Rebuilds the row for the army (every selection and the preview reset) and selects the
    // first unit.
    virtual void SetArmy(const std::shared_ptr<CMANArmy>& army);
    std::shared_ptr<CMANArmy> GetArmy() const { return m_army.lock(); }
    virtual void Layout();
    // Fills the window's panels for the item (null empties them); force refills the same item.
    virtual void SelectUnit(CArmyUnit_AIRU* item, bool force);
    virtual void OnUnitClicked(Component* component);
    // The same for an item the caller found.
    void ClickItem(CArmyUnit_AIRU* item);
    void UpdateRepairControls();
    void RefreshUnitIcons();

    // ---- The window's buttons
    void RepairSelectedUnit();
    void CancelRepairSelectedUnit();
    void RepairAllUnits();
    void DisbandSelectedUnit();
    void ExtractSelectedUnit();
    // The items' units leave into a new army; false (items kept) when the army refuses.
    bool ExtractUnits(const std::vector<CDraggableItem*>& items);

    // The drag selection (only the unit to extract goes through it).
    void AddToSelection(CDraggableItem* item) { if (item) m_dragSelection.push_back(item); }
    const std::vector<CDraggableItem*>& GetSelection() const { return m_dragSelection; }
    void ClearSelection();

    CArmyUnit_AIRU* GetSelectedUnitItem() const { return m_selected; }
    CArmyUnit_AIRU* GetCurrentItem() const { return m_current; }
    bool IsUpgradePreview() const { return m_upgradePreview; }
    void SetUpgradePreview(bool on) { m_upgradePreview = on; }
    // The territory that repairs the army's units: docks next to a fleet, else its own.
    static C_MANTerritory* RepairTerritory(const CMANArmy& army);
    // The item's unit while the bound army still holds it; null otherwise.
    CMANBaseUnit* LiveUnit(const CArmyUnit_AIRU* item) const;
    std::vector<CArmyUnit_AIRU*> GetUnitItems() const;

    // ---- Toolkit list and component operations
    void AcceptDrop(const DragPayload& /*payload*/) override {}
    void BeginDrag(CDraggableItem* /*item*/) override {}
    DragPayload TakeDragPayload() override { return {}; }
    Component* GetComponentAtRay(const T_Ray& ray) override;
    void UpdateBoundingBox() override;
    void Render() override;
    void ForgetComponent(Component* component) override;

private:
    std::weak_ptr<CMANArmy> m_army;
    CArmyUnit_AIRU* m_selected = nullptr;
    CArmyUnit_AIRU* m_current = nullptr;
    std::vector<CDraggableItem*> m_dragSelection;
    bool m_upgradePreview = false;
};

}  // namespace uInterface
