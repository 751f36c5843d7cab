/*
 * Connects the battle's unit groups and formations to their AI models and to Lua. Installing
 * registers factories, service objects and callbacks, through which the group code obtains models,
 * formations, paths and retreat cells. Views turn a group's ids or a formation's units into the
 * lists the models work on, and the script models publish their owner as Lua globals, typed only
 * when the class has been bound before. One service object of each kind is shared through the
 * installed pointers.
 */
#include "Rts/Ai/GameGroupModels.h"

#include <luabind/luabind.hpp>

#include "Rts/Ai/AIModel.h"
#include "Rts/Ai/AIScriptBindings.h"
#include "Rts/Ai/Formation.h"
#include "Rts/Ai/FormationInfoManager.h"
#include "Rts/Ai/FormationLayout.h"
#include "Rts/Ai/WorldState.h"
#include "Rts/BattleUnits.h"
#include "Rts/CompoundGroup.h"
#include "Rts/GeneralUnit.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Rts/Orders.h"
#include "Rts/PathFinder.h"
#include "Rts/RTSArmy.h"
#include "Rts/TerrainUnit.h"
#include "Rts/VehicleKinds.h"
#include "Script/ScriptEngine.h"
#include "Services/Log.h"

namespace AI {

namespace {

constexpr const char* kSource = "Rts\\Ai\\GameGroupModels";

C_RTSBaseUnit* UnitById(int id) {
    return RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr()->GetUnit(id) : nullptr;
}

C_RTSBaseUnit* Mutable(const C_RTSBaseUnit* unit) { return const_cast<C_RTSBaseUnit*>(unit); }

const C_RTSTerrainUnit* TerrainOf(const C_RTSBaseUnit* unit) {
    return dynamic_cast<const C_RTSTerrainUnit*>(unit);
}

// False also when the state has no luabind registry, so callers can ask before any class is bound.
bool IsBoundClass(lua_State* state, const std::type_info& type) {
    luabind::detail::class_registry* registry = luabind::detail::class_registry::get_registry(state);
    return registry && registry->find_class(luabind::type_id(type)) != nullptr;
}

// The owner global typed as its class when the class is bound, else a light reference.
template <typename T>
void SetTypedGlobal(const char* name, T* object) {
    lua_State* state = Script::ScriptEngine::GetInstancePtr()->GetLuaState();
    if (!state) return;
    // From here the name sits at top + 1 and the value at top + 2, the order in which lua_rawset
    // expects key and value.
    const int top = lua_gettop(state);
    lua_pushstring(state, name);
    if (object == nullptr) {
        lua_pushnil(state);
    } else if (IsBoundClass(state, typeid(T))) {
        // The typed object wraps the raw pointer without taking ownership, so the global has to be
        // set to nil before the owner dies.
        try {
            luabind::object(state, object).push(state);
        } catch (...) {
            // A failed push may leave values behind. Cutting back to top + 1 drops them but keeps
            // the name: with top 3, the name stays at 4 and the light reference goes to 5.
            lua_settop(state, top + 1);
            lua_pushlightuserdata(state, object);
        }
    } else {
        lua_pushlightuserdata(state, object);
    }
    // Raw: a strict-globals metatable must not raise outside a protected call.
    lua_rawset(state, LUA_GLOBALSINDEX);
    lua_settop(state, top);
}

// Only a group whose model is a GameGroupAIModel has a view; a null group, or one with no model or
// another model, gives null. GetMemberGroups skips such groups, while GetGeneralGroup hands the
// null on.
GameGroupView* ViewOf(RTSUnitGroup* group) {
    if (!group) return nullptr;
    auto* model = dynamic_cast<GameGroupAIModel*>(group->GetAIModel());
    return model ? &model->GetView() : nullptr;
}

std::unique_ptr<UnitGroupAIModel> MakeGameGroupModel(RTSUnitGroup* group) {
    return std::make_unique<GameGroupAIModel>(group);
}

std::unique_ptr<IFormationModel> MakeGameFormationModel(Formation* formation) {
    if (!formation) return nullptr;
    return std::make_unique<GameFormationModel>(*formation);
}

GameGroupUnits g_groupUnits;
GameFormationPaths g_formationPaths;

}  // namespace

// ---- Groups

std::vector<C_RTSBaseUnit*> GameGroupView::GetUnits() const {
    std::vector<C_RTSBaseUnit*> units;
    // The group gives ids, not pointers, so each call looks the units up afresh. Ids without a
    // unit are skipped: five ids with one gone give four units, and a position in this list need
    // not match the position in GetMemberIds.
    for (int id : m_group.GetMemberIds())
        if (C_RTSBaseUnit* unit = UnitById(id)) units.push_back(unit);
    return units;
}

std::vector<IGroupView*> GameGroupView::GetMemberGroups() const {
    std::vector<IGroupView*> views;
    const auto* compound = dynamic_cast<const RTSBaseCompoundGroup*>(&m_group);
    if (!compound) return views;
    for (const std::shared_ptr<RTSCompoundGroup>& member : compound->GetGroups())
        if (GameGroupView* view = ViewOf(member.get())) views.push_back(view);
    return views;
}

std::vector<C_RTSBaseUnit*> GameGroupView::GetGenerals() const {
    std::vector<C_RTSBaseUnit*> generals;
    const auto* compound = dynamic_cast<const RTSBaseCompoundGroup*>(&m_group);
    if (!compound) return generals;
    for (int id : compound->GetGenerals())
        if (C_RTSBaseUnit* unit = UnitById(id)) generals.push_back(unit);
    return generals;
}

// The model goes out as the script class it is: this class itself is not bound.
void GameGroupScriptModel::SetOwnerGlobals(bool set) {
    SetTypedGlobal<ScriptedUnitGroupAIModel>("aiModel", set ? this : nullptr);
    SetTypedGlobal<RTSUnitGroup>("group", set ? &m_view.GetGroup() : nullptr);
}

// The view wraps the group and the script model wraps the view. The group is dereferenced here, so
// it must not be null.
GameGroupAIModel::GameGroupAIModel(RTSUnitGroup* group)
    : UnitGroupAIModel(group), m_view(*group), m_model(m_view) {
    m_model.Init();
}

// ---- Formations

std::vector<C_RTSBaseUnit*> GameFormationView::GetUnits() const {
    std::vector<C_RTSBaseUnit*> units;
    for (C_RTSTerrainUnit* unit : m_formation.GetUnits()) units.push_back(unit);
    return units;
}

std::int32_t GameFormationView::GetMaxDelay() const { return m_formation.GetOrderDelay(); }

std::int32_t GameFormationView::GetLevel(const C_RTSBaseUnit* unit) const {
    const C_RTSTerrainUnit* terrain = TerrainOf(unit);
    // A level number has meaning only within its own formation, so the formation is compared
    // first: a unit at level 2 of another formation answers -1 here, not 2. Null and units that
    // are not terrain units also give -1.
    return terrain && terrain->GetFormation() == &m_formation ? terrain->GetFormationLevel() : -1;
}

bool GameFormationView::IsActiveUnit(const C_RTSBaseUnit* unit) const {
    const C_RTSTerrainUnit* terrain = TerrainOf(unit);
    return terrain && terrain->IsActiveFormationUnit();
}

std::int32_t GameFormationView::GetActiveUnitCount() const {
    return static_cast<std::int32_t>(m_formation.GetActiveUnitCount());
}

bool GameFormationView::HasEnemyInRange() const { return m_formation.HasEnemyInRange(); }

ISerializable* GameFormationModel::GetSerializedGroup() const { return &m_view.GetFormation(); }

void GameFormationScriptModel::SetOwnerGlobals(bool set) {
    // The template argument fixes the class that is looked up in the registry: FormationAIModel,
    // not the derived class of this object.
    SetTypedGlobal<FormationAIModel>("aiModel", set ? this : nullptr);
    SetTypedGlobal<Formation>("formation", set ? &m_view.GetFormation() : nullptr);
}

std::unique_ptr<IRTSGroupFormation> MakeGameFormation(RTSUnitGroup& group, int type, const vector3<float>& reference,
                                                      const vector3<float>& facing,
                                                      const std::vector<C_RTSTerrainUnit*>& units) {
    if (!FormationInfoManager::GetInstance()->GetFormationInfo(type)) {
        ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "AI::MakeGameFormation", "No formation of type %d for group %d", type,
                   group.GetId());
        return nullptr;
    }
    auto formation = std::make_unique<Formation>(group.GetId(), group.GetArmy(), type, reference, facing, units);
    formation->SetGroup(&group);
    // Building a formation can leave units out, as a level takes only the types its description
    // allows. If none of, say, six units finds a place, the count is 0, the new formation is
    // destroyed on return and the caller gets null.
    if (formation->GetUnitCount() == 0) {
        ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "AI::MakeGameFormation",
                   "No unit of group %d has a place in a formation of type %d", group.GetId(), type);
        return nullptr;
    }
    return formation;
}

