// The key-binding field of the keyboard settings page: one box per game action showing the key
// bound to it. A click arms the box; the next key press becomes the new binding unless another
// action already uses that key with the same modifier; the character message that follows gives
// the binding's display character. The box edits a copy and writes it back on CommitBinding.
#pragma once

#include <string>

#include "Menus/Framework/Element.h"
#include "Menus/Framework/KeyBindings.h"
#include "Menus/Framework/MenuServices.h"

namespace GameMenu {

class CMenuActionInputBox : public Element {
public:
    // 150 x 24 pixels on 1024 x 768.
    static constexpr float kWidth = 0.14648438f;
    static constexpr float kHeight = 0.03125f;
    // "Press a key", shown while capturing.
    static constexpr int kPromptText = 11500;

    CMenuActionInputBox(TRefPtr<CTexture> normal, TRefPtr<CTexture> second, float x, float y, int action);
    ~CMenuActionInputBox() override;

    void Draw() override;
    bool OnMouseMove(float x, float y) override;
    // Capturing becomes whether the point is inside: a click anywhere else ends it.
    bool OnClick(float x, float y) override;
    void ScrollBy(float dy) override;
    void SetPosition(float x, float y) override;

    bool IsCapturing() const { return m_capturing; }
    bool IsWaitingForChar() const { return m_waitingForChar; }
    // A key-down record (its first byte the virtual-key code). True when taken, or for a modifier
    // alone (the box keeps capturing); false when another action holds the key and modifier (the
    // old binding stays and capturing ends).
    bool CaptureKey(const char* key);
    // The character of the key just taken becomes the display character; always true.
    bool CaptureChar(const char* text);
    // Ends the wait for the character of the key just taken (a key that types none).
    void StopWaitingForChar() { m_waitingForChar = false; }
    void CommitBinding();
    // Whether a key press with that modifier action (-1 none) is followed by a character message:
    // printable keys alone or with Shift, and Backspace, Tab, Enter and Escape. Control and Alt
    // combinations, arrows, the editing block, function and lock keys type nothing.
    static bool KeyTypesCharacter(int key, int modifier);
    void RefreshFromList();
    // Raises the active flag.
    void SetInput(const KeyBinding& binding);
    KeyBinding GetInput() const { return m_binding; }

    int GetAction() const { return m_action; }
    const std::string& GetText() const { return m_text; }
    const C_Sprite2D& GetSprite() const { return m_sprite; }
    CTexture* GetShownTexture() const { return m_sprite.GetTexture(); }
    const RECT& GetTextRect() const { return m_textRect; }
    void DrawText();

private:
    TRefPtr<CTexture> m_normal;
    TRefPtr<CTexture> m_second;
    C_Sprite2D m_sprite;
    MenuFont m_font;
    RECT m_textRect{};
    bool m_capturing = false;
    KeyBinding m_binding;
    std::string m_text;
    float m_textOffset = 0.0f;
    bool m_waitingForChar = false;
    int m_action = 0;
};

}  // namespace GameMenu
