// The tutorial list: two columns of five tutorial buttons, each choosing its video for the player.
#include <gtest/gtest.h>

#include "Menus/Framework/MenuBox.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/MenuTestSupport.h"
#include "Menus/Screens/TutorialPlayScreen.h"
#include "Menus/Screens/TutorialsScreen.h"

namespace {

using GameMenu::CMenuButton;
using GameMenu::CMenuTutorials;

class TutorialsScreenTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // Besides the title and the back button, only the first and the last tutorial get a
        // caption, which is enough to check both ends of the list.
        Texts({{11384, "Tutorials"}, {11386, "Movement"}, {11396, "Naval"}, {11510, "Back"}});
        manager.Add(&list);
        manager.Add(&player);
    }
    std::vector<CMenuButton*> Buttons() {
        std::vector<CMenuButton*> out;
        for (GameMenu::Element* e : list.GetElements())
            if (auto* b = dynamic_cast<CMenuButton*>(e)) out.push_back(b);
        return out;
    }
    // The Update goes to whichever screen is current. The mouse is moved to the corner afterwards
    // so that it does not rest on a button in the next step.
    void Click(CMenuButton* button) {
        const C_Sprite2D& s = button->GetSprite();
        ClickAt(s.GetPixelX() + s.GetPixelWidth() / 2, s.GetPixelY() + s.GetPixelHeight() / 2);
        manager.current->Update();
        MouseAt(0, 0);
    }

    CMenuTutorials list{&manager};
    GameMenu::CMenuTutorialPlay player{&manager};
};

TEST_F(TutorialsScreenTest, TheLayoutCentresFiveRowsOfOneTwentyFourth) {
    for (int h : {768, 600}) {
        // The height is changed under the same list object, so InitLayout must work everything out
        // again: a row is 768 / 24 = 32 pixels or 600 / 24 = 25. The step and the position are
        // fractions of the screen and stay the same.
        canvas.height = h;
        list.InitLayout();
        EXPECT_FLOAT_EQ(list.GetRowHeight(), float(h) / 24.0f);
        EXPECT_FLOAT_EQ(list.GetRowStep(), 0.041666668f);
        EXPECT_FLOAT_EQ(list.GetLayoutX(), 0.375f);
        // Five of 24 rows leave 19, half of them above: 9.5 / 24 = 0.3958.
        EXPECT_NEAR(list.GetLayoutY(), 0.39583333f, 1e-6);
    }
}

TEST_F(TutorialsScreenTest, TenLatchedButtonsStandInTwoColumnsAndBackAtTheBottomLeft) {
    ASSERT_TRUE(manager.ChangeScreen("MenuTutorials"));
    const std::vector<CMenuButton*> buttons = Buttons();
    ASSERT_EQ(buttons.size(), 11u);
    // Buttons 0 to 4 fill the left column from the top and 5 to 9 the right one, 512 pixels
    // further. Button 7, for example, stands at x 550.4 and y 292 + 32 × 2 = 356. Positions are
    // fractions, hence the scaling by 1024 and 768.
    for (int k = 0; k < 10; ++k) {
        const CMenuButton* b = buttons[std::size_t(k)];
        float x = 0, y = 0;
        b->GetPosition(x, y);
        EXPECT_NEAR(x * 1024.0f, k < 5 ? 38.4f : 550.4f, 0.5f) << k;
        EXPECT_NEAR(y * 768.0f, 292.0f + 32.0f * float(k % 5), 0.5f) << k;
        EXPECT_EQ(b->GetSprite().GetPixelWidth(), 435) << k;
        EXPECT_EQ(b->GetSprite().GetPixelHeight(), 32) << k;
        EXPECT_TRUE(b->IsLatched()) << k;
        EXPECT_EQ(b->GetToolTip(), 21820) << k;
    }
    EXPECT_EQ(buttons[0]->GetName(), "Movement");
    EXPECT_EQ(buttons[9]->GetName(), "Naval");
    const CMenuButton* back = buttons[10];
    EXPECT_EQ(back->GetName(), "Back");
    EXPECT_EQ(back->GetToolTip(), 21690);
    EXPECT_EQ(back->GetSprite().GetPixelX(), 10);
    EXPECT_EQ(back->GetSprite().GetPixelY(), 606);
    EXPECT_EQ(list.GetTitle(), "Tutorials");
}

TEST_F(TutorialsScreenTest, EachCaptionIsDrawnOverItsFrame) {
    ASSERT_TRUE(manager.ChangeScreen("MenuTutorials"));
    const std::vector<GameMenu::Element*>& e = list.GetElements();
    // Fifteen is two boxes, two titles and eleven buttons. Each box must come before its title,
    // since the order of the elements decides what lies on top.
    ASSERT_EQ(e.size(), 15u);
    EXPECT_NE(dynamic_cast<GameMenu::CMenuBox*>(e[0]), nullptr);
    EXPECT_NE(dynamic_cast<GameMenu::CMenuTitle*>(e[1]), nullptr);
    EXPECT_NE(dynamic_cast<GameMenu::CMenuBox*>(e[2]), nullptr);
    EXPECT_NE(dynamic_cast<GameMenu::CMenuTitle*>(e[3]), nullptr);
    for (std::size_t i = 4; i < 15; ++i) EXPECT_NE(dynamic_cast<CMenuButton*>(e[i]), nullptr) << i;
}

