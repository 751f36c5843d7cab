// Window messages to interface input records.
#include <gtest/gtest.h>

#include "Interface3D/InputTranslation.h"
#include "Platform/Win32/VirtualKeys.h"

namespace {

using uInterface::CInputTranslation;

LPARAM At(int x, int y) { return LPARAM((std::uint32_t(std::uint16_t(y)) << 16) | std::uint16_t(x)); }

TEST(InputTranslationTest, MessagesGiveTheirKinds) {
    struct Case {
        UINT message;
        WPARAM wParam;
        bool swapped;
        bool gives;
        int kind;
    };
    const Case cases[] = {
        {WM_MOUSEMOVE, 0, false, true, UI_EVENT_MOUSE_MOVE},
        {WM_LBUTTONDOWN, 0, false, true, UI_EVENT_LEFT_DOWN},
        {WM_LBUTTONUP, 0, false, true, UI_EVENT_LEFT_UP},
        {WM_LBUTTONDBLCLK, 0, false, true, UI_EVENT_DOUBLE_CLICK},
        {WM_RBUTTONDOWN, 0, false, true, UI_EVENT_RIGHT_DOWN},
        {WM_RBUTTONUP, 0, false, true, UI_EVENT_RIGHT_UP},
        {WM_MBUTTONDOWN, 0, false, true, UI_EVENT_MIDDLE_DOWN},
        {WM_MBUTTONUP, 0, false, true, UI_EVENT_MIDDLE_UP},
        {WM_RBUTTONDOWN, 0, true, true, UI_EVENT_LEFT_DOWN},
        {WM_LBUTTONUP, 0, true, true, UI_EVENT_RIGHT_UP},
        {WM_KEYDOWN, WPARAM(VK_ESCAPE), false, true, UI_EVENT_ESCAPE},
        {WM_KEYDOWN, WPARAM('A'), false, false, 0},
        {WM_CHAR, WPARAM('a'), false, true, UI_EVENT_KEY},
        {WM_CHAR, WPARAM(8), false, true, UI_EVENT_KEY},
        {WM_CHAR, WPARAM('\r'), false, false, 0},
        {WM_CHAR, WPARAM(' '), false, false, 0},
        {WM_SIZE, 0, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "message " << c.message << " wParam " << c.wParam);
        CInputTranslation t;
        t.SetSwappedButtons(c.swapped);
        InterfaceInputEvent e;
        EXPECT_EQ(t.Translate(c.message, c.wParam, At(10, 20), 0, 1024, 768, &e), c.gives);
        if (c.gives) {
            EXPECT_EQ(e.kind, c.kind);
        }
    }
}

TEST(InputTranslationTest, TheWheelCarriesItsDeltaAndTheMouseItsPixel) {
    CInputTranslation t;
    InterfaceInputEvent e;
    ASSERT_TRUE(t.Translate(WM_MOUSEWHEEL, WPARAM(std::uint32_t(std::uint16_t(-240)) << 16), At(300, 200), 0, 1024, 768, &e));
    EXPECT_EQ(e.kind, UI_EVENT_WHEEL);
    EXPECT_FLOAT_EQ(e.wheelDelta, -240.0f);
    EXPECT_EQ(e.mouseX, 300);
    EXPECT_EQ(e.mouseY, 200);
    ASSERT_TRUE(t.Translate(WM_CHAR, WPARAM(8), 0, 0, 1024, 768, &e));
    EXPECT_EQ(e.backspace, 1);
    EXPECT_EQ(e.source, INPUT_SOURCE_KEYBOARD);
}

// Two presses within 300 ms and less than a hundredth of the screen apart are a double click;
// the press after a double click starts afresh.
TEST(InputTranslationTest, QuickSecondPressesAreDoubleClicks) {
    struct Case {
        int secondMs;
        int secondX;
        int kind;
    };
    const Case cases[] = {
        {250, 100, UI_EVENT_DOUBLE_CLICK},
        {300, 105, UI_EVENT_DOUBLE_CLICK},
        {301, 100, UI_EVENT_LEFT_DOWN},
        {100, 120, UI_EVENT_LEFT_DOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondMs);
        CInputTranslation t;
        InterfaceInputEvent e;
        ASSERT_TRUE(t.Translate(WM_LBUTTONDOWN, 0, At(100, 100), 0, 1024, 768, &e));
        EXPECT_EQ(e.kind, UI_EVENT_LEFT_DOWN);
        ASSERT_TRUE(t.Translate(WM_LBUTTONDOWN, 0, At(c.secondX, 100), c.secondMs, 1024, 768, &e));
        EXPECT_EQ(e.kind, c.kind);
    }
    CInputTranslation t;
    InterfaceInputEvent e;
    t.Translate(WM_LBUTTONDOWN, 0, At(100, 100), 0, 1024, 768, &e);
    t.Translate(WM_LBUTTONDOWN, 0, At(100, 100), 100, 1024, 768, &e);
    ASSERT_TRUE(t.Translate(WM_LBUTTONDOWN, 0, At(100, 100), 200, 1024, 768, &e));
    EXPECT_EQ(e.kind, UI_EVENT_LEFT_DOWN);
}

}  // namespace
