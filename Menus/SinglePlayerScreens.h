// The single-player set-up screens of the screen table, each in its own header under
// Menus/SinglePlayer.
#pragma once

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
