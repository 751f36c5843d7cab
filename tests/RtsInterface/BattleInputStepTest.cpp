// The battle's mouse step frame by frame, without a scene: the pointer record in, the drag box,
// the cursor and the held state out.
#include <gtest/gtest.h>

#include <vector>

#include "Rts/BattleKeyServices.h"
#include "Rts/Interface/InterfaceHolder.h"
#include "Rts/Interface/PointerState.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSControl.h"

namespace {

// Stands in for the battle's key services. It records each cursor it is given and answers the drag
// box from the interface holder itself, so a test can compare both routes to the same box.
class InputStepKeys : public IBattleKeyServices {
public:
    void SetCursor(int cursor) override { cursors.push_back(cursor); }
    bool GetDragBox(int* x0, int* y0, int* x1, int* y1) const override {
        const CRTSInterfaceHolder* holder = CRTSInterfaceHolder::GetInstancePtr();
        // With no drag going on, the four outputs stay untouched, so a caller must set them
        // beforehand or test the result.
        if (!holder->IsDragging()) return false;
        const int* c = holder->GetDragCorners();
        *x0 = c[0], *y0 = c[1], *x1 = c[2], *y1 = c[3];
        return true;
    }
    std::vector<int> cursors;
};

class BattleInputStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetBattleKeyServices(&keys);
        // A fatal failure here keeps the test body from running, but TearDown still does its work.
        ASSERT_TRUE(C_Mapa::GetInstancePtr()->CreateCellGrid(64, 64));
        BattlePointer() = T_BattlePointer{};
    }
    // The singletons and the pointer record outlive a single test, so each is released or reset
    // here. The services pointer must be cleared as well, because keys dies with the fixture.
    void TearDown() override {
        CRTSInputHandler::ReleaseInstance();
        CRTSInterfaceHolder::ReleaseInstance();
        RTSObjectManager::ReleaseInstance();
        C_Mapa::GetInstancePtr()->Release();
        BattlePointer() = T_BattlePointer{};
        SetBattleKeyServices(nullptr);
    }
    // One frame with the pointer at (x, y) and the given button events.
    void Frame(int x, int y, bool pressed, bool down, bool released) {
        // Only the position and the three button events are written. The other fields, such as
        // pointerOverInterface and selectionBoxActive, carry over from one frame to the next.
        T_BattlePointer& p = BattlePointer();
        p.x = x, p.y = y;
        p.primaryPressed = pressed, p.primaryDown = down, p.primaryReleased = released;
        CRTSInputHandler::GetInstancePtr()->OnMouse();
    }
    bool Dragging() const { return CRTSInterfaceHolder::GetInstancePtr()->IsDragging(); }

    InputStepKeys keys;
};

TEST_F(BattleInputStepTest, ADragBecomesABoxSixPixelsFromThePressWhicheverWayItGoes) {
    // Each pair is the whole movement of one drag. Half of it, three pixels, must not open a box
    // yet; exactly six must, on either axis and in either direction.
    for (const auto& [dx, dy] : {std::pair{6, 0}, std::pair{-6, 0}, std::pair{0, 6}, std::pair{0, -6}}) {
        Frame(300, 300, true, true, false);
        Frame(300 + dx / 2, 300 + dy / 2, false, true, false);
        EXPECT_FALSE(Dragging()) << dx << "," << dy;
        EXPECT_FALSE(BattlePointer().selectionBoxActive);
        Frame(300 + dx, 300 + dy, false, true, false);
        ASSERT_TRUE(Dragging()) << dx << "," << dy;
        EXPECT_TRUE(BattlePointer().selectionBoxActive);
        const int* c = CRTSInterfaceHolder::GetInstancePtr()->GetDragCorners();
        EXPECT_EQ(c[0], 300);
        EXPECT_EQ(c[1], 300);
        // The second corner keeps the pointer's side even when it is left of or above the press:
        // for dx = -6 it is 294, with no sorting against 300.
        EXPECT_EQ(c[2], 300 + dx);
        EXPECT_EQ(c[3], 300 + dy);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        EXPECT_TRUE(BattleKeyServices().GetDragBox(&x0, &y0, &x1, &y1));
        // The box's cursor while it is dragged.
        Frame(300 + dx * 3, 300 + dy * 3, false, true, false);
        EXPECT_EQ(CRTSInputHandler::GetInstancePtr()->GetCursor(), RTS_CURSOR_SELECTION_SQUARE);
        // The release closes the box, so the next direction starts from a clean state.
        Frame(300 + dx * 3, 300 + dy * 3, false, false, true);
        EXPECT_FALSE(Dragging());
        EXPECT_FALSE(BattlePointer().selectionBoxActive);
    }
    // A press over the panel starts no box.
    BattlePointer().pointerOverInterface = true;
    Frame(300, 300, true, true, false);
    BattlePointer().pointerOverInterface = false;
    // The pointer is now off the panel and 100 pixels away on both axes, so only the place of the
    // press can hold the box back.
    Frame(400, 400, false, true, false);
    EXPECT_FALSE(Dragging());
}

TEST_F(BattleInputStepTest, NothingSelectedAndNoGroundShowsTheDefaultCursorAndAPendingUnitThatLeftIsForgotten) {
    Frame(10, 10, false, false, false);
    EXPECT_EQ(CRTSInputHandler::GetInstancePtr()->GetCursor(), RTS_CURSOR_DEFAULT);
    BattlePointer().pointerOverInterface = true;
    Frame(10, 700, false, false, false);
    EXPECT_EQ(CRTSInputHandler::GetInstancePtr()->GetCursor(), RTS_CURSOR_INTERFACE);
    EXPECT_EQ(keys.cursors.back(), RTS_CURSOR_INTERFACE);
    BattlePointer().pointerOverInterface = false;
    // A bomber waiting for its target that is gone by the next frame: nothing waits any more.
    RTSObjectHandle gone;
    // No object was ever created in this test, so an id set by hand refers to nothing the manager
    // holds.
    gone.id = 12;
    CRTSInputHandler::GetInstancePtr()->SetWaitingUnit(gone);
    CRTSInputHandler::GetInstancePtr()->SetPendingFireMode(2);
    Frame(10, 10, false, false, false);
    // The fire mode is dropped together with its unit.
    EXPECT_EQ(CRTSInputHandler::GetInstancePtr()->GetPendingFireMode(), 0);
    EXPECT_FALSE(CRTSInputHandler::GetInstancePtr()->GetWaitingUnit().IsSet());
}

}  // namespace
