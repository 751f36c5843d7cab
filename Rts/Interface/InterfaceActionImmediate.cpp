// Orders that act on the click: toggles worked out from the selection each frame, the fighter
// call, the buttons only, and the user groups.
#include "Rts/Interface/ActionManager.h"
#include "Rts/Interface/InterfaceActions.h"
#include "Rts/Interface/PointerState.h"
#include "Services/Log.h"

namespace {

// A unit in either of these two states counts as already withdrawing, so the withdrawal toggle
// compares against both of them.
constexpr int kUnitStateWithdrawing1 = 1;
constexpr int kUnitStateWithdrawing2 = 2;
constexpr int kUnitTypeGeneral = 11;
constexpr int kUnitTypeFighter = 27;
constexpr int kCellFlagNoEntrench = 0x80;

// Infantry of types 1, 2 and 3 take the camouflage toggle. The camouflage button ignores other
// selected units when it works out its look, so a tank in the selection can't hold it in the off
// state.
bool CamouflagingInfantry(const T_OrderUnit& unit) {
    return unit.infantry && (unit.unitType == 1 || unit.unitType == 2 || unit.unitType == 3);
}

bool ArmedVehicle(const T_OrderUnit& unit) { return unit.unitClass == 1 && unit.weapons > 0; }

// SetSelectionAutonomy in the order world picks its units by the same numbers 5, 6 and 26. Change
// the two together, or the button will show a state that the order doesn't act on.
bool TakesAutonomy(const T_OrderUnit& unit) {
    return (unit.infantry && (unit.unitType == 5 || unit.unitType == 6)) || (!unit.infantry && unit.unitType == 26);
}

}  // namespace

// ---- Withdrawal, stop, camouflage, entrench

void CRTSInterfaceActionWithDrawal::UpdateCursor() {
    // The toggles start from true and let one unit that is not yet in the state clear it. With
    // three units of which two withdraw, m_state ends false and the next click sends the third off
    // as well. An empty selection leaves it true.
    m_state = true;
    for (const T_OrderUnit& unit : Walk())
        if (unit.state != kUnitStateWithdrawing1 && unit.state != kUnitStateWithdrawing2) m_state = false;
    ShowState();
}

bool CRTSInterfaceActionWithDrawal::ExecuteAction() {
    if (!Clicked()) return true;
    // m_state still holds what the last UpdateCursor found. When the whole selection is
    // withdrawing the click stops it, otherwise it orders the retreat.
    OrderWorld().GiveOrderToSelection(MakeOrder(m_state ? AI::Order::STOP : AI::Order::TACTICAL_RETREAT));
    return true;
}

void CRTSInterfaceActionStop::UpdateCursor() {
    // There is no per-unit test here: the state is true only while nothing is selected.
    m_state = Walk().empty();
    ShowState();
}

bool CRTSInterfaceActionStop::ExecuteAction() {
    if (!Clicked()) return true;
    if (OrderWorld().GiveOrderToSelection(MakeOrder(AI::Order::STOP)))
        ZR_LOG(LOG_LEVEL_NORMAL, "CRTSInterfaceActionStop::ExecuteAction", "The player orders %d units to stop",
               OrderWorld().GetSelectionUnitCount());
    return true;
}

void CRTSInterfaceActionCamouflage::UpdateCursor() {
    // Only a unit that could hide and has not done so clears the state, so a selection without
    // such infantry reads as camouflaged.
    m_state = true;
    for (const T_OrderUnit& unit : Walk())
        if (CamouflagingInfantry(unit) && !unit.hidden) m_state = false;
    ShowState();
}

bool CRTSInterfaceActionCamouflage::ExecuteAction() {
    if (!Clicked()) return true;
    AI::Order order = MakeOrder(AI::Order::CAMOUFLAGE);
    // The order carries the wanted state, not the present one. If one of three soldiers is
    // visible, m_state is false, the order says true, and the voice comes from the 600, 601 pair.
    order.boolean = !m_state;
    IRTSOrderWorld& world = OrderWorld();
    world.GiveOrderToSelection(order);
    if (m_state)
        world.PlayVoice(602, 603);
    else
        world.PlayVoice(600, 601);
    return true;
}

// One armed class 1 unit on a cell with the no-entrench flag blocks the order for the whole
// selection. Unarmed units and other classes may stand on such cells without blocking it.
bool CRTSInterfaceActionEntrench::Blocked() const {
    for (const T_OrderUnit& unit : Walk())
        if (unit.unitClass == 1 && unit.weapons > 0 && (unit.cellFlags & kCellFlagNoEntrench) != 0) return true;
    return false;
}

