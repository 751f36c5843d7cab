// Treaty negotiation through the server: what the host and two joiners carry out, show and
// receive for each kind of message, and what the server refuses before routing anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "Net/NetCampaignCommands.h"
#include "Net/NetClient.h"
#include "Net/NetControl.h"
#include "Net/NetServer.h"
#include "Net/NetStartup.h"
#include "Net/NetTreaties.h"
#include "NetTestSupport.h"

namespace {

using nettest::NetFixture;
using nettest::PacketOf;

// Nation numbers, not table entries: the host sits in entry 0, nation 2 in entry 1 and nation 5 in
// entry 2. Nation 9 has a faction but no seat.
constexpr int kHost = 0, kA = 2, kB = 5, kComputer = 9;

// One instance's campaign: the factions 0, 2, 5 and 9; territory t belongs to 0, 2 or 5 by t % 3.
struct FakeTreaties : INetTreatyCampaign {
    // Matches no faction until the fixture's constructor gives each campaign its own nation.
    int local = -1;
    // What EvaluateTreaty answers. The server consults the host's campaign for the computer's
    // nation, so the tests set it there.
    bool aiAccepts = false;
    // Each recorded call in order. The tests compare the whole list, so an extra call or a swapped
    // pair fails as much as a missing one.
    std::vector<std::string> calls;
    bool HasFaction(int n) const override { return n == kHost || n == kA || n == kB || n == kComputer; }
    bool IsLocal(int n) const override { return n == local; }
    // An empty string accepts the lists; any other text ends up as the reason in the server's
    // refusal line. Territory 4 gives 4 % 3 = 1, so nation 2 may give it, while territory 3 gives
    // 0 and belongs to the host. The range is tested before the owner lookup, which keeps a
    // negative id from indexing the array.
    std::string CheckItems(const TNetTreatyNegotiation& m) const override {
        const int owners[3] = {kHost, kA, kB};
        // The petitioner gives the first list and the demanded nation the second, so each list is
        // checked against a different owner.
        for (const auto& [list, giver] : {std::pair{&m.firstItems, m.petitioner}, std::pair{&m.secondItems, m.demanded}})
            for (const auto& item : *list)
                if (item.kind == 11 && (item.id < 1 || item.id > 10 || owners[item.id % 3] != giver))
                    return "territory " + std::to_string(item.id) + " is not the giver's";
        return {};
    }
    // The common tail of the recorded calls: a proposal from nation 2 to nation 5 reads "0 2>5".
    // The decision is part of it because the same treaty can reach the instances under different
    // decisions.
    static std::string Of(const TNetTreatyNegotiation& m) {
        return std::to_string(m.decisionType) + " " + std::to_string(m.petitioner) + ">" + std::to_string(m.demanded);
    }
    void ExecuteTreaty(const TNetTreatyNegotiation& m, bool restore) override {
        calls.push_back("execute " + Of(m) + (restore ? " restore" : ""));
    }
    void ReceiveProposal(const TNetTreatyNegotiation& m) override { calls.push_back("receive " + Of(m)); }
    // The word comes from the accepted argument and the number from the message, so the two can
    // differ: the host's own unilateral proposal is shown as "accepted 0 0>2".
    void ShowAnswer(const TNetTreatyNegotiation& m, bool, bool accepted) override {
        calls.push_back(std::string(accepted ? "accepted " : "rejected ") + Of(m));
    }
    // Records before answering, so a refusal by the computer leaves its trace too.
    bool EvaluateTreaty(const TNetTreatyNegotiation& m) override {
        calls.push_back("evaluate " + Of(m));
        return aiAccepts;
    }
    void CloseCampaignWindows(bool inNegotiation) override { calls.push_back(std::string("close ") + (inNegotiation ? "1" : "0")); }
    void ShowAlert(const std::string& text) override { calls.push_back("alert " + text); }
    void SetNewNegotiation(bool on) override { calls.push_back(std::string("new negotiation ") + (on ? "1" : "0")); }
};

// Fills the fields in their declared order and leaves the last one at -1. For kind 1 the fourth
// value is the interest, for kind 0 the third is the sum of money.
TTradingItem Item(int kind, int id = -1, float amount = -1.0f, float second = 0.0f) { return {kind, id, amount, second, -1}; }

// The first list is what "from" gives, the second what "to" gives. Tests that need an answer build
// it here with the nations swapped and then overwrite the decision.
TNetTreatyNegotiation Proposal(int from, int to, std::vector<TTradingItem> first, std::vector<TTradingItem> second = {},
                               bool inNegotiation = false) {
    TNetTreatyNegotiation m;
    m.decisionType = kNetTreatyProposal;
    m.petitioner = from;
    m.demanded = to;
    m.firstItems = std::move(first);
    m.secondItems = std::move(second);
    m.inNegotiation = inNegotiation;
    return m;
}

// Runs three game instances in one process. The treaty campaign and the node hooks are globals
// that a real instance would have to itself, so Run switches them before it drives each node.
class NetTreaties : public ::testing::Test, public NetFixture {
protected:
    NetTreaties() {
        // The sink holds a pointer to this fixture, so the destructor has to remove it before the
        // line list goes away.
        SetNetRoleLogSink([this](const std::string& line) { lines.push_back(line); });
        hostCampaign.local = kHost;
        aCampaign.local = kA;
        bCampaign.local = kB;
    }
    // The control may still point at the server or a client of the test, so it is detached before
    // those nodes are destroyed. The nodes go while the log sink and the campaign are still
    // installed; those are cleared last.
    ~NetTreaties() override {
        CNetControl::GetInstancePtr()->SetNetNode(nullptr);
        clients.clear();
        server.reset();
        SetNetRoleLogSink(nullptr);
        SetNetTreatyCampaign(nullptr);
    }
    // Advances the network one millisecond at a time, with the server first and then the joiners
    // in order. A message that needs several hops, such as joiner to server to the other joiner,
    // therefore needs several rounds.
    void Run(std::uint32_t ms) {
        for (std::uint32_t i = 0; i < ms; ++i) {
            SetNetTreatyCampaign(&hostCampaign);
            hooks.localNation = kHost;
            if (server) server->Control();
            for (std::size_t c = 0; c < clients.size(); ++c) {
                SetNetTreatyCampaign(c == 0 ? &aCampaign : &bCampaign);
                hooks.localNation = c == 0 ? kA : kB;
                // Connect runs this loop through its wait callback, so a joiner can be in the
                // middle of that call. One that has begun its attempts and has no connection yet
                // is not driven from here.
                if (!clients[c]->GetConnectionAttempts() || clients[c]->Peer()->IsConnected()) clients[c]->Control();
            }
            net.Advance(1);
        }
        // Only the nation returns to the host. The campaign stays that of the last joiner driven,
        // so a test that calls a sender directly must install the right one first.
        hooks.localNation = kHost;
    }
    // The host (nation 0) and two joiners (2 and 5) in their turn; nation 9 is the computer's.
    void StartCampaign() {
        hooks.localNation = kHost;
        server = std::make_unique<CNetServer>([this] { return net.CreateServer(); });
        ASSERT_TRUE(server->Init(CNetNode::kGameCampaign));
        // Port 0 leaves the choice to the network; the joiners read the resulting port back from
        // the server's peer.
        server->SetListenPort(0);
        ASSERT_TRUE(server->Start(3, nullptr));
        // The nation is set before the joiner starts because the hooks are shared. The order fixes
        // the seats: nation 2 takes entry 1, nation 5 entry 2.
        for (int nation : {kA, kB}) {
            hooks.localNation = nation;
            // Stored before Connect is called, since Connect waits by calling Run, which must
            // already be able to reach this joiner and the server.
            clients.push_back(
                std::make_unique<CNetClient>([this] { return net.CreateClient(); }, [this](std::uint32_t ms) { Run(ms); }));
            ASSERT_TRUE(clients.back()->Init(CNetNode::kGameCampaign));
            clients.back()->SetServerPort(server->Peer()->GetLocalAddress().port);
            ASSERT_TRUE(clients.back()->Connect("127.0.0.1"));
        }
        Run(40);
        Playing();
    }
    // Every entry back in its turn, published, and nothing remembered.
    void Playing() {
        // Written straight into the server's table, then published so that the joiners' copies
        // agree. Forget comes last, after the delivery, so nothing logged on the way counts in the
        // test.
        for (int i = 0; i < 3; ++i) server->Clients().clients[static_cast<std::size_t>(i)].state = CS_PLAYING;
        server->SendClientsManager();
        Run(10);
        Forget();
    }
    // Clears only the records. The entries' states and the proposals still open on the server stay
    // as they are.
    void Forget() {
        lines.clear();
        hostCampaign.calls.clear();
        aCampaign.calls.clear();
        bCampaign.calls.clear();
    }
    CNetClient& A() { return *clients[0]; }
    // Hands the message to the node directly, without the campaign's sender, so nothing that
    // sender does locally appears in A's calls. The 20 ms cover the way to the server and on to
    // the other joiner.
    void SendFromA(const TNetTreatyNegotiation& m) {
        A().SendToPeers(NetWriteTreatyNegotiation(m));
        Run(20);
    }
    // Reads the server's table, which is the one that gets published. The nation must hold a seat,
    // because the entry found is used as an index unchecked.
    int StateOf(int nation) const {
        return server->Clients().clients[static_cast<std::size_t>(server->Clients().FindByNation(nation))].state;
    }
    std::vector<std::string> With(const std::string& piece) const {
        std::vector<std::string> found;
        for (const auto& l : lines)
            if (l.find(piece) != std::string::npos) found.push_back(l);
        return found;
    }

