/*
 * Moves one piece of debris from its throw to its fading away, and keeps the scene object that
 * shows it in step. Attach measures the model and Start then resets and places it, so they come in
 * that order; after that each frame's Step chooses between fading, flying and lying. Flying passes
 * to lying through SetState, which clears the rest pose flag, so the first lying step works out a
 * resting tilt and later ones sink and turn the piece into it. Ground, water, sound and effects
 * are reached through the services passed in, and Release empties the slot when the fade ends.
 */
#include "Rts/PhysicElement.h"

#include <algorithm>
#include <cmath>

#include "Comun/MatrixOps.h"
#include "Comun/Randomizer.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/RTSPhysicElementsManager.h"

namespace {

constexpr float kTiny = 0.00001f;
constexpr float kMaxRadius = 0.6f;
constexpr float kUnitPieceClearance = 0.05f;
constexpr float kBounceLift = 0.1f;
constexpr float kUnitPieceBounce = 0.8f;
constexpr float kRestSpeed = 1.0f;
constexpr float kRestHeight = 1.0f;
// Opacity lost per millisecond, 0.00025, so a fade from 1.0 to nothing takes 4000 ms.
constexpr float kFadePerMs = 0.001f * 0.25f;
constexpr float kSinkFactor = 0.8f;
constexpr std::int32_t kReleaseFadeMs = 100;
constexpr std::int32_t kWaterFadeMs = 300;
constexpr std::int32_t kLyingFadeMs = 1000;

bool IsUnitPiece(std::int32_t model) { return model >= 500 && model <= 1000; }
bool IsExplodingPiece(std::int32_t model) { return model == 65 || model == 247 || model == 248; }

// The partner corners that close a supporting triangle with a corner: along z, then along x.
int Partner1(int corner) {
    // Corner 0 (max x, max z) pairs with corner 3 (min x, max z): only x changes, and the face
    // stays the same.
    static constexpr int kPartner[8] = {3, 2, 1, 0, 7, 6, 5, 4};
    return kPartner[corner];
}
int Partner2(int corner) {
    // Corner 0 pairs with corner 1, which differs in z only.
    static constexpr int kPartner[8] = {1, 0, 3, 2, 5, 4, 7, 6};
    return kPartner[corner];
}

}  // namespace

CRTSPhysicElement::CRTSPhysicElement(std::uint32_t now) : m_creationTime(now) {}

// Defined here because unique_ptr needs the full CDynamicObject type to delete it, and the header
// only declares it.
CRTSPhysicElement::~CRTSPhysicElement() = default;

void CRTSPhysicElement::Attach(std::unique_ptr<CDynamicObject> object, korvex::ISceneManager* scene) {
    m_object = std::move(object);
    m_scene = scene;
    m_boxMin = m_boxMax = vector3<float>{};
    if (!m_object) return;
    // The box about the model's own origin, unturned: the corners follow the piece from there.
    const T_AffineParts parts = m_object->GetAffineParts();
    T_AffineParts plain = parts;
    // Measured with the pose cleared and then restored; otherwise GetCorners would apply the same
    // pose a second time.
    plain.t = vector3<float>{};
    plain.q = _TQUATERNION{};
    m_object->SetAffineParts(plain);
    m_object->GetBoundingBox(m_boxMax, m_boxMin);
    m_object->SetAffineParts(parts);
    // One NaN or infinity makes the whole sum non-finite; the box then collapses to zero, which
    // gives a radius of 0.
    if (!std::isfinite(m_boxMin.x + m_boxMin.y + m_boxMin.z + m_boxMax.x + m_boxMax.y + m_boxMax.z))
        m_boxMin = m_boxMax = vector3<float>{};
}

