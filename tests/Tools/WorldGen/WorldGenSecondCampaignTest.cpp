// One campaign per process: fifty computer turns of a campaign on the generated world, its
// release, then a new campaign from the same seed in the same process; the state after each turn
// of the second equals the state a fresh process reaches. The fresh process is this test program
// itself, run as a child that plays only the one campaign and writes its hashes to a file. Both
// campaigns start and end through the game's own start-up, services and release, and their turns run
// through the turn machine's frames; the battle tables are loaded once, as the program's start-up
// loads them, at the shipped prices and at six times them, where every faction goes broke. A load
// after a game is held to the same: the saved game of the first campaign, loaded by the next
// start-up, plays on as a fresh process loading it plays on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "Comun/Randomizer.h"
#include "Manager/BattleManager.h"
#include "Manager/MANUnitDataManager.h"
#include "Manager/SessionControl.h"
#include "Manager/Turn.h"
#include "tests/Tools/WorldGen/WorldGenSessionSupport.h"
#include "tests/Tools/WorldGen/WorldGenTurnsSupport.h"

namespace {

using namespace worldgenturns;

constexpr int kTurns = 50;
constexpr std::uint32_t kSeed = 20261215u;
// Set for the child: where it writes its hashes, and the price factor of its tables.
constexpr const char* kFreshHashesVariable = "ZRHAB_FRESH_CAMPAIGN_HASHES";
constexpr const char* kFreshPricesVariable = "ZRHAB_FRESH_CAMPAIGN_PRICES";
// and, for a load, the saved game it loads and how many turns it plays after it.
constexpr const char* kFreshSavedGameVariable = "ZRHAB_FRESH_CAMPAIGN_SAVED_GAME";
constexpr const char* kFreshTurnsVariable = "ZRHAB_FRESH_CAMPAIGN_TURNS";
constexpr int kTurnsAfterLoad = 10;
constexpr int kSavedTurn = 20;
constexpr const char* kFreshTest = "WorldGenSecondCampaign.DISABLED_FreshProcessCampaign";

class WorldGenSecondCampaign : public TurnsTest {
protected:
    void SetUp() override {
        TurnsTest::SetUp();
        C_Config* config = C_Config::GetInstancePtr();
        m_savedResearch = config->AUTO_RESEARCH;
        config->AUTO_RESEARCH = true;
        config->BANDO = -1;  // nobody plays: every faction is the computer's
    }
    void TearDown() override {
        CMANSessionControl::GetInstancePtr()->ReleaseCampaign();
        RemoveComputerPlayers();
        C_Config::GetInstancePtr()->savedGameName.clear();
        CFixedDataManager::ReleaseInstance();
        CMANUnitDataManager::ReleaseInstance();
        C_Config::GetInstancePtr()->AUTO_RESEARCH = m_savedResearch;
        TurnsTest::TearDown();
    }

    // The computer players are the game's own: the campaign services as the program installs
    // them, with a clock that starts anew for each campaign (a fresh process reads other times).
    void InstallComputerPlayers() { m_services = std::make_unique<worldgensession::InstalledServices>(); }
    void RemoveComputerPlayers() { m_services.reset(); }

    // The generated world and the battle tables the program's start-up loads (the generated unit
    // table and the shipped weapon table), every price times the factor.
    static void PrepareWorld(int priceFactor) {
        ASSERT_NO_FATAL_FAILURE(GenerateWorld());
        const std::filesystem::path weapons = "Tables/Weapons/Weapons.xml";
        std::filesystem::create_directories(weapons.parent_path());
        std::filesystem::copy_file(std::filesystem::path(ZRHAB_SOURCE_DIR) / "data" / weapons, weapons,
                                   std::filesystem::copy_options::overwrite_existing);
        ClearLoosePathCache();
        CFixedDataManager::ReleaseInstance();
        CFixedDataManager* tables = CFixedDataManager::GetInstancePtr();
        ASSERT_TRUE(tables->LoadTables());
        int priced = 0;
        for (int id = 0; id < 1000; ++id)
            if (TF_RTSUnit* record = tables->GetUnitData(id)) {
                record->value *= priceFactor;
                record->valueEighth = record->value / 8;
                ++priced;
            }
        ASSERT_GT(priced, 100);
    }

