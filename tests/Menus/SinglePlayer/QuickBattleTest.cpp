/*
 * Drives the quick battle screen through its widgets and mouse clicks, then checks what reached
 * the shared configuration, which page was asked for last and what was drawn. A test sets the
 * configuration and preview files first, because the screen takes them up when Enter builds it.
 * Two kinds of data are kept apart throughout: choosing a map writes its id, side and name at
 * once, while the unit count and the six boxes are written only when the battle starts.
 */
#include <gtest/gtest.h>

#include "Comun/Texto.h"
#include "Config/Config.h"
#include "Manager/FactionStateTracker.h"
#include "MapRulesSupport.h"
#include "Menus/Framework/MenuCheckbox.h"
#include "Menus/Framework/MenuScroll.h"
#include "Menus/Framework/MenuTextBox.h"
#include "Menus/SinglePlayer/QuickBattle.h"

namespace quickbattletest {

using GameMenu::CBattleMapList;
using GameMenu::CMenuSingleQuickBattle;
using GameMenu::kBattleMaps;

// Turns text into a plain string for comparison. Each code unit from 0x80 up becomes one '?', so
// the length in code units is kept.
std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) out.push_back(c < 0x80 ? char(c) : '?');
    return out;
}

class QuickBattleTest : public maprulestest::MapRulesTest {
protected:
    // Adds a new screen on each call and points screen at it, so pointers taken from an earlier
    // screen must not be used afterwards. The frame lets the screen run once before the test looks
    // at it.
    void Enter() {
        screen = pages.Add(new CMenuSingleQuickBattle(&pages));
        ASSERT_TRUE(pages.ChangeScreen(CMenuSingleQuickBattle::kName));
        Frame();
    }
    const CBattleMapList& List() const { return screen->GetMapList(); }
    // There is no range check: i has to be between 0 and 56 for the full list.
    GameMenu::CMenuButton& Row(int i) const { return *List().GetButtons()[std::size_t(i)]; }
    std::vector<GameMenu::CMenuCheckbox*> Boxes() const {
        return {screen->GetFuelBox(),  screen->GetAmmoBox(),    screen->GetMoraleBox(),
                screen->GetMinesBox(), screen->GetWeatherBox(), screen->GetMapRotationBox()};
    }

    CMenuSingleQuickBattle* screen = nullptr;
};

TEST_F(QuickBattleTest, BuildListsEveryMapBelowItsOwnTopAndSelectsTheFirst) {
    PutPreview(0);
    Enter();
    ASSERT_EQ(List().GetButtons().size(), 57u);
    // The selected row is the disabled one, which is how the list shows the selection; the other
    // rows stay clickable.
    EXPECT_TRUE(Row(0).IsDisabled());
    EXPECT_TRUE(Row(1).IsEnabled());
    // Building the screen already selects row 0, so the configuration holds that map without a
    // click.
    EXPECT_EQ(Config().ID_MAPA, 0);
    EXPECT_EQ(Config().BANDO, 3);
    EXPECT_EQ(Config().MapName, "Europe 1");
    EXPECT_EQ(Row(56).GetName(), "Paris");
    // 768 * 0.27799478 is just under 213.5 and is cut to 213.
    EXPECT_EQ(List().GetListRect().top, int(768 * 0.27799478f));
    // The first row starts 1/96 of the screen height below the list's top, which is 8 pixels at a
    // height of 768.
    EXPECT_NEAR(List().GetBasePositions()[0].y, 0.27799478f + 1.0f / 96.0f, 1e-5f);
    EXPECT_EQ(FileOf(List().GetPreviewSprite()->GetTexture()), "map000.dds");
    EXPECT_EQ(screen->GetUnitsSlider()->GetCount(), 4);
}

TEST_F(QuickBattleTest, TheDescriptionNamesBothSidesBeforeTheMapLines) {
    Enter();
    // Map 0 is played with side 3, and text 13003 is "USA", so that name fills the first place of
    // text 11659 and "Germany" the second.
    EXPECT_EQ(screen->BuildMapDescription(kBattleMaps[0]),
              "USA against Germany\nPlace: Western Europe\nTerrain: Fields");
    EXPECT_EQ(Narrow(screen->GetDescriptionBox()->GetSourceText()),
              "USA against Germany\nPlace: Western Europe\nTerrain: Fields");
    const std::string first = CTexto::GetInstancePtr()->FormatText(11659, {"USSR", "USA"});
    // Map 13 has other sides, which shows that the first line is made for each map, while the
    // lines below it come from the list's own description.
    EXPECT_EQ(List().GetDescriptions()[13], first + "\n" + CBattleMapList::BuildMapDescription(kBattleMaps[13]));
}

