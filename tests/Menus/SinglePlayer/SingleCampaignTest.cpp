/*
 * Drives the nation choice of the campaign screen with simulated clicks and key presses, then
 * compares what it shows with the texts, pictures and settings. The fixture loads the texts and
 * makes the pictures before it builds the screens, because the expectations look both up by number
 * or name. A typical test calls Enter, clicks a nation button and passes the nation to
 * ExpectShows, which reads the state back from the configuration and from the panels, pictures and
 * buttons. Page changes are read from the pages object, and texture references from the pictures
 * object.
 */
#include <gtest/gtest.h>

#include "Menus/Framework/MenuButton.h"
#include "Menus/Framework/MenuTextBox.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/Settings/SettingsTestSupport.h"
#include "Menus/SinglePlayer/CampaignPageSupport.h"
#include "Menus/SinglePlayer/HubCampaignSupport.h"
#include "Menus/SinglePlayer/SingleCampaign.h"
#include "Menus/SinglePlayer/SinglePlayerHub.h"

namespace singlecampaigntest {

using GameMenu::CMenuButton;
using GameMenu::CMenuSingleCampaign;
using hubcampaigntest::Joined;
using hubcampaigntest::TextOf;

// Puts the nation number into a picture name pattern: "0%d_Picture_Unit.dds" with 0 gives
// "00_Picture_Unit.dds".
std::string Nation(const char* pattern, int n) { return campaignpagetest::NationPicture(pattern, n); }

class SingleCampaignTest : public settingstest::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // The first range holds the nation titles, descriptions, notes, facts and button names.
        // The second holds the screen title 11579 and the three fact labels 11594 to 11596, and
        // the third the tool tips of nations 0 to 6.
        hubcampaigntest::LoadTextRanges({{11450, 11520}, {11579, 11596}, {13000, 13006}, {21690, 21712}});
        for (const char* name : {"buttonBackground.dds", "buttonBackgroundHovered.dds", "backButton.dds",
                                 "backButtonHovered.dds", "Forwardbutton.dds", "ForwardbuttonHovered.dds",
                                 "TitIzq.dds", "TitCen.dds", "TitDch.dds", "VenSupIzq2.dds", "VenIzq2.dds",
                                 "VenInfIzq2.dds", "VenSupDch2.dds", "VenDch2.dds", "VenInfDch2.dds", "VenSup2.dds",
                                 "VenInf2.dds", "VenCent2.dds", "scrollVertical.dds", "scrollVerticalHovered.dds",
                                 "scrollUpArrow.dds", "scrollUpArrowHovered.dds", "scrollDownArrow.dds",
                                 "scrollDownArrowHovered.dds", "scrollMarkerV.dds", "scrollMarkerHoveredV.dds"})
            pictures.Make(name);
        // Five pictures for each of the seven nations, 35 in all. The first two patterns are the
        // two looks of a nation button: plain while it can be chosen, "_b" while its nation is the
        // chosen one.
        for (int n = 0; n < 7; ++n)
            for (const char* pattern : {"MainMenu_Vorodan0%d.dds", "MainMenu_Vorodan0%d_b.dds",
                                        "0%d_Picture_Territories.dds", "0%d_Picture_ZR.dds", "0%d_Picture_Unit.dds"})
                pictures.Make(Nation(pattern, n));
        hub = pages.Add(new GameMenu::CMenuSinglePlayer(&pages));
        screen = pages.Add(new CMenuSingleCampaign(&pages));
    }
    void TearDown() override {
        pictures.Clear();
        SettingsTest::TearDown();
    }
    // The ASSERT ends only this helper when the change fails, so the calling test still runs on.
    void Enter() {
        ASSERT_TRUE(pages.ChangeScreen(CMenuSingleCampaign::kName));
        Frame();
    }
    // Clicks 10 pixels inside the top left corner of the button, which must not be null. The
    // pointer then moves to the corner of the screen and one more frame runs, so that no button is
    // still hovered when a test reads the shown textures.
    void ClickButton(const CMenuButton* button) {
        const C_Sprite2D& sprite = button->GetSprite();
        ClickPixel(sprite.GetPixelX() + 10, sprite.GetPixelY() + 10);
        MouseAt(0, 0);
        Frame();
    }
    CMenuButton* BackButton() const { return ButtonNamed(GameMenu::MenuText(11510)); }
    CMenuButton* ForwardButton() const { return ButtonNamed(GameMenu::MenuText(11512)); }
    // Returns the first button whose name equals the text exactly, or nullptr. Nation buttons have
    // empty names, so they are reached through GetNationButton instead.
    CMenuButton* ButtonNamed(const std::string& name) const {
        for (GameMenu::Element* element : screen->GetElements())
            if (auto* button = dynamic_cast<CMenuButton*>(element); button && button->GetName() == name) return button;
        return nullptr;
    }
    // The screen shows nation n: title, pictures, panels and the disabled button.
    void ExpectShows(int n) {
        SCOPED_TRACE("nation " + std::to_string(n));
        // The facts of each nation, from the table of the texts.
        static const int kFacts[7][3] = {{11480, 11481, 11482}, {11483, 11484, 11485}, {11486, 11487, 11488},
                                         {11489, 11490, 11491}, {11492, 11493, 11494}, {11495, 11496, 11497},
                                         {11498, 11499, 11479}};
        EXPECT_EQ(Config().BANDO, n);
        EXPECT_EQ(screen->GetNationTitle()->GetText(), GameMenu::MenuText(11450 + n));
        EXPECT_EQ(TextOf(screen->GetMainText()), Joined(11460 + n));
        EXPECT_EQ(TextOf(screen->GetNoteText()), Joined(11470 + n));
        std::string facts;
        // Each fact is its label, a space and its text, with nothing added between one fact and
        // the next. Nation 2 gives 11594 with 11486, 11595 with 11487 and 11596 with 11488.
        for (int i = 0; i < 3; ++i) facts += std::string(GameMenu::MenuText(11594 + i)) + " " + Joined(kFacts[n][i]);
        EXPECT_EQ(TextOf(screen->GetFactsText()), facts);
        EXPECT_EQ(screen->GetTerritoriesPicture()->GetTexture(), pictures.Get(Nation("0%d_Picture_Territories.dds", n)));
        EXPECT_EQ(screen->GetLeaderPicture()->GetTexture(), pictures.Get(Nation("0%d_Picture_ZR.dds", n)));
        EXPECT_EQ(screen->GetUnitPicture()->GetTexture(), pictures.Get(Nation("0%d_Picture_Unit.dds", n)));
        // Exactly one button may be disabled, the one of nation n, and it alone wears the "_b"
        // picture. Checking all seven also catches a formerly chosen button that was not set free.
        for (int k = 0; k < 7; ++k) {
            const CMenuButton* button = screen->GetNationButton(k);
            EXPECT_EQ(button->IsEnabled(), k != n) << k;
            EXPECT_EQ(button->GetShownTexture(),
                      pictures.Get(Nation(k == n ? "MainMenu_Vorodan0%d_b.dds" : "MainMenu_Vorodan0%d.dds", k)))
                << k;
        }
        EXPECT_EQ(screen->GetSelectedButton(), screen->GetNationButton(n));
    }

    hubcampaigntest::MenuPictures pictures;
    GameMenu::CMenuSinglePlayer* hub = nullptr;
    CMenuSingleCampaign* screen = nullptr;
};

