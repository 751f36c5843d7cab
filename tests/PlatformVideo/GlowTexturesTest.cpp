// The sun flare's four sprites as the media generator writes them: 128 x 128 opaque top-first
// TGAs, black at the rim so a clipped sprite shows no edge, each with its shape (soft disc, glow
// with rays, ring, horizontal streak), the same bytes on every run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "TestSupport.h"

namespace {

using testsupport::ReadFile;
using testsupport::ScopedTempDir;

constexpr int kSide = 128;

struct Picture {
  std::string bytes;
  int Grey(int x, int y) const {
    return static_cast<unsigned char>(bytes[18 + (std::size_t(y) * kSide + x) * 4 + 1]);
  }
  int Alpha(int x, int y) const {
    return static_cast<unsigned char>(bytes[18 + (std::size_t(y) * kSide + x) * 4 + 3]);
  }
};

TEST(MediaGenGlows, FourSpritesBlackAtTheRimWithTheirShapes) {
  ScopedTempDir temp;
  ASSERT_EQ(std::system((std::string(ZRHAB_MEDIAGEN) + " out > list.txt").c_str()), 0);
  Picture p[4];
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    p[i].bytes = ReadFile(temp.Path() / ("out/RTS/Textures/Misc/Glows/Glow0" + std::to_string(i) + ".tga"));
    ASSERT_EQ(p[i].bytes.size(), 18u + kSide * kSide * 4u);
    const auto* b = reinterpret_cast<const unsigned char*>(p[i].bytes.data());
    EXPECT_EQ(b[2], 2);     // uncompressed true colour
    EXPECT_EQ(b[16], 32);   // bits per pixel
    EXPECT_EQ(b[17], 0x28); // top-left origin, 8 alpha bits
    for (int x = 0; x < kSide; ++x) {
      EXPECT_EQ(p[i].Grey(x, 0), 0);
      EXPECT_EQ(p[i].Grey(x, kSide - 1), 0);
      EXPECT_EQ(p[i].Grey(0, x), 0);
      EXPECT_EQ(p[i].Grey(kSide - 1, x), 0);
    }
    EXPECT_EQ(p[i].Alpha(64, 64), 255);
    EXPECT_EQ(p[i].Alpha(0, 0), 255);
  }
  const int c = kSide / 2;
  // Soft disc: brightest in the middle, falling off outwards.
  EXPECT_GT(p[0].Grey(c, c), 240);
  EXPECT_GT(p[0].Grey(c + 20, c), p[0].Grey(c + 40, c));
  // Sun glow: a bright core, and a ray (along x) brighter than the halo 15 degrees off it.
  EXPECT_GT(p[1].Grey(c, c), 240);
  EXPECT_GT(p[1].Grey(c + 40, c), p[1].Grey(int(c + 40 * 0.966), int(c + 40 * 0.259)));
  // Ring: dim inside, bright on the ring at about 0.72 of the radius.
  EXPECT_LT(p[2].Grey(c, c), 60);
  EXPECT_GT(p[2].Grey(c + 46, c), 200);
  // Streak: bright along the horizontal, dark above and below.
  EXPECT_GT(p[3].Grey(c + 30, c), 80);
  EXPECT_LT(p[3].Grey(c, c + 30), 20);
  // Same bytes on a second run.
  ASSERT_EQ(std::system((std::string(ZRHAB_MEDIAGEN) + " again > /dev/null").c_str()), 0);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(ReadFile(temp.Path() / ("again/RTS/Textures/Misc/Glows/Glow0" + std::to_string(i) + ".tga")), p[i].bytes) << i;
}

}  // namespace
