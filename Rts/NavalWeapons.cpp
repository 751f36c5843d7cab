// A ship's weapons: turrets turning, guns elevating, salvos barrel by barrel, and the shots.
#include <algorithm>
#include <cmath>

#include "Comun/FixedDataManager.h"
#include "Comun/Geometry.h"
#include "Engine/Effects/ExplosionServices.h"
#include "Engine/Effects/VisualEffectsManager.h"
#include "Engine/Effects/VisualFXManager.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/BulletManager.h"
#include "Rts/Mapa.h"
#include "Rts/MapaFunctions.h"
#include "Rts/NavalUnit.h"
#include "Rts/ObjectManager.h"
#include "Rts/ScenarioObjects.h"
#include "Rts/UnitAIModel.h"
#include "Rts/UnitSounds.h"
#include "Rts/SingledOutIds.h"

namespace {

constexpr float kShipPi = 3.14159265358979f;
constexpr float kShipTwoPi = 6.28318530718f;
// Weapon classes, rotation types and projectile types of the weapon table.
constexpr int kShipClassMachineGun = 2;
constexpr int kShipClassCannon = 3;
constexpr int kShipClassAntiaircraftCannon = 5;
constexpr int kShipRotationUnit = 0;
constexpr int kShipProjectileDirect = 0;
constexpr int kShipProjectileParabolic = 1;
// Gun elevation limits: 35 degrees up to 4 degrees down.
constexpr float kShipHighestPitch = -0.61086524f;
// Pitch grows downward: the upper limit is the negative one, and std::clamp needs it as its lower
// bound.
constexpr float kShipLowestPitch = 0.06981317f;
// ComputeAim and Fire both solve the trajectory with this speed. If they differed, guns would be
// raised for a path the shell does not take.
constexpr float kShipShellSpeed = 100.0f;
constexpr int kShipMuzzleFlash = 20;
constexpr int kShipAirBurst = 27;
constexpr int kShipStructureHit = 8;
constexpr std::uint32_t kShipEffectFlags = 67174915u;

// Tests a range, so class 4 counts as a cannon too.
bool ShipIsCannonClass(int c) { return c >= kShipClassCannon && c <= kShipClassAntiaircraftCannon; }

// A full circle left over after normalizing is folded to zero, so that 2pi and 0 do not count as
// different headings.
float ShipWrap(float a) {
    NormalizeAngle(a);
    return a >= kShipTwoPi ? a - kShipTwoPi : a;
}

// The heading from one point to another, atan2(x, z) in [0, 2pi).
float ShipAngleY(const vector3<float>& from, const vector3<float>& to) {
    return VectorAngleY(vector3<float>{to.x - from.x, 0.0f, to.z - from.z});
}

// The short-side distance of two angles.
float ShipAngleDistance(float a, float b) {
    float d = std::fabs(ShipWrap(a) - ShipWrap(b));
    // Angles 0.1 and 6.2 differ by 6.1, which is more than half a circle, so the distance is about
    // 0.18.
    if (d > kShipPi) d = kShipTwoPi - d;
    return d;
}

// Moves by at most rate and stops on the goal, never past it. The rate must not be negative.
float ShipMoveToward(float value, float goal, float rate) {
    return value < goal ? std::min(value + rate, goal) : std::max(value - rate, goal);
}

}  // namespace

// ---- Weapon controls

int C_RTSNavalUnit::BarrelDummyIndex(int model, int i, int j) {
    if (i < 0 || j < 0) return -1;
    int c = j + 2 * i;
    // On the battleship weapons 0 to 2 own three barrels each and later ones two: weapon 2 has
    // indices 6 to 8, weapon 3 starts at 9 + 3 - 3 = 9. Other models use two per weapon, so barrel
    // 2 of weapon 0 would share index 2 with weapon 1.
    if (model == kModelBattleship) c = i < 3 ? j + 3 * i : j + 2 * i + 3;
    return NavalParts::Bounded(NavalParts::kBarrel, NavalParts::kBarrelCount, c);
}

int C_RTSNavalUnit::MuzzleDummyIndex(int model, int i, int j) {
    const int barrel = BarrelDummyIndex(model, i, j);
    // Muzzles lie in the same order as barrels, so the offset within one table serves for the
    // other.
    return barrel < 0 ? -1 : NavalParts::kMuzzle + (barrel - NavalParts::kBarrel);
}

