// What the network campaign's move phase and treaty handling reach of the live campaign: its
// picture and corrections, the negotiation record, the treaty AI and the campaign windows.
// Installed once by the common start-up.
#pragma once

void InstallNetCampaignSyncServices();
