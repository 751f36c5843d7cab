// The shell's side of the campaign session: the loading screen, the campaign scene and interface,
// the globe camera, window messages, the key bindings and the campaign's windows, lent to the
// campaign start-up, frame and teardown.
#pragma once

// Installs the shell's session and window services (idempotent); they live for the whole run.
void InstallCampaignSession();
