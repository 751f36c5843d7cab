// Playing animations on bone trees and skeletons: shared controls and locks, posing against
// matrices worked out by hand for a three-bone chain, the blend-in weight, root motion, the
// distance-thinned update and the per-bone control questions.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/AnimControl.h"
#include "Engine/Scene/AnimationLibrary.h"
#include "Engine/Scene/ModelWriter.h"
#include "Engine/Scene/ObjectFactory.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Scene/Skeleton.h"
#include "EngineScene/AnimationTestSupport.h"
#include "SkeletonTestSupport.h"

using animtest::V;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTolerance = 1e-4f;

// A rotation about z by degrees.
_TQUATERNION Rz(float degrees) {
    _TQUATERNION q;
    q.FromAxisAngle({0.0f, 0.0f, 1.0f}, degrees * kPi / 180.0f);
    return q;
}

// The same rotation whatever the sign of the quaternion.
void ExpectSameRotation(const _TQUATERNION& a, const _TQUATERNION& b, const char* what) {
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    EXPECT_NEAR(std::fabs(dot), 1.0f, kTolerance) << what;
}

void ExpectNear(const vector3<float>& a, const vector3<float>& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, kTolerance) << what;
    EXPECT_NEAR(a.y, b.y, kTolerance) << what;
    EXPECT_NEAR(a.z, b.z, kTolerance) << what;
}

vector3<float> Translation(const T_Matrix44& m) { return {m.m41, m.m42, m.m43}; }

// Root, spine and head in a chain.
std::vector<skeltest::BoneSpec> Chain() { return {{"Bip01", 1}, {"Bip01 Spine", 1}, {"Bip01 Head", 0}}; }

// Two keys per bone, one frame apart: key 0 turns the root 90 degrees and the spine 90, key 1
// turns the spine and the head 90. The root track also moves, which the root bone must ignore.
std::unique_ptr<CAnimation> TwoKeys() {
    auto animation = std::make_unique<CAnimation>();
    animation->SetVersion(411);
    animation->SetFrameCount(2);
    const float angles[3][2] = {{90.0f, 0.0f}, {90.0f, 90.0f}, {0.0f, 90.0f}};
    const vector3<float> positions[3][2] = {
        {V(5, 7, 9), V(6, 8, 10)}, {V(0, 2, 0), V(1, 2, 0)}, {V(0, 3, 0), V(0, 3, 0)}};
    for (int bone = 0; bone < 3; ++bone) {
        AnimationTrack track;
        track.flags = ANIMCHANNEL_ROTATION | ANIMCHANNEL_POSITION;
        for (std::uint16_t key = 0; key < 2; ++key) {
            const _TQUATERNION q = Rz(angles[bone][key]);
            track.AddKey(key, &q, &positions[bone][key]);
        }
        animation->BoneTracks().push_back(std::move(track));
    }
    return animation;
}

// Ten frames of a walk: the root track travels x = 2f, y = 1 + f / 10, z = -f.
std::unique_ptr<CAnimation> Walk() {
    auto animation = std::make_unique<CAnimation>();
    animation->SetVersion(411);
    animation->SetFrameCount(10);
    AnimationTrack root;
    root.flags = ANIMCHANNEL_ROTATION | ANIMCHANNEL_POSITION;
    for (std::uint16_t f = 0; f < 10; ++f) {
        const _TQUATERNION q;
        const vector3<float> p = V(2.0f * f, 1.0f + 0.1f * f, -1.0f * f);
        root.AddKey(f, &q, &p);
    }
    animation->BoneTracks().push_back(std::move(root));
    return animation;
}

class SkeletonAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_live = CAnimControl::GetLiveCount();
        m_scene = new korvex::ISceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 2120.0f);
        InitKorvexSystem(new CResourceManager(), m_scene, new CObjectFactory());
        GetAnimationLibrary()->SetAnimation(0, 1, TwoKeys());
        GetAnimationLibrary()->SetAnimation(0, 2, Walk());
        m_skeleton = skeltest::MakeSkeleton(Chain());
        m_skeleton->SetPosition({10.0f, 0.0f, 0.0f});
    }
    void TearDown() override {
        m_skeleton.reset();
        ReleaseKorvexSystem();
        EXPECT_EQ(CAnimControl::GetLiveCount(), m_live);
    }
    CBone* Bone(int i) { return m_skeleton->GetBoneByIndex(i); }
    // The next scene frame, then the per-frame update with posing.
    void NextFrame() {
        m_scene->IncrementFrameCount();
        m_skeleton->BuildMatrix(true);
    }

    korvex::ISceneManager* m_scene = nullptr;
    std::unique_ptr<CSkeleton> m_skeleton;
    int m_live = 0;
};

TEST_F(SkeletonAnimationTest, ChainIsPosedToTheHandWorkedMatrices) {
    ASSERT_TRUE(m_skeleton->PlayAnimation(1, 0, 30.0f));
    // Skin = inverse bind (a translation by -(0.5 i, i, -0.25 i)) times world.
    const struct {
        float time;
        vector3<float> spine, head, headSkin;
        float headAngle;
    } cases[] = {
        // Root turned 90 at (10, 0, 0); the spine 2 up in it lands at (12, 0, 0) and turns the head
        // 180 in all, 3 up in the spine's frame is 3 down.
        {0.0f, V(12, 0, 0), V(12, -3, 0), V(13, -1, 0.5f), 180.0f},
        {1.0f, V(11, 2, 0), V(14, 2, 0), V(15, 4, 0.5f), 180.0f},
    };
    for (const auto& c : cases) {
        m_skeleton->SetAnimationTime(c.time);
        m_skeleton->GetRootBone()->Update(true);
        ExpectNear(Translation(Bone(0)->GetWorldMatrix()), V(10, 0, 0), "root");
        ExpectNear(Bone(1)->GetWorldPosition(), c.spine, "spine");
        ExpectNear(Bone(2)->GetWorldPosition(), c.head, "head");
        ExpectNear(Translation(Bone(2)->GetSkinningMatrix()), c.headSkin, "head skin");
        ExpectSameRotation(Bone(2)->GetWorldRotation(), Rz(c.headAngle), "head world rotation");
        // The head's world rotation matrix: 180 degrees about z.
        const T_Matrix44& w = Bone(2)->GetWorldMatrix();
        EXPECT_NEAR(w.m11, -1.0f, kTolerance);
        EXPECT_NEAR(w.m22, -1.0f, kTolerance);
        EXPECT_NEAR(w.m33, 1.0f, kTolerance);
        // The root track moved; the root bone did not.
        ExpectNear(Bone(0)->m_posePosition, V(0, 0, 0), "root pose position");
        ExpectNear(Bone(0)->GetPoseParts().t, V(0, 0, 0), "root pose parts");
    }
    // Half way: the keys' positions blended linearly, the rotations by BlendQuaternions and then
    // brought back to unit length, so the pose is 45 degrees and its matrix stays rigid.
    m_skeleton->SetAnimationTime(0.5f);
    m_skeleton->GetRootBone()->Update(true);
    ExpectNear(Bone(1)->m_posePosition, V(0.5f, 2, 0), "spine half way");
    const _TQUATERNION half = BlendQuaternions(Rz(90.0f), Rz(0.0f), 0.5f);
    const float length = std::sqrt(half.z * half.z + half.w * half.w);
    ASSERT_LT(length, 0.99f);  // the blend alone is short
    EXPECT_FLOAT_EQ(Bone(0)->m_poseRotation.z, half.z / length);
    EXPECT_FLOAT_EQ(Bone(0)->m_poseRotation.w, half.w / length);
    ExpectSameRotation(Bone(0)->m_poseRotation, Rz(45.0f), "root half way");
    const T_Matrix44& local = Bone(0)->GetLocalMatrix();
    EXPECT_NEAR(local.m11 * local.m11 + local.m12 * local.m12 + local.m13 * local.m13, 1.0f, kTolerance);
}

