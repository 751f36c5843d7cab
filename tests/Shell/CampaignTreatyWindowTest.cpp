// A computer faction's proposal to the player, through the services the campaign installs: the
// "diplomacia" window opens, the end of the turn waits, and the player's answer (accepting, or
// closing the window) goes back to the treaty AI.
#include <gtest/gtest.h>

#include "Manager/AIWorldState.h"
#include "Manager/CampaignServices.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/Negotiation.h"
#include "Manager/Turn.h"
#include "Shell/CampaignSession.h"
#include "CampaignWindowFiles.h"

namespace {

using AI::CMANAITreaty;
using AI::CMANWorldState;

// Drives one proposal at a time from nation 2's treaty AI to the local player, nation 1. The
// fixture installs the campaign services on a cleared world state, and Faction registers each
// nation with both the faction manager and the treaty AI. The test then queries the world's
// readiness, answers through the negotiation or the interface manager, and checks that treaty,
// window and readiness agree. All of these are singletons, so state left behind would reach the
// next test.
class CampaignTreatyWindowTest : public ::testing::Test {
protected:
    // The windows these rules open, loose in a folder of the test's own.
    testsupport::CampaignWindowFolder m_windowDir;
    void SetUp() override {
        CampaignServices::Reset();
        InstallCampaignServices();
        CMANWorldState::Get().Reset();
    }
    void TearDown() override {
        CMANTreatyNegotiation::ReleaseInstance();
        MANInterfaceManager::ReleaseInstance();
        // The world state was handed raw faction pointers by Faction, so it is cleared before the
        // faction manager goes.
        CMANWorldState::Get().Reset();
        CampaignServices::Reset();
        CMANTurn::ReleaseInstance();
        CMANArmyManager::ReleaseInstance();
        CMANFactionManager::ReleaseInstance();
    }
    static CMANFaction* Faction(int nation, float credits) {
        CMANFaction* f = CMANFactionManager::GetInstancePtr()->CreateFaction(nation);
        // Adds only the difference, so the balance ends at exactly the amount asked: a faction
        // holding 200 and asked for 500 gets 300.
        f->AddCredits(credits - f->GetCredits());
        CMANWorldState::Get().CreateFactionAIData(nation, f);
        return f;
    }
};

TEST_F(CampaignTreatyWindowTest, TheProposalOpensTheWindowAndTheAnswerEndsTheWait) {
    enum Answer { kAccept, kCloseWindow };
    struct Case {
        const char* name;
        Answer answer;
        int state;
    };
    const Case cases[] = {
        {"accepted in the window", kAccept, CMANAITreaty::kAccepted},
        {"the window closed: refused", kCloseWindow, CMANAITreaty::kRejected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its factions and treaty afresh; the interface manager stays, so a
        // window left open would carry over.
        CMANWorldState::Get().Reset();
        CMANFactionManager::ReleaseInstance();
        CMANFaction* proposer = Faction(2, 500.0f);
        CMANFaction* player = Faction(1, 100.0f);
        player->SetLocalPlayer(true);
        CMANAITreaty* treaty = CMANWorldState::Get().GetFactionTreatyManager(2)->CreateTreatyForFaction(proposer, 1);
        // Either side can cover 50: the proposer holds 500, the player 100.
        treaty->AddMoney(50.0f, true);
        MANInterfaceManager& interface = *MANInterfaceManager::GetInstancePtr();

        CMANWorldState& world = CMANWorldState::Get();
        EXPECT_FALSE(world.IsReady());
        ASSERT_EQ(treaty->GetState(), CMANAITreaty::kWaiting);
        EXPECT_EQ(interface.GetActiveWindow(), "diplomacia");
        EXPECT_FALSE(world.IsReady()) << "the end of the turn waits for the answer";
        if (c.answer == kAccept) EXPECT_TRUE(CMANTreatyNegotiation::GetInstance().Accept());
        else interface.CloseCurrentWindow(1);
        EXPECT_EQ(treaty->GetState(), c.state);
        EXPECT_FALSE(interface.IsWindowVisible("diplomacia"));
        EXPECT_TRUE(world.IsReady());
        // The answered treaty has left its manager's list, so its state is read above, before this
        // point.
        EXPECT_TRUE(CMANWorldState::Get().GetFactionTreatyManager(2)->GetTreaties().empty());
    }
}

}  // namespace
