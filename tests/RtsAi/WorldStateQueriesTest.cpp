// The planners' questions to the battle world state: free units by distance or in pool order, the
// flank waypoints, a town's position, the enemy groups by zone, the strongest enemy unit, the
// strength sums, unknown armies and out-of-range numbers, and the copies the scripts receive.
#include <gtest/gtest.h>

#include <luabind/luabind.hpp>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "LuaTestSupport.h"
#include "Rts/Ai/AIConstants.h"
#include "Rts/Ai/TownAnalysis.h"
#include "Rts/Ai/WorldState.h"
#include "Rts/Ai/WorldStateScriptBindings.h"
#include "Rts/BaseUnit.h"
#include "Rts/Building.h"
#include "Rts/MapCell.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Script/ScriptEngine.h"
#include "TestSupport.h"

namespace worldstatequeriestest {

using AI::CRTSWorldState;

class QueryUnit : public C_RTSBaseUnit {
public:
    QueryUnit(int unitClass, int armyId, float strength, vector3<float> at)
        : C_RTSBaseUnit(unitClass), m_strength(strength) {
        SetArmyId(armyId);
        SetPosition(at);
    }
    const char* GetClassName() const override { return "QueryUnit"; }
    void ControlDead(std::uint32_t) override {}
    float GetStrength() const override { return m_strength; }

private:
    float m_strength;
};

// A 1024 x 1024 open map with high-level cells of 64. Army 0 and army 1 fight each other; army
// 2 stands beside army 0; army 3 fights army 0 too.
class WorldStateQueriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        AI::ResetRTSAIConstants();
        C_Mapa* map = C_Mapa::GetInstancePtr();
        map->Release();
        map->SetHighLevelCellSize(64);
        ASSERT_TRUE(map->CreateCellGrid(1024, 1024));
        RTSObjectManager::ReleaseInstance();
        objects = RTSObjectManager::GetInstancePtr();
        objects->NewArmy(0, true, 0);
        objects->NewArmy(1, false, 1);
        objects->NewArmy(2, false, 0);
        objects->NewArmy(3, false, 1);
        world = CRTSWorldState::GetInstancePtr();
        ASSERT_TRUE(world->Init());
        for (int army : {0, 1, 2, 3}) ASSERT_NE(world->CreateArmyData(army), nullptr);
    }
    void TearDown() override {
        C_Mapa* map = C_Mapa::GetInstancePtr();
        for (auto& unit : units) map->ForgetObject(unit.get());
        objects->GetUnits().clear();
        AI::CRTSArmyAnalyzer::ReleaseInstance();
        CRTSWorldState::ReleaseInstance();
        RTSObjectManager::ReleaseInstance();
        AI::CTownAnalysisManager::GetInstancePtr()->Clear();
        map->Release();
        AI::ResetRTSAIConstants();
    }
    // A unit of the army at the point, listed by the object manager under its id and, when asked,
    // standing in its high-level cell for the army analyser.
    QueryUnit* Add(int unitClass, int army, float strength, vector3<float> at, bool onCoarseCell = false) {
        units.push_back(std::make_unique<QueryUnit>(unitClass, army, strength, at));
        QueryUnit* unit = units.back().get();
        unit->SetId(static_cast<int>(objects->GetUnits().size()));
        objects->GetUnits().push_back(unit);
        objects->GetArmy(army)->AddUnit(unit);
        if (onCoarseCell)
            C_Mapa::GetInstancePtr()->AddToCoarseCell(unit, static_cast<int>(at.x) / 64, static_cast<int>(at.z) / 64);
        return unit;
    }

    RTSObjectManager* objects = nullptr;
    CRTSWorldState* world = nullptr;
    std::vector<std::unique_ptr<QueryUnit>> units;
};

