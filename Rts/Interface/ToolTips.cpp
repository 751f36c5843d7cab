/*
 * Supplies the base tool-tip box with lines taken from the T_Sources snapshot and decides whether
 * the shown lines still hold. The snapshot also stands in for the mouse, so SetSources has to run
 * before Update. CollectText records its choice in m_sourceUnit, m_textId and m_currentLines, and
 * IsOutOfDate compares that record with newer sources. While the interface is disabled, placing,
 * updating, showing and drawing do nothing.
 */
#include "Rts/Interface/ToolTips.h"

#include "Rts/BaseUnit.h"

namespace {

// The unit's lines, its character's name put in first when it has one.
std::vector<std::string> UnitToolTipLines(const RTSObjectHandle& unit) {
    C_RTSBaseUnit* u = unit.GetUnit();
    if (!u) return {};
    u->BuildLabel();
    return u->GetLabelLines();
}

}  // namespace

CRTSToolTipManager::CRTSToolTipManager() : CZRBaseToolTipManager("Verdana") {}

void CRTSToolTipManager::ReadMouse(int* x, int* y, bool* leftPressed) const {
    *x = m_sources.pointerX;
    *y = m_sources.pointerY;
    *leftPressed = m_sources.primaryPressed;
}

void CRTSToolTipManager::RefreshPlacement() {
    if (m_sources.interfaceEnabled) CZRBaseToolTipManager::RefreshPlacement();
}

void CRTSToolTipManager::Update() {
    if (!m_sources.interfaceEnabled) return;
    CZRBaseToolTipManager::Update();
    // A box already on screen is collected and laid out again, so its text and place follow the
    // sources without a new hover.
    if (m_refresh && m_shown) Show();
}

void CRTSToolTipManager::Render() {
    if (m_sources.interfaceEnabled) CZRBaseToolTipManager::Render();
}

void CRTSToolTipManager::Show() {
    if (!m_sources.interfaceEnabled) return;
    std::vector<std::string> lines;
    // CollectText returns true even when it found nothing, so the empty list is what hides the box
    // here.
    if (!CollectText(lines) || lines.empty()) {
        m_visible = false;
        Hide();
        return;
    }
    FillLines(std::move(lines));
    m_visible = LayOutBox(m_sources.pointerX, m_sources.pointerY, kLineGap, kLinePadding);
}

bool CRTSToolTipManager::CollectText(std::vector<std::string>& lines) {
    m_delayFactor = 1.0f;
    lines.clear();
    const T_Sources& s = m_sources;
    if (!s.interfaceEnabled || (s.interfaceMode != 0 && s.interfaceMode != 1)) {
        m_sourceUnit.Reset();
        m_textId = -1;
        return true;
    }
    if (s.panelTextId != -1) {
        lines = s.panelTextLines;
        m_textId = s.panelTextId;
        m_sourceUnit.Reset();
        m_currentLines = lines;
    } else if (s.panelUnit.GetUnit()) {
        lines = UnitToolTipLines(s.panelUnit);
        m_sourceUnit = s.panelUnit;
    } else if (s.pointerOverInterface && s.hudLines && !s.hudLines->empty()) {
        lines = *s.hudLines;
        m_sourceUnit.Reset();
        m_textId = -1;
        m_currentLines = lines;
    } else if (s.worldUnit.GetUnit()) {
        lines = UnitToolTipLines(s.worldUnit);
        m_sourceUnit = s.worldUnit;
    } else {
        m_sourceUnit.Reset();
        m_textId = -1;
    }
    return true;
}

bool CRTSToolTipManager::IsOutOfDate() const {
    const T_Sources& s = m_sources;
    if (!s.interfaceEnabled) return true;
    if (m_sourceUnit.IsSet()) {
        // A unit is compared by handle and not by its lines, so a label that changes while the
        // pointer stays on the unit does not count as out of date. The panel's unit goes before
        // the one in the field, as in CollectText.
        const RTSObjectHandle& now = s.panelUnit.GetUnit() ? s.panelUnit : s.worldUnit;
        return !(now == m_sourceUnit);
    }
    if (m_textId == -1) return !(s.hudLines && *s.hudLines == m_currentLines);
    return !(s.panelTextId == m_textId && s.panelTextLines == m_currentLines);
}
