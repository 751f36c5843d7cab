#pragma once
// The lobby server's rules, apart from its sockets: accounts, the chat connection, the title room
// and the game listing, staging rooms with their members, keys and messages. It is fed the bytes
// of each connection and answers through the send and close functions it was given, so tests run
// it in process and the daemon runs it behind poll().

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Lobby/LobbyWire.h"
#include "tools/LobbyServer/Accounts.h"
#include "tools/LobbyServer/HashWorkers.h"

namespace lobby {

struct SCoreOptions {
    std::string gameName = "zrhab";  // what the availability check answers 1 for
    int floodFrames = 400;           // frames a connection may send per flood window
    int hashFrames = 5;              // log-ins and new accounts (each a slow hash) per flood window
    std::uint64_t floodWindowMs = 1000;
    int hashCost = 5;                // cost of the password hash ($y$)
    std::size_t maxPendingBytes = 1 << 20;  // unsent bytes a client may leave before it is dropped
    int hashThreads = 0;             // threads for the slow hashes; 0: on the serving thread
    // A failed log-in holds the next one of that account, and the next one from that address,
    // this long, doubled for each further failure up to the maximum; a success clears them.
    std::uint64_t loginDelayMs = 250;
    std::uint64_t maxLoginDelayMs = 16000;
    // The sockets' side (CLobbyServer): connections in all and from one address; how long a TLS
    // handshake, and a frame once begun, may take; how long a connection without its chat up may
    // stay without sending a whole frame.
    std::size_t maxConnections = 900;
    std::size_t maxPerAddress = 32;
    std::uint64_t slowMs = 10000;
    std::uint64_t idleMs = 20000;
};

class CLobbyCore {
public:
    using SendFn = std::function<void(int conn, const std::string& frame)>;
    using CloseFn = std::function<void(int conn)>;
    using ClockFn = std::function<std::uint64_t()>;
    using LogFn = std::function<void(const std::string& line)>;

    CLobbyCore(SCoreOptions options, SendFn send, CloseFn close, ClockFn clockMs);
    ~CLobbyCore();
    CLobbyCore(const CLobbyCore&) = delete;
    CLobbyCore& operator=(const CLobbyCore&) = delete;

    CAccounts& Accounts() { return m_accounts; }
    void SetLog(LogFn log) { m_log = std::move(log); }

    // A connection opened from seenAddress (IPv4, network order), got bytes, was closed by its
    // peer. After the close function was called for a connection, nothing more is sent to it.
    void OnOpen(int conn, std::uint32_t seenAddress);
    void OnBytes(int conn, const char* data, std::size_t size);
    void OnClosed(int conn);

    // Tests and operators: the public address the server reports for this nick from its next
    // chat connection on, whatever it sees.
    void OverridePublicAddress(const std::string& nick, std::uint32_t networkOrder);

    std::size_t ListedGames() const;
    std::size_t Connections() const { return m_conns.size(); }

    // The hash threads' results and the held log-ins that are due; the serving loop calls it
    // every round, and when WakeFd (-1 without threads) is readable.
    void Tick();
    int WakeFd() const { return m_workers ? m_workers->WakeFd() : -1; }
    // When the next held log-in is due (0 when none is held).
    std::uint64_t NextDueMs() const;
    // What the sockets' side asks of a connection.
    struct SConnInfo {
        bool known = false;
        bool chat = false;
        bool busy = false;          // an account operation is under way for it
        std::uint64_t lastFrameMs = 0;
    };
    SConnInfo Info(int conn) const;
    // Bytes of a frame not yet whole (or of frames waiting behind a log-in) held for a connection.
    std::size_t Buffered(int conn) const;

private:
    struct SMember {
        int conn = -1;
        std::uint8_t flags = 0;
        std::vector<std::pair<std::string, std::string>> keys;  // in the order first set
        long long grantedCredits = -1;  // the host's last credits command to this member (-1: none)
    };
    struct SRoom {
        std::uint32_t id = 0;
        std::string name;
        std::string password;
        int maxPlayers = 2;
        bool started = false;
        std::vector<SMember> members;  // in joining order; the host carries kFlagHost
        std::vector<std::pair<std::string, std::string>> roomKeys;
        std::map<int, std::string> reported;  // the listing's keys by id
    };
    struct SConn {
        int id = -1;
        std::uint32_t seen = 0;
        LobbyWire::CFrameDecoder decoder;
        bool closing = false;
        bool chat = false;        // the chat connection is up
        std::string nick;         // verified nick once chat is up
        std::uint32_t publicAddress = 0;
        std::uint32_t privateAddress = 0;
        bool inTitle = false;
        bool listing = false;
        std::uint32_t room = 0;   // staging room id, 0 for none
        std::uint64_t windowStart = 0;
        int windowFrames = 0;
        int windowHashes = 0;
        std::uint64_t lastFrame = 0;
        // The log-in or new account under way; the frames after it wait in the decoder.
        bool busy = false;
        bool pendingLogin = false;
        bool started = false;
        std::uint64_t notBefore = 0;
        std::uint64_t jobId = 0;
        std::string pendingNick, pendingEmail, pendingPassword;
        std::uint32_t pendingProfile = 0;
    };
    struct SFailures {
        int count = 0;
        std::uint64_t last = 0;
    };

