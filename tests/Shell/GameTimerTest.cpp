/*
 * Drives the game timer from a fake clock, so each test decides how much real time passes before
 * an update. SetUp installs FakeNow, sets g_now and then initialises the timer, and the tests move
 * g_now and call UpdateGameTimer to see what reaches the selected context. Battle and campaign
 * steps are capped at 250 ms while menu steps are not, and only battle time is shown scaled by the
 * game speed. g_now and the timer's state are shared, which is why SetUp starts them afresh.
 */
#include "Services/GameTimer.h"
#include "Services/FrameClock.h"

#include <gtest/gtest.h>

namespace {

DWORD g_now = 0;
DWORD FakeNow() { return g_now; }

class GameTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::SetTimeSourceForTesting(&FakeNow);
        g_now = 100000;
        // Must come after the time source and g_now are set: initialisation takes the current
        // reading as its base, and a later base would distort the first step.
        InitGameTimer();
    }
    void TearDown() override { Platform::SetTimeSourceForTesting(nullptr); }

    // Advances the real clock and runs one update.
    static void Step(DWORD ms) {
        g_now += ms;
        UpdateGameTimer();
    }
};

TEST_F(GameTimerTest, LongStallIsClampedInBattleButNotInMenus) {
    SetTimeContext(TIME_CONTEXT_BATTLE);
    Step(2000);
    EXPECT_EQ(GetContextTime(TIME_CONTEXT_BATTLE), 250);
    // The frame delta keeps the real 2000 ms; the cap applies to the context's clock alone.
    EXPECT_EQ(GetFrameDelta(), 2000);

    SetTimeContext(TIME_CONTEXT_MENUS);
    const int menusBefore = GetContextTime(TIME_CONTEXT_MENUS);
    Step(2000);
    EXPECT_EQ(GetContextTime(TIME_CONTEXT_MENUS) - menusBefore, 2000);
}

// With a fixed frame step the clocks move by exactly the step a frame turn, whatever the wall
// clock did (a stall, no time at all); updates within one turn add nothing; 0 gives the wall
// clock back.
TEST_F(GameTimerTest, AFixedFrameStepMovesTheClocksByTheStepAlone) {
    SetFixedFrameStep(20);
    EXPECT_EQ(GetFixedFrameStep(), 20);
    SetTimeContext(TIME_CONTEXT_BATTLE);
    SetGameSpeed(2.0f);
    const int battle = GetContextTime(TIME_CONTEXT_BATTLE);
    for (const DWORD wall : {0u, 5u, 3000u, 16u}) {
        g_now += wall;
        AdvanceFrameClock();
        UpdateGameTimer();
        UpdateGameTimer();
    }
    // Each turn adds 20 * 2 = 40 ms, so four turns give 160 whatever the wall clock did.
    EXPECT_EQ(GetContextTime(TIME_CONTEXT_BATTLE) - battle, 4 * 20 * 2) << "four turns at twice the speed";
    EXPECT_EQ(GetFrameDelta(), 0) << "the second update of a turn";
    AdvanceFrameClock();
    UpdateGameTimer();
    EXPECT_EQ(GetFrameDelta(), 20);
    SetFixedFrameStep(0);
    EXPECT_EQ(GetFrameClock(), g_now);
    SetGameSpeed(1.0f);
}

TEST_F(GameTimerTest, CampaignIsClampedButNotScaled) {
    SetTimeContext(TIME_CONTEXT_CAMPAIGN);
    SetGameSpeed(4.0f);
    Step(100);
    EXPECT_EQ(GetContextTime(TIME_CONTEXT_CAMPAIGN), 100);
    Step(600);
    // 100 from the first step plus 600 cut to 250; the speed of 4 plays no part.
    EXPECT_EQ(GetContextTime(TIME_CONTEXT_CAMPAIGN), 350);
}

