/*
 * Checks how a foot soldier turns requests, speed and hits into a posture and an animation clip,
 * on a hand-driven clock and with figures that record what they are told to play. The fixture
 * installs the clock, loads a small table of animation records into the CZRInfantry singleton and
 * owns the soldiers it builds. A test asks for a posture or sets a speed, moves time with Advance,
 * runs a step such as ControlPosture or SelectAnimation and reads the outcome. The tick counter
 * and the tuning constants are tested without the fixture.
 */
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "LogCapture.h"
#include "Platform/Win32/Win32.h"
#include "Rts/BattleUnits.h"
#include "Rts/FrameTicks.h"
#include "Rts/InfantryAnimations.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Rts/UnitStatus.h"
#include "Services/GameTimer.h"

namespace {

// The timer takes a plain function pointer, which can carry no state, so the time lives in a
// global. SetUp and Advance write it, which lets a test stop one millisecond short of a limit.
DWORD g_infantryPostureClock = 0;
DWORD InfantryPostureClock() { return g_infantryPostureClock; }

// A figure with every clip, recording what it played; it can be told to refuse.
class InfantryPostureFigure : public IInfantryFigure {
public:
    bool HasAnimation(std::int32_t animation) const override { return animation >= 0 && animation < 300; }
    // A refusal returns before anything is recorded, so played and blends keep the same length and
    // an index means the same clip in both.
    bool PlayAnimation(std::int32_t animation, std::int32_t blendMs, float) override {
        if (refuse) return false;
        played.push_back(animation);
        blends.push_back(blendMs);
        return true;
    }
    void SetMovementAnimation(bool) override {}
    bool HasAnimationEnded() const override { return ended; }
    bool HasPassedFrame(float) const override { return false; }
    void SetAnimationSpeed(float fps) override { speed = fps; }
    std::vector<int> played;
    std::vector<int> blends;
    bool refuse = false;
    bool ended = false;
    float speed = 25.0f;
};

// The few records the rules read: (id, group, groupPos, cycle, next).
struct InfantryPostureRecord {
    int id, group, groupPos, cycle, next;
};
// A record with cycle 1 names itself as next. A transition has cycle 0 and leads to the waiting
// clip of the posture it ends in: 27 has groupPos 2 and next 2, so it ends in the kneeling wait.
constexpr InfantryPostureRecord kInfantryPostureRecords[] = {
    {0, GANI_WAITING, 0, 1, 0},   {1, GANI_WAITING, 1, 1, 1},   {2, GANI_WAITING, 2, 1, 2},
    {3, GANI_WAITING, 3, 1, 3},   {5, GANI_WAITING, 5, 1, 5},   {25, GANI_TRANS, 1, 0, 1},
    {26, GANI_TRANS, 0, 0, 0},    {27, GANI_TRANS, 2, 0, 2},    {28, GANI_TRANS, 0, 0, 0},
    {29, GANI_TRANS, 3, 0, 3},    {30, GANI_TRANS, 0, 0, 0},    {35, GANI_TRANS, 3, 0, 3},
    {36, GANI_TRANS, 2, 0, 2},    {45, GANI_TRANS, 3, 0, 3},    {50, GANI_MOV, 0, 1, 50},
    {51, GANI_MOV, 0, 1, 51},     {52, GANI_MOV, 0, 1, 52},     {53, GANI_MOV, 2, 1, 53},
    {54, GANI_MOV, 2, 1, 54},     {55, GANI_MOV, 3, 1, 55},     {95, GANI_DEAD, 0, 0, 99},
    {96, GANI_DEAD, 0, 0, 100},   {97, GANI_DEAD, 0, 0, 101},   {98, GANI_DEAD, 0, 0, 102},
    {99, GANI_DEAD, 0, 1, 99},    {102, GANI_DEAD, 0, 1, 102},  {103, GANI_DEAD, 2, 0, 103},
    {104, GANI_DEAD, 3, 0, 104},
};

std::string InfantryPostureName(const std::vector<std::pair<std::string, int>>& names, int id) {
    for (const auto& [name, value] : names)
        if (value == id) return name;
    return "";
}

// The loader is fed names, so the numbers of the table are turned back into names first. The
// function is void because ASSERT_TRUE returns from it; a failed load ends this helper but does
// not by itself leave the caller.
void InfantryPostureLoadRecords() {
    const auto animations = BuildAnimationNames();
    const auto groups = BuildAnimationGroupNames();
    const auto postures = BuildPostureNames();
    std::string text = "<?xml version=\"1.0\"?>\n<AnimationsData>\n";
    for (const InfantryPostureRecord& r : kInfantryPostureRecords) {
        text += "<Animation Id=\"" + InfantryPostureName(animations, r.id) + "\" Group=\"" +
                InfantryPostureName(groups, r.group) + "\" GroupPos=\"" + InfantryPostureName(postures, r.groupPos) +
                "\" MovAni=\"0\" Cycle=\"" + std::to_string(r.cycle) + "\" NextAni=\"" +
                InfantryPostureName(animations, r.next) + "\"/>\n";
    }
    text += "</AnimationsData>\n";
    ASSERT_TRUE(CZRInfantry::GetInstancePtr()->LoadFromBuffer(text.data(), text.size(), "posture test"));
}

class InfantryPostureTest : public ::testing::Test {
protected:
    // The time source goes in before InitGameTimer, so that the timer starts from 50000 and not
    // from the real clock.
    void SetUp() override {
        Platform::SetTimeSourceForTesting(&InfantryPostureClock);
        g_infantryPostureClock = 50000;
        InitGameTimer();
        SetTimeContext(TIME_CONTEXT_BATTLE);
        UpdateGameTimer();
        InfantryPostureLoadRecords();
    }
    void TearDown() override {
        // Units go first: they hold raw pointers to the figures and type records, and the clock
        // and animation table they were built on are still in place.
        units.clear();
        std::string empty = "<AnimationsData/>";
        CZRInfantry::GetInstancePtr()->LoadFromBuffer(empty.data(), empty.size(), "posture test");
        SetTimeContext(TIME_CONTEXT_MENUS);
        Platform::SetTimeSourceForTesting(nullptr);
    }
    // The clock takes at most 250 ms a step: longer advances go in pieces.
    void Advance(DWORD ms) {
        while (ms > 0) {
            const DWORD piece = ms > 100 ? 100 : ms;
            g_infantryPostureClock += piece;
            UpdateGameTimer();
            ms -= piece;
        }
    }
    // A soldier of the type at (x, z) facing +z, on the figure.
    C_RTSInfantryUnit* Soldier(int type, float x = 10.5f, float z = 10.5f) {
        // Init is given the address of this record, so the container is a deque: growing at the
        // end leaves earlier elements where they are, which a vector would not guarantee.
        records.emplace_back();
        TF_RTSUnit& record = records.back();
        record.idclase = UNIT_CLASS_INFANTRY;
        record.idtipo = type;
        record.velmax = 18.0f;
        auto unit = std::make_unique<C_RTSInfantryUnit>();
        unit->SetUnitType(type);
        figures.emplace_back(std::make_unique<InfantryPostureFigure>());
        // The id is the number of soldiers made so far: 0 for the first, 1 for the second. A test
        // that hands soldiers to the manager in order of creation relies on this.
        EXPECT_TRUE(unit->Init(static_cast<int>(units.size()), 1, &record, {x, 0.0f, z}, T_UnitInitValues{}, nullptr));
        unit->SetFigure(figures.back().get());
        // Init had no figure to play the standing wait on.
        EXPECT_TRUE(unit->ChangeAnimation(0, 0));
        // Forgets the standing wait played just above, so a test that compares the whole list sees
        // only what it caused itself.
        figures.back()->played.clear();
        figures.back()->blends.clear();
        units.push_back(std::move(unit));
        return units.back().get();
    }
    InfantryPostureFigure& FigureOf(const C_RTSInfantryUnit* unit) {
        return static_cast<InfantryPostureFigure&>(*unit->GetFigure());
    }

