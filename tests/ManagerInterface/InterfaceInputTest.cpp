// Window messages through the campaign interface: records made from mouse and key messages,
// routed to the widget under the cursor, the capture of a press, the wheel, double clicks, the
// button swap, the window animation that swallows input, and the frame step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InterfaceInputSupport.h"
#include "Config/Config.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Platform/Win32/VirtualKeys.h"

namespace {

using mitest::CapturingQuad;

// Feeds window messages to the campaign interface manager and checks which functor runs, for which
// kind of record, and what stays captured. Send() has the message turned into a record and routed
// before it returns, so results can be read at once; two tests queue records by hand to look at
// ProcessInputQueue itself. Notes read label, component, record kind, and the label tells which
// functor ran. Wheel and key messages act at the last mouse position, so a move must come first.
// The clock in services decides whether two presses make a double click.
class InterfaceInputTest : public mitest::ManagerFixture {};

TEST_F(InterfaceInputTest, APressedWidgetGetsItsReleaseWhenTheMouseIsLetGoOffTheWindow) {
    uInterface::Window3D* window = AddWindow("w");
    // A press half a unit right of and below this position lands on the button; the tests use the
    // point (-0.5, -0.5) for that.
    auto* button = AddWidget<CapturingQuad>(window, "button", -1.0f, 0.0f);
    button->SetEventFunctor(UI_EVENT_LEFT_DOWN, Note("press"));
    button->SetEventFunctor(UI_EVENT_MOUSE_MOVE, Note("move"));
    button->SetEventFunctor(UI_EVENT_LEFT_UP, Note("release"));
    EXPECT_TRUE(Send(WM_LBUTTONDOWN, At(window, -0.5f, -0.5f)));
    EXPECT_EQ(manager.GetCapturedComponent(), button);
    // Off the window the capturing button keeps the moves; the release there ends the press.
    EXPECT_TRUE(Send(WM_MOUSEMOVE, At(window, 40.0f, 30.0f)));
    // Letting go of the moves does not end the press. The move to 41 is still consumed but leaves
    // no note, while the release after it still reaches the button.
    button->m_captures = false;
    EXPECT_TRUE(Send(WM_MOUSEMOVE, At(window, 41.0f, 30.0f)));
    EXPECT_TRUE(Send(WM_LBUTTONUP, At(window, 40.0f, 30.0f)));
    // The moves off the window reach it through the functor that captured it (the press's).
    EXPECT_EQ(notes, (std::vector<std::string>{"press:button:1", "press:button:6", "release:button:0"}));
    // The release ends the capture, and no record stays behind in the queue.
    EXPECT_EQ(manager.GetCapturedComponent(), nullptr);
    EXPECT_EQ(manager.GetInputQueueSize(), 0u);
}

TEST_F(InterfaceInputTest, AReleaseInsideTheWindowEndsThePressWhereverItLands) {
    uInterface::Window3D* window = AddWindow("w");
    // A plain widget that does not ask for the mouse is still owed the release of its press.
    auto* button = AddWidget(window, "button", -1.0f, 0.0f);
    button->SetEventFunctor(UI_EVENT_LEFT_DOWN, Note("press"));
    button->SetEventFunctor(UI_EVENT_LEFT_UP, Note("release"));
    // Must stay silent: the release lands on empty window space, but it belongs to the button that
    // was pressed.
    window->SetEventFunctor(UI_EVENT_LEFT_UP, Note("window release"));
    Send(WM_LBUTTONDOWN, At(window, -0.5f, -0.5f));
    Send(WM_LBUTTONUP, At(window, 2.0f, -1.0f));
    EXPECT_EQ(notes, (std::vector<std::string>{"press:button:1", "release:button:0"}));
    EXPECT_EQ(manager.GetCapturedComponent(), nullptr);
}

struct WheelQuad : uitest::QuadComponent {
    using QuadComponent::QuadComponent;
    // Added up, not stored, so a turn delivered twice would show as -480 instead of -240.
    void OnMouseWheel(const InterfaceInputEvent& e) override { delta += e.wheelDelta; }
    float delta = 0.0f;
};

TEST_F(InterfaceInputTest, ADragInsideTheWindowStaysWithTheCapturingWidgetOverTheWindowsOwnFunctor) {
    uInterface::Window3D* window = AddWindow("w");
    auto* thumb = AddWidget<CapturingQuad>(window, "thumb", -1.0f, 0.0f);
    thumb->SetEventFunctor(UI_EVENT_LEFT_DOWN, Note("grab"));
    window->SetEventFunctor(UI_EVENT_MOUSE_MOVE, Note("window move"));
    // The press captures the thumb together with its "grab" functor, which is why the drag is
    // noted under that label with the move kind 6.
    Send(WM_LBUTTONDOWN, At(window, -0.5f, -0.5f));
    Send(WM_MOUSEMOVE, At(window, 2.0f, -1.0f));
    // Once it lets the mouse go, the window's own functor takes the moves.
    thumb->m_captures = false;
    Send(WM_MOUSEMOVE, At(window, 2.0f, -1.5f));
    EXPECT_EQ(notes, (std::vector<std::string>{"grab:thumb:1", "grab:thumb:6", "window move:w:6"}));
    // The window's functor took the last move, so the capture has passed from the thumb to the
    // window.
    EXPECT_EQ(manager.GetCapturedComponent(), window);
}

TEST_F(InterfaceInputTest, AWheelTurnReachesOnlyTheWidgetUnderIt) {
    uInterface::Window3D* window = AddWindow("w");
    auto* first = AddWidget<WheelQuad>(window, "first", -1.0f, 0.0f);
    auto* second = AddWidget<WheelQuad>(window, "second", 1.0f, 0.0f);
    window->SetEventFunctor(UI_EVENT_WHEEL, Note("window wheel"));
    // Two notches towards the user: the signed high word, 120 a notch.
    const WPARAM back = static_cast<WPARAM>(static_cast<WORD>(static_cast<SHORT>(-240))) << 16;
    // The wheel turns where the mouse last moved (its own position word is in screen coordinates).
    Send(WM_MOUSEMOVE, At(window, -0.5f, -0.5f));
    // A position of 9000, 9000 lies far from the widgets, so a router that used it would miss the
    // first one. The high word for -240 is 65296 and must be read back as signed.
    EXPECT_TRUE(Send(WM_MOUSEWHEEL, MAKELPARAM(9000, 9000), back));
    EXPECT_FLOAT_EQ(first->delta, -240.0f);
    EXPECT_FLOAT_EQ(second->delta, 0.0f);
    // The widget handled the turn in its own method, so the window's functor must not run as well.
    EXPECT_TRUE(notes.empty());
    // Over empty window space the window's own wheel functor takes it.
    Send(WM_MOUSEMOVE, At(window, 2.0f, -2.5f));
    EXPECT_TRUE(Send(WM_MOUSEWHEEL, MAKELPARAM(9000, 9000), static_cast<WPARAM>(120) << 16));
    EXPECT_EQ(notes, (std::vector<std::string>{"window wheel:w:7"}));
    EXPECT_FLOAT_EQ(manager.GetLastInputEvent().wheelDelta, 120.0f);
}

TEST_F(InterfaceInputTest, QuickPressesInOnePlaceAreDoubleClicksAndADoubleClickKeepsTheStamp) {
    uInterface::Window3D* window = AddWindow("w");
    window->SetEventFunctor(UI_EVENT_LEFT_DOWN, Note("press"));
    window->SetEventFunctor(UI_EVENT_DOUBLE_CLICK, Note("double"));
    // The campaign's first press is a press, even at the corner a moment after the start.
    services.clock = 10;
    // With a stamp that starts at time 0 and position 0, 0, a press here at clock 10 would pass
    // for the second of a pair.
    Send(WM_LBUTTONDOWN, MAKELPARAM(0, 0));
    EXPECT_EQ(manager.GetLastInputEvent().kind, UI_EVENT_LEFT_DOWN);
    // One press: the clock, the x position in the window and the expected kind, 1 for a press and
    // 9 for a double click.
    struct Case {
        std::uint32_t clock;
        float x;
        int kind;
    };
    // Stamped at 100000; a double click at +299 keeps that stamp, so +300 is a press again.
    const Case cases[] = {{100000, 2.0f, 1}, {100100, 2.0f, 9}, {100200, 2.0f, 9}, {100299, 2.0f, 9},
                          {100300, 2.0f, 1}, {100350, 0.0f, 1}, {100400, 2.0f, 1}};
    // The press at 100300 sets a new stamp. The one at 100350 is soon enough but elsewhere, and at
    // 100400 the mouse is back at 2.0 while the last press was at 0.0, so both are plain presses.
    for (const Case& c : cases) {
        services.clock = c.clock;
        notes.clear();
        Send(WM_LBUTTONDOWN, At(window, c.x, -1.0f));
        EXPECT_EQ(manager.GetLastInputEvent().kind, c.kind) << "at " << c.clock;
        // Exactly one note: a double click runs its own functor and not the press functor too.
        ASSERT_EQ(notes.size(), 1u) << "at " << c.clock;
    }
}

TEST_F(InterfaceInputTest, SwappedButtonsTradeThePrimaryAndSecondaryKinds) {
    uInterface::Window3D* window = AddWindow("w");
    // Each kind a row can produce has a functor, so a handled message leaves exactly one note.
    for (int kind : {0, 1, 4, 5, 9}) window->SetEventFunctor(kind, Note("k"));
    struct Case {
        bool swapped;
        UINT msg;
        bool handled;
        int kind;
    };
    // Only the primary button has a double click: the secondary one's is left unhandled, whichever
    // way the buttons are set. The kind -1 marks such rows and is never compared.
    const Case cases[] = {
        {false, WM_LBUTTONDOWN, true, 1},   {false, WM_RBUTTONDOWN, true, 5},   {false, WM_LBUTTONUP, true, 0},
        {false, WM_RBUTTONUP, true, 4},     {false, WM_LBUTTONDBLCLK, true, 9}, {false, WM_RBUTTONDBLCLK, false, -1},
        {true, WM_RBUTTONDOWN, true, 1},    {true, WM_LBUTTONDOWN, true, 5},    {true, WM_RBUTTONUP, true, 0},
        {true, WM_LBUTTONUP, true, 4},      {true, WM_RBUTTONDBLCLK, true, 9},  {true, WM_LBUTTONDBLCLK, false, -1},
        {false, WM_MBUTTONDBLCLK, false, -1},
    };
    for (const Case& c : cases) {
        services.swapped = c.swapped;
        services.clock += 1000;  // never a double click by time
        // Rows with a press have no matching release, so a leftover capture could draw the next
        // row's message.
        manager.DropCapture();
        notes.clear();
        EXPECT_EQ(Send(c.msg, At(window, 2.0f, -1.0f)), c.handled) << c.msg << " swapped " << c.swapped;
        if (c.handled) {
            EXPECT_EQ(manager.GetLastInputEvent().kind, c.kind) << c.msg << " swapped " << c.swapped;
            EXPECT_EQ(notes.size(), 1u) << c.msg << " swapped " << c.swapped;
        } else {
            // The last record is not checked here, as it may still be the one from an earlier row.
            EXPECT_TRUE(notes.empty());
        }
    }
}

TEST_F(InterfaceInputTest, EnterShiftCtrlAndSpaceQueueNothing) {
    uInterface::Window3D* window = AddWindow("w");
    window->SetEventFunctor(UI_EVENT_KEY, Note("key"));
    for (int vk : {VK_RETURN, VK_SHIFT, VK_CONTROL, VK_SPACE}) {
        // False hands the key back to the caller, and both halves of the stroke must agree on it.
        EXPECT_FALSE(manager.HandleWindowMessage(nullptr, WM_KEYDOWN, static_cast<WPARAM>(vk), 1)) << vk;
        EXPECT_FALSE(manager.HandleWindowMessage(nullptr, WM_KEYUP, static_cast<WPARAM>(vk), 1)) << vk;
    }
    // Characters and other messages are not the interface's.
    EXPECT_FALSE(manager.HandleWindowMessage(nullptr, WM_CHAR, 'a', 1));
    EXPECT_FALSE(manager.HandleWindowMessage(nullptr, WM_SIZE, 0, 0));
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(manager.GetInputQueueSize(), 0u);
}

TEST_F(InterfaceInputTest, KeysCarryTheLastMousePositionAndReachTheWidgetThereOrTheFocus) {
    uInterface::Window3D* window = AddWindow("w");
    auto* field = AddWidget(window, "field", -1.0f, 0.0f);
    field->SetEventFunctor(UI_EVENT_KEY, Note("field"));
    auto* focus = AddWidget(window, "focus", 1.0f, 0.0f);
    focus->SetEventFunctor(UI_EVENT_KEY, Note("focus"));
    // The focus is set from the start, yet the widget under the mouse comes first; the focus gets
    // a key only when the mouse is over empty space.
    manager.SetKeyboardFocus(focus);
    int px = 0, py = 0;
    PixelAt(window, -0.5f, -0.5f, &px, &py);
    Send(WM_MOUSEMOVE, At(window, -0.5f, -0.5f));
    EXPECT_TRUE(manager.HandleWindowMessage(nullptr, WM_KEYDOWN, 'A', 1));
    // These fields are read before the next message is sent, since the reference may follow the
    // manager's last record.
    const InterfaceInputEvent& key = manager.GetLastInputEvent();
    EXPECT_EQ(key.source, INPUT_SOURCE_KEYBOARD);
    EXPECT_EQ(key.kind, UI_EVENT_KEY);
    EXPECT_EQ(key.mouseX, px);
    EXPECT_EQ(key.mouseY, py);
    // The key code is the capital letter, but without shift the record carries the small one.
    EXPECT_EQ(key.character, 'a');
    EXPECT_EQ(key.keyDown, 1);
    EXPECT_TRUE(manager.HandleWindowMessage(nullptr, WM_KEYUP, '7', 1));
    EXPECT_EQ(manager.GetLastInputEvent().keyDown, 0);
    EXPECT_EQ(manager.GetLastInputEvent().character, '7');
    // Backspace counts as held on its own press.
    EXPECT_TRUE(manager.HandleWindowMessage(nullptr, WM_KEYDOWN, VK_BACK, 1));
    EXPECT_EQ(manager.GetLastInputEvent().backspace, 1);
    // VK_BACK is 8, and the record carries that value as its character.
    EXPECT_EQ(manager.GetLastInputEvent().character, 8);
    // Over empty space the keyboard focus takes the key.
    Send(WM_MOUSEMOVE, At(window, 2.0f, -2.5f));
    manager.HandleWindowMessage(nullptr, WM_KEYDOWN, 'B', 1);
    // The three notes for the field are the A press, the 7 release and the backspace press: key
    // presses and releases share kind 11 and differ only in keyDown.
    EXPECT_EQ(notes, (std::vector<std::string>{"field:field:11", "field:field:11", "field:field:11", "focus:focus:11"}));
}

TEST_F(InterfaceInputTest, EscapeClearsTheWindowsFocusAndGivesItsOwnKind) {
    uInterface::Window3D* window = AddWindow("w");
    window->SetEventFunctor(UI_EVENT_ESCAPE, Note("escape"));
    EXPECT_TRUE(window->IsEnabled());
    EXPECT_TRUE(manager.HandleWindowMessage(nullptr, WM_KEYDOWN, VK_ESCAPE, 1));
    // Escape switches the window's enabled flag off, and its functor still runs, with kind 12
    // instead of the ordinary key kind.
    EXPECT_FALSE(window->IsEnabled());
    EXPECT_EQ(notes, (std::vector<std::string>{"escape:w:12"}));
}

TEST_F(InterfaceInputTest, MouseCoordinatesAreSigned) {
    AddWindow("w");
    // As an unsigned word, -5 is 65531; read that way, a position left of or above the client area
    // would land far to the right or below.
    Send(WM_MOUSEMOVE, MAKELPARAM(static_cast<WORD>(-5), static_cast<WORD>(-7)));
    EXPECT_EQ(manager.GetLastInputEvent().mouseX, -5);
    EXPECT_EQ(manager.GetLastInputEvent().mouseY, -7);
}

TEST_F(InterfaceInputTest, InputWhileTheWindowAnimatesIsConsumedWithoutEffect) {
    uInterface::Window3D* window = AddWindow("w");
    window->SetEventFunctor(UI_EVENT_LEFT_DOWN, Note("press"));
    window->SetEventFunctor(UI_EVENT_MOUSE_MOVE, Note("move"));
    for (int state : {uInterface::WINDOW_STATE_OPENING, uInterface::WINDOW_STATE_CLOSING, uInterface::WINDOW_STATE_PUSHED_BACK}) {
        // Set directly and not stepped on, so the window stays in this state while both records
        // arrive.
        window->SetState(state);
        InterfaceInputEvent press;
        int px = 0, py = 0;
        PixelAt(window, 2.0f, -1.0f, &px, &py);
        press.kind = UI_EVENT_LEFT_DOWN;
        press.mouseX = px;
        press.mouseY = py;
        // Queued by hand so that the result of ProcessInputQueue can be seen; the point lies
        // inside the window, where the press functor would run if it were open.
        manager.QueueInputEvent(press);
        EXPECT_TRUE(manager.ProcessInputQueue()) << state;
        // Even a move far outside the window is consumed during the animation, so it does not fall
        // through to the globe.
        EXPECT_TRUE(Send(WM_MOUSEMOVE, At(window, 40.0f, 40.0f))) << state;
    }
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(manager.GetInputQueueSize(), 0u);
}

TEST_F(InterfaceInputTest, WithoutAnActiveWindowRecordsGoOnToTheGlobe) {
    manager.QueueInputEvent(InterfaceInputEvent{});
    // False says the interface did not take the record, yet it has left the queue and cannot be
    // routed twice.
    EXPECT_FALSE(manager.ProcessInputQueue());
    EXPECT_EQ(manager.GetInputQueueSize(), 0u);
    EXPECT_TRUE(manager.ProcessInputQueue());  // an empty queue
}

TEST_F(InterfaceInputTest, APrimaryPressOnAnotherVisibleWindowMakesItTheActiveOne) {
    // Registered and open but not activated, and far enough from the other window for a point to
    // hit only this one.
    uInterface::Window3D* back = AddWindow("back", 10.0f, -5.0f, false);
    uInterface::Window3D* front = AddWindow("front");
    ASSERT_EQ(manager.GetActiveWindowPtr(), front);
    Send(WM_LBUTTONDOWN, At(back, 12.0f, -7.0f));
    EXPECT_EQ(manager.GetActiveWindowPtr(), back);
    EXPECT_EQ(manager.GetInputQueueSize(), 0u);
    // A press on nothing changes nothing.
    services.clock += 1000;
    // A window that is still animating would swallow the press, and the check below would then
    // pass for the wrong reason.
    Settle(back);
    Send(WM_LBUTTONDOWN, At(back, -40.0f, 30.0f));
    EXPECT_EQ(manager.GetActiveWindowPtr(), back);
}

TEST_F(InterfaceInputTest, AHandlerThatEmptiesTheQueueLeavesNothingCaptured) {
    uInterface::Window3D* window = AddWindow("w");
    auto* button = AddWidget<CapturingQuad>(window, "button", -1.0f, 0.0f);
    // The handler empties the queue while its own record is being routed, so the manager cannot
    // rely on that record still being there when the functor returns.
    button->SetEventFunctor(UI_EVENT_LEFT_DOWN, new TLambdaVoidFunctor([this](uInterface::Component*) { manager.ClearInputQueue(); }));
    Send(WM_LBUTTONDOWN, At(window, -0.5f, -0.5f));
    EXPECT_EQ(manager.GetCapturedComponent(), nullptr);
    // Component and functor are dropped together; a functor kept alone could run for a widget that
    // no longer holds the press.
    EXPECT_EQ(manager.GetCaptureFunctor(), nullptr);
}

TEST_F(InterfaceInputTest, TheFrameStepSkipsTheScreenPanelsUnderADepth25WindowAndWhileAnArmyIsDragged) {
    uInterface::Window3D* window = AddWindow("w");
    auto* button = AddWidget<CapturingQuad>(window, "button", -1.0f, 0.0f);
    button->SetEventFunctor(UI_EVENT_LEFT_DOWN, Note("press"));
    Send(WM_LBUTTONDOWN, At(window, -0.5f, -0.5f));
    notes.clear();
    // Frames ask the services whether the button is held, so this keeps the press made above alive
    // from one frame to the next.
    services.leftHeld = true;
    // The depth is the premise of the test: at 25 the panels wait, and at 26 they get their step.
    ASSERT_EQ(window->GetDepth(), 25.0f);
    ASSERT_EQ(manager.FindActiveWindow(), window);
    manager.FrameStep();
    // The held press acts on the capturing button once a frame; the panels wait.
    EXPECT_EQ(notes, (std::vector<std::string>{"press:button:1"}));
    EXPECT_EQ(manager.GetScreenInputSteps(), 0);
    window->SetDepth(26.0f);
    manager.FrameStep();
    EXPECT_EQ(manager.GetScreenInputSteps(), 1);
    services.interfaceEnabled = false;
    manager.FrameStep();
    // The count stays at 1, as a disabled interface gives the panels no step either.
    EXPECT_EQ(manager.GetScreenInputSteps(), 1);
    services.interfaceEnabled = true;
    // While the player drags an army order, nothing of the step runs.
    CMANArmyManager::GetInstancePtr()->SetDragging(true);
    notes.clear();
    manager.FrameStep();
    // The button is still captured and the mouse still held, so without the drag this frame would
    // have noted another press.
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(manager.GetScreenInputSteps(), 1);
    // Dropping the singleton keeps the dragging flag from stopping the frame step in later tests.
    CMANArmyManager::ReleaseInstance();
}

TEST_F(InterfaceInputTest, ReleasingRStepsTheTerritoryDisplayModeOnlyForTheDeveloper) {
    C_Config* config = C_Config::GetInstancePtr();
    const bool saved = config->PRUEBAS;
    CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
    // Starting from the last mode makes a single step visible as a wrap to 0.
    table->SetDisplayMode(CMANGlobeTerritories::kDisplayModes - 1);
    config->PRUEBAS = false;
    manager.HandleWindowMessage(nullptr, WM_KEYUP, 'R', 1);
    EXPECT_EQ(table->GetDisplayMode(), CMANGlobeTerritories::kDisplayModes - 1);
    config->PRUEBAS = true;
    // The press alone changes nothing, so one full key stroke steps the mode once, on its release.
    manager.HandleWindowMessage(nullptr, WM_KEYDOWN, 'R', 1);
    EXPECT_EQ(table->GetDisplayMode(), CMANGlobeTerritories::kDisplayModes - 1);
    manager.HandleWindowMessage(nullptr, WM_KEYUP, 'R', 1);
    EXPECT_EQ(table->GetDisplayMode(), 0);
    // The configuration is shared by the whole test program, so the flag gets its earlier value
    // back.
    config->PRUEBAS = saved;
    CMANGlobeTerritories::ReleaseInstance();
}

}  // namespace
