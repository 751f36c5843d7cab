// What the globe's parts (clouds, coasts, decorations, the bomb) read of the frame: the camera,
// the tiles in view and the campaign clock. The globe fills one per frame before it updates and
// draws them, so that the parts never reach for the camera or the globe model themselves.
#pragma once

#include <cstdint>

#include "Comun/Vector.h"

struct T_GlobeFrameView {
    vector3<float> eye{};
    vector3<float> target{};
    // |eye - target|: the distance every fade reads.
    float cameraDistance = 0.0f;
    // One flag per globe tile (231), non-zero when the tile is in view; null before the first
    // visibility pass (every tile counts as visible then).
    const std::uint8_t* visibleTiles = nullptr;
    // The campaign clock, milliseconds.
    std::uint32_t clockMs = 0;

    bool IsTileVisible(int tile) const {
        if (tile < 0 || tile >= 231) return false;
        return visibleTiles == nullptr || visibleTiles[tile] != 0;
    }
};

// 1 - clamp(d / (MAX/3 - MIN) - 0.2, 0, 1): 1 near the globe, 0 from d = 1.2*(MAX/3 - MIN) on
// (11.0 with the default distances). Coasts, trees and raw materials take it as their opacity.
float GlobeDecorationFade(float cameraDistance);
