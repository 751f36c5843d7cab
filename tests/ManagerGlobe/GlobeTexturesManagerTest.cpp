// The data side of the globe textures manager: id tiles, slot grid, colour codes per slot, the
// territory look-ups, territory centres, the colour tables and the start-up from the data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Comun/DataFileTestSupport.h"
#include "LogCapture.h"
#include "Comun/Geometry.h"
#include "Manager/Globe/GlobeModel.h"
#include "Manager/Globe/MANGlobeTexturesManager.h"
#include "Manager/Globe/TerritoryLookup.h"
#include "Platform/Image/ImageFile.h"
#include "Config/Config.h"

namespace {

using Manager = CMANGlobeTexturesManager;
// Side in texels of a level-0 tile in these tests; tiles for levels 1 and 2 are made with sides of
// 4 and 2. The literal texel coordinates below are worked out for 8, so changing it means
// recomputing them.
constexpr int kTile = 8;
constexpr int kMapWidth = 21 * kTile;          // 168
// The eleventh row of slots counts for only half its height: 88 - 4 = 84, so slots 210 to 230
// cover map rows 80 to 83.
constexpr int kMapHeight = 11 * kTile - kTile / 2;  // 84

std::vector<std::uint8_t> Filled(std::uint8_t code) { return std::vector<std::uint8_t>(kTile * kTile, code); }

// A tile of code `inside` over the box [x0, x1] x [y0, y1] and `outside` elsewhere.
std::vector<std::uint8_t> Box(std::uint8_t outside, std::uint8_t inside, int x0, int y0, int x1, int y1) {
    std::vector<std::uint8_t> codes = Filled(outside);
    // Both ends of the box are included, so (1, 2) to (5, 6) fills 5 x 5 texels. Nothing is
    // clipped here: coordinates must stay within 0 to kTile - 1, or the write leaves the vector.
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) codes[static_cast<std::size_t>(y) * kTile + x] = inside;
    return codes;
}

// An 8-bit luminance DDS as the world generator writes it, made here without the game's code.
std::string L8Dds(int width, int height, const std::vector<std::uint8_t>& codes) {
    std::string out = "DDS ";
    // The 31 four-byte fields and the four-byte magic make the 128 bytes that come before the
    // texels in a DDS file. Height goes before width, which matters as soon as a tile is not
    // square.
    const std::uint32_t header[31] = {124, 0x100F, static_cast<std::uint32_t>(height), static_cast<std::uint32_t>(width),
                                      static_cast<std::uint32_t>(width), 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                      32, 0x20000, 0, 8, 0xFF, 0, 0, 0, 0x1000, 0, 0, 0, 0};
    for (std::uint32_t field : header) datatest::Put32(&out, field);
    // The texel data is as long as the vector, whatever width and height say, so the caller must
    // pass exactly width x height codes.
    out.append(reinterpret_cast<const char*>(codes.data()), codes.size());
    return out;
}

// U gives the angle of the left edge of texel column x and V that of the top edge of row y. The
// full map spans 2π by π, so U(168) is 2π and V(84) is π.
float U(int x) { return static_cast<float>(x) * geometry::TWO_PI / static_cast<float>(kMapWidth); }
float V(int y) { return static_cast<float>(y) * geometry::PI / static_cast<float>(kMapHeight); }

TEST(GlobeTexturesManagerTest, WaterSlotsAndTileSizes) {
    EXPECT_EQ(Manager::GetWaterSlots().size(), 68u);
    EXPECT_TRUE(Manager::IsWaterSlot(0));
    EXPECT_TRUE(Manager::IsWaterSlot(187));
    EXPECT_FALSE(Manager::IsWaterSlot(3));
    EXPECT_FALSE(Manager::IsWaterSlot(188));

    testsupport::LogCapture log;
    // Built with NoInit, the manager has no tile size yet: the map is 0 wide and a look-up answers
    // 0, the value for no territory.
    Manager textures{Manager::NoInit{}};
    EXPECT_EQ(textures.GetMapWidth(), 0);
    EXPECT_EQ(textures.GetTerritoryAtGlobalTexel(0, 0), 0);
    // The first tile accepted at level 0 sets the tile size, and the map size follows from it: 21
    // x 8 = 168 wide and 88 - 4 = 84 high. Slot 40 does as well as slot 0 for this.
    ASSERT_TRUE(textures.SetIdTile(40, 0, kTile, kTile, Filled(1).data()));
    EXPECT_EQ(textures.GetTileWidth(), kTile);
    EXPECT_EQ(textures.GetMapWidth(), kMapWidth);
    EXPECT_EQ(textures.GetMapHeight(), kMapHeight);
    EXPECT_FALSE(textures.SetIdTile(3, 0, 16, 16, Filled(1).data())) << "one size per level";
    // The grid has 21 x 11 = 231 slots, numbered 0 to 230, so 231 is the first one off it. Level 3
    // in the next check is likewise one past the last level.
    EXPECT_FALSE(textures.SetIdTile(231, 0, kTile, kTile, Filled(1).data()));
    EXPECT_FALSE(textures.SetIdTile(3, 3, kTile, kTile, Filled(1).data()));
    EXPECT_TRUE(textures.SetIdTile(3, 1, 4, 4, Filled(1).data())) << "levels have sizes of their own";
    // Each of the three refusals writes one line; the accepted tiles write none.
    EXPECT_EQ(log.Count("Textura de territorios rechazada"), 3u);
}

