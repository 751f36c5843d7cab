/*
 * Floats a ship on the water and runs its life from set-up to teardown. Init fills the part table
 * before the smoke slots, because those count the chimneys found. Control lets the base class move
 * the ship, puts its height back, eases the hull toward a target tilt and height, and steps the
 * weapons last, so they aim from the pose just computed. A new tilt is drawn only once the hull
 * has reached the previous one, and hullMoved carries that fact from frame to frame. Effect
 * handles are kept so that teardown can stop what is still running.
 */
#include "Rts/NavalUnit.h"

#include <algorithm>
#include <cmath>

#include "Comun/FixedDataManager.h"
#include "Engine/Effects/VisualFXManager.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Rts/TerrainWorld.h"
#include "Rts/UnitAIModel.h"
#include "Services/GameTimer.h"

namespace {

constexpr float kNavalPi = 3.14159265358979f;
constexpr float kNavalTwoPi = 6.28318530718f;
constexpr int kChimneySmokeKind = 29;
constexpr std::uint32_t kNavalEffectFlags = 67174915u;
// Corners of the hull further apart in height than this are pulled together.
constexpr float kNavalMaxCornerStep = 5.0f;

// Null while the manager does not exist, so callers have to test the result before use.
CVisualFXManager* NavalEffects() { return CVisualFXManager::IsCreated() ? CVisualFXManager::GetInstancePtr() : nullptr; }

// The rotation matrix of a unit quaternion as its three axis images (columns).
void NavalAxes(const _TQUATERNION& q, vector3<float>& x, vector3<float>& y, vector3<float>& z) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    // A quarter turn about y, q = (0, 0.7071, 0, 0.7071), gives x = (0, 0, -1) and z = (1, 0, 0):
    // a positive yaw swings the bow from +z toward +x.
    x = {1.0f - 2.0f * (yy + zz), 2.0f * (xy + wz), 2.0f * (xz - wy)};
    y = {2.0f * (xy - wz), 1.0f - 2.0f * (xx + zz), 2.0f * (yz + wx)};
    z = {2.0f * (xz + wy), 2.0f * (yz - wx), 1.0f - 2.0f * (xx + yy)};
}

// Sums the absolute differences of the nine matrix entries. Matrices are compared because q and -q
// are one rotation and must measure as zero apart.
float NavalMatrixDistance(const _TQUATERNION& a, const _TQUATERNION& b) {
    vector3<float> a0, a1, a2, b0, b1, b2;
    NavalAxes(a, a0, a1, a2);
    NavalAxes(b, b0, b1, b2);
    auto sum = [](const vector3<float>& u, const vector3<float>& v) {
        return std::fabs(u.x - v.x) + std::fabs(u.y - v.y) + std::fabs(u.z - v.z);
    };
    return sum(a0, b0) + sum(a1, b1) + sum(a2, b2);
}

