// Listing a saved-games folder of 1,000 games (2,000 files: each game's ".sav" and ".cfg", a tenth
// of the names dotted, write times in pairs so that the name order breaks ties) with
// CSaveGamesDirectory, against the least a listing can do over the same folder: one scan that keeps
// each file's name and time, one sort by name and one pass that folds each pair into a game.
// "vs_reference" is list time over reference time; the interleaved row runs both in every
// iteration so that load from other processes hits both alike. The folder is made once in a fresh
// temporary directory and removed at exit.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "Comun/SaveGamesDirectory.h"

namespace fs = std::filesystem;

namespace {

// Both listing functions compare their result with this number on each call, so a lost or split
// game shows up as an error rather than as a faster time.
constexpr int kGames = 1000;
constexpr std::int64_t kFirstTime = 1772359200;  // 2026-03-01 10:00:00 UTC

// Owns the temporary folder on disk: the constructor fills it, the destructor deletes it. If
// mkdtemp fails, both paths stay empty, and the benchmarks test Path() for that before they time
// anything.
class Folder {
public:
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "zrhab-bench-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so it needs a writable string that
        // ends in them.
        if (mkdtemp(pattern.data()) == nullptr) return;
        m_root = pattern;
        m_path = (m_root / "SaveGames").string();
        fs::create_directory(m_path);
        char name[32];
        for (int i = 0; i < kGames; ++i) {
            // Every tenth name holds a dot of its own: "Campaign.0010.sav" must list as
            // "Campaign.0010", so only the last extension may be cut off.
            if (i % 10 == 0)
                std::snprintf(name, sizeof(name), "Campaign.%04d", i);
            else
                std::snprintf(name, sizeof(name), "Game_%04d", i);
            // Integer division gives neighbours the same second: games 2 and 3 both get kFirstTime
            // + 1. The ".cfg" is one second later for every third game, so a pair's newest time is
            // not always that of its ".sav". Game 999 ends up newest, at kFirstTime + 500.
            const std::int64_t written = kFirstTime + i / 2;
            Write(std::string(name) + ".sav", written);
            Write(std::string(name) + ".cfg", written + (i % 3 == 0 ? 1 : 0));
        }
    }
    ~Folder() {
        // The error_code overload does not report a failed removal by throwing; an exception
        // leaving a destructor would end the program.
        std::error_code ignored;
        if (!m_root.empty()) fs::remove_all(m_root, ignored);
    }
    const std::string& Path() const { return m_path; }

private:
    void Write(const std::string& file, std::int64_t seconds) {
        const fs::path path = fs::path(m_path) / file;
        // The stream is a temporary, closed at the end of this statement. The time must be set
        // after that, since a later flush would stamp the file with the current time.
        std::ofstream(path, std::ios::binary) << "x";
        const auto system = std::chrono::sys_seconds(std::chrono::seconds(seconds));
        // The file clock may count from another epoch than the system clock, so the Unix seconds
        // are converted first.
        fs::last_write_time(path, std::chrono::file_clock::from_sys(system));
    }

    fs::path m_root;
    std::string m_path;
};

const Folder& TheFolder() {
    // Made on the first call. Each benchmark calls this before it reads its start time, so
    // creating the files is not timed.
    static const Folder folder;
    return folder;
}

bool ListWithDirectory() {
    const CSaveGamesDirectory list(TheFolder().Path());
    benchmark::DoNotOptimize(list.GetNewestName());
    return list.GetCount() == static_cast<std::size_t>(kGames);
}

struct ScannedFile {
    std::string name;  // without its extension
    std::int64_t time;
    bool game;  // ".sav"
};

