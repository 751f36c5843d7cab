// The shell's side of the campaign session: the loading screen, the campaign scene and interface,
// the globe camera, window messages, the key bindings and the campaign's windows, lent to the
// campaign start-up, frame and teardown.
#pragma once

// Installs the campaign's services for a campaign started from the menus, by the configuration or
// from a saved game: session, windows, globe presentation and input, army markers, turn, model
// host, sound, reports and news, diplomacy, and the campaign AI with its runtime; a network
// campaign adds its network service (Shell/NetCampaignServices.h). Idempotent; the services live
// for the whole run.
void InstallCampaignServices();
