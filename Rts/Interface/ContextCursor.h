// The battle's context cursor: what a click would do with the selection on what lies under the
// pointer. The choice is a plain decision over a summary of the selection and a description of
// the target, so it can be checked without a battle; the input handler fills both each frame.
#pragma once

#include <cstdint>

class C_RTSBaseUnit;

// The cursor table's ids (the ".ani" files under "RTS\Textures\Interface\Cursor Icons\").
enum ERTSCursor : int {
    RTS_CURSOR_INTERFACE = 0,
    RTS_CURSOR_ATTACK = 1,
    RTS_CURSOR_INTERACT = 2,
    RTS_CURSOR_GOTO = 3,
    RTS_CURSOR_PROHIBIT = 4,
    RTS_CURSOR_MINIMAP = 5,
    RTS_CURSOR_DEFAULT = 6,
    RTS_CURSOR_ROTATION = 7,
    RTS_CURSOR_FRIENDLY_UNIT = 8,
    RTS_CURSOR_ENEMY_UNIT = 9,
    RTS_CURSOR_SELECTION_SQUARE = 10,
    RTS_CURSOR_BINOCULARS = 11,
    RTS_CURSOR_CANT_DO_ACTION = 12,
    RTS_CURSOR_CAN_ASSIGN_TO_GENERAL = 13,
    RTS_CURSOR_CAN_ATTACK_POS = 15,
    RTS_CURSOR_CANT_ATTACK_POS = 16,
    RTS_CURSOR_CAN_ATTACK_ZONE = 17,
    RTS_CURSOR_CAN_CALL_LEVEL_BOMBING = 19,
    RTS_CURSOR_CANT_CALL_LEVEL_BOMBING = 20,
    RTS_CURSOR_CAN_CALL_TACTICAL_BOMBING = 21,
    RTS_CURSOR_CANT_CALL_TACTICAL_BOMBING = 22,
    RTS_CURSOR_CAN_CLIMB_TRANSPORT = 23,
    RTS_CURSOR_CAN_DEFEND_ZONE = 25,
    RTS_CURSOR_CAN_ENTER_BUILDING = 27,
    RTS_CURSOR_CAN_HOOK_CANNON = 29,
    RTS_CURSOR_CAN_MOVE_ZONE = 33,
    RTS_CURSOR_CAN_SUPPLY = 37,
    RTS_CURSOR_CAN_REPAIR = 39,
    RTS_CURSOR_CAN_HEAL = 41,
    RTS_CURSOR_CAN_EXIT_BUILDING = 43,
    RTS_CURSOR_COUNT = 45,
};

// What lies under the pointer, as the cursor choice sorts it.
enum ERTSCursorTarget : int {
    CURSOR_TARGET_INTERFACE = 0,
    CURSOR_TARGET_ENEMY = 1,
    CURSOR_TARGET_FRIEND = 2,           // in full condition
    CURSOR_TARGET_HURT_INFANTRY = 3,    // life below 100
    CURSOR_TARGET_DAMAGED_VEHICLE = 4,  // life below 100
    CURSOR_TARGET_SHORT_OF_AMMO = 5,
    CURSOR_TARGET_SHORT_OF_FUEL = 6,
    CURSOR_TARGET_FRIENDLY_BUILDING = 7,
    CURSOR_TARGET_FREE_BUILDING = 8,  // of no army
    CURSOR_TARGET_OPEN_GROUND = 9,
    CURSOR_TARGET_BLOCKED_GROUND = 10,
    CURSOR_TARGET_OFF_MAP = 11,
    CURSOR_TARGET_SPECIAL_GROUND = 12,  // blocked, with the cell's special-ground bits
    CURSOR_TARGET_NO_TERRAIN = 13,
};

// The selected units as the cursor choice counts them. Kept apart from the order layout's own
// summary of the selection: each answers its own questions.
struct SSelectionSummary {
    const C_RTSBaseUnit* lastUnit = nullptr;
    int armed = 0;
    int unarmed = 0;
    int medics = 0;
    int engineers = 0;
    int suppliers = 0;
    int hookableGuns = 0;
    int towVehicles = 0;
    int transports = 0;
    int infantryOnFoot = 0;
    int generalsOnFoot = 0;
    int specialVehicles = 0;
    int infantry = 0;  // any infantry
    int vehicles = 0;  // any vehicle
    int units = 0;
    bool infantryInBuilding = false;
    bool allGenerals = true;
    bool allGeneralsOrAssigned = true;
    bool onlyCarriedInfantryAndSpecialVehicles = true;
    bool someInFormation = false;
    bool hoveredSelected = false;
    // The last unit's formation type (-1 none) and whether it is infantry inside a building.
    int lastFormationType = -1;
    bool lastInBuilding = false;

    // 1 some armed, 2 only unarmed, 0 empty.
    int GetArmedState() const { return armed > 0 ? 1 : unarmed > 0 ? 2 : 0; }
    bool OnlyGenerals() const { return allGenerals && generalsOnFoot > 0; }
    bool AllEngineersOnFoot() const { return engineers > 0 && engineers == infantryOnFoot; }
    bool CanEnterSpecialGround() const { return onlyCarriedInfantryAndSpecialVehicles && specialVehicles > 0; }
};

// The hovered object as the cursor choice reads it.
struct SCursorTargetView {
    int kind = CURSOR_TARGET_OPEN_GROUND;
    bool scenarioElement = false;
    bool ownGeneralOrTransportWithGeneral = false;
    bool ownHookableGun = false;
    bool ownTowVehicle = false;  // with a free towing slot
    bool ownTransport = false;
    bool ownMedic = false;
    bool ownShortOfAmmo = false;
    bool ownShortOfFuel = false;
    int buildingFreePlaces = 0;
    // The last selected infantry already stands in the hovered building.
    bool lastInfantryInHoveredBuilding = false;
};

// Everything else the choice reads this frame.
struct SCursorQuery {
    bool forceFriendly = false;
    bool selectionBoxActive = false;
    bool pointerOverMinimap = false;
    int currentCursor = RTS_CURSOR_DEFAULT;
    bool binocularsHeld = false;  // key action 19
    bool attackGroundHeld = false;  // key action 57
    bool somethingSelected = false;
};

// The cursor for a frame; first rule that matches wins.
int ChooseContextCursorKind(const SCursorQuery& query, const SSelectionSummary& selection,
                            const SCursorTargetView& target);

// The order kind a click gives under each cursor (AI::Order types; 0 none). The orders may
// change an entry; ids outside the table answer 0.
int GetCursorOrderKind(int cursor);
void SetCursorOrderKind(int cursor, int orderKind);
void ResetCursorOrderKinds();
