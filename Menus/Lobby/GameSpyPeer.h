// The game's one gateway to the lobby service's peer: the chat connection, the title room, the
// listing of hosted games, staging rooms with their players, ready states, keys and messages,
// the report of a hosted game and its start. Every notification of the peer comes back through
// it and goes to the receiver of its role (LobbyReceivers.h): connection results to the Login
// screen, room events to the current staging room, listing, joining and creating results to the
// screen that started the operation. Main thread only; the peer's callbacks run inside Think and
// Disconnect.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Menus/Lobby/LobbyReceivers.h"
#include "Platform/Lobby/LobbyService.h"
#include "Services/Singleton.h"

namespace GameMenu {

class IScreenManager;

inline constexpr int kLobbyGameBattle = 0;
inline constexpr int kLobbyGameCampaign = 1;
// What the games of this program report as "gamever"; the browser lists only these.
inline constexpr const char* kLobbyGameVersion = "1.1";
// The private message with which a room's host kicks a player, and its message type.
inline constexpr const char* kKickMessage = "kickMsg";
inline constexpr int kKickMessageType = 1;
// The player counts a staging room may have (the range of NET_NUM_PLAYERS).
inline constexpr int kLobbyMinPlayers = 2;
inline constexpr int kLobbyMaxPlayers = 8;

// Texts shown for lobby failures.
inline constexpr int kTextLobbyConnectFailed = 20040;
inline constexpr int kTextLobbyNickRejected = 20047;
inline constexpr int kTextLobbyNickInUse = 20048;
inline constexpr int kTextLobbyListingFailed = 20045;

class CGameSpyPeer : public ISingleton<CGameSpyPeer> {
public:
    static CGameSpyPeer* GetInstance() { return GetInstancePtr(); }

    // ---- Set-up and connection (the Login screen calls Init, SetTitle, ConnectServer at once) ----
    bool Init(IScreenManager* screens, ILobbyConnectionReceiver* login);
    bool SetTitle();
    bool ConnectServer(std::uint32_t profile);
    void Think();
    void OnConnectCallback(bool success, int textId);
    // Ends the connection by the program's own will; true when a peer was shut down.
    bool Disconnect(ILobbyConnectionReceiver* receiver = nullptr);

    // ---- Title room and listing ----
    bool JoinTitleRoom();
    void LeaveTitleRoom(const std::string& reason);
    bool StartListingGames(ILobbyServerListReceiver* browser);
    bool StopListingGames();

    // ---- Staging rooms ----
    bool CreateStagingRoom(const std::string& name, int maxPlayers, int gameType, ILobbyHostReceiver* host);
    void JoinStagingRoom(const LobbyService::CListedGame& game, const std::string& password,
                         ILobbyServerListReceiver* browser);
    // Makes the room the current staging room, then reports each player to it.
    void EnumPlayersStagingRoom(ILobbyRoomReceiver* room);
    void GetAllPlayersRoomKeys(ILobbyRoomReceiver* room);
    void LeaveStagingRoom(const std::string& reason);
    void SetRoomKeys(const std::vector<std::string>& keys, const std::vector<std::string>& values,
                     const std::string& nick);
    void SetStagingRoomMaxPlayers(int maxPlayers);
    void StateChanged();
    void ChangeReady(bool ready);
    bool GetReady(const std::string& nick);
    void StartGame();

    // ---- Messages ----
    void SendMessageRoom(const std::string& nick, const std::string& message, int type);
    void SendMessagePlayer(const std::string& nick, const std::string& message, int type);
    void SendUTMMessage(const std::string& nick, const std::string& command, const std::string& parameters);
    void KickPlayer(const std::string& nick);

    // ---- Receivers and accessors ----
    void SetRecruitScreen(ILobbyRecruitReceiver* screen);
    void ClearRecruitScreen();
    void OnRoomKeyChanged(const std::string& nick, const std::string& key, const std::string& value);
    std::uint32_t GetPublicIP() const;
    const LobbyService::CListedGame* GetHostServer() const;
    std::string GetRoomName() const;
    int GetNumPlayers();
    int GetMaxPlayers();
    std::string GetMapName();
    std::string GetGameType() const;
    // A lost connection: back to the Login screen with the reason, unless the program ended it.
    void ShowError(const std::string& reason);

