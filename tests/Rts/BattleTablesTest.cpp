// The battle's tables: the process-wide tuning constants of "RTSConstants.xml", the building,
// scenario element and special object tables, and a map's initial nations with its object counts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Comun/MANRTSBattleData.h"
#include "ObjectManagerTestSupport.h"
#include "Rts/BattleConstants.h"
#include "Rts/FixedDataTables.h"

namespace {

using objmantest::ObjectManagerFixture;

// The constants, the nation record and the object counters are process-wide, so anything a test
// loads would still be there for the next one. This fixture clears them around each test and adds
// two helpers, one that loads constants from text and one that counts log entries.
class BattleTablesTest : public ObjectManagerFixture {
protected:
    // The base fixture goes first because it provides the manager and the log the tests use. Only
    // the nation record is reset here; constants and counters are put back in TearDown.
    void SetUp() override {
        ObjectManagerFixture::SetUp();
        CMANRTSBattleData::GetInstancePtr()->Reset();
    }
    // The shared state is put back before the base fixture takes down its own, the reverse of the
    // order in SetUp.
    void TearDown() override {
        CMANRTSBattleData::GetInstancePtr()->Reset();
        // MapObjectCounters hands out a reference to the one shared set, so assigning a
        // value-initialised struct clears every count at once.
        MapObjectCounters() = T_MapObjectCounters{};
        RTSConstants::ResetAll();
        ObjectManagerFixture::TearDown();
    }
    // Loads a constants table of the given rows through a loader of its own, as the test key does.
    static bool BattleTablesLoadConstants(const std::string& rows) {
        // Rows may be empty. The text is then a bare root element, which must still load and leave
        // each constant as it was.
        const std::string text = "<RTSConstants>" + rows + "</RTSConstants>";
        // The loader dies when this returns, yet the values stay, because they live in
        // RTSConstants and not in the loader.
        CRTSConstantsLoader loader;
        return loader.ParseBuffer(text.data(), text.size(), "RTSConstants.xml", 0);
    }
    // Counts the places in the log text where the needle starts. The search resumes one character
    // after each match, so overlapping matches count too: "aa" is found twice in "aaa".
    std::size_t LogCount(const std::string& needle) const {
        const std::string text = LogText();
        std::size_t count = 0;
        for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
        return count;
    }
};

// ---- Constants

TEST_F(BattleTablesTest, AFileThatNamesOnlyBlinkSpeedChangesThatConstantAlone) {
    // One row only. The loop below then walks the whole table to show that no other constant was
    // touched or marked as written.
    ASSERT_TRUE(BattleTablesLoadConstants("<Constant Name=\"BLINK_SPEED\" Value=\"0.5\"/>"));
    EXPECT_FLOAT_EQ(RTSConstants::BLINK_SPEED, 0.5f);
    EXPECT_FLOAT_EQ(RTSConstants::FACTOR_WALK, 0.33f);
    const RTSConstants::T_Constant* table = RTSConstants::GetTable();
    for (std::size_t i = 0; i < RTSConstants::kCount; ++i) {
        const int index = static_cast<int>(i);
        // Both sides are booleans: IsWritten must be true for the BLINK_SPEED entry and false for
        // each other one.
        EXPECT_EQ(RTSConstants::IsWritten(index), std::strcmp(table[i].name, "BLINK_SPEED") == 0) << table[i].name;
        // Text constants are left out because the comparison below is between numbers. BLINK_SPEED
        // is left out because it no longer holds its initial value.
        if (table[i].kind != RTSConstants::E_Kind::Text && std::strcmp(table[i].name, "BLINK_SPEED") != 0) {
            EXPECT_FLOAT_EQ(RTSConstants::ReadAsFloat(index), static_cast<float>(table[i].initial)) << table[i].name;
        }
    }
}

TEST_F(BattleTablesTest, ValuesAreReadByTheirConstantsKind) {
    // The constant to check is named apart from the rows, since some rows name nothing or
    // something that must not match. Leading digits count and the rest is dropped, so "12abc"
    // gives 12 and "abc" gives 0; a whole-number constant cuts 2.9 to 2. A row without a Value
    // need not keep the initial value: TOOL_TIP_TEXT_SIZE starts at 8 but becomes 6.
    const struct {
        const char* rows;
        const char* name;
        float expected;
    } cases[] = {
        {"", "TOOL_TIP_TEXT_SIZE", 8.0f},                                         // absent: initial
        {"<Constant Name=\"TOOL_TIP_TEXT_SIZE\"/>", "TOOL_TIP_TEXT_SIZE", 6.0f},  // no value
        {"<Constant Name=\"MAX_TIPS\" Value=\"12abc\"/>", "MAX_TIPS", 12.0f},
        {"<Constant Name=\"MAX_TIPS\" Value=\"abc\"/>", "MAX_TIPS", 0.0f},
        {"<Constant Name=\"max_tips\" Value=\"5\"/>", "MAX_TIPS", 23.0f},       // case matters
        {"<Other Name=\"MAX_TIPS\" Value=\"5\"/>", "MAX_TIPS", 23.0f},          // only Constant rows
        {"<Constant Name=\"TIME_DELAY_DETONATE\" Value=\"2.9\"/>", "TIME_DELAY_DETONATE", 2.0f},
        {"<Constant Name=\"FACTOR_WALK\" Value=\"0.4x\"/>", "FACTOR_WALK", 0.4f},
        {"<Constant Name=\"FACTOR_WALK\" Value=\"fast\"/>", "FACTOR_WALK", 0.0f},
        {"<Constant Name=\"TIME_TO_MINIMIZE\"/>", "TIME_TO_MINIMIZE", 30000.0f},
        {"<Constant Name=\"BLINK_ATTACK_A\"/>", "BLINK_ATTACK_A", 1.0f},
        {"<Constant Name=\"MAX_SLOTS_PER_BUILDING\" Value=\"4\"/><Constant Name=\"MAX_SLOTS_PER_BUILDING\" Value=\"9\"/>",
         "MAX_SLOTS_PER_BUILDING", 9.0f},  // the last row wins
        // Infinity would poison every reader: the value is kept, aloud.
        {"<Constant Name=\"WIDTH_EDGES_BRIDGE\" Value=\"1e999\"/>", "WIDTH_EDGES_BRIDGE", 1.5f},
    };
    for (const auto& c : cases) {
        // Each case must start from the initial values. Without this, the 0 that "abc" leaves in
        // MAX_TIPS would still be there in the "max_tips" case, which expects the initial 23.
        RTSConstants::ResetAll();
        ASSERT_TRUE(BattleTablesLoadConstants(c.rows)) << c.rows;
        const int index = RTSConstants::IndexOf(c.name);
        // A name that is not in the table must stop the test here, before its index is used to
        // read a value.
        ASSERT_GE(index, 0) << c.name;
        EXPECT_FLOAT_EQ(RTSConstants::ReadAsFloat(index), c.expected) << c.rows;
    }
    // The log runs on through all the cases, so exactly one entry also means that none of the
    // other values was refused as out of range.
    EXPECT_EQ(LogCount("Constant WIDTH_EDGES_BRIDGE: value 1e999 out of range"), 1u) << LogText();
    // An early case set this to 6. The reset before the last case brought the 8 back, and that
    // case wrote only WIDTH_EDGES_BRIDGE.
    EXPECT_EQ(RTSConstants::TOOL_TIP_TEXT_SIZE, 8);

    RTSConstants::ResetAll();
    ASSERT_TRUE(BattleTablesLoadConstants("<Constant Name=\"BACKGROUND_NAME\" Value=\"Tip\"/>"));
    EXPECT_EQ(RTSConstants::BACKGROUND_NAME, "Tip");
    // There is no reset between the two loads, so the row without a Value has to overwrite the
    // "Tip" of the first one instead of leaving it.
    ASSERT_TRUE(BattleTablesLoadConstants("<Constant Name=\"BACKGROUND_NAME\"/>"));
    EXPECT_EQ(RTSConstants::BACKGROUND_NAME, "");
}

// Every reader sees a reload at once, whoever's loader made it; a new loader changes nothing.
TEST_F(BattleTablesTest, AReloadReachesEveryReaderAndAnUnwrittenConstantLeavesTheReadersFallback) {
    // This is the manager's loader, while the reload below goes through a separate, short-lived
    // one. Whatever this one then returns must come from the shared table.
    CRTSConstantsLoader& constants = manager->GetConstants();
    EXPECT_FLOAT_EQ(constants.Get("EVALUATE_APPROACH_INTERVAL", 500.0f), 500.0f);  // initial 0: the reader's
    EXPECT_FLOAT_EQ(constants.Get("FACTOR_WALK", 1.0f), 0.33f);                  // a telling initial value
    // Has tells whether a row or a call wrote the constant, not whether it holds a value:
    // unwritten, it still has its initial 0.
    EXPECT_FALSE(constants.Has("EVALUATE_APPROACH_INTERVAL"));
    const std::uint32_t version = constants.GetVersion();
    ASSERT_TRUE(BattleTablesLoadConstants("<Constant Name=\"EVALUATE_APPROACH_INTERVAL\" Value=\"0\"/>"
                                          "<Constant Name=\"FACTOR_WALK\" Value=\"0.5\"/>"));
    // Only the fact that the version changed matters; the size of the step is left open.
    EXPECT_NE(constants.GetVersion(), version);
    EXPECT_TRUE(constants.Has("EVALUATE_APPROACH_INTERVAL"));
    // A written 0 is a real value and beats the fallback of 500. Before the reload the constant
    // was 0 as well, but unwritten, and the fallback was returned.
    EXPECT_FLOAT_EQ(constants.Get("EVALUATE_APPROACH_INTERVAL", 500.0f), 0.0f);
    EXPECT_FLOAT_EQ(constants.Get("FACTOR_WALK", 1.0f), 0.5f);
    { CRTSConstantsLoader temporary; }
    // Neither creating nor destroying a loader may put constants back, so the 0.5 of the reload is
    // still in place.
    EXPECT_FLOAT_EQ(RTSConstants::FACTOR_WALK, 0.5f);
    // Set takes a float whatever the constant's kind; for a whole-number constant the fraction is
    // cut, so 3.7 is stored as 3.
    constants.Set("MINES_IN_MINE_FIELD", 3.7f);
    EXPECT_EQ(RTSConstants::MINES_IN_MINE_FIELD, 3);
    // Reset reaches past this loader's own writes: FACTOR_WALK was last written by the other
    // loader and returns to 0.33 too.
    constants.Reset();
    EXPECT_FLOAT_EQ(RTSConstants::FACTOR_WALK, 0.33f);
    EXPECT_EQ(RTSConstants::MINES_IN_MINE_FIELD, 0);
}

// The battle start reads the table from the game's files; the shipped table names all 178.
TEST_F(BattleTablesTest, TheShippedTableNamesEveryConstant) {
    const std::string text = testsupport::ReadFile(std::string(ZRHAB_SOURCE_DIR) + "/data/Tables/RTSConstants.xml");
    // Stops the test if the table could not be read from the source tree; otherwise the failures
    // would appear later, one for each constant.
    ASSERT_FALSE(text.empty());
    Write("Tables/RTSConstants.xml", text);
    // The three object tables are given as bare roots, so LoadTables finds a file for each while
    // the constants remain the only table with rows.
    Write("Tables/Buildings/Buildings.xml", "<Buildings/>");
    Write("Tables/Scenario Elements/ScnElem.xml", "<ScnElems/>");
    Write("Tables/Special Control Objects/sco0000.xml", "<SpecialControlObjects/>");
    // The call's outcome is not checked directly. The written flags in the loop below show that
    // the constants file was found and read.
    manager->LoadTables(true);
    // The written flag is tested instead of the value, because a row that repeats a constant's
    // initial value would look the same as a missing row.
    for (std::size_t i = 0; i < RTSConstants::kCount; ++i)
        EXPECT_TRUE(RTSConstants::IsWritten(static_cast<int>(i))) << RTSConstants::GetTable()[i].name;
    EXPECT_FLOAT_EQ(RTSConstants::FACTOR_WALK, 0.33f);
    EXPECT_EQ(RTSConstants::MAX_SLOTS_PER_BUILDING, 60);
    EXPECT_FALSE(RTSConstants::BACKGROUND_NAME.empty());
}

// ---- Building, scenario element and special object tables

TEST_F(BattleTablesTest, DebrisGroupAndTheatreNamesBecomeNumbers) {
    // A function pointer in each case lets one table drive all three conversions. For buildings,
    // FRAGBUEU_04 and _05 share group 4, so later suffixes lie one above their group: 06 gives 5
    // and 08 gives 7. FRAGBUCO_00 starts at 8, which is also the answer for unknown names.
    // Scenario elements have no group for FRAGPREU_05, which falls back to 40, so 06 follows on at
    // 26. Names must match in case and digits, and an unknown theatre gives -1.
    const struct {
        int (*convert)(const char*);
        const char* name;
        int expected;
    } cases[] = {
        {BuildingDebrisGroupFromName, "FRAGBUEU_00", 0},  {BuildingDebrisGroupFromName, "FRAGBUEU_04", 4},
        {BuildingDebrisGroupFromName, "FRAGBUEU_05", 4},  {BuildingDebrisGroupFromName, "FRAGBUEU_06", 5},
        {BuildingDebrisGroupFromName, "FRAGBUEU_08", 7},  {BuildingDebrisGroupFromName, "FRAGBUCO_00", 8},
        {BuildingDebrisGroupFromName, "FRAGBUCO_12", 20}, {BuildingDebrisGroupFromName, "FRAGBUCO_13", 8},
        {BuildingDebrisGroupFromName, "fragbueu_00", 8},  {BuildingDebrisGroupFromName, nullptr, 8},
        {ScenarioElementDebrisGroupFromName, "FRAGPREU_00", 21}, {ScenarioElementDebrisGroupFromName, "FRAGPREU_04", 25},
        {ScenarioElementDebrisGroupFromName, "FRAGPREU_05", 40}, {ScenarioElementDebrisGroupFromName, "FRAGPREU_06", 26},
        {ScenarioElementDebrisGroupFromName, "FRAGPREU_19", 39}, {ScenarioElementDebrisGroupFromName, "FRAGPRCO_00", 40},
        {ScenarioElementDebrisGroupFromName, "FRAGPRCO_19", 59}, {ScenarioElementDebrisGroupFromName, "FRAGPRCO_20", 40},
        {ScenarioElementDebrisGroupFromName, "FRAGPREU_6", 40},  {ScenarioElementDebrisGroupFromName, "", 40},
        {TheatreFromName, "EUROPE", 0}, {TheatreFromName, "RUSSIA", 2}, {TheatreFromName, "COMMON", 6},
        {TheatreFromName, "Europe", -1}, {TheatreFromName, nullptr, -1},
    };
    // The name serves as the label of a failure, so the null cases get a readable text in its
    // place.
    for (const auto& c : cases) EXPECT_EQ(c.convert(c.name), c.expected) << (c.name ? c.name : "(none)");
}

// Six rows and one foreign element go in, and only buildings 4 and 5 come out. Numbers 300 and -5
// are outside the table and are logged, the row without a number is dropped silently, and the
// element named building is not a data row at all, so 6 stays empty.
TEST_F(BattleTablesTest, BuildingRowsOutsideTheTableAreSkippedWithAWarning) {
    const std::string text =
        "<Buildings>"
        "<building_fixed_data idbuilding=\"4\" ambientacion=\"RUSSIA\" isbunker=\"yes\" idPEGroup=\"FRAGBUEU_05\"/>"
        "<building_fixed_data idbuilding=\"5\" ambientacion=\"MARS\" isbunker=\"si\"/>"
        "<building_fixed_data idbuilding=\"300\"/><building_fixed_data idbuilding=\"-5\"/>"
        "<building_fixed_data ambientacion=\"USA\"/>"
        "<building idbuilding=\"6\"/>"
        "</Buildings>";
    CFixedDataBuildingLoader loader(*manager);
    // Skipped rows do not fail the load: the result is true although three of the rows are
    // unusable.
    ASSERT_TRUE(loader.ParseBuffer(text.data(), text.size(), "Buildings.xml", 0));
    const T_BuildingMaster* bunker = manager->GetBuildingMaster(4);
    ASSERT_TRUE(bunker);
    EXPECT_EQ(bunker->isBunker, 1);
    EXPECT_EQ(bunker->theatre, 2);
    EXPECT_EQ(bunker->debrisGroup, 4);
    const T_BuildingMaster* other = manager->GetBuildingMaster(5);
    ASSERT_TRUE(other);
    // The word "si" does not count as a yes, so the flag stays 0.
    EXPECT_EQ(other->isBunker, 0);
    // MARS is no known theatre, and the record ends with 0, the same number as EUROPE. The -1 that
    // TheatreFromName gives for an unknown name does not reach the record.
    EXPECT_EQ(other->theatre, 0);
    // The row has no idPEGroup, and 8 is what BuildingDebrisGroupFromName returns for a null name.
    EXPECT_EQ(other->debrisGroup, 8);
    EXPECT_FALSE(manager->GetBuildingMaster(6));
    EXPECT_EQ(LogCount("Building 300 outside 0..299: row skipped"), 1u) << LogText();
    EXPECT_EQ(LogCount("Building -5 outside 0..299: row skipped"), 1u) << LogText();
    EXPECT_EQ(LogCount("outside"), 2u) << "a row without its number is skipped quietly";
}

// Element 7 carries the accented attribute and element 8 the plain one, so only 7 gets its
// theatre; in the buildings table the plain spelling is the one that is read. The \xED escape ends
// after two digits because the o behind it is no hex digit; a following letter from a to f would
// be taken into the escape.
TEST_F(BattleTablesTest, ScenarioElementTheatreIsReadUnderItsAccentedNameFromALatin1File) {
    // The accented i as the single byte the file's encoding gives it.
    const std::string text = std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><ScnElems>") +
                             "<scnelem_fixed_data idscnelem=\"7\" ambientac\xEDon=\"AFRICA\" "
                             "physicElementGroupId=\"FRAGPREU_06\" swDestruible=\"no\" swTransitable=\"TRUE\"/>"
                             "<scnelem_fixed_data idscnelem=\"8\" ambientacion=\"AFRICA\"/>"
                             "<scnelem_fixed_data idscnelem=\"1000\"/>"
                             "</ScnElems>";
    CFixedDataScenarioElementLoader loader(*manager);
    ASSERT_TRUE(loader.ParseBuffer(text.data(), text.size(), "ScnElem.xml", 0));
    const T_ScenarioElementMaster* accented = manager->GetScenarioElementMaster(7);
    ASSERT_TRUE(accented);
    EXPECT_EQ(accented->theatre, 3);
    // FRAGPREU_06 gives 26 and not 27, as suffix 05 has no group of its own.
    EXPECT_EQ(accented->debrisGroup, 26);
    EXPECT_EQ(accented->destruible, 0);
    // The flag words are read whatever their case here: "TRUE" sets this flag just as "yes" marks
    // a bunker in the buildings table.
    EXPECT_EQ(accented->transitable, 1);
    const T_ScenarioElementMaster* plain = manager->GetScenarioElementMaster(8);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->theatre, 0) << "the unaccented name is not the theatre's";
    // From here on the row gives nothing, so these are the defaults. An element can be destroyed
    // unless its row says no, the two movement flags are off, physicElement is -1, and the missing
    // group falls back to 40.
    EXPECT_EQ(plain->destruible, 1);
    EXPECT_EQ(plain->transitable, 0);
    EXPECT_EQ(plain->pisable, 0);
    EXPECT_EQ(plain->physicElement, -1);
    EXPECT_EQ(plain->debrisGroup, 40);
    EXPECT_EQ(LogCount("Scenario element 1000 outside 0..999: row skipped"), 1u) << LogText();
}

