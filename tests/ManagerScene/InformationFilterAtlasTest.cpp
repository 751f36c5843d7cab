// The territory information picture the map modes cut their boxes from: made in a temporary
// folder, read back with the game's image reader, and checked region by region.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Platform/Image/ImageFile.h"
#include "TestSupport.h"
#include "tools/ModelGen/MapModesAtlas.h"

namespace {

namespace fs = std::filesystem;
using namespace Platform;
using mapmodesgen::PixelRect;
using mapmodesgen::ToPixels;

class InformationFilterAtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mapmodesgen::WriteTerritoryInfoAtlas(dir.Path(), &error)) << error;
        bytes = testsupport::ReadFile(dir.Path() / infoatlas::kPicturePath);
        ASSERT_FALSE(bytes.empty());
        ASSERT_EQ(DecodeImageFromMemory(bytes.data(), bytes.size(), image), ImageResult::Ok);
        ASSERT_EQ(image.format, ImageFormat::A8R8G8B8);
    }
    std::uint32_t Pixel(int x, int y) const {
        const ImageLevel& level = image.levels[0];
        const std::uint8_t* t = level.bytes.data() + static_cast<std::size_t>(y) * level.rowPitch + static_cast<std::size_t>(x) * 4;
        return std::uint32_t{t[3]} << 24 | std::uint32_t{t[2]} << 16 | std::uint32_t{t[1]} << 8 | t[0];
    }
    // Share of the region's pixels with alpha.
    double Coverage(const PixelRect& p) const {
        int opaque = 0;
        for (int y = p.top; y < p.bottom; ++y)
            for (int x = p.left; x < p.right; ++x) opaque += (Pixel(x, y) >> 24) != 0;
        return static_cast<double>(opaque) / static_cast<double>((p.right - p.left) * (p.bottom - p.top));
    }

    testsupport::ScopedTempDir dir;
    std::string bytes;
    ImageData image;
};

TEST_F(InformationFilterAtlasTest, PictureHasTheRegionTableSize) {
    EXPECT_EQ(image.width, static_cast<std::uint32_t>(infoatlas::kWidth));
    EXPECT_EQ(image.height, static_cast<std::uint32_t>(infoatlas::kHeight));
    // Written through a temporary name: only the picture is left.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator((dir.Path() / infoatlas::kPicturePath).parent_path()))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"InterfazTerritorios.dds"}));
}

TEST_F(InformationFilterAtlasTest, RegionsArePaintedAndApart) {
    const std::vector<infoatlas::Region> regions = mapmodesgen::AllRegions();
    std::vector<PixelRect> rects;
    for (const infoatlas::Region& r : regions) rects.push_back(ToPixels(r));
    for (std::size_t i = 0; i < rects.size(); ++i) {
        SCOPED_TRACE(i);
        const PixelRect& a = rects[i];
        ASSERT_GE(a.left, 0);
        ASSERT_GE(a.top, 0);
        ASSERT_LE(a.right, infoatlas::kWidth);
        ASSERT_LE(a.bottom, infoatlas::kHeight);
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
            const PixelRect& b = rects[j];
            const bool apart = a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
            EXPECT_TRUE(apart) << "regions " << i << " and " << j << " overlap";
        }
        // Frames and banners are solid; icons are shapes on a clear ground.
        const double coverage = Coverage(a);
        const bool solid = i == 0 || i == 3 || (i >= 10 && i < 10 + 2 * infoatlas::kBannerCount);
        if (solid) {
            EXPECT_EQ(coverage, 1.0);
        } else {
            EXPECT_GT(coverage, 0.15);
            EXPECT_LT(coverage, 0.95);
        }
    }
    // Nothing outside the regions.
    int stray = 0;
    for (int y = 0; y < infoatlas::kHeight; ++y)
        for (int x = 0; x < infoatlas::kWidth; ++x) {
            if ((Pixel(x, y) >> 24) == 0) continue;
            bool inside = false;
            for (const PixelRect& r : rects) inside |= x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            stray += inside ? 0 : 1;
        }
    EXPECT_EQ(stray, 0);
}

TEST_F(InformationFilterAtlasTest, CardLooksLikeAFramedPanelWithOwnerBands) {
    // The card frame: a gold rim round a dark body.
    const PixelRect card = ToPixels(infoatlas::kCardFrame);
    EXPECT_EQ(card.right - card.left, 265);
    const std::uint32_t rim = Pixel(card.left, card.top + 20);
    const std::uint32_t body = Pixel((card.left + card.right) / 2, (card.top + card.bottom) / 2);
    EXPECT_GT((rim >> 16) & 0xFF, 150u);
    EXPECT_LT((body >> 16) & 0xFF, 80u);
    // The small box is the same kind of panel.
    const PixelRect small = ToPixels(infoatlas::kSmallFrame);
    EXPECT_EQ(Pixel(small.left, small.top + 10), rim);
    // Each owner's band has its own colour, the same in the small box and the card.
    std::set<std::uint32_t> colours;
    for (int owner = 0; owner < infoatlas::kBannerCount; ++owner) {
        const PixelRect s = ToPixels(infoatlas::kSmallBanner[owner]);
        const PixelRect c = ToPixels(infoatlas::kCardBanner[owner]);
        const std::uint32_t a = Pixel(s.left + 5, s.top + 5), b = Pixel(c.left + 5, c.top + 5);
        EXPECT_EQ(a, b) << owner;
        colours.insert(a);
    }
    EXPECT_EQ(colours.size(), static_cast<std::size_t>(infoatlas::kBannerCount));
    // The affinity badges go from red to blue.
    auto centre = [&](const infoatlas::Region& r) {
        const PixelRect p = ToPixels(r);
        return Pixel((p.left + p.right) / 2, (p.top + p.bottom) / 2);
    };
    const std::uint32_t hostile = centre(infoatlas::kAffinity[0]), loyal = centre(infoatlas::kAffinity[3]);
    EXPECT_GT((hostile >> 16) & 0xFF, hostile & 0xFF);
    EXPECT_GT(loyal & 0xFF, (loyal >> 16) & 0xFF);
}

TEST_F(InformationFilterAtlasTest, SameBytesEveryRun) {
    testsupport::ScopedTempDir other;
    std::string error;
    ASSERT_TRUE(mapmodesgen::WriteTerritoryInfoAtlas(other.Path(), &error)) << error;
    EXPECT_EQ(testsupport::ReadFile(other.Path() / infoatlas::kPicturePath), bytes);
}

TEST(InformationFilterAtlasWriteTest, UnwritableFolderIsAnErrorNotACrash) {
    testsupport::ScopedTempDir dir;
    // A file where the folder should be.
    const fs::path blocker = dir.Path() / "MAN";
    { std::ofstream(blocker) << "x"; }
    std::string error;
    EXPECT_FALSE(mapmodesgen::WriteTerritoryInfoAtlas(dir.Path(), &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
