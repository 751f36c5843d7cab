/*
 * Checks the set-up page where a battle's map, number of units and rules are chosen. The page
 * reads the shared configuration when it is entered, so a test sets its values first, then enters,
 * works the controls and reads the configuration again. A click on a map writes the map and side
 * at once, whereas the rules are written only on going forward. The last test needs no page and
 * looks up the texts in a table of its own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Comun/Texto.h"
#include "Config/Config.h"
#include "Menus/Framework/MenuCheckbox.h"
#include "Menus/Framework/MenuComboBox.h"
#include "Menus/Framework/MenuScroll.h"
#include "Menus/Multiplayer/MierdaBattle1.h"
#include "Menus/SinglePlayer/MapRulesSupport.h"
#include "SetUpStepsSupport.h"

namespace mierdabattle1test {

using GameMenu::CBattleMapList;
using GameMenu::CMenuMierdaBattle1;
using GameMenu::kBattleMaps;

// Adds the game's real texts to the map rules fixture, so labels are compared with what the table
// holds and not with words fixed here.
class MierdaBattle1Test : public maprulestest::MapRulesTest {
protected:
    void SetUp() override {
        MapRulesTest::SetUp();
        ASSERT_TRUE(setupstepstest::LoadGameTexts(*CTexto::GetInstancePtr()));
    }
    static std::string Text(int id) { return GameMenu::MenuText(id); }
    // Drops the earlier pages and enters a new one, so a test can call this once per case.
    // Pointers to controls taken before the call belong to the former page and must be fetched
    // again.
    void Enter() {
        pages.screens.clear();
        pages.current = nullptr;
        screen = pages.Add(new CMenuMierdaBattle1(&pages));
        ASSERT_TRUE(pages.ChangeScreen("MierdaBattle1"));
        Frame();
    }
    const CBattleMapList& List() const { return screen->GetMapList(); }
    GameMenu::CMenuButton& Row(int i) const { return *List().GetButtons()[std::size_t(i)]; }
    float RowY(int i) const {
        float x = 0, y = 0;
        Row(i).GetPosition(x, y);
        return y;
    }
    // Moving the scroll bar alone isn't relied on to shift the rows; the list is told to follow at
    // once, without a frame in between.
    void ScrollTo(int position) {
        screen->GetListScroll()->SetPosition(position);
        screen->ScrollMapList();
    }

    CMenuMierdaBattle1* screen = nullptr;
};

TEST_F(MierdaBattle1Test, ListsEveryMapAndTheCapitalsCarryNoNumber) {
    // Neither value is the one expected after entering, so the checks for 0 and 3 prove that the
    // page selects the first row and writes its map and side.
    Config().ID_MAPA = 77;
    Config().BANDO = 6;
    Enter();
    EXPECT_EQ(screen->GetName(), "MierdaBattle1");
    EXPECT_EQ(screen->GetTitle(), Text(11540));
    ASSERT_EQ(List().GetButtons().size(), 57u);
    EXPECT_EQ(maprulestest::MapRulesTest::SelectedRow(List()), 0);
    EXPECT_EQ(Config().ID_MAPA, 0);
    EXPECT_EQ(Config().BANDO, 3);
    // The cases take in the ends of the numbered groups and all seven capitals. A number counts
    // from the first row of its group: row 33 in the group starting at row 23 is 33 - 23 + 1 = 11.
    // The map id follows no such rule, as row 22 has id 36.
    const struct {
        int row, mapId;
        std::string label;
    } cases[] = {{0, 0, Text(11687) + " 1"},    {22, 36, Text(11687) + " 23"}, {23, 50, Text(11698) + " 1"},
                 {33, 81, Text(11698) + " 11"}, {34, 100, Text(11688) + " 1"}, {44, 200, Text(11696) + " 1"},
                 {50, 40, Text(11689)},         {51, 41, Text(11690)},         {52, 42, Text(11691)},
                 {53, 43, Text(11692)},         {54, 44, Text(11693)},         {55, 45, Text(11694)},
                 {56, 46, Text(11695)}};
    for (const auto& c : cases) {
        EXPECT_EQ(kBattleMaps[std::size_t(c.row)].mapId, c.mapId) << c.row;
        EXPECT_EQ(Row(c.row).GetName(), c.label) << c.row;
        // An empty text would equal itself in the check above, so the label must also have some
        // length.
        EXPECT_GT(c.label.size(), 1u) << c.row;
    }
}

TEST_F(MierdaBattle1Test, TheListScrollHasNinetyStepsOfAHundredthOfTheHeight) {
    Enter();
    EXPECT_EQ(screen->GetListScroll()->GetCount(), 91);
    const auto& base = List().GetBasePositions();
    // The shift is the position divided by 100, and 200 is held at the last position, 90. Going
    // from 90 back to 45 shows that rows move from their base positions and that shifts don't add
    // up.
    const struct {
        int position;
        float shift;
    } cases[] = {{90, 0.90f}, {45, 0.45f}, {1, 0.01f}, {0, 0.0f}, {200, 0.90f}};
    for (const auto& c : cases) {
        ScrollTo(c.position);
        for (std::size_t i = 0; i < base.size(); ++i)
            EXPECT_NEAR(RowY(int(i)), base[i].y - c.shift, 1e-5f) << c.position << " row " << i;
    }
    // Fully scrolled, the last map lies inside the list rectangle and takes a click.
    ScrollTo(90);
    const CBattleMapList::Rect& r = List().GetListRect();
    const C_Sprite2D& last = Row(56).GetSprite();
    EXPECT_GE(last.GetPixelY(), r.top);
    EXPECT_LE(last.GetPixelY() + last.GetPixelHeight(), r.top + r.height);
    ClickButton(Row(56));
    EXPECT_EQ(Config().ID_MAPA, 46);
    // The side follows the map: 3 for the first row, 6 for this one.
    EXPECT_EQ(Config().BANDO, 6);
}

TEST_F(MierdaBattle1Test, ClicksOutsideTheListRectangleNeverReachAMapButton) {
    Enter();
    const CBattleMapList::Rect& r = List().GetListRect();
    // A row scrolled out above the rectangle, and rows hanging below it.
    const struct {
        int position, row;
    } cases[] = {{10, 0}, {0, 30}, {0, 56}, {45, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        ScrollTo(c.position);
        const auto [x, y] = Centre(Row(c.row));
        // A centre above or below the 768 pixel high screen can't be clicked, so such a case is
        // passed over.
        if (y < 0 || y >= 768) continue;
        // Makes sure that the click really falls outside; a row within the rectangle would make
        // the checks below meaningless.
        ASSERT_FALSE(r.Contains(x, y));
        ClickButton(Row(c.row));
        EXPECT_EQ(maprulestest::MapRulesTest::SelectedRow(List()), 0);
        EXPECT_EQ(Config().ID_MAPA, 0);
    }
    // Inside the rectangle the same row takes the click.
    ScrollTo(0);
    ClickButton(Row(5));
    EXPECT_EQ(maprulestest::MapRulesTest::SelectedRow(List()), 5);
    EXPECT_EQ(Config().ID_MAPA, kBattleMaps[5].mapId);
}

TEST_F(MierdaBattle1Test, TheUnitsSliderStartsFromTheConfigurationAndForwardWritesTheRules) {
    // Slider positions 0 to 3 stand for 0.5, 1, 2 and 3 times the units. A configured value
    // between steps goes down, 1.5 to position 1, and 0 also starts at position 1, so going
    // forward turns both into 1.0.
    const struct {
        float configured;
        int position;
        float written;
        int weather, time;
        bool boxes;
    } cases[] = {{1.5f, 1, 1.0f, 3, 2, true},
                 {0.5f, 0, 0.5f, 5, 0, false},
                 {2.0f, 2, 2.0f, 0, 1, true},
                 {3.0f, 3, 3.0f, 1, 0, false},
                 {0.0f, 1, 1.0f, 2, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.configured);
        Config().NUMBER_OF_UNITS = c.configured;
        Enter();
        EXPECT_EQ(screen->GetUnitsSlider()->GetPosition(), c.position);
        // The combo starts at its first entry whatever the configuration holds: the second round
        // enters with weather 3 left over from the first and still finds 0.
        EXPECT_EQ(screen->GetWeatherCombo()->GetSelectedIndex(), 0);
        screen->GetWeatherCombo()->SetSelectedIndex(c.weather);
        screen->GetTimeCombo()->SetSelectedIndex(c.time);
        const std::vector<GameMenu::CMenuCheckbox*> boxes = {screen->GetFuelBox(), screen->GetAmmoBox(),
                                                             screen->GetMoraleBox(), screen->GetMinesBox()};
        for (GameMenu::CMenuCheckbox* box : boxes) box->SetChecked(c.boxes);
        // Read after entering and before the click, so that the comparison below covers just the
        // step forward.
        const std::string file = ReadConfig();
        ClickFraction(0.9f, 0.8f);
        EXPECT_EQ(pages.Last(), "MierdaBattle2");
        EXPECT_FLOAT_EQ(Config().NUMBER_OF_UNITS, c.written);
        EXPECT_EQ(Config().WeatherType, c.weather);
        EXPECT_EQ(Config().TimeOfDay, c.time);
        for (bool rule : {Config().ACTIVE_FUEL, Config().ACTIVE_AMMO, Config().ACTIVE_MORAL, Config().ACTIVE_MINES})
            EXPECT_EQ(rule, c.boxes);
        EXPECT_EQ(ReadConfig(), file) << "the configuration file is not written";
    }
}

TEST_F(MierdaBattle1Test, TheRuleRowsStandUnderTheUnitsRow) {
    Enter();
    // Heights are fractions of the screen, and each row stands 0.045 below the one before it.
    const struct {
        const GameMenu::CMenuCheckbox* box;
        float y;
    } rows[] = {{screen->GetFuelBox(), 0.44343752f},
                {screen->GetAmmoBox(), 0.48843753f},
                {screen->GetMoraleBox(), 0.53343749f},
                {screen->GetMinesBox(), 0.57843751f}};
    for (const auto& row : rows) EXPECT_NEAR(row.box->GetSprite().GetY(), row.y, 1e-6f) << row.y;
}

TEST_F(MierdaBattle1Test, BackAndEscapeGoToTheEntryAndKeepTheRules) {
    Config().NUMBER_OF_UNITS = 2.0f;
    Enter();
    // Position 0 would write 0.5 on going forward, so finding 2.0 at the end shows that leaving
    // discards the slider.
    screen->GetUnitsSlider()->SetPosition(0);
    ClickFraction(0.05f, 0.8f);
    EXPECT_EQ(pages.Last(), "Multiplayer");
    EXPECT_TRUE(PressKey(27));
    EXPECT_EQ(pages.Last(), "Multiplayer");
    // Enter, Back and Escape make one change each. The name alone couldn't show that Escape did
    // anything, since Back had already led there.
    EXPECT_EQ(pages.changes.size(), 3u);
    EXPECT_FLOAT_EQ(Config().NUMBER_OF_UNITS, 2.0f);
}

// Every text the two set-up steps show is in the game's text table.
TEST(MierdaBattleTexts, EveryShownTextIsInTheTable) {
    CTexto texts;
    ASSERT_TRUE(setupstepstest::LoadGameTexts(texts));
    std::vector<int> ids = {11510, 11512, 11540, 11650, 11670, 11814, 11815, 11816, 11817, 11818, 11819, 11820,
                            11685, 11545, 11548, 11559, 11560, 11561, 11562, 11565, 11594, 11638, 11639, 11640,
                            11641, 11644, 11509};
    for (int id = 11651; id <= 11655; ++id) ids.push_back(id);
    for (int id = 11671; id <= 11675; ++id) ids.push_back(id);
    for (int id = 11677; id <= 11684; ++id) ids.push_back(id);
    for (int id = 11687; id <= 11696; ++id) ids.push_back(id);
    ids.push_back(11698);
    // One id for each of the seven nations, three apart: 11480, 11483 and so on up to 11498.
    for (int nation = 0; nation < 7; ++nation) ids.push_back(11480 + 3 * nation);
    for (int id : ids) {
        const char* text = texts.Find(id);
        ASSERT_NE(text, nullptr) << id;
        // An entry can exist and still be empty or a single character, which doesn't count as a
        // text here.
        EXPECT_GT(std::string(text).size(), 1u) << id;
    }
}

}  // namespace mierdabattle1test
