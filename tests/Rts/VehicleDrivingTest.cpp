// How a vehicle drives along its path: stopping, reversing, turning before moving, water, steering,
// and a whole trajectory of a truck on a fixed path.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "Rts/MapCell.h"
#include "VehicleTestSupport.h"

using namespace vehicletest;

namespace {
// Puts probe vehicles on hand-made paths of cells and steps them in frames of 50 ms, checking
// speed, place and heading against the driving rules. Most tests run the speed control and the
// move alone, so that one rule shows at a time; the recorded trajectory and the settling test run
// the whole Control. One test goes through the object manager and the path finder with real orders
// instead. The length of a path is measured as a squared distance, which explains limits such as
// 0.25 and 3200. Probes are released by the test that made them.
constexpr int kDrivingTruck = 500;
constexpr int kDrivingGun = 501;
constexpr int kDrivingAmphibious = 360;
constexpr int kDrivingTank = 502;

class VehicleDrivingTest : public VehicleFixture {
protected:
    // The types are added after the base set-up. The tank's number is not registered here: the
    // open ground test adds it on its own, with a different top speed.
    void SetUp() override {
        VehicleFixture::SetUp();
        TF_RTSUnit* truck = AddVehicleType(kDrivingTruck, UNIT_TYPE_TRANSPORT, VehicleTestTruckNodes(2), 2);
        truck->swRuedasdir = 1;
        // Two wheel nodes and a static type: this is the vehicle that has to turn on the spot on
        // short ways.
        AddVehicleType(kDrivingGun, UNIT_TYPE_ANTITANK_STATIC, {{"RuedaIzq0", {-1.0f, 0.5f, 0.0f}}, {"RuedaDch0", {1.0f, 0.5f, 0.0f}}});
        AddVehicleType(kDrivingAmphibious, 22, VehicleTestTruckNodes(2), 2);
    }
    // Steps only the speed control and the move along the path.
    static void DrivingSteps(VehicleDriveProbe& probe, int frames) {
        for (int i = 0; i < frames; ++i) probe.MoveStep(50);
    }
};
}  // namespace

// The vehicle is 0.4 m short of the cell's centre at z 21.5, and 0.4 x 0.4 = 0.16 lies below the
// limit of 0.25.
TEST_F(VehicleDrivingTest, ARemainingPathBelowAQuarterStopsAtOnce) {
    auto probe = NewProbe(kDrivingTruck, 20.5f, 21.1f);
    ASSERT_TRUE(probe);
    probe->FollowCells({{20, 21}});
    ASSERT_LT(probe->Remaining(), 0.25f);
    // Gives it speed first, since a vehicle at rest would pass without the stop having done
    // anything.
    probe->SetCurrentSpeed(6.0f);
    // One step takes the speed from 6 to 0 with no braking distance, and the place does not change
    // either.
    probe->MoveStep(50);
    EXPECT_EQ(probe->GetCurrentSpeed(), 0.0f);
    EXPECT_NEAR(probe->GetPositionVector().z, 21.1f, 1e-6f);
    probe->Release();
}

TEST_F(VehicleDrivingTest, AWaypointBehindIsReachedBackwardsUnderFireWhateverThePathLength) {
    // Heading north (+z), the waypoint 60 cells south: the path measure is 3600, beyond the
    // 3200 that makes a vehicle back up anyway.
    manager->SetBattleTime(10000);
    const struct {
        bool shot;
        std::uint32_t shotAt;
        bool reverses;
    } drivingReverseCases[] = {{false, 0, false}, {true, 5500, true}, {true, 4000, false}};
    for (const auto& c : drivingReverseCases) {
        auto probe = NewProbe(kDrivingTruck, 30.5f, 62.5f);
        ASSERT_TRUE(probe);
        probe->FollowCells({{30, 62}, {30, 2}});
        ASSERT_GT(probe->Remaining(), 3200.0f);
        // The first case records nothing at all, which must act like a shot long past and not like
        // one at time 0.
        if (c.shot) probe->GetTimeStamps().RecordShot(c.shotAt, nullptr);
        DrivingSteps(*probe, 10);
        EXPECT_EQ(probe->IsReversing(), c.reverses) << c.shotAt;
        if (c.reverses) {
            // Half the top speed (10 m/s), backwards, and the wanted heading is the turned one.
            EXPECT_LT(probe->GetCurrentSpeed(), 0.0f);
            EXPECT_NEAR(probe->TargetSpeed(), -5.0f, 1e-3f);
            // The way to the waypoint points south, at pi. Turned by half a circle it becomes 0,
            // the heading the vehicle already has, so it backs up without turning round.
            EXPECT_NEAR(probe->GetWantedHeading(), 0.0f, 1e-4f);
            EXPECT_LT(probe->GetPositionVector().z, 62.5f);
        } else {
            // More than 45 degrees off: barely any way forward.
            EXPECT_LT(std::fabs(probe->GetCurrentSpeed()), 0.01f);
        }
        probe->Release();
    }
}

