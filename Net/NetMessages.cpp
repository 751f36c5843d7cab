/*
 * Holds the facts about each message id and moves received packets to their handlers. A table
 * built at compile time gives the id's name and the roles that take it. Small helpers find the id
 * and the body inside a packet, begin a new message, and turn an unknown packet into a log line.
 * NetDispatcher uses the same id lookup: Pump first replays the campaign orders held back while
 * the local turn was being resolved, then receives packets until none is left, and each one is
 * handled, deferred or reported as invalid.
 */
#include "Net/NetMessages.h"

#include <array>
#include <cstdio>

namespace {

// One row of the table. The flags tell which side receives the message, not which sends it:
// ID_READY is marked for the server alone, ID_PRESS_READY for the client alone, and ID_CHAT for
// both.
struct IdInfo {
    std::string_view name;
    bool client = false;
    bool server = false;
};

// Ids that are not set here keep an empty name and both flags false, so they count as handled by
// neither role. A new message needs its row here, or NetHandledIds leaves it out. Setting the same
// id twice keeps the later row.
constexpr std::array<IdInfo, 256> BuildTable() {
    std::array<IdInfo, 256> t{};
    auto set = [&t](std::uint8_t id, std::string_view name, bool client, bool server) { t[id] = {name, client, server}; };
    set(ID_CONNECTION_REQUEST_ACCEPTED, "ID_CONNECTION_REQUEST_ACCEPTED", true, false);
    set(ID_CONNECTION_ATTEMPT_FAILED, "ID_CONNECTION_ATTEMPT_FAILED", true, false);
    set(ID_NEW_INCOMING_CONNECTION, "ID_NEW_INCOMING_CONNECTION", false, true);
    set(ID_NO_FREE_INCOMING_CONNECTIONS, "ID_NO_FREE_INCOMING_CONNECTIONS", true, false);
    set(ID_DISCONNECTION_NOTIFICATION, "ID_DISCONNECTION_NOTIFICATION", true, true);
    set(ID_CONNECTION_LOST, "ID_CONNECTION_LOST", true, true);
    set(ID_CONNECTION_BANNED, "ID_CONNECTION_BANNED", true, false);
    set(ID_MODIFIED_PACKET, "ID_MODIFIED_PACKET", true, true);
    // Recognised in the framing and by the search for servers; no node handles them.
    set(ID_TIMESTAMP, "ID_TIMESTAMP", false, false);
    set(ID_PONG, "ID_PONG", false, false);
    set(ID_RECEIVED_STATIC_DATA, "ID_RECEIVED_STATIC_DATA", true, true);
    set(ID_REMOTE_DISCONNECTION_NOTIFICATION, "ID_REMOTE_DISCONNECTION_NOTIFICATION", true, false);
    set(ID_REMOTE_CONNECTION_LOST, "ID_REMOTE_CONNECTION_LOST", true, false);
    set(ID_REMOTE_NEW_INCOMING_CONNECTION, "ID_REMOTE_NEW_INCOMING_CONNECTION", true, false);
    set(ID_REMOTE_EXISTING_CONNECTION, "ID_REMOTE_EXISTING_CONNECTION", true, false);

    set(ID_LOAD_MAP, "ID_LOAD_MAP", true, false);
    set(ID_MAP_LOADING, "ID_MAP_LOADING", false, true);
    set(ID_MAP_LOADED, "ID_MAP_LOADED", false, true);
    set(ID_PRESS_READY, "ID_PRESS_READY", true, false);
    set(ID_READY, "ID_READY", false, true);
    set(ID_START_GAME, "ID_START_GAME", true, false);
    set(ID_PLAYING, "ID_PLAYING", true, true);
    set(ID_REQUEST_PAUSE, "ID_REQUEST_PAUSE", false, true);
    set(ID_PAUSE, "ID_PAUSE", true, true);
    set(ID_UNIT_ORDER, "ID_UNIT_ORDER", true, true);
    set(ID_SEED_UPDATE, "ID_SEED_UPDATE", true, false);
    set(ID_CLIENTS_MANAGER, "ID_CLIENTS_MANAGER", true, false);
    set(ID_QUIT, "ID_QUIT", true, true);
    set(ID_POS_AND_LIFE_UPDATE, "ID_POS_AND_LIFE_UPDATE", true, false);
    set(ID_SNAPSHOT, "ID_SNAPSHOT", true, false);
    set(ID_DESTROY_UNIT, "ID_DESTROY_UNIT", true, false);
    set(ID_INFANTRY_POSTURE, "ID_INFANTRY_POSTURE", true, true);
    set(ID_UNIT_STANCE, "ID_UNIT_STANCE", true, true);
    set(ID_CHECK_FILES, "ID_CHECK_FILES", true, false);
    set(ID_NEW_MINE, "ID_NEW_MINE", true, false);
    set(ID_REMOVE_MINE, "ID_REMOVE_MINE", true, false);
    set(ID_UPDATED_PATH, "ID_UPDATED_PATH", true, false);
    set(ID_TRENCH_MANAGEMENT, "ID_TRENCH_MANAGEMENT", true, false);
    set(ID_BUILDING_LIFE, "ID_BUILDING_LIFE", true, false);
    set(ID_BUILDING_CAMOUFLAGE, "ID_BUILDING_CAMOUFLAGE", true, true);
    set(ID_CLIENT_NATION_CHANGE, "ID_CLIENT_NATION_CHANGE", false, true);
    set(ID_CHAT, "ID_CHAT", true, true);
    set(ID_SKY_UPDATE, "ID_SKY_UPDATE", true, false);
    set(ID_MAN_MOVE_PHASE, "ID_MAN_MOVE_PHASE", true, false);
    set(ID_MAN_NEW_CLIENT_STATE, "ID_MAN_NEW_CLIENT_STATE", false, true);
    set(ID_MAN_MOVE_ARMY, "ID_MAN_MOVE_ARMY", true, true);
    set(ID_MAN_ADD_ARMY_TO_TRANSPORT, "ID_MAN_ADD_ARMY_TO_TRANSPORT", true, true);
    set(ID_MAN_MERGE_ARMIES, "ID_MAN_MERGE_ARMIES", true, true);
    set(ID_MAN_EXTRACT_UNITS_FROM_ARMY, "ID_MAN_EXTRACT_UNITS_FROM_ARMY", true, true);
    set(ID_MAN_REPAIR_UNIT, "ID_MAN_REPAIR_UNIT", true, true);
    set(ID_MAN_CANCEL_REPAIR_UNIT, "ID_MAN_CANCEL_REPAIR_UNIT", true, true);
    set(ID_MAN_UPGRADE_UNIT, "ID_MAN_UPGRADE_UNIT", true, true);
    set(ID_MAN_CANCEL_UPGRADE_UNIT, "ID_MAN_CANCEL_UPGRADE_UNIT", true, true);
    set(ID_MAN_SPY_ORDER, "ID_MAN_SPY_ORDER", true, true);
    set(ID_MAN_UNLOAD_ARMY, "ID_MAN_UNLOAD_ARMY", true, true);
    set(ID_MAN_SET_RESEARCH_LEVEL_RATE, "ID_MAN_SET_RESEARCH_LEVEL_RATE", true, true);
    set(ID_MAN_RESEARCH_TECH, "ID_MAN_RESEARCH_TECH", true, true);
    set(ID_MAN_AUTOMATIC_TASK, "ID_MAN_AUTOMATIC_TASK", true, true);
    set(ID_MAN_UPDATE_GLOBAL_TAXES, "ID_MAN_UPDATE_GLOBAL_TAXES", true, true);
    set(ID_MAN_AUTOMATIC_TERRITORY_TASK, "ID_MAN_AUTOMATIC_TERRITORY_TASK", true, true);
    set(ID_MAN_UPDATE_TERRITORY_TAXES, "ID_MAN_UPDATE_TERRITORY_TAXES", true, true);
    set(ID_MAN_CLEAN_CONSTRUCTION_LIST, "ID_MAN_CLEAN_CONSTRUCTION_LIST", true, true);
    set(ID_MAN_INSERT_IN_CONSTRUCTION_LIST, "ID_MAN_INSERT_IN_CONSTRUCTION_LIST", true, true);
    set(ID_MAN_DELETE_IN_CONSTRUCTION_LIST, "ID_MAN_DELETE_IN_CONSTRUCTION_LIST", true, true);
    set(ID_MAN_TREATY_NEGOTIATION, "ID_MAN_TREATY_NEGOTIATION", true, true);
    set(ID_MAN_DISBAND_UNIT, "ID_MAN_DISBAND_UNIT", true, true);
    set(ID_BATTLE_INFO, "ID_BATTLE_INFO", false, true);
    set(ID_MAN_MOVE_UNIT_BTW_ARMIES, "ID_MAN_MOVE_UNIT_BTW_ARMIES", true, true);
    set(CREATE_NEW_POLL, "CREATE_NEW_POLL", true, true);
    set(VOTE_POLL, "VOTE_POLL", true, true);
    return t;
}

// With 256 rows, every value of a std::uint8_t is a valid index, so the lookups below need no
// range check.
constexpr std::array<IdInfo, 256> kIds = BuildTable();

// The connection ids are declared twice, in the message list and in the peer's own list. Packets
// are looked up by the first, so the two must keep equal values; if one is renumbered alone, the
// build stops here instead of packets reaching the wrong handler.
static_assert(ID_CONNECTION_REQUEST_ACCEPTED == NetPeerId::kConnectionRequestAccepted);
static_assert(ID_CONNECTION_ATTEMPT_FAILED == NetPeerId::kConnectionAttemptFailed);
static_assert(ID_NEW_INCOMING_CONNECTION == NetPeerId::kNewIncomingConnection);
static_assert(ID_NO_FREE_INCOMING_CONNECTIONS == NetPeerId::kNoFreeIncomingConnections);
static_assert(ID_DISCONNECTION_NOTIFICATION == NetPeerId::kDisconnectionNotification);
static_assert(ID_CONNECTION_LOST == NetPeerId::kConnectionLost);
static_assert(ID_CONNECTION_BANNED == NetPeerId::kConnectionBanned);
static_assert(ID_MODIFIED_PACKET == NetPeerId::kModifiedPacket);
static_assert(ID_TIMESTAMP == NetPeerId::kTimestamp);
static_assert(ID_PONG == NetPeerId::kPong);
static_assert(ID_RECEIVED_STATIC_DATA == NetPeerId::kReceivedStaticData);
static_assert(ID_REMOTE_DISCONNECTION_NOTIFICATION == NetPeerId::kRemoteDisconnectionNotification);
static_assert(ID_REMOTE_CONNECTION_LOST == NetPeerId::kRemoteConnectionLost);
static_assert(ID_REMOTE_NEW_INCOMING_CONNECTION == NetPeerId::kRemoteNewIncomingConnection);
static_assert(ID_REMOTE_EXISTING_CONNECTION == NetPeerId::kRemoteExistingConnection);

}  // namespace

