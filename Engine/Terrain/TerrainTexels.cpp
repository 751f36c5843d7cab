// Texel encodings of the terrain's generated tile and look-up textures, and the detail-id map file.
#include "Engine/Terrain/TerrainTexels.h"

#include "Platform/Image/ImageFile.h"

#include <algorithm>
#include <cctype>
#include <bit>
#include <cmath>
#include <cstring>

namespace S3D::TerrainTexels {

// Turns terrain data into 32-bit texels and back: averaged normals, detail ids with blend weights,
// and two look-up tables. The tile builders work on one tile of the map at a time, where u selects
// the map row and v the cell within that row, and fill a TexelImage of 0xAARRGGBB words. EncodeDds
// and DecodeTexels carry such images to and from file bytes, and SetDdsKey and GetDdsKey keep a
// 64-bit value inside the DDS header. The functions share no mutable state, but the bulk copies of
// texels depend on the byte order asserted here.
static_assert(std::endian::native == std::endian::little, "texel words are B, G, R, A bytes as they lie");

namespace {
constexpr std::uint32_t MakeFourCCWord() { return Platform::MakeFourCC('D', 'D', 'S', ' '); }
// Four magic bytes plus the 124-byte header; in a file without the DX10 extension the texels start
// here.
constexpr std::size_t kDdsHeaderSize = 128;

// Assembles the word byte by byte, so p needs no alignment. There is no bounds check: callers test
// the size first.
std::uint32_t Get32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
void Put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
}  // namespace

// Rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128. The range tests come before the cast
// because converting an out-of-range float to an integer is undefined.
std::uint8_t ChannelByte(float value) {
    const float scaled = value * 255.0f + 0.5f;
    if (!(scaled > 0.0f)) return 0;  // NaN too
    if (scaled >= 255.0f) return 255;
    return static_cast<std::uint8_t>(scaled);
}

std::uint32_t PackTexel(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha) {
    return (std::uint32_t(alpha) << 24) | (std::uint32_t(red) << 16) | (std::uint32_t(green) << 8) | blue;
}

namespace {

// Maps -1 to 1, 0 to 128 and 1 to 255, dropping the fraction. Zero therefore has an exact code,
// which the neutral normal relies on.
std::uint8_t NormalByte(float n) {
    const float value = 127.0f * n + 128.0f;
    if (!(value > 0.0f)) return 0;
    if (value >= 255.0f) return 255;
    return static_cast<std::uint8_t>(value);
}

// Takes the remaining id with the largest count (the lower id among equal counts) and removes it.
int TakeLargest(std::int32_t counts[kDetailIdCount]) {
    int best = 0;
    // The strict comparison is what keeps the lower id among equal counts.
    for (int id = 1; id < kDetailIdCount; ++id)
        if (counts[id] > counts[best]) best = id;
    return best;
}

}  // namespace

// A zero vector gives 0xFF808080, the neutral texel that BuildNormalTexels starts from.
std::uint32_t EncodeNormal(float nx, float ny, float nz) {
    return PackTexel(NormalByte(nx), NormalByte(ny), NormalByte(nz), 255);
}

// Counts the ids in a square window of 2 * radius + 1 cells a side, clipped to the map. Radius 5
// covers 121 cells inside the map; radius 3 at corner (0, 0) covers only 4 by 4 = 16. A null map
// or a window wholly outside leaves every count zero.
void CountDetailIds(const std::uint8_t* map, std::uint32_t rowLength, std::uint32_t rowCount, std::int32_t row,
                    std::int32_t column, std::int32_t radius, std::int32_t counts[kDetailIdCount]) {
    std::fill(counts, counts + kDetailIdCount, 0);
    if (!map) return;
    // Signed 64-bit bounds keep row - radius from wrapping, and an empty map gives a last index of
    // -1, so the loops do not run.
    const std::int64_t rowFirst = std::max<std::int64_t>(0, std::int64_t(row) - radius);
    const std::int64_t rowLast = std::min<std::int64_t>(std::int64_t(rowCount) - 1, std::int64_t(row) + radius);
    const std::int64_t columnFirst = std::max<std::int64_t>(0, std::int64_t(column) - radius);
    const std::int64_t columnLast =
        std::min<std::int64_t>(std::int64_t(rowLength) - 1, std::int64_t(column) + radius);
    for (std::int64_t r = rowFirst; r <= rowLast; ++r) {
        const std::uint8_t* line = map + r * rowLength;
        // Ids above the maximum are counted as the maximum, which also keeps the index inside
        // counts.
        for (std::int64_t c = columnFirst; c <= columnLast; ++c) ++counts[std::min(line[c], kMaxDetailId)];
    }
}

// Picks the four commonest ids around a cell, most frequent first, and weights for the first two.
// The window shrinks from radius 5 to 3 until it holds at most four ids; at radius 3 the result
// stands even if a fifth remains.
DetailIdChoice ChooseDetailIds(const std::uint8_t* map, std::uint32_t rowLength, std::uint32_t rowCount,
                               std::int32_t row, std::int32_t column) {
    DetailIdChoice choice;
    for (std::int32_t radius = 5; radius >= 3; --radius) {
        std::int32_t counts[kDetailIdCount];
        CountDetailIds(map, rowLength, rowCount, row, column, radius, counts);
        for (int k = 0; k < 4; ++k) {
            const int id = TakeLargest(counts);
            choice.ids[k] = static_cast<std::uint8_t>(id);
            choice.counts[k] = counts[id];
            // Minus one ranks below ids that do not occur, so the next TakeLargest cannot return
            // this id again. It also keeps the four chosen ids out of the test for a fifth.
            counts[id] = -1;
        }
        choice.radius = radius;
        // A window holding a fifth id is too varied for four: try a smaller one.
        const bool fifth = std::any_of(counts, counts + kDetailIdCount, [](std::int32_t n) { return n > 0; });
        if (!fifth) break;
    }
    const std::int32_t total = choice.counts[0] + choice.counts[1] + choice.counts[2] + choice.counts[3];
    // With nothing counted, the ids are 0, 1, 2, 3 and the weights keep their initial values;
    // returning here avoids a division by zero.
    if (total <= 0) return choice;
    const float t = static_cast<float>(total);
    // The weights are shares of the four chosen counts, not of the whole window, so ids left out
    // at radius 3 do not lower them.
    choice.weight1 = static_cast<float>(choice.counts[0]) / t;
    choice.weight2 = static_cast<float>(choice.counts[1]) / t;
    // Amounts to asking whether the third count is more than twice the fourth. Counts 60, 40, 15,
    // 6 total 121: the remainder 21/121 over 3 is about 0.058, above 6/121 or about 0.050, so the
    // third id takes the fourth place too. The stored counts stay as they were.
    if ((1.0f - (choice.weight1 + choice.weight2)) / 3.0f > static_cast<float>(choice.counts[3]) / t)
        choice.ids[3] = choice.ids[2];
    return choice;
}

// Packs two ids to a byte, the first of each pair in the high half: ids 2, 1, 3, 0 give alpha 0x21
// and red 0x30. Green and blue hold the two weights, truncated, so 0.5 is stored as 127.
std::uint32_t EncodeDetailIds(const DetailIdChoice& choice) {
    const std::uint8_t a1 = std::min(choice.ids[0], kMaxDetailId);
    const std::uint8_t a2 = std::min(choice.ids[1], kMaxDetailId);
    const std::uint8_t a3 = std::min(choice.ids[2], kMaxDetailId);
    const std::uint8_t a4 = std::min(choice.ids[3], kMaxDetailId);
    const auto weightByte = [](float w) -> std::uint8_t {
        const float value = w * 255.0f;
        if (!(value > 0.0f)) return 0;
        return value >= 255.0f ? 255 : static_cast<std::uint8_t>(value);
    };
    // When the first id is the maximum, it fills both halves of alpha and the second id is not
    // stored.
    const std::uint8_t b = a1 == kMaxDetailId ? kMaxDetailId : a2;
    return PackTexel(static_cast<std::uint8_t>(a3 * 16 + a4), weightByte(choice.weight1), weightByte(choice.weight2),
                     static_cast<std::uint8_t>(a1 * 16 + b));
}

// Only the low eight bits of each argument count. Row 2, column 5 gives 0x05020502: the row in red
// and blue, the column in green and alpha.
std::uint32_t DetailWrapLookUpTexel(std::uint32_t row, std::uint32_t column) {
    const auto r = static_cast<std::uint8_t>(row);
    const auto c = static_cast<std::uint8_t>(column);
    return PackTexel(r, c, r, c);
}

// Splits the index into four two-bit fields, each scaled by 64. For 0xB4 the fields from the top
// are 2, 3, 1, 0, giving green 128, red 192, alpha 64 and blue 0. The top field needs no shift,
// since masking with 0xC0 already leaves it multiplied by 64.
std::uint32_t DetailDespLookUpTexel(std::uint32_t index) {
    const std::uint32_t i = index & 0xFF;
    return PackTexel(static_cast<std::uint8_t>(((i >> 4) & 3) * 64), static_cast<std::uint8_t>(i & 0xC0),
                     static_cast<std::uint8_t>((i & 3) * 64), static_cast<std::uint8_t>(((i >> 2) & 3) * 64));
}

// Joins the first three digits found anywhere in the name, skipping other characters: "a1b2" gives
// 12 and "x0127" gives 12 as well. A null name or one without digits gives 0.
int MapNumberFromFolder(const char* folder) {
    int number = 0;
    int digits = 0;
    for (const char* p = folder; p && *p && digits < 3; ++p) {
        if (!std::isdigit(static_cast<unsigned char>(*p))) continue;
        number = number * 10 + (*p - '0');
        ++digits;
    }
    return number;
}

TexelImage FilledTexels(std::uint32_t width, std::uint32_t height, std::uint32_t texel) {
    TexelImage image;
    image.width = width;
    image.height = height;
    // Widening before the multiplication keeps the product out of 32-bit arithmetic.
    image.texels.assign(std::size_t(width) * height, texel);
    return image;
}

// Each texel is the normalised average of up to 24 terrain normals, taken on a 5 by 5 grid of
// half-cell steps around the point without its centre. Texels past the map's edge, or with no
// usable sample, stay neutral.
TexelImage BuildNormalTexels(const HeightQuery& height, std::uint32_t rowLength, std::uint32_t rowCount,
                             std::uint32_t tileX, std::uint32_t tileZ, std::uint32_t size) {
    static constexpr float kOffsets[] = {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f};
    TexelImage image = FilledTexels(size, size, EncodeNormal(0.0f, 0.0f, 0.0f));
    for (std::uint32_t v = 0; v < size; ++v) {
        const std::uint64_t z = std::uint64_t(kTileSize) * tileZ + v;
        // z is compared with rowLength and x with rowCount because x counts map rows here and z
        // the cells within one.
        if (z >= rowLength) continue;
        for (std::uint32_t u = 0; u < size; ++u) {
            const std::uint64_t x = std::uint64_t(kTileSize) * tileX + u;
            if (x >= rowCount) continue;
            double sum[3] = {0.0, 0.0, 0.0};
            for (float du : kOffsets)
                for (float dv : kOffsets) {
                    if (du == 0.0f && dv == 0.0f) continue;
                    float n[3] = {0.0f, 0.0f, 0.0f};
                    // A negative height marks a sample to ignore, so points near the border
                    // average fewer normals.
                    if (height(static_cast<float>(x) + du, static_cast<float>(z) + dv, n) < 0.0f) continue;
                    const double length = std::sqrt(double(n[0]) * n[0] + double(n[1]) * n[1] + double(n[2]) * n[2]);
                    if (!(length > 0.0)) continue;
                    // Dividing by the length gives each sample equal weight, however long the
                    // normal the query returned.
                    for (int k = 0; k < 3; ++k) sum[k] += n[k] / length;
                }
            const double length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
            // Opposed normals can cancel to zero; the negated test also catches NaN, and the texel
            // stays neutral.
            if (!(length > 0.0)) continue;
            image.At(u, v) = EncodeNormal(static_cast<float>(sum[0] / length), static_cast<float>(sum[1] / length),
                                          static_cast<float>(sum[2] / length));
        }
    }
    return image;
}

// Texels just past the edge still see map cells through the clipped window; those farther out get
// the result for an empty count.
TexelImage BuildDetailIdTexels(const std::uint8_t* map, std::uint32_t rowLength, std::uint32_t rowCount,
                               std::uint32_t tileX, std::uint32_t tileZ, std::uint32_t size) {
    TexelImage image = FilledTexels(size, size, 0);
    for (std::uint32_t v = 0; v < size; ++v) {
        const std::int64_t column = std::int64_t(kTileSize) * tileZ + v;
        for (std::uint32_t u = 0; u < size; ++u) {
            const std::int64_t row = std::int64_t(kTileSize) * tileX + u;
            image.At(u, v) = EncodeDetailIds(ChooseDetailIds(map, rowLength, rowCount, static_cast<std::int32_t>(row),
                                                             static_cast<std::int32_t>(column)));
        }
    }
    return image;
}

// Writes a tile's ids back with the same u-to-row, v-to-column mapping that BuildDetailIdTexels
// uses. Indices only grow within a tile, so the first one past the edge ends its loop. Map cells
// outside the tile are left alone.
void ReadDetailIdTexels(const TexelImage& tile, std::uint8_t* map, std::uint32_t rowLength, std::uint32_t rowCount,
                        std::uint32_t tileX, std::uint32_t tileZ) {
    if (!map) return;
    for (std::uint32_t v = 0; v < tile.height; ++v) {
        const std::uint64_t column = std::uint64_t(kTileSize) * tileZ + v;
        if (column >= rowLength) break;
        for (std::uint32_t u = 0; u < tile.width; ++u) {
            const std::uint64_t row = std::uint64_t(kTileSize) * tileX + u;
            if (row >= rowCount) break;
            map[row * rowLength + column] = DetailIdOfTexel(tile.At(u, v));
        }
    }
}

TexelImage BuildDetailWrapLookUp() {
    TexelImage image = FilledTexels(kLookUpSize, kLookUpSize, 0);
    for (std::uint32_t r = 0; r < kLookUpSize; ++r)
        for (std::uint32_t c = 0; c < kLookUpSize; ++c) image.At(c, r) = DetailWrapLookUpTexel(r, c);
    return image;
}

TexelImage BuildDetailDespLookUp() {
    TexelImage image = FilledTexels(kLookUpSize, 1, 0);
    for (std::uint32_t i = 0; i < kLookUpSize; ++i) image.At(i, 0) = DetailDespLookUpTexel(i);
    return image;
}

// Accepts a file of the full map size, or one of the smaller file dimensions, which is spread into
// the larger map. Any other size, or null data, returns WrongSize with map empty.
DetailIdMapCheck ParseDetailIdMap(const std::uint8_t* data, std::size_t size, std::uint32_t rowLength,
                                  std::uint32_t rowCount, std::vector<std::uint8_t>& map, std::uint32_t fileRowLength,
                                  std::uint32_t fileRowCount) {
    DetailIdMapCheck check;
    map.clear();
    check.expectedSize = std::size_t(rowLength) * rowCount;
    const bool padded = check.expectedSize != 0 && size == check.expectedSize;
    // The full size is tried first, so it wins when both readings fit. The limits on the file's
    // dimensions keep the row copies below inside the map.
    const bool unpadded = !padded && fileRowLength > 0 && fileRowCount > 0 && fileRowLength <= rowLength &&
                          fileRowCount <= rowCount && size == std::size_t(fileRowLength) * fileRowCount;
    if (!data || (!padded && !unpadded)) {
        check.result = DetailIdMapResult::WrongSize;
        return check;
    }
    if (padded) {
        map.assign(data, data + size);
    } else {
        // Cells the file does not cover stay 0. With file rows of 4 in map rows of 5, file byte 4
        // lands at map index 5 and index 4 remains 0.
        map.assign(check.expectedSize, 0);
        for (std::uint32_t r = 0; r < fileRowCount; ++r)
            std::memcpy(map.data() + std::size_t(r) * rowLength, data + std::size_t(r) * fileRowLength, fileRowLength);
    }
    for (std::uint8_t& id : map) {
        // The largest id is recorded before clamping, so the caller learns what the file really
        // held.
        check.largestId = std::max(check.largestId, id);
        if (id > kMaxDetailId) {
            id = kMaxDetailId;
            ++check.clampedIds;
        }
    }
    return check;
}

bool EncodeDds(const TexelImage& image, std::vector<std::uint8_t>& out) {
    out.clear();
    if (image.width == 0 || image.height == 0 || image.texels.size() != std::size_t(image.width) * image.height)
        return false;
    // The image layer's header for one texel, with this picture's size: the texels themselves are
    // copied as they lie (0xAARRGGBB words are B, G, R, A bytes), which big tiles need to be quick.
    Platform::ImageData one;
    one.width = 1;
    one.height = 1;
    one.format = Platform::ImageFormat::A8R8G8B8;
    one.mipLevels = 1;
    one.levels.push_back(Platform::MakeLevel(Platform::ImageFormat::A8R8G8B8, 1, 1));
    // The exact size test confirms a 128-byte header followed by one texel, which the fixed
    // offsets below depend on.
    if (Platform::WriteDds(one, out) != Platform::ImageResult::Ok || out.size() != kDdsHeaderSize + 4) return false;
    out.resize(kDdsHeaderSize);
    // Offsets 12, 16 and 20 are the header's height, width and row pitch in bytes; they replace
    // the values for the 1 by 1 picture.
    Put32(out.data() + 12, image.height);
    Put32(out.data() + 16, image.width);
    Put32(out.data() + 20, image.width * 4);
    const std::size_t bytes = image.texels.size() * 4;
    out.resize(kDdsHeaderSize + bytes);
    std::memcpy(out.data() + kDdsHeaderSize, image.texels.data(), bytes);
    return true;
}

// Yields the top level only. Failure returns false with image empty; detail may be null.
bool DecodeTexels(const std::uint8_t* data, std::size_t size, TexelImage& image, std::string* detail) {
    image = TexelImage{};
    // Plain 32-bit files (every generated tile) are copied as they lie.
    Platform::ImageInfo info;
    // The size test precedes the header reads so they stay in bounds. A DX10 file is excluded
    // because its extra header pushes the texels past byte 128. Dividing instead of multiplying
    // avoids overflow: 16512 bytes at width 64 give 16384 / 4 / 64 = 64 full rows.
    if (Platform::GetImageInfoFromMemory(data, size, info) == Platform::ImageResult::Ok &&
        info.fileFormat == Platform::ImageFileFormat::Dds && info.format == Platform::ImageFormat::A8R8G8B8 &&
        info.resourceType == Platform::ImageResourceType::Texture && info.depth == 1 && size >= kDdsHeaderSize &&
        Get32(data + 4) == 124 && Get32(data + 84) != Platform::MakeFourCC('D', 'X', '1', '0') &&
        (size - kDdsHeaderSize) / 4 / info.width >= info.height) {
        image.width = info.width;
        image.height = info.height;
        image.texels.resize(std::size_t(info.width) * info.height);
        std::memcpy(image.texels.data(), data + kDdsHeaderSize, image.texels.size() * 4);
        return true;
    }
    Platform::ImageData decoded;
    Platform::ImageResult result = Platform::DecodeImageFromMemory(data, size, decoded, nullptr, detail);
    if (result != Platform::ImageResult::Ok) return false;
    if (decoded.resourceType != Platform::ImageResourceType::Texture || decoded.levels.empty()) {
        if (detail) *detail = "not a 2D texture";
        return false;
    }
    if (Platform::IsDxtFormat(decoded.format)) {
        Platform::ImageData plain;
        if (Platform::DecodeDxt(decoded, plain) != Platform::ImageResult::Ok || plain.levels.empty()) {
            if (detail) *detail = "DXT data cannot be decoded";
            return false;
        }
        decoded = std::move(plain);
    }
    const Platform::ImageLevel& level = decoded.levels[0];
    // Rejects levels with fewer than four bytes a texel or with missing rows, so the loop below
    // cannot read past the buffer.
    if (level.rowPitch < level.width * 4 || level.bytes.size() < std::size_t(level.rowPitch) * level.height) {
        if (detail) *detail = "level smaller than its size";
        return false;
    }
    image.width = level.width;
    image.height = level.height;
    image.texels.resize(std::size_t(level.width) * level.height);
    for (std::uint32_t y = 0; y < level.height; ++y) {
        // Rows are found through rowPitch, since a level may pad them beyond width * 4.
        const std::uint8_t* row = level.bytes.data() + std::size_t(y) * level.rowPitch;
        for (std::uint32_t x = 0; x < level.width; ++x, row += 4)
            image.At(x, y) = PackTexel(row[2], row[1], row[0], row[3]);
    }
    return true;
}

namespace {
// The first reserved words of the DDS header: file offset 32 (after the magic and seven words).
constexpr std::size_t kKeyOffset = 32;
constexpr std::uint32_t kKeyTag = 0x314B545Au;  // "ZTK1"
}  // namespace

// This is the 64-bit FNV-1a step. Passing one call's result as the next call's hash gives the same
// value as hashing both blocks joined; zero bytes return hash unchanged.
std::uint64_t HashBytes(const void* data, std::size_t size, std::uint64_t hash) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001B3ull;
    }
    return hash;
}

// Overwrites three reserved header words with the tag, the low half and the high half of the key.
// Call it after EncodeDds, which rebuilds the header from nothing. A buffer that is too short or
// lacks the magic is left untouched.
bool SetDdsKey(std::vector<std::uint8_t>& dds, std::uint64_t key) {
    if (dds.size() < 128 || Get32(dds.data()) != MakeFourCCWord()) return false;
    Put32(dds.data() + kKeyOffset, kKeyTag);
    Put32(dds.data() + kKeyOffset + 4, static_cast<std::uint32_t>(key));
    Put32(dds.data() + kKeyOffset + 8, static_cast<std::uint32_t>(key >> 32));
    return true;
}

// Returns false without touching key when the tag is absent, as in a DDS that was never given one.
// A null key just asks whether a key is present.
bool GetDdsKey(const std::uint8_t* dds, std::size_t size, std::uint64_t* key) {
    if (!dds || size < 128 || Get32(dds) != MakeFourCCWord() || Get32(dds + kKeyOffset) != kKeyTag) return false;
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
    if (key) *key = Get32(dds + kKeyOffset + 4) | (std::uint64_t(Get32(dds + kKeyOffset + 8)) << 32);
    return true;
}

}  // namespace S3D::TerrainTexels
