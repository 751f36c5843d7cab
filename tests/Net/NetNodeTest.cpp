// The node base: the client table on the wire, the own state, the campaign turn countdown and
// the overlays it draws.
#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

#include "Net/NetNode.h"
#include "NetTestSupport.h"

namespace {

using nettest::g_now;
using nettest::NetFixture;
using nettest::TestNode;

// Deleting a derived object through a base pointer is undefined behaviour when the base has no
// virtual destructor.
static_assert(std::has_virtual_destructor_v<CNetNode>, "the roles are deleted through the base");

class NetNodeTest : public ::testing::Test, public NetFixture {};

// The layout is address at 0, port at 4, two zero bytes at 6, twenty bytes of name at 8, then
// state, nation, ping and side at 28, 32, 36 and 40. The name keeps 19 characters, which leaves
// byte 27 for the terminator.
TEST_F(NetNodeTest, AClientEntryTravelsAsFortyFourLittleEndianBytes) {
    T_ClientInfo entry;
    entry.address = 0x0100007Fu;
    entry.port = 0x0538;
    entry.SetName("a name far longer than nineteen characters");
    entry.state = 6;
    entry.nation = -1;
    entry.ping = 0x01020304;
    entry.side = 1;
    // Left uninitialised, so the comparisons below hold only if Write sets the padding and the
    // terminator itself.
    std::uint8_t bytes[T_ClientInfo::kWireSize];
    entry.Write(bytes);
    const std::uint8_t head[] = {0x7F, 0x00, 0x00, 0x01, 0x38, 0x05, 0x00, 0x00};
    EXPECT_EQ(std::memcmp(bytes, head, sizeof head), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 8)), "a name far longer t");
    EXPECT_EQ(bytes[27], 0);
    // Nation -1 travels as four 0xFF bytes, and the ping 0x01020304 as 4, 3, 2, 1.
    const std::uint8_t tail[] = {6, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 4, 3, 2, 1, 1, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes + 28, tail, sizeof tail), 0);
    const T_ClientInfo back = T_ClientInfo::Read(bytes);
    EXPECT_EQ(back.address, entry.address);
    EXPECT_EQ(back.port, entry.port);
    EXPECT_STREQ(back.name, entry.name);
    EXPECT_EQ(back.nation, -1);
    EXPECT_EQ(back.ping, entry.ping);
    EXPECT_EQ(back.side, 1);
}

// The count comes off the wire and bounds each walk over the entries, so Read takes only 0 to 8.
// On refusal it leaves the count at 0, and a caller that goes on regardless sees an empty table.
TEST_F(NetNodeTest, AClientTableOutsideEightEntriesIsRefused) {
    T_ClientsInfo_Type table;
    // The count is the number of entries in use and is set by hand: AddPlayer fills a free entry
    // within it and does not raise it.
    table.count = 3;
    ASSERT_TRUE(table.AddPlayer(7, 8));
    std::uint8_t bytes[T_ClientsInfo_Type::kWireSize];
    for (const int count : {-1, 9, 1 << 30}) {
        table.Write(bytes);
        const std::uint32_t raw = static_cast<std::uint32_t>(count);
        // Overwrites just the count, the first four bytes, low byte first. The rest stays as Write
        // made it, so nothing but the count can cause the refusal.
        for (int i = 0; i < 4; ++i) bytes[i] = static_cast<std::uint8_t>(raw >> (8 * i));
        T_ClientsInfo_Type read;
        EXPECT_FALSE(read.Read(bytes)) << count;
        EXPECT_EQ(read.count, 0);
    }
    table.Write(bytes);
    T_ClientsInfo_Type read;
    ASSERT_TRUE(read.Read(bytes));
    EXPECT_EQ(read.count, 3);
    EXPECT_EQ(read.FindByAddress(7, 8), 0);
    EXPECT_EQ(log.Count("Client table of 9 entries refused"), 1u);
}

