// The object archive against its limit: 1,000,000 mixed values (ints, floats, bools, short
// strings, pointers) in 200,000 records, written to and read from a bit stream, against a plain
// copy of the same values into a byte buffer and back. Records hold a random int, float, bool, a
// string of 3 to 8 letters and a pointer to one of 1,000 shared objects; fixed seed.
// "values_per_s" is the throughput; "vs_copy" is archive time over copy time, measured in the same
// iterations so that load from other processes hits both alike.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Platform/Net/BitStream.h"
#include "Serialization/Serialization.h"

namespace {

// Two benchmarks time an archive and a hand-written byte copy over the same records, one for
// writing and one for reading. Source builds one filled World on first use, and both benchmarks
// take their values from it. ArchiveWrite and CopyWrite each produce a buffer, which ArchiveRead
// and CopyRead unpack into a second World, so a write has to come before a read. Report turns the
// two time totals into averages, rates and a ratio.
constexpr int kRecords = 200000;
constexpr int kValuesPerRecord = 5;
constexpr int kTargets = 1000;

class BenchTarget : public CSerializable<BenchTarget> {
public:
    int id = 0;
};

struct BenchRecord {
    int number = 0;
    float amount = 0.0f;
    bool flag = false;
    std::string label;
    BenchTarget* target = nullptr;
};

class BenchRoot : public CSerializable<BenchRoot> {
public:
    std::vector<BenchTarget*> targets;
    std::vector<BenchRecord> records;
};

}  // namespace

ZR_CLASS_DESCRIPTION(BenchTarget) {
    SetClassName("BenchTarget");
    AddMember(&BenchTarget::id);
}
// A field added to BenchRecord needs an AddMember here, a place in CopyWrite and CopyRead and a
// new kValuesPerRecord, or the archive and the copy stop doing the same work.
ZR_CLASS_DESCRIPTION(BenchRecord) {
    SetClassName("BenchRecord");
    SetTypeName("struct BenchRecord");
    AddMember(&BenchRecord::number);
    AddMember(&BenchRecord::amount);
    AddMember(&BenchRecord::flag);
    AddMember(&BenchRecord::label);
    AddMember(&BenchRecord::target);
}
ZR_CLASS_DESCRIPTION(BenchRoot) {
    SetClassName("BenchRoot");
    AddMember(&BenchRoot::targets);
    AddMember(&BenchRoot::records);
}

namespace {

// The root and its records hold raw pointers into targets, so that vector is sized once and must
// not grow: a reallocation would leave them dangling.
struct World {
    std::vector<BenchTarget> targets;
    BenchRoot root;

    World() : targets(kTargets) {
        for (int i = 0; i < kTargets; ++i) {
            targets[i].id = i;
            root.targets.push_back(&targets[i]);
        }
        root.records.resize(kRecords);
    }