TEST_F(WorldStateQueriesTest, FreeResourcesAreSortedByDistanceOnlyForAStrictlyPositivePosition) {
    AI::AIResourceManager* pool = world->CreateResourcePool(0);
    ASSERT_NE(pool, nullptr);
    world->SetCurrentPool(pool);
    // Pool order: far, near, middle; a locked one between them.
    C_RTSBaseUnit* far = Add(UNIT_CLASS_INFANTRY, 0, 1, {900, 0, 900});
    C_RTSBaseUnit* locked = Add(UNIT_CLASS_INFANTRY, 0, 1, {101, 0, 101});
    C_RTSBaseUnit* near = Add(UNIT_CLASS_INFANTRY, 0, 1, {110, 0, 110});
    C_RTSBaseUnit* middle = Add(UNIT_CLASS_INFANTRY, 0, 1, {400, 0, 400});
    for (C_RTSBaseUnit* unit : {far, locked, near, middle}) pool->AddResource(AI::RTS_TERRAIN_UNIT_AI_RESOURCE, unit);
    pool->GetResources(AI::RTS_TERRAIN_UNIT_AI_RESOURCE)[1]->SetLock(true);
    const std::vector<C_RTSBaseUnit*> poolOrder{far, near, middle}, byDistance{near, middle, far};
    struct Case {
        vector3<float> position;
        const std::vector<C_RTSBaseUnit*>* expected;
    };
    const Case cases[] = {
        {{100, 0, 100}, &byDistance}, {{0, 5, 0}, &poolOrder},   {{-1, -1, -1}, &poolOrder},
        {{100, 0, 0}, &poolOrder},    {{0, 0, 100}, &poolOrder}, {{0.5f, 0, 0.5f}, &byDistance},
    };
    for (const Case& c : cases) {
        int count = -1;
        const auto& list = world->GetFreeUnitAIResources(c.position, count, AI::RTS_TERRAIN_UNIT_AI_RESOURCE);
        ASSERT_EQ(count, 3) << c.position.x << "," << c.position.z;
        ASSERT_EQ(list.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(list[i]->GetResourceData(), (*c.expected)[i]) << i;
    }
    int count = -1;
    EXPECT_EQ(world->GetFreeUnitAIResources(count, AI::RTS_TERRAIN_UNIT_AI_RESOURCE)[0]->GetResourceData(), far);
    EXPECT_EQ(world->GetNumFreeUnitAIResources(AI::RTS_TERRAIN_UNIT_AI_RESOURCE), 3u);
    EXPECT_EQ(world->GetNumFreeUnitAIResources(AI::RTS_AIR_UNIT_AI_RESOURCE), 0u);
    vector3<float> centre{-7, -7, -7};
    EXPECT_EQ(world->GetNumFreeUnitAIResourcesAndCenter(AI::RTS_TERRAIN_UNIT_AI_RESOURCE, centre), 3u);
    EXPECT_FLOAT_EQ(centre.x, (900.0f + 110.0f + 400.0f) / 3.0f);
    // No ground unit counts: the centre stays as it was.
    centre = {-7, -7, -7};
    EXPECT_EQ(world->GetNumFreeUnitAIResourcesAndCenter(AI::RTS_AIR_UNIT_AI_RESOURCE, centre), 0u);
    EXPECT_EQ(centre, (vector3<float>{-7, -7, -7}));
    // No pool: nothing.
    world->SetCurrentPool(nullptr);
    EXPECT_TRUE(world->GetFreeUnitAIResources({100, 0, 100}, count, AI::RTS_TERRAIN_UNIT_AI_RESOURCE).empty());
    EXPECT_EQ(count, 0);
}

// A general's plans step over his own pool and ask what his army still has free.
TEST_F(WorldStateQueriesTest, TheArmysFreeResourcesAnswerWhicheverPoolIsCurrent) {
    AI::AIResourceManager* own = world->CreateResourcePool(0);
    AI::AIResourceManager* his = world->CreateResourcePool(0);
    ASSERT_EQ(world->GetArmyData(0)->GetOwnPool(), own);
    C_RTSBaseUnit* far = Add(UNIT_CLASS_INFANTRY, 0, 1, {900, 0, 900});
    C_RTSBaseUnit* held = Add(UNIT_CLASS_INFANTRY, 0, 1, {101, 0, 101});
    C_RTSBaseUnit* near = Add(UNIT_CLASS_INFANTRY, 0, 1, {110, 0, 110});
    C_RTSBaseUnit* mine = Add(UNIT_CLASS_INFANTRY, 0, 1, {100, 0, 100});
    for (C_RTSBaseUnit* unit : {far, held, near}) own->AddResource(AI::RTS_TERRAIN_UNIT_AI_RESOURCE, unit);
    own->GetResources(AI::RTS_TERRAIN_UNIT_AI_RESOURCE)[1]->SetLock(true);
    his->AddResource(AI::RTS_TERRAIN_UNIT_AI_RESOURCE, mine);
    world->SetCurrentPool(his);
    int count = -1;
    const auto& list = world->GetArmyFreeUnitAIResources(0, {100, 0, 100}, count, AI::RTS_TERRAIN_UNIT_AI_RESOURCE);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(list[0]->GetResourceData(), near);
    EXPECT_EQ(list[1]->GetResourceData(), far);
    // The current pool's own question still sees his.
    ASSERT_EQ(world->GetFreeUnitAIResources(count, AI::RTS_TERRAIN_UNIT_AI_RESOURCE).size(), 1u);
    EXPECT_EQ(world->GetFreeUnitAIResources(count, AI::RTS_TERRAIN_UNIT_AI_RESOURCE)[0]->GetResourceData(), mine);
    // An army without data, or no army at all: nothing.
    for (int army : {5, -1, 47}) {
        EXPECT_TRUE(world->GetArmyFreeUnitAIResources(army, {100, 0, 100}, count, AI::RTS_TERRAIN_UNIT_AI_RESOURCE).empty());
        EXPECT_EQ(count, 0);
    }
    world->SetCurrentPool(nullptr);
}

TEST_F(WorldStateQueriesTest, FlankWaypointsBetween500And800ApartGiveOnlyTheFinalPoint) {
    struct Case {
        float distance;
        std::size_t points;
    };
    // A = distance - 500; n = (A - 100) / 100; n - 1 snapped points, then the final one.
    const Case cases[] = {{500, 1}, {600, 1}, {750, 1}, {799, 1}, {800, 2}, {1000, 4}, {300, 1}};
    for (const Case& c : cases) {
        for (int side : {0, 1}) {
            const vector3<float> from{200, 0, 100}, to{200, 0, 100 + c.distance};
            const auto& list = world->GetFlankWaypoints(from, to, side, 300, 10, 4);
            ASSERT_EQ(list.size(), c.points) << c.distance;
            // Heading +z: the side-0 perpendicular points to -x, side 1 to +x.
            const float sign = side == 0 ? -1.0f : 1.0f;
            EXPECT_FLOAT_EQ(list.back().x, 200.0f + sign * 300.0f) << c.distance;
            EXPECT_FLOAT_EQ(list.back().z, 100.0f + c.distance - 400.0f) << c.distance;
            EXPECT_EQ(&list, &world->GetFlankWaypoints(side));
        }
    }
    // The count caps the points; a negative count or footprint is none; an offset under 300
    // counts as 300.
    EXPECT_EQ(world->GetFlankWaypoints({200, 0, 100}, {200, 0, 1100}, 0, 300, 2, 4).size(), 2u);
    EXPECT_EQ(world->GetFlankWaypoints({200, 0, 100}, {200, 0, 1100}, 0, 300, -5, -4).size(), 1u);
    const auto& small = world->GetFlankWaypoints({500, 0, 100}, {500, 0, 900}, 1, -50, 10, 1);
    ASSERT_EQ(small.size(), 2u);
    EXPECT_FLOAT_EQ(small[0].x, 500.0f + 150.0f);
    EXPECT_FLOAT_EQ(small.back().x, 800.0f);
    // A negative side picks the list its twin does.
    EXPECT_EQ(&world->GetFlankWaypoints({200, 0, 100}, {200, 0, 700}, -1, 300, 10, 4), &world->GetFlankWaypoints(1));
}

TEST_F(WorldStateQueriesTest, FlankWaypointsSnapToTheNearestMostlyPassableSquare) {
    C_Mapa* map = C_Mapa::GetInstancePtr();
    // Block a band across the middle waypoint's cell: the point moves off it.
    for (int x = 0; x < 1024; ++x)
        for (int z = 495; z <= 505; ++z) map->GetCell(x, z)->flags |= mapcell::kBlocked;
    const auto& list = world->GetFlankWaypoints({500, 0, 0}, {500, 0, 1100}, 1, 300, 10, 4);
    // A = 600: five points, the last unsnapped.
    ASSERT_EQ(list.size(), 5u);
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        const int z = static_cast<int>(list[i].z);
        EXPECT_TRUE(z < 495 || z > 505) << i << " at " << list[i].z;
    }
}

