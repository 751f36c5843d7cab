// How a vehicle drives along its path: stopping, reversing, turning before moving, water, steering,
// and a whole trajectory of a truck on a fixed path.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "Rts/MapCell.h"
#include "VehicleTestSupport.h"

using namespace vehicletest;

namespace {
constexpr int kDrivingTruck = 500;
constexpr int kDrivingGun = 501;
constexpr int kDrivingAmphibious = 360;

class VehicleDrivingTest : public VehicleFixture {
protected:
    void SetUp() override {
        VehicleFixture::SetUp();
        TF_RTSUnit* truck = AddVehicleType(kDrivingTruck, UNIT_TYPE_TRANSPORT, VehicleTestTruckNodes(2), 2);
        truck->swRuedasdir = 1;
        AddVehicleType(kDrivingGun, UNIT_TYPE_ANTITANK_STATIC, {{"RuedaIzq0", {-1.0f, 0.5f, 0.0f}}, {"RuedaDch0", {1.0f, 0.5f, 0.0f}}});
        AddVehicleType(kDrivingAmphibious, 22, VehicleTestTruckNodes(2), 2);
    }
    // Steps only the speed control and the move along the path.
    static void DrivingSteps(VehicleDriveProbe& probe, int frames) {
        for (int i = 0; i < frames; ++i) probe.MoveStep(50);
    }
};
}  // namespace

TEST_F(VehicleDrivingTest, ARemainingPathBelowAQuarterStopsAtOnce) {
    auto probe = NewProbe(kDrivingTruck, 20.5f, 21.1f);
    ASSERT_TRUE(probe);
    probe->FollowCells({{20, 21}});
    ASSERT_LT(probe->Remaining(), 0.25f);
    probe->SetCurrentSpeed(6.0f);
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
        if (c.shot) probe->GetTimeStamps().RecordShot(c.shotAt, nullptr);
        DrivingSteps(*probe, 10);
        EXPECT_EQ(probe->IsReversing(), c.reverses) << c.shotAt;
        if (c.reverses) {
            // Half the top speed (10 m/s), backwards, and the wanted heading is the turned one.
            EXPECT_LT(probe->GetCurrentSpeed(), 0.0f);
            EXPECT_NEAR(probe->TargetSpeed(), -5.0f, 1e-3f);
            EXPECT_NEAR(probe->GetWantedHeading(), 0.0f, 1e-4f);
            EXPECT_LT(probe->GetPositionVector().z, 62.5f);
        } else {
            // More than 45 degrees off: barely any way forward.
            EXPECT_LT(std::fabs(probe->GetCurrentSpeed()), 0.01f);
        }
        probe->Release();
    }
}

TEST_F(VehicleDrivingTest, AShortWayBehindIsBackedUpWithoutFire) {
    // 10 cells behind: 100 is below the 1600 x u limit.
    auto probe = NewProbe(kDrivingTruck, 30.5f, 40.5f);
    probe->FollowCells({{30, 40}, {30, 30}});
    DrivingSteps(*probe, 20);
    EXPECT_TRUE(probe->IsReversing());
    EXPECT_LT(probe->GetCurrentSpeed(), 0.0f);
    probe->Release();
}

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
        probe->FollowCells({{10, 30}, {60, 30}});
        DrivingSteps(*probe, 20);
        if (c.moves)
            EXPECT_GT(probe->GetCurrentSpeed(), 0.1f) << c.heading;
        else
            EXPECT_LT(probe->GetCurrentSpeed(), 0.01f) << c.heading;
        probe->Release();
    }
}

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
        EXPECT_EQ(probe->GetCurrentSpeed() == 0.0f, c.stands) << c.to.x << "," << c.to.z;
        EXPECT_FALSE(probe->IsReversing());
        probe->Release();
    }
}

