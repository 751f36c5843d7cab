// The staging room of a campaign hosted on the lobby: up to seven seats, each with the player's
// nick, nation flag, ping and ready state; the seven nation buttons (a nation held by a seat
// cannot be clicked); the host's campaign rules as a read-only summary. Every choice travels as a
// room key of the player's nick; the host's rules as the b_cfg_ keys. Two sides: the host's
// ("LobbyCampaignHost": rules page, kicks, seat count, start) and the joiner's
// ("LobbyCampaignJoin": takes the rules, connects when the host starts).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Menus/Lobby/MenuLobby.h"

namespace GameMenu {

class CMenuButton;
class CMenuConfirmationWindow;
class CMenuTextBox;

// One seat of the player list. Its five elements belong to the row, not to the screen's list.
struct T_LobbyPlayerRow {
    CMenuButton* flagButton = nullptr;
    CMenuButton* nameButton = nullptr;
    CMenuButton* kickButton = nullptr;
    CMenuButton* pingLabel = nullptr;
    CMenuButton* readyButton = nullptr;
    bool ready = false;
    int nation = 7;

    void Draw() const;
    // A press (or a move) offered to the five elements in order; true when one took it.
    bool OfferClick(float x, float y) const;
    bool OfferMove(float x, float y) const;
    void DeleteElements();
    // The empty seat's look.
    void Clear();
    // Nation, name, whether the kick button is live, ping and ready flag (not the images).
    void CopyFrom(const T_LobbyPlayerRow& other);
};

class CMenuLobbyCampaign : public CMenuLobby {
public:
    explicit CMenuLobbyCampaign(IScreenManager* manager);
    ~CMenuLobbyCampaign() override;

    void Release() override;
    bool Build() override;
    void Update() override;
    void Draw() override;
    void InitLayout() override;

    std::string GetGameKindText() override;
    void OnHostReceived(bool success, int index, const std::string& nick) override;
    void OnPlayerJoined(const std::string& nick) override;
    void OnPlayerReceived(bool success, int index, const std::string& nick) override;
    void OnPlayerLeft(const std::string& nick) override;
    void OnReadyChanged(const std::string& nick, bool ready) override;
    void OnHostChanged(const std::string& nick) override;
    void OnRoomChangedKeyReceived(const std::string& nick, const std::string& key, const std::string& value) override;
    void OnUTMReceived(const std::string& nick, const std::string& command, const std::string& parameters) override;
    std::vector<std::string> GetRoomKeyNames() override;
    std::string GetMapName() override { return "--"; }

    virtual void ResetRowControls(int seat);
    virtual void EnableOwnRowControls(int seat);

    void SwapHost(int seat);
    void SetReadyButtonState(bool ready, int seat);
    void ChooseFaction(int nation);
    void SetPlayerFaction(int seat, int nation);
    void PublishFaction(int nation);
    void RefreshFactionButtons(int seat);
    void FindLocalRow();
    void SetLocalRow(int seat);
    void ToggleReady(int seat);
    void KickRowPlayer(int seat);
    void RefreshRulesSummary();
    void OnFactionKeyReceived(const std::string& nick, const std::string& value);
    void OnPingKeyReceived(const std::string& nick, const std::string& value);
    // The waiting window's button: the network game ends and the player leaves the room.
    void CancelStart();

    static constexpr int kSeats = 7;
    static constexpr int kNations = 7;
    static constexpr int kNoNation = 7;
    static constexpr int kEmptySeatText = 20024;
    static constexpr int kNoNationText = 20034;
    static constexpr int kStartFailedText = 11566;