const TF_RTSWeapon* C_RTSNavalUnit::WeaponRecord(int i) const {
    // Guards the index into weaponControls; callers also have to expect null for an id without a
    // weapon record.
    if (i < 0 || i >= weaponCount) return nullptr;
    return CFixedDataManager::GetInstancePtr()->GetWeaponData(weaponControls[static_cast<std::size_t>(i)].weaponId);
}

void C_RTSNavalUnit::BuildWeaponControls() {
    weaponControls.clear();
    // The count is capped by the id array, so a record that claims more weapons cannot read past
    // it.
    weaponCount = std::clamp(m_record->narmas, 0, static_cast<int>(m_record->idarma.size()));
    weaponControls.resize(static_cast<std::size_t>(weaponCount));
    for (int i = 0; i < weaponCount; ++i) {
        T_WeaponControlNavalUnit& control = weaponControls[static_cast<std::size_t>(i)];
        control.weaponId = m_record->idarma[static_cast<std::size_t>(i)];
        const TF_RTSWeapon* weapon = CFixedDataManager::GetInstancePtr()->GetWeaponData(control.weaponId);
        // The empty control keeps its place, because weapon numbers index both this list and the
        // targets in m_mec. Its dummies stay -1 and it has no barrels.
        if (!weapon) continue;
        control.barrelCount = std::clamp(weapon->numcanones, 0, NavalParts::kBarrelCount);
        control.barrels.resize(static_cast<std::size_t>(control.barrelCount));
        // Every cannon gets its barrels' dummies, a single barrel too: without them it could not launch.
        if (ShipIsCannonClass(weapon->clase) && control.barrelCount > 0) {
            // Other classes keep cannonDummy at -1, which means they are not elevated and
            // IsWeaponAimed does not check their pitch.
            control.cannonDummy = NavalParts::Bounded(NavalParts::kCannon, NavalParts::kCannonCount, i);
            for (int j = 0; j < control.barrelCount; ++j) {
                T_NavalBarrel& barrel = control.barrels[static_cast<std::size_t>(j)];
                const int dummy = BarrelDummyIndex(m_modelNumber, i, j);
                if (dummy >= 0) barrel.dummies.assign(1, dummy);
                barrel.muzzleDummy = MuzzleDummyIndex(m_modelNumber, i, j);
            }
        }
        // A weapon fixed to the hull names the hull as its turret; TurnTurret leaves such weapons
        // alone.
        control.turretDummy = weapon->tiporotacion == kShipRotationUnit
                                  ? NavalParts::kHull
                                  : NavalParts::Bounded(NavalParts::kTurret, NavalParts::kTurretCount, i);
    }
}

// ---- The weapon step

vector3<float> C_RTSNavalUnit::DummyPosition(int index) const {
    CDynamicObject* dummy = GetPart(index);
    // A part missing from the model is taken to sit at the ship's own position.
    return dummy ? dummy->GetPosition() : m_position;
}

// Weapons can be mounted on one part. Turning or raising it once per weapon would multiply its
// speed, so the first weapon on the part does the work for the rest.
bool C_RTSNavalUnit::SharesEarlierDummy(int i, int T_WeaponControlNavalUnit::*dummy) const {
    const int mine = weaponControls[static_cast<std::size_t>(i)].*dummy;
    for (int k = 0; k < i; ++k)
        if (weaponControls[static_cast<std::size_t>(k)].*dummy == mine) return true;
    return false;
}

bool C_RTSNavalUnit::IsBroadsideMasked(int i, const vector3<float>& target) const {
    const bool broadside = (m_modelNumber == kModelBattleship && i >= 3) || (m_modelNumber == kModelCruiser && i >= 5);
    if (!broadside || i >= weaponCount) return false;
    const float yaw = GetHullYaw();
    // The ship's right in the horizontal plane.
    const float rx = std::cos(yaw), rz = -std::sin(yaw);
    const vector3<float> gun = DummyPosition(weaponControls[static_cast<std::size_t>(i)].cannonDummy);
    const float targetSide = (target.x - m_position.x) * rx + (target.z - m_position.z) * rz;
    const float gunSide = (gun.x - m_position.x) * rx + (gun.z - m_position.z) * rz;
    // Opposite signs mean opposite sides. At yaw 0 a gun at +3 and a target at -50 give -150, so
    // the gun is masked. A gun on the centre line gives 0 and is never masked.
    return targetSide * gunSide < 0.0f;
}

