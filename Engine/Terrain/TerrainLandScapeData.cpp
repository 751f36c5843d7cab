/*
 * Repeats a near height map outward into a 2049 x 2049 far array and derives the far terrain's
 * data from it. BuildHeightArray looks heights up through one index table per axis; the array then
 * goes to file bytes and back, to the 513 x 513 field, and to normal texels with the key of their
 * cache. Nothing is kept between calls. MatchNearEdges runs on a field that is already filled,
 * since it overwrites just the samples on the near map's border.
 */
#include "Engine/Terrain/TerrainLandScapeData.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace S3D::LandScape {
namespace {

static_assert(std::endian::native == std::endian::little, "the height file is copied as it lies");

// The range test comes first, so n - 1 cannot wrap at zero.
bool IsNearSize(std::uint32_t n) { return n >= 513 && n <= 4097 && (n - 1) % 512 == 0; }

// For every array index along one axis, the near sample it repeats. The near map's own tile starts
// at array index 1024 - 4 * pad and holds near samples 0, 4, ..., L - 4; the tiles beside it
// alternate mirrored and straight copies of the same samples.
std::vector<std::uint32_t> AxisMap(std::uint32_t nearSamples) {
    const std::int64_t last = std::int64_t(nearSamples) - 1;
    const std::int64_t tileWidth = last / kNearPerArray;
    const std::int64_t origin = 1024 - 4 * std::int64_t(Pad(nearSamples));
    std::vector<std::uint32_t> map(kArraySide);
    for (std::int64_t i = 0; i < std::int64_t(kArraySide); ++i) {
        const std::int64_t relative = i - origin;
        // Floor division: tiles before the map's own have negative numbers.
        std::int64_t tile = relative / tileWidth;
        // Division truncates toward zero, so a negative index inside a tile needs one more step
        // down. With 513 near samples a tile is 128 wide and starts at 1024: index 1023 gives
        // relative -1, tile -1, within 127.
        if (relative % tileWidth != 0 && relative < 0) --tile;
        const std::int64_t within = relative - tile * tileWidth;
        const bool mirrored = (tile & 1) != 0;
        // Neighbouring tiles meet on equal samples: for 513, indices 1023 and 1024 both give
        // sample 0, and 1151 and 1152 both give 508. The near map's last sample, 512, is never
        // used.
        const std::int64_t sample = mirrored ? (last - 4) - 4 * within : 4 * within;
        map[std::size_t(i)] = std::uint32_t(std::clamp<std::int64_t>(sample, 0, last));
    }
    return map;
}

}  // namespace

std::uint32_t Pad(std::uint32_t nearSamples) {
    std::uint32_t tiles = 1;
    while (tiles < 8 && 512 * tiles + 1 < nearSamples) ++tiles;
    // The halving drops the remainder: 1537 samples make 3 tiles, 3 / 2 is 1, and the pad is 32.
    return 32 * (tiles / 2);
}

std::uint32_t Offset(std::uint32_t nearSamples) { return 256 - Pad(nearSamples); }

bool BuildHeightArray(const std::uint16_t* near, std::uint32_t rowLength, std::uint32_t rowCount,
                      std::vector<std::uint16_t>& out) {
    out.clear();
    if (!near || !IsNearSize(rowLength) || !IsNearSize(rowCount)) return false;
    const std::vector<std::uint32_t> rows = AxisMap(rowCount);
    const std::vector<std::uint32_t> columns = AxisMap(rowLength);
    out.resize(std::size_t(kArraySide) * kArraySide);
    for (std::uint32_t r = 0; r < kArraySide; ++r) {
        const std::uint16_t* from = near + std::size_t(rows[r]) * rowLength;
        std::uint16_t* to = out.data() + std::size_t(r) * kArraySide;
        for (std::uint32_t c = 0; c < kArraySide; ++c) to[c] = from[columns[c]];
    }
    return true;
}

std::vector<std::uint8_t> EncodeHeightFile(const std::vector<std::uint16_t>& array) {
    std::vector<std::uint8_t> bytes(array.size() * 2);
    if (!array.empty()) std::memcpy(bytes.data(), array.data(), bytes.size());
    return bytes;
}

bool ParseHeightFile(const std::uint8_t* data, std::size_t size, std::vector<std::uint16_t>& out) {
    out.clear();
    if (!data || size != kFileBytes) return false;
    out.resize(std::size_t(kArraySide) * kArraySide);
    std::memcpy(out.data(), data, kFileBytes);
    return true;
}

