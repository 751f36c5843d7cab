/*
 * Drives the custom battle sides screen with simulated clicks, keys and frames, and checks both
 * its widgets and the battle file it writes. The fixture enters a fresh screen; tests then pick a
 * row, a nation and a side, and go forward, after which the file is read back through
 * CRTSInfoToLoadManager. The inherited members screen, pages and step3 carry the state: pages
 * records the page changes, while step3 counts its builds and releases and keeps what it read. A
 * nation click needs a selected row first, and tests run a frame after changing the setup before
 * they look at the forward button.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Config/Config.h"
#include "Menus/Framework/MenuButton.h"
#include "Menus/Framework/MenuComboBox.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuInputBox.h"
#include "Menus/Framework/MenuTextBox.h"
#include "Menus/SinglePlayer/CustomBattle2.h"
#include "Rts/BattleInfoFile.h"
#include "SidesSupport.h"

namespace customBattle2test {

using GameMenu::CMenuButton;
using GameMenu::CMenuSingleCustomBattle2;
using RTSInfoToLoadManager::CRTSInfoToLoadManager;
using RTSInfoToLoadManager::T_PlayerInfo_Type;

// Helpers for the two drop-down lists, on top of the page, sprite and file helpers inherited from
// SidesTest.
class CustomBattle2Test : public sidestest::SidesTest {
protected:
    // The base set-up runs first because the texts and pages used here are inherited. The texts
    // are registered before the screen is entered, so the title and description it shows can be
    // compared with them.
    void SetUp() override {
        SidesTest::SetUp();
        Texts({{11548, "Not written."},
               {11594, "Facts:"},
               {11480, "Nation zero"},
               {11486, "Nation two"},
               {11561, "Normal"},
               {11562, "Heroes"},
               {11636, "Sides"},
               {11644, "Choose a nation."}});
        Enter(new CMenuSingleCustomBattle2(&pages));
    }
    // Opens the list and clicks the item.
    void Choose(GameMenu::CMenuComboBox* combo, int item) {
        // Sprite 0 is the closed box and the items follow it, hence item + 1 below: item 2 is
        // clicked through sprite 3. A failed ASSERT leaves only this helper, and the calling test
        // goes on.
        ClickSprite(combo->GetSprite(0));
        ASSERT_TRUE(combo->IsOpen());
        ClickSprite(combo->GetSprite(item + 1));
        ASSERT_EQ(combo->GetSelectedIndex(), item);
    }
    // The list starts at two players, so count 2 picks item 0 and count 4 picks item 2. Counts
    // below 2 would give a negative item.
    void Players(int count) { Choose(screen->GetPlayersCombo(), count - 2); }
};

// Faction 7 means that no nation is chosen; real nations are 0 to 6. That is why there are eight
// portrait sets but seven nation buttons.
TEST_F(CustomBattle2Test, FreshScreenHasTwoPlayersWithoutNationsAndForwardInactive) {
    EXPECT_EQ(screen->GetNumberOfPlayers(), 2);
    EXPECT_EQ(screen->GetSelectedRow(), -1);
    // The sizes are fatal checks because the loops below index these lists.
    ASSERT_EQ(screen->GetRows().size(), 4u);
    ASSERT_EQ(screen->GetPlayers().size(), 4u);
    ASSERT_EQ(screen->GetPortraitSets().size(), 8u);
    ASSERT_EQ(screen->GetSideSets().size(), 4u);
    ASSERT_NE(Portrait(7, 0), nullptr);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Player(i).faction, 7);
        EXPECT_EQ(Player(i).fightingSide, i);
        EXPECT_EQ(Row(i).credits->GetValue(), 5000);
        const bool active = i < 2;
        // The second argument of Portrait picks the look: 0 is greyed, 1 is normal and 2 is
        // selected. Rows 2 and 3 are off with two players, so they show look 0.
        EXPECT_EQ(Row(i).portrait->GetShownTexture(), Portrait(7, active ? 1 : 0));
        EXPECT_EQ(Row(i).portrait->IsEnabled(), active);
        EXPECT_EQ(Row(i).name->IsEnabled(), active);
        EXPECT_EQ(Row(i).creditsUp->IsEnabled(), active);
        EXPECT_EQ(Row(i).creditsDown->IsEnabled(), active);
        EXPECT_EQ(Row(i).credits->IsDisabled(), !active);
        // The button of the side a row is already on is disabled, as nothing is left to choose
        // there. Row 1 starts on side 1, so its buttons 0, 2 and 3 are enabled and button 1 is
        // not.
        for (int s = 0; s < 4; ++s) EXPECT_EQ(Row(i).sides[std::size_t(s)]->IsEnabled(), active && s != i) << s;
        // The own side shows the selected look (its hovered picture) while the row is active.
        if (active) {
            EXPECT_EQ(Row(i).sides[std::size_t(i)]->GetShownTexture(),
                      screen->GetSideSets()[std::size_t(i)].hovered.Get());
        }
    }
    // With no row selected a nation click would have no target, so the nation buttons start
    // disabled and greyed.
    for (int n = 0; n < 7; ++n) {
        EXPECT_FALSE(screen->GetNationButtons()[std::size_t(n)]->IsEnabled()) << n;
        EXPECT_EQ(screen->GetNationButtons()[std::size_t(n)]->GetShownTexture(), Portrait(n, 0)) << n;
    }
    EXPECT_FALSE(screen->GetForwardButton()->IsEnabled());
    EXPECT_EQ(Description(), "Choose a nation.");
    EXPECT_EQ(screen->GetTitle(), "Sides");
    // Equal counts alone would also hold if nothing had been drawn, so the first check asks for at
    // least one frame.
    EXPECT_GT(framesBegun, 0);
    EXPECT_EQ(framesBegun, framesEnded);
}

TEST_F(CustomBattle2Test, ElementsStandWhereTheLayoutPutsThem) {
    // Expected position and size as fractions of the screen; they become pixels only when
    // compared.
    struct Place {
        const char* what;
        const C_Sprite2D* sprite;
        float x, y, width, height;
    };
    // Top of row 0, about 0.41385 of the height. Rows are 0.08833 apart, so portrait 3 is expected
    // at 0.41385 + 0.265 = 0.67885, or about pixel 521 of 768.
    const float ry0 = 0.37f + 1.0f / 24.0f - 0.0078125f + 0.01f;
    const float step = 0.06333333f + 0.025f;
    // The credits box and its arrows are centred as one block, 0.0673828125 + 0.015625 wide. The
    // arrows therefore start at cx plus the width of the box.
    const float cx = GameMenu::CenterPosition(0.44f, 0.55f, 0.0673828125f + 0.015625f);
    // Nations 0 to 2 form the upper line and 3 to 6 the lower. The lower width of 0.315 is four
    // buttons of 0.07125 with three gaps of 0.01, which gives the pitch of 0.08125 used for nation
    // 6. The upper width of 0.25375 is three buttons with two gaps of 0.02.
    const Place places[] = {
        {"portrait 0", &Row(0).portrait->GetSprite(), 0.03f, ry0, 0.07125f, 0.06333333f},
        {"portrait 3", &Row(3).portrait->GetSprite(), 0.03f, ry0 + 3 * step, 0.07125f, 0.06333333f},
        {"name 1", &Row(1).name->GetSprite(), 0.14f, ry0 + step + 0.015f, 0.134765625f, 1.0f / 24.0f},
        {"side 0 of row 0", &Row(0).sides[0]->GetSprite(), 0.3025f, ry0 + 0.015f, 0.03125f, 1.0f / 24.0f},
        {"side 3 of row 2", &Row(2).sides[3]->GetSprite(), 0.3025f + 3 * 0.03125f, ry0 + 2 * step + 0.015f, 0.03125f,
         1.0f / 24.0f},
        {"credits 0", &Row(0).credits->GetSprite(), cx, ry0 + 0.015f, 0.0673828125f, 0.026041666f},
        {"down 0", &Row(0).creditsDown->GetSprite(), cx + 0.0673828125f, ry0 + 0.02671875f, 0.015625f, 1.0f / 48.0f},
        {"up 0", &Row(0).creditsUp->GetSprite(), cx + 0.0673828125f, ry0 + 0.0045833f, 0.015625f, 1.0f / 48.0f},
        {"nation 0", &screen->GetNationButtons()[0]->GetSprite(), GameMenu::CenterPosition(0.57f, 1.0f, 0.25375f),
         0.52f, 0.07125f, 0.06333333f},
        {"nation 3", &screen->GetNationButtons()[3]->GetSprite(), GameMenu::CenterPosition(0.57f, 1.0f, 0.315f),
         0.52f + 0.07333333f, 0.07125f, 0.06333333f},
        {"nation 6", &screen->GetNationButtons()[6]->GetSprite(),
         GameMenu::CenterPosition(0.57f, 1.0f, 0.315f) + 3 * 0.08125f, 0.52f + 0.07333333f, 0.07125f, 0.06333333f},
        {"forward", &screen->GetForwardButton()->GetSprite(), 0.875f, 0.79f, 0.125f, 1.0f / 24.0f},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.what);
        // The fractions are scaled to a 1024 by 768 screen. The tolerance of 1.5 pixels leaves
        // room for rounding.
        EXPECT_NEAR(p.sprite->GetPixelX(), p.x * 1024.0f, 1.5f);
        EXPECT_NEAR(p.sprite->GetPixelY(), p.y * 768.0f, 1.5f);
        EXPECT_NEAR(p.sprite->GetPixelWidth(), p.width * 1024.0f, 1.5f);
        EXPECT_NEAR(p.sprite->GetPixelHeight(), p.height * 768.0f, 1.5f);
    }
    // The players list is drawn last, over the table.
    EXPECT_EQ(screen->GetElements().back(), screen->GetPlayersCombo());
}

TEST_F(CustomBattle2Test, NationClickBeforeAnyRowIsChosenDoesNothing) {
    Click(screen->GetNationButtons()[2]);
    // The disabled button already stops the click, so the direct call is what shows that
    // SelectNation itself ignores a request without a selected row.
    screen->SelectNation(2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Player(i).faction, 7) << i;
    EXPECT_EQ(screen->GetSelectedRow(), -1);
    EXPECT_EQ(Description(), "Choose a nation.");
}

TEST_F(CustomBattle2Test, ChoosingANationShowsItAndItsFactsAndGreysItForTheOthers) {
    Click(Row(1).portrait);
    EXPECT_EQ(screen->GetSelectedRow(), 1);
    // A selected portrait is disabled just like one in an inactive row. The shown texture tells
    // them apart: look 2 against look 0.
    EXPECT_FALSE(Row(1).portrait->IsEnabled()) << "the selected look";
    for (int n = 0; n < 7; ++n) EXPECT_TRUE(screen->GetNationButtons()[std::size_t(n)]->IsEnabled()) << n;
    Click(screen->GetNationButtons()[2]);
    EXPECT_EQ(Player(1).faction, 2);
    EXPECT_EQ(Row(1).portrait->GetShownTexture(), Portrait(2, 2));
    // The description is the facts label, a space, the nation's name and a line break.
    EXPECT_EQ(Description(), "Facts: Nation two\n");
    EXPECT_FALSE(screen->GetNationButtons()[2]->IsEnabled());
    EXPECT_EQ(screen->GetNationButtons()[2]->GetShownTexture(), Portrait(2, 2)) << "its own nation, selected";

    // A click on the name selects the row just as one on the portrait does.
    Click(Row(0).name);
    EXPECT_EQ(screen->GetSelectedRow(), 0);
    EXPECT_TRUE(Row(1).portrait->IsEnabled());
    // Button 2 is disabled both for its holder and for the other rows, so the look is what has to
    // change here, from 2 to 0.
    EXPECT_EQ(screen->GetNationButtons()[2]->GetShownTexture(), Portrait(2, 0)) << "held by row 1: greyed";
    Click(screen->GetNationButtons()[2]);
    EXPECT_EQ(Player(0).faction, 7);
}

// Nations are unique across all four records, not just the active ones. Lowering the player count
// clears nothing, so a nation held by row 3 stays blocked for row 0.
TEST_F(CustomBattle2Test, ANationHeldByAnInactiveRowStaysUnavailable) {
    Players(4);
    // The arguments are row, nation and side.
    Setup(3, 5, 3);
    ASSERT_EQ(Player(3).faction, 5);
    Players(2);
    EXPECT_EQ(Player(3).faction, 5) << "the record keeps its nation";
    Click(Row(0).portrait);
    EXPECT_FALSE(screen->GetNationButtons()[5]->IsEnabled());
    EXPECT_EQ(screen->GetNationButtons()[5]->GetShownTexture(), Portrait(5, 0));
    Click(screen->GetNationButtons()[5]);
    screen->SelectNation(5);
    EXPECT_EQ(Player(0).faction, 7);
    // Row 3, selected when it was switched off, keeps its nation greyed and inert.
    EXPECT_EQ(Row(3).portrait->GetShownTexture(), Portrait(5, 0));
    EXPECT_FALSE(Row(3).portrait->IsEnabled());
}

// The cases fit one rule: each active player has a nation, somebody is on side 0, and somebody is
// on another side. Sides 1, 0, 1 pass; 1, 2, 3 fail for want of side 0, and 0, 0 for want of an
// opponent.
TEST_F(CustomBattle2Test, SetupValidityFollowsNationsAndSides) {
    // Nations and sides are indexed by player and need at least as many entries as there are
    // players.
    struct Case {
        const char* what;
        int players;
        std::vector<int> nations;
        std::vector<int> sides;
        bool valid;
    };
    const Case cases[] = {
        {"sides 1, 2: nobody on side 0", 2, {0, 1}, {1, 2}, false},
        {"sides 1, 0", 2, {0, 1}, {1, 0}, true},
        {"sides 0, 2", 2, {0, 1}, {0, 2}, true},
        {"sides 2, 0", 2, {3, 4}, {2, 0}, true},
        {"sides 0, 0: nobody faces player 0", 2, {0, 1}, {0, 0}, false},
        {"three players 1, 0, 1", 3, {0, 1, 2}, {1, 0, 1}, true},
        {"three players 1, 2, 3", 3, {0, 1, 2}, {1, 2, 3}, false},
        {"a player without a nation", 2, {0, 7}, {0, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(pages.ChangeScreen("CustomBattle1"));
        // A new screen for each case, since choices outlive a page change. The member screen is
        // reassigned because the fixture's helpers work through it.
        screen = pages.Add(new CMenuSingleCustomBattle2(&pages));
        ASSERT_TRUE(pages.ChangeScreen("CustomBattle2"));
        Frame();
        Players(c.players);
        for (int i = 0; i < c.players; ++i) {
            // No button stands for 7, so only the side is clicked and the record keeps its initial
            // 7.
            if (c.nations[std::size_t(i)] == 7) {
                Click(Row(i).sides[std::size_t(c.sides[std::size_t(i)])]);
                continue;
            }
            Setup(i, c.nations[std::size_t(i)], c.sides[std::size_t(i)]);
        }
        // Confirms that the clicks landed before validity is judged, so a missed side button isn't
        // mistaken for a wrong rule.
        for (int i = 0; i < c.players; ++i) ASSERT_EQ(Player(i).fightingSide, c.sides[std::size_t(i)]) << i;
        Frame();
        EXPECT_EQ(screen->IsSetupValid(), c.valid);
        EXPECT_EQ(screen->GetForwardButton()->IsEnabled(), c.valid);
    }
}

// A step is 1000 and the result is clamped to 1000 through 15000. From 14500, up would give 15500
// and shows 15000; from 1500, down would give 500 and shows 1000. The arrow pointing past a
// reached limit goes off.
TEST_F(CustomBattle2Test, CreditsMoveInThousandsWithinTheirRange) {
    struct Case {
        int start;
        bool up;
        int shown;
        bool upActive;
        bool downActive;
    };
    const Case cases[] = {
        {14500, true, 15000, false, true},
        {1500, false, 1000, true, false},
        {2000, false, 1000, true, false},
        {5000, true, 6000, true, true},
        {5000, false, 4000, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        const GameMenu::TPlayerRow& row = Row(1);
        row.credits->SetValue(c.start);
        // The previous case may have left an arrow off. The 1500 case ends at 1000 with down
        // disabled, and the 2000 case that follows has to click down.
        row.creditsUp->Enable();
        row.creditsDown->Enable();
        Click(c.up ? row.creditsUp : row.creditsDown);
        EXPECT_EQ(row.credits->GetValue(), c.shown);
        EXPECT_EQ(row.creditsUp->IsEnabled(), c.upActive);
        EXPECT_EQ(row.creditsDown->IsEnabled(), c.downActive);
    }
}

// Rows 2 and 3 are filled in and then switched off, so the file must leave them out, including row
// 3's lowered budget. Row 1's raised budget of 6000 must arrive.
TEST_F(CustomBattle2Test, FourPlayersThenTwoWritesTheFirstTwo) {
    Players(4);
    Setup(0, 0, 0);
    Setup(1, 1, 1);
    Setup(2, 2, 2);
    Setup(3, 3, 3);
    Click(Row(1).creditsUp);
    Click(Row(3).creditsDown);
    Players(2);
    Frame();
    ASSERT_TRUE(screen->GetForwardButton()->IsEnabled());
    Click(screen->GetForwardButton());
    EXPECT_EQ(pages.Last(), "CustomBattle3");

    CRTSInfoToLoadManager file;
    ASSERT_TRUE(file.IsValid());
    const RTSInfoToLoadManager::T_BattleInfo_Type& info = file.GetInfo();
    const std::vector<T_PlayerInfo_Type> expected = {{0, 0, 5000}, {1, 1, 6000}};
    EXPECT_EQ(info.players, expected);
    EXPECT_EQ(info.GetUnitCount(), 0);
    EXPECT_EQ(info.GetBattleMode(), RTSInfoToLoadManager::BATTLE_MODE_NORMAL);
    // Rewriting what was read gives the same bytes.
    std::ostringstream again(std::ios::binary);
    // Comparing bytes also catches differences that would not show in the parsed fields.
    ASSERT_TRUE(RTSInfoToLoadManager::WriteBattleInfoFile(again, info));
    EXPECT_EQ(again.str(), FileBytes());
    // No temporary file may remain beside the finished one after a successful write.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "MainMenu" / "battleInfo.rts.tmp"));
    EXPECT_EQ(step3->read, info) << "step 3 read the new file";
}

TEST_F(CustomBattle2Test, TheModeGoesToTheFileAndTheConfiguration) {
    struct Case {
        int item;
        RTSInfoToLoadManager::BattleMode mode;
    };
    for (const Case c : {Case{1, RTSInfoToLoadManager::BATTLE_MODE_ALTERNATE},
                         Case{0, RTSInfoToLoadManager::BATTLE_MODE_NORMAL}}) {
        SCOPED_TRACE(c.item);
        // Overwrites the stored mode first, so that a value left from the earlier pass can't
        // satisfy the check below.
        Config().SetBattleGameMode(7);
        // The first pass starts on this screen, the second on step 3 where the first one ended, so
        // only the second has to go back.
        if (pages.current != screen) step3->OnBack();
        Frame();
        // The sides are swapped from their defaults. The setup is still valid because player 1 now
        // holds side 0.
        Setup(0, 0, 1);
        Setup(1, 1, 0);
        Choose(screen->GetModeCombo(), c.item);
        Frame();
        Click(screen->GetForwardButton());
        ASSERT_EQ(pages.Last(), "CustomBattle3");
        CRTSInfoToLoadManager file;
        ASSERT_TRUE(file.IsValid());
        EXPECT_EQ(file.GetInfo().GetBattleMode(), c.mode);
        EXPECT_EQ(Config().BattleGameMode(), int(c.mode));
    }
}

TEST_F(CustomBattle2Test, BackFromStep3ReleasesItAndForwardRewritesTheFile) {
    Setup(0, 4, 0);
    Setup(1, 6, 1);
    Frame();
    Click(screen->GetForwardButton());
    ASSERT_EQ(pages.current, step3);
    ASSERT_EQ(step3->builds, 1);
    EXPECT_EQ(screen->GetBackgroundVideoIndex(), -1) << "the purchase has the video now";
    // Taken while step 3 holds the video, so the later comparison counts only what the return to
    // this screen adds.
    const int videosBefore = media.CountOf("add Videos\\Menu_001.bik");

    step3->OnBack();
    ASSERT_EQ(pages.current, screen);
    EXPECT_EQ(Player(0).faction, 4) << "the choices are kept";
    // The release and the restored video are checked after a frame of this screen, not directly
    // after the page change.
    Frame();
    EXPECT_EQ(step3->releases, 1);
    EXPECT_FALSE(step3->IsActiveFlag());
    EXPECT_EQ(media.CountOf("add Videos\\Menu_001.bik"), videosBefore + 1);
    EXPECT_EQ(GameMenu::MenuVideo().name, "Videos\\Menu_001.bik");
    EXPECT_GE(screen->GetBackgroundVideoIndex(), 0);
    // A second frame must not release step 3 again; the count stays at 1.
    Frame();
    EXPECT_EQ(step3->releases, 1) << "released once";

    // Changes the budget from 5000 to 6000, so a stale file or a step 3 that wasn't rebuilt would
    // show up below.
    Click(Row(0).creditsUp);
    Click(screen->GetForwardButton());
    ASSERT_EQ(pages.current, step3);
    EXPECT_EQ(step3->builds, 2) << "built afresh";
    CRTSInfoToLoadManager file;
    ASSERT_EQ(file.GetInfo().GetPlayerCount(), 2);
    EXPECT_EQ(file.GetInfo().players[0].credits, 6000);
    EXPECT_EQ(step3->read.players[0].credits, 6000);
}

// The return value of TypeChar and PressKey says whether the input was consumed, not whether it
// changed the text.
TEST_F(CustomBattle2Test, TypingGoesToTheCreditsBoxAndEscapeStaysWhileItEdits) {
    const GameMenu::TPlayerRow& row = Row(0);
    ClickSprite(row.credits->GetSprite());
    ASSERT_TRUE(row.credits->IsEditing());
    // Four backspaces remove the four digits of the initial 5000.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(TypeChar('\b'));
    EXPECT_TRUE(TypeChar('7'));
    EXPECT_TRUE(TypeChar('x')) << "taken, though not a digit";
    EXPECT_EQ(row.credits->GetText(), "7");
    // 0x25 is the left arrow key; the caret moves from behind the 7 to position 0.
    EXPECT_TRUE(PressKey(0x25));
    EXPECT_EQ(row.credits->GetCaret(), 0) << "the arrow key reached the box";
    // Escape is sent both as a key and as a character. The box has to consume both while it edits,
    // or the screen would be left.
    EXPECT_TRUE(PressKey(27));
    EXPECT_TRUE(TypeChar(27));
    EXPECT_EQ(pages.current, screen);
    EXPECT_EQ(pages.Last(), "CustomBattle2");
    // Enter ends the editing and brings the budget into range.
    EXPECT_TRUE(TypeChar('\r'));
    EXPECT_FALSE(row.credits->IsEditing());
    // The typed 7 lies below the range and is raised to 1000, the lower limit, which also switches
    // the down arrow off.
    EXPECT_EQ(row.credits->GetValue(), 1000);
    EXPECT_FALSE(row.creditsDown->IsEnabled());
    EXPECT_FALSE(TypeChar('5'));

    // With the editing over, the same key now leads back to the previous page.
    PressKey(27);
    EXPECT_EQ(pages.Last(), "CustomBattle1");
}

// While typing, the box may hold a number outside the range; here the text really reads 99999. The
// limit is applied on the way to the file, which receives 15000.
TEST_F(CustomBattle2Test, ATypedBudgetBeyondTheRangeIsWrittenClamped) {
    Setup(0, 0, 0);
    Setup(1, 1, 1);
    ClickSprite(Row(1).credits->GetSprite());
    for (int i = 0; i < 4; ++i) TypeChar('\b');
    for (char c : std::string("99999")) TypeChar(c);
    EXPECT_EQ(Row(1).credits->GetText(), "99999");
    // Still editing when forward is pressed.
    Row(1).credits->StartEditing();
    // Called directly, so no mouse click reaches the box beforehand. The method itself has to take
    // over the budget still being edited.
    screen->GoToUnitPurchase();
    ASSERT_EQ(pages.Last(), "CustomBattle3");
    CRTSInfoToLoadManager file;
    ASSERT_EQ(file.GetInfo().GetPlayerCount(), 2);
    EXPECT_EQ(file.GetInfo().players[1].credits, 15000);
}

TEST_F(CustomBattle2Test, AFailedWriteStaysAndSaysSo) {
    // Two ways to make the write fail, each paired with one way to close the message.
    struct Case {
        const char* what;
        bool folderMissing;
        bool closeByEscape;
    };
    for (const Case c :
         {Case{"no MainMenu folder", true, false}, Case{"a folder where the file goes", false, true}}) {
        SCOPED_TRACE(c.what);
        // The path is relative, so this deletes MainMenu in the current working directory. Each
        // pass then builds its own obstacle: no folder at all, or a directory that occupies the
        // file's name.
        std::filesystem::remove_all("MainMenu");
        if (!c.folderMissing) std::filesystem::create_directories("MainMenu/battleInfo.rts");
        // The checks at the end of a pass are not fatal, so a window could still be open from the
        // one before.
        if (screen->GetFailureWindow()->IsOpen()) screen->GetFailureWindow()->ResetState();
        Setup(0, 0, 0);
        Setup(1, 1, 1);
        Frame();
        // Comparing the count as well as the current page also catches a change that went away and
        // came back.
        const std::size_t changes = pages.changes.size();
        Click(screen->GetForwardButton());
        EXPECT_EQ(pages.current, screen);
        EXPECT_EQ(pages.changes.size(), changes);
        ASSERT_TRUE(screen->GetFailureWindow()->IsOpen());
        EXPECT_EQ(screen->GetFailureWindow()->GetText(), "Not written.");
        EXPECT_EQ(screen->GetFailureWindow()->GetNumButtons(), 1);
        EXPECT_NE(LogText().find("could not be written"), std::string::npos);
        // A failed attempt must not leave its temporary file behind either.
        EXPECT_FALSE(std::filesystem::exists("MainMenu/battleInfo.rts.tmp"));
        EXPECT_EQ(step3->builds, 0);
        // Its one button, or Escape, closes it and nothing else; the table is usable again.
        if (c.closeByEscape) {
            // Without the window Escape would go back a page; here the window has to consume it,
            // which the check of the current page confirms.
            EXPECT_TRUE(PressKey(27));
        } else {
            Click(screen->GetFailureWindow()->GetButtons()[0]);
        }
        EXPECT_FALSE(screen->GetFailureWindow()->IsOpen());
        EXPECT_EQ(pages.current, screen);
    }
    // Removes the directory that the second pass put in the file's place.
    std::filesystem::remove_all("MainMenu");
}

TEST_F(CustomBattle2Test, ARebuildAfterReleaseKeepsTheChoicesWithoutDoublingItsLists) {
    Setup(0, 3, 2);
    // Raises the number in the box to 6000 without going forward, which gives the rebuild a value
    // to drop.
    Click(Row(0).creditsUp);
    Frame();
    // Baseline for the rebuild: lists that were appended to instead of refilled would raise this
    // count.
    const std::size_t elements = screen->GetElements().size();
    screen->Release();
    EXPECT_FALSE(screen->IsActiveFlag());
    // Leaving and entering again is what rebuilds the released screen.
    pages.ChangeScreen("CustomBattle1");
    ASSERT_TRUE(pages.ChangeScreen("CustomBattle2"));
    Frame();
    ASSERT_TRUE(screen->IsActiveFlag());
    EXPECT_EQ(screen->GetPortraitSets().size(), 8u);
    EXPECT_EQ(screen->GetSideSets().size(), 4u);
    EXPECT_EQ(screen->GetRows().size(), 4u);
    EXPECT_EQ(screen->GetNationButtons().size(), 7u);
    EXPECT_EQ(screen->GetPlayers().size(), 4u);
    EXPECT_EQ(screen->GetElements().size(), elements);
    EXPECT_EQ(Player(0).faction, 3);
    EXPECT_EQ(Player(0).fightingSide, 2);
    // Nation 3 survives, but in the normal look 1, because the row selection does not; it is back
    // to -1 and the nation buttons are off again.
    EXPECT_EQ(Row(0).portrait->GetShownTexture(), Portrait(3, 1));
    EXPECT_FALSE(Row(0).sides[2]->IsEnabled());
    EXPECT_TRUE(Row(0).sides[0]->IsEnabled());
    // The budget typed into the box is taken at forward; a rebuild shows the record's.
    EXPECT_EQ(Row(0).credits->GetValue(), 5000);
    EXPECT_EQ(screen->GetSelectedRow(), -1);
    for (int n = 0; n < 7; ++n) EXPECT_FALSE(screen->GetNationButtons()[std::size_t(n)]->IsEnabled()) << n;
}

}  // namespace customBattle2test