    FakeTreaties hostCampaign, aCampaign, bCampaign;
    std::vector<std::string> lines;
    // Declared before the server and the joiners, so it is destroyed after them: their peers are
    // created from it.
    MemoryNetwork net;
    std::unique_ptr<CNetServer> server;
    std::vector<std::unique_ptr<CNetClient>> clients;
};

TEST_F(NetTreaties, TheMessageReadsBackWithItsLayoutsSizes) {
    struct Case {
        TNetTreatyNegotiation message;
        std::uint32_t bits;
    };
    TNetTreatyNegotiation opened;
    opened.decisionType = kNetTreatyWindowOpened;
    TNetTreatyNegotiation closed;
    closed.decisionType = kNetTreatyClosed;
    closed.petitioner = kA;
    closed.demanded = kB;
    // In a close, two reason codes stand where the item counts would be, which is why negative
    // values are valid here and no items follow.
    closed.firstCode = closed.secondCode = -2;
    // The proposal takes 1 byte of id, 4 of decision, 8 of nations and 8 of counts, 21 in all. Its
    // three items of five 4-byte fields add 60, making 81 bytes, and the negotiation flag adds one
    // bit. The close has the same 21 bytes and flag without items; the opened window stops after
    // the decision.
    const Case cases[] = {
        {opened, 5 * 8},
        {Proposal(kA, kB, {Item(0, -1, 300.0f), Item(11, 4, -1.0f, -1.0f)}, {Item(5, 3, -1.0f, -1.0f)}, true), 81 * 8 + 1},
        {closed, (1 + 4 * 5) * 8 + 1},
    };
    for (const Case& c : cases) {
        const BitStream stream = NetWriteTreatyNegotiation(c.message);
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), c.bits);
        TNetTreatyNegotiation read;
        std::string reason;
        ASSERT_TRUE(NetReadTreatyNegotiation(PacketOf(stream), read, reason)) << reason;
        EXPECT_EQ(read, c.message);
    }
}

