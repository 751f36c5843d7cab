/*
 * Exercises functors that bind an object to one of its member functions and run it through
 * operator() or Run. The plain tests use a Target that records each call, then clear the object to
 * see the fallback. The timer tests replace the platform's time source with g_now; the fixture
 * starts the game timer in the battle context, AdvanceTo moves g_now and updates the timer, and
 * the functor compares GetTimerFunctorClock with its last fire time.
 */
#include "Comun/Functors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Services/GameTimer.h"

namespace {

struct Target {
    int calls = 0;
    std::vector<std::uint32_t> firedAt;
    uInterface::Component* lastComponent = nullptr;
    bool answer = true;

    void Hit() { ++calls; }
    // Stores the clock value at the call, so a test can compare exact firing moments and not just
    // their number.
    void FireNow() { firedAt.push_back(GetTimerFunctorClock()); }
    void OnEvent(uInterface::Component* component) {
        ++calls;
        lastComponent = component;
    }
    bool Ask() {
        ++calls;
        return answer;
    }
    // Changes the argument and returns a different number, so reference passing and result
    // forwarding show separately: 5 becomes 10 and 11 is returned.
    int Double(int& value) {
        value *= 2;
        return value + 1;
    }
};

TEST(FunctorTest, BothSlotsCallTheMemberAndANullObjectDoesNothing) {
    Target target;
    TSpecificFunctor<Target> functor(&target, &Target::Hit);
    functor();
    functor.Run();
    EXPECT_EQ(target.calls, 2);
    functor.SetObject(nullptr);
    functor();
    functor.Run();
    EXPECT_EQ(target.calls, 2);
}

TEST(FunctorTest, VoidFunctorPassesTheComponent) {
    Target target;
    int anything = 0;
    // The pointer is only compared, never dereferenced, so the address of an int will do.
    auto* component = reinterpret_cast<uInterface::Component*>(&anything);
    std::unique_ptr<TVoidFunctor> functor(new TSpecificVoidFunctor<Target>(&target, &Target::OnEvent));
    (*functor)(component);
    EXPECT_EQ(target.lastComponent, component);
    functor->Run(nullptr);
    EXPECT_EQ(target.lastComponent, nullptr);
    EXPECT_EQ(target.calls, 2);
    TSpecificVoidFunctor<Target> unbound(nullptr, &Target::OnEvent);
    unbound(component);
    EXPECT_EQ(target.calls, 2);
}

TEST(FunctorTest, ReturningFunctorsGiveTheMemberResultOrTheirDefault) {
    Target target;
    TSpecificBoolReturnFunctor<Target> ask(&target, &Target::Ask);
    EXPECT_TRUE(ask());
    target.answer = false;
    EXPECT_FALSE(ask.Run());
    ask.SetObject(nullptr);
    // With answer back at true, the false below can only be the functor's own default.
    target.answer = true;
    EXPECT_FALSE(ask());
    EXPECT_EQ(target.calls, 2);

    // The last argument, -7, is the result given when no object is set.
    TSpecificReturnParamFunctorRef<Target, int, int> twice(&target, &Target::Double, -7);
    int value = 5;
    EXPECT_EQ(twice(value), 11);
    EXPECT_EQ(value, 10);  // the parameter is passed by reference
    TParamFunctor<int, int>& asBase = twice;
    twice.SetObject(nullptr);
    EXPECT_EQ(asBase.Run(value), -7);
    EXPECT_EQ(value, 10);
}

TEST(FunctorTest, DeletingThroughTheBaseRunsTheDerivedDestructor) {
    // Static because a local struct cannot use the automatic variables of its enclosing function;
    // the reset below keeps repeated runs in one process independent.
    static int destroyed;
    destroyed = 0;
    struct Owned : TSpecificFunctor<Target> {
        using TSpecificFunctor<Target>::TSpecificFunctor;
        ~Owned() override { ++destroyed; }
    };
    Target target;
    TFunctor* functor = new Owned(&target, &Target::Hit);
    delete functor;
    EXPECT_EQ(destroyed, 1);
}

DWORD g_now = 0;
DWORD FakeNow() { return g_now; }

class TimerFunctorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::SetTimeSourceForTesting(&FakeNow);
        // The tests count from 0 although the source starts at 50000: the context clocks measure
        // elapsed time, not the raw source value.
        g_now = 50000;
        InitGameTimer();
        SetGameSpeed(1.0f);
        SetTimeContext(TIME_CONTEXT_BATTLE);
    }
    void TearDown() override {
        SetTimeContext(TIME_CONTEXT_MENUS);
        Platform::SetTimeSourceForTesting(nullptr);
    }

    // Moves the current context's clock to `time`, in steps below the 250 ms clamp.
    static void AdvanceTo(std::uint32_t time) {
        // From 0 to 250 this takes steps of 100, 100 and 50. The loop ends only if the current
        // context's clock follows g_now, so it must not be used in the menus with a time still
        // ahead.
        while (GetTimerFunctorClock() < time) {
            const std::uint32_t step = std::min<std::uint32_t>(100, time - GetTimerFunctorClock());
            g_now += step;
            UpdateGameTimer();
        }
    }
};

