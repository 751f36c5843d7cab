// The info panel's window openers, the list windows' scroll lengths, the map modes, the small
// windows' buttons and the campaign menu's exit and save.
#include <gtest/gtest.h>

#include "Manager/Interface/TerritoryDetailsWindow.h"

#include <string>

#include "Comun/Texto.h"
#include "Config/Config.h"
#include "HandlerTestSupport.h"
#include "Interface3D/EditBox3D.h"
#include "Interface3D/ScrollBar3D.h"
#include "Interface3D/Text3D.h"
#include "Manager/MANFaction.h"
#include "Manager/SavedGames.h"

namespace {

using handlertest::HandlerFixture;
using uInterface::ScrollBar3D;

// Calls the campaign interface's handlers directly and checks what they leave behind: the active
// window, the window stack, component states, faction and territory data, and the sound, shell and
// turn objects of the fixture. A test first registers the windows and widgets its handler works
// with, since handlers find them by name, then calls the handler through Functions() and reads the
// result. VisualizeWindow with false sets the starting window without stacking it. Several
// singletons are changed on the way, so a test that relies on one sets it first.
class InterfaceHandlersTest : public HandlerFixture {
protected:
    // Passing the parent ties the bar to the window, where an opener can find it by name; nothing
    // here deletes it.
    static ScrollBar3D* AddBar(uInterface::Composed* parent, const char* name) {
        return new ScrollBar3D(parent, name, 1.0f, 0.0f, 0.0f, 0.5f, 1.0f, false, "");
    }
    // The window is on its way out (closing or closed) and no longer the active one.
    bool IsClosed(const char* name) {
        uInterface::Window3D* window = Manager().FindWindow(name);
        // A missing window counts as not closed, so a misspelt name fails an EXPECT_TRUE but would
        // slip through an EXPECT_FALSE.
        if (!window || Manager().GetActiveWindow() == name) return false;
        // Either state will do, so the check does not depend on how far a closing animation has
        // got.
        return window->GetState() == uInterface::WINDOW_STATE_CLOSING || window->GetState() == uInterface::WINDOW_STATE_CLOSED;
    }
    // The leave question: its text and two answer buttons.
    void AddQuestionWindow() {
        // Call this before the question is asked: the handler has to find a window of this name to
        // make it active.
        auto* question = AddWindow("ok_cancel");
        AddIcon(question, "accept");
        AddIcon(question, "cancelar");
    }
};

TEST_F(InterfaceHandlersTest, PanelButtonsShowTheirWindowInPlaceWithTheirSound) {
    using Opener = bool (CMANInterfaceFunctions::*)();
    // One row for each opener: the function, the window it must activate and the number of the
    // last sound it must play.
    struct Case {
        Opener open;
        const char* window;
        int sound;
    };
    const Case cases[] = {
        {&CMANInterfaceFunctions::ShowEconomyWindow, "Economy", 285},
        {&CMANInterfaceFunctions::ShowScienceWindow, "Science", 286},
        {&CMANInterfaceFunctions::ShowInternalAffairsMinistry, "InternalAffairsMinistry", 287},
        {&CMANInterfaceFunctions::ShowExternalAffairsMinistry, "ExternalAffairsMinistry", 288},
        {&CMANInterfaceFunctions::ShowWarMinistry, "WarMinistry", 289},
        {&CMANInterfaceFunctions::ShowStatisticsWindow, "StatisticsWindow", 290},
    };
    // All the windows exist before the first call, so an opener that picks the wrong one is caught
    // by name.
    for (const Case& c : cases) AddWindow(c.window);
    AddWindow("Other");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        // Each round makes "Other" active again. Left closed from the round before, it would
        // satisfy IsClosed without the opener doing anything.
        Manager().VisualizeWindow("Other", false);
        // Cleared after the setup call, so that only sounds from the opener itself are judged.
        sound.sounds.clear();
        EXPECT_TRUE((Functions().*c.open)());
        EXPECT_EQ(Manager().GetActiveWindow(), c.window);
        EXPECT_TRUE(Manager().GetWindowStack().empty());  // in place, never stacked
        EXPECT_TRUE(IsClosed("Other"));
        // This must stop the test when it fails, because back() on an empty vector is undefined.
        ASSERT_FALSE(sound.sounds.empty());
        EXPECT_EQ(sound.sounds.back(), c.sound);
    }
}

