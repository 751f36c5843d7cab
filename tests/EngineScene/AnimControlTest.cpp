// Animation controls: start, blend-in, wrap both ways, pause, frames passed in the last step
// (across a wrap too), the global update, and animations without frames that must not spin.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "EngineScene/AnimationTestSupport.h"
#include "Engine/Scene/AnimControl.h"
#include "Engine/Scene/AnimationLibrary.h"

namespace {

// Set 0 of the library holds four animations picked by length: 1 has 10 frames and is short enough
// to wrap, 2 has 40, and 3 and 4 have 0 and -3 frames, which Start has to refuse.
class AnimControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        library.SetAnimation(0, 1, animtest::Sample(10));
        library.SetAnimation(0, 2, animtest::Sample(40));
        library.SetAnimation(0, 3, animtest::Sample(0));
        library.SetAnimation(0, 4, animtest::Sample(-3));
        // The live count is shared by all controls of the process, so the tests compare with this
        // starting value and not with zero.
        live = CAnimControl::GetLiveCount();
    }
    // A test's local references are gone by the time TearDown runs, so a count that differs here
    // means a control outlived its last reference or left the count twice.
    void TearDown() override { EXPECT_EQ(CAnimControl::GetLiveCount(), live); }
    // Creates a control on set 0 and starts it at once. When the start is refused the caller still
    // gets a control, but an idle one, as the end of the first test checks.
    TRefPtr<CAnimControl> Playing(std::int32_t animation, std::uint32_t blend = 0, float fps = 30.0f) {
        return CAnimControl::Create(&library, 0, animation, blend, fps);
    }
    CAnimationLibrary library{4, 32};
    int live = 0;
};

TEST_F(AnimControlTest, ANewControlIsIdleAndStartingSetsTheClock) {
    TRefPtr<CAnimControl> fresh(new CAnimControl());
    EXPECT_EQ(fresh->m_animation, -1);
    EXPECT_EQ(fresh->m_state, CAnimControl::STATE_IDLE);
    EXPECT_FLOAT_EQ(fresh->m_rate, 30.0f);
    EXPECT_EQ(fresh->GetRefCount(), 1);
    // An idle control still records the length of the step, though it has no animation to move.
    fresh->Update(100);
    EXPECT_EQ(fresh->m_state, CAnimControl::STATE_IDLE);
    EXPECT_EQ(fresh->m_lastStep, 100u);

    // Start returns the animation the control holds after the call: here the new one, and in the
    // refused calls below still 2.
    EXPECT_EQ(fresh->Start(&library, 0, 2, 0, 15.0f), 2);
    EXPECT_EQ(fresh->m_frameCount, 40);
    EXPECT_FLOAT_EQ(fresh->m_rate, 15.0f);
    EXPECT_EQ(fresh->m_state, CAnimControl::STATE_PLAYING);
    // Right after a start without blend no frame counts as passed.
    for (float frame : {-1.0f, 0.0f, 0.5f, 39.0f}) EXPECT_FALSE(fresh->HasPassedFrame(frame)) << frame;

    // Missing animations and animations without frames change nothing.
    const struct {
        // In order: an empty slot, a set outside the four, a negative index, no library, no frames
        // and a negative frame count.
        const CAnimationLibrary* library;
        std::uint32_t set;
        std::int32_t animation;
    } refused[] = {{&library, 0, 7}, {&library, 9, 1}, {&library, 0, -1}, {nullptr, 0, 1},
                   {&library, 0, 3}, {&library, 0, 4}};
    for (const auto& r : refused) {
        // Blend 100 and rate 60 differ from the running values, so a Start that wrote either
        // before its last check would show up as STATE_BLENDING or as a changed rate.
        EXPECT_EQ(fresh->Start(r.library, r.set, r.animation, 100, 60.0f), 2) << r.set << "," << r.animation;
        EXPECT_EQ(fresh->m_frameCount, 40);
        EXPECT_FLOAT_EQ(fresh->m_rate, 15.0f);
        EXPECT_EQ(fresh->m_state, CAnimControl::STATE_PLAYING);
    }
    TRefPtr<CAnimControl> noFrames = Playing(3);
    EXPECT_EQ(noFrames->m_animation, -1);
    EXPECT_EQ(noFrames->m_state, CAnimControl::STATE_IDLE);
}

