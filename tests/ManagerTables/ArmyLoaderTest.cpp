// The initial-army reader over loose tables written by each test.
#include "Manager/Tables/ArmyLoader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "TerritoryTablesSupport.h"

namespace {

using territorytest::LooseTablesFixture;
using territorytest::RecordStore;

// GoogleTest builds a new fixture for each test, so armies never carry over from one test to the
// next. Within one test the records persist, and a second Read fills the same ones again.
class ArmyLoaderTest : public LooseTablesFixture {
protected:
    // Only ids 1, 2 and 600 get a record. That leaves ids such as 3, which lie inside the table's
    // range but have nothing to fill, for the skip test further down.
    void SetUp() override {
        LooseTablesFixture::SetUp();
        for (int id : {1, 2, 600}) store.slots.Create(id)->id = id;
    }
    // Reads elements as the 1939 table through the record slots.
    void Read(const std::string& elements) {
        WriteTable("InitialArmies_1939.xml", elements);
        CMANArmyLoader loader;
        // The loader fills records that the store holds, so the slots have to be handed over
        // before Load runs.
        loader.SetTerritoryData(store.slots.Slots());
        // A failed ASSERT returns from this helper only. The calling test still goes on to its own
        // checks.
        ASSERT_TRUE(loader.Load(campaign::StartDate::k1939));
    }
    // The pointer is dereferenced unchecked, so ask only for ids that SetUp created.
    const TF_MANTerritory& Data(int id) { return *store.GetTerritoryData(id); }

