// What the behaviour scripts see of the unit models: the class UnitAIModel with its parallel goals,
// enemy lists and weapon choice, the record EnemyData, and one class per unit kind with the kind's
// own methods. Registers once per fresh state, after the AIModel class.
#pragma once

struct lua_State;

namespace AI {

void RegisterUnitAIModelScriptBindings(lua_State* state);

}  // namespace AI
