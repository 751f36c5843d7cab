// The battle rows of the campaign's unit models: class, type, size, speed, armour and weapons of
// every id the campaign can field. The class follows the works that build the model (MakeUnits:
// the last digit of a nation's id), the type spreads each works' ten models over its kinds. The
// shared models are one ship of each kind (800..805) and the flying bombs and the atomic bomb
// (850..852); each nation has its hero (900 + n) and its spy (980 + n). The ids the battle
// singles out (Rts/SingledOutIds.h) are the kind it takes them for: each nation's staff car (the
// general's jeep), the two amphibious carriers and the tank whose hull blend is kept. The crews
// (kCrewSlots) are soldiers in the nation's figure who carry no weapon of their own: they serve
// the gun or the vehicle they belong to.
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "Comun/FixedDataNames.h"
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
    float velmax, armour, vision;
    std::array<const char*, 16> weapons;  // weapon names or nation tokens (NationWeapon), null after the last
};

// The figures of each type; later models of a list add armour and fire power (below). Sizes in
// metres, speeds in km/h, sight in metres.
T_TypeSheet SheetOf(int type) {
    switch (type) {
        case 0: return {"Rifle Section", 0.6f, 1.8f, 0.6f, 0, 5, 10, 300, {"RIFLE"}};
        case 1: return {"Guards Section", 0.6f, 1.8f, 0.6f, 0, 6, 14, 320, {"RIFLE", "SMG"}};
        case 2: return {"Raider Team", 0.6f, 1.8f, 0.6f, 0, 7, 12, 350, {"SMG"}};
        case 3: return {"Marksman Team", 0.6f, 1.8f, 0.6f, 0, 5, 10, 500, {"SNIPER"}};
        case 4: return {"Airborne Section", 0.6f, 1.8f, 0.6f, 0, 6, 12, 320, {"SMG", "RIFLE"}};
        case 5: return {"Pioneer Section", 0.6f, 1.8f, 0.6f, 0, 5, 12, 300, {"SMG"}};
        case 6: return {"Field Ambulance", 0.6f, 1.8f, 0.6f, 0, 5, 8, 300, {}};
        case 7: return {"Gun Crew", 0.6f, 1.8f, 0.6f, 0, 5, 8, 300, {}};
        case 9: return {"Vehicle Crew", 0.6f, 1.8f, 0.6f, 0, 5, 8, 300, {}};
        case 15: return {"Lorry Driver", 0.6f, 1.8f, 0.6f, 0, 5, 8, 300, {}};
        case 8: return {"Flak Team", 0.8f, 1.8f, 0.8f, 0, 4, 10, 600, {"WEAPON_TYPE_VEHICLE_ANTIAIRCRAFT_20mm"}};
        case 10: return {"Grenadier Section", 0.6f, 1.8f, 0.6f, 0, 6, 14, 320, {"SMG", "GRENADE"}};
        case 12: return {"Machine-Gun Team", 0.8f, 1.8f, 0.8f, 0, 4, 10, 400, {"INFMG"}};
        case 13: return {"Tank-Hunter Team", 0.6f, 1.8f, 0.6f, 0, 5, 10, 350, {"INFAT"}};
        case 14: return {"Mortar Team", 0.8f, 1.8f, 0.8f, 0, 4, 10, 400, {"MORTAR"}};
        case 16: return {"Towed Flak Gun", 2.0f, 2.2f, 4.0f, 1, 20, 15, 800, {"WEAPON_TYPE_VEHICLE_ANTIAIRCRAFT_4x050inch"}};
        case 17: return {"Flak Carrier", 2.4f, 2.6f, 5.5f, 0, 45, 25, 800, {"WEAPON_TYPE_VEHICLE_ANTIAIRCRAFT_4x050inch"}};
        case 18: return {"Towed Anti-Tank Gun", 1.8f, 1.4f, 3.6f, 1, 20, 15, 500, {"WEAPON_TYPE_VEHICLE_TURRET_CANNON_57mm"}};
        case 19: return {"Tank Destroyer", 3.0f, 2.3f, 6.2f, 0, 38, 55, 450, {"WEAPON_TYPE_VEHICLE_CHASSIS_CANNON_75mm"}};
        case 20: return {"Field Howitzer", 2.2f, 1.8f, 5.0f, 1, 15, 15, 400, {"WEAPON_TYPE_VEHICLE_ARTILLERY_CANNON_105mm"}};
        case 21: return {"Self-Propelled Howitzer", 3.0f, 2.6f, 6.4f, 0, 35, 40, 400, {"WEAPON_TYPE_VEHICLE_ARTILLERY_CANNON_105mm", "HULLMG"}};
        case 22: return {"Scout Car", 1.7f, 1.8f, 3.4f, 2, 80, 18, 600, {"MG"}};
        case 23: return {"Battle Tank", 3.1f, 2.6f, 6.6f, 0, 40, 60, 400, {"WEAPON_TYPE_VEHICLE_TURRET_CANNON_75mm", "MG"}};
        case 24: return {"Amphibious Carrier", 2.5f, 2.6f, 9.2f, 3, 30, 20, 400, {"PINTLEMG"}};
        case 25: return {"Troop Lorry", 2.3f, 2.8f, 6.5f, 3, 65, 10, 350, {"PINTLEMG"}};
        case 26: return {"Supply Lorry", 2.3f, 2.8f, 6.5f, 3, 60, 8, 350, {}};
        case 27: return {"Fighter", 11.0f, 3.4f, 9.0f, 0, 560, 15, 1000, {"AIRGUNS", "AIRCANNON"}};
        case 28: return {"Attack Bomber", 15.0f, 4.0f, 11.0f, 0, 450, 25, 800, {"BOMB", "AIRGUNNER"}};
        case 29: return {"Heavy Bomber", 30.0f, 5.5f, 22.0f, 0, 420, 35, 800, {"HEAVYBOMB", "HEAVYBOMB", "AIRTURRET"}};
        case 30: return {"Scout Plane", 12.0f, 3.2f, 9.0f, 0, 480, 10, 1500, {"AIRGUNNER"}};
        // Slow enough over the drop zone for its five paratroopers to jump 700 ms apart once
        // the door is open.
        case 31: return {"Transport Plane", 29.0f, 5.0f, 20.0f, 0, 250, 15, 800, {}};
        case 32: return {"Battleship", 33.0f, 40.0f, 250.0f, 0, 55, 200, 2000, {"BIGGUN", "BIGGUN", "BIGGUN", "SHIPFLAK"}};
        case 33: return {"Cruiser", 20.0f, 30.0f, 185.0f, 0, 60, 100, 2000, {"NAVALGUN", "NAVALGUN", "SHIPFLAK"}};
        case 34: return {"Aircraft Carrier", 32.0f, 35.0f, 260.0f, 0, 55, 120, 2500, {"SHIPFLAK", "SHIPFLAK"}};
        case 35: return {"Destroyer", 11.0f, 20.0f, 110.0f, 0, 65, 60, 2000, {"NAVALGUN", "NAVALGUN", "SHIPFLAK"}};
        case 36: return {"Submarine", 7.0f, 9.0f, 75.0f, 0, 35, 40, 1200, {"WEAPON_TYPE_VEHICLE_TURRET_CANNON_105mm"}};
        case 37: return {"Troopship", 18.0f, 25.0f, 140.0f, 0, 30, 30, 1500, {"SHIPFLAK"}};
        case 40: return {"Flying Bomb", 5.3f, 1.4f, 8.3f, 0, 640, 5, 0, {"WEAPON_TYPE_BOMB_V1"}};
        case 41: return {"Ballistic Rocket", 1.7f, 14.0f, 1.7f, 0, 5000, 5, 0, {"WEAPON_TYPE_BOMB_V2"}};
        case 42: return {"Atomic Bomb", 1.5f, 1.5f, 3.2f, 0, 1, 5, 0, {"WEAPON_TYPE_BOMB_ATOMIC"}};
        case kTypeSpy: return {"Agent", 0.6f, 1.8f, 0.6f, 0, 6, 8, 400, {"SMG"}};
        case kTypeHero: return {"Hero", 0.6f, 1.8f, 0.6f, 0, 7, 20, 400, {"SMG", "RIFLE"}};
        default: return {"Section", 0.6f, 1.8f, 0.6f, 0, 5, 10, 300, {"RIFLE"}};
    }
}

