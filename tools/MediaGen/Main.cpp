// zrhab-mediagen: writes the game's own sample media (intro videos, the menu background video and
// music tracks) into a folder, as small synthetic videos: coloured frames and tones. The same
// parameters always give the same files.
#include "Platform/Video/VideoWriter.h"
#include "LoadingPictures.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

struct Media {
  const char* name;  // as the game names it, with backslashes
  uint32_t width, height, frameRate, seconds;
  std::vector<uint32_t> colours;  // one per second, cycled
  std::vector<double> tones;
};

// C, E, G and friends: chords rather than single tones, so tracks tell apart by ear.
const std::vector<Media> kMedia = {
    {"Videos\\IntroPLK.bik", 320, 240, 15, 3, {0x102060, 0x2040A0, 0x4080E0}, {440.0}},
    {"Videos\\IntroQUILLON.bik", 320, 240, 15, 2, {0x601010, 0xA02020}, {523.25}},
    {"Videos\\Trailer.bik", 320, 240, 15, 3, {0x106010, 0x808010, 0x101010}, {261.63, 329.63, 392.0}},
    {"Videos\\Menu_001.bik", 256, 128, 10, 4, {0x202830, 0x283040, 0x303850, 0x283040}, {}},
    {"Sounds\\Music\\Mgr_Victoria.bik", 32, 32, 5, 8, {0x206020}, {261.63, 329.63, 392.0}},
    {"Sounds\\Music\\Mgr_Derrota.bik", 32, 32, 5, 8, {0x602020}, {220.0, 261.63, 329.63}},
    {"Sounds\\Music\\Mgr_Calma_total.bik", 32, 32, 5, 8, {0x202060}, {174.61, 220.0, 261.63}},
};

std::filesystem::path HostPath(const std::filesystem::path& root, const std::string& gameName) {
  std::string relative = gameName;
  for (char& c : relative)
    if (c == '\\') c = '/';
  return root / relative;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zrhab-mediagen <output folder>\n");
    return 2;
  }
  std::filesystem::path root = argv[1];
  // Vorbis keeps the music small; plain PCM where the encoder is not built in.
  const char* audioCodec = avcodec_find_encoder_by_name("libvorbis") ? "libvorbis" : "pcm_s16le";
  for (const Media& m : kMedia) {
    VideoWriterParams p;
    p.width = m.width;
    p.height = m.height;
    p.frameRate = m.frameRate;
    p.frames = m.frameRate * m.seconds;
    p.colours.clear();
    for (uint32_t colour : m.colours) p.colours.insert(p.colours.end(), m.frameRate, colour);
    p.keyInterval = m.frameRate;
    p.quality = 4;
    p.tones = m.tones;
    p.amplitude = 0.4;
    p.sampleRate = 22050;
    p.channels = 2;
    p.audioCodec = audioCodec;
    std::filesystem::path out = HostPath(root, m.name);
    std::error_code ec;
    std::filesystem::create_directories(out.parent_path(), ec);
    std::string error;
    if (!WriteSyntheticVideo(out.string(), p, &error)) {
      std::fprintf(stderr, "zrhab-mediagen: %s: %s\n", m.name, error.c_str());
      return 1;
    }
    std::printf("%s\n", out.string().c_str());
  }
  if (!loadingpictures::WriteLoadingPictures(root)) return 1;
  return 0;
}
