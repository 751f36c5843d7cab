/*
 * Gives placed map objects their model, position, turn and the map cells they stand on. Init
 * clones the master model into the scene, then sets yaw, position and footprint; later moves go
 * through SetPosition, which leaves the old cells and enters the new ones. EnterCells and
 * LeaveCells walk the same m_cells list, with m_onMap telling whether it is registered, so the
 * list may change only while the object is off the map. Landscape objects take a path of their
 * own, without terrain or cells.
 */
#include "Rts/Building.h"
#include "Rts/ScenarioObjects.h"

#include <algorithm>
#include <cmath>

#include "Engine/Scene/DynamicObject.h"
#include "Rts/Bridges.h"
#include "Rts/Mapa.h"
#include "Rts/ModelMasters.h"
#include "Rts/ObjectManager.h"
#include "Rts/Trenches.h"
#include "Services/Log.h"

namespace {

bool FinitePoint(const vector3<float>& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

// ---- C_RTSBaseScenarioObject

C_RTSBaseScenarioObject::C_RTSBaseScenarioObject(int type) : CRTSBaseObject(1, -1, -1), m_type(type) {}

C_RTSBaseScenarioObject::~C_RTSBaseScenarioObject() {
    // The map was given a pointer to this object, so the cells must be left before it goes. The
    // model leaves the scene next, while m_model still owns it.
    LeaveCells();
    modelmasters::RemoveFromScene(m_model.get(), m_scene);
}

bool C_RTSBaseScenarioObject::Init(int id, int model, const vector3<float>& position, float yaw, float life) {
    (void)position, (void)yaw, (void)life;
    // The qualified call skips the SetId overrides, so no cells are left or entered here.
    CRTSBaseObject::SetId(id);
    m_modelNumber = model;
    m_life = 100.0f;
    SetDead(false);
    return true;
}

bool C_RTSBaseScenarioObject::Init(int id, int model, const T_ScenarioInitValues& values, CDynamicObject* master) {
    if (!FinitePoint(values.position)) {
        ZR_LOG(LOG_LEVEL_NORMAL, "C_RTSBaseScenarioObject::Init", "Position not finite for scenario object model %d",
               model);
        return false;
    }
    const float yaw = std::isfinite(values.heading) ? values.heading : 0.0f;
    if (!Init(id, model, values.position, yaw, values.life)) return false;
    // Must follow the shorter Init, which sets the life to 100. A life of 250 becomes 100, -5
    // becomes 0, and one that is not finite becomes 100.
    m_life = std::isfinite(values.life) ? std::clamp(values.life, 0.0f, 100.0f) : 100.0f;
    // SetPosition reads both flags, so they are set before the object is placed.
    SetSnapToCell(values.snapToCell);
    SetKeepHeight(values.fixedHeight);
    // The model comes before yaw and position because those are passed on to it. A null master is
    // no failure: the object then has no model of its own.
    if (master && !LoadModelFrom(master)) return false;
    SetYaw(yaw);
    SetPos(values.position, !values.fixedHeight);
    SetFootprint(true);
    return true;
}

bool C_RTSBaseScenarioObject::InitLandscapeObject(int model, const vector3<float>& position, float yaw,
                                                  CDynamicObject* master) {
    if (!master || !FinitePoint(position)) return false;
    if (!Init(-1, model, position, yaw, 100.0f)) return false;
    SetNationId(-1);
    SetSnapToCell(false);
    SetKeepHeight(false);
    // From here on SetFootprint enters no cells for this object.
    m_landscapeObject = true;
    if (!LoadModelFrom(master)) return false;
    // No terrain, no footprint: it only dresses the view.
    m_position = position;
    m_cellX = m_cellZ = -1;
    m_firstPlacement = false;
    m_model->SetPosition(m_position);
    SetOpaque(false);
    SetYaw(std::isfinite(yaw) ? yaw : 0.0f);
    return true;
}

bool C_RTSBaseScenarioObject::LoadModelFrom(CDynamicObject* master) {
    // The old model leaves the scene before the assignment below deletes it. If cloning fails, the
    // object is left with neither model nor scene.
    modelmasters::RemoveFromScene(m_model.get(), m_scene);
    m_scene = nullptr;
    m_model = modelmasters::CloneModel(*master);
    if (!m_model) return false;
    m_scene = modelmasters::AddToScene(m_model.get());
    return true;
}

// The cells are not touched; an object on the map stays registered without its model.
bool C_RTSBaseScenarioObject::ReleaseModel() {
    modelmasters::RemoveFromScene(m_model.get(), m_scene);
    m_scene = nullptr;
    m_model.reset();
    return true;
}

void C_RTSBaseScenarioObject::RefreshModel() {
    if (!m_model) return;
    // Needed after each change of the model's position or turn, with the transform first, since
    // the bounds are taken from it.
    m_model->UpdateTransform();
    m_model->UpdateBounds();
    m_model->UpdateWorldBBox();
}

void C_RTSBaseScenarioObject::SetPosition(const vector3<float>& position, bool refreshFootprint, bool onTerrain) {
    if (!FinitePoint(position)) {
        ZR_LOG(LOG_LEVEL_NORMAL, "C_RTSBaseScenarioObject::SetPosition", "Position not finite for object %d", GetId());
        return;
    }
    // An object that keeps its height ignores the caller's wish to stand on the terrain.
    const bool terrain = onTerrain && !GetKeepHeight();
    // The first placement has no old footprint to clear.
    if (m_firstPlacement)
        m_firstPlacement = false;
    else if (refreshFootprint)
        SetFootprint(false);
    m_position = position;
    C_Mapa* map = C_Mapa::GetInstancePtr();
    if (GetSnapToCell() && m_position.x >= 0.0f && m_position.z >= 0.0f) {
        float centre[3];
        map->CellToWorld(C_Mapa::CellOf(m_position.x, m_position.z), true, centre);
        m_position.x = centre[0];
        m_position.z = centre[2];
    }
    // The height is read after the snap, at the point where the object really ends up.
    if (terrain) m_position.y = map->GetTerrainHeight(m_position.x, m_position.z);
    // Truncation finds the right cell only for coordinates that are not negative, as -0.5 would
    // turn into cell 0; points off the map get -1 instead.
    if (map->IsInsideMap(m_position.x, m_position.z)) {
        m_cellX = static_cast<int>(m_position.x);
        m_cellZ = static_cast<int>(m_position.z);
    } else {
        m_cellX = m_cellZ = -1;
    }
    if (m_model) {
        m_model->SetPosition(m_position);
        RefreshModel();
    }
    // Comes last, because the cells are worked out from the bounds of the model just moved.
    if (refreshFootprint) SetFootprint(true);
}

void C_RTSBaseScenarioObject::Translate(const vector3<float>& delta, bool onTerrain) {
    // Needs the object manager to exist. Outside a battle the object moves without its footprint
    // being refreshed.
    const bool battle = RTSObjectManager::GetInstancePtr()->IsBattle();
    SetPosition(m_position + delta, battle, onTerrain);
}

// Sets an absolute turn: it replaces the model's whole rotation, including any tilt given by
// RotateX or RotateZ. The footprint is left as it was.
void C_RTSBaseScenarioObject::SetYaw(float angle) {
    if (!std::isfinite(angle)) return;
    // The heading units use: the object's +z turns to (sin a, 0, cos a).
    m_rotation = _TQUATERNION{};
    m_rotation.FromAxisAngle(vector3<float>{0.0f, 1.0f, 0.0f}, angle);
    m_heading = angle;
    if (!m_model) return;
    m_model->SetRotation(m_rotation);
    RefreshModel();
}

namespace {

void RotateScenarioModel(CDynamicObject* model, const vector3<float>& axis, float angle) {
    if (!model) return;
    _TQUATERNION turn;
    turn.FromAxisAngle(axis, angle);
    model->Rotate(turn);
}

}  // namespace

void C_RTSBaseScenarioObject::RotateX(float angle) {
    if (!std::isfinite(angle)) return;
    RotateScenarioModel(m_model.get(), {1.0f, 0.0f, 0.0f}, angle);
    // One sum serves all three axes: RotateX by 0.5 and then RotateY by 0.2 leave 0.7.
    m_rotationAngle += angle;
    RefreshModel();
}

// Adds to the model's present turn; unlike SetYaw it leaves m_heading and m_rotation alone.
void C_RTSBaseScenarioObject::RotateY(float angle) {
    if (!std::isfinite(angle)) return;
    RotateScenarioModel(m_model.get(), {0.0f, 1.0f, 0.0f}, angle);
    m_rotationAngle += angle;
    RefreshModel();
}

void C_RTSBaseScenarioObject::RotateZ(float angle) {
    if (!std::isfinite(angle)) return;
    RotateScenarioModel(m_model.get(), {0.0f, 0.0f, 1.0f}, angle);
    m_rotationAngle += angle;
    RefreshModel();
}

void C_RTSBaseScenarioObject::Destroy() {
    if (IsDead()) return;
    SetDead(true);
    m_life = 0.0f;
    // The call is virtual, so a derived class takes off its own kind of footprint. The model stays
    // in the scene.
    SetFootprint(false);
}

void C_RTSBaseScenarioObject::SetFootprint(bool add) {
    // Leaving comes first because ComputeCells overwrites the list that LeaveCells needs.
    LeaveCells();
    if (!add || m_landscapeObject) return;
    ComputeCells();
    EnterCells();
}

void C_RTSBaseScenarioObject::ApplyBlinkColour() {
    if (!m_model) return;
    const float* colour = GetCurrentColour();
    for (int level = 0; level < 3; ++level)
        if (CDynamicObject* lod = m_model->GetLOD(level)) lod->SetColour(colour);
}

bool C_RTSBaseScenarioObject::GetModelHeightAt(const vector3<float>& point, float heightAbove, float* height) const {
    if (!m_model || !FinitePoint(point) || !std::isfinite(heightAbove) || !height) return false;
    // The ray points straight down from heightAbove over the point. With y 2 and heightAbove 5 it
    // starts at 7, so a surface higher than that is not found. On a miss the height is left unset.
    const T_Ray ray{{0.0f, -1.0f, 0.0f}, {point.x, point.y + heightAbove, point.z}};
    vector3<float> hit, normal;
    if (!m_model->IntersectRay(ray, 1000.0f, &hit, &normal, nullptr, 1)) return false;
    *height = hit.y;
    return true;
}

void C_RTSBaseScenarioObject::SetId(std::int32_t id) {
    // The coarse cells key their objects by id.
    const bool onMap = m_onMap;
    // The cells must be left under the old id. The list itself stays, since a new id does not move
    // the object.
    if (onMap) LeaveCells();
    CRTSBaseObject::SetId(id);
    if (onMap) EnterCells();
}

void C_RTSBaseScenarioObject::ComputeCells() {
    m_cells.clear();
    C_Mapa* map = C_Mapa::GetInstancePtr();
    float hi[3], lo[3];
    // Missing, NaN or inverted bounds lead to the single cell of the position below, and so do
    // bounds that miss the grid.
    if (GetWorldBounds(hi, lo) && std::isfinite(hi[0]) && std::isfinite(lo[0]) && hi[0] >= lo[0] && hi[2] >= lo[2]) {
        const int x0 = std::max(0, static_cast<int>(std::floor(lo[0])));
        const int z0 = std::max(0, static_cast<int>(std::floor(lo[2])));
        // A box from 2.3 to 4.0 takes cells 2, 3 and 4: an edge exactly on a border claims the
        // next cell too.
        const int x1 = std::min(map->GetSizeX() - 1, static_cast<int>(std::floor(hi[0])));
        const int z1 = std::min(map->GetSizeZ() - 1, static_cast<int>(std::floor(hi[2])));
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z) m_cells.emplace_back(x, z);
        if (!m_cells.empty()) return;
    }
    if (map->IsInsideMap(m_position.x, m_position.z))
        m_cells.emplace_back(static_cast<int>(m_position.x), static_cast<int>(m_position.z));
}

// Does not check m_onMap, so the object must be off the map when this is called, or it is added
// twice.
void C_RTSBaseScenarioObject::EnterCells() {
    C_Mapa* map = C_Mapa::GetInstancePtr();
    for (const auto& [x, z] : m_cells) map->AddScenarioObjectToCell(x, z, this);
    m_onMap = true;
}

void C_RTSBaseScenarioObject::LeaveCells() {
    if (!m_onMap) return;
    C_Mapa* map = C_Mapa::GetInstancePtr();
    // The list is kept after leaving, which lets SetId enter the same cells again.
    for (const auto& [x, z] : m_cells) map->RemoveScenarioObjectFromCell(x, z, this);
    m_onMap = false;
}

// The model stays owned, only out of the scene. The list is cleared last because LeaveCells still
// needs it.
void C_RTSBaseScenarioObject::ReleaseFromWorld() {
    LeaveCells();
    modelmasters::RemoveFromScene(m_model.get(), m_scene);
    m_scene = nullptr;
    m_cells.clear();
}

void C_RTSBaseScenarioObject::SetVisible(bool visible) {
    m_visible = visible;
    if (m_model) m_model->SetVisible(visible);
}

bool C_RTSBaseScenarioObject::GetWorldBounds(float boxMax[3], float boxMin[3]) const {
    return modelmasters::GetModelBounds(m_model.get(), boxMax, boxMin);
}

void C_RTSBaseScenarioObject::GetPosition(float* x, float* y, float* z) const {
    *x = m_position.x;
    *y = m_position.y;
    *z = m_position.z;
}

void C_RTSBaseScenarioObject::SetScale(float scale) {
    // A zero, negative or non-finite scale is ignored and the old one stays.
    if (!std::isfinite(scale) || scale <= 0.0f) return;
    m_scale = scale;
    if (!m_model) return;
    m_model->SetScale(vector3<float>{scale, scale, scale});
    m_model->UpdateTransform();
    // A larger model covers other cells.
    if (m_onMap) {
        SetFootprint(false);
        SetFootprint(true);
    }
}

// ---- Casts

namespace RTSCasts {

// The kind is tested before the costlier dynamic cast; a null object gives false, and so the casts
// below give null.
bool IsScenarioObject(const CRTSBaseObject* object) { return object && object->GetObjectKind() == 1; }
C_RTSBaseScenarioObject* GetScenarioObject(CRTSBaseObject* object) {
    return IsScenarioObject(object) ? dynamic_cast<C_RTSBaseScenarioObject*>(object) : nullptr;
}
C_RTSBuilding* GetBuilding(CRTSBaseObject* object) {
    return IsScenarioObject(object) && object->GetScenarioType() == SCO_TYPE_BUILDING
               ? dynamic_cast<C_RTSBuilding*>(object)
               : nullptr;
}
bool IsMine(const CRTSBaseObject* object) { return object && object->GetObjectKind() == 2; }

}  // namespace RTSCasts
