/*
 * Gives each kind of unit its AI model and, around a script step, the Lua globals that show the
 * unit and model under their own classes. CreateUnitKindAIModel picks the model from the unit's
 * class and type, and the constructors pass the behaviour table's name down to the base. Init then
 * adds what depends on the kind, such as parallel goal slots or autonomy. The SetOwnerGlobals
 * overrides all lead to one template, which falls back to broader classes when the exact one isn't
 * bound in Lua.
 */
#include "Rts/Ai/UnitKindAIModels.h"

extern "C" {
#include <lua.h>
}

#include <luabind/detail/class_registry.hpp>
#include <luabind/luabind.hpp>
#include <luabind/object.hpp>

#include <typeinfo>
#include <utility>

#include "Rts/Ai/GeneralUnitAIModel.h"
#include "Rts/BattleUnits.h"
#include "Rts/ObjectManager.h"
#include "Script/ScriptEngine.h"

namespace AI {

namespace {

// Lets callers test for a class before pushing an object of it, instead of finding out through a
// luabind exception. A state without a registry counts as having nothing bound.
bool IsBound(lua_State* state, const std::type_info& type) {
    luabind::detail::class_registry* registry = luabind::detail::class_registry::get_registry(state);
    return registry && registry->find_class(luabind::type_id(type)) != nullptr;
}

// Raw: a strict-globals metatable must not raise outside a protected call.
void SetGlobalTop(lua_State* state, const char* name) {
    lua_pushstring(state, name);
    // lua_rawset wants the key below the value, so the name is moved under the value already on
    // the stack. The call then pops both.
    lua_insert(state, -2);
    lua_rawset(state, LUA_GLOBALSINDEX);
}

// Pushes the object typed as T when T is bound; else as the first bound fallback; else
// pushUntyped decides (a light pointer or nil).
template <typename T>
bool PushTyped(lua_State* state, T* object) {
    // On success exactly one value is added to the stack; on failure none is, so the caller can go
    // straight on to its next fallback.
    if (!IsBound(state, typeid(T))) return false;
    const int top = lua_gettop(state);
    try {
        luabind::object(state, object).push(state);
        return true;
    } catch (...) {
        // A push that throws midway may leave values behind; the height is restored before
        // reporting failure.
        lua_settop(state, top);
        return false;
    }
}

// "unit" and "aiModel" typed as the kind's classes while set; both nil after.
template <typename Unit, typename Model>
void SetKindGlobals(bool set, Unit& unit, Model& model) {
    // Does nothing when there is no engine or no Lua state. Otherwise every path restores the
    // stack height it found.
    Script::ScriptEngine* engine = Script::ScriptEngine::GetInstancePtr();
    lua_State* state = engine ? engine->GetLuaState() : nullptr;
    if (!state) return;
    const int top = lua_gettop(state);
    if (!set) {
        lua_pushnil(state);
        SetGlobalTop(state, "unit");
        lua_pushnil(state);
        SetGlobalTop(state, "aiModel");
        lua_settop(state, top);
        return;
    }
    // Both ways of getting the values leave the unit below the model: PushOwnerValues when it has
    // kept ones, the block below when it doesn't.
    if (!model.PushOwnerValues(state)) {
        // Kept for the next steps once both are typed as their own classes.
        bool own = PushTyped<Unit>(state, &unit);
        if (!own && !PushTyped<C_RTSBaseUnit>(state, &unit))
            // Without the unit classes bound the scripts still learn that there is an owner.
            lua_pushlightuserdata(state, static_cast<C_RTSBaseUnit*>(&unit));
        if (!PushTyped<Model>(state, &model)) {
            // One fallback is enough to prevent keeping. A kept fallback would go on being used
            // even after the exact class had been bound.
            own = false;
            if (!PushTyped<ScriptedUnitAIModel>(state, &model) && !PushTyped<AIModel>(state, &model)) lua_pushnil(state);
        }
        if (own) model.KeepOwnerValues(state);
    }
    // The model is on top, so aiModel is set first and the unit is then uncovered for the second
    // call.
    SetGlobalTop(state, "aiModel");
    SetGlobalTop(state, "unit");
    lua_settop(state, top);
}

}  // namespace

AirUnitAIModel::AirUnitAIModel(C_RTSAirUnit& unit) : ScriptedUnitAIModel(unit, kTableName) {}
// The downcast is sound because the constructor accepts only a C_RTSAirUnit; the other kinds rely
// on the same pairing of constructor and cast.
void AirUnitAIModel::SetOwnerGlobals(bool set) { SetKindGlobals(set, static_cast<C_RTSAirUnit&>(m_unit), *this); }

NavalUnitAIModel::NavalUnitAIModel(C_RTSNavalUnit& unit) : ScriptedUnitAIModel(unit, kTableName) {}
void NavalUnitAIModel::SetOwnerGlobals(bool set) { SetKindGlobals(set, static_cast<C_RTSNavalUnit&>(m_unit), *this); }

InfantryUnitAIModel::InfantryUnitAIModel(C_RTSInfantryUnit& unit) : ScriptedUnitAIModel(unit, kTableName) {}
// Derived kinds come through here, so that the base is given their table name in place of
// InfantryUnitTable.
InfantryUnitAIModel::InfantryUnitAIModel(std::string tableName, C_RTSInfantryUnit& unit) : ScriptedUnitAIModel(unit, std::move(tableName)) {}
void InfantryUnitAIModel::SetOwnerGlobals(bool set) { SetKindGlobals(set, static_cast<C_RTSInfantryUnit&>(m_unit), *this); }

// Inside this class kTableName means its own constant, which hides the one inherited from
// InfantryUnitAIModel. A new kind without its own constant would silently run the infantry table.
CommandoUnitAIModel::CommandoUnitAIModel(C_RTSCommandoUnit& unit) : InfantryUnitAIModel(kTableName, unit) {}
void CommandoUnitAIModel::SetOwnerGlobals(bool set) { SetKindGlobals(set, static_cast<C_RTSCommandoUnit&>(m_unit), *this); }

EliteUnitAIModel::EliteUnitAIModel(C_RTSEliteUnit& unit) : InfantryUnitAIModel(kTableName, unit) {}
void EliteUnitAIModel::SetOwnerGlobals(bool set) { SetKindGlobals(set, static_cast<C_RTSEliteUnit&>(m_unit), *this); }

EngineerUnitAIModel::EngineerUnitAIModel(C_RTSEngineerUnit& unit) : InfantryUnitAIModel(kTableName, unit) {}
void EngineerUnitAIModel::SetOwnerGlobals(bool set) { SetKindGlobals(set, static_cast<C_RTSEngineerUnit&>(m_unit), *this); }

MachinegunnerUnitAIModel::MachinegunnerUnitAIModel(C_RTSMachinegunnerUnit& unit) : InfantryUnitAIModel(kTableName, unit) {}
void MachinegunnerUnitAIModel::SetOwnerGlobals(bool set) { SetKindGlobals(set, static_cast<C_RTSMachinegunnerUnit&>(m_unit), *this); }

MedicalUnitAIModel::MedicalUnitAIModel(C_RTSMedicalUnit& unit) : InfantryUnitAIModel(kTableName, unit) {}
void MedicalUnitAIModel::SetOwnerGlobals(bool set) { SetKindGlobals(set, static_cast<C_RTSMedicalUnit&>(m_unit), *this); }

MortarUnitAIModel::MortarUnitAIModel(C_RTSMortarUnit& unit) : InfantryUnitAIModel(kTableName, unit) {}
void MortarUnitAIModel::SetOwnerGlobals(bool set) { SetKindGlobals(set, static_cast<C_RTSMortarUnit&>(m_unit), *this); }

ParatrooperUnitAIModel::ParatrooperUnitAIModel(C_RTSParatrooperUnit& unit) : InfantryUnitAIModel(kTableName, unit) {}
void ParatrooperUnitAIModel::SetOwnerGlobals(bool set) { SetKindGlobals(set, static_cast<C_RTSParatrooperUnit&>(m_unit), *this); }

SniperUnitAIModel::SniperUnitAIModel(C_RTSSniperUnit& unit) : InfantryUnitAIModel(kTableName, unit) {}
void SniperUnitAIModel::SetOwnerGlobals(bool set) { SetKindGlobals(set, static_cast<C_RTSSniperUnit&>(m_unit), *this); }

SpecialUnitAIModel::SpecialUnitAIModel(C_RTSSpecialUnit& unit) : InfantryUnitAIModel(kTableName, unit) {}
void SpecialUnitAIModel::SetOwnerGlobals(bool set) { SetKindGlobals(set, static_cast<C_RTSSpecialUnit&>(m_unit), *this); }

VehicleUnitAIModel::VehicleUnitAIModel(C_RTSVehicleUnit& unit) : ScriptedUnitAIModel(unit, kTableName) {}
VehicleUnitAIModel::VehicleUnitAIModel(std::string tableName, C_RTSVehicleUnit& unit) : ScriptedUnitAIModel(unit, std::move(tableName)) {}
void VehicleUnitAIModel::SetOwnerGlobals(bool set) { SetKindGlobals(set, static_cast<C_RTSVehicleUnit&>(m_unit), *this); }

void ReconVehicleAIModel::SetOwnerGlobals(bool set) { SetKindGlobals(set, static_cast<C_RTSReconVehicleUnit&>(m_unit), *this); }

StaticVehicleAIModel::StaticVehicleAIModel(C_RTSStaticVehicleUnit& unit) : VehicleUnitAIModel(kTableName, unit) {}
void StaticVehicleAIModel::SetOwnerGlobals(bool set) { SetKindGlobals(set, static_cast<C_RTSStaticVehicleUnit&>(m_unit), *this); }

SupplyVehicleAIModel::SupplyVehicleAIModel(C_RTSSupplyVehicleUnit& unit) : VehicleUnitAIModel(kTableName, unit) {}
void SupplyVehicleAIModel::SetOwnerGlobals(bool set) { SetKindGlobals(set, static_cast<C_RTSSupplyVehicleUnit&>(m_unit), *this); }

TransportVehicleAIModel::TransportVehicleAIModel(C_RTSTransportVehicleUnit& unit) : VehicleUnitAIModel(kTableName, unit) {}
void TransportVehicleAIModel::SetOwnerGlobals(bool set) { SetKindGlobals(set, static_cast<C_RTSTransportVehicleUnit&>(m_unit), *this); }

// Defined here because SetKindGlobals is local to this file.
void GeneralUnitAIModel::SetTypedGlobals(bool set) { SetKindGlobals(set, static_cast<C_RTSGeneralUnit&>(m_unit), *this); }

ReconVehicleAIModel::ReconVehicleAIModel(C_RTSReconVehicleUnit& unit) : VehicleUnitAIModel(kTableName, unit) {
    // The first interval runs from the model's creation, not from battle time 0.
    m_intervalStart = Now();
}

bool ReconVehicleAIModel::RandomIntervalElapsed() {
    const std::uint32_t now = Now();
    // Unsigned subtraction stays right when the clock wraps: from 4294967000 to 2705 is 3001,
    // which counts as elapsed, while exactly 3000 doesn't.
    if (now - m_intervalStart <= 3000u) return false;
    // Restarts from now, not from the old start plus 3000, so a long gap yields one true and no
    // catching up.
    m_intervalStart = now;
    return true;
}

// ---- The kinds' Init

namespace {

std::size_t WeaponsOf(const C_RTSBaseUnit& unit) { return static_cast<std::size_t>(unit.GetMEC().GetNumWeapons()); }

}  // namespace

void AirUnitAIModel::Init() {
    ScriptedUnitAIModel::Init();
    const int type = m_unit.GetUnitType();
    // The count is unsigned, so the n > 0 test below also keeps n - 1 from wrapping to a huge
    // number. A type 28 unit with three weapons gets two slots; other air types keep what the base
    // Init set.
    const std::size_t n = WeaponsOf(m_unit);
    // A bomber's further weapons fight beside its run.
    if ((type == 28 || type == 29) && n > 0) SetParallelGoalCount(n - 1);
}

void NavalUnitAIModel::Init() {
    ScriptedUnitAIModel::Init();
    const std::size_t n = WeaponsOf(m_unit);
    // Applies to every naval unit, whatever its type: one slot fewer than it has weapons, so four
    // weapons give three.
    if (n > 0) SetParallelGoalCount(n - 1);
}

void VehicleUnitAIModel::Init() {
    ScriptedUnitAIModel::Init();
    // Here no weapon is left out: a propelled vehicle with two weapons gets two slots, where a
    // naval unit would get one.
    if (static_cast<C_RTSVehicleUnit&>(m_unit).IsPropelled()) SetParallelGoalCount(WeaponsOf(m_unit));
}

void SupplyVehicleAIModel::Init() {
    // Going through the vehicle Init, not straight to ScriptedUnitAIModel, gives a propelled
    // supply vehicle its goal slots too.
    VehicleUnitAIModel::Init();
    SetDefaultAutonomous(true);
}

void InfantryUnitAIModel::Init() {
    ScriptedUnitAIModel::Init();
    // Starts from the unit's present posture, so scripts that ask before any order was recorded
    // get a real value instead of the initial 0.
    m_lastOrderedPosture = static_cast<C_RTSInfantryUnit&>(m_unit).GetPosStatus();
}

void EngineerUnitAIModel::Init() {
    InfantryUnitAIModel::Init();
    SetDefaultAutonomous(true);
}

void MedicalUnitAIModel::Init() {
    InfantryUnitAIModel::Init();
    SetDefaultAutonomous(true);
}

// ---- Which model a unit gets

namespace {

// Type numbers alone don't prove the C++ class, so the cast is checked: a unit of another class
// yields null instead of a model whose later static_casts would be invalid. Only the constructor
// runs here; Init is left to the caller.
template <typename Model, typename Unit>
std::unique_ptr<ScriptedUnitAIModel> Make(C_RTSBaseUnit& unit) {
    Unit* typed = dynamic_cast<Unit*>(&unit);
    if (!typed) return nullptr;
    return std::make_unique<Model>(*typed);
}

}  // namespace

// Type numbers are read only within infantry and vehicles; air and naval units get one model each.
// The result can be null, for kinds without a model or when Make finds a mismatched class, so
// callers have to check it.
std::unique_ptr<ScriptedUnitAIModel> CreateUnitKindAIModel(C_RTSBaseUnit& unit) {
    switch (unit.GetUnitClass()) {
        case UNIT_CLASS_INFANTRY:
            switch (unit.GetUnitType()) {
                case 1: return Make<EliteUnitAIModel, C_RTSEliteUnit>(unit);
                case 2: return Make<CommandoUnitAIModel, C_RTSCommandoUnit>(unit);
                case 3: return Make<SniperUnitAIModel, C_RTSSniperUnit>(unit);
                case 4: return Make<ParatrooperUnitAIModel, C_RTSParatrooperUnit>(unit);
                case 5: return Make<EngineerUnitAIModel, C_RTSEngineerUnit>(unit);
                case 6: return Make<MedicalUnitAIModel, C_RTSMedicalUnit>(unit);
                // Crews have no model.
                case 7: case 8: case 9: return nullptr;
                // The general plans only in a battle; the asset viewers show a plain soldier.
                case 11:
                    // IsCreated is tested first so that the instance pointer is used only when a
                    // manager exists.
                    if (RTSObjectManager::IsCreated() && RTSObjectManager::GetInstancePtr()->IsBattle())
                        return Make<GeneralUnitAIModel, C_RTSGeneralUnit>(unit);
                    return Make<InfantryUnitAIModel, C_RTSInfantryUnit>(unit);
                case 10: return Make<SpecialUnitAIModel, C_RTSSpecialUnit>(unit);
                case 12: return Make<MachinegunnerUnitAIModel, C_RTSMachinegunnerUnit>(unit);
                case 14: return Make<MortarUnitAIModel, C_RTSMortarUnit>(unit);
                // Infantry types not listed, such as 13, act as plain infantry.
                default: return Make<InfantryUnitAIModel, C_RTSInfantryUnit>(unit);
            }
        case UNIT_CLASS_VEHICLE:
            switch (unit.GetUnitType()) {
                case 16: case 18: case 20: return Make<StaticVehicleAIModel, C_RTSStaticVehicleUnit>(unit);
                case 22: return Make<ReconVehicleAIModel, C_RTSReconVehicleUnit>(unit);
                case 25: return Make<TransportVehicleAIModel, C_RTSTransportVehicleUnit>(unit);
                case 26: return Make<SupplyVehicleAIModel, C_RTSSupplyVehicleUnit>(unit);
                // Likewise for vehicles: type 17 isn't listed and gets the general vehicle model.
                default: return Make<VehicleUnitAIModel, C_RTSVehicleUnit>(unit);
            }
        case UNIT_CLASS_AIR: return Make<AirUnitAIModel, C_RTSAirUnit>(unit);
        case UNIT_CLASS_NAVAL: return Make<NavalUnitAIModel, C_RTSNavalUnit>(unit);
        default: return nullptr;
    }
}

}  // namespace AI
