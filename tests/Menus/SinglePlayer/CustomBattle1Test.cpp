/*
 * Runs the first custom battle page, where the player picks a map from a scrolling list and sets
 * units, rules, weather and time. Selecting a row writes map, side and name to the configuration
 * at once, while the other settings are stored when the player goes forward. The map rows belong
 * to the screen's own list, not to its elements, so scrolling, clipping and mouse handling of the
 * rows are checked apart from the ordinary widgets. Row numbers and map ids are different things:
 * row 42 holds map 131.
 */
#include <gtest/gtest.h>

#include "Config/Config.h"
#include "MapRulesSupport.h"
#include "Menus/Framework/MenuCheckbox.h"
#include "Menus/Framework/MenuComboBox.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuScroll.h"
#include "Menus/Framework/MenuTextBox.h"
#include "Menus/SinglePlayer/CustomBattle1.h"

namespace custombattle1test {

using GameMenu::CBattleMapList;
using GameMenu::CMenuSingleCustomBattle1;
using GameMenu::kBattleMaps;

// Makes the text box's UTF-16 text comparable with plain strings. Each unit outside ASCII becomes
// one '?', so the length in units is kept.
std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) out.push_back(c < 0x80 ? char(c) : '?');
    return out;
}

class CustomBattle1Test : public maprulestest::MapRulesTest {
protected:
    // The Frame after the change lets the page run once before a test touches it.
    void Enter() {
        screen = pages.Add(new CMenuSingleCustomBattle1(&pages));
        ASSERT_TRUE(pages.ChangeScreen(CMenuSingleCustomBattle1::kName));
        Frame();
    }
    const CBattleMapList& List() const { return screen->GetMapList(); }
    // The index is not checked and the button belongs to the list, so this is for use between a
    // build and the next Release.
    GameMenu::CMenuButton& Row(int i) const { return *List().GetButtons()[std::size_t(i)]; }

    CMenuSingleCustomBattle1* screen = nullptr;
};

TEST_F(CustomBattle1Test, BuildListsEveryMapAndSelectsTheFirst) {
    // Values that the first map does not have, so the 0 and 3 below must have been written by the
    // build.
    Config().ID_MAPA = 77;
    Config().BANDO = 6;
    Enter();
    const auto& buttons = List().GetButtons();
    ASSERT_EQ(buttons.size(), 57u);
    EXPECT_EQ(List().GetMapCount(), 57);
    EXPECT_EQ(List().GetDescriptions().size(), 57u);
    EXPECT_EQ(List().GetPreviews().size(), 57u);
    // Being disabled is what marks a row as selected, and it also keeps a second click from
    // reaching it.
    EXPECT_TRUE(buttons[0]->IsDisabled()) << "the selected row";
    for (std::size_t i = 1; i < buttons.size(); ++i) EXPECT_TRUE(buttons[i]->IsEnabled()) << i;
    for (const GameMenu::CMenuButton* b : buttons) EXPECT_TRUE(b->IsLatched());
    EXPECT_EQ(Config().ID_MAPA, 0);
    EXPECT_EQ(Config().BANDO, 3);
    EXPECT_EQ(Config().MapName, "Europe 1");
    EXPECT_EQ(Narrow(screen->GetDescriptionBox()->GetSourceText()), "Place: Western Europe\nTerrain: Fields");
    // The map buttons are the screen's own, not elements of the base.
    for (const GameMenu::Element* e : screen->GetElements())
        EXPECT_EQ(std::find(buttons.begin(), buttons.end(), e), buttons.end());
}

