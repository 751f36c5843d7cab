// The battle's screen interface: the HUD model in the bottom strip with its folding panels, the
// order buttons, tabs, dial, zoom and expert buttons and the compass glass, the hit maps, and the
// five panels it owns. The orders reach its buttons through IRTSButtonPanel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Rts/Interface/ButtonPanel.h"
#include "Rts/Interface/InfoPanel.h"
#include "Rts/Interface/Minimap.h"
#include "Rts/Interface/PotentialPanel.h"
#include "Rts/Interface/ScreenInterfaceBase.h"
#include "Rts/Interface/TimeControlPanel.h"

class CRTSScreenInterface : public CZRBaseScreenInterface, public IRTSButtonPanel {
public:
    static constexpr const char* kTextureFolder = "RTS\\Textures\\Interface\\Screen Interface\\";
    static constexpr const char* kLowTextureFolder = "RTS\\Textures\\Interface\\Screen Interface_Low\\";
    static constexpr int kDialId = 22;
    // The folding panel the info panel's screen sits on.
    static constexpr int kInfoPanelIndex = 1;
    static constexpr int kToolTipTextBase = 12000;

    CRTSScreenInterface() = default;
    ~CRTSScreenInterface() override;

    // The model and the two hit maps; the textures come from the (low-detail) interface folder.
    virtual bool Init(const char* modelPath, const char* collisionMapPath, const char* activationMapPath);
    void Release() override;
    void ProcessInput() override;
    std::uint8_t TranslateButtonId(std::uint8_t id) override;
    void Render(std::uint32_t flags) override;
    bool InitButtons() override;
    RTSHud::SInterface_Panel_Button* GetButton(int id) override;

    // The hovered piece's lines, or null.
    const std::vector<std::string>* GetToolTipLines() const;

    CRTSMinimap& GetMinimap() { return m_minimap; }
    CRTSInfoPanel& GetInfoPanel() { return m_infoPanel; }
    CRTSTimeControlPanel& GetTimeControlPanel() { return m_timeControl; }
    CRTSStartButton& GetStartButton() { return m_startButton; }
    CRTSPotentialPanel& GetPotentialPanel() { return m_potential; }
    CDynamicObject* GetCompassGlass() const { return m_compassGlass; }

    // A tab with a highlight shows it instead of its piece while on.
    void SetTabHighlight(int id, bool on) override;
    // A tab (kind 1, enabled, no highlight) registered under the id; null when the id is taken.
    RTSHud::SInterface_Panel_Tab* CreateTab(int id);

    void BindButtonAction(int id, TBoolReturnFunctor* action) override {
        CZRBaseScreenInterface::BindButtonAction(id, action);
    }
    void SetButtonTextures(int id, const ButtonTextureSet& textures) override {
        CZRBaseScreenInterface::SetButtonTextures(id, textures);
    }
    void ClearButtonAction(int id) override { CZRBaseScreenInterface::ClearButtonAction(id); }
    void EnableButton(int id) override { CZRBaseScreenInterface::EnableButton(id); }
    void DisableButton(int id) override { CZRBaseScreenInterface::DisableButton(id); }
    void ClearButtonLatch(int id) override { CZRBaseScreenInterface::ClearButtonLatch(id); }
    bool PressButton(int id, bool latch) override { return CZRBaseScreenInterface::PressButton(id, latch ? 1 : 0); }
    void SetButtonToolTipLines(int id, const std::vector<std::string>& lines) override;
    bool HasButton(int id) const override;

protected:
    void OnTimeControlReady() override;
    // The minimap's vision cone shows only while the right panel stands.
    void BeforePanelsUpdate() override { m_minimap.SetPanelAngle(GetPanel(2).angle); }

private:
    bool InitTabs();
    bool CreateButton(int id, const char* name, int panel, float travel, bool enabled, const char* missingText);
    bool CreateTabs(int first, int last, const char* prefix, int panel, float travel, bool highlighted,
                    const char* missingText, const char* missingHighlightText);

    CDynamicObject* m_compassGlass = nullptr;
    CRTSMinimap m_minimap;
    CRTSInfoPanel m_infoPanel;
    CRTSTimeControlPanel m_timeControl;
    CRTSStartButton m_startButton;
    CRTSPotentialPanel m_potential;
    RTSHud::SInterface_Panel_Switch* m_dial = nullptr;
};
