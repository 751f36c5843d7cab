// The quick battle host: its 35 maps and what choosing one writes, the side, the rules and the
// army size, the list's scrolling, and the waiting for the opponent polled from the frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Config/Config.h"
#include "Menus/Framework/MenuCheckbox.h"
#include "Menus/Framework/MenuComboBox.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuScroll.h"
#include "Menus/Framework/MenuTextBox.h"
#include "Menus/Multiplayer/MultiplayerServer.h"
#include "Menus/SinglePlayer/MapRulesSupport.h"
#include "ScriptedNetControl.h"

namespace multiplayerservertest {

using GameMenu::CMenuMultiplayerServer;
using GameMenu::kQuickHostMaps;

// Makes UTF-16 text comparable with plain literals. A unit of 0x80 or more becomes '?', so an
// unexpected accented letter shows up as a mismatch instead of being cut to some other byte.
std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) out.push_back(c < 0x80 ? char(c) : '?');
    return out;
}

// A minimal page under the name "Multiplayer", so that going back from the host screen has
// somewhere to arrive.
class Entry : public GameMenu::IScreen {
public:
    explicit Entry(GameMenu::IScreenManager* manager) : IScreen("Multiplayer", manager) {}
    bool Build() override { return true; }
    void OnBack() override {}
};

// Runs the host screen against a scripted network and clock: tests set net.initResult,
// net.connected and net.now, then read back the recorded calls. The screen exists only after
// Enter, and List and Row dereference it, so Enter comes first in every test.
class MultiplayerServerTest : public maprulestest::MapRulesTest {
protected:
    void SetUp() override {
        MapRulesTest::SetUp();
        // The table is loaded whole: the map screens' texts and this screen's.
        Texts({{11699, "Europe"}, {11698, "Africa"}, {11697, "Pacific"}, {11696, "East"}, {11695, "Paris"},
               {11650, "Place:"}, {11651, "Western Europe"}, {11652, "North Africa"}, {11653, "Pacific Ocean"},
               {11654, "Eastern Front"}, {11655, "Capitals"}, {11670, "Terrain:"}, {11671, "Fields"},
               {11672, "Hills"}, {11673, "Ridges"}, {11659, "|s1| against |s2|"}, {13000, "Germany"}, {13001, "Japan"},
               {13002, "Italy"}, {13003, "USA"}, {13004, "UK"}, {13005, "USSR"}, {11540, "Host battle"},
               {11566, "Not started"}, {11567, "Gone"}, {11568, "Nobody came"}});
        pages.Add(new Entry(&pages));
    }
    // Kept out of SetUp so that a test can put preview files in place before the screen is built.
    void Enter() {
        screen = pages.Add(new CMenuMultiplayerServer(&pages));
        ASSERT_TRUE(pages.ChangeScreen(CMenuMultiplayerServer::kName));
        Frame();
    }
    const GameMenu::CBattleMapList& List() const { return screen->GetMapList(); }
    GameMenu::CMenuButton& Row(int i) const { return *List().GetButtons()[std::size_t(i)]; }
    // One frame with the system clock moved on by ms.
    void Tick(std::uint32_t ms) {
        // The clock moves before the frame, so that frame already sees the new time.
        net.now += ms;
        Frame();
    }
    // A joiner in the host's table (the host is entry 0).
    void Opponent(int nation) {
        // A reference, so the writes below change the node's own table, which the screen reads on
        // its next poll.
        T_ClientsInfo_Type& table = net.node.Clients();
        table.count = 2;
        table.clients[0].state = table.clients[1].state = CS_CONNECTED;
        table.clients[0].nation = Config().BANDO;
        table.clients[1].nation = nation;
        // Sides start at -1, so the 0 and 1 found after the start of the battle must have been
        // assigned by the screen.
        table.clients[0].side = table.clients[1].side = -1;
    }

    scriptednet::CScriptedNetControl net;
    CMenuMultiplayerServer* screen = nullptr;
};

