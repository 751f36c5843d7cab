// The battle's mouse step: the pointer state, the panels' picks, the context cursor, box and click
// selection, the orders of a right click and the camera jumps of a double click.
#include <cmath>
#include <cstdlib>

#include "Rts/BaseUnit.h"
#include "Rts/BattleKeyServices.h"
#include "Rts/BattleUnits.h"
#include "Rts/Building.h"
#include "Rts/Interface/CursorOrders.h"
#include "Rts/Interface/InterfaceHolder.h"
#include "Rts/Interface/PointerState.h"
#include "Rts/InfantryUnit.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Rts/RTSControl.h"
#include "Rts/ScenarioObjects.h"
#include "Rts/Selection.h"
#include "Rts/UnitAIModel.h"
#include "Rts/VehicleUnit.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"

namespace {

// Turns one step of mouse state into selection, orders and camera moves. ProcessBattleInput finds
// what lies under the pointer, lets the HUD take its share, then tries its branches in a fixed
// order, most of which end the step once they have acted. The cursor is chosen before any order:
// GiveCursorOrder derives the order from m_cursor, so the player gets what the cursor promised.
// BattlePointer is shared state that several methods both read and change, while m_waitingUnit and
// m_pendingFireMode carry a ship's or bomber's unfinished order from one step to the next.
constexpr int kTypeEngineer = 5;
constexpr int kTypeMedic = 6;
constexpr int kTypeGeneral = 11;
constexpr int kTypeTransport = 25;
constexpr int kTypeSupply = 26;
constexpr int kTypeFighter = 27;
constexpr int kTypeTacticalBomber = 28;
constexpr int kTypeLevelBomber = 29;
constexpr int kTypeAirTransport = 31;
// Counts as carried only together with the infantry test in Carried; the same state value on
// another class of unit is ignored there.
constexpr int kStateCarried = 8;
constexpr int kStateHookedGun = 11;

// Inside the map's border margin, where the binoculars may stand.
bool InsideBorder(const vector3<float>& p) {
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    const float margin = static_cast<float>(map->GetBorderWidth());
    // Strictly inside the margin on the low side and one cell more generous on the high side: on a
    // map 256 wide with a margin of 16, x must be above 16 and below 241.
    return p.x > margin && p.z > margin && p.x < static_cast<float>(map->GetSizeX()) - margin + 1.0f &&
           p.z < static_cast<float>(map->GetSizeZ()) - margin + 1.0f;
}

bool Carried(const C_RTSBaseUnit* u) { return u->IsInfantryUnit() && u->GetState() == kStateCarried; }
// Neither carried nor inside a building. The medic, engineer and foot-general counts in Summarise
// rest on this, so men who cannot act on the ground do not offer those orders.
bool OnFoot(const C_RTSBaseUnit* u) { return u->IsInfantryUnit() && !Carried(u) && !u->IsInBuilding(); }

// Resolves the selected ids afresh and leaves out missing and destroyed units, so the list can be
// shorter than GetSelection(). The pointers are meant for the current step; what must last longer
// is held in a handle such as m_waitingUnit.
std::vector<C_RTSBaseUnit*> SelectedUnits() {
    std::vector<C_RTSBaseUnit*> units;
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    for (int id : manager->GetSelection())
        if (C_RTSBaseUnit* unit = manager->GetUnit(id); unit && !unit->IsDestroyed()) units.push_back(unit);
    return units;
}

// A transport that carries a general of the player.
bool CarriesGeneral(const C_RTSBaseUnit* transport) {
    // Only the passenger's type is tested here. Ownership comes from the caller: DescribeTarget
    // has already returned for a transport that is not the player's.
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    for (int id : transport->GetPassengers())
        if (const C_RTSBaseUnit* p = manager->GetUnit(id); p && p->GetUnitType() == kTypeGeneral) return true;
    return false;
}

// Wording for the log line alone. Kinds without a phrase of their own, FORM for instance, read as
// "act".
const char* OrderName(int kind) {
    switch (kind) {
    case AI::Order::GOTO_POS: return "move";
    case AI::Order::ATTACK_POS: return "attack the ground";
    case AI::Order::ATTACK_UNIT: return "attack";
    case AI::Order::DEFEND_POS: return "defend";
    case AI::Order::ENTER_BUILDING: return "enter a building";
    case AI::Order::EXIT_BUILDING: return "leave the building";
    case AI::Order::GET_ON_TRANSPORT: return "board a transport";
    case AI::Order::LOAD_CANNON: return "hook a gun";
    case AI::Order::ASSIGN_TO_GENERAL: return "follow a general";
    case AI::Order::HEAL_UNIT: return "heal";
    case AI::Order::REPAIR_UNIT: return "repair";
    case AI::Order::SUPPLY_UNIT: return "supply";
    case AI::Order::TELEPORT: return "teleport";
    default: return "act";
    }
}

void LogPlayerOrder(int kind, int units, const vector3<float>& at) {
    ZR_LOG(LOG_LEVEL_NORMAL, "CRTSInputHandler::GiveCursorOrder", "The player orders %d units to %s to (%.1f, %.1f)",
           units, OrderName(kind), at.x, at.z);
}

void PlaySelectionVoice() {
    // Reads the selection as it stands, so it has to be called after the selection has changed. An
    // empty selection plays nothing.
    const int count = static_cast<int>(RTSObjectManager::GetInstancePtr()->GetSelection().size());
    if (count == 1) BattleKeyServices().PlayVoice(451, -1);
    if (count > 1) BattleKeyServices().PlayVoice(450, 452);
}

}  // namespace

