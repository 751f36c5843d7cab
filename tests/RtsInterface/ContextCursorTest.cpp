// The context cursor: which cursor a frame shows for a selection summary and a target, and when
// a dragged press becomes a selection box.
#include <gtest/gtest.h>

#include <string>

#include "Rts/Interface/ContextCursor.h"
#include "Rts/Interface/InterfaceHolder.h"
#include "Rts/UnitAIModel.h"

namespace {

// Gives ChooseContextCursorKind a query, a selection summary and a target view, and compares the
// cursor it returns with the expected one. The small builders make a plain starting state, and
// each test then sets the fields its rule depends on, often in a table walked by one loop. Two
// further tests leave the choice aside: one reads and changes the order kind tied to a cursor,
// which is state outside the test and has to be reset, the other checks when CRTSInputHandler
// turns a drag into a box.
SSelectionSummary CursorSummaryOf(int armed, int unarmed) {
    SSelectionSummary s;
    s.armed = armed;
    s.unarmed = unarmed;
    s.units = armed + unarmed;
    // The counts describe ordinary units, so neither flag may stay set, whatever a default summary
    // holds.
    s.allGenerals = false;
    s.allGeneralsOrAssigned = false;
    return s;
}

// The other query fields keep their defaults; a test that needs a held key or an active box sets
// it on the returned copy.
SCursorQuery CursorQuery(bool selected) {
    SCursorQuery q;
    q.somethingSelected = selected;
    return q;
}

SCursorTargetView CursorTarget(int kind) {
    SCursorTargetView t;
    t.kind = kind;
    return t;
}

struct CursorCase {
    const char* name;
    SCursorQuery query;
    SSelectionSummary summary;
    SCursorTargetView target;
    int cursor;
};

TEST(ContextCursorTest, NothingSelectedTellsGroundFriendAndEnemyApart) {
    // An untouched summary goes with CursorQuery(false), so the query and the summary agree that
    // nothing is selected.
    const SSelectionSummary none;
    const CursorCase cases[] = {
        {"ground", CursorQuery(false), none, CursorTarget(CURSOR_TARGET_OPEN_GROUND), RTS_CURSOR_DEFAULT},
        {"friend", CursorQuery(false), none, CursorTarget(CURSOR_TARGET_FRIEND), RTS_CURSOR_FRIENDLY_UNIT},
        {"hurt friend", CursorQuery(false), none, CursorTarget(CURSOR_TARGET_HURT_INFANTRY), RTS_CURSOR_FRIENDLY_UNIT},
        {"friendly building", CursorQuery(false), none, CursorTarget(CURSOR_TARGET_FRIENDLY_BUILDING),
         RTS_CURSOR_FRIENDLY_UNIT},
        {"enemy", CursorQuery(false), none, CursorTarget(CURSOR_TARGET_ENEMY), RTS_CURSOR_ENEMY_UNIT},
        {"interface", CursorQuery(false), none, CursorTarget(CURSOR_TARGET_INTERFACE), RTS_CURSOR_INTERFACE},
        {"special ground", CursorQuery(false), none, CursorTarget(CURSOR_TARGET_SPECIAL_GROUND), RTS_CURSOR_PROHIBIT},
    };
    // EXPECT lets the loop go on after a failed row, and the row's name tells which one it was.
    for (const CursorCase& c : cases)
        EXPECT_EQ(ChooseContextCursorKind(c.query, c.summary, c.target), c.cursor) << c.name;
    // An enemy scenario element is no enemy unit.
    SCursorTargetView element = CursorTarget(CURSOR_TARGET_ENEMY);
    // The same target kind gave the enemy cursor in the table, so this flag has to be looked at
    // before the kind decides.
    element.scenarioElement = true;
    EXPECT_EQ(ChooseContextCursorKind(CursorQuery(false), none, element), RTS_CURSOR_DEFAULT);
}

TEST(ContextCursorTest, EngineersRepairVehiclesAndATransportOnlyWhenEveryoneOnFootIsAnEngineer) {
    SSelectionSummary engineer = CursorSummaryOf(0, 1);
    // The counts overlap: one man is counted as an engineer, as infantry on foot and as infantry.
    engineer.engineers = 1;
    engineer.infantryOnFoot = 1;
    engineer.infantry = 1;
    SSelectionSummary mixed = engineer;
    // The engineer count stays at 1 against two men on foot, so not everyone on foot is an
    // engineer and the damaged transport is boarded. With 1 against 1 above it is repaired.
    mixed.infantryOnFoot = 2;  // an engineer and a rifleman
    mixed.infantry = 2;
    mixed.armed = 1;
    SCursorTargetView damagedVehicle = CursorTarget(CURSOR_TARGET_DAMAGED_VEHICLE);
    SCursorTargetView damagedTransport = damagedVehicle;
    damagedTransport.ownTransport = true;
    // Nothing on this transport needs repair, so even a lone engineer gets the boarding cursor.
    SCursorTargetView soundTransport = CursorTarget(CURSOR_TARGET_FRIEND);
    soundTransport.ownTransport = true;
    const CursorCase cases[] = {
        {"engineer, damaged vehicle", CursorQuery(true), engineer, damagedVehicle, RTS_CURSOR_CAN_REPAIR},
        {"engineer, damaged transport", CursorQuery(true), engineer, damagedTransport, RTS_CURSOR_CAN_REPAIR},
        {"engineer and rifleman, damaged transport", CursorQuery(true), mixed, damagedTransport,
         RTS_CURSOR_CAN_CLIMB_TRANSPORT},
        {"engineer, sound transport", CursorQuery(true), engineer, soundTransport, RTS_CURSOR_CAN_CLIMB_TRANSPORT},
        {"engineer and rifleman, damaged vehicle", CursorQuery(true), mixed, damagedVehicle, RTS_CURSOR_CAN_REPAIR},
    };
    for (const CursorCase& c : cases)
        EXPECT_EQ(ChooseContextCursorKind(c.query, c.summary, c.target), c.cursor) << c.name;
}

TEST(ContextCursorTest, FormationMembersOnlySupplyFuelAndShowTheirZoneCursorOnOpenGround) {
    // The role counts below give nearly every target a unit that could act on it. That makes
    // someInFormation the reason for the plain interact cursor: without it, one medic over a hurt
    // soldier gives the healing cursor, as the medic test shows.
    SSelectionSummary s = CursorSummaryOf(1, 3);
    s.someInFormation = true;
    s.medics = s.engineers = s.suppliers = s.hookableGuns = s.towVehicles = 1;
    s.infantryOnFoot = 2;
    s.infantry = 3;
    s.vehicles = 1;
    SCursorTargetView general = CursorTarget(CURSOR_TARGET_FRIEND);
    general.ownGeneralOrTransportWithGeneral = true;
    SCursorTargetView building = CursorTarget(CURSOR_TARGET_FREE_BUILDING);
    building.buildingFreePlaces = 5;
    SCursorTargetView gun = CursorTarget(CURSOR_TARGET_FRIEND);
    gun.ownHookableGun = true;
    SCursorTargetView transport = CursorTarget(CURSOR_TARGET_DAMAGED_VEHICLE);
    transport.ownTransport = true;
    SCursorTargetView hurt = CursorTarget(CURSOR_TARGET_HURT_INFANTRY);
    SCursorTargetView ammo = CursorTarget(CURSOR_TARGET_SHORT_OF_AMMO);
    ammo.ownShortOfAmmo = true;
    SCursorTargetView fuel = CursorTarget(CURSOR_TARGET_SHORT_OF_FUEL);
    fuel.ownShortOfFuel = true;
    // Query and summary are the same for each row, so the table holds just the target and its
    // cursor.
    const struct {
        const char* name;
        SCursorTargetView target;
        int cursor;
    } cases[] = {
        {"general", general, RTS_CURSOR_INTERACT},
        {"hookable gun", gun, RTS_CURSOR_INTERACT},
        {"damaged transport", transport, RTS_CURSOR_INTERACT},
        {"hurt soldier", hurt, RTS_CURSOR_INTERACT},
        {"short of ammunition", ammo, RTS_CURSOR_INTERACT},
        {"short of fuel", fuel, RTS_CURSOR_CAN_SUPPLY},
    };
    for (const auto& c : cases) EXPECT_EQ(ChooseContextCursorKind(CursorQuery(true), s, c.target), c.cursor) << c.name;
    // A free building is no building to enter for a formation: the rules for buildings pass it by.
    EXPECT_NE(ChooseContextCursorKind(CursorQuery(true), s, building), RTS_CURSOR_CAN_ENTER_BUILDING);
    // Open ground: the last unit's formation gives its zone cursor.
    for (const auto& [type, cursor] : {std::pair{0, RTS_CURSOR_CAN_ATTACK_ZONE}, std::pair{1, RTS_CURSOR_CAN_DEFEND_ZONE},
                                       std::pair{2, RTS_CURSOR_CAN_MOVE_ZONE}, std::pair{-1, RTS_CURSOR_GOTO}}) {
        // Nothing else in the summary changes between passes, so the differing cursors come from
        // this field alone. The value -1 matches no zone cursor and falls back to the ordinary
        // move cursor.
        s.lastFormationType = type;
        EXPECT_EQ(ChooseContextCursorKind(CursorQuery(true), s, CursorTarget(CURSOR_TARGET_OPEN_GROUND)), cursor) << type;
    }
    // The zone cursor survives a pass over the panel.
    SCursorQuery over = CursorQuery(true);
    // The loop left lastFormationType at -1, so the zone cursor expected here can't come from the
    // formation type. It is kept because it was already the current cursor.
    over.currentCursor = RTS_CURSOR_CAN_DEFEND_ZONE;
    EXPECT_EQ(ChooseContextCursorKind(over, s, CursorTarget(CURSOR_TARGET_INTERFACE)), RTS_CURSOR_CAN_DEFEND_ZONE);
    // A current cursor that is no zone cursor is not kept, and the panel shows its own.
    over.currentCursor = RTS_CURSOR_GOTO;
    EXPECT_EQ(ChooseContextCursorKind(over, s, CursorTarget(CURSOR_TARGET_INTERFACE)), RTS_CURSOR_INTERFACE);
}

TEST(ContextCursorTest, AMedicHealsHimselfOnlyWithAnotherMedicSelected) {
    SSelectionSummary one = CursorSummaryOf(0, 1);
    one.medics = 1;
    one.infantryOnFoot = 1;
    // Together with ownMedic on the target, this says the hurt man is himself selected. One
    // selected medic then has nobody to treat him, while two leave one free to do it.
    one.hoveredSelected = true;
    SSelectionSummary two = one;
    two.medics = 2;
    two.infantryOnFoot = 2;
    SCursorTargetView himself = CursorTarget(CURSOR_TARGET_HURT_INFANTRY);
    // The last check below keeps hoveredSelected but uses a target without this flag, and a single
    // medic is then enough.
    himself.ownMedic = true;
    EXPECT_EQ(ChooseContextCursorKind(CursorQuery(true), one, himself), RTS_CURSOR_INTERACT);
    EXPECT_EQ(ChooseContextCursorKind(CursorQuery(true), two, himself), RTS_CURSOR_CAN_HEAL);
    // Another hurt soldier: one medic is enough.
    EXPECT_EQ(ChooseContextCursorKind(CursorQuery(true), one, CursorTarget(CURSOR_TARGET_HURT_INFANTRY)),
              RTS_CURSOR_CAN_HEAL);
}

TEST(ContextCursorTest, AttackGroundKeyWithUnarmedUnitsShowsDefaultButStillAssignsToAGeneral) {
    SCursorQuery q = CursorQuery(true);
    q.attackGroundHeld = true;
    const SSelectionSummary unarmed = CursorSummaryOf(0, 2);
    const SSelectionSummary armed = CursorSummaryOf(2, 0);
    SCursorTargetView general = CursorTarget(CURSOR_TARGET_FRIEND);
    general.ownGeneralOrTransportWithGeneral = true;
    // The loop counts through the enumerators, so it covers the kinds whose values lie between
    // these two. A kind placed after CURSOR_TARGET_NO_TERRAIN would need its own check.
    for (int kind = CURSOR_TARGET_ENEMY; kind <= CURSOR_TARGET_NO_TERRAIN; ++kind)
        EXPECT_EQ(ChooseContextCursorKind(q, unarmed, CursorTarget(kind)), RTS_CURSOR_DEFAULT) << kind;
    // The general is considered before the fallback for unarmed units, or the held key would hide
    // the assignment.
    EXPECT_EQ(ChooseContextCursorKind(q, unarmed, general), RTS_CURSOR_CAN_ASSIGN_TO_GENERAL);
    EXPECT_EQ(ChooseContextCursorKind(q, armed, CursorTarget(CURSOR_TARGET_ENEMY)), RTS_CURSOR_ATTACK);
    EXPECT_EQ(ChooseContextCursorKind(q, armed, CursorTarget(CURSOR_TARGET_OPEN_GROUND)), RTS_CURSOR_CAN_ATTACK_POS);
    EXPECT_EQ(ChooseContextCursorKind(q, armed, CursorTarget(CURSOR_TARGET_BLOCKED_GROUND)), RTS_CURSOR_CANT_ATTACK_POS);
    // Soldiers inside a building leave the key alone.
    SSelectionSummary inside = armed;
    // The copy still has two armed units, which gave the attack cursor on the same open ground
    // above. The move cursor therefore comes from this flag.
    inside.infantryInBuilding = true;
    EXPECT_EQ(ChooseContextCursorKind(q, inside, CursorTarget(CURSOR_TARGET_OPEN_GROUND)), RTS_CURSOR_GOTO);
}

TEST(ContextCursorTest, BoxMinimapBinocularsAndForcedFriendComeFirst) {
    const SSelectionSummary armed = CursorSummaryOf(1, 0);
    SCursorQuery q = CursorQuery(true);
    // Two flags are set at once here, so the first check shows that the forced friend wins over
    // the box. The later steps clear one flag before setting the next and test each against the
    // target alone.
    q.forceFriendly = true;
    q.selectionBoxActive = true;
    EXPECT_EQ(ChooseContextCursorKind(q, armed, CursorTarget(CURSOR_TARGET_ENEMY)), RTS_CURSOR_FRIENDLY_UNIT);
    q.forceFriendly = false;
    EXPECT_EQ(ChooseContextCursorKind(q, armed, CursorTarget(CURSOR_TARGET_ENEMY)), RTS_CURSOR_SELECTION_SQUARE);
    q.selectionBoxActive = false;
    q.pointerOverMinimap = true;
    EXPECT_EQ(ChooseContextCursorKind(q, armed, CursorTarget(CURSOR_TARGET_INTERFACE)), RTS_CURSOR_MINIMAP);
    q.pointerOverMinimap = false;
    q.binocularsHeld = true;
    EXPECT_EQ(ChooseContextCursorKind(q, armed, CursorTarget(CURSOR_TARGET_ENEMY)), RTS_CURSOR_BINOCULARS);
    q.binocularsHeld = false;
    // With the flags off, the same selection and target give the attack cursor, so the earlier
    // results came from the flags.
    EXPECT_EQ(ChooseContextCursorKind(q, armed, CursorTarget(CURSOR_TARGET_ENEMY)), RTS_CURSOR_ATTACK);
    EXPECT_EQ(ChooseContextCursorKind(q, armed, CursorTarget(CURSOR_TARGET_OFF_MAP)), RTS_CURSOR_PROHIBIT);
}

TEST(ContextCursorTest, CursorsCarryTheirOrders) {
    EXPECT_EQ(GetCursorOrderKind(RTS_CURSOR_GOTO), AI::Order::GOTO_POS);
    EXPECT_EQ(GetCursorOrderKind(RTS_CURSOR_ATTACK), AI::Order::ATTACK_UNIT);
    EXPECT_EQ(GetCursorOrderKind(RTS_CURSOR_DEFAULT), AI::Order::NO_ORDER);
    // Indices on both sides of the valid range give 0; RTS_CURSOR_COUNT is one past the last
    // cursor.
    EXPECT_EQ(GetCursorOrderKind(-1), 0);
    EXPECT_EQ(GetCursorOrderKind(RTS_CURSOR_COUNT), 0);
    // The change outlives this test unless it is reset, and later tests in the same process would
    // then read STOP for the default cursor.
    SetCursorOrderKind(RTS_CURSOR_DEFAULT, AI::Order::STOP);
    EXPECT_EQ(GetCursorOrderKind(RTS_CURSOR_DEFAULT), AI::Order::STOP);
    ResetCursorOrderKinds();
    EXPECT_EQ(GetCursorOrderKind(RTS_CURSOR_DEFAULT), AI::Order::NO_ORDER);
}

// The box starts at the same distance from the press whichever way the pointer goes.
TEST(ContextCursorTest, TheBoxStartsSixPixelsFromThePressInEveryDirection) {
    // Each axis is measured on its own against 6 pixels. At {5, 5} the pointer is about 7.1 pixels
    // away in a straight line, yet no box starts because neither axis has reached 6. The sign is
    // ignored, so -36 starts a box just as 6 does.
    const struct {
        int dx, dy;
        bool starts;
    } cases[] = {{6, 0, true},  {-6, 0, true}, {0, 6, true},  {0, -6, true}, {5, 0, false}, {-5, 0, false},
                 {0, 5, false}, {0, -5, false}, {5, 5, false}, {-5, -5, false}, {-36, 0, true}, {0, 0, false}};
    // The press lies at different x and y values, so a mix-up of the two axes would change the
    // result.
    for (const auto& c : cases)
        EXPECT_EQ(CRTSInputHandler::BoxShouldStart(100, 200, 100 + c.dx, 200 + c.dy), c.starts) << c.dx << "," << c.dy;
}

}  // namespace