// An entry whose player left stays in the table and can still be found by its nation, but it is
// not counted as a player and does not hold up AllInState. Here the second of three leaves: two
// players remain, and nation 5 is still found at index 1.
TEST_F(NetNodeTest, TheTableTakesPlayersIntoFreeEntriesAndCountsThoseStillIn) {
    T_ClientsInfo_Type table;
    EXPECT_TRUE(table.AllInState(CS_PLAYING)) << "an empty table is in every state";
    table.count = 3;
    EXPECT_TRUE(table.AddPlayer(1, 10));
    EXPECT_TRUE(table.AddPlayer(2, 20));
    EXPECT_TRUE(table.AddPlayer(3, 30));
    EXPECT_FALSE(table.AddPlayer(4, 40)) << "full";
    table.SetNationByAddress(2, 20, 5);
    table.SetStateByNation(5, CS_LEFT);
    table.SetStateByAddress(9, 9, CS_READY);  // nobody: nothing changes
    EXPECT_EQ(table.GetNumPlayers(), 2);
    EXPECT_EQ(table.FindByNation(5), 1);
    EXPECT_EQ(table.FindByNation(6), -1);
    EXPECT_FALSE(table.AllInState(CS_PLAYING));
    table.SetStateByAddress(1, 10, CS_PLAYING);
    table.SetStateByAddress(3, 30, CS_PLAYING);
    EXPECT_TRUE(table.AllInState(CS_PLAYING)) << "one that left does not hold it up";
    TestNode node(CNetNode::kGameBattle);
    node.Clients() = table;
    // False although FindByNation still finds the entry, because its player has left.
    EXPECT_FALSE(node.IsNationPlayed(5));
    EXPECT_FALSE(node.IsNationPlayed(-7));
}

// A lower state is ignored, so 3 then 2 stays 3 and 4 then 1 stays 4, and a late call cannot undo
// progress. From 5 the step back to 3 is let through, as a new turn needs it.
TEST_F(NetNodeTest, TheOwnStateOnlyMovesForwardExceptOutOfATurnEnd) {
    const struct {
        int from, to, result;
    } cases[] = {{0, 1, 1}, {3, 2, 3}, {3, 3, 3}, {5, 3, 3}, {4, 1, 4}, {2, 5, 5}};
    for (const auto& c : cases) {
        TestNode node(CNetNode::kGameCampaign);
        node.SetOwnState(c.from);
        node.SetOwnState(c.to);
        EXPECT_EQ(node.GetOwnState(), c.result) << c.from << " -> " << c.to;
    }
}

// Sets the clock so that exactly the given seconds remain, steps once and collects the lines that
// step added. With a limit of 30 and 25 left the clock reads 1000 + 5 * 1000 = 6000. The countdown
// must already have been started at 1000 with the same limit.
std::vector<std::string> NoticesOverCountdown(TestNode& node, const std::vector<int>& remaining, int limit) {
    std::vector<std::string> seen;
    for (const int left : remaining) {
        g_now = 1000 + static_cast<std::uint32_t>((limit - left) * 1000);
        const std::size_t before = node.Lines().size();
        node.CountdownStep();
        EXPECT_EQ(node.GetTurnCountdown(), left);
        const std::vector<std::string> lines = node.Lines();
        // The minimum keeps the start within the list should the step leave fewer lines than there
        // were before.
        for (std::size_t i = std::min(before, lines.size()); i < lines.size(); ++i) seen.push_back(lines[i]);
        node.ChatLines().Clear();
    }
    return seen;
}

TEST_F(NetNodeTest, TheCountdownTellsTwentyTenAndEachOfTheLastFiveSeconds) {
    TestNode node(CNetNode::kGameCampaign);
    node.Seat({CS_PLAYING, CS_MAN_ENDTURN});
    hooks.limit = 30;
    // The first step starts the countdown from the limit and announces it; later steps measure the
    // time passed since this one.
    node.CountdownStep();
    ASSERT_EQ(node.GetTurnCountdown(), 30);
    EXPECT_EQ(node.Lines(), std::vector<std::string>{Text(20591)}) << "announced once";
    node.ChatLines().Clear();
    // 20 and 0 are each stepped twice but told once, and 25, 12 and 6 say nothing. Ten seconds has
    // a text of its own, without a number to fill in.
    const std::vector<std::string> seen = NoticesOverCountdown(node, {25, 20, 20, 12, 10, 6, 5, 4, 3, 2, 1, 0, 0}, 30);
    const std::vector<std::string> expected = {Format(20592, "20"), Text(20587), Format(20579, "5"), Format(20579, "4"),
                                               Format(20579, "3"),  Format(20579, "2"), Format(20579, "1"),
                                               Format(20579, "0")};
    EXPECT_EQ(seen, expected);
    EXPECT_NE(Format(20592, "20").find("20"), std::string::npos);
    EXPECT_EQ(hooks.endTurns, 0) << "the turn was not waiting for orders";
}

