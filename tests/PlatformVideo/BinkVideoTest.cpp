/*
 * Exercises the Bink-style playback calls on small videos that WriteSyntheticVideo makes on the
 * spot, so the expected colour of each frame and the pitch of the sound are known beforehand. A
 * test opens a handle from a path or from memory, picks a frame with BinkGoto or BinkNextFrame,
 * decodes with BinkDoFrame, copies pixels with BinkCopyToBuffer, drains sound with BinkReadAudio
 * and closes the handle. Frames count from 1 in the playback calls but from 0 in kColours and in
 * the writer's paint callback. Later suites vary the container and codecs, to fix which files
 * open, which are refused and which play silent.
 */
#include "Platform/Video/BinkVideo.h"
#include "Platform/Video/VideoWriter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace {

using testsupport::ReadFile;
using testsupport::ScopedTempDir;

// One 0xRRGGBB colour per frame: frame n is expected to show kColours[n - 1]. The ten entries
// match SampleParams' ten frames, so change both together.
const std::vector<uint32_t> kColours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000,
                                        0xFFFF00, 0x00FFFF, 0xFF00FF, 0x808080, 0xFF8000};

// The baseline that the tests copy and adjust. Ten frames at 10 a second last one second, so the
// sound track should hold about 22050 mono samples; the sample counts expected below rest on these
// numbers.
VideoWriterParams SampleParams() {
  VideoWriterParams p;
  p.width = 32;
  p.height = 24;
  p.frameRate = 10;
  p.frames = 10;
  p.colours = kColours;
  // Shorter than the ten frames, so jumps in the goto tests land between key frames as well as on
  // them.
  p.keyInterval = 4;
  p.tones = {440.0};
  p.sampleRate = 22050;
  p.channels = 1;
  return p;
}

// gtest builds a new fixture for each test, so every test gets its own directory and its own
// freshly written Intro.bik.
class BinkVideoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // The file is written under a bare name and read back through temp.Path(), so the scoped
    // directory has to be the working directory by now. A fatal failure here also keeps the test
    // body from running on empty bytes.
    ASSERT_TRUE(WriteSyntheticVideo("Intro.bik", SampleParams(), &error)) << error;
    bytes = ReadFile(temp.Path() / "Intro.bik");
    ASSERT_FALSE(bytes.empty());
  }
  HBINK OpenMemory() { return BinkOpenMemory(bytes.data(), bytes.size(), 0); }

  ScopedTempDir temp;
  std::string bytes;
};

struct Pixel {
  int b, g, r, a;
};
// pitch is in bytes, x and y in pixels. With pitch 160, pixel (18, 13) starts at 13 * 160 + 18 * 4
// = 2152. Nothing checks the range, so callers must stay inside the buffer.
Pixel At(const std::vector<uint8_t>& buf, int pitch, int x, int y) {
  const uint8_t* p = buf.data() + y * pitch + x * 4;
  return {p[0], p[1], p[2], p[3]};
}
// Splits 0xRRGGBB into channels, so 0xFF8000 expects red 255, green 128 and blue 0, each within
// the tolerance. Alpha has to match exactly.
void ExpectColour(const Pixel& p, uint32_t rgb, const std::string& where) {
  constexpr int kTolerance = 12;  // lossy codec and 4:2:0 chroma
  EXPECT_NEAR(p.r, static_cast<int>((rgb >> 16) & 255), kTolerance) << where;
  EXPECT_NEAR(p.g, static_cast<int>((rgb >> 8) & 255), kTolerance) << where;
  EXPECT_NEAR(p.b, static_cast<int>(rgb & 255), kTolerance) << where;
  EXPECT_EQ(p.a, 255) << where;
}

