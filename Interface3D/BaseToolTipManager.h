// The tool-tip box both game interfaces share: a textured background, a four-line frame and a
// fixed number of text lines, shown once the mouse has rested for the configured delay and kept on
// the screen. What the lines say comes from the interface that derives from it (CollectText), and
// how the box is laid out from its Show.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Comun/Vector.h"

namespace uInterface {
class CLine;
class FillQuad;
class Text3D;
}  // namespace uInterface

// The tool-tip values of the battle constants table, with the values used when it names none.
struct TToolTipConstants {
    std::string backgroundName = "caja_tooltip.dds";
    std::int32_t textSize = 8;
    std::int32_t maxTips = 23;
    float margin = 0.95f;        // MARGEN_BACKGROUND
    float lateralBlur = 0.5f;    // LATERALBLURPERCENTAGE
};

// The constants table sits above the toolkit: its owner installs a reader of the current values.
using ToolTipConstantsSource = TToolTipConstants (*)();
// Null puts the built-in values back.
void SetToolTipConstantsSource(ToolTipConstantsSource source);
TToolTipConstants GetToolTipConstants();

class CZRBaseToolTipManager {
public:
    static constexpr float kDepth = 25.0f;
    static constexpr std::uint32_t kBorderColour = 0xFF7F7FFFu;
    static constexpr std::uint32_t kFirstLineColour = 0xFF00FFFFu;
    static constexpr std::uint32_t kLineColour = 0xFFFFFFFFu;
    // The most lines a box holds whatever the table says (a line is a widget).
    static constexpr std::int32_t kLineLimit = 256;

    using Clock = std::uint32_t (*)();

    // Reads BACKGROUND_NAME, TOOL_TIP_TEXT_SIZE and MAX_TIPS and makes the drawing objects.
    explicit CZRBaseToolTipManager(const char* face = "Verdana");
    virtual ~CZRBaseToolTipManager();
    CZRBaseToolTipManager(const CZRBaseToolTipManager&) = delete;
    CZRBaseToolTipManager& operator=(const CZRBaseToolTipManager&) = delete;

    // Hides the lines and the frame.
    virtual void Hide();
    // Every piece of the box takes its world place anew from where it lies on the screen, so the
    // box stays beside the pointer while the camera moves.
    virtual void RefreshPlacement();
    // Once per frame: a moved mouse resets; a resting one starts the timer and, past the delay,
    // shows the box once for this rest.
    virtual void Update();
    // Draws the box, depth testing off, while shown, visible and rested past delay x factor.
    virtual void Render();
    // When CanReset: timing and shown cleared.
    virtual void Reset();
    virtual void Show() = 0;
    // Fills lines for whatever is under the mouse; true when a source answered.
    virtual bool CollectText(std::vector<std::string>& lines) = 0;
    virtual bool CanReset() { return true; }
    // The mouse differs from the last frame's, or the left button went down this frame.
    virtual bool MouseMoved();
    // Pulls a box that sticks out at the left, top or right edge back onto the screen.
    virtual void Place();

    // ---- Line codes
    // Cuts every line at each "|n"; the rest becomes the next line.
    static void SplitLines(std::vector<std::string>& lines);
    // A line's colour: the first "##" with six hexadecimal digits after it gives it (alpha 255)
    // and the eight characters leave the line; without a code, def. Fewer than six digits leave
    // the line as it is.
    static std::uint32_t TakeColourCode(std::string& line, std::uint32_t def);
    // Splits, colours and writes the lines into the text widgets (at most MAX_TIPS: the rest is
    // dropped); the line count follows.
    void FillLines(std::vector<std::string> lines);

    // ---- State
    bool IsTiming() const { return m_timing; }
    bool IsShown() const { return m_shown; }
    bool IsVisible() const { return m_visible; }
    int GetLineCount() const { return m_lineCount; }
    float GetDelayFactor() const { return m_delayFactor; }
    std::uint32_t GetRestStart() const { return m_restStart; }
    const TToolTipConstants& GetConstants() const { return m_constants; }
    uInterface::FillQuad* GetBackground() const { return m_background.get(); }
    uInterface::CLine* GetBorder(int i) const { return m_border[static_cast<std::size_t>(i)].get(); }
    uInterface::Text3D* GetLine(int i) const;
    int GetLineCapacity() const { return static_cast<int>(m_lines.size()); }
    // Tests step the rest by a clock of their own; null puts the real time back.
    void SetClock(Clock clock);
    std::uint32_t Now() const { return m_clock(); }

protected:
    // The mouse in pixels and whether the left button went down this frame; the interface above
    // knows its input.
    virtual void ReadMouse(int* x, int* y, bool* leftPressed) const = 0;
    // Sizes the box round the filled lines and puts it beside the mouse, kept on the screen;
    // false when the camera ray through the mouse misses the box's plane.
    bool LayOutBox(int mouseX, int mouseY, float lineGap, float linePadding);
    // Every piece of the box moved by delta.
    void MoveBox(const vector3<float>& delta);
    // The point of the background's plane under a pixel; false when the camera ray misses it.
    bool PlanePointAt(int px, int py, vector3<float>* point) const;

    TToolTipConstants m_constants;
    std::unique_ptr<uInterface::FillQuad> m_background;
    std::unique_ptr<uInterface::CLine> m_border[4];
    std::vector<std::unique_ptr<uInterface::Text3D>> m_lines;
    std::uint32_t m_restStart = 0;
    bool m_timing = false;
    bool m_shown = false;
    bool m_visible = false;
    int m_lineCount = 0;
    float m_delayFactor = 1.0f;

private:
    Clock m_clock;
    int m_lastMouseX = -1;
    int m_lastMouseY = -1;
};
