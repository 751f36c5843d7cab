// What an aircraft carries and fires: guns, bombs, paratroopers, and its attached effects and
// sounds.
#include <algorithm>
#include <cmath>

#include "Comun/FixedDataManager.h"
#include "Comun/Geometry.h"
#include "Engine/Effects/VisualEffectsManager.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/AirUnit.h"
#include "Rts/BattleUnits.h"
#include "Rts/BulletManager.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Rts/RTSControl.h"
#include "Rts/UnitAIModel.h"
#include "Rts/UnitSounds.h"
#include "Services/Log.h"
#include "Services/Profiler.h"

namespace {

constexpr float kAircraftPi = 3.14159265358979f;
constexpr float kTurretYawLimit = 2.6179938f;  // ±150°
constexpr float kCannonLimit = 0.5235988f;     // ±30°
// Compared with the yaw error plus the pitch error in radians, so 0.06 off in yaw and 0.05 off in
// pitch already holds fire.
constexpr float kAimTolerance = 0.1f;
// This and the hit tolerance are lengths of the difference between two unit vectors, not angles:
// 0.45 is about 26° apart, 0.35 about 20°. The hit test is the tighter one, so a fixed gun can
// fire a burst that does no damage.
constexpr float kFixedGunTolerance = 0.45f;
constexpr float kHitTolerance = 0.35f;
constexpr float kShotSpeed = 1000.0f;
constexpr std::int32_t kBarrelIntervalMs = 80;
constexpr std::int32_t kBombIntervalMs = 180;
// A draw modulo 151 gives 0 to 150, so the divisor in ReleaseBombs lies between 180 and 330 ms.
constexpr std::uint32_t kBombIntervalSpread = 151;
// Positions kept per hardpoint, one per recorded frame; they set how far back the bombs' starting
// velocity is averaged.
constexpr std::size_t kBombHistory = 25;
constexpr std::int32_t kJumpIntervalMs = 700;
constexpr std::int32_t kGunSoundIntervalMs = 5000;
constexpr float kEngineSoundRange = 600.0f;
constexpr float kEngineSoundBaseFrequency = 50000.0f;  // heard across the line of sight
constexpr int kEngineSoundDamaged = 64;
constexpr int kHitEffect = 17;
constexpr int kTracerKind = 1;
constexpr int kMuzzleEffect = 7;
constexpr int kPropellerBurst = 32;
constexpr int kWingTrailEffect = 25;
constexpr int kKillVoiceFirst = 765;
constexpr int kKillVoiceLast = 767;
constexpr float kKillExperience = 25.0f;
// Of a gun's power, the share one burst of a barrel lands (against aircraft and on the ground alike).
constexpr float kStrafePowerShare = 0.004f;

// Brings an angle into -pi to pi. fmod leaves less than one full turn with the sign kept, so a
// single correction is enough: 4.0 becomes about -2.28. A NaN or infinite angle becomes 0 and
// cannot spread into the stored gun angles.
float AircraftWrapPi(float a) {
    if (!std::isfinite(a)) return 0.0f;
    a = std::fmod(a, 2.0f * kAircraftPi);
    if (a > kAircraftPi) a -= 2.0f * kAircraftPi;
    if (a < -kAircraftPi) a += 2.0f * kAircraftPi;
    return a;
}

// |a| reduced to its angular distance (a value above pi becomes 2 pi minus it).
float AircraftAngularDistance(float a) {
    a = std::fabs(std::fmod(a, 2.0f * kAircraftPi));
    return a > kAircraftPi ? 2.0f * kAircraftPi - a : a;
}

// Vectors shorter than 1e-6 give the fallback, which avoids a division by zero when two points
// coincide.
vector3<float> AircraftUnitOr(const vector3<float>& v, const vector3<float>& fallback) {
    const float length = v.Length();
    return length > 1e-6f ? v / length : fallback;
}

// For a unit quaternion the conjugate is the inverse, so rotating by it undoes the rotation.
_TQUATERNION AircraftConjugate(const _TQUATERNION& q) { return {-q.x, -q.y, -q.z, q.w}; }

// v rotated by q (q v q*).
vector3<float> AircraftRotate(const _TQUATERNION& q, const vector3<float>& v) {
    const _TQUATERNION p{v.x, v.y, v.z, 0.0f};
    const _TQUATERNION r = MultiplyQuaternions(MultiplyQuaternions(q, p), AircraftConjugate(q));
    return {r.x, r.y, r.z};
}

vector3<float> AircraftNodePosition(CDynamicObject* node) { return node ? node->GetPosition() : vector3<float>{}; }

// Gives null for a negative handle, for a slot no longer in use and when the effects manager does
// not exist, so callers may pass a handle of -1 without testing it first.
CVisualEffectInstance* AircraftEffectSlot(int handle) {
    if (handle < 0 || !CVisualEffectsManager::IsCreated()) return nullptr;
    CVisualEffectInstance* slot = CVisualEffectsManager::GetInstancePtr()->GetSlot(handle);
    return slot && slot->inUse ? slot : nullptr;
}

// Returns -1 when there is no effects manager, the same value the stored handles use for "no
// effect".
int AircraftEffect(int kind, const vector3<float>& at, const vector3<float>& b, C_RTSBaseUnit* owner) {
    if (!CVisualEffectsManager::IsCreated()) return -1;
    return CreateVisualEffect(-1, kind, at, b, vector3<float>{}, vector3<float>{}, vector3<float>{}, -5, 1.0f,
                              0xFFFFFFFFu, owner);
}

void AircraftStopEffect(int handle, std::int32_t ms) {
    if (CVisualEffectInstance* slot = AircraftEffectSlot(handle)) slot->Stop(ms);
}

// A handle whose effect ended becomes -1; a live one follows the point.
void AircraftFollow(int& handle, CDynamicObject* node) {
    CVisualEffectInstance* slot = AircraftEffectSlot(handle);
    if (!slot || slot->IsFinished()) {
        handle = -1;
        return;
    }
    // Without a node the effect keeps running where it last was.
    if (node) slot->SetPosition(node->GetPosition());
}

}  // namespace

