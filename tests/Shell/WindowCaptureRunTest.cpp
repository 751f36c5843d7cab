// What a player sees: the built game in a window of an X server of the test's own, the window's
// picture taken from the X server (xwd) and compared with the device's read-back of the same
// frame (the F12 screenshot), in the menus, the campaign, a battle and a viewer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "Config/Config.h"
#include "GameRunSupport.h"
#include "Platform/Image/ImageFile.h"
#include "TestSupport.h"
#include "XServerSupport.h"

namespace {

using namespace gamerun;

// The F12 screenshot as a picture of 0xRRGGBB.
xserver::Picture Screenshot(const std::string& name) {
    xserver::Picture picture;
    const std::string bytes = testsupport::ReadFile(name);
    Platform::ImageData image;
    if (bytes.empty() || Platform::DecodeImageFromMemory(bytes.data(), bytes.size(), image) != Platform::ImageResult::Ok ||
        image.levels.empty())
        return picture;
    const std::vector<std::uint8_t>& bgra = image.levels[0].bytes;
    picture.width = image.levels[0].width;
    picture.height = image.levels[0].height;
    for (std::size_t i = 0; i + 3 < bgra.size(); i += 4)
        picture.rgb.push_back(std::uint32_t(bgra[i + 2]) << 16 | std::uint32_t(bgra[i + 1]) << 8 | bgra[i]);
    return picture;
}

std::size_t Colours(const xserver::Picture& picture) {
    return std::set<std::uint32_t>(picture.rgb.begin(), picture.rgb.end()).size();
}

int ChannelDifference(std::uint32_t a, std::uint32_t b) {
    int most = 0;
    for (int shift : {0, 8, 16}) most = std::max(most, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
    return most;
}

// The brightness the game gives the display at start-up from the configuration's GAMMA (positions
// 0..50, factor position / 51 + 0.5); a missing value leaves the display as it is.
double ConfiguredBrightness() {
    const std::string text = testsupport::ReadFile("ZRHab - config.ini");
    const int gamma = C_Config::GetIntKey(text.c_str(), "GAMMA", text.size());
    return gamma < 0 ? 1.0 : std::min(gamma, 50) / 51.0 + 0.5;
}

// The read-back as the display shows it, through the brightness ramp.
std::uint32_t ThroughBrightness(std::uint32_t rgb, double brightness) {
    std::uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
        const double c = std::min(255.0, std::round(double(rgb >> shift & 0xFF) * brightness));
        out |= std::uint32_t(c) << shift;
    }
    return out;
}

// The window shows the read-back through the configured brightness: same size, every channel
// within 2 of it but for a handful of pixels (a blend rounded another way), and more than one
// colour.
void ExpectWindowShowsReadBack(const std::string& windowFile, const std::string& shotFile, const char* what) {
    SCOPED_TRACE(what);
    xserver::Picture window;
    std::string error;
    ASSERT_TRUE(xserver::ReadXwd(testsupport::ReadFile(windowFile), window, &error)) << windowFile << ": " << error;
    const xserver::Picture shot = Screenshot(shotFile);
    ASSERT_FALSE(shot.rgb.empty()) << shotFile;
    ASSERT_EQ(window.width, shot.width);
    ASSERT_EQ(window.height, shot.height);
    std::size_t off = 0, white = 0;
    int worst = 0;
    const double brightness = ConfiguredBrightness();
    for (std::size_t i = 0; i < shot.rgb.size(); ++i) {
        const int d = ChannelDifference(window.rgb[i], ThroughBrightness(shot.rgb[i], brightness));
        worst = std::max(worst, d);
        if (d > 2) ++off;
        if (window.rgb[i] == 0xFFFFFF) ++white;
    }
    EXPECT_LE(off, shot.rgb.size() / 1000) << "pixels off by more than 2; the worst by " << worst;
    EXPECT_LT(white, shot.rgb.size() / 2) << "the window is mostly white";
    EXPECT_GT(Colours(window), 1u);
    EXPECT_GT(Colours(shot), 1u);
}

struct WindowRun {
    const char* name;
    std::vector<std::pair<std::string, std::string>> keys;
    std::vector<std::string> steps;
    std::vector<const char*> captures;  // what each "window" step shows, in order
};

void PrintTo(const WindowRun& run, std::ostream* out) { *out << run.name; }

class WindowCaptureRunTest : public ::testing::TestWithParam<WindowRun> {};

TEST_P(WindowCaptureRunTest, TheWindowShowsWhatTheDeviceDrew) {
    const std::string server = FindOnPath("Xvfb");
    if (server.empty()) GTEST_SKIP() << "Xvfb is not installed: no X server to open a window on";
    const std::string xwd = FindOnPath("xwd");
    ASSERT_FALSE(xwd.empty()) << "xwd (x11-apps) is missing; scripts/install-deps.sh installs it";
    const WindowRun& run = GetParam();
    testsupport::ScopedTempDir dir;
    CopyGameFolder();
    // The software renderer shares the cores with the other tests; a battle on map 1 can take
    // more than 100 s to settle when every core is busy, and the game leaves at this limit.
    std::vector<std::pair<std::string, std::string>> keys = {{"EXECUTION_TIME", "400000"}};
    keys.insert(keys.end(), run.keys.begin(), run.keys.end());
    testsupport::WriteFile("ZRHab - config.ini", ConfigWith(keys));
    // The intro videos take eight seconds of every start and are not what is looked at here.
    for (const char* intro : {"Videos/IntroPLK.bik", "Videos/IntroQUILLON.bik", "Videos/Trailer.bik"})
        std::filesystem::remove(intro);

    xserver::Xvfb x(server);
    ASSERT_TRUE(x.Running()) << "Xvfb did not start";
    int code = 0;
    {
        xserver::ScopedEnv display("DISPLAY", x.Display());
        code = RunScripted(run.steps, {}, "x11");
    }
    const std::string log = testsupport::ReadFile("AppLog.txt");
    const std::string out = testsupport::ReadFile("stdout.txt") + testsupport::ReadFile("stderr.txt");
    ASSERT_EQ(code, 0) << out << "\n" << log;
    EXPECT_NE(out.find("OpenGL device: SDL window"), std::string::npos) << out;
    EXPECT_EQ(log.find("ScriptedPlayer : timed out"), std::string::npos) << log;
    ASSERT_EQ(log.find("ScriptedPlayer : window capture failed"), std::string::npos) << out << "\n" << log;
    for (std::size_t i = 0; i < run.captures.size(); ++i) {
        char window[32], shot[64];
        std::snprintf(window, sizeof window, "window%03zu.xwd", i);
        std::snprintf(shot, sizeof shot, "zrhab_screenshot_shot%03zu.bmp", i);
        ExpectWindowShowsReadBack(window, shot, run.captures[i]);
    }
}

// From the end of a battle's load to its first presented frame the window keeps the loading
// screen: the white ramp of the start fade comes with the first battle frame, not before it
// (the first frames take seconds each on a software renderer).
TEST(WindowCaptureLoadingRunTest, TheLoadingScreenStaysUpUntilTheFirstBattleFrame) {
    const std::string server = FindOnPath("Xvfb");
    if (server.empty()) GTEST_SKIP() << "Xvfb is not installed: no X server to open a window on";
    ASSERT_FALSE(FindOnPath("xwd").empty()) << "xwd (x11-apps) is missing; scripts/install-deps.sh installs it";
    testsupport::ScopedTempDir dir;
    CopyGameFolder();
    testsupport::WriteFile("ZRHab - config.ini",
                           ConfigWith({{"EXECUTION_TIME", "400000"}, {"INTERFACE_MODE", "1"}, {"ID_MAPA", "1"}}));
    for (const char* intro : {"Videos/IntroPLK.bik", "Videos/IntroQUILLON.bik", "Videos/Trailer.bik"})
        std::filesystem::remove(intro);
    xserver::Xvfb x(server);
    ASSERT_TRUE(x.Running()) << "Xvfb did not start";
    int code = 0;
    {
        xserver::ScopedEnv display("DISPLAY", x.Display());
        code = RunScripted({"loadingwindow", "quit"}, {}, "x11");
    }
    const std::string log = testsupport::ReadFile("AppLog.txt");
    ASSERT_EQ(code, 0) << log;
    ASSERT_NE(log.find("ScriptedPlayer : loading window captured"), std::string::npos) << log;
    xserver::Picture window;
    std::string error;
    ASSERT_TRUE(xserver::ReadXwd(testsupport::ReadFile("loading000.xwd"), window, &error)) << error;
    ASSERT_FALSE(window.rgb.empty());
    const std::size_t white = std::size_t(std::count(window.rgb.begin(), window.rgb.end(), 0xFFFFFFu));
    EXPECT_LT(white, window.rgb.size() / 10) << "the window is white";
    // The loading picture and its bar, not an empty frame.
    EXPECT_GT(Colours(window), 16u);
}

// The menus, a battle started from them with B (an empty one, a map that is not shipped: its text
// on a black screen) and the menus again after it; a battle on a map with models (interface mode
// 1); the campaign's globe (interface mode 0); the unit viewer.
INSTANTIATE_TEST_SUITE_P(
    EveryMode, WindowCaptureRunTest,
    ::testing::Values(WindowRun{"MenusAndEmptyBattle",
                                {{"INTERFACE_MODE", "2"}, {"ID_MAPA", "999"}},
                                {"menus", "window", "start:battle", "battle", "still", "window", "key:Esc", "menus", "window",
                                 "quit"},
                                {"main menu", "empty battle", "main menu after the battle"}},
                      WindowRun{"Battle",
                                {{"INTERFACE_MODE", "1"}, {"ID_MAPA", "1"}},
                                {"battle", "still", "window", "quit"},
                                {"battle on map 1"}},
                      WindowRun{"Campaign", {{"INTERFACE_MODE", "0"}}, {"campaign", "window", "quit"}, {"campaign globe"}},
                      WindowRun{"Viewer",
                                {{"INTERFACE_MODE", "1"}, {"VISOR", "1"}},
                                {"battle", "still", "window", "quit"},
                                {"unit viewer"}}),
    [](const ::testing::TestParamInfo<WindowRun>& info) { return std::string(info.param.name); });

}  // namespace
