// The battle's tally: units, losses and shots by army from the object manager, projectiles from the
// projectile manager, and the log line written when a battle is released.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "LogCapture.h"
#include "Rts/BattleTally.h"
#include "Rts/BulletManager.h"
#include "UnitOrdersTestSupport.h"

namespace {

using unitorderstest::UnitOrdersFixture;

// Plays small scripted battles by recording shots and taking life directly, then checks the tally
// counted from the object manager. The same counts are grouped three ways, by army, by kind of
// unit and by army with unit type, and turned into Spanish text for the log. Shots and hits come
// from the time stamps of the shooter, losses from destroyed units that the manager still holds.
// Tests that expect 0 projectiles first release the projectile manager, because it may survive
// from an earlier test.
class BattleTallyTest : public UnitOrdersFixture {};

TEST_F(BattleTallyTest, UnitsLossesAndShotsAreCountedByArmy) {
    CRTSBulletManager::ReleaseInstance();
    C_RTSInfantryUnit* a0 = AddOrdersUnit(0, 0, 10.0f, 10.0f, {0});
    C_RTSInfantryUnit* a1 = AddOrdersUnit(0, 0, 12.0f, 10.0f, {0});
    C_RTSInfantryUnit* b0 = AddOrdersUnit(1, 0, 10.0f, 90.0f, {0});
    // The shot is booked on the shooter; the target is just remembered, so a1 and b0 gain no shots
    // by being aimed at.
    a0->GetTimeStamps().RecordShot(100, b0);
    a0->GetTimeStamps().RecordShot(200, b0);
    b0->GetTimeStamps().RecordShot(300, a1);
    // A destroyed unit stays in the count of units: army 0 reports 2 units and 1 loss, not 1 and
    // 1.
    a1->ModifyLife(-150.0f, b0);
    ASSERT_TRUE(a1->IsDestroyed());

    const T_BattleTally tally = CountBattleTally();
    EXPECT_EQ(tally.units, 3);
    EXPECT_EQ(tally.losses, 1);
    // Two by a0 and one by b0; the battle's total is the sum of the armies'.
    EXPECT_EQ(tally.shots, 3u);
    EXPECT_EQ(tally.projectiles, 0u) << "no projectile manager";
    ASSERT_EQ(tally.armies.size(), 2u);
    EXPECT_EQ(tally.armies[0].army, 0);
    EXPECT_EQ(tally.armies[0].units, 2);
    EXPECT_EQ(tally.armies[0].losses, 1);
    EXPECT_EQ(tally.armies[0].shots, 2u);
    EXPECT_EQ(tally.armies[1].army, 1);
    EXPECT_EQ(tally.armies[1].units, 1);
    EXPECT_EQ(tally.armies[1].losses, 0);
    EXPECT_EQ(tally.armies[1].shots, 1u);

    testsupport::LogCapture log;
    // Takes no tally as argument: it counts afresh, so its line must match the state checked
    // above.
    LogBattleTally();
    EXPECT_NE(log.Text().find("LogBattleTally : Balance de la batalla: 3 unidades, 1 bajas, 3 disparos, 0 proyectiles "
                              "lanzados (ejercito 0: 2 unidades, 1 bajas, 2 disparos; ejercito 1: 1 unidades, 0 bajas, "
                              "1 disparos)"),
              std::string::npos)
        << log.Text();
}

// Six units of five kinds are spread over both armies, so a count that mixed up army and kind
// would show. The shots are tank 1, gun 2 and ship 1: four in all, two for each army.
TEST_F(BattleTallyTest, EachKindIsCountedApartAfterTheArmies) {
    CRTSBulletManager::ReleaseInstance();
    C_RTSInfantryUnit* soldier = AddOrdersUnit(0, 0, 10.0f, 10.0f, {0});
    auto* tank = AddOrdersUnit<C_RTSVehicleUnit>(0, 23, 20.0f, 10.0f);
    auto* gun = AddOrdersUnit<C_RTSStaticVehicleUnit>(1, 18, 20.0f, 90.0f);
    auto* quad = AddOrdersUnit<C_RTSStaticVehicleUnit>(1, 16, 30.0f, 90.0f);
    auto* fighter = AddOrdersUnit<C_RTSAirUnit>(1, 27, 40.0f, 90.0f);
    auto* ship = AddOrdersUnit<C_RTSNavalUnit>(0, 32, 60.0f, 10.0f);
    tank->GetTimeStamps().RecordShot(100, gun);
    gun->GetTimeStamps().RecordShot(200, tank);
    gun->GetTimeStamps().RecordShot(300, tank);
    ship->GetTimeStamps().RecordShot(400, quad);
    // The loss belongs to the gun kind and to army 1; the soldier's below goes to army 0.
    quad->ModifyLife(-1000.0f, ship);
    soldier->ModifyLife(-150.0f, gun);
    ASSERT_TRUE(quad->IsDestroyed());

    // The kinds, whatever the army: a vehicle that cannot move itself is a gun.
    EXPECT_EQ(TallyKindOf(UNIT_CLASS_VEHICLE, 23), TALLY_VEHICLES);
    // These three types share the vehicle class with the tank, so the type must be looked at
    // before the class decides.
    for (const int type : {16, 18, 20}) EXPECT_EQ(TallyKindOf(UNIT_CLASS_VEHICLE, type), TALLY_GUNS) << type;
    EXPECT_EQ(TallyKindOf(UNIT_CLASS_INFANTRY, 12), TALLY_SOLDIERS);
    EXPECT_EQ(TallyKindOf(UNIT_CLASS_AIR, 29), TALLY_AIRCRAFT);
    EXPECT_EQ(TallyKindOf(UNIT_CLASS_NAVAL, 32), TALLY_SHIPS);
    const T_BattleTally tally = CountBattleTally();
    const T_KindTally& guns = tally.kinds[TALLY_GUNS];
    EXPECT_EQ(guns.units, 2);
    EXPECT_EQ(guns.losses, 1);
    EXPECT_EQ(guns.shots, 2u);
    EXPECT_EQ(tally.kinds[TALLY_AIRCRAFT].units, 1);
    // Bombs are counted for the aircraft kind and appear in its text even when there are none.
    EXPECT_EQ(tally.kinds[TALLY_AIRCRAFT].bombs, 0u);
    EXPECT_EQ(BattleTallyText(tally),
              "Balance de la batalla: 6 unidades, 2 bajas, 4 disparos, 0 proyectiles lanzados (ejercito 0: 3 unidades, 1 "
              "bajas, 2 disparos; ejercito 1: 3 unidades, 1 bajas, 2 disparos) [soldados: 1 unidades, 1 bajas, 0 disparos; "
              "vehiculos: 1 unidades, 0 bajas, 1 disparos; canones: 2 unidades, 1 bajas, 2 disparos; aviones: 1 unidades, "
              "0 bajas, 0 disparos, 0 bombas; barcos: 1 unidades, 0 bajas, 1 disparos]");
    (void)fighter;
}

// One line per army and unit type after the summary; a hit is a shot or release that hurt an enemy,
// counted once however many it hurt, and never for a friend.
TEST_F(BattleTallyTest, EachArmyAndUnitTypeGetsALineWithItsHits) {
    // Life changes are matched to the attacker's latest shot, so the order of the calls below is
    // the test: a hit belongs to the shot recorded just before it.
    CRTSBulletManager::ReleaseInstance();
    C_RTSInfantryUnit* rifle = AddOrdersUnit(1, 0, 10.0f, 10.0f, {0});
    C_RTSInfantryUnit* mg = AddOrdersUnit(0, 12, 12.0f, 10.0f, {0});
    C_RTSInfantryUnit* friendOfMg = AddOrdersUnit(0, 0, 14.0f, 10.0f, {0});
    C_RTSInfantryUnit* target1 = AddOrdersUnit(1, 0, 10.0f, 90.0f, {0});
    auto* bomber = AddOrdersUnit<C_RTSAirUnit>(0, 29, 40.0f, 90.0f);
    mg->GetTimeStamps().RecordShot(100, target1);
    target1->ModifyLife(-10.0f, mg);
    rifle->ModifyLife(-10.0f, mg);  // the same shot hurts a second enemy: still one hit
    // Opens a new shot, so the hit already counted for the first one no longer blocks another.
    mg->GetTimeStamps().RecordShot(200, target1);
    friendOfMg->ModifyLife(-10.0f, mg);  // a friend hurt is no hit
    // Third shot. The machine gunner ends with 3 shots and 2 hits, as the second one hurt a friend
    // alone.
    mg->GetTimeStamps().RecordShot(300, target1);
    target1->ModifyLife(-10.0f, mg);
    // A bomb release takes the place of a shot here: the bomber's line shows 1 shot and 1 hit
    // although its count of aimed shots stays 0.
    bomber->GetTimeStamps().RecordRelease();
    // This unit was down to 90 after the earlier hit, so 200 destroys it and gives army 1 its
    // loss.
    rifle->ModifyLife(-200.0f, bomber);
    ASSERT_TRUE(rifle->IsDestroyed());

    const T_BattleTally tally = CountBattleTally();
    std::vector<std::string> lines;
    for (const T_TypeTally& type : tally.types) lines.push_back(TypeTallyText(type));
    // Sorted by army and then by type number (0, 12, 29), not by creation: the first unit made
    // belongs to army 1 and is in the last line.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Balance de la batalla, ejercito 0, infantry_regular: 1 unidades, 0 bajas, 0 disparos, 0 impactos",
                         "Balance de la batalla, ejercito 0, machinegunner: 1 unidades, 0 bajas, 3 disparos, 2 impactos",
                         "Balance de la batalla, ejercito 0, bomber_level: 1 unidades, 0 bajas, 1 disparos, 1 impactos",
                         "Balance de la batalla, ejercito 1, infantry_regular: 2 unidades, 1 bajas, 0 disparos, 0 impactos"}));
    EXPECT_EQ(bomber->GetTimeStamps().GetShotCount(), 0u) << "a release is no aimed shot";

    testsupport::LogCapture log;
    LogBattleTally();
    const std::string text = log.Text();
    // The colon right after the title picks out the summary; the lines by type go on with a comma
    // instead.
    const std::size_t summary = text.find("Balance de la batalla: ");
    ASSERT_NE(summary, std::string::npos) << text;
    EXPECT_LT(summary, text.find("LogBattleTally : Balance de la batalla, ejercito 0, machinegunner: ")) << text;
}

