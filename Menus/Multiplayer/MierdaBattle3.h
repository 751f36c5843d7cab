// The last step of a battle this program hosts over a direct connection: the host buys the first
// player's army with the custom battle's purchase screen; Start buys the other players' armies,
// writes the battle set-up file, starts the server and waits, polling every 500 ms, until every
// player is connected; then it sends the load order and hands over to the battle.
#pragma once

#include <cstdint>
#include <string>

#include "Menus/SinglePlayer/CustomBattle3.h"

namespace GameMenu {

class CMenuConfirmationWindow;

class CMenuMierdaBattle3 : public CMenuSingleCustomBattle3 {
public:
    explicit CMenuMierdaBattle3(IScreenManager* manager);
    ~CMenuMierdaBattle3() override;

    void Release() override;
    bool Build() override;
    void Update() override;
    void OnBack() override;
    void StartBattle() override;

    // The wait for the players: one poll when 500 ms have passed since the last; true when the
    // game was ready and the screen handed over to the battle.
    bool PollSession();
    // The waiting window's button: the wait ends and so does the network game.
    void StopWaiting();

    // The purchase operations under this screen's names.
    void DismissUnit() { RemoveUnit(); }
    void AutoPickUnits(int nation, int budget, TPurchaseList& list, int maximum) {
        BuildComputerArmy(nation, budget, list, maximum);
    }
    static std::string GetAircraftKindText(int type);

    static constexpr const char* kName = "MierdaBattle3";
    static constexpr const char* kPreviousName = "MierdaBattle2";
    static constexpr int kTitleText = 11540;
    static constexpr int kWaitingText = 11563;
    static constexpr int kStartFailedText = 11566;
    // Every other player's army has at most this many units, the hero included.
    static constexpr int kOtherArmyUnits = 12;
    static constexpr std::uint32_t kPollInterval = 500;

    bool IsWaiting() const { return m_waiting; }
    CMenuConfirmationWindow* GetWaitingWindow() const { return m_waitingWindow; }
    // The other players' armies of the last start.
    const TPurchaseList& GetOtherArmies() const { return m_otherArmies; }
    // The record the running server merges into.
    const RTSInfoToLoadManager::T_BattleInfo_Type& GetServerSetup() const { return m_serverSetup; }

protected:
    std::string AircraftKindText(int type) const override { return GetAircraftKindText(type); }
    void DrawWindows() override;

private:
    // The network game ends and the configuration no longer says one is set up.
    void EndNetworkGame();

    TRefPtr<CTexture> m_waitingTextures[4];
    CMenuConfirmationWindow* m_waitingWindow = nullptr;
    bool m_waiting = false;
    std::uint32_t m_lastPollTime = 0;
    TPurchaseList m_otherArmies;
    // Outlives the screen's release: the server keeps it while the battle runs.
    RTSInfoToLoadManager::T_BattleInfo_Type m_serverSetup;
};

}  // namespace GameMenu
