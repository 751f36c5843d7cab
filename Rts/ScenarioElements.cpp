/*
 * Places map elements, works out the cells they cover, and breaks them apart or tips them over.
 * Create has the base clone and place the model, measures the model's own box once, then enters
 * the map cells. The footprint, the crossing plane and the fall all read GetBoxCorners, so they
 * follow the model as it stands at that moment. A blast goes through ApplyExplosion, which either
 * destroys the element or hands it to KnockOver. KnockOver fixes the fall axis and speed and
 * registers the element with the object manager; each FallStep then turns the model a little,
 * until it meets the ground or has turned a quarter circle.
 */
#include "Rts/ScenarioElements.h"

#include <algorithm>
#include <cmath>

#include "Comun/AffineParts.h"
#include "Comun/MatrixOps.h"
#include "Comun/Quaternion.h"
#include "Engine/Effects/ExplosionServices.h"
#include "Engine/Scene/BaseObject.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/Mapa.h"
#include "Rts/ModelMasters.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSPhysicElementsManager.h"
#include "Services/Log.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
// The fastest a fall or its yaw turns, radians a second.
constexpr float kMostTurnPerSecond = 4.712389f;
// A fall that has turned this far without meeting the ground ends there: the element lies flat.
constexpr float kMostFallAngle = 1.5707964f;
// Debris of an element blown apart.
constexpr float kDebrisRise = 6.0f;
constexpr float kDebrisSpeed = 12.0f;
constexpr float kDebrisRadius = 3.0f;
// How far inside a side a point must lie to count (box corners carry rounding).
constexpr float kInsideTolerance = 1e-4f;

