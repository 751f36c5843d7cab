// Font files of the game folder: the ".ttf" listing, the family name read from each file's name
// table (byte-exact fixtures made here), and registration for the life of the manager.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Comun/LoosePath.h"
#include "Engine/Render/FontManager.h"
#include "LogCapture.h"
#include "Platform/Text/FontFace.h"
#include "PlatformText/FontFiles.h"

namespace {

// Writes the high byte first, as sfnt files store their numbers. Only the low 16 bits of v are
// kept, so larger values have to go through Be32.
void Be16(std::string& out, std::uint32_t v) {
    out.push_back(char(v >> 8 & 0xFF));
    out.push_back(char(v & 0xFF));
}
void Be32(std::string& out, std::uint32_t v) {
    Be16(out, v >> 16);
    Be16(out, v & 0xFFFF);
}

// One entry of the name table to build. Encoding and language are not here because NameTable
// writes both as 0.
struct NameRecord {
    std::uint16_t platform, nameId;
    std::string bytes;
    std::int32_t offsetOverride = -1;  // a string offset of its own (outside the storage)
};

// Puts a zero byte before each character, which is big-endian UTF-16 for plain ASCII text only.
std::string Utf16(const std::string& text) {
    std::string out;
    for (char c : text) out += std::string(1, '\0') + c;
    return out;
}

// Lays out a 6-byte header, 12 bytes for each record and then the strings, whose offsets count
// from the start of the string storage. With one record the storage begins at 6 + 12 = 18.
std::string NameTable(const std::vector<NameRecord>& records) {
    std::string header, storage;
    Be16(header, 0);
    Be16(header, std::uint32_t(records.size()));
    Be16(header, std::uint32_t(6 + 12 * records.size()));
    for (const NameRecord& r : records) {
        Be16(header, r.platform);
        Be16(header, 0);
        Be16(header, 0);
        Be16(header, r.nameId);
        Be16(header, std::uint32_t(r.bytes.size()));
        Be16(header, r.offsetOverride >= 0 ? std::uint32_t(r.offsetOverride) : std::uint32_t(storage.size()));
        // The bytes are stored even when the record's offset is overridden, so the offsets of
        // later records stay right.
        storage += r.bytes;
    }
    return header + storage;
}

// An sfnt file of the given version whose tables are (tag, bytes) in order.
std::string Sfnt(std::uint16_t major, std::uint16_t minor, const std::vector<std::pair<std::string, std::string>>& tables) {
    std::string out;
    Be16(out, major);
    Be16(out, minor);
    Be16(out, std::uint32_t(tables.size()));
    Be16(out, 0);
    Be16(out, 0);
    Be16(out, 0);
    // The first table follows the 12-byte header and 16 bytes for each directory entry, so a
    // single table starts at byte 28.
    std::uint32_t offset = std::uint32_t(12 + 16 * tables.size());
    for (const auto& [tag, bytes] : tables) {
        // A tag must be exactly four characters, or every later field of the directory shifts. The
        // checksum after it is left 0.
        out += tag;
        Be32(out, 0);
        Be32(out, offset);
        Be32(out, std::uint32_t(bytes.size()));
        offset += std::uint32_t(bytes.size());
    }
    // The tables are joined without padding and in directory order, which is what the offsets
    // computed above assume.
    for (const auto& t : tables) out += t.second;
    return out;
}

class FontManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(log.Dir() / "Fonts");
        ClearLoosePathCache();
    }
    void Put(const std::string& name, const std::string& bytes) {
        testsupport::WriteFile(log.Dir() / "Fonts" / name, bytes);
        // The path cache may have looked at the folder before this file existed, so it is emptied
        // after each write.
        ClearLoosePathCache();
    }
    testsupport::LogCapture log;  // its folder is the working directory
};

