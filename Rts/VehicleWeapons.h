// The weapon controls of a vehicle: for each weapon of its type, which model parts turn and
// elevate it, its barrels with their recoil and muzzle flash, and the figures the firing reads.
#pragma once

#include <cstdint>
#include <vector>

// One barrel of a vehicle weapon.
struct T_WeaponBarrel {
    std::int32_t reserved = 0;
    std::int32_t partCount = 1;
    // Parts that recoil.
    std::vector<std::int32_t> parts;
    std::int32_t muzzlePart = -1;
    // Machine guns: a point on the line of fire.
    std::int32_t endPart = -1;
    // Displacement along the barrel; negative is pushed back.
    float recoil = 0.0f;
    std::int32_t flashEffect = -1;
    std::int32_t flashEffectCheck = -1;
    std::uint32_t lastSoundTime = 0;
};

struct T_WeaponControl {
    static constexpr const char* kClassName = "T_WeaponControl";
    // Weapons.xml id.
    std::int32_t weaponId = 0;
    // Absolute heading for hull-fixed weapons, relative to the hull for turret weapons.
    float targetYaw = 0.0f;
    float yawRate = 0.0f;
    // x angle of the pitch part; negative raises the gun.
    float targetPitch = 0.0f;
    float pitchRate = 0.0f;
    std::int32_t barrelCount = 0;
    std::vector<T_WeaponBarrel> barrels;
    // 1 "Chasis" for hull-fixed weapons, 2 "Torreta" for turret weapons.
    std::int32_t yawPart = -1;
    std::int32_t pitchPart = -1;
};

namespace vehicleweapons {

// Weapons.xml "clase".
enum : int {
    WEAPON_CLASS_RIFLE = 0,
    WEAPON_CLASS_SUBMACHINE_GUN = 1,
    WEAPON_CLASS_MACHINE_GUN = 2,
    WEAPON_CLASS_CANNON = 3,
    WEAPON_CLASS_ARTILLERY_CANNON = 4,
    WEAPON_CLASS_ANTIAIRCRAFT_CANNON = 5,
    WEAPON_CLASS_ROCKET_LAUNCHER = 6,
    WEAPON_CLASS_GRENADE = 7,
    WEAPON_CLASS_BOMB = 8,
};
// "tiporotacion".
enum : int { ROTATION_UNIT = 0, ROTATION_TURRET = 1, ROTATION_LIMITED_TURRET = 2 };
// "tipoproyectil".
enum : int { DIRECT_SHOT = 0, PARABOLIC_SHOT = 1, FREE_FALL = 2 };

// Gun elevation limits (x angle): 35 degrees up, 4 degrees down.
constexpr float kMaxElevation = -0.61086524f;
constexpr float kMaxDepression = 0.06981317f;
constexpr float kElevateRate = 0.19634955f;
constexpr float kMinTurnRate = 0.017453292f;
// Speed of the launch a gun aims and fires with.
constexpr float kShellSpeed = 100.0f;
// More shots than this in one frame are a broken reload time, not a weapon.
constexpr int kMaxShotsPerFrame = 32;
// Barrels of a many-barrelled gun fire in turn among the first four.
constexpr int kBarrelCycle = 4;

// A machine-gun shot hits when a random value is divisible by this: a tenth of the distance over
// 1 + the experience level, plus 1.
int MachineGunHitDivisor(float distance, float experience);

}  // namespace vehicleweapons
