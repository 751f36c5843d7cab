// What the application control's frame and reset hand to the running mode's neighbours, and the
// chat line it draws.
#include <string>
#include <vector>

#include "ControlTestSupport.h"
#include "EngineRender/FontTestSupport.h"
#include "Engine/Effects/VisualEffectsManager.h"
#include "Engine/Effects/VisualFXManager.h"
#include "Engine/Scene/Battle/BattleSceneManager.h"
#include "Engine/Scene/SceneManager.h"
#include "Manager/SessionControl.h"
#include "Rts/HandOverBlock.h"
#include "Rts/ObjectManager.h"
#include "Shell/InputState.h"
#include "Shell/ViewerManager.h"

namespace {

using controltest::ControlFixture;

// A battle unit that counts its external-object steps.
class CountingUnit : public C_RTSBaseUnit {
public:
    // The class reaches the base unchanged. The battle test builds units of class 0, 1 and -1 and
    // expects steps for the first two only.
    CountingUnit(int unitClass) : C_RTSBaseUnit(unitClass) {}
    const char* GetClassName() const override { return "CountingUnit"; }
    // Replaces the base step with a plain count, so a test can tell how often the frame reached
    // this unit.
    void ControlExternalObjects() override { ++steps; }
    void ControlDead(std::uint32_t) override {}
    int steps = 0;
};

// Counts of every neighbour the frame may drive, taken before and after a frame.
struct Counts {
    // Now() and operator- fill these fields by position, and all of them are int. A field added or
    // moved here must be added or moved at the same place in both lists, because a mismatch would
    // still compile and tests would read the wrong counter.
    int battleFrames, battleKeys, inputKeys, inputMouse, campaignKeys, campaignMouse, campaignFrames;
    int viewerKeys, viewerMouse, viewerFrames, viewerAttach, cameraFrames, cameraPrepares, sceneFrames;
    int effects, fx, keeper;