std::vector<std::uint16_t> FieldFromArray(const std::vector<std::uint16_t>& array) {
    std::vector<std::uint16_t> field(std::size_t(kFieldSide) * kFieldSide, 0);
    // An array of the wrong size yields a field of zeros that still has its full size.
    if (array.size() != std::size_t(kArraySide) * kArraySide) return field;
    for (std::uint32_t r = 0; r < kFieldSide; ++r)
        for (std::uint32_t c = 0; c < kFieldSide; ++c)
            field[std::size_t(r) * kFieldSide + c] = array[std::size_t(4 * r) * kArraySide + 4 * c];
    return field;
}

void MatchNearEdges(std::uint16_t* field, const std::uint16_t* near, std::uint32_t rowLength,
                    std::uint32_t rowCount) {
    if (!field || !near || !IsNearSize(rowLength) || !IsNearSize(rowCount)) return;
    // Rows run along world x, so the x offset comes from the row count. For 513 rows the border
    // lies on far rows 256 and 288.
    const std::uint32_t offsetX = Offset(rowCount), offsetZ = Offset(rowLength);
    const std::uint32_t lastRow = rowCount - 1, lastColumn = rowLength - 1;
    const std::uint32_t m = lastRow / kNearPerFar, n = lastColumn / kNearPerFar;
    auto far = [&](std::uint32_t r, std::uint32_t c) -> std::uint16_t& {
        return field[std::size_t(offsetX + r) * kFieldSide + offsetZ + c];
    };
    auto nearAt = [&](std::uint32_t r, std::uint32_t c) { return near[std::size_t(r) * rowLength + c]; };
    // The array holds near sample last - 4 where the tile beyond the far border begins, so a field
    // taken from it misses the true edge height there until these writes.
    for (std::uint32_t i = 0; i <= n; ++i) {
        far(0, i) = nearAt(0, kNearPerFar * i);
        far(m, i) = nearAt(lastRow, kNearPerFar * i);
    }
    for (std::uint32_t j = 0; j <= m; ++j) {
        far(j, 0) = nearAt(kNearPerFar * j, 0);
        far(j, n) = nearAt(kNearPerFar * j, lastColumn);
    }
}

void ArrayNormal(const std::uint16_t* array, std::uint32_t a, std::uint32_t b, float yScale, float n[3]) {
    const std::size_t at = std::size_t(a) * kArraySide + b;
    const float h00 = float(array[at]) * yScale;
    // At the array's last row or column the missing neighbour takes h00, which makes that
    // direction flat instead of reading past the end.
    const float h01 = b + 1 < kArraySide ? float(array[at + 1]) * yScale : h00;
    const float h10 = a + 1 < kArraySide ? float(array[at + kArraySide]) * yScale : h00;
    // This is the cross product of the two cell edges with a common factor of 4 removed. A rise of
    // 4 units to the next row gives (-4, 4, 0), about (-0.71, 0.71, 0) once normalised. With y
    // fixed at 4 the length cannot be zero.
    const float x = -(h10 - h00), y = float(kNearPerArray), z = -(h01 - h00);
    const float inverse = 1.0f / std::sqrt(x * x + y * y + z * z);
    n[0] = x * inverse;
    n[1] = y * inverse;
    n[2] = z * inverse;
}

TerrainTexels::TexelImage BuildNormalTexels(const std::vector<std::uint16_t>& array, float yScale) {
    TerrainTexels::TexelImage image;
    if (array.size() != std::size_t(kArraySide) * kArraySide) return image;
    image.width = image.height = kNormalSide;
    image.texels.resize(std::size_t(kNormalSide) * kNormalSide);
    for (std::uint32_t a = 0; a < kNormalSide; ++a)
        for (std::uint32_t b = 0; b < kNormalSide; ++b) {
            float n[3];
            ArrayNormal(array.data(), a, b, yScale, n);
            image.At(a, b) = TerrainTexels::EncodeNormal(n[0], n[1], n[2]);
        }
    return image;
}

std::uint64_t NormalKey(const std::vector<std::uint16_t>& array, float yScale) {
    std::uint64_t hash = TerrainTexels::HashBytes("TerrTexNormLS/1", 15);
    // The scale is hashed by its bits, and each hash is passed into the next call, so label, scale
    // and heights all shape the key.
    const std::uint32_t scale = std::bit_cast<std::uint32_t>(yScale);
    hash = TerrainTexels::HashBytes(&scale, sizeof scale, hash);
    return TerrainTexels::HashBytes(array.data(), array.size() * 2, hash);
}

}  // namespace S3D::LandScape