// Gives an empty view for an id without a row, so a caller that prints it should expect no text.
std::string_view NetMessageName(std::uint8_t id) { return kIds[id].name; }

bool NetRoleHandles(NetRole role, std::uint8_t id) { return role == NetRole::Client ? kIds[id].client : kIds[id].server; }

std::vector<std::uint8_t> NetHandledIds(NetRole role) {
    std::vector<std::uint8_t> ids;
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would
    // never end. The ids come out in ascending order.
    for (int id = 0; id < 256; ++id)
        if (NetRoleHandles(role, static_cast<std::uint8_t>(id))) ids.push_back(static_cast<std::uint8_t>(id));
    return ids;
}

// Every message goes out with the default parameters of NetSendParams except ID_QUIT, which is
// sent unreliably, so its arrival must not be counted on.
NetSendParams NetSendParamsFor(std::uint8_t id) {
    NetSendParams params;
    if (id == ID_QUIT) params.reliability = NetReliability::Unreliable;
    return params;
}

// A packet normally starts with its id. One that starts with ID_TIMESTAMP carries four bytes of
// time first, so the real id is at offset 5. With a length of 5 or less there is no such byte, and
// the result is kNoPacketId, as for null or empty data.
std::uint8_t NetPacketId(const unsigned char* data, std::uint32_t length) {
    if (data == nullptr || length == 0) return kNoPacketId;
    if (data[0] != ID_TIMESTAMP) return data[0];
    return length > 5 ? data[5] : kNoPacketId;
}

