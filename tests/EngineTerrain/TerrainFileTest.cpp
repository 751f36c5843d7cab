/*
 * Saves generated terrains to disk and compares the bytes with a layout decoded by hand, then
 * loads files back and checks that the terrain and a second save match the first. Small
 * little-endian helpers read and patch raw bytes, so the layout check does not lean on the
 * serializer it is testing. Damaged variants of one good file must each be refused with their own
 * log message, leaving the target terrain unchanged. The last test covers saves that fail and
 * names joined to a folder. The tests share the fixture's device and camera and use relative file
 * names, so files land in the current directory.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "Engine/Terrain/TerrainFile.h"
#include "LogCapture.h"
#include "TerrainTestSupport.h"

namespace {

using terraintest::TerrainFixture;

// Builds the value from the highest byte down, so b[at] ends up lowest whatever the host's byte
// order. The cast to uint8_t stops a char of 0x80 or more from sign-extending over the other bits.
// Nothing checks the range: at + 3 must lie inside the string, which is why callers assert the
// file size first.
std::uint32_t U32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(b[at + i]);
    return v;
}
std::uint16_t U16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8));
}
// Goes through the integer bits and memcpy because the header's floats sit at unaligned offsets
// such as 14 and 18, where a pointer cast would be undefined behaviour.
float F32(const std::string& b, std::size_t at) {
    const std::uint32_t bits = U32(b, at);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}
// Overwrites four bytes in place, low byte first. The length stays the same, so a file patched
// this way differs from the good one in content and not in size.
void SetU32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}

TEST_F(TerrainFixture, FileOf1025MapHasTheExactSizeAndLayout) {
    auto heights = terraintest::RoughHeights(1025, 1025, 7);
    S3D::Terrain& t = MakeTerrain();
    ASSERT_EQ(t.Create(heights.data(), 33, 1025, 1025, &camera, 1.0f, 0.02f, 30.0f), S_OK);
    ASSERT_EQ(t.SaveToFile("battle.ter", ""), S_OK);
    const std::string file = testsupport::ReadFile("battle.ter");
    // 34 header bytes, 2 * 1025 * 1025 = 2101250 bytes of heights and 1024 patch records of 108
    // bytes (110592) add up to 2211876. Stopping here on a mismatch keeps the fixed offsets below
    // from indexing past the end.
    ASSERT_EQ(file.size(), 2211876u);
    EXPECT_FALSE(std::filesystem::exists("battle.ter.tmp"));

    // An independent reading of the layout.
    EXPECT_EQ(U32(file, 0), 0x1234u);
    EXPECT_EQ(U32(file, 4), 1025u);
    EXPECT_EQ(U32(file, 8), 1025u);
    EXPECT_EQ(U16(file, 12), 33u);
    EXPECT_EQ(F32(file, 14), 1.0f);
    EXPECT_EQ(F32(file, 18), 0.02f);
    // Patches share their border samples, so 33 samples span 32 steps: (1025 - 1) / 32 = 32
    // patches each way.
    EXPECT_EQ(U32(file, 22), 32u);
    EXPECT_EQ(U32(file, 26), 32u);
    // Zero although this terrain has water level 30, so this field is not a plain copy of the
    // level.
    EXPECT_EQ(F32(file, 30), 0.0f);
    for (std::size_t i : {std::size_t{0}, std::size_t{1}, std::size_t{5000}, std::size_t{1025 * 1025 - 1}}) {
        EXPECT_EQ(U16(file, 34 + 2 * i), t.GetHeights()[i]) << i;
    }
    const std::size_t records = 34 + 2 * 1025 * 1025;
    // With 32 patches to a row these are the first patch, its neighbour, the one at column 1, row
    // 1 (33 = 32 + 1), and the last at column 31, row 31. Mixed-up rows and columns would show at
    // patch 1.
    for (std::uint32_t i : {0u, 1u, 33u, 1023u}) {
        SCOPED_TRACE(i);
        const S3D::TERRAIN_PATCH& p = t.GetPatches()[i];
        const std::size_t at = records + 108 * i;
        EXPECT_EQ(U32(file, at + 0), 1u);                      // visible
        // Pointer slots keep their 4 bytes but are written as zero; real addresses would make two
        // saves of the same terrain differ.
        EXPECT_EQ(U32(file, at + 4), 0u);                      // the sphere's table pointer
        EXPECT_EQ(F32(file, at + 8), p.sphere.center.x);
        EXPECT_EQ(F32(file, at + 20), p.sphere.radius);
        EXPECT_EQ(F32(file, at + 24), p.boxMin.x);
        EXPECT_EQ(F32(file, at + 28), p.boxMin.y);
        EXPECT_EQ(F32(file, at + 44), p.boxMax.z);
        EXPECT_EQ(U32(file, at + 48), static_cast<std::uint32_t>(p.firstSample));
        EXPECT_EQ(U32(file, at + 56), static_cast<std::uint32_t>(p.baseLevel));
        EXPECT_EQ(U16(file, at + 68), i % 32);                 // column
        EXPECT_EQ(U16(file, at + 70), i / 32);                 // row
        EXPECT_EQ(U16(file, at + 76), p.tile);
        EXPECT_EQ(U32(file, at + 84), 0u);                     // neighbour pointers
        EXPECT_EQ(U32(file, at + 88), 0u);
        EXPECT_EQ(static_cast<std::uint8_t>(file[at + 92]), p.underWater);
        for (std::size_t k = 93; k < 108; ++k) EXPECT_EQ(file[at + k], 0) << k;  // padding and map
    }
}

TEST_F(TerrainFixture, PatchRecordsRoundTripFieldByField) {
    auto heights = terraintest::RoughHeights(513, 513, 9);
    S3D::Terrain& t = MakeTerrain();
    ASSERT_EQ(t.Create(heights.data(), 33, 513, 513, &camera, 1.0f, 0.02f, 60.0f), S_OK);
    for (std::uint32_t i = 0; i < 16 * 16; ++i) {
        const S3D::TERRAIN_PATCH& p = t.GetPatches()[i];
        std::uint8_t bytes[108];
        S3D::TerrainFile::WritePatchRecord(p, bytes);
        S3D::TERRAIN_PATCH back;
        S3D::TerrainFile::ReadPatchRecord(bytes, &back);
        ASSERT_EQ(back.visible, p.visible);
        ASSERT_EQ(back.sphere.center.x, p.sphere.center.x);
        ASSERT_EQ(back.sphere.center.y, p.sphere.center.y);
        ASSERT_EQ(back.sphere.center.z, p.sphere.center.z);
        ASSERT_EQ(back.sphere.radius, p.sphere.radius);
        ASSERT_EQ(back.boxMin.y, p.boxMin.y);
        ASSERT_EQ(back.boxMax.x, p.boxMax.x);
        ASSERT_EQ(back.firstSample, p.firstSample);
        ASSERT_EQ(back.baseLevel, p.baseLevel);
        ASSERT_EQ(back.column, p.column);
        ASSERT_EQ(back.row, p.row);
        ASSERT_EQ(back.tile, p.tile);
        ASSERT_EQ(back.underWater, p.underWater);
        ASSERT_EQ(back.nextRow, nullptr);
        // Writing the restored patch again also covers record bytes that have no comparison of
        // their own above, such as the remaining box corners.
        std::uint8_t again[108];
        S3D::TerrainFile::WritePatchRecord(back, again);
        ASSERT_EQ(std::memcmp(bytes, again, 108), 0) << i;
    }
}

TEST_F(TerrainFixture, FileRoundTripIsByteForByte) {
    struct Case {
        std::uint16_t n;
        std::uint16_t w, h;
        float yScale;
    };
    // The first two sizes divide evenly into patches (1024 / 32 and 512 / 16 are both 32). 700 by
    // 1100 does not, since 699 / 32 leaves a remainder, and it is not square, so swapped
    // dimensions would show.
    for (const Case& c : {Case{33, 1025, 1025, 0.02f}, Case{17, 513, 513, 1.0f}, Case{33, 700, 1100, 0.02f}}) {
        SCOPED_TRACE(c.n);
        auto heights = terraintest::RoughHeights(c.w, c.h, 8);
        S3D::Terrain first(device, false);
        ASSERT_EQ(first.Create(heights.data(), c.n, c.w, c.h, &camera, 1.0f, c.yScale, 30.0f), S_OK);
        ASSERT_EQ(first.SaveToFile("a.ter", ""), S_OK);

        S3D::Terrain second(device, false);
        ASSERT_EQ(second.LoadFromFile("a.ter", "", &camera), S_OK);
        EXPECT_FLOAT_EQ(second.GetWaterLevel(), 30.0f);
        EXPECT_EQ(second.GetPatchSize(), c.n);
        EXPECT_EQ(second.GetYScale(), c.yScale);
        ASSERT_EQ(second.SaveToFile("b.ter", ""), S_OK);
        const std::string a = testsupport::ReadFile("a.ter");
        const std::string b = testsupport::ReadFile("b.ter");
        ASSERT_EQ(a.size(), b.size());
        // Comparing inside EXPECT_TRUE reports just true or false on failure instead of printing
        // two strings of megabytes.
        EXPECT_TRUE(a == b);
        EXPECT_EQ(S3D::TerrainFile::Serialize(second), S3D::TerrainFile::Serialize(first));
    }
}

TEST_F(TerrainFixture, DamagedOrForeignFilesAreRefusedAndTheTerrainStays) {
    std::uint32_t w = 513, h = 513;
    S3D::Terrain source(device, false);
    ASSERT_EQ(source.CreateFlat(17, &w, &h, &camera, 4.0f, 1.0f, 0.02f, 30.0f), S_OK);
    ASSERT_EQ(source.SaveToFile("good.ter", ""), S_OK);
    const std::string good = testsupport::ReadFile("good.ter");
    ASSERT_EQ(good.size(), 34u + 2u * 513 * 513 + 108u * 32 * 32);

    // The bytes are the whole file to load, and logged is a fragment of the message that must
    // appear exactly once, so a refusal for a different reason still fails the case.
    struct Case {
        const char* name;
        std::string bytes;
        const char* logged;
    };
    std::vector<Case> cases;
    // This file exists but has no bytes, and it is expected to be reported like one that cannot be
    // opened.
    cases.push_back({"empty", std::string(), "cannot open"});
    cases.push_back({"header cut", good.substr(0, 33), "shorter than a terrain file header"});
    cases.push_back({"heights cut", good.substr(0, 34 + 1000), "where its header declares"});
    cases.push_back({"one byte short", good.substr(0, good.size() - 1), "where its header declares"});
    cases.push_back({"trailing byte", good + "x", "where its header declares"});
    std::string foreign = good;
    SetU32(foreign, 0, 0x4D42);
    cases.push_back({"foreign magic", foreign, "not a terrain file"});
    std::string huge = good;
    SetU32(huge, 4, 0xFFFFFFFFu);
    cases.push_back({"huge rows", huge, "unsupported size"});
    std::string zero = good;
    SetU32(zero, 8, 0);
    cases.push_back({"no rows", zero, "unsupported size"});
    std::string patch = good;
    patch[12] = 20;
    cases.push_back({"patch size", patch, "unsupported patch size"});
    std::string counts = good;
    // The good file has 512 / 16 = 32 patches each way. A count of 31 also contradicts the file
    // length, yet the message about the counts is the one expected.
    SetU32(counts, 22, 31);
    cases.push_back({"patch counts", counts, "do not fit"});
    std::string overflow = good;
    // The product is 2^60, which wraps to 0 in 32 bits, so a check multiplying in that width would
    // see no patches at all.
    SetU32(overflow, 22, 0x40000000u);
    SetU32(overflow, 26, 0x40000000u);
    cases.push_back({"patch count overflow", overflow, "do not fit"});
    std::string scale = good;
    // NaN makes every ordered comparison false, so a test such as scale <= 0 would let it through.
    SetU32(scale, 14, 0x7FC00000u);  // NaN
    cases.push_back({"scale", scale, "bad scales"});
    std::string record = good;
    // Changes the low byte of the column in record 5 from 5 to 9, so the record no longer matches
    // its position. Sizes and header stay valid, leaving the record check to catch it.
    record[34 + 2 * 513 * 513 + 108 * 5 + 68] = 9;
    cases.push_back({"record", record, "names patch"});

    S3D::Terrain target(device, false);
    // Height 1 and water level 5 differ from the source's 4 and 30, so data leaking in from a
    // refused file would show in the checks below.
    ASSERT_EQ(target.CreateFlat(17, &w, &h, &camera, 1.0f, 1.0f, 0.02f, 5.0f), S_OK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::LogCapture log;
        testsupport::WriteFile("bad.ter", c.bytes);
        EXPECT_EQ(target.LoadFromFile("bad.ter", "", &camera), E_FAIL);
        EXPECT_EQ(log.Count(c.logged), 1u) << log.Text();
        // The terrain is as it was.
        EXPECT_FLOAT_EQ(target.GetHeight(3.0f, 3.0f), 1.0f);
        EXPECT_FLOAT_EQ(target.GetWaterLevel(), 5.0f);
    }
    {
        testsupport::LogCapture log;
        EXPECT_EQ(target.LoadFromFile("missing.ter", "", &camera), E_FAIL);
        EXPECT_EQ(log.Count("cannot open"), 1u);
    }
    // A good file whose terrain cannot be created (no camera) reports the failure.
    {
        testsupport::LogCapture log;
        testsupport::WriteFile("good.ter", good);
        EXPECT_EQ(target.LoadFromFile("good.ter", "", nullptr), E_FAIL);
        EXPECT_EQ(log.Count("could not be created"), 1u);
    }
    S3D::TerrainFile file;
    // The file is valid and the camera is given, so the null terrain is what makes this read fail.
    EXPECT_EQ(file.Read("good.ter", nullptr, &camera), E_FAIL);
    EXPECT_EQ(file.Write("good.ter", nullptr), E_FAIL);
}

TEST_F(TerrainFixture, WritingKeepsTheOldFileWhenTheNewOneCannotBeMade) {
    std::uint32_t w = 513, h = 513;
    S3D::Terrain t(device, false);
    ASSERT_EQ(t.CreateFlat(33, &w, &h, &camera, 4.0f, 1.0f, 0.02f, 30.0f), S_OK);
    testsupport::LogCapture log;
    // A folder stands where the temporary file would go.
    testsupport::WriteFile("keep.ter", "old");
    // A directory with this name cannot be opened as a file, so the save stops before it touches
    // keep.ter.
    std::filesystem::create_directory("keep.ter.tmp");
    EXPECT_EQ(t.SaveToFile("keep.ter", ""), E_FAIL);
    EXPECT_EQ(testsupport::ReadFile("keep.ter"), "old");
    EXPECT_EQ(log.Count("cannot create"), 1u);
    // A terrain without heights writes nothing.
    S3D::Terrain empty(device, false);
    // Create was never called on this terrain, so it has no height field to save.
    EXPECT_EQ(empty.SaveToFile("empty.ter", ""), E_FAIL);
    EXPECT_FALSE(std::filesystem::exists("empty.ter"));
    // The folder prefix is joined to the name.
    std::filesystem::create_directory("maps");
    // The prefix brings its own separator. The check below uses a forward slash, which Windows
    // accepts for the same path.
    EXPECT_EQ(t.SaveToFile("in.ter", "maps\\"), S_OK);
    EXPECT_TRUE(std::filesystem::exists("maps/in.ter"));
    S3D::Terrain back(device, false);
    EXPECT_EQ(back.LoadFromFile("in.ter", "maps\\", &camera), S_OK);
    EXPECT_FLOAT_EQ(back.GetHeight(10.0f, 10.0f), 4.0f);
}

}  // namespace
