/*
 * Picks one cursor from the frame's facts and keeps a table that turns a cursor id into an order
 * kind. The choice is a chain of early returns with no state of its own, so the order of the tests
 * is their priority, and moving a line changes what a click means. The table is a single array
 * shared by the whole program. It is filled with the defaults on first use, can be changed entry
 * by entry, and keeps its changes until it is reset. Only the cursor id links the two halves.
 */
#include "Rts/Interface/ContextCursor.h"

#include <array>

#include "Rts/UnitAIModel.h"

int ChooseContextCursorKind(const SCursorQuery& q, const SSelectionSummary& s, const SCursorTargetView& t) {
    const int c = t.kind;
    const bool ungrouped = !s.someInFormation;
    const bool selected = q.somethingSelected;
    // A range test over the target ids 2 to 7, so hurt, damaged and undersupplied friends count as
    // well as friendly buildings. A new target id placed inside that range would become a friend
    // too.
    const bool friendKinds = c >= CURSOR_TARGET_FRIEND && c <= CURSOR_TARGET_FRIENDLY_BUILDING;
    if (q.forceFriendly) return RTS_CURSOR_FRIENDLY_UNIT;
    if (q.selectionBoxActive) return RTS_CURSOR_SELECTION_SQUARE;
    if (q.pointerOverMinimap) return RTS_CURSOR_MINIMAP;
    if (c == CURSOR_TARGET_INTERFACE) {
        // A formation's zone cursor stays while the pointer crosses the panel.
        if (q.currentCursor == RTS_CURSOR_CAN_ATTACK_ZONE || q.currentCursor == RTS_CURSOR_CAN_DEFEND_ZONE ||
            q.currentCursor == RTS_CURSOR_CAN_MOVE_ZONE)
            return q.currentCursor;
        return RTS_CURSOR_INTERFACE;
    }
    // Tested after the interface, so holding the key does not change the cursor over a panel.
    if (q.binocularsHeld) return RTS_CURSOR_BINOCULARS;
    if (!selected && friendKinds) return RTS_CURSOR_FRIENDLY_UNIT;
    if (!selected && c == CURSOR_TARGET_ENEMY && !t.scenarioElement) return RTS_CURSOR_ENEMY_UNIT;
    // One general on foot among units that otherwise satisfy allGeneralsOrAssigned falls through
    // to the later rules, and so does a selection of generals only.
    if (selected && t.ownGeneralOrTransportWithGeneral && !s.OnlyGenerals() &&
        !(s.allGeneralsOrAssigned && s.generalsOnFoot == 1) && ungrouped)
        return RTS_CURSOR_CAN_ASSIGN_TO_GENERAL;
    // Once inside, each path returns, so the held key hides the rules below. With armed units a
    // free building gives the attack cursor, open ground the attack-position cursor and a friend
    // the refusal.
    if (q.attackGroundHeld && !s.infantryInBuilding) {
        if (s.GetArmedState() != 1) return RTS_CURSOR_DEFAULT;
        if (c == CURSOR_TARGET_ENEMY || c == CURSOR_TARGET_FREE_BUILDING) return RTS_CURSOR_ATTACK;
        if (c == CURSOR_TARGET_OPEN_GROUND) return RTS_CURSOR_CAN_ATTACK_POS;
        return RTS_CURSOR_CANT_ATTACK_POS;
    }
    if ((c == CURSOR_TARGET_FRIENDLY_BUILDING || c == CURSOR_TARGET_FREE_BUILDING) && ungrouped) {
        // Bit 0 stands for infantry and bit 1 for vehicles. Three soldiers and one tank give 3,
        // which attacks a free building but may enter a friendly one. The tank alone gives 2 and
        // never enters.
        const int code = (s.infantry > 0 ? 1 : 0) | (s.vehicles > 0 ? 2 : 0);
        const bool friendly = c == CURSOR_TARGET_FRIENDLY_BUILDING;
        if (code == 0) return friendly ? RTS_CURSOR_FRIENDLY_UNIT : RTS_CURSOR_DEFAULT;
        if (code == 2) return friendly ? RTS_CURSOR_FRIENDLY_UNIT : RTS_CURSOR_ATTACK;
        if (code == 3 && !friendly) return RTS_CURSOR_ATTACK;
        // Reached by infantry alone, or by a mixed selection over a friendly building. A full
        // building, or one the last infantry already stands in, shows the friendly cursor.
        return t.buildingFreePlaces > 0 && !t.lastInfantryInHoveredBuilding ? RTS_CURSOR_CAN_ENTER_BUILDING
                                                                            : RTS_CURSOR_FRIENDLY_UNIT;
    }
    if (((t.ownHookableGun && s.towVehicles > 0) || (t.ownTowVehicle && s.hookableGuns > 0)) && ungrouped)
        return RTS_CURSOR_CAN_HOOK_CANNON;
    // Must stay before the climbing rule, which these engineers would also match. Two engineers as
    // the only infantry on foot repair a damaged transport; add one rifleman and the counts
    // differ, so the group climbs in.
    if (t.ownTransport && c == CURSOR_TARGET_DAMAGED_VEHICLE && s.AllEngineersOnFoot() && ungrouped)
        return RTS_CURSOR_CAN_REPAIR;
    if (t.ownTransport && s.infantryOnFoot > 0 && ungrouped) return RTS_CURSOR_CAN_CLIMB_TRANSPORT;
    if (c == CURSOR_TARGET_DAMAGED_VEHICLE && s.engineers > 0 && ungrouped) return RTS_CURSOR_CAN_REPAIR;
    // A lone selected medic cannot heal himself: hovering him with medics at 1 fails here, while a
    // second selected medic lets the rule pass.
    if (c == CURSOR_TARGET_HURT_INFANTRY && s.medics > 0 && (!t.ownMedic || !s.hoveredSelected || s.medics > 1) &&
        ungrouped)
        return RTS_CURSOR_CAN_HEAL;
    if (s.suppliers > 0 && ((t.ownShortOfAmmo && ungrouped) || t.ownShortOfFuel)) return RTS_CURSOR_CAN_SUPPLY;
    if (s.GetArmedState() == 1 && c == CURSOR_TARGET_ENEMY) return RTS_CURSOR_ATTACK;
    if (selected && friendKinds) return RTS_CURSOR_INTERACT;
    // Must come before the prohibit test, which takes special ground whatever is selected.
    if (s.CanEnterSpecialGround() && c == CURSOR_TARGET_SPECIAL_GROUND) return RTS_CURSOR_GOTO;
    if ((selected && (c == CURSOR_TARGET_BLOCKED_GROUND || c == CURSOR_TARGET_OFF_MAP)) ||
        c == CURSOR_TARGET_SPECIAL_GROUND)
        return RTS_CURSOR_PROHIBIT;
    if (selected && c == CURSOR_TARGET_OPEN_GROUND) {
        // The last unit's formation type decides. With -1 no case matches, and the click means
        // leaving the building or a plain move.
        switch (s.lastFormationType) {
        case 0: return RTS_CURSOR_CAN_ATTACK_ZONE;
        case 1: return RTS_CURSOR_CAN_DEFEND_ZONE;
        case 2: return RTS_CURSOR_CAN_MOVE_ZONE;
        default: break;
        }
        return s.lastInBuilding ? RTS_CURSOR_CAN_EXIT_BUILDING : RTS_CURSOR_GOTO;
    }
    // Reached, for example, by unarmed units over an enemy, or by an empty selection over open
    // ground.
    return RTS_CURSOR_DEFAULT;
}

