// The globe camera: its reset view and field of view, the heading's wrap and short-way easing,
// the snaps of long frames, each input (keys, screen edges, middle drag, wheel) with the limits of
// elevation, tilt and distance, the tilt correction that keeps the eye outside the globe, and the
// refresh after a battle.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "Engine/Render/Camera.h"
#include "Engine/Scene/CampaignSceneManager.h"
#include "Engine/Scene/SceneManager.h"
#include "Manager/Scene/GlobeCamera.h"
#include "Manager/Scene/GlobeCameraConstants.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;

// Stands in for the window, mouse and action keys. A test writes the public fields, the camera
// reads them through the interface during Control or Reset, and the test then looks at what the
// camera wrote back.
class FakeInput : public IGlobeCameraInput {
public:
    void GetScreenSize(int& w, int& h) const override { w = width, h = height; }
    void GetMouse(int& x, int& y) const override { x = mouseX, y = mouseY; }
    void SetMouse(int x, int y) override { mouseX = x, mouseY = y; }
    // Moves the mouse to the centre and also hands the centre out, as the camera needs the point
    // to measure the next drag from. At 800 x 600 that is 400, 300.
    void CenterCursor(int& x, int& y) override {
        mouseX = x = width / 2;
        mouseY = y = height / 2;
        ++centres;
    }
    bool IsMiddlePressed() const override { return middlePressed; }
    bool IsMiddleHeld() const override { return middleHeld; }
    // An action stays active on each frame until the test takes its number out of the set, like a
    // key held down.
    bool IsActionActive(int action) const override { return actions.count(action) != 0; }
    // Reading empties the wheel, so one turn gives one zoom step and a second read before the next
    // turn gets 0.
    float TakeWheel() override {
        const float taken = wheel;
        wheel = 0.0f;
        return taken;
    }
    void NotifyCameraMoved() override { ++moves; }

    int width = 800, height = 600;
    // The mouse starts in the middle of the screen, away from the edges that would turn the
    // camera.
    int mouseX = 400, mouseY = 300;
    bool middlePressed = false, middleHeld = false;
    std::set<int> actions;
    float wheel = 0.0f;
    int centres = 0, moves = 0;
};

class GlobeCameraTest : public ::testing::Test {
protected:
    // The order matters: Reset works out the field of view from the input's screen size and places
    // its camera in the current scene, so the constants, the scene manager and the input all have
    // to be in place before it.
    void SetUp() override {
        ResetGlobeCameraConstants();
        PushSceneManager(new korvex::CMANSceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 1000.0f));
        camera.SetInput(&input);
        camera.Reset();
    }
    void TearDown() override {
        // The scene points at a camera that the fixture's own member owns. It is taken out first
        // so that the scene holds no pointer to it when the scene is popped and the member is
        // destroyed.
        if (korvex::ISceneManager* scene = GetCurrentSceneManager()) scene->SetCamera(nullptr);
        PopSceneManager();
        ResetGlobeCameraConstants();
    }
    // Runs frames until nothing moves (at most n).
    void Settle(int n = 400) {
        // The limit on frames makes a camera that never comes to rest fail the check that follows
        // instead of hanging the run.
        for (int i = 0; i < n && camera.IsMoving(); ++i) camera.Control(1.0f / 30.0f);
    }
    // Measures the distance on the camera placed in the scene, not the value CMANGameCamera keeps,
    // so it also shows that the pose reached the scene. The turning and dragging speeds below are
    // worked out from it.
    float ViewDistance() const {
        const C_Camera* view = CMANGameCamera::SceneCamera();
        return (view->GetPosition() - view->GetTarget()).Length();
    }

    FakeInput input;
    CMANGameCamera camera;
};

