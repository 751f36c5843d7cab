// The vehicle's hull on the ground: following slopes, evening out steps, the chassis rocking within
// 4 degrees and levelling again on flat ground, and the wheels' suspension.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <vector>

#include "EngineRender/VideoTestSupport.h"
#include "Engine/Terrain/Field.h"
#include "Engine/Terrain/TerrainCache.h"
#include "VehicleTestSupport.h"

using namespace vehicletest;

namespace {
// Model numbers of the two rows SetUp adds. NewProbe and AddVehicleType must be given the same
// ones, since the number also names the model file.
constexpr int kHullTruck = 520;
constexpr int kHullTank = 521;

// Holds for unit quaternions only. With t = 2 (u x v) the sum becomes v + w t + u x t. A quarter
// turn about y, q = (0, 0.7071, 0, 0.7071), takes (0, 0, 1) like this: t = (1.414, 0, 0), w t =
// (1, 0, 0), u x t = (0, 0, -1), result (1, 0, 0).
vector3<float> HullTestRotate(const _TQUATERNION& q, const vector3<float>& v) {
    // v + 2 w (u x v) + 2 u x (u x v), u the vector part.
    const vector3<float> u{q.x, q.y, q.z};
    const auto cross = [](const vector3<float>& a, const vector3<float>& b) {
        return vector3<float>{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    };
    const vector3<float> t = cross(u, v) * 2.0f;
    return v + t * q.w + cross(u, t);
}

// The whole turn in radians, whatever its axis. fabs gives q and -q, which are the same rotation,
// the same angle; min keeps a w rounded just above 1 from making acos return NaN.
float HullTestAngle(const _TQUATERNION& q) { return 2.0f * std::acos(std::min(1.0f, std::fabs(q.w))); }

// The field needs a device: the recording one, on a quiet window.
class VehicleHullTest : public VehicleFixture {
protected:
    // The recording backend is set before the adapters are enumerated and the device is created,
    // and the device exists before any ground is loaded. A failed ASSERT here leaves SetUp early,
    // but gtest still runs TearDown, which therefore checks the window for null.
    void SetUp() override {
        Platform::ResetRecordingDefaults();
        Platform::SetDefaultDeviceBackend(Platform::DeviceBackend::Recording);
        EnumerateAdapters(GetAdapterTable());
        S3D::StateBlock::ResetLastApplied();
        hullWindow = gltest::QuietWindow("VehicleHullTestClass", 320, 240);
        ASSERT_NE(hullWindow, nullptr);
        VideoModeRequest request;
        request.window = hullWindow;
        request.width = 320;
        request.height = 240;
        request.bitsPerPixel = 32;
        request.windowed = true;
        request.depth24 = true;
        ASSERT_TRUE(C_Video::GetInstancePtr()->CreateDevice(request));
        VehicleFixture::SetUp();
        hullCache = (std::filesystem::current_path() / "Cache").string();
        S3D::SetTerrainCacheFolder(hullCache.c_str());
        TF_RTSUnit* truck = AddVehicleType(kHullTruck, UNIT_TYPE_TRANSPORT, VehicleTestTruckNodes(2), 2);
        truck->swRuedasdir = 1;
        // The tank nodes have no wheels, so the truck's four are added: the suspension test needs
        // a tracked vehicle that also has wheel parts. rfind at position 0 tests for the prefix.
        std::vector<VehicleTestNode> tank = VehicleTestTankNodes();
        for (VehicleTestNode& wheel : VehicleTestTruckNodes(2))
            if (wheel.name.rfind("Rueda", 0) == 0) tank.push_back(wheel);
        AddVehicleType(kHullTank, UNIT_TYPE_TANK, tank, 2);
    }
    // Undone from the user back to the owner: the map lets go of the field, the field is released
    // while the device still exists, then the device goes and last its window.
    void TearDown() override {
        C_Mapa::GetInstancePtr()->SetField(nullptr);
        hullField.Release();
        VehicleFixture::TearDown();
        S3D::SetTerrainCacheFolder(nullptr);
        C_Video::Release();
        if (hullWindow) DestroyWindow(hullWindow);
        Platform::ResetRecordingDefaults();
        EnumerateAdapters(GetAdapterTable());
    }
    // Samples one height per whole metre and hands the field to the map. The index is x * 513 + z,
    // so neighbours in memory differ in z: the sample at (20, 50) has index 10310.
    void LoadHullGround(const std::function<float(float, float)>& height) {
        std::vector<float> heights(513u * 513u, 0.0f);
        for (std::uint32_t z = 0; z < 513; ++z)
            for (std::uint32_t x = 0; x < 513; ++x) heights[x * 513 + z] = height(static_cast<float>(x), static_cast<float>(z));
        ASSERT_TRUE(hullField.Load("map_000", 513, 513, heights.data(), 1.0f, 0.02f, 0.0f));
        C_Mapa::GetInstancePtr()->SetField(&hullField);
    }
    // Control takes milliseconds, so 20 frames are one second.
    static void HullFrames(VehicleDriveProbe& probe, int frames) {
        for (int i = 0; i < frames; ++i) probe.Control(50);
    }

    HWND hullWindow = nullptr;
    std::string hullCache;
    // The map is given a pointer to this member, so SetField(nullptr) has to come before each
    // Release.
    CFieldROAM hullField;
};
}  // namespace

TEST_F(VehicleHullTest, TheHullFacesItsHeadingOnLevelGroundAndPitchesWithTheSlope) {
    LoadHullGround([](float, float z) { return z < 40.0f ? 2.0f : 2.0f + 0.1f * (z - 40.0f); });
    auto level = NewProbe(kHullTruck, 20.5f, 20.5f, 0.7f, 901);
    auto sloped = NewProbe(kHullTruck, 20.5f, 50.5f, 0.0f, 902);
    ASSERT_TRUE(level && sloped);
    HullFrames(*level, 20);
    HullFrames(*sloped, 20);
    // Level: the plain turn by the heading, forward along (sin h, 0, cos h).
    const vector3<float> forward = HullTestRotate(level->GetHullOrientation(), {0.0f, 0.0f, 1.0f});
    EXPECT_NEAR(forward.x, std::sin(0.7f), 1e-4f);
    EXPECT_NEAR(forward.y, 0.0f, 1e-4f);
    EXPECT_NEAR(forward.z, std::cos(0.7f), 1e-4f);
    EXPECT_NEAR(level->GetPositionVector().y, 2.0f, 1e-3f);
    // Up the slope: the nose rises 0.1 per metre and the hull sits on the ground.
    const vector3<float> up = HullTestRotate(sloped->GetHullOrientation(), {0.0f, 0.0f, 1.0f});
    // Divided by the horizontal length, y is the slope itself; y alone would be the sine, 0.0995.
    EXPECT_NEAR(up.y / std::sqrt(up.x * up.x + up.z * up.z), 0.1f, 2e-3f);
    EXPECT_NEAR(sloped->GetPositionVector().y, 2.0f + 0.1f * 10.5f, 0.05f);
    level->Release();
    sloped->Release();
}

TEST_F(VehicleHullTest, TheChassisNeverTiltsMoreThanFourDegreesAndLevelGroundResetsIt) {
    // A steep slope west of x = 32, flat ground east of it.
    LoadHullGround([](float x, float z) { return x < 32.0f ? 0.6f * z : 0.0f; });
    auto probe = NewProbe(kHullTruck, 16.5f, 20.5f, 0.0f);
    ASSERT_TRUE(probe);
    // The path climbs straight along z and stays at x = 16, well away from the edge at 32.
    probe->FollowCells({{16, 20}, {16, 40}});
    // A sideways recoil during the climb puts the limit to the test with both causes of tilt at
    // work.
    probe->StartRecoil(vector3<float>{1.0f, 0.0f, 0.0f}, 0.5f, 20.0f);
    float largest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        probe->Control(50);
        largest = std::max(largest, HullTestAngle(probe->GetChassisRotation()));
        EXPECT_LE(HullTestAngle(probe->GetChassisRotation()), C_RTSVehicleUnit::kMaxChassisTilt + 1e-4f) << i;
    }
    // Guards against a chassis that never moves, which would meet the limit trivially. 4 degrees
    // are 0.0698 rad, so it has to come close.
    EXPECT_GT(largest, 0.06f);
    EXPECT_NEAR(probe->GetSlopeAngle(), C_RTSVehicleUnit::kMaxChassisTilt, 1e-5f);

