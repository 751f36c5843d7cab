// The battle kinds' data in the game folder the build made: the unit models carry every part name
// the vehicles, ships and aircraft look up (one model of each class and type read back), each kind
// the parts it needs; the unit rows read through the game's reader give the kinds' wheels, turning
// circles, trail openings and engine sounds; the kinds' constants are in the constants table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Comun/FixedDataNames.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/ModelFile.h"
#include "Engine/Scene/ModelStream.h"
#include "GameFileSupport.h"
#include "Rts/SingledOutIds.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

// The names format gives for 0..count-1, added to names.
void BattleKindsAddNumbered(std::vector<std::string>* names, const char* format, int count) {
    char name[32];
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, format, i);
        names->push_back(name);
    }
}

// The part names of a vehicle (185 entries, 0 the model root), a ship (92: 0 the root, 1 the hull,
// 88 and 91 unnamed) and an aircraft (166: 0 the root, 2..51 its turrets and guns in the order it
// finds them), as the battle looks them up.
std::vector<std::string> BattleKindsVehicleParts() {
    std::vector<std::string> names = {"Chasis", "Torreta", "Canon", "Canon2", "Canon3", "DspCanon",
                                      "CanonB", "CanonB2", "CanonB3", "DspCanonB"};
    const auto add = [&](const char* format, int count) { BattleKindsAddNumbered(&names, format, count); };
    add("CanonMult%02d", 10);
    add("DspCanon%02d", 10);
    for (const char* n : {"Antena", "ApoyoIzq", "ApoyoIzq2", "ApoyoDch", "ApoyoDch2", "CadenaIzq", "CadenaDch",
                          "Escotilla00", "Escotilla01", "AnclaIzq", "AnclaDch"})
        names.push_back(n);
    for (const char* format : {"Ametralladora%02d", "IniDspMet%02d", "FinDspMet%02d", "IniDspKan%02d", "FinDspKan%02d"})
        add(format, 14);
    for (const char* format : {"AmetralladoraCoax%02d", "IniDspMetCoax%02d", "FinDspMetCoax%02d"}) add(format, 3);
    for (const char* n : {"IniTubEsc0", "FinTubEsc0", "IniTubEsc1", "FinTubEsc1", "IniCadIzq", "FinCadIzq",
                          "IniCadDch", "FinCadDch"})
        names.push_back(n);
    add("RuedaIzq%d", 15);
    add("RuedaDch%d", 15);
    names.push_back("Driver00");
    names.push_back("Co-Driver00");
    add("Passenger%02d", 15);
    for (const char* n : {"Gunner01", "Gunner00", "Gunner02", "Enganche00", "ApoyoIzq00", "ApoyoDch00", "AAAGunner00",
                          "AAAGunner01", "Commander00"})
        names.push_back(n);
    return names;
}

std::vector<std::string> BattleKindsShipParts() {
    std::vector<std::string> names;
    const auto add = [&](const char* format, int count) { BattleKindsAddNumbered(&names, format, count); };
    add("turret%02d", 13);
    add("Canon%02d", 13);
    add("CanonMult%02d", 29);
    add("DspCanon%02d", 29);
    add("Chimenea%02d", 2);
    add("Aspas%02d", 2);
    return names;
}

std::vector<std::string> BattleKindsAircraftParts() {
    std::vector<std::string> names = {"Chasis"};
    const auto add = [&](const char* format, int count) { BattleKindsAddNumbered(&names, format, count); };
    for (const char* format : {"Timon%d", "AleronIzq%d", "AleronDch%d", "Elevadores%d"}) add(format, 5);
    add("Helice%d", 4);
    add("Puerta0%d", 1);
    add("Paraca0%d", 1);
    add("TrampillaIzq%d", 4);
    add("TrampillaDch%d", 4);
    add("Bomba%d", 4);
    for (const char* n : {"IniMotorIzq0", "FinMotorIzq0", "IniMotorDch0", "FinMotorDch0", "FinAlaIzq", "FinAlaDch"})
        names.push_back(n);
    for (const char* format : {"Ametralladora%02d", "IniDspMet%02d", "FinDspMet%02d", "IniDspKan%02d", "FinDspKan%02d"})
        add(format, 14);
    return names;
}