TEST_F(TutorialsScreenTest, EachButtonChoosesItsVideoAndOpensThePlayer) {
    ASSERT_TRUE(manager.ChangeScreen("MenuTutorials"));
    const std::vector<CMenuButton*> buttons = Buttons();
    // Both ends of each column are tried. The file number is one more than the button's index, so
    // button 4 gives Tutorial_005.
    struct Case {
        int button;
        const char* video;
    } const cases[] = {{0, "Tutorial_001.bik"}, {4, "Tutorial_005.bik"}, {5, "Tutorial_006.bik"},
                       {9, "Tutorial_010.bik"}};
    for (const Case& c : cases) {
        Click(buttons[std::size_t(c.button)]);
        EXPECT_EQ(C_Config::GetInstancePtr()->TutorialVideoName, c.video) << c.button;
        EXPECT_EQ(manager.Last(), "TutorialPlay") << c.button;
        EXPECT_EQ(media.slots[0].path, std::string("Videos\\") + c.video) << c.button;
        // The next click needs the list as the current screen again. The button pointers taken
        // before the loop stay usable because coming back does not rebuild the list.
        ASSERT_TRUE(manager.ChangeScreen("MenuTutorials"));
    }
    // An index outside the table keeps the last choice and still opens the player.
    list.SelectTutorial(10);
    // Valid indices are 0 to 9. The loop ended with button 9, so its video is the choice that must
    // survive.
    EXPECT_EQ(C_Config::GetInstancePtr()->TutorialVideoName, "Tutorial_010.bik");
    EXPECT_EQ(manager.Last(), "TutorialPlay");
}

TEST_F(TutorialsScreenTest, EscapeAndBackGoToTheMainMenu) {
    ASSERT_TRUE(manager.ChangeScreen("MenuTutorials"));
    EXPECT_TRUE(list.OnKeyPressed("\x1b"));
    // This fixture adds only the list and the player, so the target is checked by the name the
    // manager recorded.
    EXPECT_EQ(manager.Last(), "MainMenu");
    // Cleared so that the second check cannot pass on the change that Escape made.
    manager.changes.clear();
    Click(Buttons().back());
    EXPECT_EQ(manager.Last(), "MainMenu");
}

TEST_F(TutorialsScreenTest, ComingBackFromThePlayerKeepsTheListAndRestartsTheMenuVideo) {
    ASSERT_TRUE(manager.ChangeScreen("MenuTutorials"));
    // A copy of the element pointers. Comparing it after the return shows that the very same
    // objects are still there, not new ones of the same kind.
    const std::vector<GameMenu::Element*> built = list.GetElements();
    EXPECT_EQ(media.slots[0].path, "Videos\\Menu_001.bik");
    Click(Buttons()[2]);
    ASSERT_EQ(manager.Last(), "TutorialPlay");
    EXPECT_EQ(media.slots[0].path, "Videos\\Tutorial_003.bik");
    // Escape: the list itself closes the tutorial video and brings the menu video back.
    EXPECT_TRUE(player.OnKeyPressed("\x1b"));
    EXPECT_EQ(manager.Last(), "MenuTutorials");
    EXPECT_EQ(list.GetElements(), built) << "not rebuilt";
    ASSERT_FALSE(media.slots.empty());
    EXPECT_EQ(media.slots[0].path, "Videos\\Menu_001.bik");
    // The tutorial in this slot did not loop, so the flag must be set again together with the
    // path.
    EXPECT_TRUE(media.slots[0].loop);
    EXPECT_EQ(media.track, "menuSoundtrack.bik");
}

TEST_F(TutorialsScreenTest, DrawsInOneFrameWithTheTitleAndEveryButton) {
    ASSERT_TRUE(manager.ChangeScreen("MenuTutorials"));
    list.Draw();
    // Begin and end are counted separately: a second frame or one left open would both show.
    EXPECT_EQ(framesBegun, 1);
    EXPECT_EQ(framesEnded, 1);
    const menutest::Draw* title = canvas.FindText("Tutorials");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->colour, GameMenu::kTitleColour);
    // The division is done in whole numbers: 768 × 75 / 1024 = 56.25 gives a height of 56.
    EXPECT_EQ(title->fontHeight, 768 * 75 / 1024);
    EXPECT_NE(canvas.FindText("Movement"), nullptr);
    EXPECT_NE(canvas.FindText("Naval"), nullptr);
}

}  // namespace
