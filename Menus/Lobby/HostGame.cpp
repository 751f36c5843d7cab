/*
 * Builds a page with a name box, two hosting buttons, a back button and a message window, and
 * turns a button press into a request to the lobby peer. Both hosting buttons end in Host, which
 * stores the name in the configuration, remembers the kind and starts the creation. The answer
 * comes in OnCreateGameCallback, which picks the next screen from the remembered kind. m_creating
 * spans the time between the two and blocks a second request. Update keeps running the peer's
 * Think, so the connection is served meanwhile.
 */
#include "Menus/Lobby/HostGame.h"

#include <cstring>

#include "Config/Config.h"
#include "Menus/Framework/MenuButton.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuInputBox.h"
#include "Menus/Framework/MenuServices.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/Framework/MouseRouting.h"
#include "Menus/Lobby/GameSpyPeer.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"

namespace GameMenu {

namespace {

// The pictures in loading order.
enum {
    kTexButton,
    kTexButtonHovered,
    kTexBack,
    kTexBackHovered,
    kTexTitle,
    // The title takes three pictures (4 to 6) and the frame nine (7 to 15), so the input box
    // starts at 16 and kTexCount is 24, the number of file names Build loads. A picture added here
    // needs its file at the same place in that list.
    kTexFrame = kTexTitle + 3,
    kTexInput = kTexFrame + 9,
    kTexInputHovered,
    kTexYes,
    kTexYesHovered,
    kTexNo,
    kTexNoHovered,
    kTexWindow,
    kTexWindowBackdrop,
    kTexCount
};

constexpr float kTitleHeight = 1.0f / 24.0f;
constexpr float kGroupHeight = kTitleHeight + 0.0351562f;
constexpr float kNameBoxWidth = 0.134766f;

// Copies entries first to first + count - 1; the range must lie inside the list, as nothing is
// checked here. Group(all, 4, 3) gives the title's pictures 4, 5 and 6.
TextureList Group(const TextureList& all, int first, int count) {
    return TextureList(all.begin() + first, all.begin() + first + count);
}

}  // namespace

CMenuHostGame::CMenuHostGame(IScreenManager* manager) : IScreen(kName, manager) {}

CMenuHostGame::~CMenuHostGame() {
    // The peer keeps no pointer to a screen that is gone.
    m_textures.clear();
}

// The control pointers are cleared because Host and OnCreateGameCallback test them for null;
// m_peer is kept.
void CMenuHostGame::Release() {
    m_textures.clear();
    m_nameBox = nullptr;
    m_messageWindow = nullptr;
    m_messageButton = nullptr;
    IScreen::Release();
}

bool CMenuHostGame::OnEnter() {
    return EnterWithBackground("MainMenu\\Textures\\MainMenu_Background3.tga", "Videos\\Menu_001.bik");
}

void CMenuHostGame::InitLayout() {
    const float W = float(ViewportW()), H = float(ViewportH());
    // In pixels, while m_rowStep is a fraction of the screen: at a height of 768 the row is 48
    // pixels, which is 1/16 of it.
    m_rowHeight = H / 24.0f * 1.5f;
    m_rowStep = 1.0f / 16.0f;
    // Centres a column a quarter of the screen wide: (1024 - 256) / 2 / 1024 = 0.375, the same as
    // the fallback for a viewport without a width.
    m_layoutX = W > 0.0f ? (W - 0.25f * W) * 0.5f / W : 0.375f;
    // The 0.09375 is added to pixels as it stands.
    m_layoutY = H > 0.0f ? (H - (3.0f * H / 16.0f + H / 24.0f + 0.09375f)) * 0.5f / H : 0.38541666f;
}

bool CMenuHostGame::Build() {
    InitGameTimer();
    SetTimeContext(TIME_CONTEXT_MENUS);
    m_textures = LoadMenuTextures({"buttonBackground.dds", "buttonBackgroundHovered.dds", "backButton.dds",
                                   "backButtonHovered.dds", "TitIzq.dds", "TitCen.dds", "TitDch.dds",
                                   "VenSupIzq.dds", "VenIzq.dds", "VenInfIzq.dds", "VenSupDch.dds", "VenDch.dds",
                                   "VenInfDch.dds", "VenCent.dds", "VenSup.dds", "VenInf.dds",
                                   "elementBackground.dds", "elementBackgroundHovered.dds", "buttonYes.dds",
                                   "buttonYesHovered.dds", "buttonNo.dds", "buttonNoHovered.dds",
                                   "confirmationWindowBackground.dds", "confirmationWindowScreenBackground.dds"});
    // Brings the list to 24 entries whatever the loader returned, so the indexes and groups below
    // stay in range.
    m_textures.resize(kTexCount);
    InitLayout();
    const float x0 = m_layoutX, y0 = m_layoutY;

    CMenuTitle* title = AddTitleBar(Group(m_textures, kTexTitle, 3), 20020, 0.0f, 0.0f, kButtonWidth, kTitleHeight,
                                    21790);
    AddBox(Group(m_textures, kTexFrame, 9), title, x0, y0, kGroupHeight, 0.0f);
    // The box was added after its title; moving the title to the end puts it over the box.
    MoveElementToEnd(title);
    m_nameBox = AddInputBox(m_textures[kTexInput], m_textures[kTexInputHovered],
                            x0 + (kButtonWidth - kNameBoxWidth) / 2.0f, y0 + kTitleHeight - 1.0f / 96.0f + 0.01f);
    m_nameBox->SetText(C_Config::GetInstancePtr()->GAME_NAME);
    m_layoutY += kGroupHeight - 1.0f / 32.0f;
    AddMenuButton(m_textures[kTexButton], m_textures[kTexButtonHovered], kCampaignButtonText, [this] { HostCampaign(); },
                  21791);
    AddMenuButton(m_textures[kTexButton], m_textures[kTexButtonHovered], kBattleButtonText, [this] { HostBattle(); },
                  21792);

    m_messageButton = new CMenuButton(m_textures[kTexYes], m_textures[kTexYesHovered], "", 0.4f, 0.4f, ClickAction(),
                                      0.0439453f, 0.0585938f, 0);
    m_messageWindow = AddConfirmationWindow(m_textures[kTexWindow], m_textures[kTexWindowBackdrop], {m_messageButton},
                                            MenuText(11511));
    AddBackButton(m_textures[kTexBack], m_textures[kTexBackHovered], 11510, [this] { OnBack(); });
    SetTitle(MenuText(11523));

    m_peer = CGameSpyPeer::GetInstance();
    m_hostedKind = kNoKind;
    m_creating = false;
    SetReleasePending();
    return true;
}

void CMenuHostGame::Update() {
    // Comes before the early return below, so the lobby is served even while the message window
    // takes the mouse.
    if (m_peer) m_peer->Think();
    if (MouseToCheckedElement(m_messageWindow)) return;
    IScreen::Update();
}

void CMenuHostGame::Draw() {
    BeginMenuFrame();
    IScreen::Draw();
    EndMenuFrame();
}

bool CMenuHostGame::OnChar(const char* text) {
    return TypeIntoEditedBox(m_nameBox, text);
}

bool CMenuHostGame::OnKeyPressed(const char* key) {
    if (KeyIntoEditedBox(m_nameBox, key)) return true;
    IScreen::OnKeyPressed(key);
    return false;
}

void CMenuHostGame::OnBack() { ChangeScreen("ServerList"); }

void CMenuHostGame::HostCampaign() { Host(kLobbyGameCampaign); }

void CMenuHostGame::HostBattle() { Host(kLobbyGameBattle); }

void CMenuHostGame::Host(int kind) {
    // One creation at a time: a second room would be left behind on the service.
    if (m_creating) {
        MenuLog("GameMenu::CMenuHostGame::Host", "A staging room is being created; the button waits for its answer");
        return;
    }
    C_Config& config = *C_Config::GetInstancePtr();
    config.lobbyValue = 0;  // the host's own ping
    // A copy, since the fallback is GAME_NAME itself and strncpy must not read from the field it
    // writes.
    const std::string name = m_nameBox ? m_nameBox->GetText() : std::string(config.GAME_NAME);
    // A name typed or kept from before never runs past the field.
    std::strncpy(config.GAME_NAME, name.c_str(), sizeof config.GAME_NAME - 1);
    // strncpy adds no terminator when the name fills all the bytes it may copy.
    config.GAME_NAME[sizeof config.GAME_NAME - 1] = '\0';
    m_hostedKind = kind;
    if (!m_peer) m_peer = CGameSpyPeer::GetInstance();
    // Without a lobby connection no answer would ever come.
    if (!m_peer->HasPeer() || !m_peer->CreateStagingRoom(config.GAME_NAME, 2, kind, this)) {
        // Takes the same path as a refused creation, so the host sees the failure message and may
        // press again.
        OnCreateGameCallback(false);
        return;
    }
    m_creating = true;
}

void CMenuHostGame::OnCreateGameCallback(bool success) {
    // Cleared before any return, so each outcome allows a new attempt.
    m_creating = false;
    // The host went elsewhere meanwhile: the room made for nobody is left at once.
    GameMenu::IScreenManager* manager = GetManager();
    if (!manager || !manager->IsCurrentScreen(kName)) {
        MenuLog("GameMenu::CMenuHostGame::OnCreateGameCallback", "The answer came after the screen was left");
        if (success && m_peer) m_peer->LeaveStagingRoom("");
        return;
    }
    if (!success) {
        if (m_messageWindow) m_messageWindow->Open(MenuText(kCreateFailedText), 1);
        return;
    }
    ZR_LOG(LOG_LEVEL_NORMAL, "GameMenu::CMenuHostGame::OnCreateGameCallback", "OnCreateGameCallback true");
    if (m_hostedKind == kLobbyGameBattle) {
        ChangeScreen("LobbyBattleHost");
    } else if (m_hostedKind == kLobbyGameCampaign) {
        ChangeScreen("LobbyCampaignHost");
    }
}

}  // namespace GameMenu
