// The battle control's road from load to result: the fixed frame order, the script's end, the
// countdown's strength rule, the abandon, the start phases' and the pause's transitions, and the
// battle objects that every battle makes anew.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../Comun/DataFileTestSupport.h"
#include "../LogCapture.h"
#include "Comun/DataFile.h"
#include "Comun/MANRTSBattleData.h"
#include "Comun/Randomizer.h"
#include "Config/Config.h"
#include "EngineRender/VideoTestSupport.h"
#include "Engine/Scene/EnvironmentSet.h"
#include "Engine/Terrain/TerrainCache.h"
#include "Platform/Win32/Win32.h"
#include "Rts/Mapa.h"
#include "Rts/MapPointsManager.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSControl.h"
#include "Rts/RTSPhysicElementsManager.h"
#include "Rts/RTSWeather.h"
#include "Services/GameTimer.h"

namespace {

// Milliseconds of a clock that stands still until a test moves it. It is a global because the time
// source is installed as a plain function pointer, which cannot reach into the fixture. SetUp puts
// it at 10000 and Frame adds to it, so all timings here are exact.
DWORD g_rtsBattleClock = 0;
DWORD RTSBattleTestClock() { return g_rtsBattleClock; }

// Records what the control asks of the layers above and answers as the test says.
class RTSBattleRecorder : public IRTSControlServices {
public:
    // With scriptFails set, the control's own fallback comes back, which is how a script call that
    // failed looks to the control. The call is still counted, so a test can tell a failed poll
    // from no poll.
    int CallIsBattleOver(int fallback) override {
        ++overCalls;
        return scriptFails ? fallback : over;
    }
    BattleResult CallEvaluateBattle(const BattleResult& fallback) override {
        ++evaluateCalls;
        return scriptFails ? fallback : result;
    }
    void FrameStep(ERTSFrameStep step, int) override { steps.push_back(step); }
    void PlayVoice(int id) override { voices.push_back(id); }
    void WriteBackUnits() override { ++writeBacks; }
    // The vector is indexed by army number, not by side: {0, 0, 95, 0, 0, 5} gives army 2 a
    // strength of 95 and army 5 one of 5. An army past the end has none, so a test that sets no
    // strengths leaves them all at zero.
    float GetArmyStrength(int army) override { return army < int(strengths.size()) ? strengths[army] : 0.0f; }
    std::vector<std::pair<int, int>> GetArmySides() override { return armies; }
    int GetCameraMode() override { return cameraMode; }
    void SetSceneLetterbox(float amount) override { letterbox = amount; }
    void SetNoiseVideo(bool playing) override { noise = playing; }
    void ShowPlacementZone(const std::vector<vector2<float>>& outline) override { zones.push_back(outline); }
    void HidePlacementZone() override { ++zoneHides; }
    void OnBattleStarted() override { ++battleStarts; }
    bool IsNetworkGame() override { return network; }
    bool CanAnyUnitHurtAnEnemy() override {
        ++hurtAsks;
        return canHurt;
    }

    int over = 0;
    // The fields are degree, winning side and heroic side, with -1 for no side. By default the
    // script reports degree 4 won by side 1.
    BattleResult result{4, 1, -1};
    bool scriptFails = false;
    int overCalls = 0, evaluateCalls = 0, writeBacks = 0;
    std::vector<ERTSFrameStep> steps;
    std::vector<int> voices;
    std::vector<float> strengths;
    std::vector<std::pair<int, int>> armies;
    int cameraMode = 0;
    // Starts at -1, a value outside the 0 to 1 that the tests expect, so an amount that was never
    // set cannot pass for a real one.
    float letterbox = -1.0f;
    bool noise = false;
    std::vector<std::vector<vector2<float>>> zones;
    int zoneHides = 0;
    int battleStarts = 0;
    bool network = false;
    // True by default, since a false answer while the battle runs makes the control decide it by
    // strength, which would end the battles of tests about something else.
    bool canHurt = true;
    int hurtAsks = 0;
};

// Holds a control of its own instead of the singleton. The timer, the time context, the battle
// data, the configuration and the services pointer are process-wide, though, so SetUp brings them
// to a known state and TearDown puts them back for the next test.
class RTSControlBattleTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedConfig = *C_Config::GetInstancePtr();
        // The fake clock goes in, and gets its value, before InitGameTimer, so that the timer
        // starts out on it and not on the real time.
        Platform::SetTimeSourceForTesting(&RTSBattleTestClock);
        g_rtsBattleClock = 10000;
        InitGameTimer();
        SetTimeContext(TIME_CONTEXT_BATTLE);
        UpdateGameTimer();
        // The recorder is in place before Init and before the first frame, so nothing the control
        // asks goes past it.
        C_RTSControl::SetServices(&recorder);
        CMANRTSBattleData::GetInstancePtr()->Reset();
        control.Init();
    }
    void TearDown() override {
        // The services pointer is static and outlives the fixture, while the recorder is a member
        // of it; the pointer must be cleared before the recorder is destroyed.
        C_RTSControl::SetServices(nullptr);
        CMANRTSBattleData::GetInstancePtr()->Reset();
        SetGameSpeed(1.0f);
        SetPausedGameSpeed(0.0f);
        // The countdown is global too. Left at 0, as some tests leave it, it would end the next
        // test's battle on its first frame; at -1 it decides nothing.
        SetBattleTimeLeft(-1.0f);
        SetTimeContext(TIME_CONTEXT_MENUS);
        Platform::SetTimeSourceForTesting(nullptr);
        *C_Config::GetInstancePtr() = savedConfig;
    }
    // One frame of ms real milliseconds: the clock, the key pass, the battle step.
    void Frame(DWORD ms) {
        // The order matters: the clock moves first, the timer then reads it, and both control
        // passes work on the updated time. The same ms goes to Control, so its step and the clock
        // agree.
        g_rtsBattleClock += ms;
        UpdateGameTimer();
        control.ControlPhases();
        control.Control(static_cast<int>(ms));
    }
    // Frames of ms until the running transition ends.
    int FramesToSettle(DWORD ms) {
        // Counts the frames needed for the progress to reach 1. It returns 0 without running a
        // frame if nothing is under way, and the cap of 10000 turns a transition that never ends
        // into a failed count, not a hang.
        int frames = 0;
        while (control.GetTransitionProgress() < 1.0f && frames < 10000) {
            Frame(ms);
            ++frames;
        }
        return frames;
    }

    C_Config savedConfig;
    RTSBattleRecorder recorder;
    C_RTSControl control;
};

