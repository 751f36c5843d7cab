// Orders that wait for a target in the world and a secondary click: ground orders, support calls
// with the level-bombing drag, the gun hook and the formations with their drag preview.
#include <cmath>

#include "Rts/Interface/ActionManager.h"
#include "Services/Log.h"
#include "Rts/Interface/InterfaceActions.h"
#include "Rts/Interface/PointerState.h"

namespace {

// Both are single bits of the value from GetCellFlags and have to be tested with a mask, because
// one cell can carry several flags.
constexpr int kCellBlocked = 0x01;
constexpr int kCellScenarioObjects = 0x08;
constexpr int kStaticGunUnusable = 11;
// This marks a bombing run without a heading. It is a power of two, so a float holds it exactly
// and comparing with == works, and it lies far outside the angles that RunHeading returns.
constexpr float kNoHeading = -2147483648.0f;

// Heading of a ground vector, atan2(x, z) wrapped to [0, 2 pi).
float HeadingAngleY(const vector3<float>& v) {
    // The angle is 0 along +z and grows towards +x. The vector (1, 0, 0) gives about 1.571, while
    // (-1, 0, 0) gives -1.571 and is wrapped to about 4.712.
    float a = std::atan2(v.x, v.z);
    if (a < 0.0f) a += 6.2831855f;
    return a;
}

bool PointerOnTerrain() {
    const T_BattlePointer& pointer = BattlePointer();
    return OrderWorld().PickTerrain(pointer.x, pointer.y);
}

// The pointer has left the drag's start by more than threshold pixels in x or in y, either way.
// Signed float differences: a move up or left counts like one down or right.
bool MovedPast(int x, int y, int startX, int startY, int threshold) {
    // The comparison is strict and each axis is taken alone. With a threshold of 5, a move from
    // 100 to 105 is still a click and 106 is a drag, while 4 pixels in both axes at once is not.
    const float limit = static_cast<float>(threshold);
    return std::fabs(static_cast<float>(x) - static_cast<float>(startX)) > limit ||
           std::fabs(static_cast<float>(y) - static_cast<float>(startY)) > limit;
}

}  // namespace

// ---- The common protocol

bool CRTSInterfaceActionTargeted::InsideMap(const vector3<float>& p) {
    // The lower edges belong to the map and the upper ones don't. With a width of 128, x = 127.9
    // is inside and falls in cell 127, while 128.0 is outside. Without a map both sizes are 0 and
    // every point is outside.
    const IRTSOrderWorld& world = OrderWorld();
    return p.x >= 0.0f && p.x < static_cast<float>(world.GetMapWidth()) && p.z >= 0.0f &&
           p.z < static_cast<float>(world.GetMapHeight());
}

bool CRTSInterfaceActionTargeted::CellPassable(const vector3<float>& p) {
    // The bounds test must come before the casts. They truncate towards zero, so x = -0.5 would
    // otherwise become cell 0 and look like a valid place.
    return InsideMap(p) && OrderWorld().IsCellPassable(static_cast<int>(p.x), static_cast<int>(p.z));
}

bool CRTSInterfaceActionTargeted::ZoneTest() {
    const vector3<float>& p = BattlePointer().cursorWorldPoint;
    // The flags are read only once the point is known to be on the map. This rejects blocked cells
    // alone and doesn't ask whether the cell is passable.
    return PointerOnTerrain() && InsideMap(p) &&
           (OrderWorld().GetCellFlags(static_cast<int>(p.x), static_cast<int>(p.z)) & kCellBlocked) == 0;
}

bool CRTSInterfaceActionTargeted::Test() const {
    // A pointer over the interface fails before the target is looked up, so the fail cursor shows
    // there whatever lies behind the panel.
    if (BattlePointer().pointerOverInterface) return false;
    return TargetTest(OrderWorld().GetTarget());
}

void CRTSInterfaceActionTargeted::Voice(int first, int last) const {
    // A negative first voice stands for an order without a voice.
    if (first >= 0) OrderWorld().PlayVoice(first, last);
}

