// Meshes on the recording device: what a loaded record makes (regions, declaration, default
// material), the draw calls of every primitive kind, slot selection and growth, translucency from
// slot textures, copies, the registry and the release of everything a mesh held.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../EngineRender/TextureTestSupport.h"
#include "../EngineRender/VideoTestSupport.h"
#include "Engine/Render/ShaderPass.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "MeshTestSupport.h"

using namespace meshtest;

namespace {

// Builds small meshes and checks the lines the recording device writes down for them, such as
// "DrawIndexedPrimitive(5,0,0,3,0,1)". Meshes come from a written and re-read record, from
// CreateDeviceObjects or from existing regions, and are mostly drawn through DrawSlot, which keeps
// only the draw lines of one RenderSlot call. PassMaterial gives materials that differ in their
// number of passes, so the number of draws tells which material was picked. TearDown expects no
// mesh, buffer or declaration to be left and the shader count to be back at its starting value, so
// a test must hold its references in locals that end with its body.
class MeshDrawTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        // A fatal failure here keeps the test body from running, so the tests can use the device
        // without checking it again.
        ASSERT_TRUE(Create());
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        std::filesystem::create_directories(m_log.Dir() / "Tex");
        ClearLoosePathCache();
        T_PassSet::ForgetLastApplied();
        // Taken after Create, so shaders that already exist by then belong to the starting value
        // and are not reported as left over.
        m_shadersAtStart = CShader::GetLiveCount();
    }
    // The locals of the test body are destroyed before this runs, so the counts show what the
    // meshes themselves failed to give back. The checks come before the base class takes the
    // device down, and they are EXPECTs so that the clean-up below them still runs.
    void TearDown() override {
        EXPECT_EQ(C_Mesh::GetLiveCount(), 0);
        EXPECT_EQ(CShader::GetLiveCount(), m_shadersAtStart);
        EXPECT_TRUE(CStaticVertexBuffer::GetList().empty());
        EXPECT_TRUE(CIndexBuffer::GetPool().empty());
        EXPECT_TRUE(CVertexDeclaration::GetList().empty());
        T_PassSet::ForgetLastApplied();
        T_PassSet::SetSamplerLimitForTesting(0);
        VideoTest::TearDown();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
    }

    // A 2 x 2 picture under "Tex\" (game path "Tex\name").
    void PutTexture(const std::string& name) {
        testsupport::WriteFile(m_log.Dir() / "Tex" / name, texturetest::MakeTga(2, 2, 32));
        // Cleared after the write, so that a lookup remembered from before the file existed cannot
        // hide it.
        ClearLoosePathCache();
    }

    // The draw calls of one RenderSlot, inside a scene.
    std::vector<std::string> DrawSlot(C_Mesh& mesh, int slot, bool* answer = nullptr) {
        EXPECT_EQ(video->BeginScene(), D3D_OK);
        // Drops what was recorded so far, BeginScene included, so the lines read below belong to
        // this one draw.
        Forget();
        const bool drawn = mesh.RenderSlot(slot);
        if (answer) *answer = drawn;
        std::vector<std::string> draws;
        // Matches at the start of the line only, which takes in both DrawPrimitive and
        // DrawIndexedPrimitive and leaves out the state calls. The recorded order is kept.
        for (const std::string& line : Lines())
            if (line.rfind("Draw", 0) == 0) draws.push_back(line);
        EXPECT_EQ(video->EndScene(), D3D_OK);
        return draws;
    }

    testsupport::LogCapture m_log;
    int m_shadersAtStart = 0;
};

// A material of `passes` passes: every alpha-tested stage after the first opens a pass.
TRefPtr<CShader> PassMaterial(int passes) {
    // The stages carry no texture, so a material made here needs no file and does not turn a mesh
    // translucent when it is put in a slot.
    T_ShaderDesc desc;
    for (int i = 0; i < passes; ++i) {
        T_ShaderStage stage;
        stage.colorSource = 1;
        stage.colorOp = 6;
        stage.alphaSource = 1;
        desc.AddStage(stage);
    }
    TRefPtr<CShader> material = CShader::Create(desc);
    // Checked at once because the tests read the pass count back from the number of draws; a wrong
    // count here would make their results meaningless.
    EXPECT_EQ(material->GetPassCount(), passes);
    return material;
}