TEST_F(SkeletonAnimationTest, ALoadedSkeletonStandsInItsRestPoseAndPlays) {
    CModelWriter writer(411);
    writer.AddObject(*m_skeleton);
    ASSERT_TRUE(writer.IsValid());
    const auto objects = modeltest::ReadBytes(writer.GetBytes());
    ASSERT_EQ(objects.size(), 1u);
    ASSERT_EQ(objects[0]->GetObjectType(), OBJ_SKELETON);
    auto* read = static_cast<CSkeleton*>(objects[0].get());
    const CBone* root = read->GetRootBone();
    // The rest track of the root is (0, 1, 0); the root stands at the object's own origin.
    ExpectNear(root->GetRestParts().t, V(0, 1, 0), "root rest");
    ExpectNear(root->m_posePosition, V(0, 0, 0), "root pose");
    ExpectNear(Translation(root->GetWorldMatrix()), read->GetPosition(), "root world");
    ExpectNear(read->GetBoneByIndex(1)->m_posePosition, read->GetBoneByIndex(1)->GetRestParts().t, "spine");
    ASSERT_TRUE(read->PlayAnimation(1, 0, 30.0f));
    read->SetPosition({10.0f, 0.0f, 0.0f});
    read->SetRotation(_TQUATERNION());
    read->SetScale({1.0f, 1.0f, 1.0f});
    read->GetRootBone()->Update(true);
    ExpectNear(read->GetBoneByIndex(2)->GetWorldPosition(), V(12, -3, 0), "head of the read skeleton");
}

TEST_F(SkeletonAnimationTest, ExtraRotationGoesOnTheLeftAndWorldRotationTakesTheSkeletons) {
    ASSERT_TRUE(m_skeleton->PlayAnimation(1, 0, 30.0f));
    _TQUATERNION extra;
    extra.FromAxisAngle({1.0f, 0.0f, 0.0f}, kPi / 2.0f);
    Bone(1)->m_extraRotation = extra;
    _TQUATERNION own;
    own.FromAxisAngle({0.0f, 1.0f, 0.0f}, 0.3f);
    m_skeleton->SetRotation(own);
    m_skeleton->GetRootBone()->Update(true);
    const _TQUATERNION expected = MultiplyQuaternions(extra, Rz(90.0f));
    EXPECT_FLOAT_EQ(Bone(1)->m_poseRotation.x, expected.x);
    EXPECT_FLOAT_EQ(Bone(1)->m_poseRotation.z, expected.z);
    EXPECT_FLOAT_EQ(Bone(1)->m_poseRotation.w, expected.w);
    ExpectSameRotation(Bone(0)->GetWorldRotation(), MultiplyQuaternions(Rz(90.0f), own), "root world rotation");
    ExpectSameRotation(Bone(1)->GetWorldRotation(),
                       MultiplyQuaternions(expected, MultiplyQuaternions(Rz(90.0f), own)), "spine world rotation");
}

TEST_F(SkeletonAnimationTest, BlendWeightIsLastStepOverLastStepPlusRemaining) {
    // The spine blends from no turn at the origin toward 90 degrees 2 up.
    const struct {
        std::vector<std::uint32_t> steps;
        float degrees;
        float height;
    } cases[] = {
        {{}, 0.0f, 0.0f},          // no step yet: w = 0
        {{50}, 30.0f, 2.0f / 3},   // 100 ms left after 50: w = 1/3
        {{100}, 60.0f, 4.0f / 3},  // 50 left after 100: w = 2/3
        {{25, 25}, 18.0f, 0.4f},   // 100 left after 25: w = 1/5
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(m_skeleton->PlayAnimation(1, 150, 30.0f));
        CAnimControl* control = Bone(1)->GetControl();
        for (std::uint32_t step : c.steps) control->Update(step);
        ASSERT_EQ(control->m_state, CAnimControl::STATE_BLENDING);
        Bone(1)->m_poseRotation = _TQUATERNION();
        Bone(1)->m_posePosition = V(0, 0, 0);
        m_skeleton->GetRootBone()->Update(true);
        ExpectSameRotation(Bone(1)->m_poseRotation, Rz(c.degrees), "blended rotation");
        ExpectNear(Bone(1)->m_posePosition, V(0, c.height, 0), "blended position");
        ExpectNear(Bone(0)->m_posePosition, V(0, 0, 0), "root while blending");
    }
}

