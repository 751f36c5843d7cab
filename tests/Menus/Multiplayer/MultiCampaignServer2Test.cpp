/*
 * Runs the host's rules page against a fake network control whose clock moves when a test advances
 * it. Start copies the widgets into the configuration, starts the server and opens a waiting
 * window; the page then polls at 500 ms intervals until all players are connected, the network
 * game is gone, or the player cancels or leaves. The fake counts starts, network passes and ends,
 * and the tests set these against the page state, window text and configuration. Page, fake and
 * configuration last for a whole test, so loops over separate cases release the page between them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Menus/Framework/MenuButton.h"
#include "Menus/Framework/MenuCheckbox.h"
#include "Menus/Framework/MenuComboBox.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuScroll.h"
#include "Menus/Framework/MenuTextBox.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/Multiplayer/MierdaCampaign1.h"
#include "Menus/Multiplayer/MultiCampaignServer2.h"
#include "Menus/Multiplayer/NetControlSeam.h"
#include "Menus/Settings/SettingsTestSupport.h"
#include "Menus/SinglePlayer/CampaignPageSupport.h"
#include "Menus/SinglePlayer/HubCampaignSupport.h"
#include "Net/NetNode.h"

namespace multicampaignserver2test {

using GameMenu::CMenuButton;
using GameMenu::CMenuCheckbox;
using GameMenu::CMenuComboBox;
using GameMenu::CMenuMultiCampaignServer2;
using hubcampaigntest::Joined;
using hubcampaigntest::TextOf;

// SetUp adds two more button pictures and the nation portraits, because the seat page is
// registered beside the rules page.
const char* const kTextures[] = {
    "backButton.dds", "backButtonHovered.dds", "Forwardbutton.dds", "ForwardbuttonHovered.dds", "TitIzq.dds",
    "TitCen.dds", "TitDch.dds", "VenSupIzq.dds", "VenIzq.dds", "VenInfIzq.dds", "VenSupDch.dds", "VenDch.dds",
    "VenInfDch.dds", "VenSup.dds", "VenInf.dds", "VenCent.dds", "VenSupIzq2.dds", "VenIzq2.dds", "VenInfIzq2.dds",
    "VenSupDch2.dds", "VenDch2.dds", "VenInfDch2.dds", "VenSup2.dds", "VenInf2.dds", "VenCent2.dds",
    "scrollHorizontal.dds", "scrollHorizontalHovered.dds", "scrollLeftArrow.dds", "scrollLeftArrowHovered.dds",
    "scrollRightArrow.dds", "scrollRightArrowHovered.dds", "scrollMarkerH.dds", "scrollMarkerHoveredH.dds",
    "scrollValuesHb.dds", "scrollValuesHbHovered.dds", "elementBackgroundMarco.dds",
    "elementBackgroundMarcoHovered.dds", "elementBackground.dds", "elementBackgroundHovered.dds",
    "comboboxDownArrow.dds", "comboboxDownArrowHovered.dds", "checkboxEnabled.dds", "checkboxEnabledHovered.dds",
    "checkboxDisabled.dds", "checkboxDisabledHovered.dds", "scrollVertical.dds", "scrollVerticalHovered.dds",
    "scrollUpArrow.dds", "scrollUpArrowHovered.dds", "scrollDownArrow.dds", "scrollDownArrowHovered.dds",
    "scrollMarkerV.dds", "scrollMarkerHoveredV.dds", "confirmationWindowBackground.dds",
    "confirmationWindowScreenBackground.dds", "buttonNo.dds", "buttonNoHovered.dds"};

// A network control that starts (or not), connects when told, and a millisecond clock the test moves.
class FakeNet : public GameMenu::INetControlSeam {
public:
    // Decides the result of the next Init, and with it whether a node can be had afterwards.
    bool initSucceeds = true;
    bool connected = false;
    std::uint32_t now = 0;
    int inits = 0, controls = 0, ends = 0;
    bool hosting = false;
    int kind = -1;
    // Starts as a non-null pointer, so a null found later proves that Init was called and was
    // given no battle.
    const void* setup = this;
    std::vector<int> connectedAtInit;  // NET_NUM_PLAYERS seen by each Init
    CNetNode node;
    // True between a successful Init and End. A test may also clear it by hand to make the game
    // vanish without End being called.
    bool running = false;

    FakeNet() { Reset(); }
    // Restores the success flag, the counters and the slots between cases. The clock, `hosting`,
    // `kind` and `setup` keep their last values.
    void Reset() {
        initSucceeds = true;
        connected = running = false;
        inits = controls = ends = 0;
        connectedAtInit.clear();
        node.Clients().count = 3;
        // One used slot is the host alone, so nobody has joined yet.
        SetPlayers(1);
    }
    // n players hold a used slot (the host included).
    void SetPlayers(int n) {
        // Fills the slots from the front: n = 2 gives connected, connected, free. The window
        // counts joiners without the host, so three used slots read as 2.
        for (int i = 0; i < 3; ++i) node.Clients().clients[std::size_t(i)].state = i < n ? CS_CONNECTED : CS_FREE;
    }
    bool Init(bool host, int gameKind, RTSInfoToLoadManager::T_BattleInfo_Type* battle) override {
        ++inits;
        hosting = host;
        kind = gameKind;
        setup = battle;
        // Taken during the call, which lets a test prove that the player count was already in the
        // configuration when the server started.
        connectedAtInit.push_back(C_Config::GetInstancePtr()->NET_NUM_PLAYERS);
        running = initSucceeds;
        return initSucceeds;
    }
    void Control() override { ++controls; }
    // Also true when no game runs, so this answer alone does not mean that the players are there.
    // The page has to notice a missing node as well, and the test with the vanished node depends
    // on that.
    bool IsConnected() const override { return !running || connected; }
    // The node is a member and this method is const, hence the cast to hand out a mutable pointer.
    // Without a running game the result is null.
    CNetNode* GetNetNode() const override { return running ? const_cast<CNetNode*>(&node) : nullptr; }
    // Clears NETCONNECT itself, so tests that find the flag false after an ended wait see the
    // effect of this call too.
    void End() override {
        ++ends;
        running = false;
        C_Config::GetInstancePtr()->NETCONNECT = false;
    }
    // The remaining network calls report failure or do nothing, and the tests do not count them.
    bool AutoConnect() override { return false; }
    bool Connect(const std::string&) override { return false; }
    void SendBattleUnits(const std::vector<TNetUnitInfo>&) override {}
    bool AllUnitsReceived() const override { return false; }
    void SendLoadMap() override {}
    std::uint32_t Now() const override { return now; }
};

// The boxes, then the speed and the units slider position.
struct Rules {
    // Eighteen numbers: sixteen boxes as 0 or 1, then the speed index, then the slider position.
    // Shown and Configured must fill them in the same order, or their comparison loses its
    // meaning.
    std::vector<int> values;
    bool operator==(const Rules&) const = default;
};

class MultiCampaignServer2Test : public campaignpagetest::CampaignPageTest {
protected:
    void SetUp() override {
        CampaignPageTest::SetUp();
        hubcampaigntest::LoadTextRanges({{11508, 11520}, {11542, 11545}, {11559, 11566}, {11579, 11596},
                                         {11638, 11639}, {11700, 11705}, {11799, 11839}, {13500, 13512},
                                         {21690, 21741}});
        for (const char* name : kTextures) pictures.Make(name);
        for (const char* name : {"Alphabutton.dds", "buttonBackgroundHovered.dds"}) pictures.Make(name);
        for (int n = 0; n <= 7; ++n)
            for (const char* ending : {"_d.dds", ".dds", "_b.dds"})
                pictures.Make("MainMenu_Vorodan0" + std::to_string(n) + ending);
        // Installed before the pages are created, so no page of this fixture meets another network
        // control.
        GameMenu::SetNetControl(&net);
        screen = pages.Add(new CMenuMultiCampaignServer2(&pages));
        // Gives the name "MierdaCampaign1" a real page to go to, and lets the last test walk
        // through both pages.
        setup = pages.Add(new GameMenu::CMenuMierdaCampaign1(&pages));
    }
    void TearDown() override {
        // The pages go first, while the fake is still installed, because leaving a waiting page
        // calls End on it. The pointer is then cleared, as `net` dies with the fixture.
        pages.ReleaseScreens();
        GameMenu::SetNetControl(nullptr);
        pictures.Clear();
        CampaignPageTest::TearDown();
    }
    void Enter() {
        ASSERT_TRUE(pages.ChangeScreen(CMenuMultiCampaignServer2::kName));
        Frame();
    }
    void LeaveAndRelease() { CampaignPageTest::LeaveAndRelease(screen); }
    CMenuButton* ButtonNamed(int textId) const { return campaignpagetest::ElementNamed<CMenuButton>(screen, textId); }
    GameMenu::CMenuTitle* TitleNamed(int textId) const {
        return campaignpagetest::ElementNamed<GameMenu::CMenuTitle>(screen, textId);
    }
    void Start() { ClickSprite(ButtonNamed(11508)->GetSprite()); }
    // The sixteen rule boxes in the order of the option table.
    std::vector<CMenuCheckbox*> Boxes() const {
        // Index i here, entry i of Fields and bit i of a mask stand for the same rule: 0 is fog of
        // war, 6 isolated territories, 15 weather. A new rule has to go into both lists at the
        // same place.
        return {screen->GetFogOfWarBox(),    screen->GetOilBox(),           screen->GetRawBox(),
                screen->GetAffinityBox(),    screen->GetMoraleBox(),        screen->GetTechTradeBox(),
                screen->GetIsolatedBox(),    screen->GetAutoArmiesBox(),    screen->GetAutoBuildingsBox(),
                screen->GetAutoResearchBox(), screen->GetAutoTaxBox(),      screen->GetFuelBox(),
                screen->GetAmmoBox(),        screen->GetBattleMoraleBox(),  screen->GetMinesBox(),
                screen->GetWeatherBox()};
    }
    Rules Shown() const {
        Rules rules;
        for (CMenuCheckbox* box : Boxes()) rules.values.push_back(box->IsChecked());
        rules.values.push_back(screen->GetSpeedCombo()->GetSelectedIndex());
        rules.values.push_back(screen->GetUnitsScroll()->GetPosition());
        return rules;
    }
    // Returns a pointer into the configuration, so it stays usable after the local array is gone.
    // The index must be below 16.
    bool* Fields(std::size_t i) {
        C_Config& c = Config();
        bool* fields[] = {&c.FOG_OF_WAR,      &c.USE_OF_OIL,   &c.USE_OF_RAW,     &c.USE_OF_AFFINITY,
                          &c.USE_OF_MORAL,    &c.TRADING_OF_TECH, &c.ISOLATED_TERRITORIES, &c.AUTO_ARMIES,
                          &c.AUTO_BUILDINGS,  &c.AUTO_RESEARCH, &c.AUTO_TAX,      &c.ACTIVE_FUEL,
                          &c.ACTIVE_AMMO,     &c.ACTIVE_MORAL, &c.ACTIVE_MINES,   &c.ACTIVE_WEATHER};
        return fields[i];
    }
    Rules Configured() {
        Rules rules;
        for (std::size_t i = 0; i < 16; ++i) rules.values.push_back(*Fields(i));
        rules.values.push_back(Config().FAST_UNIT_MOVEMENT);
        // The configuration holds an amount of units and the slider a position, so the amount is
        // converted before the two are compared.
        rules.values.push_back(CMenuMultiCampaignServer2::PositionOfUnits(Config().NUMBER_OF_UNITS));
        return rules;
    }
    // Bit i of the mask sets rule i: 0x0040 turns on ISOLATED_TERRITORIES and turns the other
    // fifteen off.
    void Configure(unsigned mask, int speed, float units) {
        for (std::size_t i = 0; i < 16; ++i) *Fields(i) = (mask >> i) & 1u;
        Config().FAST_UNIT_MOVEMENT = speed;
        Config().NUMBER_OF_UNITS = units;
    }
    std::string Description(int rigor, int nation) const {
        // Nation names lie two ids apart: nation 4 is text 13508, and nation 6 is 13512, the end
        // of the range loaded in SetUp.
        const std::string name = GameMenu::MenuText(13500 + 2 * nation);
        // Rigour 0 names the nation twice, rigour 1 once, and rigour 2 not at all.
        switch (rigor) {
            case 0: return name + ": " + Joined(11514) + Joined(11515) + name + "\n" + Joined(11516);
            case 1: return Joined(11517) + Joined(11515) + name + "\n" + Joined(11516);
            default: return Joined(11518);
        }
    }
    std::vector<std::int32_t>& Seats() { return Config().firstIdList; }
    GameMenu::CMenuConfirmationWindow* Window() const { return screen->GetWaitingWindow(); }
    // Frames whose clock moves by the given steps; the polls counted by the network passes.
    void FramesAfter(std::initializer_list<std::uint32_t> steps) {
        // One frame follows each step, so a single large step gives the page one chance to poll,
        // not several.
        for (std::uint32_t step : steps) {
            net.now += step;
            Frame();
        }
    }

    FakeNet net;
    hubcampaigntest::MenuPictures pictures;
    CMenuMultiCampaignServer2* screen = nullptr;
    GameMenu::CMenuMierdaCampaign1* setup = nullptr;
};

TEST_F(MultiCampaignServer2Test, BuildShowsTheConfiguredRulesAsCustomWithRigourOne) {
    // The first two masks are complements, so each box is seen both ticked and clear; the third
    // ticks box 6 alone.
    for (unsigned mask : {0x5A5Au, 0xA5A5u, 0x0040u}) {
        SCOPED_TRACE(mask);
        Configure(mask, 2, 3.0f);
        Config().BANDO = 4;
        Enter();
        // These three start values are the same for all masks: the configured rules are shown as
        // custom and are not matched against the presets.
        EXPECT_EQ(screen->GetDifficultyCombo()->GetSelectedIndex(), 2);
        EXPECT_EQ(screen->GetRigorCombo()->GetSelectedIndex(), 1);
        EXPECT_EQ(screen->GetRuleSetCombo()->GetSelectedIndex(), 3);
        EXPECT_EQ(Shown(), Configured());
        EXPECT_EQ(TextOf(screen->GetDescription()), Description(1, 4));
        EXPECT_EQ(screen->GetTitle(), GameMenu::MenuText(11580));
        EXPECT_FALSE(screen->IsWaiting());
        EXPECT_FALSE(Window()->IsOpen());
        // The single-player extras are not on this page.
        EXPECT_EQ(screen->GetAdvisorBox(), nullptr);
        EXPECT_EQ(screen->GetMapRotationBox(), nullptr);
        EXPECT_EQ(TitleNamed(11824), nullptr);
        LeaveAndRelease();
    }
}

TEST_F(MultiCampaignServer2Test, TheElementsStandWhereTheLayoutPutsThem) {
    Enter();
    struct Place {
        int labelId;
        float x, y;
    };
    // c is a column width of about 0.326172. The second column starts at c + 0.01 and the third at
    // 0.01 + 2c, about 0.6623.
    const float c = 1.67f * 0.1953125f;
    const float x0 = c + 0.01f;
    const Place places[] = {{11580, 0.01f, 0.27f},           {11590, 0.01f, 0.3325f},
                            {11586, x0, 0.27f},              {11545, 0.01f + 2 * c, 0.27f},
                            {11801, x0 + 0.005f, 0.3775f},   {11806, x0 + 0.005f, 0.6025f},
                            {11807, x0 + 0.005f, 0.6475f},   {11808, x0 + 0.005f, 0.6925f},
                            {11810, 0.5698047f, 0.4225f},    {11816, 0.8036719f, 0.4675f},
                            {11820, 0.8036719f, 0.6475f}};
    // Labels in one column stand 0.045 apart. From 11801 to 11806 are five rows: 0.3775 + 5 *
    // 0.045 = 0.6025.
    for (const Place& p : places) {
        const GameMenu::CMenuTitle* label = TitleNamed(p.labelId);
        ASSERT_NE(label, nullptr) << p.labelId;
        EXPECT_NEAR(label->GetLeftPiece().GetPixelX(), p.x * 1024.0f, 2.0f) << p.labelId;
        EXPECT_NEAR(label->GetLeftPiece().GetPixelY(), p.y * 768.0f, 2.0f) << p.labelId;
    }
    // The entry at index i stands for i + 2 players, which the picks below rely on.
    EXPECT_EQ(screen->GetPlayersCombo()->GetItems(), (std::vector<std::string>{"2", "3", "4", "5", "6", "7"}));
    // The waiting window is drawn over everything.
    EXPECT_EQ(screen->GetElements().back(), Window());
}

TEST_F(MultiCampaignServer2Test, ThePresetsSetTheirRulesAndARuleClickMakesThemCustom) {
    // Rows 0, 1, 2 of the preset table: the seven campaign rules, four automatic tasks, five battle rules.
    const std::vector<int> ticks[3] = {{0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0},
                                       {1, 0, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 1},
                                       {1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1}};
    // Starts from speed 2 and 3.0 units, values away from the presets', so that the 1 and 1
    // expected below must come from the pick.
    Configure(0x3C3Cu, 2, 3.0f);
    Enter();
    for (int preset : {1, 0, 2}) {
        SCOPED_TRACE("preset " + std::to_string(preset));
        Pick(screen->GetRuleSetCombo(), preset);
        Rules expected{ticks[preset]};
        // The table holds the boxes alone; all three presets also set the speed index and the
        // units slider to 1.
        expected.values.push_back(1);
        expected.values.push_back(1);
        EXPECT_EQ(Shown(), expected);
        // A frame passes because the page looks for changed rules from frame to frame; a preset's
        // own changes must not turn it into custom.
        Frame();
        EXPECT_EQ(screen->GetRuleSetCombo()->GetSelectedIndex(), preset);
    }
    // Custom changes nothing; a click on any rule box makes the rules custom from the next frame.
    const Rules before = Shown();
    Pick(screen->GetRuleSetCombo(), 3);
    EXPECT_EQ(Shown(), before);
    const std::vector<CMenuCheckbox*> boxes = Boxes();
    // The first box, one from the middle and the last. Preset 2 is picked again each time, since
    // the click before left the list on custom.
    for (std::size_t i : {std::size_t(0), std::size_t(6), std::size_t(15)}) {
        Pick(screen->GetRuleSetCombo(), 2);
        ClickSprite(boxes[i]->GetSprite());
        EXPECT_EQ(screen->GetRuleSetCombo()->GetSelectedIndex(), 3) << i;
    }
    // The players list is no rule: picking it leaves the preset.
    Pick(screen->GetRuleSetCombo(), 1);
    // Index 4 is six players.
    Pick(screen->GetPlayersCombo(), 4);
    Frame();
    EXPECT_EQ(screen->GetRuleSetCombo()->GetSelectedIndex(), 1);
}

TEST_F(MultiCampaignServer2Test, ADifficultySelectsItsRigourAndPresetAndTheDescriptionFollows) {
    Config().BANDO = 3;
    Enter();
    for (int difficulty : {3, 4, 0, 1, 2}) {
        // Difficulties 2, 3 and 4 share level 2, while 0 and 1 map to themselves.
        const int level = difficulty < 2 ? difficulty : 2;
        // Difficulty 2 is reached by way of 1, so rigour and preset have to move from 1 to 2 and
        // cannot pass with a value left from before.
        Pick(screen->GetDifficultyCombo(), difficulty == 2 ? 1 : difficulty);
        if (difficulty == 2) Pick(screen->GetDifficultyCombo(), 2);
        EXPECT_EQ(screen->GetRigorCombo()->GetSelectedIndex(), level) << difficulty;
        EXPECT_EQ(screen->GetRuleSetCombo()->GetSelectedIndex(), level) << difficulty;
        EXPECT_EQ(TextOf(screen->GetDescription()), Description(level, 3)) << difficulty;
    }
    // Here the rigour changes without the difficulty, and the description has to follow it just
    // the same.
    for (int rigor : {0, 2, 1}) {
        Pick(screen->GetRigorCombo(), rigor);
        EXPECT_EQ(TextOf(screen->GetDescription()), Description(rigor, 3)) << rigor;
    }
}

TEST_F(MultiCampaignServer2Test, StartWritesTheOptionsAndStartsTheCampaignServerForTheSeats) {
    struct Case {
        unsigned mask;
        int difficulty, rigor, speed, units;
        std::vector<std::int32_t> seats;
    };
    const Case cases[] = {{0xA5A5u, 4, 0, 2, 0, {3, 1}},
                          {0x5A5Au, 0, 2, 0, 3, {2, 6, 0}},
                          {0xFFFFu, 1, 1, 1, 2, {0, 1, 2, 3, 4, 5, 6}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        // Sets all sixteen flags to the opposite of what the case will tick, so a flag that Start
        // failed to write shows up as a mismatch.
        Configure(~c.mask, 1, 1.0f);
        Config().BANDO = c.seats[0];
        // Values planted to prove that Start leaves them alone; the checks further down expect
        // them unchanged.
        Config().campaignTurnTimeLimit = 200;
        Config().ACTIVE_ADVISOR = true;
        Config().MAP_ROTATION = false;
        Seats() = c.seats;
        Enter();
        // The widgets are set directly and not by clicks, with no frame of the test's own in
        // between.
        screen->GetDifficultyCombo()->SetSelectedIndex(c.difficulty);
        screen->GetRigorCombo()->SetSelectedIndex(c.rigor);
        screen->GetSpeedCombo()->SetSelectedIndex(c.speed);
        screen->GetUnitsScroll()->SetPosition(c.units);
        const std::vector<CMenuCheckbox*> boxes = Boxes();
        for (std::size_t i = 0; i < boxes.size(); ++i) boxes[i]->SetChecked((c.mask >> i) & 1u);
        // Read from the widgets just before the click, so the configuration is compared with what
        // the page really showed.
        const Rules chosen = Shown();
        // The fake is not reset between these cases, so the number of starts is measured as a
        // difference.
        const int initsBefore = net.inits;
        Start();
        EXPECT_EQ(Configured(), chosen);
        EXPECT_EQ(Config().HISTORIC_RIGOR, c.rigor);
        EXPECT_EQ(Config().difficulty, c.difficulty);
        EXPECT_TRUE(Config().NETCONNECT);
        EXPECT_TRUE(Config().NETHOST);
        EXPECT_EQ(Config().NET_NUM_PLAYERS, int(c.seats.size()));
        EXPECT_EQ(Seats(), c.seats);
        EXPECT_EQ(Config().BANDO, c.seats[0]);
        // The rest is not this page's: the turn seconds, the advisor, the map rotation.
        EXPECT_EQ(Config().campaignTurnTimeLimit, 200);
        EXPECT_TRUE(Config().ACTIVE_ADVISOR);
        EXPECT_FALSE(Config().MAP_ROTATION);
        // The server of a campaign, seated before it starts.
        EXPECT_EQ(net.inits, initsBefore + 1);
        EXPECT_TRUE(net.hosting);
        // Kind 0 goes together with a null battle: a campaign start carries no battle set-up.
        EXPECT_EQ(net.kind, 0);
        EXPECT_EQ(net.setup, nullptr);
        EXPECT_EQ(net.connectedAtInit.back(), int(c.seats.size()));
        EXPECT_TRUE(screen->IsWaiting());
        EXPECT_TRUE(Window()->IsOpen());
        // The opening text is 11563 with "0" joined on directly. After a poll the count follows a
        // space, as in "t11563 1".
        EXPECT_EQ(Window()->GetText(), "t115630");
        EXPECT_EQ(ReadConfig(), Defaults());
        LeaveAndRelease();
    }
}

TEST_F(MultiCampaignServer2Test, WithoutASetUpSeatListTheHostAndThePlayersListMakeTheSeats) {
    struct Case {
        std::vector<std::int32_t> before;
        int players;  // the players list's choice
        std::vector<std::int32_t> after;
    };
    // A list counts as set up when it has at least two seats and none is 7. Otherwise the host's
    // nation 5 takes seat 0 and 7s fill up to the chosen number: {3} with three players becomes
    // {5, 7, 7}. The last case shows that a set-up list wins, as {5, 2} stays although six players
    // are picked.
    const Case cases[] = {{{}, 2, {5, 7}},
                          {{3}, 3, {5, 7, 7}},
                          {std::vector<std::int32_t>(7, 7), 4, {5, 7, 7, 7}},
                          {{5, 7, 2}, 2, {5, 7}},
                          {{5, 2}, 6, {5, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before.size());
        Config().BANDO = 5;
        Seats() = c.before;
        Enter();
        if (c.players != 2) Pick(screen->GetPlayersCombo(), c.players - 2);
        Start();
        EXPECT_EQ(Seats(), c.after);
        EXPECT_EQ(Config().NET_NUM_PLAYERS, int(c.after.size()));
        EXPECT_EQ(net.connectedAtInit.back(), int(c.after.size()));
        LeaveAndRelease();
    }
}

TEST_F(MultiCampaignServer2Test, ThePlayersListShowsHowManySeatsTheSetUpPageChose) {
    struct Case {
        std::vector<std::int32_t> seats;
        std::string shown;
    };
    // The expected text equals the list's length when all its seats have nations.
    const Case cases[] = {{{3, 1}, "2"}, {{0, 3, 5}, "3"}, {{0, 1, 2, 3, 4, 5, 6}, "7"},
                          // No set-up page's list: the first entry.
                          {{5, 7, 2}, "2"}, {{}, "2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seats.size());
        Config().BANDO = 5;
        Seats() = c.seats;
        Enter();
        const GameMenu::CMenuComboBox* players = screen->GetPlayersCombo();
        ASSERT_NE(players, nullptr);
        EXPECT_EQ(players->GetItems()[std::size_t(players->GetSelectedIndex())], c.shown);
        LeaveAndRelease();
    }
}

TEST_F(MultiCampaignServer2Test, ThePollsComeEvery500MsAcrossAWrapAndCountTheConnectedPlayers) {
    Seats() = {1, 2, 3};
    // The clock starts 0x200 = 512 ms before the 32-bit counter wraps, so the first poll falls
    // before the wrap and the second after it.
    net.now = 0xFFFFFE00u;
    Enter();
    Start();
    ASSERT_TRUE(screen->IsWaiting());
    // The interval is counted from Start, so the first poll is due 500 ms later and not at once.
    EXPECT_EQ(screen->GetLastPollTime(), 0xFFFFFE00u);
    struct Step {
        std::uint32_t ms;  // the clock moves by this much before the frame
        int players;       // used slots of the node during the frame
        int controls;      // network passes so far
        const char* text;  // the window's text after the frame
    };
    // 0xFFFFFE00 + 0x1F4 = 0xFFFFFFF4 (500 ms), then across the wrap.
    const Step steps[] = {{16, 1, 0, "t115630"},   {483, 1, 0, "t115630"},  {1, 2, 1, "t11563 1"},
                          {499, 3, 1, "t11563 1"}, {1, 3, 2, "t11563 2"},   {250, 3, 2, "t11563 2"},
                          {249, 3, 2, "t11563 2"}, {2, 1, 3, "t11563 0"},   {5000, 2, 4, "t11563 1"}};
    // 16 + 483 = 499 ms brings no poll, and 1 ms more does. The second poll comes at 0x1E8, and
    // unsigned subtraction still gives 0x1E8 - 0xFFFFFFF4 = 0x1F4 = 500. The text changes with a
    // poll alone: in the fourth row three slots are used, yet the window still says 1. The last
    // step of 5000 ms brings one pass, not ten.
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message() << "now " << std::hex << net.now + s.ms);
        net.SetPlayers(s.players);
        FramesAfter({s.ms});
        EXPECT_EQ(net.controls, s.controls);
        const std::string text = Window()->GetText();
        // Before the first poll the text has no second line; find then returns npos and substr
        // keeps the whole text.
        EXPECT_EQ(text.substr(0, text.find('\n')), s.text);
        // From the first poll on, the host is shown where a joiner on another machine connects.
        if (s.controls > 0 && net.GetNetNode()) {
            EXPECT_NE(text.find(":" + std::to_string(net.GetNetNode()->GetPort())), std::string::npos) << text;
        }
        EXPECT_TRUE(screen->IsWaiting());
        // Mode 2 holds during the wait, and the page puts it back to 0 when it hands over to the
        // campaign.
        EXPECT_EQ(Config().INTERFACE_MODE, 2);
    }
    // The steps add up to 6501 ms, more than the 512 left, so a smaller value than at the start
    // confirms that the wrap took place.
    EXPECT_LT(net.now, 0xFFFFFE00u);
    EXPECT_EQ(pages.Last(), CMenuMultiCampaignServer2::kName);
}

TEST_F(MultiCampaignServer2Test, ConnectedThePageClosesTheWindowAndHandsOverToTheCampaign) {
    Seats() = {4, 0};
    Config().BANDO = 4;
    Enter();
    Start();
    net.connected = true;
    // The players are connected already, but the page does not look before the interval is over;
    // the 1 ms below completes it.
    FramesAfter({499});
    EXPECT_EQ(pages.Last(), CMenuMultiCampaignServer2::kName);
    FramesAfter({1});
    EXPECT_EQ(pages.Last(), "GAME_MGR");
    EXPECT_FALSE(Window()->IsOpen());
    EXPECT_FALSE(screen->IsWaiting());
    EXPECT_EQ(Config().INTERFACE_MODE, 0);
    // The network game has to live on into the campaign, so this exit is the one that does not end
    // it.
    EXPECT_EQ(net.ends, 0);
    // The poll that finds everyone connected hands over without a network pass.
    EXPECT_EQ(net.controls, 0);
    EXPECT_TRUE(Config().NETCONNECT);
    EXPECT_EQ(Config().BANDO, 4);
    EXPECT_NE(LogText().find("Every player is connected: the campaign starts"), std::string::npos);
}

TEST_F(MultiCampaignServer2Test, AServerThatDoesNotStartOrGoesAwayEndsTheWaitWithAMessage) {
    for (bool failsAtInit : {true, false}) {
        SCOPED_TRACE(failsAtInit ? "init fails" : "node gone");
        Seats() = {1, 2};
        net.initSucceeds = !failsAtInit;
        Enter();
        Start();
        if (!failsAtInit) {
            ASSERT_TRUE(screen->IsWaiting());
            // The fake now has no node but still reports "connected", the very state that must not
            // be taken for a full game.
            net.running = false;  // the network game ended under the page
            FramesAfter({500});
        }
        EXPECT_FALSE(screen->IsWaiting());
        EXPECT_TRUE(Window()->IsOpen());
        // The same window stays open and swaps the waiting text for the message 11566.
        EXPECT_EQ(Window()->GetText(), "t11566");
        EXPECT_FALSE(Config().NETCONNECT);
        // The number of End calls is left open here; what matters is that the game was ended at
        // least once.
        EXPECT_GE(net.ends, 1);
        // Never "ready" without a game: no campaign, no more polls.
        FramesAfter({500, 500, 500});
        EXPECT_NE(pages.Last(), "GAME_MGR");
        EXPECT_EQ(net.controls, 0);
        // The window's button closes it, and so does Escape; the page is editable again.
        if (failsAtInit) {
            ClickSprite(Window()->GetButtons()[0]->GetSprite());
        } else {
            // One press does two things: it closes the message and goes back to the seat page.
            EXPECT_TRUE(PressKey(27));
            EXPECT_EQ(pages.Last(), "MierdaCampaign1");
        }
        EXPECT_FALSE(Window()->IsOpen());
        LeaveAndRelease();
        // Makes Init succeed again and zeroes the counters, which the second case depends on.
        net.Reset();
    }
}

TEST_F(MultiCampaignServer2Test, CancelEscapeAndLeavingEndTheNetworkGame) {
    enum How { kCancel, kEscape, kLeave };
    for (How how : {kCancel, kEscape, kLeave}) {
        SCOPED_TRACE(int(how));
        Seats() = {1, 2};
        Enter();
        Start();
        ASSERT_TRUE(screen->IsWaiting());
        // While waiting the window alone takes the mouse.
        const bool fog = screen->GetFogOfWarBox()->IsChecked();
        ClickSprite(screen->GetFogOfWarBox()->GetSprite());
        EXPECT_EQ(screen->GetFogOfWarBox()->IsChecked(), fog);
        switch (how) {
            case kCancel: ClickSprite(Window()->GetButtons()[0]->GetSprite()); break;
            case kEscape: EXPECT_TRUE(PressKey(27)); break;
            case kLeave: ASSERT_TRUE(pages.ChangeScreen("MierdaCampaign1")); break;
        }
        EXPECT_FALSE(screen->IsWaiting());
        // Exactly one End, even where Escape both stops the wait and leaves the page.
        EXPECT_EQ(net.ends, 1);
        EXPECT_FALSE(Config().NETCONNECT);
        EXPECT_FALSE(Window()->IsOpen());
        // Cancel stays on the rules page; the other two ways end on the seat page.
        EXPECT_EQ(pages.Last(), how == kCancel ? CMenuMultiCampaignServer2::kName : "MierdaCampaign1");
        // Two frames, both past the interval, would have brought two passes if the page were still
        // polling.
        FramesAfter({600, 600});
        EXPECT_EQ(net.controls, 0);
        if (how == kCancel) {
            // A second start starts the server again.
            Start();
            // Two starts within this case, as the fake is reset only at its end.
            EXPECT_EQ(net.inits, 2);
            EXPECT_TRUE(screen->IsWaiting());
        }
        LeaveAndRelease();
        // The page was waiting again after the second start, so leaving it can add to the
        // counters; zeroing them keeps the exact counts of the next case valid.
        net.Reset();
    }
}

TEST_F(MultiCampaignServer2Test, TheSetUpPageAndTheRulesPageReachTheCampaignWithTheChosenSeats) {
    ASSERT_TRUE(pages.ChangeScreen(GameMenu::CMenuMierdaCampaign1::kName));
    Frame();
    // Index 1 is three players, so all three seats have to choose before Forward reacts.
    Pick(setup->GetPlayersCombo(), 1);
    const int nations[3] = {6, 3, 0};
    for (int seat = 0; seat < 3; ++seat) {
        ClickSprite(setup->GetSeatPortrait(seat)->GetSprite());
        ClickSprite(setup->GetNationButton(nations[seat])->GetSprite());
    }
    Frame();
    ClickSprite(setup->GetForwardButton()->GetSprite());
    // Forward on the seat page names the rules page, so this checks that the two pages fit
    // together.
    ASSERT_EQ(pages.Last(), CMenuMultiCampaignServer2::kName);
    Frame();
    Start();
    EXPECT_EQ(Config().NET_NUM_PLAYERS, 3);
    // Nobody sets BANDO by hand in this test: 6 is seat 0's choice, carried from one page to the
    // other.
    EXPECT_EQ(Config().BANDO, 6);
    EXPECT_EQ(Seats(), (std::vector<std::int32_t>{6, 3, 0}));
    // Three used slots are the host and two joiners, hence the 2 in the window.
    net.SetPlayers(3);
    FramesAfter({500});
    // The count, then where the joiners connect.
    const std::string text = Window()->GetText();
    EXPECT_EQ(text.substr(0, text.find('\n')), "t11563 2");
    net.connected = true;
    // A second full interval is needed, since the connection is noticed at a poll.
    FramesAfter({500});
    EXPECT_EQ(pages.Last(), "GAME_MGR");
    EXPECT_EQ(Config().INTERFACE_MODE, 0);
}

}  // namespace multicampaignserver2test