// A notice belongs to its exact second, not to passing it: going from 21 to 19 and from 11 to 9
// skips both.
TEST_F(NetNodeTest, ALongFrameOverTwentyOrTenShowsNeither) {
    TestNode node(CNetNode::kGameCampaign);
    node.Seat({CS_PLAYING});
    hooks.limit = 30;
    node.CountdownStep();
    node.ChatLines().Clear();
    EXPECT_TRUE(NoticesOverCountdown(node, {21, 19, 11, 9}, 30).empty());
}

// Being eliminated stops a client from ending its turn but not the server. A client also does
// nothing once the host's entry says it left.
TEST_F(NetNodeTest, AtZeroTheTurnEndsUnlessTheFactionIsOutOrTheServerLeft) {
    struct Case {
        const char* what;
        bool server, waiting, eliminated;
        int hostState;
        int ends;
    };
    const Case cases[] = {
        {"client waiting for orders", false, true, false, CS_PLAYING, 1},
        {"not waiting", false, false, false, CS_PLAYING, 0},
        {"eliminated client", false, true, true, CS_PLAYING, 0},
        {"server gone", false, true, false, CS_LEFT, 0},
        {"server, eliminated", true, true, true, CS_PLAYING, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The hooks are shared by all cases while each node is new, so the count has to start
        // again at zero.
        hooks.endTurns = 0;
        hooks.waiting = c.waiting;
        hooks.eliminated = c.eliminated;
        hooks.limit = 10;
        TestNode node(CNetNode::kGameCampaign, c.server);
        node.Seat({CS_PLAYING, CS_PLAYING});
        g_now = 1000;
        node.CountdownStep();
        // Entry 0 is the host's. Its state changes only after the first step, so the countdown is
        // already running when the server goes.
        node.Clients().clients[0].state = c.hostState;
        g_now = 1000 + 10000;
        node.CountdownStep();
        EXPECT_EQ(node.GetTurnCountdown(), 0);
        EXPECT_EQ(hooks.endTurns, c.ends);
    }
}

TEST_F(NetNodeTest, EveryEntryResolvingTheTurnLeavesTheCountdownIdleAndUnshown) {
    TestNode node(CNetNode::kGameCampaign);
    node.Seat({TI_PLAYING, CS_LEFT});
    // A running value, so the -1 below shows that the step clears a countdown and does not merely
    // fail to start one. The entry that left is passed over; the other one alone decides.
    node.SetTurnCountdown(50);
    node.CountdownStep();
    EXPECT_EQ(node.GetTurnCountdown(), -1);
    std::vector<TNetOverlayText> drawn;
    node.BuildOverlay(drawn);
    for (const TNetOverlayText& text : drawn) EXPECT_EQ(text.text.find(Text(20580)), std::string::npos);
}

// Each limit belongs to the slower colour: 99 is still green and 100 yellow, 249 still yellow and
// 250 red. The place is given as fractions of the window's size.
TEST_F(NetNodeTest, ThePingLineIsGreenYellowOrRedByTheConstants) {
    const struct {
        int ping;
        std::uint32_t colour;
    } cases[] = {{0, 0xFF00FF00u}, {99, 0xFF00FF00u}, {100, 0xFFFFFF00u}, {249, 0xFFFFFF00u}, {250, 0xFFFF0000u}, {5000, 0xFFFF0000u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ping);
        TestNode node(CNetNode::kGameBattle);
        node.ping = c.ping;
        std::vector<TNetOverlayText> drawn;
        node.BuildOverlay(drawn);
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn[0].text, Format(20571, std::to_string(c.ping).c_str()));
        EXPECT_EQ(drawn[0].colour, c.colour);
        EXPECT_FLOAT_EQ(drawn[0].x, 0.05f);
        EXPECT_FLOAT_EQ(drawn[0].y, 0.9f);
    }
}

