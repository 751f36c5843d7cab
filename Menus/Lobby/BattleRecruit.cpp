/*
 * Turns the single-player purchase screen into a step of a lobby battle. Build registers the
 * screen with the lobby peer, and Update lets the peer work before the base does. Three ways lead
 * back to the staging room: accepting, which writes the set-up and raises lobbyFlag; confirming
 * the back question; and a voided purchase, which lowers the flag. Each clears the registration
 * before changing the screen, so the peer stops calling this one.
 */
#include "Menus/Lobby/BattleRecruit.h"

#include "Config/Config.h"
#include "Menus/Framework/MenuButton.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuServices.h"
#include "Menus/Lobby/GameSpyPeer.h"
#include "Rts/BattleInfoFile.h"
#include "Services/Log.h"

namespace GameMenu {

CMenuBattleRecruit::CMenuBattleRecruit(IScreenManager* manager)
    : CMenuSingleCustomBattle3(kName, manager, "LobbyBattleHost", kTitleText) {}

CMenuBattleRecruit::~CMenuBattleRecruit() {
    // The peer must not call a screen that is gone.
    if (CGameSpyPeer::IsCreated()) CGameSpyPeer::GetInstance()->ClearRecruitScreen();
}

const char* CMenuBattleRecruit::RoomName() {
    return C_Config::GetInstancePtr()->NETHOST ? "LobbyBattleHost" : "LobbyBattleJoin";
}

bool CMenuBattleRecruit::Build() {
    CGameSpyPeer::GetInstance()->SetRecruitScreen(this);
    const bool built = CMenuSingleCustomBattle3::Build();
    // Only after the base's Build, which sets up the button that gets the new label here.
    if (CMenuButton* accept = GetForwardButton()) accept->SetName(MenuText(kAcceptText));
    SetReleasePending();
    return built;
}

bool CMenuBattleRecruit::OnEnter() {
    return EnterWithBackground("MainMenu\\Textures\\MainMenu_Background3.tga", "Videos\\Menu_001.bik");
}

void CMenuBattleRecruit::Update() {
    // A key change heard here can open the voided notice before the base update of the same frame.
    CGameSpyPeer::GetInstance()->Think();
    CMenuSingleCustomBattle3::Update();
}

void CMenuBattleRecruit::OnBack() {
    CMenuConfirmationWindow* window = GetMessageWindow();
    if (!window) return;
    MoveElementToEnd(window);
    // Only the first button gets an action here: leaving drops the purchase without writing the
    // set-up file or touching lobbyFlag.
    window->SetButtonCallback(0, [this] { BackToRoom(); });
    window->Open(MenuText(kQuestionText), 2);
}

void CMenuBattleRecruit::StartBattle() {
    // Only this player's units: the others buy their own in their programs.
    m_setup.SetUnits(m_purchases.begin(), m_purchases.end());
    C_Log* log = C_Log::GetInstancePtr();
    for (const RTSInfoToLoadManager::T_UnitsInfo_Type& unit : m_purchases)
        log->LogNormal(LOG_OUT_FILE, "Comprada unidad faction %d, model %d, unitRange %d", unit.faction, unit.model,
                       unit.unitRange);
    RTSInfoToLoadManager::CRTSInfoToLoadManager writer(nullptr);
    // The writer saves its own info, so the set-up has to be copied in before Save.
    writer.GetInfo() = m_setup;
    if (!writer.Save(RTSInfoToLoadManager::kBattleInfoFile))
        ZR_LOG(LOG_LEVEL_ERROR, "GameMenu::CMenuBattleRecruit::OnStartButton",
               "The battle set-up \"%s\" could not be written", RTSInfoToLoadManager::kBattleInfoFile);
    C_Config::GetInstancePtr()->lobbyFlag = true;
    CGameSpyPeer::GetInstance()->ClearRecruitScreen();
    ChangeScreen(RoomName());
}

void CMenuBattleRecruit::BackToRoom() {
    CGameSpyPeer::GetInstance()->ClearRecruitScreen();
    ChangeScreen(RoomName());
}

void CMenuBattleRecruit::OnRoomChangedKeyReceived(const std::string& nick, const std::string& key,
                                                  const std::string&) {
    // Credits belong to one player, so a change for someone else is ignored; a new mode concerns
    // everyone and voids the purchase whatever the nick.
    if (key == "b_credits" && nick == C_Config::GetInstancePtr()->PLAYER_NAME) {
        ShowCreditsChanged();
    } else if (key == "b_mode") {
        ShowModeChanged();
    }
}

void CMenuBattleRecruit::ShowVoided(int textId) {
    CMenuConfirmationWindow* window = GetMessageWindow();
    if (!window) return;
    // A player ready with the voided army is ready no longer.
    C_Config::GetInstancePtr()->lobbyFlag = false;
    CGameSpyPeer::GetInstance()->ChangeReady(false);
    // Replaces whatever the button did before; the return to the room waits until the player
    // presses it.
    window->SetButtonCallback(0, [this] { BackToRoom(); });
    window->Open(MenuText(textId), 1);
}

void CMenuBattleRecruit::ShowModeChanged() { ShowVoided(kModeChangedText); }

void CMenuBattleRecruit::ShowCreditsChanged() { ShowVoided(kCreditsChangedText); }

}  // namespace GameMenu
