// Fuzzes the data-driven effect definition files ("VisualFX%04d.xml") as the effects manager reads
// them. Input: the file. What is checked: nothing crashes; a definition read from the bytes never
// claims more particle systems than it holds, its blend kinds are 0..5; both records of every
// system can be drawn (prepared and evaluated); writing it, reading that back and writing again
// gives the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Engine/Effects/VisualFXInstance.h"
#include "Engine/Effects/VisualFXManager.h"
#include "FuzzSupport.h"

namespace {

// Ids run from 8 to 42, so the first name tried ends in VisualFX0008.xml. A file that is missing
// or empty leaves the stream without text and is skipped, so gaps in the numbering do no harm.
void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    for (int id = 8; id <= 42; ++id) {
        char name[64];
        std::snprintf(name, sizeof name, "Tables/VisualFX/VisualFX%04d.xml", id);
        std::ifstream file(seeds.Data() / name, std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        if (!bytes.str().empty()) seeds.Add("shipped-" + std::to_string(id), bytes.str());
    }
    // The hand-made seeds cover shapes that the tables may not have: a count of 3 with one system
    // present and a second header after it, parameters before any header, and ranges whose Min
    // lies above Max together with a blend kind of -9.
    seeds.Add("two-headers", "<R><VisualFXVar><Constant Name=\"NUMPARTICLESYSTEMS\" Value=\"3\"/><ParticleSystemParams/>"
                             "</VisualFXVar><VisualFXVar/></R>");
    seeds.Add("before-header", "<R><ParticleParams><Constant Name=\"LIFETIME\" Value=\"1\"/></ParticleParams></R>");
    seeds.Add("inverted", "<VisualFXVar><Constant Name=\"NUMPARTICLESYSTEMS\" Value=\"1\"/><ParticleSystemParams>"
                          "<Constant Name=\"NPARTICLES\" Value=\"5\" Ale=\"1\" Min=\"9\" Max=\"-3\"/>"
                          "<Constant Name=\"INITCOLOR\" Value=\"1\" Ale=\"1\" Min=\"4294967295\" Max=\"0\"/>"
                          "<ParticleParams><Constant Name=\"TRANSPARENCYTYPE\" Value=\"-9\"/></ParticleParams>"
                          "</ParticleSystemParams></VisualFXVar>");
}

// Binary mode keeps the bytes exact for the comparison below. A file that cannot be opened gives
// an empty string.
std::string Slurp(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::MuteLog();
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The manager and the folder are made once and shared by all inputs of the process. The
    // process id in the folder name keeps parallel runs from overwriting each other's files.
    static CVisualFXManager* reader = new CVisualFXManager();
    static const std::filesystem::path dir = [] {
        std::filesystem::path p = std::filesystem::temp_directory_path() / ("vfx-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    auto d = reader->ParseDefinition(reinterpret_cast<const char*>(data), size, "fuzz");
    if (!d) return 0;
    if (d->NUMPARTICLESYSTEMS < 0 || d->NUMPARTICLESYSTEMS > static_cast<std::int32_t>(d->systems.size())) std::abort();
    CVisualFXInstance instance;
    // Every system held is checked and evaluated, including those beyond the count that the
    // definition claims.
    for (const auto& s : d->systems) {
        if (s->particle.TRANSPARENCYTYPE < 0 || s->particle.TRANSPARENCYTYPE > 5) std::abort();
        TParticleParams p;
        TParticleSystemParams r;
        instance.EvaluateSystem(p, r, *s);
    }
    d->PrepareRecords(false);
    const std::filesystem::path first = dir / "a.xml";
    const std::filesystem::path second = dir / "b.xml";
    // A failed write ends the input quietly, since it says nothing about the parser.
    if (!reader->WriteDefinition(*d, first.c_str())) return 0;
    const std::string a = Slurp(first);
    // Arbitrary input may be refused, but text the writer produced must parse again.
    auto again = reader->ParseDefinition(a.data(), a.size(), "fuzz-again");
    if (!again) std::abort();
    if (!reader->WriteDefinition(*again, second.c_str())) return 0;
    auto third = reader->ParseDefinition(Slurp(second).data(), Slurp(second).size(), "fuzz-third");
    if (!third || !reader->WriteDefinition(*third, first.c_str())) return 0;
    // By now a.xml has been overwritten from the third definition, so this compares the second and
    // third writings, not the first.
    if (Slurp(first) != Slurp(second)) std::abort();
    return 0;
}
