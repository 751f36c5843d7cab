// The generated world played headless for 20 turns with every faction run by the computer, the
// factions concluding treaties among themselves each turn: through their treaty AI (a demand it
// completes with payment and proposes), and by proposals and unilateral acts that go straight to
// the negotiation's executors. The campaign's invariants hold every turn, the relations stay in
// range, and two runs from the same seed end in the same state hash.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "Comun/Randomizer.h"
#include "Manager/AIWorldState.h"
#include "Manager/BattleManager.h"
#include "Manager/Negotiation.h"
#include "tests/Tools/WorldGen/WorldGenTurnsSupport.h"

namespace {

using namespace worldgenturns;
using Clause = AI::TreatyClause;

// Drives the campaign's managers directly, without the turn machine. Each turn pairs the factions
// for treaties, lets the treaty AIs work, runs the actions, moves, battles and economy, and then
// checks and hashes the state. Most of that state lives in shared instances, so a run begins by
// resetting them and seeding the random generators; otherwise the second run would start from what
// the first left behind.
constexpr int kTreatyTurns = 20;

class WorldGenTreatyTurns : public TurnsTest {
protected:
    void SetUp() override {
        TurnsTest::SetUp();
        C_Config::GetInstancePtr()->BANDO = -1;  // nobody plays
    }
    // The managers this test uses on top of the base fixture are released before the base tears
    // the world down.
    void TearDown() override {
        CMANTreatyNegotiation::ReleaseInstance();
        AI::CMANWorldState::Get().Reset();
        CMANBattleManager::ReleaseInstance();
        TurnsTest::TearDown();
    }

    // "proposed" counts demands handed to a treaty AI, whose result is not followed; "concluded"
    // counts treaties the negotiation accepted directly. "wars" is raised before the declaration
    // is executed, so it counts attempts.
    struct Outcome {
        std::uint64_t hash = 0;
        int proposed = 0;
        int concluded = 0;
        int wars = 0;
        std::vector<std::uint64_t> turnHashes;
    };

    // Nations 0 to 6, leaving out those without a faction object.
    static std::vector<CMANFaction*> Playable() {
        std::vector<CMANFaction*> out;
        for (int n = 0; n < 7; ++n)
            if (CMANFaction* f = CMANFactionManager::GetInstancePtr()->GetFaction(n)) out.push_back(f);
        return out;
    }

    // One treaty between p and r chosen by the turn.
    static bool Conclude(int turn, CMANFaction& p, CMANFaction& r, Outcome& outcome) {
        CMANTreatyNegotiation& negotiation = CMANTreatyNegotiation::GetInstance();
        const int pn = p.GetNation();
        const int rn = r.GetNation();
        // Adding the nation number gives the proposers different acts in the same turn: on turn 1
        // nation 0 takes case 1 and nation 5 takes case 0. Over six turns a nation meets all six
        // cases.
        switch ((turn + pn) % 6) {
            case 0: {
                // The treaty AI completes the demand with payment and proposes it at its step.
                AI::CMANAITreaty* treaty = AI::CMANWorldState::Get().GetFactionTreatyManager(pn)->CreateTreatyForFaction(&p, rn);
                treaty->AddMoney(150.0f, true);
                ++outcome.proposed;
                return false;
            }
            case 1:
                // Offers the first material other than petroleum that p holds at least 2 of,
                // against a clause of 100 money. If there is none, nothing is proposed.
                for (int m = 0; m < CMANFaction::kRawMaterialCount; ++m)
                    if (m != CMANFaction::kRawMaterialPetroleum && p.GetRawMaterialAmount(m) >= 2)
                        return negotiation.ProposeBetweenFactions(&p, &r, {{TreatyKind::kRawMaterial, m, -1.0f, 0.0f, -1}},
                                                                  {{TreatyKind::kMoney, -1, 100.0f, 0.0f, -1}});
                return false;
            case 2:
                for (int t = 0; t < CMANFaction::kTechnologyCount; ++t)
                    if (p.HasTechnology(t) && !r.HasTechnology(t))
                        return negotiation.ProposeBetweenFactions(&p, &r, {{TreatyKind::kTechnology, t, -1.0f, 0.0f, -1}},
                                                                  {{TreatyKind::kMoney, -1, 200.0f, 0.0f, -1}});
                return false;
            case 3: {
                // Status 3 is war, so there is nothing left to declare.
                if (p.GetFactionStatus(rn) == 3) return false;
                const Clause war{TreatyKind::kWarDeclaration, -1, -1.0f, 0.0f, -1};
                ++outcome.wars;
                // A declaration needs no consent, so it skips the proposal and goes straight to
                // the executor.
                return negotiation.ExecuteAgreedTreaty(&p, &r, {war}, {war}, true);
            }
            case 4: {
                const int kind = p.GetFactionStatus(rn) == 3 ? TreatyKind::kPeaceDeclaration : TreatyKind::kNonAgression;
                const Clause act{kind, -1, -1.0f, 0.0f, -1};
                return negotiation.ProposeBetweenFactions(&p, &r, {act}, {act});
            }
            default:
                return negotiation.ProposeBetweenFactions(&p, &r, {{TreatyKind::kCredit, -1, 300.0f, 5.0f, -1}}, {});
        }
    }