// Works in the opposite direction to MakeGameFormation: the units come from the stored levels and
// are then added to the group.
std::unique_ptr<IRTSGroupFormation> MakeGameFormationFromLevels(RTSUnitGroup& group, FormationLayout& levels) {
    auto formation = std::make_unique<Formation>(group.GetId(), group.GetArmy());
    formation->SetGroup(&group);
    formation->InitFromLayout(levels);
    if (formation->GetUnitCount() == 0) {
        ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "AI::MakeGameFormationFromLevels",
                   "The stored levels of group %d hold no unit", group.GetId());
        return nullptr;
    }
    // Done after the empty check, so this function adds no unit to the group when it answers null.
    for (C_RTSTerrainUnit* unit : formation->GetUnits()) group.AddUnit(unit);
    return formation;
}

// ---- Units

void GameGroupUnits::SetOrder(C_RTSBaseUnit* unit, const Order& order) { SetUnitOrder(unit, order); }

void GameGroupUnits::PostEvent(C_RTSBaseUnit* unit, const Event& event) {
    if (unit) unit->PostEvent(event);
}

// The unit must exist: this getter and the three after it read straight through the pointer.
vector3<float> GameGroupUnits::GetPos(const C_RTSBaseUnit* unit) const { return unit->GetPositionVector(); }

