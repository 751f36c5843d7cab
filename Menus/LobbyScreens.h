// The online lobby screens in the screen table. Each stub stands for its screen until it lands in
// Menus/Lobby; a landed screen's stub is replaced by the include of its header.
#pragma once

#include "Menus/Lobby/MenuLogin.h"
#include "Menus/Lobby/MenuServerList.h"
#include "Menus/Lobby/MenuLobbyBattleSides.h"
#include "Menus/NamedScreen.h"

#define ZR_LOBBY_STUB(Class, Name)                                                 \
    namespace GameMenu {                                                           \
    class Class : public CNamedScreen {                                            \
    public:                                                                        \
        explicit Class(IScreenManager* manager) : CNamedScreen(manager, Name) {}   \
    };                                                                             \
    }

// Log-in, password reminder and the game browser.
ZR_LOBBY_STUB(CPasswordMenu, "PasswordMenu")

// Hosting screens.
#include "Menus/Lobby/BattleRecruit.h"
#include "Menus/Lobby/ConfigureBattle.h"
#include "Menus/Lobby/HostGame.h"
#include "Menus/Lobby/HostGameCampaign1.h"

// Campaign staging rooms.
#include "Menus/Lobby/LobbyCampaign.h"


#undef ZR_LOBBY_STUB
