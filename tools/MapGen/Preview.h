// The menu's picture of a battle map ("MainMenu\Textures\mapNNN.dds"): the map seen from above,
// in its own ground colours (the composed diffuse tiles), a clear water tint over the ground below
// the water height, deepening with the depth, and the land lit by its slopes (a hill shade from the
// north-west), so a player can tell coast, hills and valleys before choosing it.
#pragma once

#include "Platform/Image/ImageFile.h"
#include "tools/MapGen/Generator.h"
#include "tools/MapGen/Layers.h"

namespace mapgen {

// Texels a side of the preview: the screens show it in a sprite of half the screen's width and
// a third of its height.
constexpr int kPreviewTexels = 256;

// The preview as one level of A8R8G8B8 texels, texels x texels, laid out as the diffuse tiles:
// texel (u, v) shows the point at row u * (rows - 1) / (texels - 1), column v * (columns - 1) /
// (texels - 1). The same map gives the same texels.
Platform::ImageData MakePreview(const T_MapPlan& plan, const T_MapData& map, const T_LayeredGround& ground,
                                int texels = kPreviewTexels);

}  // namespace mapgen
