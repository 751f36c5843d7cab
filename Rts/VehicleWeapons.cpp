// A vehicle's weapons: the controls that turn turret, guns and hull toward the target, the
// aiming test, and the shots: machine guns hit or miss at once, cannons throw a shell or strike
// along a ray.
#include "Rts/VehicleWeapons.h"

#include <algorithm>
#include <cmath>

#include "Comun/AffineParts.h"
#include "Comun/FixedDataManager.h"
#include "Comun/Geometry.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/BattleUnits.h"
#include "Rts/BulletManager.h"
#include "Rts/InfantryFire.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSControl.h"
#include "Rts/ScenarioObjects.h"
#include "Rts/UnitSounds.h"
#include "Rts/VehicleEffects.h"
#include "Rts/VehicleUnit.h"
#include "Rts/SingledOutIds.h"

using namespace vehicleweapons;

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kPi = 3.14159265f;
// Angle gaps below this many radians count as already aligned, so turret and gun stop moving
// instead of trembling around their target.
constexpr float kTurnEpsilon = 0.00001f;
// Weapons the sounds and air bursts single out.
constexpr int kWeaponReferenceCannon = unit_ids::kReferenceCannonWeapon;
constexpr int kWeaponQuadGun = unit_ids::kQuadCannonWeapon;
constexpr int kWeaponTwinGun = unit_ids::kTwinCannonWeapon;
constexpr int kWeaponHeavyFlak = unit_ids::kAntiaircraftCannonWeapon;
// A vehicle's shell (projectile type).
constexpr int kShellBullet = 1;

// Gives null for an id without weapon data; each caller tests for that before reading a field.
const TF_RTSWeapon* VehicleWeaponData(std::int32_t weaponId) {
    return CFixedDataManager::GetInstancePtr()->GetWeaponData(weaponId);
}

// Brings an angle into one turn starting at 0: -0.5 becomes 5.783. A NaN or infinite angle becomes
// 0, so it cannot spread into the part rotations.
float VehicleWrap(float a) {
    if (!std::isfinite(a)) return 0.0f;
    a = std::fmod(a, kTwoPi);
    return a < 0.0f ? a + kTwoPi : a;
}

// a - b into (-pi, pi].
float VehicleTurnGap(float a, float b) {
    // Takes the short way round. For a = 6.2 and b = 0.1 the wrapped difference is 6.1, above pi,
    // so the result is -0.183 and not almost a full turn.
    float d = VehicleWrap(a - b);
    return d > kPi ? d - kTwoPi : d;
}

// A zero-length vector yields the z axis, which avoids a division by zero when two parts share a
// position.
vector3<float> VehicleNormalised(const vector3<float>& v) {
    const float l = v.Length();
    return l > 0.0f ? v * (1.0f / l) : vector3<float>{0.0f, 0.0f, 1.0f};
}

// Uniform in first..last (both included) from the unit's own stream.
int VehicleDraw(CRandomizer& random, int first, int last) {
    // For 22..25 the modulus is 4, giving 22 plus 0 to 3. The last value must not be below the
    // first: a modulus of 0 would be a division by zero.
    return first + static_cast<int>(random.Mix() % static_cast<std::uint32_t>(last - first + 1));
}

void VehiclePlay(int sound, const vector3<float>& at) { RTSUnitSounds::Sounds().PlaySound3D(sound, at); }

}  // namespace

// Gives n for a one-in-n chance to hit; MachineGunBurst draws against it. Experience counts in
// whole levels of 100: at distance 100 with 250 experience the level is 2, 10 / 3 is cut to 3, and
// the result is 4. The added 1 keeps a point-blank shot from giving a divisor of 0.
int vehicleweapons::MachineGunHitDivisor(float distance, float experience) {
    const float level = std::floor(experience / 100.0f);
    return static_cast<int>(distance * 0.1f / (1.0f + level)) + 1;
}

namespace {
// One switch for all vehicles, not one per unit: when on, ScanWithTurret also turns the turrets of
// vehicles that stand still.
bool g_idleTurretScan = false;
}

void C_RTSVehicleUnit::SetIdleTurretScan(bool on) { g_idleTurretScan = on; }

const T_WeaponControl* C_RTSVehicleUnit::GetWeaponControl(int i) const {
    return i >= 0 && i < weaponControlCount ? &weaponControls[static_cast<std::size_t>(i)] : nullptr;
}

