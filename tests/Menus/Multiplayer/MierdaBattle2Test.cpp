/*
 * Drives the second set-up page of a two-player battle through its widgets and reads back the
 * players, the log and the set-up file. Each test gets a freshly entered screen from the fixture,
 * while helpers inherited from the base click, run frames and give a row its nation and side. The
 * tests go from the initial rows, through the choices that make a set-up complete, to what Forward
 * writes for the next page and what Back keeps. Faction 7 means that a player has no nation yet.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Comun/Texto.h"
#include "Config/Config.h"
#include "Menus/Framework/MenuButton.h"
#include "Menus/Framework/MenuComboBox.h"
#include "Menus/Framework/MenuInputBox.h"
#include "Menus/Framework/MenuTextBox.h"
#include "Menus/Multiplayer/MierdaBattle2.h"
#include "Menus/SinglePlayer/SidesSupport.h"
#include "Rts/BattleInfoFile.h"
#include "SetUpStepsSupport.h"

namespace mierdabattle2test {

using GameMenu::CMenuMierdaBattle2;
using RTSInfoToLoadManager::CRTSInfoToLoadManager;
using RTSInfoToLoadManager::T_PlayerInfo_Type;

class MierdaBattle2Test : public sidestest::SidesTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the pages used below belong to it. The texts are
        // loaded before the screen is constructed, and a failed assertion returns from here
        // without entering any screen.
        SidesTest::SetUp();
        ASSERT_TRUE(setupstepstest::LoadGameTexts(*CTexto::GetInstancePtr()));
        Enter(new CMenuMierdaBattle2(&pages));
    }
    static std::string Text(int id) { return GameMenu::MenuText(id); }
    // The cast is unchecked. It holds as long as SetUp and Rebuild enter no other type of screen.
    CMenuMierdaBattle2* Step2() const { return static_cast<CMenuMierdaBattle2*>(screen); }
    void Rebuild() { Reenter(new CMenuMierdaBattle2(&pages)); }
};

TEST_F(MierdaBattle2Test, StartsWithTwoPlayersOnSidesZeroAndOneAndTheOtherRowsDimmed) {
    EXPECT_EQ(screen->GetName(), "MierdaBattle2");
    EXPECT_EQ(screen->GetTitle(), Text(11540));
    // The count is not offered, but its box shows it, as the custom battle's does.
    ASSERT_NE(screen->GetPlayersCombo(), nullptr);
    EXPECT_EQ(screen->GetPlayersCombo()->GetItems(), std::vector<std::string>{"2"});
    EXPECT_EQ(screen->GetPlayersCombo()->GetSelectedIndex(), 0);
    EXPECT_EQ(screen->GetNumberOfPlayers(), 2);
    EXPECT_EQ(screen->GetSelectedRow(), -1);
    ASSERT_EQ(screen->GetRows().size(), 4u);
    const std::string names[4] = {Text(11559), Text(11565) + " 2", Text(11565) + " 3", Text(11565) + " 4"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const bool active = i < 2;
        EXPECT_EQ(Player(i).faction, 7);
        EXPECT_EQ(Player(i).fightingSide, i);
        EXPECT_EQ(Player(i).credits, 5000);
        EXPECT_EQ(Row(i).credits->GetValue(), 5000);
        EXPECT_EQ(Row(i).name->GetName(), names[i]);
        EXPECT_EQ(Row(i).portrait->GetShownTexture(), Portrait(7, active ? 1 : 0));
        EXPECT_EQ(Row(i).credits->IsDisabled(), !active);
        EXPECT_EQ(Row(i).creditsUp->IsEnabled(), active);
        EXPECT_EQ(Row(i).creditsDown->IsEnabled(), active);
        // The side a player already holds is not clickable: row 1 starts on side 1, so its buttons
        // 0, 2 and 3 are enabled and button 1 is not. In the dimmed rows all four are off.
        for (int s = 0; s < 4; ++s) EXPECT_EQ(Row(i).sides[std::size_t(s)]->IsEnabled(), active && s != i) << s;
    }
    EXPECT_FALSE(Step2()->IsSetupComplete());
    EXPECT_FALSE(screen->GetForwardButton()->IsEnabled());
    // The count's label and frame stand; nothing of the count is drawn.
    canvas.draws.clear();
    Frame();
    EXPECT_NE(canvas.FindText(Text(11545).c_str()), nullptr);
    EXPECT_EQ(canvas.FindText("3"), nullptr);
}

TEST_F(MierdaBattle2Test, EveryBudgetIsLoggedOnceAndAgainWhenItChanges) {
    // Reads the whole log afresh at each call and counts the places where the text occurs, so a
    // prefix such as "Player 0 has" counts that player's lines for every amount.
    const auto count = [this](const std::string& line) {
        const std::string log = LogText();
        std::size_t n = 0;
        for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
        return n;
    };
    Frame();
    EXPECT_EQ(count("Player 0 has 5000 credits"), 1u);
    EXPECT_EQ(count("Player 1 has 5000 credits"), 1u);
    // Down to the least; a click at the least changes nothing and logs nothing.
    for (int i = 0; i < 5; ++i) {
        // Five clicks for four steps: 5000 falls to 4000, 3000, 2000 and 1000, and the fifth click
        // finds the budget already at its least.
        Click(Row(1).creditsDown);
        Frame();
    }
    for (const char* line : {"Player 1 has 4000 credits", "Player 1 has 3000 credits", "Player 1 has 2000 credits",
                             "Player 1 has 1000 credits"})
        EXPECT_EQ(count(line), 1u) << line;
    EXPECT_EQ(Row(1).credits->GetValue(), 1000);
    // The prefix leaves out the amount, so this also shows that player 1's changes do not log
    // player 0 again.
    EXPECT_EQ(count("Player 0 has"), 1u);
}

TEST_F(MierdaBattle2Test, TheNationGridAndTheDescriptionStandWhereTheLayoutPutsThem) {
    struct Place {
        int nation;
        float x, y;
    };
    // Positions are fractions of a 1024 x 768 screen. Neighbours stand 0.09125 apart, and the row
    // beginning with nation 3 starts half a step further left (0.658125 - 0.045625 = 0.6125).
    // Nation 0 is therefore expected near pixel 673.9, 391.7.
    const Place places[] = {{0, 0.658125f, 0.51f},
                            {2, 0.658125f + 2 * 0.09125f, 0.51f},
                            {3, 0.6125f, 0.59333333f},
                            {6, 0.6125f + 3 * 0.09125f, 0.59333333f}};
    for (const Place& p : places) {
        SCOPED_TRACE(p.nation);
        const C_Sprite2D& s = screen->GetNationButtons()[std::size_t(p.nation)]->GetSprite();
        EXPECT_NEAR(s.GetPixelX(), p.x * 1024.0f, 1.5f);
        EXPECT_NEAR(s.GetPixelY(), p.y * 768.0f, 1.5f);
    }
}

TEST_F(MierdaBattle2Test, ASetUpIsCompleteWhenBothHaveANationAndOneOfTwoSidesIsZero) {
    struct Case {
        const char* what;
        std::vector<int> nations;
        std::vector<int> sides;
        bool complete;
    };
    // Exactly one of the two players must be on side 0: sides 1, 2 have none there and 0, 0 have
    // both, so each fails although both nations are chosen.
    const Case cases[] = {
        {"sides 1, 2: nobody on side 0", {0, 1}, {1, 2}, false},
        {"sides 0, 3", {0, 1}, {0, 3}, true},
        {"sides 2, 0", {3, 4}, {2, 0}, true},
        {"sides 0, 0", {5, 6}, {0, 0}, false},
        {"player 2 without a nation", {0, 7}, {0, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new screen for each case keeps the nations and sides of the case before from deciding
        // this one.
        Rebuild();
        for (int i = 0; i < 2; ++i) {
            // A player who is to stay without a nation only has the side clicked; the faction
            // keeps its initial 7.
            if (c.nations[std::size_t(i)] == 7) {
                Click(Row(i).sides[std::size_t(c.sides[std::size_t(i)])]);
            } else {
                Setup(i, c.nations[std::size_t(i)], c.sides[std::size_t(i)]);
            }
            ASSERT_EQ(Player(i).fightingSide, c.sides[std::size_t(i)]);
        }
        Frame();
        EXPECT_EQ(Step2()->IsSetupComplete(), c.complete);
        EXPECT_EQ(screen->GetForwardButton()->IsEnabled(), c.complete);
        // An incomplete set-up goes nowhere.
        const std::size_t changes = pages.changes.size();
        Click(screen->GetForwardButton());
        EXPECT_EQ(pages.changes.size(), changes + (c.complete ? 1 : 0));
    }
}

TEST_F(MierdaBattle2Test, AFactionClickWithoutARowAndATakenFactionChangeNothing) {
    // No row is selected at this point, so the choice has nobody to go to.
    screen->SelectNation(2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Player(i).faction, 7) << i;
    Setup(0, 2, 0);
    Click(Row(1).portrait);
    // The taken nation is tried both through its button and by a direct call, so the refusal
    // cannot rest on the button's state alone.
    Click(screen->GetNationButtons()[2]);
    screen->SelectNation(2);
    EXPECT_EQ(Player(1).faction, 7) << "nation 2 is row 0's";
    // The dimmed rows take no clicks: they are not written, so they hold no nation either.
    Click(Row(2).portrait);
    Click(Row(3).name);
    EXPECT_EQ(screen->GetSelectedRow(), 1);
}

TEST_F(MierdaBattle2Test, ForwardWritesExactlyTheTwoPlayersAndTheMode) {
    struct Case {
        int modeItem;
        RTSInfoToLoadManager::BattleMode mode;
    };
    for (const Case c : {Case{1, RTSInfoToLoadManager::BATTLE_MODE_ALTERNATE},
                         Case{0, RTSInfoToLoadManager::BATTLE_MODE_NORMAL}}) {
        SCOPED_TRACE(c.modeItem);
        Rebuild();
        Setup(0, 4, 0);
        Setup(1, 6, 3);
        Click(Row(1).creditsUp);
        Click(Row(0).creditsDown);
        screen->GetModeCombo()->SetSelectedIndex(c.modeItem);
        // Plants a value that neither case expects, so the check below passes only if Forward
        // itself writes the mode to the configuration.
        Config().SetBattleGameMode(7);
        Frame();
        Click(screen->GetForwardButton());
        ASSERT_EQ(pages.Last(), "MierdaBattle3");

        CRTSInfoToLoadManager file;
        ASSERT_TRUE(file.IsValid());
        // Two entries although the screen has four rows. Each is nation, side and credits: one
        // click down gives 5000 - 1000 = 4000, one click up gives 6000.
        const std::vector<T_PlayerInfo_Type> expected = {{4, 0, 4000}, {6, 3, 6000}};
        EXPECT_EQ(file.GetInfo().players, expected);
        EXPECT_EQ(file.GetInfo().GetUnitCount(), 0);
        EXPECT_EQ(file.GetInfo().GetBattleMode(), c.mode);
        EXPECT_EQ(Config().BattleGameMode(), int(c.mode));
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "MainMenu" / "battleInfo.rts.tmp"));
        EXPECT_EQ(step3->read, file.GetInfo()) << "step 3 reads the new file";
        // Leaves step three so that the next case can enter step two again.
        step3->OnBack();
    }
}

TEST_F(MierdaBattle2Test, BackFromTheUnitPurchaseReleasesItAndBackGoesToStepOne) {
    Setup(0, 1, 0);
    Setup(1, 3, 1);
    Frame();
    Click(screen->GetForwardButton());
    ASSERT_EQ(pages.current, step3);
    ASSERT_EQ(step3->builds, 1);
    step3->OnBack();
    ASSERT_EQ(pages.current, screen);
    // The release is checked after a frame has run on the page returned to.
    Frame();
    EXPECT_EQ(step3->releases, 1);
    EXPECT_FALSE(step3->IsBuilt());
    EXPECT_EQ(Player(0).faction, 1) << "the choices are kept";
    EXPECT_EQ(Player(1).faction, 3);

    // Changes a budget between the two visits, so that a step three still holding its first
    // reading would show 5000 instead of 6000.
    Click(Row(1).creditsUp);
    Click(screen->GetForwardButton());
    ASSERT_EQ(pages.current, step3);
    EXPECT_EQ(step3->builds, 2) << "built afresh";
    EXPECT_EQ(step3->read.players[1].credits, 6000);
    step3->OnBack();

    // Key 27 is Escape, which here has to act as Back.
    PressKey(27);
    EXPECT_EQ(pages.Last(), "MierdaBattle1");
}

}  // namespace mierdabattle2test