TEST_F(SingleCampaignTest, FirstEntryChoosesNationZeroAndANewCampaign) {
    // Both values differ from what a first entry must leave behind, so the test fails if the
    // screen merely keeps them.
    Config().BANDO = 4;
    Config().savedGameName = "Saved campaign";
    Enter();
    ExpectShows(0);
    EXPECT_TRUE(Config().savedGameName.empty());
    EXPECT_EQ(screen->GetTitle(), GameMenu::MenuText(11579));
    // Forward at once goes on with nation 0.
    ASSERT_NE(ForwardButton(), nullptr);
    ClickButton(ForwardButton());
    EXPECT_EQ(pages.Last(), "SingleCampaign2");
    EXPECT_EQ(Config().BANDO, 0);
    // Nothing reaches the file.
    EXPECT_EQ(ReadConfig(), Defaults());
}

TEST_F(SingleCampaignTest, TheNationButtonsStandInACentredRow) {
    Enter();
    for (int n = 0; n < 7; ++n) {
        const CMenuButton* button = screen->GetNationButton(n);
        EXPECT_EQ(button->GetName(), "") << n;
        EXPECT_EQ(button->GetToolTip(), 13000 + n) << n;
        // The step of 0.1125 is 115.2 pixels. Button 0 starts at 118.4, cut to 118, and button 6
        // at 809.6, which with its width of 96 leaves 118.4 pixels on the right too. The small
        // addition matters for n = 3, where the product is exactly 464 and a rounding error just
        // below it would be cut to 463.
        EXPECT_EQ(button->GetSprite().GetPixelX(), int((0.115625 + 0.1125 * n) * 1024.0 + 1e-3)) << n;
        EXPECT_EQ(button->GetSprite().GetPixelY(), int(0.26f * 768.0f)) << n;
        EXPECT_EQ(button->GetSprite().GetPixelWidth(), 96) << n;
        EXPECT_EQ(button->GetSprite().GetPixelHeight(), 64) << n;
    }
    EXPECT_NEAR(screen->GetColumnStep(), 0.1125f, 1e-6f);
    // The panels and pictures where the layout puts them.
    struct Place {
        const GameMenu::CMenuTextBox* box;
        float x, y;
    };
    for (const Place& p : {Place{screen->GetMainText(), 0.18425f, 0.405f},
                           Place{screen->GetFactsText(), 0.18425f, 0.6233333f},
                           Place{screen->GetNoteText(), 0.548f, 0.655f}}) {
        // The box is located by its top left corner piece. One pixel of tolerance covers the cut
        // to whole pixels: the main text's x is 0.18425 * 1024 = 188.67.
        const C_Sprite2D& corner = p.box->GetPiece(GameMenu::CMenuTextBox::kTopLeft);
        EXPECT_NEAR(corner.GetPixelX(), p.x * 1024.0f, 1.0f);
        EXPECT_NEAR(corner.GetPixelY(), p.y * 768.0f, 1.0f);
    }
    EXPECT_EQ(screen->GetTerritoriesPicture()->GetPixelX(), int(0.548f * 1024));
    EXPECT_EQ(screen->GetLeaderPicture()->GetPixelY(), int(0.405f * 768));
    // The pictures are drawn after the elements.
    canvas.draws.clear();
    Frame();
    // The draw list was emptied just before this frame, so a match can only come from this frame.
    bool sawUnit = false;
    for (const menutest::Draw& d : canvas.Of(menutest::Draw::Sprite))
        sawUnit = sawUnit || d.texture == pictures.Get("00_Picture_Unit.dds");
    EXPECT_TRUE(sawUnit);
}

