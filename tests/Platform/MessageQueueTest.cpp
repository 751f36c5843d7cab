/*
 * Exercises the Win32-style message queue and window calls of the platform layer, and the turning
 * of SDL events into window messages. Windows made by MakeWindow share RecordingProc, which notes
 * each call in the list behind Received() and then passes it to DefWindowProcA. Tests can
 * therefore tell what was left in the queue, read with PeekMessageA, from what reached the
 * procedure, read from the list. Queue and list outlive a single test, so the fixtures drain both
 * after creating windows and again after destroying them.
 */
#include <gtest/gtest.h>

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <vector>

#include "Platform/Win32/TestInput.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Platform/Win32/Win32.h"

namespace {

// A window class that records what its procedure receives, and queue helpers.
struct ReceivedMessage {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// Returned by reference, so a caller sees calls recorded later too. The function-local static is
// built on first use, hence before the first window procedure call needs it.
std::vector<ReceivedMessage>& Received() {
    static std::vector<ReceivedMessage> received;
    return received;
}

// Records before default processing, so messages that DefWindowProcA sends from inside the call
// land after the one that caused them: WM_CLOSE first, then WM_DESTROY.
LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Received().push_back({hwnd, msg, wParam, lParam});
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Registers the class once per name (later registrations of the same name fail, as on Windows).
HWND MakeWindow(const char* className, const char* title, UINT classStyle = 0, HWND owner = nullptr) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = classStyle;
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = className;
    // The result is ignored because a repeated name is expected. The first registration stays in
    // force with its style, so classStyle counts only on the first call for a name; a test that
    // needs another style needs another class name.
    RegisterClassExA(&wc);
    return CreateWindowExA(0, className, title, WS_OVERLAPPEDWINDOW, 0, 0, 320, 200, owner, nullptr, nullptr, nullptr);
}

// Takes messages out without dispatching them. The list is cleared last because peeking can itself
// run the procedure, as a close event from SDL does.
void DrainQueue() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    Received().clear();
}

class MessageQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = MakeWindow("QueueTestClass", "Queue test");
        ASSERT_NE(window, nullptr);
        // Creation may already have called the procedure. Clearing here lets the tests count from
        // index 0.
        DrainQueue();
    }
    // Also runs after a failed assertion in the test body. Destroying comes first, so that
    // whatever it records or queues is drained as well.
    void TearDown() override {
        DestroyWindow(window);
        DrainQueue();
    }
    // A test that destroys the window itself sets this to null, so that TearDown does not use the
    // dead handle.
    HWND window = nullptr;
};

TEST_F(MessageQueueTest, DispatchReachesTheClassProcedureUnchanged) {
    // A negative lParam and a wParam with bit 31 set would show a lost sign or a cut-off upper
    // half on the way through the queue.
    const LPARAM lParam = -123456789;
    ASSERT_TRUE(PostMessageA(window, WM_MOUSEWHEEL, 0xABCD0000u, lParam));
    MSG m{};
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, window);
    DispatchMessageA(&m);
    // Exactly one call: neither posting nor peeking ran the procedure, only the dispatch did.
    ASSERT_EQ(Received().size(), 1u);
    EXPECT_EQ(Received()[0].hwnd, window);
    EXPECT_EQ(Received()[0].msg, WM_MOUSEWHEEL);
    EXPECT_EQ(Received()[0].wParam, 0xABCD0000u);
    EXPECT_EQ(Received()[0].lParam, lParam);
}

TEST_F(MessageQueueTest, TranslateGivesCharactersForKeysWithoutTextEvents) {
    const struct {
        int vk;
        WPARAM ch;
    } cases[] = {{VK_BACK, 8}, {VK_TAB, 9}, {VK_RETURN, 13}, {VK_ESCAPE, 27}};
    for (const auto& c : cases) {
        PostMessageA(window, WM_KEYDOWN, static_cast<WPARAM>(c.vk), 0x001C0001);
        // The key-up is queued before the translation, so a WM_CHAR simply appended to the queue
        // would come out behind it and fail below. The four keys share one lParam, so the
        // differing characters must come from wParam.
        PostMessageA(window, WM_KEYUP, static_cast<WPARAM>(c.vk), static_cast<LPARAM>(0xC01C0001u));
        MSG m{};
        ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
        EXPECT_TRUE(TranslateMessage(&m));
        ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(m.message, WM_CHAR) << c.vk;  // before the key-up, as on Windows
        EXPECT_EQ(m.wParam, c.ch);
        EXPECT_EQ(m.hwnd, window);
        ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(m.message, WM_KEYUP);
    }
    // Other keys get their characters from text input, not from TranslateMessage.
    PostMessageA(window, WM_KEYDOWN, 'A', 0);
    MSG m{};
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    // A character here as well would give each letter twice, once from the key and once from the
    // text event.
    TranslateMessage(&m);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, QuitMessageCarriesTheExitCodeAndGoesNowhere) {
    PostQuitMessage(5);
    MSG m{};
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 5u);
    EXPECT_EQ(m.hwnd, nullptr);
    // With no window there is no procedure to call, so the dispatch returns 0 and the list stays
    // empty.
    EXPECT_EQ(DispatchMessageA(&m), 0);
    EXPECT_TRUE(Received().empty());
}