TEST_F(BinkVideoTest, OpensFromPathAndMemoryWhateverTheName) {
  for (bool fromMemory : {false, true}) {
    HBINK bink = fromMemory ? OpenMemory() : BinkOpen((temp.Path() / "Intro.bik").c_str(), 0);
    ASSERT_NE(bink, nullptr) << BinkGetError();
    EXPECT_EQ(bink->Width, 32u);
    EXPECT_EQ(bink->Height, 24u);
    EXPECT_EQ(bink->Frames, 10u);
    // The rate is a fraction, so quotient and remainder together pin it to exactly 10 whatever its
    // terms: 10/1 and 10000/1000 both pass.
    EXPECT_EQ(bink->FrameRate / bink->FrameRateDiv, 10u);
    EXPECT_EQ(bink->FrameRate % bink->FrameRateDiv, 0u);
    EXPECT_EQ(bink->FrameNum, 1u);
    EXPECT_EQ(bink->NumTracks, 1u);
    BINKSUMMARY summary;
    BinkGetSummary(bink, &summary);
    EXPECT_EQ(summary.TotalFrames, 10u);
    EXPECT_EQ(summary.FileSize, bytes.size());
    BinkClose(bink);
  }
}

TEST_F(BinkVideoTest, DecodesEveryFrameInBgraAtAnOffset) {
  HBINK bink = OpenMemory();
  ASSERT_NE(bink, nullptr) << BinkGetError();
  // The buffer is 40 x 30 pixels, larger than the picture. Placed at (2, 1), the 32 x 24 picture
  // covers columns 2 to 33 and rows 1 to 24, which leaves a border on all four sides to check.
  const int pitch = 40 * 4;
  for (uint32_t i = 0; i < 10; ++i) {
    ASSERT_EQ(bink->FrameNum, i + 1);
    ASSERT_EQ(BinkDoFrame(bink), 0);
    // Refilled for every frame, so a stray write or a missing one can't hide behind the previous
    // frame's pixels.
    std::vector<uint8_t> buf(pitch * 30, 0x11);
    ASSERT_EQ(BinkCopyToBuffer(bink, buf.data(), pitch, 30, 2, 1, BINKSURFACE32A), 0);
    std::string where = "frame " + std::to_string(i + 1);
    ExpectColour(At(buf, pitch, 2 + 16, 1 + 12), kColours[i], where);
    ExpectColour(At(buf, pitch, 2, 1), kColours[i], where);
    ExpectColour(At(buf, pitch, 2 + 31, 1 + 23), kColours[i], where);
    // Outside the picture the buffer is untouched.
    EXPECT_EQ(At(buf, pitch, 1, 1).b, 0x11) << where;
    EXPECT_EQ(At(buf, pitch, 2, 0).b, 0x11) << where;
    EXPECT_EQ(At(buf, pitch, 34, 1).b, 0x11) << where;
    EXPECT_EQ(At(buf, pitch, 2, 25).b, 0x11) << where;
    BinkNextFrame(bink);
  }
  EXPECT_EQ(bink->FrameNum, 10u);  // stays on the last frame
  BinkClose(bink);
}

TEST_F(BinkVideoTest, GotoLandsOnTheFrameAskedFor) {
  HBINK bink = OpenMemory();
  ASSERT_NE(bink, nullptr) << BinkGetError();
  // Backwards, forwards across key frames, and out of range.
  const std::pair<uint32_t, uint32_t> cases[] = {{7, 7}, {2, 2}, {10, 10}, {1, 1}, {5, 5},
                                                 {6, 6}, {9, 9}, {0, 1},   {99, 10}, {3, 3}};
  // One handle serves all the cases, so each jump starts where the last one ended. Targets outside
  // 1 to 10 are clamped: 0 gives frame 1 and 99 gives frame 10.
  for (auto [target, expected] : cases) {
    BinkGoto(bink, target, 0);
    ASSERT_EQ(bink->FrameNum, expected);
    ASSERT_EQ(BinkDoFrame(bink), 0);
    std::vector<uint8_t> buf(32 * 4 * 24);
    ASSERT_EQ(BinkCopyToBuffer(bink, buf.data(), 32 * 4, 24, 0, 0, BINKSURFACE32), 0);
    // Indexed by the clamped frame, not by the target: a goto to 99 must show kColours[9].
    ExpectColour(At(buf, 32 * 4, 10, 10), kColours[expected - 1], "goto " + std::to_string(target));
  }
  BinkClose(bink);
}

