/*
 * Runs one unit of a real-time battle: its set-up from a table record, its frame step, its place
 * on the map and the figures other code asks of it. Init must succeed first, since it supplies the
 * record, model, random stream and map cells the rest works from. After that, Control carries each
 * frame through fuel, enemies, walking, morale and AI in that order. Changes of place go through
 * SetPosition, which moves the model and the map cells together with the stored position. Weapon,
 * armour and speed figures are worked out on demand from the record, some with a character's bonus
 * on top.
 */
#include "Rts/BaseUnit.h"

#include <algorithm>
#include <cmath>

#include "Comun/FixedDataManager.h"
#include "Comun/Texto.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/Mapa.h"
#include "Rts/ModelMasters.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Rts/ScenarioElements.h"
#include "Rts/TickPhases.h"
#include "Rts/UnitAIModel.h"
#include "Rts/SingledOutIds.h"

namespace {

// km/h to metres a second.
constexpr float kKmhToUnits = 0.2777778f;
constexpr float kTwoPi = 6.28318530718f;

// The index is checked against both the record's weapon count and the length of its id list, as
// the two may differ: with narmas 3 and two ids, index 2 gives null. A non-null result also proves
// the record is non-null, which the callers rely on.
const TF_RTSWeapon* BaseUnitWeapon(const TF_RTSUnit* record, int weapon) {
    if (!record || weapon < 0 || weapon >= record->narmas || static_cast<std::size_t>(weapon) >= record->idarma.size())
        return nullptr;
    return CFixedDataManager::GetInstancePtr()->GetWeaponData(record->idarma[static_cast<std::size_t>(weapon)]);
}

// A null record matches no type, so the type tests built on this answer false before Init.
bool BaseUnitTypeIn(const TF_RTSUnit* record, std::initializer_list<int> types) {
    if (!record) return false;
    return std::find(types.begin(), types.end(), record->idtipo) != types.end();
}

float BaseUnitConstant(const char* name, float fallback) {
    return RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr()->GetConstants().Get(name, fallback)
                                         : fallback;
}

// Wraps an accumulated angle into [0, 2pi).
float BaseUnitWrapAngle(float angle) {
    // fmod keeps the sign, so a negative remainder still needs a turn added: -7 becomes about
    // -0.717, then about 5.566.
    if (std::fabs(angle) > kTwoPi) angle = std::fmod(angle, kTwoPi);
    if (angle < 0.0f) angle += kTwoPi;
    return angle;
}

}  // namespace

C_RTSBaseUnit::C_RTSBaseUnit(int unitClass)
    : CRTSBaseObject(0, -1, 0), m_randomizer(0u, 0u, 0u), m_bonus(std::make_unique<CBonus>()), m_unitClass(unitClass) {}

// The cells refer to this object and the scene to its model, so both must let go before the
// members are destroyed.
C_RTSBaseUnit::~C_RTSBaseUnit() {
    UpdateCells(true);
    modelmasters::RemoveFromScene(m_model.get(), m_scene);
}

std::uint32_t C_RTSBaseUnit::Now() {
    return RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr()->GetBattleTime() : 0u;
}

// ---- Life cycle

