// The territory table: slots and look-ups, the record store, the load in its fixed order over
// small tables of a temporary data tree, the globe check, the sweeps and the repeated-unit log.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Comun/Functors.h"
#include "Comun/Texto.h"
#include "Manager/Globe/GlobeModel.h"
#include "TerritoryWorldSupport.h"

namespace {

using territoryworld::T_World;
using territoryworld::TableTest;

// RecordSelection is a plain function with nowhere to keep state, so its call count and last
// argument live at file level. A case that uses them must reset the count first.
int g_notified = 0;
// Starts at an address no territory has, so a call with nullptr can be told apart from no call at
// all.
C_MANTerritory* g_notifiedWith = reinterpret_cast<C_MANTerritory*>(1);
void RecordSelection(C_MANTerritory* territory) {
    ++g_notified;
    g_notifiedWith = territory;
}

// The world most tests load: land 1 (Germany) touching land 2 (USA), sea 3 and land 4 (Poland);
// land 6 (USSR) and sea 3 (Germany) are not on the globe.
T_World BasicWorld() {
    T_World w;
    w.sea = {3, 600};
    // The checks below read these names back as nation numbers: GERMANY is 0, USA is 3 and USSR is
    // 5. Number 46 stands for nobody.
    w.owners = {{1, "GERMANY"}, {2, "USA"}, {3, "GERMANY"}, {4, "POLAND"}, {5, "SPAIN"}, {6, "USSR"}};
    // Sea 3 is given 777 people on purpose: the load is expected to leave a sea territory with a
    // population of 0 whatever the table says.
    w.populations = {{1, 12345}, {3, 777}};
    w.neighbours = {{1, {2, 3, 4}}, {2, {1}}, {3, {1}}, {4, {1, 5}}, {5, {4}}};
    w.squares = {{1, {{1.0f, 2.0f, 3.0f}, {-1.5f, 0.25f, 12.0f}}}};
    // Territory 2 has no entry here, which lets the load case check the height 12.68 that a
    // territory gets without a listed centre.
    w.centers = {{1, {1.0f, 2.0f, 3.0f}}};
    w.offGlobe = {3, 6};
    // One army of two units for territory 2. The attributes e00_00 and e00_01 hold the models of
    // army 00, so the record must end up with the unit models 100 and 101.
    w.armies = R"(<territory_data id="2" numEjerc="1" numUnits00="2" faction00="USA" e00_00="100" exp00_00="5" e00_01="101" exp00_01="0"/>
)";
    return w;
}

TEST_F(TableTest, EveryLookupIsNullBeforeTheLoad) {
    CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
    // The numbers sit on both sides of each limit: 0 and 601 are just outside the table, while 1
    // and 600 are valid numbers whose slots are still empty.
    for (int n : {-1, 0, 1, 300, 600, 601}) {
        EXPECT_EQ(table->GetTerritPtr(n), nullptr) << n;
        EXPECT_EQ(table->GetTerritoryData(n), nullptr) << n;
    }
    // -1 is the value for no territory, since 0 and above would read as a number.
    EXPECT_EQ(table->GetSelectedTerritory(), -1);
    EXPECT_EQ(table->GetHoveredTerritory(), -1);
    EXPECT_EQ(table->GetDisplayMode(), 0);
    EXPECT_FALSE(table->IsLoadingUnits());
    // The squares and centres tables can be asked for before the load, but the neighbours table is
    // still null, so a caller has to check that one.
    EXPECT_NE(table->GetSquaresTable(), nullptr);
    EXPECT_NE(table->GetCentersTable(), nullptr);
    EXPECT_EQ(table->GetNeighboursTable(), nullptr);
}

TEST_F(TableTest, GetTerritPtrAnswersOnlyOneToSixHundred) {
    CMANGlobeTerritories* table = Load(BasicWorld());
    for (int n : {0, -1, 601, 100000, -100000}) EXPECT_EQ(table->GetTerritPtr(n), nullptr) << n;
    // BasicWorld names only a few territories, yet 299 and 600 must exist too: the load fills the
    // whole range from 1 to 600.
    for (int n : {1, 2, 299, 600}) {
        const C_MANTerritory* territory = table->GetTerritPtr(n);
        ASSERT_NE(territory, nullptr) << n;
        EXPECT_EQ(territory->GetId(), n);
        // The territory and the table must hand out the same record object, not two equal ones, or
        // a change made through one would be missed by the other.
        EXPECT_EQ(territory->GetData(), table->GetTerritoryData(n));
    }
}

