/*
 * Wraps the lobby peer that the backend creates: screens call in here, and the peer answers
 * through PeerCallbacks to the receivers they pass. Init must come first, since it creates the
 * peer; without one, calls do nothing or give a default answer. Think keeps the peer working while
 * a lobby screen is open. Changes of room keys go to the staging room and then to the purchase
 * screen, and ShowError leads back to the login unless the program itself disconnected. Receivers
 * are plain pointers that are not owned here.
 */
#include "Menus/Lobby/GameSpyPeer.h"

#include <cstdio>
#include <cstring>

#include "Config/Config.h"
#include "Menus/Framework/Screen.h"
#include "Menus/Lobby/LobbyBackend.h"
#include "Platform/Lobby/LobbyWire.h"
#include "Services/Log.h"

// The operation is joined to the class prefix by literal concatenation, so it has to be a string
// literal, not a variable.
#define ZR_PEER_LOG(operation, ...) ZR_LOG(LOG_LEVEL_NORMAL, "GameMenu::CGameSpyPeer::" operation, __VA_ARGS__)

namespace GameMenu {

namespace {

// The lobby nick: PLAYER_NAME, which need not be terminated within its field.
std::string LobbyNick() {
    const C_Config* config = C_Config::GetInstancePtr();
    return std::string(config->PLAYER_NAME, strnlen(config->PLAYER_NAME, sizeof config->PLAYER_NAME));
}

// The secret key of the service account, put together at run time.
std::string SecretKey() {
    const char parts[] = {'Z', 'r', '4', 'h', 'B', '9'};
    return std::string(parts, sizeof parts);
}

}  // namespace

CGameSpyPeer::~CGameSpyPeer() = default;

// A peer released while one of its own calls is on the stack lives until that call returns.
void CGameSpyPeer::ReleasePeer() {
    if (!m_peer) return;
    if (m_serviceDepth > 0) {
        // The move empties m_peer at once, so NeedPeer refuses new calls while the object itself
        // stays alive in m_retired.
        m_retired.push_back(std::move(m_peer));
    } else {
        m_peer.reset();
    }
}

// Runs a call that may lead back into this class through callbacks. The raw pointer is taken first
// because a callback may empty m_peer. The depth counts nesting: Think at depth 1 whose callback
// asks for room keys reaches 2, falls back to 1 and frees nothing; only the return to 0 clears
// m_retired.
template <class F>
void CGameSpyPeer::Serve(F&& call) {
    LobbyService::ILobbyPeer* peer = m_peer.get();
    if (!peer) return;
    ++m_serviceDepth;
    call(*peer);
    if (--m_serviceDepth == 0) m_retired.clear();
}

bool CGameSpyPeer::NeedPeer(const char* operation) const {
    if (m_peer) return true;
    ZR_LOG(LOG_LEVEL_WARNING, "GameMenu::CGameSpyPeer", "GameSpy: %s: not connected to the lobby", operation);
    return false;
}

// Starts a fresh session: drops an old peer, forgets the old receivers and creates a peer whose
// callbacks are bound to this object. Failure is reported both to the receiver and by the return
// value.
bool CGameSpyPeer::Init(IScreenManager* screens, ILobbyConnectionReceiver* login) {
    ZR_PEER_LOG("Init", "GameSpy: Init: begin");
    // A second Init gives up the peer of the first, as the program's own disconnection.
    if (m_peer) {
        // Set before Shutdown, so that a ShowError raised by it takes the manual branch; with
        // m_login null that branch calls no receiver.
        m_manualDisconnect = true;
        m_login = nullptr;
        Serve([](LobbyService::ILobbyPeer& peer) { peer.Shutdown(); });
        ReleasePeer();
    }
    m_screens = screens;
    m_login = login;
    m_stagingRoom = nullptr;
    m_recruit = nullptr;
    // Lowered only when the old peer is gone; left up, it would make ShowError take real errors of
    // the new peer for a manual disconnection.
    m_manualDisconnect = false;
    m_peer = GetLobbyBackend()->CreatePeer(PeerCallbacks::MakeTable(this));
    if (!m_peer) {
        if (m_login) m_login->OnConnectResult(false, kTextLobbyConnectFailed);
        return false;
    }
    ZR_PEER_LOG("Init", "GameSpy: Init: end succesful");
    return true;
}

bool CGameSpyPeer::SetTitle() {
    ZR_PEER_LOG("SetTitle", "GameSpy: SetTitle: begin");
    LobbyService::STitle title;
    title.title = LobbyService::kGameName;
    title.secretKey = SecretKey();
    title.listingVersion = 0;
    title.maxListingUpdates = 30;
    title.natNegotiate = true;
    // A missing peer counts as a failure too. On failure the peer is released, so the session has
    // to begin again with Init.
    if (m_peer && m_peer->SetTitle(title)) return true;
    ReleasePeer();
    if (m_login) m_login->OnConnectResult(false, kTextLobbyConnectFailed);
    ZR_PEER_LOG("SetTitle", "GameSpy: SetTitle: Failed to set the title");
    return false;
}

bool CGameSpyPeer::ConnectServer(std::uint32_t profile) {
    ZR_PEER_LOG("ConnectServer", "GameSpy: ConnectServer");
    // The return value is true even without a peer, so it says nothing about the connection; the
    // outcome comes through the callbacks.
    if (!NeedPeer("ConnectServer")) return true;
    m_peer->Connect(
        LobbyNick(), profile,
        [this](int type, const std::string& nick) { PeerCallbacks::NickErrorCallback(this, type, nick); },
        [this](bool success, int reason) { PeerCallbacks::ConnectCallback(this, success, reason); });
    return true;
}

// Called by the lobby screens from their Update. A callback run from here may release the peer,
// which is why it goes through Serve.
void CGameSpyPeer::Think() {
    Serve([](LobbyService::ILobbyPeer& peer) { peer.Think(); });
}

void CGameSpyPeer::OnConnectCallback(bool success, int textId) {
    ZR_PEER_LOG("OnConnectCallback", "GameSpy: OnConnectCallback");
    if (m_login) m_login->OnConnectResult(success, textId);
}

void CGameSpyPeer::GiveUpNick() {
    if (m_peer) m_peer->RetryWithNick(nullptr);
}

// Returns false when there was no peer, but by then the receivers are already replaced or cleared
// and the manual flag is set. That flag stays up until the next Init.
bool CGameSpyPeer::Disconnect(ILobbyConnectionReceiver* receiver) {
    ZR_PEER_LOG("Disconnect", "GameSpy: Disconnect");
    // The new receiver is in place before Shutdown, so that ShowError can call SetLobbyReady on
    // it.
    m_login = receiver;
    m_manualDisconnect = true;
    m_screens = nullptr;
    m_stagingRoom = nullptr;
    m_recruit = nullptr;
    if (!m_peer) return false;
    Serve([](LobbyService::ILobbyPeer& peer) { peer.Shutdown(); });
    ReleasePeer();
    return true;
}

bool CGameSpyPeer::JoinTitleRoom() {
    ZR_PEER_LOG("JoinTitleRoom", "GameSpy: JoinTitleRoom");
    if (!NeedPeer("JoinTitleRoom")) return true;
    m_peer->JoinTitleRoom("", [](bool, int, int) { PeerCallbacks::JoinTitleCallback(); });
    return true;
}

void CGameSpyPeer::LeaveTitleRoom(const std::string& reason) {
    ZR_PEER_LOG("LeaveTitleRoom", "GameSpy: LeaveTitleRoom");
    if (NeedPeer("LeaveTitleRoom")) m_peer->LeaveRoom(LobbyService::kTitleRoom, reason);
}

bool CGameSpyPeer::StartListingGames(ILobbyServerListReceiver* browser) {
    ZR_PEER_LOG("StartListingGames", "GameSpy: StartListingGames");
    if (!NeedPeer("StartListingGames")) return true;
    using namespace LobbyService;
    const std::vector<int> keys = {kKeyHostName,   kKeyGameType,   kKeyMapName, kKeyNumPlayers,
                                   kKeyMaxPlayers, kKeyPassword, kKeyGameVer};
    // The browser is captured as a plain pointer, so it must stay alive while games are being
    // listed.
    m_peer->StartListingGames(keys, "",
                              [browser](bool success, const std::string& name, const CListedGame* game, int kind) {
                                  PeerCallbacks::ListingGamesCallback(browser, success, name, game, kind);
                              });
    return true;
}

bool CGameSpyPeer::StopListingGames() {
    ZR_PEER_LOG("StopListingGames", "GameSpy: StopListingGames");
    if (NeedPeer("StopListingGames")) m_peer->StopListingGames();
    return true;
}

bool CGameSpyPeer::CreateStagingRoom(const std::string& name, int maxPlayers, int gameType, ILobbyHostReceiver* host) {
    ZR_PEER_LOG("CreateStagingRoom", "GameSpy: CreateStagingRoom");
    // Kept before the peer check, so GetGameType and GetMapName can answer for the chosen type
    // even without a connection.
    m_gameType = gameType;
    if (!NeedPeer("CreateStagingRoom")) return true;
    m_peer->CreateStagingRoom(name, maxPlayers, "", [host](bool success, int) {
        PeerCallbacks::CreateStagingRoomCallback(host, success);
    });
    return true;
}

void CGameSpyPeer::JoinStagingRoom(const LobbyService::CListedGame& game, const std::string& password,
                                   ILobbyServerListReceiver* browser) {
    ZR_PEER_LOG("JoinStagingRoom", "GameSpy: JoinStagingRoom");
    if (!NeedPeer("JoinStagingRoom")) return;
    m_peer->JoinStagingRoom(game, password, [browser](bool success, int result, int) {
        PeerCallbacks::JoinStagingRoomCallback(browser, success, result);
    });
}

void CGameSpyPeer::EnumPlayersStagingRoom(ILobbyRoomReceiver* room) {
    ZR_PEER_LOG("EnumPlayersStagingRoom", "GameSpy: EnumPlayersStagingRoom");
    // Set before the enumeration, so that key changes arriving during it already find the room.
    m_stagingRoom = room;
    if (!NeedPeer("EnumPlayersStagingRoom")) return;
    Serve([room](LobbyService::ILobbyPeer& peer) {
        peer.EnumPlayers(LobbyService::kStagingRoom,
                         [room](bool success, int, int index, const std::string& nick, int flags) {
                             PeerCallbacks::EnumPlayersCallback(room, success, index, nick, flags);
                         });
    });
}

void CGameSpyPeer::GetAllPlayersRoomKeys(ILobbyRoomReceiver* room) {
    ZR_PEER_LOG("GetAllPlayersRoomKeys", "GameSpy: GetAllPlayersRoomKeys");
    if (!room || !NeedPeer("GetAllPlayersRoomKeys")) return;
    const std::vector<std::string> names = room->GetRoomKeyNames();
    Serve([room, &names](LobbyService::ILobbyPeer& peer) {
        peer.GetRoomKeys(LobbyService::kStagingRoom, "*", names,
                         [room](bool, int, const std::string* nick, const std::vector<std::string>& keys,
                                const std::vector<std::string>& values) {
                             PeerCallbacks::GetRoomKeysCallback(room, nick, keys, values);
                         });
    });
}

void CGameSpyPeer::LeaveStagingRoom(const std::string& reason) {
    ZR_PEER_LOG("LeaveStagingRoom", "GameSpy: LeaveStagingRoom");
    // First, so that the events that leaving causes reach no screen.
    m_stagingRoom = nullptr;
    if (NeedPeer("LeaveStagingRoom")) m_peer->LeaveRoom(LobbyService::kStagingRoom, reason);
}

void CGameSpyPeer::SetRoomKeys(const std::vector<std::string>& keys, const std::vector<std::string>& values,
                               const std::string& nick) {
    ZR_PEER_LOG("SetRoomKeys", "GameSpy: SetRoomKeys");
    // Keys and values are paired by position, so 2 keys with 1 value would leave a key without its
    // value; the whole set is refused rather than part of it.
    if (keys.size() != values.size()) {
        ZR_LOG(LOG_LEVEL_WARNING, "GameMenu::CGameSpyPeer::SetRoomKeys",
               "GameSpy: SetRoomKeys: %zu keys but %zu values; nothing set", keys.size(), values.size());
        return;
    }
    if (NeedPeer("SetRoomKeys")) m_peer->SetRoomKeys(LobbyService::kStagingRoom, nick, keys, values);
}

void CGameSpyPeer::SetStagingRoomMaxPlayers(int maxPlayers) {
    ZR_PEER_LOG("SetStagingRoomMaxPlayers", "GameSpy: SetStagingRoomMaxPlayers: %i", maxPlayers);
    // Both limits are allowed values. The check comes before the configuration is written, so a
    // refused number changes nothing.
    if (maxPlayers < kLobbyMinPlayers || maxPlayers > kLobbyMaxPlayers) {
        ZR_LOG(LOG_LEVEL_WARNING, "GameMenu::CGameSpyPeer::SetStagingRoomMaxPlayers",
               "GameSpy: SetStagingRoomMaxPlayers: %i is outside %i..%i; nothing changed", maxPlayers,
               kLobbyMinPlayers, kLobbyMaxPlayers);
        return;
    }
    // Stored even when there is no peer; only the steps below need one.
    C_Config::GetInstancePtr()->NET_NUM_PLAYERS = maxPlayers;
    if (!NeedPeer("SetStagingRoomMaxPlayers")) return;
    m_peer->SetStagingRoomMaxPlayers(maxPlayers);
    StateChanged();
    SetRoomKeys({"b_nplayers"}, {std::to_string(maxPlayers)}, LobbyNick());
}

void CGameSpyPeer::StateChanged() {
    if (m_peer) m_peer->StateChanged();
}

void CGameSpyPeer::ChangeReady(bool ready) {
    ZR_PEER_LOG("ChangeReady", "GameSpy: ChangeReady: %s", ready ? "true" : "false");
    if (NeedPeer("ChangeReady")) m_peer->SetReady(ready);
}

bool CGameSpyPeer::GetReady(const std::string& nick) {
    ZR_PEER_LOG("GetReady", "GameSpy: ChangeReady");
    return m_peer && m_peer->GetReady(nick);
}

void CGameSpyPeer::StartGame() {
    if (!NeedPeer("StartGame")) return;
    const std::uint32_t address = m_peer->GetPrivateIP();  // network order
    // Network order keeps the first octet at the lowest place in memory, so reading bytes 0 to 3
    // prints them in the right order on any processor.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&address);
    C_Config* config = C_Config::GetInstancePtr();
    // Filled in before the peer's StartGame, so whatever that call sets off finds IP_HOST already
    // written.
    std::snprintf(config->IP_HOST, sizeof config->IP_HOST, "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
    ZR_PEER_LOG("StartGame", "GameSpy: StartGame: my ip is %s", config->IP_HOST);
    m_peer->StartGame("");
}

// The nick is only logged; the message goes to the whole staging room. SendMessagePlayer is the
// one that addresses a single player.
void CGameSpyPeer::SendMessageRoom(const std::string& nick, const std::string& message, int type) {
    ZR_PEER_LOG("SendMessageRoom", "GameSpy: SendMessageRoom: nick %s", nick.c_str());
    ZR_PEER_LOG("SendMessageRoom", "GameSpy: SendMessageRoom: message %s", message.c_str());
    if (NeedPeer("SendMessageRoom")) m_peer->MessageRoom(LobbyService::kStagingRoom, message, type);
}

void CGameSpyPeer::SendMessagePlayer(const std::string& nick, const std::string& message, int type) {
    ZR_PEER_LOG("SendMessagePlayer", "GameSpy: SendMessagePlayer: nick %s", nick.c_str());
    ZR_PEER_LOG("SendMessagePlayer", "GameSpy: SendMessagePlayer: message %s", message.c_str());
    if (NeedPeer("SendMessagePlayer")) m_peer->MessagePlayer(nick, message, type);
}

void CGameSpyPeer::SendUTMMessage(const std::string& nick, const std::string& command, const std::string& parameters) {
    ZR_PEER_LOG("SendUTMMessage", "GameSpy: SendUTMMessage: nick %s", nick.c_str());
    ZR_PEER_LOG("SendUTMMessage", "GameSpy: SendUTMMessage: command %s", command.c_str());
    ZR_PEER_LOG("SendUTMMessage", "GameSpy: SendUTMMessage: parameters %s", parameters.c_str());
    if (NeedPeer("SendUTMMessage")) m_peer->UTMPlayer(nick, command, parameters);
}

void CGameSpyPeer::KickPlayer(const std::string& nick) {
    ZR_PEER_LOG("KickPlayer", "GameSpy: KickPlayer: %s", nick.c_str());
    // A kick is just a message with its own type: nothing here removes the player from the room.
    SendMessagePlayer(nick, kKickMessage, kKickMessageType);
}

// The screen is not owned, so it must be cleared before it goes; CMenuBattleRecruit does so when
// it leaves or is destroyed.
void CGameSpyPeer::SetRecruitScreen(ILobbyRecruitReceiver* screen) { m_recruit = screen; }

void CGameSpyPeer::ClearRecruitScreen() { m_recruit = nullptr; }

// The lambda writes to a local variable through a reference, so this relies on EnumPlayers making
// its calls before it returns. An unknown nick, or no peer, gives false.
bool CGameSpyPeer::IsStagingRoomHost(const std::string& nick) {
    bool host = false;
    if (!m_peer) return false;
    m_peer->EnumPlayers(LobbyService::kStagingRoom, [&](bool success, int, int, const std::string& member, int flags) {
        if (success && member == nick && (flags & LobbyService::kFlagHost)) host = true;
    });
    return host;
}

// Passes a key change on, first to the staging room and then to the purchase screen. Without a
// staging room neither hears it, even if a purchase screen is registered.
void CGameSpyPeer::OnRoomKeyChanged(const std::string& nick, const std::string& key, const std::string& value) {
    if (!m_stagingRoom) return;
    // The room's rules count from its host alone (the service refuses them from anyone else).
    if (LobbyWire::IsHostKey(key) && !IsStagingRoomHost(nick)) {
        ZR_LOG(LOG_LEVEL_WARNING, "GameMenu::CGameSpyPeer::OnRoomKeyChanged",
               "GameSpy: room key %s from %s, who is not the host (ignored)", key.c_str(), nick.c_str());
        return;
    }
    m_stagingRoom->OnRoomChangedKeyReceived(nick, key, value);
    // The room's receiver may have left the room.
    if (m_recruit) m_recruit->OnRoomChangedKeyReceived(nick, key, value);
}

std::uint32_t CGameSpyPeer::GetPublicIP() const { return m_peer ? m_peer->GetPublicIP() : 0; }

const LobbyService::CListedGame* CGameSpyPeer::GetHostServer() const {
    return m_peer ? m_peer->GetHostServer() : nullptr;
}

std::string CGameSpyPeer::GetRoomName() const {
    const C_Config* config = C_Config::GetInstancePtr();
    return std::string(config->GAME_NAME, strnlen(config->GAME_NAME, sizeof config->GAME_NAME));
}

int CGameSpyPeer::GetNumPlayers() { return m_stagingRoom ? m_stagingRoom->GetNumPlayers() : 1; }

int CGameSpyPeer::GetMaxPlayers() { return m_stagingRoom ? m_stagingRoom->GetMaxPlayers() : 7; }

// The room's own map wins; without a room a campaign shows "--" and other types the configured
// map.
std::string CGameSpyPeer::GetMapName() {
    if (m_stagingRoom) return m_stagingRoom->GetMapName();
    if (m_gameType == kLobbyGameCampaign) return "--";
    return C_Config::GetInstancePtr()->MapName;
}

std::string CGameSpyPeer::GetGameType() const {
    if (m_gameType == kLobbyGameBattle) return "BATTLE";
    if (m_gameType == kLobbyGameCampaign) return "CAMPAIGN";
    return "";
}

// Ends the session after an error, or only tidies up after a manual disconnection. In the manual
// case the peer is left in place, because Init and Disconnect release it themselves once Shutdown
// returns.
void CGameSpyPeer::ShowError(const std::string& reason) {
    if (m_manualDisconnect) {
        ZR_PEER_LOG("ShowError", "GameSpy: ShowError: manual disconnect from multiplayer first screen");
        LobbyErrorText().clear();
        if (m_login) m_login->SetLobbyReady();
        return;
    }
    ZR_PEER_LOG("ShowError", "GameSpy: ShowError: reason %s", reason.c_str());
    // The service has dropped the peer already: no shutdown.
    ReleasePeer();
    // Cleared before the lobby screens are released, so that no pointer to a released receiver
    // remains for later events.
    m_stagingRoom = nullptr;
    m_recruit = nullptr;
    if (m_screens) m_screens->ReleaseLobbyScreens();
    if (m_login) m_login->ResetConnectionState();
    // Stored before the change of screen, so the text is ready when the login opens.
    LobbyErrorText() = reason;
    if (m_screens) m_screens->ChangeScreen("Login");
}

}  // namespace GameMenu
