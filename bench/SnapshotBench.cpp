// The battle snapshot of a combined-arms battle of 1,000 units on map 0 (the combined battle
// benchmark's mix, tests/Support/CombinedBattleSetup), headless, after ZRHAB_SNAPSHOT_WARMUP frames
// of the fight (default 60: aircraft up, units busy, AI models holding goals and orders).
//
// Measured in one run: writing the snapshot through the class descriptions, reading it back into
// the same battle (what a client does), and two floors over the very same values (the write's
// value log): the bit coder's raw rate (each value straight into a CBitCoder at its width, no
// archive) and a hand-packed copy (each value as a 32-bit word into a flat buffer). Reported: the
// snapshot's bits and bytes, the units, buildings and values it holds, microseconds to write and
// to read, "write_over_raw" and "write_over_packed" (what the descriptions cost over the floors),
// and the share of the stream spent on full-range 32-bit enumeration codes with what the same
// stream would take with range quantizers of 8 bits ("enum_share", "bits_with_range_enums").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Net/BitStream.h"
#include "Rts/BattleSnapshot.h"
#include "Rts/ObjectManager.h"
#include "Serialization/Serialization.h"
#include "Support/CombinedBattleSetup.h"

namespace {

int SnapshotBenchEnvInt(const char* name, int fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    const int value = std::atoi(text);
    return value >= 0 ? value : fallback;
}

struct SnapshotBenchWorld {
    std::unique_ptr<combinedbattle::CombinedBattle> battle;
    bool ok = false;
    std::string error;
};

SnapshotBenchWorld& World() {
    static SnapshotBenchWorld world = [] {
        SnapshotBenchWorld w;
        combinedbattle::Options options;
        options.gameDir = ZRHAB_GAME_DIR;
        options.mix[0] = combinedbattle::MixedForceMix(1000, 0);
        options.mix[1] = combinedbattle::MixedForceMix(1000, 1);
        options.tallies = false;
        w.battle = std::make_unique<combinedbattle::CombinedBattle>(options);
        if (!w.battle->Start()) {
            w.error = w.battle->Error();
            return w;
        }
        w.battle->OpenUnderTestOrders();
        const int warmup = SnapshotBenchEnvInt("ZRHAB_SNAPSHOT_WARMUP", 60);
        for (int i = 1; i <= warmup && w.battle->InBattle(); ++i) {
            w.battle->Tick();
            if (i % 20 == 0) w.battle->PressOnUnderTestOrders();
        }
        w.ok = w.battle->InBattle();
        if (!w.ok) w.error = "the battle ended in the warm-up";
        return w;
    }();
    return world;
}

using BenchClock = std::chrono::steady_clock;

double Micros(BenchClock::time_point t0) {
    return std::chrono::duration<double, std::micro>(BenchClock::now() - t0).count();
}

void BM_BattleSnapshot(benchmark::State& state) {
    SnapshotBenchWorld& world = World();
    if (!world.ok) {
        state.SkipWithError(world.error.c_str());
        return;
    }
    RTSObjectManager& manager = *RTSObjectManager::GetInstancePtr();

    // The values of one snapshot, and which of them are enumeration codes.
    CSerializer::ValueLog log;
    std::uint64_t enumCodes = 0;
    {
        BitStream stream;
        CBitCoder coder(stream);
        CSerializer archive(CSerializer::ELife::OneRun);
        archive.SetValueLog(&log);
        archive.SetEnumTally(&enumCodes);
        if (!archive.WriteObject(coder, manager)) {
            state.SkipWithError("the snapshot could not be written");
            return;
        }
    }
    std::vector<std::uint32_t> packed(log.size());

    double writeUs = 0.0, readUs = 0.0, rawUs = 0.0, packedUs = 0.0;
    std::uint64_t bits = 0, bytes = 0;
    int rounds = 0;
    bool readOk = true;
    BitStream stream;
    for (auto _ : state) {
        stream.Reset();
        auto t0 = BenchClock::now();
        const bool written = battlesnapshot::Write(manager, stream);
        writeUs += Micros(t0);
        benchmark::DoNotOptimize(written);
        bits = stream.GetNumberOfBitsUsed();
        bytes = stream.GetNumberOfBytesUsed();

        t0 = BenchClock::now();
        readOk = battlesnapshot::Read(manager, stream.GetData(), stream.GetNumberOfBytesUsed(), true) && readOk;
        readUs += Micros(t0);

        BitStream raw;
        t0 = BenchClock::now();
        {
            CBitCoder coder(raw);
            for (const auto& [code, max] : log) coder.Encode(code, max);
        }
        rawUs += Micros(t0);
        benchmark::DoNotOptimize(raw.GetData());

        t0 = BenchClock::now();
        for (std::size_t i = 0; i < log.size(); ++i) packed[i] = log[i].first;
        benchmark::DoNotOptimize(packed.data());
        benchmark::ClobberMemory();
        packedUs += Micros(t0);
        ++rounds;
    }
    if (!readOk) {
        state.SkipWithError("a snapshot was refused by its own battle");
        return;
    }
    const double n = rounds > 0 ? rounds : 1;
    state.counters["bits"] = static_cast<double>(bits);
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["values"] = static_cast<double>(log.size());
    state.counters["units"] = static_cast<double>(manager.GetUnits().size());
    state.counters["buildings"] = static_cast<double>(manager.GetBuildings().size());
    state.counters["write_us"] = writeUs / n;
    state.counters["read_us"] = readUs / n;
    state.counters["raw_coder_us"] = rawUs / n;
    state.counters["packed_us"] = packedUs / n;
    state.counters["write_over_raw"] = rawUs > 0.0 ? writeUs / rawUs : 0.0;
    state.counters["write_over_packed"] = packedUs > 0.0 ? writeUs / packedUs : 0.0;
    state.counters["read_over_write"] = writeUs > 0.0 ? readUs / writeUs : 0.0;
    // Enumeration codes take 32 bits each unless they repeat (a folded value costs nothing).
    state.counters["enum_codes"] = static_cast<double>(enumCodes);
    state.counters["enum_share"] = bits > 0 ? 32.0 * static_cast<double>(enumCodes) / static_cast<double>(bits) : 0.0;
    state.counters["bits_with_range_enums"] = static_cast<double>(bits) - 24.0 * static_cast<double>(enumCodes);
}
BENCHMARK(BM_BattleSnapshot)->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
