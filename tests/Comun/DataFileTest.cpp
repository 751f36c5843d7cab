// CDataFile over Dat packs and the loose tree.
#include "Comun/DataFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Comun/DataFileManager.h"
#include "DataFileTestSupport.h"

namespace {

using datatest::CountOf;
using datatest::DataFileFixture;

// Open stream descriptors of this process whose file name contains text.
int OpenDescriptorsNaming(const std::string& text) {
    // On Linux each entry of this folder is a link from a descriptor number to the file it has
    // open, so counting matching targets shows whether a pack is still held.
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        // The error code overload keeps an entry that vanishes during the walk from throwing; such
        // an entry is simply not counted.
        std::error_code ec;
        const auto target = std::filesystem::read_symlink(entry.path(), ec);
        if (!ec && target.string().find(text) != std::string::npos) ++count;
    }
    return count;
}

// Reads the whole size from the current position, so it must be called right after an Open and
// leaves the file at its end.
std::string ReadAll(CDataFile& file) {
    std::string bytes(static_cast<std::size_t>(file.GetSize()), '\0');
    EXPECT_TRUE(file.Read(bytes.data(), file.GetSize()));
    return bytes;
}

class DataFileTest : public DataFileFixture {};

TEST_F(DataFileTest, LowerCaseLookupFindsTheUpperCaseEntry) {
    // The wanted entry is stored second, so a read that ignored its offset would return the bytes
    // of the first.
    WriteDat("tables.dat", {{"TABLES\\OTHER.XML", "other"}, {"TABLES\\CAMERACONSTANTS.XML", "<Camera/>"}});
    CDataFile file;
    ASSERT_TRUE(file.SelectPack(15));
    ASSERT_TRUE(file.Open("tables\\cameraconstants.xml"));
    EXPECT_TRUE(file.IsFromPack());
    // A packed file reports its name as the pack spells it, not as the caller asked for it.
    EXPECT_STREQ(file.GetName(), "TABLES\\CAMERACONSTANTS.XML");
    EXPECT_EQ(file.GetSize(), 9);
    // The data pointer gives the whole entry and does not move the read position, so the full read
    // that follows still starts at byte 0.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.GetData()), 9), "<Camera/>");
    EXPECT_EQ(ReadAll(file), "<Camera/>");
    // Reading exactly to the end is enough; no further, failing read is needed before the end is
    // reported.
    EXPECT_TRUE(file.IsEof());
}

// Slot 24 continues to 32, 42, 39 and 12. Each of those packs gets one file of its own, so every
// link has to work for its file to be found.
TEST_F(DataFileTest, AFileMissingFromItsPackIsReadDownTheChainAndCloseFreesTheChain) {
    WriteDat("tex_germany_units.dat", {{"RTS\\TEXTURES\\UNITS\\OWN.DDS", "own"}});
    WriteDat("tex_aux_units.dat", {{"RTS\\TEXTURES\\UNITS\\AUX.DDS", "aux"}});
    WriteDat("tex_obj_ext_inf.dat", {{"RTS\\TEXTURES\\OBJ.DDS", "obj"}});
    WriteDat("shaders.dat", {{"SHADERS\\A.VSO", "vso"}});
    WriteDat("tex_misc.dat", {{"TEXTURES\\MISC.DDS", "last in the chain"}});

    CDataFile file;
    ASSERT_TRUE(file.SelectPack(24));
    // Selecting the slot already opens the chain down to its last pack, before any file is asked
    // for.
    EXPECT_EQ(OpenDescriptorsNaming("tex_misc.dat"), 1);

    ASSERT_TRUE(file.Open("Textures\\misc.dds"));
    EXPECT_EQ(file.GetSize(), 17);
    EXPECT_STREQ(file.GetName(), "TEXTURES\\MISC.DDS");
    char head[4] = {};
    EXPECT_TRUE(file.Read(head, 4));
    EXPECT_EQ(std::string(head, 4), "last");
    // Offset 5 is the 'i' of "in", counted from the start of the entry, although the entry comes
    // from a chained pack.
    EXPECT_TRUE(file.Seek(5, 0));
    EXPECT_EQ(file.GetChar(), 'i');
    // After the read and the seek, the data pointer still refers to the first byte of the entry.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.GetData()), 17), "last in the chain");

    // The same object goes on to files of the other packs and ends with the slot's own, so a hit
    // deep in the chain does not move the starting point of later searches.
    for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
             {"RTS\\Textures\\Units\\aux.dds", "aux"}, {"RTS\\Textures\\obj.dds", "obj"},
             {"shaders\\a.vso", "vso"}, {"RTS\\Textures\\Units\\own.dds", "own"}}) {
        ASSERT_TRUE(file.Open(name.c_str())) << name;
        EXPECT_EQ(ReadAll(file), bytes) << name;
    }
    EXPECT_TRUE(file.FileExists("textures\\misc.dds"));

    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetSize(), 0);
    EXPECT_EQ(file.GetData(), nullptr);
    // One Close on the object has to release the descriptors of all five packs, not just that of
    // the selected slot.
    for (const char* pack : {"tex_germany_units.dat", "tex_aux_units.dat", "tex_obj_ext_inf.dat", "shaders.dat",
                             "tex_misc.dat"})
        EXPECT_EQ(OpenDescriptorsNaming(pack), 0) << pack;
}