struct T_BattleKindsRow {
    int id, unitClass, type;
    bool heavy;  // a tank 6.8 m long or longer
};

// The rows of the shipped battle unit table: id, class and type.
std::vector<T_BattleKindsRow> BattleKindsRows() {
    const std::string table = tooltest::GameFile("Tables/Units/Units.xml", "tables.dat");
    const std::regex row(R"re(<unit_fixed_data idunit="(\d+)"[^>]*? idclase="([^"]*)" idtipo="([^"]*)"[^>]*? dimz="([0-9.]+)")re");
    std::vector<T_BattleKindsRow> rows;
    for (auto it = std::sregex_iterator(table.begin(), table.end(), row); it != std::sregex_iterator(); ++it) {
        const int type = fixeddata::UnitTypeByName((*it)[3].str().c_str());
        rows.push_back({std::stoi((*it)[1]), fixeddata::UnitClassByName((*it)[2].str().c_str()), type,
                        type == 23 && std::stof((*it)[4]) >= 6.8f});
    }
    return rows;
}

std::set<std::string> BattleKindsNodeNames(int id) {
    char path[48];
    std::snprintf(path, sizeof path, "RTS/Models/Units/unit%04d.e3d", id);
    const std::string bytes = tooltest::GameFile(path, "units.dat");
    std::set<std::string> names;
    if (bytes.empty()) return names;
    CMemoryModelStream stream(bytes.data(), bytes.size(), "unit.e3d");
    CModelFileReader::ObjectList objects = CModelFileReader::Read(stream, "Textures\\");
    if (objects.size() != 1) return names;
    std::vector<CDynamicObject*> open = {objects[0].get()};
    while (!open.empty()) {
        CDynamicObject* o = open.back();
        open.pop_back();
        names.insert(o->GetName());
        for (std::uint32_t i = 0; i < o->GetChildCount(); ++i) open.push_back(o->GetChild(i));
    }
    return names;
}

// The ids the battle rules single out, in the tables as the game reads them: each is the kind the
// rules take it for, every general's jeep is a jeep of his nation, and the transports fly slowly
// enough for a whole stick of paratroopers.
TEST(GameFolderSingledOutKinds, EverySingledOutIdIsItsKind) {
    testsupport::ScopedTempDir dir;
    ASSERT_TRUE(tooltest::LoadGameUnitTables());
    const CFixedDataManager* table = CFixedDataManager::GetInstancePtr();
    for (const unit_ids::T_SpecialId& id : unit_ids::GetSpecialIds()) {
        SCOPED_TRACE(std::to_string(id.id) + " " + id.what);
        if (id.weapon) {
            ASSERT_LT(id.id, fixeddata::kWeaponTypeCount);
            const TF_RTSWeapon* weapon = table->GetWeaponData(id.id);
            ASSERT_NE(weapon, nullptr) << fixeddata::WeaponTypeName(id.id);
            EXPECT_EQ(weapon->clase, id.kindClass);
            EXPECT_EQ(weapon->numcanones, id.kindType);
            continue;
        }
        const TF_RTSUnit* unit = table->GetUnitData(id.id);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->idclase, id.kindClass);
        EXPECT_EQ(unit->idtipo, id.kindType);
    }
    // The reference cannon is a gun the tanks' guns are weighed against: neither the lightest nor
    // the heaviest.
    const TF_RTSWeapon* reference = table->GetWeaponData(unit_ids::kReferenceCannonWeapon);
    ASSERT_NE(reference, nullptr);
    bool lighter = false, heavier = false;
    for (int w = 0; w < fixeddata::kWeaponTypeCount; ++w) {
        const TF_RTSWeapon* weapon = table->GetWeaponData(w);
        if (!weapon || weapon->clase != 3) continue;
        lighter = lighter || weapon->potenciadisparo < reference->potenciadisparo;
        heavier = heavier || weapon->potenciadisparo > reference->potenciadisparo;
    }
    EXPECT_TRUE(lighter && heavier);
}

