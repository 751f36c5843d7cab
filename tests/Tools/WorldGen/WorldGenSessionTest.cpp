// A whole campaign session on the generated world: with the shell's campaign services installed as
// the game installs them, the start-up builds the campaign from the world's tables, the player
// ends three turns and the turn machine's frames carry the world on, the teardown deletes every
// campaign singleton, and a second start begins afresh. Built with ZRHAB_SANITIZE the same test
// runs under AddressSanitizer and LeakSanitizer.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Manager/AIWorldState.h"
#include "Manager/BattleManager.h"
#include "Manager/FactionStateTracker.h"
#include "Manager/HeroCandidates.h"
#include "Manager/MANUnitDataManager.h"
#include "Manager/NameManager.h"
#include "Manager/Negotiation.h"
#include "Manager/ScoreManager.h"
#include "Manager/SessionControl.h"
#include "Manager/Turn.h"
#include "tests/Tools/WorldGen/WorldGenSessionSupport.h"
#include "tests/Tools/WorldGen/WorldGenTurnsSupport.h"

namespace {

using namespace worldgenturns;

class WorldGenSession : public TurnsTest {
protected:
    void SetUp() override {
        TurnsTest::SetUp();
        m_services = std::make_unique<worldgensession::InstalledServices>();
    }
    void TearDown() override {
        CMANSessionControl::GetInstancePtr()->ReleaseCampaign();
        m_services.reset();
        C_Config::GetInstancePtr()->savedGameName.clear();
        CMANUnitDataManager::ReleaseInstance();
        TurnsTest::TearDown();
    }

    // Ends the player's turn and runs campaign frames until the next player turn; the frames.
    static int PlayTurn() {
        CMANSessionControl* session = CMANSessionControl::GetInstancePtr();
        EXPECT_TRUE(CMANTurn::GetInstance()->IsPlayerTurn());
        CMANFactionManager::GetInstancePtr()->GoToNextTurn();
        int frames = 0;
        do {
            session->ProcessInput();
            session->Control(0.02f, 20);
            session->ProcessKeys();
            session->Render();
        } while (!CMANTurn::GetInstance()->IsPlayerTurn() && ++frames < 200000);
        EXPECT_LT(frames, 200000) << "phase " << CMANTurn::GetInstance()->GetPhase();
        return frames;
    }

    std::unique_ptr<worldgensession::InstalledServices> m_services;

    static int TerritoryCount() {
        int count = 0;
        for (int id = 1; id <= 600; ++id)
            if (CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id)) ++count;
        return count;
    }
};

TEST_F(WorldGenSession, StartThreeTurnsReleaseAndStartAgain) {
    ASSERT_NO_FATAL_FAILURE(GenerateWorld());
    C_Config::GetInstancePtr()->BANDO = -1;  // nobody plays: the game is never decided for a player
    CMANSessionControl* session = CMANSessionControl::GetInstancePtr();
    const int releases = session->GetReleaseCount();

    session->LoadCampaign();
    ASSERT_TRUE(session->IsCampaignLoaded());
    const int territories = TerritoryCount();
    EXPECT_GT(territories, 100);
    EXPECT_NE(CMANArmyManager::GetInstancePtr()->GetArmy(0), nullptr) << "the initial armies stand";
    EXPECT_EQ(CMANTurn::GetInstance()->GetTurnNumber(), 0);
    const int startYear = CMANTurn::GetInstance()->GetYear();
    std::printf("start date %d/%d/%d\n", CMANTurn::GetInstance()->GetDay(), CMANTurn::GetInstance()->GetMonth(), startYear);
    const int scoreTurns = CMANScoreManager::GetInstance()->GetTurnCount();
    EXPECT_GT(scoreTurns, 0) << "the starting score";

    for (int turn = 1; turn <= 3; ++turn) {
        SCOPED_TRACE(turn);
        const int frames = PlayTurn();
        EXPECT_GT(frames, 5) << "the end of a turn takes a frame per phase";
        EXPECT_EQ(CMANTurn::GetInstance()->GetTurnNumber(), turn);
        CheckTurn(turn, TurnChecks{});
        if (HasFailure()) break;
    }

    // The turns after the first were autosaved.
    EXPECT_TRUE(std::filesystem::exists(m_dir.Path() / "SaveGames" / "AutoSave.sav"));

    session->ReleaseCampaign();
    EXPECT_EQ(session->GetReleaseCount(), releases + 1);
    EXPECT_FALSE(session->IsCampaignLoaded());
    EXPECT_FALSE(CMANTurn::IsCreated());
    EXPECT_FALSE(CMANFactionManager::IsCreated());
    EXPECT_FALSE(CMANArmyManager::IsCreated());
    EXPECT_FALSE(CMANGlobeTerritories::IsCreated());
    EXPECT_FALSE(CMANScoreManager::IsCreated());
    EXPECT_FALSE(CMANNameManager::IsCreated());
    EXPECT_FALSE(CCharacterManager::IsCreated());
    EXPECT_FALSE(CMANBattleManager::IsCreated());
    EXPECT_FALSE(CMANTreatyNegotiation::IsCreated());
    EXPECT_FALSE(CMANFactionStateTracker::IsCreated());

    // Again, from fresh objects.
    session->LoadCampaign();
    EXPECT_EQ(TerritoryCount(), territories);
    EXPECT_EQ(CMANTurn::GetInstance()->GetTurnNumber(), 0);
    EXPECT_EQ(CMANTurn::GetInstance()->GetYear(), startYear);
    EXPECT_EQ(CMANScoreManager::GetInstance()->GetTurnCount(), scoreTurns);
    PlayTurn();
    EXPECT_EQ(CMANTurn::GetInstance()->GetTurnNumber(), 1);
    session->ReleaseCampaign();
}

}  // namespace