TEST_F(NetTreaties, AMalformedMessageIsRefusedWithItsReason) {
    struct Bad {
        const char* name;
        // The message id, then 32-bit values with the low byte first: 65, 0, 0, 0 is 65 and four
        // 0xff are -1. The cut cases stop inside a value, and "no flag" holds two valid reason
        // codes but ends before the last bit.
        std::vector<std::uint8_t> bytes;
        const char* reason;
    } const bad[] = {
        {"65 items", {112, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 65, 0, 0, 0}, "a list of 65 items outside 0..64"},
        {"a negative count", {112, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0xff, 0xff, 0xff, 0xff}, "a list of -1 items outside 0..64"},
        {"decision 9", {112, 9, 0, 0, 0}, "decision 9 outside 0..4"},
        {"cut in the decision", {112, 1, 0}, "read past the end"},
        {"cut in an item", {112, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 5, 0}, "read past the end"},
        {"no flag", {112, 3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}, "read past the end"},
        {"another message", {111, 4, 0, 0, 0}, "not a treaty message"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        NetPacket packet;
        packet.data = b.bytes;
        TNetTreatyNegotiation back;
        std::string reason;
        EXPECT_FALSE(NetReadTreatyNegotiation(packet, back, reason));
        EXPECT_EQ(reason, b.reason);
    }
}

TEST_F(NetTreaties, TheServerRefusesWhatItCannotTrustBeforeRoutingAnything) {
    StartCampaign();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        TNetTreatyNegotiation message;
        const char* reason;
    };
    // All of these are well formed and reach the server's own checks. Nation 30 lies within 0..46
    // but has no faction, whereas 47 already fails the range. Territory 3 belongs to the host, so
    // nation 2 cannot give it.
    const Case cases[] = {
        {"another nation as petitioner", Proposal(kB, kHost, {Item(0, -1, 10.0f)}), "petitioner 5 is not the sender's nation 2"},
        {"a kind beyond 23", Proposal(kA, kB, {Item(24)}), "item of kind 24 outside 0..23"},
        {"an amount that is no number", Proposal(kA, kB, {Item(0, -1, nan)}), "item of kind 0 with an amount that is no number"},
        {"an interest of 150", Proposal(kA, kB, {Item(1, -1, 100.0f, 150.0f)}), "item of kind 1 with an interest outside 0..100"},
        {"a territory the giver does not own", Proposal(kA, kB, {Item(11, 3, -1.0f, -1.0f)}), "territory 3 is not the giver's"},
        {"a nation without faction", Proposal(kA, 30, {Item(12)}), "nation 2 or 30 holds no faction"},
        {"a nation out of range", Proposal(kA, 47, {Item(12)}), "nation 47 outside 0..46"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Forget();
        SendFromA(c.message);
        // The whole list is compared, so exactly one refusal is logged over all three instances,
        // with the sender's state in its name.
        EXPECT_EQ(With("refused"), std::vector<std::string>{std::string("CNetServer :Player: ID_MAN_TREATY_NEGOTIATION refused: ") + c.reason});
        EXPECT_TRUE(hostCampaign.calls.empty() && aCampaign.calls.empty() && bCampaign.calls.empty());
        EXPECT_EQ(StateOf(kA), CS_PLAYING);
    }
    // A count that is a reason code outside a close, and too many items, never read whole.
    for (const std::int32_t count : {-1, 65}) {
        Forget();
        // Written by hand as decision, petitioner, demanded and first count, with nothing after
        // it. The refusal must therefore come from the count itself, before any item is read.
        BitStream stream = NetMessageBegin(ID_MAN_TREATY_NEGOTIATION);
        for (const std::int32_t v : {0, kA, kB, count}) stream.WriteInt(v);
        A().SendToPeers(stream);
        Run(20);
        EXPECT_EQ(With("CNetServer :Player: ID_MAN_TREATY_NEGOTIATION refused: a list of").size(), 1u) << count;
        EXPECT_TRUE(hostCampaign.calls.empty() && bCampaign.calls.empty());
    }
}

TEST_F(NetTreaties, InTheTurnsLastSecondsOnlyThePetitionerHearsTheRefusal) {
    StartCampaign();
    // Within the last 10 seconds that the alert quotes.
    server->SetTurnCountdown(7);
    SendFromA(Proposal(kA, kB, {Item(0, -1, 100.0f)}));
    EXPECT_EQ(aCampaign.calls, (std::vector<std::string>{"close 0", "alert " + Format(kNetTreatyLateText, "10")}));
    EXPECT_TRUE(bCampaign.calls.empty());
    EXPECT_TRUE(hostCampaign.calls.empty());
    // The refusal travels back as a close, decision 3, that keeps the nations of the proposal.
    EXPECT_EQ(With("CNetClient :: ID_MAN_TREATY_NEGOTIATION  decisionType: 3 petitioner: 2 demanded: 5").size(), 1u);
    EXPECT_EQ(StateOf(kA), CS_PLAYING);
}

TEST_F(NetTreaties, AFirstProposalToABusyPlayerComesBackWithTheNegotiationReturned) {
    StartCampaign();
    // Entry 2 is nation 5. Only the server's table is changed, since the server alone decides
    // whether the counterpart is free.
    server->Clients().clients[2].state = CS_NEGOTIATING;
    // Sending through the node spends nothing, so the rise from 1 to 2 is the negotiation given
    // back by the server's answer.
    A().SetNegotiationsLeft(1);
    SendFromA(Proposal(kA, kB, {Item(0, -1, 100.0f)}));
    EXPECT_EQ(aCampaign.calls, (std::vector<std::string>{"close 0", "alert " + Text(kNetTreatyBusyText)}));
    EXPECT_EQ(A().GetNegotiationsLeft(), 2);
    EXPECT_TRUE(bCampaign.calls.empty());
    EXPECT_EQ(StateOf(kA), CS_PLAYING);

    // A later proposal of the same negotiation goes through whatever the counterpart does.
    Forget();
    // The last argument marks the negotiation as under way. Nation 5 is still marked as
    // negotiating from above, yet the proposal is delivered and both sides end up in that state.
    SendFromA(Proposal(kA, kB, {Item(0, -1, 100.0f)}, {}, true));
    EXPECT_EQ(bCampaign.calls, std::vector<std::string>{"receive 0 2>5"});
    EXPECT_EQ(StateOf(kA), CS_NEGOTIATING);
    EXPECT_EQ(StateOf(kB), CS_NEGOTIATING);
    EXPECT_EQ(A().Clients().clients[2].state, CS_NEGOTIATING) << "published with the clients manager";
}

TEST_F(NetTreaties, EachDecisionReachesWhoItShould) {
    struct Case {
        const char* name;
        TNetTreatyNegotiation message;  // sent by A, or by B when fromB
        bool fromB;
        bool aiAccepts;
        std::vector<std::string> host, a, b;
        // A's proposal to B that the message answers, sent first.
        bool answersProposal = false;
        const char* refusedLine = nullptr;
    };
    // A asks B for 50 credits; B's answer gives them, its lists the proposal's the other way round.
    const TNetTreatyNegotiation asked = Proposal(kA, kB, {}, {Item(0, -1, 50.0f)});
    // Petitioner and demanded change places, so the 50 credits move from the second list to the
    // first: nation 5 gives them in both messages.
    TNetTreatyNegotiation answer = Proposal(kB, kA, {Item(0, -1, 50.0f)});
    answer.decisionType = kNetTreatyAccepted;
    TNetTreatyNegotiation refusal = answer;
    refusal.decisionType = kNetTreatyRejected;
    TNetTreatyNegotiation more = answer;
    // Territory 4 belongs to nation 2, the giver of this list, so the ownership check passes and
    // only the comparison with the open proposal can refuse it.
    more.secondItems = {Item(11, 4, -1.0f, -1.0f)};
    // The expected calls are listed for the host, A and B. A unilateral or accepted treaty runs on
    // the host under decision 0 and reaches the joiners as decision 1. The petitioner of an
    // accepted one sees "accepted" instead of "execute".
    const Case cases[] = {
        {"a war declaration executes everywhere without routing", Proposal(kA, kB, {Item(7)}), false, false,
         {"execute 0 2>5 restore"}, {"execute 1 2>5 restore"}, {"execute 1 2>5 restore"}},
        {"the computer accepts: decision 1 to all", Proposal(kA, kComputer, {Item(0, -1, 10.0f)}), false, true,
         {"evaluate 0 2>9", "execute 0 2>9 restore"}, {"accepted 1 2>9"}, {"execute 1 2>9 restore"}},
        {"the computer refuses: decision 2 to the petitioner only", Proposal(kA, kComputer, {Item(0, -1, 10.0f)}), false, false,
         {"evaluate 0 2>9"}, {"rejected 2 2>9"}, {}},
        {"a free player receives the proposal", Proposal(kA, kB, {Item(11, 4, -1.0f, -1.0f)}), false, false, {}, {},
         {"receive 0 2>5"}},
        {"a proposal to the host stays on the host", Proposal(kA, kHost, {Item(0, -1, 1.0f)}), false, false, {"receive 0 2>0"},
         {}, {}},
        {"an acceptance is relayed to all but its sender", answer, true, false, {"execute 1 5>2 restore"}, {"accepted 1 5>2"}, {}, true},
        {"a refusal goes to the proposer", refusal, true, false, {}, {"rejected 2 5>2"}, {}, true},
        {"an acceptance nobody asked for is carried out nowhere", answer, true, false, {}, {}, {}, false,
         "ID_MAN_TREATY_NEGOTIATION refused: an acceptance of nation 5: no proposal of nation 2 to nation 5 is open"},
        {"an acceptance with clauses of its own is carried out nowhere", more, true, false, {}, {}, {}, true,
         "ID_MAN_TREATY_NEGOTIATION refused: an acceptance of nation 5: the clauses differ from those nation 2 proposed"},
    };
    StartCampaign();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Playing();
        if (c.answersProposal) {
            // Opens the proposal on the server. The Playing that follows puts both players back in
            // their turn and clears the calls, but the proposal stays open for the answer to
            // match.
            SendFromA(asked);
            ASSERT_EQ(bCampaign.calls, std::vector<std::string>{"receive 0 2>5"});
            Playing();
        }
        hostCampaign.aiAccepts = c.aiAccepts;
        clients[c.fromB ? 1 : 0]->SendToPeers(NetWriteTreatyNegotiation(c.message));
        Run(20);
        EXPECT_EQ(hostCampaign.calls, c.host);
        EXPECT_EQ(aCampaign.calls, c.a);
        EXPECT_EQ(bCampaign.calls, c.b);
        // Set for the cases where the server drops the answer; the empty call lists alone would
        // not tell why nothing happened.
        if (c.refusedLine) {
            EXPECT_EQ(With(c.refusedLine).size(), 1u);
        }
        // Whatever the answer, the proposal is settled: no second answer is carried out.
        server->PendingTreaties().clear();
    }
}