void CRTSInterfaceActionEntrench::UpdateCursor() {
    // A blocked selection returns before m_state is worked out, so the member keeps its older
    // value. Enable has to run on the other path, because nothing else in this method undoes the
    // Disable.
    if (Blocked()) {
        Disable();
        return;
    }
    Enable();
    // An entrenchment of -1 means that the vehicle has no trench. A single armed vehicle without
    // one makes the next click an ENTRENCH order for all.
    m_state = true;
    for (const T_OrderUnit& unit : Walk())
        if (ArmedVehicle(unit) && unit.entrenchment == -1) m_state = false;
    ShowState();
}

bool CRTSInterfaceActionEntrench::ExecuteAction() {
    // Blocked is asked again on the click, so that the order depends on where the units stand now
    // and not on the last UpdateCursor.
    if (!Clicked() || Blocked()) return true;
    AI::Order order = MakeOrder(m_state ? AI::Order::UNENTRENCH : AI::Order::ENTRENCH);
    order.boolean = !m_state;
    OrderWorld().GiveOrderToSelection(order);
    return true;
}

// ---- Building camouflage, guns, generals

void CRTSInterfaceActionCamouflageBuilding::UpdateCursor() {
    m_state = true;
    for (const T_OrderUnit& unit : Walk())
        if (unit.infantry && unit.inBuilding && !unit.buildingCamouflaged) m_state = false;
    ShowState();
}

// Being listed is not enough: at least one selected infantry unit must be inside a building.
bool CRTSInterfaceActionCamouflageBuilding::AppliesTo(int unitType) {
    if (!IsListed(unitType)) return false;
    for (const T_OrderUnit& unit : Walk())
        if (unit.infantry && unit.inBuilding) return true;
    return false;
}

bool CRTSInterfaceActionCamouflageBuilding::ExecuteAction() {
    if (!Clicked()) return true;
    IRTSOrderWorld& world = OrderWorld();
    // The state comes from the selected units but the change is made on the selected building, so
    // without a selected building the click does nothing.
    if (!world.HasSelectedBuilding()) return true;
    world.SetSelectedBuildingCamouflaged(!m_state);
    // Setting the building doesn't touch m_state, so this still tests the state from before the
    // click. The voice is heard when camouflage goes on and not when it comes off.
    if (!m_state) world.PlayVoice(558, -1);
    return true;
}

void CRTSInterfaceActionUnhookCannon::UpdateCursor() {
    // Here the state runs the other way round from the toggles: true means that some vehicle tows
    // a gun and there is something to unhook. ExecuteAction therefore needs it to be true.
    m_state = false;
    for (const T_OrderUnit& unit : Walk())
        if (unit.transportOrSupply && unit.towsGun) m_state = true;
}

bool CRTSInterfaceActionUnhookCannon::AppliesTo(int unitType) {
    if (!IsListed(unitType)) return false;
    for (const T_OrderUnit& unit : Walk())
        if (unit.transportOrSupply && unit.towsGun) return true;
    return false;
}

bool CRTSInterfaceActionUnhookCannon::ExecuteAction() {
    if (!Clicked() || !m_state) return true;
    OrderWorld().GiveOrderToSelection(MakeOrder(AI::Order::UNLOAD_CANNON));
    OrderWorld().PlayVoice(710, 711);
    return true;
}

void CRTSInterfaceActionRemoveAsignedUnits::UpdateCursor() {
    // True means that no unit of the general's type was found, and ExecuteAction then refuses the
    // click.
    m_state = true;
    for (const T_OrderUnit& unit : Walk())
        if (unit.unitType == kUnitTypeGeneral) m_state = false;
    ShowState();
}

bool CRTSInterfaceActionRemoveAsignedUnits::AppliesTo(int unitType) {
    if (!IsListed(unitType)) return false;
    // One general without units is enough to withdraw the button, even if another selected general
    // has some.
    for (const T_OrderUnit& unit : Walk())
        if (unit.general && unit.generalWithoutUnits) return false;
    return true;
}

bool CRTSInterfaceActionRemoveAsignedUnits::ExecuteAction() {
    if (!Clicked() || m_state) return true;
    OrderWorld().RemoveAssignedUnits();
    return true;
}

// ---- Stance and autonomy