bool CRTSInputHandler::OnKeyboard() {
    CInputSteps::OnKeyboard();
    // The hot keys run after the base class's keyboard step and only while the interface holder
    // exists.
    if (CRTSInterfaceHolder::IsCreated()) CRTSInterfaceHolder::GetInstancePtr()->GetActionManager().ProcessHotKeys();
    return false;
}

bool CRTSInputHandler::BoxShouldStart(int pressX, int pressY, int x, int y) {
    // One axis is enough: a purely horizontal drag of exactly kBoxStartPixels starts a box, while
    // a diagonal one that stays below the limit on both axes is still a click.
    return std::abs(x - pressX) >= kBoxStartPixels || std::abs(y - pressY) >= kBoxStartPixels;
}

// Gathers in one pass what the cursor choice needs to know about the selection. The all... and
// only... flags are never set here, only cleared by the first unit that breaks them, so an empty
// list leaves them at their defaults. The last... fields are overwritten by each unit and end up
// describing the final one in selection order.
SSelectionSummary CRTSInputHandler::Summarise(const std::vector<C_RTSBaseUnit*>& selected, const CRTSBaseObject* hovered) {
    SSelectionSummary s;
    for (C_RTSBaseUnit* u : selected) {
        if (!u) continue;
        ++s.units;
        s.lastUnit = u;
        const int type = u->GetUnitType();
        const bool infantry = u->IsInfantryUnit();
        const bool carried = Carried(u);
        const bool inBuilding = infantry && u->IsInBuilding();
        // A carried soldier counts as unarmed whatever his weapons, so armed and unarmed add up to
        // units.
        if (u->GetWeaponCount() > 0 && !carried)
            ++s.armed;
        else
            ++s.unarmed;
        if (infantry) ++s.infantry;
        if (u->IsVehicleUnit()) ++s.vehicles;
        if (type == kTypeMedic && OnFoot(u)) ++s.medics;
        if (type == kTypeEngineer && OnFoot(u)) ++s.engineers;
        if (type == kTypeSupply) ++s.suppliers;
        // A gun that is already hooked is left out, as is a towing vehicle on the next line that
        // already has its gun; the two counts therefore tell whether a new hook-up is possible
        // within the selection.
        if (RTSCasts::GetStaticVehicleUnit(u) && u->GetState() != kStateHookedGun) ++s.hookableGuns;
        if (const C_RTSVehicleUnit* tow = RTSCasts::GetTransportOrSupplyVehicle(u); tow && !tow->IsTowingGun()) ++s.towVehicles;
        if (type == kTypeTransport) ++s.transports;
        if (OnFoot(u)) ++s.infantryOnFoot;
        if (type == kTypeGeneral && OnFoot(u)) ++s.generalsOnFoot;
        const bool special = u->IsVehicleUnit() && (u->GetModelNumber() == 360 || u->GetModelNumber() == 361);
        if (special) ++s.specialVehicles;
        if (inBuilding) s.infantryInBuilding = true;
        // Stricter than the flag below it: allGenerals wants infantry of the general type, while
        // allGeneralsOrAssigned looks at the type alone.
        if (!(infantry && type == kTypeGeneral)) s.allGenerals = false;
        if (type != kTypeGeneral) s.allGeneralsOrAssigned = false;
        // Infantry that is not carried, or a vehicle outside the two special models, clears the
        // flag. Units that are neither infantry nor vehicle leave it as it was.
        if ((infantry && !carried) || (u->IsVehicleUnit() && !special)) s.onlyCarriedInfantryAndSpecialVehicles = false;
        if (u->GetFormationType() >= 0) s.someInFormation = true;
        if (hovered && hovered == u) s.hoveredSelected = true;
        s.lastFormationType = u->GetFormationType();
        s.lastInBuilding = inBuilding;
    }
    return s;
}

