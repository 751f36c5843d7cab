// The battle's screen interface: the HUD model in the bottom strip with its folding panels,
// buttons, hit maps and the five panels. Placeholder body until the HUD lands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Rts/Interface/ButtonPanel.h"
#include "Rts/Interface/InfoPanel.h"
#include "Rts/Interface/Minimap.h"
#include "Rts/Interface/PotentialPanel.h"
#include "Rts/Interface/TimeControlPanel.h"

class CRTSScreenInterface : public IRTSButtonPanel {
public:
    bool Init(const char* modelPath, const char* collisionMapPath, const char* activationMapPath) {
        (void)modelPath, (void)collisionMapPath, (void)activationMapPath;
        return false;
    }
    void Release() {}
    void Update() {}
    void ProcessInput() {}
    void Render(std::uint32_t flags) { (void)flags; }
    // The hovered piece's lines, or null.
    const std::vector<std::string>* GetToolTipLines() const { return nullptr; }
    bool IsInitialised() const { return false; }

    CRTSMinimap& GetMinimap() { return m_minimap; }
    CRTSInfoPanel& GetInfoPanel() { return m_infoPanel; }
    CRTSTimeControlPanel& GetTimeControlPanel() { return m_timeControl; }
    CRTSStartButton& GetStartButton() { return m_startButton; }
    CRTSPotentialPanel& GetPotentialPanel() { return m_potential; }

    void BindButtonAction(int id, TBoolReturnFunctor* action) override { (void)id, (void)action; }
    void SetButtonTextures(int id, const ButtonTextureSet& textures) override { (void)id, (void)textures; }
    void EnableButton(int id) override { (void)id; }
    void DisableButton(int id) override { (void)id; }
    void ClearButtonLatch(int id) override { (void)id; }
    bool PressButton(int id, bool latch) override {
        (void)id, (void)latch;
        return false;
    }
    void SetTabHighlight(int id, bool on) override { (void)id, (void)on; }
    void SetButtonToolTipLines(int id, const std::vector<std::string>& lines) override { (void)id, (void)lines; }
    bool HasButton(int id) const override {
        (void)id;
        return false;
    }

private:
    CRTSMinimap m_minimap;
    CRTSInfoPanel m_infoPanel;
    CRTSTimeControlPanel m_timeControl;
    CRTSStartButton m_startButton;
    CRTSPotentialPanel m_potential;
};
