// The campaign's network senders and its view of the network game, as the game provides them: the
// order, research, transport and army-drop senders all go to the network control's campaign
// commands, which send nothing outside a network campaign. Installed once by the common start-up.
#pragma once

void InstallNetCampaignServices();
