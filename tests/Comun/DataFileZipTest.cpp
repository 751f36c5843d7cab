// CDataFile over password-protected zip archives.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Comun/DataFile.h"
#include "Comun/DataFileManager.h"
#include "DataFileTestSupport.h"

namespace {

using datatest::CountOf;
using datatest::DataFileFixture;
using datatest::MakeZip;

// Builds small archives in the data folder, selects them by slot number in a CDataFile, and checks
// lookup by game path, the bytes read and the lines left in the process log. An archive has to be
// on disk before SelectPack runs. The manager and the log are shared by the whole process, so the
// fixture resets them around a test. ReadAll takes the size of the open entry, expects a single
// Read to fill that many bytes, and leaves the file at its end.
std::string ReadAll(CDataFile& file) {
    std::string bytes(static_cast<std::size_t>(file.GetSize()), '\0');
    EXPECT_TRUE(file.Read(bytes.data(), file.GetSize()));
    return bytes;
}

class DataFileZipTest : public DataFileFixture {};

// Stored names use "/" and mixed case, while callers ask with "\" in any case, so tank/Body.mdl in
// slot 2 is found as rts\models\TANK\body.MDL.
TEST_F(DataFileZipTest, EntriesAreNamedWithTheSlotPrefixAndFoldersAreLeftOut) {
    // Slot 2 lists its entries under "RTS\Models\".
    MakeZip(Path("data_files/scenelem.dat"),
            {{"tank/", ""}, {"tank/Body.mdl", "body bytes"}, {"tree.x", "tree"}, {"README", "no dot"}},
            datatest::ArchivePassword());
    CDataFile file;
    ASSERT_TRUE(file.SelectPack(2));
    ASSERT_TRUE(file.Open("rts\\models\\TANK\\body.MDL"));
    EXPECT_TRUE(file.IsFromPack());
    // The name comes back in upper case, whatever case was stored or asked for.
    EXPECT_STREQ(file.GetName(), "RTS\\MODELS\\TANK\\BODY.MDL");
    EXPECT_EQ(ReadAll(file), "body bytes");
    ASSERT_TRUE(file.Open("RTS\\Models\\tree.x"));
    EXPECT_EQ(ReadAll(file), "tree");
    // A folder is not found with or without its closing separator, and neither is an entry whose
    // name has no dot.
    EXPECT_FALSE(file.FileExists("RTS\\MODELS\\TANK\\"));
    EXPECT_FALSE(file.FileExists("RTS\\MODELS\\TANK"));
    EXPECT_FALSE(file.FileExists("RTS\\MODELS\\README"));
    EXPECT_FALSE(file.FileExists("tank\\body.mdl"));  // without the prefix
    EXPECT_EQ(CountOf(LogText(), "Zip:"), 0);
    EXPECT_EQ(CountOf(LogText(), datatest::ArchivePassword()), 0);
}

TEST_F(DataFileZipTest, StoredAndUnencryptedEntriesReadToo) {
    // The null password leaves the entry unencrypted and false stores it uncompressed. Slot 15
    // adds no prefix, so the stored path alone is the game path.
    MakeZip(Path("data_files/tables.dat"), {{"Tables/A.xml", std::string(5000, 'z')}}, nullptr, false);
    CDataFile file;
    ASSERT_TRUE(file.SelectPack(15));
    ASSERT_TRUE(file.Open("tables\\a.xml"));
    EXPECT_EQ(ReadAll(file), std::string(5000, 'z'));
}

TEST_F(DataFileZipTest, AWrongPasswordLogsTwoLinesAndFallsBackToTheLooseFile) {
    MakeZip(Path("data_files/tables.dat"), {{"Tables/Units.xml", "packed"}}, "not the password");
    CDataFile file;
    ASSERT_TRUE(file.SelectPack(15));  // the directory is not encrypted
    EXPECT_TRUE(file.FileExists("Tables\\Units.xml"));
    // No loose file exists yet, so the failed extraction has nothing to fall back to and Open
    // fails, although FileExists has just answered true from the directory.
    EXPECT_FALSE(file.Open("Tables\\Units.xml"));
    std::string log = LogText();
    EXPECT_EQ(CountOf(log, "Zip: No se ha podido extraer bien el fichero Tables\\Units.xml del zip "
                           "data_files\\tables.dat \n"),
              1);
    EXPECT_EQ(CountOf(log, "Zip: Tipo de error: "), 1);

    Write("Tables/Units.xml", "loose");
    ASSERT_TRUE(file.Open("Tables\\Units.xml"));
    EXPECT_FALSE(file.IsFromPack());
    EXPECT_EQ(ReadAll(file), "loose");
    log = LogText();
    // The second Open tried the pack again before taking the loose file, so the count goes from 1
    // to 2 even though that Open succeeded.
    EXPECT_EQ(CountOf(log, "Zip: No se ha podido extraer bien el fichero"), 2);
    // Neither the configured password nor the one used to write the archive may reach the log.
    EXPECT_EQ(CountOf(log, datatest::ArchivePassword()), 0);
    EXPECT_EQ(CountOf(log, "not the password"), 0);
}

TEST_F(DataFileZipTest, ACorruptEntryFailsItsChecksumAndFallsBack) {
    const std::string body(4096, 'q');
    MakeZip(Path("data_files/tables.dat"), {{"Tables/A.bin", body}, {"Tables/B.bin", "fine"}}, nullptr, false);
    // Flip a byte inside the stored data of the first entry.
    std::string bytes = testsupport::ReadFile(Path("data_files/tables.dat"));
    // The search works only because the entry is stored raw and unencrypted; deflated, the 4096
    // equal bytes would not appear in the archive.
    const std::size_t at = bytes.find(body);
    ASSERT_NE(at, std::string::npos);
    // Offset 100 lies well inside the 4096 bytes, and replacing one byte keeps the length, so the
    // directory still lists both entries and just the checksum of A.bin is wrong.
    bytes[at + 100] = 'X';
    testsupport::WriteFile(Path("data_files/tables.dat"), bytes);

    CDataFile file;
    ASSERT_TRUE(file.SelectPack(15));
    EXPECT_FALSE(file.Open("Tables\\A.bin"));
    EXPECT_EQ(CountOf(LogText(), "Zip: No se ha podido extraer bien el fichero Tables\\A.bin"), 1);
    ASSERT_TRUE(file.Open("Tables\\B.bin"));
    EXPECT_EQ(ReadAll(file), "fine");
}

TEST_F(DataFileZipTest, ADatPackIsKnownByItsMagicAndNeverAskedAsAZip) {
    struct Case {
        const char* what;
        std::string bytes;
        bool selected;
        std::int32_t error;
        int zipLines;  // the zip attempt's two lines, written only for a file without the Dat magic
    };
    // The three packs differ in the header alone: good has version 256, the second has 255, and
    // badMagic changes the first letter.
    const std::string good = datatest::MakeDat({{"A.TXT", "a"}});
    std::string badMagic = good;
    badMagic[0] = 'X';
    const Case cases[] = {
        {"a Dat pack", good, true, DF_ERROR_NONE, 0},
        {"a Dat pack of another version", datatest::MakeDat({{"A.TXT", "a"}}, 255), false, DF_ERROR_BAD_VERSION, 0},
        {"a Dat pack with a broken magic", badMagic, false, DF_ERROR_BAD_MAGIC, 2},
    };
    for (const Case& c : cases) {
        // All cases reuse slot 15 and one log, so the manager must forget the previous pack and
        // the log must be emptied before the next file is written.
        ResetManager();
        std::filesystem::resize_file(Path("capture.txt"), 0);
        Write("data_files/tables.dat", c.bytes);
        CDataFile file;
        EXPECT_EQ(file.SelectPack(15), c.selected) << c.what;
        EXPECT_EQ(file.GetError(), c.error) << c.what;
        const std::string log = LogText();
        EXPECT_EQ(CountOf(log, "Zip:"), c.zipLines) << c.what << "\n" << log;
        // Just one of the two lines carries this text, so 2 / 2 gives 1 for the broken magic and 0
        // / 2 gives 0 for the others.
        EXPECT_EQ(CountOf(log, "Not a zip archive"), c.zipLines / 2) << c.what;
        EXPECT_EQ(CountOf(log, "Dat: No se ha podido abrir"), 0) << c.what;
        if (c.selected) {
            ASSERT_TRUE(file.Open("a.txt")) << c.what;
            EXPECT_EQ(ReadAll(file), "a");
        }
    }
}

TEST_F(DataFileZipTest, TheStartUpListingSizesBuffersAndAnswersExistenceWhenLooseOnly) {
    MakeZip(Path("data_files/tables.dat"), {{"Tables/Big.xml", std::string(3000, 'b')}, {"Tables/Small.xml", "s"}},
            datatest::ArchivePassword());
    CDataFileManager* manager = CDataFileManager::GetInstancePtr();
    manager->SetLooseFilesOnly(true);
    {
        CDataFile working;
        manager->BuildNameMaps(&working);
        EXPECT_FALSE(working.IsOpen());
    }
    EXPECT_EQ(manager->GetLargestEntrySize(15), 3000);
    // The slot counts with its largest entry, not the sum: 3000 and 1 byte give 3000, to which the
    // map buffer is added.
    EXPECT_EQ(manager->GetTotalBufferCapacity(), 3000u + CDataFileManager::MAP_BUFFER_SIZE);
    EXPECT_EQ(CountOf(LogText(), "Zip:"), 0);  // failures of the start-up listing are not logged

    CDataFile file;
    ASSERT_TRUE(file.SelectPack(15));
    // The answer comes from the listing, since no loose Tables folder was written; for the same
    // reason the Open below fails.
    EXPECT_TRUE(file.FileExists("TABLES\\small.xml"));
    EXPECT_FALSE(file.Open("TABLES\\small.xml"));  // but every file comes from the loose tree
}

}  // namespace
