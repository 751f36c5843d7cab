/*
 * Checks what C_Log leaves behind: the lines in AppLog.txt, the counters and kept texts it can be
 * asked for, and what it prints to stderr. The fixture gives a test its own temporary folder and a
 * fixed clock, so whole lines can be compared character by character. A typical test opens a log
 * with a threshold, sends it lines, reads the file while the log is still open, and, where the
 * statistics matter, captures stderr around Close, which prints them. Counting is separate from
 * writing: several tests never open the file and still expect exact counts.
 */
#include "Services/Log.h"
#include "Services/LogWarnings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Win32/Win32.h"
#include "TestSupport.h"

namespace {

// The clock value shows up as the leading 1234 of the expected lines, after the mark when the line
// is a warning. Changing it means changing those expected strings too.
DWORD FixedTime() { return 1234; }

// The tests reach the log both as dir.Path() / "AppLog.txt" and by the bare name "AppLog.txt", so
// they depend on the temporary folder being the working directory for as long as dir lives.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::SetTimeSourceForTesting(&FixedTime); }
    // The time source is set outside the fixture object and would outlast it. Clearing it here
    // also undoes the running clock that one test installs in place of FixedTime.
    void TearDown() override { Platform::SetTimeSourceForTesting(nullptr); }

    // Mostly called before the log is closed, so a line has to be readable in the file as soon as
    // the logging call returns; buffering lines until Close would break these tests.
    std::string Contents() { return testsupport::ReadFile(dir.Path() / "AppLog.txt"); }

    testsupport::ScopedTempDir dir;
};

// Nothing separates the clock from the file name, so an empty name gives "1234(42)" and a named
// one "1234Comun\XMLParser(7)". The error line carries no mark of its level.
TEST_F(LogTest, LineLayoutIsClockFileLineFunctionMessage) {
    C_Log log;
    log.Open(LOG_LEVEL_NORMAL);
    log.Log(LOG_OUT_FILE, LOG_LEVEL_NORMAL, "", 42, "Foo::Bar", "value %d of %s", 5, "six");
    log.Log(LOG_OUT_FILE, LOG_LEVEL_ERROR, "Comun\\XMLParser", 7, "CXMLParser::Parse", "bad");
    EXPECT_EQ(Contents(), "1234(42) : Foo::Bar : value 5 of six\n1234Comun\\XMLParser(7) : CXMLParser::Parse : bad\n");
}

// The listener gets the line without its newline. Of six calls three arrive: "early" comes through
// before Open has set a threshold, the normal line is dropped under the warning threshold, and
// "after" is sent once the listener is cleared. The vector is declared before the log, so the
// pointer handed over as context outlives it.
TEST_F(LogTest, TheListenerSeesEveryLineWrittenAndNoneBelowTheThreshold) {
    std::vector<std::string> seen;
    C_Log log;
    log.SetLineListener(
        [](void* context, const char* text) { static_cast<std::vector<std::string>*>(context)->push_back(text); },
        &seen);
    // Before the file opens too: the listener does not depend on it.
    log.Log(LOG_OUT_FILE, LOG_LEVEL_NORMAL, "", 1, "A::B", "early");
    log.Open(LOG_LEVEL_WARNING);
    log.Log(LOG_OUT_FILE, LOG_LEVEL_WARNING, "", 2, "A::B", "kept %d", 2);
    log.Log(LOG_OUT_FILE, LOG_LEVEL_NORMAL, "", 3, "A::B", "below the threshold");
    log.Report(LOG_LEVEL_ERROR, "", 4, "A::B", "reported");
    log.SetLineListener(nullptr, nullptr);
    log.Log(LOG_OUT_FILE, LOG_LEVEL_ERROR, "", 5, "A::B", "after");
    const std::vector<std::string> expected = {"1234(1) : A::B : early", "WARNING 1234(2) : A::B : kept 2",
                                               "1234(4) : A::B : reported"};
    EXPECT_EQ(seen, expected);
    log.Close();
}

// Only the message is a format string; the file name, the function name and the expanded arguments
// are copied as they are. A second formatting pass over the finished line would look for arguments
// that were never passed, and its %n would write through one.
TEST_F(LogTest, PercentSignsInPrefixAndArgumentsAreData) {
    C_Log log;
    log.Open(LOG_LEVEL_NORMAL);
    log.Log(LOG_OUT_FILE, LOG_LEVEL_NORMAL, "a%sb", 1, "C::%n%s", "%s", "50%d");
    EXPECT_EQ(Contents(), "1234a%sb(1) : C::%n%s : 50%d\n");
}