float GameGroupUnits::GetMaxSpeed(const C_RTSBaseUnit* unit) const { return unit->GetMaxSpeed(); }

std::int32_t GameGroupUnits::GetUnitClass(const C_RTSBaseUnit* unit) const { return unit->GetUnitClass(); }

std::int32_t GameGroupUnits::GetUnitState(const C_RTSBaseUnit* unit) const { return unit->GetState(); }

bool GameGroupUnits::IsInfantry(const C_RTSBaseUnit* unit) const {
    return RTSCasts::GetInfantryUnit(Mutable(unit)) != nullptr;
}

bool GameGroupUnits::IsStaticGun(const C_RTSBaseUnit* unit) const {
    return RTSCasts::GetStaticVehicleUnit(Mutable(unit)) != nullptr;
}

bool GameGroupUnits::IsTransport(const C_RTSBaseUnit* unit) const {
    return RTSCasts::GetTransportVehicleUnit(Mutable(unit)) != nullptr;
}

bool GameGroupUnits::IsTransportOrSupply(const C_RTSBaseUnit* unit) const {
    return RTSCasts::GetTransportOrSupplyVehicle(Mutable(unit)) != nullptr;
}

// Zero for a unit that is not a transport, as in GetUnitsOnBoard, so a comparison of the two finds
// no room there: 0 taken of 0.
std::int16_t GameGroupUnits::GetCapacity(const C_RTSBaseUnit* unit) const {
    const C_RTSTransportVehicleUnit* transport = RTSCasts::GetTransportVehicleUnit(Mutable(unit));
    return transport ? static_cast<std::int16_t>(transport->GetSeats().GetCapacity()) : 0;
}

std::int16_t GameGroupUnits::GetUnitsOnBoard(const C_RTSBaseUnit* unit) const {
    const C_RTSTransportVehicleUnit* transport = RTSCasts::GetTransportVehicleUnit(Mutable(unit));
    return transport ? static_cast<std::int16_t>(transport->GetTakenPassengerSeats()) : 0;
}