TEST_F(DataFileTest, AFileFoundNowhereFailsWithError2AndTheStarThreeLine) {
    WriteDat("tables.dat", {{"TABLES\\A.XML", "a"}});
    CDataFile file;
    ASSERT_TRUE(file.SelectPack(15));
    EXPECT_FALSE(file.Open("Tables\\Missing.xml"));
    EXPECT_EQ(file.GetError(), DF_ERROR_NOT_FOUND);
    // The line names the selected slot's pack and repeats the file name in the caller's spelling.
    EXPECT_NE(LogText().find("*3* Fichero no encontrado en su Dat ( data_files\\tables.dat ), nombre: Tables\\Missing.xml, "
                             "no se intenta cargar el fichero sin empaquetar."),
              std::string::npos);
    // Empty and null names are answered as plain misses and must not crash.
    EXPECT_FALSE(file.Open(""));
    EXPECT_EQ(file.GetError(), DF_ERROR_NOT_FOUND);
    EXPECT_FALSE(file.Open(nullptr));
    EXPECT_EQ(file.GetError(), DF_ERROR_NOT_FOUND);
    // A name of 260 characters is too long to look up and gives the read error, which keeps it
    // apart from a file that is merely absent.
    EXPECT_FALSE(file.Open(std::string(260, 'A').c_str()));
    EXPECT_EQ(file.GetError(), DF_ERROR_READ);
    // The object is still usable.
    EXPECT_TRUE(file.Open("tables\\a.xml"));
}

TEST_F(DataFileTest, ABadMagicOrVersionFailsTheSelectionWithItsCode) {
    struct Case {
        const char* what;
        std::string pack;
        std::int32_t error;
    };
    std::string badMagic = datatest::MakeDat({{"A.TXT", "a"}});
    // One wrong byte out of the four is enough to refuse the pack.
    badMagic[3] = 'X';
    // 255 and 257 sit on either side of the accepted version 256, so neither an older nor a newer
    // number passes.
    const std::vector<Case> cases = {
        {"magic", badMagic, DF_ERROR_BAD_MAGIC},
        {"version 255", datatest::MakeDat({{"A.TXT", "a"}}, 255), DF_ERROR_BAD_VERSION},
        {"version 257", datatest::MakeDat({{"A.TXT", "a"}}, 257), DF_ERROR_BAD_VERSION},
    };
    for (const Case& c : cases) {
        ResetManager();
        Write("data_files/tables.dat", c.pack);
        CDataFile file;
        EXPECT_FALSE(file.SelectPack(15)) << c.what;
        EXPECT_EQ(file.GetError(), c.error) << c.what;
        EXPECT_FALSE(file.IsOpen()) << c.what;
        // Unlike a slot outside the table, a slot whose pack fails stays recorded in the object
        // although the object is not open. It has to be closed before another selection.
        EXPECT_EQ(file.GetSlot(), 15) << c.what;
        // This clears the recorded slot even while IsOpen is false.
        file.CloseIfOpen();
        EXPECT_EQ(file.GetSlot(), -1) << c.what;
    }
}

