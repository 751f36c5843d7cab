// The network game's start as the headless start and the multiplayer screens walk it: a host and
// joiners, each with its own control, on the in-memory network.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "../Net/NetTestSupport.h"
#include "Net/NetClient.h"
#include "Net/NetControl.h"
#include "Net/NetServer.h"
#include "Net/NetStartup.h"
#include "Rts/BattleInfoFile.h"
#include "Shell/NetGameStart.h"
#include "Shell/NetRoleServices.h"
#include "Shell/RTSControlServices.h"

namespace {

using RTSInfoToLoadManager::T_BattleInfo_Type;
using RTSInfoToLoadManager::T_PlayerInfo_Type;
using RTSInfoToLoadManager::T_UnitsInfo_Type;
using EStep = CNetGameStart::EStep;

// One instance is installed for the whole process, so host and joiners report into the same
// counters: two players entering a battle give battleStarts 2, and seeds holds the seeds set for
// any of them, in call order.
struct StartHooks : nettest::RecordingHooks {
    int battleStarts = 0;
    std::vector<std::uint32_t> seeds;
    void StartBattle() override { ++battleStarts; }
    void SetBattleSeed(std::uint32_t seed) override { seeds.push_back(seed); }
};

// One player's process: its control and its start.
struct Player {
    // Declared before start because start is built from it; the reverse order of destruction also
    // ends start while control still exists.
    CNetControl control;
    CNetGameStart start{control};
    // Stays false until Begin has returned true. Run skips such players, so a joiner still inside
    // its own Begin is not stepped a second time from there.
    bool begun = false;
};

class NetGameStart : public ::testing::Test, public nettest::NetFixture {
protected:
    NetGameStart() {
        std::filesystem::create_directories(log.Dir() / "MainMenu");
        SetNetNodeHooks(&startHooks);
        SetNetRoleLogSink([](const std::string&) {});
        InstallNetRoleServices();
        // The control asks here for a node by role. The client's second callback is its way to
        // wait: it calls Run, which moves the host and the network on while the joiner blocks in
        // Begin. Without it no answer could arrive during that call.
        CNetControl::SetNodeFactory([this](bool hosting) -> std::unique_ptr<INetRoleNode> {
            if (hosting) return std::make_unique<CNetServer>([this] { return net.CreateServer(); });
            return std::make_unique<CNetClient>([this] { return net.CreateClient(); }, [this](std::uint32_t ms) { Run(ms); });
        });
        C_Config& config = *C_Config::GetInstancePtr();
        config.ID_MAPA = 7;
        config.BATTLE_SEED = 0;
        config.IP_HOST[0] = '\0';
        std::snprintf(config.IP_HOST, sizeof config.IP_HOST, "127.0.0.1");
    }
    ~NetGameStart() override {
        // The players go first, while the network, the hooks and the factory their nodes came from
        // are still in place.
        players.clear();
        // The factory captures this fixture, so leaving it set would give later tests a dangling
        // pointer. The settings reset below are process-wide too.
        CNetControl::SetNodeFactory(nullptr);
        SetNetBattleSetup(nullptr);
        SetNetRoleLogSink(nullptr);
        C_Config::GetInstancePtr()->BATTLE_SEED = 0;
        C_Config::GetInstancePtr()->SetUseMenuWeather(false);
    }