// The field of view depends on the shape of the screen and not on its size: 800 x 600 and 1024 x
// 768 both give 0.8, while 1600 x 900 gives 0.6 * 1.7778 = 1.0667. Each new size takes effect at
// the next Reset.
TEST_F(GlobeCameraTest, ResetLooksFromHalfTheDefaultDistanceWithTheFieldOfViewOfTheScreen) {
    EXPECT_FLOAT_EQ(camera.GetHeading(), kPi);
    EXPECT_FLOAT_EQ(camera.GetElevation(), 0.7853982f);
    EXPECT_FLOAT_EQ(camera.GetTilt(), CMANGameCamera::kResetTilt);
    EXPECT_FLOAT_EQ(camera.GetDistance(), 12.5f);
    EXPECT_FLOAT_EQ(camera.GetTargetDistance(), 12.5f);
    EXPECT_FALSE(camera.IsMoving());
    // 0.6 x width / height: a 4:3 screen gives 0.8 whatever the table's field of view.
    EXPECT_NEAR(camera.GetFov(), 0.8f, 1e-6f);
    input.width = 1024;
    input.height = 768;
    camera.Reset();
    EXPECT_NEAR(camera.GetFov(), 0.8f, 1e-6f);
    input.width = 1600;
    input.height = 900;
    camera.Reset();
    EXPECT_NEAR(camera.GetFov(), 0.6f * 1600.0f / 900.0f, 1e-6f);

    C_Camera* view = CMANGameCamera::SceneCamera();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view, camera.GetOwnCamera());
    EXPECT_NEAR(view->GetNearPlane(), 0.25f, 1e-6f);
    EXPECT_NEAR(view->GetFarPlane(), 10000.0f, 1e-2f);
    // Compared exactly, without a tolerance: the scene camera has to carry the very values that
    // GetEye and GetLookAt return.
    EXPECT_EQ(view->GetPosition(), camera.GetEye());
    EXPECT_EQ(view->GetTarget(), camera.GetLookAt());
    EXPECT_NEAR(camera.GetLookAt().Length(), 12.5f, 1e-4f);
    EXPECT_NEAR((camera.GetEye() - camera.GetLookAt()).Length(), 12.5f, 1e-3f);
    // Heading pi, elevation pi/4: the look-at point on the -z side of the northern half.
    EXPECT_NEAR(camera.GetLookAt().x, 0.0f, 1e-4f);
    // Sine and cosine of pi/4 are both 0.7071, so height and depth have the same size here, 12.5 *
    // 0.7071 = 8.839.
    EXPECT_NEAR(camera.GetLookAt().y, 12.5f * 0.70710678f, 1e-4f);
    EXPECT_NEAR(camera.GetLookAt().z, -12.5f * 0.70710678f, 1e-4f);
    // A second reset keeps the one camera object.
    camera.Reset();
    EXPECT_EQ(CMANGameCamera::SceneCamera(), view);
}

// Targets are kept between 0 and 2 pi: 6.3 becomes 0.0168 and -0.5 becomes 5.7832. Without the
// wrap, easing between 0.1 and 6.2 would sweep almost the whole way round instead of 0.183.
TEST_F(GlobeCameraTest, TheHeadingWrapsAndEasesTheShortWay) {
    camera.SetTargetHeading(6.3f);
    EXPECT_NEAR(camera.GetTargetHeading(), 6.3f - kTwoPi, 1e-5f);
    camera.SetTargetHeading(-0.5f);
    EXPECT_NEAR(camera.GetTargetHeading(), kTwoPi - 0.5f, 1e-5f);

    // From 0.1 towards 6.2: down through 0, never up through pi.
    camera.UpdatePositions(0.1f, camera.GetElevation());
    camera.SetTargetHeading(6.2f);
    camera.Control(0.05f);  // k = 0.4
    // The direct gap of 6.1 is more than pi, so the step goes the other way, over 2 pi - 6.1 =
    // 0.1832. Four tenths of that is 0.0733, which leaves the heading at 0.0267.
    EXPECT_NEAR(camera.GetHeading(), CMANGameCamera::WrapAngle(0.1f - (kTwoPi - 6.1f) * 0.4f), 1e-5f);
    for (int i = 0; i < 200 && camera.IsMoving(); ++i) {
        camera.Control(0.05f);
        const float h = camera.GetHeading();
        // The short arc from 0.1 down to 6.2 contains 0, so an allowed heading is either at most
        // 0.1 or at least 6.2. The second frame already crosses over: 0.0267 - 0.044 wraps to
        // about 6.266.
        EXPECT_TRUE(h <= 0.1f + 1e-5f || h >= 6.2f - 1e-5f) << h;
    }
    EXPECT_NEAR(camera.GetHeading(), 6.2f, 1e-4f);
    // From 6.2 towards 0.1: up through 2 pi.
    camera.SetTargetHeading(0.1f);
    camera.Control(0.05f);
    // Upwards the same 0.0733 is added: 6.2733, still just below 2 pi, so this step does not wrap
    // yet.
    EXPECT_NEAR(camera.GetHeading(), CMANGameCamera::WrapAngle(6.2f + (0.1f - 6.2f + kTwoPi) * 0.4f), 1e-5f);
}

