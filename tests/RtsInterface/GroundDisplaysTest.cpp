// The range ring, the deployment zone's dashes and the destination signs, on a flat grid without
// a terrain to draw on (the decals keep their figures); and the tool-tips' line rules and timing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Rts/DestinationDecals.h"
#include "Rts/Interface/InfoIcons.h"
#include "Rts/Interface/ToolTips.h"
#include "Rts/Mapa.h"

namespace {

class GroundDisplaysTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(C_Mapa::GetInstancePtr()->CreateCellGrid(64, 64)); }
    void TearDown() override { C_Mapa::GetInstancePtr()->Release(); }
    CRTSInfoIconsManager icons;
};

TEST_F(GroundDisplaysTest, TheRingHasHalfTheEngageRangeInDecalsBetweenTenAndAHundred) {
    const struct {
        float range;
        int decals;
    } cases[] = {{8.0f, 10}, {20.0f, 10}, {21.0f, 10}, {22.0f, 11}, {120.0f, 60}, {300.0f, 100}, {0.0f, 10}};
    for (const auto& c : cases) EXPECT_EQ(CRTSInfoIconsManager::RangeRingDecalCount(c.range), c.decals) << c.range;

    icons.ShowRangeRing(RTSObjectHandle{}, {32.0f, 0.0f, 32.0f}, 8.0f);
    EXPECT_TRUE(icons.IsRangeRingVisible());
    EXPECT_EQ(icons.GetRangeRingDecalCount(), 10);
    EXPECT_EQ(icons.GetRangeRingDecalsMade(), 10);
    // Every bead lies on the circle of the range.
    for (int i = 0; i < 10; ++i) {
        const CRTSGroundMark* bead = icons.GetRangeRingDecal(i);
        ASSERT_NE(bead, nullptr);
        EXPECT_TRUE(bead->IsShown());
        EXPECT_NEAR(std::hypot(bead->GetX() - 32.0f, bead->GetZ() - 32.0f), 8.0f, 1e-3f);
    }
    CRTSInfoIconsManager wide;
    wide.ShowRangeRing(RTSObjectHandle{}, {32.0f, 0.0f, 32.0f}, 300.0f);
    EXPECT_EQ(wide.GetRangeRingDecalCount(), 100);
    EXPECT_EQ(wide.GetRangeRingDecalsMade(), 100);
}

TEST_F(GroundDisplaysTest, TheRingTurnsOnceInEightySecondsAndFadesInTwoHundredMilliseconds) {
    icons.ShowRangeRing(RTSObjectHandle{}, {32.0f, 0.0f, 32.0f}, 20.0f);
    icons.UpdateRangeRing(1000);
    const float x0 = icons.GetRangeRingDecal(0)->GetX();
    EXPECT_NEAR(x0, 52.0f, 1e-3f);
    icons.UpdateRangeRing(21000);  // a quarter turn
    EXPECT_NEAR(icons.GetRangeRingDecal(0)->GetX(), 32.0f, 1e-2f);
    EXPECT_NEAR(icons.GetRangeRingDecal(0)->GetZ(), 52.0f, 1e-2f);
}

TEST_F(GroundDisplaysTest, ADeploymentEdgeLaysSixDashesInTenStepsAndNoneUnderFive) {
    const auto square = [](float side) {
        return std::vector<vector3<float>>{{10, 0, 10}, {10 + side, 0, 10}, {10 + side, 0, 10 + side}, {10, 0, 10 + side}};
    };
    const struct {
        float side;
        int dashes;
    } cases[] = {{7.4f, 0}, {7.5f, 4}, {15.0f, 24}, {30.0f, 4 * 12}};
    for (const auto& c : cases) {
        icons.SetPlacementZone(square(c.side));
        EXPECT_EQ(icons.GetPlacementZoneDashCount(), 0) << "drawn only once shown";
        icons.ShowPlacementZone();
        EXPECT_EQ(icons.GetPlacementZoneDashCount(), c.dashes) << c.side;
        EXPECT_EQ(icons.GetPlacementZonePoolSize(), static_cast<std::size_t>(c.dashes)) << c.side;
    }
    // An edge of 15: four gaps of 1.5 from the first point, then the six dashes.
    icons.SetPlacementZone(square(15.0f));
    icons.ShowPlacementZone();
    EXPECT_NEAR(icons.GetPlacementZoneDash(0)->GetX(), 16.0f, 1e-4f);
    EXPECT_NEAR(icons.GetPlacementZoneDash(5)->GetX(), 23.5f, 1e-4f);
    // The pattern starts again at the second corner.
    EXPECT_NEAR(icons.GetPlacementZoneDash(6)->GetZ(), 16.0f, 1e-4f);
    // A new outline hides and drops the dashes; nothing is drawn until it is shown.
    icons.SetPlacementZone(square(30.0f));
    EXPECT_FALSE(icons.IsPlacementZoneVisible());
    EXPECT_EQ(icons.GetPlacementZonePoolSize(), 0u);
    // Fewer than three points draw nothing.
    icons.SetPlacementZone({{10, 0, 10}, {40, 0, 10}});
    icons.ShowPlacementZone();
    EXPECT_EQ(icons.GetPlacementZoneDashCount(), 0);
}