TEST_F(InterfaceHandlersTest, TheScienceWindowScrollsTheTreeAndLetsClicksThroughItsBackground) {
    auto* science = AddWindow("Science");
    // Both widgets must be in place before the window is shown, as the opener sets them up during
    // that call.
    auto* bar = AddBar(science, "Scroll1");
    auto* background = AddBox(science, "TechnologyTreeBackground.dds");
    Functions().ShowScienceWindow();
    // The test gives the tree no height of its own, so the opener is held to one fixed length,
    // unlike the list windows, whose lengths follow their lists.
    EXPECT_FLOAT_EQ(bar->GetContentLength(), 13.4f);
    EXPECT_FALSE(background->AcceptsMouse());
}

TEST_F(InterfaceHandlersTest, ListWindowsScrollByTheSquareOfTheListHeight) {
    using Opener = bool (CMANInterfaceFunctions::*)();
    struct Case {
        Opener open;
        const char* window;
        // Each pair is a scroll bar's name followed by the name of the list it scrolls.
        const char* pairs[3][2];
    };
    const Case cases[] = {
        {&CMANInterfaceFunctions::ShowListOfTerritories, "ListOfTerritories",
         {{"Scroll_LOT_GD", "ListOfTerritsGD"},
          {"Scroll_LOT_Armies", "ListOfTerritsArmies"},
          {"Scroll_LOT_Buildings", "ListOfTerritsBuildings"}}},
        {&CMANInterfaceFunctions::ShowListOfArmies, "ListOfArmies",
         {{"Scroll_LOA_Terrestres", "ListOfArmies_Terrestres"},
          {"Scroll_LOA_Aereas", "ListOfArmies_Aereas"},
          {"Scroll_LOA_Navales", "ListOfArmies_Navales"}}},
        {&CMANInterfaceFunctions::ShowListOfCharacters, "ListOfCharacters",
         {{"Scroll_LOC_Generals", "ListOfCharacters_Generals"},
          {"Scroll_LOC_Heroes", "ListOfCharacters_Heroes"},
          {"Scroll_LOC_Spies", "ListOfCharacters_Spies"}}},
    };
    const float heights[3] = {20.0f, 0.0f, 15.0f};  // an empty list gets length 0
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        auto* window = AddWindow(c.window);
        ScrollBar3D* bars[3];
        // Bars and lists are added before the opener runs, since it reads the list heights while
        // opening.
        for (int i = 0; i < 3; ++i) {
            bars[i] = AddBar(window, c.pairs[i][0]);
            AddBox(window, c.pairs[i][1], heights[i]);
        }
        EXPECT_TRUE((Functions().*c.open)());
        EXPECT_EQ(Manager().GetActiveWindow(), c.window);
        // Heights 20, 0 and 15 give 0.04 * 400 = 16, 0 and 0.04 * 225 = 9. The three differ, so a
        // bar paired with the wrong list fails.
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(bars[i]->GetContentLength(), 0.04f * heights[i] * heights[i]);
    }
}

TEST_F(InterfaceHandlersTest, AListButtonLosesItsPressedLookAndOpensItsList) {
    AddWindow("ListOfArmies");
    auto* button = AddBox(AddWindow("TerritoryDetails"), "Boton_LOA");
    // Pressed beforehand, otherwise the later check for an unpressed button would prove nothing.
    button->SetPressed(true);
    Functions().OnListOfArmiesButton(button);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(Manager().GetActiveWindow(), "ListOfArmies");
}

TEST_F(InterfaceHandlersTest, MapModesStepThroughTheEightFiltersAndBackToNone) {
    std::vector<int> modes;
    // Nine steps cover the eight filters and the wrap: the first call gives 1, so the start is
    // mode 0, and the ninth goes from 8 back to 0.
    for (int i = 0; i < 9; ++i) {
        EXPECT_TRUE(Functions().NextMapMode());
        modes.push_back(shell.GetMapMode());
        // The filter button's picture has to follow the mode on every step, including the wrap to
        // 0.
        EXPECT_EQ(Manager().GetFilterButtonPicture(), modes.back());
    }
    EXPECT_EQ(modes, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 0}));
    // Stepping back from 0 wraps the other way, to 8.
    Functions().PreviousMapMode();
    EXPECT_EQ(shell.GetMapMode(), 8);
    EXPECT_EQ(Manager().GetFilterButtonPicture(), 8);
}

