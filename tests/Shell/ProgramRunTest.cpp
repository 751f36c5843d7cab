// Runs the built game program in a scratch game folder, the way a player or CI starts it.
#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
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

// The statistics the release writes: time, frames, average, highest and lowest rate.
struct ClosingStatistics {
    // A figure whose line is not in the log stays at -1, so a check for a value above zero also
    // catches a missing line.
    long time = -1;
    long frames = -1;
    double average = -1.0, highest = -1.0, lowest = -1.0;
};

// Each figure has its own search, so one missing line does not disturb the others. The blanks
// between label and number are part of the patterns and must match the log's column layout
// exactly.
ClosingStatistics ReadClosingStatistics(const std::string& log) {
    ClosingStatistics s;
    std::smatch m;
    if (std::regex_search(log, m, std::regex(R"(TOTAL APP TIME:    (-?\d+) --)"))) s.time = std::stol(m[1]);
    if (std::regex_search(log, m, std::regex(R"(TOTAL APP FRAMES:  (-?\d+) --)"))) s.frames = std::stol(m[1]);
    if (std::regex_search(log, m, std::regex(R"(AVERAGE APP FPS:   (\S+) --)"))) s.average = std::stod(m[1]);
    if (std::regex_search(log, m, std::regex(R"(MAX APP FPS:       (\S+) --)"))) s.highest = std::stod(m[1]);
    if (std::regex_search(log, m, std::regex(R"(MIN APP FPS:       (\S+) --)"))) s.lowest = std::stod(m[1]);
    return s;
}

// The clock value that starts the log line holding the text; -1 without one.
long LogStamp(const std::string& log, const std::string& text) {
    // Finds the first line with the text, steps back to its start and reads the number there; stol
    // stops at the first character that is not a digit, so a line starting "1520(7) : " gives
    // 1520. The line must begin with a number, or stol throws.
    const std::size_t at = log.find(text);
    if (at == std::string::npos) return -1;
    const std::size_t begin = log.rfind('\n', at);
    return std::stol(log.substr(begin == std::string::npos ? 0 : begin + 1));
}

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
    // Each search starts where the last text was found, so a message that appears only earlier in
    // the log counts as missing. The ASSERT matters: going on with npos would make every later
    // search fail too.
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
        // Only lines that begin with a digit carry the clock. The cast is needed because isdigit
        // is undefined for a negative char.
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) {
            EXPECT_TRUE(std::regex_match(line, layout)) << line;
        }
        begin = end + 1;
    }
    std::smatch total;
    ASSERT_TRUE(std::regex_search(log, total, std::regex(R"(TOTAL APP TIME:    (\d+) --)")));
    EXPECT_GE(std::stoi(total[1]), 3000);
    // The game's own log stamps: the loop lasted the configured time, and the totals agree.
    const long started = LogStamp(log, "MainLoop : Main loop running");
    const long finished = LogStamp(log, "MainLoop : Main loop finished");
    // The stamps bound the total from above and the configured time bounds it from below: a total
    // of 3,010 passes with stamps 3,025 apart, but not with stamps 3,005 apart.
    EXPECT_GE(finished - started, 3000);
    const ClosingStatistics stats = ReadClosingStatistics(log);
    EXPECT_LE(stats.time, finished - started);
    EXPECT_GT(stats.frames, 0);
    EXPECT_GT(stats.lowest, 0.0);
    EXPECT_LE(stats.lowest, stats.average) << log;
    EXPECT_LE(stats.average, stats.highest) << log;
}

