// What the campaign rules ask of the globe's presentation: the camera's aim, the map modes, the
// clock and the army markers. The campaign session installs it.
#pragma once

void InstallCampaignGlobeServices();