TEST_F(MessageQueueTest, NoRemoveLeavesTheMessageInPlace) {
    PostMessageA(window, WM_CHAR, 'x', 1);
    MSG m{};
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.wParam, static_cast<WPARAM>('x'));
    // The earlier peeks must not have left a second copy behind.
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, FilterTakesTheFirstMessageInRangeAndKeepsTheOrderOfTheRest) {
    HWND other = MakeWindow("QueueTestClass", "Other");
    PostMessageA(window, WM_MOUSEMOVE, 0, 1);
    PostMessageA(other, WM_KEYDOWN, 'B', 0);
    PostMessageA(window, WM_KEYDOWN, 'A', 0);
    PostMessageA(window, WM_LBUTTONDOWN, 0, 2);

    MSG m{};
    // Both ends of the range count. The mouse move is outside it and 'B' belongs to the other
    // window, so 'A' is taken from behind them.
    ASSERT_TRUE(PeekMessageA(&m, window, WM_KEYDOWN, WM_CHAR, PM_REMOVE));
    EXPECT_EQ(m.wParam, static_cast<WPARAM>('A'));
    EXPECT_FALSE(PeekMessageA(&m, window, WM_KEYDOWN, WM_CHAR, PM_REMOVE));
    // A null window matches messages of both windows, and equal bounds select a single message
    // number.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE));
    EXPECT_EQ(m.lParam, 2);

    // What the filters skipped comes out in posting order: the mouse move of the first window,
    // then the key of the other.
    const UINT rest[] = {WM_MOUSEMOVE, WM_KEYDOWN};
    for (UINT expected : rest) {
        ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(m.message, expected);
    }
    DestroyWindow(other);
}

TEST_F(MessageQueueTest, CloseThroughDefaultProcessingDestroysTheWindow) {
    // The system command posts the close; the close, left to the default, destroys.
    SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    // Queued behind the WM_CLOSE, so that the destruction has pending input to discard.
    PostMessageA(window, WM_CHAR, 'q', 0);
    MSG m{};
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    ASSERT_EQ(m.message, WM_CLOSE);
    // The procedure passes WM_CLOSE on to the default, which destroys the window within this call;
    // WM_DESTROY is thus the last entry recorded.
    DispatchMessageA(&m);
    ASSERT_FALSE(Received().empty());
    EXPECT_EQ(Received().back().msg, WM_DESTROY);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));  // its queued input went with it
    EXPECT_FALSE(PostMessageA(window, WM_CHAR, 'q', 0));
    char text[8] = "x";
    EXPECT_EQ(GetWindowTextA(window, text, sizeof text), 0);
    window = nullptr;
}

TEST_F(MessageQueueTest, AltF4AsksForTheCloseSystemCommand) {
    // Bit 29 of lParam says Alt is held; 0x3E is the scan code of F4 and the low word a repeat
    // count of 1. Sending skips the queue, so index 0 is the key itself and index 1 the command
    // made from it.
    SendMessageA(window, WM_SYSKEYDOWN, VK_F4, 0x203E0001);
    ASSERT_GE(Received().size(), 2u);
    EXPECT_EQ(Received()[1].msg, WM_SYSCOMMAND);
    EXPECT_EQ(Received()[1].wParam, SC_CLOSE);
}

TEST(WindowTest, TextRectAndFocus) {
    HWND w = MakeWindow("WindowTestClass", "Vorodans: Ostrevan");
    ASSERT_NE(w, nullptr);
    char text[256];
    EXPECT_EQ(GetWindowTextA(w, text, sizeof text), 18);
    EXPECT_STREQ(text, "Vorodans: Ostrevan");
    // A buffer of 5 holds four characters and the terminator; the return value leaves the
    // terminator out.
    EXPECT_EQ(GetWindowTextA(w, text, 5), 4);
    EXPECT_STREQ(text, "Voro");
    // One byte per character in the code page gives a length of 4. The same text in UTF-8 would be
    // 5 bytes long.
    ASSERT_TRUE(SetWindowTextA(w, "Caf\xE9"));
    EXPECT_EQ(GetWindowTextA(w, text, sizeof text), 4);
    EXPECT_STREQ(text, "Caf\xE9");

    RECT rc{};
    ASSERT_TRUE(GetClientRect(w, &rc));
    // The client area has the full size passed to CreateWindowExA; no frame is taken off it.
    EXPECT_EQ(rc.right - rc.left, 320);
    EXPECT_EQ(rc.bottom - rc.top, 200);

    EXPECT_EQ(GetFocus(), nullptr);
    ShowWindow(w, SW_SHOW);
    EXPECT_EQ(GetFocus(), w);
    DestroyWindow(w);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "x", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    DrainQueue();
}

