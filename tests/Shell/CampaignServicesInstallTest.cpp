// The campaign services the game installs are the ones its windows rely on: the rules' window
// requests reach the interface manager through the whole bridge, not a partial stand-in.
#include <gtest/gtest.h>

#include "Manager/CampaignServices.h"
#include "Manager/Interface/CampaignWindowsBridge.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Shell/CampaignSession.h"

namespace {

TEST(CampaignServicesInstallTest, TheGameInstallsTheWholeWindowsBridge) {
    InstallCampaignServices();
    IMANCampaignWindows& windows = CampaignServices::Windows();
    EXPECT_NE(dynamic_cast<CCampaignWindowsBridge*>(&windows), nullptr);
    // Without the campaign's interface every request is a no-op.
    ASSERT_FALSE(MANInterfaceManager::IsCreated());
    windows.SetWindowArmy("ArmyDetails", "AIRU_units", 3);
    windows.OnArmySelected(3);
    windows.OnTerritorySelected(5);
    windows.ShowDiplomacy(0, 1);
    EXPECT_FALSE(windows.HasActiveWindow());
    EXPECT_FALSE(MANInterfaceManager::IsCreated());
    CampaignServices::Reset();
}

}  // namespace
