/*
 * Checks the name look-ups, the XML loaders for weapons and units, and the formulas that turn
 * their figures into values. Rows travel from an in-memory text through a loader's ParseBuffer
 * into the CFixedDataManager singleton, and the tests read the resulting records back by weapon
 * type or unit id. Order matters where a value is tested: factors first, then weapons, then units,
 * because a unit's value is worked out while its row is parsed and takes in the weapons already
 * loaded. The formula tests skip the XML and call the static functions on records filled by hand.
 */
#include "Comun/FixedDataManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "Comun/FixedDataNames.h"
#include "LogCapture.h"

namespace {

// The manager is a singleton, so each test gets a new one and drops it afterwards; records and
// factors from one test would otherwise change the values seen by the next.
class FixedDataLoadersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Released before it is fetched, so that an instance left over from an earlier test in the
        // same process is not reused.
        CFixedDataManager::ReleaseInstance();
        m_data = CFixedDataManager::GetInstancePtr();
    }
    void TearDown() override { CFixedDataManager::ReleaseInstance(); }

    // The rows get a root element here so that several of them form one well-formed document. The
    // ASSERT inside ends only this helper, not the calling test, which is why tests check a record
    // for null before reading its fields.
    void Weapons(const std::string& rows) {
        const std::string text = "<Weapons>" + rows + "</Weapons>";
        ASSERT_TRUE(m_data->GetWeaponsLoader().ParseBuffer(text.data(), text.size(), "Weapons.xml", 0));
    }
    // A test that cares about a unit's value must call Weapons and SetValueFactors before this,
    // since nothing here works the values out again later.
    void Units(const std::string& rows) {
        const std::string text = "<Units>" + rows + "</Units>";
        ASSERT_TRUE(m_data->GetUnitLoader().ParseBuffer(text.data(), text.size(), "Units.xml", 0));
    }
    // Every factor 1 but the range's, with no class factor in the way.
    static T_FixedDataValueFactors Ones() {
        T_FixedDataValueFactors f;
        f.UNITVALUE_POINTS_RANGOVISION = f.UNITVALUE_POINTS_BLINDAJE = f.UNITVALUE_POINTS_BONUSPOTENCIADISPARO = 1.0f;
        f.UNITVALUE_POINTS_BONUSVSINFANTERIA = f.UNITVALUE_POINTS_BONUSVSVEHICULOS = 1.0f;
        f.UNITVALUE_POINTS_BONUSVSAVIONES = f.UNITVALUE_POINTS_TRANSPORT = 1.0f;
        f.UNITVALUE_INFANTRY = f.UNITVALUE_VEHICLE = f.UNITVALUE_AERIAL = f.UNITVALUE_BOMB = f.UNITVALUE_NAVAL = 1.0f;
        f.UNITVALUE_INFANTRY_ENGINEER = f.UNITVALUE_INFANTRY_MEDICAL = f.UNITVALUE_AIRCRAFT_FIGHTER = 1.0f;
        // These three are added to a unit's value instead of multiplying it, so their neutral
        // setting is 0 where the others need 1.
        f.UNITVALUE_INFANTRY_MORTAR = f.UNITVALUE_INFANTRY_ANTITANK_WEAPON = f.UNITVALUE_INFANTRY_MACHINEGUN = 0.0f;
        f.WEAPONVALUE_POINTS_POTENCIADISPARO = f.WEAPONVALUE_POINTS_MAXALCANCE = 1.0f;
        f.WEAPONVALUE_MULTIPLIER_PROYECTILEXPLOSIVO = f.WEAPONVALUE_MULTIPLIER_PROYECTILPARABOLICO = 1.0f;
        f.WEAPONVALUE_MULTIPLIER_FREEFALL = 1.0f;
        return f;
    }

    CFixedDataManager* m_data = nullptr;
};

