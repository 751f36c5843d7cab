/*
 * Registers the network's campaign commands as both network services of the campaign.
 */
#include "Shell/NetCampaignServices.h"

#include "Manager/CampaignServices.h"
#include "Net/NetCampaignCommands.h"

void InstallNetCampaignServices() {
    CampaignServices::SetOrderNetwork(&NetCampaignCommands());
    CampaignServices::SetNetwork(&NetCampaignCommands());
}
