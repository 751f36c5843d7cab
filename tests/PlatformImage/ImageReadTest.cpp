/*
 * Checks that DDS, TGA, BMP and GIF files, DXT blocks and packed texels decode to exactly known
 * bytes, and that damaged files fail with the right error. Files are built in memory from small
 * headers and hand-written data, then passed to the info and decode calls. Colour files come out
 * as B, G, R, A texels, while the info keeps the format stored in the file; DXT levels keep their
 * blocks. The later tests change one field or cut some bytes of a file that is known to decode, so
 * that the failure can be traced to that change.
 */
#include <gtest/gtest.h>

#include "ImageTestSupport.h"
#include "Platform/Image/ImageFile.h"

using namespace Platform;
using namespace imagetest;

namespace {

// B, G, R, A bytes of the texels of a level.
Bytes Texels(std::initializer_list<std::initializer_list<std::uint8_t>> bgra) {
    // The texels are joined with no padding, so rows follow one another directly, as in a decoded
    // level.
    Bytes out;
    for (auto t : bgra) out.insert(out.end(), t);
    return out;
}

ImageData Decode(const Bytes& file, ImageInfo* info = nullptr) {
    ImageData image;
    std::string detail;
    // A fatal assertion can't be used in a function that returns a value, so a failed decode is
    // recorded and the caller goes on with the image as it stands.
    EXPECT_EQ(DecodeImageFromMemory(file.data(), file.size(), image, info, &detail), ImageResult::Ok) << detail;
    return image;
}

TEST(ImageDxtTest, BlocksDecodeToReferenceTexels) {
    struct Case {
        const char* name;
        std::uint32_t format;
        Bytes block;
        Bytes expected;  // 16 texels, B G R A
    };
    // The reference colours follow from the endpoints: two thirds red is (2 * 255 + 0) / 3 = 170
    // with 85 of blue. c1 is 0x8410, whose 5-bit 16 widens to 132 and 6-bit 32 to 130; half is its
    // midpoint with black, 66 and 65.
    const Bytes red = {0, 0, 255, 255}, blue = {255, 0, 0, 255}, twoThirdsRed = {85, 0, 170, 255},
                twoThirdsBlue = {170, 0, 85, 255}, half = {66, 65, 66, 255}, black = {0, 0, 0, 255},
                clear = {0, 0, 0, 0}, c1 = {132, 130, 132, 255};
    auto rows = [](std::initializer_list<Bytes> texels) {
        Bytes out;
        for (const Bytes& t : texels) out.insert(out.end(), t.begin(), t.end());
        return out;
    };
    // Endpoints are little-endian 5:6:5 words, so 0x00, 0xF8 is 0xF800, red. Each index byte is a
    // row of 2-bit codes, lowest bits first: 0xE4 reads 0 1 2 3 and 0x1B reads 3 2 1 0. The order
    // of the two endpoints chooses between the four-colour and three-colour modes.
    std::vector<Case> cases = {
        // Colour 0 red > colour 1 blue: four colours; rows 0 1 2 3 / 3 2 1 0 / all 0 / all 3.
        {"dxt1 four colours", ImageFormat::DXT1, {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0x1B, 0x00, 0xFF},
         rows({red, blue, twoThirdsRed, twoThirdsBlue, twoThirdsBlue, twoThirdsRed, blue, red, red, red, red, red,
               twoThirdsBlue, twoThirdsBlue, twoThirdsBlue, twoThirdsBlue})},
        // Colour 0 black <= colour 1: three colours and transparent black for index 3.
        {"dxt1 three colours", ImageFormat::DXT1, {0x00, 0x00, 0x10, 0x84, 0xE4, 0xE4, 0xE4, 0xE4},
         rows({black, c1, half, clear, black, c1, half, clear, black, c1, half, clear, black, c1, half, clear})},
    };
    // DXT5: alpha 224 and 0 give eight steps 224 0 192 160 128 96 64 32; colour all white.
    Bytes dxt5 = {224, 0, 0x88, 0xC6, 0xFA, 0x88, 0xC6, 0xFA, 0xFF, 0xFF, 0x00, 0x00, 0, 0, 0, 0};
    Bytes dxt5Expected;
    // The alpha codes are 3 bits each, lowest first: 0x88, 0xC6, 0xFA spell 0 to 7, and the block
    // holds them twice. Codes 0 and 1 are the endpoints; code 2 is (6 * 224 + 0) / 7 = 192, and
    // each further code is 32 less.
    const std::uint8_t alphas[8] = {224, 0, 192, 160, 128, 96, 64, 32};
    for (int i = 0; i < 16; ++i) dxt5Expected.insert(dxt5Expected.end(), {255, 255, 255, alphas[i % 8]});
    cases.push_back({"dxt5 eight alphas", ImageFormat::DXT5, dxt5, dxt5Expected});
    // DXT3: explicit 4-bit alpha 0x0..0xF expanded by 17.
    Bytes dxt3 = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE, 0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0};
    Bytes dxt3Expected;
    // The low nibble of a byte comes first, so 0x10 holds alpha 0 and then 1. Multiplying by 17
    // takes 15 to 255. The colour indices are all 0, which selects the red endpoint.
    for (int i = 0; i < 16; ++i) dxt3Expected.insert(dxt3Expected.end(), {0, 0, 255, std::uint8_t(i * 17)});
    cases.push_back({"dxt3 explicit alpha", ImageFormat::DXT3, dxt3, dxt3Expected});