TEST_F(RTSControlBattleTest, EveryFrameRunsTheSubsystemsInTheirFixedOrder) {
    control.Control(20);
    // An assertion and not an expectation: the lines below index the vector up to RTS_STEP_COUNT
    // and would read past its end if a step were missing.
    ASSERT_EQ(recorder.steps.size(), std::size_t(RTS_STEP_COUNT));
    // The enum's values double as the order, so step i must be the i-th one reported.
    for (int i = 0; i < RTS_STEP_COUNT; ++i) EXPECT_EQ(recorder.steps[i], ERTSFrameStep(i));
    // The end checks are the last two: the script's poll, then the countdown.
    EXPECT_EQ(recorder.steps[RTS_STEP_COUNT - 2], RTS_STEP_CHECK_OVER);
    EXPECT_EQ(recorder.steps.back(), RTS_STEP_EVALUATE_BY_STRENGTH);
}

TEST_F(RTSControlBattleTest, TheScriptEndsTheBattleOnTheFirstPollAfterTheInterval) {
    control.SetEvaluationInterval(1000);
    recorder.over = 1;
    // Init comes after the interval is set and must keep it; the lower bound of 1000 ms below
    // depends on that.
    control.Init();  // the load's start of the battle clock
    const int start = GetContextTime(TIME_CONTEXT_BATTLE);
    // Battle time moves with context 0; the first poll more than 1000 ms after the start ends it.
    int frames = 0;
    // The cap of 200 frames, 10 seconds, ends the loop if the poll never comes.
    while (control.GetBattleOver() == 0 && frames < 200) {
        Frame(50);
        ++frames;
    }
    EXPECT_EQ(control.GetBattleOver(), 1);
    // With frames of 50 ms the two bounds leave a single reading: 20 frames make exactly 1000,
    // which is not yet past the interval, and the 21st makes 1050.
    EXPECT_GT(GetContextTime(TIME_CONTEXT_BATTLE) - start, 1000);
    EXPECT_LE(GetContextTime(TIME_CONTEXT_BATTLE) - start, 1050);
    EXPECT_EQ(control.GetVictoryDegree(), 4);
    EXPECT_EQ(CMANRTSBattleData::GetInstancePtr()->GetVictoryDegree(), 4);
    EXPECT_EQ(recorder.voices, std::vector<int>{422});
    EXPECT_EQ(recorder.writeBacks, 1);
    // Once over, nothing asks again.
    const int polls = recorder.overCalls;
    // Another 2500 ms, more than two intervals, so a control that went on polling would raise the
    // count.
    for (int i = 0; i < 50; ++i) Frame(50);
    EXPECT_EQ(recorder.overCalls, polls);
    EXPECT_EQ(recorder.evaluateCalls, 1);
}

// A network battle is not polled by the clock: it asks on the state every player shares, once per
// snapshot, and only while the battle runs.
TEST_F(RTSControlBattleTest, ANetworkBattleAsksForItsEndOnlyOnTheSharedState) {
    recorder.network = true;
    recorder.over = 1;
    control.SetEvaluationInterval(100);
    // 5000 ms are fifty intervals of 100 ms, enough for a single-player battle to have been polled
    // many times over.
    for (int i = 0; i < 100; ++i) Frame(50);
    EXPECT_EQ(recorder.overCalls, 0);
    EXPECT_EQ(control.GetBattleOver(), 0);
    SetTimeContext(TIME_CONTEXT_PRESENTATION);
    control.CheckBattleOverInStep();
    EXPECT_EQ(recorder.overCalls, 0) << "asked before the battle runs";
    SetTimeContext(TIME_CONTEXT_BATTLE);
    // The first question in the running battle gets a 0 and the battle goes on; the second gets a
    // 1 and ends it. That makes the two calls expected below, since the refused one during the
    // presentation never reached the script.
    recorder.over = 0;
    control.CheckBattleOverInStep();
    EXPECT_EQ(control.GetBattleOver(), 0);
    recorder.over = 1;
    control.CheckBattleOverInStep();
    EXPECT_EQ(recorder.overCalls, 2);
    EXPECT_EQ(control.GetBattleOver(), 1);
    EXPECT_EQ(recorder.evaluateCalls, 1);
    control.CheckBattleOverInStep();
    EXPECT_EQ(recorder.overCalls, 2) << "asked again after the end";
}

TEST_F(RTSControlBattleTest, AnIsBattleOverOfTwoOrAFailedScriptNeverEndsTheBattle) {
    control.SetEvaluationInterval(100);
    // The first round answers 2, the second hands back the control's fallback. Neither may count
    // as an end, so the fallback itself must be a value that lets the battle go on.
    for (const bool fails : {false, true}) {
        recorder.over = 2;
        recorder.scriptFails = fails;
        for (int i = 0; i < 100; ++i) Frame(50);
        EXPECT_EQ(control.GetBattleOver(), 0);
    }
    // Guards against passing for the wrong reason: without polls the battle would not end either.
    // The two rounds run 10 seconds at an interval of 100 ms, so twenty is a low bar.
    EXPECT_GT(recorder.overCalls, 20);
}