// A line is kept when its level is not above the threshold: with 15, level 15 is written and 16 is
// not. The same test gates the counters, so a dropped line is not counted either.
TEST_F(LogTest, ThresholdDecidesWhatIsWrittenAndCounted) {
    struct Case {
        int threshold;
        int level;
        bool kept;
    };
    const Case cases[] = {
        {0, 0, true},   {0, 5, false},  {0, 15, false}, {10, 5, true},  {10, 10, true},
        {10, 15, false}, {15, 15, true}, {15, 16, false}, {5, 5, true},  {5, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "threshold " << c.threshold << " level " << c.level);
        std::filesystem::remove("AppLog.txt");
        C_Log log;
        log.Open(c.threshold);
        log.Log(LOG_OUT_FILE, c.level, "", 1, "F", "m");
        EXPECT_EQ(Contents().empty(), !c.kept);
        const int counted = log.GetErrorCount() + log.GetWarningCount() + log.GetNormalCount();
        // Level 0 passes threshold 0 and is written, but belongs to none of the three counters, so
        // being written does not imply being counted.
        const bool countable = c.level == 5 || c.level == 10 || c.level == 15;
        EXPECT_EQ(counted, c.kept && countable ? 1 : 0);
        log.Close();
    }
}

// LogNormal writes the bare message, with no clock or place before it. The second Open on the same
// object replaces the threshold, and the count of 1 shows that the dropped call was not counted.
TEST_F(LogTest, LogNormalNeedsThresholdFifteen) {
    C_Log log;
    log.Open(LOG_LEVEL_WARNING);
    log.LogNormal(LOG_OUT_FILE, "dropped %d", 1);
    EXPECT_EQ(Contents(), "");
    log.Open(LOG_LEVEL_NORMAL);
    log.LogNormal(LOG_OUT_FILE, "kept %d%%", 2);
    EXPECT_EQ(Contents(), "kept 2%\n");
    EXPECT_EQ(log.GetNormalCount(), 1);
}

// The exclamation mark after the 5000 characters proves that the end of the line survives;
// formatting into a shorter fixed buffer would lose it.
TEST_F(LogTest, LongMessageIsWrittenWhole) {
    C_Log log;
    log.Open(LOG_LEVEL_NORMAL);
    const std::string big(5000, 'x');
    log.Log(LOG_OUT_FILE, LOG_LEVEL_NORMAL, "", 3, "F", "%s!", big.c_str());
    EXPECT_EQ(Contents(), "1234(3) : F : " + big + "!\n");
}

// LOG_OUT_BOX adds a box to the file line rather than replacing it, so all three messages are in
// the file. The box appears here as text on stderr, and switching boxes off silences that alone.
TEST_F(LogTest, MessageBoxOnlyWithBitThreeAndBoxesOn) {
    C_Log log;
    log.Open(LOG_LEVEL_NORMAL);
    testing::internal::CaptureStderr();
    log.SetMessageBoxes(false);
    log.Log(LOG_OUT_BOX, LOG_LEVEL_NORMAL, "", 1, "F", "quiet");
    log.SetMessageBoxes(true);
    log.Log(LOG_OUT_FILE, LOG_LEVEL_NORMAL, "", 2, "F", "file only");
    log.Log(LOG_OUT_BOX, LOG_LEVEL_NORMAL, "", 3, "F", "boxed");
    const std::string stderrText = testing::internal::GetCapturedStderr();
    EXPECT_EQ(stderrText.find("quiet"), std::string::npos);
    EXPECT_EQ(stderrText.find("file only"), std::string::npos);
    EXPECT_NE(stderrText.find("Log message"), std::string::npos);
    EXPECT_NE(stderrText.find("boxed"), std::string::npos);
    EXPECT_EQ(Contents(), "1234(1) : F : quiet\n1234(2) : F : file only\n1234(3) : F : boxed\n");
}