TEST_F(NetTreaties, OpeningAndClosingTheWindowMoveTheSendersStateOnEveryInstance) {
    StartCampaign();
    // This message carries no nations, so the server has to take the player from the sender.
    TNetTreatyNegotiation opened;
    opened.decisionType = kNetTreatyWindowOpened;
    SendFromA(opened);
    EXPECT_EQ(StateOf(kA), CS_NEGOTIATING);
    // Entry 1 is nation 2, seen in the other joiner's copy of the table: the change has been
    // published, not only made on the server.
    EXPECT_EQ(clients[1]->Clients().clients[1].state, CS_NEGOTIATING);
    TNetTreatyNegotiation closed;
    closed.decisionType = kNetTreatyClosed;
    closed.petitioner = kA;
    closed.demanded = kB;
    SendFromA(closed);
    EXPECT_EQ(StateOf(kA), CS_PLAYING);
    EXPECT_EQ(clients[1]->Clients().clients[1].state, CS_PLAYING);
    EXPECT_TRUE(bCampaign.calls.empty()) << "no proposal was exchanged";
}

TEST_F(NetTreaties, TheHostsOwnMessagesAreRoutedWithoutTravellingToItself) {
    StartCampaign();
    // The campaign is passed in explicitly because Run has left a joiner's installed. Kind 21
    // needs no answer: the host shows it as accepted and the joiners execute it, still under
    // decision 0.
    ASSERT_TRUE(NetOwnTreatyNegotiation(*server, Proposal(kHost, kA, {Item(21)}), hostCampaign));
    Run(20);
    EXPECT_EQ(hostCampaign.calls, (std::vector<std::string>{"new negotiation 1", "accepted 0 0>2"}));
    EXPECT_EQ(aCampaign.calls, std::vector<std::string>{"execute 0 0>2"});
    EXPECT_EQ(bCampaign.calls, std::vector<std::string>{"execute 0 0>2"});

    Forget();
    server->SetTurnCountdown(3);
    ASSERT_TRUE(NetOwnTreatyNegotiation(*server, Proposal(kHost, kB, {Item(0, -1, 5.0f)}), hostCampaign));
    Run(20);
    // A late proposal by the host closes with 1 although its own flag is false; the busy case
    // below closes with 0.
    EXPECT_EQ(hostCampaign.calls, (std::vector<std::string>{"close 1", "alert " + Format(kNetTreatyLateText, "10")}));
    EXPECT_TRUE(bCampaign.calls.empty());

    Forget();
    // Well outside the last seconds, so the busy counterpart is the only ground left for turning
    // the proposal down.
    server->SetTurnCountdown(60);
    server->Clients().clients[2].state = CS_NEGOTIATING;
    server->SetNegotiationsLeft(0);
    ASSERT_TRUE(NetOwnTreatyNegotiation(*server, Proposal(kHost, kB, {Item(0, -1, 5.0f)}), hostCampaign));
    // Checked without a Run in between: the host is told within the call itself, with no message
    // to wait for.
    EXPECT_EQ(hostCampaign.calls, (std::vector<std::string>{"close 0", "alert " + Text(kNetTreatyBusyText)}));
    EXPECT_EQ(server->GetNegotiationsLeft(), 1);
}

