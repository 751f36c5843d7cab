// The campaign interface manager's windows by name, reached by the campaign rules through the
// shell's bridge: a double click on the player's territory or army opens its window there.
#include <gtest/gtest.h>

#include "Manager/Interface/InterfaceManager.h"
#include "Manager/MANFaction.h"
#include "Manager/TerritoryQueriesSupport.h"
#include "Manager/Turn.h"
#include "Manager/PresentationTestSupport.h"
#include "Manager/Interface/CampaignWindowsBridge.h"
#include "CampaignWindowFiles.h"

namespace {

// Drives the campaign interface manager's windows, first directly by name and then through input:
// a double click set on the test mouse goes through the territory table or the army manager to the
// windows registered with CampaignServices, here a bridge over the manager. The bridge is built on
// a reference to the manager, so TearDown unregisters it before releasing the manager. Faction 3
// is the local player and owns territory 1; territory 2 belongs to faction 4.
class InterfaceManagerWindowsTest : public ::testing::Test {
protected:
    // The windows these rules open, loose in a folder of the test's own.
    testsupport::CampaignWindowFolder m_windowDir;
    void SetUp() override {
        C_Config::GetInstancePtr()->FOG_OF_WAR = false;
        CampaignServices::SetWindows(&bridge);
        factions->CreateFaction(3)->SetLocalPlayer(true);
        factions->SetPlayerFactionIndex(3);
        world.Territory(1, 3, false, {});
        world.Territory(2, 4, false, {});
    }
    void TearDown() override {
        CampaignServices::SetWindows(nullptr);
        MANInterfaceManager::ReleaseInstance();
        CMANTurn::ReleaseInstance();
    }

    PresentationServices services;
    MANInterfaceManager& interface = *MANInterfaceManager::GetInstancePtr();
    CCampaignWindowsBridge bridge{interface};
    QueryWorld world;
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
};

TEST_F(InterfaceManagerWindowsTest, WindowsByNameAndTheirElements) {
    EXPECT_FALSE(interface.VisualizeWindow("", true));
    EXPECT_FALSE(interface.VisualizeWindow("NoSuchWindow", true));
    EXPECT_FALSE(interface.HasActiveWindow());
    EXPECT_TRUE(interface.VisualizeWindow("merge", false));
    EXPECT_TRUE(interface.IsWindowVisible("merge"));
    EXPECT_EQ(interface.GetActiveWindow(), "merge");
    // Stacked over it, then closed: the first window comes back.
    interface.VisualizeWindow("ArmyDetails", true);
    EXPECT_EQ(interface.GetActiveWindow(), "ArmyDetails");
    // The stack holds the covered windows, not the one on show: with two windows open its size is
    // 1, and after the first close it is empty although merge is still active.
    EXPECT_EQ(interface.GetWindowStack().size(), 1u);
    // Elements are addressed by window and element name, so merge can be given an army while
    // ArmyDetails covers it; an element with no army set reads as -1.
    interface.SetElementArmy("merge", "Army1", 7);
    EXPECT_EQ(interface.GetElementArmy("merge", "Army1"), 7);
    EXPECT_EQ(interface.GetElementArmy("merge", "Army2"), -1);
    interface.CloseCurrentWindow(true);
    EXPECT_FALSE(interface.IsWindowVisible("ArmyDetails"));
    EXPECT_TRUE(interface.IsWindowVisible("merge"));
    EXPECT_EQ(interface.GetActiveWindow(), "merge");
    EXPECT_TRUE(interface.GetWindowStack().empty());
    interface.CloseCurrentWindow(true);
    EXPECT_FALSE(interface.HasActiveWindow());
}

TEST_F(InterfaceManagerWindowsTest, DoubleClicksOpenTheirWindowsThroughTheBridge) {
    // The player's territory.
    CMANGlobeTerritories& table = *CMANGlobeTerritories::GetInstancePtr();
    int hovered = 1;
    // The first pass puts the cursor on territory 1 before the double click is set for the second.
    table.UpdateCursor(&hovered);
    services.input.mouse.doubleClick = true;
    table.UpdateCursor(&hovered);
    EXPECT_TRUE(interface.IsWindowVisible("TerritoryDetails"));
    EXPECT_EQ(interface.GetSelectedTerritory(), 1);

    // The player's army under the cursor.
    interface.CloseCurrentWindow(1);
    auto army = world.Army(3, 10.0f);
    army->SetTerritId(1);
    CMANBaseUnit* leader = army->RefreshLeaderUnit(false);
    ASSERT_NE(leader, nullptr);
    if (!leader->HasModel()) leader->LoadModel();
    army->SetModelPosition(vector3<float>{0.0f, 0.0f, 12.9f}, true);
    // Both points lie on the z axis, the aim 0.22 nearer the origin than the model's position
    // (12.68 against 12.9).
    services.input.AimAt({0.0f, 0.0f, 12.68f});
    CMANArmyManager::GetInstancePtr()->HandleInput();
    EXPECT_TRUE(interface.IsWindowVisible("ArmyDetails"));
    EXPECT_EQ(interface.GetElementArmy("ArmyDetails", "AIRU_units"), army->GetIdArmy());
}

}  // namespace
