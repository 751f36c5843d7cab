// A new campaign's start film as the player meets it in the built game (headless, campaign mode,
// driven by an input script): the nation's film plays in the start window with its opening words
// under it, the music picks no track while it plays, and the window goes by itself when the film
// ends, leaving the globe to the player (the next turn's report then shows its icons above the
// info panel). A film the game cannot play is skipped with a log line:
// the window never stands empty over the globe and the campaign answers the player at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "GameRunSupport.h"
#include "ScreenshotSupport.h"
#include "TestSupport.h"

namespace {

using namespace gamerun;

std::string Tail(const std::string& log) { return log.substr(log.size() > 6000 ? log.size() - 6000 : 0); }

struct Box {
    int left, top, right, bottom;
};

// Pixels of the box that pass the test, against all of them.
template <typename Test>
double Share(const Platform::ImageData& image, Box box, Test test) {
    const std::vector<std::uint8_t>& px = image.levels[0].bytes;
    int hits = 0, all = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x, ++all)
            if (test(&px[(static_cast<std::size_t>(y) * image.width + x) * 4])) ++hits;
    return all ? static_cast<double>(hits) / all : 0.0;
}

// The film's plate: grey-blue light, not the window's brown wood and not black.
bool FilmPlate(const std::uint8_t* bgra) { return bgra[0] + 10 >= bgra[2] && bgra[0] > 40; }
bool Black(const std::uint8_t* bgra) { return bgra[0] < 16 && bgra[1] < 16 && bgra[2] < 16; }
// The opening words: the text box's red ink, which none of the window's wood matches.
bool Ink(const std::uint8_t* bgra) { return bgra[2] > 90 && bgra[2] > 2.2 * bgra[1] && bgra[2] > 2.2 * bgra[0]; }

// The 1024 x 768 start window: the film at its top left, the text box under it.
constexpr Box kFilm{140, 200, 600, 330};
constexpr Box kText{135, 470, 790, 530};