TEST_F(DataFileTest, ReadingTenBytesWhenFourRemainCopiesFourAndSetsError1) {
    WriteDat("tables.dat", {{"PAD.BIN", "xxxx"}, {"A.BIN", "0123456789"}});
    CDataFile file;
    ASSERT_TRUE(file.SelectPack(15));
    ASSERT_TRUE(file.Open("a.bin"));
    ASSERT_TRUE(file.Seek(6, 0));
    char out[10];
    // The fill character shows which bytes the short read left untouched.
    std::memset(out, '#', sizeof out);
    // Position 6 of 10 leaves four bytes. They are copied all the same, but the call fails because
    // the full ten were asked for.
    EXPECT_FALSE(file.Read(out, 10));
    EXPECT_EQ(file.GetError(), DF_ERROR_EOF);
    EXPECT_EQ(std::string(out, 10), "6789######");
    EXPECT_TRUE(file.IsEof());

    // Four back from the end is position 6 again, now for the variant that returns how many bytes
    // it got.
    ASSERT_TRUE(file.Seek(-4, 2));
    EXPECT_EQ(file.ReadPartial(out, 10), 4);
    EXPECT_EQ(file.GetError(), DF_ERROR_EOF);
    EXPECT_EQ(file.ReadPartial(out, 10), 0);
    // The end yields 0, which a real zero byte would too, so only the error code tells the two
    // apart.
    EXPECT_EQ(file.GetChar(), 0);
    EXPECT_EQ(file.GetError(), DF_ERROR_EOF);
}

