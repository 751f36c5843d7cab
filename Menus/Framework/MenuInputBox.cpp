/*
 * Edits and draws one line of text whose visible part starts at m_firstVisible and whose caret is
 * an index between characters. Typing, arrow keys and SetText change the text or caret and then
 * call KeepCaretVisible, which shifts the visible start; Draw and MeasureShown work from the same
 * display form, so password text is measured as asterisks. The box position is held in fractions
 * of the screen and the text position in pixels. OnMouseMove also drives the caret's blinking. The
 * integer variant filters characters and puts its value in range on clicks.
 */
#include "Menus/Framework/MenuInputBox.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "Menus/Framework/MenuButton.h"
#include "Services/GameTimer.h"

namespace GameMenu {

namespace {

constexpr unsigned char kBackspace = 8;
constexpr unsigned char kTab = 9;
constexpr unsigned char kEnter = 13;
constexpr unsigned char kBlank = 32;
constexpr unsigned char kDelete = 127;
// These two are virtual-key codes for OnKeyPressed. As characters the same values are the percent
// sign and the apostrophe, which OnChar inserts as text.
constexpr unsigned char kKeyLeft = 0x25;
constexpr unsigned char kKeyRight = 0x27;

}  // namespace

CMenuInputBox::CMenuInputBox(TRefPtr<CTexture> normal, TRefPtr<CTexture> active, float x, float y, float width,
                             float height, int maxLength)
    : m_normal(std::move(normal)), m_activeTexture(std::move(active)), m_maxLength(maxLength) {
    float position[2] = {x, y};
    // Position and size are passed by pointer, so everything below must use them as they stand
    // after this call.
    SnapRectToPixels(position, &width, &height);
    m_x = position[0];
    m_y = position[1];
    m_textWidth = width;
    InitMenuSprite(m_sprite, m_normal, width, height, m_x, m_y);
    const float W = float(ViewportW()), H = float(ViewportH());
    // From here on the text position is in pixels: x = 0.25 on a 1024-pixel width gives 0.254 *
    // 1024 = 260.096, which Draw floors to 260.
    m_textX = (m_x + kTextInset) * W;
    m_textY = m_y * H;
    m_clip = ClipRect{int(m_textX), int(m_textY), int(W * width), int(H * height)};
    m_font = GetMenuFont();
}

CMenuInputBox::~CMenuInputBox() { m_sprite.Release(); }

std::string CMenuInputBox::DisplayForm() const {
    return m_password ? std::string(m_text.size(), '*') : m_text;
}

std::string CMenuInputBox::GetShownText() const {
    // Password asterisks scroll with the text, so the caret stays over the character it is at.
    const std::string shown = DisplayForm();
    // Bounded on both sides, because substr throws when its start lies beyond the end of the
    // string.
    const std::size_t first = std::min<std::size_t>(std::size_t(std::max(0, m_firstVisible)), shown.size());
    return shown.substr(first);
}

// Width in pixels of a run of the displayed characters. An empty run, a start outside the text or
// a negative answer from the canvas counts as 0.
int CMenuInputBox::MeasureShown(int from, int count) const {
    if (count <= 0) return 0;
    const std::string shown = DisplayForm();
    if (from < 0 || std::size_t(from) >= shown.size()) return 0;
    const int width = Canvas().GetTextWidth(shown.substr(std::size_t(from), std::size_t(count)).c_str(), m_font.Get());
    return std::max(0, width);
}

void CMenuInputBox::Draw() {
    IMenuCanvas& canvas = Canvas();
    if (m_sprite.GetTexture()) canvas.DrawSprite(m_sprite, nullptr);
    // A whole pixel column keeps the text and the clip's left edge together. The clip's corner is
    // renewed on each draw because SetPosition and ScrollBy move just the text coordinates.
    m_textX = std::floor(m_textX);
    m_clip.left = int(m_textX);
    m_clip.top = int(m_textY);
    canvas.SetScissor(m_clip.left, m_clip.top, m_clip.width, m_clip.height);
    canvas.DrawText(GetShownText().c_str(), m_textX, m_textY, kTextGold, m_font.Get());
    if (m_caretVisible) {
        // The caret stands after the visible characters before it: in "hello" with first visible 1
        // and caret 3, it is offset by the width of "el".
        const float caretX = m_textX + float(MeasureShown(m_firstVisible, m_caret - m_firstVisible));
        canvas.DrawText("|", caretX, m_textY, kTextGold, m_font.Get());
    }
    canvas.DisableScissor();
}

bool CMenuInputBox::OnMouseMove(float x, float y) {
    if (m_disabled) return false;
    if (m_editing) {
        // Time is added per call, so the blink rate relies on one call per frame. The caret shows
        // from 0 to 499 ms, hides from 500 to 999, and shows again at 1000.
        m_blinkTime += unsigned(std::max(0, GetFrameDelta()));
        m_caretVisible = (m_blinkTime / kBlinkMs) % 2 == 0;
    } else {
        // Restarting the clock makes the next edit begin in the visible phase.
        m_blinkTime = 0;
    }
    if (m_sprite.IsInside(int(x), int(y))) {
        m_sprite.SetTexture(m_activeTexture);
        return true;
    }
    m_sprite.SetTexture(m_editing ? m_activeTexture : m_normal);
    return false;
}

bool CMenuInputBox::OnClick(float x, float y) {
    if (m_disabled) return false;
    if (m_sprite.IsInside(int(x), int(y))) {
        m_editing = true;
        return true;
    }
    // A click outside ends the edit but is reported as not taken, leaving it free for another
    // element.
    m_editing = false;
    m_caretVisible = false;
    return false;
}

void CMenuInputBox::ResetState() {
    // Enable lifts the disabling but does not resume the edit that ends here.
    m_disabled = true;
    m_editing = false;
    m_caretVisible = false;
}

void CMenuInputBox::ScrollBy(float dy) {
    m_y += dy;
    m_sprite.SetPosition(m_sprite.GetX(), m_sprite.GetY() + dy);
    m_textY += float(ViewportH()) * dy;
}

void CMenuInputBox::SetPosition(float x, float y) {
    m_x = x;
    m_y = y;
    m_sprite.SetPosition(x, y);
    m_textX = (x + kTextInset) * float(ViewportW());
    m_textY = y * float(ViewportH());
}

bool CMenuInputBox::OnChar(const char* text) {
    if (!text) return false;
    // Unsigned, so that bytes from 128 up count as text; as negative values they would fall below
    // the blank and be dropped.
    unsigned char c = static_cast<unsigned char>(text[0]);
    // The erase and insert below need an index within the text, since std::string throws for one
    // past its end.
    m_caret = std::clamp(m_caret, 0, int(m_text.size()));
    if (c == kBackspace) {
        if (!m_text.empty() && m_caret > 0) {
            m_text.erase(std::size_t(m_caret - 1), 1);
            --m_caret;
            KeepCaretVisible();
            m_active = true;
        }
        return true;
    }
    // Enter, Tab, Escape and the other control characters are keys, not text.
    if (c < kBlank || c == kDelete) return true;
    if (c == kBlank && !m_blanksAllowed) c = '_';
    // A full field still swallows the character: the call returns true, but the text and the
    // active flag stay as they were.
    if (int(m_text.size()) < m_maxLength) {
        m_text.insert(std::size_t(m_caret), 1, static_cast<char>(c));
        ++m_caret;
        KeepCaretVisible();
        m_active = true;
    }
    return true;
}

bool CMenuInputBox::OnKeyPressed(const char* key) {
    if (!key) return false;
    const unsigned char code = static_cast<unsigned char>(key[0]);
    // An arrow at either end of the text moves nothing yet still counts as used.
    if (code == kKeyLeft) {
        if (m_caret > 0) --m_caret;
    } else if (code == kKeyRight) {
        if (m_caret < int(m_text.size())) ++m_caret;
    } else {
        return false;
    }
    KeepCaretVisible();
    return true;
}

void CMenuInputBox::SetEditing(bool editing) {
    m_editing = editing;
    if (!editing) m_caretVisible = false;
}

// The text is taken whole, even when it is longer than the maximum length; that limit applies to
// typing.
void CMenuInputBox::SetText(const std::string& text) {
    m_text = text;
    m_caret = int(m_text.size());
    // A shorter text must not leave the field scrolled past its end.
    m_firstVisible = 0;
    KeepCaretVisible();
}

void CMenuInputBox::Clear() {
    m_text.clear();
    m_caret = 0;
    m_firstVisible = 0;
    m_active = true;
}

void CMenuInputBox::SetWidth(float width) {
    const int pixels = int(float(ViewportW()) * width);
    m_sprite.SetPixelWidth(pixels);
    // The width is read back from the sprite, so the fraction matches the whole number of pixels
    // and not the requested value.
    m_textWidth = m_sprite.GetFractionWidth();
    m_clip.width = pixels;
}

// Shifts the visible start by the least that shows the caret. With characters 10 pixels wide, a
// 1000-pixel screen, a field width of 0.1 and the caret at 12, the start advances from 0 to 3,
// where 4 + 90 first fits into 100. The loop ends because each pass brings the start closer to the
// caret.
void CMenuInputBox::KeepCaretVisible() {
    const float W = float(ViewportW());
    for (;;) {
        if (m_caret <= m_firstVisible) {
            // One step back reveals the character just left of the caret, which is the one
            // Backspace would remove.
            if (m_firstVisible > 0) --m_firstVisible;
            return;
        }
        const int width = MeasureShown(m_firstVisible, m_caret - m_firstVisible);
        if (kTextInset * W + float(width) <= m_textWidth * W) return;
        ++m_firstVisible;
    }
}

CMenuIntegerInputBox::CMenuIntegerInputBox(TRefPtr<CTexture> normal, TRefPtr<CTexture> active, float x, float y,
                                           int minimum, int maximum)
    : CMenuInputBox(std::move(normal), std::move(active), x, y, kWidth, kHeight, kMaxLength), m_minimum(minimum),
      m_maximum(maximum) {}

bool CMenuIntegerInputBox::OnChar(const char* text) {
    if (!text) return false;
    const unsigned char c = static_cast<unsigned char>(text[0]);
    if (c == kEnter) {
        SetEditing(false);
        return true;
    }
    // Other characters, the minus sign included, are swallowed: reported as handled without
    // reaching the text.
    if (c == kBackspace || (c >= '0' && c <= '9')) return CMenuInputBox::OnChar(text);
    return true;
}

// The base class decides first whether editing goes on. The range is not enforced during typing,
// so a half-typed number is left alone until a click ends the edit.
bool CMenuIntegerInputBox::OnClick(float x, float y) {
    const bool took = CMenuInputBox::OnClick(x, y);
    if (!IsEditing()) {
        ClampValue();
        return false;
    }
    return took;
}

bool CMenuIntegerInputBox::ReadValue(int& value) const {
    const char* begin = m_text.data();
    const char* end = begin + m_text.size();
    while (begin != end && (*begin == ' ' || *begin == '\t')) ++begin;
    // from_chars accepts neither leading blanks nor a plus sign, so both are stepped over first.
    if (begin != end && *begin == '+') ++begin;
    // Parsing stops at the first character that is no digit, so "12ab" reads as 12. On failure the
    // value is not written, and callers use the minimum instead.
    const std::from_chars_result result = std::from_chars(begin, end, value);
    return result.ec == std::errc();
}

int CMenuIntegerInputBox::GetValue() const {
    int value = 0;
    return ReadValue(value) ? value : m_minimum;
}

void CMenuIntegerInputBox::SetValue(int value) { SetText(std::to_string(value)); }

// With a range of 1 to 100, an empty text becomes 1 and "250" becomes 100, but "99999999999"
// overflows, cannot be read and also becomes 1. A value in range keeps its typed form, such as
// "007".
void CMenuIntegerInputBox::ClampValue() {
    int value = 0;
    if (!ReadValue(value) || value < m_minimum) {
        SetValue(m_minimum);
    } else if (value > m_maximum) {
        SetValue(m_maximum);
    }
}

}  // namespace GameMenu
