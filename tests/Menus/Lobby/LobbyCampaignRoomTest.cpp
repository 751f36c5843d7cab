// The campaign staging rooms against the in-memory lobby service: seats, nations, the host's rule
// keys, ready, the start test and both starts over a scripted network.
#include <gtest/gtest.h>

#include "../Multiplayer/ScriptedNetControl.h"
#include "LobbyRoomSupport.h"
#include "Menus/Framework/MenuButton.h"
#include "Menus/Framework/MenuComboBox.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuTextBox.h"
#include "Menus/Lobby/LobbyCampaign.h"

namespace lobbycampaignroomtest {

using GameMenu::CMenuLobbyCampaign;
using GameMenu::CMenuLobbyCampaignHost;
using GameMenu::CMenuLobbyCampaignJoin;

// Runs the host and join rooms against a lobby service held in memory. Events come either through
// the service, to be delivered by the room's Update, or straight into the room's callbacks. Checks
// read seats and rows from the room, requests from the log of sent calls, and rules and seat
// nations from C_Config, a singleton that the rooms and the tests share. The start tests add a
// scripted network control whose clock they set by hand, since the rooms poll it at intervals.
std::string TextOf(const GameMenu::CMenuTextBox* box) {
    std::string text;
    for (char16_t c : box->GetSourceText()) text.push_back(c < 0x80 ? char(c) : '?');
    return text;
}

// Owns at most one room of each kind. The manager is handed raw pointers to them, so
// manager.current has to be cleared before a room is destroyed.
class CampaignRoomTest : public lobbyroomtest::LobbyRoomTest {
protected:
    void SetUp() override {
        LobbyRoomTest::SetUp();
        // The tests compare against these short strings, so changing one here changes what they
        // expect; 20024, for example, is what GetSeatNick returns for an empty seat.
        Texts({{20024, "Free seat"}, {20034, "choose nation"}, {20043, "kicked"}, {20044, "host left"},
               {20055, "Yes"}, {20056, "No"}, {11563, "Waiting"}, {11566, "failed"}, {20032, "Connecting"},
               {20027, "Leave?"}, {11590, "Rigour"}, {11700, "Strict"}, {11701, "Loose"}, {11702, "Free"},
               {11580, "Difficulty"}, {11581, "D0"}, {11582, "D1"}, {11583, "D2"}, {11584, "D3"}, {11585, "D4"},
               {20070, "Turn"}, {11801, "Fog"}, {11802, "Oil"}, {11803, "Raw"}, {11804, "Affinity"},
               {11805, "Moral"}, {11806, "Trading"}, {11808, "Speed"}, {11837, "Fast"}, {11838, "None"},
               {11839, "Normal"}, {11809, "Tasks"}, {11810, "Armies"}, {11811, "Buildings"}, {11812, "Research"},
               {11813, "Tax"}});
    }
    // The rooms go before the base fixture is torn down, because they were built on its manager.
    void TearDown() override {
        manager.current = nullptr;
        joinRoom.reset();
        hostRoom.reset();
        LobbyRoomTest::TearDown();
    }
    // The lobby room is joined before the menu exists; entering the screen then fills the seats.
    // The local player comes after the given members, so {"host", "bob"} seats "me" in row 2.
    CMenuLobbyCampaignJoin& Join(const std::vector<std::string>& members, const LobbyService::CListedGame& game = {}) {
        JoinRoom(members, game);
        joinRoom = std::make_unique<CMenuLobbyCampaignJoin>(&manager);
        manager.Add(joinRoom.get());
        EXPECT_TRUE(manager.ChangeScreen(CMenuLobbyCampaignJoin::kName));
        return *joinRoom;
    }
    // Think has to run before the check, as it delivers the answer to the create request. The
    // screen is entered only after that, and its entry publishes the rules, so a test that wants
    // certain rules sets them before calling this.
    CMenuLobbyCampaignHost& Host() {
        peer->CreateStagingRoom("Game", 2, GameMenu::kLobbyGameCampaign, &host);
        peer->Think();
        EXPECT_TRUE(host.created);
        hostRoom = std::make_unique<CMenuLobbyCampaignHost>(&manager);
        manager.Add(hostRoom.get());
        EXPECT_TRUE(manager.ChangeScreen(CMenuLobbyCampaignHost::kName));
        return *hostRoom;
    }
    // Lets a table test build a new room per case within one test body, using the same release
    // order as TearDown and then restarting the base fixture.
    void NextCase() {
        manager.current = nullptr;
        joinRoom.reset();
        hostRoom.reset();
        Restart();
    }
    // Asks for a fixed number of seats rather than the seated players, so a free seat shows up in
    // the result as its placeholder text.
    std::vector<std::string> Seats(CMenuLobbyCampaign& room, int count) {
        std::vector<std::string> seats;
        for (int s = 0; s < count; ++s) seats.push_back(room.GetSeatNick(s));
        return seats;
    }
    // Indexed by seat and kept in the global config rather than in the room. The value 7 stands
    // for a seat without a nation.
    std::vector<int32_t>& SeatNations() { return C_Config::GetInstancePtr()->secondIdList; }

