// The two ground displays of the info icons: the turning ring at the engage range of the unit under
// the pointer (or the one selected unit) and the dashed outline of the deployment zone.
#include <cmath>

#include "Rts/BaseUnit.h"
#include "Rts/BattleUnits.h"
#include "Rts/Interface/InfoIcons.h"
#include "Rts/Interface/InterfaceHolder.h"
#include "Rts/Interface/PointerState.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Services/GameTimer.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
// A full turn in 80 s.
constexpr float kRingTurnPerMs = 0.000078539815f;
// The fade takes 200 ms.
constexpr float kRingFadePerMs = 0.005f;
constexpr float kRingDecalSize = 3.2f;
constexpr float kZoneDashSize = 4.0f;
// Steps per unit of edge length; of every ten steps four are gaps, then six dashes.
constexpr float kZoneStepsPerUnit = 0.6666667f;

// The cell test comes first, so the map is asked for a height only inside its bounds. Without a
// map, or outside it, the ground counts as height 0.
float GroundHeight(float x, float z) {
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    return map && map->IsValidCell(static_cast<int>(x), static_cast<int>(z)) ? map->GetTerrainHeight(x, z) : 0.0f;
}

}  // namespace

// One decal per two units of range keeps the gaps along the circle near 12.6 units: range 40 gives
// 20 decals, if the bounds allow that many. The negated test also sends a NaN range to the
// minimum, and the upper bound is checked as a float, before a huge value could overflow the cast
// to int.
int CRTSInfoIconsManager::RangeRingDecalCount(float engageRange) {
    if (!(engageRange > 0.0f)) return kMinRingDecals;
    const float half = engageRange * 0.5f;
    if (half >= static_cast<float>(kMaxRingDecals)) return kMaxRingDecals;
    const int count = static_cast<int>(half);
    return count < kMinRingDecals ? kMinRingDecals : count;
}

// Destroys the decals and forgets the zone outline as well, so SetPlacementZone has to be called
// again before a zone can be drawn. Clearing m_ringTurnStarted makes the next update take a new
// time base.
void CRTSInfoIconsManager::ReleaseGroundDisplays() {
    for (auto& decal : m_ringDecals) decal.reset();
    m_ringVisible = false;
    m_ringCount = 0;
    m_ringAlpha = 0.0f;
    m_ringAngle = 0.0f;
    m_ringTurnStarted = false;
    m_ringUnit.Reset();
    m_zonePool.clear();
    m_zoneUsed = 0;
    m_zone.clear();
    m_zoneVisible = false;
}

int CRTSInfoIconsManager::GetRangeRingDecalsMade() const {
    int made = 0;
    for (const auto& decal : m_ringDecals) made += decal != nullptr;
    return made;
}

const CRTSGroundMark* CRTSInfoIconsManager::GetRangeRingDecal(int i) const {
    return i >= 0 && i < kMaxRingDecals ? m_ringDecals[static_cast<std::size_t>(i)].get() : nullptr;
}

// A unit under the pointer goes before the selected one. With the pointer over the interface
// nothing changes, so a visible ring stays where it is.
void CRTSInfoIconsManager::SelectRangeRingUnit() {
    if (BattlePointer().pointerOverInterface) return;
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    const C_RTSBaseUnit* candidate = nullptr;
    if (CRTSInterfaceHolder::IsCreated())
        candidate = RTSCasts::GetBaseUnit(CRTSInterfaceHolder::GetInstancePtr()->GetObjectUnderCursor());
    if (!candidate) {
        if (manager->GetSelection().size() != 1) {
            // Only the flag and the start time are set here. m_ringCount stays above zero, and
            // that is how UpdateRangeRing knows that a ring still has to fade.
            if (m_ringVisible) {
                m_ringVisible = false;
                m_ringFadeStart = m_now;
            }
            return;
        }
        const C_RTSBaseUnit* ringUnit = m_ringUnit.GetUnit();
        // The unit shown is still selected, so the search through all units is spared.
        if (m_ringVisible && ringUnit && ringUnit->IsSelected()) return;
        for (const C_RTSBaseUnit* unit : manager->GetUnits())
            if (unit && !unit->IsDestroyed() && unit->IsSelected()) {
                candidate = unit;
                break;
            }
    }
    // A ring that is fading is not visible, so pointing at the same unit again passes this test
    // and brings the ring back at full strength.
    if (!candidate || (m_ringVisible && m_ringUnit.Refers(candidate))) return;
    if (candidate->IsTerrainUnit()) ShowRangeRing(candidate);
}