// Links each weapon slot of the unit record to the model parts that turn it, raise it and mark its
// muzzle. A unit without a record or without weapons succeeds too, with a control count of 0.
bool C_RTSVehicleUnit::CreateWeaponControls() {
    weaponControls.clear();
    weaponControlCount = 0;
    const TF_RTSUnit* record = GetRecord();
    if (!record || record->narmas <= 0) return true;
    // A count beyond the listed weapons names nothing.
    const int count = std::min<int>(record->narmas, static_cast<int>(record->idarma.size()));
    weaponControls.resize(static_cast<std::size_t>(count));
    // These counters run across all weapons of the vehicle, so a second hull or coaxial gun takes
    // the next set of parts and not the first set again.
    int hullGun = 0, coaxialGun = 0;
    bool firstCannon = true;
    for (int j = 0; j < count; ++j) {
        T_WeaponControl& control = weaponControls[static_cast<std::size_t>(j)];
        control.weaponId = record->idarma[static_cast<std::size_t>(j)];
        const TF_RTSWeapon* weapon = VehicleWeaponData(control.weaponId);
        // A weapon without data still keeps its slot, because a control's index must stay equal to
        // the weapon index used with m_mec.
        if (!weapon) continue;
        control.barrelCount = std::max(0, weapon->numcanones);
        control.barrels.resize(static_cast<std::size_t>(control.barrelCount));
        for (int k = 0; k < control.barrelCount; ++k) {
            T_WeaponBarrel& barrel = control.barrels[static_cast<std::size_t>(k)];
            switch (weapon->clase) {
                case WEAPON_CLASS_MACHINE_GUN:
                    // Once the model's machine gun parts are used up, further barrels get no
                    // parts.
                    if (weapon->tiporotacion == ROTATION_UNIT && hullGun < vehicleparts::kHullMGs) {
                        const int m = hullGun++;
                        barrel.parts = {vehicleparts::HULL_MG + m};
                        barrel.muzzlePart = vehicleparts::HULL_MG_MUZZLE + m;
                        barrel.endPart = vehicleparts::HULL_MG_END + m;
                        control.pitchPart = vehicleparts::HULL_MG + m;
                    } else if (weapon->tiporotacion == ROTATION_TURRET && coaxialGun < vehicleparts::kCoaxMGs) {
                        const int n = coaxialGun++;
                        barrel.parts = {vehicleparts::COAX_MG + n};
                        barrel.muzzlePart = vehicleparts::COAX_MG_MUZZLE + n;
                        barrel.endPart = vehicleparts::COAX_MG_END + n;
                        control.pitchPart = vehicleparts::COAX_MG + n;
                    }
                    break;
                case WEAPON_CLASS_CANNON:
                case WEAPON_CLASS_ARTILLERY_CANNON: {
                    // The flag changes with each barrel, not each weapon: the first cannon barrel
                    // takes the CANNON parts, and every later one, in the same weapon or another,
                    // takes CANNON_B.
                    const int base = firstCannon ? vehicleparts::CANNON : vehicleparts::CANNON_B;
                    firstCannon = false;
                    // A cannon may be modelled in up to three sliding pieces; the first is taken
                    // for granted and the next two count only if the model has them. The muzzle
                    // marker sits at a fixed offset of 3, however many pieces there are.
                    int parts = 1;
                    if (GetPart(base + 1)) ++parts;
                    if (GetPart(base + 2)) ++parts;
                    barrel.partCount = parts;
                    for (int p = 0; p < parts; ++p) barrel.parts.push_back(base + p);
                    barrel.muzzlePart = base + 3;
                    // Cannons on the second part set also elevate through the first cannon's part,
                    // so SharesPitchPartWithEarlier leaves the movement to the earlier weapon.
                    control.pitchPart = vehicleparts::CANNON;
                    break;
                }
                case WEAPON_CLASS_ANTIAIRCRAFT_CANNON:
                    if (k < vehicleparts::kMultiBarrels) {
                        barrel.parts = {vehicleparts::MULTI_BARREL + k};
                        barrel.muzzlePart = vehicleparts::MULTI_MUZZLE + k;
                    }
                    control.pitchPart = vehicleparts::CANNON;
                    break;
                default:
                    break;
            }
            // The count is at least 1 even for a barrel with an empty part list, so code that
            // needs a part must test the list itself, as CannonShot does.
            barrel.partCount = static_cast<std::int32_t>(std::max<std::size_t>(1, barrel.parts.size()));
        }
        if (weapon->tiporotacion == ROTATION_UNIT)
            control.yawPart = vehicleparts::CHASSIS;
        else if (weapon->tiporotacion == ROTATION_TURRET || weapon->tiporotacion == ROTATION_LIMITED_TURRET)
            control.yawPart = vehicleparts::TURRET;
    }
    weaponControlCount = count;
    return true;
}

void C_RTSVehicleUnit::ReleaseWeaponControls() {
    IRTSVehicleEffects& effects = RTSVehicleEffects::Effects();
    // Effect slots can be reused. A flash is stopped only while its slot still holds the id noted
    // at the start; otherwise some other effect would be cut off.
    for (T_WeaponControl& control : weaponControls)
        for (T_WeaponBarrel& barrel : control.barrels)
            if (barrel.flashEffect >= 0 && effects.GetEffectId(barrel.flashEffect) == barrel.flashEffectCheck)
                effects.StopEffect(barrel.flashEffect);
    weaponControls.clear();
    weaponControlCount = 0;
}

// Weapons can hang on one turret. Only the first of them may turn it, or it would move several
// times in one frame. The index is not checked here, so callers must pass a valid one.
bool C_RTSVehicleUnit::SharesYawPartWithEarlier(int i) const {
    const int part = weaponControls[static_cast<std::size_t>(i)].yawPart;
    for (int j = 0; j < i; ++j)
        if (weaponControls[static_cast<std::size_t>(j)].yawPart == part) return true;
    return false;
}

bool C_RTSVehicleUnit::SharesPitchPartWithEarlier(int i) const {
    const int part = weaponControls[static_cast<std::size_t>(i)].pitchPart;
    for (int j = 0; j < i; ++j)
        if (weaponControls[static_cast<std::size_t>(j)].pitchPart == part) return true;
    return false;
}

// Returns -1 when the weapon has no data.
int C_RTSVehicleUnit::RotationOf(int i) const {
    const TF_RTSWeapon* weapon = VehicleWeaponData(weaponControls[static_cast<std::size_t>(i)].weaponId);
    return weapon ? weapon->tiporotacion : -1;
}

