// The video environment page's Apply: C_Config::SaveVideoEnvironmentConfig rewriting its group in
// the game's default configuration file, against the least such a write can do: one pass that
// reads the file, replaces the same keys' values on their lines and writes the text to a temporary
// name renamed into place. Each iteration flips the group's switches, so both write real changes.
// "vs_reference" is Apply time over reference time; the interleaved row runs both in every
// iteration so that load from other processes hits both alike.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "Config/Config.h"
#include "Config/SettingRanges.h"
#include "Services/Log.h"

namespace fs = std::filesystem;

namespace {

// The keys the environment writer writes, in its order.
const char* const kKeys[] = {"RENDER_DETAIL_TEXTURES", "RENDER_HIERBA", "RENDER_WATER_QUALITY",
                             "RENDER_WATER_REFLECTIONS", "RENDER_WATER_REFRACTIONS", "RENDER_EXTERIORES",
                             "RENDER_OBJETOS_EXTERIORES", "RENDER_CLOUDS", "RENDER_ATMOSPHERICS", "RENDER_WIND",
                             "RENDER_SHADOWMAPS", "RENDER_TREES", "GROUND_HOLES_QUALITY"};

// Holds two files that start with the same default settings text, one for each way of writing, so
// neither side rewrites the other's output.
class Folder {
public:
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "zrhab-bench-XXXXXX").string();
        // mkdtemp fills in the X's inside pattern itself, so pattern holds the real path
        // afterwards. On failure m_root stays empty, which is what Ok() tests.
        if (mkdtemp(pattern.data()) == nullptr) return;
        m_root = pattern;
        const std::string text(DefaultSettingsText());
        // The unnamed stream closes at the end of its statement, so the text is on file before
        // anything reads it.
        std::ofstream(Game(), std::ios::binary) << text;
        std::ofstream(Copy(), std::ios::binary) << text;
    }
    ~Folder() {
        std::error_code ignored;
        // After a failed constructor there is nothing to remove, and the error code keeps a
        // filesystem error from being thrown out of the destructor.
        if (!m_root.empty()) fs::remove_all(m_root, ignored);
    }
    bool Ok() const { return !m_root.empty(); }
    std::string Game() const { return (m_root / C_Config::kFileName).string(); }
    std::string Copy() const { return (m_root / "copy.ini").string(); }

private:
    fs::path m_root;
};

// Made on the first call and kept until the program exits. Config() calls this while building its
// own static, so the folder is finished first and destroyed last.
const Folder& TheFolder() {
    static const Folder folder;
    return folder;
}

// The one settings object behind both ways of writing: the writer saves it to Game(), the single
// pass takes its values for Copy().
C_Config& Config() {
    static C_Config config = [] {
        C_Config c;
        c.SetFileName(TheFolder().Game());
        return c;
    }();
    return config;
}

// Each of the thirteen settings differs between on and off, some in the opposite sense: on gives
// water quality 2 and wind off, off gives 1 and wind on.
void Flip(C_Config& c, bool on) {
    c.RENDER_DETAIL_TEXTURES = on;
    c.RENDER_HIERBA = on ? 1 : 0;
    c.RENDER_WATER_QUALITY = on ? 2 : 1;
    c.waterReflections = on;
    c.waterRefractions = !on;
    c.RENDER_EXTERIORES = on;
    c.RENDER_OBJETOS_EXTERIORES = on;
    c.RENDER_CLOUDS = on;
    c.RENDER_ATMOSPHERICS = on;
    c.RENDER_WIND = !on;
    c.RENDER_SHADOWMAPS = !on;
    c.RENDER_TREES = on ? 2 : 1;
    c.GROUND_HOLES_QUALITY = on ? 1 : 0;
}

bool ApplyWithWriter(bool on) {
    Flip(Config(), on);
    return Config().SaveVideoEnvironmentConfig();
}

