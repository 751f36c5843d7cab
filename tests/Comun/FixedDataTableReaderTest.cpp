/*
 * Checks CFixedDataTableReader, which takes over the reading of weapon and unit rows once it is
 * handed to the manager with SetTableReader. It is stricter than the loaders on their own: numbers
 * must be well formed and within range, and a bad row is dropped whole with a log line. The
 * fixture writes both tables to a temporary directory, loads them through the manager, and then
 * compares the records and the captured log. Further tests call the reader's static functions for
 * carried objects, potential and price, and run the real weapon table through it.
 */
#include "Comun/FixedDataTableReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Services/Log.h"
#include "TestSupport.h"

namespace {

// Two good rows, one with a malformed number and one whose name is not in the list. In the tests
// below Fusil is type 0, CanonCarro type 3 and Torpedo type 8. Classes and projectile types are
// given as numbers here, not as names.
constexpr const char* kWeapons =
    "<?xml version=\"1.0\"?>\n<Weapons>\n"
    "  <WeaponData nombre=\"Fusil\" clase=\"0\" tipoproyectil=\"0\" numcanones=\"1\" potenciadisparo=\"12\""
    " maxalcancedisparo=\"300\" timerecarga=\"1500\" VSinfanteria=\"1\" VSvehiculos=\"0.1\" VSaviones=\"0.05\"/>\n"
    "  <WeaponData nombre=\"CanonCarro\" clase=\"2\" tipoproyectil=\"1\" numcanones=\"2\" potenciadisparo=\"75.5\""
    " minalcancedisparo=\"10\" maxalcancedisparo=\"1000\" timerecarga=\"5000\" swThrowInf=\"1\"/>\n"
    "  <WeaponData nombre=\"Torpedo\" potenciadisparo=\"lots\"/>\n"
    "  <WeaponData nombre=\"Catapulta\" potenciadisparo=\"5\"/>\n"
    "</Weapons>\n";

// Sets up three shared things, the log, the loose files setting and the path cache, and puts them
// back in order afterwards, because all three outlive a test.
class FixedDataTableReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(CFixedDataManager::IsCreated());
        C_Log* log = C_Log::GetInstancePtr();
        // The log is closed before it gets its new file name and is opened again, so that what the
        // reader writes lands in this test's directory.
        log->Close();
        log->SetFileName((m_dir.Path() / "capture.txt").string());
        log->Open(LOG_LEVEL_NORMAL);
        CDataFileManager* files = CDataFileManager::GetInstancePtr();
        m_looseBefore = files->GetLooseFilesOnly();
        files->SetLooseFilesOnly(true);
        // Paths looked up by earlier tests are forgotten, so that the files written below are
        // found and not a result from another directory.
        ClearLoosePathCache();
        std::filesystem::create_directories("Tables/Weapons");
        std::filesystem::create_directories("Tables/Units");
        testsupport::WriteFile("Tables/Weapons/Weapons.xml", kWeapons);
    }
    void TearDown() override {
        // The manager goes first because it was given a pointer to m_reader, which is destroyed
        // only after TearDown.
        CFixedDataManager::ReleaseInstance();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(m_looseBefore);
        // Closes the capture file before m_dir, and the directory with it, is destroyed.
        C_Log::GetInstancePtr()->Close();
        ClearLoosePathCache();
    }
    std::string LogText() const { return testsupport::ReadFile(m_dir.Path() / "capture.txt"); }

    // Loads the weapon fixture and the given unit rows through the reader.
    CFixedDataManager* Load(const std::string& unitRows) {
        testsupport::WriteFile("Tables/Units/Units.xml", "<?xml version=\"1.0\"?>\n<Units>\n" + unitRows + "</Units>\n");
        CFixedDataManager* manager = CFixedDataManager::GetInstancePtr();
        manager->SetTableReader(&m_reader);
        EXPECT_TRUE(manager->LoadTables());
        return manager;
    }

    // Declared first and therefore destroyed last, after the reader.
    testsupport::ScopedTempDir m_dir;
    CFixedDataTableReader m_reader;
    bool m_looseBefore = false;
};