// The first match wins, from the interface through units, buildings and scenario elements down to
// the ground. It does more than look: on special ground it also writes the picked point into the
// shared pointer, so callers should read cursorWorldPoint after it has run.
int CRTSInputHandler::ClassifyCursorTarget() {
    T_BattlePointer& pointer = BattlePointer();
    if (pointer.pointerOverInterface) return CURSOR_TARGET_INTERFACE;
    CRTSBaseObject* hovered = CRTSInterfaceHolder::GetInstancePtr()->GetObjectUnderCursor();
    const RTSArmy* player = RTSObjectManager::GetInstancePtr()->GetPlayerArmy();
    // Without a player army friend and foe cannot be told apart, so a unit then falls through to
    // the tests further down.
    if (C_RTSBaseUnit* unit = RTSCasts::GetBaseUnit(hovered); unit && player) {
        if (unit->GetArmy() && unit->GetArmy()->IsEnemyArmy(player)) return CURSOR_TARGET_ENEMY;
        // Only the most urgent need of a unit that is not an enemy is reported: a vehicle with
        // life 60 and ammunition 20 counts as damaged, not as short of ammunition. DescribeTarget
        // passes the supply needs of the player's own units separately.
        if (unit->GetLife() < 100.0f && unit->IsInfantryUnit()) return CURSOR_TARGET_HURT_INFANTRY;
        if (unit->GetLife() < 100.0f && unit->IsVehicleUnit()) return CURSOR_TARGET_DAMAGED_VEHICLE;
        if (unit->GetAmmunition() < 100.0f) return CURSOR_TARGET_SHORT_OF_AMMO;
        if (unit->GetFuel() < 100.0f) return CURSOR_TARGET_SHORT_OF_FUEL;
        return CURSOR_TARGET_FRIEND;
    }
    if (RTSCasts::GetBuilding(hovered)) {
        // Army -1 is a building nobody holds. Any other building counts as an enemy's unless the
        // player's army says otherwise, also when there is no player army.
        if (hovered->GetArmyId() == -1) return CURSOR_TARGET_FREE_BUILDING;
        if (player && !player->IsEnemy(hovered->GetArmyId())) return CURSOR_TARGET_FRIENDLY_BUILDING;
        return CURSOR_TARGET_ENEMY;
    }
    if (RTSCasts::GetScenarioElement(hovered) && hovered->GetArmyId() != -1) return CURSOR_TARGET_ENEMY;
    vector3<float> point{};
    if (!C_RTSControl::GetInstancePtr()->PickTerrainPoint(pointer.x, pointer.y, &point, 0.0f))
        return CURSOR_TARGET_NO_TERRAIN;
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    // Tested before the casts to int, since -0.5 would be cut to 0 and pass for a cell on the map.
    // The upper edge is excluded: on a map 256 wide x = 256 is already off it.
    if (point.x < 0.0f || point.z < 0.0f || point.x >= static_cast<float>(map->GetSizeX()) ||
        point.z >= static_cast<float>(map->GetSizeZ()))
        return CURSOR_TARGET_OFF_MAP;
    const T_MapCell* cell = map->GetCell(static_cast<int>(point.x), static_cast<int>(point.z));
    if (cell && cell->IsBlocked()) {
        // Both bits of the mask must be set: 0x83 passes, 0x80 alone does not and counts as plain
        // blocked ground.
        if ((cell->flags & 0x82) == 0x82) {
            pointer.cursorWorldPoint = point;
            return CURSOR_TARGET_SPECIAL_GROUND;
        }
        return CURSOR_TARGET_BLOCKED_GROUND;
    }
    return CURSOR_TARGET_OPEN_GROUND;
}

// Fills in only what applies to the hovered object and returns as soon as the rest cannot, leaving
// the other fields at their defaults. kind is copied in first, so it is right even when nothing is
// hovered.
SCursorTargetView CRTSInputHandler::DescribeTarget(int kind, const SSelectionSummary& summary) const {
    SCursorTargetView t;
    t.kind = kind;
    CRTSBaseObject* hovered = CRTSInterfaceHolder::GetInstancePtr()->GetObjectUnderCursor();
    if (!hovered) return t;
    t.scenarioElement = RTSCasts::GetScenarioElement(hovered) != nullptr;
    if (C_RTSBuilding* building = RTSCasts::GetBuilding(hovered)) {
        t.buildingFreePlaces = building->GetCapacity() - building->GetOccupantCount();
        const C_RTSBaseUnit* last = summary.lastUnit;
        // Only the last selected unit is looked for among the occupants, matching the summary's
        // lastInBuilding.
        if (last && last->IsInfantryUnit() && last->IsInBuilding())
            for (const C_RTSBaseUnit* occupant : building->GetOccupantUnits())
                if (occupant == last) t.lastInfantryInHoveredBuilding = true;
        return t;
    }
    C_RTSBaseUnit* unit = RTSCasts::GetBaseUnit(hovered);
    // The own... fields describe the player's units alone; for an allied or enemy unit they keep
    // their defaults.
    if (!unit || !unit->IsPlayerUnit()) return t;
    const int type = unit->GetUnitType();
    t.ownGeneralOrTransportWithGeneral = type == kTypeGeneral || (type == kTypeTransport && CarriesGeneral(unit));
    t.ownHookableGun = RTSCasts::GetStaticVehicleUnit(unit) && unit->GetState() != kStateHookedGun;
    const C_RTSVehicleUnit* tow = RTSCasts::GetTransportOrSupplyVehicle(unit);
    t.ownTowVehicle = tow && !tow->IsTowingGun();
    t.ownTransport = type == kTypeTransport;
    t.ownMedic = type == kTypeMedic;
    t.ownShortOfAmmo = unit->GetAmmunition() < 100.0f;
    t.ownShortOfFuel = unit->GetFuel() < 100.0f;
    return t;
}

void CRTSInputHandler::SetCursor(int cursor) {
    // Passes on changes only, so it may be called every step. m_cursor must stay in line with the
    // cursor shown, because GiveCursorOrder reads the order from it.
    if (cursor == m_cursor) return;
    m_cursor = cursor;
    BattleKeyServices().SetCursor(cursor);
}

