// A model written by the model writer, read through the resource manager's model reader and drawn
// with its meshes' default materials on the OpenGL back end: the texture's colours where the meshes
// lie, the clear colour elsewhere; again after a device reset, and again after everything was
// released and the model read anew. Skipped where no OpenGL device can be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../EngineRender/VideoTestSupport.h"
#include "../LogCapture.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/Frame.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/ShaderPass.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/ModelLoader.h"
#include "Engine/Scene/RenderEntry.h"
#include "MeshTestSupport.h"

using namespace meshtest;

namespace {

constexpr UINT kSide = 64;
// Left half and right half of the texture (ARGB), and the clear colour.
constexpr DWORD kLeft = 0xFF20C040, kRight = 0xFFE0A010, kClear = 0x000000;
const D3DMATRIX kIdentity = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};


// One object moved a quarter screen right with three meshes: an indexed list (upper half), a strip
// without indices (lower half) and, flagged translucent, an indexed fan in the lower left corner.
std::unique_ptr<CDynamicMeshObject> QuadObject() {
    auto object = std::make_unique<CDynamicMeshObject>();
    object->SetName("quads");
    object->SetPosition({0.25f, 0.0f, 0.0f});
    const T_MeshMaterialDesc material = Material({{0, "unused.tga"}, {1, "two.tga"}}, 0);
    TRefPtr<C_Mesh> upper = QuadMesh(1, true, -0.5f, 0.05f, 0.5f, 0.6f);
    TRefPtr<C_Mesh> lower = QuadMesh(2, false, -0.5f, -0.6f, 0.5f, -0.05f);
    TRefPtr<C_Mesh> corner = QuadMesh(3, true, -0.9f, -0.9f, -0.6f, -0.6f);
    corner->SetHead(3, 2, MESH_FLAG_TRANSLUCENT);
    for (C_Mesh* mesh : {upper.Get(), lower.Get(), corner.Get()}) mesh->SetMaterialDesc(material);
    object->AddMesh(upper);
    object->AddMesh(lower);
    object->AddMesh(corner);
    object->SetMeshBox({0.5f, 0.6f, 0.5f}, {-0.9f, -0.9f, 0.5f});
    return object;
}

class MeshPixelTest : public videotest::GLVideoTest {
protected:
    MeshPixelTest() { windowWidth = windowHeight = int(kSide); }
    void SetUp() override {
        GLVideoTest::SetUp();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        std::filesystem::create_directories(m_log.Dir() / "Tex");
        std::filesystem::create_directories(m_log.Dir() / "Models");
        testsupport::WriteFile(m_log.Dir() / "Tex" / "two.tga", TwoColumnTga(kLeft, kRight, 32));
        CModelWriter writer(kVersion);
        writer.AddObject(*QuadObject());
        ASSERT_TRUE(writer.WriteFile(m_log.Dir() / "Models" / "quads.e3d"));
        ClearLoosePathCache();
        T_PassSet::ForgetLastApplied();
        m_resources.SetModelReader(std::make_unique<CSceneModelReader>());
        m_shadersAtStart = CShader::GetLiveCount();
    }
    void TearDown() override {
        m_resources.ReleaseDeviceResources();
        m_resources.SetModelReader(nullptr);
        T_PassSet::ForgetLastApplied();
        GLVideoTest::TearDown();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
    }

    std::vector<std::unique_ptr<CDynamicObject>> Load() {
        std::vector<std::unique_ptr<CDynamicObject>> owned;
        IModelReader::ResultList* results = m_resources.LoadModelFile("Models\\quads.e3d", "Tex\\");
        EXPECT_NE(results, nullptr);
        if (results)
            for (CDynamicObject* object : *results) owned.emplace_back(object);
        return owned;
    }

    // One frame: the opaque meshes, then (when asked) the translucent ones; the back buffer as RGB.
    std::vector<DWORD> Draw(CDynamicObject& object, bool translucentToo) {
        EXPECT_TRUE(BeginFrame());
        video->GetDevice()->SetRenderState(D3DRS_LIGHTING, FALSE);
        video->SetViewMatrix(&kIdentity);
        video->SetProjectionMatrix(&kIdentity);
        RenderObjectTree(object, 2, false);
        if (translucentToo) RenderObjectTree(object, 2, true);
        EXPECT_TRUE(EndFrameScene());
        UINT w = 0, h = 0;
        std::vector<DWORD> pixels = ReadBack(w, h);
        EXPECT_EQ(w, kSide);
        EXPECT_EQ(h, kSide);
        for (DWORD& p : pixels) p &= 0xFFFFFF;
        return pixels;
    }

