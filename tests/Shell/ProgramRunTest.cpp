// Runs the built game program in a scratch game folder, the way a player or CI starts it.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <random>
#include <regex>
#include <string>

#include "GameRunSupport.h"
#include "Platform/Win32/Win32.h"
#include "Shell/MainLoop.h"
#include "TestSupport.h"

namespace {

using namespace gamerun;

TEST(ProgramRunTest, HeadlessRunEndsAtTheExecutionTimeWithAnOrderlyShutdown) {
    testsupport::ScopedTempDir dir;
    CopyGameData();
    testsupport::WriteFile("ZRHab - config.ini", ConfigWith({{"EXECUTION_TIME", "3000"}}));
    EXPECT_EQ(RunGame(), 0);
    const std::string log = testsupport::ReadFile("AppLog.txt");
    const char* const inOrder[] = {
        "CommonGlobalInit : Log system initialized",  "CommonGlobalInit : Loading configuration file complete!",
        "CommonGlobalInit : Loading texts file complete!",
        "CreateMainWindow : Ventana creada correctamente.", "CreateMainWindow : Sistema de video inicializado correctamente.",
        "MainLoop : Main loop running",                "MainLoop : Main loop finished",
        "MainLoop : Releasing menu screens",           "MainLoop : Music thread stopped",
        "WinMain : Releasing game states",             "CommonGlobalRelease : Starting common global release...",
        "CommonGlobalRelease : -- TOTAL APP TIME:",    "CommonGlobalRelease : Common global release complete!",
    };
    std::size_t at = 0;
    for (const char* text : inOrder) {
        const std::size_t found = log.find(text, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << text << "\n" << log;
        at = found;
    }
    // Lines with the clock prefix follow the full layout; the data-file layer also writes
    // prefix-less normal lines.
    const std::regex layout(R"(^\d+([A-Za-z]+\\[A-Za-z]+)?\(\d+\) : [A-Za-z_:]+ : .*$)");
    std::size_t begin = 0;
    while (begin < log.size()) {
        const std::size_t end = log.find('\n', begin);
        const std::string line = log.substr(begin, end - begin);
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) {
            EXPECT_TRUE(std::regex_match(line, layout)) << line;
        }
        begin = end + 1;
    }
    std::smatch total;
    ASSERT_TRUE(std::regex_search(log, total, std::regex(R"(TOTAL APP TIME:    (\d+) --)")));
    EXPECT_GE(std::stoi(total[1]), 3000);
}

TEST(ProgramRunTest, SecondCopyExitsWithMinusOneAndSaysWhy) {
    testsupport::ScopedTempDir dir;
    testsupport::WriteFile("ZRHab - config.ini", ConfigWith({{"EXECUTION_TIME", "3000"}}));
    ASSERT_TRUE(Platform::AcquireInstanceLock("Vorodans: Ostrevan"));  // this process plays the first copy
    const int code = RunGame();
    Platform::ReleaseInstanceLock();
    EXPECT_EQ(code, 255);
    EXPECT_NE(testsupport::ReadFile("AppLog.txt").find("Failed to initialize video [window handler not available]."),
              std::string::npos);
}

TEST(ProgramRunTest, UnknownInterfaceModeFailsStartUp) {
    testsupport::ScopedTempDir dir;
    testsupport::WriteFile("ZRHab - config.ini", ConfigWith({{"INTERFACE_MODE", "3"}}));
    EXPECT_EQ(RunGame(), 255);
    EXPECT_NE(testsupport::ReadFile("AppLog.txt").find("Failed to initialize scene manager."), std::string::npos);
}

// A configuration that cannot serve stops start-up with the file and the reason in the log and
// on stderr, whatever log level the damaged file would have set.
TEST(ProgramRunTest, AnUnusableConfigurationFileIsNamedWithItsReason) {
    std::mt19937 random(7);
    std::string noise(300, '\0');
    for (char& c : noise) c = static_cast<char>(random() & 0xFF);
    // The first byte that no text holds: a control character other than the blanks.
    std::size_t firstControl = 0;
    for (; firstControl < noise.size(); ++firstControl) {
        const unsigned char b = static_cast<unsigned char>(noise[firstControl]);
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\v' && b != '\f' && b != '\r') break;
    }
    ASSERT_LT(firstControl, noise.size());
    char byteText[64];
    std::snprintf(byteText, sizeof byteText, "byte 0x%02X at offset %zu is not text",
                  static_cast<unsigned char>(noise[firstControl]), firstControl);
    struct Case {
        std::string content;
        std::string reason;
    };
    const Case cases[] = {
        {"", "the file is empty"},
        {noise, byteText},
        {"just some words\nand no settings\n", "none of the settings is in it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        testsupport::ScopedTempDir dir;
        testsupport::WriteFile("ZRHab - config.ini", c.content);
        EXPECT_EQ(RunGame("stderr.txt"), 255);
        const std::string expected = "Configuration file \"" +
                                     (std::filesystem::current_path() / "ZRHab - config.ini").string() +
                                     "\" cannot be used: " + c.reason;
        const std::string errors = testsupport::ReadFile("stderr.txt");
        EXPECT_NE(errors.find("CommonGlobalInit: " + expected), std::string::npos) << errors;
        const std::string log = testsupport::ReadFile("AppLog.txt");
        EXPECT_NE(log.find("CommonGlobalInit : " + expected), std::string::npos) << log;
    }
}

TEST(ProgramRunTest, ALockFileThatCannotBeOpenedStopsStartUpAndSaysSo) {
    testsupport::ScopedTempDir dir;
    testsupport::WriteFile("ZRHab - config.ini", ConfigWith({{"EXECUTION_TIME", "3000"}}));
    // A folder in its place: no permission bit opens it, whoever runs the test.
    std::filesystem::create_directory("Vorodans__Ostrevan.lock");
    EXPECT_EQ(RunGame("stderr.txt"), 255);
    const std::string errors = testsupport::ReadFile("stderr.txt");
    EXPECT_NE(errors.find("Platform: cannot open \"Vorodans__Ostrevan.lock\" (Is a directory)"), std::string::npos)
        << errors;
    const std::string said = "Cannot take the lock file \"Vorodans__Ostrevan.lock\" that keeps one copy per folder.";
    EXPECT_NE(errors.find("CreateMainWindow: " + said), std::string::npos) << errors;
    EXPECT_NE(testsupport::ReadFile("AppLog.txt").find("CreateMainWindow : " + said), std::string::npos);
}

TEST(ProgramRunTest, ALogFileThatCannotBeOpenedIsSaidOnStderrAndTheGameRunsOn) {
    testsupport::ScopedTempDir dir;
    CopyGameData();
    testsupport::WriteFile("ZRHab - config.ini", ConfigWith({{"EXECUTION_TIME", "1"}}));
    std::filesystem::create_directory("AppLog.txt");
    EXPECT_EQ(RunGame("stderr.txt"), 0);
    EXPECT_NE(testsupport::ReadFile("stderr.txt")
                  .find("C_Log: cannot open the log file \"AppLog.txt\" (Is a directory); this run writes no log"),
              std::string::npos);
}

TEST(ProgramRunDeathTest, MusicThreadThatCannotStartEndsTheProcessWithAnError) {
    testsupport::ScopedTempDir dir;
    EXPECT_EXIT(
        {
            Platform::SetThreadCreationFailsForTesting(true);
            MainLoop();
        },
        testing::ExitedWithCode(2), "");
}

}  // namespace
