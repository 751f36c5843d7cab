/*
 * Runs the battle's objects: it owns units, scenario objects, mines and armies, steps them once
 * per frame and releases them in order. Units and scenario objects are found by id, which is their
 * slot in an owning list, so a removed one leaves a null there. Many other lists merely borrow
 * these pointers, and ForgetBorrowed has to clear an object out of them before it is deleted.
 * LoadTables comes before objects are made, Control is called each frame, and Reset empties
 * everything for the next battle. Effects and the camera are reached through an exchangeable world
 * object with a built-in default.
 */
#include "Rts/ObjectManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Comun/FixedDataManager.h"
#include "Comun/Randomizer.h"
#include "Config/Config.h"
#include "Engine/Effects/VisualFXManager.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/SceneManager.h"
#include "Platform/Win32/Win32.h"
#include "Rts/Building.h"
#include "Rts/InfantryActionConstants.h"
#include "Rts/InfantryUnit.h"
#include "Rts/InfantryPhysic.h"
#include "Rts/LandscapeObjects.h"
#include "Rts/Mapa.h"
#include "Rts/PathFinder.h"
#include "Rts/ScenarioElements.h"
#include "Rts/TickPhases.h"
#include "Rts/UnitGroup.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"
#include "Rts/Mines.h"

namespace {

// The chimney smoke of the effects, with the creation flags smokes run with.
constexpr int kChimneySmokeEffect = 28;
constexpr std::uint32_t kChimneySmokeFlags = 67174915u;

// The battle's own effects and camera: the visual effects manager and the current scene's camera.
class CDefaultObjectWorld final : public IRTSObjectWorld {
public:
    // A result of -1 means no smoke was started, which StartChimneySmokes records as unlit. The
    // check also keeps this call from creating the effects manager.
    int StartChimneySmoke(const vector3<float>& point) override {
        if (!CVisualFXManager::IsCreated()) return -1;
        const vector3<float> zero{};
        return CVisualFXManager::GetInstancePtr()->CreateEffect(-1, kChimneySmokeEffect, &point, &zero, &zero, &zero,
                                                                &zero, 0, 1.0f, kChimneySmokeFlags, true);
    }
    // A slot can be used again by another effect, so the id is what tells whether the slot still
    // holds the one that was started.
    int GetEffectId(int slot) override {
        return CVisualFXManager::IsCreated() ? CVisualFXManager::GetInstancePtr()->GetEffectId(slot) : -1;
    }
    void StopEffect(int slot) override {
        if (CVisualFXManager::IsCreated()) CVisualFXManager::GetInstancePtr()->StopEffect(slot, 1);
    }
    // On false the position is left unwritten, so the caller must test the result before reading
    // it.
    bool GetCameraPosition(vector3<float>* position) override {
        korvex::ISceneManager* scene = GetCurrentSceneManager();
        const C_Camera* camera = scene ? scene->GetCamera() : nullptr;
        if (!camera) return false;
        *position = camera->GetPosition();
        return true;
    }
};

// Used whenever m_world is not set. It holds no data, so one instance can serve every manager.
CDefaultObjectWorld g_defaultWorld;

// Removes each entry equal to the object and closes the gap. Only addresses are compared, so a
// list of a derived type can be searched with a base pointer.
template <class T>
void EraseAll(std::vector<T*>& list, const CRTSBaseObject* object) {
    list.erase(std::remove_if(list.begin(), list.end(), [object](T* o) { return o == object; }), list.end());
}

template <class T>
void ReleaseList(std::vector<T*>& list) {
    // Each slot is set to null right after its object is deleted, so a lookup made while the next
    // one is being released finds null and not a freed object. The swap at the end gives the
    // memory back as well.
    for (T*& object : list) {
        if (!object) continue;
        object->ReleaseFromWorld();
        delete object;
        object = nullptr;
    }
    std::vector<T*>().swap(list);
}

// The comparisons are strict: a point exactly on a face counts as outside.
bool Inside(const float p[3], const float hi[3], const float lo[3]) {
    return p[0] > lo[0] && p[0] < hi[0] && p[1] > lo[1] && p[1] < hi[1] && p[2] > lo[2] && p[2] < hi[2];
}

}  // namespace