TEST_F(DataFileTest, SeekStaysWithinTheFile) {
    WriteDat("tables.dat", {{"PAD.BIN", "pad"}, {"A.BIN", "abcdef"}});
    CDataFile file;
    ASSERT_TRUE(file.SelectPack(15));
    ASSERT_TRUE(file.Open("A.BIN"));
    struct Case {
        std::int32_t offset;
        int origin;
        bool ok;
        char next;  // GetChar after the seek, 0 at the end
    };
    // The origins are 0 for the start, 1 for the current position and 2 for the end, and 3 is
    // refused. In a file of six bytes position 6 is valid and means the end, while 7 is not. From
    // position 2, an offset of -3 would land at -1 and is refused.
    const Case cases[] = {
        {1, 2, false, 0}, {0, 2, true, 0},  {-1, 2, true, 'f'}, {0, 0, true, 'a'},  {-1, 0, false, 0},
        {6, 0, true, 0},  {7, 0, false, 0}, {2, 0, true, 'c'},  {-3, 1, false, 0}, {0, 3, false, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(file.Seek(2, 0));  // known place before each case
        EXPECT_EQ(file.Seek(c.offset, c.origin), c.ok) << c.offset << "," << c.origin;
        if (c.ok) {
            // Positions count from the entry's start, not the pack's.
            const std::int32_t at = c.origin == 0 ? c.offset : c.origin == 1 ? 2 + c.offset : 6 + c.offset;
            // For example, -1 from the end gives 6 - 1 = 5, where the next character is 'f'.
            EXPECT_EQ(file.Tell(), at) << c.offset << "," << c.origin;
            EXPECT_EQ(file.GetChar(), c.next) << c.offset << "," << c.origin;
        }
    }
    ASSERT_TRUE(file.Seek(0, 2));
    // Seeking to the end counts as the end by itself, with no read tried first.
    EXPECT_TRUE(file.IsEof());
}

TEST_F(DataFileTest, TheLooseOnlySwitchReadsEveryFileFromTheTree) {
    // The switch is set before the selection; with it on, a slot can be selected although its pack
    // does not exist.
    CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
    Write("Tables/Units.xml", "<Units/>");
    CDataFile file;
    ASSERT_TRUE(file.SelectPack(15));  // no pack exists
    // The file on disk is named in mixed case, so the lookup has to ignore case even on a file
    // system that does not.
    ASSERT_TRUE(file.Open("TABLES\\UNITS.XML"));
    EXPECT_FALSE(file.IsFromPack());
    // A loose file keeps the name it was asked for, whereas a packed one reports the stored
    // spelling.
    EXPECT_STREQ(file.GetName(), "TABLES\\UNITS.XML");
    EXPECT_EQ(ReadAll(file), "<Units/>");

    EXPECT_FALSE(file.Open("Tables\\Weapons.xml"));
    // The miss is logged with the switch as its reason and under a different mark from the one for
    // a pack miss.
    EXPECT_NE(LogText().find("*4* Fichero sin empaquetar no encontrado ( FIRST_LOAD_SINGLE_FILE = true ), nombre: "
                             "Tables\\Weapons.xml."),
              std::string::npos);
    // No attempt to open a pack may show up in the log.
    EXPECT_EQ(CountOf(LogText(), "Zip:"), 0);
}

TEST_F(DataFileTest, TheLooseOnlySwitchIgnoresAPackThatHoldsTheFile) {
    WriteDat("tables.dat", {{"TABLES\\UNITS.XML", "packed"}});
    CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
    CDataFile file;
    ASSERT_TRUE(file.SelectPack(15));
    // The file exists only in the pack, so this miss shows that the switch gives no fallback to
    // packs.
    EXPECT_FALSE(file.Open("Tables\\Units.xml"));
    EXPECT_EQ(CountOf(LogText(), "*4* Fichero sin empaquetar no encontrado"), 1);
}

TEST_F(DataFileTest, TheCampaignTexturePacksAreAlwaysReadLoose) {
    Write("MAN/Textures/globe.dds", "globe");
    // The two slots read loose by their own rule, without the switch, and find the same file in
    // the tree.
    for (int slot : {36, 37}) {
        CDataFile file;
        ASSERT_TRUE(file.SelectPack(slot)) << slot;  // no pack file
        ASSERT_TRUE(file.Open("man\\textures\\GLOBE.dds")) << slot;
        EXPECT_EQ(ReadAll(file), "globe");
        EXPECT_TRUE(file.FileExists("MAN\\Textures\\globe.dds"));
        EXPECT_FALSE(file.Open("MAN\\Textures\\none.dds"));
    }
    const std::string log = LogText();
    // Without a pack file there is nothing to open and nothing to report.
    EXPECT_EQ(CountOf(log, "Zip:"), 0);
    EXPECT_EQ(CountOf(log, "Dat: No se ha podido abrir"), 0);
    // The switch is off: the line gives the slot's own reason, not a switch value it does not have.
    EXPECT_EQ(CountOf(log, "*4* Fichero sin empaquetar no encontrado ( texturas de campaña, siempre sin empaquetar ), "
                           "nombre: MAN\\Textures\\none.dds."),
              2);
    EXPECT_EQ(CountOf(log, "FIRST_LOAD_SINGLE_FILE = true"), 0);
}

TEST_F(DataFileTest, TheLooseFileOfALooseFirstMapWinsOverItsPack) {
    // One name lives in both packs and in the tree, so the bytes read back tell which source won.
    const std::string name = "RTS\\MAPS\\MAP.BIN";
    const int map13 = CDataFileManager::GetMapPackIndex(13);
    const int map12 = CDataFileManager::GetMapPackIndex(12);
    WriteDat("map_013.dat", {{name, "packed 13"}});
    WriteDat("map_012.dat", {{name, "packed 12"}});
    Write("RTS/Maps/map.bin", "loose");
    {
        CDataFile file;
        ASSERT_TRUE(file.SelectPack(map13));
        // Map 13 is one of the loose-first slots, so the tree is asked before the pack.
        ASSERT_TRUE(file.Open("RTS\\Maps\\map.bin"));
        EXPECT_FALSE(file.IsFromPack());
        EXPECT_EQ(ReadAll(file), "loose");
    }
    {
        CDataFile file;
        ASSERT_TRUE(file.SelectPack(map12));
        // Map 12 is not loose-first and takes its packed copy, even with the loose one in place.
        ASSERT_TRUE(file.Open("RTS\\Maps\\map.bin"));
        EXPECT_TRUE(file.IsFromPack());
        EXPECT_EQ(ReadAll(file), "packed 12");
    }
    // With the loose copy gone, map 13 must fall back to its pack: loose-first is an order of
    // search, not a ban on packs.
    std::filesystem::remove(Path("RTS/Maps/map.bin"));
    CDataFile file;
    ASSERT_TRUE(file.SelectPack(map13));
    ASSERT_TRUE(file.Open("RTS\\Maps\\map.bin"));
    EXPECT_EQ(ReadAll(file), "packed 13");
}

TEST_F(DataFileTest, SelectingASecondTimeFailsAndChangesNothing) {
    WriteDat("tables.dat", {{"A.TXT", "first"}});
    WriteDat("misc.dat", {{"A.TXT", "other"}});
    CDataFile file;
    ASSERT_TRUE(file.SelectPack(15));
    ASSERT_TRUE(file.Open("a.txt"));
    // The object holds a slot until it is closed. The refused call must disturb neither the slot
    // nor the open file, which is read in full afterwards.
    EXPECT_FALSE(file.SelectPack(13));
    EXPECT_EQ(file.GetSlot(), 15);
    EXPECT_EQ(ReadAll(file), "first");
    // Close gives the slot back, and only then does the second selection succeed.
    file.Close();
    ASSERT_TRUE(file.SelectPack(13));
    ASSERT_TRUE(file.Open("a.txt"));
    EXPECT_EQ(ReadAll(file), "other");
}

TEST_F(DataFileTest, SlotsOutsideTheTableAreRefused) {
    // The last slot is 342, so 343 is the first number past the table.
    for (int slot : {-1, 343, 100000}) {
        CDataFile file;
        EXPECT_FALSE(file.SelectPack(slot)) << slot;
        EXPECT_EQ(file.GetSlot(), -1) << slot;
    }
}

TEST_F(DataFileTest, AMissingPackFailsTheSelectionAfterTheZipAndDatLines) {
    CDataFile file;
    EXPECT_FALSE(file.SelectPack(15));
    const std::string log = LogText();
    // The pack is tried as a zip first and then as a Dat, and each failed attempt leaves its own
    // line. The space before the line end is part of the text.
    EXPECT_EQ(CountOf(log, "Zip: No se ha podido abrir el fichero: data_files\\tables.dat \n"), 1);
    EXPECT_EQ(CountOf(log, "Zip: Tipo de error: "), 1);
    EXPECT_EQ(CountOf(log, "Dat: No se ha podido abrir el fichero: data_files\\tables.dat \n"), 1);
}

// Where each text first occurs after the previous one; npos once one is missing or out of order.
std::size_t FindInOrder(const std::string& log, const std::vector<std::string>& texts) {
    // Each search starts where the last match ended, so a text listed twice must also occur twice.
    // An empty list returns 0, which counts as success.
    std::size_t at = 0;
    for (const std::string& text : texts) {
        const std::size_t found = log.find(text, at);
        if (found == std::string::npos) return found;
        at = found + text.size();
    }
    return at;
}

// Slot 17 chains to slot 21, whose pack is present in both cases. Only the slot's own pack comes
// and goes, so each difference in the log comes from that pack.
TEST_F(DataFileTest, AFailedPackOpenWritesItsLinesThenOpensTheChain) {
    const std::string zip17 = "Zip: No se ha podido abrir el fichero: data_files\\tex_buildings1.dat \n";
    const std::string zip21 = "Zip: No se ha podido abrir el fichero: data_files\\tex_aux_buildings.dat \n";
    const std::string dat17 = "Dat: No se ha podido abrir el fichero: data_files\\tex_buildings1.dat \n";
    const std::string missing17 = "Data pack missing or unreadable: data_files\\tex_buildings1.dat";
    struct Case {
        bool packPresent;
        bool selected;
        std::vector<std::string> lines;  // in this order; the Dat packs themselves write none
    };
    for (const Case& c : {Case{true, true, {}}, Case{false, false, {zip17, dat17, missing17}}}) {
        // Both cases share one folder and one log file. The manager, the packs and the captured
        // log start afresh, or the counts of the second case would include the first.
        ResetManager();
        std::filesystem::remove_all(Path("data_files"));
        std::filesystem::create_directories(Path("data_files"));
        std::filesystem::resize_file(Path("capture.txt"), 0);
        WriteDat("tex_aux_buildings.dat", {{"RTS\\TEXTURES\\BUILDINGS\\AUX.DDS", "aux"}});
        if (c.packPresent) WriteDat("tex_buildings1.dat", {{"RTS\\TEXTURES\\BUILDINGS\\OWN.DDS", "own"}});
        {
            CDataFile file;
            EXPECT_EQ(file.SelectPack(17), c.selected) << c.packPresent;
            const std::string log = LogText();
            // With no lines expected this passes at once, so in the first case it is the counts
            // below that prove the silence.
            EXPECT_NE(FindInOrder(log, c.lines), std::string::npos) << log;
            EXPECT_EQ(CountOf(log, zip21), 0) << log;
            EXPECT_EQ(CountOf(log, zip17), c.packPresent ? 0 : 1) << log;
            // The two lines are the failed open of slot 17 and the error type that follows it; the
            // chained pack adds none.
            EXPECT_EQ(CountOf(log, "Zip:"), c.packPresent ? 0 : 2) << log;
            // Only a selected slot serves files, through its chain too.
            EXPECT_EQ(file.Open("RTS\\Textures\\Buildings\\aux.dds"), c.selected);
            // The same object selects another slot without the failed slot's chain.
            if (!c.selected) {
                // A failed selection still occupies the object, so it is closed before slot 15 is
                // chosen.
                file.Close();
                WriteDat("tables.dat", {{"TABLES\\A.XML", "a"}});
                ASSERT_TRUE(file.SelectPack(15));
                // Slot 15 has no chain of its own, so finding this file would mean that slot 17's
                // chain was left behind in the object.
                EXPECT_FALSE(file.Open("RTS\\Textures\\Buildings\\aux.dds"));
                EXPECT_FALSE(file.FileExists("RTS\\Textures\\Buildings\\aux.dds"));
            }
        }
    }
}

TEST_F(DataFileTest, APackAChainReachesThatTheFolderLacksIsPassedOverInSilence) {
    WriteDat("tex_buildings1.dat", {{"RTS\\TEXTURES\\BUILDINGS\\OWN.DDS", "own"}});
    // The count is taken first because the log object is shared, and only its change over this
    // test matters.
    const int errorsBefore = C_Log::GetInstancePtr()->GetErrorCount();
    CDataFile file;
    ASSERT_TRUE(file.SelectPack(17));  // its chain's tex_aux_buildings.dat is missing
    ASSERT_TRUE(file.Open("RTS\\Textures\\Buildings\\own.dds"));
    // The search runs past the slot's own pack to the absent one and simply comes back empty.
    EXPECT_FALSE(file.FileExists("RTS\\Textures\\Buildings\\aux.dds"));
    const std::string log = LogText();
    EXPECT_EQ(CountOf(log, "Zip:"), 0) << log;
    EXPECT_EQ(CountOf(log, "Dat:"), 0) << log;
    EXPECT_EQ(C_Log::GetInstancePtr()->GetErrorCount(), errorsBefore);
    // Asked for itself, the missing pack is reported as before.
    CDataFile aux;
    // The same missing pack fails when it is the slot selected, so the silence depends on how it
    // was reached.
    EXPECT_FALSE(aux.SelectPack(21));
    EXPECT_EQ(CountOf(LogText(), "Dat: No se ha podido abrir el fichero: data_files\\tex_aux_buildings.dat"), 1);
}

TEST_F(DataFileTest, AMissingPackIsReportedOnceAtErrorLevel) {
    const int errorsBefore = C_Log::GetInstancePtr()->GetErrorCount();
    // Three separate objects ask for the same missing pack, to set what each attempt logs against
    // what is logged once.
    for (int i = 0; i < 3; ++i) {
        CDataFile file;
        EXPECT_FALSE(file.SelectPack(40));
        // An object whose selection failed serves no files.
        EXPECT_FALSE(file.Open("Scripts\\Common.lua"));
    }
    // The campaign texture packs are read loose: their missing packs are no error. Nor is a pack
    // missing down a chain (the shaders pack goes on to the miscellaneous textures).
    CDataFile loose;
    EXPECT_TRUE(loose.SelectPack(36));
    WriteDat("shaders.dat", {{"KORVEXSYS\\SHADERS\\BLANK.PSO", "ps"}});
    CDataFile shaders;
    EXPECT_TRUE(shaders.SelectPack(39));
    EXPECT_TRUE(shaders.Open("KorvexSys\\Shaders\\blank.pso"));
    const std::string log = LogText();
    // The plain open failure repeats with each attempt, while the error line below comes once for
    // the pack.
    EXPECT_EQ(CountOf(log, "Dat: No se ha podido abrir el fichero: data_files\\scripts.dat"), 3);
    EXPECT_EQ(CountOf(log, "Data pack missing or unreadable: data_files\\scripts.dat"), 1);
    // This counts the error for any pack, so neither the loose texture slot nor the missing end of
    // the shader chain may have added one.
    EXPECT_EQ(CountOf(log, "Data pack missing"), 1);
    EXPECT_EQ(C_Log::GetInstancePtr()->GetErrorCount(), errorsBefore + 1);
}

TEST_F(DataFileTest, ReadLineSplitsLinesAndAlwaysTerminates) {
    struct Case {
        const char* what;
        std::string text;
        std::int32_t capacity;
        std::vector<std::string> lines;  // until the end of the file
    };
    // The capacity includes the terminator, so 4 leaves room for three characters: "abcdefg" comes
    // back as "abc", "def" and "g". When a line exactly fills the buffer its line end is still
    // consumed, or an extra empty line would follow "abc".
    const std::vector<Case> cases = {
        {"last line without line end", "one\ntwo", 64, {"one", "two"}},
        {"CR LF", "one\r\ntwo\r\n", 64, {"one", "two"}},
        {"lone CR keeps the next line whole", "one\rtwo", 64, {"one", "two"}},
        {"empty lines", "\n\nx", 64, {"", "", "x"}},
        {"long line in pieces", "abcdefg\nh", 4, {"abc", "def", "g", "h"}},
        {"a line that just fits", "abc\nd", 4, {"abc", "d"}},
        {"a CR LF line that just fits", "abc\r\nd", 4, {"abc", "d"}},
    };
    for (const Case& c : cases) {
        // The manager keeps a slot's listing after the file object is gone, so it is reset before
        // the pack is written anew.
        ResetManager();
        WriteDat("tables.dat", {{"T.TXT", c.text}});
        CDataFile file;
        ASSERT_TRUE(file.SelectPack(15));
        ASSERT_TRUE(file.Open("t.txt"));
        std::vector<std::string> lines;
        // The limit of ten ends the loop if the reader ever stops advancing.
        while (!file.IsEof() && lines.size() < 10) {
            // The buffer is one byte longer than the reader is told, and that last byte reveals a
            // write past the capacity.
            std::vector<char> buffer(static_cast<std::size_t>(c.capacity) + 1, '#');
            const std::int32_t length = file.ReadLine(buffer.data(), c.capacity);
            EXPECT_EQ(buffer[static_cast<std::size_t>(c.capacity)], '#') << c.what;  // nothing past capacity
            // An ASSERT, because the next statement reads the buffer as a C string and needs the
            // terminator. It also pins the length to the text without its line end.
            ASSERT_EQ(buffer[static_cast<std::size_t>(length)], '\0') << c.what;
            lines.emplace_back(buffer.data());
        }
        EXPECT_EQ(lines, c.lines) << c.what;
        char end[8] = "#";
        // An empty line has length 0 as well, so a caller needs IsEof or the error code to
        // recognise the end.
        EXPECT_EQ(file.ReadLine(end, 8), 0) << c.what;
        EXPECT_STREQ(end, "") << c.what;
        EXPECT_EQ(file.GetError(), DF_ERROR_EOF) << c.what;
    }
}

TEST_F(DataFileTest, ReadIntReadsOneSignedNumberAndConsumesTheByteAfterIt) {
    struct Case {
        std::string text;
        std::int32_t value;
        char next;  // the byte after the consumed one, 0 at the end
    };
    // Leading blanks are not skipped: in " 7" the space ends the number at once and is consumed,
    // giving 0 with '7' next. In "+5x9" the x is the byte consumed, so 9 comes next. A lone sign
    // also gives 0, and the largest 32-bit value is read without overflow.
    const Case cases[] = {
        {"-42;X", -42, 'X'}, {" 7", 0, '7'}, {"+5x9", 5, '9'}, {"123", 123, 0}, {"-", 0, 0}, {";1", 0, '1'},
        {"2147483647 ", 2147483647, 0},
    };
    for (const Case& c : cases) {
        ResetManager();
        WriteDat("tables.dat", {{"N.TXT", c.text}});
        CDataFile file;
        ASSERT_TRUE(file.SelectPack(15));
        ASSERT_TRUE(file.Open("n.txt"));
        EXPECT_EQ(file.ReadInt(), c.value) << c.text;
        EXPECT_EQ(file.GetChar(), c.next) << c.text;
    }
}

TEST_F(DataFileTest, ANameStoredTwiceKeepsItsLaterRecord) {
    // The two records differ in length as well as content, so mixing the size of one with the data
    // of the other would show.
    WriteDat("tables.dat", {{"A.TXT", "earlier"}, {"B.TXT", "b"}, {"A.TXT", "later"}});
    CDataFile file;
    ASSERT_TRUE(file.SelectPack(15));
    ASSERT_TRUE(file.Open("a.txt"));
    EXPECT_EQ(ReadAll(file), "later");
}

TEST_F(DataFileTest, TwoFileObjectsOnTheSharedMapBufferKeepTheirOwnBytes) {
    // Different map slots draw on one shared buffer, which makes two open maps the case where one
    // could overwrite the other.
    const int mapA = CDataFileManager::GetMapPackIndex(1);
    const int mapB = CDataFileManager::GetMapPackIndex(2);
    WriteDat("map_001.dat", {{"RTS\\MAPS\\A.BIN", std::string(1000, 'a')}});
    WriteDat("map_002.dat", {{"RTS\\MAPS\\B.BIN", std::string(2000, 'b')}, {"RTS\\MAPS\\C.BIN", "c"}});
    CDataFileManager* manager = CDataFileManager::GetInstancePtr();

    CDataFile first;
    ASSERT_TRUE(first.SelectPack(mapA));
    ASSERT_TRUE(first.Open("RTS\\Maps\\a.bin"));
    // The address is kept to show later that the first object's buffer was neither moved nor
    // swapped.
    const std::uint8_t* firstData = first.GetData();

    CDataFile second;
    ASSERT_TRUE(second.SelectPack(mapB));
    ASSERT_TRUE(second.Open("RTS\\Maps\\b.bin"));
    // The first object still holds the shared buffer, so the second has to be lent another.
    EXPECT_NE(second.GetData(), firstData);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.GetData()), 1000), std::string(1000, 'a'));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(second.GetData()), 2000), std::string(2000, 'b'));

    // Same slot, same object: the buffer is reused.
    ASSERT_TRUE(second.Open("RTS\\Maps\\c.bin"));
    EXPECT_EQ(first.GetData(), firstData);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.GetData()), 1000), std::string(1000, 'a'));

    // Once the lent buffer is back, repeated opens by one and then the other allocate nothing more.
    const std::size_t buffers = manager->GetBufferCount(mapA);
    // One buffer for each object: the shared one and the one lent out. Map slots report the same
    // count, so asking through the first map covers both.
    EXPECT_EQ(buffers, 2u);
    for (int round = 0; round < 3; ++round) {
        // Closing hands the buffer back. The next open should pick it up again, or the count would
        // grow with every round.
        second.Close();
        ASSERT_TRUE(second.SelectPack(mapB));
        ASSERT_TRUE(second.Open("RTS\\Maps\\b.bin"));
        ASSERT_TRUE(first.Open("RTS\\Maps\\a.bin"));
    }
    EXPECT_EQ(manager->GetBufferCount(mapA), buffers);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.GetData()), 1000), std::string(1000, 'a'));
    // After three rounds of giving back and borrowing, each object still reads its own map.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(second.GetData()), 2000), std::string(2000, 'b'));
}

