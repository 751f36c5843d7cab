#include "tools/MapGen/Grass.h"

#include <algorithm>
#include <cmath>

#include "Engine/Terrain/TerrainGrassFile.h"
#include "tools/MapGen/Noise.h"

namespace mapgen {

namespace {

struct T_GrassMix {
    float density;                 // tufts per square world unit on flat ground
    float share[kGrassTypeCount];  // parts of each type
};

// Per detail id (the same ids in every environment; see the README).
T_GrassMix MixOf(std::uint8_t id, Environment environment) {
    const bool jungle = environment == Environment::Jungle;
    const bool snowy = environment == Environment::Snowy;
    switch (id) {
        case 0:   // grass: the meadows
            return {0.40f, {6, 3, 0, 1.5f, 0, 0, jungle ? 2.0f : 0.0f, snowy ? 1.0f : 0.0f}};
        case 1:   // lush grass
            return {0.50f, {4, 5, 0, 1.0f, 0, 0, jungle ? 3.0f : 0.5f, 0}};
        case 2:   // dry grass: the fields
            return {0.25f, {1, 0, 6, 0.5f, 1, 0, 0, 0}};
        case 3:   // dirt
            return {0.04f, {1, 0, 2, 0, 2, 0, 0, 0}};
        case 4:   // mud
            return {0.12f, {1, 1, 0, 0, 0, 4, 0, 0}};
        case 7:   // sand
            return {0.02f, {0, 0, 1, 0, 3, 0, 0, 0}};
        case 9:   // snow
            return {0.04f, {0, 0, 1, 0, 0, 0, 0, 4}};
        case 12:  // forest floor
            return {0.15f, {1, 1, 0, 0, 0, 0, 4, 0}};
        case 13:  // red earth
            return {0.02f, {0, 0, 1, 0, 2, 0, 0, 0}};
        default:  // rock, cliff, wet sand, snow on rock, gravel, sea bed: bare
            return {0.0f, {0, 0, 0, 0, 0, 0, 0, 0}};
    }
}

// Base height and spread of each type's tufts, world units.
constexpr float kTuftHeight[kGrassTypeCount][2] = {
    {0.45f, 0.20f}, {0.90f, 0.35f}, {0.60f, 0.25f}, {0.40f, 0.15f},
    {0.60f, 0.25f}, {1.60f, 0.50f}, {0.85f, 0.30f}, {0.40f, 0.15f},
};

std::uint8_t IdAt(const T_MapData& map, int row, int col) {
    row = std::clamp(row, 0, map.rows - 1);
    col = std::clamp(col, 0, map.columns - 1);
    return map.detailIds[static_cast<std::size_t>(row) * map.columns + col];
}

}  // namespace

float TerrainHeightAt(const T_MapData& map, float x, float z) {
    auto at = [&](int row, int col) {
        row = std::clamp(row, 0, map.rows - 1);
        col = std::clamp(col, 0, map.columns - 1);
        return map.heights[static_cast<std::size_t>(row) * map.columns + col];
    };
    const float fx = std::floor(x), fz = std::floor(z);
    const int r = static_cast<int>(fx), c = static_cast<int>(fz);
    const float ax = x - fx, az = z - fz;
    if (ax + az <= 1.0f) return at(r, c) + ax * (at(r + 1, c) - at(r, c)) + az * (at(r, c + 1) - at(r, c));
    const float h11 = at(r + 1, c + 1);
    return h11 + (1.0f - ax) * (at(r, c + 1) - h11) + (1.0f - az) * (at(r + 1, c) - h11);
}

std::vector<T_GrassRecord> PlantGrass(const T_MapPlan& plan, const T_MapData& map, const std::vector<T_Road>& roads) {
    std::vector<T_GrassRecord> grass;
    if (map.rows < 2 || map.columns < 2 || map.detailIds.size() != map.heights.size()) return grass;
    const float water = static_cast<float>(plan.waterHeight);
    const std::uint32_t seed = plan.seed ^ 0x6A55u;
    // Each row of cells fills its own list; joined in row order, so threads never change the bytes.
    std::vector<std::vector<T_GrassRecord>> rows(static_cast<std::size_t>(map.rows - 1));
    ParallelFor(map.rows - 1, [&](int row) {
        std::vector<T_GrassRecord>& out = rows[static_cast<std::size_t>(row)];
        for (int col = 0; col < map.columns - 1; ++col) {
            // Each tuft takes the ground of its nearest sample.
            const float cx = static_cast<float>(row) + 0.5f;
            const float cz = static_cast<float>(col) + 0.5f;
            const float h00 = map.heights[static_cast<std::size_t>(row) * map.columns + col];
            const float dx = map.heights[static_cast<std::size_t>(row + 1) * map.columns + col] - h00;
            const float dz = map.heights[static_cast<std::size_t>(row) * map.columns + col + 1] - h00;
            const float slope = std::sqrt(dx * dx + dz * dz);
            if (slope >= kGrassSlopeLimit) continue;
            // Patches: a slow noise thins and thickens the grass so it lies in swathes.
            const float patch = 0.55f + 0.45f * Fbm(cx / 40.0f, cz / 40.0f, seed + 1, 3);
            const float expected = 1.0f - slope / kGrassSlopeLimit;
            constexpr int tries = 2;
            for (int t = 0; t < tries; ++t) {
                const std::uint32_t k = seed + 16u * static_cast<std::uint32_t>(t);
                const float x = static_cast<float>(row) + HashUnit(row, col, k + 3);
                const float z = static_cast<float>(col) + HashUnit(row, col, k + 4);
                const std::uint8_t id = IdAt(map, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(z)));
                const T_GrassMix mix = MixOf(id, plan.environment);
                if (mix.density <= 0.0f) continue;
                const float chance = mix.density * expected * patch / static_cast<float>(tries);
                if (HashUnit(row, col, k + 5) >= chance) continue;
                const float y = TerrainHeightAt(map, x, z);
                if (plan.water && y < water + kGrassShoreMargin) continue;
                float half = 0.0f;
                if (!roads.empty()) {
                    const float d = RoadDistanceSquared(roads, x, z, &half);
                    if (d < (half + 0.5f) * (half + 0.5f)) continue;
                }
                // Reeds along the shore, whatever the ground.
                float share[kGrassTypeCount];
                std::copy(std::begin(mix.share), std::end(mix.share), share);
                if (plan.water && y < water + 1.5f && plan.environment != Environment::Snowy) share[kGrassReeds] += 6.0f;
                float total = 0.0f;
                for (float s : share) total += s;
                float pick = HashUnit(row, col, k + 6) * total;
                int type = 0;
                while (type < kGrassTypeCount - 1 && pick >= share[type]) pick -= share[type++];
                while (share[type] <= 0.0f && type > 0) --type;
                const float h = kTuftHeight[type][0] + kTuftHeight[type][1] * (2.0f * HashUnit(row, col, k + 7) - 1.0f);
                out.push_back({type, x, y, z, std::clamp(h, 0.1f, kGrassMaxHeight)});
            }
        }
    });
    std::size_t count = 0;
    for (const auto& r : rows) count += r.size();
    grass.reserve(count);
    for (const auto& r : rows) grass.insert(grass.end(), r.begin(), r.end());
    return grass;
}

std::vector<std::uint8_t> GrassFileBytes(const std::vector<T_GrassRecord>& grass) {
    // The terrain's own writer: the battle reads the file with its counterpart.
    std::vector<S3D::TERRAIN_GRASS_RECORD> records(grass.size());
    for (std::size_t i = 0; i < grass.size(); ++i)
        records[i] = {grass[i].type, grass[i].x, grass[i].y, grass[i].z, grass[i].w};
    return S3D::WriteGrassFile(records);
}

}  // namespace mapgen