TEST_F(FixedDataTableReaderTest, WeaponRowsFillTheirTypeAndBadOnesAreSkipped) {
    CFixedDataManager* manager = Load("");
    const TF_RTSWeapon* rifle = manager->GetWeaponData(0);
    ASSERT_NE(rifle, nullptr);
    EXPECT_EQ(rifle->clase, 0);
    EXPECT_FLOAT_EQ(rifle->potenciadisparo, 12.0f);
    EXPECT_FLOAT_EQ(rifle->maxalcancedisparo, 300.0f);
    EXPECT_EQ(rifle->timerecarga, 1500);
    EXPECT_FLOAT_EQ(rifle->VSvehiculos, 0.1f);
    EXPECT_FLOAT_EQ(rifle->VSaviones, 0.05f);
    const TF_RTSWeapon* gun = manager->GetWeaponData(3);
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->tipoproyectil, 1);
    EXPECT_EQ(gun->numcanones, 2);
    EXPECT_FLOAT_EQ(gun->potenciadisparo, 75.5f);
    EXPECT_FLOAT_EQ(gun->minalcancedisparo, 10.0f);
    EXPECT_TRUE(gun->swThrowInf);
    EXPECT_FALSE(gun->swproyectilexplosivo);
    // A malformed number and an unknown name leave no record, each with its line.
    EXPECT_EQ(manager->GetWeaponData(8), nullptr);
    const std::string log = LogText();
    EXPECT_NE(log.find("Weapon 8 skipped: potenciadisparo=\"lots\""), std::string::npos) << log;
    EXPECT_NE(log.find("Unknown weapon \"Catapulta\""), std::string::npos) << log;
}

TEST_F(FixedDataTableReaderTest, UnitRowFillsItsRecordAndTheLoaderWorksOutPotentialAndPrice) {
    CFixedDataManager* manager = Load(
        "  <unit_fixed_data idunit=\"123\" idnacion=\"1\" idclase=\"1\" idtipo=\"23\" nombre=\"Tank\" dimx=\"3.5\""
        " dimy=\"2.5\" dimz=\"6\" sdimx=\"4\" sdimz=\"7\" dimc=\"3\" nruedas=\"0\" velmax=\"40\" blindaje=\"60\""
        " transport=\"0\" bonuspotenciadisparo=\"2\" bonusVSinfanteria=\"0.5\" bonusVSvehiculos=\"1.5\""
        " bonusVSaviones=\"-1\" narmas=\"2\" idarma00=\"3\" idarma01=\"0\"/>\n"
        "  <unit_fixed_data idunit=\"937\" idnacion=\"7\" idclase=\"4\" idtipo=\"37\" dimx=\"10\" dimz=\"60\""
        " transport=\"4\"/>\n");
    const TF_RTSUnit* tank = manager->GetUnitData(123);
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->idnacion, 1);
    EXPECT_EQ(tank->idclase, 1);
    EXPECT_EQ(tank->idtipo, 23);
    EXPECT_FLOAT_EQ(tank->dimx, 3.5f);
    EXPECT_FLOAT_EQ(tank->dimy, 2.5f);
    EXPECT_FLOAT_EQ(tank->dimz, 6.0f);
    EXPECT_FLOAT_EQ(tank->sdimx, 4.0f);
    EXPECT_FLOAT_EQ(tank->sdimz, 7.0f);
    EXPECT_EQ(tank->dimc, 3);
    EXPECT_FLOAT_EQ(tank->velmax, 40.0f);
    EXPECT_FLOAT_EQ(tank->blindaje, 60.0f);
    EXPECT_FLOAT_EQ(tank->bonuspotenciadisparo, 2.0f);
    EXPECT_FLOAT_EQ(tank->bonusVSinfanteria, 0.5f);
    EXPECT_FLOAT_EQ(tank->bonusVSvehiculos, 1.5f);
    EXPECT_FLOAT_EQ(tank->bonusVSaviones, -1.0f);
    EXPECT_EQ(tank->narmas, 2);
    // The slots keep the order of the row, with the cannon before the rifle.
    EXPECT_EQ(tank->idarma, (std::vector<std::int32_t>{3, 0}));
    // fire = 75.5 x 2 + 2 + 12 x 1 + 2 = 167; 3 x (1 + 6 + 16.7 + 2) = 77.1
    EXPECT_EQ(tank->potencial, 77);
    EXPECT_EQ(tank->potencial2, 77);
    // The price is ten times the potential plus 50 times a class step, which is 4 for a vehicle:
    // 770 + 200 = 970.
    EXPECT_EQ(tank->precio, 10 * 77 + 50 * 4);

    const TF_RTSUnit* ship = manager->GetUnitData(937);
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->idnacion, 7);
    EXPECT_EQ(ship->transport, 4);
    EXPECT_FLOAT_EQ(ship->sdimx, 10.0f);  // the footprint defaults to the size
    EXPECT_FLOAT_EQ(ship->sdimz, 60.0f);
    EXPECT_TRUE(ship->idarma.empty());
    // With no armour and no weapons only the 1 in the bracket is left, so the result is the ship's
    // class weight of 5.
    EXPECT_EQ(ship->potencial, 5);
    EXPECT_EQ(ship->precio, 10 * 5 + 50 * 6);
}

