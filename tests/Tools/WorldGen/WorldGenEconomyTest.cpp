// The computer's nations over many turns on the generated world, through the shell's start-up:
// they stay solvent, keep their land loyal and build more than infantry.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <map>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "Comun/Randomizer.h"
#include "Manager/AIWorldState.h"
#include "Manager/FactionAIModel.h"
#include "Manager/MANArmy.h"
#include "Manager/MANUnit.h"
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

constexpr int kTurns = 25;
constexpr int kPlayable = 7;
// Debt is tolerated up to a point: a nation at -4999 credits still counts as solvent and one at
// -5000 does not.
constexpr float kCreditFloor = -5000.0f;

// Sets the campaign up with no human player and puts the shared singletons and the configuration
// back afterwards, since they outlive a single test.
class WorldGenEconomy : public TurnsTest {
protected:
    void SetUp() override {
        TurnsTest::SetUp();
        C_Config* config = C_Config::GetInstancePtr();
        // The configuration is shared by the whole process, so the old value is kept for TearDown
        // to restore.
        m_savedBando = config->BANDO;
        config->BANDO = -1;  // nobody plays: every nation is the computer's
        m_services = std::make_unique<worldgensession::InstalledServices>();
    }
    void TearDown() override {
        // The campaign is released while the services are still installed; they go only after it
        // and the AI world state have been cleared.
        CMANSessionControl::GetInstancePtr()->ReleaseCampaign();
        AI::CMANWorldState::Get().Reset();
        m_services.reset();
        C_Config::GetInstancePtr()->BANDO = m_savedBando;
        CMANUnitDataManager::ReleaseInstance();
        CFixedDataManager::ReleaseInstance();
        TurnsTest::TearDown();
    }

    // The number of units the nation's armies hold, by unit group.
    static std::map<int, int> GroupsHeld(const CMANFaction& faction) {
        // A group without units has no entry, so readers have to treat a missing key as zero.
        std::map<int, int> groups;
        for (const auto& handle : faction.GetArmies()) {
            // The faction holds weak handles. Locking one keeps the army alive during the loop,
            // and an army that is gone is skipped.
            const auto army = handle.lock();
            if (!army) continue;
            for (const auto& unit : army->GetUnits()) {
                int group = -1;
                // The unit is tested for null before its type is read. The call writes the group
                // into its argument, and a unit for which it returns false is not counted.
                if (unit && GetArmyTypeOfUnitType(unit->GetUnitType(), group)) ++groups[group];
            }
        }
        return groups;
    }

    std::unique_ptr<worldgensession::InstalledServices> m_services;
    int m_savedBando = 0;
};

TEST_F(WorldGenEconomy, ComputerNationsStaySolventLoyalAndBuildSeveralGroups) {
    ASSERT_NO_FATAL_FAILURE(GenerateWorld());
    ASSERT_NO_FATAL_FAILURE(LoadBattleTables());
    // The random sources are set before the campaign loads, because loading may already draw from
    // them and the totals below depend on the course of play.
    CrtSrand(12345);
    GetGameRandomizer().SetState(7, 11, 13);
    CMANSessionControl* session = CMANSessionControl::GetInstancePtr();
    session->SetCampaignSeed(20261215);  // else the campaign takes its seed from the clock
    session->LoadCampaign();
    ASSERT_TRUE(session->IsCampaignLoaded());
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    // Taken before the first turn as the baseline for growth. A nation that is not there keeps an
    // empty map.
    std::map<int, int> startGroups[kPlayable];
    for (int nation = 0; nation < kPlayable; ++nation)
        if (const CMANFaction* f = factions->GetFaction(nation)) startGroups[nation] = GroupsHeld(*f);

    std::vector<int> owners, previous;
    // Turn 0 fills the owners at the start, so that the first turn played has something to be
    // compared with.
    CheckTurn(0, TurnChecks{}, &previous);
    int changes = 0;
    for (int turn = 1; turn <= kTurns; ++turn) {
        SCOPED_TRACE(turn);
        factions->GoToNextTurn();
        RunToPlayerTurn();
        ASSERT_EQ(CMANTurn::GetInstance()->GetTurnNumber(), turn);
        CheckTurn(turn, TurnChecks{}, &owners);
        // Stops at the first turn with a failure, so the same broken state is not reported again
        // for every later turn.
        if (HasFailure()) return;
        int changed = 0;
        // Each comparison adds 0 or 1. Since it is made against the turn before, a territory that
        // is lost and won back in later turns counts twice.
        for (std::size_t id = 1; id < owners.size(); ++id) changed += owners[id] != previous[id];
        std::printf("turn %d: %d territories changed owner\n", turn, changed);
        changes += changed;
        previous = owners;
    }
    std::printf("owner changes: %d in %d turns\n", changes, kTurns);

    // The first four count nations, the last two count territories over all nations.
    int solvent = 0, loyal = 0, builtGroups = 0, armour = 0, allRevolts = 0, allLand = 0;
    for (int nation = 0; nation < kPlayable; ++nation) {
        const CMANFaction* faction = factions->GetFaction(nation);
        ASSERT_NE(faction, nullptr);
        const MANFactionData& data = faction->GetFactionData();
        int land = 0, revolt = 0;
        for (const C_MANTerritory* t : faction->GetTerritoryList()) {
            if (t->IsSeaTerritory()) continue;
            ++land;
            revolt += t->IsInsurrection();
        }
        // The groups whose numbers grew: what the nation built and kept.
        const std::map<int, int> held = GroupsHeld(*faction);
        // Counts the groups that ended larger than they began. With group 0 going from 10 to 12
        // and group 2 from 1 to 3, grown is 2 and the nation counts towards builtGroups; with
        // group 0 alone it would not.
        int grown = 0;
        std::string groups;
        for (const auto& [group, count] : held) {
            const auto was = startGroups[nation].find(group);
            const int before = was == startGroups[nation].end() ? 0 : was->second;
            groups += " " + std::to_string(group) + ":" + std::to_string(before) + "->" + std::to_string(count);
            grown += count > before;
            // A group occurs once in the map, so each nation adds at most 1 here, however many
            // tanks it built.
            if (group == UNIT_GROUP_ARMOUR) armour += count > before;
        }
        std::printf("nation %d: credits %.0f, taxes %.0f, unit upkeep %.0f, %d of %d land territories in revolt, "
                    "groups%s\n",
                    nation, data.credits, data.taxIncomes, data.unitsMaintenanceCost, revolt, land, groups.c_str());
        builtGroups += grown > 1;
        allRevolts += revolt;
        allLand += land;
        solvent += data.credits > kCreditFloor;
        // Less than half the land may be in revolt: 2 of 6 territories is loyal, 3 of 6 is not. A
        // nation left without land is not loyal either.
        loyal += land > 0 && revolt * 2 < land;
    }
    // Out of seven nations one may fail on credits and one on loyalty, which leaves room for a
    // nation that the war ruins.
    EXPECT_GE(solvent, 6);
    EXPECT_GE(loyal, 6);
    EXPECT_GE(builtGroups, 5);
    EXPECT_GE(armour, 4) << "nations that built tanks";
    // Multiplying instead of dividing keeps this in whole numbers: with 100 land territories, 9 in
    // revolt pass and 10 fail.
    EXPECT_LT(allRevolts * 10, allLand) << "at most a tenth of the land in revolt";
}

}  // namespace