bool C_RTSBaseUnit::Init(int id, int model, TF_RTSUnit* record, const vector3<float>& position,
                         const T_UnitInitValues& values, CDynamicObject* master) {
    // Refused before anything is changed, whereas a failed clone further down returns false with
    // the id, record and label already replaced.
    if (!record) return false;
    SetId(id);
    m_modelNumber = model;
    m_record = record;
    m_nation = record->idnacion;
    m_armyId = record->idnacion;
    // A type set before Init wins over the record's. The Is... type tests still read the record,
    // while the label and the fuel rate of aircraft use this field.
    if (m_unitType < 0) m_unitType = record->idtipo;
    m_lodCount = 0;
    SetSelected(false);
    // The label: the unit type's name and the model's name.
    m_labelLines.clear();
    const CTexto* texts = CTexto::GetInstancePtr();
    for (int text : {m_unitType + 400, model + 1000}) {
        const char* line = texts->Find(text);
        m_labelLines.emplace_back(line ? line : "TEXTO NO ENCONTRADO");
    }
    // The lines are fresh, so BuildLabel has to work a character's name into them again.
    m_labelBuilt = false;
    // Without a master the unit keeps the model it has. With one, the old model must leave the
    // scene before the assignment destroys it.
    if (master) {
        modelmasters::RemoveFromScene(m_model.get(), m_scene);
        m_model = modelmasters::CloneModel(*master);
        if (!m_model) return false;
    }
    // The parts are plain pointers into the model's own tree: slot 0 is the root, slot 1 the
    // chassis. Slot 1 stays null for infantry, with the detail switched off or when the model has
    // no such child.
    m_parts.assign(2, nullptr);
    m_parts[0] = m_model.get();
    if (m_model && m_unitClass != UNIT_CLASS_INFANTRY && RTSObjectManager::IsCreated() &&
        RTSObjectManager::GetInstancePtr()->IsDetailEnabled(0))
        m_parts[1] = m_model->FindChild("Chasis");
    m_partAngles.assign(m_parts.size(), vector3<float>{});
    m_presentParts.clear();
    for (std::size_t i = 0; i < m_parts.size(); ++i)
        if (m_parts[i]) m_presentParts.push_back(static_cast<std::int32_t>(i));

    SetState(UNIT_STATE_IDLE);
    // Non-finite values are turned to zero first because clamp lets a NaN through. An experience
    // of 620 ends as 500, a NaN life as 0.
    m_heading = std::isfinite(values.heading) ? values.heading : 0.0f;
    m_life = std::clamp(std::isfinite(values.life) ? values.life : 0.0f, 0.0f, 100.0f);
    m_experience = std::clamp(std::isfinite(values.experience) ? values.experience : 0.0f, 0.0f, 500.0f);
    m_baseMorale = std::clamp(std::isfinite(values.morale) ? values.morale : 0.0f, 0.0f, 100.0f);
    // Every unit starts steady; the morale it brought pulls at it through the morale update.
    m_morale = m_fuel = m_ammunition = 100.0f;
    SetDead(false);
    m_lifeRaised = m_fuelRaised = m_ammoRaised = false;
    m_speed = 0.0f;
    m_velocity = {};
    m_timeStamps.Clear();

    // On a first Init, SetId ran before the record was set and so skipped this. Where it did run
    // there, starting again from the same seed and id gives the same numbers.
    StartRandomStream();

    // The position is set directly, and must be in place before EnterMap, which works out the
    // cells from it.
    m_position = position;
    PlaceModel();
    m_scene = modelmasters::AddToScene(m_model.get());
    EnterMap();
    m_previousPosition = m_destinationPoint = m_position;
    m_mec.Init(this);
    // A model given earlier through SetAIModel, or kept from before a Release, is not replaced.
    if (!m_aiModel) m_aiModel = AI::CreateUnitAIModel(*this);
    return true;
}

bool C_RTSBaseUnit::Release() {
    // The unit stays registered in its map cells here; ReleaseFromWorld or the destructor takes it
    // out of them.
    ReleaseModel();
    if (m_aiModel) m_aiModel->Clear();
    return true;
}

void C_RTSBaseUnit::ReleaseModel() {
    modelmasters::RemoveFromScene(m_model.get(), m_scene);
    m_scene = nullptr;
    m_model.reset();
    // These pointed into the model just destroyed. The slots are emptied but not removed, so part
    // numbers stay valid and GetPart answers null.
    std::fill(m_parts.begin(), m_parts.end(), nullptr);
    m_droppedModel = true;
}

// Climbs from the given object to its root, so a hit on any child part counts as a hit on the
// unit.
bool C_RTSBaseUnit::IsOwnModel(const CDynamicObject* object) const {
    if (!object || !m_model) return false;
    while (object->GetParent()) object = object->GetParent();
    return object == m_model.get();
}

CDynamicObject* C_RTSBaseUnit::GetPart(int part) const {
    return part >= 0 && static_cast<std::size_t>(part) < m_parts.size() ? m_parts[static_cast<std::size_t>(part)] : nullptr;
}

void C_RTSBaseUnit::SetId(std::int32_t id) {
    // The coarse cells key their objects by id.
    const bool onMap = m_onMap;
    // Leaving has to happen under the old id, or the cells would keep an entry that a later
    // removal by the new id could not match.
    if (onMap) UpdateCells(true);
    CRTSBaseObject::SetId(id);
    m_generation = RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr()->NextUnitGeneration() : m_generation + 1;
    // Leaving reset the stored cells to -1, so this registers the unit afresh without counting as
    // a step, and nothing gets knocked down.
    if (onMap) UpdateCells(false);
    if (m_record) StartRandomStream();
}

