// zrhab-mediagen: writes the game's own sample media (intro videos, the menus' background loops,
// credits and tutorial clips, the music tracks) into a folder, as small synthetic videos (coloured
// or painted frames and tones) and, for the battle tracks that play as streamed sound, WAVE files.
// The same parameters always give the same files.
#include "Platform/Video/VideoWriter.h"
#include "tools/Common/CommandLine.h"
#include "tools/Common/OutputFolder.h"
#include "tools/Common/WaveFile.h"
#include "GroundMarks.h"
#include "DefaultTextures.h"
#include "WaterTextures.h"
#include "GlowTextures.h"
#include "WeatherTextures.h"
#include "CloudTextures.h"
#include "GrassTextures.h"
#include "LandScapeDetail.h"
#include "LoadingPictures.h"
#include "ParticleTextures.h"
#include "TracerTextures.h"
#include "PauseBoxTextures.h"
#include "UnitMarkTextures.h"
#include "FlagTextures.h"
#include "ListTextures.h"
#include "WindowTextures.h"
#include "BattlePortraits.h"
#include "HudTextures.h"
#include "MultiplayerTextures.h"
#include "MenuPictures.h"
#include "RankBadges.h"
#include "InfoIconTextures.h"
#include "InfoPanelTextures.h"
#include "OrderButtonTextures.h"
#include "BattlePanelTextures.h"
#include "MenuVideos.h"
#include "NewsMedia.h"
#include "LeaderVideos.h"
#include "MinistryPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

// Builds a complete set of sample media in a staging folder and hands it over only if every part
// was written. The main thread turns table rows into videos with tones and WAVE chords, then calls
// the picture writers in turn, while two other threads paint the menu media and the leader clips
// under the same root. Table names keep the game's backslashes until HostPath turns them into
// paths. Success travels back as plain bools: an early failure returns 1 without committing, and
// the commit waits until both threads have been joined and their flags checked.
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
    {"Sounds\\Music\\Mgr_Batalla_Aerea.bik", 32, 32, 5, 8, {0x404040}, {146.83, 220.0, 293.66}},
    {"Sounds\\Music\\Mgr_Cambio_de_Turno.bik", 32, 32, 5, 4, {0x303030}, {392.0, 493.88, 587.33}},
    {"Sounds\\Music\\Mgr_Derrota.bik", 32, 32, 5, 8, {0x602020}, {220.0, 261.63, 329.63}},
    {"Sounds\\Music\\Mgr_Victoria.bik", 32, 32, 5, 8, {0x206020}, {261.63, 329.63, 392.0}},
    {"Sounds\\Music\\Mgr_Calma_tensa.bik", 32, 32, 5, 8, {0x202040}, {196.0, 233.08, 293.66}},
    {"Sounds\\Music\\Mgr_Calma_total.bik", 32, 32, 5, 8, {0x202060}, {174.61, 220.0, 261.63}},
    {"Sounds\\Music\\Mgr_Guerra_Igualada.bik", 32, 32, 5, 8, {0x404020}, {164.81, 207.65, 246.94}},
    {"Sounds\\Music\\Mgr_Guerra_Negativa.bik", 32, 32, 5, 8, {0x402020}, {155.56, 185.0, 233.08}},
    {"Sounds\\Music\\Mgr_Guerra_positiva.bik", 32, 32, 5, 8, {0x204020}, {293.66, 369.99, 440.0}},
    // The battle tracks also exist as codec files: a battle's first track can start before the
    // music manager has switched to streaming.
    {"Sounds\\Music\\Rts_Capitales.bik", 32, 32, 5, 6, {0x303040}, {261.63, 329.63, 392.0}},
    {"Sounds\\Music\\Rts_Desierto.bik", 32, 32, 5, 6, {0x605020}, {220.0, 277.18, 329.63}},
    {"Sounds\\Music\\Rts_Humedo.bik", 32, 32, 5, 6, {0x205020}, {196.0, 246.94, 293.66}},
    {"Sounds\\Music\\Rts_Nevado.bik", 32, 32, 5, 6, {0x606070}, {174.61, 220.0, 261.63}},
    {"Sounds\\Music\\Rts_Pacifico.bik", 32, 32, 5, 6, {0x204060}, {233.08, 293.66, 349.23}},
    {"Sounds\\Music\\Rts_Accion_0.bik", 32, 32, 5, 6, {0x502020}, {110.0, 164.81, 220.0}},
    {"Sounds\\Music\\Rts_Accion_1.bik", 32, 32, 5, 6, {0x502020}, {123.47, 185.0, 246.94}},
    {"Sounds\\Music\\Rts_Accion_2.bik", 32, 32, 5, 6, {0x502020}, {130.81, 196.0, 261.63}},
    {"Sounds\\Music\\Rts_Accion_3.bik", 32, 32, 5, 6, {0x502020}, {146.83, 220.0, 293.66}},
    {"Sounds\\Music\\Rts_Accion_4.bik", 32, 32, 5, 6, {0x502020}, {98.0, 146.83, 196.0}},
    {"Sounds\\Music\\Rts_Accion_5.bik", 32, 32, 5, 6, {0x502020}, {103.83, 155.56, 207.65}},
};

