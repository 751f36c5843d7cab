// Loading a whole 200 MB Dat pack entry by entry through CDataFile against reading the same file
// with plain read() calls, both from the page cache. Each iteration times both passes back to back;
// the "vs_read" counter is the CDataFile time over the plain time (1.0 = as fast as read()).
//   OpenEveryEntry: Open each entry and use it in place (GetData), as the model and shader readers do.
//   OpenAndReadEveryEntry: the same plus CDataFile::Read of the whole entry into the caller's buffer.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "Comun/DataFile.h"

namespace {

constexpr int kEntryCount = 400;
constexpr std::uint32_t kEntrySize = 512 * 1024;
constexpr const char* kFolder = "/tmp/zrhab-datapack-bench";
constexpr const char* kPackPath = "/tmp/zrhab-datapack-bench/data_files/tables.dat";

std::string EntryName(int i) {
    char name[64];
    std::snprintf(name, sizeof name, "BENCH\\ENTRY_%03d.BIN", i);
    return name;
}

void Put32(std::vector<std::uint8_t>* out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The pack, made once with a fixed seed; kept in /tmp between runs.
std::uint64_t MakePack() {
    std::vector<std::uint8_t> table = {'K', 'W', 'Y', 'N'};
    Put32(&table, 256);
    Put32(&table, 0);
    Put32(&table, kEntryCount);
    std::size_t tableSize = 16;
    for (int i = 0; i < kEntryCount; ++i) tableSize += 12 + EntryName(i).size() + 1;
    for (int i = 0; i < kEntryCount; ++i) {
        Put32(&table, static_cast<std::uint32_t>(tableSize + std::size_t{kEntrySize} * i));
        Put32(&table, kEntrySize);
        Put32(&table, 0);
        const std::string name = EntryName(i);
        table.insert(table.end(), name.begin(), name.end());
        table.push_back(0);
    }
    const std::uint64_t total = tableSize + std::uint64_t{kEntrySize} * kEntryCount;
    std::error_code ec;
    if (std::filesystem::exists(kPackPath, ec) && std::filesystem::file_size(kPackPath, ec) == total) return total;

    std::filesystem::create_directories(std::filesystem::path(kPackPath).parent_path(), ec);
    const std::string temporary = std::string(kPackPath) + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(table.data(), 1, table.size(), file);
    std::mt19937 random(20240611u);
    std::vector<std::uint32_t> entry(kEntrySize / 4);
    for (int i = 0; i < kEntryCount; ++i) {
        for (std::uint32_t& word : entry) word = random();
        std::fwrite(entry.data(), 1, kEntrySize, file);
    }
    std::fclose(file);
    std::filesystem::rename(temporary, kPackPath, ec);
    return total;
}

// Reads the whole file with read() in entry-sized pieces into one reused buffer.
std::uint64_t PlainPass(std::vector<std::uint8_t>* buffer) {
    const int file = ::open(kPackPath, O_RDONLY | O_CLOEXEC);
    if (file < 0) return 0;
    std::uint64_t sum = 0;
    for (;;) {
        const ssize_t n = ::read(file, buffer->data(), buffer->size());
        if (n <= 0) break;
        sum += (*buffer)[static_cast<std::size_t>(n) - 1];
    }
    ::close(file);
    return sum;
}

std::uint64_t DataFilePass(const std::vector<std::string>& names, std::vector<std::uint8_t>* copy) {
    CDataFile file;
    if (!file.SelectPack(15)) return 0;
    std::uint64_t sum = 0;
    for (const std::string& name : names) {
        if (!file.Open(name.c_str())) return 0;
        if (copy) {
            file.Read(copy->data(), file.GetSize());
            sum += (*copy)[kEntrySize - 1];
        } else {
            sum += file.GetData()[file.GetSize() - 1];
        }
    }
    file.Close();
    return sum;
}

void Run(benchmark::State& state, bool readIntoCaller) {
    const std::uint64_t total = MakePack();
    if (!total) {
        state.SkipWithError("cannot make the pack in /tmp");
        return;
    }
    std::filesystem::current_path(kFolder);
    std::vector<std::string> names;
    for (int i = 0; i < kEntryCount; ++i) names.push_back(EntryName(i));
    std::vector<std::uint8_t> buffer(kEntrySize);
    std::vector<std::uint8_t> copy(kEntrySize);
    // Warm the page cache and the pack's name map and buffer.
    PlainPass(&buffer);
    if (DataFilePass(names, readIntoCaller ? &copy : nullptr) == 0) {
        state.SkipWithError("the pack does not read");
        return;
    }

    using Clock = std::chrono::steady_clock;
    double plainSeconds = 0;
    double dataFileSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(PlainPass(&buffer));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(DataFilePass(names, readIntoCaller ? &copy : nullptr));
        const auto t2 = Clock::now();
        const double plain = std::chrono::duration<double>(t1 - t0).count();
        const double dataFile = std::chrono::duration<double>(t2 - t1).count();
        plainSeconds += plain;
        dataFileSeconds += dataFile;
        state.SetIterationTime(dataFile);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total));
    state.counters["plain_ms"] = plainSeconds * 1000.0 / static_cast<double>(state.iterations());
    state.counters["datafile_ms"] = dataFileSeconds * 1000.0 / static_cast<double>(state.iterations());
    state.counters["vs_read"] = plainSeconds > 0 ? dataFileSeconds / plainSeconds : 0;
}

void BM_OpenEveryEntry(benchmark::State& state) { Run(state, false); }
void BM_OpenAndReadEveryEntry(benchmark::State& state) { Run(state, true); }

}  // namespace

BENCHMARK(BM_OpenEveryEntry)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_OpenAndReadEveryEntry)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

BENCHMARK_MAIN();
