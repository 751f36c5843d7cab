// The coast models of the campaign globe: for every globe tile (11 rows of polar angle x 21
// columns of heading) that has a coastline, thin strips lying just off the coast along the
// land/sea edges of the territories, texture v running from the coast (0) out to sea (1) so that
// the wave rings run outwards; and the rings' gradient picture.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/WorldGen/World.h"

namespace worldgen {

struct T_CoastVertex {
    float position[3];
    float normal[3];
    float u, v;
    float tangent[3];
};

struct T_CoastTile {
    std::vector<T_CoastVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles, counter-clockwise seen from outside
};

// Radius of the strips in the globe model's units (the globe model is 99.84 across its radius).
constexpr float kCoastRadius = 99.84f * 1.003f;
// The strips' width in units of the sampling step.
constexpr float kCoastWidthSteps = 1.5f;

// The globe tile of a point given by its globe angles (heading u, polar angle v).
int GlobeTileOfAngles(float u, float v);
// Sampling step of the coastline in texels for a tile size.
int CoastStep(int tileSize);
// The strips of every globe tile; a tile without a coastline has none.
std::array<T_CoastTile, kSlotCount> BuildCoastTiles(const T_World& world);
// The rings' gradient: width x height A8R8G8B8 words, top row first; rows run across the strip,
// a bright foam crest in the middle fading to nothing at both ends (it wraps).
std::vector<std::uint32_t> MakeCoastGradient(int width, int height);
// Writes MAN/Models/Globe/Costas_NNN.e3d for each tile with a coastline and
// MAN/Textures/Globe/GradienteCosta2.dds below root. Models of tiles without a coastline left by an
// earlier run are removed. False with error on the first failure.
bool WriteGlobeCoasts(const T_World& world, const std::filesystem::path& root, std::string* error);

}  // namespace worldgen
