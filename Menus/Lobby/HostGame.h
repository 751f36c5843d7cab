// The lobby host's first screen: the name of the game and whether a battle or a campaign is
// hosted. A button asks the lobby peer to create the staging room; its answer enters the staging
// room of the kind pressed last, or shows the failure and lets the host try again.
#pragma once

#include <string>

#include "Menus/Framework/Screen.h"
#include "Menus/Lobby/LobbyReceivers.h"

namespace GameMenu {

class CGameSpyPeer;
class CMenuConfirmationWindow;
class CMenuInputBox;

class CMenuHostGame : public IScreen, public ILobbyHostReceiver {
public:
    explicit CMenuHostGame(IScreenManager* manager);
    ~CMenuHostGame() override;

    void Release() override;
    bool Build() override;
    bool OnEnter() override;
    void Update() override;
    void Draw() override;
    bool OnChar(const char* text) override;
    bool OnKeyPressed(const char* key) override;
    void OnBack() override;
    void InitLayout() override;

    void HostCampaign();
    void HostBattle();
    void OnCreateGameCallback(bool success) override;

    static constexpr const char* kName = "MultiHostGame";
    static constexpr int kNoKind = 2;
    static constexpr int kCreateFailedText = 20041;
    static constexpr int kCampaignButtonText = 11542;
    static constexpr int kBattleButtonText = 11540;

    int GetHostedKind() const { return m_hostedKind; }
    bool IsCreating() const { return m_creating; }
    CMenuInputBox* GetNameBox() const { return m_nameBox; }
    CMenuConfirmationWindow* GetMessageWindow() const { return m_messageWindow; }

private:
    void Host(int kind);

    TextureList m_textures;
    CMenuInputBox* m_nameBox = nullptr;
    CMenuConfirmationWindow* m_messageWindow = nullptr;
    CMenuButton* m_messageButton = nullptr;
    CGameSpyPeer* m_peer = nullptr;
    int m_hostedKind = kNoKind;
    bool m_creating = false;
};

}  // namespace GameMenu