    std::unique_ptr<CMenuLobbyCampaignJoin> joinRoom;
    std::unique_ptr<CMenuLobbyCampaignHost> hostRoom;
};

TEST_F(CampaignRoomTest, AJoinedRoomSeatsTheHostFirstAndPublishesTheOwnSeat) {
    CMenuLobbyCampaignJoin& room = Join({"host", "bob"});
    EXPECT_EQ(Seats(room, 4), (std::vector<std::string>{"host", "bob", "me", "Free seat"}));
    EXPECT_EQ(room.GetNumPlayers(), 3);
    EXPECT_EQ(room.GetLocalRow(), 2);
    // No nation is chosen yet, so the entry publishes 7 for the own seat.
    EXPECT_TRUE(Sent("SetRoomKeys 2 me b_faction=7"));
    EXPECT_TRUE(Sent("SetRoomKeys 2 me b_ping=0"));
    EXPECT_EQ(room.GetRow(3).pingLabel->GetName(), "--");
    EXPECT_EQ(room.GetRow(3).nation, 7);
    // The seat count is separate from the number of players: three are seated here while the count
    // is still 2.
    EXPECT_EQ(room.GetSeatCount(), 2);
    EXPECT_EQ(SeatNations(), std::vector<int32_t>(7, 7));
}

TEST_F(CampaignRoomTest, TheHostListedAfterTwoPlayersEndsInSeatZeroAndAHostFirstCounts) {
    CMenuLobbyCampaignJoin& room = Join({"host"});
    // The listing again, the host last: A and B, then the host.
    room.OnPlayerLeft("host");
    room.OnPlayerLeft("me");
    ASSERT_EQ(room.GetNumPlayers(), 0);
    room.OnPlayerReceived(true, 0, "A");
    room.OnPlayerReceived(true, 1, "B");
    // A and B hold seats 0 and 1, so the host comes in at seat 2 and trades places with seat 0: A,
    // B, host becomes host, B, A.
    room.OnHostReceived(true, 2, "host");
    EXPECT_EQ(Seats(room, 3), (std::vector<std::string>{"host", "B", "A"}));
    EXPECT_EQ(room.GetNumPlayers(), 3);
    // A host reported while no seat is taken takes seat 0 and counts.
    room.OnPlayerLeft("host");
    room.OnPlayerLeft("B");
    room.OnPlayerLeft("A");
    room.OnHostReceived(true, 0, "host");
    room.OnPlayerReceived(true, 1, "me");
    EXPECT_EQ(Seats(room, 2), (std::vector<std::string>{"host", "me"}));
    EXPECT_EQ(room.GetNumPlayers(), 2);
    // The own row is found again after the seats were emptied and refilled; it was seat 1 before
    // too, but by a different arrival.
    EXPECT_EQ(room.GetLocalRow(), 1);
}

TEST_F(CampaignRoomTest, ASwapMovesBothFlagsWithTheirNations) {
    CMenuLobbyCampaignJoin& room = Join({"host", "bob"});
    room.OnRoomChangedKeyReceived("host", "b_faction", "3");
    room.OnRoomChangedKeyReceived("bob", "b_faction", "5");
    // A change of host swaps seats 0 and 1 as a whole. Nations 3 and 5 become 5 and 3, and the
    // row, the config list and the shown flag all have to agree on that.
    room.OnHostChanged("bob");
    EXPECT_EQ(Seats(room, 2), (std::vector<std::string>{"bob", "host"}));
    EXPECT_EQ(room.GetRow(0).nation, 5);
    EXPECT_EQ(room.GetRow(1).nation, 3);
    EXPECT_EQ(SeatNations()[0], 5);
    EXPECT_EQ(SeatNations()[1], 3);
    EXPECT_EQ(room.GetRow(0).flagButton->GetShownTexture(), room.NationTexture(5, 1).Get());
    EXPECT_EQ(room.GetRow(1).flagButton->GetShownTexture(), room.NationTexture(3, 1).Get());
}

TEST_F(CampaignRoomTest, ALeaverFromSeatOneOfThreeMovesSeatTwoUp) {
    CMenuLobbyCampaignJoin& room = Join({"host", "bob"});
    room.OnRoomChangedKeyReceived("bob", "b_faction", "4");
    room.ChooseFaction(2);
    room.OnPlayerLeft("bob");
    EXPECT_EQ(Seats(room, 3), (std::vector<std::string>{"host", "me", "Free seat"}));
    EXPECT_EQ(room.GetNumPlayers(), 2);
    EXPECT_EQ(room.GetLocalRow(), 1);
    // Seat 1 held bob's 4 and takes over the 2 of the player moving up. The vacated seat 2 must
    // fall back to 7, or nation 2 would be held by two seats.
    EXPECT_EQ(SeatNations(), (std::vector<int32_t>{7, 2, 7, 7, 7, 7, 7}));
    EXPECT_EQ(room.GetRow(6).nation, 7);
}

TEST_F(CampaignRoomTest, EventsOfUnknownNicksAndNationsOutsideTheRangeAreIgnored) {
    CMenuLobbyCampaignJoin& room = Join({"host"});
    const std::vector<int32_t> before = SeatNations();
    room.OnRoomChangedKeyReceived("ghost", "b_faction", "3");
    // Seat nations run from 0 to 7, so 8 and -1 lie just outside. The empty value below must not
    // be read as nation 0 either.
    room.OnRoomChangedKeyReceived("host", "b_faction", "8");
    room.OnRoomChangedKeyReceived("host", "b_faction", "-1");
    room.OnRoomChangedKeyReceived("host", "b_faction", "");
    room.OnReadyChanged("ghost", true);
    room.OnHostChanged("ghost");
    room.OnPlayerLeft("ghost");
    room.OnRoomChangedKeyReceived("ghost", "b_ping", "40");
    EXPECT_EQ(SeatNations(), before);
    EXPECT_EQ(Seats(room, 3), (std::vector<std::string>{"host", "me", "Free seat"}));
    EXPECT_EQ(room.GetNumPlayers(), 2);
    // Row 2 is the first free one, where an event for a nick without a seat would show if it were
    // given a row.
    EXPECT_EQ(room.GetRow(2).pingLabel->GetName(), "--");
    EXPECT_FALSE(room.GetRow(2).ready);
}

TEST_F(CampaignRoomTest, ANationTakenByAnotherSeatCannotBeClicked) {
    CMenuLobbyCampaignJoin& room = Join({"host"});
    lobby->RoomKey("host", "b_faction", "1");
    // The key waits in the service until Update delivers it; the same call brings the nation
    // buttons up to date.
    room.Update();
    // Texture variant 0 marks a nation held by another seat and variant 2 the own choice, while
    // the seat flags use variant 1.
    EXPECT_EQ(room.GetNationButton(1)->GetShownTexture(), room.NationTexture(1, 0).Get());
    EXPECT_FALSE(room.GetNationButton(1)->IsEnabled());
    EXPECT_TRUE(room.GetNationButton(2)->IsEnabled());
    room.ChooseFaction(2);
    // A choice is stored locally in BANDO and also published, so the other players can close that
    // nation.
    EXPECT_EQ(C_Config::GetInstancePtr()->BANDO, 2);
    EXPECT_TRUE(Sent("SetRoomKeys 2 me b_faction=2"));
    // The own nation shows highlighted and inert.
    EXPECT_FALSE(room.GetNationButton(2)->IsEnabled());
    EXPECT_EQ(room.GetNationButton(2)->GetShownTexture(), room.NationTexture(2, 2).Get());
}

TEST_F(CampaignRoomTest, ReadyNeedsANation) {
    CMenuLobbyCampaignJoin& room = Join({"host"});
    room.ToggleReady(1);
    EXPECT_TRUE(room.GetMessageWindow()->IsOpen());
    EXPECT_EQ(room.GetMessageWindow()->GetText(), "choose nation");
    EXPECT_EQ(room.GetMessageWindow()->GetNumButtons(), 1);
    EXPECT_FALSE(room.GetRow(1).ready);
    // The refusal happens in the room itself, so the lobby must not hear of a ready state that was
    // turned down.
    EXPECT_EQ(CountSentStarting("SetReady"), 0);
    room.GetMessageWindow()->ResetState();
    room.ChooseFaction(4);
    room.ToggleReady(1);
    EXPECT_TRUE(room.GetRow(1).ready);
    EXPECT_TRUE(Sent("SetReady 1"));
}

TEST_F(CampaignRoomTest, TheRoomKeyNamesComeInTheirOrder) {
    CMenuLobbyCampaignJoin& room = Join({"host"});
    // The comparison covers the order as well as the names. The b_cfg_ names stand in the same
    // order as in the request the host sends on entry.
    EXPECT_EQ(room.GetRoomKeyNames(),
              (std::vector<std::string>{"b_faction", "b_nplayers", "b_cfg_fog", "b_cfg_oil", "b_cfg_raw",
                                        "b_cfg_affinity", "b_cfg_moral", "b_cfg_trading", "b_cfg_fastUnit",
                                        "b_cfg_armies", "b_cfg_buildings", "b_cfg_research", "b_cfg_tax",
                                        "b_cfg_historic", "b_cfg_difficulty", "b_cfg_seconds", "b_ping"}));
    EXPECT_EQ(room.GetMapName(), "--");
}

TEST_F(CampaignRoomTest, TheHostPublishesItsRulesOnEveryEntry) {
    C_Config& config = *C_Config::GetInstancePtr();
    // The rules have to be in the config before Host() runs, because entering the screen is what
    // sends them.
    config.FOG_OF_WAR = true;
    config.USE_OF_OIL = false;
    config.FAST_UNIT_MOVEMENT = 2;
    config.HISTORIC_RIGOR = 1;
    config.difficulty = 3;
    config.campaignTurnTimeLimit = 150;
    CMenuLobbyCampaignHost& room = Host();
    // Flags that the test does not set are read back from the config, so the expected text holds
    // whatever their current values are.
    const std::string expected =
        "SetRoomKeys 2 me b_cfg_fog=1 b_cfg_oil=0 b_cfg_raw=" + std::to_string(int(config.USE_OF_RAW)) +
        " b_cfg_affinity=" + std::to_string(int(config.USE_OF_AFFINITY)) +
        " b_cfg_moral=" + std::to_string(int(config.USE_OF_MORAL)) +
        " b_cfg_trading=" + std::to_string(int(config.TRADING_OF_TECH)) + " b_cfg_fastUnit=2" +
        " b_cfg_armies=" + std::to_string(int(config.AUTO_ARMIES)) +
        " b_cfg_buildings=" + std::to_string(int(config.AUTO_BUILDINGS)) +
        " b_cfg_research=" + std::to_string(int(config.AUTO_RESEARCH)) +
        " b_cfg_tax=" + std::to_string(int(config.AUTO_TAX)) + " b_cfg_historic=1 b_cfg_difficulty=3 b_cfg_seconds=150";
    // All rules travel in one request; a count above 1 would mean they were split up.
    EXPECT_EQ(CountSentStarting("SetRoomKeys 2 me b_cfg_"), 1);
    EXPECT_TRUE(Sent(expected));
    EXPECT_EQ(room.GetSeatNick(0), "me");
    // Back from the rules page: all of them again.
    manager.current = nullptr;
    // With current cleared, changing to the same screen runs its entry again, and that entry sends
    // the second batch.
    manager.ChangeScreen(CMenuLobbyCampaignHost::kName);
    EXPECT_EQ(CountSentStarting("SetRoomKeys 2 me b_cfg_"), 2);
}

TEST_F(CampaignRoomTest, AJoinerTakesTheRulesOnlyFromTheHost) {
    CMenuLobbyCampaignJoin& room = Join({"host", "bob"});
    C_Config& config = *C_Config::GetInstancePtr();
    config.HISTORIC_RIGOR = 0;
    config.FOG_OF_WAR = false;
    // Neither another joiner nor the local player may change the rules, so both keys leave the
    // config as it was.
    room.OnRoomChangedKeyReceived("bob", "b_cfg_historic", "2");
    room.OnRoomChangedKeyReceived("me", "b_cfg_fog", "1");
    EXPECT_EQ(config.HISTORIC_RIGOR, 0);
    EXPECT_FALSE(config.FOG_OF_WAR);
    room.OnRoomChangedKeyReceived("host", "b_cfg_historic", "2");
    EXPECT_EQ(config.HISTORIC_RIGOR, 2);
    // Value 2 shows "Strict", the first of the three rigour texts, so the value is not simply an
    // offset to the text id.
    EXPECT_EQ(TextOf(room.GetRulesBox()).substr(0, 14), "Rigour: Strict");
    // A bool is true unless its value starts with "0", an empty one included.
    const std::pair<const char*, bool> values[] = {{"0", false}, {"1", true}, {"", true}, {"07", false}, {"x", true}};
    for (const auto& [value, on] : values) {
        room.OnRoomChangedKeyReceived("host", "b_cfg_fog", value);
        EXPECT_EQ(config.FOG_OF_WAR, on) << value;
    }
    // The number is read up to the first character that is not a digit, so "240x" gives 240.
    room.OnRoomChangedKeyReceived("host", "b_cfg_seconds", "240x");
    EXPECT_EQ(config.campaignTurnTimeLimit, 240);
    room.OnRoomChangedKeyReceived("host", "b_nplayers", "4");
    EXPECT_EQ(room.GetSeatCount(), 4);
    // An excessive count is dropped, not clamped: the earlier 4 stays.
    room.OnRoomChangedKeyReceived("host", "b_nplayers", "9");
    EXPECT_EQ(room.GetSeatCount(), 4);
}

TEST_F(CampaignRoomTest, TheRulesSummaryLeavesUnknownValuesWithoutALineEnd) {
    CMenuLobbyCampaignJoin& room = Join({"host"});
    C_Config& config = *C_Config::GetInstancePtr();
    config.HISTORIC_RIGOR = 5;
    config.difficulty = 0;
    // The fields were written directly instead of arriving as keys, so the summary has to be
    // rebuilt by hand.
    room.RefreshRulesSummary();
    // Rigour 5 has no text, so its label is followed by neither a value nor a line end, and the
    // difficulty continues on the same line. The known difficulty 0 adds "D0" and two line ends,
    // which makes 24 characters.
    EXPECT_EQ(TextOf(room.GetRulesBox()).substr(0, 24), "Rigour: Difficulty: D0\n\n");
}

// The length of players is independent of seats: a shorter list leaves seats empty, a longer one
// puts a player above the count.
struct StartCase {
    int seats;
    std::vector<std::pair<int, bool>> players;  // nation and ready of the seats from 0
    bool canStart;
};

TEST_F(CampaignRoomTest, TheHostStartsOnlyWhenEverySeatIsReadyWithItsOwnNation) {
    const StartCase cases[] = {
        {4, {{0, true}, {1, true}, {2, true}}, false},             // 3 ready of 4
        {3, {{0, true}, {1, true}, {2, true}}, true},
        {2, {{0, true}, {0, true}}, false},                        // the same nation twice
        {2, {{0, true}, {7, true}}, false},                        // a seat without a nation
        {2, {{0, true}, {3, false}}, false},                       // a seat not ready
        {2, {{0, true}, {3, true}, {3, false}}, true},             // a seat above the count does not count
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.seats);
        NextCase();
        CMenuLobbyCampaignHost& room = Host();
        const char* nicks[] = {"me", "p1", "p2", "p3"};
        // Index 0 is the host, who is seated already, so only the others join.
        for (std::size_t i = 1; i < c.players.size(); ++i) lobby->PlayerJoins(nicks[i]);
        // The joiners need their seats before the keys below arrive, since events for unknown
        // nicks are ignored.
        room.Update();
        for (std::size_t i = 0; i < c.players.size(); ++i) {
            // Calling the callbacks directly allows states that the room's own controls refuse,
            // such as being ready with nation 7.
            room.OnRoomChangedKeyReceived(nicks[i], "b_faction", std::to_string(c.players[i].first));
            room.OnReadyChanged(nicks[i], c.players[i].second);
        }
        room.SetMaxPlayers(c.seats);
        // The box starts at two seats, so its index is the count minus 2: four seats select index
        // 2.
        room.GetMaxPlayersBox()->SetSelectedIndex(c.seats - 2);
        EXPECT_EQ(room.CanStart(), c.canStart);
        // CanStart works from the current seats at once, while the start button follows at the
        // next Update.
        room.Update();
        EXPECT_EQ(room.GetStartButton()->IsEnabled(), c.canStart);
    }
}