// Each unit draws its own numbers from the battle's seed and its id, whatever the order units are
// made or stepped in; the first draws spread the reload factor and the first morale update.
void C_RTSBaseUnit::StartRandomStream() {
    const std::uint32_t seed = RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr()->GetBattleSeed() : 0u;
    // The product is unsigned and wraps modulo 2^32, so large ids are well defined here.
    m_randomizer.SetState(seed, static_cast<std::uint32_t>(GetId()) * 2654435761u, 0x9E3779B9u);
    m_randomizer.Mix();
    // The order of draws is part of the result: swapping these two, or adding one between them,
    // changes the later numbers of the same battle seed.
    RollReloadFactor();
    m_nextMoraleUpdate = Now() + m_randomizer.GetRandomInt(0, kMoraleInterval);
}

void C_RTSBaseUnit::SetAIModel(std::unique_ptr<AI::UnitAIModel> model) { m_aiModel = std::move(model); }

bool C_RTSBaseUnit::SetState(int state) {
    m_state = state;
    return true;
}

// ---- Per frame

void C_RTSBaseUnit::Control(std::uint32_t elapsedMs) {
    // Fuel is charged on the speed the unit enters the frame with, before the walk can set it to
    // zero on arrival.
    ConsumeFuel(elapsedMs);
    m_lodCount = m_model ? m_model->GetLODCount() : 0;
    m_previousPosition = m_position;
    {
        // Enemies are gathered from where the unit stands before it moves. A unit not allowed to
        // attack drops its list, so it does not hold on to old targets.
        RTSTick::PhaseScope phase(RTSTick::PHASE_ENEMIES);
        if (IsAttackActivated())
            m_mec.Update();
        else
            m_mec.ClearEnemiesInRange();
    }
    {
        RTSTick::PhaseScope phase(RTSTick::PHASE_MOVEMENT);
        StepWalk(elapsedMs);
    }
    // Ground units' morale follows the fighting around them.
    if (IsTerrainUnit()) UpdateMorale(Now(), elapsedMs);
    // This scope lasts to the end of the function, and the AI decides on the position and morale
    // just brought up to date.
    RTSTick::PhaseScope phase(RTSTick::PHASE_AI);
    UpdateAI(false);
}

void C_RTSBaseUnit::StepWalk(std::uint32_t elapsedMs) {
    // m_speed serves as the moving flag. The length of the step comes from GetSpeed, so a changed
    // bonus takes effect in mid-walk.
    if (m_speed == 0.0f) return;
    const float dt = static_cast<float>(elapsedMs) * 0.001f;
    const float dx = m_destinationPoint.x - m_position.x, dz = m_destinationPoint.z - m_position.z;
    const float distance = std::sqrt(dx * dx + dz * dz);
    const float step = GetSpeed() * dt;
    vector3<float> next = m_position;
    // Arriving lands exactly on the point instead of overshooting: at speed 10 a 50 ms frame gives
    // a step of 0.5, so 0.3 left to go ends the walk. The small limit also keeps the division
    // below away from a zero distance.
    if (distance <= step || distance < 1e-4f) {
        next.x = m_destinationPoint.x;
        next.z = m_destinationPoint.z;
        m_speed = 0.0f;
    } else {
        next.x += dx / distance * step;
        next.z += dz / distance * step;
        // With dx first, heading 0 looks along +z and a quarter turn along +x. Walking towards -x
        // gives -pi/2, stored as about 4.712.
        m_heading = BaseUnitWrapAngle(std::atan2(dx, dz));
    }
    // Aircraft keep their height; the height of the destination point is not used for any class.
    if (m_unitClass != UNIT_CLASS_AIR) next.y = C_Mapa::GetInstancePtr()->GetTerrainHeight(next.x, next.z);
    // Must follow the new heading, because it also turns the model.
    SetPosition(next);
}

void C_RTSBaseUnit::ConsumeFuel(std::uint32_t elapsedMs) {
    if (m_unitClass == UNIT_CLASS_INFANTRY || BaseUnitTypeIn(m_record, {16, 18, 20, 26})) return;
    if (m_fuel == 0.0f || std::fabs(m_speed) < 0.00001f) return;
    // A unit that cannot move burns nothing.
    const float maxSpeed = GetMaxSpeed();
    // Written as a negated test so that a NaN speed is turned away too, before the division below.
    if (!(maxSpeed > 0.0f)) return;
    float factor = 0.15f;
    if (m_unitClass == UNIT_CLASS_AIR) {
        factor = m_unitType == UNIT_TYPE_FIGHTER ? 0.3f : m_unitType == UNIT_TYPE_BOMBER_LEVEL ? 0.6f : 0.9f;
    }
    // Consumption grows with the share of top speed: two seconds at full speed with factor 0.15
    // take 0.3 from the fuel.
    AddFuel(-(std::fabs(m_speed) / maxSpeed * (static_cast<float>(elapsedMs) * 0.001f) * factor));
}

