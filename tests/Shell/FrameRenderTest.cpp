#include "Shell/FrameRender.h"

#include <gtest/gtest.h>

#include <vector>

#include "EngineRender/VideoTestSupport.h"
#include "Engine/Render/Frame.h"
#include "Engine/Scene/SceneManager.h"
#include "Manager/SessionControl.h"
#include "Rts/Interface/InterfaceHolder.h"
#include "Rts/Mapa.h"
#include "Rts/RTSControl.h"
#include "Shell/Config.h"
#include "Shell/Control.h"
#include "Shell/GameTimer.h"
#include "Shell/NationTable.h"

namespace {

class FrameRenderTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_TRUE(Create());
        Forget();
        *C_Config::GetInstancePtr() = C_Config();
        SetGameSpeed(1.0f);
        SetTimeContext(TIME_CONTEXT_BATTLE);
        GetFrameSkipState() = T_FrameSkipState{};
        C_RTSControl::GetInstancePtr()->SetRenderFlags(0);
        C_RTSControl::GetInstancePtr()->ClearContinue();
        CMANRTSBattleData::GetInstancePtr()->Init(0, 1, 2);
        C_Mapa::GetInstancePtr()->SetClimateName("");
        CMANSessionControl::GetInstancePtr()->SetRenderFlags(0);
        scene = new CSceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 2120.0f);
        PushSceneManager(scene);
    }
    void TearDown() override {
        PopSceneManager();
        EndFrameScene();
        C_Control::GetInstancePtr()->SetMode(APP_MODE_MENUS);
        SetGameSpeed(1.0f);
        VideoTest::TearDown();
    }
    // Presents after each of n frames.
    std::vector<unsigned> PresentsOverFrames(int n) {
        std::vector<unsigned> presents;
        for (int i = 0; i < n; ++i) {
            RenderFrame();
            presents.push_back(static_cast<unsigned>(Rec()->Presents()));
        }
        return presents;
    }

    korvex::ISceneManager* scene = nullptr;
};

TEST_F(FrameRenderTest, NothingIsPresentedBeforeTheSixthFrameOfAScene) {
    for (int mode : {APP_MODE_CAMPAIGN, APP_MODE_BATTLE}) {
        SCOPED_TRACE(mode);
        C_Control::GetInstancePtr()->SetMode(mode);
        Rec()->ClearCalls();
        ReplaceSceneManager(scene = new CSceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 2120.0f));
        const unsigned before = static_cast<unsigned>(Rec()->Presents());
        std::vector<unsigned> presents = PresentsOverFrames(8);
        for (unsigned& p : presents) p -= before;
        EXPECT_EQ(presents, (std::vector<unsigned>{0, 0, 0, 0, 0, 1, 2, 3}));
        EXPECT_FALSE(IsFrameOpen());
    }
}

TEST_F(FrameRenderTest, MenusOnlyBeginTheFrameAndLeaveItOpen) {
    C_Control::GetInstancePtr()->SetMode(APP_MODE_MENUS);
    RenderFrame();
    EXPECT_TRUE(IsFrameOpen());
    EXPECT_EQ(scene->GetFrameCount(), 0u);
    EXPECT_EQ(Rec()->Presents(), 0u);
}

TEST_F(FrameRenderTest, CampaignFramesCarryTheCampaignBitsAndBloomAtFifteenHundredths) {
    C_Control::GetInstancePtr()->SetMode(APP_MODE_CAMPAIGN);
    scene->SetBloomStrength(0.9f);
    RenderFrame();
    EXPECT_EQ(scene->GetLastRenderFlags() & 0x10007099u, 0x10007099u);
    EXPECT_EQ(CMANSessionControl::GetInstancePtr()->GetRenderFlags() & 0x10007099u, 0x10007099u);
    EXPECT_FLOAT_EQ(scene->GetLastBloomStrength(), 0.15f);
    EXPECT_FLOAT_EQ(scene->GetBloomStrength(), 0.9f);  // put back after the pass
}

TEST_F(FrameRenderTest, BattleMapsFortyToFortyNineSwitchOffAtmosphericsAndRefractions) {
    C_Control::GetInstancePtr()->SetMode(APP_MODE_BATTLE);
    C_RTSControl::GetInstancePtr()->SetRenderFlags(0x20);
    const struct {
        int map;
        unsigned flags;
    } cases[] = {{39, 0x20}, {40, 0x8024}, {45, 0x8024}, {49, 0x8024}, {50, 0x20}};
    for (const auto& c : cases) {
        CMANRTSBattleData::GetInstancePtr()->SetMapNumber(c.map);
        RenderFrame();
        EXPECT_EQ(scene->GetLastRenderFlags(), c.flags) << c.map;
    }
}

TEST_F(FrameRenderTest, ViewerModeAddsItsOwnSwitches) {
    C_Control::GetInstancePtr()->SetMode(APP_MODE_BATTLE);
    C_Config::GetInstancePtr()->VISOR = 1;
    RenderFrame();
    EXPECT_EQ(scene->GetLastRenderFlags(), kViewerRenderFlags);
}