TEST_F(WorldStateQueriesTest, CityPosWithoutATownIsFalseWithoutALogLine) {
    testsupport::LogCapture log;
    vector3<float> position{-3, -3, -3};
    EXPECT_FALSE(world->GetCityPos(7, position));
    EXPECT_EQ(position, (vector3<float>{-3, -3, -3}));
    EXPECT_EQ(log.Text().find("Could not found"), std::string::npos);

    AI::TownMap* map = const_cast<AI::TownMap*>(&AI::CTownAnalysisManager::GetInstancePtr()->GetTowns());
    (*map)[7] = {AI::TownCluster{300.5f, 400.5f, 3}};
    EXPECT_TRUE(world->GetCityPos(7, position));
    EXPECT_EQ(position, (vector3<float>{300, 0, 400}));
    // Nothing passable within 50 cells: false, with the line.
    C_Mapa* grid = C_Mapa::GetInstancePtr();
    for (int x = 240; x < 360; ++x)
        for (int z = 340; z < 460; ++z) grid->GetCell(x, z)->flags |= mapcell::kBlocked;
    EXPECT_FALSE(world->GetCityPos(7, position));
    EXPECT_NE(log.Text().find("Could not found passable square for town center in zone"), std::string::npos);
}

TEST_F(WorldStateQueriesTest, EnemyGroupsAreSortedStrongestFirstAndZone255KeepsThemAll) {
    // Army 1: two groups; army 3: one group. Army 2 is an ally and does not count.
    Add(UNIT_CLASS_INFANTRY, 1, 2.0f, {100, 0, 100}, true);
    Add(UNIT_CLASS_INFANTRY, 1, 7.0f, {600, 0, 600}, true);
    Add(UNIT_CLASS_VEHICLE, 3, 4.0f, {900, 0, 100}, true);
    Add(UNIT_CLASS_INFANTRY, 2, 50.0f, {300, 0, 900}, true);
    float total = -1;
    unsigned count = 99;
    const auto& all = world->GetEnemyArmiesGroups(objects->GetArmy(0), total, count);
    ASSERT_EQ(count, 3u);
    EXPECT_FLOAT_EQ(total, 13.0f);
    EXPECT_FLOAT_EQ(all[0].m_potencial, 7.0f);
    EXPECT_FLOAT_EQ(all[1].m_potencial, 4.0f);
    EXPECT_FLOAT_EQ(all[2].m_potencial, 2.0f);
    world->GetEnemyArmiesGroups(objects->GetArmy(0), 255, total, count);
    EXPECT_EQ(count, 3u);
    // No zone data: no centre lies in zone 5.
    EXPECT_TRUE(world->GetEnemyArmiesGroups(objects->GetArmy(0), 5, total, count).empty());
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(total, 0.0f);
    const AI::RTSArmyGroupInfo* closest = world->GetClosestEnemyArmyGroup(0, {850, 0, 150});
    ASSERT_NE(closest, nullptr);
    EXPECT_FLOAT_EQ(closest->m_potencial, 4.0f);
    vector3<float> drop{};
    EXPECT_TRUE(world->GetParatroopersDefensiveDropPoint(objects->GetArmy(1), drop));
    EXPECT_FLOAT_EQ(drop.x, 100.0f);
    // Air and ground sums: allies add themselves and army 2.
    EXPECT_FLOAT_EQ(world->GetEnemyTerrainPotential(objects->GetArmy(0)), 13.0f);
    EXPECT_FLOAT_EQ(world->GetAlliedTerrainPotential(objects->GetArmy(0)), 50.0f);
    Add(UNIT_CLASS_AIR, 1, 3.0f, {10, 50, 10});
    EXPECT_FLOAT_EQ(world->GetEnemyAirUnitsPotentialInMap(objects->GetArmy(0)), 3.0f);
    EXPECT_FLOAT_EQ(world->GetAlliedAirUnitsPotentialInMap(objects->GetArmy(0)), 0.0f);
    EXPECT_FLOAT_EQ(world->GetEnemyTerrainPotential(objects->GetArmy(0)), 13.0f);
}

