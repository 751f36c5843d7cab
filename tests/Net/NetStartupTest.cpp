// The start-up of a network game between the host's server and the joiners' clients, on the
// in-memory network with its fake clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <filesystem>
#include <functional>
#include <memory>

#include "Net/NetClient.h"
#include "Net/NetServer.h"
#include "Net/NetStartup.h"
#include "NetTestSupport.h"

namespace {

using nettest::NetFixture;

// Records what the host merged and accepts the models of 0..999.
struct RecordingSetup : INetBattleSetup {
    // Stays 0 until the host merges. The tests read it beside the units because an empty merge and
    // no merge would leave the same empty vector.
    int writes = 0;
    std::vector<TNetUnitInfo> merged;
    bool WriteMergedSetup(RTSInfoToLoadManager::T_BattleInfo_Type&, const std::vector<TNetUnitInfo>& units) override {
        ++writes;
        merged = units;
        return true;
    }
    bool IsModelOfNation(int, int model) const override { return model >= 0 && model < 1000; }
    // With credits set: a unit costs its model number.
    int credits = -1;
    // The price is the plain sum of the model numbers, and the limit is inclusive. With credits at
    // 100, models 60 and 50 cost 110 and are refused with the reason in why, while 60 and 40 cost
    // exactly 100 and pass. The default of -1 switches the check off, so tests that leave credits
    // alone can use whatever models they like.
    bool IsPurchaseWithinCredits(const RTSInfoToLoadManager::T_BattleInfo_Type&, int nation,
                                 const std::vector<TNetUnitInfo>& units, std::string* why) const override {
        int price = 0;
        for (const TNetUnitInfo& u : units) price += u.model;
        if (credits < 0 || price <= credits) return true;
        *why = "units costing " + std::to_string(price) + " over the " + std::to_string(credits) + " credits of nation " +
               std::to_string(nation);
        return false;
    }
    // Looks at the first byte alone: 0xEE stands for a file that is no set-up, and everything else
    // passes, an empty file included. The tests can therefore send arbitrary short byte lists as
    // battle info.
    bool IsBattleInfoFile(const std::vector<std::uint8_t>& bytes) const override { return bytes.empty() || bytes[0] != 0xEE; }
};

// Gives a non-null record for the cases where the host has bought units. Behind the pointer lies a
// single int, so nothing may read or write fields through it; RecordingSetup ignores the record it
// is handed, which is what makes this enough.
RTSInfoToLoadManager::T_BattleInfo_Type* SomeSetup() {
    static int record;
    return reinterpret_cast<RTSInfoToLoadManager::T_BattleInfo_Type*>(&record);
}

// Holds one host and its joiners on a shared in-memory network. Host and Join build the real
// roles, Run moves the clock and polls them, and the tests then compare the host's table, the
// clients' views and the logged lines. The config is a singleton shared by the host, the joiners
// and the following tests, so what a test changes there is seen by all of them.
class NetStartup : public ::testing::Test, public NetFixture {
protected:
    // The log sink captures this fixture and the battle set-up is one of its members, so both are
    // global hooks that the destructor has to take back.
    NetStartup() {
        SetNetRoleLogSink([this](const std::string& line) { lines.push_back(line); });
        SetNetBattleSetup(&setup);
        // SendLoadMap turns a 0 here into 1 in the shared config, so the value is set again for
        // each test instead of being inherited from the one before.
        C_Config::GetInstancePtr()->FAST_UNIT_MOVEMENT = 0;
        // The battle info file is written into this folder, and the tests look for it there.
        std::filesystem::create_directories(log.Dir() / "MainMenu");
        // No seat list left by another test's start.
        C_Config::GetInstancePtr()->secondIdList.clear();
    }
    // Order matters: the clients and the server go first, while the sink and the set-up they may
    // still use are installed. Only then are the global pointers cleared, before the members they
    // refer to are destroyed.
    ~NetStartup() override {
        clients.clear();
        server.reset();
        SetNetRoleLogSink(nullptr);
        SetNetBattleSetup(nullptr);
    }

    // Starts a host and replaces the one from an earlier call. A null record means that no units
    // were bought, as in a campaign. It returns a value, so it has to use EXPECT: the ASSERT
    // macros only compile in functions returning void.
    CNetServer& Host(int kind, int players, RTSInfoToLoadManager::T_BattleInfo_Type* record = SomeSetup()) {
        server = std::make_unique<CNetServer>([this] { return net.CreateServer(); });
        EXPECT_TRUE(server->Init(kind));
        // Port 0 leaves the choice to the peer. The joiners read the real number back through
        // Port, so Host has to come before a Join that gives no port of its own.
        server->SetListenPort(0);
        EXPECT_TRUE(server->Start(players, record));
        return *server;
    }
    std::uint16_t Port() const { return server->Peer()->GetLocalAddress().port; }

    // Creates a client but does not connect it. The nation goes into the shared hooks first,
    // because that is where the client finds its own; a later Join overwrites it. Callers connect
    // one joiner before creating the next, so each is admitted with the nation meant for it.
    CNetClient& Join(int kind, int nation, int port = -1) {
        hooks.localNation = nation;
        // The second function is how the client waits inside Connect. Handing it Run keeps the
        // host and the other clients going and the fake clock moving during that wait; without
        // this, the answer could not arrive.
        clients.push_back(std::make_unique<CNetClient>([this] { return net.CreateClient(); },
                                                       [this](std::uint32_t ms) { Run(ms); }));
        CNetClient& client = *clients.back();
        EXPECT_TRUE(client.Init(kind));
        // The default of -1 means the running host's port. The tests of a closed port pass a
        // number because they have no server, and Port would then go through a null pointer.
        client.SetServerPort(port >= 0 ? port : Port());
        return client;
    }
    // Polls every node each millisecond.
    void Run(std::uint32_t ms) {
        for (std::uint32_t i = 0; i < ms; ++i) {
            if (server) server->Control();
            // A client that has made an attempt but is not connected is left out. Connect uses Run
            // as its wait, so polling such a client here would call its Control from inside its
            // own Connect. A client that has not tried yet, or is connected, is polled.
            for (auto& c : clients)
                if (!c->GetConnectionAttempts() || c->Peer()->IsConnected()) c->Control();
            // The clock moves only after the nodes have been polled, so they all see the same
            // millisecond, and Run(20) means twenty rounds of polling as well as 20 ms.
            net.Advance(1);
        }
    }
    // Compares whole lines, not parts of them. Some logged lines end in a line break and others do
    // not, so the expected text has to carry the break exactly where the role logs it.
    bool Logged(const std::string& text) const { return std::find(lines.begin(), lines.end(), text) != lines.end(); }
    // Reads the host's table, not a client's copy. Index 0 is the host's own entry and the joiners
    // follow it.
    std::vector<int> States() const {
        std::vector<int> s;
        for (int i = 0; i < server->Clients().count; ++i) s.push_back(server->Clients().clients[static_cast<std::size_t>(i)].state);
        return s;
    }