void CRTSInterfaceActionAggressive::UpdateCursor() {
    // The vector is static so that its storage is reused from frame to frame. WalkStances empties
    // it before filling it, so no models of an earlier selection remain.
    static std::vector<T_OrderStance> models;
    OrderWorld().WalkStances(models);
    m_state = true;
    // Unarmed models don't affect the look, although SetSelectionStance changes their stance too.
    for (const T_OrderStance& model : models)
        if (model.armed && model.stance != 1) m_state = false;
    ShowState();
}

bool CRTSInterfaceActionAggressive::ExecuteAction() {
    if (!Clicked()) return true;
    // The click flips between stances 0 and 1. A mixed selection has m_state false, so it all goes
    // to 1 first.
    OrderWorld().SetSelectionStance(m_state ? 0 : 1);
    return true;
}

void CRTSInterfaceActionAutonomous::UpdateCursor() {
    m_state = true;
    for (const T_OrderUnit& unit : Walk())
        if (TakesAutonomy(unit) && !unit.autonomous) m_state = false;
    ShowState();
}

bool CRTSInterfaceActionAutonomous::ExecuteAction() {
    if (!Clicked()) return true;
    OrderWorld().SetSelectionAutonomy(!m_state);
    return true;
}

// ---- Postures

void CRTSInterfaceActionPosture::UpdateCursor() {
    m_state = true;
    m_noneApplies = true;
    // The base rule per visited unit's type, with the building walk done once.
    bool inBuilding = false;
    for (const T_OrderUnit& unit : Walk())
        if (unit.infantry && unit.inBuilding) inBuilding = true;
    // This needs a second pass, because a soldier inside a building may come after units already
    // visited, and he rules the posture out for the whole selection.
    for (const T_OrderUnit& unit : Walk()) {
        if (!inBuilding && IsListed(unit.unitType)) m_noneApplies = false;
        if (unit.infantry && Breaks(unit.posture)) m_state = false;
    }
    // An empty selection also ends here, since no listed unit was there to clear m_noneApplies.
    if (m_noneApplies) {
        Disable();
        return;
    }
    Enable();
    ShowState();
}

bool CRTSInterfaceActionPosture::ExecuteAction() {
    // When no infantry would change posture there is nothing to order, so the click gives neither
    // order nor voice.
    if (m_state || !Clicked()) return true;
    AI::Order order = MakeOrder(AI::Order::CHANGE_POS_STATUS);
    order.number = m_number;
    if (OrderWorld().GiveOrderToSelection(order))
        ZR_LOG(LOG_LEVEL_NORMAL, "CRTSInterfaceActionPosture::ExecuteAction", "The player orders %d units to posture %.0f",
               OrderWorld().GetSelectionUnitCount(), m_number);
    OrderWorld().PlayVoice(m_firstVoice, m_lastVoice);
    return true;
}

// ---- Transport, fighters

bool CRTSInterfaceActionDescendTransport::ExecuteAction() {
    if (!Clicked()) return true;
    AI::Order order = MakeOrder(AI::Order::GET_OFF_TRANSPORT);
    order.boolean = true;
    OrderWorld().GiveOrderToSelection(order);
    OrderWorld().PlayVoice(706, 707);
    return true;
}

void CRTSInterfaceActionCallFighters::UpdateCursor() {
    const IRTSOrderWorld& world = OrderWorld();
    // Without a player army the button keeps the look it had.
    if (!world.HasPlayerArmy()) return;
    world.CountAvailableAircraft(kUnitTypeFighter) > 0 ? Enable() : Disable();
}

bool CRTSInterfaceActionCallFighters::ExecuteAction() {
    if (!Clicked()) return true;
    IRTSOrderWorld& world = OrderWorld();
    // The count is checked again on the click because aircraft may have left since the button was
    // last updated. A clock context other than 0 also refuses the call.
    if (world.GetClockContext() != 0 || !world.HasPlayerArmy() || world.CountAvailableAircraft(kUnitTypeFighter) <= 0)
        return true;
    AI::Order order = MakeOrder(AI::Order::TAKE_OFF);
    order.pos3D = BattlePointer().cursorWorldPoint;
    world.GiveOrderToUnitType(order, kUnitTypeFighter, true);
    world.PlayVoice(760, 761);
    return true;
}

// ---- User groups