void CRTSInputHandler::ChooseContextCursor(bool forceFriendly) {
    IBattleKeyServices& keys = BattleKeyServices();
    const T_BattlePointer& pointer = BattlePointer();
    SCursorQuery q;
    q.forceFriendly = forceFriendly;
    q.selectionBoxActive = pointer.selectionBoxActive;
    q.pointerOverMinimap = m_pointerOverMinimap;
    q.currentCursor = m_cursor;
    q.binocularsHeld = keys.IsActionHeld(kActionBinoculars);
    q.attackGroundHeld = keys.IsActionHeld(kActionAttackGround);
    // These three cases do not depend on the selection or the target, so both are passed empty and
    // the walk over the units and the terrain pick are saved. A box being dragged takes this path
    // every step.
    if (forceFriendly || q.selectionBoxActive || q.pointerOverMinimap) {
        SetCursor(ChooseContextCursorKind(q, SSelectionSummary{}, SCursorTargetView{}));
        return;
    }
    const std::vector<C_RTSBaseUnit*> selected = SelectedUnits();
    q.somethingSelected = !selected.empty();
    const SSelectionSummary summary =
        Summarise(selected, CRTSInterfaceHolder::GetInstancePtr()->GetObjectUnderCursor());
    // Comes before DescribeTarget, which takes the kind it finds.
    const int kind = ClassifyCursorTarget();
    SetCursor(ChooseContextCursorKind(q, summary, DescribeTarget(kind, summary)));
}

void CRTSInputHandler::GiveCursorOrder() {
    // The order is the one the current cursor stands for, so ChooseContextCursor must have run for
    // this pointer position first. Cursors without an order end here.
    int kind = GetCursorOrderKind(m_cursor);
    if (kind == AI::Order::NO_ORDER) return;
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    IBattleKeyServices& keys = BattleKeyServices();
    CRTSBaseObject* hovered = CRTSInterfaceHolder::GetInstancePtr()->GetObjectUnderCursor();
    const vector3<float> point = BattlePointer().cursorWorldPoint;
    // Counted before the order is given, as the log reports how many units were selected when the
    // player clicked. Destroyed units still on the list are included.
    const int count = static_cast<int>(manager->GetSelection().size());
    // Following a general and hooking a gun do not go through GiveOrderToSelection: helpers that
    // work on several units at once give them, and both branches return by themselves.
    if (kind == AI::Order::ASSIGN_TO_GENERAL) {
        const auto given = cursororders::GiveGeneralOrder(*manager, cursororders::HoveredGeneral(*manager, hovered),
                                                          manager->GetSelectionGroup().GetUnitCount());
        // The voice is heard only for an assignment, while any result other than kNone is logged.
        if (given == cursororders::GeneralOrder::kAssigned) keys.PlayVoice(500, 501);
        if (given != cursororders::GeneralOrder::kNone) LogPlayerOrder(kind, count, point);
        return;
    }
    if (kind == AI::Order::LOAD_CANNON) {
        if (cursororders::GiveHookOrder(SelectedUnits(), hovered, keys.IsActionHeld(kActionEnqueue))) {
            keys.PlayVoice(709, -1);
            LogPlayerOrder(kind, count, point);
        }
        return;
    }
    const int context = GetTimeContext();
    const bool special = context == TIME_CONTEXT_PRESENTATION2 || context == TIME_CONTEXT_LOADING;
    // The log tells what the player asked for; before the battle a move puts the units there.
    const int asked = kind;
    // In these two time contexts the three kinds of move become a teleport and stay silent. Every
    // other order keeps its kind and its voice.
    if (special && (kind == AI::Order::GOTO_POS || kind == AI::Order::FORM || kind == AI::Order::GOTO_FORMATION_POS)) {
        kind = AI::Order::TELEPORT;
    } else {
        switch (kind) {
        case AI::Order::GOTO_POS: keys.PlayVoice(453, 460); break;
        case AI::Order::ATTACK_POS: keys.PlayVoice(463, 463); break;
        case AI::Order::ATTACK_UNIT: keys.PlayVoice(461, 463); break;
        case AI::Order::DEFEND_POS: keys.PlayVoice(504, 505); break;
        case AI::Order::ENTER_BUILDING: keys.PlayVoice(552, 553); break;
        case AI::Order::EXIT_BUILDING: keys.PlayVoice(554, 555); break;
        case AI::Order::GET_ON_TRANSPORT: keys.PlayVoice(704, 705); break;
        default: break;
        }
    }
    AI::Order order(kind);
    // An attack on a hovered object starts from a zero point because the object's own position
    // replaces it below.
    order.pos3D = hovered && kind == AI::Order::ATTACK_UNIT ? vector3<float>{} : point;
    if (hovered) {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        hovered->GetPosition(&x, &y, &z);
        order.object = hovered;
        // A plain move keeps the clicked ground even with an object under the pointer; for any
        // other kind the object's position becomes the goal. This goes by the converted kind, so a
        // move turned into TELEPORT takes the object's position.
        if (kind != AI::Order::GOTO_POS) order.pos3D = {x, y, z};
    }
    order.fromPlayer = true;
    order.enqueue = keys.IsActionHeld(kActionEnqueue);
    // Logged only when the selection accepted the order, and with the kind the player asked for: a
    // teleport before the battle reads as "move".
    if (manager->GiveOrderToSelection(&order)) LogPlayerOrder(asked, count, order.pos3D);
}

void CRTSInputHandler::FirePendingUnit(int orderKind) {
    C_RTSBaseUnit* unit = m_waitingUnit.GetUnit();
    // The waiting state is cleared before anything else, so the pending order ends even if the
    // unit is gone. The pointer is taken out first because Reset empties the handle.
    m_waitingUnit.Reset();
    m_pendingFireMode = 0;
    if (!unit) return;
    AI::Order order(orderKind);
    order.pos3D = BattlePointer().cursorWorldPoint;
    // A hovered object's position takes the place of the ground point, so the shot goes to the
    // object itself and not to the terrain seen behind it.
    if (CRTSBaseObject* hovered = CRTSInterfaceHolder::GetInstancePtr()->GetObjectUnderCursor()) {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        hovered->GetPosition(&x, &y, &z);
        order.pos3D = {x, y, z};
    }
    order.fromPlayer = true;
    unit->SetOrder(order);
}

