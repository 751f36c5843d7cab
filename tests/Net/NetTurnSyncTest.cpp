// The campaign's move phase: the server's picture, the client's check and corrections, the state
// hash in both logs, and the refusal of a picture that does not read whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "Net/NetClient.h"
#include "Net/NetServer.h"
#include "Net/NetStartup.h"
#include "Net/NetTurnSync.h"
#include "NetTestSupport.h"

namespace {

using nettest::NetFixture;
using nettest::PacketOf;

// A small campaign held as its own picture: 3 factions, 10 land territories and 6 armies, army 4
// a spy and army 5 a fleet. The corrections change the picture and are counted.
struct FakeCampaign : INetTurnCampaign {
    // The one copy of the picture: Capture hands it out and each correction writes into it, so
    // comparing two campaigns' states shows whether a correction arrived whole.
    TNetMovePhase state;
    // Keyed by army id, not by position in the list. The tests change a kind here without touching
    // the army itself.
    std::map<int, ENetArmyKind> kinds;
    int turn = 3;
    // One entry for each petroleum, credits, affinity, unit or position correction, in call order.
    // SetFactionCopiedValues and SetGeneratorWords leave no entry, so an empty list does not mean
    // that neither of them ran.
    std::vector<std::string> calls;

    FakeCampaign() {
        // The slots have gaps on purpose of lookup: slot 5 is the third entry, so code that used a
        // slot as an index would go wrong here. Petroleum follows the slot: 40, 42 and 45.
        for (int slot : {0, 2, 5}) {
            TNetFactionTurnState f;
            f.slot = slot;
            f.credits = 1600.0f;
            f.petroleum = 40 + slot;
            for (std::size_t i = 0; i < f.economy.size(); ++i) f.economy[i] = 10.0f * static_cast<float>(i + 1);
            f.armies = 2;
            f.researchRate = 0.25f;
            f.rawMaterials[3] = true;
            state.factions.push_back(f);
            // The picture carries petroleum and credits twice, once in the faction and once here.
            // A test that drifts one of them has to change both copies, or the client's picture
            // contradicts itself.
            state.corrections.push_back({slot, {1.0f, 2.0f, 3.0f}, f.petroleum, f.credits});
        }
        // Ids start at 1, so the entry at index 3 is territory 4. The affinity, 50, is again held
        // in two lists.
        for (int id = 1; id <= 10; ++id) {
            state.territories.push_back({id, 0.1f, id % 3, 50, 1, false, true, false, 1000 * id});
            state.affinities.push_back({id, 50});
        }
        for (int id = 0; id < 6; ++id) {
            TNetArmyTurnState a;
            // Army ids are 0, 3, 6, 9, 12 and 15, so neither an index nor a count can pass for an
            // id.
            a.id = id * 3;
            a.units = 2;
            a.territory = id + 1;
            a.life = 0.9f;
            state.armies.push_back(a);
            // Unit ids come from the loop counter, not from the army id: army 3 holds units 101
            // and 201, army 12 holds 104 and 204.
            state.units.push_back({a.id, {{100 + id, 1.0f, 0.5f, 0.75f}, {200 + id, 0.5f, 0.0f, 1.0f}}});
            kinds[a.id] = ENetArmyKind::Other;
        }
        // Ids 12 and 15 are the armies made for counters 4 and 5. Only these two have an entry in
        // the positions list.
        kinds[12] = ENetArmyKind::Spy;
        kinds[15] = ENetArmyKind::Naval;
        state.positions = {{12, 1.0f, 2.0f, 3.0f}, {15, 4.0f, 5.0f, 6.0f}};
        state.generator = {11u, 22u, 0xFFFFFFF0u};
    }
    void Capture(TNetMovePhase& out) const override { out = state; }
    ENetArmyKind GetArmyKind(int army) const override {
        const auto it = kinds.find(army);
        // An id that is not in the map gets the same answer as an army that is neither spy nor
        // fleet, so this call alone cannot tell a missing army from an ordinary one.
        return it == kinds.end() ? ENetArmyKind::Other : it->second;
    }
    int GetTurn() const override { return turn; }
    void SetGeneratorWords(const std::array<std::uint32_t, 3>& words) override { state.generator = words; }
    // The slot must be 0, 2 or 5: the result of the search is dereferenced without a test for the
    // end of the list. Faction below has the same precondition.
    TNetFactionCorrection& Correction(int slot) {
        return *std::find_if(state.corrections.begin(), state.corrections.end(), [&](const auto& c) { return c.slot == slot; });
    }
    TNetFactionTurnState& Faction(int slot) {
        return *std::find_if(state.factions.begin(), state.factions.end(), [&](const auto& f) { return f.slot == slot; });
    }
    void SetFactionCopiedValues(int slot, const std::array<float, 3>& v) override { Correction(slot).copied = v; }
    // Takes a difference, not a new value, and adds it to both copies. A client holding 1 against
    // the server's 45 is called with 44 and ends at 45 in each.
    void AddFactionPetroleum(int slot, int amount) override {
        calls.push_back("oil " + std::to_string(slot) + " " + std::to_string(amount));
        Faction(slot).petroleum += amount;
        Correction(slot).petroleum += amount;
    }
    void AddFactionCredits(int slot, float amount) override {
        // The amount is cut to a whole number for the call text only; the sums below use the full
        // float.
        calls.push_back("credits " + std::to_string(slot) + " " + std::to_string(static_cast<int>(amount)));
        Faction(slot).credits += amount;
        Correction(slot).credits += amount;
    }
    // One call repairs the territory and the separate affinity list together, which is why a test
    // that drifts both expects a single entry in calls.
    void SetOwnerAffinity(int territory, int affinity) override {
        calls.push_back("affinity " + std::to_string(territory));
        for (auto& t : state.territories)
            if (t.id == territory) t.affinity = affinity;
        for (auto& a : state.affinities)
            if (a.id == territory) a.affinity = affinity;
    }
    // Finds the army's unit list first and the unit within it second. Both must exist, so a test
    // that removes an army must not ask for its units afterwards.
    TNetUnitTurnState& Unit(int army, int unit) {
        auto& list = std::find_if(state.units.begin(), state.units.end(), [&](const auto& a) { return a.armyId == army; })->units;
        return *std::find_if(list.begin(), list.end(), [&](const auto& u) { return u.id == unit; });
    }
    void SetUnitLife(int army, int unit, float v) override {
        calls.push_back("life " + std::to_string(army) + " " + std::to_string(unit));
        Unit(army, unit).life = v;
    }
    void SetUnitExperience(int army, int unit, float v) override {
        calls.push_back("experience " + std::to_string(army) + " " + std::to_string(unit));
        Unit(army, unit).experience = v;
    }
    void SetUnitMorale(int army, int unit, float v) override {
        calls.push_back("morale " + std::to_string(army) + " " + std::to_string(unit));
        Unit(army, unit).morale = v;
    }
    // Shared body of the spy and naval setters; the word passed in is what lets a test see which
    // of the two was called. For an army without a position entry the call is recorded and the
    // state stays as it was.
    void SetPosition(int army, float x, float y, float z, const char* what) {
        calls.push_back(std::string(what) + " " + std::to_string(army));
        for (auto& p : state.positions)
            if (p.armyId == army) p = {army, x, y, z};
    }
    void SetSpyPosition(int army, float x, float y, float z) override { SetPosition(army, x, y, z, "spy"); }
    void SetNavalPosition(int army, float x, float y, float z) override { SetPosition(army, x, y, z, "naval"); }
    // Takes the army out of each list that refers to it and out of the kinds, so the client looks
    // as if it never had it. The territories are left alone.
    void RemoveArmy(int id) {
        // The id field is passed as a member pointer because it is called id in one list and
        // armyId in the other two.
        auto drop = [id](auto& list, auto field) {
            list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& e) { return e.*field == id; }), list.end());
        };
        drop(state.armies, &TNetArmyTurnState::id);
        drop(state.units, &TNetArmyUnits::armyId);
        drop(state.positions, &TNetArmyPosition::armyId);
        kinds.erase(id);
    }
};

