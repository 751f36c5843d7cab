// A combined-arms battle on the coast map at dawn in rain, headless, through the game's start-up
// functions on the recording device: each side's company with an engineer, a medic and a
// general, tanks, a truck carrying a squad, a truck towing an anti-tank gun and a quad
// anti-aircraft gun; fighters, level bombers and a paratroopers' transport on one side, fighters
// and the two great ships on the other. The units are placed from the hand-over record and fight
// under test orders given through their SetOrder.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Rts/RTSWeather.h"
#include "Rts/TimeOfDay.h"
#include "Support/CombinedBattleSetup.h"

namespace {

using combinedbattle::CombinedBattle;
namespace cb = combinedbattle;

cb::Options CombinedRunOptions() {
    cb::Options options;
    options.gameDir = ZRHAB_GAME_DIR;
    return options;
}

// Units of each kind a side's mix places (the transport's five paratroopers aboard).
std::array<int, cb::KIND_COUNT> CombinedRunExpectedKinds(const cb::T_ForceMix& mix) {
    std::array<int, cb::KIND_COUNT> kinds{};
    kinds[cb::KIND_INFANTRY] = mix.company - 1;
    kinds[cb::KIND_GENERAL] = 1;
    kinds[cb::KIND_ENGINEER] = mix.engineers;
    kinds[cb::KIND_MEDIC] = mix.medics;
    kinds[cb::KIND_PARATROOPER] = 5 * mix.airTransports;
    kinds[cb::KIND_TANK] = mix.tanks;
    kinds[cb::KIND_TRUCK] = mix.carryingTrucks + mix.towingTrucks;
    kinds[cb::KIND_ANTITANK_GUN] = mix.antitankGuns;
    kinds[cb::KIND_ANTIAIRCRAFT_GUN] = mix.antiaircraftGuns;
    kinds[cb::KIND_FIGHTER] = mix.fighters;
    kinds[cb::KIND_BOMBER] = mix.bombers;
    kinds[cb::KIND_AIR_TRANSPORT] = mix.airTransports;
    kinds[cb::KIND_SHIP] = mix.ships;
    return kinds;
}

TEST(CombinedBattleRunTest, EveryKindIsPlacedOnTheCoastAtDawnInRain) {
    CombinedBattle battle(CombinedRunOptions());
    ASSERT_TRUE(battle.Start()) << battle.Error();
    const auto counts = battle.CountUnitsByKind();
    for (int side = 0; side < 2; ++side) {
        const auto expected = CombinedRunExpectedKinds(cb::TestForceMix(side));
        for (int kind = 0; kind < cb::KIND_COUNT; ++kind)
            EXPECT_EQ(counts[static_cast<std::size_t>(side)][static_cast<std::size_t>(kind)],
                      expected[static_cast<std::size_t>(kind)])
                << "side " << side << ", " << cb::KindName(kind);
    }
    EXPECT_EQ(battle.KindTallies().paratroopersAboard, 5) << "the transport's paratroopers board it";
    // Dawn: 06:00 with the dawn sky; the rain falls from the start.
    const CRTSTimeOfDay& day = CRTSTimeOfDay::Get();
    EXPECT_NEAR(day.GetHour(), 6.0f, 0.01f);
    EXPECT_NEAR(day.GetTwilight(), 1.0f, 1e-3f);
    EXPECT_NE(std::strstr(day.GetSkyModel(), "SkyAmanecer"), nullptr) << day.GetSkyModel();
    EXPECT_GT(CRTSWeather::GetInstance()->GetRain(), 0.5f);
    EXPECT_GT(CRTSWeather::GetInstance()->GetRainMean(), 0.0f) << "the set-up's rain keeps its level";
}

}  // namespace