// Runs each weapon in the order aim, traverse, elevate, fire, so the aiming test in FireWeapon
// sees this frame's angles. Without a target it can shoot at, a weapon still finishes turning
// toward the last angles it was given.
void C_RTSVehicleUnit::UpdateWeapons() {
    // The smaller of the two counts keeps i valid both in the controls and in m_mec.
    const int count = std::min(weaponControlCount, m_mec.GetNumWeapons());
    if (count <= 0) return;
    for (int i = 0; i < count; ++i) {
        if (m_mec.HasTargetAssigned(i) && m_mec.CanShootTarget(i)) {
            AimWeapon(i);
            TraverseTurret(i);
            ElevateGun(i);
            FireWeapon(i);
            // A shot can leave this vehicle itself destroyed, and the remaining weapons must then
            // not act.
            if (IsDestroyed()) return;
        } else {
            TraverseTurret(i);
            ElevateGun(i);
        }
    }
}

// Only works out the wanted angles and moves no part; TraverseTurret and ElevateGun do the
// turning. For a hull gun the result goes to wantedHeading as well.
void C_RTSVehicleUnit::AimWeapon(int i) {
    if (i < 0 || i >= weaponControlCount) return;
    T_WeaponControl& control = weaponControls[static_cast<std::size_t>(i)];
    const TF_RTSWeapon* weapon = VehicleWeaponData(control.weaponId);
    if (!weapon) return;
    const vector3<float> target = m_mec.GetTargetPos(i);
    bool hasError = false;
    float error = 0.0f;
    if (weapon->tiporotacion == ROTATION_UNIT) {
        // A hull-fixed gun aims with the whole vehicle, which only turns on the spot.
        if (m_speed == 0.0f) {
            const vector3<float>& at = GetPositionVector();
            control.targetYaw = VehicleWrap(VectorAngleY(vector3<float>{target.x - at.x, 0.0f, target.z - at.z}));
            error = VehicleTurnGap(GetHeading(), control.targetYaw);
            hasError = true;
            // The first hull-fixed weapon alone steers the vehicle, so two such guns with
            // different targets do not pull the heading back and forth.
            if (!SharesYawPartWithEarlier(i)) wantedHeading = control.targetYaw;
        }
    } else if (CDynamicObject* yawPart = GetPart(control.yawPart)) {
        const vector3<float> from = yawPart->GetPosition();
        // A turret's yaw is kept relative to the hull, so the heading is taken off the world
        // bearing: bearing 1.0 with heading 1.5 gives -0.5, stored as 5.783. Hull guns keep a
        // world angle instead, and IsWeaponAimed makes the same distinction.
        control.targetYaw =
            VehicleWrap(VectorAngleY(vector3<float>{target.x - from.x, 0.0f, target.z - from.z}) - GetHeading());
        error = VehicleTurnGap(GetPartAngles(control.yawPart).y, control.targetYaw);
        hasError = true;
    }
    // The alert goes out once the barrel is within 45 degrees of the target, well before it may
    // fire. Without a measured error, as for a hull gun on the move, none is sent.
    if (hasError && std::fabs(error) < kPi * 0.25f) AlertUnitsAboutShot(i, kEventAimed);

    CDynamicObject* pitchPart = GetPart(control.pitchPart);
    if (!pitchPart) return;
    pitchPart->InvalidateTransform();
    const vector3<float> from = pitchPart->GetPosition();
    const float dx = target.x - from.x, dz = target.z - from.z;
    const float horizontal = std::sqrt(dx * dx + dz * dz);
    // A direct shot points straight at the target: 3 units up at 4 units away gives -atan(3/4),
    // about -0.64. With the target right above or below the gun the bearing is undefined and the
    // old pitch stays.
    if (weapon->tipoproyectil == DIRECT_SHOT) {
        // Negative raises the gun: a target above is met with a negative angle.
        if (horizontal >= 0.00001f) control.targetPitch = -std::atan2(target.y - from.y, horizontal);
    } else if (weapon->tipoproyectil == PARABOLIC_SHOT && !control.barrels.empty() &&
               GetPart(control.barrels[0].muzzlePart)) {
        // A lobbed shot takes its elevation from the launch velocity that carries a shell from the
        // first barrel's muzzle to the target at kShellSpeed, using climb speed over flat speed.
        vector3<float> launch{};
        if (ComputeBallisticVelocity(GetPart(control.barrels[0].muzzlePart)->GetPosition(), target, kShellSpeed,
                                     launch)) {
            const float flat = std::sqrt(launch.x * launch.x + launch.z * launch.z);
            control.targetPitch = -std::atan2(launch.y, flat);
        }
    }
    // The hull's own slope along the aim takes its share of the elevation.
    if (horizontal >= 0.00001f) {
        // This row of the rotation serves as the hull's up direction. With the hull's front tilted
        // up by 0.1 toward the target, rise is tan(0.1) and 0.1 is added to the pitch; as negative
        // raises, the gun lifts that much less.
        const vector3<float> up{m_rotation[4], m_rotation[5], m_rotation[6]};
        const vector3<float> along{dx / horizontal, 0.0f, dz / horizontal};
        // With the hull on its side up.y nears 0 and the division below would blow up, so the
        // slope is left out.
        if (std::fabs(up.y) > 0.00001f) {
            const float rise = -(up.x * along.x + up.z * along.z) / up.y;
            control.targetPitch += std::atan(rise);
        }
    }
}

