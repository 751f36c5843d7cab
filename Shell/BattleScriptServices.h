// The battle's exchanges with the scripts and the campaign that live above it: the armies handed
// to the battle scripts as globals, and what the battle reads of a campaign war leader.
#pragma once

// Installs both (start-up): the "RTSArmy" class for the scripts, the globals setter on the
// engine's state and the reader of the campaign's characters.
void InstallBattleScriptServices();
// The unit, enemies-controller and unit-group classes alone: what the units' behaviour tables
// act through. InstallBattleScriptServices installs them too.
void InstallUnitScriptBindings();
