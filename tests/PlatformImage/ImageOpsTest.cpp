/*
 * Checks the image operations on tiny pictures whose results can be worked out by hand:
 * resampling, mip chains, DXT coding, normal maps, and writing BMP and DDS. Most tests build a
 * source with Grey, run one operation, and compare the result byte for byte, often through
 * Channel0, which is enough because Grey gives a texel four equal bytes. Operations that have an
 * inverse are also run back through the decoder, so that writer and reader must agree. The tests
 * share no state; each builds its own images.
 */
#include <gtest/gtest.h>

#include "ImageTestSupport.h"
#include "Platform/Image/ImageFile.h"

using namespace Platform;
using namespace imagetest;

namespace {

// A 2D A8R8G8B8 image whose texel (x, y) has every byte value(x, y).
template <typename F>
ImageData Grey(std::uint32_t width, std::uint32_t height, F value) {
    // Only the size and one level are set here; the format, face count and mip count keep
    // ImageData's defaults, which the operations under test then read.
    ImageData image;
    image.width = width;
    image.height = height;
    image.levels.push_back(MakeLevel(ImageFormat::A8R8G8B8, width, height));
    // Texels are stored row by row with no padding, so texel (x, y) starts at byte (y * width + x)
    // * 4. The cast keeps the low eight bits, so value should stay within 0 to 255.
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) image.levels[0].bytes[(y * width + x) * 4 + c] = std::uint8_t(value(x, y));
    return image;
}

// The first byte of every texel of a level.
Bytes Channel0(const ImageLevel& level) {
    Bytes out;
    // Steps by four bytes, so it fits levels of 32-bit texels only; a DXT level has to be decoded
    // first.
    for (std::size_t i = 0; i < level.bytes.size(); i += 4) out.push_back(level.bytes[i]);
    return out;
}

TEST(ImageResampleTest, FiltersAndEdges) {
    struct Case {
        const char* name;
        Bytes source;
        std::uint32_t width;
        ImageFilter filter;
        ImageEdge edge;
        Bytes expected;
    };
    // The linear rows follow from texel centres: enlarging two texels to four samples the source
    // at -0.25, 0.25, 0.75 and 1.25. Inside, that gives 25 and 75. At -0.25 a quarter of the
    // weight falls on the texel left of the edge: clamp and mirror see 0 there and give 0, wrap
    // sees 100 and gives 25. Point shrinking from four to two samples at 1.0 and 3.0, hence texels
    // 1 and 3.
    const Case cases[] = {
        {"box halves", {0, 10, 20, 30}, 2, ImageFilter::Box, ImageEdge::Clamp, {5, 25}},
        {"box thirds", {0, 30, 60, 90, 120, 150}, 2, ImageFilter::Box, ImageEdge::Clamp, {30, 120}},
        {"point shrinks", {0, 10, 20, 30}, 2, ImageFilter::Point, ImageEdge::Clamp, {10, 30}},
        {"point enlarges", {0, 100}, 4, ImageFilter::Point, ImageEdge::Clamp, {0, 0, 100, 100}},
        {"linear clamp", {0, 100}, 4, ImageFilter::Linear, ImageEdge::Clamp, {0, 25, 75, 100}},
        {"linear wrap", {0, 100}, 4, ImageFilter::Linear, ImageEdge::Wrap, {25, 25, 75, 75}},
        {"linear mirror", {0, 100}, 4, ImageFilter::Linear, ImageEdge::Mirror, {0, 25, 75, 100}},
        {"box enlarges linearly", {0, 100}, 4, ImageFilter::Box, ImageEdge::Clamp, {0, 25, 75, 100}},
        {"none crops", {1, 2, 3}, 2, ImageFilter::None, ImageEdge::Clamp, {1, 2}},
        {"none pads", {1, 2}, 3, ImageFilter::None, ImageEdge::Clamp, {1, 2, 0}},
    };
    for (const Case& c : cases) {
        // The picture is one row high and stays so, which leaves the horizontal filter as the only
        // thing that can change a value.
        ImageData image = Grey(std::uint32_t(c.source.size()), 1, [&](std::uint32_t x, std::uint32_t) { return c.source[x]; });
        ASSERT_EQ(ResampleImage(image, c.width, 1, c.filter, c.edge), ImageResult::Ok) << c.name;
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(Channel0(image.levels[0]), c.expected) << c.name;
    }
}