TEST_F(FixedDataLoadersTest, EveryWeaponTypeReadsByItsNameInListOrder) {
    // Collecting the names in a set catches duplicates: two types with one name would leave fewer
    // than 104 entries.
    std::set<std::string> names;
    for (int type = 0; type < fixeddata::kWeaponTypeCount; ++type) {
        const char* name = fixeddata::WeaponTypeName(type);
        ASSERT_NE(name, nullptr) << type;
        EXPECT_EQ(fixeddata::WeaponTypeByName(name), type) << name;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 104u);
    EXPECT_STREQ(fixeddata::WeaponTypeName(0), "WEAPON_TYPE_INFANTRY_RIFLE");
    EXPECT_STREQ(fixeddata::WeaponTypeName(103), "WEAPON_TYPE_NAVAL_ARTILLERY_TURRET_CANNON_380mm");
    // The last valid type is 103; one past the end gives null and does not read beyond the list.
    EXPECT_EQ(fixeddata::WeaponTypeName(104), nullptr);
    // Whole text, case and all.
    for (const char* other : {"weapon_type_infantry_rifle", "WEAPON_TYPE_INFANTRY_RIFLE ", "", "0"})
        EXPECT_EQ(fixeddata::WeaponTypeByName(other), -1) << other;
    EXPECT_EQ(fixeddata::WeaponTypeByName(nullptr), -1);
}

TEST_F(FixedDataLoadersTest, EnumerationsByName) {
    // The look-ups share one signature, so a function pointer lets a single table cover them all.
    struct Case {
        std::int32_t (*lookup)(const char*);
        const char* text;
        std::int32_t value;
    };
    // Most of these look-ups answer -1 for a text they do not know, such as "Germany" in the wrong
    // case or a number. The debris groups differ: an unknown name and a null text both give group
    // 60. Two names may also share a group, as FRAGAIRUNIT_0081 and FRAGAIRUNIT_0082 share 70, so
    // a group number cannot be turned back into one name.
    const Case cases[] = {
        {fixeddata::NationByName, "GERMANY", 0},
        {fixeddata::NationByName, "UNITED KINGDOM", 4},
        {fixeddata::NationByName, "GENERIC", 7},
        {fixeddata::NationByName, "Germany", -1},
        {fixeddata::UnitClassByName, "BOMB", 3},
        {fixeddata::UnitTypeByName, "INFANTRY - REGULAR", 0},
        {fixeddata::UnitTypeByName, "ANTIAIRCRAFT - STATIC", 16},
        {fixeddata::UnitTypeByName, "TROOPSHIP", 37},
        {fixeddata::UnitTypeByName, "ATOMIC BOMB", 42},
        {fixeddata::WeaponClassByName, "WEAPON_CLASS_BOMB", 8},
        {fixeddata::WeaponClassByName, "3", -1},
        {fixeddata::RotationTypeByName, "WEAPON_ROTATION_TYPE_LIMITED_TURRET", 2},
        {fixeddata::ProjectileTypeByName, "WEAPON_PROJECTILE_TYPE_FREE_FALL", 2},
        {fixeddata::ExplosionEffectByName, "VFX_DISPARO_TIERRA_PEQ", 40},
        {fixeddata::ExplosionEffectByName, "VFX_EXPLOSION_BOMBA", 11},
        {fixeddata::ExplosionEffectByName, "VFX_EXPLOSION", -1},
        {fixeddata::DebrisGroupByName, "FRAGAIRUNIT_0081", 70},
        {fixeddata::DebrisGroupByName, "FRAGAIRUNIT_0082", 70},
        {fixeddata::DebrisGroupByName, "FRAGBUEU_04", 4},
        {fixeddata::DebrisGroupByName, "FRAGUNUS_02", 75},
        {fixeddata::DebrisGroupByName, "FRAGAIRUNIT_0083", 60},
        {fixeddata::DebrisGroupByName, nullptr, 60},
    };
    // The last row has a null text, so the failure message puts a printable word in its place.
    for (const Case& c : cases) EXPECT_EQ(c.lookup(c.text), c.value) << (c.text ? c.text : "(null)");
}