TEST_F(VehicleDrivingTest, AnAmphibiousVehicleDrivesAtHalfSpeedInWater) {
    C_Mapa* map = C_Mapa::GetInstancePtr();
    for (int x = 0; x < 64; ++x)
        for (int z = 0; z < 20; ++z) map->GetCell(x, z)->flags |= mapcell::kUnderWater;
    auto wet = NewProbe(kDrivingAmphibious, 10.5f, 2.5f, 0.0f, 901);
    auto dry = NewProbe(kDrivingAmphibious, 40.5f, 30.5f, 0.0f, 902);
    ASSERT_TRUE(wet && dry);
    wet->FollowCells({{10, 2}, {10, 19}});
    dry->FollowCells({{40, 30}, {40, 47}});
    DrivingSteps(*wet, 10);
    DrivingSteps(*dry, 10);
    EXPECT_GT(dry->GetCurrentSpeed(), 0.0f);
    EXPECT_NEAR(wet->GetCurrentSpeed(), dry->GetCurrentSpeed() * 0.5f, 1e-4f);
    wet->Release();
    dry->Release();
}

TEST_F(VehicleDrivingTest, SteeringStaysWithin45Degrees) {
    auto probe = NewProbe(kDrivingTruck, 20.5f, 20.5f);
    ASSERT_TRUE(probe);
    probe->SetCurrentSpeed(3.0f);
    for (float turn = -6.0f; turn <= 6.0f; turn += 0.05f) {
        probe->SpinWheels(turn, 0.0f);
        EXPECT_LE(std::fabs(probe->GetSignedSteering()), 0.7853982f + 1e-5f) << turn;
        float expected = -turn;
        while (expected > 3.14159265f) expected -= 6.2831853f;
        while (expected < -3.14159265f) expected += 6.2831853f;
        if (std::fabs(expected) < 0.78f) EXPECT_NEAR(probe->GetSignedSteering(), expected, 1e-4f) << turn;
    }
    probe->Release();
}