TEST_F(WorldStateQueriesTest, StrongestEnemyUnitTiesGoToTheFirstUnitMet) {
    const RTSArmy* army = objects->GetArmy(0);
    EXPECT_EQ(world->GetEnemyTerrainMPU(army), nullptr);
    Add(UNIT_CLASS_INFANTRY, 1, 0.0f, {10, 0, 10});
    EXPECT_EQ(world->GetEnemyTerrainMPU(army), nullptr) << "no strength above 0";
    // Army 1 lists a vehicle before an infantryman of the same strength: infantry is met first.
    C_RTSBaseUnit* vehicle = Add(UNIT_CLASS_VEHICLE, 1, 5.0f, {20, 0, 20});
    C_RTSBaseUnit* soldier = Add(UNIT_CLASS_INFANTRY, 1, 5.0f, {30, 0, 30});
    Add(UNIT_CLASS_INFANTRY, 3, 5.0f, {40, 0, 40});  // a later army, equal: stays behind
    Add(UNIT_CLASS_AIR, 3, 50.0f, {40, 0, 40});      // no ground unit
    EXPECT_EQ(world->GetEnemyTerrainMPU(army), soldier);
    soldier->SetDead(true);
    EXPECT_EQ(world->GetEnemyTerrainMPU(army), vehicle);
    // A paratrooper still on its way does not count.
    C_RTSBaseUnit* para = Add(UNIT_CLASS_INFANTRY, 3, 9.0f, {50, 0, 50});
    para->SetUnitType(4);
    EXPECT_EQ(world->GetEnemyTerrainMPU(army), para);
    ASSERT_TRUE(para->SetState(19));
    EXPECT_EQ(world->GetEnemyTerrainMPU(army), vehicle);
}

