// The in-memory lobby service: scripted events and faults arrive inside Think only; the room's
// queries answer synchronously from the mirror.
#include <gtest/gtest.h>

#include "Platform/Lobby/LobbyFake.h"

namespace lobbyfaketest {

using namespace LobbyService;

struct SRecorder {
    std::vector<std::string> events;
    SPeerCallbacks Callbacks() {
        SPeerCallbacks cb;
        cb.disconnected = [this](const std::string& r) { events.push_back("disconnected " + r); };
        cb.playerJoined = [this](int t, const std::string& n) { events.push_back("joined " + std::to_string(t) + " " + n); };
        cb.playerLeft = [this](int t, const std::string& n) { events.push_back("left " + std::to_string(t) + " " + n); };
        cb.playerFlagsChanged = [this](int, const std::string& n, int o, int f) {
            events.push_back("flags " + n + " " + std::to_string(o) + " " + std::to_string(f));
        };
        cb.readyChanged = [this](int, const std::string& n, bool r) { events.push_back("ready " + n + " " + std::to_string(r)); };
        cb.roomKeyChanged = [this](int, const std::string& n, const std::string& k, const std::string& v) {
            events.push_back("key " + n + " " + k + "=" + v);
        };
        cb.playerMessage = [this](const std::string& n, const std::string& m, int t, int f) {
            events.push_back("private " + n + " " + m + " " + std::to_string(t) + " " + std::to_string(f));
        };
        cb.playerKicked = [this](int, const std::string& n) { events.push_back("kicked " + n); };
        cb.qrKeyList = [](int type, std::vector<int>& keys) {
            if (type == 0) keys = {8, 5, 6, 10, 24, 3};
        };
        cb.qrServerKey = [](int key, std::string& v) { v = key == 3 ? "1.1" : key == 6 ? "BATTLE" : ""; };
        return cb;
    }
};

// A peer connected as "alice".
std::unique_ptr<ILobbyPeer> Connected(CFakeLobby& lobby, SRecorder& rec) {
    auto peer = lobby.CreatePeer(rec.Callbacks());
    int result = -1;
    peer->Connect("alice", 100000, nullptr, [&result](bool ok, int) { result = ok; });
    peer->Think();
    EXPECT_EQ(result, 1);
    return peer;
}

TEST(LobbyFake, AnswersArriveOnlyInsideThink) {
    CFakeLobby lobby;
    SRecorder rec;
    auto peer = lobby.CreatePeer(rec.Callbacks());
    int connected = -1;
    peer->Connect("alice", 100000, nullptr, [&](bool ok, int) { connected = ok; });
    EXPECT_EQ(connected, -1);
    peer->Think();
    EXPECT_EQ(connected, 1);
    int created = -1;
    peer->CreateStagingRoom("alice's game", 2, "", [&](bool ok, int) { created = ok; });
    lobby.PlayerJoins("bob");
    EXPECT_EQ(created, -1);
    EXPECT_TRUE(rec.events.empty());
    peer->Think();
    EXPECT_EQ(created, 1);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"joined 2 bob"}));
    EXPECT_EQ(lobby.Sent()[0], "Connect alice 100000");
}

TEST(LobbyFake, RefusedCreationAndNoPeer) {
    CFakeLobby lobby;
    SRecorder rec;
    auto peer = Connected(lobby, rec);
    lobby.RefuseNextCreate();
    int created = -1;
    peer->CreateStagingRoom("x", 2, "", [&](bool ok, int) { created = ok; });
    peer->Think();
    EXPECT_EQ(created, 0);
    EXPECT_FALSE(peer->InRoom(kStagingRoom));
    lobby.refusePeer = true;
    EXPECT_EQ(lobby.CreatePeer(rec.Callbacks()), nullptr);
}

TEST(LobbyFake, NickErrorsAndFailedConnections) {
    for (int type = 1; type <= 5; ++type) {
        CFakeLobby lobby;
        SRecorder rec;
        auto peer = lobby.CreatePeer(rec.Callbacks());
        lobby.NickErrorOnConnect(type);
        int nickError = 0, connected = -1, reason = -1;
        peer->Connect(
            "alice", 100000,
            [&](int t, const std::string&) {
                nickError = t;
                peer->RetryWithNick(nullptr);
            },
            [&](bool ok, int r) {
                connected = ok;
                reason = r;
            });
        peer->Think();
        EXPECT_EQ(nickError, type);
        EXPECT_EQ(connected, -1);  // the retry's answer comes with the next Think
        peer->Think();
        EXPECT_EQ(connected, 0);
        EXPECT_EQ(reason, kConnectNickError);
    }
    for (int failure : {0, 1, 2}) {
        CFakeLobby lobby;
        SRecorder rec;
        auto peer = lobby.CreatePeer(rec.Callbacks());
        lobby.FailNextConnect(failure);
        int reason = -1;
        peer->Connect("alice", 100000, nullptr, [&](bool ok, int r) { reason = ok ? -2 : r; });
        peer->Think();
        EXPECT_EQ(reason, failure);
        EXPECT_FALSE(peer->IsConnected());
    }
}

TEST(LobbyFake, DroppedConnectionAndShutdown) {
    CFakeLobby lobby;
    SRecorder rec;
    auto peer = Connected(lobby, rec);
    lobby.DropConnection("Server closed");
    EXPECT_TRUE(rec.events.empty());
    peer->Think();
    EXPECT_EQ(rec.events, (std::vector<std::string>{"disconnected Server closed"}));
    EXPECT_FALSE(peer->IsConnected());
    auto second = Connected(lobby, rec);
    rec.events.clear();
    second->Shutdown();  // reported inside the call
    EXPECT_EQ(rec.events, (std::vector<std::string>{"disconnected Disconnected"}));
}

