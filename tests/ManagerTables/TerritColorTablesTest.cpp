/*
 * Checks the tables that describe the campaign globe: a colour code for each territory, the link
 * between territories and texture slots, and the list of territory colours. The link is held
 * twice, as the slots of a territory and as the territories of a slot, and one read fills both
 * sides. The loaders for the first two work on tables that the fixture owns and hands over by
 * pointer, so the pointers must be set before loading or saving. The colour list belongs to its
 * loader and is addressed by position, so the order of the elements in the file matters more than
 * their names.
 */
#include "Manager/Tables/TerritColorTables.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Manager/Tables/CampaignKeywords.h"
#include "TablesTestSupport.h"

namespace {

// Bypasses the file lookup. It calls the parser directly, so whatever Load does before reading,
// such as resetting a table, does not happen here.
bool Parse(CXMLParser& loader, const std::string& xml) { return loader.ParseBuffer(xml.data(), xml.size(), "test.xml", 0); }

// Owns both tables for the length of a test. The loaders are locals of the test bodies and are
// destroyed earlier, so their pointers do not outlive the tables.
class GlobeTablesTest : public tablestest::LooseTreeTest {
protected:
    // Indexed by territory id; an entry holds the colour code and the slots in which the territory
    // appears.
    std::unique_ptr<T_TerritoryTextureTable> territories = std::make_unique<T_TerritoryTextureTable>();
    // Indexed by texture slot; an entry lists the territory ids drawn in that slot.
    std::unique_ptr<T_SlotTerritoriesTable> slots = std::make_unique<T_SlotTerritoriesTable>();
};

// An element counts when its name is TERRIT in capitals followed by exactly three digits. The rows
// below break this rule in turn with two digits, four digits, lower case and a letter among the
// digits.
TEST_F(GlobeTablesTest, ColorCodesMatchOnlyThreeDigitNamesAndLoadResetsFirst) {
    CTerritIdColorCodesLoader loader;
    loader.SetTable(territories.get());
    EXPECT_FALSE(loader.Load());  // no file yet
    (*territories)[5].colorCode = 77;
    Write("Tables/Territories/TerritIdColorCode.xml", R"(<TERRITORIES>
        <TERRIT060 COLOR="12"/>
        <TERRIT60 COLOR="13"/>
        <TERRIT0061 COLOR="14"/>
        <TERRIT600 COLOR="200"/>
        <TERRIT601 COLOR="201"/>
        <TERRIT000 COLOR="3"/>
        <TERRIT007/>
        <territ008 COLOR="9"/>
        <TERRIT1a0 COLOR="9"/>
      </TERRITORIES>)");
    ASSERT_TRUE(loader.Load());
    EXPECT_EQ((*territories)[60].colorCode, 12);
    // TERRIT0061 has four digits and must not be taken for territory 61.
    EXPECT_EQ((*territories)[61].colorCode, 0);
    EXPECT_EQ((*territories)[600].colorCode, 200);
    EXPECT_EQ((*territories)[0].colorCode, 3);
    // The name is valid but COLOR is absent, which gives 0.
    EXPECT_EQ((*territories)[7].colorCode, 0);
    EXPECT_EQ((*territories)[8].colorCode, 0);
    EXPECT_EQ((*territories)[5].colorCode, 0);  // reset before the read
}

// The attributes T0, T1 and so on are read until the first one that is missing or outside 1 to
// 600. In slot 0 there is no T2, so T3="11" is not reached and the list is 4, 9.
TEST_F(GlobeTablesTest, TileListsEndAtTheFirstMissingZeroNegativeOrTooLargeId) {
    CTerritIdLoader loader;
    loader.SetTables(territories.get(), slots.get());
    ASSERT_TRUE(Parse(loader, R"(<TERRITORIES_TEXTURES>
        <Constant Name="VERSION" Value="100"/>
        <TEXTURE000 T0="4" T1="9" T3="11"/>
        <TEXTURE001 T0="4" T1="601" T2="12"/>
        <TEXTURE002 T0="5" T1="-3" T2="13"/>
        <TEXTURE003 T0="6" T1="0" T2="14"/>
        <TEXTURE230 T0="600"/>
        <TEXTURE231 T0="7"/>
        <TEXTURE04 T0="8"/>
      </TERRITORIES_TEXTURES>)"));
    EXPECT_EQ((*slots)[0], (std::vector<std::int32_t>{4, 9}));
    EXPECT_EQ((*slots)[1], (std::vector<std::int32_t>{4}));
    EXPECT_EQ((*slots)[2], (std::vector<std::int32_t>{5}));
    EXPECT_EQ((*slots)[3], (std::vector<std::int32_t>{6}));
    EXPECT_EQ((*slots)[230], (std::vector<std::int32_t>{600}));
    // The reverse link is built in the same read: territory 4 is named by TEXTURE000 and
    // TEXTURE001.
    EXPECT_EQ((*territories)[4].slots, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ((*territories)[600].slots, (std::vector<std::int32_t>{230}));
    // 11 to 14 stand behind the point where their lists stop. 7 belongs to slot 231, one past the
    // last, and 8 to a name with only two digits.
    for (int t : {7, 8, 11, 12, 13, 14}) EXPECT_TRUE((*territories)[static_cast<std::size_t>(t)].slots.empty()) << t;
    for (int s = 4; s < 230; ++s) EXPECT_TRUE((*slots)[static_cast<std::size_t>(s)].empty()) << s;
    // A second read adds to what the tables hold.
    ASSERT_TRUE(Parse(loader, R"(<R><TEXTURE000 T0="3"/></R>)"));
    EXPECT_EQ((*slots)[0], (std::vector<std::int32_t>{4, 9, 3}));
}

TEST_F(GlobeTablesTest, SlotListsWriteAndReadBackByteForByte) {
    // A fixed pattern: territory t occurs in slots (t * 7) % 231 and (t * 13 + 5) % 231.
    for (int t = 1; t <= kGlobeMaxTerritoryId; ++t) {
        // The two formulas never give the same slot for one territory: they differ by 6t + 5,
        // which is never a multiple of 3, while 231 is. So each territory gets two distinct slots.
        for (int s : {(t * 7) % kGlobeTextureSlots, (t * 13 + 5) % kGlobeTextureSlots}) {
            (*territories)[static_cast<std::size_t>(t)].slots.push_back(s);
        }
    }
    CTerritIdLoader writer;
    writer.SetTables(territories.get(), slots.get());
    std::filesystem::create_directories(Path("Tables/Territories"));
    // Only the territory side was filled above, so the slot lists in the file are worked out from
    // it when saving.
    ASSERT_TRUE(writer.Save());
    const std::string written = Read("Tables/Territories/TextureTerritIds.xml");
    // Searching backwards from position 0 can match only at the start, which makes this a test of
    // the file's prefix.
    ASSERT_EQ(written.rfind("<?xml version=\"1.0\"?>\n<TERRITORIES_TEXTURES>\n\t<Constant Name=\"VERSION\" Value=\"100\"  />\n", 0),
              0u)
        << written.substr(0, 120);
    // Slot 0 begins with 33 and 66 because 33 * 7 = 231 and 66 * 7 = 462 leave no remainder. The
    // second formula first reaches slot 0 at territory 124.
    EXPECT_NE(written.find("\t<TEXTURE000 T0=\"33\" T1=\"66\" "), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(Path("Tables/Territories/TextureTerritIds.xml.tmp")));

    auto territories2 = std::make_unique<T_TerritoryTextureTable>();
    auto slots2 = std::make_unique<T_SlotTerritoriesTable>();
    CTerritIdLoader reader;
    reader.SetTables(territories2.get(), slots2.get());
    // Save wrote the file without going through the fixture's Write, so the path cache has to be
    // cleared by hand.
    ClearLoosePathCache();
    ASSERT_TRUE(reader.Load());
    // The slot lists come back in increasing territory order, and each territory's slots are the
    // ones it was given.
    for (int t = 1; t <= kGlobeMaxTerritoryId; ++t) {
        // Compared without regard to order, since the reader meets the slots in rising order.
        // Territory 32 was given 224 and then 190, but reads back as 190 and then 224.
        auto expected = std::multiset<int>((*territories)[static_cast<std::size_t>(t)].slots.begin(),
                                           (*territories)[static_cast<std::size_t>(t)].slots.end());
        auto got = std::multiset<int>((*territories2)[static_cast<std::size_t>(t)].slots.begin(),
                                      (*territories2)[static_cast<std::size_t>(t)].slots.end());
        EXPECT_EQ(got, expected) << t;
    }
    for (const auto& list : *slots2) EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    ASSERT_TRUE(writer.Save("Tables/Territories/Again.xml"));
    CTerritIdLoader rewriter;
    rewriter.SetTables(territories2.get(), slots2.get());
    // Replaces the file written just before. The bytes must still equal the first save, although
    // the territories now hold their slots in another order.
    ASSERT_TRUE(rewriter.Save("Tables/Territories/Again.xml"));
    EXPECT_EQ(Read("Tables/Territories/Again.xml"), written);
}

// Save does not create the folder for its file. It reports false, and no part of the path may
// appear as a side effect.
TEST_F(GlobeTablesTest, SaveIntoAMissingFolderFailsAndLeavesNothing) {
    CTerritIdLoader writer;
    writer.SetTables(territories.get(), slots.get());
    EXPECT_FALSE(writer.Save());
    EXPECT_FALSE(std::filesystem::exists(Path("Tables")));
}

// Alpha goes into the top byte, then red, green and blue. A component outside 0 to 255 becomes 0
// and is not clamped or wrapped: red 300 gives 00, where clamping would give FF and wrapping 2C.
TEST(TerritColorPackTest, ComponentsPackAsAlphaRedGreenBlue) {
    struct Case {
        int r, g, b, a;
        std::uint32_t expected;
    };
    for (const Case& c : {Case{0x12, 0x34, 0x56, 0x78, 0x78123456u}, Case{255, 255, 255, 255, 0xFFFFFFFFu},
                          Case{300, 10, 20, 255, 0xFF000A14u}, Case{10, -1, 20, 255, 0xFF0A0014u},
                          Case{1, 2, 3, 256, 0x00010203u}, Case{0, 0, 0, 0, 0u}}) {
        EXPECT_EQ(PackTerritColor(c.r, c.g, c.b, c.a), c.expected) << c.r << " " << c.g << " " << c.b << " " << c.a;
    }
}

TEST(TerritColorsTest, ListIsPositionalAndGetColorIsBounded) {
    CTerritColorsLoader colors;
    EXPECT_EQ(colors.GetColor(0), 0u);
    ASSERT_TRUE(Parse(colors, R"(<COLORS>
        <COLOR_FRONT_JAPAN RED="1" GREEN="2" BLUE="3" ALPHA="255"/>
        <COLOR_FRONT_NOWHERE RED="9" GREEN="9" BLUE="9" ALPHA="9"/>
        <COLOR_FRONT_GERMANY RED="300" GREEN="2" BLUE="3"/>
        <COLOR_STATUS_NORMAL RED="4" GREEN="5" BLUE="6" ALPHA="7"/>
        <color_front_germany RED="1"/>
        <COLOR_FRONTSEL_OCEAN ALPHA="128"/>
      </COLORS>)"));
    // Six elements give four colours. The unknown nation and the lower-case name are passed over
    // and take no position, so the elements after them move up.
    ASSERT_EQ(colors.GetColorCount(), 4u);
    EXPECT_EQ(colors.GetColor(0), 0xFF010203u);  // the first element serves nation 0, whatever its name
    EXPECT_EQ(colors.GetColor(1), 0x00000203u);  // RED 300 -> 0; no ALPHA: transparent
    EXPECT_EQ(colors.GetColor(2), 0x07040506u);
    // Colour parts that are absent count as 0, so only the alpha of 128 (0x80) is left.
    EXPECT_EQ(colors.GetColor(3), 0x80000000u);
    EXPECT_EQ(colors.GetColor(-1), 0u);
    EXPECT_EQ(colors.GetColor(4), 0u);
    EXPECT_EQ(colors.GetColor(INT32_MIN), 0u);
}

// The 144 places are three blocks of 47 nations followed by three status colours: 3 * 47 = 141 is
// the first status place, and 140 = 2 * 47 + 46 is the last nation of the third block.
TEST(TerritColorsTest, TheHundredAndFortyFourNames) {
    std::set<std::string> names;
    for (int place = 0; place < CTerritColorsLoader::kColorNameCount; ++place) {
        const std::string name = CTerritColorsLoader::ColorElementName(place);
        EXPECT_TRUE(CTerritColorsLoader::IsColorElementName(name.c_str())) << name;
        // The insertion fails for a name seen before, so this proves that no two places share a
        // name.
        EXPECT_TRUE(names.insert(name).second) << name;
    }
    EXPECT_EQ(CTerritColorsLoader::ColorElementName(0), "COLOR_FRONT_GERMANY");
    EXPECT_EQ(CTerritColorsLoader::ColorElementName(7), "COLOR_FRONT_SWITZERLAND");
    EXPECT_EQ(CTerritColorsLoader::ColorElementName(47), "COLOR_FRONTSEL_GERMANY");
    EXPECT_EQ(CTerritColorsLoader::ColorElementName(140), "COLOR_FRONTMOVE_OCEAN");
    EXPECT_EQ(CTerritColorsLoader::ColorElementName(141), "COLOR_STATUS_ISOLATED");
    EXPECT_EQ(CTerritColorsLoader::ColorElementName(143), "COLOR_STATUS_ENEMY_TERRITORY");
    EXPECT_EQ(CTerritColorsLoader::ColorElementName(144), "");
    // The colour words are the 47 nation keywords, in the colour file's own order.
    std::set<std::string> words, keywords;
    for (int i = 0; i < campaign::kNationCount; ++i) {
        words.insert(CTerritColorsLoader::ColorNationWord(i));
        keywords.insert(campaign::NationKeyword(i));
    }
    // Compared as sets because the two lists are ordered differently; what must agree is the words
    // themselves.
    EXPECT_EQ(words, keywords);
    EXPECT_EQ(CTerritColorsLoader::ColorNationWord(47), nullptr);
    // A bare prefix, a trailing blank and a null pointer are all refused, so a name has to match
    // in full.
    EXPECT_FALSE(CTerritColorsLoader::IsColorElementName("COLOR_FRONT_"));
    EXPECT_FALSE(CTerritColorsLoader::IsColorElementName("COLOR_STATUS_NORMAL "));
    EXPECT_FALSE(CTerritColorsLoader::IsColorElementName(nullptr));
}

// Positions equal places only when a file has all the names in the listed order. Here the red part
// carries the place number, so a shifted colour would be noticed.
TEST(TerritColorsTest, AFileInTheListedOrderPutsEachColourAtItsPlace) {
    std::string xml = "<COLORS>";
    for (int place = 0; place < CTerritColorsLoader::kColorNameCount; ++place) {
        xml += "<" + CTerritColorsLoader::ColorElementName(place) + " RED=\"" + std::to_string(place % 256) +
               "\" GREEN=\"0\" BLUE=\"1\" ALPHA=\"255\"/>";
    }
    xml += "</COLORS>";
    CTerritColorsLoader colors;
    ASSERT_TRUE(Parse(colors, xml));
    ASSERT_EQ(colors.GetColorCount(), 144u);
    for (int place : {0, 46, 47, 94, 141, 142, 143}) {
        // The shift binds tighter than the bitwise or, so the place lands in the red byte: 143 is
        // 0x8F and gives 0xFF8F0001. The places chosen lie around the block borders.
        EXPECT_EQ(colors.GetColor(place), 0xFF000001u | static_cast<std::uint32_t>(place) << 16) << place;
    }
}

}  // namespace