// One pass over the copy: read, replace each key's value on its own line, write, rename.
bool ApplyWithOnePass(bool on) {
    std::string text;
    {
        std::ifstream in(TheFolder().Copy(), std::ios::binary);
        if (!in) return false;
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The values are those the last Flip left, so callers must flip first: BM_OnePassRewrite does
    // it directly, BM_Interleaved through ApplyWithWriter.
    const C_Config& c = Config();
    // Paired with kKeys by index, so both lists must keep the same order and length.
    const int values[] = {c.RENDER_DETAIL_TEXTURES,    c.RENDER_HIERBA,   c.RENDER_WATER_QUALITY,
                          c.waterReflections,          c.waterRefractions, c.RENDER_EXTERIORES,
                          c.RENDER_OBJETOS_EXTERIORES, c.RENDER_CLOUDS,   c.RENDER_ATMOSPHERICS,
                          c.RENDER_WIND,               c.RENDER_SHADOWMAPS, c.RENDER_TREES,
                          c.GROUND_HOLES_QUALITY};
    (void)on;
    for (std::size_t k = 0; k < std::size(kKeys); ++k) {
        const std::string head = std::string(kKeys[k]) + "=";
        // The newline before and the "=" after make only a whole key at the start of a line match;
        // of duplicates, the last one is taken.
        std::size_t at = text.rfind("\n" + head);
        // Steps past the newline. A key on the very first line has none before it, so the second
        // rfind, limited to position 0, tests just the start of the text.
        at = at == std::string::npos ? (text.rfind(head, 0) == 0 ? 0 : std::string::npos) : at + 1;
        // A missing key fails the whole pass before anything is written; it is not appended.
        if (at == std::string::npos) return false;
        const std::size_t first = at + head.size();
        // Only the minus signs and digits after "=" are replaced, so the rest of the line stays.
        // With "RENDER_TREES=1" and on, the span is the single "1" and becomes "2".
        std::size_t end = first;
        while (end < text.size() && (text[end] == '-' || (text[end] >= '0' && text[end] <= '9'))) ++end;
        text.replace(first, end - first, std::to_string(values[k]));
    }
    // Beside the target, so the rename stays within one folder and the old file remains whole
    // until the new one is complete.
    const std::string temp = TheFolder().Copy() + ".tmp";
    FILE* out = std::fopen(temp.c_str(), "wb");
    if (!out) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // Closing flushes the buffer and can itself fail, for example on a full disk. It is tested
    // first so that the file is closed even after a short write.
    if (std::fclose(out) != 0 || !written) return false;
    return std::rename(temp.c_str(), TheFolder().Copy().c_str()) == 0;
}

void Quiet() {
    // The writer logs only failures; keep the log closed and out of the measurement.
    C_Log::GetInstancePtr()->SetMessageBoxes(false);
}

// Nanoseconds per iteration from the latest BM_OnePassRewrite run, and zero until one has run.
double g_referenceNs = 0.0;

void BM_OnePassRewrite(benchmark::State& state) {
    if (!TheFolder().Ok()) state.SkipWithError("no temporary folder");
    Quiet();
    bool on = false;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Flip is inside the timed span here because ApplyWithWriter also includes it.
        Flip(Config(), on = !on);
        if (!ApplyWithOnePass(on)) state.SkipWithError("reference write failed");
    }
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    g_referenceNs = elapsed.count() / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["keys"] = double(std::size(kKeys));
}
// Registered before the writer's benchmark, which divides by the time this one leaves in
// g_referenceNs.
BENCHMARK(BM_OnePassRewrite)->Unit(benchmark::kMillisecond);

void BM_SaveVideoEnvironmentConfig(benchmark::State& state) {
    if (!TheFolder().Ok()) state.SkipWithError("no temporary folder");
    Quiet();
    bool on = false;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (!ApplyWithWriter(on = !on)) state.SkipWithError("the writer failed");
    }
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    const double ns = elapsed.count() / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["keys"] = double(std::size(kKeys));
    // Left out when the reference has not run, for instance when a filter selects this benchmark
    // alone.
    if (g_referenceNs > 0.0) state.counters["vs_reference"] = ns / g_referenceNs;
}
BENCHMARK(BM_SaveVideoEnvironmentConfig)->Unit(benchmark::kMillisecond);

void BM_Interleaved(benchmark::State& state) {
    if (!TheFolder().Ok()) state.SkipWithError("no temporary folder");
    Quiet();
    using Clock = std::chrono::steady_clock;
    // The braces start both sums at zero; a plain duration declaration would leave them unset.
    Clock::duration apply{}, reference{};
    bool on = false;
    for (auto _ : state) {
        on = !on;
        const auto t0 = Clock::now();
        if (!ApplyWithWriter(on)) state.SkipWithError("the writer failed");
        // One reading ends the writer's span and begins the reference's, so no time falls between
        // them.
        const auto t1 = Clock::now();
        if (!ApplyWithOnePass(on)) state.SkipWithError("reference write failed");
        const auto t2 = Clock::now();
        apply += t1 - t0;
        reference += t2 - t1;
    }
    const double iterations = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    const double applyMs = std::chrono::duration<double, std::milli>(apply).count() / iterations;
    const double referenceMs = std::chrono::duration<double, std::milli>(reference).count() / iterations;
    state.counters["apply_ms"] = applyMs;
    state.counters["reference_ms"] = referenceMs;
    // The ratio comes from this run's own sums, not g_referenceNs: 3 ms against 2 ms gives 1.5.
    if (referenceMs > 0.0) state.counters["vs_reference"] = applyMs / referenceMs;
}
BENCHMARK(BM_Interleaved)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
