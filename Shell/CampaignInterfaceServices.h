// The campaign interface's view of the application: the window procedure's mouse, the campaign
// clock and camera, the cursor, the start-up switches, the move into the battle and the exit.
#pragma once

// Installed with the campaign session; the interface then reads the real game.
void InstallCampaignInterfaceServices();
