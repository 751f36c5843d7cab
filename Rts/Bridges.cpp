/*
 * Keeps a bridge's walkable deck in step with the map cells under it. Create finds the end ramp,
 * ComputeDeckGeometry derives the deck's corners, height and direction from the model's box, and
 * SetFootprint uses them to open the deck's cells and block a band along each long side. The cells
 * touched are remembered in two lists, so that taking the bridge off the map undoes just those. A
 * projectile hit only throws chips.
 */
#include "Rts/Bridges.h"

#include <algorithm>
#include <cmath>

#include "Comun/AffineParts.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/BattleConstants.h"
#include "Rts/Mapa.h"
#include "Rts/ModelMasters.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSPhysicElementsManager.h"

namespace {

constexpr float kPi = 3.1415927f;
// The deck is probed from this far above.
constexpr float kProbeHeight = 5.0f;
// Chips of a shell hit on the deck.
constexpr float kChipSpeed = 15.0f;
constexpr float kChipRadius = 0.5f;

bool BridgeInBattle() { return RTSObjectManager::IsCreated() && RTSObjectManager::GetInstancePtr()->IsBattle(); }

vector3<float> Mid(const vector3<float>& a, const vector3<float>& b) {
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
}

float DistanceXZ(const vector3<float>& a, const vector3<float>& b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

// The map's cells were given this bridge's pointer, so it must be taken out of them before the
// object dies. After ReleaseFromWorld the flag is already clear and nothing is done twice.
CRTSBridge::~CRTSBridge() {
    if (m_onMap) SetFootprint(false);
}

void CRTSBridge::ReleaseFromWorld() {
    if (m_onMap) SetFootprint(false);
    C_RTSScenarioElement::ReleaseFromWorld();
}

bool CRTSBridge::Create(int id, int number, const T_ScenarioInitValues& values) {
    // The element's own footprint call finds no deck yet.
    m_deckKnown = false;
    if (!C_RTSScenarioElement::Create(id, number, values)) return false;
    // The ramp has to be looked up before the geometry is computed, because EndRampLength returns
    // 0 without it and the deck would then include the ramp.
    m_endRamp = m_model ? m_model->FindChild(kEndRampNode) : nullptr;
    ComputeDeckGeometry();
    if (BridgeInBattle()) SetFootprint(true);
    return true;
}

// Measures the ramp by briefly taking the bridge's placement off the model, since the box is
// aligned to the axes: a ramp 10 long and 4 wide on a bridge turned by 90 degrees would otherwise
// measure 4. Returns 0 when there is no separate ramp node or the length is unusable.
float CRTSBridge::EndRampLength() const {
    if (!m_model || !m_endRamp || m_endRamp == m_model.get()) return 0.0f;
    // The ramp's box in the bridge's own frame, at the bridge's scale.
    const T_AffineParts placed = m_model->GetAffineParts();
    T_AffineParts bare;
    bare.u = placed.u;
    bare.k = placed.k;
    bare.f = placed.f;
    m_model->SetAffineParts(bare);
    m_model->InvalidateParents();
    vector3<float> hi, lo;
    m_endRamp->GetBoundingBox(hi, lo);
    // The placement must be restored and the transform and bounds refreshed before returning,
    // because the height probes that follow in ComputeDeckGeometry work on the same model.
    m_model->SetAffineParts(placed);
    m_model->InvalidateParents();
    m_model->UpdateTransform();
    m_model->UpdateBounds();
    // Corners 0 and 3 of its box differ in x only: the ramp runs along the deck.
    const float length = hi.x - lo.x;
    return std::isfinite(length) && length > 0.0f ? length : 0.0f;
}

void CRTSBridge::ComputeDeckGeometry() {
    scnelem::T_Corners c;
    if (!GetBoxCorners(&c)) {
        m_deckKnown = false;
        return;
    }
    // The deck ends where the ramp begins.
    const float ramp = EndRampLength();
    if (ramp > 0.0f) {
        vector3<float> v{c[3].x - c[0].x, c[3].y - c[0].y, c[3].z - c[0].z};
        const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        if (l > 1e-6f) {
            v = {v.x / l, v.y / l, v.z / l};
            // The far corners 3, 7, 6 and 2 move back towards the near end. A level box 50 long
            // with a ramp of 8 leaves a deck of 42; a ramp longer than the box leaves length 0 and
            // does not turn the deck around.
            const float pull = std::min(ramp, l);
            for (int i : {3, 7, 6, 2}) c[i] = {c[i].x - pull * v.x, c[i].y - pull * v.y, c[i].z - pull * v.z};
        }
    }
    m_corners = c;
    m_deckLength = DistanceXZ(c[0], c[3]);
    // Where the probe misses the model, the heights of the box's top stay.
    m_deckCentre = Mid(c[0], c[2]);
    float height = 0.0f;
    if (GetModelHeightAt(m_deckCentre, kProbeHeight, &height) && std::isfinite(height)) m_deckCentre.y = height;
    m_deckHeight = m_deckCentre.y;
    m_nearEnd = Mid(c[0], c[1]);
    if (GetModelHeightAt(m_nearEnd, kProbeHeight, &height) && std::isfinite(height)) m_nearEnd.y = height;
    // Along the deck on the ground: the bands are sampled over the map.
    m_alongDeck = {m_deckCentre.x - m_nearEnd.x, 0.0f, m_deckCentre.z - m_nearEnd.z};
    const float along = std::hypot(m_alongDeck.x, m_alongDeck.z);
    if (along > 1e-6f) {
        m_alongDeck = {m_alongDeck.x / along, 0.0f, m_alongDeck.z / along};
    } else {
        // Used when the near end and the centre coincide on the ground. The direction then comes
        // from the box's long edge, or from the x axis if that has no length either, so it is
        // never a division by zero.
        const float l = DistanceXZ(c[0], c[3]);
        m_alongDeck = l > 1e-6f ? vector3<float>{(c[3].x - c[0].x) / l, 0.0f, (c[3].z - c[0].z) / l}
                                : vector3<float>{1.0f, 0.0f, 0.0f};
    }
    m_deckKnown = std::isfinite(m_deckHeight) && std::isfinite(m_deckLength);
}

// Recomputes the deck after a change. A bridge that was not on the map gets new geometry but is
// not put on it.
void CRTSBridge::RefreshDeck() {
    const bool onMap = m_onMap;
    if (onMap) SetFootprint(false);
    ComputeDeckGeometry();
    if (onMap) SetFootprint(true);
}

void CRTSBridge::SetFootprint(bool add) {
    if (m_creating) return;
    C_Mapa* map = C_Mapa::GetInstancePtr();
    auto open = [map](int x, int z) {
        // Clears the blocked bit alone and leaves the cell's other flags as they are; a missing
        // cell is skipped.
        if (T_MapCell* cell = map->GetCell(x, z)) cell->flags &= static_cast<std::uint16_t>(~mapcell::kBlocked);
    };
    if (!add) {
        // Both the deck and the bands open again.
        for (const auto& [x, z] : m_cells) {
            map->RemoveScenarioObjectFromCell(x, z, this);
            open(x, z);
        }
        for (const auto& [x, z] : m_bandCells) open(x, z);
        m_cells.clear();
        m_bandCells.clear();
        m_onMap = false;
        return;
    }
    // Outside a battle the geometry is worked out anew on each add; in battle the one from Create
    // or RefreshDeck is used.
    if (!BridgeInBattle()) ComputeDeckGeometry();
    if (!m_deckKnown) return;
    // Adding twice first removes the old cells, so the bridge is not registered twice and no cell
    // drops out of the lists.
    if (m_onMap) SetFootprint(false);
    // The deck's cells take the bridge and are opened.
    const vector3<float> quad[4] = {m_corners[4], m_corners[5], m_corners[6], m_corners[7]};
    FootprintCells(quad, 0.0f, &m_cells);
    for (const auto& [x, z] : m_cells) {
        map->AddScenarioObjectToCell(x, z, this);
        open(x, z);
    }
    // Set before the bands, because the return below may skip them and the deck's cells must still
    // be removed later.
    m_onMap = true;
    // A band along each long side is closed, from the side inwards.
    const float width = RTSConstants::WIDTH_EDGES_BRIDGE;
    const vector3<float>& c0 = m_corners[0];
    const vector3<float>& c1 = m_corners[1];
    const float across = DistanceXZ(c0, c1);
    // Written as a negated comparison so that a NaN width across the deck is refused too.
    if (!(across > 1e-6f) || !std::isfinite(width)) return;
    const vector3<float> towards0{(c0.x - c1.x) / across, 0.0f, (c0.z - c1.z) / across};
    const struct {
        vector3<float> start, across;
    } sides[2] = {{c1, towards0}, {c0, {-towards0.x, 0.0f, -towards0.z}}};
    for (const auto& side : sides) {
        // Offsets run from 0 up to and including the width, computed from the index so that
        // rounding does not pile up. A step of 0.5 and a width of 1 would give three lines, at 0,
        // 0.5 and 1.
        for (int i = 0; static_cast<float>(i) * kBandStep <= width; ++i) {
            const float o = static_cast<float>(i) * kBandStep;
            for (int j = 0; static_cast<float>(j) * kBandStep <= m_deckLength; ++j) {
                const float s = static_cast<float>(j) * kBandStep;
                const float x = side.start.x + side.across.x * o + m_alongDeck.x * s;
                const float z = side.start.z + side.across.z * o + m_alongDeck.z * s;
                if (!map->IsInsideMap(x, z)) continue;
                const int cx = static_cast<int>(x), cz = static_cast<int>(z);
                T_MapCell* cell = map->GetCell(cx, cz);
                if (!cell) continue;
                // A sample can fall on a cell the deck's quad did not cover. The bridge is added
                // there as well and the cell noted, so removal finds it.
                if (!cell->Has(mapcell::kBridge)) {
                    map->AddScenarioObjectToCell(cx, cz, this);
                    m_cells.emplace_back(cx, cz);
                }
                // Blocking has to come after the deck's cells were opened, or the opening would
                // undo the bands.
                cell->flags |= mapcell::kBlocked;
                const std::pair<int, int> key{cx, cz};
                // Neighbouring samples often fall in the same cell, so a cell is listed once.
                if (std::find(m_bandCells.begin(), m_bandCells.end(), key) == m_bandCells.end())
                    m_bandCells.push_back(key);
            }
        }
    }
}

void CRTSBridge::ThrowDebris(const vector3<float>& point, const vector3<float>& direction, float unused, float power) {
    (void)unused;
    if (!std::isfinite(power)) return;
    // The inner clamp keeps the conversion to int defined for huge powers. Power 48 gives a low of
    // 2 and a high of 9, so 2 to 9 chips fly; power 0 or less gives exactly one.
    const int low = std::clamp(static_cast<int>(std::clamp(power * 0.05f, -1e6f, 1e6f)), 1, 5);
    const int high = std::clamp(static_cast<int>(std::clamp(power * 0.2f, -1e6f, 1e6f)), low, 10);
    const int count = low + static_cast<int>(Random().Mix() % static_cast<std::uint32_t>(high - low + 1));
    const int group = m_master ? m_master->debrisGroup : 40;
    CRTSPhysicElementsManager::GetInstancePtr()->CreateElements(count, group, point, direction, kPi, kChipSpeed,
                                                               kChipRadius, 1);
}

// The surface normal serves as the direction of the chips; the explosion kind is passed on but has
// no effect.
void CRTSBridge::OnProjectileImpact(const vector3<float>& point, const vector3<float>& normal, int explosionKind,
                                    float power) {
    ThrowDebris(point, normal, static_cast<float>(explosionKind), power);
}

namespace RTSCasts {

// The object must pass the scenario test before its scenario type is asked.
CRTSBridge* GetBridge(CRTSBaseObject* object) {
    return IsScenarioObject(object) && object->GetScenarioType() == SCO_TYPE_BRIDGE ? dynamic_cast<CRTSBridge*>(object)
                                                                                     : nullptr;
}

}  // namespace RTSCasts