TEST_F(InterfaceHandlersTest, DetailWindowsOpenOverTheCurrentWindowOnce) {
    AddWindow("TerritoryDetails");
    AddWindow("BuildingDetails");
    auto* list = AddBox(Manager().FindWindow("TerritoryDetails"), "TD_buildings");
    Manager().VisualizeWindow("TerritoryDetails", false);
    Functions().ShowBuildingDetails(list);
    EXPECT_EQ(Manager().GetActiveWindow(), "BuildingDetails");
    // The one stacked entry is the territory window, waiting beneath the details.
    ASSERT_EQ(Manager().GetWindowStack().size(), 1u);
    // Asked again while it is the active window: nothing changes.
    Functions().ShowBuildingDetails(list);
    EXPECT_EQ(Manager().GetWindowStack().size(), 1u);
    // Hiding the details brings the stacked window back, which shows that the second request did
    // not push the details on top of it.
    Manager().HideWindow(std::string("BuildingDetails"));
    EXPECT_EQ(Manager().GetActiveWindow(), "TerritoryDetails");
}

TEST_F(InterfaceHandlersTest, TerritoryQuestionAnswersLetTheTurnGoOnAndClose) {
    using Answer = void (CMANInterfaceFunctions::*)(uInterface::Component*);
    // Yes and No must both release the turn; a hold left by either answer would keep the turn
    // waiting.
    for (Answer answer : {&CMANInterfaceFunctions::OnBDA1Yes, &CMANInterfaceFunctions::OnBDA1No}) {
        CMANTurn* turnMachine = CMANTurn::GetInstance();
        turnMachine->SetHold(true);
        // The second pass reuses the window and button made by the first, so no second "BDA1" is
        // registered.
        auto* window = Manager().FindWindow("BDA1") ? Manager().FindWindow("BDA1") : AddWindow("BDA1");
        uInterface::Component* yes = window->FindComponent("BDA1_yes");
        if (!yes) yes = AddBox(window, "BDA1_yes");
        // The first answer closed the window, so it is made active again for the second.
        Manager().VisualizeWindow("BDA1", false);
        (Functions().*answer)(yes);
        EXPECT_FALSE(turnMachine->IsHold());
        EXPECT_TRUE(IsClosed("BDA1"));
        EXPECT_FALSE(Manager().HasActiveWindow());
    }
}

TEST_F(InterfaceHandlersTest, BattleYesOnADisabledButtonOnlyRestoresItsLook) {
    auto* button = AddIcon(AddWindow("AttackResolution"), "b_yes");
    // The button is held first and disabled afterwards, so the handler meets a disabled button
    // that still looks pressed.
    button->Press();
    button->Disable();
    Functions().OnBattleYes(button);
    EXPECT_FALSE(button->IsHeld());
    // The look is restored but no battle is requested; the same call after Enable() does set the
    // request.
    EXPECT_FALSE(Manager().GetBattleRequest());
    button->Enable();
    Functions().OnBattleYes(button);
    EXPECT_TRUE(Manager().GetBattleRequest());
}

TEST_F(InterfaceHandlersTest, ScienceCheckTogglesTheFlagAndTheTickTogether) {
    // Faction 2 is also the player's faction, the one whose flag the handler changes.
    MakeFactions({2}, 2);
    CMANFaction* faction = CMANFactionManager::GetInstancePtr()->GetFaction(2);
    auto* box = AddBox(AddWindow("Science"), "ScienceCheck");
    Functions().OnScienceCheck(box);
    // Tick and flag are compared after each call, so a handler that flips just one of them fails
    // at once.
    EXPECT_TRUE(box->IsPressed());
    EXPECT_TRUE(faction->IsGlobalAutomaticTechResearch());
    Functions().OnScienceCheck(box);
    EXPECT_FALSE(box->IsPressed());
    EXPECT_FALSE(faction->IsGlobalAutomaticTechResearch());
    // One sound for each toggle, the same for switching on and off.
    EXPECT_EQ(sound.sounds, (std::vector<int>{220, 220}));
}

