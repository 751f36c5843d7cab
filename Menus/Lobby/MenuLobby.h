// The base of the online staging rooms: the chat box, the message window, the player count, the
// local row, the max-players box and the textures both rooms draw with. It receives the lobby
// peer's staging-room events (the receivers below, called inside CGameSpyPeer::Think) and gives
// both rooms the shared services: room keys, the own ping, the connect address of a joining
// player, leaving the room and the kicked / host-left notices.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Menus/Framework/Screen.h"
#include "Menus/Lobby/LobbyReceivers.h"

namespace GameMenu {

class CGameSpyPeer;
class CMenuChatBox;
class CMenuComboBox;
class CMenuConfirmationWindow;

class CMenuLobby : public IScreen, public ILobbyRoomReceiver {
public:
    explicit CMenuLobby(IScreenManager* manager);
    ~CMenuLobby() override;

    void Release() override;
    bool OnEnter() override;
    void Update() override;
    bool OnChar(const char* text) override;
    bool OnKeyPressed(const char* key) override;
    // Leaves the staging room and goes back to the game list.
    void OnBack() override;

    // ---- Receivers of the lobby peer (every staging room fills them in) ----
    // The others (OnHostReceived ... GetMapName) are ILobbyRoomReceiver's, pure here too.
    virtual std::string GetGameKindText() = 0;

    // ---- Shared services ----
    // The first step of every staging room's builder; true.
    bool BuildCommon();
    // IP_HOST for a joining player: the host's private address behind the same public address,
    // else its public address when reachable directly, else "AutoConnect". The message is unused.
    void SetNETIpAddress(const std::string& message);
    void OnRoomMessageReceived(const std::string& nick, const std::string& message) override;
    void OnKicked() override;
    void OnHostLeft();
    void LeaveRoom();
    void ReturnToServerList();
    // n players, never fewer than are listed.
    void SetMaxPlayers(int n);
    int GetNumPlayers() override { return m_playerCount; }
    int GetMaxPlayers() override;
    void OnMaxPlayersKeyReceived(const std::string& value);
    void SetRoomKey(const std::string& key, const std::string& value, const std::string& nick);
    void PublishPing();
    static std::string FormatYesNoLine(const std::string& label, bool flag);

    // The texture roles, indexes into the 61 handles.
    enum ETexture {
        kLabel, kLabelHovered,
        kBack, kBackHovered,
        kForward, kForwardHovered,
        kComboFirst, kComboLast = kComboFirst + 5,
        kFrameFirst, kFrameLast = kFrameFirst + 8,
        kFrame2First, kFrame2Last = kFrame2First + 8,
        kTitleFirst, kTitleLast = kTitleFirst + 2,
        kArrowUp, kArrowUpHovered, kArrowDown, kArrowDownHovered,
        kSettings, kSettingsHovered,
        kKick, kKickHovered, kKickDisabled,
        kNotReady, kNotReadyHovered,
        kReadyDisabled,
        kReady, kReadyHovered,
        kYes, kYesHovered, kNo, kNoHovered,
        kWindow, kWindowBackdrop,
        kScrollFirst, kScrollLast = kScrollFirst + 3,
        kChat, kChatHovered,
        kRecruit, kRecruitHovered,
        kTextureCount
    };
    static_assert(kTextureCount == 61);
    static const char* const kTextureFiles[kTextureCount];

    static constexpr int kKickedText = 20043;
    static constexpr int kHostLeftText = 20044;
    static constexpr int kYesText = 20055;
    static constexpr int kNoText = 20056;
    static constexpr float kChatWidth = 0.5f;
    static constexpr float kChatY = 0.8f;
    static constexpr float kChatHeight = 0.15f;
    static constexpr const char* kServerListScreen = "ServerList";
    static constexpr const char* kAutoConnect = "AutoConnect";

    // ---- For tests and subclasses ----
    CMenuConfirmationWindow* GetMessageWindow() const { return m_messageWindow; }
    CMenuComboBox* GetMaxPlayersBox() const { return m_maxPlayersBox; }
    CMenuChatBox* GetChatBox() const { return m_chatBox; }
    int GetLocalRow() const { return m_localRow; }
    const TRefPtr<CTexture>& Texture(int role) const { return m_textures[role]; }
    // Textures of a role range, in order (a widget's group).
    TextureList Textures(int first, int last) const;
    // The scroll bar's four and the small arrows' four: the eight of a scroll.
    TextureList ScrollTextures() const;

protected:
    // The room's chat, for the local nick, appended to the element list.
    CMenuChatBox* AddRoomChatBox(const std::string& nick);

    CMenuConfirmationWindow* m_messageWindow = nullptr;
    CMenuButton* m_firstWindowButton = nullptr;
    CMenuComboBox* m_maxPlayersBox = nullptr;
    int m_playerCount = 0;
    int m_localRow = -1;
    CGameSpyPeer* m_peer = nullptr;
    CMenuChatBox* m_chatBox = nullptr;
    TRefPtr<CTexture> m_textures[kTextureCount];
};

}  // namespace GameMenu
