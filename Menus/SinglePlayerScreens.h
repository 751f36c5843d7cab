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
#include "Menus/SinglePlayer/SinglePlayerHub.h"
#include "Menus/SinglePlayer/SingleCampaign.h"
#include "Menus/SinglePlayer/SingleCampaign2.h"

// Map and rules: custom battle step 1 and the quick battle.
#include "Menus/SinglePlayer/CustomBattle1.h"
#include "Menus/SinglePlayer/QuickBattle.h"

// Sides and nations: custom battle step 2.
#include "Menus/SinglePlayer/CustomBattle2.h"

// Unit purchase: custom battle step 3.
#include "Menus/SinglePlayer/CustomBattle3.h"

#undef ZR_SINGLE_STUB