TEST_F(BinkVideoTest, CopyIsClippedToTheDestination) {
  HBINK bink = OpenMemory();
  ASSERT_NE(bink, nullptr) << BinkGetError();
  ASSERT_EQ(BinkDoFrame(bink), 0);
  // 16 x 10 pixels with guard bytes after; the picture starts at (8, 5).
  std::vector<uint8_t> buf(16 * 4 * 10 + 64, 0x22);
  // No width is passed; the right-hand limit follows from the pitch, 64 / 4 = 16 pixels. Only the
  // picture's top-left 8 x 5 pixels fit.
  ASSERT_EQ(BinkCopyToBuffer(bink, buf.data(), 16 * 4, 10, 8, 5, 0), 0);
  // Pixel (15, 9) is the last one inside the destination, at bytes 636 to 639; the guard bytes
  // start at 640.
  ExpectColour(At(buf, 64, 15, 9), kColours[0], "corner");
  EXPECT_EQ(At(buf, 64, 7, 9).b, 0x22);
  for (size_t i = 16 * 4 * 10; i < buf.size(); ++i) ASSERT_EQ(buf[i], 0x22) << i;
  // Positions outside the destination write nothing.
  EXPECT_EQ(BinkCopyToBuffer(bink, buf.data(), 16 * 4, 10, 16, 0, 0), 0);
  EXPECT_EQ(BinkCopyToBuffer(bink, buf.data(), 16 * 4, 10, 0, 10, 0), 0);
  // A zero pitch or a null buffer is an error, unlike a position that merely clips everything
  // away, which returns 0.
  EXPECT_EQ(BinkCopyToBuffer(bink, buf.data(), 0, 10, 0, 0, 0), -1);
  EXPECT_EQ(BinkCopyToBuffer(bink, nullptr, 64, 10, 0, 0, 0), -1);
  BinkClose(bink);
}

// Counts sign changes, with zero taken as positive: 5, 0, -3, -1, 4 gives 2. The samples must be
// mono, since interleaved channels would add changes between neighbours. Starting at 1 lets an
// empty vector return 0.
int ZeroCrossings(const std::vector<int16_t>& s) {
  int n = 0;
  for (size_t i = 1; i < s.size(); ++i)
    if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
  return n;
}

// Reads from the current sound position until a call returns 0. It keeps n values per call, which
// is right for one channel only; a stereo read yields 2 * n. A paused handle also returns 0 and so
// would look like the end of the track.
std::vector<int16_t> ReadAll(HBINK bink) {
  std::vector<int16_t> all;
  int16_t chunk[700];
  size_t n;
  while ((n = BinkReadAudio(bink, chunk, 700)) > 0) all.insert(all.end(), chunk, chunk + n);
  return all;
}

TEST_F(BinkVideoTest, SoundTrackIsTheToneInSixteenBitPcm) {
  HBINK bink = OpenMemory();
  ASSERT_NE(bink, nullptr) << BinkGetError();
  uint32_t rate = 0, channels = 0;
  ASSERT_TRUE(BinkGetAudioFormat(bink, &rate, &channels));
  EXPECT_EQ(rate, 22050u);
  EXPECT_EQ(channels, 1u);
  std::vector<int16_t> pcm = ReadAll(bink);
  EXPECT_NEAR(static_cast<double>(pcm.size()), 22050.0, 1024.0);
  // 440 Hz crosses zero 880 times a second.
  EXPECT_NEAR(ZeroCrossings(pcm) * 22050.0 / pcm.size(), 880.0, 6.0);
  int peak = 0;
  for (int16_t v : pcm) peak = std::max(peak, std::abs(static_cast<int>(v)));
  // About half of 16-bit full scale (32767 / 2); the volume test starts from this level.
  EXPECT_NEAR(peak, 16383, 200);
  BinkClose(bink);
}

