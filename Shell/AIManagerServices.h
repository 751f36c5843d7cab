// Start-up wiring of the AI manager: the planner's script classes in both layers, and the manager
// brought up and down with the campaign and with every battle, running the game's loaders.
#pragma once

namespace AI {
class IAIManagerSteps;
}

void InstallAIManager();
// The game's loaders and releases as the manager runs them.
AI::IAIManagerSteps* GetGameAIManagerSteps();
// The campaign load and release (configuration AI_OUTPUT and AI_LEVEL): the campaign AI constants
// and the path pool, the debugger, the script planner.
void StartCampaignAIManager();
void EndCampaignAIManager();
// The battle's map load and release: the battle AI tables, paths, formations, the debugger, the
// CBR planner, the world state, towns and AI group recipes; their releases at the end.
void StartBattleAIManager();
void EndBattleAIManager();