TEST(ImageMipTest, ChainSizesAndBoxAverages) {
    struct Case {
        std::uint32_t width, height, asked;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes;
    };
    // Each side halves rounding down and stops at 1, so 5 x 3 goes to 2 x 1 and then 1 x 1. Asking
    // for 0 levels means the whole chain; asking for 12 on a 4 x 4 gives the three that exist.
    const Case cases[] = {
        {8, 4, 0, {{8, 4}, {4, 2}, {2, 1}, {1, 1}}},
        {5, 3, 0, {{5, 3}, {2, 1}, {1, 1}}},
        {1, 16, 0, {{1, 16}, {1, 8}, {1, 4}, {1, 2}, {1, 1}}},
        {16, 16, 2, {{16, 16}, {8, 8}}},
        {4, 4, 12, {{4, 4}, {2, 2}, {1, 1}}},
        {1, 1, 0, {{1, 1}}},
    };
    for (const Case& c : cases) {
        ImageData image = Grey(c.width, c.height, [](std::uint32_t, std::uint32_t) { return 9; });
        ASSERT_EQ(GenerateMipChain(image, c.asked), ImageResult::Ok);
        ASSERT_EQ(image.mipLevels, c.sizes.size()) << c.width << "x" << c.height;
        // The table holds the full chain only where 0 was asked, so the count is compared with it
        // there; the 16 x 16 row lists just two levels.
        EXPECT_EQ(FullMipCount(c.width, c.height), c.asked ? FullMipCount(c.width, c.height) : c.sizes.size());
        for (std::size_t m = 0; m < c.sizes.size(); ++m) {
            EXPECT_EQ(image.levels[m].width, c.sizes[m].first);
            EXPECT_EQ(image.levels[m].height, c.sizes[m].second);
            // A uniform picture must stay uniform: weights that did not add up to one, for
            // instance at the odd 5 x 3 size, would move the 9.
            EXPECT_EQ(image.levels[m].bytes, Bytes(std::size_t(c.sizes[m].first) * c.sizes[m].second * 4, 9));
        }
    }
    // 4 x 2 of 0 10 20 30 / 40 50 60 70: each level averages 2 x 2 of the one above.
    ImageData ramp = Grey(4, 2, [](std::uint32_t x, std::uint32_t y) { return 10 * (x + 4 * y); });
    // Level 1 is (0 + 10 + 40 + 50) / 4 = 25 and (20 + 30 + 60 + 70) / 4 = 45; level 2 is the mean
    // of those two, 35.
    ASSERT_EQ(GenerateMipChain(ramp, 0), ImageResult::Ok);
    EXPECT_EQ(Channel0(ramp.levels[1]), (Bytes{25, 45}));
    EXPECT_EQ(Channel0(ramp.levels[2]), (Bytes{35}));
    // 3 x 3 to 1 x 1 covers all nine texels evenly.
    ImageData odd = Grey(3, 3, [](std::uint32_t x, std::uint32_t y) { return 10 * (x + 3 * y); });
    // The values run from 0 to 80, with mean 40. A plain 2 x 2 box would drop the last row and
    // column and give (0 + 10 + 30 + 40) / 4 = 20.
    ASSERT_EQ(GenerateMipChain(odd, 0), ImageResult::Ok);
    EXPECT_EQ(Channel0(odd.levels[1]), (Bytes{40}));

    // A DXT1 chain is filtered decoded and coded again.
    ImageData red = Grey(8, 8, [](std::uint32_t, std::uint32_t) { return 0; });
    // Bytes 2 and 3 of a texel are red and alpha, so this makes opaque red, a colour that 5:6:5
    // endpoints hold exactly.
    for (std::size_t i = 0; i < red.levels[0].bytes.size(); i += 4) {
        red.levels[0].bytes[i + 2] = 255;
        red.levels[0].bytes[i + 3] = 255;
    }
    ImageData dxt;
    ASSERT_EQ(EncodeDxt(red, ImageFormat::DXT1, dxt), ImageResult::Ok);
    ASSERT_EQ(GenerateMipChain(dxt, 0), ImageResult::Ok);
    ASSERT_EQ(dxt.mipLevels, 4u);
    EXPECT_EQ(dxt.format, ImageFormat::DXT1);
    // DXT1 takes 8 bytes for a 4 x 4 block: 8 x 8 is four blocks, and 4 x 4, 2 x 2 and 1 x 1 each
    // still fill one.
    const std::size_t blockBytes[] = {32, 8, 8, 8};
    ImageData scaled = dxt;
    // Resampling replaces the whole chain with a single level in the same format: 16 x 4 is four
    // blocks, 32 bytes. It works on a copy because the chain in dxt is decoded below.
    ASSERT_EQ(ResampleImage(scaled, 16, 4, ImageFilter::Linear), ImageResult::Ok);
    EXPECT_EQ(scaled.format, ImageFormat::DXT1);
    EXPECT_EQ(scaled.mipLevels, 1u);
    EXPECT_EQ(scaled.levels[0].bytes.size(), 32u);
    ImageData back;
    ASSERT_EQ(DecodeDxt(dxt, back), ImageResult::Ok);
    for (std::uint32_t m = 0; m < 4; ++m) {
        EXPECT_EQ(dxt.levels[m].bytes.size(), blockBytes[m]);
        for (std::size_t i = 0; i < back.levels[m].bytes.size(); i += 4)
            EXPECT_EQ(Bytes(back.levels[m].bytes.begin() + i, back.levels[m].bytes.begin() + i + 4),
                      (Bytes{0, 0, 255, 255}));
    }
}

