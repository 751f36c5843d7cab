// The globe's palettes are written only when a slot's colours change: drawn with its tile
// materials, a still frame locks no texture, a changed owner colour is written once into the
// palettes of the tiles it shows on and is in that same frame's pixels. On the recording device
// the locks are counted as the device sees them; on the OpenGL back end the pixels are read back.
// Every tile's id picture holds territory 7 on its left half and territory 9 on its right half.
#include <gtest/gtest.h>

#include <vector>

#include "GlobeTwoTerritoryTestSupport.h"

namespace {

using globetest::kBlue;
using globetest::kGreen;
using globetest::kRed;
constexpr int kSide = globetest::kTwoTerritorySide;

class GlobePaletteUpload : public globetest::TwoTerritoryGlobeTest {
protected:
    // The globe, seen in part; false when it cannot be built.
    bool Build() {
        return TwoTerritoryGlobeTest::Build() && GetGlobeModel()->GetVisibleCount() > 0 &&
               GetGlobeModel()->GetVisibleCount() < C_Globe::kTiles;
    }
    // One globe frame; the palette textures written during it.
    int Frame() {
        const int before = globe->GetPaletteTextures().GetUploadCount();
        DrawFrame();
        return globe->GetPaletteTextures().GetUploadCount() - before;
    }
};

// The recording device: the locks it sees.
class GlobePaletteUploadRecorded : public GlobePaletteUpload {
protected:
    void SetUp() override {
        GlobePaletteUpload::SetUp();
        videotest::UseBackend(Platform::DeviceBackend::Recording);
    }
};

TEST_F(GlobePaletteUploadRecorded, StillFramesLockNothingAndAChangeLocksOnlyTheChangedPalettes) {
    ASSERT_TRUE(Create(true, kSide, kSide));
    CTexture::SetDevice(video->GetDevice());
    ASSERT_TRUE(Build()) << "no tile meshes";
    const int drawn = GetGlobeModel()->GetVisibleCount();

    // The first frame brings every drawn slot's pair up to date; nothing after that.
    Forget();
    EXPECT_EQ(Frame(), 2 * drawn);
    EXPECT_EQ(Rec()->CountCalls("LockRect"), std::size_t(2 * drawn));
    for (int frame = 0; frame < 3; ++frame) {
        Forget();
        EXPECT_EQ(Frame(), 0) << frame;
        EXPECT_EQ(Rec()->CountCalls("LockRect"), 0u) << frame;
        EXPECT_GT(Rec()->CountCalls("DrawIndexedPrimitive") + Rec()->CountCalls("DrawPrimitive"), 0u);
    }

    // A new owner colour for territory 7: each drawn slot's fill palette once, the borders not.
    textures->SetFillColor(7, kGreen);
    Forget();
    EXPECT_EQ(Frame(), drawn);
    EXPECT_EQ(Rec()->CountCalls("LockRect"), std::size_t(drawn));
    Forget();
    EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(Rec()->CountCalls("LockRect"), 0u);

    // A border colour, then a colour put back to what the palettes already hold.
    textures->SetBorderColor(9, 0xFFFFFF00u);
    EXPECT_EQ(Frame(), drawn);
    textures->SetFillColor(7, kRed);
    textures->SetFillColor(7, kGreen);
    EXPECT_EQ(Frame(), 0);

    // The device's textures made anew (a lost device): their colours are gone, both are written.
    CTexture::ReleaseDeviceResources();
    CTexture::RestoreDeviceResources();
    Forget();
    EXPECT_EQ(Frame(), 2 * drawn);
    EXPECT_EQ(Frame(), 0);
}

TEST_F(GlobePaletteUpload, AChangedOwnerColourShowsInTheFrameThatWritesIt) {
    if (!OpenGL(true, kSide, kSide)) GTEST_SKIP() << "no OpenGL device";
    CTexture::SetDevice(nullptr);
    if (!Build()) GTEST_SKIP() << "no tile meshes";
    const int drawn = GetGlobeModel()->GetVisibleCount();

    EXPECT_EQ(Frame(), 2 * drawn);
    const std::vector<DWORD> first = Pixels();
    ASSERT_EQ(first.size(), std::size_t(kSide) * kSide);
    EXPECT_EQ(Frame(), 0);
    const std::vector<DWORD> still = Pixels();
    EXPECT_EQ(still, first);

    // Territory 7 changes hands: its pixels turn in this very frame, with one write per drawn tile.
    textures->SetFillColor(7, kGreen);
    EXPECT_EQ(Frame(), drawn);
    const std::vector<DWORD> changed = Pixels();
    EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(Pixels(), changed);
    int turned = 0, greener = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        if (changed[i] == first[i]) continue;
        ++turned;
        const int g0 = int(first[i] >> 8 & 0xFF), g1 = int(changed[i] >> 8 & 0xFF);
        const int r0 = int(first[i] >> 16 & 0xFF), r1 = int(changed[i] >> 16 & 0xFF);
        greener += g1 > g0 && r1 < r0;
    }
    EXPECT_GT(turned, kSide * kSide / 10);
    EXPECT_EQ(greener, turned);

    // And back: the first picture again, one write per drawn tile.
    textures->SetFillColor(7, kRed);
    EXPECT_EQ(Frame(), drawn);
    EXPECT_EQ(Pixels(), first);
}

}  // namespace
