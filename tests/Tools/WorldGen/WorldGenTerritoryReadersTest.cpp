// The generated territory tables read by the campaign's own territory readers, date by date: the
// records, owners and initial armies are those of the content.
#include <gtest/gtest.h>

#include <array>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Manager/Tables/ArmyLoader.h"
#include "Manager/Tables/CampaignKeywords.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Manager/Tables/TerritoryData.h"
#include "Manager/Tables/TerritoryDataLoaders.h"
#include "Config/Config.h"
#include "TestSupport.h"
#include "Tools/WorldGen/WorldGenTestWorld.h"
#include "tools/WorldGen/Content.h"
#include "tools/WorldGen/Tables.h"

using testsupport::ScopedTempDir;
using namespace worldgen;

namespace {

// Writes the tables of a generated world as loose files, reads them back with the campaign's
// loaders and compares each territory record with the content it came from. For each start date
// the fixed, variable and army loaders run in turn on one fresh store, so a record gathers its
// data from all three and nothing carries over between dates. Owners bypass the records: they
// arrive through SetTerritoryOwner and are checked from their own array. A scope object holds the
// data file manager and the rule switches in the state the loaders need for the whole test.
class CStore : public ITerritoryDataStore {
public:
    TF_MANTerritory* CreateTerritoryData(std::int32_t id) override { return slots.Create(id); }
    TF_MANTerritory* GetTerritoryData(std::int32_t id) override { return slots.Get(id); }
    void SetTerritoryOwner(std::int32_t id, std::int32_t nation) override {
        // Ids index the 601 entries directly, so entry 0 stays unused and an id outside 1 to 600
        // is dropped instead of writing past the array.
        if (id >= 1 && id <= 600) owners[id] = nation;
    }
    CTerritoryDataSlots slots;
    std::array<int, 601> owners{};
};

// The tables come from the loose folder, with the raw-material and oil rules on; what the test
// changed goes back as it was.
class CLooseTables {
public:
    CLooseTables() {
        Reset();
        // Set after Reset, because deleting the manager would lose the flag; the destructor's
        // Reset drops it again the same way.
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        C_Config* config = C_Config::GetInstancePtr();
        m_raw = config->USE_OF_RAW;
        m_oil = config->USE_OF_OIL;
        config->USE_OF_RAW = 1;
        config->USE_OF_OIL = 1;
        MANConstantsLoader::ClearConstants();
    }
    ~CLooseTables() {
        C_Config* config = C_Config::GetInstancePtr();
        config->USE_OF_RAW = m_raw;
        config->USE_OF_OIL = m_oil;
        Reset();
        ClearLoosePathCache();
    }

private:
    static void Reset() {
        CDataFileManager::GetInstancePtr()->Release();
        CDataFileManager::DeleteInstance();
    }
    // decltype keeps the saved values in the config's own field types, so restoring them converts
    // nothing.
    decltype(C_Config::USE_OF_RAW) m_raw{};
    decltype(C_Config::USE_OF_OIL) m_oil{};
};

}  // namespace

TEST(WorldGenTerritoryReaders, EachStartDateReadsAsTheContentSays) {
    ScopedTempDir temp;
    CLooseTables loose;
    const auto world = worldgentest::MakeBlockWorld();
    const T_WorldContent content = BuildContent(*world, 33, {});
    ASSERT_TRUE(WriteContentTables(content, ".", ""));
    // Path lookups cached before the tables were written must not answer for the new files.
    ClearLoosePathCache();
    // The same index picks the start date, its suffix and its content, so this order has to match
    // content.dates.
    const campaign::StartDate dates[] = {campaign::StartDate::k1939, campaign::StartDate::k1940, campaign::StartDate::k1941_6,
                                         campaign::StartDate::k1941_12};
    for (int date = 0; date < kDateCount; ++date) {
        SCOPED_TRACE(kDateSuffixes[date]);
        CStore store;
        CterritoryFixedDataLoader fixed(&store);
        ASSERT_TRUE(fixed.Load());
        CterritoryVariableDataLoader variable(&store);
        ASSERT_TRUE(variable.Load(dates[date]));
        CMANArmyLoader armies;
        // The army loader gets the slots the two loaders before it worked on, so its armies land
        // in the records checked below.
        armies.SetTerritoryData(store.slots.Slots());
        armies.SetStore(&store);
        ASSERT_TRUE(armies.Load(dates[date]));
        for (int id = 1; id <= kTerritoryCount; ++id) {
            const TF_MANTerritory* record = store.slots.Get(id);
            ASSERT_NE(record, nullptr) << id;
            const T_TerritoryContent& t = content.territories[id];
            const T_DatedTerritory& d = content.dates[date].territories[id];
            EXPECT_EQ(record->type, t.sea ? 1 : 0) << id;
            EXPECT_EQ(record->idNation, t.homeNation) << id;
            EXPECT_EQ(record->idTxtName, t.nameTextId) << id;
            EXPECT_EQ(record->IsCoast, t.coast) << id;
            EXPECT_EQ(record->Environment, t.environment) << id;
            EXPECT_EQ(record->area, t.area) << id;
            EXPECT_EQ(record->orography, t.orography) << id;
            for (int r = 0; r < kRawCount; ++r) {
                // A content amount of 1 or less reads as 0; an amount of 2 reads as 10 for
                // petroleum and as 1 for another material.
                EXPECT_EQ(record->rawMaterials[r], t.raw[r] > 1 ? (r == kPetroleum ? 10 : 1) : 0) << id << " raw " << r;
            }
            EXPECT_EQ(store.owners[id], d.owner) << id;
            EXPECT_EQ(record->Population, d.population) << id;
            // Sea territories are expected to read zero wealth, whatever the content holds for
            // them.
            EXPECT_FLOAT_EQ(record->Wealth, t.sea ? 0.0f : t.wealth) << id;
            for (int k = 0; k < 23; ++k) EXPECT_EQ(record->buildings[k], d.buildings[k]) << id << " kind " << k;
            const auto& expected = content.dates[date].armies[id];
            // A differing count ends the test here, before the loop indexes initialArmies by the
            // expected size.
            ASSERT_EQ(record->numInitialArmies, static_cast<int>(expected.size())) << id;
            for (std::size_t a = 0; a < expected.size(); ++a) {
                EXPECT_EQ(record->initialArmies[a].nation, expected[a].nation);
                EXPECT_EQ(record->initialArmies[a].unitModels, expected[a].units);
                EXPECT_EQ(record->initialArmies[a].experiences, expected[a].experiences);
            }
        }
    }
}