    std::deque<TF_RTSUnit> records;
    std::vector<std::unique_ptr<InfantryPostureFigure>> figures;
    std::vector<std::unique_ptr<C_RTSInfantryUnit>> units;
};

}  // namespace

// The result tells whether the request, once fitted to the soldier's type, differs from his
// present posture. A machine-gunner's 2 becomes 0: for one lying at 3 that is a change and gives
// true, for one already at 0 it gives false. A request can therefore return false and still be the
// requested posture, as for the rifleman asked for 3 while at 3.
TEST_F(InfantryPostureTest, RequestsFollowTheTypeRules) {
    const struct {
        const char* what;
        int type;
        int posture;
        int ask;
        bool result;
        int requested;
    } cases[] = {
        {"a general ignores every request", UNIT_TYPE_GENERAL, 0, 2, false, 0},
        {"a general ignores lying down", UNIT_TYPE_GENERAL, 0, 3, false, 0},
        {"a machine-gunner asked to kneel stands", UNIT_TYPE_MACHINEGUNNER, 3, 2, true, 0},
        {"a standing machine-gunner asked to kneel stays", UNIT_TYPE_MACHINEGUNNER, 0, 2, false, 0},
        {"a mortar crew asked to lie kneels", UNIT_TYPE_MORTAR, 0, 3, true, 2},
        {"a rifleman kneels", UNIT_TYPE_INFANTRY_REGULAR, 0, 2, true, 2},
        {"the current posture: false but requested", UNIT_TYPE_INFANTRY_REGULAR, 3, 3, false, 3},
        {"a posture outside the table", UNIT_TYPE_INFANTRY_REGULAR, 0, 10, false, 0},
        {"a negative posture", UNIT_TYPE_INFANTRY_REGULAR, 0, -1, false, 0},
    };
    for (const auto& c : cases) {
        C_RTSInfantryUnit* unit = Soldier(c.type);
        // He got into his posture by asking for it.
        unit->RequestPosture(c.posture, 0);
        unit->SetPosture(c.posture);
        testsupport::LogCapture log;
        EXPECT_EQ(unit->SetPosStatus(c.ask, 0), c.result) << c.what;
        EXPECT_EQ(unit->GetRequestedPosture(), c.requested) << c.what;
    }
}

