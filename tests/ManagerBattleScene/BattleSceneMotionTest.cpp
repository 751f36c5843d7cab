// Paths and motion of the presentation's actors: the Hermite nodes of a flight, a fall and a
// torpedo run, the heights each mode holds, the headings of ships and the world matrix written.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Manager/BattleScene/BattleScene.h"
#include "ManagerBattleScene/BattleSceneFakes.h"
#include "Comun/AffineParts.h"

namespace {

// Checks path building and actor movement against vectors worked out by hand or recomputed in the
// test. Each case fills one actor, has the scene build a path from its points, then sets the
// scene's progress and moves the actor. The results are read from the path nodes, the actor's
// position and direction, and the rows of its model's world matrix. A path must be built before a
// move has any effect, and heading checks based on displacement need an earlier move to measure
// from.
constexpr float kMotionTestTolerance = 2e-5f;

// Compares by component, so the error on a diagonal may slightly exceed the tolerance in length.
void ExpectMotionNear(const vector3<float>& a, const vector3<float>& b, float tolerance = kMotionTestTolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Divides by the length without a check, so the argument must not be the zero vector.
vector3<float> MotionUnit(const vector3<float>& v) { return v / v.Length(); }

// Rows 0 to 2 are the side, up and heading axes, each carrying the model's scale; any other index
// gives the translation row.
vector3<float> MotionRow(const T_Matrix44& m, int row) {
    switch (row) {
        case 0:
            return {m.m11, m.m12, m.m13};
        case 1:
            return {m.m21, m.m22, m.m23};
        case 2:
            return {m.m31, m.m32, m.m33};
        default:
            return {m.m41, m.m42, m.m43};
    }
}

struct MotionTestScene {
    // Declared before the scene, which is built with its address; members are destroyed in reverse
    // order, so the services also outlive the scene.
    battlescenefakes::FakeBattleSceneServices services;
    CMANBattleScene scene{&services};
    TBattleSceneActor actor;

    MotionTestScene() {
        scene.SeedRandom(7);
        // With no roll step the orientation tests see the plain heading and up; tests about roll
        // set their own step afterwards.
        actor.rollStep = 0.0f;
    }
    // A model of the given scale with a child one unit ahead of it.
    CDynamicObject& GiveModel(float scale) {
        auto model = std::make_unique<CDynamicObject>();
        model->SetScale({scale, scale, scale});
        auto child = std::make_unique<CDynamicObject>();
        child->SetName("Chasis");
        // One unit along the model's own z axis, so after a move the child should stand one scaled
        // heading away from its parent.
        child->SetPosition({0.0f, 0.0f, 1.0f});
        model->AddChild(std::move(child));
        // Must be queued before the load below, which is expected to hand this tree out as the
        // actor's model.
        services.nextModels.push_back(std::move(model));
        actor.modelInstance = scene.LoadSceneUnitModel(82, 0);
        return *services.GetObject(actor.modelInstance);
    }
    void Path(int kind, const vector3<float>& from, const vector3<float>& to) {
        actor.kind = kind;
        actor.startPoint = from;
        actor.endPoint = to;
        // The actor starts at the path's beginning, so the first move at progress 0 has no
        // displacement except what a height rule adds.
        actor.position = from;
        scene.BuildActorPath(actor, true);
    }
    void MoveAt(float progress, bool aimed = false, const vector3<float>& aim = {}, bool mayFlip = false) {
        // MoveActor takes no progress argument; it works from the scene's value, so this has to be
        // set first.
        scene.progress = progress;
        scene.MoveActor(actor, aimed, aim, mayFlip);
    }
};

}  // namespace

TEST(BattleSceneMotion, AFlightPathHasTwoNodesWithTangentsAThirdOfItsLength) {
    MotionTestScene t;
    const vector3<float> from{0.0f, 3.0f, 13.0f};
    const vector3<float> to{4.0f, 3.0f, 10.0f};
    t.Path(TBattleSceneActor::kTacticalBomber, from, to);
    const auto& nodes = t.actor.path.m_nodes;
    ASSERT_EQ(nodes.size(), 2u);
    // The span is (4, 0, -3), of length 5, which gives this unit direction and tangents of 5 / 3
    // at both ends.
    const vector3<float> along{0.8f, 0.0f, -0.6f};
    ExpectMotionNear(nodes[0].position, from);
    ExpectMotionNear(nodes[0].direction, along);
    EXPECT_NEAR(nodes[0].tensionOut, 5.0f / 3.0f, 1e-5f);
    ExpectMotionNear(nodes[1].position, to);
    ExpectMotionNear(nodes[1].direction, along);
    EXPECT_NEAR(nodes[1].tensionIn, 5.0f / 3.0f, 1e-5f);
    // With both tangents along the chord the curve is the straight segment itself, so its measured
    // length is 5.
    EXPECT_NEAR(t.actor.path.DistanceToNode(1), 5.0f, 1e-3f);
}

// A fall is built with the flag false and starts at the actor's present position. Aircraft end on
// the radius 0.999 * 12.5 = 12.4875 under their end point, while the two V kinds stop at the end
// point itself.
TEST(BattleSceneMotion, AFallPathBendsThroughTheRaisedMidpointAndEndsBelowTheSurface) {
    struct Case {
        int kind;
        bool sinks;
    };
    for (const Case c : {Case{TBattleSceneActor::kTacticalBomber, true}, Case{TBattleSceneActor::kFighter, true},
                         Case{TBattleSceneActor::kV1, false}, Case{TBattleSceneActor::kV2, false}}) {
        SCOPED_TRACE(c.kind);
        MotionTestScene t;
        t.actor.kind = c.kind;
        t.actor.position = {1.0f, 2.0f, 13.0f};
        t.actor.startPoint = {-5.0f, 0.0f, 0.0f};  // not used by a fall
        t.actor.endPoint = {3.0f, 0.0f, 14.0f};
        t.scene.BuildActorPath(t.actor, false);
        const auto& nodes = t.actor.path.m_nodes;
        ASSERT_EQ(nodes.size(), 3u);
        const vector3<float> p0 = t.actor.position;
        const vector3<float> p1 = c.sinks ? MotionUnit(t.actor.endPoint) * (0.999f * 12.5f) : t.actor.endPoint;
        // The factor 1.01 pushes the midpoint away from the globe's centre. For the V kinds the
        // mean (2, 1, 13.5) becomes (2.02, 1.01, 13.635).
        const vector3<float> middle = (p0 + p1) * 0.5f * 1.01f;
        ExpectMotionNear(nodes[0].position, p0);
        // The first tangent aims at the far end, not at the middle node, and its tension is a
        // third of that whole distance.
        ExpectMotionNear(nodes[0].direction, MotionUnit(p1 - p0));
        EXPECT_NEAR(nodes[0].tensionOut, (p1 - p0).Length() / 3.0f, 1e-5f);
        ExpectMotionNear(nodes[1].position, middle);
        // One direction serves both sides of the middle node, but each side takes its tension from
        // the length of its own leg.
        ExpectMotionNear(nodes[1].direction, MotionUnit(middle - p0));
        EXPECT_NEAR(nodes[1].tensionIn, (middle - p0).Length() / 3.0f, 1e-5f);
        EXPECT_NEAR(nodes[1].tensionOut, (p1 - middle).Length() / 3.0f, 1e-5f);
        ExpectMotionNear(nodes[2].position, p1);
        ExpectMotionNear(nodes[2].direction, MotionUnit(p1 - middle));
        EXPECT_NEAR(nodes[2].tensionIn, (p1 - middle).Length() / 3.0f, 1e-5f);
        if (c.sinks) {
            // A literal radius, so the check does not rest on the expression used for p1 above.
            EXPECT_NEAR(nodes[2].position.Length(), 12.4875f, 1e-4f);
        }
    }
}

// The run is extended by three quarters of the way from its old end to the other fleet's anchor.
// From (1, 0) towards (1, 1) that is (1, 0.75), cut back to length 1 as (0.8, 0.6); towards (0, 0)
// it is (0.25, 0), short enough to stay.
TEST(BattleSceneMotion, ATorpedoRunsOnTowardsTheOtherFleetButNoFartherThanItsPath) {
    struct Case {
        bool attacker;
        vector3<float> fleet;  // the submarine anchor the run turns towards
        vector3<float> end;
    };
    const vector3<float> from{0.0f, 0.0f, 12.5f};
    const vector3<float> to{1.0f, 0.0f, 12.5f};
    const std::vector<Case> cases = {
        // (1, 0.75) is 1.25 from the start: pulled back to the old length 1.
        {true, {1.0f, 1.0f, 12.5f}, {0.8f, 0.6f, 12.5f}},
        {false, {1.0f, 1.0f, 12.5f}, {0.8f, 0.6f, 12.5f}},
        {true, {0.0f, 0.0f, 12.5f}, {0.25f, 0.0f, 12.5f}},
    };
    for (const Case& c : cases) {
        // Gives each case its own trace number: 10.8, 0.8 and 10.25.
        SCOPED_TRACE(c.end.x + (c.attacker ? 10.0f : 0.0f));
        MotionTestScene t;
        t.scene.attackerNations = {4};
        // Both lists are filled with far-off decoys of opposite sign, so reading the wrong list or
        // the wrong slot would turn the run in a visibly different direction.
        t.scene.attackerStartPoints.assign(13, vector3<float>{50.0f, 50.0f, 50.0f});
        t.scene.attackerEndPoints.assign(13, vector3<float>{-50.0f, -50.0f, -50.0f});
        (c.attacker ? t.scene.attackerEndPoints : t.scene.attackerStartPoints)[5] = c.fleet;
        // Nation 4 is in the attacker list and steers by the attackers' end points; nation 2 is
        // not, and steers by their start points.
        t.actor.nation = c.attacker ? 4 : 2;
        t.Path(TBattleSceneActor::kTorpedo, from, to);
        const auto& nodes = t.actor.path.m_nodes;
        ASSERT_EQ(nodes.size(), 3u);
        // The middle node stands on the path as first laid out.
        const vector3<float> middle = (from + to) * 0.505f;
        ExpectMotionNear(nodes[1].position, middle);
        ExpectMotionNear(nodes[2].position, c.end);
        // The end tangent follows the new end but is still measured from the old middle node.
        ExpectMotionNear(nodes[2].direction, MotionUnit(c.end - middle));
    }
}

// Mode 1 holds 1.06 and mode 2 holds 1.07 times the globe radius, while mode -1 sits just under
// the surface at 0.99903. For mode 1 that is 13.25 on the 12.5 globe and 13.4408 in a naval
// battle.
TEST(BattleSceneMotion, HeightModesHoldTheirRadiusUnlessTheActorFallsOrIsAimed) {
    struct Case {
        int kind;
        int heightMode;
        bool destroyed;
        bool aimed;
        int state;
        float radius;  // 0: the path's own point
    };
    const float R = 12.5f;
    const float naval = 12.68f;
    const std::vector<Case> cases = {
        {TBattleSceneActor::kTacticalBomber, 1, false, false, 0, 1.06f * R},
        {TBattleSceneActor::kFighter, 2, false, false, 0, 1.07f * R},
        {TBattleSceneActor::kFighter, -1, false, false, 0, 0.99903f * R},
        {TBattleSceneActor::kLevelBomber, 1, false, false, CMANBattleScene::kStateNaval, 1.06f * naval},
        {TBattleSceneActor::kSubmarine, -1, false, false, CMANBattleScene::kStateNaval, 0.99903f * naval},
        // A sinking ship keeps its height rule; a falling aircraft and a bomb follow the path.
        {TBattleSceneActor::kCruiser, -1, true, false, 0, 0.99903f * R},
        {TBattleSceneActor::kTacticalBomber, 1, true, false, 0, 0.0f},
        {TBattleSceneActor::kBullet, 1, false, true, 0, 0.0f},
        {TBattleSceneActor::kTorpedo, -1, false, true, 0, 0.99903f * R},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " mode " << c.heightMode << " state " << c.state);
        MotionTestScene t;
        t.scene.state = c.state;
        // Set in every case, although only the naval state may use it; the other states must still
        // come out at 12.5.
        t.scene.globeRadius = naval;
        t.Path(c.kind, {0.0f, 1.0f, 13.0f}, {3.0f, 2.0f, 12.0f});
        t.actor.heightMode = c.heightMode;
        t.actor.destroyed = c.destroyed;
        t.MoveAt(0.5f, c.aimed, {1.0f, 0.0f, 0.0f});
        // The node count depends on the kind, as a flight has two nodes and a torpedo run three,
        // so the last index is taken from the path.
        const unsigned last = static_cast<unsigned>(t.actor.path.m_nodes.size() - 1);
        const vector3<float> onPath = t.actor.path.GetPointAtDistanceClamped(0.5f * t.actor.path.DistanceToNode(last));
        if (c.radius == 0.0f) {
            ExpectMotionNear(t.actor.position, onPath);
        } else {
            EXPECT_NEAR(t.actor.position.Length(), c.radius, 1e-4f);
            // Holding a height scales the path point along its own radius, so the direction from
            // the centre must not change.
            ExpectMotionNear(MotionUnit(t.actor.position), MotionUnit(onPath));
        }
        // None of these modes may cast a ray at the globe; that belongs to mode 0, tested next.
        EXPECT_EQ(t.services.globeTests, 0);
    }
}