// The words are looked up by type number, and numbers just outside the range, -1 and 43, give
// "unknown" rather than a null pointer.
TEST(BattleUnitTypeWordTest, NamesTheBattleUnitTypes) {
    const std::pair<int, const char*> cases[] = {
        {-1, "unknown"},  {0, "infantry_regular"},     {3, "sniper"},     {12, "machinegunner"},
        {13, "antitank"}, {14, "mortar"},              {16, "antiaircraft_static"}, {17, "antiaircraft"},
        {18, "antitank_static"}, {20, "artillery"},    {23, "tank"},      {25, "transport"},
        {26, "supply"},   {27, "fighter"},             {28, "bomber_tactical"}, {29, "bomber_level"},
        {35, "destroyer"}, {42, "atomic_bomb"},        {43, "unknown"}};
    for (const auto& [type, word] : cases) EXPECT_STREQ(BattleUnitTypeWord(type), word) << type;
}

TEST_F(BattleTallyTest, WithoutABattleTheTallyIsEmpty) {
    // Emptied before the release, so that neither units nor armies are left when the tally is
    // counted.
    manager->Reset();
    RTSObjectManager::ReleaseInstance();
    CRTSBulletManager::ReleaseInstance();
    const T_BattleTally tally = CountBattleTally();
    EXPECT_EQ(tally.units, 0);
    EXPECT_TRUE(tally.armies.empty());
    // With no armies and no kinds the text ends after the totals, without empty brackets.
    EXPECT_EQ(BattleTallyText(tally), "Balance de la batalla: 0 unidades, 0 bajas, 0 disparos, 0 proyectiles lanzados");
    // Filled by hand to test the text apart from the counting.
    T_BattleTally given;
    given.projectiles = 7;
    // An army is printed by its own number, 3, not by its place in the list, and even when it has
    // no units.
    given.armies.push_back(T_ArmyTally{3, 0, 0, 0});
    EXPECT_EQ(BattleTallyText(given), "Balance de la batalla: 0 unidades, 0 bajas, 0 disparos, 7 proyectiles lanzados "
                                      "(ejercito 3: 0 unidades, 0 bajas, 0 disparos)");
    // The fixture's pointer still refers to the released manager, so it is fetched again before
    // tear-down.
    manager = RTSObjectManager::GetInstancePtr();
}

}  // namespace