TEST_F(LogTest, StatisticsGoToDebuggerOutputOnly) {
    C_Log log;
    log.Open(LOG_LEVEL_NORMAL);
    log.Log(LOG_OUT_FILE, LOG_LEVEL_ERROR, "", 1, "F", "first error");
    log.Log(LOG_OUT_FILE, LOG_LEVEL_WARNING, "", 2, "F", "warn");
    log.Log(LOG_OUT_FILE, LOG_LEVEL_ERROR, "", 3, "F", "second error");
    log.LogNormal(LOG_OUT_FILE, "normal");
    // Taken before Close, so the last comparison shows that the statistics add nothing to the
    // file.
    const std::string before = Contents();
    testing::internal::CaptureStderr();
    log.Close();
    const std::string stats = testing::internal::GetCapturedStderr();
    EXPECT_EQ(stats,
              "\nLOG STATISTICS\n==============\nError count: 2\nWarning count: 1\nNormal count: 1\n==============\n"
              "Errors are listed below: \n1234(1) : F : first error\n1234(3) : F : second error\n"
              "Warnings are listed below, each kind once: \nWARNING 1234(2) : F : warn\n\n");
    EXPECT_EQ(Contents(), before);
}

// With no errors or warnings their headings are left out as well, not printed above an empty list.
TEST_F(LogTest, StatisticsWithoutErrorsHaveNoErrorList) {
    C_Log log;
    log.Open(LOG_LEVEL_NORMAL);
    log.LogNormal(LOG_OUT_FILE, "n");
    testing::internal::CaptureStderr();
    log.Close();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "\nLOG STATISTICS\n==============\nError count: 0\nWarning count: 0\nNormal count: 1\n==============\n\n");
}

TEST_F(LogTest, ClosingAnUnopenedLogPrintsNothingButCountingStillWorks) {
    C_Log log;
    log.Log(LOG_OUT_FILE, LOG_LEVEL_ERROR, "", 1, "F", "lost line");
    EXPECT_EQ(log.GetErrorCount(), 1);
    testing::internal::CaptureStderr();
    log.Close();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(std::filesystem::exists("AppLog.txt"));
}

DWORD g_tick = 0;
// Advances on every call, so a line that read the clock twice would shift the numbers expected
// below.
DWORD RunningTime() { return ++g_tick; }

// One error repeated all run long keeps one entry with its count, whatever the clock said.
TEST_F(LogTest, ARepeatedErrorKeepsOneEntryWithItsCount) {
    Platform::SetTimeSourceForTesting(&RunningTime);
    // The first line reads 1001 and the last 1000 + 100000 = 101000. The entry keeps the text of
    // the first occurrence, while GetLastErrorText follows the latest.
    g_tick = 1000;
    C_Log log;  // never opened: counting works all the same, and nothing is flushed 100,000 times
    for (int i = 0; i < 100000; ++i) log.Log(LOG_OUT_FILE, LOG_LEVEL_ERROR, "", 5, "F", "same %s", "error");
    EXPECT_EQ(log.GetErrorCount(), 100000);
    ASSERT_EQ(log.GetErrorTexts().size(), 1u);
    EXPECT_EQ(log.GetErrorTexts()[0].text, "1001(5) : F : same error");
    EXPECT_EQ(log.GetErrorTexts()[0].count, 100000);
    EXPECT_EQ(log.GetUnkeptErrorCount(), 0);
    EXPECT_EQ(log.GetLastErrorText(), "101000(5) : F : same error");
}

TEST_F(LogTest, DistinctErrorTextsStopAtTheBoundAndTheRestAreCounted) {
    C_Log log;
    // The bound is 256, so this makes 1000 texts, of which 0 to 255 are kept and 744 are not. The
    // repeat of 900 and the direct count bring the unkept to 746, and the total to 1003. The last
    // error text is updated even when its text is not kept.
    const int distinct = static_cast<int>(C_Log::kMaxErrorTexts) + 744;
    for (int i = 0; i < distinct; ++i) log.Log(LOG_OUT_FILE, LOG_LEVEL_ERROR, "", 1, "F", "error %d", i);
    log.Log(LOG_OUT_FILE, LOG_LEVEL_ERROR, "", 1, "F", "error %d", 3);     // kept: counts on its entry
    log.Log(LOG_OUT_FILE, LOG_LEVEL_ERROR, "", 1, "F", "error %d", 900);   // not kept: counted apart
    // A direct count keys on the whole text, digits included: a new text, and the list is full.
    log.Count(LOG_LEVEL_ERROR, "1234(1) : F : error 4");
    EXPECT_EQ(log.GetErrorCount(), distinct + 3);
    ASSERT_EQ(log.GetErrorTexts().size(), C_Log::kMaxErrorTexts);
    EXPECT_EQ(log.GetErrorTexts()[3].count, 2);
    EXPECT_EQ(log.GetErrorTexts()[4].count, 1);
    EXPECT_EQ(log.GetErrorTexts().back().text, "1234(1) : F : error 255");
    EXPECT_EQ(log.GetUnkeptErrorCount(), 746);
    EXPECT_EQ(log.GetLastErrorText(), "1234(1) : F : error 4");
}