TEST_F(BinkVideoTest, VolumePauseAndGotoShapeTheSound) {
  HBINK bink = OpenMemory();
  ASSERT_NE(bink, nullptr) << BinkGetError();
  int16_t chunk[2048];
  // Volume 32768 leaves samples as they are, so 16384 halves them: a peak of 16383 becomes about
  // 8191.
  BinkSetVolume(bink, 0, 16384);
  // Has to be a full read, because the loop below scans the whole array, which starts
  // uninitialised.
  ASSERT_EQ(BinkReadAudio(bink, chunk, 2048), 2048u);
  int peak = 0;
  for (int16_t v : chunk) peak = std::max(peak, std::abs(static_cast<int>(v)));
  EXPECT_NEAR(peak, 8191, 150);

  // BinkPause returns the new state. While it is 1, BinkWait keeps asking the caller to wait and
  // no sound is handed out.
  EXPECT_EQ(BinkPause(bink, 1), 1);
  EXPECT_EQ(BinkWait(bink), 1);
  EXPECT_EQ(BinkReadAudio(bink, chunk, 2048), 0u);
  EXPECT_EQ(BinkPause(bink, 0), 0);

  BinkSetVolume(bink, 0, 0);
  ASSERT_EQ(BinkReadAudio(bink, chunk, 2048), 2048u);
  for (int16_t v : chunk) ASSERT_EQ(v, 0);

  // Frame 6 starts half a second in: half the track is left.
  BinkSetVolume(bink, 0, 32768);
  // BinkGoto moves the sound too. Two reads have already taken 4096 samples, so without that move
  // 17954 would be left instead of about 11025.
  BinkGoto(bink, 6, 0);
  std::vector<int16_t> rest = ReadAll(bink);
  EXPECT_NEAR(static_cast<double>(rest.size()), 11025.0, 1024.0);
  BinkClose(bink);
}

TEST(BinkVideoSilent, VideoWithoutSoundHasNoTrack) {
  ScopedTempDir temp;
  VideoWriterParams p = SampleParams();
  p.tones.clear();
  std::string error;
  ASSERT_TRUE(WriteSyntheticVideo("Silent.bik", p, &error)) << error;
  HBINK bink = BinkOpen("Silent.bik", 0);
  ASSERT_NE(bink, nullptr) << BinkGetError();
  EXPECT_EQ(bink->NumTracks, 0u);
  EXPECT_FALSE(BinkGetAudioFormat(bink, nullptr, nullptr));
  int16_t chunk[16];
  EXPECT_EQ(BinkReadAudio(bink, chunk, 16), 0u);
  BinkClose(bink);
}