TEST(ProgramRunTest, TerminationSignalClosesTheGameInOrderAndASecondEndsItAtOnce) {
    {
        SCOPED_TRACE("one signal");
        testsupport::ScopedTempDir dir;
        CopyGameData();
        testsupport::WriteFile("ZRHab - config.ini", ConfigWith({}));  // no execution time
        const pid_t game = StartGame();
        // The signal is sent only once the loop is known to run; sent sooner, it would test
        // start-up and not the orderly end of the loop.
        ASSERT_TRUE(WaitForLogText(game, "MainLoop : Main loop running"));
        ASSERT_EQ(kill(game, SIGTERM), 0);
        const int status = WaitGame(game);
        // An exit code means something only if the process ended by itself, so that is asserted
        // before the code is read.
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        const std::string log = testsupport::ReadFile("AppLog.txt");
        for (const char* text : {"MainLoop : Main loop finished", "MainLoop : Music thread stopped",
                                 "CommonGlobalRelease : -- TOTAL APP FRAMES:", "CommonGlobalRelease : -- MIN APP FPS:",
                                 "CommonGlobalRelease : Common global release complete!"}) {
            EXPECT_NE(log.find(text), std::string::npos) << text << "\n" << log;
        }
        const ClosingStatistics stats = ReadClosingStatistics(log);
        EXPECT_LE(stats.lowest, stats.average);
        EXPECT_LE(stats.average, stats.highest);
    }
    {
        SCOPED_TRACE("two signals");
        testsupport::ScopedTempDir dir;
        CopyGameData();
        testsupport::WriteFile("ZRHab - config.ini", ConfigWith({}));
        const pid_t game = StartGame();
        ASSERT_TRUE(WaitForLogText(game, "MainLoop : Main loop running"));
        // Both arrive together when the stopped game continues.
        ASSERT_EQ(kill(game, SIGSTOP), 0);
        // Two different signals, because a standard signal sent again while it is still pending is
        // merged into one. Stopped, the game can handle neither until SIGCONT.
        ASSERT_EQ(kill(game, SIGINT), 0);
        ASSERT_EQ(kill(game, SIGTERM), 0);
        ASSERT_EQ(kill(game, SIGCONT), 0);
        const int status = WaitGame(game);
        // The second signal kills the process, so it has a terminating signal and no exit code.
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        // The order in which two pending signals are delivered is not fixed, so either may be the
        // one that ends it.
        EXPECT_TRUE(WTERMSIG(status) == SIGINT || WTERMSIG(status) == SIGTERM) << WTERMSIG(status);
        // Ending at once means that the closing release never got as far as its last line.
        EXPECT_EQ(testsupport::ReadFile("AppLog.txt").find("Common global release complete!"), std::string::npos);
    }
}

// The lock is checked before the log is opened: the refused copy says why in one line on stderr
// and leaves the running copy's log as it was.
TEST(ProgramRunTest, SecondCopyStopsWithOneLineAndLeavesTheLogAlone) {
    testsupport::ScopedTempDir dir;
    CopyGameData();
    testsupport::WriteFile("ZRHab - config.ini", ConfigWith({{"EXECUTION_TIME", "3000"}}));
    // Stands in for the first copy's log. A second copy that opened the log before checking the
    // lock would change this text.
    testsupport::WriteFile("AppLog.txt", "the running copy's lines\n");
    ASSERT_TRUE(Platform::AcquireInstanceLock("Vorodans: Ostrevan"));  // this process plays the first copy
    const int code = RunGame("stderr.txt");
    // Given back before the results are checked, so that the lock does not stay with the test
    // process and stop the games that later tests start.
    Platform::ReleaseInstanceLock();
    EXPECT_EQ(code, 255);
    EXPECT_EQ(testsupport::ReadFile("AppLog.txt"), "the running copy's lines\n");
    // Compared as a whole and not searched, so any further output on stderr fails the test.
    EXPECT_EQ(testsupport::ReadFile("stderr.txt"),
              "zrhab: another copy of the game is running in \"" + std::filesystem::current_path().string() +
                  "\"; this one stops.\n");
}