TEST(GlobeTexturesManagerTest, GlobalTexelsMapToSlots) {
    Manager textures{Manager::NoInit{}};
    // One tile is enough for the whole grid, because the mapping needs the tile size and not the
    // tile of the slot it answers. Slot 22 below has no tile and is still found.
    ASSERT_TRUE(textures.SetIdTile(0, 0, kTile, kTile, Filled(0).data()));
    struct Case {
        int x, y, slot, localX, localY;
    };
    // Texel (13, 83) traced: column 13 / 8 = 1 and row 83 / 8 = 10 give slot 10 x 21 + 1 = 211,
    // with remainders 5 and 3 as the place inside the tile.
    const Case cases[] = {
        {0, 0, 0, 0, 0},    {167, 0, 20, 7, 0},  {8, 8, 22, 0, 0},      {13, 83, 211, 5, 3},
        {168, 0, 21, 0, 0},  // one past the right edge is the next row's first slot
    };
    for (const Case& c : cases) {
        // Starting at -1, which is no valid local coordinate, shows up an output that was not
        // written.
        int lx = -1;
        int ly = -1;
        EXPECT_EQ(textures.GlobalTexelToSlot(c.x, c.y, &lx, &ly), c.slot) << c.x << "," << c.y;
        EXPECT_EQ(lx, c.localX);
        EXPECT_EQ(ly, c.localY);
    }
    // 88 / 8 is row 11, whose first slot would be 11 x 21 = 231, past the end of the grid. The
    // caller may pass null when it does not want the local coordinates.
    EXPECT_EQ(textures.GlobalTexelToSlot(0, 88, nullptr, nullptr), -1);
    EXPECT_EQ(textures.GlobalTexelToSlot(-1, 0, nullptr, nullptr), -1);
    EXPECT_EQ(textures.GetSlotAtAngles(0.0f, 0.0f), 0);
    // Texel (20, 20) lies in column 2 and row 2, since 20 / 8 = 2 both ways.
    EXPECT_EQ(textures.GetSlotAtAngles(U(20), V(20)), 2 * 21 + 2);
    // u = 2π wraps to column 0 of the same row; v = π stays on the last row of the map.
    EXPECT_EQ(textures.GetSlotAtAngles(geometry::TWO_PI, 0.0f), 0);
    // The two angles are treated differently at their upper end: u wraps round to column 0, while
    // v is held at row 10, because the map joins up east to west but not over the poles.
    EXPECT_EQ(textures.GetSlotAtAngles(geometry::TWO_PI, geometry::PI), 210);
    EXPECT_EQ(textures.GetSlotAtAngles(U(167), geometry::PI), 230) << "last column, last row";
    // One texel left of 0 is texel 167, in column 20, and V(8) starts row 1, hence 21 + 20 = 41.
    EXPECT_EQ(textures.GetSlotAtAngles(-U(1), V(8)), 41) << "a negative heading wraps to the last column";
    // A latitude angle below 0 is held at the top row instead of wrapping, so only the column, 1,
    // shows in the slot.
    EXPECT_EQ(textures.GetSlotAtAngles(U(8), -0.5f), 1);
    // A NaN can be neither wrapped nor clamped to a texel, so it has to be turned away before it
    // becomes an index.
    EXPECT_EQ(textures.GetSlotAtAngles(std::nanf(""), 0.0f), -1);
}

