// The passes the scene runs over object trees: the render list (opaque at the front, see-through at
// the back, hidden nodes and what the camera cannot see left out, detail variants standing in for
// their object), the cull list, the queue of stencil shadow volumes, the ray test of collision
// objects, and the base hooks.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Engine/Render/Camera.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/ObjectFactory.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Scene/ShadowVolume.h"
#include "ModelTestSupport.h"
#include "SkeletonTestSupport.h"

using namespace modeltest;

namespace {

// Makes a mesh object with a unit box around its position. The box is given by hand, maximum
// corner first, and is what the camera test works with.
std::unique_ptr<CDynamicMeshObject> Piece(const char* name, const vector3<float>& at, bool translucent) {
    auto object = std::make_unique<CDynamicMeshObject>();
    object->SetName(name);
    TRefPtr<C_Mesh> mesh = MakeMesh(411, 0, 6, true, 1);
    // The flag sits on the mesh; the object's own alpha, set separately, is the other way to
    // become see-through.
    mesh->SetHead(1, 4, translucent ? MESH_FLAG_TRANSLUCENT : 0);
    object->AddMesh(mesh);
    object->SetMeshBox({0.5f, 0.5f, 0.5f}, {-0.5f, -0.5f, -0.5f});
    object->SetPosition(at);
    return object;
}

// Entries are dereferenced unchecked, so the list must hold no null.
std::vector<std::string> Names(const T_RenderList& list) {
    std::vector<std::string> names;
    for (CBaseObject* o : list) names.push_back(o->GetName());
    return names;
}

// A 2 x 2 square in the plane z = 0 of its object, facing -z, as a collision mesh.
TRefPtr<C_CollisionMesh> Square() {
    std::vector<vector3<float>> vertices = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
    std::vector<vector3<float>> normals = {{0, 0, -1}};
    std::vector<T_CollisionGroup> groups(1);
    groups[0].kind = 1;
    groups[0].polygons = {{0, {0, 1, 2, 3}}};
    return C_CollisionMesh::Create(1, 42, std::move(vertices), std::move(normals), std::move(groups));
}

// Like Square, but as a whole object moved to depth z. Its face looks towards -z, the side the
// rays of these tests come from.
std::unique_ptr<CDynamicCollisionObject> Wall(const char* name, float z, std::uint16_t attribute) {
    auto wall = std::make_unique<CDynamicCollisionObject>();
    wall->SetName(name);
    wall->AddMesh(MakeMesh(411, 0, 6, true, 2));
    wall->SetMeshBox({1.0f, 1.0f, 0.1f}, {-1.0f, -1.0f, -0.1f});
    std::vector<vector3<float>> vertices = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
    std::vector<vector3<float>> normals = {{0, 0, -1}};
    std::vector<T_CollisionGroup> groups(1);
    // The group's kind is what the ray test hands back as the attribute of the hit.
    groups[0].kind = attribute;
    groups[0].polygons = {{0, {0, 1, 2, 3}}};
    wall->SetCollisionMesh(C_CollisionMesh::Create(1, 42, std::move(vertices), std::move(normals), std::move(groups)));
    wall->SetPosition({0.0f, 0.0f, z});
    return wall;
}

}  // namespace

class ObjectPassesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_scene = new korvex::ISceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 2120.0f);
        InitKorvexSystem(new CResourceManager(), m_scene, new CObjectFactory());
    }
    void TearDown() override {
        // The camera is a member of the fixture and only lent, so the scene has to let go of it
        // before the system is released. Tests that never called LookFromFront have nothing to
        // take back.
        if (m_cameraLent) m_scene->SetCamera(nullptr);
        ReleaseKorvexSystem();
    }
    // Looking from z = -10 towards the origin.
    void LookFromFront() {
        // Brought up to date before the scene gets it, so that culling works with the view of the
        // current eye and target.
        m_camera.Update();
        m_scene->SetCamera(&m_camera);
        m_cameraLent = true;
    }

    korvex::ISceneManager* m_scene = nullptr;
    // The camera below is given the addresses of these three. They are declared first so that they
    // hold their values when it is constructed and outlive it.
    const vector3<float> m_eye{0.0f, 0.0f, -10.0f}, m_target{0.0f, 0.0f, 0.0f}, m_up{0.0f, 1.0f, 0.0f};
    C_Camera m_camera{&m_eye, &m_target, &m_up, 1.2f, 0.1f, 1000.0f};
    bool m_cameraLent = false;
};

