// The lobby service as the game's lobby wrappers see it: a peer (chat connection, title room,
// game listing, staging rooms with their players, keys and messages, the report of a hosted game)
// and a presence connection (availability, accounts, log-in).
//
// Two implementations stand behind it: the TCP client of our lobby server (CreateTcpBackend)
// and an in-memory fake whose events a test scripts (LobbyFake.h).
//
// Callbacks run only on the caller's thread and only inside these calls: Think and Shutdown of the
// peer (every notification, the results of non-blocking operations), Think of the presence, and,
// served from the peer's mirror of its staging room, inside EnumPlayers and GetRoomKeys.
// A callback may call the peer again.
//
// Addresses are IPv4 in network order.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace LobbyService {

inline constexpr int kTitleRoom = 0;
inline constexpr int kStagingRoom = 2;
inline constexpr int kFlagReady = 0x02;
inline constexpr int kFlagHost = 0x10;

// Listing message kinds.
inline constexpr int kListNewServer = 0;
inline constexpr int kListUpdateServer = 1;
inline constexpr int kListRemoveServer = 2;
inline constexpr int kListClear = 3;
inline constexpr int kListAllReceived = 4;

// Connect failure reasons and nick error types.
inline constexpr int kConnectDisconnected = 0;
inline constexpr int kConnectNickError = 1;
inline constexpr int kConnectLoginFailed = 2;
inline constexpr int kNickInUse = 1;
inline constexpr int kNickInvalid = 2;
inline constexpr int kNickUniqueExpired = 3;
inline constexpr int kNickNoUnique = 4;
inline constexpr int kNickInvalidUnique = 5;

// Join results.
inline constexpr int kJoinSuccess = 0;
inline constexpr int kJoinFull = 1;
inline constexpr int kJoinBadPassword = 4;
inline constexpr int kJoinGone = 6;

// Server key ids of a listed game and their names.
inline constexpr int kKeyHostName = 1;
inline constexpr int kKeyGameVer = 3;
inline constexpr int kKeyMapName = 5;
inline constexpr int kKeyGameType = 6;
inline constexpr int kKeyNumPlayers = 8;
inline constexpr int kKeyMaxPlayers = 10;
inline constexpr int kKeyPassword = 19;
inline constexpr int kKeyGameMode = 24;
const char* KeyName(int id);  // "hostname", ...; empty for an unknown id
int KeyId(const std::string& name);  // -1 for an unknown name

// The name the game is known by to the service.
inline constexpr const char* kGameName = "zrhab";

// A hosted game as the listing reports it.
class CListedGame {
public:
    std::uint32_t id = 0;
    std::uint32_t publicAddress = 0;
    std::uint32_t privateAddress = 0;
    int flags = 0;  // 1 reachable directly, 2 has a private address
    bool basicKeys = true;
    bool fullKeys = true;
    std::map<int, std::string> keys;

    std::string GetStringValue(const std::string& keyName, const std::string& fallback) const;
    int GetIntValue(const std::string& keyName, int fallback) const;
    bool HasPrivateAddress() const { return flags & 2; }
    bool IsDirectlyReachable() const { return flags & 1; }
};

using ConnectCallback = std::function<void(bool success, int failureReason)>;
using NickErrorCallback = std::function<void(int type, const std::string& nick)>;
using JoinRoomCallback = std::function<void(bool success, int result, int roomType)>;
using CreateRoomCallback = std::function<void(bool success, int result)>;
using ListingGamesCallback =
    std::function<void(bool success, const std::string& name, const CListedGame* game, int kind)>;
using EnumPlayersCallback =
    std::function<void(bool success, int roomType, int index, const std::string& nick, int flags)>;
// nick null: the query found nothing (not in the room, or no such player).
using GetRoomKeysCallback = std::function<void(bool success, int roomType, const std::string* nick,
                                               const std::vector<std::string>& keys,
                                               const std::vector<std::string>& values)>;

