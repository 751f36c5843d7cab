// The two forms of the battle staging room. The host publishes the map and rules, sets the number
// of players, the battle mode and everybody's credits, removes players and starts the battle once
// every seat is ready; the joining player reads the host's rules and, when the host starts,
// connects his network client to the host's server. Both end in the battle with the set-up file
// written.
#pragma once

#include <cstdint>
#include <memory>

#include "Menus/Lobby/MenuLobbyBattle.h"
#include "Rts/BattleInfoFile.h"

namespace GameMenu {

class CMenuLobbyBattleHost : public CMenuLobbyBattle {
public:
    explicit CMenuLobbyBattleHost(IScreenManager* manager);
    ~CMenuLobbyBattleHost() override;

    void Release() override;
    bool Build() override;
    bool OnEnter() override;
    void Update() override;
    const std::string& GetName() const override { return m_screenName; }
    void OnBack() override;
    void OnPlayerJoined(const std::string& nick) override;
    void OnPlayerLeft(const std::string& nick) override;
    void OnGameStarted(const std::string&) override {}
    void OnCreditsReceived(const std::string&, const std::string&) override {}
    void ResetRowControls(int row) override;
    void StartGame() override;

    void PublishRules();
    bool CanStart();
    void PollStart();
    void OpenSettings();
    // The waiting window's cancel: the network game ends and the host leaves the room.
    void CancelStart();

    static constexpr const char* kName = "LobbyBattleHost";
    static constexpr const char* kSettingsScreen = "MultiConfigureBattle";
    static constexpr int kWaitingText = 11563;
    static constexpr int kLeaveQuestionText = 20027;
    static constexpr std::uint32_t kPollInterval = 500;

    CMenuButton* GetStartButton() const { return m_startButton; }
    CMenuButton* GetSettingsButton() const { return m_settingsButton; }
    bool IsStartRequested() const { return m_startRequested; }

private:
    std::string m_screenName = kName;
    CMenuButton* m_startButton = nullptr;
    CMenuButton* m_settingsButton = nullptr;
    bool m_startRequested = false;
    std::uint32_t m_lastPollTime = 0;
    // Outlives the room's release: the server keeps it while the battle runs.
    std::unique_ptr<RTSInfoToLoadManager::CRTSInfoToLoadManager> m_setupReader;
};

class CMenuLobbyBattleJoin : public CMenuLobbyBattle {
public:
    explicit CMenuLobbyBattleJoin(IScreenManager* manager);
    ~CMenuLobbyBattleJoin() override;

    bool Build() override;
    void Update() override;
    const std::string& GetName() const override { return m_screenName; }
    void OnRoomChangedKeyReceived(const std::string& nick, const std::string& key,
                                  const std::string& value) override;
    void OnGameStarted(const std::string& message) override;
    void EnableOwnRowControls(int row) override;
    void StartGame() override {}
    void OnBack() override;

    void PollConnect();
    // The waiting window's cancel (and Escape while connecting): the network game ends and the
    // player leaves the room.
    void CancelStart();

    static constexpr const char* kName = "LobbyBattleJoin";
    static constexpr int kConnectingText = 20032;
    static constexpr std::uint32_t kPollInterval = 500;

    bool IsStartRequested() const { return m_startRequested; }
    bool IsConnected() const { return m_connected; }

private:
    std::string m_screenName = kName;
    bool m_startRequested = false;
    bool m_connected = false;
    std::uint32_t m_lastPollTime = 0;
};

}  // namespace GameMenu