    void Handle(SConn& c, const std::string& body);
    void ProcessFrames(int conn);
    void StartAccountJob(SConn& c);
    void CompleteAccountJob(SConn& c, bool ok, const std::string& hash);
    void FinishLogin(SConn& c, int code, std::uint32_t profile, const std::string& text);
    void FinishNewUser(SConn& c, int code, const std::string& text);
    void ClearPending(SConn& c);
    std::uint64_t LoginNotBefore(const std::string& nick, std::uint32_t address) const;
    void RecordLogin(const std::string& nick, std::uint32_t address, bool success);
    // Whether a log-in of this account is being hashed on another connection.
    bool HashingFor(const std::string& nick, int exceptConn) const;
    void Fail(SConn& c, LobbyWire::ErrorCode code, const std::string& reason);
    void Send(const SConn& c, const std::string& frame);
    void SendTo(const SRoom& room, const std::string& frame, int exceptConn = -1);
    SRoom* RoomOf(const SConn& c);
    SMember* MemberOf(SRoom& room, int conn);
    bool IsHost(const SConn& c);
    void LeaveStaging(SConn& c);
    void Drop(int conn);

    void OnAvailable(SConn& c, LobbyWire::CFrameReader& r);
    void OnNewUser(SConn& c, LobbyWire::CFrameReader& r);
    void OnLogin(SConn& c, LobbyWire::CFrameReader& r);
    void OnConnectChat(SConn& c, LobbyWire::CFrameReader& r);
    void OnCreateRoom(SConn& c, LobbyWire::CFrameReader& r);
    void OnJoinRoom(SConn& c, LobbyWire::CFrameReader& r);
    void OnSetRoomKeys(SConn& c, LobbyWire::CFrameReader& r);
    void OnReportKeys(SConn& c, LobbyWire::CFrameReader& r);
    void OnPlayerMessage(SConn& c, LobbyWire::CFrameReader& r);
    void OnUtm(SConn& c, LobbyWire::CFrameReader& r);

    std::string RoomStateFrame(const SRoom& room) const;
    std::string GameRecord(const SRoom& room) const;
    void Announce(const SRoom& room, int kind);  // listing kind 0 new, 1 update, 2 removed
    void Log(const std::string& line) const;

    SCoreOptions m_options;
    SendFn m_send;
    CloseFn m_close;
    ClockFn m_clock;
    LogFn m_log;
    CAccounts m_accounts;
    std::unordered_map<int, std::unique_ptr<SConn>> m_conns;
    std::unordered_map<std::string, int> m_nicks;  // chat nick -> connection
    std::set<int> m_listeners;                       // connections receiving the listing
    std::map<std::uint32_t, SRoom> m_rooms;
    std::unordered_map<std::string, std::uint32_t> m_addressOverrides;
    std::uint32_t m_nextRoom = 1;
    std::unique_ptr<CHashWorkers> m_workers;
    std::uint64_t m_nextJob = 1;
    std::unordered_map<std::uint64_t, int> m_jobs;  // hash job -> connection
    std::unordered_map<std::string, SFailures> m_accountFailures;  // lower-case nick
    std::unordered_map<std::uint32_t, SFailures> m_addressFailures;
};

}  // namespace lobby