TEST(GameFolderSingledOutKinds, EachGeneralsJeepIsOfHisNation) {
    testsupport::ScopedTempDir dir;
    ASSERT_TRUE(tooltest::LoadGameUnitTables());
    const CFixedDataManager* table = CFixedDataManager::GetInstancePtr();
    for (int general = unit_ids::kFirstCrewedGunModel; general <= unit_ids::kLastCrewedGunModel; ++general) {
        SCOPED_TRACE(general);
        const int jeep = unit_ids::GunCrewModel(general);
        ASSERT_TRUE(unit_ids::IsJeepModel(jeep));
        const TF_RTSUnit* generalRow = table->GetUnitData(general);
        const TF_RTSUnit* jeepRow = table->GetUnitData(jeep);
        ASSERT_TRUE(generalRow && jeepRow);
        EXPECT_EQ(generalRow->idnacion, general - unit_ids::kFirstCrewedGunModel);
        EXPECT_EQ(jeepRow->idnacion, generalRow->idnacion);
        EXPECT_EQ(jeepRow->narmas, 0) << "a staff car carries no gun";
        EXPECT_GE(jeepRow->nruedas, 2);
    }
    for (int model : unit_ids::kAmphibiousModels) {
        const TF_RTSUnit* row = table->GetUnitData(model);
        ASSERT_NE(row, nullptr) << model;
        EXPECT_EQ(row->idnacion, model / 100) << model;
    }
}

// A transport opens its door (a quarter turn at a quarter turn a second) at the start of its
// 500 m drop leg, then lets a paratrooper go every 700 ms, the first at once: five must be out
// before the leg ends, at the coarsest battle step (250 ms) and flying at its top speed.
TEST(GameFolderSingledOutKinds, TransportsAreSlowEnoughForFiveJumpsOnTheDropLeg) {
    testsupport::ScopedTempDir dir;
    ASSERT_TRUE(tooltest::LoadGameUnitTables());
    const CFixedDataManager* table = CFixedDataManager::GetInstancePtr();
    constexpr float kDropLeg = 500.0f, kDoorSeconds = 2.0f, kJumpSeconds = 0.75f, kKmh = 1.0f / 3.6f;
    int transports = 0;
    for (int id = 0; id < CFixedDataManager::kUnitSlots; ++id) {
        const TF_RTSUnit* row = table->GetUnitData(id);
        if (!row || row->idclase != 2 || row->idtipo != 31) continue;
        ++transports;
        const float seconds = kDropLeg / (row->velmax * kKmh);
        EXPECT_GT(seconds, kDoorSeconds + 4.0f * kJumpSeconds + 1.0f) << id << " at " << row->velmax << " km/h";
    }
    EXPECT_GE(transports, 7);
}

