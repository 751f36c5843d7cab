/*
 * Wraps battle objects (formations, orders, buildings, units, groups, zone connections) as named
 * plan parameters that can be printed, compared, locked and passed to Lua. Units, buildings and
 * formations can vanish while a plan still holds them, so their ids are copied at construction,
 * and printing uses the copy instead of the object. Formation and unit parameters check that their
 * object still exists before handing it out. The group parameters can work on copies of their own,
 * and the locks act on the AI resources stored beside the units. The last function binds the
 * classes to a Lua state, after making sure their common base is bound.
 */
#include "Rts/Ai/PlanParameters.h"

#include <algorithm>

#include <luabind/luabind.hpp>

#include "Ai/HLAIDebugger.h"
#include "Ai/ParameterScript.h"
#include "Rts/Ai/AIResource.h"
#include "Rts/Ai/Formation.h"
#include "Rts/Ai/TerrainTacticalData.h"
#include "Rts/BaseUnit.h"
#include "Rts/Building.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Rts/UnitAIModel.h"
#include "Rts/UnitGroup.h"
#include "Script/ScriptBindings.h"

namespace AI {

namespace {

// Dereferences the singleton without a check, so the debugger must exist before a parameter here
// is printed or locked, or an order is fetched.
CHLAIDebugger& Debugger() { return *CHLAIDebugger::GetInstancePtr(); }
constexpr int kTrace = CHLAIDebugger::HIGH_LEVEL_OUTPUT;

// Both ends are included, so the test relies on NO_ORDER and TELEPORT staying the lowest and
// highest order types: a type added after TELEPORT would count as invalid. It runs before
// OrderTypeToText so that an out-of-range type is never turned into text.
bool IsValidOrderType(std::int32_t type) { return type >= Order::NO_ORDER && type <= Order::TELEPORT; }

}  // namespace

// ---- formation ----

CFormationParameter::CFormationParameter(std::string name, Formation* formation)
    : CPointerParameter(std::move(name), formation),
      m_army(formation ? formation->GetArmy() : nullptr),
      m_formationId(formation ? formation->GetId() : -1) {}

// Asks the army whether it still has the formation, passing the pointer without reading through
// it, since the formation may already be destroyed. The army is used directly, so it must outlive
// the parameter. A parameter built from a null formation has no army and always yields null.
Formation* CFormationParameter::Live() const {
    return m_pointer != nullptr && m_army != nullptr && m_army->IsInCompoundGroup(m_pointer) ? m_pointer : nullptr;
}

Formation* CFormationParameter::GetPointer() { return Live(); }

void CFormationParameter::ExportToScript() { ExportParameterToScript(this); }

// Prints the id copied at construction, so it works after the formation has been dissolved; -1
// means there never was one.
void CFormationParameter::Print() const { Debugger().Print(kTrace, "Formation id = %d", m_formationId); }

std::ostream& CFormationParameter::Write(std::ostream& stream) const {
    return stream << "Formation id = " << m_formationId;
}

// Two parameters are equal when they hold the same formation, or two living formations with the
// same units in whatever order.
bool CFormationParameter::Equals(const CParameter& other) const {
    const auto* same = dynamic_cast<const CFormationParameter*>(&other);
    if (same == nullptr) return false;
    // Tested before the living check, so two parameters on the same dissolved formation still
    // match, as do two that hold null.
    if (same->m_pointer == m_pointer) return true;
    // A dissolved formation may be gone: only living ones are compared unit by unit.
    const Formation* mine = Live();
    const Formation* theirs = same->Live();
    if (mine == nullptr || theirs == nullptr) return false;
    const auto& a = mine->GetUnits();
    const auto& b = theirs->GetUnits();
    if (a.size() != b.size()) return false;
    // With equal sizes, finding each unit of one list in the other is enough, as long as a unit is
    // listed once per formation: {A, B, C} matches {C, A, B}, while {A, B} already failed on size.
    return std::all_of(a.begin(), a.end(), [&](const auto* unit) { return std::find(b.begin(), b.end(), unit) != b.end(); });
}

// ---- order ----

void COrderParameter::ExportToScript() { ExportParameterToScript(this); }

void COrderParameter::Print() const {
    const bool valid = m_pointer != nullptr && IsValidOrderType(m_pointer->type);
    Debugger().Print(kTrace, "Order type = %s", valid ? OrderTypeToText(m_pointer->type) : "ERROR");
}

// Only the type counts: two orders of the same type are equal whatever else they carry.
bool COrderParameter::Equals(const CParameter& other) const {
    const auto* same = dynamic_cast<const COrderParameter*>(&other);
    if (same == nullptr) return false;
    // At least one side is null here, so comparing the pointers gives true only when both are.
    if (m_pointer == nullptr || same->m_pointer == nullptr) return m_pointer == same->m_pointer;
    return m_pointer->type == same->m_pointer->type;
}

// Hands the order out only while its type is in range, so a caller must be ready for null even
// when an order was given. The type is read through the pointer, so the order must still be alive.
Order* COrderParameter::GetPointer() {
    if (m_pointer == nullptr || !IsValidOrderType(m_pointer->type)) {
        Debugger().Print(kTrace, "Get pointer: Order type = ERROR");
        return nullptr;
    }
    Debugger().Print(kTrace, "Get pointer: Order type = %s", OrderTypeToText(m_pointer->type));
    return m_pointer;
}

// ---- building ----

CRTSBuildingParameter::CRTSBuildingParameter(std::string name, C_RTSBuilding* building)
    : CPointerParameter(std::move(name), building), m_buildingId(building ? building->GetId() : -1) {}

void CRTSBuildingParameter::ExportToScript() { ExportParameterToScript(this); }

void CRTSBuildingParameter::Print() const { Debugger().Print(kTrace, "RTSbuilding id = %d", m_buildingId); }

std::ostream& CRTSBuildingParameter::Write(std::ostream& stream) const {
    return stream << "RTSbuilding id = " << m_buildingId;
}

// Compares the ids copied at construction and never touches the buildings, so it holds after one
// is destroyed. Two parameters without a building both carry -1 and are equal.
bool CRTSBuildingParameter::Equals(const CParameter& other) const {
    const auto* same = dynamic_cast<const CRTSBuildingParameter*>(&other);
    return same != nullptr && same->m_buildingId == m_buildingId;
}

// ---- unit group ----

CRTSUnitGroupParameter::CRTSUnitGroupParameter(std::string name, RTSUnitGroup* group)
    : CPointerParameter(std::move(name), group), m_group(group) {}

// Copies the group and passes the copy to the other constructor, so units added later through
// AddUnit go into this parameter's group and not into the caller's.
CRTSUnitGroupParameter::CRTSUnitGroupParameter(std::string name, const RTSUnitGroup& group)
    : CRTSUnitGroupParameter(std::move(name), new RTSUnitGroup(group)) {}

void CRTSUnitGroupParameter::ExportToScript() { ExportParameterToScript(this); }

void CRTSUnitGroupParameter::Print() const {
    Debugger().Print(kTrace, "RTSUnitGroup id = %d", m_pointer ? m_pointer->GetId() : -1);
}

std::ostream& CRTSUnitGroupParameter::Write(std::ostream& stream) const {
    return stream << "RTSUnitGroup id = " << (m_pointer ? m_pointer->GetId() : -1);
}

// Works on the resources given to AddUnit, not on the group's unit list. AddUnit accepts a null
// resource, hence the test in the loop.
void CRTSUnitGroupParameter::Lock() {
    Debugger().Print(kTrace, "Locking unit group Units");
    for (CRTSUnitAIResource* resource : m_resources)
        if (resource) resource->SetLock(true);
}

void CRTSUnitGroupParameter::Unlock() {
    Debugger().Print(kTrace, "Unlocking pGroup");
    for (CRTSUnitAIResource* resource : m_resources)
        if (resource) resource->SetLock(false);
}

// A missing group equals nothing, not even another missing group, unlike orders and zone
// connections, where two nulls match.
bool CRTSUnitGroupParameter::Equals(const CParameter& other) const {
    const auto* same = dynamic_cast<const CRTSUnitGroupParameter*>(&other);
    if (same == nullptr || m_pointer == nullptr || same->m_pointer == nullptr) return false;
    return m_pointer->HasSameUnits(*same->m_pointer);
}

// A null unit is dropped together with its resource, so no resource is locked for a unit that was
// not added.
void CRTSUnitGroupParameter::AddUnit(C_RTSBaseUnit* unit, CRTSUnitAIResource* resource) {
    if (m_pointer == nullptr || unit == nullptr) return;
    m_pointer->AddUnit(unit);
    m_resources.push_back(resource);
}

// ---- unit ----

CRTSUnitParameter::CRTSUnitParameter(std::string name, C_RTSBaseUnit* unit, CRTSUnitAIResource* resource)
    : CPointerParameter(std::move(name), unit),
      m_resource(resource),
      m_nation(unit ? unit->GetNation() : -1),
      m_unitId(unit ? unit->GetId() : -1) {}

void CRTSUnitParameter::ExportToScript() { ExportParameterToScript(this); }

void CRTSUnitParameter::Print() const { Debugger().Print(kTrace, "RTSUnit id = %d", m_unitId); }

std::ostream& CRTSUnitParameter::Write(std::ostream& stream) const { return stream << "RTSUnit id = " << m_unitId; }

// Without a resource there is nothing to lock, and only the trace line is written.
void CRTSUnitParameter::Lock() {
    Debugger().Print(kTrace, "Locking unit %d", m_unitId);
    if (m_resource) m_resource->SetLock(true);
}

void CRTSUnitParameter::Unlock() {
    Debugger().Print(kTrace, "Unlocking unit %d", m_unitId);
    if (m_resource) m_resource->SetLock(false);
}

bool CRTSUnitParameter::Equals(const CParameter& other) const {
    const auto* same = dynamic_cast<const CRTSUnitParameter*>(&other);
    return same != nullptr && same->m_unitId == m_unitId;
}

// Returns the unit only while it can be shown to exist. With a resource, the resource's validity
// decides alone; without one, the unit must be found under its id and then in the army of the
// nation it had at construction.
C_RTSBaseUnit* CRTSUnitParameter::GetPointer() {
    if (m_pointer == nullptr) return nullptr;
    if (m_resource != nullptr) return m_resource->IsValid() ? m_pointer : nullptr;
    if (!RTSObjectManager::IsCreated()) return nullptr;
    const RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
    // A removed unit is not looked at: its id no longer leads to it.
    if (objects->GetUnit(m_unitId) != m_pointer) return nullptr;
    // The first army of the stored nation settles it. If unit 7 was stored with nation 2 and that
    // army no longer has it, the result is null even when another army does.
    for (const RTSArmy* army : objects->GetArmies())
        if (army != nullptr && army->GetNationId() == m_nation) return army->HasUnit(m_pointer) ? m_pointer : nullptr;
    return nullptr;
}

// ---- AI group ----

CRTSAIGroupParameter::CRTSAIGroupParameter(std::string name, const RTSAIGroup* group)
    : CPointerParameter(std::move(name), group ? new RTSAIGroup(*group) : nullptr) {}

// The base copy takes over the other parameter's pointer, and the body then replaces it with a
// clone. Without that step both destructors would delete the same group.
CRTSAIGroupParameter::CRTSAIGroupParameter(const CRTSAIGroupParameter& other)
    : CPointerParameter(other) {
    m_pointer = other.m_pointer ? new RTSAIGroup(*other.m_pointer) : nullptr;
}

// The group is always a copy made by one of the constructors, so it is deleted here; the caller's
// group is not affected.
CRTSAIGroupParameter::~CRTSAIGroupParameter() { delete m_pointer; }

void CRTSAIGroupParameter::ExportToScript() { ExportParameterToScript(this); }

void CRTSAIGroupParameter::Print() const {
    Debugger().Print(kTrace, "AIGroup nUnitTypes = %d", m_pointer ? static_cast<int>(m_pointer->GetUnitTypes().size()) : 0);
}

std::ostream& CRTSAIGroupParameter::Write(std::ostream& stream) const {
    return stream << "AIGroup nUnitTypes = " << (m_pointer ? m_pointer->GetUnitTypes().size() : 0);
}

// Compares the unit types of the two copies, so separate groups with equal types match; a missing
// group matches nothing.
bool CRTSAIGroupParameter::Equals(const CParameter& other) const {
    const auto* same = dynamic_cast<const CRTSAIGroupParameter*>(&other);
    if (same == nullptr || m_pointer == nullptr || same->m_pointer == nullptr) return false;
    return m_pointer->GetUnitTypes() == same->m_pointer->GetUnitTypes();
}

// ---- zone connection ----

void CZoneConnectionParameter::ExportToScript() { ExportParameterToScript(this); }

void CZoneConnectionParameter::Print() const {
    Debugger().Print(kTrace, "Zone Connection. Choke Point(%d), Game Zone(%d)",
                     m_pointer ? static_cast<int>(m_pointer->GetChokePointId()) : -1,
                     m_pointer ? static_cast<int>(m_pointer->GetConnectedZoneId()) : -1);
}

std::ostream& CZoneConnectionParameter::Write(std::ostream& stream) const {
    return stream << "Zone Connection. Choke Point(" << (m_pointer ? static_cast<int>(m_pointer->GetChokePointId()) : -1)
                  << "), Game Zone(" << (m_pointer ? static_cast<int>(m_pointer->GetConnectedZoneId()) : -1) << ")";
}

// Both ids must agree: choke point 3 into zone 5 differs from choke point 3 into zone 6. Separate
// objects with the same pair are equal.
bool CZoneConnectionParameter::Equals(const CParameter& other) const {
    const auto* same = dynamic_cast<const CZoneConnectionParameter*>(&other);
    if (same == nullptr) return false;
    if (m_pointer == nullptr || same->m_pointer == nullptr) return m_pointer == same->m_pointer;
    return m_pointer->GetChokePointId() == same->m_pointer->GetChokePointId() &&
           m_pointer->GetConnectedZoneId() == same->m_pointer->GetConnectedZoneId();
}

// ---- scripts ----

void RegisterPlanParameterScriptBindings(lua_State* state) {
    if (state == nullptr) return;
    // luabind needs a base class registered before the classes derived from it, so CParameter is
    // bound first unless this state already has it.
    if (!IsScriptClassBound(state, typeid(CParameter))) RegisterParameterScriptBindings(state);
    using luabind::class_;
    using luabind::constructor;
    try {
        // The inner parentheses make the commas chain the classes into the single argument that
        // operator[] takes. Each pointer class stands before the parameter class derived from it,
        // and new entries must keep that order. The strings are the names scripts see, so their
        // spelling must stay exactly as it is.
        luabind::module(state)[(
            class_<CPointerParameter<C_RTSBaseUnit>, CParameter>("RTSUnitPointerParameter")
                .def("GetPointer", &CPointerParameter<C_RTSBaseUnit>::GetPointer),
            class_<CRTSUnitParameter, CPointerParameter<C_RTSBaseUnit>>("RTSUnitParameter")
                .def(constructor<std::string, C_RTSBaseUnit*>())
                .def(constructor<std::string, C_RTSBaseUnit*, CRTSUnitAIResource*>()),
            class_<CPointerParameter<RTSUnitGroup>, CParameter>("RTSUnitGroupPointerParamater")
                .def("GetPointer", &CPointerParameter<RTSUnitGroup>::GetPointer),
            class_<CRTSUnitGroupParameter, CPointerParameter<RTSUnitGroup>>("RTSUnitGroupParameter")
                .def(constructor<std::string, const RTSUnitGroup&>())
                .def("AddUnit", &CRTSUnitGroupParameter::AddUnit),
            class_<CPointerParameter<RTSAIGroup>, CParameter>("RTSAIGroupParameterPointerParamater")
                .def("GetPointer", &CPointerParameter<RTSAIGroup>::GetPointer),
            class_<CRTSAIGroupParameter, CPointerParameter<RTSAIGroup>>("RTSAIGroupParameter")
                .def(constructor<std::string, const RTSAIGroup*>()),
            class_<CPointerParameter<Formation>, CParameter>("FormationPointerParamater")
                .def("GetPointer", &CPointerParameter<Formation>::GetPointer),
            class_<CFormationParameter, CPointerParameter<Formation>>("FormationParameter")
                .def(constructor<std::string, Formation*>()),
            class_<CPointerParameter<Order>, CParameter>("OrderPointerParamater")
                .def("GetPointer", &CPointerParameter<Order>::GetPointer),
            class_<COrderParameter, CPointerParameter<Order>>("OrderParameter")
                .def(constructor<std::string, Order*>()),
            class_<CPointerParameter<C_RTSBuilding>, CParameter>("RTSBuildingPointerParamater")
                .def("GetPointer", &CPointerParameter<C_RTSBuilding>::GetPointer),
            class_<CRTSBuildingParameter, CPointerParameter<C_RTSBuilding>>("RTSBuildingParameter")
                .def(constructor<std::string, C_RTSBuilding*>()),
            class_<CPointerParameter<CZoneConnection>, CParameter>("ZoneConnectionPointerParameter")
                .def("GetPointer", &CPointerParameter<CZoneConnection>::GetPointer),
            class_<CZoneConnectionParameter, CPointerParameter<CZoneConnection>>("ZoneConnectionParameter")
                .def(constructor<std::string, CZoneConnection*>()))
        ];
    } catch (const std::exception& error) {
        // A failed registration is logged and not passed on: the function returns normally, and
        // the caller gets no sign that classes may be absent from the state.
        ZR_LOG(LOG_LEVEL_ERROR, "AI::RegisterPlanParameterScriptBindings", "%s", error.what());
    }
}

}  // namespace AI