// Painted videos without sound: the menus decode them into a 1024 x 512 texture, so half that size
// is plenty, and ten frames a second keeps the build quick.
struct PaintedVideo {
  // Spelled like the names in kMedia, with backslashes. It is a std::string because the tutorial
  // names are built in a local buffer that is gone once the list is returned.
  std::string name;
  uint32_t width, height, frameRate, seconds;
  // A factory, not the painter itself. WriteMenuMedia calls it once per video with the size and
  // the total frame count, and the painter it returns then fills single frames.
  std::function<menuvideos::Painter(int w, int h, int frames)> painter;
};

std::vector<PaintedVideo> PaintedVideos() {
  std::vector<PaintedVideo> videos = {
      {"Videos\\Menu_000.bik", 512, 256, 10, 8, menuvideos::TankColumn},
      {"Videos\\Menu_001.bik", 512, 256, 10, 8, menuvideos::Formation},
      {"Videos\\Credits.bik", 512, 256, 10, 18, menuvideos::CreditsRoll},
  };
  // File numbers run from 001 to 010 while the clip index handed to TutorialClip runs from 0 to 9,
  // so clip 0 becomes Tutorial_001.bik.
  for (int i = 0; i < 10; ++i) {
    char name[40];
    std::snprintf(name, sizeof name, "Videos\\Tutorial_%03d.bik", i + 1);
    // The index is captured by value because the painter is called long after this loop has ended;
    // a reference would dangle.
    videos.push_back({name, 512, 256, 10, 3, [i](int w, int h, int frames) { return menuvideos::TutorialClip(i, w, h, frames); }});
  }
  return videos;
}

// Battle tracks play as streamed WAVE files (mono, 16-bit, 22050 Hz), longer than the stream's
// four-second ring so that refills are heard.
struct WaveTrack {
  const char* name;
  uint32_t seconds;
  // Needs at least one entry, since ChordWave divides by the count.
  std::vector<double> tones;
};

// Each row has a .bik row of the same stem in kMedia with the same chord, there lasting six
// seconds. Change a chord in both tables, or a track will sound different depending on which file
// the game plays.
const std::vector<WaveTrack> kWaveTracks = {
    {"Sounds\\Music\\Rts_Capitales.wav", 10, {261.63, 329.63, 392.0}},
    {"Sounds\\Music\\Rts_Desierto.wav", 10, {220.0, 277.18, 329.63}},
    {"Sounds\\Music\\Rts_Humedo.wav", 10, {196.0, 246.94, 293.66}},
    {"Sounds\\Music\\Rts_Nevado.wav", 10, {174.61, 220.0, 261.63}},
    {"Sounds\\Music\\Rts_Pacifico.wav", 10, {233.08, 293.66, 349.23}},
    {"Sounds\\Music\\Rts_Accion_0.wav", 8, {110.0, 164.81, 220.0}},
    {"Sounds\\Music\\Rts_Accion_1.wav", 8, {123.47, 185.0, 246.94}},
    {"Sounds\\Music\\Rts_Accion_2.wav", 8, {130.81, 196.0, 261.63}},
    {"Sounds\\Music\\Rts_Accion_3.wav", 8, {146.83, 220.0, 293.66}},
    {"Sounds\\Music\\Rts_Accion_4.wav", 8, {98.0, 146.83, 196.0}},
    {"Sounds\\Music\\Rts_Accion_5.wav", 8, {103.83, 155.56, 207.65}},
};

