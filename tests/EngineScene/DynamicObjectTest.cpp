// The object tree's transform composition, lazy caches and bounds.
#include <gtest/gtest.h>

#include <cmath>

#include "Comun/MatrixOps.h"
#include "ModelTestSupport.h"

using namespace modeltest;

namespace {

// Sets only the translation and leaves the rest at the defaults of T_AffineParts. The tests rely
// on the default rotation being the identity, with w equal to 1.
T_AffineParts Plain(float x, float y, float z) {
    T_AffineParts parts;
    parts.t = {x, y, z};
    return parts;
}

// Compares all sixteen elements with an absolute tolerance of 1e-4, since the same product
// computed in another way can differ in its last float digits. A failure prints the element's
// index.
void ExpectNear(const T_Matrix44& a, const T_Matrix44& b) {
    const auto x = a.ToArray(), y = b.ToArray();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(x[i], y[i], 1e-4f) << i;
}

}  // namespace

TEST(DynamicObject, NewObjectIsNamedWithOneSpace) {
    CDynamicObject object;
    EXPECT_EQ(object.GetName(), " ");
    // A null name must still read back as one space, so GetName() has a string to return.
    object.SetName(nullptr);
    EXPECT_EQ(object.GetName(), " ");
    EXPECT_EQ(object.GetObjectType(), OBJ_DYNAMIC);
    EXPECT_EQ(CDynamicMeshObject().GetObjectType(), OBJ_MESH);
    EXPECT_EQ(CDynamicCollisionObject().GetObjectType(), OBJ_COLLISION);
    // The thresholds are set even without variants and start at index plus one, so index 3 gives
    // 4.
    EXPECT_EQ(object.GetLODThreshold(3), 4.0f);
}

TEST(DynamicObject, WorldIsLocalTimesParentWorld) {
    // The last argument is a turn about y in radians. The three turns sum to 0.25 - 0.5 + 1.0 =
    // 0.75, the angle that the final check recovers from the world quaternion.
    auto root = Make<CDynamicObject>("root", Parts(10, 0, 5, 0.25f));
    auto child = Make<CDynamicObject>("child", Parts(1, 2, 3, -0.5f));
    auto grandchild = Make<CDynamicObject>("grandchild", Parts(0, 0, 4, 1.0f));
    // The raw pointers are taken before the moves, because AddChild takes ownership and leaves the
    // unique_ptrs empty.
    CDynamicObject* c = child.get();
    CDynamicObject* g = grandchild.get();
    child->AddChild(std::move(grandchild));
    root->AddChild(std::move(child));
    const T_Matrix44 expected = ComposeAffineMatrix(g->GetAffineParts()) * ComposeAffineMatrix(c->GetAffineParts()) *
                                ComposeAffineMatrix(root->GetAffineParts());
    ExpectNear(g->GetWorldMatrix(), expected);
    // The translation sits in the fourth row of the matrix, so x is compared with m41 and z with
    // m43.
    const vector3<float> p = g->GetPosition();
    EXPECT_NEAR(p.x, expected.m41, 1e-4f);
    EXPECT_NEAR(p.z, expected.m43, 1e-4f);
    // World rotation: own rotation times the parent's (Hamilton product, own on the left).
    const _TQUATERNION q = g->GetWorldRotation();
    const _TQUATERNION r = MultiplyQuaternions(
        g->GetAffineParts().q, MultiplyQuaternions(c->GetAffineParts().q, root->GetAffineParts().q));
    EXPECT_NEAR(q.x, r.x, 1e-6f);
    EXPECT_NEAR(q.y, r.y, 1e-6f);
    EXPECT_NEAR(q.w, r.w, 1e-6f);
    // About one axis the angles add up.
    EXPECT_NEAR(std::atan2(q.y, q.w) * 2.0f, 0.75f, 1e-5f);
}

TEST(DynamicObject, WorldRotationFollowsARotatedParent) {
    auto root = Make<CDynamicObject>("root", Plain(0, 0, 0));
    auto child = Make<CDynamicObject>("child", Plain(1, 0, 0));
    CDynamicObject* c = child.get();
    root->AddChild(std::move(child));
    // Only the rotation is asked for, never the matrix, before the parent turns.
    EXPECT_EQ(c->GetWorldRotation().w, 1.0f);
    _TQUATERNION turn;
    turn.FromAxisAngle({0.0f, 1.0f, 0.0f}, 0.5f);
    // The child's world rotation was already read, so this turn has to invalidate that cached
    // value too. The child adds no rotation of its own and must end up with exactly the turn.
    root->Rotate(turn);
    EXPECT_NEAR(c->GetWorldRotation().y, turn.y, 1e-6f);
    EXPECT_NEAR(c->GetWorldRotation().w, turn.w, 1e-6f);
}

