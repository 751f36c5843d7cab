// The turn machine driving a generated world frame by frame: the test orders the armies during
// each player turn, ends the turn and calls CMANTurn::Control until the next player turn. Every
// turn passes through the phases in order, holds the battle phase one frame per battle, moves the
// date on a week and keeps the campaign's invariants; every turn end after the first autosaves.
// Setting the world up again after a load keeps them too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "Comun/Randomizer.h"
#include "Comun/SaveGameFiles.h"
#include "Manager/AIWorldState.h"
#include "Manager/BattleManager.h"
#include "Manager/MANUnitDataManager.h"
#include "Manager/NameManager.h"
#include "Manager/SavedGames.h"
#include "Manager/ScoreManager.h"
#include "Manager/Turn.h"
#include "tests/Tools/WorldGen/WorldGenTurnsSupport.h"

namespace {

using namespace worldgenturns;

constexpr int kTurns = 12;

class CountingTurnServices : public ICampaignTurnServices {
public:
    void UpdateTurnScore() override { ++scoreSteps; }
    int scoreSteps = 0;
};

class WorldGenTurnMachine : public TurnsTest {
protected:
    void SetUp() override {
        TurnsTest::SetUp();
        C_Config* config = C_Config::GetInstancePtr();
        m_savedBando = config->BANDO;
        config->BANDO = -1;  // nobody plays: the machine never finds a decided game
        CampaignServices::SetTurn(&m_services);
        CMANTurn::SetAutoSaveHook([this] { ++m_autosaves; });
    }
    void TearDown() override {
        CMANTurn::SetAutoSaveHook(nullptr);
        CampaignServices::SetTurn(nullptr);
        CMANTurn::ReleaseInstance();
        CMANBattleManager::ReleaseInstance();
        CFixedDataManager::ReleaseInstance();
        CMANUnitDataManager::ReleaseInstance();
        AI::CMANWorldState::Get().Reset();
        C_Config::GetInstancePtr()->BANDO = m_savedBando;
        TurnsTest::TearDown();
    }

    void LoadWorld() {
        CrtSrand(12345);
        GetGameRandomizer().SetState(7, 11, 13);
        ASSERT_TRUE(CMANUnitDataManager::GetInstancePtr()->Init());
        ASSERT_GT(CMANBuildingManager::GetInstancePtr()->LoadBuildingFixedData(), 0);
        CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
        table->LoadTerritories();
        table->InitializeInitialArmies();
        AddBattleRecords();
        CMANFactionManager::GetInstancePtr()->UpdateCapitals();
    }

    // One player turn: every army ordered a step, the turn ended, frames until the next player turn.
    // Returns the phase after each frame.
    std::vector<int> PlayTurn(int turnIndex) {
        CMANTurn* turn = CMANTurn::GetInstance();
        StepEveryArmy(turnIndex);
        turn->SetPlayerTurn(false);
        std::vector<int> phases;
        for (int frame = 0; frame < 100000 && !turn->IsPlayerTurn(); ++frame) {
            turn->Control();
            phases.push_back(turn->GetPhase());
        }
        return phases;
    }

    // The phases in the order the frames visited them, repeats folded.
    static std::vector<int> Visited(const std::vector<int>& phases) {
        std::vector<int> visited;
        for (int phase : phases)
            if (visited.empty() || visited.back() != phase) visited.push_back(phase);
        return visited;
    }

    CountingTurnServices m_services;
    int m_autosaves = 0;
    int m_savedBando = 0;
};

TEST_F(WorldGenTurnMachine, ControlFramesPlayTheTurnsOfAGeneratedWorld) {
    ASSERT_NO_FATAL_FAILURE(GenerateWorld());
    ASSERT_NO_FATAL_FAILURE(LoadWorld());
    CMANTurn* turn = CMANTurn::GetInstance();
    turn->InitNewCampaign();
    ASSERT_EQ(turn->GetPhase(), 0);
    CheckTurn(0, TurnChecks{});
    CMANBattleManager* battles = CMANBattleManager::GetInstancePtr();
    int totalBattles = 0;
    for (int t = 1; t <= kTurns; ++t) {
        SCOPED_TRACE(t);
        const int battlesBefore = battles->GetBattleCount();
        const int day = turn->GetDay(), month = turn->GetMonth(), year = turn->GetYear();
        const std::vector<int> phases = PlayTurn(t);
        ASSERT_TRUE(turn->IsPlayerTurn());
        const std::vector<int> expected = t == 1 ? std::vector<int>{2, 3, 8, 5, 12, 11, 13, 14}
                                                 : std::vector<int>{0, 2, 3, 8, 5, 12, 11, 13, 14};
        EXPECT_EQ(Visited(phases), expected);
        // The frame from the moves into phase 5, then the battles: several to a frame (the steps
        // nobody sees run up to a count a frame), never more frames than one a battle.
        const int fought = battles->GetBattleCount() - battlesBefore;
        totalBattles += fought;
        const auto battleFrames = std::count(phases.begin(), phases.end(), 5);
        EXPECT_GE(battleFrames, 1);
        EXPECT_LE(battleFrames, 1 + fought);
        EXPECT_EQ(turn->GetTurnNumber(), t);
        CMANTurn reference;
        reference.SetDate(day, month, year);
        reference.AdvanceDate();
        EXPECT_EQ(std::make_tuple(turn->GetDay(), turn->GetMonth(), turn->GetYear()),
                  std::make_tuple(reference.GetDay(), reference.GetMonth(), reference.GetYear()));
        EXPECT_EQ(m_autosaves, t - 1);
        CheckTurn(t, TurnChecks{});
        if (HasFailure()) break;
    }
    EXPECT_GT(totalBattles, 0);
    EXPECT_EQ(m_services.scoreSteps, kTurns);

    // The after-load set-up on the same world: every army stands in exactly one territory list
    // again and the turns go on.
    turn->InitAfterLoad();
    CheckTurn(kTurns, TurnChecks{});
    const int saves = m_autosaves;
    for (int t = kTurns + 1; t <= kTurns + 2; ++t) {
        PlayTurn(t);
        EXPECT_EQ(turn->GetTurnNumber(), t);
        CheckTurn(t, TurnChecks{});
    }
    EXPECT_EQ(m_autosaves, saves + 2);
}

}  // namespace