// The battle finds a nation's crew, paratrooper and other figures as the last row of the table
// with that nation and type. Every playable nation's last gunner, anti-aircraft gunner, driver and
// truck driver is a weaponless soldier of its own drawn as the soldier figure, and every nation
// with a transport aircraft has paratroopers for it.
TEST(GameFolderSingledOutKinds, EveryNationHasASoldierOfEachCrewTypeForTheLookup) {
    testsupport::ScopedTempDir dir;
    ASSERT_TRUE(tooltest::LoadGameUnitTables());
    const CFixedDataManager* table = CFixedDataManager::GetInstancePtr();
    constexpr int kCrewsNations = 7;
    std::map<std::pair<int, int>, int> lastOf;  // (nation, type) -> the lookup's model
    std::set<int> transportNations;
    for (int id = 0; id < 1000; ++id) {
        const TF_RTSUnit* row = table->GetUnitData(id);
        if (!row) continue;
        lastOf[std::make_pair(row->idnacion, row->idtipo)] = id;
        if (row->idclase == 2 && row->idtipo == 31) transportNations.insert(row->idnacion);
    }
    for (int nation = 0; nation < kCrewsNations; ++nation) {
        for (int type : {7, 8, 9, 15}) {
            SCOPED_TRACE("nation " + std::to_string(nation) + " type " + std::to_string(type));
            ASSERT_TRUE(lastOf.count(std::make_pair(nation, type)));
            const int model = lastOf[std::make_pair(nation, type)];
            const TF_RTSUnit* row = table->GetUnitData(model);
            EXPECT_EQ(row->idclase, 0) << model;
            EXPECT_EQ(row->narmas, 0) << model << " serves its gun or vehicle unarmed";
            EXPECT_EQ(model / 100, nation);
            EXPECT_TRUE(BattleKindsNodeNames(model).count("Bip01")) << model << " is drawn as the soldier figure";
        }
    }
    EXPECT_EQ(transportNations.size(), static_cast<std::size_t>(kCrewsNations));
    for (int nation : transportNations) {
        SCOPED_TRACE(nation);
        ASSERT_TRUE(lastOf.count(std::make_pair(nation, 4))) << "paratroopers for the transports";
        EXPECT_EQ(table->GetUnitData(lastOf[std::make_pair(nation, 4)])->idclase, 0);
    }
}

}  // namespace

TEST(GameFolderBattleKinds, TheUnitModelsCarryEveryPartNameOfTheVehicleShipAndAircraftTables) {
    const std::vector<std::string> vehicle = BattleKindsVehicleParts(), ship = BattleKindsShipParts(),
                                   aircraft = BattleKindsAircraftParts();
    ASSERT_EQ(vehicle.size(), 184u);  // and the root
    ASSERT_EQ(ship.size(), 88u);      // and the root, the hull and two unnamed
    ASSERT_EQ(aircraft.size(), 115u); // and the root and fifty turret and gun entries

    // One model of every class and type, and the two great shared ships.
    std::map<std::tuple<int, int, bool>, int> firstOf;
    for (const T_BattleKindsRow& row : BattleKindsRows()) firstOf.emplace(std::make_tuple(row.unitClass, row.type, row.heavy), row.id);
    ASSERT_GT(firstOf.size(), 30u);
    std::map<int, std::set<std::string>> byType;  // unit type -> names of all its models read
    std::map<int, std::set<std::string>> byClass;
    std::set<std::string> all;
    const auto read = [&](int id, int unitClass, int type) {
        const std::set<std::string> names = BattleKindsNodeNames(id);
        EXPECT_FALSE(names.empty()) << "unit " << id << " has no model";
        byType[type].insert(names.begin(), names.end());
        byClass[unitClass].insert(names.begin(), names.end());
        all.insert(names.begin(), names.end());
    };
    for (const auto& [kind, id] : firstOf) read(id, std::get<0>(kind), std::get<1>(kind));
    EXPECT_TRUE(firstOf.count(std::make_tuple(1, 23, true))) << "a heavy tank";
    read(800, 4, 32);
    read(801, 4, 33);
    for (const std::string& name : vehicle) EXPECT_TRUE(all.count(name)) << "vehicle part " << name;
    for (const std::string& name : ship) EXPECT_TRUE(byClass[4].count(name)) << "ship part " << name;
    for (const std::string& name : aircraft) EXPECT_TRUE(byClass[2].count(name)) << "aircraft part " << name;

    // What each kind needs of its model.
    const struct {
        int type;
        std::vector<const char*> parts;
    } kinds[] = {
        {23, {"Chasis", "Torreta", "Canon", "DspCanon", "CadenaIzq", "CadenaDch", "IniCadIzq", "FinCadDch", "Commander00",
              "Escotilla00", "AmetralladoraCoax00", "IniDspMetCoax00", "Ametralladora00", "IniDspMet00"}},
        {25, {"Driver00", "Co-Driver00", "Passenger00", "Passenger07", "Enganche00", "RuedaIzq2", "RuedaDch2"}},
        {22, {"Driver00", "Co-Driver00", "RuedaIzq1", "RuedaDch1", "Enganche00"}},
        {18, {"Enganche00", "ApoyoIzq", "ApoyoDch", "ApoyoIzq00", "ApoyoDch00", "AnclaIzq", "AnclaDch", "Gunner00",
              "Gunner01", "Gunner02", "Canon", "DspCanon"}},
        {16, {"Torreta", "Canon", "CanonMult00", "CanonMult01", "CanonMult02", "CanonMult03", "DspCanon03", "AAAGunner00",
              "AAAGunner01", "Enganche00", "AnclaIzq"}},
        {17, {"Torreta", "Canon", "CanonMult00", "CanonMult03", "DspCanon00", "AAAGunner00", "AAAGunner01", "IniCadIzq"}},
        {27, {"Helice0", "Timon0", "AleronIzq0", "Elevadores0", "FinAlaIzq", "FinAlaDch"}},
        {29, {"Helice3", "Bomba0", "Bomba3", "TrampillaIzq0", "TrampillaDch3", "Torreta00", "TorretaA00"}},
        {31, {"Puerta00", "Paraca00", "Helice1"}},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.type);
        for (const char* part : kind.parts) EXPECT_TRUE(byType[kind.type].count(part)) << part;
    }
    // Ship 800 carries its thirteen mounts and 29 barrels, 801 its two funnels.
    const std::set<std::string> fleet = BattleKindsNodeNames(800);
    for (const char* part : {"turret12", "Canon12", "CanonMult28", "DspCanon28", "Chimenea00", "Aspas01"})
        EXPECT_TRUE(fleet.count(part)) << part;
    EXPECT_TRUE(BattleKindsNodeNames(801).count("Chimenea01"));
}

