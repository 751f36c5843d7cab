// The world's content on a small world made here: blocs, minor nations and seas as the campaign
// expects them, the same bytes for the same seed, hand-written texts and constants kept, and a
// validator that passes the written world and refuses each kind of broken one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "Manager/Tables/ConstantsLoader.h"
#include "TestSupport.h"
#include "Tools/WorldGen/WorldGenTestWorld.h"
#include "tools/WorldGen/Content.h"
#include "tools/WorldGen/Names.h"
#include "tools/WorldGen/Tables.h"
#include "tools/WorldGen/Validate.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::ScopedTempDir;
using testsupport::WriteFile;
using namespace worldgen;

namespace {

// Keys are paths relative to the root with forward slashes, so trees written to different folders
// compare equal and fixed keys such as "Textos.txt" work on every platform. Directories get no
// entry, and the ordered map makes the result independent of the order in which the folder is
// walked. The iterator throws if the root does not exist.
std::map<std::string, std::string> FilesBelow(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) files[fs::relative(entry.path(), root).generic_string()] = ReadFile(entry.path());
    }
    return files;
}

// Ends each entry with a newline, so the report's faults serve both as text to search and as a
// readable failure message. No lines give an empty string.
std::string Join(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& line : lines) all += line + "\n";
    return all;
}

}  // namespace

TEST(WorldGenContent, BlocsMinorNationsAndSeasAsTheCampaignExpects) {
    const auto world = worldgentest::MakeBlockWorld();
    const T_WorldContent content = BuildContent(*world, 11, {});
    std::array<int, kNationCount> count{};
    // Territory ids run from 1 to kTerritoryCount inclusive, so the loops here index by id and
    // skip slot 0.
    for (int id = 1; id <= kTerritoryCount; ++id) {
        const T_TerritoryContent& t = content.territories[id];
        // Seas are counted under kNobody, which the ranges below leave out, so those counts
        // measure land alone.
        ++count[t.homeNation];
        if (t.sea) {
            EXPECT_EQ(t.homeNation, kNobody) << id;
            EXPECT_EQ(content.dates[0].territories[id].population, 0) << id;
        }
        // On the first date each territory belongs to its home nation, so the counts of home lands
        // also describe who owns what at the start.
        EXPECT_EQ(content.dates[0].territories[id].owner, t.homeNation) << id;
    }
    // The playable nations come first in the numbering. Their size is measured once from the home
    // lands, while the capital is checked for every start date.
    for (int n = 0; n < kPlayableCount; ++n) {
        EXPECT_GE(count[n], 35) << n;
        EXPECT_LE(count[n], 55) << n;
        for (int date = 0; date < kDateCount; ++date) EXPECT_EQ(content.dates[date].territories[kCapitalTerritory[n]].owner, n);
    }
    // The minor nations fill the indices from kPlayableCount up to, but not including, kNobody.
    for (int m = kPlayableCount; m < kNobody; ++m) {
        EXPECT_GE(count[m], 2) << kNationKeywords[m];
        EXPECT_LE(count[m], 8) << kNationKeywords[m];
    }
    // The later dates only ever add to the aggressors: a nation 0..6 never loses its capital, and
    // some minor nation is gone by the last date.
    std::set<int> first, last;
    // A set keeps one entry for each distinct owner. The seas add kNobody to it, so the 47
    // expected on the first date is one more than the number of nations holding land.
    for (int id = 1; id <= kTerritoryCount; ++id) {
        first.insert(content.dates[0].territories[id].owner);
        last.insert(content.dates[3].territories[id].owner);
    }
    EXPECT_EQ(first.size(), 47u);
    EXPECT_LT(last.size(), first.size());
    int armies = 0;
    for (int date = 0; date < kDateCount; ++date) {
        for (int id = 1; id <= kTerritoryCount; ++id) {
            for (const T_ArmyContent& a : content.dates[date].armies[id]) {
                ++armies;
                EXPECT_EQ(a.nation, content.dates[date].territories[id].owner);
                EXPECT_GE(a.units.size(), 1u);
                EXPECT_LE(a.units.size(), 15u);
            }
        }
    }
    // Without this count, content with no armies at all would pass the loops above without a
    // single check.
    EXPECT_GT(armies, 0);
}

