// The territory table readers over loose tables written by each test.
#include "Manager/Tables/TerritoryDataLoaders.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Manager/Tables/ConstantsLoader.h"
#include "TerritoryTablesSupport.h"

namespace {

using territorytest::kUntouchedOwner;
using territorytest::LooseTablesFixture;
using territorytest::RecordStore;

class TerritoryDataLoadersTest : public LooseTablesFixture {};

// ---- The record and its slots ------------------------------------------------------------------

TEST(TerritoryDataTest, NewRecordHoldsTheCreationValues) {
    // The value -1 marks a field that no table has filled yet, so a reader can tell it from a real
    // 0. The loaders rely on these values for attributes that are absent.
    const TF_MANTerritory data;
    EXPECT_EQ(data.id, -1);
    EXPECT_EQ(data.idNation, -1);
    EXPECT_EQ(data.idTxtName, -1);
    EXPECT_EQ(data.Population, -1);
    EXPECT_EQ(data.Wealth, -1.0f);
    EXPECT_EQ(data.area, -1);
    EXPECT_EQ(data.orography, 0);
    EXPECT_TRUE(data.nationValues.empty());
    for (int raw : data.rawMaterials) EXPECT_EQ(raw, 0);
    for (bool building : data.buildings) EXPECT_FALSE(building);
    EXPECT_EQ(data.numNeighbours, 0);
    EXPECT_EQ(data.neighbours, nullptr);
    EXPECT_TRUE(data.seaNeighbours.empty());
    EXPECT_EQ(data.numInitialArmies, 0);
    EXPECT_TRUE(data.initialArmies.empty());
    EXPECT_TRUE(data.squares.empty());
    EXPECT_TRUE(data.moreSquares.empty());
    EXPECT_EQ(data.type, TERRITORY_TYPE_LAND);
    EXPECT_FALSE(data.IsCoast);
    EXPECT_EQ(data.Environment, ENVIRONMENT_HUMID);
}

// SetNeighbours replaces the list and does not extend it, and an index outside the list gives -1.
// The values are checked after a shorter list has taken the place of a longer one.
TEST(TerritoryDataTest, NeighbourListIsReplacedAndBoundsChecked) {
    TF_MANTerritory data;
    const std::int32_t first[] = {4, 5, 6};
    data.SetNeighbours(first, 3);
    ASSERT_EQ(data.numNeighbours, 3);
    EXPECT_EQ(data.GetNeighbour(0), 4);
    EXPECT_EQ(data.GetNeighbour(2), 6);
    EXPECT_EQ(data.GetNeighbour(3), -1);
    EXPECT_EQ(data.GetNeighbour(-1), -1);
    const std::int32_t second[] = {9};
    data.SetNeighbours(second, 1);
    EXPECT_EQ(data.numNeighbours, 1);
    EXPECT_EQ(data.GetNeighbour(0), 9);
    // A count of 0 drops the list whatever the pointer is, and leaves null and not an empty array.
    data.SetNeighbours(second, 0);
    EXPECT_EQ(data.numNeighbours, 0);
    EXPECT_EQ(data.neighbours, nullptr);
}

// Territory ids run from 1 to 600 and are used directly as indexes, so slot 0 exists in the
// numbering but is refused.
TEST(TerritoryDataTest, SlotsRefuseIdsOutsideTheTableAndReplaceRepeatedOnes) {
    CTerritoryDataSlots slots;
    for (int id : {0, -1, 601, 100000}) EXPECT_EQ(slots.Create(id), nullptr) << id;
    EXPECT_EQ(slots.Get(0), nullptr);
    EXPECT_EQ(slots.Get(601), nullptr);
    TF_MANTerritory* first = slots.Create(600);
    ASSERT_NE(first, nullptr);
    first->Population = 5;
    // Creating an id again gives a fresh record in place of the old one. The pointer in first is
    // not used after this, and a caller must likewise drop pointers it kept from before.
    TF_MANTerritory* second = slots.Create(600);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(slots.Get(600), second);
    // The 5 written through the first record must not carry over.
    EXPECT_EQ(second->Population, -1);
    EXPECT_EQ(slots.Slots()[600], second);
    slots.Clear();
    EXPECT_EQ(slots.Get(600), nullptr);
}

// ---- Fixed table -------------------------------------------------------------------------------

struct FixedCase {
    // Shown by the trace when a check fails, since all cases run in one test.
    const char* name;
    // Switches the rule for raw materials other than oil.
    bool raw;
    // Switches the oil rule, which works independently of the other one.
    bool oil;
    const char* attributes;  // of a territory_data element with id 7
    // Runs on the record for id 7 after the load and makes the case's own checks.
    std::function<void(const TF_MANTerritory&)> check;
};

TEST_F(TerritoryDataLoadersTest, FixedTableFieldsByCase) {
    // Oil is stored at index 9 and follows its own rule: a value of 2 or more yields the
    // production constant, not the number in the file, so 2 and 7 both give 10.
    const FixedCase cases[] = {
        {"oil 1 is no production", true, true, R"(petroleo="1")",
         [](const TF_MANTerritory& d) { EXPECT_EQ(d.rawMaterials[9], 0); }},
        {"oil 2 is the multiplier", true, true, R"(petroleo="2")",
         [](const TF_MANTerritory& d) { EXPECT_EQ(d.rawMaterials[9], 10); }},
        {"oil 7 is the multiplier", true, true, R"(petroleo="7")",
         [](const TF_MANTerritory& d) { EXPECT_EQ(d.rawMaterials[9], 10); }},
        {"oil rule off", true, false, R"(petroleo="2")",
         [](const TF_MANTerritory& d) { EXPECT_EQ(d.rawMaterials[9], 0); }},
        {"raw materials present at 2", true, true, R"(hierro="2" vanadio="1" caucho="5" oro="0")",
         [](const TF_MANTerritory& d) {
             // The file's number is a level, not an amount: 2 and 5 are stored as 1, while 1 and 0
             // count as not present.
             EXPECT_EQ(d.rawMaterials[0], 1);
             EXPECT_EQ(d.rawMaterials[1], 0);
             EXPECT_EQ(d.rawMaterials[14], 1);
             EXPECT_EQ(d.rawMaterials[5], 0);
         }},
        {"raw rule off keeps 0", false, true, R"(hierro="2" vanadio="2" caucho="2" petroleo="2")",
         [](const TF_MANTerritory& d) {
             for (int i = 0; i < 15; ++i) {
                 // Index 9 is left out because oil has its own switch, which is on in this case,
                 // and is checked separately below.
                 if (i != 9) {
                     EXPECT_EQ(d.rawMaterials[i], 0) << i;
                 }
             }
             EXPECT_EQ(d.rawMaterials[9], 10);
         }},
        {"defaults", true, true, "",
         [](const TF_MANTerritory& d) {
             EXPECT_EQ(d.type, TERRITORY_TYPE_LAND);
             EXPECT_EQ(d.idNation, -1);
             EXPECT_EQ(d.idTxtName, -1);
             EXPECT_FALSE(d.IsCoast);
             EXPECT_EQ(d.Environment, ENVIRONMENT_HUMID);
             EXPECT_EQ(d.area, -1);
             EXPECT_EQ(d.orography, 0);
             EXPECT_EQ(d.Population, -1);
             EXPECT_EQ(d.Wealth, -1.0f);
         }},
        {"every field named", true, true,
         R"(type="SEA" idNation="USSR" idTxtName="12345" IsCoast="Yes" Environment="DESERT_USA" area="77" orography="RIOS")",
         [](const TF_MANTerritory& d) {
             // The fields take the index of their keyword; USSR is nation 5, the same number the
             // faction table uses for it.
             EXPECT_EQ(d.type, TERRITORY_TYPE_SEA);
             EXPECT_EQ(d.idNation, 5);
             EXPECT_EQ(d.idTxtName, 12345);
             EXPECT_TRUE(d.IsCoast);
             EXPECT_EQ(d.Environment, ENVIRONMENT_DESERT_USA);
             EXPECT_EQ(d.area, 77);
             EXPECT_EQ(d.orography, OROGRAPHY_RIOS);
         }},
        {"keywords compared exactly", true, true,
         R"(type="sea" idNation="ussr" IsCoast="y" Environment="desert" orography="Rios")",
         [](const TF_MANTerritory& d) {
             // A keyword in the wrong case is handled like an absent attribute: the row is kept
             // and the field has its default, not an error value.
             EXPECT_EQ(d.type, TERRITORY_TYPE_LAND);
             EXPECT_EQ(d.idNation, -1);
             EXPECT_FALSE(d.IsCoast);
             EXPECT_EQ(d.Environment, ENVIRONMENT_HUMID);
             EXPECT_EQ(d.orography, 0);
         }},
        {"last keywords", true, true, R"(idNation="OCEAN" Environment="PARIS" orography="LLANURAS" type="LAND")",
         [](const TF_MANTerritory& d) {
             // OCEAN is the last of the 47 nations, hence 46.
             EXPECT_EQ(d.idNation, 46);
             EXPECT_EQ(d.Environment, ENVIRONMENT_PARIS);
             EXPECT_EQ(d.type, TERRITORY_TYPE_LAND);
         }},
    };
    MANConstantsLoader::ClearConstants();  // OIL_PRODUCTION_MULTIPLIER at its start value, 10.0
    for (const FixedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The rules are set before the load, because the loader applies them while it reads and
        // stores only the result.
        SetRules(c.raw, c.oil);
        WriteTable("Territories_FixedData.xml", std::string("<territory_data id=\"7\" ") + c.attributes + "/>\n");
        // A new store for each case, so that a value left by an earlier case cannot satisfy a
        // later check.
        RecordStore store;
        CterritoryFixedDataLoader loader(&store);
        ASSERT_TRUE(loader.Load());
        ASSERT_EQ(store.RecordCount(), 1);
        const TF_MANTerritory* data = store.GetTerritoryData(7);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->id, 7);
        c.check(*data);
    }
}