TEST_F(BattleTablesTest, ASpecialObjectWithoutValuesTakesTheDefaults) {
    // The single row gives one attribute, so all the other fields checked below must come from the
    // defaults.
    Write("Tables/Special Control Objects/sco0000.xml",
          "<SpecialControlObjects><special_control_object_fixed_data oclusivo=\"1\"/></SpecialControlObjects>");
    CFixedDataSCOLoader loader(*manager);
    // The number picks the file, 0 for sco0000.xml, and is also the number under which the manager
    // then returns the record.
    ASSERT_TRUE(loader.Load(0));
    const T_SCOMaster* point = manager->GetSCOMaster(0);
    ASSERT_TRUE(point);
    EXPECT_EQ(point->textId, -1);
    EXPECT_EQ(point->kind, -1);
    EXPECT_EQ(point->oclusivo, 1);
    EXPECT_FLOAT_EQ(point->supplyRange, 30.0f);
    EXPECT_FLOAT_EQ(point->changeFlagTime, 30.0f);
    EXPECT_FLOAT_EQ(point->supplyPerSecond, 1.0f);
}

// The shipped tables: every row's number inside its table, and the theatre of each element read.
TEST_F(BattleTablesTest, TheShippedObjectTablesLoadWithoutWarnings) {
    for (const char* table : {"Tables/Buildings/Buildings.xml", "Tables/Scenario Elements/ScnElem.xml"})
        Write(table, testsupport::ReadFile(std::string(ZRHAB_SOURCE_DIR) + "/data/" + table));
    // The source tree keeps this file in a folder of another name than the one the loader reads,
    // so it is copied on its own and not in the loop above.
    Write("Tables/Special Control Objects/sco0000.xml",
          testsupport::ReadFile(std::string(ZRHAB_SOURCE_DIR) + "/data/Tables/ControlObjects/sco0000.xml"));
    CFixedDataBuildingLoader buildings(*manager);
    CFixedDataScenarioElementLoader elements(*manager);
    CFixedDataSCOLoader points(*manager);
    ASSERT_TRUE(buildings.Load());
    ASSERT_TRUE(elements.Load());
    ASSERT_TRUE(points.Load(0));
    // Both the building and the scenario element warnings end in these words, so one search covers
    // the two tables.
    EXPECT_EQ(LogCount("row skipped"), 0u) << LogText();
    ASSERT_TRUE(manager->GetBuildingMaster(4));
    EXPECT_EQ(manager->GetBuildingMaster(4)->isBunker, 1);
    int elementsRead = 0;
    // Numbers without a row return null and are passed over; the table may have gaps.
    for (int n = 0; n < modelmasters::kScenarioElementMasters; ++n)
        if (const T_ScenarioElementMaster* element = manager->GetScenarioElementMaster(n)) {
            ++elementsRead;
            EXPECT_GE(element->theatre, 0) << n;
            // A row whose theatre was not found also ends with theatre 0 and passes the check
            // above. The text kept in ambience is what tells the two apart.
            EXPECT_FALSE(element->ambience.empty()) << n << ": the accented theatre name was not found";
        }
    // Without this the loop would pass for an empty table, having checked nothing.
    EXPECT_GT(elementsRead, 0);
    ASSERT_TRUE(manager->GetSCOMaster(0));
    EXPECT_EQ(manager->GetSCOMaster(0)->kind, 0);
}

