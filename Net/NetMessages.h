// The protocol's message identifiers, their send parameters and the dispatch of received packets.
//
// A message is one peer packet: byte 0 is its identifier, then its fields packed by BitStream (see
// Net/NetMessageStream.h for the reader and writer). A packet whose byte 0 is ID_TIMESTAMP carries
// the library's time stamp in bytes 1 to 4 and its identifier in byte 5.
//
// Each node owns one NetDispatcher, fills its handlers once when it is built and then, every poll,
// runs Pump (or ReplayDeferred and Dispatch for each packet) on the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Net/BitStream.h"
#include "Platform/Net/NetPeer.h"

// Library identifiers the nodes handle, then the protocol's own 63..117.
enum NetMessageId : std::uint8_t {
    ID_CONNECTION_REQUEST_ACCEPTED = 16,
    ID_CONNECTION_ATTEMPT_FAILED = 17,
    ID_NEW_INCOMING_CONNECTION = 18,
    ID_NO_FREE_INCOMING_CONNECTIONS = 19,
    ID_DISCONNECTION_NOTIFICATION = 20,
    ID_CONNECTION_LOST = 21,
    ID_CONNECTION_BANNED = 23,
    ID_MODIFIED_PACKET = 25,
    ID_TIMESTAMP = 26,
    ID_PONG = 27,
    ID_RECEIVED_STATIC_DATA = 28,
    ID_REMOTE_DISCONNECTION_NOTIFICATION = 29,
    ID_REMOTE_CONNECTION_LOST = 30,
    ID_REMOTE_NEW_INCOMING_CONNECTION = 31,
    ID_REMOTE_EXISTING_CONNECTION = 32,

    ID_LOAD_MAP = 63,
    ID_MAP_LOADING = 64,
    ID_MAP_LOADED = 65,
    ID_PRESS_READY = 66,
    ID_READY = 67,
    ID_START_GAME = 68,
    ID_PLAYING = 69,
    ID_REQUEST_PAUSE = 70,
    ID_PAUSE = 71,
    ID_UNIT_ORDER = 72,
    ID_SEED_UPDATE = 73,
    ID_CLIENTS_MANAGER = 74,
    ID_QUIT = 75,
    ID_POS_AND_LIFE_UPDATE = 76,
    ID_SNAPSHOT = 77,
    ID_DESTROY_UNIT = 78,
    ID_INFANTRY_POSTURE = 79,
    ID_UNIT_STANCE = 80,
    ID_CHECK_FILES = 81,
    ID_NEW_MINE = 82,
    ID_REMOVE_MINE = 83,
    ID_UPDATED_PATH = 84,
    ID_TRENCH_MANAGEMENT = 85,
    ID_BUILDING_LIFE = 86,
    ID_BUILDING_CAMOUFLAGE = 87,
    ID_CLIENT_NATION_CHANGE = 88,
    ID_CHAT = 89,
    ID_SKY_UPDATE = 90,
    ID_MAN_MOVE_PHASE = 91,
    ID_MAN_NEW_CLIENT_STATE = 92,
    ID_MAN_MOVE_ARMY = 93,
    ID_MAN_ADD_ARMY_TO_TRANSPORT = 94,
    ID_MAN_MERGE_ARMIES = 95,
    ID_MAN_EXTRACT_UNITS_FROM_ARMY = 96,
    ID_MAN_REPAIR_UNIT = 97,
    ID_MAN_CANCEL_REPAIR_UNIT = 98,
    ID_MAN_UPGRADE_UNIT = 99,
    ID_MAN_CANCEL_UPGRADE_UNIT = 100,
    ID_MAN_SPY_ORDER = 101,
    ID_MAN_UNLOAD_ARMY = 102,
    ID_MAN_SET_RESEARCH_LEVEL_RATE = 103,
    ID_MAN_RESEARCH_TECH = 104,
    ID_MAN_AUTOMATIC_TASK = 105,
    ID_MAN_UPDATE_GLOBAL_TAXES = 106,
    ID_MAN_AUTOMATIC_TERRITORY_TASK = 107,
    ID_MAN_UPDATE_TERRITORY_TAXES = 108,
    ID_MAN_CLEAN_CONSTRUCTION_LIST = 109,
    ID_MAN_INSERT_IN_CONSTRUCTION_LIST = 110,
    ID_MAN_DELETE_IN_CONSTRUCTION_LIST = 111,
    ID_MAN_TREATY_NEGOTIATION = 112,
    ID_MAN_DISBAND_UNIT = 113,
    ID_BATTLE_INFO = 114,
    ID_MAN_MOVE_UNIT_BTW_ARMIES = 115,
    CREATE_NEW_POLL = 116,
    VOTE_POLL = 117,
};

// The identifier of no packet (and of a packet too short to hold one).
inline constexpr std::uint8_t kNoPacketId = 255;
inline constexpr std::uint8_t kFirstProtocolId = ID_LOAD_MAP;
inline constexpr std::uint8_t kLastProtocolId = VOTE_POLL;