// The rows pair states that could suit more than one notice, so their order of precedence matters.
// In the last row P0 has ended its turn and P2 has left, which leaves P1 as the one being waited
// for.
TEST_F(NetNodeTest, TheStatusNoticeFollowsTheFirstRuleThatHoldsAndPulses) {
    struct Case {
        const char* what;
        int kind;
        int ownState;
        std::vector<int> states;
        int text;
    };
    const Case cases[] = {
        {"campaign loading", CNetNode::kGameCampaign, 5, {CS_LOADING, CS_PLAYING}, 20585},
        {"connection ended", CNetNode::kGameBattle, OWN_ENDED, {CS_PLAYING}, 20572},
        {"the host left", CNetNode::kGameBattle, 0, {CS_LEFT}, 20572},
        {"battle halted", CNetNode::kGameBattle, OWN_PLAYING, {CS_PLAYING}, 20573},
        {"turn ended", CNetNode::kGameCampaign, OWN_TURN_ENDED, {CS_MAN_ENDTURN, CS_PLAYING, CS_LEFT}, 20574},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestNode node(c.kind);
        node.Init(c.kind);
        node.Seat(c.states);
        node.SetOwnState(c.ownState);
        std::vector<TNetOverlayText> drawn;
        node.BuildOverlay(drawn);
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn[0].text, Text(c.text));
        EXPECT_EQ(drawn[0].colour, 0xFFFFFF00u) << "the pulse starts at 0";
        if (c.text == 20574) {
            ASSERT_GE(drawn.size(), 2u);
            EXPECT_EQ(drawn[1].text, " -> P1") << "only those still giving orders";
            EXPECT_NE(drawn[2].text, " -> P2");
        }
        drawn.clear();
        // The clock has not moved since the first build, yet the colour changes: its low byte, the
        // blue, goes from 0 to 0xAF, which is 175.
        node.BuildOverlay(drawn);
        EXPECT_EQ(drawn[0].colour, 0xFFFFFFAFu) << "from 175 up";
    }
}

// The whole list is compared, so the order of the lines and the absence of others are checked as
// well. The expected lines are built from the text table and hold whatever its wording.
TEST_F(NetNodeTest, TheCampaignOverlayShowsProposalsLeftDataWarningsCountdownAndPoll) {
    TestNode node(CNetNode::kGameCampaign);
    node.Seat({CS_PLAYING, CS_PLAYING});
    node.SetDataFilesDiffer(true);
    node.SetTurnCountdown(-2);
    node.OnPollProposal(2, 1);
    hooks.localNation = 0;
    std::vector<TNetOverlayText> drawn;
    node.BuildOverlay(drawn);
    std::vector<std::string> texts;
    for (const TNetOverlayText& text : drawn) texts.push_back(text.text);
    const std::vector<std::string> expected = {
        Format(20571, "0"),  Format(20589, "2"),        Text(20584),
        Format(20757, "P1"), Text(20583),               Format(20750, "P1") + Text(20754),
        Text(20751),         CTexto::GetInstancePtr()->FormatText(20752, {"1", "0"})};
    EXPECT_EQ(texts, expected);
}

TEST_F(NetNodeTest, EveryTextTheOverlaysShowIsInTheTextTable) {
    for (const int id : {20571, 20572, 20573, 20574, 20579, 20580, 20581, 20583, 20584, 20585, 20587, 20589, 20591,
                         20592, 20593, 20750, 20751, 20752, 20753, 20754, 20755, 20756, 20757, 20758, 20759, 20770,
                         20771}) {
        // Checks the pointer before the first character, so an id missing from the table and one
        // with an empty text both fail here without a null being read.
        const char* text = CTexto::GetInstancePtr()->Find(id);
        EXPECT_TRUE(text && *text) << id;
    }
    // The countdown formats this text with one value, the seconds, so it needs exactly one place
    // for it.
    EXPECT_EQ(CTexto::GetInstancePtr()->CountPlaceholders(CTexto::GetInstancePtr()->GetText(20592)), 1);
}

}  // namespace