    // Pixel columns 24-56 hold the quads (x -0.25 .. 0.75), the texture's halves split at 40; rows
    // 13-30 the list, 34-51 the strip; the fan covers columns 12-20, rows 52-60.
    void ExpectPicture(const std::vector<DWORD>& pixels, bool translucentToo) {
        ASSERT_EQ(pixels.size(), std::size_t(kSide) * kSide);
        auto at = [&](int x, int y) { return pixels[std::size_t(y) * kSide + std::size_t(x)]; };
        struct Probe {
            int x, y;
            DWORD colour;
        };
        const Probe probes[] = {
            {28, 20, kLeft & 0xFFFFFF}, {52, 20, kRight & 0xFFFFFF}, {28, 44, kLeft & 0xFFFFFF},
            {52, 44, kRight & 0xFFFFFF}, {8, 20, kClear},              {60, 44, kClear},
            {40, 4, kClear},             {40, 32, kClear},             {40, 60, kClear},
            {13, 56, translucentToo ? (kLeft & 0xFFFFFF) : kClear},
        };
        for (const Probe& p : probes) EXPECT_EQ(at(p.x, p.y), p.colour) << "at " << p.x << "," << p.y;
    }

    testsupport::LogCapture m_log;
    CResourceManager m_resources;
    int m_shadersAtStart = 0;
};

}  // namespace

TEST_F(MeshPixelTest, LoadedModelDrawsItsTextureWhereItsMeshesLieAgainAfterResetAndReload) {
    if (!Open(true, kSide, kSide)) GTEST_SKIP() << "no OpenGL device here";
    {
        std::vector<std::unique_ptr<CDynamicObject>> objects = Load();
        ASSERT_EQ(objects.size(), 1u);
        auto* quads = dynamic_cast<CDynamicMeshObject*>(objects[0].get());
        ASSERT_NE(quads, nullptr);
        ASSERT_EQ(quads->GetMeshCount(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            ASSERT_NE(quads->GetMesh(i)->GetVertexRegion(), nullptr);
            TRefPtr<CShader> material = quads->GetMesh(i)->GetShader();
            ASSERT_TRUE(material);
            ASSERT_EQ(material->GetDesc().count, 1);
            ASSERT_TRUE(material->GetDesc().stages[0].texture);
        }
        // All three share one material.
        EXPECT_EQ(quads->GetMesh(0)->GetShader().Get(), quads->GetMesh(2)->GetShader().Get());
        ExpectPicture(Draw(*quads, false), false);
        ExpectPicture(Draw(*quads, true), true);

        // A device reset with the model alive: the buffers survive, the texture comes back.
        CTexture::ReleaseDeviceResources();
        m_resources.ReleaseDeviceResources();
        ASSERT_TRUE(video->ChangeDisplayMode(int(kSide), int(kSide), 0, D3DFMT_X8R8G8B8, 0));
        CTexture::RestoreDeviceResources();
        m_resources.RestoreDeviceResources();
        T_PassSet::ForgetLastApplied();
        ExpectPicture(Draw(*quads, true), true);
    }
    // Everything the model held is gone with it.
    EXPECT_EQ(C_Mesh::GetLiveCount(), 0);
    EXPECT_TRUE(CStaticVertexBuffer::GetList().empty());
    EXPECT_TRUE(CIndexBuffer::GetPool().empty());
    EXPECT_TRUE(CVertexDeclaration::GetList().empty());
    EXPECT_EQ(CShader::GetLiveCount(), m_shadersAtStart);

    // Read anew, it draws the same.
    std::vector<std::unique_ptr<CDynamicObject>> again = Load();
    ASSERT_EQ(again.size(), 1u);
    ExpectPicture(Draw(*again[0], true), true);
    again.clear();
    EXPECT_EQ(C_Mesh::GetLiveCount(), 0);
    EXPECT_TRUE(CStaticVertexBuffer::GetList().empty());
}

// Copies of a mesh at several world transforms drawn in one draw give the picture the copies give
// drawn one by one: an indexed list, a strip without indices (every second triangle the other way
// round, the device culling the back faces) and an indexed fan, the copies overlapping.
TEST_F(MeshPixelTest, CopiesOfAMeshInOneDrawGiveThePictureOfTheCopiesDrawnOneByOne) {
    if (!Open(true, kSide, kSide)) GTEST_SKIP() << "no OpenGL device here";
    std::vector<std::unique_ptr<CDynamicObject>> objects = Load();
    ASSERT_EQ(objects.size(), 1u);
    auto* quads = dynamic_cast<CDynamicMeshObject*>(objects[0].get());
    ASSERT_NE(quads, nullptr);
    ASSERT_EQ(quads->GetMeshCount(), 3u);
    const auto at = [](float s, float x, float y) {
        T_Matrix44 m = T_Matrix44::Identity();
        m.m11 = m.m22 = m.m33 = s;
        m.m41 = x, m.m42 = y;
        return m;
    };
    const T_Matrix44 worlds[3] = {at(1.0f, 0.25f, 0.0f), at(0.5f, -0.5f, 0.25f), at(0.5f, -0.25f, -0.5f)};
    const auto picture = [&](C_Mesh& mesh, bool together, int* draws) {
        EXPECT_TRUE(BeginFrame());
        video->GetDevice()->SetRenderState(D3DRS_LIGHTING, FALSE);
        video->SetCulling(true);
        video->SetViewMatrix(&kIdentity);
        video->SetProjectionMatrix(&kIdentity);
        const int before = video->GetDrawCallsThisScene();
        if (together) {
            EXPECT_TRUE(mesh.RenderCopies(2, worlds, 3));
        } else {
            for (const T_Matrix44& world : worlds) {
                video->SetWorldMatrix(reinterpret_cast<const D3DMATRIX*>(&world), 0);
                mesh.RenderSlot(2);
            }
        }
        *draws = video->GetDrawCallsThisScene() - before;
        EXPECT_TRUE(EndFrameScene());
        UINT w = 0, h = 0;
        std::vector<DWORD> pixels = ReadBack(w, h);
        for (DWORD& p : pixels) p &= 0xFFFFFF;
        return pixels;
    };
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        C_Mesh& mesh = *quads->GetMesh(i);
        ASSERT_TRUE(mesh.CanRenderCopies(2));
        int oneByOne = 0, together = 0;
        const std::vector<DWORD> expected = picture(mesh, false, &oneByOne);
        const std::vector<DWORD> got = picture(mesh, true, &together);
        EXPECT_EQ(oneByOne, 3);
        EXPECT_EQ(together, 1);
        EXPECT_EQ(std::count(expected.begin(), expected.end(), kClear) < std::ptrdiff_t(expected.size()), true);
        EXPECT_TRUE(got == expected);
    }
    // A mesh of shared regions keeps no vertices to copy: it is drawn the plain way.
    TRefPtr<C_Mesh> shared = C_Mesh::CreateFromRegions(1, nullptr, TRefPtr<CVertexRgn>(quads->GetMesh(0)->GetVertexRegion()), 2, 0);
    ASSERT_TRUE(shared);
    shared->SetShader(quads->GetMesh(0)->GetShader());
    EXPECT_FALSE(shared->CanRenderCopies(-1));
    EXPECT_FALSE(shared->RenderCopies(-1, worlds, 3));
}

