#include "Shell/GameStateMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Shell/GameStates.h"

namespace {

std::vector<std::string> g_journal;

class FakeScreen : public GameMenu::IScreen {
public:
    explicit FakeScreen(std::string name) : m_name(std::move(name)) {}
    const char* GetName() const override { return m_name.c_str(); }
    void OnEnter() override { g_journal.push_back(m_name + ".enter"); }
    void OnLeave() override { g_journal.push_back(m_name + ".leave"); }
    void Update() override { g_journal.push_back(m_name + ".update"); }
    void Draw() override { g_journal.push_back(m_name + ".draw"); }
    void Release() override { g_journal.push_back(m_name + ".release"); }

private:
    std::string m_name;
};

class GameStateMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_journal.clear();
        CGameStateMenu::SetScreenFactory([](CGameStateMenu& menu) {
            menu.AddScreen(new FakeScreen("MainMenu"));
            menu.AddScreen(new FakeScreen("Login"));
            menu.AddScreen(new FakeScreen("MainMenu"));  // duplicate name: not added
        });
        menu.OnEnter();
    }
    void TearDown() override {
        menu.ReleaseScreens();
        CGameStateMenu::SetScreenFactory(nullptr);
    }
    CGameStateMenu menu;
};

TEST_F(GameStateMenuTest, EnteringShowsTheMainMenu) {
    EXPECT_TRUE(menu.IsCurrentScreen("MainMenu"));
    EXPECT_FALSE(menu.IsCurrentScreen("mainmenu"));
    EXPECT_EQ(g_journal, (std::vector<std::string>{"MainMenu.enter"}));
}

TEST_F(GameStateMenuTest, ChangingToTheCurrentOrAnUnknownScreenAnswersFalse) {
    g_journal.clear();
    EXPECT_FALSE(menu.ChangeScreen("MainMenu"));
    EXPECT_FALSE(menu.ChangeScreen("Nowhere"));
    EXPECT_TRUE(g_journal.empty());
    EXPECT_TRUE(menu.ChangeScreen("Login"));
    EXPECT_EQ(g_journal, (std::vector<std::string>{"MainMenu.leave", "Login.enter"}));
}

TEST_F(GameStateMenuTest, NetworkScreenInUseIsReleasedOneFrameAfterItIsLeft) {
    menu.ChangeScreen("Login");
    menu.ReleaseNetworkScreens();
    g_journal.clear();
    menu.ChangeScreen("MainMenu");
    menu.Update();
    EXPECT_EQ(g_journal, (std::vector<std::string>{"Login.leave", "MainMenu.enter", "Login.release", "MainMenu.update",
                                                   "MainMenu.draw"}));
}

TEST_F(GameStateMenuTest, ReservedNamesRequestTheGameStates) {
    g_journal.clear();
    EXPECT_TRUE(menu.ChangeScreen("GAME_RTS"));
    EXPECT_EQ(CGameStateManager::GetInstancePtr()->GetPendingState(), CGameStateGameRTS::GetInstancePtr());
    EXPECT_EQ(menu.GetCurrentScreen(), nullptr);
    EXPECT_TRUE(g_journal.empty());  // the old screen gets no leave call
    EXPECT_TRUE(menu.ChangeScreen("GAME_MGR"));
    EXPECT_EQ(CGameStateManager::GetInstancePtr()->GetPendingState(), CGameStateGameMAN::GetInstancePtr());
    CGameStateManager::GetInstancePtr()->ChangeState(nullptr);
}

}  // namespace
