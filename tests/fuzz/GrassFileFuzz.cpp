// Fuzzes the battle map's grass file ("Grass.fld") as the map load reads it, and the grass field
// that takes its records. Input: the file. What is checked: a file is refused exactly when its
// count needs more bytes than it has; an accepted one yields count - skipped records, each of a type
// 0..7 with finite values, that write back to the same record bytes; the records then go into
// chunks as the map load hands them (no spacing test), which are bent, decayed, relaxed, queried and
// removed without leaving the packing's range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/Terrain/TerrainGrassFile.h"
#include "FuzzSupport.h"

namespace {

std::string Bytes(const std::vector<S3D::TERRAIN_GRASS_RECORD>& records) {
    const std::vector<std::uint8_t> b = S3D::WriteGrassFile(records);
    return std::string(b.begin(), b.end());
}

void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    seeds.Add("empty-count", std::string(4, '\0'));
    seeds.Add("meadow", Bytes({{0, 10, 1, 10, 0.6f}, {1, 10.5f, 1, 10.2f, 0.4f}, {3, 12, 1.5f, 11, 1.2f},
                               {7, 13, 2, 9, 9.5f}}));
    std::vector<S3D::TERRAIN_GRASS_RECORD> many;
    for (int i = 0; i < 40; ++i) many.push_back({i % 8, float(i % 7), 0.0f, float(i / 7), 0.3f + 0.2f * float(i % 5)});
    seeds.Add("forty", Bytes(many));
    std::string shortFile = Bytes(many);
    shortFile.resize(shortFile.size() - 3);
    seeds.Add("short", shortFile);
    seeds.Add("odd-values", Bytes({{9, 1, 1, 1, 1}, {0, 1, 1, 1, -250.6f}, {0, 1, 1, 1, 15.0f}}));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::MuteLog();
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<S3D::TERRAIN_GRASS_RECORD> records;
    const S3D::GrassFileResult result = S3D::ParseGrassFile(data, size, &records);
    const std::uint64_t count = size >= 4 ? std::uint64_t(data[0]) | std::uint64_t(data[1]) << 8 |
                                                std::uint64_t(data[2]) << 16 | std::uint64_t(data[3]) << 24
                                          : 0;
    const bool fits = size >= 4 && 4 + count * 20 <= size;
    if (result.ok != fits) std::abort();
    if (!result.ok) {
        if (!records.empty() || result.reason.empty()) std::abort();
        return 0;
    }
    if (records.size() + result.skipped != count) std::abort();
    for (const S3D::TERRAIN_GRASS_RECORD& r : records) {
        if (r.type < 0 || r.type > 7) std::abort();
        if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.z) || !std::isfinite(r.w)) std::abort();
    }
    if (result.skipped == 0) {
        const std::vector<std::uint8_t> back = S3D::WriteGrassFile(records);
        if (back.size() != 4 + count * 20 || std::memcmp(back.data(), data, back.size()) != 0) std::abort();
    }

    // The field: one chunk per type, as the map load fills a patch's chunks.
    const float box[6] = {1, 1, 1, 0, 0, 0};
    S3D::TERRAIN_GRASS_CHUNK* chunks[8];
    for (int t = 0; t < 8; ++t) chunks[t] = S3D::TerrainGrass::CreateChunk(t, box);
    for (const S3D::TERRAIN_GRASS_RECORD& r : records) chunks[r.type]->AddItem(r);
    std::uint32_t clock = 1000;
    S3D::TerrainGrass::UpdateAt(clock);
    for (int t = 0; t < 8; ++t) {
        S3D::TERRAIN_GRASS_CHUNK* c = chunks[t];
        if (c->GetItemCount() == 0) continue;
        const S3D::TERRAIN_GRASS_ITEM first = c->GetItems()[0];
        c->BendInCircle(first.x, first.z, 2.0f, 0.7f);
        std::vector<S3D::TERRAIN_GRASS_RECORD> found;
        c->CollectInCircle(first.x, first.z, 2.0f, found);
        for (const S3D::TERRAIN_GRASS_RECORD& f : found)
            if (f.type != t || f.w == 0.0f) std::abort();
        S3D::TerrainGrass::UpdateAt(clock += 16);
        c->RelaxInCircle(first.x, first.z, 1.0f, nullptr);
        c->RemoveInCircle(first.x, first.z, 0.5f);
        for (std::int32_t i = 0; i < c->GetItemCount(); ++i) {
            const float w = c->GetItems()[i].w;
            if (!(w <= S3D::kGrassMaxHeight) || !(S3D::GrassHeightOf(w) < 10.0f) || !(S3D::GrassBendOf(w) <= 1.0f))
                std::abort();
        }
    }
    S3D::TerrainGrass::Release(nullptr);
    if (S3D::TerrainGrass::GetChunkCount() != 0 || S3D::TerrainGrass::GetBentCount() != 0) std::abort();
    return 0;
}
