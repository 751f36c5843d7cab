// The built game started in each asset viewer: it shows a model on the plate under the sky, steps
// to the next one, and Escape takes it back to the menus, from where it shuts down cleanly.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "GameRunSupport.h"
#include "Platform/Image/ImageFile.h"
#include "TestSupport.h"

namespace {

using namespace gamerun;

std::vector<std::uint8_t> Screenshot(const char* name) {
    const std::string bytes = testsupport::ReadFile(name);
    Platform::ImageData image;
    if (bytes.empty() || Platform::DecodeImageFromMemory(bytes.data(), bytes.size(), image) != Platform::ImageResult::Ok)
        return {};
    return image.levels.empty() ? std::vector<std::uint8_t>{} : image.levels[0].bytes;
}

// The distinct colours of a BGRA picture.
std::size_t Colours(const std::vector<std::uint8_t>& bgra) {
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 3 < bgra.size(); i += 4)
        colours.insert(bgra[i] | (bgra[i + 1] << 8) | (static_cast<std::uint32_t>(bgra[i + 2]) << 16));
    return colours.size();
}

void ExpectInOrder(const std::string& log, const std::vector<std::string>& lines) {
    std::size_t at = 0;
    for (const std::string& text : lines) {
        const std::size_t found = log.find(text, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << text << "\n" << log;
        at = found + text.size();
    }
}

class ViewerRunTest : public ::testing::TestWithParam<int> {};

TEST_P(ViewerRunTest, ShowsAModelStepsAndLeavesForTheMenus) {
    const int kind = GetParam();
    testsupport::ScopedTempDir dir;
    CopyGameFolder();
    testsupport::WriteFile("ZRHab - config.ini",
                           ConfigWith({{"EXECUTION_TIME", "600000"}, {"INTERFACE_MODE", "1"},
                                       {"VISOR", std::to_string(kind)}, {"INFORMACION", "1"}}));
    // The animation and building viewers also step with Up.
    // Then the bounds, the anchors and the node list (in the information overlay) go on.
    const int code = RunScripted({"battle", "key:F12", "key:Right", "key:Up", "key:F12", "key:F2", "key:F3", "key:F4",
                                  "key:F12", "key:Esc", "menus", "quit"});
    const std::string log = testsupport::ReadFile("AppLog.txt");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(log.find("ScriptedPlayer : timed out"), std::string::npos) << log;
    EXPECT_EQ(log.find("CViewerManager"), std::string::npos) << "every model of the table loads\n" << log;
    EXPECT_EQ(log.find("remaining textures"), std::string::npos) << log;
    ExpectInOrder(log, {"ScriptedPlayer : in battle", "Tiempo total de carga del inicio del BackToMENUfromRTS: ",
                        "ScriptedPlayer : in menus", "ScriptedPlayer : quit", "WinMain : Releasing game states"});
    EXPECT_EQ(log.find("MainLoop : Releasing battle mode"), std::string::npos) << "the viewer was released on the way out";
    const std::vector<std::uint8_t> first = Screenshot("zrhab_screenshot_shot000.bmp");
    const std::vector<std::uint8_t> second = Screenshot("zrhab_screenshot_shot001.bmp");
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(second.size(), first.size());
    // The sky, the plate and a model: far more than one colour, and the step changed the picture.
    EXPECT_GT(Colours(first), 100u);
    EXPECT_GT(Colours(second), 100u);
    EXPECT_NE(first, second);
    EXPECT_NE(Screenshot("zrhab_screenshot_shot002.bmp"), second) << "bounds, anchors and node list drawn";
}

INSTANTIATE_TEST_SUITE_P(EveryViewer, ViewerRunTest, ::testing::Values(1, 2, 3, 4, 5));

// The unit and animation viewers in a real window: an X server started by xvfb-run, SDL's x11
// driver and the machine's OpenGL through it. The model shows, a step changes it, and the game
// goes back to the menus and shuts down cleanly.
class ViewerWindowRunTest : public ::testing::TestWithParam<int> {};

TEST_P(ViewerWindowRunTest, ShowsAModelInAWindowAndLeavesCleanly) {
    const std::string runner = FindOnPath("xvfb-run");
    if (runner.empty()) GTEST_SKIP() << "xvfb-run is not installed: no X server to open a window on";
    const int kind = GetParam();
    testsupport::ScopedTempDir dir;
    CopyGameFolder();
    testsupport::WriteFile("ZRHab - config.ini",
                           ConfigWith({{"EXECUTION_TIME", "600000"}, {"INTERFACE_MODE", "1"},
                                       {"VISOR", std::to_string(kind)}, {"INFORMACION", "1"}}));
    const int code = RunScripted({"battle", "key:F12", "key:Right", "key:F12", "key:Esc", "menus", "quit"},
                                 {runner, "-a", "-s", "-screen 0 1280x1024x24"}, "x11");
    const std::string log = testsupport::ReadFile("AppLog.txt");
    const std::string out = testsupport::ReadFile("stdout.txt") + testsupport::ReadFile("stderr.txt");
    ASSERT_EQ(code, 0) << out << "\n" << log;
    // A window of the x11 driver, not the headless surface.
    EXPECT_NE(out.find("OpenGL device: SDL window"), std::string::npos) << out;
    EXPECT_EQ(log.find("ScriptedPlayer : timed out"), std::string::npos) << log;
    EXPECT_EQ(log.find("CViewerManager"), std::string::npos) << log;
    EXPECT_EQ(log.find("remaining textures"), std::string::npos) << log;
    ExpectInOrder(log, {"ScriptedPlayer : in battle", "ScriptedPlayer : in menus", "ScriptedPlayer : quit",
                        "WinMain : Releasing game states"});
    const std::vector<std::uint8_t> first = Screenshot("zrhab_screenshot_shot000.bmp");
    const std::vector<std::uint8_t> second = Screenshot("zrhab_screenshot_shot001.bmp");
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(second.size(), first.size());
    EXPECT_GT(Colours(first), 100u);
    EXPECT_GT(Colours(second), 100u);
    EXPECT_NE(first, second);
}

INSTANTIATE_TEST_SUITE_P(UnitsAndAnimations, ViewerWindowRunTest, ::testing::Values(1, 2));

}  // namespace