// The enemy group standing where the asking army's balance is worst; its cell's strongest unit.
TEST_F(WorldStateQueriesTest, StrongestUnitWhereTheBalanceIsLowest) {
    const RTSArmy* army = objects->GetArmy(0);
    EXPECT_EQ(world->GetEnemyMPUInCellWithLowestCombinedInfluence(army), nullptr) << "no enemy group";
    Add(UNIT_CLASS_INFANTRY, 1, 3.0f, {100, 0, 100}, true);
    C_RTSBaseUnit* weakB = Add(UNIT_CLASS_INFANTRY, 3, 1.0f, {700, 0, 700}, true);
    C_RTSBaseUnit* strongB = Add(UNIT_CLASS_VEHICLE, 3, 6.0f, {710, 0, 705}, true);
    (void)weakB;
    // Nothing recorded yet: a tie, the first group met (army 1's) keeps it.
    C_RTSBaseUnit* first = world->GetEnemyMPUInCellWithLowestCombinedInfluence(army);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetArmyId(), 1);
    // Enemy strength piled on the second group's influence cell.
    world->AddInfluence(3, 700 / 32, 700 / 32, 50.0f);
    world->Update();
    EXPECT_EQ(world->GetEnemyMPUInCellWithLowestCombinedInfluence(army), strongB);
    // The asking army's own strength there outweighs it: back to the first group.
    world->AddInfluence(0, 700 / 32, 700 / 32, 500.0f);
    world->Update();
    EXPECT_EQ(world->GetEnemyMPUInCellWithLowestCombinedInfluence(army), first);
}

