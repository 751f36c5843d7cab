/*
 * Checks how CFixedDataManager creates, replaces and hands out its unit and weapon records, and
 * how it fills them from XML. Records are reached by index, and an index outside the table gives
 * null for both creating and reading. LoadTables drops the existing units, then reads weapons
 * before units so that unit values can include weapon values. The tests that load from disk switch
 * the shared CDataFileManager to loose files only and put its earlier setting back.
 */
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

// Requires that no instance exists when a test begins, so a test elsewhere that forgets to release
// the manager is noticed here. If that check fails the test body is skipped, but TearDown still
// releases the instance.
class FixedDataManagerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(CFixedDataManager::IsCreated()); }
    void TearDown() override { CFixedDataManager::ReleaseInstance(); }

    // Takes the parser base class, so any of the manager's loaders can be passed, and returns the
    // result for the caller to check.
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
        // Also covers the rejected indices: there record is null, and reading the slot must give
        // null too.
        EXPECT_EQ(manager->GetUnitData(c.index), record);
        if (record) {
            EXPECT_EQ(record->idnacion, 0);
            EXPECT_EQ(record->idclase, -1);
            EXPECT_EQ(record->idtipo, -1);
        }
    }
    // Creating 0, 500 and 999 leaves the slots between them empty.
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
    // Comparing raw bytes covers the fields at the front of the record without naming them. A new
    // weapon record is zero there, whereas a new unit record starts with -1 for class and type.
    const unsigned char zeros[64] = {};
    EXPECT_EQ(std::memcmp(record, zeros, sizeof(zeros)), 0);
    EXPECT_EQ(manager->GetWeaponData(3), record);
    for (std::int32_t other : {0, 2, 4, 103}) EXPECT_EQ(manager->GetWeaponData(other), nullptr) << other;

    // Types 0 and 103 are the two ends of the table; 104 and -1 fall just outside it and create
    // nothing.
    EXPECT_NE(manager->CreateWeaponData(103), nullptr);
    EXPECT_NE(manager->CreateWeaponData(0), nullptr);
    EXPECT_EQ(manager->CreateWeaponData(104), nullptr);
    EXPECT_EQ(manager->CreateWeaponData(-1), nullptr);
}

TEST_F(FixedDataManagerTest, UnitLoaderReadsOnlyItsElements) {
    CFixedDataManager* manager = CFixedDataManager::GetInstancePtr();
    // Covers a valid id, a -1, a missing id, an id one past the end, an element with another name,
    // and a unit nested inside another unit. The nested one is read as well, so 23, 999 and 7 are
    // the three records expected.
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
    // An entry that names no class and no type keeps -1 for both: neither an air nor a naval unit.
    EXPECT_EQ(manager->GetUnitData(23)->idclase, -1);
    EXPECT_EQ(manager->GetUnitData(23)->idtipo, -1);
}

TEST_F(FixedDataManagerTest, LoadTablesReadsWeaponsThenUnitsFromTheDataTree) {
    testsupport::ScopedTempDir dir;
    std::filesystem::create_directories("Tables/Weapons");
    std::filesystem::create_directories("Tables/Units");
    // The unit table is written first and names a weapon; it must still be read second, so that
    // the unit's value counts the weapon's.
    testsupport::WriteFile("Tables/Units/Units.xml",
                           "<?xml version=\"1.0\"?>\n<root>\n"
                           "  <unit_fixed_data idunit=\"12\" idclase=\"AERIAL\" idtipo=\"FIGHTER\" narmas=\"1\""
                           " idarma00=\"WEAPON_TYPE_INFANTRY_SNIPER_RIFLE\"/>\n"
                           "  <unit_fixed_data idunit=\"40\" idclase=\"NAVAL\"/>\n"
                           "</root>\n");
    testsupport::WriteFile("Tables/Weapons/Weapons.xml",
                           "<?xml version=\"1.0\"?>\n<root>\n"
                           "  <WeaponData nombre=\"WEAPON_TYPE_INFANTRY_SNIPER_RIFLE\" clase=\"WEAPON_CLASS_RIFLE\""
                           " maxalcancedisparo=\"2000\"/>\n"
                           "  <WeaponData nombre=\"WEAPON_TYPE_INFANTRY_SUBMACHINE_GUN\" clase=\"WEAPON_CLASS_ROCKET_LAUNCHER\"/>\n"
                           "</root>\n");
    CDataFileManager* files = CDataFileManager::GetInstancePtr();
    // The file manager is shared with other tests, so its setting is remembered here to be put
    // back later.
    const bool looseBefore = files->GetLooseFilesOnly();
    files->SetLooseFilesOnly(true);

    CFixedDataManager* manager = CFixedDataManager::GetInstancePtr();
    // Only the two factors this test needs are set; the others keep their defaults. They must
    // reach the manager before LoadTables, which works the values out.
    T_FixedDataValueFactors factors;
    factors.WEAPONVALUE_POINTS_MAXALCANCE = 1.0f;
    factors.UNITVALUE_AERIAL = 1.0f;
    manager->SetValueFactors(factors);
    manager->CreateUnitData(600);  // dropped by the load
    const bool loaded = manager->LoadTables();
    // Restored before the checks, so that an ASSERT that ends the test early cannot leave the
    // setting changed for later tests.
    files->SetLooseFilesOnly(looseBefore);

    EXPECT_TRUE(loaded);
    EXPECT_EQ(manager->GetUnitData(600), nullptr);
    ASSERT_NE(manager->GetUnitData(12), nullptr);
    EXPECT_EQ(manager->GetUnitData(12)->idclase, 2);
    EXPECT_EQ(manager->GetUnitData(12)->idtipo, 27);
    // The rifle's 100 (its range capped) at the standing speed factor 0.75.
    EXPECT_EQ(manager->GetUnitData(12)->value, 80);
    // A unit that gives only its class is still loaded, with -1 for the missing type.
    EXPECT_EQ(manager->GetUnitData(40)->idtipo, -1);
    // The class comes from the row's own attribute, not from the weapon's name: this submachine
    // gun is given the rocket launcher class.
    EXPECT_EQ(manager->GetWeaponData(2)->clase, 6);
}

TEST_F(FixedDataManagerTest, MissingTablesLoadNothing) {
    // No table is written under this directory, so the load has nothing to find.
    testsupport::ScopedTempDir dir;
    CDataFileManager* files = CDataFileManager::GetInstancePtr();
    const bool looseBefore = files->GetLooseFilesOnly();
    files->SetLooseFilesOnly(true);
    CFixedDataManager* manager = CFixedDataManager::GetInstancePtr();
    const bool loaded = manager->LoadTables();
    files->SetLooseFilesOnly(looseBefore);
    EXPECT_FALSE(loaded);
    // The weapon table is made with the first weapon record, so a load that finds no file leaves
    // it absent.
    EXPECT_FALSE(manager->HasWeaponTable());
    for (int id = 0; id < CFixedDataManager::kUnitSlots; ++id) ASSERT_EQ(manager->GetUnitData(id), nullptr);
}

}  // namespace
