// The quick host of a direct-connection campaign: the new campaign's nation screen, whose choice
// (written at once into BANDO) leads on to the campaign rules that start the server, and back to
// the multiplayer entry. Only an explicit switch to its name reaches it.
#pragma once

#include "Menus/SinglePlayer/SingleCampaign.h"

namespace GameMenu {

class CMenuMultiCampaignServer : public CMenuSingleCampaign {
public:
    explicit CMenuMultiCampaignServer(IScreenManager* manager);

    void OnBack() override;
    void OnForward() override;

    static constexpr const char* kName = "MultiCampaignServer";
};

}  // namespace GameMenu