TEST(GlobeTexturesManagerTest, ColourCodesAreLookedUpPerSlot) {
    Manager textures{Manager::NoInit{}};
    // Slots 0 and 1 both use code 1 for different territories; territory 9 has code 2 in both.
    ASSERT_TRUE(textures.SetIdTile(0, 0, kTile, kTile, Box(1, 2, 6, 0, 7, 7).data()));
    // Code 2 fills columns 6 and 7 of slot 0 and columns 0 and 1 of slot 1, so territory 9 is one
    // patch across the edge between the two neighbours.
    ASSERT_TRUE(textures.SetIdTile(1, 0, kTile, kTile, Box(1, 2, 0, 0, 1, 7).data()));
    // Slot 2: two territories share code 3; the first listed answers.
    ASSERT_TRUE(textures.SetIdTile(2, 0, kTile, kTile, Box(3, 4, 0, 0, 0, 0).data()));
    textures.SetColorCode(5, 1);
    // 0x101 has the low byte 1, the same code as territory 5. Only the slot lists keep the two
    // apart: 5 is listed in slot 0 and 7 in slot 1.
    textures.SetColorCode(7, 0x101);  // only the low byte is compared
    textures.SetColorCode(9, 2);
    textures.SetColorCode(11, 3);
    textures.SetColorCode(12, 3);
    textures.AddTerritoryToSlot(0, 5);
    textures.AddTerritoryToSlot(0, 9);
    textures.AddTerritoryToSlot(1, 7);
    textures.AddTerritoryToSlot(1, 9);
    // The order of these two calls decides the answer for code 3, because the look-up goes through
    // the slot's list from its start.
    textures.AddTerritoryToSlot(2, 11);
    textures.AddTerritoryToSlot(2, 12);
    struct Case {
        int slot, x, y, id;
    };
    // The second case traced: texel (6, 3) of slot 0 is inside the box and holds code 2; the slot
    // lists 5 with code 1 and 9 with code 2, so the answer is 9.
    const Case cases[] = {
        {0, 0, 0, 5}, {0, 6, 3, 9}, {1, 0, 3, 9}, {1, 4, 4, 7}, {2, 3, 3, 11},
        {2, 0, 0, 0},   // code 4: no territory of the slot has it
        {3, 0, 0, 0},   // no tile
        {0, 8, 0, 0},   // outside the tile
    };
    for (const Case& c : cases) {
        EXPECT_EQ(textures.GetTerritoryAtSlotTexel(c.slot, c.x, c.y), c.id) << c.slot << " " << c.x << "," << c.y;
        // The case with x = 8 is left out here, since on the global map that texel is the first of
        // slot 1 and belongs to territory 9.
        if (c.x < kTile) {
            const int gx = (c.slot % 21) * kTile + c.x;
            const int gy = (c.slot / 21) * kTile + c.y;
            EXPECT_EQ(textures.GetTerritoryAtGlobalTexel(gx, gy), c.id);
            EXPECT_EQ(textures.GetTerritoryAtCell(gx, gy), c.id);
            // The small offset moves the angle off the texel's edge, where float rounding could
            // fall into the neighbour. A texel is about 0.037 radians wide, so 0.0001 stays well
            // inside it.
            EXPECT_EQ(textures.GetTerritoryAtAngles(U(gx) + 1e-4f, V(gy) + 1e-4f), c.id);
        }
    }
    // The dense raster agrees with the look-ups everywhere on the map.
    const CTerritoryRaster& raster = textures.GetTerritoryRaster();
    ASSERT_EQ(raster.GetMapWidth(), kMapWidth);
    ASSERT_EQ(raster.GetMapHeight(), kMapHeight);
    // ASSERT ends the test at the first difference; with EXPECT, one wrong rule could print up to
    // 168 x 84 = 14112 failures.
    for (int y = 0; y < kMapHeight; ++y)
        for (int x = 0; x < kMapWidth; ++x) ASSERT_EQ(raster.GetTerritoryAtCell(x, y), textures.GetTerritoryAtCell(x, y));
    // A table change reaches both.
    textures.SetColorCode(5, 9);
    EXPECT_EQ(textures.GetTerritoryAtCell(0, 0), 0);
    EXPECT_EQ(textures.GetTerritoryRaster().GetTerritoryAtCell(0, 0), 0);
}

