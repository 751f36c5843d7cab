// The map-mode selector: keys, buttons, the colouring mode and the button picture it leaves, the
// test-only modes, the busy interface, the caption, and the reset when a campaign is released.
#include <gtest/gtest.h>

#include <random>

#include "InformationFilterSupport.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Config/Config.h"

namespace {

using infofilter::Drawn;

class InformationFilterTest : public infofilter::FilterTestBase {
protected:
    // One frame with these actions pressed.
    void Press(std::set<int> actions) {
        // The set is emptied again after the one call, so a key counts for a single frame;
        // pressing it twice takes two calls.
        world.pressed = std::move(actions);
        filter().ProcessKeys();
        world.pressed.clear();
    }
};

// One action and the state expected after it. Colouring is 0 when off or in mode 0 and 2 in the
// other modes; button is 0 when off and otherwise mode + 1, so mode 5 expects 2 and 6.
struct Step {
    const char* what;
    enum { Keys, Next, Previous, Select } how;
    std::set<int> actions;
    int mode;  // for Select
    bool active;
    int shownMode;  // checked while active
    int colouring;
    int button;
};

// Next and Previous run through a ring made of off and modes 0 to 7: Next goes from 7 to off and
// from off to 0, Previous from 0 to off and from off to 7. Choosing the mode that already shows
// turns the filter off, by key or by SelectFilter.
TEST_F(InformationFilterTest, SelectorSequences) {
    constexpr int kOne = CMANInformationFilter::kActionFirstMode;
    const std::vector<std::vector<Step>> sequences = {
        {{"key 1", Step::Keys, {kOne}, 0, true, 0, 0, 1}, {"key 1 again", Step::Keys, {kOne}, 0, false, 0, 0, 0}},
        {{"key 6", Step::Keys, {kOne + 5}, 0, true, 5, 2, 6}, {"key 3", Step::Keys, {kOne + 2}, 0, true, 2, 2, 3}},
        {{"key 8", Step::Keys, {kOne + 7}, 0, true, 7, 2, 8}, {"next from 7", Step::Next, {}, 0, false, 0, 0, 0}},
        {{"previous while off", Step::Previous, {}, 0, true, 7, 2, 8},
         {"previous", Step::Previous, {}, 0, true, 6, 2, 7}},
        {{"next while off", Step::Next, {}, 0, true, 0, 0, 1}, {"next", Step::Next, {}, 0, true, 1, 2, 2}},
        {{"key 1 then previous", Step::Keys, {kOne}, 0, true, 0, 0, 1},
         {"previous below 0", Step::Previous, {}, 0, false, 0, 0, 0}},
        {{"toggle on", Step::Keys, {74}, 0, true, 0, 0, 1},
         {"key 5", Step::Keys, {kOne + 4}, 0, true, 4, 2, 5},
         {"toggle off", Step::Keys, {74}, 0, false, 0, 0, 0}},
        // The first mode key in order wins.
        {{"keys 4 and 2", Step::Keys, {kOne + 3, kOne + 1}, 0, true, 1, 2, 2}},
        {{"select 11", Step::Select, {}, 11, true, 11, 2, 12}, {"select 11 again", Step::Select, {}, 11, false, 0, 0, 0}},
        // From a test-only mode the buttons step on from where it is; next leaves the cycle.
        {{"select 10", Step::Select, {}, 10, true, 10, 2, 11}, {"previous", Step::Previous, {}, 0, true, 9, 2, 10},
         {"next", Step::Next, {}, 0, false, 0, 0, 0}},
    };
    for (const auto& sequence : sequences) {
        // Turns the filter off again, so each sequence starts from the same state whatever the
        // last one left behind.
        filter().ReleaseResources();
        for (const Step& s : sequence) {
            SCOPED_TRACE(s.what);
            switch (s.how) {
            case Step::Keys: Press(s.actions); break;
            case Step::Next: filter().NextFilter(); break;
            case Step::Previous: filter().PreviousFilter(); break;
            case Step::Select: filter().SelectFilter(s.mode); break;
            }
            EXPECT_EQ(filter().IsActive(), s.active);
            // The mode is compared only while the filter is on; for steps that end off, the
            // table's mode value is just a filler.
            if (s.active) {
                EXPECT_EQ(filter().GetMode(), s.shownMode);
            }
            EXPECT_EQ(world.colouring, s.colouring);
            EXPECT_EQ(world.button, s.button);
        }
    }
}

TEST_F(InformationFilterTest, NextWhileOffIsKeyOne) {
    filter().NextFilter();
    const bool active = filter().IsActive();
    const int mode = filter().GetMode(), colouring = world.colouring, button = world.button;
    filter().ReleaseResources();
    // The release leaves the colouring at 0, which is also the value expected from key 1. Starting
    // from 2 makes the key write it for the comparison to hold.
    world.colouring = 2;
    Press({CMANInformationFilter::kActionFirstMode});
    EXPECT_EQ(filter().IsActive(), active);
    EXPECT_EQ(filter().GetMode(), mode);
    EXPECT_EQ(world.colouring, colouring);
    EXPECT_EQ(world.button, button);
    EXPECT_EQ(colouring, CMANInformationFilter::kPoliticalColouring);
}

TEST_F(InformationFilterTest, TestModesOnlyWithTestFlag) {
    // Without the flag, no sequence of keys and buttons ever shows modes 8..13.
    std::mt19937 random(24);
    // Picks 0 to 10 index these eleven actions, and 11 and 12 stand for the two buttons. The fixed
    // seed gives the same 2000 steps on every run, so the frame number in a failure can be
    // reproduced.
    const int actions[] = {74, 75, 76, 81, 82, 83, 84, 85, 86, 87, 88};
    for (int frame = 0; frame < 2000; ++frame) {
        const int pick = static_cast<int>(random() % 13);
        if (pick == 11)
            filter().NextFilter();
        else if (pick == 12)
            filter().PreviousFilter();
        else
            Press({actions[pick]});
        if (filter().IsActive()) {
            ASSERT_LT(filter().GetMode(), 8) << "frame " << frame;
        }
    }

    // With it, O and I step through all fourteen, wrapping, and touch neither colouring nor button.
    filter().ReleaseResources();
    world.testing = true;
    Press({CMANInformationFilter::kActionFirstMode + 1});  // mode 1
    ASSERT_EQ(world.colouring, 2);
    ASSERT_EQ(world.button, 2);
    // Marks to show any write. Had the two stepping actions set these as SelectFilter does, ending
    // on mode 13 would leave 2 and 14 here instead of 7 and 9.
    world.colouring = 7;
    world.button = 9;
    // Fourteen presses from mode 1 go up to 13, wrap to 0 and end at 1 again. The two presses of
    // action 76 below then go back through 0 to 13.
    for (int expected : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0, 1}) {
        Press({75});
        EXPECT_EQ(filter().GetMode(), expected);
    }
    Press({76});
    Press({76});
    EXPECT_EQ(filter().GetMode(), 13);
    EXPECT_EQ(world.colouring, 7);
    EXPECT_EQ(world.button, 9);
    // Not while off.
    filter().ReleaseResources();
    Press({75});
    EXPECT_FALSE(filter().IsActive());
    EXPECT_EQ(filter().GetMode(), 0);
}