TEST_F(GameTimerTest, BattleSpeedScalesAndTruncatesSteps) {
    struct Case {
        float speed;
        DWORD frame;
        int advance;
    };
    // Scaling comes before the cap: 100 ms at speed 4 is 400, cut to 250. Fractions are dropped,
    // so 100 * 0.125 = 12.5 advances 12.
    const Case cases[] = {{1.0f, 100, 100}, {4.0f, 100, 250}, {0.125f, 100, 12}, {2.0f, 50, 100}, {0.0f, 500, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        // Puts the battle clock back to zero, so each advance is read as an absolute value and not
        // on top of the previous case.
        InitGameTimer();
        SetTimeContext(TIME_CONTEXT_BATTLE);
        SetGameSpeed(c.speed);
        Step(c.frame);
        EXPECT_EQ(GetContextTime(TIME_CONTEXT_BATTLE), c.advance);
    }
}

TEST_F(GameTimerTest, ContextsResumeWhereTheyStopped) {
    SetTimeContext(TIME_CONTEXT_BATTLE);
    Step(100);
    Step(100);
    // The menus ran from the initialisation on, so they resume at their own saved time.
    const int menusResumeAt = SetTimeContext(TIME_CONTEXT_MENUS);
    Step(5000);
    Step(7000);
    EXPECT_EQ(GetContextTime(TIME_CONTEXT_BATTLE), 200);
    EXPECT_EQ(SetTimeContext(TIME_CONTEXT_BATTLE), 200);
    Step(30);
    EXPECT_EQ(GetCurrentContextTime(), 230);
    EXPECT_EQ(GetContextTime(TIME_CONTEXT_MENUS), menusResumeAt + 12000);
    EXPECT_EQ(GetPreviousTimeContext(), TIME_CONTEXT_MENUS);
}

TEST_F(GameTimerTest, SelectingTheRunningContextChangesNothing) {
    SetTimeContext(TIME_CONTEXT_BATTLE);
    Step(40);
    const int global = GetGlobalClock();
    // Reselecting the running context returns the global clock and leaves the previous context as
    // it was, still the menus.
    EXPECT_EQ(SetTimeContext(TIME_CONTEXT_BATTLE), global);
    EXPECT_EQ(GetTimeContext(), TIME_CONTEXT_BATTLE);
    EXPECT_EQ(GetPreviousTimeContext(), TIME_CONTEXT_MENUS);
    EXPECT_EQ(GetCurrentContextTime(), 40);
}

TEST_F(GameTimerTest, UnusedContextsReadZeroAfterInitialisation) {
    for (int context : {0, 1, 3, 4, 5, 6, 7}) EXPECT_EQ(GetContextTime(context), 0) << context;
    EXPECT_EQ(GetTimeContext(), TIME_CONTEXT_MENUS);
    EXPECT_FLOAT_EQ(GetGameSpeed(), 1.0f);
    EXPECT_FLOAT_EQ(GetPausedGameSpeed(), 0.0f);
    EXPECT_FLOAT_EQ(GetBattleTimeLeft(), -1.0f);
    EXPECT_EQ(GetLastRealTime(), 100000u);
}

TEST_F(GameTimerTest, CountdownStopsAtExactlyZero) {
    SetTimeContext(TIME_CONTEXT_BATTLE);
    SetBattleTimeLeft(1000.0f);
    // 240 stays under the 250 ms cap, so every step counts in full: 1000 - 4 * 240 = 40.
    for (int i = 0; i < 4; ++i) Step(240);
    EXPECT_FLOAT_EQ(GetBattleTimeLeft(), 40.0f);
    EXPECT_FLOAT_EQ(GetBattleTimeElapsed(), 960.0f);
    // Taking 240 from the remaining 40 would give -200; the countdown is held at 0, because -1 is
    // the value for no countdown.
    Step(240);
    EXPECT_FLOAT_EQ(GetBattleTimeLeft(), 0.0f);
    Step(240);
    EXPECT_FLOAT_EQ(GetBattleTimeLeft(), 0.0f);
}

TEST_F(GameTimerTest, CountdownOnlyRunsInBattleWithSpeed) {
    SetBattleTimeLeft(500.0f);
    Step(100);  // menus
    EXPECT_FLOAT_EQ(GetBattleTimeLeft(), 500.0f);
    SetTimeContext(TIME_CONTEXT_BATTLE);
    SetGameSpeed(0.0f);
    Step(100);
    EXPECT_FLOAT_EQ(GetBattleTimeLeft(), 500.0f);
    SetBattleTimeLeft(-1.0f);
    SetGameSpeed(1.0f);
    Step(100);
    EXPECT_FLOAT_EQ(GetBattleTimeLeft(), -1.0f);
    EXPECT_FLOAT_EQ(GetBattleTimeElapsed(), 0.0f);
}

TEST_F(GameTimerTest, RealClockWrapGivesTheTrueStep) {
    g_now = 0xFFFFFFF0u;
    InitGameTimer();
    SetTimeContext(TIME_CONTEXT_BATTLE);
    // The addition wraps to 0x10, and the unsigned difference 0x10 - 0xFFFFFFF0 is still 0x20.
    Step(0x20);
    EXPECT_EQ(GetFrameDelta(), 0x20);
    EXPECT_EQ(GetContextTime(TIME_CONTEXT_BATTLE), 0x20);
    EXPECT_EQ(GetLastRealTime(), 0x10u);
}

}  // namespace