// No shot is recorded here, so the short way alone must bring about the reversing.
TEST_F(VehicleDrivingTest, AShortWayBehindIsBackedUpWithoutFire) {
    // 10 cells behind: 100 is below the 1600 x u limit.
    auto probe = NewProbe(kDrivingTruck, 30.5f, 40.5f);
    probe->FollowCells({{30, 40}, {30, 30}});
    // One second is enough to show the direction, and too short to finish the 10 m.
    DrivingSteps(*probe, 20);
    EXPECT_TRUE(probe->IsReversing());
    EXPECT_LT(probe->GetCurrentSpeed(), 0.0f);
    probe->Release();
}

// The limit is 45 degrees between heading and waypoint. The offsets 0, -0.5, -0.7 and 0.6 put the
// vehicle about 45, 16, 5 and 79 degrees off, so it holds at the limit itself and beyond it.
TEST_F(VehicleDrivingTest, TheTurnFactorHoldsTheVehicleUntilItFacesWithin45Degrees) {
    const struct {
        float heading;  // the waypoint lies north-east at 45 degrees + this offset
        bool moves;
    } drivingTurnCases[] = {{0.0f, false}, {-0.5f, true}, {-0.7f, true}, {0.6f, false}};
    for (const auto& c : drivingTurnCases) {
        // Waypoint due east: heading pi/2. The vehicle faces pi/2 - (pi/4 + offset).
        const float facing = 1.5707963f - (0.7853982f + c.heading);
        auto probe = NewProbe(kDrivingTruck, 10.5f, 30.5f, facing);
        ASSERT_TRUE(probe);
        // 50 cells ahead, a measure of 2500, so the end of the path is too far away to slow the
        // vehicle within the second.
        probe->FollowCells({{10, 30}, {60, 30}});
        DrivingSteps(*probe, 20);
        if (c.moves)
            EXPECT_GT(probe->GetCurrentSpeed(), 0.1f) << c.heading;
        else
            EXPECT_LT(probe->GetCurrentSpeed(), 0.01f) << c.heading;
        probe->Release();
    }
}

// The gun stands still when two things come together, a heading well off and a short way. The
// second case has the same angle but a long way, the third a short way but no angle, and both of
// those drive.
TEST_F(VehicleDrivingTest, AStaticGunTurnsBeforeItMovesOnAShortWay) {
    const struct {
        T_MpPto to;
        bool stands;
    } drivingGunCases[] = {
        {{22, 23}, true},   // 34 degrees off, 13 to go
        {{24, 26}, false},  // 34 degrees off, 52 to go
        {{20, 24}, false},  // straight ahead, 16 to go
    };
    for (const auto& c : drivingGunCases) {
        auto probe = NewProbe(kDrivingGun, 20.5f, 20.5f);
        ASSERT_TRUE(probe);
        probe->FollowCells({{20, 20}, c.to});
        DrivingSteps(*probe, 20);
        // Compares with exactly 0, unlike the turn factor test: the gun is stopped outright, not
        // slowed to a crawl.
        EXPECT_EQ(probe->GetCurrentSpeed() == 0.0f, c.stands) << c.to.x << "," << c.to.z;
        // A gun that waits to turn must not take backing up as a way out.
        EXPECT_FALSE(probe->IsReversing());
        probe->Release();
    }
}

