#include "Rts/ScenarioObjects.h"

#include <algorithm>
#include <cmath>

#include "Engine/Scene/DynamicObject.h"
#include "Rts/Mapa.h"
#include "Rts/ModelMasters.h"
#include "Rts/ObjectManager.h"

namespace {

// A fall takes this long, then the element lies.
constexpr float kFallSeconds = 1.5f;

bool FinitePoint(const vector3<float>& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

// ---- C_RTSBaseScenarioObject

C_RTSBaseScenarioObject::C_RTSBaseScenarioObject(int type) : CRTSBaseObject(1, -1, 0), m_type(type) {}

C_RTSBaseScenarioObject::~C_RTSBaseScenarioObject() {
    LeaveCells();
    modelmasters::RemoveFromScene(m_model.get(), m_scene);
}

bool C_RTSBaseScenarioObject::Init(int id, int model, const T_ScenarioInitValues& values, CDynamicObject* master) {
    if (!FinitePoint(values.position)) return false;
    CRTSBaseObject::SetId(id);
    m_modelNumber = model;
    m_heading = std::isfinite(values.heading) ? values.heading : 0.0f;
    m_life = std::isfinite(values.life) ? std::clamp(values.life, 0.0f, 100.0f) : 100.0f;
    C_Mapa* map = C_Mapa::GetInstancePtr();
    m_position = values.position;
    if (values.snapToCell && m_position.x >= 0.0f && m_position.z >= 0.0f) {
        float centre[3];
        map->CellToWorld(C_Mapa::CellOf(m_position.x, m_position.z), true, centre);
        m_position.x = centre[0];
        m_position.z = centre[2];
        if (!values.fixedHeight) m_position.y = centre[1];
    } else if (!values.fixedHeight) {
        m_position.y = map->GetTerrainHeight(m_position.x, m_position.z);
    }
    if (master) {
        m_model = modelmasters::CloneModel(*master);
        if (!m_model) return false;
        m_model->SetPosition(m_position);
        _TQUATERNION turn;
        turn.FromAxisAngle(vector3<float>{0.0f, 1.0f, 0.0f}, m_heading);
        m_model->SetRotation(turn);
        m_model->UpdateTransform();
        m_scene = modelmasters::AddToScene(m_model.get());
    }
    ComputeCells();
    EnterCells();
    return true;
}

void C_RTSBaseScenarioObject::SetId(std::int32_t id) {
    // The coarse cells key their objects by id.
    const bool onMap = m_onMap;
    if (onMap) LeaveCells();
    CRTSBaseObject::SetId(id);
    if (onMap) EnterCells();
}

void C_RTSBaseScenarioObject::ComputeCells() {
    m_cells.clear();
    C_Mapa* map = C_Mapa::GetInstancePtr();
    float hi[3], lo[3];
    if (GetWorldBounds(hi, lo) && std::isfinite(hi[0]) && std::isfinite(lo[0]) && hi[0] >= lo[0] && hi[2] >= lo[2]) {
        const int x0 = std::max(0, static_cast<int>(std::floor(lo[0])));
        const int z0 = std::max(0, static_cast<int>(std::floor(lo[2])));
        const int x1 = std::min(map->GetSizeX() - 1, static_cast<int>(std::floor(hi[0])));
        const int z1 = std::min(map->GetSizeZ() - 1, static_cast<int>(std::floor(hi[2])));
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z) m_cells.emplace_back(x, z);
        if (!m_cells.empty()) return;
    }
    if (map->IsInsideMap(m_position.x, m_position.z))
        m_cells.emplace_back(static_cast<int>(m_position.x), static_cast<int>(m_position.z));
}

void C_RTSBaseScenarioObject::EnterCells() {
    C_Mapa* map = C_Mapa::GetInstancePtr();
    for (const auto& [x, z] : m_cells) map->AddScenarioObjectToCell(x, z, this);
    m_onMap = true;
}

void C_RTSBaseScenarioObject::LeaveCells() {
    if (!m_onMap) return;
    C_Mapa* map = C_Mapa::GetInstancePtr();
    for (const auto& [x, z] : m_cells) map->RemoveScenarioObjectFromCell(x, z, this);
    m_onMap = false;
}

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
    if (!std::isfinite(scale) || scale <= 0.0f) return;
    m_scale = scale;
    if (!m_model) return;
    m_model->SetScale(vector3<float>{scale, scale, scale});
    m_model->UpdateTransform();
    // A larger model covers other cells.
    const bool onMap = m_onMap;
    if (onMap) LeaveCells();
    ComputeCells();
    if (onMap) EnterCells();
}

