// What the load order carries and how the peers are kept alive through the load: the seat list a
// campaign's load order ends with, and the service thread.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Config/Config.h"
#include "Net/MultiplayerConstants.h"
#include "Net/NetServer.h"
#include "Net/NetStartup.h"

namespace {

TEST(NetSeats, AListReadsBackOnlyWhenEverySeatAndTheReceiversNationHold) {
    const struct {
        std::vector<std::int32_t> nations;
        int seat;
        bool read;
    } cases[] = {
        {{2, 4, 0}, 1, true},
        {{2, -1, 0}, 2, true},     // an empty seat is no other player's nation
        {{2, -1, 0}, 1, false},    // the receiver without a nation
        {{2, 4, 2}, 0, false},     // one nation on two seats
        {{2, 7}, 0, false},        // a nation beyond 6
        {{2, -2}, 0, false},
        {{2, 4}, 2, false},        // a seat beyond the list
        {{2, 4}, -1, false},
        {{}, 0, false},
        {{0, 1, 2, 3, 4, 5, 6, -1, -1}, 0, false},  // nine seats
    };
    for (const auto& c : cases) {
        BitStream out;
        NetWriteSeats(out, c.nations, c.seat);
        BitStream in(out.GetData(), out.GetNumberOfBytesUsed(), false);
        std::vector<std::int32_t> nations = {9};
        int seat = 9;
        EXPECT_EQ(NetReadSeats(in, nations, seat), c.read) << c.nations.size() << " seats, receiver " << c.seat;
        if (c.read) {
            EXPECT_EQ(nations, c.nations);
            EXPECT_EQ(seat, c.seat);
        } else {
            EXPECT_EQ(nations, std::vector<std::int32_t>{9}) << "nothing read into the outputs";
            EXPECT_EQ(seat, 9);
        }
    }
}

TEST(NetSeats, AShortListDoesNotRead) {
    BitStream out;
    NetWriteSeats(out, {2, 4, 0}, 1);
    for (std::uint32_t bytes = 0; bytes + 1 < out.GetNumberOfBytesUsed(); ++bytes) {
        BitStream in(out.GetData(), bytes, false);
        std::vector<std::int32_t> nations;
        int seat = -1;
        EXPECT_FALSE(NetReadSeats(in, nations, seat)) << bytes << " bytes";
    }
}

}  // namespace

namespace {

// The shipped constants say 0; the peers still get their service thread, or a player loading a
// battle stops answering and is dropped.
TEST(NetServiceSleep, ZeroStillGivesThePeersAThread) {
    CMultiplayerConstantsLoader::Clear();
    ASSERT_EQ(CMultiplayerConstantsLoader::Constants().THREAD_SLEEP_TIMER, 0);
    EXPECT_EQ(NetServiceSleepMs(), kNetDefaultServiceSleepMs);
}

}  // namespace

namespace netloadorderseedtest {

TEST(NetBattleSeed, AGivenSeedGoesOutAsItIsAndOneIsDrawnOnlyWithout) {
    C_Config& config = *C_Config::GetInstancePtr();
    const std::int32_t saved = config.BATTLE_SEED;
    std::vector<std::string> lines;
    SetNetRoleLogSink([&lines](const std::string& line) { lines.push_back(line); });
    const struct {
        std::int32_t configured;
        bool drawn;
    } cases[] = {{1234, false}, {0, true}, {-5, true}};
    for (const auto& c : cases) {
        lines.clear();
        config.BATTLE_SEED = c.configured;
        CNetServer server([] { return std::unique_ptr<NetServerPeer>(); });
        const std::uint32_t seed = server.SendBattleSeed();
        if (c.drawn) {
            EXPECT_GT(seed, 0u) << c.configured;
            EXPECT_LE(seed, 0x7FFFFFFFu);
        } else {
            EXPECT_EQ(seed, std::uint32_t(c.configured));
        }
        EXPECT_EQ(config.BATTLE_SEED, std::int32_t(seed)) << "a second send keeps it";
        EXPECT_EQ(lines, std::vector<std::string>{"Sending: ID_SEED_UPDATE " + std::to_string(seed)});
    }
    SetNetRoleLogSink(nullptr);
    config.BATTLE_SEED = saved;
}

}  // namespace netloadorderseedtest
