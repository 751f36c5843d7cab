#include "Shell/InputState.h"

#include <gtest/gtest.h>

#include "Engine/Render/Video.h"
#include "Config/Config.h"
#include "Manager/CampaignServices.h"
#include "Shell/GlobeInput.h"
#include "Services/GameTimer.h"

namespace {

DWORD g_now = 0;
DWORD FakeNow() { return g_now; }

class InputStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::SetTimeSourceForTesting(&FakeNow);
        g_now = 50000;
        InitGameTimer();
        C_Video::GetInstancePtr()->ChangeDisplayMode(1000, 1000, 0, 21, 0);
        C_Config::GetInstancePtr()->SWITCH_MOUSE_BUTTONS = false;
        ResetInputState();
    }
    void TearDown() override {
        C_Config::GetInstancePtr()->SWITCH_MOUSE_BUTTONS = false;
        Platform::SetTimeSourceForTesting(nullptr);
    }

    // Moves the real clock the window procedure stamps presses with.
    static void Advance(DWORD ms) {
        g_now += ms;
        UpdateGameTimer();
    }
    static const T_MouseButtonState& Slot(int slot) { return GetMouseState().buttons[slot]; }
};

TEST_F(InputStateTest, DoubleClickNeedsUnder300MsAndAnUnmovedCursor) {
    struct Case {
        DWORD gap;
        int dx;
        bool doubleClick;
    };
    const Case cases[] = {{299, 0, true}, {300, 0, false}, {100, 9, true}, {100, 11, false}, {0, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gap " << c.gap << " dx " << c.dx);
        Advance(1000);  // far from any earlier press
        ResetInputState();
        GetMouseState().x = 500;
        GetMouseState().y = 500;
        OnLeftButtonDown();
        OnLeftButtonUp();
        ClearMouseButtonEvents();
        Advance(c.gap);
        GetMouseState().x = 500 + c.dx;
        OnLeftButtonDown();
        EXPECT_EQ(Slot(MOUSE_SLOT_PRIMARY_DOUBLE).pressed, c.doubleClick);
        EXPECT_EQ(Slot(MOUSE_SLOT_PRIMARY).pressed, !c.doubleClick);
        OnLeftButtonUp();
    }
}

// The globe's mouse: a double click whose two presses fall in one frame still gives its first
// press (the army under the pointer is selected before its window opens); a second press in a
// later frame is the double click alone.
TEST_F(InputStateTest, TheGlobeSeesTheFirstPressOfADoubleClickWithinOneFrame) {
    InstallGlobeInput();
    GetMouseState().x = 500;
    GetMouseState().y = 500;
    OnLeftButtonDown();
    OnLeftButtonUp();
    Advance(10);
    OnLeftButtonDown();
    TMANMouseState mouse = CampaignServices::GlobeInput().GetMouse();
    EXPECT_TRUE(mouse.primaryPressed);
    EXPECT_TRUE(mouse.doubleClick);
    OnLeftButtonUp();
    // Apart: the first frame's press, then the double click alone.
    Advance(1000);
    ResetInputState();
    GetMouseState().x = 500;
    GetMouseState().y = 500;
    OnLeftButtonDown();
    OnLeftButtonUp();
    mouse = CampaignServices::GlobeInput().GetMouse();
    EXPECT_TRUE(mouse.primaryPressed);
    EXPECT_FALSE(mouse.doubleClick);
    ClearMouseButtonEvents();
    Advance(100);
    OnLeftButtonDown();
    mouse = CampaignServices::GlobeInput().GetMouse();
    EXPECT_FALSE(mouse.primaryPressed);
    EXPECT_TRUE(mouse.doubleClick);
    OnLeftButtonUp();
    CampaignServices::SetGlobeInput(nullptr);
}

TEST_F(InputStateTest, SwitchedButtonsExchangePrimaryAndSecondary) {
    C_Config::GetInstancePtr()->SWITCH_MOUSE_BUTTONS = true;
    OnLeftButtonDown();
    EXPECT_TRUE(Slot(MOUSE_SLOT_SECONDARY).down);
    EXPECT_FALSE(Slot(MOUSE_SLOT_PRIMARY).down);
    OnRightButtonDown();
    EXPECT_TRUE(Slot(MOUSE_SLOT_PRIMARY).down);
    OnLeftButtonUp();
    EXPECT_FALSE(Slot(MOUSE_SLOT_SECONDARY).down);
    EXPECT_TRUE(Slot(MOUSE_SLOT_PRIMARY).down);
}

TEST_F(InputStateTest, AReleaseIsReportedOnlyForAPressSeenSinceTheReset) {
    // A button held across the reset: its release is no click.
    OnLeftButtonUp();
    EXPECT_FALSE(Slot(MOUSE_SLOT_PRIMARY).released);
    EXPECT_EQ(Slot(MOUSE_SLOT_PRIMARY).heldTime, 0);

    // The first click after a reset, pressed and released within one frame, is a click.
    ResetInputState();
    Advance(1000);  // no double click with an earlier test's press
    OnLeftButtonDown();
    OnLeftButtonUp();
    EXPECT_TRUE(Slot(MOUSE_SLOT_PRIMARY).pressed);
    EXPECT_TRUE(Slot(MOUSE_SLOT_PRIMARY).released);
    EXPECT_EQ(Slot(MOUSE_SLOT_PRIMARY).heldTime, 0);
    ClearMouseButtonEvents();

    Advance(1000);
    OnLeftButtonDown();
    g_now += 120;
    UpdateMouseButtonTimes();
    EXPECT_EQ(Slot(MOUSE_SLOT_PRIMARY).heldTime, 120);
    EXPECT_FALSE(Slot(MOUSE_SLOT_PRIMARY).pressed);  // events cleared with the times
    OnLeftButtonUp();
    EXPECT_TRUE(Slot(MOUSE_SLOT_PRIMARY).released);
    ClearMouseButtonEvents();
    EXPECT_FALSE(Slot(MOUSE_SLOT_PRIMARY).released);
}

TEST_F(InputStateTest, DoubleClickSlotStaysDownUntilReset) {
    OnLeftButtonDown();
    OnLeftButtonUp();
    OnLeftButtonDown();
    OnLeftButtonUp();
    EXPECT_TRUE(Slot(MOUSE_SLOT_PRIMARY_DOUBLE).down);
    ResetInputState();
    EXPECT_FALSE(Slot(MOUSE_SLOT_PRIMARY_DOUBLE).down);
}

TEST_F(InputStateTest, ResetClearsTheBlockAndSetsModeOne) {
    T_MouseState& mouse = GetMouseState();
    mouse.x = 7;
    mouse.wheel = 240;
    mouse.pickA = 3;
    OnRightButtonDown();
    ResetInputState();
    EXPECT_EQ(mouse.x, 0);
    EXPECT_EQ(mouse.wheel, 0);
    EXPECT_EQ(mouse.mode, 1);
    EXPECT_EQ(mouse.pickA, -1);
    EXPECT_EQ(mouse.pickB, -1);
    for (const T_MouseButtonState& b : mouse.buttons) {
        EXPECT_FALSE(b.down || b.pressed || b.released);
        EXPECT_EQ(b.pressTime, 0u);
        EXPECT_EQ(b.heldTime, -1);
    }
}

TEST_F(InputStateTest, TypedTextHoldsTheLastCharacter) {
    StoreTypedCharacter('a');
    EXPECT_STREQ(GetTypedText(), "a");
    StoreTypedCharacter(0xE9);
    EXPECT_STREQ(GetTypedText(), "\xE9");
}

}  // namespace