TEST_F(QuickBattleTest, TheSliderAndSixBoxesFollowTheConfiguration) {
    // The four rows cover each combination of weather and rotation. The other boxes copy or invert
    // one of the two, so a box tied to the wrong group shows up. 1.5 is none of the slider's four
    // values and is expected at position 1.
    const struct {
        float units;
        int position;
        bool weather, rotation;
    } cases[] = {{0.5f, 0, false, true}, {2.0f, 2, true, false}, {1.5f, 1, false, false}, {3.0f, 3, true, true}};
    for (const auto& c : cases) {
        Config().NUMBER_OF_UNITS = c.units;
        Config().ACTIVE_WEATHER = c.weather;
        Config().MAP_ROTATION = c.rotation;
        Config().ACTIVE_FUEL = !c.weather;
        Config().ACTIVE_AMMO = c.weather;
        Config().ACTIVE_MORAL = !c.rotation;
        Config().ACTIVE_MINES = c.rotation;
        // Dropping the screens and the current page makes the next Enter build from the new
        // configuration instead of going back to a filled screen.
        pages.screens.clear();
        pages.current = nullptr;
        Enter();
        EXPECT_EQ(screen->GetUnitsSlider()->GetPosition(), c.position) << c.units;
        EXPECT_EQ(screen->GetWeatherBox()->IsChecked(), c.weather);
        EXPECT_EQ(screen->GetMapRotationBox()->IsChecked(), c.rotation);
        EXPECT_EQ(screen->GetFuelBox()->IsChecked(), !c.weather);
        EXPECT_EQ(screen->GetAmmoBox()->IsChecked(), c.weather);
        EXPECT_EQ(screen->GetMoraleBox()->IsChecked(), !c.rotation);
        EXPECT_EQ(screen->GetMinesBox()->IsChecked(), c.rotation);
    }
    // The battle settings page refreshes the built screen by name.
    Config().ACTIVE_WEATHER = true;
    Config().NUMBER_OF_UNITS = 0.5f;
    // The last case left the slider at 3, so position 0 afterwards can only come from this
    // refresh.
    screen->PopulateScreen(CMenuSingleQuickBattle::kName);
    EXPECT_TRUE(screen->GetWeatherBox()->IsChecked());
    EXPECT_EQ(screen->GetUnitsSlider()->GetPosition(), 0);
}

TEST_F(QuickBattleTest, StartStoresTheRulesAndHandsOverToTheBattle) {
    // These values are set away from what the start writes: the interface mode has to go from 2 to
    // 1 and menu weather from true to false. The battle mode has to survive.
    Config().SetBattleGameMode(1);
    Config().SetUseMenuWeather(true);
    Config().INTERFACE_MODE = 2;
    Enter();
    screen->GetUnitsSlider()->SetPosition(3);
    for (GameMenu::CMenuCheckbox* box : Boxes()) box->SetChecked(false);
    // The tracker is initialised before the click, and the last check expects it to be so after
    // the start as well.
    CMANFactionStateTracker::GetInstancePtr()->Init();
    ClickFraction(0.9f, 0.8f);
    EXPECT_EQ(pages.Last(), "GAME_RTS");
    EXPECT_FLOAT_EQ(Config().NUMBER_OF_UNITS, 3.0f);
    EXPECT_FALSE(Config().ACTIVE_FUEL);
    EXPECT_FALSE(Config().ACTIVE_AMMO);
    EXPECT_FALSE(Config().ACTIVE_MORAL);
    EXPECT_FALSE(Config().ACTIVE_MINES);
    EXPECT_FALSE(Config().ACTIVE_WEATHER);
    EXPECT_FALSE(Config().MAP_ROTATION);
    EXPECT_EQ(Config().INTERFACE_MODE, 1);
    EXPECT_FALSE(Config().UseMenuWeather());
    EXPECT_EQ(Config().BattleGameMode(), 1) << "the battle mode is left as it was";
    EXPECT_TRUE(CMANFactionStateTracker::GetInstancePtr()->IsInitialised());
}