TEST_F(InfantryPostureTest, ARequestIsRefusedInAStateWithoutPostureChanges) {
    C_RTSInfantryUnit* unit = Soldier(UNIT_TYPE_INFANTRY_REGULAR);
    unit->C_RTSBaseUnit::SetState(T_UnitStatus::ABOARD);
    EXPECT_FALSE(unit->SetPosStatus(INFANTRY_PS_KNEE_ON_GROUND, 0));
    EXPECT_EQ(unit->GetRequestedPosture(), INFANTRY_PS_STANDING);
}

TEST_F(InfantryPostureTest, ADelayedRequestWaitsItsRandomDelayThenStartsTheTransition) {
    C_RTSInfantryUnit* unit = Soldier(UNIT_TYPE_INFANTRY_REGULAR);
    ASSERT_TRUE(unit->SetPosStatus(INFANTRY_PS_KNEE_ON_GROUND, 500));
    // The delay is random, so the test works from the one drawn. With 300, nothing may play at 299
    // and the transition must start at 300.
    const int delay = unit->GetPostureDelay();
    EXPECT_GE(delay, 0);
    EXPECT_LE(delay, 500);
    // A second ask for the pending posture changes nothing.
    EXPECT_FALSE(unit->SetPosStatus(INFANTRY_PS_KNEE_ON_GROUND, 500));
    EXPECT_EQ(unit->GetPostureDelay(), delay);
    // A delay of 0 has no moment before it to look at, and delay - 1 would become the largest
    // DWORD, leaving Advance to step through weeks of clock time.
    if (delay > 0) {
        Advance(static_cast<DWORD>(delay - 1));
        unit->ControlPosture();
        EXPECT_EQ(unit->GetPosture(), INFANTRY_PS_STANDING);
        EXPECT_TRUE(FigureOf(unit).played.empty());
        Advance(1);
    }
    unit->ControlPosture();
    EXPECT_EQ(unit->GetPosture(), INFANTRY_PS_KNEE_ON_GROUND);
    ASSERT_EQ(FigureOf(unit).played, std::vector<int>{27});
    // From the standing wait the transition starts without a blend.
    EXPECT_EQ(FigureOf(unit).blends, std::vector<int>{0});
}