// Two vehicles of the same type drive the same 17 cells north, one in water and one on land, so
// the comparison needs no absolute speed.
TEST_F(VehicleDrivingTest, AnAmphibiousVehicleDrivesAtHalfSpeedInWater) {
    C_Mapa* map = C_Mapa::GetInstancePtr();
    // Floods the rows z 0 to 19, which hold the whole path of the first vehicle; the second starts
    // at z 30. The flag is added with |=, so the cells keep their other flags.
    for (int x = 0; x < 64; ++x)
        for (int z = 0; z < 20; ++z) map->GetCell(x, z)->flags |= mapcell::kUnderWater;
    auto wet = NewProbe(kDrivingAmphibious, 10.5f, 2.5f, 0.0f, 901);
    auto dry = NewProbe(kDrivingAmphibious, 40.5f, 30.5f, 0.0f, 902);
    ASSERT_TRUE(wet && dry);
    wet->FollowCells({{10, 2}, {10, 19}});
    dry->FollowCells({{40, 30}, {40, 47}});
    DrivingSteps(*wet, 10);
    DrivingSteps(*dry, 10);
    // Without this, two vehicles standing still would satisfy the half speed check, as 0 is half
    // of 0.
    EXPECT_GT(dry->GetCurrentSpeed(), 0.0f);
    EXPECT_NEAR(wet->GetCurrentSpeed(), dry->GetCurrentSpeed() * 0.5f, 1e-4f);
    wet->Release();
    dry->Release();
}

// Sweeps the turn through almost a full circle to either side, so that angles beyond half a circle
// are covered as well as the clamp.
TEST_F(VehicleDrivingTest, SteeringStaysWithin45Degrees) {
    auto probe = NewProbe(kDrivingTruck, 20.5f, 20.5f);
    ASSERT_TRUE(probe);
    probe->SetCurrentSpeed(3.0f);
    // Passes through small turns, where the wheels follow, and large ones, where they stay at the
    // limit of pi / 4. A turn of 1.0 has to end at 0.785.
    for (float turn = -6.0f; turn <= 6.0f; turn += 0.05f) {
        probe->SpinWheels(turn, 0.0f);
        EXPECT_LE(std::fabs(probe->GetSignedSteering()), 0.7853982f + 1e-5f) << turn;
        // The wheels steer against the sign of the turn, and the angle is taken the short way
        // round: a turn of 6.0 gives -6.0 + 6.283 = 0.283.
        float expected = -turn;
        while (expected > 3.14159265f) expected -= 6.2831853f;
        while (expected < -3.14159265f) expected += 6.2831853f;
        // Stops just short of the limit of 0.785, because beyond it the clamp decides and the
        // angle no longer equals the expected one.
        if (std::fabs(expected) < 0.78f) { EXPECT_NEAR(probe->GetSignedSteering(), expected, 1e-4f) << turn; }
    }
    probe->Release();
}