void C_RTSVehicleUnit::TraverseTurret(int i) {
    if (i < 0 || i >= weaponControlCount) return;
    T_WeaponControl& control = weaponControls[static_cast<std::size_t>(i)];
    const int rotation = RotationOf(i);
    if (rotation != ROTATION_TURRET && rotation != ROTATION_LIMITED_TURRET) return;
    // A part shared with an earlier weapon has already been turned this frame.
    if (control.yawPart < 0 || SharesYawPartWithEarlier(i)) return;
    const float d = VehicleTurnGap(GetPartAngles(control.yawPart).y, control.targetYaw);
    if (std::fabs(d) < kTurnEpsilon) return;
    const float dt = frameSeconds;
    const TF_RTSUnit* record = GetRecord();
    // Turret speed follows the vehicle's top speed: velmax 36 gives 10 after the scaling and,
    // without a bonus, a highest turn rate of 1 radian a second.
    const float maxSpeed = record ? ApplyVorodanBonus(CBonus::MAX_SPEED, record->velmax * 0.2777778f) : 0.0f;
    const float maxRate = 0.1f * maxSpeed;
    // Near the target the wanted rate shrinks with the remaining gap, which brakes the turret; the
    // lower bound keeps it from creeping toward the end without arriving.
    const float wanted = std::max(std::min(maxRate, std::fabs(d)), kMinTurnRate);
    // At a quarter of the highest rate per second, a turret at rest needs four seconds to reach
    // full speed.
    const float change = maxRate * 0.25f * dt;
    if (control.yawRate < wanted)
        control.yawRate = std::min(wanted, control.yawRate + change);
    else
        control.yawRate = std::max(wanted, control.yawRate - change);
    // When the gap is smaller than this frame's step, exactly the gap is turned, so the turret
    // does not swing past and back. The gap is current minus wanted, hence the reversed sign in
    // the rotation.
    const float step = control.yawRate * dt;
    if (std::fabs(d) < step)
        RotateY(-d, control.yawPart);
    else
        RotateY(d > 0.0f ? -step : step, control.yawPart);
}

void C_RTSVehicleUnit::ElevateGun(int i) {
    if (i < 0 || i >= weaponControlCount) return;
    T_WeaponControl& control = weaponControls[static_cast<std::size_t>(i)];
    if (control.pitchPart < 0 || SharesPitchPartWithEarlier(i)) return;
    const float current = GetPartAngles(control.pitchPart).x;
    if (std::fabs(VehicleTurnGap(current, control.targetPitch)) < kTurnEpsilon) return;
    float target = control.targetPitch;
    // Wrapped angles must be signed before the clamp: 6.0 stands for -0.283, a raised gun, and
    // would otherwise be forced to the depression limit.
    if (target > kPi) target -= kTwoPi;
    // The limited angle is written back, so IsWeaponAimed compares the gun with an angle it can
    // reach. Elevation is the lower bound because negative raises the gun.
    control.targetPitch = VehicleWrap(std::clamp(target, kMaxElevation, kMaxDepression));
    const float dt = frameSeconds;
    // Starting from zero, the rate reaches its limit after one second; this method does not lower
    // it again.
    control.pitchRate = std::min(kElevateRate, control.pitchRate + kElevateRate * dt);
    const float step = control.pitchRate * dt;
    // Here the gap is wanted minus current, the opposite of TraverseTurret, so it is applied with
    // its own sign.
    const float d = VehicleTurnGap(control.targetPitch, current);
    if (std::fabs(d) < step)
        RotateX(d, control.pitchPart);
    else
        RotateX(d > 0.0f ? step : -step, control.pitchPart);
}

// True when both yaw and pitch lie within half the weapon's firing cone. It compares with the
// angles AimWeapon stored and does not look at the target's position itself.
bool C_RTSVehicleUnit::IsWeaponAimed(int i) const {
    if (i < 0 || i >= weaponControlCount || !m_mec.HasTargetAssigned(i)) return false;
    const T_WeaponControl& control = weaponControls[static_cast<std::size_t>(i)];
    const TF_RTSWeapon* weapon = VehicleWeaponData(control.weaponId);
    if (!weapon) return false;
    float half = weapon->aperturadisparo * 0.5f;
    // Vehicles must aim five times finer than static guns: a cone of 0.5 allows 0.25 to each side
    // for a static gun, but 0.05 for a vehicle.
    if (!IsStaticGunType(m_unitType)) half *= 0.2f;
    const float yaw = weapon->tiporotacion == ROTATION_UNIT ? GetHeading() : GetPartAngles(control.yawPart).y;
    if (std::fabs(VehicleTurnGap(yaw, control.targetYaw)) > half) return false;
    return std::fabs(VehicleTurnGap(GetPartAngles(control.pitchPart).x, control.targetPitch)) <= half;
}

// Slides a part along its own forward axis. The axis is normalised first, so the amount is a
// distance even if the part is scaled.
void C_RTSVehicleUnit::MoveBarrelPart(int part, float amount) {
    CDynamicObject* object = GetPart(part);
    if (!object || amount == 0.0f) return;
    const T_Matrix44 m = ComposeAffineMatrix(object->GetAffineParts());
    const vector3<float> along = VehicleNormalised(vector3<float>{m.m31, m.m32, m.m33});
    object->Translate(along * amount);
}

