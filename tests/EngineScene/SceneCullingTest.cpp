// Scene culling: the box tree and the per-entry tests against a brute-force frustum test, tree
// rebuilds when the static set changes, one computation per camera and frame, and removals made
// after the scene's update.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "Engine/Render/Camera.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/RenderEntry.h"
#include "Engine/Scene/SceneCulling.h"
#include "LogCapture.h"

namespace {

// Objects and their entries, owned together.
struct Scene {
    std::vector<std::unique_ptr<CDynamicMeshObject>> objects;
    std::vector<std::unique_ptr<SceneRenderEntry>> entries;

    SceneRenderEntry* Add(const vector3<float>& at, const vector3<float>& half, int extra) {
        auto object = std::make_unique<CDynamicMeshObject>();
        T_AffineParts parts;
        parts.t = at;
        object->SetAffineParts(parts);
        object->SetMeshBox(half, -half);
        entries.push_back(std::make_unique<SceneRenderEntry>(object.get(), extra));
        objects.push_back(std::move(object));
        return entries.back().get();
    }
};

void Random(Scene& scene, SceneCulling& culling, int staticCount, int movingCount, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> pos(-800.0f, 800.0f);
    std::uniform_real_distribution<float> height(-20.0f, 60.0f);
    std::uniform_real_distribution<float> size(0.2f, 12.0f);
    for (int i = 0; i < staticCount + movingCount; ++i) {
        const vector3<float> at{pos(rng), height(rng), pos(rng)};
        const vector3<float> half{size(rng), size(rng), size(rng)};
        SceneRenderEntry* e = scene.Add(at, half, i < staticCount ? 0 : 1 + i % 3);
        ASSERT_EQ(culling.AddEntry(e), 0);
    }
}

C_Camera MakeCamera(vector3<float> eye, vector3<float> target, float fov, float zFar) {
    const vector3<float> up{0.0f, 1.0f, 0.0f};
    C_Camera camera(&eye, &target, &up, fov, 1.0f, zFar);
    camera.Update();
    return camera;
}

// The camera the culling tests with: pulled back along its view.
C_Camera PulledBack(const C_Camera& camera) {
    C_Camera copy(camera);
    vector3<float> d = copy.GetTarget() - copy.GetPosition();
    d.SafeNormalize();
    const vector3<float> eye = copy.GetPosition() - d * SceneCulling::kPullBack;
    const vector3<float> target = copy.GetTarget() - d * SceneCulling::kPullBack;
    copy.SetPosition(&eye);
    copy.SetTarget(&target);
    copy.Update();
    return copy;
}

// Brute force: seen unless all eight corners lie behind one plane.
bool Seen(const C_Camera& camera, const T_BBox2& box) {
    for (int p = 0; p < CAMERA_PLANE_COUNT; ++p) {
        int behind = 0;
        for (int i = 0; i < 8; ++i) {
            const vector3<float> c{(i & 1) ? box.min.x : box.max.x, (i & 2) ? box.min.y : box.max.y,
                                   (i & 4) ? box.min.z : box.max.z};
            if (camera.GetPlane(p).Evaluate(c) < 0.0f) ++behind;
        }
        if (behind == 8) return false;
    }
    return true;
}

struct CameraCase {
    vector3<float> eye;
    vector3<float> target;
    float fov;
    float zFar;
};

const CameraCase kCameras[] = {
    {{0.0f, 40.0f, -300.0f}, {50.0f, 0.0f, 100.0f}, 1.2f, 700.0f},
    {{200.0f, 300.0f, 200.0f}, {0.0f, 0.0f, 0.0f}, 0.8f, 2000.0f},
    {{-500.0f, 5.0f, 600.0f}, {-400.0f, 5.0f, 500.0f}, 1.6f, 400.0f},
    {{0.0f, 900.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 1.0f, 5000.0f},  // looking down on everything
    {{0.0f, 10.0f, 0.0f}, {0.0f, 10.0f, 1.0f}, 0.3f, 50.0f},    // a narrow, short view
};

// Every tree cell holds its entries' boxes and its children split its range in order.
void CheckCell(const SceneCullingCell& cell, const SceneCulling& culling) {
    EXPECT_EQ(cell.GetEnd(), cell.GetFirst() + cell.GetCount());
    for (int i = cell.GetFirst(); i < cell.GetEnd(); ++i) {
        const T_BBox2 b = SceneEntryBox(culling.GetStaticEntries()[static_cast<std::size_t>(i)]);
        EXPECT_LE(b.max.x, cell.GetBox().max.x);
        EXPECT_LE(b.max.y, cell.GetBox().max.y);
        EXPECT_LE(b.max.z, cell.GetBox().max.z);
        EXPECT_GE(b.min.x, cell.GetBox().min.x);
        EXPECT_GE(b.min.y, cell.GetBox().min.y);
        EXPECT_GE(b.min.z, cell.GetBox().min.z);
    }
    if (cell.GetChildren().empty()) return;
    EXPECT_GE(cell.GetCount(), 8);
    EXPECT_LE(cell.GetChildren().size(), 4u);
    int at = cell.GetFirst();
    for (const auto& child : cell.GetChildren()) {
        EXPECT_EQ(child->GetFirst(), at);
        EXPECT_GT(child->GetCount(), 0);
        EXPECT_LT(child->GetCount(), cell.GetCount());
        at = child->GetEnd();
        CheckCell(*child, culling);
    }
    EXPECT_EQ(at, cell.GetEnd());
}

}  // namespace

TEST(SceneCulling, AgreesWithBruteForceOnThousandsOfRandomEntries) {
    Scene scene;
    SceneCulling culling;
    Random(scene, culling, 4000, 1000, 1723);
    ASSERT_EQ(culling.RebuildIfDirty(), 0);
    ASSERT_TRUE(culling.IsBuilt());
    ASSERT_NE(culling.GetRoot(), nullptr);
    EXPECT_FALSE(culling.GetRoot()->GetChildren().empty());
    CheckCell(*culling.GetRoot(), culling);

    std::uint32_t frame = 1;
    for (const CameraCase& c : kCameras) {
        SCOPED_TRACE(testing::Message() << "camera at " << c.eye.x << "," << c.eye.y << "," << c.eye.z);
        const C_Camera camera = MakeCamera(c.eye, c.target, c.fov, c.zFar);
        const C_Camera reference = PulledBack(camera);
        ASSERT_EQ(culling.ComputeVisibility(&camera, frame++), 0);
        int staticSeen = 0;
        int movingSeen = 0;
        int mismatches = 0;
        for (SceneRenderEntry* e : culling.GetStaticEntries()) {
            const bool seen = Seen(reference, SceneEntryBox(e));
            staticSeen += seen;
            mismatches += e->GetState() != (seen ? 1 : -1);
        }
        for (SceneRenderEntry* e : culling.GetMovingEntries()) {
            const bool seen = Seen(reference, SceneEntryBox(e));
            movingSeen += seen;
            mismatches += e->GetState() != (seen ? 1 : -1);
        }
        EXPECT_EQ(mismatches, 0);
        const SceneCullingVisibility* record = culling.FindVisibility(&camera);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->visibleCount, staticSeen);
        EXPECT_EQ(record->movingVisible, movingSeen);
    }
    // The cases see some and miss some, so both answers are checked.
    const C_Camera first = MakeCamera(kCameras[0].eye, kCameras[0].target, kCameras[0].fov, kCameras[0].zFar);
    ASSERT_EQ(culling.ComputeVisibility(&first, 100), 0);
    const int v = culling.FindVisibility(&first)->visibleCount;
    EXPECT_GT(v, 0);
    EXPECT_LT(v, 4000);
    // The tree spares most of the single-entry tests.
    EXPECT_LT(culling.FindVisibility(&first)->entryTests, 4000 / 2 + 1000);
}

