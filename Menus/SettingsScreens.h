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
ZR_SETTINGS_STUB(CMenuSettings, "Settings")
ZR_SETTINGS_STUB(CMenuSettingsAudio, "GameAudio")

// Mouse and camera control pages.
ZR_SETTINGS_STUB(CMenuSettingsControlCamera, "SettingsControlCamera")
ZR_SETTINGS_STUB(CMenuSettingsControlMouse, "SettingsControlMouse")

// Keyboard bindings and presets.
ZR_SETTINGS_STUB(CMenuSettingsControlKeyboard, "SettingsControlKeyboard")
ZR_SETTINGS_STUB(CMenuSettingsControlSavePresets, "SettingsControlSavePresets")
ZR_SETTINGS_STUB(CMenuSettingsControlLoadPresets, "SettingsControlLoadPresets")

// Game rules.
ZR_SETTINGS_STUB(CMenuSettingsGameBattle, "SettingsGameBattle")
ZR_SETTINGS_STUB(CMenuSettingsGameCampaign, "SettingsGameCampaign")
ZR_SETTINGS_STUB(CMenuSettingsGameHelp, "SettingsGameHelp")

// Video screen page.
#include "Menus/Settings/SettingsVideoScreen.h"

// Video detail pages.
ZR_SETTINGS_STUB(CMenuSettingsVideoTxtr, "SettingsVideoTextures")
ZR_SETTINGS_STUB(CMenuSettingsVideoModels, "SettingsVideoModels")
ZR_SETTINGS_STUB(CMenuSettingsVideoEnviron, "SettingsVideoEnvironment")
ZR_SETTINGS_STUB(CMenuSettingsVideoEffects, "SettingsVideoEffects")
ZR_SETTINGS_STUB(CMenuSettingsVideoCamera, "SettingsVideoCamera")
ZR_SETTINGS_STUB(CMenuSettingsVideoCampaign, "SettingsVideoCampaign")

#undef ZR_SETTINGS_STUB
