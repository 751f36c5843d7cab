/*
 * Lets the campaign interface read the mouse, clock, camera and switches of the running
 * application, and lets the rules drive the turn bar, the alerts and the tool-tip. Three
 * file-level objects do this, and a function supplies the tool-tip constants. Most calls pass
 * straight to a singleton; the only state kept here is the slot last lit on the turn bar. That
 * slot is shared by the turn notices and the end of the player's turn, which resets it so that the
 * next notice starts a new pass.
 */
#include "Shell/CampaignInterfaceServices.h"

#include <cmath>

#include "Config/Config.h"
#include "Manager/CampaignServices.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/Interface/InterfaceServices.h"
#include "Manager/Interface/MultiplayerPanel.h"
#include "Manager/Interface/ToolTipManager.h"
#include "Manager/Interface/TurnChangeInterface.h"
#include "Manager/Interface/TurnReport.h"
#include "Manager/Scene/GlobeCamera.h"
#include "Manager/Scene/InformationFilter.h"
#include "Net/NetControl.h"
#include "Rts/BattleConstants.h"
#include "Services/GameTimer.h"
#include "Shell/CampaignReportServices.h"
#include "Shell/Control.h"
#include "Shell/CursorManager.h"
#include "Shell/GameCamera.h"
#include "Shell/InputState.h"

namespace {

// The time context whose clock the interface follows, whichever context is current.
constexpr int kCampaignClockContext = 4;

class CShellInterfaceServices final : public IMANInterfaceServices {
public:
    int GetMouseX() const override { return GetMouseState().x; }
    int GetMouseY() const override { return GetMouseState().y; }
    bool IsLeftHeld() const override { return Primary().down; }
    bool IsLeftPressed() const override { return Primary().pressed; }
    bool IsLeftReleased() const override { return Primary().released; }
    bool IsRightReleased() const override { return GetMouseState().buttons[MOUSE_SLOT_SECONDARY].released; }
    bool IsRightPressed() const override { return GetMouseState().buttons[MOUSE_SLOT_SECONDARY].pressed; }
    // Clears the press in the shared mouse state, so later readers no longer see it. The held and
    // released flags stay: IsLeftHeld can still be true after this.
    void ConsumeLeftPress() override { GetMouseState().buttons[MOUSE_SLOT_PRIMARY].pressed = false; }
    bool AreMouseButtonsSwapped() const override { return C_Config::GetInstancePtr()->SWITCH_MOUSE_BUTTONS; }

    std::uint32_t GetCampaignClockMs() const override {
        // Campaign time is returned even while another context is current; only the way of reading
        // it differs.
        const int now = GetTimeContext() == kCampaignClockContext ? GetCurrentContextTime()
                                                                   : GetContextTime(kCampaignClockContext);
        return static_cast<std::uint32_t>(now);
    }
    int GetFrameTimeMs() const override { return C_Control::GetInstancePtr()->GetFrameMs(); }

    // Reads the present heading, while the setter below writes the target. A value just set need
    // not come back at once.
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
        // Shifted by one so that 0 can mean no filter: mode 0 when active is reported as 1.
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
        // The slot is marked done but m_lit keeps its number, because the next entry is compared
        // with it to tell whether the pass goes on.
        if (entry < 0) {
            if (m_lit >= 0) bar->SetSlotState(m_lit, CMANTurnChangeInterface::kDone);
            return;
        }
        const int slot = CMANTurnChangeInterface::SlotOf(entry);
        // With slot 3 lit last, slot 4 leaves the earlier marks alone, while slot 1 sets every
        // slot back to waiting first. A negative m_lit forces the same reset, so the first notice
        // starts from a clean bar.
        if (slot < m_lit || m_lit < 0) {
            for (int s = 0; s < CMANTurnChangeInterface::kSlotCount; ++s)
                bar->SetSlotState(s, CMANTurnChangeInterface::kWaiting);
        }
        bar->SetSlotState(slot, CMANTurnChangeInterface::kActing);
        m_lit = slot;
    }
    // The player ends the turn: the turn report's icons go with it.
    void ClearTurnReports() override {
        // Forgetting the slot makes the next notice reset the whole bar, even if its slot is
        // higher than the last one.
        m_lit = -1;
        if (CMANTurnReport::IsCreated()) CMANTurnReport::GetInstance()->ClearIcons();
    }
    void AddReportMessage(int textId, int nameTextId) override { PostReportAlert(ReportText(textId, nameTextId)); }
    // The end of the player's turn: the tool-tip waits for a new rest.
    void HideToolTip() override {
        if (!MANInterfaceManager::IsCreated()) return;
        // The manager can be null even when the interface exists, so both are tested.
        if (CToolTipManager* tips = MANInterfaceManager::GetInstancePtr()->GetToolTipManager()) {
            tips->Reset();
            tips->Hide();
        }
    }

private:
    static CMANTurnChangeInterface* Bar() {
        if (!MANInterfaceManager::IsCreated()) return nullptr;
        return MANInterfaceManager::GetInstancePtr()->GetScreenInterface().GetTurnChangeInterface();
    }
    // The slot lit last, not the entry number; -1 when no pass has begun.
    int m_lit = -1;
};

