// The battle AI's model for every army: the army model with the planner and world-state share
// the battle installs (none yet: the model then steps without a plan).
#pragma once

namespace AI {

class IArmyWorldState;

// worldState: the armies' resource sets the models serve their plans' unit requests from.
void InstallGameArmyModel(IArmyWorldState* worldState);
void UninstallGameArmyModel();

}  // namespace AI
