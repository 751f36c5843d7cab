// Skeletons built in memory for the skeleton and skinning tests: bone trees from a depth-first
// list, and skin tables whose triangles name chosen bones.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Scene/Skeleton.h"
#include "ModelTestSupport.h"

namespace skeltest {

// One bone of a depth-first list: its name and how many of the following entries are its children.
struct BoneSpec {
    std::string name;
    int children;
};

inline void FillBone(CBone& bone, const std::vector<BoneSpec>& list, std::size_t& at) {
    const BoneSpec& spec = list[at];
    const float i = static_cast<float>(at++);
    bone.SetName(spec.name.c_str());
    T_AffineParts rest;
    rest.t = {0.0f, 1.0f + i * 0.125f, 0.0f};
    T_AffineParts pose = modeltest::Parts(i, 0.5f, -i, 0.25f * i);
    const float bind[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5f * i, i, -0.25f * i};
    bone.SetData(rest, pose, bind);
    bone.SetChildCount(spec.children);
    for (int c = 0; c < spec.children; ++c) FillBone(*bone.GetChild(c), list, at);
}

inline std::unique_ptr<CSkeleton> MakeSkeleton(const std::vector<BoneSpec>& list, const char* name = "soldier") {
    auto skeleton = std::make_unique<CSkeleton>();
    skeleton->SetName(name);
    auto root = std::make_unique<CBone>();
    std::size_t at = 0;
    FillBone(*root, list, at);
    skeleton->SetBones(std::move(root));
    return skeleton;
}

// A root with n - 1 direct children named "Bone 1".."Bone n-1".
inline std::vector<BoneSpec> Star(int n) {
    std::vector<BoneSpec> list{{"Bip01", n - 1}};
    for (int i = 1; i < n; ++i) list.push_back({"Bone " + std::to_string(i), 0});
    return list;
}

// Adds a corner at p whose weight set names the bones (equal weights); returns its number.
inline std::uint32_t AddCorner(T_SkinVertexPool& pool, const vector3<float>& p, const std::vector<std::int32_t>& bones,
                               float u = 0.0f, float v = 0.0f) {
    std::vector<T_SkinWeight> set;
    for (std::int32_t b : bones) set.push_back({b, 1.0f / static_cast<float>(bones.size())});
    pool.weightSets.push_back(std::move(set));
    pool.positions.push_back(p);
    pool.normals.push_back({0.0f, 0.0f, -1.0f});
    pool.tangents.push_back({1.0f, 0.0f, 0.0f});
    pool.texCoords.push_back({u, v});
    const auto n = static_cast<std::uint32_t>(pool.positions.size() - 1);
    pool.corners.push_back({n, n, n, n, n});
    return static_cast<std::uint32_t>(pool.corners.size() - 1);
}

inline T_MeshMaterialDesc Material(const char* diffuse = "soldier.dds") {
    T_MeshMaterialDesc material;
    material.value = 7;
    material.entries.push_back({1, diffuse, std::string("Data\\Textures\\") + diffuse, 255});
    return material;
}

// count triangles with their own corners; each corner names bonesPerCorner bones drawn from
// 0..distinct-1 with a fixed seed.
inline std::shared_ptr<T_SkinSource> RandomSkin(int count, int distinct, int bonesPerCorner, std::uint32_t seed) {
    auto source = std::make_shared<T_SkinSource>();
    std::mt19937 random(seed);
    T_SkinRecord record;
    record.material = Material();
    for (int t = 0; t < count; ++t) {
        T_SkinTriangle triangle;
        for (int c = 0; c < 3; ++c) {
            std::vector<std::int32_t> bones;
            while (static_cast<int>(bones.size()) < bonesPerCorner) {
                const auto b = static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(distinct));
                if (std::find(bones.begin(), bones.end(), b) == bones.end()) bones.push_back(b);
            }
            triangle.corners[c] = AddCorner(source->pool, {float(t), float(c), float(random() % 100)}, bones);
        }
        record.triangles.push_back(triangle);
    }
    source->records.push_back(std::move(record));
    source->reserved = 0x55;
    return source;
}

}  // namespace skeltest