    // The state after each turn: the turn checks' hash with the battles fought and the game's
    // generators, which every draw of a campaign moves.
    static std::uint64_t TurnHash(int turn) {
        TurnChecks checks;
        checks.hashUnitLife = true;
        checks.transportedUnlisted = true;
        checks.factionTechnology = true;
        checks.petroleumMayRunOut = true;  // the shipped tables' vehicles may overdraw a stock
        StateHash hash;
        hash.Add(CheckTurn(turn, checks));
        hash.Add(static_cast<std::uint64_t>(CMANBattleManager::GetInstancePtr()->GetBattleCount()));
        // The autosave the turn wrote holds the whole campaign.
        const std::string save = testsupport::ReadFile("SaveGames/AutoSave.sav");
        hash.Add(save.size());
        for (unsigned char byte : save) hash.Add(byte);
        for (CRandomizer* generator : {&GetGameRandomizer(), &GetGlobalRandomizer()}) {
            hash.Add(generator->GetA());
            hash.Add(generator->GetB());
            hash.Add(generator->GetC());
        }
        return hash.value;
    }

    // Ends a turn and runs the campaign's frames until the next one begins.
    static void PlayTurn() {
        CMANSessionControl* session = CMANSessionControl::GetInstancePtr();
        ASSERT_TRUE(CMANTurn::GetInstance()->IsPlayerTurn());
        CMANFactionManager::GetInstancePtr()->GoToNextTurn();
        int frames = 0;
        do {
            session->ProcessInput();
            session->Control(0.02f, 20);
            session->ProcessKeys();
            session->Render();
        } while (!CMANTurn::GetInstance()->IsPlayerTurn() && ++frames < 200000);
        ASSERT_LT(frames, 200000) << "phase " << CMANTurn::GetInstance()->GetPhase();
    }

    struct Outcome {
        std::vector<std::uint64_t> hashes;  // after the start, then after each turn
        int battles = 0;
        int broke = 0;  // factions without credits at the end
    };

    // A campaign from the seed, started and released as the game starts and releases one; with
    // a saved game, the start-up loads it (copied into the saved games folder) as the menus' load
    // does. The autosaves of the campaign stay in the folder until the next start.
    Outcome PlayCampaign(int turns = kTurns, const std::filesystem::path& savedGame = {}) {
        Outcome outcome;
        InstallComputerPlayers();
        CMANSessionControl* session = CMANSessionControl::GetInstancePtr();
        // The saved games folder is the disk's, not the process's: each campaign starts without one.
        std::filesystem::remove_all("SaveGames");
        if (!savedGame.empty()) {
            std::filesystem::create_directories("SaveGames");
            std::filesystem::copy_file(savedGame, "SaveGames/Kept.sav");
            C_Config::GetInstancePtr()->savedGameName = "SaveGames\\Kept.sav";
        }
        // The clock is the machine's: a fresh process would read other times anyway, so each
        // campaign reads it from the same start.
        m_clock = SteppingClock{};
        session->SetCampaignSeed(kSeed);
        session->LoadCampaign();
        EXPECT_TRUE(session->IsCampaignLoaded());
        EXPECT_TRUE(session->GetLoadError().empty()) << session->GetLoadError();
        EXPECT_EQ(session->GetCampaignSeed(), kSeed);
        if (!savedGame.empty()) {
            EXPECT_GT(CMANTurn::GetInstance()->GetTurnNumber(), 0) << "the saved game's turn";
        }
        outcome.hashes.push_back(TurnHash(0));
        for (int turn = 1; turn <= turns; ++turn) {
            SCOPED_TRACE(turn);
            PlayTurn();
            if (HasFatalFailure()) break;
            outcome.hashes.push_back(TurnHash(turn));
        }
        outcome.battles = CMANBattleManager::GetInstancePtr()->GetBattleCount();
        for (int nation = 0; nation < CMANFactionManager::kNationCount; ++nation)
            if (const CMANFaction* f = CMANFactionManager::GetInstancePtr()->GetFaction(nation); f && f->GetCredits() <= 0.0f)
                ++outcome.broke;
        session->ReleaseCampaign();
        RemoveComputerPlayers();
        return outcome;
    }

    // Runs this program as a fresh process that plays the one campaign; its hashes.
    std::vector<std::uint64_t> FreshProcessHashes(int priceFactor, int turns = kTurns,
                                                  const std::filesystem::path& savedGame = {}) const {
        const std::filesystem::path out = m_dir.Path() / "fresh-hashes.txt";
        char self[4096] = {};
        const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
        EXPECT_GT(length, 0);
        setenv(kFreshHashesVariable, out.c_str(), 1);
        setenv(kFreshPricesVariable, std::to_string(priceFactor).c_str(), 1);
        setenv(kFreshTurnsVariable, std::to_string(turns).c_str(), 1);
        if (!savedGame.empty()) setenv(kFreshSavedGameVariable, savedGame.c_str(), 1);
        const auto run = tooltest::RunToolProgram(
            self, {"--gtest_also_run_disabled_tests", std::string("--gtest_filter=") + kFreshTest});
        unsetenv(kFreshHashesVariable);
        unsetenv(kFreshPricesVariable);
        unsetenv(kFreshTurnsVariable);
        unsetenv(kFreshSavedGameVariable);
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        std::vector<std::uint64_t> hashes;
        std::ifstream in(out);
        for (std::uint64_t value = 0; in >> value;) hashes.push_back(value);
        return hashes;
    }

