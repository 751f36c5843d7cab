// The menus as a player goes through them, in the built game run headless and driven by input
// scripts: a campaign the computer plays saves itself; the main menu shows its buttons and the tip
// of the one under the pointer; Load Campaign lists that campaign's saves and loads the chosen one
// into the campaign; a tutorial plays and comes back; Escape then Yes ends the program with code 0.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "GameRunSupport.h"
#include "ScreenshotSupport.h"
#include "TestSupport.h"

namespace {

using namespace gamerun;

// The game folder, linked rather than copied (the game only reads it); the configuration is the
// test's own file.
void LinkGameFolder() {
    std::filesystem::copy(std::string(ZRHAB_GAME_DIR), ".",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::create_hard_links |
                              std::filesystem::copy_options::skip_existing);
    std::filesystem::remove("ZRHab - config.ini");
    std::filesystem::remove_all("SaveGames");
}

// One headless run of the game with the script and the keys; its exit code and its log.
int RunScript(const std::string& script, std::vector<std::pair<std::string, std::string>> keys, std::string* log) {
    testsupport::WriteFile("road.txt", script);
    keys.push_back({"EXECUTION_TIME", "900000"});  // a backstop: the script's waits end a run gone wrong
    keys.push_back({"INPUT_SCRIPT", "\"road.txt\""});
    testsupport::WriteFile("ZRHab - config.ini", ConfigWith(keys));
    std::filesystem::remove("AppLog.txt");
    const int code = RunGame("stderr.txt");
    *log = testsupport::ReadFile("AppLog.txt");
    return code;
}

void ExpectInOrder(const std::string& log, const std::vector<std::string>& lines) {
    std::size_t at = 0;
    for (const std::string& text : lines) {
        const std::size_t found = log.find(text, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << text << "\n" << log.substr(log.size() > 6000 ? log.size() - 6000 : 0);
        at = found + text.size();
    }
}

// The main menu's rows as fractions of the window: each button's centre.
constexpr const char* kLoadCampaignButton = "0.5 0.4375";
constexpr const char* kTutorialsButton = "0.5 0.5625";

TEST(MenuRoadRunTest, TheMenusLoadTheSaveACampaignWroteAndATutorialPlaysUntilEscapeAndYesQuit) {
    testsupport::ScopedTempDir dir;
    LinkGameFolder();
    std::string log;

    // A campaign nobody plays: the computer ends its turns, and the second turn end saves.
    ASSERT_EQ(RunScript("wait log SaveGames\\AutoSave1 600000\nquit\n",
                        {{"INTERFACE_MODE", "0"}, {"BANDO", "-1"}, {"FAST_UNIT_MOVEMENT", "2"}}, &log),
              0)
        << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
    ASSERT_TRUE(std::filesystem::exists("SaveGames/AutoSave1.sav"));
    ASSERT_TRUE(std::filesystem::exists("SaveGames/AutoSave1.cfg"));

    // The menus: the tip of Load Campaign after the delay, the list, the load into the campaign.
    const std::string load = std::string() +
                             "wait screen MainMenu 120000\n"
                             "move " + kLoadCampaignButton + "\n"
                             "wait ms 300\n"
                             "shot\n"
                             "wait ms 1500\n"
                             "shot\n"
                             "click " + kLoadCampaignButton + "\n"
                             "wait screen LoadCampaign 20000\n"
                             "click 0.407 0.677\n"
                             "wait log CMANSavedGames::LoadGame 300000\n"
                             "quit\n";
    ASSERT_EQ(RunScript(load, {{"INTERFACE_MODE", "2"}, {"TIPS_TIME_DELAY", "1000"}, {"ACTIVE_TOOL_TIPS", "1"}}, &log),
              0);
    ExpectInOrder(log, {"Input script: road.txt, 11 commands", "menuSoundtrack.bik",
                        "CGameStateMenu::OnExit : for each", "MANGlobalInit : Starting game",
                        "CMANSavedGames::LoadGame : Loaded \"SaveGames\\AutoSave"});
    EXPECT_EQ(log.find("refused"), std::string::npos) << "the saved game and its settings are accepted";
    // The tip sits 24 pixels under the pointer, which rests on the button's centre.
    const Platform::ImageData before = Screenshot(0), after = Screenshot(1);
    ASSERT_FALSE(before.levels.empty());
    const int x = int(before.width / 2), y = int(before.height * 0.4375f);
    EXPECT_GT(ChangedPixels(before, after, x, y + 26, x + 100, y + 40), 500) << "the tool-tip came after the delay";

    // A tutorial plays to its end and comes back; Escape goes to the main menu, whose Escape asks
    // whether to quit, and Yes ends the program without a quit command.
    const std::string tutorial = std::string() +
                                 "wait screen MainMenu 120000\n"
                                 "click " + kTutorialsButton + "\n"
                                 "wait screen MenuTutorials 20000\n"
                                 "click 0.25 0.4\n"
                                 "wait screen TutorialPlay 20000\n"
                                 "wait screen MenuTutorials 60000\n"
                                 "key ESCAPE\n"
                                 "wait screen MainMenu 20000\n"
                                 "key ESCAPE\n"
                                 "after 300 click 0.456 0.535\n";
    EXPECT_EQ(RunScript(tutorial, {{"INTERFACE_MODE", "2"}}, &log), 0);
    ExpectInOrder(log, {"Input script: road.txt, 10 commands", "MainLoop : Main loop running",
                        "MainLoop : Main loop finished", "CommonGlobalRelease : Common global release complete!"});
    EXPECT_EQ(log.find("Input script: road.txt line"), std::string::npos) << "no wait failed";
}

}  // namespace
