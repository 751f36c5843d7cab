// The minimap globe: it turns with the campaign camera; a click on it points the camera at the
// spot clicked (kept off the poles), a horizontal drag spins the camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "DrumTestSupport.h"
#include "Engine/Render/CollisionMesh.h"
#include "Manager/Interface/Minimap.h"

namespace minimaptest {

// Checks the minimap against a ball hung on an axis ten units down z, with the camera and mouse
// played by the shell recorder of the base fixture. A test places the mouse by projecting a point
// of the ball to a pixel, then feeds press, hold and release states to ProcessInput one frame at a
// time and reads back the longitude and polar angle the shell was given. Update works the other
// way, turning the globe from the shell's longitude, so it overwrites a rotation set by hand.
constexpr float kPi = 3.14159265f;
constexpr float kDegree = kPi / 180.0f;

// A ball that answers rays as a sphere about its world position; like a model's collision mesh,
// it is hit only by a test whose attribute mask includes its polygons'.
class Ball : public CDynamicObject {
public:
    explicit Ball(float radius) : m_radius(radius) { SetName("Mapamundi"); }
    // Solves t*t + 2*b*t + q = 0 for the nearer crossing, which holds only for a ray direction of
    // length 1. From the origin along +z to a unit ball at z = 10, b is -10, q is 99 and disc is
    // 1, so t is 9 and the hit is (0, 0, 9).
    bool IntersectRay(const T_Ray& ray, float maxDistance, vector3<float>* hitPoint, vector3<float>*, std::uint16_t*,
                      std::uint32_t flags) override {
        if ((flags & COLLISION_RAY_MASK & kAttribute) == 0) return false;
        const vector3<float> c = GetPosition();
        const vector3<float> oc{ray.origin.x - c.x, ray.origin.y - c.y, ray.origin.z - c.z};
        const float b = oc.x * ray.direction.x + oc.y * ray.direction.y + oc.z * ray.direction.z;
        const float q = oc.x * oc.x + oc.y * oc.y + oc.z * oc.z - m_radius * m_radius;
        const float disc = b * b - q;
        if (disc < 0.0f) return false;
        const float t = -b - std::sqrt(disc);
        // An origin inside the ball also counts as a miss: from the centre of a unit ball b is 0
        // and q is -1, so t is -1.
        if (t < 0.0f || t > maxDistance) return false;
        if (hitPoint) *hitPoint = {ray.origin.x + t * ray.direction.x, ray.origin.y + t * ray.direction.y, ray.origin.z + t * ray.direction.z};
        return true;
    }

private:
    static constexpr std::uint32_t kAttribute = 1;
    float m_radius;
};

class MinimapTest : public drumtest::DrumTest {
protected:
    void SetUp() override {
        DrumTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so the failure has
        // to be tested here.
        if (HasFatalFailure()) return;
        axis = std::make_unique<CDynamicObject>();
        axis->SetName("Eje_Izquierda");
        axis->SetPosition({0.0f, 0.0f, 10.0f});
        axis->AddChild(std::make_unique<Ball>(1.0f));
        ASSERT_TRUE(minimap.Init(axis.get()));
        ASSERT_NE(minimap.GetGlobe(), nullptr);
    }
    // The pixel of a point of the ball's surface seen from the camera, by its offset from the centre.
    void MouseAt(float dx, float dy) {
        // Takes the half of the ball facing the camera, hence the minus sign; offsets (0.2, 0.1)
        // give z of about 9.03. The clamp keeps the root real for offsets beyond the rim.
        const float dz = -std::sqrt(std::fmax(0.0f, 1.0f - dx * dx - dy * dy));
        PixelOf({dx, dy, 10.0f + dz}, &shell.mouseX, &shell.mouseY);
    }
    void Frame(bool pressed, bool held, bool released) {
        shell.pressed = pressed;
        shell.held = held;
        shell.released = released;
        minimap.ProcessInput();
    }
    void Click() {
        Frame(true, true, false);
        Frame(false, false, true);
    }