// The clip playing counts as well as the posture. To stand up from posture 2, the kneeling wait 2
// gives transition 28 without a blend, but the moving clip 53 passes to the moving clip 51 with a
// blend of 250 ms. From 2 to 5 the answer is 28 again, whose record ends standing, so that way
// leads through posture 0.
TEST_F(InfantryPostureTest, TransitionsFollowTheTable) {
    const struct {
        int from;      // animation playing
        int posture;   // posture the soldier is in
        int request;
        int expected;  // transition, -1 none
        int blend;
    } cases[] = {
        {0, 0, 1, 25, 0},   {0, 0, 2, 27, 0},   {0, 0, 3, 45, 0},   {0, 0, 5, 33, 0},   {0, 0, 6, 7, 250},
        {0, 0, 9, 14, 0},   {1, 1, 0, 26, 0},   {2, 2, 0, 28, 0},   {2, 2, 3, 35, 0},   {2, 2, 5, 28, 0},
        {3, 3, 2, 36, 0},   {3, 3, 0, 30, 0},   {5, 5, 0, 34, 0},   {53, 2, 0, 51, 250}, {50, 0, 2, 54, 250},
        {0, 0, 7, -1, 0},
    };
    for (const auto& c : cases) {
        C_RTSInfantryUnit* unit = Soldier(UNIT_TYPE_INFANTRY_REGULAR);
        unit->SetPosture(c.posture);
        if (c.from != 0) { ASSERT_TRUE(unit->ChangeAnimation(c.from, 0)) << c.from; }
        // No case expects a blend of -1, so one that was never written cannot pass.
        std::int32_t blend = -1;
        EXPECT_EQ(unit->ChooseTransition(c.request, &blend), c.expected) << c.from << " -> " << c.request;
        if (c.expected >= 0) { EXPECT_EQ(blend, c.blend) << c.from << " -> " << c.request; }
    }
}

// A rifleman kneeling from the same clip 50 goes to the crouched moving clip 54, as the table test
// shows; the mortar crew gets the clip used from the standing wait.
TEST_F(InfantryPostureTest, AMortarCrewKneelingWhileMovingUsesTheStandingKneel) {
    C_RTSInfantryUnit* unit = Soldier(UNIT_TYPE_MORTAR);
    ASSERT_TRUE(unit->ChangeAnimation(50, 0));
    std::int32_t blend = 0;
    EXPECT_EQ(unit->ChooseTransition(INFANTRY_PS_KNEE_ON_GROUND, &blend), 27);
}

// Animation state and posture may change only once the figure has accepted the clip. If they
// changed first, the soldier would count as lying while still shown standing, and there would be
// no pending request to try again.
TEST_F(InfantryPostureTest, ATransitionThatCannotStartLeavesTheSoldierAsHeWas) {
    C_RTSInfantryUnit* unit = Soldier(UNIT_TYPE_INFANTRY_REGULAR);
    ASSERT_TRUE(unit->SetPosStatus(INFANTRY_PS_BODY_ON_GROUND, 0));
    // Taken by value: a reference to the live state would follow later changes and compare equal
    // to itself.
    const T_AnimationState before = unit->GetAnimationState();
    FigureOf(unit).refuse = true;
    // The refusal is tried on both paths: directly here, then through the pending request in
    // ControlPosture.
    EXPECT_FALSE(unit->ChangeAnimation(45, 250));
    unit->ControlPosture();
    const T_AnimationState& after = unit->GetAnimationState();
    EXPECT_EQ(after.current, before.current);
    EXPECT_EQ(after.startTime, before.startTime);
    EXPECT_EQ(after.group, before.group);
    EXPECT_EQ(after.groupStartTime, before.groupStartTime);
    EXPECT_EQ(unit->GetPosture(), INFANTRY_PS_STANDING);
    EXPECT_EQ(unit->GetRequestedPosture(), INFANTRY_PS_BODY_ON_GROUND);
    // Once the figure plays again the pending request goes through.
    FigureOf(unit).refuse = false;
    unit->ControlPosture();
    EXPECT_EQ(unit->GetPosture(), INFANTRY_PS_BODY_ON_GROUND);
    EXPECT_EQ(unit->GetCurrentAnimation(), 45);
}

TEST_F(InfantryPostureTest, PostureSpeedsUseTheFactors) {
    C_RTSInfantryUnit* unit = Soldier(UNIT_TYPE_INFANTRY_REGULAR);
    // 18 km/h is 5 m/s, so the walk factor of 0.33 gives 1.65 and the crouched 0.27 gives 1.35.
    // The last case below has no factor and keeps the full 5.
    const float top = 18.0f * 0.2777778f;
    EXPECT_FLOAT_EQ(unit->GetPostureSpeed(0, ANI_MOV_WALK), 0.33f * top);
    EXPECT_FLOAT_EQ(unit->GetPostureSpeed(0, 52), 1.5f * top);
    EXPECT_FLOAT_EQ(unit->GetPostureSpeed(0, ANI_MOV_RUN), top);
    EXPECT_FLOAT_EQ(unit->GetPostureSpeed(2, 53), 0.27f * top);
    EXPECT_FLOAT_EQ(unit->GetPostureSpeed(2, 54), 0.83f * top);
    EXPECT_FLOAT_EQ(unit->GetPostureSpeed(3, 55), 0.16f * top);
    EXPECT_FLOAT_EQ(unit->GetPostureSpeed(5, 0), top);
}