// Calls StartBattle directly on one screen four times, so each start has to overwrite the values
// of the one before. Positions 0 to 3 stand for 0.5, 1, 2 and 3.
TEST_F(QuickBattleTest, StartWithEveryBoxTickedAndEachSliderPosition) {
    Enter();
    const float units[] = {0.5f, 1.0f, 2.0f, 3.0f};
    for (int position = 0; position < 4; ++position) {
        screen->GetUnitsSlider()->SetPosition(position);
        for (GameMenu::CMenuCheckbox* box : Boxes()) box->SetChecked(true);
        screen->StartBattle();
        EXPECT_FLOAT_EQ(Config().NUMBER_OF_UNITS, units[position]);
        EXPECT_TRUE(Config().ACTIVE_FUEL && Config().ACTIVE_AMMO && Config().ACTIVE_MORAL && Config().ACTIVE_MINES &&
                    Config().ACTIVE_WEATHER && Config().MAP_ROTATION);
    }
}

TEST_F(QuickBattleTest, BackAfterChoosingMap104KeepsItAndStoresNoRule) {
    Config().NUMBER_OF_UNITS = 1.0f;
    Config().ACTIVE_MINES = true;
    Config().INTERFACE_MODE = 2;
    Enter();
    screen->GetListScroll()->SetPosition(10);
    // Row 38 lies too far down to be clicked at first. Setting the scroll position alone does not
    // move the rows; this call applies it, and ClickButton then reads the row's new place.
    screen->ScrollMapList();
    ClickButton(Row(38));
    EXPECT_EQ(Config().ID_MAPA, 104);
    // The slider and the mines box are changed but never started with, so the configuration has to
    // keep 1.0 and true below.
    screen->GetUnitsSlider()->SetPosition(0);
    screen->GetMinesBox()->SetChecked(false);
    ClickFraction(0.05f, 0.8f);
    EXPECT_EQ(pages.Last(), "SinglePlayer");
    EXPECT_EQ(Config().ID_MAPA, 104);
    EXPECT_EQ(Config().BANDO, 0);
    EXPECT_EQ(Config().MapName, "Pacific 5");
    EXPECT_FLOAT_EQ(Config().NUMBER_OF_UNITS, 1.0f);
    EXPECT_TRUE(Config().ACTIVE_MINES);
    EXPECT_EQ(Config().INTERFACE_MODE, 2);
}

TEST_F(QuickBattleTest, ThePreviewIsDrawnBeforeTheClippedRows) {
    PutPreview(0);
    Enter();
    // Drops the draws made while entering, so the order checked below belongs to a single frame.
    canvas.draws.clear();
    Frame();
    const auto& draws = canvas.draws;
    const CTexture* preview = List().GetPreviewSprite()->GetTexture();
    ASSERT_NE(preview, nullptr);
    auto previewAt = std::find_if(draws.begin(), draws.end(), [&](const menutest::Draw& d) {
        return d.kind == menutest::Draw::Sprite && d.texture == preview;
    });
    auto scissor = std::find_if(draws.begin(), draws.end(), [](const menutest::Draw& d) {
        return d.kind == menutest::Draw::Scissor;
    });
    ASSERT_NE(previewAt, draws.end());
    ASSERT_NE(scissor, draws.end());
    // The first scissor marks where clipping begins. The preview must come before it or it would
    // be cut to the list's rectangle, and the row labels must come after it.
    EXPECT_LT(previewAt - draws.begin(), scissor - draws.begin());
    const menutest::Draw* label = canvas.FindText("Europe 1");
    ASSERT_NE(label, nullptr);
    // The label is a pointer into the same vector, so subtracting data() gives an index comparable
    // with the iterator distances.
    EXPECT_GT(label - draws.data(), scissor - draws.begin());
}

TEST_F(QuickBattleTest, ARowThatDoesNotExistIsIgnored) {
    Enter();
    // 57 is the first index past the last row, 56. The call must leave the selection and the map
    // id alone and only write to the log.
    screen->SelectMap(57, 5, 5);
    EXPECT_EQ(Config().ID_MAPA, 0);
    EXPECT_EQ(maprulestest::MapRulesTest::SelectedRow(List()), 0);
    EXPECT_NE(LogText().find("Map row 57 does not exist"), std::string::npos);
}

}  // namespace quickbattletest