void CRTSPhysicElement::Start(std::int32_t slot, std::int32_t model, const vector3<float>& position, bool snap,
                              std::int32_t state, std::uint32_t now, IRTSPhysicElementServices& services) {
    m_velocity = vector3<float>{};
    m_acceleration = vector3<float>{0.0f, -9.8f, 0.0f};
    m_spinAxis = vector3<float>{};
    m_spinSpeed = 0.0f;
    // Cleared before SetPosition below, which would otherwise move an effect from the slot's
    // earlier use.
    m_effect = -1;
    m_alpha = 1.0f;
    m_explodeFlag = false;
    if (m_object) m_object->SetAlpha(1.0f);
    m_slot = slot;
    m_model = model;
    vector3<float> p = position;
    if (snap) p.y = services.GetGroundHeight(p.x, p.z);
    m_previousPosition = p;
    SetPosition(p, services);
    SetState(state, now);
    m_fading = false;
    m_fadeStart = 0;
    m_restHeight = 0.0f;
    m_targetOrientation = _TQUATERNION{};
}

void CRTSPhysicElement::Release(IRTSPhysicElementServices& services) {
    EndEffect(kReleaseFadeMs, services);
    if (m_object) {
        // The object leaves the scene before it is destroyed, so the scene is not left with a
        // freed object; m_scene must still be set here.
        services.RemoveFromScene(m_object.get(), m_scene);
        m_object.reset();
    }
    m_scene = nullptr;
    m_velocity = m_spinAxis = vector3<float>{};
    m_spinSpeed = 0.0f;
    m_fading = false;
    m_restPoseDone = false;
    m_alpha = 1.0f;
    m_explodeFlag = false;
    m_model = -1;
}

void CRTSPhysicElement::SetPosition(const vector3<float>& p, IRTSPhysicElementServices& services) {
    m_position = p;
    if (m_object) m_object->SetPosition(p);
    if (m_effect >= 0) services.MoveEffect(m_effect, p);
}

void CRTSPhysicElement::Rotate(const vector3<float>& axis, float angle) {
    if (!m_object) return;
    _TQUATERNION r;
    r.FromAxisAngle(axis, angle);
    m_object->Rotate(r);
}

void CRTSPhysicElement::SetOrientation(const _TQUATERNION& q) {
    if (m_object) m_object->SetRotation(q);
}

_TQUATERNION CRTSPhysicElement::GetOrientation() const {
    return m_object ? m_object->GetAffineParts().q : _TQUATERNION{};
}

void CRTSPhysicElement::SetState(std::int32_t state, std::uint32_t now) {
    m_state = state;
    // Stamped for either state; landing calls this again, so the lying time counts from the
    // landing and not from the throw.
    m_restTime = now;
    m_restPoseDone = false;
}

void CRTSPhysicElement::EndEffect(std::int32_t fadeMs, IRTSPhysicElementServices& services) {
    if (m_effect < 0) return;
    services.EndEffect(m_effect, fadeMs);
    m_effect = -1;
}

void CRTSPhysicElement::BeginFade(std::uint32_t now, IRTSPhysicElementServices& services) {
    m_fading = true;
    m_fadeStart = now;
    EndEffect(kLyingFadeMs, services);
}

float CRTSPhysicElement::GetRadius() const {
    const vector3<float> size = m_boxMax - m_boxMin;
    // A box of 0.4 x 0.2 x 1.0 gives 0.5; one 3 units long would give 1.5 and is held to 0.6.
    const float longest = std::max({std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)});
    return std::min(longest * 0.5f, kMaxRadius);
}

void CRTSPhysicElement::GetCorners(vector3<float> corners[8]) const {
    const vector3<float>& M = m_boxMax;
    const vector3<float>& m = m_boxMin;
    const vector3<float> local[8] = {{M.x, M.y, M.z}, {M.x, M.y, m.z}, {m.x, M.y, m.z}, {m.x, M.y, M.z},
                                     {M.x, m.y, M.z}, {M.x, m.y, m.z}, {m.x, m.y, m.z}, {m.x, m.y, M.z}};
    if (!m_object) {
        for (int i = 0; i < 8; ++i) corners[i] = m_position + local[i];
        return;
    }
    const T_Matrix44& world = m_object->GetWorldMatrix();
    for (int i = 0; i < 8; ++i) corners[i] = matrix_ops::TransformCoord(local[i], world);
}