// A tick comes when more than a period has passed, and the base then moves on by exactly one
// period, not to the present time. A late frame is paid back one period a Step: at 1450 with base
// 1100, three Steps tick and take the base to 1200, 1300 and 1400, and the fourth finds only 50 ms
// left.
TEST(InfantryFrameTicksTest, TicksStepByExactPeriodsAndCatchUp) {
    CRTSFrameTicks ticks;
    ticks.Step(1000);  // the first step only takes the time
    EXPECT_FALSE(ticks.IsTenthTick());
    EXPECT_FALSE(ticks.IsSecondTick());
    const struct {
        std::uint32_t now;
        bool tenth;
        std::uint32_t tenthBase;
        bool second;
        std::uint32_t secondBase;
    } frames[] = {
        {1100, false, 1000, false, 1000},  // exactly one period is not more than it
        {1101, true, 1100, false, 1000},  {1150, false, 1100, false, 1000},
        {1450, true, 1200, false, 1000},  {1450, true, 1300, false, 1000},
        {1450, true, 1400, false, 1000},  {1450, false, 1400, false, 1000},
        {3500, true, 1500, true, 2000},   {3500, true, 1600, true, 3000},
        {3500, true, 1700, false, 3000},
    };
    // One object runs through the rows in order, so a row starts from the bases the row before
    // left. At 3500 the second base goes to 2000, then 3000, and stops with 500 ms left, while the
    // tenth base is still catching up.
    for (const auto& f : frames) {
        ticks.Step(f.now);
        EXPECT_EQ(ticks.IsTenthTick(), f.tenth) << f.now;
        EXPECT_EQ(ticks.GetTenthBase(), f.tenthBase) << f.now;
        EXPECT_EQ(ticks.IsSecondTick(), f.second) << f.now;
        EXPECT_EQ(ticks.GetSecondBase(), f.secondBase) << f.now;
    }
    // Across the wrap of the 32-bit clock.
    ticks.Reset(0xFFFFFFC0u);
    // The unsigned difference is 0x70, or 112 ms, which is more than 100. Adding 0x64 to the base
    // 0xFFFFFFC0 wraps to 0x24.
    ticks.Step(0x30u);
    EXPECT_TRUE(ticks.IsTenthTick());
    EXPECT_EQ(ticks.GetTenthBase(), 0x24u);
    ticks.Reset();
    EXPECT_FALSE(ticks.IsTenthTick());
}

// The first Control only takes the time, as with the bare counter. After 150 ms the next one
// ticks, and a third without any advance finds 50 ms left and does not.
TEST_F(InfantryPostureTest, TheObjectManagerStepsTheTicksOnTheBattleClock) {
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    manager->Control(0);
    EXPECT_FALSE(manager->GetFrameTicks().IsTenthTick());
    Advance(150);
    manager->Control(150);
    EXPECT_TRUE(manager->GetFrameTicks().IsTenthTick());
    manager->Control(0);
    EXPECT_FALSE(manager->GetFrameTicks().IsTenthTick());
    manager->Reset();
    RTSObjectManager::ReleaseInstance();
}

