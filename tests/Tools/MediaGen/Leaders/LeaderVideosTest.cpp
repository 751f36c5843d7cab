// The leader clips of the diplomacy window as zrhab-mediagen writes them: every name the window
// composes exists and plays through the game's video player at its size and length; the painter
// gives the same bytes again on another number of threads; the phases look different, the loop
// closes on itself and the light follows the relation level.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Audio/VideoPlayer.h"
#include "Platform/Sound/DirectSound.h"
#include "TestSupport.h"
#include "tools/MediaGen/LeaderVideos.h"

namespace fs = std::filesystem;

namespace {

// The generator's output, written once for the suite.
fs::path g_media;
const fs::path& Media() { return g_media; }

// The names the window can compose, spelt out from the window's own rules rather than the
// painter's list: per nation and level the loop, both gestures, accept and reject; the mood
// changes (level digit 0, phase 4, variants 0..7); the clip of every other nation.
std::set<std::string> WindowNames() {
  std::set<std::string> names;
  char name[16];
  for (int nation = 0; nation <= 6; ++nation) {
    for (int level = 0; level <= 4; ++level)
      for (const int code : {0, 10, 11, 20, 30}) {
        std::snprintf(name, sizeof name, "%02d%d%02d.bik", nation, level, code);
        names.insert(name);
      }
    for (int variant = 0; variant <= 7; ++variant) {
      std::snprintf(name, sizeof name, "%02d04%d.bik", nation, variant);
      names.insert(name);
    }
  }
  names.insert("07000.bik");
  return names;
}

class NullTexture : public IVideoTexture {
public:
    void AddRef() override {}
    void Release() override {}
    bool Lock(void** bits, int32_t* pitch, uint32_t* height) override {
        *bits = pixels.data();
        *pitch = 4;
        *height = 1;
        return true;
    }
    void Unlock() override {}
    std::vector<uint8_t> pixels = std::vector<uint8_t>(4, 0);
};

class LeaderVideos : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string pattern = (fs::temp_directory_path() / "zrhab-leaders-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        g_media = fs::path(pattern) / "out";
        ASSERT_EQ(std::system((std::string(ZRHAB_MEDIAGEN) + " '" + g_media.string() + "' > /dev/null").c_str()), 0);
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(g_media.parent_path(), ec);
    }
    void SetUp() override {
        ASSERT_TRUE(fs::is_directory(Media() / "Videos"));
        Platform::SoundDeviceOptions options;
        options.loopback = true;
        ASSERT_EQ(Platform::CreateSoundDevice(options, &m_device), DS_OK);
        m_player.SetSoundDevice(m_device);
        m_previous = fs::current_path();
        fs::current_path(Media());
    }
    void TearDown() override {
        for (int index : m_open) m_player.DeleteVideo(index);
        std::error_code ec;
        fs::current_path(m_previous, ec);
        m_player.SetSoundDevice(nullptr);
        if (m_device) m_device->Release();
    }
    // Opens a clip through the player as the window's video element does; its codec handle.
    HBINK Open(const std::string& file) {
        const int index = m_player.AddVideo(("Videos\\" + file).c_str(), &m_texture, false);
        if (index < 0 || !m_player.GetVideo(index)) return nullptr;
        m_open.push_back(index);
        return m_player.GetVideo(index)->m_track;
    }
    // Frame n (1-based) as BGRA.
    static std::vector<uint8_t> Frame(HBINK video, uint32_t n) {
        std::vector<uint8_t> pixels(size_t(video->Width) * video->Height * 4, 0);
        BinkGoto(video, n, 0);
        EXPECT_EQ(BinkCopyToBuffer(video, pixels.data(), int32_t(video->Width * 4), video->Height, 0, 0, BINKSURFACE32), 0);
        return pixels;
    }
    std::vector<uint8_t> Middle(const std::string& file) {
        HBINK video = Open(file);
        EXPECT_NE(video, nullptr) << file;
        return video ? Frame(video, video->Frames / 2 + 1) : std::vector<uint8_t>();
    }
    static double MeanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        if (a.size() != b.size() || a.empty()) return -1.0;
        double sum = 0.0;
        for (size_t i = 0; i < a.size(); ++i) sum += std::abs(int(a[i]) - int(b[i]));
        return sum / double(a.size());
    }
    static double Brightness(const std::vector<uint8_t>& a) {
        double sum = 0.0;
        for (size_t i = 0; i < a.size(); i += 4) sum += a[i] + a[i + 1] + a[i + 2];
        return sum / double(a.size() / 4 * 3);
    }

    IDirectSound8* m_device = nullptr;
    CVideoPlayer m_player;
    NullTexture m_texture;
    std::vector<int> m_open;
    fs::path m_previous;
};

TEST_F(LeaderVideos, EveryNameTheWindowComposesIsPaintedAndWritten) {
    const std::set<std::string> expected = WindowNames();
    ASSERT_EQ(expected.size(), 232u);
    std::set<std::string> painted;
    for (const leadervideos::LeaderClip& clip : leadervideos::LeaderClips()) painted.insert(clip.file);
    EXPECT_EQ(painted, expected);
    for (const char* known : {"03200.bik", "03210.bik", "03211.bik", "03042.bik", "03046.bik", "07000.bik"})
        EXPECT_TRUE(expected.count(known)) << known;
    for (const std::string& name : expected) EXPECT_TRUE(fs::is_regular_file(Media() / "Videos" / name)) << name;
}