TEST_F(DataFileTest, OneFileObjectAtATimeUsesTheSlotsOwnBuffer) {
    WriteDat("tables.dat", {{"A.TXT", "aaaa"}, {"B.TXT", "bbbbbbbb"}});
    CDataFileManager* manager = CDataFileManager::GetInstancePtr();
    // Each round's object is destroyed before the next begins, so the slot's buffer is free again
    // each time.
    for (int round = 0; round < 3; ++round) {
        CDataFile file;
        ASSERT_TRUE(file.SelectPack(15));
        ASSERT_TRUE(file.Open("a.txt"));
        ASSERT_TRUE(file.Open("b.txt"));
    }
    // Neither the second open within a round nor the following rounds may add a buffer.
    EXPECT_EQ(manager->GetBufferCount(15), 1u);
    // Sized once to the pack's largest entry at selection.
    EXPECT_EQ(manager->GetLargestEntrySize(15), 8);
    // The total is exactly those eight bytes plus the map buffer. Opening the four-byte file first
    // did not lead to a smaller buffer that then had to grow.
    EXPECT_EQ(manager->GetTotalBufferCapacity(), 8u + CDataFileManager::MAP_BUFFER_SIZE);
}

TEST_F(DataFileTest, FileExistsAsksThePackAndThenTheChain) {
    WriteDat("units_aux.dat", {{"RTS\\MODELS\\AUX.MDL", "aux"}});
    WriteDat("units.dat", {{"RTS\\MODELS\\UNIT.MDL", "unit"}});
    WriteDat("obj_ext_inf.dat", {{"RTS\\MODELS\\INF.MDL", "inf"}});
    Write("RTS/Models/loose.mdl", "loose");
    CDataFile file;
    // With no slot selected there is nowhere to look, and the question is answered as a miss
    // instead of failing harder.
    EXPECT_FALSE(file.FileExists("RTS\\Models\\aux.mdl"));
    EXPECT_EQ(file.GetError(), DF_ERROR_NOT_FOUND);
    ASSERT_TRUE(file.SelectPack(23));
    // The three packs sit along the chain of slot 23, and each holds one of the files, so the
    // question has to travel to the end.
    EXPECT_TRUE(file.FileExists("rts\\models\\aux.mdl"));
    EXPECT_TRUE(file.FileExists("rts\\models\\unit.mdl"));
    EXPECT_TRUE(file.FileExists("rts\\models\\inf.mdl"));
    EXPECT_FALSE(file.FileExists("rts\\models\\loose.mdl"));  // only slots 36 and 37 look loose
    EXPECT_EQ(file.GetError(), DF_ERROR_NOT_FOUND);
    // An empty name is not an error of its own here, just a file that does not exist.
    EXPECT_FALSE(file.FileExists(""));
}

}  // namespace