void C_RTSNavalUnit::WeaponStep(float dt) {
    int engaged = 0;
    for (int i = 0; i < weaponCount; ++i) {
        if (!m_mec.HasTargetAssigned(i)) continue;
        if (IsBroadsideMasked(i, m_mec.GetTargetPos(i))) continue;
        ++engaged;
        // The order matters: the aim is set, the parts move toward it, and the firing test then
        // compares the two. ElevateGun also limits the wanted pitch, without which a target beyond
        // the gun's limits could never count as aimed at.
        ComputeAim(i);
        TurnTurret(i, dt);
        ElevateGun(i, dt);
        UpdateWeaponFire(i);
        // The shot may have led to this ship's own destruction, so the remaining weapons are not
        // touched.
        if (IsDestroyed()) return;
    }
    // The cycle report keeps the old meaning of an enemy's death: the AI reads it as "volley done".
    if (m_mec.HasTargetAssigned(0) && salvoCount >= engaged) {
        PostEvent(AI::Event(kEnemyDeathEvent, this));
        salvoCount = 0;
        fullCycleDone = true;
    }
}

void C_RTSNavalUnit::ComputeAim(int i) {
    T_WeaponControlNavalUnit& control = weaponControls[static_cast<std::size_t>(i)];
    const TF_RTSWeapon* weapon = WeaponRecord(i);
    if (!weapon) return;
    const vector3<float> target = m_mec.GetTargetPos(i);
    if (weapon->tiporotacion != kShipRotationUnit && control.turretDummy >= 0) {
        // Turret yaw is relative to the hull: a bearing of 0.5 with the hull at 6.0 gives -5.5,
        // wrapped to about 0.78.
        control.targetYaw = ShipWrap(ShipAngleY(DummyPosition(control.turretDummy), target) - GetHullYaw());
    } else if (weapon->tiporotacion == kShipRotationUnit) {
        // A gun fixed in the hull aims by the hull's heading.
        control.targetYaw = ShipAngleY(m_position, target);
    }
    if (control.cannonDummy < 0) return;
    const vector3<float> p = DummyPosition(control.cannonDummy);
    const float horizontal = std::hypot(target.x - p.x, target.z - p.z);
    if (weapon->tipoproyectil == kShipProjectileDirect) {
        // Positive is downward: a gun 10 above a target 100 away gets about 0.0997, which
        // ElevateGun later cuts to the lower limit. With no horizontal distance the old pitch is
        // kept.
        if (horizontal >= 0.00001f) control.targetPitch = std::atan2(p.y - target.y, horizontal);
    } else if (weapon->tipoproyectil == kShipProjectileParabolic && !control.barrels.empty() &&
               GetPart(control.barrels[0].muzzleDummy)) {
        vector3<float> v;
        ComputeBallisticVelocity(GetPart(control.barrels[0].muzzleDummy)->GetPosition(), target, kShipShellSpeed, v);
        const float flat = std::hypot(v.x, v.z);
        // An upward launch velocity becomes a negative pitch, hence the sign.
        if (flat >= 0.00001f) control.targetPitch = -std::atan2(v.y, flat);
    }
    // The hull's tilt along the line of fire.
    vector3<float> d = target - p;
    const float l = d.Length();
    if (l > 0.0f) d = d * (1.0f / l);
    const _TQUATERNION& q = GetHullRotation();
    const float yx = 2.0f * (q.x * q.y + q.w * q.z), yy = 1.0f - 2.0f * (q.x * q.x + q.z * q.z),
                yz = 2.0f * (q.y * q.z - q.w * q.x);
    // h is the line of fire measured along the hull's up axis and d.y along the world's; on a
    // level hull they are equal and nothing changes. With the bow raised 0.05 rad and a level
    // target ahead, h is about -0.05, so the gun is lowered by about 0.05.
    const float h = yx * d.x + yy * d.y + yz * d.z;
    control.targetPitch -= std::atan2(h - d.y, 1.0f);
}

