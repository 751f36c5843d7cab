// The campaign as the game runs it, on the generated world: the shell installs every campaign
// service, nobody plays (every nation is the computer's), ten turns end through GoToNextTurn with
// the campaign frames between them, and the shell ends the eleventh by itself; the next frame
// autosaves.
// Loaded back through the start-up, the autosave shows that the computer's nations built units,
// researched, changed relations and moved armies.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "Comun/Randomizer.h"
#include "Manager/AIWorldState.h"
#include "Manager/FactionAIModel.h"
#include "Manager/MANUnitDataManager.h"
#include "Manager/SessionControl.h"
#include "Manager/Turn.h"
#include "tests/Tools/WorldGen/WorldGenSessionSupport.h"
#include "tests/Tools/WorldGen/WorldGenTurnsSupport.h"

namespace {

using worldgensession::Frame;
using worldgensession::RunToPlayerTurn;
using worldgensession::LoadBattleTables;

using namespace worldgenturns;

constexpr int kTurns = 10;
constexpr int kPlayable = 7;

// What a nation holds, as read from the running campaign.
struct NationPicture {
    std::map<int, int> unitModels;       // model -> count over all armies
    std::map<int, int> armyTerritories;  // army id -> territory
    int technologies = 0;
    std::vector<int> states;             // relation state towards each nation
    std::vector<int> attitudes;
};

std::map<int, NationPicture> TakePicture() {
    std::map<int, NationPicture> picture;
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
    for (int nation = 0; nation < CMANFactionManager::kNationCount; ++nation) {
        const CMANFaction* faction = factions->GetFaction(nation);
        if (faction == nullptr) continue;
        NationPicture& p = picture[nation];
        p.technologies = faction->GetTechnologyCount();
        for (int other = 0; other < CMANFactionManager::kNationCount; ++other) {
            p.states.push_back(faction->GetRelationState(other));
            p.attitudes.push_back(faction->GetAttitudeTowards(other));
        }
    }
    for (int id = 0; id < CMANArmyManager::kArmySlots; ++id) {
        const auto army = armies->GetArmy(id);
        if (!army || armies->IsQueuedForDeletion(army.get())) continue;
        NationPicture& p = picture[army->GetNation()];
        p.armyTerritories[id] = army->GetTerritId();
        for (const auto& unit : army->GetUnits())
            if (unit) ++p.unitModels[unit->GetModelId()];
    }
    return picture;
}

class WorldGenSessionComputer : public TurnsTest {
protected:
    void SetUp() override {
        TurnsTest::SetUp();
        C_Config* config = C_Config::GetInstancePtr();
        m_savedBando = config->BANDO;
        config->BANDO = -1;  // nobody plays: every nation is the computer's
        m_services = std::make_unique<worldgensession::InstalledServices>();
    }
    void TearDown() override {
        CMANSessionControl::GetInstancePtr()->ReleaseCampaign();
        // A fresh process's world state, for the tests that follow in this one.
        AI::CMANWorldState::Get().Reset();
        m_services.reset();
        C_Config* config = C_Config::GetInstancePtr();
        config->savedGameName.clear();
        config->BANDO = m_savedBando;
        CMANUnitDataManager::ReleaseInstance();
        CFixedDataManager::ReleaseInstance();
        TurnsTest::TearDown();
    }

