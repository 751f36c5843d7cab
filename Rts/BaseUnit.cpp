#include "Rts/BaseUnit.h"

#include <algorithm>
#include <cmath>

#include "Comun/FixedDataManager.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/Mapa.h"
#include "Rts/ModelMasters.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"

namespace {

// km/h to world units a second.
constexpr float kKmhToUnits = 0.2777778f;

}  // namespace

C_RTSBaseUnit::C_RTSBaseUnit(int unitClass) : CRTSBaseObject(0, -1, 0), m_unitClass(unitClass) {}

C_RTSBaseUnit::~C_RTSBaseUnit() {
    UpdateCells(true);
    modelmasters::RemoveFromScene(m_model.get(), m_scene);
}

bool C_RTSBaseUnit::Init(int id, int model, TF_RTSUnit* record, const vector3<float>& position,
                         const T_UnitInitValues& values, CDynamicObject* master) {
    if (!record) return false;
    CRTSBaseObject::SetId(id);
    m_modelNumber = model;
    m_record = record;
    m_nation = record->idnacion;
    m_armyId = record->idnacion;
    if (m_unitType < 0) m_unitType = record->idtipo;
    m_heading = std::isfinite(values.heading) ? values.heading : 0.0f;
    m_life = std::clamp(std::isfinite(values.life) ? values.life : 0.0f, 0.0f, 100.0f);
    m_experience = std::clamp(std::isfinite(values.experience) ? values.experience : 0.0f, 0.0f, 500.0f);
    m_morale = std::clamp(std::isfinite(values.morale) ? values.morale : 0.0f, 0.0f, 100.0f);
    if (master) {
        m_model = modelmasters::CloneModel(*master);
        if (!m_model) return false;
    }
    m_position = position;
    m_target = position;
    PlaceModel();
    m_scene = modelmasters::AddToScene(m_model.get());
    EnterMap();
    return true;
}

void C_RTSBaseUnit::SetId(std::int32_t id) {
    // The coarse cells key their objects by id.
    const bool onMap = m_onMap;
    if (onMap) UpdateCells(true);
    CRTSBaseObject::SetId(id);
    if (onMap) UpdateCells(false);
}

void C_RTSBaseUnit::Control(std::uint32_t elapsedMs) {
    if (!m_moving) return;
    const float dt = static_cast<float>(elapsedMs) * 0.001f;
    const float dx = m_target.x - m_position.x, dz = m_target.z - m_position.z;
    const float distance = std::sqrt(dx * dx + dz * dz);
    const float step = GetSpeed() * dt;
    vector3<float> next = m_position;
    if (distance <= step || distance < 1e-4f) {
        next.x = m_target.x;
        next.z = m_target.z;
        m_moving = false;
        if (m_state == UNIT_STATE_MOVING) m_state = UNIT_STATE_IDLE;
    } else {
        next.x += dx / distance * step;
        next.z += dz / distance * step;
        m_heading = std::atan2(dx, dz);
    }
    if (m_unitClass != UNIT_CLASS_AIR) next.y = C_Mapa::GetInstancePtr()->GetTerrainHeight(next.x, next.z);
    SetPosition(next);
}

void C_RTSBaseUnit::DropModel() {
    modelmasters::RemoveFromScene(m_model.get(), m_scene);
    m_scene = nullptr;
    m_model.reset();
    m_droppedModel = true;
}

void C_RTSBaseUnit::GetPosition(float* x, float* y, float* z) const {
    *x = m_position.x;
    *y = m_position.y;
    *z = m_position.z;
}

void C_RTSBaseUnit::SetPosition(const vector3<float>& position) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) return;
    m_position = position;
    PlaceModel();
    if (m_onMap) UpdateCells(false);
}

void C_RTSBaseUnit::SetHeading(float radians) {
    if (!std::isfinite(radians)) return;
    m_heading = radians;
    PlaceModel();
}

void C_RTSBaseUnit::PlaceModel() {
    if (!m_model) return;
    m_model->SetPosition(m_position);
    _TQUATERNION turn;
    turn.FromAxisAngle(vector3<float>{0.0f, 1.0f, 0.0f}, m_heading);
    m_model->SetRotation(turn);
}

// Terrain units and ships stand on a fine cell; every unit on the map has its coarse cell.
void C_RTSBaseUnit::UpdateCells(bool leaving) {
    C_Mapa* map = C_Mapa::GetInstancePtr();
    if (map->GetSizeX() <= 0) {
        m_cellX = m_cellZ = m_coarseA = m_coarseB = -1;
        return;
    }
    const bool onCells = m_unitClass == UNIT_CLASS_INFANTRY || m_unitClass == UNIT_CLASS_VEHICLE || m_unitClass == UNIT_CLASS_NAVAL;
    int x = -1, z = -1, a = -1, b = -1;
    if (!leaving && map->IsInsideMap(m_position.x, m_position.z)) {
        x = static_cast<int>(m_position.x);
        z = static_cast<int>(m_position.z);
        a = x / map->GetHighLevelCellSize();
        b = z / map->GetHighLevelCellSize();
    }
    if (onCells && (x != m_cellX || z != m_cellZ)) {
        if (m_cellX >= 0) map->RemoveObjectFromCell(m_cellX, m_cellZ, this);
        if (x >= 0) map->AddObjectToCell(x, z, this);
    }
    if (a != m_coarseA || b != m_coarseB) {
        if (m_coarseA >= 0) map->RemoveFromCoarseCell(this, m_coarseA, m_coarseB);
        if (a >= 0) map->AddToCoarseCell(this, a, b);
    }
    m_cellX = x, m_cellZ = z, m_coarseA = a, m_coarseB = b;
}