void C_RTSNavalUnit::TurnTurret(int i, float dt) {
    T_WeaponControlNavalUnit& control = weaponControls[static_cast<std::size_t>(i)];
    const TF_RTSWeapon* weapon = WeaponRecord(i);
    if (!weapon || weapon->tiporotacion == kShipRotationUnit || control.turretDummy < 0) return;
    if (SharesEarlierDummy(i, &T_WeaponControlNavalUnit::turretDummy)) return;
    const float e = AngleDifference(GetPartAngles(control.turretDummy).y, control.targetYaw);
    if (std::fabs(e) < 0.00001f) return;
    // The wanted speed equals the remaining angle, with pi/8 rad/s as a floor, so the turret slows
    // as it closes in yet does not crawl. Starting from rest with 1 rad to go and dt 0.05, the
    // speed becomes 0.157 and the step about 0.008 rad.
    control.turretSpeed = ShipMoveToward(control.turretSpeed, std::max(std::fabs(e), kShipPi / 8.0f), kShipPi * dt);
    const float step = control.turretSpeed * dt;
    // When less than a step remains, the exact rest is turned, which prevents swinging back and
    // forth around the target.
    RotateY(std::fabs(e) < step ? -e : (e > 0.0f ? -step : step), control.turretDummy);
}

void C_RTSNavalUnit::ElevateGun(int i, float dt) {
    T_WeaponControlNavalUnit& control = weaponControls[static_cast<std::size_t>(i)];
    if (control.cannonDummy < 0 || SharesEarlierDummy(i, &T_WeaponControlNavalUnit::cannonDummy)) return;
    const float current = GetPartAngles(control.cannonDummy).x;
    if (std::fabs(AngleDifference(current, ShipWrap(control.targetPitch))) < 0.00001f) return;
    // Wrapped angles above pi are upward pitches, so they are made negative before the limits
    // apply: 6.0 becomes -0.28 and passes. The limited value is stored back for IsWeaponAimed to
    // compare against.
    control.targetPitch = ShipWrap(std::clamp(
        control.targetPitch > kShipPi ? control.targetPitch - kShipTwoPi : control.targetPitch, kShipHighestPitch,
        kShipLowestPitch));
    // From rest the gun needs one second to reach its full pi/16 rad/s.
    control.elevationSpeed = ShipMoveToward(control.elevationSpeed, kShipPi / 16.0f, kShipPi / 16.0f * dt);
    const float e = AngleDifference(current, control.targetPitch);
    const float step = control.elevationSpeed * dt;
    RotateX(std::fabs(e) < step ? -e : (e > 0.0f ? -step : step), control.cannonDummy);
}

bool C_RTSNavalUnit::IsTargetInShotRange(int i) const { return m_mec.IsTargetInShotRange(i); }

bool C_RTSNavalUnit::IsWeaponAimed(int i) const {
    if (i < 0 || i >= weaponCount || !m_mec.HasTargetAssigned(i)) return false;
    const TF_RTSWeapon* weapon = WeaponRecord(i);
    if (!weapon) return false;
    const T_WeaponControlNavalUnit& control = weaponControls[static_cast<std::size_t>(i)];
    // The record gives the full width of the firing cone, so half of it is allowed on either side.
    const float a = weapon->aperturadisparo * 0.5f;
    if (weapon->tiporotacion == kShipRotationUnit) {
        if (ShipAngleDistance(GetHullYaw(), control.targetYaw) > a) return false;
    } else if (control.turretDummy >= 0) {
        if (ShipAngleDistance(GetPartAngles(control.turretDummy).y, control.targetYaw) > a) return false;
    }
    // Without a cannon part there is no elevation to check, and the yaw test alone decides.
    if (control.cannonDummy < 0) return true;
    return ShipAngleDistance(GetPartAngles(control.cannonDummy).x, control.targetPitch) <= a;
}

// Negative amounts pull the barrel back and positive ones return it. The amount is added up in
// recoil so that RecoverBarrels knows how much is left.
void C_RTSNavalUnit::RecoilBarrel(T_NavalBarrel& barrel, float amount) {
    barrel.recoil += amount;
    for (int dummy : barrel.dummies)
        if (CDynamicObject* object = GetPart(dummy)) {
            // Along the barrel's own z axis.
            const _TQUATERNION q = object->GetWorldRotation();
            const vector3<float> z{2.0f * (q.x * q.z + q.w * q.y), 2.0f * (q.y * q.z - q.w * q.x),
                                   1.0f - 2.0f * (q.x * q.x + q.y * q.y)};
            object->Translate(z * amount);
        }
}

