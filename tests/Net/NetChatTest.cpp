// Chat lines, their fading, the server's routing of a line and the polls.
#include <gtest/gtest.h>

#include "Net/NetChat.h"
#include "NetTestSupport.h"

namespace {

using nettest::g_now;
using nettest::NetFixture;
using nettest::TestNode;

class NetChatTest : public ::testing::Test, public NetFixture {};

// A text over 80 characters is cut once, into its first 80 and all the rest, and the list holds at
// most five lines. With five lines and 81 characters, seven would stand, so the lines of 1 and 2
// go and 3, 4, 5, 80, 1 remain.
TEST_F(NetChatTest, LinesLongerThanTheCutBecomeTwoAndTheOldestMakeRoom) {
    struct Case {
        const char* what;
        int before;
        std::size_t length;
        std::vector<std::size_t> sizes;  // oldest first
    };
    const Case cases[] = {
        {"80 characters: one line", 0, 80, {80}},
        {"81 characters: 80 and 1", 0, 81, {80, 1}},
        {"160 characters: the rest is not cut again", 0, 200, {80, 120}},
        {"five lines and a long text: the two oldest go", 5, 81, {3, 4, 5, 80, 1}},
        {"four lines and a long text: the oldest goes", 4, 81, {2, 3, 4, 80, 1}},
        {"five lines and a short text: the oldest goes", 5, 7, {2, 3, 4, 5, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CNetChatLines lines;
        // Line i is i characters long, so a size alone tells which of the earlier lines survived
        // and in what order.
        for (int i = 1; i <= c.before; ++i) lines.AddLine(std::string(static_cast<std::size_t>(i), 'a'), NET_CHAT_ALL, 0);
        lines.AddLine(std::string(c.length, 'b'), NET_CHAT_ALL, 0);
        std::vector<std::size_t> sizes;
        for (const TNetChatLine& line : lines.GetLines()) sizes.push_back(line.text.size());
        EXPECT_EQ(sizes, c.sizes);
    }
}

// Alpha stays at 255 until age 8000, then falls linearly over 2000 ms: at 9000 half of 255 is
// 127.5, cut to 127. At exactly 10000 the line is invisible but still stored; one millisecond
// later Expire removes it.
TEST_F(NetChatTest, ALineFadesOverItsLastTwoSecondsAndLeavesAfterItsLifetime) {
    const struct {
        std::uint32_t age;
        int alpha;
        std::size_t left;
    } cases[] = {{0, 255, 1}, {8000, 255, 1}, {9000, 127, 1}, {10000, 0, 1}, {10001, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.age);
        CNetChatLines lines;
        // The line is stamped 500, not 0, so the results must depend on the age and not on the
        // bare clock value.
        lines.AddLine("hola", NET_CHAT_TEAM, 500);
        EXPECT_EQ(CNetChatLines::Alpha(500, 500 + c.age), c.alpha);
        std::vector<TNetOverlayText> drawn;
        // Draw has to run before Expire: at age 10001 it still yields one text, at alpha 0,
        // because removing lines is left to Expire.
        lines.Draw(500 + c.age, false, drawn);
        ASSERT_EQ(drawn.size(), 1u);
        // Alpha fills the top byte above the team colour, so age 9000 gives 0x7F0064FF.
        EXPECT_EQ(drawn[0].colour, (static_cast<std::uint32_t>(c.alpha) << 24) | 0x0064FFu);
        lines.Expire(500 + c.age);
        EXPECT_EQ(lines.GetLines().size(), c.left);
    }
}

TEST_F(NetChatTest, LinesDrawNewestLowestInTheColourOfTheirKind) {
    CNetChatLines lines;
    lines.AddLine("notice", NET_CHAT_NOTICE, 0);
    lines.AddLine("all", NET_CHAT_ALL, 0);
    lines.AddLine("whisper", NET_CHAT_PRIVATE + 6, 0);
    // NET_CHAT_PRIVATE is 4, so the whisper above has kind 10 and this one 11. Kind 10 still gets
    // the colour that team lines have, while 11 falls back to white.
    lines.AddLine("odd", 11, 0);
    std::vector<TNetOverlayText> drawn;
    lines.Draw(0, true, drawn);
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[0].text, "odd");
    EXPECT_EQ(drawn[0].colour, 0xFFFFFFFFu);
    // Texts come out newest first, starting at 0.97 and going up 0.02 for each older line, so
    // index 0 is the line added last.
    EXPECT_FLOAT_EQ(drawn[0].y, 0.97f);
    EXPECT_FLOAT_EQ(drawn[1].y, 0.95f);
    EXPECT_EQ(drawn[1].colour, 0xFF0064FFu);
    EXPECT_EQ(drawn[2].colour, 0xFF00FF00u);
    EXPECT_EQ(drawn[3].colour, 0xFFF7CB33u);
}

// Seats: 0 the server's player (nation 0, side 0), 1 nation 1 side 1, 2 nation 2 side 0,
// 3 and 4 onlookers; allies are nations of the same parity.
std::vector<TNetChatSeat> Seats() {
    // The position in this vector is the seat number that senders, recipients and private kinds
    // refer to. A nation of -1 marks an onlooker, who still has a side.
    return {{0, 0, true}, {1, 1, true}, {2, 0, true}, {-1, 0, true}, {-1, 1, true}};
}
// In C++ -1 % 2 is -1, which equals neither 0 nor 1, so this rule allies an onlooker with no
// player. That fits the campaign cases, where team lines reach no onlooker, while in a battle the
// side alone decides and seat 3 is included.
bool Parity(int a, int b) { return (a % 2) == (b % 2); }

TEST_F(NetChatTest, TheServerRoutesALineByItsKindAndItsSender) {
    struct Case {
        const char* what;
        int sender;
        int kind;
        bool campaign;
        // Seat 0 does not appear here, as the server shows a line to itself through the local
        // flag. The order counts too: a private line goes to the addressee first and then back to
        // its sender, as in {2, 1}.
        std::vector<int> recipients;
        bool local;
        bool dropped;
    };
    const Case cases[] = {
        {"to all", 1, NET_CHAT_ALL, false, {1, 2, 3, 4}, true, false},
        {"team in a battle: the sender's side", 2, NET_CHAT_TEAM, false, {2, 3}, true, false},
        {"team in a campaign: allied nations", 1, NET_CHAT_TEAM, true, {1}, false, false},
        {"team in a campaign from the server", 0, NET_CHAT_TEAM, true, {2}, true, false},
        {"an onlooker reaches only onlookers", 3, NET_CHAT_ALL, false, {3, 4}, false, false},
        {"an onlooker's private line too", 4, NET_CHAT_PRIVATE + 1, false, {3, 4}, false, false},
        {"private to the server from a client: echoed", 1, NET_CHAT_PRIVATE, false, {1}, true, false},
        {"private between clients: addressee and echo", 1, NET_CHAT_PRIVATE + 2, false, {2, 1}, false, false},
        {"private to itself: sent once", 2, NET_CHAT_PRIVATE + 2, false, {2}, false, false},
        {"private from the server: shown, not echoed", 0, NET_CHAT_PRIVATE + 1, false, {1}, true, false},
        {"a kind beyond the table", 1, NET_CHAT_PRIVATE + 5, false, {}, false, true},
        {"a kind far beyond", 1, 1000, false, {}, false, true},
        {"the input box's kind", 1, NET_CHAT_REOPEN, false, {}, false, true},
        {"a notice", 1, NET_CHAT_NOTICE, false, {}, false, true},
        {"a negative kind", 1, -7, false, {}, false, true},
        {"a sender outside the table", 9, NET_CHAT_ALL, false, {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The campaign flag decides what a team is. For sender 0 it makes the callback choose
        // nation 2, hence {2}; without the flag the sides are compared and the callback has no say
        // in a team line.
        const TNetChatRoute route = RouteChat(Seats(), c.sender, c.kind, c.campaign, Parity);
        EXPECT_EQ(route.recipients, c.recipients);
        EXPECT_EQ(route.showLocally, c.local);
        EXPECT_EQ(route.dropped, c.dropped);
    }
}

TEST_F(NetChatTest, APollNeedsAStrictMajorityOfThePlayersStillInTheGame) {
    // The values are players / 2 + 1 in whole numbers: 4 players need 3 votes and 5 need 3 as
    // well, so a tie does not pass.
    const int needed[] = {1, 2, 2, 3, 3, 4, 4, 5};
    for (int players = 1; players <= 8; ++players) {
        SCOPED_TRACE(players);
        EXPECT_EQ(CNetPoll::NeededVotes(players), needed[players - 1]);
        // The proposer's own vote and needed - 1 more pass it; one fewer does not.
        TestNode node(CNetNode::kGameBattle);
        std::vector<int> states(static_cast<std::size_t>(players), CS_PLAYING);
        // With three players and one who left, counting all four would demand 3 votes instead of
        // 2. A full table has no room for the extra entry.
        if (players < T_ClientsInfo_Type::kMaxClients) states.push_back(CS_LEFT);  // one who left does not count
        node.Seat(states);
        node.Poll().Open(3, 0, g_now);
        // Entry 0 voted yes by proposing, so the count starts at 1. With one player the loop does
        // not run and the proposer's vote passes the poll alone.
        for (int voter = 1; voter < needed[players - 1]; ++voter) {
            // The step comes before each new vote to show that the votes so far are one or more
            // short of the majority.
            node.PollStep();
            EXPECT_TRUE(node.HasOpenPoll()) << "short of votes at " << voter;
            node.OnPollVote(voter, true);
        }
        node.PollStep();
        EXPECT_FALSE(node.HasOpenPoll());
        // A passed poll of type 3 sets the speed to 0, and a single element shows that it was
        // applied once.
        EXPECT_EQ(hooks.speeds, std::vector<float>{0.0f});
        // The hooks belong to the fixture and outlive the node, so without this the next round
        // would find two speeds.
        hooks.speeds.clear();
    }
}

TEST_F(NetChatTest, PollsPassFailAndIgnoreASecondVote) {
    struct Case {
        const char* what;
        int players;
        // These votes follow the proposer's own yes from entry 0. In the case of four players that
        // makes two yes and two no, short of the 3 needed with nobody left to vote, so the poll
        // fails.
        std::vector<std::pair<int, bool>> votes;
        int result;  // 20758 passed, 20759 failed, 0 still open
    };
    const Case cases[] = {
        {"two players: one no fails at once", 2, {{1, false}}, 20759},
        {"two players: both yes pass", 2, {{1, true}}, 20758},
        {"three players: two yes pass", 3, {{2, true}}, 20758},
        {"three players: a repeated vote counts once", 3, {{0, true}, {0, true}}, 0},
        {"four players: two no of four fail when all voted", 4, {{1, true}, {2, false}, {3, false}}, 20759},
        {"a voter outside the table", 2, {{7, true}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestNode node(CNetNode::kGameBattle);
        node.Seat(std::vector<int>(static_cast<std::size_t>(c.players), CS_PLAYING));
        node.OnPollProposal(4, 0);
        ASSERT_TRUE(node.HasOpenPoll());
        // Votes are only collected here; the result is read after the PollStep that follows.
        for (const auto& [voter, yes] : c.votes) node.OnPollVote(voter, yes);
        node.PollStep();
        // In the repeated vote case entry 0 has already voted by proposing, so yes stays at 1 of
        // the 2 needed and the poll remains open.
        EXPECT_EQ(node.HasOpenPoll(), c.result == 0);
        if (c.result) { EXPECT_EQ(node.Lines().back(), Text(20771) + Text(c.result)); }
    }
}

TEST_F(NetChatTest, TheServerCallsOffAPollStillOpenAfterThirtySeconds) {
    // Both roles run the same clock, but only the server may end a poll for its age; a client
    // keeps it open until a reset arrives.
    for (const bool server : {true, false}) {
        SCOPED_TRACE(server ? "server" : "client");
        TestNode node(CNetNode::kGameBattle, server);
        node.Seat({CS_PLAYING, CS_PLAYING, CS_PLAYING});
        node.OnPollProposal(3, 1);
        EXPECT_EQ(node.Lines().back(), Format(20757, "P1"));
        g_now += CNetPoll::kServerTimeoutMs;
        node.PollStep();
        EXPECT_TRUE(node.HasOpenPoll()) << "30 s are not more than 30 s";
        g_now += 1;
        node.PollStep();
        EXPECT_EQ(node.HasOpenPoll(), !server);
        // A proposal of type 0 is the reset message, so calling off a poll needs no message kind
        // of its own.
        EXPECT_EQ(node.sent, server ? std::vector<std::string>{"all: Propose 0 0"} : std::vector<std::string>{});
        if (server) { EXPECT_EQ(node.Lines().back(), Text(20756)); }
        // A client hears of the reset from the server.
        node.OnPollProposal(0, 0);
        // On the server the poll was already closed, so this also shows that a second reset leaves
        // the same state and the same last line.
        EXPECT_FALSE(node.HasOpenPoll());
        EXPECT_EQ(node.Lines().back(), Text(20756));
        EXPECT_EQ(node.Poll().GetInitiator(), -1);
    }
}

TEST_F(NetChatTest, CountdownPollsSuspendAndResumeTheTurnClock) {
    TestNode node(CNetNode::kGameCampaign);
    node.Seat({CS_PLAYING, CS_PLAYING});
    node.Update();  // every entry settled: the countdown starts at the limit
    // The countdown is in seconds while g_now is in milliseconds: 30000 later it stands at 90.
    ASSERT_EQ(node.GetTurnCountdown(), 120);
    g_now += 30000;
    node.Update();
    ASSERT_EQ(node.GetTurnCountdown(), 90);
    node.OnPollProposal(1, 0);
    // Two players need two yes votes, the proposer's and this one. The next Update then applies
    // the result.
    node.OnPollVote(1, true);
    node.Update();
    // The value -2 stands for a suspended clock. The remaining 90 seconds are kept elsewhere, as
    // the resume below shows.
    EXPECT_EQ(node.GetTurnCountdown(), -2);
    g_now += 60000;
    node.Update();
    EXPECT_EQ(node.GetTurnCountdown(), -2);
    // Entry 1 proposes this time, so the missing second vote has to come from entry 0.
    node.OnPollProposal(2, 1);
    node.OnPollVote(0, true);
    node.Update();
    // The 60 seconds spent suspended are not charged: the clock goes on from 90 and reaches 89 one
    // second later.
    EXPECT_EQ(node.GetTurnCountdown(), 90);
    g_now += 1000;
    node.Update();
    EXPECT_EQ(node.GetTurnCountdown(), 89);
}

TEST_F(NetChatTest, ANodeKeepsOnlyChatKindsItsTableCanHold) {
    TestNode node(CNetNode::kGameBattle);
    // Kinds 2 and 3 are the lines to all and to the team, and 4 to 11 are private lines to entries
    // 0 to 7. The values tried on both sides of that range leave no line.
    for (const int kind : {-1, 0, 1, 2, 3, 4, 11, 12, 400}) node.ReceiveChat("k" + std::to_string(kind), kind);
    EXPECT_EQ(node.Lines(), (std::vector<std::string>{"k2", "k3", "k4", "k11"}));
}

TEST_F(NetChatTest, ChatAndPollMessagesRoundTripAndAShortOneIsDropped) {
    int kind = 0;
    std::string text;
    const BitStream chat = NetChatMessage(3, std::string(200, 'x'));
    ASSERT_TRUE(ReadNetChat(nettest::PacketOf(chat), kind, text));
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(text, std::string(159, 'x')) << "the limit keeps one byte for the end";
    EXPECT_EQ(nettest::Describe(NetPollProposalMessage(4, 2)), "Propose 4 2");
    EXPECT_EQ(nettest::Describe(NetPollVoteMessage(1, true)), "Vote 1 1");
    for (const BitStream& whole : {NetChatMessage(2, "hola"), NetPollProposalMessage(1, 1), NetPollVoteMessage(1, false)}) {
        NetPacket cut = nettest::PacketOf(whole);
        // Losing the last byte must be enough to make the matching reader refuse the message.
        cut.data.pop_back();
        int a = -5, b = -5;
        bool yes = true;
        std::string t = "kept";
        // Each shortened packet is offered to all three readers. A reader of another kind may find
        // enough bytes in it, so a failure is demanded only where the packet id matches the
        // reader.
        EXPECT_FALSE(ReadNetChat(cut, a, t) && NetPacketId(cut) == ID_CHAT);
        EXPECT_FALSE(ReadNetPollProposal(cut, a, b) && NetPacketId(cut) == CREATE_NEW_POLL);
        EXPECT_FALSE(ReadNetPollVote(cut, a, yes) && NetPacketId(cut) == VOTE_POLL);
    }
}

TEST_F(NetChatTest, TheServerTakesTheVoterAndTheProposerFromTheSenderNeverFromThePacket) {
    TestNode server(CNetNode::kGameBattle, true);
    // Five players need 3 votes, so the two yes votes counted below cannot settle the poll before
    // the later proposals are tried.
    server.Seat({CS_PLAYING, CS_PLAYING, CS_PLAYING, CS_PLAYING, CS_PLAYING});
    server.HandlePollProposal(nettest::PacketOf(NetPollProposalMessage(3, 0)), 2);
    ASSERT_TRUE(server.HasOpenPoll());
    EXPECT_EQ(server.Poll().GetInitiator(), 2) << "the packet said 0";
    // Entry 1 votes three times, naming others; it counts once, as itself.
    for (const int named : {3, 4, 1}) server.HandlePollVote(nettest::PacketOf(NetPollVoteMessage(named, true)), 1);
    EXPECT_EQ(server.Poll().GetYes(), 2);
    EXPECT_EQ(server.Poll().GetVoters(), (std::vector<int>{2, 1}));
    // The relays carry the number of the real sender, and a repeated vote is passed on as well: it
    // is the counting that ignores it, not the relay.
    EXPECT_EQ(server.sent, (std::vector<std::string>{"all: Propose 3 2", "all: Vote 1 1", "all: Vote 1 1", "all: Vote 1 1"}));
    // A client cannot call a poll off, and a second proposal waits for the first to end.
    server.HandlePollProposal(nettest::PacketOf(NetPollProposalMessage(0, 0)), 3);
    server.HandlePollProposal(nettest::PacketOf(NetPollProposalMessage(4, 3)), 3);
    EXPECT_EQ(server.Poll().GetType(), 3);
    // Neither refused proposal was relayed, so the count of sent messages stays at four.
    EXPECT_EQ(server.sent.size(), 4u);

    TestNode client(CNetNode::kGameBattle, false);
    client.Seat({CS_PLAYING, CS_PLAYING, CS_PLAYING});
    // A client passes -1 as the sender and therefore uses the numbers in the packet, here proposer
    // 2 and voter 1.
    client.HandlePollProposal(nettest::PacketOf(NetPollProposalMessage(3, 2)), -1);
    client.HandlePollVote(nettest::PacketOf(NetPollVoteMessage(1, false)), -1);
    EXPECT_EQ(client.Poll().GetVoters(), (std::vector<int>{2, 1})) << "a client takes the server's relay as it is";
}

TEST_F(NetChatTest, TheServerRoutesAClientsLineUnderTheSendersName) {
    TestNode server(CNetNode::kGameBattle, true);
    server.Seat({CS_PLAYING, CS_PLAYING, CS_PLAYING});
    server.HandleChat(nettest::PacketOf(NetChatMessage(NET_CHAT_PRIVATE + 2, "psst")), 1);
    server.HandleChat(nettest::PacketOf(NetChatMessage(NET_CHAT_PRIVATE + 1, "me")), 1);
    // Kind 11 addresses entry 7, but three are seated, so the line is dropped without an echo.
    server.HandleChat(nettest::PacketOf(NetChatMessage(NET_CHAT_PRIVATE + 7, "nobody")), 1);
    server.HandleChat(nettest::PacketOf(NetChatMessage(NET_CHAT_ALL, "hi")), 2);
    // The server puts the sender's name before the text and keeps the kind, so a private line to
    // entry 2 travels as kind 6 to both ends.
    EXPECT_EQ(server.sent, (std::vector<std::string>{"2: Chat 6 P1 : psst", "1: Chat 6 P1 : psst", "1: Chat 5 P1 : me",
                                                     "1: Chat 2 P2 : hi", "2: Chat 2 P2 : hi"}));
    EXPECT_EQ(server.Lines(), std::vector<std::string>{"P2 : hi"});

    TestNode client(CNetNode::kGameBattle, false);
    // A client sends the bare text, since the name is added on the server. The empty line after it
    // sends nothing.
    client.SendChat("hola", NET_CHAT_TEAM);
    client.SendChat("", NET_CHAT_TEAM);
    EXPECT_EQ(client.sent, std::vector<std::string>{"all: Chat 3 hola"});
    EXPECT_TRUE(client.Lines().empty()) << "the server's echo shows it";
}

}  // namespace
