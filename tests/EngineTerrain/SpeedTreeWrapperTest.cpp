/*
 * Writes small tree models as loose files, loads them through CSpeedTreeWrapper and compares the
 * results with what the underlying runtime reports. The fixture resets the shared file manager,
 * path cache and runtime settings around each of its tests, since that state outlives a single
 * wrapper. A typical test writes a model, calls Load, then calls a Setup method that appends
 * vertices to a CIdvInterleavedBuffer and records ranges in the draw data. Expected values come
 * from GetGeometry or the runtime's own getters, so the checks follow the generated tree instead
 * of fixed vertex counts. Output is captured around loads because warnings go to stderr and
 * progress lines to stdout, and several tests match that text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "Comun/DataFile.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Terrain/IdvInterleavedBuffer.h"
#include "Engine/Terrain/SpeedTreeWrapper.h"
#include "Engine/Terrain/TreeMath.h"
#include "Platform/SpeedTree/SpeedWind.h"
#include "Platform/SpeedTree/SptFormat.h"
#include "TestSupport.h"

namespace {

constexpr int kTreesPack = 3;
constexpr int kTreeTexturesPack = 11;

// Both pack handles are selected once per test and passed to each Load as the model source and the
// texture source.
class SpeedTreeWrapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset has to come first: it deletes the file manager instance, so a loose-files
        // setting made earlier would go with it. The packs are selected last, under the new
        // manager. A failed ASSERT here keeps the test body from running.
        ResetFiles();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        CSpeedTreeRT::ResetSharedSettings();
        ASSERT_TRUE(m_models.SelectPack(kTreesPack, 1));
        ASSERT_TRUE(m_textures.SelectPack(kTreeTexturesPack, 1));
    }
    void TearDown() override {
        // The handles are closed while the manager they were selected under still exists;
        // ResetFiles then deletes it.
        m_models.CloseIfOpen();
        m_textures.CloseIfOpen();
        ResetFiles();
        CSpeedTreeRT::ResetSharedSettings();
    }
    static void ResetFiles() {
        // Release runs on the live instance before it is deleted. The path cache is cleared
        // separately, because it is reached through a free function and not through the manager.
        CDataFileManager::GetInstancePtr()->Release();
        CDataFileManager::DeleteInstance();
        ClearLoosePathCache();
    }
    // A model written loose under RTS/Models/Trees/Humid; its game path.
    std::string Write(const std::string& name, const spt::SptModel& model) {
        std::string text;
        // EXPECT and not ASSERT: a fatal gtest assertion returns without a value, which a function
        // returning a string cannot do. A failed write is reported and the test goes on.
        EXPECT_TRUE(spt::WriteSpt(model, text));
        return WriteRaw(name, text);
    }
    std::string WriteRaw(const std::string& name, const std::string& bytes) {
        const std::filesystem::path dir = m_dir.Path() / "RTS" / "Models" / "Trees" / "Humid";
        std::filesystem::create_directories(dir);
        testsupport::WriteFile(dir / name, bytes);
        // Clearing the cache after the write keeps a path lookup made before the file existed from
        // deciding whether it is found now.
        ClearLoosePathCache();
        return "RTS\\Models\\Trees\\Humid\\" + name;
    }
    // The shared starting point: tests change a copy before writing it. The light values that
    // matter are kept apart from the 1s so that a result shows which entry it used: entry 0 (0.8)
    // scales the billboard values, entry 4 (0.5) matches the diffuse factor, entries 5 to 7
    // reappear in the billboard vertices.
    static spt::SptModel Model() {
        spt::SptModel m;
        m.branchLevels.resize(2);
        m.branchLevels[1].count = 5;
        m.branchLevels[1].length = 0.5f;
        m.leavesPerTip = 3;
        m.billboardImages = {{0.0f, 0.0f, 0.25f, 0.5f}, {0.25f, 0.0f, 0.5f, 0.5f}, {0.5f, 0.0f, 0.75f, 0.5f}};
        m.horizontalBillboard = true;
        m.lightParams = {0.8f, 1, 1, 1, 0.5f, 0.7f, 0.6f, 0.9f};
        return m;
    }

    // Declared before the pack handles, so it is destroyed after them: members go in reverse order
    // of declaration.
    testsupport::ScopedTempDir m_dir;
    CDataFile m_models;
    CDataFile m_textures;
};

}  // namespace

// The rows fit a whole part of int(m * 10 / n) plus a fraction of 0.98 * w. For m 1, w 0.5, n 4
// that is int(2.5) = 2 plus 0.49, so 2.49. The 0.98 keeps a full weight from spilling into the
// next whole number: m 3, w 1, n 4 gives 7.98, not 8. With n at 0 the whole part is 0, so the last
// row leaves just 0.49.
TEST(SpeedTreeWrapperCodes, WindCodeTable) {
    const struct {
        unsigned m;
        float w;
        unsigned n;
        float code;
    } cases[] = {{0, 0.0f, 4, 0.0f}, {1, 0.5f, 4, 2.49f}, {3, 1.0f, 4, 7.98f}, {5, 0.25f, 10, 5.245f}, {2, 1.0f, 3, 6.98f},
                 {2, 0.5f, 0, 0.49f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(CSpeedTreeWrapper::WindCode(c.m, c.w, c.n), c.code) << c.m << "/" << c.n;
}

// In the source text each backslash is escaped, so the first input holds one doubled and one
// single separator. The second input has two doubled ones and keeps the later pair.
TEST(SpeedTreeWrapperCodes, OnlyTheFirstDoubledBackslashIsUndone) {
    EXPECT_EQ(CSpeedTreeWrapper::SingleBackslashes("a\\\\b\\c"), "a\\b\\c");
    EXPECT_EQ(CSpeedTreeWrapper::SingleBackslashes("a\\\\b\\\\c"), "a\\b\\\\c");
    EXPECT_EQ(CSpeedTreeWrapper::SingleBackslashes("a\\b"), "a\\b");
}

TEST_F(SpeedTreeWrapperTest, AModelThatCannotBeOpenedIsAnError) {
    // Blanks the runtime's error text, which is set at class level, so nothing from an earlier
    // test is pending when the whole message is compared below.
    CSpeedTreeRT::SetError("");
    CSpeedTreeWrapper tree;
    const std::string error = tree.Load("RTS\\Models\\Trees\\Humid\\tree0999.spt", &m_models, &m_textures, 4, 1, 0, 0);
    EXPECT_EQ(error, "Cannot open SPT file [RTS\\Models\\Trees\\Humid\\tree0999.spt]");
    // The name is set even though the open failed, so a caller can still tell which tree it was.
    EXPECT_EQ(tree.GetName(), "RTS\\Models\\Trees\\Humid\\tree0999.spt");
    CSpeedTreeWrapper none;
    EXPECT_FALSE(none.Load("x.spt", nullptr, nullptr, 4, 1, 0, 0).empty());
}

// Three ways to be refused after a successful open: text without the SPT line, an empty file, and
// a file that starts correctly but is rejected further on. Each must return an error and leave the
// radius at 0.
TEST_F(SpeedTreeWrapperTest, AModelTheRuntimeRefusesIsAnError) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"bad0.spt", "not a tree\n"}, {"bad1.spt", ""}, {"bad2.spt", "SPT 1\nsize = 10\nmystery = 4\n"}};
    for (const auto& c : cases) {
        const std::string path = WriteRaw(c.name, c.bytes);
        CSpeedTreeWrapper tree;
        testing::internal::CaptureStdout();
        const std::string error = tree.Load(path.c_str(), &m_models, &m_textures, 4, 1, 0, 0);
        testing::internal::GetCapturedStdout();
        // rfind with position 0 can match only at the start, so this is a prefix test; whatever
        // text follows the path is left open.
        EXPECT_EQ(error.rfind("Failed to load SPT file [" + path + "]", 0), 0u) << error;
        EXPECT_EQ(tree.GetBoundingRadius(), 0.0f);
    }
}

TEST_F(SpeedTreeWrapperTest, LoadComputesTheRadiusMaterialsAndTextureWarnings) {
    spt::SptModel m = Model();
    // The position in this list decides the layer: 0 diffuse, 1 detail, 2 normal, 3 height, 4
    // specular, then two user layers. The detail entry carries a subfolder, which the expected
    // warning drops: the file name alone is joined to the model's folder.
    m.branchMaps = {"bark.dds", "Sub\\detail.dds", "bark_n.dds", "height.dds", "", "user1.dds", "user2.dds"};
    const std::string path = Write("tree0090.spt", m);
    CSpeedTreeWrapper tree;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Doubled backslash in the path: the file still opens, the name keeps it.
    const std::string doubled = "RTS\\Models\\Trees\\\\Humid\\tree0090.spt";
    EXPECT_EQ(tree.Load(doubled.c_str(), &m_models, &m_textures, 4, 1, -1.0f, 0.0f), "");
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("Loading SPT file: " + doubled + "\n"), std::string::npos);
    EXPECT_EQ(tree.GetName(), doubled);
    // Texture paths are built from the name as given, so the doubled backslash shows up in the
    // warnings too.
    const std::string folder = "RTS\\Models\\Trees\\\\Humid\\";
    for (const char* layer : {"height.dds", "user1.dds", "user2.dds"}) {
        EXPECT_NE(err.find("SpeedTree WARNING: This app is configured to ignore the branch detail layer '" + folder + layer +
                           "' for [" + doubled + "]\n"),
                  std::string::npos)
            << layer;
    }
    // Nothing is loadable here: layers 0-2 warn by layer name.
    EXPECT_NE(err.find("SpeedTree WARNING: Failed to load branch layer [diffuse] texture: '" + folder + "bark.dds' for [" +
                       doubled + "]\n"),
              std::string::npos);
    EXPECT_NE(err.find("Failed to load branch layer [detail] texture: '" + folder + "detail.dds'"), std::string::npos);
    EXPECT_NE(err.find("Failed to load branch layer [normal] texture: '" + folder + "bark_n.dds'"), std::string::npos);
    EXPECT_EQ(err.find("specular"), std::string::npos) << "an empty name is skipped";
    for (int slot = 0; slot < CSpeedTreeWrapper::kTextureSlots; ++slot) EXPECT_EQ(tree.GetTexture(slot), nullptr);

    const float* box = tree.GetModelBox();
    // The cast reaches the base class getter, so the wrapper's stored box is compared with the
    // runtime's own.
    const float* runtimeBox = static_cast<const CSpeedTreeRT&>(tree).GetBoundingBox();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(box[i], runtimeBox[i]);
    // Recomputes the radius as the farthest box corner from a point at x 0, y 0 and half the box
    // height. The bits of i pick min or max per axis: i = 5 takes max x, min y, max z. ApproxSqrt
    // is needed because the result is compared exactly, and an ordinary square root could differ
    // in the last digits.
    float radius = 0.0f;
    const float cz = (box[2] + box[5]) / 2;
    for (int i = 0; i < 8; ++i) {
        const float x = (i & 1) ? box[3] : box[0], y = (i & 2) ? box[4] : box[1], z = ((i & 4) ? box[5] : box[2]) - cz;
        radius = std::max(radius, treemath::ApproxSqrt(x * x + y * y + z * z));
    }
    EXPECT_EQ(tree.GetBoundingRadius(), radius);
    EXPECT_GT(radius, 0.0f);

    // The runtime's material is a flat run of 13 floats: ambient at 0, diffuse at 3, specular at
    // 6, emissive at 9, three each, and the power at 12. Only diffuse is scaled by the wrapper.
    const float* runtime = static_cast<const CSpeedTreeRT&>(tree).GetBranchMaterial();
    const CSpeedTreeWrapper::SMaterial& material = tree.GetBranchMaterial();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(material.ambient[i], runtime[i]);
        EXPECT_FLOAT_EQ(material.diffuse[i], runtime[3 + i] * 0.5f);
        EXPECT_EQ(material.specular[i], runtime[6 + i]);
        EXPECT_EQ(material.emissive[i], runtime[9 + i]);
    }
    EXPECT_EQ(material.diffuse[3], 1.0f) << "alpha stays";
    EXPECT_EQ(material.power, runtime[12]);
}

// With a negative size the last argument has no effect on the box either: -1 and 3 give the same
// one. A size of 30 must more than double the box's upper y bound.
TEST_F(SpeedTreeWrapperTest, ANegativeSizeKeepsTheModelsOwn) {
    const std::string path = Write("tree0091.spt", Model());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    CSpeedTreeWrapper own, keep, resized;
    ASSERT_EQ(own.Load(path.c_str(), &m_models, &m_textures, 4, 1, -1.0f, -1.0f), "");
    ASSERT_EQ(keep.Load(path.c_str(), &m_models, &m_textures, 4, 1, -1.0f, 3.0f), "");
    ASSERT_EQ(resized.Load(path.c_str(), &m_models, &m_textures, 4, 1, 30.0f, 0.0f), "");
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(own.GetModelBox()[i], keep.GetModelBox()[i]);
    EXPECT_GT(resized.GetModelBox()[4], own.GetModelBox()[4] * 2.0f);
}

// Two trees with different geometry arguments append to one branch buffer, so the second tree's
// ranges and indices must be offset by what the first left there.
TEST_F(SpeedTreeWrapperTest, GeometryGoesIntoSharedBuffersWithWindCodesAndStrips) {
    const std::string path = Write("tree0092.spt", Model());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    CSpeedTreeWrapper a, b;
    ASSERT_EQ(a.Load(path.c_str(), &m_models, &m_textures, 4, 1, -1.0f, 0.0f), "");
    ASSERT_EQ(b.Load(path.c_str(), &m_models, &m_textures, 4, 7, -1.0f, 0.0f), "");
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    CSpeedWind wind;
    CIdvInterleavedBuffer branches;
    a.SetupBranchGeometry(branches, &wind);
    // Taken between the two setups, this is both the size of the first tree and the start of the
    // second.
    const int firstCount = branches.GetVertexCount();
    b.SetupBranchGeometry(branches, &wind);
    EXPECT_EQ(a.GetDrawData().m_nBranchVertexStart, 0);
    EXPECT_EQ(b.GetDrawData().m_nBranchVertexStart, firstCount);
    EXPECT_TRUE(a.HasBranches());

    CSpeedTreeRT::SGeometry g;
    b.GetGeometry(g, CSpeedTreeRT::SpeedTree_BranchGeometry);
    const auto& record = g.m_sBranches;
    ASSERT_EQ(branches.GetVertexCount(), firstCount + record.m_nNumVertices);
    const int levels = b.GetNumBranchLodLevels();
    ASSERT_EQ(static_cast<int>(b.GetDrawData().m_pBranchStripLengths.size()), levels);
    for (int l = 0; l < levels; ++l) {
        const auto& lod = record.m_aLods[static_cast<std::size_t>(l)];
        ASSERT_EQ(lod.m_aStripLengths.size(), 1u) << "one stitched strip per level";
        const int start = b.GetDrawData().m_pBranchStripStart[static_cast<std::size_t>(l)];
        const int length = b.GetDrawData().m_pBranchStripLengths[static_cast<std::size_t>(l)];
        EXPECT_EQ(length, lod.m_aStripLengths[0]);
        // Stored indices are absolute in the shared buffer. If the first tree put in 100 vertices,
        // the runtime's index 5 for the second is stored as 105. Every seventh entry is sampled;
        // the vertex loop below takes every eleventh.
        for (int k = 0; k < length; k += 7)
            EXPECT_EQ(branches.GetIndices()[static_cast<std::size_t>(start + k)],
                      static_cast<std::uint32_t>(lod.m_aIndices[static_cast<std::size_t>(k)] + firstCount));
    }
    for (int v = 0; v < record.m_nNumVertices; v += 11) {
        const std::size_t i = static_cast<std::size_t>(v);
        const float* p = branches.GetPosition(firstCount + v);
        EXPECT_EQ(p[0], record.m_pCoords[3 * i]);
        EXPECT_EQ(p[2], record.m_pCoords[3 * i + 2]);
        // Layer 1 holds the two wind codes in its third and fourth components, one for each matrix
        // and weight pair of the vertex. The 4 is the same wind matrix count that was passed to
        // Load.
        const float* wcodes = branches.GetTexCoords(1, firstCount + v);
        EXPECT_FLOAT_EQ(wcodes[2], CSpeedTreeWrapper::WindCode(record.m_pWindMatrixIndices[0][i], record.m_pWindWeights[0][i], 4));
        EXPECT_FLOAT_EQ(wcodes[3], CSpeedTreeWrapper::WindCode(record.m_pWindMatrixIndices[1][i], record.m_pWindWeights[1][i], 4));
        const float* tex = branches.GetTexCoords(2, firstCount + v);
        EXPECT_EQ(tex[0], record.m_pDiffuseTexCoords[2 * i]);
    }
    EXPECT_EQ(branches.GetLayerSize(0), 4);
    EXPECT_EQ(branches.GetLayerSize(3), 4);

    // Leaf cards: six vertices per leaf drawn as a card, the corner number in w.
    CIdvInterleavedBuffer leaves;
    a.SetupLeafGeometry(leaves, &wind);
    CSpeedTreeRT::SGeometry lg;
    a.GetGeometry(lg, CSpeedTreeRT::SpeedTree_LeafGeometry);
    ASSERT_EQ(a.GetDrawData().m_nNumLeafLods, a.GetNumLeafLodLevels());
    // Levels lie back to back in the card data, so each start is the sum of the lengths before it,
    // and the final sum must equal the buffer's vertex count.
    int expectedStart = 0;
    for (int l = 0; l < a.GetNumLeafLodLevels(); ++l) {
        const auto& level = lg.m_pLeaves[static_cast<std::size_t>(l)];
        EXPECT_EQ(a.GetDrawData().m_pLeafCardVertexDataStart[static_cast<std::size_t>(l)], expectedStart);
        EXPECT_EQ(a.GetDrawData().m_pLeafCardVertexDataLengths[static_cast<std::size_t>(l)], 6 * level.m_nNumLeaves);
        expectedStart += 6 * level.m_nNumLeaves;
    }
    EXPECT_EQ(leaves.GetVertexCount(), expectedStart);
    EXPECT_TRUE(a.HasLeafCards());
    // Covers the first two leaves: the corner number runs 0 to 5 and starts again at vertex 6.
    for (int k = 0; k < 12; ++k) EXPECT_EQ(leaves.GetPosition(k)[3], static_cast<float>(k % 6));
    // Vertex 54 is the first vertex of leaf 9. The angle index wraps after 8, so leaf 9 has index
    // 1.
    EXPECT_EQ(leaves.GetTexCoords(2, 6 * 9)[2], static_cast<float>(9 % 8)) << "leaf angle index";
    EXPECT_EQ(leaves.GetLayerSize(3), 3);
    // No card carries a mesh: the mesh data stay empty.
    CIdvInterleavedBuffer meshes;
    a.SetupLeafMeshGeometry(meshes, &wind);
    EXPECT_FALSE(a.HasLeafMeshes());
    EXPECT_EQ(meshes.GetVertexCount(), 0);
}

// The second leaf card is given a mesh, so leaves split by the card they use. Both setups walk the
// same leaves, and each one must leave out those that belong to the other.
TEST_F(SpeedTreeWrapperTest, LeavesWithAMeshGoToTheMeshDataOnly) {
    spt::SptModel m = Model();
    m.leafCards.resize(2);
    m.leafCards[1].mesh = 1;
    const std::string path = Write("tree0095.spt", m);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    CSpeedTreeWrapper tree;
    ASSERT_EQ(tree.Load(path.c_str(), &m_models, &m_textures, 4, 3, -1.0f, 0.0f), "");
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    CSpeedWind wind;
    CIdvInterleavedBuffer cards, meshes;
    meshes.AddPosition(0, 0, 0);  // the mesh data start after what the buffer already holds
    tree.SetupLeafGeometry(cards, &wind);
    tree.SetupLeafMeshGeometry(meshes, &wind);
    CSpeedTreeRT::SGeometry g;
    tree.GetGeometry(g, CSpeedTreeRT::SpeedTree_LeafGeometry);
    const auto& d = tree.GetDrawData();
    int meshLeaves = 0;
    for (std::size_t l = 0; l < g.m_pLeaves.size(); ++l) {
        const auto& level = g.m_pLeaves[l];
        int cardLeaves = 0, meshIndices = 0;
        for (int i = 0; i < level.m_nNumLeaves; ++i) {
            // A leaf names its card by index, and the card's mesh pointer decides the kind: null
            // means a flat card with 6 vertices, otherwise the leaf adds all of the mesh's
            // indices.
            const auto* mesh = level.m_pCards[level.m_pLeafCardIndices[static_cast<std::size_t>(i)]].m_pMesh;
            if (mesh) {
                meshIndices += static_cast<int>(mesh->m_pIndices.size());
                ++meshLeaves;
            } else {
                ++cardLeaves;
            }
        }
        EXPECT_EQ(d.m_pLeafCardVertexDataLengths[l], 6 * cardLeaves) << "level " << l;
        EXPECT_EQ(d.m_pLeafMeshTriListLengths[l], meshIndices) << "level " << l;
    }
    ASSERT_GT(meshLeaves, 0);
    EXPECT_TRUE(tree.HasLeafMeshes());
    EXPECT_TRUE(tree.HasLeafCards());
    // The index data start at 0 although the vertices start at 1, because the vertex added
    // beforehand brought no index with it. For the same reason no mesh index may be 0.
    EXPECT_EQ(d.m_pLeafMeshIndexDataStart[0], 0);
    for (std::uint32_t index : meshes.GetIndices()) {
        EXPECT_GE(index, 1u);
        EXPECT_LT(index, static_cast<std::uint32_t>(meshes.GetVertexCount()));
    }
    EXPECT_TRUE(meshes.HasNormals());
    EXPECT_EQ(meshes.GetLayerSize(0), 4);
    EXPECT_EQ(meshes.GetLayerSize(1), 3);
    EXPECT_EQ(meshes.GetLayerSize(3), 4);
    EXPECT_EQ(meshes.GetLayerSize(4), 3);
    // The buffer's first vertex had a position only: the mesh vertices' parts line up after it.
    EXPECT_EQ(meshes.GetNormal(0)[0], 0.0f);
    EXPECT_EQ(meshes.GetTexCoords(0, 0)[0], 0.0f);
    // Finds the first mesh leaf of level 0. Its first vertex is expected right after the one added
    // beforehand, at buffer vertex 1.
    const CSpeedTreeRT::SGeometry::SMesh* first = nullptr;
    for (int i = 0; i < g.m_pLeaves[0].m_nNumLeaves && !first; ++i)
        first = g.m_pLeaves[0].m_pCards[g.m_pLeaves[0].m_pLeafCardIndices[static_cast<std::size_t>(i)]].m_pMesh;
    ASSERT_NE(first, nullptr);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(meshes.GetPosition(1)[k], first->m_pCoords[static_cast<std::size_t>(k)]);
        EXPECT_EQ(meshes.GetNormal(1)[k], first->m_pNormals[static_cast<std::size_t>(k)]);
    }
    EXPECT_EQ(meshes.GetTexCoords(0, 1)[0], first->m_pTexCoords[0]);
    // Every mesh vertex carries its leaf's two wind codes: position w and layer 3 w.
    for (int v = 1; v < meshes.GetVertexCount(); ++v) {
        EXPECT_GE(meshes.GetPosition(v)[3], 0.0f);
        // A wind code stays under 10: with a matrix number below the count the whole part is at
        // most 9, and the fraction at most 0.98.
        EXPECT_LT(meshes.GetPosition(v)[3], 10.0f);
        EXPECT_LT(meshes.GetTexCoords(3, v)[3], 10.0f);
    }
}

TEST_F(SpeedTreeWrapperTest, BillboardTemplatesAndTheImageTable) {
    const std::string path = Write("tree0093.spt", Model());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    CSpeedTreeWrapper tree;
    ASSERT_EQ(tree.Load(path.c_str(), &m_models, &m_textures, 4, 1, -1.0f, 0.0f), "");
    tree.SetupBillboards(5);
    const std::string out = testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.find("WARNING: App configured"), std::string::npos);
    // Two triangles over four corners, sharing the edge from 0 to 2. The same order is used for
    // the vertical and the horizontal billboard.
    const int corners[6] = {0, 1, 2, 0, 2, 3};
    const float* v = tree.GetVerticalBillboard();
    for (int k = 0; k < 6; ++k) {
        // Each template vertex takes 15 floats, so six of them make 90. Float 3 is the corner
        // number, float 9 repeats the argument of SetupBillboards, and float 10 is the number of
        // billboard images.
        const float* x = v + k * 15;
        EXPECT_EQ(x[3], static_cast<float>(corners[k]));
        EXPECT_EQ(x[0], 0.0f);
        EXPECT_EQ(x[6], 0.0f);
        EXPECT_EQ(x[7], 0.0f);
        EXPECT_EQ(x[8], 1.0f);
        EXPECT_EQ(x[9], 5.0f);
        EXPECT_EQ(x[10], 3.0f);
        // The light values are combined in advance: 0.8 * 0.6 = 0.48 here and 0.8 * 0.7 = 0.56
        // next, while 0.9 is passed through unscaled.
        EXPECT_FLOAT_EQ(x[12], 0.8f * 0.6f);
        EXPECT_FLOAT_EQ(x[13], 0.8f * 0.7f);
        EXPECT_FLOAT_EQ(x[14], 0.9f);
    }
    ASSERT_TRUE(tree.HasHorizontalBillboard());
    const float* h = tree.GetHorizontalBillboard();
    const float* c = tree.GetHorizontalCorners();
    for (int k = 0; k < 6; ++k) {
        // The corner array holds three floats per corner. The middle one is taken from corner 0
        // for all six vertices, while the first and third follow the corner order.
        EXPECT_EQ(h[k * 15 + 3], c[1]);
        EXPECT_EQ(h[k * 15 + 4], c[corners[k] * 3]);
        EXPECT_EQ(h[k * 15 + 5], c[corners[k] * 3 + 2]);
    }
    const auto& d = tree.GetDrawData();
    ASSERT_EQ(d.m_nNumBillboardImages, 3);
    ASSERT_EQ(d.m_pBillboardImages.size(), 12u);
    // Each image takes four floats, and the last two are start minus end, not the end itself.
    // Image 1 runs from (0.25, 0) to (0.5, 0.5), so floats 4 to 7 are 0.25, 0, -0.25 and -0.5.
    EXPECT_FLOAT_EQ(d.m_pBillboardImages[4], 0.25f);
    EXPECT_FLOAT_EQ(d.m_pBillboardImages[6], 0.25f - 0.5f);
    EXPECT_FLOAT_EQ(d.m_pBillboardImages[7], 0.0f - 0.5f);
}

TEST_F(SpeedTreeWrapperTest, NoTopBillboardAndNoImagesWarn) {
    spt::SptModel m = Model();
    m.horizontalBillboard = false;
    m.billboardImages.clear();
    const std::string path = Write("tree0094.spt", m);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    CSpeedTreeWrapper tree;
    ASSERT_EQ(tree.Load(path.c_str(), &m_models, &m_textures, 4, 1, -1.0f, 0.0f), "");
    tree.SetupBillboards(0);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    // This message names the file alone and goes to stdout, while the one about images carries the
    // full path and goes to stderr.
    EXPECT_NE(out.find("WARNING: App configured to render horizontal billboards (#define HORZ_BILLBOARDS), but SPT "
                       "[tree0094.spt] has no horizontal billboard data\n"),
              std::string::npos);
    EXPECT_NE(err.find("SpeedTree WARNING: No billboard images found in [" + path + "]\n"), std::string::npos);
    EXPECT_FALSE(tree.HasHorizontalBillboard());
    EXPECT_EQ(tree.GetDrawData().m_nNumBillboardImages, 0);
    EXPECT_TRUE(tree.GetDrawData().m_pBillboardImages.empty());
    // All 90 floats of the template, six vertices of 15, read as zero, so the pointer can still be
    // read when the tree has no horizontal billboard.
    for (int i = 0; i < 90; ++i) EXPECT_EQ(tree.GetHorizontalBillboard()[i], 0.0f);
}

TEST_F(SpeedTreeWrapperTest, MissingTexCoordsWarnAndFillZeros) {
    // No Load is needed here; the name is still empty, which is why the warning ends in a bare
    // pair of brackets.
    CSpeedTreeWrapper tree;
    CIdvInterleavedBuffer buffer;
    for (int i = 0; i < 3; ++i) buffer.AddPosition(1, 2, 3);
    testing::internal::CaptureStderr();
    tree.FillMissingTexCoords("detail", buffer, 2, 3, 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "SpeedTree WARNING: Missing texcoords for detail in []\n");
    EXPECT_EQ(buffer.GetLayerSize(2), 2);
    EXPECT_EQ(buffer.GetTexCoords(2, 2)[1], 0.0f);
    // The next vertex's own coordinates land on it.
    buffer.AddPosition(4, 5, 6);
    // Three values go into a layer that was filled with two per vertex, which widens it to three
    // for the whole buffer. The interleaved size shows it: 4 vertices times 3 position floats plus
    // 3 coordinates, 24 in all.
    buffer.AddTexCoords(2, 7, 8, 9);
    EXPECT_EQ(buffer.GetTexCoords(2, 3)[0], 7.0f);
    EXPECT_EQ(buffer.Interleave().size(), static_cast<std::size_t>(4 * (3 + 3)));
}