TEST_F(CampaignRoomTest, TheHostStartWaitsForThePlayersThenEntersTheCampaign) {
    scriptednet::CScriptedNetControl net;
    CMenuLobbyCampaignHost& room = Host();
    lobby->PlayerJoins("bob");
    lobby->RoomKey("bob", "b_faction", "1");
    lobby->PlayerReady("bob", true);
    room.Update();
    EXPECT_TRUE(Sent("StateChanged"));
    room.ChooseFaction(0);
    room.ToggleReady(0);
    ASSERT_TRUE(room.CanStart());
    net.now = 1000;
    // Seats of an earlier LAN set-up would give the joiners nations by their connection order.
    C_Config::GetInstancePtr()->firstIdList = {0, 4};
    room.StartCampaign();
    EXPECT_TRUE(C_Config::GetInstancePtr()->firstIdList.empty());
    EXPECT_TRUE(Sent("StartGame "));
    ASSERT_EQ(net.inits.size(), 1u);
    EXPECT_TRUE(net.inits[0].hosting);
    EXPECT_EQ(net.inits[0].kind, 0);
    EXPECT_FALSE(net.inits[0].withSetup);
    C_Config& config = *C_Config::GetInstancePtr();
    EXPECT_TRUE(config.NETCONNECT);
    EXPECT_TRUE(config.NETHOST);
    ASSERT_TRUE(room.GetWaitWindow()->IsOpen());
    // Until the first poll the text is followed directly by a 0.
    EXPECT_EQ(room.GetWaitWindow()->GetText(), "Waiting0");
    // The start was made at 1000 and the polls are 500 apart, so 1499 is still too early and 1500
    // is the first one.
    net.now = 1499;
    room.Update();
    EXPECT_TRUE(net.controlTimes.empty());
    net.now = 1500;
    room.Update();
    EXPECT_EQ(net.controlTimes.size(), 1u);
    // Searching backwards from position 0 tests for a prefix. The space sets this text apart from
    // the first "Waiting0", and what follows it is left open.
    EXPECT_EQ(room.GetWaitWindow()->GetText().rfind("Waiting ", 0), 0u);
    net.connected = true;
    // The connection is noticed at the next poll, due at 2000, and that poll leaves for the
    // campaign.
    net.now = 2000;
    room.Update();
    EXPECT_EQ(manager.Last(), "GAME_MGR");
    EXPECT_EQ(config.INTERFACE_MODE, 0);
    // The nations reach the campaign by seat: the host's 0 in seat 0 and bob's 1 in seat 1.
    EXPECT_EQ(config.secondIdList[0], 0);
    EXPECT_EQ(config.secondIdList[1], 1);
}

