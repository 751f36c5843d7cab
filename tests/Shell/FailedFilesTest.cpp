// The files that could not be read, named once each in the log's closing statistics.
#include "Services/FailedFiles.h"

#include <gtest/gtest.h>

#include <string>

#include "LogCapture.h"

namespace {

// Checks how failed reads are merged by file name, capped and reported. The list is shared by the
// whole process, so the fixture empties it before and after each test; otherwise counts would leak
// from one test into the next.
class FailedFilesTest : public ::testing::Test {
protected:
    FailedFilesTest() { ClearFailedFiles(); }
    ~FailedFilesTest() override { ClearFailedFiles(); }
};

TEST_F(FailedFilesTest, EachFileIsNamedOnceWithItsCountWhateverItsSpelling) {
    NoteFailedFile("data_files\\shaders.dat");
    NoteFailedFile("Tables\\Units\\Units.xml");
    // Differs from the line above in case only, and the next one in its slashes too; all three
    // count as one file.
    NoteFailedFile("TABLES\\UNITS\\UNITS.XML");
    NoteFailedFile("tables/units/units.xml");
    const std::vector<T_FailedFile> files = FailedFiles();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].name, "data_files\\shaders.dat");
    EXPECT_EQ(files[0].count, 1);
    EXPECT_EQ(files[1].name, "Tables\\Units\\Units.xml");  // as it first failed
    EXPECT_EQ(files[1].count, 3);
    // The count is printed only for a file that failed more than once.
    EXPECT_EQ(FailedFilesReport(), "Files that could not be read: \n  data_files\\shaders.dat\n"
                                   "  Tables\\Units\\Units.xml (3 times)\n");
}

TEST_F(FailedFilesTest, TheListIsBoundedAndCountsTheRest) {
    EXPECT_EQ(FailedFilesReport(), "");
    // With a limit of 64 this notes file0 to file68: 64 are kept and five are only counted.
    for (std::size_t i = 0; i < kMaxFailedFiles + 5; ++i) NoteFailedFile("file" + std::to_string(i));
    NoteFailedFile("file0");
    // file65 was never kept, so its second failure is counted again: six failed reads, though only
    // five different files.
    NoteFailedFile("file" + std::to_string(kMaxFailedFiles + 1));
    EXPECT_EQ(FailedFiles().size(), kMaxFailedFiles);
    EXPECT_EQ(FailedFiles()[0].count, 2);
    EXPECT_EQ(UnkeptFailedFileCount(), 6);
    const std::string report = FailedFilesReport();
    EXPECT_NE(report.find("  ... and 6 failed reads of files beyond the first 64\n"), std::string::npos) << report;
}

TEST_F(FailedFilesTest, TheClosingStatisticsNameTheFailedFiles) {
    testsupport::LogCapture log;
    ZR_LOG(LOG_LEVEL_ERROR, "Test", "Error Loading File: %s", "MAN\\Models\\Moon.E3D");
    NoteFailedFile("MAN\\Models\\Moon.E3D");
    // Capturing starts after the error is logged, so the text searched below comes from
    // PrintStatistics alone.
    testing::internal::CaptureStderr();
    C_Log::GetInstancePtr()->PrintStatistics();
    const std::string statistics = testing::internal::GetCapturedStderr();
    const std::size_t errors = statistics.find("Errors are listed below: \n");
    const std::size_t files = statistics.find("Files that could not be read: \n  MAN\\Models\\Moon.E3D\n");
    ASSERT_NE(errors, std::string::npos) << statistics;
    ASSERT_NE(files, std::string::npos) << statistics;
    // The failed files are listed after the errors.
    EXPECT_LT(errors, files);
}

}  // namespace