    std::unique_ptr<worldgensession::InstalledServices> m_services;
    int m_savedBando = 0;
};

TEST_F(WorldGenSessionComputer, TenComputerTurnsShowInTheAutosave) {
    ASSERT_NO_FATAL_FAILURE(GenerateWorld());
    ASSERT_NO_FATAL_FAILURE(LoadBattleTables());
    // Fixed seeds: the runtime generator seeds each faction's generator, the game generator the
    // battles.
    CrtSrand(12345);
    GetGameRandomizer().SetState(7, 11, 13);
    CMANSessionControl* session = CMANSessionControl::GetInstancePtr();
    session->LoadCampaign();
    ASSERT_TRUE(session->IsCampaignLoaded());
    ASSERT_EQ(CMANFactionManager::GetInstancePtr()->GetPlayerFaction(), nullptr);
    // The game's own model plays every nation.
    for (int nation = 0; nation < CMANFactionManager::kNationCount; ++nation) {
        const CMANFaction* faction = CMANFactionManager::GetInstancePtr()->GetFaction(nation);
        ASSERT_NE(faction, nullptr) << nation;
        EXPECT_NE(dynamic_cast<CMANFactionTaskModel*>(faction->GetAIModel()), nullptr) << nation;
    }
    const std::map<int, NationPicture> start = TakePicture();

    ASSERT_TRUE(CMANTurn::GetInstance()->IsPlayerTurn());
    for (int turn = 1; turn <= kTurns; ++turn) {
        SCOPED_TRACE(turn);
        EXPECT_TRUE(CMANTurn::GetInstance()->IsPlayerTurn());
        CMANFactionManager::GetInstancePtr()->GoToNextTurn();
        RunToPlayerTurn();
        EXPECT_EQ(CMANTurn::GetInstance()->GetTurnNumber(), turn);
        CheckTurn(turn, TurnChecks{});
        if (HasFailure()) return;
    }

    // With nobody to play, the shell ends the turn in the next frame; the frame after begins the
    // next sequence, which autosaves the ten turns first.
    const std::filesystem::path autosave = m_dir.Path() / "SaveGames" / "AutoSave.sav";
    std::filesystem::remove(autosave);
    Frame();
    EXPECT_FALSE(CMANTurn::GetInstance()->IsPlayerTurn()) << "the shell ended the absent player's turn";
    EXPECT_FALSE(std::filesystem::exists(autosave));
    Frame();
    ASSERT_TRUE(std::filesystem::exists(autosave));
    const std::map<int, NationPicture> played = TakePicture();
    session->ReleaseCampaign();

    // The autosave through the start-up of a saved game.
    C_Config::GetInstancePtr()->savedGameName = "SaveGames\\AutoSave.sav";
    session->LoadCampaign();
    ASSERT_TRUE(session->GetLoadError().empty()) << session->GetLoadError();
    EXPECT_EQ(CMANTurn::GetInstance()->GetTurnNumber(), kTurns);
    const std::map<int, NationPicture> saved = TakePicture();
    EXPECT_EQ(saved.size(), played.size());

    int built = 0, researched = 0, related = 0, moved = 0;
    for (int nation = 0; nation < kPlayable; ++nation) {
        const auto before = start.find(nation);
        const auto after = saved.find(nation);
        if (before == start.end() || after == saved.end()) continue;
        const NationPicture& a = before->second;
        const NationPicture& b = after->second;
        bool newUnits = false;
        for (const auto& [model, count] : b.unitModels) {
            const auto was = a.unitModels.find(model);
            if (count > (was == a.unitModels.end() ? 0 : was->second)) newUnits = true;
        }
        bool newArmyPlaces = false;
        for (const auto& [id, territory] : b.armyTerritories) {
            const auto was = a.armyTerritories.find(id);
            if (was != a.armyTerritories.end() && was->second != territory) newArmyPlaces = true;
        }
        built += newUnits;
        researched += b.technologies > a.technologies;
        related += b.states != a.states || b.attitudes != a.attitudes;
        moved += newArmyPlaces;
        std::printf("nation %d: %d -> %d technologies, units built %s, armies moved %s, relations changed %s\n", nation,
                    a.technologies, b.technologies, newUnits ? "yes" : "no", newArmyPlaces ? "yes" : "no",
                    b.states != a.states || b.attitudes != a.attitudes ? "yes" : "no");
    }
    std::printf("of %d playable nations: %d built units, %d researched, %d changed relations, %d moved armies\n",
                kPlayable, built, researched, related, moved);
    EXPECT_GE(built, 3);
    EXPECT_GE(researched, 2);
    EXPECT_GE(related, 3);
    EXPECT_GE(moved, 3);
}

}  // namespace