// The share of the gap covered in a frame grows with the frame's length and stops at the whole
// gap. Angles are there at 0.125 s, the distance at 0.25 s. Other tests use these two frame
// lengths to reach a target in one call.
TEST_F(GlobeCameraTest, LongFramesSnapTheAnglesAndLongerOnesTheDistance) {
    camera.SetTargetHeading(1.0f);
    camera.SetTargetElevation(2.0f);
    camera.SetTargetTilt(-0.2f);
    camera.SetTargetDistance(30.0f);
    camera.Control(0.125f);
    EXPECT_FLOAT_EQ(camera.GetHeading(), 1.0f);
    EXPECT_FLOAT_EQ(camera.GetElevation(), 2.0f);
    EXPECT_FLOAT_EQ(camera.GetTilt(), -0.2f);
    // After 0.125 s the distance is half way, at 21.25, which is why the camera still counts as
    // moving although its angles have arrived.
    EXPECT_NEAR(camera.GetDistance(), 12.5f + (30.0f - 12.5f) * 0.5f, 1e-4f);
    EXPECT_TRUE(camera.IsMoving());
    camera.Control(0.25f);
    EXPECT_FLOAT_EQ(camera.GetDistance(), 30.0f);
    EXPECT_FALSE(camera.IsMoving());
    EXPECT_NEAR(ViewDistance(), 30.0f, 1e-3f);
}

// Checks the targets and not the eased angles, so the expected change is just the sign in the
// table times the turning speed of one frame.
TEST_F(GlobeCameraTest, KeysAndScreenEdgesTurnTheTargets) {
    struct Case {
        int mouseX, mouseY;
        std::set<int> actions;
        int headingSign, elevationSign;
    };
    // Two action numbers serve each direction. When opposite ones are active together one of them
    // wins: 3 over 2, and 0 over 1. In the corner at 5, 5 both angles turn, each at full speed.
    const Case cases[] = {
        {400, 300, {}, 0, 0},      {5, 300, {}, -1, 0},      {795, 300, {}, 1, 0},    {400, 5, {}, 0, -1},
        {400, 595, {}, 0, 1},      {400, 300, {2}, -1, 0},   {400, 300, {6}, -1, 0},  {400, 300, {3}, 1, 0},
        {400, 300, {7}, 1, 0},     {400, 300, {0}, 0, -1},   {400, 300, {4}, 0, -1},  {400, 300, {1}, 0, 1},
        {400, 300, {5}, 0, 1},     {400, 300, {2, 3}, 1, 0}, {400, 300, {0, 1}, 0, -1}, {5, 5, {}, -1, -1},
    };
    for (const Case& c : cases) {
        // Starts each row from the reset pose, so turns do not add up from row to row and the
        // elevation stays clear of its limits.
        camera.Reset();
        input.mouseX = c.mouseX;
        input.mouseY = c.mouseY;
        input.actions = c.actions;
        const float heading = camera.GetTargetHeading();
        const float elevation = camera.GetTargetElevation();
        const float s = 0.1f;
        const float d = ViewDistance();
        // Turning slows down near the globe. At the reset distance of 12.5 a frame of 0.1 s gives
        // (12.5 + 2.25) / 35 * 0.1 = 0.0421; at 35 it would be the full 0.1.
        const float speed = (d + (35.0f - d) * 0.1f) / 35.0f * s;
        camera.Control(s);
        EXPECT_NEAR(camera.GetTargetHeading(), heading + static_cast<float>(c.headingSign) * speed, 1e-5f)
            << c.mouseX << "," << c.mouseY;
        EXPECT_NEAR(camera.GetTargetElevation(), elevation + static_cast<float>(c.elevationSign) * speed, 1e-5f)
            << c.mouseX << "," << c.mouseY;
    }
}

