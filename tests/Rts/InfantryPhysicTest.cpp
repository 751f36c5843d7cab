// A soldier's body thrown by a blast: its ballistic step, the bounces on the ground, roofs and
// walls, the rest, the object manager's flights and the flight-time estimate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "MapaTestObjects.h"
#include "ObjectManagerTestSupport.h"
#include "Rts/InfantryPhysic.h"

namespace {

using objmantest::ObjectManagerFixture;

constexpr int kPhysicTestModel = 102;

class InfantryPhysicTest : public ObjectManagerFixture {
protected:
    void SetUp() override {
        ObjectManagerFixture::SetUp();
        AddUnit(kPhysicTestModel, 0, 0, 1);
        manager->NewArmy(0, true, 0);
    }
    C_RTSInfantryUnit* Thrown(const vector3<float>& at) {
        T_NewUnitInfo info;
        info.model = kPhysicTestModel;
        info.position = at;
        C_RTSInfantryUnit* soldier = RTSCasts::GetInfantryUnit(manager->GetUnit(manager->NewUnit(info)));
        if (!soldier) return nullptr;
        // Set again after creation, so the flight starts from exactly the height the test asks
        // for.
        soldier->SetPosition(at);
        // A body thrown by a blast is a dead soldier's: his own control leaves it to the flight.
        soldier->SetDead(true);
        return soldier;
    }
};

TEST_F(InfantryPhysicTest, ABodyLandingSlowerThanOneMetreASecondRestsOnTheGround) {
    C_RTSInfantryUnit* soldier = Thrown({20.5f, 0.05f, 20.5f});
    ASSERT_NE(soldier, nullptr);
    CRTSInfantryPhysic flight(soldier, {2.0f, -1.0f, 0.0f});
    // Gravity takes the fall from -1 to -1.98, which carries the body from 0.05 to below the
    // ground. With a quarter of the speed kept, (0.5, 0.495) or about 0.70 remains, under 1, so
    // Update returns false and the height is exactly 0.
    EXPECT_FALSE(flight.Update(100));
    EXPECT_EQ(soldier->GetPositionVector().y, 0.0f);
    EXPECT_FLOAT_EQ(soldier->GetPositionVector().x, 20.7f);
    EXPECT_LT(flight.GetVelocity().Length(), 1.0f);
}

TEST_F(InfantryPhysicTest, AFasterBodyBouncesOffTheGround) {
    C_RTSInfantryUnit* soldier = Thrown({20.5f, 0.05f, 20.5f});
    CRTSInfantryPhysic flight(soldier, {8.0f, -10.0f, 0.0f});
    // The fall reaches -10.98 and the bounce keeps a quarter of it, reversed. The remaining (2,
    // 2.745) is faster than 1, so the flight goes on, with the body lifted to 0.1 above the
    // ground.
    EXPECT_TRUE(flight.Update(100));
    EXPECT_FLOAT_EQ(soldier->GetPositionVector().y, 0.1f);
    EXPECT_FLOAT_EQ(flight.GetVelocity().x, 2.0f);
    EXPECT_FLOAT_EQ(flight.GetVelocity().y, 10.98f * 0.25f);
}

TEST_F(InfantryPhysicTest, ASlowFrameAdvancesTheFlightByFiveHundredMillisecondsOnly) {
    C_RTSInfantryUnit* soldier = Thrown({20.5f, 50.0f, 20.5f});
    CRTSInfantryPhysic flight(soldier, {10.0f, 20.0f, 0.0f});
    // The 600 ms count as 500: gravity takes 4.9 from the rise, and the height then grows by the
    // new 15.1 * 0.5 rather than by the old 20 * 0.5, so velocity is updated before position.
    EXPECT_TRUE(flight.Update(600));
    EXPECT_FLOAT_EQ(flight.GetVelocity().y, 20.0f - 4.9f);
    EXPECT_FLOAT_EQ(soldier->GetPositionVector().x, 25.5f);
    EXPECT_FLOAT_EQ(soldier->GetPositionVector().y, 50.0f + 15.1f * 0.5f);
}

TEST_F(InfantryPhysicTest, AWallTurnsTheBodyBackAndARoofNearlyStopsItsFall) {
    // Gravity makes the velocity (10, -0.98, 0) before the hit. The wall reverses x and keeps a
    // quarter of both parts; the roof keeps a quarter of x but turns the fall into a rise of only
    // 0.049.
    const struct {
        const char* name;
        float normal[3];
        vector3<float> velocity;  // after the hit
    } cases[] = {
        {"wall", {-1.0f, 0.0f, 0.0f}, {-2.5f, -0.98f * 0.25f, 0.0f}},
        {"roof", {0.0f, 1.0f, 0.0f}, {2.5f, -0.98f * -0.05f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        C_RTSInfantryUnit* soldier = Thrown({20.5f, 50.0f, 20.5f});
        struct PhysicWall : mapatest::TestObject {
            PhysicWall() : TestObject(1, 1, -1, 0) {}
            bool IntersectRay(const float*, const float*, float, int, bool, float* distance,
                              float normal[3]) const override {
                *distance = 0.5f;
                std::copy(n, n + 3, normal);
                return true;
            }
            float n[3] = {};
        } wall;
        std::copy(c.normal, c.normal + 3, wall.n);
        // The step runs from x 20.5 to 21.5, so it enters cell 21, where the object is registered.
        C_Mapa::GetInstancePtr()->AddScenarioObjectToCell(21, 20, &wall);
        CRTSInfantryPhysic flight(soldier, {10.0f, 0.0f, 0.0f});
        EXPECT_TRUE(flight.Update(100));
        EXPECT_TRUE(flight.HasCollided());
        EXPECT_FLOAT_EQ(flight.GetVelocity().x, c.velocity.x);
        EXPECT_FLOAT_EQ(flight.GetVelocity().y, c.velocity.y);
        // Just off the surface met half a metre along the step.
        const vector3<float> at = soldier->GetPositionVector();
        // The wall's normal pushes the body back by 0.1, to about 20.898; the roof's has no x
        // part, which leaves about 20.998.
        EXPECT_NEAR(at.x, 20.5f + 0.5f * 1.0f / std::sqrt(1.0f + 0.098f * 0.098f) + 0.1f * c.normal[0], 1e-3f);
        // The object is local to this loop pass, so the map must let go of it before it is
        // destroyed.
        C_Mapa::GetInstancePtr()->RemoveScenarioObjectFromCell(21, 20, &wall);
    }
}

TEST_F(InfantryPhysicTest, TheManagerStepsEveryFlightAndDropsThoseThatRest) {
    C_RTSInfantryUnit* resting = Thrown({20.5f, 0.05f, 20.5f});
    C_RTSInfantryUnit* flying = Thrown({30.5f, 40.0f, 30.5f});
    C_RTSInfantryUnit* later = Thrown({40.5f, 40.0f, 40.5f});
    manager->AddInfantryPhysic(resting, {2.0f, -1.0f, 0.0f});
    manager->AddInfantryPhysic(flying, {1.0f, 0.0f, 0.0f});
    manager->AddInfantryPhysic(later, {0.0f, 0.0f, 1.0f});
    manager->AddInfantryPhysic(nullptr, {0.0f, 0.0f, 1.0f});
    manager->AddInfantryPhysic(later, {0.0f, NAN, 1.0f});
    // Five calls leave three flights: the null soldier and the velocity with a NaN are refused.
    ASSERT_EQ(manager->GetInfantryPhysics().size(), 3u);
    manager->ControlInfantryPhysics(100);
    ASSERT_EQ(manager->GetInfantryPhysics().size(), 2u);
    // Dropping the resting body keeps the others in the order they were added.
    EXPECT_EQ(manager->GetInfantryPhysics()[0]->GetUnit(), flying);
    EXPECT_EQ(manager->GetInfantryPhysics()[1]->GetUnit(), later);
    EXPECT_FLOAT_EQ(later->GetPositionVector().z, 40.6f);
    // A soldier that left the battle ends his flight.
    manager->RemoveUnit(flying->GetId());
    manager->ControlInfantryPhysics(100);
    ASSERT_EQ(manager->GetInfantryPhysics().size(), 1u);
    EXPECT_EQ(manager->GetInfantryPhysics()[0]->GetUnit(), later);
}

TEST_F(InfantryPhysicTest, TheFlightTimeEstimateStepsFiftyMillisecondsAndIsNeverZero) {
    const struct {
        vector3<float> position, velocity;
        int ms;
    } cases[] = {
        {{10, 0, 10}, {0, 0, 0}, 50},
        {{10, -5, 10}, {0, 30, 0}, 50},
        {{10, 10, 10}, {0, 0, 0}, 1450},  // 10 - 0.01225 n (n + 1) <= 0 first at n = 29
    };
    // The height is tested after each step, so even a body that starts on or below the ground
    // costs one step of 50 ms. For the last case, n = 28 gives 812 * 0.01225 = 9.95, still short
    // of 10, and n = 29 gives 10.66, hence 29 * 50 = 1450.
    for (const auto& c : cases) EXPECT_EQ(CRTSInfantryPhysic::EstimateFlightTime(c.position, c.velocity), c.ms);
}

}  // namespace