// ---- Aim

std::pair<float, float> C_RTSAirUnit::DirectionToYawPitch(const vector3<float>& direction, const _TQUATERNION& frame) {
    // The inverse of the frame turns the world direction into the frame's own axes, so the angles
    // come out relative to the gun's rest.
    const vector3<float> d = AircraftRotate(AircraftConjugate(frame), direction);
    const float yaw = VectorAngleY(d);
    const float horizontal = std::sqrt(d.x * d.x + d.z * d.z);
    // atan2 measures the angle from the up axis, and taking off a quarter turn makes level flight
    // of the shot 0. Up is negative: for a direction of (0, 1, 0) the result is 0 - pi/2, and
    // straight down gives +pi/2.
    return {yaw, std::atan2(horizontal, d.y) - kAircraftPi * 0.5f};
}

// Wrapping comes before the clamp so that the nearer limit is chosen: 200° becomes -160° and then
// -150°, where clamping alone would give +150°.
float C_RTSAirUnit::LimitTurretYaw(float yaw) { return std::clamp(AircraftWrapPi(yaw), -kTurretYawLimit, kTurretYawLimit); }

float C_RTSAirUnit::LimitCannonAngle(float angle) { return std::clamp(AircraftWrapPi(angle), -kCannonLimit, kCannonLimit); }

// The change of angle for this frame, at most pi radians per second: 3.6° in a 20 ms frame. The
// difference is wrapped, so the turn goes the short way round: from -170° to 170° it is -20°, not
// +340°.
float C_RTSAirUnit::TurretStep(float desired, float current, float seconds) {
    const float limit = kAircraftPi * seconds;
    return std::clamp(AircraftWrapPi(desired - current), -limit, limit);
}

// The aim towards the target of a node at rest in its parent's frame (the device's product: the
// parent's rotation, then the rest).
std::pair<float, float> C_RTSAirUnit::AimFrom(CDynamicObject* node, const _TQUATERNION& rest,
                                               const vector3<float>& target) {
    CDynamicObject* parent = node->GetParent();
    const _TQUATERNION parentRotation = parent ? parent->GetWorldRotation() : _TQUATERNION{};
    // A target exactly on the node has no direction, so straight ahead along z stands in for it.
    const vector3<float> d = AircraftUnitOr(target - node->GetPosition(), {0.0f, 0.0f, 1.0f});
    return DirectionToYawPitch(d, MultiplyQuaternions(rest, parentRotation));
}

CRTSBaseObject* C_RTSAirUnit::GetGunEnemy() const { return m_mec.GetEnemy(m_gunWeapon); }