// Exact equality works as an arrival test because MoveHull ends by assigning the target itself,
// not a value close to it.
bool NavalSame(const _TQUATERNION& a, const _TQUATERNION& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// Coincident points give a zero vector instead of a division by zero; RockOnWaves tests for that
// before it builds a rotation.
vector3<float> NavalUnitDirection(const vector3<float>& from, const vector3<float>& to) {
    vector3<float> d = to - from;
    const float l = d.Length();
    return l > 0.0f ? d * (1.0f / l) : vector3<float>{};
}

float NavalLengthSq(const vector3<float>& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

}  // namespace

C_RTSNavalUnit::~C_RTSNavalUnit() {
    // Reported here as well as in Destroy, so that a ship removed without being sunk also leaves
    // the terrain's books.
    RTSTerrainWorld::Get()->AirOrNavalUnitLeft(this);
    StopSmoke();
    StopMuzzleEffects();
}

// ---- Life cycle

bool C_RTSNavalUnit::Init(int id, int model, TF_RTSUnit* record, const vector3<float>& position,
                          const T_UnitInitValues& values, CDynamicObject* master) {
    if (!C_RTSBaseUnit::Init(id, model, record, position, values, master)) return false;
    m_parts.assign(NavalParts::kCount, nullptr);
    m_parts[NavalParts::kRoot] = m_model.get();
    // With detail off only the root enters the table, so code that reads m_parts has to allow for
    // null turrets, chimneys and propellers.
    const bool detail = RTSObjectManager::IsCreated() && RTSObjectManager::GetInstancePtr()->IsDetailEnabled(0);
    if (m_model && detail)
        for (int i = 0; i < NavalParts::kCount; ++i)
            if (!NavalParts::kNames[i].empty())
                m_parts[i] = m_model->FindChild(std::string(NavalParts::kNames[i]).c_str());
    m_partAngles.assign(NavalParts::kCount, vector3<float>{});
    m_presentParts.clear();
    for (int i = 0; i < NavalParts::kCount; ++i)
        if (m_parts[i]) m_presentParts.push_back(i);
    // The start heading is the hull's yaw; the model root takes it with the hull's rotation below.
    m_partAngles[NavalParts::kRoot].y = m_heading;
    UpdateBoundingBox();
    BuildWeaponControls();

    floatHeight = C_Mapa::GetInstancePtr()->GetWaterHeight();
    // The caller's y is ignored; a ship starts at the water level whatever height it was placed
    // at.
    C_RTSBaseUnit::SetPosition(vector3<float>{position.x, floatHeight, position.z});
    targetHullRotation.FromAxisAngle(vector3<float>{0.0f, 1.0f, 0.0f}, m_heading);
    // Equal rotations and hullMoved = false make the ship start upright, and the first MoveHull
    // then draws a tilt.
    hullRotation = targetHullRotation;
    rotationFollow = heightFollow = 0.5f;
    rockX = rockZ = 0.0f;
    rockSide = true;
    hullMoved = false;
    salvoCount = 0;
    smokeEffects.clear();
    smokeEffectIds.clear();
    // One entry per chimney found, in table order. UpdateSmoke pairs chimneys with entries by the
    // same count, so the two loops must skip alike.
    for (int k = 0; k < NavalParts::kChimneyCount; ++k)
        if (m_parts[NavalParts::kChimney + k]) {
            smokeEffects.push_back(-1);
            smokeEffectIds.push_back(-1);
        }
    // The model is taken out of play, not emptied: it keeps the slots its kind gave it.
    if (m_aiModel) m_aiModel->ClearGoalsAndQueues();
    // The rear turrets of the two big ships start facing aft.
    auto aft = [this](int weapon) {
        // The number of controls comes from the unit record, so a weapon named here may not exist.
        // BuildWeaponControls must have run by now.
        if (weapon < static_cast<int>(weaponControls.size()) && weaponControls[weapon].turretDummy >= 0)
            RotateY(kNavalPi, weaponControls[weapon].turretDummy);
    };
    if (model == kModelBattleship) aft(2);
    if (model == kModelCruiser)
        for (int w : {2, 3, 4}) aft(w);
    // Until a first full cycle the reload is not enforced, so a new ship may fire at once and its
    // reload bar reads full.
    fullCycleDone = false;
    return true;
}

bool C_RTSNavalUnit::Release() {
    const bool result = C_RTSBaseUnit::Release();
    StopSmoke();
    // The muzzle handles live inside the barrels, so they have to be stopped before the controls
    // are cleared.
    StopMuzzleEffects();
    weaponControls.clear();
    // Zero keeps Control from stepping weapons over the emptied list.
    weaponCount = 0;
    return result;
}

void C_RTSNavalUnit::OnPopGoal(const AI::Goal& goal) {
    C_RTSBaseUnit::OnPopGoal(goal);
    // Parallel goals and other goal types leave the guns' targets alone.
    if (goal.parallel || goal.type != AI::Goal::ATTACK_POS) return;
    for (int i = 0; i < m_mec.GetNumWeapons(); ++i) m_mec.UnassignTarget(i);
}

bool C_RTSNavalUnit::Destroy(bool fromDamage) {
    // A second call reports false and does not repeat the terrain notice or the base class's
    // destruction.
    if (IsDestroyed()) return false;
    StopSmoke();
    RTSTerrainWorld::Get()->AirOrNavalUnitLeft(this);
    return C_RTSBaseUnit::Destroy(fromDamage);
}

void C_RTSNavalUnit::StopSmoke() {
    CVisualFXManager* effects = NavalEffects();
    for (std::size_t k = 0; k < smokeEffects.size(); ++k) {
        // A slot number can pass to another effect once the smoke has ended. Only a matching id
        // proves that the slot still holds this ship's smoke.
        if (effects && smokeEffects[k] >= 0 && effects->GetEffectId(smokeEffects[k]) == smokeEffectIds[k])
            effects->StopEffect(smokeEffects[k], 1);
        // Forgetting the handle makes a repeated call harmless, which matters because Destroy,
        // Release and the destructor all come through here.
        smokeEffects[k] = -1;
        smokeEffectIds[k] = -1;
    }
}

void C_RTSNavalUnit::StopMuzzleEffects() {
    CVisualFXManager* effects = NavalEffects();
    for (T_WeaponControlNavalUnit& control : weaponControls)
        for (T_NavalBarrel& barrel : control.barrels) {
            if (effects && barrel.muzzleEffect >= 0) effects->StopEffect(barrel.muzzleEffect, 1000);
            if (effects && barrel.muzzleEffectSlot >= 0) effects->StopEffect(barrel.muzzleEffectSlot, 1);
            barrel.muzzleEffect = barrel.muzzleEffectSlot = -1;
        }
}

// ---- Per frame

void C_RTSNavalUnit::Control(std::uint32_t elapsedMs) {
    // The base step walks the ship toward its destination; the water, not the sea bed, holds it up.
    const float y = m_position.y;
    C_RTSBaseUnit::Control(elapsedMs);
    // MoveHull and the weapons read the record and assume a living ship, so neither may run past
    // this point without both.
    if (IsDestroyed() || !m_record) return;
    // Only y is restored; x and z keep the base step's progress. From here MoveHull alone changes
    // the height, easing it toward floatHeight.
    if (m_position.y != y) C_RTSBaseUnit::SetPosition(vector3<float>{m_position.x, y, m_position.z});
    m_partAngles[NavalParts::kRoot].y = m_heading;
    const float dt = static_cast<float>(elapsedMs) * 0.001f;
    MoveHull(dt);
    SpinPropellers(dt);
    UpdateSmoke();
    if (weaponCount > 0) WeaponStep(dt);
}

// Speed depends on the propeller's index, not on the ship's: 100 degrees per second for the first,
// 150 for the second, 200 for a third.
void C_RTSNavalUnit::SpinPropellers(float dt) {
    for (int k = 0; k < NavalParts::kPropellerCount; ++k)
        if (m_parts[NavalParts::kPropeller + k])
            RotateY(100.0f * (kNavalPi / 180.0f) * (1.0f + 0.5f * static_cast<float>(k)) * dt, NavalParts::kPropeller + k);
}

void C_RTSNavalUnit::UpdateSmoke() {
    CVisualFXManager* effects = NavalEffects();
    if (!effects) return;
    std::size_t k = 0;
    // c walks the chimney table while k counts only chimneys present. If 0 and 2 exist, chimney 2
    // uses entry 1.
    for (int c = 0; c < NavalParts::kChimneyCount && k < smokeEffects.size(); ++c) {
        CDynamicObject* chimney = m_parts[NavalParts::kChimney + c];
        if (!chimney) continue;
        const vector3<float> at = chimney->GetPosition();
        // A failed creation leaves the entry negative, so it is tried again on the next frame.
        if (smokeEffects[k] < 0) {
            const vector3<float> zero{};
            smokeEffects[k] =
                effects->CreateEffect(-1, kChimneySmokeKind, &at, &zero, &zero, &zero, &zero, 0, 1.0f, kNavalEffectFlags, true);
            smokeEffectIds[k] = smokeEffects[k] >= 0 ? effects->GetEffectId(smokeEffects[k]) : -1;
        } else if (effects->GetEffectId(smokeEffects[k]) == smokeEffectIds[k]) {
            effects->SetEffectTransform(smokeEffects[k], &at);
        }
        ++k;
    }
}

// ---- Hull motion

void C_RTSNavalUnit::MoveHull(float dt) {
    const float a = rotationFollow, b = heightFollow;
    if (b > 0.5f) heightFollow = b - 3.0f * dt;
    // While the hull is still on its way the factors are limited and creep upward, and the current
    // target is kept. On arrival they change sign and new waves are drawn.
    if (hullMoved) {
        heightFollow = std::clamp(b, -0.5f, 0.5f) + 0.1f * dt;
        rotationFollow = std::clamp(a, -0.1f, 0.1f) + 0.1f * dt;
    } else {
        rotationFollow = -a;
        heightFollow = -b;
        RockOnWaves();
    }
    bool changed = false;
    if (!NavalSame(hullRotation, targetHullRotation)) {
        const float d = NavalMatrixDistance(hullRotation, targetHullRotation);
        // The factors swap sign on still frames; their size is the rate, never a step away.
        const float t = d > 0.0f ? std::fabs(rotationFollow) * dt / (d * 10.0f) : 1.0f;
        // Dividing by the distance makes the turn a steady rate rather than a fixed share of the
        // rest. With rotationFollow 0.1, dt 0.05 and d 0.02, t is 0.005 / 0.2 = 0.025. A tiny
        // distance or t of 1 and above lands exactly on the target.
        hullRotation = d > 0.0001f && t < 1.0f ? QuaternionSlerp(hullRotation, targetHullRotation, t) : targetHullRotation;
        changed = true;
    }
    if (std::fabs(m_position.y - floatHeight) >= 0.00001f) {
        float step = floatHeight - m_position.y;
        const float eased = step * std::fabs(heightFollow) * dt;
        // At factor 0.5 and dt 0.02 the ship closes 1% of the gap. On a very long frame the eased
        // step would overshoot, and the plain gap is used instead.
        if (std::fabs(eased) <= std::fabs(step)) step = eased;
        m_position.y += step;
        changed = true;
    }
    if (changed) {
        // m_position.y was written directly, so this call also carries the new height to the
        // model.
        ApplyHullRotation();
        UpdateBoundingBox();
    }
    // Taken after the step, so the next frame knows whether this target is still being approached.
    hullMoved = !NavalSame(hullRotation, targetHullRotation);
}

void C_RTSNavalUnit::ApplyHullRotation() {
    vector3<float> x, y, z;
    NavalAxes(hullRotation, x, y, z);
    const float r[16] = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, 0, 0, 0, 1};
    std::copy(r, r + 16, m_rotation);
    // The inverse of a pure rotation is its transpose, so no general inversion is needed.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m_inverseRotation[i * 4 + j] = r[j * 4 + i];
    if (m_model) {
        m_model->SetPosition(m_position);
        m_model->SetRotation(hullRotation);
    }
}

