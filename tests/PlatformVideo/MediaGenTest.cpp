#include "Platform/Video/BinkVideo.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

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
  ASSERT_EQ(std::system(ZRHAB_MEDIAGEN " out > list.txt"), 0);
  const Expected expected[] = {
      {"out/Videos/IntroPLK.bik", 320, 240, 45, true},
      {"out/Videos/IntroQUILLON.bik", 320, 240, 30, true},
      {"out/Videos/Trailer.bik", 320, 240, 45, true},
      {"out/Videos/Menu_001.bik", 256, 128, 40, false},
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
  ASSERT_EQ(std::system(ZRHAB_MEDIAGEN " again > /dev/null"), 0);
  EXPECT_EQ(ReadFile(temp.Path() / "again/Sounds/Music/Mgr_Victoria.bik"), first);
}

}  // namespace
