#include "Menus/Multiplayer/MultiCampaignServer.h"

namespace GameMenu {

namespace {

// Taller pictures without tool-tips, and the saved-campaign name is not this screen's to touch.
CMenuSingleCampaign::TVariant HostVariant() {
    CMenuSingleCampaign::TVariant variant;
    variant.leaderPictureHeight = 0.2083333f;
    variant.nationToolTips = false;
    variant.startsNewCampaign = false;
    return variant;
}

}  // namespace

CMenuMultiCampaignServer::CMenuMultiCampaignServer(IScreenManager* manager)
    : CMenuSingleCampaign(manager, kName, HostVariant()) {}

void CMenuMultiCampaignServer::OnBack() { ChangeScreen("Multiplayer"); }

void CMenuMultiCampaignServer::OnForward() { ChangeScreen("MultiCampaign2"); }

}  // namespace GameMenu
