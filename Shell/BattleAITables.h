// The battle AI's tables, read anew at every battle's load (and by the test mode's reload key):
// what a later battle's table names overwrites what the earlier ones set.
#pragma once

// The battle's load reads them one by one through the AI manager's steps, in its order; a table
// that cannot be read keeps the values the game had (false then).
// The constants and the unit-against-unit priorities (also the reload key's first table).
bool LoadBattleAIConstants();
bool LoadBattleEventFilters();
// The formation descriptions of an earlier battle go first.
bool InitBattleFormations();
void ReleaseBattleFormations();
bool LoadBattleAIGroups();
// The AI group recipes go with the battle's end.
void ReleaseBattleAIGroups();
// The battle's groups and formations think through their scripted models from now on: the
// group and formation makers, the unit and path services they use. Called at every battle's load.
void InstallBattleGroupModels();