// Turns the guns first and fires them second. Aiming needs only an enemy, while firing also needs
// it within range, so turrets and cannons already track a target that is still too far away. A
// falling aircraft, or one whose gun index is not among its weapons, does neither.
void C_RTSAirUnit::UpdateWeapons(std::uint32_t elapsedMs) {
    if (m_flightPhase == ACTION_FALLING || m_gunWeapon >= m_mec.GetNumWeapons()) return;
    const float seconds = FrameSeconds(elapsedMs);
    CRTSBaseObject* enemy = GetGunEnemy();
    vector3<float> enemyPosition{};
    if (enemy) enemy->GetPosition(&enemyPosition.x, &enemyPosition.y, &enemyPosition.z);
    const float range = GetWeaponMaxRange(m_gunWeapon, nullptr);
    // False without an enemy, so past the range test below the enemy and its position are known to
    // be valid.
    const bool inRange = enemy && range >= (enemyPosition - m_position).Length();

    // Turrets turn at most 180° a second on each axis, and only at or above the horizon.
    for (turret& t : m_turrets) {
        // With no enemy the turret stays at its last angles; it does not swing back to rest.
        if (!enemy || !t.dummy) continue;
        const auto [yaw, pitch] = AimFrom(t.dummy, t.restRotation, enemyPosition);
        t.desiredYaw = t.limitedYaw ? LimitTurretYaw(yaw) : yaw;
        // Upward pitch is negative, hence the range from -pi/2 to 0. The clamped value is the one
        // stored, so a turret held at the horizon over a lower target still counts as aimed;
        // FireMachinegun's own pointing test decides whether the burst lands.
        t.desiredPitch = std::clamp(pitch, -kAircraftPi * 0.5f, 0.0f);
        // The node rotations are relative: the old angles are taken off here and the new ones put
        // on after the step. Changing currentYaw or currentPitch without this pair would leave the
        // model and the stored angles apart for good.
        for (cannon& c : t.cannons) RotateX(-t.currentPitch, c.dummySlot);
        RotateY(-t.currentYaw, t.dummySlot);
        // The sum is not wrapped and may pass pi after several turns one way, which is why the
        // firing test for turrets measures angular distance and not a plain difference.
        t.currentYaw += TurretStep(t.desiredYaw, t.currentYaw, seconds);
        t.currentPitch += TurretStep(t.desiredPitch, t.currentPitch, seconds);
        RotateY(t.currentYaw, t.dummySlot);
        for (cannon& c : t.cannons) RotateX(t.currentPitch, c.dummySlot);
    }
    // Cannons swing at once, within 30° of their rest.
    for (cannon& c : m_cannons) {
        if (!enemy || !c.dummy) continue;
        const auto [yaw, pitch] = AimFrom(c.dummy, c.restRotation, enemyPosition);
        // The wanted angles are kept unclamped here, unlike a turret's. For a target at 40° the
        // cannon stops at 30°, the remaining 0.17 radians exceed the aim tolerance and it holds
        // fire; at 33° the gap is 0.05 and it may fire.
        c.desiredYaw = AircraftWrapPi(yaw);
        c.desiredPitch = AircraftWrapPi(pitch);
        // Yaw and pitch act on the same node, so they are undone in the reverse of the order in
        // which they are applied: pitch then yaw off, yaw then pitch on. Another order would leave
        // a residual rotation that grows frame by frame.
        RotateX(-c.currentPitch, c.dummySlot);
        RotateY(-c.currentYaw, c.dummySlot);
        c.currentYaw = LimitCannonAngle(c.desiredYaw);
        c.currentPitch = LimitCannonAngle(c.desiredPitch);
        RotateY(c.currentYaw, c.dummySlot);
        RotateX(c.currentPitch, c.dummySlot);
    }
    if (!inRange) return;
    // Fixed guns fire when the aircraft points at the enemy.
    for (machinegun& barrel : m_machineguns) {
        if (!barrel.breech || !barrel.muzzle) continue;
        const vector3<float> breech = barrel.breech->GetPosition();
        // The barrel's line runs from breech to muzzle as the nodes stand now, so it follows the
        // aircraft's attitude without a stored angle.
        const vector3<float> b = AircraftUnitOr(barrel.muzzle->GetPosition() - breech, {0.0f, 0.0f, 1.0f});
        const vector3<float> t = AircraftUnitOr(enemyPosition - breech, {0.0f, 0.0f, 1.0f});
        if ((b - t).Length() < kFixedGunTolerance) FireMachinegun(barrel);
    }
    // A plain difference will do here, because the current angle is the wrapped wanted angle
    // clamped to the arc.
    for (cannon& c : m_cannons)
        if (std::fabs(c.desiredYaw - c.currentYaw) + std::fabs(c.desiredPitch - c.currentPitch) < kAimTolerance)
            FireCannon(c);
    for (turret& t : m_turrets)
        if (AircraftAngularDistance(t.desiredYaw - t.currentYaw) + AircraftAngularDistance(t.desiredPitch - t.currentPitch) <
            kAimTolerance)
            FireTurret(t);
}

bool C_RTSAirUnit::FireTurret(turret& gun) {
    bool fired = false;
    // The call stands before the "or" on purpose: with the operands swapped, the first cannon that
    // fired would keep the rest from firing.
    for (cannon& c : gun.cannons) fired = FireCannon(c) || fired;
    return fired;
}

bool C_RTSAirUnit::FireCannon(cannon& gun) {
    bool fired = false;
    for (machinegun& barrel : gun.machineguns) fired = FireMachinegun(barrel) || fired;
    return fired;
}

