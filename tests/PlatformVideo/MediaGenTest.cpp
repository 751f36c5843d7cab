#include "Platform/Video/BinkVideo.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

using testsupport::ReadFile;
using testsupport::ScopedTempDir;

struct Expected {
  const char* path;
  uint32_t width, height, frames;
  bool sound;
};

TEST(MediaGen, WritesEveryFileThePlayersOpen) {
  ScopedTempDir temp;
  ASSERT_EQ(std::system((std::string(ZRHAB_MEDIAGEN) + " out > list.txt").c_str()), 0);
  const Expected expected[] = {
      {"out/Videos/IntroPLK.bik", 320, 240, 45, true},
      {"out/Videos/IntroQUILLON.bik", 320, 240, 30, true},
      {"out/Videos/Trailer.bik", 320, 240, 45, true},
      {"out/Videos/Menu_000.bik", 512, 256, 80, false},
      {"out/Videos/Menu_001.bik", 512, 256, 80, false},
      {"out/Videos/Tutorial_001.bik", 512, 256, 30, false},
      {"out/Sounds/Music/menuSoundtrack.bik", 32, 32, 160, true},
      {"out/Sounds/Music/Mgr_Victoria.bik", 32, 32, 40, true},
      {"out/Sounds/Music/Mgr_Derrota.bik", 32, 32, 40, true},
      {"out/Sounds/Music/Mgr_Calma_total.bik", 32, 32, 40, true},
  };
  for (const Expected& e : expected) {
    HBINK bink = BinkOpen(e.path, 0);
    ASSERT_NE(bink, nullptr) << e.path << ": " << BinkGetError();
    EXPECT_EQ(bink->Width, e.width) << e.path;
    EXPECT_EQ(bink->Height, e.height) << e.path;
    EXPECT_EQ(bink->Frames, e.frames) << e.path;
    EXPECT_EQ(bink->NumTracks, e.sound ? 1u : 0u) << e.path;
    BinkGoto(bink, bink->Frames, 0);
    EXPECT_EQ(BinkDoFrame(bink), 0) << e.path;
    BinkClose(bink);
  }
  // Same parameters, same bytes.
  std::string first = ReadFile(temp.Path() / "out/Sounds/Music/Mgr_Victoria.bik");
  ASSERT_EQ(std::system((std::string(ZRHAB_MEDIAGEN) + " again > /dev/null").c_str()), 0);
  EXPECT_EQ(ReadFile(temp.Path() / "again/Sounds/Music/Mgr_Victoria.bik"), first);
}

// The water's two bump layers: 128 x 128 opaque top-first TGAs of unit normals leaning no more
// than the surface allows, repeating across their edges (the wrap from the last column or row to
// the first is as smooth as any step inside), the same bytes on every run.
TEST(MediaGen, WaterBumpLayersAreOpaqueNormalMapsThatRepeatWithoutASeam) {
  ScopedTempDir temp;
  ASSERT_EQ(std::system((std::string(ZRHAB_MEDIAGEN) + " out > list.txt").c_str()), 0);
  for (const char* name : {"WaterBump6.tga", "WaterBump3_ls.tga"}) {
    SCOPED_TRACE(name);
    const std::string bytes = ReadFile(temp.Path() / "out/RTS/Textures/Misc/Water" / name);
    ASSERT_EQ(bytes.size(), 18u + 128u * 128u * 4u);
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    EXPECT_EQ(b[2], 2);
    EXPECT_EQ(b[12] | b[13] << 8, 128);
    EXPECT_EQ(b[14] | b[15] << 8, 128);
    EXPECT_EQ(b[16], 32);
    EXPECT_EQ(b[17], 0x28);
    auto normal = [&](int x, int y, int axis) {  // axis 0 x (red), 1 y (green), 2 z (blue)
      const unsigned char* p = b + 18 + (std::size_t(y) * 128 + std::size_t(x)) * 4;
      return (double(p[2 - axis]) - 128.0) / 127.0;
    };
    double inside = 0.0, seam = 0.0;
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) {
        ASSERT_EQ(b[18 + (std::size_t(y) * 128 + std::size_t(x)) * 4 + 3], 255);
        const double nx = normal(x, y, 0), ny = normal(x, y, 1), nz = normal(x, y, 2);
        EXPECT_NEAR(std::sqrt(nx * nx + ny * ny + nz * nz), 1.0, 0.03);
        EXPECT_GT(nz, 0.5);
        for (int axis = 0; axis < 2; ++axis) {
          const double step = std::abs(normal((x + 1) % 128, y, axis) - normal(x, y, axis)) +
                              std::abs(normal(x, (y + 1) % 128, axis) - normal(x, y, axis));
          if (x == 127 || y == 127) seam = std::max(seam, step);
          else inside = std::max(inside, step);
        }
      }
    EXPECT_GT(inside, 0.0);
    EXPECT_LE(seam, inside);
  }
  ASSERT_EQ(std::system((std::string(ZRHAB_MEDIAGEN) + " again > /dev/null").c_str()), 0);
  EXPECT_EQ(ReadFile(temp.Path() / "again/RTS/Textures/Misc/Water/WaterBump6.tga"),
            ReadFile(temp.Path() / "out/RTS/Textures/Misc/Water/WaterBump6.tga"));
}

// The weather strips: four cells side by side, white-ish with the shape in alpha; every cell
// holds a solid core and fades to nothing at its left and right edges, so neighbouring cells never
// bleed into a drawn quad; the same bytes on every run.
TEST(MediaGen, WeatherStripsHoldFourCellsThatFadeAtTheirEdges) {
  ScopedTempDir temp;
  ASSERT_EQ(std::system((std::string(ZRHAB_MEDIAGEN) + " out > list.txt").c_str()), 0);
  const struct {
    const char* name;
    int width, height;
  } strips[] = {{"RainStreaks.tga", 64, 64}, {"SnowFlakes.tga", 128, 32}};
  for (const auto& strip : strips) {
    SCOPED_TRACE(strip.name);
    const std::string bytes = ReadFile(temp.Path() / "out/RTS/Textures/Misc/Weather" / strip.name);
    ASSERT_EQ(bytes.size(), 18u + std::size_t(strip.width) * strip.height * 4u);
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    EXPECT_EQ(b[12] | b[13] << 8, strip.width);
    EXPECT_EQ(b[14] | b[15] << 8, strip.height);
    EXPECT_EQ(b[16], 32);
    auto alpha = [&](int x, int y) { return int(b[18 + (y * strip.width + x) * 4 + 3]); };
    const int cell = strip.width / 4;
    for (int c = 0; c < 4; ++c) {
      int peak = 0;
      for (int y = 0; y < strip.height; ++y) {
        EXPECT_EQ(alpha(c * cell, y), 0) << c << " " << y;
        EXPECT_EQ(alpha(c * cell + cell - 1, y), 0) << c << " " << y;
        for (int x = 0; x < cell; ++x) peak = std::max(peak, alpha(c * cell + x, y));
      }
      EXPECT_GT(peak, 200) << c;
    }
    ASSERT_EQ(std::system((std::string(ZRHAB_MEDIAGEN) + " again > /dev/null").c_str()), 0);
    EXPECT_EQ(ReadFile(temp.Path() / "again/RTS/Textures/Misc/Weather" / strip.name), bytes);
  }
}

}  // namespace
