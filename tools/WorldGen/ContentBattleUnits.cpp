// The battle rows of the campaign's unit models: class, type, size, speed, armour and weapons of
// every id the campaign can field. The class follows the works that build the model (MakeUnits:
// the last digit of a nation's id), the type spreads each works' ten models over its kinds. The
// shared models are one ship of each kind (800..805) and the flying bombs and the atomic bomb
// (850..852); each nation has its hero (900 + n) and its spy (980 + n). The ids the battle
// singles out (Rts/SingledOutIds.h) are the kind it takes them for: each nation's staff car (the
// general's jeep), the two amphibious carriers and the tank whose hull blend is kept.
#include <array>
#include <cstdio>
#include <cstring>

#include "Comun/FixedDataTableReader.h"
#include "Rts/SingledOutIds.h"
#include "tools/WorldGen/Content.h"

namespace worldgen {

namespace {

constexpr int kInfantry = 0, kVehicle = 1, kAerial = 2, kBomb = 3, kNaval = 4;
constexpr int kSharedNation = 7;
constexpr int kTypeSpy = 38, kTypeHero = 39;
constexpr int kTypeBattleship = 32, kTypeCarrier = 34, kTypeSubmarine = 36, kTypeTroopship = 37;
constexpr int kTypeFlyingBomb = 40;

// Types of the ten models (tens digit 0..9) of each works family (last digit 0..9).
constexpr std::array<std::array<int, 10>, 10> kFamilyTypes = {{
    {0, 0, 5, 0, 6, 0, 0, 10, 0, 0},          // 0 barracks: riflemen, engineers, medics, special troops
    {12, 12, 14, 12, 14, 12, 14, 12, 14, 12}, // 1 barracks: machine guns and mortars
    {13, 8, 13, 8, 13, 8, 13, 8, 13, 8},      // 2 barracks: anti-tank and anti-aircraft teams
    {1, 2, 3, 4, 1, 2, 3, 4, 1, 10},          // 3 elite barracks: elite, commandos, snipers, paratroopers
    {22, 25, 18, 16, 20, 24, 26, 19, 17, 22}, // 4 light vehicles and towed guns
    {23, 23, 19, 23, 21, 23, 17, 23, 21, 23}, // 5 medium tanks and self-propelled guns
    {23, 21, 23, 19, 21, 23, 24, 21, 23, 19}, // 6 heavy vehicles
    {27, 27, 28, 30, 27, 28, 27, 27, 28, 31}, // 7 fighters, attack aircraft, scouts, transports
    {29, 28, 29, 27, 29, 31, 29, 28, 29, 30}, // 8 bombers
    {35, 37, 36, 33, 32, 34, 35, 36, 37, 33}, // 9 docks: destroyer, troopship, submarine, cruiser,
                                              //   battleship, carrier
}};
// The minor nations' fifty barracks models, by last digit.
constexpr std::array<int, 10> kMinorTypes = {0, 12, 13, 14, 0, 8, 0, 12, 5, 6};

constexpr int kTypeScout = 22, kTypeAmphibious = 24, kTypeTank = 23;

// The type of an id the battle singles out, -1 for any other id.
int SingledOutType(int id) {
    if (unit_ids::IsJeepModel(id)) return kTypeScout;
    if (unit_ids::IsAmphibiousModel(id)) return kTypeAmphibious;
    if (id == unit_ids::kSteadyBlendVehicle) return kTypeTank;
    return -1;
}

int ClassOfType(int type) {
    if (type <= 15 || type == kTypeSpy || type == kTypeHero) return kInfantry;
    if (type <= 26) return kVehicle;
    if (type <= 31) return kAerial;
    if (type <= 37) return kNaval;
    return kBomb;
}

struct T_TypeSheet {
    const char* name;
    float dimx, dimy, dimz;
    int wheels;
    float velmax, armour;
    std::array<const char*, 16> weapons;  // weapon names, null after the last
};

// The figures of each type; later models of a list add armour and fire power (below).
T_TypeSheet SheetOf(int type) {
    switch (type) {
        case 0: return {"Rifle Section", 0.6f, 1.8f, 0.6f, 0, 5, 10, {"Fusil"}};
        case 1: return {"Guards Section", 0.6f, 1.8f, 0.6f, 0, 6, 14, {"Fusil", "Subfusil"}};
        case 2: return {"Raider Team", 0.6f, 1.8f, 0.6f, 0, 7, 12, {"Subfusil"}};
        case 3: return {"Marksman Team", 0.6f, 1.8f, 0.6f, 0, 5, 10, {"FusilFrancotirador"}};
        case 4: return {"Airborne Section", 0.6f, 1.8f, 0.6f, 0, 6, 12, {"Subfusil", "Fusil"}};
        case 5: return {"Pioneer Section", 0.6f, 1.8f, 0.6f, 0, 5, 12, {"Subfusil"}};
        case 6: return {"Field Ambulance", 0.6f, 1.8f, 0.6f, 0, 5, 8, {}};
        case 8: return {"Flak Team", 0.8f, 1.8f, 0.8f, 0, 4, 10, {"CanonAntiaereo"}};
        case 10: return {"Grenadier Section", 0.6f, 1.8f, 0.6f, 0, 6, 14, {"Subfusil", "Granada"}};
        case 12: return {"Machine-Gun Team", 0.8f, 1.8f, 0.8f, 0, 4, 10, {"Ametralladora"}};
        case 13: return {"Tank-Hunter Team", 0.6f, 1.8f, 0.6f, 0, 5, 10, {"CanonAntitanque"}};
        case 14: return {"Mortar Team", 0.8f, 1.8f, 0.8f, 0, 4, 10, {"Mortero"}};
        case 16: return {"Towed Flak Gun", 2.0f, 2.2f, 4.0f, 1, 20, 15, {"CanonAntiaereoCuadruple"}};
        case 17: return {"Flak Carrier", 2.4f, 2.6f, 5.5f, 0, 45, 25, {"CanonAntiaereoCuadruple"}};
        case 18: return {"Towed Anti-Tank Gun", 1.8f, 1.4f, 3.6f, 1, 20, 15, {"CanonAntitanque"}};
        case 19: return {"Tank Destroyer", 3.0f, 2.3f, 6.2f, 0, 38, 55, {"CanonAntitanque"}};
        case 20: return {"Field Howitzer", 2.2f, 1.8f, 5.0f, 1, 15, 15, {"Obus"}};
        case 21: return {"Self-Propelled Howitzer", 3.0f, 2.6f, 6.4f, 0, 35, 40, {"Obus", "Ametralladora"}};
        case 22: return {"Scout Car", 1.7f, 1.8f, 3.4f, 2, 80, 18, {"Ametralladora"}};
        case 23: return {"Battle Tank", 3.1f, 2.6f, 6.6f, 0, 40, 60, {"CanonCarro", "Ametralladora"}};
        case 24: return {"Amphibious Carrier", 2.5f, 2.6f, 9.2f, 3, 30, 20, {"Ametralladora"}};
        case 25: return {"Troop Lorry", 2.3f, 2.8f, 6.5f, 3, 65, 10, {"Ametralladora"}};
        case 26: return {"Supply Lorry", 2.3f, 2.8f, 6.5f, 3, 60, 8, {}};
        case 27: return {"Fighter", 11.0f, 3.4f, 9.0f, 0, 560, 15, {"Ametralladora", "Ametralladora"}};
        case 28: return {"Attack Bomber", 15.0f, 4.0f, 11.0f, 0, 450, 25, {"Bomba", "Ametralladora"}};
        case 29: return {"Heavy Bomber", 30.0f, 5.5f, 22.0f, 0, 420, 35, {"Bomba", "Bomba", "Ametralladora"}};
        case 30: return {"Scout Plane", 12.0f, 3.2f, 9.0f, 0, 480, 10, {"Ametralladora"}};
        // Slow enough over the drop zone for its five paratroopers to jump 700 ms apart once
        // the door is open.
        case 31: return {"Transport Plane", 29.0f, 5.0f, 20.0f, 0, 250, 15, {}};
        case 32: return {"Battleship", 33.0f, 40.0f, 250.0f, 0, 55, 200, {"CanonNaval", "CanonNaval", "CanonNaval", "CanonAntiaereo"}};
        case 33: return {"Cruiser", 20.0f, 30.0f, 185.0f, 0, 60, 100, {"CanonNaval", "CanonNaval", "CanonAntiaereo"}};
        case 34: return {"Aircraft Carrier", 32.0f, 35.0f, 260.0f, 0, 55, 120, {"CanonAntiaereo", "CanonAntiaereo"}};
        case 35: return {"Destroyer", 11.0f, 20.0f, 110.0f, 0, 65, 60, {"CanonNaval", "Torpedo", "CanonAntiaereo"}};
        case 36: return {"Submarine", 7.0f, 9.0f, 75.0f, 0, 35, 40, {"Torpedo"}};
        case 37: return {"Troopship", 18.0f, 25.0f, 140.0f, 0, 30, 30, {"CanonAntiaereo"}};
        case 40: return {"Flying Bomb", 5.3f, 1.4f, 8.3f, 0, 640, 5, {"Bomba"}};
        case 41: return {"Ballistic Rocket", 1.7f, 14.0f, 1.7f, 0, 5000, 5, {"Bomba"}};
        case 42: return {"Atomic Bomb", 1.5f, 1.5f, 3.2f, 0, 1, 5, {"Bomba"}};
        case kTypeSpy: return {"Agent", 0.6f, 1.8f, 0.6f, 0, 6, 8, {"Subfusil"}};
        case kTypeHero: return {"Hero", 0.6f, 1.8f, 0.6f, 0, 7, 20, {"Subfusil", "Fusil"}};
        default: return {"Section", 0.6f, 1.8f, 0.6f, 0, 5, 10, {"Fusil"}};
    }
}

// The two great shared ships carry the turret layout the battle expects of models 800 and 801:
// three triple turrets (the third aft) and ten twin secondary mounts, five along each side; five
// turrets (three aft) and a twin secondary gun on each side.
T_TypeSheet SharedShipSheet(int id, int type) {
    T_TypeSheet sheet = SheetOf(type);
    if (id == kFirstSharedShip) {
        sheet.name = "Fleet Battleship";
        sheet.weapons = {"CanonNavalTriple",    "CanonNavalTriple",    "CanonNavalTriple",    "CanonAntiaereoDoble",
                         "CanonAntiaereoDoble", "CanonAntiaereoDoble", "CanonAntiaereoDoble", "CanonAntiaereoDoble",
                         "CanonAntiaereoDoble", "CanonAntiaereoDoble", "CanonAntiaereoDoble", "CanonAntiaereoDoble",
                         "CanonAntiaereoDoble"};
    } else if (id == kFirstSharedShip + 1) {
        sheet.name = "Heavy Cruiser";
        sheet.weapons = {"CanonNaval", "CanonNaval", "CanonNaval", "CanonNaval", "CanonNaval", "CanonAntiaereoDoble",
                         "CanonAntiaereoDoble"};
    }
    return sheet;
}

// Engine sounds (ids of the sound table zrhab-soundgen writes): tracks, a lorry, a light car, one
// aircraft engine, several.
constexpr int kSoundTracks = 42, kSoundLorry = 43, kSoundCar = 44, kSoundAircraftEngine = 45, kSoundAircraftEngines = 46;

// What the driving, the flight and the towing read of a type: the wheel pairs that steer, the
// aircraft's turning circle and banking, a towed gun's widest trail opening, the engine's sound.
struct T_MotionSheet {
    bool steering;
    float turnRadius, bankFactor, bankSpeed;
    float trailOpening;
    int engineSound;
};

T_MotionSheet MotionOf(int type) {
    switch (type) {
        case 16: return {false, 0, 0, 0, 1.3f, -1};  // the flak gun's outriggers swing out wide
        case 18: return {false, 0, 0, 0, 0.6f, -1};
        case 20: return {false, 0, 0, 0, 0.5f, -1};
        case 17: case 19: case 21: case 23: return {false, 0, 0, 0, 0, kSoundTracks};
        case 22: return {true, 0, 0, 0, 0, kSoundCar};
        case 24: case 25: case 26: return {true, 0, 0, 0, 0, kSoundLorry};
        case 27: return {false, 150.0f, 0.9f, 2.0f, 0, kSoundAircraftEngine};
        case 28: return {false, 250.0f, 0.6f, 1.2f, 0, kSoundAircraftEngines};
        case 29: return {false, 400.0f, 0.4f, 0.8f, 0, kSoundAircraftEngines};
        case 30: return {false, 200.0f, 0.7f, 1.5f, 0, kSoundAircraftEngine};
        case 31: return {false, 350.0f, 0.4f, 0.8f, 0, kSoundAircraftEngines};
        default: return {false, 0, 0, 0, 0, -1};
    }
}

struct T_TargetBonus {
    float infantry, vehicles, aircraft;
};

// What each type is built to fight: anti-tank guns stop tanks, fighters and flak bring down
// aircraft, guns and bombers break up infantry.
T_TargetBonus TargetBonusOf(int type) {
    switch (type) {
        case 3: return {1.0f, 0.0f, 0.0f};    // snipers
        case 12: return {0.5f, 0.0f, 0.0f};   // machine guns
        case 13: return {0.0f, 2.0f, 0.0f};   // anti-tank teams
        case 8:
        case 16:
        case 17: return {0.0f, 0.0f, 1.0f};   // flak
        case 18:
        case 19: return {0.0f, 3.0f, 0.0f};   // anti-tank guns
        case 14:
        case 20:
        case 21: return {0.5f, 0.0f, 0.0f};   // mortars and artillery
        case 23: return {0.2f, 0.3f, 0.0f};   // tanks
        case 27: return {0.0f, 0.0f, 2.0f};   // fighters
        case 28:
        case 29: return {0.5f, 0.5f, 0.0f};   // bombers
        default: return {0.0f, 0.0f, 0.0f};
    }
}

// The type an id's place in the numbering gives it; -1 outside the campaign's ids.
int RangeType(int id) {
    if (id >= 0 && id < kPlayableCount * 100)
        return kFamilyTypes[static_cast<std::size_t>(id % 10)][static_cast<std::size_t>(id % 100 / 10)];
    if (id >= kMinorGarrisonUnit && id <= 749) return kMinorTypes[static_cast<std::size_t>(id % 10)];
    // battleship, cruiser, carrier, destroyer, submarine, troopship
    if (id >= kFirstSharedShip && id <= kLastSharedShip) return kTypeBattleship + (id - kFirstSharedShip);
    // V-1, V-2, atomic bomb
    if (id >= kFirstSharedBomb && id <= kLastSharedBomb) return kTypeFlyingBomb + (id - kFirstSharedBomb);
    if (IsHeroUnit(id)) return kTypeHero;
    if (id >= 980 && id < 980 + kPlayableCount) return kTypeSpy;  // each nation's own spy
    return -1;
}

int WeaponType(const char* name) {
    int count = 0;
    const char* const* names = CFixedDataTableReader::WeaponNames(&count);
    for (int type = 0; type < count; ++type) {
        if (std::strcmp(names[type], name) == 0) return type;
    }
    return -1;
}

}  // namespace

bool BattleKindOfUnit(int id, int* unitClass, int* type) {
    const int t = SingledOutType(id) >= 0 ? SingledOutType(id) : RangeType(id);
    if (t < 0) return false;
    *type = t;
    *unitClass = ClassOfType(t);
    return true;
}

int SingledOutVehicleWorks(int id) {
    const int type = SingledOutType(id);
    if (type < 0) return -1;
    return type == kTypeTank ? 4 : 3;  // medium or light vehicle works
}

std::vector<T_BattleUnitContent> MakeBattleUnits() {
    std::vector<T_BattleUnitContent> rows;
    for (int id : CampaignUnitIds()) {
        T_BattleUnitContent row;
        row.id = id;
        if (!BattleKindOfUnit(id, &row.unitClass, &row.type)) continue;
        row.nation = id < kPlayableCount * 100           ? id / 100
                     : id >= 980                           ? id - 980
                     : IsHeroUnit(id)                      ? id - kFirstHeroUnit
                                                           : kSharedNation;
        T_TypeSheet sheet = SharedShipSheet(id, row.type);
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
        }
        // A nation's later models (tens digit) are better armoured and armed.
        const int mark = id < kPlayableCount * 100 ? id % 100 / 10 : 0;
        char name[64];
        std::snprintf(name, sizeof name, "%s Mk %d", sheet.name, mark + 1);
        row.name = name;
        row.dimx = sheet.dimx;
        row.dimy = sheet.dimy;
        row.dimz = sheet.dimz;
        row.wheels = sheet.wheels;
        row.velmax = sheet.velmax;
        const T_MotionSheet motion = MotionOf(row.type);
        row.steering = motion.steering;
        row.turnRadius = motion.turnRadius;
        row.bankFactor = motion.bankFactor;
        row.bankSpeed = motion.bankSpeed;
        row.trailOpening = motion.trailOpening;
        row.engineSound = motion.engineSound;
        row.armour = sheet.armour * (1.0f + 0.05f * static_cast<float>(mark));
        row.fireBonus = static_cast<float>(mark);
        const T_TargetBonus bonus = TargetBonusOf(row.type);
        row.bonusInfantry = bonus.infantry;
        row.bonusVehicles = bonus.vehicles;
        row.bonusAircraft = bonus.aircraft;
        for (const char* weapon : sheet.weapons) {
            if (weapon != nullptr) row.weapons.push_back(WeaponType(weapon));
        }
        // The docks' ships carry armies, as the campaign's unit table says.
        row.transport = UnitTransport(id);
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace worldgen