    Outcome Play() {
        // Both random generators get fixed states, since a draw from either can change the course
        // of the game and so the final hash.
        CrtSrand(12345);
        GetGameRandomizer().SetState(7, 11, 13);
        CMANBattleManager::ReleaseInstance();
        CMANTreatyNegotiation::ReleaseInstance();
        AI::CMANWorldState::Get().Reset();
        CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
        EXPECT_GT(CMANBuildingManager::GetInstancePtr()->LoadBuildingFixedData(), 0);
        table->LoadTerritories();
        table->InitializeInitialArmies();
        CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        AddBattleRecords();
        factions->RefreshAllFactions(true);
        factions->UpdateCapitals();
        // Conclude fetches a faction's treaty manager without a null check, so the AI data must
        // exist before the first turn.
        for (int n = 0; n < CMANFactionManager::kNationCount; ++n)
            if (CMANFaction* f = factions->GetFaction(n)) AI::CMANWorldState::Get().CreateFactionAIData(n, f);
        TurnChecks checks;
        checks.transportedUnlisted = true;
        Outcome outcome;
        // HasFailure covers the whole test so far; remembering its value lets the loop stop on a
        // failure that arose in this run.
        const bool failedBefore = HasFailure();
        CMANFaction::TurnDate date{1, 9, 1939};
        CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
        for (int turn = 1; turn <= kTreatyTurns; ++turn) {
            factions->SetAITurnNumber(turn);
            const std::vector<CMANFaction*> playable = Playable();
            // The last faction does not propose but can be chosen as partner. The partner shifts
            // with the turn: with seven factions, index 0 meets index 2 on turn 1.
            for (std::size_t i = 0; i + 1 < playable.size(); ++i) {
                CMANFaction& p = *playable[i];
                CMANFaction& r = *playable[(i + 1 + static_cast<std::size_t>(turn)) % playable.size()];
                // The shift can land on the proposer itself: with seven factions on turn 6, (0 + 1
                // + 6) % 7 is 0.
                if (&p == &r) continue;
                if (Conclude(turn, p, r, outcome)) ++outcome.concluded;
            }
            // The treaty AIs propose one treaty per step until none is left.
            int steps = 0;
            // The work happens inside IsReady, so the body is empty. The limit turns an endless
            // loop into a failed expectation.
            while (!AI::CMANWorldState::Get().IsReady() && ++steps < 1000) {
            }
            EXPECT_LT(steps, 1000) << turn;
            factions->RunActionSelectionPhase();
            int frames = 0;
            while (!factions->RunActionsPhase() && ++frames < 100000) {
            }
            StepEveryArmy(turn);
            RunMovesPhase(turn);
            CMANBattleManager* battles = CMANBattleManager::GetInstancePtr();
            battles->ResetSceneStep();
            frames = 0;
            while (!battles->ProcessNextBattle() && ++frames < 10000) {
            }
            table->RebuildArmyIndexes();
            armies->PurgeDeletedArmies();
            factions->RunEconomyPhase(date);
            // Purged again so that armies deleted during the economy phase are gone before
            // CheckTurn looks.
            armies->PurgeDeletedArmies();
            NextMonth(date);
            outcome.hash = CheckTurn(turn, checks);
            // The relations: states in range, kept alike on both sides, hashed with the records.
            StateHash relations;
            // Starting from CheckTurn's hash makes the stored value cover both the world and the
            // relations.
            relations.Add(outcome.hash);
            for (CMANFaction* a : playable)
                for (CMANFaction* b : playable) {
                    // Pairs are visited in both directions, so what a holds about b and what b
                    // holds about a both enter the hash.
                    if (a == b) continue;
                    const int status = a->GetFactionStatus(b->GetNation());
                    EXPECT_GE(status, 0);
                    EXPECT_LE(status, 3);
                    relations.Add(static_cast<std::uint64_t>(status));
                    relations.Add(a->GetTreatyHistory(b->GetNation()).size());
                    relations.Add(a->GetClausesInForce(b->GetNation()).size());
                    // The offset keeps a negative attitude from being cast to unsigned directly:
                    // -40 is added as 960.
                    relations.Add(static_cast<std::uint64_t>(a->GetAttitudeTowards(b->GetNation()) + 1000));
                }
            outcome.hash = relations.value;
            outcome.turnHashes.push_back(outcome.hash);
            if (HasFailure() && !failedBefore) break;
        }
        return outcome;
    }
};

TEST_F(WorldGenTreatyTurns, TwentyTurnsOfTreatiesBetweenComputerFactionsKeepTheInvariantsAndTwoRunsAgree) {
    ASSERT_NO_FATAL_FAILURE(GenerateWorld());
    const Outcome first = Play();
    ASSERT_FALSE(HasFailure());
    // These three guard against a run that agrees with itself because no treaty was ever made.
    EXPECT_GT(first.concluded, 0);
    EXPECT_GT(first.proposed, 0);
    EXPECT_GT(first.wars, 0);
    // The generated files stay; the second Play loads them afresh.
    ReleaseWorld();
    const Outcome second = Play();
    EXPECT_EQ(first.hash, second.hash);
    // The final hash says that the runs differ; the hashes per turn show where they first part.
    for (std::size_t turn = 0; turn < first.turnHashes.size() && turn < second.turnHashes.size(); ++turn) {
        if (first.turnHashes[turn] != second.turnHashes[turn]) {
            ADD_FAILURE() << "the runs part after turn " << turn + 1;
            break;
        }
    }
    EXPECT_EQ(first.concluded, second.concluded);
    std::printf("%d turns: %d treaties concluded directly, %d given to the treaty AIs, %d wars declared\n", kTreatyTurns,
                first.concluded, first.proposed, first.wars);
}

}  // namespace