TEST_F(FixedDataTableReaderTest, MalformedUnitRowsAreSkippedWithALogLine) {
    struct Case {
        const char* row;
        const char* line;
    };
    // Several rows go just one past the end of a range: class 5, type 43, nation 8 and weapon 104.
    // Armour may not be negative, although the tank above was allowed a bonus of -1. "12kmh" is
    // refused as a whole and is not read as 12. A unit must also name both its class and its type,
    // and as many weapons as narmas announces.
    const Case cases[] = {
        {"idunit=\"10\" idtipo=\"0\"", "Unit 10 skipped: it names no class or no type"},
        {"idunit=\"11\" idclase=\"0\"", "Unit 11 skipped: it names no class or no type"},
        {"idunit=\"12\" idclase=\"5\" idtipo=\"0\"", "Unit 12 skipped: idclase=\"5\""},
        {"idunit=\"13\" idclase=\"0\" idtipo=\"43\"", "Unit 13 skipped: idtipo=\"43\""},
        {"idunit=\"14\" idnacion=\"8\" idclase=\"0\" idtipo=\"0\"", "Unit 14 skipped: idnacion=\"8\""},
        {"idunit=\"15\" idclase=\"0\" idtipo=\"0\" blindaje=\"thick\"", "Unit 15 skipped: blindaje=\"thick\""},
        {"idunit=\"16\" idclase=\"0\" idtipo=\"0\" blindaje=\"-3\"", "Unit 16 skipped: blindaje=\"-3\""},
        {"idunit=\"17\" idclase=\"0\" idtipo=\"0\" narmas=\"2\" idarma00=\"0\"",
         "Unit 17 skipped: it names fewer weapons than narmas"},
        {"idunit=\"18\" idclase=\"0\" idtipo=\"0\" narmas=\"1\" idarma00=\"104\"", "Unit 18 skipped: idarma00=\"104\""},
        {"idunit=\"19\" idclase=\"0\" idtipo=\"0\" velmax=\"12kmh\"", "Unit 19 skipped: velmax=\"12kmh\""},
    };
    // The bad rows are loaded together in one table, which also shows that one bad row does not
    // stop the reading of the next.
    std::string rows;
    for (const Case& c : cases) rows += std::string("  <unit_fixed_data ") + c.row + "/>\n";
    // A good row after the bad ones is still read.
    rows += "  <unit_fixed_data idunit=\"20\" idclase=\"0\" idtipo=\"12\" narmas=\"1\" idarma00=\"0\"/>\n";
    CFixedDataManager* manager = Load(rows);
    const std::string log = LogText();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Skips the eight characters of idunit=" at the start of the row; stoi then stops at the
        // closing quote.
        const int id = std::stoi(std::string(c.row).substr(8));
        EXPECT_EQ(manager->GetUnitData(id), nullptr);
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
    }
    ASSERT_NE(manager->GetUnitData(20), nullptr);
    EXPECT_EQ(manager->GetUnitData(20)->idtipo, 12);
}

