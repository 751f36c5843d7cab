#include "Menus/Framework/KeyBindings.h"

namespace GameMenu {

namespace {

class NullKeyBindings final : public IKeyBindings {
public:
    KeyBinding GetBinding(int) override { return {}; }
    bool SetBinding(int, const KeyBinding&) override { return false; }
    // Reports no conflict, so a box still accepts a key; SetBinding then refuses to store it.
    int FindConflict(int, const KeyBinding&) override { return -1; }
    std::string GetText(const KeyBinding&) override { return {}; }
    bool IsActionDown(int) override { return false; }
    void SetDefaults() override {}
    bool LoadLastPreset() override { return false; }
    bool SaveLastPreset() override { return false; }
    bool IsValidPresetName(const std::string&) override { return false; }
    std::vector<std::string> ListPresets() override { return {}; }
    bool SavePreset(const std::string&) override { return false; }
    bool LoadPreset(const std::string&) override { return false; }
    bool DeletePreset(const std::string&) override { return false; }
};

NullKeyBindings g_nullBindings;
IKeyBindings* g_bindings = nullptr;

}  // namespace

void KeyBinding::SetModifierFromKey(int virtualKey) {
    switch (virtualKey) {
        case 17: modifier = kModifierControl; break;
        case 164: modifier = kModifierLeftAlt; break;
        case 165: modifier = kModifierRightAlt; break;
        case 16: modifier = kModifierShift; break;
        default: modifier = -1; break;
    }
}

// Chosen anew at each call, so a reference kept across SetKeyBindings still means the previous
// object.
IKeyBindings& KeyBindings() { return g_bindings ? *g_bindings : g_nullBindings; }
void SetKeyBindings(IKeyBindings* bindings) { g_bindings = bindings; }

}  // namespace GameMenu
