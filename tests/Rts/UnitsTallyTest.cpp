// The battle's tally: units, losses and shots by army from the object manager, projectiles from the
// projectile manager, and the log line written when a battle is released.
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "Rts/BattleTally.h"
#include "Rts/BulletManager.h"
#include "UnitOrdersTestSupport.h"

namespace {

using unitorderstest::UnitOrdersFixture;

class BattleTallyTest : public UnitOrdersFixture {};

TEST_F(BattleTallyTest, UnitsLossesAndShotsAreCountedByArmy) {
    CRTSBulletManager::ReleaseInstance();
    C_RTSInfantryUnit* a0 = AddOrdersUnit(0, 0, 10.0f, 10.0f, {0});
    C_RTSInfantryUnit* a1 = AddOrdersUnit(0, 0, 12.0f, 10.0f, {0});
    C_RTSInfantryUnit* b0 = AddOrdersUnit(1, 0, 10.0f, 90.0f, {0});
    a0->GetTimeStamps().RecordShot(100, b0);
    a0->GetTimeStamps().RecordShot(200, b0);
    b0->GetTimeStamps().RecordShot(300, a1);
    a1->ModifyLife(-150.0f, b0);
    ASSERT_TRUE(a1->IsDestroyed());

    const T_BattleTally tally = CountBattleTally();
    EXPECT_EQ(tally.units, 3);
    EXPECT_EQ(tally.losses, 1);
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
    LogBattleTally();
    EXPECT_NE(log.Text().find("LogBattleTally : Balance de la batalla: 3 unidades, 1 bajas, 3 disparos, 0 proyectiles "
                              "lanzados (ejercito 0: 2 unidades, 1 bajas, 2 disparos; ejercito 1: 1 unidades, 0 bajas, "
                              "1 disparos)"),
              std::string::npos)
        << log.Text();
}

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
    quad->ModifyLife(-1000.0f, ship);
    soldier->ModifyLife(-150.0f, gun);
    ASSERT_TRUE(quad->IsDestroyed());

    // The kinds, whatever the army: a vehicle that cannot move itself is a gun.
    EXPECT_EQ(TallyKindOf(UNIT_CLASS_VEHICLE, 23), TALLY_VEHICLES);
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
    EXPECT_EQ(tally.kinds[TALLY_AIRCRAFT].bombs, 0u);
    EXPECT_EQ(BattleTallyText(tally),
              "Balance de la batalla: 6 unidades, 2 bajas, 4 disparos, 0 proyectiles lanzados (ejercito 0: 3 unidades, 1 "
              "bajas, 2 disparos; ejercito 1: 3 unidades, 1 bajas, 2 disparos) [soldados: 1 unidades, 1 bajas, 0 disparos; "
              "vehiculos: 1 unidades, 0 bajas, 1 disparos; canones: 2 unidades, 1 bajas, 2 disparos; aviones: 1 unidades, "
              "0 bajas, 0 disparos, 0 bombas; barcos: 1 unidades, 0 bajas, 1 disparos]");
    (void)fighter;
}

TEST_F(BattleTallyTest, WithoutABattleTheTallyIsEmpty) {
    manager->Reset();
    RTSObjectManager::ReleaseInstance();
    CRTSBulletManager::ReleaseInstance();
    const T_BattleTally tally = CountBattleTally();
    EXPECT_EQ(tally.units, 0);
    EXPECT_TRUE(tally.armies.empty());
    EXPECT_EQ(BattleTallyText(tally), "Balance de la batalla: 0 unidades, 0 bajas, 0 disparos, 0 proyectiles lanzados");
    T_BattleTally given;
    given.projectiles = 7;
    given.armies.push_back(T_ArmyTally{3, 0, 0, 0});
    EXPECT_EQ(BattleTallyText(given), "Balance de la batalla: 0 unidades, 0 bajas, 0 disparos, 7 proyectiles lanzados "
                                      "(ejercito 3: 0 unidades, 0 bajas, 0 disparos)");
    manager = RTSObjectManager::GetInstancePtr();
}

}  // namespace