TEST_F(InterfaceHandlersTest, ClosingANonReportWindowWithCancelHidesIt) {
    auto* window = AddWindow("Population2");
    auto* cancel = AddBox(window, "cancelar");
    Manager().VisualizeWindow("Population2", false);
    cancel->SetPressed(true);
    Functions().OnCloseReportWindow(cancel);
    EXPECT_FALSE(cancel->IsPressed());
    EXPECT_TRUE(IsClosed("Population2"));
}

TEST_F(InterfaceHandlersTest, LeavingForTheMenuAsksAndCancelKeepsTheCampaign) {
    // A known text is loaded under the id the question uses, so the window's wording can be
    // compared exactly.
    const std::string table = "TXT14105 = \"Leave the game?\"\n";
    CTexto::GetInstancePtr()->LoadBuffer(table.data(), table.size(), "test");
    // A name is set so that its clearing can be seen; it is already gone when the question
    // appears, before any answer.
    C_Config::GetInstancePtr()->savedGameName = "SaveGames\\Berlin.sav";
    AddQuestionWindow();
    auto* exit = AddIcon(AddWindow("MenuPrincipal"), "MenuExitButton");
    Manager().VisualizeWindow("MenuPrincipal", false);

    Functions().AskExitToMenu(exit);
    EXPECT_TRUE(IsClosed("MenuPrincipal"));
    EXPECT_EQ(Manager().GetActiveWindow(), "ok_cancel");
    EXPECT_EQ(Manager().GetComponentText("ok_cancel", "Texto1"), "Leave the game?");
    EXPECT_TRUE(C_Config::GetInstancePtr()->savedGameName.empty());
    EXPECT_TRUE(Manager().AnswerOkCancel(false));
    // Cancel counts no exit, and it does not bring the main menu back either: no window is active
    // afterwards.
    EXPECT_EQ(turn.exits, 0);
    EXPECT_FALSE(Manager().HasActiveWindow());

    // Asking again after a cancel must work as the first time, and accepting then exits exactly
    // once.
    Functions().AskExitToMenu(exit);
    EXPECT_TRUE(Manager().AnswerOkCancel(true));
    EXPECT_EQ(turn.exits, 1);
    // The text table is a singleton, so the loaded entry would otherwise stay for later tests.
    CTexto::GetInstancePtr()->Clear();
}

TEST_F(InterfaceHandlersTest, SavingWithAnEmptyNameKeepsTheWindowOpen) {
    auto* window = AddWindow("MenuSaveWindow");
    // The edit box's text can contain the caret as a "|" character, which the handler must not
    // take for part of a name.
    auto* box = new uInterface::EditBox3D(window, "EditBoxText", nullptr, 3, false, true);
    auto* save = AddIcon(window, "SaveCampaignButton");
    Manager().VisualizeWindow("MenuSaveWindow", false);
    box->SetText("");
    Functions().SaveCampaign(save);
    EXPECT_EQ(Manager().GetActiveWindow(), "MenuSaveWindow");
    // The caret alone is no name either.
    box->SetText("|");
    Functions().SaveCampaign(save);
    EXPECT_EQ(Manager().GetActiveWindow(), "MenuSaveWindow");
}

