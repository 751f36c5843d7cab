// The front-end screens on their own: creation order and names, and the keys of a screen whose page
// has not landed.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Menus/Screens.h"
#include "MenuTestSupport.h"
#include "ScreenManagerStub.h"

namespace {

TEST(NamedScreenTest, ScreensAreCreatedInTheirTableOrderWithTheirManager) {
    menutest::StubScreenManager manager;
    std::vector<GameMenu::IScreen*> screens;
    GameMenu::CreateMenuScreens(&manager, [&screens](GameMenu::IScreen* s) { screens.push_back(s); });
    // Fatal, because the fixed indices below run up to 50.
    ASSERT_EQ(screens.size(), 51u);
    // Literal names pin chosen positions. The loop further down compares with kMenuScreenNames,
    // which would not notice a change made to that table itself.
    const struct {
        int index;
        const char* name;
    } expected[] = {{0, "MainMenu"},           {5, "CustomBattle1"},   {13, "MultiCampaign2"}, {17, "GameAudio"},
                    {19, "SettingsVideoTextures"}, {33, "PasswordMenu"}, {35, "MultiHostGame"},
                    {42, "MultipCampaign1"},   {45, "MultiConfigureBattle"}, {48, "MultiBattleRecruit"},
                    {50, "MenuExitDemo"}};
    for (const auto& e : expected) EXPECT_EQ(screens[std::size_t(e.index)]->GetName(), e.name);
    for (std::size_t i = 0; i < screens.size(); ++i) {
        EXPECT_EQ(screens[i]->GetName(), GameMenu::kMenuScreenNames[i]);
        EXPECT_EQ(screens[i]->GetManager(), &manager);
        // Each screen is deleted right after its last check.
        delete screens[i];
    }
}

class NamedScreenKeysTest : public menutest::MenuTest {};

// A key arrives as a string whose first character is the key code: 0x1b is Escape, 0x25 the left
// arrow and 0x27 the right arrow. Login stands just before MenuExitDemo in the table, so the right
// arrow leads there.
TEST_F(NamedScreenKeysTest, ArrowsWalkTheScreensAndEscapeGoesBackToTheMainMenu) {
    GameMenu::CNamedScreen help(&manager, "SettingsGameHelp");
    GameMenu::CNamedScreen login(&manager, "Login");
    GameMenu::CNamedScreen mainMenu(&manager, "MainMenu");
    GameMenu::CNamedScreen before(&manager, "SettingsGameCampaign");
    GameMenu::CNamedScreen last(&manager, "MenuExitDemo");
    // Two of these screens receive keys; the other three are the targets that the changes must
    // find by name.
    for (GameMenu::IScreen* s : std::initializer_list<GameMenu::IScreen*>{&help, &login, &mainMenu, &before, &last})
        manager.Add(s);
    struct Case {
        GameMenu::IScreen* screen;
        const char* key;
        bool taken;
        const char* change;
    } const cases[] = {
        {&help, "\x1b", true, "MainMenu"},
        {&help, "\x25", true, "SettingsGameCampaign"},  // the screen before in the table
        {&login, "\x27", true, "MenuExitDemo"},
        {&login, "a", false, nullptr},
    };
    for (const Case& c : cases) {
        manager.changes.clear();
        // Set directly, not through a change of screen, so that the list of changes holds only
        // what the key caused.
        manager.current = c.screen;
        EXPECT_EQ(c.screen->OnKeyPressed(c.key), c.taken) << c.screen->GetName() << " " << int(c.key[0]);
        if (c.change)
            EXPECT_EQ(manager.changes, (std::vector<std::string>{c.change}));
        else
            EXPECT_TRUE(manager.changes.empty());
    }
}

TEST_F(NamedScreenKeysTest, TheScreenDrawsItsNameInTheMiddleOfItsFrame) {
    GameMenu::CNamedScreen login(&manager, "Login");
    ASSERT_TRUE(login.OnEnter());
    login.Draw();
    EXPECT_EQ(framesBegun, 1);
    EXPECT_EQ(framesEnded, 1);
    const menutest::Draw* name = canvas.FindText("Login");
    // Fatal, because the pointer is used below.
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->left, 0);
    // The text box spans the full 1024 pixels of the frame's width.
    EXPECT_EQ(name->right, 1024);
    EXPECT_TRUE(name->centreV);
}

}  // namespace
