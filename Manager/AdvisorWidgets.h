// The advisor's screen widgets: a two-texture button bound to an action and the speech box with
// its frame, its text lines and its scroll bar. Positions are fractions of the screen.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Comun/RefPtr.h"
#include "Engine/Render/Sprite2D.h"

class CAdvisorButton {
public:
    CAdvisorButton(TRefPtr<CTexture> normal, TRefPtr<CTexture> highlighted, float height, float width);

    void SetPosition(float x, float y);
    void SetAction(std::function<void()> action) { m_action = std::move(action); }
    // Pointer in pixels; a press over the button runs its action. True when the pointer is on it.
    bool ProcessInput(int px, int py, bool pressed);
    void Render();
    // What a click does (the same as a press over the button).
    void Click();

    bool IsHighlighted() const { return m_highlighted; }
    float GetX() const { return m_x; }
    float GetY() const { return m_y; }
    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    // The sprite drawn now: the highlighted one while the pointer is on the button.
    const C_Sprite2D& GetSprite() const { return m_highlighted && m_lit.GetTexture() ? m_lit : m_sprite; }
    bool HasTexture() const { return m_normal.Get() != nullptr; }

private:
    TRefPtr<CTexture> m_normal;
    TRefPtr<CTexture> m_highlightedTexture;
    C_Sprite2D m_sprite;
    C_Sprite2D m_lit;
    float m_x = 0.0f, m_y = 0.0f, m_width = 0.0f, m_height = 0.0f;
    bool m_highlighted = false;
    std::function<void()> m_action;
};

class CAdvisorTextBox {
public:
    static constexpr int kFramePieces = 9;
    static constexpr int kScrollPieces = 8;

    // frame: the nine box pieces (top-left, left, bottom-left, top-right, right, bottom-right, top,
    // bottom, centre); scroll: the scroll bar's pieces. Empty references draw nothing.
    CAdvisorTextBox(float x, float y, float width, float height, float topMargin, float bottomMargin, float rightMargin,
                    std::vector<TRefPtr<CTexture>> frame, std::vector<TRefPtr<CTexture>> scroll);

    void SetText(const std::string& text);
    // The lines are laid out again for the new width of the scroll bar.
    void Layout(float scrollBarWidth);
    void SetFontSize(int size) { m_fontSize = size; }
    void SetTextColour(std::uint32_t argb) { m_colour = argb; }
    void Render();
    bool IsOver(int px, int py) const;
    bool IsScrolling() const { return m_scrolling; }
    // Scroll bar use: a press in the bar's column scrolls one line; the pointer on the box counts.
    bool ProcessInput(int px, int py, bool held);

    const std::string& GetText() const { return m_text; }
    const std::vector<std::string>& GetLines() const { return m_lines; }
    int GetFirstLine() const { return m_firstLine; }
    int GetFontSize() const { return m_fontSize; }
    std::uint32_t GetTextColour() const { return m_colour; }
    float GetX() const { return m_x; }
    float GetY() const { return m_y; }
    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    float GetTopMargin() const { return m_topMargin; }
    float GetBottomMargin() const { return m_bottomMargin; }
    float GetRightMargin() const { return m_rightMargin; }
    float GetScrollBarWidth() const { return m_scrollBarWidth; }
    // Lines that fit between the margins.
    int GetVisibleLineCount() const;

private:
    float LineHeight() const;

    float m_x, m_y, m_width, m_height;
    float m_topMargin, m_bottomMargin, m_rightMargin;
    float m_scrollBarWidth = 0.0f;
    int m_fontSize = 14;
    std::uint32_t m_colour = 0xff000000u;
    std::string m_text;
    std::vector<std::string> m_lines;
    int m_firstLine = 0;
    bool m_scrolling = false;
    std::vector<TRefPtr<CTexture>> m_frame;
    std::vector<TRefPtr<CTexture>> m_scroll;
    std::vector<std::unique_ptr<C_Sprite2D>> m_frameSprites;
};
