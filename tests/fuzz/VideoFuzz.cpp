// Video files opened from memory: open, decode a few frames, seek, copy and pull sound.
// Whatever the bytes, the layer answers with a handle or an error, never a crash.
#include "Platform/Video/BinkVideo.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"

namespace {

// The game folder's videos (written by zrhab-mediagen): intros, menu loops and music.
void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
  for (const char* folder : {"Videos", "Sounds"})
    for (const auto& path : seeds.Files(seeds.Game(), folder, {".bik"}))
      seeds.Add(fuzzsupport::SeedWriter::NameOf(path), fuzzsupport::SeedWriter::Read(path));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::MuteLog();
  fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HBINK bink = BinkOpenMemory(data, size, 0);
  if (!bink) return 0;
  // One picture buffer for the whole run: zeroing a frame-sized buffer for every input cost more
  // than most inputs' decoding.
  static std::vector<uint8_t> picture;
  const size_t pictureSize = static_cast<size_t>(bink->Width) * bink->Height * 4;
  if (picture.size() < pictureSize) picture.resize(pictureSize);
  for (int i = 0; i < 4 && bink->FrameNum <= bink->Frames; ++i) {
    BinkDoFrame(bink);
    BinkCopyToBuffer(bink, picture.data(), static_cast<int32_t>(bink->Width * 4), bink->Height, 0, 0, 0);
    BinkNextFrame(bink);
  }
  BinkGoto(bink, bink->Frames, 0);
  BinkDoFrame(bink);
  BinkGoto(bink, 1, 0);
  int16_t pcm[2 * 512];
  for (int i = 0; i < 4 && BinkReadAudio(bink, pcm, 512) > 0; ++i) {
  }
  BinkClose(bink);
  return 0;
}
