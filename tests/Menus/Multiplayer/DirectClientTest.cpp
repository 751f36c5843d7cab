// The battle and the campaign clients of a direct connection: the address row, what Connect
// hands to the network, the paced polls across a wrap of the clock, the hand-over to the game,
// and the ways the waiting ends without one.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Config/Config.h"
#include "Menus/Framework/MenuCheckbox.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuInputBox.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/MenuTestSupport.h"
#include "Menus/Multiplayer/DirectClient.h"
#include "ScriptedNetControl.h"

namespace directclienttest {

using GameMenu::CMenuDirectClient;

// One parameter row per client. SetUp picks the class from battle, while gameState, interfaceMode
// and gameKind are what the tests expect to find in the manager, the configuration and the
// recorded network start.
struct ClientKind {
    const char* label;
    bool battle;
    const char* gameState;
    int interfaceMode;
    int gameKind;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ClientKind; failures then print the label instead of raw bytes.
void PrintTo(const ClientKind& kind, std::ostream* out) { *out << kind.label; }

// The screen Back leads to.
class Entry : public GameMenu::IScreen {
public:
    explicit Entry(GameMenu::IScreenManager* manager) : IScreen("Multiplayer", manager) {}
    bool Build() override { return true; }
    void OnBack() override {}
};

// Puts one client screen on a menu manager with a scripted network behind it. Time passes only
// when a test moves net.now, so every poll can be placed to the millisecond.
class DirectClientTest : public menutest::MenuTest, public ::testing::WithParamInterface<ClientKind> {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // The tests compare shown texts with these words, so an id dropped here breaks the
        // expectation that names its text.
        Texts({{11541, "Join battle"}, {11543, "Join campaign"}, {11550, "Address"}, {11551, "Search"},
               {11564, "Connecting"}, {11566, "Not started"}, {11567, "Lost"}, {11705, "Apply"}, {20007, "Join"}});
        if (GetParam().battle) {
            screen = std::make_unique<GameMenu::CMenuMultiplayerClient>(&manager);
        } else {
            screen = std::make_unique<GameMenu::CMenuMultiCampaignClient>(&manager);
        }
        manager.Add(screen.get());
        manager.Add(&entry);
        ASSERT_TRUE(manager.ChangeScreen(screen->GetName()));
        // 2 differs from the interface mode of both clients (1 and 0), so a test can tell a state
        // that was set from one left alone.
        Config().INTERFACE_MODE = 2;
    }
    void TearDown() override {
        // The manager must let go of the screen before it is destroyed, as current would otherwise
        // point to a dead object.
        manager.current = nullptr;
        screen.reset();
        MenuTest::TearDown();
    }
    C_Config& Config() { return *C_Config::GetInstancePtr(); }
    // Clicks the centre of the element's sprite in pixels, then moves the pointer to the corner so
    // that later frames don't act on the same element. The clock stands still meanwhile.
    template <class T>
    void ClickOn(const T* element) {
        const C_Sprite2D& s = element->GetSprite();
        ClickAt(s.GetPixelX() + s.GetPixelWidth() / 2, s.GetPixelY() + s.GetPixelHeight() / 2);
        screen->Update();
        MouseAt(0, 0);
    }
    // One frame without a click, the clock moved by ms first.
    void Frame(std::uint32_t ms = 0) {
        net.now += ms;
        MouseAt(0, 0);
        screen->Update();
    }
    // Flips the box from whatever state it has, then runs one more frame with the pointer away
    // before the row is looked at.
    void ToggleAutoConnect() {
        ClickOn(screen->GetAutoConnectBox());
        Frame();
    }
    // Needs AutoConnect ticked on entry: the toggle unticks it and so enables the address box.
    // Called with the box unticked it would disable the row, and the editing check would fail.
    // That check leaves only this helper, not the calling test.
    void TypeAddress(const std::string& address) {
        ToggleAutoConnect();
        ClickOn(screen->GetAddressBox());
        ASSERT_TRUE(screen->GetAddressBox()->IsEditing());
        for (char c : address) screen->OnChar(std::string(1, c).c_str());
    }
    bool RowDisabled() const {
        return screen->GetAddressLabel()->IsDimmed() && screen->GetAddressBox()->IsDisabled();
    }

