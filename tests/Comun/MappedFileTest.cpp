// CMappedFile: read-only and read-write mappings.
#include "Comun/MappedFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestSupport.h"

namespace {

TEST(MappedFileTest, ANewReadWriteMappingHasTheRequestedSizeAndKeepsItAfterwards) {
    testsupport::ScopedTempDir dir;
    std::filesystem::create_directories("Maps");
    {
        CMappedFile file;
        // Mode 2 creates the missing file, and the folder is found although its case differs.
        ASSERT_EQ(file.Open("MAPS\\height.raw", 2, 8396802), MAPPED_FILE_OK);
        EXPECT_FALSE(file.Existed());
        EXPECT_EQ(file.GetSize(), 8396802u);
        ASSERT_NE(file.GetView(), nullptr);
        EXPECT_EQ(file.Write("hi", 100, 2), MAPPED_FILE_OK);
        file.Close();
    }
    // The file has exactly the requested length and is not rounded up to whole pages: with pages
    // of 4096 bytes it ends 2 bytes into page 2051.
    EXPECT_EQ(std::filesystem::file_size("Maps/height.raw"), 8396802u);
    CMappedFile file;
    // The size argument counts for new files only; asking for 1000 does not shorten the existing
    // one.
    ASSERT_EQ(file.Open("maps\\HEIGHT.RAW", 2, 1000), MAPPED_FILE_OK);
    EXPECT_TRUE(file.Existed());
    EXPECT_EQ(file.GetSize(), 8396802u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.GetView()) + 100, 2), "hi");
}

TEST(MappedFileTest, WritesPastTheEndFailAndCopyNothing) {
    testsupport::ScopedTempDir dir;
    CMappedFile file;
    ASSERT_EQ(file.Open("grid.bin", 1, 16), MAPPED_FILE_OK);
    const std::uint32_t size = file.GetSize();
    file.GetView()[size - 1] = 'z';
    // Only the first of the two bytes would fit. The write is refused as a whole, so 'z' survives.
    EXPECT_EQ(file.Write("ab", size - 1, 2), MAPPED_FILE_FAIL);
    EXPECT_EQ(file.GetView()[size - 1], 'z');
    // In 32 bits this offset plus 2 wraps round to 1, which a plain check of the sum against the
    // size would accept.
    EXPECT_EQ(file.Write("ab", 0xFFFFFFFFu, 2), MAPPED_FILE_FAIL);
    EXPECT_EQ(file.Write("ab", size - 2, 2), MAPPED_FILE_OK);
    file.Close();
    // Close drops the view, so a later write has no target and must fail.
    EXPECT_EQ(file.Write("ab", 0, 2), MAPPED_FILE_FAIL);
}

TEST(MappedFileTest, ReadMappingsNeedAnExistingNonEmptyFile) {
    testsupport::ScopedTempDir dir;
    testsupport::WriteFile("data.bin", "mapped bytes");
    testsupport::WriteFile("empty.bin", "");
    CMappedFile file;
    ASSERT_EQ(file.Open("DATA.BIN", 0, 0), MAPPED_FILE_OK);
    EXPECT_TRUE(file.Existed());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.GetView()), file.GetSize()), "mapped bytes");
    file.Close();
    EXPECT_EQ(file.GetView(), nullptr);

    EXPECT_EQ(file.Open("missing.bin", 0, 0), MAPPED_FILE_FAIL);
    EXPECT_FALSE(file.Existed());
    // The file exists, so it is mode 3 itself that is refused.
    EXPECT_EQ(file.Open("data.bin", 3, 0), MAPPED_FILE_FAIL);
    EXPECT_EQ(file.Open("empty.bin", 1, 0), MAPPED_FILE_FAIL);  // nothing to map
    EXPECT_EQ(file.Open("..\\data.bin", 0, 0), MAPPED_FILE_FAIL);
}

}  // namespace