// The kinds' rows through the game's reader: wheel pairs that the model has, steering wheels on
// the road vehicles, turning circles and banking on the aircraft, trail openings on the towed guns
// and an engine sound that the sound table has.
TEST(GameFolderBattleKinds, TheKindsRowsGiveWheelsTurningCirclesTrailsAndEngineSounds) {
    testsupport::ScopedTempDir dir;
    ASSERT_TRUE(tooltest::LoadGameUnitTables());
    CFixedDataManager* table = CFixedDataManager::GetInstancePtr();

    const std::string sounds =
        testsupport::ReadFile(fs::path(ZRHAB_BINARY_DIR) / "game" / "Sounds" / "Fx" / "ess_fx.cfg");
    std::set<int> soundIds;
    const std::regex line(R"re((?:^|\n)(\d+) snd)re");
    for (auto it = std::sregex_iterator(sounds.begin(), sounds.end(), line); it != std::sregex_iterator(); ++it)
        soundIds.insert(std::stoi((*it)[1]));
    ASSERT_FALSE(soundIds.empty());

    std::set<int> typesSeen;
    for (int id = 0; id < CFixedDataManager::kUnitSlots; ++id) {
        const TF_RTSUnit* row = table->GetUnitData(id);
        if (!row || row->idclase < 1 || row->idclase > 2) continue;
        SCOPED_TRACE(id);
        const int type = row->idtipo;
        typesSeen.insert(type);
        EXPECT_GE(row->nruedas, 0);
        EXPECT_LE(row->nruedas, 15);
        if (row->idclase == 2) {
            EXPECT_GT(row->radiorot, 50.0f);
            EXPECT_LT(row->radiorot, 2600.0f) << "a circle the route search can climb out of";
            EXPECT_GT(row->factoralabeo, 0.0f);
            EXPECT_GT(row->velocidadalabeo, 0.0f);
        }
        const bool staticGun = type == 16 || type == 18 || type == 20;
        if (staticGun) {
            EXPECT_EQ(row->nruedas, 1);
            EXPECT_GT(row->aperturapatas, 0.3f);
            EXPECT_LT(row->aperturapatas, 1.6f);
            EXPECT_EQ(row->idsndMotor, -1) << "a towed gun has no engine";
        } else {
            EXPECT_TRUE(soundIds.count(row->idsndMotor)) << "engine sound " << row->idsndMotor;
        }
        if (type == 22 || type == 24 || type == 25 || type == 26) {
            EXPECT_TRUE(row->swRuedasdir);
            EXPECT_GE(row->nruedas, 2);
        }
        if (row->nruedas > 0) {
            const std::set<std::string> names = BattleKindsNodeNames(id);
            char wheel[16];
            for (int w = 0; w < row->nruedas; ++w)
                for (const char* side : {"RuedaIzq%d", "RuedaDch%d"}) {
                    std::snprintf(wheel, sizeof wheel, side, w);
                    EXPECT_TRUE(names.count(wheel)) << wheel;
                }
        }
    }
    for (int type = 16; type <= 31; ++type) EXPECT_TRUE(typesSeen.count(type)) << "no row of type " << type;
    // The fleet battleship's three triple turrets and ten twin mounts; the heavy cruiser's twin turrets.
    const TF_RTSUnit* fleet = table->GetUnitData(800);
    const TF_RTSUnit* cruiser = table->GetUnitData(801);
    ASSERT_TRUE(fleet && cruiser);
    ASSERT_EQ(fleet->narmas, 13);
    for (int w = 0; w < 13; ++w) EXPECT_EQ(table->GetWeaponData(fleet->idarma[w])->numcanones, w < 3 ? 3 : 2) << w;
    ASSERT_EQ(cruiser->narmas, 7);
    for (int w = 0; w < 7; ++w) EXPECT_EQ(table->GetWeaponData(cruiser->idarma[w])->numcanones, 2) << w;
}