// ---- Place, parts and model

void C_RTSBaseUnit::GetPosition(float* x, float* y, float* z) const {
    *x = m_position.x;
    *y = m_position.y;
    *z = m_position.z;
}

void C_RTSBaseUnit::SetPosition(const vector3<float>& position, bool snap) {
    (void)snap;
    // A bad coordinate rejects the whole move. It would otherwise be cast to a cell number, which
    // is undefined for NaN.
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) return;
    m_position = position;
    PlaceModel();
    // A unit that has left the map, such as a passenger, can be moved along without entering any
    // cell.
    if (m_onMap) UpdateCells(false);
}

void C_RTSBaseUnit::MoveBy(const vector3<float>& delta, bool snap) { SetPosition(m_position + delta, snap); }

void C_RTSBaseUnit::SetHeading(float radians) {
    if (!std::isfinite(radians)) return;
    m_heading = radians;
    PlaceModel();
}

vector3<float> C_RTSBaseUnit::GetPartAngles(int part) const {
    return part >= 0 && static_cast<std::size_t>(part) < m_partAngles.size() ? m_partAngles[static_cast<std::size_t>(part)]
                                                                              : vector3<float>{};
}

// Turns part about the axis (0 x, 1 y, 2 z) and keeps its accumulated angle within one turn.
void C_RTSBaseUnit::RotatePart(int axis, float angle, int part) {
    // When the state forbids turning, neither the model nor the stored angle changes, which keeps
    // the two in step.
    if (!std::isfinite(angle) || !T_UnitStatus::GetInstancePtr()->IsRotationActivated(m_state)) return;
    if (part < 0 || static_cast<std::size_t>(part) >= m_partAngles.size()) return;
    if (CDynamicObject* object = GetPart(part)) {
        // A turn about one axis is the sine of half the angle on that axis and the cosine in w.
        // The model gets the negated angle, while the stored sum keeps the caller's sign.
        const float s = std::sin(-angle * 0.5f), c = std::cos(-angle * 0.5f);
        _TQUATERNION turn;
        turn.x = axis == 0 ? s : 0.0f, turn.y = axis == 1 ? s : 0.0f, turn.z = axis == 2 ? s : 0.0f, turn.w = c;
        object->Rotate(turn);
    }
    // The angle is kept even when the model lacks the part, so GetPartAngles still answers for it.
    vector3<float>& angles = m_partAngles[static_cast<std::size_t>(part)];
    float& a = axis == 0 ? angles.x : axis == 1 ? angles.y : angles.z;
    a = BaseUnitWrapAngle(a + angle);
}

void C_RTSBaseUnit::RotateX(float angle, int part) { RotatePart(0, angle, part); }
void C_RTSBaseUnit::RotateY(float angle, int part) { RotatePart(1, angle, part); }
void C_RTSBaseUnit::RotateZ(float angle, int part) { RotatePart(2, angle, part); }

void C_RTSBaseUnit::Show(bool show) {
    m_hidden = !show;
    if (m_model) m_model->SetVisible(show);
}

void C_RTSBaseUnit::StartFlash(float red, float green, float blue, float alpha) {
    m_flashColour[0] = red, m_flashColour[1] = green, m_flashColour[2] = blue, m_flashColour[3] = alpha;
    m_flashStart = Now();
    m_flashing = true;
}

void C_RTSBaseUnit::UpdateFlash() {
    if (!m_flashing) return;
    // The flash fades back to plain colour over half a second.
    constexpr float kFlashMs = 500.0f;
    const float t = std::min(static_cast<float>(Now() - m_flashStart) / kFlashMs, 1.0f);
    // Each channel moves in a straight line to 1: a red of 0.2 stands at 0.6 after 250 ms.
    for (int i = 0; i < 4; ++i) m_currentColour[i] = m_flashColour[i] + (1.0f - m_flashColour[i]) * t;
    if (t >= 1.0f) m_flashing = false;
}

void C_RTSBaseUnit::SetOpaque(bool opaque) {
    if (m_model && opaque) m_model->SetAlpha(1.0f);
}

