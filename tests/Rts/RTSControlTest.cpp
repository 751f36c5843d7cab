#include "Rts/RTSControl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "Config/Config.h"
#include "EngineRender/VideoTestSupport.h"
#include "Services/GameTimer.h"

namespace {

class RTSControlTest : public ::testing::Test {
protected:
    void SetUp() override { saved = *C_Config::GetInstancePtr(); }
    void TearDown() override { *C_Config::GetInstancePtr() = saved; }
    C_Config saved;
};

// A configuration in which nothing is switched off.
void EverythingOn(C_Config& c) {
    c.fixedSwitch3 = c.waterReflections = c.waterRefractions = true;
    c.RENDER_TREES = 2;
    c.RENDER_SHADOWMAPS = c.RENDER_DETAIL_TEXTURES = c.RENDER_EXTERIORES = c.fixedSwitch4 = c.HDR = true;
    c.RENDER_HIERBA = 2;
    c.RENDER_ATMOSPHERICS = c.RENDER_CLOUDS = c.RENDER_SHOOTTRACES = c.RENDER_BLOOM_EFFECT = true;
    c.treesSwitchA = c.treesSwitchB = c.fixedSwitch5 = true;
}

TEST_F(RTSControlTest, EachSwitchedOffSettingSetsItsRenderBit) {
    const struct {
        std::function<void(C_Config&)> off;
        std::uint32_t bit;
    } cases[] = {
        {[](C_Config& c) { c.fixedSwitch3 = false; }, 0x1},
        {[](C_Config& c) { c.waterReflections = false; }, 0x2},
        {[](C_Config& c) { c.waterRefractions = false; }, 0x4},
        {[](C_Config& c) { c.RENDER_TREES = 0; }, 0x8},
        {[](C_Config& c) { c.RENDER_SHADOWMAPS = false; }, 0x10},
        {[](C_Config& c) { c.RENDER_HIERBA = 0; }, 0x20},
        {[](C_Config& c) { c.RENDER_DETAIL_TEXTURES = false; }, 0x40},
        {[](C_Config& c) { c.RENDER_EXTERIORES = false; }, 0x80},
        {[](C_Config& c) { c.fixedSwitch4 = false; }, 0x200},
        {[](C_Config& c) { c.HDR = false; }, 0x4000},
        {[](C_Config& c) { c.RENDER_ATMOSPHERICS = false; }, 0x8000},
        {[](C_Config& c) { c.RENDER_CLOUDS = false; }, 0x10000},
        {[](C_Config& c) { c.RENDER_SHOOTTRACES = false; }, 0x20000},
        {[](C_Config& c) { c.RENDER_BLOOM_EFFECT = false; }, 0x100000},
        {[](C_Config& c) { c.treesSwitchA = false; }, 0x200000},
        {[](C_Config& c) { c.treesSwitchB = false; }, 0x400000},
        {[](C_Config& c) { c.fixedSwitch5 = false; }, 0x10000000},
    };
    C_Config& config = *C_Config::GetInstancePtr();
    EverythingOn(config);
    EXPECT_EQ(C_RTSControl::RenderFlagsFromConfig(), 0u);
    for (const auto& c : cases) {
        EverythingOn(config);
        c.off(config);
        EXPECT_EQ(C_RTSControl::RenderFlagsFromConfig(), c.bit) << std::hex << c.bit;
    }
    // Trees and grass at a non-zero level stay drawn.
    EverythingOn(config);
    config.RENDER_TREES = 3;
    config.RENDER_HIERBA = 1;
    EXPECT_EQ(C_RTSControl::RenderFlagsFromConfig(), 0u);
}

TEST_F(RTSControlTest, ABattleStartsFromClearedFlagsOnItsFirstFrame) {
    C_Config& config = *C_Config::GetInstancePtr();
    EverythingOn(config);
    config.HDR = false;
    C_RTSControl control;
    control.SetRenderFlags(0xFFFFFFFFu);
    control.Control(16);
    EXPECT_TRUE(control.IsSetUp());
    EXPECT_EQ(control.GetRenderFlags(), 0x4000u);
    control.SetRenderFlags(0x1);
    control.Control(16);  // set up once per battle
    EXPECT_EQ(control.GetRenderFlags(), 0x1u);
    control.Release();
    control.Control(16);
    EXPECT_EQ(control.GetRenderFlags(), 0x4000u);
}

TEST_F(RTSControlTest, APhaseAdvanceMovesLoadingToTheFlyInAndTheFlyInToPlay) {
    // Without a set-up area the end of the fly-in goes straight to play; play takes no advance.
    const struct {
        int context;
        bool request;
        int after;
    } cases[] = {
        {TIME_CONTEXT_LOADING, false, TIME_CONTEXT_LOADING},
        {TIME_CONTEXT_LOADING, true, TIME_CONTEXT_PRESENTATION},
        {TIME_CONTEXT_PRESENTATION, true, TIME_CONTEXT_BATTLE},
        {TIME_CONTEXT_PRESENTATION2, true, TIME_CONTEXT_BATTLE},
        {TIME_CONTEXT_BATTLE, true, TIME_CONTEXT_BATTLE},
    };
    InitGameTimer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.context);
        C_RTSControl control;
        control.Init();
        SetTimeContext(c.context);
        if (c.request) control.SetContinue();
        control.ControlPhases();
        EXPECT_EQ(GetTimeContext(), c.after);
        // The request is used up by a start phase only.
        EXPECT_EQ(control.GetContinue(), c.request && c.context == TIME_CONTEXT_BATTLE);
    }
    SetGameSpeed(1.0f);
    SetTimeContext(TIME_CONTEXT_MENUS);
}

