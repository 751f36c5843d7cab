// The end of a campaign through the interface's windows: the last news video leads to the
// statistics, the statistics to the leave-or-go-on question after the time limit or to the menus
// after a decided game, and the answers reach the turn machine. A recording of the turn services
// stands in for the shell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Comun/Texto.h"
#include "Manager/AIWorldState.h"
#include "Manager/BattleManager.h"
#include "Manager/CampaignServices.h"
#include "Manager/FactionStateTracker.h"
#include "Manager/HeroCandidates.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFactionManager.h"
#include "Manager/Turn.h"
#include "Config/Config.h"
#include "CampaignWindowFiles.h"

namespace {

class RecordingTurnServices : public ICampaignTurnServices {
public:
    bool IsNetworkGame() const override { return network; }
    bool IsNetworkServer() const override { return server; }
    bool HasPendingNews() const override { return pendingNews > 0; }
    void PostNews(int kind, int a, int b) override { news.emplace_back(kind, a, b); }
    void ClearNews() override { news.clear(); }
    void PostAdvisorMessage(int, int, int, int) override {}
    void RestartAdvisorCycle() override {}
    void Play2DSound(int sound, float) override { sounds.push_back(sound); }
    void HideWindow(const char* window) override { hidden.emplace_back(window); }
    void RequestExit() override { ++exits; }
    void ShowTurnReport() override { ++reports; }

    bool HasNews(int kind) const {
        for (const auto& n : news)
            if (std::get<0>(n) == kind) return true;
        return false;
    }

    bool network = false, server = false;
    int pendingNews = 0;
    std::vector<std::tuple<int, int, int>> news;
    std::vector<int> sounds;
    std::vector<std::string> hidden;
    int exits = 0, reports = 0;
};

// Each reading a second later, so the pauses of the move phase pass in a frame each.
class SteppingClock : public ICampaignPresentation {
public:
    std::uint64_t GetClockMs() const override { return m_now += 1000; }

private:
    mutable std::uint64_t m_now = 0;
};

// The sounds of the game's end, without the one every shown window plays.
std::vector<int> WithoutWindowSounds(const std::vector<int>& sounds) {
    std::vector<int> kept;
    for (int sound : sounds)
        if (sound != MANInterfaceManager::kWindowShownSound) kept.push_back(sound);
    return kept;
}

void ReleaseCampaign() {
    MANInterfaceManager::ReleaseInstance();
    CMANTurn::ReleaseInstance();
    CMANBattleManager::ReleaseInstance();
    CMANArmyManager::ReleaseInstance();
    CMANFactionManager::ReleaseInstance();
    CMANFactionStateTracker::ReleaseInstance();
    CCharacterManager::ReleaseInstance();
    AI::CMANWorldState::Get().Reset();
}

class GameOverWindowsTest : public ::testing::Test {
protected:
    GameOverWindowsTest() : m_rigor(C_Config::GetInstancePtr()->HISTORIC_RIGOR) {}
    // Also run again by the table tests for a fresh campaign per case.
    void SetUp() override {
        ReleaseCampaign();
        // The table tests run SetUp again: the old folder goes first, taking the working
        // directory back with it.
        m_dir.reset();
        m_dir = std::make_unique<testsupport::CampaignWindowFolder>();
        services = RecordingTurnServices{};
        C_Config::GetInstancePtr()->HISTORIC_RIGOR = 1;
        const std::string table = "TXT14112 = \"Play on?\"\nTXT14105 = \"Leave the game?\"\n";
        CTexto::GetInstancePtr()->LoadBuffer(table.data(), table.size(), "test");
        CampaignServices::SetTurn(&services);
        CampaignServices::SetPresentation(&clock);
        ui = MANInterfaceManager::GetInstancePtr();
        turn = CMANTurn::GetInstance();
        turn->InitNewCampaign();
    }
    void TearDown() override {
        CampaignServices::Reset();
        C_Config* config = C_Config::GetInstancePtr();
        config->HISTORIC_RIGOR = m_rigor;
        config->savedGameName.clear();
        CTexto::GetInstancePtr()->Clear();
        ReleaseCampaign();
        m_dir.reset();
    }