void CRTSInfoIconsManager::ShowRangeRing(const C_RTSBaseUnit* unit) {
    if (!unit) return;
    ShowRangeRing(RTSObjectHandle(unit), unit->GetPositionVector(), unit->GetEngageRange());
}

// Starts the ring at full alpha and angle 0. Decals are created on first need and kept when the
// ring is hidden, so a later ring makes just those it lacks. The count has to be set before the
// loop, and the visible flag before PlaceRangeRing, which returns without it.
void CRTSInfoIconsManager::ShowRangeRing(const RTSObjectHandle& unit, const vector3<float>& centre, float range) {
    if (m_ringVisible && m_ringUnit == unit) return;
    m_ringUnit = unit;
    m_ringVisible = true;
    m_ringCentre = centre;
    m_ringRange = range;
    m_ringCount = RangeRingDecalCount(range);
    m_ringAlpha = 1.0f;
    m_ringAngle = 0.0f;
    for (int i = 0; i < m_ringCount; ++i) {
        std::unique_ptr<CRTSGroundMark>& decal = m_ringDecals[static_cast<std::size_t>(i)];
        if (!decal) decal = std::make_unique<CRTSGroundMark>(kRingTexture, kRingTextureLow, kRingDecalSize);
    }
    PlaceRangeRing();
}

// Position and range are read again on each call, while the decal count stays as ShowRangeRing set
// it: a changed range moves the same decals nearer or farther apart. With no unit set, the stored
// centre and range are used.
void CRTSInfoIconsManager::PlaceRangeRing() {
    if (!m_ringVisible) return;
    // The ring follows its unit while it lives; one that left is shown no more.
    if (m_ringUnit.IsSet()) {
        const C_RTSBaseUnit* unit = m_ringUnit.GetUnit();
        if (!unit || unit->IsDestroyed()) {
            HideRangeRing();
            return;
        }
        m_ringCentre = unit->GetPositionVector();
        m_ringRange = unit->GetEngageRange();
    }
    for (int i = 0; i < m_ringCount; ++i) {
        CRTSGroundMark* decal = m_ringDecals[static_cast<std::size_t>(i)].get();
        if (!decal) continue;
        // Decals are spread evenly over the turn: with 8 of them the step is 0.785, so decal 2
        // stands at 1.571 plus the ring's own angle.
        const float angle = kTwoPi / static_cast<float>(m_ringCount) * static_cast<float>(i) + m_ringAngle;
        const float x = m_ringCentre.x + std::cos(angle) * m_ringRange;
        const float z = m_ringCentre.z + std::sin(angle) * m_ringRange;
        decal->Place(x, GroundHeight(x, z), z, 0.0f, m_ringAlpha, 0.0f);
    }
}

// Removes the ring at once, without a fade. The decals are hidden before m_ringCount goes to zero,
// since the loop runs over that count.
void CRTSInfoIconsManager::HideRangeRing() {
    for (int i = 0; i < m_ringCount; ++i)
        if (CRTSGroundMark* decal = m_ringDecals[static_cast<std::size_t>(i)].get()) decal->Hide();
    m_ringVisible = false;
    m_ringAlpha = 0.0f;
    m_ringCount = 0;
    m_ringUnit.Reset();
}

void CRTSInfoIconsManager::UpdateRangeRing(std::uint32_t now) {
    m_now = now;
    if (!m_ringDecals[0]) return;
    // The first call takes its own time as the base, so the first turn step is zero.
    if (!m_ringTurnStarted) m_ringTurnTime = now, m_ringTurnStarted = true;
    // The unsigned difference stays right when the clock wraps. 1000 ms add 0.0785 radians, about
    // 4.5 degrees, and the fmod below keeps the angle within one turn so that small steps are not
    // lost in a large float.
    m_ringAngle += static_cast<float>(now - m_ringTurnTime) * kRingTurnPerMs;
    m_ringAngle = std::fmod(m_ringAngle, kTwoPi);
    m_ringTurnTime = now;
    if (!m_ringVisible && m_ringCount > 0) {
        // 50 ms after the start alpha is 0.75, and at 200 ms it reaches 0 and the ring is hidden.
        m_ringAlpha = 1.0f - static_cast<float>(now - m_ringFadeStart) * kRingFadePerMs;
        if (m_ringAlpha <= 0.0f) {
            HideRangeRing();
            return;
        }
        // A fading ring neither follows its unit nor turns: each decal is placed again on its own
        // spot, with the new alpha.
        for (int i = 0; i < m_ringCount; ++i)
            if (CRTSGroundMark* decal = m_ringDecals[static_cast<std::size_t>(i)].get())
                decal->Place(decal->GetX(), GroundHeight(decal->GetX(), decal->GetZ()), decal->GetZ(), 0.0f, m_ringAlpha,
                             0.0f);
        return;
    }
    PlaceRangeRing();
}

