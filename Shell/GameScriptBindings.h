// Every registrar of the three script groups, added in the order the program's start-up adds them:
// the start-up, the benchmarks and the binding tests share it, so that the state a test checks is
// the state the game runs.
#pragma once

void InstallGameScriptBindings();
