// The campaign rules page of a direct-connection campaign's host: the new campaign's rules page
// with a seventh campaign rule and the players list, without the advisor and the map rotation.
// Start writes the rules, starts the campaign server and waits in a modal window, polling the
// network at most every 500 ms, until every seat is connected; then the menus hand over to the
// campaign. Cancel, Escape and leaving the page end the network game again.
#pragma once

#include <cstdint>

#include "Menus/SinglePlayer/SingleCampaign2.h"

namespace GameMenu {

class CMenuConfirmationWindow;

class CMenuMultiCampaignServer2 : public CMenuSingleCampaign2 {
public:
    explicit CMenuMultiCampaignServer2(IScreenManager* manager);
    ~CMenuMultiCampaignServer2() override;

    void Release() override;
    bool Build() override;
    void OnLeave() override;
    void Update() override;
    void OnBack() override;
    // The start button.
    void StartCampaign() override;

    // The names of the page's own operations.
    void OnStart() { StartCampaign(); }
    void ApplyRulePreset(int preset) { ApplyRuleSet(preset); }
    // One poll of the wait; true when the page handed over to the campaign.
    bool PollSession();
    // The waiting window's cancel button.
    void StopWaiting();

    static constexpr const char* kName = "MultiCampaign2";
    static constexpr const char* kBackName = "MierdaCampaign1";
    static constexpr int kTitleTextId = 11580;
    static constexpr int kWaitingTextId = 11563;
    static constexpr int kStartFailedTextId = 11566;
    static constexpr std::uint32_t kPollIntervalMs = 500;
    // The campaign kind of a network game (a battle is 1).
    static constexpr int kCampaignKind = 0;

    bool IsWaiting() const { return m_waiting; }
    CMenuComboBox* GetPlayersCombo() const { return m_players; }
    CMenuConfirmationWindow* GetWaitingWindow() const { return m_waitingWindow; }
    std::uint32_t GetLastPollTime() const { return m_lastPollTime; }

private:
    void DropOwnTextures();
    // Back to editing with the network game ended.
    void EndNetworkGame();

    TRefPtr<CTexture> m_windowTexture;
    TRefPtr<CTexture> m_windowBackdropTexture;
    TRefPtr<CTexture> m_cancelTexture;
    TRefPtr<CTexture> m_cancelHoveredTexture;
    CMenuComboBox* m_players = nullptr;
    CMenuConfirmationWindow* m_waitingWindow = nullptr;
    bool m_waiting = false;
    std::uint32_t m_lastPollTime = 0;
};

}  // namespace GameMenu