// In mode 0 the surface under the actor is found by one ray. A battleship then lies across the
// line from origin to battle, whereas a submarine points along it.
TEST(BattleSceneMotion, ShipsFollowingTheGlobeSitOnTheSurfaceAcrossTheApproach) {
    for (const int kind : {TBattleSceneActor::kBattleship, TBattleSceneActor::kSubmarine}) {
        SCOPED_TRACE(kind);
        MotionTestScene t;
        // The two points differ by (6, 0, 0), which makes the approach direction (1, 0, 0).
        t.scene.originPosition = {-3.0f, 0.0f, 12.0f};
        t.scene.battlePosition = {3.0f, 0.0f, 12.0f};
        CDynamicObject& model = t.GiveModel(0.001f);
        t.services.globeRadius = 12.68f;
        t.Path(kind, {0.0f, 2.0f, 12.6f}, {0.5f, 2.0f, 12.6f});
        t.actor.heightMode = 0;
        t.MoveAt(0.0f);
        EXPECT_EQ(t.services.globeTests, 1);
        // On the test sphere of radius 12.68, lifted 0.00001 along its normal.
        const vector3<float> up = MotionUnit(t.actor.position);
        EXPECT_NEAR(t.actor.position.Length(), 12.68001f, 1e-4f);
        const vector3<float> approach{1.0f, 0.0f, 0.0f};
        const vector3<float> across = Cross(up, approach);
        // Crossing the sideways vector with up again gives the approach with its vertical part
        // removed, so the submarine's heading stays tangent to the globe.
        const vector3<float> heading =
            kind == TBattleSceneActor::kSubmarine ? MotionUnit(Cross(across, up)) : MotionUnit(across);
        ExpectMotionNear(t.actor.direction, heading, 1e-4f);
        const T_Matrix44& world = model.GetWorldMatrix();
        // The matrix rows carry the model scale, so a unit heading shows up with length 0.001.
        ExpectMotionNear(MotionRow(world, 2), heading * 0.001f, 1e-6f);
        ExpectMotionNear(MotionRow(world, 1), up * 0.001f, 1e-6f);
    }
}

