// The unit and weapon ids of the unit table and weapon table that the battle rules single out:
// ships, the generals, their jeeps, the amphibious vehicles and the multi-barrel cannons. Every
// rule that names such an id asks here, and the generated tables give each id the kind listed.
#pragma once

#include <array>

namespace unit_ids {

// ---- Ships
inline constexpr int kFirstShipModel = 800;
inline constexpr int kLastShipModel = 805;
// The two ships with broadside guns and rear turrets that start facing aft.
inline constexpr int kBroadsideShipA = 800;
inline constexpr int kBroadsideShipB = 801;

constexpr bool IsShipModel(int model) { return model >= kFirstShipModel && model <= kLastShipModel; }
// The first weapon index that fires as a broadside gun; -1 for a ship without broadsides.
constexpr int FirstBroadsideWeapon(int model) {
    return model == kBroadsideShipA ? 3 : (model == kBroadsideShipB ? 5 : -1);
}
constexpr bool IsBroadsideWeapon(int model, int weapon) {
    return FirstBroadsideWeapon(model) >= 0 && weapon >= FirstBroadsideWeapon(model);
}
// The weapons whose turret dummy starts turned by pi.
constexpr bool IsAftTurretWeapon(int model, int weapon) {
    return (model == kBroadsideShipA && weapon == 2) || (model == kBroadsideShipB && weapon >= 2 && weapon <= 4);
}

// ---- The nations' generals (950 + nation). An objects file treats them as guns with a crew: the
// "crew" made just before is the nation's jeep, the general's car.
inline constexpr int kFirstCrewedGunModel = 950;
inline constexpr int kLastCrewedGunModel = 956;
// The general model with neither a general's object nor a prop-bone object.
inline constexpr int kBareGeneralModel = 951;

constexpr bool IsCrewedGunModel(int model) { return model >= kFirstCrewedGunModel && model <= kLastCrewedGunModel; }
// The unit created just before a general from an objects file (his jeep): 68 for 950, 953 and 954,
// 67 for the others, plus (gun - 950) x 100; -1 for a model outside 950..956.
constexpr int GunCrewModel(int gun) {
    if (!IsCrewedGunModel(gun)) return -1;
    const bool sixtyEight = gun == 950 || gun == 953 || gun == 954;
    return (gun - kFirstCrewedGunModel) * 100 + (sixtyEight ? 68 : 67);
}

// ---- Vehicles
inline constexpr std::array<int, 7> kJeepModels = {68, 167, 267, 368, 468, 567, 667};
inline constexpr std::array<int, 2> kAmphibiousModels = {360, 361};
// The vehicle whose running blend is not restarted while it stands.
inline constexpr int kSteadyBlendVehicle = 332;

constexpr bool IsJeepModel(int model) {
    for (int jeep : kJeepModels)
        if (jeep == model) return true;
    return false;
}
constexpr bool IsAmphibiousModel(int model) {
    for (int amphibious : kAmphibiousModels)
        if (amphibious == model) return true;
    return false;
}

// ---- Weapons
// The cannon a vehicle's gun is weighed against for its firing sound.
inline constexpr int kReferenceCannonWeapon = 15;
inline constexpr int kQuadCannonWeapon = 37;
inline constexpr int kTwinCannonWeapon = 39;
inline constexpr int kAntiaircraftCannonWeapon = 41;

// A shot of these at an aircraft bursts in the air.
constexpr bool IsAirBurstWeapon(int weapon) {
    return weapon >= kQuadCannonWeapon && weapon <= kAntiaircraftCannonWeapon;
}
// The anti-aircraft cannons of the ships' air bursts.
constexpr bool IsShipFlakWeapon(int weapon) {
    return weapon == kQuadCannonWeapon || weapon == kTwinCannonWeapon || weapon == kAntiaircraftCannonWeapon;
}

// One row a special id: its number, what it is, for listings and the data tools, and the kind the
// tables must give it: a unit's class and type (idclase, idtipo), a weapon's class and barrels
// (clase, numcanones).
struct T_SpecialId {
    int id;
    bool weapon;  // a Weapons.xml id rather than a unit id
    const char* what;
    int kindClass;
    int kindType;
};
// Every id above, units first in ascending order, then weapons.
const std::array<T_SpecialId, 23>& GetSpecialIds();

}  // namespace unit_ids