TEST_F(RTSControlBattleTest, ScriptResultsOutsideTheDegreesAndSidesAreNoResult) {
    // Each field is judged by itself. {4, 2, -1} keeps its degree 4 and loses just the side, which
    // becomes -1, while {7, 1, -1} keeps its winner and falls back to degree 3, the one for no
    // result.
    const struct {
        BattleResult given;
        BattleResult stored;
    } cases[] = {
        {{6, 1, -1}, {6, 1, -1}},   {{12, 0, 0}, {12, 0, 0}}, {{7, 1, -1}, {3, 1, -1}},
        {{-5, 0, -1}, {3, 0, -1}},  {{4, 2, -1}, {4, -1, -1}}, {{8, -7, 9}, {8, -1, -1}},
    };
    for (const auto& c : cases) {
        const BattleResult r = C_RTSControl::SanitizeResult(c.given);
        EXPECT_EQ(r.victoryDegree, c.stored.victoryDegree);
        EXPECT_EQ(r.fightingSideWinner, c.stored.fightingSideWinner);
        EXPECT_EQ(r.heroicSide, c.stored.heroicSide);
    }
    // The same rule by way of EndBattle: 42 becomes 3 and side 5 becomes -1. Degree 3 has no
    // voice, so none may be heard.
    recorder.result = BattleResult{42, 5, -1};
    control.EndBattle(1);
    EXPECT_EQ(control.GetVictoryDegree(), 3);
    EXPECT_EQ(control.GetFightingSideWinner(), -1);
    EXPECT_TRUE(recorder.voices.empty());
    // A failed EvaluateBattle is no result.
    control.Init();
    // Now the control's own fallback comes back from the evaluation, and it too must carry degree
    // 3. The Init above is needed because a battle that is over does not end a second time.
    recorder.scriptFails = true;
    control.EndBattle(1);
    EXPECT_EQ(control.GetVictoryDegree(), 3);
}

TEST_F(RTSControlBattleTest, EachDegreeHasItsVoiceAndOtherValuesAreStoredSilently) {
    // A voice of 0 in the table means that none is expected. Degree 5 shows that SetBattleResult
    // stores what it is given: unlike the script's results, its value does not pass through
    // SanitizeResult.
    const struct {
        int degree, voice;
    } cases[] = {{3, 0}, {4, 422}, {6, 421}, {8, 420}, {10, 419}, {12, 423}, {5, 0}};
    for (const auto& c : cases) {
        recorder.voices.clear();
        control.SetBattleResult(c.degree, 1, -1);
        EXPECT_EQ(control.GetVictoryDegree(), c.degree);
        EXPECT_EQ(CMANRTSBattleData::GetInstancePtr()->GetVictoryDegree(), c.degree);
        EXPECT_EQ(recorder.voices, c.voice ? std::vector<int>{c.voice} : std::vector<int>{}) << c.degree;
    }
}

TEST_F(RTSControlBattleTest, TheCountdownsEndDecidesByStrengthWithOneResultAndOneVoice) {
    // The attackers must be far stronger to win: 95 against 5 is enough, 90 against 10 is not, and
    // 0 against 0 goes to the defenders too. The degree is seen from the player: 6 when the winner
    // is the player's side, 8 when it is not. So 90 to 10 gives an attacking player 8 and a
    // defending one 6.
    const struct {
        int playerSide;
        float attackers, defenders;
        int degree, winner, voice;
    } cases[] = {
        {1, 95, 5, 6, 1, 421}, {1, 90, 10, 8, 0, 420}, {0, 95, 5, 8, 1, 420},
        {0, 90, 10, 6, 0, 421}, {1, 0, 0, 8, 0, 420},  {0, 0, 0, 6, 0, 421},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.playerSide << " " << c.attackers << "/" << c.defenders);
        control.Init();
        recorder.voices.clear();
        recorder.evaluateCalls = 0;
        // Army 2 attacks, army 5 defends; the player is the one on its side.
        control.SetSides({T_BattleSide{2, 1, {}, {}}, T_BattleSide{5, 0, {}, {}}});
        // The player is given by army number, and the side follows from SetSides: army 2 attacks
        // on side 1, army 5 defends on side 0.
        control.SetPlayerNation(c.playerSide == 1 ? 2 : 5);
        recorder.strengths = {0, 0, c.attackers, 0, 0, c.defenders};
        // The frame is longer than the time left, 20 ms against 5, and still ends nothing. Control
        // goes by the countdown as it stands and does not look ahead.
        SetBattleTimeLeft(5.0f);
        control.Control(20);
        EXPECT_EQ(control.GetBattleOver(), 0) << "a countdown still running ends nothing";
        SetBattleTimeLeft(0.0f);
        control.Control(20);
        EXPECT_EQ(control.GetBattleOver(), 1);
        EXPECT_EQ(control.GetVictoryDegree(), c.degree);
        EXPECT_EQ(control.GetFightingSideWinner(), c.winner);
        EXPECT_EQ(CMANRTSBattleData::GetInstancePtr()->GetVictoryDegree(), c.degree);
        EXPECT_EQ(recorder.voices, std::vector<int>{c.voice});
        EXPECT_EQ(recorder.evaluateCalls, 0) << "the script's result is not asked for";
        control.Control(20);
        EXPECT_EQ(recorder.voices.size(), 1u) << "a battle ends once";
    }
}

