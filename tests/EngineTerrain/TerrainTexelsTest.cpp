// The texel encodings of the generated tile and look-up textures and the detail-id map file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Terrain/TerrainTexels.h"

namespace {

using namespace S3D::TerrainTexels;

std::uint8_t Red(std::uint32_t t) { return static_cast<std::uint8_t>(t >> 16); }
std::uint8_t Green(std::uint32_t t) { return static_cast<std::uint8_t>(t >> 8); }
std::uint8_t Blue(std::uint32_t t) { return static_cast<std::uint8_t>(t); }
std::uint8_t Alpha(std::uint32_t t) { return static_cast<std::uint8_t>(t >> 24); }

TEST(TerrainTexels, NormalEncodingTruncatesEachComponent) {
    struct Case {
        float n[3];
        std::uint8_t red, green, blue;
    } cases[] = {
        {{0, 1, 0}, 128, 255, 128},
        {{1, 0, 0}, 255, 128, 128},
        {{-1, 0, 0}, 1, 128, 128},
        {{0, 0, -1}, 128, 128, 1},
        {{0, 0, 0}, 128, 128, 128},
        {{-0.5f, 0.5f, 0.25f}, 64, 191, 159},  // 64.5, 191.5, 159.75 truncated
    };
    for (const Case& c : cases) {
        const std::uint32_t t = EncodeNormal(c.n[0], c.n[1], c.n[2]);
        EXPECT_EQ(Red(t), c.red) << c.n[0];
        EXPECT_EQ(Green(t), c.green);
        EXPECT_EQ(Blue(t), c.blue);
        EXPECT_EQ(Alpha(t), 255);
    }
}

// A plane height field h = a * x + b * z over rowCount x rowLength samples, answering -1 (and no
// normal) where the terrain's own query leaves the field: beyond the last cell.
HeightQuery Plane(float a, float b, std::uint32_t rowLength, std::uint32_t rowCount) {
    return [=](float x, float z, float n[3]) {
        if (x < 0 || z < 0 || x >= float(rowCount - 1) || z >= float(rowLength - 1)) {
            n[0] = n[1] = n[2] = 0;
            return -1.0f;
        }
        n[0] = -a;
        n[1] = 1.0f;
        n[2] = -b;
        return 100.0f + a * x + b * z;
    };
}

TEST(TerrainTexels, NormalTileOfAKnownSlope) {
    struct Case {
        float a, b;
    } cases[] = {{0.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, -1.0f}, {0.3f, 0.4f}};
    constexpr std::uint32_t kSide = 20;  // samples 0..19 inside; the tile of 24 texels runs past them
    for (const Case& c : cases) {
        const TexelImage tile = BuildNormalTexels(Plane(c.a, c.b, kSide, kSide), kSide, kSide, 0, 0, 24);
        ASSERT_EQ(tile.width, 24u);
        ASSERT_EQ(tile.texels.size(), 24u * 24u);
        const float length = std::sqrt(c.a * c.a + 1.0f + c.b * c.b);
        const std::uint32_t expected = EncodeNormal(-c.a / length, 1.0f / length, -c.b / length);
        // Every sample of the field averages normals of the same plane (points outside are skipped),
        // so every texel in it holds the plane's normal; texel (u, v) is sample (row u, column v).
        for (std::uint32_t v = 0; v < 24; ++v)
            for (std::uint32_t u = 0; u < 24; ++u) {
                const bool inside = u < kSide && v < kSide;
                EXPECT_EQ(tile.At(u, v), inside ? expected : EncodeNormal(0, 0, 0)) << u << "," << v;
            }
    }
}

TEST(TerrainTexels, NormalTileAddressesItsOwnSamples) {
    // A ridge at row 530: tile (1, 0) starts at row 512, so its texel u = 18 is on the ridge and
    // texels well before and after it see the two slopes.
    constexpr std::uint32_t kRows = 1025, kColumns = 513;
    HeightQuery ridge = [](float x, float, float n[3]) {
        n[0] = x < 530.0f ? -1.0f : (x > 530.0f ? 1.0f : 0.0f);
        n[1] = 1.0f;
        n[2] = 0.0f;
        return 5.0f;
    };
    const TexelImage tile = BuildNormalTexels(ridge, kColumns, kRows, 1, 0, 40);
    const float s = 1.0f / std::sqrt(2.0f);
    EXPECT_EQ(tile.At(10, 3), EncodeNormal(-s, s, 0));
    EXPECT_EQ(tile.At(35, 3), EncodeNormal(s, s, 0));
    EXPECT_EQ(Red(tile.At(18, 3)), 128);  // 10 points on each slope, 4 on the ridge line
    EXPECT_EQ(Green(tile.At(18, 3)), 255);
}

// An 11 x 11 map filled from a list of (id, count) in reading order, so that the window of radius 5
// around its centre (5, 5) sees exactly those counts.
std::vector<std::uint8_t> MapOf(std::initializer_list<std::pair<int, int>> runs) {
    std::vector<std::uint8_t> map;
    for (const auto& [id, count] : runs) map.insert(map.end(), std::size_t(count), std::uint8_t(id));
    EXPECT_EQ(map.size(), 121u);
    return map;
}

TEST(TerrainTexels, SingleIdWindowGivesThatIdAtFullWeight) {
    struct Case {
        int id;
        std::uint32_t texel;  // a2..a4 are the lowest unused ids
    } cases[] = {
        {7, PackTexel(1 * 16 + 2, 255, 0, 7 * 16 + 0)},
        {0, PackTexel(2 * 16 + 3, 255, 0, 0 * 16 + 1)},
        {15, PackTexel(1 * 16 + 2, 255, 0, 0xFF)},  // a1 = 15 fills the low bits with 15
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> map(121, std::uint8_t(c.id));
        const DetailIdChoice choice = ChooseDetailIds(map.data(), 11, 11, 5, 5);
        EXPECT_EQ(choice.ids[0], c.id);
        EXPECT_EQ(choice.counts[0], 121);
        EXPECT_FLOAT_EQ(choice.weight1, 1.0f);
        EXPECT_FLOAT_EQ(choice.weight2, 0.0f);
        EXPECT_EQ(choice.radius, 5);
        EXPECT_EQ(EncodeDetailIds(choice), c.texel) << c.id;
        EXPECT_EQ(DetailIdOfTexel(EncodeDetailIds(choice)), c.id);
    }
}

TEST(TerrainTexels, DetailIdsByFrequencyWithTheFourthRule) {
    struct Case {
        std::vector<std::uint8_t> map;
        std::uint8_t ids[4];
        std::int32_t counts[4];
    } cases[] = {
        // 1 - (60 + 40) / 121 = 21 / 121; a third of it is above 1 / 121: a4 takes a3's id.
        {MapOf({{4, 1}, {1, 60}, {3, 20}, {2, 40}}), {1, 2, 3, 3}, {60, 40, 20, 1}},
        // 31 / 363 is below 12 / 121: a4 stays.
        {MapOf({{9, 12}, {1, 50}, {3, 19}, {2, 40}}), {1, 2, 3, 9}, {50, 40, 19, 12}},
        // Equal counts: the lower id first; the unused fourth (id 0, count 0) repeats the third.
        {MapOf({{6, 40}, {5, 40}, {8, 41}}), {8, 5, 6, 6}, {41, 40, 40, 0}},
    };
    for (const Case& c : cases) {
        const DetailIdChoice choice = ChooseDetailIds(c.map.data(), 11, 11, 5, 5);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(choice.ids[k], c.ids[k]) << k;
            EXPECT_EQ(choice.counts[k], c.counts[k]) << k;
        }
        const float t = float(c.counts[0] + c.counts[1] + c.counts[2] + c.counts[3]);
        const std::uint32_t texel = EncodeDetailIds(choice);
        EXPECT_EQ(Red(texel), c.ids[2] * 16 + c.ids[3]);
        EXPECT_EQ(Green(texel), int(float(c.counts[0]) / t * 255.0f));
        EXPECT_EQ(Blue(texel), int(float(c.counts[1]) / t * 255.0f));
        EXPECT_EQ(Alpha(texel), c.ids[0] * 16 + c.ids[1]);
    }
}

