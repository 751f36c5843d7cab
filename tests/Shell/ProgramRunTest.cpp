// Runs the built game program in a scratch game folder, the way a player or CI starts it.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <regex>
#include <string>

#include "Platform/Win32/Win32.h"
#include "Shell/MainLoop.h"
#include "TestSupport.h"

namespace {

std::string ShippedConfig() { return testsupport::ReadFile(std::string(ZRHAB_SOURCE_DIR) + "/data/ZRHab - config.ini"); }

// The shipped configuration with one integer key changed.
std::string ConfigWith(const std::string& key, const std::string& value) {
    std::string text = ShippedConfig();
    const std::regex line("(^|\n)" + key + "=[^\n]*");
    return std::regex_replace(text, line, "$1" + key + "=" + value, std::regex_constants::format_first_only);
}

int RunGame() {
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("ZRHAB_NO_MESSAGEBOX", "1", 1);
        execl(ZRHAB_GAME_BINARY, ZRHAB_GAME_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
}

TEST(ProgramRunTest, HeadlessRunEndsAtTheExecutionTimeWithAnOrderlyShutdown) {
    testsupport::ScopedTempDir dir;
    std::filesystem::copy(std::string(ZRHAB_GAME_DIR) + "/data_files", "data_files",
                          std::filesystem::copy_options::recursive);
    testsupport::WriteFile("ZRHab - config.ini", ConfigWith("EXECUTION_TIME", "3000"));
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
    testsupport::WriteFile("ZRHab - config.ini", ConfigWith("EXECUTION_TIME", "3000"));
    ASSERT_TRUE(Platform::AcquireInstanceLock("Vorodans: Ostrevan"));  // this process plays the first copy
    const int code = RunGame();
    Platform::ReleaseInstanceLock();
    EXPECT_EQ(code, 255);
    EXPECT_NE(testsupport::ReadFile("AppLog.txt").find("Failed to initialize video [window handler not available]."),
              std::string::npos);
}

TEST(ProgramRunTest, UnknownInterfaceModeFailsStartUp) {
    testsupport::ScopedTempDir dir;
    testsupport::WriteFile("ZRHab - config.ini", ConfigWith("INTERFACE_MODE", "3"));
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
