// The campaign objects' models (armies, their markers, flags and route arrows) as instances of
// the resource wrapper. The campaign session installs it.
#pragma once

void InstallCampaignModelHost();