// Fires one burst from one barrel. It returns false only while the barrel's interval runs or when
// a breech or muzzle node is missing; a burst that hits nothing still flashes, may sound, is
// recorded and returns true. Damage is settled at once from the barrel's direction, with no bullet
// in flight.
bool C_RTSAirUnit::FireMachinegun(machinegun& barrel) {
    CProfileScope scope("Control Disparo Unidades Aéreas");
    const auto now = static_cast<std::int32_t>(Now());
    // Each barrel keeps its own time, which limits it to 12 or 13 bursts a second however short
    // the frames are.
    if (now - barrel.lastShotTime < kBarrelIntervalMs) return false;
    if (!barrel.breech || !barrel.muzzle) return false;
    const vector3<float> breech = barrel.breech->GetPosition();
    const vector3<float> muzzle = barrel.muzzle->GetPosition();
    const vector3<float> aim = AircraftUnitOr(muzzle - breech, {0.0f, 0.0f, 1.0f});
    const vector3<float> velocity = aim * kShotSpeed;

    CRTSBaseObject* enemy = GetGunEnemy();
    if (enemy) {
        vector3<float> at;
        enemy->GetPosition(&at.x, &at.y, &at.z);
        // Null when the enemy is not an aircraft; that decides between the air branch and
        // StrafeHit below.
        C_RTSAirUnit* target = RTSCasts::GetAirUnit(enemy);
        const bool pointing = (aim - AircraftUnitOr(at - breech, {0.0f, 0.0f, 1.0f})).Length() < kHitTolerance;
        const bool enemyNation = target && m_army && m_army->IsEnemy(target->GetArmyId());
        if (GetWeaponMaxRange(m_gunWeapon, nullptr) > (at - m_position).Length() && pointing && enemyNation) {
            // Only an aircraft in the air and not yet shot down loses life. The tracer and the hit
            // sound lie outside this test and come in either case.
            if (target->m_inAir && !target->m_shotDown) {
                // A power of 500 against this target becomes 2 for one burst.
                const float power = GetWeaponPowerAgainst(m_gunWeapon, target) * kStrafePowerShare;
                const float h = C_RTSControl::GetInstancePtr()->ComputeExplosionDamage(this, target, 0.0f, power);
                // Must be read before ModifyLife, since afterwards a kill could not be told from a
                // burst into an aircraft already dead.
                const bool wasAlive = target->GetLife() > 0.0f && !target->IsDestroyed();
                AddAmmo(-0.01f);
                const vector3<float> from = m_position;
                target->ModifyLife(h, this, &from);
                // The hit that brings the aircraft down earns the kill, not the ones after it.
                if (wasAlive && target->GetLife() <= 0.0f) {
                    AddExperience(kKillExperience);
                    RTSUnitSounds::PlayLocalVoice(*this, kKillVoiceFirst, kKillVoiceLast);
                } else if (wasAlive) {
                    // With h as a negative change of life, a hit of -6 earns 2 experience.
                    AddExperience(-h / 3.0f);
                }
            }
            if (m_randomizer.GetRandomInt(0, 100) == 0) AircraftEffect(kHitEffect, at, vector3<float>{}, this);
            ShotTracer(kTracerKind, muzzle, muzzle + velocity * m_randomizer.GetRandomFloat(800.0f, 1200.0f), true);
            RTSUnitSounds::Sounds().PlaySound3D(static_cast<int>(m_randomizer.GetRandomInt(22, 25)), at);
        } else if (!target && GetWeaponMaxRange(m_gunWeapon, nullptr) > (at - m_position).Length() && pointing) {
            StrafeHit(enemy, at, muzzle, velocity);
        }
    }
    // The barrel holds one muzzle flash at a time, so the old one is cleared before its handle is
    // overwritten; otherwise nothing could follow or clear it any more.
    if (barrel.muzzleEffect >= 0) {
        if (CVisualEffectInstance* slot = AircraftEffectSlot(barrel.muzzleEffect)) slot->Clear();
        barrel.muzzleEffect = -1;
    }
    if (CVisualEffectsManager::IsCreated())
        barrel.muzzleEffect = CreateVisualEffect(-1, kMuzzleEffect, muzzle, velocity, vector3<float>{}, vector3<float>{},
                                                 vector3<float>{}, -5, 1.0f, 0xFFFFFFFFu, this);
    // The gun sound: at most every 5 s, unless the draw says otherwise; the nations' guns sound
    // apart.
    std::uint32_t draw = m_randomizer.Mix();
    // The time is shared by all barrels of the aircraft, so many guns firing together do not each
    // start the sound. One draw in 31 passes regardless of the wait.
    if (draw % 31 == 0 || now - m_lastGunSoundTime > kGunSoundIntervalMs) {
        m_lastGunSoundTime = now;
        RTSUnitSounds::Sounds().PlaySound3D(GetGunSound(), muzzle);
        draw = m_randomizer.Mix();
        // One time in nine a second sound, numbered 70 to 96, is laid over the first.
        if (draw % 9 == 0) RTSUnitSounds::Sounds().PlaySound3D(70 + static_cast<int>(m_randomizer.Mix() % 27), muzzle);
    }
    // Set only once a burst has gone off, so refused attempts do not prolong the wait.
    barrel.lastShotTime = now;
    // A burst is a shot like any other unit's: the aircraft is in combat and the battle counts it.
    m_timeStamps.RecordShot(static_cast<std::uint32_t>(now), enemy);
    return true;
}

// A strafing burst on a soldier or a vehicle of an enemy army: the gun's power against it scaled
// as against aircraft and by what the gun does to its class (a machine gun barely scratches armour).
void C_RTSAirUnit::StrafeHit(CRTSBaseObject* enemy, const vector3<float>& at, const vector3<float>& muzzle,
                             const vector3<float>& velocity) {
    C_RTSBaseUnit* target = RTSCasts::GetBaseUnit(enemy);
    // The test written as "not above zero" also turns away a life that is NaN. Without an army of
    // its own the aircraft has no enemies to strafe.
    if (!target || target->IsDestroyed() || !(target->GetLife() > 0.0f) || !m_army || !m_army->IsEnemy(target->GetArmyId()))
        return;
    const int cls = target->GetUnitClass();
    if (cls != UNIT_CLASS_INFANTRY && cls != UNIT_CLASS_VEHICLE) return;
    const TF_RTSUnit* record = GetRecord();
    const std::size_t slot = static_cast<std::size_t>(m_gunWeapon);
    // The gun index also selects the weapon in the unit's record, whose list may be shorter, so it
    // is checked before use.
    if (!record || slot >= record->idarma.size()) return;
    const float effect = MECGetWeaponEffectiveness(record->idarma[slot], target);
    // A gun with no effect on this class ends here: no ammunition spent, no tracer, no sound.
    if (!(effect > 0.0f)) return;
    // With a power of 500 and an effectiveness of 0.5 the burst carries 500 * 0.5 * 0.004 = 1.
    const float power = GetWeaponPowerAgainst(m_gunWeapon, target) * effect * kStrafePowerShare;
    const float h = C_RTSControl::GetInstancePtr()->ComputeExplosionDamage(this, target, 0.0f, power);
    AddAmmo(-0.01f);
    const vector3<float> from = m_position;
    target->ModifyLife(h, this, &from);
    // The target was alive on entry, so finding it dead here means this burst killed it. Hits that
    // do not kill earn nothing, unlike those on aircraft.
    if (target->IsDestroyed() || !(target->GetLife() > 0.0f)) AddExperience(kKillExperience);
    if (m_randomizer.GetRandomInt(0, 100) == 0) AircraftEffect(kHitEffect, at, vector3<float>{}, this);
    ShotTracer(kTracerKind, muzzle, muzzle + velocity * m_randomizer.GetRandomFloat(800.0f, 1200.0f), true);
    RTSUnitSounds::Sounds().PlaySound3D(static_cast<int>(m_randomizer.GetRandomInt(22, 25)), at);
}