// Runs each step while a ship or aircraft waits for its ground. Modes 1, 3 and 4 need one release
// of the second button; mode 2 needs a press for the first point and a release for the second. A
// cursor for can or cannot is shown until then.
void CRTSInputHandler::FinishTargetedOrder() {
    if (m_pendingFireMode == 0) return;
    const T_BattlePointer& pointer = BattlePointer();
    // The pending unit left the battle: nothing waits any more.
    if (!m_waitingUnit.GetUnit() || pointer.primaryDown) {
        // Holding the first button also cancels. The first point is dropped too, or the next
        // two-point run would begin from a stale one.
        m_pendingFireMode = 0;
        m_waitingUnit.Reset();
        m_hasFirstPoint = false;
        return;
    }
    vector3<float> point{};
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    // The order of the tests matters: point is filled by the terrain pick, and only then is its
    // cell checked.
    const bool valid = !pointer.pointerOverInterface &&
                       C_RTSControl::GetInstancePtr()->PickTerrainPoint(pointer.x, pointer.y, &point, 0.0f) &&
                       map->IsValidCell(static_cast<int>(point.x), static_cast<int>(point.z));
    switch (m_pendingFireMode) {
    case 1:
        SetCursor(valid ? RTS_CURSOR_CAN_ATTACK_POS : RTS_CURSOR_CANT_ATTACK_POS);
        if (pointer.secondaryReleased && valid) FirePendingUnit(AI::Order::ATTACK_POS);
        break;
    case 3:
        SetCursor(valid ? RTS_CURSOR_CAN_CALL_TACTICAL_BOMBING : RTS_CURSOR_CANT_CALL_TACTICAL_BOMBING);
        if (pointer.secondaryReleased && valid) FirePendingUnit(AI::Order::ATTACK_POS);
        break;
    case 4:
        SetCursor(valid ? RTS_CURSOR_CAN_CALL_LEVEL_BOMBING : RTS_CURSOR_CANT_CALL_LEVEL_BOMBING);
        if (pointer.secondaryReleased && valid) FirePendingUnit(AI::Order::DROP_PARATROOPERS);
        break;
    case 2: {
        SetCursor(valid ? RTS_CURSOR_CAN_CALL_LEVEL_BOMBING : RTS_CURSOR_CANT_CALL_LEVEL_BOMBING);
        // The break after this block keeps the press from also finishing the run; the release is
        // looked at once a first point exists.
        if (!m_hasFirstPoint) {
            if (pointer.secondaryPressed && valid) {
                m_hasFirstPoint = true;
                m_firstPoint = pointer.cursorWorldPoint;
            }
            break;
        }
        if (!pointer.secondaryReleased) break;
        AI::Order order(AI::Order::ATTACK_POS);
        order.pos3D = m_firstPoint;
        order.fromPlayer = true;
        order.enqueue = BattleKeyServices().IsActionHeld(kActionEnqueue);
        const vector3<float> to = pointer.cursorWorldPoint;
        if (valid && (to.x != m_firstPoint.x || to.z != m_firstPoint.z)) {
            // Heading of the run, measured the way the bombers read it.
            float angle = std::atan2(to.x - m_firstPoint.x, to.z - m_firstPoint.z);
            if (angle < 0.0f) angle += 6.2831855f;
            // Turns the angle from +z into one counted from +x towards +z, above 0 and up to a
            // full turn. A run towards +z has angle 0, h wraps from -1.57 to 4.71 and the number
            // is 1.57; towards +x h is 0 and the number is 6.28.
            float h = angle - 1.5707964f;
            while (h < 0.0f) h += 6.2831855f;
            order.number = 6.2831855f - h;
        } else {
            // Reached when the release is on unusable ground or exactly on the first point, where
            // no direction can be worked out. The value lies outside the range of headings above,
            // so it cannot be mistaken for one; the order is still given.
            order.number = -2147483648.0f;
        }
        if (C_RTSBaseUnit* unit = m_waitingUnit.GetUnit()) unit->SetOrder(order);
        m_waitingUnit.Reset();
        m_pendingFireMode = 0;
        m_hasFirstPoint = false;
        break;
    }
    // An unknown mode is cleared, since ProcessBattleInput goes no further while a mode is
    // pending.
    default: m_pendingFireMode = 0; break;
    }
}

// What a panel click does depends on the class of unit: ground units are selected, ships and
// bombers are put in wait for a target, and fighters leave at once. Null is accepted and ignored,
// so callers may pass a handle's unit without testing it.
void CRTSInputHandler::SelectPanelUnit(C_RTSBaseUnit* unit, bool doubleClick) {
    if (!unit) return;
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    IBattleKeyServices& keys = BattleKeyServices();
    if (unit->IsTerrainUnit()) {
        manager->SelectUnit(unit, keys.IsActionHeld(kActionAdditive), false, false);
        if (doubleClick) keys.LookAtSelection();
        return;
    }
    if (unit->IsNavyUnit()) {
        // Nothing is ordered yet. FinishTargetedOrder takes over from here and gives the order
        // once the player has pointed at valid ground.
        m_waitingUnit = unit;
        m_pendingFireMode = 1;
        return;
    }
    // An aircraft must be completely fuelled: at 99.5 the click does nothing.
    if (!unit->IsAirUnit() || unit->GetFuel() != 100.0f) return;
    switch (unit->GetUnitType()) {
    case kTypeFighter: {
        AI::Order order(AI::Order::TAKE_OFF);
        order.fromPlayer = true;
        unit->SetOrder(order);
        break;
    }
    case kTypeTacticalBomber: m_waitingUnit = unit, m_pendingFireMode = 3; break;
    case kTypeLevelBomber: m_waitingUnit = unit, m_pendingFireMode = 2; break;
    case kTypeAirTransport: m_waitingUnit = unit, m_pendingFireMode = 4; break;
    default: break;
    }
}