    // Onto flat ground and standing: nothing of the slope stays in the chassis.
    probe->StopMovement();
    probe->SetPosition(vector3<float>{48.5f, 0.0f, 20.5f});
    probe->FollowTerrain(true);
    HullFrames(*probe, 80);
    EXPECT_EQ(probe->GetSlopeAngle(), 0.0f);
    // Stricter than it looks: the largest float below 1 already gives an angle of about 7e-4, so w
    // must round to 1.
    EXPECT_NEAR(HullTestAngle(probe->GetChassisRotation()), 0.0f, 1e-4f);
    probe->Release();
}

TEST_F(VehicleHullTest, StepsOfMoreThanFiveMetresAreEvenedOutAndSmallerOnesTilt) {
    const struct {
        float step;
        bool level;
    } hullStepCases[] = {{8.0f, true}, {4.0f, false}};
    for (const auto& c : hullStepCases) {
        const float step = c.step;
        LoadHullGround([step](float x, float) { return x >= 21.0f ? step : 0.0f; });
        // The tank's right track ends stand at x = 21.7, the left ones at 19.3.
        auto probe = NewProbe(kHullTank, 20.5f, 20.5f, 0.0f);
        ASSERT_TRUE(probe);
        ASSERT_EQ(probe->GetContactKind(), 2);
        probe->FollowTerrain(true);
        // The target orientation is read straight after FollowTerrain, so no frames are needed for
        // the hull to settle. A positive y means the right side is up.
        const vector3<float> right = HullTestRotate(probe->GetHullTargetOrientation(), {1.0f, 0.0f, 0.0f});
        if (c.level) {
            EXPECT_NEAR(right.y, 0.0f, 1e-4f) << step;
            // The level hull stands at the height of the upper side, not at the mean.
            EXPECT_NEAR(probe->GetTargetHeight(), step, 1e-3f);
        } else {
            // 4 m of rise over the 2.4 m between the tracks gives a y of about 0.86.
            EXPECT_GT(right.y, 0.5f) << step;
        }
        probe->Release();
        C_Mapa::GetInstancePtr()->SetField(nullptr);
        hullField.Release();
    }
}

