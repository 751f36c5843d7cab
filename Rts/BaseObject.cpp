/*
 * Implements the shared parts of battle objects: dropping interaction records, the blink highlight
 * and the ray test. A blink starts in StartBlinkAt, which enters the object into the manager's
 * set, and runs through UpdateBlink until UpdateBlinkAt finds the time used up, restores the
 * default colour and takes the object out again. m_blinking mirrors membership in that set, so
 * both must change together.
 */
#include "Rts/BaseObject.h"

#include <algorithm>
#include <cmath>

#include "Comun/Geometry.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/ObjectManager.h"
#include "Services/GameTimer.h"

namespace {

// How long a blink lasts when the constants leave it out, in seconds.
constexpr float kDefaultBlinkSeconds = 1.0f;
constexpr float kDefaultObjectColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

CRTSBaseObject::~CRTSBaseObject() {
    // The set holds a plain pointer to this object, which must not outlive it. The manager may
    // already be gone at shutdown, hence the check.
    if (m_blinking && RTSObjectManager::IsCreated()) RTSObjectManager::GetInstancePtr()->RemoveBlinkingObject(this);
}

const float* CRTSBaseObject::GetDefaultObjectColour() { return kDefaultObjectColour; }

void CRTSBaseObject::RemoveInteractionsWith(const CRTSBaseObject* object) {
    // Matches the starter's pointer, not the partner id stored in the record.
    std::erase_if(m_interactions, [object](const UnitInteraction& i) { return i.object == object; });
}

void CRTSBaseObject::StartBlink(float r, float g, float b, float a) {
    const float colour[4] = {r, g, b, a};
    StartBlinkAt(static_cast<std::uint32_t>(GetLastRealTime()), colour);
}

void CRTSBaseObject::StartBlinkAt(std::uint32_t nowMs, const float colour[4]) {
    // A second blink restarts the first: the set holds the object once.
    if (!m_blinking) RTSObjectManager::GetInstancePtr()->AddBlinkingObject(this);
    m_blinking = true;
    m_blinkStart = nowMs;
    std::copy(colour, colour + 4, m_blinkColour);
}

void CRTSBaseObject::UpdateBlink() {
    float duration = kDefaultBlinkSeconds;
    if (RTSObjectManager::IsCreated())
        duration = RTSObjectManager::GetInstancePtr()->GetConstants().Get("BLINK_SPEED", kDefaultBlinkSeconds);
    UpdateBlinkAt(static_cast<std::uint32_t>(GetLastRealTime()), duration);
}

bool CRTSBaseObject::UpdateBlinkAt(std::uint32_t nowMs, float durationSeconds) {
    // Unsigned: a clock behind the start gives a huge difference and ends the blink.
    const float elapsed = static_cast<float>(static_cast<std::uint32_t>(nowMs - m_blinkStart)) * 0.001f;
    const float remaining = durationSeconds - elapsed;
    const float* base = GetDefaultObjectColour();
    // The default colour is applied before leaving the set, so the model does not keep a
    // half-blended tint. This branch also keeps a zero duration away from the division below.
    if (!std::isfinite(durationSeconds) || durationSeconds <= 0.0f || remaining < 0.0f) {
        std::copy(base, base + 4, m_currentColour);
        ApplyBlinkColour();
        if (m_blinking && RTSObjectManager::IsCreated()) RTSObjectManager::GetInstancePtr()->RemoveBlinkingObject(this);
        m_blinking = false;
        return false;
    }
    const float half = durationSeconds * 0.5f;
    // m is the share of the default colour. For a duration of 1 s it is 1 at the start, 0.5 after
    // 0.25 s, 0 at 0.5 s, where the blink colour is pure, and 1 again at the end.
    const float m = std::clamp(std::fabs(half - remaining) / half, 0.0f, 1.0f);
    for (int i = 0; i < 4; ++i) m_currentColour[i] = m_blinkColour[i] * (1.0f - m) + base[i] * m;
    ApplyBlinkColour();
    return true;
}

bool CRTSBaseObject::IntersectRay(const float direction[3], const float origin[3], float maxDistance, int modelMask,
                                  bool boxMode, float* distance, float normal[3]) const {
    (void)modelMask;
    CDynamicObject* model = GetModel();
    if (!model) return false;
    const T_Ray ray{{direction[0], direction[1], direction[2]}, {origin[0], origin[1], origin[2]}};
    vector3<float> point, n{0.0f, 1.0f, 0.0f};
    // A unit's body is its box: skinned figures carry no collision geometry.
    if (boxMode || GetUnitClass() >= 0) {
        float hi[3], lo[3];
        if (!GetWorldBounds(hi, lo)) return false;
        const int face = IntersectRayBox(T_BBox2{{hi[0], hi[1], hi[2]}, {lo[0], lo[1], lo[2]}}, ray, &point);
        static constexpr float kFaceNormals[8][3] = {{0, 1, 0},  {0, 1, 0},  {0, -1, 0}, {0, 0, 1},
                                                     {0, 0, -1}, {-1, 0, 0}, {1, 0, 0},  {0, 1, 0}};
        // Must come before the table lookup, as only a real face may index kFaceNormals.
        if (face == BOX_FACE_NONE) return false;
        n = {kFaceNormals[face][0], kFaceNormals[face][1], kFaceNormals[face][2]};
    } else if (!model->IntersectRay(ray, maxDistance, &point, &n, nullptr, 1)) {
        return false;
    }
    const float along = (point - ray.origin).Length();
    // Written as a negation so that a NaN distance also counts as a miss. A hit exactly at
    // maxDistance is a miss too, and the outputs are then left untouched.
    if (!(along < maxDistance)) return false;
    *distance = along;
    normal[0] = n.x, normal[1] = n.y, normal[2] = n.z;
    return true;
}

// The doors, windows and flight routes arrive with the buildings and the aircraft.
void DrawBuildingEntryPoints(C_RTSBuilding* /*building*/, int /*index*/) {}
void DrawAircraftDebugAids(C_RTSAirUnit* /*aircraft*/) {}