// The fly-in starts from the white ramp 2; the start transition must bring the display back
// to the normal ramp 0, or the window shows nothing but white while the back buffer is fine.
DWORD g_clock = 0;
DWORD Clock() { return g_clock; }

class RTSControlViewTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_TRUE(Create());
        Platform::SetTimeSourceForTesting(&Clock);
        g_clock = 5000;
        InitGameTimer();
        UpdateGameTimer();
        normal = video->GetOutputGammaRamp();
        video->SetGammaRamp(0, 2, 1.0f);  // a white ramp up before the fly-in: left alone until it starts
    }
    void TearDown() override {
        Platform::SetTimeSourceForTesting(nullptr);
        VideoTest::TearDown();
    }
    // One frame of ms real milliseconds: the key pass, then the battle step. The fifth rendered
    // frame asks for the phase advance that starts the fly-in.
    void Frame(C_RTSControl& control, DWORD ms) {
        g_clock += ms;
        UpdateGameTimer();
        if (++renderedFrames == C_RTSControl::kStartTransitionFrame) control.SetContinue();
        control.ControlPhases();
        control.Control(0);
    }
    void NewBattle(C_RTSControl& control) {
        control.Init();
        SetTimeContext(TIME_CONTEXT_LOADING);
        renderedFrames = 0;
    }
    int renderedFrames = 0;
    D3DGAMMARAMP Shown() {
        D3DGAMMARAMP ramp{};
        video->GetDeviceGammaRamp(ramp);
        return ramp;
    }
    D3DGAMMARAMP normal{};
};

TEST_F(RTSControlViewTest, TheStartTransitionTakesTheDisplayFromTheWhiteFlashBackToTheNormalRamp) {
    C_RTSControl control;
    NewBattle(control);
    for (int frame = 1; frame < C_RTSControl::kStartTransitionFrame; ++frame) Frame(control, 20);
    EXPECT_FALSE(control.IsViewTransitionRunning());
    EXPECT_EQ(Shown().green[0], 65535) << "still the flash";
    Frame(control, 20);  // the fifth frame starts it; the transition steps from the next key pass
    EXPECT_TRUE(control.IsViewTransitionRunning());
    EXPECT_EQ(control.GetPreviousViewState(), 0);
    EXPECT_EQ(control.GetViewState(), 3);
    EXPECT_EQ(GetTimeContext(), TIME_CONTEXT_PRESENTATION);
    int frames = 0;
    while (control.IsViewTransitionRunning() && frames < 1000) {
        Frame(control, 20);
        ++frames;
        if (frames == 75) {  // half way: half way between white and the normal ramp
            EXPECT_NEAR(Shown().red[0], 65535 / 2, 700);
            EXPECT_NEAR(Shown().red[255], 65535, 1);
        }
    }
    // Three seconds of 20 ms frames.
    EXPECT_EQ(frames, 150);
    const D3DGAMMARAMP shown = Shown();
    EXPECT_EQ(std::memcmp(&shown, &normal, sizeof shown), 0) << "back on the normal ramp exactly";
    // Later frames leave the ramp alone.
    video->SetBrightness(0.5f);
    const D3DGAMMARAMP dimmed = Shown();
    Frame(control, 20);
    const D3DGAMMARAMP after = Shown();
    EXPECT_EQ(std::memcmp(&after, &dimmed, sizeof after), 0);
}

TEST_F(RTSControlViewTest, TheStartTransitionRunsOnTheClockAtAnyFrameRate) {
    // Three seconds at 50, 4, 2 and 1 frames a second.
    for (DWORD ms : {20u, 250u, 500u, 1000u}) {
        SCOPED_TRACE(ms);
        C_RTSControl control;
        NewBattle(control);
        for (int frame = 0; frame < C_RTSControl::kStartTransitionFrame; ++frame) Frame(control, ms);
        int frames = 0;
        while (control.IsViewTransitionRunning() && frames < 1000) {
            Frame(control, ms);
            ++frames;
        }
        EXPECT_EQ(frames, static_cast<int>(3000 / ms));
        control.Release();
    }
}

TEST_F(RTSControlViewTest, AStallMovesTheTransitionByASecondAtMostAndANewBattleStartsItAgain) {
    C_RTSControl control;
    NewBattle(control);
    for (int frame = 0; frame < C_RTSControl::kStartTransitionFrame; ++frame) Frame(control, 20);
    const float before = control.GetTransitionProgress();
    Frame(control, 5000);
    EXPECT_NEAR(control.GetTransitionProgress() - before, 1.0f / 3.0f, 1e-5f);
    // Leaving the battle ends the transition; the next battle runs it from its own fifth frame.
    control.Release();
    EXPECT_FALSE(control.IsViewTransitionRunning());
    video->SetGammaRamp(0, 2, 1.0f);
    NewBattle(control);
    for (int frame = 0; frame < C_RTSControl::kStartTransitionFrame; ++frame) Frame(control, 20);
    EXPECT_TRUE(control.IsViewTransitionRunning());
    for (int frame = 0; frame < 200; ++frame) Frame(control, 20);
    const D3DGAMMARAMP shown = Shown();
    EXPECT_EQ(std::memcmp(&shown, &normal, sizeof shown), 0);
}

}  // namespace
