// Game paths resolved against the Linux tree under the working directory.
#include "Comun/LoosePath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestSupport.h"

namespace {

// GoogleTest builds a new fixture for each test, so m_dir exists before SetUp runs and every test
// starts with just Units.xml in Data/Tables.
class LoosePathTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The cache outlives a single test; entries from an earlier one would describe a different
        // tree.
        ClearLoosePathCache();
        std::filesystem::create_directories("Data/Tables");
        testsupport::WriteFile("Data/Tables/Units.xml", "units");
    }
    testsupport::ScopedTempDir m_dir;
};

TEST_F(LoosePathTest, GamePathsFindTheirFileWhateverTheCaseAndSeparators) {
    struct Case {
        const char* gamePath;
        const char* resolved;  // null: refused or missing
    };
    // Either separator works, doubled ones collapse and a leading dot component is dropped. A ".."
    // component is refused even where the path would stay inside the tree, as are rooted, drive
    // and empty paths. Folders resolve like files.
    const Case cases[] = {
        {"Data/Tables/Units.xml", "Data/Tables/Units.xml"},
        {"Data\\Tables\\Units.xml", "Data/Tables/Units.xml"},
        {"DATA\\TABLES\\UNITS.XML", "Data/Tables/Units.xml"},
        {"data\\tables/units.XML", "Data/Tables/Units.xml"},
        {".\\Data\\\\Tables\\Units.xml", "Data/Tables/Units.xml"},
        {"DATA\\TABLES", "Data/Tables"},
        {"Data\\Missing\\Units.xml", nullptr},
        {"Data\\Tables\\Missing.xml", nullptr},
        {"Data\\Tables\\..\\Tables\\Units.xml", nullptr},
        {"..\\outside.txt", nullptr},
        {"\\Data\\Tables\\Units.xml", nullptr},
        {"/etc/passwd", nullptr},
        {"C:\\Data\\Tables\\Units.xml", nullptr},
        {"", nullptr},
        {"\\", nullptr},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a result left from the previous row cannot satisfy the
        // comparison.
        std::string out;
        EXPECT_EQ(ResolveLoosePath(c.gamePath, &out), c.resolved != nullptr) << c.gamePath;
        if (c.resolved) {
            EXPECT_EQ(out, c.resolved) << c.gamePath;
        }
        EXPECT_EQ(LoosePathExists(c.gamePath), c.resolved != nullptr) << c.gamePath;
    }
    EXPECT_FALSE(ResolveLoosePath(nullptr, nullptr));
    EXPECT_FALSE(IsSafeLoosePath("a\\..\\b"));
    // Whole components are compared with "..", so a name that merely begins with two dots stays
    // allowed.
    EXPECT_TRUE(IsSafeLoosePath("a\\..b\\c"));
}

TEST_F(LoosePathTest, TheExactSpellingWinsOverAnotherCase) {
    // Puts two names differing only in case side by side, which needs a case-sensitive file
    // system.
    testsupport::WriteFile("Data/Tables/units.xml", "lower");
    std::string out;
    ASSERT_TRUE(ResolveLoosePath("Data\\Tables\\units.xml", &out));
    EXPECT_EQ(out, "Data/Tables/units.xml");
    ASSERT_TRUE(ResolveLoosePath("Data\\Tables\\Units.xml", &out));
    EXPECT_EQ(out, "Data/Tables/Units.xml");
    // Neither spelling given: the first in byte order.
    ASSERT_TRUE(ResolveLoosePath("DATA\\TABLES\\UNITS.XML", &out));
    // 'U' is 0x55 and 'u' is 0x75, so Units.xml sorts first.
    EXPECT_EQ(out, "Data/Tables/Units.xml");
}

TEST_F(LoosePathTest, FilesMadeOrRemovedAfterALookupAreSeen) {
    std::string out;
    // The miss has to come before the file is made: a remembered miss must not hide the new file.
    // The rename below checks the opposite, a remembered hit for a name that is gone.
    EXPECT_FALSE(ResolveLoosePath("data\\tables\\new.xml", &out));
    testsupport::WriteFile("Data/Tables/New.xml", "new");
    ASSERT_TRUE(ResolveLoosePath("data\\tables\\new.xml", &out));
    EXPECT_EQ(out, "Data/Tables/New.xml");
    std::filesystem::rename("Data/Tables/New.xml", "Data/Tables/Renamed.xml");
    EXPECT_FALSE(ResolveLoosePath("data\\tables\\new.xml", &out));
    ASSERT_TRUE(ResolveLoosePath("data\\tables\\RENAMED.xml", &out));
    EXPECT_EQ(out, "Data/Tables/Renamed.xml");
}

TEST_F(LoosePathTest, PathsForWritingNeedTheirFoldersOnly) {
    std::string out;
    // Folders take their spelling from the disk, while a file name that does not exist yet is kept
    // as given.
    ASSERT_TRUE(ResolveLoosePathForWrite("DATA\\TABLES\\Fresh.bin", &out));
    EXPECT_EQ(out, "Data/Tables/Fresh.bin");
    // An existing file keeps its own spelling, so writing replaces it instead of adding UNITS.XML
    // beside it.
    ASSERT_TRUE(ResolveLoosePathForWrite("data\\tables\\UNITS.XML", &out));
    EXPECT_EQ(out, "Data/Tables/Units.xml");
    EXPECT_FALSE(ResolveLoosePathForWrite("Data\\NoFolder\\Fresh.bin", &out));
    EXPECT_FALSE(ResolveLoosePathForWrite("..\\Fresh.bin", &out));
}

}  // namespace
