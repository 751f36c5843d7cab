// The game's mission opens a battle started straight on a map: on its first look at the running
// battle each army's armed ground units advance as a group, in their order, towards the other side
// and halt 15 m short of the middle; a campaign battle (game mode 1) is left to its armies. The
// armies' units reach the scripts by place in the army's list. Its aircraft take off and, once up,
// attack; its lorries hitch their anti-tank guns and, once towing, set them down behind the line;
// its ships shell the nearest enemy ground unit in reach.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <cmath>
#include <string>

#include "../Rts/UnitOrdersTestSupport.h"
#include "Comun/FixedDataManager.h"
#include "Rts/RTSControl.h"
#include "Rts/UnitAIModel.h"
#include "Rts/ScriptExport.h"
#include "Script/ScriptBindings.h"
#include "Script/ScriptEngine.h"
#include "Shell/BattleScriptBindings.h"
#include "Shell/BattleScriptServices.h"
#include "TestSupport.h"

namespace {

constexpr int kMissionRifleman = 0;
// Unit types of the battle unit table and a naval gun of the weapon table.
constexpr int kMissionTank = 23, kMissionLorry = 25, kMissionAntiTankGun = 18, kMissionQuadFlak = 16;
constexpr int kMissionFighter = 27, kMissionBomber = 29, kMissionBattleship = 32;
constexpr int kMissionNavalGun = 40;
constexpr float kMissionNavalRange = 120.0f;

class MissionOpeningStrengths : public IRTSControlServices {
public:
    float GetArmyStrength(int) override { return 100.0f; }
};

class MissionOpeningTest : public unitorderstest::UnitOrdersFixture {
protected:
    void SetUp() override {
        UnitOrdersFixture::SetUp();
        engine = Script::ScriptEngine::GetInstancePtr();
        engine->Release();
        engine->Init(false);
        state = engine->GetLuaState();
        ASSERT_NE(state, nullptr);
        InstallBattleScriptServices();
        RegisterMANScriptBindings(state);
        RegisterRTSScriptBindings(state);
        RegisterBattleScriptBindings(state);
        C_RTSControl::SetServices(&strengths);
        C_RTSControl::GetInstancePtr()->SetSides({T_BattleSide{0, 0, {}, {}}, T_BattleSide{1, 1, {}, {}}});
        C_RTSControl::GetInstancePtr()->SetPlayerNation(0);
        const std::string mission =
            testsupport::ReadFile(std::string(ZRHAB_SOURCE_DIR) + "/data/Scripts/RTSMission.lua");
        ASSERT_EQ(luaL_dostring(state, mission.c_str()), 0) << lua_tostring(state, -1);
    }
    void TearDown() override {
        manager->ClearBattleScriptGlobals();
        engine->Release();
        C_RTSControl::SetServices(nullptr);
        C_RTSControl::GetInstancePtr()->SetSides({});
        C_RTSControl::GetInstancePtr()->SetPlayerNation(-1);
        UnitOrdersFixture::TearDown();
    }
    void SetGameMode(int mode) { luabind::globals(state)["gameMode"] = mode; }
    Script::ScriptEngine* engine = nullptr;
    lua_State* state = nullptr;
    MissionOpeningStrengths strengths;
};

TEST_F(MissionOpeningTest, ADirectBattleAdvancesEachSideTowardsTheOther) {
    C_RTSInfantryUnit* a0 = AddOrdersUnit(0, kMissionRifleman, 10.0f, 10.0f, {0});
    C_RTSInfantryUnit* a1 = AddOrdersUnit(0, kMissionRifleman, 12.0f, 10.0f, {0});
    C_RTSInfantryUnit* medic = AddOrdersUnit(0, kMissionRifleman, 14.0f, 10.0f);
    C_RTSInfantryUnit* b0 = AddOrdersUnit(1, kMissionRifleman, 10.0f, 90.0f, {0});
    C_RTSInfantryUnit* b1 = AddOrdersUnit(1, kMissionRifleman, 12.0f, 90.0f, {0});
    C_RTSInfantryUnit* b2 = AddOrdersUnit(1, kMissionRifleman, 14.0f, 90.0f, {0});
    manager->ExportBattleData();

    // The scripts reach an army's units by place; places outside the list give nil.
    ASSERT_EQ(luaL_dostring(state, "return army0:GetUnitCount(), army0:GetUnit(1):GetId(), army0:GetUnit(-1) == nil, "
                                   "army0:GetUnit(3) == nil"),
              0)
        << lua_tostring(state, -1);
    EXPECT_EQ(lua_tointeger(state, 1), 3);
    EXPECT_EQ(lua_tointeger(state, 2), a1->GetId());
    EXPECT_TRUE(lua_toboolean(state, 3));
    EXPECT_TRUE(lua_toboolean(state, 4));
    lua_settop(state, 0);

    // A campaign battle is left to its armies, and the mission looks only once.
    SetGameMode(1);
    EXPECT_EQ(CallScriptIsBattleOver(state, 0), 0);
    SetGameMode(0);
    EXPECT_EQ(CallScriptIsBattleOver(state, 0), 0);
    for (const C_RTSBaseUnit* unit : manager->GetUnits()) EXPECT_EQ(unit->GetOrder(), nullptr) << unit->GetId();

    // A new battle: the first look sends each side's armed units towards the other. Centres
    // (11, 10) and (12, 90): each walks half the way less 15 m, keeping its place in the group.
    engine->CallTableFunction("RTSMission", "Reset");
    EXPECT_EQ(CallScriptIsBattleOver(state, 0), 0);
    const float d = std::hypot(1.0f, 80.0f), walk = d / 2.0f - 15.0f;
    const float ux = 1.0f / d, uz = 80.0f / d;
    struct Sent {
        const C_RTSBaseUnit* unit;
        float x, z;
    };
    for (const Sent& sent : {Sent{a0, 10.0f + ux * walk, 10.0f + uz * walk}, Sent{a1, 12.0f + ux * walk, 10.0f + uz * walk},
                             Sent{b0, 10.0f - ux * walk, 90.0f - uz * walk}, Sent{b2, 14.0f - ux * walk, 90.0f - uz * walk}}) {
        SCOPED_TRACE(sent.unit->GetId());
        const AI::Order* order = sent.unit->GetOrder();
        ASSERT_NE(order, nullptr);
        EXPECT_EQ(order->type, AI::Order::GOTO_POS);
        EXPECT_NEAR(order->pos3D.x, sent.x, 1e-3f);
        EXPECT_NEAR(order->pos3D.z, sent.z, 1e-3f);
        EXPECT_FALSE(order->fromPlayer);
    }
    ASSERT_NE(b1->GetOrder(), nullptr);
    EXPECT_EQ(medic->GetOrder(), nullptr) << "an unarmed unit stays";
}

TEST_F(MissionOpeningTest, AFallenUnitNeitherWalksNorCountsInItsSidesCentre) {
    C_RTSInfantryUnit* a0 = AddOrdersUnit(0, kMissionRifleman, 10.0f, 10.0f, {0});
    C_RTSInfantryUnit* fallen = AddOrdersUnit(0, kMissionRifleman, 60.0f, 60.0f, {0});
    C_RTSInfantryUnit* b0 = AddOrdersUnit(1, kMissionRifleman, 10.0f, 90.0f, {0});
    C_RTSInfantryUnit* near = AddOrdersUnit(1, kMissionRifleman, 100.0f, 10.0f, {0});
    C_RTSInfantryUnit* c0 = AddOrdersUnit(1, kMissionRifleman, 120.0f, 10.0f, {0});
    fallen->ModifyLife(-150.0f, b0);
    ASSERT_TRUE(fallen->IsDestroyed());
    manager->ExportBattleData();
    SetGameMode(0);
    EXPECT_EQ(CallScriptIsBattleOver(state, 0), 0);
    // Army 0 stands alone at (10, 10): the fallen soldier neither walks nor counts in its centre.
    ASSERT_NE(a0->GetOrder(), nullptr);
    EXPECT_EQ(fallen->GetOrder(), nullptr);
    const float ex = (10.0f + 100.0f + 120.0f) / 3.0f, ez = (90.0f + 10.0f + 10.0f) / 3.0f;
    const float d = std::hypot(ex - 10.0f, ez - 10.0f), walk = d / 2.0f - 15.0f;
    EXPECT_NEAR(a0->GetOrder()->pos3D.x, 10.0f + (ex - 10.0f) / d * walk, 1e-3f);
    EXPECT_NEAR(a0->GetOrder()->pos3D.z, 10.0f + (ez - 10.0f) / d * walk, 1e-3f);
    (void)near;
    (void)c0;
}

TEST_F(MissionOpeningTest, SidesWithinTheGapHoldTheirGround) {
    C_RTSInfantryUnit* a0 = AddOrdersUnit(0, kMissionRifleman, 10.0f, 10.0f, {0});
    C_RTSInfantryUnit* b0 = AddOrdersUnit(1, kMissionRifleman, 10.0f, 35.0f, {0});
    manager->ExportBattleData();
    SetGameMode(0);
    EXPECT_EQ(CallScriptIsBattleOver(state, 0), 0);
    EXPECT_EQ(a0->GetOrder(), nullptr);
    EXPECT_EQ(b0->GetOrder(), nullptr);
}

TEST_F(MissionOpeningTest, AircraftLorriesAndShipsGetTheirOrders) {
    C_RTSInfantryUnit* a0 = AddOrdersUnit(0, kMissionRifleman, 10.0f, 10.0f, {0});
    auto* tank = AddOrdersUnit<C_RTSVehicleUnit>(0, kMissionTank, 14.0f, 10.0f, {0});
    auto* lorry = AddOrdersUnit<C_RTSTransportVehicleUnit>(0, kMissionLorry, 18.0f, 8.0f, {0});
    auto* gun = AddOrdersUnit<C_RTSStaticVehicleUnit>(0, kMissionAntiTankGun, 22.0f, 8.0f, {0});
    auto* quad = AddOrdersUnit<C_RTSStaticVehicleUnit>(0, kMissionQuadFlak, 26.0f, 8.0f, {0});
    auto* fighter = AddOrdersUnit<C_RTSAirUnit>(0, kMissionFighter, 10.0f, 4.0f, {0});
    C_RTSInfantryUnit* b0 = AddOrdersUnit(1, kMissionRifleman, 10.0f, 90.0f, {0});
    C_RTSInfantryUnit* b1 = AddOrdersUnit(1, kMissionRifleman, 20.0f, 90.0f, {0});
    auto* enemyFighter = AddOrdersUnit<C_RTSAirUnit>(1, kMissionFighter, 10.0f, 110.0f, {0});
    auto* bomber = AddOrdersUnit<C_RTSAirUnit>(1, kMissionBomber, 14.0f, 110.0f, {0});
    manager->ExportBattleData();
    SetGameMode(0);

    // The first look: the ground group (the rifleman and the tank, not the guns nor the lorry)
    // advances, the lorry goes for its gun, the aircraft take off.
    EXPECT_EQ(CallScriptIsBattleOver(state, 0), 0);
    for (const C_RTSBaseUnit* unit : {static_cast<C_RTSBaseUnit*>(a0), static_cast<C_RTSBaseUnit*>(tank)}) {
        ASSERT_NE(unit->GetOrder(), nullptr) << unit->GetId();
        EXPECT_EQ(unit->GetOrder()->type, AI::Order::GOTO_POS);
    }
    for (const C_RTSBaseUnit* unit : {static_cast<C_RTSBaseUnit*>(gun), static_cast<C_RTSBaseUnit*>(quad)})
        EXPECT_EQ(unit->GetOrder(), nullptr) << unit->GetId();
    ASSERT_NE(lorry->GetOrder(), nullptr);
    EXPECT_EQ(lorry->GetOrder()->type, AI::Order::LOAD_CANNON);
    EXPECT_EQ(lorry->GetOrder()->object.Get(), gun);
    for (const C_RTSAirUnit* aircraft : {fighter, enemyFighter, bomber}) {
        ASSERT_NE(aircraft->GetOrder(), nullptr) << aircraft->GetId();
        EXPECT_EQ(aircraft->GetOrder()->type, AI::Order::TAKE_OFF);
    }

    // Orders are carried out as every frame does; the gun is hooked as a saved tow restores it.
    for (C_RTSBaseUnit* unit : manager->GetUnits()) unit->UpdateAI(false);
    for (const C_RTSAirUnit* aircraft : {fighter, enemyFighter, bomber}) ASSERT_TRUE(aircraft->IsInMap());
    lorry->RestoreTow(*gun);
    // The next look: the fighters go for the enemy's aircraft in the air, the bomber for the centre
    // of the enemy's ground group; the lorry takes its gun to 20 m behind the line the group halts
    // on.
    EXPECT_EQ(CallScriptIsBattleOver(state, 0), 0);
    ASSERT_NE(fighter->GetOrder(), nullptr);
    EXPECT_EQ(fighter->GetOrder()->type, AI::Order::ATTACK_UNIT);
    EXPECT_NE(fighter->GetOrder()->object.Get(), nullptr);
    EXPECT_TRUE(fighter->GetOrder()->object.Get() == enemyFighter || fighter->GetOrder()->object.Get() == bomber);
    ASSERT_NE(enemyFighter->GetOrder(), nullptr);
    EXPECT_EQ(enemyFighter->GetOrder()->type, AI::Order::ATTACK_UNIT);
    EXPECT_EQ(enemyFighter->GetOrder()->object.Get(), fighter);
    ASSERT_NE(bomber->GetOrder(), nullptr);
    EXPECT_EQ(bomber->GetOrder()->type, AI::Order::ATTACK_POS);
    EXPECT_NEAR(bomber->GetOrder()->pos3D.x, 18.0f, 1e-3f) << "the centre of the enemy's ground units";
    EXPECT_NEAR(bomber->GetOrder()->pos3D.z, 8.8f, 1e-3f);
    ASSERT_NE(lorry->GetOrder(), nullptr);
    EXPECT_EQ(lorry->GetOrder()->type, AI::Order::UNLOAD_CANNON);
    // Centres (12, 10) and (15, 90): the group walks half the way less 15 m, the gun 20 m less.
    const float d = std::hypot(3.0f, 80.0f), setDown = d / 2.0f - 15.0f - 20.0f;
    EXPECT_NEAR(lorry->GetOrder()->pos3D.x, 12.0f + 3.0f / d * setDown, 1e-3f);
    EXPECT_NEAR(lorry->GetOrder()->pos3D.z, 10.0f + 80.0f / d * setDown, 1e-3f);

    // A look later nobody is ordered again before the retask interval: the front orders stand.
    for (C_RTSBaseUnit* unit : manager->GetUnits()) unit->UpdateAI(false);
    EXPECT_EQ(CallScriptIsBattleOver(state, 0), 0);
    for (const C_RTSBaseUnit* unit : {static_cast<C_RTSBaseUnit*>(fighter), static_cast<C_RTSBaseUnit*>(bomber),
                                      static_cast<C_RTSBaseUnit*>(lorry)})
        EXPECT_EQ(unit->GetOrder(), nullptr) << unit->GetId();
    (void)b0;
    (void)b1;
}

TEST_F(MissionOpeningTest, ShipsJoinOnTheEighthLookAndShellTheNearestVehicleInReachBeforeSoldiers) {
    TF_RTSWeapon* naval = CFixedDataManager::GetInstancePtr()->CreateWeaponData(kMissionNavalGun);
    naval->maxalcancedisparo = kMissionNavalRange;
    AddOrdersUnit(0, kMissionRifleman, 10.0f, 10.0f, {0});
    auto* ship = AddOrdersUnit<C_RTSNavalUnit>(0, kMissionBattleship, 100.0f, 10.0f, {kMissionNavalGun});
    auto* other = AddOrdersUnit<C_RTSNavalUnit>(0, kMissionBattleship, 120.0f, 10.0f, {kMissionNavalGun});
    AddOrdersUnit(1, kMissionRifleman, 10.0f, 125.0f, {0});
    AddOrdersUnit(1, kMissionRifleman, 20.0f, 90.0f, {0});
    manager->ExportBattleData();
    SetGameMode(0);
    // The opening and seven looks more: the ground forces close in, the ships wait.
    for (int look = 0; look < 8; ++look) {
        EXPECT_EQ(CallScriptIsBattleOver(state, 0), 0);
        ASSERT_EQ(ship->GetOrder(), nullptr) << look;
    }
    // The eighth look after the opening: the first ship reaches the soldier at (20, 90), 113 m
    // off; the second reaches nobody within its 120 m and holds its fire.
    EXPECT_EQ(CallScriptIsBattleOver(state, 0), 0);
    ASSERT_NE(ship->GetOrder(), nullptr);
    EXPECT_EQ(ship->GetOrder()->type, AI::Order::ATTACK_POS);
    EXPECT_NEAR(ship->GetOrder()->pos3D.x, 20.0f, 1e-3f);
    EXPECT_NEAR(ship->GetOrder()->pos3D.z, 90.0f, 1e-3f);
    EXPECT_EQ(other->GetOrder(), nullptr);

    // A soldier 30 m off and a tank 100 m off the second ship come in reach: it shells the tank.
    AddOrdersUnit(1, kMissionRifleman, 120.0f, 40.0f, {0});
    AddOrdersUnit<C_RTSVehicleUnit>(1, kMissionTank, 120.0f, 110.0f, {0});
    manager->ExportBattleData();
    EXPECT_EQ(CallScriptIsBattleOver(state, 0), 0);
    ASSERT_NE(other->GetOrder(), nullptr);
    EXPECT_EQ(other->GetOrder()->type, AI::Order::ATTACK_POS);
    EXPECT_NEAR(other->GetOrder()->pos3D.x, 120.0f, 1e-3f);
    EXPECT_NEAR(other->GetOrder()->pos3D.z, 110.0f, 1e-3f);
    CFixedDataManager::GetInstancePtr()->DropWeaponData(kMissionNavalGun);
}

}  // namespace
