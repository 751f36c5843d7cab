// Fuzzes the detail-id map file ("TexDetailID.raw") as the terrain reads it: the size check against
// the map, the clamp of ids above 15, and the detail-id tile built from what was accepted. Input: two
// bytes choose the map's row length and row count (1..48 each), two more the unpadded size the map
// information file would give (0..47, 0 for none), the rest is the file. What is checked: a file of
// neither size is refused and leaves no map; an accepted one holds the file's ids (above 15 made 15)
// where they belong and 0 in the padding; every tile texel has weights that add up to at most one;
// the tile survives its DDS file texel for texel, and reading it back writes only ids 0..15 and
// only inside the tile.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Engine/Terrain/TerrainTexels.h"
#include "FuzzSupport.h"

namespace {

using namespace S3D::TerrainTexels;

constexpr std::uint32_t kTile = 16;

std::string Framed(std::uint8_t rowLength, std::uint8_t rowCount, const std::vector<std::uint8_t>& file,
                   std::uint8_t fileRowLength = 0, std::uint8_t fileRowCount = 0) {
    std::string out;
    out.push_back(static_cast<char>(rowLength - 1));
    out.push_back(static_cast<char>(rowCount - 1));
    out.push_back(static_cast<char>(fileRowLength));
    out.push_back(static_cast<char>(fileRowCount));
    out.append(file.begin(), file.end());
    return out;
}

void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    seeds.Add("uniform-7", Framed(12, 10, std::vector<std::uint8_t>(120, 7)));
    std::vector<std::uint8_t> halves(20 * 16);
    for (std::size_t i = 0; i < halves.size(); ++i) halves[i] = i < halves.size() / 2 ? 3 : 12;
    seeds.Add("halves", Framed(20, 16, halves));
    // Every id and a few beyond 15, in a pattern with more than four ids per window.
    std::vector<std::uint8_t> varied(33 * 17);
    std::uint32_t state = 12345;
    for (std::uint8_t& id : varied) {
        state = state * 1103515245u + 12345u;
        id = static_cast<std::uint8_t>((state >> 16) % 20);
    }
    seeds.Add("varied-with-bad-ids", Framed(33, 17, varied));
    seeds.Add("short", Framed(8, 8, std::vector<std::uint8_t>(63, 1)));
    seeds.Add("one-sample", Framed(1, 1, std::vector<std::uint8_t>(1, 15)));
    seeds.Add("unpadded", Framed(17, 17, std::vector<std::uint8_t>(12 * 9, 5), 12, 9));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::MuteLog();
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::uint32_t rowLength = 1u + data[0] % 48u;
    const std::uint32_t rowCount = 1u + data[1] % 48u;
    const std::uint32_t fileRowLength = data[2] % 48u;
    const std::uint32_t fileRowCount = data[3] % 48u;
    const std::uint8_t* file = data + 4;
    const std::size_t fileSize = size - 4;

    std::vector<std::uint8_t> map(3, 99);
    const DetailIdMapCheck check =
        ParseDetailIdMap(file, fileSize, rowLength, rowCount, map, fileRowLength, fileRowCount);
    if (check.expectedSize != std::size_t(rowLength) * rowCount) std::abort();
    const bool padded = fileSize == check.expectedSize;
    const bool unpadded = fileRowLength > 0 && fileRowCount > 0 && fileRowLength <= rowLength &&
                          fileRowCount <= rowCount && fileSize == std::size_t(fileRowLength) * fileRowCount;
    if (check.result != DetailIdMapResult::Ok) {
        if (!map.empty() || padded || unpadded) std::abort();
        return 0;
    }
    if (map.size() != check.expectedSize || !(padded || unpadded)) std::abort();
    const std::uint32_t sourceLength = padded ? rowLength : fileRowLength;
    const std::uint32_t sourceCount = padded ? rowCount : fileRowCount;
    std::size_t beyond = 0;
    for (std::uint32_t row = 0; row < rowCount; ++row)
        for (std::uint32_t column = 0; column < rowLength; ++column) {
            const std::uint8_t id = map[std::size_t(row) * rowLength + column];
            if (row >= sourceCount || column >= sourceLength) {
                if (id != 0) std::abort();
                continue;
            }
            const std::uint8_t read = file[std::size_t(row) * sourceLength + column];
            if (read > kMaxDetailId) ++beyond;
            if (id != (read > kMaxDetailId ? kMaxDetailId : read)) std::abort();
        }
    if (beyond != check.clampedIds) std::abort();

    // The tile that starts at the map's first sample; 16 texels cover up to 16 x 16 samples.
    const TexelImage tile = BuildDetailIdTexels(map.data(), rowLength, rowCount, 0, 0, kTile);
    if (tile.width != kTile || tile.height != kTile || tile.texels.size() != kTile * kTile) std::abort();
    for (std::uint32_t texel : tile.texels) {
        const unsigned green = (texel >> 8) & 0xFF, blue = texel & 0xFF;
        if (green + blue > 255 + 1) std::abort();  // w1 + w2 <= 1, each truncated
    }
    std::vector<std::uint8_t> dds;
    if (!EncodeDds(tile, dds)) std::abort();
    TexelImage back;
    if (!DecodeTexels(dds.data(), dds.size(), back) || back.texels != tile.texels) std::abort();
    std::vector<std::uint8_t> readBack(map.size(), 0xEE);
    ReadDetailIdTexels(back, readBack.data(), rowLength, rowCount, 0, 0);
    for (std::uint32_t row = 0; row < rowCount; ++row)
        for (std::uint32_t column = 0; column < rowLength; ++column) {
            const std::uint8_t id = readBack[std::size_t(row) * rowLength + column];
            const bool covered = row < kTile && column < kTile;
            if (covered ? id > kMaxDetailId : id != 0xEE) std::abort();
        }
    return 0;
}
