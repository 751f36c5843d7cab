// The road of an automatically resolved battle through the battle manager's presentation step:
// "b_no", the scene's start, its updates, its end and the statistics window.
#include <gtest/gtest.h>

#include "Manager/BattleManager.h"
#include "Manager/CampaignServices.h"
#include "Manager/ScoreManager.h"
#include "Manager/Turn.h"
#include "ManagerBattleScene/BattleSceneSupport.h"

namespace {

using namespace battlescenesupport;

// Stands in for the game around the battle manager and records the windows and music it asks for.
// The clock is set by the test.
class RoadBattleServices : public IBattleManagerServices {
public:
    void VisualizeWindow(const std::string& window) override { windows.push_back(window); }
    // The flag becomes a suffix, so one string comparison checks both the track and the flag.
    void ChangeMusic(const std::string& track, int flag) override { music.push_back(track + (flag ? "/1" : "/0")); }
    std::int64_t GetClockMs() const override { return now; }
    bool CanPlayerAnswer() const override { return true; }

    std::vector<std::string> windows, music;
    std::int64_t now = 0;
};

// Forwards to a real scene and notes what the manager asked of it.
class RoadRecordingPresentation : public IBattlePresentation {
public:
    explicit RoadRecordingPresentation(IBattleSceneServices* services) : scene(services) {}
    void Start() override {
        calls.push_back("Start");
        scene.Start();
    }
    void Update(bool fromStart) override {
        calls.push_back(fromStart ? "Update(true)" : "Update(false)");
        // Noted before the scene updates, on the scene's own 32-bit clock, so that the gaps
        // between updates can be checked later.
        updateTimes.push_back(scene.Now());
        scene.Update(fromStart);
    }
    void Render() override {
        calls.push_back("Render");
        scene.Render();
    }
    void Close() override {
        calls.push_back("Close");
        scene.Close();
    }
    // The queries pass straight through and are not recorded; the list of calls holds just the
    // four actions and can be compared as a whole.
    int GetState() const override { return scene.GetState(); }
    std::uint32_t GetStartTime() const override { return scene.GetStartTime(); }
    float GetDuration() const override { return scene.GetDuration(); }
    int CountSideActors(int side) const override { return scene.CountSideActors(side); }
    bool IsFirstUpdate() const override { return scene.IsFirstUpdate(); }

