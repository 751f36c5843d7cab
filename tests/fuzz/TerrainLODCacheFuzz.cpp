// Fuzzes the terrain level tables' cache file. The first byte picks the patch size the file is read
// for (3, 5, 9 or 17) and whether it also goes through Init from a cache folder; the rest is the
// file. An image that is accepted must write back byte for byte; Init must always end with whole
// tables, taken from the file when it was accepted and built afresh when not.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Engine/Terrain/TerrainCache.h"
#include "Engine/Terrain/TerrainLODLevels.h"
#include "FuzzSupport.h"

namespace {

constexpr std::uint16_t kSizes[4] = {3, 5, 9, 17};

std::vector<std::uint8_t> BuildImage(std::uint16_t n) {
    S3D::TerrainLODLevels tables;
    tables.Build(n);
    return tables.SaveToBytes();
}

// Built once per size: the fuzzer compares against them on every rebuilt input.
const std::vector<std::uint8_t>& FreshImage(std::uint16_t n) {
    static std::vector<std::uint8_t> images[4];
    for (int pick = 0; pick < 4; ++pick)
        if (kSizes[pick] == n) {
            if (images[pick].empty()) images[pick] = BuildImage(n);
            return images[pick];
        }
    std::abort();
}

// The project's own images for every size the target reads (with and without the Init bit), and
// damaged forms of them: cut short, one byte more, another size's image.
void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    for (int pick = 0; pick < 4; ++pick) {
        const std::vector<std::uint8_t>& image = FreshImage(kSizes[pick]);
        const std::string bytes(image.begin(), image.end());
        const std::string name = "n" + std::to_string(kSizes[pick]);
        seeds.Add(name + "-whole", std::string(1, static_cast<char>(pick)), bytes);
        seeds.Add(name + "-init", std::string(1, static_cast<char>(pick | 0x80)), bytes);
        seeds.Add(name + "-cut", std::string(1, static_cast<char>(pick)), bytes.substr(0, bytes.size() * 2 / 3));
        seeds.Add(name + "-longer", std::string(1, static_cast<char>(pick | 0x80)), bytes + '\0');
        seeds.Add(name + "-other", std::string(1, static_cast<char>((pick + 1) % 4)), bytes);
    }
}

std::uint16_t NextSize(std::uint8_t first) { return kSizes[first & 3]; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::MuteLog();
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint16_t n = NextSize(data[0]);
    const std::uint8_t* file = data + 1;
    const std::size_t fileSize = size - 1;

    S3D::TerrainLODLevels tables;
    std::string reason;
    const bool accepted = tables.LoadFromBytes(n, file, fileSize, &reason);
    if (accepted) {
        const std::vector<std::uint8_t> again = tables.SaveToBytes();
        if (again.size() != fileSize || !std::equal(again.begin(), again.end(), file)) std::abort();
        if (tables.m_levelCount != S3D::TerrainLODLevels::LevelCountFor(n)) std::abort();
        for (std::uint32_t e = 0; e < static_cast<std::uint32_t>(tables.m_levelCount) * tables.m_levelCount * tables.m_levelCount; ++e) {
            const S3D::TERRAIN_LOD_STRIP* entry = tables.GetEntry(e);
            if (entry->indexCount > tables.GetMaxIndexCount() || entry->vertexCount > tables.GetMaxVertexCount())
                std::abort();
            for (std::uint32_t i = 0; i < entry->indexCount; ++i)
                if (entry->indices[i] >= entry->vertexCount) std::abort();
        }
    } else if (tables.m_levelCount != 0 || !tables.SaveToBytes().empty() || reason.empty()) {
        std::abort();
    }

    // Init rebuilds on every rejected input; 17 would make that the whole run.
    if ((data[0] & 0x80) && n <= 9) {
        const fuzzsupport::Folders* folders = fuzzsupport::PrivateFolders("zrhab-fuzz-terrainlod", "cache");
        if (!folders) return 0;
        const std::string folder = (folders->work / "cache").string();
        S3D::SetTerrainCacheFolder(folder.c_str());
        const std::string name = S3D::TerrainLODLevels::CacheFileName(n);
        if (!S3D::WriteFileThroughTemporary(folder + "/" + name, file, fileSize)) return 0;
        S3D::TerrainLODLevels loaded;
        if (!loaded.Init(n) || loaded.LoadedFromCache() != accepted) std::abort();
        const std::vector<std::uint8_t> image = loaded.SaveToBytes();
        if (accepted) {
            if (image.size() != fileSize || !std::equal(image.begin(), image.end(), file)) std::abort();
        } else if (image != FreshImage(n)) {
            std::abort();
        }
        // The file is left whole: the accepted one, or the rebuilt tables.
        std::vector<std::uint8_t> stored;
        if (!S3D::ReadTerrainCacheFile(name.c_str(), &stored) || stored != image) std::abort();
    }
    return 0;
}