// Painted frames and a given sound track: each frame's left half is dark and its right half light,
// the boundary moving one column a frame; the samples come back as written (16-bit PCM is exact).
TEST(BinkVideoPainted, PaintedFramesAndGivenSamplesComeBack) {
  ScopedTempDir temp;
  VideoWriterParams p = SampleParams();
  p.width = 64;
  p.height = 32;
  p.frames = 8;
  // The callback's frame starts at 0, so the dark part is 16 pixels wide in the first picture and
  // 16 + 7 * 4 = 44 in the eighth.
  p.paint = [](uint32_t frame, uint8_t* bgra) {
    for (uint32_t y = 0; y < 32; ++y)
      for (uint32_t x = 0; x < 64; ++x) {
        const uint8_t v = x < 16 + frame * 4 ? 20 : 230;
        uint8_t* px = bgra + (y * 64 + x) * 4;
        px[0] = px[1] = px[2] = v, px[3] = 255;
      }
  };
  p.tones.clear();
  p.channels = 2;
  // Eight frames at 10 a second last 0.8 s, or 17640 left and right pairs. The left channel ramps
  // from -10000 to 9900 and the right mirrors it, so swapped channels would show up.
  for (int i = 0; i < 22050 * 8 / 10; ++i) {
    p.samples.push_back(static_cast<int16_t>((i % 200) * 100 - 10000));
    p.samples.push_back(static_cast<int16_t>(-(i % 200) * 100 + 10000));
  }
  std::string error;
  ASSERT_TRUE(WriteSyntheticVideo("Painted.bik", p, &error)) << error;
  HBINK bink = BinkOpen("Painted.bik", 0);
  ASSERT_NE(bink, nullptr) << BinkGetError();
  std::vector<uint8_t> pixels(64 * 32 * 4);
  for (uint32_t frame : {1u, 8u}) {
    BinkGoto(bink, frame, 0);
    // Copied straight after BinkGoto with no BinkDoFrame between, so the copy itself must deliver
    // the frame asked for.
    ASSERT_EQ(BinkCopyToBuffer(bink, pixels.data(), 64 * 4, 32, 0, 0, BINKSURFACE32), 0);
    // Turns the 1-based frame back into the callback's 0-based one. The checks read green on row
    // 16, four pixels either side of the edge: columns 40 and 48 for frame 8. The limits 60 and
    // 190 leave room for coding loss around 20 and 230.
    const uint32_t edge = 16 + (frame - 1) * 4;
    EXPECT_LT(pixels[(16 * 64 + edge - 4) * 4 + 1], 60) << frame;
    EXPECT_GT(pixels[(16 * 64 + edge + 4) * 4 + 1], 190) << frame;
  }
  // Rewinds the sound, which the jump to frame 8 had moved on.
  BinkGoto(bink, 1, 0);
  uint32_t rate = 0, channels = 0;
  ASSERT_TRUE(BinkGetAudioFormat(bink, &rate, &channels));
  EXPECT_EQ(channels, 2u);
  std::vector<int16_t> pcm, chunk(2 * 700);
  // BinkReadAudio counts sample pairs here, not single values: 700 of them need 1400 slots, and n
  // of them fill 2 * n.
  for (size_t n; (n = BinkReadAudio(bink, chunk.data(), 700)) > 0;) pcm.insert(pcm.end(), chunk.begin(), chunk.begin() + 2 * n);
  ASSERT_GE(pcm.size(), p.samples.size() - 2048);
  // The odd step makes the spot checks alternate between the left and right channels.
  for (size_t i = 0; i + 1 < std::min(pcm.size(), p.samples.size()); i += 997) EXPECT_EQ(pcm[i], p.samples[i]) << i;
  BinkClose(bink);
}

TEST_F(BinkVideoTest, WriterIsDeterministic) {
  std::string error;
  ASSERT_TRUE(WriteSyntheticVideo("Again.bik", SampleParams(), &error)) << error;
  EXPECT_EQ(ReadFile(temp.Path() / "Again.bik"), bytes);
}

TEST_F(BinkVideoTest, BadInputFailsCleanly) {
  // A fixed seed gives the same garbage on every run, so a failure can be repeated.
  std::mt19937 rng(1234);
  std::string garbage(4096, '\0');
  for (char& c : garbage) c = static_cast<char>(rng());
  const std::pair<std::string, std::string> cases[] = {
      {"garbage", garbage},
      {"text", "this is not a video at all\n"},
      {"first 16 bytes", bytes.substr(0, 16)},
      {"first 200 bytes", bytes.substr(0, 200)},
      {"header only", bytes.substr(0, 40)},
      // Lists naming another file are not videos, even when the file they name is one.
      {"playlist", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n" + (temp.Path() / "Intro.bik").string() +
                       "\n#EXT-X-ENDLIST\n"},
      {"concat list", "ffconcat version 1.0\nfile '" + (temp.Path() / "Intro.bik").string() + "'\n"},
  };
  for (const auto& [name, data] : cases) {
    HBINK bink = BinkOpenMemory(data.data(), data.size(), 0);
    EXPECT_EQ(bink, nullptr) << name;
    EXPECT_STRNE(BinkGetError(), "") << name;
    // The handle is expected to be null here, so BinkClose has to accept null.
    BinkClose(bink);
  }
  EXPECT_EQ(BinkOpenMemory(nullptr, 0, 0), nullptr);
  EXPECT_EQ(BinkOpen("Missing.bik", 0), nullptr);
  EXPECT_NE(std::string(BinkGetError()).find("Missing.bik"), std::string::npos);
}