// Builds the message as it would arrive: the id first, then the picture. The tests that call
// NetApplyMovePhase get their packets here and need no network.
NetPacket PacketOfPhase(const TNetMovePhase& phase) {
    BitStream stream = NetMessageBegin(ID_MAN_MOVE_PHASE);
    NetWriteMovePhase(phase, stream);
    return PacketOf(stream);
}

// Holds one campaign for each side, the captured log lines and an in-memory network. The tests
// that only apply a packet use the campaigns and the log; the last one also starts a real server
// and client through StartCampaign.
class NetTurnSync : public ::testing::Test, public NetFixture {
protected:
    NetTurnSync() { SetNetRoleLogSink([this](const std::string& line) { lines.push_back(line); }); }
    // The nodes go first, while the sink and the campaigns they may use are still in place. The
    // sink captures this and the campaign pointer refers to a member, so both are cleared before
    // the fixture's memory goes away.
    ~NetTurnSync() override {
        clients.clear();
        server.reset();
        SetNetRoleLogSink(nullptr);
        SetNetTurnCampaign(nullptr);
    }
    // Returns the matching lines in the order they were logged, so a comparison with a list checks
    // count, order and text at once.
    std::vector<std::string> With(const std::string& piece) const {
        std::vector<std::string> found;
        for (const auto& l : lines)
            if (l.find(piece) != std::string::npos) found.push_back(l);
        return found;
    }
    // Each node runs against its own campaign, as two machines would.
    void Run(std::uint32_t ms) {
        // One round is one millisecond: the server takes a step, then the clients, then the
        // network moves on. Run(40) therefore gives each stepped node 40 turns.
        for (std::uint32_t i = 0; i < ms; ++i) {
            // The current campaign is a single global setting, so it has to be switched before
            // each side's step; otherwise both nodes would read and correct the same state.
            SetNetTurnCampaign(&serverCampaign);
            if (server) server->Control();
            SetNetTurnCampaign(&clientCampaign);
            // A client that has begun to connect but is not connected yet is passed over. Clients
            // are handed a callback that calls Run, so this loop can be entered from inside a
            // client.
            for (auto& c : clients)
                if (!c->GetConnectionAttempts() || c->Peer()->IsConnected()) c->Control();
            net.Advance(1);
        }
    }
    // Brings up a server as nation 0 and one connected client as nation 2. The ASSERT macros leave
    // only this helper when they fail, so the caller still has to check the result, as the test
    // does with the client count.
    void StartCampaign() {
        hooks.localNation = 0;
        server = std::make_unique<CNetServer>([this] { return net.CreateServer(); });
        ASSERT_TRUE(server->Init(CNetNode::kGameCampaign));
        server->SetListenPort(0);
        ASSERT_TRUE(server->Start(2, nullptr));
        // Both nodes read the same hooks object, so the local nation is set to 2 while the client
        // is created and connected, and put back to 0 at the end.
        hooks.localNation = 2;
        clients.push_back(std::make_unique<CNetClient>([this] { return net.CreateClient(); }, [this](std::uint32_t ms) { Run(ms); }));
        ASSERT_TRUE(clients[0]->Init(CNetNode::kGameCampaign));
        // The server was given port 0, so the real port is asked from its peer. That works only
        // after Start, which fixes the order of these steps.
        clients[0]->SetServerPort(server->Peer()->GetLocalAddress().port);
        ASSERT_TRUE(clients[0]->Connect("127.0.0.1"));
        Run(40);
        hooks.localNation = 0;
    }