    // Declared before the minimap, which is given a raw pointer to it, so that it is destroyed
    // after the minimap.
    std::unique_ptr<CDynamicObject> axis;
    CMANMinimap minimap;
};

TEST(MinimapDirections, LongitudeAndPolarAngleOfLocalDirections) {
    // Longitude runs from +z at 0 through -x at a quarter turn and -z at pi to +x at three
    // quarters. The polar angle is measured from +y and held between 10 and 170 degrees. The last
    // two rows are a y just above 1, where an unclamped arc cosine would be NaN, and the zero
    // vector, which counts as a level look along +z.
    const struct {
        vector3<float> d;
        float longitude, polar;
    } cases[] = {
        {{0.0f, 0.0f, 1.0f}, 0.0f, kPi / 2},         {{1.0f, 0.0f, 0.0f}, 3 * kPi / 2, kPi / 2},
        {{-1.0f, 0.0f, 0.0f}, kPi / 2, kPi / 2},     {{0.0f, 0.0f, -1.0f}, kPi, kPi / 2},
        {{0.0f, 1.0f, 0.0f}, 0.0f, 10 * kDegree},    {{0.0f, -1.0f, 0.0f}, 0.0f, 170 * kDegree},
        {{0.0f, 1.0000002f, 0.0f}, 0.0f, 10 * kDegree}, {{0.0f, 0.0f, 0.0f}, 0.0f, kPi / 2},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(CMANMinimap::LongitudeFromDirection(c.d), c.longitude, 1e-5f) << c.d.x << " " << c.d.y << " " << c.d.z;
        const float polar = CMANMinimap::PolarFromDirection(c.d);
        EXPECT_FALSE(std::isnan(polar));
        EXPECT_NEAR(polar, c.polar, 1e-5f) << c.d.x << " " << c.d.y << " " << c.d.z;
    }
}

TEST_F(MinimapTest, TheGlobeTurnsWithTheCamera) {
    shell.longitude = 1.0f;
    minimap.Update();
    const _TQUATERNION q = minimap.GetGlobe()->GetAffineParts().q;
    // A turn by a about y is stored as y = sin(a/2), w = cos(a/2), so twice the arc tangent gives
    // a back; x and z at zero show that the globe is not tipped.
    EXPECT_NEAR(2.0f * std::atan2(q.y, q.w), kPi - 1.0f + CMANMinimap::kGlobeOffset, 1e-5f);
    EXPECT_NEAR(q.x, 0.0f, 1e-6f);
    EXPECT_NEAR(q.z, 0.0f, 1e-6f);
}

TEST_F(MinimapTest, AClickOnTheFrontOfTheTurnedGlobeLooksAlongZ) {
    // Turned by pi, the globe shows its own +z to the camera.
    shell.longitude = CMANMinimap::kGlobeOffset;
    minimap.Update();
    MouseAt(0.0f, 0.0f);
    Click();
    EXPECT_EQ(shell.longitudeSets, 1);
    const float longitude = shell.longitude;
    // Distance to zero around the circle: a longitude of 6.28 is as good as 0.003 here.
    EXPECT_LT(std::fmin(longitude, 2 * kPi - longitude), 0.01f);
    EXPECT_GE(longitude, 0.0f);
    EXPECT_LT(longitude, 2 * kPi);
    EXPECT_NEAR(shell.polar, kPi / 2, 0.01f);
    EXPECT_EQ(sound.played, (std::vector<int>{220}));
}

TEST_F(MinimapTest, AClickOnAPoleStopsTenDegreesShortOfIt) {
    // Tipped a quarter turn either way, the globe shows one pole or the other to the camera.
    std::vector<float> polar;
    // Update is not called in the loop, as it would replace the tipped rotation. The results are
    // sorted afterwards so the test need not know which tip shows which pole.
    for (float tip : {kPi / 2, -kPi / 2}) {
        _TQUATERNION q;
        q.FromAxisAngle({1.0f, 0.0f, 0.0f}, tip);
        minimap.GetGlobe()->SetRotation(q);
        MouseAt(0.0f, 0.0f);
        Click();
        polar.push_back(shell.polar);
    }
    std::sort(polar.begin(), polar.end());
    EXPECT_NEAR(polar[0], 10 * kDegree, 1e-5f);
    EXPECT_NEAR(polar[1], 170 * kDegree, 1e-5f);
}

TEST_F(MinimapTest, FiftyPixelsDraggedRightTurnTheLongitudeBackByPi) {
    shell.longitude = 4.0f;
    MouseAt(0.0f, 0.0f);
    Frame(true, true, false);
    shell.mouseX += 50;
    Frame(false, true, false);
    EXPECT_TRUE(minimap.IsDragging());
    // Fifty pixels make half a turn, about 0.063 radians a pixel, so 4.0 becomes about 0.858.
    EXPECT_NEAR(shell.longitude, 4.0f - kPi, 1e-4f);
    // Vertical movement alone keeps the longitude but counts as a drag.
    const float kept = shell.longitude;
    shell.mouseY += 10;
    Frame(false, true, false);
    EXPECT_FLOAT_EQ(shell.longitude, kept);
    // The release only ends the drag.
    Frame(false, false, true);
    EXPECT_FALSE(minimap.IsDragging());
    EXPECT_EQ(shell.polarSets, 0);
}

TEST_F(MinimapTest, ADragWrapsTheLongitudeIntoOneTurn) {
    shell.longitude = 0.5f;
    MouseAt(0.0f, 0.0f);
    Frame(true, true, false);
    shell.mouseX += 20;
    Frame(false, true, false);
    // Twenty pixels are about 1.257 radians: 0.5 falls to -0.757, and one full turn added gives
    // 5.527.
    EXPECT_NEAR(shell.longitude, 0.5f - 20 * CMANMinimap::kDragRadiansPerPixel + 2 * kPi, 1e-4f);
}

TEST_F(MinimapTest, AfterADragEndedOffTheGlobeTheNextReleaseOnlyEndsIt) {
    MouseAt(0.0f, 0.0f);
    Frame(true, true, false);
    shell.mouseX += 10;
    Frame(false, true, false);
    ASSERT_TRUE(minimap.IsDragging());
    shell.mouseX = 2;
    shell.mouseY = 2;  // off the globe
    Frame(false, false, true);
    // A release off the globe goes unnoticed, so the drag stays open. The release of the next
    // click then closes it without moving the camera, and the click after that points it again.
    EXPECT_TRUE(minimap.IsDragging());
    MouseAt(0.2f, 0.1f);
    Click();
    EXPECT_EQ(shell.polarSets, 0);
    EXPECT_FALSE(minimap.IsDragging());
    Click();
    EXPECT_EQ(shell.polarSets, 1);
}

TEST_F(MinimapTest, TheFrameAlwaysHandsTheMouseBack) {
    shell.mouseX = 2;
    shell.mouseY = 2;
    Frame(false, false, false);
    Frame(true, true, false);
    // One clear per ProcessInput call, with the mouse off the globe and whether or not a button is
    // down.
    EXPECT_EQ(shell.capturedClears, 2);
    EXPECT_TRUE(sound.played.empty());
}

TEST_F(MinimapTest, WithoutTheGlobeNothingTurnsOrIsPicked) {
    auto bare = std::make_unique<CDynamicObject>();
    bare->SetName("Eje_Izquierda");
    CMANMinimap empty;
    // Init succeeds on an axis without a globe, so the calls below must cope with its absence.
    EXPECT_TRUE(empty.Init(bare.get()));
    MouseAt(0.0f, 0.0f);
    shell.pressed = shell.held = true;
    empty.ProcessInput();
    empty.Update();
    empty.Render();
    EXPECT_EQ(shell.longitudeSets, 0);
    EXPECT_FALSE(empty.IsMouseOver(RayAt(shell.mouseX, shell.mouseY)));
    // The same ray hits the fixture's own globe, which shows that the miss above comes from the
    // absent globe and not from the aim.
    EXPECT_TRUE(minimap.IsMouseOver(RayAt(shell.mouseX, shell.mouseY)));
}

}  // namespace minimaptest