    void CheckSecondCampaignPlaysAsAFreshProcess(int priceFactor) {
        ASSERT_NO_FATAL_FAILURE(PrepareWorld(priceFactor));
        const Outcome first = PlayCampaign();
        ASSERT_FALSE(HasFailure());
        const Outcome second = PlayCampaign();
        ASSERT_FALSE(HasFailure());
        const std::vector<std::uint64_t> fresh = FreshProcessHashes(priceFactor);
        ASSERT_EQ(fresh.size(), static_cast<std::size_t>(kTurns + 1));
        ASSERT_EQ(second.hashes.size(), fresh.size());
        for (std::size_t turn = 0; turn < fresh.size(); ++turn) {
            if (second.hashes[turn] != fresh[turn]) {
                ADD_FAILURE() << "the second campaign parts from a fresh process's at turn " << turn;
                break;
            }
        }
        EXPECT_GT(first.battles, 0);
        std::printf("prices x%d: %d battles in each campaign of %d turns (first %d), %d factions broke at its end\n",
                    priceFactor, second.battles, kTurns, first.battles, first.broke);
    }

    std::unique_ptr<worldgensession::InstalledServices> m_services;
    bool m_savedResearch = false;
};

TEST_F(WorldGenSecondCampaign, SecondCampaignAtTheShippedPricesPlaysAsAFreshProcess) {
    CheckSecondCampaignPlaysAsAFreshProcess(1);
}

// Every faction goes broke on its upkeep, and nobody can build.
TEST_F(WorldGenSecondCampaign, SecondCampaignAtSixTimesThePricesPlaysAsAFreshProcess) {
    CheckSecondCampaignPlaysAsAFreshProcess(6);
}

// A load after a game: the saved game of a campaign's turn, loaded by the next start-up in the
// same process, plays on as it does when a fresh process loads it.
TEST_F(WorldGenSecondCampaign, LoadAfterAGamePlaysAsAFreshProcessLoadingIt) {
    constexpr int kPrices = 6;
    ASSERT_NO_FATAL_FAILURE(PrepareWorld(kPrices));
    const Outcome first = PlayCampaign(kTurns);
    ASSERT_FALSE(HasFailure());
    const std::filesystem::path kept = m_dir.Path() / "kept.sav";
    std::filesystem::copy_file("SaveGames/AutoSave" + std::to_string(kSavedTurn) + ".sav", kept);
    const Outcome loaded = PlayCampaign(kTurnsAfterLoad, kept);
    ASSERT_FALSE(HasFailure());
    const std::vector<std::uint64_t> fresh = FreshProcessHashes(kPrices, kTurnsAfterLoad, kept);
    ASSERT_EQ(fresh.size(), static_cast<std::size_t>(kTurnsAfterLoad + 1));
    ASSERT_EQ(loaded.hashes.size(), fresh.size());
    for (std::size_t turn = 0; turn < fresh.size(); ++turn) {
        if (loaded.hashes[turn] != fresh[turn]) {
            ADD_FAILURE() << "the load after a game parts from a fresh process's at turn " << turn << " after it";
            break;
        }
    }
    EXPECT_GT(first.battles, 0);
}

// The fresh process of the tests above: plays one campaign and writes its hashes, one a line.
TEST_F(WorldGenSecondCampaign, DISABLED_FreshProcessCampaign) {
    const char* out = std::getenv(kFreshHashesVariable);
    const char* prices = std::getenv(kFreshPricesVariable);
    if (out == nullptr || prices == nullptr) GTEST_SKIP() << "run by the second-campaign tests as their fresh process";
    ASSERT_NO_FATAL_FAILURE(PrepareWorld(std::atoi(prices)));
    const char* turns = std::getenv(kFreshTurnsVariable);
    const char* savedGame = std::getenv(kFreshSavedGameVariable);
    const Outcome outcome = PlayCampaign(turns ? std::atoi(turns) : kTurns,
                                         savedGame ? std::filesystem::path(savedGame) : std::filesystem::path());
    ASSERT_FALSE(HasFailure());
    std::ostringstream text;
    for (std::uint64_t hash : outcome.hashes) text << hash << '\n';
    const std::string temporary = std::string(out) + ".tmp";
    testsupport::WriteFile(temporary, text.str());
    std::filesystem::rename(temporary, out);
}

}  // namespace