// A weapon id in range that names no weapon record is no weapon: the row is kept, the slot holds
// -1 so that the weapons after it keep their places, and the log says so.
TEST_F(FixedDataTableReaderTest, AWeaponWithoutARecordIsNoWeaponAndLogged) {
    // Weapon 50 has no row in the fixture, and weapon 8 lost its record to a malformed number.
    // Both are valid types, so this differs from weapon 104, which drops the whole unit.
    CFixedDataManager* manager = Load(
        "  <unit_fixed_data idunit=\"30\" idclase=\"0\" idtipo=\"0\" narmas=\"3\" idarma00=\"50\" idarma01=\"0\""
        " idarma02=\"8\"/>\n");
    const TF_RTSUnit* unit = manager->GetUnitData(30);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->narmas, 3);
    EXPECT_EQ(unit->idarma, (std::vector<std::int32_t>{-1, 0, -1}));
    // The -1 in an empty slot can be used for the look-up directly; it gives null like any index
    // outside the table.
    EXPECT_EQ(manager->GetWeaponData(unit->idarma[0]), nullptr);
    const std::string log = LogText();
    EXPECT_NE(log.find("Unit 30: weapon 50 has no record: no weapon in slot 0"), std::string::npos) << log;
    EXPECT_NE(log.find("Unit 30: weapon 8 has no record: no weapon in slot 2"), std::string::npos) << log;
    // Only the rifle's fire counts: 1 x (1 + 12 / 10 + 3) rounds to 5.
    EXPECT_EQ(unit->potencial, 5);
}

// The object a soldier carries follows his main weapon's type by name; other types and ids outside
// the table carry nothing.
TEST(FixedDataTableReaderCarried, TheMainWeaponNamesTheCarriedObject) {
    int count = 0;
    const char* const* names = CFixedDataTableReader::WeaponNames(&count);
    std::map<std::string, std::int32_t> items;
    // Runs two steps past each end of the list, to check that ids outside it give -1.
    for (int type = -2; type <= count + 1; ++type) {
        const std::int32_t item = CFixedDataTableReader::CarriedWeaponItem(type);
        if (type < 0 || type >= count) {
            EXPECT_EQ(item, -1) << type;
        } else if (item != -1) {
            // Keyed by name, so the comparison below does not depend on the weapons' places in the
            // list. Types that carry nothing are left out, so any extra one that carried something
            // would make the maps differ.
            items[names[type]] = item;
        }
    }
    EXPECT_EQ(items, (std::map<std::string, std::int32_t>{{"Fusil", 10},
                                                          {"Subfusil", 11},
                                                          {"FusilFrancotirador", 12},
                                                          {"Ametralladora", 13},
                                                          {"CanonAntitanque", 14},
                                                          {"Mortero", 15}}));
}