// The table of notifications. senderFlags are the sender's room flags as the server verified
// them (kFlagHost set when the room's host sent it).
struct SPeerCallbacks {
    std::function<void(const std::string& reason)> disconnected;
    std::function<void(int roomType, const std::string& nick, const std::string& message, int type, int senderFlags)>
        roomMessage;
    std::function<void(const std::string& nick, const std::string& message, int type, int senderFlags)> playerMessage;
    std::function<void(const std::string& nick, const std::string& command, const std::string& parameters,
                       int senderFlags)>
        playerUTM;
    std::function<void(int roomType, const std::string& nick, bool ready)> readyChanged;
    std::function<void(int roomType, const std::string& hostNick, const std::string& message)> gameStarted;
    std::function<void(int roomType, const std::string& nick)> playerJoined;
    std::function<void(int roomType, const std::string& nick)> playerLeft;
    std::function<void(int roomType, const std::string& nick)> playerKicked;
    std::function<void(int roomType, const std::string& nick, int oldFlags, int newFlags)> playerFlagsChanged;
    std::function<void(int roomType, const std::string& nick, const std::string& key, const std::string& value)>
        roomKeyChanged;
    std::function<void(const std::string& nick, const std::string& key, const std::string& value)> globalKeyChanged;
    std::function<void(const std::string& nick, int ping)> ping;
    std::function<void()> crossPing;
    // Reporting a hosted game: the key ids to report (key type 0 server, 1 player, 2 team), then
    // the value of each server key.
    std::function<void(int keyType, std::vector<int>& keys)> qrKeyList;
    std::function<void(int key, std::string& value)> qrServerKey;
    std::function<void(int key, int index, std::string& value)> qrPlayerKey;
    std::function<void(int error, const std::string& text)> qrAddError;
};

// The title as the service account knows the game.
struct STitle {
    std::string title;            // the game name, for reporting and listing
    std::string secretKey;        // 6 characters
    int listingVersion = 0;
    int maxListingUpdates = 30;
    bool natNegotiate = true;
    bool pingRooms[3] = {false, false, true};
    bool crossPingRooms[3] = {false, false, true};
};

class ILobbyPeer {
public:
    virtual ~ILobbyPeer() = default;

    virtual bool SetTitle(const STitle& title) = 0;
    virtual void Connect(const std::string& nick, std::uint32_t profile, NickErrorCallback nickError,
                         ConnectCallback connected) = 0;
    // After a nick error: another nick, or none to give up (the connection then fails).
    virtual void RetryWithNick(const std::string* nick) = 0;
    virtual void Think() = 0;
    // Ends the connection; reports it through the disconnected notification when one was up.
    virtual void Shutdown() = 0;
    virtual bool IsConnected() const = 0;

    virtual void JoinTitleRoom(const std::string& password, JoinRoomCallback done) = 0;
    virtual void LeaveRoom(int roomType, const std::string& reason) = 0;
    virtual void StartListingGames(const std::vector<int>& keys, const std::string& filter,
                                   ListingGamesCallback callback) = 0;
    virtual void StopListingGames() = 0;

    virtual void CreateStagingRoom(const std::string& name, int maxPlayers, const std::string& password,
                                   CreateRoomCallback done) = 0;
    virtual void JoinStagingRoom(const CListedGame& game, const std::string& password, JoinRoomCallback done) = 0;
    virtual bool InRoom(int roomType) const = 0;
    // From the mirror of the room, synchronously.
    virtual void EnumPlayers(int roomType, EnumPlayersCallback callback) = 0;
    // nick "*" for every player of the room; "" for the room's own keys.
    virtual void GetRoomKeys(int roomType, const std::string& nick, const std::vector<std::string>& keys,
                             GetRoomKeysCallback callback) = 0;
    // nick: the local nick, or "" for the room's own keys (the host's alone).
    virtual void SetRoomKeys(int roomType, const std::string& nick, const std::vector<std::string>& keys,
                             const std::vector<std::string>& values) = 0;
    virtual void SetReady(bool ready) = 0;
    virtual bool GetReady(const std::string& nick) const = 0;
    virtual void SetStagingRoomMaxPlayers(int maxPlayers) = 0;
    // The hosted game's reported data changed: report it again (the peer paces the reports).
    virtual void StateChanged() = 0;
    virtual void StartGame(const std::string& message) = 0;

