// The unit requirement table as the campaign reads it: "Tables\Units\ManagerUnits.xml" from the
// data tree, read again on every build-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Manager/MANUnitDataManager.h"
#include "TestSupport.h"

namespace {

// Gives each test a freshly made data file manager set to loose files only, with a temporary
// directory for the table. TearDown releases the unit manager, so no records reach the next test.
class UnitDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
    }
    void TearDown() override {
        CMANUnitDataManager::ReleaseInstance();
        Reset();
    }
    static void Reset() {
        CDataFileManager::GetInstancePtr()->Release();
        CDataFileManager::DeleteInstance();
        ClearLoosePathCache();
    }
    // Wraps the rows in the root element and replaces the whole file. The loose path cache is
    // cleared afterwards because a path looked up before the write may no longer match what is on
    // disk.
    void WriteTable(const std::string& rows) const {
        const std::filesystem::path file = m_dir.Path() / "Tables" / "Units" / "ManagerUnits.xml";
        std::filesystem::create_directories(file.parent_path());
        testsupport::WriteFile(file, "<units>\n" + rows + "</units>\n");
        ClearLoosePathCache();
    }

    testsupport::ScopedTempDir m_dir;
};

TEST_F(UnitDataTest, InitReadsTheTableAndKeepsEntriesItDoesNotName) {
    CMANUnitDataManager* units = CMANUnitDataManager::GetInstancePtr();
    EXPECT_FALSE(units->Init());  // no file: nothing read, nothing lost
    EXPECT_EQ(units->GetUnitData(23), nullptr);

    // Unit 37 appears twice on purpose, to show that the later element wins whole and its
    // attributes are not merged. The -1 row and the "other" element must leave no record.
    WriteTable(R"(  <unit_fixed_data idunit="23" hierro="1" petroleo="1" blindado="1" lvehiclef="1" transport="0"/>
  <unit_fixed_data idunit="37" port="1" transport="2"/>
  <unit_fixed_data idunit="37" docks="1" transport="3"/>
  <unit_fixed_data idunit="-1" hierro="1"/>
  <other idunit="5"/>
)");
    ASSERT_TRUE(units->Init());
    const TF_MANUnit* tank = units->GetUnitData(23);
    ASSERT_NE(tank, nullptr);
    EXPECT_TRUE(tank->rawMaterials[0]);
    EXPECT_TRUE(tank->rawMaterials[9]);
    EXPECT_FALSE(tank->rawMaterials[1]);
    EXPECT_TRUE(tank->requirements.technologies[5]);  // "blindado"
    EXPECT_TRUE(tank->requirements.buildings[3]);     // "lvehiclef"
    const TF_MANUnit* ship = units->GetUnitData(37);
    ASSERT_NE(ship, nullptr);
    EXPECT_FALSE(ship->requirements.buildings[9]);  // the second element replaced the first
    EXPECT_TRUE(ship->requirements.buildings[10]);
    EXPECT_EQ(ship->transport, 3);
    EXPECT_EQ(units->GetUnitData(5), nullptr);
    EXPECT_EQ(units->GetUnitData(-1), nullptr);
    EXPECT_EQ(units->GetUnitData(1000), nullptr);

    // The next build-up: named entries are new records, the others stay.
    WriteTable(R"(  <unit_fixed_data idunit="37" transport="1"/>
)");
    ASSERT_TRUE(units->Init());
    // Compares addresses, not contents: 23 is absent from the second table, so its record must be
    // the same object. The old pointer for 37 is not used again, since that entry is now a new
    // record.
    EXPECT_EQ(units->GetUnitData(23), tank);
    ASSERT_NE(units->GetUnitData(37), nullptr);
    EXPECT_EQ(units->GetUnitData(37)->transport, 1);
    EXPECT_FALSE(units->GetUnitData(37)->requirements.buildings[10]);
}

}  // namespace