TEST_F(AnimControlTest, StepsOf33MillisecondsWrapAfterTenFrames) {
    TRefPtr<CAnimControl> control = Playing(1);
    // One step is 0.033 s * 30 = 0.99 frames, so ten steps reach 9.9, just inside the 10 frames.
    // The eleventh reaches 10.89 and wraps to 0.89.
    for (int i = 0; i < 10; ++i) control->Update(33);
    EXPECT_NEAR(control->m_time, 9.9f, 1e-4f);
    EXPECT_EQ(control->m_wrapped, 0);
    EXPECT_TRUE(control->HasPassedFrame(9.0f));
    control->Update(33);
    EXPECT_NEAR(control->m_time, 0.89f, 1e-4f);
    EXPECT_EQ(control->m_wrapped, 1);
    // The step went from 9.9 over the end to 0.89. After a wrap only the stretch from 0 to the new
    // time counts, so 0.8 has passed and 9.95 has not.
    const struct {
        float frame;
        bool passed;
    } cases[] = {{0.0f, true}, {0.5f, true}, {0.8f, true}, {1.0f, false}, {5.0f, false}, {9.95f, false}};
    for (const auto& c : cases) EXPECT_EQ(control->HasPassedFrame(c.frame), c.passed) << c.frame;
    // m_wrapped describes the last step alone: moving from 0.89 to 1.88 clears it again.
    control->Update(33);
    EXPECT_EQ(control->m_wrapped, 0);
}

TEST_F(AnimControlTest, HasPassedFrameCoversTheLastStepOnlyWhilePlayingForwards) {
    const struct {
        float previous, time, rate;
        std::int32_t state;
        float frame;
        bool passed;
    } cases[] = {
        {2.0f, 3.0f, 30.0f, CAnimControl::STATE_PLAYING, 2.0f, true},   // from the previous time
        {2.0f, 3.0f, 30.0f, CAnimControl::STATE_PLAYING, 2.5f, true},
        {2.0f, 3.0f, 30.0f, CAnimControl::STATE_PLAYING, 3.0f, false},  // up to, not including, the time
        {2.0f, 3.0f, 30.0f, CAnimControl::STATE_PLAYING, 1.99f, false},
        {9.0f, 1.0f, 30.0f, CAnimControl::STATE_PLAYING, 1.0f, true},   // wrapped: up to and including
        {9.0f, 1.0f, 30.0f, CAnimControl::STATE_PLAYING, 0.0f, true},
        {9.0f, 1.0f, 30.0f, CAnimControl::STATE_PLAYING, 1.5f, false},
        {9.0f, 1.0f, 30.0f, CAnimControl::STATE_PLAYING, 9.5f, false},
        {2.0f, 3.0f, -30.0f, CAnimControl::STATE_PLAYING, 2.5f, false},  // backwards: never
        {2.0f, 3.0f, 0.0f, CAnimControl::STATE_PLAYING, 2.5f, false},
        {2.0f, 3.0f, 30.0f, CAnimControl::STATE_PAUSED, 2.5f, false},
        {2.0f, 3.0f, 30.0f, CAnimControl::STATE_BLENDING, 2.5f, false},
        {2.0f, 2.0f, 30.0f, CAnimControl::STATE_PLAYING, 2.0f, false},
    };
    TRefPtr<CAnimControl> control(new CAnimControl());
    for (const auto& c : cases) {
        // The fields are written directly, so each row tests one combination without stepping. No
        // row sets m_wrapped: a wrap is recognised by the time lying below the previous time, as
        // in 9 -> 1. Equal times, as in the last row, leave an empty range in which nothing
        // passes.
        control->m_previousTime = c.previous;
        control->m_time = c.time;
        control->m_rate = c.rate;
        control->m_state = c.state;
        EXPECT_EQ(control->HasPassedFrame(c.frame), c.passed)
            << c.previous << "->" << c.time << " rate " << c.rate << " state " << c.state << " frame " << c.frame;
    }
}