// A chord that swells and fades twice a second, so the beat shows where a refill would skip.
std::string ChordWave(const WaveTrack& track) {
  constexpr uint32_t kRate = 22050;
  constexpr double kPi = 3.14159265358979323846;
  // One sample per frame, as the file is mono: a 10 second track has 220500 samples.
  const uint32_t frames = kRate * track.seconds;
  std::vector<int16_t> samples;
  samples.reserve(frames);
  for (uint32_t i = 0; i < frames; ++i) {
    // Time is worked out afresh from the index instead of being added up, so rounding errors do
    // not build up over a long track.
    const double t = static_cast<double>(i) / kRate;
    double v = 0.0;
    for (double tone : track.tones) v += std::sin(2.0 * kPi * tone * t);
    // Averaging keeps v within -1 to 1 however many tones the chord has.
    v /= static_cast<double>(track.tones.size());
    // Moves between 0.2 and 1.0, so the chord never falls quite silent. It starts at 0.6, peaks
    // after 0.125 s, is lowest at 0.375 s and repeats every half second.
    const double swell = 0.6 + 0.4 * std::sin(2.0 * kPi * 2.0 * t);
    // The largest possible value is 1.0 * 1.0 * 0.4 * 32767, which rounds to 13107, so the cast to
    // 16 bits cannot overflow. Raising the tone count is harmless, but the product of swell and
    // 0.4 must stay at or below 1.
    samples.push_back(static_cast<int16_t>(std::lround(v * swell * 0.4 * 32767.0)));
  }
  return toolwave::PcmWave16(samples, kRate, 1);
}

// Outside Windows a backslash is an ordinary character in a file name, so without the replacement
// "Videos\\Menu_000.bik" would become one oddly named file directly in root instead of a file in
// Videos.
std::filesystem::path HostPath(const std::filesystem::path& root, const std::string& gameName) {
  std::string relative = gameName;
  for (char& c : relative)
    if (c == '\\') c = '/';
  return root / relative;
}

// The menus' painted videos and their march. Runs beside the rest on a second thread: painting
// is most of the tool's time.
bool WriteMenuMedia(const std::filesystem::path& root, const char* audioCodec) {
  for (const PaintedVideo& v : PaintedVideos()) {
    VideoWriterParams p;
    p.width = v.width;
    p.height = v.height;
    p.frameRate = v.frameRate;
    // The length in frames: 10 * 8 = 80 for a menu loop, 10 * 18 = 180 for the credits. The
    // painter gets the same number, so both agree on where the clip ends.
    p.frames = v.frameRate * v.seconds;
    // Held in a local that outlives the WriteSyntheticVideo call, because the lambda below refers
    // to it instead of copying it.
    const menuvideos::Painter paint = v.painter(int(v.width), int(v.height), int(p.frames));
    p.paint = [&paint](uint32_t frame, uint8_t* bgra) { paint(int(frame), bgra); };
    // Two seconds' worth of frames, where the videos with sound use one second's worth.
    p.keyInterval = v.frameRate * 2;
    p.quality = 5;
    p.tones.clear();
    p.channels = 0;
    const std::filesystem::path out = HostPath(root, v.name);
    std::error_code ec;
    // The error_code form reports trouble without throwing. That matters here, as an exception
    // leaving this function would end the whole program from its thread.
    std::filesystem::create_directories(out.parent_path(), ec);
    std::string error;
    if (!WriteSyntheticVideo(out.string(), p, &error)) {
      std::fprintf(stderr, "zrhab-mediagen: %s: %s\n", v.name.c_str(), error.c_str());
      return false;
    }
  }
  {
    // The menu march: a tiny still picture carrying the music, as the other tracks do.
    VideoWriterParams p;
    p.width = 32;
    p.height = 32;
    p.frameRate = 5;
    uint32_t seconds = 0;
    // Must come before the frame count: MenuMarch sets seconds, which is still 0 until then and
    // would give a video of no frames.
    p.samples = menuvideos::MenuMarch(22050, &seconds);
    p.frames = p.frameRate * seconds;
    p.colours = {0x303820};
    p.keyInterval = p.frameRate;
    p.quality = 4;
    p.tones.clear();
    // Has to equal the rate passed to MenuMarch, or the march would play at the wrong speed and
    // pitch and no longer match the picture's length.
    p.sampleRate = 22050;
    p.channels = 2;
    p.audioCodec = audioCodec;
    const std::filesystem::path out = HostPath(root, "Sounds\\Music\\menuSoundtrack.bik");
    std::error_code ec;
    std::filesystem::create_directories(out.parent_path(), ec);
    std::string error;
    if (!WriteSyntheticVideo(out.string(), p, &error)) {
      std::fprintf(stderr, "zrhab-mediagen: menuSoundtrack.bik: %s\n", error.c_str());
      return false;
    }
  }
  return true;
}