TEST(ImageDxtTest, EncodingKeepsExactColoursAndDxt1AlphaThreshold) {
    struct Case {
        std::uint32_t format;
        Bytes texel;
        Bytes expected;
    };
    // The values are picked to survive coding exactly: pure colours fit 5:6:5, 0x88 is the 4-bit
    // alpha 8 times 17, and a uniform alpha of 77 can be a DXT5 endpoint. DXT1 has no partial
    // alpha, so 100 turns the texel into transparent black, colour included.
    const Case cases[] = {
        {ImageFormat::DXT1, {0, 0, 255, 255}, {0, 0, 255, 255}},
        {ImageFormat::DXT1, {0, 0, 255, 100}, {0, 0, 0, 0}},
        {ImageFormat::DXT3, {255, 0, 0, 0x88}, {255, 0, 0, 0x88}},
        {ImageFormat::DXT5, {0, 255, 0, 77}, {0, 255, 0, 77}},
    };
    for (const Case& c : cases) {
        // Neither 6 nor 5 is a multiple of four, so the image needs 2 x 2 blocks with partly
        // filled ones at the right and bottom, and decoding must return just the 6 x 5 texels.
        ImageData image = Grey(6, 5, [](std::uint32_t, std::uint32_t) { return 0; });
        for (std::size_t i = 0; i < image.levels[0].bytes.size(); i += 4)
            std::copy(c.texel.begin(), c.texel.end(), image.levels[0].bytes.begin() + std::ptrdiff_t(i));
        ImageData coded, back;
        ASSERT_EQ(EncodeDxt(image, c.format, coded), ImageResult::Ok);
        EXPECT_EQ(coded.levels[0].bytes.size(), LevelByteSize(c.format, 6, 5));
        ASSERT_EQ(DecodeDxt(coded, back), ImageResult::Ok);
        for (std::size_t i = 0; i < back.levels[0].bytes.size(); i += 4)
            ASSERT_EQ(Bytes(back.levels[0].bytes.begin() + std::ptrdiff_t(i), back.levels[0].bytes.begin() + std::ptrdiff_t(i) + 4),
                      c.expected)
                << c.format;
    }
}