    FakeCampaign serverCampaign;
    FakeCampaign clientCampaign;
    std::vector<std::string> lines;
    // Declared before the nodes, so it is destroyed after them; their peers are created from it.
    MemoryNetwork net;
    std::unique_ptr<CNetServer> server;
    std::vector<std::unique_ptr<CNetClient>> clients;
};

TEST_F(NetTurnSync, APictureReadsBackAsItWasWritten) {
    const TNetMovePhase phase = NetCaptureMovePhase(serverCampaign);
    BitStream stream = NetMessageBegin(ID_MAN_MOVE_PHASE);
    NetWriteMovePhase(phase, stream);
    const NetPacket packet = PacketOf(stream);
    BitStream in = NetPacketReader(packet);
    TNetMovePhase read;
    std::string problem;
    ASSERT_TRUE(NetReadMovePhase(in, read, &problem)) << problem;
    EXPECT_EQ(read, phase);
    // The picture is written bit by bit while a packet is whole bytes, so up to 7 bits can remain.
    // A remainder of 8 or more would mean that the reader skipped a field.
    EXPECT_LT(in.GetNumberOfUnreadBits(), 8u) << "only the last byte's padding is left";
}

TEST_F(NetTurnSync, EqualStatesLogNoDifferenceAndTheSameHash) {
    EXPECT_TRUE(NetApplyMovePhase(PacketOfPhase(serverCampaign.state), clientCampaign));
    EXPECT_TRUE(With("COMPROVACION_DATOS").empty());
    EXPECT_TRUE(clientCampaign.calls.empty());
    // The hash line is written even when nothing differs. The expected text is computed from the
    // server's state, so the client must arrive at the same hash.
    EXPECT_EQ(With("CNetClient : state hash turn 3: "),
              std::vector<std::string>{"CNetClient : " + NetStateHashLine(3, NetMovePhaseHash(serverCampaign.state))});
    EXPECT_EQ(With(": ID_MAN_MOVE_PHASE \n"), std::vector<std::string>{"\nCNetClient :: ID_MAN_MOVE_PHASE \n"});
}

