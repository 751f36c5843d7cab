// The network field codings against plain 32-bit writes into the same kind of stream, and the
// data-file digest against md5sum.
// - cint: 1,000,000 integers (a third below 16, a third below 65,536, the rest any 32 bits) as
//   compressed integers, against the same integers as plain ints.
// - cfloat: 1,000,000 floats in [-1, 1] as 16-bit compressed floats, against plain floats.
// - string: 100,000 texts of 4 to 60 printable characters Huffman-coded, against their bytes
//   written as 32-bit words.
// Each measures both in the same iterations; "MB_per_s" counts the values' own bytes (4 per int or
// float, 1 per character); "vs_plain" is coding time over plain time.
// - digest: a 50 MB file of random bytes made in a temporary folder, digested by the game's
//   reader and by `md5sum`; "vs_md5sum" is the game's time over md5sum's (its process start
//   included). Fixed seeds throughout.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Net/DataFileChecksum.h"
#include "Platform/Net/BitStream.h"
#include "Platform/Net/StringCompressor.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void Report(benchmark::State& state, double bytes, Clock::duration coded, Clock::duration plain) {
    const double iterations = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    const double codedS = Seconds(coded) / iterations;
    const double plainS = Seconds(plain) / iterations;
    state.counters["MB_per_s"] = bytes / codedS / 1e6;
    state.counters["plain_MB_per_s"] = bytes / plainS / 1e6;
    state.counters["vs_plain"] = codedS / plainS;
}

const std::vector<std::uint32_t>& Integers() {
    static const std::vector<std::uint32_t> values = [] {
        std::mt19937 rng(6001);
        std::vector<std::uint32_t> v(1000000);
        for (std::size_t i = 0; i < v.size(); ++i) {
            const std::uint32_t r = static_cast<std::uint32_t>(rng());
            v[i] = i % 3 == 0 ? r & 0xF : i % 3 == 1 ? r & 0xFFFF : r;
        }
        return v;
    }();
    return values;
}

void BM_CompressedInt(benchmark::State& state) {
    const auto& values = Integers();
    BitStream stream(8u << 20);
    Clock::duration coded{}, plain{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        stream.Reset();
        for (const std::uint32_t v : values) stream.WriteCompressed(v);
        benchmark::DoNotOptimize(stream.GetData());
        auto t1 = Clock::now();
        stream.Reset();
        for (const std::uint32_t v : values) stream.WriteInt(static_cast<std::int32_t>(v));
        benchmark::DoNotOptimize(stream.GetData());
        auto t2 = Clock::now();
        coded += t1 - t0;
        plain += t2 - t1;
    }
    Report(state, 4.0 * static_cast<double>(values.size()), coded, plain);
}
BENCHMARK(BM_CompressedInt)->Unit(benchmark::kMillisecond);

void BM_CompressedFloat(benchmark::State& state) {
    std::mt19937 rng(6002);
    std::uniform_real_distribution<float> any(-1.0f, 1.0f);
    std::vector<float> values(1000000);
    for (float& f : values) f = any(rng);
    BitStream stream(8u << 20);
    Clock::duration coded{}, plain{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        stream.Reset();
        for (const float v : values) stream.WriteCompressedFloat(v);
        benchmark::DoNotOptimize(stream.GetData());
        auto t1 = Clock::now();
        stream.Reset();
        for (const float v : values) stream.WriteFloat(v);
        benchmark::DoNotOptimize(stream.GetData());
        auto t2 = Clock::now();
        coded += t1 - t0;
        plain += t2 - t1;
    }
    Report(state, 4.0 * static_cast<double>(values.size()), coded, plain);
}
BENCHMARK(BM_CompressedFloat)->Unit(benchmark::kMillisecond);

void BM_String(benchmark::State& state) {
    std::mt19937 rng(6003);
    std::uniform_int_distribution<int> length(4, 60);
    std::uniform_int_distribution<int> printable(0x20, 0x7E);
    static const char kWords[] = "the army moves north at dawn and holds the bridge ";
    std::vector<std::string> texts(100000);
    double bytes = 0;
    for (std::string& t : texts) {
        t.resize(static_cast<std::size_t>(length(rng)));
        // Mostly words, some other characters: what names and chat lines look like.
        for (std::size_t i = 0; i < t.size(); ++i)
            t[i] = rng() % 8 ? kWords[(i + rng() % 7) % (sizeof kWords - 1)] : static_cast<char>(printable(rng));
        bytes += static_cast<double>(t.size());
    }
    BitStream stream(16u << 20);
    Clock::duration coded{}, plain{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        stream.Reset();
        for (const std::string& t : texts) StringCompressor::EncodeString(t, 80, stream);
        benchmark::DoNotOptimize(stream.GetData());
        auto t1 = Clock::now();
        stream.Reset();
        for (const std::string& t : texts) {
            for (std::size_t i = 0; i < t.size(); i += 4) {
                std::uint32_t word = 0;
                std::memcpy(&word, t.data() + i, std::min<std::size_t>(4, t.size() - i));
                stream.WriteBitsOfValue(word, 32);
            }
        }
        benchmark::DoNotOptimize(stream.GetData());
        auto t2 = Clock::now();
        coded += t1 - t0;
        plain += t2 - t1;
    }
    Report(state, bytes, coded, plain);
}
BENCHMARK(BM_String)->Unit(benchmark::kMillisecond);

// The 50 MB pack in its own folder, removed when the benchmark ends.
struct BigPack {
    std::filesystem::path folder;
    std::filesystem::path previous;
    bool made = false;
    BigPack() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zrhab-netbench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        folder = pattern;
        previous = std::filesystem::current_path();
        std::filesystem::create_directory(folder / "data_files");
        std::ofstream out(folder / "data_files" / "map_007.dat", std::ios::binary);
        std::mt19937 rng(6004);
        std::vector<std::uint32_t> block(1 << 16);
        for (int i = 0; i < 50 * 1000 * 1000 / static_cast<int>(block.size() * 4); ++i) {
            for (auto& w : block) w = static_cast<std::uint32_t>(rng());
            out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 4));
        }
        made = static_cast<bool>(out);
        std::filesystem::current_path(folder);
    }
    ~BigPack() {
        std::error_code ec;
        if (!previous.empty()) std::filesystem::current_path(previous, ec);
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }
};

std::string Md5sum(const std::string& path) {
    std::FILE* pipe = popen(("md5sum '" + path + "'").c_str(), "r");
    if (!pipe) return {};
    char digest[33] = {};
    const std::size_t got = std::fread(digest, 1, 32, pipe);
    pclose(pipe);
    return got == 32 ? std::string(digest, 32) : std::string();
}

void BM_Digest50MB(benchmark::State& state) {
    BigPack pack;
    if (!pack.made) {
        state.SkipWithError("cannot write the 50 MB file");
        return;
    }
    const std::string gamePath = NetMapPackPath(7);
    Clock::duration ours{}, theirs{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        const std::string digest = NetFileDigest(gamePath);
        auto t1 = Clock::now();
        const std::string reference = Md5sum("data_files/map_007.dat");
        auto t2 = Clock::now();
        if (digest.empty() || digest != reference) {
            state.SkipWithError("the digest differs from md5sum's");
            return;
        }
        ours += t1 - t0;
        theirs += t2 - t1;
    }
    const double iterations = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["MB_per_s"] = 50.0 / (Seconds(ours) / iterations);
    state.counters["md5sum_MB_per_s"] = 50.0 / (Seconds(theirs) / iterations);
    state.counters["vs_md5sum"] = Seconds(ours) / Seconds(theirs);
}
BENCHMARK(BM_Digest50MB)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