TEST_F(AnimControlTest, BlendingUsesUpItsMillisecondsBeforeTheTimeMoves) {
    TRefPtr<CAnimControl> control = Playing(2, 200);
    EXPECT_EQ(control->m_state, CAnimControl::STATE_BLENDING);
    // 200 ms of blend lose 50 with each step. The time stays at 0 meanwhile, so the animation
    // holds its first frame until the blend is over.
    for (std::uint32_t left : {150u, 100u, 50u}) {
        control->Update(50);
        EXPECT_EQ(control->m_state, CAnimControl::STATE_BLENDING);
        EXPECT_EQ(control->m_blendRemaining, left);
        EXPECT_EQ(control->m_lastStep, 50u);
        EXPECT_FLOAT_EQ(control->m_time, 0.0f);
    }
    // The step that uses up the last 50 ms also moves the time: 0.05 s * 30 = 1.5 frames.
    control->Update(50);
    EXPECT_EQ(control->m_state, CAnimControl::STATE_PLAYING);
    EXPECT_NEAR(control->m_time, 1.5f, 1e-5f);

    // When the step is longer than the blend that is left, only the blend's part of it moves the
    // time and is recorded as the last step. With blend 30 and step 50 the time becomes 0.03 s *
    // 30 = 0.9 and m_lastStep 30; the other 20 ms are dropped.
    const struct {
        std::uint32_t blend, step;
        float time;
        std::uint32_t lastStep;
    } cases[] = {{30, 50, 0.9f, 30}, {50, 50, 1.5f, 50}, {1, 1000, 0.03f, 1}};
    for (const auto& c : cases) {
        TRefPtr<CAnimControl> short_ = Playing(2, c.blend);
        short_->Update(c.step);
        EXPECT_EQ(short_->m_state, CAnimControl::STATE_PLAYING) << c.blend;
        EXPECT_NEAR(short_->m_time, c.time, 1e-5f) << c.blend;
        EXPECT_EQ(short_->m_lastStep, c.lastStep) << c.blend;
    }
}

TEST_F(AnimControlTest, NegativeRatesWrapBackFromTheStart) {
    // 100 ms at rate -30 move the time by -3 frames, and 400 ms by -12. From 1 the latter gives
    // -11, and adding 10 twice gives 9. The wrapped value stays 1 even then, so it is a flag and
    // not a count of rounds. A tiny negative time plus 10 can round to exactly 10.0f, which lies
    // outside the valid range [0, 10), so the result has to become 0.
    const struct {
        float from;
        std::uint32_t step;
        float time;
        std::uint8_t wrapped;
    } cases[] = {
        {1.0f, 100, 8.0f, 1},  // 1 - 3 = -2, plus 10
        {5.0f, 100, 2.0f, 0},
        {4.0f, 100, 1.0f, 0},
        {3.0f, 100, 0.0f, 1},  // a hair below 0 rounds up to the frame count: kept inside
        {1.0f, 400, 9.0f, 1},  // -11: twice round
    };
    for (const auto& c : cases) {
        TRefPtr<CAnimControl> control = Playing(1, 0, -30.0f);
        // Sets the starting point without a step, so the following Update is the only movement
        // measured.
        control->SetTime(c.from);
        control->Update(c.step);
        EXPECT_NEAR(control->m_time, c.time, 1e-5f) << c.from << " by " << c.step;
        EXPECT_EQ(control->m_wrapped, c.wrapped) << c.from << " by " << c.step;
        EXPECT_FALSE(control->HasPassedFrame(0.5f));
    }
}

TEST_F(AnimControlTest, PauseKeepsTheTimeAndResumeOnlyLeavesPause) {
    TRefPtr<CAnimControl> control = Playing(2);
    control->Update(100);
    // Resume reports whether it ended a pause, so on a playing control it returns false and
    // changes nothing.
    EXPECT_FALSE(control->Resume()) << "playing";
    EXPECT_TRUE(control->Pause());
    control->Update(1000);
    // 3.0 comes from the 100 ms before the pause; the 1000 ms given while paused add nothing.
    EXPECT_NEAR(control->m_time, 3.0f, 1e-5f);
    EXPECT_EQ(control->m_state, CAnimControl::STATE_PAUSED);
    EXPECT_TRUE(control->Resume());
    EXPECT_EQ(control->m_state, CAnimControl::STATE_PLAYING);
    // The paused update leaves the previous time alone as well: it is still the start of the step
    // before the pause.
    EXPECT_FLOAT_EQ(control->m_previousTime, 0.0f);

    TRefPtr<CAnimControl> blending = Playing(2, 100);
    blending->Pause();
    // A control paused during its blend goes back to blending, so Resume must not simply set
    // STATE_PLAYING, or the rest of the blend would be skipped.
    EXPECT_TRUE(blending->Resume());
    EXPECT_EQ(blending->m_state, CAnimControl::STATE_BLENDING);
}

