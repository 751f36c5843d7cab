// A network campaign between two real game processes on this machine, each in a game folder of
// its own, started from their configurations: three turns end by the countdown alone, the host's
// move phase finds nothing to correct but the credits the joiner's test hook drifts, and both ends
// log the same state hash every turn.
#include <gtest/gtest.h>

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
        k.insert(k.end(), {{"EXECUTION_TIME", "420000"}, {"NET_NUM_PLAYERS", "2"}, {"NET_TURN_SECONDS", "5"},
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

}  // namespace netcampaignruntest