C_RTSBaseUnit* GameGroupUnits::GetTowedGun(const C_RTSBaseUnit* unit) const {
    const auto* carrier = dynamic_cast<const C_RTSCarrierVehicleUnit*>(unit);
    if (!carrier) return nullptr;
    C_RTSBaseUnit* gun = carrier->GetHookedGun();
    return gun;
}

const Order* GameGroupUnits::GetCurrentOrder(const C_RTSBaseUnit* unit) const {
    const UnitAIModel* model = unit->GetAIModel();
    return model ? model->GetFrontOrder() : nullptr;
}

bool GameGroupUnits::WasAutonomousBeforeOrder(const C_RTSBaseUnit* unit) const {
    const auto* model = dynamic_cast<const AIModel*>(unit->GetAIModel());
    // The least model takes no part in the scripted autonomy: the player's units are its units.
    return model ? model->WasAutonomousBeforeOrder() : false;
}

// Null has two causes: the unit is not a general, or the model of the command group is not a
// GameGroupAIModel and so has no view.
IGroupView* GameGroupUnits::GetGeneralGroup(const C_RTSBaseUnit* unit) const {
    C_RTSGeneralUnit* general = RTSCasts::GetGeneralUnit(Mutable(unit));
    return general ? ViewOf(&general->GetCommandGroup()) : nullptr;
}

// ---- Paths

bool GameFormationPaths::FindPath(T_MpPto start, T_MpPto goal, const vector3<float>& startPos, std::int32_t footprint,
                                  std::vector<T_MpPto>* cells) {
    (void)startPos;
    if (!cells || !C_Mapa::GetInstancePtr()) return false;
    C_Mapa::T_Footprint walker;
    walker.size = footprint;
    return RTSPathFinder::Get()->FindPathDirect(start, goal, walker, nullptr, cells);
}

bool GameFormationPaths::IsAreaPassable(T_MpPto cell, std::int32_t footprint) const {
    // With no map nothing blocks, the same answer the default path service gives.
    // FindNearestPassableCell differs from that default: without a map it fails instead of handing
    // the cell back.
    if (!C_Mapa::GetInstancePtr()) return true;
    C_Mapa::T_Footprint walker;
    walker.size = footprint;
    return C_Mapa::GetInstancePtr()->IsAreaPassable(cell.x, cell.z, walker, false, nullptr, true);
}

bool GameFormationPaths::FindNearestPassableCell(T_MpPto cell, std::int32_t footprint, std::int32_t radius,
                                                 T_MpPto* out) const {
    if (!out || !C_Mapa::GetInstancePtr()) return false;
    C_Mapa::T_Footprint walker;
    walker.size = footprint;
    C_Mapa::T_Cell found;
    // The result goes to a local cell first, so on failure the caller's cell keeps its old value.
    if (!C_Mapa::GetInstancePtr()->FindNearestPassableCell({cell.x, cell.z}, walker, radius, &found, true))
        return false;
    *out = {found.x, found.z};
    return true;
}

// ---- Installation

// Scripts own the groups they make: the collector stays off while the groups step, so a group is
// never freed in the middle of its own model's step.
void BracketGroupStep(bool begin) {
    Script::ScriptEngine* engine = Script::ScriptEngine::GetInstancePtr();
    lua_State* state = engine ? engine->GetLuaState() : nullptr;
    // Calls must come in pairs and do not nest: Lua keeps no count, so the end of an inner bracket
    // would switch the collector on while an outer one is still open.
    if (state) lua_gc(state, begin ? LUA_GCSTOP : LUA_GCRESTART, 0);
}