// ---- C_RTSScenarioElement

bool C_RTSScenarioElement::GetElementEntry(T_ElementEntry* entry) const {
    if (!m_master) return false;
    entry->transitable = m_master->transitable != 0;
    entry->pisable = m_master->pisable != 0;
    entry->saltableInfanteria = m_master->saltableInfanteria != 0;
    return true;
}

bool C_RTSScenarioElement::IsFireBlocker() const { return m_master && m_master->oclusivoDisparo != 0; }

void C_RTSScenarioElement::KnockDown(const vector3<float>& pusher, float speed) {
    (void)pusher, (void)speed;
    if (!m_master || !m_master->derribableVehiculos || m_fallen || m_falling) return;
    m_falling = true;
    m_fallTime = 0.0f;
    m_finished = false;
    RTSObjectManager::GetInstancePtr()->AddActiveScenarioElement(this);
}

void C_RTSScenarioElement::Control(std::uint32_t elapsedMs) {
    if (!m_falling) {
        m_finished = true;
        return;
    }
    m_fallTime += static_cast<float>(elapsedMs) * 0.001f;
    if (m_fallTime >= kFallSeconds) {
        m_falling = false;
        m_fallen = true;
        m_finished = true;
    }
}

// ---- CRTSBridge

void CRTSBridge::ComputeDeckHeight() {
    // The deck node's top; without one the model's.
    if (m_model) {
        if (CDynamicObject* deck = m_model->FindChild(kDeckNode)) {
            vector3<float> hi, lo;
            deck->GetBoundingBox(hi, lo);
            if (std::isfinite(hi.y) && hi.y >= lo.y) {
                m_deckHeight = hi.y;
                return;
            }
        }
    }
    float hi[3], lo[3];
    m_deckHeight = GetWorldBounds(hi, lo) && std::isfinite(hi[1]) ? hi[1] : m_position.y;
}

// ---- Casts

namespace RTSCasts {

bool IsScenarioObject(const CRTSBaseObject* object) { return object && object->GetObjectKind() == 1; }
C_RTSBaseScenarioObject* GetScenarioObject(CRTSBaseObject* object) {
    return IsScenarioObject(object) ? dynamic_cast<C_RTSBaseScenarioObject*>(object) : nullptr;
}
C_RTSScenarioElement* GetScenarioElement(CRTSBaseObject* object) {
    if (!IsScenarioObject(object)) return nullptr;
    const int type = object->GetScenarioType();
    return type == SCO_TYPE_SCENARIO_ELEMENT || type == SCO_TYPE_TRENCH || type == SCO_TYPE_BRIDGE
               ? dynamic_cast<C_RTSScenarioElement*>(object)
               : nullptr;
}
C_RTSBuilding* GetBuilding(CRTSBaseObject* object) {
    return IsScenarioObject(object) && object->GetScenarioType() == SCO_TYPE_BUILDING
               ? dynamic_cast<C_RTSBuilding*>(object)
               : nullptr;
}
CRTSBridge* GetBridge(CRTSBaseObject* object) {
    return IsScenarioObject(object) && object->GetScenarioType() == SCO_TYPE_BRIDGE ? dynamic_cast<CRTSBridge*>(object)
                                                                                     : nullptr;
}
CRTSTrench* GetTrench(CRTSBaseObject* object) {
    return IsScenarioObject(object) && object->GetScenarioType() == SCO_TYPE_TRENCH ? dynamic_cast<CRTSTrench*>(object)
                                                                                     : nullptr;
}
bool IsMine(const CRTSBaseObject* object) { return object && object->GetObjectKind() == 2; }

}  // namespace RTSCasts