    scriptednet::CScriptedNetControl net;
    Entry entry{&manager};
    std::unique_ptr<CMenuDirectClient> screen;
};

TEST_P(DirectClientTest, AutoConnectStartsTickedAndDisablesTheAddressRowWhileTicked) {
    EXPECT_EQ(screen->GetTitle(), GetParam().battle ? "Join battle" : "Join campaign");
    // The button that connects says what it does.
    ASSERT_NE(screen->GetApplyButton(), nullptr);
    EXPECT_EQ(screen->GetApplyButton()->GetName(), "Join");
    ASSERT_NE(screen->GetAutoConnectBox(), nullptr);
    EXPECT_TRUE(screen->GetAutoConnectBox()->IsChecked());
    EXPECT_TRUE(RowDisabled());
    // Fifteen characters hold the longest dotted IPv4 address, such as 255.255.255.255.
    EXPECT_EQ(screen->GetAddressBox()->GetMaxLength(), 15);
    EXPECT_FALSE(screen->IsConnecting());
    // A disabled box cannot be edited.
    ClickOn(screen->GetAddressBox());
    EXPECT_FALSE(screen->GetAddressBox()->IsEditing());

    // The check box row in the middle of the screen, the address row two rows below it.
    EXPECT_NEAR(screen->GetAutoConnectBox()->GetSprite().GetPixelY(), 336, 2);
    EXPECT_NEAR(screen->GetAddressBox()->GetSprite().GetPixelY(), 400, 8);
    EXPECT_GT(screen->GetAddressBox()->GetSprite().GetPixelX(), 343);

    ToggleAutoConnect();
    EXPECT_FALSE(screen->GetAutoConnectBox()->IsChecked());
    EXPECT_FALSE(screen->GetAddressLabel()->IsDimmed());
    EXPECT_FALSE(screen->GetAddressBox()->IsDisabled());
    EXPECT_FALSE(screen->GetAutoConnectBox()->IsActive());
    ToggleAutoConnect();
    EXPECT_TRUE(screen->GetAutoConnectBox()->IsChecked());
    EXPECT_TRUE(RowDisabled());
}

TEST_P(DirectClientTest, ConnectHandsTheAddressToTheNetworkAndWaitsInItsWindow) {
    const struct {
        const char* typed;  // null: AutoConnect stays ticked
        const char* host;
    } cases[] = {{nullptr, "AutoConnect"}, {"192.168.1.20", "192.168.1.20"}, {"host a", "host a"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        // Leaving and entering again ticks AutoConnect anew, which TypeAddress relies on after a
        // round that unticked it.
        screen->Release();
        manager.current = nullptr;
        ASSERT_TRUE(manager.ChangeScreen(screen->GetName()));
        net.inits.clear();
        net.initResult = false;
        // Both flags start opposite to what is expected below, so the checks pass only if
        // connecting writes them.
        Config().NETCONNECT = false;
        Config().NETHOST = true;
        if (c.typed) TypeAddress(c.typed);
        ClickOn(screen->GetApplyButton());
        // With the box ticked the word AutoConnect itself goes in as the host. The third case
        // shows that a text which is no numeric address, space included, arrives unchanged.
        EXPECT_STREQ(Config().IP_HOST, c.host);
        EXPECT_TRUE(Config().NETCONNECT);
        EXPECT_FALSE(Config().NETHOST);
        ASSERT_EQ(net.inits.size(), 1u);
        EXPECT_FALSE(net.inits[0].hosting);
        EXPECT_EQ(net.inits[0].kind, GetParam().gameKind);
        EXPECT_FALSE(net.inits[0].withSetup);
        EXPECT_TRUE(screen->IsConnecting());
        EXPECT_TRUE(screen->GetWaitWindow()->IsOpen());
        EXPECT_EQ(screen->GetWaitWindow()->GetText(), "Connecting");
        // The waiting window is drawn over the screen, last.
        canvas.draws.clear();
        screen->Draw();
        ASSERT_FALSE(canvas.draws.empty());
        EXPECT_NE(canvas.FindText("Connecting"), nullptr);
        screen->CancelConnect();
    }
}

TEST_P(DirectClientTest, PollsComeAtMostEvery500MsAcrossAWrapOfTheClock) {
    net.initResult = false;
    // 512 ms before the 32-bit clock wraps. The first poll comes on the eighth frame, 560 ms on,
    // when the clock reads 48.
    net.now = 0xFFFFFE00u;
    screen->Connect();
    // Frames of 70 ms for three seconds: every search step at least 500 ms after the previous.
    for (int i = 0; i < 43; ++i) Frame(70);
    // Eight frames of 70 ms make 560 ms, the first multiple to reach 500, so polls fall at 560,
    // 1120, 1680, 2240 and 2800 ms of the 3010; a sixth would need 3360.
    ASSERT_EQ(net.autoConnectTimes.size(), 5u);
    std::uint32_t previous = 0xFFFFFE00u;
    bool wrapped = false;
    for (std::uint32_t t : net.autoConnectTimes) {
        // The unsigned difference stays right over the wrap: 48 - 0xFFFFFE00 gives 560. Comparing
        // the times directly would fail there.
        EXPECT_GE(std::uint32_t(t - previous), 500u);
        EXPECT_LT(std::uint32_t(t - previous), 570u);
        wrapped = wrapped || t < previous;
        previous = t;
    }
    EXPECT_TRUE(wrapped);
    EXPECT_TRUE(net.controlTimes.empty());
    EXPECT_TRUE(screen->IsConnecting());
    // No game state yet: the menus stay.
    EXPECT_EQ(Config().INTERFACE_MODE, 2);
}

TEST_P(DirectClientTest, ATypedAddressIsConnectedToAndNeverSearched) {
    net.initResult = false;
    // The first poll fails and the second connects, so the address is tried twice and the third
    // poll doesn't try it again.
    net.connectAnswers = {false, true};
    TypeAddress("10.0.0.7");
    screen->Connect();
    for (int i = 0; i < 3; ++i) Frame(500);
    EXPECT_TRUE(net.autoConnectTimes.empty());
    EXPECT_EQ(net.connectAddresses, (std::vector<std::string>{"10.0.0.7", "10.0.0.7"}));
    EXPECT_TRUE(screen->IsSearchDone());
    // Connected, the polls wait for the host's game.
    EXPECT_EQ(net.controlTimes.size(), 2u);
}

TEST_P(DirectClientTest, WhenTheHostsGameIsReadyTheScreenHandsOverToIt) {
    net.initResult = false;
    // One search step without a result, then one that finds the host; the game itself isn't ready
    // until net.connected is set below.
    net.autoConnectAnswers = {false, true};
    screen->Connect();
    Frame(500);
    EXPECT_FALSE(screen->IsSearchDone());
    Frame(500);
    EXPECT_TRUE(screen->IsSearchDone());
    // Waiting for the game: the coming state is set already, and each poll runs the network once.
    EXPECT_EQ(Config().INTERFACE_MODE, GetParam().interfaceMode);
    EXPECT_EQ(net.controlTimes.size(), 1u);
    manager.changes.clear();
    net.connected = true;
    // 499 ms after the last poll is still too early even though the game is ready; the single
    // millisecond that follows completes the 500.
    Frame(499);
    EXPECT_TRUE(manager.changes.empty());
    Frame(1);
    EXPECT_EQ(manager.changes, std::vector<std::string>{GetParam().gameState});
    EXPECT_EQ(Config().INTERFACE_MODE, GetParam().interfaceMode);
    EXPECT_FALSE(screen->GetWaitWindow()->IsOpen());
    EXPECT_FALSE(screen->IsConnecting());
    // The hand-over closes the window but leaves the network running, unlike every way of giving
    // up.
    EXPECT_EQ(net.ends, 0);
}

TEST_P(DirectClientTest, AClientFoundAtOnceOnlyWaitsForTheGame) {
    // A true result from the start of the network counts as a finished search, so the first poll
    // goes straight to waiting for the game.
    net.initResult = true;
    net.connected = true;
    screen->Connect();
    EXPECT_TRUE(screen->IsSearchDone());
    manager.changes.clear();
    Frame(500);
    EXPECT_TRUE(net.autoConnectTimes.empty());
    EXPECT_EQ(manager.changes, std::vector<std::string>{GetParam().gameState});
}

TEST_P(DirectClientTest, CancelEscapeAndLeavingEndTheNetwork) {
    enum How { kCancelButton, kEscape, kBack };
    for (How how : {kCancelButton, kEscape, kBack}) {
        SCOPED_TRACE(int(how));
        net.ends = 0;
        net.autoConnectTimes.clear();
        // Back moves the manager away from this screen, so each round puts it in front again
        // whatever the order of the rounds.
        manager.current = screen.get();
        screen->Connect();
        ASSERT_TRUE(screen->IsConnecting());
        if (how == kCancelButton) {
            ClickOn(screen->GetWaitWindow()->GetButtons()[0]);
        } else if (how == kEscape) {
            EXPECT_TRUE(screen->OnKeyPressed("\x1b"));
        } else {
            screen->OnBack();
            EXPECT_EQ(manager.Last(), "Multiplayer");
        }
        EXPECT_FALSE(screen->IsConnecting());
        EXPECT_FALSE(screen->GetWaitWindow()->IsOpen());
        EXPECT_EQ(net.ends, 1);
        EXPECT_EQ(Config().INTERFACE_MODE, 2);
        // A wait still going would poll on each of these 500 ms frames, so an empty list shows
        // that cancelling stopped it.
        for (int i = 0; i < 3; ++i) Frame(500);
        EXPECT_TRUE(net.autoConnectTimes.empty());
    }
}

TEST_P(DirectClientTest, AClientThatCannotStartOrIsDroppedEndsWithAMessage) {
    const struct {
        const char* what;
        bool nodeAfterInit;
        bool hostCloses;
        const char* message;
    } cases[] = {{"no client", false, false, "Not started"}, {"the host closes", true, true, "Lost"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        net.ends = 0;
        net.initResult = false;
        net.nodeAfterInit = c.nodeAfterInit;
        // Each round starts from a fresh node state, so that an ended state can come only from the
        // step below.
        net.node.SetOwnState(OWN_INITIAL);
        screen->Connect();
        if (c.hostCloses) {
            // The closed connection is noticed at a poll, hence the 500 ms frame. Without a client
            // node Connect fails by itself and no frame is needed.
            net.node.SetOwnState(OWN_ENDED);
            Frame(500);
        }
        EXPECT_FALSE(screen->IsConnecting());
        EXPECT_FALSE(screen->GetWaitWindow()->IsOpen());
        ASSERT_TRUE(screen->GetMessageWindow()->IsOpen());
        EXPECT_EQ(screen->GetMessageWindow()->GetText(), c.message);
        EXPECT_EQ(net.ends, 1);
        // The message holds the keys until it is closed.
        EXPECT_TRUE(screen->OnChar("a"));
        EXPECT_TRUE(screen->OnKeyPressed("\x1b"));
        EXPECT_FALSE(screen->GetMessageWindow()->IsOpen());
        // Closing the message must not lead anywhere: the last change, if there is one, is still
        // the entry into this screen.
        EXPECT_TRUE(manager.changes.empty() || manager.changes.back() == screen->GetName());
    }
}

// The label becomes the end of each test's name, as in
// Clients/DirectClientTest.ATypedAddressIsConnectedToAndNeverSearched/Battle, so labels must be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Clients, DirectClientTest,
                         ::testing::Values(ClientKind{"Battle", true, "GAME_RTS", 1, 1},
                                           ClientKind{"Campaign", false, "GAME_MGR", 0, 0}),
                         [](const ::testing::TestParamInfo<ClientKind>& info) { return std::string(info.param.label); });

}  // namespace directclienttest