TEST(ImageNormalMapTest, RampGivesTiltedNormalsAndWrapsAtTheEdges) {
    // Red rises by 32 per column: 0 32 ... 224, then wraps back to 0.
    ImageData ramp = Grey(8, 2, [](std::uint32_t x, std::uint32_t) { return 32 * x; });
    struct Case {
        const char* name;
        std::uint32_t flags;
        Bytes interior, first, last;  // B G R A
    };
    // Wrap, interior: the neighbours differ by 64 over two columns, a slope of 32 / 255 = 0.1255.
    // The normal (-0.1255, 0, 1), scaled to length one and mapped from -1..1 to 0..255, gives red
    // 112 and blue 254. In the first column the slope is (32 - 224) / 2 = -96, giving red 172 and
    // blue 247. Mirroring repeats the edge texel, so the slope there is (32 - 0) / 2 = 16 and red
    // is 120. Green stays at 128 as both rows are alike.
    const Case cases[] = {
        {"wrap", 0, {254, 128, 112, 255}, {247, 128, 172, 255}, {247, 128, 172, 255}},
        {"inverted", NormalMap::InvertSign, {254, 128, 143, 255}, {247, 128, 83, 255}, {247, 128, 83, 255}},
        {"mirrored", NormalMap::MirrorU, {254, 128, 112, 255}, {255, 128, 120, 255}, {255, 128, 120, 255}},
        // The first column sees the wrapped 224 column beside it; the last one is above all neighbours.
        {"occlusion", NormalMap::ComputeOcclusion, {254, 128, 112, 245}, {247, 128, 172, 191},
         {247, 128, 172, 255}},
    };
    for (const Case& c : cases) {
        ImageData normals;
        ASSERT_EQ(ComputeNormalMap(ramp, c.flags, NormalMap::ChannelRed, 1.0f, normals), ImageResult::Ok);
        const Bytes& t = normals.levels[0].bytes;
        for (std::uint32_t y = 0; y < 2; ++y) {
            // Byte offset of the row; its last texel, x = 7, starts 28 bytes further on.
            std::size_t row = std::size_t(y) * 8 * 4;
            EXPECT_EQ(Bytes(t.begin() + row, t.begin() + row + 4), c.first) << c.name;
            EXPECT_EQ(Bytes(t.begin() + row + 28, t.begin() + row + 32), c.last) << c.name;
            for (std::size_t x = 1; x < 7; ++x)
                EXPECT_EQ(Bytes(t.begin() + row + x * 4, t.begin() + row + x * 4 + 4), c.interior) << c.name << x;
        }
    }
    // A flat map points straight up and is fully open.
    ImageData flat = Grey(4, 4, [](std::uint32_t, std::uint32_t) { return 90; });
    ImageData normals;
    // With no slope the amplitude of 5 has nothing to scale, so the normal stays vertical whatever
    // its value.
    ASSERT_EQ(ComputeNormalMap(flat, NormalMap::ComputeOcclusion, NormalMap::ChannelGreen, 5.0f, normals),
              ImageResult::Ok);
    for (std::size_t i = 0; i < normals.levels[0].bytes.size(); i += 4)
        EXPECT_EQ(Bytes(normals.levels[0].bytes.begin() + i, normals.levels[0].bytes.begin() + i + 4),
                  (Bytes{255, 128, 128, 255}));
}

TEST(ImageWriteTest, BmpBytesAndRoundTrip) {
    // 2 x 2: top row 1 2 3 4 / 5 6 7 8, bottom row 9 .. 16 (B G R A bytes).
    ImageData image = Grey(2, 2, [](std::uint32_t, std::uint32_t) { return 0; });
    for (std::uint8_t i = 0; i < 16; ++i) image.levels[0].bytes[i] = std::uint8_t(i + 1);
    // Builds the 14-byte file header and the 40-byte info header, which put the pixels at byte 54.
    // The positive height of 2 means rows are stored bottom-up.
    auto header = [](std::uint32_t bits, std::uint32_t imageSize) {
        Bytes b = {'B', 'M'};
        Put32(b, 54 + imageSize);
        Put32(b, 0);
        Put32(b, 54);
        Put32(b, 40);
        Put32(b, 2);
        Put32(b, 2);
        Put16(b, 1);
        Put16(b, bits);
        Put32(b, 0);
        Put32(b, imageSize);
        Put32(b, 2835);
        Put32(b, 2835);
        Put32(b, 0);
        Put32(b, 0);
        return b;
    };
    Bytes expected24 = header(24, 16);
    // The bottom row comes first and alpha is dropped. Six bytes of colour per row are padded with
    // zeros to eight, since BMP rows end on a four-byte boundary; two rows make the 16 bytes in
    // the header.
    Append(expected24, {9, 10, 11, 13, 14, 15, 0, 0, 1, 2, 3, 5, 6, 7, 0, 0});
    Bytes expected32 = header(32, 16);
    Append(expected32, {9, 10, 11, 12, 13, 14, 15, 16, 1, 2, 3, 4, 5, 6, 7, 8});

    Bytes written;
    ASSERT_EQ(WriteBmp(image, 24, written), ImageResult::Ok);
    EXPECT_EQ(written, expected24);
    ImageData back;
    ASSERT_EQ(DecodeImageFromMemory(written.data(), written.size(), back), ImageResult::Ok);
    // A 24-bit file has no alpha to restore, so it reads back as 255, unlike the 32-bit file
    // below, which returns the source exactly.
    EXPECT_EQ(back.levels[0].bytes,
              (Bytes{1, 2, 3, 255, 5, 6, 7, 255, 9, 10, 11, 255, 13, 14, 15, 255}));

    ASSERT_EQ(WriteBmp(image, 32, written), ImageResult::Ok);
    EXPECT_EQ(written, expected32);
    ASSERT_EQ(DecodeImageFromMemory(written.data(), written.size(), back), ImageResult::Ok);
    EXPECT_EQ(back.levels[0].bytes, image.levels[0].bytes);

    EXPECT_EQ(WriteBmp(image, 16, written), ImageResult::InvalidCall);
}

