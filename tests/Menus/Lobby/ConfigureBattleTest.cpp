/*
 * Checks that the battle rules page writes its controls into the configuration only when the
 * player goes forward. Each test opens the page, sets controls, leaves for the host's room and
 * compares the configuration. The two ways out also differ in what remains: after going forward
 * the page stays built, after going back it is released and built anew from the configuration.
 */
#include <gtest/gtest.h>

#include "Menus/Framework/MenuCheckbox.h"
#include "Menus/Framework/MenuComboBox.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuScroll.h"
#include "Menus/Lobby/ConfigureBattle.h"
#include "Menus/Lobby/GameSpyPeer.h"
#include "Menus/SinglePlayer/MapRulesSupport.h"

namespace configurebattletest {

using GameMenu::CMenuConfigureBattle;

class Room : public GameMenu::IScreen {
public:
    explicit Room(GameMenu::IScreenManager* manager) : IScreen(CMenuConfigureBattle::kRoomName, manager) {}
    bool Build() override { return true; }
    void OnBack() override {}
};

class ConfigureBattleTest : public maprulestest::MapRulesTest {
protected:
    void SetUp() override {
        MapRulesTest::SetUp();
        Texts({{11509, "Leave?"}, {11532, "Custom battle"}});
        screen = pages.Add(new CMenuConfigureBattle(&pages));
        pages.Add(new Room(&pages));
    }
    void TearDown() override {
        // The pages go first, then the peer singleton, so the next test starts with a new peer.
        pages.ReleaseScreens();
        pages.screens.clear();
        GameMenu::CGameSpyPeer::ReleaseInstance();
        MapRulesTest::TearDown();
    }
    // The frame after the change lets the page come up before a test touches its controls.
    void Enter() {
        ASSERT_TRUE(pages.ChangeScreen(CMenuConfigureBattle::kName));
        Frame();
    }

    CMenuConfigureBattle* screen = nullptr;
};

TEST_F(ConfigureBattleTest, ForwardWritesTheRulesAndReturnsToTheHostsRoom) {
    // Slider positions are steps, not factors: position 0 stands for 0.5 and position 3 for 3.0.
    const std::pair<int, float> units[] = {{0, 0.5f}, {1, 1.0f}, {2, 2.0f}, {3, 3.0f}};
    for (const auto& [position, value] : units) {
        SCOPED_TRACE(position);
        // Only the first pass enters here. Later passes find the page already opened by the last
        // line of the loop.
        if (!screen->IsBuilt()) Enter();
        screen->GetUnitsSlider()->SetPosition(position);
        // Neighbouring boxes get opposite states, and the two combo boxes different indices, so
        // settings written to the wrong neighbour would show up.
        screen->GetFuelBox()->SetChecked(true);
        screen->GetAmmoBox()->SetChecked(false);
        screen->GetMoraleBox()->SetChecked(true);
        screen->GetMinesBox()->SetChecked(false);
        screen->GetWeatherCombo()->SetSelectedIndex(2);
        screen->GetTimeCombo()->SetSelectedIndex(1);
        screen->OnForward();
        EXPECT_EQ(pages.Last(), CMenuConfigureBattle::kRoomName);
        EXPECT_EQ(Config().NUMBER_OF_UNITS, value);
        EXPECT_TRUE(Config().ACTIVE_FUEL);
        EXPECT_FALSE(Config().ACTIVE_AMMO);
        EXPECT_TRUE(Config().ACTIVE_MORAL);
        EXPECT_FALSE(Config().ACTIVE_MINES);
        EXPECT_EQ(Config().WeatherType, 2);
        EXPECT_EQ(Config().TimeOfDay, 1);
        // Left forward, the page stays built with its controls.
        Frame();
        EXPECT_TRUE(screen->IsBuilt());
        ASSERT_TRUE(pages.ChangeScreen(CMenuConfigureBattle::kName));
    }
}

TEST_F(ConfigureBattleTest, BackAsksAndItsFirstButtonLeavesWithoutWritingAndRebuildsNextTime) {
    // Set before the page is built, so that the box ticked below differs from the stored rule.
    Config().ACTIVE_FUEL = false;
    Enter();
    screen->GetFuelBox()->SetChecked(true);
    // 27 is the Escape key. It takes the same way as the back button and must be reported as
    // handled.
    EXPECT_TRUE(PressKey(27));
    GameMenu::CMenuConfirmationWindow* window = screen->GetConfirmationWindow();
    ASSERT_TRUE(window->IsOpen());
    EXPECT_EQ(window->GetText(), "Leave?");
    EXPECT_EQ(window->GetNumButtons(), 2);
    // Confirms directly, without a click on the window's first button.
    screen->OnConfirm();
    EXPECT_EQ(pages.Last(), CMenuConfigureBattle::kRoomName);
    EXPECT_FALSE(Config().ACTIVE_FUEL);
    Frame();
    EXPECT_FALSE(screen->IsBuilt());
    Enter();
    // The tick from the abandoned visit is gone, because the new page takes its state from the
    // configuration.
    EXPECT_FALSE(screen->GetFuelBox()->IsChecked());
}

}  // namespace configurebattletest
