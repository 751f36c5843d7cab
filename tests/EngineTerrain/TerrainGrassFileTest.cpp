// The grass file: byte-exact round trips, counts bounded by the file's size, unusable records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "Engine/Terrain/TerrainGrassFile.h"

namespace {

using S3D::TERRAIN_GRASS_RECORD;

// Records are built in memory, written to bytes, in places altered by hand, and parsed back. The
// layout the tests pin is a four-byte little-endian count followed by 20-byte records of a type
// and four floats, so n records need 4 + 20n bytes. Records are compared as memory, which tells
// -0.0 from 0.0 where == would not.
bool Same(const TERRAIN_GRASS_RECORD& a, const TERRAIN_GRASS_RECORD& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(GrassFile, RecordsRoundTripByteForByte) {
    const std::vector<TERRAIN_GRASS_RECORD> records = {
        {0, 1.5f, 2.25f, -3.0f, 0.6f}, {7, 1000.0f, 0.0f, 4096.0f, 9.5f}, {3, -0.0f, 1e-30f, 12.0f, 0.0f}};
    const std::vector<std::uint8_t> bytes = S3D::WriteGrassFile(records);
    ASSERT_EQ(bytes.size(), 4u + 3u * 20u);
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(bytes[4 + 20], 7);  // the second record's type, little-endian
    std::vector<TERRAIN_GRASS_RECORD> back;
    const S3D::GrassFileResult result = S3D::ParseGrassFile(bytes.data(), bytes.size(), &back);
    ASSERT_TRUE(result.ok) << result.reason;
    ASSERT_EQ(back.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i) EXPECT_TRUE(Same(back[i], records[i])) << i;
    // Writing the parsed records again must give the same bytes, so loading and saving usable
    // records changes nothing.
    EXPECT_EQ(S3D::WriteGrassFile(back), bytes);
}

TEST(GrassFile, CountsAreBoundedByTheFileSize) {
    const std::vector<std::uint8_t> two = S3D::WriteGrassFile({{1, 1, 1, 1, 1}, {2, 2, 2, 2, 2}});
    struct Case {
        std::vector<std::uint8_t> bytes;
        bool ok;
        std::size_t records;
    };
    // Two records take 4 + 2 x 20 = 44 bytes; with 43 the whole parse fails rather than giving one
    // record. A count of 0xFFFFFFFF would need about 86 GB, so it has to be held against the size
    // before it is relied on.
    std::vector<Case> cases = {
        {{}, false, 0},
        {{0, 0, 0}, false, 0},
        {{0, 0, 0, 0}, true, 0},
        {two, true, 2},
        {std::vector<std::uint8_t>(two.begin(), two.end() - 1), false, 0},  // one byte short
        {{0xFF, 0xFF, 0xFF, 0xFF}, false, 0},                                  // 4 billion records in 4 bytes
    };
    std::vector<std::uint8_t> longer = two;
    longer.resize(longer.size() + 7, 0xAB);  // bytes after the records are not read
    cases.push_back({longer, true, 2});
    std::vector<std::uint8_t> fewer = two;
    fewer[0] = 1;  // a count below the records there are
    cases.push_back({fewer, true, 1});
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Holds five records beforehand, so a failed parse is seen to empty the list and a good
        // one to replace it, not add to it.
        std::vector<TERRAIN_GRASS_RECORD> out(5);
        const S3D::GrassFileResult result = S3D::ParseGrassFile(cases[i].bytes.data(), cases[i].bytes.size(), &out);
        EXPECT_EQ(result.ok, cases[i].ok) << i;
        EXPECT_EQ(out.size(), cases[i].records) << i;
        EXPECT_EQ(result.reason.empty(), cases[i].ok) << i;
    }
}

TEST(GrassFile, UnusableRecordsAreLeftOutAndCounted) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<TERRAIN_GRASS_RECORD> records = {
        {8, 1, 1, 1, 1}, {-1, 1, 1, 1, 1}, {0, nan, 1, 1, 1}, {0, 1, inf, 1, 1}, {0, 1, 1, 1, nan}, {5, 1, 2, 3, 0.5f}};
    const std::vector<std::uint8_t> bytes = S3D::WriteGrassFile(records);
    std::vector<TERRAIN_GRASS_RECORD> out;
    const S3D::GrassFileResult result = S3D::ParseGrassFile(bytes.data(), bytes.size(), &out);
    ASSERT_TRUE(result.ok);
    // count is the number the file states and includes the dropped records: 6 stated, 5 skipped, 1
    // returned.
    EXPECT_EQ(result.count, 6u);
    EXPECT_EQ(result.skipped, 5u);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(Same(out[0], records[5]));
}

}  // namespace