TEST_F(AnimControlTest, ControlsWithoutFramesOrWithWildRatesNeverSpin) {
    // These rows rule out wrapping by repeated subtraction. A rate of 1e30 over 100 ms gives about
    // 1e29 frames, where taking away 10 no longer changes a float, so such a loop would never end.
    // A rate of 1e9 over 0xFFFFFFFF ms would need some 4e14 rounds.
    const struct {
        std::int32_t frames;
        float rate;
        std::uint32_t step;
    } cases[] = {
        {0, 30.0f, 100},  {-5, 30.0f, 100},  {-5, -30.0f, 100},  {10, 1e30f, 100},
        {10, -1e30f, 100}, {10, 1e9f, 0xFFFFFFFFu}, {10, std::numeric_limits<float>::quiet_NaN(), 100},
        {10, std::numeric_limits<float>::infinity(), 100}, {7, -3e7f, 999},
    };
    for (const auto& c : cases) {
        TRefPtr<CAnimControl> control = Playing(1);
        // Start refuses frame counts below 1, so the test starts a good animation and overwrites
        // the fields afterwards.
        control->m_frameCount = c.frames;  // as a copy from elsewhere could leave it
        control->m_rate = c.rate;
        control->Update(c.step);
        const float limit = c.frames > 0 ? float(c.frames) : 0.0f;
        // This also catches a NaN time, since every comparison with NaN is false; a NaN or
        // infinite rate must therefore not reach m_time.
        EXPECT_GE(control->m_time, 0.0f) << c.frames << " at " << c.rate;
        // With frames the time must lie in [0, frames). Without frames no time is below the limit
        // of 0, so exactly 0 is the one value accepted.
        EXPECT_TRUE(control->m_time < limit || (limit == 0.0f && control->m_time == 0.0f))
            << c.frames << " at " << c.rate << ": " << control->m_time;
        EXPECT_EQ(control->m_state, CAnimControl::STATE_PLAYING);
    }
}

TEST_F(AnimControlTest, UpdateAllAdvancesEveryLiveControlAndClonesCopyTheState) {
    TRefPtr<CAnimControl> a = Playing(2);
    TRefPtr<CAnimControl> b = Playing(2, 0, 60.0f);
    TRefPtr<CAnimControl> blending = Playing(1, 100);
    EXPECT_EQ(CAnimControl::GetLiveCount(), live + 3);
    // One call steps all the live controls by the same 100 ms, each at its own rate: 3 frames at
    // 30 and 6 at 60. The blending one uses up its 100 ms exactly and moves 3 frames in the same
    // step.
    CAnimControl::UpdateAll(100);
    EXPECT_NEAR(a->m_time, 3.0f, 1e-5f);
    EXPECT_NEAR(b->m_time, 6.0f, 1e-5f);
    EXPECT_EQ(blending->m_blendRemaining, 0u);
    EXPECT_NEAR(blending->m_time, 3.0f, 1e-5f);

    // The clone takes over the clock and the last step, so it answers HasPassedFrame like its
    // source (0 to 6 covers 3), but it has a reference count of its own.
    TRefPtr<CAnimControl> copy = CAnimControl::Clone(*b);
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_EQ(copy->m_animation, 2);
    EXPECT_FLOAT_EQ(copy->m_time, b->m_time);
    EXPECT_FLOAT_EQ(copy->m_previousTime, b->m_previousTime);
    EXPECT_FLOAT_EQ(copy->m_rate, 60.0f);
    EXPECT_EQ(copy->m_frameCount, 40);
    EXPECT_EQ(copy->m_state, b->m_state);
    EXPECT_EQ(copy->m_lastStep, 100u);
    EXPECT_TRUE(copy->HasPassedFrame(3.0f));
    b = nullptr;  // the last reference deletes it and takes it off the list
    // Still three: a, the blending control and the copy, which joined the live list when it was
    // cloned.
    EXPECT_EQ(CAnimControl::GetLiveCount(), live + 3);
    CAnimControl::UpdateAll(100);
    // The copy goes on from 6 to 12 although its source is gone, so it depends on nothing that b
    // owned.
    EXPECT_NEAR(copy->m_time, 12.0f, 1e-5f);
    EXPECT_NEAR(a->m_time, 6.0f, 1e-5f);
}

TEST_F(AnimControlTest, SetTimeMovesBothTimesSoNothingCountsAsPassed) {
    TRefPtr<CAnimControl> control = Playing(2);
    control->Update(100);
    // Previous time and time both become 20, which leaves an empty range; moving only the time
    // would report the frames from 3 to 20 as passed.
    control->SetTime(20.0f);
    control->SetRate(60.0f);
    EXPECT_FALSE(control->HasPassedFrame(20.0f));
    // 100 ms at the new rate of 60 are 6 frames, from 20 to 26. The range includes its start, so
    // frame 20 counts now, one step after the jump.
    control->Update(100);
    EXPECT_NEAR(control->m_time, 26.0f, 1e-5f);
    EXPECT_TRUE(control->HasPassedFrame(20.0f));
}

}  // namespace