TEST(WorldGenContent, TheSameSeedWritesTheSameBytesAndAnotherSeedOthers) {
    ScopedTempDir temp;
    const auto world = worldgentest::MakeBlockWorld();
    // Folders "a" and "b" come from two separate BuildContent calls, so anything carried over from
    // one call to the next would show up as a difference between them.
    ASSERT_TRUE(WriteContentTables(BuildContent(*world, 5, {}), "a", ""));
    ASSERT_TRUE(WriteContentTables(BuildContent(*world, 5, {}), "b", ""));
    ASSERT_TRUE(WriteContentTables(BuildContent(*world, 6, {}), "c", ""));
    const auto a = FilesBelow("a"), b = FilesBelow("b"), c = FilesBelow("c");
    // The sum is 46. The territory and army tables of the four start dates give 8, and the
    // building tables give 30.
    EXPECT_EQ(a.size(), 4u * 2u + 1u + 1u + 30u + 1u + 1u + 1u + 1u + 1u + 1u);  // the last: the battle unit table
    // The maps are compared inside EXPECT_TRUE because EXPECT_EQ would print the contents of the
    // files when they differ.
    EXPECT_TRUE(a == b);
    // One table and the texts stand for the whole world here. The at calls throw if either file
    // was not written, which also fails the test.
    EXPECT_NE(a.at("Tables/Territories/Territories_FixedData.xml"), c.at("Tables/Territories/Territories_FixedData.xml"));
    EXPECT_NE(a.at("Textos.txt"), c.at("Textos.txt"));
}

TEST(WorldGenContent, TheWrittenWorldPassesTheValidator) {
    ScopedTempDir temp;
    const auto world = worldgentest::MakeBlockWorld();
    ASSERT_TRUE(WriteContentTables(BuildContent(*world, 3, {}), "w", ""));
    const T_ValidationReport report = ValidateWorld("w", world.get());
    // The joined faults are streamed so that a failure shows what the validator objected to, not
    // just that it did.
    EXPECT_TRUE(report.Ok()) << Join(report.faults);
}

TEST(WorldGenContent, TablesSpellWhatTheReadersExpect) {
    ScopedTempDir temp;
    const auto world = worldgentest::MakeBlockWorld();
    ASSERT_TRUE(WriteContentTables(BuildContent(*world, 3, {}), "w", ""));
    const std::string fixed = ReadFile("w/Tables/Territories/Territories_FixedData.xml");
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the file begins with exactly this text: declaration, root element, tab and territory 1
    // first.
    EXPECT_EQ(fixed.rfind("<?xml version=\"1.0\"?>\n<territories>\n\t<territory_data id=\"1\" ", 0), 0u);
    // The attribute's value matters as well as its name: 2 has to occur somewhere in the table and
    // 1 nowhere.
    EXPECT_NE(fixed.find("petroleo=\"2\""), std::string::npos);
    EXPECT_EQ(fixed.find("petroleo=\"1\""), std::string::npos);
    const std::string dated = ReadFile("w/Tables/Territories/Territories_1940.xml");
    EXPECT_NE(dated.find("docks=\"1\""), std::string::npos);
    // The text dock=" does not occur inside docks=", because the s stands before the equals sign.
    // The dated territory tables therefore have to use the plural, while the building table
    // checked below uses the singular.
    EXPECT_EQ(dated.find("dock=\""), std::string::npos);
    EXPECT_EQ(dated.find("Wealth"), std::string::npos);
    // Wealth belongs to the 1939 table; the check just above requires that the 1940 table does not
    // carry it.
    EXPECT_NE(ReadFile("w/Tables/Territories/Territories_1939.xml").find("Wealth=\""), std::string::npos);
    EXPECT_NE(ReadFile("w/Tables/Buildings/MANbuilding0260.xml").find("port=\"1\""), std::string::npos);
    const std::string docks = ReadFile("w/Tables/Buildings/MANbuilding0262.xml");
    EXPECT_NE(docks.find(" dock=\"1\""), std::string::npos);  // coastal guns need the docks
    const std::string units = ReadFile("w/Tables/Units/ManagerUnits.xml");
    // The search includes both quotation marks, so id 0 is not found by accident inside 100 or
    // 600.
    for (int id : {0, 100, 600, 700, 749, 805, 852, 986}) {
        EXPECT_NE(units.find("idunit=\"" + std::to_string(id) + "\""), std::string::npos) << id;
    }
    const std::string armies = ReadFile("w/Tables/Territories/InitialArmies_1939.xml");
    EXPECT_NE(armies.find("numEjerc=\"0\""), std::string::npos);
    EXPECT_NE(armies.find("faction00=\"GERMANY\""), std::string::npos);
    const std::string colours = ReadFile("w/Tables/Territories/Colors.xml");
    EXPECT_NE(colours.find("<COLOR_FRONT_GERMANY "), std::string::npos);
    EXPECT_NE(colours.find("<COLOR_STATUS_ENEMY_TERRITORY "), std::string::npos);
    const std::string sites = ReadFile("w/Tables/Territories/RawMaterials.xml");
    EXPECT_NE(sites.find("<territories>\n\t<territory identificador=\""), std::string::npos);
}

