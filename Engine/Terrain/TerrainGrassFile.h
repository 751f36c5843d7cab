// The battle map's grass file ("Grass.fld"): an unsigned 32-bit count, then that many 20-byte
// records (int32 type, floats x, y, z, w), little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Terrain/TerrainGrass.h"

namespace S3D {

struct GrassFileResult {
    bool ok = false;
    std::uint32_t count = 0;      // as the file gives it
    std::uint32_t skipped = 0;    // records with a type outside 0..7 or a value that is not finite
    std::string reason;           // why the file was refused
};

constexpr std::size_t kGrassRecordBytes = 20;
constexpr std::int32_t kGrassTypes = 8;

// The records of a grass file. A file shorter than its count says (or than the count itself) is
// refused whole: nothing is returned. Unusable records are left out and counted.
GrassFileResult ParseGrassFile(const std::uint8_t* data, std::size_t size, std::vector<TERRAIN_GRASS_RECORD>* out);
// The file for records, as the map generator and the tests write it.
std::vector<std::uint8_t> WriteGrassFile(const std::vector<TERRAIN_GRASS_RECORD>& records);

}  // namespace S3D
