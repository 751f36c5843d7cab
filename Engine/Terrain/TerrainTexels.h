// What the terrain's generated tile textures hold, texel by texel: the normal map, the detail-id
// texture (which of up to sixteen detail textures blend at a sample and how much), the two detail
// look-up textures, and the detail-id map file they are made from. Free of the terrain object, so
// the tools, the tests and the fuzzers use the same code.
//
// Tile texel (u, v) (u the image column, v the image row) belongs to the height sample
// (row 512 * tx + u, column 512 * tz + v): u runs along world x, v along world z.
// Texels are 0xAARRGGBB words; as image bytes they are B, G, R, A.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace S3D::TerrainTexels {

inline constexpr int kTileSize = 512;
inline constexpr int kDetailIdCount = 16;
inline constexpr std::uint8_t kMaxDetailId = 15;
inline constexpr int kLookUpSize = 256;

// A channel value 0..1 as its byte, trunc(value * 255 + 0.5), clamped to 0..255.
std::uint8_t ChannelByte(float value);
std::uint32_t PackTexel(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);

// The normal-map texel of a unit normal: each component n as trunc(127 * n + 128); alpha 255.
std::uint32_t EncodeNormal(float nx, float ny, float nz);

// The four ids of a detail-id texel, most frequent first, and their counts in the window.
struct DetailIdChoice {
    std::uint8_t ids[4] = {};
    std::int32_t counts[4] = {};
    float weight1 = 0.0f;  // counts[0] / (sum of the four counts)
    float weight2 = 0.0f;  // counts[1] / (sum of the four counts)
    std::int32_t radius = 0;  // the window radius the counts come from
};

// Counts the ids of the detail map in the square window of the given radius around sample
// (row, column); samples outside rowLength x rowCount are left out; ids above 15 count as 15.
void CountDetailIds(const std::uint8_t* map, std::uint32_t rowLength, std::uint32_t rowCount, std::int32_t row,
                    std::int32_t column, std::int32_t radius, std::int32_t counts[kDetailIdCount]);

// The four most frequent ids around a sample: windows of radius 5, 4, then 3, taking the first
// whose ids all fit in four (radius 3 in any case); equal counts take the lower id first. When the
// fourth id weighs less than a third of what the first two leave, it repeats the third.
DetailIdChoice ChooseDetailIds(const std::uint8_t* map, std::uint32_t rowLength, std::uint32_t rowCount,
                               std::int32_t row, std::int32_t column);

// red = a3 * 16 + a4, green = trunc(w1 * 255), blue = trunc(w2 * 255), alpha = a1 * 16 + b with
// b = 15 when a1 is 15, else a2.
std::uint32_t EncodeDetailIds(const DetailIdChoice& choice);
// The id a detail-id texel gives its sample: the high four bits of alpha.
inline std::uint8_t DetailIdOfTexel(std::uint32_t texel) { return static_cast<std::uint8_t>(texel >> 28); }

// Look-up textures of the detail decoding. Wrap (256 x 256): texel at image row r, column c is
// (red r, green c, blue r, alpha c). Desp (256 x 1): every channel of texel i holds a two-bit field of
// i moved to the top: red bits 4-5, green bits 6-7, blue bits 0-1, alpha bits 2-3.
std::uint32_t DetailWrapLookUpTexel(std::uint32_t row, std::uint32_t column);
std::uint32_t DetailDespLookUpTexel(std::uint32_t index);

// The map number in a folder text: its first three decimal digits as hundreds, tens and units
// (fewer digits make a smaller number); 0 without digits.
int MapNumberFromFolder(const char* folder);

// An A8R8G8B8 picture of 0xAARRGGBB words, rows top to bottom.
struct TexelImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint32_t> texels;
    std::uint32_t At(std::uint32_t u, std::uint32_t v) const { return texels[std::size_t(v) * width + u]; }
    std::uint32_t& At(std::uint32_t u, std::uint32_t v) { return texels[std::size_t(v) * width + u]; }
};

// The height query the normal map samples: world (x, z) → height, normal out; negative outside the
// ground.
using HeightQuery = std::function<float(float x, float z, float normal[3])>;

// A normal-map tile of size x size texels (512 for the game; the tests use smaller ones): every
// sample inside rowLength x rowCount sums the normals of the 24 points around it at offsets of
// -1, -0.5, 0, 0.5, 1 (the centre left out, so are points the query puts below 0) and stores the
// normalised sum; samples outside keep the zero normal.
TexelImage BuildNormalTexels(const HeightQuery& height, std::uint32_t rowLength, std::uint32_t rowCount,
                             std::uint32_t tileX, std::uint32_t tileZ, std::uint32_t size = kTileSize);
// A detail-id tile of size x size texels from the detail map.
TexelImage BuildDetailIdTexels(const std::uint8_t* map, std::uint32_t rowLength, std::uint32_t rowCount,
                               std::uint32_t tileX, std::uint32_t tileZ, std::uint32_t size = kTileSize);
// Writes the ids of a detail-id tile (high four bits of each texel's alpha) back into the map, for
// the tile's samples inside rowLength x rowCount.
void ReadDetailIdTexels(const TexelImage& tile, std::uint8_t* map, std::uint32_t rowLength, std::uint32_t rowCount,
                        std::uint32_t tileX, std::uint32_t tileZ);

TexelImage BuildDetailWrapLookUp();
TexelImage BuildDetailDespLookUp();
// A width x height picture of one colour.
TexelImage FilledTexels(std::uint32_t width, std::uint32_t height, std::uint32_t texel);

// The detail-id map file: one byte per height sample, rowLength x rowCount bytes, ids 0..15.
enum class DetailIdMapResult {
    Ok,
    WrongSize,  // the file does not hold one byte per sample of the map
};
struct DetailIdMapCheck {
    DetailIdMapResult result = DetailIdMapResult::Ok;
    std::size_t expectedSize = 0;
    std::size_t clampedIds = 0;  // ids above 15 that were made 15
    std::uint8_t largestId = 0;  // the largest id the file held
};
// Checks the file's bytes against the map's size and copies them into map (rowLength x rowCount),
// ids above 15 made 15. A file of the height map's own size before padding (fileRowLength x
// fileRowCount, when given and not larger than the map) is taken too: its rows go to the start of
// the map's rows and the padding gets id 0. On WrongSize map is left empty.
DetailIdMapCheck ParseDetailIdMap(const std::uint8_t* data, std::size_t size, std::uint32_t rowLength,
                                  std::uint32_t rowCount, std::vector<std::uint8_t>& map,
                                  std::uint32_t fileRowLength = 0, std::uint32_t fileRowCount = 0);

// The DDS file of a texel image (A8R8G8B8, one level), and the way back: a decoded image of the
// given size (any format the image layer reads; DXT is decoded). False on anything else.
bool EncodeDds(const TexelImage& image, std::vector<std::uint8_t>& out);
bool DecodeTexels(const std::uint8_t* data, std::size_t size, TexelImage& image, std::string* detail = nullptr);

// Generated tiles carry a key of what they were made from (heights, detail map, sizes) in the
// reserved words of their DDS header, which readers ignore; a cached tile whose key differs from
// the current inputs' is made again instead of being shown stale.
std::uint64_t HashBytes(const void* data, std::size_t size, std::uint64_t hash = 0xCBF29CE484222325ull);
bool SetDdsKey(std::vector<std::uint8_t>& dds, std::uint64_t key);
// False when the file is too short or carries no key.
bool GetDdsKey(const std::uint8_t* dds, std::size_t size, std::uint64_t* key);

}  // namespace S3D::TerrainTexels
