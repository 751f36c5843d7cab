// The network control: which role starts and how, the multiplayer log, the end of a game and the
// requests it hands to its node.
#include <gtest/gtest.h>

#include "Net/NetControl.h"
#include "NetTestSupport.h"

namespace {

using nettest::NetFixture;

// The record lives in the fixture and not in the role, so calls and deletions can still be read
// after the control has destroyed its node.
struct RoleCalls {
    std::vector<std::string> calls;
    // The answer of Start, Connect and AutoConnect alike; false plays a role that cannot start.
    bool result = true;
    // This governs SendToPeers alone, as SendToEntry reports success regardless.
    bool sends = true;
    int deleted = 0;
};

// The role does no networking: it writes each call as text, so a test can compare what was called,
// with which values and in what order. It holds a reference to the record, which must outlive it.
class FakeRole : public INetRoleNode {
public:
    FakeRole(bool hosting, RoleCalls& calls) : INetRoleNode(CNetNode::kGameNone), m_hosting(hosting), m_calls(calls) {}
    ~FakeRole() override { ++m_calls.deleted; }
    bool Start(int players, RTSInfoToLoadManager::T_BattleInfo_Type*) override {
        // The port is read at the moment of the call, so the text proves that the control had set
        // it before starting the role.
        m_calls.calls.push_back("Start " + std::to_string(players) + " port " + std::to_string(GetPort()));
        return m_calls.result;
    }
    bool Connect(const std::string& host) override {
        m_calls.calls.push_back("Connect [" + host + "]");
        return m_calls.result;
    }
    bool AutoConnect() override {
        m_calls.calls.push_back("AutoConnect");
        return m_calls.result;
    }
    void Release() override { m_calls.calls.push_back("Release"); }
    void Control() override { m_calls.calls.push_back("Control"); }
    void Update() override { m_calls.calls.push_back("Update"); }
    void LogStatistics() override { m_calls.calls.push_back("LogStatistics"); }
    bool IsServer() const override { return m_hosting; }
    bool SendToPeers(const BitStream& message) override {
        m_calls.calls.push_back(nettest::Describe(message));
        return m_calls.sends;
    }
    bool SendToEntry(int entry, const BitStream& message) override {
        m_calls.calls.push_back(std::to_string(entry) + ": " + nettest::Describe(message));
        return true;
    }

private:
    bool m_hosting;
    RoleCalls& m_calls;
};

class NetControlTest : public ::testing::Test, public NetFixture {
protected:
    NetControlTest() {
        // The factory captures this fixture, so it must be taken back before the fixture goes; the
        // destructor does that.
        CNetControl::SetNodeFactory([this](bool hosting) { return std::make_unique<FakeRole>(hosting, roles); });
        C_Config* config = C_Config::GetInstancePtr();
        saved = *config;
        // Set to true so that a test can see End clear it.
        config->NETCONNECT = true;
    }
    ~NetControlTest() override {
        // The shared instance goes first, while roles still exists, because a node being destroyed
        // writes into that record. The members are destroyed only after this body has run.
        CNetControl::ReleaseInstance();
        CNetControl::SetNodeFactory(nullptr);
        *C_Config::GetInstancePtr() = saved;
    }
    std::string LogText() const { return testsupport::ReadFile(log.Dir() / CNetControl::kLogFile); }

