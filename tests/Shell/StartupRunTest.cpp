// The built program's start-up as a player meets it: the command line, a folder without game data,
// a second copy, a first run without settings, bad settings, damaged packs and a quiet console.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "GameRunSupport.h"
#include "ProcessSupport.h"
#include "TestSupport.h"

namespace {

using namespace gamerun;

int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

std::string DefaultSettings() { return testsupport::ReadFile(std::string(ZRHAB_SOURCE_DIR) + "/data/ZRHab - config.ini"); }

TEST(StartupRunTest, HelpAndVersionAnswerAndStartNothing) {
    struct Case {
        const char* argument;
        int code;
        const char* out;  // expected in stdout
        const char* err;  // expected in stderr
    };
    const Case cases[] = {
        {"--help", 0, "Usage: zrhab [--help | --version | --input-script FILE]", ""},
        {"--version", 0, "zrhab ", ""},
        {"--no-such-thing", 2, "", "zrhab: unknown argument \"--no-such-thing\"\nUsage: zrhab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        testsupport::ScopedTempDir dir;
        EXPECT_EQ(testsupport::RunProgram({ZRHAB_GAME_BINARY, c.argument}, "out.txt", "err.txt"), c.code);
        const std::string out = testsupport::ReadFile("out.txt");
        const std::string err = testsupport::ReadFile("err.txt");
        if (*c.out) {
            EXPECT_EQ(out.find(c.out), 0u) << out;
        } else {
            EXPECT_EQ(out, "");
        }
        if (*c.err) {
            EXPECT_EQ(err.find(c.err), 0u) << err;
        } else {
            EXPECT_EQ(err, "");
        }
        // Nothing of a game run: no log, no settings, no lock.
        for (const char* file : {"AppLog.txt", "ZRHab - config.ini", "Vorodans__Ostrevan.lock"})
            EXPECT_FALSE(std::filesystem::exists(file)) << file;
    }
}

TEST(StartupRunTest, OutsideAGameFolderTheGameSaysWhichDataIsMissingAndStops) {
    testsupport::ScopedTempDir dir;
    EXPECT_EQ(testsupport::RunProgram({ZRHAB_GAME_BINARY}, "out.txt", "err.txt"), 255);
    const std::string err = testsupport::ReadFile("err.txt");
    EXPECT_EQ(err, "zrhab: no game data in \"" + std::filesystem::current_path().string() +
                       "\": none of the 41 packs of data_files/ is there (data_files/ani.dat, data_files/flagani.dat, "
                       "data_files/scenelem.dat, ...). Start the game from its folder (a build makes build/game/).\n");
    EXPECT_EQ(testsupport::ReadFile("out.txt"), "");
    // A foreign folder is left as it was: no log, no settings, no lock file.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"err.txt", "out.txt"}));
}

// The second copy finds the lock before it opens the log: the running copy's log keeps its start-up
// lines, gets no block of zero bytes and ends with its own release.
TEST(StartupRunTest, ASecondCopyLeavesTheRunningCopysLogWhole) {
    testsupport::ScopedTempDir dir;
    CopyGameData();
    testsupport::WriteFile("ZRHab - config.ini", ConfigWith({}));  // runs until stopped
    const pid_t first = StartGame("first.txt");
    ASSERT_TRUE(WaitForLogText(first, "MainLoop : Main loop running"));
    const std::string before = testsupport::ReadFile("AppLog.txt");
    EXPECT_EQ(testsupport::RunProgram({ZRHAB_GAME_BINARY}, "out2.txt", "err2.txt"), 255);
    EXPECT_EQ(testsupport::ReadFile("err2.txt"), "zrhab: another copy of the game is running in \"" +
                                                     std::filesystem::current_path().string() + "\"; this one stops.\n");
    EXPECT_EQ(testsupport::ReadFile("out2.txt"), "");
    ASSERT_EQ(kill(first, SIGTERM), 0);
    const int status = WaitGame(first);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string log = testsupport::ReadFile("AppLog.txt");
    EXPECT_EQ(log.rfind(before, 0), 0u) << "the start-up lines stay first";
    EXPECT_EQ(log.find('\0'), std::string::npos);
    EXPECT_EQ(log.find("Failed to initialize video"), std::string::npos);
    EXPECT_NE(log.find("Common global release complete!"), std::string::npos);
}

// A first run: the missing settings file is said to be missing, and the shipped one written and used.
TEST(StartupRunTest, AMissingConfigurationIsSaidAndTheDefaultsAreWritten) {
    testsupport::ScopedTempDir dir;
    CopyGameData();
    const pid_t game = StartGame("stderr.txt");
    ASSERT_TRUE(WaitForLogText(game, "MainLoop : Main loop running"));
    ASSERT_EQ(kill(game, SIGTERM), 0);
    EXPECT_TRUE(WIFEXITED(WaitGame(game)));
    const std::string log = testsupport::ReadFile("AppLog.txt");
    EXPECT_NE(log.find("CommonGlobalInit : Configuration file \"" +
                       (std::filesystem::current_path() / "ZRHab - config.ini").string() +
                       "\" is missing: the default settings are written to it and used."),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("Loading configuration file complete!"), std::string::npos);
    EXPECT_EQ(testsupport::ReadFile("ZRHab - config.ini"), DefaultSettings());
}

// Each bad value is named once by the start-up's read with the default used, and the game runs on
// the defaults. (The main menu reads the file again when it is built and names them again.)
TEST(StartupRunTest, BadSettingsAreNamedWithTheDefaultUsed) {
    testsupport::ScopedTempDir dir;
    CopyGameData();
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"RESX", "abc"}, {"RESY", "-5"}, {"MAN_RESX", "100000"}, {"EXECUTION_TIME", "-1"}, {"INTERFACE_MODE", "7"},
    };
    const char* const lines[] = {
        "C_Config::Ini : Setting RESX=\"abc\" is not a whole number; the default 1024 is used",
        "C_Config::Ini : Setting RESY=-5 is outside 200..16384; the default 768 is used",
        "C_Config::Ini : Setting MAN_RESX=100000 is outside 0..16384; the default 1024 is used",
        "C_Config::Ini : Setting EXECUTION_TIME=-1 is below 0; the default 0 is used",
        "C_Config::Ini : Setting INTERFACE_MODE=7 is outside 0..2; the default 2 is used",
    };
    testsupport::WriteFile("ZRHab - config.ini", ConfigWith(bad));
    const pid_t game = StartGame("stderr.txt");
    ASSERT_TRUE(WaitForLogText(game, "MainLoop : Main loop running"));
    ASSERT_EQ(kill(game, SIGTERM), 0);
    const int status = WaitGame(game);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string whole = testsupport::ReadFile("AppLog.txt");
    const std::string log = whole.substr(0, whole.find("MainLoop : Main loop running"));
    for (const char* line : lines) EXPECT_EQ(Count(log, line), 1) << line << "\n" << log;
    EXPECT_EQ(Count(log, "C_Config::Ini : Setting "), 5) << log;
    EXPECT_EQ(log.find("Failed to initialize scene manager."), std::string::npos);
    // The player's file is not rewritten.
    EXPECT_EQ(testsupport::ReadFile("ZRHab - config.ini"), ConfigWith(bad));
}

