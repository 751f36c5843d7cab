#include "tools/MapGen/FarLandscape.h"

#include <algorithm>
#include <cmath>

#include "Engine/Terrain/TerrainLandScapeData.h"
#include "tools/MapGen/Noise.h"

namespace mapgen {

std::vector<std::uint16_t> FarHeights(const T_MapData& map) {
    const int tilesX = std::max(1, (map.rows - 1 + kTileSamples - 1) / kTileSamples);
    const int tilesZ = std::max(1, (map.columns - 1 + kTileSamples - 1) / kTileSamples);
    const int rows = tilesX * kTileSamples + 1;
    const int columns = tilesZ * kTileSamples + 1;
    // The padded field (zeros beyond the map, as the terrain pads it).
    std::vector<std::uint16_t> near(static_cast<std::size_t>(rows) * columns, 0);
    for (int r = 0; r < map.rows; ++r)
        std::copy_n(map.samples.begin() + static_cast<std::ptrdiff_t>(r) * map.columns, map.columns,
                    near.begin() + static_cast<std::ptrdiff_t>(r) * columns);
    // The far landscape's own layout of the heights.
    std::vector<std::uint16_t> far;
    if (!S3D::LandScape::BuildHeightArray(near.data(), static_cast<std::uint32_t>(columns),
                                          static_cast<std::uint32_t>(rows), far))
        far.assign(static_cast<std::size_t>(kFarSamples) * kFarSamples, 0);
    return far;
}

Platform::ImageData MakeFarTexture(const T_MapPlan& plan, const std::vector<std::uint16_t>& far,
                                   const std::vector<T_LayerBand>& layers, int texels) {
    Platform::ImageData image;
    image.width = static_cast<std::uint32_t>(texels);
    image.height = static_cast<std::uint32_t>(texels);
    image.mipLevels = 1;
    image.format = Platform::ImageFormat::A8R8G8B8;
    image.levels.push_back(Platform::MakeLevel(Platform::ImageFormat::A8R8G8B8, image.width, image.height));
    Platform::ImageLevel& level = image.levels[0];
    const int step = std::max(1, (kFarSamples - 1) / texels);
    // World units between two far samples.
    constexpr float kFarSpacing = 4.0f;
    auto height = [&](int i, int j) {
        i = std::clamp(i, 0, kFarSamples - 1);
        j = std::clamp(j, 0, kFarSamples - 1);
        return static_cast<float>(far[static_cast<std::size_t>(i) * kFarSamples + j]) * kHeightScale;
    };
    constexpr float kDegrees = 57.29578f;
    ParallelFor(texels, [&](int v) {
        std::uint8_t* out = level.bytes.data() + static_cast<std::size_t>(v) * level.rowPitch;
        for (int u = 0; u < texels; ++u) {
            const int i = u * step;  // far row: along world x, as u in the diffuse tiles
            const int j = v * step;
            // The mean of the block the texel covers, and the slope across it.
            float h = 0.0f;
            for (int a = 0; a < step; ++a)
                for (int b = 0; b < step; ++b) h += height(i + a, j + b);
            h /= static_cast<float>(step * step);
            const float gx = (height(i + step, j) - height(i - step, j)) / (2.0f * step * kFarSpacing);
            const float gz = (height(i, j + step) - height(i, j - step)) / (2.0f * step * kFarSpacing);
            const float slope = std::atan(std::sqrt(gx * gx + gz * gz)) * kDegrees;
            // Bottom layer first, each blended over what lies below by how well it fits: full inside
            // its bands, fading over a unit of height and two degrees of slope beyond them.
            float rgb[3] = {0.5f, 0.5f, 0.5f};
            for (std::size_t k = layers.size(); k-- > 0;) {
                const T_LayerBand& l = layers[k];
                const float inHeight = std::min(SmoothStep(l.minHeight - 1.0f, l.minHeight, h),
                                                1.0f - SmoothStep(l.maxHeight, l.maxHeight + 1.0f, h));
                const float inSlope = std::min(SmoothStep(l.minSlope - 2.0f, l.minSlope, slope),
                                               1.0f - SmoothStep(l.maxSlope, l.maxSlope + 2.0f, slope));
                const float w = std::min(inHeight, inSlope);
                for (int c = 0; c < 3; ++c) rgb[c] += (l.rgb[c] - rgb[c]) * w;
            }
            // Slow light and dark patches, so the horizon is not a flat paint.
            const float x = static_cast<float>(i), z = static_cast<float>(j);
            const float macro = 1.0f + 0.10f * Fbm(x / 60.0f, z / 60.0f, plan.seed + 70, 3);
            for (int c = 0; c < 3; ++c) {
                const float value = std::clamp(rgb[2 - c] * macro, 0.0f, 1.0f);
                out[4 * u + c] = static_cast<std::uint8_t>(std::lround(value * 255.0f));
            }
            out[4 * u + 3] = 255;
        }
    });
    return image;
}

}  // namespace mapgen
