// The two hit maps of a screen model (a HUD glued to the camera): 1024 x 768 bytes each, no header.
// "colisiones.raw" holds the id of the piece under every pixel (255 nothing), "activacionPaneles.raw"
// the panel under it (0..2, 255 none). Both are rasterised from the recipe's own shapes as the battle
// camera sees them on a 4:3 screen, so the ids always land on the pieces.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "tools/ModelGen/Recipe.h"

namespace modelgen {

constexpr int kHitMapWidth = 1024;
constexpr int kHitMapHeight = 768;
// The battle camera's horizontal field of view (degrees) the maps are drawn for.
constexpr float kHitMapFovX = 60.0f;

// Piece ids from the nodes' hit= (nearest shape wins); panels from panel=, each panel's area
// reaching down to the bottom edge of the screen.
void RasteriseHitMaps(const Recipe& recipe, std::vector<std::uint8_t>* collision, std::vector<std::uint8_t>* activation);

// Writes both maps into the recipe's hit-map folder (and its low-detail twin); false with a message.
bool WriteHitMaps(const Recipe& recipe, const std::filesystem::path& root);

}  // namespace modelgen
