// Detail levels: adding variants, choosing one from the camera, the current level's sub-objects,
// and nodes that share their transform records by name.
#include <gtest/gtest.h>

#include <memory>

#include "Engine/Render/Camera.h"
#include "Engine/Scene/SceneManager.h"
#include "ModelTestSupport.h"

using namespace modeltest;

namespace {

T_AffineParts Plain(float x, float y, float z) {
    T_AffineParts parts;
    parts.t = {x, y, z};
    return parts;
}

// An object with two variants, each with one child named after its level.
std::unique_ptr<CDynamicObject> WithTwoVariants() {
    auto object = Make<CDynamicObject>("tank", Plain(0, 0, 0));
    object->AddChild(Make<CDynamicObject>("level0", Plain(0, 1, 0)));
    for (const char* child : {"level1", "level2"}) {
        auto variant = Make<CDynamicObject>("tank", Plain(0, 0, 0));
        variant->AddChild(Make<CDynamicObject>(child, Plain(0, 1, 0)));
        EXPECT_TRUE(object->AddLOD(std::move(variant)));
    }
    return object;
}

}  // namespace

TEST(DetailLevel, FirstThresholdNotBelowTheValueChoosesTheLevel) {
    std::unique_ptr<CDynamicObject> object = WithTwoVariants();
    // Thresholds 1, 2, 3, 4, then 1 and the largest float.
    struct Case {
        float v;
        int index;  // -1 the object itself
    } const cases[] = {
        {1.5f, 0}, {0.5f, -1}, {10.0f, 1}, {1.0f, -1}, {2.0f, 0}, {2.5f, 1}, {0.0f, -1}, {-3.0f, -1}, {3.5f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(object->SelectLODForValue(c.v), c.index);
        EXPECT_EQ(object->GetCurrentLOD(), c.index + 1);
        EXPECT_EQ(object->GetCurrentLODObject(), object->GetLOD(c.index + 1));
        EXPECT_EQ(object->GetSubObject(0)->GetName(), "level" + std::to_string(c.index + 1));
        EXPECT_EQ(object->GetSubObjectCount(), 1u);
    }
}

TEST(DetailLevel, SelectLODUsesTheCameraDistanceFieldOfViewAndSize) {
    std::unique_ptr<CDynamicObject> object = WithTwoVariants();
    // Without a scene the field of view counts as 0: the object itself.
    object->SetCameraDistance(50.0f);
    EXPECT_EQ(object->SelectLOD(), -1);

    auto* scene = new korvex::ISceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 2120.0f);
    PushSceneManager(scene);
    const vector3<float> eye{0, 0, -10}, target{0, 0, 0}, up{0, 1, 0};
    C_Camera camera(&eye, &target, &up, 1.2f, 1.0f, 1000.0f);
    scene->SetCamera(&camera);
    const float size = object->GetBoundingRadius();
    struct Case {
        float v;  // distance x field of view / (4 x size)
        int index;
    } const cases[] = {{1.5f, 0}, {0.5f, -1}, {10.0f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        object->SetCameraDistance(c.v * 4.0f * size / 1.2f);
        EXPECT_EQ(object->SelectLOD(), c.index);
    }
    // Longer first distance: 1.5 is now below the first threshold.
    object->SetLODDistance(0, 2.0f);
    EXPECT_EQ(object->GetLODThreshold(0), 2.0f);
    EXPECT_EQ(object->GetLODThreshold(3), 5.0f);
    object->SetCameraDistance(1.5f * 4.0f * size / 1.2f);
    EXPECT_EQ(object->SelectLOD(), -1);

    // Without variants the stored index stays.
    auto single = Make<CDynamicObject>("single", Plain(0, 0, 0));
    single->SetCameraDistance(1e6f);
    EXPECT_EQ(single->SelectLOD(), -1);
    EXPECT_EQ(single->GetCurrentLODObject(), single.get());
    PopSceneManager();
}

TEST(DetailLevel, LevelsByNumberAndRefusedArguments) {
    std::unique_ptr<CDynamicObject> object = WithTwoVariants();
    EXPECT_EQ(object->GetLODCount(), 3);
    EXPECT_FALSE(object->AddLOD(nullptr));
    EXPECT_EQ(object->GetLODCount(), 3);
    ASSERT_TRUE(object->SetCurrentLOD(2));
    struct Case {
        int n;
        bool valid;
    } const cases[] = {{-1, false}, {0, true}, {1, true}, {2, true}, {3, false}, {100, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(object->GetLOD(c.n) != nullptr, c.valid);
        const int before = object->GetCurrentLOD();
        EXPECT_EQ(object->SetCurrentLOD(c.n), c.valid);
        EXPECT_EQ(object->GetCurrentLOD(), c.valid ? c.n : before);
    }
    EXPECT_EQ(object->GetLOD(0), object.get());
    // Level 0 is the object itself, whose own children are searched again.
    ASSERT_TRUE(object->SetCurrentLOD(0));
    EXPECT_EQ(object->GetCurrentLODObject(), object.get());
    EXPECT_NE(object->FindChild("level0"), nullptr);
    EXPECT_EQ(object->FindChild("level1"), nullptr);
    ASSERT_TRUE(object->SetCurrentLOD(1));
    EXPECT_EQ(object->FindChild("level0"), nullptr);
    EXPECT_NE(object->FindChild("level1"), nullptr);
}

TEST(DetailLevel, AddedVariantStandsWhereTheObjectStandsAndMovesWithIt) {
    auto object = Make<CDynamicObject>("tank", Parts(5.0f, 1.0f, -2.0f, 0.4f));
    object->AddChild(Make<CDynamicObject>("turret", Plain(0, 2, 0)));
    auto variant = Make<CDynamicObject>("tank_far", Plain(0, 0, 0));
    variant->AddChild(Make<CDynamicObject>("turret", Plain(0, 9, 0)));
    CDynamicObject* far = variant.get();
    ASSERT_TRUE(object->AddLOD(std::move(variant)));
    // Placed: the object's translation and rotation; its root keeps its own record (other name).
    EXPECT_NE(far->GetNode(), object->GetNode());
    EXPECT_EQ(far->GetAffineParts().t.x, 5.0f);
    EXPECT_EQ(far->GetAffineParts().q.y, object->GetAffineParts().q.y);
    // The turrets share one record: the variant's takes the object's.
    EXPECT_EQ(far->GetChild(0)->GetNode(), object->GetChild(0)->GetNode());
    EXPECT_EQ(far->GetChild(0)->GetAffineParts().t.y, 2.0f);
    object->GetChild(0)->SetPosition({0.0f, 4.0f, 0.0f});
    EXPECT_EQ(far->GetChild(0)->GetAffineParts().t.y, 4.0f);
    // The variant is shown and hidden with the object.
    object->SetVisible(false);
    EXPECT_FALSE(far->IsVisibleFlag());
    EXPECT_FALSE(far->GetChild(0)->IsVisibleFlag());
}

TEST(DetailLevel, ShareTransformsWithPairsEquallyNamedNodes) {
    auto a = Make<CDynamicObject>("root", Plain(1, 0, 0));
    a->AddChild(Make<CDynamicObject>("arm", Plain(0, 1, 0)));
    a->AddChild(Make<CDynamicObject>("Leg", Plain(0, -1, 0)));
    auto b = Make<CDynamicObject>("root", Plain(9, 9, 9));
    b->AddChild(Make<CDynamicObject>("arm", Plain(0, 7, 0)));
    b->AddChild(Make<CDynamicObject>("leg", Plain(0, -7, 0)));
    CAffineParts* legBefore = b->GetChild(1)->GetNode();
    a->ShareTransformsWith(*b);
    EXPECT_EQ(b->GetNode(), a->GetNode());
    EXPECT_EQ(b->GetChild(0)->GetNode(), a->GetChild(0)->GetNode());
    EXPECT_EQ(b->GetChild(1)->GetNode(), legBefore) << "names compare case-sensitively";
    EXPECT_EQ(a->GetChild(0)->GetNode()->GetRefCount(), 2);
    // Each world still composes with its own parent chain.
    a->Translate({0.0f, 0.0f, 3.0f});
    EXPECT_NEAR(b->GetChild(0)->GetPosition().z, 3.0f, 1e-5f);
    EXPECT_NEAR(b->GetChild(0)->GetPosition().y, 1.0f, 1e-5f);

    std::vector<CDynamicObject*> nodes;
    a->CollectNodes(nodes);
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0], a.get());
    EXPECT_EQ(nodes[2]->GetName(), "Leg");
}
