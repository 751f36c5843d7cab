// Saved games of the generated world (seed 7) after 50 turns played by the computer (played once,
// in the fixture): the save (archive encode alone, and the whole pair written and flushed), the
// load (the game's LoadGame: file read, decode, checks) and the decode alone. References, each of
// the same bytes or values: the bit coder's own write and read of as many codes; a plain write of
// the bytes without a flush (against the encode, neither flushes); the same two files written
// durably with one flush each and one of the folder (against the pair, both flush); a plain read
// of the file (against the load). The decode reports its time over the encode's, both timed here
// on the same world ("decode_over_encode").
// Counters: file bytes and archive values, so the ratios can be read off the report.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GeneratedCampaignSupport.h"
#include "Comun/SaveGameFiles.h"
#include "Comun/SaveGamesDirectory.h"
#include "Platform/Net/BitStream.h"
#include "Serialization/Coder.h"

namespace {

// The generated world after 50 computer turns, ready to save.
class SavedCampaign : public campaignbench::GeneratedCampaign {
public:
    SavedCampaign() {
        for (int turn = 0; turn < 50 && GeneratedCampaign::Ready(); ++turn) WholeTurn();
        // The turn is part of a running campaign (each benchmark may run alone).
        CMANTurn::GetInstancePtr();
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
        CSerializer archive(CSerializer::ELife::OneRun);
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
    state.counters["values"] = static_cast<double>(ValueCount());
    // The encode and the decode of the same world timed side by side, five of each.
    using Clock = std::chrono::steady_clock;
    double encodeSeconds = 0.0, decodeSeconds = 0.0;
    for (int i = 0; i < 5; ++i) {
        const Clock::time_point start = Clock::now();
        {
            const saveTier root;
            std::string again;
            EncodeSaveGameFile(root, again);
        }
        const Clock::time_point middle = Clock::now();
        {
            saveTier root;
            DecodeSaveGamePayload(payload, root, nullptr);
        }
        const Clock::time_point end = Clock::now();
        encodeSeconds += std::chrono::duration<double>(middle - start).count();
        decodeSeconds += std::chrono::duration<double>(end - middle).count();
    }
    state.counters["decode_over_encode"] = encodeSeconds > 0.0 ? decodeSeconds / encodeSeconds : 0.0;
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

// The bit coder alone: as many 32-bit codes read back as the archive reads for the load.
void BitCoderReadSameValues(benchmark::State& state) {
    if (Skip(state)) return;
    const std::uint64_t values = ValueCount();
    BitStream written;
    {
        CBitCoder coder(written);
        for (std::uint64_t i = 0; i < values; ++i) coder.Encode(static_cast<std::uint32_t>(i * 2654435761u), 0xFFFFFFFFu);
    }
    for (auto _ : state) {
        BitStream stream(written.GetData(), written.GetNumberOfBytesUsed(), false);
        CBitCoder coder(stream);
        std::uint32_t sum = 0;
        for (std::uint64_t i = 0; i < values; ++i) {
            std::uint32_t code = 0;
            coder.Decode(code, 0xFFFFFFFFu);
            sum += code;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["values"] = static_cast<double>(values);
}
BENCHMARK(BitCoderReadSameValues)->Unit(benchmark::kMillisecond);

// The game's load of the saved game: the file read, the decode into the running campaign, the
// checks and the after-load refresh.
void SaveGameLoad(benchmark::State& state) {
    if (Skip(state)) return;
    if (!CMANSavedGames::SaveGame("SaveGames\\Bench")) {
        state.SkipWithError(CMANSavedGames::GetLastError().c_str());
        return;
    }
    for (auto _ : state)
        if (!CMANSavedGames::LoadGame("SaveGames\\Bench.sav")) state.SkipWithError(CMANSavedGames::GetLastError().c_str());
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size("SaveGames/Bench.sav"));
}
BENCHMARK(SaveGameLoad)->Unit(benchmark::kMillisecond);

// A plain read of the same file into memory: the reference of the load.
void PlainReadSameFile(benchmark::State& state) {
    if (Skip(state)) return;
    if (!std::filesystem::exists("SaveGames/Bench.sav") && !CMANSavedGames::SaveGame("SaveGames\\Bench")) {
        state.SkipWithError("no saved game to read");
        return;
    }
    std::string bytes;
    for (auto _ : state) {
        std::ifstream in("SaveGames/Bench.sav", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(PlainReadSameFile)->Unit(benchmark::kMillisecond);

// Writes bytes to path and flushes them, as a durable write must.
bool WriteAndFlush(const char* path, const std::string& bytes) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ok = ::fsync(fd) == 0 && ok;
    return ::close(fd) == 0 && ok;
}

// The pair's two files written durably without its encode or its commit protocol: each file
// written and flushed, then the folder flushed. The reference of the pair, both with fsync.
void PlainDurableWriteSameBytes(benchmark::State& state) {
    if (Skip(state)) return;
    std::string sav, cfg;
    {
        const saveTier root;
        EncodeSaveGameFile(root, sav);
        EncodeGameConfigFile(*C_Config::GetInstancePtr(), cfg);
    }
    for (auto _ : state) {
        bool ok = WriteAndFlush("SaveGames/Plain.sav", sav) && WriteAndFlush("SaveGames/Plain.cfg", cfg);
        const int folder = ::open("SaveGames", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ok = folder >= 0 && ::fsync(folder) == 0 && ok;
        if (folder >= 0) ::close(folder);
        if (!ok) state.SkipWithError("durable write failed");
    }
    state.counters["bytes"] = static_cast<double>(sav.size() + cfg.size());
}
BENCHMARK(PlainDurableWriteSameBytes)->Unit(benchmark::kMillisecond);

// A plain write of the same bytes to one file without a flush: the reference of the encode's
// write-out, neither flushing.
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
