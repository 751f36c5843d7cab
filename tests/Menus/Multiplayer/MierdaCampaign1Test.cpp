/*
 * Drives the seat-and-nation page with simulated clicks and checks the result in the page's
 * getters, in the texture a button shows and in `firstIdList` of the live configuration. In that
 * list the index is the seat and the value its nation from 0 to 6, with 7 for a seat that has
 * none. The fixture loads texts and pictures before it creates the screen, and its helpers turn
 * clicks into steps such as choosing a nation for a seat. Loops over cases release the screen and
 * clear `pages.current`, so that the next entry builds the page again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Menus/Framework/MenuButton.h"
#include "Menus/Framework/MenuComboBox.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/Multiplayer/MierdaCampaign1.h"
#include "Menus/Settings/SettingsTestSupport.h"
#include "Menus/SinglePlayer/CampaignPageSupport.h"
#include "Menus/SinglePlayer/HubCampaignSupport.h"

namespace mierdacampaign1test {

using GameMenu::CMenuButton;
using GameMenu::CMenuMierdaCampaign1;

// Nation portraits are absent from this list because SetUp makes them in a loop from names
// computed by PortraitName.
const char* const kTextures[] = {
    "Alphabutton.dds", "buttonBackgroundHovered.dds", "backButton.dds", "backButtonHovered.dds",
    "Forwardbutton.dds", "ForwardbuttonHovered.dds", "TitIzq.dds", "TitCen.dds", "TitDch.dds", "VenSupIzq.dds",
    "VenIzq.dds", "VenInfIzq.dds", "VenSupDch.dds", "VenDch.dds", "VenInfDch.dds", "VenSup.dds", "VenInf.dds",
    "VenCent.dds", "VenSupIzq2.dds", "VenIzq2.dds", "VenInfIzq2.dds", "VenSupDch2.dds", "VenDch2.dds",
    "VenInfDch2.dds", "VenSup2.dds", "VenInf2.dds", "VenCent2.dds", "elementBackgroundMarco.dds",
    "elementBackgroundMarcoHovered.dds", "elementBackground.dds", "elementBackgroundHovered.dds",
    "comboboxDownArrow.dds", "comboboxDownArrowHovered.dds", "scrollUpArrow.dds", "scrollUpArrowHovered.dds",
    "scrollDownArrow.dds", "scrollDownArrowHovered.dds"};

// Nation 3 with "_b.dds" gives "MainMenu_Vorodan03_b.dds". The tests expect "_d" for a dimmed
// picture, "_b" for a highlighted one and the bare name for the normal state. Number 7 is the
// portrait of a seat without a nation.
std::string PortraitName(int nation, const char* ending) {
    return "MainMenu_Vorodan0" + std::to_string(nation) + ending;
}

class MierdaCampaign1Test : public campaignpagetest::CampaignPageTest {
protected:
    void SetUp() override {
        CampaignPageTest::SetUp();
        // A loaded text reads as "t" plus its id in the checks below, for example "t11559" for
        // 11559.
        hubcampaigntest::LoadTextRanges({{11508, 11512}, {11542, 11545}, {11559, 11565}, {11638, 11639}});
        for (const char* name : kTextures) pictures.Make(name);
        // Runs to 7 inclusive: seven nations plus the portrait of an empty seat, in three states,
        // make 24 pictures.
        for (int n = 0; n <= 7; ++n)
            for (const char* ending : {"_d.dds", ".dds", "_b.dds"}) pictures.Make(PortraitName(n, ending));
        screen = pages.Add(new CMenuMierdaCampaign1(&pages));
    }
    void TearDown() override {
        pictures.Clear();
        CampaignPageTest::TearDown();
    }
    // A failed ASSERT returns from this helper alone, so the calling test runs on after the
    // failure is recorded.
    void Enter() {
        ASSERT_TRUE(pages.ChangeScreen(CMenuMierdaCampaign1::kName));
        Frame();
    }
    // Tests pass getter results straight in, and those are null for a released screen; the check
    // records a failure before the pointer is used.
    void Click(CMenuButton* button) {
        ASSERT_NE(button, nullptr);
        ClickSprite(button->GetSprite());
    }
    // The player's clicks: a seat (its portrait or its name), then a nation.
    void Choose(int seat, int nation, bool byName = false) {
        // The seat click has to come first, because a nation click applies to the selected seat
        // and the nation buttons are inert while no seat is selected.
        Click(byName ? screen->GetSeatName(seat) : screen->GetSeatPortrait(seat));
        Click(screen->GetNationButton(nation));
    }
    void PickPlayers(int players) {
        // The list begins at two players, so index = players - 2: four players is index 2.
        Pick(screen->GetPlayersCombo(), players - 2);
        ASSERT_EQ(screen->GetPlayerCount(), players);
    }
    // Textures are compared by pointer, so a match means the button shows that very picture and
    // not an equal one.
    CTexture* Shown(const CMenuButton* button) const { return button->GetShownTexture(); }
    CTexture* Portrait(int nation, const char* ending) const { return pictures.Get(PortraitName(nation, ending)); }
    // Returns the live list by reference, which lets a test plant a list before entering as well
    // as read the result.
    std::vector<std::int32_t>& Seats() { return Config().firstIdList; }
    CMenuButton* ButtonNamed(int textId) const { return campaignpagetest::ElementNamed<CMenuButton>(screen, textId); }
    // Forward is clickable only when it reacts to the mouse.
    bool ForwardReacts() const { return screen->GetForwardButton()->IsEnabled(); }

    hubcampaigntest::MenuPictures pictures;
    CMenuMierdaCampaign1* screen = nullptr;
};

TEST_F(MierdaCampaign1Test, AFreshScreenHasTwoSeatsInPlayAndAnInertForwardButton) {
    // A two-entry list is planted first, so the check after Enter proves that a fresh screen
    // replaces it with seven empty seats.
    Seats() = {1, 2};
    Enter();
    EXPECT_EQ(Seats(), std::vector<std::int32_t>(7, 7));
    EXPECT_EQ(screen->GetPlayerCount(), 2);
    EXPECT_EQ(screen->GetSelectedSeat(), -1);
    EXPECT_EQ(screen->GetTitle(), GameMenu::MenuText(11542));
    for (int seat = 0; seat < 7; ++seat) {
        const CMenuButton* portrait = screen->GetSeatPortrait(seat);
        // Seats 0 and 1 are in play, the other five are not. Being out of play disables and dims
        // the portrait but leaves the name button enabled.
        EXPECT_EQ(portrait->IsEnabled(), seat < 2) << seat;
        EXPECT_EQ(Shown(portrait), Portrait(7, seat < 2 ? ".dds" : "_d.dds")) << seat;
        EXPECT_TRUE(screen->GetSeatName(seat)->IsEnabled()) << seat;
    }
    EXPECT_EQ(screen->GetSeatName(0)->GetName(), "t11559");
    // The label counts seats from one, so seat index 3 reads "4".
    EXPECT_EQ(screen->GetSeatName(3)->GetName(), "t11565 4");
    // No seat selected: the nations are dimmed and inert.
    for (int nation = 0; nation < 7; ++nation) {
        EXPECT_FALSE(screen->GetNationButton(nation)->IsEnabled()) << nation;
        EXPECT_EQ(Shown(screen->GetNationButton(nation)), Portrait(nation, "_d.dds")) << nation;
    }
    EXPECT_FALSE(ForwardReacts());
    Click(screen->GetForwardButton());
    // The single recorded change is the entry itself; the click on the inert button added none.
    EXPECT_TRUE(pages.changes.size() == 1u);
    Choose(0, 4);
    EXPECT_FALSE(ForwardReacts());
    Choose(1, 2);
    EXPECT_TRUE(ForwardReacts());
}

TEST_F(MierdaCampaign1Test, ANationOfOneSeatIsDimmedAndInertForTheNext) {
    struct Case {
        bool byName;  // the seat chosen by its name button, else by its portrait
        int nation;
    };
    // Nations 0 and 6 are the ends of the valid range. Nation 0 must count as a real choice, not
    // as an empty seat.
    for (const Case& c : {Case{false, 3}, Case{true, 3}, Case{true, 6}, Case{false, 0}}) {
        SCOPED_TRACE(::testing::Message() << "nation " << c.nation << (c.byName ? " by name" : " by portrait"));
        Enter();
        Choose(0, c.nation, c.byName);
        EXPECT_EQ(Seats()[0], c.nation);
        // The seat being edited sees its own nation highlighted and not clickable.
        EXPECT_EQ(Shown(screen->GetSeatPortrait(0)), Portrait(c.nation, "_b.dds"));
        EXPECT_EQ(Shown(screen->GetNationButton(c.nation)), Portrait(c.nation, "_b.dds"));
        EXPECT_FALSE(screen->GetNationButton(c.nation)->IsEnabled());
        Click(c.byName ? screen->GetSeatName(1) : screen->GetSeatPortrait(1));
        EXPECT_EQ(screen->GetSelectedSeat(), 1);
        EXPECT_EQ(Shown(screen->GetSeatPortrait(0)), Portrait(c.nation, ".dds"));
        // Seat 1 is selected but still empty, so it shows the highlighted form of portrait 7.
        EXPECT_EQ(Shown(screen->GetSeatPortrait(1)), Portrait(7, "_b.dds"));
        for (int n = 0; n < 7; ++n) {
            EXPECT_EQ(screen->GetNationButton(n)->IsEnabled(), n != c.nation) << n;
            if (n == c.nation) {
                EXPECT_EQ(Shown(screen->GetNationButton(n)), Portrait(n, "_d.dds"));
            }
        }
        // The click lands on a button that seat 0's choice has made inert, so seat 1 stays at 7.
        Click(screen->GetNationButton(c.nation));
        EXPECT_EQ(Seats()[1], 7);
        screen->Release();
        pages.current = nullptr;
    }
}

TEST_F(MierdaCampaign1Test, MorePlayersMakeForwardInertUntilTheNewSeatsChoose) {
    Enter();
    Choose(0, 3);
    Choose(1, 5);
    EXPECT_TRUE(ForwardReacts());
    // Seats 2 and 3 come into play empty. Forward reacts again once all four seats hold a nation,
    // so three of four is still too few.
    PickPlayers(4);
    EXPECT_TRUE(screen->GetSeatPortrait(3)->IsEnabled());
    EXPECT_FALSE(screen->GetSeatPortrait(4)->IsEnabled());
    Frame();
    EXPECT_FALSE(ForwardReacts());
    Choose(2, 0);
    EXPECT_FALSE(ForwardReacts());
    Choose(3, 1);
    EXPECT_TRUE(ForwardReacts());
    Click(screen->GetForwardButton());
    EXPECT_EQ(pages.Last(), "MultiCampaign2");
    EXPECT_EQ(Seats(), (std::vector<std::int32_t>{3, 5, 0, 1}));
}

TEST_F(MierdaCampaign1Test, ForwardTrimsTheSeatListToThePlayersAndTheHostPlaysSeatZero) {
    struct Case {
        std::vector<std::int32_t> nations;  // seat s chooses nations[s]
    };
    // The last case uses up all seven nations, leaving the last seat just nation 0 to pick.
    for (const Case& c : {Case{{4, 2, 6}}, Case{{1, 0}}, Case{{6, 5, 4, 3, 2, 1, 0}}}) {
        const int players = int(c.nations.size());
        SCOPED_TRACE(players);
        // Starts from a value that is no nation, so the later match with nations[0] shows that the
        // page wrote it.
        Config().BANDO = 7;
        Enter();
        // The two-player case makes no pick even though the case before it had three players: it
        // relies on a rebuilt screen starting at two again.
        if (players != 2) PickPlayers(players);
        // Odd seats are chosen by name and even ones by portrait, so both ways are used within one
        // list.
        for (int seat = 0; seat < players; ++seat) Choose(seat, c.nations[std::size_t(seat)], seat % 2 == 1);
        Click(screen->GetForwardButton());
        EXPECT_EQ(pages.Last(), "MultiCampaign2");
        EXPECT_EQ(Seats(), c.nations);
        EXPECT_EQ(Config().BANDO, c.nations[0]);
        // Nothing of the network is set here.
        EXPECT_FALSE(Config().NETCONNECT);
        EXPECT_FALSE(Config().NETHOST);
        EXPECT_EQ(ReadConfig(), Defaults());
        screen->Release();
        pages.current = nullptr;
    }
}

TEST_F(MierdaCampaign1Test, ASeatOutOfPlayKeepsItsNameButtonAndForwardDropsItsNation) {
    Enter();
    PickPlayers(4);
    Choose(3, 6);
    PickPlayers(2);
    // Lowering the player count neither deselects seat 3 nor erases its nation; the portrait just
    // becomes dimmed and disabled.
    EXPECT_EQ(screen->GetSelectedSeat(), 3);
    EXPECT_FALSE(screen->GetSeatPortrait(3)->IsEnabled());
    EXPECT_EQ(Shown(screen->GetSeatPortrait(3)), Portrait(6, "_d.dds"));
    EXPECT_TRUE(screen->GetSeatName(3)->IsEnabled());
    Choose(0, 2);
    Choose(1, 4, true);
    // The out-of-play seat still holds its nation for the others.
    EXPECT_FALSE(screen->GetNationButton(6)->IsEnabled());
    Frame();
    Click(screen->GetForwardButton());
    // Forward keeps the first two entries, one for each player, and seat 3's nation 6 falls away
    // with the rest.
    EXPECT_EQ(Seats(), (std::vector<std::int32_t>{2, 4}));
}

TEST_F(MierdaCampaign1Test, BackFromTheRulesGivesTheListItsSevenSeatsAgain) {
    Enter();
    PickPlayers(4);
    Choose(0, 1);
    Choose(1, 2);
    Choose(2, 3);
    Choose(3, 4);
    PickPlayers(3);
    Frame();
    Click(screen->GetForwardButton());
    ASSERT_EQ(Seats(), (std::vector<std::int32_t>{1, 2, 3}));
    // There is no Release here, unlike in the loops of other tests: the same screen is entered
    // again and still has its player count of 3 and its selected seat 3.
    pages.current = nullptr;
    Enter();
    // Kept as chosen, with the dropped seat empty again.
    EXPECT_EQ(Seats(), (std::vector<std::int32_t>{1, 2, 3, 7, 7, 7, 7}));
    EXPECT_EQ(screen->GetPlayerCount(), 3);
    EXPECT_EQ(Shown(screen->GetSeatPortrait(3)), Portrait(7, "_d.dds"));
    // Seats 3 and 4 are now in play and empty, which holds Forward back until both have chosen.
    PickPlayers(5);
    Frame();
    EXPECT_FALSE(ForwardReacts());
    // Seat 3 is still the selected one, in play again.
    EXPECT_EQ(screen->GetSelectedSeat(), 3);
    EXPECT_EQ(Shown(screen->GetSeatPortrait(3)), Portrait(7, "_b.dds"));
    // Nation 4 is free again.
    Choose(3, 4);
    Choose(4, 0);
    EXPECT_EQ(Seats(), (std::vector<std::int32_t>{1, 2, 3, 4, 0, 7, 7}));
    EXPECT_TRUE(ForwardReacts());
    // A list another screen emptied or filled with values that are no nation reads as no nations.
    pages.current = nullptr;
    Seats() = {9, -1};
    Enter();
    EXPECT_EQ(Seats(), std::vector<std::int32_t>(7, 7));
    EXPECT_FALSE(ForwardReacts());
}

TEST_F(MierdaCampaign1Test, BackAndEscapeReturnToTheEntryAndKeepTheSeats) {
    for (bool escape : {false, true}) {
        Enter();
        Choose(0, 5);
        if (escape) {
            // 27 is the key code of Escape.
            EXPECT_TRUE(PressKey(27));
        } else {
            Click(ButtonNamed(11510));
        }
        EXPECT_EQ(pages.Last(), "Multiplayer");
        // All seven entries remain, since leaving backwards does not trim the list as Forward
        // does.
        EXPECT_EQ(Seats(), (std::vector<std::int32_t>{5, 7, 7, 7, 7, 7, 7}));
        screen->Release();
        pages.current = nullptr;
    }
}

TEST_F(MierdaCampaign1Test, ANationWithoutASeatOrOutsideTheSevenIsIgnored) {
    Enter();
    // Called directly because the nation buttons are disabled without a selected seat and a click
    // could not get this far.
    screen->ChooseNation(2);
    EXPECT_EQ(Seats(), std::vector<std::int32_t>(7, 7));
    EXPECT_NE(LogText().find("Nation 2 ignored: no seat is selected"), std::string::npos);
    Click(screen->GetSeatPortrait(1));
    // 7 marks an empty seat in the list, yet as a choice it is refused like -1 and 30.
    for (int bad : {-1, 7, 30}) screen->ChooseNation(bad);
    screen->SelectSeat(7);
    EXPECT_EQ(Seats(), std::vector<std::int32_t>(7, 7));
    EXPECT_EQ(screen->GetSelectedSeat(), 1);
    EXPECT_NE(LogText().find("No such nation: 30"), std::string::npos);
    EXPECT_NE(LogText().find("No such seat: 7"), std::string::npos);
}

TEST_F(MierdaCampaign1Test, TheSeatsAndNationsStandWhereTheLayoutPutsThem) {
    Enter();
    struct Place {
        const CMenuButton* button;
        float x, y;
    };
    // Positions are fractions of the screen. Seat 0 lies at y = 0.34483 + 0.01 = 0.35483, or about
    // 272.5 of 768 pixels, and seat 6 six rows of 0.0598333 lower, at about 548.
    const float yh = 0.31f + 1.0f / 24.0f - 0.00683594f;
    const float row = 0.0348333f + 0.025f;
    // Centres the portrait in a column 0.11 wide: half of the 0.0708125 left over is added to
    // 0.02, giving about 0.0554 or 56.7 pixels.
    const float portraitX = 0.02f + (0.11f - 0.0391875f) * 0.5f;
    const Place places[] = {
        {screen->GetSeatPortrait(0), portraitX, yh + 0.01f},
        {screen->GetSeatName(0), 0.13f, yh + 0.01f},
        {screen->GetSeatPortrait(6), portraitX, yh + 0.01f + 6 * row},
        {screen->GetNationButton(0), 0.398125f, 0.45f},
        {screen->GetNationButton(2), 0.398125f + 2 * 0.09125f, 0.45f},
        {screen->GetNationButton(3), 0.3525f, 0.45f + 0.0833333f},
        {screen->GetNationButton(6), 0.3525f + 3 * 0.09125f, 0.45f + 0.0833333f},
        {screen->GetForwardButton(), 0.875f, 0.79f},
    };
    // Nations 0 to 2 form the upper row and 3 to 6 the lower. The lower row starts half a step of
    // 0.09125 further left, so both rows share the centre 0.489375.
    for (const Place& p : places) {
        EXPECT_NEAR(p.button->GetSprite().GetPixelX(), p.x * 1024.0f, 1.5f) << p.x;
        EXPECT_NEAR(p.button->GetSprite().GetPixelY(), p.y * 768.0f, 1.5f) << p.y;
    }
    EXPECT_NEAR(screen->GetNationButton(0)->GetSprite().GetPixelWidth(), 0.07125f * 1024.0f, 1.5f);
    EXPECT_NEAR(screen->GetSeatPortrait(0)->GetSprite().GetPixelHeight(), 0.0348333f * 768.0f, 1.5f);
    // The open players list lies over everything.
    EXPECT_EQ(screen->GetElements().back(), screen->GetPlayersCombo());
}

TEST_F(MierdaCampaign1Test, RebuildingStartsFromEmptyListsAndHoldsOneReferencePerTexture) {
    Enter();
    // A copy taken before Release, to be compared with the counts after the rebuild. A texture
    // loaded twice or not given back would make them differ.
    const std::map<std::string, int> built = pictures.Uses();
    const std::size_t elements = screen->GetElements().size();
    screen->Release();
    for (const auto& [name, uses] : pictures.Uses()) EXPECT_EQ(uses, 0) << name;
    EXPECT_EQ(screen->GetSeatPortrait(0), nullptr);
    // OnEnter is called without a page change, so the build alone is tested.
    ASSERT_TRUE(screen->OnEnter());
    EXPECT_EQ(pictures.Uses(), built);
    EXPECT_EQ(screen->GetElements().size(), elements);
    // The first index past the end yields null: there are seven nation buttons, but eight
    // portraits because of the one for an empty seat.
    EXPECT_EQ(screen->GetNationButton(6) != nullptr && screen->GetNationButton(7) == nullptr, true);
    EXPECT_EQ(screen->GetPortrait(7) != nullptr && screen->GetPortrait(8) == nullptr, true);
}

}  // namespace mierdacampaign1test