// Two sides are defenders and attackers, whatever number the attackers' side has and however many
// armies each holds; with three or four sides each side is its own army, and the countdown's end
// names the strongest.
TEST_F(RTSControlBattleTest, WithThreeOrFourSidesEachSideIsJudgedAsItsOwnArmy) {
    // Armies of one side add up: with two teams, side 0 holds armies 1 and 3 for 10 + 30 = 40 and
    // side 1 holds 2 and 4 for 20 + 40 = 60. Side 0 still wins, as 60 to 40 is too small a lead
    // for attackers. From three sides on no lead is needed and the largest strength wins. At 30 to
    // 30 the lower side number wins, whatever the order of the list, and a player who is in no
    // army gets the 8 of a loser.
    const struct {
        const char* what;
        std::vector<T_BattleSide> sides;
        int player;
        std::vector<int> judged;
        std::vector<float> sideStrengths;  // in the order of the judged sides
        int degree, winner;
    } cases[] = {
        {"two sides", {{2, 1, {}, {}}, {5, 0, {}, {}}}, 5, {0, 1}, {50, 20}, 6, 0},
        {"the attackers numbered 3", {{2, 3, {}, {}}, {5, 0, {}, {}}}, 2, {0, 1}, {50, 20}, 8, 0},
        {"four armies in two teams", {{1, 0, {}, {}}, {2, 1, {}, {}}, {3, 0, {}, {}}, {4, 1, {}, {}}}, 1, {0, 1},
         {40, 60}, 6, 0},
        {"three sides", {{1, 0, {}, {}}, {2, 1, {}, {}}, {3, 2, {}, {}}}, 1, {0, 1, 2}, {10, 20, 30}, 8, 2},
        {"four sides", {{1, 0, {}, {}}, {2, 1, {}, {}}, {3, 2, {}, {}}, {4, 3, {}, {}}}, 4, {0, 1, 2, 3},
         {10, 20, 30, 40}, 6, 3},
        {"four sides, the player's the strongest but one", {{1, 0, {}, {}}, {2, 1, {}, {}}, {3, 2, {}, {}}, {4, 3, {}, {}}},
         3, {0, 1, 2, 3}, {10, 20, 30, 40}, 8, 3},
        {"three sides, the two strongest equal", {{3, 2, {}, {}}, {1, 1, {}, {}}, {2, 1, {}, {}}, {0, 0, {}, {}}}, 2,
         {0, 1, 2}, {0, 30, 30}, 6, 1},
        {"three sides, no player", {{1, 0, {}, {}}, {2, 1, {}, {}}, {3, 2, {}, {}}}, 7, {0, 1, 2}, {10, 20, 30}, 8, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        control.Init();
        control.SetSides(c.sides);
        control.SetPlayerNation(c.player);
        // Army n has a strength of 10 times n, so the expected sums can be read off the army
        // numbers.
        recorder.strengths = {0, 10, 20, 30, 40, 50};
        // The judged sides are not always the numbers given: attackers entered as side 3 of two
        // are judged as side 1.
        EXPECT_EQ(control.GetFightingSides(), c.judged);
        for (std::size_t k = 0; k < c.judged.size(); ++k)
            EXPECT_EQ(control.GetSideStrength(c.judged[k]), c.sideStrengths[k]) << "side " << c.judged[k];
        SetBattleTimeLeft(0.0f);
        control.Control(20);
        EXPECT_EQ(control.GetBattleOver(), 1);
        EXPECT_EQ(control.GetVictoryDegree(), c.degree);
        EXPECT_EQ(control.GetFightingSideWinner(), c.winner);
        EXPECT_EQ(CMANRTSBattleData::GetInstancePtr()->GetFightingSideWinner(), c.winner);
    }
}

// The script's winner must be a side the battle judges: side 3 of four stands, side 2 of two not.
TEST_F(RTSControlBattleTest, TheScriptsWinnerStandsWhenItIsOneOfTheJudgedSides) {
    // The second argument lists the sides that may be named. Without it the sides are 0 and 1,
    // which is why side 2 is dropped two lines further down.
    EXPECT_EQ(C_RTSControl::SanitizeResult({4, 3, 3}, {0, 1, 2, 3}).fightingSideWinner, 3);
    EXPECT_EQ(C_RTSControl::SanitizeResult({4, 3, 3}, {0, 1, 2, 3}).heroicSide, 3);
    EXPECT_EQ(C_RTSControl::SanitizeResult({4, 2, -1}).fightingSideWinner, -1);
    // EndBattle takes its list of sides from here; with three of them the script's side 2 is kept.
    control.SetSides({{1, 0, {}, {}}, {2, 1, {}, {}}, {3, 2, {}, {}}});
    recorder.result = BattleResult{6, 2, -1};
    control.EndBattle(1);
    EXPECT_EQ(control.GetFightingSideWinner(), 2);
    EXPECT_EQ(control.GetVictoryDegree(), 6);
}

// Leftovers that cannot touch each other are decided at the next look, as the countdown's end
// would decide them, while the countdown still runs; the script is asked first, and nothing is
// decided before the battle runs.
TEST_F(RTSControlBattleTest, WhenNoUnitCanHurtAnEnemyTheBattleIsDecidedAtOnceByStrength) {
    for (const bool network : {false, true}) {
        SCOPED_TRACE(network ? "network" : "single");
        control.Init();
        // A fresh recorder is assigned into the same object, so the address given to SetServices
        // stays good and just its answers and counts start over.
        recorder = RTSBattleRecorder{};
        recorder.network = network;
        control.SetEvaluationInterval(1000);
        control.SetSides({T_BattleSide{2, 1, {}, {}}, T_BattleSide{5, 0, {}, {}}});
        control.SetPlayerNation(2);
        recorder.strengths = {0, 0, 95, 0, 0, 5};
        SetBattleTimeLeft(100000.0f);
        // One look of either kind. The network battle is asked directly; the other needs 25 frames
        // of 50 ms, 1250 in all, to get past the interval of 1000.
        const auto look = [&] {
            if (network)
                control.CheckBattleOverInStep();
            else
                for (int i = 0; i < 25; ++i) Frame(50);
        };
        look();
        EXPECT_EQ(control.GetBattleOver(), 0) << "a real fight goes on";
        // Shows that the question was put and answered with yes. Without this the battle might be
        // going on merely because nobody asked.
        EXPECT_GT(recorder.hurtAsks, 0);
        recorder.canHurt = false;
        SetTimeContext(TIME_CONTEXT_PRESENTATION2);
        // Both roads are tried during the deployment, the direct question and the clock's, and
        // neither may decide the battle.
        control.CheckBattleOverInStep();
        for (int i = 0; i < 25; ++i) Frame(50);
        EXPECT_EQ(control.GetBattleOver(), 0) << "the deployment fires nothing";
        SetTimeContext(TIME_CONTEXT_BATTLE);
        look();
        EXPECT_EQ(control.GetBattleOver(), 1);
        // Army 2 attacks with 95 against 5 and belongs to the player, so the strength rule gives
        // the player's victory: degree 6 and voice 421, as in the countdown's first case.
        EXPECT_EQ(control.GetVictoryDegree(), 6);
        EXPECT_EQ(control.GetFightingSideWinner(), 1);
        EXPECT_EQ(recorder.evaluateCalls, 0) << "the strength rule's result";
        EXPECT_EQ(recorder.voices, std::vector<int>{421});
        EXPECT_GT(GetBattleTimeLeft(), 0.0f);
    }
    // A script that ends the battle on the same look gives the result.
    control.Init();
    recorder = RTSBattleRecorder{};
    recorder.over = 1;
    recorder.canHurt = false;
    // Both reasons to end hold at once. Degree 4 is the script's, and the single evaluation shows
    // that the strength rule was not used.
    control.CheckBattleOverInStep();
    EXPECT_EQ(control.GetBattleOver(), 1);
    EXPECT_EQ(recorder.evaluateCalls, 1);
    EXPECT_EQ(control.GetVictoryDegree(), 4);
}

TEST_F(RTSControlBattleTest, AbandonDuringAStartPhaseHasNoResultAndAdvancesThePhase) {
    // The script would give a victory of degree 4, so the 3 found below shows that an abandon
    // takes no result from it.
    recorder.result = BattleResult{4, 1, -1};
    SetTimeContext(TIME_CONTEXT_PRESENTATION);
    control.AbandonBattle();
    EXPECT_EQ(control.GetBattleOver(), 1);
    EXPECT_EQ(control.GetVictoryDegree(), 3);
    EXPECT_EQ(CMANRTSBattleData::GetInstancePtr()->GetVictoryDegree(), 3);
    EXPECT_TRUE(control.IsPhaseAdvanceRequested());
    EXPECT_TRUE(recorder.voices.empty());
    EXPECT_EQ(recorder.writeBacks, 1);
    // After the end an abandon does nothing.
    control.AbandonBattle();
    EXPECT_EQ(recorder.writeBacks, 1);
    // In play it ends without a phase request.
    control.Init();
    SetTimeContext(TIME_CONTEXT_BATTLE);
    control.AbandonBattle();
    EXPECT_FALSE(control.IsPhaseAdvanceRequested());
    EXPECT_EQ(control.GetVictoryDegree(), 3);
}

TEST_F(RTSControlBattleTest, TheEndMessageIsOverOnlyAfterTheEndAndItsTime) {
    control.SetEndMessageTime(3000);
    // Ten seconds pass first, far more than the message's 3000 ms, so a time counted from anything
    // but the battle's end would already be up.
    for (int i = 0; i < 100; ++i) Frame(100);
    EXPECT_FALSE(control.IsEndMessageOver());
    control.EndBattle(1);
    // 2900 ms after the end are too few; the next 200 make 3100 and pass the limit.
    Frame(2900);
    EXPECT_FALSE(control.IsEndMessageOver());
    Frame(200);
    EXPECT_TRUE(control.IsEndMessageOver());
}

TEST_F(RTSControlBattleTest, TwentyMillisecondFramesTake150PerPhaseTransitionAnd50PerPause) {
    SetTimeContext(TIME_CONTEXT_LOADING);
    control.RequestPhaseAdvance();
    // This frame carries out the request and starts the transition, so it is not among the 150
    // counted next. Those 150 frames of 20 ms make a transition of 3000 ms.
    Frame(20);
    EXPECT_EQ(GetTimeContext(), TIME_CONTEXT_PRESENTATION);
    EXPECT_EQ(FramesToSettle(20), 150);
    EXPECT_FLOAT_EQ(recorder.letterbox, 1.0f);
    // The end of the fly-in: the way back to the normal view, letterbox gone in the first sixth.
    control.RequestPhaseAdvance();
    Frame(20);
    EXPECT_EQ(GetTimeContext(), TIME_CONTEXT_BATTLE);
    // 25 frames of 20 ms are 500 ms, a sixth of the 3000.
    for (int i = 0; i < 25; ++i) Frame(20);
    EXPECT_NEAR(recorder.letterbox, 0.0f, 1e-6f);
    FramesToSettle(20);
    EXPECT_EQ(control.GetViewState(), 2);
    // The pause box: 50 frames to darken while the speed brakes to 0.
    SetGameSpeed(1.0f);
    control.OpenPauseBox();
    EXPECT_TRUE(control.IsInputBlocked()) << "blocked from the key press on";
    // Opening the box starts its transition at once, with no frame in between as for a phase, so
    // the count is a full 50 frames, or 1000 ms.
    EXPECT_EQ(FramesToSettle(20), 50);
    EXPECT_FLOAT_EQ(GetGameSpeed(), 0.0f);
    // Frame does no rendering, so the box has to be drawn by hand before the test asks whether it
    // is shown.
    control.RenderPauseBox();
    EXPECT_TRUE(control.IsPauseBoxShown());
    control.ClosePauseBox();
    // The speed and the input come back on closing itself; the 50 frames counted after that are
    // just the picture brightening again.
    EXPECT_FLOAT_EQ(GetGameSpeed(), 1.0f);
    EXPECT_FALSE(control.IsInputBlocked());
    EXPECT_EQ(FramesToSettle(20), 50);
}

// A transition follows the real clock at a few frames a second; only a stall beyond a second
// is cut short, to a second.
TEST_F(RTSControlBattleTest, AStallMovesATransitionByASecondAtMost) {
    SetTimeContext(TIME_CONTEXT_LOADING);
    control.RequestPhaseAdvance();
    Frame(20);
    const float before = control.GetTransitionProgress();
    Frame(5000);
    // The frame of 5000 ms counts as 1000, and 1000 of the transition's 3000 is a third.
    EXPECT_NEAR(control.GetTransitionProgress() - before, 1.0f / 3.0f, 1e-5f);
    control.Init();
    SetTimeContext(TIME_CONTEXT_BATTLE);
    control.OpenPauseBox();
    Frame(400);
    // 400 ms is below the limit and counts in full, 0.4 of the pause's 1000. The stall after it
    // adds a whole second, and the progress stops at 1 instead of passing it.
    EXPECT_NEAR(control.GetTransitionProgress(), 0.4f, 1e-5f);
    Frame(5000);
    EXPECT_FLOAT_EQ(control.GetTransitionProgress(), 1.0f);
}

TEST_F(RTSControlBattleTest, EscapeTwiceClosesTheBoxBeforeItShowsAndGivesTheSpeedBack) {
    // A speed other than 1 shows that resuming gives back the speed found at the pause and not a
    // fixed normal one.
    SetGameSpeed(2.0f);
    control.Pause();
    EXPECT_TRUE(control.IsInputBlocked());
    // One frame lets the brake begin, so the speed has to be restored from the middle of the
    // transition.
    Frame(20);
    control.Resume();
    EXPECT_FALSE(control.IsInputBlocked());
    EXPECT_FALSE(control.IsPauseBoxShown());
    EXPECT_FLOAT_EQ(GetGameSpeed(), 2.0f);
    // Escape during a running transition opens nothing.
    control.OpenPauseBox();
    EXPECT_FALSE(control.IsInputBlocked());
    // Camera mode 3 stops the battle at once.
    FramesToSettle(20);
    recorder.cameraMode = 3;
    control.OpenPauseBox();
    Frame(20);
    // A single frame of 20 ms is enough here, where the ordinary brake takes 50.
    EXPECT_FLOAT_EQ(GetGameSpeed(), 0.0f);
    control.ClosePauseBox();
    // After the end, Escape opens nothing.
    FramesToSettle(20);
    control.EndBattle(1);
    // The transition is settled before Escape is tried, so that a refusal can come just from the
    // battle's end and not from a transition still running.
    FramesToSettle(20);
    control.OpenPauseBox();
    EXPECT_FALSE(control.IsInputBlocked());
}

TEST_F(RTSControlBattleTest, ThePlayersPauseBrakesOverASecondAndResumesAtOnce) {
    // The pause key leaves the game speed at 0 and keeps the old speed as the paused one. The
    // control must notice the 0, take the old speed up again and brake from there, which is why
    // the speed is above 0.9 after one frame.
    SetGameSpeed(0.0f);
    SetPausedGameSpeed(1.0f);  // the application's pause key
    Frame(20);
    EXPECT_TRUE(control.IsPlayerPaused());
    EXPECT_GT(GetGameSpeed(), 0.9f) << "the brake starts from the speed the player left";
    int frames = FramesToSettle(20);
    // One frame of tolerance, because the frame that noticed the pause may already have moved the
    // transition.
    EXPECT_NEAR(frames, 50, 1);
    EXPECT_FLOAT_EQ(GetGameSpeed(), 0.0f);
    SetGameSpeed(1.0f);  // the key again
    Frame(20);
    EXPECT_FALSE(control.IsPlayerPaused());
    EXPECT_FLOAT_EQ(GetGameSpeed(), 1.0f);
}

TEST_F(RTSControlBattleTest, WithoutASetUpAreaTheFlyInEndsInPlayAndDeploymentEndsWithTheStartAction) {
    // No grid: the map builds no set-up area.
    SetTimeContext(TIME_CONTEXT_PRESENTATION);
    control.EndFlyIn();
    EXPECT_EQ(GetTimeContext(), TIME_CONTEXT_BATTLE);
    EXPECT_TRUE(recorder.zones.empty());
    SetTimeContext(TIME_CONTEXT_PRESENTATION2);
    control.RequestPhaseAdvance();
    FramesToSettle(20);
    // FramesToSettle runs no frame at all when no transition is under way; this one makes sure
    // that at least one pass sees the request.
    Frame(20);
    EXPECT_EQ(GetTimeContext(), TIME_CONTEXT_BATTLE);
}

TEST_F(RTSControlBattleTest, TheDeploymentOutlineIsLaidWhenTheFlyInEndsAndTakenAwayWhenTheBattleStarts) {
    C_Mapa* map = C_Mapa::GetInstancePtr();
    // The set-up area needs a cell grid. With it, EndFlyIn goes to the deployment instead of
    // straight into play, the opposite of the test before.
    ASSERT_TRUE(map->CreateCellGrid(1400, 600));
    T_BattleSide player, enemy;
    // The two sides stand 1000 apart along x, each 200 from its end of the 1400 wide map.
    player.army = 2, player.side = 0, player.position = {200.0f, 0.0f, 300.0f};
    enemy.army = 5, enemy.side = 1, enemy.position = {1200.0f, 0.0f, 300.0f};
    control.SetSides({player, enemy});
    control.SetPlayerNation(2);
    SetTimeContext(TIME_CONTEXT_PRESENTATION);
    control.EndFlyIn();
    EXPECT_EQ(GetTimeContext(), TIME_CONTEXT_PRESENTATION2);
    ASSERT_EQ(recorder.zones.size(), 1u);
    EXPECT_EQ(recorder.zones[0].size(), map->GetSetupOutline().size());
    // Fewer than three points would enclose no area.
    EXPECT_GE(recorder.zones[0].size(), 3u);
    EXPECT_EQ(recorder.zoneHides, 0);
    EXPECT_EQ(recorder.battleStarts, 0);
    control.RequestPhaseAdvance();
    FramesToSettle(20);
    Frame(20);
    EXPECT_EQ(GetTimeContext(), TIME_CONTEXT_BATTLE);
    EXPECT_EQ(recorder.zoneHides, 1);
    EXPECT_EQ(recorder.battleStarts, 1) << "the mission takes the starting strengths";
    // The map is a singleton that this fixture's TearDown does not touch; a grid left in it would
    // give later tests a set-up area.
    map->Release();
}

TEST_F(RTSControlBattleTest, TheIntroTextNamesAttackerAndDefenderUnlessAnArmyIsBeyondSix) {
    // Each pair is an army and its side, side 1 being the attacker. The text from this first case
    // also makes the empty ones below meaningful: BuildIntroText must clear the earlier text when
    // it cannot name both.
    recorder.armies = {{1, 0}, {3, 1}};
    control.BuildIntroText();
    EXPECT_FALSE(control.GetIntroText().empty());
    recorder.armies = {{1, 0}, {7, 1}};
    control.BuildIntroText();
    EXPECT_TRUE(control.GetIntroText().empty());
    recorder.armies = {{1, 0}, {2, 0}};
    control.BuildIntroText();
    EXPECT_TRUE(control.GetIntroText().empty()) << "no attacker";
}

TEST_F(RTSControlBattleTest, AMapThatDoesNotLoadStopsTheLoadWithALogLine) {
    testsupport::LogCapture log;
    // No map of this number is written by the test, so the load fails at the map and the line for
    // the total time is never reached.
    C_Config::GetInstancePtr()->ID_MAPA = 277;
    EXPECT_FALSE(control.Load());
    EXPECT_FALSE(control.IsLoaded());
    EXPECT_EQ(log.Count("No se pudo cargar el mapa 277"), 1u) << log.Text();
    EXPECT_EQ(log.Count("TIEMPO TOTAL DE CARGA"), 0u);
    control.Release();
    C_Log::GetInstancePtr()->Close();
}

TEST_F(RTSControlBattleTest, ReleaseEndsTheBattleObjectsSoTheNextBattleMakesThemAnew) {
    // These calls are made for their side effect: asking for an instance creates it, which gives
    // Release something to end.
    RTSObjectManager::GetInstancePtr()->SetPlayerArmy(3);
    CRTSMapSpecialPointsManager::GetInstancePtr();
    CRTSPhysicElementsManager::GetInstancePtr();
    CRTSWeather::GetInstance();
    control.Release();
    EXPECT_FALSE(RTSObjectManager::IsCreated());
    EXPECT_FALSE(CRTSMapSpecialPointsManager::IsCreated());
    EXPECT_FALSE(CRTSPhysicElementsManager::IsCreated());
    // Asking makes a new manager, and it must not know the army 3 set above. As it exists again,
    // it is released by hand on the next line.
    EXPECT_EQ(RTSObjectManager::GetInstancePtr()->GetPlayerArmy(), nullptr) << "a fresh manager";
    RTSObjectManager::ReleaseInstance();
    EXPECT_FALSE(control.IsSetUp());
}

// Only the battle clock moves the battle: through the start phases the units step by nothing.
TEST_F(RTSControlBattleTest, TheUnitsStepOnlyOnTheBattleClock) {
    const struct {
        int context;
        std::uint32_t ms;
    } cases[] = {{TIME_CONTEXT_LOADING, 0u},
                 {TIME_CONTEXT_PRESENTATION, 0u},
                 {TIME_CONTEXT_PRESENTATION2, 0u},
                 {TIME_CONTEXT_BATTLE, 20u}};
    RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.context);
        SetTimeContext(c.context);
        // The frame is 20 ms in each case; just the context decides whether the units get those 20
        // or 0.
        control.Control(20);
        EXPECT_EQ(objects->GetFrameMs(), c.ms);
    }
    RTSObjectManager::ReleaseInstance();
}