    // Declared before the server and the clients, so it is destroyed after them: their peers are
    // created by this network.
    MemoryNetwork net;
    RecordingSetup setup;
    std::vector<std::string> lines;
    std::unique_ptr<CNetServer> server;
    std::vector<std::unique_ptr<CNetClient>> clients;
};

// The host fills a seat itself, so four players leave room for three connections, while a game for
// one still admits one. Each case tries one peer more than the expected number, so a limit set too
// high shows as well as one set too low.
TEST_F(NetStartup, StartAllowsOneConnectionForOneAndOneLessThanThePlayersOtherwise) {
    const struct { int players; int admitted; } cases[] = {{1, 1}, {4, 3}};
    for (const auto& c : cases) {
        Host(CNetNode::kGameBattle, c.players);
        std::vector<std::unique_ptr<NetClientPeer>> peers;
        for (int i = 0; i < c.admitted + 1; ++i) {
            peers.push_back(net.CreateClient());
            peers.back()->Connect("127.0.0.1", Port(), 0, 0);
        }
        for (int ms = 0; ms < 200; ++ms) {
            for (auto& p : peers) while (p->Receive()) {}
            // Only the peer is serviced and the server's Control is not run. The count is
            // therefore the connection limit given to the peer, not the result of the server
            // refusing someone for want of a table entry.
            server->Peer()->Service();
            net.Advance(1);
        }
        const auto connected = std::count_if(peers.begin(), peers.end(), [](const auto& p) { return p->IsConnected(); });
        EXPECT_EQ(connected, c.admitted) << c.players << " players";
        EXPECT_EQ(server->Clients().count, c.players);
        server.reset();
    }
}

TEST_F(NetStartup, StartLogsOneLineAndSeatsTheHostInEntryZero) {
    // Set before Host, because the host's own entry takes its nation from the hooks when the
    // server starts.
    hooks.localNation = 3;
    Host(CNetNode::kGameBattle, 2);
    EXPECT_TRUE(Logged("CNetServer::Start( 2 ) : RTS Server started, waiting for Netconnections."));
    EXPECT_EQ(States(), (std::vector<int>{CS_CONNECTED, CS_FREE}));
    EXPECT_EQ(server->Clients().clients[0].nation, 3);
    EXPECT_STREQ(server->Clients().clients[0].name, C_Config::GetInstancePtr()->PLAYER_NAME);
}

// Follows one battle through its whole start: admission, the joiners' units, the load order,
// loading, ready and playing. Each Run gives the messages of one step time to arrive, and the
// checks between the steps show what the host is still waiting for.
TEST_F(NetStartup, ClientsConnectAndTheBattleWalksToItsStart) {
    Host(CNetNode::kGameBattle, 3);
    CNetClient& a = Join(CNetNode::kGameBattle, 1);
    ASSERT_TRUE(a.Connect("127.0.0.1"));
    CNetClient& b = Join(CNetNode::kGameBattle, 2);
    ASSERT_TRUE(b.Connect("127.0.0.1"));
    Run(20);
    // Admitted with the nations of their static data; everyone in 1, so the host moved on to 2.
    EXPECT_EQ(server->Clients().clients[1].nation, 1);
    EXPECT_EQ(server->Clients().clients[2].nation, 2);
    EXPECT_EQ(States(), (std::vector<int>{CS_LOADING, CS_CONNECTED, CS_CONNECTED}));
    EXPECT_TRUE(server->IsConnected());
    EXPECT_EQ(a.Clients().count, 3) << "the table reached the clients";
    // Both clients log into the same vector, so this counts the comparisons of the two together.
    // Only lines beginning with the prefix count.
    const auto compared = [this] {
        return std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("CNetClient : ID_CHECK_FILES") == 0; });
    };
    // The digests came, but the map they name is the load order's: they wait for it.
    EXPECT_EQ(compared(), 0);

    // A unit is written as nation, model and rank: {1, 11, 2} is model 11 of nation 1 at rank 2.
    a.SendBattleInfo({{1, 10, 0}, {1, 11, 2}});
    Run(20);
    EXPECT_EQ(setup.writes, 0) << "one joiner still owes its units";
    b.SendBattleInfo({{2, 20, 5}});
    Run(20);
    EXPECT_EQ(setup.writes, 1);
    // One merge receives the units of both joiners in a single list. The host does not write the
    // set-up once per joiner.
    EXPECT_EQ(setup.merged, (std::vector<TNetUnitInfo>{{1, 10, 0}, {1, 11, 2}, {2, 20, 5}}));
    EXPECT_TRUE(server->AllBattleInfosReceived());

    // The zeros in the middle and at the end, and the 255, would expose a copy that treated the
    // file as text or stopped at the first zero.
    const std::vector<std::uint8_t> file = {1, 2, 0, 255, 7, 0};
    ASSERT_TRUE(NetWriteFileAtomically(kNetBattleInfoFile, file));
    C_Config::GetInstancePtr()->ID_MAPA = 12;
    server->SendLoadMap();
    // Host and clients share one folder here. The order already carries the bytes, so the host's
    // file is removed before the clients run: whatever is read back below must have been written
    // by a client.
    std::filesystem::remove(log.Dir() / "MainMenu" / "battleInfo.rts");
    Run(20);
    // Each joiner compared its packs once, the host's map among them.
    EXPECT_EQ(compared(), 2 * 3);
    // The file name is built from the map number padded to three digits, so map 12 becomes
    // map_012.dat.
    EXPECT_TRUE(Logged("CNetClient : ID_CHECK_FILES -> File: .\\data_files\\map_012.dat = Different."));
    std::vector<std::uint8_t> written;
    ASSERT_TRUE(NetReadWholeFile(kNetBattleInfoFile, written));
    EXPECT_EQ(written, file) << "the client writes the host's file byte for byte";
    // The atomic write goes through a temporary file beside the target, and none may remain once
    // it has finished.
    EXPECT_FALSE(std::filesystem::exists(log.Dir() / "MainMenu" / "battleInfo.rts.tmp"));
    EXPECT_TRUE(a.IsConnected());
    EXPECT_EQ(States(), (std::vector<int>{CS_LOADING, CS_LOADING, CS_LOADING}));
    EXPECT_EQ(C_Config::GetInstancePtr()->secondIdList.size(), 4u);
    // The copy is taken before the second order, since that order uses the same list in the shared
    // config. Drawing again would hand out different sides for a battle that has already been
    // announced.
    const std::vector<std::int32_t> sides = C_Config::GetInstancePtr()->secondIdList;
    server->SendLoadMap();
    Run(20);
    EXPECT_EQ(C_Config::GetInstancePtr()->secondIdList, sides) << "the sides are drawn once per start";

    // The host counts as a player that has to load. Only when the two joiners and the host have
    // reported do the entries move on together to asking for the ready.
    a.SetMapLoaded();
    b.SetMapLoaded();
    server->SetMapLoaded();
    Run(20);
    EXPECT_EQ(States(), (std::vector<int>{CS_PRESS_READY, CS_PRESS_READY, CS_PRESS_READY}));
    EXPECT_TRUE(a.IsWaitingReady());
    EXPECT_TRUE(server->IsWaitingReady());
    a.SetReady();
    b.SetReady();
    server->SetReady();
    Run(20);
    EXPECT_EQ(States(), (std::vector<int>{CS_PLAYING, CS_PLAYING, CS_PLAYING}));
    EXPECT_EQ(a.GetOwnState(), OWN_PLAYING);
    EXPECT_FALSE(server->IsBattleHalted());
    EXPECT_FALSE(a.IsBattleHalted());
}