TEST(GlobeTexturesManagerTest, BoundsAndRingSearch) {
    Manager textures{Manager::NoInit{}};
    // A crescent: the left and bottom edges of slot 22, its box centre not its own.
    std::vector<std::uint8_t> crescent = Filled(0);
    // Index i x 8 walks down column 0 and index 56 + i walks along row 7; the remaining 49 texels
    // stay 0.
    for (int i = 0; i < kTile; ++i) {
        crescent[static_cast<std::size_t>(i) * kTile] = 6;
        crescent[static_cast<std::size_t>(kTile - 1) * kTile + i] = 6;
    }
    ASSERT_TRUE(textures.SetIdTile(22, 0, kTile, kTile, crescent.data()));
    textures.SetColorCode(30, 6);
    textures.AddTerritoryToSlot(22, 30);
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    // The bounds are local to the tile and include both ends: 0 to 7, although slot 22 starts at
    // map texel (8, 8).
    ASSERT_TRUE(textures.GetTerritoryBoundsInSlot(30, 22, &minX, &minY, &maxX, &maxY));
    EXPECT_EQ(minX, 0);
    EXPECT_EQ(minY, 0);
    EXPECT_EQ(maxX, 7);
    EXPECT_EQ(maxY, 7);
    EXPECT_FALSE(textures.GetTerritoryBoundsInSlot(30, 23, &minX, &minY, &maxX, &maxY)) << "no tile";
    // On failure the outputs are still written, as an empty box: the minimum is the tile width and
    // the maximum 0. Callers must go by the return value, or by min being greater than max.
    EXPECT_EQ(minX, kTile);
    EXPECT_EQ(maxX, 0);

    int fx = -1, fy = -1;
    // From (3, 3) in the slot: ring 3 reaches column 0 first on its left column.
    ASSERT_TRUE(textures.FindTerritoryTexel(30, 8 + 3, 8 + 3, &fx, &fy));
    EXPECT_EQ(fx, 8 + 0);
    EXPECT_EQ(fy, 8 + 0);
    // From (5, 4): ring 3 meets the bottom row (y = 7) at x = 2 first.
    ASSERT_TRUE(textures.FindTerritoryTexel(30, 8 + 5, 8 + 4, &fx, &fy));
    EXPECT_EQ(fx, 8 + 2);
    EXPECT_EQ(fy, 8 + 7);
    textures.SetColorCode(31, 9);  // a code the slot does not hold
    EXPECT_FALSE(textures.FindTerritoryTexel(31, 8 + 3, 8 + 3, &fx, &fy));

    // The centre of the crescent's box (3, 3) is not its own: the ring search gives (0, 0).
    float u = -1.0f, v = -1.0f;
    // The box runs from 0 to 7, and (0 + 7) / 2 = 3 in whole numbers. Without the ring search the
    // answer would be a point that belongs to another territory or to none.
    textures.GetTerritoryCenterAngles(30, &u, &v);
    EXPECT_FLOAT_EQ(u, U(8));
    EXPECT_FLOAT_EQ(v, V(8));
}

TEST(GlobeTexturesManagerTest, CentreAnglesOfSimpleAndSeamTerritories) {
    Manager textures{Manager::NoInit{}};
    // Territory 40: a box in slot 45 (row 2, column 3), texels (1..5, 2..6).
    ASSERT_TRUE(textures.SetIdTile(45, 0, kTile, kTile, Box(0, 1, 1, 2, 5, 6).data()));
    textures.SetColorCode(40, 1);
    textures.AddTerritoryToSlot(45, 40);
    // Territory 41 across the seam: the right part of slot 62 (column 20) and the left part of
    // slot 42 (column 0), both row 2.
    ASSERT_TRUE(textures.SetIdTile(62, 0, kTile, kTile, Box(0, 2, 4, 0, 7, 7).data()));
    ASSERT_TRUE(textures.SetIdTile(42, 0, kTile, kTile, Box(0, 2, 0, 0, 1, 7).data()));
    textures.SetColorCode(41, 2);
    textures.AddTerritoryToSlot(42, 41);
    // The slots are added in ascending order, so the left end of the map comes before the right
    // end and the seam has to be recognised from the columns, not from the order of the list.
    textures.AddTerritoryToSlot(62, 41);
    // Territory 42: a single texel only; territory 43 nowhere.
    ASSERT_TRUE(textures.SetIdTile(46, 0, kTile, kTile, Box(0, 3, 4, 4, 4, 4).data()));
    textures.SetColorCode(42, 3);
    textures.AddTerritoryToSlot(46, 42);

    float u = 0.0f, v = 0.0f;
    textures.GetTerritoryCenterAngles(40, &u, &v);
    // The box centre is ((1 + 5) / 2, (2 + 6) / 2) = (3, 4) in the tile, and slot 45 starts at map
    // texel (3 x 8, 2 x 8) = (24, 16).
    EXPECT_FLOAT_EQ(u, U(24 + 3));
    EXPECT_FLOAT_EQ(v, V(16 + 4));

    // Box x 0..1 and 164..167: moved right, 164..169, centre 166 (in column 20), near the seam.
    textures.GetTerritoryCenterAngles(41, &u, &v);
    // (164 + 169) / 2 is 166 in whole numbers. An ordinary box from 0 to 167 would have given 83,
    // half the globe away from the territory.
    EXPECT_FLOAT_EQ(u, U(166));
    EXPECT_FLOAT_EQ(v, V(16 + 3));
    EXPECT_EQ(textures.GetTerritoryAtAngles(u, v), 41);

    // A territory of a single texel is treated like one with no slots and like id 0: no centre.
    // The angles start at 1 so that the zeros checked here must have been written by the call.
    for (int id : {42, 43, 0}) {
        u = v = 1.0f;
        textures.GetTerritoryCenterAngles(id, &u, &v);
        EXPECT_EQ(u, 0.0f) << id;
        EXPECT_EQ(v, 0.0f) << id;
    }
}

