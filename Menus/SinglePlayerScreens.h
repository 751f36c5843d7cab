// The single-player set-up screens in the screen table. Each block stands for its screens until
// they land in Menus/SinglePlayer; a landed block is replaced by the includes of their headers.
#pragma once

#include "Menus/NamedScreen.h"

#define ZR_SINGLE_STUB(Class, Name)                                                \
    namespace GameMenu {                                                           \
    class Class : public CNamedScreen {                                            \
    public:                                                                        \
        explicit Class(IScreenManager* manager) : CNamedScreen(manager, Name) {}   \
    };                                                                             \
    }

// Hub and campaign.
ZR_SINGLE_STUB(CMenuSinglePlayer, "SinglePlayer")
ZR_SINGLE_STUB(CMenuSingleCampaign, "SingleCampaign")
ZR_SINGLE_STUB(CMenuSingleCampaign2, "SingleCampaign2")

// Map and rules: custom battle step 1 and the quick battle.
ZR_SINGLE_STUB(CMenuSingleQuickBattle, "SingleQuickBattle")
ZR_SINGLE_STUB(CMenuSingleCustomBattle1, "CustomBattle1")

// Sides and nations: custom battle step 2.
ZR_SINGLE_STUB(CMenuSingleCustomBattle2, "CustomBattle2")

// Unit purchase: custom battle step 3.
#include "Menus/SinglePlayer/CustomBattle3.h"

#undef ZR_SINGLE_STUB
