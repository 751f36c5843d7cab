// The command line, the game-folder test and the headless notice of the start-up.
#include "Shell/StartupChecks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "TestSupport.h"

namespace {

// Checks the decisions taken before the game proper starts: what the command line asks for,
// whether the current folder holds game data, and what a headless run prints. A line is first
// parsed into an action, and the answer step then turns that action into printed text and an exit
// code, with -1 meaning that the game goes on. The folder test works in the same two steps, a list
// of missing packs first and a message built from it second. Looking for packs goes through a
// process-wide path cache, which has to be cleared whenever the folder or its files change.
TEST(StartupChecksTest, TheCommandLineAsksForHelpTheVersionOrTheGame) {
    struct Case {
        const char* line;
        E_CommandLineAction action;
        const char* unknown;
    };
    const Case cases[] = {
        {"", E_CommandLineAction::Run, ""},
        {"   ", E_CommandLineAction::Run, ""},
        {"--help", E_CommandLineAction::Help, ""},
        {"-h", E_CommandLineAction::Help, ""},
        {"--version", E_CommandLineAction::Version, ""},
        {" \t--version ", E_CommandLineAction::Version, ""},
        // Help wins over whatever else is there, the first unknown word is named.
        {"--bogus --help", E_CommandLineAction::Help, ""},
        {"--bogus other", E_CommandLineAction::Unknown, "--bogus"},
        {"-help", E_CommandLineAction::Unknown, "-help"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const T_CommandLine parsed = ParseCommandLine(c.line);
        EXPECT_EQ(parsed.action, c.action);
        // The unknown word is compared only for the Unknown action, so the empty strings in the
        // other rows are not checked.
        if (c.action == E_CommandLineAction::Unknown) {
            EXPECT_EQ(parsed.unknown, c.unknown);
        }
    }
    // A null line counts as an empty one and runs the game.
    EXPECT_EQ(ParseCommandLine(nullptr).action, E_CommandLineAction::Run);
    EXPECT_EQ(AnswerCommandLine(ParseCommandLine("")), -1);
}

// Both spellings are accepted, with a space or with an equals sign. A missing value makes the line
// Unknown, and a script already read is kept even when a later word is refused, as the last row
// shows.
TEST(StartupChecksTest, TheCommandLineNamesAnInputScript) {
    const struct {
        const char* line;
        E_CommandLineAction action;
        const char* script;
    } cases[] = {
        {"--input-script walk.txt", E_CommandLineAction::Run, "walk.txt"},
        {"--input-script=scripts/walk.txt", E_CommandLineAction::Run, "scripts/walk.txt"},
        {"  --input-script \t walk.txt  ", E_CommandLineAction::Run, "walk.txt"},
        {"--input-script", E_CommandLineAction::Unknown, ""},
        {"--input-script=", E_CommandLineAction::Unknown, ""},
        {"--input-script walk.txt --bogus", E_CommandLineAction::Unknown, "walk.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const T_CommandLine parsed = ParseCommandLine(c.line);
        EXPECT_EQ(parsed.action, c.action);
        EXPECT_EQ(parsed.inputScript, c.script);
    }
    // An option without its value gets its own message instead of the unknown-argument one, but
    // the same exit code 2.
    testing::internal::CaptureStderr();
    EXPECT_EQ(AnswerCommandLine(ParseCommandLine("--input-script")), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "zrhab: \"--input-script\" needs a value\n" + UsageText());
}

TEST(StartupChecksTest, HelpAndVersionAnswerOnStdoutAndAnUnknownArgumentOnStderr) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(AnswerCommandLine(ParseCommandLine("--help")), 0);
    EXPECT_EQ(AnswerCommandLine(ParseCommandLine("--version")), 0);
    // Both answers fall into one capture, so this also proves that neither prints anything beyond
    // its own text.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), UsageText() + VersionText());
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(VersionText().rfind("zrhab ", 0), 0u);
    EXPECT_NE(UsageText().find("--version"), std::string::npos);
    testing::internal::CaptureStderr();
    EXPECT_EQ(AnswerCommandLine(ParseCommandLine("--bogus")), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "zrhab: unknown argument \"--bogus\"\n" + UsageText());
}

// A problem is reported only when the number of missing packs reaches the total: 1 missing of 41
// gives an empty string, 4 of 4 gives the message.
TEST(StartupChecksTest, AFolderIsAGameFolderWhenAnyOfItsPacksIsThere) {
    EXPECT_EQ(GameFolderProblem({}, 41), "");
    EXPECT_EQ(GameFolderProblem({"data_files\\ani.dat"}, 41), "");
    const std::vector<std::string> all = {"data_files\\ani.dat", "data_files\\flagani.dat", "data_files\\trees.dat",
                                          "data_files\\misc.dat"};
    const std::string problem = GameFolderProblem(all, all.size());
    EXPECT_NE(problem.find("no game data in \"" + std::filesystem::current_path().string() + "\""), std::string::npos)
        << problem;
    // The message lists the first three packs and shortens the rest to dots, and it turns the
    // backslashes of the pack names into forward slashes.
    EXPECT_NE(problem.find("none of the 4 packs of data_files/ is there (data_files/ani.dat, data_files/flagani.dat, "
                           "data_files/trees.dat, ...)"),
              std::string::npos)
        << problem;
    EXPECT_NE(problem.find("Start the game from its folder"), std::string::npos);
}

TEST(StartupChecksTest, TheMissingPacksAreTheFixedSlotsPacksNotOnDisk) {
    testsupport::ScopedTempDir dir;
    ClearLoosePathCache();
    const std::size_t packCount = CDataFileManager::FIXED_SLOT_COUNT - 2;  // two slots are read loose
    EXPECT_EQ(CDataFileManager::MissingFixedPacks().size(), packCount);
    std::filesystem::create_directory("data_files");
    testsupport::WriteFile("data_files/tables.dat", "x");
    // The count above has already looked for every pack, so without this clearing the new file
    // could still be taken as missing.
    ClearLoosePathCache();
    const std::vector<std::string> missing = CDataFileManager::MissingFixedPacks();
    EXPECT_EQ(missing.size(), packCount - 1);
    for (const std::string& name : missing) EXPECT_NE(name, "data_files\\tables.dat");
    // A single pack on disk is enough: packCount - 1 missing is below packCount, so there is no
    // problem to report.
    EXPECT_EQ(GameFolderProblem(missing, packCount), "");
    EXPECT_STREQ(CDataFileManager::FixedPackName(15), "data_files\\tables.dat");
    // The first index past the last slot gives null rather than a name.
    EXPECT_EQ(CDataFileManager::FixedPackName(CDataFileManager::FIXED_SLOT_COUNT), nullptr);
    // The temporary folder goes away with the test, so its cached paths must not reach the next
    // one.
    ClearLoosePathCache();
}

TEST(StartupChecksTest, TheHeadlessNoticeSaysHowToStopTheGame) {
    const std::string text = HeadlessRunningText(4242);
    EXPECT_NE(text.find("runs headless"), std::string::npos);
    EXPECT_NE(text.find("Ctrl+C"), std::string::npos);
    EXPECT_NE(text.find("kill 4242"), std::string::npos);
    // The first line break must be the last character, which rules out both a second line and a
    // missing line end.
    EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line";
}

}  // namespace