TEST_F(InformationFilterTest, BusyInterfaceOrOtherTurnBlocksKeysAndDrawing) {
    Press({CMANInformationFilter::kActionFirstMode + 1});
    ASSERT_TRUE(filter().IsActive());
    ASSERT_EQ(world.colouring, 2);
    // With the test flag on, actions 75 and 76 would step the mode, so their having no effect here
    // is due to the busy interface.
    world.testing = true;
    world.busy = true;
    for (int action : {74, 75, 76, 81, 82, 88}) Press({action});
    EXPECT_TRUE(filter().IsActive());
    EXPECT_EQ(filter().GetMode(), 1);
    EXPECT_EQ(world.colouring, 2) << "the colouring chosen before stays";
    filter().Render();
    EXPECT_TRUE(canvas.drawn.empty());

    // Only the turn now blocks the keys. The mode must still be 1: the toggle action 74 would
    // otherwise have turned the filter off.
    world.busy = false;
    world.playerTurn = false;
    for (int action : {74, 81, 82}) Press({action});
    EXPECT_TRUE(filter().IsActive());
    EXPECT_EQ(filter().GetMode(), 1);
}

TEST_F(InformationFilterTest, CaptionOnlyWithTestFlag) {
    QueryWorld campaign;  // an empty table: only the caption can draw
    filter().SelectFilter(9);
    filter().Render();
    EXPECT_TRUE(canvas.drawn.empty());
    // The same mode is rendered again with only the flag changed, so the two texts that appear, a
    // heading and below it the mode's name, come from the flag alone.
    world.testing = true;
    filter().Render();
    const auto glyphs = canvas.Of(Drawn::Glyph);
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].text, "INFORMATION FILTER ACTIVE:");
    EXPECT_FLOAT_EQ(glyphs[0].x, 0.4f);
    EXPECT_FLOAT_EQ(glyphs[0].y, 0.8f);
    EXPECT_EQ(glyphs[1].text, "NAME OF TERRITORIES");
    EXPECT_FLOAT_EQ(glyphs[1].y, 0.825f);
    // Unlike the territory labels, which have a box and alignment 2, the caption has neither a box
    // nor any alignment but 0.
    for (const Drawn& d : glyphs) {
        EXPECT_FLOAT_EQ(d.height, 0.02f);
        EXPECT_FALSE(d.box);
        EXPECT_EQ(d.align, 0);
    }
    // Choosing mode 9 a second time turns the filter off, and the caption goes even though the
    // flag is still set.
    filter().SelectFilter(9);
    canvas.drawn.clear();
    filter().Render();
    EXPECT_TRUE(canvas.drawn.empty());
}