TEST_F(SkeletonAnimationTest, LocksStopPlaySpeedAndTimeButNotSharedControls) {
    CBone* root = m_skeleton->GetRootBone();
    CBone* spine = Bone(1);
    spine->SetLocked(true, false);
    EXPECT_TRUE(spine->m_locked);
    EXPECT_FALSE(Bone(2)->m_locked);
    ASSERT_TRUE(m_skeleton->PlayAnimation(1, 0, 30.0f));
    CAnimControl* shared = root->GetControl();
    ASSERT_NE(shared, nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Bone(i)->GetControl(), shared) << i;

    const struct {
        const char* what;
        void (*apply)(CBone&);
    } refused[] = {
        {"play", [](CBone& b) { b.Play(2, 0, 15.0f, false); }},
        {"play recursive", [](CBone& b) { b.Play(2, 0, 15.0f, true); }},
        {"speed", [](CBone& b) { b.SetSpeed(60.0f, false); }},
        {"time", [](CBone& b) { b.SetTime(1.5f, false); }},
    };
    for (const auto& r : refused) {
        r.apply(*spine);
        EXPECT_EQ(spine->GetControl(), shared) << r.what;
        EXPECT_EQ(Bone(2)->GetControl(), shared) << r.what;
        EXPECT_EQ(shared->m_animation, 1) << r.what;
        EXPECT_FLOAT_EQ(shared->m_rate, 30.0f) << r.what;
        EXPECT_FLOAT_EQ(shared->m_time, 0.0f) << r.what;
    }
    // The head is not locked: its own operations go through to the shared clock.
    Bone(2)->SetSpeed(20.0f, false);
    EXPECT_FLOAT_EQ(shared->m_rate, 20.0f);
    // A control handed down from the root replaces the locked bone's too.
    TRefPtr<CAnimControl> other = CAnimControl::Create(0, 2, 0, 30.0f);
    root->SetControl(other.Get());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Bone(i)->GetControl(), other.Get()) << i;
    EXPECT_EQ(other->GetRefCount(), 4);
    // Locking the whole tree stops the skeleton's own play.
    root->SetLocked(true, true);
    EXPECT_TRUE(Bone(2)->m_locked);
    EXPECT_TRUE(m_skeleton->PlayAnimation(1, 0, 30.0f));
    EXPECT_EQ(root->GetControl(), other.Get());
}

TEST_F(SkeletonAnimationTest, SetTimeCrossesNoFrameAndNegativeTimesAreIgnored) {
    ASSERT_TRUE(m_skeleton->PlayAnimation(2, 0, 30.0f));
    CAnimControl* control = Bone(0)->GetControl();
    control->Update(100);
    EXPECT_TRUE(m_skeleton->HasBonePassedFrame(1, 1.0f));
    m_skeleton->SetAnimationTime(6.0f);
    EXPECT_FLOAT_EQ(control->m_time, 6.0f);
    EXPECT_FLOAT_EQ(control->m_previousTime, 6.0f);
    for (float frame : {0.0f, 1.0f, 3.0f, 5.9f, 6.0f}) EXPECT_FALSE(m_skeleton->HasBonePassedFrame(2, frame)) << frame;
    m_skeleton->SetAnimationTime(-1.0f);
    EXPECT_FLOAT_EQ(control->m_time, 6.0f);
    m_skeleton->SetAnimationTime(0.0f);
    EXPECT_FLOAT_EQ(control->m_time, 0.0f);
    m_skeleton->SetAnimationSpeed(12.0f);
    EXPECT_FLOAT_EQ(control->m_rate, 12.0f);
}

