// The battle staging rooms against the in-memory lobby service: rows, keys, the purchase and ready
// rules, the host's start test, the connect address and both starts over a scripted network.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include "../Multiplayer/ScriptedNetControl.h"
#include "LobbyRoomSupport.h"
#include "Menus/Framework/MenuComboBox.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuInputBox.h"
#include "Menus/Framework/MenuTextBox.h"
#include "Menus/Lobby/MenuChatBox.h"
#include "Menus/Lobby/MenuLobbyBattleSides.h"

namespace lobbybattleroomtest {

using GameMenu::CMenuLobbyBattle;
using GameMenu::CMenuLobbyBattleHost;
using GameMenu::CMenuLobbyBattleJoin;

// The result is in network byte order, as inet_pton writes it. Text that is no IPv4 address gives
// 0, because the structure starts zeroed.
std::uint32_t Address(const char* dotted) {
    in_addr a{};
    inet_pton(AF_INET, dotted, &a);
    return a.s_addr;
}

// Builds a joining or a hosting battle room on the lobby fixture. Events are queued on the lobby
// and reach the room at its next Update, so a test scripts them, calls Pump and then looks at
// rows, windows and sent calls.
class BattleRoomTest : public lobbyroomtest::LobbyRoomTest {
protected:
    void SetUp() override {
        LobbyRoomTest::SetUp();
        // Gives the text ids readable words, so that window and rule texts can be compared by
        // meaning.
        Texts({{20024, "Free seat"}, {20034, "choose faction"}, {20036, "buy first"}, {20038, "mode changed"},
               {20039, "credits changed"}, {20043, "kicked"}, {20044, "host left"}, {20055, "Yes"}, {20056, "No"},
               {11816, "Fuel"}, {11546, "Map"}});
    }
    void TearDown() override {
        // The rooms go before the base fixture takes down what they were built on.
        joinRoom.reset();
        hostRoom.reset();
        LobbyRoomTest::TearDown();
    }
    // The members are the others in the room. The local player "me" is added after them, so
    // {"host", "bob"} gives three rows with "me" in row 2.
    CMenuLobbyBattleJoin& Join(const std::vector<std::string>& members, const LobbyService::CListedGame& game = {}) {
        // The lobby room has to be joined before the page is built, since the build fills its rows
        // from the members.
        JoinRoom(members, game);
        joinRoom = std::make_unique<CMenuLobbyBattleJoin>(&manager);
        manager.Add(joinRoom.get());
        EXPECT_TRUE(manager.ChangeScreen(CMenuLobbyBattleJoin::kName));
        return *joinRoom;
    }
    // The local player opens the room and holds row 0, so players who join start at row 1.
    CMenuLobbyBattleHost& Host() {
        HostRoom();
        hostRoom = std::make_unique<CMenuLobbyBattleHost>(&manager);
        manager.Add(hostRoom.get());
        EXPECT_TRUE(manager.ChangeScreen(CMenuLobbyBattleHost::kName));
        return *hostRoom;
    }
    // The next case of a table starts with no room and a fresh connection.
    void NextCase() {
        // Cleared first, so the manager does not keep a pointer to a room destroyed on the next
        // lines. References returned by Join or Host are dead after this call.
        manager.current = nullptr;
        joinRoom.reset();
        hostRoom.reset();
        Restart();
    }
    // The scripted events reach the room.
    void Pump(CMenuLobbyBattle& room) { room.Update(); }
    std::string WindowText(CMenuLobbyBattle& room) { return room.GetMessageWindow()->GetText(); }

