// What the lobby screens receive from the lobby wrappers. Each screen implements the interface of
// its role, so the wrappers never include the screens: the Login screen takes connection and
// presence results, the game browser the listing and its joins, a hosting screen the creation of
// its room, a staging room the room's events, the battle unit-purchase screen room-key changes.
// Texts are the service's; a receiver copies what it keeps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace LobbyService {
class CListedGame;
}

namespace GameMenu {

// The Login screen, as the peer sees it.
class ILobbyConnectionReceiver {
public:
    virtual ~ILobbyConnectionReceiver() = default;
    // textId: the text to show on failure (0 on success).
    virtual void OnConnectResult(bool success, int textId) = 0;
    // After the program itself ended the connection: the screen may poll the peer again.
    virtual void SetLobbyReady() = 0;
    // Connection state back to idle.
    virtual void ResetConnectionState() = 0;
};

// The Login screen, as the presence connection sees it.
class ILobbyPresenceReceiver {
public:
    virtual ~ILobbyPresenceReceiver() = default;
    virtual void OnPresenceConnected(bool success, std::uint32_t profile) = 0;
    // code: the connection's last error code on failure, 0 on success.
    virtual void OnNewUserResult(bool success, int code) = 0;
    virtual void OnPresenceError(const std::string& text) = 0;
};

// The game browser.
class ILobbyServerListReceiver {
public:
    virtual ~ILobbyServerListReceiver() = default;
    virtual void ShowListingError(int textId) = 0;
    virtual void AddServer(const LobbyService::CListedGame& game) = 0;
    virtual void UpdateServer(const LobbyService::CListedGame& game) = 0;
    virtual void RemoveServer(const LobbyService::CListedGame& game) = 0;
    virtual void ClearServers() = 0;
    virtual void OnAllServersReceived() = 0;
    virtual void OnJoinMessageReceived(bool success, int result) = 0;
};

// A hosting screen.
class ILobbyHostReceiver {
public:
    virtual ~ILobbyHostReceiver() = default;
    virtual void OnCreateGameCallback(bool success) = 0;
};

// A staging room. Reached only while it is the wrapper's current staging room (from its
// EnumPlayersStagingRoom until LeaveStagingRoom or Disconnect).
class ILobbyRoomReceiver {
public:
    virtual ~ILobbyRoomReceiver() = default;
    virtual void OnHostReceived(bool success, int index, const std::string& nick) = 0;
    virtual void OnPlayerJoined(const std::string& nick) = 0;
    virtual void OnPlayerReceived(bool success, int index, const std::string& nick) = 0;
    virtual void OnPlayerLeft(const std::string& nick) = 0;
    virtual void OnReadyChanged(const std::string& nick, bool ready) = 0;
    virtual void OnHostChanged(const std::string& nick) = 0;
    virtual void OnRoomChangedKeyReceived(const std::string& nick, const std::string& key,
                                          const std::string& value) = 0;
    virtual void OnGameStarted(const std::string& message) = 0;
    virtual void OnUTMReceived(const std::string& nick, const std::string& command,
                               const std::string& parameters) = 0;
    // The room keys the room asks of every player.
    virtual std::vector<std::string> GetRoomKeyNames() = 0;
    // What the hosted game reports to the listing.
    virtual std::string GetMapName() = 0;
    virtual int GetNumPlayers() = 0;
    virtual int GetMaxPlayers() = 0;
    virtual void OnRoomMessageReceived(const std::string& nick, const std::string& message) = 0;
    // Kicked by the room's host (its private "kickMsg") or by the service.
    virtual void OnKicked() = 0;
};

// The battle unit-purchase screen, a second receiver of room-key changes while it is open.
class ILobbyRecruitReceiver {
public:
    virtual ~ILobbyRecruitReceiver() = default;
    virtual void OnRoomChangedKeyReceived(const std::string& nick, const std::string& key,
                                          const std::string& value) = 0;
};

}  // namespace GameMenu