TEST_F(CampaignRoomTest, TheJoinerConnectsToTheHostAtEveryPollUntilItAnswers) {
    scriptednet::CScriptedNetControl net;
    LobbyService::CListedGame game;
    game.flags = 0;  // not reachable: a local search
    CMenuLobbyCampaignJoin& room = Join({"host"}, game);
    room.ChooseFaction(2);
    lobby->GameStarted("host", "");
    room.Update();
    ASSERT_TRUE(room.IsStartRequested());
    C_Config& config = *C_Config::GetInstancePtr();
    // For a game that is not reachable the room stores this word in place of a host address.
    EXPECT_STREQ(config.IP_HOST, "AutoConnect");
    EXPECT_TRUE(config.NETCONNECT);
    EXPECT_FALSE(config.NETHOST);
    ASSERT_EQ(net.inits.size(), 1u);
    EXPECT_FALSE(net.inits[0].hosting);
    EXPECT_EQ(room.GetWaitWindow()->GetText(), "Connecting");
    // One answer is used per poll: the false at 500 keeps the search going and the true at 1000
    // ends it. The connection itself is seen at 1500.
    net.autoConnectAnswers = {false, true};
    net.now = 500;
    room.Update();
    net.now = 1000;
    room.Update();
    EXPECT_EQ(net.autoConnectTimes, (std::vector<std::uint32_t>{500, 1000}));
    net.connected = true;
    net.now = 1500;
    room.Update();
    EXPECT_EQ(manager.Last(), "GAME_MGR");
    EXPECT_EQ(config.INTERFACE_MODE, 0);
    EXPECT_EQ(config.BANDO, 2);
}

