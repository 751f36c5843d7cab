/*
 * Drives the menu state with fake screens that record their calls, which shows what is entered,
 * left, released, updated and drawn, and in what order. A screen factory set before OnEnter fills
 * the menu. ChangeScreen then switches screens at once, while the release of a screen that was in
 * use waits for the next Update. Reserved names put a request to the shared game state manager
 * instead. The factory, the time source and that request outlast a menu object, so the tests put
 * them back.
 */
#include "Shell/GameStateMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Config/Config.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/Battle/BattleSceneManager.h"
#include "Engine/Scene/SceneManager.h"
#include "Menus/Framework/MenuToolTip.h"
#include "Services/GameTimer.h"
#include "Shell/GameStates.h"

namespace {

// Shared by all fake screens and never emptied by them; the fixture clears it before each test,
// and tests clear it again to drop the calls of their own preparation.
std::vector<std::string> g_journal;

class FakeScreen : public GameMenu::IScreen {
public:
    // The base class is initialised before m_name, so it receives the name before the move empties
    // it.
    explicit FakeScreen(std::string name) : IScreen(name, nullptr), m_name(std::move(name)) {}
    bool Build() override { return true; }
    void OnBack() override {}
    bool OnEnter() override {
        g_journal.push_back(m_name + ".enter");
        return true;
    }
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
        // The factory has to be in place by now, because entering is what builds the screens and
        // shows the main menu.
        menu.OnEnter();
    }
    void TearDown() override {
        // Also runs after a test that has already left the menu with OnExit, so it has to cope
        // with screens that are gone.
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
    // The old screen is left before the new one is entered, and both happen inside ChangeScreen,
    // with no Update needed.
    EXPECT_EQ(g_journal, (std::vector<std::string>{"MainMenu.leave", "Login.enter"}));
}

TEST_F(GameStateMenuTest, NetworkScreenInUseIsReleasedOneFrameAfterItIsLeft) {
    menu.ChangeScreen("Login");
    // Login is the current screen here, so it is only marked. The release comes at the start of
    // the first Update after it is left, before the main menu's own update and draw.
    menu.ReleaseLobbyScreens();
    g_journal.clear();
    menu.ChangeScreen("MainMenu");
    menu.Update();
    EXPECT_EQ(g_journal, (std::vector<std::string>{"Login.leave", "MainMenu.enter", "Login.release", "MainMenu.update",
                                                   "MainMenu.draw"}));
}

// Pages that ask to be released after a visit: each one left in a frame is released at the start
// of the next, and one entered again before that stays as it is.
TEST_F(GameStateMenuTest, EveryPageLeftInAFrameIsReleasedOnceAndOneEnteredAgainIsKept) {
    // The fixture has already entered the menu with its own screens; they are dropped first so
    // that the next OnEnter builds from the new factory.
    menu.ReleaseScreens();
    CGameStateMenu::SetScreenFactory([](CGameStateMenu& m) {
        for (const char* name : {"MainMenu", "Settings", "GameAudio"}) {
            auto* screen = new FakeScreen(name);
            // The main menu is left unmarked, so it gives no release entry although it is left as
            // well.
            if (std::string(name) != "MainMenu") screen->SetReleasePending();
            m.AddScreen(screen);
        }
    });
    menu.OnEnter();
    menu.ChangeScreen("Settings");
    menu.ChangeScreen("GameAudio");
    menu.ChangeScreen("MainMenu");
    g_journal.clear();
    menu.Update();
    // Two marked pages were left within one frame, and both are released, not just the one left
    // last.
    EXPECT_EQ(g_journal, (std::vector<std::string>{"Settings.release", "GameAudio.release", "MainMenu.update",
                                                   "MainMenu.draw"}));
    menu.ChangeScreen("GameAudio");
    menu.ChangeScreen("MainMenu");
    // GameAudio is left and entered again before any Update, so it is the current page when the
    // releases are due and must keep its resources.
    menu.ChangeScreen("GameAudio");
    g_journal.clear();
    menu.Update();
    EXPECT_EQ(g_journal, (std::vector<std::string>{"GameAudio.update", "GameAudio.draw"}));
}

TEST_F(GameStateMenuTest, ReservedNamesRequestTheGameStates) {
    g_journal.clear();
    EXPECT_TRUE(menu.ChangeScreen("GAME_RTS"));
    EXPECT_EQ(CGameStateManager::GetInstancePtr()->GetPendingState(), CGameStateGameRTS::GetInstancePtr());
    EXPECT_EQ(menu.GetCurrentScreen(), nullptr);
    EXPECT_TRUE(g_journal.empty());  // the old screen gets no leave call
    EXPECT_TRUE(menu.ChangeScreen("GAME_MGR"));
    EXPECT_EQ(CGameStateManager::GetInstancePtr()->GetPendingState(), CGameStateGameMAN::GetInstancePtr());
    // Withdraws the request, which would otherwise stay pending in the shared manager for later
    // tests.
    CGameStateManager::GetInstancePtr()->ChangeState(nullptr);
}

TEST_F(GameStateMenuTest, ChangingScreensHidesTheToolTipAndLeavingDeletesIt) {
    GameMenu::CMenuToolTip* tip = GameMenu::CMenuToolTip::GetInstancePtr();
    // A report 2 ms after the first shows the tip.
    C_Config::GetInstancePtr()->TIPS_TIME_DELAY = 1;
    // Static, so that the time source below can read it without a capture. The test moves the
    // clock by hand, which makes the delay exact.
    static DWORD now = 5000;
    Platform::SetTimeSourceForTesting([] { return now; });
    InitGameTimer();
    SetTimeContext(TIME_CONTEXT_MENUS);
    now += 10;  // a menu clock at 0 reads as "not timing"
    UpdateGameTimer();
    GameMenu::Element* owner = reinterpret_cast<GameMenu::Element*>(tip);
    // The four names take different ways through ChangeScreen: a real change, an unknown name, the
    // screen that is already current, and a reserved name. The tip has to vanish on each, even
    // where the answer is false.
    for (const char* name : {"Login", "Nowhere", "Login", "GAME_MGR"}) {
        // The first call starts the hover time and the second finds it exceeded: in the first
        // round the clock goes from 5010 to 5012, and 2 ms is more than the delay of 1. The timer
        // must be updated in between, or no time would seem to have passed.
        tip->Show(21690, owner);
        now += 2;
        UpdateGameTimer();
        tip->Show(21690, owner);
        ASSERT_TRUE(tip->IsVisible()) << name;
        menu.ChangeScreen(name);
        EXPECT_FALSE(tip->IsVisible()) << name;
        EXPECT_EQ(tip->GetOwner(), nullptr) << name;
        EXPECT_EQ(tip->GetHoverStart(), 0u) << name;
    }
    C_Config::GetInstancePtr()->TIPS_TIME_DELAY = 1000;
    Platform::SetTimeSourceForTesting(nullptr);
    CGameStateManager::GetInstancePtr()->ChangeState(nullptr);
    menu.OnExit();
    // Asked of the class, because tip points to a deleted object once the menu is left.
    EXPECT_FALSE(GameMenu::CMenuToolTip::IsCreated());
    EXPECT_FALSE(menu.IsBuilt());
    EXPECT_EQ(menu.GetScreen("MainMenu"), nullptr);
}

// Stands outside the fixture because the scene and its camera must exist before the menu is
// entered.
TEST(GameStateMenuCameraTest, TheMenusDrawWithAFlatCameraAndGiveTheSceneCameraBack) {
    CGameStateMenu::SetScreenFactory([](CGameStateMenu& menu) { menu.AddScreen(new FakeScreen("MainMenu")); });
    auto* scene = new CSceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 2120.0f);
    PushSceneManager(scene);
    const vector3<float> eye{5.0f, 6.0f, 7.0f}, target{0.0f, 0.0f, 0.0f}, up{0.0f, 1.0f, 0.0f};
    C_Camera battleCamera(&eye, &target, &up, 1.0f, 1.0f, 5000.0f);
    scene->SetCamera(&battleCamera);
    {
        // The inner scope ends the menu's life while the scene is still there, so the scene's
        // camera can be checked afterwards.
        CGameStateMenu menu;
        // The second visit shows that the camera is made anew on each entry and that the battle
        // camera is remembered again.
        for (int visit = 0; visit < 2; ++visit) {
            SCOPED_TRACE(visit);
            menu.OnEnter();
            const CFlatCamera* flat = menu.GetMenuCamera();
            ASSERT_NE(flat, nullptr);
            EXPECT_EQ(scene->GetCamera(), flat);
            EXPECT_EQ(menu.GetPreviousCamera(), &battleCamera);
            EXPECT_EQ(flat->GetKind(), CAMERA_KIND_FLAT);
            EXPECT_FLOAT_EQ(flat->GetFovX(), 1000.0f);
            EXPECT_FLOAT_EQ(flat->GetFovY(), 1000.0f);
            EXPECT_FLOAT_EQ(flat->GetNearPlane(), 1.0f);
            EXPECT_FLOAT_EQ(flat->GetFarPlane(), 10000.0f);
            EXPECT_FLOAT_EQ(flat->GetDirection().z, 1.0f);
            EXPECT_TRUE(flat->IsUpToDate());
            menu.OnExit();
            EXPECT_EQ(menu.GetMenuCamera(), nullptr);
            EXPECT_EQ(scene->GetCamera(), &battleCamera);
        }
        // Without a scene camera before, none is left behind.
        scene->SetCamera(nullptr);
        menu.OnEnter();
        EXPECT_EQ(scene->GetCamera(), menu.GetMenuCamera());
        menu.OnExit();
        EXPECT_EQ(scene->GetCamera(), nullptr);
        // Entered without a matching OnExit, so taking the camera out of the scene is left to the
        // destructor at the end of this scope.
        menu.OnEnter();
    }
    // A state deleted in the menus does not leave its camera in the scene.
    EXPECT_EQ(scene->GetCamera(), nullptr);
    PopSceneManager();
    CGameStateMenu::SetScreenFactory(nullptr);
}

}  // namespace
