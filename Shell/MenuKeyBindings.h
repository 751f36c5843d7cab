// The menus' view of the key bindings: the process-wide binding list and the control's key-state
// table behind the menus' IKeyBindings.
#pragma once

#include "Menus/Framework/KeyBindings.h"

class CActionInput;

class CMenuKeyBindings final : public GameMenu::IKeyBindings {
public:
    GameMenu::KeyBinding GetBinding(int action) override;
    bool SetBinding(int action, const GameMenu::KeyBinding& binding) override;
    int FindConflict(int action, const GameMenu::KeyBinding& binding) override;
    std::string GetText(const GameMenu::KeyBinding& binding) override;
    bool IsActionDown(int action) override;
    void SetDefaults() override;
    bool LoadLastPreset() override;
    bool SaveLastPreset() override;
    bool IsValidPresetName(const std::string& name) override;
    std::vector<std::string> ListPresets() override;
    bool SavePreset(const std::string& name) override;
    bool LoadPreset(const std::string& name) override;
    bool DeletePreset(const std::string& name) override;

    static CActionInput ToActionInput(const GameMenu::KeyBinding& binding);
    static GameMenu::KeyBinding FromActionInput(const CActionInput& input);
};

// Installs the shell's bindings for the menus (the menu state does it when it builds its screens).
void InstallMenuKeyBindings();
