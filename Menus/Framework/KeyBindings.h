// The program's key bindings as the menus see them. The binding list itself lives with the
// control in the shell, above the menus; the shell installs an IKeyBindings over it at start-up,
// and tests install their own. Without one, every action is unbound and nothing is stored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GameMenu {

// One binding: a virtual-key code, the modifier action held with it and the character the key
// typed (shown by the binding's text).
struct KeyBinding {
    // Modifier actions: their down flags follow Control, left Alt, right Alt and Shift.
    static constexpr int kModifierControl = 57;
    static constexpr int kModifierLeftAlt = 58;
    static constexpr int kModifierRightAlt = 59;
    static constexpr int kModifierShift = 60;
    // A typed blank is kept as this display character.
    static constexpr std::uint8_t kBlankChar = 255;

    int key = -1;       // virtual-key code, -1 none
    int modifier = -1;  // modifier action, -1 none
    std::uint8_t keyChar = kBlankChar;

    // Key and display character (the low byte of the key).
    void SetKey(int k) {
        key = k;
        keyChar = std::uint8_t(k & 0xFF);
    }
    // 17 Control, 164 left Alt, 165 right Alt, 16 Shift; any other code means no modifier.
    void SetModifierFromKey(int virtualKey);
    // A blank becomes 255.
    void SetChar(int c) { keyChar = c == ' ' ? kBlankChar : std::uint8_t(c & 0xFF); }

    bool operator==(const KeyBinding& other) const {
        return key == other.key && modifier == other.modifier && keyChar == other.keyChar;
    }
};

class IKeyBindings {
public:
    virtual ~IKeyBindings() = default;
    // The action's binding; an empty one outside the list.
    virtual KeyBinding GetBinding(int action) = 0;
    // The action's binding becomes this one (and its key is polled for it); false outside the list.
    virtual bool SetBinding(int action, const KeyBinding& binding) = 0;
    // The first other action with the same key and modifier (the character is not compared); -1.
    virtual int FindConflict(int action, const KeyBinding& binding) = 0;
    // The text the menus show: "<modifier> + <key>"; empty without a key.
    virtual std::string GetText(const KeyBinding& binding) = 0;
    // The action's down flag in the control's key-state table (the modifiers 57 to 60 included).
    virtual bool IsActionDown(int action) = 0;
    // The defaults; the last applied bindings from disk and back. A last-preset file that is missing
    // or not a preset gives the defaults (false).
    virtual void SetDefaults() = 0;
    virtual bool LoadLastPreset() = 0;
    virtual bool SaveLastPreset() = 0;

    // Named presets. A name is only ever used as typed when IsValidPresetName holds; the others are
    // refused (false) without touching the disk or the list.
    virtual bool IsValidPresetName(const std::string& name) = 0;
    // The names of the presets on disk, each once (any order; the pages sort them).
    virtual std::vector<std::string> ListPresets() = 0;
    // The whole list as the named preset (an existing one is replaced); false when it was not written.
    virtual bool SavePreset(const std::string& name) = 0;
    // The named preset replaces the list; false, with the list untouched, when it cannot be read.
    virtual bool LoadPreset(const std::string& name) = 0;
    // Removes the named preset; false when there was none or it could not be removed.
    virtual bool DeletePreset(const std::string& name) = 0;

    // A named preset was loaded into the list since the last apply: the keyboard page offers
    // Apply for it, though none of its boxes changed.
    bool HasLoadedPreset() const { return m_loadedPreset; }
    void SetLoadedPreset(bool loaded) { m_loadedPreset = loaded; }

private:
    bool m_loadedPreset = false;
};

// The installed bindings (a null set when none is).
IKeyBindings& KeyBindings();
// Installs the bindings (null puts the null set back); not owned.
void SetKeyBindings(IKeyBindings* bindings);

}  // namespace GameMenu
