// What the objects of one map cell answer together: the jump plane, the elements a vehicle
// pushes over and the highest bounds.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Rts/Mapa.h"
#include "Rts/ModelMasters.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSControl.h"
#include "Rts/ScenarioElements.h"
#include "Rts/ScenarioObjects.h"

namespace {

// An element standing on one cell with a box of its own.
class CellObjectsElement : public C_RTSScenarioElement {
public:
    // The box is stored high corner first, then low corner, although the arguments come low first.
    // GetWorldBounds relies on that split at index 3; the bottom is fixed at height 0.
    CellObjectsElement(float x0, float z0, float x1, float z1, float top) : m_box{x1, top, z1, x0, 0.0f, z0} {}
    bool GetWorldBounds(float hi[3], float lo[3]) const override {
        for (int i = 0; i < 3; ++i) hi[i] = m_box[i], lo[i] = m_box[3 + i];
        return true;
    }

private:
    float m_box[6];
};

class MapaObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        C_RTSControl::GetInstancePtr()->Release();
        map = C_Mapa::GetInstancePtr();
        ASSERT_TRUE(map->CreateCellGrid(16, 16));
    }
    void TearDown() override {
        // The fixture owns the elements, and they are destroyed here, before the control is
        // released, not later with the fixture itself.
        elements.clear();
        C_RTSControl::GetInstancePtr()->Release();
    }
    // The returned pointer stays good until TearDown: growing the vector moves the owning
    // pointers, not the elements. The master is not owned here and may be null.
    CellObjectsElement* Add(float x0, float z0, float x1, float z1, float top, T_ScenarioElementMaster* master) {
        elements.push_back(std::make_unique<CellObjectsElement>(x0, z0, x1, z1, top));
        CellObjectsElement* e = elements.back().get();
        e->SetMaster(master);
        T_ScenarioInitValues values;
        // The middle of the box decides where the element stands: 5.4 to 5.6 and 5.0 to 5.9 give
        // (5.5, 5.45), in cell (5, 5).
        values.position = {(x0 + x1) * 0.5f, 0.0f, (z0 + z1) * 0.5f};
        // The element is already in the vector, so ids start at 1.
        EXPECT_TRUE(e->Init(static_cast<int>(elements.size()), -1, values, nullptr));
        return e;
    }
    C_Mapa* map = nullptr;
    std::vector<std::unique_ptr<CellObjectsElement>> elements;
};

TEST_F(MapaObjectsTest, TheJumpPlaneIsWhereTheRayMeetsTheElementsMiddle) {
    T_ScenarioElementMaster jumpable;
    jumpable.saltableInfanteria = 1;
    // A fence along z across cell (5, 5): its middle plane is x = 5.5.
    Add(5.4f, 5.0f, 5.6f, 5.9f, 1.0f, &jumpable);
    const float d[3] = {1.0f, 0.0f, 0.0f}, o[3] = {3.5f, 0.0f, 5.5f};
    // The ray starts at x = 3.5, so the plane at 5.5 is 2.0 away. The fence's top is 1.0: it must
    // lie above low and not beyond high, so 1.0..1.5 and 0.0..0.9 both answer 0, while 0.0..0.0
    // sets no height limit.
    const struct {
        float low, high, expected;
    } cases[] = {{0.0f, 0.0f, 2.0f}, {0.5f, 1.5f, 2.0f}, {1.0f, 1.5f, 0.0f}, {0.0f, 0.9f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(map->GetJumpPlaneDistance(5, 5, d, o, c.low, c.high), c.expected) << c.low << ".." << c.high;
    // A ray along the plane never meets it; an empty cell or one off the grid answers 0.
    const float along[3] = {0.0f, 0.0f, 1.0f};
    EXPECT_EQ(map->GetJumpPlaneDistance(5, 5, along, o, 0.0f, 0.0f), 0.0f);
    EXPECT_EQ(map->GetJumpPlaneDistance(6, 6, d, o, 0.0f, 0.0f), 0.0f);
    EXPECT_EQ(map->GetJumpPlaneDistance(-1, 99, d, o, 0.0f, 0.0f), 0.0f);
    // A wall infantry cannot jump is no jump plane.
    T_ScenarioElementMaster wall;
    wall.saltableInfanteria = 0;
    Add(8.4f, 5.0f, 8.6f, 5.9f, 1.0f, &wall);
    // Were the wall accepted, its plane at x = 8.5 would answer 5.0.
    EXPECT_EQ(map->GetJumpPlaneDistance(8, 5, d, o, 0.0f, 0.0f), 0.0f);
}

TEST_F(MapaObjectsTest, AVehiclePushesOverWhatItDrivesThroughAndItsTableLetsFall) {
    T_ScenarioElementMaster fence, wall, hedge;
    fence.transitable = 1, fence.derribableVehiculos = 1;
    wall.transitable = 0, wall.derribableVehiculos = 1;
    hedge.transitable = 1, hedge.derribableVehiculos = 0;
    // All three stand in cell (3, 3), so one call reaches them all. Only the fence has both flags
    // set; the wall fails on the first and the hedge on the second, which shows that neither flag
    // is enough alone.
    CellObjectsElement* a = Add(3.1f, 3.1f, 3.9f, 3.9f, 1.0f, &fence);
    CellObjectsElement* b = Add(3.2f, 3.2f, 3.8f, 3.8f, 1.0f, &wall);
    CellObjectsElement* c = Add(3.3f, 3.3f, 3.7f, 3.7f, 1.0f, &hedge);
    const float pusher[3] = {2.0f, 0.0f, 3.5f};
    map->KnockDownElements(3, 3, pusher, 5.0f);
    // A cell off the 16 by 16 grid must be ignored, not read.
    map->KnockDownElements(-4, 40, pusher, 5.0f);
    EXPECT_TRUE(a->IsFallen());
    EXPECT_FALSE(b->IsFallen());
    EXPECT_FALSE(c->IsFallen());
}

TEST_F(MapaObjectsTest, TheHighestBoundsOfTheCellComeBackFirstOfEqualOnes) {
    float bounds[6];
    // An empty cell and one off the grid both answer false, so the caller has no bounds to read.
    EXPECT_FALSE(map->GetHighestBounds(7, 7, bounds));
    EXPECT_FALSE(map->GetHighestBounds(70, 7, bounds));
    Add(7.1f, 7.1f, 7.5f, 7.5f, 2.0f, nullptr);
    Add(7.2f, 7.2f, 7.6f, 7.6f, 4.0f, nullptr);
    // As high as the one before it but shifted by 0.1, so the x values tell which of the two came
    // back.
    Add(7.3f, 7.3f, 7.7f, 7.7f, 4.0f, nullptr);
    ASSERT_TRUE(map->GetHighestBounds(7, 7, bounds));
    EXPECT_FLOAT_EQ(bounds[1], 4.0f);
    // Index 0 is the high x, 1 the top and 3 the low x. A later element replaces the best only
    // when it is strictly higher; otherwise 7.7 and 7.3 would appear here.
    EXPECT_FLOAT_EQ(bounds[0], 7.6f) << "the first of the two as high";
    EXPECT_FLOAT_EQ(bounds[3], 7.2f);
}

}  // namespace