// Apart from the last check, this compares pairs of units that differ in one input and expects
// both potential and price to rise, without fixing the exact numbers.
TEST(FixedDataTableReaderFormula, PotentialAndPriceGrowWithArmourFireWeaponsAndClass) {
    CFixedDataManager* weapons = CFixedDataManager::GetInstancePtr();
    // Only the power is set, so numcanones stays 0 in both records; the fire power step still
    // expects the stronger weapon to raise the result.
    weapons->CreateWeaponData(0)->potenciadisparo = 10.0f;
    weapons->CreateWeaponData(1)->potenciadisparo = 40.0f;
    auto value = [&](int unitClass, float armour, std::vector<std::int32_t> arms, float bonus) {
        TF_RTSUnit unit;
        unit.idclase = unitClass;
        unit.blindaje = armour;
        // The count is taken before arms is moved on the next line, because a moved-from vector
        // need not keep its size.
        unit.narmas = static_cast<std::int32_t>(arms.size());
        unit.idarma = std::move(arms);
        unit.bonuspotenciadisparo = bonus;
        const std::int32_t potential = CFixedDataTableReader::BasePotential(unit, *weapons);
        return std::make_pair(potential, CFixedDataTableReader::Price(potential, unitClass));
    };
    struct Step {
        const char* what;
        std::pair<std::int32_t, std::int32_t> low, high;
    };
    // Raising the armour from 10 to 30 adds 2 to the bracket, so an infantry unit gains 2 in
    // potential and 20 in price. The last four steps follow the order of cost, which is not the
    // order of the class numbers: bombs are class 3 but rank above ships, class 4.
    const Step steps[] = {
        {"armour", value(0, 10, {0}, 0), value(0, 30, {0}, 0)},
        {"fire power", value(1, 10, {0}, 0), value(1, 10, {1}, 0)},
        {"fire bonus", value(1, 10, {0}, 0), value(1, 10, {0}, 15)},
        {"weapons", value(1, 10, {0}, 0), value(1, 10, {0, 0}, 0)},
        {"infantry to vehicle", value(0, 10, {0}, 0), value(1, 10, {0}, 0)},
        {"vehicle to aircraft", value(1, 10, {0}, 0), value(2, 10, {0}, 0)},
        {"aircraft to ship", value(2, 10, {0}, 0), value(4, 10, {0}, 0)},
        {"ship to bomb", value(4, 10, {0}, 0), value(3, 10, {0}, 0)},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Results are whole numbers and must strictly rise, so each step has to be big enough to
        // survive the rounding.
        EXPECT_LT(s.low.first, s.high.first);
        EXPECT_LT(s.low.second, s.high.second);
    }
    // An unarmed, unarmoured soldier: 1 x (1 + 0 + 0 + 0).
    EXPECT_EQ(value(0, 0, {}, 0), std::make_pair(1, 110));
    // There is no fixture here to do this, and the fixtures above refuse to start while an
    // instance exists.
    CFixedDataManager::ReleaseInstance();
}

// Runs the weapon table from the source tree through the reader, so a name or number there that
// the reader does not accept fails this test.
TEST(FixedDataTableReaderShipped, EveryShippedWeaponRowIsRead) {
    testsupport::ScopedTempDir dir;
    std::filesystem::create_directories("Tables/Weapons");
    std::filesystem::copy_file(std::filesystem::path(ZRHAB_SOURCE_DIR) / "data/Tables/Weapons/Weapons.xml",
                               "Tables/Weapons/Weapons.xml");
    CDataFileManager* files = CDataFileManager::GetInstancePtr();
    const bool looseBefore = files->GetLooseFilesOnly();
    files->SetLooseFilesOnly(true);
    ClearLoosePathCache();
    CFixedDataTableReader reader;
    CFixedDataManager* manager = CFixedDataManager::GetInstancePtr();
    manager->SetTableReader(&reader);
    // Calls the weapon loader directly because only the weapon table was copied; LoadTables would
    // read the unit table as well.
    EXPECT_TRUE(manager->GetWeaponsLoader().XmlParseFile(CFixedDataManager::kWeaponsTable, 0));
    int names = 0;
    const char* const* list = CFixedDataTableReader::WeaponNames(&names);
    // Goes through the reader's list and not the file's rows, so a weapon that has no row, or
    // whose row was skipped, shows up as a missing record.
    for (int type = 0; type < names; ++type) {
        SCOPED_TRACE(list[type]);
        const TF_RTSWeapon* weapon = manager->GetWeaponData(type);
        ASSERT_NE(weapon, nullptr);
        // A power or range left out of the row would stay at 0, so these checks also catch a
        // missing attribute.
        EXPECT_GT(weapon->potenciadisparo, 0.0f);
        EXPECT_GT(weapon->maxalcancedisparo, 0.0f);
    }
    files->SetLooseFilesOnly(looseBefore);
    ClearLoosePathCache();
    // Releases the manager while reader, a local object it has a pointer to, still exists.
    CFixedDataManager::ReleaseInstance();
}

}  // namespace
