// The panel push button: it sinks at a fixed speed, stops on its target and follows its object.
#include <gtest/gtest.h>

#include "Engine/Scene/DynamicObject.h"
#include "Interface3D/PanelButton.h"

namespace {

TEST(PanelButtonTest, PressSinksAtItsSpeedAndStopsOnTheTarget) {
    CDynamicObject object;
    object.SetPosition({1.0f, 2.0f, 3.0f});
    SInterface_Panel_Button button(&object, 0.015f);
    // The rest height is the object's y when the button is bound, and the travel is subtracted
    // from it: 2.0 - 0.015 = 1.985.
    EXPECT_FLOAT_EQ(button.restHeight, 2.0f);
    EXPECT_FLOAT_EQ(button.pressedHeight, 1.985f);
    EXPECT_FALSE(button.IsFullyPressed());
    button.Press(false);
    // An update of 25 moves 0.005, or 0.0002 per unit of time. The next 100 would move 0.02, down
    // to 1.975, so the button is held at 1.985. The way back of 0.015 takes exactly 75.
    button.Update(25.0f);
    EXPECT_FLOAT_EQ(button.position.y, 1.995f);
    EXPECT_FLOAT_EQ(object.GetAffineParts().t.y, 1.995f);
    EXPECT_FALSE(button.IsFullyPressed());
    button.Update(100.0f);  // would pass the target
    EXPECT_FLOAT_EQ(button.position.y, 1.985f);
    EXPECT_TRUE(button.IsFullyPressed());
    EXPECT_FALSE(button.moving);
    button.Release();
    button.Update(75.0f);
    EXPECT_FLOAT_EQ(button.position.y, 2.0f);
    EXPECT_FLOAT_EQ(object.GetAffineParts().t.x, 1.0f);
}

TEST(PanelButtonTest, ADisabledButtonIgnoresPressesAndAnUnboundOneDoesNotMove) {
    CDynamicObject object;
    SInterface_Panel_Button button(&object, 0.015f);
    button.enabled = false;
    button.Press(true);
    EXPECT_FALSE(button.latched);
    EXPECT_FALSE(button.moving);
    // With no object bound, a press still sets the latch, but even a long update leaves the
    // position at 0.
    SInterface_Panel_Button loose;
    loose.Press(true);
    EXPECT_TRUE(loose.latched);
    loose.Update(1000.0f);
    EXPECT_FLOAT_EQ(loose.position.y, 0.0f);
}

}  // namespace