TEST(WorldGenContent, HandWrittenTextsAndConstantsWin) {
    const auto world = worldgentest::MakeBlockWorld();
    std::vector<T_ConstantContent> hand;
    // The text holds two constants but one is expected back: VERSION is dropped on reading and
    // INITIAL_CREDITS stays.
    ASSERT_TRUE(ReadConstantsText("<?xml version=\"1.0\"?>\n<MANConstants>\n<Constant Name=\"INITIAL_CREDITS\" Value=\"7777\"/>\n"
                                  "<Constant Name=\"VERSION\" Value=\"100\"/>\n</MANConstants>\n", &hand));
    ASSERT_EQ(hand.size(), 1u);
    const T_WorldContent content = BuildContent(*world, 3, {hand, {}});
    const auto credits = std::find_if(content.constants.begin(), content.constants.end(),
                                      [](const T_ConstantContent& c) { return c.name == "INITIAL_CREDITS"; });
    ASSERT_NE(credits, content.constants.end());
    EXPECT_EQ(credits->value, "7777");
    // The size stays that of the defaults, so a hand-written constant replaces the default of the
    // same name instead of being added beside it.
    EXPECT_EQ(content.constants.size(), DefaultConstants().size());
    EXPECT_EQ(DefaultConstants().size(), MANConstantsLoader::GetConstantList().size());
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(ChosenConstantsThatAreNoKey().empty()) << ChosenConstantsThatAreNoKey().front();

    // The hand-written text has no newline at its end. The next check expects it unchanged at the
    // head of the result with a newline added, so that the following text starts on its own line.
    const std::string texts = CombinedTexts(content, "// hand\nTXT1 = \"New Campaign\"\nTXT5001 = \"Handmade\"");
    EXPECT_EQ(texts.rfind("// hand\nTXT1 = \"New Campaign\"\nTXT5001 = \"Handmade\"\n", 0), 0u);
    // The search starts at the heading of the generated part, since the hand-written part before
    // it holds TXT5001 already.
    EXPECT_EQ(texts.find("TXT5001 = ", texts.find("// The generated")), std::string::npos);
    EXPECT_NE(texts.find("TXT5600 = \""), std::string::npos);
    EXPECT_NE(texts.find("TXT6260 = \"Docks\""), std::string::npos);
    EXPECT_NE(texts.find("TXT14500 = \""), std::string::npos);
    // Every battle unit is named by its row (1000 + id); a hand-written text of the id wins.
    ASSERT_FALSE(content.battleUnits.empty());
    const T_BattleUnitContent& unit = content.battleUnits.front();
    EXPECT_NE(texts.find("TXT" + std::to_string(1000 + unit.id) + " = \"" + unit.name + "\"\n"), std::string::npos);
    const std::string handUnit = "TXT" + std::to_string(1000 + unit.id) + " = \"Hand\"";
    const std::string overridden = CombinedTexts(content, handUnit);
    // Starting at handUnit.size() steps over the hand-written line at the head, so any hit would
    // be a second, generated text for the same id.
    EXPECT_EQ(overridden.find("TXT" + std::to_string(1000 + unit.id) + " = ", handUnit.size()), std::string::npos);
}