TEST(BattleSceneMotion, TheWorldMatrixIsWrittenFromSideUpHeadingAndPosition) {
    MotionTestScene t;
    CDynamicObject& model = t.GiveModel(0.008f);
    t.Path(TBattleSceneActor::kTacticalBomber, {0.0f, 4.0f, 12.5f}, {2.0f, 4.0f, 12.0f});
    t.actor.heightMode = 1;
    // This first move lifts the actor to its flight radius; without it the displacement of the
    // next move would include the lift.
    t.MoveAt(0.0f);
    const vector3<float> previous = t.actor.position;
    t.MoveAt(0.25f);
    const vector3<float> p = t.actor.position;
    EXPECT_NEAR(p.Length(), 13.25f, 1e-4f);
    // The actor's direction holds the raw displacement of the move and is not normalised.
    ExpectMotionNear(t.actor.direction, p - previous, 1e-6f);
    const vector3<float> heading = MotionUnit(p - previous);
    vector3<float> up = MotionUnit(p);
    // The radial up is not quite at right angles to the heading, so its part along the heading is
    // taken out before the side axis is formed.
    up = MotionUnit(up - heading * Dot(up, heading));
    const vector3<float> side = Cross(up, heading);
    const T_Matrix44& world = model.GetWorldMatrix();
    ExpectMotionNear(MotionRow(world, 0), side * 0.008f, 1e-6f);
    ExpectMotionNear(MotionRow(world, 1), up * 0.008f, 1e-6f);
    ExpectMotionNear(MotionRow(world, 2), heading * 0.008f, 1e-6f);
    ExpectMotionNear(MotionRow(world, 3), p, 1e-6f);
    EXPECT_EQ(world.m44, 1.0f);
    // The sub-objects follow the matrix, and the local parts tell the same transform.
    ExpectMotionNear(model.FindChild("Chasis")->GetPosition(), p + heading * 0.008f, 1e-5f);
    // Recomposing the stored parts must give the same matrix, otherwise later code working from
    // the parts would move the model.
    const T_Matrix44 composed = ComposeAffineMatrix(model.GetAffineParts());
    for (int row = 0; row < 4; ++row) ExpectMotionNear(MotionRow(composed, row), MotionRow(world, row), 1e-5f);
}

