// What the behaviour scripts see of the narrower unit kinds' models: one class per kind on the
// infantry or vehicle model, the general's, the reconnaissance vehicle's and the transport's with
// their own methods. Registers once per fresh state, after RegisterUnitAIModelScriptBindings.
#pragma once

struct lua_State;

namespace AI {

// CommandoUnitAIModel, EliteUnitAIModel, EngineerUnitAIModel, GeneralUnitAIModel,
// MedicalUnitAIModel, ParatrooperUnitAIModel, SniperUnitAIModel, SpecialUnitAIModel,
// MortarUnitAIModel, MachinegunnerUnitAIModel, in that order.
void RegisterInfantryKindAIModelScriptBindings(lua_State* state);
// ReconVehicleAIModel, TransportVehicleAIModel, SupplyVehicleAIModel, StaticVehicleAIModel.
void RegisterVehicleKindAIModelScriptBindings(lua_State* state);
// Both of the above, infantry kinds first.
void RegisterKindAIModelScriptBindings(lua_State* state);

}  // namespace AI