    // The fixture owns the rooms; the manager is handed plain pointers to them.
    std::unique_ptr<CMenuLobbyBattleJoin> joinRoom;
    std::unique_ptr<CMenuLobbyBattleHost> hostRoom;
};

TEST_F(BattleRoomTest, JoinedRoomListsTheHostFirstAndPublishesOnlyItsOwnKeys) {
    CMenuLobbyBattleJoin& room = Join({"host", "bob"});
    EXPECT_EQ(room.GetNumPlayers(), 3);
    EXPECT_EQ(room.Row(0).Nick(), "host");
    EXPECT_EQ(room.Row(1).Nick(), "bob");
    EXPECT_EQ(room.Row(2).Nick(), "me");
    EXPECT_EQ(room.Row(3).Nick(), "Free seat");
    EXPECT_EQ(room.GetLocalRow(), 2);
    EXPECT_TRUE(Sent("SetRoomKeys 2 me b_side=2"));
    // Faction 7 means that none is chosen yet.
    EXPECT_TRUE(Sent("SetRoomKeys 2 me b_faction=7"));
    EXPECT_TRUE(Sent("SetRoomKeys 2 me b_ping=0"));
    EXPECT_TRUE(Sent("SetRoomKeys 2 me b_credits=5000"));
    // Keys under other nicks would get the room dropped by the service.
    EXPECT_EQ(CountSentStarting("SetRoomKeys 2 host"), 0);
    EXPECT_EQ(CountSentStarting("SetRoomKeys 2 bob"), 0);
    EXPECT_EQ(CountSentStarting("SetRoomKeys 2 Free seat"), 0);
    // Seven seats, all without a faction.
    EXPECT_EQ(C_Config::GetInstancePtr()->secondIdList, std::vector<int32_t>(7, 7));
}

TEST_F(BattleRoomTest, HostReportedWhileOthersAreListedEndsInRowZero) {
    CMenuLobbyBattleJoin& room = Join({"host", "bob"});
    // Rebuild the rows with the host reported last.
    room.OnPlayerLeft("host");
    room.OnHostLeft();  // the notice only; the rows are what is checked
    // By now "bob" and "me" have moved up to rows 0 and 1. The host must still take row 0 and push
    // both down again, and the local row has to follow.
    room.OnHostReceived(true, 2, "host");
    EXPECT_EQ(room.Row(0).Nick(), "host");
    EXPECT_EQ(room.Row(1).Nick(), "bob");
    EXPECT_EQ(room.Row(2).Nick(), "me");
    EXPECT_EQ(room.GetLocalRow(), 2);
}

TEST_F(BattleRoomTest, ConnectAddressFollowsTheHostsRecord) {
    struct Case {
        // In these cases bit 1 marks a host that can be reached directly and bit 2 a record that
        // carries a private address.
        int flags;
        const char* hostPublic;
        const char* expected;
    };
    const Case cases[] = {
        {3, "127.0.0.1", "192.168.1.5"},   // same public address: the private one
        {2, "127.0.0.1", "192.168.1.5"},   // private address, same public address
        {1, "10.0.0.9", "10.0.0.9"},       // no private address, reachable directly
        {3, "10.0.0.9", "AutoConnect"},    // another network behind its own address
        {0, "10.0.0.9", "AutoConnect"},    // not reachable directly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected + std::string(" flags ") + std::to_string(c.flags));
        LobbyService::CListedGame game;
        game.id = 7;
        game.flags = c.flags;
        game.publicAddress = Address(c.hostPublic);
        game.privateAddress = Address("192.168.1.5");
        CMenuLobbyBattleJoin& room = Join({"host"}, game);
        // With an empty address the room works one out from the host's record. "AutoConnect" means
        // that none can be used and a local search is needed.
        room.SetNETIpAddress(std::string());
        EXPECT_STREQ(C_Config::GetInstancePtr()->IP_HOST, c.expected);
        NextCase();
    }
}

TEST_F(BattleRoomTest, MaximumBelowTheListedPlayersJumpsBack) {
    CMenuLobbyBattleJoin& room = Join({"host", "bob"});
    // Three players are listed, so a maximum of 2 is raised to 3. The box starts at two players,
    // which makes that index 1.
    room.SetMaxPlayers(2);
    EXPECT_EQ(room.GetMaxPlayersBox()->GetSelectedIndex(), 1);
    EXPECT_TRUE(Sent("SetStagingRoomMaxPlayers 3"));
    EXPECT_EQ(C_Config::GetInstancePtr()->NET_NUM_PLAYERS, 3);
    room.OnMaxPlayersKeyReceived("4");
    EXPECT_EQ(room.GetMaxPlayersBox()->GetSelectedIndex(), 2);
    EXPECT_EQ(room.GetMaxPlayers(), 4);
}

TEST_F(BattleRoomTest, RoomKeyNamesInOrder) {
    CMenuLobbyBattleJoin& room = Join({"host"});
    const std::vector<std::string> expected = {
        "b_faction",  "b_nplayers", "b_side",      "b_credits",     "b_mode",     "b_map_id",  "b_map_name", "b_cfg_units",
        "b_cfg_fuel", "b_cfg_moral", "b_cfg_ammo", "b_cfg_mines", "b_cfg_weather", "b_cfg_time", "b_ping"};
    // Compared as a whole, so adding, dropping or moving a key shows up here.
    EXPECT_EQ(room.GetRoomKeyNames(), expected);
}

TEST_F(BattleRoomTest, CreditsCommandCountsOnlyFromTheHost) {
    CMenuLobbyBattleJoin& room = Join({"host", "bob"});
    // The build has already published credits of 5000; clearing the list leaves just what the
    // commands cause.
    lobby->ClearSent();
    // No host flag comes with this one, so the credits must stay at 5000.
    lobby->PlayerUTM("bob", "NFO", "9000", 0);
    Pump(room);
    EXPECT_EQ(room.Row(2).Credits(), 5000);
    lobby->PlayerUTM("host", "NFO", "7000", LobbyService::kFlagHost);
    Pump(room);
    EXPECT_EQ(room.Row(2).Credits(), 7000);
    EXPECT_TRUE(Sent("SetRoomKeys 2 me b_credits=7000"));
    // The command name must match whole. "NFOX" begins with "NFO" and comes from the host, yet is
    // ignored.
    lobby->PlayerUTM("host", "NFOX", "8000", LobbyService::kFlagHost);
    Pump(room);
    EXPECT_EQ(room.Row(2).Credits(), 7000);
}

TEST_F(BattleRoomTest, ReadyNeedsAFactionThenAPurchase) {
    CMenuLobbyBattleJoin& room = Join({"host"});
    // The missing faction is reported before the missing purchase, because units cannot be bought
    // without a faction.
    room.ToggleReady(1);
    EXPECT_EQ(WindowText(room), "choose faction");
    room.ChooseFaction(3);
    // The choice is kept three times: in the seat list under the player's row, in BANDO and in the
    // published key.
    EXPECT_EQ(C_Config::GetInstancePtr()->secondIdList[1], 3);
    EXPECT_EQ(C_Config::GetInstancePtr()->BANDO, 3);
    EXPECT_TRUE(Sent("SetRoomKeys 2 me b_faction=3"));
    EXPECT_TRUE(room.GetRecruitButton()->IsEnabled());
    room.ToggleReady(1);
    EXPECT_EQ(WindowText(room), "buy first");
    EXPECT_FALSE(room.Row(1).ready);
    // A flag shared by all rooms and returned by reference; setting it takes the place of a real
    // purchase.
    CMenuLobbyBattle::PurchaseDone() = true;
    room.ToggleReady(1);
    EXPECT_TRUE(room.Row(1).ready);
    EXPECT_TRUE(Sent("SetReady 1"));
}

TEST_F(BattleRoomTest, HostChangesVoidAPurchase) {
    struct Case {
        const char* name;
        // The host can void a purchase by the credits command or by the mode key; this picks which
        // one the case sends.
        bool byCredits;
        const char* text;
    };
    for (const Case& c : {Case{"credits", true, "credits changed"}, Case{"mode", false, "mode changed"}}) {
        SCOPED_TRACE(c.name);
        CMenuLobbyBattleJoin& room = Join({"host"});
        Pump(room);  // the keys the build published come back first
        room.ChooseFaction(2);
        CMenuLobbyBattle::PurchaseDone() = true;
        // Works only now that a faction is chosen and the purchase is done, which is the state the
        // host's change has to undo.
        room.ToggleReady(1);
        ASSERT_TRUE(room.Row(1).ready);
        lobby->ClearSent();
        if (c.byCredits)
            lobby->PlayerUTM("host", "NFO", "6000", LobbyService::kFlagHost);  // republished, heard back
        else
            lobby->RoomKey("host", "b_mode", "1");
        Pump(room);
        // The credits take two updates: the first handles the command and republishes the value,
        // the second hears that key come back.
        Pump(room);
        EXPECT_FALSE(CMenuLobbyBattle::PurchaseDone());
        EXPECT_FALSE(room.Row(1).ready);
        EXPECT_EQ(WindowText(room), c.text);
        // The others must learn that the player is no longer ready, so the change is sent and not
        // just shown.
        EXPECT_TRUE(Sent("SetReady 0"));
        NextCase();
    }
}

TEST_F(BattleRoomTest, JoinerTakesRuleKeysOnlyFromTheHost) {
    CMenuLobbyBattleJoin& room = Join({"host", "bob"});
    C_Config& config = *C_Config::GetInstancePtr();
    config.ACTIVE_FUEL = true;
    // Arrives like any other room key, but "bob" is not the host, so the rule stays on.
    lobby->RoomKey("bob", "b_cfg_fuel", "0");
    Pump(room);
    EXPECT_TRUE(config.ACTIVE_FUEL);
    lobby->RoomKey("host", "b_cfg_fuel", "0");
    lobby->RoomKey("host", "b_cfg_units", "2");
    lobby->RoomKey("host", "b_map_name", "Kursk");
    Pump(room);
    EXPECT_FALSE(config.ACTIVE_FUEL);
    EXPECT_EQ(config.NUMBER_OF_UNITS, 2.0f);
    EXPECT_NE(room.GetRulesText().find("Fuel: No\n"), std::string::npos);
    EXPECT_NE(room.GetRulesText().find("Map: Kursk\n"), std::string::npos);
    // No text is set for the label of this rule, so only the end of its line is searched for.
    EXPECT_NE(room.GetRulesText().find(": x2\n"), std::string::npos);
    // Factions outside 0..7 and nicks no row holds are ignored.
    lobby->RoomKey("bob", "b_faction", "9");
    // No row holds "zed", so this key must not land in any seat.
    lobby->RoomKey("zed", "b_faction", "4");
    Pump(room);
    EXPECT_EQ(room.Row(1).faction, 7);
    EXPECT_EQ(config.secondIdList, std::vector<int32_t>(7, 7));
    lobby->RoomKey("bob", "b_faction", "4");
    Pump(room);
    EXPECT_EQ(room.Row(1).faction, 4);
    // The seat list uses the row number as its index, so the faction of row 1 goes to entry 1.
    EXPECT_EQ(config.secondIdList[1], 4);
}

TEST_F(BattleRoomTest, ANonHostsModeOrPlayerCountNeitherChangesTheRoomNorVoidsThePurchase) {
    CMenuLobbyBattleJoin& room = Join({"host", "bob"});
    Pump(room);
    room.ChooseFaction(2);
    CMenuLobbyBattle::PurchaseDone() = true;
    room.ToggleReady(2);
    ASSERT_TRUE(room.Row(2).ready);
    const int maxPlayers = room.GetMaxPlayers();
    const int mode = room.GetModeBox()->GetSelectedIndex();
    lobby->ClearSent();
    // 1 - mode is the other of the two modes, so an accepted key would certainly show.
    lobby->RoomKey("bob", "b_mode", std::to_string(1 - mode));
    lobby->RoomKey("bob", "b_nplayers", "4");
    Pump(room);
    // A second update, so that anything the first one might have sent back would be heard too.
    Pump(room);
    EXPECT_TRUE(CMenuLobbyBattle::PurchaseDone());
    EXPECT_TRUE(room.Row(2).ready);
    EXPECT_FALSE(Sent("SetReady 0"));
    EXPECT_EQ(room.GetMaxPlayers(), maxPlayers);
    EXPECT_EQ(room.GetModeBox()->GetSelectedIndex(), mode);
    // The host's own keys still count.
    lobby->RoomKey("host", "b_nplayers", "4");
    Pump(room);
    EXPECT_EQ(room.GetMaxPlayers(), 4);
}

TEST_F(BattleRoomTest, LeaverFromRowOneMovesRowTwoUp) {
    CMenuLobbyBattleJoin& room = Join({"host", "bob"});
    // Gives row 2 a faction and a side of its own, so the test can see that both move up with the
    // nick.
    room.ChooseFaction(5);
    room.SideClicked(2, 1);
    lobby->RoomKey("host", "b_faction", "0");
    Pump(room);
    lobby->PlayerLeaves("bob");
    Pump(room);
    EXPECT_EQ(room.GetNumPlayers(), 2);
    EXPECT_EQ(room.Row(1).Nick(), "me");
    EXPECT_EQ(room.Row(1).faction, 5);
    EXPECT_EQ(room.Row(1).side, 1);
    EXPECT_EQ(room.GetLocalRow(), 1);
    // The row given up returns to its empty state: the free seat text, faction 7 and side 3.
    EXPECT_EQ(room.Row(2).Nick(), "Free seat");
    EXPECT_EQ(room.Row(2).faction, 7);
    EXPECT_EQ(room.Row(2).side, 3);
    const std::vector<int32_t>& seats = C_Config::GetInstancePtr()->secondIdList;
    // The seats must follow the rows. They go from 0, 7, 5 to 0, 5, 7; a list left as it was would
    // give the player's faction to an empty seat.
    EXPECT_EQ(seats[0], 0);
    EXPECT_EQ(seats[1], 5);
    EXPECT_EQ(seats[2], 7);
}

TEST_F(BattleRoomTest, HostLeavingShowsTheNotice) {
    CMenuLobbyBattleJoin& room = Join({"host"});
    lobby->PlayerLeaves("host");
    Pump(room);
    EXPECT_TRUE(room.GetMessageWindow()->IsOpen());
    EXPECT_EQ(WindowText(room), "host left");
}

TEST_F(BattleRoomTest, KickedByTheHostLeavesTheRoom) {
    CMenuLobbyBattleJoin& room = Join({"host"});
    // The kick is a private message with the host flag, and the joiner leaves the lobby room by
    // himself on hearing it.
    lobby->PlayerMessage("host", "kickMsg", 1, LobbyService::kFlagHost);
    Pump(room);
    EXPECT_EQ(WindowText(room), "kicked");
    EXPECT_EQ(peer->CurrentStagingRoom(), nullptr);
    // Exactly one call, so the kick does not leave the room twice.
    EXPECT_EQ(CountSentStarting("LeaveRoom 2"), 1);
}

TEST_F(BattleRoomTest, HostKicksWithThePrivateMessage) {
    CMenuLobbyBattleHost& room = Host();
    lobby->PlayerJoins("bob");
    Pump(room);
    ASSERT_EQ(room.Row(1).Nick(), "bob");
    // The host may remove others but not himself, so the button of row 0 stays off.
    EXPECT_TRUE(room.Row(1).kick->IsEnabled());
    EXPECT_FALSE(room.Row(0).kick->IsEnabled());
    room.KickRowPlayer(1);
    EXPECT_TRUE(Sent("MessagePlayer bob kickMsg 1"));
}

TEST_F(BattleRoomTest, HostPublishesTheRulesOnEntry) {
    // Set before Host is called, because the rules are published while the page is being entered.
    C_Config& config = *C_Config::GetInstancePtr();
    config.ID_MAPA = 12;
    config.MapName = "Kursk";
    config.NUMBER_OF_UNITS = 0.5f;
    config.ACTIVE_MORAL = false;
    Host();
    // All rules go out in one call. Switches are written as 1 or 0, and the unit factor keeps its
    // fraction.
    EXPECT_TRUE(Sent("SetRoomKeys 2 me b_map_id=12 b_map_name=Kursk b_cfg_units=0.5 b_cfg_fuel=1 b_cfg_moral=0 "
                     "b_cfg_ammo=1 b_cfg_mines=1 b_cfg_weather=0 b_cfg_time=0"));
    EXPECT_TRUE(config.NETHOST);
}

// Each case breaks one condition, except the third, which meets them all: every seat taken,
// everyone ready, different factions, and not all on one side.
TEST_F(BattleRoomTest, HostStartNeedsEverySeatReadyOnOpposedSides) {
    struct Player {
        const char* nick;
        int faction;
        int side;
        bool ready;
    };
    struct Case {
        const char* name;
        // With a maximum of 4, three ready players leave a seat empty, and that alone blocks the
        // start.
        int maxPlayers;
        int hostFaction, hostSide;
        std::vector<Player> others;
        bool canStart;
    };
    const Case cases[] = {
        {"three ready of four", 4, 0, 0, {{"bob", 1, 1, true}, {"carl", 2, 1, true}}, false},
        {"both on side 2", 2, 0, 2, {{"bob", 1, 2, true}}, false},
        {"one on side 0", 2, 0, 0, {{"bob", 1, 2, true}}, true},
        {"the same faction twice", 2, 1, 0, {{"bob", 1, 2, true}}, false},
        {"one not ready", 2, 0, 0, {{"bob", 1, 2, false}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMenuLobbyBattleHost& room = Host();
        for (const Player& p : c.others) {
            lobby->PlayerJoins(p.nick);
            // Queued after the join on purpose: a key for a nick without a row is ignored, and
            // events are handled in order.
            lobby->RoomKey(p.nick, "b_faction", std::to_string(p.faction));
            lobby->RoomKey(p.nick, "b_side", std::to_string(p.side));
            lobby->PlayerReady(p.nick, p.ready);
        }
        Pump(room);
        // Index 0 stands for two players. Setting the index and then calling SetMaxPlayers does
        // both halves of a choice made in the box.
        room.GetMaxPlayersBox()->SetSelectedIndex(c.maxPlayers - 2);
        room.SetMaxPlayers(c.maxPlayers);
        room.ChooseFaction(c.hostFaction);
        room.SideClicked(0, c.hostSide);
        CMenuLobbyBattle::PurchaseDone() = true;
        // The host is bound by the same rule as the joiner, so his faction and purchase have to be
        // in place before this.
        room.ToggleReady(0);
        EXPECT_EQ(room.CanStart(), c.canStart);
        // The button follows CanStart at an Update, not at the moment the host becomes ready.
        Pump(room);
        EXPECT_EQ(room.GetStartButton()->IsEnabled(), c.canStart);
        NextCase();
    }
}

TEST_F(BattleRoomTest, HostStartWaitsForThePlayersThenEntersTheBattle) {
    // Records the network calls and supplies the clock through its now member, so the test decides
    // when a poll is due.
    scriptednet::CScriptedNetControl net;
    CMenuLobbyBattleHost& room = Host();
    lobby->PlayerJoins("bob");
    lobby->RoomKey("bob", "b_faction", "1");
    lobby->RoomKey("bob", "b_side", "1");
    lobby->PlayerReady("bob", true);
    Pump(room);
    room.ChooseFaction(0);
    room.SideClicked(0, 0);
    CMenuLobbyBattle::PurchaseDone() = true;
    room.ToggleReady(0);
    ASSERT_TRUE(room.CanStart());
    // Tells the lobby, starts the network as host and opens the waiting window, all before any
    // player has connected.
    room.StartGame();
    EXPECT_TRUE(Sent("StartGame "));
    ASSERT_EQ(net.inits.size(), 1u);
    EXPECT_TRUE(net.inits[0].hosting);
    EXPECT_EQ(net.inits[0].kind, 1);
    EXPECT_TRUE(net.inits[0].withSetup);
    EXPECT_TRUE(C_Config::GetInstancePtr()->NETCONNECT);
    EXPECT_TRUE(room.GetMessageWindow()->IsOpen());
    // The network is polled every 500 units of the clock, so at 499 nothing may happen yet.
    net.now = 499;
    room.Update();
    EXPECT_TRUE(net.controlTimes.empty());
    net.now = 500;
    room.Update();
    EXPECT_EQ(net.controlTimes.size(), 1u);
    // A connection alone is not enough for the host; the map waits until the units of all players
    // have arrived.
    net.connected = true;
    net.now = 1000;
    room.Update();
    EXPECT_EQ(net.loadMaps, 0);  // the units are not all in
    net.allUnitsReceived = true;
    net.now = 1500;
    room.Update();
    EXPECT_EQ(net.loadMaps, 1);
    EXPECT_EQ(manager.Last(), "GAME_RTS");
    EXPECT_EQ(C_Config::GetInstancePtr()->INTERFACE_MODE, 1);
    // The host's own faction, chosen above as 0.
    EXPECT_EQ(C_Config::GetInstancePtr()->BANDO, 0);
}

TEST_F(BattleRoomTest, JoinStartSearchesEveryPollUntilConnected) {
    scriptednet::CScriptedNetControl net;
    LobbyService::CListedGame game;
    game.flags = 0;  // not reachable: a local search
    CMenuLobbyBattleJoin& room = Join({"host"}, game);
    room.ChooseFaction(2);
    // The joiner does not start by himself; the host's start message sets everything below in
    // motion.
    lobby->GameStarted("host", "");
    Pump(room);
    ASSERT_TRUE(room.IsStartRequested());
    EXPECT_STREQ(C_Config::GetInstancePtr()->IP_HOST, "AutoConnect");
    ASSERT_EQ(net.inits.size(), 1u);
    EXPECT_FALSE(net.inits[0].hosting);
    EXPECT_FALSE(C_Config::GetInstancePtr()->NETHOST);
    // One answer for each poll: the search fails at 500 and succeeds at 1000, which gives the two
    // recorded times below.
    net.autoConnectAnswers = {false, true};
    net.now = 500;
    room.Update();
    net.now = 1000;
    room.Update();
    EXPECT_EQ(net.autoConnectTimes, (std::vector<std::uint32_t>{500, 1000}));
    EXPECT_TRUE(room.IsConnected());
    net.connected = true;
    // The joiner enters the battle at this poll although allUnitsReceived was not set; waiting for
    // the units is the host's part.
    net.now = 1500;
    room.Update();
    EXPECT_EQ(manager.Last(), "GAME_RTS");
    EXPECT_EQ(C_Config::GetInstancePtr()->INTERFACE_MODE, 1);
}

TEST_F(BattleRoomTest, HostCreditsArrowsStopAtTheLimits) {
    struct Case {
        int start;
        bool up;
        int expected;
    };
    // A step is 1000 and the range is 1000 to 15000. 14500 + 1000 stops at 15000 and 1500 - 1000
    // stops at 1000.
    const Case cases[] = {{14500, true, 15000}, {5000, true, 6000}, {1500, false, 1000}, {5000, false, 4000}};
    CMenuLobbyBattleHost& room = Host();
    lobby->PlayerJoins("bob");
    Pump(room);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + (c.up ? " up" : " down"));
        lobby->ClearSent();
        // Sets the starting value directly, so that the call recorded below comes from the arrow.
        room.Row(1).SetCredits(c.start);
        c.up ? room.CreditsUp(1) : room.CreditsDown(1);
        EXPECT_EQ(room.Row(1).Credits(), c.expected);
        // Another player's credits go to him as the private command.
        EXPECT_TRUE(Sent("UTMPlayer bob NFO " + std::to_string(c.expected)));
    }
    room.Row(0).SetCredits(9000);
    // The host's own credits are published as his room key, since there is no one to send a
    // private command to.
    room.CreditsUp(0);
    EXPECT_TRUE(Sent("SetRoomKeys 2 me b_credits=10000"));
}

TEST_F(BattleRoomTest, SideKeysMoveOtherRowsOnly) {
    CMenuLobbyBattleJoin& room = Join({"host"});
    room.SideClicked(1, 2);
    // The player's own key coming back must not undo his click: the row stays on side 2 though the
    // key says 0.
    lobby->RoomKey("me", "b_side", "0");
    lobby->RoomKey("host", "b_side", "3");
    Pump(room);
    EXPECT_EQ(room.Row(1).side, 2);
    EXPECT_EQ(room.Row(0).side, 3);
    // The button of the side a row is on is disabled, so it also serves as the mark of the choice.
    EXPECT_TRUE(room.Row(0).sides[3]->IsDisabled());
}

TEST_F(BattleRoomTest, RulesSummaryShowsTheUnitFactor) {
    struct Case {
        float factor;
        const char* line;
    };
    Texts({{11815, "Units"}});
    CMenuLobbyBattleJoin& room = Join({"host"});
    // 0.5 and 2 have a text of their own. 1.5 has none, so the label stands with nothing behind
    // it, which the line break in the searched text confirms.
    for (const Case& c : {Case{0.5f, "Units: x0.5\n"}, Case{2.0f, "Units: x2\n"}, Case{1.5f, "Units: \n"}}) {
        SCOPED_TRACE(c.line);
        C_Config::GetInstancePtr()->NUMBER_OF_UNITS = c.factor;
        room.RefreshRulesSummary();
        EXPECT_NE(room.GetRulesText().find(c.line), std::string::npos) << room.GetRulesText();
    }
}

TEST_F(BattleRoomTest, HostBackAsksBeforeLeaving) {
    CMenuLobbyBattleHost& room = Host();
    Texts({{20027, "leave?"}});
    room.OnBack();
    EXPECT_EQ(WindowText(room), "leave?");
    EXPECT_EQ(room.GetMessageWindow()->GetNumButtons(), 2);
    // The room is left only once the question has been answered.
    EXPECT_EQ(CountSentStarting("LeaveRoom 2"), 0);
}

TEST_F(BattleRoomTest, WaitingWindowCancelEndsTheNetworkAndLeaves) {
    scriptednet::CScriptedNetControl net;
    CMenuLobbyBattleJoin& room = Join({"host"});
    lobby->GameStarted("host", "");
    Pump(room);
    ASSERT_TRUE(room.IsStartRequested());
    // The waiting window has a single button, the one that cancels.
    ASSERT_EQ(room.GetMessageWindow()->GetNumButtons(), 1);
    room.OnBack();  // Escape while connecting
    // Going back now has to undo the whole start: the request, the network, the NETCONNECT flag
    // and the place in the lobby room.
    EXPECT_FALSE(room.IsStartRequested());
    EXPECT_EQ(net.ends, 1);
    EXPECT_FALSE(C_Config::GetInstancePtr()->NETCONNECT);
    EXPECT_EQ(CountSentStarting("LeaveRoom 2"), 1);
    EXPECT_EQ(manager.changes.back(), "ServerList");
    // The page is marked for release and not torn down within its own handler.
    EXPECT_TRUE(room.IsReleasePending());
}

TEST_F(BattleRoomTest, OnlyRowsBelowTheMaximumAreDrawn) {
    CMenuLobbyBattleJoin& room = Join({"host", "bob"});
    // Searches the texts recorded by the canvas since the list was last cleared.
    auto drawn = [&](const std::string& text) {
        for (const menutest::Draw& d : canvas.draws)
            if (d.text == text) return true;
        return false;
    };
    // Taken as it is although three players are listed, so "me" in row 2 falls outside the two
    // rows drawn.
    room.OnMaxPlayersKeyReceived("2");
    // Without this, texts from an earlier drawing would count as drawn now.
    canvas.draws.clear();
    room.Draw();
    EXPECT_TRUE(drawn("host"));
    EXPECT_TRUE(drawn("bob"));
    EXPECT_FALSE(drawn("me"));
    room.OnMaxPlayersKeyReceived("4");
    canvas.draws.clear();
    room.Draw();
    EXPECT_TRUE(drawn("me"));
    EXPECT_EQ(room.Row(2).Nick(), "me");  // the hidden row kept its state
}

TEST_F(BattleRoomTest, ChatTakesTheKeysWhileTypingAndShowsTheRoomsLines) {
    CMenuLobbyBattleJoin& room = Join({"host"});
    ASSERT_NE(room.GetChatBox(), nullptr);
    room.GetChatBox()->GetInputBox()->StartEditing();
    EXPECT_TRUE(room.OnKeyPressed("\x1b"));  // Escape goes to the chat, not to OnBack
    EXPECT_EQ(CountSentStarting("LeaveRoom 2"), 0);
    EXPECT_TRUE(manager.changes.empty() || manager.changes.back() == CMenuLobbyBattleJoin::kName);
    // Escape has ended the editing, so the box must be opened again before typing.
    room.GetChatBox()->GetInputBox()->StartEditing();
    // The carriage return sends the line and is not part of the message.
    for (const char* c : {"h", "i", "\r"}) room.OnChar(c);
    EXPECT_TRUE(Sent("MessageRoom 2 hi 0"));
    lobby->RoomMessage("host", "hello", 0);
    Pump(room);
    const std::u16string text = room.GetChatBox()->GetTextBox()->GetSourceText();
    // The chat puts the sender's nick in angle brackets before the text. A search is used because
    // the box may hold other lines.
    EXPECT_NE(text.find(u"<host>: hello"), std::u16string::npos);
}

}  // namespace lobbybattleroomtest