// Any outline on show is taken down, and the new one stays unseen until ShowPlacementZone is
// called.
void CRTSInfoIconsManager::SetPlacementZone(const std::vector<vector3<float>>& polygon) {
    HidePlacementZone();
    m_zone = polygon;
}

void CRTSInfoIconsManager::ShowPlacementZone() {
    if (m_zoneVisible) return;
    // Set before drawing, because DrawPlacementZone returns while the flag is off.
    m_zoneVisible = true;
    DrawPlacementZone();
}

void CRTSInfoIconsManager::HidePlacementZone() {
    if (!m_zoneVisible) return;
    m_zoneVisible = false;
    for (auto& dash : m_zonePool) dash->Hide();
    m_zonePool.clear();
    m_zoneUsed = 0;
}

const CRTSGroundMark* CRTSInfoIconsManager::GetPlacementZoneDash(int i) const {
    return i >= 0 && static_cast<std::size_t>(i) < m_zonePool.size() ? m_zonePool[static_cast<std::size_t>(i)].get()
                                                                     : nullptr;
}

void CRTSInfoIconsManager::DrawPlacementZone() {
    // Fewer than three corners enclose nothing, so no dash is drawn.
    if (!m_zoneVisible || m_zone.size() < 3) return;
    m_zoneUsed = 0;
    for (std::size_t i = 0; i + 1 < m_zone.size(); ++i) DrawDashedEdge(m_zone[i], m_zone[i + 1]);
    // Closes the outline from the last corner to the first, so the polygon need not repeat its
    // first point.
    DrawDashedEdge(m_zone.back(), m_zone.front());
    // Dashes of a longer outline drawn before stay out of sight.
    for (std::size_t i = static_cast<std::size_t>(m_zoneUsed); i < m_zonePool.size(); ++i) m_zonePool[i]->Hide();
}

// Walks the edge in equal steps of about 1.5 units and takes dashes from the shared pool. An edge
// of length 31 gives 20 steps of 1.55, with dashes at steps 4 to 9 and 14 to 19. The pattern
// starts anew on each edge, so one with fewer than five steps shows no dash.
void CRTSInfoIconsManager::DrawDashedEdge(const vector3<float>& a, const vector3<float>& b) {
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    const int steps = static_cast<int>(length * kZoneStepsPerUnit);
    // Also keeps the divisions below from dividing by zero when both corners coincide.
    if (steps < 1) return;
    const float sx = dx / static_cast<float>(steps), sz = dz / static_cast<float>(steps);
    // The angle is measured from the z axis towards x, folded to 0 and up, then given a quarter
    // turn. An edge along +x yields 1.571 and ends as 3.142.
    float heading = std::atan2(dx, dz);
    if (heading < 0.0f) heading += kTwoPi;
    heading += 1.5707964f;
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    // Over water the dash lies 0.1 above the surface, and over higher ground it lies on the
    // ground.
    const float water = map ? map->GetWaterHeight() + 0.1f : 0.1f;
    float x = a.x, z = a.z;
    // The position advances in the loop header, so the gaps skipped by continue still move it on.
    for (int i = 0; i < steps; ++i, x += sx, z += sz) {
        if (i % 10 < 4) continue;
        if (static_cast<std::size_t>(m_zoneUsed) >= m_zonePool.size())
            m_zonePool.push_back(std::make_unique<CRTSGroundMark>(kZoneTexture, kZoneTextureLow, kZoneDashSize));
        CRTSGroundMark& dash = *m_zonePool[static_cast<std::size_t>(m_zoneUsed++)];
        const float ground = GroundHeight(x, z);
        dash.Place(x, ground > water ? ground : water, z, heading, 1.0f, 0.0f);
    }
}
