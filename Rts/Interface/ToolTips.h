// The battle's tool-tips on the toolkit's box: the lines of the info panel's entry or unit under
// the pointer, else the HUD's, else the unit under the pointer in the field.
#pragma once

#include <string>
#include <vector>

#include "Interface3D/BaseToolTipManager.h"
#include "Rts/UnitHandle.h"

class CRTSToolTipManager : public CZRBaseToolTipManager {
public:
    static constexpr float kLineGap = 0.04f;
    static constexpr float kLinePadding = 0.08f;
    static constexpr int kPanelTextBase = 12400;

    // What lies under the pointer this frame; the holder fills it before the update.
    struct T_Sources {
        bool interfaceEnabled = true;
        int interfaceMode = 0;
        int panelTextId = -1;  // an info-panel entry under the pointer
        std::vector<std::string> panelTextLines;
        RTSObjectHandle panelUnit;
        bool pointerOverInterface = false;
        const std::vector<std::string>* hudLines = nullptr;
        RTSObjectHandle worldUnit;
        int pointerX = 0, pointerY = 0;
        bool primaryPressed = false;
    };

    CRTSToolTipManager();
    void SetSources(const T_Sources& sources) { m_sources = sources; }
    // Laid out again every frame while set.
    void SetRefresh(bool on) { m_refresh = on; }

    void RefreshPlacement() override;
    void Update() override;
    void Render() override;
    void Show() override;
    bool CollectText(std::vector<std::string>& lines) override;
    // The box is hidden on a move only when what lies under the pointer says other lines.
    bool CanReset() override { return IsOutOfDate(); }
    bool IsOutOfDate() const;
    const RTSObjectHandle& GetSourceUnit() const { return m_sourceUnit; }

protected:
    void ReadMouse(int* x, int* y, bool* leftPressed) const override;

private:
    T_Sources m_sources;
    bool m_refresh = false;
    RTSObjectHandle m_sourceUnit;
    int m_textId = -1;
    std::vector<std::string> m_currentLines;
};