// The tool-tip rows of the battle constants table as the last load left them.
TToolTipConstants BattleToolTipConstants() {
    // Built anew on each call, so values changed by a later load reach whoever asks next.
    TToolTipConstants constants;
    constants.backgroundName = RTSConstants::BACKGROUND_NAME;
    constants.textSize = RTSConstants::TOOL_TIP_TEXT_SIZE;
    constants.maxTips = RTSConstants::MAX_TIPS;
    constants.margin = RTSConstants::MARGEN_BACKGROUND;
    constants.lateralBlur = RTSConstants::LATERALBLURPERCENTAGE;
    return constants;
}

// The players panel's view of the network node. The node keeps only its players' names so far:
// each named player is taken to play the next nation the campaign gives a player, and to be
// playing.
class CShellMultiplayerNode final : public IMultiplayerPanelNode {
public:
    static constexpr int kTableEntries = 8;
    static constexpr int kPlaying = 6;

    // Both parts are needed: the panel's other queries read the node, which may be null.
    bool IsNetworkGame() const override { return CampaignServices::Network().IsActive() && Node(); }
    void Control() override { CNetControl::GetInstancePtr()->Control(); }
    std::vector<MultiplayerClient> GetClients() const override {
        std::vector<MultiplayerClient> clients;
        const CNetNode* node = Node();
        if (!node) return clients;
        // Declared outside the loop so that the search resumes after the nation last given, and no
        // two players get the same one.
        int nation = 0;
        for (int entry = 0; entry < kTableEntries; ++entry) {
            const char* name = node->GetPlayerName(entry);
            // The first missing or empty name ends the list: with names at 0, 1 and 3, only two
            // clients are returned.
            if (!name || !*name) break;
            while (nation < CMANMultiplayerPanel::kNations && !CampaignServices::Network().IsNationControlledByPlayer(nation))
                ++nation;
            // If only nations 0 and 2 have players, the first name gets 0, the second gets 2 and a
            // third gets -1. The step past the nation happens here, in the same expression that
            // hands it out.
            clients.push_back({kPlaying, nation < CMANMultiplayerPanel::kNations ? nation++ : -1, 0, name});
        }
        return clients;
    }
    int GetPauseField() const override {
        const CNetNode* node = Node();
        // Without a node the field is -1.
        return node ? node->GetTurnCountdown() : -1;
    }
    void CreateNewPoll(int kind) override { CNetControl::GetInstancePtr()->CreateNewPoll(kind); }
    void OpenChat(int target) override { C_Control::GetInstancePtr()->OpenChat(target); }

private:
    static const CNetNode* Node() { return CNetControl::GetInstancePtr()->GetNetNode(); }
};

// These live at file level because the registries below are given their addresses. Installing
// again keeps the same objects, so g_interface also keeps its lit slot until ClearTurnReports.
CShellInterfaceServices g_services;
CShellCampaignInterface g_interface;
CShellMultiplayerNode g_multiplayerNode;

}  // namespace

void InstallCampaignInterfaceServices() {
    MANInterfaceServices::Set(&g_services);
    CampaignServices::SetInterface(&g_interface);
    // Registers the function, not a set of values, so the constants are read when they are asked
    // for and not at installation.
    SetToolTipConstantsSource(&BattleToolTipConstants);

    MultiplayerPanelNode::Set(&g_multiplayerNode);
}
