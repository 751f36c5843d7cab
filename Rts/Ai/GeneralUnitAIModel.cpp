/*
 * Steps a general's scripted infantry model and then his planner, and keeps his list of assigned
 * unit ids in step with a resource set in the battle world state. The factory and the world state
 * are shared by all generals and reached through GeneralAI; they have to be installed before Init,
 * which makes the planner and the set that Update and the assignment calls use. Orders travel
 * downwards, from the head of his own queue to his command group.
 */
#include "Rts/Ai/GeneralUnitAIModel.h"

#include <algorithm>
#include <utility>

#include "Comun/Geometry.h"
#include "Rts/GeneralUnit.h"
#include "Rts/RTSArmy.h"
#include "Services/Log.h"

namespace AI {

namespace {

constexpr const char* kSource = "Rts\\Ai\\GeneralUnitAIModel";

// Built on the first call, so a factory can be installed even while other static objects are still
// being constructed.
GeneralAI::PlannerFactory& PlannerFactoryRef() {
    static GeneralAI::PlannerFactory factory;
    return factory;
}

IGeneralWorldState* g_worldState = nullptr;

bool FacesOnArrival(std::int32_t type) {
    return type == Order::GOTO_POS || type == Order::GOTO_FORMATION_POS || type == Order::TELEPORT;
}

}  // namespace

void GeneralAI::SetPlannerFactory(PlannerFactory factory) { PlannerFactoryRef() = std::move(factory); }

void GeneralAI::InstallWorldState(IGeneralWorldState* worldState) { g_worldState = worldState; }

IGeneralWorldState& GeneralAI::GetWorldState() {
    static IGeneralWorldState none;
    return g_worldState ? *g_worldState : none;
}

GeneralUnitAIModel::GeneralUnitAIModel(C_RTSGeneralUnit& unit) : InfantryUnitAIModel(kTableName, unit) {}

// The planner goes first, while the other members are still there; left to itself it would go last
// of them, as the first one declared.
GeneralUnitAIModel::~GeneralUnitAIModel() { m_planner.reset(); }

std::int32_t GeneralUnitAIModel::Nation() const { return m_unit.GetNationId(); }

void GeneralUnitAIModel::Init() {
    InfantryUnitAIModel::Init();
    const GeneralAI::PlannerFactory& factory = PlannerFactoryRef();
    m_planner = factory ? factory() : nullptr;
    // A planner that cannot read its description is the planner's business.
    if (m_planner) m_planner->Load(kPlannerFile);
    m_resourceSet = GeneralAI::GetWorldState().AddResourceSet(Nation());
}

// A request to clear is ignored while Update holds the globals; one to set goes through.
void GeneralUnitAIModel::SetOwnerGlobals(bool set) {
    if (!set && m_holdGlobals) return;
    SetTypedGlobals(set);
}

void GeneralUnitAIModel::Update(bool onlyQueues) {
    // His army is known only once he stands in it: a general a player commands, here or on
    // another machine, plans nothing, as his army does not.
    if (m_planner && m_unit.GetArmy() && m_unit.GetArmy()->IsPC()) m_planner.reset();
    // A general who plans leads his own soldiers: his army's plans do not take him into theirs.
    if (m_planner && !m_ownResourceTaken) {
        // Raised before the tests below, so the move is tried once, whether or not he has a set.
        // His own id is not put in m_assignedUnits here.
        m_ownResourceTaken = true;
        if (auto* self = dynamic_cast<C_RTSTerrainUnit*>(&m_unit)) {
            IGeneralWorldState& world = GeneralAI::GetWorldState();
            if (m_resourceSet) world.MoveUnitResource(*self, world.GetMainResourceSet(Nation()), m_resourceSet);
        }
    }
    m_holdGlobals = true;
    SetOwnerGlobals(true);
    if (m_planner) m_planner->SetScriptManagers(true);
    InfantryUnitAIModel::Update(onlyQueues);
    // The planner's resource queries see his own set while it steps.
    IGeneralWorldState& world = GeneralAI::GetWorldState();
    world.SetCurrentResourceSet(m_resourceSet);
    if (m_planner) m_planner->Update(Now());
    // Nulled again so that queries made after his step do not run over his set.
    world.SetCurrentResourceSet(nullptr);
    if (m_planner) m_planner->SetScriptManagers(false);
    // Lowered before the last call, which SetOwnerGlobals would otherwise ignore, leaving the
    // globals set after the step.
    m_holdGlobals = false;
    SetOwnerGlobals(false);
}

void GeneralUnitAIModel::UnitAssigned(C_RTSTerrainUnit* unit) {
    if (!unit) {
        ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "AI::GeneralUnitAIModel::UnitAssigned", "No unit to assign to general %d",
                   m_unit.GetId());
        return;
    }
    const int id = unit->GetId();
    if (std::find(m_assignedUnits.begin(), m_assignedUnits.end(), id) != m_assignedUnits.end()) return;
    m_assignedUnits.push_back(id);
    IGeneralWorldState& world = GeneralAI::GetWorldState();
    world.MoveUnitResource(*unit, world.GetMainResourceSet(Nation()), m_resourceSet);
}

void GeneralUnitAIModel::UnitDisassigned(C_RTSTerrainUnit* unit) {
    if (!unit) {
        ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "AI::GeneralUnitAIModel::UnitDisassigned",
                   "No unit to take from general %d", m_unit.GetId());
        return;
    }
    const auto at = std::find(m_assignedUnits.begin(), m_assignedUnits.end(), unit->GetId());
    if (at == m_assignedUnits.end()) return;
    m_assignedUnits.erase(at);
    IGeneralWorldState& world = GeneralAI::GetWorldState();
    world.MoveUnitResource(*unit, m_resourceSet, world.GetMainResourceSet(Nation()));
}

// A unit that is not a terrain unit is passed over without a log line, unlike the null that
// UnitAssigned refuses.
void GeneralUnitAIModel::OnUnitAssigned(C_RTSBaseUnit& unit) {
    if (auto* terrain = dynamic_cast<C_RTSTerrainUnit*>(&unit)) UnitAssigned(terrain);
}

void GeneralUnitAIModel::OnUnitDisassigned(C_RTSBaseUnit& unit) {
    if (auto* terrain = dynamic_cast<C_RTSTerrainUnit*>(&unit)) UnitDisassigned(terrain);
}

void GeneralUnitAIModel::SendOrderToUnits() {
    const Order* head = GetFrontOrder();
    if (!head) {
        ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "AI::GeneralUnitAIModel::SendOrderToUnits",
                   "General %d has no order to pass on", m_unit.GetId());
        return;
    }
    Order order = *head;
    // The receivers take it as a new order.
    order.started = false;
    auto& general = static_cast<C_RTSGeneralUnit&>(m_unit);
    RTSBaseCompoundGroup& group = general.GetCommandGroup();
    if (group.HasChanged()) group.RefreshGroup();
    // GOTO_POS with kNoNumber takes the group's angle; one that already carries a number keeps it,
    // and types outside FacesOnArrival keep kNoNumber. The refresh comes first because the
    // direction is read from the group.
    if (order.number == kNoNumber && FacesOnArrival(order.type)) order.number = VectorAngleY(group.GetDirection());
    general.SendOrderWithOffset(order);
}

}  // namespace AI