bool CRTSInterfaceActionTargeted::ExecuteAction() {
    // The action lives over several calls. Step 0 waits for the button and step 1 for the target,
    // and false is returned for as long as a target is still awaited.
    switch (m_step) {
    case 0:
        if (!Clicked()) return true;
        m_step = 1;
        return false;
    case 1: {
        const T_BattlePointer& pointer = BattlePointer();
        if (!pointer.secondaryReleased || pointer.pointerOverInterface) return false;
        // The target is read once and passed to both the test and Send, so the object that was
        // accepted is the one that gets into the order.
        const T_OrderTarget target = OrderWorld().GetTarget();
        // A click on an unsuitable target doesn't cancel the action. It stays in step 1 and the
        // player can click again.
        if (!TargetTest(target)) return false;
        Send(target);
        const vector3<float>& at = pointer.cursorWorldPoint;
        ZR_LOG(LOG_LEVEL_NORMAL, "CRTSInterfaceActionTargeted::ExecuteAction",
               "The player's order %d goes to its target at (%.1f, %.1f)", GetId(), at.x, at.z);
        return true;
    }
    default:
        LogUndefinedStep(m_stepName);
        return true;
    }
}

void CRTSInterfaceActionTargeted::UpdateCursor() {
    // Before the button has been clicked the cursor belongs to others, so nothing is changed in
    // step 0.
    if (m_step != 1) return;
    Push();
    OrderWorld().SetCursor(Test() ? m_passCursor : m_failCursor);
}

void CRTSInterfaceActionSimpleTarget::Send(const T_OrderTarget& target) {
    AI::Order order = MakeOrder(m_orderType);
    // m_fields is a set of bits, so an order may take the position, the object, both or neither.
    if (m_fields & kPosition) order.pos3D = BattlePointer().cursorWorldPoint;
    if (m_fields & kObject) order.object = target.handle;
    OrderWorld().GiveOrderToSelection(order);
    Voice(m_firstVoice, m_lastVoice);
}

// ---- Attack position

bool CRTSInterfaceActionAttackPos::TargetTest(const T_OrderTarget& target) const {
    // A unit must be an enemy to be attacked. One that is merely not allied is refused as well.
    if (target.kind == T_OrderTarget::kUnit) return target.enemy;
    if (target.kind == T_OrderTarget::kScenario) {
        if (!target.building) return false;
        // An owner of -1 is a building that belongs to no army, and it may be attacked like an
        // enemy one. Other scenario objects were already refused above.
        return target.buildingOwner == -1 || target.buildingOwnerEnemy;
    }
    return PointerOnTerrain();
}

void CRTSInterfaceActionAttackPos::Send(const T_OrderTarget& target) {
    // GetTarget sets the handle for whatever object is under the cursor, so a building also
    // becomes ATTACK_UNIT. ATTACK_POS is left for bare ground.
    const bool object = target.handle.IsSet();
    AI::Order order = MakeOrder(object ? AI::Order::ATTACK_UNIT : AI::Order::ATTACK_POS);
    if (object) order.object = target.handle;
    order.pos3D = BattlePointer().cursorWorldPoint;
    OrderWorld().GiveOrderToSelection(order);
}

// ---- Zones, buildings, mines

bool CRTSInterfaceActionZone::AppliesTo(int unitType) {
    if (!IsListed(unitType)) return false;
    // A single general without units in the selection removes the zone orders for all of it.
    for (const T_OrderUnit& unit : Walk())
        if (unit.general && unit.generalWithoutUnits) return false;
    return true;
}

bool CRTSInterfaceActionExitBuilding::AppliesTo(int unitType) {
    if (!IsListed(unitType)) return false;
    for (const T_OrderUnit& unit : Walk())
        if (unit.infantry && unit.inBuilding) return true;
    return false;
}

bool CRTSInterfaceActionExitBuilding::TargetTest(const T_OrderTarget&) const {
    return CellPassable(BattlePointer().cursorWorldPoint);
}