TEST_F(FixedDataLoadersTest, WeaponEntryReadsEveryAttribute) {
    Weapons(R"(<WeaponData nombre="WEAPON_TYPE_VEHICLE_TURRET_CANNON_88mm" clase="WEAPON_CLASS_CANNON"
        tiporotacion="WEAPON_ROTATION_TYPE_TURRET" tipoproyectil="WEAPON_PROJECTILE_TYPE_DIRECT_SHOT"
        swproyectilexplosivo="1" swThrowInf="0" tipoVEExplo="VFX_EXPLOSION_MED" VSinfanteria="0.5" VSvehiculos="1"
        VSaviones="0.25" VSescenario="0.75" numcanones="2" potenciadisparo="120" minalcancedisparo="10"
        maxalcancedisparo="1400" aperturadisparo="90" timerecarga="7000"/>
        <WeaponData nombre="WEAPON_TYPE_INFANTRY_GRENADE" clase="grenade" tiporotacion="1" swThrowInf="yes"/>)");
    // A record is stored at its name's place in the weapon list; this name stands at 17, wherever
    // its row comes in the XML.
    const TF_RTSWeapon* w = m_data->GetWeaponData(17);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->clase, 3);
    EXPECT_EQ(w->tiporotacion, 1);
    EXPECT_EQ(w->tipoproyectil, 0);
    EXPECT_TRUE(w->swproyectilexplosivo);
    EXPECT_FALSE(w->swThrowInf);
    EXPECT_EQ(w->tipoVEExplo, 9);
    EXPECT_FLOAT_EQ(w->VSinfanteria, 0.5f);
    EXPECT_FLOAT_EQ(w->VSvehiculos, 1.0f);
    EXPECT_FLOAT_EQ(w->VSaviones, 0.25f);
    EXPECT_FLOAT_EQ(w->VSescenario, 0.75f);
    EXPECT_EQ(w->numcanones, 2);
    EXPECT_FLOAT_EQ(w->potenciadisparo, 120.0f);
    EXPECT_FLOAT_EQ(w->minalcancedisparo, 10.0f);
    EXPECT_FLOAT_EQ(w->maxalcancedisparo, 1400.0f);
    EXPECT_NEAR(w->aperturadisparo, 1.5707963f, 1e-6f);  // stored in radians
    EXPECT_EQ(w->timerecarga, 7000);
    // Names outside the lists give -1; numbers are no names.
    const TF_RTSWeapon* g = m_data->GetWeaponData(6);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->clase, -1);
    EXPECT_EQ(g->tiporotacion, -1);
    // A missing attribute ends up like an unknown name, at -1. That differs from a record made
    // directly by CreateWeaponData, where these fields start at 0.
    EXPECT_EQ(g->tipoproyectil, -1);
    EXPECT_EQ(g->tipoVEExplo, -1);
    // "yes" switches the flag on just as "1" does, while "0" in the row above leaves it off.
    EXPECT_TRUE(g->swThrowInf);
    EXPECT_EQ(g->numcanones, 0);
    EXPECT_EQ(g->timerecarga, 0);
}

TEST_F(FixedDataLoadersTest, UnknownWeaponIsSkippedWithALineAndALaterEntryReplacesAnEarlierOne) {
    // The capture has to exist before the rows are parsed, because the line about the unknown name
    // is written during parsing.
    testsupport::LogCapture log;
    Weapons(R"(<WeaponData nombre="WEAPON_TYPE_INFANTRY_RIFLE" potenciadisparo="10"/>
        <WeaponData nombre="Fusil" potenciadisparo="11"/>
        <WeaponData nombre="WEAPON_TYPE_INFANTRY_RIFLE" potenciadisparo="12"/>)");
    ASSERT_NE(m_data->GetWeaponData(0), nullptr);
    EXPECT_FLOAT_EQ(m_data->GetWeaponData(0)->potenciadisparo, 12.0f);
    // Starting at 1 leaves out the rifle and shows that the "Fusil" row created no record under
    // some other type.
    for (int type = 1; type < fixeddata::kWeaponTypeCount; ++type) EXPECT_EQ(m_data->GetWeaponData(type), nullptr);
    EXPECT_EQ(log.Count("\"Fusil\" is no weapon type"), 1u) << log.Text();
}