int C_RTSAirUnit::GetGunSound() const { return m_nation > 2 ? 21 : 20; }

// ---- Bombs

void C_RTSAirUnit::RecordBombTrails(std::uint32_t elapsedMs) {
    const float seconds = FrameSeconds(elapsedMs);
    for (BombHardpoint& hardpoint : m_bombHardpoints) {
        // Each entry pairs a position with the length of the frame in which it was recorded,
        // oldest at the front. ReleaseBombs relies on both the order and the times.
        hardpoint.history.emplace_back(AircraftNodePosition(hardpoint.dummy), seconds);
        while (hardpoint.history.size() > kBombHistory) hardpoint.history.pop_front();
    }
}

// Drops bombs from the hardpoints whose interval has passed. The result says that release was
// permitted, not that a bomb fell: it is true even when all hardpoints are still waiting. Only the
// level bomber has to have its bay open.
bool C_RTSAirUnit::ReleaseBombs(std::uint32_t elapsedMs) {
    if (m_unitType == UNIT_TYPE_BOMBER_LEVEL && !m_bayOpen) return false;
    const auto now = static_cast<std::int32_t>(Now());
    const float seconds = FrameSeconds(elapsedMs);
    for (BombHardpoint& hardpoint : m_bombHardpoints) {
        if (now - hardpoint.lastReleaseTime < kBombIntervalMs) continue;
        const std::uint32_t o = m_randomizer.Mix();
        // Extra bombs that make up for a long frame. A 16 ms frame gives 0 and so one bomb; 1000
        // ms with a divisor of 200 gives 5 and so six bombs from this hardpoint.
        const int n = static_cast<int>(elapsedMs / (static_cast<std::uint32_t>(kBombIntervalMs) + o % kBombIntervalSpread));
        hardpoint.lastReleaseTime = now;
        const vector3<float> current = AircraftNodePosition(hardpoint.dummy);
        const vector3<float> newest = hardpoint.history.empty() ? current : hardpoint.history.back().first;
        vector3<float> v{};
        if (!hardpoint.history.empty()) {
            float span = seconds;
            // Starts at the second entry because the first one's time passed before its position
            // was taken. With three entries and frames of 20 ms the span is 20 + 40 = 60 ms,
            // matching the three steps from the oldest position to the current one.
            for (std::size_t i = 1; i < hardpoint.history.size(); ++i) span += hardpoint.history[i].second;
            if (span > 1e-6f) v = (current - hardpoint.history.front().first) / span;
        }
        for (int k = 0; k <= n; ++k) {
            // Spreads the bombs evenly between the last recorded position and the current one:
            // with n = 3 at 0.25, 0.5, 0.75 and 1. A single bomb gets 1 and starts at the current
            // position.
            const float c = static_cast<float>(k + 1) / static_cast<float>(n + 1);
            vector3<float> start = newest * (1.0f - c) + current * c;
            const float u1 = static_cast<float>(m_randomizer.Mix()) / 4294967296.0f;
            const float u2 = static_cast<float>(m_randomizer.Mix()) / 4294967296.0f;
            const float u3 = static_cast<float>(m_randomizer.Mix()) / 4294967296.0f;
            // The aircraft's velocity with up to 1.2 of scatter either way in x and z. Each
            // further bomb of the same frame falls 3.5 faster than the one before, which pulls the
            // group apart in height.
            vector3<float> velocity{v.x + 2.4f * u3 - 1.2f, v.y + 0.1f * u2 - 0.1f - 3.5f * static_cast<float>(k),
                                    v.z + 2.4f * u1 - 1.2f};
            // The tactical bomber's bombs are placed directly above the enemy, or above the stored
            // target when there is none, and fall without horizontal speed. Only the height still
            // comes from the hardpoint.
            if (m_unitType == UNIT_TYPE_BOMBER_TACTICAL) {
                vector3<float> onto = m_target;
                if (CRTSBaseObject* enemy = m_mec.GetEnemy(0)) enemy->GetPosition(&onto.x, &onto.y, &onto.z);
                start.x = onto.x;
                start.z = onto.z;
                velocity.x = velocity.z = 0.0f;
            } else {
                start.y -= 0.7f;
            }
            ++m_bombsReleased;
            m_timeStamps.RecordRelease();
            if (CRTSBulletManager* bullets = CRTSBulletManager::GetInstance())
                bullets->Launch(BULLET_BOMB, start, velocity, this, 0, false, 0.0f);
        }
    }
    return true;
}