TEST(LobbyFake, RoomMirrorAnswersSynchronously) {
    CFakeLobby lobby;
    SRecorder rec;
    auto peer = Connected(lobby, rec);
    CListedGame game;
    game.id = 7;
    game.keys[kKeyMaxPlayers] = "4";
    lobby.OfferRoom({"bob", "carol"});
    int joined = -1;
    peer->JoinStagingRoom(game, "", [&](bool ok, int, int) { joined = ok; });
    peer->Think();
    ASSERT_EQ(joined, 1);
    std::vector<std::string> seen;
    peer->EnumPlayers(kStagingRoom, [&](bool, int, int i, const std::string& n, int f) {
        seen.push_back(std::to_string(i) + " " + n + " " + std::to_string(f));
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"0 bob 16", "1 carol 0", "2 alice 0"}));
    ASSERT_NE(peer->GetHostServer(), nullptr);
    EXPECT_EQ(peer->GetHostServer()->id, 7u);
    lobby.RoomKey("bob", "b_map_id", "3");
    lobby.RoomKey("bob", "b_map_name", "Bastogne");
    lobby.RoomKey("mallory", "b_faction", "2");  // not in the room: ignored
    lobby.PlayerFlags("carol", 0x12);
    peer->Think();
    EXPECT_EQ(rec.events, (std::vector<std::string>{"key bob b_map_id=3", "key bob b_map_name=Bastogne", "flags carol 0 18"}));
    EXPECT_TRUE(peer->GetReady("carol"));
    std::vector<std::string> keys;
    peer->GetRoomKeys(kStagingRoom, "bob", {"b_map_name", "b_map_id", "b_credits"},
                      [&](bool ok, int, const std::string* nick, const std::vector<std::string>& k,
                          const std::vector<std::string>& v) {
                          ASSERT_TRUE(ok);
                          for (std::size_t i = 0; i < k.size(); ++i) keys.push_back(*nick + " " + k[i] + "=" + v[i]);
                      });
    EXPECT_EQ(keys, (std::vector<std::string>{"bob b_map_name=Bastogne", "bob b_map_id=3", "bob b_credits="}));
    peer->LeaveRoom(kStagingRoom, "");
    int answered = 0;
    peer->EnumPlayers(kStagingRoom, [&](bool ok, int, int, const std::string&, int) { answered += ok ? 10 : 1; });
    EXPECT_EQ(answered, 1);
}

TEST(LobbyFake, RecordsOperationsAndTheHostsReport) {
    CFakeLobby lobby;
    SRecorder rec;
    auto peer = Connected(lobby, rec);
    peer->CreateStagingRoom("alice's game", 2, "", nullptr);
    peer->Think();
    EXPECT_EQ(lobby.Reported().at(3), "1.1");
    EXPECT_EQ(lobby.Reported().at(6), "BATTLE");
    EXPECT_EQ(lobby.Reported().size(), 6u);
    lobby.ClearSent();
    peer->MessagePlayer("bob", "kickMsg", 1);
    peer->SetStagingRoomMaxPlayers(4);
    peer->SetRoomKeys(kStagingRoom, "alice", {"b_nplayers"}, {"4"});
    EXPECT_EQ(lobby.Sent(), (std::vector<std::string>{"MessagePlayer bob kickMsg 1", "SetStagingRoomMaxPlayers 4",
                                                      "SetRoomKeys 2 alice b_nplayers=4"}));
    peer->Think();
    EXPECT_EQ(rec.events.back(), "key alice b_nplayers=4");
    lobby.PlayerMessage("bob", "kickMsg", 1, 0);
    peer->Think();
    EXPECT_EQ(rec.events.back(), "private bob kickMsg 1 0");
    lobby.Kicked("bob");
    peer->Think();
    EXPECT_EQ(rec.events.back(), "kicked bob");
    EXPECT_FALSE(peer->InRoom(kStagingRoom));
}

TEST(LobbyFake, PresenceAccounts) {
    CFakeLobby lobby;
    auto presence = lobby.CreatePresence();
    ASSERT_EQ(presence->Initialize(11386, 1, 0), 0);
    SPresenceError error;
    presence->SetErrorCallback([&](const SPresenceError& e) { error = e; });
    int made = -1;
    presence->NewUser("alice", "alice@example.org", "pw", [&](int r) { made = r; });
    presence->Think();
    EXPECT_EQ(made, 0);
    lobby.newUserError = 514;
    presence->NewUser("bob", "bob@example.org", "", [&](int r) { made = r; });
    presence->Think();
    EXPECT_NE(made, 0);
    EXPECT_EQ(presence->GetLastErrorCode(), 514);
    std::uint32_t profile = 0;
    int result = -1;
    presence->Login("alice", "alice@example.org", "pw", [&](int r, std::uint32_t id) {
        result = r;
        profile = id;
    });
    presence->Think();
    EXPECT_EQ(result, 0);
    EXPECT_GE(profile, 100000u);
    presence->Login("alice", "alice@example.org", "nope", [&](int r, std::uint32_t) { result = r; });
    presence->Think();
    EXPECT_NE(result, 0);
    EXPECT_EQ(error.code, 260);
    for (const std::string& line : lobby.Sent()) EXPECT_EQ(line.find("nope"), std::string::npos);
    EXPECT_EQ(lobby.CheckAvailable(kGameName, 5000), 1);
}

}  // namespace lobbyfaketest