void CRTSInputHandler::StartOrContinueBox() {
    T_BattlePointer& pointer = BattlePointer();
    CRTSInterfaceHolder* holder = CRTSInterfaceHolder::GetInstancePtr();
    if (!pointer.selectionBoxActive) {
        // Only a press this handler saw starts a box (not one made while a scripted camera ran).
        if (!m_pressSeen || pointer.pointerOverInterface || pointer.pressBeganOnInterface) return;
        // The distance matters only for starting. Once the box is active this test is skipped, so
        // dragging back towards the press point makes the box smaller without ending it.
        if (!BoxShouldStart(pointer.pressX, pointer.pressY, pointer.x, pointer.y)) return;
        pointer.selectionBoxActive = true;
    }
    // The press point stays fixed as one corner while the other follows the pointer on each step.
    holder->SetDrag(true, pointer.pressX, pointer.pressY, pointer.x, pointer.y);
}

void CRTSInputHandler::ClickSelect(bool doubleClick) {
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    IBattleKeyServices& keys = BattleKeyServices();
    CRTSBaseObject* hovered = CRTSInterfaceHolder::GetInstancePtr()->GetObjectUnderCursor();
    // Aircraft and ships are picked from the panel, not on the field.
    if (C_RTSBaseUnit* unit = RTSCasts::GetTerrainUnit(hovered)) {
        // The marked building and transport are dropped before the new unit is selected; a
        // transport of the player is marked again right after, which would be undone if the order
        // were reversed.
        manager->ClearSelectedBuilding();
        manager->ClearSelectedTransport();
        manager->SelectUnit(unit, keys.IsActionHeld(kActionAdditive), keys.IsActionHeld(kActionSameType), false);
        if (unit->GetUnitType() == kTypeTransport && unit->IsPlayerUnit()) manager->SetSelectedTransport(unit);
        ZR_LOG(LOG_LEVEL_NORMAL, "CRTSInputHandler::ClickSelect", "The player clicks unit %d of type %d: %d selected",
               unit->GetId(), unit->GetUnitType(), static_cast<int>(manager->GetSelection().size()));
        if (doubleClick) {
            // For the player's own unit the camera goes to the whole selection, which may hold
            // more than the clicked unit; for another army's unit it goes to that unit.
            if (unit->IsPlayerUnit())
                keys.LookAtSelection();
            else
                keys.LookAt(unit->GetPositionVector());
        }
        PlaySelectionVoice();
    } else if (C_RTSBuilding* building = RTSCasts::GetBuilding(hovered)) {
        manager->UnselectAll();
        manager->ClearSelectedTransport();
        manager->SetSelectedBuilding(building);
    } else if (!keys.IsActionHeld(kActionAdditive)) {
        // A click on empty ground clears everything, but not with the additive key held, so a
        // missed click while adding units does not lose the selection.
        manager->UnselectAll();
        manager->ClearSelectedTransport();
        manager->ClearSelectedBuilding();
    }
}