// ---- A small map loaded end to end: the load log's lines in their order, the countdown, the seed.

void RTSLoadResetDataFiles() {
    CDataFileManager::GetInstancePtr()->Release();
    CDataFileManager::DeleteInstance();
    ClearLoosePathCache();
}

// Loads through the singleton control with a render device under it, as the terrain needs one. The
// maps and the terrain cache go to the log capture's folder, and no services are set, so the
// default ones answer unless a test sets its own.
class RTSControlLoadTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_TRUE(Create());
        RTSLoadResetDataFiles();
        std::filesystem::create_directories(m_log.Dir() / "data_files");
        S3D::SetTerrainCacheFolder((m_log.Dir() / "Cache").string().c_str());
        savedConfig = *C_Config::GetInstancePtr();
        C_Mapa::GetInstancePtr()->Release();
        C_Mapa::GetInstancePtr()->SetField(nullptr);
        InitGameTimer();
    }
    void TearDown() override {
        // The battle is released first, while the map, the environment sets and the device that it
        // was loaded with are still there; the base class takes down the device last.
        C_RTSControl::GetInstancePtr()->Release();
        C_Mapa::GetInstancePtr()->SetField(nullptr);
        CEnvironmentSetsManager::GetInstancePtr()->Clear();
        S3D::SetTerrainCacheFolder(nullptr);
        C_Log::GetInstancePtr()->Close();
        RTSLoadResetDataFiles();
        *C_Config::GetInstancePtr() = savedConfig;
        SetBattleTimeLeft(-1.0f);
        CMANRTSBattleData::GetInstancePtr()->Reset();
        VideoTest::TearDown();
    }
    // Writes the two files of a flat map. The number is padded to three digits, so 58 goes to
    // map_058, and the heights take two bytes each: size 65 gives 65 * 65 * 2 = 8450 zero bytes.
    void WriteMap(int number, int size) {
        char folder[64];
        std::snprintf(folder, sizeof folder, "RTS/Maps/map_%03d/", number);
        const std::filesystem::path dir = m_log.Dir() / folder;
        std::filesystem::create_directories(dir);
        testsupport::WriteFile(dir / "Map.fld", "HMAP_WIDTH=" + std::to_string(size) + "\r\nHMAP_HEIGHT=" +
                                                    std::to_string(size) + "\r\nWATER_HEIGHT=0\r\nMAX_HEIGHT=900\r\n");
        testsupport::WriteFile(dir / "Heightmap.raw", std::string(std::size_t(size) * size * 2, '\0'));
    }
    testsupport::LogCapture m_log;
    C_Config savedConfig;
};

