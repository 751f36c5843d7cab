// One real turn of a campaign built by the start-up on the generated world, its steps recorded as
// the game runs them: the end-of-turn phases in their order, the economy's faction-wide steps in
// theirs, and every territory's own steps territory by territory, affinity and the revolt check
// after the construction queues and the army index. A territory in deep insurrection under a
// foreign owner throws the owner off at the end of a turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Manager/MANArmyManager.h"
#include "Manager/AIWorldState.h"
#include "Manager/MANUnitDataManager.h"
#include "Manager/SessionControl.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Manager/Turn.h"
#include "Manager/TurnSteps.h"
#include "tests/Tools/WorldGen/WorldGenTurnsSupport.h"

namespace {

using namespace worldgenturns;

// What the player's end of turn runs, in order. A pass over the territories stands as one entry.
const std::vector<std::string> kTurnSteps = {
    // actions
    "SelectActionsAllFactions", "ResetActionCursors",
    "ProcessArmyActions", "ResetActionCursors",
    // moves
    "FinishFactionMoves", "RebuildArmyIndex",
    // battles and army checks
    "CheckAirArmies", "RebuildAllArmyIndexes", "CheckArmiesStay", "ResetCandidates",
    // economy
    "EndTurnArmyStep", "ResetRepairAndUpgradeCosts", "<territory pass>", "<buildable lists>",
    "RefreshAllFactions", "CMANFactionStateTracker::Update", "UpdatePetroleumStocks", "CloseTurnEconomy",
    "<completing pass>", "Bankruptcy", "ClearTurnTerritoryLists",
    // date, army clean-up, score, AI
    "AdvanceDate", "DeleteDeadArmies", "UpdatePlayerPresence", "PurgeDeletedArmies", "UpdateTurnScore",
    "ResetFinishedMoves", "UpdateFactions",
    // end of game
    "CheckEndOfGame",
};

// The faction economy's own steps, from the army step to the petroleum warnings.
const std::vector<std::string> kEconomySteps = {
    "EndTurnArmyStep", "ResetRepairAndUpgradeCosts", "<territory pass>", "<buildable lists>",
    "RefreshAllFactions", "CMANFactionStateTracker::Update", "UpdatePetroleumStocks", "CloseTurnEconomy",
    "<completing pass>", "Bankruptcy", "ClearTurnTerritoryLists",
};

// Every territory's steps of the economy's territory pass.
const std::vector<std::string> kTerritorySteps = {
    "UpdateTaxIncome",   "UpdatePopulation", "ProcessBuildingConstructionList", "ProcessUnitConstructionList",
    "ProcessRepairsAndUpgrades", "RebuildArmyIndex", "ApplyTurnAffinity", "CheckInsurrectionOutcome",
    "ClearPopulationLoss",
};

std::string PassOf(const std::string& step) {
    if (std::find(kTerritorySteps.begin(), kTerritorySteps.end(), step) != kTerritorySteps.end()) return "<territory pass>";
    if (step == "UpdateBuildableUnits" || step == "UpdateBuildableBuildings") return "<buildable lists>";
    if (step == "CompleteUnitConstruction" || step == "CompleteBuildingConstruction") return "<completing pass>";
    return "<unknown pass " + step + ">";
}

struct Recorded {
    std::string step;
    int territory;
};

class WorldGenTurnSteps : public TurnsTest {
protected:
    void SetUp() override {
        TurnsTest::SetUp();
        C_Config::GetInstancePtr()->BANDO = -1;  // nobody plays: the game is never decided for a player
        CMANTurnSteps::SetListener([this](const char* step, int territory) { m_steps.push_back({step, territory}); });
    }
    void TearDown() override {
        CMANTurnSteps::SetListener(nullptr);
        CMANSessionControl::GetInstancePtr()->ReleaseCampaign();
        CMANUnitDataManager::ReleaseInstance();
        // The release keeps the campaign constants and leaves the AI world state without its
        // faction records: the next test starts from the built-in constants and a fresh state.
        AI::CMANWorldState::Get().Reset();
        MANConstantsLoader::ClearConstants();
        TurnsTest::TearDown();
    }

    void PlayTurn() {
        CMANSessionControl* session = CMANSessionControl::GetInstancePtr();
        ASSERT_TRUE(CMANTurn::GetInstance()->IsPlayerTurn());
        CMANFactionManager::GetInstancePtr()->GoToNextTurn();
        int frames = 0;
        do {
            session->Control(0.02f, 20);
        } while (!CMANTurn::GetInstance()->IsPlayerTurn() && ++frames < 200000);
        ASSERT_LT(frames, 200000) << "phase " << CMANTurn::GetInstance()->GetPhase();
    }

