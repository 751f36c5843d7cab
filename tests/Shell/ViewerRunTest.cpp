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
                           ConfigWith({{"EXECUTION_TIME", "100000"}, {"INTERFACE_MODE", "1"},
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

}  // namespace