// The weapon value: range part capped at 100, fire part per second, then the multipliers.
TEST_F(FixedDataLoadersTest, WeaponValues) {
    // The three multipliers are different numbers, so a wrong result shows which one was applied
    // or left out.
    T_FixedDataValueFactors f = Ones();
    f.WEAPONVALUE_POINTS_MAXALCANCE = 0.5f;
    f.WEAPONVALUE_POINTS_POTENCIADISPARO = 0.5f;
    f.WEAPONVALUE_MULTIPLIER_PROYECTILEXPLOSIVO = 2.0f;
    f.WEAPONVALUE_MULTIPLIER_PROYECTILPARABOLICO = 3.0f;
    f.WEAPONVALUE_MULTIPLIER_FREEFALL = 5.0f;
    struct Case {
        const char* what;
        float range;
        float power;
        std::int32_t reload;
        std::int32_t clase;
        std::int32_t projectile;
        bool explosive;
        float value;
    };
    // The range part is the range times 0.5, at most 100. The fire part is the power times 1000 /
    // reload times 0.5: power 10 with reload 500 is 20 a second and counts 10. A reload of 0 or
    // less drops the fire part, which also avoids dividing by zero. Multipliers stack, so an
    // explosive free fall weapon gets 50 x 2 x 5 = 500. The parabolic one depends on the class as
    // well: class 3 gets 50 x 3 = 150, class 6 stays at 50.
    const Case cases[] = {
        {"range 1000 x 0.5 counts 100, not 500", 1000, 0, 1000, 0, 0, false, 100.0f},
        {"range 100 x 0.5", 100, 0, 1000, 0, 0, false, 50.0f},
        {"two shots a second of 10", 0, 10, 500, 0, 0, false, 10.0f},
        {"reload 0: no fire part", 100, 10, 0, 0, 0, false, 50.0f},
        {"negative reload: no fire part", 100, 10, -5, 0, 0, false, 50.0f},
        {"explosive", 100, 0, 1000, 3, 0, true, 100.0f},
        {"parabolic cannon", 100, 0, 1000, 3, 1, false, 150.0f},
        {"parabolic rocket launcher unmultiplied", 100, 0, 1000, 6, 1, false, 50.0f},
        {"free fall", 100, 0, 1000, 8, 2, false, 250.0f},
        {"explosive free fall", 100, 0, 1000, 8, 2, true, 500.0f},
    };
    for (const Case& c : cases) {
        // The braces set every field to zero, so figures that a case does not mention cannot
        // affect its result.
        TF_RTSWeapon w{};
        w.maxalcancedisparo = c.range;
        w.potenciadisparo = c.power;
        w.timerecarga = c.reload;
        w.clase = c.clase;
        w.tipoproyectil = c.projectile;
        w.swproyectilexplosivo = c.explosive;
        EXPECT_FLOAT_EQ(CFixedDataWeaponsLoader::WeaponValue(w, f), c.value) << c.what;
    }
}