TEST_F(CampaignRoomTest, TheWaitWindowsCancelEndsTheNetworkGameAndLeavesTheRoom) {
    scriptednet::CScriptedNetControl net;
    CMenuLobbyCampaignJoin& room = Join({"host"});
    lobby->GameStarted("host", "");
    room.Update();
    ASSERT_TRUE(room.GetWaitWindow()->IsOpen());
    ASSERT_EQ(room.GetWaitWindow()->GetNumButtons(), 1);
    // Emptying the log makes sure that the leave request found below was sent by the cancel.
    lobby->ClearSent();
    room.CancelStart();
    EXPECT_EQ(net.ends, 1);
    EXPECT_FALSE(C_Config::GetInstancePtr()->NETCONNECT);
    EXPECT_TRUE(Sent("LeaveRoom 2 "));
    EXPECT_EQ(manager.Last(), "ServerList");
}

TEST_F(CampaignRoomTest, AStartWhoseNetworkGameIsGoneReturnsToStaging) {
    scriptednet::CScriptedNetControl net;
    net.initResult = false;
    net.nodeAfterInit = false;  // the control then reports "connected"
    CMenuLobbyCampaignJoin& room = Join({"host"});
    lobby->GameStarted("host", "");
    room.Update();
    // A failed init does not end the start at once; the request stands until the first poll looks
    // at the network.
    ASSERT_TRUE(room.IsStartRequested());
    // Both ways of connecting answer yes, so only the room's own check for a live network game can
    // keep it out of the campaign.
    net.connectAnswers = {true};
    net.autoConnectAnswers = {true};
    net.now = 500;
    room.Update();
    EXPECT_FALSE(room.IsStartRequested());
    EXPECT_NE(manager.Last(), "GAME_MGR");
    EXPECT_FALSE(room.GetWaitWindow()->IsOpen());
    EXPECT_TRUE(room.GetMessageWindow()->IsOpen());
    EXPECT_EQ(room.GetMessageWindow()->GetText(), "failed");
    EXPECT_FALSE(C_Config::GetInstancePtr()->NETCONNECT);
    // The network game is ended exactly once, even though its init had failed.
    EXPECT_EQ(net.ends, 1);
}

