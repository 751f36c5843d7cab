// Battle ticks per second of the combined-arms battle against the infantry battle of the same
// number of units, in the same run: 250, 500 and 1,000 units, headless. The combined battle is the
// whole-run test's (tests/Support/CombinedBattleSetup) with the benchmark's mix, 60 % infantry,
// 25 % vehicles and guns, 10 % aircraft and 5 % ships; the infantry battle is two companies of
// the same count (tests/Support/InfantryBattleSetup). Both load through the game's start-up
// functions, end the deployment as in play and fight under their test orders: ZRHAB_COMBINED_WARMUP
// untimed frames at the test speed (250 ms of battle a frame; default 200) bring the aircraft up
// and the sides closer, then ZRHAB_COMBINED_TICKS frames of 50 ms (default 100) are timed, each
// the program's frame without its drawing. Reported per count: ticks per second of each,
// "combined_over_infantry" (the time of a combined tick over an infantry tick: the cost of the
// kinds) and the units placed by class (the game seats at most 20 ships in a battle).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "Rts/BaseUnit.h"
#include "Rts/ObjectManager.h"
#include "Services/GameTimer.h"
#include "Support/CombinedBattleSetup.h"
#include "Support/InfantryBattleSetup.h"

namespace {

using CombinedBenchClock = std::chrono::steady_clock;

int CombinedBenchEnvInt(const char* name, int fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    const int value = std::atoi(text);
    return value >= 0 ? value : fallback;
}

struct T_CombinedBenchRun {
    bool ok = false;
    std::string error;
    double tickNs = 0.0;
    int ticks = 0;
    int byClass[5] = {0, 0, 0, 0, 0};  // units at the start by class (infantry, vehicle, air, bomb, naval)
};

void CombinedBenchCountClasses(T_CombinedBenchRun* run) {
    for (const C_RTSBaseUnit* unit : RTSObjectManager::GetInstancePtr()->GetUnits())
        if (unit && unit->GetUnitClass() >= 0 && unit->GetUnitClass() < 5) ++run->byClass[unit->GetUnitClass()];
}

// Untimed frames at the test speed, then timed 50 ms frames; the battle's own pressing calls.
template <class Battle, class Press>
void CombinedBenchFight(Battle& battle, int warmup, int ticks, int pressEvery, Press press, T_CombinedBenchRun* run) {
    int tick = 0;
    for (int i = 0; i < warmup && battle.InBattle(); ++i) {
        battle.Tick();
        if (++tick % pressEvery == 0) press();
    }
    SetGameSpeed(1.0f);
    for (int i = 0; i < ticks && battle.InBattle(); ++i) {
        const auto t0 = CombinedBenchClock::now();
        battle.Tick();
        run->tickNs += std::chrono::duration<double, std::nano>(CombinedBenchClock::now() - t0).count();
        ++run->ticks;
        if (++tick % pressEvery == 0) press();
    }
    run->ok = run->ticks == ticks;
    if (!run->ok) run->error = "the battle ended before the timed ticks";
}

T_CombinedBenchRun CombinedBenchInfantry(int units, int warmup, int ticks) {
    T_CombinedBenchRun run;
    infantrybattle::Options options;
    options.gameDir = ZRHAB_GAME_DIR;
    options.soldiersPerSide = units / 2;
    options.render = false;
    options.tallies = false;
    options.gameSpeed = 5.0f;
    infantrybattle::InfantryBattle battle(options);
    if (!battle.Start()) {
        run.error = battle.Error();
        return run;
    }
    CombinedBenchCountClasses(&run);
    battle.CloseUnderTestOrders();
    CombinedBenchFight(battle, warmup, ticks, 80, [&battle] { battle.PressOnUnderTestOrders(); }, &run);
    return run;
}

T_CombinedBenchRun CombinedBenchCombined(int units, int warmup, int ticks) {
    T_CombinedBenchRun run;
    combinedbattle::Options options;
    options.gameDir = ZRHAB_GAME_DIR;
    options.mix[0] = combinedbattle::MixedForceMix(units, 0);
    options.mix[1] = combinedbattle::MixedForceMix(units, 1);
    options.render = false;
    options.tallies = false;
    combinedbattle::CombinedBattle battle(options);
    if (!battle.Start()) {
        run.error = battle.Error();
        return run;
    }
    CombinedBenchCountClasses(&run);
    battle.OpenUnderTestOrders();
    CombinedBenchFight(battle, warmup, ticks, 20, [&battle] { battle.PressOnUnderTestOrders(); }, &run);
    return run;
}

void BM_CombinedBattle(benchmark::State& state) {
    const int units = static_cast<int>(state.range(0));
    const int ticks = std::max(1, CombinedBenchEnvInt("ZRHAB_COMBINED_TICKS", 100));
    const int warmup = CombinedBenchEnvInt("ZRHAB_COMBINED_WARMUP", 200);
    T_CombinedBenchRun infantry, combined;
    for (auto _ : state) {
        infantry = CombinedBenchInfantry(units, warmup, ticks);
        combined = CombinedBenchCombined(units, warmup, ticks);
    }
    if (!infantry.ok || !combined.ok) {
        state.SkipWithError((infantry.ok ? combined.error : infantry.error).c_str());
        return;
    }
    const double infantryPerS = infantry.ticks / (infantry.tickNs * 1e-9);
    const double combinedPerS = combined.ticks / (combined.tickNs * 1e-9);
    state.counters["infantry_ticks_per_s"] = infantryPerS;
    state.counters["combined_ticks_per_s"] = combinedPerS;
    state.counters["combined_over_infantry"] = (combined.tickNs / combined.ticks) / (infantry.tickNs / infantry.ticks);
    state.counters["infantry_units"] = infantry.byClass[0];
    state.counters["c_infantry"] = combined.byClass[0];
    state.counters["c_vehicles"] = combined.byClass[1];
    state.counters["c_aircraft"] = combined.byClass[2];
    state.counters["c_ships"] = combined.byClass[4];
}
BENCHMARK(BM_CombinedBattle)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