// Start pressed by the host and by a joiner while the other still loads: neither press is lost,
// both are declared once everyone has loaded, and the battle starts.
TEST_F(NetStartup, AReadyPressedBeforeEveryoneLoadedIsDeclaredOnceTheyHave) {
    Host(CNetNode::kGameBattle, 2);
    CNetClient& a = Join(CNetNode::kGameBattle, 1);
    ASSERT_TRUE(a.Connect("127.0.0.1"));
    Run(20);
    a.SendBattleInfo({{1, 10, 0}});
    Run(20);
    server->SendLoadMap();
    Run(20);
    // False means that the press was kept, not lost: IsReadyRequested stays true until the press
    // can be declared.
    EXPECT_FALSE(server->RequestReady()) << "the joiner has not loaded yet";
    EXPECT_TRUE(server->IsReadyRequested());
    server->SetMapLoaded();
    Run(20);
    EXPECT_FALSE(server->IsWaitingReady());
    // The host has loaded and the joiner has not, so the host's entry stops at loaded and its kept
    // press has to wait.
    EXPECT_EQ(States(), (std::vector<int>{CS_LOADED, CS_LOADING}));
    a.SetMapLoaded();
    EXPECT_FALSE(a.RequestReady()) << "the host has not asked for the ready yet";
    // This one run carries the rest of the start: the joiner's loaded message reaches the host,
    // the entries move to asking for the ready, both kept presses are declared and the battle
    // begins. Neither player presses a second time.
    Run(20);
    EXPECT_EQ(States(), (std::vector<int>{CS_PLAYING, CS_PLAYING}));
    EXPECT_EQ(a.GetOwnState(), OWN_PLAYING);
    // Declaring a kept press uses it up, on the host as on the client.
    EXPECT_FALSE(server->IsReadyRequested());
    EXPECT_FALSE(a.IsReadyRequested());
    EXPECT_TRUE(Logged("Every player has loaded: the early ready is declared"));
}

TEST_F(NetStartup, ACampaignHostSendsTheLoadOrderItselfAndTheNationsStayDistinct) {
    hooks.localNation = 0;
    // There is no set-up record in a campaign and no units are awaited. Nothing below calls
    // SendLoadMap, yet the entries reach loading, because the host sends the order itself once
    // both joiners are in.
    Host(CNetNode::kGameCampaign, 3, nullptr);
    ASSERT_TRUE(Join(CNetNode::kGameCampaign, 3).Connect("127.0.0.1"));
    ASSERT_TRUE(Join(CNetNode::kGameCampaign, 5).Connect("127.0.0.1"));
    Run(40);
    EXPECT_EQ(States(), (std::vector<int>{CS_LOADING, CS_LOADING, CS_LOADING}));
    std::vector<int> nations;
    for (int i = 0; i < 3; ++i) nations.push_back(server->Clients().clients[static_cast<std::size_t>(i)].nation);
    EXPECT_EQ(nations, (std::vector<int>{0, 3, 5}));
    EXPECT_TRUE(clients[0]->IsConnected() && clients[1]->IsConnected());
    EXPECT_FALSE(std::filesystem::exists(log.Dir() / "MainMenu" / "battleInfo.rts")) << "a campaign carries no battle info";
    EXPECT_TRUE(Logged("CNetServer::Start( 3 ) : Manager Server started, waiting for Netconnections."));
}

// A seat list is matched to the table by index, so seats[1] belongs to the first joiner. For {0,
// 7, 2}, 7 is not a nation, so the first joiner keeps the 3 he asked for, while the second gets 2
// instead of 5. The list {0, 4} has two seats for three players and is ignored as a whole, which
// gives 0, 3, 5.
struct SeatCase {
    std::vector<std::int32_t> seats;  // the host's seat list
    std::vector<int> nations;         // what the table holds after the joiners asked for 3 and 5
};

class NetStartupSeats : public NetStartup, public ::testing::WithParamInterface<SeatCase> {};

TEST_P(NetStartupSeats, ACampaignSetUpBySeatsGivesEachJoinerTheNationTheHostChoseForItsSeat) {
    C_Config::GetInstancePtr()->firstIdList = GetParam().seats;
    hooks.localNation = 0;
    Host(CNetNode::kGameCampaign, 3, nullptr);
    ASSERT_TRUE(Join(CNetNode::kGameCampaign, 3).Connect("127.0.0.1"));
    ASSERT_TRUE(Join(CNetNode::kGameCampaign, 5).Connect("127.0.0.1"));
    Run(40);
    std::vector<int> nations;
    for (int i = 0; i < 3; ++i) nations.push_back(server->Clients().clients[static_cast<std::size_t>(i)].nation);
    EXPECT_EQ(nations, GetParam().nations);
    // The load order seats each joiner.
    EXPECT_TRUE(clients[0]->IsConnected() && clients[1]->IsConnected());
    // A client's seat is its index in the host's table, so the first joiner has 1 and the host has
    // 0.
    EXPECT_EQ(clients[0]->GetSeat(), 1);
    EXPECT_EQ(clients[1]->GetSeat(), 2);
    // The fixture's constructor empties secondIdList but not this list, so it is emptied here;
    // otherwise the following campaigns would start with these seats.
    C_Config::GetInstancePtr()->firstIdList.clear();
}

// A list of another length, or a seat without a nation, leaves the choice to the joiners.
INSTANTIATE_TEST_SUITE_P(HostSeats, NetStartupSeats,
                         ::testing::Values(SeatCase{{0, 4, 2}, {0, 4, 2}}, SeatCase{{0, 5, 3}, {0, 5, 3}},
                                           SeatCase{{0, 7, 2}, {0, 3, 2}}, SeatCase{{0, 4}, {0, 3, 5}}));

// A lobby room's campaign: the seats follow the room's rows, whatever order the joiners came in;
// the load order tells each his seat. Without a room order they stay in connection order.
TEST_F(NetStartup, ACampaignFromARoomSeatsThePlayersInTheRoomsOrder) {
    // Zoe connects first and Ann second in each case, so connection order gives Zoe 1 and Ann 2.
    // Only the first room asks for something else: it lists Ann before Zoe, and the two change
    // places.
    const struct { std::vector<std::string> room; std::vector<std::string> seated; int zoe; int ann; } cases[] = {
        {{"Host", "Ann", "Zoe"}, {"Host", "Ann", "Zoe"}, 2, 1},
        {{}, {"Host", "Zoe", "Ann"}, 1, 2},
        {{"Host", "Zoe"}, {"Host", "Zoe", "Ann"}, 1, 2},  // one not in the room: after those who are
    };
    C_Config& config = *C_Config::GetInstancePtr();
    // The name lives in the shared config, so it is kept here and put back after the last case.
    const std::string saved = config.PLAYER_NAME;
    for (const auto& c : cases) {
        // The room sizes 3, 0 and 2 differ, so the number in a failure message is enough to tell
        // which case it was.
        SCOPED_TRACE(c.room.size());
        clients.clear();
        hooks.localNation = 0;
        // Host and joiners read their name from the same config field. It is therefore rewritten
        // before each of them is created, and the order of these writes decides who is called
        // what.
        std::snprintf(config.PLAYER_NAME, sizeof config.PLAYER_NAME, "Host");
        Host(CNetNode::kGameCampaign, 3, nullptr).SetRoomOrder(c.room);
        std::snprintf(config.PLAYER_NAME, sizeof config.PLAYER_NAME, "Zoe");
        ASSERT_TRUE(Join(CNetNode::kGameCampaign, 3).Connect("127.0.0.1"));
        std::snprintf(config.PLAYER_NAME, sizeof config.PLAYER_NAME, "Ann");
        ASSERT_TRUE(Join(CNetNode::kGameCampaign, 5).Connect("127.0.0.1"));
        Run(40);
        std::vector<std::string> seated;
        for (int i = 0; i < 3; ++i) seated.emplace_back(server->Clients().clients[static_cast<std::size_t>(i)].name);
        EXPECT_EQ(seated, c.seated);
        EXPECT_EQ(clients[0]->GetSeat(), c.zoe);
        EXPECT_EQ(clients[1]->GetSeat(), c.ann);
        // Each keeps the nation he came with.
        EXPECT_EQ(server->Clients().clients[static_cast<std::size_t>(c.zoe)].nation, 3);
        // The nation moves with the player, not with the entry: in the first case entry 1 ends up
        // with Ann's 5 and entry 2 with Zoe's 3.
        EXPECT_EQ(server->Clients().clients[static_cast<std::size_t>(c.ann)].nation, 5);
        // The line is expected only where the order really changed, which is the case that seats
        // Zoe at 2. It names the joiners and leaves out the host, who does not move.
        EXPECT_EQ(Logged("CNetServer : seats in the room's order: Ann Zoe\n"), c.zoe == 2);
        // Without this, the line logged in the first case would still be found in the later ones.
        lines.clear();
    }
    std::snprintf(config.PLAYER_NAME, sizeof config.PLAYER_NAME, "%s", saved.c_str());
}

