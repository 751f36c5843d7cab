// The campaign menu and the windows it opens, clicked where a player reads their words: each run
// of the built game (headless, campaign mode, driven by an input script) saves a screenshot, the
// test finds the drawn captions in it and the next run clicks the centre of one. "Save game"
// opens the save window, its "Save" saves the campaign, "Leave the campaign" asks the question
// and its "Accept" leaves for the menus.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "GameRunSupport.h"
#include "ScreenshotSupport.h"
#include "TestSupport.h"

namespace {

using namespace gamerun;

std::string Tail(const std::string& log) { return log.substr(log.size() > 6000 ? log.size() - 6000 : 0); }

struct Label {
    int left = 0, top = 0, right = 0, bottom = 0;
    int CentreX() const { return (left + right) / 2; }
    int CentreY() const { return (top + bottom) / 2; }
};

// The captions' near-white (0x00E8F0F0) against the wood, the globe being covered there.
bool Caption(const std::uint8_t* bgra) { return bgra[0] > 185 && bgra[1] > 185 && bgra[2] > 185; }

// The captions in a rectangle of the screenshot (fractions of the screen), top to bottom and
// left to right: rows of caption pixels make lines, and a gap of `gap` pixels splits a line.
std::vector<Label> Captions(const Platform::ImageData& image, float fl, float ft, float fr, float fb, int gap = 24) {
    std::vector<Label> labels;
    if (image.levels.empty()) return labels;
    const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
    const int left = static_cast<int>(fl * w), right = static_cast<int>(fr * w);
    const int top = static_cast<int>(ft * h), bottom = static_cast<int>(fb * h);
    const std::vector<std::uint8_t>& px = image.levels[0].bytes;
    auto at = [&](int x, int y) { return Caption(&px[(static_cast<std::size_t>(y) * w + x) * 4]); };
    auto rowHas = [&](int y) {
        for (int x = left; x < right; ++x)
            if (at(x, y)) return true;
        return false;
    };
    for (int y = top; y < bottom;) {
        if (!rowHas(y)) {
            ++y;
            continue;
        }
        // A line ends after three rows without caption pixels.
        int end = y, blank = 0;
        for (int r = y; r < bottom && blank < 3; ++r) {
            if (rowHas(r)) {
                end = r;
                blank = 0;
            } else {
                ++blank;
            }
        }
        int runStart = -1, last = -1;
        auto close = [&] {
            if (runStart >= 0 && last - runStart >= 8 && end - y >= 6) labels.push_back({runStart, y, last, end});
            runStart = -1;
        };
        for (int x = left; x < right; ++x) {
            bool any = false;
            for (int r = y; r <= end && !any; ++r) any = at(x, r);
            if (!any) continue;
            if (runStart >= 0 && x - last > gap) close();
            if (runStart < 0) runStart = x;
            last = x;
        }
        close();
        y = end + 1;
    }
    return labels;
}

std::string ClickAt(const Platform::ImageData& image, const Label& label) {
    char line[64];
    std::snprintf(line, sizeof line, "click %.4f %.4f\n", (label.CentreX() + 0.5) / image.width,
                  (label.CentreY() + 0.5) / image.height);
    return line;
}

// The campaign started on the generated world, its start window closed, the script's steps run.
int RunCampaign(const std::string& steps, std::vector<std::pair<std::string, std::string>> keys = {}) {
    testsupport::WriteFile("clicks.txt", std::string("wait log \"el globo se dibuja\" 180000\n"
                                                     "after 1500 close windows\n") +
                                             steps + "after 300 quit\n");
    keys.insert(keys.begin(), {{"INTERFACE_MODE", "0"}, {"EXECUTION_TIME", "300000"},
                               {"CAMPAIGN_SEED", "1939"}, {"INPUT_SCRIPT", "\"clicks.txt\""}});
    testsupport::WriteFile("ZRHab - config.ini", ConfigWith(keys));
    for (int n = 0; n < 4; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, "zrhab_screenshot_shot%03d.bmp", n);
        std::filesystem::remove(name);
    }
    return RunGame("stderr.txt");
}

constexpr const char* kOpenMenu = "after 1000 key ESCAPE\nwait log MenuPrincipal 20000\n";