// A scene entry's pieces that follow one another with one material are drawn in one draw, moved
// into place: the picture is the one the pieces give drawn one by one, and a piece of another
// colour breaks the run.
TEST_F(MeshPixelTest, ASceneEntrysPiecesOfOneMaterialAreDrawnInOneDrawWithThePictureOfSingleDraws) {
    if (!Open(true, kSide, kSide)) GTEST_SKIP() << "no OpenGL device here";
    std::vector<std::unique_ptr<CDynamicObject>> objects = Load();
    ASSERT_EQ(objects.size(), 1u);
    auto* quads = dynamic_cast<CDynamicMeshObject*>(objects[0].get());
    ASSERT_NE(quads, nullptr);
    CDynamicObject root;
    root.SetName("root");
    const vector3<float> places[3] = {{0.25f, 0.0f, 0.0f}, {-0.5f, 0.25f, 0.0f}, {-0.25f, -0.5f, 0.0f}};
    for (int i = 0; i < 3; ++i) {
        auto piece = std::make_unique<CDynamicMeshObject>();
        piece->SetName("piece");
        piece->SetPosition(places[i]);
        piece->AddMesh(TRefPtr<C_Mesh>(quads->GetMesh(std::size_t(i % 2))));
        piece->SetMeshBox({0.5f, 0.6f, 0.5f}, {-0.5f, -0.6f, 0.5f});
        root.AddChild(std::move(piece));
    }
    root.UpdateTransform();
    SceneRenderEntry entry(&root, 0);
    ASSERT_TRUE(entry.Build());
    ASSERT_EQ(entry.GetPieces(0, PIECES_PLAIN).size(), 3u);
    const auto picture = [&](bool merge, int* draws) {
        SceneRenderEntry::SetMergePieces(merge);
        EXPECT_TRUE(BeginFrame());
        video->GetDevice()->SetRenderState(D3DRS_LIGHTING, FALSE);
        video->SetViewMatrix(&kIdentity);
        video->SetProjectionMatrix(&kIdentity);
        const int before = video->GetDrawCallsThisScene();
        entry.DrawOpaquePlain(2);
        *draws = video->GetDrawCallsThisScene() - before;
        EXPECT_TRUE(EndFrameScene());
        SceneRenderEntry::SetMergePieces(true);
        UINT w = 0, h = 0;
        std::vector<DWORD> pixels = ReadBack(w, h);
        for (DWORD& p : pixels) p &= 0xFFFFFF;
        return pixels;
    };
    int single = 0, merged = 0;
    const std::vector<DWORD> expected = picture(false, &single);
    EXPECT_EQ(single, 3);
    EXPECT_TRUE(picture(true, &merged) == expected);
    EXPECT_EQ(merged, 1);
    // The middle piece lit another way: three runs of one, drawn the plain way.
    const float dim[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    root.GetChild(1)->SetColour(dim);
    EXPECT_TRUE(picture(false, &single) == picture(true, &merged));
    EXPECT_EQ(merged, 3);
}
