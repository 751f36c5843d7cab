// The host of the player's army orders in the campaign: cursor, picks, markers and alerts.
#pragma once

void InstallArmyOrderHost();