TEST_F(InformationFilterTest, TurnOffActsOnlyWhileAModeShows) {
    filter().TurnOff();
    EXPECT_EQ(world.button, -1) << "nothing changes while off";
    // Mode 6 leaves colouring 2 and button 7, so the zeros below must have been written by
    // TurnOff.
    filter().SelectFilter(6);
    filter().TurnOff();
    EXPECT_FALSE(filter().IsActive());
    EXPECT_EQ(world.colouring, 0);
    EXPECT_EQ(world.button, 0);
}

TEST_F(InformationFilterTest, BadModeIsRefused) {
    // Modes run from 0 to 13, so these are the first values outside at either end. The button
    // still at -1 shows that a refused mode writes nothing to the world.
    filter().SelectFilter(14);
    filter().SelectFilter(-1);
    EXPECT_FALSE(filter().IsActive());
    EXPECT_EQ(world.button, -1);
}

TEST_F(InformationFilterTest, ReleasingTheCampaignResetsTheModeAndDropsResources) {
    QueryWorld campaign;
    // This centre is 5.0 from the default eye, near enough for mode 0 to draw the territory's
    // information and so to load the picture.
    campaign.Territory(1, 3).SetCenter3DLocation({0.0f, 0.0f, 25.0f});
    filter().SelectFilter(0);
    filter().Render();  // loads the picture
    // One text in one size loads the whole set of fonts, as the count below confirms.
    filter().GetRenderers().DrawInfoText("x", 0.5f, 0.5f, 0xFFFFFFFFu, 12, false);
    // Mode 0 uses colouring 0 already, so a mode with colouring 2 is needed to see the reset. The
    // picture and fonts must also survive this change of mode.
    filter().SelectFilter(3);
    ASSERT_TRUE(filter().GetRenderers().HoldsInfoTexture());
    ASSERT_EQ(filter().GetRenderers().CountInfoFonts(), CMANInformationFilterRenderers::kInfoFontCount);
    ASSERT_EQ(world.colouring, 2);

    filter().ReleaseResources();
    EXPECT_FALSE(filter().IsActive());
    EXPECT_EQ(filter().GetMode(), 0);
    EXPECT_EQ(world.colouring, 0);
    EXPECT_EQ(world.button, 0);
    EXPECT_FALSE(filter().GetRenderers().HoldsInfoTexture());
    EXPECT_EQ(filter().GetRenderers().CountInfoFonts(), 0);
    canvas.drawn.clear();
    filter().Render();
    EXPECT_TRUE(canvas.drawn.empty());
    // They load again on next use.
    canvas.fontLoads = 0;
    filter().GetRenderers().DrawInfoText("x", 0.5f, 0.5f, 0xFFFFFFFFu, 12, false);
    EXPECT_EQ(canvas.fontLoads, CMANInformationFilterRenderers::kInfoFontCount);
}