TEST(InfantryTuningTest, MissingConstantsWarnOnceAndTakeTheirDefaults) {
    testsupport::LogCapture log;
    CRTSConstantsLoader constants;
    // The constants are process-wide: start from their initial values.
    constants.Reset();
    constants.Set("FACTOR_WALK", 0.5f);
    constants.Set("FACTOR_RUN_FAST", 0.0f);
    constants.Set("FACTOR_MOV_BODYONGROUND", -1.0f);
    constants.Set("EVALUATE_CLOSEST_GENERAL_INTERVAL", 0.0f);
    constants.Set("FIREPOWER_BONUS_INFANTRY_INSIDE_BUILDING", 0.0f);
    T_InfantryTuning tuning;
    tuning.Read(constants);
    // Read twice on purpose: the counts of 1 below hold only if the second reading does not repeat
    // the warnings.
    tuning.Read(constants);
    const T_InfantryTuning defaults;
    EXPECT_FLOAT_EQ(tuning.factorWalk, 0.5f);
    EXPECT_FLOAT_EQ(tuning.factorWalkCrouched, 0.27f);
    EXPECT_FLOAT_EQ(tuning.maxDistToWalkAll, 2.25f);
    EXPECT_FLOAT_EQ(tuning.maxTimeWaitBeforeCombatToWalk, 30000.0f);
    // A speed factor or a timer period of zero would stop the soldier or fire every frame.
    EXPECT_FLOAT_EQ(tuning.factorRunFast, 1.5f);
    EXPECT_FLOAT_EQ(tuning.factorMovBodyOnGround, 0.16f);
    EXPECT_FLOAT_EQ(tuning.evaluateClosestGeneralInterval, defaults.evaluateClosestGeneralInterval);
    // A bonus of zero is a choice, not a fault.
    EXPECT_FLOAT_EQ(tuning.firepowerBonusInsideBuilding, 0.0f);
    EXPECT_FLOAT_EQ(tuning.firerangeBonusInsideBuilding, 0.1f);
    C_Log::GetInstancePtr()->Close();
    // A constant with an initial value of its own is never missing; one without warns once.
    EXPECT_EQ(log.Count("Constant FACTOR_WALK_CROUCHED not in"), 0u);
    EXPECT_EQ(log.Count("Constant ID_MODEL_INFANTRY_FOR_SPECIAL_INF_UNITS not in"), 1u);
    // The text runs on to "not in" so that a message about FACTOR_WALK_CROUCHED is not counted for
    // FACTOR_WALK.
    EXPECT_EQ(log.Count("Constant FACTOR_WALK not in"), 0u);
    EXPECT_EQ(log.Count("Constant FACTOR_RUN_FAST = 0.000000 would stall"), 1u);
    EXPECT_EQ(log.Count("Constant FACTOR_MOV_BODYONGROUND = -1.000000 would stall"), 1u);
}

TEST_F(InfantryPostureTest, AnIdleSoldierStandsToAttentionNearAGeneralOnTheSecondTick) {
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    C_RTSInfantryUnit* soldier = Soldier(UNIT_TYPE_INFANTRY_REGULAR, 10.5f, 10.5f);
    C_RTSInfantryUnit* general = Soldier(UNIT_TYPE_GENERAL, 15.5f, 10.5f);
    manager->GetInfantry() = {soldier, general};
    // The manager's list by id, so that the general's handle resolves.
    manager->GetUnits() = {soldier, general};
    soldier->EvaluateClosestGeneral();
    EXPECT_EQ(soldier->GetClosestGeneral(), general);
    EXPECT_FLOAT_EQ(soldier->GetClosestGeneralDistance(), 5.0f);
    manager->Control(0);
    // Within the second nothing happens; on the tick he asks to stand steady.
    Advance(900);
    manager->Control(0);
    soldier->SelectAnimation();
    EXPECT_EQ(soldier->GetRequestedPosture(), INFANTRY_PS_STANDING);
    // 900 and 101 make 1001 ms, since the tick needs more than 1000. Control(0) still gives it:
    // ticks are measured on the battle clock, not from the argument.
    Advance(101);
    manager->Control(0);
    ASSERT_TRUE(manager->GetFrameTicks().IsSecondTick());
    soldier->SelectAnimation();
    EXPECT_EQ(soldier->GetRequestedPosture(), INFANTRY_PS_STEADY);
    // Up to here he has only asked; this call changes his posture and starts clip 25.
    soldier->ControlPosture();
    EXPECT_EQ(soldier->GetCurrentAnimation(), 25);
    EXPECT_EQ(soldier->GetPosture(), INFANTRY_PS_STEADY);
    // The general walks off: at ease.
    general->SetPosition({50.5f, 0.0f, 10.5f}, false);
    soldier->EvaluateClosestGeneral();
    // Neither the clock nor the manager has been stepped since the tick, so IsSecondTick still
    // holds for this call.
    soldier->SelectAnimation();
    EXPECT_EQ(soldier->GetRequestedPosture(), INFANTRY_PS_STANDING);
    // A general himself never stands to attention.
    general->SetPosition({10.5f, 0.0f, 12.5f}, false);
    general->EvaluateClosestGeneral();
    EXPECT_EQ(general->GetClosestGeneral(), nullptr);
    // The lists hold plain pointers to units the fixture owns, so they are emptied before the
    // manager is reset and released.
    manager->GetInfantry().clear();
    manager->GetUnits().clear();
    manager->Reset();
    RTSObjectManager::ReleaseInstance();
}

