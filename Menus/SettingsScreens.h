// The settings pages of the screen table, each in its own header under Menus/Settings.
#pragma once

// Hub and audio.
#include "Menus/Settings/SettingsAudio.h"
#include "Menus/Settings/SettingsHub.h"

// Mouse and camera control pages.
#include "Menus/Settings/SettingsControlCamera.h"
#include "Menus/Settings/SettingsControlMouse.h"

// Keyboard bindings and presets.
#include "Menus/Settings/SettingsControlKeyboard.h"
#include "Menus/Settings/SettingsControlPresets.h"

// Game rules.
#include "Menus/Settings/SettingsGameBattle.h"
#include "Menus/Settings/SettingsGameCampaign.h"
#include "Menus/Settings/SettingsGameHelp.h"

// Video screen page.
#include "Menus/Settings/SettingsVideoScreen.h"

// Video detail pages.
#include "Menus/Settings/SettingsVideoPages.h"
