// What the far landscape around a battle map is made of, free of the terrain object so the tools,
// the tests, the benchmarks and the fuzzers use the same code:
//
// - the far height array: 2049 x 2049 raw heights, one per 4 near samples, the near map's own
//   heights (every fourth sample) repeated in tiles, mirrored on odd tiles, in every direction;
//   its file "HeightMapLS.raw" holds the samples row after row, little-endian, no header;
// - the far field: every fourth sample of the array, 513 x 513, 16 world units apart;
// - the far normal texture: 2048 x 2048 texels, one per array sample.
//
// Far sample (row, column) lies at world x = (row - offset x) * 16, z = (column - offset z) * 16:
// rows run along world x as on the near map, and the near map's origin is world (0, 0).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/Terrain/TerrainTexels.h"

namespace S3D::LandScape {

inline constexpr std::uint32_t kArraySide = 2049;
inline constexpr std::size_t kFileBytes = std::size_t(kArraySide) * kArraySide * 2;  // 8,396,802
inline constexpr std::uint32_t kFarSamples = 512;   // samples of the far field per side (plus one)
inline constexpr std::uint32_t kFieldSide = kFarSamples + 1;
inline constexpr float kSpacing = 16.0f;            // world units between far samples
inline constexpr std::uint32_t kNearPerFar = 16;    // near samples per far sample
inline constexpr std::uint32_t kNearPerArray = 4;   // near samples per array sample
inline constexpr std::uint32_t kNormalSide = 2048;
inline constexpr std::uint16_t kPatchSize = 33;

// How far the near map is moved in from the far field's centre, in far samples: 0 for 513
// samples, 32 for 1025 and 1537, 64 for 2049 and 2561, 96 for 3073 and 3585, 128 for 4097 (the
// near map stays centred on the far field whatever its size). Other sizes take their padded size's.
std::uint32_t Pad(std::uint32_t nearSamples);
// Where the near map starts in far samples along one axis: 256 - Pad.
std::uint32_t Offset(std::uint32_t nearSamples);

// The far height array of a near map (rowLength x rowCount raw heights, sizes 513..4097 of the
// form 512 k + 1). False, leaving out empty, for any other size.
bool BuildHeightArray(const std::uint16_t* near, std::uint32_t rowLength, std::uint32_t rowCount,
                      std::vector<std::uint16_t>& out);

// The file bytes of an array, and back. Parse refuses (false, out empty) anything but the exact size.
std::vector<std::uint8_t> EncodeHeightFile(const std::vector<std::uint16_t>& array);
bool ParseHeightFile(const std::uint8_t* data, std::size_t size, std::vector<std::uint16_t>& out);

// The 513 x 513 far field: every fourth sample of the array.
std::vector<std::uint16_t> FieldFromArray(const std::vector<std::uint16_t>& array);

// Copies the near map's border heights into the far field (513 x 513) where the border's samples
// lie, so both sides of the seam have the same heights.
void MatchNearEdges(std::uint16_t* field, const std::uint16_t* near, std::uint32_t rowLength,
                    std::uint32_t rowCount);

// The normal of the array at sample (row a, column b): the cell's first triangle (a, b), (a + 1, b),
// (a, b + 1) with heights in world units (raw * yScale) over 4 world units of spacing; unit length.
void ArrayNormal(const std::uint16_t* array, std::uint32_t a, std::uint32_t b, float yScale, float n[3]);
// The 2048 x 2048 normal texture of an array; texel (u, v) is array sample (row u, column v).
TerrainTexels::TexelImage BuildNormalTexels(const std::vector<std::uint16_t>& array, float yScale);
// What the normal texture is made from (the array and the vertical scale), for its cache file.
std::uint64_t NormalKey(const std::vector<std::uint16_t>& array, float yScale);

}  // namespace S3D::LandScape
