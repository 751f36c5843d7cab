#include "Comun/FixedDataManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Comun/DataFileManager.h"
#include "TestSupport.h"

namespace {

// Stands in for the battle data tables: weapon names "W<n>" are type n, and each record takes
// its class and type from "idclase"/"idtipo" numbers and its weapon class from "clase".
class TestReader : public IFixedDataTableReader {
public:
    explicit TestReader(CFixedDataManager& manager) : m_manager(manager) {}

    std::int32_t GetWeaponType(const char* name) override {
        if (name[0] != 'W') return -1;
        return std::atoi(name + 1);
    }
    bool ReadWeapon(std::int32_t type, TF_RTSWeapon& record, const CXMLAttributes& attributes) override {
        events.push_back("weapon " + std::to_string(type));
        record.clase = attributes.GetInt("clase", -1);
        return true;
    }
    bool ReadUnit(std::int32_t id, TF_RTSUnit& record, const CXMLAttributes& attributes) override {
        events.push_back("unit " + std::to_string(id));
        record.idclase = attributes.GetInt("idclase", record.idclase);
        record.idtipo = attributes.GetInt("idtipo", record.idtipo);
        // the weapons a unit refers to are there by the time it is read
        weaponsSeenByUnits += m_manager.GetWeaponData(1) != nullptr;
        return true;
    }

    std::vector<std::string> events;
    int weaponsSeenByUnits = 0;

private:
    CFixedDataManager& m_manager;
};

class FixedDataManagerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(CFixedDataManager::IsCreated()); }
    void TearDown() override { CFixedDataManager::ReleaseInstance(); }

    static bool Parse(CXMLParser& loader, const std::string& text) {
        return loader.ParseBuffer(text.data(), text.size(), "test.xml", 0);
    }
};

TEST_F(FixedDataManagerTest, UnitSlotsTable) {
    CFixedDataManager* manager = CFixedDataManager::GetInstancePtr();
    ASSERT_NE(manager, nullptr);
    struct Case {
        std::int32_t index;
        bool made;
    };
    for (const Case& c : {Case{-1, false}, Case{1000, false}, Case{INT32_MIN, false}, Case{0, true}, Case{999, true},
                          Case{500, true}}) {
        SCOPED_TRACE(c.index);
        TF_RTSUnit* record = manager->CreateUnitData(c.index);
        EXPECT_EQ(record != nullptr, c.made);
        EXPECT_EQ(manager->GetUnitData(c.index), record);
        if (record) {
            EXPECT_EQ(record->idnacion, 0);
            EXPECT_EQ(record->idclase, -1);
            EXPECT_EQ(record->idtipo, -1);
        }
    }
    EXPECT_EQ(manager->GetUnitData(1), nullptr);

    // A second record for a slot replaces the first with fresh defaults.
    manager->GetUnitData(500)->idclase = 2;
    TF_RTSUnit* again = manager->CreateUnitData(500);
    EXPECT_EQ(manager->GetUnitData(500), again);
    EXPECT_EQ(again->idclase, -1);
}

TEST_F(FixedDataManagerTest, FirstWeaponRecordMakesTheTableAndReadsAsZero) {
    CFixedDataManager* manager = CFixedDataManager::GetInstancePtr();
    EXPECT_FALSE(manager->HasWeaponTable());
    EXPECT_EQ(manager->GetWeaponData(3), nullptr);

    TF_RTSWeapon* record = manager->CreateWeaponData(3);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(manager->HasWeaponTable());
    const unsigned char zeros[64] = {};
    EXPECT_EQ(std::memcmp(record, zeros, sizeof(zeros)), 0);
    EXPECT_EQ(manager->GetWeaponData(3), record);
    for (std::int32_t other : {0, 2, 4, 103}) EXPECT_EQ(manager->GetWeaponData(other), nullptr) << other;

    EXPECT_NE(manager->CreateWeaponData(103), nullptr);
    EXPECT_NE(manager->CreateWeaponData(0), nullptr);
    EXPECT_EQ(manager->CreateWeaponData(104), nullptr);
    EXPECT_EQ(manager->CreateWeaponData(-1), nullptr);
}

TEST_F(FixedDataManagerTest, UnitLoaderReadsOnlyItsElements) {
    CFixedDataManager* manager = CFixedDataManager::GetInstancePtr();
    ASSERT_TRUE(Parse(manager->GetUnitLoader(),
                      "<units>"
                      "<unit_fixed_data idunit=\"23\"/>"
                      "<unit_fixed_data idunit=\"-1\"/>"
                      "<unit_fixed_data/>"
                      "<unit_fixed_data idunit=\"1000\"/>"
                      "<other idunit=\"24\"/>"
                      "<unit_fixed_data idunit=\"999\"><unit_fixed_data idunit=\"7\"/></unit_fixed_data>"
                      "</units>"));
    int made = 0;
    for (int id = 0; id < CFixedDataManager::kUnitSlots; ++id) made += manager->GetUnitData(id) != nullptr;
    EXPECT_EQ(made, 3);
    for (int id : {23, 999, 7}) ASSERT_NE(manager->GetUnitData(id), nullptr) << id;
    // Without the battle tables nothing else is read: an entry that names no class and no type
    // keeps -1 for both, so it is neither an air nor a naval unit.
    EXPECT_EQ(manager->GetUnitData(23)->idclase, -1);
    EXPECT_EQ(manager->GetUnitData(23)->idtipo, -1);
}

