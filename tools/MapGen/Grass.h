// The grass of a battle map, written as "Grass.fld": an int32 count, then 20-byte records (int32
// type 0..7, floats x, y, z, w; little-endian), x along rows, z along a row, y the ground's height
// and w the tuft's height. Types by detail id, slope and height: dense in meadows, thinner on fields,
// dirt and snow, none on rock, roads or under water.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/MapGen/Generator.h"
#include "tools/MapGen/Roads.h"

namespace mapgen {

// Grass types: columns of the environment's grass atlas.
enum GrassType : std::int32_t {
    kGrassShort = 0,
    kGrassTall = 1,
    kGrassDry = 2,
    kGrassFlowers = 3,
    kGrassWildFlowers = 4,
    kGrassReeds = 5,
    kGrassFerns = 6,
    kGrassSnowTipped = 7,
};
constexpr int kGrassTypeCount = 8;
// Tuft heights stay below this (the bent state shares the float with the height).
constexpr float kGrassMaxHeight = 9.99f;
// Steepest ground with grass: height change per cell.
constexpr float kGrassSlopeLimit = 0.7f;
// Grass keeps this far above the water line.
constexpr float kGrassShoreMargin = 0.2f;

struct T_GrassRecord {
    std::int32_t type = 0;
    float x = 0, y = 0, z = 0, w = 0;
};

// The ground's height as the terrain gives it: two triangles a cell, split on the diagonal from
// (row r + 1, column c) to (row r, column c + 1).
float TerrainHeightAt(const T_MapData& map, float x, float z);

// Deterministic: the same plan, map (its heights and detail ids) and roads give the same records,
// row by row.
std::vector<T_GrassRecord> PlantGrass(const T_MapPlan& plan, const T_MapData& map, const std::vector<T_Road>& roads);

std::vector<std::uint8_t> GrassFileBytes(const std::vector<T_GrassRecord>& grass);

}  // namespace mapgen