void C_RTSVehicleUnit::FireWeapon(int i) {
    if (i < 0 || i >= weaponControlCount) return;
    T_WeaponControl& control = weaponControls[static_cast<std::size_t>(i)];
    const TF_RTSWeapon* weapon = VehicleWeaponData(control.weaponId);
    if (!weapon) return;
    const float dt = frameSeconds;
    // The barrels run forward again after their recoil, a unit a second.
    if (weapon->clase != WEAPON_CLASS_MACHINE_GUN) {
        // Recoil is zero at rest and negative while a barrel is pushed back. From -0.25 with
        // frames of 0.1 second it recovers by 0.1, 0.1 and then 0.05, because the smaller amount
        // is taken and the barrel stops exactly at rest.
        for (T_WeaponBarrel& barrel : control.barrels) {
            if (!(barrel.recoil < 0.0f)) continue;
            const float amount = std::min(dt, -barrel.recoil);
            barrel.recoil += amount;
            // The elevating part carries the whole gun and stays where it is; a first cannon made
            // of one piece therefore shows no slide.
            for (int part : barrel.parts)
                if (part != control.pitchPart) MoveBarrelPart(part, amount);
        }
    }
    // Tested after the recovery above, so barrels still run forward while the target is out of
    // shot range.
    if (!IsTargetInShotRange(i)) return;
    const std::uint32_t now = Now();
    // Shots are placed on the clock inside this frame. With the last shot at 1000, a reload of
    // 300, now at 1350 and a frame of 100, the frame starts at 1250 and the shot falls at 1300.
    const std::uint32_t frameStart = now - static_cast<std::uint32_t>(dt * 1000.0f);
    // A reload of 0 would fire without end.
    const std::uint32_t reload = std::max<std::uint32_t>(1, GetWeaponReloadTime(i));
    const std::uint32_t next = m_mec.GetWeaponShotTime(i) + reload;
    // Waiting time is not saved up: a weapon idle since long ago starts at the frame's beginning
    // instead of firing all the shots it missed. The signed difference keeps the order right when
    // the 32-bit clock wraps.
    std::uint32_t t = static_cast<std::int32_t>(next - frameStart) < 0 ? frameStart : next;
    int shots = 0;
    // A reload shorter than the frame gives several shots: with 30 in a frame of 100 they fall at
    // 0, 30, 60 and 90. The cap limits them after a long frame.
    while (static_cast<std::int32_t>(t - now) < 0 && shots < kMaxShotsPerFrame) {
        if (!IsWeaponAimed(i)) break;
        if (weapon->clase == WEAPON_CLASS_MACHINE_GUN) {
            MachineGunBurst(i);
        } else {
            const bool many = control.barrelCount > 1;
            float kick = 0.0f;
            if (weapon->tipoproyectil == DIRECT_SHOT)
                kick = many ? -0.2f : -0.25f;
            else if (weapon->tipoproyectil == PARABOLIC_SHOT)
                kick = -0.8f;
            // The turn counter moves on only after CannonShot, so the barrel kicked here is the
            // one that fires there.
            const int b = FiringBarrel(control);
            if (b < static_cast<int>(control.barrels.size())) {
                T_WeaponBarrel& barrel = control.barrels[static_cast<std::size_t>(b)];
                // The slide is measured from where the barrel is now: still at -0.05 with a kick
                // of -0.2 it moves -0.15 and ends exactly at -0.2. Rapid fire therefore cannot
                // push it further and further back.
                for (int part : barrel.parts)
                    if (part != control.pitchPart) MoveBarrelPart(part, kick - barrel.recoil);
                barrel.recoil = kick;
            }
            // The hull rocks back across the barrel.
            vector3<float> across{1.0f, 0.0f, 0.0f};
            // Without a pitch part the hull rocks about its own x axis.
            if (CDynamicObject* pitchPart = GetPart(control.pitchPart)) {
                const T_Matrix44& world = pitchPart->GetWorldMatrix();
                const vector3<float> side{world.m11, world.m12, world.m13};
                // Into the unit's frame (the inverse rotation's rows).
                const float* inv = m_inverseRotation;
                across = {side.x * inv[0] + side.y * inv[4] + side.z * inv[8], 0.0f,
                          side.x * inv[2] + side.y * inv[6] + side.z * inv[10]};
                across = VehicleNormalised(across);
            }
            // The angle passed on differs from the one held in recoilTarget: single barrels switch
            // between 2.5 and 2.4 degrees, several barrels between 0.5 and 0.4.
            if (!many)
                StartRecoil(across, recoilTarget <= -0.043633234f ? -0.041887905f : -0.043633234f, 0.34906587f);
            else
                StartRecoil(across, recoilTarget <= -0.008726646f ? -0.0069813174f : -0.008726646f, 0.52359879f);
            CannonShot(i);
            // One counter serves all multi-barrel weapons of the vehicle, so each of them moves
            // the others' turn on as well.
            if (many) barrelTurn = (barrelTurn + 1) % kBarrelCycle;
        }
        // Stores the shot's planned time, not the current one; otherwise each shot would lose part
        // of a frame and the rate of fire would depend on the frame rate.
        m_mec.SetWeaponShotTime(i, false, t);
        t += reload;
        ++shots;
        if (IsDestroyed()) break;
    }
    if (shots > 0) GetTimeStamps().RecordShot(now, m_mec.GetEnemy(i));
}

int C_RTSVehicleUnit::FiringBarrel(const T_WeaponControl& control) const {
    // Zero barrels also give index 0, so callers must still compare the result with the size of
    // the barrel list.
    if (control.barrelCount <= 1) return 0;
    // Two or three barrels take their turn within their own count.
    return barrelTurn % std::min(control.barrelCount, kBarrelCycle);
}