TEST_F(TerritoryDataLoadersTest, OilProductionIsTheConstantTruncated) {
    MANConstantsLoader::ClearConstants();
    const std::filesystem::path constants = m_dir.Path() / "Tables" / "MANConstants.xml";
    std::filesystem::create_directories(constants.parent_path());
    testsupport::WriteFile(constants, R"(<MANConstants><Constant Name="OIL_PRODUCTION_MULTIPLIER" Value="7.9"/></MANConstants>)");
    // The constants file was written directly and not through a fixture method that clears the
    // cache, so the cache is cleared here.
    ClearLoosePathCache();
    MANConstantsLoader constantsLoader;
    ASSERT_TRUE(constantsLoader.LoadConstants());
    // The level 2 meets the oil rule, so the production is the constant 7.9 with its fraction cut
    // off, which is 7; rounding would give 8.
    WriteTable("Territories_FixedData.xml", R"(<territory_data id="3" petroleo="2"/>)");
    RecordStore store;
    CterritoryFixedDataLoader loader(&store);
    ASSERT_TRUE(loader.Load());
    EXPECT_EQ(store.GetTerritoryData(3)->rawMaterials[9], 7);
    // The constants are static and outlive this test, so they are put back to their start values;
    // otherwise a later test would read 7.9.
    MANConstantsLoader::ClearConstants();
    EXPECT_EQ(MANConst::OIL_PRODUCTION_MULTIPLIER, 10.0f);
}