TEST_F(FontManagerTest, FamilyNameComesFromTheFirstRecordThatYieldsText) {
    const std::string other(40, 'x');
    // ok tells whether the file is accepted, family which name it adds. A Windows record alone is
    // accepted with an empty name, and in order.ttf both the record with name id 2 and the Windows
    // one are passed over for "Delta". An offset outside the storage moves on to the next record,
    // and 600 characters are cut to 499.
    struct Case {
        const char* file;
        std::string bytes;
        bool ok;
        std::string family;
    } const cases[] = {
        {"mac.ttf", Sfnt(1, 0, {{"name", NameTable({{1, 1, "Alpha"}})}}), true, "Alpha"},
        {"windows.ttf", Sfnt(1, 0, {{"name", NameTable({{3, 1, Utf16("Beta")}})}}), true, ""},
        {"unicode.ttf", Sfnt(1, 0, {{"name", NameTable({{0, 1, Utf16("Gamma")}})}}), true, "Gamma"},
        {"order.ttf",
         Sfnt(1, 0, {{"head", other}, {"name", NameTable({{1, 2, "Bold"}, {3, 1, Utf16("Win")}, {1, 1, "Delta"}})}}),
         true, "Delta"},
        {"outside.ttf", Sfnt(1, 0, {{"name", NameTable({{1, 1, "Zeta", 60000}, {1, 1, "Eta"}})}}), true, "Eta"},
        {"long.ttf", Sfnt(1, 0, {{"name", NameTable({{1, 1, std::string(600, 'L')}})}}), true, std::string(499, 'L')},
        {"cff.ttf", Sfnt(0x4F54, 0x544F, {{"name", NameTable({{1, 1, "Otto"}})}}), false, ""},
        {"version2.ttf", Sfnt(2, 0, {{"name", NameTable({{1, 1, "Two"}})}}), false, ""},
        {"noname.ttf", Sfnt(1, 0, {{"head", other}}), false, ""},
    };
    CFontManager manager;
    // Nothing is listed yet, but the manager now knows the folder, and ReadFontName below is given
    // bare file names.
    manager.Install("Fonts\\");  // an empty folder so far
    EXPECT_TRUE(manager.GetFontFiles().empty());
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        Put(c.file, c.bytes);
        EXPECT_EQ(manager.ReadFontName(c.file), c.ok) << c.file;
        // Names accumulate over the calls. An accepted file adds an entry even when its name is
        // empty, while a refused one adds none.
        if (c.ok) expected.push_back(c.family);
        EXPECT_EQ(manager.GetFamilyNames(), expected) << c.file;
    }
    EXPECT_FALSE(manager.ReadFontName("missing.ttf"));
    // A wrong version, an absent name table and a missing file are refused without being reported
    // as truncated.
    EXPECT_EQ(log.Count("Truncated font file"), 0u);
}

TEST_F(FontManagerTest, TruncatedFilesAreRefusedWithALogLine) {
    const std::string whole = Sfnt(1, 0, {{"name", NameTable({{1, 1, "Alpha"}})}});
    CFontManager manager;
    manager.Install("Fonts\\");
    // The whole file has 51 bytes. The cuts fall inside the 12-byte header, inside the directory
    // entry (bytes 12 to 27), three bytes into the name table, and five bytes into its first
    // record, which starts at 34.
    for (std::size_t cut : {std::size_t(5), std::size_t(20), std::size_t(12 + 16 + 3), std::size_t(12 + 16 + 6 + 5)}) {
        Put("cut.ttf", whole.substr(0, cut));
        EXPECT_FALSE(manager.ReadFontName("cut.ttf")) << cut;
    }
    EXPECT_EQ(log.Count("Truncated font file"), 4u);
    EXPECT_TRUE(manager.GetFamilyNames().empty());
}

TEST_F(FontManagerTest, ListsTtfFilesAndPairsRegistrationsWithRemovals) {
    if (!fonttest::HaveTahoma()) GTEST_SKIP() << "the Tahoma-compatible font is not installed";
    Put("b_face.TTF", fonttest::RenamedTahoma("Fmgrtb"));
    Put("a_face.ttf", fonttest::RenamedTahoma("Fmgrta"));
    Put("notes.txt", "not listed");
    Put("c_face.otf", "not listed either");
    // Matches by extension, so it is listed, but its version is refused and it contributes no
    // family name.
    Put("d_bad.ttf", Sfnt(2, 0, {}));
    {
        CFontManager manager;
        manager.Install("Fonts\\");
        const std::vector<std::string> files = {"a_face.ttf", "b_face.TTF", "d_bad.ttf"};
        EXPECT_EQ(manager.GetFontFiles(), files);
        EXPECT_EQ(manager.GetFamilyNames(), (std::vector<std::string>{"Fmgrta", "Fmgrtb"}));
        EXPECT_TRUE(Platform::HasFontFamily("Fmgrta"));
        EXPECT_TRUE(Platform::HasFontFamily("Fmgrtb"));
        // Installing again appends instead of replacing, so three files become six and two names
        // become four.
        manager.Install("Fonts\\");  // a second run lists and registers them once more
        EXPECT_EQ(manager.GetFontFiles().size(), 6u);
        EXPECT_EQ(manager.GetFamilyNames().size(), 4u);
    }
    // The manager's destruction has to undo both installs; a registration left over would keep the
    // family available.
    EXPECT_FALSE(Platform::HasFontFamily("Fmgrta"));
    EXPECT_FALSE(Platform::HasFontFamily("Fmgrtb"));
    CFontManager nowhere;
    nowhere.Install("NoSuchFolder\\");
    EXPECT_TRUE(nowhere.GetFontFiles().empty());
}

}  // namespace