bool ListWithScanSortAndPass() {
    std::vector<ScannedFile> files;
    std::error_code error;
    for (fs::directory_iterator it(TheFolder().Path(), error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        const std::string file = it->path().filename().string();
        const bool game = file.ends_with(".sav");
        if (!game && !file.ends_with(".cfg")) continue;
        const auto written = std::chrono::file_clock::to_sys(it->last_write_time(error));
        // Both extensions are four characters long, so one cut serves both: "Game_0001.sav"
        // becomes "Game_0001".
        files.push_back({file.substr(0, file.size() - 4),
                         std::chrono::duration_cast<std::chrono::seconds>(written.time_since_epoch()).count(), game});
    }
    // The order of two files with equal names is left open; the pass below takes a maximum and a
    // logical or, which do not depend on it.
    std::sort(files.begin(), files.end(), [](const ScannedFile& a, const ScannedFile& b) { return a.name < b.name; });
    std::vector<SavedGameEntry> games;
    games.reserve(files.size() / 2);
    // Each turn takes the run of files with one name. "Campaign.0000" has times kFirstTime and
    // kFirstTime + 1, so it yields one game with the later time, and the next run starts at index
    // 2. The first comparison is of a file with itself, so next moves on by at least one.
    for (std::size_t at = 0; at < files.size();) {
        std::size_t next = at;
        std::int64_t newest = 0;
        bool game = false;
        for (; next < files.size() && files[next].name == files[at].name; ++next) {
            newest = std::max(newest, files[next].time);
            game = game || files[next].game;
        }
        // A ".cfg" without its ".sav" makes no game.
        if (game) games.push_back({files[at].name, newest});
        at = next;
    }
    benchmark::DoNotOptimize(games.data());
    return games.size() == static_cast<std::size_t>(kGames);
}

// Written by BM_ScanSortAndPass and read by BM_SaveGamesDirectory, which is registered after it.
// Stays 0 when the reference has not run, for example under a filter, and the ratio is then left
// out.
double g_referenceNs = 0.0;

void BM_ScanSortAndPass(benchmark::State& state) {
    if (TheFolder().Path().empty()) state.SkipWithError("no temporary folder");
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (!ListWithScanSortAndPass()) state.SkipWithError("reference listing failed");
    }
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    // The lower bound of 1 keeps the division defined when the run was skipped and made no
    // iterations.
    g_referenceNs = elapsed.count() / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["games"] = kGames;
}
BENCHMARK(BM_ScanSortAndPass)->Unit(benchmark::kMillisecond);

void BM_SaveGamesDirectory(benchmark::State& state) {
    if (TheFolder().Path().empty()) state.SkipWithError("no temporary folder");
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (!ListWithDirectory()) state.SkipWithError("the list does not hold every game");
    }
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    const double ns = elapsed.count() / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["games"] = kGames;
    if (g_referenceNs > 0.0) state.counters["vs_reference"] = ns / g_referenceNs;
}
BENCHMARK(BM_SaveGamesDirectory)->Unit(benchmark::kMillisecond);

void BM_Interleaved(benchmark::State& state) {
    if (TheFolder().Path().empty()) state.SkipWithError("no temporary folder");
    using Clock = std::chrono::steady_clock;
    Clock::duration list{}, reference{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!ListWithDirectory()) state.SkipWithError("the list does not hold every game");
        // One clock reading ends the first half and starts the second, so no time falls between
        // them.
        const auto t1 = Clock::now();
        if (!ListWithScanSortAndPass()) state.SkipWithError("reference listing failed");
        const auto t2 = Clock::now();
        list += t1 - t0;
        reference += t2 - t1;
    }
    const double iterations = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    const double listMs = std::chrono::duration<double, std::milli>(list).count() / iterations;
    const double referenceMs = std::chrono::duration<double, std::milli>(reference).count() / iterations;
    state.counters["list_ms"] = listMs;
    state.counters["reference_ms"] = referenceMs;
    if (referenceMs > 0.0) state.counters["vs_reference"] = listMs / referenceMs;
}
BENCHMARK(BM_Interleaved)->Unit(benchmark::kMillisecond);

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
