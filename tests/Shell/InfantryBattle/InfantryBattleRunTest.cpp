// Two companies of sixty soldiers fight on map 0 from the hand-over record to the result, headless,
// through the game's start-up functions on the recording device: they close under test orders,
// some go into the village's houses and behind cover, they fire, throw grenades and fall. Two runs
// give the same state every 100 frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Support/InfantryBattleSetup.h"

namespace {

using infantrybattle::InfantryBattle;
using infantrybattle::Options;

constexpr int kInfantryRunHashEvery = 100;

struct T_InfantryRunTrace {
    std::vector<std::uint64_t> hashes;
    infantrybattle::T_Tallies tallies;
    std::size_t events = 0;
};

T_InfantryRunTrace InfantryRunFight(int ticks) {
    T_InfantryRunTrace trace;
    Options options;
    options.gameDir = ZRHAB_GAME_DIR;
    InfantryBattle battle(options);
    EXPECT_TRUE(battle.Start()) << battle.Error();
    if (!battle.InBattle()) return trace;
    battle.CloseUnderTestOrders();
    for (int i = 1; i <= ticks && battle.InBattle(); ++i) {
        battle.Tick();
        if (i % kInfantryRunHashEvery == 0) trace.hashes.push_back(battle.StateHash());
    }
    trace.tallies = battle.Tallies();
    trace.events = battle.EventLog().size();
    return trace;
}

TEST(InfantryBattleRunTest, TwoRunsOfTheSameBattleGiveTheSameStates) {
    const T_InfantryRunTrace first = InfantryRunFight(400);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(first.tallies.soldiers[0], 60);
    EXPECT_EQ(first.tallies.soldiers[1], 60);
    const T_InfantryRunTrace second = InfantryRunFight(400);
    EXPECT_EQ(second.hashes, first.hashes);
    EXPECT_EQ(second.events, first.events);
}

}  // namespace
