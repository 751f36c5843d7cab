#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "ObjectManagerTestSupport.h"
#include "Rts/Ai/GridPathFinder.h"
#include "Rts/Ai/PathManager.h"
#include "Rts/BattleUnits.h"
#include "Rts/MapCell.h"
#include "Rts/PathFinder.h"
#include "Rts/TerrainUnit.h"
#include "Rts/TerrainWorld.h"
#include "Rts/UnitAIModel.h"
#include "Rts/EnemiesController.h"

namespace {

// A world that records the zone registrations and answers zones from a table.
class TerrainRecordingWorld : public IRTSTerrainWorld {
public:
    int GetZoneCellSize() const override { return 8; }
    void MoveUnitZoneCell(C_RTSBaseUnit* unit, int oldX, int oldZ, int newX, int newZ) override {
        (void)oldX, (void)oldZ;
        if (newX < 0) {
            zones.erase(unit);
        } else {
            zones[unit] = {newX, newZ};
        }
    }
    int GetTacticalZone(int x, int z) const override {
        (void)z;
        return x < 20 ? zoneLeft : zoneRight;
    }
    void GetChokeEntries(int chokeZone, std::vector<T_ChokeEntry>* out) const override {
        if (chokeZone == 60) *out = entries;
    }
    std::map<const C_RTSBaseUnit*, T_MpPto> zones;
    int zoneLeft = kNoZone, zoneRight = kNoZone;
    std::vector<T_ChokeEntry> entries;
};

// A model that keeps what its unit tells it and lets a test push goals.
class TerrainRecordingModel : public AI::BasicUnitAIModel {
public:
    using AI::BasicUnitAIModel::BasicUnitAIModel;
    bool PostEvent(const AI::Event& event) override {
        posted.push_back(event.type);
        flags.push_back(event.boolean);
        return AI::BasicUnitAIModel::PostEvent(event);
    }
    void Push(const AI::Goal& goal) { PushGoal(goal); }
    std::vector<int> posted;
    std::vector<bool> flags;
};

class TerrainUnitTest : public objmantest::ObjectManagerFixture {
protected:
    void SetUp() override {
        objmantest::ObjectManagerFixture::SetUp();
        RTSTerrainWorld::Install(&world);
        AI::SetUnitAIModelFactory([](C_RTSBaseUnit& u) { return std::make_unique<TerrainRecordingModel>(u); });
    }
    void TearDown() override {
        AI::SetUnitAIModelFactory(nullptr);
        RTSTerrainWorld::Install(nullptr);
        objmantest::ObjectManagerFixture::TearDown();
    }
    // A unit of a new model at (x, z): class, type, footprint and size, top speed in km/h.
    C_RTSTerrainUnit* MakeTerrainUnit(int unitClass, int type, float x, float z, int dimc = 1, float dimx = 1.0f,
                                      float dimz = 1.0f, float velmax = 18.0f, int army = 0, int weapon = -1) {
        const int model = nextModel++;
        TF_RTSUnit* record = AddUnit(model, 0, unitClass, type);
        if (weapon >= 0) {
            record->narmas = 1;
            record->idarma = {weapon};
        }
        record->dimc = dimc;
        record->dimx = dimx;
        record->dimz = dimz;
        record->dimy = 1.8f;
        record->velmax = velmax;
        T_NewUnitInfo info;
        info.model = model;
        info.armyId = army;
        info.position = {x, 0.0f, z};
        const int id = manager->NewUnit(info);
        return dynamic_cast<C_RTSTerrainUnit*>(manager->GetUnit(id));
    }
    static TerrainRecordingModel* ModelOf(C_RTSBaseUnit* unit) {
        return dynamic_cast<TerrainRecordingModel*>(unit->GetAIModel());
    }
    static void SendTo(C_RTSBaseUnit* unit, const vector3<float>& point) {
        AI::Order order(AI::Order::GOTO_POS);
        order.pos3D = point;
        unit->SetOrder(order);
    }
    void Block(int x, int z) { C_Mapa::GetInstancePtr()->GetCell(x, z)->flags |= mapcell::kBlocked; }
    static float Distance2To(const C_RTSTerrainUnit* u, const vector3<float>& p) {
        const vector3<float>& q = u->GetPositionVector();
        return (q.x - p.x) * (q.x - p.x) + (q.z - p.z) * (q.z - p.z);
    }