    // The player count includes the host: 2 means one joiner is awaited. localNation and the
    // configuration are shared by every player here, so they must be set right before Begin; the
    // next Join overwrites them.
    Player& Host(int kind, int players, int nation) {
        C_Config::GetInstancePtr()->NET_NUM_PLAYERS = players;
        startHooks.localNation = nation;
        this->players.push_back(std::make_unique<Player>());
        Player& host = *this->players.back();
        host.begun = host.start.Begin({true, kind, 0}, nettest::g_now);
        EXPECT_TRUE(host.begun);
        return host;
    }
    // Needs the host at the front of players; with a joiner there the cast gives null.
    std::uint16_t Port() const {
        return dynamic_cast<CNetServer*>(players.front()->control.GetNetNode())->Peer()->GetLocalAddress().port;
    }
    // Without a port the joiner takes the host's, which needs a host at the front of the list. A
    // refused or unanswered joiner is returned too, with begun false, so callers check it
    // themselves.
    Player& Join(int kind, int nation, int port = -1) {
        startHooks.localNation = nation;
        C_Config::GetInstancePtr()->BANDO = nation;
        players.push_back(std::make_unique<Player>());
        Player& joiner = *players.back();
        joiner.begun = joiner.start.Begin({false, kind, port >= 0 ? port : Port()}, nettest::g_now);
        return joiner;
    }
    // Every started player's frame, a millisecond at a time.
    void Run(std::uint32_t ms) {
        for (std::uint32_t i = 0; i < ms; ++i) {
            // Begin can lead back into this loop, which is why Host and Join add the player before
            // calling it: the vector must not grow during the iteration. A start that is not yet
            // Ready gets Step; once Ready, the control runs the frame.
            for (auto& p : players)
                if (p->begun) p->start.GetStep() == EStep::Ready ? p->control.Control() : static_cast<void>(p->start.Step(nettest::g_now));
            net.Advance(1);
            ++nettest::g_now;
        }
    }
    CNetServer& Server() { return *dynamic_cast<CNetServer*>(players.front()->control.GetNetNode()); }
    // The index is a position in players, so 0, the host, is not valid here. It matches the seat
    // as long as joiners are admitted in the order they joined.
    CNetClient& Client(std::size_t i) { return *dynamic_cast<CNetClient*>(players[i]->control.GetNetNode()); }
    std::vector<int> Nations() {
        std::vector<int> n;
        for (int i = 0; i < Server().Clients().count; ++i) n.push_back(Server().Clients().clients[static_cast<std::size_t>(i)].nation);
        return n;
    }

