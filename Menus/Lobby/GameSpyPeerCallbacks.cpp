// The lobby peer's notifications and operation results, routed to the lobby screens.
#include <string>
#include <vector>

#include "Menus/Lobby/GameSpyPeer.h"
#include "Services/Log.h"

namespace GameMenu::PeerCallbacks {

namespace {

// Fixes the log level and passes the callback's name as the log's source, so a call needs at least
// a format string after the name. The namespace does not bound a macro: it stays defined to the
// end of this source file.
#define ZR_CALLBACK_LOG(name, ...) ZR_LOG(LOG_LEVEL_NORMAL, name, __VA_ARGS__)

// The room's current staging-room screen, or null when the player is in none.
ILobbyRoomReceiver* Room(CGameSpyPeer* peer) { return peer ? peer->CurrentStagingRoom() : nullptr; }

}  // namespace

// Turns the result of a connect into exactly one OnConnectCallback: success carries text 0, a
// failure carries the text to show. A failed login, for example, arrives as (false, 20047). The
// peer is used without a null check here, unlike in the callbacks that go through Room.
void ConnectCallback(CGameSpyPeer* peer, bool success, int failureReason) {
    if (success) {
        ZR_CALLBACK_LOG("ConnectCallback", "GameSpy: ConnectCallback: connect succesful");
        peer->OnConnectCallback(true, 0);
        return;
    }
    switch (failureReason) {
        case LobbyService::kConnectDisconnected:
            ZR_CALLBACK_LOG("ConnectCallback", "GameSpy: ConnectCallback: disconnected: failure reason %i",
                            failureReason);
            peer->OnConnectCallback(false, kTextLobbyConnectFailed);
            break;
        // A rejected nick and a failed login show the player the same text, 20047; only the log
        // line tells them apart.
        case LobbyService::kConnectNickError:
            ZR_CALLBACK_LOG("ConnectCallback", "GameSpy: ConnectCallback: nick error: failure reason %i",
                            failureReason);
            peer->OnConnectCallback(false, kTextLobbyNickRejected);
            break;
        case LobbyService::kConnectLoginFailed:
            ZR_CALLBACK_LOG("ConnectCallback", "GameSpy: ConnectCallback: login failed: failure reason %i",
                            failureReason);
            peer->OnConnectCallback(false, kTextLobbyNickRejected);
            break;
        default:
            // A failure of a kind we do not know still ends the attempt, or the Login screen
            // would wait for ever.
            ZR_CALLBACK_LOG("ConnectCallback", "GameSpy: ConnectCallback: failed: failure reason %i", failureReason);
            peer->OnConnectCallback(false, kTextLobbyConnectFailed);
            break;
    }
}

// Two ways out by type: a nick in use (20048) or invalid (20047) ends the connect attempt through
// OnConnectCallback, while the three unique-nick errors go to ShowError with a plain string.
// Whatever the type, even an unknown one, GiveUpNick runs last, after the screen has been told, so
// the peer must still exist when those calls return.
void NickErrorCallback(CGameSpyPeer* peer, int type, const std::string&) {
    switch (type) {
        case LobbyService::kNickInUse:
            ZR_CALLBACK_LOG("NickErrorCallback", "GameSpy: Nick error callback: in use");
            peer->OnConnectCallback(false, kTextLobbyNickInUse);
            break;
        case LobbyService::kNickInvalid:
            ZR_CALLBACK_LOG("NickErrorCallback", "GameSpy: Nick error callback: invalid");
            peer->OnConnectCallback(false, kTextLobbyNickRejected);
            break;
        case LobbyService::kNickUniqueExpired:
            ZR_CALLBACK_LOG("NickErrorCallback", "GameSpy: Nick error callback: unique nick expired");
            peer->ShowError("Unique nick expired");
            break;
        case LobbyService::kNickNoUnique:
            ZR_CALLBACK_LOG("NickErrorCallback", "GameSpy: Nick error callback: no unique nick");
            peer->ShowError("No unique nick");
            break;
        case LobbyService::kNickInvalidUnique:
            ZR_CALLBACK_LOG("NickErrorCallback", "GameSpy: Nick error callback: invalid unique nick");
            peer->ShowError("Invalid unique nick");
            break;
        default:
            break;
    }
    // The program never offers another nick.
    peer->GiveUpNick();
}

void JoinTitleCallback() { ZR_CALLBACK_LOG("JoinTitleCallback", "GameSpy: JoinTitleCallback"); }

// One entry point for every event of a listing. Without a browser nothing is done or logged.
// Failure is tested before the kind, so on an error neither kind nor game is read. The game may be
// null; the cases that pass it on check it first, and clearing or finishing the list does not need
// it.
void ListingGamesCallback(ILobbyServerListReceiver* browser, bool success, const std::string& name,
                          const LobbyService::CListedGame* game, int kind) {
    if (!browser) return;
    if (!success) {
        ZR_CALLBACK_LOG("ListingGamesCallback", "GameSpy: ListingGamesCallback: Error");
        browser->ShowListingError(kTextLobbyListingFailed);
        return;
    }
    switch (kind) {
        case LobbyService::kListNewServer:
            if (!game) return;
            // A new game is listed once it has either set of keys. With basicKeys false and
            // fullKeys true it is still added; with both false it is only logged, and the browser
            // does not hear of it here.
            if (game->basicKeys) {
                ZR_CALLBACK_LOG("ListingGamesCallback", "GameSpy: ListingGamesCallback: New server found: %s",
                                name.c_str());
                browser->AddServer(*game);
            } else {
                ZR_CALLBACK_LOG("ListingGamesCallback",
                                "GameSpy: ListingGamesCallback: New server found with no basic keys: %s", name.c_str());
                if (game->fullKeys) browser->AddServer(*game);
            }
            break;
        case LobbyService::kListUpdateServer:
            // Stricter than for a new game: an update without the basic keys is dropped without a
            // log line, even when the full keys are there.
            if (game && game->basicKeys) {
                ZR_CALLBACK_LOG("ListingGamesCallback", "GameSpy: ListingGamesCallback: Server update: %s",
                                name.c_str());
                browser->UpdateServer(*game);
            }
            break;
        case LobbyService::kListRemoveServer:
            ZR_CALLBACK_LOG("ListingGamesCallback", "GameSpy: ListingGamesCallback: Server removed: %s", name.c_str());
            // The keys are not looked at, so the browser can be told to remove a game that was
            // never passed to AddServer. RemoveServer has to cope with a game it does not know.
            if (game) browser->RemoveServer(*game);
            break;
        case LobbyService::kListClear:
            browser->ClearServers();
            break;
        case LobbyService::kListAllReceived:
            ZR_CALLBACK_LOG("ListingGamesCallback", "GameSpy: ListingGamesCallback: All servers received");
            browser->OnAllServersReceived();
            break;
        default:
            break;
    }
}

// The result goes to the screen that asked for the room, not to the current staging room; with no
// host receiver it is only logged.
void CreateStagingRoomCallback(ILobbyHostReceiver* host, bool success) {
    ZR_CALLBACK_LOG("CreateStagingRoomCallback", "GameSpy: CreateStagingRoomCallback: result %i", success ? 1 : 0);
    if (host) host->OnCreateGameCallback(success);
}

// Success and result code are handed on unchanged for the browser to interpret. The log line comes
// after the receiver, so whatever the browser logs while handling the join appears before it.
void JoinStagingRoomCallback(ILobbyServerListReceiver* browser, bool success, int result) {
    if (browser) browser->OnJoinMessageReceived(success, result);
    ZR_CALLBACK_LOG("JoinStagingRoomCallback", "GameSpy: JoinStagingRoomCallback, success: %i", success ? 1 : 0);
}

// Called for one player of the enumeration at a time. The host bit decides between OnHostReceived
// and OnPlayerReceived, never both. The other flags are not passed on, so a host who is also ready
// is reported just as host. Success is not tested here either: the receiver must look at it before
// it relies on index and nick.
void EnumPlayersCallback(ILobbyRoomReceiver* room, bool success, int index, const std::string& nick, int flags) {
    if (flags & LobbyService::kFlagHost) {
        ZR_CALLBACK_LOG("EnumPlayersCallback", "GameSpy: EnumPlayersCallback: New host received %s:", nick.c_str());
        if (room) room->OnHostReceived(success, index, nick);
    } else {
        ZR_CALLBACK_LOG("EnumPlayersCallback", "GameSpy: EnumPlayersCallback: New player received %s:", nick.c_str());
        if (room) room->OnPlayerReceived(success, index, nick);
    }
}

// The nick is a pointer because an answer may come without a player; such an answer is logged with
// an empty name and dropped.
void GetRoomKeysCallback(ILobbyRoomReceiver* room, const std::string* nick, const std::vector<std::string>& keys,
                         const std::vector<std::string>& values) {
    ZR_CALLBACK_LOG("GetRoomKeysCallback", "GameSpy: GetRoomKeysCallback: player %s", nick ? nick->c_str() : "");
    if (!nick || !room) return;
    // Keys and values are paired by index, and the shorter list sets the limit: three keys with
    // two values give two reports, and the third key is ignored rather than read past the end of
    // values.
    const std::size_t count = keys.size() < values.size() ? keys.size() : values.size();
    // The room is not looked up again between two keys, so the receiver has to stay alive until
    // the whole loop is done.
    for (std::size_t i = 0; i < count; ++i) room->OnRoomChangedKeyReceived(*nick, keys[i], values[i]);
}

// The room type is tested before the current room, so a join elsewhere is logged as ignored even
// when no staging room is open. A staging-room join with no current room is dropped without a log
// line.
void PlayerJoinedCallback(CGameSpyPeer* peer, int roomType, const std::string& nick) {
    if (roomType != LobbyService::kStagingRoom) {
        ZR_CALLBACK_LOG("PlayerJoinedCallback",
                        "GameSpy: PlayerJoinedCallback: New player joined in a not staging room (ignored) %s:",
                        nick.c_str());
        return;
    }
    ILobbyRoomReceiver* room = Room(peer);
    if (!room) return;
    room->OnPlayerJoined(nick);
    ZR_CALLBACK_LOG("PlayerJoinedCallback", "GameSpy: PlayerJoinedCallback: New player joined %s:", nick.c_str());
}

// Same filter and order as PlayerJoinedCallback. The nick is read again for the log after the
// receiver has run, so the string must outlive OnPlayerLeft.
void PlayerLeftCallback(CGameSpyPeer* peer, int roomType, const std::string& nick) {
    if (roomType != LobbyService::kStagingRoom) {
        ZR_CALLBACK_LOG("PlayerLeftCallback",
                        "GameSpy: PlayerLeftCallback: New player left in a not staging room (ignored) %s:",
                        nick.c_str());
        return;
    }
    ILobbyRoomReceiver* room = Room(peer);
    if (!room) return;
    room->OnPlayerLeft(nick);
    ZR_CALLBACK_LOG("PlayerLeftCallback", "GameSpy: PlayerLeftCallback: New player left %s:", nick.c_str());
}

// Passes on both values of ready. A player who is no longer ready is reported through here, since
// PlayerFlagsChangedCallback reacts only to flags that were set.
void ReadyChangedCallback(CGameSpyPeer* peer, const std::string& nick, bool ready) {
    ZR_CALLBACK_LOG("ReadyChangedCallback", "GameSpy: ReadyChangedCallback: player %s:", nick.c_str());
    if (ILobbyRoomReceiver* room = Room(peer)) room->OnReadyChanged(nick, ready);
}

// Compares the flags before and after and reports a new host first, then a player who became
// ready. One change can cause both calls.
void PlayerFlagsChangedCallback(CGameSpyPeer* peer, int roomType, const std::string& nick, int oldFlags,
                                int newFlags) {
    if (roomType != LobbyService::kStagingRoom) {
        ZR_CALLBACK_LOG("PlayerFlagsChangedCallback",
                        "GameSpy: PlayerFlagsChangedCallback: not staging room (ignored) %s:", nick.c_str());
        return;
    }
    if (!Room(peer)) return;
    // Keeps the bits that are set now and were not before. Old 01 and new 11 give 10, one raised
    // flag; old 11 and new 01 give 0, so a flag that was taken away reports nothing.
    const int raised = newFlags & ~oldFlags;
    if (raised & LobbyService::kFlagHost) {
        ZR_CALLBACK_LOG("PlayerFlagsChangedCallback", "GameSpy: PlayerFlagsChangedCallback: player marked as host %s:",
                        nick.c_str());
        Room(peer)->OnHostChanged(nick);
    }
    // The host-changed receiver may have left the room.
    if ((raised & LobbyService::kFlagReady) && Room(peer)) {
        ZR_CALLBACK_LOG("PlayerFlagsChangedCallback", "GameSpy: PlayerFlagsChangedCallback: player changed ready %s:",
                        nick.c_str());
        Room(peer)->OnReadyChanged(nick, true);
    }
}

// OnKicked takes no name, so the nick serves only the log.
void PlayerKickedCallback(CGameSpyPeer* peer, const std::string& nick) {
    ZR_CALLBACK_LOG("PlayerKickedCallback", "GameSpy: PlayerKickedCallback: %s:", nick.c_str());
    if (ILobbyRoomReceiver* room = Room(peer)) room->OnKicked();
}

void PlayerMessageCallback(CGameSpyPeer* peer, const std::string& nick, const std::string& message, int type,
                           int senderFlags) {
    ZR_CALLBACK_LOG("PlayerMessageCallback", "GameSpy: PlayerMessageCallback: nick %s", nick.c_str());
    // Private messages have a single use here, the kick. Type and text must both match: "kickMsg"
    // sent with type 0 gets no further than the log line above.
    if (type != kKickMessageType || message != kKickMessage) return;
    // Only the room's host may kick; anyone else's "kickMsg" is only logged.
    if (!(senderFlags & LobbyService::kFlagHost)) {
        ZR_CALLBACK_LOG("PlayerMessageCallback",
                        "GameSpy: PlayerMessageCallback: kick from %s, who is not the room's host (ignored)",
                        nick.c_str());
        return;
    }
    // Ends in the same OnKicked as PlayerKickedCallback, so the room handles both forms of a kick
    // alike.
    if (ILobbyRoomReceiver* room = Room(peer)) room->OnKicked();
}

void RoomMessageCallback(CGameSpyPeer* peer, const std::string& nick, const std::string& message) {
    ZR_CALLBACK_LOG("RoomMessageCallback", "GameSpy: RoomMessageCallback: nick %s", nick.c_str());
    if (ILobbyRoomReceiver* room = Room(peer)) room->OnRoomMessageReceived(nick, message);
}

// Command and parameters are not interpreted here; their meaning is settled between the sender and
// the room's receiver.
void PlayerUTMCallback(CGameSpyPeer* peer, const std::string& nick, const std::string& command,
                       const std::string& parameters) {
    ZR_CALLBACK_LOG("PlayerUTMCallback", "GameSpy: PlayerUTMCallback: nick %s", nick.c_str());
    if (ILobbyRoomReceiver* room = Room(peer)) room->OnUTMReceived(nick, command, parameters);
}

// The message is the one the service delivers with the start and goes to the room unchanged.
// Without a current room the start is only logged.
void GameStartedCallback(CGameSpyPeer* peer, const std::string& message) {
    ZR_CALLBACK_LOG("GameStartedCallback", "GameSpy: GameStartedCallback: message %s", message.c_str());
    if (ILobbyRoomReceiver* room = Room(peer)) room->OnGameStarted(message);
}

// Unlike the other room events this one goes through the peer's OnRoomKeyChanged and not straight
// to the room, so whether a room is open is not tested here.
void RoomKeyChangedCallback(CGameSpyPeer* peer, int roomType, const std::string& nick, const std::string& key,
                            const std::string& value) {
    if (roomType != LobbyService::kStagingRoom) {
        ZR_CALLBACK_LOG("RoomKeyChangedCallback",
                        "GameSpy: GlobalKeyChangedCallback in not staging room (ignored): nick %s", nick.c_str());
        return;
    }
    ZR_CALLBACK_LOG("RoomKeyChangedCallback", "GameSpy: GlobalKeyChangedCallback: nick %s", nick.c_str());
    peer->OnRoomKeyChanged(nick, key, value);
}

// There is no room type to filter by. Global keys enter the same OnRoomKeyChanged as staging-room
// keys, which therefore cannot tell where a key came from.
void GlobalKeyChangedCallback(CGameSpyPeer* peer, const std::string& nick, const std::string& key,
                              const std::string& value) {
    ZR_CALLBACK_LOG("GlobalKeyChangedCallback", "GameSpy: GlobalKeyChangedCallback: nick %s", nick.c_str());
    peer->OnRoomKeyChanged(nick, key, value);
}

// Pings end in the log; the number that comes with the nick is already dropped in MakeTable.
void PingCallback(const std::string& nick) {
    ZR_CALLBACK_LOG("PingCallback", "GameSpy: PingCallback: nick %s", nick.c_str());
}

void CrossPingCallback() { ZR_CALLBACK_LOG("CrossPingCallback", "CrossPingCallback"); }

// No test here for a disconnect the program itself asked for; ShowError makes that distinction, so
// every reason can be passed to it.
void DisconnectedCallback(CGameSpyPeer* peer, const std::string& reason) {
    ZR_CALLBACK_LOG("DisconnectedCallback", "GameSpy: DisconnectedCallback: Reason %s", reason.c_str());
    peer->ShowError(reason);
}

// An error in reporting the hosted game takes the same way as a lost connection, with the
// service's text as the reason.
void QRAddErrorCallback(CGameSpyPeer* peer, const std::string& error) {
    ZR_CALLBACK_LOG("QRAddErrorCallback", "GameSpy: QRAddErrorCallback: error %s", error.c_str());
    peer->ShowError(error);
}

// Names the keys a hosted game reports. Only key type 0 gets any; for other types the list is left
// as it came. The keys are appended, so entries already in the list stay. A key added here also
// needs a case in QRServerKeyCallback, or it goes out with an empty value.
void QRKeyListCallback(int keyType, std::vector<int>& keys) {
    ZR_CALLBACK_LOG("QRKeyListCallback", "GameSpy: QRKeyListCallback");
    if (keyType != 0) return;
    using namespace LobbyService;
    for (int key : {kKeyNumPlayers, kKeyMapName, kKeyGameType, kKeyMaxPlayers, kKeyGameMode, kKeyGameVer})
        keys.push_back(key);
}

// Fills in one value each time the service asks, reading the peer at that moment, so the report
// follows the room without being pushed. Numbers go out as decimal text: three players become "3".
void QRServerKeyCallback(CGameSpyPeer* peer, int key, std::string& value) {
    ZR_CALLBACK_LOG("QRServerKeyCallback", "GameSpy: QRServerKeyCallback");
    switch (key) {
        case LobbyService::kKeyGameVer: value = kLobbyGameVersion; break;
        case LobbyService::kKeyMapName: value = peer->GetMapName(); break;
        case LobbyService::kKeyGameType: value = peer->GetGameType(); break;
        case LobbyService::kKeyNumPlayers: value = std::to_string(peer->GetNumPlayers()); break;
        case LobbyService::kKeyMaxPlayers: value = std::to_string(peer->GetMaxPlayers()); break;
        // The string belongs to the caller and may hold something already; clearing it keeps old
        // text from being reported under an unknown key.
        default: value.clear(); break;
    }
}

// Nothing is reported per player, so each such question is answered with an empty string.
void QRPlayerKeyCallback(std::string& value) {
    ZR_CALLBACK_LOG("QRPlayerKeyCallback", "GameSpy: QRPlayerKeyCallback");
    value.clear();
}

// Adapts the service's signatures to the functions above; unnamed parameters stop here. The
// lambdas hold the bare peer pointer without owning it, so the table must not be used after the
// peer is gone. Results of single operations, such as connecting, listing, creating or joining,
// are not part of this table.
LobbyService::SPeerCallbacks MakeTable(CGameSpyPeer* peer) {
    LobbyService::SPeerCallbacks t;
    t.disconnected = [peer](const std::string& reason) { DisconnectedCallback(peer, reason); };
    t.roomMessage = [peer](int, const std::string& nick, const std::string& message, int, int) {
        RoomMessageCallback(peer, nick, message);
    };
    t.playerMessage = [peer](const std::string& nick, const std::string& message, int type, int senderFlags) {
        PlayerMessageCallback(peer, nick, message, type, senderFlags);
    };
    t.playerUTM = [peer](const std::string& nick, const std::string& command, const std::string& parameters, int) {
        PlayerUTMCallback(peer, nick, command, parameters);
    };
    t.readyChanged = [peer](int, const std::string& nick, bool ready) { ReadyChangedCallback(peer, nick, ready); };
    t.gameStarted = [peer](int, const std::string&, const std::string& message) { GameStartedCallback(peer, message); };
    t.playerJoined = [peer](int roomType, const std::string& nick) { PlayerJoinedCallback(peer, roomType, nick); };
    t.playerLeft = [peer](int roomType, const std::string& nick) { PlayerLeftCallback(peer, roomType, nick); };
    t.playerKicked = [peer](int, const std::string& nick) { PlayerKickedCallback(peer, nick); };
    t.playerFlagsChanged = [peer](int roomType, const std::string& nick, int oldFlags, int newFlags) {
        PlayerFlagsChangedCallback(peer, roomType, nick, oldFlags, newFlags);
    };
    t.roomKeyChanged = [peer](int roomType, const std::string& nick, const std::string& key, const std::string& value) {
        RoomKeyChangedCallback(peer, roomType, nick, key, value);
    };
    t.globalKeyChanged = [peer](const std::string& nick, const std::string& key, const std::string& value) {
        GlobalKeyChangedCallback(peer, nick, key, value);
    };
    t.ping = [](const std::string& nick, int) { PingCallback(nick); };
    t.crossPing = [] { CrossPingCallback(); };
    // Needs no peer, because the list of keys is fixed; the values behind them do, as the next
    // entry shows.
    t.qrKeyList = [](int keyType, std::vector<int>& keys) { QRKeyListCallback(keyType, keys); };
    t.qrServerKey = [peer](int key, std::string& value) { QRServerKeyCallback(peer, key, value); };
    t.qrPlayerKey = [](int, int, std::string& value) { QRPlayerKeyCallback(value); };
    t.qrAddError = [peer](int, const std::string& text) { QRAddErrorCallback(peer, text); };
    return t;
}

}  // namespace GameMenu::PeerCallbacks
