// Saved games of the generated world (seed 7) after 20 turns played by the computer: the save
// (archive encode alone, and the whole pair written and flushed) and the decode-only load, against
// the bit coder's own throughput for the same number of values and a plain write of the same bytes.
// Counters: file bytes and archive values, so the ratios can be read off the report.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GeneratedCampaignSupport.h"
#include "Comun/SaveGameFiles.h"
#include "Comun/SaveGamesDirectory.h"
#include "Platform/Net/BitStream.h"
#include "Serialization/Coder.h"

namespace {

// The generated world after 20 computer turns, ready to save.
class SavedCampaign : public campaignbench::GeneratedCampaign {
public:
    SavedCampaign() {
        for (int turn = 0; turn < 20 && GeneratedCampaign::Ready(); ++turn) WholeTurn();
        m_saveable = GeneratedCampaign::Ready() && CreateSaveGamesFolder("SaveGames\\");
        CMANSavedGames::SetCampaignRunning(true);
    }
    bool Ready() const { return GeneratedCampaign::Ready() && m_saveable; }

private:
    bool m_saveable = false;
};

SavedCampaign& Campaign() {
    static SavedCampaign campaign;
    return campaign;
}

// Counts the codes the archive hands its coder (the repeat counts go through the same calls).
class CountingCoder final : public ICoder {
public:
    explicit CountingCoder(ICoder& inner) : m_inner(inner) {}
    bool AtEnd() const override { return m_inner.AtEnd(); }
    std::int32_t GetRemainingBits() const override { return m_inner.GetRemainingBits(); }
    void Encode(std::uint32_t code, std::uint32_t maxCode) override {
        ++count;
        m_inner.Encode(code, maxCode);
    }
    bool Decode(std::uint32_t& code, std::uint32_t maxCode) override { return m_inner.Decode(code, maxCode); }
    bool HasFailed() const override { return m_inner.HasFailed(); }
    std::uint64_t count = 0;

private:
    ICoder& m_inner;
};

std::uint64_t ValueCount() {
    static const std::uint64_t values = [] {
        BitStream stream;
        CBitCoder bits(stream);
        CountingCoder coder(bits);
        CSerializer archive;
        const saveTier root;
        return archive.WriteObject(coder, root) ? coder.count : 0;
    }();
    return values;
}

bool Skip(benchmark::State& state) {
    if (Campaign().Ready()) return false;
    state.SkipWithError("the generated world could not be made");
    return true;
}

void SaveGameEncode(benchmark::State& state) {
    if (Skip(state)) return;
    std::string bytes;
    for (auto _ : state) {
        const saveTier root;
        if (!EncodeSaveGameFile(root, bytes)) state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.counters["values"] = static_cast<double>(ValueCount());
}
BENCHMARK(SaveGameEncode)->Unit(benchmark::kMillisecond);

void SaveGamePair(benchmark::State& state) {
    if (Skip(state)) return;
    for (auto _ : state)
        if (!CMANSavedGames::SaveGame("SaveGames\\Bench")) state.SkipWithError(CMANSavedGames::GetLastError().c_str());
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size("SaveGames/Bench.sav"));
}
BENCHMARK(SaveGamePair)->Unit(benchmark::kMillisecond);

void SaveGameDecodeOnly(benchmark::State& state) {
    if (Skip(state)) return;
    std::string bytes;
    {
        const saveTier root;
        EncodeSaveGameFile(root, bytes);
    }
    const std::vector<unsigned char> payload(bytes.begin() + 45, bytes.end());
    for (auto _ : state) {
        saveTier root;
        std::string why;
        if (!DecodeSaveGamePayload(payload, root, &why)) state.SkipWithError(why.c_str());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(SaveGameDecodeOnly)->Unit(benchmark::kMillisecond);

// The bit coder alone: as many 32-bit codes as the archive writes for the save.
void BitCoderSameValues(benchmark::State& state) {
    if (Skip(state)) return;
    const std::uint64_t values = ValueCount();
    for (auto _ : state) {
        BitStream stream;
        CBitCoder coder(stream);
        for (std::uint64_t i = 0; i < values; ++i) coder.Encode(static_cast<std::uint32_t>(i * 2654435761u), 0xFFFFFFFFu);
        benchmark::DoNotOptimize(stream.GetData());
    }
    state.counters["values"] = static_cast<double>(values);
}
BENCHMARK(BitCoderSameValues)->Unit(benchmark::kMillisecond);

// A plain write of the same bytes to one file (the pair above also flushes both files to the disk).
void PlainWriteSameBytes(benchmark::State& state) {
    if (Skip(state)) return;
    std::string bytes;
    {
        const saveTier root;
        EncodeSaveGameFile(root, bytes);
    }
    for (auto _ : state) {
        std::ofstream out("SaveGames/Plain.bin", std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) state.SkipWithError("plain write failed");
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(PlainWriteSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