TEST_F(FixedDataManagerTest, WeaponElementsNeedTheTablesToNameTheirType) {
    CFixedDataManager* manager = CFixedDataManager::GetInstancePtr();
    const std::string table =
        "<weapons>"
        "<WeaponData nombre=\"W5\" clase=\"3\"/>"
        "<WeaponData nombre=\"unknown\" clase=\"1\"/>"
        "<WeaponData clase=\"1\"/>"
        "<Weapon nombre=\"W6\"/>"
        "<WeaponData nombre=\"W103\" clase=\"8\"/>"
        "<WeaponData nombre=\"W104\" clase=\"8\"/>"
        "</weapons>";
    ASSERT_TRUE(Parse(manager->GetWeaponsLoader(), table));
    EXPECT_FALSE(manager->HasWeaponTable());

    TestReader reader(*manager);
    manager->SetTableReader(&reader);
    ASSERT_TRUE(Parse(manager->GetWeaponsLoader(), table));
    EXPECT_EQ(reader.events, (std::vector<std::string>{"weapon 5", "weapon 103"}));
    ASSERT_NE(manager->GetWeaponData(5), nullptr);
    EXPECT_EQ(manager->GetWeaponData(5)->clase, 3);
    EXPECT_EQ(manager->GetWeaponData(103)->clase, 8);
    EXPECT_EQ(manager->GetWeaponData(6), nullptr);
}

TEST_F(FixedDataManagerTest, LoadTablesReadsWeaponsThenUnitsFromTheDataTree) {
    testsupport::ScopedTempDir dir;
    std::filesystem::create_directories("Tables/Weapons");
    std::filesystem::create_directories("Tables/Units");
    // The unit table is written first and names weapons; it must still be read second.
    testsupport::WriteFile("Tables/Units/Units.xml",
                           "<?xml version=\"1.0\"?>\n<root>\n"
                           "  <unit_fixed_data idunit=\"12\" idclase=\"2\" idtipo=\"27\"/>\n"
                           "  <unit_fixed_data idunit=\"40\" idclase=\"4\"/>\n"
                           "</root>\n");
    testsupport::WriteFile("Tables/Weapons/Weapons.xml",
                           "<?xml version=\"1.0\"?>\n<root>\n"
                           "  <WeaponData nombre=\"W1\" clase=\"0\"/>\n"
                           "  <WeaponData nombre=\"W2\" clase=\"6\"/>\n"
                           "</root>\n");
    CDataFileManager* files = CDataFileManager::GetInstancePtr();
    const bool looseBefore = files->GetLooseFilesOnly();
    files->SetLooseFilesOnly(true);

    CFixedDataManager* manager = CFixedDataManager::GetInstancePtr();
    TestReader reader(*manager);
    manager->SetTableReader(&reader);
    manager->CreateUnitData(600);  // dropped by the load
    const bool loaded = manager->LoadTables();
    files->SetLooseFilesOnly(looseBefore);

    EXPECT_TRUE(loaded);
    EXPECT_EQ(reader.events, (std::vector<std::string>{"weapon 1", "weapon 2", "unit 12", "unit 40"}));
    EXPECT_EQ(reader.weaponsSeenByUnits, 2);
    EXPECT_EQ(manager->GetUnitData(600), nullptr);
    ASSERT_NE(manager->GetUnitData(12), nullptr);
    EXPECT_EQ(manager->GetUnitData(12)->idclase, 2);
    EXPECT_EQ(manager->GetUnitData(12)->idtipo, 27);
    EXPECT_EQ(manager->GetUnitData(40)->idtipo, -1);
    EXPECT_EQ(manager->GetWeaponData(2)->clase, 6);
}

TEST_F(FixedDataManagerTest, MissingTablesLoadNothing) {
    testsupport::ScopedTempDir dir;
    CDataFileManager* files = CDataFileManager::GetInstancePtr();
    const bool looseBefore = files->GetLooseFilesOnly();
    files->SetLooseFilesOnly(true);
    CFixedDataManager* manager = CFixedDataManager::GetInstancePtr();
    const bool loaded = manager->LoadTables();
    files->SetLooseFilesOnly(looseBefore);
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(manager->HasWeaponTable());
    for (int id = 0; id < CFixedDataManager::kUnitSlots; ++id) ASSERT_EQ(manager->GetUnitData(id), nullptr);
}

}  // namespace