TEST_F(SkeletonAnimationTest, MissingAnimationsLeaveTheRestPose) {
    // The skeleton refuses what its set lacks; the old animation keeps playing.
    ASSERT_TRUE(m_skeleton->PlayAnimation(1, 0, 30.0f));
    CAnimControl* playing = Bone(0)->GetControl();
    for (std::int32_t missing : {-1, 3, 40}) EXPECT_FALSE(m_skeleton->PlayAnimation(missing, 0, 30.0f)) << missing;
    EXPECT_FALSE(m_skeleton->HasAnimation(3));
    EXPECT_TRUE(m_skeleton->HasAnimation(2));
    EXPECT_EQ(Bone(0)->GetControl(), playing);
    m_skeleton->SetAnimationSet(3);
    EXPECT_FALSE(m_skeleton->PlayAnimation(1, 0, 30.0f));
    m_skeleton->SetAnimationSet(0);
    // An animation unloaded under a playing control: every bone goes back to its rest pose.
    m_skeleton->GetRootBone()->Update(true);
    GetAnimationLibrary()->UnloadAnimation(0, 1);
    m_skeleton->GetRootBone()->Update(true);
    for (int i = 1; i < 3; ++i) {
        ExpectNear(Bone(i)->m_posePosition, Bone(i)->GetRestParts().t, "rest position");
        ExpectSameRotation(Bone(i)->m_poseRotation, Bone(i)->GetRestParts().q, "rest rotation");
    }
    ExpectNear(Bone(0)->m_posePosition, V(0, 0, 0), "root");
    // A bone tree without bones cannot play.
    CSkeleton empty;
    EXPECT_FALSE(empty.PlayAnimation(2, 0, 30.0f));
    vector3<float> out;
    empty.SetPosition({1.0f, 2.0f, 3.0f});
    ExpectNear(empty.ComputeRootMotion(out), V(1, 2, 3), "no bones");
    empty.BuildMatrix(true);
}

TEST_F(SkeletonAnimationTest, PerBoneQuestionsAnswerDefaultsOutsideTheBones) {
    for (int i : {-1, 0, 2, 3, 255}) {
        EXPECT_FLOAT_EQ(m_skeleton->GetBoneAnimationTime(i), -1.0f) << i;
        EXPECT_EQ(m_skeleton->GetBoneFrameCount(i), 0) << i;
        EXPECT_EQ(m_skeleton->GetBoneAnimation(i), -1) << i;
        EXPECT_FALSE(m_skeleton->HasBoneAnimationWrapped(i)) << i;
        EXPECT_FALSE(m_skeleton->HasBonePassedFrame(i, 0.0f)) << i;
        EXPECT_FALSE(m_skeleton->PauseBoneAnimation(i)) << i;
        EXPECT_FALSE(m_skeleton->ResumeBoneAnimation(i)) << i;
    }
    ASSERT_TRUE(m_skeleton->PlayAnimation(2, 0, 30.0f));
    const struct {
        int bone;
        bool inside;
    } cases[] = {{-1, false}, {0, true}, {2, true}, {3, false}};
    for (int step = 0; step < 4; ++step) Bone(0)->GetControl()->Update(100);  // 12 frames: wrapped to 2
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(m_skeleton->GetBoneAnimationTime(c.bone), c.inside ? 2.0f : -1.0f) << c.bone;
        EXPECT_EQ(m_skeleton->GetBoneFrameCount(c.bone), c.inside ? 10 : 0) << c.bone;
        EXPECT_EQ(m_skeleton->GetBoneAnimation(c.bone), c.inside ? 2 : -1) << c.bone;
        EXPECT_EQ(m_skeleton->HasBoneAnimationWrapped(c.bone), c.inside) << c.bone;
        EXPECT_EQ(m_skeleton->HasBonePassedFrame(c.bone, 0.5f), c.inside) << c.bone;
    }
    EXPECT_TRUE(m_skeleton->PauseBoneAnimation(1));
    EXPECT_EQ(Bone(0)->GetControl()->m_state, CAnimControl::STATE_PAUSED);
    EXPECT_TRUE(m_skeleton->ResumeBoneAnimation(2));
    EXPECT_FALSE(m_skeleton->ResumeBoneAnimation(2));
    // A copy's bones start without a control.
    CSkeleton copy;
    ASSERT_TRUE(copy.CopySkeleton(*m_skeleton));
    EXPECT_EQ(copy.GetBoneAnimation(0), -1);
    EXPECT_EQ(copy.GetRootBone()->GetControl(), nullptr);
}