TEST(TerrainTexels, VariedWindowShrinksToRadiusThree) {
    // 15 x 15 map, centre (7, 7): ids 1 and 2 inside radius 3; the ring at distance 4 holds 3 and 4,
    // the ring at 5 holds 5 (radius 5 sees five ids, radius 4 four), the rest 6.
    std::vector<std::uint8_t> map(15 * 15, 6);
    for (int r = 0; r < 15; ++r)
        for (int c = 0; c < 15; ++c) {
            const int d = std::max(std::abs(r - 7), std::abs(c - 7));
            std::uint8_t& id = map[std::size_t(r) * 15 + c];
            if (d <= 3) id = (r < 7) ? 1 : 2;
            else if (d == 4) id = (c < 7) ? 3 : 4;
            else if (d == 5) id = 5;
        }
    DetailIdChoice choice = ChooseDetailIds(map.data(), 15, 15, 7, 7);
    EXPECT_EQ(choice.radius, 4);  // radius 4 holds exactly four ids
    map[std::size_t(7 - 4) * 15 + 7] = 9;  // a fifth id on the ring at 4
    choice = ChooseDetailIds(map.data(), 15, 15, 7, 7);
    EXPECT_EQ(choice.radius, 3);
    EXPECT_EQ(choice.ids[0], 2);  // rows 7..10: 28 samples; rows 4..6: 21
    EXPECT_EQ(choice.counts[0], 28);
    EXPECT_EQ(choice.ids[1], 1);
    EXPECT_EQ(choice.counts[1], 21);
    // Radius 3 is taken even when it is still too varied.
    for (int c = 4; c <= 10; ++c) map[std::size_t(4) * 15 + c] = std::uint8_t(c);
    EXPECT_EQ(ChooseDetailIds(map.data(), 15, 15, 7, 7).radius, 3);
}