// Runs without the fixture, so the filter writes to the real interface manager: mode 4 gives
// picture 5 and the release gives 0. The manager is released at the end so that its state does not
// reach later tests.
TEST(InformationFilterButtonTest, InterfaceKeepsThePicture) {
    MANInterfaceManager* manager = MANInterfaceManager::GetInstancePtr();
    EXPECT_EQ(manager->GetFilterButtonPicture(), 0);
    CMANInformationFilter& filter = *CMANInformationFilter::GetInstancePtr();
    filter.SetWorld(nullptr);  // the live campaign
    filter.SelectFilter(4);
    EXPECT_EQ(manager->GetFilterButtonPicture(), 5);
    filter.ReleaseResources();
    EXPECT_EQ(manager->GetFilterButtonPicture(), 0);
    MANInterfaceManager::ReleaseInstance();
}

TEST(InformationFilterLiveWorldTest, ReadsAndWritesTheCampaign) {
    QueryWorld campaign;
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    factions->CreateFaction(3)->SetLocalPlayer(true);
    factions->CreateFaction(4);
    factions->SetPlayerFactionIndex(3);
    campaign.Territory(1, 3);
    CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
    IInformationFilterWorld live;
    EXPECT_EQ(live.GetPlayerNation(), 3);
    EXPECT_EQ(live.GetTerritory(1), table->GetTerritPtr(1));
    // An id outside the table gives null, not a failure, so callers have to check the result.
    EXPECT_EQ(live.GetTerritory(601), nullptr);
    EXPECT_FALSE(live.IsInterfaceBusy());
    EXPECT_FLOAT_EQ(live.GetMaxCameraDistance(), 35.0f);
    // A process-wide setting, so it is cleared again below. The check between is an EXPECT, which
    // lets the test go on to that line even when it fails.
    C_Config::GetInstancePtr()->PRUEBAS = true;
    EXPECT_TRUE(live.IsTesting());
    C_Config::GetInstancePtr()->PRUEBAS = false;
    EXPECT_FALSE(live.IsTesting());

    // The filter on the live campaign drives the table's colouring mode, and a released campaign
    // leaves it political.
    CMANInformationFilter& filter = *CMANInformationFilter::GetInstancePtr();
    filter.SetWorld(nullptr);
    filter.SelectFilter(2);
    // Read from the table and then through the live world, to show that both reach the same stored
    // value.
    EXPECT_EQ(table->GetDisplayMode(), CMANInformationFilter::kMapModeColouring);
    EXPECT_EQ(live.GetColouringMode(), CMANInformationFilter::kMapModeColouring);
    filter.ReleaseResources();
    EXPECT_EQ(table->GetDisplayMode(), CMANInformationFilter::kPoliticalColouring);
    EXPECT_FALSE(filter.IsActive());
}

}  // namespace