// ---- Paratroopers

void C_RTSAirUnit::LoadParatroopers() {
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    if (m_unitType != UNIT_TYPE_AIR_TRANSPORT || !manager->IsBattle()) return;
    // The nation indexes a lookup of limited size, so a value outside it is brought to the nearest
    // valid one.
    const int nation = std::clamp(m_nation, 0, RTSObjectManager::kLookupNations - 1);
    T_NewUnitInfo info;
    info.armyId = m_armyId;
    info.model = manager->GetUnitModel(nation, UNIT_TYPE_PARATROOPER);
    info.type = -1;
    info.position = m_position;
    info.values = T_UnitInitValues{0.0f, 100.0f, 0.0f, 0.0f};
    info.snapToCell = true;
    for (int i = 0; i < kParatroopers; ++i) {
        C_RTSParatrooperUnit* paratrooper = RTSCasts::GetParatrooperUnit(manager->GetUnit(manager->NewUnit(info)));
        // A trooper who could not be created is left out, so the aircraft may carry fewer than
        // kParatroopers.
        if (!paratrooper) continue;
        m_paratroopers.emplace_back(paratrooper);
        AddPassenger(paratrooper);
        // The trooper is a full unit from now on, but hidden, marked as carried and taken off the
        // grids and the map while he is aboard.
        paratrooper->Show(false);
        paratrooper->SetState(UNIT_STATE_CARRIED);
        paratrooper->UnregisterFromGrids();
        paratrooper->SetOnMap(false);
    }
    m_paratroopersTime = manager->GetBattleTime();
    // Counting from the loading makes the first jump wait out the interval too.
    m_lastJumpTime = static_cast<std::int32_t>(m_paratroopersTime);
}

void C_RTSAirUnit::DropParatroopers() {
    // The engaged flag keeps a repeated order from laying the attack run again while one is under
    // way.
    if (m_unitType != UNIT_TYPE_AIR_TRANSPORT || m_engaged) return;
    const AI::Goal* goal = m_aiModel ? m_aiModel->GetTopGoal() : nullptr;
    if (!goal || !goal->HasPosition()) {
        // Nowhere to drop: the AI hears the run is over and nothing else happens.
        ZR_LOG(LOG_LEVEL_NORMAL, "C_RTSAirUnit::DropParatroopers", "No drop point for aircraft %d.", GetId());
        AI::Event failure(AI::Event::BOMBING_FINISHED, this);
        failure.boolean = false;
        PostEvent(failure);
        return;
    }
    m_engaged = true;
    // The drop point stays in use after the run is laid: DropNextParatrooper hands it to each
    // trooper for choosing his landing cell.
    m_target = goal->pos3D;
    LayAttackRun();
}

// Null for an index out of range and for a trooper whose unit no longer exists, so each caller
// tests the result.
C_RTSParatrooperUnit* C_RTSAirUnit::GetParatrooperAboard(std::size_t i) const {
    return i < m_paratroopers.size() ? RTSCasts::GetParatrooperUnit(m_paratroopers[i].Get()) : nullptr;
}

// Both outputs are filled in either case, from the jump node or else from the aircraft itself; the
// result only tells which.
bool C_RTSAirUnit::GetJumpPoint(vector3<float>* position, _TQUATERNION* rotation) const {
    CDynamicObject* node = GetPart(aircraftparts::kJumpPoint);
    if (node) {
        *position = node->GetPosition();
        *rotation = node->GetWorldRotation();
        return true;
    }
    *position = m_position;
    *rotation = m_rotation;
    return false;
}

// Lets out at most one trooper per call, taken from the back of the list.
void C_RTSAirUnit::DropNextParatrooper() {
    if (m_unitType != UNIT_TYPE_AIR_TRANSPORT || !m_doorOpen) return;
    // Forget the troopers who left the battle meanwhile.
    while (!m_paratroopers.empty() && !GetParatrooperAboard(m_paratroopers.size() - 1)) m_paratroopers.pop_back();
    if (m_paratroopers.empty()) return;
    C_RTSParatrooperUnit* trooper = GetParatrooperAboard(m_paratroopers.size() - 1);
    // This stands before the interval test, so the trooper next in line gets Jump on every call
    // while the wait is running.
    trooper->Jump();
    const auto now = static_cast<std::int32_t>(Now());
    // Exactly 700 ms still counts as waiting.
    if (now - m_lastJumpTime <= kJumpIntervalMs) return;
    m_lastJumpTime = now;
    vector3<float> door;
    _TQUATERNION rotation;
    GetJumpPoint(&door, &rotation);
    trooper->PlaceAtDoor(door, rotation);
    trooper->ChooseLandingCell(m_target);
    // The trooper leaves the passenger list, his own link to the aircraft and m_paratroopers
    // together; leaving one out would have him both aboard and on his way down.
    RemovePassenger(trooper->GetId());
    trooper->SetTransportId(-1);
    m_paratroopers.pop_back();
    ++m_paratroopersDropped;
    // The last one out: the AI's drop is done.
    if (m_paratroopers.empty()) PostEvent(AI::Event(AI::Event::PARATROOPERS_DROPPED, this));
}

