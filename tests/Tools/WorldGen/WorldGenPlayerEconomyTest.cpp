// A player who changes nothing on the generated world, for each of the seven nations, through the
// shell's start-up: the forecast of the economy window is what the next turn books, and the
// nation is not bankrupt by turn 10.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <memory>

#include "Comun/FixedDataManager.h"
#include "Comun/Randomizer.h"
#include "Manager/AIWorldState.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANTerritory.h"
#include "Manager/MANUnitDataManager.h"
#include "Manager/SessionControl.h"
#include "Manager/Turn.h"
#include "tests/Tools/WorldGen/WorldGenSessionSupport.h"
#include "tests/Tools/WorldGen/WorldGenTurnsSupport.h"

namespace {

using worldgensession::LoadBattleTables;
using worldgensession::RunToPlayerTurn;

constexpr int kTurns = 10;

std::set<int> HeldIds(const CMANFaction& faction) {
    std::set<int> ids;
    for (const C_MANTerritory* t : faction.GetTerritoryList()) ids.insert(t->GetId());
    return ids;
}

class WorldGenPlayerEconomy : public worldgenturns::TurnsTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        TurnsTest::SetUp();
        C_Config* config = C_Config::GetInstancePtr();
        m_savedBando = config->BANDO;
        config->BANDO = GetParam();
        m_services = std::make_unique<worldgensession::InstalledServices>();
    }
    void TearDown() override {
        CMANSessionControl::GetInstancePtr()->ReleaseCampaign();
        AI::CMANWorldState::Get().Reset();
        m_services.reset();
        C_Config::GetInstancePtr()->BANDO = m_savedBando;
        CMANUnitDataManager::ReleaseInstance();
        CFixedDataManager::ReleaseInstance();
        TurnsTest::TearDown();
    }

    std::unique_ptr<worldgensession::InstalledServices> m_services;
    int m_savedBando = 0;
};

TEST_P(WorldGenPlayerEconomy, TheForecastIsBookedAndTheNationStaysSolvent) {
    const int nation = GetParam();
    ASSERT_NO_FATAL_FAILURE(GenerateWorld());
    ASSERT_NO_FATAL_FAILURE(LoadBattleTables());
    CrtSrand(1939);
    GetGameRandomizer().SetState(7, 11, 13);
    CMANSessionControl* session = CMANSessionControl::GetInstancePtr();
    session->SetCampaignSeed(1939);
    session->LoadCampaign();
    ASSERT_TRUE(session->IsCampaignLoaded());
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    ASSERT_EQ(factions->GetPlayerFactionIndex(), nation);
    const CMANFaction* player = factions->GetFaction(nation);
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->IsControledByOnePlayer());

    for (int turn = 1; turn <= kTurns; ++turn) {
        SCOPED_TRACE(turn);
        // What the economy window shows before the end of the turn.
        const MANFactionData shown = player->GetFactionData();
        const std::set<int> held = HeldIds(*player);
        factions->GoToNextTurn();
        RunToPlayerTurn();
        ASSERT_EQ(CMANTurn::GetInstance()->GetTurnNumber(), turn);
        const MANFactionData& now = player->GetFactionData();
        const BeforeTurndata& booked = player->GetBeforeTurnData();
        const std::set<int> kept = HeldIds(*player);
        // The land the nation held through the turn stays loyal; what a revolt gave back may not be.
        int revolts = 0;
        for (const C_MANTerritory* t : player->GetTerritoryList()) revolts += held.count(t->GetId()) && t->IsInsurrection();
        std::printf("nation %d turn %d: forecast %.0f booked %.0f, taxes %.0f -> %.0f, %zu -> %zu territories, "
                    "%d in revolt\n",
                    nation, turn, shown.cashFlowForecast, now.credits, shown.taxIncomes, booked.taxIncomes,
                    held.size(), kept.size(), revolts);
        // The war may stir a territory or two where enemy armies stand; the land as a whole stays loyal.
        EXPECT_LE(revolts * 10, static_cast<int>(kept.size()));
        EXPECT_GT(now.credits, 0.0f);
        EXPECT_FALSE(player->IsBankrupt());
        // A turn in which no land changed hands books the forecast to the credit.
        if (kept == held) {
            EXPECT_FLOAT_EQ(booked.taxIncomes, shown.taxIncomes);
            EXPECT_FLOAT_EQ(now.credits, shown.cashFlowForecast);
        }
        if (HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(SevenNations, WorldGenPlayerEconomy, ::testing::Range(0, 7));

}  // namespace
