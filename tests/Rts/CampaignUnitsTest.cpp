// The campaign's battle units: the heading towards the map centre, and the spread around a nation's start cell with its bounded search.
#include <gtest/gtest.h>

#include <cmath>

#include "Comun/Randomizer.h"
#include "Rts/CampaignUnits.h"
#include "Rts/MapCell.h"

namespace {

TEST(CampaignUnitsHelpersTest, SidesFaceTheMapCentre) {
    const float west[3] = {10.0f, 0.0f, 256.0f}, south[3] = {256.0f, 0.0f, 500.0f};
    EXPECT_NEAR(SideHeadingTowardCentre(west, 512, 512), 3.14159265f / 2.0f, 1e-5f);
    EXPECT_NEAR(SideHeadingTowardCentre(south, 512, 512), 3.14159265f, 1e-5f);
}

class CampaignSpreadTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(map.CreateCellGrid(64, 64)); }
    void BlockAll() {
        for (int x = 0; x < 64; ++x)
            for (int z = 0; z < 64; ++z) map.GetCell(x, z)->flags |= mapcell::kBlocked;
    }
    C_Mapa map;
    CRandomizer random{1u, 2u, 3u};
    C_Mapa::T_Footprint one{1, false, false};
};

TEST_F(CampaignSpreadTest, EachAttemptOfANationWidensTheSquareByOne) {
    // Three entries: the searches run in squares of radius 4, 5 and 6 around the start cell.
    CSpreadPlacement spread({30, 30}, 3);
    for (int expected = 4; expected <= 6; ++expected) {
        CRandomizer copy = random;
        const int side = 2 * expected + 1;
        const int dx = static_cast<int>(copy.Mix() % static_cast<std::uint32_t>(side));
        const int dz = static_cast<int>(copy.Mix() % static_cast<std::uint32_t>(side));
        C_Mapa::T_Cell cell;
        ASSERT_TRUE(spread.Place(map, one, random, &cell));
        EXPECT_EQ(spread.GetRadius(), expected);
        EXPECT_EQ(cell, (C_Mapa::T_Cell{30 + dx - expected, 30 + dz - expected}));
    }
}

TEST_F(CampaignSpreadTest, TheSearchEndsOnABlockedMap) {
    // Everything blocked but one cell far from the start: the bounded draws give up and the
    // nearest passable cell is taken; a wholly blocked map gives no cell, never a hang.
    BlockAll();
    map.GetCell(60, 2)->flags &= static_cast<std::uint16_t>(~mapcell::kBlocked);
    CSpreadPlacement spread({5, 60}, 0);
    C_Mapa::T_Cell cell;
    ASSERT_TRUE(spread.Place(map, one, random, &cell));
    EXPECT_EQ(cell, (C_Mapa::T_Cell{60, 2}));
    EXPECT_EQ(spread.GetRadius(), CSpreadPlacement::kMaxRadius);
    map.GetCell(60, 2)->flags |= mapcell::kBlocked;
    EXPECT_FALSE(spread.Place(map, one, random, &cell));
}

}  // namespace