// Must agree with NetPacketId about the framing: the body starts one byte after the id, at 6 in a
// timestamped packet (1 + 4 + 1) and at 1 in a plain one.
std::uint32_t NetPacketBodyOffset(const NetPacket& packet) {
    return packet.Length() > 5 && packet.data[0] == ID_TIMESTAMP ? 6 : 1;
}

// The id is written first because NetPacketId reads it from byte 0; the caller appends the body
// after it.
BitStream NetMessageBegin(std::uint8_t id) {
    BitStream stream(64);
    stream.WriteByte(id);
    return stream;
}

BitStream NetPacketReader(const NetPacket& packet) {
    BitStream stream(packet.data.data(), packet.Length(), false);
    // The read offset counts bits, so a plain packet starts at bit 8 and a timestamped one at bit
    // 48. Handlers can then read the first field of the body straight away.
    stream.SetReadOffset(NetPacketBodyOffset(packet) * 8);
    return stream;
}

// Makes packet bytes printable for a log line. The dump ends at the first zero byte, even if more
// data follows. The backslash is escaped too, so it can't be confused with an escape: the bytes 41
// 5C 0A give A\x5C\x0A.
std::string NetPacketDumpText(const unsigned char* data, std::uint32_t length, std::size_t maxBytes) {
    std::string text;
    if (data == nullptr) return text;
    std::uint32_t i = 0;
    for (; i < length && data[i] != 0; ++i) {
        // Reached only when a further non-zero byte exists past the limit, so text of exactly
        // maxBytes bytes gets no dots.
        if (i == maxBytes) {
            text += "...";
            return text;
        }
        const unsigned char c = data[i];
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            text.push_back(static_cast<char>(c));
        } else {
            // Room for the backslash, the x, two hex digits and the closing zero.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            text += escaped;
        }
    }
    return text;
}

