/*
 * Drives the battle, campaign and help pages of the game settings with simulated mouse and key
 * input, and compares their controls with the configuration object and the file on disk. Where a
 * test needs values other than the defaults, it writes and reads them before the page opens,
 * because a page takes its values when it is built. The three pages live side by side in one
 * SettingsManager, so a change pending on one of them also unlocks Apply on the others. Input
 * takes effect in frames: a click is set up first, and the next Frame delivers it to the current
 * page.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <tuple>

#include "Menus/Framework/MenuBox.h"
#include "Menus/Framework/MenuButton.h"
#include "Menus/Framework/MenuCheckbox.h"
#include "Menus/Framework/MenuComboBox.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuElementBox.h"
#include "Menus/Framework/MenuScroll.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/Settings/SettingsGameBattle.h"
#include "Menus/Settings/SettingsGameCampaign.h"
#include "Menus/Settings/SettingsGameHelp.h"
#include "Menus/Settings/SettingsTestSupport.h"

namespace {

using GameMenu::CMenuSettingsGame;

// The hub the pages go back to.
class HubStub : public GameMenu::IScreen {
public:
    // Registering under kHubScreen lets ChangeScreen find a page there. Under an unknown name it
    // returns false before OnLeave, so the page being left would stay current and would not be
    // released.
    explicit HubStub(GameMenu::IScreenManager* manager) : IScreen(CMenuSettingsGame::kHubScreen, manager) {}
    bool Build() override { return true; }
    void OnBack() override {}
};

// The text with the line of key (at a line start) set to value.
std::string WithKey(std::string text, const std::string& key, const std::string& value) {
    // The search for "\n" plus key and "=" keeps a key from matching the tail of a longer one. In
    // "A=1\r\nFOG=1\r\n" the key FOG is found at 4, so at becomes 5, end is 10, and those five
    // characters turn into "FOG=0" while the "\r\n" stays.
    const std::string head = key + "=";
    std::size_t at = text.rfind("\n" + head);
    // A key on the very first line has no "\n" before it, so position 0 is tried separately. A key
    // found nowhere fails the test and returns the text unchanged.
    at = at == std::string::npos ? (text.rfind(head, 0) == 0 ? 0 : std::string::npos) : at + 1;
    EXPECT_NE(at, std::string::npos) << key;
    if (at == std::string::npos) return text;
    const std::size_t end = text.find_first_of("\r\n", at);
    // On a last line without a line break end is npos; the count is then larger than the rest of
    // the text, and replace stops at its end.
    text.replace(at, end - at, head + value);
    return text;
}

class SettingsGameTest : public settingstest::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // The texts must be in place before a page is built or a window opens, since the tests
        // compare the window texts and the movement items with these strings.
        Texts({{11509, "Leave without applying?"}, {11760, "Not saved."}, {11829, "Little"}, {11830, "Some"},
               {11831, "Much"}, {11837, "Fast"}, {11838, "Slow"}, {11839, "Normal"}});
        // Add hands each page to the manager's map, which owns it; battle, campaign and help are
        // plain pointers, valid until TearDown clears that map.
        battle = pages.Add(new GameMenu::CMenuSettingsGameBattle(&pages));
        campaign = pages.Add(new GameMenu::CMenuSettingsGameCampaign(&pages));
        help = pages.Add(new GameMenu::CMenuSettingsGameHelp(&pages));
        pages.Add(new HubStub(&pages));
    }

    // Reads the configuration from the defaults with these keys changed.
    void UseConfig(std::initializer_list<std::pair<const char*, const char*>> keys) {
        // Each call starts again from the defaults, so keys changed by an earlier call do not
        // carry over in the file. The configuration object does persist: a value that Ini does not
        // accept leaves the old one standing there.
        std::string text = Defaults();
        for (const auto& [key, value] : keys) text = WithKey(text, key, value);
        WriteConfig(text);
        ASSERT_TRUE(Config().Ini());
    }
    void Open(const char* name) {
        // ChangeScreen also returns false for the page that is already current, so Open can't be
        // used to reopen it; the loops below set pages.current to null first. A failed ASSERT
        // leaves only this helper, and the test goes on.
        ASSERT_TRUE(pages.ChangeScreen(name)) << name;
        Frame();
    }
    // A click on the middle of a sprite, as one frame; the mouse stays there.
    void ClickOn(const C_Sprite2D& sprite) {
        // The centre is worked out before the frame runs, so the sprite is not read again after a
        // click that switches or releases its page.
        const int x = sprite.GetPixelX() + sprite.GetPixelWidth() / 2;
        const int y = sprite.GetPixelY() + sprite.GetPixelHeight() / 2;
        ClickAt(x, y);
        Frame();
        MouseAt(x, y);
    }
    // Press and release on a sprite over two frames (the sliders take presses).
    void PressOn(const C_Sprite2D& sprite) {
        const int x = sprite.GetPixelX() + sprite.GetPixelWidth() / 2;
        const int y = sprite.GetPixelY() + sprite.GetPixelHeight() / 2;
        PressAt(x, y);
        Frame();
        MouseAt(x, y);
        // The button is let go by hand between the two frames: the first frame sees the press, the
        // second the release that ends a drag.
        GameMenu::GetMenuMouse().leftHeld = false;
        Frame();
    }
    // Goes straight to the page's key handler without running a frame, so the question window or
    // the page change can be checked right after the call.
    void PressEscape(GameMenu::IScreen* page) { page->OnKeyPressed("\x1b"); }

    // The row (caption corner) that holds the field.
    static std::pair<float, float> RowOf(const GameMenu::IScreen* page, const GameMenu::Element* field) {
        // A labelled control is wrapped in a CMenuElementBox, so the row is found by comparing
        // each wrapper's field with the wanted control. The caption's left piece gives the corner,
        // as screen fractions.
        for (GameMenu::Element* element : page->GetElements()) {
            auto* box = dynamic_cast<GameMenu::CMenuElementBox*>(element);
            if (!box || box->GetField() != field) continue;
            auto* caption = dynamic_cast<GameMenu::CMenuTitle*>(box->GetCaption());
            if (!caption) break;
            return {caption->GetLeftPiece().GetX(), caption->GetLeftPiece().GetY()};
        }
        ADD_FAILURE() << "no row holds the field";
        // ADD_FAILURE does not stop the test; a corner outside the screen makes the following
        // ExpectAt fail as well instead of matching by chance.
        return {-1.0f, -1.0f};
    }
    // The corners of the framed boxes with a heading, in list order.
    static std::vector<std::pair<float, float>> BoxCorners(const GameMenu::IScreen* page) {
        std::vector<std::pair<float, float>> corners;
        for (GameMenu::Element* element : page->GetElements()) {
            auto* box = dynamic_cast<GameMenu::CMenuBox*>(element);
            // Frames without a heading are skipped, so the count that the layout tests expect
            // covers the headed boxes alone.
            if (box && box->GetCaption())
                corners.emplace_back(box->GetCaption()->GetLeftPiece().GetX(),
                                     box->GetCaption()->GetLeftPiece().GetY());
        }
        return corners;
    }
    static void ExpectAt(std::pair<float, float> at, float x, float y, const char* what) {
        // Positions are fractions of a 1024 by 768 screen, so the tolerance is one pixel on each
        // axis.
        EXPECT_NEAR(at.first, x, 1.0f / 1024) << what;
        EXPECT_NEAR(at.second, y, 1.0f / 768) << what;
    }

    GameMenu::CMenuSettingsGameBattle* battle = nullptr;
    GameMenu::CMenuSettingsGameCampaign* campaign = nullptr;
    GameMenu::CMenuSettingsGameHelp* help = nullptr;
};

// ---- The frame -------------------------------------------------------------------------------------

TEST_F(SettingsGameTest, TheFrameHoldsTheTabsBarBackApplyAndItsTwoWindowsFirst) {
    Open(CMenuSettingsGame::kBattleScreen);
    // The positions in this list are part of what is tested: the shared controls come first and
    // the page's own follow from kFrameElementCount on. The windows hold 6 and 7 only while
    // closed; an opened one is expected at the end of the list.
    const auto& elements = battle->GetElements();
    ASSERT_GT(elements.size(), CMenuSettingsGame::kFrameElementCount);
    EXPECT_EQ(elements[0], battle->GetCampaignTab());
    EXPECT_EQ(elements[1], battle->GetBattleTab());
    EXPECT_EQ(elements[2], battle->GetHelpTab());
    EXPECT_EQ(elements[5], battle->GetApplyButton());
    EXPECT_EQ(elements[6], battle->GetConfirmWindow());
    EXPECT_EQ(elements[7], battle->GetFailureWindow());
    const float tabY[] = {0.28f, 0.33f, 0.38f};
    for (int i = 0; i < 3; ++i) {
        float x = 0, y = 0;
        static_cast<GameMenu::CMenuButton*>(elements[std::size_t(i)])->GetPosition(x, y);
        EXPECT_NEAR(x, 0.024f, 1.0f / 1024);
        EXPECT_NEAR(y, tabY[i], 1.0f / 768);
    }
    EXPECT_FALSE(battle->GetApplyButton()->IsEnabled());
    EXPECT_FALSE(battle->GetConfirmWindow()->IsOpen());
    EXPECT_FALSE(battle->GetFailureWindow()->IsOpen());
    EXPECT_EQ(battle->GetConfirmWindow()->GetNumButtons(), 2);
    EXPECT_EQ(battle->GetFailureWindow()->GetNumButtons(), 1);
    // Each frame begun on the canvas has to be ended too, and the second check makes sure that at
    // least one was drawn at all.
    EXPECT_EQ(framesBegun, framesEnded);
    EXPECT_GT(framesBegun, 0);
}

TEST_F(SettingsGameTest, EachPageDisablesItsOwnTabAndTheOthersSwitchPages) {
    struct Case {
        const char* screen;
        int ownTab;
    };
    for (const Case& c : {Case{CMenuSettingsGame::kCampaignScreen, 0}, Case{CMenuSettingsGame::kBattleScreen, 1},
                          Case{CMenuSettingsGame::kHelpScreen, 2}}) {
        SCOPED_TRACE(c.screen);
        Open(c.screen);
        auto* page = static_cast<CMenuSettingsGame*>(pages.GetScreen(c.screen));
        GameMenu::CMenuButton* tabs[] = {page->GetCampaignTab(), page->GetBattleTab(), page->GetHelpTab()};
        for (int i = 0; i < 3; ++i) EXPECT_EQ(tabs[i]->IsDisabled(), i == c.ownTab);
        // The manager records a ChangeScreen call even when it refuses it, so an unchanged count
        // proves that the disabled tab asked for nothing. Looking at the current screen alone
        // would miss a refused request for the same page.
        const std::size_t before = pages.changes.size();
        ClickOn(tabs[c.ownTab]->GetSprite());
        EXPECT_EQ(pages.changes.size(), before);
        EXPECT_TRUE(pages.IsCurrentScreen(c.screen));
    }
    // The loop ends on the help page, so the battle page is not current here and Open can switch
    // to it.
    Open(CMenuSettingsGame::kBattleScreen);
    ClickOn(battle->GetHelpTab()->GetSprite());
    EXPECT_TRUE(pages.IsCurrentScreen(CMenuSettingsGame::kHelpScreen));
    ClickOn(help->GetCampaignTab()->GetSprite());
    EXPECT_TRUE(pages.IsCurrentScreen(CMenuSettingsGame::kCampaignScreen));
}

TEST_F(SettingsGameTest, OneApplyWritesEveryBuiltPageAndLocksApply) {
    // Values the file holds in another form show whether a group was written; the keys that no
    // page shows keep their lines.
    UseConfig({{"AUTO_TAX", "5"},
               {"TIPS_TIME_DELAY", "600"},
               {"ISOLATED_TERRITORIES", "0"},
               {"ACTIVE_ADVISOR_TUTORIAL", "0"},
               {"ACTIVE_ADVISOR_GAME", "0"}});
    // Taken after UseConfig, so the comparison below shows what Apply changed and not what the
    // test itself put into the file.
    const std::string before = ReadConfig();
    Open(CMenuSettingsGame::kCampaignScreen);
    ClickOn(campaign->GetBattleTab()->GetSprite());
    ASSERT_TRUE(pages.IsCurrentScreen(CMenuSettingsGame::kBattleScreen));
    ClickOn(battle->GetFuelBox()->GetSprite());
    EXPECT_FALSE(battle->GetFuelBox()->IsChecked());
    EXPECT_TRUE(battle->GetApplyButton()->IsEnabled());
    ClickOn(battle->GetHelpTab()->GetSprite());
    ASSERT_TRUE(pages.IsCurrentScreen(CMenuSettingsGame::kHelpScreen));
    // The tab click switched pages during the battle page's update, so help has been drawn but not
    // yet updated. This frame lets it take up the change pending on the battle page and unlock its
    // Apply.
    Frame();
    ASSERT_TRUE(help->GetApplyButton()->IsEnabled());

    ClickOn(help->GetApplyButton()->GetSprite());
    const std::string after = ReadConfig();
    // Only the fuel box was clicked. AUTO_TAX and TIPS_TIME_DELAY differ because the campaign and
    // help groups were written as well, in the form their controls give: 600 lies on slider step
    // 2, which is written as 500.
    EXPECT_EQ(ChangedKeys(before, after),
              (std::set<std::string>{"ACTIVE_FUEL", "AUTO_TAX", "TIPS_TIME_DELAY"}));
    EXPECT_EQ(FileKey("ACTIVE_FUEL"), 0);
    EXPECT_EQ(FileKey("TIPS_TIME_DELAY"), 500);
    EXPECT_EQ(FileKey("ISOLATED_TERRITORIES"), 0);
    EXPECT_FALSE(Config().ACTIVE_FUEL);
    EXPECT_FALSE(Config().ISOLATED_TERRITORIES);
    EXPECT_FALSE(Config().ACTIVE_ADVISOR_TUTORIAL);
    // The button is locked again by the page's next update, so it is checked one frame after the
    // click.
    Frame();
    EXPECT_FALSE(help->GetApplyButton()->IsEnabled());
    // Apply was clicked on the help page, yet the battle page must also count its change as done;
    // otherwise Apply would unlock again at the next update.
    EXPECT_FALSE(battle->HasActiveElement());
    EXPECT_FALSE(help->GetFailureWindow()->IsOpen());
}

TEST_F(SettingsGameTest, BackWithoutChangesGoesStraightToTheHub) {
    Open(CMenuSettingsGame::kHelpScreen);
    // With no control touched the question is skipped, and the handler asks for the hub at once.
    PressEscape(help);
    EXPECT_EQ(pages.Last(), CMenuSettingsGame::kHubScreen);
    EXPECT_FALSE(help->GetConfirmWindow()->IsOpen());
}

TEST_F(SettingsGameTest, BackWithChangesAsksAndNoKeepsEverything) {
    Open(CMenuSettingsGame::kBattleScreen);
    ClickOn(battle->GetMinesBox()->GetSprite());
    PressEscape(battle);
    GameMenu::CMenuConfirmationWindow* question = battle->GetConfirmWindow();
    ASSERT_TRUE(question->IsOpen());
    EXPECT_EQ(question->GetText(), "Leave without applying?");
    // Opening moves the window from its fixed place to the end of the list, over the page's other
    // elements. Button 0 answers Yes and button 1 answers No.
    EXPECT_EQ(battle->GetElements().back(), question);
    EXPECT_EQ(question->GetNumButtons(), 2);
    ClickOn(question->GetButtons()[1]->GetSprite());  // No
    EXPECT_FALSE(question->IsOpen());
    EXPECT_TRUE(pages.IsCurrentScreen(CMenuSettingsGame::kBattleScreen));
    // No closes the window and nothing else: the box keeps its new state, Apply stays available,
    // and the file still has the old 1.
    EXPECT_FALSE(battle->GetMinesBox()->IsChecked());
    Frame();
    EXPECT_TRUE(battle->GetApplyButton()->IsEnabled());
    EXPECT_EQ(FileKey("ACTIVE_MINES"), 1);
}

// Yes drops the changes of the page being left, here help. The battle page was left by a tab,
// stays built and keeps its unchecked weather box, so its change is still pending on the next
// visit.
TEST_F(SettingsGameTest, YesLeavesWithoutApplyingAndTheNextVisitShowsTheConfiguration) {
    const std::string before = ReadConfig();
    Open(CMenuSettingsGame::kBattleScreen);
    ClickOn(battle->GetWeatherBox()->GetSprite());
    ClickOn(battle->GetHelpTab()->GetSprite());
    ClickOn(help->GetAdvisorBox()->GetSprite());
    EXPECT_FALSE(help->GetAdvisorBox()->IsChecked());
    PressEscape(help);
    ASSERT_TRUE(help->GetConfirmWindow()->IsOpen());
    ClickOn(help->GetConfirmWindow()->GetButtons()[0]->GetSprite());  // Yes
    EXPECT_EQ(pages.Last(), CMenuSettingsGame::kHubScreen);
    // Leaving marks the page for release, and the manager releases it at the start of the next
    // frame. Without this frame help would still be built and would show its old controls when
    // opened again.
    Frame();  // the left page is released
    EXPECT_FALSE(help->IsBuilt());
    EXPECT_EQ(ReadConfig(), before);

    // The battle page keeps its change, so Apply is unlocked on any game page.
    Open(CMenuSettingsGame::kHelpScreen);
    // The page was rebuilt from the configuration, where the advisor is still on, so the box is
    // checked again.
    EXPECT_TRUE(help->GetAdvisorBox()->IsChecked());
    EXPECT_TRUE(help->GetApplyButton()->IsEnabled());
    EXPECT_FALSE(battle->GetWeatherBox()->IsChecked());
}

TEST_F(SettingsGameTest, AFailedWriteIsLoggedShownAndLeavesApplyEnabled) {
    Open(CMenuSettingsGame::kBattleScreen);
    ClickOn(battle->GetAmmoBox()->GetSprite());
    // Apply changes lines in an existing file, so removing it makes the write fail. The page is
    // already open and needs nothing more from the file.
    std::filesystem::remove(ConfigFile());
    ClickOn(battle->GetApplyButton()->GetSprite());
    GameMenu::CMenuConfirmationWindow* notice = battle->GetFailureWindow();
    ASSERT_TRUE(notice->IsOpen());
    EXPECT_EQ(notice->GetText(), "Not saved.");
    EXPECT_EQ(battle->GetElements().back(), notice);
    // The fixture sends the log to capture.txt in the temporary folder with message boxes off, so
    // the entry can be read back and no dialog halts the test.
    EXPECT_NE(LogText().find("The battle settings could not be written"), std::string::npos);
    EXPECT_NE(LogText().find("GameMenu::CMenuSettingsGameBattle::ApplyChanges"), std::string::npos);
    EXPECT_TRUE(battle->HasWriteFailed());
    // The notice is modal: the check box under it does not toggle.
    ClickOn(battle->GetMinesBox()->GetSprite());
    EXPECT_TRUE(battle->GetMinesBox()->IsChecked());
    ClickOn(notice->GetButtons()[0]->GetSprite());
    EXPECT_FALSE(notice->IsOpen());
    Frame();
    EXPECT_TRUE(battle->GetApplyButton()->IsEnabled());
    // A failed write keeps the change pending, so leaving asks first. A second Escape closes the
    // question and stays on the page, as No does.
    PressEscape(battle);
    EXPECT_TRUE(battle->GetConfirmWindow()->IsOpen());
    PressEscape(battle);
    EXPECT_FALSE(battle->GetConfirmWindow()->IsOpen());

    // Once the file can be written again, Apply goes through and locks.
    WriteConfig(Defaults());
    // The same pending change is written on this second try, with no new click on the ammunition
    // box; success also clears the failure flag.
    ClickOn(battle->GetApplyButton()->GetSprite());
    EXPECT_FALSE(notice->IsOpen());
    EXPECT_FALSE(battle->HasWriteFailed());
    EXPECT_EQ(FileKey("ACTIVE_AMMO"), 0);
    Frame();
    EXPECT_FALSE(battle->GetApplyButton()->IsEnabled());
}

// ---- The battle page ---------------------------------------------------------------------------------

TEST_F(SettingsGameTest, BattleRowsLieWhereTheLayoutPutsThem) {
    Open(CMenuSettingsGame::kBattleScreen);
    // The army size row is framed: its caption at the cursor, the slider under it.
    ExpectAt(RowOf(battle, battle->GetUnitsScroll()), 0.19f, 0.3041667f, "army size");
    // The slider starts 1/24 of the screen height below its caption, which is 32 of 768 pixels.
    EXPECT_NEAR(battle->GetUnitsScroll()->GetFirstArrow().GetY(), 0.3041667f + 1.0f / 24, 1.0f / 768);
    const std::tuple<GameMenu::CMenuCheckbox*, float, const char*> rows[] = {
        {battle->GetFuelBox(), 0.39f, "fuel"},        {battle->GetAmmoBox(), 0.44f, "ammunition"},
        {battle->GetMoraleBox(), 0.49f, "morale"},    {battle->GetMinesBox(), 0.54f, "mines"},
        {battle->GetWeatherBox(), 0.59f, "weather"},  {battle->GetMapRotationBox(), 0.69f, "map rotation"}};
    for (const auto& [box, rowY, name] : rows) {
        ExpectAt(RowOf(battle, box), 0.19f, rowY, name);
        EXPECT_NEAR(box->GetSprite().GetY(), rowY, 1.0f / 768) << name;
        // The label starts at 0.19 and takes 0.16, so the box has to lie to the right of 0.35.
        EXPECT_GT(box->GetSprite().GetX(), 0.19f + 0.16f) << name;  // beside its label
    }
}

// The file holds the slider step while the configuration holds a factor, so a value passes through
// two mappings before it reaches the slider.
TEST_F(SettingsGameTest, ArmySizeMapsBetweenSliderAndConfiguration) {
    struct Case {
        const char* file;
        int position;
    };
    // Another number in the file leaves the configuration's value (1.0 here).
    for (const Case& c : {Case{"0", 0}, Case{"1", 1}, Case{"2", 2}, Case{"3", 3}, Case{"7", 1}}) {
        SCOPED_TRACE(c.file);
        // The page reads the configuration when it is built, so each case needs it released first.
        // The factor is reset because the singleton would otherwise keep the one from case "3",
        // and "7" would then show step 3 instead of 1.
        pages.ReleaseScreens();
        Config().NUMBER_OF_UNITS = 1.0f;
        UseConfig({{"NUMBER_OF_UNITS", c.file}});
        // Without this ChangeScreen would refuse the battle page from the second case on, as it
        // would still be current.
        pages.current = nullptr;
        Open(CMenuSettingsGame::kBattleScreen);
        EXPECT_EQ(battle->GetUnitsScroll()->GetPosition(), c.position);
    }
    // A factor that belongs to no step gives -1 rather than the nearest step.
    EXPECT_EQ(GameMenu::CMenuSettingsGameBattle::PositionOfUnits(1.5f), -1);
}

TEST_F(SettingsGameTest, ArmySizeTwoMovedToZeroStoresHalfAndWritesZero) {
    UseConfig({{"NUMBER_OF_UNITS", "2"}});
    ASSERT_FLOAT_EQ(Config().NUMBER_OF_UNITS, 2.0f);
    const std::string before = ReadConfig();
    Open(CMenuSettingsGame::kBattleScreen);
    GameMenu::CMenuScroll* units = battle->GetUnitsScroll();
    ASSERT_EQ(units->GetPosition(), 2);
    // Each press on the first arrow moves one step down, so two of them go from 2 over 1 to 0.
    PressOn(units->GetFirstArrow());
    PressOn(units->GetFirstArrow());
    EXPECT_EQ(units->GetPosition(), 0);
    Frame();
    EXPECT_TRUE(battle->GetApplyButton()->IsEnabled());
    ClickOn(battle->GetApplyButton()->GetSprite());
    // Step and factor are the same number at 2 but not at 0: the configuration gets 0.5 while the
    // file gets the step 0. Writing the factor as a whole number would not show this difference,
    // so both are checked.
    EXPECT_FLOAT_EQ(Config().NUMBER_OF_UNITS, 0.5f);
    EXPECT_EQ(FileKey("NUMBER_OF_UNITS"), 0);
    EXPECT_EQ(ChangedKeys(before, ReadConfig()), (std::set<std::string>{"NUMBER_OF_UNITS"}));
}

TEST_F(SettingsGameTest, BattleCheckBoxesFollowTheConfigurationAndEnableApplyInTheSameFrame) {
    // Three keys are off and the others keep their default of on, so a box wired to the wrong key
    // shows up in either direction.
    UseConfig({{"ACTIVE_FUEL", "0"}, {"ACTIVE_MORAL", "0"}, {"MAP_ROTATION", "0"}});
    Open(CMenuSettingsGame::kBattleScreen);
    EXPECT_FALSE(battle->GetFuelBox()->IsChecked());
    EXPECT_TRUE(battle->GetAmmoBox()->IsChecked());
    EXPECT_FALSE(battle->GetMoraleBox()->IsChecked());
    EXPECT_TRUE(battle->GetMinesBox()->IsChecked());
    EXPECT_TRUE(battle->GetWeatherBox()->IsChecked());
    EXPECT_FALSE(battle->GetMapRotationBox()->IsChecked());
    // Showing values that differ from the defaults is no change by the player; only the click
    // below makes one.
    EXPECT_FALSE(battle->HasActiveElement());
    ClickOn(battle->GetMapRotationBox()->GetSprite());
    EXPECT_TRUE(battle->GetMapRotationBox()->IsChecked());
    EXPECT_TRUE(battle->GetApplyButton()->IsEnabled());
}

TEST_F(SettingsGameTest, TheBattleSliderKeepsTheMouseWhileDragged) {
    Open(CMenuSettingsGame::kBattleScreen);
    GameMenu::CMenuScroll* units = battle->GetUnitsScroll();
    const C_Sprite2D& arrow = units->GetSecondArrow();
    // The press lands two pixels inside the arrow and, unlike PressOn, is held, so the drag is
    // still running when the mouse moves away.
    PressAt(arrow.GetPixelX() + 2, arrow.GetPixelY() + 2);
    Frame();
    ASSERT_TRUE(units->IsDragging());
    // Still held, the button released over a check box is the slider's.
    const C_Sprite2D& box = battle->GetFuelBox()->GetSprite();
    ClickAt(box.GetPixelX() + 2, box.GetPixelY() + 2);
    // Cleared after ClickAt, so the frame sees a click over the fuel box with the button already
    // up. The dragging slider has to take that release, or the box would toggle.
    GameMenu::GetMenuMouse().leftHeld = false;
    Frame();
    EXPECT_TRUE(battle->GetFuelBox()->IsChecked());
    EXPECT_FALSE(units->IsDragging());
}

// ---- The campaign page -------------------------------------------------------------------------------

TEST_F(SettingsGameTest, CampaignColumnsLieWhereTheLayoutPutsThem) {
    Open(CMenuSettingsGame::kCampaignScreen);
    const GameMenu::Element* left[] = {campaign->GetFogBox(),      campaign->GetOilBox(),
                                       campaign->GetRawBox(),      campaign->GetAffinityBox(),
                                       campaign->GetMoraleBox(),   campaign->GetTechTradingBox(),
                                       campaign->GetMovementCombo()};
    // Seven rows at steps of 0.05 put the last one, movement, at 0.3041667 + 6 * 0.05 = 0.6041667.
    for (int i = 0; i < 7; ++i) ExpectAt(RowOf(campaign, left[i]), 0.19f, 0.3041667f + 0.05f * float(i), "left");
    const GameMenu::Element* right[] = {campaign->GetAutoArmiesBox(), campaign->GetAutoBuildingsBox(),
                                        campaign->GetAutoResearchBox(), campaign->GetAutoTaxBox()};
    // The right column starts one row lower because the box heading takes the first line, and its
    // rows are set in by 0.01 from the box at 0.54.
    for (int i = 0; i < 4; ++i) ExpectAt(RowOf(campaign, right[i]), 0.55f, 0.3541667f + 0.05f * float(i), "right");
    const auto boxes = BoxCorners(campaign);
    ASSERT_EQ(boxes.size(), 1u);
    ExpectAt(boxes[0], 0.54f, 0.3041667f, "automation box");
    // The heading is drawn over its box.
    const auto& elements = campaign->GetElements();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        auto* box = dynamic_cast<GameMenu::CMenuBox*>(elements[i]);
        if (!box) continue;
        // List order stands for drawing order, so none of the entries before a box may be its
        // heading; the box would cover it.
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(elements[j], box->GetCaption());
    }
}

TEST_F(SettingsGameTest, CampaignPageShowsAndWritesItsGroup) {
    UseConfig({{"FOG_OF_WAR", "0"}, {"USE_OF_RAW", "0"}, {"FAST_UNIT_MOVEMENT", "2"}, {"AUTO_ARMIES", "1"},
               {"ISOLATED_TERRITORIES", "0"}});
    const std::string before = ReadConfig();
    Open(CMenuSettingsGame::kCampaignScreen);
    EXPECT_FALSE(campaign->GetFogBox()->IsChecked());
    EXPECT_TRUE(campaign->GetOilBox()->IsChecked());
    EXPECT_FALSE(campaign->GetRawBox()->IsChecked());
    EXPECT_TRUE(campaign->GetAutoArmiesBox()->IsChecked());
    EXPECT_FALSE(campaign->GetAutoTaxBox()->IsChecked());
    GameMenu::CMenuComboBox* movement = campaign->GetMovementCombo();
    EXPECT_EQ(movement->GetSelectedIndex(), 2);
    // The index is the number stored in the file: 0 is slow, 1 normal and 2 fast. The text ids run
    // in another order, so the list can't be filled by counting them up.
    EXPECT_EQ(movement->GetItems(), (std::vector<std::string>{"Slow", "Normal", "Fast"}));

    // The item already selected changes nothing.
    ClickOn(movement->GetSprite(0));
    ASSERT_TRUE(movement->IsOpen());
    // Sprite 0 is the closed field and sprite n + 1 is item n, so sprite 3 is item 2, the one
    // already selected, and sprite 1 further down is item 0.
    ClickOn(movement->GetSprite(3));
    EXPECT_FALSE(movement->IsActive());
    EXPECT_FALSE(campaign->GetApplyButton()->IsEnabled());
    // Another item unlocks Apply in the same frame.
    ClickOn(movement->GetSprite(0));
    ClickOn(movement->GetSprite(1));
    EXPECT_EQ(movement->GetSelectedIndex(), 0);
    EXPECT_TRUE(campaign->GetApplyButton()->IsEnabled());
    ClickOn(campaign->GetAutoTaxBox()->GetSprite());

    ClickOn(campaign->GetApplyButton()->GetSprite());
    // The other campaign keys are written in the same pass but with equal values, so their lines
    // do not differ.
    EXPECT_EQ(ChangedKeys(before, ReadConfig()), (std::set<std::string>{"FAST_UNIT_MOVEMENT", "AUTO_TAX"}));
    EXPECT_EQ(FileKey("FAST_UNIT_MOVEMENT"), 0);
    EXPECT_EQ(FileKey("AUTO_TAX"), 1);
    EXPECT_EQ(FileKey("ISOLATED_TERRITORIES"), 0);
    EXPECT_EQ(Config().FAST_UNIT_MOVEMENT, 0);
    EXPECT_TRUE(Config().AUTO_TAX);
}

TEST_F(SettingsGameTest, AMovementValueTheListLacksShowsTheFirstItem) {
    // The list has the indexes 0 to 2, so 7 fits no item, and the first one is shown instead of an
    // empty selection.
    UseConfig({{"FAST_UNIT_MOVEMENT", "7"}});
    Open(CMenuSettingsGame::kCampaignScreen);
    EXPECT_EQ(campaign->GetMovementCombo()->GetSelectedIndex(), 0);
}

// ---- The help page -----------------------------------------------------------------------------------

TEST_F(SettingsGameTest, HelpBoxesAndRowsLieWhereTheLayoutPutsThem) {
    Open(CMenuSettingsGame::kHelpScreen);
    // Rows of both boxes share the heights 0.425 and 0.475, so a box and its dependent control
    // line up across the columns.
    ExpectAt(RowOf(help, help->GetToolTipsBox()), 0.19f, 0.425f, "tool-tips");
    ExpectAt(RowOf(help, help->GetDelayScroll()), 0.19f, 0.475f, "delay");
    ExpectAt(RowOf(help, help->GetAdvisorBox()), 0.49f, 0.425f, "advisor");
    ExpectAt(RowOf(help, help->GetAmountCombo()), 0.49f, 0.475f, "amount");
    const auto boxes = BoxCorners(help);
    ASSERT_EQ(boxes.size(), 2u);
    ExpectAt(boxes[0], 0.19f, 0.35f, "tool-tip box");
    ExpectAt(boxes[1], 0.48f, 0.35f, "advisor box");
}

TEST_F(SettingsGameTest, TipDelayMapsToSliderStepsAndBack) {
    struct Case {
        const char* file;
        int position;
        int written;
    };
    // One step is 250, rounded down and held at 4: 999 / 250 gives step 3 and is written as 750,
    // while 4000 ends at step 4 and 1000.
    for (const Case& c : {Case{"600", 2, 500}, Case{"0", 0, 0}, Case{"250", 1, 250}, Case{"999", 3, 750},
                          Case{"1000", 4, 1000}, Case{"4000", 4, 1000}}) {
        SCOPED_TRACE(c.file);
        pages.ReleaseScreens();
        pages.current = nullptr;
        UseConfig({{"TIPS_TIME_DELAY", c.file}});
        Open(CMenuSettingsGame::kHelpScreen);
        EXPECT_EQ(help->GetDelayScroll()->GetPosition(), c.position);
        // Called directly, with no control touched: an unlocked delay is still written as its
        // step's value, so 600 becomes 500.
        help->Apply();
        EXPECT_EQ(FileKey("TIPS_TIME_DELAY"), c.written);
        EXPECT_EQ(Config().TIPS_TIME_DELAY, c.written);
    }
}

// Unlike the unlocked slider above, a locked one that was not moved leaves its value alone: 600
// shows as step 2 but stays 600 in the file and the configuration.
TEST_F(SettingsGameTest, LockedDependentsShowAndKeepTheConfiguredValues) {
    UseConfig({{"ACTIVE_TOOL_TIPS", "0"}, {"TIPS_TIME_DELAY", "600"}, {"ACTIVE_ADVISOR", "0"},
               {"ADVICES_AMOUNT", "2"}});
    const std::string before = ReadConfig();
    Open(CMenuSettingsGame::kHelpScreen);
    GameMenu::CMenuScroll* delay = help->GetDelayScroll();
    GameMenu::CMenuComboBox* amount = help->GetAmountCombo();
    EXPECT_TRUE(delay->IsDisabled());
    EXPECT_TRUE(help->GetDelayLabel()->IsDimmed());
    EXPECT_TRUE(amount->IsDisabled());
    EXPECT_TRUE(help->GetAmountLabel()->IsDimmed());
    EXPECT_EQ(delay->GetPosition(), 2);
    EXPECT_EQ(amount->GetSelectedIndex(), 2);
    // A locked slider ignores its arrows.
    PressOn(delay->GetSecondArrow());
    EXPECT_EQ(delay->GetPosition(), 2);
    ClickOn(amount->GetSprite(0));
    EXPECT_FALSE(amount->IsOpen());

    help->Apply();
    EXPECT_EQ(FileKey("TIPS_TIME_DELAY"), 600);
    EXPECT_EQ(FileKey("ADVICES_AMOUNT"), 2);
    EXPECT_EQ(Config().TIPS_TIME_DELAY, 600);
    // An empty set covers the whole file, so rewriting the groups may not alter a single line
    // here.
    EXPECT_TRUE(ChangedKeys(before, ReadConfig()).empty());
}

TEST_F(SettingsGameTest, DependentsLockAndUnlockWithTheirBox) {
    UseConfig({{"TIPS_TIME_DELAY", "500"}});
    Open(CMenuSettingsGame::kHelpScreen);
    GameMenu::CMenuScroll* delay = help->GetDelayScroll();
    GameMenu::CMenuComboBox* amount = help->GetAmountCombo();
    EXPECT_FALSE(delay->IsDisabled());
    EXPECT_FALSE(amount->IsDisabled());
    ClickOn(help->GetToolTipsBox()->GetSprite());
    EXPECT_FALSE(help->GetToolTipsBox()->IsChecked());
    EXPECT_TRUE(delay->IsDisabled());
    EXPECT_TRUE(help->GetDelayLabel()->IsDimmed());
    ClickOn(help->GetToolTipsBox()->GetSprite());
    EXPECT_FALSE(delay->IsDisabled());
    EXPECT_FALSE(help->GetDelayLabel()->IsDimmed());
    // Locking and unlocking must not reset the slider: 500 is step 2 before and after.
    EXPECT_EQ(delay->GetPosition(), 2);
    ClickOn(help->GetAdvisorBox()->GetSprite());
    EXPECT_TRUE(amount->IsDisabled());
    EXPECT_TRUE(help->GetAmountLabel()->IsDimmed());
    ClickOn(help->GetAdvisorBox()->GetSprite());
    EXPECT_FALSE(amount->IsDisabled());
    Frame();
    // Both boxes are back in their first state, yet Apply is enabled: a toggled box counts as
    // changed even when it ends where it began.
    EXPECT_TRUE(help->GetApplyButton()->IsEnabled());

    // A delay moved and then locked is still the player's choice.
    PressOn(delay->GetSecondArrow());
    EXPECT_EQ(delay->GetPosition(), 3);
    ClickOn(help->GetToolTipsBox()->GetSprite());
    // The move to step 3 came before the lock, so 3 * 250 = 750 is written. The rule that a locked
    // delay keeps its configured value holds only for a slider the player left alone.
    help->Apply();
    EXPECT_EQ(FileKey("TIPS_TIME_DELAY"), 750);
    EXPECT_EQ(FileKey("ACTIVE_TOOL_TIPS"), 0);
}

TEST_F(SettingsGameTest, TheOpenQuestionTakesTheMouseBeforeTheSliderAndTheBoxes) {
    Open(CMenuSettingsGame::kHelpScreen);
    ClickOn(help->GetAdvisorBox()->GetSprite());
    PressEscape(help);
    ASSERT_TRUE(help->GetConfirmWindow()->IsOpen());
    // The step is compared with itself before the press, so the test does not depend on the
    // default delay.
    const int delayBefore = help->GetDelayScroll()->GetPosition();
    PressOn(help->GetDelayScroll()->GetFirstArrow());
    ClickOn(help->GetToolTipsBox()->GetSprite());
    ClickOn(help->GetAdvisorBox()->GetSprite());
    EXPECT_EQ(help->GetDelayScroll()->GetPosition(), delayBefore);
    EXPECT_TRUE(help->GetToolTipsBox()->IsChecked());
    EXPECT_FALSE(help->GetAdvisorBox()->IsChecked());
    EXPECT_TRUE(help->GetConfirmWindow()->IsOpen());

    // The same on the battle page with its slider.
    ClickOn(help->GetConfirmWindow()->GetButtons()[1]->GetSprite());
    ClickOn(help->GetBattleTab()->GetSprite());
    ClickOn(battle->GetFuelBox()->GetSprite());
    PressEscape(battle);
    ASSERT_TRUE(battle->GetConfirmWindow()->IsOpen());
    const int unitsBefore = battle->GetUnitsScroll()->GetPosition();
    PressOn(battle->GetUnitsScroll()->GetSecondArrow());
    EXPECT_EQ(battle->GetUnitsScroll()->GetPosition(), unitsBefore);
    // The press must not start a drag under the window either, or the slider would go on holding
    // the mouse.
    EXPECT_FALSE(battle->GetUnitsScroll()->IsDragging());
}

}  // namespace
