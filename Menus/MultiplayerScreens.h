// The direct-connection multiplayer screens of the screen table, each in its own header under
// Menus/Multiplayer.
#pragma once

// Entry, battle client and the quick battle host.
#include "Menus/Multiplayer/MultiplayerEntry.h"
#include "Menus/Multiplayer/MultiplayerServer.h"
#include "Menus/Multiplayer/DirectClient.h"

// Campaign host, options and client.
#include "Menus/Multiplayer/MultiCampaignServer.h"
#include "Menus/Multiplayer/MultiCampaignServer2.h"
// CMenuMultiCampaignClient: with the battle client, Menus/Multiplayer/DirectClient.h.

// Networked battle set-up, steps 1 and 2.
#include "Menus/Multiplayer/MierdaBattle1.h"
#include "Menus/Multiplayer/MierdaBattle2.h"

// Networked battle set-up, step 3.
#include "Menus/Multiplayer/MierdaBattle3.h"

// Direct campaign set-up.
#include "Menus/Multiplayer/MierdaCampaign1.h"