// A truck on a fixed path: north 12 cells, north-east, then east; every frame of 50 ms for 10 s its place and
// heading. The values were recorded from this driving and pin it down.
struct VehicleGoldenSample {
    float x, z, heading, speed;
};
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
    {10.5000f, 12.6495f, 0.00000f, 4.7402f},
    {10.5000f, 12.9085f, 0.00000f, 5.1797f},
    {10.5000f, 13.1876f, 0.00000f, 5.5819f},
    {10.5000f, 13.4853f, 0.00000f, 5.9551f},
    {10.5000f, 13.8006f, 0.00000f, 6.3050f},
    {10.5000f, 14.1283f, 0.00000f, 6.5550f},
    {10.5000f, 14.4686f, 0.00000f, 6.8050f},
    {10.5000f, 14.8213f, 0.00000f, 7.0550f},
    {10.5000f, 15.1866f, 0.00000f, 7.3050f},
    {10.5000f, 15.5643f, 0.00000f, 7.5550f},
    {10.5000f, 15.9559f, 0.00000f, 7.8307f},
    {10.5000f, 16.3607f, 0.00000f, 8.0968f},
    {10.5000f, 16.7774f, 0.00000f, 8.3333f},
    {10.5000f, 17.1940f, 0.00000f, 8.3333f},
    {10.5000f, 17.6107f, 0.00000f, 8.3333f},
    {10.5000f, 18.0274f, 0.00000f, 8.3333f},
    {10.5000f, 18.4565f, 0.00000f, 8.5833f},
    {10.5000f, 18.8982f, 0.00000f, 8.8333f},
    {10.5000f, 19.3524f, 0.00000f, 9.0833f},
    {10.5000f, 19.8190f, 0.00000f, 9.3333f},
    {10.5000f, 20.2524f, 0.00000f, 8.6667f},
    {10.5000f, 20.6524f, 0.00000f, 8.0000f},
    {10.5000f, 21.0190f, 0.00000f, 7.3333f},
    {10.5000f, 21.3524f, 0.00000f, 6.6667f},
    {10.5000f, 21.6649f, 0.00000f, 6.2500f},
    {10.5000f, 21.9524f, 0.00000f, 5.7500f},
    {10.5002f, 22.2149f, 0.00063f, 5.2500f},
    {10.5006f, 22.4524f, 0.00188f, 4.7500f},
    {10.5014f, 22.6649f, 0.00375f, 4.2500f},
    {10.5026f, 22.8524f, 0.00625f, 3.7500f},
    {10.5041f, 23.0149f, 0.00938f, 3.2500f},
    {10.5059f, 23.1524f, 0.01313f, 2.7500f},
    {10.5079f, 23.2648f, 0.01750f, 2.2500f},
    {10.5098f, 23.3523f, 0.02250f, 1.7500f},
    {10.5116f, 23.4148f, 0.02813f, 1.2500f},
    {10.5129f, 23.4523f, 0.03438f, 0.7500f},
    {10.5134f, 23.4648f, 0.04125f, 0.2500f},
    {10.5134f, 23.4648f, 0.04875f, 0.0010f},
    {10.5134f, 23.4649f, 0.05688f, 0.0010f},
    {10.5134f, 23.4649f, 0.06563f, 0.0010f},
    {10.5134f, 23.4650f, 0.07500f, 0.0010f},
    {10.5134f, 23.4650f, 0.08500f, 0.0010f},
    {10.5134f, 23.4651f, 0.09563f, 0.0010f},
    {10.5134f, 23.4651f, 0.10688f, 0.0010f},
    {10.5134f, 23.4652f, 0.11875f, 0.0010f},
    {10.5134f, 23.4652f, 0.13125f, 0.0010f},
    {10.5135f, 23.4653f, 0.14438f, 0.0010f},
    {10.5135f, 23.4653f, 0.15813f, 0.0010f},
    {10.5135f, 23.4654f, 0.17250f, 0.0010f},
    {10.5135f, 23.4654f, 0.18750f, 0.0000f},
    {10.5135f, 23.4654f, 0.20313f, 0.0001f},
    {10.5135f, 23.4654f, 0.21938f, 0.0005f},
    {10.5135f, 23.4655f, 0.23625f, 0.0015f},
    {10.5135f, 23.4656f, 0.25375f, 0.0033f},
    {10.5136f, 23.4659f, 0.27188f, 0.0062f},
    {10.5138f, 23.4664f, 0.29063f, 0.0105f},
    {10.5140f, 23.4672f, 0.31000f, 0.0166f},
    {10.5144f, 23.4684f, 0.33000f, 0.0248f},
    {10.5150f, 23.4700f, 0.35062f, 0.0355f},
    {10.5159f, 23.4723f, 0.37187f, 0.0492f},
    {10.5172f, 23.4754f, 0.39375f, 0.0662f},
    {10.5190f, 23.4794f, 0.41625f, 0.0872f},
    {10.5213f, 23.4845f, 0.43937f, 0.1124f},
    {10.5245f, 23.4908f, 0.46312f, 0.1425f},
    {10.5287f, 23.4987f, 0.48750f, 0.1780f},
    {10.5341f, 23.5083f, 0.51250f, 0.2195f},
    {10.5409f, 23.5198f, 0.53812f, 0.2675f},
    {10.5496f, 23.5334f, 0.56437f, 0.3226f},
    {10.5603f, 23.5494f, 0.59125f, 0.3854f},
    {10.5735f, 23.5680f, 0.61875f, 0.4567f},
    {10.5897f, 23.5894f, 0.64562f, 0.5365f},
    {10.6091f, 23.6139f, 0.67187f, 0.6250f},
    {10.6323f, 23.6415f, 0.69750f, 0.7224f},
    {10.6597f, 23.6726f, 0.72250f, 0.8287f},
    {10.6918f, 23.7073f, 0.74687f, 0.9439f},
    {10.7290f, 23.7456f, 0.77062f, 1.0680f},
    {10.7718f, 23.7877f, 0.79375f, 1.2010f},
    {10.8207f, 23.8337f, 0.81625f, 1.3427f},
    {10.8762f, 23.8836f, 0.83812f, 1.4931f},
    {10.9388f, 23.9375f, 0.85937f, 1.6520f},
    {11.0089f, 23.9955f, 0.88000f, 1.8192f},
    {11.0870f, 24.0575f, 0.90000f, 1.9946f},
    {11.1736f, 24.1235f, 0.91937f, 2.1781f},
    {11.2692f, 24.1936f, 0.93812f, 2.3694f},
    {11.3741f, 24.2676f, 0.95625f, 2.5683f},
    {11.4888f, 24.3456f, 0.97375f, 2.7748f},
    {11.6138f, 24.4275f, 0.99062f, 2.9886f},
    {11.7494f, 24.5133f, 1.00687f, 3.2096f},
    {11.8961f, 24.6029f, 1.02250f, 3.4378f},
    {12.0543f, 24.6962f, 1.03750f, 3.6732f},
    {12.2243f, 24.7934f, 1.05187f, 3.9159f},
    {12.4063f, 24.8945f, 1.06340f, 4.1649f},
    {12.5994f, 25.0015f, 1.06494f, 4.4147f},
    {12.8113f, 25.1188f, 1.06520f, 4.8446f},
    {13.0251f, 25.2371f, 1.06526f, 4.8863f},
    {13.2374f, 25.3580f, 1.05330f, 4.8854f},
    {13.4477f, 25.4810f, 1.04134f, 4.8734f},
    {13.6555f, 25.6060f, 1.02934f, 4.8498f},
    {13.8602f, 25.7326f, 1.01724f, 4.8142f},
    {14.0614f, 25.8603f, 1.00499f, 4.7658f},
    {14.2583f, 25.9889f, 0.99255f, 4.7041f},
    {14.4505f, 26.1178f, 0.97985f, 4.6282f},
    {14.6372f, 26.2466f, 0.96682f, 4.5372f},
    {14.7968f, 26.3599f, 0.95341f, 3.9149f},
    {14.9296f, 26.4570f, 0.93938f, 3.2892f},
    {15.0437f, 26.5430f, 0.92472f, 2.8576f},
    {15.1556f, 26.6302f, 0.90943f, 2.8368f},
    {15.2652f, 26.7183f, 0.89352f, 2.8132f},
    {15.3723f, 26.8074f, 0.87706f, 2.7851f},
    {15.4764f, 26.8969f, 0.86050f, 2.7472f},
    {15.5773f, 26.9866f, 0.84379f, 2.6991f},
    {15.6744f, 27.0760f, 0.82684f, 2.6407f},
    {15.7675f, 27.1647f, 0.80958f, 2.5716f},
    {15.8562f, 27.2522f, 0.79192f, 2.4917f},
    {15.9401f, 27.3381f, 0.77378f, 2.4007f},
    {16.0188f, 27.4218f, 0.75504f, 2.2989f},
    {16.0922f, 27.5028f, 0.73568f, 2.1860f},
    {16.1598f, 27.5806f, 0.71569f, 2.0618f},
    {16.2215f, 27.6546f, 0.69508f, 1.9269f},
    {16.2772f, 27.7243f, 0.67384f, 1.7828f},
    {16.3161f, 27.7753f, 0.65198f, 1.2828f},
    {16.3405f, 27.8058f, 0.67447f, 0.7828f},
    {16.3496f, 27.8167f, 0.69758f, 0.2828f},
    {16.3549f, 27.8226f, 0.72132f, 0.1592f},
    {16.3605f, 27.8287f, 0.74568f, 0.1652f},
    {16.3665f, 27.8350f, 0.77066f, 0.1739f},
    {16.3731f, 27.8414f, 0.79628f, 0.1857f},
    {16.3805f, 27.8483f, 0.82251f, 0.2011f},
    {16.3888f, 27.8556f, 0.84937f, 0.2209f},
    {16.3983f, 27.8634f, 0.87686f, 0.2456f},
    {16.4091f, 27.8720f, 0.90497f, 0.2759f},
    {16.4217f, 27.8813f, 0.93371f, 0.3126f},
    {16.4363f, 27.8914f, 0.96307f, 0.3562f},
    {16.4534f, 27.9026f, 0.99306f, 0.4077f},
    {16.4733f, 27.9147f, 1.02367f, 0.4677f},
    {16.4967f, 27.9280f, 1.05366f, 0.5367f},
    {16.5238f, 27.9424f, 1.08302f, 0.6150f},
    {16.5553f, 27.9580f, 1.11175f, 0.7029f},
    {16.5917f, 27.9747f, 1.13987f, 0.8006f},
    {16.6335f, 27.9925f, 1.16735f, 0.9083f},
    {16.6812f, 28.0114f, 1.19421f, 1.0262f},
    {16.7354f, 28.0312f, 1.22045f, 1.1544f},
    {16.7967f, 28.0518f, 1.24606f, 1.2929f},
    {16.8655f, 28.0731f, 1.27105f, 1.4417f},
    {16.9426f, 28.0949f, 1.29541f, 1.6010f},
    {17.0283f, 28.1169f, 1.31915f, 1.7708f},
    {17.1233f, 28.1390f, 1.34226f, 1.9509f},
    {17.2282f, 28.1609f, 1.36475f, 2.1416f},
    {17.3433f, 28.1824f, 1.38661f, 2.3427f},
    {17.4693f, 28.2031f, 1.40785f, 2.5544f},
    {17.6068f, 28.2228f, 1.42846f, 2.7768f},
    {17.7561f, 28.2412f, 1.44844f, 3.0100f},
    {17.9180f, 28.2579f, 1.46781f, 3.2543f},
    {18.0924f, 28.2744f, 1.47675f, 3.5039f},
    {18.2793f, 28.2919f, 1.47731f, 3.7539f},
    {18.4786f, 28.3106f, 1.47735f, 4.0039f},
    {18.6904f, 28.3304f, 1.47735f, 4.2539f},
    {18.9258f, 28.3525f, 1.47735f, 4.7291f},
    {19.1825f, 28.3765f, 1.47735f, 5.1565f},
    {19.4587f, 28.4024f, 1.47735f, 5.5485f},
    {19.7531f, 28.4300f, 1.47735f, 5.9128f},
    {20.0575f, 28.4585f, 1.47735f, 6.1152f},
    {20.3719f, 28.4878f, 1.47797f, 6.3149f},
    {20.6961f, 28.5176f, 1.47922f, 6.5117f},
    {21.0300f, 28.5476f, 1.48110f, 6.7052f},
    {21.3735f, 28.5776f, 1.48360f, 6.8951f},
    {21.7262f, 28.6074f, 1.48672f, 7.0806f},
    {22.0536f, 28.6337f, 1.49047f, 6.5675f},
    {22.3554f, 28.6567f, 1.49485f, 6.0551f},
    {22.6319f, 28.6763f, 1.49985f, 5.5435f},
    {22.8905f, 28.6933f, 1.50547f, 5.1833f},
    {23.1342f, 28.7077f, 1.51172f, 4.8811f},
    {23.3591f, 28.7194f, 1.51860f, 4.5049f},
    {23.5608f, 28.7284f, 1.52610f, 4.0388f},
    {23.7374f, 28.7349f, 1.53422f, 3.5329f},
    {23.9241f, 28.7401f, 1.54297f, 3.7363f},
    {24.1212f, 28.7440f, 1.55110f, 3.9425f},
    {24.3287f, 28.7465f, 1.55860f, 4.1511f},
    {24.5468f, 28.7477f, 1.56547f, 4.3618f},
    {24.7755f, 28.7475f, 1.57172f, 4.5741f},
    {25.0149f, 28.7459f, 1.57735f, 4.7875f},
    {25.2649f, 28.7430f, 1.58235f, 5.0014f},
    {25.5257f, 28.7388f, 1.58672f, 5.2153f},
};

