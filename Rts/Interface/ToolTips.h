// Tool-tips: a box of text lines beside the pointer once it has rested for the set delay. The base
// does the timing and turns the lines into the shown box (line breaks, colour codes); the battle's
// manager says which lines: the info panel's, the HUD's or the hovered unit's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Rts/UnitHandle.h"

struct T_ToolTipLine {
    std::string text;
    std::uint32_t colour = 0xFFFFFFFFu;
};

// "|n" breaks a line; "##" and six hex digits anywhere in a line give it that (opaque) colour and
// are taken out. Without a code the first line is cyan, the others white. At most maxLines.
std::vector<T_ToolTipLine> PrepareToolTipLines(const std::vector<std::string>& lines, std::size_t maxLines);

class CZRBaseToolTipManager {
public:
    static constexpr std::uint32_t kFirstLineColour = 0xFF00FFFFu;
    static constexpr std::uint32_t kFrameColour = 0xFF7F7FFFu;

    CZRBaseToolTipManager();
    virtual ~CZRBaseToolTipManager() = default;
    CZRBaseToolTipManager(const CZRBaseToolTipManager&) = delete;
    CZRBaseToolTipManager& operator=(const CZRBaseToolTipManager&) = delete;

    virtual void RefreshPlacement() {}
    // The rest timer: now in ms, the pointer in pixels, the primary button's press this frame.
    virtual void Update(std::uint32_t now, int x, int y, bool primaryPressed);
    virtual void Render(std::uint32_t now);
    virtual void Reset();
    virtual void Show();
    virtual bool GetLines(std::vector<std::string>* lines) = 0;
    virtual bool IsOutOfDate() { return true; }
    virtual bool HasPointerMoved(int x, int y, bool primaryPressed) const;

    void SetEnabled(bool on) { m_enabled = on; }
    void SetDelayMs(std::uint32_t ms) { m_delayMs = ms; }
    void SetMaxLines(std::size_t n) { m_maxLines = n; }
    bool IsShown() const { return m_shown; }
    bool HasContent() const { return m_hasContent; }
    bool IsResting() const { return m_resting; }
    const std::vector<T_ToolTipLine>& GetShownLines() const { return m_shownLines; }
    int GetRenderCount() const { return m_renders; }

protected:
    std::uint32_t m_restStart = 0;
    bool m_resting = false;
    bool m_shown = false;
    bool m_hasContent = false;
    float m_delayFactor = 1.0f;
    bool m_enabled = true;
    std::uint32_t m_delayMs = 0;
    std::size_t m_maxLines = 23;
    std::vector<T_ToolTipLine> m_shownLines;
    int m_lastX = -1, m_lastY = -1;
    int m_renders = 0;
};

// The battle's tool-tips.
class CRTSToolTipManager : public CZRBaseToolTipManager {
public:
    // The sources this frame; the holder fills them before the update.
    struct T_Sources {
        bool interfaceEnabled = true;
        int interfaceMode = 0;
        int panelTextId = -1;  // an info-panel entry under the pointer
        std::vector<std::string> panelTextLines;
        RTSObjectHandle panelUnit;
        bool pointerOverInterface = false;
        const std::vector<std::string>* hudLines = nullptr;
        RTSObjectHandle worldUnit;
    };
    void SetSources(const T_Sources& sources) { m_sources = sources; }
    // Laid out again every frame while set.
    void SetRefresh(bool on) { m_refresh = on; }

    void Update(std::uint32_t now, int x, int y, bool primaryPressed) override;
    bool GetLines(std::vector<std::string>* lines) override;
    bool IsOutOfDate() override;
    const RTSObjectHandle& GetSourceUnit() const { return m_sourceUnit; }

private:
    static std::vector<std::string> UnitLines(const RTSObjectHandle& unit);
    T_Sources m_sources;
    bool m_refresh = false;
    RTSObjectHandle m_sourceUnit;
    int m_textId = -1;
    std::vector<std::string> m_currentLines;
};
