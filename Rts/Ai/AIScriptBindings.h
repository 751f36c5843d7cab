// What the behaviour scripts see of the battle AI: the records Order, Event and Goal with their
// type constants, the name and classification functions, NO_ORIENTATION, and the class AIModel
// with its handler results and stances. Each registers once per fresh state.
#pragma once

struct lua_State;

namespace AI {

// Order, Event and Goal (their positions and objects need the point and object classes of the
// battle's bindings) and the global functions and numbers that go with them.
void RegisterAIRecordScriptBindings(lua_State* state);
// The class AIModel.
void RegisterAIModelScriptBindings(lua_State* state);

}  // namespace AI