// Fires every barrel of the weapon once and settles hit or miss on the spot by a draw; the tracer
// and impact point are only for show.
void C_RTSVehicleUnit::MachineGunBurst(int i) {
    if (i < 0 || i >= weaponControlCount) return;
    T_WeaponControl& control = weaponControls[static_cast<std::size_t>(i)];
    const TF_RTSWeapon* weapon = VehicleWeaponData(control.weaponId);
    IRTSVehicleEffects& effects = RTSVehicleEffects::Effects();
    CRandomizer& random = GetRandomizer();
    const std::uint32_t now = Now();
    for (T_WeaponBarrel& barrel : control.barrels) {
        CDynamicObject* muzzlePart = GetPart(barrel.muzzlePart);
        CDynamicObject* endPart = GetPart(barrel.endPart);
        // A barrel lacking either marker part is skipped altogether: no flash, no hit and no
        // ammunition used.
        if (!muzzlePart || !endPart) continue;
        const vector3<float> muzzle = muzzlePart->GetPosition();
        const vector3<float> end = endPart->GetPosition();
        const vector3<float> direction = VehicleNormalised(end - muzzle);
        if (barrel.flashEffect >= 0 && effects.GetEffectId(barrel.flashEffect) == barrel.flashEffectCheck)
            effects.StopEffect(barrel.flashEffect);
        barrel.flashEffect = effects.StartEffect(7, muzzle, direction, 0);
        barrel.flashEffectCheck = barrel.flashEffect >= 0 ? effects.GetEffectId(barrel.flashEffect) : -1;
        // The rattle plays for about one barrel burst in 31, or once five seconds have passed
        // since this barrel's last one. The draw stands first, so the unit's random stream
        // advances the same way in both cases.
        if (random.Mix() % 31u == 0u || now - barrel.lastSoundTime > 5000u) {
            barrel.lastSoundTime = now;
            VehiclePlay(GetNation() <= 2 ? 20 : 21, muzzle);
            if (random.Mix() % 9u == 0u) {
                VehiclePlay(VehicleDraw(random, 22, 25), muzzle);
                VehiclePlay(VehicleDraw(random, 26, 29), muzzle);
            }
        }
        // Null when the enemy is no unit: the burst still flashes and uses ammunition, but does no
        // damage.
        C_RTSBaseUnit* target = RTSCasts::GetBaseUnit(m_mec.GetEnemy(i));
        if (target) {
            const vector3<float>& where = target->GetPositionVector();
            const float distance = (where - GetPositionVector()).Length();
            const int n = MachineGunHitDivisor(distance, GetExperience());
            if (random.Mix() % static_cast<std::uint32_t>(n) == 0u) {
                const float power = GetWeaponPower(i);
                const float delta =
                    0.5f * C_RTSControl::GetInstancePtr()->ComputeExplosionDamage(this, target, 0.0f, power);
                const vector3<float>& at = GetPositionVector();
                target->ModifyLife(delta, this, &at);
                if (target->GetNation() != GetNation()) {
                    // A kill earns 25, other hits a third of the damage, and infantry only a third
                    // of that: 12 damage gives 4, or 1.33 against infantry. The state is read
                    // after ModifyLife, so this hit's own effect counts.
                    float gain = target->IsDestroyed() ? 25.0f : std::fabs(delta) / 3.0f;
                    if (target->IsInfantryUnit()) gain /= 3.0f;
                    AddExperience(gain);
                }
                const vector3<float> impact{where.x + random.GetRandomFloat(-0.4f, 0.4f),
                                            where.y + random.GetRandomFloat(-0.8f, 0.8f),
                                            where.z + random.GetRandomFloat(-0.4f, 0.4f)};
                ShotTracer(3, end, impact, true);
            } else {
                VehiclePlay(VehicleDraw(random, 70, 96), where);
                // A miss lands up to 1.5 units to each side of the target on x and z, and its
                // height is then taken from the terrain so that the impact lies on the ground.
                vector3<float> impact{where.x + random.GetRandomFloat(-1.5f, 1.5f), 0.0f,
                                      where.z + random.GetRandomFloat(-1.5f, 1.5f)};
                impact.y = C_Mapa::GetInstancePtr()->GetTerrainHeight(impact.x, impact.z);
                ShotTracer(3, end, impact, false);
                if (weapon) effects.StartEffect(weapon->tipoVEExplo, impact, vector3<float>{0.0f, 1.0f, 0.0f}, 0);
            }
        }
        GetTimeStamps().RecordShot(now, m_mec.GetEnemy(i));
        // Charged per barrel, so ten barrel bursts use as much as one ordinary cannon shot.
        AddAmmo(-0.1f);
    }
}

// Damage for a non-explosive cannon round that hit its target; CannonShot calls it because such a
// round's explosion is only visual.
void C_RTSVehicleUnit::BulletStrike(int i, C_RTSBaseUnit* target) {
    const float damage =
        C_RTSControl::GetInstancePtr()->ComputeExplosionDamage(this, target, 0.0f, GetWeaponPowerAgainst(i, target));
    // Must be read before ModifyLife: only the round that turns a living target into a destroyed
    // one earns the 25, and later hits on the wreck do not.
    const bool wasAlive = !target->IsDestroyed();
    const vector3<float> at = GetPositionVector();
    target->ModifyLife(damage, this, &at);
    if (target->GetNation() == GetNation()) return;
    float gain = wasAlive && target->IsDestroyed() ? 25.0f : std::fabs(damage) / 3.0f;
    if (target->IsInfantryUnit()) gain /= 3.0f;
    AddExperience(gain);
}

