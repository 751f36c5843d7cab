// The campaign AI as its planner scripts see it: the campaign plan parameters, the army AI
// resources, the world state with its influence lists, budgets and treaty managers, and the
// treaties. Needs the parameter classes bound first.
#pragma once

struct lua_State;

void RegisterCampaignAIScriptBindings(lua_State* state);
// Adds RegisterCampaignAIScriptBindings to the campaign bindings of every fresh script state.
void InstallCampaignAIScriptBindings();