void C_RTSNavalUnit::RockOnWaves() {
    const float hx = m_record->sdimx * 0.5f, hz = m_record->sdimz * 0.5f;
    const float yaw = m_heading, c = std::cos(yaw), s = std::sin(yaw);
    auto corner = [&](float x, float z) {
        return vector3<float>{m_position.x + x * c + z * s, m_position.y, m_position.z - x * s + z * c};
    };
    // Corners 1 and 2 are the bow's left and right, 3 and 4 the stern's; index 0 is unused. All
    // are level here, so both edges measure sdimx.
    vector3<float> p[5] = {{}, corner(-hx, hz), corner(hx, hz), corner(-hx, -hz), corner(hx, -hz)};
    const float length = std::max((p[2] - p[1]).Length(), (p[4] - p[3]).Length());

    // Only a ship at rest rocks. Under way the offsets are zero and the target becomes the upright
    // hull at the current heading.
    const float amplitude = m_speed == 0.0f ? m_record->dimy * 0.01f : 0.0f;
    if (amplitude == 0.0f) rockX = rockZ = 0.0f;
    auto wave = [&](float& rock) {
        float r = m_randomizer.GetRandomFloat(0.0f, amplitude);
        if (rock >= 0.0f) r = -r;
        // The sign flips at each draw and the size stays within the amplitude. With rock 0.04 and
        // a draw of 0.06, r is -0.06 and the result is (-0.06 - 0.04) / 2 = -0.05.
        rock = (r - rock) * 0.5f;
    };
    wave(rockX);
    wave(rockZ);
    // When both offsets share a sign, rockZ is made at least as large as rockX.
    if ((rockX > 0.0f && rockZ > 0.0f && rockZ < rockX) || (rockX < 0.0f && rockZ < 0.0f && rockZ > rockX)) rockZ = rockX;
    floatHeight -= 0.1f * rockZ;
    // Diagonally opposite corners move by opposite amounts, so the mean height of the four stays
    // put.
    p[1].y += rockX;
    p[2].y += rockZ;
    p[3].y -= rockZ;
    p[4].y -= rockX;

    auto raisePair = [](vector3<float>& u, vector3<float>& v) {
        if (std::fabs(u.y - v.y) > kNavalMaxCornerStep) u.y = v.y = std::max(u.y, v.y);
    };
    raisePair(p[1], p[2]);
    raisePair(p[3], p[4]);
    const float lowFront = std::min(p[1].y, p[2].y), lowBack = std::min(p[3].y, p[4].y);
    // Bow and stern are compared by their lower corners. With the bow at 0 and the stern at 6,
    // both bow corners are lifted to at least 6.
    if (std::fabs(lowFront - lowBack) > kNavalMaxCornerStep) {
        if (lowFront < lowBack) {
            p[1].y = std::max(p[1].y, lowBack);
            p[2].y = std::max(p[2].y, lowBack);
        } else {
            p[3].y = std::max(p[3].y, lowFront);
            p[4].y = std::max(p[4].y, lowFront);
        }
    }

    const vector3<float> u1 = NavalUnitDirection(p[1], p[2]), u2 = NavalUnitDirection(p[3], p[4]);
    vector3<float> left = (p[1] + p[3]) * 0.5f, right = (p[2] + p[4]) * 0.5f;
    if (std::fabs(left.y - right.y) > kNavalMaxCornerStep) left.y = right.y = std::max(left.y, right.y);
    const vector3<float> w = NavalUnitDirection(left, right);
    // The edge whose slope is nearer to the middle line's becomes the reference. The 0.01 bonus
    // favours last time's choice, so near ties do not make the hull flip between edges.
    float d2 = NavalLengthSq(w - u2), d1 = NavalLengthSq(w - u1);
    if (rockSide)
        d1 -= 0.01f;
    else
        d2 -= 0.01f;
    // One edge (a to b) is rebuilt along the other edge's direction u, keeping the hull's length;
    // which end moves follows the other edge's slope.
    auto rebuild = [&](vector3<float>& a, vector3<float>& b, const vector3<float>& u, bool moveB) {
        vector3<float>& moved = moveB ? b : a;
        const float old = moved.y;
        if (moveB)
            b = a + u * length;
        else
            a = b - u * length;
        // If the moved end came out lower than before, the whole edge is lifted by the difference,
        // which keeps the slope just given to it.
        if (old > moved.y) {
            const float rise = old - moved.y;
            a.y += rise;
            b.y += rise;
        }
    };
    rockSide = !(d2 < d1);
    if (!rockSide)
        rebuild(p[1], p[2], u2, p[4].y > p[3].y);
    else
        rebuild(p[3], p[4], u1, p[2].y > p[1].y);

    // x runs from corner 1 to 2, z from 4 to 2; y completes them (left-handed, as the device).
    vector3<float> x = NavalUnitDirection(p[1], p[2]);
    vector3<float> z = NavalUnitDirection(p[4], p[2]);
    vector3<float> y = Cross(z, x);
    // A hull without width or length spans no plane; the previous target rotation then stays in
    // force.
    if (NavalLengthSq(x) == 0.0f || NavalLengthSq(y) < 1e-12f) return;
    y = y * (1.0f / y.Length());
    // The side edge need not be square to x, so z is recomputed to make the three axes
    // perpendicular before they become a quaternion.
    z = Cross(x, y);
    targetHullRotation = QuaternionFromColumns(x, y, z);
}

// ---- Readiness

bool C_RTSNavalUnit::IsReady() const {
    if (m_aiModel && !m_aiModel->GetOrders().empty()) return false;
    if (GetTimeContext() != TIME_CONTEXT_BATTLE) return false;
    // Weapon 0 stands for the whole ship's reload, and only after a first full cycle.
    if (fullCycleDone && weaponCount > 0 && Now() - m_mec.GetWeaponShotTime(0) <= GetWeaponReloadTime(0)) return false;
    return true;
}

float C_RTSNavalUnit::GetReloadProgress() const {
    if (!fullCycleDone || weaponCount <= 0) return 1.0f;
    const std::uint32_t reload = GetWeaponReloadTime(0);
    // Avoids dividing by zero. Otherwise 1000 ms into a 4000 ms reload gives 0.25, and the result
    // stops at 1.
    if (reload == 0) return 1.0f;
    return std::min(static_cast<float>(Now() - m_mec.GetWeaponShotTime(0)) / static_cast<float>(reload), 1.0f);
}