// Joins the arguments with commas the way the recorded lines do. Negative values after the second
// are left out, so the defaults of -1 shorten the list: Args(4, 4, 2) gives "4,4,2". Zero is kept,
// which the minimum index of an indexed draw needs.
std::string Args(int type, int a, int b = -1, int c = -1, int d = -1, int e = -1) {
    std::string text = std::to_string(type) + "," + std::to_string(a);
    for (int v : {b, c, d, e})
        if (v >= 0) text += "," + std::to_string(v);
    return text;
}

}  // namespace

TEST_F(MeshDrawTest, EveryKindDrawsItsPrimitiveTypeFromTheRegionsIndexedOrNot) {
    struct Case {
        std::uint8_t kind;
        int type;
    };
    // Kind 9 stands outside the run 0 to 3 and is expected to draw as a triangle list, as kinds 0
    // and 1 do.
    const Case cases[] = {{0, D3DPT_TRIANGLELIST}, {1, D3DPT_TRIANGLELIST}, {2, D3DPT_TRIANGLESTRIP},
                          {3, D3DPT_TRIANGLEFAN},  {9, D3DPT_TRIANGLELIST}};
    // Something first in both buffers, so that the mesh's ranges start further in.
    TRefPtr<C_Mesh> filler = QuadMesh(1, true);
    // The filler takes 4 vertices and 6 indices and stays alive through the loop. Each tested mesh
    // is released at the end of its round, so the next one again starts at vertex 4 and index 6.
    ASSERT_TRUE(filler->CreateDeviceObjects());
    for (const Case& c : cases)
        for (bool indexed : {true, false}) {
            SCOPED_TRACE(std::to_string(c.kind) + (indexed ? " indexed" : " plain"));
            TRefPtr<C_Mesh> source = QuadMesh(c.kind, indexed);
            // No texture entries at all: the mesh must still get a default material, or the draw
            // of slot -1 below would be refused.
            source->SetMaterialDesc(Material({}, 0));
            TRefPtr<C_Mesh> mesh = ReadRecord(*source, "Tex\\");
            EXPECT_EQ(mesh->GetPrimitiveType(), c.type);
            ASSERT_NE(mesh->GetVertexRegion(), nullptr);
            ASSERT_EQ(mesh->GetIndexRegion() != nullptr, indexed);
            // The range the mesh keeps must be the very one its region holds, not an equal copy.
            ASSERT_EQ(mesh->GetVertexRange(), mesh->GetVertexRegion()->GetRegion());
            const int first = mesh->GetVertexRegion()->GetFirstVertex();
            const int count = mesh->GetVertexRegion()->GetVertexCount();
            EXPECT_EQ(first, 4);
            EXPECT_EQ(count, int(source->GetVertexCount()));
            EXPECT_EQ(mesh->GetDeclaration()->GetFormat(), T_VertexFormat(kTexturedFlags));
            // The data copies stay for the writer.
            EXPECT_EQ(mesh->GetVertexData(), source->GetVertexData());
            EXPECT_EQ(mesh->GetIndices(), source->GetIndices());

            EXPECT_EQ(video->BeginScene(), D3D_OK);
            Forget();
            ASSERT_TRUE(mesh->RenderSlot(-1));
            const std::vector<std::string> lines = Lines();
            EXPECT_EQ(video->EndScene(), D3D_OK);
            // Gives the position of the first call of that name, or -1 if it was not recorded. The
            // bracket added to the name keeps a longer name with the same beginning from matching.
            auto at = [&](const std::string& name) {
                for (std::size_t i = 0; i < lines.size(); ++i)
                    if (lines[i].rfind(name + "(", 0) == 0) return int(i);
                return -1;
            };
            const int stream = at("SetStreamSource"), declaration = at("SetVertexDeclaration");
            const int draw = at(indexed ? "DrawIndexedPrimitive" : "DrawPrimitive");
            // These must be fatal: a -1 turned into std::size_t would index far outside the lines
            // below.
            ASSERT_GE(stream, 0);
            ASSERT_GE(declaration, 0);
            ASSERT_GE(draw, 0);
            EXPECT_LT(stream, declaration);
            EXPECT_LT(declaration, draw);
            if (indexed) {
                const int start = mesh->GetIndexRegion()->GetStartIndex();
                EXPECT_EQ(start, 6);
                EXPECT_LT(at("SetIndices"), draw);
                // The order is type, base vertex, lowest index, vertex count, start index,
                // primitive count. The base vertex carries the mesh's place in the shared buffer,
                // so its indices can go on counting from 0. For the indexed list this reads
                // "4,4,0,4,6,2".
                EXPECT_EQ(lines[std::size_t(draw)],
                          "DrawIndexedPrimitive(" + Args(c.type, first, 0, count, start, 2) + ")");
                EXPECT_EQ(at("DrawPrimitive"), -1);
            } else {
                EXPECT_EQ(lines[std::size_t(draw)], "DrawPrimitive(" + Args(c.type, first, 2) + ")");
                EXPECT_EQ(at("DrawIndexedPrimitive"), -1);
            }
            EXPECT_GT(Rec()->DrawCalls(), 0u);
        }
}