TEST_F(InterfaceHandlersTest, AFailedSaveIsToldToThePlayer) {
    // No campaign runs: the save is refused, and the player sees why instead of a closed window
    // that looks like success; the save window waits under the alert for another try.
    CMANSavedGames::SetCampaignRunning(false);
    // The alert needs this window and its text component, because the reason for the refusal is
    // written into "textbox".
    auto* warning = AddWindow("Warning");
    new uInterface::Text3D(warning, "textbox", "", 1, 0, uInterface::TEXT_JUSTIFY_LEFT, false);
    auto* window = AddWindow("MenuSaveWindow");
    auto* box = new uInterface::EditBox3D(window, "EditBoxText", nullptr, 3, false, true);
    auto* save = AddIcon(window, "SaveCampaignButton");
    Manager().VisualizeWindow("MenuSaveWindow", false);
    // A real name followed by the caret gets past the empty-name check, so the refusal comes from
    // the save itself.
    box->SetText("Berlin|");
    Functions().SaveCampaign(save);
    EXPECT_FALSE(IsClosed("MenuSaveWindow"));
    // Checked first, because two empty strings would make the text comparison below pass with
    // nothing told to the player.
    ASSERT_FALSE(CMANSavedGames::GetLastError().empty());
    EXPECT_EQ(Manager().GetActiveWindow(), "Warning");
    EXPECT_EQ(Manager().GetComponentText("Warning", "textbox"), CMANSavedGames::GetLastError());
    // Hiding the alert uncovers the save window again, so the alert was stacked over it and did
    // not replace it.
    Manager().HideWindow("Warning");
    EXPECT_EQ(Manager().GetActiveWindow(), "MenuSaveWindow");
}

TEST_F(InterfaceHandlersTest, ClearingAQueueTouchesOnlyATerritoryThePlayerOwns) {
    // The second argument names the player's faction: 1 owns territory 5, while territory 6
    // belongs to faction 2.
    MakeFactions({1, 2}, 1);
    C_MANTerritory& own = world.Territory(5, 1);
    C_MANTerritory& foreign = world.Territory(6, 2);
    TerritoryQueryTestAccess::QueueUnit(own, 3, 2, 1);
    TerritoryQueryTestAccess::QueueUnit(foreign, 3, 2, 2);
    auto* button = AddIcon(AddWindow("TerritoryDetails"), "TD_clearArmies");
    // The territory window's territory is the one cleared.
    CMANTerritoryDetailsWindow::SetCurrentTerritory(&foreign);
    Functions().OnClearUnitQueue(button);
    // The queue still holds its one unit, so the clear was refused for the other faction's
    // territory.
    EXPECT_EQ(foreign.GetUnitQueue().size(), 1u);
    // The same button now clears the queue: the current territory decides which one is meant, not
    // the component passed in.
    CMANTerritoryDetailsWindow::SetCurrentTerritory(&own);
    Functions().OnClearUnitQueue(button);
    EXPECT_TRUE(own.GetUnitQueue().empty());
}

TEST_F(InterfaceHandlersTest, HandlersIgnoreNullComponents) {
    CMANInterfaceFunctions& f = Functions();
    using Handler = void (CMANInterfaceFunctions::*)(uInterface::Component*);
    // Handlers that take a component and must accept null; a new one of that kind can be added as
    // another row.
    const Handler handlers[] = {
        &CMANInterfaceFunctions::OnListOfTerritoriesButton, &CMANInterfaceFunctions::ShowBuildingDetails,
        &CMANInterfaceFunctions::ShowTechDetails,           &CMANInterfaceFunctions::ShowUnitDetails,
        &CMANInterfaceFunctions::ShowRawDetails,            &CMANInterfaceFunctions::OnScienceCheck,
        &CMANInterfaceFunctions::OnNavalButtonOk,           &CMANInterfaceFunctions::OnBDA1Yes,
        &CMANInterfaceFunctions::OnBattleYes,               &CMANInterfaceFunctions::OnCloseReportWindow,
        &CMANInterfaceFunctions::OnDiscardReportWindow,     &CMANInterfaceFunctions::OnCloseButton,
        &CMANInterfaceFunctions::OnClearUnitQueue,          &CMANInterfaceFunctions::OnClearFactionUnits,
        &CMANInterfaceFunctions::OnRepairUnit,              &CMANInterfaceFunctions::OnTradingPropose,
        &CMANInterfaceFunctions::OnTradingAccept,           &CMANInterfaceFunctions::SaveCampaign,
        &CMANInterfaceFunctions::OnFactionAutoUnitsToggle,  &CMANInterfaceFunctions::OnStatisticsToggle,
    };
    for (Handler handler : handlers) (f.*handler)(nullptr);
    // Returning early has to come before any side effect, so a handler may not even play its click
    // sound on null.
    EXPECT_TRUE(sound.sounds.empty());
    EXPECT_FALSE(Manager().HasActiveWindow());
}

}  // namespace
