// The percentage spin control: its text, its arrows' placement and pick, and the steps of a held
// arrow.
#include <gtest/gtest.h>

#include "Interface3D/ArrowControl3D.h"
#include "Interface3D/Imagen3D.h"
#include "Interface3D/InterfaceTestSupport.h"
#include "Interface3D/Text3D.h"

namespace {

using uInterface::ArrowControl3D;

// Fixture that supplies the textures of the control's box and of its two arrows in their normal
// and "_pulsable" looks, and that turns an arrow into a mouse ray so the tests can point at it.
class ArrowControlTest : public uitest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        PutWindowTexture("Work In Progress.dds", 16, 16);
        PutWindowTexture("Control Abajo.dds", 32, 32);
        PutWindowTexture("Control Abajo_pulsable.dds", 32, 32);
        PutWindowTexture("Control Arriba.dds", 32, 32);
        PutWindowTexture("Control Arriba_pulsable.dds", 32, 32);
    }
    void ArrowCentre(uInterface::Component* part, int* px, int* py) {
        // The position is the top-left corner and y grows upwards, so the centre is half a width
        // to the right and half a height down.
        const vector3<float> p = part->GetPosition3D();
        PixelOf({p.x + part->GetWidth() * 0.5f, p.y - part->GetHeight() * 0.5f, p.z}, px, py);
    }
    // Puts the mouse on the arrow and holds it down, as the press handler does.
    void HoldArrow(ArrowControl3D& spin, uInterface::Imagen3D* arrow) {
        // The hit test has to come before the selection, because Update steps a held arrow only
        // while it is also the part under the mouse. A failed ASSERT leaves this helper but not
        // the calling test.
        int px = 0, py = 0;
        ArrowCentre(arrow, &px, &py);
        ASSERT_TRUE(spin.HitTest(RayAt(px, py)));
        ASSERT_EQ(spin.GetPartUnderMouse(), arrow);
        arrow->SetSelected(true);
    }
};

TEST_F(ArrowControlTest, AFractionShowsAsAWholePercentage) {
    struct Case {
        float value;
        const char* text;
    };
    // The text rounds to the nearest whole percentage, so 0.333 shows 33% and 0.996 shows 100%.
    // The stored value is not rounded: GetValue still returns 0.996.
    const Case cases[] = {{0.8f, "80%"}, {0.0f, "0%"}, {1.0f, "100%"}, {0.333f, "33%"}, {0.996f, "100%"}};
    ArrowControl3D spin(nullptr, "spin", nullptr, 2, 0.8f);
    EXPECT_EQ(spin.GetType(), uInterface::UI_TYPE_ARROWCONTROL3D);
    EXPECT_STREQ(spin.GetName(), "spin");
    EXPECT_TRUE(spin.CapturesMouse());
    EXPECT_TRUE(spin.IsNumeric());
    EXPECT_FALSE(spin.IsEditable());
    // The constructor has already written the text, before any call to SetPercentValue.
    EXPECT_EQ(spin.GetText(), "80%");
    for (const Case& c : cases) {
        spin.SetPercentValue(c.value);
        EXPECT_EQ(spin.GetText(), c.text);
        EXPECT_EQ(spin.GetLabel()->GetText(), c.text);
        EXPECT_FLOAT_EQ(spin.GetValue(), c.value);
    }
}