TEST_F(NetStartup, ASeatTheHostGaveANationRefusesAnotherBeforeTheLoad) {
    // Three seats for three players, so the list applies: the joiner below asks for 3 and is given
    // the 4 of seat 1.
    C_Config::GetInstancePtr()->firstIdList = {0, 4, 2};
    hooks.localNation = 0;
    Host(CNetNode::kGameCampaign, 3, nullptr);
    CNetClient& joiner = Join(CNetNode::kGameCampaign, 3);
    ASSERT_TRUE(joiner.Connect("127.0.0.1"));
    Run(40);
    // One of two joiners: no load order yet.
    EXPECT_EQ(server->Clients().clients[0].state, CS_CONNECTED);
    EXPECT_EQ(server->Clients().clients[1].nation, 4);
    // 5 and 6 are held by nobody and 2 belongs to the other seat. The refusal therefore does not
    // depend on whether the nation is free: the seat simply keeps its 4.
    for (int asked : {5, 6, 2}) {
        joiner.SendNationChange(asked);
        Run(10);
        EXPECT_EQ(server->Clients().clients[1].nation, 4) << asked;
    }
    EXPECT_TRUE(Logged("CNetServer : seat 1 plays the host's nation 4\n"));
    C_Config::GetInstancePtr()->firstIdList.clear();
}

// As with the campaign's seats, the index is the table entry: {0, 4, 2} turns the joiners' 3 and 5
// into 4 and 2, while the two seats of {0, 4} do not fit three players and leave 3 and 5. Both
// lists are tried with and without a bought set-up and give the same result.
struct BattleSeatCase {
    std::vector<std::int32_t> seats;  // the seat list when the host starts
    std::vector<int> nations;         // the table and each joiner's army after the load order
    bool bought = true;               // the host's set-up record, or the map's own armies
};

class NetStartupBattleSeats : public NetStartup, public ::testing::WithParamInterface<BattleSeatCase> {};

TEST_P(NetStartupBattleSeats, ABattleSetUpInTheMenusSeatsEachJoinerAsTheNationTheHostBoughtFor) {
    // Has to be in place before Host. A battle's load order puts the drawn sides into this same
    // list, so its meaning changes during the start.
    C_Config::GetInstancePtr()->secondIdList = GetParam().seats;
    hooks.localNation = 0;
    Host(CNetNode::kGameBattle, 3, GetParam().bought ? SomeSetup() : nullptr);
    ASSERT_TRUE(Join(CNetNode::kGameBattle, 3).Connect("127.0.0.1"));
    ASSERT_TRUE(Join(CNetNode::kGameBattle, 5).Connect("127.0.0.1"));
    Run(40);
    // The order goes out although no joiner has sent units; only the seats matter here.
    server->SendLoadMap();
    Run(40);
    std::vector<int> nations;
    for (int i = 0; i < 3; ++i) nations.push_back(server->Clients().clients[static_cast<std::size_t>(i)].nation);
    EXPECT_EQ(nations, GetParam().nations);
    // The table is the host's view and this is the client's. They have to agree, or a joiner would
    // command another army than the one the host recorded for him.
    EXPECT_EQ(clients[0]->GetPlayerArmy(), GetParam().nations[1]);
    EXPECT_EQ(clients[1]->GetPlayerArmy(), GetParam().nations[2]);
    C_Config::GetInstancePtr()->secondIdList.clear();
}

// A list of another length (the headless start's) leaves the choice to the joiners.
INSTANTIATE_TEST_SUITE_P(HostSeats, NetStartupBattleSeats,
                         ::testing::Values(BattleSeatCase{{0, 4, 2}, {0, 4, 2}}, BattleSeatCase{{0, 4}, {0, 3, 5}},
                                           BattleSeatCase{{0, 4, 2}, {0, 4, 2}, false},
                                           BattleSeatCase{{0, 4}, {0, 3, 5}, false}));

TEST_F(NetStartup, BattleInfoCodesEachMemberWithItsTopBitInverted) {
    BitStream stream;
    NetWriteBattleUnits(stream, {{0, 101, -1}});
    // The first code is the number of records, written as it is. The three members follow with
    // their top bit inverted: 0 becomes 0x80000000, 101 becomes 0x80000065 and -1, which is
    // 0xFFFFFFFF, becomes 0x7FFFFFFF.
    std::uint32_t codes[4] = {};
    for (std::uint32_t& code : codes) ASSERT_TRUE(stream.ReadBitsOfValue(code, 32));
    EXPECT_EQ(codes[0], 1u);
    EXPECT_EQ(codes[1], 0x80000000u);
    EXPECT_EQ(codes[2], 0x80000000u + 101u);
    EXPECT_EQ(codes[3], 0x7FFFFFFFu);
    stream.ResetReadPointer();
    std::vector<TNetUnitInfo> back;
    // 64 is the most records the reader accepts, and a single one is well within it.
    ASSERT_TRUE(NetReadBattleUnits(stream, 64, back));
    EXPECT_EQ(back, (std::vector<TNetUnitInfo>{{0, 101, -1}}));

    BitStream empty;
    NetWriteBattleUnits(empty, {});
    // An empty list still sends its count of 0, so the reader can tell it from a message that was
    // cut short.
    EXPECT_EQ(empty.GetNumberOfBitsUsed(), 32u);
}