TEST_F(BinkVideoTest, CutFilesOpenWithTheFramesTheyHoldOrNotAtAll) {
  for (size_t keep : {bytes.size() / 4, bytes.size() / 2, bytes.size() * 3 / 4, bytes.size() - 1}) {
    HBINK bink = BinkOpenMemory(bytes.data(), keep, 0);
    if (!bink) {
      EXPECT_STRNE(BinkGetError(), "") << keep;
      continue;
    }
    EXPECT_GE(bink->Frames, 1u);
    EXPECT_LE(bink->Frames, 10u);
    std::vector<uint8_t> buf(32 * 4 * 24);
    for (uint32_t i = 0; i < bink->Frames; ++i) {
      // The result is ignored because a frame at the cut may fail to decode; the copy after it
      // must still succeed.
      BinkDoFrame(bink);
      EXPECT_EQ(BinkCopyToBuffer(bink, buf.data(), 32 * 4, 24, 0, 0, 0), 0);
      BinkNextFrame(bink);
    }
    BinkGoto(bink, 1, 0);
    std::vector<int16_t> pcm = ReadAll(bink);
    // Only an upper limit, since a cut file may hold any smaller amount of sound.
    EXPECT_LE(pcm.size(), 22050u + 1024u);
    BinkClose(bink);
  }
}

}  // namespace