// The fall depends on where the shooter stood relative to the soldier's heading and on his
// posture: the same shot from behind has its own expected clip for standing, kneeling and lying.
// In the fifth case the shooter is 10 m behind and 1 m to the side, about 6 degrees off the line
// straight behind him.
TEST_F(InfantryPostureTest, ADeadSoldierFallsTheWayTheShotCameAndByHisPosture) {
    const struct {
        const char* what;
        int posture;
        vector3<float> from;  // the shooter, the soldier stands at (10.5, 0, 10.5) facing +z
        int death;
    } cases[] = {
        {"standing, shot from behind", INFANTRY_PS_STANDING, {10.5f, 0.0f, 0.5f}, ANI_DEAD_DUE_TO_REAR_SHOT},
        {"standing, shot from the front", INFANTRY_PS_STANDING, {10.5f, 0.0f, 20.5f}, 95},
        {"standing, shot from +x", INFANTRY_PS_STANDING, {20.5f, 0.0f, 10.5f}, 97},
        {"standing, shot from -x", INFANTRY_PS_STANDING, {0.5f, 0.0f, 10.5f}, 96},
        {"standing, shot from behind and a little to +x", INFANTRY_PS_STANDING, {11.5f, 0.0f, 0.5f}, 98},
        {"lying, shot from behind", INFANTRY_PS_BODY_ON_GROUND, {10.5f, 0.0f, 0.5f}, ANI_DEAD_FROM_BODY_ON_GROUND},
        {"kneeling, shot from behind", INFANTRY_PS_KNEE_ON_GROUND, {10.5f, 0.0f, 0.5f}, 103},
    };
    for (const auto& c : cases) {
        C_RTSInfantryUnit* unit = Soldier(UNIT_TYPE_INFANTRY_REGULAR);
        unit->RequestPosture(c.posture, 0);
        unit->SetPosture(c.posture);
        // Posture and clip can share a number because the waiting clips of postures 2 and 3 are
        // records 2 and 3. Standing needs nothing, as Soldier already plays clip 0.
        if (c.posture != INFANTRY_PS_STANDING) { ASSERT_TRUE(unit->ChangeAnimation(c.posture, 0)); }
        unit->GetTimeStamps().RecordHit(0, nullptr, c.from);
        unit->SetDead(true);
        unit->SelectAnimation();
        EXPECT_EQ(unit->GetCurrentAnimation(), c.death) << c.what;
    }
}

// The kinds match the posture numbers, and at speed 0 the answer is the waiting clip of that
// posture. Standing, 1.65 is the walking speed and gives 50, the top speed 5 gives 51, and 7,
// above it, gives 52.
TEST_F(InfantryPostureTest, TheMoveClipFollowsTheSpeedAndKeepsASameGroupClipForASecondAndAHalf) {
    const struct {
        int kind;
        float speed;
        int clip;
    } cases[] = {
        {0, 0.0f, 0},  {0, 1.65f, 50}, {0, 5.0f, 51}, {0, 7.0f, 52}, {2, 0.0f, 2},
        {2, 1.35f, 53}, {2, 4.0f, 54}, {3, 0.0f, 3},  {3, 0.8f, 55},
    };
    for (const auto& c : cases) {
        C_RTSInfantryUnit* unit = Soldier(UNIT_TYPE_INFANTRY_REGULAR);  // top speed 5 m/s
        // Long past the start of the standing wait.
        Advance(1600);
        unit->SetCurrentSpeed(c.speed);
        EXPECT_EQ(unit->SelectMoveAnimation(c.kind), c.clip) << c.kind << " at " << c.speed;
    }
    C_RTSInfantryUnit* unit = Soldier(UNIT_TYPE_INFANTRY_REGULAR);
    // At exactly 1500 ms the run is kept although he is down to walking speed; at 1501 it gives
    // way. Without the hold, a speed wavering around a limit would flip between two clips.
    ASSERT_TRUE(unit->ChangeAnimation(ANI_MOV_RUN, 0));
    unit->SetCurrentSpeed(1.65f);
    Advance(1500);
    EXPECT_EQ(unit->SelectMoveAnimation(0), ANI_MOV_RUN);
    Advance(1);
    EXPECT_EQ(unit->SelectMoveAnimation(0), ANI_MOV_WALK);
}