TEST_F(NetStartup, LoadMapCarriesTheFieldsInOrderAndSendsFastMovementAsOne) {
    C_Config& config = *C_Config::GetInstancePtr();
    // Fields that lie next to each other in the message get different values, so two of them
    // written in the wrong order would fail the checks below.
    config.ID_MAPA = 7;
    config.HISTORIC_RIGOR = 2;
    config.difficulty = 3;
    config.LIGHTING_TYPE = 4;
    config.WeatherType = 5;
    config.TimeOfDay = 1;
    config.NUMBER_OF_UNITS = 2.0f;
    hooks.limit = 90;
    Host(CNetNode::kGameBattle, 2);
    // A bare peer is used instead of a CNetClient because the test needs the raw message, which a
    // client would consume and act upon.
    auto peer = net.CreateClient();
    peer->Connect("127.0.0.1", Port(), 0, 0);
    std::vector<std::unique_ptr<NetPacket>> got;
    // Run cannot be used here: it polls only the server and the clients in the fixture, and this
    // peer's packets have to be kept.
    auto run = [&](int ms) {
        for (int i = 0; i < ms; ++i) {
            server->Control();
            while (auto p = peer->Receive()) got.push_back(std::move(p));
            net.Advance(1);
        }
    };
    run(20);
    // The load order carries the file's bytes, so the file has to exist before the order is sent.
    ASSERT_TRUE(NetWriteFileAtomically(kNetBattleInfoFile, {9, 8, 7}));
    got.clear();
    server->SendLoadMap();
    run(10);
    const auto it = std::find_if(got.begin(), got.end(), [](const auto& p) { return p->Id() == ID_LOAD_MAP; });
    ASSERT_NE(it, got.end());
    BitStream in = NetPacketReader(**it);
    // v[0] is the map, v[1] and v[2] stand before the seven flags, and the rest follow them. The
    // four sides are read into their own vector.
    std::int32_t v[12] = {};
    bool flags[7] = {};
    in.ReadInt(v[0]);  // map
    std::vector<std::int32_t> sides(4);
    for (auto& s : sides) in.ReadInt(s);
    in.ReadInt(v[1]);
    in.ReadInt(v[2]);
    for (bool& f : flags) in.ReadBool(f);
    // Six integers follow the flags, v[3] to v[8]. v[9] takes 32 bits that already belong to the
    // next fields, and the read offset is moved back by the same 32 further down.
    for (int i = 3; i <= 9; ++i) in.ReadInt(v[i]);
    EXPECT_EQ(v[0], 7);
    // The sides are drawn in random order, so they are sorted first: the check is that each of 0
    // to 3 occurs once, not where it stands.
    std::sort(sides.begin(), sides.end());
    EXPECT_EQ(sides, (std::vector<std::int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(v[1], 2) << "historic rigour";
    EXPECT_EQ(v[2], 3) << "difficulty";
    EXPECT_EQ(v[3], 1) << "FAST_UNIT_MOVEMENT 0 goes out as 1";
    EXPECT_EQ(config.FAST_UNIT_MOVEMENT, 1);
    EXPECT_EQ(v[4], 90) << "turn time limit";
    EXPECT_EQ(v[5], 7) << "map again";
    EXPECT_EQ(v[6], 4) << "lighting";
    EXPECT_EQ(v[7], 5) << "weather";
    EXPECT_EQ(v[8], 1) << "time of day";
    in.SetReadOffset(in.GetReadOffset() - 32);
    bool menu = false, rules[6] = {}, more[5] = {};
    float factor = 0;
    in.ReadBool(menu);
    for (bool& r : rules) in.ReadBool(r);
    in.ReadFloat(factor);
    for (bool& r : more) in.ReadBool(r);
    // The right factor also shows that the number of bools before it is right. One more or one
    // fewer would shift the bits the float is read from.
    EXPECT_EQ(factor, 2.0f);
    std::int32_t entry = 0, length = 0;
    in.ReadInt(entry);
    in.ReadInt(length);
    // The file starts on a byte boundary after fields that do not fill whole bytes. Reading
    // without this step would take the bytes from the wrong bit position.
    in.AlignReadToByteBoundary();
    std::uint8_t bytes[3] = {};
    in.ReadAlignedBytes(bytes, 3);
    EXPECT_FALSE(in.ReadFailed());
    // The table entry of the receiver, by which a joiner learns his seat: the only joiner has
    // entry 1.
    EXPECT_EQ(entry, 1);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(bytes[0], 9);
    EXPECT_EQ(bytes[2], 7);
}

TEST_F(NetStartup, ALeftEntryNeverBlocksAndAFreeOneDoes) {
    const struct { std::vector<int> states; int next; } cases[] = {
        {{CS_CONNECTED, CS_LEFT, CS_CONNECTED}, CS_LOADING},
        {{CS_CONNECTED, CS_FREE, CS_CONNECTED}, CS_CONNECTED},
        {{CS_LOADED, CS_LEFT, CS_LOADED}, CS_PRESS_READY},
    };
    for (const auto& c : cases) {
        Host(CNetNode::kGameBattle, static_cast<int>(c.states.size()));
        // The states are written straight into the table and a single step is taken, so the rule
        // is tested without connections or time. Within a case only the middle entry differs from
        // its neighbours.
        for (std::size_t i = 0; i < c.states.size(); ++i) server->Clients().clients[i].state = c.states[i];
        server->StepStartUp();
        EXPECT_EQ(server->Clients().clients[0].state, c.next);
        if (c.next == CS_PRESS_READY) {
            EXPECT_EQ(server->Clients().clients[1].state, CS_PRESS_READY) << "a left entry too";
        }
        server.reset();
    }
}

TEST_F(NetStartup, PauseAndResumeOnlyWhilePlayingOrPaused) {
    // The last column is the number of speed changes the hooks see. Pausing a paused game leaves
    // the state alone but still sets the speed, hence 1. While loading or ready the request has no
    // effect, hence 0.
    const struct { int state; bool pause; int after; std::size_t speeds; } cases[] = {
        {CS_PLAYING, true, CS_PAUSED, 1}, {CS_PAUSED, true, CS_PAUSED, 1}, {CS_PAUSED, false, CS_PLAYING, 1},
        {CS_PLAYING, false, CS_PLAYING, 1}, {CS_LOADING, true, CS_LOADING, 0}, {CS_READY, true, CS_READY, 0},
    };
    for (const auto& c : cases) {
        Host(CNetNode::kGameBattle, 2);
        // The hooks outlive the servers of this loop, so the record is emptied for each case.
        hooks.speeds.clear();
        server->Clients().clients[0].state = c.state;
        server->RequestPause(c.pause);
        EXPECT_EQ(server->Clients().clients[0].state, c.after) << c.state << " " << c.pause;
        EXPECT_EQ(hooks.speeds.size(), c.speeds);
        server.reset();
    }
}

TEST_F(NetStartup, AClosedPortMakesEveryAttemptWithPausesThenFails) {
    // An unanswered attempt now fails after 300 ms of fake time. Nothing listens on port 1336,
    // because this test starts no server.
    net.SetTimeout(300);
    CNetClient& client = Join(CNetNode::kGameBattle, 1, 1336);
    const std::uint32_t start = net.Now();
    EXPECT_FALSE(client.Connect("127.0.0.1"));
    EXPECT_EQ(client.GetConnectionAttempts(), 15);
    // Fifteen attempts have fourteen pauses between them, so the attempts alone take 4500 ms and
    // the pauses come on top. It is a lower bound, since polling may add a little.
    EXPECT_GE(net.Now() - start, 15u * 300u + 14u * CNetClient::kRetryPauseMs);
    EXPECT_TRUE(Logged("CNetClient::Connect( 127.0.0.1 ) :0"));
    EXPECT_FALSE(client.Connect("127.0.0.1"));
    EXPECT_EQ(client.GetConnectionAttempts(), 16) << "the attempts are never reset: one more";
    // A failure noticed outside Connect retries only while attempts are left.
    client.Peer()->Connect("127.0.0.1", 1336, 0, 0);
    // 2000 ms is well beyond the 300 ms timeout, so Control does see this attempt fail. With the
    // allowed attempts used up it starts no new one, and the count stays at 16.
    for (int ms = 0; ms < 2000; ++ms) {
        client.Control();
        net.Advance(1);
    }
    EXPECT_EQ(client.GetConnectionAttempts(), 16);
    EXPECT_EQ(client.GetStoredAddress(), "127.0.0.1");
}

TEST_F(NetStartup, ConnectGivesUpAtItsTimeLimitWhateverTheAttemptCount) {
    // The limit is raised far beyond what fits into the time allowed, so that only the clock can
    // end the wait.
    WriteConstants("<Constant Name=\"MAX_CONNECT_ATTEMPTS\" Value=\"1000\"/>");
    CMultiplayerConstantsLoader().Load();
    // An ASSERT, because with the ordinary limit Connect could end by count and the checks below
    // would not be about time at all.
    ASSERT_EQ(CMultiplayerConstantsLoader::Constants().MAX_CONNECT_ATTEMPTS, 1000);
    net.SetTimeout(1000);
    CNetClient& client = Join(CNetNode::kGameBattle, 1, 1336);
    const std::uint32_t start = net.Now();
    EXPECT_FALSE(client.Connect("127.0.0.1"));
    EXPECT_LT(client.GetConnectionAttempts(), 1000);
    EXPECT_GE(net.Now() - start, CNetClient::kConnectTimeCapMs);
    // The extra 2000 ms leave room for an attempt or a pause that is already running when the
    // limit is reached.
    EXPECT_LE(net.Now() - start, CNetClient::kConnectTimeCapMs + 2000);
    EXPECT_TRUE(Logged("CNetClient::Connect( 127.0.0.1 ) : no answer in time"));
}

TEST_F(NetStartup, ARefusalEndsTheWait) {
    Host(CNetNode::kGameBattle, 2);
    ASSERT_TRUE(Join(CNetNode::kGameBattle, 1).Connect("127.0.0.1"));
    CNetClient& late = Join(CNetNode::kGameBattle, 2);
    EXPECT_FALSE(late.Connect("127.0.0.1"));
    // A refusal is an answer, so Connect does not spend its remaining attempts as it does when
    // nobody replies.
    EXPECT_EQ(late.GetConnectionAttempts(), 1);
    EXPECT_TRUE(Logged("CNetClient : ID_NO_FREE_INCOMING_CONNECTIONS\n"));
}

// The seat a player left stays his: a newcomer hears the game is under way, not that it is full.
TEST_F(NetStartup, AConnectionWithoutAFreeEntryAfterAPlayerLeftIsRefusedAsUnderWay) {
    Host(CNetNode::kGameBattle, 2);
    CNetClient& first = Join(CNetNode::kGameBattle, 1);
    ASSERT_TRUE(first.Connect("127.0.0.1"));
    first.Disconnect();
    Run(20);
    // The entry is left, not free. The connection's slot is open again, so the next peer can still
    // connect, but the host has no entry to give it.
    EXPECT_EQ(server->Clients().clients[1].state, CS_LEFT);
    CNetClient& second = Join(CNetNode::kGameBattle, 2);
    EXPECT_FALSE(second.Connect("127.0.0.1")) << "the refusal ends the wait";
    Run(50);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("CNetServer : ID_NEW_INCOMING_CONNECTION refused: the game is under way") == 0;
    }));
    EXPECT_FALSE(second.Peer()->IsConnected());
    EXPECT_TRUE(second.WasRefused());
    EXPECT_EQ(second.GetRefusal(), static_cast<int>(NetRefusal::UnderWay));
    EXPECT_EQ(second.GetConnectionAttempts(), 1);
    EXPECT_EQ(second.GetOwnState(), OWN_ENDED) << "it had been admitted: its connection ended";
    EXPECT_TRUE(Logged("CNetClient : ID_NO_FREE_INCOMING_CONNECTIONS\n"));
    EXPECT_TRUE(Logged("CNetClient::Connect( 127.0.0.1 ) :0"));
    // The refused newcomer must not touch the entry of the player who left.
    EXPECT_EQ(server->Clients().clients[1].state, CS_LEFT);
}

