// The door to the online lobby ("Login"): logs an existing account in (nick, e-mail, password) or
// creates one, and asks for a reminder of a forgotten password or nick. A log-in runs in two
// stages: the presence connection checks the account and gives its profile id, then the lobby
// peer connects with the nick and that id; on success the game browser follows.
#pragma once

#include <cstdint>
#include <string>

#include "Menus/Framework/Screen.h"
#include "Menus/Lobby/LobbyReceivers.h"
#include "Menus/Multiplayer/NetConfig.h"

namespace GameMenu {

class CMenuConfirmationWindow;
class CMenuInputBox;

class CMenuLogin : public IScreen, public ILobbyConnectionReceiver, public ILobbyPresenceReceiver {
public:
    static constexpr const char* kName = "Login";
    // The nick fits the configuration's 20-byte player name with its terminator.
    static constexpr int kNickLength = 19;
    static constexpr int kEmailLength = 50;
    static constexpr int kPasswordLength = 30;
    static constexpr int kConnectionIdle = 0;
    static constexpr int kConnectionPeerConnecting = 3;
    static constexpr const char* kReminderTemplate = "Template example";

    explicit CMenuLogin(IScreenManager* manager);
    ~CMenuLogin() override;

    void Release() override;
    bool Build() override;
    bool OnEnter() override;
    void Update() override;
    void Draw() override;
    bool OnChar(const char* text) override;
    bool OnKeyPressed(const char* key) override;
    void OnBack() override;

    void OnLoginFunctor();
    void OnNewUserFunctor();
    void OnForgotPasswordOrNickFunctor();
    void OnErrorWindowClosed();
    // The wait window's cancel: ends the presence connection and a connecting peer.
    void OnWaitCancelled();

    // ILobbyPresenceReceiver.
    void OnPresenceConnected(bool success, std::uint32_t profile) override;
    void OnNewUserResult(bool success, int code) override;
    void OnPresenceError(const std::string& text) override;
    // ILobbyConnectionReceiver.
    void OnConnectResult(bool success, int textId) override;
    void SetLobbyReady() override { m_ready = true; }
    void ResetConnectionState() override { m_connectionState = kConnectionIdle; }

    // The text id that rejects a nick, 0 when it is accepted.
    static int CheckNick(const std::string& nick);

    CMenuInputBox* GetNickBox() const { return m_nick; }
    CMenuInputBox* GetEmailBox() const { return m_email; }
    CMenuInputBox* GetPasswordBox() const { return m_password; }
    CMenuInputBox* GetNewNickBox() const { return m_newNick; }
    CMenuInputBox* GetNewEmailBox() const { return m_newEmail; }
    CMenuInputBox* GetNewPasswordBox() const { return m_newPassword; }
    CMenuConfirmationWindow* GetMessageWindow() const { return m_message; }
    CMenuConfirmationWindow* GetWaitWindow() const { return m_wait; }
    CMenuConfirmationWindow* GetErrorWindow() const { return m_error; }
    int GetConnectionState() const { return m_connectionState; }
    bool IsReady() const { return m_ready; }

private:
    void SaveLoginConfig();
    void ShowMessage(const std::string& text);
    // The service could not be reached: why, when its certificate was refused, else the usual text.
    void ShowConnectFailure();
    void ShowMessage(int textId);
    void ConnectToPeer(std::uint32_t profile);

    TextureList m_textures;
    CMenuInputBox* m_nick = nullptr;  // elements: the base owns them
    CMenuInputBox* m_email = nullptr;
    CMenuInputBox* m_password = nullptr;
    CMenuInputBox* m_newNick = nullptr;
    CMenuInputBox* m_newEmail = nullptr;
    CMenuInputBox* m_newPassword = nullptr;
    CMenuConfirmationWindow* m_message = nullptr;
    CMenuConfirmationWindow* m_wait = nullptr;
    CMenuConfirmationWindow* m_error = nullptr;
    CMenuButton* m_errorButton = nullptr;
    NetConfigInfo::T_NETInfo_Type m_netConfig;
    int m_connectionState = kConnectionIdle;
    bool m_ready = false;
};

}  // namespace GameMenu