// The frame counts leave plenty of room: at about 0.042 per frame, crossing the whole range of 160
// degrees takes some 67 frames. The setters are tried as well, since they must hold the same
// limits as the keys.
TEST_F(GlobeCameraTest, TheElevationStaysWithinTenAndOneHundredSeventyDegrees) {
    input.actions = {0};
    for (int i = 0; i < 200; ++i) camera.Control(0.1f);
    EXPECT_FLOAT_EQ(camera.GetTargetElevation(), CMANGameCamera::kMinElevation);
    EXPECT_NEAR(camera.GetElevation(), CMANGameCamera::kMinElevation, 1e-4f);
    input.actions = {1};
    for (int i = 0; i < 400; ++i) camera.Control(0.1f);
    EXPECT_FLOAT_EQ(camera.GetTargetElevation(), CMANGameCamera::kMaxElevation);
    camera.SetTargetElevation(-3.0f);
    EXPECT_FLOAT_EQ(camera.GetTargetElevation(), CMANGameCamera::kMinElevation);
    camera.SetTargetTilt(0.5f);
    EXPECT_FLOAT_EQ(camera.GetTargetTilt(), 0.0f);
    camera.SetTargetTilt(-2.0f);
    EXPECT_FLOAT_EQ(camera.GetTargetTilt(), CMANGameCamera::kMinTilt);
}

TEST_F(GlobeCameraTest, AMiddleDragTurnsTheHeadingAndTheTiltAndPutsTheMouseBack) {
    input.middlePressed = true;
    input.middleHeld = true;
    input.mouseX = 100;
    input.mouseY = 100;
    // With a frame time of 0 nothing turns or eases, so this call only handles the press. The way
    // from 100, 100 to the centre must not count as a drag.
    camera.Control(0.0f);
    // The press centres the cursor and keeps the centre.
    EXPECT_EQ(input.mouseX, 400);
    EXPECT_EQ(input.mouseY, 300);
    // Pressed is true for the first frame alone, while held goes on. Left set, it would centre the
    // cursor again and the movement would be lost.
    input.middlePressed = false;

    const float heading = camera.GetTargetHeading();
    const float tilt = camera.GetTargetTilt();
    const float d = ViewDistance();
    input.mouseX = 450;  // 50 right
    input.mouseY = 280;  // 20 up
    const float s = 0.05f;
    camera.Control(s);
    // With d = 12.5 the factor is 16.5 / 39 = 0.4231, so 50 pixels in 0.05 s turn the heading by
    // 0.0423.
    EXPECT_NEAR(camera.GetTargetHeading(), heading + (d + 4.0f) / 39.0f * 50.0f * s * 0.04f, 1e-5f);
    // Screen y grows downwards, so 280 is an upward drag and lowers the tilt, here by 2 * 24.5 /
    // 47 * 20 * 0.002 = 0.0417.
    EXPECT_NEAR(camera.GetTargetTilt(), tilt - 2.0f * (d + 12.0f) / 47.0f * 20.0f * s * 0.04f, 1e-5f);
    // Each frame of the drag puts the mouse back, so the next one measures from the centre again
    // and the drag never runs into the edge of the screen.
    EXPECT_EQ(input.mouseX, 400);
    EXPECT_EQ(input.mouseY, 300);

    // Dragging down raises the tilt, never above 0.
    input.mouseY = 600;
    for (int i = 0; i < 50; ++i) {
        // Control has just returned the mouse to the centre, so the downward movement has to be
        // made anew for each frame.
        input.mouseY = 600;
        camera.Control(0.1f);
    }
    EXPECT_FLOAT_EQ(camera.GetTargetTilt(), 0.0f);
    input.middleHeld = false;
}