TEST_F(RTSControlLoadTest, TheLoadLogsItsStepsInOrderAndSetsTheCountdownAndTheSeed) {
    WriteMap(58, 65);
    C_Config::GetInstancePtr()->ID_MAPA = 58;
    C_Config::GetInstancePtr()->INTERFACE_MODE = 1;
    // The seed must be set before Load, which seeds both randomizers from it.
    CMANRTSBattleData::GetInstancePtr()->SetBattleSeed(1234);
    C_RTSControl* control = C_RTSControl::GetInstancePtr();
    ASSERT_TRUE(control->Load()) << m_log.Text();
    // Both draws are taken directly after the load, before anything else can use up numbers; the
    // second battle below draws at the same point.
    const std::uint32_t firstDraw = GetGlobalRandomizer().Mix();
    const std::uint32_t firstGameDraw = GetGameRandomizer().Mix();
    EXPECT_TRUE(control->IsLoaded());
    // The countdown is in milliseconds, so this is 30 minutes.
    EXPECT_FLOAT_EQ(GetBattleTimeLeft(), 1800000.0f);
    const std::string text = m_log.Text();
    const char* labels[] = {
        "Tiempo total de carga del primer trozo de barra: ",
        " LvL2 -> Tiempo total de carga de la orografia: ",
        "Tiempo total de carga de orografia y cielo: ",
        "Tiempo total de carga de IA: ",
        "Tiempo total de inicialización de masters unidades: ",
        "Tiempo total de carga de special points: ",
        "Tiempo total de carga de terrantactical, InitUnitsFromMGRData, ExportBattleData y PhysicElements: ",
        "Tiempo total de carga de bullets: ",
        "Tiempo total de carga de datos del CRTSInterfaceManager: ",
        "Tiempo total de carga de datos del CRTSInterfaceActionManager: ",
        "Tiempo total de poner flags de render: ",
        "TIEMPO TOTAL DE CARGA: ",
    };
    std::size_t at = 0;
    for (const char* label : labels) {
        const std::size_t found = text.find(label, at);
        ASSERT_NE(found, std::string::npos) << label << "\n" << text;
        // The next search starts behind this match, so a label that was logged too early is not
        // found and the test fails on the order, not just on a missing line.
        at = found + 1;
    }
    // The same seed draws the same numbers in the next battle.
    control->Release();
    CMANRTSBattleData::GetInstancePtr()->SetBattleSeed(1234);
    ASSERT_TRUE(control->Load());
    EXPECT_EQ(GetGlobalRandomizer().Mix(), firstDraw);
    EXPECT_EQ(GetGameRandomizer().Mix(), firstGameDraw);
}

