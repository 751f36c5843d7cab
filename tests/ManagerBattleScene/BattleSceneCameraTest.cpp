// The presentation camera: where it starts for a naval battle, a followed actor and the special
// weapons, how it backs away and tilts per update until its limit, and when it shakes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Manager/BattleScene/BattleScene.h"
#include "ManagerBattleScene/BattleSceneFakes.h"

namespace {

// Turns the radians of std::acos into degrees.
constexpr double kCameraTestDegrees = 180.0 / 3.14159265358979323846;

// Angle in degrees between the eye's offset from the target and the vertical at the target.
double CameraTestTilt(const C_Camera& camera, const vector3<float>& vertical) {
    // The eye must not coincide with the target, or the division by the offset's length yields
    // NaN. The sums run in double because the tests compare angles to a few thousandths of a
    // degree.
    const vector3<float> r = camera.GetPosition() - camera.GetTarget();
    const double dot = static_cast<double>(r.x) * vertical.x + static_cast<double>(r.y) * vertical.y +
                       static_cast<double>(r.z) * vertical.z;
    return std::acos(dot / (static_cast<double>(r.Length()) * vertical.Length())) * kCameraTestDegrees;
}

float CameraTestDistance(const C_Camera& camera) { return (camera.GetPosition() - camera.GetTarget()).Length(); }

// False as soon as one component is NaN or infinite, which a plain tolerance check would not tell
// apart from a wrong position.
bool CameraTestFinite(const vector3<float>& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A scene with its camera already created. The services are declared before the scene because the
// scene takes their address when it is built.
struct CameraTestScene {
    battlescenefakes::FakeBattleSceneServices services;
    CMANBattleScene scene{&services};
    TBattleSceneActor actor;

    explicit CameraTestScene(int state, int weapon = CMANBattleScene::kWeaponNone) {
        scene.SeedRandom(3);
        scene.state = state;
        scene.specialWeapon = weapon;
        // The vector's length is the square root of 142, so this scales it to a radius of exactly
        // 12.68. The actor gets 13.25 in another direction, so a camera aimed at the wrong one of
        // the two is noticed.
        scene.battlePosition = vector3<float>{5.0f, 6.0f, 9.0f} * (12.68f / std::sqrt(142.0f));
        actor.position = vector3<float>{-4.0f, 7.0f, 10.0f} * (13.25f / std::sqrt(165.0f));
        // A special weapon has no actor to follow. State, weapon, positions and focus are all set
        // before CreateCamera, which derives the starting view from them.
        scene.focusActor = weapon == CMANBattleScene::kWeaponNone ? &actor : nullptr;
        scene.CreateCamera();
    }
    C_Camera& Camera() { return *scene.camera; }
};

}  // namespace

TEST(BattleSceneCamera, TheCameraIsPushedOnceAndStartsAboveItsTargetAtTheStateAngle) {
    struct Case {
        int state;
        int weapon;
        bool atBattle;
        float height;  // eye distance as a share of the target's radius
        double angle;
    };
    const std::vector<Case> cases = {
        {CMANBattleScene::kStateNaval, CMANBattleScene::kWeaponNone, true, 0.07f, 65.0},
        {CMANBattleScene::kStateAirVsGround, CMANBattleScene::kWeaponNone, false, 0.09f, 50.0},
        {CMANBattleScene::kStateAirVsAir, CMANBattleScene::kWeaponNone, false, 0.09f, 50.0},
        {CMANBattleScene::kStateV1, CMANBattleScene::kWeaponV1, true, 0.18f, 50.0},
        {CMANBattleScene::kStateV2, CMANBattleScene::kWeaponV2, true, 0.18f, 50.0},
        {CMANBattleScene::kStateAtomic, CMANBattleScene::kWeaponAtomic, true, 0.2f, 60.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        CameraTestScene t(c.state, c.weapon);
        ASSERT_NE(t.scene.camera, nullptr);
        ASSERT_EQ(t.services.cameraStack.size(), 1u);
        EXPECT_EQ(t.services.cameraStack[0], t.scene.camera);
        EXPECT_EQ(t.scene.pushedCameras, 1);
        const vector3<float> target = c.atBattle ? t.scene.battlePosition : t.actor.position;
        EXPECT_EQ(t.Camera().GetTarget(), target);
        // For example, the naval camera starts 0.07 x 12.68 = 0.888 from the battle, and an air
        // battle's camera 0.09 x 13.25 = 1.193 from its actor.
        EXPECT_NEAR(CameraTestDistance(t.Camera()), c.height * target.Length(), 1e-4f);
        EXPECT_NEAR(CameraTestTilt(t.Camera(), target), c.angle, 2e-3);
        // Up is the followed actor's vertical (a naval camera's too), the battle's with a special weapon.
        const vector3<float> vertical =
            c.weapon == CMANBattleScene::kWeaponNone ? t.actor.position : t.scene.battlePosition;
        // The dot product of two unit vectors is 1 only when they point the same way, so this also
        // fixes the sign of the up vector.
        EXPECT_NEAR(Dot(t.Camera().GetUp(), vertical / vertical.Length()), 1.0f, 1e-6f);
        EXPECT_EQ(t.Camera().GetFovX(), 45.0f * 3.14159265358979f / 180.0f);
        EXPECT_EQ(t.Camera().GetNearPlane(), 0.1f);
        EXPECT_EQ(t.Camera().GetFarPlane(), 1000.0f);
    }
}

TEST(BattleSceneCamera, ANavalCameraBacksAwayAndTiltsUntilTwoUnits) {
    CameraTestScene t(CMANBattleScene::kStateNaval);
    const vector3<float> vertical = t.scene.battlePosition;
    int growing = 0;
    for (int update = 0; update < 250; ++update) {
        // Distance and tilt are read before the update, since the distance before the step decides
        // whether that step still moves the camera.
        const float before = CameraTestDistance(t.Camera());
        const double tilt = CameraTestTilt(t.Camera(), vertical);
        // A moving actor does not pull the naval camera along.
        t.actor.position = t.actor.position * 1.001f;
        t.scene.UpdateCamera();
        EXPECT_EQ(t.Camera().GetTarget(), t.scene.battlePosition);
        const float after = CameraTestDistance(t.Camera());
        if (before < 2.0f) {
            ++growing;
            EXPECT_NEAR(after, before * 1.005f + 0.0001f, 2e-5f);
            // Only the size of the tilt step is checked, not its direction.
            EXPECT_NEAR(std::fabs(CameraTestTilt(t.Camera(), vertical) - tilt), 0.075, 2e-3);
        } else {
            // Zoom and tilt stop together: past two units neither may change.
            EXPECT_NEAR(after, before, 1e-5f);
            EXPECT_NEAR(CameraTestTilt(t.Camera(), vertical), tilt, 1e-3);
        }
    }
    // 0.07 x 12.68 grows to 2 in about 160 updates.
    EXPECT_GT(growing, 150);
    // From 0.888 the recurrence passes 2 on about the 161st update, and the bounds leave some room
    // for rounding.
    EXPECT_LT(growing, 175);
    EXPECT_GE(CameraTestDistance(t.Camera()), 2.0f);
    // The last growing step starts below 2, so it ends below 2 x 1.005 + 0.0001 = 2.0101.
    EXPECT_LT(CameraTestDistance(t.Camera()), 2.0f * 1.005f + 0.0002f);
}

// Unlike the naval camera, these keep their angle and only lengthen the offset. The air camera
// moves with its actor, while the weapon cameras stay on the battle.
TEST(BattleSceneCamera, AFollowingCameraKeepsItsOffsetAndBacksAwayToItsLimit) {
    struct Case {
        int state;
        int weapon;
        float zoom;
        float limit;
    };
    const std::vector<Case> cases = {
        {CMANBattleScene::kStateAirVsGround, CMANBattleScene::kWeaponNone, 1.011f, 6.0f},
        {CMANBattleScene::kStateV1, CMANBattleScene::kWeaponV1, 1.003f, 7.0f},
        {CMANBattleScene::kStateAtomic, CMANBattleScene::kWeaponAtomic, 1.005f, 7.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        CameraTestScene t(c.state, c.weapon);
        int growing = 0;
        // Long enough for the slowest case: the V1 camera grows from 0.18 x 12.68 = 2.28 to 7 at
        // 1.003 per update, which takes about 375 updates.
        for (int update = 0; update < 800; ++update) {
            // Eye and offset are taken before the actor moves, so the offset still belongs to the
            // old target.
            const vector3<float> eye = t.Camera().GetPosition();
            const vector3<float> offset = eye - t.Camera().GetTarget();
            // The drift must carry an air camera along and leave a weapon camera alone, because
            // the latter's target is the battle position.
            t.actor.position = t.actor.position + vector3<float>{0.001f, 0.0f, 0.0f};
            t.scene.UpdateCamera();
            const vector3<float> target =
                c.weapon == CMANBattleScene::kWeaponNone ? t.actor.position : t.scene.battlePosition;
            EXPECT_EQ(t.Camera().GetTarget(), target);
            // The offset keeps its direction, growing by the zoom while the eye is short of the limit.
            const bool nearTarget = (eye - target).Length() < c.limit;
            // The limit is compared with the old eye against the new target, so the actor's move
            // of 0.001 can decide whether this update zooms.
            if (nearTarget) ++growing;
            const vector3<float> now = t.Camera().GetPosition() - target;
            EXPECT_NEAR(now.Length(), offset.Length() * (nearTarget ? c.zoom : 1.0f), 2e-4f);
            EXPECT_NEAR(Dot(now / now.Length(), offset / offset.Length()), 1.0f, 1e-5f);
        }
        EXPECT_GT(growing, 0);
        // That same small shift lets the resting distance fall slightly short of the limit, hence
        // the slack of 0.01.
        EXPECT_GE(CameraTestDistance(t.Camera()), c.limit - 0.01f);
        EXPECT_LT(CameraTestDistance(t.Camera()), c.limit * c.zoom + 0.01f);
    }
}

TEST(BattleSceneCamera, OnlyASpecialWeaponShakesAndOnlyWhileAnEventLasts) {
    struct Case {
        int state;
        int weapon;
        std::uint32_t clock;
        bool shakes;
    };
    const std::vector<Case> cases = {
        {CMANBattleScene::kStateV2, CMANBattleScene::kWeaponV2, 1200, true},
        {CMANBattleScene::kStateAtomic, CMANBattleScene::kWeaponAtomic, 1499, true},
        {CMANBattleScene::kStateV2, CMANBattleScene::kWeaponV2, 1500, false},
        {CMANBattleScene::kStateV2, CMANBattleScene::kWeaponV2, 999, false},  // before its start: unsigned
        {CMANBattleScene::kStateAirVsGround, CMANBattleScene::kWeaponNone, 1200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " at " << c.clock);
        CameraTestScene t(c.state, c.weapon);
        // The event starts at 1000 and lasts 500, so 1499 is inside and 1500 is out. At 999 the
        // unsigned difference wraps to 4294967295, far beyond 500, and the event does not count
        // yet.
        t.scene.shakeEvents.emplace(1000u, 500u);
        t.services.clock = c.clock;
        int shaken = 0;
        for (int update = 0; update < 20; ++update) {
            // UpdateCamera replaces the offset, so the old one has to be saved first.
            const vector3<float> previous = t.scene.shakeOffset;
            t.scene.UpdateCamera();
            const vector3<float> offset = t.scene.shakeOffset;
            for (const float component : {offset.x, offset.y, offset.z}) {
                // Each component is a whole number of steps of 0.0015, at most four either way, so
                // it stays within 0.006.
                const float steps = std::fabs(component) / 0.0015f;
                EXPECT_NEAR(steps, std::round(steps), 1e-3f);
                EXPECT_LE(std::round(steps), 4.0f);
            }
            // The target is set afresh each update, then moved back by the last offset and on by
            // the new one.
            const vector3<float> home =
                c.weapon == CMANBattleScene::kWeaponNone ? t.actor.position : t.scene.battlePosition;
            const vector3<float> shift = t.Camera().GetTarget() - home;
            // The shift is the difference of two offsets, not the new offset alone: going from
            // 0.003 to -0.0015 moves the target by -0.0045.
            EXPECT_NEAR((shift - (offset - previous)).Length(), 0.0f, 1e-5f);
            // Two offsets in a row may be equal, so one change in 20 updates is enough to count as
            // shaking; without a running event there must be none.
            if (offset != previous) ++shaken;
        }
        EXPECT_EQ(shaken > 0, c.shakes);
    }
}

TEST(BattleSceneCamera, ABattleOnTheGlobesAxisStillGetsAFiniteCamera) {
    battlescenefakes::FakeBattleSceneServices services;
    CMANBattleScene scene(&services);
    scene.state = CMANBattleScene::kStateNaval;
    // This position is parallel to the y axis. A cross product of the two is the zero vector, and
    // normalising that would put NaN into the eye position.
    scene.battlePosition = {0.0f, 12.68f, 0.0f};
    TBattleSceneActor ship;
    ship.position = scene.battlePosition;
    scene.focusActor = &ship;
    scene.CreateCamera();
    ASSERT_NE(scene.camera, nullptr);
    EXPECT_TRUE(CameraTestFinite(scene.camera->GetPosition()));
    EXPECT_NEAR(CameraTestTilt(*scene.camera, scene.battlePosition), 65.0, 2e-3);
    // The tilt applied on an update must cope with the axis as well, not just the starting view.
    scene.UpdateCamera();
    EXPECT_TRUE(CameraTestFinite(scene.camera->GetPosition()));
}

TEST(BattleSceneCamera, WithoutACameraStackThePresentationRunsWithoutACamera) {
    battlescenefakes::FakeBattleSceneServices services;
    services.noCameraStack = true;
    CMANBattleScene scene(&services);
    scene.state = CMANBattleScene::kStateV1;
    scene.specialWeapon = CMANBattleScene::kWeaponV1;
    scene.battlePosition = {0.0f, 0.0f, 12.5f};
    // The event is running at the current clock, so the zero shake offset checked at the end is
    // due to the absent camera and not to a quiet moment.
    scene.shakeEvents.emplace(services.clock, 500u);
    scene.CreateCamera();
    EXPECT_EQ(scene.camera, nullptr);
    EXPECT_EQ(scene.pushedCameras, 0);
    // Both calls must accept a null camera and simply leave the scene as it is.
    scene.UpdateCamera();
    scene.PitchCamera(10.0f);
    EXPECT_EQ(scene.shakeOffset, (vector3<float>{}));
}