TEST(GlobeTexturesManagerTest, ColourTables) {
    Manager textures{Manager::NoInit{}};
    CTerritColorsLoader& colors = textures.GetColorsLoader();
    const std::string xml = R"(<Colors>
        <COLOR_FRONT_GERMANY RED="10" GREEN="20" BLUE="30" ALPHA="40"/>
        <COLOR_FRONT_JAPAN RED="110" GREEN="220" BLUE="0" ALPHA="255"/>
      </Colors>)";
    ASSERT_TRUE(colors.ParseBuffer(xml.data(), xml.size(), "Colors.xml", 0));
    ASSERT_EQ(colors.GetColorCount(), 2u);

    textures.SetFillColor(7, 0x80112233u);
    textures.SetBorderColor(7, 0x01020304u);
    // Ids 601 and -1 are outside the colour tables; the writes are dropped and a read of 601 gives
    // 0.
    textures.SetFillColor(601, 5u);
    textures.SetBorderColor(-1, 5u);
    EXPECT_EQ(textures.GetFillColor(7), 0x80112233u);
    EXPECT_EQ(textures.GetBorderColor(7), 0x01020304u);
    EXPECT_EQ(textures.GetFillColor(601), 0u);

    // Index 1 is the second colour in file order. It is packed as alpha, red, green, blue: 255,
    // 110, 220, 0 become FF, 6E, DC, 00.
    textures.SetBorderColorIndex(8, 1);
    EXPECT_EQ(textures.GetBorderColor(8), 0xFF6EDC00u);
    // An index past the list does not leave the earlier colour in place; it overwrites it with 0.
    textures.SetBorderColorIndex(8, 2);
    EXPECT_EQ(textures.GetBorderColor(8), 0u) << "past the end of the list";

    struct Case {
        float t;
        std::uint32_t color;
    };
    // From (10, 20, 30) to (110, 220, 0): each channel from + trunc((to − from) × t), alpha 255.
    const Case cases[] = {{0.0f, 0xFF0A141Eu}, {1.0f, 0xFF6EDC00u}, {0.5f, 0xFF3C780Fu}, {0.25f, 0xFF234617u}};
    for (const Case& c : cases) {
        textures.BlendBorderColor(9, 0, c.t, 1);
        EXPECT_EQ(textures.GetBorderColor(9), c.color) << c.t;
    }

    // Palettes per slot: by code, the later territory of the list winning a shared code.
    textures.SetColorCode(20, 5);
    // The low byte of 0x206 is 6, so territory 21 fills entry 6, while 20 and 22 compete for entry
    // 5.
    textures.SetColorCode(21, 0x206);
    textures.SetColorCode(22, 5);
    textures.AddTerritoryToSlot(4, 20);
    textures.AddTerritoryToSlot(4, 21);
    textures.AddTerritoryToSlot(4, 22);
    textures.AddTerritoryToSlot(5, 20);
    textures.SetBorderColor(20, 0xA0u);
    textures.SetFillColor(20, 0xA1u);
    textures.SetBorderColor(21, 0xB0u);
    textures.SetFillColor(21, 0xB1u);
    textures.SetBorderColor(22, 0xC0u);
    textures.SetFillColor(22, 0xC1u);
    // The arrays are left unset on purpose: the count of 254 zeros holds only if the call writes
    // every entry, used or not.
    std::uint32_t border[256];
    std::uint32_t fill[256];
    // On a shared code the palettes and the look-up differ: here the last territory in the list
    // sets the colour, whereas the texel look-up answers with the first.
    ASSERT_TRUE(textures.BuildSlotPalettes(4, border, fill));
    EXPECT_EQ(border[5], 0xC0u);
    EXPECT_EQ(fill[5], 0xC1u);
    EXPECT_EQ(border[6], 0xB0u);
    EXPECT_EQ(fill[6], 0xB1u);
    EXPECT_EQ(std::count(border, border + 256, 0u), 254);
    ASSERT_TRUE(textures.BuildSlotPalettes(5, border, fill));
    EXPECT_EQ(border[5], 0xA0u);
    // Entry 6 still held 0xB1 from slot 4, so a 0 here means the arrays are cleared before each
    // slot is filled in.
    EXPECT_EQ(fill[6], 0u);
    EXPECT_FALSE(textures.BuildSlotPalettes(231, border, fill));
    // A slot off the grid returns false but clears the arrays as well, so no colours of the
    // previous slot remain.
    EXPECT_EQ(border[5], 0u);

    textures.Release();
    // Release puts the colour tables back to opaque white, not to 0, which is the answer for ids
    // out of range.
    EXPECT_EQ(textures.GetBorderColor(9), 0xFFFFFFFFu);
    EXPECT_EQ(textures.GetFillColor(0), 0xFFFFFFFFu);
}