void C_RTSBaseUnit::BuildLabel() {
    // Runs once per Init, as a second pass would insert the name again.
    if (m_labelBuilt) return;
    m_labelBuilt = true;
    if (!m_character) return;
    if (m_character->IsVorodan()) {
        // The name goes in front, so the type line moves to index 1 and takes the prefix: type,
        // model becomes name, prefixed type, model. A general's name replaces the model line
        // instead.
        m_labelLines.insert(m_labelLines.begin(), m_character->GetName());
        if (m_labelLines.size() > 1) m_labelLines[1] = "##00FFFF" + m_labelLines[1];
    } else if (m_unitType == UNIT_TYPE_GENERAL) {
        if (m_labelLines.size() < 2) m_labelLines.resize(2);
        m_labelLines[1] = m_character->GetName();
    }
}

const T_BBox8& C_RTSBaseUnit::UpdateBoundingBox() {
    // Width and depth are halved but height is not, because the position lies at the middle of the
    // base.
    const float w = m_record ? m_record->dimx * 0.5f : 0.0f, h = m_record ? m_record->dimy : 0.0f,
                d = m_record ? m_record->dimz * 0.5f : 0.0f;
    const float c = std::cos(m_heading), s = std::sin(m_heading);
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the corner: 1 for x, 2 for y, 4 for z. Corner 5 is therefore +w, 0,
        // +d.
        const float x = (i & 1) ? w : -w, y = (i & 2) ? h : 0.0f, z = (i & 4) ? d : -d;
        // The local corner turned by the heading about y.
        m_boundingBox.corner[i] = {m_position.x + x * c + z * s, m_position.y + y, m_position.z - x * s + z * c};
    }
    return m_boundingBox;
}

void C_RTSBaseUnit::UpdateOrientation() {
    const float c = std::cos(m_heading), s = std::sin(m_heading);
    // Laid out for row vectors, so x becomes x*c + z*s, the same turn UpdateBoundingBox gives its
    // corners.
    const float r[16] = {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1};
    std::copy(r, r + 16, m_rotation);
    // A pure turn: its inverse is its transpose.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m_inverseRotation[i * 4 + j] = r[j * 4 + i];
}

// The rate is opacity per second, negative to fade out, and the result tells whether that end is
// reached. The exact comparison works because clamp returns the limit itself: 0.95 at rate 2 over
// 100 ms would be 1.05 or more and so becomes the maximum of 1.
bool C_RTSBaseUnit::Fade(float rate, float minimum, float maximum) {
    const float seconds = RTSObjectManager::IsCreated() ? static_cast<float>(RTSObjectManager::GetInstancePtr()->GetFrameMs()) * 0.001f : 0.0f;
    if (seconds > 0.00001f && std::isfinite(rate)) SetOpacity(std::clamp(m_opacity + rate * seconds, minimum, maximum));
    return rate > 0.0f ? m_opacity == maximum : m_opacity == minimum;
}

