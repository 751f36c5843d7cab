/*
 * Checks how received bytes become a message id, how that id is routed by role, and how campaign
 * commands are held back while a turn resolves. PacketOf turns byte lists into packets, and
 * Recorder registers a logging handler for each id its role handles, so a test can compare what
 * was handled, from whom and in what order. Inbox stands in for the peer and hands Pump one packet
 * per call until it returns null. The tests of the tables, send parameters, message streams and
 * dump texts call the free functions directly and need no dispatcher.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Net/NetMessages.h"

namespace messages_test {

using Bytes = std::vector<unsigned char>;

// The sender index is the only thing besides the bytes that a test sets; Recorder logs it, which
// tells packets with the same id apart.
NetPacket PacketOf(const Bytes& bytes, std::uint16_t sender = 0) {
    NetPacket packet;
    packet.playerIndex = sender;
    packet.data = bytes;
    return packet;
}

// After ID_TIMESTAMP, bytes 1 to 4 are the stamp, so the id is byte 5 and the body starts at 6.
// {ID_TIMESTAMP, 1, 2} ends before byte 5: it has no id and its body offset falls back to 1. The
// empty packet also gives 1, which is past its end, so the offset means something only once an id
// was found.
TEST(NetMessagesTest, ThePacketIdIsByteZeroOrByteFiveAfterATimeStamp) {
    struct Case {
        Bytes bytes;
        std::uint8_t id;
        std::uint32_t body;
    };
    const Case cases[] = {
        {{}, kNoPacketId, 1},
        {{ID_LOAD_MAP}, ID_LOAD_MAP, 1},
        {{ID_CHAT, 1, 2}, ID_CHAT, 1},
        {{ID_TIMESTAMP, 1, 2, 3, 4, ID_READY}, ID_READY, 6},
        {{ID_TIMESTAMP, 1, 2, 3, 4, ID_MAN_MOVE_ARMY, 9}, ID_MAN_MOVE_ARMY, 6},
        {{ID_TIMESTAMP, 1, 2}, kNoPacketId, 1},
    };
    for (const Case& c : cases) {
        const NetPacket packet = PacketOf(c.bytes);
        EXPECT_EQ(NetPacketId(packet), c.id);
        EXPECT_EQ(NetPacketBodyOffset(packet), c.body);
    }
    // A null pointer gives no id even when the length claims 4 bytes, so the length alone does not
    // decide.
    EXPECT_EQ(NetPacketId(nullptr, 4), kNoPacketId);
    EXPECT_EQ(NetPacketId(NetPacket{}), kNoPacketId);
}

// The two columns are independent: an id may belong to one role, to both or to neither.
// ID_TIMESTAMP belongs to neither because it only stands in front of the real id, which is the one
// looked up.
TEST(NetMessagesTest, EachRoleHandlesItsColumnOfTheTables) {
    struct Case {
        std::uint8_t id;
        bool client;
        bool server;
    };
    const Case cases[] = {
        {ID_CONNECTION_REQUEST_ACCEPTED, true, false}, {ID_NEW_INCOMING_CONNECTION, false, true},
        {ID_CONNECTION_LOST, true, true},              {ID_RECEIVED_STATIC_DATA, true, true},
        {ID_TIMESTAMP, false, false},                  {ID_PONG, false, false},
        {22, false, false},                            {ID_LOAD_MAP, true, false},
        {ID_MAP_LOADING, false, true},                 {ID_READY, false, true},
        {ID_PLAYING, true, true},                      {ID_REQUEST_PAUSE, false, true},
        {ID_CHECK_FILES, true, false},                 {ID_CLIENT_NATION_CHANGE, false, true},
        {ID_MAN_MOVE_PHASE, true, false},              {ID_MAN_NEW_CLIENT_STATE, false, true},
        {ID_MAN_MOVE_ARMY, true, true},                {ID_BATTLE_INFO, false, true},
        {VOTE_POLL, true, true},                       {118, false, false},
        {62, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.id});
        EXPECT_EQ(NetRoleHandles(NetRole::Client, c.id), c.client);
        EXPECT_EQ(NetRoleHandles(NetRole::Server, c.id), c.server);
    }
    // Each id in the protocol's range needs a name and at least one role that handles it, so
    // extending the range without filling in the tables fails here. 62 and 118 above are handled
    // by neither role and so have to lie outside the range.
    for (int id = kFirstProtocolId; id <= kLastProtocolId; ++id) {
        const auto byte = static_cast<std::uint8_t>(id);
        EXPECT_FALSE(NetMessageName(byte).empty()) << id;
        EXPECT_TRUE(NetRoleHandles(NetRole::Client, byte) || NetRoleHandles(NetRole::Server, byte)) << id;
    }
    EXPECT_EQ(NetMessageName(ID_MAN_TREATY_NEGOTIATION), "ID_MAN_TREATY_NEGOTIATION");
    EXPECT_EQ(NetMessageName(CREATE_NEW_POLL), "CREATE_NEW_POLL");
    EXPECT_EQ(NetMessageName(200), "");
    // Client: 12 library ids and 48 of the protocol's; server: 5 and 39.
    EXPECT_EQ(NetHandledIds(NetRole::Client).size(), 12u + 48u);
    EXPECT_EQ(NetHandledIds(NetRole::Server).size(), 5u + 39u);
}

// The loop covers all 256 byte values, so ids that name no message must get the default too:
// reliability 3, reliable ordered. ID_QUIT alone gets 0. The counter is an int because a byte
// would wrap from 255 to 0 and never end the loop.
TEST(NetMessagesTest, EverythingGoesReliableOrderedOnChannelZeroButQuit) {
    for (int id = 0; id < 256; ++id) {
        const NetSendParams params = NetSendParamsFor(static_cast<std::uint8_t>(id));
        EXPECT_EQ(static_cast<int>(params.priority), 1);
        EXPECT_EQ(params.channel, 0);
        EXPECT_EQ(static_cast<int>(params.reliability), id == ID_QUIT ? 0 : 3) << id;
    }
}

// WriteInt puts the low byte first, so 9 follows the id as 9, 0, 0, 0. The reader skips one byte
// in the plain form and six in the stamped one, which lets one handler read both without knowing
// which arrived.
TEST(NetMessagesTest, AMessageStartsWithItsIdAndTheReaderStartsAfterIt) {
    BitStream out = NetMessageBegin(ID_MAN_NEW_CLIENT_STATE);
    out.WriteInt(9);
    const Bytes plain(out.GetData(), out.GetData() + out.GetNumberOfBytesUsed());
    ASSERT_EQ(plain, (Bytes{ID_MAN_NEW_CLIENT_STATE, 9, 0, 0, 0}));
    Bytes stamped = {ID_TIMESTAMP, 0xDE, 0xAD, 0xBE, 0xEF};
    stamped.insert(stamped.end(), plain.begin(), plain.end());
    for (const Bytes* bytes : std::vector<const Bytes*>{&plain, &stamped}) {
        BitStream in = NetPacketReader(PacketOf(*bytes));
        std::int32_t state = 0;
        ASSERT_TRUE(in.ReadInt(state));
        EXPECT_EQ(state, 9);
        EXPECT_FALSE(in.ReadInt(state));  // past the end: the handler drops the message
        EXPECT_TRUE(in.ReadFailed());
        // A failed read leaves the variable at its earlier value, so a handler has to look at the
        // result or at ReadFailed; the value alone would pass for a second 9.
        EXPECT_EQ(state, 9);
    }
}

// The text ends at the first zero byte or after 64 bytes, and "..." is added only when the limit
// cuts something off: 64 bytes have none, 65 do. The limit counts input bytes, not characters, so
// 5000 bytes of 0x80 give 64 escapes of four characters and the dots, 259 in all. A backslash is
// escaped as well, or it could be mistaken for the start of an escape.
TEST(NetMessagesTest, TheDumpOfAnUnknownIdIsBoundedAndEscaped) {
    struct Case {
        Bytes bytes;
        std::string text;
    };
    const Case cases[] = {
        {{'H', 'i', '!'}, "Hi!"},
        {{'A', 0, 'B'}, "A"},
        {{0x01, '\\', 0xFF, '\n', ' '}, "\\x01\\x5C\\xFF\\x0A "},
        {Bytes(64, 'z'), std::string(64, 'z')},
        {Bytes(65, 'z'), std::string(64, 'z') + "..."},
        {Bytes(5000, 0x80), [] {
             std::string s;
             for (int i = 0; i < 64; ++i) s += "\\x80";
             return s + "...";
         }()},
    };
    for (const Case& c : cases) EXPECT_EQ(NetPacketDumpText(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size())), c.text);

    // The C in "Cok" is the byte of ID_READY itself: the dump starts at byte 0, not at the body.
    // The server's line also names the sender, the client's does not.
    const Bytes ready = {ID_READY, 'o', 'k'};
    EXPECT_EQ(NetInvalidIdLine(NetRole::Client, "", PacketOf(ready)), "CNetClient::Control() : identificador no valido. Data = Cok\n");
    EXPECT_EQ(NetInvalidIdLine(NetRole::Server, "Hans", PacketOf(ready)),
              "CNetServer::Control() -> Hans: identificador no valido. Data = Cok\n");
}

// A node's dispatcher with recording handlers for the given ids.
struct Recorder {
    NetDispatcher dispatcher;
    std::vector<std::pair<std::uint8_t, std::uint32_t>> handled;  // id and sender's index
    std::vector<std::uint8_t> invalid;

    // The handlers capture this, so a Recorder has to stay where it was built: the handlers in a
    // copy would still write into the first one's lists.
    explicit Recorder(NetRole role) {
        for (const std::uint8_t id : NetHandledIds(role))
            dispatcher.SetHandler(id, [this](const NetPacket& p) { handled.emplace_back(NetPacketId(p), p.playerIndex); });
        dispatcher.SetInvalidHandler([this](const NetPacket&, std::uint8_t id) { invalid.push_back(id); });
    }
};

// The outcome and the logged id both follow byte 5, and the sender index 3 reaches the handler
// unchanged.
TEST(NetMessagesTest, ATimeStampedPacketDispatchesByItsByteFive) {
    Recorder client(NetRole::Client);
    const Bytes bytes = {ID_TIMESTAMP, 1, 2, 3, 4, ID_CHAT, 0};
    EXPECT_EQ(client.dispatcher.Dispatch(PacketOf(bytes, 3), kNetGameBattle, false), NetDispatchOutcome::Handled);
    ASSERT_EQ(client.handled.size(), 1u);
    EXPECT_EQ(client.handled[0], std::make_pair(std::uint8_t{ID_CHAT}, 3u));
}

// An id known only to the other role is as invalid as one in no table. The invalid handler
// receives the id that was worked out, not byte 0, so the cut-off time-stamped packet reports
// kNoPacketId.
TEST(NetMessagesTest, IdsTheRoleDoesNotHandleTakeTheInvalidPath) {
    struct Case {
        NetRole role;
        Bytes bytes;
        std::uint8_t id;
    };
    const Case cases[] = {
        {NetRole::Client, {ID_READY}, ID_READY},
        {NetRole::Client, {ID_BATTLE_INFO, 1}, ID_BATTLE_INFO},
        {NetRole::Server, {ID_LOAD_MAP}, ID_LOAD_MAP},
        {NetRole::Client, {ID_PONG}, ID_PONG},
        {NetRole::Server, {200, 1, 2}, 200},
        {NetRole::Server, {ID_TIMESTAMP, 1}, kNoPacketId},
    };
    for (const Case& c : cases) {
        Recorder node(c.role);
        EXPECT_EQ(node.dispatcher.Dispatch(PacketOf(c.bytes), kNetGameBattle, false), NetDispatchOutcome::Invalid);
        EXPECT_TRUE(node.handled.empty());
        EXPECT_EQ(node.invalid, std::vector<std::uint8_t>{c.id});
    }
}

// Packets the fake peer hands out one by one, each from the sender of its index.
struct Inbox {
    std::vector<Bytes> packets;
    std::size_t next = 0;
    // The returned function works on this Inbox, which must outlive it. The position is kept in
    // next, so a later Pump goes on where the last one stopped, and a packet's sender index equals
    // its place in the list.
    std::function<std::unique_ptr<NetPacket>()> Source() {
        return [this]() -> std::unique_ptr<NetPacket> {
            if (next == packets.size()) return nullptr;
            auto packet = std::make_unique<NetPacket>(PacketOf(packets[next], static_cast<std::uint16_t>(next)));
            ++next;
            return packet;
        };
    }
};

TEST(NetMessagesTest, CampaignCommandsWaitWhileTheTurnResolvesAndReplayInOrder) {
    Recorder client(NetRole::Client);
    bool resolving = true;
    // Captures by reference, so clearing resolving further down changes what the next Pump is
    // told.
    const auto state = [&resolving] { return resolving; };
    Inbox inbox;
    inbox.packets = {{ID_MAN_MOVE_ARMY, 1}, {ID_MAN_DISBAND_UNIT}, {ID_MAN_TREATY_NEGOTIATION}, {ID_MAN_MOVE_UNIT_BTW_ARMIES},
                     {ID_CHAT}, {ID_MAN_MERGE_ARMIES}};
    // The result counts the packets taken from the source, held ones included: 6 here with only
    // three handled, and 1 in the last round although four handlers run.
    EXPECT_EQ(client.dispatcher.Pump(inbox.Source(), kNetGameCampaign, state), 6u);
    // 113, 115 and the chat pass at once; 93, 112 and 95 wait.
    EXPECT_EQ(client.handled, (std::vector<std::pair<std::uint8_t, std::uint32_t>>{
                                  {ID_MAN_DISBAND_UNIT, 1}, {ID_MAN_MOVE_UNIT_BTW_ARMIES, 3}, {ID_CHAT, 4}}));
    EXPECT_EQ(client.dispatcher.DeferredCount(), 3u);
    // Still resolving: nothing replays.
    client.handled.clear();
    EXPECT_EQ(client.dispatcher.Pump(inbox.Source(), kNetGameCampaign, state), 0u);
    EXPECT_TRUE(client.handled.empty());
    // The turn is resolved: the held commands come first, in order, then what arrived since.
    resolving = false;
    inbox.packets.push_back({ID_MAN_SPY_ORDER});
    EXPECT_EQ(client.dispatcher.Pump(inbox.Source(), kNetGameCampaign, state), 1u);
    EXPECT_EQ(client.handled, (std::vector<std::pair<std::uint8_t, std::uint32_t>>{
                                  {ID_MAN_MOVE_ARMY, 0}, {ID_MAN_TREATY_NEGOTIATION, 2}, {ID_MAN_MERGE_ARMIES, 5},
                                  {ID_MAN_SPY_ORDER, 6}}));
    EXPECT_EQ(client.dispatcher.DeferredCount(), 0u);
}

// The packet is destroyed between Dispatch and the replay, so the dispatcher has to own a copy of
// all the bytes, not just the id or a pointer into the peer's packet.
TEST(NetMessagesTest, TheHeldCopyOutlivesThePeersPacket) {
    Recorder server(NetRole::Server);
    std::vector<Bytes> seen;
    server.dispatcher.SetHandler(ID_MAN_MOVE_ARMY, [&seen](const NetPacket& p) { seen.push_back(p.data); });
    auto received = std::make_unique<NetPacket>(PacketOf({ID_MAN_MOVE_ARMY, 7, 8, 9}, 2));
    EXPECT_EQ(server.dispatcher.Dispatch(*received, kNetGameCampaign, true), NetDispatchOutcome::Deferred);
    received.reset();  // released to the peer
    EXPECT_EQ(server.dispatcher.ReplayDeferred(false), 1u);
    EXPECT_EQ(seen, std::vector<Bytes>{Bytes({ID_MAN_MOVE_ARMY, 7, 8, 9})});
}

// The resolving flag is true throughout, so the battle game kind alone is what makes each packet
// run at once. NetIsDeferrable sees only the id; the game kind and the flag are weighed in
// Dispatch.
TEST(NetMessagesTest, ABattleNodeNeverDefers) {
    for (int id = ID_MAN_MOVE_ARMY; id <= ID_MAN_TREATY_NEGOTIATION; ++id) {
        Recorder client(NetRole::Client);
        const Bytes bytes = {static_cast<unsigned char>(id)};
        EXPECT_EQ(client.dispatcher.Dispatch(PacketOf(bytes), kNetGameBattle, true), NetDispatchOutcome::Handled) << id;
    }
    EXPECT_TRUE(NetIsDeferrable(ID_MAN_MOVE_ARMY));
    EXPECT_TRUE(NetIsDeferrable(ID_MAN_TREATY_NEGOTIATION));
    EXPECT_FALSE(NetIsDeferrable(ID_MAN_DISBAND_UNIT));
    EXPECT_FALSE(NetIsDeferrable(ID_MAN_MOVE_UNIT_BTW_ARMIES));
    EXPECT_FALSE(NetIsDeferrable(ID_MAN_NEW_CLIENT_STATE));
}

TEST(NetMessagesTest, AHeldPacketWithoutHandlerIsDroppedOnReplay) {
    // A bare dispatcher, since a Recorder would register a handler for each id of its role and
    // leave none without one.
    NetDispatcher dispatcher;
    std::vector<std::uint8_t> handled;
    dispatcher.SetHandler(ID_MAN_MOVE_ARMY, [&handled](const NetPacket& p) { handled.push_back(NetPacketId(p)); });
    const Bytes held = {ID_MAN_UNLOAD_ARMY};
    const Bytes known = {ID_MAN_MOVE_ARMY};
    dispatcher.Dispatch(PacketOf(held), kNetGameCampaign, true);
    dispatcher.Dispatch(PacketOf(known), kNetGameCampaign, true);
    // Counts only the packet that found a handler, yet both leave the queue. Were the other kept,
    // it would come up again at each replay.
    EXPECT_EQ(dispatcher.ReplayDeferred(false), 1u);
    EXPECT_EQ(handled, std::vector<std::uint8_t>{ID_MAN_MOVE_ARMY});
    EXPECT_EQ(dispatcher.DeferredCount(), 0u);
}

}  // namespace messages_test