TEST(TerrainTexels, WindowCountsOnlySamplesInsideTheMap) {
    std::vector<std::uint8_t> map(8 * 6, 3);  // 6 rows of 8
    std::int32_t counts[kDetailIdCount];
    CountDetailIds(map.data(), 8, 6, 0, 0, 5, counts);
    EXPECT_EQ(counts[3], 6 * 6);
    CountDetailIds(map.data(), 8, 6, 5, 7, 3, counts);
    EXPECT_EQ(counts[3], 4 * 4);
    CountDetailIds(map.data(), 8, 6, -20, 3, 3, counts);
    EXPECT_EQ(counts[3], 0);
}

TEST(TerrainTexels, DetailTileReadsBackIntoTheMap) {
    // Two halves split along a row: every sample's window majority is its own id, so reading the
    // tile back restores the map.
    constexpr std::uint32_t kRows = 40, kColumns = 30;
    std::vector<std::uint8_t> map(kRows * kColumns);
    for (std::uint32_t r = 0; r < kRows; ++r)
        for (std::uint32_t c = 0; c < kColumns; ++c) map[r * kColumns + c] = r < 17 ? 2 : 11;
    const TexelImage tile = BuildDetailIdTexels(map.data(), kColumns, kRows, 0, 0, 48);
    ASSERT_EQ(tile.width, 48u);
    EXPECT_EQ(DetailIdOfTexel(tile.At(16, 0)), 2);  // texel (u, v) is row u, column v
    EXPECT_EQ(DetailIdOfTexel(tile.At(17, 0)), 11);
    std::vector<std::uint8_t> back(map.size(), 0);
    ReadDetailIdTexels(tile, back.data(), kColumns, kRows, 0, 0);
    EXPECT_EQ(back, map);
}

TEST(TerrainTexels, LookUpTexels) {
    EXPECT_EQ(DetailWrapLookUpTexel(3, 200), 0xC803C803u);  // (r, c, r, c)
    struct Case {
        std::uint32_t index, texel;
    } cases[] = {
        {0x00, 0x00000000u},
        {0xFF, 0xC0C0C0C0u},
        {0xB6, 0x40C08080u},  // 10 11 01 10: red 3, green 2, blue 2, alpha 1 (times 64)
        {0x01, 0x00000040u},
        {0x04, 0x40000000u},
        {0x10, 0x00400000u},
        {0x40, 0x00004000u},
    };
    for (const Case& c : cases) EXPECT_EQ(DetailDespLookUpTexel(c.index), c.texel) << c.index;
    const TexelImage wrap = BuildDetailWrapLookUp();
    ASSERT_EQ(wrap.width, 256u);
    ASSERT_EQ(wrap.height, 256u);
    EXPECT_EQ(wrap.At(200, 3), DetailWrapLookUpTexel(3, 200));  // image row 3, column 200
    const TexelImage desp = BuildDetailDespLookUp();
    ASSERT_EQ(desp.width, 256u);
    ASSERT_EQ(desp.height, 1u);
    for (std::uint32_t i = 0; i < 256; ++i) EXPECT_EQ(desp.At(i, 0), DetailDespLookUpTexel(i));
}