TEST_F(LogTest, StatisticsListEachKeptTextOnceWithItsCountThenTheRest) {
    struct Case {
        int extraTexts;  // distinct texts beyond the first two
        std::string tail;
    };
    // Two texts are always there, so 254 extra ones fill the list exactly and need no tail, while
    // 257 make 259 and leave 3 over.
    const Case cases[] = {
        {0, ""},
        {static_cast<int>(C_Log::kMaxErrorTexts) - 2, ""},
        {static_cast<int>(C_Log::kMaxErrorTexts) + 1, "... and 3 more errors with texts beyond the first 256\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extraTexts);
        std::filesystem::remove("AppLog.txt");
        C_Log log;
        log.Open(LOG_LEVEL_NORMAL);
        log.Log(LOG_OUT_FILE, LOG_LEVEL_ERROR, "", 1, "F", "first error");
        log.Log(LOG_OUT_FILE, LOG_LEVEL_WARNING, "", 2, "F", "warn");
        log.Log(LOG_OUT_FILE, LOG_LEVEL_ERROR, "", 3, "F", "second error");
        log.Log(LOG_OUT_FILE, LOG_LEVEL_ERROR, "", 1, "F", "first error");
        log.Log(LOG_OUT_FILE, LOG_LEVEL_ERROR, "", 1, "F", "first error");
        std::string kept;
        for (int i = 0; i < c.extraTexts; ++i) {
            log.Log(LOG_OUT_FILE, LOG_LEVEL_ERROR, "", 4, "F", "extra %d", i);
            // The extras start at the third entry, so i = 253 is the last one listed.
            if (i + 2 < static_cast<int>(C_Log::kMaxErrorTexts))
                kept += "1234(4) : F : extra " + std::to_string(i) + "\n";
        }
        log.LogNormal(LOG_OUT_FILE, "normal");
        testing::internal::CaptureStderr();
        log.Close();
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "\nLOG STATISTICS\n==============\nError count: " + std::to_string(4 + c.extraTexts) +
                      "\nWarning count: 1\nNormal count: 1\n==============\n"
                      "Errors are listed below: \n1234(1) : F : first error (3 times)\n1234(3) : F : second error\n" +
                      kept + c.tail + "Warnings are listed below, each kind once: \nWARNING 1234(2) : F : warn\n\n");
    }
}

// A warning's line starts with its mark; the statistics name each kind (the place that logs it)
// once, by its first line and its count, whatever the values in its text.
TEST_F(LogTest, WarningsAreMarkedAndTheStatisticsNameEachKindOnce) {
    C_Log log;
    log.Open(LOG_LEVEL_NORMAL);
    log.Log(LOG_OUT_FILE, LOG_LEVEL_WARNING, "", 7, "Map::Load", "seed %d", 11);
    log.Log(LOG_OUT_FILE, LOG_LEVEL_NORMAL, "", 8, "Map::Load", "loaded");
    log.Log(LOG_OUT_FILE, LOG_LEVEL_WARNING, "", 7, "Map::Load", "seed %d", 12);
    log.Log(LOG_OUT_FILE, LOG_LEVEL_WARNING, "Comun\\Pack", 3, "Pack::Open", "short");
    log.Log(LOG_OUT_FILE, LOG_LEVEL_WARNING, "", 7, "Map::Load", "seed %d", 13);
    EXPECT_EQ(Contents(), "WARNING 1234(7) : Map::Load : seed 11\n1234(8) : Map::Load : loaded\n"
                          "WARNING 1234(7) : Map::Load : seed 12\nWARNING 1234Comun\\Pack(3) : Pack::Open : short\n"
                          "WARNING 1234(7) : Map::Load : seed 13\n");
    EXPECT_EQ(log.GetWarningCount(), 4);
    // Seeds 11, 12 and 13 share one place and so one kind, leaving two kinds for four warnings.
    // Errors are told apart by their text instead, where differing values make separate entries.
    ASSERT_EQ(GetLogWarningKinds(log).size(), 2u);
    EXPECT_EQ(GetLogWarningKinds(log)[0].count, 3);
    testing::internal::CaptureStderr();
    log.Close();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "\nLOG STATISTICS\n==============\nError count: 0\nWarning count: 4\nNormal count: 1\n==============\n"
              "Warnings are listed below, each kind once: \nWARNING 1234(7) : Map::Load : seed 11 (3 times)\n"
              "WARNING 1234Comun\\Pack(3) : Pack::Open : short\n\n");
}