// The high-level cells, least threatened by the enemy first, for a group's retreat. Far from the
// enemy most cells are not threatened at all: among those the army's own strongest come first, so
// a group falls back towards its own lines rather than to whichever empty cell the map lists first.
std::vector<RTSUnitGroup::RetreatCell> RetreatCellsOf(int nation) {
    std::vector<RTSUnitGroup::RetreatCell> cells;
    if (!CRTSWorldState::IsCreated()) return cells;
    const CRTSWorldState* world = CRTSWorldState::GetInstancePtr();
    const auto& data = CRTSWorldState::GetInstancePtr()->GetArmyInfluenceMapData(
        nation, CRTSArmyAIData::INF_MAP_ENEMYS_ARMY, false);
    // Holds both sort keys beside the cell, so the army's own influence is looked up once per cell
    // instead of at every comparison, and the world state's data is not reordered.
    struct T_Ranked {
        RTSUnitGroup::RetreatCell cell;
        float threat, own;
    };
    std::vector<T_Ranked> ranked;
    ranked.reserve(data.size());
    for (const auto& cell : data)
        ranked.push_back({{cell.m_center.x, cell.m_center.z}, cell.m_value,
                          world->GetInfluence(nation, CRTSArmyAIData::INF_MAP_MY_ARMY, cell.m_center)});
    // Stable, so cells equal in both keys keep the map's order. Cells A (threat 0, own 2), B
    // (threat 0, own 5) and C (threat 1, own 9) come out as B, A, C: own strength decides only
    // between equal threats.
    std::stable_sort(ranked.begin(), ranked.end(), [](const T_Ranked& a, const T_Ranked& b) {
        // Threats are compared exactly. With a tolerance, 0 could equal 0.1 and 0.1 equal 0.2
        // while 0 stays below 0.2, which breaks the strict order std::stable_sort needs.
        return a.threat != b.threat ? a.threat < b.threat : a.own > b.own;
    });
    cells.reserve(ranked.size());
    for (const T_Ranked& r : ranked) cells.push_back(r.cell);
    return cells;
}

// The units service of FormationServices is not set here, as its default already serves the game's
// ground units. Until the model factory is set, FormationServices::MakeModel answers null.
void InstallGameGroupModels() {
    GroupUnits::Install(&g_groupUnits);
    FormationServices::InstallPaths(&g_formationPaths);
    FormationServices::InstallModelFactory(&MakeGameFormationModel);
    RTSUnitGroup::SetAIModelFactory(&MakeGameGroupModel);
    RTSUnitGroup::SetFormationFactory(&MakeGameFormation);
    RTSUnitGroup::SetLevelsFormationFactory(&MakeGameFormationFromLevels);
    RTSUnitGroup::SetStepBracket(&BracketGroupStep);
    RTSUnitGroup::SetRetreatCellsSource(&RetreatCellsOf);
}

// Undoes the installation in reverse, so the group factories go before the services their objects
// use. Null brings back the default path service, which finds no path, and leaves formations
// without a model maker.
void UninstallGameGroupModels() {
    RTSUnitGroup::SetRetreatCellsSource(nullptr);
    RTSUnitGroup::SetStepBracket(nullptr);
    RTSUnitGroup::SetLevelsFormationFactory(nullptr);
    RTSUnitGroup::SetFormationFactory(nullptr);
    RTSUnitGroup::SetAIModelFactory(nullptr);
    FormationServices::InstallModelFactory(nullptr);
    FormationServices::InstallPaths(nullptr);
    GroupUnits::Install(nullptr);
}

// ---- Script classes

namespace {

int FormationTypeOf(const Formation& f) { return f.GetType(); }
void FormationSetState(Formation& f, int state) {
    // Scripts pass a plain number. Only 0 (BROKEN) to 3 (FORMED) names a state, so -1 or 4 is
    // ignored and the formation stays as it was.
    if (state < FormationLevel::BROKEN || state > FormationLevel::FORMED) return;
    f.SetState(static_cast<FormationLevel::State>(state));
}
void FormationSetLevelState(Formation& f, int state, int level) {
    if (state < FormationLevel::BROKEN || state > FormationLevel::FORMED) return;
    f.SetLevelState(static_cast<FormationLevel::State>(state), level);
}
bool FormationHasLevelsWithState(const Formation& f, int state) {
    // A number outside the states answers false without asking the formation, since it names no
    // state a level could have.
    if (state < FormationLevel::BROKEN || state > FormationLevel::FORMED) return false;
    return f.HasLevelsWithState(static_cast<FormationLevel::State>(state));
}
int FormationGetLevelState(const Formation& f, int level) { return f.GetLevelState(level); }
int FormationUnitCount(const Formation& f) { return f.GetUnitCount(); }
vector3<float> FormationDestCenter(const Formation& f) { return f.GetDestCenter(); }
vector3<float> FormationCentre(const Formation& f) { return f.GetCentre(); }
bool FormationHasToFace(const Formation& f, const vector3<float>& point) { return f.HasToFace(point); }
bool FormationInAssaultAngle(const Formation& f, const vector3<float>& point) { return f.IsInAssaultAngle(point); }
// A player commands the formation's army: its units wait for his orders.
bool FormationIsPC(const Formation& f) { return f.GetArmy() && f.GetArmy()->IsPC(); }

}  // namespace

