/*
 * Lets the player rebind one action by clicking a box and pressing a key. OnClick arms the box,
 * CaptureKey turns the next key into a binding or rejects it on a conflict, and CaptureChar then
 * replaces the display character. All of this changes only the box's own copy; CommitBinding
 * writes it to the shared bindings and RefreshFromList reads it back from them.
 */
#include "Menus/Framework/MenuActionInputBox.h"

#include "Menus/Framework/MenuButton.h"

namespace GameMenu {

namespace {

constexpr int kKeyShift = 16;
constexpr int kKeyControl = 17;
constexpr int kKeyLeftAlt = 164;
constexpr int kKeyRightAlt = 165;

// The modifier action held now, from the control's key-state table; the first match wins.
int HeldModifier(IKeyBindings& bindings) {
    // Only one modifier fits in a binding, so the order decides: with Control and Shift both held
    // the result is Control, 57.
    for (int action : {KeyBinding::kModifierControl, KeyBinding::kModifierLeftAlt, KeyBinding::kModifierRightAlt,
                       KeyBinding::kModifierShift}) {
        if (bindings.IsActionDown(action)) return action;
    }
    return -1;
}

}  // namespace

CMenuActionInputBox::CMenuActionInputBox(TRefPtr<CTexture> normal, TRefPtr<CTexture> second, float x, float y,
                                         int action)
    : m_normal(std::move(normal)), m_second(std::move(second)), m_action(action) {
    float position[2] = {x, y};
    float width = kWidth, height = kHeight;
    // Snapped before use, so that the sprite and the text rectangle start from the same adjusted
    // position and size.
    SnapRectToPixels(position, &width, &height);
    x = position[0];
    y = position[1];
    InitMenuSprite(m_sprite, m_normal, width, height, x, y);
    const float W = float(ViewportW()), H = float(ViewportH());
    // The right edge is measured from the already truncated left one. On a viewport 1024 wide, x =
    // 0.5 and a width of 150/1024 give left 512 and right 662.
    m_textRect.left = LONG(W * x);
    m_textRect.right = LONG(float(m_textRect.left) + W * width);
    m_textRect.top = LONG(H * y);
    m_textRect.bottom = LONG(float(m_textRect.top) + H * height);
    m_font = GetMenuFont();
    // SetInput raises the active flag, so a new box reads as changed until ClearActive is called.
    SetInput(KeyBindings().GetBinding(m_action));
}

CMenuActionInputBox::~CMenuActionInputBox() { m_sprite.Release(); }

void CMenuActionInputBox::Draw() {
    if (m_sprite.GetTexture()) Canvas().DrawSprite(m_sprite, nullptr);
    DrawText();
}

void CMenuActionInputBox::DrawText() {
    // The scroll offset is a fraction of the screen height and is applied only while drawing;
    // m_textRect keeps its unscrolled place. At a height of 768, an offset of -0.03125 lifts the
    // text by 24 pixels.
    const float shift = float(BackBufferH()) * m_textOffset;
    const LONG top = LONG(float(m_textRect.top) + shift);
    const LONG bottom = LONG(float(m_textRect.bottom) + shift);
    const char* text = m_capturing ? MenuText(kPromptText) : m_text.c_str();
    Canvas().DrawTextInRect(m_textRect.left, top, m_textRect.right, bottom, text, kTextGold, m_font.Get(), true);
}

bool CMenuActionInputBox::OnMouseMove(float x, float y) {
    if (m_sprite.IsInside(int(x), int(y))) {
        m_sprite.SetTexture(m_second);
        return true;
    }
    // While capturing, the box keeps its second picture even when the mouse is elsewhere.
    m_sprite.SetTexture(m_capturing ? m_second : m_normal);
    return false;
}

bool CMenuActionInputBox::OnClick(float x, float y) {
    m_capturing = m_sprite.IsInside(int(x), int(y));
    return m_capturing;
}

void CMenuActionInputBox::ScrollBy(float dy) {
    m_sprite.SetPosition(m_sprite.GetX(), m_sprite.GetY() + dy);
    m_textOffset += dy;
}

void CMenuActionInputBox::SetPosition(float x, float y) {
    m_sprite.SetPosition(x, y);
    const float W = float(ViewportW()), H = float(ViewportH());
    m_textRect.left = LONG(W * x);
    m_textRect.top = LONG(H * y);
    m_textRect.right = LONG(W * kWidth + float(m_textRect.left));
    m_textRect.bottom = LONG(H * kHeight + float(m_textRect.top));
}

bool CMenuActionInputBox::CaptureKey(const char* key) {
    if (!key) return false;
    IKeyBindings& bindings = KeyBindings();
    // Virtual-key codes run to 255: read the byte unsigned.
    const int k = static_cast<unsigned char>(key[0]);
    // A modifier alone is no binding; the box goes on waiting for the key.
    if (k == kKeyControl || k == kKeyShift || k == kKeyLeftAlt || k == kKeyRightAlt) return true;
    // The new binding is built directly in m_binding, so the old one is kept to put back if
    // another action has the same key and modifier.
    const KeyBinding saved = m_binding;
    m_binding.modifier = HeldModifier(bindings);
    // Also sets a provisional display character from the key code, which stays if no character
    // message follows.
    m_binding.SetKey(k);
    m_waitingForChar = true;
    m_capturing = false;
    if (bindings.FindConflict(m_action, m_binding) != -1) {
        m_binding = saved;
        m_waitingForChar = false;
        return false;
    }
    m_text = bindings.GetText(m_binding);
    m_active = true;
    return true;
}

bool CMenuActionInputBox::CaptureChar(const char* text) {
    if (!m_waitingForChar || !text) return true;
    // Cleared first, so one key press takes at most one character.
    m_waitingForChar = false;
    m_binding.SetChar(static_cast<unsigned char>(text[0]));
    m_text = KeyBindings().GetText(m_binding);
    m_active = true;
    return true;
}

void CMenuActionInputBox::CommitBinding() {
    if (!KeyBindings().SetBinding(m_action, m_binding))
        MenuLog("GameMenu::CMenuActionInputBox::CommitBinding", "Action %d is not in the key bindings", m_action);
}

bool CMenuActionInputBox::KeyTypesCharacter(int key, int modifier) {
    // Shift with A passes this test, Control with A does not.
    if (modifier != -1 && modifier != KeyBinding::kModifierShift) return false;
    if (key == 8 || key == 9 || key == 13 || key == 27 || key == 32) return true;
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return true;
    if (key >= 0x60 && key <= 0x6F) return true;  // the numeric pad's digits and operators
    // The punctuation keys of the main block.
    return (key >= 0xBA && key <= 0xC0) || (key >= 0xDB && key <= 0xDF) || key == 0xE2;
}

// Drops whatever was captured but not yet committed.
void CMenuActionInputBox::RefreshFromList() { SetInput(KeyBindings().GetBinding(m_action)); }

void CMenuActionInputBox::SetInput(const KeyBinding& binding) {
    m_binding = binding;
    m_text = KeyBindings().GetText(m_binding);
    m_active = true;
}

}  // namespace GameMenu
