// The files of a saved game below the campaign: the frame, the strict payload checks and the ".cfg"
// set-up record the menus read, with every refusal leaving the configuration as it was.
#include "Comun/SaveGameFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <filesystem>
#include <sstream>
#include <string>

#include "Comun/SaveGamesDirectory.h"
#include "Config/Config.h"
#include "Config/GameConfig.h"
#include "LogCapture.h"
#include "tests/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Fills the record with values that pass the range checks and that, taken together, differ from a
// default GameConfig. The tests rely on both: they tell a filled record from an untouched one by
// comparing it with each.
void FillStored(GameConfig& c) {
    c.BANDO = 3;
    c.firstIdList = {3, -7, 2000000000};
    c.SPECTATOR_MODE = true;
    c.HISTORIC_RIGOR = 2;
    c.FOG_OF_WAR = false;
    c.USE_OF_RAW = false;
    c.FAST_UNIT_MOVEMENT = 1;
    c.secondIdList = {42};
    c.ID_MAPA = 150;
    c.LIGHTING_TYPE = 2;
    c.ACTIVE_MINES = false;
    c.NUMBER_OF_UNITS = 2.0f;
    c.AUTO_TAX = true;
}

// Reads four bytes as a little-endian number, starting from the highest. The cast to unsigned char
// keeps a byte of 0x80 or more from being sign-extended over the others. The bytes 21 00 00 00
// give 33.
std::uint32_t U32At(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// Uses EXPECT_TRUE because the ASSERT macros return without a value and cannot stand in a function
// that returns a string.
std::string Encoded(const GameConfig& record) {
    std::string bytes;
    EXPECT_TRUE(EncodeGameConfigFile(record, bytes));
    return bytes;
}

// Compares the encoded bytes, so only what the file stores counts. A C_Config can be compared with
// a plain GameConfig this way, whatever its other settings hold.
bool SameStored(const GameConfig& a, const GameConfig& b) { return Encoded(a) == Encoded(b); }

// Length of the magic text, the text itself, version and payload length: 45 bytes. The fields
// therefore start at offsets 0, 4, 37 and 41, which the tests below use as plain numbers.
constexpr std::size_t kHeader = 4 + 33 + 4 + 4;

}  // namespace

TEST(SaveGameFiles, ConfigFileFrameAndTrailer) {
    GameConfig record;
    FillStored(record);
    const std::string bytes = Encoded(record);
    ASSERT_GT(bytes.size(), kHeader + 8);
    EXPECT_EQ(U32At(bytes, 0), 33u);
    EXPECT_EQ(bytes.substr(4, 33), "uKWfE-Quillon-Vorodans Serializer");
    EXPECT_EQ(U32At(bytes, 37), 3u);
    EXPECT_EQ(U32At(bytes, 41), bytes.size() - kHeader);
    // The payload ends with 64 one bits and the zero padding of its last byte.
    const unsigned char last = static_cast<unsigned char>(bytes.back());
    // Must stop the test here: with a last byte of 0 the loop below would never find a set bit.
    ASSERT_NE(last, 0);
    std::size_t padding = 0;
    while (((last >> padding) & 1u) == 0) ++padding;
    EXPECT_LT(padding, 8u);
    // Bits are counted from the top of each byte. With a last byte of 0xF8 the padding is 3, so
    // the trailer is the 64 bits that end 3 bits before the end of the file.
    const std::size_t end = bytes.size() * 8 - padding;
    for (std::size_t bit = end - 64; bit < end; ++bit)
        EXPECT_TRUE((static_cast<unsigned char>(bytes[bit / 8]) >> (7 - bit % 8)) & 1u) << bit;
    // Two encodings of one record are identical.
    EXPECT_EQ(Encoded(record), bytes);
}

