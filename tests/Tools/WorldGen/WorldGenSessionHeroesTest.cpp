// Each playable nation played by a human on the generated world: the campaign starts through the
// session's start-up with the battle tables the program loads first, the player ends five turns,
// and the player's nation keeps its hero army and is never defeated; after the first end of turn
// no playable nation is.
#include <gtest/gtest.h>

#include <filesystem>

#include "Manager/AIWorldState.h"
#include "Manager/MANUnitDataManager.h"
#include "Manager/SessionControl.h"
#include "Manager/Turn.h"
#include "tests/Tools/WorldGen/WorldGenTurnsSupport.h"

namespace {

using namespace worldgenturns;

constexpr int kTurns = 5;

class WorldGenSessionHeroes : public TurnsTest {
protected:
    void SetUp() override {
        TurnsTest::SetUp();
        m_savedBando = C_Config::GetInstancePtr()->BANDO;
    }
    void TearDown() override {
        if (CMANSessionControl::GetInstancePtr()->IsCampaignLoaded()) CMANSessionControl::GetInstancePtr()->ReleaseCampaign();
        C_Config::GetInstancePtr()->savedGameName.clear();
        C_Config::GetInstancePtr()->BANDO = m_savedBando;
        CMANUnitDataManager::ReleaseInstance();
        CFixedDataManager::ReleaseInstance();
        AI::CMANWorldState::Get().Reset();
        TurnsTest::TearDown();
    }

    // The battle unit and weapon tables, as the program reads them before any campaign.
    static void LoadBattleTables() {
        const std::filesystem::path weapons = "Tables/Weapons/Weapons.xml";
        std::filesystem::create_directories(weapons.parent_path());
        std::filesystem::copy_file(std::filesystem::path(ZRHAB_SOURCE_DIR) / "data" / weapons, weapons,
                                   std::filesystem::copy_options::overwrite_existing);
        ClearLoosePathCache();
        ASSERT_TRUE(CFixedDataManager::GetInstancePtr()->LoadTables());
    }

    // Ends the player's turn and runs campaign frames until the next player turn.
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

    int m_savedBando = 0;
};

TEST_F(WorldGenSessionHeroes, NoPlayableNationIsDefeatedInItsFirstFiveTurns) {
    ASSERT_NO_FATAL_FAILURE(GenerateWorld());
    ASSERT_NO_FATAL_FAILURE(LoadBattleTables());
    CMANSessionControl* session = CMANSessionControl::GetInstancePtr();
    for (int nation = 0; nation < 7; ++nation) {
        SCOPED_TRACE(nation);
        C_Config::GetInstancePtr()->BANDO = nation;
        session->LoadCampaign();
        ASSERT_TRUE(session->IsCampaignLoaded());
        CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        const CMANFaction* player = factions->GetFaction(nation);
        ASSERT_NE(player, nullptr);
        EXPECT_TRUE(player->IsLocalPlayer());
        ASSERT_NE(player->GetVorodanArmy(), nullptr) << "the hero army stands from the start";
        for (int turn = 1; turn <= kTurns; ++turn) {
            SCOPED_TRACE(turn);
            ASSERT_NO_FATAL_FAILURE(PlayTurn());
            EXPECT_EQ(CMANTurn::GetInstance()->GetTurnNumber(), turn);
            player = factions->GetFaction(nation);
            ASSERT_NE(player, nullptr);
            EXPECT_FALSE(player->IsDefeated());
            EXPECT_NE(player->GetVorodanArmy(), nullptr);
            if (turn == 1) {
                for (int other = 0; other < 7; ++other)
                    EXPECT_FALSE(factions->GetFaction(other)->IsDefeated()) << "nation " << other;
            }
            if (HasFailure()) break;
        }
        session->ReleaseCampaign();
        if (HasFailure()) break;
    }
}

}  // namespace