TEST(CampaignStartFilmRunTest, TheNationsFilmPlaysWithItsWordsAndTheWindowGoesWhenItEnds) {
    testsupport::ScopedTempDir dir;
    CopyGameFolder();
    const std::string script = "wait log \"Start film \" 180000\n"
                               "after 300 shot\n"  // 0: the film under way
                               "wait log MilestoneVideo\" closed 60000\n"
                               "after 1000 shot\n"  // 1: the globe
                               // The next turn's report: its first icon comes down the screen's right.
                               "after 500 click 0.605 0.898\n"
                               "wait log \"The player ends turn 0\" 20000\n"
                               "wait log \"The player's turn 1 begins\" 300000\n"
                               "after 1500 close windows\n"
                               "after 4000 shot\n"  // 2: the report's column
                               "after 500 key ESCAPE\n"
                               "wait log MenuPrincipal 20000\n"
                               "after 500 quit\n";
    testsupport::WriteFile("film.txt", script);
    testsupport::WriteFile("ZRHab - config.ini",
                           ConfigWith({{"INTERFACE_MODE", "0"}, {"EXECUTION_TIME", "900000"}, {"BANDO", "3"},
                                       {"HISTORIC_RIGOR", "1"}, {"CAMPAIGN_SEED", "1939"}, {"INPUT_SCRIPT", "\"film.txt\""}}));
    for (const char* name : {"zrhab_screenshot_shot000.bmp", "zrhab_screenshot_shot001.bmp", "zrhab_screenshot_shot002.bmp"})
        std::filesystem::remove(name);
    ASSERT_EQ(RunGame("stderr.txt"), 0) << Tail(testsupport::ReadFile("AppLog.txt"));
    const std::string log = testsupport::ReadFile("AppLog.txt");
    const std::size_t plays = log.find("Start film \"Intro13.bik\" plays");
    ASSERT_NE(plays, std::string::npos) << Tail(log);
    const std::size_t closed = log.find("window \"MilestoneVideo\" closed", plays);
    ASSERT_NE(closed, std::string::npos);
    // Nothing but the film is heard: no track is picked while it plays.
    EXPECT_EQ(log.substr(plays, closed - plays).find("Se ha cambiado musica"), std::string::npos)
        << log.substr(plays, closed - plays);

    const Platform::ImageData film = Screenshot(0), globe = Screenshot(1);
    ASSERT_FALSE(film.levels.empty());
    ASSERT_FALSE(globe.levels.empty());
    ASSERT_EQ(film.width, 1024u);
    EXPECT_GT(Share(film, kFilm, FilmPlate), 0.8) << "the film's picture fills its place";
    EXPECT_LT(Share(film, kFilm, Black), 0.05) << "the film is not drawn black";
    // A sentence runs across the text box, not a short placeholder, and breaks onto a second line
    // inside the box (nothing under its scroll bar, past the right edge).
    EXPECT_GT(Share(film, {kText.left, kText.top, kText.left + 150, kText.top + 14}, Ink), 0.02);
    EXPECT_GT(Share(film, {kText.right - 250, kText.top, kText.right - 100, kText.top + 14}, Ink), 0.02);
    EXPECT_GT(Share(film, {kText.left, kText.top + 16, kText.left + 150, kText.top + 30}, Ink), 0.02) << "the second line";
    EXPECT_LT(Share(film, {kText.right + 2, kText.top, kText.right + 20, kText.top + 30}, Ink), 0.01);
    // Once it ended the window is gone: the globe shows where the film was.
    EXPECT_LT(Share(globe, kFilm, FilmPlate), 0.5);
    EXPECT_GT(ChangedPixels(film, globe, kFilm.left, kFilm.top, kFilm.right, kFilm.bottom),
              (kFilm.right - kFilm.left) * (kFilm.bottom - kFilm.top) / 2);

    // The turn report's first icon rests above the info panel at the right, never over the
    // panel's counters: the panel's right edge is as it was, the strip above it has the icon.
    ASSERT_NE(log.find("Turn report icon of kind 1 shown", closed), std::string::npos);
    const Platform::ImageData report = Screenshot(2);
    ASSERT_FALSE(report.levels.empty());
    EXPECT_LT(ChangedPixels(globe, report, 996, 600, 1014, 760), 40) << "the panel under the icon";
    EXPECT_GT(ChangedPixels(globe, report, 996, 520, 1014, 572), 200) << "the icon above the panel";
}

TEST(CampaignStartFilmRunTest, AFilmThatCannotBePlayedIsSkippedWithALogLine) {
    testsupport::ScopedTempDir dir;
    CopyGameFolder();
    std::filesystem::remove("Videos/Intro13.bik");
    const std::string script = "wait log \"el globo se dibuja\" 180000\n"
                               "after 1500 shot\n"  // 0
                               "after 500 key ESCAPE\n"
                               "wait log MenuPrincipal 20000\n"
                               "after 500 quit\n";
    testsupport::WriteFile("film.txt", script);
    testsupport::WriteFile("ZRHab - config.ini",
                           ConfigWith({{"INTERFACE_MODE", "0"}, {"EXECUTION_TIME", "900000"}, {"BANDO", "3"},
                                       {"HISTORIC_RIGOR", "1"}, {"CAMPAIGN_SEED", "1939"}, {"INPUT_SCRIPT", "\"film.txt\""}}));
    std::filesystem::remove("zrhab_screenshot_shot000.bmp");
    ASSERT_EQ(RunGame("stderr.txt"), 0) << Tail(testsupport::ReadFile("AppLog.txt"));
    const std::string log = testsupport::ReadFile("AppLog.txt");
    const std::size_t skipped = log.find("Start film \"Intro13.bik\" cannot be played: skipped");
    ASSERT_NE(skipped, std::string::npos) << Tail(log);
    EXPECT_NE(log.find("window \"MilestoneVideo\" closed", skipped), std::string::npos);
    // The first Escape reached the campaign: no window was left open over the globe.
    EXPECT_NE(log.find("window \"MenuPrincipal\" shown", skipped), std::string::npos);
    const Platform::ImageData globe = Screenshot(0);
    ASSERT_FALSE(globe.levels.empty());
    EXPECT_LT(Share(globe, kFilm, FilmPlate), 0.5) << "no empty start window";
}

}  // namespace
