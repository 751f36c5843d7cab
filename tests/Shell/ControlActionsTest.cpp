// The keyboard actions' per-frame states, the test-mode game speed, the pause, the votes and the
// chat line of the application control.
#include <string>
#include <vector>

#include "ControlTestSupport.h"
#include "Comun/Texto.h"
#include "Rts/RTSControl.h"
#include "Shell/ActionInput.h"

namespace {

using controltest::ControlFixture;

constexpr int kVkP = 80, kVkW = 87, kVkS = 83, kVkUp = 38, kVkDown = 40, kVkF7 = 118, kVkT = 84, kVkM = 77;
constexpr int kVkEnter = 13, kVkF1 = 112, kVkF2 = 113, kVkDivide = 111, kVkMultiply = 106;

class ControlActionsTest : public ControlFixture {
protected:
    void SetUp() override {
        ControlFixture::SetUp();
        Focus();
        control.Reset();
    }
    const T_ActionState& State(int action) { return *control.GetActionState(action); }
    C_Control control;
};

TEST_F(ControlActionsTest, PressHoldReleaseAndDoublePressAcrossFrames) {
    struct Step {
        DWORD ms;
        bool down;
        bool pressed, released, isDown, doublePress;
        int held;
    };
    // Action 30 (P): a press, held 50 ms, released, pressed again 150 ms after the first press
    // (double), released, pressed again 400 ms later (single).
    const Step steps[] = {
        {10, true, true, false, true, false, 0},    {50, true, false, false, true, false, 50},
        {40, false, false, true, false, false, 90}, {60, true, true, false, true, true, 0},
        {10, true, false, false, true, true, 10},   {10, false, false, true, false, false, 20},
        {400, true, true, false, true, false, 0},
    };
    int i = 0;
    for (const Step& s : steps) {
        Key(kVkP, s.down);
        Frame(control, s.ms);
        const T_ActionState& st = State(30);
        EXPECT_EQ(st.pressed, s.pressed) << "step " << i;
        EXPECT_EQ(st.released, s.released) << "step " << i;
        EXPECT_EQ(st.down, s.isDown) << "step " << i;
        EXPECT_EQ(st.doublePress, s.doublePress) << "step " << i;
        if (s.isDown || s.released) {
            EXPECT_EQ(st.heldTime, s.held) << "step " << i;
        }
        ++i;
    }
}

TEST_F(ControlActionsTest, APressReleasedWithinOneFrameIsPressedOnceThenReleased) {
    // Action 30 (P) tapped between two polls; then held and let go over frames, which must not
    // bring back the earlier tap as a second press.
    Frame(control, 10);
    Key(kVkP, true);
    Key(kVkP, false);
    Frame(control, 10);
    EXPECT_TRUE(State(30).pressed);
    EXPECT_TRUE(State(30).down);
    Frame(control, 10);
    EXPECT_FALSE(State(30).pressed);
    EXPECT_TRUE(State(30).released);
    EXPECT_FALSE(State(30).down);
    Key(kVkP, true);
    Frame(control, 10);
    EXPECT_TRUE(State(30).pressed);
    Key(kVkP, false);
    Frame(control, 10);
    EXPECT_TRUE(State(30).released);
    Frame(control, 10);
    EXPECT_FALSE(State(30).pressed);
    EXPECT_FALSE(State(30).down);
}

TEST_F(ControlActionsTest, LosingTheFocusClearsHeldKeysWithoutAReleaseAndCentresTheMouse) {
    Key(kVkW, true);
    Frame(control, 10);
    ASSERT_TRUE(State(4).down);
    ShowWindow(window, SW_HIDE);
    ASSERT_EQ(GetFocus(), nullptr);
    Frame(control, 10);
    EXPECT_FALSE(State(4).down);
    EXPECT_FALSE(State(4).released);
    EXPECT_EQ(State(4).heldTime, -1);
}

TEST_F(ControlActionsTest, NoKeyIsPolledWhileLoadingOrInAPresentation) {
    for (int context : {TIME_CONTEXT_LOADING, TIME_CONTEXT_PRESENTATION}) {
        SetTimeContext(context);
        Key(kVkP, true);
        Frame(control, 10);
        EXPECT_FALSE(State(30).pressed) << context;
        EXPECT_FALSE(State(30).down) << context;
        Key(kVkP, false);
    }
    SetTimeContext(TIME_CONTEXT_MENUS);
    Key(kVkP, true);
    Frame(control, 10);
    EXPECT_TRUE(State(30).pressed);
}

TEST_F(ControlActionsTest, OppositeDirectionsAreNotPolledWhileTheOtherIsHeld) {
    // Arrow down and S held: W (action 4) is not polled while arrow down is held, and arrow up
    // (action 0) is not polled while arrow down is held and S is active.
    Key(kVkDown, true);
    Key(kVkS, true);
    Frame(control, 10);
    Key(kVkW, true);
    Key(kVkUp, true);
    Frame(control, 10);
    EXPECT_TRUE(State(1).down);
    EXPECT_TRUE(State(5).down);
    EXPECT_FALSE(State(4).down);
    EXPECT_FALSE(State(0).down);
    EXPECT_FALSE(State(0).pressed);
    // Arrow down let go: both come in at the next frame.
    Key(kVkDown, false);
    Frame(control, 10);
    Frame(control, 10);
    EXPECT_TRUE(State(4).down);
    EXPECT_TRUE(State(0).down);
}

TEST_F(ControlActionsTest, TestModeSpeedKeysDoubleAndHalveWithinTheirLimits) {
    C_Config::GetInstancePtr()->PRUEBAS = true;
    struct Case {
        float from;
        int vk;
        float to;
    };
    const Case cases[] = {{0.0f, kVkMultiply, 0.125f}, {1.0f, kVkMultiply, 2.0f}, {16.0f, kVkMultiply, 16.0f},
                          {12.0f, kVkMultiply, 16.0f}, {0.125f, kVkDivide, 0.0f}, {4.0f, kVkDivide, 2.0f},
                          {0.25f, kVkDivide, 0.125f}};
    for (const Case& c : cases) {
        SetGameSpeed(c.from);
        Key(c.vk, true);
        Frame(control, 10);
        Key(c.vk, false);
        Frame(control, 10);                 // released this frame
        EXPECT_FLOAT_EQ(GetGameSpeed(), c.from) << "the release is read at the start of the next frame";
        Frame(control, 10);
        EXPECT_FLOAT_EQ(GetGameSpeed(), c.to) << c.from << " key " << c.vk;
    }
    C_Config::GetInstancePtr()->PRUEBAS = false;
    SetGameSpeed(1.0f);
    Key(kVkMultiply, true);
    Frame(control, 10);
    Key(kVkMultiply, false);
    Frame(control, 10);
    Frame(control, 10);
    EXPECT_FLOAT_EQ(GetGameSpeed(), 1.0f);
}

TEST_F(ControlActionsTest, PauseTogglesTheBattleSpeedOnlyWhenInputIsFree) {
    control.SetMode(APP_MODE_BATTLE);
    SetGameSpeed(2.0f);
    auto tap = [&] {
        Key(kVkP, true);
        Frame(control, 10);
        Key(kVkP, false);
        Frame(control, 10);
    };
    tap();
    EXPECT_FLOAT_EQ(GetGameSpeed(), 0.0f);
    EXPECT_FLOAT_EQ(GetPausedGameSpeed(), 2.0f);
    tap();
    EXPECT_FLOAT_EQ(GetGameSpeed(), 2.0f);
    EXPECT_FLOAT_EQ(GetPausedGameSpeed(), 0.0f);

    C_RTSControl::GetInstancePtr()->Pause();  // Esc pause blocks the input
    const float blocked = GetGameSpeed();
    tap();
    // The pause key does nothing; the box brakes the battle from the speed it found.
    EXPECT_FLOAT_EQ(GetPausedGameSpeed(), 0.0f);
    EXPECT_FLOAT_EQ(blocked, 0.0f);
    EXPECT_LT(GetGameSpeed(), 2.0f);
    C_RTSControl::GetInstancePtr()->Resume();
    EXPECT_FLOAT_EQ(GetGameSpeed(), 2.0f);

    control.SetMode(APP_MODE_CAMPAIGN);
    tap();
    EXPECT_FLOAT_EQ(GetGameSpeed(), 2.0f);
}

TEST_F(ControlActionsTest, NetworkGamesPauseAndResumeByPollAndVoteWithF1F2) {
    C_Config::GetInstancePtr()->NETCONNECT = true;
    control.SetMode(APP_MODE_BATTLE);
    CNetControl* net = CNetControl::GetInstancePtr();
    CNetNode otherKind(0), pollingNode(1);
    net->SetNetNode(&otherKind);
    auto tap = [&](int vk) {
        Key(vk, true);
        Frame(control, 10);
        Key(vk, false);
        Frame(control, 10);
    };
    SetGameSpeed(1.0f);
    tap(kVkP);  // node of another kind: nothing
    tap(kVkF1);
    EXPECT_TRUE(net->GetPollTypes().empty());
    EXPECT_TRUE(net->GetVotes().empty());
    net->SetNetNode(&pollingNode);
    tap(kVkP);
    SetGameSpeed(0.0f);
    tap(kVkP);
    tap(kVkF1);
    tap(kVkF2);
    EXPECT_EQ(net->GetPollTypes(), (std::vector<int>{3, 4}));
    EXPECT_EQ(net->GetVotes(), (std::vector<bool>{true, false}));
    net->SetNetNode(nullptr);
    EXPECT_FLOAT_EQ(GetGameSpeed(), 0.0f);  // the vote decides, not the key
}

TEST_F(ControlActionsTest, ChatOpensByChannelKeysAndStopsAtItsLimits) {
    C_Config::GetInstancePtr()->NETCONNECT = true;
    const auto& sent = CNetControl::GetInstancePtr()->GetChats();
    // A key's flags are read by the next frame's chat step, before that frame polls again.
    auto tap = [&](int vk) {
        Key(vk, true);
        Frame(control, 10);
        Key(vk, false);
        Frame(control, 10);
        Frame(control, 10);
    };
    tap(kVkM);  // action 71: team channel

    ASSERT_TRUE(control.IsChatInputActive());
    EXPECT_EQ(control.GetChatChannel(), 3);
    for (int i = 0; i < 200; ++i) control.OnChatCharacter(i % 2 ? "b" : "a");
    EXPECT_EQ(control.GetChatText().size(), kChatMaxLength);
    control.OnChatCharacter("\n");
    control.OnChatCharacter("\b");
    EXPECT_EQ(control.GetChatText().size(), kChatMaxLength - 1);
    // While typing, keys do not reach the actions.
    Key(kVkP, true);
    Frame(control, 10);
    EXPECT_FALSE(State(30).down);
    Key(kVkP, false);
    control.OnChatCharacter("\r");
    EXPECT_FALSE(control.IsChatInputActive());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].second, 3);
    EXPECT_EQ(sent[0].first.size(), kChatMaxLength - 1);

    // Within 300 ms of sending, no new line opens; after it, Enter reopens the last channel.
    Advance(299);
    control.OpenChat(2);
    EXPECT_FALSE(control.IsChatInputActive());
    Advance(2);
    tap(kVkEnter);
    EXPECT_TRUE(control.IsChatInputActive());
    EXPECT_EQ(control.GetChatChannel(), 3);
    EXPECT_TRUE(control.GetChatText().empty());
}