bool CRTSInterfaceActionMineField::TargetTest(const T_OrderTarget&) const {
    const vector3<float>& p = BattlePointer().cursorWorldPoint;
    // CellPassable goes first because it includes the map bounds, and the flag lookup after it
    // relies on them. A passable cell is still refused if scenario objects stand on it.
    return CellPassable(p) &&
           (OrderWorld().GetCellFlags(static_cast<int>(p.x), static_cast<int>(p.z)) & kCellScenarioObjects) == 0;
}

// ---- Generals

bool CRTSInterfaceActionAssignToGeneral::TargetTest(const T_OrderTarget& target) const {
    if (target.kind != T_OrderTarget::kUnit) return false;
    return target.general || target.carriedGeneral.IsSet();
}

void CRTSInterfaceActionAssignToGeneral::Send(const T_OrderTarget& target) {
    // TargetTest has let through only a general or a unit that carries one, so one of the two
    // handles is set here.
    OrderWorld().AssignSelectionToGeneral(target.general ? target.handle : target.carriedGeneral);
    Voice(500, 501);
}

// ---- Support calls

void CRTSInterfaceActionSupport::UpdateCursor() {
    if (!OrderWorld().HasPlayerArmy()) return;
    const int available = Available();
    available > 0 ? Enable() : Disable();
    // This runs before the step test, so a support call can announce itself even when the player
    // has not clicked its button.
    OnAvailability(available);
    if (m_step != 1) return;
    Push();
    // If the last aircraft or ship goes while a target is awaited, the button stays pushed but the
    // cursor is no longer set from here.
    if (available > 0) OrderWorld().SetCursor(Test() ? m_passCursor : m_failCursor);
}

// Send gives its order to the same type, 28. The two numbers have to change together, or the
// button would count other aircraft than the ones it sends.
int CRTSInterfaceActionCallTacticalBombing::Available() const { return OrderWorld().CountAvailableAircraft(28); }

bool CRTSInterfaceActionCallTacticalBombing::TargetTest(const T_OrderTarget& target) const {
    if (target.kind == T_OrderTarget::kUnit && target.allied) return false;
    return PointerOnTerrain() && InsideMap(BattlePointer().cursorWorldPoint);
}

void CRTSInterfaceActionCallTacticalBombing::Send(const T_OrderTarget& target) {
    AI::Order order = MakeOrder(target.kind == T_OrderTarget::kUnit ? AI::Order::ATTACK_UNIT : AI::Order::ATTACK_POS);
    order.pos3D = BattlePointer().cursorWorldPoint;
    if (target.kind != T_OrderTarget::kNone) {
        order.object = target.handle;
        // For a building or another object the order aims at the object's own position. For a unit
        // it keeps the point under the cursor and the handle says which unit is meant.
        if (target.kind != T_OrderTarget::kUnit) order.pos3D = target.position;
    }
    OrderWorld().GiveOrderToUnitType(order, 28, true);
    Voice(768, 769);
}

bool& CRTSInterfaceActionCallNavalBombing::AvailableAnnounced() {
    // The flag is shared by all objects of this class and outlives them, so a new button doesn't
    // repeat the announcement.
    static bool announced = false;
    return announced;
}

int CRTSInterfaceActionCallNavalBombing::Available() const {
    const IRTSOrderWorld& world = OrderWorld();
    return world.CountAvailableShips(32) + world.CountAvailableShips(33) + world.CountAvailableShips(35);
}

void CRTSInterfaceActionCallNavalBombing::OnAvailability(int available) {
    bool& announced = AvailableAnnounced();
    // The voice plays once each time the count rises from zero. For counts of 0, 2, 1, 0, 1 it is
    // heard at the 2 and at the last 1.
    if (available > 0 && !announced) {
        OrderWorld().PlayVoice(794, 795);
        announced = true;
    } else if (available == 0) {
        announced = false;
    }
}

bool CRTSInterfaceActionCallNavalBombing::TargetTest(const T_OrderTarget&) const {
    return PointerOnTerrain() && InsideMap(BattlePointer().cursorWorldPoint);
}