// Two kinds of element give no record: a territory_data with an id outside 1 to 600, which is
// logged, and an element of another name, which is ignored without a line.
TEST_F(TerritoryDataLoadersTest, FixedTableSkipsIdsOutsideTheTableAndOtherElements) {
    WriteTable("Territories_FixedData.xml", R"(<territory_data id="0" area="1"/>
<territory_data id="601" area="2"/>
<territory_data id="-3" area="3"/>
<territory_data area="4"/>
<territory_data id="600" area="5"/>
<Constant Name="VERSION" Value="100"/>
<territory id="5" area="6"/>
<territory_data id="1" area="7"><territory_data id="2" area="8"/></territory_data>
)");
    RecordStore store;
    CterritoryFixedDataLoader loader;
    // The store may be given after construction, as long as it is set before Load.
    loader.SetStore(&store);
    ASSERT_TRUE(loader.Load());
    // The records are 600, 1 and 2. The last comes from an element nested in that of territory 1,
    // because nesting is not a reason to skip.
    EXPECT_EQ(store.RecordCount(), 3);
    EXPECT_EQ(store.creates, 3);
    EXPECT_EQ(store.GetTerritoryData(600)->area, 5);
    // The nested element must not write its area of 8 into the outer record.
    EXPECT_EQ(store.GetTerritoryData(1)->area, 7);
    EXPECT_EQ(store.GetTerritoryData(2)->area, 8);
    EXPECT_EQ(store.GetTerritoryData(5), nullptr);
    // The four are 0, 601, -3 and the row without an id.
    EXPECT_EQ(LogCount("outside 1..600 skipped"), 4);
}