TEST_F(WorldStateQueriesTest, UnknownArmiesAndNegativeDistancesGiveEmptyAnswers) {
    Add(UNIT_CLASS_INFANTRY, 1, 2.0f, {100, 0, 100}, true);
    float total = -1;
    unsigned count = 9;
    vector3<float> point{1, 2, 3};
    EXPECT_TRUE(world->GetEnemyArmiesGroups(nullptr, total, count).empty());
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(total, 0.0f);
    EXPECT_EQ(world->GetClosestEnemyArmyGroup(46, {0, 0, 0}), nullptr);
    EXPECT_EQ(world->GetClosestEnemyArmyGroup(-3, {0, 0, 0}), nullptr);
    EXPECT_TRUE(world->GetZonesWithUnitsInfo(nullptr).empty());
    EXPECT_EQ(world->GetEnemyTerrainMPU(nullptr), nullptr);
    EXPECT_EQ(world->GetEnemyMPUInCellWithLowestCombinedInfluence(nullptr), nullptr);
    EXPECT_EQ(world->GetEnemyTerrainPotential(nullptr), 0.0f);
    EXPECT_EQ(world->GetAlliedTerrainPotential(nullptr, 255, point), 0.0f);
    EXPECT_FALSE(world->GetParatroopersOffensiveDropPoint(nullptr, point));
    EXPECT_FALSE(world->GetParatroopersDefensiveDropPoint(nullptr, point));
    // An army without units: false, the point untouched.
    EXPECT_FALSE(world->GetParatroopersDefensiveDropPoint(objects->GetArmy(2), point));
    EXPECT_EQ(point, (vector3<float>{1, 2, 3}));
    // Negative reaches count as none: nothing lies within a radius of 0 at a target distance of 0.
    vector3<float> result{7, 7, 7};
    EXPECT_FALSE(world->GetBetterAdvancedPosition({500, 0, 500}, {600, 0, 500}, -100, -10, -5, result));
    EXPECT_EQ(result, (vector3<float>{7, 7, 7}));
    // A radius of 0 leaves the position itself as the only sampled candidate; a negative one
    // taken as it stands would sample the far side of the position instead.
    float score = -1000.0f;
    EXPECT_TRUE(world->GetBetterPositionInZone({500, 0, 500}, {900, 0, 500}, 255, -100, score, result));
    EXPECT_EQ(result, (vector3<float>{500, 0, 500}));
    EXPECT_EQ(score, 0.0f);
    vector3<float> at{};
    EXPECT_FALSE(CRTSWorldState::IsWaitingFormation(nullptr, at));
}