TEST_F(LogTest, WarningKindsStopAtTheBoundAndTheRestAreCounted) {
    C_Log log;
    const int kinds = static_cast<int>(kMaxLogWarningKinds) + 5;
    for (int i = 0; i < kinds; ++i) log.Log(LOG_OUT_FILE, LOG_LEVEL_WARNING, "", i, "F", "w");
    log.Log(LOG_OUT_FILE, LOG_LEVEL_WARNING, "", 2, "F", "again");
    EXPECT_EQ(log.GetWarningCount(), kinds + 1);
    ASSERT_EQ(GetLogWarningKinds(log).size(), kMaxLogWarningKinds);
    EXPECT_EQ(GetLogWarningKinds(log)[2].count, 2);
    EXPECT_EQ(GetUnkeptLogWarningCount(log), 5);
}

// Failures that end the program reach the file whatever the threshold, and stderr.
TEST_F(LogTest, ReportsAreWrittenWhateverTheThresholdAndCopiedToStderr) {
    C_Log log;
    log.Open(LOG_LEVEL_NONE);
    testing::internal::CaptureStderr();
    log.Report(LOG_LEVEL_ERROR, "", 9, "Foo::Start", "cannot start: %s", "why");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Foo::Start: cannot start: why\n");
    EXPECT_EQ(Contents(), "1234(9) : Foo::Start : cannot start: why\n");
    EXPECT_EQ(log.GetErrorCount(), 1);
    EXPECT_EQ(log.GetLastErrorText(), "1234(9) : Foo::Start : cannot start: why");
}

TEST_F(LogTest, ALogFileThatCannotBeOpenedIsReportedOnStderrOnce) {
    // A folder where the file should be: no write permission can open it, whoever runs the test.
    std::filesystem::create_directory("AppLog.txt");
    C_Log log;
    testing::internal::CaptureStderr();
    // Open returns true even though the file could not be opened; IsOpen is what tells the two
    // outcomes apart.
    EXPECT_TRUE(log.Open(LOG_LEVEL_NORMAL));
    EXPECT_TRUE(log.Open(LOG_LEVEL_WARNING));  // tried again, not reported again
    const std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(log.IsOpen());
    EXPECT_EQ(reported, "C_Log: cannot open the log file \"AppLog.txt\" (Is a directory); this run writes no log\n");
    // Lines are lost, counting goes on, and closing prints no statistics.
    log.Log(LOG_OUT_FILE, LOG_LEVEL_ERROR, "", 1, "F", "lost");
    EXPECT_EQ(log.GetErrorCount(), 1);

    // Another name is reported in its turn.
    log.SetFileName("sub/AppLog.txt");
    testing::internal::CaptureStderr();
    log.Open(LOG_LEVEL_NORMAL);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "C_Log: cannot open the log file \"sub/AppLog.txt\" (No such file or directory); "
              "this run writes no log\n");
}

// Opening discards the old contents rather than appending, so a log that is to be kept must be
// copied before the next Open.
TEST_F(LogTest, OpenTruncatesAnEarlierRun) {
    testsupport::WriteFile("AppLog.txt", "old run\n");
    C_Log log;
    log.Open(LOG_LEVEL_NORMAL);
    log.LogNormal(LOG_OUT_FILE, "new");
    EXPECT_EQ(Contents(), "new\n");
}

}  // namespace
