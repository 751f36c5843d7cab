// CTexto::Init over pack slot 1 and the loose tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Comun/Texto.h"
#include "DataFileTestSupport.h"

namespace {

using datatest::CountOf;
using datatest::DataFileFixture;

class TextoFileTest : public DataFileFixture {};

TEST_F(TextoFileTest, LoadsFromThePasswordZipOfSlotOne) {
    datatest::MakeZip(Path("data_files/flagani.dat"),
                      {{"Textos.txt", "TXT99 = \"fallback\"\r\nTXT1 = \"one|ntwo\"\r\nTXT2 = \"Hi |s1|\""},
                       {"TextosVisores.txt", "TXT1 = \"viewer\"\n"}},
                      datatest::ArchivePassword());
    CTexto table;
    ASSERT_TRUE(table.Init("Textos.txt"));
    EXPECT_STREQ(table.GetText(1), "one|ntwo");
    EXPECT_EQ(table.GetTextJoined(1), "one\ntwo\n");
    EXPECT_EQ(table.FormatText(2, {"there"}), "Hi there");
    EXPECT_STREQ(table.GetText(3), "fallback");

    CTexto viewers;
    ASSERT_TRUE(viewers.Init("TextosVisores.txt"));
    EXPECT_STREQ(viewers.GetText(1), "viewer");
}

TEST_F(TextoFileTest, LoadsTheSampleTablesFromTheLooseTree) {
    CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
    for (const char* name : {"Textos.txt", "TextosVisores.txt"}) {
        std::filesystem::copy_file(std::filesystem::path(ZRHAB_SOURCE_DIR) / "data" / name, Path(name));
        CTexto table;
        ASSERT_TRUE(table.Init(name)) << name;
        EXPECT_NE(table.Find(99), nullptr) << name;
        EXPECT_STREQ(table.GetText(21999), table.GetText(99)) << name;
    }
    EXPECT_EQ(CountOf(LogText(), "Error parsing text"), 0);
}

TEST_F(TextoFileTest, AMissingFileLeavesTheTableAsItWas) {
    CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
    CTexto table;
    const std::string before = "TXT7 = \"kept\"\n";
    table.LoadBuffer(before.data(), before.size());
    EXPECT_FALSE(table.Init("Textos.txt"));
    EXPECT_STREQ(table.GetText(7), "kept");

    CTexto empty;
    EXPECT_FALSE(empty.Init("Textos.txt"));
    EXPECT_STREQ(empty.GetText(7), "Not Valid Text File");
    EXPECT_EQ(empty.FormatText(7, {"x"}), "Not Valid Text File");
}

}  // namespace
