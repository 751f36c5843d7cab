#include <gtest/gtest.h>

#include <cfloat>

#include "Rts/Mapa.h"
#include "Rts/MapaTestObjects.h"

namespace {

using mapatest::TestObject;

class PickTestObject : public TestObject {
public:
    PickTestObject(int id, float distance, bool pickable = true) : TestObject(1, id, -1, 0), pickable(pickable) {
        rayDistance = distance;
    }
    bool IsPickable() const override { return pickable; }
    bool pickable;
};

class MapaPickTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(map.CreateCellGrid(64, 64)); }
    // Along +x at height 3 through the middle of row 5.
    static C_Mapa::T_Ray AlongX(float x = 5.5f) {
        C_Mapa::T_Ray ray;
        ray.direction[0] = 2.0f;  // not normalised: the pick normalises it
        ray.origin[0] = x, ray.origin[1] = 3.0f, ray.origin[2] = 5.5f;
        return ray;
    }
    static C_Mapa::T_RayFilter Objects() {
        C_Mapa::T_RayFilter filter;
        filter.flags = C_Mapa::kRayObjects;
        return filter;
    }
    C_Mapa map;
};

TEST_F(MapaPickTest, TheNearestBoxOnTheCellsAlongTheRayIsPicked) {
    PickTestObject far(1, 9.0f), nearer(2, 4.0f);
    map.AddScenarioObjectToCell(15, 5, &far);
    map.AddScenarioObjectToCell(10, 5, &nearer);
    C_Mapa::T_RayHit hit;
    EXPECT_EQ(map.PickRay(AlongX(), 100.0f, nullptr, Objects(), nullptr, false), C_Mapa::kRayNoRecord);
    ASSERT_EQ(map.PickRay(AlongX(), 100.0f, &hit, Objects(), nullptr, false), C_Mapa::kRayHitObject);
    EXPECT_EQ(hit.object, &nearer);
    EXPECT_FLOAT_EQ(hit.distance, 4.0f);
    EXPECT_FLOAT_EQ(hit.point[0], 9.5f);
    EXPECT_FLOAT_EQ(hit.point[1], 3.0f);
    EXPECT_EQ(hit.valid, 1);
    // Beyond the reach nothing is taken.
    EXPECT_EQ(map.PickRay(AlongX(), 3.0f, &hit, Objects(), nullptr, false), C_Mapa::kRayNothing);
    EXPECT_EQ(hit.object, nullptr);
    // Only pickable objects: the nearer one says it cannot be picked.
    nearer.pickable = false;
    ASSERT_EQ(map.PickRay(AlongX(), 100.0f, &hit, Objects(), nullptr, true), C_Mapa::kRayHitObject);
    EXPECT_EQ(hit.object, &far);
    ASSERT_EQ(map.PickRay(AlongX(), 100.0f, &hit, Objects(), nullptr, false), C_Mapa::kRayHitObject);
    EXPECT_EQ(hit.object, &nearer);
}

TEST_F(MapaPickTest, ATargetIsTakenOnlyWhenNearer) {
    PickTestObject onRay(1, 6.0f), target(2, 2.0f), behind(3, 50.0f);
    map.AddScenarioObjectToCell(12, 5, &onRay);
    C_Mapa::T_RayHit hit;
    ASSERT_EQ(map.PickRay(AlongX(), 100.0f, &hit, Objects(), &target, false), C_Mapa::kRayHitObject);
    EXPECT_EQ(hit.object, &target);
    EXPECT_FLOAT_EQ(hit.distance, 2.0f);
    ASSERT_EQ(map.PickRay(AlongX(), 100.0f, &hit, Objects(), &behind, false), C_Mapa::kRayHitObject);
    EXPECT_EQ(hit.object, &onRay);
    // A target alone, with nothing on the cells.
    map.RemoveScenarioObjectFromCell(12, 5, &onRay);
    ASSERT_EQ(map.PickRay(AlongX(), 100.0f, &hit, Objects(), &behind, false), C_Mapa::kRayHitObject);
    EXPECT_EQ(hit.object, &behind);
}

TEST_F(MapaPickTest, AnyReachIsSafeAndTheWalkStaysOnTheGrid) {
    PickTestObject box(1, 30.0f);
    map.AddScenarioObjectToCell(40, 5, &box);
    C_Mapa::T_RayHit hit;
    // From far outside the map with the largest reach: the walk starts where the ray enters.
    ASSERT_EQ(map.PickRay(AlongX(-1000.0f), FLT_MAX, &hit, Objects(), nullptr, false), C_Mapa::kRayHitObject);
    EXPECT_EQ(hit.object, &box);
    // A ray that never crosses the map tests nothing.
    C_Mapa::T_Ray away = AlongX(-5.0f);
    away.direction[0] = -1.0f;
    box.rayTests = 0;
    EXPECT_EQ(map.PickRay(away, FLT_MAX, &hit, Objects(), nullptr, false), C_Mapa::kRayNothing);
    EXPECT_EQ(box.rayTests, 0);
    // A ray without a direction finds nothing.
    C_Mapa::T_Ray still = AlongX();
    still.direction[0] = 0.0f;
    EXPECT_EQ(map.PickRay(still, FLT_MAX, &hit, Objects(), nullptr, false), C_Mapa::kRayNothing);
    // The span of a ray over the grid.
    float enter = 0.0f, leave = 0.0f;
    ASSERT_TRUE(map.GetRayGridSpan(AlongX(-10.0f), &enter, &leave));
    EXPECT_FLOAT_EQ(enter, 10.0f);
    EXPECT_FLOAT_EQ(leave, 74.0f);
    EXPECT_FALSE(map.GetRayGridSpan(away, &enter, &leave));
    // Without a field the terrain and the water give nothing.
    C_Mapa::T_RayFilter ground;
    ground.flags = C_Mapa::kRayTerrain | C_Mapa::kRayWater;
    EXPECT_EQ(map.PickRay(AlongX(), 100.0f, &hit, ground, nullptr, false), C_Mapa::kRayNothing);
}

}  // namespace