int CRTSPhysicElement::LowestCorner(const vector3<float> corners[8]) {
    int lowest = 0;
    for (int i = 1; i < 8; ++i)
        if (corners[i].y < corners[lowest].y) lowest = i;
    return lowest;
}

CRTSPhysicElement::EStepResult CRTSPhysicElement::Step(const T_PhysicStepFrame& frame) {
    IRTSPhysicElementServices& services = *frame.services;
    if (m_fading) {
        // Worked out from the start of the fade, with m_alpha left at 1.0, so frame length does
        // not matter. After 2000 ms alpha is 0.5; after 3000 ms it is 0.25, which is under the
        // default threshold of 0.3 and is halved to 0.125.
        float alpha = m_alpha - static_cast<float>(frame.now - m_fadeStart) * kFadePerMs;
        if (alpha < frame.tuning.fadeHalving) alpha *= 0.5f;
        if (m_object) m_object->SetAlpha(alpha);
        if (alpha <= 0.0f) {
            Release(services);
            return STEP_RELEASED;
        }
        return STEP_GOES_ON;
    }
    if (m_state == STATE_FLYING) return StepFlying(frame);
    StepLying(frame);
    return STEP_GOES_ON;
}

CRTSPhysicElement::EStepResult CRTSPhysicElement::StepFlying(const T_PhysicStepFrame& frame) {
    IRTSPhysicElementServices& services = *frame.services;
    CRandomizer& random = *frame.random;
    m_velocity = m_velocity + m_acceleration * frame.dt;
    m_previousPosition = m_position;
    const float before = m_position.y;
    Move(m_velocity * frame.dt, services);
    // Read before the ground can lift the piece, so the water test below sees the plain movement
    // of this step.
    const float after = m_position.y;

    const float ground = services.GetGroundHeight(m_position.x, m_position.z);
    const float r = GetRadius();
    const float clearance = IsUnitPiece(m_model) ? kUnitPieceClearance : r;
    if (m_position.y < ground + clearance) {
        SetPosition({m_position.x, ground + clearance + kBounceLift, m_position.z}, services);
        // With the default weight of 2.5, a fall of -10 turns into 4 upward. The damping below
        // then leaves 3.2 for a unit piece, or about 1.45 for another piece of radius 0.6 (a
        // factor of 1 / 2.75).
        m_velocity.y *= -1.0f / frame.tuning.weight;
        m_velocity = m_velocity * (IsUnitPiece(m_model) ? kUnitPieceBounce : 1.0f / (r * 1.25f + 2.0f));
        // The spin follows the new speed; a piece that does not spin keeps not spinning.
        if (m_spinSpeed != 0.0f) m_spinSpeed = m_velocity.Length() / m_spinSpeed;
    }
    // Low speed alone is not enough, since a piece is also slow at the top of a high bounce.
    if (m_velocity.Length() < kRestSpeed && m_position.y - ground < kRestHeight) {
        m_spinSpeed = 0.0f;
        SetState(STATE_LYING, frame.now);
    }
    float water = 0.0f;
    if (services.GetWaterLevel(water) &&
        ((before > water && water > after) || (after > water && water > before))) {
        const vector3<float> at{m_position.x, water, m_position.z};
        services.Splash(at);
        services.PlaySound3D(static_cast<int>(random.GetRandomInt(50, 52)), at);
        EndEffect(kWaterFadeMs, services);
    }
    if (IsExplodingPiece(m_model)) {
        // The flag can only be raised on the 100 ms tick, while the draw on the next line is made
        // on each flying step. Coming to rest sets the piece off at once.
        if (frame.tenthTick && random.GetRandomInt(0, 60) == 0) m_explodeFlag = true;
        if (m_state == STATE_LYING || random.GetRandomInt(0, 4) == 0 || m_explodeFlag) return STEP_EXPLODES;
    }
    if (m_spinAxis.Length() >= kTiny) Rotate(m_spinAxis, m_spinSpeed * frame.dt);
    return STEP_GOES_ON;
}

