/*
 * Checks mouse speed, key state, the cursor and message output in the Win32 layer. Speed, keys and
 * the cursor counter outlive a test, so the tests put them back where they began. The cursor
 * position and the message box are checked just without a display.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "Platform/Win32/TestInput.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Platform/Win32/Win32.h"

namespace {

// The setter takes the new speed as the pointer value itself, not as the address of an int.
void* SpeedParam(std::intptr_t speed) { return reinterpret_cast<void*>(speed); }

TEST(InputTest, MouseSpeedIsKeptInTheProcess) {
    int speed = 0;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETMOUSESPEED, 0, &speed, 0));
    const int saved = speed;
    // The order counts: after is what the last accepted row left behind. 0, 21 and -3 are refused
    // and leave 15, while the limits 1 and 20 are accepted.
    const struct {
        std::intptr_t value;
        BOOL accepted;
        int after;
    } cases[] = {{15, TRUE, 15}, {0, FALSE, 15}, {21, FALSE, 15}, {-3, FALSE, 15}, {1, TRUE, 1}, {20, TRUE, 20}};
    for (const auto& c : cases) {
        EXPECT_EQ(SystemParametersInfoA(SPI_SETMOUSESPEED, 0, SpeedParam(c.value), SPIF_SENDCHANGE), c.accepted)
            << c.value;
        ASSERT_TRUE(SystemParametersInfoA(SPI_GETMOUSESPEED, 0, &speed, 0));
        EXPECT_EQ(speed, c.after) << c.value;
    }
    EXPECT_FALSE(SystemParametersInfoA(SPI_GETMOUSESPEED, 0, nullptr, 0));
    EXPECT_FALSE(SystemParametersInfoA(0x1234, 0, &speed, 0));
    SystemParametersInfoA(SPI_SETMOUSESPEED, 0, SpeedParam(saved), 0);
}

TEST(InputTest, SideKeysAnswerForTheGenericCode) {
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
    Platform::SetKeyStateForTesting(VK_RSHIFT, true);
    // A held key sets the top bit of the signed 16-bit result, hence the test for a negative
    // value.
    EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
    EXPECT_LT(GetAsyncKeyState(VK_RSHIFT), 0);
    EXPECT_EQ(GetAsyncKeyState(VK_LSHIFT), 0);
    EXPECT_EQ(GetAsyncKeyState(VK_CONTROL), 0);
    Platform::SetKeyStateForTesting(VK_RSHIFT, false);
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
    // Codes outside the key range read as not pressed.
    EXPECT_EQ(GetAsyncKeyState(-1), 0);
    EXPECT_EQ(GetAsyncKeyState(0x1000), 0);
}

TEST(InputTest, CursorCounterAndPosition) {
    // Returns the new count, starting from 0. Hides and shows have to balance, so two of each end
    // at 0 again.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    if (!Platform::IsHeadless()) GTEST_SKIP() << "the position is the desktop's";
    ASSERT_TRUE(SetCursorPos(100, 50));
    POINT pt{};
    ASSERT_TRUE(GetCursorPos(&pt));
    EXPECT_EQ(pt.x, 100);
    EXPECT_EQ(pt.y, 50);
}

TEST(DialogTest, HeadlessMessageBoxGoesToStderr) {
    if (!Platform::IsHeadless()) GTEST_SKIP() << "a display would show the box";
    ::testing::internal::CaptureStderr();
    // The title and text are joined by a colon and get a line end, while debug output passes
    // unchanged. IDOK comes back without anyone answering.
    EXPECT_EQ(MessageBoxA(nullptr, "Out of disk space.", "Error", MB_OK | MB_ICONERROR), IDOK);
    OutputDebugStringA("as is\n");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: Out of disk space.\nas is\n");
}

}  // namespace
