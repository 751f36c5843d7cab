// The campaign debug keys' polls over the network control: the poll key proposes a poll (kind 2
// while the node's turn countdown is suspended, else kind 1) only with a node and no open poll,
// the vote keys vote only in an open poll, and nothing reaches the network control without a
// node. Driven through the debug-key handler with a node the test sets up.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Manager/CampaignServices.h"
#include "Manager/Scene/DebugSettings.h"
#include "Net/NetControl.h"
#include "Config/Config.h"
#include "Shell/NetDebugPolls.h"

namespace {

class NetworkOn : public ICampaignNetwork {
public:
    bool IsActive() const override { return true; }
};

class NetDebugPollsTest : public ::testing::Test {
protected:
    void SetUp() override {
        tests = C_Config::GetInstancePtr()->PRUEBAS;
        C_Config::GetInstancePtr()->PRUEBAS = true;
        CampaignServices::SetNetwork(&network);
    }
    void TearDown() override {
        CMANSettings::SetPolls(nullptr);
        CampaignServices::SetNetwork(nullptr);
        C_Config::GetInstancePtr()->PRUEBAS = tests;
    }
    static TMANDebugKeys Released(int key) {
        TMANDebugKeys keys;
        keys.released[key] = true;
        return keys;
    }

    bool tests = false;
    NetworkOn network;
};

TEST_F(NetDebugPollsTest, KeysProposeAndVoteThroughTheNetworkControl) {
    struct Case {
        const char* what;
        bool node;
        bool open;
        int countdown;
        int key;
        std::vector<int> pollTypes;
        std::vector<bool> votes;
    };
    const Case cases[] = {
        {"countdown running", true, false, 40, CMANSettings::kPollKey, {1}, {}},
        {"countdown idle", true, false, -1, CMANSettings::kPollKey, {1}, {}},
        {"countdown suspended", true, false, -2, CMANSettings::kPollKey, {2}, {}},
        {"a poll is open", true, true, -2, CMANSettings::kPollKey, {}, {}},
        {"no node", false, false, -2, CMANSettings::kPollKey, {}, {}},
        {"yes", true, true, 40, CMANSettings::kVoteYesKey, {}, {true}},
        {"no", true, true, 40, CMANSettings::kVoteNoKey, {}, {false}},
        {"yes without a poll", true, false, 40, CMANSettings::kVoteYesKey, {}, {}},
        {"no without a node", false, true, 40, CMANSettings::kVoteNoKey, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CNetControl fresh;  // records the proposals and votes it gets
        CNetDebugPolls adapter(&fresh);
        CMANSettings::SetPolls(&adapter);
        CNetNode node(1);
        node.SetOpenPoll(c.open);
        node.SetTurnCountdown(c.countdown);
        fresh.SetNetNode(c.node ? &node : nullptr);
        EXPECT_EQ(adapter.HasNode(), c.node);
        EXPECT_EQ(adapter.HasOpenPoll(), c.node && c.open);
        EXPECT_EQ(adapter.GetPollState(), c.node ? c.countdown : -1);
        CMANSettings::GetInstancePtr()->HandleDebugKeys(Released(c.key), nullptr);
        EXPECT_EQ(fresh.GetPollTypes(), c.pollTypes);
        EXPECT_EQ(fresh.GetVotes(), c.votes);
    }
}

TEST_F(NetDebugPollsTest, TheProcessNetworkControlServesWhenNoneIsGiven) {
    CNetDebugPolls adapter;
    CNetNode node(0);
    node.SetOpenPoll(true);
    node.SetTurnCountdown(12);
    CNetControl* process = CNetControl::GetInstancePtr();
    process->SetNetNode(&node);
    const std::size_t votes = process->GetVotes().size();
    EXPECT_TRUE(adapter.HasNode());
    EXPECT_TRUE(adapter.HasOpenPoll());
    EXPECT_EQ(adapter.GetPollState(), 12);
    adapter.Vote(true);
    EXPECT_EQ(process->GetVotes().size(), votes + 1);
    process->SetNetNode(nullptr);
    EXPECT_FALSE(adapter.HasNode());
    EXPECT_EQ(adapter.GetPollState(), -1);
    EXPECT_FALSE(adapter.CreateNewPoll(1));
    CNetControl::ReleaseInstance();
}

}  // namespace
