// The globe drawn on the OpenGL back end with its tile materials: changing one territory's fill
// colour changes only that territory's pixels. Every tile's id picture holds territory 7 on its
// left half and territory 9 on its right half. Skipped where the tile meshes or an OpenGL device
// cannot be made.
#include <gtest/gtest.h>

#include <vector>

#include "GlobeTwoTerritoryTestSupport.h"

namespace {

using globetest::kBlue;
using globetest::kGreen;
using globetest::kRed;
constexpr int kSide = globetest::kTwoTerritorySide;

class GlobeTerritoryFillPixel : public globetest::TwoTerritoryGlobeTest {
protected:
    std::vector<DWORD> Draw() {
        DrawFrame();
        return Pixels();
    }
};

TEST_F(GlobeTerritoryFillPixel, OneTerritorysFillChangesOnlyItsPixels) {
    if (!Open(true, kSide, kSide)) GTEST_SKIP() << "no OpenGL device";
    CTexture::SetDevice(nullptr);
    // The process's textures manager: the globe pass writes its palettes before each tile.
    if (!Build()) GTEST_SKIP() << "no tile meshes";

    const std::vector<DWORD> base = Draw();
    ASSERT_EQ(base.size(), std::size_t(kSide) * kSide);
    textures->SetFillColor(7, kGreen);
    const std::vector<DWORD> seven = Draw();
    textures->SetFillColor(7, kRed);
    textures->SetFillColor(9, kGreen);
    const std::vector<DWORD> nine = Draw();
    textures->SetFillColor(9, kBlue);
    const std::vector<DWORD> again = Draw();

    int changedSeven = 0, changedNine = 0, both = 0;
    for (std::size_t i = 0; i < base.size(); ++i) {
        const bool a = seven[i] != base[i], b = nine[i] != base[i];
        changedSeven += a;
        changedNine += b;
        both += a && b;
    }
    // Each territory covers a good part of the view; no pixel belongs to both.
    EXPECT_GT(changedSeven, kSide * kSide / 10);
    EXPECT_GT(changedNine, kSide * kSide / 10);
    EXPECT_EQ(both, 0);
    // The colours put back give the first picture back.
    EXPECT_EQ(again, base);
}

}  // namespace
