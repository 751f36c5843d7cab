// The battle AI's model for every army: the army model with its high-level planner (computer armies
// only) and the world-state share the battle installs; generals get their planner the same way.
#pragma once

namespace AI {

class IArmyWorldState;

// worldState: the armies' resource sets the models serve their plans' unit requests from.
void InstallGameArmyModel(IArmyWorldState* worldState);
void UninstallGameArmyModel();

}  // namespace AI