TEST_F(ArrowControlTest, TheArrowsStandOneGapApart) {
    ArrowControl3D spin(nullptr, "spin", nullptr, 2, 0.5f);
    struct Case {
        float x, y;
    };
    const Case cases[] = {{0.0f, 0.0f}, {-2.0f, 1.5f}};
    bool first = true;
    for (const Case& c : cases) {
        // The first case skips the move so that the layout made by the constructor is checked too;
        // the second shows that moving the control takes its arrows along.
        if (!first) spin.SetPosition2D(c.x, c.y);
        first = false;
        auto* down = spin.GetDownArrow();
        auto* up = spin.GetUpArrow();
        ASSERT_NE(down, nullptr);
        ASSERT_NE(up, nullptr);
        EXPECT_STREQ(down->GetName(), "Control Abajo");
        EXPECT_STREQ(up->GetName(), "Control Arriba");
        // The down arrow starts 0.05 past the control's total width, and the up arrow 0.05 past
        // the right edge of the down arrow.
        const float downX = c.x + spin.GetTotalWidth() + 0.05f;
        EXPECT_NEAR(down->GetPosition2D().x, downX, 1e-5f);
        EXPECT_NEAR(up->GetPosition2D().x, downX + down->GetWorldWidth() + 0.05f, 1e-5f);
        EXPECT_NEAR(up->GetPosition2D().y, c.y, 1e-5f);
    }
}

TEST_F(ArrowControlTest, OnlyTheArrowsAreHitAndAMissKeepsTheLastPart) {
    ArrowControl3D spin(nullptr, "spin", nullptr, 2, 0.5f);
    spin.Update();
    // An update alone picks nothing: the part stays null until a first ray hits an arrow.
    EXPECT_EQ(spin.GetPartUnderMouse(), nullptr);
    int px = 0, py = 0;
    ArrowCentre(spin.GetUpArrow(), &px, &py);
    EXPECT_TRUE(spin.HitTest(RayAt(px, py)));
    EXPECT_EQ(spin.GetPartUnderMouse(), spin.GetUpArrow());
    ArrowCentre(spin.GetDownArrow(), &px, &py);
    EXPECT_TRUE(spin.HitTest(RayAt(px, py)));
    EXPECT_EQ(spin.GetPartUnderMouse(), spin.GetDownArrow());
    // The box part is never editable: a ray on it misses and the part stays.
    ArrowCentre(spin.GetPieces()[1], &px, &py);
    EXPECT_FALSE(spin.HitTest(RayAt(px, py)));
    EXPECT_EQ(spin.GetPartUnderMouse(), spin.GetDownArrow());
    // With the mouse refused, even a ray through an arrow that was hit before misses.
    spin.SetAcceptsMouse(false);
    ArrowCentre(spin.GetUpArrow(), &px, &py);
    EXPECT_FALSE(spin.HitTest(RayAt(px, py)));
}