// Every failed read counts in the closing error count, and the statistics name the files.
TEST(StartupRunTest, DamagedPacksCountAsErrorsAndAreNamedAtExit) {
    struct Case {
        const char* what;
        std::string file;  // named under "Files that could not be read"
        std::vector<std::string> logged;
        std::vector<std::pair<std::string, std::string>> keys;
    };
    const Case cases[] = {
        {"empty shaders.dat", "data_files\\shaders.dat", {"Dat: Formato incorrecto en el fichero: data_files\\shaders.dat"}, {}},
        {"random flagani.dat", "data_files\\flagani.dat", {"Dat: Formato incorrecto en el fichero: data_files\\flagani.dat"}, {}},
        // Named as the pack lists it: the damaged entries are found when it is listed.
        {"half tables.dat", "TABLES\\UNITS\\UNITS.XML", {"*3* Fichero dañado en su Dat ( data_files\\tables.dat ), nombre: "}, {}},
        {"zip tables.dat with a wrong password", "Tables\\Units\\Units.xml",
         {"Zip: No se ha podido extraer bien el fichero Tables\\Units\\Units.xml del zip data_files\\tables.dat"},
         {{"LOG_LEVEL", "\"NORMAL_LOG_LEVEL\"\nDATA_ARCHIVE_PASSWORD=\"not the password\""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ScopedTempDir dir;
        CopyGameData();
        const std::string what = c.what;
        if (what == "empty shaders.dat") {
            testsupport::WriteFile("data_files/shaders.dat", "");
        } else if (what == "random flagani.dat") {
            std::mt19937 random(35);
            std::string noise(5000, '\0');
            for (char& b : noise) b = static_cast<char>(random() & 0xFF);
            testsupport::WriteFile("data_files/flagani.dat", noise);
        } else if (what == "half tables.dat") {
            const std::string pack = testsupport::ReadFile("data_files/tables.dat");
            testsupport::WriteFile("data_files/tables.dat", pack.substr(0, pack.size() / 2));
        } else {
            // The same files as a zip archive under the game's own password.
            ASSERT_EQ(testsupport::RunProgram({ZRHAB_PACK_BINARY, "extract", "data_files/tables.dat", "tables/"},
                                              "pack.txt", "pack.txt"),
                      0);
            ASSERT_EQ(testsupport::RunProgram({ZRHAB_PACK_BINARY, "zip", "tables.zip", "tables"}, "pack.txt", "pack.txt"),
                      0);
            std::filesystem::rename("tables.zip", "data_files/tables.dat");
        }
        std::vector<std::pair<std::string, std::string>> keys = c.keys;
        keys.push_back({"EXECUTION_TIME", "500"});
        testsupport::WriteFile("ZRHab - config.ini", ConfigWith(keys));
        EXPECT_EQ(RunGame("stderr.txt"), 0);
        const std::string log = testsupport::ReadFile("AppLog.txt");
        const std::string statistics = testsupport::ReadFile("stderr.txt");
        for (const std::string& line : c.logged) EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
        EXPECT_EQ(statistics.find("Error count: 0\n"), std::string::npos) << statistics;
        const std::size_t files = statistics.find("Files that could not be read: \n");
        ASSERT_NE(files, std::string::npos) << statistics;
        EXPECT_NE(statistics.find("  " + c.file, files), std::string::npos) << statistics;
        // A damaged entry is not called missing.
        EXPECT_EQ(log.find("Fichero no encontrado en su Dat ( data_files\\tables.dat ), nombre: Tables\\Units"),
                  std::string::npos);
    }
}

// Headless, the console says once that the game runs and how to stop it; without a sound card it
// says so once, and neither the sound library's complaints nor loading chatter reach it.
TEST(StartupRunTest, TheHeadlessConsoleSaysOnceThatTheGameRunsAndNothingMore) {
    testsupport::ScopedTempDir dir;
    CopyGameFolder();
    testsupport::WriteFile("ZRHab - config.ini", ConfigWith({{"EXECUTION_TIME", "600000"}, {"INTERFACE_MODE", "0"}}));
    EXPECT_EQ(RunScripted({"campaign", "quit"}), 0);
    const std::string console = testsupport::ReadFile("stdout.txt") + testsupport::ReadFile("stderr.txt");
    const std::string log = testsupport::ReadFile("AppLog.txt");
    ASSERT_NE(log.find("INICIALIZANDO GLOBO"), std::string::npos) << log;
    EXPECT_EQ(Count(console, "the game runs headless (no display); stop it with Ctrl+C"), 1) << console;
    EXPECT_LE(Count(console, "Sound: no output device"), 1) << console;
    for (const char* noise : {"ALSA lib", "couldn't open play stream", "Creando custom texture",
                              "GetMaxAllocationMemoryBlock", "Loading Units", "Calculating squares"})
        EXPECT_EQ(Count(console, noise), 0) << noise << "\n" << console;
    // The log keeps what the console no longer shows.
    EXPECT_GT(Count(log, "Creando custom texture:"), 0);
    EXPECT_GT(Count(log, "GetMaxAllocationMemoryBlock:"), 0);
}

}  // namespace
