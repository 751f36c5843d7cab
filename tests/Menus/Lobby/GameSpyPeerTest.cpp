// The lobby peer wrapper and its callbacks over the in-memory lobby service: connection results
// and their texts, the lost connection's way back to the Login screen, the routing of room events
// to the current staging room, kicks, room keys and the report of a hosted game.
#include <gtest/gtest.h>

#include "LobbyTestDoubles.h"

namespace gamespypeertest {

using namespace GameMenu;
using lobbytestdoubles::LobbyWrapperTest;
using lobbytestdoubles::SBrowser;
using lobbytestdoubles::SHost;
using lobbytestdoubles::SRecruit;
using lobbytestdoubles::SRoom;
using Strings = std::vector<std::string>;

using GameSpyPeerTest = LobbyWrapperTest;

// The list is compared as a whole, so the title must be sent before the connection and nothing
// else may be sent along with them.
TEST_F(GameSpyPeerTest, ConnectsWithTheLobbyNickAndTheTitle) {
    ConnectPeer();
    EXPECT_EQ(lobby->Sent(), (Strings{"SetTitle zrhab", "Connect alice 100000"}));
    EXPECT_EQ(Count("GameMenu::CGameSpyPeer::Init : GameSpy: Init: end succesful"), 1);
    EXPECT_EQ(Count("ConnectCallback : GameSpy: ConnectCallback: connect succesful"), 1);
}

// A service that refuses to make a peer is reported through the same call as a failed connection.
// The Login screen therefore gets its answer although no connection was ever tried, and the
// wrapper is left without a peer.
TEST_F(GameSpyPeerTest, APeerThatCannotBeMadeReportsTheConnectionText) {
    lobby->refusePeer = true;
    EXPECT_FALSE(Peer()->Init(&manager, &login));
    EXPECT_EQ(login.calls, Strings{"connect 0 20040"});
    EXPECT_EQ(Count("Init: end succesful"), 0);
    EXPECT_FALSE(Peer()->HasPeer());
}

TEST_F(GameSpyPeerTest, ConnectFailuresGiveTheirTexts) {
    // Reasons the service does not name still end the attempt (else the Login screen waits on).
    const std::pair<int, const char*> cases[] = {
        {0, "connect 0 20040"}, {1, "connect 0 20047"}, {2, "connect 0 20047"}, {3, "connect 0 20040"}};
    for (const auto& [reason, expected] : cases) {
        // The receiver collects calls over all passes, so it is emptied to compare one reason at a
        // time.
        login.calls.clear();
        // Arms the failure before the attempt. Reasons 1 and 2 share text 20047, while 0 and 3
        // both fall back to 20040.
        lobby->FailNextConnect(reason);
        // The same wrapper is initialised again in each pass, so a failed attempt must not prevent
        // the next one.
        ASSERT_TRUE(Peer()->Init(&manager, &login));
        Peer()->SetTitle();
        Peer()->ConnectServer(100000);
        Peer()->Think();
        EXPECT_EQ(login.calls, Strings{expected}) << "reason " << reason;
    }
}

TEST_F(GameSpyPeerTest, NickErrorsGiveTextsOrGoBackToTheLogin) {
    struct Case {
        int type;
        const char* text;    // what the Login screen is told first; empty: ShowError
        const char* reason;  // the reason ShowError stores
    };
    // Types 1 and 2 are answered with a text on the Login screen. Types 3 to 5 go through
    // ShowError, which drops the peer and leads back to the Login screen with a stored reason.
    const Case cases[] = {{1, "connect 0 20048", ""},
                          {2, "connect 0 20047", ""},
                          {3, "", "Unique nick expired"},
                          {4, "", "No unique nick"},
                          {5, "", "Invalid unique nick"}};
    for (const Case& c : cases) {
        login.calls.clear();
        manager.changes.clear();
        manager.lobbyReleases = 0;
        // Emptied so that the reason compared below can only come from this case.
        LobbyErrorText().clear();
        lobby->ClearSent();
        lobby->NickErrorOnConnect(c.type);
        ASSERT_TRUE(Peer()->Init(&manager, &login));
        Peer()->SetTitle();
        Peer()->ConnectServer(100000);
        Peer()->Think();
        if (*c.text) {
            // The program never offers another nick.
            EXPECT_EQ(lobby->Sent().back(), "RetryWithNick (none)") << c.type;
            // Guards the access to the first call. Only that one is compared, so calls that follow
            // the text do not matter here.
            ASSERT_FALSE(login.calls.empty());
            EXPECT_EQ(login.calls.front(), c.text) << c.type;
            EXPECT_EQ(manager.lobbyReleases, 0);
        } else {
            // Here the receiver is only reset. The player learns the cause from the stored reason
            // after the lobby screens are released.
            EXPECT_EQ(login.calls, Strings{"reset"}) << c.type;
            EXPECT_EQ(manager.lobbyReleases, 1) << c.type;
            EXPECT_EQ(manager.changes, Strings{"Login"}) << c.type;
            EXPECT_EQ(LobbyErrorText(), c.reason);
            EXPECT_FALSE(Peer()->HasPeer());
        }
    }
}

TEST_F(GameSpyPeerTest, ALostConnectionResetsTheLobbyScreensAndShowsTheReasonOnce) {
    SRoom room;
    HostRoom(room);
    lobby->DropConnection("Server went away");
    Peer()->Think();  // the peer is forgotten inside its own notification
    EXPECT_FALSE(Peer()->HasPeer());
    EXPECT_EQ(manager.lobbyReleases, 1);
    EXPECT_EQ(manager.changes, Strings{"Login"});
    EXPECT_EQ(login.calls, Strings{"reset"});
    EXPECT_EQ(LobbyErrorText(), "Server went away");
    // The room has to be forgotten together with the peer, or later events could still be routed
    // to it.
    EXPECT_EQ(Peer()->CurrentStagingRoom(), nullptr);
    EXPECT_EQ(Count("GameSpy: ShowError: reason Server went away"), 1);
    // The peer was forgotten, not shut down: the service had dropped it.
    EXPECT_EQ(std::count(lobby->Sent().begin(), lobby->Sent().end(), "Shutdown"), 0);
    // Another round without a peer must not repeat the way back, so the count of releases stays at
    // one.
    Peer()->Think();
    EXPECT_EQ(manager.lobbyReleases, 1);
}

TEST_F(GameSpyPeerTest, TheProgramsOwnDisconnectOnlyReadiesTheLogin) {
    ConnectPeer();
    lobbytestdoubles::SLogin other;
    // A leftover reason, to show that a disconnection the program asked for clears the text and
    // does not display it.
    LobbyErrorText() = "old reason";
    // The receiver passed here replaces the one given to Init before the shutdown is reported.
    // That is why "other" hears "ready" and "login" hears nothing.
    EXPECT_TRUE(Peer()->Disconnect(&other));
    // The shutdown reports the disconnection; ShowError takes its manual branch.
    EXPECT_EQ(Count("GameSpy: ShowError: manual disconnect from multiplayer first screen"), 1);
    EXPECT_EQ(other.calls, Strings{"ready"});
    EXPECT_TRUE(login.calls.empty());
    EXPECT_EQ(manager.lobbyReleases, 0);
    EXPECT_TRUE(manager.changes.empty());
    EXPECT_EQ(LobbyErrorText(), "");
    EXPECT_FALSE(Peer()->HasPeer());
    // With no peer: false, but the flag and the new receiver hold.
    EXPECT_FALSE(Peer()->Disconnect(&login));
    EXPECT_TRUE(Peer()->ManualDisconnect());
    EXPECT_EQ(Peer()->ConnectionReceiver(), &login);
    // The manual flag is still set, so even this late report only readies the newest receiver and
    // does not lead to the Login screen.
    Peer()->ShowError("late");
    EXPECT_EQ(login.calls, Strings{"ready"});
}

TEST_F(GameSpyPeerTest, KickPlayerSendsExactlyTheKickMessage) {
    SRoom room;
    HostRoom(room);
    // Removes the lines that hosting the room produced, so that the comparison below covers the
    // kick alone.
    lobby->ClearSent();
    Peer()->KickPlayer("bob");
    EXPECT_EQ(lobby->Sent(), Strings{"MessagePlayer bob kickMsg 1"});
    EXPECT_EQ(Count("GameSpy: KickPlayer: bob"), 1);
}

TEST_F(GameSpyPeerTest, OnlyTheHostsKickMessageKicks) {
    struct Case {
        const char* message;
        int type;
        int senderFlags;
        bool kicks;
    };
    // All three conditions must hold together: the exact text, type 1 and the host flag on the
    // sender. The text is compared whole, so "kickMsgX" does not count although it begins the same
    // way.
    const Case cases[] = {{"kickMsg", 1, LobbyService::kFlagHost, true},
                          {"kickMsg", 0, LobbyService::kFlagHost, false},
                          {"kickMsgX", 1, LobbyService::kFlagHost, false},
                          {"kickMsg", 1, 0, false}};  // from a player who is not the room's host
    SRoom room;
    HostRoom(room);
    for (const Case& c : cases) {
        room.calls.clear();
        lobby->PlayerMessage("bob", c.message, c.type, c.senderFlags);
        Peer()->Think();
        // Asks only whether the kick arrived. Other calls that a message may cause are not judged
        // here.
        EXPECT_EQ(room.Has("kicked"), c.kicks) << c.message << " " << c.type << " " << c.senderFlags;
    }
    // The service's own kick reaches the same operation.
    room.calls.clear();
    lobby->Kicked("bob");
    Peer()->Think();
    EXPECT_TRUE(room.Has("kicked"));
}

TEST_F(GameSpyPeerTest, AKickedRoomMayLeaveFromInsideTheNotification) {
    SRoom room;
    HostRoom(room);
    // Leaves the room while the kick is still being delivered. After this call the wrapper must
    // not use the room again, since it is no longer the current one.
    room.onKicked = [this] { Peer()->LeaveStagingRoom("kicked"); };
    lobby->PlayerMessage("bob", "kickMsg", 1, LobbyService::kFlagHost);
    Peer()->Think();
    // One kick gives exactly one call, even though the room is left in the middle of it.
    EXPECT_EQ(room.calls, Strings{"kicked"});
    EXPECT_EQ(Peer()->CurrentStagingRoom(), nullptr);
    EXPECT_EQ(lobby->Sent().back(), "LeaveRoom 2 kicked");
}

TEST_F(GameSpyPeerTest, MaxPlayersSetsTheCountAndPublishesIt) {
    SRoom room;
    HostRoom(room);
    lobby->ClearSent();
    Peer()->SetStagingRoomMaxPlayers(4);
    EXPECT_EQ(C_Config::GetInstancePtr()->NET_NUM_PLAYERS, 4);
    // One call has four effects: the configuration holds the count, and the service gets the
    // limit, a state change and the b_nplayers key, in this order.
    EXPECT_EQ(lobby->Sent(), (Strings{"SetStagingRoomMaxPlayers 4", "StateChanged", "SetRoomKeys 2 alice b_nplayers=4"}));
    EXPECT_EQ(Count("GameSpy: SetStagingRoomMaxPlayers: 4"), 1);
    // A count no room can have changes nothing.
    lobby->ClearSent();
    // Tries values on both sides of the range. One player is already too few and nine are too
    // many, so the 4 from above must survive.
    for (int bad : {0, 1, 9, -3}) Peer()->SetStagingRoomMaxPlayers(bad);
    EXPECT_TRUE(lobby->Sent().empty());
    EXPECT_EQ(C_Config::GetInstancePtr()->NET_NUM_PLAYERS, 4);
}

TEST_F(GameSpyPeerTest, RaisedFlagsReportHostThenReady) {
    struct Case {
        int oldFlags, newFlags;
        Strings calls;
    };
    // Only bits that go from 0 to 1 are reported: 0x10 as the host change, 0x02 as ready. From
    // 0x10 to 0x12 only 0x02 is new, so only "ready" follows. From 0x02 to 0x00 a bit falls and
    // nothing is reported.
    const Case cases[] = {{0, 0x12, {"hostchanged bob", "ready bob 1"}},
                          {0x02, 0x00, {}},
                          {0x10, 0x12, {"ready bob 1"}},
                          {0x02, 0x12, {"hostchanged bob"}}};
    SRoom room;
    HostRoom(room);
    for (const Case& c : cases) {
        room.calls.clear();
        // Calls the callback directly, so the old and new flags can be chosen freely and no Think
        // is needed.
        PeerCallbacks::PlayerFlagsChangedCallback(Peer(), LobbyService::kStagingRoom, "bob", c.oldFlags, c.newFlags);
        EXPECT_EQ(room.calls, c.calls) << c.oldFlags << " -> " << c.newFlags;
    }
    room.calls.clear();
    // The same rise of flags in the title room is logged but must not reach the staging room.
    PeerCallbacks::PlayerFlagsChangedCallback(Peer(), LobbyService::kTitleRoom, "bob", 0, 0x12);
    EXPECT_TRUE(room.calls.empty());
    EXPECT_EQ(Count("GameSpy: PlayerFlagsChangedCallback: not staging room (ignored) bob:"), 1);
}

TEST_F(GameSpyPeerTest, RoomEventsWithoutAStagingRoomAreDropped) {
    ConnectPeer();
    // The wrapper is connected but has no staging room, so the event is dropped without even a log
    // line. The title room event below is dropped too, but leaves one.
    PeerCallbacks::PlayerJoinedCallback(Peer(), LobbyService::kStagingRoom, "bob");
    EXPECT_EQ(Count("PlayerJoinedCallback"), 0);
    PeerCallbacks::PlayerJoinedCallback(Peer(), LobbyService::kTitleRoom, "bob");
    EXPECT_EQ(Count("GameSpy: PlayerJoinedCallback: New player joined in a not staging room (ignored) bob:"), 1);
    // Neither the room's other callbacks nor key changes reach anybody, and nothing breaks.
    PeerCallbacks::PlayerMessageCallback(Peer(), "bob", "kickMsg", 1, LobbyService::kFlagHost);
    PeerCallbacks::RoomKeyChangedCallback(Peer(), LobbyService::kStagingRoom, "bob", "b_ready", "1");
    PeerCallbacks::GameStartedCallback(Peer(), "go");
}

TEST_F(GameSpyPeerTest, LeavingClearsTheStagingRoomBeforeTheEventsItCauses) {
    SRoom room;
    HostRoom(room);
    lobby->PlayerJoins("bob");
    // Delivers the join first, to prove that events do reach the room while it is current.
    Peer()->Think();
    EXPECT_EQ(room.calls, Strings{"joined bob"});
    room.calls.clear();
    // From here on the wrapper no longer knows the room. The events queued next are still
    // delivered by Think, but find no receiver.
    Peer()->LeaveStagingRoom("bye");
    lobby->PlayerLeaves("bob");
    lobby->RoomKey("bob", "b_ready", "1");
    Peer()->Think();
    EXPECT_TRUE(room.calls.empty());
    EXPECT_EQ(Peer()->CurrentStagingRoom(), nullptr);
}

TEST_F(GameSpyPeerTest, RoomEventsReachTheRoomInOrder) {
    SRoom room;
    HostRoom(room);
    // Five different events are queued before any is delivered, so the comparison shows that they
    // arrive in the order they were queued.
    lobby->PlayerJoins("bob");
    lobby->PlayerReady("bob", true);
    lobby->RoomMessage("bob", "hi", 0);
    lobby->PlayerUTM("bob", "NFO", "7000", 0);
    lobby->GameStarted("alice", "");
    Peer()->Think();
    Peer()->Think();
    // The last entry ends in a blank because the start message is empty.
    EXPECT_EQ(room.calls, (Strings{"joined bob", "ready bob 1", "message bob hi", "utm bob NFO 7000", "started "}));
    EXPECT_EQ(Count("GameSpy: PlayerJoinedCallback: New player joined bob:"), 1);
}

TEST_F(GameSpyPeerTest, RoomKeysReachTheRoomAndThenTheRecruitScreen) {
    SRoom room;
    SRecruit recruit;
    HostRoom(room);
    lobby->PlayerJoins("bob");
    Peer()->Think();
    // Removes the join, so that the counts below refer to key changes only.
    room.calls.clear();
    // The recruit screen is an additional receiver. The room keeps getting its keys while the
    // screen is registered.
    Peer()->SetRecruitScreen(&recruit);
    lobby->RoomKey("bob", "b_credits", "7000");
    Peer()->Think();
    EXPECT_EQ(room.calls, Strings{"key bob b_credits=7000"});
    EXPECT_EQ(recruit.calls, Strings{"recruit key bob b_credits=7000"});
    // Once cleared, the screen hears nothing more: the second change raises the room's count to
    // two and leaves the screen's at one.
    Peer()->ClearRecruitScreen();
    lobby->RoomKey("bob", "b_credits", "6000");
    Peer()->Think();
    EXPECT_EQ(room.calls.size(), 2u);
    EXPECT_EQ(recruit.calls.size(), 1u);
}

TEST_F(GameSpyPeerTest, KeyQueriesAnswerEveryKeyInOrder) {
    SRoom room;
    // Without a player name there is nobody the keys belong to, so the answer is ignored.
    PeerCallbacks::GetRoomKeysCallback(&room, nullptr, {"a"}, {"1"});
    EXPECT_TRUE(room.calls.empty());
    const std::string bob = "bob";
    // Names and values are two lists matched by position: b_side is second and so gets the second
    // value, "1".
    PeerCallbacks::GetRoomKeysCallback(&room, &bob, {"b_faction", "b_side", "b_ready"}, {"2", "1", "0"});
    EXPECT_EQ(room.calls, (Strings{"key bob b_faction=2", "key bob b_side=1", "key bob b_ready=0"}));
    // Through the wrapper: the room's own key names, of every player.
    HostRoom(room);
    lobby->PlayerJoins("bob");
    lobby->RoomKey("bob", "b_faction", "2");
    Peer()->Think();
    Peer()->Think();
    room.calls.clear();
    Peer()->GetAllPlayersRoomKeys(&room);
    // The answer has to hold the faction that was set by a room key earlier, which shows that
    // stored keys are asked for again and not just awaited.
    EXPECT_EQ(Count("GameSpy: GetAllPlayersRoomKeys"), 1);
    EXPECT_TRUE(room.Has("key bob b_faction=2"));
}

TEST_F(GameSpyPeerTest, TheHostedGameReportsItsKeys) {
    std::vector<int> keys;
    PeerCallbacks::QRKeyListCallback(0, keys);
    // The order is part of the comparison. Any key listed here must also be answered by
    // QRServerKeyCallback, which the rest of the test goes through.
    EXPECT_EQ(keys, (std::vector<int>{8, 5, 6, 10, 24, 3}));
    std::vector<int> playerKeys;
    // For kind 1 no keys are offered, so the list stays as empty as it was passed in.
    PeerCallbacks::QRKeyListCallback(1, playerKeys);
    EXPECT_TRUE(playerKeys.empty());

    C_Config::GetInstancePtr()->MapName = "Selected map";
    auto report = [this](int key) {
        // Starts with a wrong value, so that an empty answer, as for key 24, proves the callback
        // wrote it.
        std::string value = "stale";
        PeerCallbacks::QRServerKeyCallback(Peer(), key, value);
        return value;
    };
    // No staging room: the defaults, by the game type of the last created room.
    EXPECT_EQ(report(3), "1.1");
    EXPECT_EQ(report(24), "");
    EXPECT_EQ(report(8), "1");
    EXPECT_EQ(report(10), "7");
    EXPECT_EQ(report(5), "Selected map");
    EXPECT_EQ(report(6), "BATTLE");
    SHost host;
    ConnectPeer();
    // Creating a campaign game changes the game type at once. The map is then "--", although the
    // configuration still names the selected one.
    Peer()->CreateStagingRoom("camp", 2, kLobbyGameCampaign, &host);
    EXPECT_EQ(report(5), "--");
    EXPECT_EQ(report(6), "CAMPAIGN");
    SRoom room;
    // Makes this room the current one. From now on the map and both player counts come from the
    // room and no longer from the defaults.
    Peer()->EnumPlayersStagingRoom(&room);
    EXPECT_EQ(report(5), "Room map");
    EXPECT_EQ(report(8), "2");
    EXPECT_EQ(report(10), "4");
    // The service asks for them while this player hosts.
    Peer()->Think();
    Peer()->Think();
    const std::map<int, std::string> expected = {{8, "2"}, {5, "Room map"}, {6, "CAMPAIGN"},
                                                 {10, "4"}, {24, ""},       {3, "1.1"}};
    // Compares the complete map, so the service must have asked for all six keys and got the
    // values checked above.
    EXPECT_EQ(lobby->Reported(), expected);
}

TEST_F(GameSpyPeerTest, ListingResultsByKind) {
    LobbyService::CListedGame game;
    game.id = 7;
    LobbyService::CListedGame bare = game;
    bare.basicKeys = false;
    // Three games that differ in their keys: one keeps the defaults, "full" has only the full keys
    // and "bare" has neither kind.
    LobbyService::CListedGame full = bare;
    full.fullKeys = true;
    bare.fullKeys = false;
    struct Case {
        bool success;
        const LobbyService::CListedGame* game;
        int kind;
        Strings calls;
    };
    // The kind selects the call: 0 adds, 1 updates, 2 removes, 3 clears and 4 ends the list, while
    // 9 is unknown and ignored. A game without keys is neither added nor updated, as there is
    // nothing to show for it. A failure is reported with text 20045.
    const Case cases[] = {
        {false, nullptr, 0, {"listing error 20045"}},
        {true, &game, 0, {"add 7"}},
        {true, &full, 0, {"add 7"}},
        {true, &bare, 0, {}},
        {true, &game, 1, {"update 7"}},
        {true, &bare, 1, {}},
        {true, &game, 2, {"remove 7"}},
        {true, nullptr, 3, {"clear"}},
        {true, nullptr, 4, {"all"}},
        {true, &game, 9, {}},
    };
    for (const Case& c : cases) {
        // A new browser for each case, so no calls carry over.
        SBrowser browser;
        PeerCallbacks::ListingGamesCallback(&browser, c.success, "g7", c.game, c.kind);
        EXPECT_EQ(browser.calls, c.calls) << c.kind;
    }
}

TEST_F(GameSpyPeerTest, AJoinedRoomReportsItsHostAndPlayers) {
    ConnectPeer();
    SBrowser browser;
    LobbyService::CListedGame game;
    game.id = 3;
    // The players already in the room must be set before joining. They keep their order, and the
    // joining player comes after them.
    lobby->OfferRoom({"bob", "carol"});
    Peer()->JoinStagingRoom(game, "pw", &browser);
    Peer()->Think();
    EXPECT_EQ(browser.calls, Strings{"join 1 0"});
    SRoom room;
    Peer()->EnumPlayersStagingRoom(&room);
    // Positions follow the order of entry: bob hosts at 0, carol is at 1 and the local player
    // alice at 2.
    EXPECT_EQ(room.calls, (Strings{"host 1 0 bob", "player 1 1 carol", "player 1 2 alice"}));
    EXPECT_EQ(Peer()->CurrentStagingRoom(), &room);
    // Ends the test here if there is no host server, before the next line dereferences it.
    ASSERT_NE(Peer()->GetHostServer(), nullptr);
    EXPECT_EQ(Peer()->GetHostServer()->id, 3u);
}

TEST_F(GameSpyPeerTest, StartGameWritesThePrivateAddress) {
    // Read byte by byte from the lowest on a little-endian machine: 0xC0 is 192, 0xA8 is 168, 0x00
    // is 0 and 0x0A is 10.
    lobby->privateAddress = 0x0A00A8C0;  // 192.168.0.10 in network order
    SRoom room;
    HostRoom(room);
    lobby->ClearSent();
    Peer()->StartGame();
    EXPECT_STREQ(C_Config::GetInstancePtr()->IP_HOST, "192.168.0.10");
    // The start message is empty, hence the blank at the end of the line.
    EXPECT_EQ(lobby->Sent(), Strings{"StartGame "});
    EXPECT_EQ(Count("GameSpy: StartGame: my ip is 192.168.0.10"), 1);
}

// Init is never called here, so each operation meets a wrapper without a peer. Queries answer with
// false, zero or null, and nothing is sent.
TEST_F(GameSpyPeerTest, OperationsWithoutAConnectionOnlyLog) {
    SRoom room;
    SBrowser browser;
    SHost host;
    Peer()->SendMessageRoom("alice", "hi", 0);
    Peer()->KickPlayer("bob");
    Peer()->ChangeReady(true);
    Peer()->StartGame();
    Peer()->JoinTitleRoom();
    Peer()->StartListingGames(&browser);
    Peer()->CreateStagingRoom("x", 2, kLobbyGameBattle, &host);
    Peer()->GetAllPlayersRoomKeys(&room);
    Peer()->Think();
    EXPECT_FALSE(Peer()->GetReady("bob"));
    EXPECT_EQ(Peer()->GetPublicIP(), 0u);
    EXPECT_EQ(Peer()->GetHostServer(), nullptr);
    EXPECT_TRUE(lobby->Sent().empty());
    // A lower bound only, so the test does not fix which of the operations write the line.
    EXPECT_GE(Count("not connected to the lobby"), 5);
}

}  // namespace gamespypeertest
