// Receivers that record what the lobby wrappers hand them, one line per call, and a fixture that
// puts the in-memory lobby service behind the wrappers and collects the log's lines.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Config/Config.h"
#include "Menus/Lobby/GameSpyPeer.h"
#include "Menus/Lobby/GameSpyPresence.h"
#include "Menus/Lobby/LobbyBackend.h"
#include "Menus/Lobby/LobbyReceivers.h"
#include "Menus/MenuTestSupport.h"
#include "Platform/Lobby/LobbyFake.h"
#include "Services/Log.h"

namespace lobbytestdoubles {

// Turns each callback of the lobby wrappers into a line of text, so that a test can wait for a
// call or compare a whole sequence as strings. The receivers inherit their list from SCalls, and
// LobbyWrapperTest puts a service, a manager, a login receiver and a log listener around them. A
// test connects first, then hosts or joins, and lets Think deliver the answers before it reads the
// lines. Lines stand in the order of the calls and bools are written as 1 or 0, so a changed
// format breaks the tests that compare it.
struct SCalls {
    std::vector<std::string> calls;
    void Add(std::string line) { calls.push_back(std::move(line)); }
    // Compares whole lines, not prefixes: after "connect 1 0" was recorded, Has("connect 1") is
    // false.
    bool Has(const std::string& line) const { return std::find(calls.begin(), calls.end(), line) != calls.end(); }
};

// One object takes both the chat connection's and the presence's answers, so a test sees them in a
// single list in the order they came.
struct SLogin : GameMenu::ILobbyConnectionReceiver, GameMenu::ILobbyPresenceReceiver, SCalls {
    void OnConnectResult(bool success, int textId) override {
        Add("connect " + std::to_string(success) + " " + std::to_string(textId));
    }
    void SetLobbyReady() override { Add("ready"); }
    void ResetConnectionState() override { Add("reset"); }
    void OnPresenceConnected(bool success, std::uint32_t profile) override {
        Add("presence " + std::to_string(success) + " " + std::to_string(profile));
    }
    void OnNewUserResult(bool success, int code) override {
        Add("newuser " + std::to_string(success) + " " + std::to_string(code));
    }
    void OnPresenceError(const std::string& text) override { Add("error " + text); }
};

struct SBrowser : GameMenu::ILobbyServerListReceiver, SCalls {
    // Copies of the games as they were when added, so a test can still join one after the listing
    // has stopped. Updates and removals are only recorded as lines and leave these entries alone.
    std::vector<LobbyService::CListedGame> added;
    void ShowListingError(int textId) override { Add("listing error " + std::to_string(textId)); }
    void AddServer(const LobbyService::CListedGame& g) override {
        added.push_back(g);
        Add("add " + std::to_string(g.id));
    }
    void UpdateServer(const LobbyService::CListedGame& g) override { Add("update " + std::to_string(g.id)); }
    void RemoveServer(const LobbyService::CListedGame& g) override { Add("remove " + std::to_string(g.id)); }
    void ClearServers() override { Add("clear"); }
    void OnAllServersReceived() override { Add("all"); }
    void OnJoinMessageReceived(bool success, int result) override {
        Add("join " + std::to_string(success) + " " + std::to_string(result));
    }
};

struct SHost : GameMenu::ILobbyHostReceiver, SCalls {
    void OnCreateGameCallback(bool success) override { Add("created " + std::to_string(success)); }
};

struct SRoom : GameMenu::ILobbyRoomReceiver, SCalls {
    // These fields are what the getters below answer. A test sets them before it hands the room to
    // the wrapper; the getters record nothing, so they never disturb a comparison of calls.
    std::vector<std::string> keyNames = {"b_faction", "b_ready"};
    std::string mapName = "Room map";
    int numPlayers = 2, maxPlayers = 4;
    std::function<void()> onKicked;  // what the room does when kicked (after recording)

