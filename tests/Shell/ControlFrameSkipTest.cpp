// Frame skipping at battle speeds above 1.
#include <string>

#include <gtest/gtest.h>

#include "Shell/ControlFrameSkip.h"
#include "Shell/GameTimer.h"

namespace {

// Drawn ('D') or skipped ('s') for frames that each advance the battle clock by stepMs.
std::string Pattern(float speed, std::uint32_t stepMs, int frames, int context = TIME_CONTEXT_BATTLE) {
    CFrameSkip skip;
    std::string pattern;
    std::uint32_t time = 5000;
    for (int i = 0; i < frames; ++i) {
        pattern += skip.ShouldSkip(speed, context, time) ? 's' : 'D';
        time += stepMs;
    }
    return pattern;
}

TEST(ControlFrameSkipTest, SpeedAndBattleStepDecideWhichFramesAreDrawn) {
    struct Case {
        float speed;
        std::uint32_t step;
        const char* pattern;
    };
    const Case cases[] = {
        {1.0f, 250, "DDDDDDDD"},  {0.5f, 250, "DDDDDDDD"},  {2.0f, 250, "DsDsDsDs"},
        {2.0f, 150, "DDDDDDDD"},  {2.0f, 201, "DsDsDsDs"},  {2.0f, 200, "DDDDDDDD"},
        {4.0f, 250, "DsssDsssD"}, {16.0f, 250, "Dsssssssssssssss"},
        {2.5f, 250, "DssDssDss"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pattern(c.speed, c.step, int(std::string(c.pattern).size())), c.pattern)
            << "speed " << c.speed << " step " << c.step;
}

TEST(ControlFrameSkipTest, OutsideTheBattleContextEveryFrameIsDrawnAndTheCountStays) {
    CFrameSkip skip;
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(skip.ShouldSkip(4.0f, TIME_CONTEXT_LOADING, 1000u + 250u * i));
    EXPECT_TRUE(skip.IsReferenceSet());
    EXPECT_EQ(skip.GetReferenceTime(), 1000u);  // taken once, at the first fast frame
    EXPECT_FLOAT_EQ(skip.GetFrameCount(), 0.0f);
    // Back in the battle, the reference taken earlier still counts.
    EXPECT_TRUE(skip.ShouldSkip(4.0f, TIME_CONTEXT_BATTLE, 3000u));
}

}  // namespace