// A truck on a fixed path: north 12 cells, north-east, then east; every frame of 50 ms for 10 s its place and
// heading. The values were recorded from this driving and pin it down.
struct VehicleGoldenSample {
    // Place in metres, heading in radians with 0 to the north (+z) and pi / 2 to the east, speed
    // in m/s.
    float x, z, heading, speed;
};
// The rows can be read as physics. At the start the speed grows by 0.25 a frame, 5 m/s per second,
// and the new speed moves the truck: 0.25 x 0.05 = 0.0125. It brakes for the first corner and
// creeps at 0.0010 while it turns. From there the centre of cell (13, 25) lies at about 0.967 rad,
// so it comes within 45 degrees at about 0.182, and the speed starts to rise just after the row
// with heading 0.18750.
constexpr VehicleGoldenSample kVehicleGoldenTrajectory[] = {
    {10.5000f, 10.5000f, 0.00000f, 0.0000f},
    {10.5000f, 10.5125f, 0.00000f, 0.2500f},
    {10.5000f, 10.5375f, 0.00000f, 0.5000f},
    {10.5000f, 10.5750f, 0.00000f, 0.7500f},
    {10.5000f, 10.6250f, 0.00000f, 1.0000f},
    {10.5000f, 10.6875f, 0.00000f, 1.2500f},
    {10.5000f, 10.7625f, 0.00000f, 1.5000f},
    {10.5000f, 10.8500f, 0.00000f, 1.7500f},
    {10.5000f, 10.9500f, 0.00000f, 2.0000f},
    {10.5000f, 11.0625f, 0.00000f, 2.2500f},
    {10.5000f, 11.1875f, 0.00000f, 2.5000f},
    {10.5000f, 11.3250f, 0.00000f, 2.7500f},
    {10.5000f, 11.4750f, 0.00000f, 3.0000f},
    {10.5000f, 11.6375f, 0.00000f, 3.2500f},
    {10.5000f, 11.8125f, 0.00000f, 3.5000f},
    {10.5000f, 12.0000f, 0.00000f, 3.7500f},
    {10.5000f, 12.2000f, 0.00000f, 4.0000f},
    {10.5000f, 12.4125f, 0.00000f, 4.2500f},
    {10.5000f, 12.6375f, 0.00000f, 4.5000f},
    {10.5000f, 12.8750f, 0.00000f, 4.7500f},
    {10.5000f, 13.1250f, 0.00000f, 5.0000f},
    {10.5000f, 13.3875f, 0.00000f, 5.2500f},
    {10.5000f, 13.6625f, 0.00000f, 5.5000f},
    {10.5000f, 13.9500f, 0.00000f, 5.7500f},
    {10.5000f, 14.2500f, 0.00000f, 6.0000f},
    {10.5000f, 14.5625f, 0.00000f, 6.2500f},
    {10.5000f, 14.8875f, 0.00000f, 6.5000f},
    {10.5000f, 15.2250f, 0.00000f, 6.7500f},
    {10.5000f, 15.5750f, 0.00000f, 7.0000f},
    {10.5000f, 15.9375f, 0.00000f, 7.2500f},
    {10.5000f, 16.3125f, 0.00000f, 7.5000f},
    {10.5000f, 16.7000f, 0.00000f, 7.7500f},
    {10.5000f, 17.1000f, 0.00000f, 8.0000f},
    {10.5000f, 17.5125f, 0.00000f, 8.2500f},
    {10.5000f, 17.9375f, 0.00000f, 8.5000f},
    {10.5000f, 18.3750f, 0.00000f, 8.7500f},
    {10.5000f, 18.8250f, 0.00000f, 9.0000f},
    {10.5000f, 19.2875f, 0.00000f, 9.2500f},
    {10.5000f, 19.7625f, 0.00000f, 9.5000f},
    {10.5000f, 20.2042f, 0.00000f, 8.8333f},
    {10.5000f, 20.6125f, 0.00000f, 8.1667f},
    {10.5000f, 20.9875f, 0.00000f, 7.5000f},
    {10.5000f, 21.3292f, 0.00000f, 6.8333f},
    {10.5000f, 21.6417f, 0.00000f, 6.2500f},
    {10.5000f, 21.9292f, 0.00000f, 5.7500f},
    {10.5002f, 22.1917f, 0.00063f, 5.2500f},
    {10.5006f, 22.4292f, 0.00188f, 4.7500f},
    {10.5014f, 22.6417f, 0.00375f, 4.2500f},
    {10.5026f, 22.8292f, 0.00625f, 3.7500f},
    {10.5041f, 22.9917f, 0.00938f, 3.2500f},
    {10.5059f, 23.1291f, 0.01313f, 2.7500f},
    {10.5079f, 23.2416f, 0.01750f, 2.2500f},
    {10.5098f, 23.3291f, 0.02250f, 1.7500f},
    {10.5116f, 23.3916f, 0.02813f, 1.2500f},
    {10.5129f, 23.4291f, 0.03438f, 0.7500f},
    {10.5134f, 23.4415f, 0.04125f, 0.2500f},
    {10.5134f, 23.4416f, 0.04875f, 0.0010f},
    {10.5134f, 23.4416f, 0.05688f, 0.0010f},
    {10.5134f, 23.4417f, 0.06563f, 0.0010f},
    {10.5134f, 23.4417f, 0.07500f, 0.0010f},
    {10.5134f, 23.4418f, 0.08500f, 0.0010f},
    {10.5134f, 23.4418f, 0.09563f, 0.0010f},
    {10.5134f, 23.4419f, 0.10688f, 0.0010f},
    {10.5134f, 23.4419f, 0.11875f, 0.0010f},
    {10.5134f, 23.4420f, 0.13125f, 0.0010f},
    {10.5135f, 23.4420f, 0.14438f, 0.0010f},
    {10.5135f, 23.4421f, 0.15813f, 0.0010f},
    {10.5135f, 23.4421f, 0.17250f, 0.0010f},
    {10.5135f, 23.4422f, 0.18750f, 0.0005f},
    {10.5135f, 23.4422f, 0.20313f, 0.0007f},
    {10.5135f, 23.4423f, 0.21938f, 0.0012f},
    {10.5135f, 23.4424f, 0.23625f, 0.0024f},
    {10.5136f, 23.4426f, 0.25375f, 0.0045f},
    {10.5137f, 23.4430f, 0.27188f, 0.0078f},
    {10.5139f, 23.4436f, 0.29063f, 0.0125f},
    {10.5142f, 23.4445f, 0.31000f, 0.0191f},
    {10.5146f, 23.4458f, 0.33000f, 0.0279f},
    {10.5153f, 23.4476f, 0.35062f, 0.0394f},
    {10.5163f, 23.4501f, 0.37187f, 0.0538f},
    {10.5176f, 23.4535f, 0.39375f, 0.0718f},
    {10.5195f, 23.4577f, 0.41625f, 0.0936f},
    {10.5221f, 23.4632f, 0.43937f, 0.1199f},
    {10.5255f, 23.4699f, 0.46312f, 0.1511f},
    {10.5299f, 23.4782f, 0.48750f, 0.1879f},
    {10.5355f, 23.4883f, 0.51250f, 0.2306f},
    {10.5427f, 23.5003f, 0.53812f, 0.2799f},
    {10.5517f, 23.5145f, 0.56437f, 0.3365f},
    {10.5629f, 23.5312f, 0.59125f, 0.4009f},
    {10.5766f, 23.5504f, 0.61875f, 0.4737f},
    {10.5933f, 23.5726f, 0.64562f, 0.5552f},
    {10.6134f, 23.5979f, 0.67187f, 0.6455f},
    {10.6373f, 23.6264f, 0.69750f, 0.7447f},
    {10.6655f, 23.6584f, 0.72250f, 0.8528f},
    {10.6984f, 23.6940f, 0.74687f, 0.9700f},
    {10.7366f, 23.7333f, 0.77062f, 1.0961f},
    {10.7805f, 23.7765f, 0.79375f, 1.2311f},
    {10.8306f, 23.8236f, 0.81625f, 1.3749f},
    {10.8874f, 23.8746f, 0.83812f, 1.5275f},
    {10.9513f, 23.9298f, 0.85937f, 1.6886f},
    {11.0229f, 23.9890f, 0.88000f, 1.8581f},
    {11.1027f, 24.0522f, 0.90000f, 2.0359f},
    {11.1910f, 24.1196f, 0.91937f, 2.2218f},
    {11.2884f, 24.1910f, 0.93812f, 2.4156f},
    {11.3953f, 24.2665f, 0.95625f, 2.6172f},
    {11.5122f, 24.3459f, 0.97375f, 2.8265f},
    {11.6395f, 24.4293f, 0.99062f, 3.0432f},
    {11.7775f, 24.5167f, 1.00687f, 3.2673f},
    {11.9268f, 24.6078f, 1.02250f, 3.4988f},
    {12.0878f, 24.7029f, 1.03750f, 3.7379f},
    {12.2608f, 24.8017f, 1.05187f, 3.9847f},
    {12.4451f, 24.9057f, 1.05692f, 4.2342f},
    {12.6405f, 25.0158f, 1.05762f, 4.4842f},
    {12.8467f, 25.1320f, 1.05775f, 4.7341f},
    {13.0584f, 25.2512f, 1.05777f, 4.8584f},
    {13.2733f, 25.3757f, 1.04602f, 4.9682f},
    {13.4860f, 25.5021f, 1.03439f, 4.9489f},
    {13.6959f, 25.6303f, 1.02269f, 4.9179f},
    {13.9024f, 25.7597f, 1.01086f, 4.8748f},
    {14.1050f, 25.8901f, 0.99886f, 4.8188f},
    {14.3031f, 26.0211f, 0.98664f, 4.7491f},
    {14.4960f, 26.1521f, 0.97412f, 4.6650f},
    {14.6832f, 26.2828f, 0.96126f, 4.5654f},
    {14.8433f, 26.3978f, 0.94797f, 3.9418f},
    {14.9766f, 26.4963f, 0.93405f, 3.3147f},
    {15.0899f, 26.5828f, 0.91951f, 2.8509f},
    {15.2009f, 26.6701f, 0.90435f, 2.8250f},
    {15.3095f, 26.7582f, 0.88856f, 2.7960f},
    {15.4152f, 26.8471f, 0.87214f, 2.7629f},
    {15.5179f, 26.9363f, 0.85547f, 2.7212f},
    {15.6172f, 27.0255f, 0.83860f, 2.6693f},
    {15.7126f, 27.1143f, 0.82147f, 2.6070f},
    {15.8039f, 27.2022f, 0.80400f, 2.5338f},
    {15.8905f, 27.2888f, 0.78609f, 2.4498f},
    {15.9723f, 27.3735f, 0.76766f, 2.3549f},
    {16.0489f, 27.4559f, 0.74860f, 2.2491f},
    {16.1199f, 27.5354f, 0.72892f, 2.1322f},
    {16.1851f, 27.6115f, 0.70861f, 2.0042f},
    {16.2443f, 27.6836f, 0.68768f, 1.8661f},
    {16.2865f, 27.7373f, 0.66612f, 1.3661f},
    {16.3140f, 27.7707f, 0.68830f, 0.8661f},
    {16.3260f, 27.7846f, 0.71111f, 0.3661f},
    {16.3336f, 27.7931f, 0.73455f, 0.2291f},
    {16.3418f, 27.8017f, 0.75860f, 0.2372f},
    {16.3506f, 27.8105f, 0.78329f, 0.2482f},
    {16.3601f, 27.8196f, 0.80859f, 0.2625f},
    {16.3705f, 27.8290f, 0.83453f, 0.2807f},
    {16.3820f, 27.8389f, 0.86109f, 0.3034f},
    {16.3948f, 27.8493f, 0.88827f, 0.3312f},
    {16.4093f, 27.8604f, 0.91608f, 0.3648f},
    {16.4257f, 27.8723f, 0.94451f, 0.4048f},
    {16.4444f, 27.8850f, 0.97357f, 0.4520f},
    {16.4657f, 27.8986f, 1.00325f, 0.5070f},
    {16.4902f, 27.9132f, 1.03347f, 0.5705f},
    {16.5183f, 27.9289f, 1.06307f, 0.6430f},
    {16.5505f, 27.9456f, 1.09204f, 0.7248f},
    {16.5872f, 27.9633f, 1.12039f, 0.8160f},
    {16.6290f, 27.9821f, 1.14811f, 0.9169f},
    {16.6765f, 28.0019f, 1.17521f, 1.0277f},
    {16.7300f, 28.0227f, 1.20168f, 1.1485f},
    {16.7903f, 28.0442f, 1.22753f, 1.2792f},
    {16.8577f, 28.0664f, 1.25275f, 1.4201f},
    {16.9329f, 28.0891f, 1.27735f, 1.5712f},
    {17.0164f, 28.1122f, 1.30132f, 1.7323f},
    {17.1087f, 28.1354f, 1.32466f, 1.9036f},
    {17.2104f, 28.1585f, 1.34739f, 2.0851f},
    {17.3219f, 28.1812f, 1.36948f, 2.2767f},
    {17.4438f, 28.2034f, 1.39096f, 2.4784f},
    {17.5766f, 28.2247f, 1.41180f, 2.6903f},
    {17.7209f, 28.2448f, 1.43202f, 2.9126f},
    {17.8770f, 28.2635f, 1.45162f, 3.1453f},
    {18.0456f, 28.2805f, 1.47059f, 3.3888f},
    {18.2268f, 28.2968f, 1.48089f, 3.6383f},
    {18.4204f, 28.3141f, 1.48160f, 3.8883f},
    {18.6265f, 28.3326f, 1.48165f, 4.1383f},
    {18.8451f, 28.3521f, 1.48165f, 4.3883f},
    {19.0761f, 28.3727f, 1.48165f, 4.6383f},
    {19.3195f, 28.3945f, 1.48165f, 4.8883f},
    {19.5754f, 28.4174f, 1.48165f, 5.1383f},
    {19.8438f, 28.4414f, 1.48165f, 5.3883f},
    {20.1222f, 28.4662f, 1.48166f, 5.5919f},
    {20.4108f, 28.4917f, 1.48291f, 5.7935f},
    {20.7093f, 28.5174f, 1.48479f, 5.9929f},
    {21.0178f, 28.5432f, 1.48729f, 6.1900f},
    {21.3359f, 28.5689f, 1.49041f, 6.3844f},
    {21.6638f, 28.5940f, 1.49416f, 6.5757f},
    {22.0010f, 28.6185f, 1.49831f, 6.7629f},
    {22.3475f, 28.6422f, 1.50266f, 6.9448f},
    {22.6955f, 28.6643f, 1.50731f, 6.9756f},
    {23.0232f, 28.6834f, 1.51250f, 6.5639f},
    {23.3259f, 28.6993f, 1.51832f, 6.0639f},
    {23.6038f, 28.7121f, 1.52477f, 5.5639f},
    {23.8568f, 28.7220f, 1.53183f, 5.0639f},
    {24.1200f, 28.7302f, 1.53953f, 5.2661f},
    {24.3934f, 28.7368f, 1.54659f, 5.4696f},
    {24.6771f, 28.7419f, 1.55304f, 5.6740f},
    {24.9710f, 28.7454f, 1.55886f, 5.8784f},
    {25.2751f, 28.7474f, 1.56405f, 6.0823f},
    {25.5893f, 28.7481f, 1.56862f, 6.2847f},
    {25.9135f, 28.7475f, 1.57256f, 6.4845f},
    {26.2476f, 28.7458f, 1.57611f, 6.6804f},
    {26.5911f, 28.7426f, 1.57985f, 6.8710f},
};