// Start-up from a loose data folder.
class GlobeTexturesStartTest : public datatest::DataFileFixture {
protected:
    void SetUp() override {
        DataFileFixture::SetUp();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        C_Config* config = C_Config::GetInstancePtr();
        // The configuration is one object for the whole process, so the values found here are kept
        // and put back in TearDown; otherwise later tests would run with these settings.
        m_quality = config->TEXTURE_QUALITY;
        m_tests = config->PRUEBAS;
        config->TEXTURE_QUALITY = 0;
        config->PRUEBAS = false;
        // The folder has to exist for the checks that no table was written: in a missing folder a
        // write could fail and the checks would pass for the wrong reason.
        std::filesystem::create_directories(Path("Tables/Territories"));
    }
    void TearDown() override {
        C_Config* config = C_Config::GetInstancePtr();
        config->TEXTURE_QUALITY = m_quality;
        config->PRUEBAS = m_tests;
        DataFileFixture::TearDown();
    }
    // The level only goes into the file name; the size comes from side, which must match the
    // number of codes. Tiles of levels 1 and 2 therefore need side given.
    void WriteTile(int slot, int level, const std::vector<std::uint8_t>& codes, int side = kTile) {
        char name[64];
        std::snprintf(name, sizeof name, "MAN/Textures/Globe/territ%03d_%d.dds", slot, level);
        Write(name, L8Dds(side, side, codes));
    }

    int m_quality = 0;
    bool m_tests = false;
};

