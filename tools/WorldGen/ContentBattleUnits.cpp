// The battle rows of the campaign's unit models: class, type, size, speed, armour and weapons of
// every id the campaign can field. The types of each works family's ten models and each type's
// figures are the unit kinds recipe's (data/Recipes/Units/UnitKinds.txt, ContentUnitKinds.h). The
// shared models are one ship of each kind (800..805) and the flying bombs and the atomic bomb
// (850..852); each nation has its hero (900 + n) and its spy (980 + n). The ids the battle
// singles out (Rts/SingledOutIds.h) are the kind it takes them for: each nation's staff car (the
// general's jeep), the two amphibious carriers and the tank whose hull blend is kept. The crews
// (kCrewSlots) are soldiers in the nation's figure who carry no weapon of their own: they serve
// the gun or the vehicle they belong to.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "Comun/FixedDataNames.h"
#include "Rts/SingledOutIds.h"
#include "tools/WorldGen/Content.h"

namespace worldgen {

namespace {

constexpr int kVehicle = 1, kAerial = 2, kNaval = 4;
constexpr int kSharedNation = 7;
constexpr int kTypeSpy = 38, kTypeHero = 39;
constexpr int kTypeBattleship = 32;
constexpr int kTypeFlyingBomb = 40;

constexpr int kTypeScout = 22, kTypeAmphibious = 24, kTypeTank = 23;

// The type of an id the battle singles out, -1 for any other id.
int SingledOutType(int id) {
    if (unit_ids::IsJeepModel(id)) return kTypeScout;
    if (unit_ids::IsAmphibiousModel(id)) return kTypeAmphibious;
    if (id == unit_ids::kSteadyBlendVehicle) return kTypeTank;
    return -1;
}

// The two great shared ships carry the turret layout the battle expects of models 800 and 801:
// three triple turrets (the third aft) and ten twin secondary mounts, five along each side; five
// turrets (three aft) and a twin secondary gun on each side.
T_UnitKindSheet SharedShipSheet(const T_UnitKinds& kinds, int id, int type) {
    T_UnitKindSheet sheet = kinds.sheets[static_cast<std::size_t>(type)];
    if (id == kFirstSharedShip) {
        sheet.name = "Fleet Battleship";
        sheet.weapons = {"BIGGUN",   "BIGGUN",   "BIGGUN",   "SHIPFLAK", "SHIPFLAK", "SHIPFLAK", "SHIPFLAK",
                         "SHIPFLAK", "SHIPFLAK", "SHIPFLAK", "SHIPFLAK", "SHIPFLAK", "SHIPFLAK"};
    } else if (id == kFirstSharedShip + 1) {
        sheet.name = "Heavy Cruiser";
        sheet.weapons = {"NAVALGUN", "NAVALGUN", "NAVALGUN", "NAVALGUN", "NAVALGUN", "SHIPFLAK", "SHIPFLAK"};
    }
    return sheet;
}

// The wreck's debris: the American vehicles' own pieces, everyone else's the general ones; the
// aircraft by size.
const char* DebrisGroupOf(int unitClass, int wreckSize, int nation) {
    static const char* const kAircraft[3] = {"FRAGAIRUNIT_0070", "FRAGAIRUNIT_0080", "FRAGAIRUNIT_0090"};
    static const char* const kAmerican[3] = {"FRAGUNUS_00", "FRAGUNUS_01", "FRAGUNUS_02"};
    static const char* const kGeneral[3] = {"FRAGUNGE_00", "FRAGUNGE_01", "FRAGUNGE_02"};
    const std::size_t size = static_cast<std::size_t>(wreckSize >= 0 && wreckSize <= 2 ? wreckSize : 1);
    if (unitClass == kAerial) return kAircraft[size];
    if (unitClass == kNaval) return "FRAGUNGE_03";
    if (unitClass != kVehicle) return nullptr;
    return nation == 3 ? kAmerican[size] : kGeneral[size];
}

// The type an id's place in the numbering gives it; -1 outside the campaign's ids.
int RangeType(const T_UnitKinds& kinds, int id) {
    if (CrewUnitType(id) >= 0) return CrewUnitType(id);
    if (id >= 0 && id < kPlayableCount * 100) {
        const T_UnitFamily& family = kinds.families[static_cast<std::size_t>(id % 10)];
        return family.present ? family.types[static_cast<std::size_t>(id % 100 / 10)] : -1;
    }
    if (id >= kMinorGarrisonUnit && id <= 749) return kinds.minor.present ? kinds.minor.types[static_cast<std::size_t>(id % 10)] : -1;
    // battleship, cruiser, carrier, destroyer, submarine, troopship
    if (id >= kFirstSharedShip && id <= kLastSharedShip) return kTypeBattleship + (id - kFirstSharedShip);
    // V-1, V-2, atomic bomb
    if (id >= kFirstSharedBomb && id <= kLastSharedBomb) return kTypeFlyingBomb + (id - kFirstSharedBomb);
    if (IsHeroUnit(id)) return kTypeHero;
    if (id >= 980 && id < 980 + kPlayableCount) return kTypeSpy;  // each nation's own spy
    return -1;
}

}  // namespace

bool BattleKindOfUnit(const T_UnitKinds& kinds, int id, int* unitClass, int* type) {
    const int t = SingledOutType(id) >= 0 ? SingledOutType(id) : RangeType(kinds, id);
    if (t < 0 || t >= kUnitKindTypes || !kinds.sheets[static_cast<std::size_t>(t)].present) return false;
    *type = t;
    *unitClass = kinds.sheets[static_cast<std::size_t>(t)].unitClass;
    return true;
}

bool BattleKindOfUnit(int id, int* unitClass, int* type) { return BattleKindOfUnit(SourceUnitKinds(), id, unitClass, type); }

const T_UnitFamily* SingledOutFamily(const T_UnitKinds& kinds, int id) {
    const int type = SingledOutType(id);
    if (type < 0) return nullptr;
    for (const T_UnitFamily& family : kinds.families) {
        if (family.present && std::find(family.types.begin(), family.types.end(), type) != family.types.end()) return &family;
    }
    return nullptr;
}

std::vector<T_BattleUnitContent> MakeBattleUnits() { return MakeBattleUnits(SourceUnitKinds()); }

std::vector<T_BattleUnitContent> MakeBattleUnits(const T_UnitKinds& kinds) {
    std::vector<T_BattleUnitContent> rows;
    for (int id : BattleUnitIds()) {
        T_BattleUnitContent row;
        row.id = id;
        if (!BattleKindOfUnit(kinds, id, &row.unitClass, &row.type)) continue;
        row.nation = id < kPlayableCount * 100           ? id / 100
                     : id >= 980                           ? id - 980
                     : IsHeroUnit(id)                      ? id - kFirstHeroUnit
                                                           : kSharedNation;
        const T_UnitKindSheet& kind = kinds.sheets[static_cast<std::size_t>(row.type)];
        T_UnitKindSheet sheet = SharedShipSheet(kinds, id, row.type);
        const bool crew = CrewUnitType(id) >= 0;
        // The anti-aircraft gunner shares the flak team's type but mans the vehicle's guns.
        if (crew && row.type == 8) {
            sheet.name = "Flak Gunner";
            sheet.dimx = 0.6f, sheet.dimy = 1.8f, sheet.dimz = 0.6f;
            sheet.wheels = 0;
            sheet.velmax = 5;
            sheet.armour = 8;
            sheet.vision = 600;
            sheet.weapons = {};
        }
        // The general's staff car seats him beside its driver and carries no gun.
        if (unit_ids::IsJeepModel(id)) {
            sheet.name = "Staff Car";
            sheet.dimx = 1.6f, sheet.dimy = 1.8f, sheet.dimz = 3.4f;
            sheet.velmax = 90;
            sheet.armour = 8;
            sheet.weapons = {};
        }
        // The heavy works' tanks are heavy ones: longer, taller, slower and better armoured.
        if (row.type == 23 && id < kPlayableCount * 100 && id % 10 == 6) {
            sheet.name = "Heavy Tank";
            sheet.dimx = 3.5f, sheet.dimy = 2.9f, sheet.dimz = 7.4f;
            sheet.velmax = 30;
            sheet.armour = 90;
            static const char* const kHeavyGun[8] = {"88mm", "75mm", "75mm", "90mm", "76_2mm", "122mm", "75mm", "88mm"};
            sheet.weapons = {std::string("WEAPON_TYPE_VEHICLE_TURRET_CANNON_") + kHeavyGun[row.nation], "MG", "HULLMG"};
        }
        // A nation's later models (tens digit) are better armoured and armed.
        const int mark = id < kPlayableCount * 100 && !crew ? id % 100 / 10 : 0;
        char name[64];
        if (crew)
            std::snprintf(name, sizeof name, "%s", sheet.name.c_str());
        else
            std::snprintf(name, sizeof name, "%s Mk %d", sheet.name.c_str(), mark + 1);
        row.name = name;
        row.dimx = sheet.dimx;
        row.dimy = sheet.dimy;
        row.dimz = sheet.dimz;
        row.wheels = sheet.wheels;
        row.velmax = sheet.velmax;
        row.steering = kind.steering;
        row.turnRadius = kind.turnRadius;
        row.bankFactor = kind.bankFactor;
        row.bankSpeed = kind.bankSpeed;
        row.trailOpening = kind.trailOpening;
        row.engineSound = kind.engineSound;
        row.armour = sheet.armour * (1.0f + 0.05f * static_cast<float>(mark));
        row.fireBonus = static_cast<float>(mark);
        row.bonusInfantry = kind.bonusInfantry;
        row.bonusVehicles = kind.bonusVehicles;
        row.bonusAircraft = kind.bonusAircraft;
        for (const std::string& weapon : sheet.weapons) row.weapons.push_back(fixeddata::WeaponTypeByName(NationWeapon(weapon, row.nation).c_str()));
        row.vision = sheet.vision;
        row.footprintCells = 1;
        row.debrisGroup = DebrisGroupOf(row.unitClass, kind.wreckSize, row.nation);
        // The docks' ships carry armies, as the campaign's unit table says.
        row.transport = UnitTransport(id);
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace worldgen