    for (const Case& c : cases) {
        Bytes out(64);
        ASSERT_TRUE(DecodeDxtLevel(c.format, c.block.data(), c.block.size(), 4, 4, out.data())) << c.name;
        EXPECT_EQ(out, c.expected) << c.name;
        // A block one byte short must be refused, not read past its end.
        EXPECT_FALSE(DecodeDxtLevel(c.format, c.block.data(), c.block.size() - 1, 4, 4, out.data())) << c.name;
    }
}

TEST(ImageTgaTest, RunLengthAndColourMappedDecodeWithTheirOrigin) {
    struct Case {
        const char* name;
        Bytes file;
        std::uint32_t width, height, infoFormat;
        Bytes expected;
    };
    // In the run-length file the run row is stored first. A bottom-left origin puts it at the
    // bottom, so the expected texels are raw then run; a top-left origin gives the reverse.
    const Bytes raw = Texels({{1, 2, 3, 255}, {4, 5, 6, 255}, {7, 8, 9, 255}});
    const Bytes run = Texels({{10, 20, 30, 255}, {10, 20, 30, 255}, {10, 20, 30, 255}});
    auto concat = [](Bytes a, const Bytes& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Colour map of 3 entries of 32 bits (B, G, R, A); indices 2 0 / 1 2.
    Bytes mapped = TgaHeader(1, 2, 2, 8, 0x28, 3, 32);
    Append(mapped, {0, 0, 255, 255, 0, 255, 0, 128, 255, 0, 0, 64});
    // Each index picks a whole map entry, alpha included: index 2 gives 255, 0, 0, 64.
    Append(mapped, {2, 0, 1, 2});
    // The same as run-length: a run of index 2, then raw 0 1, then a run of 1 of index 2.
    Bytes mappedRle = TgaHeader(9, 2, 2, 8, 0x28, 3, 32);
    Append(mappedRle, {0, 0, 255, 255, 0, 255, 0, 128, 255, 0, 0, 64});
    // A packet's low seven bits hold its count less one, and its top bit marks a run. 0x00 is thus
    // one literal index, 2; 0x01 is two literal indices, 0 and 1; 0x80 is a run of one, index 2.
    // The second packet crosses from the first row into the second.
    Append(mappedRle, {0x00, 2, 0x01, 0, 1, 0x80, 2});
    const Bytes mappedTexels = Texels({{255, 0, 0, 64}, {0, 0, 255, 255}, {0, 255, 0, 128}, {255, 0, 0, 64}});
    // Grey, uncompressed, bottom-left: the first stored row is the bottom one.
    Bytes grey = TgaHeader(3, 2, 2, 8, 0);
    // Stored rows are 10 20 and 30 40, and the picture is flipped to have 30 40 on top. Each grey
    // value fills blue, green and red, with alpha 255.
    Append(grey, {10, 20, 30, 40});
    // Right-to-left 32-bit row.
    Bytes mirrored = TgaHeader(2, 2, 1, 32, 0x38);
    // Descriptor 0x38 sets the right-to-left bit, so the first stored texel, 1 2 3 4, ends up on
    // the right.
    Append(mirrored, {1, 2, 3, 4, 5, 6, 7, 8});

    const Case cases[] = {
        {"rle bottom-left", RleTga(0x00), 3, 2, ImageFormat::R8G8B8, concat(raw, run)},
        {"rle top-left", RleTga(0x20), 3, 2, ImageFormat::R8G8B8, concat(run, raw)},
        {"colour-mapped", mapped, 2, 2, ImageFormat::P8, mappedTexels},
        {"colour-mapped rle", mappedRle, 2, 2, ImageFormat::P8, mappedTexels},
        {"grey bottom-left", grey, 2, 2, ImageFormat::L8,
         Texels({{30, 30, 30, 255}, {40, 40, 40, 255}, {10, 10, 10, 255}, {20, 20, 20, 255}})},
        {"32-bit right-to-left", mirrored, 2, 1, ImageFormat::A8R8G8B8, Texels({{5, 6, 7, 8}, {1, 2, 3, 4}})},
    };
    for (const Case& c : cases) {
        ImageInfo info;
        // The info reports how the file stores its texels, for instance P8 or L8, while the
        // decoded image is A8R8G8B8 in each of these cases.
        ImageData image = Decode(c.file, &info);
        EXPECT_EQ(info.fileFormat, ImageFileFormat::Tga) << c.name;
        EXPECT_EQ(info.format, c.infoFormat) << c.name;
        ASSERT_EQ(image.levels.size(), 1u) << c.name;
        EXPECT_EQ(image.format, ImageFormat::A8R8G8B8) << c.name;
        EXPECT_EQ(image.width, c.width) << c.name;
        EXPECT_EQ(image.height, c.height) << c.name;
        EXPECT_EQ(image.levels[0].bytes, c.expected) << c.name;
    }
}

TEST(ImageBmpGifTest, BottomUpBmpAndGifDecode) {
    ImageInfo info;
    ImageData bmp = Decode(SmallBmp(), &info);
    EXPECT_EQ(info.fileFormat, ImageFileFormat::Bmp);
    EXPECT_EQ(info.format, ImageFormat::R8G8B8);
    // The expected texels are listed from the top row down, although the file starts with the
    // bottom row, so a missing flip would swap the two groups of three.
    EXPECT_EQ(bmp.levels[0].bytes, Texels({{255, 255, 255, 255}, {0, 0, 0, 255}, {128, 128, 128, 255},
                                           {0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}}));

    ImageData gif = Decode(SmallGif(), &info);
    EXPECT_EQ(info.fileFormat, ImageFileFormat::Gif);
    EXPECT_EQ(info.format, ImageFormat::P8);
    EXPECT_EQ(info.width, 2u);
    // Palette indices are already replaced by their colours here; P8 appears only in the info.
    EXPECT_EQ(gif.levels[0].bytes,
              Texels({{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}, {255, 255, 255, 255}}));
}

TEST(ImageDdsTest, MipLevelsCubeMapsAndPackedFormats) {
    // A8R8G8B8 4 x 2 with three levels; each texel's bytes hold its level and index.
    Bytes data;
    const std::uint32_t sizes[3][2] = {{4, 2}, {2, 1}, {1, 1}};
    // Levels follow one another without gaps: 8, 2 and 1 texels. Byte 1 of a texel is its level
    // number, so the checks below show that each level was read from its own place.
    for (std::uint8_t m = 0; m < 3; ++m)
        for (std::uint8_t i = 0; i < sizes[m][0] * sizes[m][1]; ++i) Append(data, {i, m, 7, 200});
    DdsHeader h;
    h.width = 4;
    h.height = 2;
    h.mips = 3;
    ImageInfo info;
    ImageData mipped = Decode(MakeDds(h, data), &info);
    EXPECT_EQ(info.fileFormat, ImageFileFormat::Dds);
    EXPECT_EQ(info.resourceType, ImageResourceType::Texture);
    EXPECT_EQ(info.mipLevels, 3u);
    EXPECT_EQ(info.format, ImageFormat::A8R8G8B8);
    ASSERT_EQ(mipped.levels.size(), 3u);
    for (std::uint32_t m = 0; m < 3; ++m) {
        EXPECT_EQ(mipped.Level(0, m).width, sizes[m][0]);
        EXPECT_EQ(mipped.Level(0, m).height, sizes[m][1]);
        EXPECT_EQ(mipped.Level(0, m).bytes[1], m);
    }
    EXPECT_EQ(mipped.Level(0, 1).bytes, Texels({{0, 1, 7, 200}, {1, 1, 7, 200}}));

    // DXT1 cube 4 x 4, two levels; face f's blocks are filled with f and its level.
    Bytes cubeData;
    // DDS keeps all levels of one face together before the next face. Both the 4 x 4 and the 2 x 2
    // level take one 8-byte block, filled for example with 0x31 for face 3, level 1; reading level
    // by level instead would mix up these values.
    for (std::uint8_t f = 0; f < 6; ++f)
        for (std::uint8_t m = 0; m < 2; ++m)
            for (int i = 0; i < 8; ++i) cubeData.push_back(std::uint8_t(f * 16 + m));
    DdsHeader c;
    c.fourCC = ImageFormat::DXT1;
    c.mips = 2;
    // The cube map bit, then the bits of all six faces.
    c.caps2 = 0x200 | 0xFC00;
    Bytes cubeFile = MakeDds(c, cubeData);
    ASSERT_EQ(GetImageInfoFromMemory(cubeFile.data(), cubeFile.size(), info), ImageResult::Ok);
    EXPECT_EQ(info.resourceType, ImageResourceType::CubeTexture);
    EXPECT_EQ(info.format, ImageFormat::DXT1);
    EXPECT_EQ(info.mipLevels, 2u);
    // Block formats are not unpacked by this call: the cube stays DXT1 and its levels hold the
    // file's own bytes.
    ImageData cube = Decode(cubeFile);
    EXPECT_EQ(cube.faces, 6u);
    EXPECT_EQ(cube.format, ImageFormat::DXT1);
    for (std::uint32_t f = 0; f < 6; ++f)
        for (std::uint32_t m = 0; m < 2; ++m)
            EXPECT_EQ(cube.Level(f, m).bytes, Bytes(8, std::uint8_t(f * 16 + m))) << f << " " << m;

    // Packed layouts decode through their masks.
    struct Packed {
        const char* name;
        std::uint32_t pfFlags, bits, r, g, b, a, format;
        Bytes texel;
        Bytes expected;
    };
    // Channels are cut out by mask and widened to eight bits. For A1R5G5B5 the word 0xC000 has its
    // alpha bit set and a 5-bit red of 16, which becomes 132. For A4R4G4B4 the word 0x4321 gives
    // 1, 2, 3 and 4, each times 17. Without an alpha mask the alpha is 255; with only an alpha
    // mask the colour is 0.
    const Packed packed[] = {
        {"R5G6B5", 0x40, 16, 0xF800, 0x7E0, 0x1F, 0, ImageFormat::R5G6B5, {0x00, 0xF8}, {0, 0, 255, 255}},
        {"A1R5G5B5", 0x41, 16, 0x7C00, 0x3E0, 0x1F, 0x8000, ImageFormat::A1R5G5B5, {0x00, 0xC0}, {0, 0, 132, 255}},
        {"A4R4G4B4", 0x41, 16, 0xF00, 0xF0, 0xF, 0xF000, ImageFormat::A4R4G4B4, {0x21, 0x43}, {17, 34, 51, 68}},
        {"R8G8B8", 0x40, 24, 0xFF0000, 0xFF00, 0xFF, 0, ImageFormat::R8G8B8, {1, 2, 3}, {1, 2, 3, 255}},
        {"X8R8G8B8", 0x40, 32, 0xFF0000, 0xFF00, 0xFF, 0, ImageFormat::X8R8G8B8, {1, 2, 3, 0}, {1, 2, 3, 255}},
        {"L8", 0x20000, 8, 0xFF, 0, 0, 0, ImageFormat::L8, {90}, {90, 90, 90, 255}},
        {"A8L8", 0x20001, 16, 0xFF, 0, 0, 0xFF00, ImageFormat::A8L8, {90, 30}, {90, 90, 90, 30}},
        {"A8", 0x2, 8, 0, 0, 0, 0xFF, ImageFormat::A8, {77}, {0, 0, 0, 77}},
    };
    for (const Packed& p : packed) {
        DdsHeader one;
        one.width = one.height = 1;
        one.pfFlags = p.pfFlags;
        one.bits = p.bits;
        one.r = p.r;
        one.g = p.g;
        one.b = p.b;
        one.a = p.a;
        ImageData image = Decode(MakeDds(one, p.texel), &info);
        EXPECT_EQ(info.format, p.format) << p.name;
        ASSERT_EQ(image.levels.size(), 1u) << p.name;
        EXPECT_EQ(image.levels[0].bytes, p.expected) << p.name;
    }
}

TEST(ImageDdsTest, MagicWinsOverATgaLookingHeader) {
    // 32 texels wide: byte 16 is 32, what a TGA header has as its bits per pixel.
    DdsHeader h;
    h.width = 32;
    h.height = 1;
    h.fourCC = ImageFormat::DXT5;
    h.mips = 6;
    Bytes data;
    // A level narrower than four texels still takes one 16-byte block, hence the lower limit of 1.
    // The six levels have 8, 4, 2, 1, 1 and 1 blocks, 272 bytes in all.
    for (std::uint32_t m = 0; m < 6; ++m) data.resize(data.size() + std::max(1u, (32u >> m) / 4) * 16, 0);
    Bytes file = MakeDds(h, data);
    // Byte 16 is the low byte of the DDS width, after the magic, header size, flags and height.
    // The check keeps the test meaningful if the header builder changes.
    ASSERT_EQ(file[16], 32);
    ImageInfo info;
    ASSERT_EQ(GetImageInfoFromMemory(file.data(), file.size(), info), ImageResult::Ok);
    EXPECT_EQ(info.fileFormat, ImageFileFormat::Dds);
    EXPECT_EQ(info.format, ImageFormat::DXT5);
    EXPECT_EQ(info.mipLevels, 6u);
}

// The top level's stored texels are a view into the file, byte for byte what the decoder unpacks
// from; a cut file, a block format or no DDS at all is refused.
TEST(ImageDdsTest, TopLevelTexelsAreTheStoredBytesInPlace) {
    DdsHeader l8;
    l8.width = 4;
    l8.height = 2;
    l8.mips = 2;
    l8.pfFlags = 0x20000;
    l8.bits = 8;
    l8.r = 0xFF;
    l8.g = l8.b = l8.a = 0;
    // The codes include 0 and values of 128 and above, so signed handling or scaling of the stored
    // bytes would show.
    const Bytes codes = {1, 2, 3, 250, 7, 0, 9, 128};
    Bytes data = codes;
    Append(data, {60, 61});  // level 1
    const Bytes file = MakeDds(l8, data);
    ImageInfo info;
    const std::uint8_t* texels = nullptr;
    std::size_t bytes = 0;
    ASSERT_EQ(GetDdsTopLevelTexels(file.data(), file.size(), info, &texels, &bytes), ImageResult::Ok);
    EXPECT_EQ(info.format, ImageFormat::L8);
    EXPECT_EQ(info.width, 4u);
    EXPECT_EQ(info.height, 2u);
    // Comparing addresses shows that nothing was copied: the pointer leads into the file's own
    // buffer and is valid only as long as that buffer is.
    EXPECT_EQ(texels, file.data() + 128);
    // Only the 4 x 2 level counts, 8 bytes; the two bytes of level 1 behind it are left out.
    ASSERT_EQ(bytes, codes.size());
    EXPECT_EQ(Bytes(texels, texels + bytes), codes);
    const ImageData decoded = Decode(file);
    // L8 decodes to equal colour channels, so the red byte of each decoded texel must be the
    // stored code.
    for (std::size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(decoded.Level(0, 0).bytes[i * 4 + 2], codes[i]) << i;

    DdsHeader wide;  // A8R8G8B8: four bytes a texel
    wide.width = 2;
    wide.height = 1;
    const Bytes argb = MakeDds(wide, {1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_EQ(GetDdsTopLevelTexels(argb.data(), argb.size(), info, &texels, &bytes), ImageResult::Ok);
    EXPECT_EQ(bytes, 8u);

    struct Refused {
        const char* name;
        Bytes file;
        ImageResult result;
    };
    DdsHeader dxt;
    dxt.fourCC = ImageFormat::DXT1;
    // Cutting three of the file's ten data bytes leaves seven, one short of the top level's eight.
    // Empty input is an invalid call here, whereas the info and decode calls further down answer
    // it with NotRecognised.
    const Refused refused[] = {
        {"cut", Bytes(file.begin(), file.end() - 3), ImageResult::Truncated},
        {"block format", MakeDds(dxt, Bytes(8, 0)), ImageResult::Unsupported},
        {"not a DDS", SmallBmp(), ImageResult::NotRecognised},
        {"four bytes", Bytes{1, 2, 3, 4}, ImageResult::NotRecognised},
        {"no data", Bytes{}, ImageResult::InvalidCall},
    };
    for (const Refused& r : refused) {
        // Reset before each call, because the earlier successful ones left it set; a refusal must
        // then leave it null.
        texels = nullptr;
        EXPECT_EQ(GetDdsTopLevelTexels(r.file.data(), r.file.size(), info, &texels, &bytes), r.result) << r.name;
        EXPECT_EQ(texels, nullptr) << r.name;
    }
}

TEST(ImageHostileTest, TruncatedAndLyingFilesFail) {
    DdsHeader dxt;
    dxt.fourCC = ImageFormat::DXT1;
    struct Case {
        const char* name;
        Bytes file;
        ImageResult expected;
    };
    std::vector<Case> cases;
    // Takes the header by value, so a case can't disturb the header it was built from. The data is
    // all zeros, as only its length matters here.
    auto dds = [&](const char* name, DdsHeader h, std::size_t dataBytes, ImageResult expected) {
        cases.push_back({name, MakeDds(h, Bytes(dataBytes, 0)), expected});
    };
    // The unchanged header with one whole block decodes, which shows that the failures below come
    // from the altered field or length.
    dds("dds complete", dxt, 8, ImageResult::Ok);
    dds("dds level short", dxt, 7, ImageResult::Truncated);
    DdsHeader lyingMips = dxt;
    lyingMips.mips = 4;  // a 4 x 4 has 3 levels
    // 4096 bytes are far more than any level needs, so the refusal must come from the level count
    // and not from a lack of data.
    dds("dds mip count beyond the chain", lyingMips, 4096, ImageResult::InvalidData);
    DdsHeader threeMips = dxt;
    threeMips.mips = 3;
    dds("dds mips short", threeMips, 8 * 3 - 1, ImageResult::Truncated);
    DdsHeader zero = dxt;
    zero.width = 0;
    dds("dds zero width", zero, 8, ImageResult::InvalidData);
    DdsHeader huge = dxt;
    // 2^28 by 2^28 blocks of 8 bytes are 2^59 bytes. In 32-bit arithmetic that product would wrap
    // to 0 and seem to fit the 8 bytes present, so the size has to be judged in wider numbers.
    huge.width = huge.height = 0x40000000;
    dds("dds huge", huge, 8, ImageResult::TooLarge);
    DdsHeader partialCube = dxt;
    // Names a single face, yet carries data for six, so the missing face bits are what is refused.
    partialCube.caps2 = 0x200 | 0x400;
    dds("dds partial cube", partialCube, 8 * 6, ImageResult::Unsupported);
    DdsHeader cube = dxt;
    cube.caps2 = 0x200 | 0xFC00;
    dds("dds cube faces short", cube, 8 * 5, ImageResult::Truncated);
    DdsHeader volume = dxt;
    // The depth flag and the volume bit make the depth of 4 count: four slices of 8 bytes are
    // needed and three are given.
    volume.flags |= 0x800000;
    volume.caps2 = 0x200000;
    volume.depth = 4;
    dds("dds volume slices short", volume, 8 * 3, ImageResult::Truncated);
    DdsHeader odd = {};
    odd.pfFlags = 0x40;
    odd.bits = 32;
    // A 10-bit red mask matches no known layout. The 64 bytes are enough for 4 x 4 texels of 32
    // bits, so the length is not the cause.
    odd.r = 0x3FF;
    dds("dds unknown masks", odd, 64, ImageResult::Unsupported);
    Bytes cut = MakeDds(dxt, Bytes(8, 0));
    // Ends inside the 128-byte header, after the magic has already identified the file as a DDS.
    cut.resize(100);
    cases.push_back({"dds header cut", cut, ImageResult::Truncated});

    Bytes tgaShort = TgaHeader(2, 4, 4, 24, 0);
    // 4 x 4 texels of three bytes need 48.
    tgaShort.resize(tgaShort.size() + 47);
    cases.push_back({"tga pixels short", tgaShort, ImageResult::Truncated});
    Bytes rle = RleTga(0);
    rle.pop_back();
    cases.push_back({"tga run-length short", rle, ImageResult::Truncated});
    // The header claims 1000 map entries of three bytes, but only four bytes follow it.
    Bytes mapLies = TgaHeader(1, 1, 1, 8, 0, 1000, 24);
    Append(mapLies, {1, 2, 3, 0});
    cases.push_back({"tga colour map beyond the data", mapLies, ImageResult::Truncated});

    Bytes bmpOffset = SmallBmp();
    // Byte 10 is the low byte of the offset to the pixels, which now points to 240, past the end
    // of this small file.
    bmpOffset[10] = 0xF0;
    cases.push_back({"bmp offset beyond the data", bmpOffset, ImageResult::Truncated});
    Bytes bmpTall = SmallBmp();
    // Byte 22 is the low byte of the height: three rows are claimed where two are stored.
    bmpTall[22] = 3;
    cases.push_back({"bmp taller than its rows", bmpTall, ImageResult::Truncated});
    Bytes bmpRle = SmallBmp();
    // Byte 30 is the compression field, and 1 stands for 8-bit run-length coding.
    bmpRle[30] = 1;
    cases.push_back({"bmp run-length", bmpRle, ImageResult::Unsupported});

    Bytes gifCut = SmallGif();
    gifCut.resize(gifCut.size() - 4);
    cases.push_back({"gif data cut", gifCut, ImageResult::Truncated});
    Bytes gifHuge = SmallGif();
    // Bytes 6 to 9 are the screen's width and height, low byte first, here 65535 each.
    gifHuge[6] = gifHuge[7] = gifHuge[8] = gifHuge[9] = 0xFF;
    cases.push_back({"gif huge screen", gifHuge, ImageResult::TooLarge});
    Bytes gifWide = SmallGif();
    gifWide[7] = 0x10;
    // The high bytes turn 2 into 0x1002 = 4098. That is a size the decoder would otherwise accept,
    // so it is refused as InvalidData for what so little data can code, not as TooLarge.
    gifWide[9] = 0x10;  // 4098 x 4098 texels from 42 bytes
    cases.push_back({"gif screen beyond its data", gifWide, ImageResult::InvalidData});

    cases.push_back({"24 bytes of nothing", Bytes(24, 0xEE), ImageResult::NotRecognised});
    cases.push_back({"empty", Bytes(), ImageResult::NotRecognised});

    for (const Case& c : cases) {
        ImageInfo info;
        ImageData image;
        std::string detail;
        // The info call must reach the same verdict as the full decode, so a caller that asks for
        // the size first is not told that a broken file is fine.
        EXPECT_EQ(GetImageInfoFromMemory(c.file.data(), c.file.size(), info, &detail), c.expected) << c.name;
        EXPECT_EQ(DecodeImageFromMemory(c.file.data(), c.file.size(), image, nullptr, &detail), c.expected)
            << c.name;
        if (c.expected != ImageResult::Ok) {
            EXPECT_FALSE(detail.empty()) << c.name;
        }
    }
}

TEST(ImageHostileTest, EveryPrefixOfAFileFails) {
    DdsHeader cube;
    cube.fourCC = ImageFormat::DXT1;
    cube.caps2 = 0x200 | 0xFC00;
    Bytes mapped = TgaHeader(9, 2, 2, 8, 0x28, 3, 24);
    // Nine bytes of map, then the same three packets as in the run-length test above; cuts
    // therefore fall inside the header, the map, a packet's head and its indices.
    Append(mapped, {0, 0, 255, 0, 255, 0, 255, 0, 0, 0x00, 2, 0x01, 0, 1, 0x80, 2});
    const Bytes files[] = {MakeDds(cube, Bytes(48, 0x55)), RleTga(0), mapped, SmallBmp(), SmallGif()};
    for (const Bytes& file : files) {
        ImageData image;
        // The whole file has to decode first; otherwise the prefixes could fail for some other
        // reason and prove nothing.
        ASSERT_EQ(DecodeImageFromMemory(file.data(), file.size(), image), ImageResult::Ok);
        // A GIF needs nothing after its first image's data: its trailer byte may go.
        std::size_t longest = file[0] == 'G' ? file.size() - 1 : file.size();
        // Starts at 0, so the empty file is tried as well, and stops before the full length.
        for (std::size_t n = 0; n < longest; ++n) {
            Bytes prefix(file.begin(), file.begin() + std::ptrdiff_t(n));
            EXPECT_NE(DecodeImageFromMemory(prefix.data(), prefix.size(), image), ImageResult::Ok)
                << int(file[0]) << " cut to " << n;
        }
    }
}

}  // namespace

namespace {

TEST(ImagePixelFormatTest, PackAndUnpackTexels) {
    struct Case {
        const char* name;
        std::uint32_t format;
        Bytes bgra, packed, back;
    };
    // Each row gives the texel, its packed bytes and what unpacking returns. Rounding: green 128
    // becomes 128 * 63 / 255 = 31.6, so 32, and widens back to 130. An unused X bit or byte is
    // written as ones, and formats without alpha return 255. Grey is a weighted sum in which full
    // red counts for 54, about 0.21 of 255.
    const Case cases[] = {
        {"R5G6B5 red", ImageFormat::R5G6B5, {0, 0, 255, 255}, {0x00, 0xF8}, {0, 0, 255, 255}},
        {"R5G6B5 rounding", ImageFormat::R5G6B5, {255, 128, 0, 9}, {0x1F, 0x04}, {255, 130, 0, 255}},
        {"X8R8G8B8", ImageFormat::X8R8G8B8, {1, 2, 3, 4}, {1, 2, 3, 0xFF}, {1, 2, 3, 255}},
        {"X1R5G5B5", ImageFormat::X1R5G5B5, {0, 0, 0, 0}, {0x00, 0x80}, {0, 0, 0, 255}},
        {"A4R4G4B4", ImageFormat::A4R4G4B4, {17, 34, 51, 68}, {0x21, 0x43}, {17, 34, 51, 68}},
        {"R8G8B8", ImageFormat::R8G8B8, {1, 2, 3, 4}, {1, 2, 3}, {1, 2, 3, 255}},
        {"A8B8G8R8", ImageFormat::A8B8G8R8, {1, 2, 3, 4}, {3, 2, 1, 4}, {1, 2, 3, 4}},
        {"L8 of red", ImageFormat::L8, {0, 0, 255, 255}, {54}, {54, 54, 54, 255}},
        {"A8L8", ImageFormat::A8L8, {100, 100, 100, 7}, {100, 7}, {100, 100, 100, 7}},
        {"A8", ImageFormat::A8, {9, 9, 9, 200}, {200}, {0, 0, 0, 200}},
    };
    for (const Case& c : cases) {
        // Ties the reported size to the packed bytes, which also sizes the buffer that PackTexels
        // writes into.
        EXPECT_EQ(BitsPerPixel(c.format), c.packed.size() * 8) << c.name;
        Bytes packed(c.packed.size()), back(4);
        ASSERT_TRUE(PackTexels(c.format, c.bgra.data(), 1, packed.data())) << c.name;
        EXPECT_EQ(packed, c.packed) << c.name;
        ASSERT_TRUE(UnpackTexels(c.format, packed.data(), 1, back.data())) << c.name;
        EXPECT_EQ(back, c.back) << c.name;
    }
    Bytes out(8);
    // A DXT texel has no bytes of its own and a P8 texel means nothing without its palette, so
    // both calls must refuse and return false.
    EXPECT_FALSE(PackTexels(ImageFormat::DXT1, out.data(), 1, out.data()));
    EXPECT_FALSE(UnpackTexels(ImageFormat::P8, out.data(), 1, out.data()));
    // An average over the block: 8 bytes for 16 texels is 4 bits each, and DXT5's 16 bytes make 8.
    EXPECT_EQ(BitsPerPixel(ImageFormat::DXT1), 4u);
    EXPECT_EQ(BitsPerPixel(ImageFormat::DXT5), 8u);
}

}  // namespace
