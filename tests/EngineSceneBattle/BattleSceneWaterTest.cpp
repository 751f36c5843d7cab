// The battle scene's own water draws on the recording device: a field made while the scene lives
// has a water effect; in a frame the refraction and reflection pictures draw the terrain inside
// their own targets (neither the back buffer nor each other), the reflection's trees and clouds
// are drawn into the reflection's target under the scene's light slot, the pictures end with the
// clouds and particles, and the back buffer is current again after them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BattleSceneTestSupport.h"
#include "Engine/Effects/BattleWater.h"
#include "Engine/Scene/Battle/WaterReflection.h"
#include "Engine/Scene/LightSlots.h"

namespace {

IDirect3DSurface9* CurrentTarget(C_Video* video) {
    IDirect3DSurface9* surface = nullptr;
    video->GetDevice()->GetRenderTarget(0, &surface);
    if (surface) surface->Release();
    return surface;
}

// The later passes the water pictures call, noting the target and light slot they are drawn in.
struct Seen {
    std::string what;
    IDirect3DSurface9* target;
    int slot;
};
class NotingPasses final : public battle::ILaterPasses {
public:
    NotingPasses(C_Video* video, CSceneManager* scene, std::vector<Seen>& seen)
        : m_video(video), m_scene(scene), m_seen(seen) {}
    void DrawTrees(int pass, bool, int partMask, bool forest1, bool forest2) override {
        Note("trees " + std::to_string(pass) + " " + std::to_string(partMask) + (forest1 ? " f1" : "") +
             (forest2 ? " f2" : ""));
    }
    void DrawClouds(int argument, const vector3<float>&) override { Note("clouds " + std::to_string(argument)); }

private:
    void Note(const std::string& what) {
        SceneLightSlots* slots = m_scene->GetLightSlots();
        m_seen.push_back({what, CurrentTarget(m_video), slots ? slots->m_currentSlot : -1});
    }
    C_Video* m_video;
    CSceneManager* m_scene;
    std::vector<Seen>& m_seen;
};

// The shadowed terrain draws the recording device saw between render-target changes: each binds
// the shadow map's stage with border addressing (the recording device runs no terrain program, so
// the draw itself is not made).
std::vector<int> TerrainDrawsPerTarget(const std::vector<std::string>& lines) {
    const std::string terrain = "SetSamplerState(3," + std::to_string(int(D3DSAMP_ADDRESSU)) + "," +
                                std::to_string(int(D3DTADDRESS_BORDER)) + ")";
    std::vector<int> draws(1, 0);
    for (const std::string& line : lines) {
        if (line.rfind("SetRenderTarget", 0) == 0) draws.push_back(0);
        else if (line == terrain) ++draws.back();
    }
    return draws;
}

class BattleSceneWaterTest : public battletest::BattleSceneTest {};

TEST_F(BattleSceneWaterTest, ThePicturesDrawTheTerrainInTheirTargetsAndEndWithCloudsAndParticles) {
    CResourceManager* resources = GetResourceManager();
    ASSERT_TRUE(resources->CreateWaterTargets(CResourceManager::kWaterTargetSide));
    LoadField();
    // The water (5) above the ground (2).
    ASSERT_NE(CWaterReflection::GetWaterEffect(scene->GetField()), nullptr);
    std::vector<Seen> seen;
    scene->SetLaterPasses(std::make_unique<NotingPasses>(video, scene, seen));
    IDirect3DSurface9* screen = CurrentTarget(video);

    // No shadow maps and no glow: the water pictures are the only targets of the frame, and the
    // frame's own terrain (unsliced) is drawn before them.
    const std::uint32_t flags = battle::kNoShadowMaps | battle::kNoGlow | battle::kNoPostProcess;
    scene->SetPassTrace(true);
    scene->Render(flags);  // targets made on first use
    seen.clear();
    Forget();
    video->BeginScene();
    scene->Render(flags);
    video->EndScene();

    EXPECT_NE(Trace().find("WaterRefraction WaterReflection Clouds Particles WaterSurface"), std::string::npos)
        << Trace();
    // Refraction: set, back buffer; reflection: set, back buffer. The frame's terrain, then once
    // in each picture, none on the back buffer in between or after.
    const std::vector<std::string> targets = Rec()->CallLines("SetRenderTarget");
    ASSERT_EQ(targets.size(), 4u) << ::testing::PrintToString(targets);
    EXPECT_NE(targets[0], targets[1]);
    EXPECT_NE(targets[0], targets[2]);
    EXPECT_NE(targets[2], targets[1]);
    EXPECT_EQ(targets[3], targets[1]);
    EXPECT_EQ(TerrainDrawsPerTarget(Lines()), (std::vector<int>{1, 1, 0, 1, 0}));
    EXPECT_EQ(CurrentTarget(video), screen);

    // The reflection's trees (both forests off) and clouds, in the reflection's target under the
    // scene's slot; the frame's own clouds later on the back buffer.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[0].what, "trees 0 " + std::to_string(0x20000b));
    EXPECT_EQ(seen[1].what, "clouds 2");
    EXPECT_NE(seen[0].target, screen);
    EXPECT_EQ(seen[1].target, seen[0].target);
    EXPECT_EQ(seen[0].slot, 1);
    EXPECT_EQ(seen.back().what, "clouds 3");
    EXPECT_EQ(seen.back().target, screen);
}

}  // namespace