TEST(WorldGenContent, NamesArePronounceableUniqueAndMadeUp) {
    const std::vector<std::string> names = MakeTerritoryNames(42, 600);
    ASSERT_EQ(names.size(), 600u);
    // Duplicates collapse in a set, so a size of 600 proves that all names differ.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 600u);
    // One capital and 3 to 13 small letters make names of 4 to 14 letters. regex_match has to
    // cover the whole name, so spaces, hyphens and accents fail.
    const std::regex shape("[A-Z][a-z]{3,13}");
    for (const std::string& name : names) {
        EXPECT_TRUE(std::regex_match(name, shape)) << name;
        EXPECT_FALSE(IsRefusedName(name)) << name;
    }
    EXPECT_EQ(MakeTerritoryNames(42, 600), names);
    // Paris fits the shape above, so only the refusal can keep it out. This also shows that the
    // refusal check in the loop can fail at all.
    EXPECT_TRUE(IsRefusedName("Paris"));
}

// Each broken world is refused with a message that says what is wrong.
TEST(WorldGenValidator, RefusesEachKindOfBrokenWorld) {
    // A case damages either the written files under "w" or the world in memory, which is why
    // breakWorld takes the world even where it ignores it. The expected text is a part of a fault
    // message, not the whole of it.
    struct T_Case {
        const char* what;
        std::function<void(T_World&)> breakWorld;
        const char* expected;
    };
    // Changes the first occurrence only. The assertion makes sure the text was there, since
    // otherwise a case would go on to validate an undamaged world. A failed assertion leaves this
    // lambda but not the test.
    auto replaceIn = [](const char* file, const std::string& from, const std::string& to) {
        const std::string path = std::string("w/") + file;
        std::string text = ReadFile(path);
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        WriteFile(path, text);
    };
    // The lambdas are only stored here and run later, once each case's files exist. Some edits put
    // digits in front of a value instead of replacing it: a unit id of 900 becomes 99900, which
    // the expected "unknown unit id 99" still matches as a beginning.
    const std::vector<T_Case> cases = {
        {"a missing territory", [&](T_World&) { replaceIn("Tables/Territories/Territories_FixedData.xml", "<territory_data id=\"7\"", "<other id=\"7\""); },
         "Territories_FixedData.xml: territory 7 is missing"},
        {"an unknown nation", [&](T_World&) { replaceIn("Tables/Territories/Territories_1940.xml", "idNation=\"OCEAN\"", "idNation=\"ATLANTIS\""); },
         "unknown keyword \"ATLANTIS\""},
        {"an unknown unit", [&](T_World&) { replaceIn("Tables/Territories/InitialArmies_1941_6.xml", "e00_00=\"", "e00_00=\"99"); },
         "unknown unit id 99"},
        {"a missing unit", [&](T_World&) { replaceIn("Tables/Units/ManagerUnits.xml", "idunit=\"700\"", "idunit=\"1700\""); },
         "unit 700 is missing"},
        {"one-way neighbours", [&](T_World&) {
             // Territory 1 names 2 as its neighbour, but there is no entry for 2 that names 1
             // back.
             WriteFile("w/Tables/Territories/Neighbours.xml",
                       "<?xml version=\"1.0\"?>\n<TERRITORIES_NEIGHBOURS>\n<TERRIT_1>\n<NeighboursData Number=\"1\" n000=\"2\" />\n</TERRIT_1>\n</TERRITORIES_NEIGHBOURS>\n");
         }, "territory 1 lists 2 but not the other way round"},
        {"armies without squares", [&](T_World&) {
             std::string squares = "<?xml version=\"1.0\"?>\n<TERRITORIES_SQUARES>\n";
             // All 600 territories get an entry with zero squares, so the fault comes from armies
             // that do not fit and not from missing entries.
             for (int id = 1; id <= 600; ++id) squares += "<TERRIT_" + std::to_string(id) + "><SquaresData Number=\"0\" /></TERRIT_" + std::to_string(id) + ">\n";
             WriteFile("w/Tables/Territories/Squares.xml", squares + "</TERRITORIES_SQUARES>\n");
         }, "do not fit its 0 squares"},
        {"a site outside its territory", [&](T_World& w) {
             // The first site moved to the middle of territory 600 (sea: no raw material there).
             const vector3<float> d = TexelDirection(w.width, w.height, 118, 58);
             // The direction is multiplied by kGlobeRadius so that the site stays on the surface
             // and is wrong only in its territory. Leaving the surface is the next case.
             const std::string path = "w/Tables/Territories/RawMaterials.xml";
             // The pattern needs x, y and z side by side in this order, so the three coordinates
             // are replaced together. With format_first_only the other sites stay as they were.
             const std::regex first("x=\"[^\"]*\" y=\"[^\"]*\" z=\"[^\"]*\"");
             WriteFile(path, std::regex_replace(ReadFile(path), first,
                                                "x=\"" + std::to_string(d.x * kGlobeRadius) + "\" y=\"" + std::to_string(d.y * kGlobeRadius) +
                                                    "\" z=\"" + std::to_string(d.z * kGlobeRadius) + "\"",
                                                std::regex_constants::format_first_only));
         }, "the site lies in territory 600"},
        {"a site off the sphere", [&](T_World&) { replaceIn("Tables/Territories/RawMaterials.xml", "y=\"", "y=\"9"); },
         "off the globe's surface"},
        {"a disconnected territory", [&](T_World& w) { w.ids[0] = 500; }, "territory 500 is disconnected"},
        {"a territory without a slot", [&](T_World&) {
             // Only territory 1 gets a slot, which makes 2 the lowest id without one.
             WriteFile("w/Tables/Territories/TextureTerritIds.xml", "<?xml version=\"1.0\"?>\n<TERRITORIES_TEXTURES>\n<TEXTURE000 T0=\"1\" />\n</TERRITORIES_TEXTURES>\n");
         }, "territory 2 has no slot on the globe"},
        {"a territory without a colour code", [&](T_World&) {
             // As with the slots, only territory 1 is listed, so the expected message names 2.
             WriteFile("w/Tables/Territories/TerritIdColorCode.xml", "<?xml version=\"1.0\"?>\n<T>\n<TERRIT001 COLOR=\"3\" />\n</T>\n");
         }, "territory 2 has no colour code"},
        {"requirements in a circle", [&](T_World&) { replaceIn("Tables/Buildings/MANbuilding0250.xml", "modelid=\"250\"", "modelid=\"250\" ebarracks=\"1\""); },
         "go round in a circle"},
        {"a missing constant", [&](T_World&) { replaceIn("Tables/MANConstants.xml", "Name=\"TREATY_NUM_TURNS\"", "Name=\"TREATY_TURNS\""); },
         "key TREATY_NUM_TURNS is missing"},
        {"colours out of order", [&](T_World&) { replaceIn("Tables/Territories/Colors.xml", "COLOR_FRONT_JAPAN", "COLOR_FRONT_NIPPON"); },
         "colour 1 is COLOR_FRONT_NIPPON"},
        {"a missing name text", [&](T_World&) { replaceIn("Textos.txt", "TXT5003 = ", "TXT9 = "); },
         "name text 5003 is not in Textos.txt"},
        {"a capital lost", [&](T_World&) { replaceIn("Tables/Territories/Territories_1941_6.xml", "<territory_data id=\"113\" idNation=\"JAPAN\"", "<territory_data id=\"113\" idNation=\"CHINA\""); },
         "Territories_1941_6.xml: the capital territory 113 of JAPAN belongs to another nation"},
        {"a nation without its hero army", [&](T_World&) { replaceIn("Tables/Territories/InitialArmies_1940.xml", "e00_00=\"900\"", "e00_00=\"0\""); },
         "InitialArmies_1940.xml: GERMANY has 0 hero armies"},
        {"a missing wealth", [&](T_World&) { replaceIn("Tables/Territories/Territories_1939.xml", "Wealth=", "Riches="); },
         "no Wealth"},
    };
    // Each case gets its own folder and world, so damage from one cannot cause or hide a fault in
    // the next. The seed stays the same, so every case starts from the same content.
    for (const T_Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedTempDir temp;
        auto world = worldgentest::MakeBlockWorld();
        ASSERT_TRUE(WriteContentTables(BuildContent(*world, 9, {}), "w", ""));
        // The damage has to come after writing: the tables are built from the intact world, and a
        // texel changed in memory then disagrees with nothing but itself.
        c.breakWorld(*world);
        const T_ValidationReport report = ValidateWorld("w", world.get());
        ASSERT_FALSE(report.Ok());
        // Damage can cause more than one fault, so the expected message is searched for anywhere
        // in the report.
        EXPECT_NE(Join(report.faults).find(c.expected), std::string::npos) << Join(report.faults);
    }
}