    // After a nick error: the program never offers another nick.
    void GiveUpNick();

    bool HasPeer() const { return m_peer != nullptr; }
    ILobbyRoomReceiver* CurrentStagingRoom() const { return m_stagingRoom; }
    ILobbyConnectionReceiver* ConnectionReceiver() const { return m_login; }
    bool ManualDisconnect() const { return m_manualDisconnect; }

private:
    friend class ISingleton<CGameSpyPeer>;
    CGameSpyPeer() = default;
    ~CGameSpyPeer();
    void ReleasePeer();
    template <class F>
    void Serve(F&& call);
    bool NeedPeer(const char* operation) const;
    // From the mirror of the room: whether the nick is the staging room's host.
    bool IsStagingRoomHost(const std::string& nick);

    std::unique_ptr<LobbyService::ILobbyPeer> m_peer;
    // Peers released inside one of their own calls, freed when it returns.
    std::vector<std::unique_ptr<LobbyService::ILobbyPeer>> m_retired;
    int m_serviceDepth = 0;
    int m_gameType = kLobbyGameBattle;
    bool m_manualDisconnect = false;
    IScreenManager* m_screens = nullptr;
    ILobbyConnectionReceiver* m_login = nullptr;
    ILobbyRecruitReceiver* m_recruit = nullptr;
    ILobbyRoomReceiver* m_stagingRoom = nullptr;
};

// The peer's notifications and the results of its operations. Each logs what arrived, drops what
// does not concern the current staging room and calls one receiver.
namespace PeerCallbacks {

void ConnectCallback(CGameSpyPeer* peer, bool success, int failureReason);
void NickErrorCallback(CGameSpyPeer* peer, int type, const std::string& nick);
void JoinTitleCallback();
void ListingGamesCallback(ILobbyServerListReceiver* browser, bool success, const std::string& name,
                          const LobbyService::CListedGame* game, int kind);
void CreateStagingRoomCallback(ILobbyHostReceiver* host, bool success);
void JoinStagingRoomCallback(ILobbyServerListReceiver* browser, bool success, int result);
void EnumPlayersCallback(ILobbyRoomReceiver* room, bool success, int index, const std::string& nick, int flags);
void GetRoomKeysCallback(ILobbyRoomReceiver* room, const std::string* nick, const std::vector<std::string>& keys,
                         const std::vector<std::string>& values);

void PlayerJoinedCallback(CGameSpyPeer* peer, int roomType, const std::string& nick);
void PlayerLeftCallback(CGameSpyPeer* peer, int roomType, const std::string& nick);
void ReadyChangedCallback(CGameSpyPeer* peer, const std::string& nick, bool ready);
void PlayerFlagsChangedCallback(CGameSpyPeer* peer, int roomType, const std::string& nick, int oldFlags,
                                int newFlags);
void PlayerKickedCallback(CGameSpyPeer* peer, const std::string& nick);
void PlayerMessageCallback(CGameSpyPeer* peer, const std::string& nick, const std::string& message, int type,
                           int senderFlags);
void RoomMessageCallback(CGameSpyPeer* peer, const std::string& nick, const std::string& message);
void PlayerUTMCallback(CGameSpyPeer* peer, const std::string& nick, const std::string& command,
                       const std::string& parameters);
void GameStartedCallback(CGameSpyPeer* peer, const std::string& message);
void RoomKeyChangedCallback(CGameSpyPeer* peer, int roomType, const std::string& nick, const std::string& key,
                            const std::string& value);
void GlobalKeyChangedCallback(CGameSpyPeer* peer, const std::string& nick, const std::string& key,
                              const std::string& value);
void PingCallback(const std::string& nick);
void CrossPingCallback();
void DisconnectedCallback(CGameSpyPeer* peer, const std::string& reason);
void QRAddErrorCallback(CGameSpyPeer* peer, const std::string& error);
void QRKeyListCallback(int keyType, std::vector<int>& keys);
void QRServerKeyCallback(CGameSpyPeer* peer, int key, std::string& value);
void QRPlayerKeyCallback(std::string& value);

// The table the wrapper gives the service's peer.
LobbyService::SPeerCallbacks MakeTable(CGameSpyPeer* peer);

}  // namespace PeerCallbacks

}  // namespace GameMenu
