// The far landscape's detail pictures from the media generator: one JPEG per environment that the
// game's image reader decodes, 256 x 256, mottled around mid-grey (the terrain doubles the picture,
// so its mean leaves the ground's colour about as it is), repeating without a seam, the same bytes
// on every run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "Platform/Image/ImageFile.h"
#include "TestSupport.h"

namespace {

using testsupport::ReadFile;
using testsupport::ScopedTempDir;

TEST(MediaGen, LandScapeDetailPicturesAreRepeatingJpegsAroundMidGrey) {
  ScopedTempDir temp;
  ASSERT_EQ(std::system((std::string(ZRHAB_MEDIAGEN) + " out > list.txt").c_str()), 0);
  for (const char* environment : {"Humid", "Desert", "Jungle", "Mediterranean", "Snowy"}) {
    SCOPED_TRACE(environment);
    const std::string name = std::string("RTS/Textures/Misc/Detail/TerrTex_Detail_LS_") + environment + ".jpg";
    const std::string bytes = ReadFile(temp.Path() / "out" / name);
    ASSERT_GT(bytes.size(), 1000u);
    Platform::ImageData image;
    Platform::ImageInfo info;
    std::string detail;
    ASSERT_EQ(Platform::DecodeImageFromMemory(bytes.data(), bytes.size(), image, &info, &detail), Platform::ImageResult::Ok)
        << detail;
    EXPECT_EQ(info.fileFormat, Platform::ImageFileFormat::Jpg);
    ASSERT_EQ(image.width, 256u);
    ASSERT_EQ(image.height, 256u);
    const auto* texels = image.levels.at(0).bytes.data();
    auto grey = [&](int x, int y) {
      const unsigned char* p = texels + (std::size_t(y) * 256 + std::size_t(x)) * 4;
      return (double(p[0]) + p[1] + p[2]) / 3.0;
    };
    double sum = 0.0, inside = 0.0, seam = 0.0, low = 255.0, high = 0.0;
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        const double g = grey(x, y);
        sum += g;
        low = std::min(low, g), high = std::max(high, g);
        const double step = std::abs(grey((x + 1) % 256, y) - g) + std::abs(grey(x, (y + 1) % 256) - g);
        (x == 255 || y == 255 ? seam : inside) += step;
      }
    const double mean = sum / (256.0 * 256.0);
    EXPECT_NEAR(mean, 128.0, 12.0);
    EXPECT_GT(high - low, 20.0);  // mottled, not flat
    // The wrap from the last column or row to the first is as smooth as a step inside.
    EXPECT_LT(seam / (2.0 * 256.0 - 1.0), 2.0 * inside / (256.0 * 256.0 - 2.0 * 256.0 + 1.0) + 2.0);
  }
  const std::string first = ReadFile(temp.Path() / "out/RTS/Textures/Misc/Detail/TerrTex_Detail_LS_Humid.jpg");
  ASSERT_EQ(std::system((std::string(ZRHAB_MEDIAGEN) + " again > /dev/null").c_str()), 0);
  EXPECT_EQ(ReadFile(temp.Path() / "again/RTS/Textures/Misc/Detail/TerrTex_Detail_LS_Humid.jpg"), first);
}

}  // namespace