TEST_F(VehicleDrivingTest, ATruckDrivesTheGoldenTrajectory) {
    auto probe = NewProbe(kDrivingTruck, 10.5f, 10.5f);
    ASSERT_TRUE(probe);
    // Way points lie 3 to 4 cells apart. The corners, at cells (10, 22) and (16, 28), turn by 45
    // degrees each, and the path goes on beyond the place reached after 10 s, so no stop at the
    // end is recorded.
    probe->FollowCells({{10, 10}, {10, 14}, {10, 18}, {10, 22}, {13, 25}, {16, 28}, {20, 28}, {24, 28}, {28, 28}, {32, 28}, {36, 28}});
    std::vector<VehicleGoldenSample> samples;
    // 201 samples: the first is taken before any Control and holds the starting state, the last
    // after 200 steps. The step that follows the last sample is not recorded.
    for (int frame = 0; frame <= 200; ++frame) {
        const vector3<float>& p = probe->GetPositionVector();
        samples.push_back({p.x, p.z, probe->GetHeading(), probe->GetCurrentSpeed()});
        // The full Control, not MoveStep, because the heading has to change along the way.
        probe->Control(50);
    }
    // Setting this environment variable to any value prints the driven samples in the form of the
    // table's rows, ready to replace them after an intended change in driving. The comparison
    // below still runs.
    if (std::getenv("VEHICLE_GOLDEN_PRINT")) {
        for (const auto& s : samples) std::printf("    {%.4ff, %.4ff, %.5ff, %.4ff},\n", s.x, s.z, s.heading, s.speed);
    }
    // Must stop the test on a mismatch, as the loop uses one index for both lists.
    ASSERT_EQ(samples.size(), std::size(kVehicleGoldenTrajectory));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const VehicleGoldenSample& g = kVehicleGoldenTrajectory[i];
        // About 2 mm in place. The tolerances leave room for the rounding of the printed table and
        // small float differences, but errors add up over 200 frames, so a slight change in
        // driving soon exceeds them.
        EXPECT_NEAR(samples[i].x, g.x, 2e-3f) << i;
        EXPECT_NEAR(samples[i].z, g.z, 2e-3f) << i;
        EXPECT_NEAR(samples[i].heading, g.heading, 2e-4f) << i;
        EXPECT_NEAR(samples[i].speed, g.speed, 2e-3f) << i;
    }
    probe->Release();
}