RTSObjectManager::RTSObjectManager()
    : m_lodLoader(*this), m_buildingLoader(*this), m_elementLoader(*this), m_scoLoader(*this) {
    std::fill(std::begin(m_lodDistances), std::end(m_lodDistances), 1.0f);
    // The battle constants are process-wide: a new manager starts from their initial values.
    m_constants.Reset();
}

RTSObjectManager::~RTSObjectManager() {
    // Reset has run on the battle's release path; what a test left behind goes too.
    Reset();
}

// ---- Set-up

bool RTSObjectManager::LoadTables(bool battle) {
    // Each loader runs even if an earlier one failed, and the result is true only when all
    // succeeded. The constants come first so that the check after them sees the loaded values.
    m_battle = battle;
    m_wreckManager.Clear();
    bool ok = true;
    // A name the table leaves out keeps its value (the initial one, or an earlier load's).
    if (!m_constants.Load()) ok = false;
    CheckInfantryActionConstants(m_constants);
    if (!m_lodLoader.Load()) ok = false;
    if (!m_buildingLoader.Load()) ok = false;
    if (!m_elementLoader.Load()) ok = false;
    if (!m_scoLoader.Load()) ok = false;
    return ok;
}

bool RTSObjectManager::EnsureTables() {
    // One filled table, of buildings or of elements, counts as loaded. Otherwise the current
    // battle mode is passed back in so that loading does not change it.
    if (!m_buildingMasters.empty() || !m_elementMasters.empty()) return true;
    return LoadTables(m_battle);
}

void RTSObjectManager::ReserveLists() {
    // These figures are room set aside, not limits: the lists can grow past them.
    m_units.reserve(500);
    m_infantry.reserve(400);
    m_vehicles.reserve(200);
    m_aircraft.reserve(100);
    m_buildings.reserve(10000);
    m_elements.reserve(20000);
    m_trees.reserve(10000);
    // Whatever the last battle hid is not this battle's.
    std::vector<CRTSBaseObject*>().swap(m_cameraHidden);
}

IRTSObjectWorld* RTSObjectManager::GetObjectWorld() { return m_world ? m_world : &g_defaultWorld; }

bool RTSObjectManager::IsDetailEnabled(int kind) const {
    switch (kind) {
        case 0: return m_battle;
        case 1: return C_Config::GetInstancePtr()->LOAD_INFANTRY_EXTRAS;
        case 2: return true;
        default: return false;
    }
}

// ---- Per frame

void RTSObjectManager::ControlUnit(C_RTSBaseUnit* unit, std::uint32_t elapsedMs, std::size_t slotHint) {
    // The order of the tests matters: the special state wins over death, so a dead unit in that
    // state still gets ControlInactive. Both early exits skip the removal check at the end.
    if (unit->GetState() == UNIT_STATE_SPECIAL) {
        unit->ControlInactive(elapsedMs);
        return;
    }
    if (unit->IsDead()) {
        unit->ControlDead(elapsedMs);
        return;
    }
    unit->Control(elapsedMs);
    if (!unit->HasDroppedModel()) return;
    // The slot is the hint in the first pass; the second looks the unit up.
    std::size_t index = slotHint;
    // The second pass gives the list's size as hint, which always fails this test and forces the
    // search. If the search finds nothing, index equals the size and nothing is deleted.
    if (index >= m_units.size() || m_units[index] != unit)
        index = static_cast<std::size_t>(std::find(m_units.begin(), m_units.end(), unit) - m_units.begin());
    if (index < m_units.size()) DeleteUnitAt(index);
}

