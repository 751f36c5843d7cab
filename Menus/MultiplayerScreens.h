// The direct-connection multiplayer screens in the screen table. Each stub stands for its screen
// until it lands in Menus/Multiplayer; a landed screen's stub is replaced by the include of its
// header.
#pragma once

#include "Menus/NamedScreen.h"

#define ZR_MULTI_STUB(Class, Name)                                                 \
    namespace GameMenu {                                                           \
    class Class : public CNamedScreen {                                            \
    public:                                                                        \
        explicit Class(IScreenManager* manager) : CNamedScreen(manager, Name) {}   \
    };                                                                             \
    }

// Entry, battle client and the quick battle host.
ZR_MULTI_STUB(CMenuMultiplayer, "Multiplayer")
ZR_MULTI_STUB(CMenuMultiplayerServer, "MultiplayerServer")
ZR_MULTI_STUB(CMenuMultiplayerClient, "MultiplayerClient")

// Campaign host, options and client.
#include "Menus/Multiplayer/MultiCampaignServer.h"
#include "Menus/Multiplayer/MultiCampaignServer2.h"
ZR_MULTI_STUB(CMenuMultiCampaignClient, "MultiCampaignClient")

// Networked battle set-up, steps 1 and 2.
ZR_MULTI_STUB(CMenuMierdaBattle1, "MierdaBattle1")
ZR_MULTI_STUB(CMenuMierdaBattle2, "MierdaBattle2")

// Networked battle set-up, step 3.
ZR_MULTI_STUB(CMenuMierdaBattle3, "MierdaBattle3")

// Direct campaign set-up.
#include "Menus/Multiplayer/MierdaCampaign1.h"

#undef ZR_MULTI_STUB