// Shows and sounds the shot first, then resolves it in one of three ways: a shell handed to the
// bullet manager, a burst in the air, or a strike along a ray. Timing, aim and recoil are
// FireWeapon's task.
void C_RTSVehicleUnit::CannonShot(int i) {
    if (i < 0 || i >= weaponControlCount) return;
    T_WeaponControl& control = weaponControls[static_cast<std::size_t>(i)];
    const TF_RTSWeapon* weapon = VehicleWeaponData(control.weaponId);
    // The range test relies on the enum order, with the cannon classes lying between these two
    // values.
    if (!weapon || weapon->clase < WEAPON_CLASS_CANNON || weapon->clase > WEAPON_CLASS_ANTIAIRCRAFT_CANNON) return;
    if (control.barrels.empty()) return;
    const bool many = control.barrelCount > 1;
    const int b = FiringBarrel(control);
    if (b >= static_cast<int>(control.barrels.size())) return;
    T_WeaponBarrel& barrel = control.barrels[static_cast<std::size_t>(b)];
    if (barrel.parts.empty()) return;
    // Only a single-barrelled gun uses the last of its sliding pieces; the line from the chosen
    // part to the muzzle gives the flash its direction.
    CDynamicObject* barrelPart = GetPart(many ? barrel.parts.front() : barrel.parts.back());
    CDynamicObject* muzzlePart = GetPart(barrel.muzzlePart);
    if (!barrelPart || !muzzlePart) return;
    const vector3<float> muzzle = muzzlePart->GetPosition();
    const vector3<float> direction = VehicleNormalised(muzzle - barrelPart->GetPosition());
    IRTSVehicleEffects& effects = RTSVehicleEffects::Effects();
    CRandomizer& random = GetRandomizer();
    if (!many) {
        if (weapon->clase == WEAPON_CLASS_ARTILLERY_CANNON) {
            effects.StartEffect(6, muzzle, direction, 0);
            effects.StartEffect(31, GetPositionVector(), direction, 0);
        } else {
            effects.StartEffect(5, muzzle, direction, 0);
        }
    } else {
        // The barrel's previous flash is ended before the next one starts, so quick fire does not
        // pile them up.
        if (barrel.flashEffect >= 0 && effects.GetEffectId(barrel.flashEffect) == barrel.flashEffectCheck)
            effects.StopEffect(barrel.flashEffect);
        barrel.flashEffect = effects.StartEffect(7, muzzle, direction, 0);
        barrel.flashEffectCheck = barrel.flashEffect >= 0 ? effects.GetEffectId(barrel.flashEffect) : -1;
    }
    int sound = 0;
    if (many) {
        sound = control.weaponId == kWeaponQuadGun  ? 17
                : control.weaponId == kWeaponTwinGun ? 18
                                                     : VehicleDraw(random, 10, 11);
    } else if (weapon->clase == WEAPON_CLASS_ARTILLERY_CANNON) {
        sound = VehicleDraw(random, 14, 16);
    } else if (weapon->clase == WEAPON_CLASS_ANTIAIRCRAFT_CANNON) {
        sound = control.weaponId == kWeaponHeavyFlak ? 19 : 0;
    } else {
        const TF_RTSWeapon* reference = VehicleWeaponData(kWeaponReferenceCannon);
        // Guns weaker than the reference cannon draw from the first pair of sounds, the others
        // from the second, as do all of them if the reference has no data.
        sound = reference && reference->potenciadisparo > weapon->potenciadisparo ? VehicleDraw(random, 10, 11)
                                                                                   : VehicleDraw(random, 12, 13);
    }
    VehiclePlay(sound, muzzle);

    // Flash and sound have already happened here; without an assigned target nothing is hit and no
    // ammunition is charged.
    if (!m_mec.HasTargetAssigned(i)) return;
    vector3<float> aim{};
    GetShotPoint(&aim, i);
    // An antiaircraft vehicle gets fifteen shots from the ammunition another spends on one.
    AddAmmo(IsAntiaircraftType(m_unitType) ? -1.0f / 15.0f : -1.0f);
    CRTSBaseObject* enemy = m_mec.GetEnemy(i);
    if (weapon->tipoproyectil == PARABOLIC_SHOT) {
        vector3<float> launch{};
        ComputeBallisticVelocity(muzzle, aim, kShellSpeed, launch);
        const float dx = aim.x - muzzle.x, dz = aim.z - muzzle.z;
        // The shell does its harm later, so nothing is damaged here. The last argument is the
        // squared flat distance: 30 by 40 units gives 2500.
        CRTSBulletManager::GetInstance()->Launch(kShellBullet, muzzle, launch, this, i, false, dx * dx + dz * dz);
        if ((aim - muzzle).Length() > weapon->maxalcancedisparo * 0.5f) VehiclePlay(VehicleDraw(random, 97, 99), muzzle);
        return;
    }
    if (weapon->tipoproyectil != DIRECT_SHOT) return;
    T_ExplosionRequest request;
    request.damaging = true;
    request.unit = this;
    request.weapon = i;
    request.target = enemy;
    C_RTSBaseUnit* targetUnit = RTSCasts::GetBaseUnit(enemy);
    // These weapons burst right at the aim point against aircraft, so no ray is tested and the
    // target need not be struck.
    if (targetUnit && targetUnit->IsAirUnit() && unit_ids::IsAirBurstWeapon(control.weaponId)) {
        request.position = aim;
        request.kind = 27;
        effects.CreateExplosion(request);
        return;
    }
    const vector3<float> ray = aim - muzzle;
    const float length = ray.Length();
    const vector3<float> along = VehicleNormalised(ray);
    const float dir[3] = {along.x, along.y, along.z}, origin[3] = {muzzle.x, muzzle.y, muzzle.z};
    float hitDistance = 0.0f, normal[3] = {0.0f, 1.0f, 0.0f};
    vector3<float> impact = aim;
    bool struck = false;
    // The ray reaches 10 units past the aim point, so a surface lying somewhat behind it is still
    // found.
    if (enemy && enemy->GetModel() && enemy->IntersectRay(dir, origin, length + 10.0f, 0, false, &hitDistance, normal)) {
        impact = muzzle + along * hitDistance;
        struck = true;
        // The cast below depends on this type test: only buildings and bridges are told where and
        // how they were struck.
        if (!targetUnit && (enemy->GetScenarioType() == SCO_TYPE_BUILDING || enemy->GetScenarioType() == SCO_TYPE_BRIDGE))
            static_cast<C_RTSBaseScenarioObject*>(enemy)->OnProjectileImpact(
                impact, vector3<float>{normal[0], normal[1], normal[2]}, weapon->tipoVEExplo, GetWeaponPower(i));
    } else {
        // When the ray finds nothing, the shot ends on the ground below or above the aim point.
        impact.y = C_Mapa::GetInstancePtr()->GetTerrainHeight(impact.x, impact.z);
    }
    request.position = impact;
    request.kind = weapon->tipoVEExplo;
    // Only a shell bursts: a bullet's strike is shown but hurts nothing around it.
    request.damaging = weapon->swproyectilexplosivo;
    effects.CreateExplosion(request);
    // An explosive shell leaves all damage to the explosion. A plain round hurts only a unit the
    // ray really met, so no target is damaged twice.
    if (!weapon->swproyectilexplosivo && struck && targetUnit) BulletStrike(i, targetUnit);
    ShotTracer(IsAntiaircraftType(m_unitType) ? 1 : 2, muzzle, impact, true);
}