float LengthXZ(const vector3<float>& v) { return std::sqrt(v.x * v.x + v.z * v.z); }
float Length3(const vector3<float>& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

vector3<float> Sub(const vector3<float>& a, const vector3<float>& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// Horizontal unit vector; null when it has no horizontal length.
bool NormaliseXZ(vector3<float>* v) {
    const float l = LengthXZ(*v);
    // The negated comparison also catches a NaN length. On failure the vector is left as it was,
    // so the callers put in their own fallback direction.
    if (!(l > 1e-6f) || !std::isfinite(l)) return false;
    *v = {v->x / l, 0.0f, v->z / l};
    return true;
}

// Measured from +z towards +x, as headings are: (0, 0, 1) gives 0 and (1, 0, 0) gives pi/2.
float SignedHeadingOf(const vector3<float>& v) { return std::atan2(v.x, v.z); }

// Needs a finite angle, since an infinite one would never leave the loops. The difference of two
// atan2 results lies within two pi either way, so one turn is enough there.
float WrapPi(float a) {
    while (a > kPi) a -= 2.0f * kPi;
    while (a < -kPi) a += 2.0f * kPi;
    return a;
}

RTSObjectManager* ElementManager() {
    return RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr() : nullptr;
}

bool InBattle() {
    const RTSObjectManager* manager = ElementManager();
    return manager && manager->IsBattle();
}

}  // namespace

// ---- Box geometry

namespace scnelem {

// Measures by moving the model itself: its parts are swapped for default ones, the box is read,
// and the old parts go back with transform and bounds rebuilt. The outputs may have been written
// even when the result is false.
bool ModelLocalBox(CDynamicObject* model, vector3<float>* boxMax, vector3<float>* boxMin) {
    if (!model) return false;
    // The box the model has where it stands unturned at the origin.
    const T_AffineParts placed = model->GetAffineParts();
    T_AffineParts bare;
    bare.u = placed.u;
    model->SetAffineParts(bare);
    model->InvalidateParents();
    model->GetBoundingBox(*boxMax, *boxMin);
    model->SetAffineParts(placed);
    model->InvalidateParents();
    model->UpdateTransform();
    model->UpdateBounds();
    // A NaN in y or z fails its comparison, and a box whose max lies below its min counts as no
    // box.
    return std::isfinite(boxMax->x) && std::isfinite(boxMin->x) && boxMax->x >= boxMin->x && boxMax->y >= boxMin->y &&
           boxMax->z >= boxMin->z;
}

// The numbering follows the model's own frame, not the world: after a fall 0-3 are still the face
// that used to be on top, though they may now be the lowest.
void BoxCorners(CDynamicObject* model, const vector3<float>& boxMax, const vector3<float>& boxMin, T_Corners* corners) {
    const T_BBox8 local = MakeBBox8(boxMax, boxMin);
    const T_Matrix44& world = model->GetWorldMatrix();
    for (std::size_t i = 0; i < 8; ++i) (*corners)[i] = matrix_ops::TransformCoord(local.corner[i], world);
}

// Treats the quad as four half planes and probes each cell of its bounding range against them.
// Sides are handled as opposite pairs, 0 with 2 and 1 with 3, so neither the winding nor a
// collapsed side matters. The list stays empty for a non-finite corner or a quad shrunk to a
// point.
void QuadCells(const vector3<float> quad[4], float minWidth, std::vector<std::pair<int, int>>* cells) {
    cells->clear();
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(quad[i].x) || !std::isfinite(quad[i].z)) return;
    // Each side's plane faces the opposite side's midpoint; a pair of sides closer than the least
    // width is pushed apart to it.
    float nx[4], nz[4], push[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    vector3<float> mid[4];
    for (int i = 0; i < 4; ++i) {
        const vector3<float>& a = quad[i];
        const vector3<float>& b = quad[(i + 1) % 4];
        mid[i] = {(a.x + b.x) * 0.5f, 0.0f, (a.z + b.z) * 0.5f};
    }
    // Gives a unit normal whose sense is still open; the midpoints settle it below. A side without
    // length returns false and leaves both outputs unset.
    auto sideNormal = [&](int i, float* x, float* z) {
        const vector3<float>& a = quad[i];
        const vector3<float>& b = quad[(i + 1) % 4];
        const float ex = b.x - a.x, ez = b.z - a.z, l = std::sqrt(ex * ex + ez * ez);
        if (!(l > 1e-6f)) return false;
        *x = -ez / l;
        *z = ex / l;
        return true;
    };
    for (int i = 0; i < 2; ++i) {
        const int j = i + 2;
        bool hasI = sideNormal(i, &nx[i], &nz[i]);
        bool hasJ = sideNormal(j, &nx[j], &nz[j]);
        if (!hasI && !hasJ) {
            // Both sides of the pair are points: across the other pair's direction.
            const int k = i + 1;
            const vector3<float>& a = quad[k];
            const vector3<float>& b = quad[(k + 1) % 4];
            const float ex = b.x - a.x, ez = b.z - a.z, l = std::sqrt(ex * ex + ez * ez);
            if (!(l > 1e-6f)) return;
            // For corners (0,0), (0,0), (4,0), (4,0) sides 0 and 2 are points; side 1 runs along
            // +x, so (1, 0) becomes the normal of side 0 and its reverse that of side 2.
            nx[i] = ex / l, nz[i] = ez / l;
            hasI = true;
        }
        // A quad with one collapsed side is a triangle; that side borrows the opposite normal,
        // reversed.
        if (!hasI) nx[i] = -nx[j], nz[i] = -nz[j];
        if (!hasJ) nx[j] = -nx[i], nz[j] = -nz[i];
        const float dx = mid[j].x - mid[i].x, dz = mid[j].z - mid[i].z;
        // Facing the opposite midpoint makes the inside positive whichever way round the corners
        // were given.
        if (nx[i] * dx + nz[i] * dz < 0.0f) nx[i] = -nx[i], nz[i] = -nz[i];
        const float back = nx[j] * -dx + nz[j] * -dz;
        // When the two midpoints coincide the quad has no width and back is 0, which tells
        // nothing. The normals are then made opposite, so that the pushes widen the line to both
        // sides.
        if (back < 0.0f || (back == 0.0f && nx[j] * nx[i] + nz[j] * nz[i] > 0.0f)) nx[j] = -nx[j], nz[j] = -nz[j];
        const float distance = std::sqrt(dx * dx + dz * dz);
        // A wall 0.25 thick with a least width of 0.75 has each of the two sides moved out by
        // 0.25.
        if (minWidth > 0.0f && distance < minWidth) push[i] = push[j] = (minWidth - distance) * 0.5f;
    }
    float loX = quad[0].x, hiX = quad[0].x, loZ = quad[0].z, hiZ = quad[0].z;
    for (int i = 1; i < 4; ++i) {
        loX = std::min(loX, quad[i].x), hiX = std::max(hiX, quad[i].x);
        loZ = std::min(loZ, quad[i].z), hiZ = std::max(hiZ, quad[i].z);
    }
    // Widening can reach cells beyond the corners' own range, so the range grows by the larger
    // push.
    const float grow = std::max(push[0], push[1]);
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    const int x0 = std::max(0, static_cast<int>(std::floor(loX - grow)));
    const int z0 = std::max(0, static_cast<int>(std::floor(loZ - grow)));
    // Rounding up may add a cell the quad does not touch; the probes reject it. Clamping to the
    // grid keeps indices valid, and a quad beyond the far edge leaves an empty range.
    const int x1 = std::min(map->GetSizeX() - 1, static_cast<int>(std::ceil(hiX + grow)));
    const int z1 = std::min(map->GetSizeZ() - 1, static_cast<int>(std::ceil(hiZ + grow)));
    // The point must lie inside by more than the tolerance. An unwidened box from x 2 to 3 takes
    // cell 2 by its centre, but not cell 3, whose nearest corners lie at distance 0.
    auto inside = [&](float x, float z) {
        for (int i = 0; i < 4; ++i)
            if (nx[i] * (x - quad[i].x) + nz[i] * (z - quad[i].z) + push[i] <= kInsideTolerance) return false;
        return true;
    };
    static constexpr float kProbe[5][2] = {{0.5f, 0.5f}, {0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z)
            for (const auto& p : kProbe)
                if (inside(static_cast<float>(x) + p[0], static_cast<float>(z) + p[1])) {
                    cells->emplace_back(x, z);
                    // One hit is enough, and stopping here keeps a cell from being listed twice.
                    break;
                }
}

// The axis may have any length; one near zero, or a non-finite angle, leaves the model alone. The
// transform is rebuilt but not the bounds. That is enough for GetBoxCorners, which uses the matrix
// and the stored local box; whoever needs the bounds calls RefreshModel afterwards.
void RotateModelInWorld(CDynamicObject* model, const vector3<float>& axis, float angle) {
    if (!model || !std::isfinite(angle)) return;
    const float l = Length3(axis);
    if (!(l > 1e-6f)) return;
    // Scene matrices turn row vectors: a node's quaternion q places its points by the rotation of
    // q's conjugate, so a turn w after it is q·w*.
    _TQUATERNION w;
    w.FromAxisAngle(vector3<float>{axis.x / l, axis.y / l, axis.z / l}, angle);
    model->SetRotation(MultiplyQuaternions(model->GetAffineParts().q, QuaternionConjugate(w)));
    model->UpdateTransform();
}

}  // namespace scnelem

using namespace scnelem;

// ---- Creation

bool C_RTSScenarioElement::Create(int id, int number, const T_ScenarioInitValues& values) {
    RTSObjectManager* manager = ElementManager();
    T_ScenarioElementMaster* record = manager ? manager->GetScenarioElementMaster(number) : nullptr;
    if (!record || !record->model) {
        ZR_LOG(LOG_LEVEL_NORMAL, "C_RTSScenarioElement::Create", "No scenario element %d to create", number);
        return false;
    }
    m_master = record;
    // Init ends with SetFootprint, which returns at once while this flag is set, because the local
    // box, the trench tilt and the cleared fall state are still to come. The flag must be reset on
    // failure too, or the element could never enter cells.
    m_creating = true;
    const bool placed = Init(id, number, values, record->model);
    m_creating = false;
    if (!placed) return false;
    m_localKnown = ModelLocalBox(m_model.get(), &m_localMax, &m_localMin);
    // The tilt has to come before the volume and the footprint, as both are read from the model
    // where it stands.
    if (GetScenarioType() == SCO_TYPE_TRENCH) AlignToTerrain();
    m_fallen = m_falling = m_lyingFootprint = false;
    m_fallAxis = {};
    m_flickerCount = 0;
    m_fallAngle = 0.0f;
    float hi[3], lo[3];
    // This is the volume of the box along the world axes, so it depends on the yaw: a wall 4 by 1
    // and 2 high gives 8 along an axis and 25 at 45 degrees. It is taken once, and later sets
    // blast resistance and the number of debris pieces.
    m_volume = GetWorldBounds(hi, lo) ? (hi[0] - lo[0]) * (hi[1] - lo[1]) * (hi[2] - lo[2]) : 0.0f;
    // An unusable volume becomes 0, which ApplyExplosion raises to its least size of 2.
    if (!std::isfinite(m_volume) || m_volume < 0.0f) m_volume = 0.0f;
    if (!IsPlacementBlocked() && InBattle()) SetFootprint(true);
    return true;
}

bool C_RTSScenarioElement::ReleaseModel() {
    if (IsDead()) return true;
    // In a battle the cells stay entered here; the base's LeaveCells takes the element off them
    // later.
    if (!InBattle() && !m_placementBlocked) SetFootprint(false);
    m_master = nullptr;
    DetachModel();
    return true;
}

void C_RTSScenarioElement::DetachModel() {
    // The base version is named on purpose: this class's own ReleaseModel returns early for a dead
    // element, and ApplyExplosion detaches the model just after Destroy.
    C_RTSBaseScenarioObject::ReleaseModel();
    // The stored box belongs to the deleted model and would be wrong for the next one.
    m_localKnown = false;
}

void C_RTSScenarioElement::SetId(std::int32_t id) {
    // The coarse cells key their objects by id: the footprint goes off and on again whole (a
    // bridge's bands with it).
    const bool onMap = m_onMap;
    // The cells must be left under the old id. Leaving clears m_onMap, which is why it was copied
    // first.
    if (onMap) SetFootprint(false);
    CRTSBaseObject::SetId(id);
    if (onMap) SetFootprint(true);
    const RTSObjectManager* manager = ElementManager();
    const std::uint32_t seed = manager ? manager->GetBattleSeed() : 0u;
    // The same battle seed, id and type give the same sequence, so a fall's random axis, yaw and
    // flicker can be repeated. Setting the id again restarts the sequence.
    m_random.SetState(seed ^ 0x5CE7E1E7u, static_cast<std::uint32_t>(id) * 2654435761u + static_cast<std::uint32_t>(m_type),
                      0x9E3779B9u);
    m_random.Mix();
}

// ---- What the map asks

bool C_RTSScenarioElement::GetElementEntry(T_ElementEntry* entry) const {
    if (!m_master) return false;
    entry->transitable = m_master->transitable != 0;
    entry->pisable = m_master->pisable != 0;
    entry->saltableInfanteria = m_master->saltableInfanteria != 0;
    return true;
}

bool C_RTSScenarioElement::IsFireBlocker() const { return m_master && m_master->oclusivoDisparo != 0; }

bool C_RTSScenarioElement::GetBoxCorners(T_Corners* corners) const {
    if (m_model) {
        // Measured on first need and kept. A failure is not remembered, so the next call tries
        // again.
        if (!m_localKnown) m_localKnown = ModelLocalBox(m_model.get(), &m_localMax, &m_localMin);
        if (!m_localKnown) return false;
        BoxCorners(m_model.get(), m_localMax, m_localMin, corners);
        return true;
    }
    // An element without a model of its own: its world box.
    float hi[3], lo[3];
    if (!GetWorldBounds(hi, lo)) return false;
    const T_BBox8 box = MakeBBox8(vector3<float>{hi[0], hi[1], hi[2]}, vector3<float>{lo[0], lo[1], lo[2]});
    for (std::size_t i = 0; i < 8; ++i) (*corners)[i] = box.corner[i];
    return true;
}

void C_RTSScenarioElement::FootprintCells(const vector3<float> quad[4], float minWidth,
                                          std::vector<std::pair<int, int>>* cells) const {
    QuadCells(quad, minWidth, cells);
    // The element's own cell always.
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    if (!map->IsInsideMap(m_position.x, m_position.z)) return;
    const std::pair<int, int> own{static_cast<int>(m_position.x), static_cast<int>(m_position.z)};
    // EnterCells registers the element once for each entry, so a cell must not be in the list
    // twice.
    if (std::find(cells->begin(), cells->end(), own) == cells->end()) cells->push_back(own);
}

void C_RTSScenarioElement::SetFootprint(bool add) {
    if (m_creating) return;
    // Leaving first means that adding twice registers nothing double, and that a call with true
    // alone refreshes the footprint.
    LeaveCells();
    if (!add) return;
    // The flag is only set here and cleared by Create, so an element that has begun to fall keeps
    // the diagonal section for its footprint.
    if (m_falling || m_fallen) m_lyingFootprint = true;
    T_Corners c;
    if (!GetBoxCorners(&c)) {
        // Without a box the element stands on its own cell.
        ComputeCells();
        EnterCells();
        return;
    }
    vector3<float> quad[4] = {c[4], c[5], c[6], c[7]};
    if (m_lyingFootprint) {
        // The larger of the two diagonal sections through opposite vertical edges.
        auto sq = [](const vector3<float>& a, const vector3<float>& b) {
            const float dx = a.x - b.x, dz = a.z - b.z;
            return dx * dx + dz * dz;
        };
        // Each product is the squared horizontal length of a base diagonal times that of an edge
        // standing on it, a measure of the section seen from above; squares spare the roots. For
        // an upright box the edges have no horizontal length, both products are 0 and the second
        // section is taken.
        if (sq(c[5], c[7]) * sq(c[1], c[5]) > sq(c[4], c[6]) * sq(c[0], c[4])) {
            quad[0] = c[1], quad[1] = c[5], quad[2] = c[7], quad[3] = c[3];
        } else {
            quad[0] = c[0], quad[1] = c[4], quad[2] = c[6], quad[3] = c[2];
        }
    }
    FootprintCells(quad, kLeastFootprintWidth, &m_cells);
    EnterCells();
}

// Takes the plane through three points: both ends of the longer top edge and the bottom corner
// under the first, all moved in by half the shorter edge. A box from (0,0,0) to (4,2,1) gives
// (4,2,0.5), (0,2,0.5) and (4,0,0.5), hence the normal (0,0,1) and d = -0.5, the plane z = 0.5.
bool C_RTSScenarioElement::GetCrossingPlane(float plane[4]) const {
    T_Corners c;
    if (!GetBoxCorners(&c)) return false;
    // L the longer top edge from corner 0, h half the other one (horizontal only).
    vector3<float> e1 = Sub(c[1], c[0]), e3 = Sub(c[3], c[0]);
    const bool longOne = LengthXZ(e1) >= LengthXZ(e3);
    const vector3<float>& far = longOne ? c[1] : c[3];
    const vector3<float> other = longOne ? e3 : e1;
    const vector3<float> h{other.x * 0.5f, 0.0f, other.z * 0.5f};
    const vector3<float> p0{c[0].x + h.x, c[0].y, c[0].z + h.z};
    const vector3<float> p1{far.x + h.x, far.y, far.z + h.z};
    const vector3<float> p2{c[4].x + h.x, c[4].y, c[4].z + h.z};
    const vector3<float> u = Sub(p1, p0), v = Sub(p2, p0);
    vector3<float> n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const float l = Length3(n);
    // The three points lie on one line when the box has no height or no length, and then there is
    // no plane.
    if (!(l > 1e-6f)) return false;
    n = {n.x / l, n.y / l, n.z / l};
    plane[0] = n.x, plane[1] = n.y, plane[2] = n.z;
    plane[3] = -(n.x * p0.x + n.y * p0.y + n.z * p0.z);
    return true;
}

// ---- Blasts and pushes

void C_RTSScenarioElement::Destroy() {
    if (IsDead()) return;
    if (m_falling) {
        m_falling = false;
        m_fallen = true;
        // FallStep will not end this fall any more, so the element leaves the falling list here,
        // before the base marks it dead.
        if (RTSObjectManager* manager = ElementManager()) manager->RemoveFallingElement(this);
    }
    C_RTSBaseScenarioObject::Destroy();
}

void C_RTSScenarioElement::ApplyExplosion(const vector3<float>& point, float power, float distance, int radius) {
    if (IsDead() || radius <= 0 || !std::isfinite(power) || !std::isfinite(distance)) return;
    // Small things count as 2 and large ones as 6. Power 25 at distance 2 of radius 10 has a
    // falloff of 0.8 * 25 * 0.04 = 0.8; that is damage 12 at size 2, which breaks the element, but
    // 4 at size 6, which only knocks it over.
    const float size = std::clamp(m_volume, 2.0f, 6.0f);
    const float falloff = distance > static_cast<float>(radius)
                              ? 0.0f
                              : (1.0f - distance / static_cast<float>(radius)) * power * 0.04f;
    const float damage = falloff / size * 30.0f;
    if (damage >= kBreakDamage) {
        // The debris takes its direction from the model's bounds, so it must be thrown while the
        // model is still there.
        ThrowDebris(point, vector3<float>{}, 0.0f, power);
        Destroy();
        DetachModel();
    } else if (damage > kKnockOverDamage) {
        // Damage from 3.33 up to 10 becomes a push of about 1.67 to 5 radians a second.
        KnockOver(point, damage * 0.5f);
    }
}

void C_RTSScenarioElement::ThrowDebris(const vector3<float>& point, const vector3<float>& direction, float unused,
                                       float power) {
    (void)direction, (void)unused, (void)power;
    // Volume 4 gives 6 pieces; 10 is reached from a volume of about 6.67.
    const int count = std::clamp(static_cast<int>(m_volume * 1.5f), 3, 10);
    // Straight up is kept when there are no bounds or the blast sits at the very centre of the
    // box.
    vector3<float> away{0.0f, 1.0f, 0.0f};
    float hi[3], lo[3];
    if (GetWorldBounds(hi, lo)) {
        const vector3<float> centre{(hi[0] + lo[0]) * 0.5f, (hi[1] + lo[1]) * 0.5f, (hi[2] + lo[2]) * 0.5f};
        const vector3<float> d = Sub(centre, point);
        const float l = Length3(d);
        if (l > 1e-6f && std::isfinite(l)) away = {d.x / l, d.y / l, d.z / l};
    }
    const int group = m_master ? m_master->debrisGroup : 40;
    const vector3<float> origin{m_position.x, m_position.y + kDebrisRise, m_position.z};
    CRTSPhysicElementsManager::GetInstancePtr()->CreateElements(count, group, origin, away, kPi, kDebrisSpeed,
                                                               kDebrisRadius, 1);
    if (IExplosionServices* services = GetExplosionServices()) services->Shake(kShakeIntensity, kShakeMs, m_position);
}

vector3<float> C_RTSScenarioElement::LongEdgeFallAxis(const T_Corners& c) const {
    const float e1 = Length3(Sub(c[0], c[1])), e3 = Length3(Sub(c[0], c[3]));
    vector3<float> axis = e1 > e3 ? Sub(c[0], c[1]) : Sub(c[0], c[3]);
    // The sense is chosen so that a right-hand turn tips the top the way of the push: for push
    // (0,0,1) the axis must point to +x, and a turn about +x carries up to +z.
    if (axis.x * m_pushDirection.z - axis.z * m_pushDirection.x < 0.0f) axis = {-axis.x, -axis.y, -axis.z};
    axis.y = 0.0f;
    // An edge with no horizontal length gives no axis; the horizontal line across the push serves
    // instead.
    if (!NormaliseXZ(&axis)) axis = {m_pushDirection.z, 0.0f, -m_pushDirection.x};
    return axis;
}

void C_RTSScenarioElement::SetDrawFlag(bool on) {
    m_drawFlag = on;
    if (m_model) m_model->SetGlow(on);
}

void C_RTSScenarioElement::KnockOver(const vector3<float>& pusher, float strength) {
    if (!m_master || !m_master->derribableVehiculos || IsDead()) return;
    // A strength that is not finite still starts a fall, at the least speed.
    if (!std::isfinite(strength)) strength = 0.0f;
    // With the fall at 2, a push of 1 changes nothing and a push of 3 sets it to 3. Axis and
    // direction stay those of the first push.
    if (m_falling) {
        // A second push only hurries the fall.
        if (strength > std::fabs(m_fallSpeed)) m_fallSpeed = m_fallSpeed < 0.0f ? -strength : strength;
        return;
    }
    if (m_fallen) return;
    T_Corners c;
    // No state has changed up to here, so an element without a box simply stays standing.
    if (!GetBoxCorners(&c)) return;
    m_falling = true;
    m_fallAngle = 0.0f;
    m_fallSpeed = std::max(std::fabs(strength), kLeastFallSpeed);
    m_pushDirection = Sub(m_position, pusher);
    // A pusher standing on the element's own position gives no direction, so +z is taken.
    if (!std::isfinite(m_pushDirection.x) || !std::isfinite(m_pushDirection.z) || !NormaliseXZ(&m_pushDirection))
        m_pushDirection = {0.0f, 0.0f, 1.0f};
    const vector3<float>& push = m_pushDirection;
    const float e1 = Length3(Sub(c[0], c[1])), e3 = Length3(Sub(c[0], c[3]));
    // Sides less than a factor of two apart count as square: 1 by 1.5 falls the way it is pushed,
    // while 4 by 1 goes over its long edge.
    const bool square = e3 > 1e-6f && e1 / e3 > 0.5f && e1 / e3 < 2.0f;
    if (square) {
        m_targetYawOffset = 0.0f;
        m_yawOffsetDone = 0.0f;
        // Each component of the axis varies by up to a fifth of itself. A push along x or z is
        // followed exactly, and a diagonal one strays by about 11 degrees at most.
        const float az = 0.2f * std::fabs(push.z), ax = 0.2f * std::fabs(push.x);
        const float u1 = Random().GetRandomFloat(-az, az);
        const float u2 = Random().GetRandomFloat(-ax, ax);
        m_fallAxis = {push.z + u1, 0.0f, u2 - push.x};
        if (m_fallAxis.x * push.z - m_fallAxis.z * push.x < 0.0f) m_fallSpeed = -m_fallSpeed;
    } else {
        m_fallAxis = LongEdgeFallAxis(c);
        m_yawOffsetDone = 0.0f;
        // The offset is how far the push is from square to the long edge. Square on gives 0; 30
        // degrees off gives 30, of which a random tenth to fifth, 3 to 6 degrees, is turned as yaw
        // during the fall.
        float offset = WrapPi(SignedHeadingOf(push) - SignedHeadingOf(m_fallAxis));
        offset += offset >= 0.0f ? -kHalfPi : kHalfPi;
        m_targetYawOffset = offset * Random().GetRandomFloat(0.1f, 0.2f);
    }
    m_fallAxis.y = 0.0f;
    if (!NormaliseXZ(&m_fallAxis)) m_fallAxis = {push.z, 0.0f, -push.x};
    // Registered once for each fall, since a push during the fall and one after it both return
    // earlier.
    if (RTSObjectManager* manager = ElementManager()) manager->AddFallingElement(this);
    SetDrawFlag(false);
}

void C_RTSScenarioElement::FallStep(float dt) {
    if (!m_falling) return;
    if (!m_model || IsDead() || !std::isfinite(dt)) {
        // Nothing to turn: it lies at once.
        m_falling = false;
        m_fallen = true;
        return;
    }
    dt = std::max(dt, 0.0f);
    SetFootprint(false);
    // The speed grows with itself: at dt 0.1 a speed of 0.5 becomes 0.65, and the model turns
    // 0.065 radians in that frame.
    m_fallSpeed *= 1.0f + 3.0f * dt;
    // KnockOver starts with the flag off, so six changes run on, off, on, off, on, off and end
    // where the landing leaves it.
    if (m_flickerCount < 6) {
        // Off goes at once; on again only every other frame or so.
        if (m_drawFlag) {
            SetDrawFlag(false);
            ++m_flickerCount;
        } else if (Random().Mix() & 1u) {
            SetDrawFlag(true);
            ++m_flickerCount;
        }
    }
    // This caps the turn of one frame, 0.47 radians at dt 0.1; the stored speed goes on growing.
    const float most = kMostTurnPerSecond * dt;
    // A square element has no yaw to do and never enters here, so its random fall axis is kept.
    if (m_targetYawOffset != m_yawOffsetDone) {
        const float remaining = m_targetYawOffset - m_yawOffsetDone;
        // The step is a share of what remains, so the yaw eases out: a share of 0.065 of 0.1
        // radians is 0.0065. A share of 1 or more finishes it at once.
        float step = remaining * std::clamp(dt * m_fallSpeed, -most, most);
        if (std::fabs(remaining) > std::fabs(step)) {
            m_yawOffsetDone += step;
        } else {
            step = remaining;
            m_yawOffsetDone = m_targetYawOffset;
        }
        // The sense a growing yaw turns the model in.
        RotateModelInWorld(m_model.get(), vector3<float>{0.0f, 1.0f, 0.0f}, -step);
        T_Corners c;
        if (GetBoxCorners(&c)) m_fallAxis = LongEdgeFallAxis(c);
    }
    // The axis turns with the model's yaw; the fall goes the push's way for a positive speed.
    const float angle = std::clamp(dt * m_fallSpeed, -most, most);
    const float sign = m_fallSpeed < 0.0f ? -1.0f : 1.0f;
    RotateModelInWorld(m_model.get(), m_fallAxis, angle);
    m_fallAngle += std::fabs(angle);
    RefreshModel();

    T_Corners c;
    if (!GetBoxCorners(&c)) return;
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    // Finds the two lowest of the top corners, the ones that reach the ground first. Heights 2, 1,
    // 3, 0.5 start as lowest 1 and second 0, then corner 3 takes over and leaves 1 as second.
    int lowest = 0, second = 1;
    if (c[second].y < c[lowest].y) std::swap(lowest, second);
    for (int i = 2; i < 4; ++i) {
        if (c[i].y < c[lowest].y) {
            second = lowest;
            lowest = i;
        } else if (c[i].y < c[second].y) {
            second = i;
        }
    }
    const float groundLowest = map->GetTerrainHeight(c[lowest].x, c[lowest].z);
    const float groundSecond = map->GetTerrainHeight(c[second].x, c[second].z);
    // Both corners must be below the ground, so a bump under one of them does not stop the fall.
    const bool landed = c[lowest].y < groundLowest && c[second].y < groundSecond;
    if (landed || m_fallAngle >= kMostFallAngle) {
        if (landed) {
            // Back by the overshoot, so that the lowest corner rests on the ground.
            const float m = (c[4].y + c[5].y + c[6].y + c[7].y) * 0.25f;
            const float h = Length3(Sub(c[0], c[4]));
            // Turning back moves the corner sideways over other ground, so the correction is
            // repeated with fresh corners, four times at most.
            for (int pass = 0; pass < 4 && h > 1e-6f; ++pass) {
                const float ground = map->GetTerrainHeight(c[lowest].x, c[lowest].z);
                // The corner's height over the middle of the base is taken as h times the sine of
                // its angle. With h 2, ground level with that middle and the corner 0.2 below it,
                // a is 0 - asin(-0.1), about 0.1 radians to turn back. The clamps keep asin within
                // its domain.
                const float a = std::asin(std::clamp((ground - m) / h, -1.0f, 1.0f)) -
                                std::asin(std::clamp((c[lowest].y - m) / h, -1.0f, 1.0f));
                if (!(std::fabs(a) > 1e-6f)) break;
                RotateModelInWorld(m_model.get(), m_fallAxis, -a * sign);
                RefreshModel();
                if (!GetBoxCorners(&c)) break;
            }
        }
        m_fallen = true;
        m_falling = false;
        SetDrawFlag(false);
    }
    SetFootprint(true);
}

namespace RTSCasts {

// Trenches and bridges pass as elements too; a building is a scenario object but gives null.
C_RTSScenarioElement* GetScenarioElement(CRTSBaseObject* object) {
    if (!IsScenarioObject(object)) return nullptr;
    const int type = object->GetScenarioType();
    return type == SCO_TYPE_SCENARIO_ELEMENT || type == SCO_TYPE_TRENCH || type == SCO_TYPE_BRIDGE
               ? dynamic_cast<C_RTSScenarioElement*>(object)
               : nullptr;
}

}  // namespace RTSCasts
