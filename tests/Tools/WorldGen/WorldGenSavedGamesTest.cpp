// Saved games of the generated world: after three turns the campaign is saved; the same three turns
// that follow are played on in this process and, from the saved game, in a new process of this
// test program (the shared generators reseeded the same way at the split in both). Both end in the
// same state hash. Save -> load -> save is byte-identical once the first load has normalised.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Comun/Randomizer.h"
#include "Comun/SaveGameFiles.h"
#include "Comun/SaveGamesDirectory.h"
#include "Manager/AIWorldState.h"
#include "Manager/BattleManager.h"
#include "Manager/NameManager.h"
#include "Manager/SavedGames.h"
#include "Manager/ScoreManager.h"
#include "Manager/Turn.h"
#include "ProcessSupport.h"
#include "tests/Manager/EconomyTestSupport.h"
#include "tests/Tools/WorldGen/WorldGenTurnsSupport.h"

namespace {

using namespace worldgenturns;

constexpr int kBefore = 3;
constexpr int kAfter = 3;
constexpr const char* kFolderVariable = "ZRHAB_SAVED_GAME_WORLD";

class WorldGenSavedGames : public TurnsTest {
protected:
    void TearDown() override {
        CMANSavedGames::SetCampaignRunning(false);
        CMANTurn::ReleaseInstance();
        CMANScoreManager::ReleaseInstance();
        CMANNameManager::ReleaseInstance();
        CMANBattleManager::ReleaseInstance();
        TurnsTest::TearDown();
    }

    // The start-up of both processes: the world's territories and initial armies.
    static void Start() {
        CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
        table->LoadTerritories();
        table->InitializeInitialArmies();
        CMANTurn::GetInstancePtr();
        CMANNameManager::GetInstancePtr();
        CMANScoreManager::GetInstancePtr();
        CMANSavedGames::SetCampaignRunning(true);
    }

    static void Reseed() {
        CrtSrand(4242);
        GetGameRandomizer().SetState(3, 5, 9);
    }

    static CMANFaction::TurnDate DateOf(int turn) {
        CMANFaction::TurnDate date{1, 9, 1939};
        for (int t = 1; t < turn; ++t) NextMonth(date);
        return date;
    }

    // Plays turns first..last; the state hash after the last.
    std::uint64_t Play(int first, int last) {
        const TurnChecks checks;
        CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
        CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        std::uint64_t hash = 0;
        for (int turn = first; turn <= last; ++turn) {
            StepEveryArmy(turn);
            RunMovesPhase(turn);
            factions->RunEconomyPhase(DateOf(turn));
            armies->PurgeDeletedArmies();
            hash = CheckTurn(turn, checks);
            if (HasFailure()) break;
        }
        return hash;
    }