TEST(SaveGameFiles, HeaderResultsLenientAndStrict) {
    GameConfig written;
    FillStored(written);
    const std::string good = Encoded(written);
    std::string wrongVersion = good;
    // Offset 37 is the low byte of the version, so the version goes from 3 to 2 and the rest of
    // the frame stays valid.
    wrongVersion[37] = 2;
    std::string wrongMagic = good;
    wrongMagic[4] = 'X';
    const std::string bare = good.substr(kHeader);

    // The result code and whether the record was filled are separate columns because a lenient
    // read can do both: report a wrong version or magic and still read the payload.
    struct Case {
        const char* what;
        std::string bytes;
        bool lenient;
        int result;
        bool read;
    };
    const Case cases[] = {
        {"good strict", good, false, SERIALIZED_FILE_OK, true},
        {"good lenient", good, true, SERIALIZED_FILE_OK, true},
        {"version 2 strict", wrongVersion, false, SERIALIZED_FILE_WRONG_VERSION, false},
        {"version 2 lenient", wrongVersion, true, SERIALIZED_FILE_WRONG_VERSION, true},
        {"wrong magic strict", wrongMagic, false, SERIALIZED_FILE_WRONG_MAGIC, false},
        {"bare payload lenient", bare, true, SERIALIZED_FILE_WRONG_MAGIC, true},
    };
    for (const Case& c : cases) {
        GameConfig record;
        std::istringstream in(c.bytes, std::ios::binary);
        std::string why;
        // The lenient read is also given the size of the whole input, as a bare payload has no
        // header to state its length.
        EXPECT_EQ(ReadGameConfigRecord(in, record, c.lenient, c.lenient ? static_cast<std::uint32_t>(c.bytes.size()) : 0, &why),
                  c.result)
            << c.what << ": " << why;
        EXPECT_EQ(SameStored(record, written), c.read) << c.what;
        // A refused read must leave the record equal to a default one, not partly filled.
        EXPECT_EQ(SameStored(record, GameConfig{}), !c.read) << c.what;
    }
}

TEST(SaveGameFiles, ConfigLoadIsAllOrNothing) {
    testsupport::ScopedTempDir dir;
    GameConfig written;
    FillStored(written);
    const std::string good = Encoded(written);

    // Every cut of the file, bytes after it, a changed trailer and out-of-range values: refused
    // with the configuration untouched.
    std::vector<std::pair<std::string, std::string>> bad;
    // Covers each length from the empty file to one byte short of the whole.
    for (std::size_t cut = 0; cut < good.size(); ++cut) bad.emplace_back("cut " + std::to_string(cut), good.substr(0, cut));
    bad.emplace_back("garbage after", good + "X");
    std::string extraByte = good;
    extraByte.push_back('\0');
    // The payload length is raised to match the added byte, so the frame is consistent and only
    // the check of the payload itself can refuse the file.
    extraByte[41] = static_cast<char>(extraByte[41] + 1);
    bad.emplace_back("zero byte in payload", extraByte);
    std::string trailer = good;
    // At most 7 padding bits follow the 64 one bits, so the second to last byte lies wholly inside
    // the trailer. Flipping 0x10 clears one of those bits.
    trailer[trailer.size() - 2] = static_cast<char>(trailer[trailer.size() - 2] ^ 0x10);
    bad.emplace_back("damaged trailer", trailer);
    GameConfig outOfRange = written;
    // The encoder does not check ranges, so a well-formed file can carry this value and the
    // refusal has to come from the loader.
    outOfRange.BANDO = 47;
    bad.emplace_back("nation 47", Encoded(outOfRange));
    outOfRange = written;
    outOfRange.NUMBER_OF_UNITS = std::numeric_limits<float>::quiet_NaN();
    bad.emplace_back("nan units", Encoded(outOfRange));

    for (const auto& [what, bytes] : bad) {
        testsupport::WriteFile("game.cfg", bytes);
        C_Config config;
        // 77 is outside the range a file may carry, so finding it afterwards shows that the load
        // wrote nothing there.
        config.HISTORIC_RIGOR = 77;
        std::string why;
        EXPECT_FALSE(LoadSaveGameConfig("game.cfg", config, &why)) << what;
        EXPECT_FALSE(why.empty()) << what;
        EXPECT_EQ(config.HISTORIC_RIGOR, 77) << what;
        EXPECT_TRUE(config.firstIdList.empty()) << what;
        EXPECT_EQ(config.BANDO, 0) << what;
    }

    testsupport::WriteFile("game.cfg", good);
    C_Config config;
    // These two are set before the load so that the checks below can show that a successful load
    // leaves them alone.
    config.INTERFACE_MODE = 2;
    config.MAP_ROTATION = false;
    std::string why;
    ASSERT_TRUE(LoadSaveGameConfig("game.cfg", config, &why)) << why;
    EXPECT_TRUE(SameStored(config, written));
    EXPECT_EQ(config.INTERFACE_MODE, 2);    // not part of the record
    EXPECT_FALSE(config.MAP_ROTATION);      // nor this
    EXPECT_FALSE(LoadSaveGameConfig("missing.cfg", config, &why));
}

