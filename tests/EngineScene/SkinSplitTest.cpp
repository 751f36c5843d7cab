/*
 * Checks how skinned triangles are divided into meshes that keep to a palette limit and to 16-bit
 * counts, and how the soft index and vertex buffers behave when full. The mesh tests fill a vertex
 * pool through RandomSkin or AddCorner and pass it to CSkinMesh::BuildAll. The first of them then
 * reads the vertex bytes back through DecodeVertex, which turns palette slots into skeleton bones
 * again, so that the result can be compared with the source weights. The buffer test stands alone
 * and builds no mesh.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

#include "Engine/Scene/SkinMesh.h"
#include "Engine/Scene/SoftBuffers.h"
#include "SkeletonTestSupport.h"

using namespace skeltest;

namespace {

// One vertex read back from a mesh. Keying the weights by skeleton bone makes the comparison
// independent of the order of the palette and of the slots.
struct Decoded {
    vector3<float> position;
    std::map<std::int32_t, float> weights;  // skeleton bone -> weight
};

// Bytes 0 to 11 hold the position, 12 to 27 four float weights and 28 to 31 four palette slots of
// one byte each. Index 3 starts at byte 192 with the 64-byte stride. The floats are copied out
// with memcpy because the data is a plain byte array.
Decoded DecodeVertex(const CSkinMesh& mesh, std::uint16_t index) {
    const std::uint8_t* v = mesh.GetVertexData().data() + std::size_t{index} * CSkinMesh::kStride;
    Decoded d;
    std::memcpy(&d.position, v, 12);
    float w[4];
    std::memcpy(w, v + 12, 16);
    for (int k = 0; k < 4; ++k) {
        // Zero weights are left out, so the map holds only the pairs that move the vertex and its
        // size can be compared with the source set.
        if (w[k] == 0.0f) continue;
        const std::uint8_t slot = v[28 + k];
        EXPECT_LT(slot, mesh.GetPalette().size());
        // EXPECT_LT reports a bad slot but does not stop, so the test is repeated here to keep the
        // palette read within range.
        if (slot < mesh.GetPalette().size()) d.weights[mesh.GetPalette()[slot]] += w[k];
    }
    return d;
}

}  // namespace

TEST(SkinSplit, SubMeshesKeepTheirPalettesAndEveryTriangle) {
    struct Case {
        const char* what;
        int triangles, distinct, bonesPerCorner, limit;
        std::size_t minMeshes, maxMeshes;
    };
    // The lower bound comes from the bones: 40 bones in palettes of 8 need at least 5 meshes. The
    // upper bound of the split cases is one mesh a triangle. In the last case three corners with 8
    // bones each can name up to 24, more than the 20 allowed; every triangle must then get its own
    // mesh, still within the limit.
    const Case cases[] = {
        {"few bones: one mesh", 30, 8, 2, 20, 1, 1},
        {"25 bones, at most 3 a triangle", 60, 25, 1, 20, 2, 60},
        {"6 pairs a corner", 40, 30, 6, 20, 2, 40},
        {"exactly the limit", 50, 20, 4, 20, 1, 1},
        {"small palette", 80, 40, 2, 8, 5, 80},
        {"larger palette", 80, 40, 2, 40, 1, 1},
        {"a triangle beyond the palette", 5, 60, 8, 20, 5, 5},
    };
    for (const Case& c : cases) {
        const auto source = RandomSkin(c.triangles, c.distinct, c.bonesPerCorner, 1234);
        const T_SkinVertexPool& pool = source->pool;
        std::vector<TRefPtr<CSkinMesh>> meshes;
        CSkinMesh::BuildAll(pool, source->records[0].triangles, source->records[0].material, meshes, c.limit);
        EXPECT_GE(meshes.size(), c.minMeshes) << c.what;
        EXPECT_LE(meshes.size(), c.maxMeshes) << c.what;
        // Each triangle shows up exactly once, identified by its first position (x = triangle).
        std::multiset<int> seen;
        for (const auto& mesh : meshes) {
            EXPECT_LE(mesh->GetPalette().size(), static_cast<std::size_t>(c.limit)) << c.what;
            EXPECT_GT(mesh->GetPrimitiveCount(), 0) << c.what;
            EXPECT_EQ(mesh->GetVertexFlags(), CSkinMesh::SkinFormat());
            EXPECT_EQ(mesh->GetVertexFlags().GetStride(), 64);
            ASSERT_EQ(mesh->GetIndices().size(), std::size_t{mesh->GetPrimitiveCount()} * 3u);
            for (std::size_t i = 0; i < mesh->GetIndices().size(); i += 3) {
                const Decoded first = DecodeVertex(*mesh, mesh->GetIndices()[i]);
                // RandomSkin stores the triangle number in x of all three corners, so the position
                // alone tells which source triangle this is.
                const int t = static_cast<int>(first.position.x);
                seen.insert(t);
                for (int k = 0; k < 3; ++k) {
                    const Decoded d = DecodeVertex(*mesh, mesh->GetIndices()[i + static_cast<std::size_t>(k)]);
                    // Looks up the source weights of the same corner k, which also requires that a
                    // mesh keeps the corner order of its triangles.
                    const auto& set = pool.weightSets[pool.corners[source->records[0].triangles[static_cast<std::size_t>(t)].corners[k]].weightSet];
                    // The first four pairs are drawn, with their bones through the palette.
                    ASSERT_EQ(d.weights.size(), std::min<std::size_t>(4, set.size())) << c.what;
                    // The weights are compared as they are, not rescaled to a sum of 1: with 6
                    // pairs each stays 1/6 and the four kept ones add up to 2/3.
                    for (std::size_t p = 0; p < 4 && p < set.size(); ++p)
                        EXPECT_FLOAT_EQ(d.weights.at(set[p].bone), set[p].weight) << c.what;
                }
            }
        }
        // A lost triangle would count 0 and one placed in two meshes would count 2.
        for (int t = 0; t < c.triangles; ++t) EXPECT_EQ(seen.count(t), 1u) << c.what << " triangle " << t;
    }
}

// The two triangles share b and c, so their six corners become four vertices. Vertices and palette
// entries are numbered in order of first use: a, b, c are 0, 1, 2, the second triangle c, b, d
// reads 2, 1, 3, and the bones come out as 0, 1.
TEST(SkinSplit, NeighboursShareWeldedCorners) {
    T_SkinVertexPool pool;
    const std::uint32_t a = AddCorner(pool, {0, 0, 0}, {0}), b = AddCorner(pool, {1, 0, 0}, {0, 1}),
                        c = AddCorner(pool, {0, 1, 0}, {1}), d = AddCorner(pool, {1, 1, 0}, {1});
    std::vector<T_SkinTriangle> triangles{{{a, b, c}}, {{c, b, d}}};
    std::vector<TRefPtr<CSkinMesh>> meshes;
    CSkinMesh::BuildAll(pool, triangles, Material(), meshes);
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0]->GetVertexCount(), 4u);
    EXPECT_EQ(meshes[0]->GetIndices(), (std::vector<std::uint16_t>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(meshes[0]->GetPalette(), (std::vector<std::int32_t>{0, 1}));
}

TEST(SkinSplit, SixteenBitBuffersSplitWithoutLoopingOrWrapping) {
    // 30,000 triangles with distinct corners: 90,000 vertices need at least two meshes.
    const auto source = RandomSkin(30000, 10, 1, 5);
    std::vector<TRefPtr<CSkinMesh>> meshes;
    CSkinMesh::BuildAll(source->pool, source->records[0].triangles, source->records[0].material, meshes);
    // The index count alone forces this: 65,535 indices hold at most 21,845 triangles. The sum at
    // the end shows that none were dropped or repeated at the split.
    ASSERT_GE(meshes.size(), 2u);
    std::size_t total = 0;
    for (const auto& mesh : meshes) {
        EXPECT_LE(mesh->GetVertexCount(), 65535u);
        EXPECT_LE(mesh->GetIndices().size(), 65535u);
        for (std::uint16_t i : mesh->GetIndices()) EXPECT_LT(i, mesh->GetVertexCount());
        total += mesh->GetPrimitiveCount();
    }
    EXPECT_EQ(total, 30000u);
}

// Append returns the position where the new run starts, or -1 with a null pointer when the run
// does not fit. The first buffer takes exactly 65,535 indices and refuses one more.
TEST(SoftBuffers, LimitsAreKept) {
    TRefPtr<CSoftIndexBuffer> indices = MakeSoftIndexBuffer();
    std::uint16_t* out = nullptr;
    EXPECT_EQ(indices->Append(65535, &out), 0);
    EXPECT_NE(out, nullptr);
    EXPECT_EQ(indices->Append(1, &out), -1);
    EXPECT_EQ(out, nullptr);
    TRefPtr<CSoftIndexBuffer> fresh = MakeSoftIndexBuffer();
    // A refused request leaves the buffer as it was, so the next run still starts at 0. Ten
    // indices then give a capacity of 3000, and 3010 in all raise it to 6000.
    EXPECT_EQ(fresh->Append(0xFFFFFFFFu, &out), -1);
    EXPECT_EQ(fresh->Append(10, &out), 0);
    EXPECT_EQ(fresh->GetCapacity(), 3000u);
    EXPECT_EQ(fresh->Append(3000, &out), 10);
    EXPECT_EQ(fresh->GetCapacity(), 6000u);

    TRefPtr<CSoftVertexBuffer> vertices = MakeSoftVertexBuffer(T_VertexFlags(VF_POSITION, 0, 0));
    // Fills the buffer with vertices that all differ in x, so vertex i can be recognised by its
    // value later.
    for (std::uint32_t i = 0; i < 65535; ++i) {
        const float p[3] = {static_cast<float>(i), 0.0f, 0.0f};
        ASSERT_EQ(vertices->AddVertex(p, false), i);
    }
    // The capacity ends at exactly the largest count allowed.
    EXPECT_EQ(vertices->GetCapacity(), 65535u);
    const float extra[3] = {-1.0f, 0.0f, 0.0f};
    // No stored vertex has x -1, so this one would need a new place and is refused.
    EXPECT_EQ(vertices->AddVertex(extra, true), CSoftVertexBuffer::kFull);
    // An equal recent vertex is still found when full; an old one is not looked at.
    const float recent[3] = {65534.0f, 0.0f, 0.0f};
    EXPECT_EQ(vertices->AddVertex(recent, true), 65534u);
    const float old[3] = {0.0f, 0.0f, 0.0f};
    EXPECT_EQ(vertices->AddVertex(old, true), CSoftVertexBuffer::kFull);
}
