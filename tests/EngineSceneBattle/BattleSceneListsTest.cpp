// Registration and the frame lists of the battle scene: render entries and plain objects, the water
// sides, the depth slices and their shadow casters, the lists after the device objects went.
#include <algorithm>

#include "BattleSceneTestSupport.h"

using namespace battletest;

namespace {

// The comparison is by address, so an entry counts as present only if that very object is in the
// list, not an equal one. Taking the item as a plain pointer lets one helper serve lists of
// different element types.
template <typename T>
bool Has(const std::vector<T*>& list, const void* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

// Builds its own scene instead of using the fixture's, so the values read here come from the
// constructor alone: the last argument, 2120, comes back as the object draw distance. Grass
// quality and distance are kept apart. Quality 3 gives a distance of 20, and quality 5 is stored
// as 5 while the distance stays at 20.
TEST(BattleScene, StartsWithEmptyListsAndTheInitialSettings) {
    CSceneManager scene(150.0f, 2800.0f, 250.0f, 250.0f, 2120.0f);
    EXPECT_TRUE(scene.GetMasterList().empty());
    EXPECT_EQ(scene.GetObjectDrawDistance(), 2120.0f);
    EXPECT_EQ(scene.GetWaterHeight(), 5.0f);
    EXPECT_EQ(scene.GetGrassQuality(), 1);
    EXPECT_EQ(scene.GetGrassDistance(), 100.0f);
    EXPECT_NE(scene.GetCulling(), nullptr);
    EXPECT_EQ(scene.GetField(), nullptr);
    scene.SetGrassQuality(3);
    EXPECT_EQ(scene.GetGrassDistance(), 20.0f);
    scene.SetGrassQuality(5);
    EXPECT_EQ(scene.GetGrassDistance(), 20.0f);
    EXPECT_EQ(scene.GetGrassQuality(), 5);
}

// Objects added with kind 0 or 1 get an entry in the master list, and kind 3 goes to the plain
// objects instead. The pick list takes every registration, so three objects with one registered
// twice make 3 entries, 1 plain object and 4 pick objects.
TEST_F(BattleSceneTest, KindsGoToTheirListsAndRemovalTakesTheFirstRegistration) {
    CDynamicMeshObject* a = Add(Box(0, 10, 20));
    CDynamicMeshObject* b = Add(Box(5, 10, 20), 1);
    CDynamicMeshObject* plain = Add(Box(0, 10, 40), 3);
    scene->AddObject(a, 0, 7);  // a second registration of the same object
    ASSERT_EQ(scene->GetMasterList().size(), 3u);
    EXPECT_EQ(scene->GetPlainObjects(), std::vector<CDynamicObject*>{plain});
    EXPECT_EQ(scene->GetPickObjects().size(), 4u);
    EXPECT_EQ(scene->GetMasterList()[2]->GetExtra(), 7);

    scene->RemoveObject(a, 0);
    ASSERT_EQ(scene->GetMasterList().size(), 2u);
    // The second registration of a is what is left of it, and b moved into the hole.
    int left = 0;
    // Counted by searching rather than by index, because a removal may change the order of the
    // entries that stay.
    for (const auto& e : scene->GetMasterList()) left += e->GetObject() == a;
    EXPECT_EQ(left, 1);
    for (const auto& e : scene->GetMasterList())
        if (e->GetObject() == a) {
            // The extra value 7 was given only to the second registration, so it proves that the
            // first one was removed.
            EXPECT_EQ(e->GetExtra(), 7);
        }
    scene->RemoveObject(plain, 3);
    EXPECT_TRUE(scene->GetPlainObjects().empty());
    scene->RemoveObject(b, 1);
    // One call takes away one registration, so an object added twice has to be removed twice
    // before the scene lets go of it.
    scene->RemoveObject(a, 0);
    EXPECT_TRUE(scene->GetMasterList().empty());
    EXPECT_TRUE(scene->GetPickObjects().empty());
    objects.clear();
}

TEST_F(BattleSceneTest, EntriesAreSortedIntoWaterSidesSlicesAndCasters) {
    // The water is at 5: above, below, across.
    CDynamicMeshObject* above = Add(Box(0, 10, 15));
    CDynamicMeshObject* below = Add(Box(0, 2, 15, 0.5f));
    CDynamicMeshObject* across = Add(Box(2, 5, 15));
    // Slice 2 only, across slices 1 and 2, beyond 300, and a large one.
    CDynamicMeshObject* mid = Add(Box(0, 10, 70));
    CDynamicMeshObject* straddle = Add(Box(0, 10, 31, 3.0f));
    CDynamicMeshObject* far = Add(Box(0, 10, 400));
    CDynamicMeshObject* large = Add(Box(0, 10, 200, 20.0f));
    CDynamicMeshObject* behind = Add(Box(0, 10, -50));
    // Set explicitly, so that the box's absence from caster lists 1 to 3 below cannot come from a
    // cleared shadow flag.
    far->SetCastShadow(true);
    scene->BuildFrameLists();

    EXPECT_TRUE(Has(scene->GetAboveWater(), scene->GetMasterList()[0].get()));
    // The frame lists hold entries, not objects, so each box is first traced to its entry. An
    // object that was never registered gives null.
    auto entryOf = [&](CDynamicObject* o) -> SceneRenderEntry* {
        for (const auto& e : scene->GetMasterList())
            if (e->GetObject() == o) return e.get();
        return nullptr;
    };
    EXPECT_TRUE(Has(scene->GetAboveWater(), entryOf(above)));
    EXPECT_FALSE(Has(scene->GetBelowWater(), entryOf(above)));
    EXPECT_TRUE(Has(scene->GetBelowWater(), entryOf(below)));
    EXPECT_FALSE(Has(scene->GetAboveWater(), entryOf(below)));
    EXPECT_TRUE(Has(scene->GetAboveWater(), entryOf(across)));
    EXPECT_TRUE(Has(scene->GetBelowWater(), entryOf(across)));

    EXPECT_TRUE(Has(scene->GetSliceA(1), entryOf(above)));
    EXPECT_FALSE(Has(scene->GetSliceA(2), entryOf(above)));
    EXPECT_TRUE(Has(scene->GetCasters(1), entryOf(above)));
    EXPECT_TRUE(Has(scene->GetSliceA(2), entryOf(mid)));
    EXPECT_FALSE(Has(scene->GetSliceA(1), entryOf(mid)));
    EXPECT_TRUE(Has(scene->GetCasters(2), entryOf(mid)));
    EXPECT_TRUE(Has(scene->GetSliceA(1), entryOf(straddle)));
    EXPECT_TRUE(Has(scene->GetSliceA(2), entryOf(straddle)));
    EXPECT_TRUE(Has(scene->GetSliceA(4), entryOf(far)));
    for (int c = 1; c <= 3; ++c) EXPECT_FALSE(Has(scene->GetCasters(c), entryOf(far))) << c;
    // Size counts as well as depth: this box at 200 is in slices 1 to 3 and their casters, while
    // the small box at 70 stays out of slice 1.
    for (int s = 1; s <= 3; ++s) {
        EXPECT_TRUE(Has(scene->GetSliceA(s), entryOf(large))) << s;
        EXPECT_TRUE(Has(scene->GetCasters(s), entryOf(large))) << s;
    }
    EXPECT_FALSE(Has(scene->GetSliceA(4), entryOf(large)));
    // Behind the camera: seen by nobody.
    EXPECT_FALSE(Has(scene->GetVisibleA(), entryOf(behind)));
    EXPECT_TRUE(Has(scene->GetVisibleA(), entryOf(far)));
    EXPECT_TRUE(Has(scene->GetNearReflection(), entryOf(mid)));
    EXPECT_FALSE(Has(scene->GetNearReflection(), entryOf(below)));

    // Without shadow maps nothing is sliced.
    scene->SetRenderOptions(0x10);
    // The lists are a snapshot of the last build, so the new option shows only after building
    // again. The visible list does not depend on the shadow maps and stays filled.
    scene->BuildFrameLists();
    for (int s = 1; s <= 4; ++s) EXPECT_TRUE(scene->GetSliceA(s).empty()) << s;
    EXPECT_FALSE(scene->GetVisibleA().empty());
}

// Both boxes are registered and lie straight ahead, so distance alone separates them: the one at
// 2500 is dropped and the one at 100 stays.
TEST_F(BattleSceneTest, TheObjectDrawDistanceDropsFarEntries) {
    CDynamicMeshObject* far = Add(Box(0, 10, 2500));
    CDynamicMeshObject* nearer = Add(Box(0, 10, 100));
    scene->BuildFrameLists();
    ASSERT_EQ(scene->GetVisibleA().size(), 1u);
    EXPECT_EQ(scene->GetVisibleA()[0]->GetObject(), nearer);
    (void)far;
}

TEST_F(BattleSceneTest, ListsAreEmptyAfterTheReleaseAndTheEntriesComeBackWithTheRestore) {
    LoadField();
    CDynamicMeshObject* a = Add(Box(0, 10, 20));
    Add(Box(0, 10, 70));
    // Rendering builds the frame lists itself, so no separate build is needed before reading them.
    scene->Render(0);
    ASSERT_EQ(scene->GetVisibleA().size(), 2u);

    scene->ReleaseDeviceObjects();
    EXPECT_TRUE(scene->GetMasterList().empty());
    EXPECT_TRUE(scene->GetVisibleA().empty());
    EXPECT_TRUE(scene->GetVisibleB().empty());
    EXPECT_TRUE(scene->GetAboveWater().empty());
    EXPECT_TRUE(scene->GetNearReflection().empty());
    for (int s = 1; s <= 4; ++s) EXPECT_TRUE(scene->GetSliceA(s).empty()) << s;
    for (int c = 1; c <= 3; ++c) EXPECT_TRUE(scene->GetCasters(c).empty()) << c;
    EXPECT_EQ(scene->GetCulling(), nullptr);
    // Removing, building and drawing with no entries touch nothing that went.
    scene->RemoveObject(a, 0);
    scene->BuildFrameLists();
    scene->Render(0);
    EXPECT_TRUE(scene->GetVisibleA().empty());
    // The field stays with the scene.
    EXPECT_NE(scene->GetField(), nullptr);

    scene->RestoreDeviceObjects();
    ASSERT_EQ(scene->GetMasterList().size(), 1u);
    scene->Render(0);
    EXPECT_EQ(scene->GetVisibleA().size(), 1u);
    EXPECT_NE(scene->GetCulling(), nullptr);
}

TEST_F(BattleSceneTest, RaysHitTheTerrainTheWaterAndObjects) {
    LoadField();
    CDynamicMeshObject* box = Add(Box(10, 10, 10));
    // A ray is given as its direction first and its origin second. This one starts at height 50
    // and points straight down, so ground at height 2 is hit after 48.
    const vector3<float> down[2] = {{0.0f, -1.0f, 0.0f}, {20.0f, 50.0f, 20.0f}};
    CSceneManager::RayResult result;
    // With a null result and a default mask the answer is -1, which is distinct from the 0 of a
    // ray that hits nothing.
    EXPECT_EQ(scene->IntersectRay(down, 1000.0f, nullptr, {}, nullptr), -1);
    CSceneManager::RayMask terrain;
    terrain.tests = 1;
    EXPECT_EQ(scene->IntersectRay(down, 1000.0f, &result, terrain, nullptr), 1);
    EXPECT_NEAR(result.point.y, 2.0f, 0.05f);
    EXPECT_NEAR(result.distance, 48.0f, 0.05f);
    const vector3<float> onBox[2] = {{0.0f, -1.0f, 0.0f}, {10.0f, 50.0f, 10.0f}};
    CSceneManager::RayMask objectsOnly;
    objectsOnly.tests = 4;
    // The mask bit and the answer are different numbers: bit 4 asks for objects and a hit on one
    // answers 3. The box is centred at height 10 and its top is at 11, so the distance is 50 - 11
    // = 39.
    EXPECT_EQ(scene->IntersectRay(onBox, 1000.0f, &result, objectsOnly, nullptr), 3);
    EXPECT_EQ(result.object, box);
    EXPECT_NEAR(result.distance, 39.0f, 0.01f);
    // The last argument leaves one object out of the test. The same result is reused on purpose: a
    // miss has to clear the object left there by the hit before.
    EXPECT_EQ(scene->IntersectRay(onBox, 1000.0f, &result, objectsOnly, box), 0);
    EXPECT_EQ(result.object, nullptr);
}