    RecordStore store;
};

// Keys carry the army number first and the unit number second: e00_01 is unit 1 of army 0, and
// e01_00 is unit 0 of army 1.
TEST_F(ArmyLoaderTest, TwoArmiesOfTwoAndOneUnits) {
    Read(R"(<territory_data id="1" numEjerc="2" numUnits00="2" faction00="JAPAN" e00_00="100" exp00_00="37.5" e00_01="101" exp00_01="0" numUnits01="1" faction01="POLAND" e01_00="999" exp01_00="12"/>)");
    const TF_MANTerritory& data = Data(1);
    ASSERT_EQ(data.numInitialArmies, 2);
    // Asserted rather than expected, because the indexing below would run past a shorter vector.
    ASSERT_EQ(data.initialArmies.size(), 2u);
    const T_MANInitialArmy& first = data.initialArmies[0];
    EXPECT_EQ(first.nation, 1);
    EXPECT_EQ(first.numUnits, 2);
    EXPECT_EQ(first.unitModels, (std::vector<std::int32_t>{100, 101}));
    EXPECT_EQ(first.experiences, (std::vector<float>{37.5f, 0.0f}));
    // A nation the army table does not accept keeps the nation of the army before it.
    const T_MANInitialArmy& second = data.initialArmies[1];
    EXPECT_EQ(second.nation, 1);
    EXPECT_EQ(second.numUnits, 1);
    EXPECT_EQ(second.unitModels, (std::vector<std::int32_t>{999}));
    EXPECT_EQ(second.experiences, (std::vector<float>{12.0f}));
    EXPECT_EQ(LogCount("\"POLAND\" is no playable nation"), 1);
}

// The cases share territory 2 and one table name, so each Read also has to clear what the case
// before it left. The case with three armies, for example, is followed by one that must end with a
// single army.
TEST_F(ArmyLoaderTest, CountsAndNationsByCase) {
    struct Case {
        const char* name;
        const char* attributes;  // of a territory_data element with id 2
        int armies;
        std::vector<int> units;    // per army
        std::vector<int> nations;  // per army
    };
    // An unaccepted name keeps the nation of the army before it, or 0 when there is none: SPAIN
    // then USSR gives 0, 5, while UNITED_KINGDOM, OCEAN, GERMANY gives 4, 4, 0. Counts that are
    // negative, absent or not numeric end as 0.
    const Case cases[] = {
        {"count absent", "", 0, {}, {}},
        {"count -1", R"(numEjerc="-1")", 0, {}, {}},
        {"count 0", R"(numEjerc="0" numUnits00="3")", 0, {}, {}},
        {"count not a number", R"(numEjerc="many")", 0, {}, {}},
        {"unit count absent", R"(numEjerc="1" faction00="USA")", 1, {0}, {3}},
        {"unit count negative", R"(numEjerc="1" numUnits00="-4" faction00="FRANCE")", 1, {0}, {6}},
        {"first nation unlisted", R"(numEjerc="2" numUnits00="1" faction00="SPAIN" numUnits01="1" faction01="USSR")", 2,
         {1, 1}, {0, 5}},
        {"nation ids 0..6 only", R"(numEjerc="3" faction00="UNITED_KINGDOM" faction01="OCEAN" faction02="GERMANY")", 3,
         {0, 0, 0}, {4, 4, 0}},
        {"missing units read as model 0", R"(numEjerc="1" numUnits00="3" faction00="ITALY" e00_01="7")", 1, {3}, {2}},
        {"seventeen units read as sixteen", R"(numEjerc="1" numUnits00="17" faction00="USA")", 1, {16}, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Read(std::string("<territory_data id=\"2\" ") + c.attributes + "/>\n");
        const TF_MANTerritory& data = Data(2);
        ASSERT_EQ(data.numInitialArmies, c.armies);
        ASSERT_EQ(data.initialArmies.size(), static_cast<std::size_t>(c.armies));
        for (int k = 0; k < c.armies; ++k) {
            const T_MANInitialArmy& army = data.initialArmies[static_cast<std::size_t>(k)];
            EXPECT_EQ(army.numUnits, c.units[static_cast<std::size_t>(k)]) << k;
            // Both arrays follow numUnits even when keys are missing: three units with only e00_01
            // present still give three models and three experiences.
            EXPECT_EQ(army.unitModels.size(), static_cast<std::size_t>(army.numUnits)) << k;
            EXPECT_EQ(army.experiences.size(), static_cast<std::size_t>(army.numUnits)) << k;
            EXPECT_EQ(army.nation, c.nations[static_cast<std::size_t>(k)]) << k;
        }
    }
    // The count covers the whole loop, and only the last case goes past sixteen units.
    EXPECT_EQ(LogCount("17 units, only the first 16 read"), 1);
}

// With two digits the army numbers run from 00 to 99, so 150 announced armies end as 100. The
// attributes for armies 100 to 149 are written with three digits and stay unread.
TEST_F(ArmyLoaderTest, ArmyCountIsBoundedByTheTwoDigitKeys) {
    std::string element = R"(<territory_data id="600" numEjerc="150")";
    for (int k = 0; k < 150; ++k) {
        // The longest text, for k = 149, takes 48 characters plus the terminator, so 64 bytes hold
        // it.
        char key[64];
        std::snprintf(key, sizeof key, " numUnits%02d=\"1\" faction%02d=\"USSR\" e%02d_00=\"%d\"", k, k, k, 500 + k);
        element += key;
    }
    Read(element + "/>\n");
    const TF_MANTerritory& data = Data(600);
    ASSERT_EQ(data.numInitialArmies, 100);
    ASSERT_EQ(data.initialArmies.size(), 100u);
    // The last army read is k = 99, whose only unit was written as 500 + 99 = 599.
    EXPECT_EQ(data.initialArmies[99].unitModels, (std::vector<std::int32_t>{599}));
    EXPECT_EQ(LogCount("150 armies, only the first 100 read"), 1);
}

// A dropped model takes its experience with it and lowers numUnits. Of the models 1000, 0, -1 and
// 999 only 0 and 999 stay, still paired with 2 and 4. Model 0 is a valid entry, not a sign for "no
// unit".
TEST_F(ArmyLoaderTest, UnitModelsOutsideTheUnitTableAreDropped) {
    Read(R"(<territory_data id="1" numEjerc="1" numUnits00="4" faction00="GERMANY" e00_00="1000" exp00_00="1" e00_01="0" exp00_01="2" e00_02="-1" exp00_02="3" e00_03="999" exp00_03="4"/>)");
    const T_MANInitialArmy& army = Data(1).initialArmies.at(0);
    EXPECT_EQ(army.numUnits, 2);
    EXPECT_EQ(army.unitModels, (std::vector<std::int32_t>{0, 999}));
    EXPECT_EQ(army.experiences, (std::vector<float>{2.0f, 4.0f}));
    EXPECT_EQ(LogCount("unit model 1000 outside 0..999 skipped"), 1);
    EXPECT_EQ(LogCount("unit model -1 outside 0..999 skipped"), 1);
}

TEST_F(ArmyLoaderTest, ElementsWithoutARecordOrOutsideTheTableAreSkipped) {
    Read(R"(<territory_data id="0" numEjerc="1" numUnits00="1"/>
<territory_data id="601" numEjerc="1" numUnits00="1"/>
<territory_data numEjerc="1" numUnits00="1"/>
<territory_data id="3" numEjerc="1" numUnits00="1"/>
<army id="1" numEjerc="1" numUnits00="1"/>
<territory_data id="600" numEjerc="1" numUnits00="1" faction00="JAPAN"/>
)");
    // The three are id 0, id 601 and the element without an id. Id 3 is in range and gets its own
    // message, and the army element leaves territory 1 empty although it names id 1.
    EXPECT_EQ(LogCount("outside 1..600 skipped"), 3);
    EXPECT_EQ(LogCount("id 3 has no territory record"), 1);
    EXPECT_EQ(Data(1).numInitialArmies, 0);
    EXPECT_EQ(Data(600).numInitialArmies, 1);
}

// The later element replaces the earlier one as a whole; nothing is merged. The two armies of the
// first element give way to the single army of the second.
TEST_F(ArmyLoaderTest, RepeatedTerritoryReplacesItsArmies) {
    Read(R"(<territory_data id="1" numEjerc="2" numUnits00="3" numUnits01="2"/>
<territory_data id="1" numEjerc="1" numUnits00="1" faction00="USA" e00_00="300"/>
)");
    ASSERT_EQ(Data(1).numInitialArmies, 1);
    ASSERT_EQ(Data(1).initialArmies.size(), 1u);
    EXPECT_EQ(Data(1).initialArmies[0].unitModels, (std::vector<std::int32_t>{300}));
    EXPECT_EQ(LogCount("territory 1 listed again"), 1);
}

// Each file carries its own unit model, 10 to 13 in suffix order, so the model found in the record
// tells which file was read.
TEST_F(ArmyLoaderTest, StartDateChoiceDrivesTheFileReadThroughTheStore) {
    const char* suffixes[] = {"1939", "1940", "1941_6", "1941_12"};
    for (int i = 0; i < 4; ++i) {
        WriteTable(std::string("InitialArmies_") + suffixes[i] + ".xml",
                   "<territory_data id=\"2\" numEjerc=\"1\" numUnits00=\"1\" e00_00=\"" + std::to_string(10 + i) +
                       "\"/>\n");
    }
    struct Case {
        int rigor;
        int bando;
        int model;
    };
    // Rigor 2 selects 1939 whatever the nation, hence model 10 for nation 3. With rigor 0 the
    // nation decides: 2 gives 1940, 5 gives 1941_6, 3 gives 1941_12 and 6 gives 1939.
    for (const Case& c : {Case{2, 3, 10}, Case{0, 2, 11}, Case{0, 5, 12}, Case{0, 3, 13}, Case{0, 6, 10}}) {
        SCOPED_TRACE(c.bando);
        SetStartChoice(c.rigor, c.bando);
        CMANArmyLoader loader;
        loader.SetStore(&store);
        ASSERT_TRUE(loader.Load());
        EXPECT_EQ(Data(2).initialArmies.at(0).unitModels, (std::vector<std::int32_t>{c.model}));
    }
    EXPECT_EQ(CMANArmyLoader::FileName(campaign::StartDate::k1941_12), "Tables\\Territories\\InitialArmies_1941_12.xml");
}

TEST_F(ArmyLoaderTest, MissingTableLeavesNoArmiesAndNoRecordsFailsLoad) {
    CMANArmyLoader loader;
    loader.SetTerritoryData(store.slots.Slots());
    EXPECT_FALSE(loader.Load(campaign::StartDate::k1940));
    EXPECT_EQ(Data(1).numInitialArmies, 0);
    CMANArmyLoader unfed;
    // This loader was given no records. The log line checked below ties the failure to that, since
    // a missing table would also make Load return false.
    EXPECT_FALSE(unfed.Load(campaign::StartDate::k1939));
    EXPECT_EQ(LogCount("No territory records to fill"), 1);
}

}  // namespace
