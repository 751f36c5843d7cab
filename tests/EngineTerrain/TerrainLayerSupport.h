// What the layer, stacker and path tests share: layer textures written as BMP files, the texels of
// a written DDS, and a full mask.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Engine/Terrain/TerrainLayer.h"
#include "Platform/Image/ImageFile.h"
#include "TestSupport.h"

namespace layertest {

// A width x height BMP (32 bits) whose texel (x, y) is colour(x, y) as 0xAARRGGBB.
inline void WriteTexture(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height,
                         const std::function<std::uint32_t(std::uint32_t, std::uint32_t)>& colour) {
    std::vector<std::uint8_t> bgra(std::size_t(width) * height * 4);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t c = colour(x, y);
            std::uint8_t* t = &bgra[(std::size_t(y) * width + x) * 4];
            t[0] = std::uint8_t(c), t[1] = std::uint8_t(c >> 8), t[2] = std::uint8_t(c >> 16), t[3] = std::uint8_t(c >> 24);
        }
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(Platform::WriteBmp(bgra.data(), width, height, width * 4, 32, bytes), Platform::ImageResult::Ok);
    testsupport::WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

inline void WriteSolidTexture(const std::filesystem::path& path, std::uint32_t colour, std::uint32_t side = 9) {
    WriteTexture(path, side, side, [colour](std::uint32_t, std::uint32_t) { return colour; });
}

// The file's format, mip count and decoded level 0.
struct DdsFile {
    Platform::ImageInfo info;
    Platform::ImageData decoded;  // A8R8G8B8
    bool ok = false;
};

inline DdsFile ReadDds(const std::filesystem::path& path) {
    DdsFile file;
    const std::string bytes = testsupport::ReadFile(path);
    if (bytes.empty()) return file;
    Platform::ImageData image;
    if (Platform::DecodeImageFromMemory(bytes.data(), bytes.size(), image, &file.info) != Platform::ImageResult::Ok)
        return file;
    if (Platform::IsDxtFormat(image.format)) {
        if (Platform::DecodeDxt(image, file.decoded) != Platform::ImageResult::Ok) return file;
    } else {
        file.decoded = image;
    }
    file.ok = true;
    return file;
}

inline std::uint32_t TexelOf(const std::vector<std::uint8_t>& bgra, std::uint32_t width, std::uint32_t row,
                             std::uint32_t column) {
    const std::uint8_t* t = &bgra[(std::size_t(row) * width + column) * 4];
    return std::uint32_t(t[0]) | std::uint32_t(t[1]) << 8 | std::uint32_t(t[2]) << 16 | std::uint32_t(t[3]) << 24;
}

// A grid of heights and slopes for mask generation and bakes.
struct Grid {
    std::vector<std::uint16_t> heights;
    std::vector<float> slopes;
    S3D::TerrainHeightGrid view;

    Grid(std::uint32_t rowLength, std::uint32_t rowCount, std::uint16_t height = 1000, float slope = 1.0f)
        : heights(std::size_t(rowLength) * rowCount, height), slopes(std::size_t(rowLength) * rowCount, slope) {
        view.rowLength = rowLength;
        view.rowCount = rowCount;
        view.heights = heights.data();
        view.slopes = slopes.data();
    }
};

}  // namespace layertest