TEST_F(SingleCampaignTest, SelectingANationShowsItAndFreesTheOldButton) {
    Enter();
    // Each nation after the one before it, then back to the first: nation 6's facts included.
    for (int n : {1, 2, 3, 4, 5, 6, 0}) {
        // The loop starts at 1 because nation 0 is already chosen on entry and its button would
        // not react. Ending with 0 checks that the first button can be used again.
        ClickButton(screen->GetNationButton(n));
        ExpectShows(n);
    }
    // The chosen nation's button is disabled: a click on it changes nothing.
    ClickButton(screen->GetNationButton(5));
    // Taken after nation 5 has been chosen, so that only the second click on its button could
    // raise the count.
    const std::size_t changes = pages.changes.size();
    ClickButton(screen->GetNationButton(5));
    ExpectShows(5);
    EXPECT_EQ(pages.changes.size(), changes);
}

TEST_F(SingleCampaignTest, BackAndReturnKeepTheChoiceAndEscapeEqualsBack) {
    Enter();
    ClickButton(screen->GetNationButton(3));
    ClickButton(BackButton());
    EXPECT_EQ(pages.Last(), "SinglePlayer");
    EXPECT_EQ(Config().BANDO, 3);
    // This second entry keeps nation 3, while a first entry resets to 0. The reset thus belongs to
    // building the screen and not to every visit.
    Enter();
    ExpectShows(3);
    // 27 is the key code of Escape.
    EXPECT_TRUE(PressKey(27));
    EXPECT_EQ(pages.Last(), "SinglePlayer");
    EXPECT_EQ(Config().BANDO, 3);
    EXPECT_EQ(ReadConfig(), Defaults());
}

TEST_F(SingleCampaignTest, RebuildingHoldsOneReferencePerTextureAndStartsFromNationZero) {
    Enter();
    // Going to nation 2 and back before counting brings picture changes into the count. A
    // reference left over from nation 2, or taken twice for nation 0, would make this count differ
    // from that of the fresh build at the end.
    ClickButton(screen->GetNationButton(2));
    ClickButton(screen->GetNationButton(0));
    const std::map<std::string, int> built = pictures.Uses();
    for (const auto& [name, uses] : built) EXPECT_GE(uses, 1) << name;
    screen->Release();
    for (const auto& [name, uses] : pictures.Uses()) EXPECT_EQ(uses, 0) << name;
    EXPECT_EQ(screen->GetTerritoriesPicture(), nullptr);
    EXPECT_EQ(screen->GetSelectedButton(), nullptr);
    // A click handler reaching a released screen does nothing.
    screen->SelectNation(4);
    // A value other than 0 shows that the rebuild resets the choice again. OnEnter is called
    // directly here, without a page change.
    Config().BANDO = 5;
    ASSERT_TRUE(screen->OnEnter());
    ExpectShows(0);
    EXPECT_EQ(pictures.Uses(), built);
}

TEST_F(SingleCampaignTest, AnUnknownNationIsRefused) {
    Enter();
    ClickButton(screen->GetNationButton(2));
    // Valid nations are 0 to 6, so -1 and 7 lie just outside each end. Nation 2 was chosen first
    // because a silent fall back to nation 0 would otherwise go unnoticed.
    for (int bad : {-1, 7, 100}) {
        screen->SelectNation(bad);
        ExpectShows(2);
    }
    EXPECT_NE(LogText().find("No such nation: 7"), std::string::npos);
}

}  // namespace singlecampaigntest