void RTSObjectManager::Control(std::uint32_t elapsedMs) {
    // The clock is advanced before any unit acts, so all units of a frame read the same battle
    // time.
    m_frameMs = elapsedMs;
    // The battle clock the units read, and the frame the path tickets wait for.
    m_battleTime += elapsedMs;
    CRTSMultipleEnemysController::StartScanFrame();
    RTSPathFinder::Get()->NextFrame();
    m_frameTicks.Step(static_cast<std::uint32_t>(GetContextTime(TIME_CONTEXT_BATTLE)));
    m_deferred.clear();
    // Generals act first; the rest wait for the second pass.
    for (std::size_t i = 0; i < m_units.size(); ++i) {
        C_RTSBaseUnit* unit = m_units[i];
        // Empty slots are put aside along with the ordinary units and are passed over in the
        // second pass.
        if (!unit || unit->GetUnitType() != UNIT_TYPE_GENERAL) {
            m_deferred.push_back(unit);
            continue;
        }
        // Deleting a unit here only nulls its slot, so i stays right. Going by index also holds up
        // if the list grows and moves in memory during the loop.
        ControlUnit(unit, elapsedMs, i);
    }
    for (std::size_t i = 0; i < m_deferred.size(); ++i) {
        C_RTSBaseUnit* unit = m_deferred[i];
        // A unit deleted earlier in this frame left the list as null.
        if (unit) ControlUnit(unit, elapsedMs, m_units.size());
    }
    m_deferred.clear();
    if (m_selectionHooks) m_selectionHooks->ControlSelection();
    // Groups and formations think after their units moved.
    RTSUnitGroup::UpdateAllGroups();
    for (std::size_t i = 0; i < m_armies.size(); ++i) m_armies[i]->Control(elapsedMs);
    // The iterator moves on before FadeStep is called, so an object may leave the set during its
    // own step.
    for (auto it = m_fading.begin(); it != m_fading.end();) {
        CRTSBaseObject* object = *it++;
        object->FadeStep();
    }
    for (std::size_t i = 0; i < m_activeBuildings.size();) {
        C_RTSBuilding* building = m_activeBuildings[i];
        building->Control(elapsedMs);
        // A building may take itself off the list in Control. With A, B, C and A leaving at index
        // 0, B is now at 0, so the index only advances while the same building is still there.
        if (i < m_activeBuildings.size() && m_activeBuildings[i] == building) ++i;
    }
    for (std::size_t i = 0; i < m_specialObjects.size(); ++i)
        if (m_specialObjects[i]) m_specialObjects[i]->Control(elapsedMs);
    m_wreckManager.Update();
    {
        RTSTick::PhaseScope phase(RTSTick::PHASE_BODIES);
        ControlInfantryPhysics(elapsedMs);
    }
    // A mine that went up leaves the list; the later ones move down.
    for (std::size_t i = 0; i < m_mines.size();) {
        // RemoveMine erases the entry and deletes the mine, so the index stays put and points at
        // the following one.
        CRTSMine* mine = m_mines[i];
        if (mine->Update())
            RemoveMine(mine);
        else
            ++i;
    }
    // The selection is kept as an id and looked up anew each frame, so a building that is gone
    // simply gives null.
    if (m_selectedBuilding >= 0 && m_selectionHooks)
        if (C_RTSBuilding* building = RTSCasts::GetBuilding(GetScenarioObject(m_selectedBuilding, SCO_TYPE_BUILDING)))
            m_selectionHooks->ReselectBuilding(building);
    const float frameSeconds = static_cast<float>(elapsedMs) * 0.001f;
    for (std::size_t i = 0; i < m_activeElements.size();) {
        C_RTSScenarioElement* element = m_activeElements[i];
        // FallStep takes seconds: a frame of 20 ms passes 0.02.
        element->FallStep(frameSeconds);
        // The element may have been dropped from the list during its step, in which case the next
        // one already sits at this index. If it is still here, it is erased once it has stopped
        // falling.
        if (i < m_activeElements.size() && m_activeElements[i] == element) {
            if (element->IsFalling())
                ++i;
            else
                m_activeElements.erase(m_activeElements.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // Blinking and the camera come last, so what is hidden is judged by where objects stand after
    // this frame's moves.
    ControlBlinkingObjects();
    CameraPass();
}

void RTSObjectManager::AddBlinkingObject(CRTSBaseObject* object) {
    // An object is listed once however often it is added, otherwise its blink would be updated
    // twice a frame.
    if (object && std::find(m_blinking.begin(), m_blinking.end(), object) == m_blinking.end()) m_blinking.push_back(object);
}

void RTSObjectManager::RemoveBlinkingObject(CRTSBaseObject* object) { EraseAll(m_blinking, object); }

void RTSObjectManager::ControlBlinkingObjects() {
    // An ended blink leaves the set while it is walked: walk a copy.
    const std::vector<CRTSBaseObject*> blinking = m_blinking;
    // The live list is asked again before each call, because an earlier update may have removed
    // this object. Only the address is compared, so a stale entry in the copy is not touched.
    for (CRTSBaseObject* object : blinking)
        if (std::find(m_blinking.begin(), m_blinking.end(), object) != m_blinking.end()) object->UpdateBlink();
}

void RTSObjectManager::CameraPass() {
    IRTSObjectWorld* world = m_world ? m_world : &g_defaultWorld;
    // What was hidden comes back first.
    for (CRTSBaseObject* object : m_cameraHidden) object->SetVisible(true);
    std::vector<CRTSBaseObject*>().swap(m_cameraHidden);
    vector3<float> camera;
    if (!world->GetCameraPosition(&camera) || !std::isfinite(camera.x) || !std::isfinite(camera.z)) return;
    // The cast to int cuts toward zero and would turn -0.5 into cell 0, so negative positions are
    // turned away first.
    if (camera.x < 0.0f || camera.z < 0.0f) return;
    C_Mapa* map = C_Mapa::GetInstancePtr();
    const int cx = static_cast<int>(camera.x), cz = static_cast<int>(camera.z);
    // Looks at the camera's cell and its eight neighbours. A camera at x 12.7 gives cx 12 and
    // columns 11 to 13; cells that come back null are skipped.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dz = -1; dz <= 1; ++dz)
            if (const T_MapCell* cell = map->GetCell(cx + dx, cz + dz))
                m_cameraHidden.insert(m_cameraHidden.end(), cell->objects.begin(), cell->objects.end());
    // Each object once; the order by id keeps runs alike.
    std::sort(m_cameraHidden.begin(), m_cameraHidden.end(), [](const CRTSBaseObject* a, const CRTSBaseObject* b) {
        return mapobject::Key(a) < mapobject::Key(b);
    });
    m_cameraHidden.erase(std::unique(m_cameraHidden.begin(), m_cameraHidden.end()), m_cameraHidden.end());
    const float eye[3] = {camera.x, camera.y, camera.z};
    const int followed = world->GetFollowedUnitId();
    std::vector<CRTSBaseObject*> hidden;
    for (CRTSBaseObject* object : m_cameraHidden) {
        bool hide = false;
        if (const C_RTSBaseUnit* unit = RTSCasts::GetBaseUnit(object)) {
            // A nearby unit is hidden when its top is higher than the camera, except for the unit
            // the camera follows.
            hide = object->GetId() != followed && unit->GetTopHeight() > camera.y;
        } else if (RTSCasts::IsScenarioObject(object)) {
            const int type = object->GetScenarioType();
            float hi[3], lo[3];
            // Trenches and bridges stay visible even with the camera inside them. GetWorldBounds
            // has to come before Inside, since it fills the two corners that Inside reads.
            hide = type != SCO_TYPE_TRENCH && type != SCO_TYPE_BRIDGE && object->GetWorldBounds(hi, lo) &&
                   Inside(eye, hi, lo);
        }
        if (!hide) continue;
        object->SetVisible(false);
        hidden.push_back(object);
    }
    // Only the objects hidden now are kept, so the next pass shows those and no others.
    m_cameraHidden.swap(hidden);
}

// ---- Reset and releases

void RTSObjectManager::Reset() {
    // Borrowed pointers are dropped first, then the objects are deleted, and last the masters
    // whose models those objects use. It can run again on an empty manager, as the destructor
    // does.
    m_battleTime = 0;
    CRTSMultipleEnemysController::StartScanFrame();
    RTSPathFinder::Get()->Reset();
    m_frameTicks.Reset();
    if (m_selectionHooks) m_selectionHooks->ClearSelection();
    std::vector<int>().swap(m_selection);
    m_selectedBuilding = -1;
    m_selectedTransport = -1;
    std::vector<int>().swap(m_selectedTypes);
    for (RTSArmy* army : m_armies) delete army;
    std::vector<RTSArmy*>().swap(m_armies);
    std::vector<int>().swap(m_armyFactions);
    m_playerArmy = nullptr;
    m_playerOrdersBlocked = false;
    m_orientationAngle = -2147483648.0f;
    m_orientationPoint = {};
    m_orientationDirection = {};
    // Nothing of the ending battle stays hidden or pointed at.
    std::vector<CRTSBaseObject*>().swap(m_cameraHidden);
    m_fading.clear();
    // This calls into the objects, so it must run while they still exist, before the release calls
    // below.
    for (CRTSBaseObject* object : m_blinking) object->ForgetBlinkSet();
    std::vector<CRTSBaseObject*>().swap(m_blinking);
    std::vector<C_RTSScenarioElement*>().swap(m_activeElements);
    std::vector<C_RTSBuilding*>().swap(m_activeBuildings);
    std::vector<T_ChimneySmoke>().swap(m_chimneys);
    m_physics.clear();
    m_wreckManager.Clear();
    // The test avoids creating the landscape manager just to empty it.
    if (CRTSLandscapeObjectManager::IsCreated()) CRTSLandscapeObjectManager::GetInstancePtr()->ReleaseObjects();
    ReleaseUnits();
    ReleaseScenarioObjects();
    ReleaseMines();
    ReleaseUnitModels();
    C_RTSInfantryUnit::ReleaseExternalMasters();
    ReleaseMasters();
    std::vector<C_RTSBaseUnit*>().swap(m_deferred);
    ClearUnitModelLookup();
    m_expectedUnits = 0;
}

void RTSObjectManager::ReleaseUnits() {
    // The class lists only borrow from m_units, so they are emptied before the units are deleted.
    std::vector<C_RTSInfantryUnit*>().swap(m_infantry);
    std::vector<C_RTSVehicleUnit*>().swap(m_vehicles);
    std::vector<C_RTSAirUnit*>().swap(m_aircraft);
    ReleaseList(m_units);
}

void RTSObjectManager::ReleaseScenarioObjects() {
    ReleaseList(m_buildings);
    ReleaseList(m_elements);
    ReleaseList(m_trees);
    ReleaseList(m_specialObjects);
}

void RTSObjectManager::ReleaseMines() { ReleaseList(m_mines); }

// ---- Lookups

C_RTSBaseUnit* RTSObjectManager::GetUnit(int id) const {
    // Null covers three cases: a negative id, one past the end, and a slot whose unit was deleted.
    // Callers have to test the result.
    return id >= 0 && static_cast<std::size_t>(id) < m_units.size() ? m_units[static_cast<std::size_t>(id)] : nullptr;
}

namespace {
template <class T>
T* At(const std::vector<T*>& list, int id) {
    return id >= 0 && static_cast<std::size_t>(id) < list.size() ? list[static_cast<std::size_t>(id)] : nullptr;
}
}  // namespace

C_RTSBaseScenarioObject* RTSObjectManager::GetScenarioObject(int id, int type) const {
    switch (type) {
        case SCO_TYPE_BUILDING: return At(m_buildings, id);
        case SCO_TYPE_SCENARIO_ELEMENT:
        case SCO_TYPE_TRENCH:
        case SCO_TYPE_BRIDGE: return At(m_elements, id);
        case SCO_TYPE_TREE: return At(m_trees, id);
        // SCO_TYPE_SUPPLY_POINT is not accepted here and gives null. FindObject turns it into
        // SCO_TYPE_SPECIAL before calling.
        case SCO_TYPE_SPECIAL: return At(m_specialObjects, id);
        default: return nullptr;
    }
}

CRTSMine* RTSObjectManager::GetMine(int index) const { return At(m_mines, index); }

CRTSBaseObject* RTSObjectManager::FindObject(int kind, int type, int id) const {
    // Kind 0 is a unit, 1 a scenario object and 2 a mine. The type matters for kind 1 alone.
    switch (kind) {
        case 0: return GetUnit(id);
        case 1: return GetScenarioObject(id, type == SCO_TYPE_SUPPLY_POINT ? SCO_TYPE_SPECIAL : type);
        case 2: return GetMine(id);
        default: return nullptr;
    }
}

// ---- Removal

void RTSObjectManager::ForgetBorrowed(CRTSBaseObject* object) {
    // Clears the object out of the lists that hold it without owning it. It must run while the
    // object is alive, because it reads its id, transport and passengers. The owning list is left
    // to the caller.
    EraseAll(m_cameraHidden, object);
    m_fading.erase(object);
    EraseAll(m_blinking, object);
    EraseAll(m_activeElements, object);
    EraseAll(m_activeBuildings, object);
    EraseAll(m_deferred, object);
    if (C_RTSBaseUnit* unit = RTSCasts::GetBaseUnit(object)) {
        const int id = object->GetId();
        EraseAll(m_infantry, object);
        EraseAll(m_vehicles, object);
        EraseAll(m_aircraft, object);
        // The selection and the armies hold ids instead of pointers, so they are cleaned by id.
        m_selection.erase(std::remove(m_selection.begin(), m_selection.end(), id), m_selection.end());
        if (m_selectedTransport == id) m_selectedTransport = -1;
        if (m_selectionHooks) m_selectionHooks->OnUnitRemoved(id);
        for (RTSArmy* army : m_armies) army->RemoveUnit(id);
        // Its transport and its passengers forget it.
        if (C_RTSBaseUnit* transport = GetUnit(unit->GetTransportId())) transport->RemovePassenger(id);
        // A passenger is released only if it still names this unit as its transport, so one that
        // has since boarded another keeps its new one.
        for (int passenger : unit->GetPassengers())
            if (C_RTSBaseUnit* p = GetUnit(passenger); p && p->GetTransportId() == id) p->SetTransportId(-1);
    } else if (RTSCasts::GetBuilding(object)) {
        if (m_selectedBuilding == object->GetId()) m_selectedBuilding = -1;
        const int id = object->GetId();
        // Chimney records carry the building's id, and all records of that building go.
        m_chimneys.erase(std::remove_if(m_chimneys.begin(), m_chimneys.end(),
                                        [id](const T_ChimneySmoke& c) { return c.buildingId == id; }),
                         m_chimneys.end());
    }
}

void RTSObjectManager::DeleteUnitAt(std::size_t index) {
    C_RTSBaseUnit* unit = m_units[index];
    if (!unit) return;
    // Borrowed pointers go first, then the unit leaves the world, and the memory is freed last.
    // The slot is nulled, not erased, because erasing it would shift the id of every later unit.
    ForgetBorrowed(unit);
    unit->ReleaseFromWorld();
    m_units[index] = nullptr;
    delete unit;
}

void RTSObjectManager::RemoveUnit(int id) {
    if (GetUnit(id)) DeleteUnitAt(static_cast<std::size_t>(id));
}

void RTSObjectManager::RemoveScenarioObject(int id, int type) {
    // Follows the same steps as DeleteUnitAt for whichever list the type selects. An unknown id or
    // an already empty slot is ignored, so removing twice does no harm.
    auto take = [this, id](auto& list) {
        if (id < 0 || static_cast<std::size_t>(id) >= list.size() || !list[static_cast<std::size_t>(id)]) return;
        auto* object = list[static_cast<std::size_t>(id)];
        ForgetBorrowed(object);
        object->ReleaseFromWorld();
        list[static_cast<std::size_t>(id)] = nullptr;
        delete object;
    };
    switch (type) {
        case SCO_TYPE_BUILDING: take(m_buildings); break;
        case SCO_TYPE_SCENARIO_ELEMENT:
        case SCO_TYPE_TRENCH:
        case SCO_TYPE_BRIDGE: take(m_elements); break;
        case SCO_TYPE_TREE: take(m_trees); break;
        case SCO_TYPE_SPECIAL:
        case SCO_TYPE_SUPPLY_POINT: take(m_specialObjects); break;
        default: break;
    }
}

void RTSObjectManager::RemoveMine(CRTSMine* mine) {
    // The mine is searched for by address before it is used, so null or an unlisted pointer does
    // nothing. Unlike the other lists this one is closed up, so a position in it holds only until
    // the next removal.
    const auto it = std::find(m_mines.begin(), m_mines.end(), mine);
    if (!mine || it == m_mines.end()) return;
    ForgetBorrowed(mine);
    mine->ReleaseFromWorld();
    m_mines.erase(it);
    delete mine;
}

// ---- Armies

RTSArmy* RTSObjectManager::GetArmy(int armyId) const {
    for (RTSArmy* army : m_armies)
        if (army->GetId() == armyId) return army;
    return nullptr;
}

RTSArmy* RTSObjectManager::NewArmy(int faction, bool isPlayer, int fightingSide) {
    auto* army = new RTSArmy();
    army->Init(faction, 9);
    army->SetFightingSide(fightingSide);
    // Elements 0, 2, 4, 6, 11, 16, 17 and 19 of the faction's modifiers.
    static constexpr int kPicked[RTSArmy::kModifiers] = {0, 2, 4, 6, 11, 16, 17, 19};
    float modifiers[20];
    std::fill(std::begin(modifiers), std::end(modifiers), 1.0f);
    IRTSObjectWorld* world = m_world ? m_world : &g_defaultWorld;
    // Factions outside 0 to 6 and failed lookups get 1.0 throughout. The array is filled again
    // because a failed call may have written part of it.
    if (faction < 0 || faction > 6 || !world->GetFactionModifiers(faction, modifiers))
        std::fill(std::begin(modifiers), std::end(modifiers), 1.0f);
    for (int i = 0; i < RTSArmy::kModifiers; ++i)
        army->SetModifier(i, std::isfinite(modifiers[kPicked[i]]) ? modifiers[kPicked[i]] : 1.0f);
    // Relations are entered on both sides. The new army is not in the list yet, so it never
    // becomes its own ally.
    for (RTSArmy* other : m_armies) {
        if (other->GetFightingSide() == fightingSide) {
            army->AddAlly(other);
            other->AddAlly(army);
        } else {
            army->AddEnemy(other);
            other->AddEnemy(army);
        }
    }
    m_armies.push_back(army);
    if (isPlayer) {
        m_playerArmy = army;
        if (m_selectionHooks) m_selectionHooks->OnPlayerArmy(army);
    }
    // Grows in step with m_armies, so the same index gives an army and its faction.
    m_armyFactions.push_back(faction);
    return army;
}

void RTSObjectManager::SetPlayerArmy(int armyId) {
    // An id without an army gives null, which clears the player's army and is passed on to the
    // selection hooks.
    RTSArmy* army = GetArmy(armyId);
    if (army == m_playerArmy) return;
    m_playerArmy = army;
    if (m_selectionHooks) m_selectionHooks->OnPlayerArmy(army);
}

// ---- Unit model lookup

int RTSObjectManager::GetUnitModel(int nation, int type) const {
    // Zero stands both for a pair out of range and for an entry that was never set or has been
    // cleared.
    if (nation < 0 || nation >= kLookupNations || type < 0 || type >= kLookupTypes) return 0;
    return m_unitModels[nation][type];
}

void RTSObjectManager::SetUnitModel(int nation, int type, int model) {
    if (nation >= 0 && nation < kLookupNations && type >= 0 && type < kLookupTypes) m_unitModels[nation][type] = model;
}

void RTSObjectManager::ClearUnitModelLookup() {
    for (auto& row : m_unitModels) std::fill(std::begin(row), std::end(row), 0);
}

// ---- Work lists

void RTSObjectManager::AddFallingElement(C_RTSScenarioElement* element) {
    // A second entry would make Control step the same fall twice in one frame.
    if (element && std::find(m_activeElements.begin(), m_activeElements.end(), element) == m_activeElements.end())
        m_activeElements.push_back(element);
}

void RTSObjectManager::RemoveFallingElement(C_RTSScenarioElement* element) { EraseAll(m_activeElements, element); }

void RTSObjectManager::RemoveActiveBuilding(C_RTSBuilding* building) { EraseAll(m_activeBuildings, building); }

// ---- Chimney smokes

void RTSObjectManager::AddChimneySmoke(C_RTSBuilding* building, CDynamicObject* chimney) {
    if (!building) return;
    T_ChimneySmoke record;
    // The id is stored, not the building, so it must already be set when this is called.
    record.buildingId = building->GetId();
    record.chimney = chimney;
    if (chimney) {
        record.point = chimney->GetPosition();
    } else {
        // Without a chimney model the smoke point falls back to the building's own position.
        float x, y, z;
        building->GetPosition(&x, &y, &z);
        record.point = {x, y, z};
    }
    m_chimneys.push_back(record);
}

int RTSObjectManager::ChimneySmokeCount(int n) {
    if (n <= 0) return 0;
    // The natural logarithm is cut to a whole number and squared: 100 chimneys give 4.6, then 4,
    // so 16 smokes; 20 give 2.99, then 2, so 4. One or two chimneys give 0 and stay without smoke.
    const int root = static_cast<int>(std::log(static_cast<double>(n)));
    return std::min(root * root, n);
}

void RTSObjectManager::StartChimneySmokes() {
    IRTSObjectWorld* world = m_world ? m_world : &g_defaultWorld;
    const int n = static_cast<int>(m_chimneys.size());
    // With no records k is 0 and the loop never runs, so the remainder by n below cannot divide by
    // zero.
    const int k = ChimneySmokeCount(n);
    CRandomizer& random = GetGameRandomizer();
    for (int started = 0; started < k; ++started) {
        // Every record may fail to start: the draws stop once none is left unlit.
        const bool anyUnlit = std::any_of(m_chimneys.begin(), m_chimneys.end(),
                                          [](const T_ChimneySmoke& c) { return c.effectSlot == -1; });
        if (!anyUnlit) return;
        std::size_t index;
        int draws = 0;
        do {
            // Draws again while it lands on a chimney that is already lit. The limit of 100000
            // draws ends a long run of bad luck, and the line after the loop then gives up
            // altogether.
            index = random.Mix() % static_cast<std::uint32_t>(n);
        } while (m_chimneys[index].effectSlot != -1 && ++draws < 100000);
        if (m_chimneys[index].effectSlot != -1) return;
        T_ChimneySmoke& record = m_chimneys[index];
        // The chimney may have moved since it was recorded, so its position is read again just
        // before the start.
        if (record.chimney) record.point = record.chimney->GetPosition();
        record.effectSlot = world->StartChimneySmoke(record.point);
        // Slot and id are kept together so that StopChimneySmoke can later tell this smoke from
        // another effect in the same slot.
        record.effectId = record.effectSlot >= 0 ? world->GetEffectId(record.effectSlot) : -1;
        if (record.effectSlot < 0) {
            // A smoke that did not start stays unlit and counts all the same.
            record.effectSlot = -1;
            record.effectId = -1;
        }
    }
}

void RTSObjectManager::StopChimneySmoke(C_RTSBuilding* building) {
    if (!building) return;
    IRTSObjectWorld* world = m_world ? m_world : &g_defaultWorld;
    // A building can have several records, so the loop goes through all of them. A slot whose id
    // has changed now belongs to another effect and is left running. Call this before the building
    // is removed, since removal drops its records.
    for (const T_ChimneySmoke& record : m_chimneys)
        if (record.buildingId == building->GetId() && record.effectSlot != -1 &&
            world->GetEffectId(record.effectSlot) == record.effectId)
            world->StopEffect(record.effectSlot);
}

// ---- Network state

float RTSObjectManager::GetTimeSynch() const { return GetBattleTimeLeft(); }

bool RTSObjectManager::ApplyTimeSynch(float remoteCountdown, bool fromServer) {
    // Only a finite value from the server is accepted; otherwise the speed stays as it was and
    // false is returned.
    if (!fromServer || !std::isfinite(remoteCountdown)) {
        ZR_LOG(LOG_LEVEL_WARNING, "RTSObjectManager::TimeSynch", "Sincronizacion de tiempo rechazada");
        return false;
    }
    // The gap is closed by changing speed, not by moving the clock. With 1500 more left here than
    // remotely the speed is 2, with 750 less it is 0.5.
    const float speed = 1.0f + (GetBattleTimeLeft() - remoteCountdown) * 0.00066666666f;
    // A gap of 1500 or more the other way gives 0 and halts the game, never a negative speed, and
    // 30 is the upper limit. A result that is not finite falls back to normal speed.
    SetGameSpeed(std::clamp(std::isfinite(speed) ? speed : 1.0f, 0.0f, 30.0f));
    return true;
}

void PrintLoadTime(std::uint32_t startMs, const char* label) { C_Mapa::LogLoadTime(startMs, label); }