    MemoryNetwork net;
    StartHooks startHooks;
    // Held by pointer so that the references Host and Join return survive the vector's growth.
    // Declared after net, so any players left are destroyed before it.
    std::vector<std::unique_ptr<Player>> players;
};

TEST_F(NetGameStart, ABattleOfTheMapsArmiesStartsWithOneSeedAndWalksToItsStartOnBoth) {
    Player& host = Host(1, 2, 0);
    EXPECT_EQ(host.start.GetStep(), EStep::WaitingForPlayers);
    Run(50);
    EXPECT_EQ(host.start.GetStep(), EStep::WaitingForPlayers) << "alone, the host waits";
    Player& joiner = Join(1, 3);
    ASSERT_TRUE(joiner.begun);
    Run(100);
    ASSERT_EQ(host.start.GetStep(), EStep::Ready);
    ASSERT_EQ(joiner.start.GetStep(), EStep::Ready);
    EXPECT_FALSE(host.start.HasSetup());
    ASSERT_NE(host.start.GetSeed(), 0u);
    // The list is shared, so equality with a single element also proves that the hook ran once in
    // total.
    EXPECT_EQ(startHooks.seeds, std::vector<std::uint32_t>{host.start.GetSeed()}) << "the joiner's battle takes the host's seed";
    EXPECT_FALSE(std::filesystem::exists(log.Dir() / "MainMenu" / "battleInfo.rts")) << "no set-up file travels";
    EXPECT_EQ(C_Config::GetInstancePtr()->secondIdList.size(), 4u);
    EXPECT_EQ(Nations(), (std::vector<int>{0, 3}));

    // The loadings end, both press ready, and the battle starts on both.
    host.control.SetMapLoaded();
    joiner.control.SetMapLoaded();
    Run(50);
    ASSERT_TRUE(host.control.GetNetNode()->IsWaitingReady());
    ASSERT_TRUE(joiner.control.GetNetNode()->IsWaitingReady());
    host.control.GetNetNode()->SetReady();
    joiner.control.GetNetNode()->SetReady();
    // The nodes are updated directly instead of through Run, so the players' full frames stay out
    // of it and g_now stands still. Each pass moves the network one millisecond, letting a message
    // sent in one pass be read in a later one.
    for (int i = 0; i < 50; ++i) {
        host.control.UpdateNode();
        joiner.control.UpdateNode();
        net.Advance(1);
    }
    EXPECT_EQ(startHooks.battleStarts, 2);
    EXPECT_EQ(Server().Clients().clients[1].state, CS_PLAYING);
}

TEST_F(NetGameStart, AMenuBattleWaitsForTheJoinersUnitsAndSendsTheMergedFile) {
    T_BattleInfo_Type record;
    const std::vector<T_PlayerInfo_Type> sides = {{0, 0, 5000}, {3, 1, 5000}};
    const std::vector<T_UnitsInfo_Type> units = {{0, 5, 0}, {3, 305, 1}, {3, 306, 2}};
    record.SetPlayers(sides.begin(), sides.end());
    record.SetUnits(units.begin(), units.end());
    std::ostringstream out(std::ios::binary);
    ASSERT_TRUE(RTSInfoToLoadManager::WriteBattleInfoFile(out, record));
    // Must be written before Host: HasSetup is already expected to be true once Begin returns.
    testsupport::WriteFile(log.Dir() / "MainMenu" / "battleInfo.rts", out.str());

    Player& host = Host(1, 2, 0);
    EXPECT_TRUE(host.start.HasSetup());
    EXPECT_TRUE(C_Config::GetInstancePtr()->UseMenuWeather());
    Player& joiner = Join(1, 3);
    ASSERT_TRUE(joiner.begun);
    Run(100);
    ASSERT_EQ(host.start.GetStep(), EStep::Ready);
    ASSERT_EQ(joiner.start.GetStep(), EStep::Ready);
    EXPECT_EQ(Server().GetBattleInfosReceived(), 1);
    // The host's units and the joiner's own nation's units, merged and handed to the joiner.
    RTSInfoToLoadManager::CRTSInfoToLoadManager merged;
    ASSERT_TRUE(merged.IsValid());
    // Both players work from the same record here, so the joiner's two nation 3 units appear
    // twice: the host's three entries plus the joiner's two make five. The merge appends and does
    // not drop duplicates, while the players list stays at two.
    const std::vector<T_UnitsInfo_Type> all = {{0, 5, 0}, {3, 305, 1}, {3, 306, 2}, {3, 305, 1}, {3, 306, 2}};
    EXPECT_EQ(merged.GetInfo().units, all);
    EXPECT_EQ(merged.GetInfo().players, sides);
}

TEST_F(NetGameStart, ACampaignGivesEverySeatADistinctNationThroughTheLoadOrder) {
    Player& host = Host(0, 3, 2);
    ASSERT_TRUE(Join(0, 4).begun);
    // This joiner asks for the host's nation: refused, so the seat list gives it the first free one.
    ASSERT_TRUE(Join(0, 2).begun);
    Run(100);
    for (const auto& p : players) EXPECT_EQ(p->start.GetStep(), EStep::Ready);
    // Seat 0 holds 2 and seat 1 holds 4. The third player asks for 2, which is taken, and gets 0,
    // the lowest free nation.
    EXPECT_EQ(Nations(), (std::vector<int>{2, 4, 0}));
    EXPECT_EQ(Client(1).GetSeat(), 1);
    EXPECT_EQ(Client(2).GetSeat(), 2);
    // Join had set the shared BANDO to 2, so the 0 can only have come from a load order.
    EXPECT_EQ(C_Config::GetInstancePtr()->BANDO, 0) << "the last load order set its receiver's nation";
    for (std::size_t i = 1; i < 3; ++i) EXPECT_EQ(Client(i).Clients().clients[i].nation, Nations()[i]);
    EXPECT_EQ(host.control.GetNetNode()->Clients().clients[0].state, CS_LOADING);

    // Once seated, a player cannot move to another nation.
    Client(1).SendNationChange(5);
    // Nation 5 is free, so a clash could not explain the unchanged list; the wait gives the
    // request time to reach the host.
    Run(20);
    EXPECT_EQ(Nations(), (std::vector<int>{2, 4, 0}));
}

TEST_F(NetGameStart, WaitsEndAtTheirTimeLimitOrWhenCancelledWithALogLine) {
    Player& host = Host(1, 2, 0);
    // The time is passed in directly, without moving g_now. The limit is inclusive: at exactly the
    // limit the host still waits, and one millisecond later it fails.
    host.start.Step(nettest::g_now + CNetGameStart::kDefaultTimeLimitMs);
    EXPECT_EQ(host.start.GetStep(), EStep::WaitingForPlayers);
    host.start.Step(nettest::g_now + CNetGameStart::kDefaultTimeLimitMs + 1);
    EXPECT_EQ(host.start.GetStep(), EStep::Failed);
    EXPECT_EQ(host.start.GetFailure(), "not every player joined within 180 s");
    EXPECT_EQ(log.Count("Network start failed: not every player joined within 180 s"), 1u);

    players.clear();
    Player& second = Host(0, 2, 0);
    second.start.Cancel("the player pressed Escape");
    EXPECT_EQ(second.start.GetStep(), EStep::Failed);
    EXPECT_EQ(log.Count("Network start failed: the player pressed Escape"), 1u);
}

TEST_F(NetGameStart, AJoinerWithoutAHostFailsAfterItsAttempts) {
    Host(1, 2, 0);
    // A host is started just to obtain a port, which must be read before players is cleared. The
    // joiner is then the front player, so Join has to be given the port explicitly.
    const std::uint16_t port = Port();
    players.clear();
    Join(1, 3, port);  // the port of a server that is gone
    EXPECT_FALSE(players.back()->begun);
    EXPECT_EQ(players.back()->start.GetStep(), EStep::Failed);
    // Finding the text at position 0 makes this a prefix check; the port that follows varies.
    EXPECT_EQ(players.back()->start.GetFailure().rfind("no host answered at 127.0.0.1:", 0), 0u);
}

// A joiner the host turns away says why, both when the wait for a seat ends on the refusal and
// when the refusal comes after the admission, while it waits for the load order.
TEST_F(NetGameStart, AJoinerTheHostRefusesSaysWhy) {
    Host(1, 2, 0);
    ASSERT_TRUE(Join(1, 3).begun);
    // The game is for two and both places are taken, so the refusal arrives while Begin is still
    // waiting for a seat, with no Run needed here.
    Player& late = Join(1, 4);
    EXPECT_FALSE(late.begun);
    EXPECT_EQ(late.start.GetFailure(), "the host refused: the game is full");
    EXPECT_EQ(log.Count("Network start failed: the host refused: the game is full"), 1u);

    players.clear();
    Host(1, 3, 0);
    Player& seated = Join(1, 3);
    ASSERT_EQ(seated.start.GetStep(), EStep::WaitingForLoadOrder);
    // With three players expected and one joined, the load order is still pending. Index 0 is that
    // joiner, the server's one connection.
    Server().Peer()->RefuseConnection(Server().Peer()->GetAddressFromIndex(0), NetRefusal::Full);
    Run(20);
    EXPECT_EQ(seated.start.GetStep(), EStep::Failed);
    // The log spans both halves of the test, so the second refusal brings the count to 2. The zero
    // below checks that the refusal's reason is not replaced by the plain disconnect.
    EXPECT_EQ(log.Count("Network start failed: the host refused: the game is full"), 2u);
    EXPECT_EQ(log.Count("Network start failed: the host closed the connection"), 0u);
}

// The start plate in a network battle: it declares the player ready only when the host asks.
struct ReadyNode : CNetNode {
    ReadyNode() : CNetNode(kGameBattle) {}
    bool waiting = false;
    int readies = 0;
    bool IsWaitingReady() const override { return waiting; }
    // Clears the request as it answers it, so a second press finds nothing to declare and readies
    // stays at 1.
    void SetReady() override {
        ++readies;
        waiting = false;
    }
};

TEST(NetBattleReady, TheStartPlateDeclaresReadyOnlyWhenTheHostAsks) {
    testsupport::LogCapture log;
    // The services are given no control, so the test puts its node into the process-wide instance
    // rather than one of its own.
    CNetControl& control = *CNetControl::GetInstancePtr();
    CGameRTSControlServices services;
    control.SetNetNode(nullptr);
    EXPECT_FALSE(services.DeclareReady()) << "without a node the battle starts on its own";
    ReadyNode node;
    control.SetNetNode(&node);
    // The result tells whether a network game holds the battle back, not whether readiness was
    // declared: it is true here although readies stays 0.
    EXPECT_TRUE(services.DeclareReady()) << "too early: nothing declared, and the battle waits";
    EXPECT_EQ(node.readies, 0);
    node.waiting = true;
    EXPECT_TRUE(services.DeclareReady());
    EXPECT_TRUE(services.DeclareReady());
    EXPECT_EQ(node.readies, 1);
    EXPECT_EQ(log.Count("The player is ready for the network battle"), 1u);
    // The node is a local and the control outlives it, so the pointer must be taken back before
    // the test returns.
    control.SetNetNode(nullptr);
}

}  // namespace
