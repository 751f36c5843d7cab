// The order of a battle frame on the recording device: which passes run, in which order, for a
// table of render-flag words; the frame without a camera; the vertex constants around the
// particles.
#include "BattleSceneTestSupport.h"

using namespace battletest;

namespace {

const std::string kShadowed =
    "ShadowClear Slice4 TerrainSlice5 ShadowCascade3 Slice3 TerrainSlice4 ShadowCascade2 Slice2 TerrainSlice3 "
    "ShadowCascade1 Slice1 Grass";
const std::string kWater = "Terrain WaterRefraction WaterReflection WaterSurface";
const std::string kTail = "Clouds Propellers Tracers Sprites Particles Weather PathPaint Overlay";

struct FrameCase {
    const char* name;
    std::uint32_t flags;
    bool field;
    std::string trace;
};

const FrameCase kFrames[] = {
    {"everything", 0, true,
     "TreeLOD " + kShadowed + " " + kWater + " Decals TerrainSlice0 Trees Glow WaterDepth Translucent " + kTail},
    {"no field", 0, false,
     "TreeLOD ShadowClear Slice4 ShadowCascade3 Slice3 ShadowCascade2 Slice2 ShadowCascade1 Slice1 Decals Trees Glow "
     "Translucent " + kTail},
    {"no shadow maps", 0x10, true,
     "TreeLOD ShadowClear TerrainSlice0 UnslicedTerrain1 Grass Unsliced " + kWater +
         " Decals TerrainSlice0 Trees Glow WaterDepth Translucent " + kTail},
    {"no shadow maps, no post-process", 0x10 | 0x1000000, true,
     "TreeLOD TerrainSlice6 UnslicedTerrain6 Grass Unsliced " + kWater + " Decals TerrainSlice0 Trees WaterDepth "
     "Translucent " + kTail},
    {"no glow: sky first, lens flare", 0x4000, true,
     "Sky TreeLOD " + kShadowed + " " + kWater + " Decals TerrainSlice0 Trees LensFlare WaterDepth Translucent " +
         kTail},
    {"no glow and no sky", 0x4000 | 0x2000, true,
     "TreeLOD " + kShadowed + " " + kWater + " Decals TerrainSlice0 Trees LensFlare WaterDepth Translucent " + kTail},
    {"no terrain, trees, grass, decals", 0x1 | 0x8 | 0x20 | 0x40000, true,
     "ShadowClear Slice4 TerrainSlice5 ShadowCascade3 Slice3 TerrainSlice4 ShadowCascade2 Slice2 TerrainSlice3 "
     "ShadowCascade1 Slice1 TerrainSlice0 Glow Translucent " + kTail},
    {"no objects, particles, clouds, tracers, weather, paint", 0x400 | 0x200 | 0x10000 | 0x20000 | 0x8000 | 0x1000,
     true, "TreeLOD " + kShadowed + " " + kWater + " Decals TerrainSlice0 Trees Glow WaterDepth Sprites Overlay"},
};

}  // namespace

TEST_F(BattleSceneTest, FlagWordsSwitchThePassesOfTheFrame) {
    // Without water targets the two water pictures draw nothing inside them: what they draw is
    // the water test's.
    GetResourceManager()->ReleaseWaterTargets();
    for (const FrameCase& c : kFrames) {
        SCOPED_TRACE(c.name);
        if (c.field) LoadField();
        else scene->DeleteField();
        // Every case starts as after the restore: the shadow maps count as drawn.
        scene->ReleaseDeviceObjects();
        scene->RestoreDeviceObjects();
        scene->SetPassTrace(true);
        const unsigned frame = scene->GetFrameCounter();
        scene->Render(c.flags);
        EXPECT_EQ(Trace(), c.trace);
        EXPECT_EQ(scene->GetFrameCounter(), frame + 1);
        EXPECT_EQ(scene->GetRenderOptions(), c.flags);
        EXPECT_EQ(scene->GetShadowMapsDrawn(), !(c.flags & 0x10));
    }
}