// Progress 0.2 lies before the path's start at 0.5, so the actor must be put on the first node.
TEST(BattleSceneMotion, BeforeItsPathStartsAnActorStandsAtTheStart) {
    MotionTestScene t;
    t.Path(TBattleSceneActor::kFighter, {1.0f, 1.0f, 13.0f}, {4.0f, 1.0f, 12.0f});
    // A falling aircraft follows its path without a height rule, so the start point can be
    // compared unchanged.
    t.actor.destroyed = true;
    t.actor.pathStart = 0.5f;
    // Moved away on purpose: the check passes only if the move writes the position.
    t.actor.position = {0.0f, 0.0f, 0.0f};
    t.MoveAt(0.2f);
    ExpectMotionNear(t.actor.position, {1.0f, 1.0f, 13.0f});
    // A path without nodes leaves the actor where it is.
    TBattleSceneActor bare;
    bare.position = {1.0f, 2.0f, 3.0f};
    t.scene.MoveActor(bare, false, {}, true);
    EXPECT_EQ(bare.position, (vector3<float>{1.0f, 2.0f, 3.0f}));
}

// Three moves of 0.1 add up to a roll of 0.3. The yaw is a fixed offset applied to the heading on
// each move and does not accumulate.
TEST(BattleSceneMotion, RollAddsItsStepAndYawTurnsTheHeadingAboutUp) {
    MotionTestScene t;
    CDynamicObject& model = t.GiveModel(1.0f);
    t.Path(TBattleSceneActor::kReconnaissance, {0.0f, 0.0f, 13.25f}, {3.0f, 0.0f, 13.25f});
    t.actor.rollStep = 0.1f;
    t.actor.yawOffset = 0.3f;
    t.actor.heightMode = 2;
    t.MoveAt(0.0f);
    t.MoveAt(0.1f);
    // Taken after the second move, so the heading below comes from the displacement of the third
    // move alone.
    const vector3<float> previous = t.actor.position;
    t.MoveAt(0.2f);
    EXPECT_NEAR(t.actor.roll, 0.3f, 1e-6f);
    // Flipping was not allowed in these moves, so the step must keep its sign.
    EXPECT_EQ(t.actor.rollStep, 0.1f);
    // Up turns about the heading by the whole roll, then the heading about that up by the yaw
    // (right-handed turns, as the quaternion (axis sin(a/2), cos(a/2)) gives them).
    auto turn = [](const vector3<float>& v, const vector3<float>& k, float a) {
        return v * std::cos(a) + Cross(k, v) * std::sin(a) + k * (Dot(k, v) * (1.0f - std::cos(a)));
    };
    const vector3<float> heading0 = MotionUnit(t.actor.position - previous);
    const vector3<float> up1 = turn(MotionUnit(t.actor.position), heading0, 0.3f);
    const vector3<float> heading = turn(heading0, up1, 0.3f);
    // The displacement is not exactly perpendicular to the radial up, so the turned pair needs
    // straightening again.
    const vector3<float> up = MotionUnit(up1 - heading * Dot(up1, heading));
    const T_Matrix44& world = model.GetWorldMatrix();
    ExpectMotionNear(MotionRow(world, 1), up, 1e-4f);
    ExpectMotionNear(MotionRow(world, 2), heading, 1e-4f);
    ExpectMotionNear(MotionRow(world, 0), Cross(up, heading), 1e-4f);
}

