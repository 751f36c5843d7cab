// CTexto::Init over pack slot 1 and the loose tree.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "Comun/Texto.h"
#include "DataFileTestSupport.h"

namespace {

using datatest::CountOf;
using datatest::DataFileFixture;

class TextoFileTest : public DataFileFixture {};

TEST_F(TextoFileTest, LoadsFromThePasswordZipOfSlotOne) {
    // The pack has to exist before Init. The last line of Textos.txt has no line end and must
    // still be loaded as text 2.
    datatest::MakeZip(Path("data_files/flagani.dat"),
                      {{"Textos.txt", "TXT99 = \"fallback\"\r\nTXT1 = \"one|ntwo\"\r\nTXT2 = \"Hi |s1|\""},
                       {"TextosVisores.txt", "TXT1 = \"viewer\"\n"}},
                      datatest::ArchivePassword());
    CTexto table;
    ASSERT_TRUE(table.Init("Textos.txt"));
    EXPECT_STREQ(table.GetText(1), "one|ntwo");
    // GetText gives the stored text with its |n marks, while the joined form splits there and ends
    // every line, the last one too, with a line feed.
    EXPECT_EQ(table.GetTextJoined(1), "one\ntwo\n");
    EXPECT_EQ(table.FormatText(2, {"there"}), "Hi there");
    EXPECT_STREQ(table.GetText(3), "fallback");

    // Each CTexto holds its own texts, so id 1 can mean something else here.
    CTexto viewers;
    ASSERT_TRUE(viewers.Init("TextosVisores.txt"));
    EXPECT_STREQ(viewers.GetText(1), "viewer");
}

TEST_F(TextoFileTest, LoadsTheSampleTablesFromTheLooseTree) {
    // Set before Init, so that the tables come from the files copied below and not from a pack.
    CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
    for (const char* name : {"Textos.txt", "TextosVisores.txt"}) {
        std::filesystem::copy_file(std::filesystem::path(ZRHAB_SOURCE_DIR) / "data" / name, Path(name));
        CTexto table;
        ASSERT_TRUE(table.Init(name)) << name;
        EXPECT_NE(table.Find(99), nullptr) << name;
        // 21999 is the highest valid id and is expected to have no text in the samples, so it
        // answers with text 99.
        EXPECT_STREQ(table.GetText(21999), table.GetText(99)) << name;
    }
    EXPECT_EQ(CountOf(LogText(), "Error parsing text"), 0);
}

// The loading screen picks a quote and its author, a hint and the hint's title; every id it can
// pick has a text of its own in both tables, so no loading screen shows the fallback.
TEST_F(TextoFileTest, EveryLoadingScreenTextHasItsOwnTextInBothTables) {
    CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
    struct Range {
        int first;
        int count;
    };
    // Each range is a first id and a count: 19000 with 190 covers 19000 to 19189.
    const Range ranges[] = {{19000, 190}, {19300, 190}, {20800, 61}, {20899, 1}, {20900, 64}, {20999, 1}};
    for (const char* name : {"Textos.txt", "TextosVisores.txt"}) {
        std::filesystem::copy_file(std::filesystem::path(ZRHAB_SOURCE_DIR) / "data" / name, Path(name));
        CTexto table;
        ASSERT_TRUE(table.Init(name)) << name;
        std::set<std::string> quotes;
        for (const Range& range : ranges) {
            for (int id = range.first; id < range.first + range.count; ++id) {
                // Find answers null for a missing id; GetText would answer the fallback and hide
                // the gap.
                const char* text = table.Find(id);
                ASSERT_NE(text, nullptr) << name << " id " << id;
                EXPECT_GT(std::strlen(text), 3u) << name << " id " << id;
                // A placeholder that gets no argument stays in the text as |s1| and would be seen
                // on the screen.
                EXPECT_EQ(CTexto::CountPlaceholders(text), 0) << name << " id " << id;
                // Only the texts of this first range must differ from one another, and only within
                // one table, as the set is made anew for each.
                if (range.first == 19000) {
                    EXPECT_TRUE(quotes.insert(text).second) << name << " repeats " << text;
                }
            }
        }
        // 19000 + 190 must be free. A text added at the end of the range fails here until the
        // count above grows with it.
        EXPECT_EQ(table.Find(19190), nullptr) << name;
    }
    EXPECT_EQ(CountOf(LogText(), "Error parsing text"), 0);
}

TEST_F(TextoFileTest, AMissingFileLeavesTheTableAsItWas) {
    // No file is copied in this test, so Init finds nothing to open.
    CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
    CTexto table;
    const std::string before = "TXT7 = \"kept\"\n";
    table.LoadBuffer(before.data(), before.size());
    EXPECT_FALSE(table.Init("Textos.txt"));
    EXPECT_STREQ(table.GetText(7), "kept");

    CTexto empty;
    EXPECT_FALSE(empty.Init("Textos.txt"));
    // With neither text 7 nor text 99 the fixed text is the answer, and FormatText gives the same
    // one.
    EXPECT_STREQ(empty.GetText(7), "Not Valid Text File");
    EXPECT_EQ(empty.FormatText(7, {"x"}), "Not Valid Text File");
}

}  // namespace