void C_RTSAirUnit::CarryParatroopers() {
    if (m_unitType != UNIT_TYPE_AIR_TRANSPORT || m_flightPhase == ACTION_ROUTE) return;
    if (!C_Mapa::GetInstancePtr()->IsInsideMap(m_position.x, m_position.z)) return;
    vector3<float> door;
    _TQUATERNION rotation;
    GetJumpPoint(&door, &rotation);
    for (std::size_t i = 0; i < m_paratroopers.size(); ++i) {
        C_RTSParatrooperUnit* trooper = GetParatrooperAboard(i);
        // Only troopers who are visible and still in the carried state are moved to the door, so
        // hidden ones stay untouched.
        if (trooper && trooper->IsShown() && trooper->GetState() == UNIT_STATE_CARRIED) trooper->PlaceAtDoor(door, rotation);
    }
}

void C_RTSAirUnit::KillParatroopersAboard() {
    for (std::size_t i = 0; i < m_paratroopers.size(); ++i)
        if (C_RTSParatrooperUnit* trooper = GetParatrooperAboard(i)) {
            // Taken off the passenger list before he dies; m_paratroopers is cleared only after
            // the loop, as the indices are still needed.
            RemovePassenger(trooper->GetId());
            trooper->DieInAircraft();
        }
    m_paratroopers.clear();
}

// ---- Effects and sounds

void C_RTSAirUnit::UpdateEffects(std::uint32_t elapsedMs) {
    const float seconds = FrameSeconds(elapsedMs);
    // On the ground burning engines go out at once. Clearing the flag makes this happen a single
    // time per fire.
    if (!m_inAir && m_engineCount >= 1) {
        for (int n = 0; n < 4; ++n) {
            if (!m_engineBurning[static_cast<std::size_t>(n)]) continue;
            AircraftStopEffect(m_engineDamageEffects[static_cast<std::size_t>(n)], 0);
            m_engineDamageEffects[static_cast<std::size_t>(n)] = -1;
            m_engineBurning[static_cast<std::size_t>(n)] = false;
        }
    }
    const auto followMuzzle = [](machinegun& barrel) {
        if (barrel.muzzleEffect >= 0) AircraftFollow(barrel.muzzleEffect, barrel.muzzle);
    };
    // Barrels sit in three places: directly on the aircraft, in loose cannons and in the cannons
    // of turrets. A flash that has ended loses its handle here.
    for (machinegun& barrel : m_machineguns) followMuzzle(barrel);
    for (cannon& c : m_cannons)
        for (machinegun& barrel : c.machineguns) followMuzzle(barrel);
    for (turret& t : m_turrets)
        for (cannon& c : t.cannons)
            for (machinegun& barrel : c.machineguns) followMuzzle(barrel);
    // One full turn per second, which is 7.2° in a 20 ms frame.
    for (int n = 0; n < 4; ++n) RotateZ(seconds * 2.0f * kAircraftPi, aircraftparts::kPropeller + n);
    const bool hardTurn = m_unitType == UNIT_TYPE_FIGHTER && std::fabs(m_bankRate) > 3.0f;
    // The flag restricts starting and stopping to the frames in which the turn begins or ends.
    if (hardTurn && !m_wingTrailsOn) {
        StartWingTrails();
        m_wingTrailsOn = true;
    } else if (!hardTurn && m_wingTrailsOn) {
        StopWingTrails();
        m_wingTrailsOn = false;
    }
    // Once the aircraft is destroyed its engine and wing effects are no longer moved along with
    // it.
    if (!IsDestroyed()) {
        for (int n = 0; n < 4; ++n)
            if (m_engineDamageEffects[static_cast<std::size_t>(n)] >= 0)
                AircraftFollow(m_engineDamageEffects[static_cast<std::size_t>(n)], GetPart(aircraftparts::kPropeller + n));
        if (m_engineEffects[0] >= 0) AircraftFollow(m_engineEffects[0], GetPart(aircraftparts::kLeftEngineStart));
        if (m_engineEffects[1] >= 0) AircraftFollow(m_engineEffects[1], GetPart(aircraftparts::kRightEngineStart));
        if (m_wingTrailEffects[0] >= 0) AircraftFollow(m_wingTrailEffects[0], GetPart(aircraftparts::kLeftWingTip));
        if (m_wingTrailEffects[1] >= 0) AircraftFollow(m_wingTrailEffects[1], GetPart(aircraftparts::kRightWingTip));
    }
    IRTSUnitSounds& sounds = RTSUnitSounds::Sounds();
    // Sound loop handles count as valid above 0, while effect handles count from 0, so the two
    // tests must not be exchanged.
    if (m_fallSound > 0) sounds.MoveLoop(m_fallSound, m_position, 1.0f, 1.0f);
    UpdateEngineSound();
}

