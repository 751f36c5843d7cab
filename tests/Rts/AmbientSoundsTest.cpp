// The water and forest ambience around the camera.
#include <gtest/gtest.h>

#include <vector>

#include "Rts/AmbientSounds.h"
#include "Rts/Mapa.h"
#include "Rts/MapaTestObjects.h"

namespace {

// The ambience under test gets its switch, volume setting and camera from the public fields here,
// and its calls are written back into the others for the tests to read. Handles count up from 7,
// so the first loop of a test is 7. volume and pan start at 1, a value the checks reject, so
// levels that were not set show up as a failure.
class AmbientRecordingOutput : public IRTSAmbientSoundOutput {
public:
    bool IsEnabled() override { return enabled; }
    float GetEffectsVolume() override { return setting; }
    bool GetCameraPosition(vector3<float>* position) override {
        *position = camera;
        return true;
    }
    int StartLoop(int sound, const vector3<float>& position) override {
        starts.push_back(sound);
        where = position;
        return next++;
    }
    void MoveLoop(int handle, const vector3<float>& position) override {
        ++moves;
        (void)handle;
        where = position;
    }
    void StopLoop(int handle) override { stops.push_back(handle); }
    void SetLevels(int handle, long v, long p) override {
        (void)handle;
        volume = v;
        pan = p;
    }
    bool enabled = true;
    float setting = 1.0f;
    vector3<float> camera{};
    vector3<float> where{};
    std::vector<int> starts, stops;
    int moves = 0, next = 7;
    long volume = 1, pan = 1;
};

class AmbientSoundsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The map is one shared instance, so a grid left by an earlier test has to go before this
        // one is made.
        C_Mapa::GetInstancePtr()->Release();
        ASSERT_TRUE(C_Mapa::GetInstancePtr()->CreateCellGrid(400, 200));
        // A lake from x 100 to 120.
        for (int x = 100; x <= 120; ++x)
            for (int z = 0; z < 200; ++z) C_Mapa::GetInstancePtr()->GetCell(x, z)->flags |= mapcell::kUnderWater;
    }
    void TearDown() override { C_Mapa::GetInstancePtr()->Release(); }
    AmbientRecordingOutput out;
};

TEST_F(AmbientSoundsFixture, LakeSixtyAwayPlaysAndAMoveOfOneHundredFiftyStopsIt) {
    CRTSAmbientSounds ambience(&out);
    // 36 across and 48 up: 60 from the lake's shore.
    out.camera = {156.0f, 48.0f, 100.0f};
    ambience.Update();
    ASSERT_EQ(out.starts, std::vector<int>{CRTSAmbientSounds::kWaterSound});
    EXPECT_EQ(ambience.GetWaterSound(), 7);
    // The loop sits at the nearest water, not at the camera: 120 is the lake's last column, and z
    // stays in the camera's own row.
    EXPECT_EQ(out.where.x, 120.0f);
    EXPECT_EQ(out.where.z, 100.0f);
    EXPECT_LT(out.volume, 0);
    EXPECT_EQ(out.pan, 0);
    // Turning or climbing within the cell changes nothing.
    out.camera = {156.5f, 70.0f, 100.2f};
    ambience.Update();
    EXPECT_EQ(out.moves, 0);
    // Now 306 - 120 = 186 across, so the water is out of hearing and the loop with handle 7 must
    // be stopped, not just turned down.
    out.camera = {306.0f, 48.0f, 100.0f};
    ambience.Update();
    EXPECT_EQ(out.stops, std::vector<int>{7});
    EXPECT_EQ(ambience.GetWaterSound(), -1);
    EXPECT_EQ(ambience.GetTreeSound(), -1) << "no trees on this map";
}

TEST_F(AmbientSoundsFixture, TwoAmbiencesSearchEachForItself) {
    CRTSAmbientSounds first(&out), second(&out);
    out.camera = {156.0f, 48.0f, 100.0f};
    // Both see the same camera cell. If the last searched cell were shared between objects, the
    // second would find it unchanged and start nothing.
    first.Update();
    second.Update();
    EXPECT_EQ(out.starts.size(), 2u) << "the second's search is its own, not the first's cell";
}

TEST_F(AmbientSoundsFixture, VolumeFollowsDistanceAndTheEffectsSetting) {
    CRTSAmbientSounds ambience(&out);
    out.camera = {0.0f, 0.0f, 0.0f};
    struct AmbientVolumeCase { float setting; long volume; };
    // The source is 50 away with a range of 100. Halving the setting doubles the loss, from -3500
    // to -7000, and at 0.4 the expected level is -10000. The first row comes again at the end to
    // show that a quiet setting leaves nothing behind.
    const AmbientVolumeCase cases[] = {{1.0f, -3500}, {0.5f, -7000}, {0.4f, -10000}, {1.0f, -3500}};
    for (const auto& c : cases) {
        out.setting = c.setting;
        long volume = 1, pan = 1;
        ambience.ComputeVolume(vector3<float>{50.0f, 0.0f, 0.0f}, 100.0f, &volume, &pan);
        EXPECT_EQ(volume, c.volume) << c.setting;
        EXPECT_EQ(pan, 0);
    }
    long volume = 1, pan = 1;
    ambience.ComputeVolume(vector3<float>{0.0f, 0.0f, 0.0f}, 100.0f, &volume, &pan);
    EXPECT_EQ(volume, 0);
}

TEST_F(AmbientSoundsFixture, SilentWhileSoundEffectsAreOffOrNothingIsNear) {
    CRTSAmbientSounds ambience(&out);
    out.enabled = false;
    // The same place starts the water loop in the first test, so only the switch can explain the
    // silence here.
    out.camera = {156.0f, 48.0f, 100.0f};
    ambience.Update();
    EXPECT_TRUE(out.starts.empty());
    out.enabled = true;
    // This is 350 - 120 = 230 from the shore, so with effects on again it is distance that keeps
    // it silent.
    out.camera = {350.0f, 10.0f, 100.0f};
    ambience.Update();
    EXPECT_TRUE(out.starts.empty());
}

}  // namespace
