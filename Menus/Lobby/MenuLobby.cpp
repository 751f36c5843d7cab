/*
 * Holds what the staging rooms share: textures, the chat panel, the player limit, notices and the
 * ways out of a room. BuildCommon must run first, since it loads the textures and fetches the peer
 * that the other methods use. The widget pointers may be null, before a derived room sets them or
 * after Release, so the methods test them before use. Changes made by the player go out through
 * the peer, and events from the room come back through the On... methods.
 */
#include "Menus/Lobby/MenuLobby.h"

#include <arpa/inet.h>

#include <cstdlib>
#include <cstring>

#include "Config/Config.h"
#include "Menus/Framework/MenuComboBox.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuServices.h"
#include "Menus/Framework/MouseRouting.h"
#include "Menus/Lobby/GameSpyPeer.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"

#if __has_include("Menus/Lobby/MenuChatBox.h")
#include "Menus/Lobby/MenuChatBox.h"
#define ZR_ROOM_CHAT 1
#else
// Without the chat header m_chatBox stays null and the stubs further down replace the four chat
// methods, so the rooms still build.
#define ZR_ROOM_CHAT 0
#endif

namespace GameMenu {

// The position in this list is the ETexture value, so both must change together: entry 12,
// "VenSupIzq.dds", is kFrameFirst, and entry 57, "ChatBox.dds", is kChat. A missing name would
// still compile and leave a null pointer at the end.
const char* const CMenuLobby::kTextureFiles[kTextureCount] = {
    "Alphabutton.dds", "buttonBackgroundHovered.dds",
    "backButton.dds", "backButtonHovered.dds",
    "Forwardbutton.dds", "ForwardbuttonHovered.dds",
    "elementBackgroundMarco.dds", "elementBackgroundMarcoHovered.dds", "elementBackground.dds",
    "elementBackgroundHovered.dds", "comboboxDownArrow.dds", "comboboxDownArrowHovered.dds",
    "VenSupIzq.dds", "VenIzq.dds", "VenInfIzq.dds", "VenSupDch.dds", "VenDch.dds", "VenInfDch.dds",
    "VenSup.dds", "VenInf.dds", "VenCent.dds",
    "VenSupIzq2.dds", "VenIzq2.dds", "VenInfIzq2.dds", "VenSupDch2.dds", "VenDch2.dds", "VenInfDch2.dds",
    "VenSup2.dds", "VenInf2.dds", "VenCent2.dds",
    "TitIzq.dds", "TitCen.dds", "TitDch.dds",
    "scrollUpArrow.dds", "scrollUpArrowHovered.dds", "scrollDownArrow.dds", "scrollDownArrowHovered.dds",
    "Applybutton.dds", "ApplybuttonHovered.dds",
    "buttonKick.dds", "buttonKickHovered.dds", "buttonKickDisabled.dds",
    "Ready1Button.dds", "Ready1ButtonHovered.dds",
    "Ready1ButtonDisabled.dds",
    "Ready1ButtonOK.dds", "Ready1ButtonOKHovered.dds",
    "buttonYes.dds", "buttonYesHovered.dds", "buttonNo.dds", "buttonNoHovered.dds",
    "confirmationWindowBackground.dds", "confirmationWindowScreenBackground.dds",
    "scrollVertical.dds", "scrollVerticalHovered.dds", "scrollMarkerV.dds", "scrollMarkerHoveredV.dds",
    "ChatBox.dds", "ChatBoxHovered.dds",
    "Recruitbutton2.dds", "Recruitbutton2Hovered.dds",
};

CMenuLobby::CMenuLobby(IScreenManager* manager) : IScreen("Lobby", manager) {}

CMenuLobby::~CMenuLobby() {
    // The peer must not call a room that is gone.
    if (CGameSpyPeer::IsCreated() && CGameSpyPeer::GetInstancePtr()->CurrentStagingRoom() == this)
        CGameSpyPeer::GetInstancePtr()->LeaveStagingRoom("");
    for (TRefPtr<CTexture>& texture : m_textures) texture = nullptr;
}

// Clears the pointers before the base class releases the screen, so that the null tests in Update,
// OnKicked and the chat methods hold afterwards. It does not leave the staging room; that is left
// to LeaveRoom, OnKicked or the destructor.
void CMenuLobby::Release() {
    for (TRefPtr<CTexture>& texture : m_textures) texture = nullptr;
    m_messageWindow = nullptr;
    m_firstWindowButton = nullptr;
    m_maxPlayersBox = nullptr;
    m_chatBox = nullptr;
    IScreen::Release();
}

bool CMenuLobby::OnEnter() {
    return EnterWithBackground("MainMenu\\Textures\\MainMenu_Background3.tga", "Videos\\Menu_001.bik");
}

// Both ends are included: kFrame2First to kFrame2Last gives nine handles.
TextureList CMenuLobby::Textures(int first, int last) const {
    TextureList list;
    for (int i = first; i <= last; ++i) list.push_back(m_textures[i]);
    return list;
}

// The order is fixed: the bar's four textures first, then the four arrows, although the arrows
// have the lower indexes in ETexture.
TextureList CMenuLobby::ScrollTextures() const {
    TextureList list = Textures(kScrollFirst, kScrollLast);
    for (int i = kArrowUp; i <= kArrowDownHovered; ++i) list.push_back(m_textures[i]);
    return list;
}

bool CMenuLobby::BuildCommon() {
    InitGameTimer();
    SetTimeContext(2);
    for (int i = 0; i < kTextureCount; ++i) m_textures[i] = LoadMenuTexture(kTextureFiles[i]);

    C_Config& config = *C_Config::GetInstancePtr();
    config.secondIdList.assign(7, 7);
    // -1 means no local row yet. Both values are reset so that a rebuilt screen does not start
    // with the seats of an earlier room.
    m_localRow = -1;
    m_playerCount = 0;

    m_peer = CGameSpyPeer::GetInstance();
    // Comes after the textures and the peer, because the chat box takes both in its constructor
    // and would keep a null peer for good.
    m_chatBox = AddRoomChatBox(config.PLAYER_NAME);
    return true;
}

void CMenuLobby::Update() {
    // While the box takes the mouse, the rest of the screen gets no update in that frame.
    if (m_maxPlayersBox && MouseToActiveElement(m_maxPlayersBox)) {
        if (m_maxPlayersBox->IsActive()) {
            // The list starts at two players, so index 0 means 2 and index 5 means 7.
            SetMaxPlayers(m_maxPlayersBox->GetSelectedIndex() + 2);
            m_maxPlayersBox->ClearActive();
        }
        return;
    }
    IScreen::Update();
}

// Raises a limit that is below the number of listed players and moves the box back to match. With
// five players listed, a choice of 3 puts the selection at index 3 and sends 5 to the peer.
void CMenuLobby::SetMaxPlayers(int n) {
    if (n < m_playerCount) {
        if (m_maxPlayersBox) m_maxPlayersBox->SetSelectedIndex(m_playerCount - 2);
        n = m_playerCount;
    }
    if (m_peer) m_peer->SetStagingRoomMaxPlayers(n);
}

// Without a box the answer is 2, the lowest limit.
int CMenuLobby::GetMaxPlayers() { return (m_maxPlayersBox ? m_maxPlayersBox->GetSelectedIndex() : 0) + 2; }

// Follows a limit received as text: "5" selects index 3. Only the box changes; nothing is sent
// back to the peer from here.
void CMenuLobby::OnMaxPlayersKeyReceived(const std::string& value) {
    if (m_maxPlayersBox) m_maxPlayersBox->SetSelectedIndex(std::atoi(value.c_str()) - 2);
}

#if ZR_ROOM_CHAT
CMenuChatBox* CMenuLobby::AddRoomChatBox(const std::string& nick) {
    // The chat box expects the nine frame textures first and the eight scroll textures after them.
    TextureList seventeen = Textures(kFrame2First, kFrame2Last);
    for (const TRefPtr<CTexture>& t : ScrollTextures()) seventeen.push_back(t);
    // Half the screen wide and centred, under the player list.
    return AddElement(new CMenuChatBox(seventeen, m_textures[kChat], m_textures[kChatHovered], m_peer, nick,
                                       CenterPosition(0.0f, 1.0f, kChatWidth), kChatY, kChatWidth, kChatHeight));
}
bool CMenuLobby::OnChar(const char* text) { return m_chatBox && m_chatBox->OnChar(text); }
bool CMenuLobby::OnKeyPressed(const char* key) {
    // The chat input has the first claim on a key; only keys it does not take reach the general
    // screen handling.
    if (m_chatBox && m_chatBox->OnKeyPressed(key)) return true;
    return IScreen::OnKeyPressed(key);
}
void CMenuLobby::OnRoomMessageReceived(const std::string& nick, const std::string& message) {
    if (m_chatBox) m_chatBox->AddMessage(nick, message);
}
#else
CMenuChatBox* CMenuLobby::AddRoomChatBox(const std::string&) { return nullptr; }
bool CMenuLobby::OnChar(const char*) { return false; }
bool CMenuLobby::OnKeyPressed(const char* key) { return IScreen::OnKeyPressed(key); }
void CMenuLobby::OnRoomMessageReceived(const std::string&, const std::string&) {}
#endif

void CMenuLobby::OnBack() { LeaveRoom(); }

void CMenuLobby::LeaveRoom() {
    SetReleasePending();
    if (m_peer) m_peer->LeaveStagingRoom("");
    ChangeScreen(kServerListScreen);
}

// Changes the screen without telling the peer, for use once the room has already been left, as
// after a kick.
void CMenuLobby::ReturnToServerList() {
    SetReleasePending();
    ChangeScreen(kServerListScreen);
}

void CMenuLobby::OnKicked() {
    // The room is left at once, before the player answers the notice, and even when there is no
    // window to show it.
    if (m_peer) m_peer->LeaveStagingRoom("");
    if (!m_messageWindow) return;
    // Both notices share this window and button, so each sets its own action before opening it.
    if (m_firstWindowButton) m_firstWindowButton->SetClickAction([this] { ReturnToServerList(); });
    m_messageWindow->SetText(MenuText(kKickedText));
    m_messageWindow->Open(std::string(), -1);
}

void CMenuLobby::OnHostLeft() {
    if (!m_messageWindow) return;
    // Here the player is still in the room while the notice is open. The button goes through the
    // virtual OnBack, so a derived room's own way of leaving is used.
    if (m_firstWindowButton) m_firstWindowButton->SetClickAction([this] { OnBack(); });
    m_messageWindow->SetText(MenuText(kHostLeftText));
    m_messageWindow->Open(std::string(), -1);
}

void CMenuLobby::SetRoomKey(const std::string& key, const std::string& value, const std::string& nick) {
    // The peer takes parallel lists of keys and values; this sends a single pair.
    if (m_peer) m_peer->SetRoomKeys({key}, {value}, nick);
}

void CMenuLobby::PublishPing() {
    const C_Config& config = *C_Config::GetInstancePtr();
    SetRoomKey("b_ping", std::to_string(config.lobbyValue), config.PLAYER_NAME);
}

std::string CMenuLobby::FormatYesNoLine(const std::string& label, bool flag) {
    return label + ": " + MenuText(flag ? kYesText : kNoText) + "\n";
}

namespace {

std::string DottedAddress(std::uint32_t networkOrder) {
    in_addr address{};
    // The value is already in network byte order, as s_addr requires, so no byte swap is made. If
    // the conversion fails, the zeroed buffer gives an empty string.
    address.s_addr = networkOrder;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

void SetIpHost(const std::string& text) {
    C_Config& config = *C_Config::GetInstancePtr();
    std::strncpy(config.IP_HOST, text.c_str(), sizeof config.IP_HOST - 1);
    // strncpy writes no terminator when the text fills the space, so the last byte is set by hand
    // and longer text is cut.
    config.IP_HOST[sizeof config.IP_HOST - 1] = '\0';
}

}  // namespace

void CMenuLobby::SetNETIpAddress(const std::string&) {
    const LobbyService::CListedGame* host = m_peer ? m_peer->GetHostServer() : nullptr;
    const char* function = "GameMenu::CMenuLobby::SetNETIpAddress";
    // Without the host's record only a search of the local network can find it.
    if (host && host->HasPrivateAddress() && host->publicAddress == m_peer->GetPublicIP()) {
        SetIpHost(DottedAddress(host->privateAddress));
        ZR_LOG(LOG_LEVEL_NORMAL, function, "GameSpy: client is going to connect to host using private ip: %s",
               C_Config::GetInstancePtr()->IP_HOST);
    } else if (host && !host->HasPrivateAddress() && host->IsDirectlyReachable()) {
        SetIpHost(DottedAddress(host->publicAddress));
        ZR_LOG(LOG_LEVEL_NORMAL, function, "GameSpy: client is going to connect to host using public ip: %s",
               C_Config::GetInstancePtr()->IP_HOST);
    } else {
        SetIpHost(kAutoConnect);
        ZR_LOG(LOG_LEVEL_NORMAL, function, "GameSpy: client is going to connect to host using Autoconnect");
    }
}

}  // namespace GameMenu