namespace {

struct CodecCase {
  const char* container;
  const char* video;
  const char* audio;
};

class BinkVideoCodecs : public ::testing::TestWithParam<CodecCase> {};

// The game's container and codecs are found by content under a ".bik" name.
TEST_P(BinkVideoCodecs, DecodesFramesAndTone) {
  const CodecCase& c = GetParam();
  ScopedTempDir temp;
  VideoWriterParams p = SampleParams();
  p.container = c.container;
  p.videoCodec = c.video;
  p.audioCodec = c.audio;
  std::string error;
  // Any writer failure skips the case, such as an encoder that is not available, so a skipped case
  // says nothing about the reader.
  if (!WriteSyntheticVideo("Codec.bik", p, &error)) GTEST_SKIP() << error;
  std::string bytes = ReadFile(temp.Path() / "Codec.bik");
  HBINK bink = BinkOpenMemory(bytes.data(), bytes.size(), 0);
  ASSERT_NE(bink, nullptr) << BinkGetError();
  EXPECT_EQ(bink->Frames, 10u);
  EXPECT_EQ(bink->Width, 32u);
  std::vector<uint8_t> buf(32 * 4 * 24);
  for (uint32_t frame : {1u, 5u, 10u, 2u}) {
    BinkGoto(bink, frame, 0);
    ASSERT_EQ(BinkDoFrame(bink), 0);
    ASSERT_EQ(BinkCopyToBuffer(bink, buf.data(), 32 * 4, 24, 0, 0, BINKSURFACE32), 0);
    ExpectColour(At(buf, 32 * 4, 16, 12), kColours[frame - 1], "frame " + std::to_string(frame));
  }
  // The last jump left the sound at frame 2, so go back before reading the track.
  BinkGoto(bink, 1, 0);
  std::vector<int16_t> pcm = ReadAll(bink);
  ASSERT_GT(pcm.size(), 11025u);
  // Twice the slack of the plain tone test, as one of these cases uses a lossy sound codec.
  EXPECT_NEAR(ZeroCrossings(pcm) * 22050.0 / pcm.size(), 880.0, 12.0);
  BinkClose(bink);
}

INSTANTIATE_TEST_SUITE_P(Containers, BinkVideoCodecs,
                         ::testing::Values(CodecCase{"matroska", "mpeg4", "pcm_s16le"},
                                           CodecCase{"matroska", "mpeg4", "libvorbis"}),
                         [](const auto& info) {
                           // gtest needs unique names made of letters, digits and underscores. The
                           // audio codec is included because the two cases differ in nothing else.
                           return std::string(info.param.container) + "_" + info.param.video + "_" +
                                  info.param.audio;
                         });

struct RefusedCase {
  CodecCase codecs;
  const char* reason;  // part of BinkGetError's text
};

class BinkVideoRefused : public ::testing::TestWithParam<RefusedCase> {};

// Only the game's own container and picture codec reach FFmpeg's decoders; other files are refused
// with a reason, whatever their name says.
TEST_P(BinkVideoRefused, OtherContainersAndCodecsAreRefused) {
  const RefusedCase& c = GetParam();
  ScopedTempDir temp;
  VideoWriterParams p = SampleParams();
  p.container = c.codecs.container;
  p.videoCodec = c.codecs.video;
  p.audioCodec = c.codecs.audio;
  std::string error;
  if (!WriteSyntheticVideo("Other.bik", p, &error)) GTEST_SKIP() << error;
  std::string bytes = ReadFile(temp.Path() / "Other.bik");
  // Memory and path opens are both tried, and the error text is read after each one, before
  // another call can replace it.
  EXPECT_EQ(BinkOpenMemory(bytes.data(), bytes.size(), 0), nullptr);
  EXPECT_NE(std::string(BinkGetError()).find(c.reason), std::string::npos) << BinkGetError();
  EXPECT_EQ(BinkOpen((temp.Path() / "Other.bik").string().c_str(), 0), nullptr);
  EXPECT_NE(std::string(BinkGetError()).find(c.reason), std::string::npos) << BinkGetError();
}

// The reasons show that the container is judged before the codec: avi with mjpeg fails as a
// container, while webm, a form of Matroska, gets through that check and fails on vp8.
INSTANTIATE_TEST_SUITE_P(
    Containers, BinkVideoRefused,
    ::testing::Values(RefusedCase{{"ogg", "libtheora", "libvorbis"}, "not a Matroska video"},
                      RefusedCase{{"avi", "mjpeg", "pcm_s16le"}, "not a Matroska video"},
                      RefusedCase{{"mov", "mpeg4", "pcm_s16le"}, "not a Matroska video"},
                      RefusedCase{{"webm", "libvpx", "libvorbis"}, "video codec vp8 refused"},
                      RefusedCase{{"matroska", "ffv1", "flac"}, "video codec ffv1 refused"}),
    [](const auto& info) {
      return std::string(info.param.codecs.container) + "_" + info.param.codecs.video;
    });

// A sound track in a codec the game does not use leaves the pictures playing in silence.
TEST(BinkVideoSoundTrack, OtherSoundCodecLeavesTheVideoSilent) {
  ScopedTempDir temp;
  VideoWriterParams p = SampleParams();
  p.audioCodec = "flac";
  std::string error;
  if (!WriteSyntheticVideo("Flac.bik", p, &error)) GTEST_SKIP() << error;
  std::string bytes = ReadFile(temp.Path() / "Flac.bik");
  HBINK bink = BinkOpenMemory(bytes.data(), bytes.size(), 0);
  ASSERT_NE(bink, nullptr) << BinkGetError();
  // An unsupported sound codec drops just the track, whereas an unsupported video codec refuses
  // the whole file.
  EXPECT_EQ(bink->NumTracks, 0u);
  EXPECT_EQ(bink->Frames, 10u);
  BinkClose(bink);
}

}  // namespace