namespace {

// The byte ranges where two encodings differ, as "offset+length" (the first 40), and their count.
std::string DifferingRanges(const std::string& a, const std::string& b, std::size_t& count) {
    std::string text;
    count = 0;
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common;) {
        if (a[i] == b[i]) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < common && a[end] != b[end]) ++end;
        if (++count <= 40) text += " " + std::to_string(i) + "+" + std::to_string(end - i);
        i = end;
    }
    if (a.size() != b.size()) text += " sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    return text;
}

// Each campaign object encoded alone.
std::vector<std::string> CampaignParts() {
    std::vector<std::string> p(7);
    EncodeSaveGameFile(*CMANTurn::GetInstancePtr(), p[0]);
    EncodeSaveGameFile(*CMANFactionManager::GetInstancePtr(), p[1]);
    EncodeSaveGameFile(*CMANArmyManager::GetInstancePtr(), p[2]);
    EncodeSaveGameFile(*CMANGlobeTerritories::GetInstancePtr(), p[3]);
    EncodeSaveGameFile(*CMANNameManager::GetInstancePtr(), p[4]);
    EncodeSaveGameFile(*CMANScoreManager::GetInstancePtr(), p[5]);
    EncodeSaveGameFile(AI::CMANWorldState::Get(), p[6]);
    return p;
}

// A load restores what was saved: twenty turns played through the machine, then save, load and
// save again give the same bytes on the first round, and every campaign object encodes as it did
// before the load.
TEST_F(WorldGenTurnMachine, SaveLoadSaveIsIdenticalOnTheFirstRoundAfterTwentyTurns) {
    ASSERT_NO_FATAL_FAILURE(GenerateWorld());
    ASSERT_NO_FATAL_FAILURE(LoadWorld());
    CMANNameManager::GetInstancePtr();
    CMANScoreManager::GetInstancePtr()->Init();
    CMANTurn* turn = CMANTurn::GetInstance();
    turn->InitNewCampaign();
    for (int t = 1; t <= 20; ++t) {
        PlayTurn(t);
        ASSERT_TRUE(turn->IsPlayerTurn()) << t;
    }
    CMANSavedGames::SetCampaignRunning(true);
    const std::vector<std::string> played = CampaignParts();
    ASSERT_TRUE(CMANSavedGames::SaveGame("SaveGames\\First")) << CMANSavedGames::GetLastError();
    ASSERT_TRUE(CMANSavedGames::LoadGame("SaveGames\\First.sav")) << CMANSavedGames::GetLastError();
    const std::vector<std::string> loaded = CampaignParts();
    ASSERT_TRUE(CMANSavedGames::SaveGame("SaveGames\\Second")) << CMANSavedGames::GetLastError();
    CMANSavedGames::SetCampaignRunning(false);
    const std::string first = testsupport::ReadFile("SaveGames/First.sav");
    const std::string second = testsupport::ReadFile("SaveGames/Second.sav");
    ASSERT_GT(first.size(), 1000u);
    std::size_t count = 0;
    std::string ranges = DifferingRanges(first, second, count);
    EXPECT_TRUE(first == second) << count << " differing ranges:" << ranges;
    const char* names[] = {"turn", "factions", "armies", "territories", "names", "scores", "world state"};
    for (std::size_t i = 0; i < played.size(); ++i) {
        ranges = DifferingRanges(played[i], loaded[i], count);
        EXPECT_TRUE(played[i] == loaded[i]) << names[i] << ": " << count << " differing ranges:" << ranges;
    }
    CMANNameManager::ReleaseInstance();
    CMANScoreManager::ReleaseInstance();
}

}  // namespace
