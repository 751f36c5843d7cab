#include "Rts/Interface/ToolTips.h"

#include <cctype>

#include "Rts/BaseUnit.h"

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (l >= 'a' && l <= 'f') return l - 'a' + 10;
    return -1;
}

// Takes a "##rrggbb" out of the text; true when there was one.
bool TakeColourCode(std::string* text, std::uint32_t* colour) {
    for (std::size_t at = text->find("##"); at != std::string::npos; at = text->find("##", at + 1)) {
        if (at + 8 > text->size()) return false;
        std::uint32_t rgb = 0;
        bool hex = true;
        for (std::size_t i = 0; i < 6 && hex; ++i) {
            const int d = HexDigit((*text)[at + 2 + i]);
            hex = d >= 0;
            rgb = rgb << 4 | static_cast<std::uint32_t>(d < 0 ? 0 : d);
        }
        if (!hex) continue;
        text->erase(at, 8);
        *colour = 0xFF000000u | rgb;
        return true;
    }
    return false;
}

}  // namespace

std::vector<T_ToolTipLine> PrepareToolTipLines(const std::vector<std::string>& lines, std::size_t maxLines) {
    std::vector<std::string> split;
    for (const std::string& line : lines) {
        std::size_t from = 0;
        for (std::size_t at = line.find("|n"); at != std::string::npos; at = line.find("|n", from)) {
            split.push_back(line.substr(from, at - from));
            from = at + 2;
        }
        split.push_back(line.substr(from));
    }
    // More lines than text widgets: the surplus is dropped.
    if (split.size() > maxLines) split.resize(maxLines);
    std::vector<T_ToolTipLine> out;
    out.reserve(split.size());
    for (std::size_t i = 0; i < split.size(); ++i) {
        T_ToolTipLine line;
        line.text = split[i];
        line.colour = i == 0 ? CZRBaseToolTipManager::kFirstLineColour : 0xFFFFFFFFu;
        TakeColourCode(&line.text, &line.colour);
        out.push_back(std::move(line));
    }
    return out;
}

CZRBaseToolTipManager::CZRBaseToolTipManager() = default;

bool CZRBaseToolTipManager::HasPointerMoved(int x, int y, bool primaryPressed) const {
    return x != m_lastX || y != m_lastY || primaryPressed;
}

void CZRBaseToolTipManager::Update(std::uint32_t now, int x, int y, bool primaryPressed) {
    if (!m_enabled) return;
    const bool moved = HasPointerMoved(x, y, primaryPressed);
    m_lastX = x, m_lastY = y;
    if (moved) {
        Reset();
        return;
    }
    if (!m_resting) {
        m_resting = true;
        m_restStart = now;
    }
    // With no delay the box comes on the first resting frame.
    if (now - m_restStart >= m_delayMs && !m_shown) {
        m_shown = true;
        Show();
    }
}

void CZRBaseToolTipManager::Reset() {
    if (!IsOutOfDate()) return;
    m_resting = false;
    m_shown = false;
}

void CZRBaseToolTipManager::Show() {
    std::vector<std::string> lines;
    if (!GetLines(&lines) || lines.empty()) {
        m_hasContent = false;
        m_shownLines.clear();
        return;
    }
    m_hasContent = true;
    m_shownLines = PrepareToolTipLines(lines, m_maxLines);
}

void CZRBaseToolTipManager::Render(std::uint32_t now) {
    if (!m_shown || !m_hasContent) return;
    if (now - m_restStart < static_cast<std::uint32_t>(static_cast<float>(m_delayMs) * m_delayFactor)) return;
    ++m_renders;
}

void CRTSToolTipManager::Update(std::uint32_t now, int x, int y, bool primaryPressed) {
    if (!m_sources.interfaceEnabled) return;
    CZRBaseToolTipManager::Update(now, x, y, primaryPressed);
    if (m_refresh && m_shown) Show();
}

std::vector<std::string> CRTSToolTipManager::UnitLines(const RTSObjectHandle& unit) {
    const C_RTSBaseUnit* u = unit.GetUnit();
    return u ? u->GetLabelLines() : std::vector<std::string>{};
}

bool CRTSToolTipManager::GetLines(std::vector<std::string>* lines) {
    m_delayFactor = 1.0f;
    lines->clear();
    const T_Sources& s = m_sources;
    if (!s.interfaceEnabled || (s.interfaceMode != 0 && s.interfaceMode != 1)) {
        m_sourceUnit.Reset();
        m_textId = -1;
        return true;
    }
    if (s.panelTextId != -1) {
        *lines = s.panelTextLines;
        m_textId = s.panelTextId;
        m_sourceUnit.Reset();
        m_currentLines = *lines;
    } else if (s.panelUnit.GetUnit()) {
        *lines = UnitLines(s.panelUnit);
        m_sourceUnit = s.panelUnit;
    } else if (s.pointerOverInterface && s.hudLines && !s.hudLines->empty()) {
        *lines = *s.hudLines;
        m_sourceUnit.Reset();
        m_textId = -1;
        m_currentLines = *lines;
    } else if (s.worldUnit.GetUnit()) {
        *lines = UnitLines(s.worldUnit);
        m_sourceUnit = s.worldUnit;
    } else {
        m_sourceUnit.Reset();
        m_textId = -1;
    }
    return true;
}

bool CRTSToolTipManager::IsOutOfDate() {
    const T_Sources& s = m_sources;
    if (!s.interfaceEnabled) return true;
    if (m_sourceUnit.IsSet()) {
        const RTSObjectHandle& now = s.panelUnit.GetUnit() ? s.panelUnit : s.worldUnit;
        return !(now == m_sourceUnit);
    }
    if (m_textId == -1) return !(s.hudLines && *s.hudLines == m_currentLines);
    return !(s.panelTextId == m_textId && s.panelTextLines == m_currentLines);
}
