// Every registrar of the three script groups, added in the order the program's start-up adds them:
// the start-up, the benchmarks and the binding tests share it, so that the state a test checks is
// the state the game runs.
#pragma once

void InstallGameScriptBindings();

// Going from the campaign into a battle: the battle group alone, on the state the campaign runs
// in, with the battle's singleton globals pointed at today's objects.
void RegisterBattleGroupOnCurrentState();