// The 0 and 1 promised at the end are main's own returns; 2 can only come from the code that
// PlainArguments hands back.
const char kUsage[] =
    "usage: zrhab-mediagen [--force] FOLDER\n"
    "Writes the sample videos (the diplomacy window's leader clips among them), music tracks, loading\n"
    "pictures, the renderer's default textures and the\n"
    "water's bump layers, the grass atlases, the cloud pictures, the flare sprites and the weather strips\n"
    "below FOLDER (Videos/, Sounds/Music/, LoadScr/, KorvexSys/, RTS/Textures/Misc/Misc/, RTS/Textures/Misc/Water/,\n"
    "RTS/Textures/Misc/Grass/, RTS/Textures/Misc/Particles/, RTS/Textures/Misc/Glows/, RTS/Textures/Misc/Weather/,\n"
    "RTS/Textures/Misc/Traces/), the window widgets' textures (MAN/Textures/Interface/Screen Interface/Window/),\n"
    "the campaign HUD's textures (MAN/Textures/Interface/Screen Interface/),\n"
    "the menus' pictures (MainMenu/Textures/), the rank badges and the battle's unit icons\n"
    "(RTS/Textures/Interface/Game Interface/).\n"
    "An existing file is kept unless --force is given, which replaces it.\n"
    "stdout gets a summary line and a line for each file replaced or kept.\n"
    "Exit codes: 0 done, 1 failed, 2 bad command line.\n";

}  // namespace