// The constants the kinds read, with the shipped values in their ranges.
TEST(GameFolderBattleKinds, TheKindsConstantsAreInTheConstantsTable) {
    const std::string table = tooltest::GameFile("Tables/RTSConstants.xml", "tables.dat");
    const struct {
        const char* name;
        float low, high;
    } constants[] = {
        {"MAX_DIST_REPAIR_START", 0.5f, 10}, {"MAX_DIST_REPAIR_FINISH", 0.5f, 20}, {"MAX_RANGE_AUTO_REPAIR", 1, 50},
        {"AUTO_REPAIR_FACTOR", 0.05f, 1},    {"MINES_IN_MINE_FIELD", 1, 20},       {"LAY_MINE_FIELD_RADIUS", 1, 10},
        {"MAX_ATTEMPTS_FOR_MINE_IN_FIELD", 1, 100}, {"SWEEP_MINE_FIELD_RADIUS", 1, 10},
        {"MAX_DIST_HEAL_START", 0.5f, 10},   {"MAX_DIST_HEAL_FINISH", 0.5f, 20},   {"MAX_RANGE_AUTO_HEAL", 1, 50},
        {"AUTO_HEAL_FACTOR", 0.05f, 1},      {"HEALING_FACTOR", 0.1f, 50},         {"EXP_FOR_HEALING", 1, 1000},
        {"MAX_DIST_SUPPLY", 1, 50},          {"MAX_RANGE_AUTO_SUPPLY", 1, 50},     {"AUTO_SUPPLY_FACTOR", 0.05f, 1},
        {"TRANSPORT_DROP_DELAY", 1, 5000},   {"STATIC_LOADING_INTERPOLATOR", 0.01f, 1},
        {"STATIC_HOOKED_INTERPOLATOR", 0.01f, 1}, {"STATIC_UNLOADING_INTERPOLATOR", 0.01f, 1},
        {"STATIC_UPDATETO_HOOKPOS_SPEED", 0.1f, 20}, {"STATIC_OPEN_SUPPORTS_SPEED", 0.05f, 5},
        {"STATIC_CLOSE_SUPPORTS_SPEED", 0.05f, 5}, {"GUNNER_START_GETTINGOFF", 0.05f, 1},
        {"STATIC_MAX_ANGLE_CARRIER", 0.1f, 3.1416f}, {"FOLLOW_UNITS_DISTANCE", 1, 200},
        {"FOLLOW_UNITS_EVALUATION_TIME", 100, 60000}, {"ARMOR_BONUS_VEHICLEUNIT_ENTRENCHED", 0.01f, 2},
        {"MIN_WAIT_TIME_OPEN_TC", 0, 100000}, {"MAX_RAND_WAIT_TIME_OPEN_TC", 0, 1000000},
        {"MIN_WAIT_TIME_LOOK_TC", 0, 100000}, {"MAX_RAND_WAIT_TIME_LOOK_TC", 0, 1000000},
        {"RAND_ANIM_GIVE_ORDERS_TC", 0, 11}, {"MAX_DIST_GROUP_TC", 1, 500}, {"MIN_UNITS_GROUP_TC", 1, 100},
    };
    for (const auto& c : constants) {
        SCOPED_TRACE(c.name);
        const std::regex row(std::string("<Constant Name=\"") + c.name + "\" Value=\"([-0-9.]+)\"/>");
        std::smatch match;
        ASSERT_TRUE(std::regex_search(table, match, row));
        EXPECT_GE(std::stof(match[1]), c.low);
        EXPECT_LE(std::stof(match[1]), c.high);
    }
}

