// The battle scene's sun flare: placed by the sun position (set up once, then only moved), faded by
// the scene's update, drawn by every frame (the scene pass, and faint in the glow pass), released
// with the device objects; and the scene's occlusion ray over terrain and objects.
#include "BattleSceneTestSupport.h"

using namespace battletest;

namespace {

class BattleLensFlareTest : public BattleSceneTest {
protected:
    // The sun far ahead of the camera and a little up, as the time of day would place it.
    void SunAhead() { scene->SetSunPosition(0.0f, 600.0f, 6000.0f); }
};

TEST_F(BattleLensFlareTest, TheSunPositionSetsTheFlareUpOnceThenMovesIt) {
    C_LensFlare& flare = scene->GetLensFlare();
    SunAhead();
    EXPECT_TRUE(flare.IsElementEnabled(0));
    EXPECT_TRUE(flare.IsElementEnabled(7));
    EXPECT_FALSE(flare.IsElementEnabled(8));
    EXPECT_EQ(flare.GetFadeTime(), 600u);
    EXPECT_EQ(*flare.GetPositionPtr(), (vector3<float>{0.0f, 600.0f, 6000.0f}));
    // A second position only moves it: the fade is kept.
    flare.SetFade(0.5f);
    scene->SetSunPosition(100.0f, 700.0f, 6000.0f);
    EXPECT_EQ(*flare.GetPositionPtr(), (vector3<float>{100.0f, 700.0f, 6000.0f}));
    EXPECT_EQ(flare.GetFade(), 0.5f);
    EXPECT_EQ(scene->GetSunPosition(), (vector3<float>{100.0f, 700.0f, 6000.0f}));
    // Released with the device objects, set up again with the next ones at the same sun.
    scene->ReleaseDeviceObjects();
    EXPECT_FALSE(flare.IsElementEnabled(0));
    EXPECT_EQ(flare.GetFade(), 0.0f);
    scene->RestoreDeviceObjects();
    EXPECT_TRUE(flare.IsElementEnabled(0));
    EXPECT_EQ(*flare.GetPositionPtr(), (vector3<float>{100.0f, 700.0f, 6000.0f}));
}

TEST_F(BattleLensFlareTest, TheSceneUpdateFadesItAndEveryFrameDrawsIt) {
    C_LensFlare& flare = scene->GetLensFlare();
    SunAhead();
    scene->Update(300);
    EXPECT_NEAR(flare.GetFade(), 0.5f, 1e-6f);
    scene->Update(300);
    EXPECT_EQ(flare.GetFade(), 1.0f);

    // Without glow: the scene pass at full strength.
    int calls = flare.GetDrawCalls();
    scene->SetPassTrace(true);
    scene->Render(0x4000);
    EXPECT_NE(Trace().find("LensFlare"), std::string::npos);
    EXPECT_EQ(flare.GetDrawCalls(), calls + 1);
    EXPECT_EQ(flare.GetLastIntensity(), 1.0f);
    EXPECT_GT(flare.GetLastElementsDrawn(), 0);

    // With glow: drawn into the glow picture faintly (when the glow targets exist) and then over
    // the scene at full strength.
    calls = flare.GetDrawCalls();
    scene->Render(0);
    EXPECT_GE(flare.GetDrawCalls(), calls + 1);
    EXPECT_LE(flare.GetDrawCalls(), calls + 2);
    EXPECT_EQ(flare.GetLastIntensity(), 1.0f);
    EXPECT_GT(flare.GetLastElementsDrawn(), 0);

    // The sun behind the camera fades it out.
    scene->SetSunPosition(0.0f, 600.0f, -6000.0f);
    scene->Update(600);
    EXPECT_EQ(flare.GetFade(), 0.0f);
    scene->Render(0x4000);
    EXPECT_EQ(flare.GetLastElementsDrawn(), 0);
}

TEST_F(BattleLensFlareTest, TheOcclusionRayMeetsTerrainAndObjectsWithinItsDistance) {
    LoadField();
    // The field is flat at height 2; the ray starts at height 10.
    const vector3<float> origin{16.0f, 10.0f, 16.0f};
    const vector3<float> down{0.6f, -0.8f, 0.0f}, up{0.6f, 0.8f, 0.0f};
    EXPECT_TRUE(scene->IsRayOccluded(origin, down, 100.0f));
    EXPECT_FALSE(scene->IsRayOccluded(origin, down, 5.0f)) << "the ground lies 10 along the ray";
    EXPECT_FALSE(scene->IsRayOccluded(origin, up, 1000.0f));
    // Straight up the terrain's walk answers the ground below: that is no hit.
    EXPECT_FALSE(scene->IsRayOccluded(origin, {0.0f, 1.0f, 0.0f}, 1000.0f));
    EXPECT_TRUE(scene->IsRayOccluded(origin, {0.0f, -1.0f, 0.0f}, 100.0f));
    // A box in the way (about 7.5 along the ray), and the same box beyond the distance.
    Add(Box(22.0f, 18.0f, 16.0f, 2.0f));
    EXPECT_TRUE(scene->IsRayOccluded(origin, up, 1000.0f));
    EXPECT_FALSE(scene->IsRayOccluded(origin, up, 5.0f));
}

TEST_F(BattleLensFlareTest, AnObjectBetweenTheEyeAndTheSunHidesTheFlare) {
    C_LensFlare& flare = scene->GetLensFlare();
    SunAhead();
    scene->Update(600);
    ASSERT_EQ(flare.GetFade(), 1.0f);
    // A large box straight ahead of the eye at (0, 10, 0).
    Add(Box(0.0f, 20.0f, 200.0f, 60.0f));
    scene->Update(300);
    EXPECT_NEAR(flare.GetFade(), 0.5f, 1e-6f);
    scene->Update(300);
    EXPECT_EQ(flare.GetFade(), 0.0f);
}

}  // namespace
