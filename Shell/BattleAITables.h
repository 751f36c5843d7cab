// The battle AI's tables, read anew at every battle's load (and by the test mode's reload key):
// what a later battle's table names overwrites what the earlier ones set.
#pragma once

// The constants and the unit-against-unit priorities, the event filters, the formation
// descriptions and the AI group recipes; a table that cannot be read keeps the values the game had.
void LoadBattleAITables();
// Only the constants and priorities (the reload key's first table).
void LoadBattleAIConstants();
// The AI group recipes go with the battle's end.
void ReleaseBattleAIGroups();
// The battle's groups and formations think through their scripted models from now on: the
// group and formation makers, the unit and path services they use. Called at every battle's load.
void InstallBattleGroupModels();