TEST_F(ObjectPassesTest, RenderListHasOpaqueFirstSeeThroughLastAndLeavesOutWhatIsNotSeen) {
    LookFromFront();
    CDynamicObject root;
    root.SetName("root");
    root.AddChild(Piece("opaque", {0, 0, 0}, false));
    root.AddChild(Piece("glass", {1, 0, 0}, true));
    auto ghost = Piece("ghost", {-1, 0, 0}, false);
    // An opaque mesh under an object alpha below 1 counts as see-through, so this one goes to the
    // back of the list.
    ghost->SetAlpha(0.5f);
    root.AddChild(std::move(ghost));
    auto hidden = std::make_unique<CDynamicObject>();
    hidden->SetName("hidden");
    hidden->AddChild(Piece("under hidden", {0, 1, 0}, false));
    // Hiding a node takes its whole subtree out of the list, although the child itself stays
    // visible.
    hidden->SetVisible(false);
    root.AddChild(std::move(hidden));
    // The eye stands at z = -10 and looks towards +z, so z = -50 lies behind it.
    root.AddChild(Piece("behind", {0, 0, -50}, false));
    root.AddChild(Piece("second opaque", {0, -1, 0}, false));

    T_RenderList list;
    root.QueueForRender(list);
    // Each opaque object is put at the front, which turns their order round: "second opaque" came
    // later and stands first. See-through ones are appended and keep the tree's order. The root
    // has no mesh and is not listed.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"second opaque", "opaque", "glass", "ghost"}));
    auto* opaque = dynamic_cast<CDynamicObject*>(list[1]);
    ASSERT_NE(opaque, nullptr);
    EXPECT_GT(opaque->GetCameraDistance(), 8.0f) << "the box test stores the distance";
    // The eye is 10 units from the centre and 9.5 from the nearest box face; the bounds admit a
    // distance somewhat short of the centre's without fixing it exactly.
    EXPECT_LT(opaque->GetCameraDistance(), 10.0f);

    // A hidden root lists nothing.
    root.SetVisible(false);
    T_RenderList none;
    root.QueueForRender(none);
    EXPECT_TRUE(none.empty());
}

TEST_F(ObjectPassesTest, TheVariantDrawnIsAskedInsteadOfTheChildren) {
    LookFromFront();
    CDynamicObject root;
    root.SetName("root");
    root.AddChild(Piece("full detail", {0, 0, 0}, false));
    auto variant = std::make_unique<CDynamicObject>();
    variant->SetName("low");
    variant->AddChild(Piece("low detail", {0, 0, 0}, false));
    ASSERT_TRUE(root.AddLOD(std::move(variant)));
    // Tiny level distances: at ten units the variant is chosen.
    for (int i = 0; i < 4; ++i) root.SetLODDistance(i, 0.001f);
    T_RenderList list;
    root.QueueForRender(list);
    EXPECT_EQ(root.GetCurrentLOD(), 1);
    // The variant's children take the place of the root's own: "full detail" must not appear
    // beside them.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"low detail"}));
}

TEST_F(ObjectPassesTest, CullListsWhatTheCameraSeesWithItsShadowInTreeOrder) {
    CDynamicObject root;
    root.SetName("root");
    auto near = Piece("near", {0, 0, 0}, false);
    // Translucent on purpose: the cull list does not sort by it, and the child still follows its
    // parent.
    near->AddChild(Piece("near child", {0, 0.5f, 0}, true));
    root.AddChild(std::move(near));
    auto far = Piece("far", {0, 0, -80}, false);
    far->AddChild(Piece("far child", {0, 0, -81}, false));
    root.AddChild(std::move(far));

    // Without a camera everything takes part, at distance 0.
    T_CullList all;
    // SetUp lends no camera, so nothing is rejected. The five are root, near, near child, far and
    // far child, each parent ahead of its children.
    root.Cull(all);
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0]->GetName(), "root");
    EXPECT_EQ(all[2]->GetName(), "near child");
    EXPECT_EQ(all[4]->GetName(), "far child");

    LookFromFront();
    T_CullList seen;
    root.Cull(seen);
    std::vector<std::string> names;
    for (CBaseObject* o : seen) names.push_back(o->GetName());
    // The root is listed without having a mesh, unlike in the render list. Both far pieces lie
    // behind the eye at z = -10 and drop out.
    EXPECT_EQ(names, (std::vector<std::string>{"root", "near", "near child"}));
    // Culling lists hidden objects too: it is about the shadow, not the draw.
    root.SetVisible(false);
    T_CullList hidden;
    root.Cull(hidden);
    EXPECT_EQ(hidden.size(), 3u);
}