TEST_F(ControlActionsTest, ChatLineShowsItsPrefixTheLastFiftyCharactersAndABlinkingCursor) {
    C_Config::GetInstancePtr()->NETCONNECT = true;
    CTexto* texts = CTexto::GetInstancePtr();
    const std::string table =
        "TXT20575 = \"[All] \"\nTXT20576 = \"[Team] \"\nTXT20577 = \"[Allies] \"\nTXT20578 = \"[To |s1|] \"\n";
    texts->LoadBuffer(table.data(), table.size());
    Advance(1000);
    control.OpenChat(2);
    const std::string sixty = std::string(10, 'x') + std::string(50, 'y');
    for (char c : sixty) control.OnChatCharacter(std::string(1, c).c_str());
    Advance(501);
    EXPECT_EQ(control.ComposeChatLine(), "[All] " + std::string(50, 'y') + "|");
    Advance(100);
    EXPECT_EQ(control.ComposeChatLine(), "[All] " + std::string(50, 'y') + "|");
    Advance(450);
    EXPECT_EQ(control.ComposeChatLine(), "[All] " + std::string(50, 'y'));

    CNetNode node(1);
    node.SetPlayerNames({"Ana", "Bo"});
    CNetControl::GetInstancePtr()->SetNetNode(&node);
    control.OnChatCharacter("\r");
    Advance(400);
    control.OpenChat(5);
    control.OnChatCharacter("h");
    EXPECT_EQ(control.ComposeChatLine(), "[To Bo] h");  // the cursor shows every other half second
    CNetControl::GetInstancePtr()->SetNetNode(nullptr);
    texts->Clear();
}

