// Window buttons get their handlers by exact name: the table's rows, the default pair for every
// other name, and the nation buttons that stand for the nations around the player's.
#include <gtest/gtest.h>

#include <string>

#include "HandlerTestSupport.h"
#include "Manager/Interface/ExternalAffairsButtons.h"
#include "Manager/MANFactionManager.h"
#include "Manager/Negotiation.h"

namespace {

using handlertest::HandlerFixture;
using uInterface::Component;

// kNone covers both a missing functor and one of neither type.
enum class Owner { kNone, kFunctions, kManager };

// The functor's template argument tells which class handles the event, but not which method. Rows
// that share an owner must therefore be told apart by running them.
Owner OwnerOf(const TVoidFunctor* functor) {
    if (!functor) return Owner::kNone;
    if (dynamic_cast<const TSpecificVoidFunctor<CMANInterfaceFunctions>*>(functor)) return Owner::kFunctions;
    if (dynamic_cast<const TSpecificVoidFunctor<MANInterfaceManager>*>(functor)) return Owner::kManager;
    return Owner::kNone;
}

class InterfaceBindingTest : public HandlerFixture {
protected:
    uInterface::PulsableIcon* Bound(const char* name) {
        // The window is made on first use and shared by all icons of one test. The manager owns
        // it.
        if (!window) window = AddWindow("Buttons");
        auto* icon = AddIcon(window, name);
        // Binding also sets a nation button's texture and enabled state, so factions and
        // territories must exist before Bound is called; changing them afterwards is not covered
        // by these tests.
        Manager().BindWindowButtons(icon);
        return icon;
    }
    uInterface::Window3D* window = nullptr;
};

TEST_F(InterfaceBindingTest, EveryRowOfTheTableBindsItsKinds) {
    // Press: the icon's own press feedback (functions), the manager's press feedback, or the
    // manager's highlight; the last two are told apart by what they do.
    enum Press { kFeedback, kManagerFeedback, kHighlight };
    struct Row {
        const char* name;
        // Click is checked on the button-up event, press on the button-down event.
        Owner click;
        Press press;
        bool doubleClick;
    };
    // No factions are made in this test, so binding has to work without a player. The first nation
    // button has no double click while the other six have one. The last rows each miss a real name
    // narrowly: by a trailing space, by letter case, by a number past 6 or by an extra digit.
    const Row rows[] = {
        {"TD_clearArmies", Owner::kFunctions, kFeedback, false},
        {"UC_clearArmies", Owner::kFunctions, kFeedback, false},
        {"TD_clearbuildings", Owner::kFunctions, kFeedback, false},
        {"BC_clearbuildings", Owner::kFunctions, kFeedback, false},
        {"b_no", Owner::kManager, kFeedback, false},
        {"b_yes", Owner::kFunctions, kFeedback, false},
        {"b_retreat", Owner::kManager, kFeedback, false},
        {"trading_propose", Owner::kFunctions, kManagerFeedback, false},
        {"trading_give", Owner::kFunctions, kManagerFeedback, false},
        {"trading_new_propose", Owner::kFunctions, kManagerFeedback, false},
        {"trading_clear", Owner::kFunctions, kManagerFeedback, false},
        {"trading_accept", Owner::kFunctions, kManagerFeedback, false},
        {"trading_reject", Owner::kFunctions, kManagerFeedback, false},
        {"MW_unitsclear", Owner::kFunctions, kFeedback, false},
        {"MW_buildingsclear", Owner::kFunctions, kFeedback, false},
        {"VorodanBut000", Owner::kFunctions, kFeedback, false},
        {"VorodanBut001", Owner::kFunctions, kFeedback, true},
        {"VorodanBut002", Owner::kFunctions, kFeedback, true},
        {"VorodanBut003", Owner::kFunctions, kFeedback, true},
        {"VorodanBut004", Owner::kFunctions, kFeedback, true},
        {"VorodanBut005", Owner::kFunctions, kFeedback, true},
        {"VorodanBut006", Owner::kFunctions, kFeedback, true},
        {"ButtonRepairAll", Owner::kFunctions, kManagerFeedback, false},
        {"ButtonRepair", Owner::kFunctions, kManagerFeedback, false},
        {"ButtonCancelRepair", Owner::kFunctions, kManagerFeedback, false},
        {"ButtonUpgrade", Owner::kFunctions, kManagerFeedback, false},
        {"ButtonCancelUpgrade", Owner::kFunctions, kManagerFeedback, false},
        {"ExtractUnitButton", Owner::kFunctions, kManagerFeedback, false},
        {"ExtractTransportedUnitButton", Owner::kFunctions, kManagerFeedback, false},
        {"Disband_Unit", Owner::kFunctions, kManagerFeedback, false},
        {"MenuLoadButton", Owner::kFunctions, kHighlight, false},
        {"LoadCampaignButton", Owner::kFunctions, kHighlight, false},
        {"MenuSaveButton", Owner::kFunctions, kHighlight, false},
        {"SaveCampaignButton", Owner::kFunctions, kHighlight, false},
        {"DeleteFileButton", Owner::kFunctions, kHighlight, false},
        {"MenuExitButton", Owner::kFunctions, kHighlight, false},
        // Exact names only: no row, the default pair.
        {"ok", Owner::kManager, kManagerFeedback, false},
        {"MenuSaveButton ", Owner::kManager, kManagerFeedback, false},
        {"menusavebutton", Owner::kManager, kManagerFeedback, false},
        {"VorodanBut007", Owner::kManager, kManagerFeedback, false},
        {"VorodanBut0010", Owner::kManager, kManagerFeedback, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto* icon = Bound(row.name);
        EXPECT_EQ(OwnerOf(icon->GetEventFunctor(UI_EVENT_LEFT_UP)), row.click);
        EXPECT_EQ(icon->GetEventFunctor(UI_EVENT_DOUBLE_CLICK) != nullptr, row.doubleClick);
        TVoidFunctor* press = icon->GetEventFunctor(UI_EVENT_LEFT_DOWN);
        // Asserted, not just expected, because the functor is dereferenced below.
        ASSERT_NE(press, nullptr);
        // This separates the functions' feedback from the manager's two kinds only; those two have
        // the same owner and are split by the checks after the call.
        EXPECT_EQ(OwnerOf(press), row.press == kFeedback ? Owner::kFunctions : Owner::kManager);
        // All rows share one recorder, so without this the sounds of earlier rows would be counted
        // too.
        sound.sounds.clear();
        (*press)(icon);
        // The highlight marks the icon pressed but not held and stays silent. Both feedback kinds
        // hold the icon and play exactly one click.
        if (row.press == kHighlight) {
            EXPECT_TRUE(icon->IsPressed());
            EXPECT_FALSE(icon->IsHeld());
            EXPECT_TRUE(sound.sounds.empty());
        } else {
            EXPECT_TRUE(icon->IsHeld());
            EXPECT_EQ(sound.sounds, std::vector<int>{MANInterfaceManager::kClickSound});
        }
    }
}

TEST_F(InterfaceBindingTest, TheDefaultPairPressesWithSoundAndReleasesTheLook) {
    for (const char* name : {"ok", "MenuSaveButton "}) {
        SCOPED_TRACE(name);
        auto* icon = Bound(name);
        sound.sounds.clear();
        (*icon->GetEventFunctor(UI_EVENT_LEFT_DOWN))(icon);
        EXPECT_TRUE(icon->IsHeld());
        // The table test compares with kClickSound; the literal here pins its value, so changing
        // the constant fails this test.
        EXPECT_EQ(sound.sounds, std::vector<int>{220});
        (*icon->GetEventFunctor(UI_EVENT_LEFT_UP))(icon);
        EXPECT_FALSE(icon->IsHeld());
        // Still one sound: the release adds none.
        EXPECT_EQ(sound.sounds.size(), 1u);
    }
}

TEST_F(InterfaceBindingTest, NationButtonsStandForTheNationsAroundThePlayer) {
    struct Case {
        int player;
        int button;
        int nation;
    };
    // The player's button and button 0 trade places and the rest keep their number. With player 3,
    // button 0 gives 3, button 3 gives 0 and button 1 gives 1. With player 0 the trade changes
    // nothing. Button 7 lies past the last nation and gives -1.
    const Case cases[] = {{3, 0, 3}, {3, 3, 0}, {3, 1, 1}, {3, 6, 6}, {0, 0, 0}, {0, 4, 4}, {6, 6, 0}, {3, 7, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "player " << c.player << " button " << c.button);
        // The button comes first in the call, although the cases list the player first.
        EXPECT_EQ(CMANExternalAffairsWindow::RepresentedNation(c.button, c.player), c.nation);
    }
    // The number must be written with three digits after the exact prefix: 004 gives 4, while 04
    // or a small first letter gives -1, as null does.
    EXPECT_EQ(CMANExternalAffairsWindow::ButtonNumber("VorodanBut004"), 4);
    EXPECT_EQ(CMANExternalAffairsWindow::ButtonNumber("VorodanBut04"), -1);
    EXPECT_EQ(CMANExternalAffairsWindow::ButtonNumber("vorodanBut004"), -1);
    EXPECT_EQ(CMANExternalAffairsWindow::ButtonNumber(nullptr), -1);
}

TEST_F(InterfaceBindingTest, SetUpSwapsThePlayersTextureAndDisablesNationsWithoutLand) {
    MakeFactions({0, 1, 2, 3, 4, 5, 6}, 3);
    // Nation 2 has a faction but no territory, so what disables its button is the lack of land,
    // not a missing faction.
    for (int nation : {0, 1, 3, 4, 5, 6}) world.Territory(10 + nation, nation);  // nation 2 holds none

    auto* zero = Bound("VorodanBut000");
    auto* three = Bound("VorodanBut003");
    auto* one = Bound("VorodanBut001");
    auto* two = Bound("VorodanBut002");
    // The textures trade places in step with the nations: button 0 stands for nation 3 and shows
    // that nation's picture.
    EXPECT_EQ(zero->GetTextureBase(), "VorodanBut003");
    EXPECT_EQ(three->GetTextureBase(), "VorodanBut000");
    EXPECT_EQ(one->GetTextureBase(), "VorodanBut001");
    EXPECT_TRUE(zero->IsEnabled());
    EXPECT_TRUE(three->IsEnabled());
    EXPECT_FALSE(two->IsEnabled());
    // Starts from the component instead of a number, and must agree with the texture swap above.
    EXPECT_EQ(CMANExternalAffairsWindow::NationOfButton(three), 0);
    EXPECT_EQ(CMANExternalAffairsWindow::NationOfButton(zero), 3);
}

TEST_F(InterfaceBindingTest, WithThePlayerOnNationZeroButtonZeroKeepsItsTexture) {
    // Here the swap would be of button 0 with itself, so texture and nation stay as they are.
    MakeFactions({0, 1}, 0);
    world.Territory(10, 0);
    auto* zero = Bound("VorodanBut000");
    EXPECT_EQ(zero->GetTextureBase(), "VorodanBut000");
    EXPECT_TRUE(zero->IsEnabled());
}

TEST_F(InterfaceBindingTest, ANationClickShowsItInTheMinistryAndADoubleClickNegotiates) {
    MakeFactions({0, 1, 2, 3}, 3);
    world.Territory(10, 0);
    world.Territory(11, 1);
    world.Territory(13, 3);
    // With player 3 this button stands for nation 0, so the clicks below are expected to select 0,
    // not 3.
    auto* three = Bound("VorodanBut003");
    auto* two = Bound("VorodanBut002");
    auto* zero = Bound("VorodanBut000");

    (*three->GetEventFunctor(UI_EVENT_LEFT_UP))(three);
    EXPECT_EQ(CMANExternalAffairsWindow::GetSelectedNation(), 0);
    // A nation without land: the click still shows it, the double click opens nothing.
    (*two->GetEventFunctor(UI_EVENT_LEFT_UP))(two);
    EXPECT_EQ(CMANExternalAffairsWindow::GetSelectedNation(), 2);
    (*two->GetEventFunctor(UI_EVENT_DOUBLE_CLICK))(two);
    // IsCreated is asked first so that GetInstance is reached only when a negotiation exists. One
    // that exists without a first side passes as well.
    EXPECT_FALSE(CMANTreatyNegotiation::IsCreated() && CMANTreatyNegotiation::GetInstance().GetSide0());

    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    (*three->GetEventFunctor(UI_EVENT_DOUBLE_CLICK))(three);
    CMANTreatyNegotiation& negotiation = CMANTreatyNegotiation::GetInstance();
    // The player's faction takes side 0 and the clicked nation side 1.
    EXPECT_EQ(negotiation.GetSide0(), factions->GetFaction(3));
    EXPECT_EQ(negotiation.GetSide1(), factions->GetFaction(0));
    // Button 0 is the player's own: no double click, even called directly.
    negotiation.Reset();
    // The binding gives this button no double click functor, so the handler is called by hand. The
    // reset just before makes a null side 0 proof that this call opened nothing.
    Functions().OnNationButtonDoubleClick(zero);
    EXPECT_EQ(negotiation.GetSide0(), nullptr);
    // HandlerFixture's own teardown steps release the manager and the turn but not this singleton,
    // so the test does it. The reference taken above is dead from here on.
    CMANTreatyNegotiation::ReleaseInstance();
    (*zero->GetEventFunctor(UI_EVENT_LEFT_UP))(zero);
    // A single click on the player's own button is allowed and selects the player's nation.
    EXPECT_EQ(CMANExternalAffairsWindow::GetSelectedNation(), 3);
}

TEST_F(InterfaceBindingTest, HandlersIgnoreNullAndForeignComponents) {
    // The null calls have no result to check; the test passes them by getting through without a
    // crash.
    CMANInterfaceFunctions& f = Functions();
    f.PressIcon(nullptr);
    f.ReleaseIcon(nullptr);
    f.ToggleBipolarIcon(nullptr);
    f.PressButton(nullptr);
    f.OnNationButtonClick(nullptr);
    f.OnNationButtonDoubleClick(nullptr);
    Manager().BindWindowButtons(nullptr);
    Manager().OnMenuButtonPress(nullptr);
    // A plain box is no icon: the icon feedback leaves it alone and plays nothing.
    auto* box = AddBox(AddWindow("Plain"), "box");
    f.PressIcon(box);
    f.ToggleBipolarIcon(box);
    EXPECT_FALSE(box->IsPressed());
    EXPECT_TRUE(sound.sounds.empty());
}

}  // namespace