// With flipping allowed, a living actor must reverse its roll step at least once in 40 moves and a
// destroyed one not at all. The fixture's fixed seed gives the scene's random draws the same
// starting point in each run.
TEST(BattleSceneMotion, OnlyLivingActorsFlipTheirRoll) {
    for (const bool destroyed : {false, true}) {
        MotionTestScene t;
        t.Path(TBattleSceneActor::kFighter, {0.0f, 0.0f, 13.25f}, {3.0f, 0.0f, 13.25f});
        t.actor.rollStep = 0.01f;
        t.actor.destroyed = destroyed;
        int flips = 0;
        for (int i = 0; i < 40; ++i) {
            const float before = t.actor.rollStep;
            t.MoveAt(0.01f * static_cast<float>(i), false, {}, true);
            if (t.actor.rollStep != before) ++flips;
            // A flip changes the sign alone; the size of the step stays 0.01.
            EXPECT_EQ(std::fabs(t.actor.rollStep), 0.01f);
        }
        // Covers both cases in one line: zero flips is required when destroyed and forbidden when
        // alive.
        EXPECT_EQ(flips == 0, destroyed);
    }
}

TEST(BattleSceneMotion, AProjectileFacesItsDisplacementOrElseItsPath) {
    MotionTestScene t;
    CDynamicObject& model = t.GiveModel(0.4f);
    t.Path(TBattleSceneActor::kBullet, {0.0f, 0.0f, 13.0f}, {1.0f, 0.0f, 11.0f});
    // The aim is a displacement of length 2; only its direction counts, so the heading row is (0,
    // 1, 0) times the scale 0.4.
    t.MoveAt(0.5f, true, {0.0f, 2.0f, 0.0f});
    // The whole path lies in the plane y = 0, so the radial up is already perpendicular to this
    // heading and needs no correction.
    const vector3<float> up = MotionUnit(t.actor.position);
    ExpectMotionNear(MotionRow(model.GetWorldMatrix(), 2), {0.0f, 0.4f, 0.0f}, 1e-6f);
    ExpectMotionNear(MotionRow(model.GetWorldMatrix(), 1), up * 0.4f, 1e-6f);
    // No displacement this frame: it keeps facing along its path.
    t.MoveAt(0.5f, true, {});
    ExpectMotionNear(MotionRow(model.GetWorldMatrix(), 2), MotionUnit({1.0f, 0.0f, -2.0f}) * 0.4f, 1e-4f);
    // Falling straight down its up would vanish: it takes some other one across the heading.
    t.Path(TBattleSceneActor::kBullet, {0.0f, 0.0f, 13.0f}, {0.0f, 0.0f, 11.0f});
    // Position and heading share the z axis, so removing the heading's part from up leaves nothing
    // to normalise. Which replacement is chosen stays open; its length and right angle are what
    // the checks below require.
    t.MoveAt(0.5f, true, {0.0f, 0.0f, -1.0f});
    const T_Matrix44& world = model.GetWorldMatrix();
    ExpectMotionNear(MotionRow(world, 2), {0.0f, 0.0f, -0.4f}, 1e-6f);
    EXPECT_NEAR(MotionRow(world, 1).Length(), 0.4f, 1e-5f);
    EXPECT_NEAR(Dot(MotionRow(world, 1), MotionRow(world, 2)), 0.0f, 1e-6f);
}

