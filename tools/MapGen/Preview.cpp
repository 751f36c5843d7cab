#include "tools/MapGen/Preview.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace mapgen {

namespace {

using T_Colour = std::array<float, 3>;  // red, green, blue, 0..255

// The water's own colour and how much of it a shallow and a deep sea show.
constexpr T_Colour kWaterTint = {20.0f, 70.0f, 160.0f};
constexpr float kShallowCover = 0.7f;
constexpr float kDeepCover = 0.92f;
// World units of depth over which the cover goes from shallow to deep.
constexpr float kDeepAt = 8.0f;
// Relief is exaggerated so the gentle hills of a 513-sample map still read at 256 texels.
constexpr float kReliefScale = 2.5f;

float HeightAt(const T_MapData& map, float row, float column) {
    row = std::clamp(row, 0.0f, static_cast<float>(map.rows - 1));
    column = std::clamp(column, 0.0f, static_cast<float>(map.columns - 1));
    const int r0 = static_cast<int>(row), c0 = static_cast<int>(column);
    const int r1 = std::min(r0 + 1, map.rows - 1), c1 = std::min(c0 + 1, map.columns - 1);
    const float ar = row - static_cast<float>(r0), ac = column - static_cast<float>(c0);
    auto at = [&](int r, int c) { return map.heights[static_cast<std::size_t>(r) * map.columns + c]; };
    const float top = at(r0, c0) + (at(r0, c1) - at(r0, c0)) * ac;
    const float bottom = at(r1, c0) + (at(r1, c1) - at(r1, c0)) * ac;
    return top + (bottom - top) * ar;
}

// The composed ground colour at a sample point: the tile texel that shows it.
T_Colour GroundAt(const T_MapData& map, const T_LayeredGround& ground, float row, float column) {
    if (ground.tiles.empty() || ground.tileTexels <= 0) return {128.0f, 128.0f, 128.0f};
    const int tilesX = TileCount(map.rows), tilesZ = TileCount(map.columns);
    const int r = std::clamp(static_cast<int>(std::lround(row)), 0, map.rows - 1);
    const int c = std::clamp(static_cast<int>(std::lround(column)), 0, map.columns - 1);
    const int tx = std::min(r / kTileSamples, tilesX - 1), tz = std::min(c / kTileSamples, tilesZ - 1);
    const std::vector<std::uint8_t>& tile = ground.tiles[static_cast<std::size_t>(tx * tilesZ + tz)];
    const int texels = ground.tileTexels;
    const int u = std::clamp((r - tx * kTileSamples) * texels / kTileSamples, 0, texels - 1);
    const int v = std::clamp((c - tz * kTileSamples) * texels / kTileSamples, 0, texels - 1);
    const std::size_t at = (static_cast<std::size_t>(v) * texels + u) * 4;
    if (at + 3 >= tile.size()) return {128.0f, 128.0f, 128.0f};
    return {static_cast<float>(tile[at + 2]), static_cast<float>(tile[at + 1]), static_cast<float>(tile[at])};
}

}  // namespace

Platform::ImageData MakePreview(const T_MapPlan& plan, const T_MapData& map, const T_LayeredGround& ground,
                                int texels) {
    Platform::ImageData image;
    image.width = static_cast<std::uint32_t>(texels);
    image.height = static_cast<std::uint32_t>(texels);
    image.mipLevels = 1;
    image.format = Platform::ImageFormat::A8R8G8B8;
    image.levels.push_back(Platform::MakeLevel(Platform::ImageFormat::A8R8G8B8, image.width, image.height));
    Platform::ImageLevel& level = image.levels[0];
    if (map.rows < 2 || map.columns < 2 || texels < 2) return image;
    const float rowStep = static_cast<float>(map.rows - 1) / static_cast<float>(texels - 1);
    const float columnStep = static_cast<float>(map.columns - 1) / static_cast<float>(texels - 1);
    // The slopes are taken over a texel's footprint, so a large map's shade is not its noise.
    const float dr = std::max(1.0f, rowStep), dc = std::max(1.0f, columnStep);
    // Light from the north-west (low rows, low columns), 45 degrees up.
    const float lightLength = std::sqrt(1.0f + 1.0f + 2.0f);
    const float lr = -1.0f / lightLength, lc = -1.0f / lightLength, ly = std::sqrt(2.0f) / lightLength;
    const float water = static_cast<float>(plan.waterHeight);
    for (int v = 0; v < texels; ++v) {
        for (int u = 0; u < texels; ++u) {
            const float row = static_cast<float>(u) * rowStep, column = static_cast<float>(v) * columnStep;
            // Two by two points of the footprint, for the ground's colour.
            T_Colour colour = {0.0f, 0.0f, 0.0f};
            for (int k = 0; k < 4; ++k) {
                const T_Colour g = GroundAt(map, ground, row + ((k & 1) ? 0.25f : -0.25f) * rowStep,
                                            column + ((k & 2) ? 0.25f : -0.25f) * columnStep);
                for (int i = 0; i < 3; ++i) colour[i] += g[i] * 0.25f;
            }
            const float h = HeightAt(map, row, column);
            if (plan.water && h < water) {
                const float t = std::clamp((water - h) / kDeepAt, 0.0f, 1.0f);
                const float cover = kShallowCover + (kDeepCover - kShallowCover) * t;
                for (int i = 0; i < 3; ++i) colour[i] = colour[i] * (1.0f - cover) + kWaterTint[i] * cover;
            } else {
                const float gr = (HeightAt(map, row + dr, column) - HeightAt(map, row - dr, column)) / (2.0f * dr);
                const float gc = (HeightAt(map, row, column + dc) - HeightAt(map, row, column - dc)) / (2.0f * dc);
                // The surface normal (-gr, 1, -gc), relief exaggerated, against the light.
                const float nr = -gr * kReliefScale, nc = -gc * kReliefScale;
                const float length = std::sqrt(nr * nr + nc * nc + 1.0f);
                const float lit = std::max(0.0f, (nr * lr + nc * lc + ly) / length);
                // Flat ground keeps its colour; slopes away from the light darken, and those
                // facing it go part of the way to white, so snow and sand do not burn out.
                const float shade = 0.3f + lit * (0.7f / ly);
                for (float& channel : colour)
                    channel = shade <= 1.0f ? channel * shade : channel + (255.0f - channel) * (shade - 1.0f) * 0.5f;
            }
            const std::size_t at = static_cast<std::size_t>(v) * level.rowPitch + static_cast<std::size_t>(u) * 4;
            level.bytes[at] = static_cast<std::uint8_t>(std::clamp(std::lround(colour[2]), 0L, 255L));
            level.bytes[at + 1] = static_cast<std::uint8_t>(std::clamp(std::lround(colour[1]), 0L, 255L));
            level.bytes[at + 2] = static_cast<std::uint8_t>(std::clamp(std::lround(colour[0]), 0L, 255L));
            level.bytes[at + 3] = 255;
        }
    }
    return image;
}

}  // namespace mapgen