TEST_F(TimerFunctorTest, FiresOnlyWhenMoreThanThePeriodHasPassed) {
    Target target;
    TTimerFunctor<Target> timer(&target, &Target::FireNow, 1000);
    // 1000 is not more than the period, 1001 is. The next period counts from 1001, so 2001 is
    // exactly 1000 later and waits, and 2002 fires.
    for (std::uint32_t time : {500u, 1000u, 1001u, 1500u, 2001u, 2002u}) {
        AdvanceTo(time);
        timer();
    }
    EXPECT_EQ(target.firedAt, (std::vector<std::uint32_t>{1001, 2002}));
    EXPECT_EQ(timer.GetLastFireTime(), 2002u);
}

TEST_F(TimerFunctorTest, WithoutAnObjectTheLastFireTimeStillMoves) {
    TTimerFunctor<Target> timer(nullptr, &Target::FireNow, 100);
    AdvanceTo(50);
    timer.Run();
    EXPECT_EQ(timer.GetLastFireTime(), 0u);
    AdvanceTo(150);
    timer.Run();
    EXPECT_EQ(timer.GetLastFireTime(), 150u);
}

TEST_F(TimerFunctorTest, InitialDelayHoldsTheFirstCallBack) {
    AdvanceTo(1000);
    Target target;
    // The last fire time starts in the future, at 1000 + 500. At 1001 and 1200 a plain unsigned
    // difference to 1500 would wrap to a huge number, yet nothing may fire. 1600 is exactly one
    // period later, 1601 fires.
    TTimerFunctor<Target> timer(&target, &Target::FireNow, 100, 500);
    EXPECT_EQ(timer.GetLastFireTime(), 1500u);
    for (std::uint32_t time : {1001u, 1200u, 1600u, 1601u, 1700u, 1702u}) {
        AdvanceTo(time);
        timer();
    }
    EXPECT_EQ(target.firedAt, (std::vector<std::uint32_t>{1601, 1702}));
}

TEST_F(TimerFunctorTest, ReadsTheCampaignClockInTheCampaignAndTheBattleClockOtherwise) {
    AdvanceTo(5000);  // battle time 5000, kept when the battle context is left
    SetTimeContext(TIME_CONTEXT_CAMPAIGN);
    EXPECT_EQ(GetTimerFunctorClock(), 0u);
    Target target;
    TTimerFunctor<Target> timer(&target, &Target::FireNow, 100);
    AdvanceTo(80);
    timer();
    EXPECT_TRUE(target.firedAt.empty());  // the battle's 5000 does not count here
    AdvanceTo(101);
    timer();
    EXPECT_EQ(target.firedAt, (std::vector<std::uint32_t>{101}));

    // In the menus the battle's stored time is the clock, and it stands still.
    SetTimeContext(TIME_CONTEXT_MENUS);
    EXPECT_EQ(GetTimerFunctorClock(), 5000u);
    g_now += 200;
    UpdateGameTimer();
    EXPECT_EQ(GetTimerFunctorClock(), 5000u);
    // The stored fire time of 101 is now measured against the battle clock: 5000 - 101 exceeds
    // 100, so the timer fires.
    timer();
    EXPECT_EQ(target.firedAt, (std::vector<std::uint32_t>{101, 5000}));
}

}  // namespace