void CRTSInterfaceActionCallNavalBombing::Send(const T_OrderTarget& target) {
    AI::Order order = MakeOrder(AI::Order::ATTACK_POS);
    order.pos3D = target.kind != T_OrderTarget::kNone ? target.position : BattlePointer().cursorWorldPoint;
    // The availability is the sum over these three types, so each of them gets the order even if
    // only one has ships ready.
    for (int type : {32, 33, 35}) OrderWorld().GiveOrderToUnitType(order, type, false);
    Voice(790, 793);
}

int CRTSInterfaceActionCallParachuters::Available() const { return OrderWorld().CountAvailableAircraft(31); }

bool CRTSInterfaceActionCallParachuters::TargetTest(const T_OrderTarget&) const {
    // Parachuters need a passable cell to land on, where the bombing calls accept any terrain
    // point inside the map.
    return PointerOnTerrain() && CellPassable(BattlePointer().cursorWorldPoint);
}

void CRTSInterfaceActionCallParachuters::Send(const T_OrderTarget&) {
    AI::Order order = MakeOrder(AI::Order::DROP_PARATROOPERS);
    order.pos3D = BattlePointer().cursorWorldPoint;
    OrderWorld().GiveOrderToUnitType(order, 31, true);
    Voice(776, 777);
}

// ---- Level bombing: the drag gives the run's heading

T_LevelBombingDrag& CRTSInterfaceActionCallLevelBombing::Drag() {
    // One drag is shared by all objects of this class, which is why ClearAction has to reset it as
    // well as the step.
    static T_LevelBombingDrag drag;
    return drag;
}

int CRTSInterfaceActionCallLevelBombing::Available() const { return OrderWorld().CountAvailableAircraft(29); }

bool CRTSInterfaceActionCallLevelBombing::TargetTest(const T_OrderTarget&) const {
    return !BattlePointer().pointerOverInterface && PointerOnTerrain() && InsideMap(BattlePointer().cursorWorldPoint);
}

float CRTSInterfaceActionCallLevelBombing::RunHeading(const vector3<float>& start, const vector3<float>& target) {
    // The heading is turned a quarter back and then mirrored. A drag along +z gives 0 - 1.571,
    // wrapped to 4.712, and returns about 1.571. A drag along +x gives 0 and returns 2 pi, not 0.
    float a = HeadingAngleY(target - start) - 1.5707964f;
    if (a < 0.0f) a += 6.2831855f;
    return 6.2831855f - a;
}

void CRTSInterfaceActionCallLevelBombing::ClearAction() {
    m_step = 0;
    // A cancelled run leaves no drag behind for the next one.
    Drag().started = false;
}

bool CRTSInterfaceActionCallLevelBombing::ExecuteAction() {
    // The first click follows the common protocol. Only the wait for the target is replaced,
    // because press, drag and release each have their own part here.
    if (m_step != 1) return CRTSInterfaceActionTargeted::ExecuteAction();
    const T_BattlePointer& pointer = BattlePointer();
    IRTSOrderWorld& world = OrderWorld();
    T_LevelBombingDrag& drag = Drag();
    const T_OrderTarget target = world.GetTarget();
    if (pointer.secondaryPressed && TargetTest(target)) {
        if (pointer.pointerOverInterface) return false;
        world.SetPreviewOrigin(pointer.cursorWorldPoint);
        // The start is kept twice: the world point gives the bombing position and heading, and the
        // pixels decide whether the pointer moved far enough to count as a drag.
        drag.start = pointer.cursorWorldPoint;
        drag.pixelX = pointer.x;
        drag.pixelY = pointer.y;
        drag.started = true;
        return false;
    }
    if (pointer.secondaryDown && drag.started) {
        if (!TargetTest(target)) {
            // The drag itself is kept, so the preview returns when the pointer moves back over a
            // valid point.
            world.ClearPreview();
            return false;
        }
        if (pointer.pointerOverInterface) return false;
        const CRTSInterfaceActionManager& manager = Manager();
        if (pointer.secondaryHeldMs > manager.GetStartFormationPreviewDelay() &&
            MovedPast(pointer.x, pointer.y, drag.pixelX, drag.pixelY, manager.GetStartFormationPreviewPixelThreshold())) {
            // The origin is given again because the branch above may have cleared the preview
            // since the press.
            world.SetPreviewOrigin(drag.start);
            world.SetPreviewDirectionTarget(pointer.cursorWorldPoint);
        }
        return false;
    }
    if (pointer.secondaryReleased && drag.started) {
        AI::Order order = MakeOrder(AI::Order::ATTACK_POS);
        order.pos3D = drag.start;
        order.number = kNoHeading;
        // The bombers are sent in any case, to the point of the press. Releasing on that same
        // point, or where the target test fails, only leaves the order without a heading.
        if (TargetTest(target) && !(drag.start == pointer.cursorWorldPoint)) {
            const vector3<float> aim = target.kind != T_OrderTarget::kNone ? target.position : pointer.cursorWorldPoint;
            order.number = RunHeading(drag.start, aim);
        }
        world.GiveOrderToUnitType(order, 29, true);
        ZR_LOG(LOG_LEVEL_NORMAL, "CRTSInterfaceActionCallLevelBombing::ExecuteAction",
               "The player sends his level bombers to (%.1f, %.1f)%s", drag.start.x, drag.start.z,
               order.number == kNoHeading ? "" : " on a heading of his drag");
        // The flag must be cleared here, or the next secondary release in step 1 would send
        // another run from the old start.
        drag.started = false;
        world.ClearPreview();
        Voice(772, 773);
        return true;
    }
    return false;
}

