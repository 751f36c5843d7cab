// The battle's path service: the battle path manager answers the ground units' path tickets from
// the battle's AI start to its release. The program's battle load and the whole-run tests reach it
// through the battle control's services (CGameRTSControlServices).
#pragma once

// At the AI's start, after the AI constants: the manager's pool and request slots on the battle
// map, installed as the units' path search. A manager still installed from an earlier battle is
// ended first.
void StartBattlePaths();
// Once the map's objects stand on the grid: the trajectory cells of the map (read from the
// writable cache folder, else computed and written there).
void PrepareBattlePaths(int mapNumber);
// At the battle's release, after the units gave their paths back: the least search serves again
// and the pool goes. Nothing when no battle's paths were started.
void EndBattlePaths();
// Whether the manager is the installed search now.
bool AreBattlePathsInstalled();