TEST_F(SkeletonAnimationTest, RootMotionMovesTheObjectByTheRootTrack) {
    const float r = std::sqrt(0.5f);
    const struct {
        const char* what;
        std::uint32_t blend;
        float startTime;
        std::uint32_t step;
        bool horizontal;
        _TQUATERNION rotation;
        float scale;
        vector3<float> expected;
    } cases[] = {
        // 100 ms at 30 fps: frames 0 -> 3, the root travels (6, 0.3, -3).
        {"playing", 0, 0.0f, 100, true, _TQUATERNION(), 1.0f, V(106, 1.3f, 47)},
        {"no horizontal motion", 0, 0.0f, 100, false, _TQUATERNION(), 1.0f, V(100, 1.3f, 50)},
        // 9 -> 12 wraps to 2: no travel, the height of frame 2.
        {"wrapped", 0, 9.0f, 100, true, _TQUATERNION(), 1.0f, V(100, 1.2f, 50)},
        // Turned 90 degrees about y and doubled: (6, 0.3, -3) becomes (3, ., 6) twice over; the
        // height is doubled too.
        {"turned and scaled", 0, 0.0f, 100, true, animtest::Q(0, r, 0, r), 2.0f, V(106, 2.6f, 62)},
        // Blending: only the height, from frame 0.
        {"blending", 200, 0.0f, 50, true, _TQUATERNION(), 1.0f, V(100, 1.0f, 50)},
    };
    for (const auto& c : cases) {
        m_skeleton->SetPosition({100.0f, 0.0f, 50.0f});
        m_skeleton->SetRotation(c.rotation);
        m_skeleton->SetScale({c.scale, c.scale, c.scale});
        m_skeleton->SetHorizontalRootMotion(c.horizontal);
        ASSERT_TRUE(m_skeleton->PlayAnimation(2, c.blend, 30.0f)) << c.what;
        if (c.startTime > 0.0f) m_skeleton->SetAnimationTime(c.startTime);
        Bone(0)->GetControl()->Update(c.step);
        vector3<float> out;
        T_Matrix44 orientation;
        const vector3<float> result = m_skeleton->ComputeRootMotion(out, &orientation);
        ExpectNear(result, c.expected, c.what);
        ExpectNear(out, c.expected, c.what);
        EXPECT_NEAR(orientation.m41, 0.0f, kTolerance) << c.what;
        // The per-frame update applies it once, however often it is asked in the frame.
        NextFrame();
        ExpectNear(m_skeleton->GetPosition(), c.expected, c.what);
        m_skeleton->BuildMatrix(true);
        ExpectNear(m_skeleton->GetPosition(), c.expected, c.what);
    }
}