// At progress 0 the actor already stands on its start, so any displacement is rounding noise with
// an arbitrary direction. A heading taken from that noise would point anywhere, hence the many
// start points tried here.
TEST(BattleSceneMotion, TheSetUpPlacementFacesAlongThePathEvenWhenTheLiftOnlyRounds) {
    // Already at the flight radius 13.25: lifting them again moves them by rounding at most.
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE(i);
        MotionTestScene t;
        CDynamicObject& model = t.GiveModel(1.0f);
        const float a = 0.25f * static_cast<float>(i);
        // Spreads the starts around the y axis and over five heights, then scales each to the
        // flight radius 1.06 * 12.5.
        const vector3<float> start = MotionUnit({std::cos(a), 0.3f * static_cast<float>(i % 5), std::sin(a)}) * 13.25f;
        const vector3<float> end = start + vector3<float>{2.0f, 0.5f, -1.0f};
        t.Path(TBattleSceneActor::kTacticalBomber, start, end);
        t.actor.heightMode = 1;
        t.MoveAt(0.0f);
        ExpectMotionNear(t.actor.position, start, 1e-5f);
        const vector3<float> heading = MotionRow(model.GetWorldMatrix(), 2);
        // A cosine above 0.95 allows about 18 degrees between the heading and the path.
        EXPECT_GT(Dot(heading, MotionUnit(end - start)), 0.95f);
    }
}

// Puts the zero lengths together: a path of no extent, a position with no radial direction and a
// start at 1 that leaves no progress after it. Dividing by any of these would spread NaN or
// infinity into the matrix.
TEST(BattleSceneMotion, AnActorAtTheGlobeCentreOrWithAFinishedPathStaysFinite) {
    MotionTestScene t;
    CDynamicObject& model = t.GiveModel(1.0f);
    t.Path(TBattleSceneActor::kFighter, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    t.actor.heightMode = 2;
    t.actor.pathStart = 1.0f;
    t.MoveAt(0.5f);
    // Compared exactly, because scaling the zero vector to a flight radius cannot give it a
    // direction.
    EXPECT_EQ(t.actor.position, (vector3<float>{}));
    for (int row = 0; row < 4; ++row) {
        const vector3<float> v = MotionRow(model.GetWorldMatrix(), row);
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << row;
    }
}