// A quit is followed by the close of its connection: the host marks the player left once, with
// the message's trace and one line in the game's log; a client hears its host quit the same way.
TEST_F(NetStartup, APlayerWhoQuitsLeavesOnceAndAClientHearsItsHostQuit) {
    // Three players, so that one joiner remains to be told when the other quits.
    Host(CNetNode::kGameBattle, 3);
    CNetClient& first = Join(CNetNode::kGameBattle, 1);
    ASSERT_TRUE(first.Connect("127.0.0.1"));
    CNetClient& second = Join(CNetNode::kGameBattle, 2);
    ASSERT_TRUE(second.Connect("127.0.0.1"));
    Run(50);
    ASSERT_EQ(States()[1], CS_CONNECTED);
    first.Disconnect();
    Run(50);
    EXPECT_EQ(States()[1], CS_LEFT);
    EXPECT_NE(States()[2], CS_LEFT);
    EXPECT_TRUE(Logged("CNetServer : ID_QUIT\n"));
    // One line from the host, one from the other player the host told.
    EXPECT_EQ(log.Count("has left the network game"), 2u);
    EXPECT_EQ(log.Count("CNetClient::HandleClientsManager"), 1u);
    EXPECT_EQ(second.Clients().clients[1].state, CS_LEFT) << "the host told the others";
    // A joiner's quit must not be reported as the host's. This is checked before the host goes,
    // since the line is expected after that.
    EXPECT_EQ(log.Count("The host has left the network game"), 0u);

    // Only the second client is still connected and polled, so the host's quit is heard by one
    // client and logged once.
    server->Release();
    Run(50);
    EXPECT_TRUE(Logged("CNetClient : ID_QUIT\n"));
    EXPECT_EQ(log.Count("The host has left the network game"), 1u);
    EXPECT_EQ(second.GetOwnState(), OWN_ENDED);
    EXPECT_EQ(second.Clients().clients[0].state, CS_LEFT);
}

// Over ENet the client has usually returned from Connect before the host's frame finds no entry:
// the refusal then arrives as 19 on a connected client, never as the host leaving (20).
TEST_F(NetStartup, AnAdmittedClientWithoutAnEntryIsRefusedAsUnderWayOverTheUdpPeers) {
    server = std::make_unique<CNetServer>();
    ASSERT_TRUE(server->Init(CNetNode::kGameBattle));
    server->SetListenPort(0);
    ASSERT_TRUE(server->Start(2, SomeSetup()));
    const std::uint16_t port = server->Peer()->GetLocalAddress().port;
    // Connect's waits service the host's peer but run no frame of the host, so Connect returns
    // once the peer has accepted, before the host has looked at its table.
    auto joiner = [&](int nation) {
        hooks.localNation = nation;
        auto client = std::make_unique<CNetClient>(NetPeerFactory::CreateClient, [this](std::uint32_t) {
            server->Peer()->Service();
            std::this_thread::yield();
        });
        EXPECT_TRUE(client->Init(CNetNode::kGameBattle));
        client->SetServerPort(port);
        return client;
    };
    // These peers use real sockets, so the fake clock is no help and real time sets the limit. The
    // one deadline is shared by the waits below.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Polls the host and one client until the condition holds. It returns false at the deadline,
    // so a message that does not arrive fails the test instead of hanging it.
    auto pumpUntil = [&](const std::function<bool()>& done, CNetClient& client) {
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            server->Control();
            client.Control();
            std::this_thread::yield();
        }
        return true;
    };
    auto first = joiner(1);
    ASSERT_TRUE(first->Connect("127.0.0.1"));
    ASSERT_TRUE(pumpUntil([&] { return server->Clients().clients[1].state == CS_CONNECTED; }, *first));
    first->Disconnect();
    ASSERT_TRUE(pumpUntil([&] { return server->Clients().clients[1].state == CS_LEFT; }, *first));
    auto second = joiner(2);
    ASSERT_TRUE(second->Connect("127.0.0.1")) << "the peer had a free slot";
    ASSERT_TRUE(pumpUntil([&] { return second->WasRefused(); }, *second));
    EXPECT_EQ(second->GetRefusal(), static_cast<int>(NetRefusal::UnderWay)) << "the first player's seat is left";
    EXPECT_FALSE(second->Peer()->IsConnected());
    EXPECT_EQ(second->GetOwnState(), OWN_ENDED);
    EXPECT_TRUE(Logged("CNetClient : ID_NO_FREE_INCOMING_CONNECTIONS\n"));
    second->Release();
    first->Release();
}