// ---- Gun hook: from a gun to a free vehicle, or from vehicles to a gun

bool CRTSInterfaceActionHookCannon::AppliesTo(int unitType) {
    if (!IsListed(unitType)) return false;
    // One vehicle that already tows a gun rules the button out, even beside an empty one.
    // Otherwise a free vehicle or a usable static gun is enough.
    bool towing = false, free = false;
    for (const T_OrderUnit& unit : Walk()) {
        if (unit.transportOrSupply) (unit.towsGun ? towing : free) = true;
        if (unit.staticGun && unit.state != kStaticGunUnusable) free = true;
    }
    return free && !towing;
}

bool CRTSInterfaceActionHookCannon::TargetTest(const T_OrderTarget& target) const {
    if (target.kind != T_OrderTarget::kUnit) return false;
    // With no gun of his own selected, the player has to point at a usable gun. With one selected,
    // he has to point at a vehicle that can take it.
    if (!m_gun.IsSet()) return target.staticGun && target.state != kStaticGunUnusable;
    return target.transportOrSupply && !target.towsGun;
}

void CRTSInterfaceActionHookCannon::Send(const T_OrderTarget& target) {
    AI::Order order = MakeOrder(AI::Order::LOAD_CANNON);
    if (!m_gun.IsSet()) {
        order.object = target.handle;
        OrderWorld().GiveOrderToSelection(order);
        return;
    }
    // The roles are swapped here: the vehicle under the cursor receives the order, and the
    // selected gun is its object.
    order.object = m_gun;
    OrderWorld().GiveOrderToUnit(target.handle, order);
}

bool CRTSInterfaceActionHookCannon::ExecuteAction() {
    if (m_step == 0) {
        if (!Clicked()) return true;
        // The reset keeps a gun from an earlier use out of this one. It must be settled before
        // step 1, since TargetTest and Send both choose their direction by m_gun. Of several
        // selected guns the last one is taken.
        m_gun.Reset();
        for (const T_OrderUnit& unit : Walk())
            if (unit.staticGun) m_gun = unit.handle;
        m_step = 1;
        return false;
    }
    return CRTSInterfaceActionTargeted::ExecuteAction();
}

// ---- Formations

int* CRTSInterfaceActionMakeFormation::DragStart() {
    // These are the pointer's pixels at the press, shared by the buttons of all formation types.
    static int start[2] = {0, 0};
    return start;
}

vector3<float> CRTSInterfaceActionMakeFormation::Direction() const {
    const vector3<float>& p = BattlePointer().cursorWorldPoint;
    const vector3<float> look = OrderWorld().GetCameraLookAt();
    // The facing runs from the point the camera looks at to the pointer, flat and not normalised.
    // Looking at x 10, z 20 with the pointer at x 13, z 24 gives (3, 0, 4).
    return {p.x - look.x, 0.0f, p.z - look.z};
}