TEST_F(NetTreaties, TheHostsSenderRoutesItsProposalLikeAClients) {
    StartCampaign();
    // The campaign's sender takes its node from the control, and the campaign must be put back to
    // the host's after StartCampaign.
    CNetControl::GetInstancePtr()->SetNetNode(server.get());
    SetNetTreatyCampaign(&hostCampaign);
    NetCampaignCommands().SendTreatyNegotiation(kNetTreatyProposal, kHost, kA, {TreatyClause{0, -1, 25.0f, 0.0f, -1}}, {},
                                                false);
    Run(20);
    EXPECT_EQ(aCampaign.calls, std::vector<std::string>{"receive 0 0>2"});
    EXPECT_TRUE(bCampaign.calls.empty());
    EXPECT_TRUE(hostCampaign.calls.empty());
    EXPECT_TRUE(With("CNetServer :").empty()) << "the host's own message never reached its handler";
    // A single send: the proposal goes to nation 2 alone and is not broadcast.
    EXPECT_EQ(With("Sending: ID_MAN_TREATY_NEGOTIATION").size(), 1u);
    EXPECT_EQ(StateOf(kHost), CS_NEGOTIATING);
    EXPECT_EQ(StateOf(kA), CS_NEGOTIATING);
    EXPECT_EQ(clients[1]->Clients().clients[1].state, CS_NEGOTIATING) << "published with the clients manager";
}