// ---- A map's initial nations

class BattleTablesNationsTest : public BattleTablesTest {
protected:
    // Has to agree with the folder map_007 that WriteNations fills, since Load finds the file by
    // this number.
    static constexpr int kMap = 7;
    // Replaces the map's file on each call, so a test can load the same map again with other
    // contents.
    void WriteNations(const std::string& body) {
        Write("RTS/Maps/map_007/RTSInitialNations.xml", "<RTSInitialNations>" + body + "</RTSInitialNations>");
    }
    // The loader writes into this same shared record, so tests read its results here and not from
    // the loader.
    static CMANRTSBattleData& Record() { return *CMANRTSBattleData::GetInstancePtr(); }
};

// Sides are dealt in the order of the rows, not of the ids: 0, 3, 2 and 4 get sides 0 to 3, and
// the fifth, 5, starts again at 0. Faction 60 is outside the nation range and takes no turn.
TEST_F(BattleTablesNationsTest, FiveFactionsTakeTheSidesInTurnAndAnUnknownRelationIsStoredAs4) {
    WriteNations(
        "<factions number=\"5\"/>"
        "<faction id=\"0\" numUnits=\"10\"/><faction id=\"3\" numUnits=\"8\"/><faction id=\"2\" numUnits=\"1\"/>"
        "<faction id=\"4\" numUnits=\"2\"/><faction id=\"5\"/><faction id=\"60\" numUnits=\"3\"/>"
        "<relation idNacion1=\"0\" idNacion2=\"3\" relation_status=\"7\"/>"
        "<relation idNacion1=\"0\" idNacion2=\"2\" relation_status=\"1\"/>"
        "<relation idNacion1=\"0\" idNacion2=\"4\"/>"
        "<relation idNacion2=\"5\" relation_status=\"0\"/>");
    CFixedDataNationLoader loader;
    ASSERT_TRUE(loader.Load(kMap, false, false));
    EXPECT_EQ(Record().GetMapNumber(), kMap);
    EXPECT_FLOAT_EQ(Record().GetFirstValue(), 12.0f);
    // Three parallel arrays in the order of the file. The last entry has 0 units because the row
    // of faction 5 gives no numUnits.
    const int ids[] = {0, 3, 2, 4, 5}, sides[] = {0, 1, 2, 3, 0}, units[] = {10, 8, 1, 2, 0};
    ASSERT_EQ(Record().GetNationCount(), 5);
    for (int i = 0; i < 5; ++i) {
        const CMANRTSBattleData::CNationData* nation = Record().GetNation(ids[i]);
        ASSERT_TRUE(nation) << ids[i];
        EXPECT_EQ(nation->fightingSide, sides[i]) << ids[i];
        // GetFactions is indexed by the position in the file, whereas GetNation above takes the
        // nation's id.
        EXPECT_EQ(loader.GetFactions()[static_cast<std::size_t>(i)].numUnits, units[i]) << ids[i];
    }
    EXPECT_EQ(Record().GetNation(0)->GetRelation(3), 4);
    // One relation row sets both directions. Status 7 is no known relation, so both nations hold
    // 4.
    EXPECT_EQ(Record().GetNation(3)->GetRelation(0), 4);
    EXPECT_EQ(Record().GetNation(0)->GetRelation(2), 1);
    EXPECT_EQ(Record().GetNation(4)->GetRelation(0), 4);  // a missing status
    EXPECT_EQ(Record().GetNation(5)->GetRelation(0), 3);  // a missing nation changes nothing
    EXPECT_EQ(LogCount("faction id 60 outside 0..46: element skipped"), 1u) << LogText();
}

