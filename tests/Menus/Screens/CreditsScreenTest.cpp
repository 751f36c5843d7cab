// The credits screen: its video, title and back button, and the clock it resets once per build.
#include <gtest/gtest.h>

#include "Menus/MenuTestSupport.h"
#include "Menus/Screens/CreditsScreen.h"

namespace {

// Where the back action leads.
class PlainScreen : public GameMenu::IScreen {
public:
    PlainScreen(GameMenu::IScreenManager* manager, const char* name) : IScreen(name, manager) {}
    bool Build() override { return true; }
    void OnBack() override {}
};

class CreditsScreenTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        Texts({{11510, "Back"}, {11525, "Credits"}});
        manager.Add(&credits);
        manager.Add(&mainMenu);
    }
    GameMenu::CMenuCredits credits{&manager};
    PlainScreen mainMenu{&manager, "MainMenu"};
};

TEST_F(CreditsScreenTest, EnteringPlaysTheCreditsVideoUnderATitleAndABackButton) {
    ASSERT_TRUE(manager.ChangeScreen("MenuCredits"));
    EXPECT_TRUE(credits.IsBuilt());
    EXPECT_EQ(media.log, (std::vector<std::string>{"add Videos\\Credits.bik 0"}));
    EXPECT_EQ(GameMenu::MenuVideo().name, "Videos\\Credits.bik");

    ASSERT_EQ(credits.GetElements().size(), 1u);
    GameMenu::CMenuButton* back = credits.GetBackButton();
    ASSERT_EQ(credits.GetElements().front(), back);
    EXPECT_EQ(back->GetName(), "Back");
    EXPECT_EQ(back->GetToolTip(), 21690);
    EXPECT_EQ(back->GetSprite().GetPixelX(), 10);
    EXPECT_EQ(back->GetSprite().GetPixelY(), 606);
    EXPECT_EQ(back->GetSprite().GetPixelWidth(), 128);

    // The title: "Impact", 768 x 75 / 1024 = 56 pixels, centred at 0.17 of the height.
    EXPECT_EQ(credits.GetTitle(), "Credits");
    ASSERT_NE(credits.GetTitleFont(), nullptr);
    EXPECT_EQ(credits.GetTitleFont()->GetHeight(), 56);

    credits.Draw();
    EXPECT_EQ(framesBegun, 1);
    EXPECT_EQ(framesEnded, 1);
    const menutest::Draw* title = canvas.FindText("Credits");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->colour, GameMenu::kTitleColour);
    EXPECT_EQ(title->y, int(768 * 0.17f));
    // Seven characters of 28 pixels, less 3: (1024 - 193) / 2.
    EXPECT_EQ(title->x, (1024 - (7 * 28 - 3)) / 2);
    EXPECT_NE(canvas.FindText("Back"), nullptr);
}

TEST_F(CreditsScreenTest, EscapeAndTheBackButtonBothReturnToTheMainMenu) {
    const struct {
        const char* how;
        bool key;
    } cases[] = {{"escape", true}, {"back button", false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(manager.ChangeScreen("MenuCredits")) << c.how;
        manager.changes.clear();
        if (c.key) {
            EXPECT_TRUE(credits.OnKeyPressed("\x1b")) << c.how;
        } else {
            ClickAt(20, 610);
            credits.Update();
            EXPECT_EQ(sounds, std::vector<int>{GameMenu::kClickSound}) << c.how;
            sounds.clear();
        }
        EXPECT_EQ(manager.changes, std::vector<std::string>{"MainMenu"}) << c.how;
        EXPECT_TRUE(manager.IsCurrentScreen("MainMenu")) << c.how;
    }
    // Any other key is not the screen's.
    EXPECT_FALSE(credits.OnKeyPressed("a"));
}

// The reset shows in what it puts back: the menus' context current and the speed factor 1.
TEST_F(CreditsScreenTest, TheMenuClockStartsAgainAtTheFirstBuildOnly) {
    auto disturbClock = [] {
        SetGameSpeed(3.0f);
        SetTimeContext(TIME_CONTEXT_CAMPAIGN);
    };
    disturbClock();
    ASSERT_TRUE(manager.ChangeScreen("MenuCredits"));
    EXPECT_EQ(GetTimeContext(), TIME_CONTEXT_MENUS);
    EXPECT_FLOAT_EQ(GetGameSpeed(), 1.0f);

    // Entered again during the same visit: nothing of the clock is touched.
    ASSERT_TRUE(manager.ChangeScreen("MainMenu"));
    disturbClock();
    ASSERT_TRUE(manager.ChangeScreen("MenuCredits"));
    EXPECT_EQ(GetTimeContext(), TIME_CONTEXT_CAMPAIGN);
    EXPECT_FLOAT_EQ(GetGameSpeed(), 3.0f);

    // Released, then entered: built again, so the clock starts again.
    credits.Release();
    EXPECT_FALSE(credits.IsBuilt());
    EXPECT_EQ(credits.GetBackButton(), nullptr);
    ASSERT_TRUE(manager.ChangeScreen("MainMenu"));
    ASSERT_TRUE(manager.ChangeScreen("MenuCredits"));
    EXPECT_TRUE(credits.IsBuilt());
    EXPECT_EQ(GetTimeContext(), TIME_CONTEXT_MENUS);
    EXPECT_FLOAT_EQ(GetGameSpeed(), 1.0f);
}

}  // namespace