void C_RTSNavalUnit::RecoverBarrels(int i, float dt) {
    T_WeaponControlNavalUnit& control = weaponControls[static_cast<std::size_t>(i)];
    for (T_NavalBarrel& barrel : control.barrels) {
        if (barrel.recoil >= 0.0f) continue;
        // Barrels return at one unit per second and stop at zero: a kick of -0.8 is made good in
        // 0.8 seconds.
        const float back = std::min(dt, -barrel.recoil);
        barrel.recoil += back;
        for (int dummy : barrel.dummies)
            if (dummy != control.cannonDummy && GetPart(dummy)) {
                // A throwaway barrel takes the bookkeeping of RecoilBarrel. Passing the real one
                // would add the same movement to its recoil a second time.
                T_NavalBarrel one;
                one.dummies.assign(1, dummy);
                RecoilBarrel(one, back);
            }
    }
}

void C_RTSNavalUnit::UpdateWeaponFire(int i) {
    if (i < 0 || i >= weaponCount) return;
    T_WeaponControlNavalUnit& control = weaponControls[static_cast<std::size_t>(i)];
    const TF_RTSWeapon* weapon = WeaponRecord(i);
    if (!weapon) return;
    const float dt = RTSObjectManager::IsCreated()
                         ? static_cast<float>(RTSObjectManager::GetInstancePtr()->GetFrameMs()) * 0.001f
                         : 0.0f;
    // Runs ahead of the range and reload tests, so barrels keep returning while the weapon has to
    // wait.
    if (weapon->clase != kShipClassMachineGun) RecoverBarrels(i, dt);
    if (!IsTargetInShotRange(i)) return;
    const std::uint32_t now = Now();
    const std::uint32_t since = now - m_mec.GetWeaponShotTime(i);
    // The reload holds back only the first barrel of a salvo, and not before the ship's first full
    // cycle. Between barrels salvoDelay alone sets the pause.
    if (control.currentBarrel == 0 && fullCycleDone && since < GetWeaponReloadTime(i)) return;
    if (since < control.salvoDelay) return;
    if (!IsWeaponAimed(i)) return;
    if (weapon->clase != kShipClassMachineGun && !control.barrels.empty()) {
        const int firing = control.barrelCount > 1 ? control.currentBarrel : 0;
        float kick = 0.0f;
        if (weapon->tipoproyectil == kShipProjectileDirect)
            kick = control.barrelCount > 1 ? -0.2f : -0.25f;
        else if (weapon->tipoproyectil == kShipProjectileParabolic)
            kick = -0.8f;
        RecoilBarrel(control.barrels[static_cast<std::size_t>(firing)], kick);
        Fire(i);
        if (control.barrelCount > 1) {
            // Gives 1000 to 4000 ms, drawn anew for each shot, so the barrels do not fire in an
            // even beat.
            control.salvoDelay = 1000u + m_randomizer.Mix() % 3001u;
            // Advanced only after Fire, which reads currentBarrel to choose the barrel. Returning
            // to 0 marks a finished salvo.
            control.currentBarrel = (control.currentBarrel + 1) % control.barrelCount;
            if (control.currentBarrel == 0) ++salvoCount;
        } else {
            // A single barrel's every shot is a whole salvo; otherwise the reload would never hold it.
            ++salvoCount;
        }
    }
    m_timeStamps.RecordShot(now, m_mec.GetEnemy(i));
    // Set for each barrel, so the reload runs from the last barrel's shot. A machine gun skips the
    // block above and only has its shot recorded here.
    m_mec.SetWeaponShotTime(i, false, now);
}

