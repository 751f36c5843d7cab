// The network battle's snapshot as the server sends it and a client reads it: the object manager
// of a combined-arms battle of 100 and of 500 units (tests/Support/CombinedBattleSetup's mix, map
// 0, after 60 frames of fighting) written through the server's kept archive and read through the
// client's, as every snapshot after the first of a game.
//
// Against it, in the same run: a flat image of the very same values (each a 32-bit word, copied
// with memcpy from the snapshot's value log) compressed and uncompressed with zlib at level 1.
// Reported: the snapshot's bits, microseconds to encode and to decode, the zlib image's bits and
// microseconds, and the ratios "bits_over_zlib" and "us_over_zlib" (below 1: the snapshot wins).
// Then what a joiner gets on the wire: the ID_SNAPSHOT message's bytes as the server builds it,
// the bytes the peers hand to the carrier (the message packed as the peer layer packs it) with
// the microseconds the packing takes, and both as kilobytes a second at a snapshot every 1000 ms
// (the shipped NETSNAPSHOTLAPSE) and every 500 ms.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Net/BitStream.h"
#include "Platform/Net/NetPack.h"
#include "Rts/ObjectManager.h"
#include "Serialization/Serialization.h"
#include "Support/CombinedBattleSetup.h"

namespace {

struct NetSnapshotWorld {
    int units = 0;
    std::unique_ptr<combinedbattle::CombinedBattle> battle;
    bool ok = false;
    std::string error;
};

NetSnapshotWorld& World(int units) {
    // Never destroyed: the battle goes with the process, after the services it uses.
    static NetSnapshotWorld& world = *new NetSnapshotWorld;
    if (world.units == units) return world;
    world.battle.reset();
    world = NetSnapshotWorld{};
    world.units = units;
    combinedbattle::Options options;
    options.gameDir = ZRHAB_GAME_DIR;
    options.mix[0] = combinedbattle::MixedForceMix(units, 0);
    options.mix[1] = combinedbattle::MixedForceMix(units, 1);
    options.tallies = false;
    world.battle = std::make_unique<combinedbattle::CombinedBattle>(options);
    if (!world.battle->Start()) {
        world.error = world.battle->Error();
        return world;
    }
    world.battle->OpenUnderTestOrders();
    for (int i = 1; i <= 60 && world.battle->InBattle(); ++i) {
        world.battle->Tick();
        if (i % 20 == 0) world.battle->PressOnUnderTestOrders();
    }
    world.ok = world.battle->InBattle();
    if (!world.ok) world.error = "the battle ended in the warm-up";
    return world;
}

using Clock = std::chrono::steady_clock;
double Micros(Clock::time_point t0) { return std::chrono::duration<double, std::micro>(Clock::now() - t0).count(); }

void BM_NetSnapshot(benchmark::State& state) {
    NetSnapshotWorld& world = World(static_cast<int>(state.range(0)));
    if (!world.ok) {
        state.SkipWithError(world.error.c_str());
        return;
    }
    RTSObjectManager& manager = *RTSObjectManager::GetInstancePtr();
    CSerializer serverArchive(CSerializer::ELife::LongLived), clientArchive(CSerializer::ELife::LongLived);
    // The first snapshot of the game (new objects); what is measured are the ones after it.
    {
        BitStream first;
        CBitCoder out(first);
        if (!serverArchive.WriteObject(out, manager)) {
            state.SkipWithError("the first snapshot could not be written");
            return;
        }
        BitStream in(first.GetData(), first.GetNumberOfBytesUsed(), false);
        CBitCoder reader(in);
        if (!clientArchive.ReadObject(reader, manager)) {
            state.SkipWithError("the first snapshot could not be read");
            return;
        }
    }
    double encodeUs = 0, decodeUs = 0, zipUs = 0, unzipUs = 0;
    std::uint64_t bits = 0, zipBits = 0, values = 0, messageBytes = 0, wireBytes = 0;
    double packUs = 0;
    int rounds = 0;
    bool ok = true;
    std::vector<std::uint32_t> image;
    std::vector<unsigned char> zipped, unzipped;
    for (auto _ : state) {
        BitStream stream(4096);
        CSerializer::ValueLog log;
        serverArchive.SetValueLog(&log);
        auto t0 = Clock::now();
        {
            CBitCoder out(stream);
            ok = serverArchive.WriteObject(out, manager) && ok;
        }
        encodeUs += Micros(t0);
        serverArchive.SetValueLog(nullptr);
        bits = stream.GetNumberOfBitsUsed();

        // The message as the server sends it: id, the 4-byte time, the archive; then packed.
        {
            BitStream message;
            const unsigned char id = 77;
            message.WriteBytes(&id, 1);
            message.WriteInt(static_cast<std::int32_t>(rounds));
            message.WriteBits(stream.GetData(), stream.GetNumberOfBitsUsed(), false);
            messageBytes = message.GetNumberOfBytesUsed();
            std::vector<unsigned char> packed;
            const auto p0 = Clock::now();
            const bool pack = NetPackMessage(message.GetData(), message.GetNumberOfBytesUsed(), packed);
            packUs += Micros(p0);
            wireBytes = pack ? packed.size() : messageBytes;
        }

        t0 = Clock::now();
        {
            BitStream in(stream.GetData(), stream.GetNumberOfBytesUsed(), false);
            CBitCoder reader(in);
            ok = clientArchive.ReadObject(reader, manager) && ok;
        }
        decodeUs += Micros(t0);

        // The same values as a flat image, through zlib level 1 and back.
        values = log.size();
        image.resize(log.size());
        zipped.resize(compressBound(static_cast<uLong>(image.size() * 4)));
        unzipped.resize(image.size() * 4);
        t0 = Clock::now();
        for (std::size_t i = 0; i < log.size(); ++i) image[i] = log[i].first;
        std::vector<unsigned char> flat(image.size() * 4);
        std::memcpy(flat.data(), image.data(), flat.size());
        uLongf zipLength = static_cast<uLongf>(zipped.size());
        ok = compress2(zipped.data(), &zipLength, flat.data(), static_cast<uLong>(flat.size()), 1) == Z_OK && ok;
        zipUs += Micros(t0);
        zipBits = static_cast<std::uint64_t>(zipLength) * 8;
        t0 = Clock::now();
        uLongf unzipLength = static_cast<uLongf>(unzipped.size());
        ok = uncompress(unzipped.data(), &unzipLength, zipped.data(), zipLength) == Z_OK && ok;
        std::memcpy(image.data(), unzipped.data(), unzipLength);
        unzipUs += Micros(t0);
        benchmark::DoNotOptimize(image.data());
        ++rounds;
    }
    if (!ok) {
        state.SkipWithError("a snapshot or its image did not round-trip");
        return;
    }
    const double n = rounds > 0 ? rounds : 1;
    state.counters["units"] = static_cast<double>(manager.GetUnits().size());
    state.counters["values"] = static_cast<double>(values);
    state.counters["bits"] = static_cast<double>(bits);
    state.counters["encode_us"] = encodeUs / n;
    state.counters["decode_us"] = decodeUs / n;
    state.counters["zlib_bits"] = static_cast<double>(zipBits);
    state.counters["zlib_us"] = (zipUs + unzipUs) / n;
    state.counters["bits_over_zlib"] = zipBits ? static_cast<double>(bits) / static_cast<double>(zipBits) : 0.0;
    state.counters["us_over_zlib"] = zipUs + unzipUs > 0 ? (encodeUs + decodeUs) / (zipUs + unzipUs) : 0.0;
    state.counters["message_bytes"] = static_cast<double>(messageBytes);
    state.counters["wire_bytes"] = static_cast<double>(wireBytes);
    state.counters["pack_us"] = packUs / n;
    state.counters["kb_s_1000ms"] = static_cast<double>(messageBytes) / 1024.0;
    state.counters["wire_kb_s_1000ms"] = static_cast<double>(wireBytes) / 1024.0;
    state.counters["kb_s_500ms"] = 2.0 * static_cast<double>(messageBytes) / 1024.0;
    state.counters["wire_kb_s_500ms"] = 2.0 * static_cast<double>(wireBytes) / 1024.0;
}

BENCHMARK(BM_NetSnapshot)->Arg(100)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