// The trenches a vehicle digs in with, by its length: 690 under 5 m, 691 under 7 m, 692 longer. Each
// holds the longest vehicle of its range (the amphibious lorry, 9.2 m, in the last) and lets it drive
// out and fire.
TEST(GameFolderBattleKinds, TheThreeTrenchesHoldTheirVehiclesAndBlockNothing) {
    const std::string table = tooltest::GameFile("Tables/Scenario Elements/ScnElem.xml", "tables.dat");
    const float longest[] = {5.0f, 7.0f, 9.2f};
    for (int model = 690; model <= 692; ++model) {
        SCOPED_TRACE(model);
        const std::regex row("<scnelem_fixed_data idscnelem=\"" + std::to_string(model) + "\"[^>]*/>");
        std::smatch match;
        ASSERT_TRUE(std::regex_search(table, match, row));
        const std::string text = match[0];
        EXPECT_NE(text.find("swTransitable=\"1\""), std::string::npos);
        EXPECT_NE(text.find("swOclusivoDisparo=\"0\""), std::string::npos);
        for (const char* level : {"", "b", "c", "d"}) {
            char path[64];
            std::snprintf(path, sizeof path, "RTS/Models/Scenario Elements/scnelm%04d%s.e3d", model, level);
            const std::string bytes = tooltest::GameFile(path, "scenelem.dat");
            ASSERT_FALSE(bytes.empty()) << path;
            CMemoryModelStream stream(bytes.data(), bytes.size(), "trench.e3d");
            CModelFileReader::ObjectList objects = CModelFileReader::Read(stream, "Textures\\");
            ASSERT_EQ(objects.size(), 1u) << path;
            if (*level) continue;
            // The pit's floor is the largest flat face: as long as the longest vehicle it takes.
            float lo = 1e9f, hi = -1e9f;
            std::vector<std::pair<CDynamicObject*, float>> open = {{objects[0].get(), 0.0f}};
            while (!open.empty()) {
                auto [o, z] = open.back();
                open.pop_back();
                z += o->GetAffineParts().t.z;
                if (o->GetObjectType() == OBJ_MESH || o->GetObjectType() == OBJ_COLLISION) {
                    auto& mesh = static_cast<CDynamicMeshObject&>(*o);
                    lo = std::min(lo, z + mesh.GetMeshBoxMin().z);
                    hi = std::max(hi, z + mesh.GetMeshBoxMax().z);
                }
                for (std::uint32_t i = 0; i < o->GetChildCount(); ++i) open.push_back({o->GetChild(i), z});
            }
            EXPECT_GE(hi - lo, longest[model - 690]);
            EXPECT_LT(hi - lo, longest[model - 690] + 4.0f);
        }
    }
}