TEST_F(ControlActionsTest, ChatFontHasARealHeightOnEverySurface) {
    for (int height : {480, 600, 768, 1024, 1200}) {
        EXPECT_GT(C_Control::ChatFontHeight(height), 0) << height;
        EXPECT_EQ(C_Control::ChatFontHeight(height), height * 20 / 1024);
    }
}

TEST_F(ControlActionsTest, AddedActionsArePolledLikeTheTable) {
    const int action = control.AddAction(kVkT);
    EXPECT_EQ(action, 142);
    Key(kVkT, true);
    Frame(control, 10);
    EXPECT_TRUE(State(action).pressed);
    EXPECT_TRUE(State(47).pressed);  // T's own table entry
}

TEST_F(ControlActionsTest, RegisteredKeysAreReusedByCodeAcrossResets) {
    const int t = control.RegisterKey(kVkT);
    const int one = control.RegisterKey('1');
    EXPECT_EQ(t, 142);
    EXPECT_EQ(one, 143);
    EXPECT_EQ(control.RegisterKey(kVkT), t);
    // The next battle's load finds the same entries; the modifiers stay where the bindings put them.
    control.Reset();
    EXPECT_EQ(control.RegisterKey('1'), one);
    EXPECT_EQ(control.RegisterKey(kVkT), t);
    EXPECT_EQ(control.GetActionStates().size(), 144u);
    const std::vector<std::int32_t>& keys = control.GetDefaultKeys();
    EXPECT_EQ((std::vector<std::int32_t>{keys[24], keys[55], keys[56], keys[57], keys[58], keys[59], keys[60]}),
              (std::vector<std::int32_t>{16, 17, 16, 17, 164, 165, 16}));
    Key('1', true);
    Frame(control, 10);
    EXPECT_TRUE(State(one).pressed);
}

// The binoculars (action 19) are held with the right Alt key, which also holds its modifier entry.
TEST_F(ControlActionsTest, TheBinocularsAreHeldWhileTheRightAltKeyIs) {
    constexpr int kVkRightAlt = 165;
    EXPECT_EQ(control.GetDefaultKeys()[19], kVkRightAlt);
    Key(kVkRightAlt, true);
    Frame(control, 10);
    EXPECT_TRUE(State(19).pressed);
    EXPECT_TRUE(State(19).down);
    EXPECT_TRUE(State(59).down);
    Key(kVkRightAlt, false);
    Frame(control, 10);
    EXPECT_FALSE(State(19).down);
    EXPECT_TRUE(State(19).released);
}

TEST_F(ControlActionsTest, FrameTimeIsClampedForMovement) {
    Frame(control, 0);
    Frame(control, 400);
    EXPECT_EQ(control.GetFrameMs(), 400);
    EXPECT_EQ(control.GetClampedFrameTime(250), 250);
    EXPECT_EQ(control.GetClampedFrameTime(500), 400);
    (void)kVkF7;
}

}  // namespace