TEST_F(NetTurnSync, DriftedCreditsLogOneLineAndTakeTheServersValue) {
    clientCampaign.Faction(2).credits = 1500.0f;
    // Drifted along with the faction's own credits, since the picture holds both. The correction
    // adds 1600 - 1500 = 100 to each copy, and only then can the whole states compare equal below.
    clientCampaign.Correction(2).credits = 1500.0f;
    ASSERT_TRUE(NetApplyMovePhase(PacketOfPhase(serverCampaign.state), clientCampaign));
    EXPECT_EQ(With("COMPROVACION_DATOS"),
              std::vector<std::string>{"CNetClient :: COMPROVACION_DATOS : Id Faccion: 2 ->Credits Server: 1600 Cliente: 1500"});
    EXPECT_EQ(clientCampaign.calls, std::vector<std::string>{"credits 2 100"});
    EXPECT_FLOAT_EQ(clientCampaign.Faction(2).credits, 1600.0f);
    EXPECT_EQ(clientCampaign.state, serverCampaign.state) << "corrected whole";
}

TEST_F(NetTurnSync, EachDifferenceIsLoggedAndOnlyTheDriftingValuesAreCorrected) {
    struct Case {
        const char* name;
        // The function gets both campaigns, so a case can also change what the server sends, as
        // the empty army and the generator cases do.
        void (*drift)(FakeCampaign& client, FakeCampaign& server);
        std::vector<std::string> checks;  // the COMPROVACION_DATOS lines, in order
        std::vector<std::string> calls;
        std::vector<std::string> notes;   // other lines the client writes
    };
    const Case cases[] = {
        {"territory tax and affinity",
         [](FakeCampaign& c, FakeCampaign&) {
             // The tax rate is logged as different but never corrected: the expected calls name
             // only the affinity.
             c.state.territories[3].taxRate = 0.5f;
             c.state.territories[3].affinity = 10;
             c.state.affinities[3].affinity = 10;
         },
         {"CNetClient :: COMPROVACION_DATOS : Id Territory: 4 ->Porcentaje de impuestos Server: 0.1 Cliente: 0.5",
          "CNetClient :: COMPROVACION_DATOS : Id Territory: 4 ->Afinidad con due\xc3\xb1os Server: 50 Cliente: 10"},
         {"affinity 4"},
         {}},
        {"a unit's life alone",
         [](FakeCampaign& c, FakeCampaign&) { c.Unit(3, 101).life = 0.25f; },
         {},
         {"life 3 101"},
         {"CNetClient :: ID_MAN_MOVE_PHASE : Se esta corrigiendo la vida de una unidad del army : 3"}},
        {"an army empty on the server checks only its units",
         [](FakeCampaign& c, FakeCampaign& s) {
             // With 0 units on the server, the army's other values are not compared: the client's
             // life and territory also differ here, yet only the unit count is logged.
             s.state.armies[1].units = 0;
             c.state.armies[1].life = 0.1f;
             c.state.armies[1].territory = 9;
         },
         {"CNetClient :: COMPROVACION_DATOS : Id Army: 3 ->Numero de unidades Server: 0 Cliente: 2"},
         {},
         {}},
        {"an army of neither kind keeps its place",
         [](FakeCampaign& c, FakeCampaign&) { c.kinds[12] = ENetArmyKind::Other; },
         {},
         {},
         {"CNetClient :: ID_MAN_MOVE_PHASE : Se ha recibido el id de un tipo de ejercito no adecuado : 12"}},
        {"a drifted fleet",
         [](FakeCampaign& c, FakeCampaign&) { c.state.positions[1].x = -4.0f; },
         {},
         {"naval 15"},
         {}},
        {"an army missing on the client gives up its units and the next is still read",
         [](FakeCampaign& c, FakeCampaign&) {
             // The message still carries the two units of army 9, and the reader has to consume
             // them although there is nowhere to put them. The morale fix for unit 104 of army 12,
             // which comes later in the message, shows that it kept its place.
             c.RemoveArmy(9);
             c.Unit(12, 104).morale = 0.0f;
         },
         {},
         {"morale 12 104"},
         {"CNetClient :: ID_MAN_MOVE_PHASE : Se ha recibido el id de un ejercito que no existe en el cliente : 9",
          "CNetClient :: ID_MAN_MOVE_PHASE : Se esta corrigiendo la moral de una unidad del army : 12"}},
        {"petroleum and the generator",
         [](FakeCampaign& c, FakeCampaign& s) {
             c.Faction(5).petroleum = 1;
             c.Correction(5).petroleum = 1;
             // The generator words are taken over without a log line of their own or an entry in
             // calls, so this change shows up only in the generator comparison made after each
             // case.
             s.state.generator = {1u, 2u, 3u};
         },
         {"CNetClient :: COMPROVACION_DATOS : Id Faccion: 5 ->OilLevel Server: 45 Cliente: 1"},
         {"oil 5 44"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh campaigns for each case, so one case's drift cannot leak into the next. The log is
        // shared by the fixture and has to be cleared by hand.
        FakeCampaign server, client;
        lines.clear();
        c.drift(client, server);
        ASSERT_TRUE(NetApplyMovePhase(PacketOfPhase(server.state), client));
        EXPECT_EQ(With("COMPROVACION_DATOS"), c.checks);
        EXPECT_EQ(client.calls, c.calls);
        // The colon and space at the end matter: the line that announces the message has the same
        // name without them and would otherwise be counted as a note.
        std::vector<std::string> notes = With("CNetClient :: ID_MAN_MOVE_PHASE : ");
        EXPECT_EQ(notes, c.notes);
        EXPECT_EQ(client.state.generator, server.state.generator);
    }
}

TEST_F(NetTurnSync, APictureThatDoesNotReadWholeChangesNothing) {
    struct Case {
        const char* name;
        void (*spoil)(TNetMovePhase& phase);
        bool cut;  // the last bytes are cut off
        const char* reason;
    };
    // The bad values sit just past a limit or far outside it: 201 units against 200, ids -1 and
    // 5000 against 0..1999. The expected reason names the value and its range.
    const Case cases[] = {
        {"army id 5000 among the positions", [](TNetMovePhase& p) { p.positions[0].armyId = 5000; }, false, "army id 5000 outside 0..1999"},
        {"army id -1 among the units", [](TNetMovePhase& p) { p.units[2].armyId = -1; }, false, "army id -1 outside 0..1999"},
        {"201 units in one army", [](TNetMovePhase& p) { p.units[0].units.resize(201); }, false, "count of units 201 outside 0..200"},
        {"a cut message", [](TNetMovePhase&) {}, true, "the message ends inside the army positions"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        FakeCampaign server, client;
        // The client is given a real difference, so accepting the picture would produce a
        // correction. With equal campaigns the unchanged state below would prove nothing.
        client.Faction(2).credits = 1500.0f;
        client.Correction(2).credits = 1500.0f;
        c.spoil(server.state);
        NetPacket packet = PacketOfPhase(server.state);
        // Three bytes are more than the padding can be, so real data is lost. The expected reason
        // shows that the cut falls inside the army positions.
        if (c.cut) packet.data.resize(packet.data.size() - 3);
        const TNetMovePhase before = client.state;
        EXPECT_FALSE(NetApplyMovePhase(packet, client));
        EXPECT_EQ(client.state, before);
        EXPECT_TRUE(client.calls.empty());
        EXPECT_EQ(With("refused"), std::vector<std::string>{std::string("CNetClient :: ID_MAN_MOVE_PHASE refused: ") + c.reason +
                                                            "; nothing applied\n"});
        // The extra line about an invalid army id must appear for the two id cases and for no
        // other. The rfind call at position 0 is a starts-with test on the reason.
        EXPECT_EQ(!With("Id de army invalido, salimos del manejador de paquetes").empty(), std::string(c.reason).rfind("army id", 0) == 0);
    }
}

TEST_F(NetTurnSync, TheServerSendsOnePictureWhenAllHaveEndedAndTheClientCorrectsToIt) {
    StartCampaign();
    // The count is 2 with a single client connected.
    ASSERT_EQ(server->Clients().count, 2);
    clientCampaign.Faction(2).credits = 1500.0f;
    clientCampaign.Correction(2).credits = 1500.0f;
    // Only the server ends its turn at first. The ten rounds that follow must not produce a
    // picture, since the client is still playing.
    server->EndTurn();
    Run(10);
    EXPECT_TRUE(With("ID_MAN_MOVE_PHASE -> num bytes").empty()) << "the client has not ended yet";
    EXPECT_FALSE(server->GetMovePhaseReceived());
    // EndTurn is called on the client as nation 2, then the shared hook goes back to 0 before the
    // rounds continue.
    hooks.localNation = 2;
    clients[0]->EndTurn();
    hooks.localNation = 0;
    Run(30);
    const auto sent = With("CNetServer : Sending... ID_MAN_MOVE_PHASE -> num bytes: ");
    ASSERT_EQ(sent.size(), 1u) << "once a turn, not once a frame";
    // The expected size is worked out by writing the server's picture again. This is possible
    // after the fact because the client's corrections touch only its own campaign.
    BitStream stream = NetMessageBegin(ID_MAN_MOVE_PHASE);
    NetWriteMovePhase(serverCampaign.state, stream);
    EXPECT_EQ(sent[0], "CNetServer : Sending... ID_MAN_MOVE_PHASE -> num bytes: " + std::to_string(stream.GetNumberOfBytesUsed()) + "\n");
    EXPECT_TRUE(server->GetMovePhaseReceived());
    EXPECT_TRUE(clients[0]->GetMovePhaseReceived());
    EXPECT_EQ(With("->Credits").size(), 1u);
    EXPECT_FLOAT_EQ(clientCampaign.Faction(2).credits, 1600.0f);
    const std::string hash = NetStateHashLine(3, NetMovePhaseHash(serverCampaign.state));
    // Both logs must show the same hash, the server's line first, although the client entered the
    // phase with 1500 credits instead of 1600.
    EXPECT_EQ(With(hash), (std::vector<std::string>{"CNetServer : " + hash, "CNetClient : " + hash}));
}

}  // namespace
