#include "Shell/CampaignInterfaceServices.h"

#include <cmath>

#include "Config/Config.h"
#include "Manager/CampaignServices.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/Interface/InterfaceServices.h"
#include "Manager/Interface/TurnChangeInterface.h"
#include "Manager/Interface/TurnReport.h"
#include "Manager/Scene/GlobeCamera.h"
#include "Manager/Scene/InformationFilter.h"
#include "Services/GameTimer.h"
#include "Shell/CampaignReportServices.h"
#include "Shell/Control.h"
#include "Shell/CursorManager.h"
#include "Shell/GameCamera.h"
#include "Shell/InputState.h"

namespace {

constexpr int kCampaignClockContext = 4;

class CShellInterfaceServices final : public IMANInterfaceServices {
public:
    int GetMouseX() const override { return GetMouseState().x; }
    int GetMouseY() const override { return GetMouseState().y; }
    bool IsLeftHeld() const override { return Primary().down; }
    bool IsLeftPressed() const override { return Primary().pressed; }
    bool IsLeftReleased() const override { return Primary().released; }
    bool IsRightReleased() const override { return GetMouseState().buttons[MOUSE_SLOT_SECONDARY].released; }
    bool AreMouseButtonsSwapped() const override { return C_Config::GetInstancePtr()->SWITCH_MOUSE_BUTTONS; }

    std::uint32_t GetCampaignClockMs() const override {
        const int now = GetTimeContext() == kCampaignClockContext ? GetCurrentContextTime()
                                                                   : GetContextTime(kCampaignClockContext);
        return static_cast<std::uint32_t>(now);
    }
    int GetFrameTimeMs() const override { return C_Control::GetInstancePtr()->GetFrameMs(); }

    float GetCameraLongitude() const override { return Camera().GetHeading(); }
    void SetCameraLongitude(float angle) override { Camera().SetTargetHeading(angle); }
    void SetCameraPolarAngle(float angle) override { Camera().SetTargetElevation(angle); }

    void SetCursor(int kind) override {
        if (CCursorManager* cursors = CCursorManager::GetInstancePtr()) cursors->SetCursor(kind);
    }

    bool IsInterfaceEnabled() const override { return C_Config::GetInstancePtr()->fixedSwitch2; }
    bool IsNetworkGame() const override { return CampaignServices::Network().IsActive(); }
    bool IsDebugDisplay() const override { return C_Config::GetInstancePtr()->PRUEBAS; }
    void SwitchToBattle() override { C_Control::GetInstancePtr()->SetMode(APP_MODE_BATTLE); }
    void RequestExit() override { C_Control::GetInstancePtr()->SetExitRequest(); }

    void NextMapMode() override { CMANInformationFilter::GetInstancePtr()->NextFilter(); }
    void PreviousMapMode() override { CMANInformationFilter::GetInstancePtr()->PreviousFilter(); }
    int GetMapMode() const override {
        const CMANInformationFilter* filter = CMANInformationFilter::GetInstancePtr();
        return filter->IsActive() ? filter->GetMode() + 1 : 0;
    }

private:
    static const T_MouseButtonState& Primary() { return GetMouseState().buttons[MOUSE_SLOT_PRIMARY]; }
    static CMANGameCamera& Camera() { return CGameCamera::GetInstancePtr()->GetGlobeCamera(); }
};

// The turn's panel notices light the nation icons of the turn-change bar: an entry acts, -1 ends
// the one acting, and an entry below the last one lit starts a new pass over the nations.
class CShellCampaignInterface final : public ICampaignInterface {
public:
    void HighlightTurnPanel(int entry) override {
        CMANTurnChangeInterface* bar = Bar();
        if (!bar) return;
        if (entry < 0) {
            if (m_lit >= 0) bar->SetSlotState(m_lit, CMANTurnChangeInterface::kDone);
            return;
        }
        const int slot = CMANTurnChangeInterface::SlotOf(entry);
        if (slot < m_lit || m_lit < 0) {
            for (int s = 0; s < CMANTurnChangeInterface::kSlotCount; ++s)
                bar->SetSlotState(s, CMANTurnChangeInterface::kWaiting);
        }
        bar->SetSlotState(slot, CMANTurnChangeInterface::kActing);
        m_lit = slot;
    }
    // The player ends the turn: the turn report's icons go with it.
    void ClearTurnReports() override {
        m_lit = -1;
        if (CMANTurnReport::IsCreated()) CMANTurnReport::GetInstance()->ClearIcons();
    }
    void AddReportMessage(int textId, int nameTextId) override { PostReportAlert(ReportText(textId, nameTextId)); }

private:
    static CMANTurnChangeInterface* Bar() {
        if (!MANInterfaceManager::IsCreated()) return nullptr;
        return MANInterfaceManager::GetInstancePtr()->GetScreenInterface().GetTurnChangeInterface();
    }
    int m_lit = -1;
};

CShellInterfaceServices g_services;
CShellCampaignInterface g_interface;

}  // namespace

void InstallCampaignInterfaceServices() {
    MANInterfaceServices::Set(&g_services);
    CampaignServices::SetInterface(&g_interface);
}