    RoleCalls roles;
    C_Config saved;
};

TEST_F(NetControlTest, OnlyTheExactWordAutoConnectSearchesTheNetwork) {
    const struct {
        const char* host;
        // The near misses differ in case, by a trailing space or by a missing letter. Each must be
        // passed to Connect unchanged, neither trimmed nor corrected.
        const char* call;
    } cases[] = {{"AutoConnect", "AutoConnect"},
                 {"autoconnect", "Connect [autoconnect]"},
                 {"AutoConnect ", "Connect [AutoConnect ]"},
                 {"AutoConnec", "Connect [AutoConnec]"},
                 {"192.168.1.4", "Connect [192.168.1.4]"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        // End adds its own calls to the record in each round, so it is emptied here and checked
        // before the next End.
        roles.calls.clear();
        std::snprintf(C_Config::GetInstancePtr()->IP_HOST, sizeof C_Config::GetInstancePtr()->IP_HOST, "%s", c.host);
        CNetControl control;
        EXPECT_TRUE(control.Init(false, CNetNode::kGameBattle, nullptr));
        ASSERT_EQ(roles.calls.size(), 1u);
        EXPECT_EQ(roles.calls[0], c.call);
        control.End();
    }
}

TEST_F(NetControlTest, TheHostStartsWithThePlayersOnThePortOfItsKind) {
    C_Config::GetInstancePtr()->NET_NUM_PLAYERS = 4;
    const struct {
        int kind;
        const char* call;
    } cases[] = {{CNetNode::kGameBattle, "Start 4 port 1336"}, {CNetNode::kGameCampaign, "Start 4 port 1335"}};
    for (const auto& c : cases) {
        roles.calls.clear();
        CNetControl control;
        EXPECT_TRUE(control.Init(true, c.kind, nullptr));
        EXPECT_EQ(roles.calls, std::vector<std::string>{c.call});
        EXPECT_TRUE(control.GetNetNode()->IsServer());
        EXPECT_EQ(control.GetNetNode()->GetKind(), c.kind);
    }
    // A failed start differs from a missing role: Init returns false, yet the node it made remains
    // available.
    roles.result = false;
    CNetControl control;
    EXPECT_FALSE(control.Init(true, CNetNode::kGameBattle, nullptr));
    EXPECT_NE(control.GetNetNode(), nullptr) << "the node stays until the end";
}

TEST_F(NetControlTest, InitReadsTheConstantsEachTime) {
    WriteConstants("<Constant Name=\"SERVER_PORT\" Value=\"2000\"/>");
    CNetControl control;
    control.Init(true, CNetNode::kGameBattle, nullptr);
    WriteConstants("<Constant Name=\"SERVER_PORT\" Value=\"3000\"/>");
    control.Init(true, CNetNode::kGameBattle, nullptr);
    // The port follows the constants file as it stands at each Init. Replacing a node releases the
    // old one first and, unlike End, does not log its statistics.
    EXPECT_EQ(roles.calls, (std::vector<std::string>{"Start 2 port 2000", "Release", "Start 2 port 3000"}));
    // Only the first node is gone at this point; the second is still held by the control.
    EXPECT_EQ(roles.deleted, 1) << "a second start replaces the node";
}

TEST_F(NetControlTest, TheLogRunsFromInitToEndAndWritesOnlyWhileANodeRuns) {
    CNetControl control;
    control.Log("before");
    EXPECT_FALSE(control.IsLogOpen());
    // Without a node the control counts as connected, so code waiting for a connection does not
    // hang. Once a node exists its own flag decides, and it starts as false.
    EXPECT_FALSE(control.IsConnected() == false) << "no node: nothing to wait for";
    ASSERT_TRUE(control.Init(false, CNetNode::kGameBattle, nullptr));
    EXPECT_FALSE(control.IsConnected());
    control.GetNetNode()->SetConnected(true);
    EXPECT_TRUE(control.IsConnected());
    control.Log("CNetClient : line");
    control.End();
    // The line logged before Init is absent, since no file was open to take it.
    EXPECT_EQ(LogText(), "Client Initialized.\nCNetClient : line\n");
    EXPECT_FALSE(control.IsLogOpen());
    EXPECT_EQ(control.GetNetNode(), nullptr);
    EXPECT_FALSE(C_Config::GetInstancePtr()->NETCONNECT);
    // The statistics are logged while the node is still running, and Release follows.
    EXPECT_EQ(roles.calls, (std::vector<std::string>{"Connect [127.0.0.1]", "LogStatistics", "Release"}));
    EXPECT_EQ(roles.deleted, 1);
    control.End();  // harmless
    control.Log("after");
    EXPECT_EQ(LogText(), "Client Initialized.\nCNetClient : line\n");
    // A new game truncates the log.
    control.Init(true, CNetNode::kGameBattle, nullptr);
    control.End();
    // rfind with position 0 tests whether the text starts with this line. The client's lines would
    // come first if the file had been appended to.
    EXPECT_EQ(LogText().rfind("Server Initialized.\n", 0), 0u);
}

TEST_F(NetControlTest, ALogThatCannotOpenLeavesOneLineInTheProcessLogAndTheGameStarts) {
    // A directory with the name of the log file makes opening it fail.
    std::filesystem::create_directory(log.Dir() / CNetControl::kLogFile);
    CNetControl control;
    EXPECT_TRUE(control.Init(false, CNetNode::kGameBattle, nullptr));
    EXPECT_TRUE(control.Init(false, CNetNode::kGameBattle, nullptr));
    control.End();
    EXPECT_TRUE(control.Init(false, CNetNode::kGameBattle, nullptr));
    // Three starts, one of them after End, still leave a single line, so the notice is given once
    // and End does not rearm it.
    EXPECT_EQ(log.Count("the multiplayer log is lost"), 1u);
}

TEST_F(NetControlTest, WithoutARoleTheStartFailsWithALogLine) {
    CNetControl::SetNodeFactory(nullptr);
    CNetControl control;
    // With no factory there is nothing to start, so Init fails and leaves the node null.
    EXPECT_FALSE(control.Init(true, CNetNode::kGameBattle, nullptr));
    EXPECT_EQ(control.GetNetNode(), nullptr);
    EXPECT_EQ(log.Count("No network server can be made"), 1u);
}

void SeatTwo(CNetNode& node) {
    node.SetPlayerNames({"Host", "Guest"});
    for (int i = 0; i < 2; ++i) {
        node.Clients().clients[static_cast<std::size_t>(i)].state = CS_PLAYING;
        // The nation equals the entry number, so setting hooks.localNation to 1 makes the local
        // player entry 1.
        node.Clients().clients[static_cast<std::size_t>(i)].nation = i;
    }
}

TEST_F(NetControlTest, TheServerOpensItsOwnPollAndAClientOnlyProposes) {
    CNetControl control;
    EXPECT_FALSE(control.CreateNewPoll(3)) << "no node";
    EXPECT_FALSE(control.Vote(true));
    EXPECT_FALSE(control.SendChat("hola", 2));
    ASSERT_TRUE(control.Init(true, CNetNode::kGameBattle, nullptr));
    SeatTwo(*control.GetNetNode());
    EXPECT_TRUE(control.CreateNewPoll(3));
    EXPECT_TRUE(control.GetNetNode()->HasOpenPoll());
    EXPECT_FALSE(control.CreateNewPoll(4)) << "one poll at a time";
    EXPECT_FALSE(control.Vote(true)) << "the proposer's vote is counted";
    EXPECT_TRUE(control.SendChat("hola", 2));
    EXPECT_FALSE(control.SendChat("", 2));
    // The refused second poll, vote and empty line leave no trace here. The server's own chat goes
    // to entry 1 already carrying the name, while the proposal goes to all peers.
    EXPECT_EQ(roles.calls, (std::vector<std::string>{"Start 2 port 1336", "Propose 3 0", "1: Chat 2 Host : hola"}));
    // The log is read while it is still open, so a line has to reach the file as soon as it is
    // logged.
    EXPECT_NE(LogText().find("Sending: CREATE_NEW_POLL  pollType 3 idPlayer 0\n"), std::string::npos);

    roles.calls.clear();
    hooks.localNation = 1;
    ASSERT_TRUE(control.Init(false, CNetNode::kGameBattle, nullptr));
    CNetNode& client = *control.GetNetNode();
    SeatTwo(client);
    EXPECT_TRUE(control.CreateNewPoll(4));
    EXPECT_FALSE(client.HasOpenPoll()) << "a client waits for the server's relay";
    // This plays the server's relay. The local player is entry 1, the proposer, whose vote is
    // thereby counted, so voting again is refused.
    client.OnPollProposal(4, 1);
    EXPECT_FALSE(control.Vote(false));
    // Now the local player is entry 0, which has not voted yet, and the vote is sent.
    hooks.localNation = 0;
    EXPECT_TRUE(control.Vote(false));
    EXPECT_EQ(roles.calls, (std::vector<std::string>{"Release", "Connect [127.0.0.1]", "Propose 4 1", "Vote 0 0"}));
}

TEST_F(NetControlTest, ThePollReceivesAndTheFrameUpdatesOnlyARunningNode) {
    CNetControl control;
    control.Control();
    control.UpdateNode();
    control.Draw();
    control.SetMapLoaded();
    // Without a node these calls do nothing, so a caller need not ask first whether a network game
    // runs.
    EXPECT_TRUE(roles.calls.empty());
    EXPECT_FALSE(control.IsNationPlayed(0));
    ASSERT_TRUE(control.Init(false, CNetNode::kGameCampaign, nullptr));
    control.Control();
    control.UpdateNode();
    EXPECT_EQ(roles.calls, (std::vector<std::string>{"Connect [127.0.0.1]", "Control", "Update"}));
    control.GetNetNode()->Clients().count = 1;
    control.GetNetNode()->Clients().clients[0].state = CS_PLAYING;
    control.GetNetNode()->Clients().clients[0].nation = 3;
    EXPECT_TRUE(control.IsNationPlayed(3));
    control.GetNetNode()->Clients().clients[0].state = CS_LEFT;
    // The entry still carries nation 3, but a player who left no longer counts as playing it.
    EXPECT_FALSE(control.IsNationPlayed(3));
}

TEST_F(NetControlTest, AMessageThatCannotLeaveIsLogged) {
    // Sending to the peers now fails. A client uses that path for both its proposal and its chat,
    // so both failures must show up in the log.
    roles.sends = false;
    // This test uses the shared instance, which the fixture releases afterwards.
    CNetControl* control = CNetControl::GetInstancePtr();
    ASSERT_TRUE(control->Init(false, CNetNode::kGameBattle, nullptr));
    SeatTwo(*control->GetNetNode());
    control->CreateNewPoll(3);
    control->SendChat("hola", NET_CHAT_ALL);
    control->End();
    const std::string text = LogText();
    EXPECT_NE(text.find("Sending: CREATE_NEW_POLL failed\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Sending: ID_CHAT failed\n"), std::string::npos) << text;
}

}  // namespace