// The weapon a nation's model carries for a token of the sheets: the same part of the armoury in
// each nation's own calibre (German 7.92 mm, Japanese 7.7 mm, Italian 8 mm, American .30 inch,
// British 7.7 mm, Soviet 7.62 mm, French 7.5 mm machine guns; bombs in kilograms or pounds). A
// name that is no token is a weapon name already.
std::string NationWeapon(const char* token, int nation) {
    static const char* const kMgCalibre[8] = {"7_92mm", "7_7mm", "8mm", "030inch", "7_7mm", "7_62mm", "7_5mm", "7_92mm"};
    static const char* const kHullMg[8] = {"7_92mm", "7_7mm", "8mm", "030inch", "7_7mm", "7_62mm", "7_5mm", "7_92mm"};
    static const char* const kAirGuns[8] = {"2x7_92mm", "2x7_7mm", "2x12_7mm", "4x050inch", "8x030inch", "2x7_62mm", "4x7_5mm", "2x7_92mm"};
    static const char* const kAirCannon[8] = {"CANNON_2x20mm", "CANNON_2x20mm", "MACHINE_GUN_2x12_7mm", "MACHINE_GUN_2x050inch",
                                              "CANNON_4x20mm", "CANNON_20mm", "CANNON_20mm", "CANNON_20mm"};
    static const char* const kAirGunner[8] = {"7_92mm", "7_7mm", "12_7mm", "050inch", "7_7mm", "12_6mm", "7_5mm", "7_92mm"};
    static const char* const kAirTurret[8] = {"TOTAL_MOBILITY_TURRET_MACHINE_GUN_20mm", "TOTAL_MOBILITY_TURRET_MACHINE_GUN_7_7mm",
                                              "TOTAL_MOBILITY_TURRET_MACHINE_GUN_2x7_7mm", "TOTAL_MOBILITY_TURRET_MACHINE_GUN_2x050inch",
                                              "TOTAL_MOBILITY_TURRET_MACHINE_GUN_2x7_7mm", "MOBILE_MACHINE_GUN_12_7mm",
                                              "MOBILE_MACHINE_GUN_2x7_7mm", "LIMITED_MOBILITY_TURRET_MACHINE_GUN_2x050inch"};
    const bool pounds = nation == 3 || nation == 4;
    const int n = nation >= 0 && nation < 8 ? nation : 7;
    const std::string t = token;
    if (t == "RIFLE") return "WEAPON_TYPE_INFANTRY_RIFLE";
    if (t == "SNIPER") return "WEAPON_TYPE_INFANTRY_SNIPER_RIFLE";
    if (t == "SMG") return "WEAPON_TYPE_INFANTRY_SUBMACHINE_GUN";
    if (t == "INFMG") return "WEAPON_TYPE_INFANTRY_MACHINE_GUN";
    if (t == "INFAT") return "WEAPON_TYPE_INFANTRY_ANTITANK_WEAPON";
    if (t == "MORTAR") return "WEAPON_TYPE_INFANTRY_MORTAR";
    if (t == "GRENADE") return "WEAPON_TYPE_INFANTRY_GRENADE";
    if (t == "MG") return std::string("WEAPON_TYPE_VEHICLE_TURRET_MACHINE_GUN_") + kMgCalibre[n];
    if (t == "HULLMG") return std::string("WEAPON_TYPE_VEHICLE_CHASSIS_MACHINE_GUN_") + kHullMg[n];
    if (t == "PINTLEMG") {
        if (n == 0) return "WEAPON_TYPE_VEHICLE_OUTSIDE_LIMITED_MOBILITY_MACHINE_GUN_7_92mm";
        if (n == 3) return "WEAPON_TYPE_VEHICLE_OUTSIDE_TOTAL_MOBILITY_OPERATOR_MACHINE_GUN_030inch";
        return std::string("WEAPON_TYPE_VEHICLE_TURRET_MACHINE_GUN_") + kMgCalibre[n];
    }
    if (t == "AIRGUNS") return std::string("WEAPON_TYPE_AIRCRAFT_FIXED_MACHINE_GUN_") + kAirGuns[n];
    if (t == "AIRCANNON") return std::string("WEAPON_TYPE_AIRCRAFT_FIXED_") + kAirCannon[n];
    if (t == "AIRGUNNER") return std::string("WEAPON_TYPE_AIRCRAFT_MOBILE_MACHINE_GUN_") + kAirGunner[n];
    if (t == "AIRTURRET") return std::string("WEAPON_TYPE_AIRCRAFT_") + kAirTurret[n];
    if (t == "BOMB") return pounds ? "WEAPON_TYPE_AIRCRAFT_BOMB_500lb" : "WEAPON_TYPE_AIRCRAFT_BOMB_250Kg";
    if (t == "HEAVYBOMB") return pounds ? "WEAPON_TYPE_AIRCRAFT_BOMB_1000lb" : "WEAPON_TYPE_AIRCRAFT_BOMB_500Kg";
    if (t == "NAVALGUN") return "WEAPON_TYPE_NAVAL_ARTILLERY_TURRET_CANNON_150mm";
    if (t == "BIGGUN") return "WEAPON_TYPE_NAVAL_ARTILLERY_TURRET_CANNON_380mm";
    if (t == "SHIPFLAK") return "WEAPON_TYPE_VEHICLE_ANTIAIRCRAFT_4x20mm";
    return t;
}