TEST_F(ObjectPassesTest, ShadowVolumesAreQueuedByCollisionObjectsTheCameraSees) {
    LookFromFront();
    CDynamicObject root;
    root.SetName("root");
    auto wall = Wall("wall", 0.0f, 1);
    // The 3 is the shadow parameter, read back further down.
    wall->SetShadowVolume(std::make_shared<CStaticShadowVolume>(Square()), 3);
    // Taken before the wall is moved into the tree; it stays valid because the root keeps the wall
    // to the end of the test.
    CDynamicCollisionObject* queued = wall.get();
    auto inner = Wall("inner", 0.5f, 1);
    inner->SetShadowVolume(std::make_shared<CStaticShadowVolume>(Square()));
    wall->AddChild(std::move(inner));
    root.AddChild(std::move(wall));
    root.AddChild(Piece("plain mesh", {0, 0, 0}, false));
    auto hidden = Wall("hidden", 0.0f, 1);
    hidden->SetShadowVolume(std::make_shared<CStaticShadowVolume>(Square()));
    auto holder = std::make_unique<CDynamicObject>();
    holder->AddChild(std::move(hidden));
    // Visibility counts for shadow volumes, in contrast to Cull: the volume below this hidden node
    // must not be queued.
    holder->SetVisible(false);
    root.AddChild(std::move(holder));

    std::vector<CShadowVolume*> list;
    root.RenderShadowVolume(nullptr, &list);
    // The wall and its child; the plain mesh brings no volume and the hidden wall is passed over.
    ASSERT_EQ(list.size(), 2u);
    // Setting the volume also made the wall its owner, which is how a queued volume leads back to
    // its object.
    EXPECT_EQ(list[0]->GetOwner(), queued);
    EXPECT_EQ(list[1]->GetOwner()->GetName(), "inner");
    // No list: nothing is queued, nothing breaks.
    root.RenderShadowVolume(nullptr, nullptr);

    // Releasing the volumes takes them from the collision objects of the whole tree.
    EXPECT_EQ(queued->GetShadowParameter(), 3);
    // The list above holds plain pointers and the test kept no share of the volumes, so its
    // entries must not be used after this call.
    root.ReleaseShadowVolumes();
    EXPECT_EQ(queued->GetShadowVolume(), nullptr);
    // The parameter goes back to 0 together with the volume.
    EXPECT_EQ(queued->GetShadowParameter(), 0);
    std::vector<CShadowVolume*> after;
    root.RenderShadowVolume(nullptr, &after);
    EXPECT_TRUE(after.empty());
}

TEST_F(ObjectPassesTest, RayTestReportsTheNearestHitWhateverTheChildOrder) {
    // A test that stopped at the first child hit would pass in one order and fail in the other.
    for (bool nearFirst : {true, false}) {
        SCOPED_TRACE(nearFirst);
        CDynamicObject root;
        root.SetName("root");
        auto nearWall = Wall("near", -2.0f, 5);
        auto farWall = Wall("far", 3.0f, 6);
        if (nearFirst) {
            root.AddChild(std::move(nearWall));
            root.AddChild(std::move(farWall));
        } else {
            root.AddChild(std::move(farWall));
            root.AddChild(std::move(nearWall));
        }
        // The direction comes first, then the origin. From z = -10 the near wall at -2 is 8 units
        // away and the far one at 3 is 13, both within the length of 100.
        const T_Ray ray{{0.0f, 0.0f, 1.0f}, {0.25f, 0.25f, -10.0f}};
        vector3<float> point, normal;
        std::uint16_t attribute = 0;
        ASSERT_TRUE(root.IntersectRay(ray, 100.0f, &point, &normal, &attribute, 0xFF));
        EXPECT_NEAR(point.z, -2.0f, 1e-4f);
        EXPECT_NEAR(point.x, 0.25f, 1e-4f);
        // The normal points back against the ray, as the wall's own does.
        EXPECT_NEAR(normal.z, -1.0f, 1e-4f);
        // The attribute must come from the same wall as the point: 5 is the near one's, 6 the far
        // one's.
        EXPECT_EQ(attribute, 5);
        // Too short a ray reaches neither.
        EXPECT_FALSE(root.IntersectRay(ray, 5.0f, &point, nullptr, nullptr, 0xFF));
    }
}