// The unit masters refused (a menu battle's bad set-up file): the map loaded, but the battle does
// not, with its log line; the default services have no masters to load and the battle loads.
class RTSLoadRefusingMasters : public IRTSControlServices {
public:
    bool LoadUnitMasters() override {
        ++calls;
        return false;
    }
    int calls = 0;
};

TEST_F(RTSControlLoadTest, UnitMastersThatDoNotLoadStopTheLoadWithALogLine) {
    WriteMap(58, 65);
    C_Config::GetInstancePtr()->ID_MAPA = 58;
    C_Config::GetInstancePtr()->INTERFACE_MODE = 1;
    RTSLoadRefusingMasters refusing;
    C_RTSControl::SetServices(&refusing);
    C_RTSControl* control = C_RTSControl::GetInstancePtr();
    EXPECT_FALSE(control->Load());
    // The refusing services are a local object, so the static pointer is cleared before they go.
    // It also puts the default services back for the second load below.
    C_RTSControl::SetServices(nullptr);
    EXPECT_EQ(refusing.calls, 1);
    EXPECT_FALSE(control->IsLoaded());
    EXPECT_EQ(m_log.Count("No se cargaron los masters de unidades: la batalla no se carga"), 1u) << m_log.Text();
    EXPECT_EQ(m_log.Count("TIEMPO TOTAL DE CARGA"), 0u);
    // The refusal came after the map had loaded, so what is there is released before the next try,
    // which must then succeed.
    control->Release();
    EXPECT_TRUE(control->Load()) << m_log.Text();
    EXPECT_TRUE(control->IsLoaded());
}