TEST_F(MultiplayerServerTest, BuildListsThe35MapsAndSelectsTheFirstForTwoPlayers) {
    PutPreview(0);
    Enter();
    ASSERT_EQ(List().GetButtons().size(), 35u);
    EXPECT_EQ(SelectedRow(List()), 0);
    EXPECT_TRUE(Row(0).IsDisabled());
    EXPECT_TRUE(Row(1).IsEnabled());
    EXPECT_EQ(Config().ID_MAPA, 0);
    EXPECT_EQ(Config().BANDO, 3);
    // The host's nation comes first and the opponent's second: USA (3) against Germany (0).
    EXPECT_EQ(Config().secondIdList, (std::vector<int32_t>{3, 0}));
    EXPECT_TRUE(Config().NETCONNECT);
    EXPECT_TRUE(Config().NETHOST);
    EXPECT_EQ(Config().NET_NUM_PLAYERS, 2);
    EXPECT_EQ(FileOf(List().GetPreviewSprite()->GetTexture()), "map000.dds");
    EXPECT_EQ(screen->GetListScroll()->GetCount(), 35);
    EXPECT_EQ(screen->GetUnitsScroll()->GetCount(), 4);
    // Position 1 stands for the factor 1.0, so the army size is unchanged by default.
    EXPECT_EQ(screen->GetUnitsScroll()->GetPosition(), 1);
    EXPECT_EQ(List().GetListRect().top, int(768 * 0.27799478f));
    // The product is about 340.9997 and is cut, not rounded, so the expected height is 340.
    EXPECT_EQ(List().GetListRect().height, int(768 * 0.44401f));
    // Every caption but the named map's ends in its number.
    EXPECT_EQ(Row(0).GetName(), "Europe 1");
    // The numbers restart with each caption: row 15 is the first Africa map and row 28 the first
    // East one.
    EXPECT_EQ(Row(15).GetName(), "Africa 1");
    EXPECT_EQ(Row(28).GetName(), "East 1");
    EXPECT_EQ(Row(34).GetName(), "Paris");
    ASSERT_EQ(screen->GetSideCombo()->GetItemCount(), 2);
    EXPECT_FALSE(screen->IsStatusShown());
}

