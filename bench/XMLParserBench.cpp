// Loading an XML table through the parser base against a bare expat parse of the same bytes.
// The table: 10,000 unit rows of six attributes, generated in memory from a fixed seed. Both sides
// are fed in the base's 512-byte pieces, so the ratio is the base's own cost (attribute copies,
// handler dispatch) plus a loader's typed reads. "vs_expat" is base time over bare time; the
// interleaved row runs both in every iteration so that load from other processes hits both alike.
#include <benchmark/benchmark.h>
#include <expat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Comun/XMLParser.h"

namespace {

constexpr int kRows = 10000;

// The text is built once, on the first call, and every later call returns the same string, so both
// parsers read identical bytes from the same address. The reference stays valid until the program
// ends.
const std::string& Table() {
    static const std::string text = [] {
        // A build gives the same table on every run. The generator's sequence is fixed by the C++
        // standard but the distributions are not, so another standard library may draw other
        // values for the same row count.
        std::mt19937 rng(20240611);
        std::uniform_int_distribution<int> nation(0, 46);
        std::uniform_int_distribution<int> armor(0, 400);
        std::uniform_real_distribution<float> speed(0.5f, 60.0f);
        std::uniform_int_distribution<int> flag(0, 1);
        std::string out = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Units>\n";
        // The longest row is about 94 characters (Id 9999, Nation 46, Speed 59.999, Armor 400,
        // "Yes"), so 256 leaves room. snprintf would cut a longer row without any error here, and
        // the cut row would no longer be well-formed XML.
        char row[256];
        for (int i = 0; i < kRows; ++i) {
            std::snprintf(row, sizeof row,
                          "\t<Unit Id=\"%d\" Name=\"Unit_%05d\" Nation=\"%d\" Speed=\"%.3f\" Armor=\"%d\" "
                          "Amphibious=\"%s\" />\n",
                          i, i, nation(rng), static_cast<double>(speed(rng)), armor(rng), flag(rng) ? "Yes" : "No");
            out += row;
        }
        out += "</Units>\n";
        return out;
    }();
    return text;
}

// UnitLoader fills this with a braced list, so the order of the fields is the order of the getters
// there. Moving a field means moving its getter too.
struct UnitRecord {
    int id;
    std::string name;
    int nation;
    float speed;
    int armor;
    bool amphibious;
};

// What a table loader does with each row.
class UnitLoader : public CXMLParser {
public:
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t) override {
        // The enclosing Units element arrives here as well and must not become a record, or the
        // count would be 10,001 and LoadThroughBase would report a failure.
        if (std::strcmp(name, "Unit") != 0) return;
        units.push_back({attributes.GetInt("Id", -1), attributes.GetString("Name", ""), attributes.GetInt("Nation", 0),
                         attributes.GetFloat("Speed", 1.0f), attributes.GetInt("Armor", 0),
                         attributes.GetBool("Amphibious", false)});
    }
    std::vector<UnitRecord> units;
};

// Each call makes a new loader, so creating the records is part of the measured cost. Reserving up
// front keeps regrowth of the vector out of it.
bool LoadThroughBase() {
    const std::string& text = Table();
    UnitLoader loader;
    loader.units.reserve(kRows);
    const bool ok = loader.ParseBuffer(text.data(), text.size(), "Tables\\Units.xml", 0);
    // Makes the records' address count as used, so the optimizer cannot treat the vector as a
    // result nobody reads.
    benchmark::DoNotOptimize(loader.units.data());
    // The row count is compared as well as the parse result, so a run that parses cleanly but
    // loses rows does not pass as a fast one.
    return ok && loader.units.size() == kRows;
}

// These do nothing but are still registered, so the bare side also pays for expat's callback per
// element and the attribute array it hands over.
void XMLCALL EmptyStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL EmptyEnd(void*, const XML_Char*) {}

bool ParseWithBareExpat() {
    const std::string& text = Table();
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetElementHandler(parser, EmptyStart, EmptyEnd);
    bool ok = true;
    for (std::size_t offset = 0;;) {
        const std::size_t count = std::min<std::size_t>(text.size() - offset, CXMLParser::kPieceSize);
        // A piece shorter than kPieceSize marks the end. With 512-byte pieces, 1100 bytes go as
        // 512, 512 and 76. A text of exactly 1024 goes as 512, 512 and then an empty final piece,
        // which expat accepts and needs in order to finish the document.
        const bool last = count < CXMLParser::kPieceSize;
        if (XML_Parse(parser, text.data() + offset, static_cast<int>(count), last) == XML_STATUS_ERROR) {
            ok = false;
            // Leaves the loop instead of returning, so that the parser is still freed below.
            break;
        }
        offset += count;
        if (last) break;
    }
    XML_ParserFree(parser);
    return ok;
}

// Nanoseconds per bare parse, left by BM_BareExpat for BM_XMLParserBase. It stays 0 when the bare
// benchmark was filtered out of the run. The library may call a benchmark several times while it
// settles the iteration count, and the last call's value stands.
double g_bareNs = 0.0;

void BM_BareExpat(benchmark::State& state) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (!ParseWithBareExpat()) state.SkipWithError("bare parse failed");
    }
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    // The lower bound of 1 keeps the division defined should no iteration have run.
    g_bareNs = elapsed.count() / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Table().size()));
    state.counters["rows"] = kRows;
}
// Benchmarks run in the order they are registered, so this one has to stay ahead of
// BM_XMLParserBase, which divides by its result.
BENCHMARK(BM_BareExpat)->Unit(benchmark::kMillisecond);

void BM_XMLParserBase(benchmark::State& state) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (!LoadThroughBase()) state.SkipWithError("table did not load");
    }
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    const double ns = elapsed.count() / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Table().size()));
    // Without a bare time there is nothing to compare with, and the counter is left out rather
    // than shown as infinity.
    if (g_bareNs > 0.0) state.counters["vs_expat"] = ns / g_bareNs;
}
BENCHMARK(BM_XMLParserBase)->Unit(benchmark::kMillisecond);

// Takes its ratio from its own two sums and does not touch g_bareNs, so it also works when run
// alone.
void BM_Interleaved(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Clock::duration base{}, bare{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!LoadThroughBase()) state.SkipWithError("table did not load");
        // One reading ends the base's span and starts the bare one, so no time between the two
        // goes uncounted.
        const auto t1 = Clock::now();
        if (!ParseWithBareExpat()) state.SkipWithError("bare parse failed");
        const auto t2 = Clock::now();
        base += t1 - t0;
        bare += t2 - t1;
    }
    const double iterations = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    // Sums become milliseconds per iteration: 300 ms of base and 200 ms of bare over 10 iterations
    // give 30, 20 and a vs_expat of 1.5.
    const double baseMs = std::chrono::duration<double, std::milli>(base).count() / iterations;
    const double bareMs = std::chrono::duration<double, std::milli>(bare).count() / iterations;
    state.counters["base_ms"] = baseMs;
    state.counters["expat_ms"] = bareMs;
    if (bareMs > 0.0) state.counters["vs_expat"] = baseMs / bareMs;
}
BENCHMARK(BM_Interleaved)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