// A step is 20 * (distance / 35)^1.35, so it shrinks near the globe. From 20 it is about 9.4,
// giving 10.6. From 10 it is about 3.69, and a wheel value of -2 still gives one step, to 13.69:
// the sign counts, not the amount.
TEST_F(GlobeCameraTest, TheWheelStepsTheDistanceWithinItsLimits) {
    struct Case {
        float distance, wheel, want;
    };
    const Case cases[] = {
        {2.6f, 1.0f, 2.5f},
        {34.0f, -1.0f, 35.0f},
        {20.0f, 1.0f, 20.0f - 20.0f * std::pow(20.0f / 35.0f, 1.35f)},
        {10.0f, -2.0f, 10.0f + 20.0f * std::pow(10.0f / 35.0f, 1.35f)},
    };
    for (const Case& c : cases) {
        camera.SetTargetDistance(c.distance);
        // A frame of 0.25 s brings the distance to its target at once, so the wheel step is worked
        // out from the distance in the table.
        camera.Control(0.25f);
        ASSERT_NEAR(ViewDistance(), c.distance, 1e-3f);
        input.wheel = c.wheel;
        const int moves = input.moves;
        // The step does not depend on frame time: even a frame of 0 s moves the target, uses up
        // the wheel and reports the movement.
        camera.Control(0.0f);
        EXPECT_NEAR(camera.GetTargetDistance(), c.want, 1e-3f) << c.distance;
        EXPECT_GT(input.moves, moves);
        EXPECT_FLOAT_EQ(input.wheel, 0.0f);
    }
    // The table's limits are the ones in force.
    T_GlobeCameraConstants narrow;
    // These limits pass the check on the constants, since 20/3 = 6.67 is above 5. The setter has
    // to read them at the time of the call, not keep those found at Reset.
    narrow.minDistance = 5.0f;
    narrow.maxDistance = 20.0f;
    ASSERT_TRUE(SetGlobeCameraConstants(narrow));
    camera.SetTargetDistance(1.0f);
    EXPECT_FLOAT_EQ(camera.GetTargetDistance(), 5.0f);
    camera.SetTargetDistance(100.0f);
    EXPECT_FLOAT_EQ(camera.GetTargetDistance(), 20.0f);
}