TEST(DynamicObject, TranslateInvalidatesUpTheChainAndRecomputesLazily) {
    auto root = Make<CDynamicObject>("root", Plain(0, 0, 0));
    auto child = Make<CDynamicObject>("child", Plain(1, 0, 0));
    auto leaf = Make<CDynamicObject>("leaf", Plain(0, 1, 0));
    CDynamicObject* c = child.get();
    CDynamicObject* l = leaf.get();
    child->AddChild(std::move(leaf));
    root->AddChild(std::move(child));
    vector3<float> M, m;
    // Reading the root's box fills the caches of the whole tree. Without it the false answers
    // below could just mean that nothing had been computed yet.
    root->GetBoundingBox(M, m);
    ASSERT_TRUE(root->AreBoundsValid());
    ASSERT_TRUE(c->AreBoundsValid());
    const float before = l->GetPosition().x;

    // A move spreads both ways: transforms become invalid in the node and below it, bounds in the
    // node and above it. The root's own transform does not depend on its child and stays valid.
    c->Translate({2, 0, 0});
    EXPECT_FALSE(c->IsTransformValid());
    EXPECT_FALSE(l->IsTransformValid());
    EXPECT_FALSE(c->AreBoundsValid());
    EXPECT_FALSE(root->AreBoundsValid());
    EXPECT_TRUE(root->IsTransformValid());
    // A second move before any update only changes the translation.
    c->Translate({1, 0, 0});
    // Asking for the position recomputes it on demand, and both moves count: 2 + 1 = 3.
    EXPECT_NEAR(l->GetPosition().x, before + 3.0f, 1e-5f);
    root->GetBoundingBox(M, m);
    EXPECT_NEAR(M.x, before + 3.0f, 1e-5f);
    EXPECT_TRUE(root->AreBoundsValid());
}

TEST(DynamicObject, BoundsGrowByChildrenAndMeshesButNotVLights) {
    auto root = Make<CDynamicObject>("root", Plain(0, 0, 0));
    T_AffineParts plain;
    plain.t = {5, 0, 0};
    auto mesh = std::make_unique<CDynamicMeshObject>();
    mesh->SetName("body");
    mesh->SetAffineParts(plain);
    // The larger corner comes first. With the mesh at x = 5 the box spans 4 to 6, while the root's
    // own position keeps the minimum x at 0.
    mesh->SetMeshBox({1, 2, 3}, {-1, -2, -3});
    T_AffineParts far;
    far.t = {0, 100, 0};
    auto light = std::make_unique<CDynamicObject>();
    // The lamp is a plain CDynamicObject, so only its name can exclude it. If it counted, M.y
    // would be 100 instead of 2.
    light->SetName("lamp_VLight_1");
    light->SetAffineParts(far);
    root->AddChild(std::move(mesh));
    root->AddChild(std::move(light));
    vector3<float> M, m;
    root->GetBoundingBox(M, m);
    EXPECT_FLOAT_EQ(M.x, 6.0f);
    EXPECT_FLOAT_EQ(M.y, 2.0f);
    EXPECT_FLOAT_EQ(M.z, 3.0f);
    EXPECT_FLOAT_EQ(m.x, 0.0f);
    EXPECT_FLOAT_EQ(m.y, -2.0f);
    EXPECT_FLOAT_EQ(m.z, -3.0f);
    // The shadow box of the default light (straight down) reaches below by half the height, and
    // every side by one more.
    EXPECT_FLOAT_EQ(root->GetShadowBoxMin().y, -2.0f - 4.0f / 2.0f * 2.0f - 1.0f);
    EXPECT_FLOAT_EQ(root->GetShadowBoxMax().x, 7.0f);
    // Even an empty object has a radius of at least 1, which keeps a division by the size, as in
    // the choice of detail level, away from zero.
    EXPECT_GE(CDynamicObject().GetBoundingRadius(), 1.0f);
}

TEST(DynamicObject, FindChildSearchesDepthFirst) {
    auto root = Tree(411);
    // The search begins with the object itself, not with its children.
    EXPECT_EQ(root->FindChild("root"), root.get());
    ASSERT_NE(root->FindChild("barrel"), nullptr);
    EXPECT_EQ(root->FindChild("barrel")->GetParent()->GetName(), "turret");
    // Names are compared with their case, and a miss answers null.
    EXPECT_EQ(root->FindChild("Barrel"), nullptr);
    EXPECT_EQ(root->FindChild("barrel")->GetDepth(), 3);
}
