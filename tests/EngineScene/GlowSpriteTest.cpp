// Glow sprites: fading in and out with the visibility and the occlusion ray, the distance dimming
// (applied to the drawn colour only), and the quad and states the device receives.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../EngineRender/VideoTestSupport.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/BaseObject.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/GlowSprite.h"
#include "Engine/Scene/RenderEntry.h"
#include "Engine/Scene/SceneManager.h"

namespace {

// The arguments of one occlusion ray, kept so that tests can check what the sprite asked for as
// well as what it did with the answer.
struct RayCall {
    vector3<float> origin, direction;
    float distance;
    int mask;
    const CBaseObject* ignore;
};
std::vector<RayCall> g_rays;
// The answer that RecordRay gives to each ray: true means that something hides the glow. SetUp
// puts it back to false, so sprites are in clear view unless a test says otherwise.
bool g_blocked = false;

bool RecordRay(const vector3<float>& origin, const vector3<float>& direction, float distance, int mask,
               const CBaseObject* ignore) {
    g_rays.push_back({origin, direction, distance, mask, ignore});
    return g_blocked;
}

// The eye stands at z -10 and looks along +z at the origin, on an 800 by 600 device. The expected
// distances and screen corners in the tests rest on these numbers.
class GlowSpriteTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_TRUE(Create(true, 800, 600));
        camera = std::make_unique<C_Camera>(&eye, &target, &up, 1.2f, 1.0f, 1000.0f);
        camera->Update();
        scene = new korvex::ISceneManager(0, 0, 0, 0, 1000);
        scene->SetCamera(camera.get());
        PushSceneManager(scene);
        g_rays.clear();
        g_blocked = false;
        SetGlowRayTest(&RecordRay);
    }
    void TearDown() override {
        SetGlowRayTest(nullptr);
        // The scene has to let go of the camera before the camera is destroyed, and the device
        // goes last.
        scene->SetCamera(nullptr);
        PopSceneManager();
        camera.reset();
        VideoTest::TearDown();
    }
    // A sprite in front of the eye at the given distance.
    void Place(GlowSprite& glow, float distance, std::uint32_t fadeTime, std::uint32_t colour = 0xFFFFFFFF) {
        // The offset of -10 is the eye's z, so the argument is the true distance from the eye: 10
        // lands on the origin, and -5 gives z -15, behind the eye.
        glow.Set(&owner, 0, 0, -10.0f + distance, colour, fadeTime, 0.125f, nullptr);
    }
    // Asks the device itself, so the answer is the state in force and not what the video object
    // remembers.
    DWORD DeviceState(D3DRENDERSTATETYPE state) const {
        DWORD value = 0;
        video->GetDevice()->GetRenderState(state, &value);
        return value;
    }

    vector3<float> eye{0, 0, -10}, target{0, 0, 0}, up{0, 1, 0};
    std::unique_ptr<C_Camera> camera;
    korvex::ISceneManager* scene = nullptr;
    CBaseObject owner;
};

TEST_F(GlowSpriteTest, TheEntriesMakerGivesAFullyLitSpriteThatFollowsItsPosition) {
    CDynamicObject model;
    SceneGlowSpriteDesc desc;
    desc.owner = &model;
    desc.position = {0, 0, 5};
    desc.fadeTime = 40;
    desc.size = 0.125f;
    std::unique_ptr<ISceneGlowSprite> glow = MakeSceneGlowSprite(desc);
    ASSERT_NE(glow, nullptr);
    // Full intensity from the start: an occluded update steps it down by a quarter, not from 0.
    g_blocked = true;
    // The sprite was made at z 5, which is 15 from the eye. Moving it to the origin makes the
    // distance 10, so the ray length below proves that the new position is used.
    glow->SetPosition({0, 0, 0});
    // Ten milliseconds of a fade time of 40 take away 0.25, leaving 0.75. Had the sprite started
    // at 0, it would still be dark and Draw would send nothing.
    glow->UpdateVisibility(10);
    ASSERT_EQ(g_rays.size(), 1u);
    EXPECT_EQ(g_rays[0].ignore, &model) << "the occlusion ray looks through the glow's own model";
    EXPECT_NEAR(g_rays[0].distance, 10.0f, 1e-3f) << "from the eye to the new position";
    // Drops the calls recorded so far, so that the count below belongs to this Draw. The count
    // matters because Draw also returns true when it sends nothing.
    Forget();
    EXPECT_TRUE(glow->Draw());
    EXPECT_EQ(Rec()->CallLines("DrawPrimitiveUP").size(), 1u) << "drawn: 0.75 of the halo is left";
}