// Walks the ballistic path from one point to the other in steps of 0.01 second; false means that
// ground or an object stands in the way. A speed that is not positive, or a path with no solution,
// counts as clear.
bool C_RTSVehicleUnit::TraceLine(const vector3<float>& from, const vector3<float>& to, const CRTSBaseObject* ignore,
                                 float speed) const {
    if (!(speed > 0.0f)) return true;
    const float distance = (to - from).Length();
    // Straight distance over speed sets how long the path is followed: 50 units at speed 100 give
    // half a second, about 50 steps.
    const float total = distance / speed;
    vector3<float> launch{};
    if (!ComputeBallisticVelocity(from, to, speed, launch)) return true;
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    // The unit's own trench is left out, or a dug-in unit would find its every shot blocked.
    const CRTSBaseObject* trench = GetTrench();
    std::vector<CRTSBaseObject*> objects;
    // Whole hundredths, so the steps do not drift.
    for (int step = 0;; ++step) {
        const float t = static_cast<float>(step) * 0.01f;
        if (!(t < total)) break;
        // Plain projectile motion: 4.9 is half of the gravity 9.8, so after one second the path
        // lies 4.9 below the straight line.
        const vector3<float> p{from.x + launch.x * t, from.y + launch.y * t - 4.9f * t * t, from.z + launch.z * t};
        // A point outside the map is passed over and does not block, since the path may come back
        // in.
        if (!map->IsInsideMap(p.x, p.z)) continue;
        if (map->GetTerrainHeight(p.x, p.z) > p.y) return false;
        const T_MapCell* cell = map->GetCell(static_cast<int>(p.x), static_cast<int>(p.z));
        if (!cell) continue;
        objects.clear();
        cell->GetScenarioObjects(&objects);
        for (const CRTSBaseObject* object : objects) {
            if (object == ignore || object == trench) continue;
            float top[3], bottom[3];
            // Only the height of the top is compared, so an object blocks across its whole cell,
            // whatever its outline. One without bounds does not block.
            if (object->GetWorldBounds(top, bottom) && top[1] > p.y) return false;
        }
    }
    return true;
}

// Yaw is relative to the hull, so 0 means straight ahead. Hull-fixed weapons are left alone, as
// their target yaw is a world angle.
void C_RTSVehicleUnit::SetTurretTargets(float yaw) {
    for (int i = 0; i < weaponControlCount; ++i) {
        const int rotation = RotationOf(i);
        if (rotation == ROTATION_TURRET || rotation == ROTATION_LIMITED_TURRET)
            weaponControls[static_cast<std::size_t>(i)].targetYaw = yaw;
    }
}

// Tells the sign of current minus wanted yaw, the same gap TraverseTurret uses; when true, the
// turret is turned by a negative angle.
bool C_RTSVehicleUnit::IsTurnPositive(int i) const {
    if (i < 0 || i >= weaponControlCount) return false;
    const T_WeaponControl& control = weaponControls[static_cast<std::size_t>(i)];
    return VehicleTurnGap(GetPartAngles(control.yawPart).y, control.targetYaw) > 0.0f;
}

void C_RTSVehicleUnit::ScanWithTurret() {
    // Stored before any return, so the next call can tell a vehicle that has just moved off even
    // if this one ends early.
    const float previous = scanPreviousSpeed;
    scanPreviousSpeed = m_speed;
    // With enemies in range the turret belongs to AimWeapon, and a scan would overwrite its
    // target.
    if (weaponControlCount <= 0 || m_mec.GetNumEnemiesInRange() > 0 || !GetPart(vehicleparts::TURRET)) return;
    const T_WeaponControl& first = weaponControls[0];
    // A new look is chosen only after the turret has reached the last one; the first weapon stands
    // for the whole turret here.
    if (std::fabs(VehicleTurnGap(GetPartAngles(first.yawPart).y, first.targetYaw)) >= kTurnEpsilon) return;
    const float dt = frameSeconds;
    // Roughly the frames per second, at least 3, so the chances per second do not depend on the
    // frame rate. With frames of 0.02 second c is about 50: the turret is centred about once in 25
    // seconds and looks elsewhere about once in 50. It also covers a frame time of 0.
    const int c = dt > 0.0f ? std::max(3, static_cast<int>(1.0f / dt)) : 3;
    CRandomizer& random = GetRandomizer();
    // The frame in which the vehicle moves off gives one chance to bring the turret forward; the
    // ordinary draws below begin with the next frame.
    if (previous == 0.0f && m_speed != 0.0f) {
        if (random.GetRandomInt(0, 3) == 0) SetTurretTargets(0.0f);
        return;
    }
    if (m_speed != 0.0f || g_idleTurretScan) {
        if (random.GetRandomInt(0, static_cast<std::uint32_t>(25 * c)) == 0)
            SetTurretTargets(0.0f);
        else if (random.GetRandomInt(0, static_cast<std::uint32_t>(50 * c)) == 0)
            SetTurretTargets(random.GetRandomFloat(0.0f, 6.283f));
    }
}
