// What the application control's frame and reset hand to the running mode's neighbours, and the
// chat line it draws.
#include <string>
#include <vector>

#include "ControlTestSupport.h"
#include "EngineRender/VideoTestSupport.h"
#include "Shell/InputState.h"

namespace {

using controltest::ControlFixture;

std::vector<std::string> g_calls;

void Note(const std::string& call) { g_calls.push_back(call); }

class ControlFrameTest : public ControlFixture {
protected:
    void SetUp() override {
        ControlFixture::SetUp();
        g_calls.clear();
        T_ControlLinks& links = GetControlLinks();
        links.handOverInit = [] { Note("handOverInit"); };
        links.battleSetUp = [] { Note("battleSetUp"); };
        links.cameraPrepare = [] { Note("cameraPrepare"); };
        links.viewerStart = [](int kind) { Note("viewerStart " + std::to_string(kind)); };
        links.campaignMouse = [] { Note("campaignMouse"); };
        links.campaignKeyboard = [] { Note("campaignKeyboard"); };
        links.battleInputMouse = [] { Note("battleInputMouse"); };
        links.battleKeyboard = [] { Note("battleKeyboard"); };
        links.battleInputKeyboard = [] { Note("battleInputKeyboard"); };
        links.viewerMouse = [] { Note("viewerMouse"); };
        links.viewerKeyboard = [] { Note("viewerKeyboard"); };
        links.viewerControl = [] { Note("viewerControl"); };
        links.cameraMode = [] { return 2; };
        links.cameraControl = [](float) { Note("cameraControl"); };
        links.battleControl = [](int) { Note("battleControl"); };
        links.sceneControl = [](int) { Note("sceneControl"); };
        links.effectsControl = [](int) { Note("effectsControl"); };
        links.effectKeeperControl = [](int) { Note("effectKeeperControl"); };
        links.battleExternalObjects = [] { Note("battleExternalObjects"); };
    }
    C_Control control;
};

TEST_F(ControlFrameTest, ResetPreparesTheRequestedModeOrViewer) {
    C_Config* config = C_Config::GetInstancePtr();
    config->INTERFACE_MODE = APP_MODE_BATTLE;
    control.Reset();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"handOverInit", "battleSetUp", "cameraPrepare"}));
    EXPECT_EQ(control.GetMode(), APP_MODE_BATTLE);
    EXPECT_TRUE(control.IsFirstFrame());
    g_calls.clear();
    config->VISOR = 3;
    control.Reset();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"viewerStart 3", "cameraPrepare"}));
}

TEST_F(ControlFrameTest, BattleFrameRunsItsStepsInOrderAndClearsTheFirstFrameFlag) {
    Focus();
    C_Config::GetInstancePtr()->INTERFACE_MODE = APP_MODE_MENUS;
    control.Reset();
    control.SetMode(APP_MODE_BATTLE);
    GetMouseState().mode = 1;
    g_calls.clear();
    Frame(control, 20);
    // Camera modes 2 and 3 move after the battle control.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"battleInputMouse", "battleKeyboard", "battleInputKeyboard",
                                                 "sceneControl", "battleControl", "cameraControl",
                                                 "effectsControl", "effectKeeperControl",
                                                 "battleExternalObjects"}));
    EXPECT_FALSE(control.IsFirstFrame());
}

TEST_F(ControlFrameTest, MouseAndKeysGoToTheCampaignOrTheViewerByMode) {
    Focus();
    control.Reset();
    GetMouseState().mode = 1;
    control.SetMode(APP_MODE_CAMPAIGN);
    g_calls.clear();
    Frame(control, 20);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"campaignMouse", "campaignKeyboard", "effectsControl",
                                                 "effectKeeperControl"}));
    // The mouse waits for the input block's mode 1.
    GetMouseState().mode = 0;
    g_calls.clear();
    Frame(control, 20);
    EXPECT_EQ(g_calls.front(), "campaignKeyboard");

    C_Config::GetInstancePtr()->VISOR = 2;
    GetMouseState().mode = 1;
    g_calls.clear();
    Frame(control, 20);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"viewerMouse", "viewerKeyboard", "viewerControl", "cameraControl",
                                                 "sceneControl", "effectsControl"}));
}

TEST_F(ControlFrameTest, HeldMouseButtonsCountTheirHeldTime) {
    Focus();
    control.Reset();
    Frame(control, 10);
    MouseButtonDown(MOUSE_SLOT_PRIMARY);
    Frame(control, 10);
    Frame(control, 35);
    EXPECT_EQ(GetMouseState().buttons[MOUSE_SLOT_PRIMARY].heldTime, 45);
    MouseButtonUp(MOUSE_SLOT_PRIMARY);
}

// ---- The chat line on a device ----------------------------------------------------------------

struct DrawnText {
    std::string font;
    int height;
    bool bold;
    std::string text;
    int x, y;
    std::uint32_t argb;
    bool shadow;
};
std::vector<DrawnText> g_texts;

class ChatLineDrawTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        Platform::SetTimeSourceForTesting(&controltest::FakeNow);
        controltest::g_now = 50000;
        InitGameTimer();
        UpdateGameTimer();
        g_texts.clear();
        GetControlLinks() = T_ControlLinks{};
        GetControlLinks().drawText = [](const char* font, int height, bool bold, const char* text, int x, int y,
                                        std::uint32_t argb, bool shadow) {
            g_texts.push_back({font, height, bold, text, x, y, argb, shadow});
        };
    }
    void TearDown() override {
        GetControlLinks() = T_ControlLinks{};
        Platform::SetTimeSourceForTesting(nullptr);
        VideoTest::TearDown();
    }
};

TEST_F(ChatLineDrawTest, ChatLineIsDrawnInVerdanaOfARealHeightInTheChannelsColour) {
    ASSERT_TRUE(Create(true, 1024, 768));
    C_Control control;
    control.DrawChatLine();
    EXPECT_TRUE(g_texts.empty()) << "nothing while chat input is off";
    const int width = video->GetViewportWidth(), height = video->GetViewportHeight();
    struct Case {
        int channel;
        std::uint32_t argb;
    };
    for (const Case c : {Case{2, 0xFF00FF00u}, Case{3, 0xFF0064FFu}, Case{10, 0xFF0064FFu}, Case{11, 0xFFFFFF00u}}) {
        controltest::g_now += 400;
        UpdateGameTimer();
        control.OpenChat(c.channel);
        control.OnChatCharacter("x");
        g_texts.clear();
        control.DrawChatLine();
        ASSERT_EQ(g_texts.size(), 1u) << c.channel;
        const DrawnText& t = g_texts[0];
        EXPECT_EQ(t.font, "Verdana");
        EXPECT_TRUE(t.bold);
        EXPECT_TRUE(t.shadow);
        EXPECT_EQ(t.height, height * 20 / 1024);
        EXPECT_GT(t.height, 0);
        EXPECT_EQ(t.argb, c.argb) << c.channel;
        EXPECT_EQ(t.x, int(0.3f * float(width)));
        EXPECT_EQ(t.y, int(0.97f * float(height)));
        control.OnChatCharacter("\r");
    }
    // The battle panel unfolded lifts the line to the middle of the screen.
    GetControlLinks().battlePanelFolded = [] { return false; };
    controltest::g_now += 400;
    UpdateGameTimer();
    control.OpenChat(2);
    g_texts.clear();
    control.DrawChatLine();
    ASSERT_EQ(g_texts.size(), 1u);
    EXPECT_EQ(g_texts[0].y, int(0.5f * float(height)));
}

}  // namespace