TEST_F(FixedDataLoadersTest, UnitEntryReadsEveryAttribute) {
    // Only the rifle gets a record. The unit below also names a 45mm cannon that has none, which
    // shows that the loader resolves weapon names without needing their records.
    Weapons(R"(<WeaponData nombre="WEAPON_TYPE_INFANTRY_RIFLE"/>)");
    Units(R"(<unit_fixed_data idunit="905" idnacion="USSR" idclase="VEHICLE" idtipo="ANTITANK - STATIC" dimx="1.5"
        dimy="1.25" dimz="3.5" sdimx="1.75" sdimz="3.75" dimc="2" velmax="20" rangovision="450" blindaje="15"
        narmas="3" idarma00="WEAPON_TYPE_VEHICLE_TURRET_CANNON_45mm" idarma01="WEAPON_TYPE_NONE"
        idarma02="WEAPON_TYPE_INFANTRY_RIFLE" idarma03="WEAPON_TYPE_INFANTRY_MORTAR" bonuspotenciadisparo="2"
        bonusVSinfanteria="0.1" bonusVSvehiculos="0.3" bonusVSaviones="0.2" bonusalcancedisparo="50"
        bonustimerecarga="-200" nruedas="1" swRuedasdir="1" aperturapatas="90" factoralabeo="0.5"
        velocidadalabeo="1.5" radiorot="120" idsndMotor="42" idPEGroup="FRAGUNGE_02" transport="3"/>)");
    const TF_RTSUnit* u = m_data->GetUnitData(905);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->idnacion, 5);
    EXPECT_EQ(u->idclase, 1);
    EXPECT_EQ(u->idtipo, 18);
    EXPECT_FLOAT_EQ(u->dimx, 1.5f);
    EXPECT_FLOAT_EQ(u->dimy, 1.25f);
    EXPECT_FLOAT_EQ(u->dimz, 3.5f);
    EXPECT_FLOAT_EQ(u->sdimx, 1.75f);
    EXPECT_FLOAT_EQ(u->sdimz, 3.75f);
    EXPECT_EQ(u->dimc, 2);
    EXPECT_FLOAT_EQ(u->velmax, 20.0f);
    EXPECT_FLOAT_EQ(u->rangovision, 450.0f);
    EXPECT_FLOAT_EQ(u->blindaje, 15.0f);
    EXPECT_EQ(u->narmas, 3);
    // Only the first narmas slots; a name that is no weapon leaves -1 in its slot.
    EXPECT_EQ(u->idarma, (std::vector<std::int32_t>{11, -1, 0}));
    EXPECT_FLOAT_EQ(u->bonuspotenciadisparo, 2.0f);
    EXPECT_FLOAT_EQ(u->bonusVSinfanteria, 0.1f);
    EXPECT_FLOAT_EQ(u->bonusVSvehiculos, 0.3f);
    EXPECT_FLOAT_EQ(u->bonusVSaviones, 0.2f);
    EXPECT_FLOAT_EQ(u->bonusalcancedisparo, 50.0f);
    EXPECT_EQ(u->bonustimerecarga, -200);
    EXPECT_EQ(u->nruedas, 1);
    EXPECT_TRUE(u->swRuedasdir);
    EXPECT_NEAR(u->aperturapatas, 1.5707963f, 1e-6f);
    EXPECT_FLOAT_EQ(u->factoralabeo, 0.5f);
    EXPECT_FLOAT_EQ(u->velocidadalabeo, 1.5f);
    EXPECT_FLOAT_EQ(u->radiorot, 120.0f);
    EXPECT_EQ(u->idsndMotor, 42);
    EXPECT_EQ(u->idPEGroup, 62);
    EXPECT_EQ(u->transport, 3);
    // These fields are derived from value, so the test checks how they relate to it and not fixed
    // numbers. The eighth is an integer division, which drops the remainder.
    EXPECT_EQ(u->valueCopy, u->value);
    EXPECT_EQ(u->valueEighth, u->value / 8);
    EXPECT_EQ(u->valueClass, CFixedDataUnitLoader::ValueClass(u->value));
}

TEST_F(FixedDataLoadersTest, UnitDefaultsAndUnknownNames) {
    Units(R"(<unit_fixed_data idunit="3" idnacion="Germany" idclase="1" idtipo="tank"/>)");
    const TF_RTSUnit* u = m_data->GetUnitData(3);
    ASSERT_NE(u, nullptr);
    // NationByName gives -1 for "Germany", but the record ends up with nation 0. Class and type
    // keep their -1, so only those two can show that a name was not recognised.
    EXPECT_EQ(u->idnacion, 0);
    EXPECT_EQ(u->idclase, -1);
    EXPECT_EQ(u->idtipo, -1);
    EXPECT_EQ(u->dimc, -1);
    EXPECT_EQ(u->narmas, 0);
    EXPECT_TRUE(u->idarma.empty());
    EXPECT_EQ(u->bonustimerecarga, -1);
    EXPECT_EQ(u->nruedas, -1);
    EXPECT_FALSE(u->swRuedasdir);
    // "aperturapatas" absent: 40 degrees.
    EXPECT_NEAR(u->aperturapatas, 0.6981317f, 1e-6f);
    EXPECT_EQ(u->idsndMotor, -1);
    EXPECT_EQ(u->idPEGroup, 60);
    EXPECT_EQ(u->transport, 0);
}

