/*
 * Keeps one key binding per control action and moves the whole list to and from preset files. A
 * typed preset name passes BuildPresetPath before it becomes a path. A file is decoded into a
 * separate vector and checked there, and only then moved into m_list, so a bad file never leaves a
 * half-read list. The activity queries combine the list's modifiers with the action states held by
 * C_Control. Only SetBinding passes a key on to C_Control; loading a preset or setting the
 * defaults changes m_list alone.
 */
#include "Shell/ActionInput.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "Comun/LoosePath.h"
#include "Comun/Texto.h"
#include "Serialization/Serialization.h"
#include "Serialization/SerializedFile.h"
#include "Shell/Control.h"
#include "Services/Log.h"

// The index into the list is the control's own action id: SetBinding and IsActive hand the same
// number to C_Control, so both sides must count the same actions.
static_assert(CActionInputList::kBindingCount == kActionCount, "one binding per control action");

namespace {

// Virtual-key codes of the modifier keys.
constexpr std::int32_t kKeyShift = 16;
constexpr std::int32_t kKeyControl = 17;
constexpr std::int32_t kKeyLeftAlt = 164;
constexpr std::int32_t kKeyRightAlt = 165;
constexpr std::int32_t kKeyNumpadPlus = 107;
constexpr std::int32_t kKeyNumpadMinus = 109;
constexpr std::int32_t kKeyF1 = 112;
constexpr std::int32_t kKeyF12 = 123;

// Text ids of the modifier names, for actions 57 to 60.
constexpr int kModifierTextFirst = 11951;

// A key whose shown name comes from the text table. Keys absent from the table fall through to the
// symbol, function key and character steps of GetKeyText.
struct KeyText {
    std::int32_t key;
    int textId;
};
constexpr KeyText kKeyTexts[] = {
    {8, 11956},  {9, 11968},  {13, 11955}, {20, 11969}, {32, 11961}, {33, 11966}, {34, 11967}, {35, 11965},
    {36, 11964}, {37, 11957}, {38, 11959}, {39, 11958}, {40, 11960}, {45, 11962}, {46, 11963},
};

// An action that starts with a key and no modifier. SetDefaultBindings indexes the list with
// action unchecked, so it must lie in 0..141.
struct DefaultBinding {
    int action;
    std::int32_t key;
};
constexpr DefaultBinding kDefaultBindings[] = {
    {0, 38},  {1, 40},  {2, 37},   {3, 39},   {4, 87},  {5, 83},  {6, 65},   {7, 68},
    {8, 107}, {9, 109}, {10, 46},  {11, 34},  {20, 32}, {30, 80}, {96, 123},
};

// A preset is 142 bindings of three values: a run never needs more than this, and the list is
// refused before it grows beyond one entry per action.
const CSerializerLimits kPresetLimits{4096, 1u << 16, static_cast<std::uint32_t>(CActionInputList::kBindingCount)};

// Accepts -1 as "no modifier" besides the ids 57 to 60.
bool IsModifierAction(std::int32_t action) {
    return action == -1 || (action >= CActionInput::kModifierControl && action <= CActionInput::kModifierShift);
}

// A typed name as a log line may show it: control characters become '?', long names are cut.
std::string Printable(const char* text) {
    std::string out;
    // Callers log a refused path or name before anything has ruled out null.
    if (!text) return "(null)";
    for (const char* p = text; *p && out.size() < 80; ++p) {
        // Unsigned, because with a signed char the accented letters above 0x7F would be negative,
        // fall below 0x20 and turn into '?'.
        const unsigned char c = static_cast<unsigned char>(*p);
        out += (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
    }
    return out;
}

}  // namespace

ZR_CLASS_DESCRIPTION(CActionInput) {
    SetClassName("CActionInput");
    AddMember(&CActionInput::m_key);
    AddMember(&CActionInput::m_modifierAction);
    AddMember(&CActionInput::m_keyChar);
}

// The modifier arrives as a key code but is stored as an action id: (83, 17) gives key 83 and
// modifier action 57.
CActionInput::CActionInput(std::int32_t key, std::int32_t modifierKey) {
    SetKey(key);
    if (modifierKey != -1) SetModifierKey(modifierKey);
}

// Resets the shown character as well, so SetChar must come after SetKey to have an effect. Key -1
// gives 0xFF, the same character as a default entry, which keeps operator== true between the two.
void CActionInput::SetKey(std::int32_t key) {
    m_key = key;
    m_keyChar = static_cast<char>(key & 0xFF);
}

// Only the sided Alt codes 164 and 165 count; the generic Alt code 18 gives -1 like an ordinary
// key.
std::int32_t CActionInput::ModifierActionOfKey(std::int32_t virtualKey) {
    switch (virtualKey) {
        case kKeyShift: return kModifierShift;
        case kKeyControl: return kModifierControl;
        case kKeyLeftAlt: return kModifierLeftAlt;
        case kKeyRightAlt: return kModifierRightAlt;
        default: return -1;
    }
}

void CActionInput::SetModifierKey(std::int32_t virtualKey) { m_modifierAction = ModifierActionOfKey(virtualKey); }

// Builds the modifier prefix first, then takes the first match among table name, numpad sign,
// function key and plain character. Not const, since an unbound entry loses its modifier here.
std::string CActionInput::GetKeyText() {
    if (m_key == -1) {
        m_modifierAction = -1;
        return {};
    }
    const CTexto* texts = CTexto::GetInstancePtr();
    std::string text;
    if (m_modifierAction != -1) {
        if (m_modifierAction >= kModifierControl && m_modifierAction <= kModifierShift) {
            // The text ids run in the order of the action ids: Shift, action 60, gives 11951 + 3 =
            // 11954.
            text = texts->GetText(kModifierTextFirst + (m_modifierAction - kModifierControl));
        } else {
            text = "Error recognizing the key";
        }
        text += " + ";
    }
    for (const KeyText& entry : kKeyTexts) {
        if (entry.key == m_key) return text + texts->GetText(entry.textId);
    }
    // The numpad signs and function keys need their own steps because their codes are also letter
    // codes: 107 would show as "k" and 112 as "p". Key 116 gives "F" and 116 - 112 + 1 = 5.
    if (m_key == kKeyNumpadPlus) return text + "+";
    if (m_key == kKeyNumpadMinus) return text + "-";
    if (m_key >= kKeyF1 && m_key <= kKeyF12) return text + "F" + std::to_string(m_key - kKeyF1 + 1);
    // Without a modifier the character set by SetChar is shown. With one the key code is used
    // instead, so key 83 shows as "S" whatever was typed.
    text += m_modifierAction == -1 ? m_keyChar : static_cast<char>(m_key & 0xFF);
    return text;
}

void CActionInputList::SetDefaultBindings() {
    m_list.assign(kBindingCount, CActionInput());
    for (const DefaultBinding& binding : kDefaultBindings)
        m_list[static_cast<std::size_t>(binding.action)] = CActionInput(binding.key, -1);
}

// An empty list, as it is before any load or default, refuses every action. The function name is
// the public caller's, so the log line points to it.
bool CActionInputList::InRange(int action, const char* function) const {
    if (action >= 0 && static_cast<std::size_t>(action) < m_list.size()) return true;
    ZR_LOG(LOG_LEVEL_ERROR, function, "Action %d is outside the %zu key bindings", action, m_list.size());
    return false;
}

// Unlike InRange this stays silent. The pointer goes into m_list, so do not keep it across a load
// or SetDefaultBindings, which replace the contents.
const CActionInput* CActionInputList::GetBinding(int action) const {
    if (action < 0 || static_cast<std::size_t>(action) >= m_list.size()) return nullptr;
    return &m_list[static_cast<std::size_t>(action)];
}

// C_Control receives only the key; the modifier stays in the list and is applied by IsActive at
// each query.
bool CActionInputList::SetBinding(int action, const CActionInput& binding) {
    if (!InRange(action, "CActionInputList::SetBinding")) return false;
    m_list[static_cast<std::size_t>(action)] = binding;
    // Before the control's first reset there are no keys to poll yet; its reset builds them.
    C_Control::GetInstancePtr()->SetDefaultKey(action, binding.GetKey());
    return true;
}

// Ignores the shown character, which operator== does compare. An unbound binding matches the first
// other unbound entry, and a skipAction of -1 skips nothing.
int CActionInputList::FindBinding(int skipAction, const CActionInput& binding) const {
    for (std::size_t i = 0; i < m_list.size(); ++i) {
        if (static_cast<int>(i) == skipAction) continue;
        if (m_list[i].GetKey() == binding.GetKey() && m_list[i].GetModifierAction() == binding.GetModifierAction())
            return static_cast<int>(i);
    }
    return -1;
}

// For key S with modifier action 57, a press counts when S went down this frame while Control is
// held, even if Control went down frames earlier. A binding without a modifier does not look at
// the modifier keys at all.
bool CActionInputList::IsActive(int action, bool pressedThisFrame, const char* function) const {
    if (!InRange(action, function)) return false;
    C_Control* control = C_Control::GetInstancePtr();
    const T_ActionState* state = control->GetActionState(action);
    if (state == nullptr) return false;  // the control has not been reset yet
    const bool own = pressedThisFrame ? state->pressed : state->down;
    const std::int32_t modifier = m_list[static_cast<std::size_t>(action)].GetModifierAction();
    if (modifier == -1) return own;
    const T_ActionState* modifierState = control->GetActionState(modifier);
    return own && modifierState != nullptr && modifierState->down;
}

bool CActionInputList::IsKeyActive(int action) const { return IsActive(action, false, "CActionInputList::IsKeyActive"); }

bool CActionInputList::IsKeyPressed(int action) const {
    return IsActive(action, true, "CActionInputList::IsKeyPressed");
}

// Sets reason only when it returns false. Key -1 passes, as unbound entries are stored too.
bool CActionInputList::IsPlausible(const std::vector<CActionInput>& list, const char** reason) {
    if (list.size() != static_cast<std::size_t>(kBindingCount)) {
        *reason = "it does not hold one binding per action";
        return false;
    }
    for (const CActionInput& binding : list) {
        if (binding.GetKey() < -1 || binding.GetKey() > 0xFF) {
            *reason = "a key is no virtual-key code";
            return false;
        }
        // The modifier is later used as an action id in IsActive, so a stray number from a file
        // must not get into the list.
        if (!IsModifierAction(binding.GetModifierAction())) {
            *reason = "a modifier is no modifier action";
            return false;
        }
    }
    return true;
}

// Works in the order path check, lookup, decoding, value check; each failure returns with bindings
// empty.
bool CActionInputList::ReadPresetFile(const char* gamePath, std::vector<CActionInput>& bindings, bool logMissing) {
    bindings.clear();
    std::string path;
    if (gamePath == nullptr || !IsSafeLoosePath(gamePath)) {
        // The path has not passed the check at this point, so it goes through Printable.
        ZR_LOG(LOG_LEVEL_ERROR, "CActionInputList::LoadPreset", "Refused preset path \"%s\"",
               Printable(gamePath).c_str());
        return false;
    }
    if (!ResolveLoosePath(gamePath, &path)) {
        if (logMissing)
            ZR_LOG(LOG_LEVEL_WARNING, "CActionInputList::LoadPreset", "No preset \"%s\"", gamePath);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        ZR_LOG(LOG_LEVEL_WARNING, "CActionInputList::LoadPreset", "Cannot open \"%s\"", gamePath);
        return false;
    }
    const int result = ReadSerializedFile(in, bindings, false, 0, kPresetLimits);
    if (result != SERIALIZED_FILE_OK) {
        ZR_LOG(LOG_LEVEL_WARNING, "CActionInputList::LoadPreset", "\"%s\" not read (result %d)", gamePath, result);
        bindings.clear();
        return false;
    }
    const char* reason = "";
    // A successful decode only proves the format; the count and the value ranges are checked here.
    if (!IsPlausible(bindings, &reason)) {
        ZR_LOG(LOG_LEVEL_WARNING, "CActionInputList::LoadPreset", "\"%s\" rejected: %s", gamePath, reason);
        bindings.clear();
        return false;
    }
    return true;
}

// On failure the previous bindings are lost to the defaults, whereas LoadNamedPreset keeps them.
bool CActionInputList::LoadPreset(const char* gamePath) {
    std::vector<CActionInput> read;
    // A missing last preset (the first run) quietly gives the defaults.
    if (ReadPresetFile(gamePath, read, false)) {
        m_list = std::move(read);
        return true;
    }
    SetDefaultBindings();
    return false;
}

bool CActionInputList::SavePreset(const char* gamePath) const {
    std::string path;
    if (gamePath == nullptr || !ResolveLoosePathForWrite(gamePath, &path)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CActionInputList::SavePreset", "Cannot write the preset \"%s\"",
               Printable(gamePath).c_str());
        return false;
    }
    return SaveSerializedFile(path, m_list);
}

