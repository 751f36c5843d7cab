// JPEG files decode to A8R8G8B8 (within the coder's loss), grey pictures too; a cut-short file or one
// whose frame is far larger than its data never crashes and gives an error or a picture of its size;
// one whose Huffman table codes more symbols than a table holds is refused; progressive files (the
// system's encoder writes them) decode as baseline ones do.
#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>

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

// The system encoder's file of a picture, progressive or baseline, with four-to-one chroma.
Bytes SystemJpeg(int width, int height, const Bytes& rgb, bool progressive) {
    jpeg_compress_struct encoder;
    jpeg_error_mgr errors;
    encoder.err = jpeg_std_error(&errors);
    jpeg_create_compress(&encoder);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&encoder, &buffer, &size);
    encoder.image_width = static_cast<JDIMENSION>(width);
    encoder.image_height = static_cast<JDIMENSION>(height);
    encoder.input_components = 3;
    encoder.in_color_space = JCS_RGB;
    jpeg_set_defaults(&encoder);
    jpeg_set_quality(&encoder, 95, TRUE);
    if (progressive) jpeg_simple_progression(&encoder);
    jpeg_start_compress(&encoder, TRUE);
    while (encoder.next_scanline < encoder.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + std::size_t(encoder.next_scanline) * width * 3);
        jpeg_write_scanlines(&encoder, &row, 1);
    }
    jpeg_finish_compress(&encoder);
    jpeg_destroy_compress(&encoder);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

TEST(ImageJpegTest, ProgressiveAndBaselineFilesOfTheSystemEncoderDecodeAlike) {
    // 64 x 48: a red-to-blue ramp across, brighter downwards.
    Bytes rgb;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            rgb.insert(rgb.end(), {std::uint8_t(255 - 4 * x), std::uint8_t(2 * y + 40), std::uint8_t(4 * x)});
    std::vector<Bytes> decoded;
    for (bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        const Bytes file = SystemJpeg(64, 48, rgb, progressive);
        // The start-of-frame marker tells the two apart: C0 baseline, C2 progressive.
        bool marked = false;
        for (std::size_t i = 0; i + 1 < file.size(); ++i)
            if (file[i] == 0xFF && file[i + 1] == (progressive ? 0xC2 : 0xC0)) marked = true;
        ASSERT_TRUE(marked);
        ImageInfo info;
        ImageData image;
        std::string detail;
        ASSERT_EQ(DecodeImageFromMemory(file.data(), file.size(), image, &info, &detail), ImageResult::Ok) << detail;
        EXPECT_EQ(info.format, ImageFormat::R8G8B8);
        ASSERT_EQ(image.width, 64u);
        ASSERT_EQ(image.height, 48u);
        const Bytes& texels = image.levels.at(0).bytes;
        for (int y : {4, 24, 44})
            for (int x : {4, 32, 60}) {
                const std::uint8_t* t = &texels[(std::size_t(y) * 64 + x) * 4];
                const std::uint8_t* want = &rgb[(std::size_t(y) * 64 + x) * 3];
                for (int k = 0; k < 3; ++k) EXPECT_NEAR(t[k], want[2 - k], 12) << x << "," << y << " channel " << k;
                EXPECT_EQ(t[3], 255);
            }
        decoded.push_back(texels);
    }
    // Both codings of one picture at one quality give the same texels within a step or two.
    ASSERT_EQ(decoded[0].size(), decoded[1].size());
    for (std::size_t i = 0; i < decoded[0].size(); ++i) ASSERT_NEAR(decoded[0][i], decoded[1][i], 3) << i;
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

    // A Huffman table announcing more than 256 codes (a table holds 256): refused with the
    // decoder's word for it.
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