    void OnHostReceived(bool s, int i, const std::string& n) override {
        Add("host " + std::to_string(s) + " " + std::to_string(i) + " " + n);
    }
    void OnPlayerJoined(const std::string& n) override { Add("joined " + n); }
    void OnPlayerReceived(bool s, int i, const std::string& n) override {
        Add("player " + std::to_string(s) + " " + std::to_string(i) + " " + n);
    }
    void OnPlayerLeft(const std::string& n) override { Add("left " + n); }
    void OnReadyChanged(const std::string& n, bool r) override { Add("ready " + n + " " + std::to_string(r)); }
    void OnHostChanged(const std::string& n) override { Add("hostchanged " + n); }
    void OnRoomChangedKeyReceived(const std::string& n, const std::string& k, const std::string& v) override {
        Add("key " + n + " " + k + "=" + v);
    }
    void OnGameStarted(const std::string& m) override { Add("started " + m); }
    void OnUTMReceived(const std::string& n, const std::string& c, const std::string& p) override {
        Add("utm " + n + " " + c + " " + p);
    }
    std::vector<std::string> GetRoomKeyNames() override { return keyNames; }
    std::string GetMapName() override { return mapName; }
    int GetNumPlayers() override { return numPlayers; }
    int GetMaxPlayers() override { return maxPlayers; }
    void OnRoomMessageReceived(const std::string& n, const std::string& m) override { Add("message " + n + " " + m); }
    void OnKicked() override {
        // Recorded before the callback runs, because the callback may leave the room from inside
        // this call and "kicked" has to stand ahead of whatever follows from that.
        Add("kicked");
        // Calling an empty std::function throws, so a room without a reaction is skipped here.
        if (onKicked) onKicked();
    }
};

struct SRecruit : GameMenu::ILobbyRecruitReceiver, SCalls {
    void OnRoomChangedKeyReceived(const std::string& n, const std::string& k, const std::string& v) override {
        // The "recruit" prefix tells this line from the "key ..." line SRoom writes for a callback
        // of the same name.
        Add("recruit key " + n + " " + k + "=" + v);
    }
};

// The wrappers over a fresh in-memory service; the log's lines in `lines`.
class LobbyWrapperTest : public ::testing::Test {
protected:
    // Not to be used once a test has released or replaced the backend, as LobbyWrapperServerTest
    // does in its SetUp.
    LobbyService::CFakeLobby* lobby = nullptr;  // owned by the wrappers' backend slot
    menutest::RecordingManager manager;
    SLogin login;
    std::vector<std::string> lines;

    void SetUp() override {
        *C_Config::GetInstancePtr() = C_Config{};
        std::strcpy(C_Config::GetInstancePtr()->PLAYER_NAME, "alice");
        auto fake = std::make_unique<LobbyService::CFakeLobby>();
        // Taken before the move, which leaves the unique_ptr null.
        lobby = fake.get();
        GameMenu::SetLobbyBackend(std::move(fake));
        GameMenu::LobbyErrorText().clear();
        // The listener is a plain function with a context pointer, so the lambda captures nothing
        // and gets the fixture back through self.
        C_Log::GetInstancePtr()->SetLineListener(
            [](void* self, const char* text) { static_cast<LobbyWrapperTest*>(self)->lines.emplace_back(text); },
            this);
    }
    // The wrappers are disconnected and released while the backend still stands; the backend goes
    // after them.
    void TearDown() override {
        GameMenu::CGameSpyPeer::GetInstance()->Disconnect(nullptr);
        GameMenu::CGameSpyPeer::ReleaseInstance();
        GameMenu::CGameSpyPresence::GetInstance()->Disconnect();
        GameMenu::CGameSpyPresence::ReleaseInstance();
        GameMenu::ReleaseLobbyBackend();
        GameMenu::CMenuToolTip::ReleaseInstance();
        // The log outlives the fixture and must not keep a pointer to it. Detaching this late
        // still collects what the disconnects above write.
        C_Log::GetInstancePtr()->SetLineListener(nullptr, nullptr);
        *C_Config::GetInstancePtr() = C_Config{};
    }

    GameMenu::CGameSpyPeer* Peer() { return GameMenu::CGameSpyPeer::GetInstance(); }

    // Init, SetTitle and ConnectServer as the Login screen calls them, then the answer.
    void ConnectPeer() {
        // A failed ASSERT leaves only this helper; the test that called it runs on.
        ASSERT_TRUE(Peer()->Init(&manager, &login));
        ASSERT_TRUE(Peer()->SetTitle());
        ASSERT_TRUE(Peer()->ConnectServer(100000));
        // The answer to ConnectServer is delivered from Think, not from the call itself.
        Peer()->Think();
        ASSERT_TRUE(login.Has("connect 1 0"));
        // Emptied so that a test finds only the calls it causes itself.
        login.calls.clear();
    }
    // Connected and hosting a room of the given game type, which is the current staging room.
    void HostRoom(SRoom& room, int gameType = GameMenu::kLobbyGameBattle) {
        ConnectPeer();
        SHost host;
        Peer()->CreateStagingRoom("alice's game", 2, gameType, &host);
        Peer()->Think();
        ASSERT_EQ(host.calls, std::vector<std::string>{"created 1"});
        // Makes the room the current one and reports its host at once; those first lines are
        // dropped below so the test starts with an empty list.
        Peer()->EnumPlayersStagingRoom(&room);
        room.calls.clear();
    }
    // Lines of the log that contain the text.
    int Count(const std::string& text) const {
        // Counts lines, not occurrences: a line that holds the text twice counts once.
        return int(std::count_if(lines.begin(), lines.end(),
                                 [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }
};

}  // namespace lobbytestdoubles
