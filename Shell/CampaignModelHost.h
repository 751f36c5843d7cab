// The campaign objects' models (armies, their markers, flags and route arrows) as instances of
// the resource wrapper, and the soldiers' skeletons and scene registration through it. The
// campaign session installs both.
#pragma once

void InstallCampaignModelHost();