TEST_F(GlobeTexturesStartTest, MissingTablesAreLoggedAndTheSlotListsComputedInMemoryOnly) {
    WriteTile(3, 0, Box(0, 7, 0, 0, 3, 3));
    WriteTile(4, 0, Filled(9));
    WriteTile(4, 1, Filled(9), kTile / 2);
    // A tile of another pixel format is refused.
    Platform::ImageData image;
    image.width = image.height = kTile;
    image.levels.push_back(Platform::MakeLevel(Platform::ImageFormat::A8R8G8B8, kTile, kTile));
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(Platform::WriteDds(image, bytes), Platform::ImageResult::Ok);
    Write("MAN/Textures/Globe/territ005_0.dds", std::string(bytes.begin(), bytes.end()));

    // The constructor does the whole start-up, so the files and the configuration must be in place
    // before this line, and the log is read only after it.
    Manager textures;
    const std::string log = LogText();
    EXPECT_NE(log.find("__Error en la carga de TerritIdColorCode.xml"), std::string::npos);
    EXPECT_NE(log.find("territ005_0.dds: not an 8-bit luminance DDS texture"), std::string::npos);
    const std::size_t first = log.find("Cargando texturas del globo en memoria de sistema");
    const std::size_t second = log.find("Cargando paletas de colores");
    const std::size_t third = log.find("Precalculando datos de territorios");
    ASSERT_NE(first, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_LT(third, log.find("__Error en la carga de TerritIdColorCode.xml"));

    EXPECT_EQ(textures.GetTileWidth(), kTile);
    ASSERT_NE(textures.GetIdTile(4, 1), nullptr);
    EXPECT_EQ(textures.GetIdTile(4, 1)->width, kTile / 2);
    EXPECT_EQ(textures.GetIdTile(5, 0), nullptr);
    // Without the colour-code table each id keeps itself as its code, so code 7 in a tile reads as
    // territory 7.
    EXPECT_EQ(textures.GetTerritoryData()[7].colorCode, 7);
    EXPECT_EQ(textures.GetTerritoryData()[7].slots, (std::vector<std::int32_t>{3}));
    // The list is gathered from the codes found in the tile. Code 0, which fills the other 48
    // texels, is not entered as a territory.
    EXPECT_EQ(textures.GetSlotTerritories()[3], (std::vector<std::int32_t>{7}));
    EXPECT_EQ(textures.GetSlotTerritories()[4], (std::vector<std::int32_t>{9}));
    EXPECT_EQ(textures.GetTerritoryAtGlobalTexel(3 * kTile, 0), 7);
    // Map texel 29 is column 5 of slot 3, outside the box that ends at column 3.
    EXPECT_EQ(textures.GetTerritoryAtGlobalTexel(3 * kTile + 5, 0), 0);
    EXPECT_EQ(textures.GetTerritoryAtGlobalTexel(4 * kTile + 5, 5), 9);
    EXPECT_EQ(textures.GetBorderColor(7), 0xFFFFFFFFu);
    EXPECT_EQ(textures.GetColorsLoader().GetColorCount(), 0u);

    // The table ships with the world: a missing one is rebuilt in memory and never written.
    EXPECT_FALSE(std::filesystem::exists(Path("Tables/Territories/TextureTerritIds.xml")));
    EXPECT_NE(log.find("Falta Tables\\Territories\\TextureTerritIds.xml: territorios por textura calculados en memoria"),
              std::string::npos)
        << log;
}

TEST_F(GlobeTexturesStartTest, TablesOfTheDataFolderAreRead) {
    WriteTile(3, 0, Box(0, 7, 0, 0, 3, 3));
    WriteTile(3, 1, std::vector<std::uint8_t>(16, 7), 4);  // the renderer's choice at quality 3
    // Quality 3 moves the renderer to coarser files, yet the tile width below must stay 8, as the
    // look-ups keep using the file of level 0.
    C_Config::GetInstancePtr()->TEXTURE_QUALITY = 3;
    // The id differs from the code on purpose: 120 can only come out of the look-up if both this
    // table and the slot table were read, not from the default where id equals code.
    Write("Tables/Territories/TerritIdColorCode.xml", "<T><TERRIT120 COLOR=\"7\"/></T>");
    Write("Tables/Territories/TextureTerritIds.xml", "<R><TEXTURE003 T0=\"120\"/></R>");
    Write("Tables/Territories/Colors.xml", "<C><COLOR_FRONT_GERMANY RED=\"1\" GREEN=\"2\" BLUE=\"3\" ALPHA=\"4\"/></C>");
    Manager textures;
    EXPECT_EQ(LogText().find("__Error en la carga"), std::string::npos);
    EXPECT_EQ(textures.GetTileWidth(), kTile);
    EXPECT_EQ(textures.GetTerritoryAtGlobalTexel(3 * kTile, 0), 120);
    EXPECT_EQ(textures.GetTerritoryAtGlobalTexel(3 * kTile + 5, 0), 0);
    // Red 1, green 2, blue 3 and alpha 4 are packed with alpha in the highest byte.
    EXPECT_EQ(textures.GetColorsLoader().GetColor(0), 0x04010203u);
    EXPECT_EQ(textures.GetTerritoryData()[120].slots, (std::vector<std::int32_t>{3}));
}

// The renderer's file level follows the texture quality and the test switch; the id tiles in
// memory, which the look-ups and the geometry read, always come from each level's own files.
TEST_F(GlobeTexturesStartTest, TheTestSwitchReadsTheCoarsestFilesAtEveryLevel) {
    struct T_Case {
        int quality;
        bool tests;
        int fileLevels[Manager::kLevels];
    };
    // The file level is the larger of the level itself and a floor: 0 for qualities 0 to 2, 1 for
    // quality 3, 2 for quality 4 or the test switch. At quality 3 that gives 1, 1, 2.
    const T_Case cases[] = {
        {0, false, {0, 1, 2}}, {1, false, {0, 1, 2}}, {2, false, {0, 1, 2}}, {3, false, {1, 1, 2}},
        {4, false, {2, 2, 2}}, {0, true, {2, 2, 2}},  {3, true, {2, 2, 2}},
    };
    for (const T_Case& c : cases) {
        for (int level = 0; level < Manager::kLevels; ++level)
            EXPECT_EQ(Manager::TextureFileLevel(level, c.quality, c.tests), c.fileLevels[level])
                << c.quality << " " << c.tests << " " << level;
    }

    C_Config::GetInstancePtr()->PRUEBAS = true;
    for (int level = 0; level < Manager::kLevels; ++level) EXPECT_EQ(Manager::GetTextureFileLevel(level), 2);
    // Each level gets a size and a code of its own, so the checks tell which file a tile really
    // came from.
    WriteTile(6, 0, Filled(1));
    WriteTile(6, 1, std::vector<std::uint8_t>(16, 3), 4);
    WriteTile(6, 2, std::vector<std::uint8_t>(4, 2), 2);
    // A new manager is made for each pair, since the tiles are read during construction and a
    // later change of the configuration would not reload them.
    for (const auto& [quality, tests] : {std::pair{0, true}, std::pair{3, false}, std::pair{4, false}}) {
        C_Config::GetInstancePtr()->TEXTURE_QUALITY = quality;
        C_Config::GetInstancePtr()->PRUEBAS = tests;
        Manager textures;
        const int widths[] = {kTile, 4, 2};
        const std::uint8_t codes[] = {1, 3, 2};
        for (int level = 0; level < Manager::kLevels; ++level) {
            const Manager::T_IdTile* tile = textures.GetIdTile(6, level);
            ASSERT_NE(tile, nullptr) << level;
            EXPECT_EQ(tile->width, widths[level]) << quality << " " << level;
            EXPECT_EQ(tile->codes[0], codes[level]) << quality << " " << level;
        }
        EXPECT_EQ(textures.GetTileWidth(), kTile);
        EXPECT_EQ(textures.GetMapWidth(), kMapWidth);
    }
    EXPECT_EQ(LogText().find("mas bastos"), std::string::npos) << "no level fell back";
}

// A slot without its own file takes the next coarser one, widened to the level's size; the
// fall-back is logged once per level.
TEST_F(GlobeTexturesStartTest, AMissingFineTileFallsBackToACoarserOneWithALogLine) {
    // This tile gives level 0 its side of 8, the size to which the coarser tile of slot 4 is then
    // widened.
    WriteTile(3, 0, Filled(5));
    std::vector<std::uint8_t> coarse = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    WriteTile(4, 1, coarse, 4);
    WriteTile(5, 2, std::vector<std::uint8_t>(9, 6), 3);  // 3 does not divide 8: refused
    Manager textures;
    const Manager::T_IdTile* tile = textures.GetIdTile(4, 0);
    ASSERT_NE(tile, nullptr);
    ASSERT_EQ(tile->width, kTile);
    // Each coarse texel is repeated over 2 x 2 fine ones: (5, 3) takes coarse (2, 1), index 6,
    // which holds code 7. Codes are labels, so blending neighbours would invent territories.
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) EXPECT_EQ(tile->At(x, y), coarse[static_cast<std::size_t>(y / 2) * 4 + x / 2]);
    EXPECT_EQ(textures.GetIdTile(5, 0), nullptr);
    ASSERT_NE(textures.GetIdTile(4, 1), nullptr);
    EXPECT_EQ(textures.GetIdTile(4, 1)->width, 4);
    const std::string log = LogText();
    // Only slot 4 is counted; the refused tile of slot 5 has a line of its own.
    EXPECT_NE(log.find("Texturas de territorios del nivel 0: 1 huecos leidos de ficheros mas bastos (el primero "
                       "MAN\\Textures\\Globe\\territ004_1.dds)"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Textura de territorios rechazada: hueco 5, nivel 0, 3 x 3"), std::string::npos) << log;
    // Map texel (39, 7) is the last one of slot 4 and takes the last coarse code, 16, which is
    // also the id as there is no colour-code table.
    EXPECT_EQ(textures.GetTerritoryAtGlobalTexel(4 * kTile + 7, 7), 16);
}

TEST_F(GlobeTexturesStartTest, WithoutTilesNothingIsWritten) {
    Manager textures;
    EXPECT_EQ(textures.GetMapWidth(), 0);
    EXPECT_FALSE(std::filesystem::exists(Path("Tables/Territories/TextureTerritIds.xml")));
    EXPECT_NE(LogText().find("Sin texturas de territorios"), std::string::npos);
    EXPECT_EQ(LogText().find("territ000_0.dds"), std::string::npos) << "missing tiles are not logged one by one";
    // With no tile size there is no grid: the territory look-up answers 0, but the slot look-up
    // must answer -1, because 0 is a real slot.
    EXPECT_EQ(textures.GetTerritoryAtAngles(1.0f, 1.0f), 0);
    EXPECT_EQ(textures.GetSlotAtAngles(1.0f, 1.0f), -1);
}

TEST_F(GlobeTexturesStartTest, ProcessLookupsGoThroughTheManagerAndTheGlobeModel) {
    WriteTile(0, 0, Filled(1));
    Write("Tables/Territories/TerritIdColorCode.xml", "<T><TERRIT033 COLOR=\"1\"/></T>");
    Write("Tables/Territories/TextureTerritIds.xml", "<R><TEXTURE000 T0=\"33\"/></R>");
    // The shared manager reads its files when it is created, so one left over from an earlier test
    // would not know the tile and tables written above.
    ASSERT_FALSE(Manager::IsCreated());
    // Slot 0 holds the first 1/21 of the longitudes and 1/10.5 of the latitudes from the north.
    vector3<float> point;
    ASSERT_TRUE(GetGlobeModel()->ProjectGeoLocation(0.1f, 0.1f, &point));
    EXPECT_EQ(GetTerritoryIdAtPoint(point), 33);
    EXPECT_TRUE(Manager::IsCreated());
    // The direction comes first and the origin second: the ray starts at three times the point's
    // distance from the centre and runs back towards it.
    const T_Ray ray{-point / point.Length(), point * 3.0f};
    vector3<float> hit;
    EXPECT_EQ(GetTerritoryIdAtRay(ray, &hit), 33);
    // The line through the centre meets the globe twice; the hit must be the near side, not the
    // point opposite.
    EXPECT_NEAR(Distance(hit, point), 0.0f, 1e-3f);
    ASSERT_TRUE(GetGlobeModel()->ProjectGeoLocation(3.0f, 1.0f, &point));
    EXPECT_EQ(GetTerritoryIdAtPoint(point), 0);
    // From the same origin the ray now points away from the globe. A miss is -1, distinct from the
    // 0 of a point on the globe without a territory.
    const T_Ray away{point / point.Length(), point * 3.0f};
    EXPECT_EQ(GetTerritoryIdAtRay(away, &hit), -1);
    // Releasing the shared manager keeps its tiles from reaching later tests and lets the
    // IsCreated check above hold again.
    Manager::ReleaseInstance();
}

}  // namespace