TEST_F(BattleSceneTest, TheHdrOverrideDecidesTheGlowBit) {
    scene->SetPassTrace(true);
    scene->SetHdrOverride(true);
    scene->SetHdrAllowed(false);
    scene->Render(0);
    EXPECT_EQ(scene->GetRenderOptions(), 0x4000u);
    EXPECT_EQ(Trace().rfind("Sky ", 0), 0u) << Trace();
    scene->SetHdrAllowed(true);
    scene->Render(0x4000);
    EXPECT_EQ(scene->GetRenderOptions(), 0u);
    EXPECT_NE(Trace().find("Glow"), std::string::npos);
}

TEST_F(BattleSceneTest, AFrameWithoutACameraLogsAndDrawsNothing) {
    delete scene->PopCamera();
    scene->SetPassTrace(true);
    const unsigned frame = scene->GetFrameCounter();
    scene->Render(0);
    scene->Render(0);
    EXPECT_EQ(log.Count("ISceneManager::Render(): No hay camara inicializada"), 2u);
    EXPECT_EQ(scene->GetFrameCounter(), frame);
    EXPECT_TRUE(scene->GetPassTrace().empty());
}

TEST_F(BattleSceneTest, VertexConstantsSurviveTheParticleSteps) {
    // Below the clouds and above them: both particle steps write the save area back.
    for (float height : {10.0f, 400.0f}) {
        const vector3<float> eye{0.0f, height, 0.0f}, target{0.0f, height, 100.0f};
        scene->GetCamera()->SetPosition(&eye);
        scene->GetCamera()->SetTarget(&target);
        const float c200[4] = {1.5f, -2.0f, 3.25f, 4.0f};
        const float c0[4] = {0.5f, 0.25f, 0.125f, 1.0f};
        video->SetVertexShaderConstantF(200, c200, 1);
        video->SetVertexShaderConstantF(0, c0, 1);
        scene->Render(0);
        float back[4] = {};
        ASSERT_EQ(video->GetDevice()->GetVertexShaderConstantF(200, back, 1), D3D_OK);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(back[i], c200[i]) << height << " " << i;
        ASSERT_EQ(video->GetDevice()->GetVertexShaderConstantF(0, back, 1), D3D_OK);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(back[i], c0[i]) << height << " " << i;
    }
}

TEST_F(BattleSceneTest, LetterboxScissorsABandAtTopAndBottom) {
    scene->SetLetterboxAmount(0.5f);
    EXPECT_EQ(scene->LetterboxBand(600), 45);
    scene->SetLetterboxAmount(0.0f);
    EXPECT_EQ(scene->LetterboxBand(600), 0);
}

namespace {

// The render-target changes of a frame, in order: which target each SetRenderTarget made current
// (the back buffer or another surface), as the recording device saw them.
std::vector<std::string> TargetChanges(Platform::RecordingDevice* rec) {
    return rec->CallLines("SetRenderTarget");
}

}  // namespace

TEST_F(BattleSceneTest, ShadowsWaterAndGlowSwitchRenderTargetsOnlyWhenTheirFlagsAreClear) {
    CResourceManager* resources = GetResourceManager();
    resources->CreateShadowMapResources(CResourceManager::kShadowMapSize);
    ASSERT_TRUE(resources->CreateWaterTargets(CResourceManager::kWaterTargetSide));
    LoadField();
    // The water above the ground (height 2) so that both water pictures are drawn.
    scene->GetField()->SetWaterHeight(5.0f);
    scene->GetField()->SetWaterMode(0);
    Add(Box(0, 10, 20));
    const struct {
        std::uint32_t flags;
        bool shadows, water, glow;
    } cases[] = {
        {0, true, true, true},
        {0x10, false, true, true},
        {0x1, true, false, true},
        {0x4000, true, true, false},
        {0x10 | 0x1 | 0x1000000, false, false, false},
    };
    std::size_t all = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.flags);
        scene->Render(c.flags);  // targets made on first use
        Forget();
        scene->Render(c.flags);
        const std::size_t changes = TargetChanges(Rec()).size();
        // Each pass that draws into a target of its own sets it and puts the back buffer back.
        EXPECT_EQ(changes % 2, 0u);
        if (!c.shadows && !c.water && !c.glow) EXPECT_EQ(changes, 0u);
        else EXPECT_GT(changes, 0u);
        if (c.flags == 0) all = changes;
        else EXPECT_LT(changes, all);
    }
}
