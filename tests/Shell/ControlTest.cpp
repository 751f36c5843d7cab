/*
 * Runs the application control one frame at a time on a clock that moves only when a test moves
 * it, and checks the times and rates it derives. Frame() adds the milliseconds to g_now and calls
 * Control(), which picks up the new time through the game timer; the getters then show the result.
 * The fake clock has to be installed before the timer is initialised, so the fixture does both
 * ahead of each test. Since no real time enters, expected values can be worked out exactly from
 * the frame lengths. The last tests cover the default key table and the order of the help pages.
 */
#include "Shell/Control.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Config/Config.h"
#include "Services/GameTimer.h"

namespace {

// Global because the time source is installed as a plain function, which can carry no state of its
// own.
DWORD g_now = 0;
DWORD FakeNow() { return g_now; }

class ControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::SetTimeSourceForTesting(&FakeNow);
        // A start away from 0 lets a mix-up of clock time and elapsed time show up as an error of
        // 10000.
        g_now = 10000;
        InitGameTimer();
        UpdateGameTimer();
    }
    // Takes the fake source off again, so that later tests do not run on a clock standing still.
    void TearDown() override { Platform::SetTimeSourceForTesting(nullptr); }

    // The clock moves first, so ms becomes the length of the frame that Control() then runs.
    void Frame(C_Control& control, DWORD ms) {
        g_now += ms;
        control.Control();
    }
};

TEST_F(ControlTest, ApplicationTimeIsTheRealTimeSinceTheLoopStarted) {
    C_Control control;
    control.StartApplicationTime();  // at 10000
    // Fast first frames count as what they took, not as a fixed start-up allowance.
    for (int i = 0; i < 50; ++i) Frame(control, 4);
    EXPECT_EQ(control.GetApplicationTime(), 200);
    Frame(control, 400);
    EXPECT_EQ(control.GetApplicationTime(), 600);
    EXPECT_EQ(control.GetFrameCount(), 51);
    // A run limited to 5000 ms ends in the frame that reaches it.
    while (control.GetApplicationTime() < 5000) Frame(control, 7);
    // From 600, steps of 7 ms first reach 5000 after 629 frames: 600 + 4403 = 5003. The limit may
    // thus be overrun by part of a frame.
    EXPECT_EQ(control.GetApplicationTime(), 5003);

    // Without a loop start the time counts from the first frame.
    C_Control bare;
    // This frame sets the starting point, so its own 30 ms are not counted; only the second frame
    // adds time.
    Frame(bare, 30);
    EXPECT_EQ(bare.GetApplicationTime(), 0);
    Frame(bare, 30);
    EXPECT_EQ(bare.GetApplicationTime(), 30);
}

// The average covers the run while the extremes come from measured windows, so a stall or an
// unfinished window could push it outside them. Each case checks that lowest <= average <= highest
// still holds.
TEST_F(ControlTest, ClosingStatisticsKeepTheAverageBetweenTheLowestAndHighestRate) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, DWORD>> runs;  // frames, milliseconds each
        double average;                           // 0: only the ordering is checked
    };
    // The last case runs 600 ms and then 280 ms: after the first half-second window, less than 500
    // ms is left, so the slow tail fills no window of its own.
    const Case cases[] = {
        {"steady 10 ms", {{200, 10}}, 100.0},
        {"fifty fast frames, then slow ones", {{50, 1}, {300, 20}}, 0.0},
        {"steady 16 and 17 ms", {{120, 16}, {1, 17}, {120, 16}, {1, 17}, {120, 16}}, 0.0},
        {"a stall in the middle", {{100, 5}, {1, 3000}, {100, 5}}, 0.0},
        {"a short tail after the last window", {{60, 10}, {7, 40}}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C_Control control;
        control.StartApplicationTime();
        // The clock runs on from case to case, so each run is measured from its own start.
        const DWORD start = g_now;
        int frames = 0;
        for (const auto& [count, ms] : c.runs) {
            for (int i = 0; i < count; ++i) Frame(control, ms);
            frames += count;
        }
        const C_Control::T_FrameStatistics stats = control.GetFrameStatistics();
        EXPECT_EQ(stats.frames, frames);
        EXPECT_EQ(stats.applicationTime, static_cast<std::int32_t>(g_now - start));
        EXPECT_GT(stats.lowest, 0.0);
        EXPECT_LE(stats.lowest, stats.average);
        EXPECT_LE(stats.average, stats.highest);
        // Only the steady run has a known average: 200 frames in 2000 ms are 100 per second.
        if (c.average != 0.0) {
            EXPECT_DOUBLE_EQ(stats.average, c.average);
        }
    }
}