// Who handles an identifier.
enum class NetRole { Client, Server };

// The identifier's name ("ID_LOAD_MAP"); "" for an identifier outside the tables.
std::string_view NetMessageName(std::uint8_t id);
// Whether the role's node handles the identifier (the library's and the protocol's own).
bool NetRoleHandles(NetRole role, std::uint8_t id);
// Every identifier the role's node handles, in increasing order.
std::vector<std::uint8_t> NetHandledIds(NetRole role);

// How a message is sent: high priority, reliable and ordered, on the game's channel.
struct NetSendParams {
    NetPriority priority = NetPriority::High;
    NetReliability reliability = NetReliability::ReliableOrdered;
    std::uint8_t channel = kNetGameChannel;
};
// Every message goes reliable and ordered on channel 0, ID_QUIT alone unreliable.
NetSendParams NetSendParamsFor(std::uint8_t id);

// Handlers take the peer's packets (Platform/Net/NetPeer.h); the bytes are valid during the call.
// Byte 5 when byte 0 is ID_TIMESTAMP, else byte 0; kNoPacketId without data (or a time-stamped
// packet shorter than six bytes).
std::uint8_t NetPacketId(const unsigned char* data, std::uint32_t length);
inline std::uint8_t NetPacketId(const NetPacket& packet) { return NetPacketId(packet.data.data(), packet.Length()); }
// Where the packet's fields start after the identifier: 6 for a time-stamped packet, else 1.
std::uint32_t NetPacketBodyOffset(const NetPacket& packet);

// The packet's bytes up to the first zero byte, as log text: at most maxBytes of them, printable
// ASCII as it stands, a backslash and anything else as \xNN, "..." when cut.
std::string NetPacketDumpText(const unsigned char* data, std::uint32_t length, std::size_t maxBytes = 64);
// The invalid-identifier line: "CNetClient::Control() : identificador no valido. Data = " + dump
// + "\n" for a client; "CNetServer::Control() -> " + senderName + ": identificador no valido.
// Data = " + dump + "\n" for the server.
std::string NetInvalidIdLine(NetRole role, std::string_view senderName, const NetPacket& packet);

// A stream holding the identifier byte, ready for the message's fields.
BitStream NetMessageBegin(std::uint8_t id);
// A reading view over the packet's bytes (no copy), its read offset after the identifier (and
// the time stamp). A handler reads every field into locals and, when the stream's ReadFailed is
// set, drops the whole message before anything applies.
BitStream NetPacketReader(const NetPacket& packet);

// What Dispatch did with a packet.
enum class NetDispatchOutcome { Handled, Deferred, Invalid };

// The game kind of a node: 0 campaign, 1 battle.
inline constexpr int kNetGameCampaign = 0;
inline constexpr int kNetGameBattle = 1;
// The client-table state of an entry resolving its campaign turn.
inline constexpr int kNetStateResolvingTurn = 10;

// Whether a campaign node holds the identifier back while the local entry resolves its turn:
// 93..112; 113 and 115 never.
bool NetIsDeferrable(std::uint8_t id);

class NetDispatcher {
public:
    using Handler = std::function<void(const NetPacket&)>;
    // Called for an identifier without handler; the node writes NetInvalidIdLine to its log.
    using InvalidHandler = std::function<void(const NetPacket&, std::uint8_t id)>;

    // The node's constructor fills the map once; a second handler for an id replaces the first.
    void SetHandler(std::uint8_t id, Handler handler);
    void SetInvalidHandler(InvalidHandler handler) { m_invalid = std::move(handler); }
    bool HasHandler(std::uint8_t id) const { return static_cast<bool>(m_handlers[id]); }

    // Receive loop step 1: when the local entry no longer resolves its turn, hands every held
    // packet, oldest first, to its handler (one without handler is dropped) and empties the list.
    // Returns how many were handed on.
    std::size_t ReplayDeferred(bool localResolvingTurn);
    // Steps 3 to 6 for one packet: a campaign node (game kind 0) whose local entry resolves its
    // turn copies a deferrable packet to the end of the list; else the handler runs; an id
    // without handler goes to the invalid handler. The packet may be released afterwards.
    NetDispatchOutcome Dispatch(const NetPacket& packet, int gameKind, bool localResolvingTurn);

    // The whole receive loop. receive is the peer's Receive: the next packet, null when there is
    // none; each is released (dropped) once dispatched. localResolvingTurn is asked before each
    // step, since a handler may change the local state. Returns the number of packets received.
    std::size_t Pump(const std::function<std::unique_ptr<NetPacket>()>& receive, int gameKind,
                     const std::function<bool()>& localResolvingTurn);

    std::size_t DeferredCount() const { return m_deferred.size(); }
    // Forgets the held packets (the node ends).
    void ClearDeferred() { m_deferred.clear(); }

private:
    Handler m_handlers[256];
    InvalidHandler m_invalid;
    std::deque<NetPacket> m_deferred;  // own copies: the peer's packets are released at once
};
