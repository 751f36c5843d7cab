// Fuzzes the particle atlas description (".tai") as the billboard batcher reads it, and the load of
// one through the data files. Input: the file. What is checked: no line over 255 characters and no
// NUL is accepted; an accepted file has a plain atlas file name, finite cell sizes, upper-case names
// whose entries carry the atlas value of the index, and reads the same with its line ends changed
// to LF; the load of the same bytes as a loose file agrees with the text reader.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Engine/Effects/ParticleDataManager.h"
#include "FuzzSupport.h"
#include "tools/MediaGen/ParticleTextures.h"

namespace {

void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    const std::string shipped = particletextures::AtlasDescriptionText();
    seeds.Add("shipped", shipped);
    std::string lf;
    for (char c : shipped)
        if (c != '\r') lf += c;
    seeds.Add("shipped-lf", lf);
    seeds.Add("comments-then-hash-data",
              "# lead\n\n# more\nfina.tga a.tga, 0 2D 0.0, 0.0, 0 0.5, 0.5\n#late.tga a.tga, 0 2D 0.5, 0.5, 0 0.5, 0.5\n");
    seeds.Add("cr-only", "x.tga a.tga, 1 2D 0.25,0.25, 0 0.25, 0.25\ry.tga a.tga, 1 2D 0.5,0.5, 0 0.25, 0.25\r");
    seeds.Add("long-line", "x.tga a.tga, 0 2D 0, 0, 0 1, 1\n" + std::string(300, 'z') + "\n");
    seeds.Add("short-fields", "x.tga a.tga, 0 2D 0\ny.tga\n");
}

std::string ToLf(const std::uint8_t* data, std::size_t size) {
    std::string out;
    out.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\r') {
            out += '\n';
            if (i + 1 < size && data[i + 1] == '\n') ++i;
        } else {
            out += static_cast<char>(data[i]);
        }
    }
    return out;
}

bool Same(const TAtlasDescription& a, const TAtlasDescription& b) {
    if (a.atlasFile != b.atlasFile || a.dataLines != b.dataLines || a.skippedLines != b.skippedLines) return false;
    if (a.cellWidth != b.cellWidth || a.cellHeight != b.cellHeight || a.names.size() != b.names.size()) return false;
    for (const auto& [name, entry] : a.names) {
        const auto it = b.names.find(name);
        if (it == b.names.end() || it->second.u != entry.u || it->second.v != entry.v ||
            it->second.atlasValue != entry.atlasValue)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::MuteLog();
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int index = size ? data[0] % 9 : 0;
    const char* text = reinterpret_cast<const char*>(data);
    TAtlasDescription d;
    std::string error;
    const bool ok = CParticleAtlas::Parse(text, size, index, &d, &error);
    if (!ok) {
        if (error.empty()) std::abort();
    } else {
        std::size_t run = 0;
        for (std::size_t i = 0; i < size; ++i) {
            if (data[i] == 0) std::abort();
            run = data[i] == '\r' || data[i] == '\n' ? 0 : run + 1;
            if (run > static_cast<std::size_t>(CParticleAtlas::kMaxLineLength)) std::abort();
        }
        if (d.atlasFile.empty() || d.atlasFile.find("..") != std::string::npos) std::abort();
        if (!std::isfinite(d.cellWidth) || !std::isfinite(d.cellHeight)) std::abort();
        if (d.names.empty() || static_cast<int>(d.names.size()) > d.dataLines) std::abort();
        for (const auto& [name, entry] : d.names) {
            for (char c : name)
                if (c >= 'a' && c <= 'z') std::abort();
            if (!std::isfinite(entry.u) || !std::isfinite(entry.v)) std::abort();
            if (entry.atlasValue != AtlasValueForIndex(index)) std::abort();
        }
    }
    // Line ends do not matter.
    const std::string lf = ToLf(data, size);
    TAtlasDescription d2;
    if (CParticleAtlas::Parse(lf.data(), lf.size(), index, &d2, nullptr) != ok) std::abort();
    if (ok && !Same(d, d2)) std::abort();

    // The same bytes as a loose file, read through the data files (no device: no atlas picture).
    fuzzsupport::ReadInLooseFolder("particle-atlas-fuzz", "Particles", [&](const std::filesystem::path& work) {
        fuzzsupport::WriteInput(work / "Particles" / "fuzz.tai", std::string_view(text, size));
        CParticleAtlas atlas;
        if (atlas.LoadIndexed("Particles\\fuzz.tai", index) != ok) std::abort();
        if (ok && (atlas.GetNames().size() != d.names.size() || atlas.GetIndex() != index || !atlas.IsLoaded()))
            std::abort();
    });
    return 0;
}
