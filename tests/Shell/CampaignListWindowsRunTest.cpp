// The campaign's three list windows and an army's tool-tip as a player meets them, in the built game
// (headless, campaign mode, driven by an input script): the info panel's list buttons open the
// lists of territories, armies and characters, each saved as a screenshot in which every column of
// figures has its heading ending where its figures end; the statistics window fits the screen, the
// territory window's captions stay on its page; and the tool-tip of the army the pointer rests on
// says the same after the campaign is saved and loaded back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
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

// The info panel's list buttons and the campaign menu, on the 1024 x 768 headless screen.
constexpr const char* kTerritoriesButton = "click 0.366 0.902\n";
constexpr const char* kArmiesButton = "click 0.418 0.902\n";
constexpr const char* kCharactersButton = "click 0.470 0.902\n";
constexpr const char* kStatisticsButton = "click 0.625 0.824\n";
constexpr const char* kMenuLoad = "click 0.4189 0.4180\n";
constexpr const char* kMenuSave = "click 0.4194 0.4941\n";
constexpr const char* kWindowButton = "click 0.2896 0.6901\n";

// Every tool-tip line the run logged, in order.
std::vector<std::string> ToolTips(const std::string& log) {
    std::vector<std::string> tips;
    const std::string key = "Tool-tip: ";
    for (std::size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + key.size()))
        tips.push_back(log.substr(at + key.size(), log.find('\n', at) - at - key.size()));
    return tips;
}

struct Span {
    int left, right;
};

// Runs of pixels along x, in [left, right), where some row in [top, bottom) passes the test;
// a gap wider than `gap` ends a run.
template <typename Test>
std::vector<Span> Runs(const Platform::ImageData& image, int left, int right, int top, int bottom, int gap, Test test) {
    std::vector<Span> runs;
    const int w = static_cast<int>(image.width);
    const std::vector<std::uint8_t>& px = image.levels[0].bytes;
    int start = -1, last = -1;
    for (int x = left; x < right; ++x) {
        bool any = false;
        for (int y = top; y < bottom && !any; ++y) any = test(&px[(static_cast<std::size_t>(y) * w + x) * 4]);
        if (!any) continue;
        if (start >= 0 && x - last > gap) {
            runs.push_back({start, last});
            start = -1;
        }
        if (start < 0) start = x;
        last = x;
    }
    if (start >= 0) runs.push_back({start, last});
    return runs;
}

// The figures are black on the row's parchment; the headings near-white on the wood.
bool Figure(const std::uint8_t* bgra) { return bgra[0] < 70 && bgra[1] < 70 && bgra[2] < 70; }
bool Heading(const std::uint8_t* bgra) { return bgra[0] > 185 && bgra[1] > 185 && bgra[2] > 185; }

// The columns of figures of a list's first row (x from `left` to `right`, rows `rowTop`..`rowBottom`,
// a gap wider than `gap` between two columns) and, for each, a heading above the row ending where
// it ends. The headings stand in two rows over the list, every other one raised.
void ExpectEveryColumnHeaded(const Platform::ImageData& image, int left, int right, int rowTop, int rowBottom,
                             int gap, std::size_t columns) {
    const std::vector<Span> figures = Runs(image, left, right, rowTop, rowBottom, gap, Figure);
    ASSERT_EQ(figures.size(), columns);
    std::vector<Span> headings;
    for (const auto& [top, bottom] : {std::pair{rowTop - 50, rowTop - 34}, std::pair{rowTop - 34, rowTop - 3}}) {
        const std::vector<Span> row = Runs(image, left - 100, right + 3, top, bottom, 3, Heading);
        headings.insert(headings.end(), row.begin(), row.end());
    }
    for (const Span& figure : figures) {
        bool headed = false;
        for (const Span& heading : headings) headed = headed || std::abs(heading.right - figure.right) <= 3;
        EXPECT_TRUE(headed) << "no heading ends over the column " << figure.left << ".." << figure.right;
    }
}

