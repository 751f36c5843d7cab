// The battle AI's model for every army: the army model with the planner and world-state share
// the battle installs (none yet: the model then steps without a plan).
#pragma once

namespace AI {

void InstallGameArmyModel();
void UninstallGameArmyModel();

}  // namespace AI
