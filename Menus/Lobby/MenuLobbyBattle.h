// The staging room of a battle hosted on the online lobby: up to four rows of players, each with
// his faction, side, credits, ping and ready state; the host's number of players and battle mode;
// a read-only summary of the host's map and rules. Every player publishes his own row as room
// keys under his nick; the host publishes the rules under his. Abstract: the host's and the
// joining player's sides fill in the start.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Menus/Lobby/MenuLobby.h"

namespace GameMenu {

class CMenuIntegerInputBox;
class CMenuTextBox;

// One row of the player list. The row owns its elements (they are not in the screen's list).
struct T_LobbyBattleRow {
    std::unique_ptr<CMenuButton> picture;
    std::unique_ptr<CMenuButton> name;
    std::array<std::unique_ptr<CMenuButton>, 4> sides;
    std::unique_ptr<CMenuButton> kick;
    std::unique_ptr<CMenuButton> ping;
    std::unique_ptr<CMenuButton> readyButton;
    std::unique_ptr<CMenuIntegerInputBox> credits;
    std::unique_ptr<CMenuButton> down;
    std::unique_ptr<CMenuButton> up;
    bool ready = false;
    int side = 0;
    int faction = 7;

    void Draw();
    // A press (click) or a move; true once one of the first eight elements takes it (the side
    // buttons are all offered).
    bool OfferMouse(float x, float y, bool press);
    void SetSide(int s);
    void SetPing(int value);
    void Clear(const TRefPtr<CTexture>& kickInert);
    // Faction, nick, side, kick state, ping, ready and credits of another row.
    void AssignFrom(const T_LobbyBattleRow& other, const TRefPtr<CTexture>& kickInert);
    std::string Nick() const;
    int Credits() const;
    void SetCredits(int value);
};

class CMenuLobbyBattle : public CMenuLobby {
public:
    explicit CMenuLobbyBattle(IScreenManager* manager);
    ~CMenuLobbyBattle() override;

    void Release() override;
    bool Build() override;
    void Update() override;
    void Draw() override;
    bool OnChar(const char* text) override;
    bool OnKeyPressed(const char* key) override;
    void InitLayout() override;

    std::string GetGameKindText() override;
    void OnHostReceived(bool success, int index, const std::string& nick) override;
    void OnPlayerJoined(const std::string& nick) override;
    void OnPlayerReceived(bool success, int index, const std::string& nick) override;
    void OnPlayerLeft(const std::string& nick) override;
    void OnReadyChanged(const std::string& nick, bool ready) override;
    void OnHostChanged(const std::string& nick) override;
    void OnRoomChangedKeyReceived(const std::string& nick, const std::string& key,
                                  const std::string& value) override;
    void OnUTMReceived(const std::string& nick, const std::string& command, const std::string& parameters) override;
    std::vector<std::string> GetRoomKeyNames() override;
    std::string GetMapName() override;

    virtual void OnCreditsReceived(const std::string& nick, const std::string& value);
    virtual void ResetRowControls(int row);
    virtual void EnableOwnRowControls(int row);
    virtual void StartGame() = 0;

    // The row buttons' actions and the room's operations.
    void ChooseFaction(int faction);
    void SetPlayerFaction(int row, int faction);
    void PublishFaction(int faction);
    void PublishSide(int side);
    void PublishCredits(int value, const std::string& nick);
    void PublishMode(int index);
    void PublishAllKeys();
    void RefreshFactionButtons(int row);
    void FindLocalRow();
    void SetLocalRow(int row);
    void ToggleReady(int row);
    void SideClicked(int row, int side);
    void CreditsUp(int row);
    void CreditsDown(int row);
    void KickRowPlayer(int row);
    void PublishRowCredits(int row);
    void SetReadyButtonState(bool ready, int row);
    void MoveRowToTop(int row);
    void OpenRecruit();
    void ExportBattleInfo();
    void RefreshRulesSummary();
    void OnCreditsCommand(const std::string& parameters);
    void OnFactionKeyReceived(const std::string& nick, const std::string& value);
    void OnSideKeyReceived(const std::string& nick, const std::string& value);
    void OnModeKeyReceived(const std::string& value);
    void OnPingKeyReceived(const std::string& nick, const std::string& value);

    static constexpr int kRows = 4;
    static constexpr int kFactions = 7;
    static constexpr int kNoFaction = 7;
    static constexpr int kMinCredits = 1000;
    static constexpr int kMaxCredits = 15000;
    static constexpr int kStartCredits = 5000;
    static constexpr int kEmptyRowText = 20024;
    static constexpr int kChooseFactionText = 20034;
    static constexpr int kBuyFirstText = 20036;
    static constexpr int kModeVoidText = 20038;
    static constexpr int kCreditsVoidText = 20039;
    static constexpr const char* kRecruitScreen = "MultiBattleRecruit";
    static constexpr const char* kNoRulesYet = "Configuration decided by the host will be showed here";

    // For tests and the sides.
    T_LobbyBattleRow& Row(int r) { return m_rows.at(std::size_t(r)); }
    int RowOfNick(const std::string& nick) const;
    CMenuComboBox* GetModeBox() const { return m_modeBox; }
    CMenuTextBox* GetRulesBox() const { return m_rulesBox; }
    CMenuButton* GetRecruitButton() const { return m_recruitButton; }
    CMenuButton* GetFactionButton(int n) const { return m_factionButtons.at(std::size_t(n)); }
    const std::string& GetRulesText() const { return m_rulesText; }
    // The purchase-done flag the unit purchase screen shares with the room.
    static bool& PurchaseDone();

protected:
    void BuildPlayerRows();
    void BuildFactionButtons();
    void BuildRow(T_LobbyBattleRow& row, int r);
    // The purchase became void: the local row is no longer ready, and the window says why.
    void VoidPurchase(int textId);
    void ShowMessage(int textId);
    // The wait for the network game: the window shows the text with one button, cancel, whose
    // action is given; the way out ends the network game and leaves the room.
    void OpenWaitingWindow(const std::string& text, const ClickAction& cancel);
    void EndNetworkAndLeave();
    bool IsHostRoom() const { return m_hostRoom; }

    std::vector<std::array<TRefPtr<CTexture>, 3>> m_factionImages;
    std::vector<std::array<TRefPtr<CTexture>, 3>> m_sideImages;
    std::vector<CMenuButton*> m_factionButtons;
    CMenuComboBox* m_modeBox = nullptr;
    CMenuTextBox* m_rulesBox = nullptr;
    std::vector<T_LobbyBattleRow> m_rows;
    float m_buttonWidth = 0.07125f;
    float m_buttonHeight = 0.0633333f;
    float m_listWidth = 0.7075f;
    CMenuButton* m_recruitButton = nullptr;
    float m_rulesX = 0.0f, m_rulesY = 0.0f, m_rulesWidth = 0.0f;
    std::string m_rulesText;
    // The host's room reads no rule or credits keys of others.
    bool m_hostRoom = false;
    // Owned by the room, drawn above the rows.
    std::unique_ptr<CMenuComboBox> m_ownedMaxPlayersBox;
    std::unique_ptr<CMenuComboBox> m_ownedModeBox;
    std::unique_ptr<CMenuConfirmationWindow> m_ownedWindow;
};

}  // namespace GameMenu