    // The player ends the turn; frames run until the player's turn comes back.
    void EndTurn() {
        turn->SetPlayerTurn(false);
        for (int i = 0; i < 100 && !turn->IsPlayerTurn(); ++i) turn->Control();
    }
    // The campaign runs into its time limit: phase 15, the player's turn.
    void ReachTimeLimit() {
        turn->SetDate(18, 12, 1949);
        EndTurn();
        EndTurn();
        ASSERT_EQ(turn->GetPhase(), CMANTurn::kPhaseTimeLimit);
        ASSERT_TRUE(services.HasNews(CMANTurn::kNewsTimeLimit));
        services.sounds.clear();  // the turn's own
    }
    // A player with no territory and no hero: the game is decided, phase 16.
    void LoseTheGame() {
        CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        factions->CreateFaction(2);
        factions->SetPlayerFactionIndex(2);
        turn->InitNewCampaign();
        EndTurn();
        ASSERT_EQ(turn->GetPhase(), CMANTurn::kPhaseDecided);
    }
    // The news video of the result on screen, as the news queue shows it.
    void ShowResultVideo() { ui->VisualizeWindow("MilestoneVideo", 0); }

    RecordingTurnServices services;
    SteppingClock clock;
    CMANTurn* turn = nullptr;
    MANInterfaceManager* ui = nullptr;
    const int m_rigor;
    std::unique_ptr<testsupport::CampaignWindowFolder> m_dir;
};

TEST_F(GameOverWindowsTest, TimeLimitVideoStatisticsQuestionAndTheAnswers) {
    struct Case {
        const char* name;
        bool accept;
        int phase;
        bool playerTurn;
        int exits;
    } const cases[] = {{"accept goes on playing", true, CMANTurn::kPhasePlayerTurn, true, 0},
                       {"cancel leaves the campaign", false, CMANTurn::kPhaseDecided, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ASSERT_NO_FATAL_FAILURE(ReachTimeLimit());
        ShowResultVideo();

        ui->PressCloseButton("MilestoneVideo");
        EXPECT_FALSE(ui->IsWindowVisible("MilestoneVideo"));
        EXPECT_EQ(ui->GetActiveWindow(), "StatisticsWindow");
        EXPECT_EQ(WithoutWindowSounds(services.sounds), std::vector<int>{MANInterfaceManager::kStatisticsSound});

        ui->PressCloseButton("StatisticsWindow");
        EXPECT_FALSE(ui->IsWindowVisible("StatisticsWindow"));
        EXPECT_EQ(ui->GetActiveWindow(), "ok_cancel");
        EXPECT_EQ(ui->GetComponentText("ok_cancel", "Texto1"), "Play on?");
        EXPECT_TRUE(ui->IsQuestionPending());
        EXPECT_EQ(services.exits, 0);

        EXPECT_TRUE(ui->AnswerOkCancel(c.accept));
        EXPECT_FALSE(ui->IsWindowVisible("ok_cancel"));
        EXPECT_FALSE(ui->HasActiveWindow());
        EXPECT_FALSE(ui->IsQuestionPending());
        EXPECT_FALSE(ui->AnswerOkCancel(c.accept));  // answered once
        EXPECT_EQ(turn->GetPhase(), c.phase);
        EXPECT_EQ(turn->IsPlayerTurn(), c.playerTurn);
        EXPECT_EQ(services.exits, c.exits);
        EXPECT_EQ(services.hidden, std::vector<std::string>{"ok_cancel"});
        TearDown();
    }
}

TEST_F(GameOverWindowsTest, AfterGoingOnTheTimeLimitNeverFiresAgain) {
    ASSERT_NO_FATAL_FAILURE(ReachTimeLimit());
    ShowResultVideo();
    ui->PressCloseButton("MilestoneVideo");
    ui->PressCloseButton("StatisticsWindow");
    ASSERT_TRUE(ui->AnswerOkCancel(true));
    ASSERT_EQ(turn->GetPhase(), CMANTurn::kPhasePlayerTurn);
    services.news.clear();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EndTurn();
        EXPECT_EQ(turn->GetPhase(), CMANTurn::kPhasePlayerTurn);
        EXPECT_FALSE(services.HasNews(CMANTurn::kNewsTimeLimit));
    }
    // A news video closed now is only a video.
    ShowResultVideo();
    ui->PressCloseButton("MilestoneVideo");
    EXPECT_FALSE(ui->HasActiveWindow());
    EXPECT_FALSE(ui->IsWindowVisible("StatisticsWindow"));
    EXPECT_EQ(std::count(services.sounds.begin(), services.sounds.end(), MANInterfaceManager::kStatisticsSound), 1);
}

TEST_F(GameOverWindowsTest, DecidedGameLeavesOutsideANetworkServer) {
    struct Case {
        const char* name;
        bool network, server;
        int exits;
    } const cases[] = {{"single player", false, false, 1}, {"network client", true, false, 1}, {"network server", true, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ASSERT_NO_FATAL_FAILURE(LoseTheGame());
        services.network = c.network;
        services.server = c.server;
        ShowResultVideo();
        ui->PressCloseButton("MilestoneVideo");
        EXPECT_EQ(ui->GetActiveWindow(), "StatisticsWindow");
        ui->PressCloseButton("StatisticsWindow");
        EXPECT_FALSE(ui->IsQuestionPending());
        EXPECT_FALSE(ui->IsWindowVisible("ok_cancel"));
        EXPECT_FALSE(ui->HasActiveWindow());
        EXPECT_EQ(services.exits, c.exits);
        EXPECT_EQ(turn->GetPhase(), CMANTurn::kPhaseDecided);
        TearDown();
    }
}

TEST_F(GameOverWindowsTest, StatisticsWaitForTheLastNewsAndForTheEndOfTheGame) {
    // Before the end of the game the video is only a video.
    ShowResultVideo();
    ui->PressCloseButton("MilestoneVideo");
    EXPECT_FALSE(ui->IsWindowVisible("StatisticsWindow"));

    ASSERT_NO_FATAL_FAILURE(ReachTimeLimit());
    services.pendingNews = 2;
    ShowResultVideo();
    ui->PressCloseButton("MilestoneVideo");
    EXPECT_FALSE(ui->IsWindowVisible("MilestoneVideo"));
    EXPECT_FALSE(ui->IsWindowVisible("StatisticsWindow"));
    EXPECT_TRUE(WithoutWindowSounds(services.sounds).empty());
    // The close key on the active video: still news to come.
    ui->VisualizeWindow("MilestoneVideo", 1);
    ui->CloseCurrentWindow(1);
    EXPECT_FALSE(ui->HasActiveWindow());
    EXPECT_FALSE(ui->IsWindowVisible("StatisticsWindow"));

    // The last news shown: its video leads on.
    services.pendingNews = 0;
    ui->VisualizeWindow("MilestoneVideo", 1);
    ui->CloseCurrentWindow(1);
    EXPECT_FALSE(ui->IsWindowVisible("MilestoneVideo"));
    EXPECT_EQ(ui->GetActiveWindow(), "StatisticsWindow");
    EXPECT_EQ(WithoutWindowSounds(services.sounds), std::vector<int>{MANInterfaceManager::kStatisticsSound});
}

TEST_F(GameOverWindowsTest, CloseKeyWalksTheSameChainAndClosingTheQuestionGoesOn) {
    ASSERT_NO_FATAL_FAILURE(ReachTimeLimit());
    C_Config::GetInstancePtr()->savedGameName = "SaveGames\\Berlin.sav";
    ui->VisualizeWindow("MilestoneVideo", 1);
    ui->CloseCurrentWindow(1);
    EXPECT_EQ(ui->GetActiveWindow(), "StatisticsWindow");
    ui->CloseCurrentWindow(1);
    EXPECT_EQ(ui->GetActiveWindow(), "ok_cancel");
    EXPECT_FALSE(ui->IsWindowVisible("StatisticsWindow"));
    // The question closed with the key instead of an answer: play on, no campaign to load.
    ui->CloseCurrentWindow(1);
    EXPECT_FALSE(ui->HasActiveWindow());
    EXPECT_FALSE(ui->IsQuestionPending());
    EXPECT_EQ(turn->GetPhase(), CMANTurn::kPhasePlayerTurn);
    EXPECT_TRUE(turn->IsPlayerTurn());
    EXPECT_TRUE(C_Config::GetInstancePtr()->savedGameName.empty());
    EXPECT_EQ(services.exits, 0);
}

TEST_F(GameOverWindowsTest, NetworkLeaveQuestion) {
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        C_Config::GetInstancePtr()->savedGameName = "SaveGames\\Berlin.sav";
        services.exits = 0;
        ui->AskExitToMenu(14105);
        EXPECT_TRUE(C_Config::GetInstancePtr()->savedGameName.empty());
        EXPECT_EQ(ui->GetActiveWindow(), "ok_cancel");
        EXPECT_EQ(ui->GetComponentText("ok_cancel", "Texto1"), "Leave the game?");
        EXPECT_TRUE(ui->AnswerOkCancel(accept));
        EXPECT_FALSE(ui->HasActiveWindow());
        EXPECT_EQ(services.exits, accept ? 1 : 0);
        EXPECT_EQ(turn->GetPhase(), CMANTurn::kPhaseNetworkSend);
    }
}

}  // namespace