void CRTSInterfaceActionUserGroup::SetGroup(int n) {
    m_group = n;
    // The group index starts at 0 and the keys at '1', so index 0 gets '1' and index 8 gets '9'.
    // The log adds 1 to the index for the same reason.
    SetKey(OrderWorld().RegisterKey('1' + n));
    SetModifier(kOrderModifierGroup);
}

int CRTSInterfaceActionUserGroup::Tab() const { return CRTSInterfaceActionManager::kUserGroupFirstButton + m_group; }

bool CRTSInterfaceActionUserGroup::ExecuteAction() {
    // -1 means that SetGroup has not given this button a group yet.
    if (m_group == -1) return true;
    const T_BattlePointer& pointer = BattlePointer();
    // Both pointer buttons matter here, so the method reads the releases itself instead of asking
    // Clicked. If a release and the hot key fall in the same frame, only the click is handled.
    if (pointer.primaryReleased || pointer.secondaryReleased)
        OnClick();
    else if (IsHotKeyTriggered())
        OnHotKey();
    return true;
}

void CRTSInterfaceActionUserGroup::OnClick() {
    IRTSOrderWorld& world = OrderWorld();
    const T_BattlePointer& pointer = BattlePointer();
    // This is read once, before either release is handled. If both buttons are released together
    // on an empty slot, the group made by the primary one is not deleted again by the secondary
    // one.
    const bool exists = world.GroupExists(m_group);
    if (pointer.primaryReleased) {
        if (exists) {
            if (!world.IsGroupSelected(m_group))
                SelectGroup();
            else
                CenterCamera();
        } else if (world.GetSelectionUnitCount() > 0) {
            CreateGroup();
        }
    }
    if (pointer.secondaryReleased && exists) ClearGroup();
}

void CRTSInterfaceActionUserGroup::OnHotKey() {
    IRTSOrderWorld& world = OrderWorld();
    // With the redefine key held, the old group goes first and its tab goes dark. CreateGroup
    // lights the tab again only if the world accepts the selection.
    if (world.IsKeyHeld(kOrderKeyGroupRedefine)) {
        if (world.GroupExists(m_group)) ClearGroup();
        CreateGroup();
        return;
    }
    if (!world.GroupExists(m_group)) return;
    // The first press selects the group, and a second one finds it selected and moves the camera
    // to it.
    if (!world.IsGroupSelected(m_group))
        SelectGroup();
    else
        CenterCamera();
}

void CRTSInterfaceActionUserGroup::CreateGroup() {
    IRTSOrderWorld& world = OrderWorld();
    if (!world.CreateGroupFromSelection(m_group)) return;
    ZR_LOG(LOG_LEVEL_NORMAL, "CRTSInterfaceActionUserGroup::CreateGroup", "The player makes group %d of %d units",
           m_group + 1, world.GetSelectionUnitCount());
    Push();
    Manager().SetTabHighlight(Tab(), true);
    world.PlayVoice(490, -1);
}

void CRTSInterfaceActionUserGroup::SelectGroup() {
    IRTSOrderWorld& world = OrderWorld();
    world.SelectGroup(m_group, world.IsKeyHeld(kOrderKeyGroupAdd));
    ZR_LOG(LOG_LEVEL_NORMAL, "CRTSInterfaceActionUserGroup::SelectGroup", "The player selects group %d: %d units",
           m_group + 1, world.GetSelectionUnitCount());
    Manager().SetTabHighlight(Tab(), true);
}

void CRTSInterfaceActionUserGroup::ClearGroup() {
    OrderWorld().DeleteGroup(m_group);
    Manager().SetTabHighlight(Tab(), false);
    Release();
}

void CRTSInterfaceActionUserGroup::CenterCamera() {
    vector3<float> centre;
    // The centre is used only on success, since the world doesn't fill it for a group that isn't
    // there.
    if (OrderWorld().GetGroupCentre(m_group, &centre)) OrderWorld().LookAt(centre);
}

void CRTSInterfaceActionUserGroup::UpdateCursor() {
    // Tab would give the button before the first group button for a group of -1, and the highlight
    // below needs a manager.
    if (m_group == -1 || !HasManager()) return;
    const IRTSOrderWorld& world = OrderWorld();
    bool highlight = false;
    // The button stays pushed while the group exists, but its tab is lit only while the group is
    // the selection. This replaces the highlight set by CreateGroup or SelectGroup at the next
    // update.
    if (world.GroupExists(m_group)) {
        Push();
        highlight = world.IsGroupSelected(m_group);
    } else {
        Release();
    }
    Manager().SetTabHighlight(Tab(), highlight);
}