// The order of the steps is the rule that settles who gets a click: blocked input, HUD, camera
// modes, selector, roster, panel cells, pending targets, and last the field. Moving a branch
// changes which of them wins when several could act.
void CRTSInputHandler::ProcessBattleInput() {
    T_BattlePointer& pointer = BattlePointer();
    CRTSInterfaceHolder* holder = CRTSInterfaceHolder::GetInstancePtr();
    C_RTSControl* control = C_RTSControl::GetInstancePtr();
    IBattleKeyServices& keys = BattleKeyServices();
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    ReportPlayerField();

    // While input is blocked the pointer serves the pause box alone, and neither the picks nor the
    // selection are touched.
    if (control->IsInputBlocked()) {
        SetCursor(RTS_CURSOR_INTERFACE);
        if (pointer.primaryReleased)
            control->PauseBoxClick(pointer.x, pointer.y);
        else
            control->PauseBoxHover(pointer.x, pointer.y);
        return;
    }

    // 1. What lies under the pointer; the orders' step; the selector's hit.
    C_RTSControl::T_PickRequest pick;
    pick.x = pointer.x, pick.y = pointer.y;
    control->PickUnderCursor(&pick);
    holder->SetObjectUnderCursor(pick.object);
    // If no terrain is hit, the point of the object pick stands in, so cursorWorldPoint is written
    // anew each step.
    if (!control->PickTerrainPoint(pointer.x, pointer.y, &pointer.cursorWorldPoint, 0.0f))
        pointer.cursorWorldPoint = pick.point;
    CRTSInterfaceActionManager& actions = holder->GetActionManager();
    actions.Refresh();
    // Turns pixels into screen fractions, 640 of 1280 being 0.5. A size of zero is replaced by 1
    // to avoid dividing by it.
    const float fx = static_cast<float>(pointer.x) / static_cast<float>(pointer.width > 0 ? pointer.width : 1);
    const float fy = static_cast<float>(pointer.y) / static_cast<float>(pointer.height > 0 ? pointer.height : 1);
    CRTSInfoPanel& panel = holder->GetScreenInterface().GetInfoPanel();
    const bool screenReady = holder->IsScreenInterfaceReady();
    // Has to come before ApplyClick, which acts on what this test found. -1 means no item and also
    // covers a HUD that is not ready.
    m_selectorHit = screenReady ? panel.GetUnitTypeSelector().HitTest(fx, fy) : -1;

    const int cameraMode = keys.GetCameraMode();
    // Cleared every step, so a pick from the last step cannot be clicked once the pointer has
    // moved off or the camera mode has changed.
    m_panelUnit.Reset();
    m_rosterUnderPointer = false;
    if (screenReady && (cameraMode == 0 || cameraMode == 1)) {
        // The roster goes first and marks the pointer as over the interface, which holds back the
        // field branches below. A cell only sets m_panelUnit.
        if (C_RTSBaseUnit* roster = panel.PickRosterUnit(fx, fy)) {
            pointer.pointerOverInterface = true;
            m_panelUnit = roster;
            m_rosterUnderPointer = true;
        } else if (holder->GetScreenInterface().IsPointerOverPanelFace(CRTSScreenInterface::kInfoPanelIndex)) {
            // The cells' rectangle reaches over the centre wheel and stays when the panel folds:
            // only the open panel's face picks a cell, so a press the HUD takes selects nothing.
            if (C_RTSBaseUnit* cell = panel.PickCellUnit(fx, fy)) m_panelUnit = cell;
        }
    }

    holder->ProcessInput();
    // A press the HUD's actions have used goes no further, so it cannot also select or order
    // something behind the button.
    if (actions.IsInputConsumed()) return;

    if (cameraMode == 2 || cameraMode == 3) {
        holder->SetObjectUnderCursor(RTSObjectHandle{});
        if (pointer.primaryPressed || pointer.secondaryPressed) {
            keys.RestorePreviousCameraMode();
            // The press only leaves this camera mode. Its flags are wiped in the shared pointer so
            // that nothing reading them later takes the same press as a click on the field.
            pointer.primaryPressed = pointer.primaryReleased = false;
            pointer.secondaryPressed = pointer.secondaryReleased = false;
        }
        return;
    }
    // A scripted camera (the opening flight) leaves the field alone.
    if (cameraMode != 0 && cameraMode != 1) return;

    // a. The cursor.
    const bool box = pointer.selectionBoxActive;
    // Over a panel unit or selector item the friendly cursor is forced, except during a box, which
    // may pass over the panels without losing its own cursor.
    ChooseContextCursor(!box && (m_panelUnit.IsSet() || m_selectorHit != -1));
    // b. A selector item.
    if (m_selectorHit != -1 && !box) {
        if (pointer.primaryReleased || pointer.doubleClick) {
            panel.GetUnitTypeSelector().ApplyClick();
            if (pointer.doubleClick) keys.LookAtSelection();
        }
        // Returns even without a click: as long as the pointer rests on a selector item the field
        // beneath gets nothing.
        return;
    }
    // c. A roster unit.
    if (m_rosterUnderPointer) {
        C_RTSBaseUnit* unit = m_panelUnit.GetUnit();
        if ((pointer.primaryReleased || pointer.doubleClick) && !box) {
            SelectPanelUnit(unit, pointer.doubleClick);
        } else if (pointer.secondaryReleased && !box && unit) {
            // The second button on the roster follows an aircraft or ship with the camera, but on
            // a general it puts the selection under him. The unit was tested for null above, as
            // its handle may no longer resolve.
            if (unit->IsAirUnit() || unit->IsNavyUnit())
                keys.FollowWithCamera(unit);
            else if (unit->GetUnitType() == kTypeGeneral)
                manager->AssignSelectionToGeneral(unit);
        }
        return;
    }
    if (pointer.primaryReleased && !box && m_panelUnit.IsSet()) SelectPanelUnit(m_panelUnit.GetUnit(), pointer.doubleClick);

    // d. The test keys; targeted orders waiting for their ground.
    ProcessDebugKeys();
    FinishTargetedOrder();
    // With a targeted order still waiting, the buttons belong to it and the branches below are not
    // reached.
    if (m_pendingFireMode != 0) return;

    // Read only now, after the HUD has had its step and the cursor choice may have rewritten
    // cursorWorldPoint; copies taken at the top could be out of date.
    CRTSBaseObject* hovered = holder->GetObjectUnderCursor();
    const bool over = pointer.pointerOverInterface;
    const vector3<float> point = pointer.cursorWorldPoint;
    // e. Double click: the same type, else the camera to the ground.
    if (pointer.doubleClick && !box) {
        C_RTSBaseUnit* unit = RTSCasts::GetTerrainUnit(hovered);
        if (unit && unit->IsPlayerUnit()) {
            manager->SelectUnitsOfSameType(unit);
            PlaySelectionVoice();
            return;
        }
        // A point of exactly (0, 0, 0) is treated as no point found, so the camera does not jump
        // to the map's corner.
        if (!over && (point.x != 0.0f || point.y != 0.0f || point.z != 0.0f)) {
            keys.LookAt(point);
            return;
        }
    }
    // f. Second button down: the destination's anchor.
    if (pointer.secondaryPressed && !over) {
        // The press only sets the anchor. Whether it becomes an oriented move or a plain order is
        // decided on release, from m_orienting, which starts afresh here.
        manager->SetOrientationPoint(point);
        m_secondaryPressX = pointer.x, m_secondaryPressY = pointer.y;
        m_secondaryPressPoint = point;
        m_orienting = false;
        return;
    }
    // g. Held: the destination turns towards the pointer.
    const bool selected = !manager->GetSelection().empty();
    if (pointer.secondaryDown && !over && selected && !keys.IsActionHeld(kActionAttackGround) &&
        pointer.secondaryHeldMs > kOrientDelayMs) {
        // Turning needs both time and distance: longer than kOrientDelayMs and more than
        // kOrientPixels on either axis. A slow click with an unsteady hand thus stays an ordinary
        // order.
        if (std::abs(pointer.x - m_secondaryPressX) > kOrientPixels || std::abs(pointer.y - m_secondaryPressY) > kOrientPixels) {
            const C_Mapa* map = C_Mapa::GetInstancePtr();
            // It is the anchor's cell that must be passable, not the one under the pointer, since
            // the pointer only gives the direction.
            if (map->IsCellPassable(static_cast<int>(m_secondaryPressPoint.x), static_cast<int>(m_secondaryPressPoint.z),
                                    false, nullptr, true, false, false)) {
                const bool started = !m_orienting;
                m_orienting = true;
                // The target must be set before the preview is built from it, and the signs are
                // shown last.
                manager->SetOrientationTarget(point);
                // Laid out anew facing the drag each frame, so the turn does not add up.
                manager->BuildSelectionPreview();
                manager->ShowDestinationSigns();
                if (started)
                    ZR_LOG(LOG_LEVEL_NORMAL, "CRTSInputHandler::ProcessBattleInput",
                           "The player drags the destination of %d units: %d signs on the ground",
                           static_cast<int>(manager->GetSelection().size()),
                           CRTSSelection::Get().Destinations().CountSignsOnGround());
            }
        }
        return;
    }
    // h. Released: the oriented move, or the cursor's order.
    if (pointer.secondaryReleased && !over) {
        // Both are needed: a drag that really began and a preview to carry out. A short click, or
        // a hold without enough movement, gives the cursor's order instead.
        if (m_orienting && manager->HasFormationPreview()) {
            const int count = static_cast<int>(manager->GetSelection().size());
            if (manager->GiveOrientedMoveOrder()) LogPlayerOrder(AI::Order::GOTO_POS, count, manager->GetOrientationPoint());
            // Cleaned up whether or not the move was accepted, so no preview or decal stays on the
            // ground.
            manager->ClearFormationPreviews();
            manager->RemoveOrientationDecal();
        } else {
            GiveCursorOrder();
        }
        m_orienting = false;
        return;
    }
    // i. First button down.
    if (pointer.primaryPressed) {
        // Remembers that the press began on the field; StartOrContinueBox refuses to open a box
        // without it.
        m_pressSeen = !over;
        if (over) {
            pointer.pressBeganOnInterface = true;
        } else {
            pointer.pressX = pointer.x, pointer.pressY = pointer.y;
            pointer.pressBeganOnInterface = false;
            if (keys.IsActionHeld(kActionBinoculars)) {
                C_RTSBaseUnit* unit = RTSCasts::GetBaseUnit(hovered);
                // Infantry inside a building is not followed; the view is then taken from the
                // picked ground, provided that lies inside the map's border.
                if (unit && !(unit->IsInfantryUnit() && unit->IsInBuilding())) {
                    keys.FollowWithCamera(unit);
                } else {
                    vector3<float> at{};
                    if (control->PickTerrainPoint(pointer.x, pointer.y, &at, 3.0f) && InsideBorder(at))
                        keys.ViewFromPoint(at);
                }
                // Leaves before the box and click steps, so looking through the binoculars does
                // not change the selection.
                return;
            }
        }
    }
    // j. Held: the box.
    if (pointer.primaryDown) StartOrContinueBox();
    // k. Released with a box: its units.
    if (pointer.primaryReleased) m_pressSeen = false;
    if (pointer.primaryReleased && pointer.selectionBoxActive) {
        // A box replaces a marked building. The units are collected while the drag is still set,
        // and the drag and its flag are dropped only afterwards.
        manager->ClearSelectedBuilding();
        control->SelectUnitsInDragBox();
        int vehicles = 0;
        for (int id : manager->GetSelection())
            if (const C_RTSBaseUnit* unit = manager->GetUnit(id)) vehicles += unit->GetUnitClass() == UNIT_CLASS_VEHICLE;
        ZR_LOG(LOG_LEVEL_NORMAL, "CRTSInputHandler::ProcessBattleInput",
               "The player selects %d units with a box, %d of them vehicles",
               static_cast<int>(manager->GetSelection().size()), vehicles);
        holder->SetDrag(false, 0, 0, 0, 0);
        pointer.selectionBoxActive = false;
        PlaySelectionVoice();
        // Ends the step so that the click handling below cannot replace the selection the box has
        // just made.
        return;
    }
    // l. A click.
    if ((pointer.primaryPressed || pointer.doubleClick) && !pointer.selectionBoxActive && !over) ClickSelect(pointer.doubleClick);
}
