// The campaign screen interface read from its model file: the panels fitted to the screen's
// shape, the failures of a model without its axes or buttons, the tool-tips and the turn-pass
// button's modes.
#include <cmath>

#include "Manager/Interface/InfoPanel.h"
#include "Manager/Interface/ScreenInterface.h"
#include "Manager/Interface/TurnChangeInterface.h"
#include "Manager/Interface/TurnPassButton.h"
#include "ManagerInterface/ScreenTestSupport.h"

namespace {

using screentest::ScreenTest;

// The root and the centre axis both stand at x = 0, so the x of an axis or a button compares
// directly with the number it was built from.
vector3<float> Local(CDynamicObject* object) { return object->GetAffineParts().t; }

// Shifts are given as distances: leftShift is taken off x, rightShift is added to it, so a wide
// screen spreads the two side axes apart.
struct AspectCase {
    int width, height;
    float leftShift;
    float rightShift;  // 0: the right axis stays
};

class ScreenAspectTest : public ScreenTest, public ::testing::WithParamInterface<AspectCase> {
protected:
    // The size is set in the constructor because ScreenTest::SetUp copies width and height into
    // the window size and creates the device with them; after that a change would come too late.
    ScreenAspectTest() {
        width = GetParam().width;
        height = GetParam().height;
    }
};

TEST_P(ScreenAspectTest, PanelsMoveWithTheScreenShape) {
    WriteModel();
    CMANScreenInterface screen;
    ASSERT_TRUE(screen.Init(screentest::kModelPath, screentest::kTextures));
    EXPECT_EQ(screen.GetScreenWidth(), GetParam().width);
    CDynamicObject* master = screen.GetMasterObject();
    const AspectCase& c = GetParam();
    // At 1280 x 720 the left axis goes from -5 to -5.1511. Button 11 follows by the same amount,
    // from 2.5 to 2.3489, although it hangs from the centre axis, while button 9 stays at 1.5.
    EXPECT_NEAR(Local(master->FindChild("Eje_Izquierda")).x, -5.0f - c.leftShift, 1e-4f);
    EXPECT_NEAR(Local(master->FindChild("Boton_011")).x, screentest::ButtonX(11) - c.leftShift, 1e-4f);
    EXPECT_NEAR(Local(master->FindChild("Boton_009")).x, screentest::ButtonX(9), 1e-6f);
    const vector3<float> right = Local(master->FindChild("Eje_Derecha"));
    EXPECT_NEAR(right.x, 5.0f + c.rightShift, 1e-4f);
    // A right axis that moves sideways also goes 0.45 deeper, to z = 10.45; one that stays keeps
    // the plane's 10.
    EXPECT_NEAR(right.z, screentest::kPlaneZ + (c.rightShift != 0.0f ? 0.45f : 0.0f), 1e-5f);
    EXPECT_EQ(log.Count("Manager Screen Interface: Initialized Ok"), 1u);
    screen.Release();
    EXPECT_FALSE(screen.IsInitialised());
    EXPECT_EQ(screen.GetTurnChangeInterface(), nullptr);
}

// Both sides of the limit are covered: 1024 / 768 is about 1.33 and 1120 / 800 exactly 1.4, and
// neither moves anything, while 1.6 and 1.78 do.
INSTANTIATE_TEST_SUITE_P(Aspects, ScreenAspectTest,
                         ::testing::Values(AspectCase{1024, 768, 0.0f, 0.0f},          // 4:3
                                           AspectCase{1280, 720, 0.1511f, 0.1717f},    // 16:9
                                           AspectCase{1280, 800, 0.0862f, 0.0979f},    // 16:10
                                           AspectCase{1120, 800, 0.0f, 0.0f}));        // exactly 1.4

TEST(ScreenFitTest, TheFitTable) {
    EXPECT_NEAR(CMANScreenInterface::FitForAspect(16.0f / 9.0f).leftShift, 0.1511f, 1e-4f);
    EXPECT_NEAR(CMANScreenInterface::FitForAspect(16.0f / 9.0f).rightShift, 0.1717f, 1e-4f);
    // The limit itself counts as narrow: only a ratio above 1.4 may get the wide fit.
    EXPECT_FALSE(CMANScreenInterface::FitForAspect(1.4f).wide);
    EXPECT_FALSE(CMANScreenInterface::FitForAspect(4.0f / 3.0f).wide);
}

class ScreenInterfaceTest : public ScreenTest {};

TEST_F(ScreenInterfaceTest, AMissingModelAxisOrButtonFailsWithItsLines) {
    CMANScreenInterface screen;
    // No model has been written yet, so this first Init fails at the master object and logs both
    // the cause and the general error.
    EXPECT_FALSE(screen.Init(screentest::kModelPath, screentest::kTextures));
    EXPECT_EQ(log.Count("Manager Screen Interface: Master Object not found"), 1u);
    EXPECT_EQ(log.Count("ZR Screen Interface: Initializing error"), 1u);

    // Left axis, centre axis and all buttons are present here, so the missing right axis alone
    // makes Init fail. The same screen object is used again, so a failed Init must leave it fit
    // for another.
    screentest::ModelShape noRight;
    noRight.right = false;
    WriteModel(noRight);
    EXPECT_FALSE(screen.Init(screentest::kModelPath, screentest::kTextures));
    EXPECT_EQ(log.Count("ZR Screen Interface: Initializing error. Panel Dummy not found"), 1u);
    EXPECT_EQ(screen.GetMasterObject(), nullptr);
    EXPECT_EQ(screen.GetTurnChangeInterface(), nullptr);
    // The mouse query must also work after a failed Init, when there is no model to pick.
    EXPECT_FALSE(screen.IsMouseOverInterface());
}

TEST_F(ScreenInterfaceTest, AMissingButtonFailsTheScreen) {
    screentest::ModelShape shape;
    // Ids run from 0 to 12, so the other twelve buttons are in the model, yet the failed Init must
    // end with an empty info panel.
    shape.missingButton = 12;
    WriteModel(shape);
    CMANScreenInterface screen;
    EXPECT_FALSE(screen.Init(screentest::kModelPath, screentest::kTextures));
    EXPECT_EQ(log.Count("MAN Screen Interface: Initializing error. Button dynamic object not found"), 1u);
    EXPECT_EQ(log.Count("ZR Screen Interface: Initializing error"), 1u);
    EXPECT_FALSE(screen.IsInitialised());
    EXPECT_EQ(screen.GetMasterObject(), nullptr);
    EXPECT_EQ(screen.GetInfoPanel().GetButtonCount(), 0u);  // nothing points into the gone model
}

TEST_F(ScreenInterfaceTest, ToolTipsOverThePanels) {
    WriteModel();
    CMANScreenInterface screen;
    ASSERT_TRUE(screen.Init(screentest::kModelPath, screentest::kTextures));
    // The stale line shows that GetToolTipText empties the list even when it returns false.
    std::vector<std::string> lines{"old"};
    AimAway();
    EXPECT_FALSE(screen.GetToolTipText(lines));
    EXPECT_TRUE(lines.empty());
    // Each point is the middle of a quad: the globe spans x -5 to -4 and y -3 to -2, the drum x 5
    // to 6, and button 6 starts at x = 0 with side 0.4. The default 1024 x 768 screen shifts no
    // axis. Globe and date panel answer true with no lines: the mouse is over the interface, but
    // there is no text.
    struct Case {
        vector3<float> point;
        std::size_t lines;
    } cases[] = {{{-4.5f, -2.5f, screentest::kPlaneZ}, 0u},   // the minimap globe
                 {{5.5f, -2.5f, screentest::kPlaneZ}, 0u},    // the date panel
                 {{screentest::ButtonX(6) + 0.2f, 0.2f, screentest::kPlaneZ}, 1u}};
    for (const Case& c : cases) {
        lines = {"old"};
        AimAt(c.point);
        EXPECT_TRUE(screen.IsMouseOverInterface());
        EXPECT_TRUE(screen.GetToolTipText(lines));
        EXPECT_EQ(lines.size(), c.lines);
    }
    // The mouse still rests on button 6 from the last case.
    EXPECT_TRUE(screen.IsMouseOverInfoPanel());
}

class TurnPassTest : public ScreenTest {
protected:
    // The six sprite files, normal and hovered for modes 0 to 2, must be on disk before
    // LoadTextures. The mouse then starts ten pixels from the lower left corner, over the button.
    void SetUp() override {
        ScreenTest::SetUp();
        for (int mode = 0; mode < 3; ++mode) {
            char name[40];
            std::snprintf(name, sizeof(name), "Pasodeturno%02d.dds", mode);
            PutTexture(name);
            std::snprintf(name, sizeof(name), "Pasodeturno%02dHovered.dds", mode);
            PutTexture(name);
        }
        button.LoadTextures();
        input.x = 10;
        input.y = height - 10;
    }
    // The button gives up its textures first, because ScreenTest::TearDown releases the engine
    // system.
    void TearDown() override {
        button.ReleaseTextures();
        ScreenTest::TearDown();
    }
    // A click: press, hold, release.
    void Click() {
        // Pressed and released each last one frame, held spans two. The closing idle Update lets
        // the next click start from a clean state.
        input.pressed = input.held = true;
        button.Update();
        input.pressed = false;
        button.Update();
        input.held = false;
        input.released = true;
        button.Update();
        input.released = false;
        button.Update();
    }
    CMANTurnPassButton button;
};

TEST_F(TurnPassTest, ClicksStepTheModes) {
    // Each row lists the mode after each of three clicks. A local game cycles 0, 1, 2, 0; a
    // network game stays at 0, or swaps between 1 and 2 without reaching 0.
    struct Case {
        bool network;
        int start;
        int modes[3];
    } cases[] = {{false, 0, {1, 2, 0}}, {true, 0, {0, 0, 0}}, {true, 1, {2, 1, 2}}};
    for (const Case& c : cases) {
        // Only the army services report the network game; the flag of the fake input stays false.
        armyServices.network = c.network;
        CMANArmyManager::GetInstancePtr()->SetMovementSpeedMode(c.start);
        button.Update();
        EXPECT_EQ(button.GetMode(), c.start);
        for (int expected : c.modes) {
            Click();
            EXPECT_EQ(button.GetMode(), expected);
            EXPECT_EQ(CMANArmyManager::GetInstancePtr()->GetMovementSpeedMode(), expected);
        }
    }
}

TEST_F(TurnPassTest, TheModeChangesOnReleaseAndAHeldButtonShowsTheNormalSprite) {
    button.Update();
    EXPECT_TRUE(button.IsHovered());
    EXPECT_EQ(button.GetSpriteToDraw(), &button.GetHoveredSprite(0));
    // Hovering alone queues the advisor hint, here text 21010 with priority 1.
    EXPECT_EQ(windows.hints.back(), std::make_pair(21010, 1));
    input.pressed = input.held = true;
    button.Update();
    EXPECT_EQ(button.GetMode(), 0);
    EXPECT_EQ(button.GetSpriteToDraw(), &button.GetNormalSprite(0));
    // The press already plays sound 220 while the mode is still 0; the release plays it a second
    // time.
    EXPECT_EQ(sound.played, std::vector<int>{220});
    input.pressed = false;
    button.Update();
    EXPECT_EQ(button.GetSpriteToDraw(), &button.GetNormalSprite(0));
    input.held = false;
    input.released = true;
    button.Update();
    EXPECT_EQ(button.GetMode(), 1);
    EXPECT_EQ(sound.played, (std::vector<int>{220, 220}));
    std::vector<std::string> lines;
    EXPECT_TRUE(button.GetToolTipText(lines));
    EXPECT_EQ(lines.size(), 1u);
    input.released = false;
    // Only x changes, which is enough to leave the corner: the normal sprite of the new mode 1
    // shows and the tool-tip ends.
    input.x = width / 2;
    button.Update();
    EXPECT_FALSE(button.IsHovered());
    EXPECT_EQ(button.GetSpriteToDraw(), &button.GetNormalSprite(1));
    EXPECT_FALSE(button.GetToolTipText(lines));
}

TEST_F(TurnPassTest, TheSpritesSitInTheLowerLeftCorner) {
    for (int mode = 0; mode < 3; ++mode) {
        EXPECT_NEAR(button.GetNormalSprite(mode).GetFractionHeight(), 0.1f, 1e-6f);
        // Top 0.9 plus height 0.1 makes 1, so the sprite's lower edge lies on the bottom of the
        // screen.
        EXPECT_NEAR(button.GetNormalSprite(mode).GetY(), 0.9f, 1e-6f);
        EXPECT_NEAR(button.GetHoveredSprite(mode).GetX(), 0.0f, 1e-6f);
    }
}

}  // namespace
