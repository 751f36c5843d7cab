// Fuzzes the far landscape's height file ("HeightMapLS.raw") as the landscape reads it, and the
// array it is made from. Input: the first byte chooses the near map's size (513, 1025 or 2049
// samples a side), the second how the rest is used; the rest is file content. What is checked:
// the input as a file of any size but the exact one is refused and leaves no array; the input
// repeated to the exact size is taken byte for byte, and the far field, the border copy and the
// normals made from it stay in range; a near map made from the input gives an array whose own tile
// holds the map's samples and whose file round-trips, and whose far border after the border copy
// equals the map's border.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/Terrain/TerrainLandScapeData.h"
#include "FuzzSupport.h"

namespace {

namespace LS = S3D::LandScape;

std::string Framed(std::uint8_t size, std::uint8_t mode, const std::string& content) {
    std::string out;
    out.push_back(static_cast<char>(size));
    out.push_back(static_cast<char>(mode));
    return out + content;
}

void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    seeds.Add("flat-513", Framed(0, 0, std::string(64, '\x10')));
    std::string ramp;
    for (int i = 0; i < 512; ++i) ramp.push_back(static_cast<char>(i * 7));
    seeds.Add("ramp-1025", Framed(1, 1, ramp));
    seeds.Add("peaks-2049", Framed(2, 2, std::string("\xff\xff\x00\x00\x80\x7f", 6)));
    seeds.Add("empty-file", Framed(0, 1, ""));
    seeds.Add("odd-length", Framed(1, 0, std::string(4097, '\x33')));
}

void Check(bool ok) {
    if (!ok) std::abort();
}

// Fills bytes with the pattern repeated (doubling copies: the files are megabytes).
void Repeat(std::uint8_t* out, std::size_t size, const std::uint8_t* pattern, std::size_t length) {
    if (size == 0) return;
    if (length == 0) {
        std::memset(out, 0, size);
        return;
    }
    std::size_t filled = std::min(length, size);
    std::memcpy(out, pattern, filled);
    while (filled < size) {
        const std::size_t step = std::min(filled, size - filled);
        std::memcpy(out + filled, out, step);
        filled += step;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::MuteLog();
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint32_t side = 512u * (1u << (data[0] % 3u)) + 1u;
    const std::uint8_t mode = data[1] % 2u;
    const std::uint8_t* content = data + 2;
    const std::size_t contentSize = size - 2;

    // The input itself as a file: never the exact size here, so always refused.
    std::vector<std::uint16_t> array(5, 1);
    Check(!LS::ParseHeightFile(content, contentSize, array) && array.empty());

    if (mode == 0) {
        // The input repeated to the exact size: taken as it lies.
        std::vector<std::uint8_t> file(LS::kFileBytes);
        Repeat(file.data(), file.size(), content, contentSize);
        Check(LS::ParseHeightFile(file.data(), file.size(), array));
        Check(array.size() == std::size_t(LS::kArraySide) * LS::kArraySide);
        Check(std::memcmp(array.data(), file.data(), file.size()) == 0);
        std::vector<std::uint16_t> field = LS::FieldFromArray(array);
        Check(field.size() == std::size_t(LS::kFieldSide) * LS::kFieldSide);
        Check(field[LS::kFieldSide + 1] == array[4 * LS::kArraySide + 4]);
        const std::vector<std::uint16_t> near(std::size_t(side) * side, 77);
        LS::MatchNearEdges(field.data(), near.data(), side, side);
        const std::uint32_t offset = LS::Offset(side);
        Check(field[std::size_t(offset) * LS::kFieldSide + offset] == 77);
        // Normals anywhere in the array, corners included, are unit vectors pointing up.
        for (std::size_t k = 0; k + 3 < contentSize && k < 64; k += 4) {
            const std::uint32_t a = (content[k] | content[k + 1] << 8) % LS::kArraySide;
            const std::uint32_t b = (content[k + 2] | content[k + 3] << 8) % LS::kArraySide;
            float n[3];
            LS::ArrayNormal(array.data(), a, b, 0.02f, n);
            const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            Check(std::isfinite(length) && std::fabs(length - 1.0f) < 1e-3f && n[1] > 0.0f);
        }
        return 0;
    }

    // A near map from the input, and the array made from it.
    std::vector<std::uint16_t> near(std::size_t(side) * side);
    Repeat(reinterpret_cast<std::uint8_t*>(near.data()), near.size() * 2, content, contentSize);
    Check(LS::BuildHeightArray(near.data(), side, side, array));
    const std::uint32_t origin = 4 * LS::Offset(side);
    for (std::uint32_t r = 0; r + 4 < side; r += 4 * 37)
        for (std::uint32_t c = 0; c + 4 < side; c += 4 * 29)
            Check(array[std::size_t(origin + r / 4) * LS::kArraySide + origin + c / 4] == near[std::size_t(r) * side + c]);
    const std::vector<std::uint8_t> file = LS::EncodeHeightFile(array);
    Check(file.size() == LS::kFileBytes);
    std::vector<std::uint16_t> back;
    Check(LS::ParseHeightFile(file.data(), file.size(), back) &&
          std::memcmp(back.data(), array.data(), file.size()) == 0);
    std::vector<std::uint16_t> field = LS::FieldFromArray(array);
    LS::MatchNearEdges(field.data(), near.data(), side, side);
    const std::uint32_t offset = LS::Offset(side), last = side - 1, m = last / 16;
    for (std::uint32_t i = 0; i <= m; ++i) {
        Check(field[std::size_t(offset) * LS::kFieldSide + offset + i] == near[16 * i]);
        Check(field[std::size_t(offset + m) * LS::kFieldSide + offset + i] == near[std::size_t(last) * side + 16 * i]);
        Check(field[std::size_t(offset + i) * LS::kFieldSide + offset + m] == near[std::size_t(16 * i) * side + last]);
    }
    return 0;
}