    // Reads running totals, not per-frame values, so a single snapshot says little; tests use the
    // difference of two. A scene or effect keeper that does not exist counts as 0.
    static Counts Now() {
        // Looked up anew for each snapshot. If a frame swaps the scene, the difference compares
        // the totals of two separate scenes.
        korvex::ISceneManager* scene = GetCurrentSceneManager();
        CViewerManager* viewer = CViewerManager::GetInstancePtr();
        return Counts{C_RTSControl::GetInstancePtr()->GetFrameCount(),
                      C_RTSControl::GetInstancePtr()->GetKeyboardCount(),
                      CRTSInputHandler::GetInstancePtr()->GetKeyboardCount(),
                      CRTSInputHandler::GetInstancePtr()->GetMouseCount(),
                      CMANSessionControl::GetInstancePtr()->GetKeyboardCount(),
                      CMANSessionControl::GetInstancePtr()->GetMouseCount(),
                      CMANSessionControl::GetInstancePtr()->GetFrameCount(),
                      viewer->GetKeyboardCount(),
                      viewer->GetMouseCount(),
                      viewer->GetControlCount(),
                      viewer->GetAttachCount(),
                      CGameCamera::GetInstancePtr()->GetControlCount(),
                      CGameCamera::GetInstancePtr()->GetPrepareCount(),
                      scene ? scene->GetControlCount() : 0,
                      CVisualEffectsManager::GetInstancePtr()->GetFrameCount(),
                      CVisualFXManager::GetInstancePtr()->GetFrameCount(),
                      scene && scene->GetEffectKeeper() ? scene->GetEffectKeeper()->GetUpdateCount() : 0};
    }
    // The later snapshot stands on the left: 7 battle frames after and 6 before give 1. A
    // neighbour replaced during the frame can make a field negative, since its new total starts
    // over.
    Counts operator-(const Counts& o) const {
        return Counts{battleFrames - o.battleFrames,     battleKeys - o.battleKeys,
                      inputKeys - o.inputKeys,           inputMouse - o.inputMouse,
                      campaignKeys - o.campaignKeys,     campaignMouse - o.campaignMouse,
                      campaignFrames - o.campaignFrames, viewerKeys - o.viewerKeys,
                      viewerMouse - o.viewerMouse,       viewerFrames - o.viewerFrames,
                      viewerAttach - o.viewerAttach,     cameraFrames - o.cameraFrames,
                      cameraPrepares - o.cameraPrepares, sceneFrames - o.sceneFrames,
                      effects - o.effects,               fx - o.fx,
                      keeper - o.keeper};
    }
};

// Adds a scene and a control to the base fixture, so Step() can run one whole frame and report
// which neighbours it drove.
class ControlFrameTest : public ControlFixture {
protected:
    // The base goes first, so the neighbours are reset and the fake clock runs before the scene is
    // put on the stack.
    void SetUp() override {
        ControlFixture::SetUp();
        PushSceneManager(new CSceneManager(1.0f, 2.0f, 3.0f, 4.0f, 5.0f));
    }
    void TearDown() override {
        // A viewer set up by the test takes its own scene off first.
        CViewerManager::GetInstancePtr()->Release();
        // Matches the push in SetUp. With a viewer's scene still on top, this would take that one
        // off and leave the fixture's own behind.
        PopSceneManager();
        // The list holds addresses of units that are locals of the test body and are already
        // destroyed here. Emptying it before the base resets the neighbours keeps them, and later
        // tests, from following dead pointers.
        RTSObjectManager::GetInstancePtr()->GetUnits().clear();
        ControlFixture::TearDown();
    }
    // The changes one frame of `ms` makes.
    Counts Step(DWORD ms) {
        // Has to be taken before Frame(), which moves the clock by ms and runs the control once.
        const Counts before = Counts::Now();
        Frame(control, ms);
        return Counts::Now() - before;
    }
    // Built with the fixture object, before SetUp installs the fake clock; each test gets a new
    // one.
    C_Control control;
};

// Three resets in a row, each with another request in the configuration. The counters are compared
// with values read beforehand, because the neighbours are shared and may have counted before.
TEST_F(ControlFrameTest, ResetPreparesTheRequestedModeOrViewer) {
    C_Config* config = C_Config::GetInstancePtr();
    config->INTERFACE_MODE = APP_MODE_BATTLE;
    const int inits = CRTSHandOverBlock::GetInstancePtr()->GetInitCount();
    const int prepares = CGameCamera::GetInstancePtr()->GetPrepareCount();
    control.Reset();
    EXPECT_EQ(CRTSHandOverBlock::GetInstancePtr()->GetInitCount(), inits + 1);
    EXPECT_EQ(CRTSHandOverBlock::GetInstancePtr()->GetRecordIndex(46), 46);
    EXPECT_TRUE(C_RTSControl::GetInstancePtr()->IsSetUp());
    EXPECT_EQ(CGameCamera::GetInstancePtr()->GetPrepareCount(), prepares + 1);
    EXPECT_EQ(control.GetMode(), APP_MODE_BATTLE);
    EXPECT_TRUE(control.IsFirstFrame());

    // INTERFACE_MODE still asks for the battle here, so this shows that a nonzero VISOR wins over
    // it. Its value arrives as the viewer's kind.
    config->VISOR = 3;
    control.Reset();
    EXPECT_TRUE(CViewerManager::GetInstancePtr()->IsRunning());
    EXPECT_EQ(CViewerManager::GetInstancePtr()->GetKind(), 3);
    // One preparation came from the battle reset and one from the viewer reset, hence 2 above the
    // start.
    EXPECT_EQ(CGameCamera::GetInstancePtr()->GetPrepareCount(), prepares + 2);
    EXPECT_EQ(CRTSHandOverBlock::GetInstancePtr()->GetInitCount(), inits + 1) << "the viewer has no battle";

    // VISOR has to go back to 0 first, or the next reset would pick the viewer again and the
    // campaign would not load.
    config->VISOR = 0;
    config->INTERFACE_MODE = APP_MODE_CAMPAIGN;
    const int loads = CMANSessionControl::GetInstancePtr()->GetLoadCount();
    control.Reset();
    EXPECT_EQ(CMANSessionControl::GetInstancePtr()->GetLoadCount(), loads + 1);
    EXPECT_TRUE(control.IsCampaignRunning());
}

TEST_F(ControlFrameTest, BattleFrameDrivesTheBattleCameraSceneEffectsAndUnits) {
    Focus();
    // Reset runs with the menus requested, so the battle preparation it does for a requested
    // battle stays out of this test. SetMode then switches the mode, and Init() below sets up the
    // battle by hand.
    C_Config::GetInstancePtr()->INTERFACE_MODE = APP_MODE_MENUS;
    control.Reset();
    control.SetMode(APP_MODE_BATTLE);
    // Mouse input reaches the mode's handler only with this value at 1; without it inputMouse
    // would stay 0.
    GetMouseState().mode = 1;
    CountingUnit infantry(0), vehicle(1), other(-1);
    // The null entry checks that the walk over the units passes over empty places, and the class
    // -1 unit that it skips other classes.
    RTSObjectManager::GetInstancePtr()->GetUnits() = {&infantry, nullptr, &vehicle, &other};
    CGameCamera::GetInstancePtr()->SetCurrentMode(2);
    C_RTSControl::GetInstancePtr()->Init();
    const Counts d = Step(20);
    EXPECT_EQ(d.inputMouse, 1);
    EXPECT_EQ(d.battleKeys, 1);
    EXPECT_EQ(d.inputKeys, 1);
    EXPECT_EQ(d.sceneFrames, 1);
    EXPECT_EQ(d.battleFrames, 1);
    EXPECT_EQ(d.cameraFrames, 1) << "a following camera moves once, after the battle";
    EXPECT_EQ(d.effects, 1);
    EXPECT_EQ(d.fx, 1);
    EXPECT_EQ(d.keeper, 1);
    // The three differences are added, so 0 stands for none of them having moved, as long as no
    // counter falls during the frame.
    EXPECT_EQ(d.campaignFrames + d.campaignKeys + d.viewerFrames, 0);
    EXPECT_EQ(infantry.steps, 1);
    EXPECT_EQ(vehicle.steps, 1);
    EXPECT_EQ(other.steps, 0);
    EXPECT_FALSE(control.IsFirstFrame());
}

TEST_F(ControlFrameTest, BattleOverReturnsToTheMenusAndEndsTheFrame) {
    Focus();
    C_Config* config = C_Config::GetInstancePtr();
    config->INTERFACE_MODE = APP_MODE_MENUS;
    control.Reset();
    control.SetMode(APP_MODE_BATTLE);
    // Set only after Reset, so that the configuration differs from the expected result. Left at
    // the menus, the check on INTERFACE_MODE below would pass even if the frame never wrote it
    // back.
    config->INTERFACE_MODE = APP_MODE_BATTLE;
    C_RTSControl::GetInstancePtr()->Init();
    C_RTSControl::GetInstancePtr()->SetEndMessageOver(true);
    const Counts d = Step(20);
    EXPECT_EQ(control.GetMode(), APP_MODE_MENUS);
    EXPECT_EQ(config->INTERFACE_MODE, APP_MODE_MENUS);
    // The battle still gets its step in the frame that ends it; the return to the menus comes
    // afterwards.
    EXPECT_EQ(d.battleFrames, 1);
    // The battle's effects went with it, and the rest of the frame does not run the new ones.
    EXPECT_EQ(CVisualEffectsManager::GetInstancePtr()->GetFrameCount(), 0) << "the rest of the frame is skipped";
    // Absolute counts are checked here, since a difference would subtract the old managers' totals
    // from those of the new ones.
    EXPECT_EQ(CVisualFXManager::GetInstancePtr()->GetFrameCount(), 0);
}

TEST_F(ControlFrameTest, MouseAndKeysGoToTheCampaignOrTheViewerByMode) {
    Focus();
    control.Reset();
    GetMouseState().mode = 1;
    control.SetMode(APP_MODE_CAMPAIGN);
    Counts d = Step(20);
    EXPECT_EQ(d.campaignMouse, 1);
    EXPECT_EQ(d.campaignKeys, 1);
    EXPECT_EQ(d.campaignFrames, 1);
    EXPECT_EQ(d.battleFrames + d.inputMouse + d.sceneFrames, 0);
    EXPECT_EQ(d.effects, 1);
    EXPECT_EQ(d.keeper, 1);
    // The mouse waits for the input block's mode 1.
    GetMouseState().mode = 0;
    // Only the mouse state changed since the last frame: mouse input stops while the keys still
    // arrive.
    d = Step(20);
    EXPECT_EQ(d.campaignMouse, 0);
    EXPECT_EQ(d.campaignKeys, 1);

    // The mode set below is the battle, yet the frame has to drive the viewer, because a nonzero
    // VISOR comes before the battle.
    C_Config::GetInstancePtr()->VISOR = 2;
    GetMouseState().mode = 1;
    control.SetMode(APP_MODE_BATTLE);
    // The same flag sends a running battle back to the menus. It is raised here to show that the
    // viewer ignores it, which the last check of this test confirms.
    C_RTSControl::GetInstancePtr()->SetEndMessageOver(true);
    d = Step(20);
    EXPECT_EQ(d.viewerMouse, 1);
    EXPECT_EQ(d.viewerKeys, 1);
    EXPECT_EQ(d.viewerFrames, 1);
    EXPECT_EQ(d.cameraFrames, 1);
    EXPECT_EQ(d.sceneFrames, 1);
    EXPECT_EQ(d.effects, 1);
    EXPECT_EQ(d.keeper, 0) << "the viewers keep no low-level effects";
    EXPECT_EQ(d.viewerAttach, 1);
    EXPECT_EQ(d.battleFrames + d.battleKeys, 0);
    EXPECT_EQ(control.GetMode(), APP_MODE_BATTLE) << "no battle runs to end in the viewer";
}

TEST_F(ControlFrameTest, HeldMouseButtonsCountTheirHeldTime) {
    Focus();
    control.Reset();
    // This frame runs before the press, so its 10 ms must not show up in the held time.
    Frame(control, 10);
    MouseButtonDown(MOUSE_SLOT_PRIMARY);
    Frame(control, 10);
    Frame(control, 35);
    // 10 + 35: both frames that ran with the button down count in full.
    EXPECT_EQ(GetMouseState().buttons[MOUSE_SLOT_PRIMARY].heldTime, 45);
    // The button state is shared beyond this test. The check above does not stop the test on
    // failure, so the release runs either way.
    MouseButtonUp(MOUSE_SLOT_PRIMARY);
}

// ---- The chat line on a device ----------------------------------------------------------------

class ChatLineDrawTest : public fonttest::RenderTest {
protected:
    // Repeats the clock setup of ControlFixture, because this class derives from the render
    // fixture instead. The fake source must be in place before InitGameTimer(), or the timer would
    // start from real time.
    void SetUp() override {
        RenderTest::SetUp();
        Platform::SetTimeSourceForTesting(&controltest::FakeNow);
        controltest::g_now = 50000;
        InitGameTimer();
        UpdateGameTimer();
        // Drops any panel state an earlier test left, as the fold of the panel decides where the
        // chat line is drawn.
        CRTSInterfaceHolder::ReleaseInstance();
    }
    void TearDown() override {
        CRTSInterfaceHolder::ReleaseInstance();
        Platform::SetTimeSourceForTesting(nullptr);
        RenderTest::TearDown();
    }
    // The box of the pixels of the colour drawn on black.
    static bool Box(const fonttest::Pixels& p, std::uint32_t rgb, int* l, int* t, int* r, int* b) {
        // A pixel matches when each of its three colour channels lies within 40 of the wanted one;
        // the top byte is not compared. For 0x00FF00, 0x14F014 matches (20, 15 and 20 off), while
        // a half-bright 0x008000 is 127 off in green and does not. Dim edge pixels of the letters
        // therefore stay out of the box.
        auto near = [rgb](std::uint32_t c) {
            for (int shift : {0, 8, 16})
                if (std::abs(fonttest::Channel(c, shift) - fonttest::Channel(rgb, shift)) > 40) return false;
            return true;
        };
        return p.Bounds(near, l, t, r, b);
    }
};

TEST_F(ChatLineDrawTest, ChatLineIsDrawnInTheChannelsColourAtTheBottomOrMiddle) {
    Start(true);
    if (!Open(1024, 768)) GTEST_SKIP() << "no OpenGL device here";
    C_Control control;
    const int width = video->GetViewportWidth(), height = video->GetViewportHeight();
    Begin(0xFF000000);
    control.DrawChatLine();
    fonttest::Pixels p = End();
    int l, t, r, b;
    EXPECT_FALSE(p.Bounds([](std::uint32_t c) { return c != 0; }, &l, &t, &r, &b)) << "nothing while chat is off";

    struct Case {
        int channel;
        std::uint32_t rgb;
    };
    // Each pass opens another channel on the same control and looks for that channel's colour
    // alone, so text in a wrong colour leaves no box and fails.
    for (const Case c : {Case{2, 0x00FF00u}, Case{3, 0x0064FFu}, Case{11, 0xFFFF00u}}) {
        controltest::g_now += 400;
        UpdateGameTimer();
        control.OpenChat(c.channel);
        control.OnChatCharacter("W");
        control.OnChatCharacter("W");
        Begin(0xFF000000);
        control.DrawChatLine();
        p = End();
        ASSERT_TRUE(Box(p, c.rgb, &l, &t, &r, &b)) << c.channel;
        // The line starts at 0.3 of the width. At 1024 that is 307, so the left edge may lie from
        // 306 to 314, which leaves room for the blank margin of the first letter.
        EXPECT_GE(l, int(0.3f * float(width)) - 1) << c.channel;
        EXPECT_LT(l, int(0.3f * float(width)) + 8) << c.channel;
        // At a height of 768, 0.97 gives 744, so the text may begin no higher than 742.
        EXPECT_GE(t, int(0.97f * float(height)) - 2) << c.channel;
        EXPECT_GT(r - l, 10) << "a line of text, not a dot";
        // Ends this line with a carriage return before the next pass opens the chat again.
        control.OnChatCharacter("\r");
    }
    // The battle panel unfolded lifts the line to the middle of the screen.
    CRTSInterfaceHolder::GetInstancePtr()->SetPanelFolded(false);
    controltest::g_now += 400;
    UpdateGameTimer();
    control.OpenChat(2);
    control.OnChatCharacter("W");
    Begin(0xFF000000);
    control.DrawChatLine();
    p = End();
    ASSERT_TRUE(Box(p, 0x00FF00u, &l, &t, &r, &b));
    // At a height of 768 the text must lie between 382 and 413, far above the 742 of the folded
    // panel.
    EXPECT_GE(t, height / 2 - 2);
    EXPECT_LT(b, height / 2 + 30);
}

}  // namespace