TEST_F(NetStartup, TheRolesConnectOverTheUdpPeersOnLoopback) {
    server = std::make_unique<CNetServer>();
    ASSERT_TRUE(server->Init(CNetNode::kGameBattle));
    server->SetListenPort(0);
    ASSERT_TRUE(server->Start(2, SomeSetup()));
    hooks.localNation = 2;
    // Connect waits by polling the host: nothing sleeps.
    CNetClient client(NetPeerFactory::CreateClient, [this](std::uint32_t) {
        server->Control();
        std::this_thread::yield();
    });
    ASSERT_TRUE(client.Init(CNetNode::kGameBattle));
    client.SetServerPort(server->Peer()->GetLocalAddress().port);
    ASSERT_TRUE(client.Connect("127.0.0.1"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // A finished Connect does not mean that the table has arrived. The loop waits for a copy with
    // both entries, the joiner's nation and the host already loading, polling both ends meanwhile.
    while (client.Clients().count != 2 || client.Clients().clients[1].nation != 2 ||
           client.Clients().clients[0].state != CS_LOADING) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the table never reached the client";
        server->Control();
        client.Control();
        std::this_thread::yield();
    }
    EXPECT_EQ(server->Clients().clients[1].nation, 2);
    EXPECT_EQ(server->Clients().clients[0].state, CS_LOADING);
    client.Release();
}

// A joiner's messages sent straight from a peer, as a hostile client would.
class NetStartupInput : public NetStartup {
protected:
    // Connects two bare peers to a host for three. Their static data begins with the name, pa or
    // pb, and holds the nation, 1 or 2, in its last four bytes, low byte first. They connect in
    // order, so peers[0] has table entry 1 and peers[1] has entry 2.
    void SetUp() override {
        Host(CNetNode::kGameBattle, 3);
        for (int i = 0; i < 2; ++i) {
            peers.push_back(net.CreateClient());
            const std::uint8_t data[24] = {'p', static_cast<std::uint8_t>('a' + i), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                           0,   0,                                  0, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(i + 1), 0, 0, 0};
            peers.back()->SetStaticData(data, sizeof data);
            peers.back()->Connect("127.0.0.1", Port(), 0, 0);
        }
        Pump(20);
    }
    void Pump(int ms) {
        for (int i = 0; i < ms; ++i) {
            server->Control();
            // What the host sends is read and thrown away, since these tests look only at the
            // host's state and log.
            for (auto& p : peers) while (p->Receive()) {}
            net.Advance(1);
        }
    }
    // Sends and then pumps, so the host has handled the message by the time this returns and the
    // caller can check at once.
    void SendFrom(int peer, const BitStream& stream) {
        peers[static_cast<std::size_t>(peer)]->Send(stream, NetPriority::High, NetReliability::ReliableOrdered, kNetGameChannel);
        Pump(5);
    }
    const T_ClientInfo& Entry(int i) const { return server->Clients().clients[static_cast<std::size_t>(i)]; }
    std::vector<std::unique_ptr<NetClientPeer>> peers;
};

TEST_F(NetStartupInput, NationChangesAreCheckedBeforeTheyApply) {
    ASSERT_EQ(Entry(1).nation, 1);
    ASSERT_EQ(Entry(2).nation, 2);
    server->Clients().clients[0].state = CS_CONNECTED;  // before the start
    // The rows build on each other. 7 and -2 are out of range, 2 is the other joiner's and 0 the
    // host's, so the entry stays at 1. Then 5 is taken, -1 gives the nation up, and 6 is taken.
    const struct { int nation; int expected; } cases[] = {{7, 1}, {-2, 1}, {2, 1}, {0, 1}, {5, 5}, {-1, -1}, {6, 6}};
    hooks.localNation = 0;
    // Gives the host nation 0, which makes the request for 0 a clash with a player.
    server->Clients().clients[0].nation = 0;
    for (const auto& c : cases) {
        BitStream m = NetMessageBegin(ID_CLIENT_NATION_CHANGE);
        m.WriteCompressed(static_cast<std::int32_t>(c.nation));
        SendFrom(0, m);
        EXPECT_EQ(Entry(1).nation, c.expected) << c.nation;
    }
    server->Clients().clients[0].state = CS_PLAYING;
    BitStream late = NetMessageBegin(ID_CLIENT_NATION_CHANGE);
    late.WriteCompressed(static_cast<std::int32_t>(4));
    SendFrom(0, late);
    EXPECT_EQ(Entry(1).nation, 6) << "never after the start";
}

TEST_F(NetStartupInput, AnUnknownIdIsLoggedWithTheSendersNameOrNone) {
    // 200 is 0xC8. The log writes that byte as \xC8 and the printable A as itself, which gives the
    // data \xC8A expected below.
    BitStream odd = NetMessageBegin(200);
    odd.WriteByte('A');
    SendFrom(0, odd);
    EXPECT_TRUE(Logged("CNetServer::Control() -> pa: identificador no valido. Data = \\xC8A\n")) << lines.back();
    peers[1]->Disconnect(0);
    Pump(20);
    // An entry stays taken after its player has left, so it is freed by hand to admit the next
    // peer. That one sends no static data and so has no name, which leaves the log's name empty.
    server->Clients().clients[2].state = CS_FREE;
    peers.push_back(net.CreateClient());
    peers.back()->Connect("127.0.0.1", Port(), 0, 0);
    Pump(20);
    SendFrom(2, odd);
    EXPECT_TRUE(Logged("CNetServer::Control() -> : identificador no valido. Data = \\xC8A\n")) << lines.back();
}

TEST_F(NetStartupInput, OnlyTurnStatesComeFromAClient) {
    // 3, 8 and 11 are refused and 9 and 10 accepted. The rows build on each other, so after 11 the
    // entry still holds the 10 of the row before.
    const struct { int state; int expected; } cases[] = {{3, CS_CONNECTED}, {8, CS_CONNECTED}, {9, 9}, {10, 10}, {11, 10}};
    for (const auto& c : cases) {
        BitStream m = NetMessageBegin(ID_MAN_NEW_CLIENT_STATE);
        m.WriteInt(c.state);
        SendFrom(0, m);
        EXPECT_EQ(Entry(1).state, c.expected) << c.state;
    }
}

TEST_F(NetStartupInput, BattleInfoIsCheckedAndASecondReplacesTheFirst) {
    auto send = [&](int peer, const std::vector<TNetUnitInfo>& units) {
        BitStream m = NetMessageBegin(ID_BATTLE_INFO);
        NetWriteBattleUnits(m, units);
        SendFrom(peer, m);
    };
    send(0, {{2, 10, 0}});                        // another nation's unit
    send(0, {{1, 10, 6}});                        // rank beyond 5
    send(0, {{1, 1000, 0}});                      // no such model
    send(0, std::vector<TNetUnitInfo>(65, {1, 10, 0}));  // beyond the 64 records
    EXPECT_EQ(server->GetBattleInfosReceived(), 0);
    send(0, {{1, 10, 0}});
    // The second message is valid too and replaces the first: the count stays at 1, and the merge
    // below contains model 12, not 10.
    send(0, {{1, 12, 3}});
    EXPECT_EQ(server->GetBattleInfosReceived(), 1) << "one message per entry";
    EXPECT_EQ(setup.writes, 0);
    // This is the last joiner whose units were missing, so its message sets off the merge.
    send(1, {{2, 20, 1}});
    EXPECT_EQ(setup.writes, 1);
    EXPECT_EQ(setup.merged, (std::vector<TNetUnitInfo>{{1, 12, 3}, {2, 20, 1}}));
    BitStream cut = NetMessageBegin(ID_BATTLE_INFO);
    // Announces two records and carries none. The message is dropped, and no second merge takes
    // place.
    cut.WriteBitsOfValue(2, 32);
    SendFrom(1, cut);
    EXPECT_EQ(setup.writes, 1);
}

TEST_F(NetStartupInput, BattleInfoOverThePlayersCreditsIsRefusedAndNamesItsSender) {
    setup.credits = 100;
    BitStream over = NetMessageBegin(ID_BATTLE_INFO);
    NetWriteBattleUnits(over, {{1, 60, 0}, {1, 50, 0}});
    SendFrom(0, over);
    EXPECT_EQ(server->GetBattleInfosReceived(), 0);
    bool refused = false;
    // Only the start of the line is compared, up to the opening bracket, because what follows in
    // the brackets is not part of this check.
    for (const std::string& line : lines)
        refused = refused || (line.find("CNetServer :pa: ID_BATTLE_INFO refused: units costing 110 over the 100 credits of nation 1 (") == 0);
    EXPECT_TRUE(refused) << lines.back();
    BitStream within = NetMessageBegin(ID_BATTLE_INFO);
    NetWriteBattleUnits(within, {{1, 60, 0}, {1, 40, 0}});
    SendFrom(0, within);
    EXPECT_EQ(server->GetBattleInfosReceived(), 1);
}

TEST_F(NetStartupInput, BattleInfoWithoutASetUpRecordIsDropped) {
    // Replaces the host from SetUp with one that has no record. The peers of SetUp belonged to
    // that host, so they are dropped and a new one is connected as peers[0].
    Host(CNetNode::kGameBattle, 2, nullptr);
    peers.clear();
    peers.push_back(net.CreateClient());
    peers.back()->Connect("127.0.0.1", Port(), 0, 0);
    Pump(20);
    BitStream m = NetMessageBegin(ID_BATTLE_INFO);
    // An empty list breaks no rule on units, so the missing record is the reason it is dropped.
    NetWriteBattleUnits(m, {});
    SendFrom(0, m);
    EXPECT_EQ(server->GetBattleInfosReceived(), 0);
    EXPECT_EQ(setup.writes, 0);
}

// A host sending straight from its peer to one client.
class NetStartupClient : public NetStartup {
protected:
    // Sets a real client against a bare server peer. No host logic runs, so the client receives
    // only the messages a test sends, and its answers are recorded in got.
    void SetUp() override {
        host = net.CreateServer();
        ASSERT_TRUE(host->Start(3, 0, 0));
        hooks.localNation = 4;
        clients.push_back(std::make_unique<CNetClient>([this] { return net.CreateClient(); }, [this](std::uint32_t ms) { Pump(ms); }));
        ASSERT_TRUE(clients.back()->Init(CNetNode::kGameBattle));
        clients.back()->SetServerPort(host->GetLocalAddress().port);
        ASSERT_TRUE(clients.back()->Connect("127.0.0.1"));
        Pump(5);
        // Drops what the client sent while it was connecting, so that got holds only its answers
        // to the test's own messages.
        got.clear();
    }
    void Pump(std::uint32_t ms) {
        for (std::uint32_t i = 0; i < ms; ++i) {
            while (auto p = host->Receive()) {
                // The peer's own notices, such as a new connection, have ids below this limit and
                // are left out.
                if (p->Id() >= kFirstProtocolId) got.push_back(p->Id());
                last = *p;
            }
            // The client is polled only while connected. This function is also its wait inside
            // Connect, where calling its Control would re-enter it.
            if (clients.back()->Peer()->IsConnected()) clients.back()->Control();
            net.Advance(1);
        }
    }
    void SendToClient(const BitStream& m) {
        host->Send(m, NetPriority::High, NetReliability::ReliableOrdered, kNetGameChannel, NetAddress::Unassigned(), true);
        Pump(10);
    }
    // Writes a load order by hand in the order the client reads it. The length is a separate
    // argument from the bytes, so a test can claim a size that the message does not carry.
    BitStream LoadMap(std::int32_t length, const std::vector<std::uint8_t>& bytes) {
        BitStream m = NetMessageBegin(ID_LOAD_MAP);
        m.WriteInt(12);
        for (int side : {3, 2, 1, 0}) m.WriteInt(side);
        TNetGameSettings settings;
        settings.mapId = 12;
        settings.fastUnitMovement = 1;
        settings.Write(m);
        m.WriteInt(1);
        m.WriteInt(length);
        m.AlignWriteToByteBoundary();
        m.WriteAlignedBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        return m;
    }
    CNetClient& Client() { return *clients.back(); }
    std::unique_ptr<NetServerPeer> host;
    std::vector<int> got;
    NetPacket last;
};

TEST_F(NetStartupClient, ATableOfMoreThanEightEntriesIsRefused) {
    // The rows build on each other: a table of 2 is taken, 9 and -1 are refused and leave those 2
    // in place, and 0 is a valid table that empties the client's copy.
    const struct { std::int32_t count; int kept; } cases[] = {{2, 2}, {9, 2}, {-1, 2}, {0, 0}};
    for (const auto& c : cases) {
        BitStream table = NetMessageBegin(ID_CLIENTS_MANAGER);
        table.WriteCompressed(c.count);
        T_ClientInfo entry;
        entry.state = CS_CONNECTED;
        std::uint8_t bytes[T_ClientInfo::kWireSize];
        entry.Write(bytes);
        // A negative count writes no entries at all, so that message consists of its count alone.
        for (int i = 0; i < std::max(c.count, 0); ++i) table.WriteBytes(bytes, sizeof bytes);
        SendToClient(table);
        EXPECT_EQ(Client().Clients().count, c.kept) << c.count;
    }
}

TEST_F(NetStartupClient, LoadMapWritesTheFileAndAnswersLoadingThenLoaded) {
    const std::vector<std::uint8_t> file = {0, 1, 2, 3, 250, 0};
    SendToClient(LoadMap(static_cast<std::int32_t>(file.size()), file));
    // The order of the answers counts: the client first announces its nation and then that it is
    // loading. It does not report the map as loaded until SetMapLoaded is called.
    EXPECT_EQ(got, (std::vector<int>{ID_CLIENT_NATION_CHANGE, ID_MAP_LOADING}));
    std::vector<std::uint8_t> written;
    ASSERT_TRUE(NetReadWholeFile(kNetBattleInfoFile, written));
    EXPECT_EQ(written, file);
    EXPECT_EQ(C_Config::GetInstancePtr()->ID_MAPA, 12);
    // The client takes the sides as sent. They run downwards here so that a list left in its
    // natural order would be noticed.
    EXPECT_EQ(C_Config::GetInstancePtr()->secondIdList, (std::vector<std::int32_t>{3, 2, 1, 0}));
    EXPECT_EQ(C_Config::GetInstancePtr()->BANDO, 4);
    EXPECT_TRUE(Client().IsConnected());
    Client().SetMapLoaded();
    Pump(10);
    EXPECT_EQ(got, (std::vector<int>{ID_CLIENT_NATION_CHANGE, ID_MAP_LOADING, ID_MAP_LOADED}));
}

TEST_F(NetStartupClient, ABadSetUpFileIsRefusedBeforeAnythingApplies) {
    // Differs from the 12 in the load order, so the check on the map shows whether a setting was
    // applied before the file was examined.
    C_Config::GetInstancePtr()->ID_MAPA = 5;
    const struct { const char* what; std::int32_t length; std::vector<std::uint8_t> bytes; } cases[] = {
        {"over 1 MiB", static_cast<std::int32_t>(kNetMaxBattleInfoBytes) + 1, {1, 2}},
        {"negative", -4, {1, 2}},
        {"longer than the message", 100, {1, 2}},
        {"not a set-up file", 2, {0xEE, 1}},
    };
    for (const auto& c : cases) {
        SendToClient(LoadMap(c.length, c.bytes));
        EXPECT_TRUE(got.empty()) << c.what;
        EXPECT_EQ(C_Config::GetInstancePtr()->ID_MAPA, 5) << c.what;
        EXPECT_FALSE(Client().IsConnected()) << c.what;
        EXPECT_FALSE(std::filesystem::exists(log.Dir() / "MainMenu" / "battleInfo.rts")) << c.what;
    }
}

}  // namespace
