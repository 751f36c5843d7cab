/*
 * Builds small skeletons in memory, writes them out as model files and reads them back, expecting
 * the same bones and the same bytes. Damaged copies of those bytes must give an empty object list,
 * so each refusal test first checks that the undamaged bytes can be read. The helpers carry this
 * round trip: one turns a skeleton into bytes, one appends a skin block unchecked, and one picks a
 * skeleton out of the objects read. The remaining tests work in memory, on what a copy shares with
 * its master, the order of the matrix products and the bounding box.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "Engine/Scene/ObjectFactory.h"
#include "Engine/Scene/Skeleton.h"
#include "SkeletonTestSupport.h"

using namespace modeltest;
using namespace skeltest;

namespace {

// A bone takes an object record and then a node record, and bones follow each other without gaps,
// so the tests find the second bone at kHeaderSize + kBoneBytes.
constexpr std::size_t kBoneBytes = modelfile::kObjectRecordSize + modelfile::kNodeRecordSize;

// A hand, an arm and a head under the pelvis, depth first.
std::vector<BoneSpec> Figure() {
    // The numbers are child counts, which alone define the tree: the root's two children are the
    // spine and the leg, and the spine's are the head and the arm. A changed count moves every
    // later bone to another parent.
    return {{"Bip01", 2},       {"Bip01 Spine", 2}, {"Bip01 Head", 0}, {"Bip01 R Arm", 1},
            {"Bip01 R Hand", 0}, {"Bip01 L Leg", 0}};
}

std::string Write(const CSkeleton& skeleton, int version = modelfile::kMaxVersion) {
    CModelWriter writer(version);
    writer.AddObject(skeleton);
    // EXPECT is needed here because ASSERT macros return nothing and do not compile in a function
    // that returns a string.
    EXPECT_TRUE(writer.IsValid());
    return writer.GetBytes();
}

// The bones of the skeleton, then the given skin block (no checks on the writing side).
std::string WriteWithSkin(const CSkeleton& bones, const T_SkinSource& skin) {
    // The bones must not carry a skin of their own, or the appended block would be a second one.
    std::string bytes = Write(bones);
    CModelWriter writer;
    std::string block;
    writer.WriteSkin(block, skin, bytes.size());
    return bytes + block;
}

// The type is checked before the cast, and nullptr means a bad index or another class. The object
// list keeps ownership, so with a temporary list the pointer is good only until the end of the
// full expression.
CSkeleton* AsSkeleton(const CModelFileReader::ObjectList& objects, std::size_t i = 0) {
    if (i >= objects.size() || objects[i]->GetObjectType() != OBJ_SKELETON) return nullptr;
    return static_cast<CSkeleton*>(objects[i].get());
}

}  // namespace

TEST(SkeletonFile, ReadsBonesDepthFirstAndWritesTheSameBytes) {
    for (int version : {409, 411}) {
        auto skeleton = MakeSkeleton(Figure());
        ASSERT_TRUE(skeleton->SetSkin(RandomSkin(40, 6, 3, 7)));
        const std::string bytes = Write(*skeleton, version);
        const auto objects = ReadBytes(bytes);
        CSkeleton* read = AsSkeleton(objects);
        ASSERT_NE(read, nullptr) << version;
        ASSERT_EQ(read->GetBoneCount(), 6);
        const std::vector<BoneSpec> figure = Figure();
        for (int i = 0; i < 6; ++i) {
            ASSERT_NE(read->GetBoneByIndex(i), nullptr);
            // Equal names at equal indices show that the reader numbers bones in the depth-first
            // order they were written.
            EXPECT_EQ(read->GetBoneByIndex(i)->GetName(), figure[static_cast<std::size_t>(i)].name);
            EXPECT_EQ(read->GetBoneByIndex(i)->GetIndex(), i);
        }
        EXPECT_EQ(read->GetBone("Bip01 R Hand")->GetParent(), read->GetBone("Bip01 R Arm"));
        EXPECT_EQ(read->GetRootBone()->GetParent(), nullptr);
        EXPECT_EQ(read->GetAnimationSet(), 0);
        EXPECT_EQ(read->GetFaceCount(), 40);
        ASSERT_EQ(read->GetSkinLevelCount(), 1);
        // Comparing the bytes also covers fields that have no check of their own above.
        EXPECT_EQ(Rewrite(objects, version), bytes) << version;
    }
}

TEST(SkeletonFile, WithoutSkinLeavesTheNextRecordToTheReader) {
    auto skeleton = MakeSkeleton(Figure());
    CModelWriter writer;
    writer.AddObject(*skeleton);
    writer.AddObject(*Tree(411));
    const std::string bytes = writer.GetBytes();
    const auto objects = ReadBytes(bytes);
    ASSERT_EQ(objects.size(), 2u);
    // The skeleton was added first but is found at index 1, behind the tree's root, so the order
    // of adding does not give the index.
    ASSERT_NE(AsSkeleton(objects, 1), nullptr);
    EXPECT_EQ(AsSkeleton(objects, 1)->GetSkinLevelCount(), 0);
    EXPECT_EQ(objects[0]->GetName(), "root");
    EXPECT_EQ(Rewrite(objects, 411), bytes);
}

TEST(SkeletonFile, BoneLookupsAreExact) {
    auto skeleton = MakeSkeleton(Figure());
    EXPECT_EQ(skeleton->GetBoneIndex("Bip01 Head"), 2);
    EXPECT_EQ(skeleton->GetBone("Bip01 Head"), skeleton->GetBoneByIndex(2));
    // The wrong names differ only in case or by a trailing space. "Bip01" is a real bone and also
    // the start of every other name, so it must be found as a whole name.
    for (const char* missing : {"Bip01 head", "bip01 Head", "Bip01 Head ", "Bip01", ""}) {
        const bool exists = std::strcmp(missing, "Bip01") == 0;
        EXPECT_EQ(skeleton->GetBoneIndex(missing) >= 0, exists) << missing;
        EXPECT_EQ(skeleton->GetBone(missing) != nullptr, exists) << missing;
    }
    EXPECT_EQ(skeleton->GetBoneIndex(nullptr), -1);
    EXPECT_EQ(skeleton->GetBoneByIndex(6), nullptr);
    EXPECT_EQ(skeleton->GetBoneByIndex(-1), nullptr);
}

TEST(SkeletonFile, BadBoneTreesAreRefused) {
    const std::string good = Write(*MakeSkeleton(Star(3)));
    ASSERT_EQ(ReadBytes(good).size(), 1u);
    // The first bone record starts right after the file header, and the offsets below count from
    // there.
    const std::size_t root = modelfile::kHeaderSize;
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases;
    // Keeps the whole root and only the first 100 bytes of its first child.
    cases.push_back({"short bone", good.substr(0, root + kBoneBytes + 100)});
    std::string many = good;
    // The child count is a single byte. The root now claims 255 children while only two bones
    // follow it.
    many[root + modelfile::kObjectRecordSize + modelfile::kNodeChildBonesOffset] = static_cast<char>(255);
    cases.push_back({"children the file cannot hold", many});
    std::string wrongClass = good;
    std::memset(wrongClass.data() + root + kBoneBytes + modelfile::kObjectClassOffset, 0, 4);
    cases.push_back({"child bone of another class", wrongClass});
    std::string unterminated = good;
    std::memset(unterminated.data() + root + kBoneBytes + modelfile::kObjectRecordSize, 'x', modelfile::kNodeNameSize);
    cases.push_back({"name without terminator", unterminated});
    std::string singular = good;
    // A bind matrix of zeros has no inverse, and skinning needs the inverse bind.
    std::memset(singular.data() + root + modelfile::kObjectRecordSize + modelfile::kNodeBindOffset, 0, 48);
    cases.push_back({"singular bind", singular});

    // 255 bones are read; one more is refused rather than wrapping the byte index.
    const std::string full = Write(*MakeSkeleton(Star(255)));
    ASSERT_EQ(ReadBytes(full).size(), 1u);
    EXPECT_EQ(AsSkeleton(ReadBytes(full))->GetBoneCount(), 255);
    std::string over = full;
    // A star of 255 has 254 children under its root. Raising the count to 255 and appending a copy
    // of the last bone gives 256 complete bones, so no data is lacking and only the limit can
    // refuse them.
    over[root + modelfile::kObjectRecordSize + modelfile::kNodeChildBonesOffset] = static_cast<char>(255);
    over.insert(over.size(), over.substr(over.size() - kBoneBytes));
    cases.push_back({"256 bones", over});
    std::vector<BoneSpec> chain;
    for (int i = 0; i < 255; ++i) chain.push_back({"Link " + std::to_string(i), i < 254 ? 1 : 0});
    std::string deep = Write(*MakeSkeleton(chain));
    ASSERT_EQ(AsSkeleton(ReadBytes(deep))->GetBoneCount(), 255);
    // The file ends with the last link's node record, so its child count is reached by counting
    // back from the end.
    deep[deep.size() - modelfile::kNodeRecordSize + modelfile::kNodeChildBonesOffset] = 1;
    deep += deep.substr(deep.size() - kBoneBytes);
    cases.push_back({"chain of 256", deep});

    for (const Case& c : cases) EXPECT_TRUE(ReadBytes(c.bytes).empty()) << c.what;
    // Building in memory keeps the same limit: the skeleton comes back without a root instead of
    // being cut to 255 bones.
    EXPECT_FALSE(MakeSkeleton(Star(256))->GetRootBone());
}

TEST(SkeletonFile, BadSkinBlocksAreRefused) {
    auto bones = MakeSkeleton(Star(4));
    const auto good = RandomSkin(6, 4, 2, 3);
    ASSERT_EQ(ReadBytes(WriteWithSkin(*bones, *good)).size(), 1u);
    struct Case {
        const char* what;
        void (*spoil)(T_SkinSource&);
    };
    // Four bones have indices 0 to 3, so bone 4 is the first one past the end.
    const Case cases[] = {
        {"weight of a bone the tree lacks", [](T_SkinSource& s) { s.pool.weightSets[2][1].bone = 4; }},
        {"negative bone", [](T_SkinSource& s) { s.pool.weightSets[0][0].bone = -1; }},
        {"corner outside the positions", [](T_SkinSource& s) { s.pool.corners[5].position = 18; }},
        {"corner outside the weight sets", [](T_SkinSource& s) { s.pool.corners[0].weightSet = 1000; }},
        {"corner outside the texture coordinates", [](T_SkinSource& s) { s.pool.corners[1].texCoord = 99; }},
        {"triangle outside the corners", [](T_SkinSource& s) { s.records[0].triangles[3].corners[2] = 18; }},
        {"nine texture entries", [](T_SkinSource& s) { s.records[0].material.entries.resize(9); }},
    };
    for (const Case& c : cases) {
        // Each case spoils a fresh copy, so that damage does not add up from one case to the next.
        T_SkinSource spoiled = *good;
        c.spoil(spoiled);
        EXPECT_TRUE(ReadBytes(WriteWithSkin(*bones, spoiled)).empty()) << c.what;
    }
    // Counts and lengths beyond the file, at every table and record.
    const std::string bytes = WriteWithSkin(*bones, *good);
    const std::size_t tables = modelfile::kHeaderSize + 4 * kBoneBytes + kBoneBytes;
    // Cuts start beyond the last bone because a file ending exactly there is a valid skeleton
    // without skin.
    for (std::size_t cut = tables; cut < bytes.size(); cut += 37)
        EXPECT_TRUE(ReadBytes(bytes.substr(0, cut)).empty()) << cut;
    std::string huge = bytes;
    const std::uint32_t big = 0x7FFFFFFFu;
    std::memcpy(huge.data() + tables, &big, 4);
    EXPECT_TRUE(ReadBytes(huge).empty());
}

TEST(SkeletonCopy, CopiesOwnBonesAndShareTheMastersMeshes) {
    auto master = MakeSkeleton(Figure());
    ASSERT_TRUE(master->SetSkin(RandomSkin(60, 6, 2, 11)));
    master->SetAnimationSet(3);
    master->SetHeightOffset(0.5f);
    master->SetHorizontalRootMotion(false);
    std::unique_ptr<CDynamicObject> object = GetGameObjectFactory()->CreateObject(OBJ_SKELETON);
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->GetObjectType(), OBJ_SKELETON);
    auto& copy = static_cast<CSkeleton&>(*object);
    ASSERT_TRUE(copy.CopySkeleton(*master));
    ASSERT_EQ(copy.GetBoneCount(), master->GetBoneCount());
    for (int i = 0; i < copy.GetBoneCount(); ++i) {
        CBone* a = copy.GetBoneByIndex(i);
        CBone* b = master->GetBoneByIndex(i);
        EXPECT_NE(a, b);
        EXPECT_EQ(a->GetName(), b->GetName());
        EXPECT_EQ(a->GetSkeleton(), &copy);
        EXPECT_EQ(a->GetInverseBind(), b->GetInverseBind());
        if (i > 0) {
            // A parent pointer still leading into the master would dangle once the master is
            // destroyed. The root is left out as it has no parent.
            EXPECT_EQ(a->GetParent()->GetSkeleton(), &copy);
        }
    }
    ASSERT_EQ(copy.GetSkinLevelCount(), 1);
    const auto& mine = copy.GetSkinLevel(0)->meshes;
    const auto& theirs = master->GetSkinLevel(0)->meshes;
    ASSERT_EQ(mine.size(), theirs.size());
    for (std::size_t i = 0; i < mine.size(); ++i) {
        EXPECT_EQ(mine[i].Get(), theirs[i].Get());
        // One reference is the master's and one the copy's; the count falls to 1 when the master
        // goes.
        EXPECT_EQ(mine[i]->GetRefCount(), 2);
    }
    EXPECT_EQ(copy.GetAnimationSet(), 3);
    EXPECT_FLOAT_EQ(copy.GetHeightOffset(), 0.5f);
    EXPECT_FALSE(copy.GetHorizontalRootMotion());
    EXPECT_EQ(copy.GetFaceCount(), 60);
    // The master may go first; the copy keeps the meshes.
    master.reset();
    EXPECT_EQ(mine[0]->GetRefCount(), 1);
    // The source may be the skeleton itself: the new level refers to the same meshes and does not
    // duplicate them.
    ASSERT_TRUE(copy.AddSkinLevelFrom(copy));
    EXPECT_EQ(copy.GetSkinLevel(1)->meshes[0].Get(), mine[0].Get());
    // A copy writes the same file as its master did.
    auto again = MakeSkeleton(Figure());
    ASSERT_TRUE(again->SetSkin(RandomSkin(60, 6, 2, 11)));
    auto second = std::make_unique<CSkeleton>();
    ASSERT_TRUE(second->CopySkeleton(*again));
    EXPECT_EQ(Write(*second), Write(*again));
}

TEST(SkeletonPose, SkinningMatrixIsInverseBindTimesWorld) {
    auto skeleton = MakeSkeleton({{"Bip01", 1}, {"Arm", 0}});
    CBone* arm = skeleton->GetBone("Arm");
    arm->m_poseRotation.FromAxisAngle({0.0f, 0.0f, 1.0f}, 0.5f);
    skeleton->UpdateBoneMatrices();
    // The brackets matter: float products depend on grouping, and the comparison is exact. The
    // local matrix stands left of the parent's world matrix.
    const T_Matrix44 expected = arm->GetInverseBind() * (arm->GetLocalMatrix() * skeleton->GetRootBone()->GetWorldMatrix());
    EXPECT_EQ(arm->GetSkinningMatrix(), expected);
    // The heights simply add because the root is not turned here, and the arm's own turn does not
    // move its origin.
    EXPECT_FLOAT_EQ(arm->GetWorldPosition().y, skeleton->GetRootBone()->GetWorldPosition().y + arm->m_posePosition.y);
}

TEST(SkeletonBounds, BoxStandsAroundTheWorldPosition) {
    auto skeleton = MakeSkeleton(Figure());
    ASSERT_TRUE(skeleton->SetSkin(RandomSkin(10, 6, 2, 3)));
    skeleton->SetPosition({10.0f, -2.0f, 3.0f});
    vector3<float> boxMax, boxMin;
    // The maximum comes first in the argument list. Around (10, -2, 3) the box reaches 1, 2 and 1
    // to each side, so y runs from -4 to 0.
    skeleton->GetBoundingBox(boxMax, boxMin);
    EXPECT_FLOAT_EQ(boxMax.x, 11.0f);
    EXPECT_FLOAT_EQ(boxMax.y, 0.0f);
    EXPECT_FLOAT_EQ(boxMax.z, 4.0f);
    EXPECT_FLOAT_EQ(boxMin.x, 9.0f);
    EXPECT_FLOAT_EQ(boxMin.y, -4.0f);
    EXPECT_FLOAT_EQ(boxMin.z, 2.0f);
}

TEST(SkeletonFile, WriterRefusesASkeletonAsAChild) {
    auto parent = Make<CDynamicObject>("parent", Parts(1, 2, 3, 0.5f));
    parent->AddChild(MakeSkeleton(Figure()));
    CModelWriter writer;
    writer.AddObject(*parent);
    // AddObject reports nothing itself, so a refusal shows only in IsValid, which has to be asked
    // before the bytes are used.
    EXPECT_FALSE(writer.IsValid());
}
