// The battle AI's world state in a battle: started with the battle's AI, given one entry per army
// once the armies exist, told by the ground units where they stand (they report their influence
// cells through the terrain world they see), updated at the head of every battle frame and
// released with the battle's objects. The program's battle load and the whole-run tests reach it
// through the battle control's services (CGameRTSControlServices).
#pragma once

namespace AI {
class IArmyWorldState;
}

// At the AI's start, after the AI constants and with the battle map loaded.
void StartBattleWorldState();
// Once the armies are made and before their units are: an entry for every army, with its own
// pool of units for the planner.
void CreateBattleArmyData();
// The battle frame's world-state step; in test mode with DEBUG_INFLUENCE_MAPS it also reads the
// influence overlay's keys: the key action 96 (F12) switches it, digits held pick the army (0..6) and then its map (0..2).
void UpdateBattleWorldState();
// After the units left the battle: the units see the empty world again and the state goes.
void EndBattleWorldState();
// Whether the world state is what the ground units report to now.
bool IsBattleWorldStateInstalled();
// The world state's pools as an army's AI model holds them: its army's own pool, made on first
// use, with the units its plan asks for served from it.
AI::IArmyWorldState* GetBattleArmyResourceSets();
