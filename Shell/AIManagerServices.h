// Start-up wiring of the AI manager: the planner's script classes in both layers, and the manager
// brought up and down with the campaign and with every battle.
#pragma once

void InstallAIManager();
// The campaign load and release (configuration AI_OUTPUT and AI_LEVEL).
void StartCampaignAIManager();
void EndCampaignAIManager();
// The battle's map load and release.
void StartBattleAIManager();
void EndBattleAIManager();