TEST_F(GlobeCameraTest, TheTiltCorrectionKeepsTheEyeOutsideTheVerticalThroughTheLookAtPoint) {
    // The tilt turns the eye in the vertical plane through the look-at point and the centre; it
    // may not carry it past the vertical through the look-at point, to the centre's side.
    auto horizontal = [](const vector3<float>& v) { return vector3<float>{v.x, 0.0f, v.z}; };
    // Counts the poses where the tilt came out above the one asked for. Without it the checks
    // below could pass with the correction never used.
    int corrected = 0;
    for (float elevation = CMANGameCamera::kMinElevation; elevation <= CMANGameCamera::kMaxElevation;
         elevation += 0.05f) {
        for (float heading : {0.0f, 1.0f, kPi, 4.0f}) {
            camera.SetTargetHeading(heading);
            camera.SetTargetElevation(elevation);
            camera.SetTargetTilt(CMANGameCamera::kMinTilt);
            // A frame of 0.125 s puts the three angles on their targets; the positions are then
            // worked out once more for exactly those angles before they are read.
            camera.Control(0.125f);
            camera.UpdatePositions(camera.GetHeading(), camera.GetElevation());
            const vector3<float> eye = camera.GetEye();
            const vector3<float> lookAt = camera.GetLookAt();
            EXPECT_NEAR((eye - lookAt).Length(), camera.GetDistance(), 1e-3f);
            EXPECT_NEAR(lookAt.Length(), 12.5f, 1e-3f);
            EXPECT_GE(camera.GetTilt(), CMANGameCamera::kMinTilt);
            EXPECT_LE(camera.GetTilt(), 0.0f);
            if (camera.GetTilt() > CMANGameCamera::kMinTilt + 1e-4f) ++corrected;
            // Compares, seen from above, the direction from the look-at point to the eye with the
            // direction to the globe's axis. A positive product would mean that the eye has passed
            // the vertical; the small allowance is for rounding.
            EXPECT_LE(Dot(horizontal(eye - lookAt), horizontal(-lookAt)), 1e-3f) << heading << " " << elevation;
        }
    }
    // Some poses needed the correction, and it left them a tilt between -70 and 0 degrees.
    EXPECT_GT(corrected, 0);
}

// Refresh has two effects: it writes the eye and look-at point to the scene camera again, and it
// takes one wheel step inwards, 20 - 9.4 = 10.6, on the target alone. The camera therefore still
// has to ease there.
TEST_F(GlobeCameraTest, RefreshPlacesTheCameraAgainAndZoomsOneStepIn) {
    camera.SetTargetDistance(20.0f);
    camera.Control(0.25f);
    ASSERT_NEAR(ViewDistance(), 20.0f, 1e-3f);
    C_Camera* view = CMANGameCamera::SceneCamera();
    const vector3<float> elsewhere{1.0f, 2.0f, 3.0f};
    // Pushes the scene camera off its place behind the back of CMANGameCamera, so that just a real
    // rewrite can pass the checks after Refresh.
    view->SetPosition(&elsewhere);
    view->SetTarget(&elsewhere);
    camera.Refresh();
    EXPECT_EQ(view->GetPosition(), camera.GetEye());
    EXPECT_EQ(view->GetTarget(), camera.GetLookAt());
    EXPECT_NEAR(camera.GetTargetDistance(), 20.0f - 20.0f * std::pow(20.0f / 35.0f, 1.35f), 1e-3f);
    EXPECT_TRUE(camera.IsMoving());
    Settle();
    EXPECT_FALSE(camera.IsMoving());
}

// SceneCamera returns null when the current scene manager is not the campaign's. Reset and Control
// must then run without touching the camera of the scene that is current.
TEST_F(GlobeCameraTest, OutsideTheCampaignSceneNothingIsPlaced) {
    if (korvex::ISceneManager* scene = GetCurrentSceneManager()) scene->SetCamera(nullptr);
    PushSceneManager(new korvex::ISceneManager(1.0f, 1.0f, 1.0f, 1.0f, 1000.0f));
    const vector3<float> eye{0.0f, 0.0f, -40.0f}, target{}, up{0.0f, 1.0f, 0.0f};
    C_Camera menus(&eye, &target, &up, 0.8f, 1.0f, 100.0f);
    GetCurrentSceneManager()->SetCamera(&menus);
    EXPECT_EQ(CMANGameCamera::SceneCamera(), nullptr);
    camera.Reset();
    input.actions = {2};
    for (int i = 0; i < 10; ++i) camera.Control(0.1f);
    EXPECT_EQ(menus.GetPosition(), eye);
    EXPECT_EQ(GetCurrentSceneManager()->GetCamera(), &menus);
    // The scene holds a pointer to a local camera, so it is cleared before that camera goes out of
    // scope. The pop makes the fixture's campaign scene current again for TearDown.
    GetCurrentSceneManager()->SetCamera(nullptr);
    PopSceneManager();
}

}  // namespace