TEST(WindowTest, WalkOfTopLevelWindowsShowsOwners) {
    HWND main = MakeWindow("WalkTestClass", "Main");
    HWND owned = MakeWindow("WalkTestClass", "Owned", 0, main);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(owned, nullptr);
    bool sawMain = false, sawOwned = false;
    // Owned windows are top-level too, so the walk over the desktop's children has to meet both.
    for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w == main) {
            sawMain = true;
            EXPECT_EQ(GetWindow(w, GW_OWNER), nullptr);
        }
        if (w == owned) {
            sawOwned = true;
            EXPECT_EQ(GetWindow(w, GW_OWNER), main);
        }
    }
    EXPECT_TRUE(sawMain);
    EXPECT_TRUE(sawOwned);
    DestroyWindow(main);
    // Once the owner is gone, the query must not hand out its dead handle.
    EXPECT_EQ(GetWindow(owned, GW_OWNER), nullptr);
    DestroyWindow(owned);
    // Holds only if the tests that ran before in this process destroyed their windows too.
    EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), nullptr);
    DrainQueue();
}

// Events as SDL delivers them, through a real (offscreen) SDL window. Skipped where windows
// are virtual because SDL video cannot start.
class SdlEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = MakeWindow("SdlEventClass", "Events", CS_DBLCLKS);
        plain = MakeWindow("SdlPlainClass", "Plain");
        ASSERT_NE(window, nullptr);
        ASSERT_NE(plain, nullptr);
        DrainQueue();
        // GoogleTest still calls TearDown after a skip in SetUp, so both windows are destroyed
        // either way.
        if (!Platform::HasSdlWindowForTesting(window)) GTEST_SKIP() << "no SDL video: windows are virtual";
    }
    void TearDown() override {
        DestroyWindow(window);
        DestroyWindow(plain);
        DrainQueue();
    }
    // An empty queue fails the expectation and gives a zeroed MSG, so the caller's comparisons
    // read defined values. ASSERT_TRUE cannot stand here, as it needs a function returning void.
    static MSG Next() {
        MSG m{};
        EXPECT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
        return m;
    }
    HWND window = nullptr;
    HWND plain = nullptr;
};

TEST_F(SdlEventTest, KeysBecomeVirtualKeyMessages) {
    // lParam holds the repeat count in the low word, the scan code in bits 16 to 23, the extended
    // flag in bit 24, Alt in bit 29, the previous state in bit 30 and the release in bit 31. Right
    // Ctrl is 0x01000000 + 0x001D0000 + 1 = 0x011D0001; releasing Alt sets bits 29 to 31 over scan
    // code 0x38, giving 0xE0380001.
    const struct {
        SDL_Scancode scancode;
        unsigned mod;
        bool down;
        UINT msg;
        int vk;
        std::uint32_t lParam;
    } cases[] = {
        {SDL_SCANCODE_RETURN, 0, true, WM_KEYDOWN, VK_RETURN, 0x001C0001},
        {SDL_SCANCODE_RETURN, 0, false, WM_KEYUP, VK_RETURN, 0xC01C0001},
        {SDL_SCANCODE_RCTRL, KMOD_RCTRL, true, WM_KEYDOWN, VK_CONTROL, 0x011D0001},
        {SDL_SCANCODE_KP_PLUS, 0, true, WM_KEYDOWN, VK_ADD, 0x004E0001},
        {SDL_SCANCODE_LALT, KMOD_LALT, true, WM_SYSKEYDOWN, VK_MENU, 0x20380001},
        {SDL_SCANCODE_F4, KMOD_LALT, true, WM_SYSKEYDOWN, VK_F4, 0x203E0001},
        {SDL_SCANCODE_LALT, 0, false, WM_SYSKEYUP, VK_MENU, 0xE0380001},
        {SDL_SCANCODE_Q, KMOD_LCTRL | KMOD_RALT, true, WM_KEYDOWN, 'Q', 0x00100001},  // AltGr
    };
    for (const auto& c : cases) ASSERT_TRUE(Platform::PushKeyEventForTesting(window, c.scancode, c.down, c.mod));
    for (const auto& c : cases) {
        // The messages are read but not dispatched, so the Alt+F4 entry does not close the window.
        const MSG m = Next();
        EXPECT_EQ(m.hwnd, window);
        EXPECT_EQ(m.message, c.msg) << c.scancode;
        EXPECT_EQ(m.wParam, static_cast<WPARAM>(c.vk)) << c.scancode;
        EXPECT_EQ(static_cast<std::uint32_t>(m.lParam), c.lParam) << c.scancode;
    }
}

