// The joining side of a game over a direct connection: "AutoConnect" ticked searches the local
// network for a host, unticked the typed address is connected to. Connect starts the network
// client and shows a waiting window; the screen then polls the network game at most every 500 ms
// of the system clock until the host's game is ready and leaves the menus for it. The battle
// client ("MultiplayerClient") and the campaign client ("MultiCampaignClient") differ only in the
// game they join.
#pragma once

#include <cstdint>
#include <string>

#include "Menus/Framework/Screen.h"
#include "Menus/Multiplayer/NetWaitWindows.h"

namespace GameMenu {

class CMenuCheckbox;
class CMenuInputBox;
class CMenuTitle;

class CMenuDirectClient : public IScreen {
public:
    // What one client screen joins.
    struct TGame {
        const char* screenName;
        int titleId;
        int gameKind;       // of the network game: 0 campaign, 1 battle
        int interfaceMode;  // INTERFACE_MODE of the coming game state
        const char* gameState;  // "GAME_RTS" or "GAME_MGR"
        bool resetsFactions;    // a battle starts the campaign faction tracker afresh
    };

    CMenuDirectClient(IScreenManager* manager, const TGame& game);
    ~CMenuDirectClient() override;

    void Release() override;
    bool Build() override;
    void OnLeave() override;
    void Update() override;
    void Draw() override;
    bool OnChar(const char* text) override;
    bool OnKeyPressed(const char* key) override;
    void OnBack() override;
    void InitLayout() override;

    // The Apply button: the address into IP_HOST, the waiting window, the network client.
    void Connect();
    // One poll of the waiting: a search step or a connection attempt until one succeeds, then the
    // network game until the host's game is ready.
    void PollConnection();
    // The waiting window's cancel button (Escape and leaving do the same): the client ends.
    void CancelConnect();

    static constexpr std::uint32_t kPollIntervalMs = 500;
    static constexpr int kWaitTextId = 11564;
    static constexpr int kStartFailedTextId = 11566;
    static constexpr int kConnectionLostTextId = 11567;

    const TGame& GetGame() const { return m_game; }
    CMenuCheckbox* GetAutoConnectBox() const { return m_autoConnect; }
    CMenuTitle* GetAddressLabel() const { return m_addressLabel; }
    CMenuInputBox* GetAddressBox() const { return m_addressBox; }
    CMenuButton* GetApplyButton() const { return m_applyButton; }
    CMenuConfirmationWindow* GetWaitWindow() const { return m_windows.GetWaitWindow(); }
    CMenuConfirmationWindow* GetMessageWindow() const { return m_windows.GetMessageWindow(); }
    bool IsConnecting() const { return m_connecting; }
    bool IsSearchDone() const { return m_searchDone; }
    std::uint32_t GetLastAttempt() const { return m_lastAttempt; }

private:
    void SetAddressRowEnabled(bool enabled);
    // The waiting ends without a game: the network ends and the message tells the player.
    void Fail(int textId, const char* why);
    bool IsSearching() const;

    TGame m_game;
    TextureList m_textures;
    CMenuCheckbox* m_autoConnect = nullptr;  // elements: the base owns them
    CMenuTitle* m_addressLabel = nullptr;
    CMenuInputBox* m_addressBox = nullptr;
    CMenuButton* m_applyButton = nullptr;
    // Outside the element list: drawn last, over every element.
    CNetWaitWindows m_windows;
    std::string m_address;  // what Connect put into IP_HOST
    bool m_connecting = false;
    bool m_searchDone = false;
    std::uint32_t m_lastAttempt = 0;
};

class CMenuMultiplayerClient : public CMenuDirectClient {
public:
    explicit CMenuMultiplayerClient(IScreenManager* manager);
    static constexpr const char* kName = "MultiplayerClient";
};

class CMenuMultiCampaignClient : public CMenuDirectClient {
public:
    explicit CMenuMultiCampaignClient(IScreenManager* manager);
    static constexpr const char* kName = "MultiCampaignClient";
};

}  // namespace GameMenu