TEST(SceneCulling, MovedEntriesAreTestedWhereTheyAreNow) {
    Scene scene;
    SceneCulling culling;
    const C_Camera camera = MakeCamera({0.0f, 0.0f, -100.0f}, {0.0f, 0.0f, 0.0f}, 1.0f, 500.0f);
    SceneRenderEntry* moving = scene.Add({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, 1);
    SceneRenderEntry* still = scene.Add({0.0f, 0.0f, 10.0f}, {1.0f, 1.0f, 1.0f}, 0);
    culling.AddEntry(moving);
    culling.AddEntry(still);
    culling.ComputeVisibility(&camera, 1);
    EXPECT_EQ(moving->GetState(), 1);
    EXPECT_EQ(still->GetState(), 1);
    moving->GetObject()->SetPosition({0.0f, 0.0f, -1000.0f});  // behind the camera
    culling.ComputeVisibility(&camera, 2);
    EXPECT_EQ(moving->GetState(), -1);
    EXPECT_EQ(still->GetState(), 1);
}

TEST(SceneCulling, SmallAndUnsplittableSetsStayOneLeaf) {
    struct Case {
        const char* name;
        int count;
        bool sameSpot;
    };
    for (const Case& c : {Case{"seven apart", 7, false}, Case{"eight in one spot", 8, true},
                          Case{"forty in one spot", 40, true}}) {
        SCOPED_TRACE(c.name);
        Scene scene;
        SceneCulling culling;
        for (int i = 0; i < c.count; ++i)
            culling.AddEntry(scene.Add({c.sameSpot ? 5.0f : 30.0f * i, 0.0f, 20.0f}, {1.0f, 1.0f, 1.0f}, 0));
        culling.RebuildIfDirty();
        ASSERT_NE(culling.GetRoot(), nullptr);
        EXPECT_TRUE(culling.GetRoot()->GetChildren().empty());
        EXPECT_EQ(culling.GetRoot()->GetCount(), c.count);
        // Crossing the root, every entry is tested on its own.
        const C_Camera camera = MakeCamera({5.0f, 0.0f, -50.0f}, {5.0f, 0.0f, 20.0f}, 0.5f, 300.0f);
        culling.ComputeVisibility(&camera, 1);
        const C_Camera reference = PulledBack(camera);
        for (SceneRenderEntry* e : culling.GetStaticEntries())
            EXPECT_EQ(e->GetState(), Seen(reference, SceneEntryBox(e)) ? 1 : -1);
    }
}

TEST(SceneCulling, TreeIsRebuiltOnlyWhenTheStaticSetChanges) {
    Scene scene;
    SceneCulling culling;
    EXPECT_FALSE(culling.IsDirty());
    EXPECT_FALSE(culling.IsBuilt());
    Random(scene, culling, 300, 0, 7);
    EXPECT_TRUE(culling.IsDirty());
    culling.RebuildIfDirty();
    EXPECT_EQ(culling.GetBuildCount(), 1);
    EXPECT_FALSE(culling.IsDirty());
    culling.RebuildIfDirty();
    EXPECT_EQ(culling.GetBuildCount(), 1);

    // Moving entries come and go without touching the tree.
    SceneRenderEntry* moving = scene.Add({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, 2);
    culling.AddEntry(moving);
    EXPECT_FALSE(culling.IsDirty());
    EXPECT_EQ(culling.RemoveEntry(moving), 0);
    EXPECT_FALSE(culling.IsDirty());

    // Removing a static entry and adding it again leaves the tree to build again.
    SceneRenderEntry* some = culling.GetStaticEntries()[10];
    EXPECT_EQ(culling.RemoveEntry(some), 0);
    EXPECT_EQ(culling.GetStaticEntries().size(), 299u);
    EXPECT_EQ(culling.AddEntry(some), 0);
    EXPECT_TRUE(culling.IsDirty());
    culling.RebuildIfDirty();
    EXPECT_EQ(culling.GetBuildCount(), 2);
    EXPECT_EQ(culling.GetRoot()->GetCount(), 300);
    CheckCell(*culling.GetRoot(), culling);

    // A visibility computation builds a tree that is due, and only that.
    const C_Camera camera = MakeCamera({0.0f, 100.0f, -900.0f}, {0.0f, 0.0f, 0.0f}, 1.2f, 3000.0f);
    culling.ComputeVisibility(&camera, 1);
    EXPECT_EQ(culling.GetBuildCount(), 2);
    culling.AddEntry(scene.Add({1.0f, 2.0f, 3.0f}, {1.0f, 1.0f, 1.0f}, 0));
    culling.ComputeVisibility(&camera, 2);
    EXPECT_EQ(culling.GetBuildCount(), 3);
    EXPECT_EQ(culling.GetRoot()->GetCount(), 301);
}

TEST(SceneCulling, EachCameraIsComputedAtMostOncePerFrame) {
    Scene scene;
    SceneCulling culling;
    Random(scene, culling, 500, 100, 99);
    const C_Camera a = MakeCamera({0.0f, 40.0f, -300.0f}, {50.0f, 0.0f, 100.0f}, 1.2f, 700.0f);
    const C_Camera b = MakeCamera({0.0f, 40.0f, 300.0f}, {0.0f, 0.0f, 0.0f}, 1.2f, 700.0f);

    culling.ComputeVisibility(&a, 7);
    EXPECT_EQ(culling.GetComputeCount(), 1);
    // Scribble over the states: a second call in the same frame must leave them alone.
    std::vector<int> before;
    for (const auto& e : scene.entries) {
        before.push_back(e->GetState());
        e->SetState(5);
    }
    culling.ComputeVisibility(&a, 7);
    EXPECT_EQ(culling.GetComputeCount(), 1);
    for (const auto& e : scene.entries) EXPECT_EQ(e->GetState(), 5);

    // Another camera gets its own record and its own computation.
    culling.ComputeVisibility(&b, 7);
    EXPECT_EQ(culling.GetComputeCount(), 2);
    EXPECT_EQ(culling.GetVisibilityCount(), 2u);
    EXPECT_NE(culling.FindVisibility(&a), culling.FindVisibility(&b));
    EXPECT_EQ(culling.FindVisibility(&b)->frame, 7u);

    // The next frame computes camera a again, with the same answers as before.
    culling.ComputeVisibility(&a, 8);
    EXPECT_EQ(culling.GetComputeCount(), 3);
    EXPECT_EQ(culling.GetVisibilityCount(), 2u);
    for (std::size_t i = 0; i < scene.entries.size(); ++i) EXPECT_EQ(scene.entries[i]->GetState(), before[i]) << i;
}

TEST(SceneCulling, EntriesWithStateZeroAreNeverChanged) {
    Scene scene;
    SceneCulling culling;
    Random(scene, culling, 400, 100, 3);
    for (std::size_t i = 0; i < scene.entries.size(); i += 3) scene.entries[i]->SetState(0);
    const C_Camera camera = MakeCamera({0.0f, 40.0f, -300.0f}, {50.0f, 0.0f, 100.0f}, 1.2f, 700.0f);
    culling.ComputeVisibility(&camera, 1);
    int changed = 0;
    for (std::size_t i = 0; i < scene.entries.size(); ++i) {
        if (i % 3 == 0) EXPECT_EQ(scene.entries[i]->GetState(), 0) << i;
        else changed += scene.entries[i]->GetState() != 0;
    }
    EXPECT_GT(changed, 0);
}

// The scene rebuilds in its update and culls in its render; an object removed in between (a unit
// destroyed by a script, say) must not be reached through the tree, whose ranges were made for
// the array before the removal.
TEST(SceneCulling, RemovalAfterTheRebuildLeavesNoDanglingEntry) {
    Scene scene;
    SceneCulling culling;
    Random(scene, culling, 600, 50, 42);
    culling.RebuildIfDirty();  // the update

    // Remove a spread of static entries and one moving entry, then free them as the scene would.
    std::vector<SceneRenderEntry*> removed;
    for (std::size_t i = 0; i < 600; i += 37) removed.push_back(scene.entries[i].get());
    removed.push_back(scene.entries[620].get());
    for (SceneRenderEntry* e : removed) ASSERT_EQ(culling.RemoveEntry(e), 0);
    EXPECT_EQ(culling.RemoveEntry(removed.front()), -1);
    for (auto& e : scene.entries) {
        for (SceneRenderEntry* r : removed) {
            if (e.get() == r) e.reset();
        }
    }
    // Freed memory cannot be watched; the survivors must all be right and the tree must span
    // exactly the array that is left.
    const C_Camera camera = MakeCamera({0.0f, 60.0f, -700.0f}, {0.0f, 0.0f, 0.0f}, 1.4f, 1500.0f);
    ASSERT_EQ(culling.ComputeVisibility(&camera, 1), 0);  // the render
    ASSERT_NE(culling.GetRoot(), nullptr);
    EXPECT_EQ(culling.GetRoot()->GetCount(), static_cast<int>(culling.GetStaticEntries().size()));
    CheckCell(*culling.GetRoot(), culling);
    const C_Camera reference = PulledBack(camera);
    for (const auto* list : {&culling.GetStaticEntries(), &culling.GetMovingEntries()}) {
        for (SceneRenderEntry* e : *list) EXPECT_EQ(e->GetState(), Seen(reference, SceneEntryBox(e)) ? 1 : -1);
    }
}

TEST(SceneCulling, BadInputIsRefused) {
    testsupport::LogCapture log;
    SceneCulling culling;
    EXPECT_EQ(culling.AddEntry(nullptr), -1);
    SceneRenderEntry orphan(nullptr, 0);
    EXPECT_EQ(culling.AddEntry(&orphan), -1);
    EXPECT_TRUE(culling.GetStaticEntries().empty());
    EXPECT_EQ(culling.RemoveEntry(&orphan), -1);
    EXPECT_EQ(culling.ComputeVisibility(nullptr, 1), -1);
    EXPECT_EQ(log.Count("Render entry without an object refused"), 2u);
    EXPECT_EQ(log.Count("No camera to cull with"), 1u);
    // An empty scene culls to nothing.
    const C_Camera camera = MakeCamera({0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 0.0f}, 1.0f, 100.0f);
    EXPECT_EQ(culling.ComputeVisibility(&camera, 1), 0);
    EXPECT_EQ(culling.FindVisibility(&camera)->visibleCount, 0);
}