void C_RTSBaseUnit::SetOpacity(float value) {
    if (!std::isfinite(value)) return;
    m_opacity = value;
    if (m_model) m_model->SetAlpha(value);
    // Fully transparent means hidden, and any other value brings a hidden unit back, including one
    // hidden through Show.
    if (value == 0.0f)
        Show(false);
    else if (m_hidden)
        Show(true);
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
    // Works out the cells the unit should be in and changes only those that differ from the stored
    // ones, with -1 meaning none. Leaving asks for none, so the same comparison takes the unit
    // out.
    C_Mapa* map = C_Mapa::GetInstancePtr();
    // Without a loaded map there are no cells to leave, so the stored ones are just forgotten.
    if (map->GetSizeX() <= 0) {
        m_cellX = m_cellZ = m_coarseA = m_coarseB = -1;
        return;
    }
    const bool onCells = m_unitClass == UNIT_CLASS_INFANTRY || m_unitClass == UNIT_CLASS_VEHICLE || m_unitClass == UNIT_CLASS_NAVAL;
    int x = -1, z = -1, a = -1, b = -1;
    if (!leaving && map->IsInsideMap(m_position.x, m_position.z)) {
        // A fine cell is one unit wide: x 37.8 lies in cell 37, and with a coarse size of 10 in
        // coarse cell 3.
        x = static_cast<int>(m_position.x);
        z = static_cast<int>(m_position.z);
        a = x / map->GetHighLevelCellSize();
        b = z / map->GetHighLevelCellSize();
    }
    if (onCells && (x != m_cellX || z != m_cellZ)) {
        // Entering the map from outside is not a step; both the old and the new cell must exist.
        const bool stepping = m_cellX >= 0 && x >= 0;
        if (m_cellX >= 0) map->RemoveObjectFromCell(m_cellX, m_cellZ, this);
        if (x >= 0) map->AddObjectToCell(x, z, this);
        // Driving or stepping into a cell pushes over what stands there and may fall: a vehicle
        // by its speed, a soldier by his weight.
        if (stepping && !IsDead() && (m_unitClass == UNIT_CLASS_VEHICLE || m_unitClass == UNIT_CLASS_INFANTRY)) {
            const float pusher[3] = {m_position.x, m_position.y, m_position.z};
            map->KnockDownElements(x, z, pusher,
                                   m_unitClass == UNIT_CLASS_VEHICLE ? std::fabs(m_speed) : scnelem::kInfantryPush);
        }
    }
    // Checked apart from the fine cell, since many fine steps stay within one coarse cell and
    // aircraft have no fine registration.
    if (a != m_coarseA || b != m_coarseB) {
        if (m_coarseA >= 0) map->RemoveFromCoarseCell(this, m_coarseA, m_coarseB);
        if (a >= 0) map->AddToCoarseCell(this, a, b);
    }
    m_cellX = x, m_cellZ = z, m_coarseA = a, m_coarseB = b;
}

