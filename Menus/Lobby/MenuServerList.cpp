#include "Menus/Lobby/MenuServerList.h"

#include "Config/Config.h"
#include "Menus/Framework/MenuButton.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MouseRouting.h"
#include "Menus/Lobby/GameSpyPeer.h"
#include "Menus/Lobby/MenuServerListBox.h"
#include "Services/GameTimer.h"

namespace GameMenu {

namespace {

enum {
    kTexBack,
    kTexBackHovered,
    kTexJoin,
    kTexJoinHovered,
    kTexJoinDisabled,
    kTexHost,
    kTexHostHovered,
    kTexTitle,                  // left, centre, right
    kTexFrame = kTexTitle + 3,  // top-left, left, bottom-left, top-right, right, bottom-right, centre, top, bottom
    kTexCell = kTexFrame + 9,
    kTexSelectedCell,
    kTexOk,
    kTexOkHovered,
    kTexWindow,
    kTexBackdrop,
    kTexScroll,
    kTexCount = kTexScroll + 8
};

constexpr float kButtonW = 0.1875f;
constexpr float kButtonH = 1.0f / 24.0f;
constexpr float kAnswerWidth = 0.0439453125f;
constexpr float kAnswerHeight = 0.05859375f;

}  // namespace

CMenuServerList::CMenuServerList(IScreenManager* manager) : IScreen(kName, manager) {}

CMenuServerList::~CMenuServerList() { CMenuServerList::Release(); }

void CMenuServerList::Release() {
    // A listing that outlived the screen would report into freed rows.
    if (m_peer) m_peer->StopListingGames();
    m_textures.clear();
    m_message = nullptr;
    m_list = nullptr;
    m_peer = nullptr;
    m_join = nullptr;
    m_ok = nullptr;
    IScreen::Release();
}

void CMenuServerList::InitLayout() {
    m_layoutX = 0.03f;
    m_layoutY = 0.27f;
}

bool CMenuServerList::Build() {
    InitGameTimer();
    SetTimeContext(TIME_CONTEXT_MENUS);
    m_textures = LoadMenuTextures(
        {"backButton.dds", "backButtonHovered.dds", "JoinButton.dds", "JoinButtonHovered.dds",
         "JoinButtonDisabled.dds", "HostButton.dds", "HostButtonHovered.dds", "TitIzq.dds", "TitCen.dds",
         "TitDch.dds", "VenSupIzq2.dds", "VenIzq2.dds", "VenInfIzq2.dds", "VenSupDch2.dds", "VenDch2.dds",
         "VenInfDch2.dds", "VenCent2.dds", "VenSup2.dds", "VenInf2.dds", "AlphaButton.dds", "VenCent.dds",
         "buttonYes.dds", "buttonYesHovered.dds", "confirmationWindowBackground.dds",
         "confirmationWindowScreenBackground.dds", "scrollVertical.dds", "scrollVerticalHovered.dds",
         "scrollUpArrow.dds", "scrollUpArrowHovered.dds", "scrollDownArrow.dds", "scrollDownArrowHovered.dds",
         "scrollMarkerV.dds", "scrollMarkerHoveredV.dds"});
    m_textures.resize(kTexCount);
    InitLayout();

    const float y0 = CenterPosition(0.0f, 1.0f, 1.0f / 24.0f + 247.0f / 768.0f + 44.0f / 768.0f);
    const float x0 = CenterPosition(0.0f, 1.0f, CMenuServerListBox::kWidth);
    const float y1 = y0 + 1.0f / 24.0f + 247.0f / 768.0f;
    const TextureList& t = m_textures;
    // The frame in the box's order: the centre piece goes last.
    const TextureList frame = {t[kTexFrame + 0], t[kTexFrame + 1], t[kTexFrame + 2], t[kTexFrame + 3],
                               t[kTexFrame + 4], t[kTexFrame + 5], t[kTexFrame + 7], t[kTexFrame + 8],
                               t[kTexFrame + 6]};
    const TextureList scroll(t.begin() + kTexScroll, t.begin() + kTexScroll + 8);
    m_list = AddElement(new CMenuServerListBox(scroll, t[kTexCell], t[kTexSelectedCell], t[kTexTitle],
                                               t[kTexTitle + 1], t[kTexTitle + 2], frame, ClickAction(),
                                               [this] { OnJoin(); }, x0, y0));
    m_join = AddTextButton(t[kTexJoin], t[kTexJoinHovered], 20007, [this] { OnJoin(); }, x0, y1 + 1.0f / 24.0f,
                           kButtonW, kButtonH, 21787);
    m_join->SetCurrentTexture(t[kTexJoinDisabled]);
    m_join->ResetState();
    AddTextButton(t[kTexHost], t[kTexHostHovered], 11559, [this] { OnHost(); },
                  x0 + CMenuServerListBox::kWidth - kButtonW, y1 + 1.0f / 24.0f, kButtonW, kButtonH, 21788);
    AddBackButton(t[kTexBack], t[kTexBackHovered], 11510, [this] { OnBack(); });
    SetTitle(MenuText(11558));
    m_ok = new CMenuButton(t[kTexOk], t[kTexOkHovered], "", 0.4f, 0.4f, ClickAction(), kAnswerWidth, kAnswerHeight,
                           0);
    m_message = AddConfirmationWindow(t[kTexWindow], t[kTexBackdrop], {m_ok}, MenuText(20032));
    SetReleasePending();

    m_peer = CGameSpyPeer::GetInstance();
    m_peer->JoinTitleRoom();
    m_peer->StartListingGames(this);
    return true;
}

bool CMenuServerList::OnEnter() {
    return EnterWithBackground("MainMenu\\Textures\\MainMenu_Background3.tga", "Videos\\Menu_001.bik");
}

void CMenuServerList::Update() {
    if (m_peer) m_peer->Think();
    if (!m_message) return;  // the screen was released inside Think
    if (m_message->IsOpen()) {
        MouseToCheckedElement(m_message);
        return;
    }
    if (MouseToServerListBox(m_list)) {
        m_join->Enable();
        return;
    }
    IScreen::Update();
}

void CMenuServerList::Draw() {
    BeginMenuFrame();
    IScreen::Draw();
    EndMenuFrame();
}

void CMenuServerList::OnBack() {
    if (m_peer) m_peer->StopListingGames();
    ChangeScreen("Login");
}

void CMenuServerList::OnHost() {
    m_peer->StopListingGames();
    m_peer->LeaveTitleRoom("");
    ChangeScreen("MultiHostGame");
}

void CMenuServerList::ShowMessage(const std::string& text) {
    m_message->SetText(text);
    m_message->SetNumButtons(1);
    m_message->Open("", -1);
}

void CMenuServerList::OnJoin() {
    if (m_list->GetSelectedGameType() == -1) return ShowMessage(MenuText(20042));
    // The staging rooms publish it as the own ping.
    C_Config::GetInstancePtr()->lobbyValue = m_list->GetSelectedPing();
    m_message->SetText(MenuText(20032));
    m_message->SetNumButtons(0);
    m_message->Open("", -1);
    m_peer->StopListingGames();
    m_peer->LeaveTitleRoom("");
    const LobbyService::CListedGame* game = m_list->GetSelectedServer();
    // The copy outlives the rows, which the join's answers may change.
    const LobbyService::CListedGame chosen = *game;
    m_peer->JoinStagingRoom(chosen, "", this);
}

void CMenuServerList::OnJoinMessageReceived(bool success, int result) {
    if (!success) {
        ShowMessage(MenuText(result >= 1 && result <= 7 ? 20080 + (result - 1) : 20040));
        return;
    }
    m_message->ResetState();
    switch (m_list->GetSelectedGameType()) {
        case 1:
            MenuLog("GameMenu::CMenuServerList::OnJoinMessageReceived", "GameSpy: Joining campaign room");
            ChangeScreen("LobbyCampaignJoin");
            break;
        case 0:
            MenuLog("GameMenu::CMenuServerList::OnJoinMessageReceived", "GameSpy: Joining battle room");
            ChangeScreen("LobbyBattleJoin");
            break;
        default:
            MenuLog("GameMenu::CMenuServerList::OnJoinMessageReceived", "GameSpy: room no detected type");
            // Staying in a room of a kind this screen cannot show would leave the player stuck.
            m_peer->LeaveStagingRoom("");
            ShowMessage(MenuText(20042));
            break;
    }
}

void CMenuServerList::AddServer(const LobbyService::CListedGame& game) { m_list->AddServer(game); }
void CMenuServerList::UpdateServer(const LobbyService::CListedGame& game) { m_list->UpdateServer(game); }
void CMenuServerList::RemoveServer(const LobbyService::CListedGame& game) { m_list->RemoveServer(game); }
void CMenuServerList::ClearServers() { m_list->Clear(); }

}  // namespace GameMenu