TEST_F(VehicleDrivingTest, ATruckDrivesTheGoldenTrajectory) {
    auto probe = NewProbe(kDrivingTruck, 10.5f, 10.5f);
    ASSERT_TRUE(probe);
    probe->FollowCells({{10, 10}, {10, 14}, {10, 18}, {10, 22}, {13, 25}, {16, 28}, {20, 28}, {24, 28}, {28, 28}, {32, 28}, {36, 28}});
    std::vector<VehicleGoldenSample> samples;
    for (int frame = 0; frame <= 200; ++frame) {
        const vector3<float>& p = probe->GetPositionVector();
        samples.push_back({p.x, p.z, probe->GetHeading(), probe->GetCurrentSpeed()});
        probe->Control(50);
    }
    if (std::getenv("VEHICLE_GOLDEN_PRINT")) {
        for (const auto& s : samples) std::printf("    {%.4ff, %.4ff, %.5ff, %.4ff},\n", s.x, s.z, s.heading, s.speed);
    }
    ASSERT_EQ(samples.size(), std::size(kVehicleGoldenTrajectory));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const VehicleGoldenSample& g = kVehicleGoldenTrajectory[i];
        EXPECT_NEAR(samples[i].x, g.x, 2e-3f) << i;
        EXPECT_NEAR(samples[i].z, g.z, 2e-3f) << i;
        EXPECT_NEAR(samples[i].heading, g.heading, 2e-4f) << i;
        EXPECT_NEAR(samples[i].speed, g.speed, 2e-3f) << i;
    }
    probe->Release();
}