TEST_F(MeshDrawTest, EntriesOfKindOneAndTwoBecomeStagesInFileOrderAndTheFlagMakesThemAlphaTested) {
    PutTexture("one.tga");
    PutTexture("two.tga");
    // 7 shows that the flag is not copied into the stage: a value other than 0 gives operation 6
    // and alpha source 1.
    for (std::uint32_t flag : {0u, 7u}) {
        SCOPED_TRACE(flag);
        TRefPtr<C_Mesh> source = QuadMesh(1, true);
        // Kinds 0 and 3 make no stage, so five entries leave three: two.tga, one.tga and
        // missing.tga. Kind 2 stands before kind 1 here, so sorting the entries by kind would fail
        // the name checks.
        source->SetMaterialDesc(
            Material({{0, "zero.tga"}, {2, "two.tga"}, {3, "three.tga"}, {1, "one.tga"}, {1, "missing.tga"}}, flag));
        TRefPtr<C_Mesh> mesh = ReadRecord(*source, "Tex\\");
        TRefPtr<CShader> material = mesh->GetShader();
        ASSERT_TRUE(material);
        const T_ShaderDesc& desc = material->GetDesc();
        ASSERT_EQ(desc.count, 3);
        // Names are compared in upper case with the texture folder in front; the null marks the
        // stage whose file does not exist.
        const char* names[] = {"TEX\\TWO.TGA", "TEX\\ONE.TGA", nullptr};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const T_ShaderStage& stage = desc.stages[i];
            EXPECT_EQ(stage.colorSource, 1);
            EXPECT_EQ(stage.colorOp, flag ? 6 : 0);
            EXPECT_EQ(stage.alphaSource, flag ? 1 : 0);
            EXPECT_EQ(stage.texCoordSet, -1);
            // A texture that does not load leaves its stage without one; the mesh still loads.
            if (names[i]) {
                ASSERT_TRUE(stage.texture);
                EXPECT_STREQ(stage.texture->GetName(), names[i]);
            } else {
                EXPECT_FALSE(stage.texture);
            }
        }
        // Equal descriptions share one material.
        TRefPtr<C_Mesh> twin = ReadRecord(*source, "Tex\\");
        EXPECT_EQ(twin->GetShader().Get(), material.Get());
        // Alpha-tested stages each open a pass: one draw per pass.
        EXPECT_EQ(material->GetPassCount(), flag ? 3 : 1);
        // Slot 2 was never filled, so this draws with the default material: one draw for flag 0,
        // where the three stages share a pass, and three for flag 7.
        EXPECT_EQ(DrawSlot(*mesh, 2).size(), std::size_t(material->GetPassCount()));
    }
    // A lower bound only, since the same missing file is asked for by several reads and the number
    // of messages is not what is tested.
    EXPECT_GE(m_log.Count("missing.tga"), 1u);
}

