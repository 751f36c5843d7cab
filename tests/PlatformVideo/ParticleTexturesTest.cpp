// The particle pictures and their atlas as the media generator writes them: every picture the
// effects name, 32-bit top-first TGAs that are clear at the rim and drawn in the middle, the atlas
// holding the same shapes in 128-texel cells, the description in CR LF lines, the same bytes twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "TestSupport.h"

namespace {

using testsupport::ReadFile;
using testsupport::ScopedTempDir;

struct Tga {
  int width = 0, height = 0;
  std::string bytes;
  int Alpha(int x, int y) const { return static_cast<unsigned char>(bytes[18 + (std::size_t(y) * width + x) * 4 + 3]); }
};

Tga Load(const std::string& path) {
  Tga t;
  t.bytes = ReadFile(path);
  if (t.bytes.size() < 18) return t;
  const auto* b = reinterpret_cast<const unsigned char*>(t.bytes.data());
  t.width = b[12] | b[13] << 8;
  t.height = b[14] | b[15] << 8;
  return t;
}

// The largest alpha on the rim (outermost row and column) and in the middle half.
void Coverage(const Tga& t, int left, int top, int side, int* rim, int* middle) {
  *rim = 0, *middle = 0;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const int a = t.Alpha(left + x, top + y);
      if (x == 0 || y == 0 || x == side - 1 || y == side - 1) *rim = std::max(*rim, a);
      if (x >= side / 4 && x < 3 * side / 4 && y >= side / 4 && y < 3 * side / 4) *middle = std::max(*middle, a);
    }
}

TEST(MediaGen, ParticlePicturesFadeOutAtTheRimAndFillTheirAtlasCells) {
  ScopedTempDir temp;
  ASSERT_EQ(std::system((std::string(ZRHAB_MEDIAGEN) + " out > list.txt").c_str()), 0);
  const std::string folder = (temp.Path() / "out/RTS/Textures/Misc/Particles/").string();
  const char* names[] = {"fina.tga",   "agua2.tga",  "nube1.tga",  "humo2.tga",  "Piedra1.tga", "Piedra2.tga", "Piedra3.tga",
                         "Piedra4.tga", "glow04.tga", "wave00.tga", "veta00.tga", "veta03.tga",  "veta04.tga",  "veta05.tga",
                         "veta06.tga", "veta08.tga", "veta11.tga", "veta12.tga", "veta13.tga",  "Humo_04.tga"};
  const Tga atlas = Load(folder + "particleAtlas128.tga");
  ASSERT_EQ(atlas.width, 1024);
  ASSERT_EQ(atlas.height, 512);
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(names[i]);
    const Tga t = Load(folder + names[i]);
    ASSERT_GT(t.width, 0);
    ASSERT_EQ(t.width, t.height);
    ASSERT_EQ(t.bytes.size(), 18u + std::size_t(t.width) * t.height * 4u);
    EXPECT_EQ(t.bytes[16], 32);
    EXPECT_EQ(static_cast<unsigned char>(t.bytes[17]), 0x28);
    int rim = 0, middle = 0;
    Coverage(t, 0, 0, t.width, &rim, &middle);
    EXPECT_EQ(rim, 0) << "clear at the rim";
    EXPECT_GT(middle, 128) << "drawn in the middle";
    Coverage(atlas, (i % 8) * 128, (i / 8) * 128, 128, &rim, &middle);
    EXPECT_EQ(rim, 0) << "its atlas cell is clear at the rim";
    EXPECT_GT(middle, 128) << "and drawn in the middle";
  }
  const std::string description = ReadFile(folder + "particleAtlas128.tai");
  ASSERT_FALSE(description.empty());
  for (std::size_t at = description.find('\n'); at != std::string::npos; at = description.find('\n', at + 1))
    ASSERT_EQ(description[at - 1], '\r') << "CR LF at " << at;
  for (const char* name : names) EXPECT_NE(description.find(std::string(name) + " particleAtlas128.tga,"), std::string::npos) << name;

  ASSERT_EQ(std::system((std::string(ZRHAB_MEDIAGEN) + " again > /dev/null").c_str()), 0);
  EXPECT_EQ(ReadFile(temp.Path() / "again/RTS/Textures/Misc/Particles/particleAtlas128.tga"), atlas.bytes);
  EXPECT_EQ(ReadFile(temp.Path() / "again/RTS/Textures/Misc/Particles/fina.tga"), ReadFile(folder + "fina.tga"));
}

}  // namespace