void C_RTSBaseUnit::LeaveMap() {
    UpdateCells(true);
    // From here SetPosition leaves the cells alone until EnterMap.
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
    // The search centres on the last position, which must still be the one the unit stood at.
    // Negative coordinates have no cell to start from.
    if (map->GetSizeX() > 0 && m_position.x >= 0.0f && m_position.z >= 0.0f)
        map->ForgetObjectAround(this, static_cast<int>(m_position.x), static_cast<int>(m_position.z), 2);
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

// ---- Type tests

bool C_RTSBaseUnit::IsAntiaircraft() const { return BaseUnitTypeIn(m_record, {16, 17}); }
bool C_RTSBaseUnit::IsArtillery() const { return BaseUnitTypeIn(m_record, {20, 21}); }
bool C_RTSBaseUnit::IsSupportUnit() const { return BaseUnitTypeIn(m_record, {5, 6, 26}); }
bool C_RTSBaseUnit::CanAttackAirUnit() const {
    // Belonging to the air class is enough, whatever the weapons carried.
    return (m_record && m_record->idclase == UNIT_CLASS_AIR) || IsAntiaircraft();
}
bool C_RTSBaseUnit::IsCrewType() const { return BaseUnitTypeIn(m_record, {7, 8, 9}); }
bool C_RTSBaseUnit::IsTransportOrSupply() const { return BaseUnitTypeIn(m_record, {25, 26}); }
bool C_RTSBaseUnit::IsParatrooperOnBoard() const {
    return BaseUnitTypeIn(m_record, {UNIT_TYPE_PARATROOPER}) && m_state == UNIT_STATE_CARRIED;
}
// The singled-out ids name vehicles; the unit table may number other kinds alike.
bool C_RTSBaseUnit::IsSpecialModel() const {
    return m_unitClass == UNIT_CLASS_VEHICLE && unit_ids::IsJeepModel(m_modelNumber);
}
bool C_RTSBaseUnit::IsAmphibious() const {
    return m_unitClass == UNIT_CLASS_VEHICLE && unit_ids::IsAmphibiousModel(m_modelNumber);
}
bool C_RTSBaseUnit::IsAmphibiousInWater() const {
    if (!IsAmphibious()) return false;
    const T_MapCell* cell = C_Mapa::GetInstancePtr()->GetCell(static_cast<int>(m_position.x), static_cast<int>(m_position.z));
    // A flooded cell with a bridge counts as dry.
    return cell && cell->Has(mapcell::kUnderWater) && !cell->Has(mapcell::kBridge);
}

bool C_RTSBaseUnit::IsPlayerUnit() const {
    if (!RTSObjectManager::IsCreated()) return false;
    const RTSArmy* player = RTSObjectManager::GetInstancePtr()->GetPlayerArmy();
    // Compares army ids, and Init sets the unit's to its nation's id.
    return player && player->GetId() == m_armyId;
}

// The army a player commands here: the local player's.
bool C_RTSBaseUnit::IsPC() const { return m_army && IsPlayerUnit(); }

// ---- Weapon figures

float C_RTSBaseUnit::GetWeaponPower(int weapon) const {
    if (m_mec.GetNumWeapons() == 0) return 0.0f;
    const TF_RTSWeapon* w = BaseUnitWeapon(m_record, weapon);
    if (!w) return 0.0f;
    // The record's bonus is added before the character's factor: 40 plus 5 with a factor of 1.2
    // gives 54.
    return ApplyVorodanBonus(CBonus::WEAPON_POWER, w->potenciadisparo + m_record->bonuspotenciadisparo);
}

// Unlike the power, it does not ask the controller: a shell still in the air when its gun is
// knocked out keeps the weapon's damage.
float C_RTSBaseUnit::GetWeaponDamage(int weapon) const {
    const TF_RTSWeapon* w = BaseUnitWeapon(m_record, weapon);
    if (!w) return 0.0f;
    return ApplyVorodanBonus(CBonus::WEAPON_POWER, w->potenciadisparo + m_record->bonuspotenciadisparo);
}

float C_RTSBaseUnit::GetWeaponMaxRange(int weapon, const CRTSBaseObject* target) const {
    (void)target;
    if (m_mec.GetNumWeapons() == 0) return 0.0f;
    const TF_RTSWeapon* w = BaseUnitWeapon(m_record, weapon);
    // Range takes the record's bonus but no character bonus.
    return w ? w->maxalcancedisparo + m_record->bonusalcancedisparo : 0.0f;
}

float C_RTSBaseUnit::GetWeaponMinRange(int weapon) const {
    const TF_RTSWeapon* w = BaseUnitWeapon(m_record, weapon);
    return w ? w->minalcancedisparo : 0.0f;
}

std::uint32_t C_RTSBaseUnit::GetWeaponReloadTime(int weapon) const {
    const TF_RTSWeapon* w = BaseUnitWeapon(m_record, weapon);
    if (!w) return 0;
    // The record's bonus is in milliseconds and may be negative: 2000 with -500 and a factor of
    // 1.05 gives 1575. A result of zero or less becomes 0, as casting a negative float to unsigned
    // is undefined.
    const float ms = (static_cast<float>(w->timerecarga) + m_record->bonustimerecarga) * m_reloadFactor;
    return ms > 0.0f && std::isfinite(ms) ? static_cast<std::uint32_t>(ms) : 0u;
}

bool C_RTSBaseUnit::IsThrownWeapon(int weapon) const {
    const TF_RTSWeapon* w = BaseUnitWeapon(m_record, weapon);
    return w && w->swThrowInf;
}

void C_RTSBaseUnit::RollReloadFactor() { m_reloadFactor = 1.0f + 0.1f * m_randomizer.GetNormalizedRandomFloat(); }

float C_RTSBaseUnit::GetArmour() const {
    return m_record ? ApplyVorodanBonus(CBonus::ARMOUR, m_record->blindaje) : 0.0f;
}

float C_RTSBaseUnit::GetPotencial() const {
    // An unarmed unit is weighed by armour alone, without experience or life.
    if (!m_record || m_record->narmas == 0) return GetArmour();
    const TF_RTSWeapon* w = BaseUnitWeapon(m_record, 0);
    const float p0 = (w ? w->potenciadisparo : 0.0f) + m_record->bonuspotenciadisparo;
    // Life counts only up to half: a unit at 80 weighs as one at 50.
    const float life = std::clamp(m_life, 0.0f, 50.0f);
    // Armour 20, power 40, experience level 1 and life 80 give 0.5 * (20 + 80) * 2 * 50 = 5000.
    return 0.5f * (GetArmour() + 2.0f * p0) * static_cast<float>(GetExperienceLevel() + 1) * life;
}

// A unit whose morale has dropped below the floor counts as lost to the fight although it is
// alive.
bool C_RTSBaseUnit::IsOutOfAction() const { return IsDead() || m_morale < kMoraleFloor; }

bool C_RTSBaseUnit::IsArmed() const { return m_record && m_record->narmas > 0; }

float C_RTSBaseUnit::GetVisionRange(const CRTSBaseObject* target) const {
    // An armed unit sees as far as its first weapon reaches; the record's vision range serves
    // units whose controller holds no weapon.
    if (m_mec.GetNumWeapons() > 0) return GetWeaponMaxRange(0, target);
    return m_record ? m_record->rangovision : 0.0f;
}

float C_RTSBaseUnit::GetEngageRange() const { return GetVisionRange(nullptr); }

bool C_RTSBaseUnit::IsEngagedTargetInRange() const {
    // The comparison is strict, so a target exactly at the limit is out of range.
    return m_mec.GetNumWeapons() > 0 && m_mec.HasTargetAssigned(0) && GetEngageRange() > m_mec.GetTargetDistance(0);
}

bool C_RTSBaseUnit::HasLineOfFireToTarget(const C_RTSBaseUnit* from, const CRTSBaseObject* target,
                                          vector3<float>* aimPoint) const {
    (void)from, (void)target, (void)aimPoint;
    // This class considers no obstacle between the unit and its target.
    return true;
}

bool C_RTSBaseUnit::HasLineOfFire(const C_RTSBaseUnit* from, const vector3<float>& point, const CRTSBaseObject* target,
                                  const CRTSBaseObject* building) const {
    (void)from, (void)point, (void)target, (void)building;
    return true;
}

bool C_RTSBaseUnit::IsVisibleTo(const C_RTSBaseUnit* observer, float distance) const {
    if (!observer || m_state == UNIT_STATE_SPECIAL || m_state == UNIT_STATE_ABOARD) return false;
    return observer->GetVisionRange(this) > distance;
}

float C_RTSBaseUnit::GetAntiAircraftRangeFactor() const {
    return IsAntiaircraft() ? BaseUnitConstant("ANTIAIRCRAFT_RANGE_MULTIPLIER", 1.0f) : 1.0f;
}

// ---- AI

void C_RTSBaseUnit::PostEvent(const AI::Event& event) {
    // The notice goes out only for an event the AI model accepted.
    if (m_aiModel && m_aiModel->PostEvent(event)) AI::NotifyPostedEvent(*this, event);
}

void C_RTSBaseUnit::OnPushGoal(const AI::Goal& goal) { OnPopGoal(goal); }

bool C_RTSBaseUnit::InRetreat() const {
    return m_aiModel && m_aiModel->GetCurrentGoalType() == AI::Goal::RETREAT;
}

// ---- Movement: the least walk

bool C_RTSBaseUnit::GoToPos(const vector3<float>& point) {
    // Height is not checked because the walk ignores it. A dead unit refuses the order.
    if (!std::isfinite(point.x) || !std::isfinite(point.z) || IsDead()) return false;
    m_destinationPoint = point;
    // GetSpeed does not return zero, so an accepted order does set the walk going.
    m_speed = GetSpeed();
    return true;
}

void C_RTSBaseUnit::StopMovement() {
    m_speed = 0.0f;
    m_destinationPoint = m_position;
}

void C_RTSBaseUnit::MoveTo(const vector3<float>& target) { GoToPos(target); }

float C_RTSBaseUnit::GetSpeed() const {
    const float speed = GetMaxSpeed();
    // The fallback of one unit a second also covers a unit without a record.
    return speed > 0.0f ? speed : 1.0f;
}

float C_RTSBaseUnit::GetMaxSpeed() const {
    // A table value of 36 km/h becomes 10 metres a second before the bonus.
    return m_record ? ApplyVorodanBonus(CBonus::MAX_SPEED, m_record->velmax * kKmhToUnits) : 0.0f;
}

float C_RTSBaseUnit::ApplyVorodanBonus(int index, float value) const {
    if (!m_character || !m_character->IsVorodan()) return value;
    return value * m_character->GetCharacterBonus(index);
}

// ---- Passengers

void C_RTSBaseUnit::AddPassenger(C_RTSBaseUnit* passenger) {
    if (!passenger || passenger == this) return;
    // Passengers are kept by id, not pointer, so the list cannot dangle when one is destroyed.
    // Boarding twice adds no second entry.
    if (std::find(m_passengers.begin(), m_passengers.end(), passenger->GetId()) == m_passengers.end())
        m_passengers.push_back(passenger->GetId());
    passenger->SetTransportId(GetId());
    passenger->SetVisible(false);
    // The unit stands in no cell while aboard, so map searches through the cells do not meet it.
    passenger->LeaveMap();
}

void C_RTSBaseUnit::RemovePassenger(int unitId) {
    // Only the list entry goes, and an unknown id changes nothing. The passenger's transport id,
    // visibility and place on the map are the caller's to restore.
    m_passengers.erase(std::remove(m_passengers.begin(), m_passengers.end(), unitId), m_passengers.end());
}
