// What the behaviour scripts see of the unit models: the class UnitAIModel with its parallel goals,
// enemy lists and weapon choice, the record EnemyData, and the four broad kinds (infantry with its
// own methods, vehicle, air, naval). Registers once per fresh state, after the AIModel class; the
// narrower kinds follow (KindAIScriptBindings.h).
#pragma once

struct lua_State;

namespace AI {

void RegisterUnitAIModelScriptBindings(lua_State* state);

}  // namespace AI