TEST(ImageWriteTest, DdsHeadersAndRoundTrips) {
    // A8R8G8B8 4 x 2 with its full chain.
    ImageData image = Grey(4, 2, [](std::uint32_t x, std::uint32_t y) { return 40 * x + y; });
    ASSERT_EQ(GenerateMipChain(image, 0), ImageResult::Ok);
    Bytes written;
    ASSERT_EQ(WriteDds(image, written), ImageResult::Ok);
    Bytes header = {'D', 'D', 'S', ' '};
    // The header's own size, which leaves out the four magic bytes: pixel data therefore starts at
    // 128.
    Put32(header, 124);
    Put32(header, 0x2100F);  // caps, height, width, pitch, pixel format, mip count
    Put32(header, 2);
    Put32(header, 4);
    Put32(header, 16);
    Put32(header, 0);
    Put32(header, 3);
    for (int i = 0; i < 11; ++i) Put32(header, 0);
    // The pixel format block (size, RGB with alpha flags, no four-character code, 32 bits, four
    // masks), then the caps word for a texture with mip levels and four zero words.
    for (std::uint32_t v : {32u, 0x41u, 0u, 32u, 0xFF0000u, 0xFF00u, 0xFFu, 0xFF000000u, 0x401008u, 0u, 0u, 0u, 0u})
        Put32(header, v);
    ASSERT_EQ(written.size(), 128u + (8 + 2 + 1) * 4);
    EXPECT_EQ(Bytes(written.begin(), written.begin() + 128), header);
    ImageData back;
    ASSERT_EQ(DecodeImageFromMemory(written.data(), written.size(), back), ImageResult::Ok);
    ASSERT_EQ(back.mipLevels, 3u);
    for (std::uint32_t m = 0; m < 3; ++m) EXPECT_EQ(back.levels[m].bytes, image.levels[m].bytes);

    // A DXT1 cube passes through: its bytes come back in face-major order.
    ImageData cube;
    cube.width = cube.height = 4;
    cube.faces = 6;
    cube.format = ImageFormat::DXT1;
    cube.resourceType = ImageResourceType::CubeTexture;
    Bytes payload;
    for (std::uint8_t f = 0; f < 6; ++f) {
        ImageLevel level = MakeLevel(ImageFormat::DXT1, 4, 4);
        // A different byte for each face makes a swapped or repeated face show up in the payload
        // comparison.
        std::fill(level.bytes.begin(), level.bytes.end(), std::uint8_t(0x10 + f));
        payload.insert(payload.end(), level.bytes.begin(), level.bytes.end());
        cube.levels.push_back(level);
    }
    ASSERT_EQ(WriteDds(cube, written), ImageResult::Ok);
    ASSERT_EQ(written.size(), 128u + 48);
    EXPECT_EQ(Bytes(written.begin() + 128, written.end()), payload);
    // Reads a little-endian word from whatever written holds at the time of the call. Each byte is
    // widened to unsigned before the shift, since a byte of 0x80 or more shifted by 24 would not
    // fit a signed int.
    auto u32 = [&](std::size_t at) {
        return std::uint32_t(written[at]) | std::uint32_t(written[at + 1]) << 8 | std::uint32_t(written[at + 2]) << 16 |
               std::uint32_t(written[at + 3]) << 24;
    };
    // A block format stores the size of its top level, 8 bytes here, where the uncompressed file
    // above stores a row pitch; the flags differ to match.
    EXPECT_EQ(u32(8), 0xA1007u);  // caps, height, width, pixel format, mip count, linear size
    EXPECT_EQ(u32(20), 8u);
    EXPECT_EQ(u32(80), 0x4u);
    EXPECT_EQ(u32(84), ImageFormat::DXT1);
    EXPECT_EQ(u32(108), 0x1008u);
    // The cube map bit 0x200 together with the six face bits 0xFC00.
    EXPECT_EQ(u32(112), 0xFE00u);
    ImageInfo info;
    ASSERT_EQ(DecodeImageFromMemory(written.data(), written.size(), back, &info), ImageResult::Ok);
    EXPECT_EQ(info.resourceType, ImageResourceType::CubeTexture);
    for (std::uint32_t f = 0; f < 6; ++f) EXPECT_EQ(back.Level(f, 0).bytes, cube.Level(f, 0).bytes);

    ImageData wrongLevels = cube;
    // Five levels cannot fill six faces of one level each, so the writer has to refuse the image.
    wrongLevels.levels.pop_back();
    EXPECT_EQ(WriteDds(wrongLevels, written), ImageResult::InvalidCall);
}

}  // namespace
