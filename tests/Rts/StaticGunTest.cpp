/*
 * Puts towed guns and their carriers on a battle map and checks how the two are joined, dragged,
 * parted and crewed. A tow is made either at once by RestoreTow or through LoadCannon, which takes
 * the gun from the carrier's current goal, and HookStep, which starts the limbering. Carrier and
 * gun each keep a record of the interaction and of each other, and several tests check that both
 * ends agree. The tests call a single unit's Control, HookStep or UpdateGunnerOrders themselves,
 * so what changes between two checks comes from that call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GunsTestSupport.h"
#include "Rts/ObjectManager.h"

namespace {

using gunstest::GunsFixture;

constexpr float kStaticPi = 3.14159265f;
// About 69 degrees. SetUp stores it as the game constant and the angle test passes it to TowAngle,
// so the moving carrier and the bare formula are held to the same limit.
constexpr float kStaticMaxAngle = 1.2f;

// The angle between the carrier's forward direction and the tow bar (hook to gun), in [0, pi].
float StaticBarAngle(float carrierHeading, float barHeading) {
    // The sign is dropped, whole turns are folded away and anything beyond pi is measured the
    // other way round. For headings 0.1 and 6.2 the difference 6.1 exceeds pi, so the result is
    // 6.283 - 6.1, about 0.18.
    float d = std::fmod(std::fabs(carrierHeading - barHeading), 2.0f * kStaticPi);
    return d > kStaticPi ? 2.0f * kStaticPi - d : d;
}

class StaticGunTest : public GunsFixture {
protected:
    void SetUp() override {
        GunsFixture::SetUp();
        manager->GetConstants().Set("STATIC_MAX_ANGLE_CARRIER", kStaticMaxAngle);
        // In radians a second: with the trails' 1 rad of opening, unlimbering takes 2 seconds.
        manager->GetConstants().Set("STATIC_OPEN_SUPPORTS_SPEED", 0.5f);
    }
    // The gun's record is the last one in the list just after the unit is added, so it has to be
    // adjusted before another unit is made.
    C_RTSStaticVehicleUnit* MakeStaticGun(float x, float z, int type = 18) {
        auto* gun = AddOrdersUnit<C_RTSStaticVehicleUnit>(0, type, x, z);
        records.back().aperturapatas = 1.0f;
        return gun;
    }
    C_RTSTransportVehicleUnit* MakeStaticCarrier(float x, float z) {
        auto* carrier = AddOrdersUnit<C_RTSTransportVehicleUnit>(0, UNIT_TYPE_TRANSPORT, x, z);
        // A length of 6 puts the hook 3 behind the carrier's centre, the figure the position
        // checks below work with.
        records.back().dimz = 6.0f;
        return carrier;
    }
};

// Fixed cases first, one for each branch of the rule, then a sweep over the whole circle for the
// rule itself.
TEST_F(StaticGunTest, TheTowAngleKeepsTheBarOffTheCarriersForwardDirection) {
    struct {
        float carrier, bar, expected;
    } const cases[] = {
        {0.0f, kStaticPi, kStaticPi},                              // straight behind: as it is
        {0.0f, 0.5f, kStaticMaxAngle},                             // ahead on the right: pushed further right
        {0.0f, 2.0f * kStaticPi - 0.5f, 2.0f * kStaticPi - kStaticMaxAngle},  // ahead on the left: further left
        {1.0f, 1.0f, 1.0f - kStaticMaxAngle + 2.0f * kStaticPi},   // dead ahead (I = 0)
        {0.0f, kStaticMaxAngle + 0.01f, kStaticMaxAngle + 0.01f},  // just outside the cone
    };
    for (const auto& c : cases) {
        const float k = C_RTSStaticVehicleUnit::TowAngle(c.carrier, c.bar, kStaticMaxAngle);
        // Both sides are folded into one turn, so an answer that differs by a full circle still
        // counts as the same direction.
        EXPECT_NEAR(std::fmod(k, 2.0f * kStaticPi), std::fmod(c.expected, 2.0f * kStaticPi), 1e-4f)
            << c.carrier << " " << c.bar;
    }
    // Every pair: the result stays at least the limit away from the forward direction.
    for (int i = 0; i < 72; ++i)
        for (int j = 0; j < 72; ++j) {
            // Steps of about 5 degrees: 71 * 0.0873 is 6.2, just short of a full turn, so both
            // headings go round the circle once.
            const float carrier = 0.0873f * static_cast<float>(i);
            const float bar = 0.0873f * static_cast<float>(j);
            const float k = C_RTSStaticVehicleUnit::TowAngle(carrier, bar, kStaticMaxAngle);
            EXPECT_GE(StaticBarAngle(carrier, k), kStaticMaxAngle - 1e-4f) << carrier << " " << bar;
        }
}

// The carrier is put by hand on a curved path with two violent turns, and after each step the gun
// must hang on the hook at the fixed arm's length and outside the forward cone.
TEST_F(StaticGunTest, ATowedGunFollowsASharplyTurningCarrierWithinTheBarLimit) {
    C_RTSTransportVehicleUnit* carrier = MakeStaticCarrier(60.5f, 60.5f);
    C_RTSStaticVehicleUnit* gun = MakeStaticGun(60.5f, 56.5f);
    carrier->RestoreTow(*gun);
    ASSERT_EQ(gun->GetState(), C_RTSStaticVehicleUnit::STATUS_TOWED);
    ASSERT_EQ(carrier->GetHookedGun(), gun);
    float heading = 0.0f;
    vector3<float> at = carrier->GetPositionVector();
    for (int frame = 0; frame < 60; ++frame) {
        // Forward a little, and on frames 20 and 40 a turn of nearly a half circle.
        heading = std::fmod(heading + (frame == 20 || frame == 40 ? 2.9f : 0.15f), 2.0f * kStaticPi);
        // 0.3 in a 50 ms frame is 6 a second, the same as the speed set below. Heading 0 points
        // along +z, hence sine for x and cosine for z.
        at = {at.x + 0.3f * std::sin(heading), at.y, at.z + 0.3f * std::cos(heading)};
        carrier->SetPosition(at);
        carrier->SetHeading(heading);
        carrier->SetWantedHeading(heading);
        carrier->SetCurrentSpeed(6.0f);
        // Only the carrier is stepped. The gun's place and speed checked below are therefore what
        // the carrier gave it.
        carrier->Control(50);
        // Read back because the step may have changed the heading, and the hook must be worked out
        // from the one the carrier really has.
        heading = carrier->GetHeading();
        const vector3<float>& hookSide = carrier->GetPositionVector();
        const vector3<float> hook{hookSide.x - 3.0f * std::sin(heading), 0.0f, hookSide.z - 3.0f * std::cos(heading)};
        const vector3<float>& g = gun->GetPositionVector();
        const float bar = std::atan2(g.x - hook.x, g.z - hook.z);
        EXPECT_GE(StaticBarAngle(heading, bar), kStaticMaxAngle - 1e-3f) << "frame " << frame;
        EXPECT_NEAR(std::hypot(g.x - hook.x, g.z - hook.z), gun->GetHookArm(), 1e-3f);
        EXPECT_FLOAT_EQ(gun->GetCurrentSpeed(), -carrier->GetCurrentSpeed()) << "it rolls backwards in the unit's sense";
    }
}

TEST_F(StaticGunTest, ADeadCarriersGunUnlimbersByItselfAndSaysSo) {
    C_RTSTransportVehicleUnit* carrier = MakeStaticCarrier(30.5f, 30.5f);
    C_RTSStaticVehicleUnit* gun = MakeStaticGun(30.5f, 26.5f);
    carrier->RestoreTow(*gun);
    ASSERT_TRUE(carrier->Destroy(true));
    // It is the gun's own step that notices the dead carrier, lets go of it and begins to open the
    // trails.
    gun->Control(50);
    EXPECT_EQ(gun->GetState(), C_RTSStaticVehicleUnit::STATUS_UNLIMBERING);
    EXPECT_FALSE(gun->HasTowingCarrier());
    // Starts at 1 because the step above already counts. The limit of 200 makes a gun that is not
    // deployed fail instead of looping for good.
    int frames = 1;
    while (gun->GetState() != C_RTSStaticVehicleUnit::STATUS_DEPLOYED && frames < 200) {
        gun->Control(50);
        ++frames;
    }
    EXPECT_EQ(gun->GetState(), C_RTSStaticVehicleUnit::STATUS_DEPLOYED);
    EXPECT_NEAR(gun->GetSupportOpening(), 1.0f, 1e-5f) << "the trails end fully open";
    // 1 rad at 0.5 rad a second is 2000 ms, or 40 frames of 50 ms; two either way allow for the
    // frames at the start and the end.
    EXPECT_NEAR(frames, 40, 2) << "1 rad at 0.5 rad a second";
    EXPECT_TRUE(GunsHasEvent(gun, AI::Event::CANNON_UNLOADED));
}

TEST_F(StaticGunTest, SelectingATowedGunSelectsItsCarrier) {
    C_RTSTransportVehicleUnit* carrier = MakeStaticCarrier(40.5f, 40.5f);
    C_RTSStaticVehicleUnit* gun = MakeStaticGun(40.5f, 36.5f);
    carrier->RestoreTow(*gun);
    ASSERT_TRUE(manager->SelectUnit(gun, false, false, true));
    ASSERT_TRUE(gun->IsSelected());
    // Selection first lands on the gun itself and is handed to the carrier in the gun's next step.
    gun->Control(50);
    EXPECT_FALSE(gun->IsSelected());
    EXPECT_TRUE(carrier->IsSelected());
}

// Four ways of having nothing to load. Each must report just one finished interaction and leave
// the carrier, and the gun that is already towed, as they were.
TEST_F(StaticGunTest, LoadCannonWithoutAGunToLoadOnlyReportsTheFailure) {
    C_RTSTransportVehicleUnit* carrier = MakeStaticCarrier(20.5f, 20.5f);
    C_RTSBaseUnit* soldier = AddOrdersUnit(0, 0, 25.5f, 20.5f);
    C_RTSStaticVehicleUnit* busy = MakeStaticGun(20.5f, 30.5f);
    C_RTSTransportVehicleUnit* other = MakeStaticCarrier(20.5f, 35.5f);
    other->RestoreTow(*busy);
    struct {
        const char* name;
        C_RTSBaseUnit* object;
        bool pushGoal;
    } const cases[] = {{"no goal", nullptr, false}, {"goal without object", nullptr, true},
                       {"a soldier", soldier, true}, {"a gun already towed", busy, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gunstest::GunsTestModel* ai = ModelOf(carrier);
        // The cases share one carrier, so the goal of the case before has to go first.
        ai->ClearGoalsAndQueues();
        if (c.pushGoal) {
            AI::Goal goal(AI::Goal::GOTO_POS);
            goal.object = c.object;
            ai->Push(goal);
        }
        // Counted after the goal is set up, so only events from LoadCannon itself are measured.
        // The exact count is asserted before back() is read, which makes sure the event is the new
        // one.
        const std::size_t before = ai->GetEvents().size();
        EXPECT_FALSE(carrier->LoadCannon());
        ASSERT_EQ(ai->GetEvents().size(), before + 1);
        EXPECT_EQ(ai->GetEvents().back().type, AI::Event::FINISHED_INTERACTION);
        EXPECT_EQ(carrier->GetInteraction().kind, -1) << "nothing started";
        EXPECT_FALSE(carrier->GetHookedGun());
    }
    EXPECT_EQ(busy->GetTowingCarrier(), other) << "the busy gun keeps its carrier";
}

TEST_F(StaticGunTest, LoadCannonReservesTheGunAndTheHookStepStartsLimbering) {
    C_RTSTransportVehicleUnit* carrier = MakeStaticCarrier(50.5f, 50.5f);
    C_RTSStaticVehicleUnit* gun = MakeStaticGun(50.5f, 45.5f);
    AI::Goal goal(AI::Goal::GOTO_POS);
    goal.object = gun;
    // LoadCannon finds its gun in the object of the goal, so the goal must be on the carrier's
    // model before the call.
    ModelOf(carrier)->Push(goal);
    ASSERT_TRUE(carrier->LoadCannon());
    EXPECT_EQ(carrier->GetInteraction().kind, VEHICLE_INTERACTION_LOAD_CANNON);
    // Called directly, which leaves out the drive up to the gun.
    carrier->HookStep();
    EXPECT_EQ(gun->GetState(), C_RTSStaticVehicleUnit::STATUS_LIMBERING);
    EXPECT_EQ(gun->GetTowingCarrier(), carrier);
    EXPECT_TRUE(carrier->IsHooking());
    EXPECT_TRUE(GunsHasEvent(gun, AI::Event::CANNON_WILL_BE_LOADED));
    // The hook point: behind the carrier's half length plus the gun's arm, on the gun's side.
    EXPECT_NEAR(gun->GetHookPoint().z, 50.5f - 3.0f - gun->GetHookArm(), 1e-4f);
    // The gun stands straight behind, so x does not change. With the arm of 1 a gun without a hook
    // dummy has, z is 50.5 - 3 - 1 = 46.5, one unit ahead of where the gun stands.
    EXPECT_NEAR(gun->GetHookPoint().x, 50.5f, 1e-4f);
}

// A gun fights on while its carrier drives up: the goals it ends let go of only its own record
// and never tell the carrier that its next try to limber the gun had finished.
TEST_F(StaticGunTest, TheGunsOwnGoalsNeverEndItsCarriersTryToLimberIt) {
    C_RTSTransportVehicleUnit* carrier = MakeStaticCarrier(50.5f, 50.5f);
    C_RTSStaticVehicleUnit* gun = MakeStaticGun(50.5f, 45.5f);
    AI::Goal goal(AI::Goal::GOTO_POS);
    goal.object = gun;
    ModelOf(carrier)->Push(goal);
    ASSERT_TRUE(carrier->LoadCannon());
    // LoadCannon writes both ends: the gun notes the carrier's id, and the received mark says the
    // interaction was begun by the other side.
    EXPECT_EQ(gun->GetInteraction().partner, carrier->GetId());
    EXPECT_TRUE(gun->GetInteraction().received);
    // Counts over the whole event list, so the zeros below hold for everything since the test
    // began, the carrier's own FinishInteraction included.
    const auto finishedEvents = [&] {
        int n = 0;
        for (const AI::Event& e : ModelOf(carrier)->GetEvents()) n += e.type == AI::Event::FINISHED_INTERACTION;
        return n;
    };
    // The gun ends a goal of its own while the carrier holds the interaction: the carrier's stays.
    gun->FinishInteraction();
    EXPECT_EQ(carrier->GetInteraction().kind, VEHICLE_INTERACTION_LOAD_CANNON);
    EXPECT_EQ(finishedEvents(), 0);
    // The carrier tries again and lets go (as its approach ends): the gun's record goes with it ...
    carrier->FinishInteraction();
    ASSERT_TRUE(carrier->LoadCannon());
    // Asserted because the next check, that the partner is cleared, would prove nothing if it had
    // not been set again.
    ASSERT_EQ(gun->GetInteraction().partner, carrier->GetId());
    carrier->FinishInteraction();
    EXPECT_EQ(gun->GetInteraction().partner, -1);
    // ... so a goal the gun ends before the carrier tries again tells the carrier nothing.
    gun->FinishInteraction();
    EXPECT_EQ(finishedEvents(), 0);
    ASSERT_TRUE(carrier->LoadCannon());
    EXPECT_EQ(carrier->GetInteraction().kind, VEHICLE_INTERACTION_LOAD_CANNON);
    EXPECT_EQ(gun->GetInteraction().partner, carrier->GetId());
}

TEST_F(StaticGunTest, WithoutAHookDummyTheHookStandsOneUnitAhead) {
    C_RTSStaticVehicleUnit* gun = MakeStaticGun(10.5f, 10.5f);
    EXPECT_FLOAT_EQ(gun->GetHookArm(), 1.0f);
    EXPECT_FLOAT_EQ(gun->GetHookHeight(), 0.0f);
}

// Orders go out in two stages: the crew must first carry out PREPARE_TO_MOVE, and only then is it
// told to MOVE.
TEST_F(StaticGunTest, AMovingStaticGunPreparesItsCrewBeforeItMoves) {
    C_RTSStaticVehicleUnit* gun = MakeStaticGun(15.5f, 15.5f);
    gun->AttachCrew(0, MakeGunner(16.0f, 15.0f), nullptr);
    gun->AttachCrew(1, MakeGunner(15.0f, 16.0f), nullptr);
    AI::Goal move(AI::Goal::GOTO_POS);
    move.pos3D = {30.5f, 0.0f, 15.5f};
    ModelOf(gun)->Push(move);
    // UpdateGunnerOrders is called without a Control step, so the speed is set by hand to make the
    // gun count as moving.
    gun->SetCurrentSpeed(1.0f);
    gun->UpdateGunnerOrders();
    EXPECT_EQ(gun->GetCrew(0)->GetGunOrder(), C_RTSGunnedVehicleUnit::PREPARE_TO_MOVE);
    gun->UpdateGunnerOrders();
    EXPECT_EQ(gun->GetCrew(0)->GetGunOrder(), C_RTSGunnedVehicleUnit::PREPARE_TO_MOVE) << "no crew step yet";
    // The crew's own step carries out the order. Until it has run, asking again gives the same
    // order, as the check above shows.
    for (int p = 0; p < 2; ++p) gun->GetCrew(p)->Update();
    gun->UpdateGunnerOrders();
    EXPECT_EQ(gun->GetCrew(0)->GetGunOrder(), C_RTSGunnedVehicleUnit::MOVE);
    for (int p = 0; p < 2; ++p) gun->GetCrew(p)->Update();
    gun->UpdateGunnerOrders();
    EXPECT_EQ(gun->GetCrew(1)->GetGunOrder(), C_RTSGunnedVehicleUnit::MOVE) << "moving goes on";
    gun->SetCurrentSpeed(0.0f);
    // Both the speed and any turn still wanted are taken away before STANDBY is expected. The move
    // goal stays where it is, so a pending goal alone does not keep the crew moving.
    gun->SetWantedHeading(gun->GetHeading());
    gun->UpdateGunnerOrders();
    EXPECT_EQ(gun->GetCrew(1)->GetGunOrder(), C_RTSGunnedVehicleUnit::STANDBY);
}

}  // namespace
