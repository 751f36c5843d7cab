/*
 * Exposes the narrower infantry and vehicle AI models to Lua as luabind classes, so that behaviour
 * scripts can use these objects and call the few methods bound here. Each class names
 * InfantryUnitAIModel or VehicleUnitAIModel as its base, which gives scripts the methods bound on
 * that base, so both bases have to be registered in the state beforehand. The combined entry point
 * passes one state through both registration functions.
 */
#include "Rts/Ai/KindAIScriptBindings.h"

#include <luabind/luabind.hpp>

#include "Rts/Ai/GeneralUnitAIModel.h"
#include "Rts/Ai/UnitKindAIModels.h"
#include "Rts/BattleUnits.h"

namespace AI {

void RegisterInfantryKindAIModelScriptBindings(lua_State* state) {
    if (state == nullptr) return;
    using luabind::class_;
    // A module without a name puts the classes in the global table. The inner parentheses turn the
    // commas into the overloaded comma operator that chains the class_ entries into one scope, so
    // a new kind has to be added inside them.
    luabind::module(state)[(
        class_<CommandoUnitAIModel, InfantryUnitAIModel>("CommandoUnitAIModel"),
        class_<EliteUnitAIModel, InfantryUnitAIModel>("EliteUnitAIModel"),
        class_<EngineerUnitAIModel, InfantryUnitAIModel>("EngineerUnitAIModel"),
        class_<GeneralUnitAIModel, InfantryUnitAIModel>("GeneralUnitAIModel")
            .def("SetUnitAssignedSinceLastOrder", &GeneralUnitAIModel::SetUnitAssignedSinceLastOrder)
            .def("HasUnitAssignedSinceLastOrder", &GeneralUnitAIModel::HasUnitAssignedSinceLastOrder)
            .def("UnitAssigned", &GeneralUnitAIModel::UnitAssigned)
            .def("UnitDisassigned", &GeneralUnitAIModel::UnitDisassigned)
            .def("SendOrderToUnits", &GeneralUnitAIModel::SendOrderToUnits),
        class_<MedicalUnitAIModel, InfantryUnitAIModel>("MedicalUnitAIModel"),
        class_<ParatrooperUnitAIModel, InfantryUnitAIModel>("ParatrooperUnitAIModel"),
        class_<SniperUnitAIModel, InfantryUnitAIModel>("SniperUnitAIModel"),
        class_<SpecialUnitAIModel, InfantryUnitAIModel>("SpecialUnitAIModel"),
        class_<MortarUnitAIModel, InfantryUnitAIModel>("MortarUnitAIModel"),
        class_<MachinegunnerUnitAIModel, InfantryUnitAIModel>("MachinegunnerUnitAIModel")
    )];
}

void RegisterVehicleKindAIModelScriptBindings(lua_State* state) {
    if (state == nullptr) return;
    using luabind::class_;
    // Kinds without a def keep their own entry, since it ties the C++ type to a script name and to
    // its base.
    luabind::module(state)[(
        class_<ReconVehicleAIModel, VehicleUnitAIModel>("ReconVehicleAIModel")
            .def("RandomIntervalElapsed", &ReconVehicleAIModel::RandomIntervalElapsed),
        class_<TransportVehicleAIModel, VehicleUnitAIModel>("TransportVehicleAIModel")
            .def("SetWaitingForInfantries", &TransportVehicleAIModel::SetWaitingForInfantries)
            .def("GetWaitingForInfantries", &TransportVehicleAIModel::GetWaitingForInfantries)
            .def("DecWaitingForInfantries", &TransportVehicleAIModel::DecWaitingForInfantries),
        class_<SupplyVehicleAIModel, VehicleUnitAIModel>("SupplyVehicleAIModel"),
        class_<StaticVehicleAIModel, VehicleUnitAIModel>("StaticVehicleAIModel")
    )];
}

// A null state is passed on as it is; each callee returns early on it.
void RegisterKindAIModelScriptBindings(lua_State* state) {
    RegisterInfantryKindAIModelScriptBindings(state);
    RegisterVehicleKindAIModelScriptBindings(state);
}

}  // namespace AI