void C_RTSAirUnit::UpdateEngineSound() {
    IRTSUnitSounds& sounds = RTSUnitSounds::Sounds();
    vector3<float> camera;
    const bool hasCamera = RTSObjectManager::GetInstancePtr()->GetObjectWorld()->GetCameraPosition(&camera);
    // Without a camera the distance is 0, so the engine is treated as near and stays audible.
    const float distance = hasCamera ? (m_position - camera).Length() : 0.0f;
    if (m_engineSound > 0) {
        if (distance > kEngineSoundRange) {
            sounds.StopLoop(m_engineSound);
            m_engineSound = -1;
            return;
        }
        float pitch = 1.0f;
        // The unit the camera follows keeps a pitch of 1, as does any aircraft when there is no
        // camera.
        if (hasCamera && RTSObjectManager::GetInstancePtr()->GetObjectWorld()->GetFollowedUnitId() != GetId()) {
            // The flight direction is taken from the path one unit ahead and one behind; if both
            // points coincide the zero vector gives the neutral pitch.
            const vector3<float> f =
                AircraftUnitOr(GetPathPosition(m_pathDistance + 1.0f) - GetPathPosition(m_pathDistance - 1.0f), {});
            const vector3<float> u = AircraftUnitOr(m_position - camera, {});
            // Imitates the Doppler shift by direction alone, speed playing no part. Flying
            // straight away from the camera gives 30000 / 50000 = 0.6, straight towards it 70000 /
            // 50000 = 1.4, and across the line of sight 1.
            const float frequency = 30000.0f + 40000.0f * (1.0f - (f.x * u.x + f.y * u.y + f.z * u.z)) * 0.5f;
            pitch = frequency / kEngineSoundBaseFrequency;
        }
        sounds.MoveLoop(m_engineSound, m_position, 1.0f, pitch);
        return;
    }
    if (IsDestroyed() || distance > kEngineSoundRange || !m_record) return;
    const int sound = m_record->idsndMotor;
    if (sound < 0) return;
    const int handle = sounds.StartLoop(sound, m_position, 1.0f);
    // A failed start is stored as -1, so the next call tries again.
    m_engineSound = handle > 0 ? handle : -1;
}

void C_RTSAirUnit::ReleaseEngineSound() {
    if (m_engineSound > 0) RTSUnitSounds::Sounds().StopLoop(m_engineSound);
    m_engineSound = -1;
}

bool C_RTSAirUnit::StartEngineDamage(int engine, int kind) {
    return m_hasEngineEffects ? StartMotorDamage(engine, kind) : StartPropellerDamage(engine, kind);
}

// Shared by both kinds of engine. The burst plays on each call with a valid node and engine,
// whereas the lasting effect is left alone if the same kind already runs there; another kind is
// faded out over a second and replaced.
bool C_RTSAirUnit::StartDamageAt(int engine, int kind, int part) {
    CDynamicObject* node = GetPart(part);
    if (!node || engine < 0 || engine >= 4) return false;
    const auto e = static_cast<std::size_t>(engine);
    AircraftEffect(kPropellerBurst, node->GetPosition(), vector3<float>{}, this);
    if (CVisualEffectInstance* slot = AircraftEffectSlot(m_engineDamageEffects[e])) {
        if (slot->kind == kind) return true;
        slot->Stop(1000);
        m_engineDamageEffects[e] = -1;
    }
    // The damaged loop takes over the handle of the normal engine sound, so the old loop has to be
    // stopped first or nothing could stop it later.
    ReleaseEngineSound();
    const int handle = RTSUnitSounds::Sounds().StartLoop(kEngineSoundDamaged, m_position, 1.0f);
    m_engineSound = handle > 0 ? handle : -1;
    if (m_engineDamageEffects[e] < 0) {
        m_engineDamageEffects[e] = AircraftEffect(kind, node->GetPosition(), vector3<float>{}, this);
        // Marked as burning only if the effect was really created; UpdateEffects uses the mark to
        // put it out on the ground.
        if (m_engineDamageEffects[e] >= 0) m_engineBurning[e] = true;
    }
    return true;
}

bool C_RTSAirUnit::StartPropellerDamage(int engine, int kind) {
    if (engine < 0 || engine >= 4) return false;
    return StartDamageAt(engine, kind, aircraftparts::kPropeller + engine);
}

bool C_RTSAirUnit::StartMotorDamage(int engine, int kind) {
    // Only two engines have start nodes: 0 is the left one, 1 the right.
    if (engine != 0 && engine != 1) return false;
    return StartDamageAt(engine, kind, engine == 0 ? aircraftparts::kLeftEngineStart : aircraftparts::kRightEngineStart);
}

bool C_RTSAirUnit::StartWingTrails() {
    const int parts[2] = {aircraftparts::kLeftWingTip, aircraftparts::kRightWingTip};
    // A tip that already has a trail or whose node is missing is skipped, so calling this twice
    // does not double the trails.
    for (std::size_t i = 0; i < 2; ++i)
        if (m_wingTrailEffects[i] < 0)
            if (CDynamicObject* node = GetPart(parts[i]))
                m_wingTrailEffects[i] = AircraftEffect(kWingTrailEffect, node->GetPosition(), vector3<float>{}, this);
    return true;
}

void C_RTSAirUnit::StopWingTrails() {
    for (int& handle : m_wingTrailEffects) {
        AircraftStopEffect(handle, 1);
        // Cleared at once so that the next hard turn can start a new trail.
        handle = -1;
    }
}

void C_RTSAirUnit::StopEngineEffects() {
    // The handles are kept during the 200 ms fade, so UpdateEffects can go on moving the effects
    // until they finish and then resets the handles itself.
    for (int handle : m_engineEffects) AircraftStopEffect(handle, 200);
}

void C_RTSAirUnit::StopEngineDamage() {
    for (int handle : m_engineDamageEffects) AircraftStopEffect(handle, 200);
}
