// Start-up and shut-down of the built program, run in a scratch game folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameRunSupport.h"
#include "TestSupport.h"

namespace {

using namespace gamerun;

// Searches for each text from the end of the previous match, so a text listed twice needs two
// occurrences, and other log lines may stand in between. The match is on part of a line, which
// lets an entry stop before a varying number. A failed ASSERT leaves only this helper; the calling
// test goes on.
void ExpectInOrder(const std::string& log, const std::vector<std::string>& lines) {
    std::size_t at = 0;
    for (const std::string& text : lines) {
        const std::size_t found = log.find(text, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << text << "\n" << log;
        at = found + text.size();
    }
}

// Runs the game once with the given interface mode and returns its log, handing the exit code back
// through code. The paths are relative, so the caller must have its scratch folder in place first.
// The configuration is written after the game data is copied and before the run, so the run reads
// the mode asked for.
std::string RunWithMode(const std::string& mode, int* code) {
    CopyGameData();
    testsupport::WriteFile("ZRHab - config.ini", ConfigWith({{"EXECUTION_TIME", "3000"}, {"INTERFACE_MODE", mode}}));
    *code = RunGame();
    return testsupport::ReadFile("AppLog.txt");
}

// Lines expected in every mode, up to the point where the main loop runs. The order matters, since
// ExpectInOrder never looks back: the configuration is loaded before the texts, and both before
// the window is created.
const std::vector<std::string> kStartUp = {
    "CommonGlobalInit : Log system initialized",
    "CommonGlobalInit : Starting global initialization...",
    "CommonGlobalInit : Loading configuration file...",
    "CommonGlobalInit : Loading configuration file complete!",
    "CommonGlobalInit : Loading texts file...",
    "CommonGlobalInit : Loading texts file complete!",
    "CreateMainWindow : Ventana creada correctamente.",
    "Script engine: Loading config file: Tables\\Scripts\\MANScriptsConfigFile.xml",
    "Script engine: Loading config file: Tables\\Scripts\\RTSScriptsConfigFile.xml",
    "MainLoop : Main loop running",
};

// Lines expected in every mode once the main loop has ended. The statistics entries end at their
// padding because the figures after it differ from run to run.
const std::vector<std::string> kShutDown = {
    "GameMenu::CGameSpyPresence::Disconnect : Disconnecting from GameSpy Presence",
    "CommonGlobalRelease : Starting common global release...",
    "Script::ScriptEngine::Release : Script engine: Releasing",
    "CommonGlobalRelease : \tReleasing korvex system...",
    "CommonGlobalRelease : \tKorvex system released!",
    "CommonGlobalRelease : -- TOTAL APP TIME:    ",
    "CommonGlobalRelease : -- TOTAL APP FRAMES:  ",
    "CommonGlobalRelease : -- AVERAGE APP FPS:   ",
    "CommonGlobalRelease : -- MAX APP FPS:       ",
    "CommonGlobalRelease : -- MIN APP FPS:       ",
    "CommonGlobalRelease : Common global release complete!",
};

// Builds one expected sequence per mode from the common start-up, the mode's own lines and the
// common shut-down, so a mode line logged after the release began would fail as out of order.
TEST(GlobalInitRunTest, EachInterfaceModeRunsTheWholeStartUpAndShutDownInOrder) {
    const struct {
        const char* mode;
        std::vector<std::string> modeLines;
    } cases[] = {
        {"0",
         {"MANGlobalInit : Starting game with interface enabled", "MainLoop : Main loop finished",
          "MainLoop : Releasing campaign mode", "MainLoop : Music thread stopped"}},
        {"1",
         {"RTSGlobalInit : Starting game with interface enabled",
          // The battle's start plays the music of its theatre, streamed in the battle mode.
          "CMusicManager::ChangeMusicRTS : Intentando cambiar musica a Rts_", "MainLoop : Main loop finished",
          "MainLoop : Releasing battle mode", "MainLoop : Music thread stopped"}},
        {"2", {"MainLoop : Main loop finished", "MainLoop : Releasing menu screens", "MainLoop : Music thread stopped"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // A new folder for each mode keeps the log of one run from satisfying the checks of the
        // next.
        testsupport::ScopedTempDir dir;
        int code = 0;
        const std::string log = RunWithMode(c.mode, &code);
        EXPECT_EQ(code, 0);
        std::vector<std::string> all = kStartUp;
        all.insert(all.end(), c.modeLines.begin(), c.modeLines.end());
        all.insert(all.end(), kShutDown.begin(), kShutDown.end());
        ExpectInOrder(log, all);
        // The start-up read the infantry animation data from the shipped tables.
        EXPECT_EQ(log.find("no animation data"), std::string::npos);
        // The release's last line closes the sequence.
        EXPECT_EQ(log.find("CommonGlobalRelease", log.find("Common global release complete!") + 1), std::string::npos);
        // The menus go through neither mode's start function, so neither name may appear anywhere
        // in the log. The conversion to std::string makes this a comparison of text and not of
        // pointers.
        if (std::string(c.mode) == "2") {
            EXPECT_EQ(log.find("MANGlobalInit"), std::string::npos);
            EXPECT_EQ(log.find("RTSGlobalInit"), std::string::npos);
        }
    }
}

// A mode outside 0..2 is named with the default it gives way to, and the menus start.
TEST(GlobalInitRunTest, InvalidInterfaceModesAreNamedAndTheMenusStart) {
    for (const char* mode : {"3", "7", "100"}) {
        SCOPED_TRACE(mode);
        testsupport::ScopedTempDir dir;
        int code = 0;
        const std::string log = RunWithMode(mode, &code);
        EXPECT_EQ(code, 0);
        const std::string line =
            std::string("C_Config::Ini : Setting INTERFACE_MODE=") + mode + " is outside 0..2; the default 2 is used";
        EXPECT_NE(log.find(line), std::string::npos) << log;
        // CreateInitialSceneManager refuses a mode such as 3, so the absence of this line shows
        // that the default had replaced the value before the scene manager was made.
        EXPECT_EQ(log.find("Failed to initialize scene manager."), std::string::npos) << log;
        std::vector<std::string> all = kStartUp;
        // The same lines that mode 2 logs when it is asked for directly.
        all.insert(all.end(), {"MainLoop : Main loop finished", "MainLoop : Releasing menu screens"});
        all.insert(all.end(), kShutDown.begin(), kShutDown.end());
        ExpectInOrder(log, all);
        EXPECT_EQ(log.find("MANGlobalInit"), std::string::npos);
        EXPECT_EQ(log.find("RTSGlobalInit"), std::string::npos);
    }
}

}  // namespace