int main(int argc, char** argv) {
  // Taken before the plain arguments are read, with argc passed by address so that the count can
  // change for the check that follows.
  const bool force = toolcli::TakeForce(&argc, argv);
  std::vector<std::string> args;
  if (const int code = toolcli::PlainArguments(argc, argv, "zrhab-mediagen", kUsage, 1, &args); code != toolcli::kGoOn) {
    return code;
  }
  toolcli::COutputFolder output("zrhab-mediagen", args[0], force);
  if (!output.Begin()) return 1;
  // Everything below writes under this stage folder, not under the folder named on the command
  // line. It is declared before the threads because they hold it by reference.
  const std::filesystem::path root = output.Stage();
  // Vorbis keeps the music small; plain PCM where the encoder is not built in.
  const char* audioCodec = avcodec_find_encoder_by_name("libvorbis") ? "libvorbis" : "pcm_s16le";
  // A plain bool is enough: the thread writes it, and main reads it only after join, which orders
  // the two accesses. It starts false, so only a reported success counts.
  bool menuMediaWritten = false;
  // A jthread joins in its destructor, so the early returns below wait for the running work
  // instead of terminating the program. Locals are destroyed in reverse order, so root, audioCodec
  // and the flag, all declared earlier, are still alive while the thread finishes. Keep that
  // order.
  std::jthread menuMedia([&] { menuMediaWritten = WriteMenuMedia(root, audioCodec); });
  // The diplomacy window's 232 leader clips, on the threads the machine spares.
  bool leaderVideosWritten = false;
  std::jthread leaderVideos([&] {
    // hardware_concurrency may return 0 when the count is unknown. Clamping before subtracting
    // keeps the result from wrapping: 0 gives 1, 4 gives 3, and 16 gives 7.
    leaderVideosWritten = leadervideos::WriteLeaderVideos(root, std::clamp(std::thread::hardware_concurrency(), 2u, 8u) - 1u);
  });
  for (const Media& m : kMedia) {
    VideoWriterParams p;
    p.width = m.width;
    p.height = m.height;
    p.frameRate = m.frameRate;
    p.frames = m.frameRate * m.seconds;
    p.colours.clear();
    // Repeats each colour for one second of frames. IntroPLK has three colours at 15 frames a
    // second, so 45 entries cover its 45 frames; a music track has one colour at 5 frames a
    // second, so 5 entries stand for all its 40 or so frames.
    for (uint32_t colour : m.colours) p.colours.insert(p.colours.end(), m.frameRate, colour);
    p.keyInterval = m.frameRate;
    p.quality = 4;
    p.tones = m.tones;
    // The same level as the 0.4 factor in ChordWave.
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
  }
  for (const WaveTrack& track : kWaveTracks) {
    const std::filesystem::path out = HostPath(root, track.name);
    std::error_code ec;
    std::filesystem::create_directories(out.parent_path(), ec);
    if (!toolwave::WriteAtomically(out, ChordWave(track))) {
      std::fprintf(stderr, "zrhab-mediagen: %s: cannot write\n", track.name);
      return 1;
    }
  }
  // From here the writers run one after another, and the first false ends the run with 1 and no
  // commit. Main prints nothing for them, so a message has to come from the writer, as
  // WriteLoadingPictures does through WriteOrReport.
  if (!groundmarks::WriteGroundMarks(root)) return 1;
  if (!glowtextures::WriteGlowTextures(root)) return 1;
  if (!loadingpictures::WriteLoadingPictures(root)) return 1;
  if (!defaulttextures::WriteDefaultTextures(root)) return 1;
  if (!watertextures::WriteWaterTextures(root)) return 1;
  if (!weathertextures::WriteWeatherTextures(root)) return 1;
  if (!cloudtextures::WriteCloudTextures(root)) return 1;
  if (!grasstextures::WriteGrassTextures(root)) return 1;
  if (!landscapedetail::WriteLandScapeDetails(root)) return 1;
  if (!particletextures::WriteParticleTextures(root)) return 1;
  if (!tracertextures::WriteTracerTextures(root)) return 1;
  if (!pauseboxtextures::WritePauseBoxTextures(root)) return 1;
  if (!unitmarktextures::WriteUnitMarkTextures(root)) return 1;
  if (!flagtextures::WriteFlagTextures(root)) return 1;
  if (!windowtextures::WriteWindowTextures(root)) return 1;
  if (!listtextures::WriteListTextures(root)) return 1;
  if (!battleportraits::WriteBattlePortraits(root)) return 1;
  if (!hudtextures::WriteHudTextures(root)) return 1;
  if (!multiplayertextures::WriteMultiplayerTextures(root)) return 1;
  if (!menupictures::WriteMenuPictures(root)) return 1;
  if (!rankbadges::WriteRankBadges(root)) return 1;
  if (!infoicontextures::WriteInfoIconTextures(root)) return 1;
  if (!infopaneltextures::WriteInfoPanelTextures(root)) return 1;
  if (!orderbuttontextures::WriteOrderButtonTextures(root)) return 1;
  if (!battlepaneltextures::WriteBattlePanelTextures(root)) return 1;
  if (!newsmedia::WriteNewsMedia(root)) return 1;
  if (!ministrypictures::WriteMinistryPictures(root)) return 1;
  // Both joins must come before the flags are read and before Commit; otherwise the flags would be
  // read while still being written, and the stage could be committed with files half done.
  menuMedia.join();
  leaderVideos.join();
  if (!menuMediaWritten || !leaderVideosWritten) return 1;
  // A failed commit also counts as a failed run, even though every file was written to the stage.
  return output.Commit() ? 0 : 1;
}
