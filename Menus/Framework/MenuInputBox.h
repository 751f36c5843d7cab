// The one-line text field of the menu screens: a framed picture with a text that scrolls
// horizontally when wider than the field, a blinking caret, caret movement, backspace, a maximum
// length, an optional password display and an optional ban on blanks. A click inside starts
// editing, a click anywhere outside ends it; the screen forwards characters and keys while
// IsEditing. CMenuIntegerInputBox takes digits only and keeps its number in a range.
#pragma once

#include <string>

#include "Menus/Framework/Element.h"
#include "Menus/Framework/MenuServices.h"

namespace GameMenu {

class CMenuInputBox : public Element {
public:
    // The text starts this far (fraction of the screen width) right of the box's left edge.
    static constexpr float kTextInset = 0.004f;
    // The caret's blink phase, on then off.
    static constexpr unsigned kBlinkMs = 500;

    CMenuInputBox(TRefPtr<CTexture> normal, TRefPtr<CTexture> active, float x, float y, float width, float height,
                  int maxLength);
    ~CMenuInputBox() override;

    void Draw() override;
    bool OnMouseMove(float x, float y) override;
    bool OnClick(float x, float y) override;
    void ResetState() override;
    void Enable() override { m_disabled = false; }
    void ScrollBy(float dy) override;
    void SetPosition(float x, float y) override;

    // A typed character (the first byte of the text). Backspace removes the character before the
    // caret; Enter, Tab and other control characters are not text. True when the message was
    // handled.
    virtual bool OnChar(const char* text);
    // A key-down record (its first byte the virtual-key code): the left and right arrows move the
    // caret. True only for the keys the box uses.
    virtual bool OnKeyPressed(const char* key);

    bool IsEditing() const { return m_editing; }
    void SetEditing(bool editing);
    void StartEditing() { m_editing = true; }
    std::string GetText() const { return m_text; }
    // Does not raise the active flag; the caret goes to the end and the field scrolls from the
    // start so that it is visible.
    void SetText(const std::string& text);
    // Raises the active flag.
    void Clear();
    void SetWidth(float width);
    // Existing text is not cut.
    void SetMaxLength(int maxLength) { m_maxLength = maxLength; }
    void SetPasswordMode() { m_password = true; }
    void DisallowSpaces() { m_blanksAllowed = false; }
    void KeepCaretVisible();

    bool IsDisabled() const { return m_disabled; }
    bool IsCaretVisible() const { return m_caretVisible; }
    int GetCaret() const { return m_caret; }
    int GetFirstVisible() const { return m_firstVisible; }
    int GetMaxLength() const { return m_maxLength; }
    float GetTextX() const { return m_textX; }
    float GetTextY() const { return m_textY; }
    const C_Sprite2D& GetSprite() const { return m_sprite; }
    CTexture* GetShownTexture() const { return m_sprite.GetTexture(); }
    // What the field shows from the first visible character: the text, or one '*' per character.
    std::string GetShownText() const;

    struct ClipRect {
        int left = 0, top = 0, width = 0, height = 0;
    };
    const ClipRect& GetClipRect() const { return m_clip; }

protected:
    // The text as shown, whole (asterisks in password mode).
    std::string DisplayForm() const;
    int MeasureShown(int from, int count) const;

    TRefPtr<CTexture> m_normal;
    TRefPtr<CTexture> m_activeTexture;
    C_Sprite2D m_sprite;
    MenuFont m_font;
    float m_textWidth = 0.0f;
    float m_x = 0.0f, m_y = 0.0f;
    float m_textX = 0.0f, m_textY = 0.0f;
    ClipRect m_clip;
    bool m_disabled = false;
    bool m_editing = false;
    std::string m_text;
    bool m_caretVisible = false;
    unsigned m_blinkTime = 0;
    int m_caret = 0;
    bool m_password = false;
    int m_maxLength = 0;
    int m_firstVisible = 0;
    bool m_blanksAllowed = true;
};

// While a box is being edited, a screen's typing goes to it: true when the box took the character
// or key (whatever the box made of it), false when it is not being edited.
inline bool TypeIntoEditedBox(CMenuInputBox* box, const char* text) {
    if (!box || !box->IsEditing()) return false;
    box->OnChar(text);
    return true;
}
inline bool KeyIntoEditedBox(CMenuInputBox* box, const char* key) {
    if (!box || !box->IsEditing()) return false;
    box->OnKeyPressed(key);
    return true;
}

class CMenuIntegerInputBox : public CMenuInputBox {
public:
    // 138 x 20 pixels on 1024 x 768, at most 15 characters.
    static constexpr float kWidth = 0.134765625f;
    static constexpr float kHeight = 0.026041666f;
    static constexpr int kMaxLength = 15;

    CMenuIntegerInputBox(TRefPtr<CTexture> normal, TRefPtr<CTexture> active, float x, float y, int minimum,
                         int maximum);

    // Enter ends editing (without clamping); only digits reach the text.
    bool OnChar(const char* text) override;
    // A click that leaves the box not editing brings the value into range.
    bool OnClick(float x, float y) override;

    // The text as a number; an empty text, or one beyond a 32-bit integer, reads as the minimum.
    int GetValue() const;
    void SetValue(int value);
    void ClampValue();

    int GetMinimum() const { return m_minimum; }
    int GetMaximum() const { return m_maximum; }

private:
    // False when the text is no 32-bit decimal integer.
    bool ReadValue(int& value) const;

    int m_minimum = 0;
    int m_maximum = 0;
};

}  // namespace GameMenu