void CRTSInterfaceActionMakeFormation::UpdateCursor() {
    IRTSOrderWorld& world = OrderWorld();
    world.GetSelectionUnitCount() > 1 ? Enable() : Disable();
    static std::vector<int> types;
    world.GetSelectedFormationTypes(types);
    // ExecuteAction reads this to decide between breaking up and forming, so it depends on the
    // last update and not on the moment of the click.
    m_typeSelected = false;
    for (int type : types)
        if (type == m_formationType) m_typeSelected = true;
    (m_typeSelected || m_inProgress) ? Push() : Release();
}

bool CRTSInterfaceActionMakeFormation::ExecuteAction() {
    IRTSOrderWorld& world = OrderWorld();
    const T_BattlePointer& pointer = BattlePointer();
    if (pointer.primaryReleased || IsHotKeyTriggered()) {
        static const int kCursors[3] = {17, 25, 33};
        // The range check protects the three-entry table. Type 0 takes cursor 17 and type 2 takes
        // cursor 33.
        if (m_formationType >= 0 && m_formationType < 3) world.SetCursor(kCursors[m_formationType]);
        if (m_typeSelected) {
            ZR_LOG(LOG_LEVEL_NORMAL, "CRTSInterfaceActionMakeFormation::ExecuteAction",
                   "The player breaks up his formation of type %d", m_formationType);
            world.BreakFormation(m_formationType);
            Release();
            return true;
        }
    }
    if (world.GetSelectionUnitCount() <= 1) return true;
    // This keeps the button pushed from here until ClearAction, even while no formation of this
    // type is selected.
    m_inProgress = true;
    // The hot key counts as a press too, so it marks the pointer's present place as origin in the
    // same call that starts the action.
    if (pointer.secondaryPressed || IsHotKeyTriggered()) {
        if (!pointer.pointerOverInterface) {
            world.SetPreviewOrigin(pointer.cursorWorldPoint);
            DragStart()[0] = pointer.x;
            DragStart()[1] = pointer.y;
        }
        return false;
    }
    if (pointer.secondaryDown) {
        if (pointer.pointerOverInterface || pointer.secondaryHeldMs <= Manager().GetStartFormationPreviewDelay() ||
            !MovedPast(pointer.x, pointer.y, DragStart()[0], DragStart()[1],
                       Manager().GetStartFormationPreviewPixelThreshold()))
            return false;
        // The facing follows only a point the pointer really has on the ground.
        if (!PointerOnTerrain()) return false;
        // The first frame past the threshold builds the preview, and later frames only turn it
        // towards the pointer.
        if (world.HasFormationPreview()) {
            world.SetPreviewDirectionTarget(pointer.cursorWorldPoint);
            world.RefreshFormationPreview();
        } else {
            world.CreateFormationPreview(m_formationType, Direction());
        }
        return false;
    }
    if (pointer.secondaryReleased && !pointer.pointerOverInterface) {
        ZR_LOG(LOG_LEVEL_NORMAL, "CRTSInterfaceActionMakeFormation::ExecuteAction",
               "The player forms %d units into a formation of type %d", world.GetSelectionUnitCount(), m_formationType);
        // A drag leaves a preview, and that is what gets formed. After a plain click there is
        // none, so the old formations of the selection are cleared and the new one is made
        // directly.
        if (world.HasFormationPreview()) {
            world.CommitFormationPreview();
        } else {
            world.ClearSelectionFormations();
            world.CreateFormation(m_formationType, Direction());
        }
        static const int kVoices[3] = {493, 492, 491};
        if (m_formationType >= 0 && m_formationType < 3) world.PlayVoice(kVoices[m_formationType], -1);
        return true;
    }
    return false;
}

void CRTSInterfaceActionMakeFormation::ClearAction() {
    IRTSOrderWorld& world = OrderWorld();
    world.ClearFormationTargets();
    world.ClearPreview();
    m_inProgress = false;
}