TEST(CampaignMenuClicksRunTest, TheMenuAndItsWindowsAnswerClicksOnTheCentresOfTheirWords) {
    testsupport::ScopedTempDir dir;
    CopyGameFolder();

    // The menu: its three items, one under the other.
    ASSERT_EQ(RunCampaign(std::string(kOpenMenu) + "after 1000 shot\n"), 0) << Tail(testsupport::ReadFile("AppLog.txt"));
    const Platform::ImageData menu = Screenshot(0);
    ASSERT_FALSE(menu.levels.empty());
    const std::vector<Label> items = Captions(menu, 0.29f, 0.33f, 0.71f, 0.80f);
    ASSERT_EQ(items.size(), 3u) << "Load game, Save game, Leave the campaign";
    const std::string saveGame = ClickAt(menu, items[1]);
    const std::string leave = ClickAt(menu, items[2]);

    // "Save game" opens the save window; its captions "Save" and "Delete" share a row.
    const std::string toSaveWindow = std::string(kOpenMenu) + "after 1000 " + saveGame + "wait log MenuSaveWindow 10000\n";
    ASSERT_EQ(RunCampaign(toSaveWindow + "after 1000 shot\n"), 0) << Tail(testsupport::ReadFile("AppLog.txt"));
    const Platform::ImageData saveWindow = Screenshot(0);
    const std::vector<Label> buttons = Captions(saveWindow, 0.2f, 0.6f, 0.8f, 0.85f);
    ASSERT_GE(buttons.size(), 2u) << "Save, Delete";
    EXPECT_NEAR(buttons[0].CentreY(), buttons[1].CentreY(), 3);
    const std::string save = ClickAt(saveWindow, buttons[0]);

    // "Save" saves; then "Leave the campaign" asks the question.
    const std::string toQuestion = toSaveWindow + "after 1000 " + save + "wait log \"SaveGame : Saved\" 20000\n" +
                                   "after 1000 close windows\n" + kOpenMenu + "after 1000 " + leave +
                                   "wait log ok_cancel 10000\n";
    ASSERT_EQ(RunCampaign(toQuestion + "after 1000 shot\n"), 0) << Tail(testsupport::ReadFile("AppLog.txt"));
    std::string log = testsupport::ReadFile("AppLog.txt");
    EXPECT_NE(log.find("window \"MenuSaveWindow\" shown"), std::string::npos) << Tail(log);
    EXPECT_TRUE(std::filesystem::exists("SaveGames/Campaign.sav"));
    EXPECT_NE(log.find("window \"ok_cancel\" shown"), std::string::npos) << Tail(log);
    const Platform::ImageData question = Screenshot(0);
    // The question's two lines, then "Accept" and "Cancel" on the last row.
    const std::vector<Label> words = Captions(question, 0.25f, 0.3f, 0.75f, 0.75f);
    ASSERT_GE(words.size(), 3u);
    const Label& accept = words[words.size() - 2];
    EXPECT_NEAR(accept.CentreY(), words.back().CentreY(), 3);
    EXPECT_LT(accept.CentreX(), words.back().CentreX());

    // "Accept" leaves the campaign for the menus.
    ASSERT_EQ(RunCampaign(toQuestion + "after 1000 " + ClickAt(question, accept) + "wait log BackToMENUfromMAN 20000\n"), 0)
        << Tail(testsupport::ReadFile("AppLog.txt"));
    log = testsupport::ReadFile("AppLog.txt");
    EXPECT_NE(log.find("BackToMENUfromMAN"), std::string::npos) << Tail(log);
}

// The campaign at the other shipped sizes: the settings' campaign size is the surface drawn (the
// window takes it), and the menu's captions found in that picture answer clicks on their centres.
struct ScreenSize {
    int width;
    int height;
};

class CampaignMenuSizeRunTest : public ::testing::TestWithParam<ScreenSize> {};

TEST_P(CampaignMenuSizeRunTest, TheMenuIsDrawnAtTheSettingsSizeAndSaveGameAnswersOnItsWords) {
    testsupport::ScopedTempDir dir;
    CopyGameFolder();
    const ScreenSize size = GetParam();
    const std::string w = std::to_string(size.width), h = std::to_string(size.height);
    const std::vector<std::pair<std::string, std::string>> keys = {
        {"RESX", w}, {"RESY", h}, {"MAN_RESX", w}, {"MAN_RESY", h}};

    ASSERT_EQ(RunCampaign(std::string(kOpenMenu) + "after 1000 shot\n", keys), 0)
        << Tail(testsupport::ReadFile("AppLog.txt"));
    const Platform::ImageData menu = Screenshot(0);
    ASSERT_FALSE(menu.levels.empty());
    EXPECT_EQ(static_cast<int>(menu.width), size.width);
    EXPECT_EQ(static_cast<int>(menu.height), size.height);
    const std::vector<Label> items = Captions(menu, 0.29f, 0.33f, 0.71f, 0.80f);
    ASSERT_EQ(items.size(), 3u) << "Load game, Save game, Leave the campaign";
    // One under the other, centred alike.
    EXPECT_NEAR(items[0].CentreX(), items[1].CentreX(), size.width / 8);
    EXPECT_LT(items[0].CentreY(), items[1].CentreY());

    ASSERT_EQ(RunCampaign(std::string(kOpenMenu) + "after 1000 " + ClickAt(menu, items[1]) +
                              "wait log MenuSaveWindow 10000\nafter 1000 shot\n",
                          keys),
              0)
        << Tail(testsupport::ReadFile("AppLog.txt"));
    const std::string log = testsupport::ReadFile("AppLog.txt");
    EXPECT_NE(log.find("window \"MenuSaveWindow\" shown"), std::string::npos) << Tail(log);
    const Platform::ImageData saveWindow = Screenshot(0);
    EXPECT_EQ(static_cast<int>(saveWindow.width), size.width);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CampaignMenuSizeRunTest,
                         ::testing::Values(ScreenSize{800, 600}, ScreenSize{1280, 1024}),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
