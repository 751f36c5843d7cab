// The front-end screens on their own: creation order and names, and the frame they run.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Menus/Screens.h"
#include "Config/Config.h"
#include "ScreenManagerStub.h"

namespace {

// Takes every change and keeps the names asked for.
class RecordingManager : public menutest::StubScreenManager {
public:
    bool ChangeScreen(const char* name) override {
        changes.emplace_back(name);
        return true;
    }
    std::vector<std::string> changes;
};

TEST(NamedScreenTest, ScreensAreCreatedInTheirTableOrderWithTheirManager) {
    RecordingManager manager;
    std::vector<GameMenu::IScreen*> screens;
    GameMenu::CreateMenuScreens(&manager, [&screens](GameMenu::IScreen* s) { screens.push_back(s); });
    ASSERT_EQ(screens.size(), 51u);
    const struct {
        int index;
        const char* name;
    } expected[] = {{0, "MainMenu"},           {5, "CustomBattle1"},   {13, "MultiCampaign2"}, {17, "GameAudio"},
                    {19, "SettingsVideoTextures"}, {33, "PasswordMenu"}, {35, "MultiHostGame"},
                    {42, "MultipCampaign1"},   {45, "MultiConfigureBattle"}, {48, "MultiBattleRecruit"},
                    {50, "MenuExitDemo"}};
    for (const auto& e : expected) EXPECT_STREQ(screens[std::size_t(e.index)]->GetName(), e.name);
    for (std::size_t i = 0; i < screens.size(); ++i) {
        EXPECT_STREQ(screens[i]->GetName(), GameMenu::kMenuScreenNames[i]);
        EXPECT_EQ(static_cast<GameMenu::CNamedScreen*>(screens[i])->GetManager(), &manager);
        delete screens[i];
    }
}

int g_controls = 0;
int g_renders = 0;
TEST(NamedScreenTest, ScreensRunTheApplicationFrameAndGoBackOnEscape) {
    RecordingManager manager;
    GameMenu::CMenuCredits credits(&manager);
    GameMenu::CNamedScreen::SetFrameHooks([] { ++g_controls; }, [] { ++g_renders; });
    credits.OnEnter();
    EXPECT_TRUE(credits.AreResourcesLoaded());
    credits.Update();
    credits.Draw();
    EXPECT_EQ(g_controls, 1);
    EXPECT_EQ(g_renders, 1);
    EXPECT_FALSE(credits.OnKeyPressed("a"));
    EXPECT_TRUE(credits.OnKeyPressed("\x1b"));
    EXPECT_EQ(manager.changes, (std::vector<std::string>{"MainMenu"}));
    credits.Release();
    EXPECT_FALSE(credits.AreResourcesLoaded());
    GameMenu::CNamedScreen::SetFrameHooks(nullptr, nullptr);
}

TEST(NamedScreenTest, KeysWalkTheScreensAndTheMainMenuStartsTheGame) {
    RecordingManager manager;
    GameMenu::CMainMenu main(&manager);
    GameMenu::CMenuExitDemo last(&manager);
    struct Case {
        GameMenu::IScreen* screen;
        const char* key;
        bool taken;
        const char* change;
        int interfaceMode;  // the layer asked for next: the game states run the one it names
    };
    const Case cases[] = {
        {&main, "C", true, "GAME_MGR", 0},
        {&main, "B", true, "GAME_RTS", 1},
        {&main, "\x1b", false, nullptr, 2},       // the main menu has nowhere to go back to
        {&main, "\x25", true, "MenuExitDemo", 2},  // left wraps to the last screen
        {&last, "\x27", true, "MainMenu", 2},      // right wraps to the first
        {&last, "C", false, nullptr, 2},           // only the main menu starts the game
        {&last, "B", false, nullptr, 2},
        {&main, "\x27", true, GameMenu::kMenuScreenNames[1], 2},
    };
    C_Config* config = C_Config::GetInstancePtr();
    const int saved = config->INTERFACE_MODE;
    for (const Case& c : cases) {
        manager.changes.clear();
        config->INTERFACE_MODE = 2;
        EXPECT_EQ(c.screen->OnKeyPressed(c.key), c.taken) << c.screen->GetName() << " " << int(c.key[0]);
        EXPECT_EQ(config->INTERFACE_MODE, c.interfaceMode) << c.screen->GetName() << " " << int(c.key[0]);
        if (c.change)
            EXPECT_EQ(manager.changes, (std::vector<std::string>{c.change}));
        else
            EXPECT_TRUE(manager.changes.empty());
    }
    config->INTERFACE_MODE = saved;
}

}  // namespace
