// A network campaign between two real game processes on this machine, each in a game folder of
// its own, started from their configurations: three turns end by the countdown alone, the host's
// move phase finds nothing to correct but the credits the joiner's test hook drifts, and both ends
// log the same state hash every turn.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "NetGameSupport.h"
#include "TestSupport.h"

namespace netcampaignruntest {

using namespace netgame;

constexpr int kTurns = 3;
constexpr int kDrift = 100;
constexpr int kJoinerNation = 3;

// Every line of the log that starts with the prefix, without it.
std::vector<std::string> LinesAfter(const std::string& log, const std::string& prefix) {
    std::vector<std::string> lines;
    for (std::size_t at = log.find(prefix); at != std::string::npos; at = log.find(prefix, at + 1)) {
        const std::size_t from = at + prefix.size();
        lines.push_back(log.substr(from, log.find('\n', from) - from));
    }
    return lines;
}

// The part of the multiplayer log that belongs to the move phase of the turn: from the turn's
// "Sending my new state: CS_MAN_ENDTURN" to its hash line.
std::string MovePhaseOf(const std::string& log, int turn, const std::string& hashPrefix) {
    const std::size_t from = log.find("Sending my new state: CS_MAN_ENDTURN " + std::to_string(turn) + "\n");
    const std::size_t to = log.find(hashPrefix + "state hash turn " + std::to_string(turn) + ":", from);
    return from == std::string::npos || to == std::string::npos ? std::string() : log.substr(from, to - from);
}

TEST(NetCampaignRunTest, ThreeTurnsEndByTheCountdownAndOnlyTheDriftedCreditsAreCorrected) {
    testsupport::ScopedTempDir dir;
    const int port = FreeUdpPort();
    ASSERT_GT(port, 0);
    // Each player leaves once the move phase of its third turn is in. A turn's resolution takes a
    // frame for every army of the campaign, so a slow machine gets minutes.
    const std::string script =
        "wait log \"Network campaign: turn " + std::to_string(kTurns - 1) + " resolves after its move phase\" 400000\n"
        "after 300 quit\n";
    auto keys = [&](bool host, int nation, const char* name) {
        Keys k = NetKeys(0, host, nation, port, name);
        // The shortest turn; the armies move all at once (the host's choice travels in the load
        // order); the drift is asked of both, and only a client takes it.
        k.insert(k.end(), {{"EXECUTION_TIME", "420000"}, {"NET_NUM_PLAYERS", "2"}, {"NET_TURN_SECONDS", "15"},
                           {"FAST_UNIT_MOVEMENT", host ? "2" : "0"}, {"NET_TEST_CREDITS_DRIFT", std::to_string(kDrift)}});
        return k;
    };
    PlayerGame host("host", keys(true, 0, "Host"), script);
    PlayerGame joiner("joiner", keys(false, kJoinerNation, "Joiner"), script);
    host.Start();
    joiner.Start();
    const int hostCode = host.Wait();
    const int joinerCode = joiner.Wait();
    ASSERT_EQ(hostCode, 0) << host.Tail();
    ASSERT_EQ(joinerCode, 0) << joiner.Tail();

    const std::string hostLog = host.Log(), joinerLog = joiner.Log();
    const std::string hostNet = host.NetLog(), joinerNet = joiner.NetLog();
    // Nobody pressed anything: the countdown ended every turn on both.
    for (const std::string* net : {&hostNet, &joinerNet})
        EXPECT_GE(LinesAfter(*net, "Countdown info: GoToNextTurn.").size(), static_cast<std::size_t>(kTurns)) << *net;
    EXPECT_EQ(LinesAfter(hostNet, "CNetServer : Sending... ID_MAN_MOVE_PHASE -> num bytes: ").size(), static_cast<std::size_t>(kTurns))
        << host.Tail();

    // The same state on both ends, turn after turn.
    const std::vector<std::string> hostHashes = LinesAfter(hostNet, "CNetServer : state hash turn ");
    const std::vector<std::string> joinerHashes = LinesAfter(joinerNet, "CNetClient : state hash turn ");
    ASSERT_EQ(hostHashes.size(), static_cast<std::size_t>(kTurns)) << host.Tail();
    ASSERT_EQ(joinerHashes.size(), static_cast<std::size_t>(kTurns)) << joiner.Tail();
    for (int turn = 0; turn < kTurns; ++turn) {
        SCOPED_TRACE("turn " + std::to_string(turn));
        EXPECT_EQ(hostHashes[static_cast<std::size_t>(turn)].find(std::to_string(turn) + ": "), 0u);
        EXPECT_EQ(joinerHashes[static_cast<std::size_t>(turn)], hostHashes[static_cast<std::size_t>(turn)]);
    }

    // The only difference each move phase finds is the joiner's drift, which the correction takes
    // back: the next turn's credits differ again by the drift alone.
    const std::vector<std::string> drifts = LinesAfter(joinerLog, "Network test: faction ");
    EXPECT_GE(drifts.size(), static_cast<std::size_t>(kTurns)) << joiner.Tail();
    for (const std::string& line : drifts)
        EXPECT_EQ(line.find(std::to_string(kJoinerNation) + " drifts by " + std::to_string(kDrift) + " credits"), 0u) << line;
    EXPECT_EQ(hostLog.find("Network test: faction "), std::string::npos) << "the host never drifts";
    const std::string check = "CNetClient :: COMPROVACION_DATOS : ";
    EXPECT_EQ(LinesAfter(joinerNet, check).size(), static_cast<std::size_t>(kTurns)) << joinerNet;
    for (int turn = 0; turn < kTurns; ++turn) {
        SCOPED_TRACE("turn " + std::to_string(turn));
        const std::string phase = MovePhaseOf(joinerNet, turn, "CNetClient : ");
        ASSERT_FALSE(phase.empty()) << joinerNet;
        const std::vector<std::string> found = LinesAfter(phase, check);
        ASSERT_EQ(found.size(), 1u) << phase;
        const std::string prefix = "Id Faccion: " + std::to_string(kJoinerNation) + " ->Credits Server: ";
        ASSERT_EQ(found[0].find(prefix), 0u) << found[0];
        const std::string values = found[0].substr(prefix.size());
        const std::size_t client = values.find(" Cliente: ");
        ASSERT_NE(client, std::string::npos) << found[0];
        EXPECT_DOUBLE_EQ(std::stod(values.substr(client + 10)) - std::stod(values.substr(0, client)), kDrift) << found[0];
        for (const char* fix : {"Se esta corrigiendo", "Se ha recibido el id", "ID_MAN_MOVE_PHASE refused"})
            EXPECT_EQ(phase.find(fix), std::string::npos) << fix << "\n" << phase;
    }
    EXPECT_EQ(hostNet.find("COMPROVACION_DATOS"), std::string::npos) << "the host checks nothing";
}

// A joiner of a campaign of three killed as the first turn runs: the host hears of it once his
// link has been silent for 2 s, the other joiner is told who left, and the turns go on without
// him: the two left play the turn's move phase with equal state hashes.
TEST(NetCampaignRunTest, AKilledJoinerIsNoticedAtOnceAndTheTurnsGoOnWithoutHim) {
    testsupport::ScopedTempDir dir;
    const int port = FreeUdpPort();
    ASSERT_GT(port, 0);
    const std::string playing =
        "wait log \"Third has left the network game\" 400000\n"
        "wait log \"Network campaign: turn 0 resolves after its move phase\" 400000\n";
    // The second hears the move phase after the host: the host quits once the second is gone, or
    // the second would hear of his quit before his own.
    const std::string hosting = playing + "wait log \"Second has left the network game\" 400000\nafter 300 quit\n";
    const std::string joining = playing + "after 300 quit\n";
    const std::string killed = "wait log \"Network campaign loaded\" 400000\nwait log \"Third waits here to be killed\" 400000\n";
    auto keys = [&](bool host, int nation, const char* name) {
        Keys k = NetKeys(0, host, nation, port, name);
        k.insert(k.end(), {{"EXECUTION_TIME", "420000"}, {"NET_NUM_PLAYERS", "3"}, {"NET_TURN_SECONDS", "5"},
                           {"FAST_UNIT_MOVEMENT", host ? "2" : "0"}});
        return k;
    };
    PlayerGame host("host", keys(true, 0, "Host"), hosting);
    PlayerGame second("second", keys(false, kJoinerNation, "Second"), joining);
    PlayerGame third("third", keys(false, 4, "Third"), killed);
    host.Start();
    second.Start();
    third.Start();
    ASSERT_TRUE(third.WaitForLog("Network campaign loaded")) << third.Tail();
    ASSERT_TRUE(host.WaitForLog("Network campaign loaded")) << host.Tail();
    third.Kill();
    const auto at = std::chrono::steady_clock::now();
    ASSERT_TRUE(host.WaitForLog("Third has left the network game")) << host.Tail();
    const double noticed = std::chrono::duration<double>(std::chrono::steady_clock::now() - at).count();
    ASSERT_TRUE(host.WaitForLog("Network campaign: turn 0 resolves after its move phase")) << host.Tail();
    const double wentOn = std::chrono::duration<double>(std::chrono::steady_clock::now() - at).count();
    std::printf("The host noticed the killed joiner after %.2f s; its first move phase went %.2f s after the kill\n",
                noticed, wentOn);
    // The link goes silent for 2 s before the peer gives it up (2.05-2.6 s measured at a load of
    // 150); what comes on top is this machine's load (the host's frame, this test's polling). A
    // notice at one of the carrier's retransmissions, as before (3.1 s and more), fails.
    EXPECT_LT(noticed, 3.5);
    third.Wait();
    const int hostCode = host.Wait();
    const int secondCode = second.Wait();
    ASSERT_EQ(hostCode, 0) << host.Tail();
    ASSERT_EQ(secondCode, 0) << second.Tail();

    EXPECT_NE(second.Log().find("Third has left the network game"), std::string::npos) << second.Tail();
    EXPECT_EQ(second.Log().find("The host has left the network game"), std::string::npos) << second.Tail();
    const std::vector<std::string> hostHashes = LinesAfter(host.NetLog(), "CNetServer : state hash turn ");
    const std::vector<std::string> secondHashes = LinesAfter(second.NetLog(), "CNetClient : state hash turn ");
    ASSERT_GE(hostHashes.size(), 1u) << host.Tail();
    ASSERT_GE(secondHashes.size(), 1u) << second.Tail();
    EXPECT_EQ(secondHashes[0], hostHashes[0]);
}

}  // namespace netcampaignruntest
