// The test-mode character keys: A re-reads the multiplayer and battle constant tables, S reloads the
// scripts of the running layer, T rebuilds the wrapped models and textures, V toggles the visual
// effects; R does nothing. Each subsystem installs its own action.
#pragma once

#include <functional>

using DebugKeyAction = std::function<void(int applicationMode)>;

void SetDebugKeyAction(char key, DebugKeyAction action);
// Runs the action bound to the upper-case key, if any; answers whether one ran.
bool RunDebugKey(char key, int applicationMode);
