// The lobby wire format, shared by the game's client and the lobby server (docs/lobby-protocol.md).
// A frame is a u32 length (big-endian, counting what follows), a u8 operation and its fields;
// integers are big-endian, a string is a u16 length and its bytes. Frames longer than kMaxFrame
// are refused before any of their bytes is buffered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace LobbyWire {

inline constexpr std::size_t kMaxFrame = 64 * 1024;  // operation and fields
inline constexpr std::size_t kMaxNick = 19;
inline constexpr std::size_t kMaxEmail = 50;
inline constexpr std::size_t kMaxPassword = 30;
inline constexpr std::size_t kMaxRoomName = 31;
inline constexpr std::size_t kMaxKeyName = 32;
inline constexpr std::size_t kMaxKeyValue = 256;
inline constexpr std::size_t kMaxMessage = 512;
inline constexpr std::size_t kMaxReason = 256;
inline constexpr std::size_t kMaxKeysPerFrame = 32;

// Player flags in a room.
inline constexpr std::uint8_t kFlagReady = 0x02;
inline constexpr std::uint8_t kFlagHost = 0x10;

// Listing record flags.
inline constexpr std::uint8_t kGameDirect = 0x01;   // reachable at its public address
inline constexpr std::uint8_t kGamePrivate = 0x02;  // has a private address of its own

// Room types.
inline constexpr int kTitleRoom = 0;
inline constexpr int kStagingRoom = 2;

enum Op : std::uint8_t {
    // client to server
    kAvailable = 0x01,       // string game
    kNewUser = 0x02,         // string nick, string email, string password
    kLogin = 0x03,           // string nick, string email, string password
    kConnectChat = 0x04,     // string nick, u32 profile, string ticket, u32 private address
    kJoinTitle = 0x05,       // -
    kLeaveRoom = 0x06,       // u8 room type, string reason
    kStartListing = 0x07,    // -
    kStopListing = 0x08,     // -
    kCreateRoom = 0x09,      // string name, u8 max players, string password
    kJoinRoom = 0x0A,        // u32 game, string password
    kSetRoomKeys = 0x0B,     // string nick ("" for the room), u8 n, n x (string key, string value)
    kSetReady = 0x0C,        // u8 ready
    kSetMaxPlayers = 0x0D,   // u8 n
    kReportKeys = 0x0E,      // u8 n, n x (u8 key id, string value)
    kRoomMessage = 0x0F,     // u8 type, string message
    kPlayerMessage = 0x10,   // string nick, u8 type, string message
    kUtmMessage = 0x11,      // string nick, string command, string parameters
    kStartGame = 0x12,       // string message
    // server to client
    kAvailableResult = 0x81,  // u8 status (1 available)
    kNewUserResult = 0x82,    // u32 code (0 ok), string text
    kLoginResult = 0x83,      // u32 code (0 ok), u32 profile, u8 fatal, string text, string ticket
    kNickError = 0x84,        // u8 type
    kConnectResult = 0x85,    // u8 success, u8 failure reason, u32 public address as seen
    kJoinTitleResult = 0x86,  // u8 success
    kListing = 0x87,          // u8 kind, then for kinds 0..2 a game record
    kCreateResult = 0x88,     // u8 success, u32 game
    kJoinResult = 0x89,       // u8 success, u8 result, game record when success
    kRoomState = 0x8A,        // u8 max players, u8 n, n x member (string nick, u8 flags, u8 k, k x (key, value))
    kPlayerJoined = 0x8B,     // u8 room type, string nick, u8 flags
    kPlayerLeft = 0x8C,       // u8 room type, string nick
    kPlayerFlags = 0x8D,      // u8 room type, string nick, u8 old, u8 new
    kReadyChanged = 0x8E,     // string nick, u8 ready
    kRoomKeyChanged = 0x8F,   // u8 room type, string nick, string key, string value
    kRoomMessageIn = 0x90,    // u8 room type, string nick, u8 sender flags, u8 type, string message
    kPlayerMessageIn = 0x91,  // string nick, u8 sender flags, u8 type, string message
    kUtmIn = 0x92,            // string nick, u8 sender flags, string command, string parameters
    kGameStarted = 0x93,      // string nick, string message, game record (the current host's addresses)
    kMaxPlayersChanged = 0x94,  // u8 n
    kError = 0xFF,            // u16 code, string reason; the server closes the connection after it
};

// Error codes of kError.
enum ErrorCode : std::uint16_t {
    kErrOversized = 1,
    kErrUnknownOperation = 2,
    kErrMalformed = 3,
    kErrNotLoggedIn = 4,
    kErrBadNick = 5,
    kErrNotMember = 6,
    kErrNotHost = 7,
    kErrOtherNick = 8,
    kErrFlood = 9,
    kErrBadValue = 10,
};

// The nick rule of the log-in screen: 3..19 bytes, the first not one of # + : @ 1-9, every byte
// 0x22..0x7D.
bool IsValidNick(std::string_view nick);

// The room's rules: what every member's screen takes from the host alone, whoever's nick they
// come under.
bool IsHostKey(std::string_view key);

// Builds one frame.
class CFrameWriter {
public:
    explicit CFrameWriter(std::uint8_t op);
    CFrameWriter& U8(std::uint8_t v);
    CFrameWriter& U16(std::uint16_t v);
    CFrameWriter& U32(std::uint32_t v);
    CFrameWriter& Str(std::string_view s);  // cut at 65535 bytes
    CFrameWriter& Raw(std::string_view bytes);
    // The whole frame, its length field filled in.
    const std::string& Bytes();

private:
    std::string m_bytes;
};

// Reads the fields of one frame (operation and fields, without the length). Every read past the
// end or of a string longer than its limit sets the failed flag and yields zero or empty.
class CFrameReader {
public:
    explicit CFrameReader(std::string_view body);
    explicit CFrameReader(std::string&&) = delete;  // it keeps a view: the bytes must outlive it
    std::uint8_t Op() const { return m_op; }
    std::uint8_t U8();
    std::uint16_t U16();
    std::uint32_t U32();
    std::string Str(std::size_t limit);
    bool Failed() const { return m_failed; }
    bool AtEnd() const { return m_pos == m_body.size(); }
    // True when nothing failed and every byte was read.
    bool Done() const { return !m_failed && AtEnd(); }

private:
    std::string_view m_body;
    std::size_t m_pos = 1;
    std::uint8_t m_op = 0;
    bool m_failed = false;
};

// Cuts a byte stream into frames. Feed what the socket gave; Next hands out one frame body at a
// time. A length of zero or over kMaxFrame puts the decoder in its failed state for good.
class CFrameDecoder {
public:
    enum class Result { kFrame, kNeedMore, kOversized, kEmpty };
    void Feed(const char* data, std::size_t size);
    Result Next(std::string& body);
    std::size_t Buffered() const { return m_buffer.size() - m_start; }
    bool Failed() const { return m_failed; }

private:
    std::string m_buffer;
    std::size_t m_start = 0;
    bool m_failed = false;
    Result m_failure = Result::kOversized;
};

// Dotted decimal text of an IPv4 address held in network order.
std::string AddressText(std::uint32_t networkOrder);

}  // namespace LobbyWire
