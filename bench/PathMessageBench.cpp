// The path update message's path: a unit's path of 1,000 cells written through its descriptor
// (a presence bit, the count, each cell's x and z) and read back into a path taken from the
// battle's path pool, as a client applies it, against a std::vector copy of the same cells into a
// warm vector. Reported: nanoseconds per message to encode and to decode, the copy's, the ratios
// "encode_over_copy" and "decode_over_copy", the message's bytes, and the allocations per message
// of each (counted by the memory manager; with warm storage none are wanted: the archives are
// restarted per message, the stream and the pool's paths keep their room).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "Comun/MathDescriptors.h"
#include "Platform/Net/BitStream.h"
#include "Rts/Ai/PathStorage.h"
#include "Rts/PathDescriptor.h"
#include "Rts/PathFinder.h"
#include "Serialization/Serialization.h"
#include "Services/Log.h"
#include "Services/MemManager.h"

namespace {

struct PathMessage : CSerializable<PathMessage> {
    T_CellPath* path = nullptr;
};

}  // namespace

ZR_CLASS_DESCRIPTION(PathMessage) {
    SetClassName("PathMessage");
    AddMemberAt<T_CellPath*>(+[](PathMessage& message) -> T_CellPath*& { return message.path; },
                             std::make_unique<CPathMPDescriptor>());
}

namespace {

// The battle's path pool behind the units' path service.
class PooledPathService : public CRTSGridPathFinder {
public:
    T_CellPath* TakePath() override { return pool.NewPath(); }
    void GivePath(T_CellPath* path) override { pool.FreePath(path); }
    AI::PathStorage<T_MpPto> pool;
};

constexpr int kPoints = 1000;

std::uint64_t Allocations() { return LowFragMemManager::GetInstancePtr()->GetAllocationCount(); }

void BM_PathMessage(benchmark::State& state) {
    // The descriptor logs each path it writes and reads at the normal level; composing those lines
    // is the log's cost, not the message's: measured with the log at the error level.
    C_Log* log = C_Log::GetInstancePtr();
    log->SetFileName("/dev/null");
    log->SetMessageBoxes(false);
    log->Open(LOG_LEVEL_ERROR);
    PooledPathService service;
    RTSPathFinder::Install(&service);
    service.pool.Init();

    PathMessage sent;
    sent.path = service.pool.NewPath();
    for (int i = 0; i < kPoints; ++i) sent.path->cells.push_back({300 + i % 211, 200 + i / 211});
    PathMessage received;
    received.path = service.pool.NewPath();
    std::vector<T_MpPto> copy;
    copy.reserve(kPoints);

    BitStream stream;
    // The node's archives live on from message to message; each message is a run of its own.
    CSerializer writer(CSerializer::ELife::OneRun);
    CSerializer reader(CSerializer::ELife::OneRun);
    double encodeNs = 0.0, decodeNs = 0.0, copyNs = 0.0;
    std::uint64_t encodeAllocs = 0, decodeAllocs = 0, copyAllocs = 0;
    std::uint64_t bytes = 0;
    bool ok = true;
    std::int64_t messages = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        std::uint64_t a0 = Allocations();
        auto t0 = Clock::now();
        stream.Reset();
        {
            CBitCoder coder(stream);
            writer.Restart();
            ok = writer.WriteObject(coder, sent) && ok;
        }
        encodeNs += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        encodeAllocs += Allocations() - a0;
        bytes = stream.GetNumberOfBytesUsed();

        a0 = Allocations();
        t0 = Clock::now();
        {
            BitStream in(stream.GetData(), stream.GetNumberOfBytesUsed(), false);
            CBitCoder coder(in);
            reader.Restart();
            T_CellPath* before = received.path;
            ok = reader.ReadObject(coder, received) && ok;
            // The client gives its unit's old path back once the message was applied.
            if (received.path != before) service.pool.FreePath(before);
        }
        decodeNs += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        decodeAllocs += Allocations() - a0;

        a0 = Allocations();
        t0 = Clock::now();
        copy.assign(sent.path->cells.begin(), sent.path->cells.end());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        copyNs += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        copyAllocs += Allocations() - a0;
        ++messages;
    }
    if (!ok || received.path == nullptr || received.path->cells != sent.path->cells) {
        state.SkipWithError("the path did not survive the message");
    }
    const double n = messages > 0 ? static_cast<double>(messages) : 1.0;
    state.counters["encode_ns"] = encodeNs / n;
    state.counters["decode_ns"] = decodeNs / n;
    state.counters["copy_ns"] = copyNs / n;
    state.counters["encode_over_copy"] = copyNs > 0.0 ? encodeNs / copyNs : 0.0;
    state.counters["decode_over_copy"] = copyNs > 0.0 ? decodeNs / copyNs : 0.0;
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["encode_allocs"] = static_cast<double>(encodeAllocs) / n;
    state.counters["decode_allocs"] = static_cast<double>(decodeAllocs) / n;
    state.counters["copy_allocs"] = static_cast<double>(copyAllocs) / n;
    service.pool.FreePath(sent.path);
    service.pool.FreePath(received.path);
    RTSPathFinder::Install(nullptr);
}
BENCHMARK(BM_PathMessage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