void CRTSPhysicElement::StepLying(const T_PhysicStepFrame& frame) {
    IRTSPhysicElementServices& services = *frame.services;
    if (frame.now - m_restTime > frame.tuning.maxLyingMs) BeginFade(frame.now, services);
    if (!m_restPoseDone) {
        ComputeRestPose(services);
        return;
    }
    vector3<float> corners[8];
    GetCorners(corners);
    const vector3<float>& lowest = corners[LowestCorner(corners)];
    // The lowest corner ends a fifth of its depth below the ground: with ground at 10 and the
    // corner 0.5 under the position, the rest height is 10.4 and the corner lies at 9.9. It is
    // recomputed each step because turning changes which corner is lowest.
    m_restHeight = services.GetGroundHeight(lowest.x, lowest.z) + kSinkFactor * (m_position.y - lowest.y);
    if (m_position.y != m_restHeight) {
        // The piece sinks by at most 0.048 in a 16 ms frame at the default speed, but one below
        // its rest height is raised to it at once.
        const float y = std::max(m_position.y - static_cast<float>(frame.dtMs) * frame.tuning.settleSpeed, m_restHeight);
        SetPosition({m_position.x, y, m_position.z}, services);
    }
    // A long frame turns it the whole way, never past.
    const float t = std::clamp(frame.tuning.settleTurn * frame.dt, 0.0f, 1.0f);
    SetOrientation(QuaternionSlerp(GetOrientation(), m_targetOrientation, t));
}

void CRTSPhysicElement::ComputeRestPose(IRTSPhysicElementServices& services) {
    m_restPoseDone = true;
    vector3<float> corners[8];
    GetCorners(corners);
    const int a = LowestCorner(corners);
    // Starts on a corner other than a, so b can never end up equal to a.
    int b = a == 0 ? 1 : 0;
    for (int i = 0; i < 8; ++i)
        if (i != a && corners[i].y < corners[b].y) b = i;
    int c = Partner1(a);
    if (c == b) c = Partner2(a);
    if (c == b) c = Partner1(b);
    vector3<float> support[3] = {corners[a], corners[b], corners[c]};
    // The corners are dropped onto the terrain, so the plane follows the slope under the piece and
    // not its present tilt.
    for (vector3<float>& s : support) s.y = services.GetGroundHeight(s.x, s.z);
    vector3<float> n = Cross(support[1] - support[0], support[2] - support[0]);
    Normalize(n, vector3<float>{0.0f, 1.0f, 0.0f});
    // The order of the corners decides which way the cross product points; the normal must point
    // up or the piece would settle upside down.
    if (n.y < 0.0f) n = -n;
    // On level ground n is (0, 1, 0), which makes x (1, 0, 0) and z (0, 0, 1), so the piece
    // settles along the world axes.
    vector3<float> x = Cross(n, vector3<float>{0.0f, 0.0f, 1.0f});
    if (x.Length() < 0.000001f)
        x = vector3<float>{0.0f, 0.0f, 1.0f};
    else
        Normalize(x, vector3<float>{0.0f, 0.0f, 1.0f});
    const vector3<float> z = Cross(x, n);
    m_targetOrientation = QuaternionFromAxes(x, n, z);
    // Half the gap between the lowest corner and the ground under it goes at once; the lying step
    // settles the rest.
    const float gap = corners[a].y - services.GetGroundHeight(corners[a].x, corners[a].z);
    SetPosition({m_position.x, m_position.y - gap * 0.5f, m_position.z}, services);
}