namespace {

// Letters of the single-byte code page beyond ASCII (the accented Latin letters and the few in
// 0x8A..0x9F), which the loose paths carry as they are.
bool IsCodePageLetter(unsigned char c) {
    // From 0xC0 up, all but the multiplication sign 0xD7 and the division sign 0xF7 are letters.
    switch (c) {
        case 0x8A: case 0x8C: case 0x8E: case 0x9A: case 0x9C: case 0x9E: case 0x9F: return true;
        default: return c >= 0xC0 && c != 0xD7 && c != 0xF7;
    }
}

bool IsPresetNameChar(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return c == ' ' || c == '-' || c == '_' || IsCodePageLetter(c);
}

}  // namespace

bool CActionInputList::IsValidPresetName(const char* name) {
    if (name == nullptr || name[0] == '\0') return false;
    // Looks at no more than 65 characters: a result of 65 already means too long, while 64 is
    // still accepted.
    const std::size_t length = ::strnlen(name, kMaxPresetNameLength + 1);
    if (length > kMaxPresetNameLength) return false;
    bool onlyBlanks = true;
    // Only plain characters: a separator or ".." could reach outside the folder, and a dot would
    // hide the preset from the list, which splits names at their first dot.
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (!IsPresetNameChar(c)) return false;
        if (c != ' ') onlyBlanks = false;
    }
    return !onlyBlanks;
}