    virtual void MessageRoom(int roomType, const std::string& message, int type) = 0;
    virtual void MessagePlayer(const std::string& nick, const std::string& message, int type) = 0;
    virtual void UTMPlayer(const std::string& nick, const std::string& command, const std::string& parameters) = 0;

    virtual std::uint32_t GetPublicIP() const = 0;
    virtual std::uint32_t GetPrivateIP() const = 0;
    // The listing record of the host of the joined staging room; null when none.
    virtual const CListedGame* GetHostServer() const = 0;
};

// The presence error record.
struct SPresenceError {
    int result = 0;  // 0 none, 1 memory, 2 parameter, 3 network, 4 server
    int code = 0;    // the error code (256 and up for log-in, 512 and up for new users)
    std::string text;
    bool fatal = false;
};

inline constexpr int kPresenceNoError = 0;
inline constexpr int kPresenceParameterError = 2;
inline constexpr int kPresenceNetworkError = 3;
inline constexpr int kPresenceServerError = 4;

class ILobbyPresence {
public:
    virtual ~ILobbyPresence() = default;
    // Product, namespace and partner of the game; 0 when the connection is ready to use.
    virtual int Initialize(int product, int namespaceId, int partner) = 0;
    virtual int SetErrorCallback(std::function<void(const SPresenceError&)> callback) = 0;
    virtual int Login(const std::string& nick, const std::string& email, const std::string& password,
                      std::function<void(int result, std::uint32_t profile)> done) = 0;
    virtual int NewUser(const std::string& nick, const std::string& email, const std::string& password,
                        std::function<void(int result)> done) = 0;
    virtual int NewProfile(const std::string& nick, std::function<void(int result)> done) = 0;
    virtual int GetLastErrorCode() const = 0;
    virtual void Think() = 0;
    virtual void Destroy() = 0;
};

// What makes peers and presence connections.
class ILobbyBackend {
public:
    virtual ~ILobbyBackend() = default;
    // Availability of the service for a game: 1 available, 2 unavailable, 3 temporarily
    // unavailable, 0 no answer within timeoutMs. Blocks the caller for at most that long.
    virtual int CheckAvailable(const std::string& game, int timeoutMs) = 0;
    // Why the last availability check got no answer, as the player reads it (a refused
    // certificate, a failed connection); empty when it got one.
    virtual std::string LastFailure() const { return {}; }
    // Null when no peer can be made.
    virtual std::unique_ptr<ILobbyPeer> CreatePeer(SPeerCallbacks callbacks) = 0;
    virtual std::unique_ptr<ILobbyPresence> CreatePresence() = 0;
};

struct SEndpoint {
    std::string host = "127.0.0.1";
    std::uint16_t port = 0;
    // Tests: the private address the peer reports instead of its socket's own (0: its own).
    std::uint32_t privateAddressOverride = 0;
    // How long the chat connection, joining a room and creating one wait for the server's answer
    // before they fail; the clock that measures it (the monotonic clock when empty).
    int answerTimeoutMs = 10000;
    std::function<std::uint64_t()> clockMs;
    // The connection is TLS. The server's certificate is trusted when its chain verifies against
    // the system's store for `host`, else when its SHA-256 is certSha256 (any case, ':' allowed);
    // with certSha256 empty the first certificate seen for host:port is remembered in
    // knownCertsFile (in the backend's memory when that is empty) and a different one refused.
    std::string certSha256;
    std::string knownCertsFile;
};

std::unique_ptr<ILobbyBackend> CreateTcpBackend(SEndpoint endpoint);

}  // namespace LobbyService
