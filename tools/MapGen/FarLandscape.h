// The far landscape's colour texture for maps that are not 2049 samples a side: the map's heights
// repeated and mirrored out to the horizon, as the far landscape lays them, coloured by the ground
// layers' height and slope bands with each layer's mean colour.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Image/ImageFile.h"
#include "tools/MapGen/Generator.h"

namespace mapgen {

constexpr int kFarSamples = 2049;

// One ground layer as the far blend sees it: its bands and its mean colour.
struct T_LayerBand {
    float minHeight = 0, maxHeight = 1000;   // world units
    float minSlope = 0, maxSlope = 89.99999f;  // degrees
    float rgb[3] = {0.5f, 0.5f, 0.5f};       // 0..1
};

// 2049 x 2049 raw heights, row by row, as the far landscape lays them out (its own code): every
// fourth sample of the (padded) map in tiles, every other tile mirrored, in every direction.
std::vector<std::uint16_t> FarHeights(const T_MapData& map);

// texels x texels A8R8G8B8 (one level): texel (u, v) shows far sample (u, v) scaled (u along rows,
// as in the diffuse tiles). Layers are given top first, as the stacker takes them.
Platform::ImageData MakeFarTexture(const T_MapPlan& plan, const std::vector<std::uint16_t>& far,
                                   const std::vector<T_LayerBand>& layers, int texels);

}  // namespace mapgen