// Equal values are folded, so a file of a few dozen bytes can promise millions of list entries: a
// count beyond what a set-up record holds is refused, with a log line, before any list is sized.
TEST(SaveGameFiles, ConfigListCountsBeyondTheRecordAreRefusedBeforeSizing) {
    // The limit of 1024 is inclusive and holds for each list by itself: 1024 in both is read, 1025
    // in one is refused.
    struct Case {
        const char* what;
        std::size_t first;
        std::size_t second;
        std::size_t refused;  // the count named in the refusal; 0: read
    } const cases[] = {
        {"both lists at the largest", 1024, 1024, 0},
        {"first list one past the largest", 1025, 0, 1025},
        {"second list of 65,536 entries", 3, 65536, 65536},
        {"first list of three million entries", 3000000, 1, 3000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::LogCapture log;
        // The entry whose code is 0, what a fresh archive's history holds: every one folds.
        constexpr std::int32_t kFolded = std::numeric_limits<std::int32_t>::min();
        GameConfig hostile;
        hostile.firstIdList.assign(c.first, kFolded);
        hostile.secondIdList.assign(c.second, kFolded);
        const std::string bytes = Encoded(hostile);
        EXPECT_LT(bytes.size(), 128u);

        GameConfig record;
        std::istringstream in(bytes, std::ios::binary);
        std::string why;
        // The same bytes go through the stream reader and then through the file loader. Both must
        // give the same reason, and the loader must also leave its configuration untouched.
        const int result = ReadGameConfigRecord(in, record, false, 0, &why);
        testsupport::WriteFile("game.cfg", bytes);
        C_Config config;
        config.HISTORIC_RIGOR = 77;
        std::string loadWhy;
        const bool loaded = LoadSaveGameConfig("game.cfg", config, &loadWhy);
        if (c.refused == 0) {
            EXPECT_EQ(result, SERIALIZED_FILE_OK) << why;
            EXPECT_TRUE(loaded) << loadWhy;
            EXPECT_EQ(config.firstIdList.size(), c.first);
            EXPECT_EQ(config.secondIdList.size(), c.second);
            continue;
        }
        const std::string reason =
            "a container count (" + std::to_string(c.refused) + ") is beyond the 1024 elements this record holds";
        EXPECT_EQ(result, SERIALIZED_FILE_BAD_PAYLOAD);
        EXPECT_EQ(why, reason);
        // The list the count belongs to was never sized.
        EXPECT_LE(record.firstIdList.size(), 1024u);
        // In the row with 3 and 65,536 entries the first list has been read by the time the second
        // count is refused. That is why the first list is only bounded above, while the second
        // must be empty in each refused row.
        EXPECT_TRUE(record.secondIdList.empty());
        EXPECT_FALSE(loaded);
        EXPECT_EQ(loadWhy, reason);
        EXPECT_EQ(config.HISTORIC_RIGOR, 77);
        EXPECT_TRUE(config.firstIdList.empty());
        EXPECT_EQ(log.Count("\"game.cfg\" refused: " + reason), 1u) << log.Text();
    }
}

TEST(SaveGameFiles, FrameCheckFindsCutAndDamagedSaves) {
    testsupport::ScopedTempDir dir;
    GameConfig record;
    FillStored(record);
    const std::string good = Encoded(record);
    testsupport::WriteFile("a.sav", good);
    std::string why;
    EXPECT_TRUE(CheckSaveGameFrame("a.sav", &why)) << why;
    testsupport::WriteFile("a.sav", good.substr(kHeader));  // a bare payload passes the frame check
    EXPECT_TRUE(CheckSaveGameFrame("a.sav", &why)) << why;
    // In turn: an empty file, one too short for the 4-byte length of the magic, a whole header
    // without its payload, and a payload one byte short of the stated length.
    for (std::size_t cut : {std::size_t{0}, std::size_t{3}, kHeader, good.size() - 1}) {
        testsupport::WriteFile("a.sav", good.substr(0, cut));
        EXPECT_FALSE(CheckSaveGameFrame("a.sav", &why)) << cut;
    }
    // The header still states the old length, so the four bytes after the payload are enough for a
    // refusal.
    testsupport::WriteFile("a.sav", good + "tail");
    EXPECT_FALSE(CheckSaveGameFrame("a.sav", &why));
    EXPECT_FALSE(CheckSaveGameFrame("none.sav", &why));
}

TEST(SaveGameFiles, PrepareLoadByName) {
    testsupport::ScopedTempDir dir;
    ASSERT_TRUE(CreateSaveGamesFolder("SaveGames\\"));
    GameConfig record;
    FillStored(record);
    const std::string cfg = Encoded(record);
    std::string error;
    ASSERT_TRUE(WriteSaveGamePair("SaveGames", "Berlin", cfg, cfg, &error));  // any whole frame passes
    // The next three saves break one thing each: a .sav short of 3 bytes beside a good .cfg, a
    // good .sav whose .cfg keeps the 45-byte header and 5 bytes of payload, and a .sav with no
    // .cfg at all.
    ASSERT_TRUE(WriteSaveGamePair("SaveGames", "Cut", cfg.substr(0, cfg.size() - 3), cfg, &error));
    ASSERT_TRUE(WriteSaveGamePair("SaveGames", "BadCfg", cfg, cfg.substr(0, 50), &error));
    testsupport::WriteFile("SaveGames/Lone.sav", cfg);

    struct Case {
        const char* name;
        int textId;
    };
    // A name must match a listed save exactly, letter case included, so "berlin" is refused
    // although "Berlin" exists. A name with a path in it is not in the list either, even where
    // that path would lead to a file.
    for (const Case& c : {Case{"berlin", TXT_SAVEGAME_NOT_IN_LIST}, Case{"../Berlin", TXT_SAVEGAME_NOT_IN_LIST},
                          Case{"Cut", TXT_SAVEGAME_DAMAGED}, Case{"BadCfg", TXT_SAVEGAME_DAMAGED},
                          Case{"Lone", TXT_SAVEGAME_DAMAGED}}) {
        C_Config config;
        // Set so that the refusals can be seen to leave it alone, together with the empty save
        // name and the default stored values.
        config.INTERFACE_MODE = 2;
        int textId = 0;
        std::string why;
        EXPECT_FALSE(PrepareSaveGameLoad("SaveGames\\", c.name, config, &textId, &why)) << c.name;
        EXPECT_EQ(textId, c.textId) << c.name;
        EXPECT_EQ(config.INTERFACE_MODE, 2) << c.name;
        EXPECT_TRUE(config.savedGameName.empty()) << c.name;
        EXPECT_TRUE(SameStored(config, GameConfig{})) << c.name;
    }
    C_Config config;
    // Starts at -1 so that the 0 expected below must have been written by the successful call.
    int textId = -1;
    std::string why;
    ASSERT_TRUE(PrepareSaveGameLoad("SaveGames\\", "Berlin", config, &textId, &why)) << why;
    EXPECT_EQ(textId, 0);
    EXPECT_EQ(config.savedGameName, "SaveGames\\Berlin.sav");
    EXPECT_EQ(config.INTERFACE_MODE, 0);
    EXPECT_TRUE(SameStored(config, record));

    // A dotted name loads its own pair, not the pair of the name before its first dot.
    GameConfig other = record;
    // The map number tells the two pairs apart: 7 belongs to "Berlin.1945", 150 to "Berlin".
    other.ID_MAPA = 7;
    testsupport::WriteFile("SaveGames/Berlin.1945.sav", cfg);
    testsupport::WriteFile("SaveGames/Berlin.1945.cfg", Encoded(other));
    C_Config dotted;
    ASSERT_TRUE(PrepareSaveGameLoad("SaveGames\\", "Berlin.1945", dotted, &textId, &why)) << why;
    EXPECT_EQ(dotted.savedGameName, "SaveGames\\Berlin.1945.sav");
    EXPECT_EQ(SaveGameConfigPathFor(dotted.savedGameName), "SaveGames\\Berlin.1945.cfg");
    EXPECT_EQ(dotted.ID_MAPA, 7);
}

// Every value the ".cfg" carries is checked: one bad value refuses the file, names the field in the
// log and leaves the settings as they were; the same file with good values is taken whole.
TEST(SaveGameFiles, ConfigValuesOutOfRangeAreRefusedByField) {
    using Change = void (*)(GameConfig&);
    // Each row changes one field of a good record, so a refusal can only come from that field. The
    // rows sit on both sides of the limits: BANDO takes -1 to 6 and ID_MAPA 0 to 999. For
    // NUMBER_OF_UNITS, 0.5 and 3 pass while 0, 3.5, infinity and NaN do not.
    struct Case {
        const char* field;
        Change change;
        bool good;
    } const cases[] = {
        {"BANDO", [](GameConfig& c) { c.BANDO = -2; }, false},
        {"BANDO", [](GameConfig& c) { c.BANDO = 7; }, false},
        {"BANDO", [](GameConfig& c) { c.BANDO = -1; }, true},
        {"BANDO", [](GameConfig& c) { c.BANDO = 6; }, true},
        {"HISTORIC_RIGOR", [](GameConfig& c) { c.HISTORIC_RIGOR = -1; }, false},
        {"HISTORIC_RIGOR", [](GameConfig& c) { c.HISTORIC_RIGOR = 3; }, false},
        {"HISTORIC_RIGOR", [](GameConfig& c) { c.HISTORIC_RIGOR = 0; }, true},
        {"FAST_UNIT_MOVEMENT", [](GameConfig& c) { c.FAST_UNIT_MOVEMENT = -2; }, false},
        {"FAST_UNIT_MOVEMENT", [](GameConfig& c) { c.FAST_UNIT_MOVEMENT = 3; }, false},
        {"FAST_UNIT_MOVEMENT", [](GameConfig& c) { c.FAST_UNIT_MOVEMENT = -1; }, true},
        {"FAST_UNIT_MOVEMENT", [](GameConfig& c) { c.FAST_UNIT_MOVEMENT = 2; }, true},
        {"ID_MAPA", [](GameConfig& c) { c.ID_MAPA = -1; }, false},
        {"ID_MAPA", [](GameConfig& c) { c.ID_MAPA = 1000; }, false},
        {"ID_MAPA", [](GameConfig& c) { c.ID_MAPA = 0; }, true},
        {"ID_MAPA", [](GameConfig& c) { c.ID_MAPA = 999; }, true},
        {"LIGHTING_TYPE", [](GameConfig& c) { c.LIGHTING_TYPE = -1; }, false},
        {"LIGHTING_TYPE", [](GameConfig& c) { c.LIGHTING_TYPE = 16; }, false},
        {"LIGHTING_TYPE", [](GameConfig& c) { c.LIGHTING_TYPE = 15; }, true},
        {"NUMBER_OF_UNITS", [](GameConfig& c) { c.NUMBER_OF_UNITS = std::numeric_limits<float>::infinity(); }, false},
        {"NUMBER_OF_UNITS", [](GameConfig& c) { c.NUMBER_OF_UNITS = -std::numeric_limits<float>::quiet_NaN(); }, false},
        {"NUMBER_OF_UNITS", [](GameConfig& c) { c.NUMBER_OF_UNITS = 0.0f; }, false},
        {"NUMBER_OF_UNITS", [](GameConfig& c) { c.NUMBER_OF_UNITS = 3.5f; }, false},
        {"NUMBER_OF_UNITS", [](GameConfig& c) { c.NUMBER_OF_UNITS = 0.5f; }, true},
        {"NUMBER_OF_UNITS", [](GameConfig& c) { c.NUMBER_OF_UNITS = 3.0f; }, true},
        {"firstIdList", [](GameConfig& c) { c.firstIdList.assign(1024, -1); }, true},
        {"secondIdList", [](GameConfig& c) { c.secondIdList.assign(1024, 9); }, true},
    };
    GameConfig base;
    FillStored(base);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + (c.good ? " good" : " bad"));
        GameConfig written = base;
        c.change(written);
        testsupport::LogCapture log;
        testsupport::WriteFile("game.cfg", Encoded(written));
        C_Config config;
        // Valid values that differ from the 2 and 150 in the base record, so a refused load that
        // copied either of them would show up against the bytes kept in before.
        config.HISTORIC_RIGOR = 1;
        config.ID_MAPA = 5;
        const std::string before = Encoded(config);
        std::string why;
        const bool loaded = LoadSaveGameConfig("game.cfg", config, &why);
        EXPECT_EQ(loaded, c.good) << why;
        if (c.good) {
            EXPECT_TRUE(SameStored(config, written));
            continue;
        }
        // rfind with position 0 can match only at the start, so the reason has to begin with the
        // field's name.
        EXPECT_EQ(why.rfind(std::string(c.field) + " is ", 0), 0u) << why;
        EXPECT_EQ(Encoded(config), before);
        EXPECT_EQ(log.Count("LoadGameConfig : \"game.cfg\" refused: " + std::string(c.field) + " is "), 1u) << log.Text();
    }

    // Lists longer than a record holds never pass the reader; the check names them too.
    for (const bool first : {true, false}) {
        // Checked directly on the record and not through a file, because the reader would stop at
        // the count first and give its own reason, which does not name the list.
        GameConfig record = base;
        (first ? record.firstIdList : record.secondIdList).assign(1025, 1);
        std::string why;
        EXPECT_FALSE(CheckGameConfigValues(record, &why));
        EXPECT_EQ(why, std::string(first ? "firstIdList" : "secondIdList") + " holds 1025 ids, more than 1024");
    }
    std::string why;
    EXPECT_TRUE(CheckGameConfigValues(base, &why)) << why;
    // Default records must pass too, so settings that were never changed can be saved and loaded
    // again.
    EXPECT_TRUE(CheckGameConfigValues(GameConfig{}, &why)) << why;
    EXPECT_TRUE(CheckGameConfigValues(C_Config{}, &why)) << why;
}

TEST(SaveGameFiles, ConfigPathBesideASavedGame) {
    // Only a final ".sav" in lower case is replaced, and only once: "x.sav.sav" becomes
    // "x.sav.cfg". Other dots, in the name or the folder, are kept. A path without that ending, or
    // with nothing before it, gives an empty string.
    const struct {
        const char* sav;
        const char* cfg;
    } cases[] = {
        {"SaveGames\\Berlin.sav", "SaveGames\\Berlin.cfg"},
        {"SaveGames\\a.b.sav", "SaveGames\\a.b.cfg"},
        {"SaveGames\\My.Game.v2.sav", "SaveGames\\My.Game.v2.cfg"},
        {"SaveGames\\x.sav.sav", "SaveGames\\x.sav.cfg"},
        {"Save.Games/AutoSave.sav", "Save.Games/AutoSave.cfg"},
        {"SaveGames\\Berlin", ""},
        {"SaveGames\\a.b", ""},
        {"SaveGames\\Berlin.SAV", ""},
        {".sav", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(SaveGameConfigPathFor(c.sav), c.cfg) << c.sav;
}
