// The menus' scroll bar and slider: a track between two arrows with a thumb showing an integer
// position from 0 to count - 1. Vertical bars scroll lists and text boxes; horizontal ones are the
// value sliders of the settings pages, optionally with a label on their left and ticks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Menus/Framework/Element.h"
#include "Menus/Framework/MenuServices.h"

namespace GameMenu {

class CMenuScroll : public Element {
public:
    using Textures = std::vector<TRefPtr<CTexture>>;

    // Arrows, thumb and ticks: 16 x 16 pixels on 1024 x 768.
    static constexpr float kPartWidth = 0.015625f;
    static constexpr float kPartHeight = 0.020833334f;
    static constexpr float kHorizontalTrack = 0.1640625f;
    static constexpr float kVerticalTrack = 0.4f;
    // An arrow held this long (more than) steps again.
    static constexpr unsigned kRepeatMs = 100;

    // A vertical bar of the given length (fraction of the screen height): the eight part textures
    // (track, track hovered, first arrow, hovered, second arrow, hovered, thumb, hovered).
    CMenuScroll(const Textures& eight, int maximum, float x, float y, float length);
    // The general bar. A horizontal one with a label starts labelWidth further right.
    CMenuScroll(int vertical, const Textures& eight, int maximum, float x, float y, TRefPtr<CTexture> tick,
                TRefPtr<CTexture> tickHovered, const std::string& label, float labelWidth, int toolTipId);
    ~CMenuScroll() override;

    void Draw() override;
    bool OnMouseMove(float x, float y) override;
    // Horizontal bars only: an arrow steps once.
    bool OnClick(float x, float y) override;
    void ResetState() override { m_disabled = true; }
    void Enable() override { m_disabled = false; }
    void ScrollBy(float dy) override;
    // Lays the bar out again with its top-left corner at (x, y).
    void SetPosition(float x, float y) override;

    // The scroll position, clamped to the limit, else to 0 .. count - 1.
    void SetPosition(int n);
    int GetPosition() const { return m_position; }
    // Old minus new position of the last move (positive toward 0).
    int GetLastStep() const { return m_lastStep; }
    int GetCount() const { return m_count; }
    void SetLimit(int n);
    int GetLimit() const { return m_limit; }
    bool IsDragging() const { return m_pressed; }
    // The button went down at (x, y): the track jumps and drags the thumb, an arrow steps and repeats.
    bool OnPress(float x, float y);
    // Every frame while pressed: arrow repeat, thumb drag, and the end of the press.
    void Update(float x, float y);
    void EnableWheel() { m_wheelEnabled = true; }
    bool IsWheelEnabled() const { return m_wheelEnabled; }
    // Consumes the frame's wheel delta; a notch of 120 moves two positions.
    bool OnWheel(int delta);
    // Count from a content length and a step per position (fractions along the bar); 0 when the
    // content fits the bar.
    void SetRangeFromLength(float contentLength, float step);
    void SetSize(float width, float height);
    float GetArrowWidth() const { return m_first.GetFractionWidth(); }

    bool IsVertical() const { return m_vertical != 0; }
    bool IsDisabled() const { return m_disabled; }
    int GetHeldArrow() const { return m_heldArrow; }
    bool IsDraggingThumb() const { return m_draggingThumb; }
    const C_Sprite2D& GetTrack() const { return m_track; }
    const C_Sprite2D& GetFirstArrow() const { return m_first; }
    const C_Sprite2D& GetSecondArrow() const { return m_second; }
    const C_Sprite2D& GetThumb() const { return m_thumb; }
    std::size_t GetTickCount() const { return m_ticks.size(); }
    const C_Sprite2D& GetTick(std::size_t i) const { return *m_ticks[i]; }
    float GetLabelX() const { return m_labelX; }
    float GetLabelY() const { return m_labelY; }
    const std::string& GetLabel() const { return m_label; }

private:
    void LayOut(float x, float y);
    void PlaceThumb();
    int PositionFromMouse(float x, float y) const;
    void Step(int delta);

    TRefPtr<CTexture> m_trackTexture, m_trackHovered;
    TRefPtr<CTexture> m_firstTexture, m_firstHovered;
    TRefPtr<CTexture> m_secondTexture, m_secondHovered;
    TRefPtr<CTexture> m_thumbTexture, m_thumbHovered;
    TRefPtr<CTexture> m_tickTexture, m_tickHovered;
    int m_vertical = 1;
    C_Sprite2D m_track, m_first, m_second, m_thumb;
    std::vector<std::unique_ptr<C_Sprite2D>> m_ticks;
    float m_thumbStartX = 0.0f, m_thumbStartY = 0.0f, m_thumbEndX = 0.0f, m_thumbEndY = 0.0f;
    int m_count = 0;
    int m_position = 0;
    int m_lastStep = 0;
    int m_limit = -1;
    float m_trackLength = kVerticalTrack;
    unsigned m_repeatTime = 0;
    bool m_pressed = false;
    bool m_draggingThumb = false;
    int m_heldArrow = 0;
    float m_labelX = 0.0f, m_labelY = 0.0f;
    std::string m_label;
    MenuFont m_font;
    float m_labelWidth = 0.0f;
    bool m_disabled = false;
    bool m_wheelEnabled = false;
    int m_toolTipId = 0;
};

}  // namespace GameMenu