TEST_F(CustomBattle1Test, RowsStandInAColumnUnderTheListTop) {
    Enter();
    const CBattleMapList::Rect& r = List().GetListRect();
    // Pixel sizes are cut to whole numbers: 1024 * 0.15 = 153.6 gives a width of 153.
    EXPECT_EQ(r.left, int(1024 * 0.06630859f));
    EXPECT_EQ(r.top, int(768 * 0.26822916f));
    EXPECT_EQ(r.width, int(1024 * 0.15f));
    EXPECT_EQ(r.height, int(768 * 0.4375f));
    const auto& base = List().GetBasePositions();
    ASSERT_EQ(base.size(), 57u);
    for (std::size_t i = 0; i < base.size(); ++i) {
        EXPECT_FLOAT_EQ(base[i].x, 0.06630859f);
        // The first row starts 1/96, or 8 pixels, under the list's top, and rows follow every
        // 1.1/48, or 17.6 pixels. The list is 336 pixels high, so rows 0 to 18 begin inside it and
        // the rest need scrolling.
        EXPECT_NEAR(base[i].y, 0.26822916f + 1.0f / 96.0f + float(i) * 1.1f / 48.0f, 1e-5f) << i;
    }
    EXPECT_NEAR(screen->GetListScroll()->GetFirstArrow().GetX(), 0.06630859f + 0.15f, 1e-5f);
    // Sixteen positions, 0 to 15, are what it takes to bring the last row into the list.
    EXPECT_EQ(screen->GetListScroll()->GetCount(), 16);
    EXPECT_TRUE(screen->GetListScroll()->IsWheelEnabled());
    const C_Sprite2D* preview = List().GetPreviewSprite();
    ASSERT_NE(preview, nullptr);
    EXPECT_NEAR(preview->GetX(), 0.06630859f + 0.165625f, 1e-5f);
    EXPECT_NEAR(preview->GetY(), 0.26822916f + 0.11067708f, 1e-5f);
    EXPECT_EQ(screen->GetUnitsSlider()->GetCount(), 4);
    EXPECT_EQ(screen->GetWeatherCombo()->GetItemCount(), 6);
    EXPECT_EQ(screen->GetTimeCombo()->GetItemCount(), 3);
    // The two drop-down columns, each label then its box.
    EXPECT_NEAR(screen->GetWeatherCombo()->GetSprite(0).GetY(), screen->GetTimeCombo()->GetSprite(0).GetY(), 1e-5f);
    EXPECT_LT(screen->GetWeatherCombo()->GetSprite(0).GetX(), 0.51f);
    EXPECT_GT(screen->GetTimeCombo()->GetSprite(0).GetX(), 0.51f);
    EXPECT_FALSE(screen->GetConfirmationWindow()->IsOpen());
}

TEST_F(CustomBattle1Test, LabelsCarryTheRunningNumberUnlessTheMapHasItsOwnName) {
    Enter();
    const struct {
        int row;
        // The number starts again at 1 in each region: row 22 is the 23rd European map and row 23
        // the first African one. Rows 50, 51 and 56 show a city's name without a number.
        const char* label;
    } cases[] = {{0, "Europe 1"}, {22, "Europe 23"}, {23, "Africa 1"}, {33, "Africa 11"}, {34, "Pacific 1"},
                 {44, "East 1"},  {50, "Berlin"},    {51, "Tokyo"},    {56, "Paris"}};
    for (const auto& c : cases) EXPECT_EQ(Row(c.row).GetName(), c.label) << c.row;
}

