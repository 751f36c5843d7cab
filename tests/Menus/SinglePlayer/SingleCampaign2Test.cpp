/*
 * Exercises the campaign rules screen: its starting values, layout, the links between difficulty,
 * rigour and rule set, and what start, back and a rebuild do to the configuration. The screen
 * keeps its own copy of the choices in its widgets, and only the start writes them to the shared
 * configuration. Tests therefore compare two snapshots, Shown for the widgets and Configured for
 * the configuration, which list the values in the same order. SetUp only adds the screen; it is
 * built when Enter first changes to it, so configuration meant for the build has to be set before
 * that.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Menus/Framework/MenuButton.h"
#include "Menus/Framework/MenuCheckbox.h"
#include "Menus/Framework/MenuComboBox.h"
#include "Menus/Framework/MenuScroll.h"
#include "Menus/Framework/MenuTextBox.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/Settings/SettingsGameBattle.h"
#include "Menus/Settings/SettingsTestSupport.h"
#include "Menus/SinglePlayer/CampaignPageSupport.h"
#include "Menus/SinglePlayer/HubCampaignSupport.h"
#include "Menus/SinglePlayer/SingleCampaign.h"
#include "Menus/SinglePlayer/SingleCampaign2.h"

namespace singlecampaign2test {

using GameMenu::CMenuButton;
using GameMenu::CMenuCheckbox;
using GameMenu::CMenuComboBox;
using GameMenu::CMenuSingleCampaign2;
using hubcampaigntest::Joined;
using hubcampaigntest::TextOf;

// The pictures made for each test, so that their references can be counted. The rebuild test
// expects at least one use of every picture counted, so a name the screen does not hold would make
// it fail.
const char* const kTextures[] = {
    "buttonBackground.dds", "buttonBackgroundHovered.dds", "backButton.dds", "backButtonHovered.dds",
    "Forwardbutton.dds", "ForwardbuttonHovered.dds", "TitIzq.dds", "TitCen.dds", "TitDch.dds", "VenSupIzq.dds",
    "VenIzq.dds", "VenInfIzq.dds", "VenSupDch.dds", "VenDch.dds", "VenInfDch.dds", "VenSup.dds", "VenInf.dds",
    "VenCent.dds", "VenSupIzq2.dds", "VenIzq2.dds", "VenInfIzq2.dds", "VenSupDch2.dds", "VenDch2.dds",
    "VenInfDch2.dds", "VenSup2.dds", "VenInf2.dds", "VenCent2.dds", "scrollHorizontal.dds",
    "scrollHorizontalHovered.dds", "scrollLeftArrow.dds", "scrollLeftArrowHovered.dds", "scrollRightArrow.dds",
    "scrollRightArrowHovered.dds", "scrollMarkerH.dds", "scrollMarkerHoveredH.dds", "scrollValuesHb.dds",
    "scrollValuesHbHovered.dds", "elementBackgroundMarco.dds", "elementBackgroundMarcoHovered.dds",
    "elementBackground.dds", "elementBackgroundHovered.dds", "comboboxDownArrow.dds",
    "comboboxDownArrowHovered.dds", "checkboxEnabled.dds", "checkboxEnabledHovered.dds", "checkboxDisabled.dds",
    "checkboxDisabledHovered.dds", "scrollVertical.dds", "scrollVerticalHovered.dds", "scrollUpArrow.dds",
    "scrollUpArrowHovered.dds", "scrollDownArrow.dds", "scrollDownArrowHovered.dds", "scrollMarkerV.dds",
    "scrollMarkerHoveredV.dds"};

// The rules the screen edits, in one order: the boxes, then the speed and the army size.
struct Rules {
    // Indices 0 to 14 are the rules a rule set changes, 15 is map rotation, 16 the advisor, 17 the
    // speed and 18 the slider position. Tests index into this directly, so a box added in the
    // middle shifts them.
    std::vector<int> values;
    bool operator==(const Rules&) const = default;
};

class SingleCampaign2Test : public campaignpagetest::CampaignPageTest {
protected:
    void SetUp() override {
        CampaignPageTest::SetUp();
        hubcampaigntest::LoadTextRanges({{11450, 11520}, {11579, 11596}, {11700, 11705}, {11799, 11839},
                                         {13000, 13006}, {13500, 13512}, {21690, 21741}});
        for (const char* name : kTextures) pictures.Make(name);
        // Texts and pictures are in place before the screen is added, and it stays unbuilt until a
        // test enters it.
        screen = pages.Add(new CMenuSingleCampaign2(&pages));
    }
    void TearDown() override {
        // The pictures are let go before the base class tears down, not later when the fixture's
        // members are destroyed.
        pictures.Clear();
        CampaignPageTest::TearDown();
    }
    void Enter() {
        ASSERT_TRUE(pages.ChangeScreen(CMenuSingleCampaign2::kName));
        Frame();
    }
    // This overload hides the base class's version that takes a screen, hence the qualified call.
    // After it the next Enter builds the screen anew.
    void LeaveAndRelease() { CampaignPageTest::LeaveAndRelease(screen); }
    // Finds an element by the id of its text and not by position, so it does not depend on the
    // drawing order. Callers check for null where the element's presence is itself under test.
    CMenuButton* ButtonNamed(int textId) const { return campaignpagetest::ElementNamed<CMenuButton>(screen, textId); }
    GameMenu::CMenuTitle* TitleNamed(int textId) const {
        return campaignpagetest::ElementNamed<GameMenu::CMenuTitle>(screen, textId);
    }
    // The sixteen rule boxes (not the advisor) in table order, then map rotation.
    std::vector<CMenuCheckbox*> RuleBoxes() const {
        return {screen->GetFogOfWarBox(),    screen->GetOilBox(),           screen->GetRawBox(),
                screen->GetAffinityBox(),    screen->GetMoraleBox(),        screen->GetTechTradeBox(),
                screen->GetAutoArmiesBox(),  screen->GetAutoBuildingsBox(), screen->GetAutoResearchBox(),
                screen->GetAutoTaxBox(),     screen->GetFuelBox(),          screen->GetAmmoBox(),
                screen->GetBattleMoraleBox(), screen->GetMinesBox(),        screen->GetWeatherBox(),
                screen->GetMapRotationBox()};
    }
    // The advisor is put last, which gives it index 16 and so bit 16 of the masks used by
    // Configure.
    std::vector<CMenuCheckbox*> AllBoxes() const {
        std::vector<CMenuCheckbox*> boxes = RuleBoxes();
        boxes.push_back(screen->GetAdvisorBox());
        return boxes;
    }
    Rules Shown() const {
        Rules rules;
        for (CMenuCheckbox* box : AllBoxes()) rules.values.push_back(box->IsChecked());
        rules.values.push_back(screen->GetSpeedCombo()->GetSelectedIndex());
        rules.values.push_back(screen->GetUnitsScroll()->GetPosition());
        return rules;
    }
    // The configuration's values in the same order (the army size as its slider position).
    Rules Configured() {
        // The army size goes through the screen's own conversion, so 3.0 is listed as position 3
        // and can be compared with what Shown reads from the slider.
        const C_Config& c = Config();
        return Rules{{c.FOG_OF_WAR, c.USE_OF_OIL, c.USE_OF_RAW, c.USE_OF_AFFINITY, c.USE_OF_MORAL, c.TRADING_OF_TECH,
                      c.AUTO_ARMIES, c.AUTO_BUILDINGS, c.AUTO_RESEARCH, c.AUTO_TAX, c.ACTIVE_FUEL, c.ACTIVE_AMMO,
                      c.ACTIVE_MORAL, c.ACTIVE_MINES, c.ACTIVE_WEATHER, c.MAP_ROTATION, c.ACTIVE_ADVISOR,
                      c.FAST_UNIT_MOVEMENT, CMenuSingleCampaign2::PositionOfUnits(c.NUMBER_OF_UNITS)}};
    }
    // Fills the configuration from the pattern: box i ticked when bit i of mask is set.
    void Configure(unsigned mask, int speed, float units) {
        C_Config& c = Config();
        bool* fields[] = {&c.FOG_OF_WAR,   &c.USE_OF_OIL,  &c.USE_OF_RAW,    &c.USE_OF_AFFINITY, &c.USE_OF_MORAL,
                          &c.TRADING_OF_TECH, &c.AUTO_ARMIES, &c.AUTO_BUILDINGS, &c.AUTO_RESEARCH, &c.AUTO_TAX,
                          &c.ACTIVE_FUEL, &c.ACTIVE_AMMO, &c.ACTIVE_MORAL,  &c.ACTIVE_MINES,   &c.ACTIVE_WEATHER,
                          &c.MAP_ROTATION, &c.ACTIVE_ADVISOR};
        for (std::size_t i = 0; i < std::size(fields); ++i) *fields[i] = (mask >> i) & 1u;
        c.FAST_UNIT_MOVEMENT = speed;
        c.NUMBER_OF_UNITS = units;
    }
    // Builds the expected text from the same pieces as the screen. Nation names are two ids apart,
    // so nation 3 is text 13506. Rigour 0 names the nation twice, rigour 1 once, and any other
    // rigour has a fixed text without a nation.
    std::string Description(int rigor, int nation) const {
        const std::string name = GameMenu::MenuText(13500 + 2 * nation);
        switch (rigor) {
            case 0: return name + ": " + Joined(11514) + Joined(11515) + name + "\n\n" + Joined(11516);
            case 1: return Joined(11517) + Joined(11515) + name + "\n\n" + Joined(11516);
            default: return Joined(11518);
        }
    }

    hubcampaigntest::MenuPictures pictures;
    CMenuSingleCampaign2* screen = nullptr;
};

TEST_F(SingleCampaign2Test, FirstEntryStartsAtDifficultyTwoRigourOneCustomRulesFromTheConfiguration) {
    struct Case {
        unsigned mask;
        int speed;
        float units;
    };
    // The advisor's own value (bit 16) is never read: the box starts ticked.
    for (const Case& c : {Case{0x0A5A5u, 2, 3.0f}, Case{0x15A5Au, 0, 0.5f}}) {
        Configure(c.mask, c.speed, c.units);
        // Overrides bit 16 of both masks, so a ticked advisor box cannot have come from the
        // configuration.
        Config().ACTIVE_ADVISOR = false;
        Enter();
        EXPECT_EQ(screen->GetDifficultyCombo()->GetSelectedIndex(), 2);
        EXPECT_EQ(screen->GetRigorCombo()->GetSelectedIndex(), 1);
        EXPECT_EQ(screen->GetRuleSetCombo()->GetSelectedIndex(), 3);
        EXPECT_TRUE(screen->GetAdvisorBox()->IsChecked());
        Rules expected = Configured();
        // Index 16 is the advisor, the one value where the screen is meant to differ from the
        // configuration.
        expected.values[16] = 1;
        EXPECT_EQ(Shown(), expected) << c.mask;
        EXPECT_EQ(TextOf(screen->GetDescription()), Description(1, 0));
        EXPECT_EQ(screen->GetTitle(), GameMenu::MenuText(11591));
        // Without the release the second case would meet the screen as the first one left it, and
        // its configuration would not be loaded.
        LeaveAndRelease();
    }
}

TEST_F(SingleCampaign2Test, TheElementsStandWhereTheLayoutPutsThem) {
    Enter();
    struct Place {
        int labelId;
        float x, y;
    };
    // 1.67 times a 200 pixel width plus 10.24 pixels of margin gives about 344 pixels on a 1024
    // pixel wide screen.
    const float x0 = 1.67f * 0.1953125f + 0.01f;
    // Positions are fractions of the screen. Rows within a column are 0.045 apart, about 35 pixels
    // at a height of 768, so the tolerance of 2 pixels allows for rounding but not for a label in
    // the wrong row.
    const Place places[] = {{11580, 0.01f, 0.27f},           {11590, 0.01f, 0.3325f},
                            {11824, 0.055f, 0.6853646f},     {11586, x0, 0.27f},
                            {11799, x0, 0.3325f},            {11814, x0 + 0.465f, 0.3325f},
                            {11801, x0 + 0.005f, 0.3775f},   {11806, x0 + 0.005f, 0.6025f},
                            {11808, x0 + 0.005f, 0.6925f},   {11809, 0.5648047f, 0.3775f},
                            {11810, 0.5698047f, 0.4225f},    {11813, 0.5698047f, 0.5575f},
                            {11815, x0 + 0.465f, 0.3775f},   {11816, 0.8036719f, 0.4675f},
                            {11834, 0.8036719f, 0.6925f}};
    for (const Place& p : places) {
        const GameMenu::CMenuTitle* label = TitleNamed(p.labelId);
        ASSERT_NE(label, nullptr) << p.labelId;
        EXPECT_NEAR(label->GetLeftPiece().GetPixelX(), p.x * 1024.0f, 2.0f) << p.labelId;
        EXPECT_NEAR(label->GetLeftPiece().GetPixelY(), p.y * 768.0f, 2.0f) << p.labelId;
    }
    const C_Sprite2D& corner = screen->GetDescription()->GetPiece(GameMenu::CMenuTextBox::kTopLeft);
    EXPECT_NEAR(corner.GetPixelX(), 0.01f * 1024.0f, 1.0f);
    EXPECT_NEAR(corner.GetPixelY(), 0.36375f * 768.0f, 1.0f);
    // The three lists are drawn last, the difficulty last of all.
    const std::vector<GameMenu::Element*>& elements = screen->GetElements();
    ASSERT_GE(elements.size(), 3u);
    // Elements later in the list are drawn over earlier ones, so an opened list covers the
    // controls beneath it. Adding an element after these three would break that.
    EXPECT_EQ(elements[elements.size() - 1], screen->GetDifficultyCombo());
    EXPECT_EQ(elements[elements.size() - 2], screen->GetRigorCombo());
    EXPECT_EQ(elements[elements.size() - 3], screen->GetRuleSetCombo());
    // Text 11510 belongs to the back button and 11508 to the start button; later tests click them
    // by these ids.
    ASSERT_NE(ButtonNamed(11510), nullptr);
    ASSERT_NE(ButtonNamed(11508), nullptr);
    EXPECT_EQ(ButtonNamed(11508)->GetSprite().GetPixelX(), int(0.875f * 1024));
    EXPECT_EQ(ButtonNamed(11508)->GetToolTip(), 21691);
}

TEST_F(SingleCampaign2Test, ADifficultySelectsItsRigourAndRuleSet) {
    // Rows: the sixteen rule boxes for rule sets 0, 1 and 2 (map rotation last, never changed).
    const std::vector<int> ticks[3] = {{0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0},
                                       {1, 0, 1, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 1, 1},
                                       {1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1}};
    Config().MAP_ROTATION = false;
    // Slider position 3 and speed 2 are loaded at entry, so the value 1 expected for both below
    // has to come from the rule set.
    Config().NUMBER_OF_UNITS = 3.0f;
    Config().FAST_UNIT_MOVEMENT = 2;
    Enter();
    // The screen opens at difficulty 2, so the order begins with 3 to make the first pick a real
    // change.
    for (int difficulty : {3, 4, 0, 1, 2}) {
        SCOPED_TRACE("difficulty " + std::to_string(difficulty));
        // Difficulties 2, 3 and 4 share rigour 2 and rule set 2; 0 and 1 have their own.
        const int level = difficulty < 2 ? difficulty : 2;
        // The advisor is switched between passes, ticked for even difficulties, to show that a
        // rule set leaves it as the player had it.
        screen->GetAdvisorBox()->SetChecked(difficulty % 2 == 0);
        // Difficulty 2 is reached by way of 1, so that picking it is always a change of selection.
        Pick(screen->GetDifficultyCombo(), difficulty == 2 ? 1 : difficulty);
        if (difficulty == 2) Pick(screen->GetDifficultyCombo(), 2);
        EXPECT_EQ(screen->GetRigorCombo()->GetSelectedIndex(), level);
        EXPECT_EQ(screen->GetRuleSetCombo()->GetSelectedIndex(), level);
        const std::vector<CMenuCheckbox*> boxes = RuleBoxes();
        for (std::size_t i = 0; i < 15; ++i) EXPECT_EQ(boxes[i]->IsChecked(), ticks[level][i] == 1) << i;
        EXPECT_FALSE(screen->GetMapRotationBox()->IsChecked());
        EXPECT_EQ(screen->GetAdvisorBox()->IsChecked(), difficulty % 2 == 0);
        EXPECT_EQ(screen->GetSpeedCombo()->GetSelectedIndex(), 1);
        EXPECT_EQ(screen->GetUnitsScroll()->GetPosition(), 1);
        EXPECT_EQ(TextOf(screen->GetDescription()), Description(level, 0));
        // The rule set stays as chosen in the frames after.
        Frame();
        EXPECT_EQ(screen->GetRuleSetCombo()->GetSelectedIndex(), level);
    }
}

TEST_F(SingleCampaign2Test, AnyToggledBoxGivesTheCustomRuleSetFromTheNextFrame) {
    Enter();
    const std::vector<CMenuCheckbox*> boxes = AllBoxes();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE("box " + std::to_string(i));
        // Starts from one of the rule sets 0 to 2, never from custom, so the later change to 3 is
        // visible.
        Pick(screen->GetRuleSetCombo(), int(i % 3));
        const Rules before = Shown();
        const C_Sprite2D& sprite = boxes[i]->GetSprite();
        ClickPixel(sprite.GetPixelX() + 8, sprite.GetPixelY() + 8);
        // The click toggles the box in its own frame, but the rule set is only compared in the
        // following one, so it still shows the old choice here.
        EXPECT_EQ(screen->GetRuleSetCombo()->GetSelectedIndex(), int(i % 3));
        MouseAt(0, 0);
        Frame();
        EXPECT_EQ(screen->GetRuleSetCombo()->GetSelectedIndex(), 3);
        Rules expected = before;
        // Only the clicked box may differ: going over to custom must not load or reset the other
        // values.
        expected.values[i] = !expected.values[i];
        EXPECT_EQ(Shown(), expected);
    }
}

TEST_F(SingleCampaign2Test, TheRigourDescriptionFollowsTheChoiceAndTheNation) {
    pages.Add(new GameMenu::CMenuSingleCampaign(&pages));
    // The pictures for the two nations chosen below, 3 and 5.
    for (const char* name : {"MainMenu_Vorodan03.dds", "MainMenu_Vorodan05.dds"}) pictures.Make(name);
    ASSERT_TRUE(pages.ChangeScreen("SingleCampaign"));
    Frame();
    auto* start = static_cast<GameMenu::CMenuSingleCampaign*>(pages.GetScreen("SingleCampaign"));
    start->SelectNation(3);
    Enter();
    // The screen opens with rigour 1, so each pick in this order changes the selection. It ends on
    // 0, the text that begins with the nation's name, which the next check needs.
    for (int rigor : {0, 2, 1, 0}) {
        Pick(screen->GetRigorCombo(), rigor);
        EXPECT_EQ(TextOf(screen->GetDescription()), Description(rigor, 3)) << rigor;
    }
    // The nation text is the chosen nation's, before ": " and after the middle part.
    EXPECT_EQ(TextOf(screen->GetDescription()).rfind(GameMenu::MenuText(13506), 0), 0u);
    // Key 27 is Escape, which leaves for the nation screen without releasing this one.
    EXPECT_TRUE(PressKey(27));
    EXPECT_EQ(pages.Last(), "SingleCampaign");
    start->SelectNation(5);
    Enter();
    // The screen was not rebuilt, so the rigour is still the 0 picked before. Only the text and
    // the remembered nation follow the new choice of nation 5.
    EXPECT_EQ(screen->GetRigorCombo()->GetSelectedIndex(), 0);
    EXPECT_EQ(TextOf(screen->GetDescription()), Description(0, 5));
    EXPECT_EQ(screen->GetRememberedNation(), 5);
}

TEST_F(SingleCampaign2Test, ANationOutsideTheSevenDescribesNationZero) {
    Enter();
    // Valid nations are 0 to 6. 7 is the first value past the end, -1 lies below the range and 40
    // is far outside.
    for (int bad : {7, -1, 40}) {
        Config().BANDO = bad;
        Frame();
        // The description is renewed by a change of rigour. On the first pass that is 1 to 0;
        // later passes start at 0, so 2 is picked in between.
        Pick(screen->GetRigorCombo(), bad == 7 ? 0 : 2);
        Pick(screen->GetRigorCombo(), 0);
        EXPECT_EQ(TextOf(screen->GetDescription()), Description(0, 0)) << bad;
    }
    EXPECT_NE(LogText().find("No such nation: 40"), std::string::npos);
}

TEST_F(SingleCampaign2Test, AnArmySizeOfNoneOfTheFourLeavesTheSliderAndStartWritesItsPosition) {
    struct Case {
        float atEntry;   // NUMBER_OF_UNITS when the screen is built
        int shown;       // the slider after the entry and after 1.5 is loaded
        float written;   // NUMBER_OF_UNITS after the start
    };
    // Built with 1.5 the slider keeps the rule set's position 1.
    for (const Case& c : {Case{2.0f, 2, 2.0f}, Case{1.5f, 1, 1.0f}, Case{0.5f, 0, 0.5f}}) {
        Config().NUMBER_OF_UNITS = c.atEntry;
        Enter();
        EXPECT_EQ(screen->GetUnitsScroll()->GetPosition(), c.shown) << c.atEntry;
        Config().NUMBER_OF_UNITS = 1.5f;
        // Loads a second time into a built screen, where the slider holds the case's own position
        // and not just the one from the build.
        screen->LoadFromConfig();
        EXPECT_EQ(screen->GetUnitsScroll()->GetPosition(), c.shown) << c.atEntry;
        ClickSprite(ButtonNamed(11508)->GetSprite());
        EXPECT_EQ(pages.Last(), "GAME_MGR");
        // The start writes the slider's value and not the one loaded: in the second case 1.5
        // becomes 1.0. Exact comparison works because the expected values have exact float forms.
        EXPECT_EQ(Config().NUMBER_OF_UNITS, c.written) << c.atEntry;
        LeaveAndRelease();
    }
}

TEST_F(SingleCampaign2Test, StartWritesEveryChoiceThenLeavesForTheCampaign) {
    struct Case {
        unsigned mask;
        int difficulty, rigor, speed, units;
    };
    for (const Case& c : {Case{0x1A5A5u, 4, 0, 2, 0}, Case{0x05A5Au, 0, 2, 0, 3}}) {
        SCOPED_TRACE(c.mask);
        // The configuration starts with every box opposite to the case, and the values below also
        // differ from its choices. A field the start fails to write therefore shows up.
        Configure(~c.mask, 1, 1.0f);
        Config().BANDO = 4;
        Config().HISTORIC_RIGOR = 1;
        Config().difficulty = 2;
        Config().INTERFACE_MODE = 2;
        Config().SetUseMenuWeather(true);
        Enter();
        screen->GetDifficultyCombo()->SetSelectedIndex(c.difficulty);
        screen->GetRigorCombo()->SetSelectedIndex(c.rigor);
        screen->GetSpeedCombo()->SetSelectedIndex(c.speed);
        screen->GetUnitsScroll()->SetPosition(c.units);
        const std::vector<CMenuCheckbox*> boxes = AllBoxes();
        // The boxes are set after the difficulty, so the mask has the last word even if choosing a
        // difficulty applies a rule set.
        for (std::size_t i = 0; i < boxes.size(); ++i) boxes[i]->SetChecked((c.mask >> i) & 1u);
        const Rules chosen = Shown();
        ClickSprite(ButtonNamed(11508)->GetSprite());
        EXPECT_EQ(pages.Last(), "GAME_MGR");
        EXPECT_EQ(Configured(), chosen);
        EXPECT_EQ(Config().difficulty, c.difficulty);
        EXPECT_EQ(Config().HISTORIC_RIGOR, c.rigor);
        // The start moves the interface mode from 2 to 0 and switches menu weather off, while the
        // side stays as the nation screen left it.
        EXPECT_EQ(Config().INTERFACE_MODE, 0);
        EXPECT_FALSE(Config().UseMenuWeather());
        EXPECT_EQ(Config().BANDO, 4);
        // In memory only.
        EXPECT_EQ(ReadConfig(), Defaults());
        LeaveAndRelease();
    }
}

TEST_F(SingleCampaign2Test, NothingReachesTheConfigurationBeforeStartAndBackKeepsTheChoices) {
    Configure(0x0F0F0u, 0, 2.0f);
    Enter();
    // Taken after entering and before the first change, so it is the state that has to last until
    // the end of the test.
    const Rules configured = Configured();
    const int rigor = Config().HISTORIC_RIGOR, difficulty = Config().difficulty;
    // Picking a difficulty also changes the rule boxes, the speed and the slider, so many values
    // move on the screen at once while the configuration stays still.
    Pick(screen->GetDifficultyCombo(), 3);
    Pick(screen->GetRigorCombo(), 0);
    ClickSprite(screen->GetFogOfWarBox()->GetSprite());
    ClickSprite(screen->GetAdvisorBox()->GetSprite());
    Pick(screen->GetSpeedCombo(), 2);
    const Rules chosen = Shown();
    EXPECT_EQ(Configured(), configured);
    EXPECT_EQ(Config().HISTORIC_RIGOR, rigor);
    EXPECT_EQ(Config().difficulty, difficulty);
    EXPECT_EQ(Config().INTERFACE_MODE, 2);
    // Escape, as Back, returns to the nation screen; the choices stay on this one.
    EXPECT_TRUE(PressKey(27));
    EXPECT_EQ(pages.Last(), "SingleCampaign");
    ClickSprite(ButtonNamed(11510)->GetSprite());
    EXPECT_EQ(pages.Last(), "SingleCampaign");
    // Forgetting the current page makes Enter go through a full change of screen. As the screen is
    // still built, it must keep its choices and not load the configuration again.
    pages.current = nullptr;
    Enter();
    EXPECT_EQ(Shown(), chosen);
    EXPECT_EQ(screen->GetDifficultyCombo()->GetSelectedIndex(), 3);
    EXPECT_EQ(screen->GetRigorCombo()->GetSelectedIndex(), 0);
    EXPECT_EQ(Configured(), configured);
    EXPECT_EQ(ReadConfig(), Defaults());
}

TEST_F(SingleCampaign2Test, TheBattleSettingsPageRefreshesOnlyABuiltRulesScreen) {
    auto* battle = pages.Add(new GameMenu::CMenuSettingsGameBattle(&pages));
    ASSERT_TRUE(pages.ChangeScreen(GameMenu::CMenuSettingsGame::kBattleScreen));
    Frame();
    // Not built: nothing to fill, and nothing starts.
    battle->GetFuelBox()->SetChecked(!Config().ACTIVE_FUEL);
    battle->ApplyChanges();
    EXPECT_FALSE(screen->IsBuilt());
    // Called directly on the unbuilt screen, these have no widgets to work on. Each must return
    // without building the screen or leaving for the campaign.
    screen->LoadFromConfig();
    screen->StartCampaign();
    screen->Update();
    EXPECT_FALSE(screen->IsBuilt());
    EXPECT_NE(pages.Last(), "GAME_MGR");
    // Built: the page's new values show at once, as custom rules with rigour 1.
    Enter();
    // Rule set 0 and rigour 2 are picked so that the refresh has to move both, to 3 and 1.
    Pick(screen->GetRuleSetCombo(), 0);
    Pick(screen->GetRigorCombo(), 2);
    ASSERT_TRUE(pages.ChangeScreen(GameMenu::CMenuSettingsGame::kBattleScreen));
    Frame();
    // The page is fetched again by name after the change of screen, and its fuel box is checked
    // before use because widgets exist only on a built page.
    battle = static_cast<GameMenu::CMenuSettingsGameBattle*>(pages.GetScreen(GameMenu::CMenuSettingsGame::kBattleScreen));
    ASSERT_NE(battle->GetFuelBox(), nullptr);
    // Two rounds flip each value and flip it back, so both ticked and clear are passed on.
    for (int round = 0; round < 2; ++round) {
        battle->GetFuelBox()->SetChecked(!Config().ACTIVE_FUEL);
        battle->GetMapRotationBox()->SetChecked(!Config().MAP_ROTATION);
        battle->ApplyChanges();
        EXPECT_EQ(screen->GetFuelBox()->IsChecked(), Config().ACTIVE_FUEL);
        EXPECT_EQ(screen->GetMapRotationBox()->IsChecked(), Config().MAP_ROTATION);
        EXPECT_EQ(screen->GetRuleSetCombo()->GetSelectedIndex(), 3);
        EXPECT_EQ(screen->GetRigorCombo()->GetSelectedIndex(), 1);
        EXPECT_EQ(TextOf(screen->GetDescription()), Description(1, 0));
    }
}

TEST_F(SingleCampaign2Test, RebuildingHoldsOneReferencePerTextureMember) {
    Enter();
    // Counts the references to each picture after the first build, as the measure for the second
    // one.
    const std::map<std::string, int> built = pictures.Uses();
    for (const auto& [name, uses] : built) EXPECT_GE(uses, 1) << name;
    screen->Release();
    // Release has to give back each reference; one left over would also make the counts differ
    // after the rebuild.
    for (const auto& [name, uses] : pictures.Uses()) EXPECT_EQ(uses, 0) << name;
    EXPECT_EQ(screen->GetRuleSetCombo(), nullptr);
    // OnEnter builds the released screen again. Equal counts mean that nothing is taken twice and
    // nothing is left out.
    ASSERT_TRUE(screen->OnEnter());
    EXPECT_EQ(pictures.Uses(), built);
}

// A screen built on this one starts and applies rule sets its own way.
class DerivedRules : public CMenuSingleCampaign2 {
public:
    using CMenuSingleCampaign2::CMenuSingleCampaign2;
    void ApplyRuleSet(int ruleSet) override {
        applied.push_back(ruleSet);
        CMenuSingleCampaign2::ApplyRuleSet(ruleSet);
    }
    void StartCampaign() override { ++starts; }
    std::vector<int> applied;
    int starts = 0;
};

TEST_F(SingleCampaign2Test, ADerivedScreenReplacesStartAndTheRuleSets) {
    // SetUp has already added the plain screen under this name, so it is removed first. The
    // fixture's pointer is set to the derived screen before anything uses it again.
    pages.screens.erase(CMenuSingleCampaign2::kName);
    auto* derived = pages.Add(new DerivedRules(&pages));
    screen = derived;
    Enter();
    // The build applies rule set 2 once, before the configuration's values are laid over it. That
    // is where slider position 1 comes from when the configured army size matches none of the
    // four.
    EXPECT_EQ(derived->applied, std::vector<int>{2});
    Pick(screen->GetDifficultyCombo(), 3);
    // Difficulty 3 also stands for rule set 2, so the same number is added a second time.
    EXPECT_EQ(derived->applied, (std::vector<int>{2, 2}));
    ClickSprite(ButtonNamed(11508)->GetSprite());
    EXPECT_EQ(derived->starts, 1);
    EXPECT_NE(pages.Last(), "GAME_MGR");
}

}  // namespace singlecampaign2test