TEST_F(WorldStateQueriesTest, BuildingsAndUnitsTakeZeroAsAPositionResourcesDoNot) {
    // Two standing buildings with room and one without.
    std::vector<std::unique_ptr<C_RTSBuilding>> buildings;
    for (float x : {800.0f, 50.0f, 300.0f}) {
        buildings.push_back(std::make_unique<C_RTSBuilding>());
        buildings.back()->SetPosition({x, 0, 10}, false, false);
        buildings.back()->SetCapacity(x == 300.0f ? 0 : 4);
        objects->GetBuildings().push_back(buildings.back().get());
    }
    int count = 0;
    const auto& sorted = world->GetBuildingsInZone(255, {0, 0, 0}, count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(sorted[0].m_object, buildings[1].get());
    EXPECT_NEAR(sorted[0].m_distance, std::sqrt(50.0f * 50.0f + 100.0f), 1e-3f);
    const auto& plain = world->GetBuildingsInZone(255, count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(plain[0].m_object, buildings[0].get());
    EXPECT_EQ(plain[0].m_distance, 0.0f);
    buildings[0]->SetDead(true);
    world->GetBuildingsInZone(255, count);
    EXPECT_EQ(count, 1);
    objects->GetBuildings().clear();

    C_RTSBaseUnit* far = Add(UNIT_CLASS_INFANTRY, 0, 1, {700, 0, 0});
    C_RTSBaseUnit* near = Add(UNIT_CLASS_INFANTRY, 1, 1, {20, 0, 0});
    EXPECT_EQ(world->GetUnitsInZone(255, {0, 0, 0}, count)[0].m_object, near);
    EXPECT_EQ(world->GetUnitsInZone(255, {-1, 0, 5}, count)[0].m_object, far);
}

// Lists reach the scripts as tables of copies: a later query leaves an earlier table alone.
TEST_F(WorldStateQueriesTest, ScriptsGetCopiesNotTheStatesBuffers) {
    lua_State* L = luatest::StartAIScripts(false);
    ASSERT_NE(L, nullptr);
    luabind::module(L)[(luabind::class_<vector3<float>>("TestVector3")
                           .def(luabind::constructor<>())
                           .def_readwrite("x", &vector3<float>::x)
                           .def_readwrite("y", &vector3<float>::y)
                           .def_readwrite("z", &vector3<float>::z),
                       luabind::class_<RTSArmy>("RTSArmy"))];
    AI::RegisterWorldStateScriptBindings(L);
    Add(UNIT_CLASS_INFANTRY, 1, 2.0f, {100, 0, 100}, true);
    Add(UNIT_CLASS_INFANTRY, 1, 9.0f, {600, 0, 600}, true);
    AI::AIResourceManager* own = world->CreateResourcePool(0);
    own->AddResource(AI::RTS_TERRAIN_UNIT_AI_RESOURCE, Add(UNIT_CLASS_INFANTRY, 0, 1.0f, {300, 0, 300}));
    own->AddResource(AI::RTS_TERRAIN_UNIT_AI_RESOURCE, Add(UNIT_CLASS_INFANTRY, 0, 1.0f, {120, 0, 120}));
    luabind::globals(L)["army"] = objects->GetArmy(0);
    luatest::Run(L, R"(
        local function V(x, z) local v = TestVector3() v.x = x v.z = z return v end
        local a = RTSWorldState:GetFlankWaypoints(V(200, 100), V(200, 1100), 0, 300, 10, 4)
        n = #a
        firstBefore = a[1].z
        local b = RTSWorldState:GetFlankWaypoints(V(700, 100), V(700, 400), 0, 300, 10, 4)
        firstAfter = a[1].z
        nAfter = #a
        local groups = RTSWorldState:GetEnemyArmiesGroups(army)
        groupCount = groups.count
        total = groups.total
        strongest = groups[1].m_potencial
        local closest = RTSWorldState:GetClosestEnemyArmyGroup(0, V(90, 90))
        RTSWorldState:GetEnemyArmiesGroups(army, 5)
        closestAfter = closest.m_potencial
        strongestAfter = groups[1].m_potencial
        noGroup = RTSWorldState:GetClosestEnemyArmyGroup(17, V(0, 0)) == nil
        local free = RTSWorldState:GetArmyFreeUnitAIResources(0, V(100, 100), 1)
        armyFree = #free
    )");
    EXPECT_EQ(luatest::Number(L, "armyFree"), 2.0);
    EXPECT_EQ(luatest::Number(L, "n"), 4.0);
    EXPECT_EQ(luatest::Number(L, "nAfter"), 4.0);
    EXPECT_EQ(luatest::Number(L, "firstAfter"), luatest::Number(L, "firstBefore"));
    EXPECT_EQ(luatest::Number(L, "groupCount"), 2.0);
    EXPECT_FLOAT_EQ(static_cast<float>(luatest::Number(L, "total")), 11.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(luatest::Number(L, "strongestAfter")), 9.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(luatest::Number(L, "closestAfter")), 2.0f);
    lua_getglobal(L, "noGroup");
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_pop(L, 1);
    Script::ScriptEngine::GetInstancePtr()->Release();
}

}  // namespace worldstatequeriestest
