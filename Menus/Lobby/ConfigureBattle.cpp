#include "Menus/Lobby/ConfigureBattle.h"

#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Lobby/GameSpyPeer.h"

namespace GameMenu {

CMenuConfigureBattle::CMenuConfigureBattle(IScreenManager* manager) : CMenuSingleCustomBattle1(manager, kRoad) {}

bool CMenuConfigureBattle::OnEnter() {
    return EnterWithBackground("MainMenu\\Textures\\MainMenu_Background3.tga", "Videos\\Menu_001.bik");
}

void CMenuConfigureBattle::Update() {
    CGameSpyPeer::GetInstance()->Think();
    // The base gives its question window the mouse first.
    CMenuSingleCustomBattle1::Update();
}

void CMenuConfigureBattle::OnBack() {
    // The window keeps its question and its two buttons.
    if (m_confirmWindow) m_confirmWindow->Open("", -1);
}

void CMenuConfigureBattle::OnConfirm() {
    SetReleasePending();
    ChangeScreen(kRoomName);
}

}  // namespace GameMenu