    // The recording with each territory pass folded into one entry.
    std::vector<std::string> Folded() const {
        std::vector<std::string> folded;
        for (const Recorded& r : m_steps) {
            const std::string entry = r.territory < 0 ? r.step : PassOf(r.step);
            if (r.territory >= 0 && !folded.empty() && folded.back() == entry) continue;
            folded.push_back(entry);
        }
        return folded;
    }

    std::vector<Recorded> m_steps;
};

TEST_F(WorldGenTurnSteps, OneRealTurnRunsItsStepsInOrder) {
    ASSERT_NO_FATAL_FAILURE(GenerateWorld());
    CMANSessionControl::GetInstancePtr()->LoadCampaign();
    m_steps.clear();  // the start-up runs none of the turn's steps that matter here
    ASSERT_NO_FATAL_FAILURE(PlayTurn());

    const std::vector<std::string> folded = Folded();
    EXPECT_EQ(folded, kTurnSteps);

    // The economy's slice of the same recording.
    const auto first = std::find(folded.begin(), folded.end(), "EndTurnArmyStep");
    const auto last = std::find(folded.begin(), folded.end(), "ClearTurnTerritoryLists");
    ASSERT_TRUE(first != folded.end() && last != folded.end());
    EXPECT_EQ(std::vector<std::string>(first, last + 1), kEconomySteps);

    // The territory pass goes territory by territory, in id order, each with all of its steps.
    std::vector<std::pair<int, std::vector<std::string>>> territories;
    for (const Recorded& r : m_steps) {
        if (r.territory < 0 || PassOf(r.step) != "<territory pass>") continue;
        if (territories.empty() || territories.back().first != r.territory) territories.push_back({r.territory, {}});
        territories.back().second.push_back(r.step);
    }
    int existing = 0;
    for (int id = 1; id <= 600; ++id)
        if (CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id)) ++existing;
    ASSERT_EQ(static_cast<int>(territories.size()), existing) << "each territory once";
    for (std::size_t i = 0; i < territories.size(); ++i) {
        SCOPED_TRACE(territories[i].first);
        if (i > 0) {
            EXPECT_LT(territories[i - 1].first, territories[i].first);
        }
        EXPECT_EQ(territories[i].second, kTerritorySteps);
        if (HasFailure()) break;
    }
}

TEST_F(WorldGenTurnSteps, DeepInsurrectionUnderAForeignOwnerEndsInARevolt) {
    ASSERT_NO_FATAL_FAILURE(GenerateWorld());
    CMANSessionControl::GetInstancePtr()->LoadCampaign();
    CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
    // Land territories of a playable nation with no army in them go to another playable nation
    // and are taxed to the full: the tax rule drives their affinity to the floor.
    std::vector<C_MANTerritory*> chosen;
    for (int id = 1; id <= 600 && chosen.size() < 8; ++id) {
        C_MANTerritory* t = table->GetTerritPtr(id);
        if (!t || t->IsSeaTerritory() || t->GetOwner() < 0 || t->GetOwner() > 6 || t->GetOwner() != t->GetOriginalNation()) continue;
        if (t->IsCapitalTerritory() || !t->GetTempUnits().empty()) continue;
        chosen.push_back(t);
    }
    ASSERT_EQ(chosen.size(), 8u);
    std::vector<int> originals;
    for (C_MANTerritory* t : chosen) {
        const int original = t->GetOriginalNation();
        originals.push_back(original);
        t->SetOwner((original + 1) % 7, false);
        ASSERT_NE(t->GetOwner(), original);
        t->SetTaxRate(1.0f);
        t->SetOwnerAffinity(-200.0f);
    }

    // The first turn's affinity step starts the insurrection; from the second on it may succeed.
    int revolts = 0;
    for (int turn = 1; turn <= 3 && revolts == 0; ++turn) {
        ASSERT_NO_FATAL_FAILURE(PlayTurn());
        revolts = 0;
        for (std::size_t i = 0; i < chosen.size(); ++i)
            if (chosen[i]->GetOwner() == originals[i]) ++revolts;
    }
    EXPECT_GT(revolts, 0) << "a territory in revolt against a foreign owner goes back to its nation";
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        if (chosen[i]->GetOwner() != originals[i]) continue;
        const CMANFaction* back = CMANFactionManager::GetInstancePtr()->GetFaction(originals[i]);
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->IsTerritOwner(chosen[i]->GetId())) << chosen[i]->GetId();
    }
}

}  // namespace
