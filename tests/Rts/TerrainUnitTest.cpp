#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "ObjectManagerTestSupport.h"
#include "Rts/BattleUnits.h"
#include "Rts/MapCell.h"
#include "Rts/TerrainUnit.h"
#include "Rts/TerrainWorld.h"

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

class TerrainUnitTest : public objmantest::ObjectManagerFixture {
protected:
    void SetUp() override {
        objmantest::ObjectManagerFixture::SetUp();
        RTSTerrainWorld::Install(&world);
    }
    void TearDown() override {
        RTSTerrainWorld::Install(nullptr);
        objmantest::ObjectManagerFixture::TearDown();
    }
    // A unit of a new model at (x, z): class, type, footprint and size, top speed in km/h.
    C_RTSTerrainUnit* MakeTerrainUnit(int unitClass, int type, float x, float z, int dimc = 1, float dimx = 1.0f,
                                      float dimz = 1.0f, float velmax = 18.0f) {
        const int model = nextModel++;
        TF_RTSUnit* record = AddUnit(model, 0, unitClass, type);
        record->dimc = dimc;
        record->dimx = dimx;
        record->dimz = dimz;
        record->dimy = 1.8f;
        record->velmax = velmax;
        T_NewUnitInfo info;
        info.model = model;
        info.position = {x, 0.0f, z};
        const int id = manager->NewUnit(info);
        return dynamic_cast<C_RTSTerrainUnit*>(manager->GetUnit(id));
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

TEST_F(TerrainUnitTest, HighGroundShareOfAFigure) {
    const struct {
        float own, enemy, share;
    } cases[] = {{10.0f, 0.0f, 0.1f}, {0.0f, 10.0f, -0.1f}, {5.0f, 5.0f, 0.0f}};
    for (const auto& c : cases) EXPECT_NEAR(C_RTSTerrainUnit::HeightBonusFactor(c.own, c.enemy, 0.01f), c.share, 1e-6f);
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
        while ((unit->IsMovePending() || unit->HasPath()) && frames < 400) {
            if (unit->HasPath()) lastDistance = std::sqrt(Distance2To(unit, unit->GetDestinationPoint()));
            manager->Control(50);
            ++frames;
        }
        ASSERT_LT(frames, 400);
        const float stop = std::sqrt(Distance2To(unit, unit->GetDestinationPoint()));
        EXPECT_LT(stop, c.radius) << c.unitClass;
        EXPECT_GE(stop, c.radius - 0.1f - 1e-3f) << c.unitClass;
        EXPECT_GT(lastDistance, 0.0f);
        EXPECT_EQ(unit->GetCell(), (T_MpPto{14, static_cast<int>(z)}));
        z += 10.0f;
    }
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

}  // namespace