// The second row names neither nation nor environment, so both fall back to their defaults. This
// is how replacing a record is told from merging into it.
TEST_F(TerritoryDataLoadersTest, RepeatedFixedIdReplacesTheRecord) {
    WriteTable("Territories_FixedData.xml", R"(<territory_data id="9" area="1" idNation="SPAIN" Environment="SNOWY"/>
<territory_data id="9" area="2"/>
)");
    RecordStore store;
    CterritoryFixedDataLoader loader(&store);
    ASSERT_TRUE(loader.Load());
    EXPECT_EQ(store.RecordCount(), 1);
    // Both rows ask the store for a record, although one remains in the end.
    EXPECT_EQ(store.creates, 2);
    const TF_MANTerritory* data = store.GetTerritoryData(9);
    EXPECT_EQ(data->area, 2);
    EXPECT_EQ(data->idNation, -1);
    EXPECT_EQ(data->Environment, ENVIRONMENT_HUMID);
    EXPECT_EQ(LogCount("id 9 repeated"), 1);
}

TEST_F(TerritoryDataLoadersTest, MissingFixedTableMakesNoRecords) {
    RecordStore store;
    CterritoryFixedDataLoader loader(&store);
    EXPECT_FALSE(loader.Load());
    EXPECT_EQ(store.RecordCount(), 0);
}

// The table file exists, so it is the absent store that makes the load fail. The variable loader
// is stopped by the same check, which gives the second line.
TEST_F(TerritoryDataLoadersTest, LoadWithoutAStoreFailsWithALogLine) {
    WriteTable("Territories_FixedData.xml", R"(<territory_data id="9"/>)");
    CterritoryFixedDataLoader fixed;
    EXPECT_FALSE(fixed.Load());
    CterritoryVariableDataLoader variable;
    EXPECT_FALSE(variable.Load(campaign::StartDate::k1939));
    EXPECT_EQ(LogCount("No territory table to fill"), 2);
}

// ---- Start-date table and wealth ---------------------------------------------------------------

class VariableDataTest : public TerritoryDataLoadersTest {
protected:
    // Land territories 1 and 2, sea territory 3.
    void LoadFixed() {
        // Fills the store before a start-date table is read. The start-date loader only adds to
        // existing records, so without this step it would find nothing to fill.
        WriteTable("Territories_FixedData.xml", R"(<territory_data id="1" type="LAND"/>
<territory_data id="2" type="LAND"/>
<territory_data id="3" type="SEA"/>
)");
        CterritoryFixedDataLoader fixed(&store);
        ASSERT_TRUE(fixed.Load());
    }
    // Shared by the fixed and the variable loader of a test; it also keeps the owners, which are
    // not part of the record.
    RecordStore store;
};

TEST_F(VariableDataTest, StartDateChoiceDrivesTheFileRead) {
    struct Case {
        int rigor;
        int bando;
        const char* suffix;
    };
    // With a rigor other than 0 the 1939 table is chosen whatever the bando: {1, 5} gives 1939
    // while {0, 5} gives 1941_6. With rigor 0 the bando decides, and 0, 4 and 6 also lead to 1939.
    const Case cases[] = {{1, 5, "1939"}, {2, 1, "1939"},   {0, 0, "1939"},    {0, 4, "1939"}, {0, 6, "1939"},
                          {0, 2, "1940"}, {0, 5, "1941_6"}, {0, 1, "1941_12"}, {0, 3, "1941_12"}};
    const char* suffixes[] = {"1939", "1940", "1941_6", "1941_12"};
    for (int i = 0; i < 4; ++i) {
        // Each date's file gives territory 1 its own population; only the 1939 file has wealth.
        const std::string wealth = i == 0 ? " Wealth=\"2.5\"" : "";
        // The populations 1000 to 1003 identify the file that was read: a start in 1941_6, the
        // third suffix, must give 1002.
        WriteTable(std::string("Territories_") + suffixes[i] + ".xml",
                   "<territory_data id=\"1\" idNation=\"GERMANY\" Population=\"" + std::to_string(1000 + i) + "\"" +
                       wealth + "/>\n");
    }
    LoadFixed();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suffix);
        // Load without an argument takes its date from this choice, so it has to be set first.
        SetStartChoice(c.rigor, c.bando);
        CterritoryVariableDataLoader loader(&store);
        ASSERT_TRUE(loader.Load());
        // A load makes two passes, the chosen date and then the 1939 table for wealth, and the
        // flag still shows the second one afterwards.
        EXPECT_TRUE(loader.IsWealthPass());
        int expected = 0;
        for (int i = 0; i < 4; ++i) {
            if (std::string(suffixes[i]) == c.suffix) expected = 1000 + i;
        }
        EXPECT_EQ(store.GetTerritoryData(1)->Population, expected);
        // The wealth is 2.5 for each date, although three of the four files do not contain it.
        EXPECT_EQ(store.GetTerritoryData(1)->Wealth, 2.5f);
    }
    EXPECT_EQ(CterritoryVariableDataLoader::FileName(campaign::StartDate::k1941_6),
              "Tables\\Territories\\Territories_1941_6.xml");
}