TEST_F(MultiplayerServerTest, TheDescriptionNamesTheSidesTheRegionAndTheTerrain) {
    Enter();
    const struct {
        int row;
        const char* text;
    } cases[] = {
        {0, "USA against Germany\nPlace: Western Europe\nTerrain: Fields"},
        {15, "USSR against USA\nPlace: North Africa\nTerrain: Ridges"},
        {21, "Japan against UK\nPlace: Pacific Ocean\nTerrain: Hills"},
        // The Eastern Front is described as a region, not by its caption.
        {28, "USA against UK\nPlace: Eastern Front\nTerrain: Fields"},
        {34, "USA against Germany\nPlace: Capitals\nTerrain: Hills"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(List().GetDescriptions()[std::size_t(c.row)], c.text);
    }
    // Row 0 is selected on entry, so the box must already hold its description without a click.
    EXPECT_EQ(Narrow(screen->GetDescriptionBox()->GetSourceText()), cases[0].text);
}

TEST_F(MultiplayerServerTest, PreviewsAreNamedByTheWholeMapNumber) {
    for (int id : {0, 50, 205}) PutPreview(id);
    Enter();
    // The number is the map's id padded to three digits, not the row: row 15 carries map 50 and
    // row 33 map 205.
    EXPECT_EQ(FileOf(List().GetPreviews()[15].Get()), "map050.dds");
    EXPECT_EQ(FileOf(List().GetPreviews()[33].Get()), "map205.dds");
    ClickButton(Row(15));
    EXPECT_EQ(FileOf(List().GetPreviewSprite()->GetTexture()), "map050.dds");
}

TEST_F(MultiplayerServerTest, ChoosingAMapOrASideRewritesTheHostsNationFirst) {
    Enter();
    const struct {
        int row;
        int side;
        int mapId;
        int bando;
        // Side 1 swaps the pair and leaves the map alone: map 100 gives {1, 4} for side 0 and {4,
        // 1} for side 1, and BANDO always equals the first seat.
        std::vector<int32_t> seats;
    } cases[] = {{0, 1, 0, 0, {0, 3}}, {0, 0, 0, 3, {3, 0}}, {21, 0, 100, 1, {1, 4}}, {21, 1, 100, 4, {4, 1}},
                 {34, 1, 46, 0, {0, 3}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row * 10 + c.side);
        // Cleared so that the 2 checked below has to be written again by this choice.
        Config().NET_NUM_PLAYERS = 0;
        // Calls the handler with the table's own values instead of clicking, since the selected
        // row is disabled and other rows may lie outside the list's rectangle.
        screen->OnMapSelected(c.row, kQuickHostMaps[std::size_t(c.row)].mapId, kQuickHostMaps[std::size_t(c.row)].playerNation);
        screen->GetSideCombo()->SetSelectedIndex(c.side);
        // Applied after the index is set, because the side is taken from the drop-down's current
        // selection.
        screen->ApplySide();
        EXPECT_EQ(Config().ID_MAPA, c.mapId);
        EXPECT_EQ(Config().BANDO, c.bando);
        EXPECT_EQ(Config().secondIdList, c.seats);
        EXPECT_EQ(Config().NET_NUM_PLAYERS, 2);
        EXPECT_EQ(SelectedRow(List()), c.row);
    }
}

TEST_F(MultiplayerServerTest, PickingTheSecondSideInTheDropDownMakesItTheHostsNation) {
    Enter();
    GameMenu::CMenuComboBox* combo = screen->GetSideCombo();
    ClickHead(*combo);
    ASSERT_TRUE(combo->IsOpen());
    // Sprite indices run one ahead of item indices here: clicking sprite 2 must select item 1.
    const C_Sprite2D& second = combo->GetSprite(2);
    ClickPixel(second.GetPixelX() + second.GetPixelWidth() / 2, second.GetPixelY() + second.GetPixelHeight() / 2);
    EXPECT_EQ(combo->GetSelectedIndex(), 1);
    EXPECT_EQ(Config().BANDO, 0);
    EXPECT_EQ(Config().secondIdList, (std::vector<int32_t>{0, 3}));
}

TEST_F(MultiplayerServerTest, ScrollPositionsMoveTheListAHundredthOfTheScreenEach) {
    Enter();
    const float top = List().GetBasePositions()[0].y;
    for (int p : {0, 1, 20, 34}) {
        SCOPED_TRACE(p);
        screen->GetListScroll()->SetPosition(p);
        screen->ScrollMapList();
        // Offsets count from the base positions and do not add up: position 20 gives top - 0.20,
        // even though the list stood at position 1 just before.
        EXPECT_NEAR(Row(0).GetSprite().GetY(), top - 0.01f * float(p), 1e-5f);
        EXPECT_NEAR(Row(34).GetSprite().GetY(), List().GetBasePositions()[34].y - 0.01f * float(p), 1e-5f);
    }
    // Row 0 is above the list's rectangle now: a click there reaches no button.
    ClickButton(Row(0));
    EXPECT_EQ(SelectedRow(List()), 0);
    // Row 1 is enabled, so the unchanged selection comes from its place outside the rectangle, not
    // from its state.
    ClickButton(Row(1));
    EXPECT_EQ(SelectedRow(List()), 0);
    // At position 34 the list has moved up by 0.34 of the screen, which brings row 30 within reach
    // of a click.
    ClickButton(Row(30));
    EXPECT_EQ(SelectedRow(List()), 30);
}

TEST_F(MultiplayerServerTest, ForwardWritesTheArmySizeAndTheRules) {
    Enter();
    const struct {
        int position;
        float factor;
        // In the order fuel, ammo, moral, mines, weather. The first two cases are opposites, so a
        // box wired to the wrong rule is noticed.
        bool rules[5];
    } cases[] = {{0, 0.5f, {true, false, true, false, true}},
                 {1, 1.0f, {false, true, false, true, false}},
                 {2, 2.0f, {true, true, true, true, true}},
                 {3, 3.0f, {false, false, false, false, false}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        screen->GetUnitsScroll()->SetPosition(c.position);
        for (int i = 0; i < 5; ++i) screen->GetRuleBoxes()[std::size_t(i)]->SetChecked(c.rules[i]);
        // A failing start keeps the screen from waiting, so StartServer can run once per case. It
        // also shows that the settings are written even when the network does not come up.
        net.initResult = false;
        screen->StartServer();
        EXPECT_FLOAT_EQ(Config().NUMBER_OF_UNITS, c.factor);
        EXPECT_EQ(Config().ACTIVE_FUEL, c.rules[0]);
        EXPECT_EQ(Config().ACTIVE_AMMO, c.rules[1]);
        EXPECT_EQ(Config().ACTIVE_MORAL, c.rules[2]);
        EXPECT_EQ(Config().ACTIVE_MINES, c.rules[3]);
        EXPECT_EQ(Config().ACTIVE_WEATHER, c.rules[4]);
        // The failed start leaves its message open; it is reset before the next case.
        screen->GetMessageWindow()->ResetState();
    }
}

TEST_F(MultiplayerServerTest, TheOpponentJoiningSendsTheLoadOrderAndEntersTheBattle) {
    Enter();
    // This start is 4096 ms below the 32-bit limit, and the test advances 2500 ms in all, so the
    // clock does not wrap here.
    net.now = 0xFFFFF000u;
    ClickButton(*screen->GetForwardButton());
    ASSERT_EQ(net.inits.size(), 1u);
    EXPECT_TRUE(net.inits[0].hosting);
    EXPECT_EQ(net.inits[0].kind, 1);
    EXPECT_FALSE(net.inits[0].withSetup);
    EXPECT_TRUE(screen->IsWaiting());
    EXPECT_TRUE(screen->IsStatusShown());
    EXPECT_EQ(screen->GetStatusText(), CMenuMultiplayerServer::kWaitingText);
    EXPECT_TRUE(screen->GetWaitWindow()->IsOpen());
    EXPECT_EQ(Config().INTERFACE_MODE, 1);
    // Frames keep coming while the host waits; the network is polled every 500 ms.
    for (int i = 0; i < 20; ++i) Tick(100);
    // Twenty frames of 100 ms make 2000 ms, hence four polls and not twenty.
    EXPECT_EQ(net.controlTimes.size(), 4u);
    EXPECT_NE(canvas.FindText(CMenuMultiplayerServer::kWaitingText), nullptr);
    Opponent(0);
    // The table is filled before the connection is reported, because the poll that sees the
    // connection uses both at once.
    net.connected = true;
    pages.changes.clear();
    Tick(500);
    EXPECT_EQ(pages.changes, std::vector<std::string>{"GAME_RTS"});
    EXPECT_EQ(net.loadMaps, 1);
    ASSERT_EQ(net.seeds.size(), 1u);
    // A seed of zero would look the same as one that was never set.
    EXPECT_NE(net.seeds[0], 0u);
    EXPECT_EQ(net.node.Clients().clients[0].side, 0);
    EXPECT_EQ(net.node.Clients().clients[1].side, 1);
    EXPECT_EQ(Config().INTERFACE_MODE, 1);
    EXPECT_FALSE(screen->IsWaiting());
    EXPECT_FALSE(screen->GetWaitWindow()->IsOpen());
    // The network is not ended on success; the battle goes on using it.
    EXPECT_EQ(net.ends, 0);
}

TEST_F(MultiplayerServerTest, WithoutAnOpponentTheWaitEndsAfter30SecondsAcrossAWrap) {
    Enter();
    // The clock is 16384 ms below the 32-bit limit, so it wraps on the 33rd tick of 500 ms.
    // Elapsed time has to come from an unsigned difference; comparing with an absolute end time
    // would go wrong here.
    net.now = 0xFFFFC000u;
    screen->StartServer();
    // Exactly 30000 ms still waits; the next poll is past the limit.
    for (int i = 0; i < 60; ++i) Tick(500);
    // Sixty ticks make exactly 30000 ms, so the limit itself still counts as waiting; the tick to
    // 30500 ms ends it.
    EXPECT_TRUE(screen->IsWaiting());
    EXPECT_EQ(net.ends, 0);
    Tick(500);
    EXPECT_FALSE(screen->IsWaiting());
    EXPECT_EQ(net.ends, 1);
    EXPECT_FALSE(screen->IsStatusShown());
    EXPECT_FALSE(screen->GetWaitWindow()->IsOpen());
    ASSERT_TRUE(screen->GetMessageWindow()->IsOpen());
    EXPECT_EQ(screen->GetMessageWindow()->GetText(), "Nobody came");
    // The mode is 1 during the wait and must not stay so once the host is back to choosing.
    EXPECT_EQ(Config().INTERFACE_MODE, 2);
    EXPECT_EQ(pages.current, screen);
    EXPECT_EQ(net.loadMaps, 0);
}

TEST_F(MultiplayerServerTest, AServerThatDoesNotStartShowsAMessageAndTheScreenStaysUsable) {
    Enter();
    net.initResult = false;
    // No node exists after the failed start, so the screen has to cope without one.
    net.nodeAfterInit = false;
    screen->StartServer();
    EXPECT_FALSE(screen->IsWaiting());
    EXPECT_FALSE(screen->IsStatusShown());
    ASSERT_TRUE(screen->GetMessageWindow()->IsOpen());
    EXPECT_EQ(screen->GetMessageWindow()->GetText(), "Not started");
    // The network is ended once even though its start failed.
    EXPECT_EQ(net.ends, 1);
    // Escape goes to the open message first and closes it.
    EXPECT_TRUE(PressKey(27));
    EXPECT_FALSE(screen->GetMessageWindow()->IsOpen());
    ClickButton(Row(3));
    EXPECT_EQ(SelectedRow(List()), 3);
}

TEST_F(MultiplayerServerTest, CancelEscapeAndBackEndTheNetwork) {
    Enter();
    enum How { kCancelButton, kEscape, kBack };
    // Back has to be last: it leaves for the entry page, while the first two only stop the wait
    // and let StartServer run again.
    for (How how : {kCancelButton, kEscape, kBack}) {
        SCOPED_TRACE(int(how));
        // Reset for each way, so that exactly one end per cancelled wait is required.
        net.ends = 0;
        screen->StartServer();
        ASSERT_TRUE(screen->IsWaiting());
        if (how == kCancelButton) {
            ClickButton(*screen->GetWaitWindow()->GetButtons()[0]);
        } else if (how == kEscape) {
            EXPECT_TRUE(PressKey(27));
        } else {
            screen->OnBack();
        }
        EXPECT_FALSE(screen->IsWaiting());
        EXPECT_EQ(net.ends, 1);
        EXPECT_FALSE(screen->GetWaitWindow()->IsOpen());
    }
    EXPECT_EQ(pages.Last(), "Multiplayer");
    // Leaving also takes back the network settings that entering the screen had made, so later
    // screens do not find a host with two players.
    EXPECT_EQ(Config().ACTIVE_AI, 1);
    EXPECT_FALSE(Config().NETCONNECT);
    EXPECT_FALSE(Config().NETHOST);
    EXPECT_EQ(Config().NET_NUM_PLAYERS, 0);
}

}  // namespace multiplayerservertest