TEST_F(ObjectPassesTest, AnUnpickableCollisionObjectAnswersNothingNotEvenFromItsChildren) {
    auto wall = Wall("wall", 0.0f, 1);
    // Placed relative to the wall at 0, the child stands at z = -1: 9 units along the ray against
    // the wall's 10.
    wall->AddChild(Wall("child", -1.0f, 1));
    const T_Ray ray{{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -10.0f}};
    vector3<float> point;
    ASSERT_TRUE(wall->IntersectRay(ray, 100.0f, &point, nullptr, nullptr, 0xFF));
    EXPECT_NEAR(point.z, -1.0f, 1e-4f) << "the child is nearer";
    // Only the parent is switched off. The child is still pickable itself, but is reached through
    // the parent and so is not asked.
    wall->SetPickable(false);
    EXPECT_FALSE(wall->IntersectRay(ray, 100.0f, &point, nullptr, nullptr, 0xFF));
    // A plain node without children is never hit, even when its box is.
    CDynamicObject empty;
    EXPECT_FALSE(empty.IntersectRay(ray, 100.0f, &point, nullptr, nullptr, 0xFF));
}

TEST_F(ObjectPassesTest, BaseHooksAnswerAsDefaultsAndRenderAgainDrawsOnceMore) {
    struct Counting : CDynamicObject {
        // Records the arguments instead of drawing, to show what RenderAgain passes on.
        bool Render(int argument, bool translucent) override {
            calls.push_back({argument, translucent});
            return true;
        }
        std::vector<std::pair<int, bool>> calls;
    } object;
    // Called through the base type, so RenderAgain has to reach the override above by virtual
    // dispatch.
    CBaseObject& base = object;
    EXPECT_TRUE(base.RenderAgain(4, true));
    ASSERT_EQ(object.calls.size(), 1u);
    EXPECT_EQ(object.calls[0], (std::pair<int, bool>{4, true}));
    EXPECT_EQ(base.GetRenderHookCount(), 1);
    EXPECT_TRUE(base.RenderHook(nullptr));
    EXPECT_TRUE(base.TerrainHookA(0));
    base.TerrainHookB();
    base.TerrainHookC(1);
    base.UpdateHookA();
    base.UpdateHookB();
    base.UpdateHookC();
    EXPECT_TRUE(object.IsEnabled());
    CDynamicCollisionObject collision;
    EXPECT_FALSE(collision.HasCollisionExtras());
    // True here does not mean that a volume exists; callers must look at GetShadowVolume for that.
    EXPECT_TRUE(collision.CreateShadowVolume(7));
    EXPECT_EQ(collision.GetShadowVolume(), nullptr) << "nothing is built from a parameter";
    EXPECT_EQ(collision.GetCollisionType(), OBJ_COLLISION);
}

TEST_F(ObjectPassesTest, ASkeletonQueuesItselfAndItsLevelsShadowVolume) {
    LookFromFront();
    std::unique_ptr<CSkeleton> skeleton = skeltest::MakeSkeleton(skeltest::Star(3));
    skeleton->SetPosition({0.0f, 0.0f, 0.0f});
    T_RenderList list;
    // A placeholder that lets front and back be told apart: the opaque skeleton has to land before
    // it, giving skeleton, null.
    list.push_back(nullptr);
    skeleton->QueueForRender(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.front(), skeleton.get()) << "opaque: at the front";
    skeleton->SetAlpha(0.5f);
    // Queueing does not look for duplicates: the same skeleton is now in the list twice, once on
    // either side of the null.
    skeleton->QueueForRender(list);
    EXPECT_EQ(list.back(), skeleton.get()) << "see-through: at the back";

    // Without skin levels there is no volume to queue.
    std::vector<CShadowVolume*> volumes;
    skeleton->RenderShadowVolume(nullptr, &volumes);
    EXPECT_TRUE(volumes.empty());
}