// Covers one load from 1940 with its wealth pass over 1939. Territory 1 is an ordinary land row, 2
// has an unknown owner and is absent from 1939, and 3 is sea.
TEST_F(VariableDataTest, StartDataOwnerPopulationBuildingsAndSeaRule) {
    LoadFixed();
    WriteTable("Territories_1940.xml", R"(<territory_data id="1" idNation="USSR" Population="5000" docks="1" airfield="Yes" dock="1" eiffel="TRUE" rbarracks="0"/>
<territory_data id="2" idNation="Narnia" Population="10"/>
<territory_data id="3" idNation="OCEAN" Population="900" port="1"/>
)");
    WriteTable("Territories_1939.xml", R"(<territory_data id="1" Wealth="1.25" Population="1"/>
<territory_data id="3" Wealth="0.75"/>
)");
    CterritoryVariableDataLoader loader(&store);
    ASSERT_TRUE(loader.Load(campaign::StartDate::k1940));

    const TF_MANTerritory* land = store.GetTerritoryData(1);
    // The owner is read from the store and not from the record, as the loader hands it over
    // separately.
    EXPECT_EQ(store.Owner(1), 5);
    EXPECT_EQ(land->Population, 5000);  // the wealth pass reads nothing else
    EXPECT_EQ(land->Wealth, 1.25f);
    // One value for each of the 47 nations. The list is empty in a new record and gets its size
    // and zeros during this load.
    ASSERT_EQ(land->nationValues.size(), 47u);
    for (float v : land->nationValues) EXPECT_EQ(v, 0.0f);
    for (int kind = 0; kind < 30; ++kind) {
        // Three building flags are expected and no more. The row has both "docks" and "dock", but
        // only one of them may count, and rbarracks="0" must stay off.
        EXPECT_EQ(land->buildings[kind], kind == 10 || kind == 11 || kind == 29) << kind;
    }

    // An owner keyword that names no nation leaves the territory to nobody, with a log line.
    EXPECT_EQ(store.Owner(2), 46);
    EXPECT_EQ(LogCount("owner \"Narnia\" is no nation"), 1);
    // A land territory missing from the 1939 table keeps its wealth unset.
    EXPECT_EQ(store.GetTerritoryData(2)->Wealth, -1.0f);

    // A sea territory's population is 0; its wealth is the 1939 table's.
    const TF_MANTerritory* sea = store.GetTerritoryData(3);
    EXPECT_EQ(store.Owner(3), 46);
    // The 900 in the row is overridden, since the sea rule has the last word on population.
    EXPECT_EQ(sea->Population, 0);
    EXPECT_EQ(sea->Wealth, 0.75f);
    // The sea rule leaves the buildings alone: the port in the row is still stored.
    EXPECT_TRUE(sea->buildings[9]);
}

// The order of the two passes decides the result: the sea rule sets the wealth to 0 during the
// first pass, and the 1939 pass then overwrites it.
TEST_F(VariableDataTest, SeaWithoutWealthInThe1939TableKeepsZeroThenMinusOne) {
    LoadFixed();
    WriteTable("Territories_1941_12.xml", R"(<territory_data id="3" idNation="OCEAN" Population="5"/>)");
    WriteTable("Territories_1939.xml", R"(<territory_data id="3"/>)");
    CterritoryVariableDataLoader loader(&store);
    ASSERT_TRUE(loader.Load(campaign::StartDate::k1941_12));
    // The wealth pass runs after the sea rule: an element without Wealth gives -1.0.
    EXPECT_EQ(store.GetTerritoryData(3)->Wealth, -1.0f);
    // The wealth pass does not touch the population, so the 0 from the sea rule remains.
    EXPECT_EQ(store.GetTerritoryData(3)->Population, 0);
}