// Loops two seconds, the rest three, all at the painter's small size; the last frame decodes.
TEST_F(LeaderVideos, EveryClipPlaysThroughTheVideoPlayerAtItsSizeAndLength) {
    uintmax_t total = 0;
    for (const leadervideos::LeaderClip& clip : leadervideos::LeaderClips()) {
        const int index = m_player.AddVideo(("Videos\\" + clip.file).c_str(), &m_texture, clip.phase == 0);
        ASSERT_GE(index, 0) << clip.file;
        uint32_t width = 0, height = 0;
        ASSERT_TRUE(m_player.GetFrameSize(index, &width, &height)) << clip.file;
        EXPECT_EQ(width, 128u) << clip.file;
        EXPECT_EQ(height, 96u) << clip.file;
        HBINK video = m_player.GetVideo(index)->m_track;
        EXPECT_EQ(video->Frames, clip.phase == 0 ? 16u : 24u) << clip.file;
        EXPECT_EQ(video->NumTracks, 0u) << clip.file;
        BinkGoto(video, video->Frames, 0);
        EXPECT_EQ(BinkDoFrame(video), 0) << clip.file;
        EXPECT_TRUE(m_player.DeleteVideo(index));
        total += fs::file_size(Media() / "Videos" / clip.file);
    }
    EXPECT_LT(total, 4u * 1024u * 1024u) << "the whole set stays a few megabytes";
}

TEST_F(LeaderVideos, ASecondRunOnOtherThreadsGivesTheSameBytes) {
    testsupport::ScopedTempDir temp;
    ASSERT_TRUE(leadervideos::WriteLeaderVideos(temp.Path(), 3));
    for (const leadervideos::LeaderClip& clip : leadervideos::LeaderClips())
        EXPECT_EQ(testsupport::ReadFile(temp.Path() / "Videos" / clip.file), testsupport::ReadFile(Media() / "Videos" / clip.file))
            << clip.file;
}

// Nation 3 at level 2: the loop, each gesture, the answers and the mood changes are different
// pictures; every playable nation's loop differs from the others'.
TEST_F(LeaderVideos, PhasesAndNationsLookDifferent) {
    const std::vector<std::string> phases = {"03200.bik", "03210.bik", "03211.bik", "03220.bik",
                                             "03230.bik", "03042.bik", "03046.bik"};
    std::vector<std::vector<uint8_t>> frames;
    for (const std::string& file : phases) frames.push_back(Middle(file));
    for (size_t a = 0; a < frames.size(); ++a)
        for (size_t b = a + 1; b < frames.size(); ++b)
            EXPECT_GT(MeanDifference(frames[a], frames[b]), 0.5) << phases[a] << " " << phases[b];
    std::vector<std::vector<uint8_t>> nations;
    for (int n = 0; n <= 7; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "0%d%s", n, n == 7 ? "000.bik" : "200.bik");
        nations.push_back(Middle(name));
    }
    for (size_t a = 0; a < nations.size(); ++a)
        for (size_t b = a + 1; b < nations.size(); ++b) EXPECT_GT(MeanDifference(nations[a], nations[b]), 5.0) << a << " " << b;
}

// The loop's last frame leads back into its first without a jump, and a gesture moves.
TEST_F(LeaderVideos, TheLoopClosesOnItselfAndAGestureMoves) {
    HBINK loop = Open("05100.bik");
    ASSERT_NE(loop, nullptr);
    const std::vector<uint8_t> first = Frame(loop, 1), last = Frame(loop, loop->Frames);
    HBINK hand = Open("05111.bik");
    ASSERT_NE(hand, nullptr);
    const std::vector<uint8_t> rest = Frame(hand, 1), raised = Frame(hand, hand->Frames / 2 + 1);
    const double seam = MeanDifference(first, last), gesture = MeanDifference(rest, raised);
    EXPECT_LT(seam, 2.0);
    EXPECT_GT(gesture, 3.0 * seam);
}

// The room darkens level by level; a worsening ends darker than it starts, an improvement
// lighter.
TEST_F(LeaderVideos, TheLightFollowsTheRelationLevel) {
    double previous = 1e9;
    for (int level = 0; level <= 4; ++level) {
        char name[16];
        std::snprintf(name, sizeof name, "01%d00.bik", level);
        const double light = Brightness(Middle(name));
        EXPECT_LT(light, previous) << name;
        previous = light;
    }
    for (const auto& [file, worse] : {std::pair{"01043.bik", true}, {"01044.bik", false}}) {
        HBINK video = Open(file);
        ASSERT_NE(video, nullptr) << file;
        const double start = Brightness(Frame(video, 1)), end = Brightness(Frame(video, video->Frames));
        if (worse) EXPECT_LT(end, start - 3.0) << file;
        else EXPECT_GT(end, start + 3.0) << file;
    }
}

}  // namespace