TEST_F(BattleTablesNationsTest, TheSwitchesDecideWhatTheMapGives) {
    WriteNations(
        "<factions number=\"2\"/><faction id=\"1\" numUnits=\"4\"/><faction id=\"5\" numUnits=\"6\"/>"
        "<relation idNacion1=\"1\" idNacion2=\"5\" relation_status=\"0\"/>"
        "<objects_information infantry_units=\"7\" vehicle_units=\"3\" air_units=\"1\" buildings=\"12\" "
        "scenario_elements=\"40\" trees=\"300\"/>");
    // The menus' counts per nation. The random army adds Germany and the USA for each kind: 10 + 8
    // = 18 infantry, 5 + 4 = 9 vehicles and 2 + 1 = 3 aircraft, 30 in all.
    C_Config* config = C_Config::GetInstancePtr();
    config->URG_NUM_GER_AIR_UNITS = 2;
    config->URG_NUM_GER_VEHICLE_UNITS = 5;
    config->URG_NUM_GER_INFANTRY_UNITS = 10;
    config->URG_NUM_USA_AIR_UNITS = 1;
    config->URG_NUM_USA_VEHICLE_UNITS = 4;
    config->URG_NUM_USA_INFANTRY_UNITS = 8;
    // The total is the sum of the three unit kinds only, so the map's case gives 7 + 3 + 1 = 11
    // and leaves its 12 buildings out.
    const struct {
        bool battleInfo, randomArmy;
        int nations, infantry, vehicles, air, total;
    } cases[] = {
        {false, false, 2, 7, 3, 1, 11},
        {true, false, 0, 0, 0, 0, 0},     // the menus' file gives the sides
        {false, true, 2, 18, 9, 3, 30},   // Germany and the USA with the menus' counts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.battleInfo ? "battle info" : c.randomArmy ? "random army" : "map");
        // The battle info case expects no nation at all, so the two that the map's case stored
        // have to be gone first.
        Record().Reset();
        CFixedDataNationLoader loader;
        ASSERT_TRUE(loader.Load(kMap, c.battleInfo, c.randomArmy));
        EXPECT_EQ(Record().GetNationCount(), c.nations);
        const T_MapObjectCounters& counters = MapObjectCounters();
        EXPECT_EQ(counters.infantryUnits, c.infantry);
        EXPECT_EQ(counters.vehicleUnits, c.vehicles);
        EXPECT_EQ(counters.airUnits, c.air);
        EXPECT_EQ(counters.totalUnits, c.total);
        // Buildings, scenario elements and trees come from the map in all three cases; the
        // switches change only the nations and the unit counts.
        EXPECT_EQ(counters.buildings, 12);
        EXPECT_EQ(counters.scenarioElements, 40);
        EXPECT_EQ(counters.trees, 300);
        if (c.randomArmy) {
            // The random army uses nations 0 and 3, not the 1 and 5 of the map's file. Both must
            // exist before the lines below dereference them.
            ASSERT_TRUE(Record().GetNation(0) && Record().GetNation(3));
            EXPECT_EQ(Record().GetNation(3)->fightingSide, 1);
            EXPECT_EQ(Record().GetNation(0)->GetRelation(3), 3);
            // The record was reset for this case and the random army leaves the map number at 0,
            // although Load was given kMap.
            EXPECT_EQ(Record().GetMapNumber(), 0);
        }
    }
    // A map that gives no counts does not inherit the last battle's.
    WriteNations("<factions number=\"1\"/><faction id=\"1\"/>");
    // The loop's last case left 12 buildings and 30 units in the counters and nothing was reset
    // since, so the zeros below must come from this load.
    CFixedDataNationLoader loader;
    ASSERT_TRUE(loader.Load(kMap, false, false));
    EXPECT_EQ(MapObjectCounters().buildings, 0);
    EXPECT_EQ(MapObjectCounters().totalUnits, 0);
}

}  // namespace