TEST_F(FrameRenderTest, BattleFramesDrawTheInterfaceAndBloomByClimate) {
    C_Control::GetInstancePtr()->SetMode(APP_MODE_BATTLE);
    C_Mapa::GetInstancePtr()->SetClimateName("Snowy");
    const int draws = CRTSInterfaceHolder::GetInstancePtr()->GetDrawCount();
    RenderFrame();
    EXPECT_EQ(CRTSInterfaceHolder::GetInstancePtr()->GetDrawCount(), draws + 1);
    EXPECT_FLOAT_EQ(scene->GetLastBloomStrength(), 0.125f);
    scene->SetPostProcessBlend(1.0f);
    RenderFrame();
    EXPECT_FLOAT_EQ(scene->GetLastBloomStrength(), 0.8f);
    EXPECT_FLOAT_EQ(scene->GetBloomStrength(), 1.0f);
}

TEST(FrameRenderBloomTest, ClimateFactors) {
    const struct {
        const char* climate;
        float blend, strength;
    } cases[] = {{"", 0.0f, 0.7f},        {nullptr, 0.0f, 0.7f},  {"Humid", 0.0f, 0.7f}, {"Desert", 0.0f, 0.6f},
                 {"Snowy", 0.0f, 0.125f}, {"Snowy", 1.0f, 0.8f},  {"Desert", 0.5f, 0.7f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(BattleBloomStrength(c.climate, c.blend), c.strength) << (c.climate ? c.climate : "null");
}

TEST_F(FrameRenderTest, FifthFrameWhileLoadingSetsTheBattleContinueFlag) {
    C_Control::GetInstancePtr()->SetMode(APP_MODE_BATTLE);
    SetTimeContext(TIME_CONTEXT_LOADING);
    for (int i = 0; i < 5; ++i) RenderFrame();
    EXPECT_FALSE(C_RTSControl::GetInstancePtr()->GetContinue());
    RenderFrame();  // the counter stands at 5 when this frame starts
    EXPECT_TRUE(C_RTSControl::GetInstancePtr()->GetContinue());
}

// Draw pattern of n frames at a speed, each advancing the battle clock by stepMs.
std::string SkipPattern(float speed, std::uint32_t stepMs, int frames, int context = 0) {
    T_FrameSkipState state;
    std::uint32_t clock = 1000;
    std::string pattern;
    for (int i = 0; i < frames; ++i) {
        clock += stepMs;
        pattern += DecideFrameSkip(state, speed, context, clock) ? 's' : 'd';
    }
    return pattern;
}

TEST(FrameSkipTest, SkipsOnlyAboveRealTimeAndWhileFramesAdvanceOverTwoHundredMs) {
    const struct {
        float speed;
        std::uint32_t step;
        int context;
        const char* pattern;
    } cases[] = {
        {1.0f, 250, 0, "dddddddd"},
        {0.5f, 250, 0, "dddddddd"},
        {2.0f, 250, 0, "dsdsdsds"},
        {2.0f, 150, 0, "dddddddd"},
        {4.0f, 250, 0, "dsssdsss"},
        {2.0f, 201, 0, "dsdsdsds"},
        {2.0f, 200, 0, "dddddddd"},
        {2.5f, 250, 0, "dssdssds"},
        {16.0f, 250, 0, "dsssssss"},
        {2.0f, 250, 7, "dddddddd"},
        {2.0f, 250, 4, "dddddddd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SkipPattern(c.speed, c.step, 8, c.context), c.pattern) << c.speed << " " << c.step << " " << c.context;
}

TEST(FrameSkipTest, OtherContextsTakeTheReferenceButDoNotCount) {
    T_FrameSkipState state;
    EXPECT_FALSE(DecideFrameSkip(state, 2.0f, 7, 500));
    EXPECT_TRUE(state.skipReferenceSet);
    EXPECT_EQ(state.skipReferenceTime, 500u);
    EXPECT_EQ(state.skipFrameCount, 0.0f);
}

TEST_F(FrameRenderTest, SkippedFramesStillCountTowardsTheFirstPresent) {
    C_Control::GetInstancePtr()->SetMode(APP_MODE_BATTLE);
    SetGameSpeed(2.0f);
    // The battle clock does not move between these frames: only a clock jump makes one skip.
    GetFrameSkipState().skipReferenceSet = true;
    GetFrameSkipState().skipReferenceTime = static_cast<std::uint32_t>(GetContextTime(TIME_CONTEXT_BATTLE)) - 1000u;
    RenderFrame();  // skipped: the clock moved 1000 ms in one frame
    EXPECT_EQ(scene->GetFrameCount(), 1u);
    EXPECT_EQ(scene->GetLastRenderFlags(), 0u);
    EXPECT_FALSE(IsFrameOpen());
    EXPECT_EQ(Rec()->Presents(), 0u);
    std::vector<unsigned> presents = PresentsOverFrames(5);
    EXPECT_EQ(presents, (std::vector<unsigned>{0, 0, 0, 0, 1}));
}

}  // namespace