TEST_F(GlowSpriteTest, ResetGivesTheStartingValues) {
    GlowSprite glow;
    EXPECT_EQ(glow.position, (vector3<float>{0, 0, 0}));
    EXPECT_EQ(glow.colour, 0xFFFFFFFFu);
    EXPECT_EQ(glow.intensity, 0.0f);
    EXPECT_EQ(glow.fadeTime, 0u);
    EXPECT_EQ(glow.size, 1.0f);
    EXPECT_EQ(glow.tag, -1);
    EXPECT_EQ(glow.texture, nullptr);
    Place(glow, 10, 40);
    glow.intensity = 0.5f;
    glow.tag = 3;
    // Reset brings back the starting intensity and tag but keeps the object that the ray ignores.
    glow.Reset();
    EXPECT_EQ(glow.tag, -1);
    EXPECT_EQ(glow.intensity, 0.0f);
    EXPECT_EQ(glow.ignoreObject, &owner) << "kept";
}

// An update moves the intensity by elapsed time over fade time, up when seen and down when hidden,
// and holds it between 0 and 1. With 10 ms and a fade time of 40 the step is 0.25, and with 20 it
// is 0.5. A fade time of 0 jumps straight to the end value. A sprite behind the eye fades out even
// though no ray is blocked.
TEST_F(GlowSpriteTest, IntensityStepsWithTheFadeTime) {
    const struct Case {
        const char* name;
        float distance;  // along the view; negative is behind the eye
        std::uint32_t fadeTime;
        bool blocked;
        float start;
        std::vector<float> after;  // intensity after each 10 ms update
    } cases[] = {
        {"fade 0, seen", 10, 0, false, 0.0f, {1.0f}},
        {"fade 0, occluded", 10, 0, true, 1.0f, {0.0f}},
        {"fade 40, seen", 10, 40, false, 0.0f, {0.25f, 0.5f, 0.75f, 1.0f, 1.0f}},
        {"fade 40, occluded", 10, 40, true, 1.0f, {0.75f, 0.5f, 0.25f, 0.0f, 0.0f}},
        {"fade 20, behind the eye", -5, 20, false, 1.0f, {0.5f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_blocked = c.blocked;
        GlowSprite glow;
        Place(glow, c.distance, c.fadeTime);
        glow.intensity = c.start;
        for (float expected : c.after) {
            EXPECT_EQ(glow.UpdateVisibility(10), 0);
            EXPECT_FLOAT_EQ(glow.intensity, expected);
        }
    }
}

TEST_F(GlowSpriteTest, OcclusionRayRunsFromTheEyeToTheGlowPastItsOwnModel) {
    GlowSprite glow;
    // From the eye at (0, 0, -10) to (3, 0, 26) the offset is (3, 0, 36), so the length is the
    // root of 1305, about 36.12. The direction is that offset divided by the length, and the
    // distance factor is about 0.72.
    glow.Set(&owner, 3, 0, 26, 0xFFFFFFFF, 0, 0.1f, nullptr);
    glow.UpdateVisibility(10);
    ASSERT_EQ(g_rays.size(), 1u);
    EXPECT_EQ(g_rays[0].origin, eye);
    EXPECT_FLOAT_EQ(g_rays[0].distance, std::sqrt(3.0f * 3.0f + 36.0f * 36.0f));
    EXPECT_FLOAT_EQ(g_rays[0].direction.x, 3.0f / g_rays[0].distance);
    EXPECT_FLOAT_EQ(g_rays[0].direction.z, 36.0f / g_rays[0].distance);
    EXPECT_EQ(g_rays[0].mask, 5);
    EXPECT_EQ(g_rays[0].ignore, &owner);
    EXPECT_FLOAT_EQ(glow.distanceFactor, g_rays[0].distance * 0.02f);

    // Without a ray test the sprite counts as visible, and its fade time of 0 brings it from dark
    // to full in one update.
    SetGlowRayTest(nullptr);
    glow.intensity = 0;
    glow.UpdateVisibility(10);
    EXPECT_EQ(glow.intensity, 1.0f) << "a scene without ray picking hides nothing";
}

TEST_F(GlowSpriteTest, DistanceDimsTheDrawnColourOnlyNotTheStoredIntensity) {
    const struct Case {
        float distance;
        float factor, drawn;
    } cases[] = {{10, 0.2f, 1.0f}, {35, 0.7f, 1.0f}, {42.5f, 0.85f, 0.85f}, {100, 1.0f, 0.7f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        GlowSprite glow;
        Place(glow, c.distance, 0);
        glow.UpdateVisibility(10);
        EXPECT_NEAR(glow.distanceFactor, c.factor, 1e-6f);
        for (int frame = 0; frame < 10; ++frame) {
            EXPECT_TRUE(glow.Draw());
            glow.UpdateVisibility(10);
        }
        EXPECT_FLOAT_EQ(glow.intensity, 1.0f) << "no compounding over frames";
        EXPECT_NEAR(glow.GetDrawnIntensity(), c.drawn, 1e-6f);
    }
}

TEST_F(GlowSpriteTest, DrawSendsAScreenSquareWithTheTintAndStates) {
    GlowSprite glow;
    Place(glow, 100, 0, 0xFF804020);
    glow.UpdateVisibility(10);
    Forget();
    ASSERT_TRUE(glow.Draw());
    ASSERT_EQ(Rec()->CallLines("DrawPrimitiveUP").size(), 1u);
    EXPECT_EQ(Rec()->CallLines("SetFVF").size(), 1u);

    const T_GlowVertex* v = glow.GetLastVertices();
    // Size is a share of the screen width and is used for both directions, so the shape is a
    // square: 800 times 0.125 is 100 pixels, or 50 to each side of the centre at (400, 300). The
    // distance of 100 does not shrink it.
    const float half = 800.0f * 0.125f * 0.5f;
    // At this distance the drawn intensity is 0.7. Each colour channel is scaled and cut to a
    // whole number, so 128 becomes 89, 64 becomes 44 and 32 becomes 22, while alpha stays full.
    const std::uint32_t tint = 0xFF000000u | (std::uint32_t(0x80 * 0.7f) << 16) | (std::uint32_t(0x40 * 0.7f) << 8) |
                               std::uint32_t(0x20 * 0.7f);
    // Two triangles share the top left and bottom right corners. Texture coordinates run from -1
    // to 2, so the picture's own range of 0 to 1 covers the middle third of the square each way.
    const float corners[6][4] = {{400 - half, 300 - half, -1, -1}, {400 + half, 300 - half, 2, -1},
                                 {400 + half, 300 + half, 2, 2},   {400 - half, 300 - half, -1, -1},
                                 {400 + half, 300 + half, 2, 2},   {400 - half, 300 + half, -1, 2}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(v[i].x, corners[i][0], 1e-3f);
        EXPECT_NEAR(v[i].y, corners[i][1], 1e-3f);
        // The corners are already in screen pixels, with z 0 as the nearest depth. The depth test
        // therefore does not hide the glow behind scenery; the occlusion ray decides that instead.
        EXPECT_EQ(v[i].z, 0.0f);
        EXPECT_EQ(v[i].rhw, 1.0f);
        EXPECT_EQ(v[i].diffuse, tint);
        EXPECT_EQ(v[i].specular, 0u);
        EXPECT_FLOAT_EQ(v[i].u, corners[i][2]);
        EXPECT_FLOAT_EQ(v[i].v, corners[i][3]);
    }
    EXPECT_TRUE(video->IsZEnabled());
    EXPECT_FALSE(video->IsZWriteOn());
    EXPECT_TRUE(video->IsAlphaBlendOn());
    EXPECT_FALSE(video->IsAlphaTestOn());
    EXPECT_FALSE(video->IsCullingOn());
    // The blend weighs by the source colour, not by alpha: a black source pixel leaves the
    // background as it was. This is why dimming goes into the colour channels.
    EXPECT_EQ(DeviceState(D3DRS_SRCBLEND), DWORD(D3DBLEND_SRCCOLOR));
    EXPECT_EQ(DeviceState(D3DRS_DESTBLEND), DWORD(D3DBLEND_INVSRCCOLOR));
    EXPECT_EQ(DeviceState(D3DRS_ALPHAREF), 1u);
    EXPECT_EQ(DeviceState(D3DRS_ALPHAFUNC), DWORD(D3DCMP_GREATEREQUAL));
    EXPECT_EQ(video->GetColorOp(0), DWORD(D3DTOP_MODULATE));
    // The picture tinted by the vertex colour (not the picture by itself).
    EXPECT_EQ(video->GetColorArg(0, 0), DWORD(D3DTA_TEXTURE));
    EXPECT_EQ(video->GetColorArg(0, 1), DWORD(D3DTA_DIFFUSE));
    EXPECT_EQ(video->GetColorOp(1), DWORD(D3DTOP_DISABLE));

    // The blend preset the glow overrode is sent again on the next request.
    video->SetBlendMode(3);
    EXPECT_EQ(DeviceState(D3DRS_SRCBLEND), DWORD(D3DBLEND_ONE));
}

TEST_F(GlowSpriteTest, NothingIsDrawnWhenDarkOffScreenOrBehindTheEye) {
    // Each case has a single reason to send nothing. The last one lies 10 ahead of the eye but 500
    // up, so it is in front of the camera and still off the screen.
    const struct Case {
        const char* name;
        vector3<float> position;
        float intensity;
    } cases[] = {
        {"dark", {0, 0, 0}, 0.0f},
        {"behind the eye", {0, 0, -20}, 1.0f},
        {"far to the side", {0, 500, 0}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlowSprite glow;
        glow.Set(&owner, c.position.x, c.position.y, c.position.z, 0xFFFFFFFF, 0, 0.1f, nullptr);
        glow.intensity = c.intensity;
        // Set by hand because UpdateVisibility is not called here. At 1 the dimming is at its
        // strongest, so a Draw that wrote the dimmed value back would show in the intensity check.
        glow.distanceFactor = 1.0f;
        Forget();
        EXPECT_TRUE(glow.Draw());
        EXPECT_TRUE(Rec()->CallLines("DrawPrimitiveUP").empty());
        EXPECT_EQ(glow.intensity, c.intensity) << "not dimmed by a draw";
    }
}

}  // namespace