    CMANBattleScene scene;
    std::vector<std::string> calls;
    std::vector<std::uint32_t> updateTimes;
};

// Globals, because the factory is a plain function without arguments and has no other way to reach
// the fixture.
battlescenefakes::FakeBattleSceneServices* g_roadFake = nullptr;
// Does not own the object. It stays null until the factory runs, which a test uses to see that
// nothing was built. Tests also read it after the scene has closed, so they need the manager to
// keep the presentation that long.
RoadRecordingPresentation* g_roadPresentation = nullptr;

std::unique_ptr<IBattlePresentation> MakeRoadPresentation() {
    auto presentation = std::make_unique<RoadRecordingPresentation>(g_roadFake);
    g_roadPresentation = presentation.get();
    return presentation;
}

class BattleSceneRoadTest : public BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        // Drops a manager left by an earlier test first, so that the instance fetched below is
        // created with these services and this factory in place.
        CMANBattleManager::ReleaseInstance();
        CMANBattleManager::SetServices(&services);
        g_roadFake = &fake;
        g_roadPresentation = nullptr;
        CampaignServices::SetBattlePresentationFactory(&MakeRoadPresentation);
        manager = CMANBattleManager::GetInstancePtr();
        CMANScoreManager::GetInstancePtr()->Init();
        // Nation 3 attacks in these tests. Making it the player's is what brings up the question
        // that AnswerNo answers.
        CMANFactionManager::GetInstancePtr()->SetPlayerFactionIndex(3);
    }
    // The manager goes while its services are still set. Then the pointers are cleared, since the
    // services are a member of this fixture and die with it, while the static settings would live
    // on into the next test.
    void TearDown() override {
        CMANBattleManager::ReleaseInstance();
        CMANBattleManager::SetServices(nullptr);
        CampaignServices::SetBattlePresentationFactory(nullptr);
        CMANScoreManager::ReleaseInstance();
        CMANFactionManager::GetInstancePtr()->SetPlayerFactionIndex(-1);
        BattleSceneTest::TearDown();
    }

    // The scan finds the player's battle and the window opens; then "b_no".
    void AnswerNo() {
        // False means that the battle waits for the player. A failed ASSERT leaves only this
        // helper and not the test that called it.
        ASSERT_FALSE(manager->ProcessNextBattle());
        for (int i = 0; i < 3; ++i) manager->Control();
        ASSERT_EQ(manager->GetStep(), CMANBattleManager::kStepIdle);
        ASSERT_EQ(services.windows.size(), 1u);
        // Brings the scene's clock level with the manager's before the answer starts the scene,
        // for tests that never set the time themselves.
        SetNow(services.now);
        manager->AnswerAutomatic();
    }
    // Keeps two clocks in step: the manager's has 64 bits, the scene's is cut to 32 and may wrap.
    void SetNow(std::int64_t now) {
        services.now = now;
        fake.clock = static_cast<std::uint32_t>(now);
    }
    // Campaign frames 20 ms apart until the step leaves 5 (at most limit frames).
    int RunFrames(int limit) {
        // Returns the number of frames run. A result equal to the limit can mean that the scene
        // never ended, so callers check the step or the statistics as well.
        int frames = 0;
        while (manager->GetStep() == CMANBattleManager::kStepScene && frames < limit) {
            SetNow(services.now + 20);
            manager->Control();
            ++frames;
        }
        return frames;
    }
    bool StatisticsShown() const {
        // rfind from position 0 tests for a prefix. Exactly two windows are expected, the question
        // and the statistics, so a second opening of the statistics would fail too.
        return services.windows.size() == 2 && services.windows[1].rfind("BattleStatistics", 0) == 0;
    }

    RoadBattleServices services;
    CMANBattleManager* manager = nullptr;
};

TEST_F(BattleSceneRoadTest, AnAirRaidIsShownThenTheStatisticsOpen) {
    Army(2, 0, {kRifles});
    Army(2, 3, {kLevelBomber, kTacticalBomber}, 100.0f, 0.0f, 3);
    SetNow(50000);
    AnswerNo();
    ASSERT_NE(g_roadPresentation, nullptr);
    const CMANBattleScene& scene = g_roadPresentation->scene;
    ASSERT_EQ(scene.GetState(), CMANBattleScene::kStateAirVsGround);
    EXPECT_EQ(manager->GetStep(), CMANBattleManager::kStepScene);
    // Still the question alone: the statistics have to wait until the scene is over.
    EXPECT_EQ(services.windows.size(), 1u);
    // While it runs the globe camera takes no input and the globe draws the scene.
    EXPECT_TRUE(CampaignServices::Session().IsPresentingBattle());
    EXPECT_TRUE(CampaignServices::Turn().IsBattlePresentation());
    CMANTurn::GetInstance()->RenderBattleScene();
    EXPECT_EQ(g_roadPresentation->calls.back(), "Render");

    // Taken while the scene runs, so that the check further down does not depend on what the
    // duration is after closing.
    const std::uint32_t length = static_cast<std::uint32_t>(scene.GetDuration());
    RunFrames(1000);
    EXPECT_EQ(manager->GetStep(), CMANBattleManager::kStepIdle);
    EXPECT_TRUE(StatisticsShown());
    EXPECT_FALSE(CampaignServices::Session().IsPresentingBattle());
    // The air-battle music at the first update, then victory or defeat music with the statistics.
    ASSERT_GE(services.music.size(), 1u);
    EXPECT_EQ(services.music[0], "Mgr_Batalla_Aerea.bik/1");
    // Updates at least 50 ms apart, until the duration is over.
    const auto& times = g_roadPresentation->updateTimes;
    ASSERT_GT(times.size(), 10u);
    // Frames are 20 ms apart, so a minimum of 50 ms shows up as gaps of 60 ms or more.
    for (std::size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], 50u);
    // No update may come at or after the end; the frame that finds the duration over closes the
    // scene instead.
    EXPECT_LT(times.back() - scene.GetStartTime(), length);
    EXPECT_EQ(g_roadPresentation->calls.back(), "Close");
    EXPECT_EQ(std::count(g_roadPresentation->calls.begin(), g_roadPresentation->calls.end(), "Close"), 1);
}

