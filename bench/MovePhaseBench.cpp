// The campaign's move-phase message for 7 factions, 600 armies of 5 units (3,000 units) and 600
// land territories: building it (the picture taken and written) and checking it (read whole,
// compared with an equal client state, nothing to correct), against a flat dump of the same
// values: every record copied as it lies in memory, and compared back with memcmp.
// "bytes" is the message's size and "flat_bytes" the dump's; "vs_flat" is message time over dump
// time for the same step. Fixed seed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "Net/NetMessages.h"
#include "Net/NetStartup.h"
#include "Net/NetTurnSync.h"
#include "Platform/Net/BitStream.h"

namespace {

using Clock = std::chrono::steady_clock;

// Capture copies the whole picture, every list included, into the caller's object, so taking the
// picture never changes the state and two captures of one campaign are equal.
struct BenchCampaign : INetTurnCampaign {
    TNetMovePhase state;
    void Capture(TNetMovePhase& out) const override { out = state; }
};

// One seeded generator feeds all the values, so the order of the draws is part of the data:
// adding, removing or moving a draw changes every value after it. Sizes stay fixed by the loops
// whatever the draws give.
TNetMovePhase MakePicture() {
    std::mt19937 rng(6106);
    std::uniform_real_distribution<float> value(0.0f, 5000.0f);
    TNetMovePhase p;
    for (int slot = 0; slot < 7; ++slot) {
        TNetFactionTurnState f;
        f.slot = slot;
        f.credits = value(rng);
        f.petroleum = static_cast<int>(rng() % 1000);
        for (float& e : f.economy) e = value(rng);
        // Integer division gives 85 for each slot; the count is plain data and isn't tied to the
        // army list built below.
        f.armies = 600 / 7;
        f.technologies = static_cast<int>(rng() % 41);
        p.factions.push_back(f);
        // Petroleum and credits repeat those of the faction just made; the three values in the
        // inner braces are fresh draws, taken left to right as brace lists guarantee.
        p.corrections.push_back({slot, {value(rng), value(rng), value(rng)}, f.petroleum, f.credits});
    }
    for (int id = 0; id < 600; ++id) {
        TNetArmyTurnState a;
        // Ids run 0, 3, 6 up to 1797, so an army's id differs from its place in the list (except
        // for the first).
        a.id = id * 3;
        a.units = 5;
        a.potential = value(rng);
        // The range 1 to 600 matches the territory ids made further down, so each army stands in a
        // territory that exists.
        a.territory = 1 + static_cast<int>(rng() % 600);
        a.life = value(rng) / 5000.0f;
        p.armies.push_back(a);
        TNetArmyUnits units{a.id, {}};
        for (int u = 0; u < 5; ++u) units.units.push_back({u, value(rng) / 50.0f, value(rng) / 10.0f, value(rng) / 50.0f});
        p.units.push_back(std::move(units));
        // One army in ten gets a position: 60 records, for ids 0, 30, 60 up to 1770.
        if (id % 10 == 0) p.positions.push_back({a.id, value(rng), value(rng), value(rng)});
    }
    for (int id = 1; id <= 600; ++id) {
        p.territories.push_back({id, 0.1f, static_cast<int>(rng() % 7), 50, 1, false, true, false, 1000 * id});
        p.affinities.push_back({id, 50});
    }
    p.generator = {1u, 2u, 3u};
    return p;
}

// The same values as they lie in memory, section after section.
template <typename T>
void Dump(std::vector<unsigned char>& out, const std::vector<T>& list) {
    // Appends raw bytes, padding included, so T must be trivially copyable. The empty check keeps
    // memcpy away from a data() pointer that may be null.
    const std::size_t at = out.size();
    out.resize(at + list.size() * sizeof(T));
    if (!list.empty()) std::memcpy(out.data() + at, list.data(), list.size() * sizeof(T));
}
// Clearing keeps the capacity, so a reused buffer stops allocating once it has grown. No list
// lengths are written: the dump serves to be compared with another dump made in this same order,
// not to be read back.
void FlatDump(const TNetMovePhase& p, std::vector<unsigned char>& out) {
    out.clear();
    Dump(out, p.factions);
    Dump(out, p.armies);
    Dump(out, p.territories);
    out.insert(out.end(), reinterpret_cast<const unsigned char*>(p.generator.data()),
               reinterpret_cast<const unsigned char*>(p.generator.data() + 3));
    Dump(out, p.corrections);
    Dump(out, p.affinities);
    // These records hold a vector, whose own bytes are only bookkeeping, so the id and the unit
    // list are copied separately.
    for (const auto& a : p.units) {
        out.insert(out.end(), reinterpret_cast<const unsigned char*>(&a.armyId), reinterpret_cast<const unsigned char*>(&a.armyId + 1));
        Dump(out, a.units);
    }
    Dump(out, p.positions);
}

void BM_MovePhase(benchmark::State& state) {
    SetNetRoleLogSink([](const std::string&) {});
    BenchCampaign server, client;
    server.state = MakePicture();
    client.state = server.state;
    std::vector<unsigned char> flat, clientFlat;
    // Dumped once ahead of the loop, so the flat check times the comparison alone.
    FlatDump(client.state, clientFlat);
    Clock::duration build{}, check{}, flatBuild{}, flatCheck{};
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        BitStream stream = NetMessageBegin(ID_MAN_MOVE_PHASE);
        NetWriteMovePhase(NetCaptureMovePhase(server), stream);
        auto t1 = Clock::now();
        NetPacket packet;
        // Copying the stream into a packet falls between t1 and t2 and counts for neither step.
        packet.data.assign(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
        auto t2 = Clock::now();
        benchmark::DoNotOptimize(NetApplyMovePhase(packet, client));
        auto t3 = Clock::now();
        // Captures again, so both build times include taking the picture.
        FlatDump(NetCaptureMovePhase(server), flat);
        auto t4 = Clock::now();
        benchmark::DoNotOptimize(flat.size() == clientFlat.size() && std::memcmp(flat.data(), clientFlat.data(), flat.size()) == 0);
        auto t5 = Clock::now();
        build += t1 - t0;
        check += t3 - t2;
        flatBuild += t4 - t3;
        flatCheck += t5 - t4;
        bytes = stream.GetNumberOfBytesUsed();
    }
    SetNetRoleLogSink(nullptr);
    // At least 1, so the averages never divide by zero.
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    auto ms = [n](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count() / n; };
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["flat_bytes"] = static_cast<double>(flat.size());
    state.counters["build_ms"] = ms(build);
    state.counters["check_ms"] = ms(check);
    state.counters["flat_build_ms"] = ms(flatBuild);
    state.counters["flat_check_ms"] = ms(flatCheck);
    state.counters["build_vs_flat"] = ms(build) / ms(flatBuild);
    state.counters["check_vs_flat"] = ms(check) / ms(flatCheck);
}
BENCHMARK(BM_MovePhase)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