    void Fill() {
        // The generator is local and seeded here, so a repeated call gives the same values. The
        // distributions may differ between standard libraries, so the values are repeatable only
        // within one.
        std::mt19937 rng(20240612);
        std::uniform_int_distribution<int> number(-100000, 100000);
        std::uniform_real_distribution<float> amount(-1000.0f, 1000.0f);
        std::uniform_int_distribution<int> length(3, 8);
        // Drawn as int and narrowed later, because the standard does not allow char as the type of
        // this distribution.
        std::uniform_int_distribution<int> letter('a', 'z');
        std::uniform_int_distribution<int> target(0, kTargets - 1);
        for (BenchRecord& r : root.records) {
            r.number = number(rng);
            r.amount = amount(rng);
            r.flag = (rng() & 1) != 0;
            r.label.resize(static_cast<std::size_t>(length(rng)));
            for (char& c : r.label) c = static_cast<char>(letter(rng));
            r.target = &targets[static_cast<std::size_t>(target(rng))];
        }
    }
};

World& Source() {
    // Returning w may move it, but a moved vector hands over its buffer, so the pointers into
    // targets stay valid. A copied World would still point at the targets of the one it was copied
    // from.
    static World world = [] {
        World w;
        w.Fill();
        return w;
    }();
    return world;
}

bool ArchiveWrite(const World& world, BitStream& stream) {
    // BM_Write passes the same stream in each iteration, so the previous content has to go first.
    stream.Reset();
    CBitCoder coder(stream);
    CSerializer archive(CSerializer::ELife::OneRun);
    return archive.WriteObject(coder, world.root);
}

bool ArchiveRead(const BitStream& written, World& into) {
    // Each read gets its own stream over the written bytes and so starts at their beginning; the
    // written stream is const and can be read again in the next iteration.
    BitStream stream(written.GetData(), written.GetNumberOfBytesUsed(), false);
    CBitCoder coder(stream);
    CSerializer archive(CSerializer::ELife::OneRun);
    return archive.ReadObject(coder, into.root);
}

// The limit: the same values copied into bytes (the pointer as its target's index) and back.
void CopyWrite(const World& world, std::vector<unsigned char>& out) {
    // 32 bytes a record is an upper bound: 10 fixed bytes, at most 8 letters and a 4-byte index
    // make 22. The last line of the function cuts the buffer to what was used.
    out.resize(static_cast<std::size_t>(kRecords) * 32);
    unsigned char* p = out.data();
    for (const BenchRecord& r : world.root.records) {
        std::memcpy(p, &r.number, 4);
        std::memcpy(p + 4, &r.amount, 4);
        p[8] = r.flag ? 1 : 0;
        // The length takes one byte, so a label must not exceed 255 letters. A label of 5 letters
        // gives a record of 10 + 5 + 4 = 19 bytes.
        p[9] = static_cast<unsigned char>(r.label.size());
        std::memcpy(p + 10, r.label.data(), r.label.size());
        p += 10 + r.label.size();
        // The id serves as the index because the World constructor gives targets[i] the id i.
        const std::int32_t index = r.target->id;
        std::memcpy(p, &index, 4);
        p += 4;
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
}

void CopyRead(const std::vector<unsigned char>& in, World& into) {
    const unsigned char* p = in.data();
    // The number of records comes from the destination, not from the bytes, so it must already
    // hold as many records as were written.
    for (BenchRecord& r : into.root.records) {
        std::memcpy(&r.number, p, 4);
        std::memcpy(&r.amount, p + 4, 4);
        r.flag = p[8] != 0;
        r.label.assign(reinterpret_cast<const char*>(p + 10), p[9]);
        p += 10 + p[9];
        std::int32_t index = 0;
        std::memcpy(&index, p, 4);
        r.target = &into.targets[static_cast<std::size_t>(index)];
        p += 4;
    }
}

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Report(benchmark::State& state, Clock::duration archive, Clock::duration copy) {
    // At least 1, so that the averages never divide by zero.
    const double iterations = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    const double archiveMs = Ms(archive) / iterations;
    const double copyMs = Ms(copy) / iterations;
    const double values = static_cast<double>(kRecords) * kValuesPerRecord;
    state.counters["archive_ms"] = archiveMs;
    state.counters["copy_ms"] = copyMs;
    // With an archive time of 50 ms this gives 1,000,000 / 0.05 = 20,000,000 values per second.
    // Only the records' fields are counted, not the ids of the shared targets.
    state.counters["values_per_s"] = archiveMs > 0 ? values / (archiveMs / 1000.0) : 0.0;
    state.counters["copy_values_per_s"] = copyMs > 0 ? values / (copyMs / 1000.0) : 0.0;
    if (copyMs > 0) state.counters["vs_copy"] = archiveMs / copyMs;
}

void BM_Write(benchmark::State& state) {
    const World& world = Source();
    // Stream and bytes outlive the iterations, so after the first one the byte vector reuses its
    // capacity instead of allocating again.
    BitStream stream;
    std::vector<unsigned char> bytes;
    Clock::duration archive{}, copy{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!ArchiveWrite(world, stream)) state.SkipWithError("archive write failed");
        const auto t1 = Clock::now();
        CopyWrite(world, bytes);
        benchmark::DoNotOptimize(bytes.data());
        const auto t2 = Clock::now();
        archive += t1 - t0;
        copy += t2 - t1;
    }
    Report(state, archive, copy);
    state.counters["stream_bytes"] = stream.GetNumberOfBytesUsed();
    state.counters["copy_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond);

void BM_Read(benchmark::State& state) {
    const World& world = Source();
    BitStream stream;
    std::vector<unsigned char> bytes;
    if (!ArchiveWrite(world, stream)) state.SkipWithError("archive write failed");
    CopyWrite(world, bytes);
    // Not filled, but its constructor already makes the 1,000 targets and 200,000 empty records
    // that CopyRead writes into.
    World into;
    Clock::duration archive{}, copy{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!ArchiveRead(stream, into)) state.SkipWithError("archive read failed");
        const auto t1 = Clock::now();
        CopyRead(bytes, into);
        benchmark::DoNotOptimize(into.root.records.data());
        const auto t2 = Clock::now();
        archive += t1 - t0;
        copy += t2 - t1;
    }
    if (into.root.records.back().label != world.root.records.back().label) state.SkipWithError("values differ");
    Report(state, archive, copy);
}
BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
