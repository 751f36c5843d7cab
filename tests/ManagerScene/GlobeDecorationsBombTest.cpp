// The atomic-bomb effect: its timeline from the campaign clock, the opacities of its nine models,
// the glow and screen-effect values, the draw order with its light colours, stop and reload.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Engine/Scene/Light.h"
#include "Engine/Scene/MorphObject.h"
#include "GlobeDecorationsTestSupport.h"

using decortest::DecorationsTest;
using decortest::FrameAt;

namespace {

// A start other than 0 shows up code that uses the campaign clock itself where the time since the
// start is meant.
constexpr std::uint32_t kStart = 1000;
const vector3<float> kBlast{0.0f, 0.0f, 12.68f};

// b = 71 + 0.035 * elapsed.
struct TimelineCase {
    std::uint32_t elapsed;
    float b;
    std::array<float, CMANGlobeBomb::kModelCount> opacity;  // file order
};

// Worked example for 1000 ms: b = 71 + 35 = 106. The second column follows (b - 80) * 0.004375,
// here 26 * 0.004375 = 0.11375, up to a limit of 0.7. The last two follow 1 - (b - 80) * 0.02 =
// 0.48 and stay at 0 from b = 130.
const TimelineCase kTimeline[] = {
    {0, 71.0f, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {200, 78.0f, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {400, 85.0f, {1, 0.021875f, 1, 0.0492958f, 0.35f, 0.975f, 0, 0.9f, 0.9f}},
    {1000, 106.0f, {1, 0.11375f, 1, 0.2563380f, 0.7f, 0.87f, 0, 0.48f, 0.48f}},
    {2000, 141.0f, {1, 0.266875f, 0.86875f, 0.6014085f, 0.7f, 0.695f, 0, 0, 0}},
    {3000, 176.0f, {1, 0.42f, 0.65f, 0.7f, 0.7f, 0.52f, 0.64f, 0, 0}},
    {5000, 246.0f, {0.85f, 0.7f, 0.2125f, 0.7f, 0.7f, 0.17f, 0.6468421f, 0, 0}},
};

}  // namespace

TEST_F(DecorationsTest, BombTimelineGivesEachModelItsOpacity) {
    CMANGlobeBomb bomb;  // no model files: every model is skipped, the timeline still runs
    for (int i = 0; i < CMANGlobeBomb::kModelCount; ++i) EXPECT_LT(bomb.GetInstance(i), 0);
    EXPECT_FALSE(bomb.IsActive());
    for (const TimelineCase& c : kTimeline) {
        // Starting again while the effect is still running begins it anew, so each row is measured
        // from kStart whatever the row before left behind.
        bomb.Start(kBlast, kStart);
        EXPECT_TRUE(bomb.IsActive());
        EXPECT_EQ(bomb.GetStartTime(), kStart);
        // Place moves the timeline on and Animate then turns it into opacities, so the calls have
        // to come in this order.
        bomb.Place({1.0f, 2.0f, 3.0f}, true, kStart + c.elapsed);
        bomb.Animate();
        EXPECT_NEAR(bomb.GetTimeline(), c.b, 1e-3f) << c.elapsed;
        for (int i = 0; i < CMANGlobeBomb::kModelCount; ++i)
            EXPECT_NEAR(bomb.GetModelOpacity(i), c.opacity[static_cast<std::size_t>(i)], 1e-5f)
                << "elapsed " << c.elapsed << " model " << CMANGlobeBomb::GetModelFile(i);
        bomb.Render();
        EXPECT_TRUE(bomb.GetLastDraws().empty());
    }
}

// Progress is 0.2536 + 0.000125 per elapsed millisecond. The step is the progress gained since the
// last Place, counted in milliseconds.
TEST_F(DecorationsTest, BombProgressStepAndEnd) {
    CMANGlobeBomb bomb;
    // Before Start a Place leaves progress and step at 0, but its clock is remembered, which the
    // Start without a clock further down relies on.
    bomb.Place(kBlast, true, 500);
    EXPECT_FLOAT_EQ(bomb.GetProgress(), 0.0f);
    EXPECT_EQ(bomb.GetStep(), 0);
    bomb.Start(kBlast, kStart);
    EXPECT_FLOAT_EQ(bomb.GetProgress(), 0.0f);
    bomb.Place(kBlast, true, kStart);
    EXPECT_NEAR(bomb.GetProgress(), 0.2536f, 1e-4f);
    // The first Place after Start jumps from 0 to 0.2536, and 0.2536 / 0.000125 = 2028.8 is cut to
    // 2028.
    EXPECT_EQ(bomb.GetStep(), 2028);
    bomb.Place(kBlast, true, kStart + 400);
    // The step comes from a difference of floats that is cut to a whole number, so it may be off
    // by one.
    EXPECT_NEAR(bomb.GetStep(), 400, 1);
    EXPECT_NEAR(bomb.GetPreviousProgress(), 0.2536f, 1e-4f);
    // The mushroom shows from b = 80: about 257 ms after the start.
    bomb.Start(kBlast, kStart);
    // b is 71 + 0.035 * 257 = 79.995 here and 80.03 one millisecond later, the two sides of the
    // threshold.
    bomb.Place(kBlast, true, kStart + 257);
    bomb.Animate();
    EXPECT_LT(bomb.GetTimeline(), 80.0f);
    EXPECT_FLOAT_EQ(bomb.GetModelOpacity(CMANGlobeBomb::kHongo01), 0.0f);
    bomb.Place(kBlast, true, kStart + 258);
    bomb.Animate();
    EXPECT_FLOAT_EQ(bomb.GetModelOpacity(CMANGlobeBomb::kHongo01), 1.0f);
    // Done about 5971 ms after the start: still running at 5971, ending the frame after 5972.
    bomb.Place(kBlast, true, kStart + 5971);
    EXPECT_LT(bomb.GetProgress(), 1.0f);
    EXPECT_TRUE(bomb.IsActive());
    // (1 - 0.2536) / 0.000125 = 5971.2, so 5972 is the first whole millisecond at the end.
    // Progress stops at 1 and the effect stays active for this frame; the next Place switches it
    // off and sets progress and step to 0.
    bomb.Place(kBlast, true, kStart + 5972);
    EXPECT_FLOAT_EQ(bomb.GetProgress(), 1.0f);
    EXPECT_TRUE(bomb.IsActive());
    bomb.Place(kBlast, true, kStart + 5990);
    EXPECT_FALSE(bomb.IsActive());
    EXPECT_FLOAT_EQ(bomb.GetProgress(), 0.0f);
    EXPECT_EQ(bomb.GetStep(), 0);
    // Started without a clock: from the clock of the globe's last frame.
    bomb.Stop();
    bomb.Place(kBlast, true, 42000);
    bomb.Start(kBlast);
    EXPECT_EQ(bomb.GetStartTime(), 42000u);
    bomb.Place(kBlast, true, 42000);
    EXPECT_NEAR(bomb.GetProgress(), 0.2536f, 1e-4f);
    // A campaign clock that wrapped since the start.
    bomb.Start(kBlast, 0xFFFFFF00u);
    // The unsigned difference 0x100 - 0xFFFFFF00 is 0x200, so 512 ms have passed and progress is
    // 0.3176. A signed or widened subtraction would break this.
    bomb.Place(kBlast, true, 0x100u);
    EXPECT_NEAR(bomb.GetProgress(), 0.2536f + 512 * 0.000125f, 1e-4f);
}

// RenderGlow has to run before the getters are read, as the values are checked for the frame it
// was given. Size, alpha and the three effect values come from the elapsed time, the anchor from
// the eye.
TEST_F(DecorationsTest, BombGlowAndScreenEffectValues) {
    CMANGlobeBomb bomb;
    struct Case {
        std::uint32_t elapsed;
        float size;
        int alpha;
        float e1, e2, e3;
    };
    const Case cases[] = {
        {0, 0.26f, 51, 0.62125f, 0.18f, 1.0f},
        {100, 0.47f, 229, 0.651875f, 0.81f, 1.0f},
        {1000, 0.7537778f, 193, 0.609f, 0.8155f, 40.0f},
        {5000, 0.5048889f, 7, 0.119f, 0.3605f, 40.0f},
    };
    const vector3<float> eye{0.0f, 0.0f, 30.0f};
    for (const Case& c : cases) {
        bomb.Start(kBlast, kStart);
        bomb.Place(kBlast, true, kStart + c.elapsed);
        T_GlobeFrameView frame = FrameAt(17.5f);
        // Replaces the eye that FrameAt chose, so the anchor has a known result: 30 - 0.16 * 17.32
        // = 27.2288.
        frame.eye = eye;
        bomb.RenderGlow(frame);
        EXPECT_NEAR(bomb.GetGlowSize(), c.size, 1e-4f) << c.elapsed;
        EXPECT_EQ(bomb.GetGlowAlpha(), c.alpha) << c.elapsed;
        EXPECT_NEAR(bomb.GetScreenEffect(0), c.e1, 1e-4f) << c.elapsed;
        EXPECT_NEAR(bomb.GetScreenEffect(1), c.e2, 1e-4f) << c.elapsed;
        EXPECT_NEAR(bomb.GetScreenEffect(2), c.e3, 1e-4f) << c.elapsed;
        // The glow sits 0.16 of the way from the eye to the blast.
        EXPECT_NEAR(bomb.GetGlowAnchor().z, 30.0f - 0.16f * (30.0f - 12.68f), 1e-4f);
    }
}

TEST_F(DecorationsTest, BombDrawsItsModelsInOrderWithTheirLightColours) {
    // The files must exist before the bomb is made, because its constructor loads the models.
    for (int i = 0; i < CMANGlobeBomb::kModelCount; ++i) WriteModel(CMANGlobeBomb::GetModelFile(i), decortest::MorphModel(60));
    // The three channels differ, so a swapped or lost one shows up when the light is checked after
    // drawing.
    m_slots.SetAmbient({0.3f, 0.4f, 0.5f}, 1);
    m_slots.GetLight(1)->SetLightColour(0.9f, 0.8f, 0.7f);
    CMANGlobeBomb bomb;
    for (int i = 0; i < CMANGlobeBomb::kModelCount; ++i) {
        ASSERT_GE(bomb.GetInstance(i), 0) << i;
        EXPECT_FLOAT_EQ(bomb.GetModelOpacity(i), 0.5f);
        auto* morph = dynamic_cast<CMorphObject*>(CResourceWrapper::GetInstancePtr()->GetObject(bomb.GetInstance(i)));
        ASSERT_NE(morph, nullptr);
        EXPECT_EQ(morph->GetFrameDuration(), 83u);
    }
    bomb.Start(kBlast, kStart);
    // Takes up the jump of 2028 ms that the first Place after Start brings, so the next step is a
    // plain 2000 ms.
    bomb.Place(kBlast, true, kStart);
    bomb.Place(kBlast, true, kStart + 2000);  // b = 141
    bomb.Animate();
    bomb.Render();
    using Draw = CMANGlobeBomb::T_Draw;
    // Two models are drawn twice, first in blend mode 1 and again later in mode 5. The colour
    // 0.86875 is the timeline's third value at b = 141. The three models whose opacity is 0 at
    // that point do not appear.
    const std::vector<Draw> expected = {
        {CMANGlobeBomb::kOnda01, 0, 1, 1.0f},  {CMANGlobeBomb::kTallo01, 1, 1, 1.0f},
        {CMANGlobeBomb::kTallo02, 1, 1, 1.0f}, {CMANGlobeBomb::kTallo01, 5, 3, 0.86875f},
        {CMANGlobeBomb::kBase01, 1, 1, 1.0f},  {CMANGlobeBomb::kHongo01, 1, 1, 1.0f},
        {CMANGlobeBomb::kHongo02, 1, 1, 1.0f}, {CMANGlobeBomb::kHongo01, 5, 3, 1.0f},
    };
    const std::vector<Draw>& draws = bomb.GetLastDraws();
    ASSERT_EQ(draws.size(), expected.size());
    for (std::size_t i = 0; i < draws.size(); ++i) {
        EXPECT_EQ(draws[i].model, expected[i].model) << i;
        EXPECT_EQ(draws[i].blendMode, expected[i].blendMode) << i;
        EXPECT_EQ(draws[i].flags, expected[i].flags) << i;
        EXPECT_NEAR(draws[i].colour, expected[i].colour, 1e-5f) << i;
    }
    // Late in the effect the cloud shows under a dimmed light.
    bomb.Place(kBlast, true, kStart + 3000);  // b = 176
    bomb.Animate();
    bomb.Render();
    ASSERT_FALSE(bomb.GetLastDraws().empty());
    EXPECT_EQ(bomb.GetLastDraws().back().model, CMANGlobeBomb::kNubes01);
    EXPECT_FLOAT_EQ(bomb.GetLastDraws().back().colour, 0.8f);
    // The light and the ambient of slot 1 are as they were.
    EXPECT_EQ(m_slots.m_currentSlot, 1);
    EXPECT_FLOAT_EQ(m_slots.GetAmbient(1).x, 0.3f);
    EXPECT_FLOAT_EQ(m_slots.GetAmbient(1).z, 0.5f);
    EXPECT_FLOAT_EQ(m_slots.GetLight(1)->GetDiffuse().x, 0.9f);
    EXPECT_FLOAT_EQ(m_slots.GetLight(1)->GetDiffuse().z, 0.7f);
    // Placed at the blast point, whatever point the globe passes.
    const T_Matrix44& m = CResourceWrapper::GetInstancePtr()->GetObject(bomb.GetInstance(0))->GetWorldMatrix();
    EXPECT_FLOAT_EQ(m.m43, kBlast.z);
}

// The two short models have 4 frames of 83 ms, while 1000 ms bring 12, so they run past their end.
// The others have 60 frames and keep their normal opacity.
TEST_F(DecorationsTest, BombModelPastItsCycleEndIsHidden) {
    for (int i = 0; i < CMANGlobeBomb::kModelCount; ++i) WriteModel(CMANGlobeBomb::GetModelFile(i), decortest::MorphModel(60));
    WriteModel(CMANGlobeBomb::GetModelFile(CMANGlobeBomb::kHalo01), decortest::MorphModel(4));
    WriteModel(CMANGlobeBomb::GetModelFile(CMANGlobeBomb::kTallo02), decortest::MorphModel(4));
    CMANGlobeBomb bomb;
    bomb.Start(kBlast, kStart);
    bomb.Place(kBlast, true, kStart);
    bomb.Place(kBlast, true, kStart + 1000);  // b = 106, 1000 ms of frames: 12 of them
    bomb.Animate();
    EXPECT_TRUE(bomb.IsModelPastEnd(CMANGlobeBomb::kHalo01));
    EXPECT_FLOAT_EQ(bomb.GetModelOpacity(CMANGlobeBomb::kHalo01), 0.0f);
    EXPECT_NEAR(bomb.GetModelOpacity(CMANGlobeBomb::kHalo02), 0.48f, 1e-5f);
    EXPECT_TRUE(bomb.IsModelPastEnd(CMANGlobeBomb::kTallo02));
    // This model is not hidden at once as kHalo01 is: the one Animate past its end takes 0.01 off
    // the timeline's value, which leaves 0.2463.
    EXPECT_NEAR(bomb.GetModelOpacity(CMANGlobeBomb::kTallo02), 0.2563380f - 0.01f, 1e-5f);
}

TEST_F(DecorationsTest, BombStopAndReloadRewindTheModels) {
    for (int i = 0; i < CMANGlobeBomb::kModelCount; ++i) WriteModel(CMANGlobeBomb::GetModelFile(i), decortest::MorphModel(60));
    CMANGlobeBomb bomb;
    bomb.Start(kBlast, kStart);
    bomb.Place(kBlast, true, kStart);
    bomb.Place(kBlast, true, kStart + 2000);
    bomb.Animate();
    auto* hongo = dynamic_cast<CMorphObject*>(CResourceWrapper::GetInstancePtr()->GetObject(bomb.GetInstance(0)));
    ASSERT_NE(hongo, nullptr);
    // 2000 ms at 83 ms a frame are 24 frames, so the model is well away from its start before Stop
    // has to rewind it.
    EXPECT_GT(hongo->GetCurrentFrame(), 10);
    bomb.Stop();
    EXPECT_FALSE(bomb.IsActive());
    EXPECT_FLOAT_EQ(bomb.GetProgress(), 0.0f);
    for (int i = 0; i < CMANGlobeBomb::kModelCount; ++i) EXPECT_FLOAT_EQ(bomb.GetModelOpacity(i), 0.0f);
    EXPECT_LE(hongo->GetCurrentFrame(), 1);
    // The opacity has to reach the loaded object as well as the bomb's own list, since the object
    // is what gets drawn.
    EXPECT_FLOAT_EQ(hongo->GetOpacity(), 0.0f);
    bomb.Render();
    EXPECT_TRUE(bomb.GetLastDraws().empty());
    // Unlike Stop, which leaves the opacities at 0, Reload returns them to the 0.5 of a newly made
    // bomb. The pointer fetched earlier is still used below, so the loaded objects have to survive
    // the call.
    bomb.Reload();
    for (int i = 0; i < CMANGlobeBomb::kModelCount; ++i) EXPECT_FLOAT_EQ(bomb.GetModelOpacity(i), 0.5f);
    EXPECT_FLOAT_EQ(hongo->GetOpacity(), 0.5f);
    EXPECT_EQ(hongo->GetCurrentCycle(), 0);
}