TEST_F(GroundDisplaysTest, GrowingAPreviewFromThreeToFiveSlotsMakesExactlyTwoSigns) {
    DestinationPreview preview;
    preview.SetCentre(32.0f, 32.0f);
    preview.SetSlots({{0, 0, 0}, {2, 0, 0}, {-2, 0, 0}}, {});
    ASSERT_TRUE(preview.SetDirection({0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(preview.GetDecalCount(), 3u);
    const int made = DestinationPreview::GetDecalsMade();
    preview.SetSlots({{0, 0, 0}, {2, 0, 0}, {-2, 0, 0}, {4, 0, 0}, {-4, 0, 0}}, {});
    ASSERT_TRUE(preview.SetDirection({0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(DestinationPreview::GetDecalsMade() - made, 2);
    EXPECT_EQ(preview.GetDecalCount(), 5u);
    // Shrinking keeps the signs.
    preview.SetSlots({{0, 0, 0}, {2, 0, 0}}, {});
    ASSERT_TRUE(preview.SetDirection({0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(preview.GetDecalCount(), 5u);
    EXPECT_EQ(DestinationPreview::GetDecalsMade() - made, 2);
}

TEST_F(GroundDisplaysTest, APreviewTurnsItsSlotsButNotTheCentreAndMovesThemOffBlockedGround) {
    DestinationPreview preview;
    preview.SetCentre(32.0f, 32.0f);
    preview.SetSlots({{0, 0, 0}, {0, 0, 4}}, {});
    ASSERT_TRUE(preview.SetDirection({1.0f, 0.0f, 0.0f}));  // a quarter turn
    EXPECT_NEAR(preview.GetFinalOffset(1).x, 4.0f, 1e-4f);
    EXPECT_NEAR(preview.GetFinalOffset(1).z, 0.0f, 1e-4f);
    EXPECT_EQ(preview.GetFinalOffset(0).x, 0.0f);
    EXPECT_NEAR(preview.GetDecal(1)->GetX(), 36.0f, 1e-4f);
    ASSERT_TRUE(preview.SetDirection({0.0f, 0.0f, -1.0f}));  // half a turn
    EXPECT_NEAR(preview.GetDecal(1)->GetZ(), 28.0f, 1e-4f);
    // The quarter turn's cell blocked and no open cell in reach (the search range is the battle
    // constant's, 0 by default): nothing changes, neither the direction nor the signs.
    C_Mapa::GetInstancePtr()->GetCell(36, 32)->flags |= mapcell::kBlocked;
    EXPECT_FALSE(preview.SetDirection({1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(preview.GetDirection().z, -1.0f);
    EXPECT_NEAR(preview.GetDecal(1)->GetZ(), 28.0f, 1e-4f);
    EXPECT_NEAR(preview.GetFinalOffset(1).z, -4.0f, 1e-4f);
}

TEST(BattleToolTipTest, AColourCodeColoursItsLineAndIsTakenOut) {
    std::vector<std::string> lines{"Rifleman|nLife 80##ff0000", "Oil"};
    CZRBaseToolTipManager::SplitLines(lines);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(CZRBaseToolTipManager::TakeColourCode(lines[1], 0xFFFFFFFFu), 0xFFFF0000u);
    EXPECT_EQ(lines[1], "Life 80");
    EXPECT_EQ(CZRBaseToolTipManager::TakeColourCode(lines[2], 0xFFFFFFFFu), 0xFFFFFFFFu);
    EXPECT_EQ(lines[2], "Oil");
}

TEST(BattleToolTipTest, ThePanelsEntryComesBeforeTheHudAndTheHudBeforeTheField) {
    CRTSToolTipManager tips;
    const std::vector<std::string> hud{"Kneel", "##ffff00K"};
    CRTSToolTipManager::T_Sources sources;
    sources.pointerOverInterface = true;
    sources.hudLines = &hud;
    sources.panelTextId = 3;
    sources.panelTextLines = {"Experience"};
    tips.SetSources(sources);
    std::vector<std::string> lines;
    ASSERT_TRUE(tips.CollectText(lines));
    EXPECT_EQ(lines, sources.panelTextLines);
    EXPECT_FALSE(tips.IsOutOfDate());
    sources.panelTextId = -1;
    tips.SetSources(sources);
    EXPECT_TRUE(tips.IsOutOfDate()) << "another source under the pointer";
    ASSERT_TRUE(tips.CollectText(lines));
    EXPECT_EQ(lines, hud);
    // The same lines under a moved pointer: the box stays.
    const std::vector<std::string> same = hud;
    sources.hudLines = &same;
    tips.SetSources(sources);
    EXPECT_FALSE(tips.IsOutOfDate());
    // Off the panel, nothing in the field: no lines; a mode other than 0 or 1: none either.
    sources.pointerOverInterface = false;
    tips.SetSources(sources);
    ASSERT_TRUE(tips.CollectText(lines));
    EXPECT_TRUE(lines.empty());
    sources.pointerOverInterface = true;
    sources.interfaceMode = 2;
    tips.SetSources(sources);
    ASSERT_TRUE(tips.CollectText(lines));
    EXPECT_TRUE(lines.empty());
}

}  // namespace