TEST_F(NetTreaties, AClientsUnilateralProposalStartsANewNegotiation) {
    struct Case {
        const char* name;
        TreatyClause clause;
        std::vector<std::string> a;
    };
    // Kinds 7 and 21 take effect without consent, so the sender starts a new negotiation at once
    // and the execution arrives from the server as decision 1. Money waits for nation 5, so A
    // records nothing yet.
    const Case cases[] = {
        {"a war declaration", {7, -1, -1.0f, 0.0f, -1}, {"new negotiation 1", "execute 1 2>5 restore"}},
        {"a cancelled right of passage", {21, -1, -1.0f, 0.0f, -1}, {"new negotiation 1", "execute 1 2>5 restore"}},
        {"money asks for an answer", {0, -1, 10.0f, 0.0f, -1}, {}},
    };
    StartCampaign();
    CNetControl::GetInstancePtr()->SetNetNode(&A());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Playing();
        // Needed in every round, because the Run inside Playing ends with the other joiner's
        // campaign installed.
        SetNetTreatyCampaign(&aCampaign);
        NetCampaignCommands().SendTreatyNegotiation(kNetTreatyProposal, kA, kB, {c.clause}, {}, false);
        Run(20);
        EXPECT_EQ(aCampaign.calls, c.a);
    }
}

}  // namespace