    TerrainRecordingWorld world;
    int nextModel = 100;
};

TEST_F(TerrainUnitTest, CrewsHaveNoTimersAndNoGridEntries) {
    const struct {
        int type;
        bool crew;
    } cases[] = {{7, true}, {8, true}, {9, true}, {0, false}, {23, false}};
    for (const auto& c : cases) {
        C_RTSTerrainUnit* unit = MakeTerrainUnit(c.type == 23 ? UNIT_CLASS_VEHICLE : UNIT_CLASS_INFANTRY, c.type, 12.5f, 20.5f);
        ASSERT_NE(unit, nullptr) << c.type;
        EXPECT_EQ(unit->HasTimers(), !c.crew) << c.type;
        EXPECT_EQ(world.zones.count(unit), c.crew ? 0u : 1u) << c.type;
        EXPECT_EQ(unit->GetZoneCell() == (T_MpPto{-1, -1}), c.crew) << c.type;
        EXPECT_EQ(unit->GetBlockCell() == (T_MpPto{-1, -1}), c.crew) << c.type;
        if (!c.crew) {
            EXPECT_EQ(world.zones[unit], (T_MpPto{1, 2}));
            EXPECT_EQ(unit->GetBlockCell(), (T_MpPto{0, 1}));
        }
        // Moving keeps a crew off the grids too.
        unit->SetPosition({30.5f, 0.0f, 40.5f}, true);
        EXPECT_EQ(world.zones.count(unit), c.crew ? 0u : 1u) << c.type;
        if (!c.crew) {
            EXPECT_EQ(world.zones[unit], (T_MpPto{3, 5}));
        }
        // Destroyed: off the grids.
        unit->Destroy(true);
        EXPECT_EQ(world.zones.count(unit), 0u) << c.type;
    }
}

TEST_F(TerrainUnitTest, GameZoneFromTacticalZonesAndChokePoints) {
    world.entries = {{3, {0.5f, 0.0f, 0.5f}}, {4, {12.0f, 0.0f, 11.0f}}, {5, {40.0f, 0.0f, 40.0f}}};
    const struct {
        int zone;
        int before;
        int after;
    } cases[] = {
        {5, -1, 5},                         // a game zone is taken
        {1, 7, 7},                          // zone 1 is no game zone: the last one stays
        {IRTSTerrainWorld::kNoZone, 7, 7},  // no zone
        {60, 7, 4},                         // a choke point: the nearest entry's zone
        {61, 7, 7},                         // a choke point without entries
    };
    for (const auto& c : cases) {
        world.zoneLeft = c.zone;
        C_RTSTerrainUnit* unit = MakeTerrainUnit(UNIT_CLASS_INFANTRY, 0, 10.5f, 10.5f);
        ASSERT_NE(unit, nullptr);
        unit->SetLastGameZoneId(c.before);
        unit->FindGameZone();
        EXPECT_EQ(unit->GetGameZone(), c.after) << c.zone;
    }
    // Each frame while the zone is unknown, the unit looks for it.
    world.zoneLeft = 60;
    C_RTSTerrainUnit* unit = MakeTerrainUnit(UNIT_CLASS_INFANTRY, 0, 10.5f, 10.5f);
    unit->SetLastGameZoneId(-1);
    manager->Control(50);
    EXPECT_EQ(unit->GetGameZone(), 4);
}

TEST_F(TerrainUnitTest, TenMetresOfHeightAreTenPercentOfPowerAndRange) {
    constexpr int kTerrainRifle = 5;
    TF_RTSWeapon* weapon = CFixedDataManager::GetInstancePtr()->CreateWeaponData(kTerrainRifle);
    weapon->potenciadisparo = 40.0f;
    weapon->maxalcancedisparo = 100.0f;
    manager->NewArmy(0, true, 0);
    manager->NewArmy(3, false, 1);
    const struct {
        float own, enemy, factor;
    } cases[] = {{10.0f, 0.0f, 1.1f}, {0.0f, 10.0f, 0.9f}, {5.0f, 5.0f, 1.0f}};
    float x = 5.5f;
    for (const auto& c : cases) {
        C_RTSTerrainUnit* shooter = MakeTerrainUnit(UNIT_CLASS_INFANTRY, 0, x, 5.5f, 1, 1.0f, 1.0f, 18.0f, 0, kTerrainRifle);
        C_RTSTerrainUnit* enemy = MakeTerrainUnit(UNIT_CLASS_INFANTRY, 0, x, 40.5f, 1, 1.0f, 1.0f, 18.0f, 1, kTerrainRifle);
        ASSERT_TRUE(shooter && enemy);
        shooter->SetPosition({x, c.own, 5.5f}, false);
        enemy->SetPosition({x, c.enemy, 40.5f}, false);
        const float power = shooter->C_RTSBaseUnit::GetWeaponPower(0);
        const float range = shooter->C_RTSBaseUnit::GetWeaponMaxRange(0, enemy);
        ASSERT_GT(power, 0.0f);
        ASSERT_GT(range, 0.0f);
        // Without an enemy for the weapon: the plain figures.
        EXPECT_FLOAT_EQ(shooter->GetWeaponPower(0), power);
        ASSERT_TRUE(shooter->GetMEC().AssignTarget(enemy, 0));
        EXPECT_NEAR(shooter->GetWeaponPower(0), power * c.factor, 1e-3f) << c.own;
        EXPECT_NEAR(shooter->GetWeaponMaxRange(0, enemy), range * c.factor, 1e-3f) << c.own;
        x += 3.0f;
    }
    CFixedDataManager::GetInstancePtr()->DropWeaponData(kTerrainRifle);
}

TEST_F(TerrainUnitTest, ArrivalRadiusIsTwentyCentimetresForSoldiersAndFiftyForOthers) {
    // 7.2 km/h: 0.1 m a 50 ms frame, so the stop shows the radius.
    const struct {
        int unitClass;
        float radius;
    } cases[] = {{UNIT_CLASS_INFANTRY, 0.2f}, {UNIT_CLASS_VEHICLE, 0.5f}};
    float z = 10.5f;
    for (const auto& c : cases) {
        C_RTSTerrainUnit* unit = MakeTerrainUnit(c.unitClass, c.unitClass == UNIT_CLASS_VEHICLE ? 23 : 0, 10.5f, z, 1, 1.0f,
                                                 1.0f, 7.2f);
        ASSERT_NE(unit, nullptr);
        ASSERT_TRUE(unit->StartMoveTo({14, static_cast<int>(z)}, 30, kNoNumber));
        float lastDistance = -1.0f;
        int frames = 0;
        // A vehicle turns on the spot toward its destination before it drives there.
        while ((unit->IsMovePending() || unit->HasPath()) && frames < 1000) {
            if (unit->HasPath()) lastDistance = std::sqrt(Distance2To(unit, unit->GetDestinationPoint()));
            manager->Control(50);
            ++frames;
        }
        ASSERT_LT(frames, 1000);
        const float stop = std::sqrt(Distance2To(unit, unit->GetDestinationPoint()));
        EXPECT_LT(stop, c.radius) << c.unitClass;
        EXPECT_GE(stop, c.radius - 0.1f - 1e-3f) << c.unitClass;
        EXPECT_GT(lastDistance, 0.0f);
        EXPECT_EQ(unit->GetCell(), (T_MpPto{14, static_cast<int>(z)}));
        z += 10.0f;
    }
}

TEST_F(TerrainUnitTest, ApproachPosToTheOwnCellPostsNoPath) {
    C_RTSTerrainUnit* unit = MakeTerrainUnit(UNIT_CLASS_INFANTRY, 0, 5.5f, 5.5f);
    TerrainRecordingModel* model = ModelOf(unit);
    ASSERT_NE(model, nullptr);
    AI::Goal goal(AI::Goal::GOTO_POS);
    goal.pos3D = {5.9f, 0.0f, 5.1f};
    model->Push(goal);
    EXPECT_FALSE(unit->ApproachPos());
    ASSERT_FALSE(model->posted.empty());
    EXPECT_EQ(model->posted.back(), AI::Event::NO_PATH);
    // Another cell: a movement starts, nothing is posted.
    model->posted.clear();
    goal.pos3D = {15.5f, 0.0f, 5.5f};
    model->Push(goal);
    EXPECT_TRUE(unit->ApproachPos());
    EXPECT_TRUE(model->posted.empty());
}

TEST_F(TerrainUnitTest, AnOrderedWalkGoesThroughThePathAndArrivesAtItsGoal) {
    C_RTSTerrainUnit* unit = MakeTerrainUnit(UNIT_CLASS_INFANTRY, 0, 5.5f, 5.5f);
    for (int z = 0; z < 20; ++z) Block(10, z);
    SendTo(unit, {15.5f, 0.0f, 5.5f});
    TerrainRecordingModel* model = ModelOf(unit);
    int frames = 0;
    bool hadPath = false;
    while (frames < 400 && std::find(model->posted.begin(), model->posted.end(), AI::Event::AT_DEST) == model->posted.end()) {
        manager->Control(50);
        hadPath = hadPath || unit->HasPath();
        // Never through the wall.
        ASSERT_FALSE(static_cast<int>(unit->GetPositionVector().x) == 10 && unit->GetPositionVector().z < 20.0f);
        ++frames;
    }
    ASSERT_LT(frames, 400);
    EXPECT_TRUE(hadPath);
    EXPECT_EQ(unit->GetCell(), (T_MpPto{15, 5}));
    const auto at = std::find(model->posted.begin(), model->posted.end(), AI::Event::AT_DEST) - model->posted.begin();
    // The goal's own cell: arrival flagged true.
    EXPECT_TRUE(model->flags[static_cast<std::size_t>(at)]);
    EXPECT_NE(std::find(model->posted.begin(), model->posted.end(), AI::Event::STARTING_MOVEMENT), model->posted.end());
}

TEST_F(TerrainUnitTest, AnIdleSoldierBesideAVehiclesWayIsSentThirtyToSixtyMetresOn) {
    C_RTSTerrainUnit* vehicle = MakeTerrainUnit(UNIT_CLASS_VEHICLE, 23, 10.5f, 10.5f, 1, 2.0f, 4.0f);
    C_RTSTerrainUnit* soldier = MakeTerrainUnit(UNIT_CLASS_INFANTRY, 0, 22.5f, 11.5f);
    ASSERT_TRUE(vehicle && soldier);
    SendTo(vehicle, {55.5f, 0.0f, 10.5f});
    const vector3<float> from = soldier->GetPositionVector();
    bool sent = false;
    vector3<float> target{};
    for (int frame = 0; frame < 200 && !sent; ++frame) {
        manager->Control(50);
        for (const AI::Goal& g : soldier->GetAIModel()->GetGoals())
            if (g.type == AI::Goal::GOTO_POS) sent = true, target = g.pos3D;
        for (const AI::Order& o : soldier->GetAIModel()->GetOrders())
            if (o.type == AI::Order::GOTO_POS) sent = true, target = o.pos3D;
    }
    ASSERT_TRUE(sent);
    const float d = std::sqrt((target.x - from.x) * (target.x - from.x) + (target.z - from.z) * (target.z - from.z));
    EXPECT_GE(d, 30.0f - 1e-3f);
    EXPECT_LE(d, 60.0f + 1e-3f);
}

TEST_F(TerrainUnitTest, MovementToTheOwnCellOrAKeptGoalStartsNothing) {
    C_RTSTerrainUnit* unit = MakeTerrainUnit(UNIT_CLASS_INFANTRY, 0, 5.5f, 5.5f);
    ASSERT_NE(unit, nullptr);
    EXPECT_FALSE(unit->MoveToPoint({5.9f, 0.0f, 5.1f}, 0.0f, 30, kNoNumber));
    EXPECT_FALSE(unit->IsMovePending());
    // A unit 40 cells from its goal keeps its path for a goal 5 cells from the old one.
    ASSERT_TRUE(unit->MoveToPoint({45.5f, 0.0f, 5.5f}, 0.0f, 30, kNoNumber));
    manager->Control(50);
    manager->Control(50);
    ASSERT_TRUE(unit->HasPath());
    EXPECT_FALSE(unit->MoveToPoint({45.5f, 0.0f, 10.5f}, 0.0f, 30, kNoNumber));
    EXPECT_EQ(unit->GetGoalCell(), (T_MpPto{45, 5}));
    // Far from the old goal: a new movement.
    EXPECT_TRUE(unit->MoveToPoint({45.5f, 0.0f, 40.5f}, 0.0f, 30, kNoNumber));
    EXPECT_EQ(unit->GetGoalCell(), (T_MpPto{45, 40}));
}

TEST_F(TerrainUnitTest, NoWayOutEndsThePendingMovementWithoutAPath) {
    C_RTSTerrainUnit* unit = MakeTerrainUnit(UNIT_CLASS_INFANTRY, 0, 20.5f, 20.5f);
    for (int x = 19; x <= 21; ++x)
        for (int z = 19; z <= 21; ++z)
            if (x != 20 || z != 20) Block(x, z);
    ASSERT_TRUE(unit->StartMoveTo({40, 40}, 30, kNoNumber));
    manager->Control(50);
    EXPECT_GE(unit->GetPathRequest(), 0);
    manager->Control(50);
    EXPECT_FALSE(unit->IsMovePending());
    EXPECT_FALSE(unit->HasPath());
    EXPECT_EQ(unit->GetPathRequest(), -1);
}

TEST_F(TerrainUnitTest, NonFiniteInputIsRefused) {
    C_RTSTerrainUnit* unit = MakeTerrainUnit(UNIT_CLASS_INFANTRY, 0, 5.5f, 5.5f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(unit->MoveToPoint({nan, 0.0f, 3.0f}, 0.0f, 30, kNoNumber));
    EXPECT_FALSE(unit->MoveToPoint({30.0f, 0.0f, 3.0f}, inf, 30, kNoNumber));
    EXPECT_FALSE(unit->Teleport(false, inf, 0.0f, 1.0f, kNoNumber));
    vector3<float> point{nan, 0.0f, 1.0f};
    EXPECT_FALSE(unit->GetValidDest(&point));
    unit->SetPosition({nan, 0.0f, 1.0f}, true);
    EXPECT_FLOAT_EQ(unit->GetPositionVector().x, 5.5f);
    EXPECT_EQ(unit->GetCell(), (T_MpPto{5, 5}));
    const vector3<float> drop = unit->ChooseDropCell(nan, 3, 1.0f, 2.0f);
    EXPECT_FLOAT_EQ(drop.x, 5.5f);
    EXPECT_FLOAT_EQ(drop.z, 5.5f);
}

TEST_F(TerrainUnitTest, DropCellFallsBackToTheSoldiersCell) {
    C_RTSTerrainUnit* soldier = MakeTerrainUnit(UNIT_CLASS_INFANTRY, 0, 30.5f, 30.5f);
    ASSERT_NE(soldier, nullptr);
    // Open ground: a cell behind the vehicle (heading +z), 3 x 2 m away.
    vector3<float> drop = soldier->ChooseDropCell(0.0f, 3, 0.5f, 2.0f);
    EXPECT_NEAR(std::sqrt((drop.x - 30.5f) * (drop.x - 30.5f) + (drop.z - 30.5f) * (drop.z - 30.5f)), 6.0f, 1.0f);
    EXPECT_LT(drop.z, 30.5f);
    // Walled in: its own cell.
    for (int x = 29; x <= 31; ++x)
        for (int z = 29; z <= 31; ++z)
            if (x != 30 || z != 30) Block(x, z);
    drop = soldier->ChooseDropCell(0.0f, 3, 0.5f, 2.0f);
    EXPECT_FLOAT_EQ(drop.x, 30.5f);
    EXPECT_FLOAT_EQ(drop.z, 30.5f);
}

TEST_F(TerrainUnitTest, HeadOnVehiclesWaitThenEscalateByAThirdUpTo25Seconds) {
    // A corridor along z = 10.
    for (int x = 0; x < 64; ++x)
        for (int z = 0; z < 64; ++z)
            if (z != 10) Block(x, z);
    C_RTSTerrainUnit* a = MakeTerrainUnit(UNIT_CLASS_VEHICLE, 23, 8.5f, 10.5f, 1, 1.0f, 2.0f);
    C_RTSTerrainUnit* b = MakeTerrainUnit(UNIT_CLASS_VEHICLE, 23, 40.5f, 10.5f, 1, 1.0f, 2.0f);
    ASSERT_TRUE(a && b);
    // Ordered walks: both want to move the whole time.
    SendTo(a, {50.5f, 0.0f, 10.5f});
    SendTo(b, {2.5f, 0.0f, 10.5f});
    bool waited = false;
    std::uint32_t firstWait = 0;
    C_RTSTerrainUnit* waiter = nullptr;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> escalations;  // time, increment
    std::uint32_t increment = 0;
    for (int frame = 0; frame < 4000; ++frame) {
        manager->Control(50);
        const std::uint32_t now = manager->GetBattleTime();
        if (!waited && (a->IsWaiting() || b->IsWaiting())) {
            // One waits 500 ms; the other, its blocker waiting, stands with no wanted speed.
            waited = true;
            firstWait = now;
            waiter = a->IsWaiting() ? a : b;
            C_RTSTerrainUnit* other = waiter == a ? b : a;
            EXPECT_EQ(waiter->GetWaitMs(), 500u);
            EXPECT_EQ(waiter->GetBlocker(), other->GetId());
            increment = waiter->GetWaitIncrement();
            EXPECT_GE(increment, 4000u);
            EXPECT_LE(increment, 10000u);
        }
        if (waited) {
            EXPECT_EQ(a->GetCurrentSpeed() == 0.0f || b->GetCurrentSpeed() == 0.0f, true);
            if (waiter->GetWaitIncrement() != increment) {
                increment = waiter->GetWaitIncrement();
                escalations.push_back({now, increment});
            }
        }
    }
    ASSERT_TRUE(waited);
    // Head-on, neither gets through.
    EXPECT_LT(a->GetPositionVector().x, b->GetPositionVector().x);
    ASSERT_GE(escalations.size(), 3u);
    std::uint32_t previous = escalations.front().second;
    for (std::size_t i = 1; i < escalations.size(); ++i) {
        EXPECT_EQ(escalations[i].second, std::min<std::uint32_t>(previous + previous / 3, 25000u)) << i;
        // The next escalation comes once the previous increment has passed.
        EXPECT_NEAR(static_cast<double>(escalations[i].first - escalations[i - 1].first), previous, 100.0) << i;
        previous = escalations[i].second;
    }
    EXPECT_EQ(escalations.back().second, 25000u);
    EXPECT_GT(firstWait, 0u);
}

}  // namespace

namespace {

// Soldiers ordered across a wall through the given gaps; each must arrive (AT_DEST) in time without
// ever standing in the wall.
struct T_JamCase {
    const char* name;
    // Start points and goals, one per soldier.
    std::vector<std::pair<vector3<float>, vector3<float>>> walks;
    // Open cells of the wall along x = 20 (z values); the whole column otherwise blocked.
    std::vector<int> gaps;
    // A lane: cells z != laneZ blocked for x in [laneFrom, laneTo] (none when laneFrom > laneTo).
    int laneZ = 0, laneFrom = 1, laneTo = 0;
    // Friends who stand where they are for the whole walk.
    std::vector<vector3<float>> standing = {};
    // Frames of 50 ms within which every walker arrives.
    int withinFrames = 3000;
    // Top speeds in km/h, one per walker (18 for the rest).
    std::vector<float> speeds = {};
    // The gap every walker crosses the wall by (any when negative).
    int crossAt = -1;
};

void PrintTo(const T_JamCase& c, std::ostream* os) { *os << c.name; }

// The walkers search their paths through the battle's path manager, as in a battle.
class TerrainJamTest : public TerrainUnitTest, public ::testing::WithParamInterface<T_JamCase> {
protected:
    void SetUp() override {
        TerrainUnitTest::SetUp();
        paths.SetClock([this] { return manager->GetBattleTime(); });
        paths.Init();
        RTSPathFinder::Install(&paths);
    }
    void TearDown() override {
        RTSPathFinder::Install(nullptr);
        paths.ReleaseBattle();
        AI::PathFinder::GetInstancePtr()->SetMap(nullptr);
        TerrainUnitTest::TearDown();
    }
    AI::RTSPathManager paths;
};

TEST_P(TerrainJamTest, SoldiersThatMeetFriendsInTheNextCellAllGetThrough) {
    const T_JamCase& c = GetParam();
    std::vector<bool> wallOpen(64, false);
    for (int z : c.gaps) wallOpen[static_cast<std::size_t>(z)] = true;
    for (int z = 0; z < 64; ++z)
        if (!wallOpen[static_cast<std::size_t>(z)]) Block(20, z);
    for (int x = c.laneFrom; x <= c.laneTo; ++x)
        for (int z = 0; z < 64; ++z)
            if (z != c.laneZ) Block(x, z);
    std::vector<C_RTSTerrainUnit*> soldiers;
    for (const auto& [from, to] : c.walks) {
        const std::size_t i = soldiers.size();
        const float speed = i < c.speeds.size() ? c.speeds[i] : 18.0f;
        soldiers.push_back(MakeTerrainUnit(UNIT_CLASS_INFANTRY, 0, from.x, from.z, 1, 1.0f, 1.0f, speed));
        ASSERT_NE(soldiers.back(), nullptr);
    }
    for (const vector3<float>& at : c.standing) ASSERT_NE(MakeTerrainUnit(UNIT_CLASS_INFANTRY, 0, at.x, at.z), nullptr);
    for (std::size_t i = 0; i < soldiers.size(); ++i) SendTo(soldiers[i], c.walks[i].second);
    std::vector<bool> arrived(soldiers.size(), false);
    std::vector<int> otherGap(soldiers.size(), -1);
    int frame = 0;
    for (; frame < c.withinFrames && std::find(arrived.begin(), arrived.end(), false) != arrived.end(); ++frame) {
        manager->Control(50);
        for (std::size_t i = 0; i < soldiers.size(); ++i) {
            const C_Mapa* map = C_Mapa::GetInstancePtr();
            const T_MpPto at = soldiers[i]->GetCell();
            ASSERT_FALSE(map->GetCell(at.x, at.z)->IsBlocked()) << c.name << " soldier " << i << " in a wall";
            if (c.crossAt >= 0 && at.x == 20 && at.z != c.crossAt) otherGap[i] = at.z;
            const std::vector<int>& posted = ModelOf(soldiers[i])->posted;
            arrived[i] = arrived[i] || std::find(posted.begin(), posted.end(), AI::Event::AT_DEST) != posted.end();
        }
    }
    for (std::size_t i = 0; i < soldiers.size(); ++i) {
        EXPECT_TRUE(arrived[i]) << c.name << " soldier " << i << " jammed at (" << soldiers[i]->GetPositionVector().x
                                << ", " << soldiers[i]->GetPositionVector().z << ")";
        EXPECT_LT(Distance2To(soldiers[i], c.walks[i].second), 1.0f) << c.name << " soldier " << i;
        EXPECT_EQ(otherGap[i], -1) << c.name << " soldier " << i << " crossed by another gap";
    }
}

const vector3<float> P(float x, float z) { return {x, 0.0f, z}; }

// Friends standing on both sides of the line from one cell toward another, and one on the line
// the given number of cells on: a way in one cell wide that the line's own cells leave free.
std::vector<vector3<float>> FriendsBesideTheLine(T_MpPto from, T_MpPto to, int shutAt) {
    std::vector<vector3<float>> friends;
    const bool acrossX = std::abs(to.x - from.x) < std::abs(to.z - from.z);
    int step = 0;
    C_Mapa::WalkLine(from.x, from.z, to.x, to.z, [&](int x, int z) {
        const float cx = static_cast<float>(x) + 0.5f, cz = static_cast<float>(z) + 0.5f;
        if (++step == shutAt) {
            friends.push_back(P(cx, cz));
            return false;
        }
        if (step > 1) {
            friends.push_back(acrossX ? P(cx - 1.0f, cz) : P(cx, cz - 1.0f));
            friends.push_back(acrossX ? P(cx + 1.0f, cz) : P(cx, cz + 1.0f));
        }
        return true;
    });
    return friends;
}

INSTANTIATE_TEST_SUITE_P(
    Jams, TerrainJamTest,
    ::testing::Values(
        // Two soldiers in one cell going the same way: the one behind used to wait on the one in
        // front and the one in front on the one behind, for good.
        T_JamCase{"SameCellSameWay", {{P(10.2f, 10.3f), P(30.5f, 10.5f)}, {P(10.8f, 10.6f), P(30.5f, 11.5f)}}, {10}},
        // A file of four through a door-wide gap, two of them sharing a cell.
        T_JamCase{"FileThroughADoor",
                  {{P(16.5f, 10.5f), P(28.5f, 8.5f)},
                   {P(15.2f, 10.4f), P(28.5f, 10.5f)},
                   {P(15.8f, 10.7f), P(28.5f, 12.5f)},
                   {P(13.5f, 11.5f), P(28.5f, 14.5f)}},
                  {10}},
        // Two files meeting at a slant before a door-wide gap: of two heads that each wait on
        // the other the one further on goes, and all are through within twenty seconds.
        T_JamCase{"TwoFilesMeetAtAGap",
                  {{P(15.5f, 7.5f), P(27.5f, 9.5f)},
                   {P(13.5f, 5.5f), P(27.5f, 11.5f)},
                   {P(15.5f, 13.5f), P(29.5f, 9.5f)},
                   {P(13.5f, 15.5f), P(29.5f, 11.5f)}},
                  {10},
                  0,
                  1,
                  0,
                  {},
                  400},
        // A file behind a slow leader through a door, another gap six metres on: each keeps
        // behind the friend in front instead of planning round the file to the other gap.
        T_JamCase{"FileBehindASlowLeader",
                  {{P(17.5f, 10.5f), P(32.5f, 10.5f)},
                   {P(15.5f, 10.5f), P(30.5f, 10.5f)},
                   {P(13.5f, 10.5f), P(28.5f, 10.5f)},
                   {P(11.5f, 10.5f), P(26.5f, 10.5f)},
                   {P(9.5f, 10.5f), P(24.5f, 10.5f)}},
                  {10, 16},
                  0,
                  1,
                  0,
                  {},
                  3000,
                  {4.0f},
                  10},
        // Friends stand on both sides of the way and one on it: the path round the one on it
        // keeps to the free cells, past the friend beside it.
        T_JamCase{"PastFriendsWhoStandBesideTheWay",
                  {{P(40.5f, 40.5f), P(36.5f, 18.5f)}},
                  {10},
                  0,
                  1,
                  0,
                  FriendsBesideTheLine({40, 40}, {36, 18}, 9)},
        // Two friends face to face in a lane one cell wide between houses.
        T_JamCase{"FaceToFaceInALane",
                  {{P(14.5f, 10.5f), P(30.5f, 10.5f)}, {P(27.5f, 10.5f), P(11.5f, 10.5f)}},
                  {10},
                  10,
                  18,
                  24}),
    [](const ::testing::TestParamInfo<T_JamCase>& info) { return std::string(info.param.name); });

}  // namespace
