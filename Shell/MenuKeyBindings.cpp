/*
 * Translates between the menus' plain key, modifier and character record and the CActionInput that
 * the binding list works with. Requests about bindings and presets are converted where needed and
 * forwarded to CActionInputList, while the pressed state of an action comes from C_Control. No
 * copy of the bindings is kept here, so a change made through SetBinding is a change to the shared
 * list itself.
 */
#include "Shell/MenuKeyBindings.h"

#include <set>

#include "Shell/ActionInput.h"
#include "Shell/Control.h"

namespace {

// The virtual key of a modifier action, -1 for none.
std::int32_t KeyOfModifier(int modifier) {
    // Control and Shift map to the codes that cover both sides of the keyboard, while left and
    // right Alt have separate codes and so stay distinct.
    switch (modifier) {
        case CActionInput::kModifierControl: return 17;
        case CActionInput::kModifierLeftAlt: return 164;
        case CActionInput::kModifierRightAlt: return 165;
        case CActionInput::kModifierShift: return 16;
        default: return -1;
    }
}

CActionInputList* List() { return CActionInputList::GetInstancePtr(); }

}  // namespace

CActionInput CMenuKeyBindings::ToActionInput(const GameMenu::KeyBinding& binding) {
    // The constructor wants the modifier as a key code, but the record holds it as an action
    // number, hence the conversion. FromActionInput reads the action number back.
    CActionInput input(binding.key, KeyOfModifier(binding.modifier));
    // The constructor shows the key's own byte; a typed character replaces it.
    if (binding.keyChar != static_cast<std::uint8_t>(input.GetKeyChar())) input.SetChar(binding.keyChar);
    return input;
}

GameMenu::KeyBinding CMenuKeyBindings::FromActionInput(const CActionInput& input) {
    GameMenu::KeyBinding binding;
    binding.key = input.GetKey();
    binding.modifier = input.GetModifierAction();
    binding.keyChar = static_cast<std::uint8_t>(input.GetKeyChar());
    return binding;
}

GameMenu::KeyBinding CMenuKeyBindings::GetBinding(int action) {
    const CActionInput* input = List()->GetBinding(action);
    // An action without a binding gives a default-constructed record, so the menus never handle a
    // null pointer.
    return input ? FromActionInput(*input) : GameMenu::KeyBinding{};
}

bool CMenuKeyBindings::SetBinding(int action, const GameMenu::KeyBinding& binding) {
    return List()->SetBinding(action, ToActionInput(binding));
}

int CMenuKeyBindings::FindConflict(int action, const GameMenu::KeyBinding& binding) {
    return List()->FindBinding(action, ToActionInput(binding));
}

std::string CMenuKeyBindings::GetText(const GameMenu::KeyBinding& binding) {
    return ToActionInput(binding).GetKeyText();
}

bool CMenuKeyBindings::IsActionDown(int action) {
    const T_ActionState* state = C_Control::GetInstancePtr()->GetActionState(action);
    // An action unknown to the control counts as not pressed.
    return state != nullptr && state->down;
}

void CMenuKeyBindings::SetDefaults() { List()->SetDefaultBindings(); }

bool CMenuKeyBindings::LoadLastPreset() { return List()->LoadLastPreset(); }

bool CMenuKeyBindings::SaveLastPreset() { return List()->SaveLastPreset(); }

bool CMenuKeyBindings::IsValidPresetName(const std::string& name) {
    return CActionInputList::IsValidPresetName(name.c_str());
}

std::vector<std::string> CMenuKeyBindings::ListPresets() {
    // The set delivers the names sorted and without duplicates, and the vector keeps that order.
    std::set<std::string> names;
    ListPresetNames(names);
    return {names.begin(), names.end()};
}

bool CMenuKeyBindings::SavePreset(const std::string& name) { return List()->SaveNamedPreset(name.c_str()); }

bool CMenuKeyBindings::LoadPreset(const std::string& name) { return List()->LoadNamedPreset(name.c_str()); }

bool CMenuKeyBindings::DeletePreset(const std::string& name) {
    return CActionInputList::DeleteNamedPreset(name.c_str());
}

void InstallMenuKeyBindings() {
    // Built on the first call and alive until the process exits, so the pointer handed to the
    // menus stays valid; further calls hand over the same object.
    static CMenuKeyBindings bindings;
    GameMenu::SetKeyBindings(&bindings);
}
