/*
 * Drives the page on which a campaign host sets the rules, and checks its exchange with the shared
 * configuration in both directions. Building the page copies configuration values into its boxes
 * and combos, and OnForward writes them back, while the way out through OnBack leaves the
 * configuration as it was. Tests therefore set the configuration first, call Enter to build the
 * page, and then act by clicked sprites or direct calls. The ten rule boxes are compared as one
 * string of digits, so a preset or a written result can be checked in one line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LobbyHostingSupport.h"
#include "Menus/Framework/MenuButton.h"
#include "Menus/Framework/MenuCheckbox.h"
#include "Menus/Framework/MenuComboBox.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuInputBox.h"
#include "Menus/Lobby/HostGameCampaign1.h"

namespace hostgamecampaign1test {

using GameMenu::CMenuCheckbox;
using GameMenu::CMenuHostGameCampaign1;

class HostGameCampaign1Test : public lobbyhostingtest::HostingTest {
protected:
    // The page is registered but not entered here, so a test can still change the configuration
    // that the build will read.
    void SetUp() override {
        HostingTest::SetUp();
        MakePictures({"buttonBackground.dds", "buttonBackgroundHovered.dds", "backButton.dds", "backButtonHovered.dds",
                      "Forwardbutton.dds", "ForwardbuttonHovered.dds", "TitIzq.dds", "TitCen.dds", "TitDch.dds",
                      "VenSupIzq.dds", "VenIzq.dds", "VenInfIzq.dds", "VenSupDch.dds", "VenDch.dds", "VenInfDch.dds",
                      "VenSup.dds", "VenInf.dds", "VenCent.dds", "VenSupIzq2.dds", "VenIzq2.dds", "VenInfIzq2.dds",
                      "VenSupDch2.dds", "VenDch2.dds", "VenInfDch2.dds", "VenSup2.dds", "VenInf2.dds", "VenCent2.dds",
                      "scrollHorizontal.dds", "scrollHorizontalHovered.dds", "scrollLeftArrow.dds",
                      "scrollLeftArrowHovered.dds", "scrollRightArrow.dds", "scrollRightArrowHovered.dds",
                      "scrollMarkerH.dds", "scrollMarkerHoveredH.dds", "scrollValuesHb.dds", "scrollValuesHbHovered.dds",
                      "elementBackgroundMarco.dds", "elementBackgroundMarcoHovered.dds", "elementBackground.dds",
                      "elementBackgroundHovered.dds", "comboboxDownArrow.dds", "comboboxDownArrowHovered.dds",
                      "checkboxEnabled.dds", "checkboxEnabledHovered.dds", "checkboxDisabled.dds",
                      "checkboxDisabledHovered.dds", "scrollVertical.dds", "scrollVerticalHovered.dds",
                      "scrollUpArrow.dds", "scrollUpArrowHovered.dds", "scrollDownArrow.dds",
                      "scrollDownArrowHovered.dds", "scrollMarkerV.dds", "scrollMarkerHoveredV.dds",
                      "confirmationWindowBackground.dds", "confirmationWindowScreenBackground.dds", "buttonYes.dds",
                      "buttonYesHovered.dds", "buttonNo.dds", "buttonNoHovered.dds"});
        screen = pages.Add(new CMenuHostGameCampaign1(&pages));
        // Both ways out of the page end at this name, so a page must be registered under it for
        // the change of screen to have a target.
        pages.Add(new lobbyhostingtest::NamedPage(CMenuHostGameCampaign1::kRoomName, &pages));
    }
    // A failed assertion here returns from this helper only; the calling test runs on with the
    // page not entered.
    void Enter() {
        ASSERT_TRUE(pages.ChangeScreen(CMenuHostGameCampaign1::kName));
        Frame();
    }
    // Goes through the sprite on the screen, so a disabled button is tested as the player meets it
    // and not by calling its handler.
    void Click(GameMenu::CMenuButton* button) { ClickSprite(button->GetSprite()); }
    // The order is a contract: Ticks, the preset strings and the list of written rules in the
    // forward test all count the boxes this way, from fog of war to automatic tax.
    std::vector<CMenuCheckbox*> Boxes() const {
        return {screen->GetFogOfWarBox(),   screen->GetOilBox(),           screen->GetRawBox(),
                screen->GetAffinityBox(),   screen->GetMoraleBox(),        screen->GetTechTradeBox(),
                screen->GetAutoArmiesBox(), screen->GetAutoBuildingsBox(), screen->GetAutoResearchBox(),
                screen->GetAutoTaxBox()};
    }
    // One digit per box in the order of Boxes. "1010010011" means fog, raw materials, tech trade,
    // automatic research and automatic tax are on.
    std::string Ticks() const {
        std::string ticks;
        for (const CMenuCheckbox* box : Boxes()) ticks += box->IsChecked() ? '1' : '0';
        return ticks;
    }

    CMenuHostGameCampaign1* screen = nullptr;
};

TEST_F(HostGameCampaign1Test, TheBuildShowsTheConfigurationWithTheSlowSpeedTakenForNone) {
    // Zero has no entry in the speed combo. The build stores 1 in its place and shows index 0,
    // since the stored speed is the index plus one.
    Config().FAST_UNIT_MOVEMENT = 0;
    Config().FOG_OF_WAR = true;
    Config().USE_OF_OIL = false;
    Config().AUTO_TAX = true;
    Config().campaignTurnTimeLimit = 150;
    Enter();
    EXPECT_EQ(Config().FAST_UNIT_MOVEMENT, 1);
    EXPECT_EQ(screen->GetSpeedCombo()->GetSelectedIndex(), 0);
    EXPECT_TRUE(screen->GetFogOfWarBox()->IsChecked());
    EXPECT_FALSE(screen->GetOilBox()->IsChecked());
    EXPECT_TRUE(screen->GetAutoTaxBox()->IsChecked());
    // Index 3 is the custom rule set, the one whose preset changes nothing.
    EXPECT_EQ(screen->GetRuleSetCombo()->GetSelectedIndex(), 3);
    EXPECT_EQ(screen->GetRigorCombo()->GetSelectedIndex(), 1);
    EXPECT_EQ(screen->GetDifficultyCombo()->GetSelectedIndex(), 2);
    EXPECT_EQ(screen->GetSecondsBox()->GetValue(), 150);
    // Three digits are enough for the limit of 300 but still admit 999, so OnForward has to clamp
    // the value as well.
    EXPECT_EQ(screen->GetSecondsBox()->GetMaxLength(), 3);
    // The page has no battle rules, no advisor and no seventh campaign rule.
    EXPECT_EQ(screen->GetUnitsScroll(), nullptr);
    EXPECT_EQ(screen->GetAdvisorBox(), nullptr);
    EXPECT_EQ(screen->GetIsolatedBox(), nullptr);
}

// One click on an arrow: the seconds before it, the arrow used, the seconds after it and which
// arrows can still be used.
struct SecondsCase {
    int start;
    bool increase;
    int shown;
    bool increaseLive, decreaseLive;
};

TEST_F(HostGameCampaign1Test, TheArrowsStepByThirtyAndStopAtTheLimits) {
    // The range is 30 to 300. 270 + 30 reaches the top and disables the increase arrow, 60 - 30
    // reaches the bottom and disables the other, and 90 - 30 = 60 leaves both live.
    const SecondsCase cases[] = {
        {240, true, 270, true, true},
        {270, true, 300, false, true},
        {60, false, 30, true, false},
        {90, false, 60, true, true},
    };
    Enter();
    for (const SecondsCase& c : cases) {
        SCOPED_TRACE(c.start);
        // A case can leave an arrow disabled. The third ends at 30 with the decrease arrow off,
        // and the fourth clicks that same arrow.
        screen->GetIncreaseButton()->Enable();
        screen->GetDecreaseButton()->Enable();
        screen->GetSecondsBox()->SetValue(c.start);
        Click(c.increase ? screen->GetIncreaseButton() : screen->GetDecreaseButton());
        EXPECT_EQ(screen->GetSecondsBox()->GetValue(), c.shown);
        EXPECT_EQ(screen->GetIncreaseButton()->IsEnabled(), c.increaseLive);
        EXPECT_EQ(screen->GetDecreaseButton()->IsEnabled(), c.decreaseLive);
    }
    // An inert arrow comes back when the other one is used.
    screen->GetSecondsBox()->SetValue(270);
    Click(screen->GetIncreaseButton());
    // The click before this one reached 300 and disabled the arrow, so this one must change
    // nothing.
    Click(screen->GetIncreaseButton());
    EXPECT_EQ(screen->GetSecondsBox()->GetValue(), 300);
    Click(screen->GetDecreaseButton());
    EXPECT_EQ(screen->GetSecondsBox()->GetValue(), 270);
    EXPECT_TRUE(screen->GetIncreaseButton()->IsEnabled());
}

TEST_F(HostGameCampaign1Test, ThePresetsSetTheTenBoxesAndTheSpeed) {
    // Preset 0 turns on just the four automatic boxes, preset 2 is its exact opposite, and preset
    // 1 mixes the two groups.
    const std::pair<int, const char*> presets[] = {{0, "0000001111"}, {1, "1010010011"}, {2, "1111110000"}};
    Enter();
    for (const auto& [preset, ticks] : presets) {
        SCOPED_TRACE(preset);
        // Moved off index 1 first, so finding 1 afterwards proves that the preset set the speed.
        screen->GetSpeedCombo()->SetSelectedIndex(0);
        screen->ApplyRulePreset(preset);
        EXPECT_EQ(Ticks(), ticks);
        EXPECT_EQ(screen->GetSpeedCombo()->GetSelectedIndex(), 1);
    }
    // Custom changes nothing at all.
    screen->GetSpeedCombo()->SetSelectedIndex(0);
    // The ticks still expected are those of preset 2, the last one applied by the loop.
    screen->ApplyRulePreset(3);
    EXPECT_EQ(Ticks(), "1111110000");
    EXPECT_EQ(screen->GetSpeedCombo()->GetSelectedIndex(), 0);
}

TEST_F(HostGameCampaign1Test, AHardDifficultyAppliesTheStrictPresetAndATickMakesTheRulesCustom) {
    Enter();
    // Choosing difficulty 3 moves the rigor to 2, and with it the rule set and all ten boxes to
    // preset 2.
    Pick(screen->GetDifficultyCombo(), 3);
    EXPECT_EQ(screen->GetRigorCombo()->GetSelectedIndex(), 2);
    EXPECT_EQ(screen->GetRuleSetCombo()->GetSelectedIndex(), 2);
    EXPECT_EQ(Ticks(), "1111110000");
    // The strict preset had ticked oil, so this click clears it and the rule set falls to custom.
    ClickSprite(screen->GetOilBox()->GetSprite());
    EXPECT_FALSE(screen->GetOilBox()->IsChecked());
    EXPECT_EQ(screen->GetRuleSetCombo()->GetSelectedIndex(), 3);
    // The automatic tax box stays clickable.
    const bool tax = screen->GetAutoTaxBox()->IsChecked();
    ClickSprite(screen->GetAutoTaxBox()->GetSprite());
    EXPECT_NE(screen->GetAutoTaxBox()->IsChecked(), tax);
}

TEST_F(HostGameCampaign1Test, ForwardWritesEveryChoiceAndReturnsToTheRoom) {
    Config().ISOLATED_TERRITORIES = true;
    Config().NUMBER_OF_UNITS = 2.0f;
    Enter();
    screen->GetDifficultyCombo()->SetSelectedIndex(4);
    screen->GetRigorCombo()->SetSelectedIndex(0);
    screen->ApplyRulePreset(1);
    screen->GetSpeedCombo()->SetSelectedIndex(1);
    // The text fits the box but lies above the range; 300 must end up both in the configuration
    // and in the box.
    screen->GetSecondsBox()->SetText("999");
    screen->OnForward();
    EXPECT_EQ(Config().difficulty, 4);
    EXPECT_EQ(Config().HISTORIC_RIGOR, 0);
    // Listed in the order of Boxes, so the digits can be compared with the string of preset 1.
    const bool written[] = {Config().FOG_OF_WAR,  Config().USE_OF_OIL,     Config().USE_OF_RAW,
                            Config().USE_OF_AFFINITY, Config().USE_OF_MORAL, Config().TRADING_OF_TECH,
                            Config().AUTO_ARMIES, Config().AUTO_BUILDINGS, Config().AUTO_RESEARCH,
                            Config().AUTO_TAX};
    std::string ticks;
    for (bool on : written) ticks += on ? '1' : '0';
    EXPECT_EQ(ticks, "1010010011");
    // Combo index 1 is stored as speed 2.
    EXPECT_EQ(Config().FAST_UNIT_MOVEMENT, 2);
    EXPECT_EQ(Config().campaignTurnTimeLimit, 300);
    EXPECT_EQ(screen->GetSecondsBox()->GetText(), "300");
    // Rules the page does not show are left alone.
    EXPECT_TRUE(Config().ISOLATED_TERRITORIES);
    EXPECT_EQ(Config().NUMBER_OF_UNITS, 2.0f);
    EXPECT_EQ(pages.Last(), CMenuHostGameCampaign1::kRoomName);
}

TEST_F(HostGameCampaign1Test, BackAsksAndItsFirstButtonReturnsWithoutWriting) {
    Config().FOG_OF_WAR = false;
    Enter();
    // The box now differs from the configuration, so a write on the way out would show.
    screen->GetFogOfWarBox()->SetChecked(true);
    // Escape is not the back action on this page.
    EXPECT_FALSE(PressKey(27));
    EXPECT_FALSE(screen->GetMessageWindow()->IsOpen());
    screen->OnBack();
    ASSERT_TRUE(screen->GetMessageWindow()->IsOpen());
    EXPECT_EQ(screen->GetMessageWindow()->GetText(), "t11509");
    EXPECT_EQ(screen->GetMessageWindow()->GetNumButtons(), 2);
    // Button 0 is the one that confirms leaving.
    ClickSprite(screen->GetMessageWindow()->GetButtons()[0]->GetSprite());
    EXPECT_EQ(pages.Last(), CMenuHostGameCampaign1::kRoomName);
    EXPECT_FALSE(Config().FOG_OF_WAR);
    // The page stays built and keeps what the host set.
    EXPECT_TRUE(screen->IsBuilt());
    EXPECT_TRUE(screen->GetFogOfWarBox()->IsChecked());
}

TEST_F(HostGameCampaign1Test, TheSecondsBoxTakesTheKeysWhileEditing) {
    Enter();
    GameMenu::CMenuInputBox* box = screen->GetSecondsBox();
    box->SetText("");
    box->StartEditing();
    // The fourth key is reported as taken although the full box drops it, so it cannot reach the
    // page behind.
    for (char c : std::string("1234")) EXPECT_TRUE(TypeChar(c));
    EXPECT_EQ(box->GetText(), "123");
}

}  // namespace hostgamecampaign1test