// A configuration that cannot serve stops start-up with the file and the reason in the log and
// on stderr, whatever log level the damaged file would have set.
TEST(ProgramRunTest, AnUnusableConfigurationFileIsNamedWithItsReason) {
    // The seed is fixed and the standard defines this generator's sequence, so the same 300 bytes
    // come out on every run and a failure can be repeated.
    std::mt19937 random(7);
    std::string noise(300, '\0');
    for (char& c : noise) c = static_cast<char>(random() & 0xFF);
    // The first byte that no text holds: a control character other than the blanks.
    std::size_t firstControl = 0;
    // Works out the offset that the program should report instead of writing it into the test.
    // Only bytes below 0x20 other than tab, line feed, vertical tab, form feed and carriage return
    // count; those from 0x80 up pass as text.
    for (; firstControl < noise.size(); ++firstControl) {
        // Without the cast, a byte from 0x80 up could be negative as a char and would wrongly
        // count as below 0x20.
        const unsigned char b = static_cast<unsigned char>(noise[firstControl]);
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\v' && b != '\f' && b != '\r') break;
    }
    // If the noise held no control character, the index would stand at the end and the expected
    // message would name a byte that is not part of the noise.
    ASSERT_LT(firstControl, noise.size());
    char byteText[64];
    // A byte of 0x01 at offset 12, for example, would give "byte 0x01 at offset 12 is not text".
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
        // A new folder for each case, so that the log and stderr searched below hold this run's
        // lines only.
        testsupport::ScopedTempDir dir;
        CopyGameData();
        testsupport::WriteFile("ZRHab - config.ini", c.content);
        EXPECT_EQ(RunGame("stderr.txt"), 255);
        const std::string expected = "Configuration file \"" +
                                     (std::filesystem::current_path() / "ZRHab - config.ini").string() +
                                     "\" cannot be used: " + c.reason;
        const std::string errors = testsupport::ReadFile("stderr.txt");
        // The same sentence is expected in both places, but the prefix differs: no blank before
        // the colon on stderr, one in the log.
        EXPECT_NE(errors.find("CommonGlobalInit: " + expected), std::string::npos) << errors;
        const std::string log = testsupport::ReadFile("AppLog.txt");
        EXPECT_NE(log.find("CommonGlobalInit : " + expected), std::string::npos) << log;
    }
}

TEST(ProgramRunTest, ALockFileThatCannotBeOpenedStopsStartUpAndSaysSo) {
    testsupport::ScopedTempDir dir;
    CopyGameData();
    testsupport::WriteFile("ZRHab - config.ini", ConfigWith({{"EXECUTION_TIME", "3000"}}));
    // A folder in its place: no permission bit opens it, whoever runs the test.
    std::filesystem::create_directory("Vorodans__Ostrevan.lock");
    EXPECT_EQ(RunGame("stderr.txt"), 255);
    const std::string errors = testsupport::ReadFile("stderr.txt");
    // The file name is the instance name with its colon and blank each turned into an underscore.
    // This line comes from the platform layer and gives the system's reason; the next one comes
    // from the program and says what follows from it.
    EXPECT_NE(errors.find("Platform: cannot open \"Vorodans__Ostrevan.lock\" (Is a directory)"), std::string::npos)
        << errors;
    EXPECT_NE(errors.find("zrhab: cannot take the lock file \"Vorodans__Ostrevan.lock\" that keeps one copy per "
                          "folder; this one stops."),
              std::string::npos)
        << errors;
    // Checked before the log is opened: no log is started.
    EXPECT_FALSE(std::filesystem::exists("AppLog.txt"));
}

TEST(ProgramRunTest, ALogFileThatCannotBeOpenedIsSaidOnStderrAndTheGameRunsOn) {
    testsupport::ScopedTempDir dir;
    CopyGameData();
    // One millisecond is enough, as only start-up and the exit code matter here.
    testsupport::WriteFile("ZRHab - config.ini", ConfigWith({{"EXECUTION_TIME", "1"}}));
    std::filesystem::create_directory("AppLog.txt");
    // Unlike the lock file, the log is not a condition for running: the game reports the failure,
    // plays on and still exits with 0.
    EXPECT_EQ(RunGame("stderr.txt"), 0);
    EXPECT_NE(testsupport::ReadFile("stderr.txt")
                  .find("C_Log: cannot open the log file \"AppLog.txt\" (Is a directory); this run writes no log"),
              std::string::npos);
}

TEST(ProgramRunDeathTest, MusicThreadThatCannotStartEndsTheProcessWithAnError) {
    testsupport::ScopedTempDir dir;
    // The statement runs in a child process, so neither the forced thread failure nor the exit
    // with code 2 reaches the test program itself, and the switch needs no resetting.
    EXPECT_EXIT(
        {
            Platform::SetThreadCreationFailsForTesting(true);
            MainLoop();
        },
        testing::ExitedWithCode(2), "");
}

}  // namespace