// A state that already has the base classes is accepted, but the three classes bound here carry no
// such check, so call this once for each Lua state.
void RegisterFormationScriptBindings(lua_State* state) {
    if (state == nullptr) return;
    using luabind::class_;
    // The records and the model base come first: the group models are built on them.
    if (!IsBoundClass(state, typeid(Order))) RegisterAIRecordScriptBindings(state);
    if (!IsBoundClass(state, typeid(AIModel))) RegisterAIModelScriptBindings(state);
    if (!IsBoundClass(state, typeid(ScriptedUnitGroupAIModel))) RegisterGroupAIModelScriptBindings(state);
    // The inner parentheses hold one expression: luabind overloads the comma to chain the classes
    // into a single scope, which is registered among the globals. From then on SetTypedGlobal
    // finds Formation in the registry and publishes it as a typed object.
    luabind::module(state)[(
        class_<Formation>("Formation")
            .def("GetId", &Formation::GetId)
            .def("GetUnitCount", &FormationUnitCount)
            .def("GetType", &FormationTypeOf)
            .def("SetState", &FormationSetState)
            .def("SetLevelState", &FormationSetLevelState)
            .def("HasLevelsWithState", &FormationHasLevelsWithState)
            .def("GetLevelState", &FormationGetLevelState)
            .def("GetSupportLevelIndex", &Formation::GetSupportLevelIndex)
            .def("GetOrientation", &Formation::GetOrientation)
            .def("UpdateUnitData", &Formation::UpdateUnitData)
            .def("HasEnemyInRange", &Formation::HasEnemyInRange)
            .def("HasEnemyToFire", &Formation::HasEnemyToFire)
            .def("SetDestMark", &Formation::SetDestMark)
            .def("HasToFace", &FormationHasToFace)
            .def("Form", &Formation::Form)
            .def("SetOrder", &Formation::SetOrder)
            .def("GoToPos", &Formation::GoToPos)
            .def("Teleport", &Formation::Teleport)
            .def("FaceTo", &Formation::FaceTo)
            .def("GroupRetreat", &Formation::GroupRetreat)
            .def("IsInAssault", &Formation::IsInAssault)
            .def("IsInAssaultAngle", &FormationInAssaultAngle)
            .def("GetMaxRange", &Formation::GetMaxRange)
            .def("GetDestCenter", &FormationDestCenter)
            .def("GetCenter", &FormationCentre)
            .def("SetTacticalID", &Formation::SetTacticalID)
            .def("IsPC", &FormationIsPC),
        class_<FormationLevel>("FormationLevel")
            .enum_("constants")[(
                luabind::value("BROKEN", FormationLevel::BROKEN),
                luabind::value("FORMING", FormationLevel::FORMING),
                luabind::value("ASSAULT", FormationLevel::ASSAULT),
                luabind::value("FORMED", FormationLevel::FORMED)
            )]
            .def("GetState", &FormationLevel::GetState)
            .def("SetState", &FormationLevel::SetState),
        class_<FormationInfo>("FormationInfo")
            .enum_("constants")[(
                luabind::value("OFFENSIVE", FormationInfo::OFFENSIVE),
                luabind::value("DEFENSIVE", FormationInfo::DEFENSIVE),
                luabind::value("NEUTRAL", FormationInfo::NEUTRAL)
            )]
)    ];
}

}  // namespace AI
