// Start-up wiring of the high-level AI debugger: its script class, the battle it picks armies
// from, its test-mode keys (H connects to the remote viewer and picks the next computer army,
// N disconnects), and its start with the AI of either layer.
#pragma once

void InstallHLAIDebugger();
// The planner parameters' script classes: the value kinds in both layers, the battle kinds in the
// battle's.
void InstallPlannerParameterScriptBindings();
// At every campaign and battle AI start: the configuration's AI_OUTPUT and AI_LEVEL.
void StartHLAIDebugger();
// Once per battle frame.
void UpdateHLAIDebugger();
// The battle AI goes: the debugger lets go of the army it shows.
void EndBattleHLAIDebugger();
// The AI panel of the first selected battle unit, if any (drawn with the information overlay).
void DrawSelectedUnitAIInfo();
