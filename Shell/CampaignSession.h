// The shell's side of the campaign session: the loading screen, the campaign scene and interface,
// the globe camera, window messages, the key bindings and the campaign's windows, lent to the
// campaign start-up, frame and teardown.
#pragma once

// Installs every campaign service the game implements today, for a campaign started from the
// menus, by the configuration or from a saved game: session, windows, globe presentation and
// input, army markers, turn, model host, sound, and the campaign AI with its runtime. The
// interface's reports, news, research and diplomacy windows and the network stay the null
// defaults until their own parts land. Idempotent; the services live for the whole run.
void InstallCampaignServices();