TEST_F(SkeletonAnimationTest, HeightOffsetAndPlacingOnASphere) {
    ASSERT_TRUE(m_skeleton->PlayAnimation(2, 0, 30.0f));
    m_skeleton->SetAnimationTime(5.0f);  // root height 1.5
    m_skeleton->SetHeightOffset(0.25f);
    m_skeleton->SetPosition({1.0f, 0.0f, 1.0f});
    vector3<float> out;
    ExpectNear(m_skeleton->ComputeRootMotion(out), V(1, 1.75f, 1), "height offset");
    m_skeleton->PlaceOnSphere({10.0f, 0.0f, 0.0f});
    // Lifted by 1.5 along the radius, less the root's own height.
    EXPECT_FLOAT_EQ(m_skeleton->GetHeightOffset(), -1.5f);
    ExpectNear(m_skeleton->GetAffineParts().t, V(11.5f, -1.5f, 0), "on the sphere");
    ExpectNear(*m_skeleton->GetPlacementPoint(), V(10, 0, 0), "placement point");
    // At the centre nothing changes.
    m_skeleton->PlaceOnSphere({0.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(m_skeleton->GetHeightOffset(), -1.5f);
}

TEST_F(SkeletonAnimationTest, FarSkeletonsArePosedLessOften) {
    ASSERT_TRUE(m_skeleton->PlayAnimation(1, 0, 30.0f));
    const struct {
        float distance;
        unsigned frame;
        bool posed;
    } cases[] = {
        // Frames only go forward.
        {349.9f, 1, true},  {349.9f, 2, true},   {349.9f, 3, true},   {350.0f, 5, false},
        {350.0f, 6, true},  {420.0f, 7, false},  {420.0f, 10, true},  {499.9f, 11, false},
        {500.0f, 14, false}, {500.0f, 16, true}, {900.0f, 18, false}, {900.0f, 20, true},
    };
    for (const auto& c : cases) {
        while (m_scene->GetFrameCount() != c.frame - 1) m_scene->IncrementFrameCount();
        m_skeleton->SetCameraDistance(c.distance);
        EXPECT_EQ(CSkeleton::ShouldPoseAt(c.distance, c.frame), c.posed) << c.distance << " @" << c.frame;
        // A sentinel the pose overwrites.
        Bone(2)->m_posePosition = V(-7, -7, -7);
        NextFrame();
        EXPECT_EQ(m_skeleton->GetLastBuildFrame(), c.frame);
        const bool posed = Bone(2)->m_posePosition.x != -7.0f;
        EXPECT_EQ(posed, c.posed) << c.distance << " @" << c.frame;
    }
    // Once a frame: a second call in the same frame poses nothing.
    m_skeleton->SetCameraDistance(0.0f);
    NextFrame();
    Bone(2)->m_posePosition = V(-7, -7, -7);
    m_skeleton->BuildMatrix(true);
    EXPECT_FLOAT_EQ(Bone(2)->m_posePosition.x, -7.0f);
}

TEST_F(SkeletonAnimationTest, DetailLevelsAreClampedToTheSkinLevels) {
    vector3<float> boxMax, boxMin;
    m_skeleton->GetBoundingBox(boxMax, boxMin);
    const float radius = m_skeleton->GetBoundingRadius();
    ASSERT_GT(radius, 0.0f);
    // Cumulative level distances 8, 40, 104, 105.
    const struct {
        float v;
        int level, withTwoSkins;
    } cases[] = {{0.0f, 0, 0}, {7.9f, 0, 0}, {8.1f, 1, 1}, {39.0f, 1, 1}, {41.0f, 2, 1}, {104.5f, 3, 1}, {200.0f, 4, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(m_skeleton->SelectLODForDistance(c.v * radius / 2.0f, 1.0f), c.level) << c.v;
    CSkeleton other;
    ASSERT_TRUE(m_skeleton->AddSkinLevelFrom(other));
    ASSERT_TRUE(m_skeleton->AddSkinLevelFrom(other));
    for (const auto& c : cases)
        EXPECT_EQ(m_skeleton->SelectLODForDistance(c.v * radius / 2.0f, 1.0f), c.withTwoSkins) << c.v;
    m_skeleton->SetCameraDistance(200.0f * radius / 2.0f);
    EXPECT_EQ(m_skeleton->SelectLOD(), 1);

    // The skin level drawn: level 1 beyond 30 units.
    m_skeleton->SetPosition({0.0f, 0.0f, 0.0f});
    const struct {
        float distance;
        int level;
    } drawn[] = {{30.5f, 1}, {30.0f, 0}, {5.0f, 0}, {300.0f, 1}};
    for (const auto& d : drawn) {
        m_skeleton->ChooseSkinLevel({d.distance, 0.0f, 0.0f});
        EXPECT_EQ(m_skeleton->GetCurrentSkinLevel(), d.level) << d.distance;
        EXPECT_TRUE(m_skeleton->PrepareForRender(nullptr));
    }
}

}  // namespace