void C_RTSNavalUnit::Fire(int i) {
    T_WeaponControlNavalUnit& control = weaponControls[static_cast<std::size_t>(i)];
    const TF_RTSWeapon* weapon = WeaponRecord(i);
    if (!weapon || !ShipIsCannonClass(weapon->clase)) return;
    T_NavalBarrel& barrel = control.barrels[static_cast<std::size_t>(control.barrelCount > 1 ? control.currentBarrel : 0)];
    CDynamicObject* tube = barrel.dummies.empty() ? nullptr : GetPart(barrel.dummies[0]);
    CDynamicObject* mouth = GetPart(barrel.muzzleDummy);
    // The shot needs both ends of the barrel: the muzzle is its origin, and the line from tube to
    // muzzle its direction.
    if (!tube || !mouth) return;
    const vector3<float> muzzle = mouth->GetPosition();
    vector3<float> direction = muzzle - tube->GetPosition();
    direction.SafeNormalize();
    if (CVisualFXManager::IsCreated()) {
        const vector3<float> up{0.0f, 1.0f, 0.0f}, zero{};
        barrel.muzzleEffectSlot = CVisualFXManager::GetInstancePtr()->CreateEffect(
            -1, kShipMuzzleFlash, &muzzle, &direction, &up, &zero, &zero, 0, 0.0f, kShipEffectFlags, true);
    }
    // Weapons other than 37 and 39 pick sound 10 or 11 at random.
    const int sound = control.weaponId == 37 ? 17 : control.weaponId == 39 ? 18 : 10 + static_cast<int>(m_randomizer.Mix() % 2u);
    RTSUnitSounds::Sounds().PlaySound3D(sound, muzzle);
    if (!m_mec.HasTargetAssigned(i)) return;
    vector3<float> aim;
    GetShotPoint(&aim, i);
    CRTSBaseObject* target = m_mec.GetEnemy(i);

    if (weapon->tipoproyectil == kShipProjectileParabolic) {
        vector3<float> v;
        // Solved afresh from the firing muzzle to the aim point, so the shell follows this
        // velocity and not the barrel's exact direction, which may be off by the firing cone.
        ComputeBallisticVelocity(muzzle, aim, kShipShellSpeed, v);
        CRTSBulletManager::GetInstance()->Launch(1, muzzle, v, this, i, false, 0.0f);
        if ((aim - muzzle).Length() > 0.5f * GetWeaponMaxRange(i, target))
            RTSUnitSounds::Sounds().PlaySound3D(97 + static_cast<int>(m_randomizer.Mix() % 3u), aim);
        // The launched shell takes over from here; the rest of the method settles direct shots at
        // once, without a projectile.
        return;
    }
    if (weapon->tipoproyectil != kShipProjectileDirect) return;

    const C_RTSBaseUnit* targetUnit = target ? target->AsBaseUnit() : nullptr;
    T_ExplosionRequest request;
    request.kind = weapon->tipoVEExplo;
    request.damaging = true;
    request.unit = this;
    request.weapon = i;
    bool explode = true;
    if (targetUnit && targetUnit->IsAirUnit()) {
        // Against aircraft only flak weapons burst, at the aim point itself. Other guns still draw
        // their tracer below.
        explode = unit_ids::IsShipFlakWeapon(control.weaponId);
        request.kind = kShipAirBurst;
        request.position = aim;
    } else {
        vector3<float> ray = aim - muzzle;
        const float length = ray.Length();
        if (length > 0.0f) ray = ray * (1.0f / length);
        const float dir[3] = {ray.x, ray.y, ray.z}, origin[3] = {muzzle.x, muzzle.y, muzzle.z};
        float distance = 0.0f, normal[3] = {0.0f, 1.0f, 0.0f};
        // The ray must have unit length, because the returned distance is multiplied by it to find
        // the point of impact. A shot at a bare position has no target and counts as a miss.
        const bool hit = target && length > 0.0f && target->IntersectRay(dir, origin, length, 0, false, &distance, normal);
        if (hit) {
            request.position = muzzle + ray * distance;
            if (!targetUnit) {
                const int type = target->GetScenarioType();
                if (type == SCO_TYPE_BUILDING || type == SCO_TYPE_BRIDGE)
                    if (auto* structure = dynamic_cast<C_RTSBaseScenarioObject*>(target))
                        structure->OnProjectileImpact(request.position, vector3<float>{normal[0], normal[1], normal[2]},
                                                      kShipStructureHit, GetWeaponPower(i));
                // Only objects that are not units are named as the explosion's target; for a unit
                // the request carries just the position.
                request.target = target;
            }
        } else {
            // A miss strikes the ground under the aim point, so the height comes from the terrain
            // and not from the aim.
            request.position = {aim.x, C_Mapa::GetInstancePtr()->GetTerrainHeight(aim.x, aim.z), aim.z};
        }
    }
    if (explode) CVisualEffectsManager::GetInstancePtr()->CreateExplosion(request);
    const int tracer = GetUnitType() == UNIT_TYPE_ANTIAIRCRAFT_STATIC || GetUnitType() == UNIT_TYPE_ANTIAIRCRAFT ? 1 : 2;
    ShotTracer(tracer, muzzle, aim, true);
}