// The sender's name appears only in the server's line; for the client the argument is ignored.
// Both lines already end in a line break.
std::string NetInvalidIdLine(NetRole role, std::string_view senderName, const NetPacket& packet) {
    const std::string dump = NetPacketDumpText(packet.data.data(), packet.Length());
    if (role == NetRole::Client) return "CNetClient::Control() : identificador no valido. Data = " + dump + "\n";
    std::string line = "CNetServer::Control() -> ";
    line.append(senderName);
    line += ": identificador no valido. Data = " + dump + "\n";
    return line;
}

// A test on the numeric range, both ends included: a new id numbered between these two becomes
// deferrable without any change here.
bool NetIsDeferrable(std::uint8_t id) { return id >= ID_MAN_MOVE_ARMY && id <= ID_MAN_TREATY_NEGOTIATION; }

void NetDispatcher::SetHandler(std::uint8_t id, Handler handler) { m_handlers[id] = std::move(handler); }

// Hands over the held packets in the order they arrived and returns how many found a handler.
// While the turn is still being resolved it does nothing and the list stays as it is.
std::size_t NetDispatcher::ReplayDeferred(bool localResolvingTurn) {
    if (m_deferred.empty() || localResolvingTurn) return 0;
    // Take the list first: a handler may reach the dispatcher again.
    std::deque<NetPacket> held;
    held.swap(m_deferred);
    std::size_t handed = 0;
    for (const NetPacket& packet : held) {
        const Handler& handler = m_handlers[NetPacketId(packet)];
        // A held packet without a handler is dropped and not counted; unlike in Dispatch, the
        // invalid handler is not told.
        if (!handler) continue;
        handler(packet);
        ++handed;
    }
    return handed;
}

NetDispatchOutcome NetDispatcher::Dispatch(const NetPacket& packet, int gameKind, bool localResolvingTurn) {
    const std::uint8_t id = NetPacketId(packet);
    // Only a campaign defers, and only while the local side resolves its turn. The check comes
    // before the handler lookup, so the packet is stored as a copy and its handler runs later,
    // from ReplayDeferred.
    if (gameKind == kNetGameCampaign && localResolvingTurn && NetIsDeferrable(id)) {
        m_deferred.push_back(packet);
        return NetDispatchOutcome::Deferred;
    }
    if (m_handlers[id]) {
        m_handlers[id](packet);
        return NetDispatchOutcome::Handled;
    }
    if (m_invalid) m_invalid(packet, id);
    return NetDispatchOutcome::Invalid;
}

// Returns the number of packets received, whether handled, deferred or invalid; the replayed ones
// are not included. It runs until receive gives null, so receive must return null once its queue
// is empty.
std::size_t NetDispatcher::Pump(const std::function<std::unique_ptr<NetPacket>()>& receive, int gameKind,
                                const std::function<bool()>& localResolvingTurn) {
    // Without a callback the turn counts as not being resolved, so nothing is deferred.
    auto resolving = [&]() { return localResolvingTurn ? localResolvingTurn() : false; };
    ReplayDeferred(resolving());
    std::size_t taken = 0;
    while (std::unique_ptr<NetPacket> packet = receive()) {
        ++taken;
        // The turn state is asked again for each packet, since the handler of the one before may
        // have changed it.
        Dispatch(*packet, gameKind, resolving());
    }
    return taken;
}