// Integers and reals are read up to the first character that does not fit: "12abc" is 12 and "1x"
// is 1. A text with no number at the front, such as "abc", gives 0.
TEST_F(FixedDataLoadersTest, NumbersReadAsThePrefixAndNonFiniteRealsKeepTheDefault) {
    testsupport::LogCapture log;
    Units(R"(<unit_fixed_data idunit="12abc" dimc="12abc" velmax="12abc" blindaje="abc" dimx="nan" dimy="1e300"
        aperturapatas="inf" narmas="1x" idarma00="WEAPON_TYPE_INFANTRY_RIFLE"/>)");
    const TF_RTSUnit* u = m_data->GetUnitData(12);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->dimc, 12);
    EXPECT_FLOAT_EQ(u->velmax, 12.0f);
    EXPECT_FLOAT_EQ(u->blindaje, 0.0f);
    EXPECT_FLOAT_EQ(u->dimx, 0.0f);
    // 1e300 is a valid double but too large for a float, so it counts as not finite and the
    // default 0 stays.
    EXPECT_FLOAT_EQ(u->dimy, 0.0f);
    // The default here is not 0, so this shows that a rejected real falls back to the field's own
    // default of 40 degrees.
    EXPECT_NEAR(u->aperturapatas, 0.6981317f, 1e-6f);
    EXPECT_EQ(u->narmas, 1);
    EXPECT_EQ(u->value, 0);
    EXPECT_GE(log.Count("is no finite number"), 3u) << log.Text();
}

TEST_F(FixedDataLoadersTest, IdsAndWeaponCountsOutsideTheTablesAreSkippedWithALine) {
    testsupport::LogCapture log;
    // Ids run from 0 to 999 and narmas from 0 to 99. An id of -1 or a missing id also makes no
    // record. A bad narmas drops the whole unit, not just its weapons.
    Units(R"(<unit_fixed_data idunit="1000" idclase="INFANTRY"/>
        <unit_fixed_data idunit="-7" idclase="INFANTRY"/>
        <unit_fixed_data idunit="-1" idclase="INFANTRY"/>
        <unit_fixed_data idclase="INFANTRY"/>
        <unit_fixed_data idunit="4" narmas="100"/>
        <unit_fixed_data idunit="5" narmas="-1"/>
        <unit_fixed_data idunit="6" narmas="99"/>)");
    int made = 0;
    // The comparison adds 1 for each filled slot, so made counts the records in the whole table.
    for (int id = 0; id < CFixedDataManager::kUnitSlots; ++id) made += m_data->GetUnitData(id) != nullptr;
    EXPECT_EQ(made, 1);
    ASSERT_NE(m_data->GetUnitData(6), nullptr);
    // The row names no weapons at all, yet the vector gets one entry for each of the 99 announced.
    EXPECT_EQ(m_data->GetUnitData(6)->idarma.size(), 99u);
    EXPECT_EQ(log.Count("Unit id 1000 outside 0..999"), 1u) << log.Text();
    EXPECT_EQ(log.Count("Unit id -7 outside 0..999"), 1u) << log.Text();
    EXPECT_EQ(log.Count("narmas 100 outside 0..99"), 1u) << log.Text();
    EXPECT_EQ(log.Count("narmas -1 outside 0..99"), 1u) << log.Text();
    // Four lines in total means that the row with id -1 and the row without an id are passed over
    // without such a line.
    EXPECT_EQ(log.Count("outside"), 4u) << log.Text();
}

