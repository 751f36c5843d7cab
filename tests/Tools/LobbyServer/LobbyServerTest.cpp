// The lobby server with two to four players on the game's TCP client.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <fstream>
#include <tuple>

#include "LobbyTestSupport.h"
#include "TestSupport.h"

namespace lobbyservertest {

using lobbytest::CLobbyHarness;
using lobbytest::SPlayer;
using namespace LobbyService;

// alice and bob, logged in and connected.
std::tuple<SPlayer&, SPlayer&> TwoPlayers(CLobbyHarness& h) {
    // Both references stay in use after later AddPlayer calls, here and in the tests, so the
    // harness has to keep its players at fixed addresses.
    SPlayer& a = h.AddPlayer("alice");
    SPlayer& b = h.AddPlayer("bob");
    // EXPECT_TRUE and not ASSERT_TRUE: a fatal gtest assertion returns without a value, which does
    // not compile in a function with a return type. A failed connection is recorded and the test
    // still runs on.
    for (SPlayer* p : {&a, &b}) EXPECT_TRUE(h.Connect(*p));
    return {a, b};
}

// alice, bob and carol, logged in and connected.
std::tuple<SPlayer&, SPlayer&, SPlayer&> ThreePlayers(CLobbyHarness& h) {
    SPlayer& a = h.AddPlayer("alice");
    SPlayer& b = h.AddPlayer("bob");
    SPlayer& c = h.AddPlayer("carol");
    // The players connect one after the other in this order; joining order in a room is set later,
    // by the tests' own Host and Join calls.
    for (SPlayer* p : {&a, &b, &c}) EXPECT_TRUE(h.Connect(*p));
    return {a, b, c};
}

// Three answers are told apart: 1 for the served game name, 2 from a server that does not serve
// the name, and 0 when nothing answers at all.
TEST(LobbyServer, AvailabilityAnswersForTheGameName) {
    CLobbyHarness h;
    ASSERT_TRUE(h.listening);
    // The client's check blocks its caller, so here a raw client asks the in-process server.
    lobbytest::CRawClient raw(h.server.Port());
    raw.Send(LobbyWire::CFrameWriter(LobbyWire::kAvailable).Str(kGameName).Bytes());
    // PumpRaw has to run the server while the raw client waits, because both live in this thread.
    // An empty Frame means that the answer has not come yet.
    ASSERT_TRUE(lobbytest::PumpRaw(h, raw, [&] { return !raw.Frame(LobbyWire::kAvailableResult).empty(); }));
    const std::string answer = raw.Frame(LobbyWire::kAvailableResult);
    LobbyWire::CFrameReader r(answer);
    EXPECT_EQ(r.U8(), 1);
    lobbytest::CRawClient other(h.server.Port());
    other.Send(LobbyWire::CFrameWriter(LobbyWire::kAvailable).Str("another game").Bytes());
    ASSERT_TRUE(lobbytest::PumpRaw(h, other, [&] { return !other.Frame(LobbyWire::kAvailableResult).empty(); }));
    const std::string refused = other.Frame(LobbyWire::kAvailableResult);
    LobbyWire::CFrameReader r2(refused);
    EXPECT_EQ(r2.U8(), 2);
    // No server behind the port: no answer within the limit.
    SEndpoint nobody;
    // The test counts on nothing listening on port 1. The call may block here because no
    // in-process server has to be served meanwhile.
    nobody.port = 1;
    EXPECT_EQ(CreateTcpBackend(nobody)->CheckAvailable(kGameName, 200), 0);
}

TEST(LobbyServer, NewUserResultsByCase) {
    // One row is one NewUser call and the code it must return; 0 means that the account was made.
    struct Case {
        const char* nick;
        const char* email;
        const char* password;
        int code;
    };
    const Case cases[] = {
        {"alice", "alice@example.org", "secret", 0},
        {"ab", "ab@example.org", "secret", 513},         // too short
        {"1abc", "x@example.org", "secret", 513},        // first byte a digit 1..9
        {"0abc", "zero@example.org", "secret", 0},       // a leading 0 is allowed
        {"a b", "x@example.org", "secret", 513},         // a space
        {"a~b", "x@example.org", "secret", 513},         // a tilde
        {"bob", "bob@example.org", "", 514},             // empty password
        {"carol", "not-an-address", "secret", 515},      // no at sign
        {"ALICE", "other@example.org", "secret", 516},   // nick taken, whatever the case
    };
    // All rows share this one object, so their order matters: "ALICE" gets 516 only because the
    // first row already made "alice". Its e-mail address is a new one, which leaves the nick as
    // the only clash.
    lobby::CAccounts accounts(1);
    for (const Case& c : cases) EXPECT_EQ(accounts.NewUser(c.nick, c.email, c.password, nullptr), c.code) << c.nick;
}

TEST(LobbyServer, LoginResultsAndProfileIds) {
    // Load is not called in this test, so it works only with the two accounts made below.
    lobby::CAccounts accounts(1);
    ASSERT_EQ(accounts.NewUser("alice", "alice@example.org", "secret", nullptr), 0);
    ASSERT_EQ(accounts.NewUser("bob", "bob@example.org", "hunter2", nullptr), 0);
    std::uint32_t profile = 0;
    // The address is given in another case than at the sign-up and still matches, unlike the
    // password, where "Secret" for "secret" gives 260 below.
    EXPECT_EQ(accounts.Login("alice", "ALICE@example.org", "secret", &profile, nullptr), 0);
    EXPECT_GE(profile, 100000u);
    std::uint32_t bob = 0;
    EXPECT_EQ(accounts.Login("bob", "bob@example.org", "hunter2", &bob, nullptr), 0);
    EXPECT_NE(bob, profile);
    // Each refusal has one wrong part, so the code names it: 258 for an unknown nick, although
    // address and password belong to alice; 259 for an address that exists but is bob's; 260 for
    // the password.
    EXPECT_EQ(accounts.Login("nobody", "alice@example.org", "secret", nullptr, nullptr), 258);
    EXPECT_EQ(accounts.Login("alice", "bob@example.org", "secret", nullptr, nullptr), 259);
    EXPECT_EQ(accounts.Login("alice", "alice@example.org", "Secret", nullptr, nullptr), 260);
}

TEST(LobbyServer, AccountsFileKeepsHashesOnlyAndReloads) {
    testsupport::ScopedTempDir dir;
    {
        // The block ends this object before the file is read, so what is checked below is what
        // NewUser itself left on disk or what was written by the end of the object's life.
        lobby::CAccounts accounts(1);
        // The file does not exist yet, and Load still succeeds: a missing file counts as an empty
        // list of accounts. It also gives the path that later accounts are written to.
        ASSERT_TRUE(accounts.Load("accounts.txt", nullptr));
        ASSERT_EQ(accounts.NewUser("alice", "alice@example.org", "very-secret-pw", nullptr), 0);
    }
    const std::string text = testsupport::ReadFile("accounts.txt");
    EXPECT_EQ(text.find("very-secret-pw"), std::string::npos);
    // "$y$" is the prefix crypt gives to yescrypt hashes, so finding it shows that a hash stands
    // where the password could have been.
    EXPECT_NE(text.find("$y$"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("accounts.txt.tmp"));
    // Only the server's own user reads the hashes, whatever the umask or the file it replaces.
    const auto mode = [](const char* path) {
        // Masking with perms::all keeps the set-id and sticky bits too, so the comparisons below
        // are exact: one bit more than read and write for the owner fails them.
        return std::filesystem::status(path).permissions() & std::filesystem::perms::all;
    };
    EXPECT_EQ(mode("accounts.txt"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    {
        // The file is opened to everybody on purpose. If a save took over the mode of the file it
        // replaces, the check after bob's account would see these wide permissions.
        std::filesystem::permissions("accounts.txt", std::filesystem::perms::all);
        lobby::CAccounts more(1);
        ASSERT_TRUE(more.Load("accounts.txt", nullptr));
        ASSERT_EQ(more.NewUser("bob", "bob@example.org", "another-secret", nullptr), 0);
        EXPECT_EQ(mode("accounts.txt"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        // A file that cannot be written says so and keeps nothing of the new account.
        lobby::CAccounts nowhere(1);
        // Loading from a folder that does not exist succeeds like a missing file does; the trouble
        // shows only when NewUser has to write, and the folder must not be created on the way.
        ASSERT_TRUE(nowhere.Load("no-such-folder/accounts.txt", nullptr));
        EXPECT_NE(nowhere.NewUser("carol", "carol@example.org", "third-secret", nullptr), 0);
        EXPECT_FALSE(std::filesystem::exists("no-such-folder"));
    }
    // A fresh object knows only what the file holds. Alice's log-in therefore also proves that her
    // entry survived the second save, the one made for bob by another object.
    lobby::CAccounts again(1);
    ASSERT_TRUE(again.Load("accounts.txt", nullptr));
    std::uint32_t profile = 0;
    EXPECT_EQ(again.Login("alice", "alice@example.org", "very-secret-pw", &profile, nullptr), 0);
    // Ids start at 100000 and alice was the first account made, so the reload has to bring back
    // exactly this number.
    EXPECT_EQ(profile, 100000u);
    // EmailOf takes a nick in any case or an e-mail address, and answers an unknown name with an
    // empty string.
    EXPECT_EQ(again.EmailOf("ALICE"), "alice@example.org");
    EXPECT_EQ(again.EmailOf("alice@example.org"), "alice@example.org");
    EXPECT_EQ(again.EmailOf("nobody"), "");
    // A damaged file is refused with the line that is wrong.
    testsupport::WriteFile("bad.txt", "100000\talice\n");
    lobby::CAccounts bad(1);
    std::string error;
    // The line written has an id and a nick but no further fields. Load returns false and puts the
    // line number, counted from 1, in the error text.
    EXPECT_FALSE(bad.Load("bad.txt", &error));
    EXPECT_NE(error.find("line 1"), std::string::npos);
}

TEST(LobbyServer, PresenceLoginErrorsReachTheErrorCallback) {
    CLobbyHarness h;
    SPlayer& a = h.AddPlayer("alice");
    ASSERT_TRUE(h.Connect(a));
    SPlayer& b = h.AddPlayer("bob");
    // Bob is not passed to Connect, since the test needs his log-in to fail; it therefore does the
    // presence steps itself, with Initialize before the log-in.
    ASSERT_EQ(b.presence->Initialize(11386, 1, 0), 0);
    SPresenceError error;
    b.presence->SetErrorCallback([&](const SPresenceError& e) { error = e; });
    // -1 stands for "not called back yet". The callbacks deliver values from 0 up, so the pump can
    // wait for result >= 0 and see failures as well as success.
    int result = -1;
    b.presence->Login("alice", "alice@example.org", "wrong", [&](int r, std::uint32_t) { result = r; });
    ASSERT_TRUE(h.PumpUntil([&] { return result >= 0; }));
    // The log-in callback is only held to a non-zero result; the precise code, 260 for a wrong
    // password, comes through the error callback and GetLastErrorCode.
    EXPECT_NE(result, 0);
    EXPECT_EQ(error.code, 260);
    EXPECT_FALSE(error.text.empty());
    EXPECT_EQ(b.presence->GetLastErrorCode(), 260);
    int made = -1;
    b.presence->NewUser("alice", "other@example.org", "pw", [&](int r) { made = r; });
    ASSERT_TRUE(h.PumpUntil([&] { return made >= 0; }));
    EXPECT_NE(made, 0);
    // The last error is replaced by the newer one: 260 from the log-in gives way to 516, because
    // the nick "alice" is taken.
    EXPECT_EQ(b.presence->GetLastErrorCode(), 516);
}

TEST(LobbyServer, NickInUseThenNoRetryFailsTheConnection) {
    CLobbyHarness h;
    SPlayer& a = h.AddPlayer("alice");
    ASSERT_TRUE(h.Connect(a));
    // The same account logs in again from a second program.
    SPlayer& again = h.AddPlayer("alice");
    // The second program goes through its log-in by hand, as the harness's Connect would also make
    // the chat connection that has to fail here.
    ASSERT_EQ(again.presence->Initialize(11386, 1, 0), 0);
    std::uint32_t profile = 0;
    int logged = -1;
    again.presence->Login("alice", "alice@example.org", "pw-alice", [&](int r, std::uint32_t id) {
        logged = r;
        profile = id;
    });
    ASSERT_TRUE(h.PumpUntil([&] { return logged >= 0; }));
    // The presence log-in of an account already in use succeeds. The clash comes only with the
    // chat connection, where the nick must be unique.
    ASSERT_EQ(logged, 0);
    h.ConnectChat(again, profile);
    ASSERT_TRUE(h.PumpUntil([&] { return again.connectResult >= 0; }));
    // Two reports are expected: the nick error first names the cause, then, as no other nick is
    // offered, the connection ends with result 0 and the nick error as its reason.
    EXPECT_EQ(again.nickError, kNickInUse);
    EXPECT_EQ(again.connectResult, 0);
    EXPECT_EQ(again.connectReason, kConnectNickError);
    // The newcomer is the one refused; the player already connected under the nick is left alone.
    EXPECT_TRUE(a.peer->IsConnected());
}

TEST(LobbyServer, ChatConnectionWithoutALogInFails) {
    CLobbyHarness h;
    SPlayer& a = h.AddPlayer("alice");
    ASSERT_TRUE(h.Connect(a));
    // Alice's chat connection is closed first, so that the nick is free and the next refusal can
    // only come from the missing log-in, not from a nick in use.
    a.peer->Shutdown();
    // A profile id alone (its ticket was used) does not connect.
    SPlayer& forger = h.AddPlayer("alice");
    // 100000 is alice's id, as hers is the first account. The forger skips the presence log-in and
    // offers just this number.
    h.ConnectChat(forger, 100000);
    ASSERT_TRUE(h.PumpUntil([&] { return forger.connectResult >= 0; }));
    EXPECT_EQ(forger.connectResult, 0);
    EXPECT_EQ(forger.connectReason, kConnectLoginFailed);
    // A nick breaking the rule is a nick error 2.
    SPlayer& bad = h.AddPlayer("@bad");
    h.ConnectChat(bad, 100000);
    ASSERT_TRUE(h.PumpUntil([&] { return bad.connectResult >= 0; }));
    // This player has not logged in either, yet the answer is about the nick: the rule for nicks
    // is what decides here.
    EXPECT_EQ(bad.nickError, kNickInvalid);
}

TEST(LobbyServer, HostedGameIsListedWithItsReportedKeys) {
    CLobbyHarness h;
    auto [host, browser] = TwoPlayers(h);
    h.StartListing(browser);
    // The number after "listing" is the kind of event: 3 clears the list, 4 ends the first
    // listing, 0 adds a game, 1 updates it and 2 removes it.
    ASSERT_TRUE(h.PumpUntil([&] { return browser.Has("listing 4"); }));
    EXPECT_EQ(browser.events.front(), "listing 3");  // a clear opens the listing
    // The report maps key numbers to values. The checks below show where three of them arrive: 3
    // as gamever, 5 as mapname and 6 as gametype.
    host.report = {{3, "1.1"}, {5, "Bastogne"}, {6, "BATTLE"}, {8, "1"}, {10, "2"}, {24, ""}};
    ASSERT_TRUE(h.Host(host, 2));
    // Waiting for the game alone would not do: it can be listed before the host's report is in.
    // The default "UNKNOWN" keeps the wait going until gamever has arrived.
    ASSERT_TRUE(h.PumpUntil([&] {
        const CListedGame* g = h.Listed(browser, "alice's game");
        return g && g->GetStringValue("gamever", "UNKNOWN") == "1.1";
    }));
    const CListedGame* g = h.Listed(browser, "alice's game");
    EXPECT_EQ(g->GetStringValue("mapname", ""), "Bastogne");
    EXPECT_EQ(g->GetStringValue("gametype", ""), "BATTLE");
    EXPECT_EQ(g->GetIntValue("numplayers", 0), 1);
    EXPECT_EQ(g->GetIntValue("maxplayers", 0), 2);
    // The room was hosted without a password, which the listing shows as "0" and not as a missing
    // key.
    EXPECT_EQ(g->GetStringValue("password", ""), "0");
    EXPECT_TRUE(browser.Has("listing 0 alice's game"));
    EXPECT_TRUE(browser.Has("listing 1 alice's game"));
    // A changed report is an update; the host's leaving removes the game.
    host.report[6] = "CAMPAIGN";
    host.report[5] = "--";
    // The call comes after both entries are changed, so the report it sets off carries the new
    // gametype and mapname together.
    host.peer->StateChanged();
    ASSERT_TRUE(h.PumpUntil([&] { return h.Listed(browser, "alice's game")->GetStringValue("gametype", "") == "CAMPAIGN"; }));
    host.peer->LeaveRoom(kStagingRoom, "");
    ASSERT_TRUE(h.PumpUntil([&] { return browser.Has("listing 2 alice's game"); }));
    EXPECT_EQ(h.Listed(browser, "alice's game"), nullptr);
    // The browser's list and the server's own count are checked apart, so a game hidden from the
    // client but still kept by the server would be noticed.
    EXPECT_EQ(h.server.Core().ListedGames(), 0u);
}

TEST(LobbyServer, JoinWithPasswordFlagsAndMirror) {
    CLobbyHarness h;
    auto [host, bob, carol] = ThreePlayers(h);
    ASSERT_TRUE(h.Host(host, 2, "open sesame"));
    int result = -1;
    // Join returns false for a refusal and stores the reason in result; the refused player must
    // not be left half inside the room.
    EXPECT_FALSE(h.Join(bob, host, "wrong", &result));
    EXPECT_EQ(result, kJoinBadPassword);
    EXPECT_FALSE(bob.peer->InRoom(kStagingRoom));
    ASSERT_TRUE(h.Join(bob, host, "open sesame"));
    ASSERT_TRUE(h.PumpUntil([&] { return host.Has("joined 2 bob"); }));
    // Carol gives the right password, so only the limit can stop her: the maximum is 2, and alice
    // and bob fill it.
    EXPECT_FALSE(h.Join(carol, host, "open sesame", &result));
    EXPECT_EQ(result, kJoinFull);
    // The joiner's mirror lists the host first with the host flag, itself after.
    std::vector<std::string> seen;
    // The answer comes from the client's own mirror inside the call, which is why seen can be
    // compared next without pumping. Flag 16 marks the host, 0 a plain member.
    bob.peer->EnumPlayers(kStagingRoom, [&](bool ok, int, int index, const std::string& nick, int flags) {
        seen.push_back(std::to_string(ok) + " " + std::to_string(index) + " " + nick + " " + std::to_string(flags));
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"1 0 alice 16", "1 1 bob 0"}));
    // Ready reaches everyone, the mirror follows.
    bob.peer->SetReady(true);
    ASSERT_TRUE(h.PumpUntil([&] { return host.Has("ready bob 1") && bob.Has("ready bob 1"); }));
    EXPECT_TRUE(host.peer->GetReady("bob"));
    EXPECT_FALSE(host.peer->GetReady("alice"));
    bob.peer->SetReady(true);  // no change, no push
    // PumpUntil cannot wait for something that must not happen. Settle gives a wrong second push
    // time to arrive before the events are counted.
    h.Settle();
    EXPECT_EQ(std::count(host.events.begin(), host.events.end(), "ready bob 1"), 1);
}

TEST(LobbyServer, RoomKeysPerNickReachEveryMember) {
    CLobbyHarness h;
    auto [host, bob, carol] = ThreePlayers(h);
    ASSERT_TRUE(h.Host(host, 4));
    // Keys and values are two parallel lists, paired by position: b_map_id gets "3" and b_map_name
    // "Bastogne". They are set before bob and carol join, which the query further down depends on.
    host.peer->SetRoomKeys(kStagingRoom, "alice", {"b_map_id", "b_map_name"}, {"3", "Bastogne"});
    ASSERT_TRUE(h.PumpUntil([&] { return host.Has("key alice b_map_name=Bastogne"); }));
    ASSERT_TRUE(h.Join(bob, host));
    ASSERT_TRUE(h.Join(carol, host));
    bob.peer->SetRoomKeys(kStagingRoom, "bob", {"b_faction"}, {"2"});
    ASSERT_TRUE(h.PumpUntil([&] { return host.Has("key bob b_faction=2") && carol.Has("key bob b_faction=2"); }));
    // Keys set before a player joined come with the room: the query answers them from the mirror.
    std::vector<std::string> seen;
    // "*" asks for every nick, and the callback runs once for each member.
    carol.peer->GetRoomKeys(kStagingRoom, "*", {"b_map_id", "b_faction"},
                            [&](bool, int, const std::string* nick, const std::vector<std::string>& keys,
                                const std::vector<std::string>& values) {
                                // Inside the lambda a fatal assertion leaves only the lambda, not
                                // the test; it still keeps a null nick from being dereferenced on
                                // the next line.
                                ASSERT_NE(nick, nullptr);
                                seen.push_back(*nick + " " + keys[0] + "=" + values[0] + " " + keys[1] + "=" + values[1]);
                            });
    // Every member has an entry, in joining order, and a key that was never set has an empty
    // value. Bob set only b_faction, which gives "bob b_map_id= b_faction=2".
    EXPECT_EQ(seen, (std::vector<std::string>{"alice b_map_id=3 b_faction=", "bob b_map_id= b_faction=2",
                                              "carol b_map_id= b_faction="}));
}

TEST(LobbyServer, LeavingHostHandsTheRoomToTheNextMember) {
    CLobbyHarness h;
    const std::uint32_t bobsAddress = inet_addr("198.51.100.7");
    // The address is set before bob connects, so that his connection has it from the start.
    h.server.Core().OverridePublicAddress("bob", bobsAddress);
    auto [host, bob, carol] = ThreePlayers(h);
    ASSERT_TRUE(h.Host(host, 4));
    ASSERT_TRUE(h.Join(bob, host));
    ASSERT_TRUE(h.Join(carol, host));
    bob.peer->SetReady(true);
    // Bob must be ready before the host leaves, as the flags expected next include it.
    ASSERT_TRUE(h.PumpUntil([&] { return carol.Has("ready bob 1"); }));
    host.peer->LeaveRoom(kStagingRoom, "bye");
    // The two numbers are the flags before and after: bob goes from 2, ready, to 18, which is 2
    // plus 16 for the host. He is next because he joined before carol.
    ASSERT_TRUE(h.PumpUntil([&] { return carol.Has("flags bob 2 18"); }));
    EXPECT_TRUE(carol.Has("left 2 alice"));
    EXPECT_TRUE(bob.Has("flags bob 2 18"));
    // The new host now rules the room: his maximum is taken, a start reaches carol only.
    bob.peer->SetStagingRoomMaxPlayers(3);
    bob.peer->StartGame("");
    ASSERT_TRUE(h.PumpUntil([&] { return carol.Has("started bob "); }));
    // Checked only after carol has the start, so a copy sent to bob as well would have had its
    // chance to show.
    EXPECT_FALSE(bob.Has("started bob "));
    // The start names the room's host now, not the one carol joined.
    ASSERT_NE(carol.peer->GetHostServer(), nullptr);
    // Carol joined while alice was host. Bob's overridden address in her record proves that the
    // record was renewed with the change of host.
    EXPECT_EQ(carol.peer->GetHostServer()->publicAddress, bobsAddress);
    EXPECT_TRUE(bob.peer->IsConnected());
}

TEST(LobbyServer, FourPlayersFillARoomAndTheMaximumFollowsTheHost) {
    CLobbyHarness h;
    auto [host, bob, carol] = ThreePlayers(h);
    SPlayer& dave = h.AddPlayer("dave");
    SPlayer& eve = h.AddPlayer("eve");
    ASSERT_TRUE(h.Connect(dave));
    ASSERT_TRUE(h.Connect(eve));
    ASSERT_TRUE(h.Host(host, 2));
    ASSERT_TRUE(h.Join(bob, host));
    int result = -1;
    EXPECT_FALSE(h.Join(carol, host, "", &result));
    EXPECT_EQ(result, kJoinFull);
    host.peer->SetStagingRoomMaxPlayers(4);
    // The key is sent after the new maximum on the same connection. Once bob sees it, the server
    // has come past the maximum too, and carol's join cannot meet the old limit of 2.
    host.peer->SetRoomKeys(kStagingRoom, "alice", {"b_nplayers"}, {"4"});
    ASSERT_TRUE(h.PumpUntil([&] { return bob.Has("key alice b_nplayers=4"); }));
    ASSERT_TRUE(h.Join(carol, host));
    ASSERT_TRUE(h.Join(dave, host));
    // Alice, bob, carol and dave make four, the new maximum, so eve is one too many.
    EXPECT_FALSE(h.Join(eve, host, "", &result));
    EXPECT_EQ(result, kJoinFull);
    // Everyone's mirror lists the four in joining order.
    for (SPlayer* p : {&host, &bob, &carol, &dave}) {
        // Each mirror catches up in its own time, so the list is built anew on every try until it
        // matches. The nick is printed to tell whose mirror failed.
        ASSERT_TRUE(h.PumpUntil([&] {
            std::string names;
            p->peer->EnumPlayers(kStagingRoom, [&](bool, int, int, const std::string& n, int) { names += n + " "; });
            return names == "alice bob carol dave ";
        })) << p->nick;
    }
    // The maximum cannot drop under the players listed.
    host.peer->SetStagingRoomMaxPlayers(3);
    // Four are listed and 3 is asked for. The server does not clamp the number; it drops the host
    // with this reason.
    ASSERT_TRUE(h.PumpUntil([&] { return host.Has("disconnected maximum players out of range"); }));
    // With alice gone, bob becomes host. He was not ready, so his flags go from 0 to 16.
    ASSERT_TRUE(h.PumpUntil([&] { return dave.Has("flags bob 0 16"); }));
}

TEST(LobbyServer, MessagesCarryTheVerifiedSenderAndHostFlag) {
    CLobbyHarness h;
    auto [host, bob] = TwoPlayers(h);
    ASSERT_TRUE(h.Host(host, 4));
    ASSERT_TRUE(h.Join(bob, host));
    // The send calls take no sender; the nick in each event is added on the way. The last number
    // is the sender's flags: 0 for bob, 16 for alice as host.
    bob.peer->MessageRoom(kStagingRoom, "hi", 0);
    ASSERT_TRUE(h.PumpUntil([&] { return host.Has("room bob hi 0 0") && bob.Has("room bob hi 0 0"); }));
    host.peer->UTMPlayer("bob", "NFO", "7000");
    ASSERT_TRUE(h.PumpUntil([&] { return bob.Has("utm alice NFO 7000 16"); }));
    host.peer->MessagePlayer("bob", "kickMsg", 1);
    // The 1 before the flags is the message type passed to MessagePlayer, delivered unchanged.
    ASSERT_TRUE(h.PumpUntil([&] { return bob.Has("private alice kickMsg 1 16"); }));
    bob.peer->MessagePlayer("alice", "hello", 0);
    ASSERT_TRUE(h.PumpUntil([&] { return host.Has("private bob hello 0 0"); }));
}

TEST(LobbyServer, PublicAddressAsSeenAndItsOverride) {
    // The three cases of the joiner's choice of address: same public address with a private one,
    // a host without a private address, a host behind another network's address.
    struct Case {
        std::uint32_t hostPublic;
        std::uint32_t hostPrivate;
        std::uint32_t joinerPublic;
        int flags;
    };
    // inet_addr returns network byte order, the same form the peers and the listed record use, so
    // the values can be compared directly.
    const std::uint32_t pubA = inet_addr("203.0.113.5"), pubB = inet_addr("198.51.100.7");
    const std::uint32_t lan = inet_addr("192.168.1.10");
    // Flags 2 says that the host has a private address apart from its public one, 1 that it has
    // none. In the second case both are pubA, so the result is 1.
    const Case cases[] = {{pubA, lan, pubA, 2}, {pubA, pubA, pubB, 1}, {pubA, lan, pubB, 2}};
    for (const Case& c : cases) {
        // A new harness for each case keeps the overrides, accounts and rooms of one case out of
        // the next.
        CLobbyHarness h;
        SPlayer& host = h.AddPlayer("alice", c.hostPrivate);
        SPlayer& bob = h.AddPlayer("bob");
        // Both overrides come before Connect, as the peers are asked for their public address as
        // soon as they are connected.
        h.server.Core().OverridePublicAddress("alice", c.hostPublic);
        h.server.Core().OverridePublicAddress("bob", c.joinerPublic);
        ASSERT_TRUE(h.Connect(host));
        ASSERT_TRUE(h.Connect(bob));
        EXPECT_EQ(host.peer->GetPublicIP(), c.hostPublic);
        EXPECT_EQ(bob.peer->GetPublicIP(), c.joinerPublic);
        ASSERT_TRUE(h.Host(host, 2));
        ASSERT_TRUE(h.Join(bob, host));
        const CListedGame* record = bob.peer->GetHostServer();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->publicAddress, c.hostPublic);
        EXPECT_EQ(record->flags, c.flags);
        // The private address counts only with bit 2 set. The second case has flags 1, and 1 & 2
        // is 0, so nothing is asked of the field there.
        if (c.flags & 2) {
            EXPECT_EQ(record->privateAddress, c.hostPrivate);
        }
    }
    // Without an override the server reports the loopback address it sees.
    CLobbyHarness h;
    SPlayer& p = h.AddPlayer("carol");
    ASSERT_TRUE(h.Connect(p));
    EXPECT_EQ(LobbyWire::AddressText(p.peer->GetPublicIP()), "127.0.0.1");
    EXPECT_EQ(LobbyWire::AddressText(p.peer->GetPrivateIP()), "127.0.0.1");
}

TEST(LobbyServer, ARefusalReachesTheClientAsItsDisconnectionReason) {
    CLobbyHarness h;
    auto [host, bob] = TwoPlayers(h);
    ASSERT_TRUE(h.Host(host, 4));
    ASSERT_TRUE(h.Join(bob, host));
    // A member may set keys only under his own nick. The server answers bob's keys for alice by
    // closing his connection, and the reason text reaches him in the disconnection event.
    bob.peer->SetRoomKeys(kStagingRoom, "alice", {"b_faction"}, {"3"});
    ASSERT_TRUE(h.PumpUntil([&] { return bob.Has("disconnected keys under another nick"); }));
    EXPECT_FALSE(bob.peer->IsConnected());
    EXPECT_FALSE(bob.peer->InRoom(kStagingRoom));
    ASSERT_TRUE(h.PumpUntil([&] { return host.Has("left 2 bob"); }));
    // This check has weight because it follows bob's leaving: a key passed on by the server would
    // have gone out before that.
    EXPECT_FALSE(host.Has("key alice b_faction=3"));
}

TEST(LobbyServer, ShutdownReportsTheDisconnectionInsideTheCall) {
    CLobbyHarness h;
    auto [host, bob] = TwoPlayers(h);
    ASSERT_TRUE(h.Host(host, 4));
    ASSERT_TRUE(h.Join(bob, host));
    bob.peer->Shutdown();
    // There is no pumping between the shutdown and this check, so the event has to be raised by
    // the call itself. The host learns of it only once the server has run.
    EXPECT_TRUE(bob.Has("disconnected Disconnected"));
    ASSERT_TRUE(h.PumpUntil([&] { return host.Has("left 2 bob"); }));
    // A second shutdown reports nothing more.
    bob.events.clear();
    bob.peer->Shutdown();
    EXPECT_TRUE(bob.events.empty());
}

TEST(LobbyServer, UnansweredRequestsFailOnceAndLateAnswersLeaveTheRoom) {
    CLobbyHarness h;
    SPlayer& host = h.AddPlayer("alice");
    ASSERT_TRUE(h.Connect(host));
    // The server is not served: the creation waits, then fails when its time is up.
    int created = -1, calls = 0;
    // The callback captures locals by reference and counts its calls, so that a second one, from
    // the late answer, would show up in calls.
    host.peer->CreateStagingRoom("late", 2, "", [&](bool ok, int) {
        created = ok;
        ++calls;
    });
    host.peer->Think();
    // h.now is the clock the peers go by, moved by hand. At 9999 the request still waits and
    // created stays -1; one step more makes 10000 and it fails.
    h.now += 9999;
    host.peer->Think();
    EXPECT_EQ(created, -1);
    h.now += 1;
    host.peer->Think();
    EXPECT_EQ(created, 0);
    // Its answer comes late: the peer leaves the room nobody waits in.
    ASSERT_TRUE(h.PumpUntil([&] { return h.server.Core().ListedGames() == 1; }));
    // The late answer makes the peer leave, and the room goes with its only member. The listed
    // games go from 1 back to 0 without the callback running again.
    ASSERT_TRUE(h.PumpUntil([&] { return h.server.Core().ListedGames() == 0; }));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(host.peer->InRoom(kStagingRoom));
    // The title room and the chat connection fail the same way.
    int title = -1;
    host.peer->JoinTitleRoom("", [&](bool ok, int, int) { title = ok; });
    h.now += 10000;
    host.peer->Think();
    EXPECT_EQ(title, 0);
    SPlayer& late = h.AddPlayer("bob");
    h.ConnectChat(late, 100001);
    // Only the client's Think runs here, never the server, so the connection has no answer to its
    // log-in and ends by time alone.
    late.peer->Think();
    h.now += 10000;
    late.peer->Think();
    EXPECT_EQ(late.connectResult, 0);
    EXPECT_EQ(late.connectReason, kConnectDisconnected);
}

TEST(LobbyServer, AskingTwiceBeforeTheAnswerCountsTheLastRoom) {
    CLobbyHarness h;
    auto [host, bob] = TwoPlayers(h);
    std::vector<int> answers;
    // Nothing is pumped between the two calls, so the second request is made while the first is
    // still unanswered.
    host.peer->CreateStagingRoom("first", 2, "", [&](bool ok, int) { answers.push_back(ok); });
    host.peer->CreateStagingRoom("second", 2, "", [&](bool ok, int) { answers.push_back(ok); });
    ASSERT_TRUE(h.PumpUntil([&] { return !answers.empty(); }));
    // Settling lets the answers to both requests come in; a second callback would then make
    // answers longer than one.
    h.Settle();
    EXPECT_EQ(answers, (std::vector<int>{1}));
    EXPECT_TRUE(host.peer->InRoom(kStagingRoom));
    // The listing is opened after the settling, so it shows what lasted: only the second room,
    // with the first neither kept nor listed.
    h.StartListing(bob);
    ASSERT_TRUE(h.PumpUntil([&] { return bob.Has("listing 4"); }));
    EXPECT_TRUE(bob.Has("listing 0 second"));
    EXPECT_FALSE(bob.Has("listing 0 first"));
}

}  // namespace lobbyservertest