TEST_F(CustomBattle1Test, EachRowLoadsItsOwnPreviewAndAMissingOneShowsNothing) {
    // The files must exist before the page is entered, because the previews are loaded when the
    // list is built.
    for (int id : {0, 5, 46, 131}) PutPreview(id);
    Enter();
    const struct {
        int row;
        const char* file;
    } cases[] = {{0, "map000.dds"}, {42, "map131.dds"}, {5, "map005.dds"}, {56, "map046.dds"}, {1, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(FileOf(List().GetPreviews()[std::size_t(c.row)].Get()), c.file) << c.row;
        screen->SelectMap(c.row, kBattleMaps[std::size_t(c.row)].mapId, kBattleMaps[std::size_t(c.row)].playerNation);
        EXPECT_EQ(FileOf(List().GetPreviewSprite()->GetTexture()), c.file) << c.row;
    }
}

TEST_F(CustomBattle1Test, PreviewPathsAndDescriptions) {
    EXPECT_EQ(CBattleMapList::PreviewPath(0), "MainMenu\\Textures\\map000.dds");
    EXPECT_EQ(CBattleMapList::PreviewPath(46), "MainMenu\\Textures\\map046.dds");
    EXPECT_EQ(CBattleMapList::PreviewPath(131), "MainMenu\\Textures\\map131.dds");
    // The name has room for three digits. An id outside that range gives the bare folder, which
    // names no picture.
    EXPECT_EQ(CBattleMapList::PreviewPath(1000), "MainMenu\\Textures\\");
    EXPECT_EQ(CBattleMapList::PreviewPath(-1), "MainMenu\\Textures\\");
    const struct {
        GameMenu::TBattleMapEntry entry;
        const char* text;
    } cases[] = {
        {kBattleMaps[1], "Place: Western Europe\nTerrain: Hills"},
        {kBattleMaps[23], "Place: North Africa\nTerrain: " /* 11673 has no text here */},
        {kBattleMaps[34], "Place: Pacific Ocean\nTerrain: Hills"},
        {kBattleMaps[44], "Place: Eastern Front\nTerrain: Fields"},
        {kBattleMaps[56], "Place: Capitals\nTerrain: Hills"},
        {{300, 0, 12345, 11671, 0, 1}, "Place: Terrain: Fields"},
    };
    for (const auto& c : cases) {
        const std::string text = CBattleMapList::BuildMapDescription(c.entry);
        // Text 11673 is not defined in this test, so only the beginning is compared; rfind with
        // position 0 succeeds at the very start or not at all. The entry with 12345 shows that an
        // unknown place drops its line break along with its name.
        if (c.entry.detailTextId == 11673) {
            EXPECT_EQ(text.rfind(c.text, 0), 0u) << text;
        } else {
            EXPECT_EQ(text, c.text) << c.entry.mapId;
        }
    }
}

TEST_F(CustomBattle1Test, ClickingAnotherMapSelectsItAndFreesTheOld) {
    Enter();
    ClickButton(Row(4));
    EXPECT_EQ(maprulestest::MapRulesTest::SelectedRow(List()), 4);
    EXPECT_TRUE(Row(4).IsDisabled());
    EXPECT_TRUE(Row(0).IsEnabled());
    // The selection is stored at once, without going forward.
    EXPECT_EQ(Config().ID_MAPA, kBattleMaps[4].mapId);
    EXPECT_EQ(Config().BANDO, kBattleMaps[4].playerNation);
    EXPECT_EQ(Config().MapName, "Europe 5");
    EXPECT_EQ(Narrow(screen->GetDescriptionBox()->GetSourceText()), List().GetDescriptions()[4]);
    // The selected one ignores a second click.
    Config().ID_MAPA = -5;
    ClickButton(Row(4));
    EXPECT_EQ(Config().ID_MAPA, -5);
}

TEST_F(CustomBattle1Test, AClickBelowTheListSelectsNothingButMovesReachTheRow) {
    Enter();
    const int bottom = List().GetListRect().top + List().GetListRect().height;
    // Finds the first row that starts at or under the list's lower edge, row 19 with the spacing
    // above. It has a position like the others although it is clipped from view.
    int hidden = 0;
    while (Row(hidden).GetSprite().GetPixelY() < bottom) ++hidden;
    ASSERT_LT(hidden, 57);
    ClickButton(Row(hidden));
    EXPECT_EQ(maprulestest::MapRulesTest::SelectedRow(List()), 0);
    EXPECT_EQ(Config().ID_MAPA, 0);
    // Moves the mouse elsewhere first, so the highlight can come from the following move alone.
    MouseAt(900, 100);
    Frame();
    EXPECT_FALSE(Row(hidden).IsHighlighted());
    MoveOver(Row(hidden));
    EXPECT_TRUE(Row(hidden).IsHighlighted());
}

TEST_F(CustomBattle1Test, ListScrollMovesTheRowsUpAndBack) {
    Enter();
    GameMenu::CMenuScroll* scroll = screen->GetListScroll();
    const auto& base = List().GetBasePositions();
    const struct {
        int position;
        // Each position shifts the rows by 0.06: 7 * 0.06 = 0.42 and 15 * 0.06 = 0.9.
        float shift;
    } cases[] = {{15, 0.9f}, {7, 0.42f}, {0, 0.0f}};
    for (const auto& c : cases) {
        scroll->SetPosition(c.position);
        // Setting the position does not move the rows here, so the test calls the step itself. The
        // rows are placed from their base positions and not from where they stand, so going back
        // to 0 leaves no offset.
        screen->ScrollMapList();
        for (std::size_t i = 0; i < base.size(); ++i) {
            float x = 0, y = 0;
            Row(int(i)).GetPosition(x, y);
            EXPECT_FLOAT_EQ(x, base[i].x);
            EXPECT_NEAR(y, base[i].y - c.shift, 1e-5f) << c.position << " row " << i;
        }
    }
}

TEST_F(CustomBattle1Test, TheWheelScrollsTheListAndAScrolledRowCanBeChosen) {
    Enter();
    // The mouse stands over the list, which spans about 67 to 220 across and 206 to 542 down.
    MouseAt(100, 300);
    // Eight notches down, at 120 a notch, reach position 15, the last one.
    GameMenu::GetMenuMouse().wheel = -120 * 8;
    Frame();
    EXPECT_EQ(screen->GetListScroll()->GetPosition(), 15);
    float x = 0, y = 0;
    Row(40).GetPosition(x, y);
    // Row 40 starts at about 1.195, under the screen's lower edge. The shift of 0.9 brings it to
    // about 0.295, inside the list, so it can be clicked.
    EXPECT_NEAR(y, List().GetBasePositions()[40].y - 0.9f, 1e-5f);
    ClickButton(Row(40));
    EXPECT_EQ(Config().ID_MAPA, kBattleMaps[40].mapId);
}

TEST_F(CustomBattle1Test, ARowThatDoesNotExistIsIgnoredAndLogged) {
    Enter();
    // Selects a row other than the first, so a bad index that reset the selection would be
    // noticed.
    ClickButton(Row(3));
    for (int index : {57, 1000, -1}) {
        // The id 999 and side 1 come with a bad index, and none of the three may reach the
        // configuration.
        screen->SelectMap(index, 999, 1);
        EXPECT_EQ(Config().ID_MAPA, kBattleMaps[3].mapId) << index;
        EXPECT_EQ(Config().BANDO, kBattleMaps[3].playerNation) << index;
        EXPECT_EQ(maprulestest::MapRulesTest::SelectedRow(List()), 3) << index;
    }
    EXPECT_NE(LogText().find("Map row 57 does not exist"), std::string::npos) << LogText();
    EXPECT_NE(LogText().find("Map row -1 does not exist"), std::string::npos);
}

TEST_F(CustomBattle1Test, TheSliderAndBoxesStartFromTheConfiguration) {
    const struct {
        float units;
        int position;
    } cases[] = {{0.5f, 0}, {1.0f, 1}, {2.0f, 2}, {3.0f, 3}, {1.5f, 1}, {0.0f, 1}};
    for (const auto& c : cases) {
        Config().NUMBER_OF_UNITS = c.units;
        // Fuel and ammo get opposite values, as do morale and mines, so a box tied to its
        // partner's setting would fail. Both states of each box occur over the cases.
        Config().ACTIVE_FUEL = c.position % 2 == 0;
        Config().ACTIVE_AMMO = c.position % 2 == 1;
        Config().ACTIVE_MORAL = c.position >= 2;
        Config().ACTIVE_MINES = c.position < 2;
        // Removes the page of the previous round, so the new one has to read the configuration
        // again.
        pages.screens.clear();
        pages.current = nullptr;
        Enter();
        EXPECT_EQ(screen->GetUnitsSlider()->GetPosition(), c.position) << c.units;
        EXPECT_EQ(screen->GetFuelBox()->IsChecked(), Config().ACTIVE_FUEL);
        EXPECT_EQ(screen->GetAmmoBox()->IsChecked(), Config().ACTIVE_AMMO);
        EXPECT_EQ(screen->GetMoraleBox()->IsChecked(), Config().ACTIVE_MORAL);
        EXPECT_EQ(screen->GetMinesBox()->IsChecked(), Config().ACTIVE_MINES);
        EXPECT_EQ(screen->GetWeatherCombo()->GetSelectedIndex(), 0);
        EXPECT_EQ(screen->GetTimeCombo()->GetSelectedIndex(), 0);
    }
}

TEST_F(CustomBattle1Test, ForwardStoresTheRulesWeatherAndTimeThenGoesToTheSides) {
    Config().SetUseMenuWeather(false);
    Enter();
    const struct {
        int position;
        float units;
        int weather, time;
        bool boxes;
    } cases[] = {{0, 0.5f, 3, 2, true}, {3, 3.0f, 5, 0, false}, {2, 2.0f, 0, 1, true}};
    for (const auto& c : cases) {
        screen->GetUnitsSlider()->SetPosition(c.position);
        screen->GetWeatherCombo()->SetSelectedIndex(c.weather);
        screen->GetTimeCombo()->SetSelectedIndex(c.time);
        for (GameMenu::CMenuCheckbox* box :
             {screen->GetFuelBox(), screen->GetAmmoBox(), screen->GetMoraleBox(), screen->GetMinesBox()})
            box->SetChecked(c.boxes);
        // Forward. The change to the next page is recorded, and the later rounds go on clicking
        // this same screen.
        ClickFraction(0.9f, 0.8f);
        EXPECT_EQ(pages.Last(), "CustomBattle2");
        EXPECT_FLOAT_EQ(Config().NUMBER_OF_UNITS, c.units);
        EXPECT_EQ(Config().WeatherType, c.weather);
        EXPECT_EQ(Config().TimeOfDay, c.time);
        EXPECT_EQ(Config().ACTIVE_FUEL, c.boxes);
        EXPECT_EQ(Config().ACTIVE_AMMO, c.boxes);
        EXPECT_EQ(Config().ACTIVE_MORAL, c.boxes);
        EXPECT_EQ(Config().ACTIVE_MINES, c.boxes);
        EXPECT_FALSE(Config().UseMenuWeather()) << "a later step sets it";
    }
}

TEST_F(CustomBattle1Test, BackAndEscapeStoreNoRuleButKeepTheMap) {
    Config().NUMBER_OF_UNITS = 1.0f;
    Config().ACTIVE_FUEL = true;
    Config().WeatherType = 0;
    Enter();
    // Position 10 shifts the rows up by 0.6, which puts row 38 about 0.28 under the list's top,
    // where it can be clicked.
    screen->GetListScroll()->SetPosition(10);
    screen->ScrollMapList();
    ClickButton(Row(38));
    screen->GetUnitsSlider()->SetPosition(3);
    screen->GetFuelBox()->SetChecked(false);
    screen->GetWeatherCombo()->SetSelectedIndex(4);
    ClickFraction(0.05f, 0.8f);
    EXPECT_EQ(pages.Last(), "SinglePlayer");
    EXPECT_TRUE(PressKey(27));
    // Entering, Back and Escape make three changes; Escape asks for the same page as Back.
    EXPECT_EQ(pages.changes.size(), 3u);
    EXPECT_EQ(pages.Last(), "SinglePlayer");
    EXPECT_FLOAT_EQ(Config().NUMBER_OF_UNITS, 1.0f);
    EXPECT_TRUE(Config().ACTIVE_FUEL);
    EXPECT_EQ(Config().WeatherType, 0);
    // Row 38 holds map 104 with side 0. It was stored by the click on the row, so going back does
    // not undo it.
    EXPECT_EQ(Config().ID_MAPA, 104);
    EXPECT_EQ(Config().BANDO, 0);
}

TEST_F(CustomBattle1Test, AnOpenDropDownLeavesTheMapRowsTheirMovesAndClicks) {
    Enter();
    GameMenu::CMenuComboBox* weather = screen->GetWeatherCombo();
    ClickHead(*weather);
    ASSERT_TRUE(weather->IsOpen());
    MoveOver(Row(6));
    EXPECT_TRUE(Row(6).IsHighlighted());
    EXPECT_TRUE(weather->IsOpen());
    ClickButton(Row(6));
    // The open list does not hold back the click, and the map changes while the drop-down is in
    // use.
    EXPECT_EQ(Config().ID_MAPA, kBattleMaps[6].mapId);
}

TEST_F(CustomBattle1Test, TheRowsAreDrawnInsideTheListScissorAndThePreviewAfter) {
    PutPreview(0);
    Enter();
    // Clears what entering the page drew, so the search below sees a single frame.
    canvas.draws.clear();
    Frame();
    const auto& draws = canvas.draws;
    auto scissor = std::find_if(draws.begin(), draws.end(), [](const menutest::Draw& d) {
        return d.kind == menutest::Draw::Scissor;
    });
    ASSERT_NE(scissor, draws.end());
    const CBattleMapList::Rect& r = List().GetListRect();
    EXPECT_EQ(scissor->x, r.left);
    EXPECT_EQ(scissor->y, r.top);
    // For a scissor record, right and bottom hold the width and height, not the far corner.
    EXPECT_EQ(scissor->right, r.width);
    EXPECT_EQ(scissor->bottom, r.height);
    auto off = std::find_if(scissor, draws.end(), [](const menutest::Draw& d) {
        return d.kind == menutest::Draw::NoScissor;
    });
    ASSERT_NE(off, draws.end());
    int labels = 0;
    for (auto it = scissor; it != off; ++it)
        if (it->kind == menutest::Draw::TextInRect && it->text == "Europe 1") ++labels;
    EXPECT_EQ(labels, 2) << "shadow and caption";
    const menutest::Draw* first = canvas.FindText("Europe 1");
    ASSERT_NE(first, nullptr);
    // The first drawing of the label in the whole frame comes after the scissor was set, so no
    // earlier copy escaped the clipping.
    EXPECT_GT(first - draws.data(), scissor - draws.begin()) << "no row drawn outside the scissor";
    // The search starts where the scissor ends, because the preview lies outside the list and
    // would be cut off by it.
    auto preview = std::find_if(off, draws.end(), [&](const menutest::Draw& d) {
        return d.kind == menutest::Draw::Sprite && d.texture == List().GetPreviewSprite()->GetTexture();
    });
    EXPECT_NE(preview, draws.end());
    EXPECT_EQ(framesBegun, framesEnded);
}

// A derived screen's versions run from the buttons.
class DerivedScreen : public CMenuSingleCustomBattle1 {
public:
    using CMenuSingleCustomBattle1::CMenuSingleCustomBattle1;
    // Neither override calls the base, so a click that reaches them stores no rule and changes no
    // page.
    void OnConfirm() override { ++confirms; }
    void OnForward() override { ++forwards; }
    int confirms = 0, forwards = 0;
};

TEST_F(CustomBattle1Test, ForwardAndYesCallTheVirtualOperations) {
    auto* derived = pages.Add(new DerivedScreen(&pages));
    // Row and List go through this pointer, so the fixture's helpers work on the derived screen
    // too.
    screen = derived;
    ASSERT_TRUE(pages.ChangeScreen(CMenuSingleCustomBattle1::kName));
    Frame();
    ClickFraction(0.9f, 0.8f);
    EXPECT_EQ(derived->forwards, 1);
    // The single change is the entry to this page.
    EXPECT_TRUE(pages.changes.size() == 1u) << "the derived forward goes nowhere";
    GameMenu::CMenuConfirmationWindow* window = derived->GetConfirmationWindow();
    window->Open("", -1);
    // While the window is open the map rows take no click.
    ClickButton(Row(2));
    EXPECT_EQ(Config().ID_MAPA, 0);
    EXPECT_TRUE(window->IsOpen()) << "a click beside its buttons leaves it open";
    // Button 0 is Yes: it runs the derived OnConfirm and closes the window.
    ClickButton(*window->GetButtons()[0]);
    EXPECT_EQ(derived->confirms, 1);
    EXPECT_FALSE(window->IsOpen());
    // Called directly, this ends in OnConfirm as well, so the count goes up to 2.
    derived->OnLeaveConfirmed();
    EXPECT_EQ(derived->confirms, 2);
}

TEST_F(CustomBattle1Test, ARebuildAfterReleaseListsEachMapOnce) {
    Enter();
    // Chooses another row, to show that a rebuild starts again from the first map and does not
    // take up the old choice.
    ClickButton(Row(9));
    screen->Release();
    // Release empties the list's buttons and texts. Without that the rebuild would add 57 more
    // rows to the old ones.
    EXPECT_TRUE(List().GetButtons().empty());
    EXPECT_TRUE(List().GetDescriptions().empty());
    pages.current = nullptr;
    ASSERT_TRUE(pages.ChangeScreen(CMenuSingleCustomBattle1::kName));
    Frame();
    ASSERT_EQ(List().GetButtons().size(), 57u);
    EXPECT_EQ(List().GetDescriptions().size(), 57u);
    EXPECT_EQ(List().GetBasePositions().size(), 57u);
    EXPECT_EQ(maprulestest::MapRulesTest::SelectedRow(List()), 0);
    // A click after the rebuild shows that the new buttons are connected, beyond their number
    // being right.
    ClickButton(Row(1));
    EXPECT_EQ(Narrow(screen->GetDescriptionBox()->GetSourceText()), "Place: Western Europe\nTerrain: Hills");
}

}  // namespace custombattle1test