// Without the soldiers' animation data no battle loads: the load stops before the map with its
// error line, and goes on once the data is there.
class RTSLoadWithoutAnimationData : public IRTSControlServices {
public:
    // Answers from a plain flag, so the test can supply the data between two loads without
    // changing the services.
    bool HasUnitAnimationData() override { return hasData; }
    bool hasData = false;
};

TEST_F(RTSControlLoadTest, MissingAnimationDataRefusesTheBattleWithAnErrorLine) {
    WriteMap(58, 65);
    C_Config::GetInstancePtr()->ID_MAPA = 58;
    C_Config::GetInstancePtr()->INTERFACE_MODE = 1;
    RTSLoadWithoutAnimationData services;
    C_RTSControl::SetServices(&services);
    C_RTSControl* control = C_RTSControl::GetInstancePtr();
    EXPECT_FALSE(control->Load());
    EXPECT_FALSE(control->IsLoaded());
    EXPECT_EQ(m_log.Count("Faltan los datos de animacion de la infanteria (Tables\\AnimationsData.xml): la batalla no se "
                          "carga"),
              1u)
        << m_log.Text();
    EXPECT_EQ(m_log.Count("Tiempo total de carga de la orografia"), 0u) << "the map is not read";
    control->Release();
    // The same services object now says yes, so the data is the one thing that differs between the
    // refused load and this one.
    services.hasData = true;
    EXPECT_TRUE(control->Load()) << m_log.Text();
    // Cleared before the local services go out of scope, because TearDown still calls the
    // control's Release after that.
    C_RTSControl::SetServices(nullptr);
}

}  // namespace
