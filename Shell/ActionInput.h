// Key bindings: one CActionInput per input action (a key, optionally with a modifier), kept in
// the process-wide CActionInputList. The list is loaded from the last used preset
// ("MainMenu\lastPreset.bin") each time a mode starts, by C_Control::Reset right after its default
// keys; in the menus that is when the main menu is built, so the keyboard pages show the bindings
// last applied. The options menus' keyboard pages edit the list and store it again, and keep named
// presets in "KeyboardPresets\<name>.sav"; nothing else reads or writes either. Both files are
// serialized files whose root is the list itself.
//
// The list answers whether an action is active by combining the action states that C_Control
// keeps with the binding's modifier. Loading a preset changes the list only; the keys C_Control
// polls change through SetBinding.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Services/Singleton.h"
#include "Serialization/Descriptor.h"

class CActionInput : public CSerializable<CActionInput> {
public:
    // Modifiers are action ids: their down flags follow Control, left Alt, right Alt and Shift.
    static constexpr std::int32_t kModifierControl = 57;
    static constexpr std::int32_t kModifierLeftAlt = 58;
    static constexpr std::int32_t kModifierRightAlt = 59;
    static constexpr std::int32_t kModifierShift = 60;

    // Unbound: no key, no modifier.
    CActionInput() = default;
    // key and modifierKey are virtual-key codes, -1 for none.
    CActionInput(std::int32_t key, std::int32_t modifierKey);

    void SetKey(std::int32_t key);
    // 16 Shift, 17 Control, 164 left Alt, 165 right Alt; any other code means no modifier.
    void SetModifierKey(std::int32_t virtualKey);
    // The character the key typed, shown by GetKeyText; a blank is kept as 255.
    void SetChar(std::int32_t c) { m_keyChar = static_cast<char>(c == ' ' ? 0xFF : (c & 0xFF)); }

    std::int32_t GetKey() const { return m_key; }
    std::int32_t GetModifierAction() const { return m_modifierAction; }
    char GetKeyChar() const { return m_keyChar; }
    bool IsBound() const { return m_key != -1; }

    // The text the options menus show: "<modifier> + <key>", empty for an unbound entry (whose
    // modifier is dropped on the way).
    std::string GetKeyText();

    // The modifier action of a virtual-key code, -1 when the key is no modifier.
    static std::int32_t ModifierActionOfKey(std::int32_t virtualKey);

    bool operator==(const CActionInput& other) const {
        return m_key == other.m_key && m_modifierAction == other.m_modifierAction && m_keyChar == other.m_keyChar;
    }

private:
    friend class CClassDescriptor<CActionInput>;

    std::int32_t m_key = -1;             // virtual-key code, -1 unbound
    std::int32_t m_modifierAction = -1;  // -1, or the action id whose down flag must be set too
    char m_keyChar = static_cast<char>(0xFF);  // the low byte of m_key
};

ZR_DECLARE_CLASS_DESCRIPTION(CActionInput);
ZR_PRIMITIVE_TYPE_NAME("class std::vector<class CActionInput,class std::allocator<class CActionInput> >",
                       std::vector<CActionInput>);

class CActionInputList : public ISingleton<CActionInputList> {
public:
    static constexpr int kBindingCount = 142;
    static constexpr const char* kLastPresetPath = "MainMenu\\lastPreset.bin";
    static constexpr const char* kPresetFolder = "KeyboardPresets";
    static constexpr const char* kPresetExtension = ".sav";
    // Longest preset name a player may type.
    static constexpr std::size_t kMaxPresetNameLength = 64;

    CActionInputList() = default;

    // 142 entries, all unbound but the arrows, W A S D, the zoom keys, Delete, Page Down, Space,
    // P and F12.
    void SetDefaultBindings();
    // Replaces the binding of action and makes C_Control poll its key for that action. False (and
    // a log line) for an action outside the list.
    bool SetBinding(int action, const CActionInput& binding);
    // The first other action, in index order, with the same key and modifier; -1 for none.
    int FindBinding(int skipAction, const CActionInput& binding) const;
    // The action's down flag, and the modifier action's when the binding has one. False (and a log
    // line) for an action outside the list.
    bool IsKeyActive(int action) const;
    // As IsKeyActive with the action's pressed-this-frame flag; the modifier still counts by its
    // down flag.
    bool IsKeyPressed(int action) const;

    // Loads the list from a game path. A missing, unreadable, wrongly tagged, wrong-version or
    // malformed file gives the default bindings; true only when the file was read.
    bool LoadPreset(const char* gamePath);
    // Reads a preset file into bindings without touching the list: at most kBindingCount entries,
    // exactly one per action, keys -1..255, modifiers -1 or 57..60. False (bindings unspecified)
    // otherwise; a missing file is logged only when logMissing.
    static bool ReadPresetFile(const char* gamePath, std::vector<CActionInput>& bindings, bool logMissing);
    // Writes the list to a game path (through a temporary file renamed into place). False when
    // the path is refused, its folder is missing or the write fails.
    bool SavePreset(const char* gamePath) const;
    bool LoadLastPreset() { return LoadPreset(kLastPresetPath); }
    bool SaveLastPreset() const { return SavePreset(kLastPresetPath); }

    // Named presets, from a name the player typed: refused (false, a log line, the list and the
    // disk untouched) unless IsValidPresetName. A preset that cannot be read leaves the list as it
    // was (false, a log line). Saving creates the presets folder when it is missing.
    bool LoadNamedPreset(const char* name);
    bool SaveNamedPreset(const char* name) const;
    // Removes "KeyboardPresets\<name>.sav"; false (a log line) when the name is refused, the file is
    // missing or cannot be removed.
    static bool DeleteNamedPreset(const char* name);
    // Whether a typed name is a plain preset name: not empty and not only blanks, at most
    // kMaxPresetNameLength characters, each a letter (ASCII or of the single-byte code page), a
    // digit, a blank, '-' or '_'. So no separators, dots, drive colons or control characters.
    static bool IsValidPresetName(const char* name);
    // "KeyboardPresets\<name>.sav"; false (with a log line) for a name that is not valid.
    static bool BuildPresetPath(const char* name, std::string* gamePath);

    int GetCount() const { return static_cast<int>(m_list.size()); }
    // The binding of action, or null outside the list.
    const CActionInput* GetBinding(int action) const;
    const std::vector<CActionInput>& GetBindings() const { return m_list; }

private:
    bool InRange(int action, const char* function) const;
    bool IsActive(int action, bool pressedThisFrame, const char* function) const;
    // A list decoded from a file must have one entry per action and modifiers the control knows.
    static bool IsPlausible(const std::vector<CActionInput>& list, const char** reason);

    std::vector<CActionInput> m_list;
};

// Fills names with the leaf names of the regular files directly inside the game folder
// (subfolders are skipped); empty when the folder does not exist.
void ListPresetFiles(const char* folder, std::set<std::string>& names);
// The names of the presets in "KeyboardPresets\": files "<name>.sav" whose name is valid.
void ListPresetNames(std::set<std::string>& names);
// The preset name of a file name: the part before the first "." when the rest is exactly ".sav",
// otherwise empty.
std::string GetPresetName(const std::string& fileName);