    // ---- For tests ----
    const T_LobbyPlayerRow& GetRow(int seat) const { return m_rows[std::size_t(seat)]; }
    std::string GetSeatNick(int seat) const;
    CMenuButton* GetNationButton(int nation) const { return m_nationButtons[std::size_t(nation)]; }
    CMenuTextBox* GetRulesBox() const { return m_rulesBox; }
    const TRefPtr<CTexture>& NationTexture(int nation, int which) const {
        return m_nationTextures[std::size_t(nation)][std::size_t(which)];
    }
    bool IsStartRequested() const { return m_startRequested; }
    CMenuConfirmationWindow* GetWaitWindow() const { return m_waitWindow.get(); }
    // The chosen seat count (2..7).
    int GetSeatCount() { return GetMaxPlayers(); }

protected:
    // The seat of a nick: the first listed seat that shows it, else -1.
    int SeatOf(const std::string& nick) const;
    // The nick of the room's host (seat 0), empty before any listing.
    std::string HostNick() const { return m_playerCount > 0 ? GetSeatNick(0) : std::string(); }
    void RefreshAllSeats();
    // The waiting window of a start: the text, a cancel button that ends the network game and leaves.
    void OpenWaitingWindow(const std::string& text);
    // One poll of a start when 500 ms have passed; true when the menus handed over.
    bool PollInterval();
    void EnterCampaign();
    // The network node of a start: gone (the start ends), connected (the campaign begins) or
    // polled once more; true when the start is over.
    bool PollNetwork();
    // A start whose network game is gone: back to staging with the failure shown.
    void EndFailedStart();
    void CreateRow(int seat);

    std::vector<std::vector<TRefPtr<CTexture>>> m_nationTextures;  // [nation][taken, normal, highlighted]
    std::vector<CMenuButton*> m_nationButtons;
    CMenuTextBox* m_rulesBox = nullptr;
    std::vector<T_LobbyPlayerRow> m_rows;
    float m_buttonWidth = 0.0f;
    float m_buttonHeight = 0.0f;
    float m_listRight = 0.4475f;
    float m_rulesX = 0.0f, m_rulesY = 0.0f, m_rulesWidth = 0.0f;
    bool m_startRequested = false;
    bool m_connected = false;
    std::uint32_t m_lastPollTime = 0;
    CMenuButton* m_startButton = nullptr;
    CMenuButton* m_rulesButton = nullptr;
    // Outside the element list: drawn over the rows.
    std::unique_ptr<CMenuConfirmationWindow> m_window;
    std::unique_ptr<CMenuConfirmationWindow> m_waitWindow;
};

class CMenuLobbyCampaignHost : public CMenuLobbyCampaign {
public:
    explicit CMenuLobbyCampaignHost(IScreenManager* manager) : CMenuLobbyCampaign(manager) {}

    bool Build() override;
    bool OnEnter() override;
    void Update() override;
    const std::string& GetName() const override;
    void OnBack() override;
    void OnPlayerJoined(const std::string& nick) override;
    void OnPlayerLeft(const std::string& nick) override;
    void OnGameStarted(const std::string&) override {}
    void ResetRowControls(int seat) override;

    void PublishRules();
    bool CanStart();
    void StartCampaign();
    void PollStart();
    void OpenRulesScreen();

    static constexpr const char* kName = "LobbyCampaignHost";
    static constexpr int kWaitingText = 11563;

    CMenuButton* GetStartButton() const { return m_startButton; }
    CMenuButton* GetRulesButton() const { return m_rulesButton; }
};

class CMenuLobbyCampaignJoin : public CMenuLobbyCampaign {
public:
    explicit CMenuLobbyCampaignJoin(IScreenManager* manager) : CMenuLobbyCampaign(manager) {}

    bool Build() override;
    void Update() override;
    const std::string& GetName() const override;
    void OnRoomChangedKeyReceived(const std::string& nick, const std::string& key, const std::string& value) override;
    void OnGameStarted(const std::string& message) override;
    void EnableOwnRowControls(int seat) override;

    void PollConnect();

    static constexpr const char* kName = "LobbyCampaignJoin";
    static constexpr int kWaitingText = 20032;
};

}  // namespace GameMenu