TEST(TerrainTexels, MapNumberFromTheFolderText) {
    struct Case {
        const char* folder;
        int number;
    } cases[] = {
        {"RTS\\Maps\\map_005\\", 5},    {"RTS\\Maps\\map_249\\", 249}, {".\\", 0},
        {"Maps\\no digits\\", 0},       {"map_12\\", 12},              {"map_1234\\", 123},
        {"", 0},                        {nullptr, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(MapNumberFromFolder(c.folder), c.number) << (c.folder ? c.folder : "null");
}

TEST(TerrainTexels, DetailIdMapFileIsCheckedAndClamped) {
    std::vector<std::uint8_t> map;
    struct Case {
        std::vector<std::uint8_t> bytes;
        DetailIdMapResult result;
        std::size_t clamped;
    } cases[] = {
        {std::vector<std::uint8_t>(12, 4), DetailIdMapResult::Ok, 0},
        {std::vector<std::uint8_t>(11, 4), DetailIdMapResult::WrongSize, 0},
        {std::vector<std::uint8_t>(13, 4), DetailIdMapResult::WrongSize, 0},
        {{}, DetailIdMapResult::WrongSize, 0},
        {{0, 15, 16, 255, 1, 2, 3, 4, 5, 6, 200, 7}, DetailIdMapResult::Ok, 3},
    };
    for (const Case& c : cases) {
        const DetailIdMapCheck check = ParseDetailIdMap(c.bytes.data(), c.bytes.size(), 4, 3, map);
        EXPECT_EQ(check.result, c.result);
        EXPECT_EQ(check.expectedSize, 12u);
        EXPECT_EQ(check.clampedIds, c.clamped);
        if (c.result != DetailIdMapResult::Ok) {
            EXPECT_TRUE(map.empty());
            continue;
        }
        ASSERT_EQ(map.size(), 12u);
        for (std::size_t i = 0; i < 12; ++i) EXPECT_EQ(map[i], std::min<std::uint8_t>(c.bytes[i], 15));
    }
}

TEST(TerrainTexels, DetailIdMapOfTheUnpaddedFieldGoesToTheStartOfTheRows) {
    std::vector<std::uint8_t> map;
    const std::vector<std::uint8_t> file = {1, 2, 3, 4, 5, 20};  // 2 rows of 3
    DetailIdMapCheck check = ParseDetailIdMap(file.data(), file.size(), 5, 4, map, 3, 2);
    ASSERT_EQ(check.result, DetailIdMapResult::Ok);
    EXPECT_EQ(check.clampedIds, 1u);
    EXPECT_EQ(map, (std::vector<std::uint8_t>{1, 2, 3, 0, 0, 4, 5, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    struct Case {
        std::size_t size;
        std::uint32_t fileRowLength, fileRowCount;
        DetailIdMapResult result;
    } cases[] = {
        {20, 3, 2, DetailIdMapResult::Ok},         // the padded size wins
        {6, 0, 0, DetailIdMapResult::WrongSize},   // no unpadded size known
        {6, 2, 3, DetailIdMapResult::Ok},          // 3 rows of 2
        {6, 6, 1, DetailIdMapResult::WrongSize},   // longer rows than the map's
        {8, 3, 2, DetailIdMapResult::WrongSize},
    };
    const std::vector<std::uint8_t> bytes(20, 7);
    for (const Case& c : cases) {
        check = ParseDetailIdMap(bytes.data(), c.size, 5, 4, map, c.fileRowLength, c.fileRowCount);
        EXPECT_EQ(check.result, c.result) << c.size << " " << c.fileRowLength;
        EXPECT_EQ(map.size(), c.result == DetailIdMapResult::Ok ? 20u : 0u);
    }
}

TEST(TerrainTexels, DdsRoundTripIsExact) {
    TexelImage image = FilledTexels(5, 3, 0);
    for (std::size_t i = 0; i < image.texels.size(); ++i) image.texels[i] = 0x01020304u * std::uint32_t(i + 1);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(EncodeDds(image, bytes));
    EXPECT_EQ(bytes.size(), 128u + 5 * 3 * 4);
    TexelImage back;
    ASSERT_TRUE(DecodeTexels(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back.width, 5u);
    EXPECT_EQ(back.height, 3u);
    EXPECT_EQ(back.texels, image.texels);
    std::vector<std::uint8_t> again;
    ASSERT_TRUE(EncodeDds(back, again));
    EXPECT_EQ(again, bytes);
    EXPECT_FALSE(DecodeTexels(bytes.data(), 40, back));
    EXPECT_FALSE(EncodeDds(TexelImage{}, bytes));
}

}  // namespace

namespace {

TEST(TerrainTexels, CacheKeyTravelsInTheDdsHeader) {
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(S3D::TerrainTexels::EncodeDds(S3D::TerrainTexels::FilledTexels(4, 4, 0xFF102030u), bytes));
    std::uint64_t key = 0;
    EXPECT_FALSE(S3D::TerrainTexels::GetDdsKey(bytes.data(), bytes.size(), &key));
    ASSERT_TRUE(S3D::TerrainTexels::SetDdsKey(bytes, 0x0123456789ABCDEFull));
    ASSERT_TRUE(S3D::TerrainTexels::GetDdsKey(bytes.data(), bytes.size(), &key));
    EXPECT_EQ(key, 0x0123456789ABCDEFull);
    S3D::TerrainTexels::TexelImage back;  // readers do not mind the key
    ASSERT_TRUE(S3D::TerrainTexels::DecodeTexels(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back.texels, std::vector<std::uint32_t>(16, 0xFF102030u));
    std::vector<std::uint8_t> notDds(200, 0);
    EXPECT_FALSE(S3D::TerrainTexels::SetDdsKey(notDds, 1));
    EXPECT_NE(S3D::TerrainTexels::HashBytes("ab", 2), S3D::TerrainTexels::HashBytes("ba", 2));
}

}  // namespace