TEST_F(VehicleHullTest, WheelsFollowBumpsWithinHalfTheirRadiusButATankHasNoSuspension) {
    LoadHullGround([](float x, float z) { return 1.0f + 0.4f * std::sin(x * 1.3f) * std::cos(z * 0.9f); });
    auto truck = NewProbe(kHullTruck, 20.5f, 20.5f, 0.0f, 901);
    auto tank = NewProbe(kHullTank, 40.5f, 20.5f, 0.0f, 902);
    ASSERT_TRUE(truck && tank);
    HullFrames(*truck, 10);
    HullFrames(*tank, 10);
    float moved = 0.0f;
    for (int part : std::vector<int>{vehicleparts::LEFT_WHEEL, vehicleparts::LEFT_WHEEL + 1, vehicleparts::RIGHT_WHEEL, vehicleparts::RIGHT_WHEEL + 1}) {
        ASSERT_NE(truck->GetPart(part), nullptr);
        // The wheel dummies rest at y = 0.5, so the difference is what the suspension added.
        const float offset = truck->GetPart(part)->GetAffineParts().t.y - 0.5f;
        EXPECT_LE(std::fabs(offset), 0.25f + 1e-5f) << part;
        moved = std::max(moved, std::fabs(offset));
        ASSERT_NE(tank->GetPart(part), nullptr);
        // Compared exactly: a tank's wheel keeps the place the model gave it.
        EXPECT_EQ(tank->GetPart(part)->GetAffineParts().t.y, 0.5f) << part;
    }
    // Without this a truck whose wheels never moved would pass as well.
    EXPECT_GT(moved, 0.01f);
    truck->Release();
    tank->Release();
}