TEST_F(ControlTest, ClosingStatisticsOfARunWithoutMeasuredFramesAreZero) {
    // Even four frames cover just 40 ms, well short of a half-second window, so every rate stays 0
    // while the frames are still counted.
    for (int frames : {0, 1, 4}) {
        SCOPED_TRACE(frames);
        C_Control control;
        control.StartApplicationTime();
        for (int i = 0; i < frames; ++i) Frame(control, 10);
        const C_Control::T_FrameStatistics stats = control.GetFrameStatistics();
        EXPECT_EQ(stats.frames, frames);
        EXPECT_EQ(stats.average, 0.0);
        EXPECT_EQ(stats.highest, 0.0);
        EXPECT_EQ(stats.lowest, 0.0);
        if (frames == 0) {
            EXPECT_EQ(stats.applicationTime, 0);
        }
    }
}

TEST_F(ControlTest, ContextChangeGivesAZeroFrame) {
    C_Control control;
    Frame(control, 30);
    Frame(control, 30);
    EXPECT_EQ(control.GetFrameMs(), 30);
    EXPECT_FLOAT_EQ(control.GetFrameSeconds(), 0.03f);
    // The next frame reports 0 ms although the clock moved by 30, so no time is carried from one
    // context into the other. The frame after it is normal again.
    SetTimeContext(TIME_CONTEXT_CAMPAIGN);
    Frame(control, 30);
    EXPECT_EQ(control.GetFrameMs(), 0);
    Frame(control, 30);
    EXPECT_EQ(control.GetFrameMs(), 30);
}

TEST_F(ControlTest, SecondTickCatchesUpOneSecondPerFrameAfterAStall) {
    C_Control control;
    control.Reset();
    // 3500 ms hold three whole seconds, and each frame pays off one. The frames at 3500, 3501 and
    // 3502 tick; at 3503 only about half a second is left, so there is no tick.
    Frame(control, 3500);
    EXPECT_TRUE(control.GetSecondTick());
    Frame(control, 1);
    EXPECT_TRUE(control.GetSecondTick());
    Frame(control, 1);
    EXPECT_TRUE(control.GetSecondTick());
    Frame(control, 1);
    EXPECT_FALSE(control.GetSecondTick());
}

TEST_F(ControlTest, FrameRateIsMeasuredOverHalfSecondWindows) {
    C_Control control;
    // 600 ms, enough to close one window at the fast rate before the slow frames begin.
    for (int i = 0; i < 60; ++i) Frame(control, 10);  // 100 frames per second
    EXPECT_NEAR(control.GetFramesPerSecond(), 100.0f, 0.5f);
    EXPECT_NEAR(control.GetHighestRate(), 100.0f, 0.5f);
    for (int i = 0; i < 60; ++i) Frame(control, 50);
    EXPECT_NEAR(control.GetFramesPerSecond(), 20.0f, 0.5f);
    EXPECT_NEAR(control.GetLowestRate(), 20.0f, 0.5f);
}

TEST_F(ControlTest, ResetInstallsTheDefaultKeyTable) {
    C_Control control;
    control.Reset();
    const auto& keys = control.GetDefaultKeys();
    // Stops the test on a wrong size, so the indexing below cannot run past the table.
    ASSERT_EQ(keys.size(), 142u);
    struct Case {
        int action;
        int key;
    };
    // 57 to 60 are the modifiers: Control (the campaign's multi-select key), left and right Alt, Shift.
    const Case cases[] = {{0, 38},   {7, 68},    {11, 34},  {18, 56},  {19, 165},  {31, 112},  {41, -1},
                          {45, -1},  {53, 13},   {57, 17},  {58, 164}, {59, 165},  {60, 16},   {89, 27},
                          {96, -1},  {100, 40},  {107, 48}, {108, -1}, {112, -1},  {116, 114}, {128, 82},
                          {131, 80}, {138, 118}, {139, 120}, {141, 122}};
    for (const Case& c : cases) EXPECT_EQ(keys[static_cast<std::size_t>(c.action)], c.key) << c.action;
    ASSERT_EQ(control.GetActionStates().size(), 142u);
    EXPECT_EQ(control.GetActionStates()[0].heldTime, -1);
    EXPECT_TRUE(control.IsFirstFrame());
}

TEST_F(ControlTest, HelpPageWrapsAfterTwoOrThreeInTestMode) {
    C_Control control;
    int seen[5];
    for (int& page : seen) {
        control.AdvanceHelpPage(false);
        page = control.GetHelpPage();
    }
    // The pages run 0, 1, 2 and back to 0; a new control stands on 0, so the first advance shows
    // 1. Test mode adds page 3 before the wrap.
    EXPECT_EQ(std::vector<int>(seen, seen + 5), (std::vector<int>{1, 2, 0, 1, 2}));
    C_Control testMode;
    for (int& page : seen) {
        testMode.AdvanceHelpPage(true);
        page = testMode.GetHelpPage();
    }
    EXPECT_EQ(std::vector<int>(seen, seen + 5), (std::vector<int>{1, 2, 3, 0, 1}));
}

}  // namespace