void C_RTSBaseUnit::LeaveMap() {
    UpdateCells(true);
    m_onMap = false;
}

void C_RTSBaseUnit::EnterMap() {
    m_onMap = true;
    UpdateCells(false);
}

void C_RTSBaseUnit::ReleaseFromWorld() {
    LeaveMap();
    modelmasters::RemoveFromScene(m_model.get(), m_scene);
    m_scene = nullptr;
    // Whatever cell still names it lets go of it.
    C_Mapa* map = C_Mapa::GetInstancePtr();
    if (map->GetSizeX() > 0 && m_position.x >= 0.0f && m_position.z >= 0.0f)
        map->ForgetObjectAround(this, static_cast<int>(m_position.x), static_cast<int>(m_position.z), 2);
}

void C_RTSBaseUnit::ModifyLife(float delta, C_RTSBaseUnit* attacker) {
    (void)attacker;
    if (!std::isfinite(delta)) return;
    SetLife(m_life + delta);
}

void C_RTSBaseUnit::SetLife(float life) {
    if (!std::isfinite(life)) return;
    m_life = std::clamp(life, 0.0f, 100.0f);
    if (m_life <= 0.0f) {
        SetDead(true);
        m_moving = false;
    }
}

void C_RTSBaseUnit::SetMorale(float morale) {
    if (std::isfinite(morale)) m_morale = std::clamp(morale, 0.0f, 100.0f);
}

void C_RTSBaseUnit::AddExperience(float delta) {
    if (std::isfinite(delta)) m_experience = std::clamp(m_experience + delta, 0.0f, 500.0f);
}

float C_RTSBaseUnit::GetExperienceScaledValue() const {
    const float base = m_record ? static_cast<float>(m_record->potencial) : 0.0f;
    const int level = static_cast<int>(m_experience / 100.0f);
    return base * (1.0f + 0.2f * static_cast<float>(level));
}

void C_RTSBaseUnit::SetVisible(bool visible) {
    m_hidden = !visible;
    if (m_model) m_model->SetVisible(visible);
}

bool C_RTSBaseUnit::GetWorldBounds(float boxMax[3], float boxMin[3]) const {
    return modelmasters::GetModelBounds(m_model.get(), boxMax, boxMin);
}

float C_RTSBaseUnit::GetTopHeight() const {
    float hi[3], lo[3];
    // Without a model a soldier's height stands for the box.
    if (!GetWorldBounds(hi, lo)) return m_position.y + 1.8f;
    return hi[1];
}

void C_RTSBaseUnit::MoveTo(const vector3<float>& target) {
    if (!std::isfinite(target.x) || !std::isfinite(target.z) || IsDead()) return;
    m_target = target;
    m_moving = true;
    m_state = UNIT_STATE_MOVING;
}

void C_RTSBaseUnit::Stop() {
    m_moving = false;
    m_target = m_position;
    if (m_state == UNIT_STATE_MOVING) m_state = UNIT_STATE_IDLE;
}

float C_RTSBaseUnit::GetSpeed() const {
    const float speed = GetMaxSpeed();
    return speed > 0.0f ? speed : 1.0f;
}

float C_RTSBaseUnit::GetMaxSpeed() const {
    return m_record ? ApplyVorodanBonus(CBonus::MAX_SPEED, m_record->velmax * kKmhToUnits) : 0.0f;
}

float C_RTSBaseUnit::ApplyVorodanBonus(int index, float value) const {
    if (!m_character || !m_character->IsVorodan()) return value;
    return value * m_character->GetCharacterBonus(index);
}

void C_RTSBaseUnit::AddPassenger(C_RTSBaseUnit* passenger) {
    if (!passenger || passenger == this) return;
    if (std::find(m_passengers.begin(), m_passengers.end(), passenger->GetId()) == m_passengers.end())
        m_passengers.push_back(passenger->GetId());
    passenger->SetTransportId(GetId());
    passenger->SetVisible(false);
    passenger->LeaveMap();
}

void C_RTSBaseUnit::RemovePassenger(int unitId) {
    m_passengers.erase(std::remove(m_passengers.begin(), m_passengers.end(), unitId), m_passengers.end());
}

bool C_RTSBaseUnit::IsPlayerUnit() const {
    if (!RTSObjectManager::IsCreated()) return false;
    const RTSArmy* player = RTSObjectManager::GetInstancePtr()->GetPlayerArmy();
    return player && player->GetId() == m_armyId;
}