TEST_F(TableTest, CreateTerritoryDataRefusesIdsOutsideTheTableAndReplacesARepeatedOne) {
    CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
    struct Case {
        int id;
        bool taken;
    };
    // 1 << 30 is a positive number far past the end, so a check against negative numbers alone
    // would not pass. 1 and 600 are the first and last ids that are taken.
    for (const Case& c : {Case{0, false}, Case{-1, false}, Case{601, false}, Case{1 << 30, false}, Case{1, true}, Case{600, true}}) {
        SCOPED_TRACE(c.id);
        TF_MANTerritory* record = table->CreateTerritoryData(c.id);
        EXPECT_EQ(record != nullptr, c.taken);
        if (record) {
            // The id passed in chooses the slot and is not written to the record: it still reads
            // -1, and whoever fills the record has to set it.
            EXPECT_EQ(record->id, -1);  // the creation values
            EXPECT_EQ(record->Population, -1);
            EXPECT_EQ(table->GetTerritoryData(c.id), record);
        } else {
            EXPECT_EQ(LogCount("Territory data with id " + std::to_string(c.id) + " ignored"), 1u);
        }
    }
    // Ids index the slots directly, so slot 0 belongs to no territory and has to stay null after
    // the refused id 0.
    EXPECT_EQ(table->GetDataSlots()[0], nullptr);

    TF_MANTerritory* first = table->GetTerritoryData(1);
    // Marks the first record with two neighbours. The count is what later tells a fresh record
    // from the old one reused.
    first->SetNeighbours(std::vector<std::int32_t>{2, 3}.data(), 2);
    TF_MANTerritory* second = table->CreateTerritoryData(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(table->GetTerritoryData(1), second);
    // A count of 0 shows a new record in its creation state. Comparing addresses would prove
    // nothing, as freed memory can be handed out again, and first must not be read after the
    // replacement.
    EXPECT_EQ(second->numNeighbours, 0);
    EXPECT_EQ(LogCount("Territory data with id 1 given again"), 1u);
}

TEST_F(TableTest, LoadBuildsTheTableInItsFixedOrder) {
    g_notified = 0;
    // Has to be set before LoadTerritories, because clearing the selection is the first step of
    // the load and the call would otherwise be missed.
    CMANGlobeTerritories::SetSelectionNotifier(&RecordSelection);
    const T_World world = BasicWorld();
    WriteWorld(world);
    // The three geometry files are kept as text before the load and compared at the end, which
    // shows that the load did not write them again.
    const std::string neighbours = testsupport::ReadFile(m_dir.Path() / "Tables/Territories/Neighbours.xml");
    const std::string squares = testsupport::ReadFile(m_dir.Path() / "Tables/Territories/Squares.xml");
    const std::string centers = testsupport::ReadFile(m_dir.Path() / "Tables/Territories/Centers.xml");
    // The globe has to know which territories it shows before the load starts, because the last
    // step takes land that is off the globe from its owner.
    ShowOnGlobe(world);
    CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
    table->LoadTerritories();
    // The notifier is static and outlives this case, so it is taken out again before other cases
    // change a selection.
    CMANGlobeTerritories::SetSelectionNotifier(nullptr);
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();

    // Step 1: no selection, and the interface heard of it.
    EXPECT_EQ(g_notified, 1);
    // The starting value of g_notifiedWith is not null, so null here can only come from the call
    // itself.
    EXPECT_EQ(g_notifiedWith, nullptr);
    EXPECT_EQ(table->GetSelectedTerritory(), -1);

    // Steps 4, 5, 8: the fixed and start-date data reached each territory before it initialised
    // itself, so its population and its faction come from them.
    C_MANTerritory* germany = table->GetTerritPtr(1);
    ASSERT_NE(germany, nullptr);
    EXPECT_EQ(germany->GetData()->idTxtName, 5001);
    EXPECT_EQ(germany->GetOwner(), 0);
    EXPECT_EQ(germany->GetPopulation(), 12345);
    EXPECT_FLOAT_EQ(germany->GetData()->Wealth, 1.5f);
    EXPECT_TRUE(factions->GetFaction(0)->HasTerritory(germany));
    // One affinity for each nation number from 0 to 46, which makes 47, all at the start value of
    // -50.
    EXPECT_EQ(germany->GetAffinities(), std::vector<std::int32_t>(47, -50));
    EXPECT_EQ(TerritoryTestAccess::Selected(*germany), 0);

    // Step 6: the initial armies sit in the records.
    ASSERT_EQ(table->GetTerritoryData(2)->numInitialArmies, 1);
    EXPECT_EQ(table->GetTerritoryData(2)->initialArmies[0].unitModels, (std::vector<std::int32_t>{100, 101}));

    // Steps 7, 9: the neighbours were read before the sea neighbours were collected.
    EXPECT_EQ(germany->GetNumNeighbours(), 3);
    // Of the neighbours 2, 3 and 4 only 3 is sea. Collecting before the neighbours were read would
    // leave this list empty.
    EXPECT_EQ(germany->GetData()->seaNeighbours, std::vector<std::int32_t>{3});
    EXPECT_TRUE(table->GetTerritoryData(3)->seaNeighbours.empty());  // a sea territory collects none
    EXPECT_TRUE(table->GetTerritoryData(4)->seaNeighbours.empty());

    // Step 10: three display modes, the debug overlay only in testing mode.
    for (int mode = 0; mode < 3; ++mode) EXPECT_NE(table->GetDisplayModeCallback(mode), nullptr) << mode;
    // Modes are counted from 0, so 3 is the fourth one. It stays without a callback here and gets
    // one when PRUEBAS is set.
    EXPECT_EQ(table->GetDisplayModeCallback(3), nullptr);
    EXPECT_EQ(table->GetDebugTerritory(), 0);

    // Steps 12, 13: squares, geolocations and centres read from the files.
    ASSERT_EQ(germany->GetData()->squares.size(), 2u);
    EXPECT_FLOAT_EQ(germany->GetData()->squares[1].m_position.x, -1.5f);
    EXPECT_FLOAT_EQ(germany->GetData()->squares[1].m_position.z, 12.0f);
    EXPECT_FALSE(germany->GetData()->squares[0].m_occupied);
    EXPECT_FLOAT_EQ(germany->GetGeoLocation()[0], 1.5f);
    EXPECT_FLOAT_EQ(germany->GetGeoLocation()[1], 0.5f);
    EXPECT_FLOAT_EQ(TerritoryTestAccess::Center(*germany).y, 2.0f);
    // Territory 2 is not in the world's list of centres, so this is the height left in place when
    // the file gives none.
    EXPECT_FLOAT_EQ(TerritoryTestAccess::Center(*table->GetTerritPtr(2)).y, 12.68f);

    // Step 14, after the territories joined their factions: off the globe, land goes to nobody
    // and leaves its faction; the sea keeps its owner and joins none.
    C_MANTerritory* ussr = table->GetTerritPtr(6);
    EXPECT_EQ(ussr->GetOwner(), 46);
    // The faction of nation 5 may not exist at all, hence the null check first. Either way the
    // territory must not be listed there.
    EXPECT_FALSE(factions->GetFaction(5) && factions->GetFaction(5)->HasTerritory(ussr));
    EXPECT_TRUE(factions->GetFaction(46)->HasTerritory(ussr));
    C_MANTerritory* sea = table->GetTerritPtr(3);
    EXPECT_TRUE(sea->IsSeaTerritory());
    EXPECT_EQ(sea->GetOwner(), 0);
    // The world gives territory 3 a population of 777, so 0 shows that the sea rule wins over the
    // table.
    EXPECT_EQ(sea->GetPopulation(), 0);
    EXPECT_FALSE(factions->GetFaction(0)->HasTerritory(sea));
    EXPECT_EQ(table->GetTerritPtr(2)->GetOwner(), 3);

    // Files that exist are read, never rewritten.
    EXPECT_EQ(testsupport::ReadFile(m_dir.Path() / "Tables/Territories/Neighbours.xml"), neighbours);
    EXPECT_EQ(testsupport::ReadFile(m_dir.Path() / "Tables/Territories/Squares.xml"), squares);
    EXPECT_EQ(testsupport::ReadFile(m_dir.Path() / "Tables/Territories/Centers.xml"), centers);
}

// Without the geometry files the table computes them from the globe's map and writes them; the
// next load reads the files back into the same state, and the computation is the one the world
// generator runs.
TEST_F(TableTest, MissingGeometryIsComputedWrittenAndReadBackTheSame) {
    const T_World world = BasicWorld();
    WriteWorld(world);
    for (const char* file : {"Neighbours.xml", "Squares.xml", "Centers.xml"})
        std::filesystem::remove(m_dir.Path() / "Tables" / "Territories" / file);
    // Comes after the files are removed, so that the load does not go by paths remembered from
    // when they still existed.
    ClearLoosePathCache();
    // Territory n fills texture slot n - 1 (the globe's 231 slots).
    CMANGlobeTexturesManager* textures = CMANGlobeTexturesManager::GetInstancePtr();
    // One code for each cell of an 8 by 8 tile, all of them 1, which matches the colour code set
    // for each territory below.
    const std::vector<std::uint8_t> codes(64, 1);
    for (int slot = 0; slot < CMANGlobeTexturesManager::kSlotCount; ++slot) {
        ASSERT_TRUE(textures->SetIdTile(slot, 0, 8, 8, codes.data()));
        textures->AddTerritoryToSlot(slot, slot + 1);
        // A territory counts as shown when it has both a tile and a colour code other than 0.
        // Without this call all the land would go to nobody.
        textures->SetColorCode(slot + 1, 1);
    }
    // A sample that takes in both ends of the filled range, 1 and 231, so a shift by one between
    // slot and territory number would show.
    const int ids[4] = {1, 2, 22, 231};
    CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
    table->LoadTerritories();
    for (const char* file : {"Neighbours.xml", "Squares.xml", "Centers.xml"}) EXPECT_TRUE(Exists(file)) << file;

    CTerritoryGeometryArray expected;
    // Runs the computation a second time into a separate store, without the table or any file, to
    // get the values the load must have reached.
    CalculateGeometry(*textures, *GetGlobeModel(), expected);
    struct T_State {
        std::vector<std::int32_t> neighbours;
        std::vector<vector3<float>> squares;
        T_GeoLocation geo;
        vector3<float> center;
    };
    // Takes the store interface, so the table and the plain array are read through the same calls
    // and a difference can only lie in their data.
    const auto state = [](const ITerritoryGeometryStore& store, int id) {
        T_State s;
        for (int i = 0; i < store.GetNeighbourCount(id); ++i) s.neighbours.push_back(store.GetNeighbours(id)[i]);
        for (int i = 0; i < store.GetSquareCount(id); ++i) s.squares.push_back(store.GetSquarePosition(id, i));
        s.geo = store.GetGeoLocation(id);
        s.center = store.GetCenter3DLocation(id);
        return s;
    };
    std::vector<T_State> computed;
    for (int id : ids) {
        SCOPED_TRACE(id);
        const T_State got = state(*table, id);
        const T_State want = state(expected, id);
        // Neighbours, squares and geolocation are compared exactly, because after the first load
        // they still hold the computed values. Only the centres have been through a file by now.
        EXPECT_EQ(got.neighbours, want.neighbours);
        EXPECT_EQ(got.squares, want.squares);
        // Two empty lists would also compare equal, so this makes sure that there was something to
        // compare.
        EXPECT_GT(got.squares.size(), 8u);
        EXPECT_EQ(got.geo.longitude, want.geo.longitude);
        EXPECT_EQ(got.geo.latitude, want.geo.latitude);
        // Step 13 finds the Centers.xml that step 12 wrote and reads it: the writer's precision.
        EXPECT_NEAR(got.center.x, want.center.x, 1e-4f);
        EXPECT_NEAR(got.center.y, want.center.y, 1e-4f);
        EXPECT_NEAR(got.center.z, want.center.z, 1e-4f);
        computed.push_back(got);
    }
    // The list 2, 3, 4 of BasicWorld went away with its file. Sea 3 must therefore not turn up as
    // a sea neighbour of territory 1.
    EXPECT_EQ(table->GetTerritPtr(1)->GetData()->seaNeighbours, std::vector<std::int32_t>{});
    const std::string neighbours = testsupport::ReadFile(m_dir.Path() / "Tables/Territories/Neighbours.xml");

    // A second load reads what the first wrote, into the same state (to the files' precision), and
    // writes nothing.
    CMANGlobeTerritories::ReleaseInstance();
    // The territories joined factions during the first load, so the faction manager is dropped as
    // well. Otherwise the second load would start on top of the first one's state.
    CMANFactionManager::ReleaseInstance();
    table = CMANGlobeTerritories::GetInstancePtr();
    table->LoadTerritories();
    for (std::size_t q = 0; q < 4; ++q) {
        const T_State again = state(*table, ids[q]);
        EXPECT_EQ(again.neighbours, computed[q].neighbours);
        // Exact this time: both loads took the centre from the same Centers.xml, so the rounding
        // of the writer is already in both values.
        EXPECT_EQ(again.center, computed[q].center);
        // Squares.xml keeps the writer's float precision.
        ASSERT_EQ(again.squares.size(), computed[q].squares.size());
        for (std::size_t i = 0; i < again.squares.size(); ++i) {
            EXPECT_NEAR(again.squares[i].x, computed[q].squares[i].x, 1e-4f);
            EXPECT_NEAR(again.squares[i].y, computed[q].squares[i].y, 1e-4f);
            EXPECT_NEAR(again.squares[i].z, computed[q].squares[i].z, 1e-4f);
        }
    }
    EXPECT_EQ(testsupport::ReadFile(m_dir.Path() / "Tables/Territories/Neighbours.xml"), neighbours);
}

TEST_F(TableTest, TestingModeAddsTheDebugOverlay) {
    // Has to be set before the load, which is when the display modes get their callbacks.
    C_Config::GetInstancePtr()->PRUEBAS = true;
    CMANGlobeTerritories* table = Load(BasicWorld());
    for (int mode = 0; mode < 4; ++mode) EXPECT_NE(table->GetDisplayModeCallback(mode), nullptr) << mode;
}

TEST_F(TableTest, OffGlobeMeansNoTileOrNoColourCode) {
    T_World w = BasicWorld();
    // With no territory listed as off the globe, the tiles and colour codes set by hand below are
    // what decides. ShowOnGlobe is left out for the same reason.
    w.offGlobe = {};
    WriteWorld(w);
    CMANGlobeTexturesManager* textures = CMANGlobeTexturesManager::GetInstancePtr();
    // 1: shown; 2: no tile; 4: a tile but colour code 0; 5: neither.
    textures->SetColorCode(1, 1);
    textures->AddTerritoryToSlot(0, 1);
    textures->SetColorCode(2, 2);
    // Shares slot 0 with territory 1, which is allowed. It never gets a colour code here, so the
    // tile alone must not keep it with its owner.
    textures->AddTerritoryToSlot(0, 4);
    CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
    table->LoadTerritories();
    EXPECT_EQ(table->GetTerritPtr(1)->GetOwner(), 0);
    EXPECT_EQ(table->GetTerritPtr(2)->GetOwner(), 46);
    EXPECT_EQ(table->GetTerritPtr(4)->GetOwner(), 46);
    EXPECT_EQ(table->GetTerritPtr(5)->GetOwner(), 46);
    // Sea 3 has neither tile nor colour code, like land 5, and still keeps nation 0: the globe
    // check takes owners from land only.
    EXPECT_EQ(table->GetTerritPtr(3)->GetOwner(), 0);  // sea
}

TEST_F(TableTest, ALoadedTableSavesAndLoadsItsTerritoriesByteForByte) {
    CMANGlobeTerritories* table = Load(BasicWorld());
    // Gives territory 2 values that a fresh load does not produce, so reading them back cannot
    // succeed by chance.
    TerritoryTestAccess::SetSaved(*table->GetTerritPtr(2));
    const std::string bytes = territoryworld::Encode(*table);
    CMANGlobeTerritories::ReleaseInstance();
    // The second table has to start from a world in which no faction still lists territories of
    // the released one.
    CMANFactionManager::ReleaseInstance();

    CMANGlobeTerritories* again = Load(BasicWorld());
    ASSERT_EQ(territoryworld::Decode(bytes, *again), SERIALIZED_FILE_OK);
    EXPECT_EQ(again->GetTerritPtr(2)->GetPopulation(), 123456);
    // Encoding again and comparing the bytes covers every value the layout writes, without naming
    // them one by one.
    EXPECT_EQ(territoryworld::Encode(*again), bytes);
}

TEST_F(TableTest, SetOwnersAffinitySetsOnlyOwnedTerritoriesClamped) {
    CMANGlobeTerritories* table = Load(BasicWorld());
    // 250 lies above the limit and is stored as 200.
    table->SetOwnersAffinity(250.0f);
    EXPECT_EQ(table->GetTerritPtr(1)->GetAffinities()[0], 200);
    // The call changes a territory's affinity towards its own owner. Germany's is entry 0, so
    // entry 3 keeps the start value of -50.
    EXPECT_EQ(table->GetTerritPtr(1)->GetAffinities()[3], -50);
    // Land 6 went to nobody during the load. Nobody has the number 46 and an entry in the list,
    // but the call must pass over such territories.
    EXPECT_EQ(table->GetTerritPtr(6)->GetAffinities()[46], -50);  // nobody's
    table->SetOwnersAffinity(50.0f);
    EXPECT_EQ(table->GetTerritPtr(2)->GetOwnerAffinity(), 50);
}

TEST_F(TableTest, InitialArmiesWaitForANewCampaign) {
    CMANGlobeTerritories* table = Load(BasicWorld());
    // A saved game name means that a campaign is being resumed, so the call must not start loading
    // the initial armies.
    C_Config::GetInstancePtr()->savedGameName = "partida1";
    table->InitializeInitialArmies();
    EXPECT_FALSE(table->IsLoadingUnits());
    C_Config::GetInstancePtr()->savedGameName.clear();
    // With the name empty the call goes ahead. The loading flag has to be down again by the time
    // it returns.
    table->InitializeInitialArmies();
    EXPECT_FALSE(table->IsLoadingUnits());
}

TEST_F(TableTest, ReleasingTheTableTakesItsTerritoriesOutOfTheFactions) {
    CMANGlobeTerritories* table = Load(BasicWorld());
    const C_MANTerritory* germany = table->GetTerritPtr(1);
    ASSERT_TRUE(CMANFactionManager::GetInstancePtr()->GetFaction(0)->HasTerritory(germany));
    CMANGlobeTerritories::ReleaseInstance();
    EXPECT_FALSE(CMANGlobeTerritories::IsCreated());
    // The number of territories is checked instead of HasTerritory, because germany may point to a
    // destroyed object once the table is released.
    EXPECT_EQ(CMANFactionManager::GetInstancePtr()->GetFaction(0)->GetNumTerritories(), 0);
}

// ---- Armies -------------------------------------------------------------------------------------

class ArmyTableTest : public TableTest {
protected:
    void SetUp() override {
        // The base fixture comes first, since the load needs the world it prepares.
        TableTest::SetUp();
        m_table = Load(BasicWorld());
    }
    std::shared_ptr<CMANArmy> Army(int nation, EMANArmyKind kind = EMANArmyKind::Land) {
        const int models[1] = {0};
        // The army is created with -1 as its territory, so it is in no territory's list until a
        // case puts it there. It has one unit, of model 0.
        std::shared_ptr<CMANArmy> army = CMANArmyManager::GetInstancePtr()->CreateArmy(nation, -1, 1, models, nullptr, kind);
        // A function that returns a value cannot use ASSERT_NE, so a failed creation is reported
        // here and the caller still gets the null pointer.
        EXPECT_NE(army, nullptr);
        return army;
    }
    // Follows the pointer without a check, so n has to be from 1 to 600.
    C_MANTerritory& T(int n) { return *m_table->GetTerritPtr(n); }
    std::string Name(int n) const { return CTexto::GetInstancePtr()->GetText(m_table->GetTerritoryData(n)->idTxtName); }

    CMANGlobeTerritories* m_table = nullptr;
};

TEST_F(ArmyTableTest, RepeatedUnitsAreLoggedPerListKind) {
    struct Placement {
        int territory;
        bool temp;
    };
    struct Case {
        const char* name;
        std::vector<Placement> places;  // of army A, in territory order
        // A sum of flags: 1 asks for the units lists, 2 for the tempUnits lists and 3 for both.
        // The two kinds are counted apart, so one entry in each is no repeat.
        int lists;
        std::vector<std::string> lines;  // expected, with %A for A's id and %N(n) for a name
        bool killed = false;
    };
    // The number in a line counts the earlier finds. In territories 1, 2 and 4 the second find
    // logs two lines, First for 1 and Latest for 2, both with 1. The third find adds one line,
    // with 2. One repeat therefore gives two lines and two repeats give three.
    const std::vector<Case> cases = {
        {"once", {{1, false}}, 3, {}},
        {"twice in one territory", {{1, false}, {1, false}}, 3,
         {"found in 1 territories; units list. First one is in territory %N(1)",
          "found in 1 territories; units list. Latest one is in territory %N(1)"}},
        {"in two territories", {{1, false}, {2, false}}, 3,
         {"found in 1 territories; units list. First one is in territory %N(1)",
          "found in 1 territories; units list. Latest one is in territory %N(2)"}},
        {"in three territories", {{1, false}, {2, false}, {4, false}}, 3,
         {"found in 1 territories; units list. First one is in territory %N(1)",
          "found in 1 territories; units list. Latest one is in territory %N(2)",
          "found in 2 territories; units list. Latest one is in territory %N(4)"}},
        {"units and tempUnits of one territory", {{1, false}, {1, true}}, 3, {}},
        {"tempUnits of two territories", {{1, true}, {5, true}}, 3,
         {"found in 1 territories; tempUnits list. First one is in territory %N(1)",
          "found in 1 territories; tempUnits list. Latest one is in territory %N(5)"}},
        {"tempUnits not asked for", {{1, true}, {5, true}}, 1, {}},
        {"units not asked for", {{1, false}, {5, false}}, 2, {}},
        {"a destroyed army", {{1, false}, {2, false}}, 3, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties all 600 territories, because the check goes through the whole table and entries
        // left over from elsewhere would add lines.
        for (int n = 1; n <= 600; ++n) {
            T(n).GetUnits().clear();
            T(n).GetTempUnits().clear();
        }
        std::shared_ptr<CMANArmy> a = Army(3);
        std::shared_ptr<CMANArmy> other = Army(3);
        T(2).GetUnits().push_back(other);  // a different army never counts
        for (const Placement& p : c.places) (p.temp ? T(p.territory).GetTempUnits() : T(p.territory).GetUnits()).push_back(a);
        // The space at the end keeps id 1 from matching the lines of id 12.
        const std::string prefix = "Unit " + std::to_string(a->GetIdArmy()) + " ";
        if (c.killed) {
            CMANArmyManager::GetInstancePtr()->DeleteArmy(a);
            // Deleting marks the army and purging drops it from the manager. The local pointer is
            // reset as well, so that the handles in the lists really expire.
            CMANArmyManager::GetInstancePtr()->PurgeDeletedArmies();
            a.reset();
        }
        // The log keeps growing from case to case, so the counts are taken before the call and
        // subtracted afterwards.
        const std::size_t before = LogCount(prefix);
        const std::size_t lines = LogCount("addUnitsToMultiMapAndLogIfRepeated::operator`()'");
        m_table->CheckRepeatedUnits(c.lists);
        EXPECT_EQ(LogCount(prefix) - before, c.lines.size());
        EXPECT_EQ(LogCount("addUnitsToMultiMapAndLogIfRepeated::operator`()'") - lines, c.lines.size());
        for (std::string line : c.lines) {
            const std::size_t at = line.find("%N(");
            // "%N(" is three characters long, so the digit follows at position at + 3. For "%N(4)"
            // that gives 4. One digit is read, so the cases have to use territories 1 to 9.
            const int n = line[at + 3] - '0';
            line = prefix + line.substr(0, at) + Name(n) + "(" + std::to_string(n) + ")";
            // The line break at the end pins the end of the line, so extra text after the closing
            // bracket would fail.
            EXPECT_EQ(LogCount(line + "\n"), 1u) << line;
        }
        for (int n = 1; n <= 600; ++n) {
            T(n).GetUnits().clear();
            T(n).GetTempUnits().clear();
        }
    }
}

TEST_F(ArmyTableTest, HasEnemyNeighbourTerritoryCases) {
    // Low rigor: factions start at peace with every other nation, so only the listed wars count.
    C_Config::GetInstancePtr()->HISTORIC_RIGOR = 2;
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    // a lists b at war; both faction objects exist.
    const auto war = [factions](int a, int b) {
        // Makes sure the other nation's faction exists. The relation is set in one direction:
        // war(3, 0) says that 3 lists 0, not the reverse.
        factions->CreateFaction(b);
        factions->SetRelationState(a, b, 3);
    };
    struct Case {
        const char* name;
        // Runs after the common state has been put back, so each case describes just its
        // difference from that state.
        std::function<void()> arrange;
        bool withoutArmies;
        bool withArmies;
    };
    // Holds the armies while a case is checked, as the territory lists keep handles that do not
    // own them.
    std::vector<std::shared_ptr<CMANArmy>> keep;
    // Territory 1 belongs to nation 0 and its neighbour 2 to nation 3. What counts is whether the
    // neighbour's owner lists nation 0 as an enemy, so war(0, 3) gives false and war(3, 0) gives
    // true.
    const std::vector<Case> cases = {
        {"nobody hostile", [] {}, false, false},
        {"only this owner lists the neighbour", [&] { war(0, 3); }, false, false},
        {"a hostile neighbour without armies", [&] { war(3, 0); }, true, false},
        {"a hostile neighbour with a hostile army",
         [&] {
             war(3, 0);
             keep.push_back(Army(3));
             T(2).GetUnits().push_back(keep.back());
         },
         true, true},
        {"the army is a spy",
         [&] {
             war(3, 0);
             keep.push_back(Army(3, EMANArmyKind::Spy));
             T(2).GetUnits().push_back(keep.back());
         },
         true, false},
        {"the army is gone",
         [&] {
             war(3, 0);
             std::shared_ptr<CMANArmy> army = Army(3);
             T(2).GetUnits().push_back(army);
             CMANArmyManager::GetInstancePtr()->DeleteArmy(army);
             CMANArmyManager::GetInstancePtr()->PurgeDeletedArmies();
         },
         true, false},
        {"the army's nation is at peace",
         [&] {
             war(3, 0);
             // The army stands in hostile territory but belongs to nation 2, so the relation of
             // the army's own nation is looked at as well as that of the territory's owner.
             keep.push_back(Army(2));
             T(2).GetUnits().push_back(keep.back());
         },
         true, false},
        {"the army's nation is at war too",
         [&] {
             war(3, 0);
             war(2, 0);
             keep.push_back(Army(2));
             T(2).GetUnits().push_back(keep.back());
         },
         true, true},
        {"only in the current list",
         [&] {
             war(3, 0);
             keep.push_back(Army(3));
             // The enemy search reads the units list. An army that is just in tempUnits does not
             // count.
             T(2).GetTempUnits().push_back(keep.back());
         },
         true, false},
        {"a hostile sea neighbour never counts",
         [&] {
             // Land 2 goes to nation 1, which is at peace, so that the hostile sea territory 3 is
             // the one neighbour that could give true.
             T(2).SetOwner(1, true);
             T(3).SetOwner(3, true);
             war(3, 0);
             keep.push_back(Army(3));
             T(3).GetUnits().push_back(keep.back());
         },
         false, false},
        {"neighbour numbers outside the table are skipped",
         [&] {
             war(3, 0);
             // 0, -1 and 601 have no territory behind them and must be passed over without ending
             // the search: the valid 2 comes last and still has to be found.
             const std::int32_t ids[4] = {0, -1, 601, 2};
             T(1).GetData()->SetNeighbours(ids, 4);
         },
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the wars of the case before, as relations live in the faction manager and not in
        // the table.
        factions->Clear();
        // Owners are put back because the sea case changes them. The change is forced, since the
        // sea refuses a plain one.
        T(2).SetOwner(3, true);
        T(3).SetOwner(0, true);
        const std::int32_t ids[3] = {2, 3, 4};
        // Restored for each case, because one of them replaces the list with numbers outside the
        // table.
        T(1).GetData()->SetNeighbours(ids, 3);
        for (int n : {2, 3}) {
            T(n).GetUnits().clear();
            T(n).GetTempUnits().clear();
        }
        keep.clear();
        c.arrange();
        EXPECT_EQ(m_table->HasEnemyNeighbourTerritory(1, false), c.withoutArmies);
        EXPECT_EQ(m_table->HasEnemyNeighbourTerritory(1, true), c.withArmies);
    }
    for (int n : {0, -1, 601}) EXPECT_FALSE(m_table->HasEnemyNeighbourTerritory(n, false)) << n;
}

TEST_F(ArmyTableTest, RebuildArmyIndexesKeepsOnlyLiveArmies) {
    std::shared_ptr<CMANArmy> live = Army(0);
    std::shared_ptr<CMANArmy> gone = Army(0);
    // The dead army comes first in the list, so the rebuild has to step over it to reach the
    // living one.
    T(1).GetTempUnits() = {gone, live};
    T(1).GetUnits() = {gone};
    CMANArmyManager::GetInstancePtr()->DeleteArmy(gone);
    CMANArmyManager::GetInstancePtr()->PurgeDeletedArmies();
    gone.reset();
    m_table->RebuildArmyIndexes();
    // The units list held just the dead army before. Its one entry now is the living army from
    // tempUnits, so the list was built anew and not merely tidied.
    ASSERT_EQ(T(1).GetUnits().size(), 1u);
    EXPECT_EQ(T(1).GetUnits()[0].lock(), live);
}

}  // namespace