// The two great shared ships carry the turret layout the battle expects of models 800 and 801:
// three triple turrets (the third aft) and ten twin secondary mounts, five along each side; five
// turrets (three aft) and a twin secondary gun on each side.
T_TypeSheet SharedShipSheet(int id, int type) {
    T_TypeSheet sheet = SheetOf(type);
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
        case 16: return {false, 0, 0, 0, 74.48f, -1};  // the flak gun's outriggers swing out wide
        case 18: return {false, 0, 0, 0, 34.38f, -1};
        case 20: return {false, 0, 0, 0, 28.65f, -1};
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

// The wreck's debris: the American vehicles' own pieces, everyone else's the general ones; the
// aircraft by size.
const char* DebrisGroupOf(int unitClass, int type, int nation) {
    if (unitClass == kAerial) return type == 27 || type == 30 ? "FRAGAIRUNIT_0070" : type == 31 ? "FRAGAIRUNIT_0090" : "FRAGAIRUNIT_0080";
    if (unitClass == kNaval) return "FRAGUNGE_03";
    if (unitClass != kVehicle) return nullptr;
    const int size = type == 22 || type == 25 || type == 26 ? 0 : type == 23 || type == 19 || type == 21 ? 2 : 1;
    static const char* const kAmerican[3] = {"FRAGUNUS_00", "FRAGUNUS_01", "FRAGUNUS_02"};
    static const char* const kGeneral[3] = {"FRAGUNGE_00", "FRAGUNGE_01", "FRAGUNGE_02"};
    return nation == 3 ? kAmerican[size] : kGeneral[size];
}

// The type an id's place in the numbering gives it; -1 outside the campaign's ids.
int RangeType(int id) {
    if (CrewUnitType(id) >= 0) return CrewUnitType(id);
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
    for (int id : BattleUnitIds()) {
        T_BattleUnitContent row;
        row.id = id;
        if (!BattleKindOfUnit(id, &row.unitClass, &row.type)) continue;
        row.nation = id < kPlayableCount * 100           ? id / 100
                     : id >= 980                           ? id - 980
                     : IsHeroUnit(id)                      ? id - kFirstHeroUnit
                                                           : kSharedNation;
        T_TypeSheet sheet = SharedShipSheet(id, row.type);
        const bool crew = CrewUnitType(id) >= 0;
        // The anti-aircraft gunner shares the flak team's type but mans the vehicle's guns.
        if (crew && row.type == 8) sheet = {"Flak Gunner", 0.6f, 1.8f, 0.6f, 0, 5, 8, 600, {}};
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
            static std::string heavyGun[8];
            heavyGun[row.nation] = std::string("WEAPON_TYPE_VEHICLE_TURRET_CANNON_") + kHeavyGun[row.nation];
            sheet.weapons = {heavyGun[row.nation].c_str(), "MG", "HULLMG"};
        }
        // A nation's later models (tens digit) are better armoured and armed.
        const int mark = id < kPlayableCount * 100 && !crew ? id % 100 / 10 : 0;
        char name[64];
        if (crew)
            std::snprintf(name, sizeof name, "%s", sheet.name);
        else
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
            if (weapon != nullptr) row.weapons.push_back(fixeddata::WeaponTypeByName(NationWeapon(weapon, row.nation).c_str()));
        }
        row.vision = sheet.vision;
        row.footprintCells = 1;
        row.debrisGroup = DebrisGroupOf(row.unitClass, row.type, row.nation);
        // The docks' ships carry armies, as the campaign's unit table says.
        row.transport = UnitTransport(id);
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace worldgen
