// JPEG files decode to A8R8G8B8 (within the coder's loss), grey pictures too; a cut-short file or one
// whose frame is far larger than its data never crashes and gives an error or a picture of its size;
// one whose Huffman table codes more symbols than a table holds is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "Platform/Image/ImageFile.h"

using namespace Platform;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Jpeg(int width, int height, int components, const Bytes& texels, int quality = 95) {
    Bytes out;
    stbi_write_jpg_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<Bytes*>(context);
            bytes->insert(bytes->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        &out, width, height, components, texels.data(), quality);
    return out;
}

TEST(ImageJpegTest, ColourAndGreyFilesDecode) {
    // 16 x 8: left half orange, right half blue (R, G, B).
    Bytes rgb;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            const Bytes texel = x < 8 ? Bytes{220, 120, 40} : Bytes{40, 90, 200};
            rgb.insert(rgb.end(), texel.begin(), texel.end());
        }
    const Bytes file = Jpeg(16, 8, 3, rgb);
    ASSERT_GT(file.size(), 100u);
    ImageInfo info;
    std::string detail;
    ASSERT_EQ(GetImageInfoFromMemory(file.data(), file.size(), info, &detail), ImageResult::Ok) << detail;
    EXPECT_EQ(info.fileFormat, ImageFileFormat::Jpg);
    EXPECT_EQ(info.format, ImageFormat::R8G8B8);
    EXPECT_EQ(info.width, 16u);
    EXPECT_EQ(info.height, 8u);
    ImageData image;
    ASSERT_EQ(DecodeImageFromMemory(file.data(), file.size(), image, &info, &detail), ImageResult::Ok) << detail;
    ASSERT_EQ(image.levels.size(), 1u);
    EXPECT_EQ(image.format, ImageFormat::A8R8G8B8);
    const Bytes& texels = image.levels[0].bytes;
    ASSERT_EQ(texels.size(), 16u * 8u * 4u);
    // Away from the colour edge the texels hold their colour, as B, G, R, A.
    for (int y = 0; y < 8; ++y)
        for (int x : {1, 2, 13, 14}) {
            const std::uint8_t* t = &texels[(std::size_t(y) * 16 + x) * 4];
            const Bytes want = x < 8 ? Bytes{40, 120, 220} : Bytes{200, 90, 40};
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(t[k], want[k], 12) << x << "," << y << " channel " << k;
            EXPECT_EQ(t[3], 255);
        }

    const Bytes grey = Jpeg(8, 8, 1, Bytes(64, 100));
    ASSERT_EQ(DecodeImageFromMemory(grey.data(), grey.size(), image, &info, &detail), ImageResult::Ok) << detail;
    // The writer codes grey as three components: every channel holds the grey.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(image.levels[0].bytes[k], 100, 3) << k;
}

TEST(ImageJpegTest, CutShortOrOversizedFilesAreHandled) {
    Bytes rgb(32 * 32 * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = std::uint8_t(i * 37);
    const Bytes file = Jpeg(32, 32, 3, rgb);
    for (std::size_t cut : {std::size_t(3), std::size_t(20), file.size() / 2, file.size() - 2}) {
        const Bytes part(file.begin(), file.begin() + std::ptrdiff_t(cut));
        ImageData image;
        ImageInfo info;
        std::string detail;
        const ImageResult result = DecodeImageFromMemory(part.data(), part.size(), image, &info, &detail);
        if (result == ImageResult::Ok) {
            EXPECT_EQ(image.width, 32u) << cut;
            EXPECT_EQ(image.levels.at(0).bytes.size(), 32u * 32u * 4u) << cut;
        } else {
            EXPECT_FALSE(detail.empty()) << cut;
        }
    }
    // The frame header of a 16384 x 16384 picture on a file of a few hundred bytes.
    Bytes huge = file;
    for (std::size_t i = 0; i + 8 < huge.size(); ++i)
        if (huge[i] == 0xFF && (huge[i + 1] == 0xC0 || huge[i + 1] == 0xC2)) {
            huge[i + 5] = 0x40, huge[i + 6] = 0x00;  // height
            huge[i + 7] = 0x40, huge[i + 8] = 0x00;  // width
            break;
        }
    ImageData image;
    std::string detail;
    EXPECT_NE(DecodeImageFromMemory(huge.data(), huge.size(), image, nullptr, &detail), ImageResult::Ok);
    EXPECT_FALSE(detail.empty());

    // A Huffman table announcing more than 256 codes (the decoder's tables hold 256): refused
    // before the decoder sees it.
    Bytes overfull = file;
    bool found = false;
    for (std::size_t i = 0; i + 21 < overfull.size() && !found; ++i)
        if (overfull[i] == 0xFF && overfull[i + 1] == 0xC4) {
            for (std::size_t k = 0; k < 16; ++k) overfull[i + 5 + k] = 0x20;  // 512 codes
            found = true;
        }
    ASSERT_TRUE(found);
    detail.clear();
    EXPECT_EQ(DecodeImageFromMemory(overfull.data(), overfull.size(), image, nullptr, &detail), ImageResult::InvalidData);
    EXPECT_NE(detail.find("Huffman"), std::string::npos) << detail;
}

}  // namespace
