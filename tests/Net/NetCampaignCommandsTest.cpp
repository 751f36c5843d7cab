// The campaign commands on the network: their exact bytes, the senders' log lines, and what a
// server and a client apply, relay and log, on a small campaign of three factions, ten
// territories and six armies (a spy and a fleet among them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <sstream>
#include <thread>
#include <chrono>

#include "Manager/AirNavalSupport.h"
#include "Manager/MANArmy.h"
#include "Net/NetCampaignCommands.h"
#include "Net/NetClient.h"
#include "Net/NetControl.h"
#include "Net/NetServer.h"
#include "Net/NetStartup.h"
#include "NetTestSupport.h"
#include "tools/NetProbe/NetProbe.h"

namespace {

using namespace airnaval;

// Checks campaign commands at three levels, each fixture taking the log lines through LogLines.
// NetCampaignWire puts a CaptureNode in CNetControl and compares the bits and bytes each sender
// produces. NetCampaignHandling encodes a command, hands the packet to NetHandleCampaignCommand as
// a server or a client would receive it, then looks at the campaign, the relayed bytes and the
// log. NetCampaignRelay reuses that campaign with a real server and clients, over an in-memory
// network or UDP loopback. All nodes of a test share one campaign in the process, so the log, not
// the campaign's state, tells which node applied a command.
std::string Hex(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    char digits[3];
    for (std::uint8_t b : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", b);
        text += digits;
    }
    return text;
}
// Lets the expected bytes in the layout table be grouped by field for reading.
std::string NoBlanks(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

// Copies only the bytes in use, the last partly filled one included, so a receiver gets whole
// bytes, as from a real network.
NetPacket PacketOf(const BitStream& stream, NetAddress sender = {}) {
    NetPacket packet;
    packet.data.assign(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    packet.sender = sender;
    return packet;
}

// A node that keeps what it sends.
struct CaptureNode : CNetNode {
    explicit CaptureNode(bool server = false) : CNetNode(kGameCampaign), server(server) {}
    bool server;
    std::vector<std::vector<std::uint8_t>> sent;
    std::vector<std::uint32_t> bits;
    bool IsServer() const override { return server; }
    // Bits are kept beside the bytes because the byte count hides padding: 73 bits and 80 bits
    // both take 10 bytes.
    bool SendToPeers(const BitStream& stream) override {
        sent.emplace_back(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
        bits.push_back(stream.GetNumberOfBitsUsed());
        return true;
    }
};

// Collects the network log for as long as the object lives. The sink holds `this`, so the
// destructor has to remove it, and a fixture that inherits from this class starts each test with
// no lines.
class LogLines {
public:
    LogLines() { SetNetRoleLogSink([this](const std::string& line) { lines.push_back(line); }); }
    ~LogLines() { SetNetRoleLogSink(nullptr); }
    bool Has(const std::string& text) const {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    int Count(const std::string& text) const {
        // Counts lines, not occurrences: a line that holds the text twice counts once.
        return static_cast<int>(
            std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }
    std::vector<std::string> lines;
};

// Puts the capturing node in place for each test. CNetControl is given the address of a member, so
// the destructor clears it in its body, before the members are destroyed.
class NetCampaignWire : public ::testing::Test, public LogLines {
protected:
    NetCampaignWire() { CNetControl::GetInstancePtr()->SetNetNode(&node); }
    ~NetCampaignWire() override { CNetControl::GetInstancePtr()->SetNetNode(nullptr); }
    CaptureNode node;
    CNetCampaignCommands& commands = NetCampaignCommands();
};

// A treaty clause with only its kind, id and amount chosen; the last two fields are the same in
// every test.
TreatyClause Item(int kind, int id, float amount) { return TreatyClause{kind, id, amount, 0.0f, -1}; }

TEST_F(NetCampaignWire, EachMessageHasItsExactLayout) {
    // A message is one id byte, four bytes for each integer or float, lowest byte first, and a
    // single bit for each bool. A list is its count followed by its entries. The two-step move is
    // thus 1 + 4 + 4 + 4 + 2 * 4 = 21 bytes, and 300 appears as 2c010000. The research message is
    // 8 + 32 + 32 + 1 = 73 bits, and its bool takes the top bit of the last byte, so true shows as
    // 80.
    struct Case {
        const char* name;
        std::function<void(CNetCampaignCommands&)> send;
        std::uint32_t bits;
        const char* hex;  // empty: only the size is checked
    } const cases[] = {
        {"move with a route", [](auto& c) { c.SendMoveArmy(12, 233, {5, 7}); }, 21 * 8,
         "5d 0c000000 e9000000 02000000 05000000 07000000"},
        {"move with a null route", [](auto& c) { c.SendMoveArmy(12, 233, {}); }, 13 * 8, "5d 0c000000 e9000000 00000000"},
        {"boarding", [](auto& c) { c.SendAddArmyToTransport(3, 4); }, 9 * 8, "5e 03000000 04000000"},
        {"merge", [](auto& c) { c.SendMergeArmies(1, 2); }, 9 * 8, "5f 01000000 02000000"},
        {"extract three units", [](auto& c) { c.SendExtractUnitsFromArmy(4, {0, 2, 1}); }, 21 * 8,
         "60 04000000 03000000 00000000 02000000 01000000"},
        {"repair", [](auto& c) { c.SendRepairUnit(4, 1); }, 9 * 8, "61 04000000 01000000"},
        {"cancel repair", [](auto& c) { c.SendCancelRepairUnit(7, 4, 1); }, 13 * 8, "62 07000000 04000000 01000000"},
        {"upgrade", [](auto& c) { c.SendUpgradeUnit(4, 1, 300); }, 13 * 8, "63 04000000 01000000 2c010000"},
        {"cancel upgrade", [](auto& c) { c.SendCancelUpgradeUnit(7, 4, 1); }, 13 * 8, "64 07000000 04000000 01000000"},
        {"spy order", [](auto& c) { c.SendSpyOrder(9, 8, 2, 5, -1); }, 21 * 8,
         "65 09000000 08000000 02000000 05000000 ffffffff"},
        {"unload everything", [](auto& c) { c.SendUnloadArmy(3, -1, -1); }, 13 * 8, "66 03000000 ffffffff ffffffff"},
        {"research rate", [](auto& c) { c.SendResearchLevelRate(1, 0.5f); }, 9 * 8, "67 01000000 0000003f"},
        {"research technology: 73 bits", [](auto& c) { c.SendResearchTech(2, 5, true); }, 73, "68 02000000 05000000 80"},
        {"automatic task", [](auto& c) { c.SendAutomaticTask(2, 3, true); }, 73, "69 02000000 03000000 80"},
        {"global taxes", [](auto& c) { c.SendUpdateGlobalTaxes(2, 0.25f); }, 9 * 8, "6a 02000000 0000803e"},
        {"territory task", [](auto& c) { c.SendAutomaticTerritoryTask(3, 2, false); }, 73, "6b 03000000 02000000 00"},
        {"territory taxes", [](auto& c) { c.SendUpdateTerritoryTaxes(3, 0.25f); }, 9 * 8, "6c 03000000 0000803e"},
        {"clean list", [](auto& c) { c.SendCleanConstructionList(3, true); }, 41, "6d 03000000 80"},
        {"insert in list", [](auto& c) { c.SendInsertInConstructionList(3, 9, false); }, 73, "6e 03000000 09000000 00"},
        {"delete in list", [](auto& c) { c.SendDeleteInConstructionList(3, 1.5f, 2, true); }, 105,
         "6f 03000000 0000c03f 02000000 80"},
        {"disband", [](auto& c) { c.SendDisbandUnit(4, 1); }, 9 * 8, "71 04000000 01000000"},
        {"unit between armies", [](auto& c) { c.SendMoveUnitBetweenArmies(4, 5, 1); }, 13 * 8, "73 04000000 05000000 01000000"},
        {"opened diplomacy window: 5 bytes", [](auto& c) { c.SendOpenedDiplomaticWindow(); }, 5 * 8, "70 04000000"},
        {"treaty with 2 + 1 items: 81 bytes and 1 bit",
         [](auto& c) { c.SendTreatyNegotiation(0, 1, 2, {Item(0, -1, 500.0f), Item(5, 3, -1.0f)}, {Item(11, 7, -1.0f)}, true); },
         81 * 8 + 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The node serves all cases, so it is emptied first; otherwise the count and the index 0
        // below would refer to earlier messages.
        node.sent.clear();
        node.bits.clear();
        c.send(commands);
        ASSERT_EQ(node.sent.size(), 1u);
        EXPECT_EQ(node.bits[0], c.bits);
        // Rounds up to whole bytes: 73 bits give (73 + 7) / 8 = 10.
        EXPECT_EQ(node.sent[0].size(), (c.bits + 7) / 8);
        if (*c.hex) {
            EXPECT_EQ(Hex(node.sent[0]), NoBlanks(c.hex));
        }
    }
}

// The log says less than the wire: a move leaves out its route, an extraction gives only the
// number of units, and a treaty gives no clauses. Bools are written as 0 or 1. The whole list is
// compared, so an extra line or another order fails too.
TEST_F(NetCampaignWire, SendersLogTheirFields) {
    commands.SendMoveArmy(12, 233, {5});
    commands.SendExtractUnitsFromArmy(4, {0, 2, 1});
    commands.SendResearchTech(2, 5, true);
    commands.SendDeleteInConstructionList(3, 1.5f, 2, true);
    commands.SendTreatyNegotiation(1, 3, 4, {}, {}, false);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Sending: ID_MAN_MOVE_ARMY  armyId 12 territId 233",
                         "Sending: ID_MAN_EXTRACT_UNITS_FROM_ARMY  armyId 4 Num Units 3",
                         "Sending: ID_MAN_RESEARCH_TECH  idFaction 2 idTech 5 deleteTech 1",
                         "Sending: ID_MAN_DELETE_IN_CONSTRUCTION_LIST  idTerrit 3 cost 1.5 posInList 2 unitList 1",
                         "Sending: ID_MAN_TREATY_NEGOTIATION  decisionType 1 petitioner 3 demanded 4",
                     }));
}

TEST_F(NetCampaignWire, TheHostsTreatyNeverGoesOnTheWire) {
    // Only the node's role changes here. The sender still logs its line, so the log alone does not
    // prove that something was sent.
    node.server = true;
    commands.SendTreatyNegotiation(0, 3, 4, {Item(7, -1, -1.0f)}, {}, false);
    EXPECT_TRUE(node.sent.empty());
    EXPECT_EQ(lines, std::vector<std::string>{"Sending: ID_MAN_TREATY_NEGOTIATION  decisionType 0 petitioner 3 demanded 4"});
}

TEST_F(NetCampaignWire, NothingIsSentOrLoggedWithoutANode) {
    // Undoes what the fixture's constructor set, so the senders find no node. The capturing node
    // still exists, and its empty list shows that nothing reached it by another way.
    CNetControl::GetInstancePtr()->SetNetNode(nullptr);
    EXPECT_FALSE(commands.IsActive());
    commands.SendMoveArmy(12, 233, {});
    commands.SendMergeArmies(1, 2);
    commands.SendSpyOrder(1, 7, 2, -1, -1);
    commands.SendResearchTech(2, 5, true);
    commands.SendUnloadArmy(3, -1, -1);
    commands.SendTreatyNegotiation(0, 1, 2, {}, {}, false);
    commands.SendOpenedDiplomaticWindow();
    EXPECT_TRUE(node.sent.empty());
    EXPECT_TRUE(lines.empty());
}

TEST_F(NetCampaignWire, EveryCommandReadsBackAndAnyShortenedCopyIsRefused) {
    for (int id = ID_MAN_MOVE_ARMY; id <= ID_MAN_MOVE_UNIT_BTW_ARMIES; ++id) {
        const char* fields = NetCampaignCommandFields(static_cast<std::uint8_t>(id));
        // Ids in this range that have no field list are passed over; the others are tested without
        // being named here, so a new command with a field list is covered as well.
        if (!fields) continue;
        SCOPED_TRACE(id);
        TNetCampaignCommand command;
        command.id = static_cast<std::uint8_t>(id);
        // Each value is filled in all four forms and the field's letter decides which one travels.
        // Field 2 holds 3, 1.0, true and the list {2, 3}. Integers, floats and lists differ from
        // field to field, so two swapped fields would be noticed.
        for (int k = 0; fields[k]; ++k) command.values.push_back(TNetCommandValue{k + 1, 0.5f * k, k % 2 == 0, {k, 3}});
        const NetPacket packet = PacketOf(NetEncodeCampaignCommand(command));
        TNetCampaignCommand back;
        std::string reason;
        ASSERT_TRUE(NetDecodeCampaignCommand(packet, back, reason)) << reason;
        for (int k = 0; fields[k]; ++k) {
            const TNetCommandValue& a = command.values[static_cast<std::size_t>(k)];
            const TNetCommandValue& b = back.values[static_cast<std::size_t>(k)];
            // Only the form named by the letter went over the wire, so only that one can be
            // compared.
            switch (fields[k]) {
                case 'f': EXPECT_EQ(a.f, b.f); break;
                case 'b': EXPECT_EQ(a.b, b.b); break;
                case 'l': EXPECT_EQ(a.list, b.list); break;
                default: EXPECT_EQ(a.i, b.i); break;
            }
        }
        // A bool-ended message loses its last bit only when a whole byte goes.
        for (std::size_t n = 1; n + 1 < packet.data.size(); ++n) {
            // Lengths run from the id byte alone up to two bytes short of the whole: a 9-byte
            // message is tried at 1 to 7 bytes.
            NetPacket cut = packet;
            cut.data.resize(n);
            EXPECT_FALSE(NetDecodeCampaignCommand(cut, back, reason)) << n << " bytes";
        }
    }
}

// An army whose move order fails a given number of times, then takes the route it computes.
class ScriptedMoveArmy : public CMANArmy {
public:
    using CMANArmy::CMANArmy;
    // Failures still to come; each failed call uses one up.
    int failures = 0;
    MANArmyPath computed;
    // Counts the failed calls too, so it shows how often the handler tried.
    int moves = 0;
    // Ignores the route it is given and installs `computed`, which lets a test make the local
    // result differ from the route that was received.
    bool MoveArmy(int, const MANArmyPath*) override {
        ++moves;
        if (failures > 0) {
            --failures;
            return false;
        }
        ReplacePath(std::make_unique<MANArmyPath>(computed));
        return true;
    }
};

// Nations 0, 1, 2. Land 1-2-3 of nation 0, sea 5 beside 3 and 6, land 4, 6, 7 of nation 1, land
// 8, 9, 10 of nation 2. Armies: two of nation 0 in 1, nation 0's spy in 2 and fleet in 5, one of
// nation 1 in 4, one of nation 2 in 9.
class NetCampaignHandling : public AirNavalTest, public LogLines {
protected:
    void SetUp() override {
        AirNavalTest::SetUp();
        // Connects the campaign's services to the same command object that the network tests use.
        CampaignServices::SetNetwork(&NetCampaignCommands());
        for (int n : {0, 1, 2}) factions->CreateFaction(n);
        Place(1, 0, false, {2});
        Place(2, 0, false, {1, 3});
        Place(3, 0, false, {2, 4, 5});
        Place(4, 1, false, {3, 6});
        Place(5, 46, true, {3, 6});
        Place(6, 1, false, {4, 5, 7});
        Place(7, 1, false, {6, 8});
        Place(8, 2, false, {7, 9});
        Place(9, 2, false, {8, 10});
        Place(10, 2, false, {9});
        // The order of creation matters: the probe's packets name armies by id, and ProbeTheHost
        // expects 0 for this one and 250 for nation 1's. This army is also the only one with three
        // units, at indices 0 to 2 with the tank last.
        main = Army(0, {kRifles, kRifles, kTank}, 1);
        second = Army(0, {kRifles}, 1);
        spy = Army(0, {kSpy}, 2);
        fleet = Army(0, {kTroopship}, 5);
        other = Army(1, {kRifles}, 4);
        far = Army(2, {kTank}, 9);
    }

    // The command from nation 0's player "P1" to the server, or from the server to a client.
    bool Handle(const TNetCampaignCommand& command, bool server = true) {
        // Emptied on each call, so `relayed` speaks only of the latest command.
        relayed.clear();
        // A server knows the sender's name and nation and checks ownership against them. On a
        // client the command comes from the host, so the nation is -1, and the log prefix is
        // "CNetClient ::" without a name.
        const TNetCommandOrigin origin{server, "P1", server ? 0 : -1};
        std::function<void(const NetPacket&)> relay;
        // On a client the function stays empty, so there is nothing to relay with.
        if (server) relay = [this](const NetPacket& p) { relayed.push_back(p.data); };
        // The command takes the full way through encoding and decoding, so malformed content is
        // met where a real packet would bring it.
        return NetHandleCampaignCommand(PacketOf(NetEncodeCampaignCommand(command)), origin, relay);
    }
    // Builds a command from the letters of its field list. A list field takes `list` and uses up
    // no integer; each other field takes the next integer in all its forms, so 1 also means true
    // and 1.0. Fields left without an integer keep their defaults: taxes built from {2} have
    // territory 2 and a rate still to be set with WithFloat.
    static TNetCampaignCommand Cmd(std::uint8_t id, std::vector<int> ints, std::vector<int> list = {}) {
        TNetCampaignCommand command;
        command.id = id;
        const char* fields = NetCampaignCommandFields(id);
        std::size_t next = 0;
        // An id without a field list gives a command with no values.
        for (int k = 0; fields && fields[k]; ++k) {
            TNetCommandValue value;
            if (fields[k] == 'l') value.list = list;
            else if (next < ints.size()) {
                value.i = ints[next];
                value.b = ints[next] != 0;
                value.f = static_cast<float>(ints[next]);
                ++next;
            }
            command.values.push_back(value);
        }
        return command;
    }
    // Sets a fraction that the integers of Cmd cannot express. Fields count from 0 and the field
    // must exist; the command is taken by value, so the caller's own stays as it was.
    static TNetCampaignCommand WithFloat(TNetCampaignCommand command, std::size_t field, float value) {
        command.values[field].f = value;
        return command;
    }
    // Registers the army under the next free id of nation 0, because the handler finds armies by
    // id only. Each call adds one more army, which starts in territory 1.
    std::shared_ptr<ScriptedMoveArmy> Scripted(int failures, MANArmyPath computed) {
        CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
        const int id = armies->FindFreeArmyId(0);
        const int units[] = {kRifles};
        auto army = std::make_shared<ScriptedMoveArmy>(id, 1, nullptr, 0, 1, units);
        army->failures = failures;
        army->computed = std::move(computed);
        armies->RegisterArmy(army, id);
        return army;
    }

    std::vector<std::vector<std::uint8_t>> relayed;
    std::shared_ptr<CMANArmy> main, second, spy, fleet, other, far;
};

TEST_F(NetCampaignHandling, AMissingArmyFailsAndIsNotRelayed) {
    EXPECT_FALSE(Handle(Cmd(ID_MAN_MOVE_ARMY, {1999, 3})));
    EXPECT_TRUE(relayed.empty());
    EXPECT_EQ(lines.back(), "CNetServer :P1: ID_MAN_MOVE_ARMY  Army: 1999 No ha encontrado el army.");
    // The first army exists and the second does not. The line names the missing one as Army2, and
    // the unit count below shows that the merge did not start.
    EXPECT_FALSE(Handle(Cmd(ID_MAN_MERGE_ARMIES, {main->GetIdArmy(), 1998}), false));
    EXPECT_EQ(lines.back(), "CNetClient :: ID_MAN_MERGE_ARMIES  Army2: 1998 No ha encontrado el army.");
    EXPECT_EQ(main->GetNumUnits(), 3);
}

TEST_F(NetCampaignHandling, AMoveThatFailsOnceCountsAsDoneAndEndsWithTheReceivedRoute) {
    // The handler tries a failed move once more. In the first case call 1 fails, call 2 succeeds
    // and the routes agree, so no route line is written. In the last case both calls fail, so no
    // route was computed and the effect is 0. The middle cases succeed at once but compute
    // something else: a different length is reported with both routes, a different step with its
    // index, here 1.
    struct Case {
        const char* name;
        int failures;
        MANArmyPath computed;
        const char* routeLine;
        const char* effect;
        int moves;
    } const cases[] = {
        {"fails then succeeds, same route", 1, {2, 3}, "", " Se ha hecho efectivo: 1", 2},
        {"another length", 0, {2}, "Paths diferentes: Longitud del path calculado: 1Longitud del path recibido: 2 - path recibido: .2.3 - path calculado: .2",
         " Se ha hecho efectivo: 1", 1},
        {"another step", 0, {2, 4}, "Error Nodo: 1valor calculado: 4valor recibido: 3", " Se ha hecho efectivo: 1", 1},
        {"fails twice", 2, {}, " Path calculado NULL, longitud de path recibido: 2", " Se ha hecho efectivo: 0", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new army for each case, since the route and the call counter stay with the army.
        auto army = Scripted(c.failures, c.computed);
        lines.clear();
        // The result is not compared here; the calls, the route, the relay and the log are.
        Handle(Cmd(ID_MAN_MOVE_ARMY, {army->GetIdArmy(), 3}, {2, 3}));
        EXPECT_EQ(army->moves, c.moves);
        // Holds after two failures as well: the received route is installed even when the move
        // itself never succeeded.
        ASSERT_TRUE(army->GetPath());
        EXPECT_EQ(*army->GetPath(), (MANArmyPath{2, 3}));
        EXPECT_EQ(relayed.size(), 1u) << "a move is relayed whatever its result";
        std::vector<std::string> expected;
        // Lines come in a fixed order: the warning when nothing was applied, then the difference
        // between the routes, then the result.
        if (c.failures == 2) expected.push_back("CNetServer :P1: ID_MAN_MOVE_ARMY desync warning: not applied on the server, relayed");
        if (*c.routeLine) expected.push_back(c.routeLine);
        expected.push_back("CNetServer :P1: ID_MAN_MOVE_ARMY  Army: " + std::to_string(army->GetIdArmy()) + " Territory: 3" + c.effect);
        EXPECT_EQ(lines, expected);
    }
}

// The host walks a joiner's route before any instance takes it: each step a neighbour of the one
// before, ending at the destination, passable for the army (land 1-2-3).
TEST_F(NetCampaignHandling, ARouteTheArmyCannotTakeIsRefusedMovesNothingAndIsNotRelayed) {
    const struct { int target; MANArmyPath route; } cases[] = {
        {3, {3}},        // 3 is no neighbour of 1
        {3, {2, 4, 3}},  // 4 is no neighbour of 2
        {2, {2, 3}},     // the route ends past the destination
    };
    for (const auto& c : cases) {
        auto army = Scripted(0, c.route);
        lines.clear();
        // The army would compute exactly this route, so only the check of the steps can stop the
        // move, and zero calls show that it comes before MoveArmy.
        EXPECT_FALSE(Handle(Cmd(ID_MAN_MOVE_ARMY, {army->GetIdArmy(), c.target}, c.route)));
        EXPECT_EQ(army->moves, 0) << lines.back();
        EXPECT_TRUE(relayed.empty());
        std::string steps;
        // Writes the steps as the log does: {2, 4, 3} becomes ".2.4.3".
        for (int step : c.route) steps += "." + std::to_string(step);
        EXPECT_EQ(lines.back(), "CNetServer :P1: ID_MAN_MOVE_ARMY refused: army " + std::to_string(army->GetIdArmy()) +
                                    " cannot take the route" + steps + " from territory 1 to " + std::to_string(c.target));
    }
    // A client takes the host's relayed route as it stands.
    auto army = Scripted(0, {3});
    // The same direct route to 3 that the server refused above; only the origin differs.
    EXPECT_TRUE(Handle(Cmd(ID_MAN_MOVE_ARMY, {army->GetIdArmy(), 3}, {3}), false));
    EXPECT_EQ(army->moves, 1);
}

TEST_F(NetCampaignHandling, TheServerAppliesAndRelaysTheUnchangedPacketAClientOnlyApplies) {
    // 0.25 has an exact float value, so both the comparison and the printed rate are free of
    // rounding.
    const TNetCampaignCommand taxes = WithFloat(Cmd(ID_MAN_UPDATE_TERRITORY_TAXES, {2}), 1, 0.25f);
    EXPECT_TRUE(Handle(taxes));
    EXPECT_FLOAT_EQ(T(2)->GetTaxRate(), 0.25f);
    ASSERT_EQ(relayed.size(), 1u);
    // The whole packet is compared byte for byte, so the other clients receive just what the
    // sender sent.
    EXPECT_EQ(relayed[0], PacketOf(NetEncodeCampaignCommand(taxes)).data);
    EXPECT_EQ(lines.back(), "CNetServer :P1: ID_MAN_UPDATE_TERRITORY_TAXES  TerritoryId: 2 NewRate: 0.25");

    EXPECT_TRUE(Handle(Cmd(ID_MAN_MERGE_ARMIES, {main->GetIdArmy(), second->GetIdArmy()}), false));
    EXPECT_TRUE(relayed.empty());
    EXPECT_EQ(lines.back(), "CNetClient :: ID_MAN_MERGE_ARMIES  Army1: " + std::to_string(main->GetIdArmy()) +
                                " Army2: " + std::to_string(second->GetIdArmy()));
}

TEST_F(NetCampaignHandling, FactionAndTerritoryCommandsChangeTheirFlags) {
    CMANFaction* own = factions->GetFaction(0);
    // The integers are faction 0, task 3 and on. Task 3 sets a flag of the faction and must not
    // spread to the building flag of its territories.
    EXPECT_TRUE(Handle(Cmd(ID_MAN_AUTOMATIC_TASK, {0, 3, 1})));
    EXPECT_TRUE(own->IsGlobalAutomaticTechResearch());
    EXPECT_FALSE(T(1)->IsAutomaticBuildingConstruction()) << "research is the faction's flag only";
    // Here the first integer is a territory, so territory 2 of the same nation keeps its own
    // setting.
    EXPECT_TRUE(Handle(Cmd(ID_MAN_AUTOMATIC_TERRITORY_TASK, {3, 1, 1})));
    EXPECT_TRUE(T(3)->IsAutomaticUnitConstruction());
    EXPECT_FALSE(T(2)->IsAutomaticUnitConstruction());
    // The rate goes to each of nation 0's three territories; territory 4 is nation 1's and shows
    // that it stops there.
    EXPECT_TRUE(Handle(WithFloat(Cmd(ID_MAN_UPDATE_GLOBAL_TAXES, {0}), 1, 0.5f)));
    for (int t : {1, 2, 3}) EXPECT_FLOAT_EQ(T(t)->GetTaxRate(), 0.5f);
    EXPECT_NE(T(4)->GetTaxRate(), 0.5f);
    EXPECT_EQ(lines.back(), "CNetServer :P1: ID_MAN_UPDATE_GLOBAL_TAXES  FactionId: 0 NewValue: 0.5");
    // A position beyond the queue erases nothing and is still logged as done.
    EXPECT_TRUE(Handle(WithFloat(Cmd(ID_MAN_DELETE_IN_CONSTRUCTION_LIST, {3, 0, 7, 1}), 1, 120.0f)));
    EXPECT_EQ(lines.back(), "CNetServer :P1: ID_MAN_DELETE_IN_CONSTRUCTION_LIST  TerritoryId: 3 Cost: 120 PosInList: 7 Units/Buildings: 1");
}

TEST_F(NetCampaignHandling, ArmyCommandsApplyToTheNamedUnits) {
    // Extraction: index 9 is not in the army and contributes nothing.
    EXPECT_TRUE(Handle(Cmd(ID_MAN_EXTRACT_UNITS_FROM_ARMY, {main->GetIdArmy()}, {2, 9})));
    EXPECT_EQ(main->GetNumUnits(), 2);
    EXPECT_EQ(lines.back(), "CNetServer :P1: ID_MAN_EXTRACT_UNITS_FROM_ARMY  Army: " + std::to_string(main->GetIdArmy()) +
                                " Num. Units: 2");
    // Nothing to extract here: the server still relays it (the move phase mends), and says so.
    lines.clear();
    // This army has a single unit at index 0, so index 7 matches nothing. Unlike a missing army,
    // that does not stop the command.
    EXPECT_TRUE(Handle(Cmd(ID_MAN_EXTRACT_UNITS_FROM_ARMY, {second->GetIdArmy()}, {7})));
    EXPECT_EQ(relayed.size(), 1u);
    EXPECT_EQ(lines.front(), "CNetServer :P1: ID_MAN_EXTRACT_UNITS_FROM_ARMY desync warning: not applied on the server, relayed");
    // A unit the army does not hold fails a repair, with the server's own wording.
    EXPECT_FALSE(Handle(Cmd(ID_MAN_REPAIR_UNIT, {second->GetIdArmy(), 4})));
    EXPECT_EQ(lines.back(), "CNetServer :P1: ID_MAN_REPAIR_UNIT  Unit: 4 No se ha encontrado unidad a reparar.");
    EXPECT_FALSE(Handle(Cmd(ID_MAN_REPAIR_UNIT, {second->GetIdArmy(), 4}), false));
    EXPECT_EQ(lines.back(), "CNetClient :: ID_MAN_REPAIR_UNIT  Unit: 4 No ha encontrado unidad a reparar.");
    EXPECT_TRUE(relayed.empty());
    // A unit moves between two armies of the sender.
    EXPECT_TRUE(Handle(Cmd(ID_MAN_MOVE_UNIT_BTW_ARMIES, {main->GetIdArmy(), second->GetIdArmy(), 0})));
    EXPECT_EQ(main->GetNumUnits(), 1);
    EXPECT_EQ(second->GetNumUnits(), 2);
    EXPECT_FALSE(Handle(Cmd(ID_MAN_MOVE_UNIT_BTW_ARMIES, {main->GetIdArmy(), second->GetIdArmy(), 5})));
    EXPECT_EQ(lines.back(), "CNetServer :P1: ID_MAN_MOVE_UNIT_BTW_ARMIES  unitId: 5 No ha encontrado la unidad.");
    // Disbanding the last unit of the second army leaves one.
    EXPECT_TRUE(Handle(Cmd(ID_MAN_DISBAND_UNIT, {second->GetIdArmy(), 1})));
    EXPECT_EQ(second->GetNumUnits(), 1);
}

TEST_F(NetCampaignHandling, SpyOrdersKeepTheirTargetsOnEveryReceiver) {
    // The helper returns the base type, while the orders' targets can be read only from the spy
    // type. The assertion ends the test before the pointer is used if the army were not a spy.
    auto* spyPtr = dynamic_cast<CMANSpyArmy*>(spy.get());
    ASSERT_TRUE(spyPtr);
    CMANSpyArmy& spyArmy = *spyPtr;
    for (bool server : {true, false}) {
        SCOPED_TRACE(server ? "server" : "client");
        // The meaning of the fourth field depends on the kind of order: it is technology 5 here
        // and target nation 1 in the assassination below.
        EXPECT_TRUE(Handle(Cmd(ID_MAN_SPY_ORDER, {spy->GetIdArmy(), CMANSpyArmy::SPY_STEAL_TECHNOLOGY, 4, 5, -1}), server));
        EXPECT_EQ(spyArmy.GetStealTechnology(), 5);
        EXPECT_TRUE(Handle(Cmd(ID_MAN_SPY_ORDER, {spy->GetIdArmy(), CMANSpyArmy::SPY_ASSASSIN, 4, 1, kRifles}), server));
        EXPECT_EQ(spyArmy.GetTargetNation(), 1);
        EXPECT_EQ(relayed.size(), server ? 1u : 0u);
    }
}

TEST_F(NetCampaignHandling, UnloadingWithArmyMinusOneUnloadsEveryCarriedArmy) {
    auto a = Army(0, {kRifles}, 3);
    auto b = Army(0, {kRifles}, 3);
    // Boarding is asserted first, since an army that never boarded would also make the fleet look
    // unloaded at the end.
    ASSERT_TRUE(fleet->EmbarkArmy(a));
    ASSERT_TRUE(fleet->EmbarkArmy(b));
    ASSERT_TRUE(fleet->IsTransportingArmies());
    // The fields are the fleet, the territory to land in and the army, where -1 stands for all of
    // them. Territory 3 borders sea 5, where the fleet lies.
    EXPECT_TRUE(Handle(Cmd(ID_MAN_UNLOAD_ARMY, {fleet->GetIdArmy(), 3, -1})));
    EXPECT_FALSE(fleet->IsTransportingArmies());
    EXPECT_EQ(relayed.size(), 1u);
}

TEST_F(NetCampaignHandling, HostileCommandsAreRefusedWithALineAndNeverRelayed) {
    const int own = main->GetIdArmy();
    const int theirs = other->GetIdArmy();
    struct Case {
        const char* name;
        TNetCampaignCommand command;
        // Text that the single log line must contain. Most refusals say "refused:", while an army
        // id that finds nothing keeps the wording of a missing army.
        std::string line;
    };
    TNetCampaignCommand cut = Cmd(ID_MAN_MOVE_ARMY, {own, 3});
    // Drops the route field, so the packet ends after the territory and the decoder runs out of
    // data when it looks for the list.
    cut.values.pop_back();
    const std::vector<Case> cases = {
        {"another nation's army", Cmd(ID_MAN_MOVE_ARMY, {theirs, 3}), "refused: army " + std::to_string(theirs) + " is not of nation 0"},
        {"territory 601", Cmd(ID_MAN_MOVE_ARMY, {own, 601}), "refused: territory 601 out of range"},
        {"route step 0", Cmd(ID_MAN_MOVE_ARMY, {own, 3}, {2, 0}), "refused: route step 0 out of range"},
        {"a route of 201 steps", Cmd(ID_MAN_MOVE_ARMY, {own, 3}, std::vector<int>(201, 2)), "refused: list of 201 entries"},
        {"a read past the end", cut, "refused: read past the end"},
        {"army id -1", Cmd(ID_MAN_MERGE_ARMIES, {own, -1}), " Army2: -1 No ha encontrado el army."},
        {"army id 2000", Cmd(ID_MAN_DISBAND_UNIT, {2000, 0}), " Army: 2000 No ha encontrado el army."},
        {"boarding another nation's army", Cmd(ID_MAN_ADD_ARMY_TO_TRANSPORT, {fleet->GetIdArmy(), theirs}),
         "refused: army " + std::to_string(theirs) + " is not of nation 0"},
        {"splitting another nation's army", Cmd(ID_MAN_EXTRACT_UNITS_FROM_ARMY, {far->GetIdArmy()}, {0}),
         "refused: army " + std::to_string(far->GetIdArmy()) + " is not of nation 0"},
        {"a unit into another nation's army", Cmd(ID_MAN_MOVE_UNIT_BTW_ARMIES, {own, theirs, 0}),
         "refused: army " + std::to_string(theirs) + " is not of nation 0"},
        {"faction 47", WithFloat(Cmd(ID_MAN_SET_RESEARCH_LEVEL_RATE, {47}), 1, 0.5f), "refused: faction 47 out of range"},
        {"another nation's research", Cmd(ID_MAN_RESEARCH_TECH, {1, 3, 0}), "refused: faction 1 is not of nation 0"},
        {"technology 99", Cmd(ID_MAN_RESEARCH_TECH, {0, 99, 0}), "refused: a technology the faction cannot research"},
        {"a research rate of 7", WithFloat(Cmd(ID_MAN_SET_RESEARCH_LEVEL_RATE, {0}), 1, 7.0f), "refused: a research rate the faction cannot take"},
        {"a tax rate that is not a number",
         WithFloat(Cmd(ID_MAN_UPDATE_GLOBAL_TAXES, {0}), 1, std::numeric_limits<float>::quiet_NaN()), "refused: tax rate"},
        {"automatic task 7", Cmd(ID_MAN_AUTOMATIC_TASK, {0, 7, 1}), "refused: automatic task 7 out of range"},
        {"another nation's territory", Cmd(ID_MAN_CLEAN_CONSTRUCTION_LIST, {8, 1}), "refused: territory 8 is not of nation 0"},
        {"territory 0", WithFloat(Cmd(ID_MAN_UPDATE_TERRITORY_TAXES, {0}), 1, 0.5f), "refused: territory 0 out of range"},
        {"element 5000", Cmd(ID_MAN_INSERT_IN_CONSTRUCTION_LIST, {3, 5000, 1}), "refused: element 5000 out of range"},
        {"cancel in territory 900", Cmd(ID_MAN_CANCEL_REPAIR_UNIT, {900, own, 0}), "refused: territory 900 out of range"},
        {"spy order kind 99", Cmd(ID_MAN_SPY_ORDER, {spy->GetIdArmy(), 99, 2, -1, -1}), "refused: a spy order the army cannot carry out"},
        {"unloading into territory 700", Cmd(ID_MAN_UNLOAD_ARMY, {fleet->GetIdArmy(), 700, -1}), "refused: territory 700 out of range"},
        {"upgrade to type 4000", Cmd(ID_MAN_UPGRADE_UNIT, {own, 0, 4000}), "refused: unit type 4000 out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        EXPECT_FALSE(Handle(c.command));
        EXPECT_TRUE(relayed.empty());
        // Exactly one line for each refusal: no second message and no line that reports the
        // command as applied.
        ASSERT_EQ(lines.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix that names the sender.
        EXPECT_EQ(lines[0].rfind("CNetServer :P1: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
    }
    // Checked after all the cases together, so a refused command that still changed one of these
    // armies would show here.
    EXPECT_EQ(main->GetNumUnits(), 3);
    EXPECT_EQ(other->GetNumUnits(), 1);
    EXPECT_EQ(other->GetTerritId(), 4);
}

// Real nodes on the in-memory network: the host and two joiners, all on one campaign.
class NetCampaignRelay : public NetCampaignHandling {
protected:
    // The order matters: CNetControl may still point at one of the clients, so it is cleared
    // before they are destroyed. The nodes go before the hooks they report to are taken away, and
    // the campaign is torn down last.
    void TearDown() override {
        CNetControl::GetInstancePtr()->SetNetNode(nullptr);
        clients.clear();
        server.reset();
        SetNetNodeHooks(nullptr);
        NetCampaignHandling::TearDown();
    }
    // On loopback the peers are the real UDP ones and a millisecond is the clock's.
    void Run(std::uint32_t ms) {
        // Each step drives the host first, then the clients, and only then moves the time on by
        // one millisecond.
        for (std::uint32_t i = 0; i < ms; ++i) {
            if (server) server->Control();
            // Run is also the wait function handed to each client, so it can be entered from
            // within a client's own call. A client that has counted attempts but has no connection
            // yet is not driven from here.
            for (auto& c : clients)
                if (!c->GetConnectionAttempts() || c->Peer()->IsConnected()) c->Control();
            if (loopback) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            else net.Advance(1);
        }
    }
    CNetClient& Join(int nation) {
        // All nodes share one hooks object, so the nation has to be set just before each join.
        hooks.localNation = nation;
        // Reads `loopback` when the client asks for its peer, so the choice of network must be
        // made before joining.
        CNetClient::PeerFactory make = [this]() -> std::unique_ptr<NetClientPeer> {
            return loopback ? NetPeerFactory::CreateClient() : net.CreateClient();
        };
        clients.push_back(std::make_unique<CNetClient>(make, [this](std::uint32_t ms) { Run(ms); }));
        CNetClient& client = *clients.back();
        EXPECT_TRUE(client.Init(CNetNode::kGameCampaign));
        // The host listens on port 0 and the real port is known only after it has started, so the
        // server must be running before anyone joins.
        client.SetServerPort(server->Peer()->GetLocalAddress().port);
        EXPECT_TRUE(client.Connect("127.0.0.1"));
        // The list owns the clients through pointers, so this reference stays valid when later
        // joins make the vector grow.
        return client;
    }
    // The probe's hostile campaign sample against the host; on loopback through the UDP peers.
    void ProbeTheHost();

    bool loopback = false;
    nettest::RecordingHooks hooks;
    // Declared before the nodes and so destroyed after them, since their peers are created from
    // it.
    MemoryNetwork net;
    std::unique_ptr<CNetServer> server;
    std::vector<std::unique_ptr<CNetClient>> clients;
};

TEST_F(NetCampaignRelay, AClientsCommandReachesTheOtherClientOnlyWhenItsOwn) {
    SetNetNodeHooks(&hooks);
    server = std::make_unique<CNetServer>([this] { return net.CreateServer(); });
    ASSERT_TRUE(server->Init(CNetNode::kGameCampaign));
    server->SetListenPort(0);
    ASSERT_TRUE(server->Start(3, nullptr));
    CNetClient& a = Join(1);
    Join(2);
    // Gives the messages that follow a join the time to be exchanged before the nations are looked
    // at.
    Run(30);
    // Index 1 is the first joiner, which came in as nation 1.
    ASSERT_EQ(server->Clients().clients[1].nation, 1);

    // The senders use whichever node CNetControl holds, so from here on commands leave as the
    // first joiner's.
    CNetControl::GetInstancePtr()->SetNetNode(&a);
    EXPECT_TRUE(NetCampaignCommands().IsActive());
    NetCampaignCommands().SendUpdateTerritoryTaxes(4, 0.25f);
    Run(10);
    EXPECT_FLOAT_EQ(T(4)->GetTaxRate(), 0.25f);
    EXPECT_EQ(Count("Sending: ID_MAN_UPDATE_TERRITORY_TAXES  idTerrit 4 newValue 0.25"), 1);
    // The leading colon and "TerritoryId" leave out the sender's own line, which says "idTerrit".
    // The server and the second joiner make two; a third would mean that the command had come back
    // to its sender.
    EXPECT_EQ(Count(": ID_MAN_UPDATE_TERRITORY_TAXES  TerritoryId: 4 NewRate: 0.25"), 2) << "the server and one client";
    EXPECT_EQ(Count("CNetClient :: ID_MAN_UPDATE_TERRITORY_TAXES  TerritoryId: 4 NewRate: 0.25"), 1);

    // Nation 1's player asks for nation 2's territory: the server refuses, nobody else hears.
    NetCampaignCommands().SendUpdateTerritoryTaxes(8, 0.75f);
    Run(10);
    EXPECT_NE(T(8)->GetTaxRate(), 0.75f);
    EXPECT_EQ(Count("ID_MAN_UPDATE_TERRITORY_TAXES refused: territory 8 is not of nation 1"), 1);
    // Neither the server nor a client logged it as applied: that line has "TerritoryId:", while
    // the refusal says "territory 8".
    EXPECT_EQ(Count("TerritoryId: 8"), 0);
}

// zrhab-netprobe's hostile campaign commands from a joiner playing nation 1: each is refused with
// its line on the host and never reaches the other joiner; the last, its own to give, does.
void NetCampaignRelay::ProbeTheHost() {
    // Checked first, because with other ids the packets would name other armies and the refusals
    // below would have other reasons. A failed assertion returns only from this function, which is
    // the last thing both tests call.
    ASSERT_EQ(main->GetIdArmy(), 0) << "the packet file names these armies";
    ASSERT_EQ(other->GetIdArmy(), 250);
    ASSERT_EQ(other->GetTerritId(), 4);
    SetNetNodeHooks(&hooks);
    // The treaties' campaign knows the three nations and records what it is asked to carry out.
    struct Treaties : INetTreatyCampaign {
        // Must stay 0: the acceptance that the probe sends answers no open proposal.
        int executed = 0;
        bool HasFaction(int nation) const override { return nation >= 0 && nation <= 2; }
        void ExecuteTreaty(const TNetTreatyNegotiation&, bool) override { ++executed; }
    } treaties;
    SetNetTreatyCampaign(&treaties);
    // An assertion can leave this function early, so a destructor takes back the pointer to the
    // local object on every way out. Being declared after `treaties`, it runs while that object
    // still exists.
    struct Restore {
        ~Restore() { SetNetTreatyCampaign(nullptr); }
    } restore;
    hooks.localNation = 0;
    server = loopback ? std::make_unique<CNetServer>() : std::make_unique<CNetServer>([this] { return net.CreateServer(); });
    ASSERT_TRUE(server->Init(CNetNode::kGameCampaign));
    server->SetListenPort(0);
    ASSERT_TRUE(server->Start(3, nullptr));
    // The listening joiner takes index 1, so the probe, which connects later, is found at index 2
    // below.
    Join(2);

    netprobe::ProbeOptions options;
    options.port = server->Peer()->GetLocalAddress().port;
    // The probe plays nation 1, so army 250 and territory 4 are its own, while army 0 and
    // territory 8 are not.
    options.nation = 1;
    options.answerWaitMs = 20;
    std::string error;
    const std::string packets = testsupport::ReadFile(std::string(ZRHAB_SOURCE_DIR) + "/tools/NetProbe/hostile-campaign-packets.txt");
    ASSERT_TRUE(netprobe::ParsePacketText(packets, options.packets, error)) << error;
    // Thirteen refusals, each with its line in the list below, and one command that is accepted.
    ASSERT_EQ(options.packets.size(), 14u);
    std::ostringstream out;
    std::unique_ptr<NetClientPeer> peer = loopback ? NetPeerFactory::CreateClient() : net.CreateClient();
    // The probe calls this while it waits, which keeps the host and the other joiner running;
    // without it no answer could arrive.
    EXPECT_EQ(netprobe::RunProbe(*peer, options, out, [this] { Run(1); }), netprobe::kProbeDone) << out.str();
    ASSERT_EQ(server->Clients().clients[2].nation, 1) << out.str();
    // The one command it may give reaches the other joiner; a generous bound turns a hang into a failure.
    for (int i = 0; i < 20000 && Count("CNetClient :: ID_MAN_UPDATE_TERRITORY_TAXES") == 0; ++i) Run(1);

    // Each refusal must appear exactly once under the probe's name, so a packet handled twice
    // fails as well as one that was ignored. Wrong owners, ids out of range, bad list lengths, a
    // shortened packet, an impossible route and a treaty without a proposal each have their own
    // text.
    for (const char* line : {"ID_MAN_MOVE_ARMY refused: army 0 is not of nation 1",
                             "ID_MAN_MOVE_ARMY refused: territory 601 out of range",
                             "ID_MAN_MOVE_ARMY refused: list of 201 entries",
                             "ID_MAN_EXTRACT_UNITS_FROM_ARMY refused: list of -1 entries",
                             "ID_MAN_MOVE_UNIT_BTW_ARMIES refused: army 0 is not of nation 1",
                             "ID_MAN_DISBAND_UNIT  Army: 2000 No ha encontrado el army.",
                             "ID_MAN_RESEARCH_TECH refused: faction 0 is not of nation 1",
                             "ID_MAN_SET_RESEARCH_LEVEL_RATE refused: faction 47 out of range",
                             "ID_MAN_UPDATE_TERRITORY_TAXES refused: territory 8 is not of nation 1",
                             "ID_MAN_INSERT_IN_CONSTRUCTION_LIST refused: element 5000 out of range",
                             "ID_MAN_REPAIR_UNIT refused: read past the end",
                             "ID_MAN_MOVE_ARMY refused: army 250 cannot take the route.7 from territory 4 to 7",
                             "ID_MAN_TREATY_NEGOTIATION refused: an acceptance of nation 1: no proposal of nation 2 to nation 1 is open"})
        EXPECT_EQ(Count(std::string("CNetServer :netprobe: ") + line), 1) << line << "\n" << out.str();
    // The other joiner heard only the command the sender may give.
    EXPECT_EQ(Count("CNetClient :: ID_MAN_"), 1);
    // Together with the count above, this shows that the one command the other joiner heard is the
    // allowed one, with its values intact.
    EXPECT_EQ(Count("CNetClient :: ID_MAN_UPDATE_TERRITORY_TAXES  TerritoryId: 4 NewRate: 0.25"), 1);
    EXPECT_EQ(Count("CNetServer :netprobe: ID_MAN_UPDATE_TERRITORY_TAXES  TerritoryId: 4 NewRate: 0.25"), 1);
    EXPECT_FLOAT_EQ(T(4)->GetTaxRate(), 0.25f);
    EXPECT_NE(T(8)->GetTaxRate(), 0.25f);
    // The refused commands also aimed at these two armies, so their places and sizes must be those
    // given in SetUp.
    EXPECT_EQ(main->GetTerritId(), 1);
    EXPECT_EQ(other->GetTerritId(), 4);
    EXPECT_EQ(main->GetNumUnits(), 3);
    EXPECT_EQ(other->GetNumUnits(), 1);
    EXPECT_EQ(treaties.executed, 0) << "territory 8 stays nation 2's";
    EXPECT_EQ(T(8)->GetOwner(), 2);
}

TEST_F(NetCampaignRelay, TheProbesHostileCommandsAreRefusedLoggedAndNotRelayed) { ProbeTheHost(); }

TEST_F(NetCampaignRelay, TheProbesHostileCommandsAreRefusedOverTheUdpPeersOnLoopback) {
    // Must come before the call, which chooses the kind of peers when it creates the server, the
    // joiner and the probe.
    loopback = true;
    ProbeTheHost();
}

}  // namespace
