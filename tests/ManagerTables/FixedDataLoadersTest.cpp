// The faction, building and unit tables through their loaders, into the ready-made record slots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogCapture.h"
#include "Manager/Tables/BuildingFixedData.h"
#include "Manager/Tables/FactionFixedData.h"
#include "Manager/Tables/UnitFixedData.h"
#include "TablesTestSupport.h"

namespace {

// Runs a loader's element handling on text held in memory, so a case that uses it needs no table
// file on disk. The explicit size means the text is not measured by a terminator.
bool Parse(CXMLParser& loader, const std::string& xml) { return loader.ParseBuffer(xml.data(), xml.size(), "test.xml", 0); }

// ---- Factions ------------------------------------------------------------------------------

struct T_FamilyCase {
    // Attribute text pasted unchanged into the test row, so a case controls both the literals and
    // the order in which the flags are written.
    const char* attributes;
    // The exact list expected, in order and with repeats; an empty list means that no flag was
    // accepted.
    std::vector<std::int32_t> unitTypes;
};

class FactionFamilies : public ::testing::TestWithParam<T_FamilyCase> {};

// The order of the result comes from the loader and not from the row: with marines written before
// infantry, the infantry types 0 to 6 and 12 to 14 still come first, then 4 and 1 for marines.
// Nothing removes repeats, so 4 and 1 are then in the list twice.
TEST_P(FactionFamilies, FlagsAppendTheirUnitTypesInTableOrder) {
    CMANFactionFixedDataSlots slots;
    CFactionFixedDataLoader loader(&slots);
    // ITALY is the keyword of nation 2, which is why the record is looked for in slot 2 below.
    ASSERT_TRUE(Parse(loader, std::string("<F><faction_fixed_data idnacion=\"ITALY\" ") + GetParam().attributes + "/></F>"));
    ASSERT_NE(slots.Get(2), nullptr);
    EXPECT_EQ(slots.Get(2)->unitTypes, GetParam().unitTypes) << GetParam().attributes;
}

// The literals 1, yes and TRUE switch a flag on, while y, on and 2 do not. A row without a single
// accepted flag still gets its record, with an empty list. In the long case 36 appears twice,
// because two of the families share that unit type.
INSTANTIATE_TEST_SUITE_P(
    Cases, FactionFamilies,
    ::testing::Values(
        T_FamilyCase{"infantry=\"1\"", {0, 1, 2, 3, 4, 5, 6, 12, 13, 14}},
        T_FamilyCase{"marines=\"yes\" infantry=\"TRUE\"", {0, 1, 2, 3, 4, 5, 6, 12, 13, 14, 4, 1}},
        T_FamilyCase{"fighters=\"1\" aircrafts=\"1\"", {27, 28, 29, 30, 31, 27}},
        T_FamilyCase{"tanks=\"1\" submarines=\"1\" ships=\"1\" snipers=\"1\" antitanks=\"1\" antiaircrafts=\"1\" bombs=\"1\"",
                     {23, 36, 32, 33, 34, 35, 36, 37, 3, 18, 19, 16, 17, 40, 41, 42}},
        T_FamilyCase{"tanks=\"y\" infantry=\"on\" bombs=\"2\"", {}},
        T_FamilyCase{"", {}}));

// One table mixes good rows with each kind of row that must give no record, so it also shows that
// a skipped row does not stop the rows after it.
TEST(FactionFixedDataTest, PersonalityValuesDuplicatesAndSkippedRows) {
    testsupport::LogCapture log;
    CMANFactionFixedDataSlots slots;
    CFactionFixedDataLoader loader(&slots);
    ASSERT_TRUE(Parse(loader, R"(<FACTIONS>
        <faction_fixed_data idnacion="GERMANY" expansionism="12.7" militarism="3" nationalism="-4" sacrifice="x"
            morale="5" taxes="6" trading="7" research="8" diplomacy="9" espionage="10" tanks="1"/>
        <faction_fixed_data idnacion="USSR" militarism="1"/>
        <faction_fixed_data idnacion="USSR" militarism="2" infantry="1"/>
        <faction_fixed_data idnacion="POLAND" militarism="3"/>
        <faction_fixed_data idnacion="SWEDEN" militarism="3"/>
        <faction_fixed_data idnacion="germany" militarism="3"/>
        <faction_fixed_data militarism="3"/>
        <other idnacion="JAPAN"/>
      </FACTIONS>)"));
    const TF_MANFaction* germany = slots.Get(0);
    ASSERT_NE(germany, nullptr);
    // 12.7 is cut to 12; rounding would have given 13.
    EXPECT_EQ(germany->expansionism, 12);
    EXPECT_EQ(germany->militarism, 3);
    EXPECT_EQ(germany->nationalism, -4);
    // Text that is no number reads as 0, not as an error that would drop the row.
    EXPECT_EQ(germany->sacrifice, 0);
    EXPECT_EQ(germany->morale, 5);
    EXPECT_EQ(germany->taxes, 6);
    EXPECT_EQ(germany->trading, 7);
    EXPECT_EQ(germany->research, 8);
    EXPECT_EQ(germany->diplomacy, 9);
    EXPECT_EQ(germany->espionage, 10);
    // This also proves that the lower-case "germany" row was refused. Had it matched, its record
    // would have replaced this one and the list would be empty, since that row sets no flag.
    EXPECT_EQ(germany->unitTypes, (std::vector<std::int32_t>{23}));
    // The later row replaces the earlier record whole.
    ASSERT_NE(slots.Get(5), nullptr);
    EXPECT_EQ(slots.Get(5)->militarism, 2);
    // The ten types come from the infantry flag of the second USSR row; the first row had no flag.
    EXPECT_EQ(slots.Get(5)->unitTypes.size(), 10u);
    for (int id : {1, 2, 3, 4, 6}) EXPECT_EQ(slots.Get(id), nullptr) << id;
    // 7 is one past the last playable nation, and the lookup answers with null there.
    EXPECT_EQ(slots.Get(7), nullptr);
    // POLAND (accepted, but not playable), SWEDEN and an unlisted or absent keyword: one line each.
    EXPECT_EQ(log.Count("skipped: not a playable nation"), 4u);
}

class FactionFileTest : public tablestest::LooseTreeTest {};

// A failed Load leaves the loader usable: the same object reads the table once the file exists.
TEST_F(FactionFileTest, MissingFileLeavesTheSlotsEmpty) {
    CMANFactionFixedDataSlots slots;
    CFactionFixedDataLoader loader(&slots);
    EXPECT_FALSE(loader.Load());
    for (int id = 0; id < 7; ++id) EXPECT_EQ(slots.Get(id), nullptr);
    // Write also clears the loose-path cache, so nothing remembered from the failed lookup can
    // hide the new file.
    Write("Tables/Factions/Factions.xml", R"(<F><faction_fixed_data idnacion="FRANCE" taxes="3"/></F>)");
    EXPECT_TRUE(loader.Load());
    ASSERT_NE(slots.Get(6), nullptr);
    EXPECT_EQ(slots.Get(6)->taxes, 3);
}

// ---- Buildings -----------------------------------------------------------------------------

class BuildingTablesTest : public tablestest::LooseTreeTest {};

// The id is padded to four digits, so 250 becomes 0250. LoadAll goes through the ids 250 to 279,
// and a missing file among them is normal and does not end the run.
TEST_F(BuildingTablesTest, EachIdReadsItsOwnFourDigitFileAndMissingFilesLeaveEmptySlots) {
    EXPECT_EQ(CFixedDataMANBuildingLoader::FileNameOf(250), "Tables\\Buildings\\MANbuilding0250.xml");
    Write("Tables/Buildings/MANbuilding0250.xml", R"(<B><man_building_fixed_data modelid="250" cost="100"/></B>)");
    Write("Tables/Buildings/MANbuilding0279.xml", R"(<B><man_building_fixed_data modelid="279" cost="900"/></B>)");
    // The name has three digits where the loader asks for 0260, so this file is not picked up
    // although its content is valid.
    Write("Tables/Buildings/MANbuilding260.xml", R"(<B><man_building_fixed_data modelid="260" cost="5"/></B>)");
    CMANBuildingFixedDataSlots slots;
    CFixedDataMANBuildingLoader loader(&slots);
    // The result counts the tables read, here those of 250 and 279, the two ends of the id range.
    EXPECT_EQ(loader.LoadAll(), 2);
    ASSERT_NE(slots.Get(250), nullptr);
    EXPECT_EQ(slots.Get(250)->cost, 100);
    ASSERT_NE(slots.Get(279), nullptr);
    EXPECT_EQ(slots.Get(279)->cost, 900);
    EXPECT_EQ(slots.Get(260), nullptr);
}

// Three accepted rows show the defaults, a filled record and unknown keywords; the other three
// have ids that must be refused.
TEST_F(BuildingTablesTest, FieldsDefaultsAndKeywords) {
    testsupport::LogCapture log;
    CMANBuildingFixedDataSlots slots;
    CFixedDataMANBuildingLoader loader(&slots);
    ASSERT_TRUE(Parse(loader, R"(<B>
        <man_building_fixed_data modelid="255"/>
        <man_building_fixed_data modelid="256" cost="300" turns="4" mcost="75" txtidname="11" txtiduse="12"
            constructionBranch="UNIT_CLASS_NAVAL" hierro="3" manganeso="5" caucho="7" petroleo="2"
            radar="1" n_bomb="TRUE" docks="1" airfield="yes" sonar="y"/>
        <man_building_fixed_data modelid="257" constructionBranch="UNIT_CLASS_SUBMARINE" dock="1"/>
        <man_building_fixed_data modelid="249" cost="1"/>
        <man_building_fixed_data modelid="280" cost="1"/>
        <man_building_fixed_data cost="1"/>
      </B>)"));
    const TF_MANBuilding* plain = slots.Get(255);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->modelid, 255);
    // Most absent numbers become -1, so a missing cost can be told from a cost of 0. The exception
    // is mcost, which starts at 50.
    EXPECT_EQ(plain->cost, -1);
    EXPECT_EQ(plain->turns, -1);
    EXPECT_FLOAT_EQ(plain->mcost, 50.0f);
    EXPECT_EQ(plain->txtidname, -1);
    EXPECT_EQ(plain->txtiduse, -1);
    EXPECT_EQ(plain->constructionBranch, -1);
    EXPECT_EQ(plain->reserved0, 0);
    EXPECT_EQ(plain->reserved1, 0);

    const TF_MANBuilding* full = slots.Get(256);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->cost, 300);
    EXPECT_EQ(full->turns, 4);
    EXPECT_FLOAT_EQ(full->mcost, 75.0f);
    EXPECT_EQ(full->txtidname, 11);
    EXPECT_EQ(full->txtiduse, 12);
    EXPECT_EQ(full->constructionBranch, 4);
    // Raw materials are amounts in this table, so 3 is stored as 3. The unit table reads the same
    // attribute names as flags.
    EXPECT_EQ(full->rawMaterials[0], 3);
    EXPECT_EQ(full->rawMaterials[10], 0);  // no manganese in the building tables
    EXPECT_EQ(full->rawMaterials[14], 7);
    EXPECT_EQ(full->rawMaterials[9], 2);
    EXPECT_TRUE(full->requirements.technologies[8]);
    EXPECT_TRUE(full->requirements.technologies[40]);
    // The row has sonar="y", and y is not an accepted literal, so the flag stays off.
    EXPECT_FALSE(full->requirements.technologies[3]);
    EXPECT_FALSE(full->requirements.buildings[10]);  // "docks" is not this table's spelling
    EXPECT_TRUE(full->requirements.buildings[11]);

    const TF_MANBuilding* docked = slots.Get(257);
    ASSERT_NE(docked, nullptr);
    // A branch keyword the loader does not know gives the same -1 as no keyword, whereas
    // UNIT_CLASS_NAVAL gave 4 above.
    EXPECT_EQ(docked->constructionBranch, -1);
    EXPECT_TRUE(docked->requirements.buildings[10]);

    // Ids outside 250..279 get no record; each is logged.
    EXPECT_EQ(log.Count("ERROR:Indice de edificio en datos fijos fuera de rango"), 3u);
}

// The second row does not merge into the first: radar was set only by the first row and must be
// gone afterwards.
TEST_F(BuildingTablesTest, ASecondRowReplacesTheFirst) {
    CMANBuildingFixedDataSlots slots;
    CFixedDataMANBuildingLoader loader(&slots);
    ASSERT_TRUE(Parse(loader, R"(<B><man_building_fixed_data modelid="270" cost="1" radar="1"/>
                                     <man_building_fixed_data modelid="270" cost="2"/></B>)"));
    ASSERT_NE(slots.Get(270), nullptr);
    EXPECT_EQ(slots.Get(270)->cost, 2);
    EXPECT_FALSE(slots.Get(270)->requirements.technologies[8]);
}

// ---- Units ---------------------------------------------------------------------------------

TEST(UnitTableTest, FlagsKeywordsRangesAndDuplicates) {
    testsupport::LogCapture log;
    CMANUnitFixedDataSlots slots;
    CMANFixedDataUnitLoader loader(&slots);
    // The ids cover both ends of the range (0 and 999), a repeated id, one past the end, and three
    // ways to have no usable id. The number -1 counts as "no id", which is why it is treated like
    // an absent attribute.
    ASSERT_TRUE(Parse(loader, R"(<U>
        <unit_fixed_data idunit="0" manganeso="yes" petroleo="2" docks="1" dock="1" rockets="True" transport="6"/>
        <unit_fixed_data idunit="999" dock="1"/>
        <unit_fixed_data idunit="700" hierro="1"/>
        <unit_fixed_data idunit="700" cobre="1"/>
        <unit_fixed_data idunit="1000" hierro="1"/>
        <unit_fixed_data idunit="-2" hierro="1"/>
        <unit_fixed_data hierro="1"/>
        <unit_fixed_data idunit="-1" hierro="1"/>
      </U>)"));
    const TF_MANUnit* first = slots.Get(0);
    ASSERT_NE(first, nullptr);
    // Index 10 is manganese, which this table does read, unlike the building table.
    EXPECT_TRUE(first->rawMaterials[10]);
    EXPECT_FALSE(first->rawMaterials[9]);  // "2" is no flag literal
    // The dock requirement has the same index 10 as in the building table but is spelled "docks"
    // here.
    EXPECT_TRUE(first->requirements.buildings[10]);
    EXPECT_TRUE(first->requirements.technologies[24]);
    EXPECT_EQ(first->transport, 6);
    ASSERT_NE(slots.Get(999), nullptr);
    EXPECT_FALSE(slots.Get(999)->requirements.buildings[10]);  // "dock" is not this table's spelling
    EXPECT_EQ(slots.Get(999)->transport, 0);
    ASSERT_NE(slots.Get(700), nullptr);
    // The later row for 700 names copper only, so the iron flag of the earlier row must not
    // survive.
    EXPECT_FALSE(slots.Get(700)->rawMaterials[0]);
    EXPECT_TRUE(slots.Get(700)->rawMaterials[4]);
    EXPECT_EQ(slots.Get(1000), nullptr);
    EXPECT_EQ(log.Count("outside 0..999 skipped"), 2u);  // 1000 and -2; absent and -1 are silent
}

// The store checks the range itself, so a caller that skips the loader's own check gets null and
// not a write outside the slots. The valid numbers run from 0 to 999.
TEST(UnitTableTest, StoreRefusesModelNumbersOutsideTheSlots) {
    CMANUnitFixedDataSlots slots;
    EXPECT_EQ(slots.CreateMANUnitFixedDataRecord(-1), nullptr);
    EXPECT_EQ(slots.CreateMANUnitFixedDataRecord(1000), nullptr);
    EXPECT_NE(slots.CreateMANUnitFixedDataRecord(999), nullptr);
}

}  // namespace