TEST_F(MeshDrawTest, RenderSlotPicksTheSlotOrTheDefaultMaterialAndRefusesBeyondTheSlots) {
    // Told apart by their pass counts: the default material draws once, slot materials 2 and 3 times.
    struct Case {
        bool withDefault;
        int filledSlot;  // -1 none
        int slot;
        bool answer;
        std::size_t draws;
    };
    // An empty slot falls back on the default material, as with slot 5 when only 3 is filled.
    // Slots 8 and 9 lie past the eight that exist and are refused even with a default. Slot -1
    // asks for the default alone, so a filled slot 4 does not help it.
    const Case cases[] = {
        {true, 0, -1, true, 1},  {true, -1, 0, true, 1},  {true, 0, 0, true, 2},    {true, 7, 7, true, 2},
        {true, 3, 5, true, 1},   {true, 3, 8, false, 0},  {true, 3, 9, false, 0},   {false, -1, -1, false, 0},
        {false, -1, 4, false, 0}, {false, 4, 4, true, 2}, {false, 4, -1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("slot " + std::to_string(c.slot) + " filled " + std::to_string(c.filledSlot) +
                     (c.withDefault ? " with default" : ""));
        TRefPtr<C_Mesh> mesh = QuadMesh(1, true);
        ASSERT_TRUE(mesh->CreateDeviceObjects());
        mesh->SetShader(c.withDefault ? PassMaterial(1) : nullptr);
        if (c.filledSlot >= 0) {
            ASSERT_TRUE(mesh->SetShaderSlot(PassMaterial(2), c.filledSlot));
        }
        ASSERT_EQ(mesh->GetSlotCount(), 8);
        // Starts as the opposite of what is expected, so an answer that was never written fails
        // the check.
        bool answer = !c.answer;
        EXPECT_EQ(DrawSlot(*mesh, c.slot, &answer).size(), c.draws);
        EXPECT_EQ(answer, c.answer);
    }
    // Through Render, any material.
    TRefPtr<C_Mesh> mesh = QuadMesh(1, false);
    ASSERT_TRUE(mesh->CreateDeviceObjects());
    TRefPtr<CShader> three = PassMaterial(3);
    EXPECT_EQ(video->BeginScene(), D3D_OK);
    Forget();
    mesh->Render(three.Get());
    EXPECT_EQ(Rec()->CountCalls("DrawPrimitive"), 3u);
    mesh->Render(nullptr);
    // The count is still 3 because nothing was forgotten in between: rendering with no material
    // adds no draw.
    EXPECT_EQ(Rec()->CountCalls("DrawPrimitive"), 3u);
    EXPECT_EQ(video->EndScene(), D3D_OK);
}

TEST_F(MeshDrawTest, SetShaderSlotGrowsByDoublingUpToSixteen) {
    struct Case {
        int slot;
        bool answer;
        int countAfter;
    };
    // Eight slots double to sixteen when slot 8 or 15 is set. Slots 16 and 40 are beyond the
    // limit, and the refusal must come before any growth, so the count stays at 8.
    const Case cases[] = {{-1, false, 8}, {0, true, 8}, {7, true, 8}, {8, true, 16}, {15, true, 16}, {16, false, 8},
                          {40, false, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        TRefPtr<C_Mesh> mesh = C_Mesh::Create();
        TRefPtr<CShader> material = PassMaterial(1);
        EXPECT_EQ(mesh->SetShaderSlot(material, c.slot), c.answer);
        EXPECT_EQ(mesh->GetSlotCount(), c.countAfter);
        if (c.answer) {
            EXPECT_EQ(mesh->GetShaderSlot(c.slot).Get(), material.Get());
        }
        // Once grown, sixteen is still refused and nothing changes.
        if (c.countAfter == 16) {
            EXPECT_FALSE(mesh->SetShaderSlot(material, 16));
            EXPECT_EQ(mesh->GetSlotCount(), 16);
        }
    }
}

TEST_F(MeshDrawTest, SlotTexturesWithAlphaMarkTheMeshTranslucentUnlessNormalOrSpecularMaps) {
    struct Case {
        const char* name;
        D3DFORMAT format;
        bool translucent;
    };
    // A name ending in _n or _S before its extension keeps the mesh opaque although the format has
    // alpha, for DXT and plain formats alike. X8R8G8B8 and DXT1 do not count as formats with
    // alpha.
    const Case cases[] = {
        {"Tex\\rock_n.dds", D3DFMT_DXT5, false},     {"Tex\\rock.dds", D3DFMT_DXT5, true},
        {"Tex\\rock_S.dds", D3DFMT_DXT3, false},     {"Tex\\glass.dds", D3DFMT_DXT3, true},
        {"Tex\\leaf.tga", D3DFMT_A8R8G8B8, true},    {"Tex\\wall.tga", D3DFMT_X8R8G8B8, false},
        {"Tex\\wall.dds", D3DFMT_DXT1, false},       {"Tex\\sand_n.tga", D3DFMT_A8R8G8B8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextureDesc textureDesc;
        // DXT formats store blocks of 4 x 4 pixels, so this is the smallest size that fills a
        // whole block.
        textureDesc.width = textureDesc.height = 4;
        textureDesc.format = c.format;
        textureDesc.pool = D3DPOOL_MANAGED;
        TRefPtr<CTexture> texture = CTexture::CreateTexture(textureDesc, c.name);
        ASSERT_TRUE(texture);
        // If the texture came out in another format, the case would be testing something other
        // than its row says.
        ASSERT_EQ(texture->GetFormat(), std::int32_t(c.format));
        T_ShaderDesc desc;
        T_ShaderStage stage;
        stage.colorSource = 1;
        stage.texture = texture;
        desc.AddStage(stage);
        TRefPtr<C_Mesh> mesh = C_Mesh::Create();
        // Bit 0x10 is set beforehand to show that marking the mesh adds to the flags and does not
        // replace them: 0x10 becomes 0x12.
        mesh->SetHead(1, 0, 0x10);
        ASSERT_TRUE(mesh->SetShaderSlot(CShader::Create(desc), 2));
        EXPECT_EQ(mesh->IsTranslucent(), c.translucent);
        EXPECT_EQ(mesh->GetMeshFlags(), c.translucent ? 0x12 : 0x10);
        // Never cleared by a later slot.
        ASSERT_TRUE(mesh->SetShaderSlot(PassMaterial(1), 3));
        EXPECT_EQ(mesh->IsTranslucent(), c.translucent);
    }
}

TEST_F(MeshDrawTest, CopySharesRegionsAndMaterialsButDuplicatesPerInstanceSlotMaterials) {
    PutTexture("one.tga");
    TRefPtr<C_Mesh> source = QuadMesh(3, true);
    source->SetMaterialDesc(Material({{1, "one.tga"}}, 1));
    TRefPtr<C_Mesh> master = ReadRecord(*source, "Tex\\");
    TRefPtr<CShader> shared = PassMaterial(2);
    TRefPtr<CShader> own = PassMaterial(3);
    // This flag is what makes CopyFrom duplicate the slot's material; slots without it share
    // theirs.
    own->SetFlags(own->GetFlags() | CResourceObject::FLAG_PRIVATE);
    ASSERT_TRUE(master->SetShaderSlot(own, 1));
    ASSERT_TRUE(master->SetShaderSlot(shared, 2));
    // Slot 12 makes the master grow to sixteen slots, so the copy, which starts with eight, has to
    // grow as well before it can take them over.
    ASSERT_TRUE(master->SetShaderSlot(shared, 12));

    TRefPtr<C_Mesh> copy = C_Mesh::Create();
    copy->CopyFrom(*master);
    EXPECT_EQ(copy->GetKind(), 3);
    EXPECT_EQ(copy->GetPrimitiveType(), D3DPT_TRIANGLEFAN);
    EXPECT_EQ(copy->GetPrimitiveCount(), master->GetPrimitiveCount());
    EXPECT_EQ(copy->GetVertexRegion(), master->GetVertexRegion());
    EXPECT_EQ(copy->GetIndexRegion(), master->GetIndexRegion());
    EXPECT_EQ(copy->GetDeclaration(), master->GetDeclaration());
    EXPECT_EQ(copy->GetVertexRange(), master->GetVertexRange());
    EXPECT_EQ(copy->GetIndexRange(), master->GetIndexRange());
    EXPECT_EQ(copy->GetShader().Get(), master->GetShader().Get());
    EXPECT_EQ(copy->GetSlotCount(), 16);
    EXPECT_EQ(copy->GetShaderSlot(2).Get(), shared.Get());
    EXPECT_EQ(copy->GetShaderSlot(12).Get(), shared.Get());
    EXPECT_FALSE(copy->GetShaderSlot(0));
    TRefPtr<CShader> duplicate = copy->GetShaderSlot(1);
    ASSERT_TRUE(duplicate);
    // A separate object with an equal description, still flagged, so that copying the copy would
    // duplicate it again.
    EXPECT_NE(duplicate.Get(), own.Get());
    EXPECT_TRUE(duplicate->GetDesc().Equals(own->GetDesc()));
    EXPECT_TRUE(duplicate->GetFlags() & CResourceObject::FLAG_PRIVATE);
    EXPECT_EQ(duplicate->GetPassCount(), 3);

    // The copy draws exactly what the master draws.
    const std::vector<std::string> masterDraws = DrawSlot(*master, 1);
    EXPECT_EQ(masterDraws.size(), 3u);
    // The lines can be compared as text because both meshes draw from the same regions: first
    // vertex, start index and counts must all agree.
    EXPECT_EQ(DrawSlot(*copy, 1), masterDraws);
    // The regions outlive the master while the copy holds them.
    master = nullptr;
    // One texture stage makes one pass, so the default material draws once. With the master gone,
    // only the copy's own references keep the regions and that material alive.
    EXPECT_EQ(DrawSlot(*copy, -1).size(), 1u);
}

TEST_F(MeshDrawTest, MeshesOverExistingRegionsTakeTheBufferDeclarationAndNoMaterial) {
    const TexVertex vertices[3] = {{0, 0, 0, 0, 0}, {0, 1, 0, 0, 1}, {1, 0, 0, 1, 0}};
    const std::uint16_t indices[3] = {0, 1, 2};
    TRefPtr<CVertexRgn> vertexRegion = CStaticVertexBuffer::CreateRegionFromVertices(3, vertices, kTexturedFlags);
    TRefPtr<CIndexRgn> indexRegion = AllocAndFillIndexRegion(indices, 3);
    ASSERT_TRUE(vertexRegion && indexRegion);
    // A mesh cannot exist without vertices: the missing vertex region gives a null result, while a
    // missing index region is accepted further down.
    EXPECT_FALSE(C_Mesh::CreateFromRegions(1, indexRegion, nullptr, 1, 0));

    TRefPtr<C_Mesh> mesh = C_Mesh::CreateFromRegions(2, indexRegion, vertexRegion, 1, 0x22);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->GetKind(), 2);
    EXPECT_EQ(mesh->GetPrimitiveType(), D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(mesh->GetMeshFlags(), 0x22);
    EXPECT_EQ(mesh->GetVertexRange(), vertexRegion->GetRegion());
    EXPECT_EQ(mesh->GetIndexRange(), indexRegion->GetRegion());
    TRefPtr<CVertexDeclaration> declaration = CVertexDeclaration::Get(kTexturedFlags);
    // The same pointer, not just the same format: asking for a format already in use gives the
    // existing declaration.
    EXPECT_EQ(mesh->GetDeclaration(), declaration.Get());
    EXPECT_FALSE(mesh->GetShader());
    // The regions alone are not enough to draw; without a default material slot -1 is refused and
    // nothing is recorded.
    EXPECT_TRUE(DrawSlot(*mesh, -1).empty());
    mesh->SetShader(PassMaterial(1));
    // A strip (5) from base vertex 0 with 3 vertices, start index 0 and 1 triangle. Both offsets
    // are 0 because no other region was put in the buffers before these.
    EXPECT_EQ(DrawSlot(*mesh, -1), std::vector<std::string>{"DrawIndexedPrimitive(5,0,0,3,0,1)"});

    // Without an index region it draws the vertices as they stand.
    TRefPtr<C_Mesh> plain = C_Mesh::CreateFromRegions(1, nullptr, vertexRegion, 1, 0);
    ASSERT_TRUE(plain);
    plain->SetShader(PassMaterial(2));
    // Slot 0 is empty, so the default material of two passes is used, and each pass draws the same
    // triangle list (4) of one triangle from vertex 0.
    EXPECT_EQ(DrawSlot(*plain, 0), (std::vector<std::string>{"DrawPrimitive(4,0,1)", "DrawPrimitive(4,0,1)"}));
}

TEST_F(MeshDrawTest, RegistryListsLiveMeshesAndCreateManyAnswersThePositionOfTheFirst) {
    TRefPtr<C_Mesh> held = C_Mesh::Create();
    ASSERT_EQ(C_Mesh::GetRegistry().size(), 1u);
    // Nothing is asked for, so there is no first position to give and the registry does not grow;
    // the next call still answers 1, right behind the held mesh.
    EXPECT_EQ(C_Mesh::CreateMany(0), -1);
    const int first = C_Mesh::CreateMany(3);
    EXPECT_EQ(first, 1);
    ASSERT_EQ(C_Mesh::GetLiveCount(), 4);
    std::vector<TRefPtr<C_Mesh>> taken;
    for (int i = 0; i < 3; ++i) {
        C_Mesh* mesh = C_Mesh::GetRegistry()[std::size_t(first + i)];
        // The new meshes belong to nobody yet. Putting each in a TRefPtr gives it its first
        // reference, and dropping that reference is what later destroys it.
        EXPECT_EQ(mesh->GetRefCount(), 0);
        EXPECT_EQ(mesh->GetKind(), 0);
        EXPECT_EQ(mesh->GetSlotCount(), 8);
        taken.emplace_back(mesh);
    }
    // Leaving removes exactly that mesh; the others keep their order.
    C_Mesh* second = taken[1].Get();
    // The erase drops the only reference, so the mesh is destroyed here. From now on its pointer
    // serves only as an address to look for and must not be followed.
    taken.erase(taken.begin() + 1);
    // After the erase taken[1] is the mesh that was third, so the expected order is held, first,
    // third.
    EXPECT_EQ(C_Mesh::GetRegistry(), (std::vector<C_Mesh*>{held.Get(), taken[0].Get(), taken[1].Get()}));
    EXPECT_EQ(std::find(C_Mesh::GetRegistry().begin(), C_Mesh::GetRegistry().end(), second),
              C_Mesh::GetRegistry().end());
}

TEST_F(MeshDrawTest, BuffersTheDeviceRefusesRefuseTheLoadAndLeaveNothingBehind) {
    for (const char* refused : {"CreateVertexBuffer", "CreateIndexBuffer"}) {
        SCOPED_TRACE(refused);
        TRefPtr<C_Mesh> source = QuadMesh(1, true);
        // Only the next call of that name fails. In the second round the vertex buffer is made
        // before the index buffer is refused, and that finished half must be given up too.
        Rec()->FailNext(refused, E_OUTOFMEMORY);
        bool loaded = true;
        // The mesh itself comes back even when its load fails, so it can be checked for leftovers;
        // the failure is told only by the flag, which starts as true.
        TRefPtr<C_Mesh> mesh = ReadRecord(*source, "Tex\\", &loaded);
        EXPECT_FALSE(loaded);
        EXPECT_FALSE(mesh->GetVertexRegion());
        EXPECT_FALSE(mesh->GetIndexRegion());
        EXPECT_FALSE(mesh->GetVertexRange());
        EXPECT_FALSE(DrawSlot(*mesh, -1).size());
        mesh = nullptr;
        // The source mesh is still alive at this point and holds no buffers of its own, so an
        // entry in either list could only come from the refused load.
        EXPECT_TRUE(CStaticVertexBuffer::GetList().empty());
        EXPECT_TRUE(CIndexBuffer::GetPool().empty());
    }
    // One message for each refused load, whichever of the two buffers was the cause.
    EXPECT_EQ(m_log.Count("Malla sin buffers de dispositivo en mesh.e3d"), 2u);
}

TEST_F(MeshDrawTest, MeshObjectsDrawOneKindOfMeshAtTheirWorldMatrixAndReachTheirChildren) {
    // hull (opaque + translucent meshes) > plain node > hatch (one opaque mesh).
    auto makeMesh = [](bool translucent) {
        TRefPtr<C_Mesh> mesh = QuadMesh(1, true);
        mesh->SetHead(1, 2, translucent ? MESH_FLAG_TRANSLUCENT : 0);
        EXPECT_TRUE(mesh->CreateDeviceObjects());
        return mesh;
    };
    auto hull = std::make_unique<CDynamicMeshObject>();
    hull->SetPosition({3.0f, 0.0f, 0.0f});
    hull->AddMesh(makeMesh(false));
    hull->AddMesh(makeMesh(true));
    // Only the opaque mesh gets a material of two passes in slot 2; the other meshes leave that
    // slot empty and draw once with their default.
    hull->GetMesh(0)->SetShaderSlot(PassMaterial(2), 2);
    auto node = std::make_unique<CDynamicObject>();
    node->SetPosition({0.0f, 5.0f, 0.0f});
    auto hatch = std::make_unique<CDynamicMeshObject>();
    hatch->AddMesh(makeMesh(false));
    // Ownership moves into the tree below, so this plain pointer is good only as long as the hull
    // lives.
    CDynamicMeshObject* hatchPtr = hatch.get();
    node->AddChild(std::move(hatch));
    hull->AddChild(std::move(node));

    struct Case {
        bool translucent;
        std::size_t draws;  // slot 2 of the hull's opaque mesh has two passes
    };
    // Opaque: two passes of the hull's first mesh and one draw of the hatch make 3. Translucent:
    // the hull's second mesh alone makes 1. The hatch's matrix is set in both rounds, even though
    // it has nothing translucent to draw.
    for (const Case& c : {Case{false, 3}, Case{true, 1}}) {
        SCOPED_TRACE(c.translucent);
        EXPECT_EQ(video->BeginScene(), D3D_OK);
        Forget();
        hull->Render(2, c.translucent);
        EXPECT_EQ(Rec()->CountCalls("DrawIndexedPrimitive"), c.draws);
        // The last world matrix set is the hatch's, below the plain node.
        ASSERT_EQ(video->GetWorldMatrix(0), reinterpret_cast<const D3DMATRIX*>(&hatchPtr->GetWorldMatrix()));
        // The hull adds 3 in x and the plain node 5 in y, while the hatch stands at its parent's
        // origin. The node has no meshes, yet its place must still reach the object below it.
        EXPECT_FLOAT_EQ(video->GetWorldMatrix(0)->_41, 3.0f);
        EXPECT_FLOAT_EQ(video->GetWorldMatrix(0)->_42, 5.0f);
        EXPECT_EQ(video->EndScene(), D3D_OK);
    }
    // Own meshes only, both kinds, with one material.
    TRefPtr<CShader> material = PassMaterial(1);
    EXPECT_EQ(video->BeginScene(), D3D_OK);
    Forget();
    hull->RenderMeshesWithShader(material.Get());
    // Both of the hull's meshes are drawn once with the one-pass material, whatever their slots
    // hold; the hatch would have made it 3.
    EXPECT_EQ(Rec()->CountCalls("DrawIndexedPrimitive"), 2u);
    EXPECT_EQ(video->GetWorldMatrix(0), reinterpret_cast<const D3DMATRIX*>(&hull->GetWorldMatrix()));
    const std::vector<std::string> transforms = Rec()->CallLines("SetTransform");
    ASSERT_FALSE(transforms.empty());
    // The fourth row of the matrix comes last in the recorded line and holds the translation, here
    // the hull's own position.
    EXPECT_NE(transforms.back().find(",3,0,0,1])"), std::string::npos) << transforms.back();
    Forget();
    hull->RenderMeshes(2);
    // Two passes for the opaque mesh and one for the translucent one, again without the hatch.
    EXPECT_EQ(Rec()->CountCalls("DrawIndexedPrimitive"), 3u);
    // A hidden object draws nothing with a material, children included.
    Forget();
    hull->SetVisible(false);
    hull->RenderWithShader(material.Get(), false);
    EXPECT_EQ(Rec()->CountCalls("DrawIndexedPrimitive"), 0u);
    hull->SetVisible(true);
    hull->RenderWithShader(material.Get(), false);
    // One pass each for the hull's opaque mesh and the hatch's. Unlike RenderMeshesWithShader,
    // this call goes down to the children and takes only the kind of mesh asked for.
    EXPECT_EQ(Rec()->CountCalls("DrawIndexedPrimitive"), 2u);
    EXPECT_EQ(video->EndScene(), D3D_OK);
}