// 60 and 40 add 60 + 20; a missing weapon counts nothing but keeps its place.
TEST_F(FixedDataLoadersTest, WeaponsCountByTheirPlace) {
    // Must come before the rows: values are worked out during parsing, with the factors in force
    // at that moment.
    m_data->SetValueFactors(Ones());
    Weapons(R"(<WeaponData nombre="WEAPON_TYPE_INFANTRY_RIFLE" maxalcancedisparo="60"/>
        <WeaponData nombre="WEAPON_TYPE_INFANTRY_SUBMACHINE_GUN" maxalcancedisparo="40"/>
        <WeaponData nombre="WEAPON_TYPE_INFANTRY_MORTAR" maxalcancedisparo="90"/>)");
    // The speed factor is 0.75 at standstill; velmax 50 makes it 1.
    Units(R"(<unit_fixed_data idunit="1" idclase="INFANTRY" velmax="50" narmas="2" idarma00="WEAPON_TYPE_INFANTRY_RIFLE"
            idarma01="WEAPON_TYPE_INFANTRY_SUBMACHINE_GUN"/>
        <unit_fixed_data idunit="2" idclase="INFANTRY" velmax="50" narmas="0"/>
        <unit_fixed_data idunit="3" idclase="INFANTRY" velmax="50" narmas="3" idarma00="WEAPON_TYPE_INFANTRY_GRENADE"
            idarma01="WEAPON_TYPE_INFANTRY_SUBMACHINE_GUN" idarma02="WEAPON_TYPE_INFANTRY_MORTAR"/>
        <unit_fixed_data idunit="4" idclase="INFANTRY" velmax="50" narmas="0" blindaje="40"/>)");
    EXPECT_EQ(m_data->GetUnitData(1)->value, 80);
    EXPECT_EQ(m_data->GetUnitData(2)->value, 0);
    EXPECT_EQ(m_data->GetUnitData(3)->value, 50);  // nothing for the grenade, 40 / 2 + 90 / 3
    EXPECT_EQ(m_data->GetUnitData(4)->value, 40);  // no weapons: its own figures alone
}

TEST_F(FixedDataLoadersTest, SpeedClassAndTypeRules) {
    // Each factor under test differs from the neutral 1 or 0, so a rule that is not applied shows
    // up in the result.
    T_FixedDataValueFactors f = Ones();
    f.UNITVALUE_VEHICLE = 2.0f;
    f.UNITVALUE_INFANTRY_ENGINEER = 1.5f;
    f.UNITVALUE_INFANTRY_MORTAR = 25.0f;
    f.UNITVALUE_INFANTRY_ANTITANK_WEAPON = 35.0f;
    f.UNITVALUE_INFANTRY_MACHINEGUN = 45.0f;
    f.UNITVALUE_AIRCRAFT_FIGHTER = 1.25f;
    f.FINALVALUE_TROOPSHIP = 1234.0f;
    f.FINALVALUE_SPY = 777.0f;
    struct Case {
        const char* what;
        std::int32_t unitClass, type;
        float armour, speed, transport;
        std::int32_t value;
    };
    // Results are rounded to tens, with halves going away from zero. Standstill gives 100 x 0.75 =
    // 75, so 80; a velmax of 800 is held at 500, giving 100 x 3.25 = 325, so 330. The mortar's 25
    // is added: 125 becomes 130. A troopship or a spy ignores its own figures and takes its fixed
    // value, so 1234 becomes 1230 and 777 becomes 780.
    const Case cases[] = {
        {"standstill 0.75", 0, 0, 100, 0, 0, 80},
        {"velmax 800 counts 500: factor 3.25", 0, 0, 100, 800, 0, 330},
        {"velmax 500: factor 3.25", 0, 0, 100, 500, 0, 330},
        {"vehicle factor", 1, 23, 100, 50, 0, 200},
        {"no class: no factor", -1, -1, 100, 50, 0, 100},
        {"engineer", 0, 5, 100, 50, 0, 150},
        {"mortar adds", 0, 14, 100, 50, 0, 130},
        {"anti-tank adds", 0, 13, 100, 50, 0, 140},
        {"machine gun adds", 0, 12, 100, 50, 0, 150},
        {"fighter", 2, 27, 100, 50, 0, 130},
        {"V-2 half again", 3, 41, 100, 50, 0, 150},
        {"atomic bomb three times", 3, 42, 100, 50, 0, 300},
        {"troopship's own value", 4, 37, 100, 50, 0, 1230},
        {"spy's own value", 0, 38, 100, 50, 0, 780},
        {"transport counts", 4, 32, 0, 50, 7, 10},
        {"tens: 44 down", 0, 0, 44, 50, 0, 40},
        {"tens: 45 away from zero", 0, 0, 45, 50, 0, 50},
        {"tens: -45 away from zero", 0, 0, -45, 50, 0, -50},
    };
    for (const Case& c : cases) {
        // Fields not set below keep the record's own defaults; no weapon is given, so the result
        // comes from the unit's figures alone.
        TF_RTSUnit u;
        u.idclase = c.unitClass;
        u.idtipo = c.type;
        u.blindaje = c.armour;
        u.velmax = c.speed;
        // The table keeps transport as a float beside armour and speed, but the record holds whole
        // numbers.
        u.transport = static_cast<std::int32_t>(c.transport);
        EXPECT_EQ(CFixedDataUnitLoader::UnitValue(u, *m_data, f), c.value) << c.what;
    }
}

