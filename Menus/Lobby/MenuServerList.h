// The game browser of the online lobby ("ServerList"): joins the title room, lists the hosted
// games of our version, hosts a new one or joins the selected game's staging room.
#pragma once

#include <string>

#include "Menus/Framework/Screen.h"
#include "Menus/Lobby/LobbyReceivers.h"

namespace GameMenu {

class CGameSpyPeer;
class CMenuConfirmationWindow;
class CMenuServerListBox;

class CMenuServerList : public IScreen, public ILobbyServerListReceiver {
public:
    static constexpr const char* kName = "ServerList";

    explicit CMenuServerList(IScreenManager* manager);
    ~CMenuServerList() override;

    void Release() override;
    bool Build() override;
    bool OnEnter() override;
    void Update() override;
    void Draw() override;
    void OnBack() override;
    void InitLayout() override;

    void OnJoin();
    void OnHost();
    void ShowMessage(const std::string& text);

    // ILobbyServerListReceiver.
    void ShowListingError(int textId) override { ShowMessage(MenuText(textId)); }
    void AddServer(const LobbyService::CListedGame& game) override;
    void UpdateServer(const LobbyService::CListedGame& game) override;
    void RemoveServer(const LobbyService::CListedGame& game) override;
    void ClearServers() override;
    void OnAllServersReceived() override {}
    void OnJoinMessageReceived(bool success, int result) override;

    CMenuServerListBox* GetListBox() const { return m_list; }
    CMenuConfirmationWindow* GetMessageWindow() const { return m_message; }
    CMenuButton* GetJoinButton() const { return m_join; }

private:
    TextureList m_textures;
    CMenuConfirmationWindow* m_message = nullptr;  // elements: the base owns them
    CMenuServerListBox* m_list = nullptr;
    CGameSpyPeer* m_peer = nullptr;
    CMenuButton* m_join = nullptr;
    CMenuButton* m_ok = nullptr;
};

}  // namespace GameMenu