// "My keys" becomes "KeyboardPresets\My keys.sav". A refused name leaves gamePath unchanged.
bool CActionInputList::BuildPresetPath(const char* name, std::string* gamePath) {
    if (!IsValidPresetName(name)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CActionInputList::BuildPresetPath", "Preset name \"%s\" refused",
               Printable(name).c_str());
        return false;
    }
    *gamePath = std::string(kPresetFolder) + "\\" + name + kPresetExtension;
    return true;
}

bool CActionInputList::LoadNamedPreset(const char* name) {
    std::string gamePath;
    if (!BuildPresetPath(name, &gamePath)) return false;
    std::vector<CActionInput> read;
    if (!ReadPresetFile(gamePath.c_str(), read, true)) {
        ZR_LOG(LOG_LEVEL_WARNING, "CActionInputList::LoadNamedPreset", "Preset \"%s\" not loaded; bindings kept",
               name);
        return false;
    }
    m_list = std::move(read);
    return true;
}

bool CActionInputList::SaveNamedPreset(const char* name) const {
    std::string gamePath;
    if (!BuildPresetPath(name, &gamePath)) return false;
    // The folder is made on the first save.
    std::string folder;
    if (!ResolveLoosePath(kPresetFolder, &folder)) {
        std::error_code error;
        std::filesystem::create_directory(kPresetFolder, error);
        // The lookup before found no folder; the cache is cleared so that the next one does not
        // rest on that result. That second lookup also confirms that the new folder is where
        // presets are resolved.
        ClearLoosePathCache();
        if (error || !ResolveLoosePath(kPresetFolder, &folder)) {
            ZR_LOG(LOG_LEVEL_ERROR, "CActionInputList::SaveNamedPreset", "Cannot create the folder \"%s\": %s",
                   kPresetFolder, error.message().c_str());
            return false;
        }
    }
    return SavePreset(gamePath.c_str());
}