    void SaveLoadSave();
};

// The saved world loads in a new process and plays on with the invariants kept, to the same state
// as the original.
class WorldGenSavedGamesSplit : public WorldGenSavedGames {
protected:
    // Plays, saves, plays on here and in a new process; the two hashes.
    void Split(std::string& original, std::string& child) {
        ASSERT_NO_FATAL_FAILURE(GenerateWorld());
        Start();
        Play(1, kBefore);
        ASSERT_FALSE(HasFailure());
        ASSERT_TRUE(CMANSavedGames::SaveGame("SaveGames\\Split")) << CMANSavedGames::GetLastError();
        Reseed();
        original = std::to_string(Play(kBefore + 1, kBefore + kAfter));
        ASSERT_FALSE(HasFailure());

        const std::string folder = std::filesystem::current_path().string();
        setenv(kFolderVariable, folder.c_str(), 1);
        char self[4096] = {};
        const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
        ASSERT_GT(length, 0);
        const int code = testsupport::RunProgram(
        {std::string(self, static_cast<std::size_t>(length)), "--gtest_filter=WorldGenSavedGames.ChildLoadsAndPlaysOn"},
        (folder + "/child-out.txt").c_str(), (folder + "/child-err.txt").c_str());
        unsetenv(kFolderVariable);
        ASSERT_EQ(code, 0) << testsupport::ReadFile(folder + "/child-out.txt");
        child = testsupport::ReadFile(folder + "/child-hash.txt");
    }
};

TEST_F(WorldGenSavedGamesSplit, LoadedInANewProcessPlaysOn) {
    std::string original;
    std::string child;
    Split(original, child);
    EXPECT_FALSE(child.empty());
}

TEST_F(WorldGenSavedGamesSplit, LoadedInANewProcessPlaysOnLikeTheOriginal) {
    std::string original;
    std::string child;
    Split(original, child);
    EXPECT_EQ(child, original);
}

// Run by the test above in a new process, in the folder it names.
TEST_F(WorldGenSavedGames, ChildLoadsAndPlaysOn) {
    const char* folder = std::getenv(kFolderVariable);
    if (folder == nullptr) GTEST_SKIP() << "run by LoadedInANewProcessPlaysOnLikeTheOriginal";
    std::filesystem::current_path(folder);
    ClearLoosePathCache();
    Start();
    ASSERT_TRUE(CMANSavedGames::LoadGame("SaveGames\\Split.sav")) << CMANSavedGames::GetLastError();
    Reseed();
    const std::uint64_t hash = Play(kBefore + 1, kBefore + kAfter);
    ASSERT_FALSE(HasFailure());
    std::ofstream(std::string(folder) + "/child-hash.txt") << hash;
}

TEST_F(WorldGenSavedGames, SaveLoadSaveIsIdenticalAfterTheFirstLoad) { SaveLoadSave(); }

// A territory population below -1 (the start table's "none") is refused at load, with the
// campaign refused rather than half-loaded; -1 itself loads.
TEST_F(WorldGenSavedGames, NegativePopulationIsRefused) {
    ASSERT_NO_FATAL_FAILURE(GenerateWorld());
    Start();
    C_MANTerritory* territory = CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(1);
    ASSERT_NE(territory, nullptr);
    const struct {
        std::int32_t population;
        bool loads;
    } cases[] = {{-1, true}, {-2, false}, {INT32_MIN, false}, {0, true}, {INT32_MAX, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.population);
        TerritoryEconomyTestAccess::SetPopulation(*territory, c.population);
        ASSERT_TRUE(CMANSavedGames::SaveGame("SaveGames\\Population")) << CMANSavedGames::GetLastError();
        EXPECT_EQ(CMANSavedGames::LoadGame("SaveGames\\Population.sav"), c.loads) << CMANSavedGames::GetLastError();
        // A refused load leaves no campaign: the next case starts from a fresh one.
        if (!c.loads) {
            EXPECT_NE(CMANSavedGames::GetLastError().find("population"), std::string::npos)
                << CMANSavedGames::GetLastError();
            CMANTurn::ReleaseInstance();
            CMANScoreManager::ReleaseInstance();
            CMANNameManager::ReleaseInstance();
            ReleaseWorld();
            ClearLoosePathCache();
            Start();
            territory = CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(1);
        }
    }
}

void WorldGenSavedGames::SaveLoadSave() {
    ASSERT_NO_FATAL_FAILURE(GenerateWorld());
    Start();
    Play(1, 2);
    ASSERT_TRUE(CMANSavedGames::SaveGame("SaveGames\\First"));
    ASSERT_TRUE(CMANSavedGames::LoadGame("SaveGames\\First.sav")) << CMANSavedGames::GetLastError();
    ASSERT_TRUE(CMANSavedGames::SaveGame("SaveGames\\Second"));
    ASSERT_TRUE(CMANSavedGames::LoadGame("SaveGames\\Second.sav")) << CMANSavedGames::GetLastError();
    ASSERT_TRUE(CMANSavedGames::SaveGame("SaveGames\\Third"));
    const std::string second = testsupport::ReadFile("SaveGames/Second.sav");
    const std::string third = testsupport::ReadFile("SaveGames/Third.sav");
    EXPECT_TRUE(second == third);
    // And object by object, so a difference names its object.
    std::string a;
    std::string b;
    ASSERT_TRUE(CMANSavedGames::LoadGame("SaveGames\\Second.sav"));
    const auto parts = [] {
        std::vector<std::string> p(6);
        EncodeSaveGameFile(*CMANTurn::GetInstancePtr(), p[0]);
        EncodeSaveGameFile(*CMANArmyManager::GetInstancePtr(), p[1]);
        EncodeSaveGameFile(*CMANGlobeTerritories::GetInstancePtr(), p[2]);
        EncodeSaveGameFile(*CMANNameManager::GetInstancePtr(), p[3]);
        EncodeSaveGameFile(*CMANScoreManager::GetInstancePtr(), p[4]);
        EncodeSaveGameFile(AI::CMANWorldState::Get(), p[5]);
        return p;
    };
    const std::vector<std::string> fromSecond = parts();
    ASSERT_TRUE(CMANSavedGames::LoadGame("SaveGames\\Third.sav"));
    const std::vector<std::string> fromThird = parts();
    for (std::size_t i = 0; i < fromSecond.size(); ++i)
        EXPECT_TRUE(fromSecond[i] == fromThird[i]) << i;
}

}  // namespace
