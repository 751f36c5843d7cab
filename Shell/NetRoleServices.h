// The network game's roles and battle set-up as the game provides them: the multiplayer control
// makes the server or the client, and the host merges the joiners' units into the battle info
// file. Installed once by the common start-up.
#pragma once

void InstallNetRoleServices();