TEST_F(BattleSceneRoadTest, AGroundBattleShowsNothingAndAppliesAtOnce) {
    Army(2, 0, {kRifles});
    Army(2, 3, {kRifles, kTank}, 100.0f, 0.0f, 3);
    AnswerNo();
    ASSERT_NE(g_roadPresentation, nullptr);
    EXPECT_EQ(g_roadPresentation->scene.GetState(), CMANBattleScene::kStateGround);
    EXPECT_EQ(manager->GetStep(), CMANBattleManager::kStepIdle);
    EXPECT_TRUE(StatisticsShown());
    // The scene is started to find its state and closed in the same answer, without a single
    // update or drawing.
    EXPECT_EQ(g_roadPresentation->calls, (std::vector<std::string>{"Start", "Close"}));
}

TEST_F(BattleSceneRoadTest, SkipEndsThePresentationAtOnce) {
    Army(2, 0, {kRifles});
    Army(2, 3, {kFighter}, 100.0f, 0.0f, 3);
    Army(2, 0, {kFighter});
    AnswerNo();
    ASSERT_EQ(manager->GetStep(), CMANBattleManager::kStepScene);
    RunFrames(10);
    // Only 200 ms have passed, so the scene cannot have ended by itself. The step must be idle
    // right after the call, without another Control.
    CampaignServices::Session().SkipBattlePresentation();
    EXPECT_EQ(manager->GetStep(), CMANBattleManager::kStepIdle);
    EXPECT_TRUE(StatisticsShown());
    EXPECT_EQ(g_roadPresentation->scene.CountSideActors(1), 0);
}

// Clock differences wrap at 32 bits: a presentation that starts just before the wrap still runs
// its course.
TEST_F(BattleSceneRoadTest, TheClockMayWrap) {
    Army(2, 0, {kRifles});
    Army(2, 3, {kLevelBomber}, 100.0f, 0.0f, 3);
    // The 32-bit clock reaches zero 1001 ms later, in the 51st frame, while the manager's time
    // runs on past 32 bits. A difference that did not wrap would look huge and end the scene
    // there, far below the 250 frames demanded.
    SetNow(0xFFFFFFFFll - 1000);
    AnswerNo();
    ASSERT_EQ(manager->GetStep(), CMANBattleManager::kStepScene);
    const int frames = RunFrames(1000);
    EXPECT_GT(frames, 250);  // about 6 s of 20 ms frames, not one
    EXPECT_TRUE(StatisticsShown());
}

TEST_F(BattleSceneRoadTest, WithoutAFactoryNothingIsShown) {
    // Takes away the factory that SetUp installed; the manager then has to go from the answer
    // straight to the statistics.
    CampaignServices::SetBattlePresentationFactory(nullptr);
    Army(2, 0, {kRifles});
    Army(2, 3, {kLevelBomber}, 100.0f, 0.0f, 3);
    AnswerNo();
    EXPECT_EQ(g_roadPresentation, nullptr);
    EXPECT_EQ(manager->GetStep(), CMANBattleManager::kStepIdle);
    EXPECT_TRUE(StatisticsShown());
}

}  // namespace