TEST(CampaignListWindowsRunTest, EveryListColumnHasItsHeadingAndTheArmysToolTipIsTheSameAfterALoad) {
    testsupport::ScopedTempDir dir;
    CopyGameFolder();
    // The start films are left out (the game skips a film it cannot play; CampaignStartFilmRunTest
    // walks them): after a film the pointer at the army's leader rests on another army before the
    // save than after the load.
    for (const auto& entry : std::filesystem::directory_iterator("Videos"))
        if (entry.path().filename().string().rfind("Intro", 0) == 0) std::filesystem::remove(entry.path());
    const std::string zoomAndHover = "after 800 wheel -120\n"
                                     "after 800 wheel -120\n"
                                     "after 800 wheel -120\n"
                                     "after 2500 move army 153\n"
                                     "wait log \"Tool-tip:\" 15000\n"
                                     "after 500 move 0.5 0.1\n";
    // The territory's window, opened by a double click on it beside its army (a double click on
    // the player's army opens the army's window).
    const std::string territoryWindow = "after 1000 dclick territory 153 +0.05 +0.02\n"
                                        "wait log TerritoryDetails 10000\n"
                                        "after 2000 shot\n"  // 4
                                        "after 500 key ESCAPE\n";
    const std::string script = std::string("wait log \"el globo se dibuja\" 180000\n") +
                               "after 1500 close windows\n" +
                               "after 1000 " + kTerritoriesButton + "wait log ListOfTerritories 10000\n" +
                               "after 1500 shot\n" +  // 0
                               "after 500 key ESCAPE\n" +
                               "after 1000 " + kArmiesButton + "wait log ListOfArmies 10000\n" +
                               "after 1500 shot\n" +  // 1
                               "after 500 key ESCAPE\n" +
                               "after 1000 " + kCharactersButton + "wait log ListOfCharacters 10000\n" +
                               "after 1500 shot\n" +  // 2
                               "after 500 key ESCAPE\n" +
                               "after 1000 " + kStatisticsButton + "wait log StatisticsWindow 10000\n" +
                               "after 2000 shot\n" +  // 3
                               "after 500 key ESCAPE\n" + zoomAndHover + territoryWindow +
                               "after 1000 key ESCAPE\n"
                               "wait log MenuPrincipal 20000\n"
                               "after 1500 " + kMenuSave + "wait log MenuSaveWindow 10000\n" +
                               "after 1500 " + kWindowButton + "wait log \"SaveGame : Saved\" 20000\n" +
                               "after 1500 close windows\n"
                               "after 1000 key ESCAPE\n"
                               "wait log MenuPrincipal 20000\n"
                               "after 1500 " + kMenuLoad + "wait log MenuLoadWindow 10000\n" +
                               "after 1500 " + kWindowButton + "wait log \"is loaded next\" 10000\n" +
                               // The loaded campaign's globe (its load logs in the same frame turn).
                               "wait log \"el globo se dibuja\" 180000\n"
                               "after 1500 close windows\n" + zoomAndHover +
                               "after 500 quit\n";
    testsupport::WriteFile("lists.txt", script);
    testsupport::WriteFile("ZRHab - config.ini", ConfigWith({{"INTERFACE_MODE", "0"}, {"EXECUTION_TIME", "900000"},
                                                            {"CAMPAIGN_SEED", "1939"}, {"INPUT_SCRIPT", "\"lists.txt\""}}));
    for (const char* name : {"zrhab_screenshot_shot000.bmp", "zrhab_screenshot_shot001.bmp", "zrhab_screenshot_shot002.bmp",
                             "zrhab_screenshot_shot003.bmp", "zrhab_screenshot_shot004.bmp"})
        std::filesystem::remove(name);
    ASSERT_EQ(RunGame("stderr.txt"), 0) << Tail(testsupport::ReadFile("AppLog.txt"));
    const std::string log = testsupport::ReadFile("AppLog.txt");
    for (const char* window : {"ListOfTerritories", "ListOfArmies", "ListOfCharacters", "StatisticsWindow",
                               "TerritoryDetails"})
        EXPECT_NE(log.find(std::string("window \"") + window + "\" shown"), std::string::npos) << window;

    // The tool-tip of the army, before the save and after the load.
    const std::vector<std::string> tips = ToolTips(log);
    ASSERT_GE(tips.size(), 2u) << Tail(log);
    EXPECT_NE(tips.front().find("Strength: "), std::string::npos) << tips.front();
    EXPECT_EQ(tips.front(), tips.back());
    const std::size_t loaded = log.find("LoadGame : Loaded");
    ASSERT_NE(loaded, std::string::npos);
    EXPECT_NE(log.find("Tool-tip: " + tips.front(), loaded), std::string::npos) << "the tool-tip after the load";

    std::vector<Platform::ImageData> shots;
    for (int n = 0; n < 5; ++n) {
        shots.push_back(Screenshot(n));
        ASSERT_FALSE(shots.back().levels.empty()) << n;
        ASSERT_EQ(shots.back().width, 1024u) << n;
    }
    // Each window's title plate shows whole on the frame's top bar: its parchment, not the bar's
    // wood and metal, fills the middle of the title span.
    for (int n = 0; n < 3; ++n) {
        const std::vector<std::uint8_t>& px = shots[static_cast<std::size_t>(n)].levels[0].bytes;
        int parchment = 0, all = 0;
        for (int y = 76; y < 98; ++y)
            for (int x = 445; x < 580; ++x, ++all) {
                const std::uint8_t* bgra = &px[(static_cast<std::size_t>(y) * 1024 + x) * 4];
                if (bgra[2] > 200 && bgra[1] > 180 && bgra[0] > 120) ++parchment;
            }
        EXPECT_GT(parchment * 2, all) << "the title plate of screenshot " << n;
    }
    // The statistics window lies inside the screen: its frame's metal side bars show at both
    // edges, and the seven nations' toggles stand in two rows, every name clear of the next.
    {
        SCOPED_TRACE("StatisticsWindow");
        EXPECT_FALSE(Runs(shots[3], 0, 48, 300, 500, 0, Heading).empty()) << "the frame's left side";
        EXPECT_FALSE(Runs(shots[3], 976, 1024, 300, 500, 0, Heading).empty()) << "the frame's right side";
        EXPECT_EQ(Runs(shots[3], 48, 976, 588, 610, 24, Heading).size(), 4u) << "Germany, Japan, Italy, USA";
        EXPECT_EQ(Runs(shots[3], 48, 976, 626, 648, 24, Heading).size(), 3u) << "United Kingdom, USSR, France";
    }
    // The territory window's two "Clear" captions end inside its page (its right edge at x 855).
    {
        SCOPED_TRACE("TerritoryDetails");
        for (const auto& [top, bottom] : {std::pair{490, 515}, std::pair{575, 600}}) {
            const std::vector<Span> captions = Runs(shots[4], 760, 900, top, bottom, 24, Heading);
            ASSERT_EQ(captions.size(), 1u) << top;
            EXPECT_LT(captions.front().right, 850) << top;
            EXPECT_GT(captions.front().right - captions.front().left, 30) << "the whole word, " << top;
        }
    }
    // The territories' first row: population, affinity, wealth, tax and income.
    {
        SCOPED_TRACE("ListOfTerritories");
        ExpectEveryColumnHeaded(shots[0], 250, 560, 160, 174, 4, 5);
    }
    // The land armies' first row: strength, upkeep, life and morale.
    {
        SCOPED_TRACE("ListOfArmies");
        ExpectEveryColumnHeaded(shots[1], 300, 585, 165, 180, 12, 4);
    }
    // The generals' first row: life and morale (the rank badge between them is not a figure).
    {
        SCOPED_TRACE("ListOfCharacters");
        ExpectEveryColumnHeaded(shots[2], 420, 495, 165, 180, 12, 1);
        ExpectEveryColumnHeaded(shots[2], 530, 585, 165, 180, 12, 1);
    }
}

}  // namespace