// A vehicle ordered across open flat ground: the path finder hands it a path of one metre cells;
// it slows only where the path really turns, and reaches its table speed.
TEST_F(VehicleDrivingTest, AVehicleOrderedAcrossOpenGroundDrivesAtItsTableSpeed) {
    // Goals at 228.5 need cells up to index 228, so the fixture's map is replaced by one of 256 x
    // 256. The high level cell size is set before the grid is made; 256 is a multiple of 16.
    C_Mapa::GetInstancePtr()->Release();
    C_Mapa::GetInstancePtr()->SetHighLevelCellSize(16);
    ASSERT_TRUE(C_Mapa::GetInstancePtr()->CreateCellGrid(256, 256));
    // 54 / 3.6 = 15 m/s, half as fast again as the truck, so a speed limit fixed at the truck's 10
    // m/s would show.
    AddVehicleType(kDrivingTank, UNIT_TYPE_TANK, VehicleTestTankNodes())->velmax = 54.0f;  // 15 m/s
    const struct {
        int model;
        float toX, toZ;
        bool straight;  // the path runs straight (along an axis or diagonal) all the way
    } openGroundCases[] = {{kDrivingTruck, 20.5f, 228.5f, true},
                           {kDrivingTank, 20.5f, 228.5f, true},
                           {kDrivingTruck, 228.5f, 228.5f, true},
                           {kDrivingTruck, 80.5f, 218.5f, false}};
    for (const auto& c : openGroundCases) {
        C_RTSVehicleUnit* vehicle = NewVehicle(c.model, 20.5f, 20.5f);
        ASSERT_TRUE(vehicle);
        // Read from the vehicle before it gets its order, so the limits below follow the type's
        // own top speed.
        const float tableSpeed = vehicle->GetMaxSpeed();
        AI::Order order(AI::Order::GOTO_POS);
        order.pos3D = {c.toX, 0.0f, c.toZ};
        vehicle->SetOrder(order);
        float top = 0.0f;
        int frames = 0;
        // At most 2000 frames, 100 s of battle, so a vehicle that gets stuck ends the loop and
        // fails the checks below instead of hanging the test.
        for (; frames < 2000; ++frames) {
            manager->Control(50);
            // Keeps the highest speed of the drive, as the vehicle has braked again by the time
            // the loop ends.
            top = std::max(top, vehicle->GetCurrentSpeed());
            // The first frames are let pass because the vehicle may not be on the move yet while
            // the order is being taken up and the path found.
            if (frames > 10 && !vehicle->IsOnTheMove()) break;
        }
        const vector3<float>& p = vehicle->GetPositionVector();
        const float distance = std::hypot(c.toX - 20.5f, c.toZ - 20.5f);
        const float seconds = static_cast<float>(frames) * 0.05f;
        EXPECT_LT(std::hypot(p.x - c.toX, p.z - c.toZ), 1.0f) << c.model << " to " << c.toX << "," << c.toZ;
        // The truck has to reach 9.5 m/s and the tank 14.25. A vehicle slowing down at every one
        // metre cell of its path would not get there.
        EXPECT_GE(top, 0.95f * tableSpeed) << c.model << " to " << c.toX << "," << c.toZ;
        // Straight: the way at table speed, plus speeding up and braking.
        if (c.straight) { EXPECT_LT(seconds, distance / tableSpeed * 1.35f + 3.0f) << c.model << " to " << c.toX << "," << c.toZ; }
        // Taken off the map before the next case, which starts from the same spot.
        vehicle->Release();
    }
}

// A vehicle put down elsewhere between frames (placed, lined up before the battle) settles on the
// ground there, not at the height of the ground it stood on before.
TEST_F(VehicleDrivingTest, AVehiclePutDownElsewhereStandsOnTheGroundThere) {
    auto probe = NewProbe(kDrivingTruck, 20.5f, 20.5f);
    ASSERT_TRUE(probe);
    // Plants a height that is wrong for the new place. If it were kept, the truck would be drawn
    // up towards 25 m instead of settling at 0.
    probe->SetHullTargetHeight(25.0f);  // the ground where it stood
    probe->SetPosition({40.5f, 0.0f, 30.5f}, false);
    // Two seconds of full control, so the hull has time to come to rest before its height is
    // checked.
    for (int i = 0; i < 40; ++i) probe->Control(50);
    EXPECT_NEAR(probe->GetPositionVector().y, 0.0f, 1e-3f);
    // The height aimed at must have changed as well; otherwise the vehicle might pass at 0 and
    // still drift away later.
    EXPECT_NEAR(probe->GetTargetHeight(), 0.0f, 1e-3f);
    probe->Release();
}