TEST_F(ArrowControlTest, AHeldArrowStepsOncePer150MillisecondsWithinTheRange) {
    struct Case {
        const char* name;
        float start;
        bool up;
        float value;
        const char* text;
    };
    // A step is 0.05 and the result is held between 0 and 1: 0.03 - 0.05 would be -0.02 and ends
    // at 0, while 0.98 + 0.05 would be 1.03 and ends at 1.
    const Case cases[] = {
        {"down to the floor", 0.03f, false, 0.0f, "0%"},
        {"up to the ceiling", 0.98f, true, 1.0f, "100%"},
        {"down a step", 0.5f, false, 0.45f, "45%"},
        {"up a step", 0.5f, true, 0.55f, "55%"},
        {"down at the floor", 0.0f, false, 0.0f, "0%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock goes back to 0 before the control is built, so each case measures its 150 ms
        // from the same start.
        uitest::g_fakeTime = 0;
        ArrowControl3D spin(nullptr, "spin", nullptr, 2, c.start);
        spin.Update();
        auto* arrow = c.up ? spin.GetUpArrow() : spin.GetDownArrow();
        HoldArrow(spin, arrow);
        uitest::g_fakeTime = 150;
        spin.Update();
        EXPECT_FLOAT_EQ(spin.GetValue(), c.start);  // not yet more than 150 ms
        // The pressed look does not wait for the step: it is there at 150 ms, while the value is
        // still the starting one.
        EXPECT_TRUE(c.up ? spin.IsUpPressedLook() : spin.IsDownPressedLook());
        uitest::g_fakeTime = 151;
        spin.Update();
        // One millisecond later the wait is over and the value moves by one step. The step also
        // restarts the wait, so the repeated update at 151 changes nothing.
        EXPECT_NEAR(spin.GetValue(), c.value, 1e-6f);
        EXPECT_EQ(spin.GetText(), c.text);
        spin.Update();  // the same moment: no second step
        EXPECT_NEAR(spin.GetValue(), c.value, 1e-6f);
        // Let go: the arrow looks normal again and the value rests.
        arrow->SetSelected(false);
        // 849 ms after the step is well past the wait, so an arrow still treated as held would
        // move the value here.
        uitest::g_fakeTime = 1000;
        spin.Update();
        EXPECT_FALSE(spin.IsUpPressedLook());
        EXPECT_FALSE(spin.IsDownPressedLook());
        EXPECT_NEAR(spin.GetValue(), c.value, 1e-6f);
    }
}

// Selecting the second arrow does not release the first, so both are held until the next Update
// settles it by the part under the mouse.
TEST_F(ArrowControlTest, WithBothArrowsHeldTheOneUnderTheMouseWins) {
    struct Case {
        bool upUnderMouse;
        float value;
    };
    for (const Case c : {Case{true, 0.55f}, Case{false, 0.45f}}) {
        SCOPED_TRACE(c.upUnderMouse);
        uitest::g_fakeTime = 0;
        ArrowControl3D spin(nullptr, "spin", nullptr, 2, 0.5f);
        spin.Update();
        auto* winner = c.upUnderMouse ? spin.GetUpArrow() : spin.GetDownArrow();
        auto* loser = c.upUnderMouse ? spin.GetDownArrow() : spin.GetUpArrow();
        // The loser was held first and shows its pressed look.
        HoldArrow(spin, loser);
        // Only 10 ms have passed, so this update changes the loser's look but not the value.
        uitest::g_fakeTime = 10;
        spin.Update();
        EXPECT_TRUE(c.upUnderMouse ? spin.IsDownPressedLook() : spin.IsUpPressedLook());
        // This also moves the mouse to the winner, which makes it the part under the mouse.
        HoldArrow(spin, winner);
        EXPECT_TRUE(loser->IsSelected());
        uitest::g_fakeTime = 200;
        spin.Update();
        // Update deselects the loser and steps for the winner alone: from 0.5 to 0.55 or 0.45.
        // Steps for both arrows would cancel out and leave 0.5.
        EXPECT_FALSE(loser->IsSelected());
        EXPECT_TRUE(winner->IsSelected());
        EXPECT_TRUE(c.upUnderMouse ? spin.IsUpPressedLook() : spin.IsDownPressedLook());
        EXPECT_FALSE(c.upUnderMouse ? spin.IsDownPressedLook() : spin.IsUpPressedLook());
        EXPECT_NEAR(spin.GetValue(), c.value, 1e-6f);
    }
}

TEST_F(ArrowControlTest, AHeldArrowAwayFromTheMouseDoesNotStep) {
    uitest::g_fakeTime = 0;
    ArrowControl3D spin(nullptr, "spin", nullptr, 2, 0.5f);
    spin.Update();
    HoldArrow(spin, spin.GetUpArrow());
    int px = 0, py = 0;
    ArrowCentre(spin.GetDownArrow(), &px, &py);
    ASSERT_TRUE(spin.HitTest(RayAt(px, py)));  // the mouse moved to the other arrow
    // The up arrow is held but not under the mouse, and the down arrow is under the mouse but not
    // held. Neither may step, even long after the 150 ms, and the up arrow loses its pressed look.
    uitest::g_fakeTime = 500;
    spin.Update();
    EXPECT_FLOAT_EQ(spin.GetValue(), 0.5f);
    EXPECT_FALSE(spin.IsUpPressedLook());
}

}  // namespace
