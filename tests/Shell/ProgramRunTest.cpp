// Runs the built game program in a scratch game folder, the way a player or CI starts it.
#include <gtest/gtest.h>

#include <cctype>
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