namespace {

// The braces zero the array first, so cursors not listed here, such as the minimap one, give no
// order.
std::array<int, RTS_CURSOR_COUNT> DefaultOrderKinds() {
    std::array<int, RTS_CURSOR_COUNT> kinds{};
    kinds[RTS_CURSOR_ATTACK] = AI::Order::ATTACK_UNIT;
    kinds[RTS_CURSOR_INTERACT] = AI::Order::GOTO_POS;
    kinds[RTS_CURSOR_GOTO] = AI::Order::GOTO_POS;
    kinds[RTS_CURSOR_CAN_ASSIGN_TO_GENERAL] = AI::Order::ASSIGN_TO_GENERAL;
    kinds[RTS_CURSOR_CAN_ATTACK_POS] = AI::Order::ATTACK_POS;
    kinds[RTS_CURSOR_CAN_ATTACK_ZONE] = AI::Order::ATTACK_POS;
    kinds[RTS_CURSOR_CAN_DEFEND_ZONE] = AI::Order::DEFEND_POS;
    kinds[RTS_CURSOR_CAN_MOVE_ZONE] = AI::Order::GOTO_POS;
    kinds[RTS_CURSOR_CAN_CLIMB_TRANSPORT] = AI::Order::GET_ON_TRANSPORT;
    kinds[RTS_CURSOR_CAN_ENTER_BUILDING] = AI::Order::ENTER_BUILDING;
    kinds[RTS_CURSOR_CAN_HOOK_CANNON] = AI::Order::LOAD_CANNON;
    kinds[RTS_CURSOR_CAN_SUPPLY] = AI::Order::SUPPLY_UNIT;
    kinds[RTS_CURSOR_CAN_REPAIR] = AI::Order::REPAIR_UNIT;
    kinds[RTS_CURSOR_CAN_HEAL] = AI::Order::HEAL_UNIT;
    kinds[RTS_CURSOR_CAN_EXIT_BUILDING] = AI::Order::EXIT_BUILDING;
    return kinds;
}

// A static inside the function is built at the first call, so the table is ready even for callers
// that run during program start-up.
std::array<int, RTS_CURSOR_COUNT>& OrderKinds() {
    static std::array<int, RTS_CURSOR_COUNT> kinds = DefaultOrderKinds();
    return kinds;
}

}  // namespace

// The range is checked before the cast, since a negative id would turn into a huge index.
int GetCursorOrderKind(int cursor) {
    return cursor >= 0 && cursor < RTS_CURSOR_COUNT ? OrderKinds()[static_cast<std::size_t>(cursor)] : 0;
}

void SetCursorOrderKind(int cursor, int orderKind) {
    if (cursor >= 0 && cursor < RTS_CURSOR_COUNT) OrderKinds()[static_cast<std::size_t>(cursor)] = orderKind;
}

void ResetCursorOrderKinds() { OrderKinds() = DefaultOrderKinds(); }