TEST_F(FixedDataLoadersTest, BonusesCountAHundredTimesTheirShare) {
    TF_RTSUnit u;
    u.idclase = 0;
    u.velmax = 50;
    u.rangovision = 100;
    u.bonuspotenciadisparo = 3;
    u.bonusVSinfanteria = 0.5f;
    u.bonusVSvehiculos = 0.25f;
    u.bonusVSaviones = 0.1f;
    // 100 + 3 + 50 + 25 + 10
    EXPECT_EQ(CFixedDataUnitLoader::UnitValue(u, *m_data, Ones()), 190);
}

TEST_F(FixedDataLoadersTest, ValueClassBounds) {
    struct Case {
        std::int32_t value, valueClass;
    };
    // Each upper bound belongs to the lower class: 400 is still class 1, 1000 class 2 and 1500
    // class 3. The next value tried is 10 higher because unit values are whole tens. A negative
    // value also falls into class 1.
    for (const Case& c : {Case{0, 1}, Case{400, 1}, Case{410, 2}, Case{1000, 2}, Case{1010, 3}, Case{1500, 3},
                          Case{1510, 4}, Case{-10, 1}})
        EXPECT_EQ(CFixedDataUnitLoader::ValueClass(c.value), c.valueClass) << c.value;
}

TEST_F(FixedDataLoadersTest, HugeFiguresStayWithinTheValueLimit) {
    m_data->SetValueFactors(Ones());
    // With a reload of 1 the shots per second are 1000, and 3e38 x 1000 is beyond the largest
    // float. The weapon's value must still come out finite, because it feeds into the unit's
    // value.
    Weapons(R"(<WeaponData nombre="WEAPON_TYPE_BOMB_ATOMIC" potenciadisparo="3e38" timerecarga="1"/>)");
    EXPECT_TRUE(std::isfinite(m_data->GetWeaponData(101)->value));
    Units(R"(<unit_fixed_data idunit="9" idclase="BOMB" idtipo="ATOMIC BOMB" blindaje="3e38" narmas="1"
        idarma00="WEAPON_TYPE_BOMB_ATOMIC"/>)");
    // The cap fits into 32 bits. Without it, turning such a large float into an integer would be
    // undefined behaviour in C++.
    EXPECT_EQ(m_data->GetUnitData(9)->value, 1000000000);
    EXPECT_EQ(m_data->GetUnitData(9)->valueClass, 4);
}

TEST_F(FixedDataLoadersTest, CarriedWeaponItems) {
    struct Case {
        const char* weapon;
        std::int32_t item;
    };
    // The item numbers do not simply follow the weapon types: the submachine gun is type 2 but
    // gives item 11. A grenade or a bomb gives no item.
    const Case cases[] = {{"WEAPON_TYPE_INFANTRY_RIFLE", 10},         {"WEAPON_TYPE_INFANTRY_SNIPER_RIFLE", 12},
                          {"WEAPON_TYPE_INFANTRY_SUBMACHINE_GUN", 11}, {"WEAPON_TYPE_INFANTRY_MACHINE_GUN", 13},
                          {"WEAPON_TYPE_INFANTRY_ANTITANK_WEAPON", 14}, {"WEAPON_TYPE_INFANTRY_MORTAR", 15},
                          {"WEAPON_TYPE_INFANTRY_GRENADE", -1},        {"WEAPON_TYPE_BOMB_V1", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(fixeddata::CarriedWeaponItem(fixeddata::WeaponTypeByName(c.weapon)), c.item) << c.weapon;
    // The -1 that WeaponTypeByName returns for an unknown name can be passed straight on and stays
    // -1.
    EXPECT_EQ(fixeddata::CarriedWeaponItem(-1), -1);
}

}  // namespace