bool CActionInputList::DeleteNamedPreset(const char* name) {
    std::string gamePath;
    if (!BuildPresetPath(name, &gamePath)) return false;
    std::string path;
    std::error_code error;
    // The regular file test matters because remove would also delete an empty directory of that
    // name.
    if (!ResolveLoosePath(gamePath.c_str(), &path) || !std::filesystem::is_regular_file(path, error)) {
        ZR_LOG(LOG_LEVEL_WARNING, "CActionInputList::DeleteNamedPreset", "No preset \"%s\" to delete", name);
        return false;
    }
    // remove returns false without an error when the file has vanished meanwhile, so both results
    // are tested below.
    const bool removed = std::filesystem::remove(path, error);
    ClearLoosePathCache();
    if (!removed || error) {
        ZR_LOG(LOG_LEVEL_ERROR, "CActionInputList::DeleteNamedPreset", "Cannot delete the preset \"%s\": %s", name,
               error.message().c_str());
        return false;
    }
    return true;
}

// Uses the error-code forms of the filesystem calls for opening, testing and advancing, which
// report failures without throwing. If the walk breaks off, the names found so far stay in the
// set.
void ListPresetFiles(const char* folder, std::set<std::string>& names) {
    names.clear();
    std::string path;
    if (folder == nullptr || !ResolveLoosePath(folder, &path)) return;
    std::error_code error;
    std::filesystem::directory_iterator it(path, error);
    if (error) return;
    while (it != std::filesystem::directory_iterator()) {
        // Kept apart from error, so an entry whose kind cannot be read is skipped without ending
        // the walk.
        std::error_code kindError;
        if (!it->is_directory(kindError) && it->is_regular_file(kindError))
            names.insert(it->path().filename().string());
        it.increment(error);
        if (error) break;
    }
}

// "wasd.sav" gives "wasd"; "a.b.sav" gives nothing, since the rest after "a" is ".b.sav". The
// comparison is case-sensitive, so "wasd.SAV" gives nothing either.
std::string GetPresetName(const std::string& fileName) {
    const std::size_t dot = fileName.find('.');
    if (dot == std::string::npos || fileName.compare(dot, std::string::npos, CActionInputList::kPresetExtension) != 0)
        return {};
    return fileName.substr(0, dot);
}

void ListPresetNames(std::set<std::string>& names) {
    std::set<std::string> files;
    ListPresetFiles(CActionInputList::kPresetFolder, files);
    names.clear();
    for (const std::string& file : files) {
        const std::string name = GetPresetName(file);
        // Also drops the empty result of GetPresetName, and ensures that each listed name is one
        // LoadNamedPreset and DeleteNamedPreset accept.
        if (CActionInputList::IsValidPresetName(name.c_str())) names.insert(name);
    }
}
