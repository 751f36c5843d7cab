// The settings pages in the screen table. Each block stands for its pages until they land in
// Menus/Settings; a landed block is replaced by the includes of its pages' headers.
#pragma once

#include "Menus/NamedScreen.h"

#define ZR_SETTINGS_STUB(Class, Name)                                              \
    namespace GameMenu {                                                           \
    class Class : public CNamedScreen {                                            \
    public:                                                                        \
        explicit Class(IScreenManager* manager) : CNamedScreen(manager, Name) {}   \
    };                                                                             \
    }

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

#undef ZR_SETTINGS_STUB