TEST_F(SdlEventTest, EnterGivesItsCharacterAfterTranslation) {
    ASSERT_TRUE(Platform::PushKeyEventForTesting(window, SDL_SCANCODE_RETURN, true));
    MSG m = Next();
    ASSERT_EQ(m.message, WM_KEYDOWN);
    TranslateMessage(&m);
    m = Next();
    EXPECT_EQ(m.message, WM_CHAR);
    EXPECT_EQ(m.wParam, 13u);
}

TEST_F(SdlEventTest, TextBecomesCodePageCharacters) {
    ASSERT_TRUE(Platform::PushTextEventForTesting(window, "\xC3\xA9\xE2\x82\xAC\xE6\x97\xA5z"));  // e-acute, euro, a CJK sign, z
    // The CJK sign has no place in the code page and is dropped without a substitute, so four
    // characters give three messages.
    const WPARAM expected[] = {0xE9, 0x80, 'z'};
    for (WPARAM ch : expected) {
        const MSG m = Next();
        EXPECT_EQ(m.message, WM_CHAR);
        EXPECT_EQ(m.wParam, ch);
        EXPECT_EQ(m.hwnd, window);
    }
    MSG m{};
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(SdlEventTest, ButtonsAndDoubleClicks) {
    ASSERT_TRUE(Platform::PushMouseButtonEventForTesting(window, 1, true, 1, 10, 20));
    ASSERT_TRUE(Platform::PushMouseButtonEventForTesting(window, 1, false, 1, 10, 20));
    ASSERT_TRUE(Platform::PushMouseButtonEventForTesting(window, 1, true, 2, 10, 20));
    ASSERT_TRUE(Platform::PushMouseButtonEventForTesting(window, 1, false, 2, 10, 20));
    ASSERT_TRUE(Platform::PushMouseButtonEventForTesting(plain, 3, true, 2, 5, 6));
    // A second press with click count 2 replaces the button-down message by the double-click one;
    // its release stays an ordinary button-up. wParam tells which buttons are down after the
    // event, hence 0 on release.
    const struct {
        HWND hwnd;
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    } expected[] = {
        {window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20)},
        {window, WM_LBUTTONUP, 0, MAKELPARAM(10, 20)},
        {window, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 20)},
        {window, WM_LBUTTONUP, 0, MAKELPARAM(10, 20)},
        {plain, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 6)},  // its class has no CS_DBLCLKS
    };
    for (const auto& e : expected) {
        const MSG m = Next();
        EXPECT_EQ(m.hwnd, e.hwnd);
        EXPECT_EQ(m.message, e.msg);
        EXPECT_EQ(m.wParam, e.wParam);
        EXPECT_EQ(m.lParam, e.lParam);
    }
    // Ends the right-button press from above, so that it is not left open for later tests.
    Platform::PushMouseButtonEventForTesting(plain, 3, false, 2, 5, 6);
    DrainQueue();
}

TEST_F(SdlEventTest, WheelDeltaIsSignedInTheHighWord) {
    ASSERT_TRUE(Platform::PushMouseWheelEventForTesting(window, -1));
    ASSERT_TRUE(Platform::PushMouseWheelEventForTesting(window, 2));
    // One notch is 120 and the sign is the direction: -1 gives -120, or 0xFF88 in the high word.
    // Two notches arrive as one message with 240.
    for (int delta : {-120, 240}) {
        const MSG m = Next();
        EXPECT_EQ(m.message, WM_MOUSEWHEEL);
        EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(m.wParam), delta);
    }
}

TEST_F(SdlEventTest, CloseReachesTheProcedureWithoutQueueing) {
    ASSERT_TRUE(Platform::PushCloseEventForTesting(window));
    MSG m{};
    // This peek is what takes in the SDL event. The procedure is called during it, which leaves
    // nothing to return.
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    std::vector<UINT> seen;
    for (const auto& r : Received())
        if (r.hwnd == window) seen.push_back(r.msg);
    EXPECT_EQ(seen, (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
    window = nullptr;  // destroyed by the default close handling
}

}  // namespace
