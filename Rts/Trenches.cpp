/*
 * Lays a trench on the slope of the ground, judges whether its place is usable, and runs its fade
 * in and out. The base class creates the element and this code tilts the model to the terrain
 * under its box. Digging and filling share one countdown, m_remaining, measured from m_startTime,
 * so RestartFade has to run before each new fade. The first DigStep also sets m_dug, which from
 * then on shuts out blasts and debris.
 */
#include "Rts/Trenches.h"

#include <algorithm>
#include <cmath>

#include "Comun/Quaternion.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/Mapa.h"
#include "Services/GameTimer.h"

namespace {

constexpr float kFadeScale = 6.666667e-5f;  // 1 / 15000

// The battle clock the fades run on, whichever context is active.
std::uint32_t TrenchClock() { return static_cast<std::uint32_t>(GetContextTime(TIME_CONTEXT_BATTLE)); }

// A vector that is too short or not finite comes back as zero, which AlignToTerrain takes to mean
// that there is no usable direction.
vector3<float> Unit(const vector3<float>& v) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return l > 1e-6f && std::isfinite(l) ? vector3<float>{v.x / l, v.y / l, v.z / l} : vector3<float>{};
}

vector3<float> Cross(const vector3<float>& a, const vector3<float>& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

CRTSTrench::CRTSTrench(int trenchArgument, CRTSBaseObject* owner)
    : C_RTSScenarioElement(SCO_TYPE_TRENCH), m_argument(trenchArgument), m_owner(owner) {
    RestartFade();
}

bool CRTSTrench::Create(int id, int number, const T_ScenarioInitValues& values) {
    if (!C_RTSScenarioElement::Create(id, number, values)) return false;
    // Once more from the tilted box.
    AlignToTerrain();
    return true;
}

bool CRTSTrench::IsPlacementBlocked() {
    // Each call judges afresh, so a trench that was blocked before can become free.
    m_placementBlocked = false;
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    if (map->IsInsideMap(m_position.x, m_position.z) &&
        map->IsUnderWater(static_cast<int>(m_position.x), static_cast<int>(m_position.z))) {
        m_placementBlocked = true;
        return true;
    }
    // The cells under the bottom face are tested; without a box the centre's cell stands in for
    // them. Without a box and off the map the list stays empty and the place counts as free.
    std::vector<std::pair<int, int>> cells;
    scnelem::T_Corners c;
    if (GetBoxCorners(&c)) {
        const vector3<float> quad[4] = {c[4], c[5], c[6], c[7]};
        FootprintCells(quad, 0.0f, &cells);
    } else if (map->IsInsideMap(m_position.x, m_position.z)) {
        cells.emplace_back(static_cast<int>(m_position.x), static_cast<int>(m_position.z));
    }
    for (const auto& [x, z] : cells) {
        // Its own vehicle never stands in the way.
        if (!map->IsCellPassable(x, z, false, m_owner, false, false, false)) {
            m_placementBlocked = true;
            return true;
        }
    }
    return false;
}

void CRTSTrench::AlignToTerrain() {
    scnelem::T_Corners c;
    if (!m_model || !GetBoxCorners(&c)) return;
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    vector3<float> p6 = c[6], p5 = c[5];
    // The third point is c[4] moved by half the edge from c[5] to c[6]. With c[5] at 0, 0, c[6] at
    // 0, 4 and c[4] at 2, 0 in x and z, it lies at 2, 2, the middle of the far side.
    vector3<float> p4{c[4].x + (c[6].x - c[5].x) * 0.5f, c[4].y, c[4].z + (c[6].z - c[5].z) * 0.5f};
    for (vector3<float>* p : {&p6, &p5, &p4}) p->y = map->GetTerrainHeight(p->x, p->z);
    vector3<float> n = Unit(Cross(vector3<float>{p6.x - p5.x, p6.y - p5.y, p6.z - p5.z},
                                  vector3<float>{p4.x - p5.x, p4.y - p5.y, p4.z - p5.z}));
    // The sign of the cross product depends on the corners' winding, so the normal is turned to
    // point up.
    if (n.y < 0.0f) n = {-n.x, -n.y, -n.z};
    const vector3<float> d = Unit(vector3<float>{p5.x - p6.x, p5.y - p6.y, p5.z - p6.z});
    const vector3<float> side = Unit(Cross(d, n));
    // A degenerate box or a wall of ground leaves the model as it was.
    if (n.y <= 0.0f || (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f) ||
        (side.x == 0.0f && side.y == 0.0f && side.z == 0.0f))
        return;
    m_model->SetRotation(QuaternionFromAxes(d, n, side));
    RefreshModel();
}

void CRTSTrench::RestartFade() {
    // Without this call after a finished dig, m_remaining would still be 0 and FillStep would
    // return false at once.
    m_remaining = kFadeMs;
    m_startContext = GetTimeContext();
    m_startTime = TrenchClock();
}

bool CRTSTrench::DigStep() {
    // Set on the first step, not at the end of the fade, so a half-visible trench already ignores
    // blasts.
    m_dug = true;
    if (m_remaining == 0) return false;
    // The unsigned difference stays right when the clock wraps, and the cap keeps m_remaining from
    // going below 0. After 3000 ms, 12000 remain and the alpha is 1 - 0.8 = 0.2.
    const std::uint32_t elapsed = GetTimeContext() != m_startContext
                                      ? static_cast<std::uint32_t>(kFadeMs)
                                      : std::min(TrenchClock() - m_startTime, static_cast<std::uint32_t>(kFadeMs));
    m_remaining = kFadeMs - static_cast<std::int32_t>(elapsed);
    const bool done = m_remaining <= 0;
    if (done) m_remaining = 0;
    if (m_model) m_model->SetAlpha(1.0f - static_cast<float>(m_remaining) * kFadeScale);
    return done;
}

bool CRTSTrench::FillStep() {
    if (m_remaining == 0) return false;
    const std::uint32_t elapsed = std::min(TrenchClock() - m_startTime, static_cast<std::uint32_t>(kFadeMs));
    m_remaining = kFadeMs - static_cast<std::int32_t>(elapsed);
    const bool done = m_remaining <= 0;
    if (done) m_remaining = 0;
    // The mirror of DigStep: after 3000 ms the alpha is 0.8. m_dug stays as it is, so a dug trench
    // ignores blasts while it fades out too.
    if (m_model) m_model->SetAlpha(static_cast<float>(m_remaining) * kFadeScale);
    return done;
}

void CRTSTrench::ApplyExplosion(const vector3<float>& point, float power, float distance, int radius) {
    if (m_dug) return;
    C_RTSScenarioElement::ApplyExplosion(point, power, distance, radius);
}

void CRTSTrench::ThrowDebris(const vector3<float>& point, const vector3<float>& direction, float unused, float power) {
    if (m_dug) return;
    C_RTSScenarioElement::ThrowDebris(point, direction, unused, power);
}

namespace RTSCasts {

CRTSTrench* GetTrench(CRTSBaseObject* object) {
    // The scenario type is compared before the cast, and the cast still gives null if the object
    // is of another class.
    return IsScenarioObject(object) && object->GetScenarioType() == SCO_TYPE_TRENCH ? dynamic_cast<CRTSTrench*>(object)
                                                                                     : nullptr;
}

}  // namespace RTSCasts