TEST_F(VariableDataTest, ElementsWithoutARecordOrOutsideTheTableAreSkipped) {
    LoadFixed();
    WriteTable("Territories_1939.xml", R"(<territory_data id="601" idNation="GERMANY" Population="1" Wealth="3"/>
<territory_data id="0" idNation="GERMANY" Population="1" Wealth="3"/>
<territory_data id="44" idNation="GERMANY" Population="1" Wealth="3"/>
<territory_data id="2" idNation="ITALY" Population="20" Wealth="3"/>
)");
    CterritoryVariableDataLoader loader(&store);
    ASSERT_TRUE(loader.Load(campaign::StartDate::k1939));
    // The start-date loader creates no records, so the count is still that of the fixed table.
    EXPECT_EQ(store.RecordCount(), 3);
    // An element without a record must not reach the owner table either, so the marker set by the
    // store is still there.
    EXPECT_EQ(store.Owner(44), kUntouchedOwner);
    EXPECT_EQ(store.Owner(2), 2);
    EXPECT_EQ(store.GetTerritoryData(2)->Population, 20);
    EXPECT_EQ(store.GetTerritoryData(2)->Wealth, 3.0f);
    // Both passes read the 1939 table, so each skipped element is logged twice.
    EXPECT_EQ(LogCount("outside 1..600 skipped"), 4);
    // Id 44 lies within 1 to 600 and passes the range check; it is skipped for want of a record
    // and logged with a different message.
    EXPECT_EQ(LogCount("id 44 has no fixed data"), 2);
}

// Neither the 1940 nor the 1939 table exists. The load reports false and leaves the records of the
// fixed table in place, with population, wealth and owner still unset.
TEST_F(VariableDataTest, MissingTablesLeaveTheCreationValues) {
    LoadFixed();
    CterritoryVariableDataLoader loader(&store);
    EXPECT_FALSE(loader.Load(campaign::StartDate::k1940));
    const TF_MANTerritory* data = store.GetTerritoryData(1);
    EXPECT_EQ(data->Population, -1);
    EXPECT_EQ(data->Wealth, -1.0f);
    // The list of nation values gets its size only when a row is read, so code using it has to
    // allow for an empty one.
    EXPECT_TRUE(data->nationValues.empty());
    EXPECT_EQ(store.Owner(1), kUntouchedOwner);
}

// The position of a keyword in its list is its stored number, so the order of these arrays is part
// of the contract.
TEST(TerritoryKeywordsTest, FixedTableKeywords) {
    EXPECT_EQ(TerritoryTypeFromKeyword("LAND"), 0);
    EXPECT_EQ(TerritoryTypeFromKeyword("SEA"), 1);
    // An unknown word and a null pointer both give -1, which leaves the choice of a default to the
    // caller.
    EXPECT_EQ(TerritoryTypeFromKeyword("nada"), -1);
    EXPECT_EQ(TerritoryTypeFromKeyword(nullptr), -1);
    const char* orography[] = {"LLANURAS", "MONTE_BAJO", "MONTANAS", "LITORAL", "LAGOS", "RIOS"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(TerritoryOrographyFromKeyword(orography[i]), i);
    const char* environments[] = {"HUMID",         "DESERT", "JUNGLE", "SNOWY", "HUMID_USA",  "HUMID_ASIA",
                                  "DESERT_USA",    "PLAINS", "JUNGLE_ASIA", "HUMID_GENERIC", "BERLIN", "TOKIO",
                                  "ROMA",          "WASHIGNTON", "LONDRES", "MOSCU", "PARIS"};
    for (int i = 0; i < 17; ++i) EXPECT_EQ(TerritoryEnvironmentFromKeyword(environments[i]), i);
    // The table matches the spelling WASHIGNTON from the list above and no other, so a data file
    // has to use that form.
    EXPECT_EQ(TerritoryEnvironmentFromKeyword("WASHINGTON"), -1);
    EXPECT_EQ(TerritoryEnvironmentFromKeyword(""), -1);
}

}  // namespace