TEST_F(CampaignRoomTest, TheHostKicksTheSeatsPlayerAndAsksBeforeLeaving) {
    CMenuLobbyCampaignHost& room = Host();
    lobby->PlayerJoins("bob");
    room.Update();
    EXPECT_TRUE(room.GetRow(1).kickButton->IsEnabled());
    // Seat 0 is the host's own, which cannot be kicked.
    EXPECT_FALSE(room.GetRow(0).kickButton->IsEnabled());
    room.KickRowPlayer(1);
    EXPECT_TRUE(Sent("MessagePlayer bob kickMsg 1"));
    room.OnBack();
    EXPECT_TRUE(room.GetMessageWindow()->IsOpen());
    EXPECT_EQ(room.GetMessageWindow()->GetText(), "Leave?");
    EXPECT_EQ(room.GetMessageWindow()->GetNumButtons(), 2);
    // Going back only opens the question; the room is not left until it is answered.
    EXPECT_FALSE(Sent("LeaveRoom 2 "));
}

TEST_F(CampaignRoomTest, SeatsAboveTheSeatCountAreNotDrawnButKeepTheirPlayers) {
    CMenuLobbyCampaignJoin& room = Join({"host", "bob"});
    // Looks for a draw whose whole text matches, so a nick inside a longer string does not count.
    auto drawn = [&](const std::string& text) {
        for (const menutest::Draw& d : canvas.draws)
            if (d.text == text) return true;
        return false;
    };
    // Emptied before each Draw, so that texts from an earlier pass cannot satisfy the checks.
    canvas.draws.clear();
    room.Draw();
    EXPECT_TRUE(drawn("host"));
    EXPECT_TRUE(drawn("bob"));
    // With a seat count of 2 only rows 0 and 1 are drawn, and the local player sits in row 2.
    EXPECT_FALSE(drawn("me"));
    // Raising the count to 3 brings row 2 back without a new join, which shows that the seat was
    // kept.
    room.OnRoomChangedKeyReceived("host", "b_nplayers", "3");
    canvas.draws.clear();
    room.Draw();
    EXPECT_TRUE(drawn("me"));
    EXPECT_EQ(room.GetSeatNick(2), "me");
}

}  // namespace lobbycampaignroomtest
