// The slot materials a loaded model's meshes get: by model kind, vertex format, object name,
// default-map mode and pixel-shader version, on the recording device with the game's program
// files and small textures written by the test.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "EngineRender/TextureTestSupport.h"
#include "EngineRender/VideoTestSupport.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Shader.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/ModelShaders.h"
#include "Engine/Scene/SceneManager.h"
#include "LogCapture.h"

namespace {

namespace fs = std::filesystem;

// Builds one-triangle meshes in memory, runs SetupModelShaders over the objects that hold them,
// and checks the material left in each of the eight slots. The fixture writes the few files the
// set-up looks up, brings up the device and the shared resources, and puts the default-map mode
// back to 0 around each test, because that mode outlives a call. Tests compare materials by
// program names, stage contents and often by pointer, since an equal description is expected to
// give the same shared object. The last fixture repeats the set-up on a device that reports an
// older pixel-shader version.
std::string Engine(const char* name) { return std::string("KorvexSys\\Shaders\\") + name; }

// The programs of a material sit on its last stage.
std::string VertexName(const CShader* material) {
    // A null or stageless material gives "(none)", while a material whose last stage carries no
    // program gives "". A check against "" therefore also proves that the material exists.
    if (!material || material->GetDesc().count == 0) return "(none)";
    // With count 5 this reads stages[4]; the zero check above keeps the index from becoming -1.
    const CVertexShader* vs = material->GetDesc().stages[material->GetDesc().count - 1].vertexShader.Get();
    return vs ? vs->GetProgram()->GetFileName() : "";
}
// Same last-stage rule and same two fallback strings as VertexName, for the pixel program.
std::string PixelName(const CShader* material) {
    if (!material || material->GetDesc().count == 0) return "(none)";
    const CPixelShader* ps = material->GetDesc().stages[material->GetDesc().count - 1].pixelShader.Get();
    return ps ? ps->GetProgram()->GetFileName() : "";
}
// Texture names are kept upper-cased.
std::string Upper(std::string name) {
    // toupper is undefined for negative values, so the character goes through unsigned char first.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}
// A stage without a texture and a texture without a name both give "". Tests that must tell them
// apart check the texture pointer itself.
std::string TextureName(const T_ShaderStage& stage) {
    return stage.texture && stage.texture->GetName() ? stage.texture->GetName() : "";
}

// Fixture shared by all the tests here. Its helpers supply textures, meshes and objects, so a test
// varies only what it is about: kind, tangents, texture, blend kind or name.
class ModelShadersTest : public videotest::VideoTest {
protected:
    // The order matters: files first, then the device capabilities, then the device, and the
    // resource manager last, since its textures are made on that device.
    void SetUp() override {
        setenv("ZRHAB_NO_MESSAGEBOX", "1", 1);
        VideoTest::SetUp();
        C_Log::GetInstancePtr()->SetMessageBoxes(false);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        testsupport::CopyShippedPrograms(m_log.Dir());
        fs::create_directories(m_log.Dir() / "Tex");
        fs::create_directories(m_log.Dir() / "RTS" / "Textures" / "Misc" / "Misc");
        const std::string tga = texturetest::MakeTga(2, 2, 32);
        // Only "tiger" and "chain" have normal and specular maps on disk. A diffuse texture with
        // another name finds none unless the test writes them.
        for (const char* name : {"tiger_n.tga", "tiger_s.tga", "chain_n.tga", "chain_s.tga"})
            testsupport::WriteFile(m_log.Dir() / "Tex" / name, tga);
        // These two back the default maps that mode bits 1 and 2 select in place of a texture's
        // own.
        const std::string dds = texturetest::MakeDds(4, 4, 1);
        for (const char* name : {"default_n.dds", "default_s.dds"})
            testsupport::WriteFile(m_log.Dir() / "RTS" / "Textures" / "Misc" / "Misc" / name, dds);
        testsupport::WriteFile(m_log.Dir() / "KorvexSys" / "error.tga", tga);
        // Path look-ups are cached, so the cache is dropped once the files are written; an earlier
        // test may have left answers for another directory.
        ClearLoosePathCache();
        CTexture::SetDevice(nullptr);
        // Has to precede EnumerateAdapters and Create, so that the device comes up with the
        // version the fixture asks for.
        Platform::RecordingDefaults().adapters[0].caps.PixelShaderVersion = m_pixelShaderVersion;
        EnumerateAdapters(GetAdapterTable());
        // A failure here returns from SetUp and the test body is skipped, but TearDown still runs.
        ASSERT_TRUE(Create());

        // The manager is handed to InitKorvexSystem below and is not deleted by the fixture;
        // m_resources is only a pointer for looking up the expected textures.
        auto* resources = new CResourceManager();
        resources->CreateShadowMapResources(64);
        const float fog[3] = {0.5f, 0.6f, 0.7f};
        // Asks for the ramp with a fog colour up front, so that GetColorRamp has a texture for the
        // stage checks to compare with.
        resources->GetColorRampTexture(fog);
        InitKorvexSystem(resources, nullptr, nullptr);
        m_resources = resources;
        // Mode 0 is passed explicitly because -1 would keep whatever an earlier test had set. The
        // null object means that nothing is walked.
        SetupModelShaders(nullptr, 0, 0, nullptr);  // the mode back to its start
    }
    // Undoes SetUp roughly in reverse: the texture references go first, then the shared system and
    // the program caches, and only then the device. The process-wide switches for loose files and
    // message boxes are restored for other fixtures.
    void TearDown() override {
        m_textures.clear();
        SetupModelShaders(nullptr, 0, 0, nullptr);
        ReleaseKorvexSystem();
        CPixelShader::Reset();
        CVertexShader::Reset();
        VideoTest::TearDown();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
        C_Log::GetInstancePtr()->SetMessageBoxes(true);
    }

    // Makes a blank 4x4 texture in memory; no diffuse file is read. The name is what counts, since
    // the map names are derived from it. The reference kept in m_textures keeps the returned raw
    // pointer valid until TearDown.
    CTexture* Diffuse(const char* name, D3DFORMAT format = D3DFMT_DXT1) {
        TextureDesc desc;
        desc.width = 4;
        desc.height = 4;
        desc.format = format;
        desc.pool = D3DPOOL_MANAGED;
        TRefPtr<CTexture> texture = CTexture::CreateTexture(desc, name);
        EXPECT_NE(texture, nullptr) << name;
        m_textures.push_back(texture);
        return texture.Get();
    }

    // A mesh whose default material has one stage of the blend kind over the texture.
    static TRefPtr<C_Mesh> Mesh(bool tangents, CTexture* texture, int kind = 0) {
        // The tangents argument adds both the tangent and the binormal to the vertex format, which
        // is what decides whether a normal-mapped material can be built.
        TRefPtr<C_Mesh> mesh = C_Mesh::Create();
        const T_VertexFlags flags(VF_POSITION | VF_NORMAL | VF_TEXCOORDS | (tangents ? VF_TANGENT | VF_BINORMAL : 0u),
                                  0, 1);
        // Three zeroed vertices sized from the stride of the chosen format. Their contents play no
        // part, as nothing here draws them.
        mesh->SetVertices(flags.flags, flags, 3, std::vector<std::uint8_t>(3u * std::size_t(flags.GetStride())));
        T_ShaderDesc desc;
        T_ShaderStage stage;
        stage.colorSource = 1;
        stage.colorOp = kind;
        // Blend kind 6, the alpha-tested one, also takes its alpha from the texture; the other
        // kinds leave the alpha source at 0.
        stage.alphaSource = kind == 6 ? 1 : 0;
        stage.texture = texture;
        desc.AddStage(stage);
        // FindOrCreate returns the same material for an equal description, so two meshes built
        // with equal arguments start from one default material.
        mesh->SetShader(CShader::FindOrCreate(desc));
        return mesh;
    }
    // The name is set before any set-up runs, because chain, propeller and morph objects are
    // recognised by it. A null mesh is skipped rather than added.
    static std::unique_ptr<CDynamicMeshObject> Object(const char* name, TRefPtr<C_Mesh> mesh) {
        auto object = std::make_unique<CDynamicMeshObject>();
        object->SetName(name);
        if (mesh) object->AddMesh(std::move(mesh));
        return object;
    }

    // Its directory also holds the files the tests write. Being declared first, it is destroyed
    // after the other members of this class.
    testsupport::LogCapture m_log;
    // Read during SetUp, so a derived fixture must change it before calling the base SetUp.
    DWORD m_pixelShaderVersion = D3DPS_VERSION(3, 0);
    CResourceManager* m_resources = nullptr;
    std::vector<TRefPtr<CTexture>> m_textures;
};

// Lit slots by kind and vertex format.
TEST_F(ModelShadersTest, LitSlotsFollowTheKindAndTheTangents) {
    // The "SMSS" programs belong to the three-stage material and the "NMAP" ones to the five-stage
    // material.
    const std::string blinn = Engine("SMSS_Blinn_fog.pso"), blinnVs = Engine("SMSS_Blinn_fog.vso");
    const std::string nmap = Engine("DiffuseBlinn_NMAP_HLSL.pso"), nmapVs = Engine("DiffuseBlinn_NMAP_HLSL.vso");
    const std::string ui = Engine("DiffuseBlinn_NMAP_RTSInterface_HLSL.pso");
    // Each row gives a kind and vertex format with the expected lit and plain lit materials. Kind
    // 1 without tangents expects 3 stages and the same program in both slots; with tangents the
    // lit slot goes to 5 stages while the plain one stays at 3. Kind 0 stays at 3 stages even with
    // tangents, and kind 8 is the one row that turns the lit depth test off.
    const struct Case {
        int kind;
        bool tangents;
        int litStages;  // slot 2
        std::string litVs, litPs, plainPs;
        int litNoDepthTest;
    } cases[] = {
        {1, false, 3, blinnVs, blinn, blinn, 0},
        {1, true, 5, nmapVs, nmap, blinn, 0},
        {2, true, 5, nmapVs, nmap, blinn, 0},
        {3, true, 5, nmapVs, nmap, blinn, 0},
        {4, true, 5, nmapVs, nmap, blinn, 0},
        {5, true, 5, nmapVs, ui, Engine("SMSS_Blinn_fog_RTSInterface.pso"), 0},
        {5, false, 3, blinnVs, Engine("SMSS_Blinn_fog_RTSInterface.pso"), Engine("SMSS_Blinn_fog_RTSInterface.pso"), 0},
        {6, true, 5, nmapVs, ui, ui, 0},
        {6, false, 3, blinnVs, ui, ui, 0},
        {7, true, 5, nmapVs, nmap, blinn, 0},
        {8, true, 5, "Shaders\\GlobeCoast_HLSL.vso", "Shaders\\GlobeCoast_HLSL.pso", blinn, 1},
        {0, true, 3, Engine("SMSS_Diffuse_fog.vso"), Engine("SMSS_Diffuse_fog.pso"), Engine("SMSS_Diffuse_fog.pso"), 0},
    };
    CTexture* tiger = Diffuse("Tex\\tiger.dds");
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + (c.tangents ? " with tangents" : " without tangents"));
        auto object = Object("Hull", Mesh(c.tangents, tiger));
        // The -1 keeps the current default-map mode, which SetUp left at 0, so the "tiger" maps
        // are used.
        EXPECT_TRUE(SetupModelShaders(object.get(), c.kind, -1, nullptr));
        C_Mesh* mesh = object->GetMesh(0);
        const TRefPtr<CShader> lit = mesh->GetShaderSlot(MESH_SLOT_LIT), plain = mesh->GetShaderSlot(MESH_SLOT_LIT_PLAIN);
        ASSERT_TRUE(lit && plain);
        EXPECT_EQ(lit->GetDesc().count, c.litStages);
        EXPECT_EQ(VertexName(lit.Get()), c.litVs);
        EXPECT_EQ(PixelName(lit.Get()), c.litPs);
        EXPECT_EQ(lit->GetDesc().noDepthTest, c.litNoDepthTest);
        EXPECT_EQ(PixelName(plain.Get()), c.plainPs);
        EXPECT_EQ(plain->GetDesc().count, 3);
        // Three stages mean that no normal-mapped material was built, and then both slots must
        // hold the very same object, not just equal ones.
        if (c.litStages == 3) {
            EXPECT_EQ(lit.Get(), plain.Get());
        }
        // The shadow material: one depth-code stage for an opaque first stage.
        const TRefPtr<CShader> shadow = mesh->GetShaderSlot(MESH_SLOT_SHADOWMAP);
        ASSERT_TRUE(shadow);
        EXPECT_EQ(shadow->GetDesc().count, 1);
        EXPECT_EQ(VertexName(shadow.Get()), Engine("ShadowMap.vso"));
        EXPECT_EQ(PixelName(shadow.Get()), Engine("ShadowMap.pso"));
        EXPECT_EQ(shadow->GetDesc().stages[0].texture.Get(), m_resources->GetShadowDepthCodeTexture().Get());
        EXPECT_EQ(shadow->GetDesc().stages[0].textureLock, 1);
        // Whatever the kind, all eight slots must end up filled for kinds 0 to 8.
        for (int slot = 0; slot < 8; ++slot) EXPECT_TRUE(mesh->GetShaderSlot(slot)) << slot;
        // Flags of 0 mean that the mesh was not marked private, as happens to chain objects.
        EXPECT_EQ(mesh->GetFlags(), 0u);
    }
}

// The five stages of the normal-mapped material and the three of the base lit one, in order.
TEST_F(ModelShadersTest, NormalMappedAndBaseLitStagesInOrder) {
    CTexture* tiger = Diffuse("Tex\\tiger.dds");
    auto object = Object("Hull", Mesh(true, tiger));
    SetupModelShaders(object.get(), 1, -1, nullptr);
    const TRefPtr<CShader> lit = object->GetMesh(0)->GetShaderSlot(MESH_SLOT_LIT);
    ASSERT_TRUE(lit);
    const T_ShaderDesc& d = lit->GetDesc();
    ASSERT_EQ(d.count, 5);
    // The map name is the diffuse name with its extension replaced: "Tex\tiger.dds" gives
    // "Tex\tiger_n.tga" here and "Tex\tiger_s.tga" on stage 3.
    EXPECT_EQ(TextureName(d.stages[0]), Upper("Tex\\tiger_n.tga"));
    EXPECT_EQ(d.stages[1].texture.Get(), m_resources->GetMainRenderTarget().Get());
    EXPECT_EQ(d.stages[2].texture.Get(), m_resources->GetSpecularPowerTexture(8).Get());
    EXPECT_EQ(TextureName(d.stages[3]), Upper("Tex\\tiger_s.tga"));
    EXPECT_EQ(d.stages[4].texture.Get(), tiger);
    // Only stages 1 and 2, whose textures come from the resource manager and not from the model,
    // are locked and use address mode 1.
    const int locks[5] = {0, 1, 1, 0, 0}, clamps[5] = {0, 1, 1, 0, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(d.stages[i].colorSource, 1) << i;
        EXPECT_EQ(d.stages[i].textureLock, locks[i]) << i;
        EXPECT_EQ(d.stages[i].addressMode, clamps[i]) << i;
    }
    // The programs are on the last of the five stages, index 4. The flags are part of the expected
    // result: the same program file can be used with different ones.
    EXPECT_EQ(lit->GetDesc().stages[4].vertexShader->GetFlags(), 0x45003u);
    EXPECT_EQ(lit->GetDesc().stages[4].pixelShader->GetFlags(), 0x10Fu);

    const TRefPtr<CShader> plain = object->GetMesh(0)->GetShaderSlot(MESH_SLOT_LIT_PLAIN);
    ASSERT_TRUE(plain);
    const T_ShaderDesc& p = plain->GetDesc();
    ASSERT_EQ(p.count, 3);
    EXPECT_EQ(p.stages[0].texture.Get(), tiger);
    // The mesh's own first stage has blend kind 0; the plain lit material keeps its texture but
    // changes the kind to 5.
    EXPECT_EQ(p.stages[0].colorOp, 5);
    EXPECT_EQ(p.stages[1].texture.Get(), m_resources->GetMainRenderTarget().Get());
    EXPECT_EQ(p.stages[2].texture.Get(), m_resources->GetColorRamp().Get());
    EXPECT_EQ(p.stages[2].vertexShader->GetFlags(), 0xF5883u);
    EXPECT_EQ(p.stages[2].pixelShader->GetFlags(), 9u);
    // Depth writing stays on for an ordinary name such as "Hull"; propeller and morph names turn
    // it off.
    EXPECT_EQ(p.noDepthWrite, 0);

    // The fog material: the first stage made opaque, then the colour ramp.
    const TRefPtr<CShader> fog = object->GetMesh(0)->GetShaderSlot(MESH_SLOT_PENUMBRA_FOG);
    ASSERT_TRUE(fog);
    ASSERT_EQ(fog->GetDesc().count, 2);
    EXPECT_EQ(fog->GetDesc().stages[0].texture.Get(), tiger);
    EXPECT_EQ(fog->GetDesc().stages[1].texture.Get(), m_resources->GetColorRamp().Get());
    EXPECT_EQ(VertexName(fog.Get()), Engine("PenumbraFog.vso"));
    EXPECT_EQ(PixelName(fog.Get()), Engine("PenumbraFog.pso"));
    // No private flag, so this material can be shared between meshes; a chain object gets a
    // private one in this slot.
    EXPECT_EQ(fog->GetFlags(), 0u);
}

// Equal set-ups share their materials.
TEST_F(ModelShadersTest, MeshesWithEqualSetUpsShareTheirMaterials) {
    CTexture* tiger = Diffuse("Tex\\tiger.dds");
    auto a = Object("A", Mesh(true, tiger));
    auto b = Object("B", Mesh(true, tiger));
    SetupModelShaders(a.get(), 1, -1, nullptr);
    SetupModelShaders(b.get(), 1, -1, nullptr);
    // Pointers are compared, not descriptions, so a separate but equal material would fail. The
    // object names differ, which shows that an ordinary name does not affect sharing.
    for (int slot = 0; slot < 8; ++slot)
        EXPECT_EQ(a->GetMesh(0)->GetShaderSlot(slot).Get(), b->GetMesh(0)->GetShaderSlot(slot).Get()) << slot;
}

TEST_F(ModelShadersTest, AlphaTestedFirstStageGivesATwoStageShadowMaterial) {
    // DXT5 alone does not choose the alpha variant in this file's tests; the first stage is also
    // given blend kind 6 below.
    CTexture* leaves = Diffuse("Tex\\leaves.dds", D3DFMT_DXT5);
    auto object = Object("Tree", Mesh(false, leaves, 6));
    SetupModelShaders(object.get(), 1, -1, nullptr);
    const TRefPtr<CShader> shadow = object->GetMesh(0)->GetShaderSlot(MESH_SLOT_SHADOWMAP);
    ASSERT_TRUE(shadow);
    const T_ShaderDesc& d = shadow->GetDesc();
    ASSERT_EQ(d.count, 2);
    // The mesh's first stage is carried over unchanged so that its alpha still counts, and the
    // depth-code stage follows it. An opaque mesh gets the depth-code stage alone.
    EXPECT_TRUE(d.stages[0].Equals(object->GetMesh(0)->GetShader()->GetDesc().stages[0]));
    EXPECT_EQ(d.stages[0].colorOp, 6);
    EXPECT_EQ(d.stages[1].texture.Get(), m_resources->GetShadowDepthCodeTexture().Get());
    EXPECT_EQ(d.stages[1].colorOp, 0);
    EXPECT_EQ(d.stages[1].addressMode, 1);
    // The shadow programs switch to the alpha pair together; an opaque mesh uses ShadowMap.vso and
    // ShadowMap.pso.
    EXPECT_EQ(VertexName(shadow.Get()), Engine("ShadowMap_Alpha.vso"));
    EXPECT_EQ(PixelName(shadow.Get()), Engine("ShadowMap_Alpha.pso"));
    EXPECT_EQ(d.stages[1].vertexShader->GetFlags(), 1u);
    EXPECT_EQ(d.stages[1].pixelShader->GetFlags(), 0u);
}

TEST_F(ModelShadersTest, DefaultMapModeReplacesTheMapsAndPersists) {
    CTexture* tiger = Diffuse("Tex\\tiger.dds");
    auto first = Object("Hull", Mesh(true, tiger));
    // Mode 3 sets both bits: 1 replaces the normal map and 2 replaces the specular map.
    SetupModelShaders(first.get(), 1, 3, nullptr);
    EXPECT_EQ(GetDefaultMapMode(), 3);
    auto later = Object("Turret", Mesh(true, tiger));
    // Here -1 must leave mode 3 in force, although the object and the kind are both new.
    SetupModelShaders(later.get(), 2, -1, nullptr);
    EXPECT_EQ(GetDefaultMapMode(), 3);
    for (CDynamicMeshObject* o : {first.get(), later.get()}) {
        SCOPED_TRACE(o->GetName());
        const TRefPtr<CShader> lit = o->GetMesh(0)->GetShaderSlot(MESH_SLOT_LIT);
        ASSERT_TRUE(lit);
        EXPECT_EQ(TextureName(lit->GetDesc().stages[0]), Upper("RTS\\Textures\\Misc\\Misc\\default_n.dds"));
        EXPECT_EQ(TextureName(lit->GetDesc().stages[3]), Upper("RTS\\Textures\\Misc\\Misc\\default_s.dds"));
    }
    // Each bit on its own.
    const struct {
        // Mode 1 expects default_n.dds with the texture's own tiger_s.tga, and mode 2 the reverse.
        // Mode 0 comes last and shows that an explicit value clears bits set earlier.
        int mode;
        const char* normal;
        const char* specular;
    } modes[] = {
        {1, "RTS\\Textures\\Misc\\Misc\\default_n.dds", "Tex\\tiger_s.tga"},
        {2, "Tex\\tiger_n.tga", "RTS\\Textures\\Misc\\Misc\\default_s.dds"},
        {0, "Tex\\tiger_n.tga", "Tex\\tiger_s.tga"},
    };
    for (const auto& m : modes) {
        auto object = Object("Hull", Mesh(true, tiger));
        SetupModelShaders(object.get(), 1, m.mode, nullptr);
        const TRefPtr<CShader> lit = object->GetMesh(0)->GetShaderSlot(MESH_SLOT_LIT);
        ASSERT_TRUE(lit);
        EXPECT_EQ(TextureName(lit->GetDesc().stages[0]), Upper(m.normal)) << m.mode;
        EXPECT_EQ(TextureName(lit->GetDesc().stages[3]), Upper(m.specular)) << m.mode;
    }
}

// Kinds outside 0..8 leave the lit slots as they were; a custom description replaces them.
TEST_F(ModelShadersTest, UnknownKindsLeaveTheLitSlotsAndCustomDescriptionsFillThem) {
    CTexture* tiger = Diffuse("Tex\\tiger.dds");
    // Covers the first value past the range, one below it and one far above it.
    for (int kind : {9, -1, 100}) {
        SCOPED_TRACE(kind);
        auto object = Object("Hull", Mesh(true, tiger));
        SetupModelShaders(object.get(), kind, -1, nullptr);
        C_Mesh* mesh = object->GetMesh(0);
        EXPECT_FALSE(mesh->GetShaderSlot(MESH_SLOT_LIT));
        EXPECT_FALSE(mesh->GetShaderSlot(MESH_SLOT_LIT_PLAIN));
        // These are the slots other than 2 and 3, the two lit ones; they do not depend on a valid
        // kind.
        for (int slot : {0, 1, 4, 5, 6, 7}) EXPECT_TRUE(mesh->GetShaderSlot(slot)) << slot;
    }
    T_ShaderDesc custom;
    T_ShaderStage stage;
    stage.colorSource = 1;
    stage.texture = tiger;
    custom.AddStage(stage);
    custom.cullMode = 2;
    // Kind 1 would build a five-stage material for this mesh and kind 9 none at all. The custom
    // description must win in the first case and fill the gap in the second.
    for (int kind : {1, 9}) {
        auto object = Object("Map", Mesh(true, tiger));
        SetupModelShaders(object.get(), kind, -1, &custom);
        C_Mesh* mesh = object->GetMesh(0);
        ASSERT_TRUE(mesh->GetShaderSlot(MESH_SLOT_LIT));
        EXPECT_TRUE(mesh->GetShaderSlot(MESH_SLOT_LIT)->GetDesc().Equals(custom));
        // One material serves both lit slots, even though the mesh has tangents.
        EXPECT_EQ(mesh->GetShaderSlot(MESH_SLOT_LIT).Get(), mesh->GetShaderSlot(MESH_SLOT_LIT_PLAIN).Get());
        for (int slot : {0, 1, 4, 5, 6, 7}) EXPECT_TRUE(mesh->GetShaderSlot(slot)) << slot;
    }
}

// Slots 4 to 7: translucent globe layers against every other kind.
TEST_F(ModelShadersTest, PenumbraSlotsOfLayersAndOtherKinds) {
    CTexture* tiger = Diffuse("Tex\\tiger.dds");
    // Kind 7 expects blend kind 5, no culling and depth writing left on in both slots. The other
    // kinds expect cull mode 2 with depth writing off, and blend kind 0 in slot 4 against 1 in
    // slot 5.
    const struct Case {
        int kind;
        const char* slot4Ps;
        const char* slot4Vs;
        int slot4Kind, slot4Cull, slot4NoDepthWrite;
        int slot5Kind, slot5Cull, slot5NoDepthWrite;
    } cases[] = {
        {7, "PenumbraFog_wColorAndTransp2.pso", "PenumbraFog.vso", 5, 0, 0, 5, 0, 0},
        {1, "VolumeLight.pso", "Penumbra.vso", 0, 2, 1, 1, 2, 1},
        {0, "VolumeLight.pso", "Penumbra.vso", 0, 2, 1, 1, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto object = Object("Cloud", Mesh(false, tiger));
        SetupModelShaders(object.get(), c.kind, -1, nullptr);
        C_Mesh* mesh = object->GetMesh(0);
        const TRefPtr<CShader> volume = mesh->GetShaderSlot(MESH_SLOT_VOLUME_LIGHT);
        ASSERT_TRUE(volume);
        ASSERT_EQ(volume->GetDesc().count, 1);
        EXPECT_EQ(PixelName(volume.Get()), Engine(c.slot4Ps));
        EXPECT_EQ(VertexName(volume.Get()), Engine(c.slot4Vs));
        EXPECT_EQ(volume->GetDesc().stages[0].colorOp, c.slot4Kind);
        EXPECT_EQ(volume->GetDesc().stages[0].texture.Get(), tiger);
        EXPECT_EQ(volume->GetDesc().cullMode, c.slot4Cull);
        EXPECT_EQ(volume->GetDesc().noDepthTest, 0);
        EXPECT_EQ(volume->GetDesc().noDepthWrite, c.slot4NoDepthWrite);

        const TRefPtr<CShader> penumbra = mesh->GetShaderSlot(MESH_SLOT_PENUMBRA);
        ASSERT_TRUE(penumbra);
        // The penumbra programs are the same for every row; only the blend kind, culling and depth
        // writing follow the model kind.
        EXPECT_EQ(PixelName(penumbra.Get()), Engine("Penumbra.pso"));
        EXPECT_EQ(VertexName(penumbra.Get()), Engine("Penumbra.vso"));
        EXPECT_EQ(penumbra->GetDesc().stages[0].colorOp, c.slot5Kind);
        EXPECT_EQ(penumbra->GetDesc().cullMode, c.slot5Cull);
        EXPECT_EQ(penumbra->GetDesc().noDepthWrite, c.slot5NoDepthWrite);

        const TRefPtr<CShader> unlit = mesh->GetShaderSlot(MESH_SLOT_UNLIT);
        ASSERT_TRUE(unlit);
        ASSERT_EQ(unlit->GetDesc().count, 1);
        EXPECT_EQ(unlit->GetDesc().noDepthTest, 1);
        EXPECT_EQ(unlit->GetDesc().stages[0].texture.Get(), tiger);
        EXPECT_EQ(unlit->GetDesc().stages[0].addressMode, 1);
        EXPECT_EQ(unlit->GetDesc().stages[0].colorOp, 0);
        // An empty name, not "(none)": the material is there and its stage carries no programs.
        EXPECT_EQ(VertexName(unlit.Get()), "");
        EXPECT_EQ(PixelName(unlit.Get()), "");

        // Expected to be the same for all three kinds, so the values are written here and not in
        // the table.
        const TRefPtr<CShader> tinted = mesh->GetShaderSlot(MESH_SLOT_FOG_COLOR);
        ASSERT_TRUE(tinted);
        EXPECT_EQ(PixelName(tinted.Get()), Engine("PenumbraFog_wColorAndTransp.pso"));
        EXPECT_EQ(VertexName(tinted.Get()), Engine("PenumbraFog.vso"));
        EXPECT_EQ(tinted->GetDesc().stages[0].colorOp, 5);
        EXPECT_EQ(tinted->GetDesc().cullMode, 0);
    }
}

// Chains: their own fog and normal-mapped materials and programs, a private mesh, mipmapped maps.
TEST_F(ModelShadersTest, ChainObjectsGetPrivateMaterialsEveryCopyDuplicates) {
    CTexture* chain = Diffuse("Tex\\chain.dds");
    auto left = Object("CadenaIzq", Mesh(true, chain));
    // Same name, mesh format and texture as the left one. With an ordinary name every slot would
    // be shared, so any difference below comes from the chain handling.
    auto right = Object("CadenaIzq", Mesh(true, chain));
    SetupModelShaders(left.get(), 1, -1, nullptr);
    SetupModelShaders(right.get(), 1, -1, nullptr);
    C_Mesh* l = left->GetMesh(0);
    C_Mesh* r = right->GetMesh(0);
    EXPECT_EQ(l->GetFlags(), CResourceObject::FLAG_PRIVATE);
    for (int slot : {MESH_SLOT_PENUMBRA_FOG, MESH_SLOT_LIT}) {
        SCOPED_TRACE(slot);
        ASSERT_TRUE(l->GetShaderSlot(slot) && r->GetShaderSlot(slot));
        EXPECT_EQ(l->GetShaderSlot(slot)->GetFlags(), CResourceObject::FLAG_PRIVATE);
        EXPECT_NE(l->GetShaderSlot(slot).Get(), r->GetShaderSlot(slot).Get());
        const T_ShaderDesc& d = l->GetShaderSlot(slot)->GetDesc();
        const CVertexShader* vs = d.stages[d.count - 1].vertexShader.Get();
        ASSERT_TRUE(vs);
        // A count of 1 means that this material's stage is the only holder of the program object.
        EXPECT_EQ(vs->GetSecondCount(), 1);  // unshared: the chain's own scroll block
        EXPECT_NE(vs, r->GetShaderSlot(slot)->GetDesc().stages[d.count - 1].vertexShader.Get());
    }
    EXPECT_EQ(VertexName(l->GetShaderSlot(MESH_SLOT_PENUMBRA_FOG).Get()), "Shaders\\PenumbraFog_cadmon.vso");
    EXPECT_EQ(VertexName(l->GetShaderSlot(MESH_SLOT_LIT).Get()), "Shaders\\DiffuseBlinn_NMAP_cadmon_HLSL.vso");
    const T_ShaderDesc& lit = l->GetShaderSlot(MESH_SLOT_LIT)->GetDesc();
    ASSERT_TRUE(lit.stages[0].texture && lit.stages[3].texture);
    // The mask tests just the mipmap bits, so other load flags may be set as well.
    EXPECT_EQ(lit.stages[0].texture->GetLoadFlags() & TEXLOAD_MIPMAPS, TEXLOAD_MIPMAPS);
    EXPECT_EQ(lit.stages[3].texture->GetLoadFlags() & TEXLOAD_MIPMAPS, TEXLOAD_MIPMAPS);
    // The other slots are shared as usual.
    for (int slot : {0, 3, 4, 5, 6, 7}) {
        EXPECT_EQ(l->GetShaderSlot(slot).Get(), r->GetShaderSlot(slot).Get()) << slot;
        EXPECT_EQ(l->GetShaderSlot(slot)->GetFlags(), 0u) << slot;
    }
    // A copied instance duplicates the private materials and shares the rest.
    TRefPtr<C_Mesh> copy = C_Mesh::Create();
    // The private flag on the fog and lit materials is what makes the copy take new ones. The
    // shadow-map slot stands for the shared slots, where the pointer must stay the same.
    copy->CopyFrom(*l);
    EXPECT_NE(copy->GetShaderSlot(MESH_SLOT_PENUMBRA_FOG).Get(), l->GetShaderSlot(MESH_SLOT_PENUMBRA_FOG).Get());
    EXPECT_NE(copy->GetShaderSlot(MESH_SLOT_LIT).Get(), l->GetShaderSlot(MESH_SLOT_LIT).Get());
    EXPECT_EQ(copy->GetShaderSlot(MESH_SLOT_SHADOWMAP).Get(), l->GetShaderSlot(MESH_SLOT_SHADOWMAP).Get());
}

// "Helice" and "MORPH" switch depth off; the searches are case-sensitive.
TEST_F(ModelShadersTest, PropellerAndMorphNamesSwitchDepthOff) {
    CTexture* tiger = Diffuse("Tex\\tiger.dds");
    // "PartMORPH2" shows that the word may sit anywhere in the name. A propeller name changes only
    // the plain material's depth writing, while a morph name also turns off the lit depth test.
    // The lower-case spellings must change nothing, and "cadenaIzq" must not count as a chain.
    const struct {
        const char* name;
        int plainNoDepthWrite;
        int litNoDepthTest;
    } cases[] = {
        {"Helice01", 1, 0}, {"PartMORPH2", 1, 1}, {"helice", 0, 0}, {"morph", 0, 0}, {"cadenaIzq", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto object = Object(c.name, Mesh(true, tiger));
        SetupModelShaders(object.get(), 1, -1, nullptr);
        C_Mesh* mesh = object->GetMesh(0);
        EXPECT_EQ(mesh->GetShaderSlot(MESH_SLOT_LIT_PLAIN)->GetDesc().noDepthWrite, c.plainNoDepthWrite);
        EXPECT_EQ(mesh->GetShaderSlot(MESH_SLOT_LIT)->GetDesc().noDepthTest, c.litNoDepthTest);
        // Stays 0 for "cadenaIzq" too, where a recognised chain name would have marked the mesh
        // private.
        EXPECT_EQ(mesh->GetFlags(), 0u);
    }
}

// The normal-map stage blends when the diffuse texture carries alpha and is no map itself.
TEST_F(ModelShadersTest, NormalStageBlendKindFollowsTheDiffuseTexture) {
    // With a texture, its format and name decide: "tank.dds" in DXT5 gives 5, "tank_N.dds" in the
    // same format gives 0. The mesh's own blend kind is then ignored, as "plain.dds" has kind 6
    // and still gives 0. Without a texture that kind is all there is to go by: 6 gives 5, and 0
    // gives 0.
    const struct {
        const char* name;  // null: the first stage has no texture
        D3DFORMAT format;
        int firstKind;
        int expected;
    } cases[] = {
        {"Tex\\tank_N.dds", D3DFMT_DXT5, 0, 0},  {"Tex\\tank.dds", D3DFMT_DXT5, 0, 5},
        {"Tex\\tank_s.dds", D3DFMT_DXT5, 6, 0},  {"Tex\\cloth.dds", D3DFMT_DXT3, 0, 5},
        {"Tex\\skin.dds", D3DFMT_A8R8G8B8, 0, 5}, {"Tex\\plain.dds", D3DFMT_X8R8G8B8, 6, 0},
        {"Tex\\old.dds", D3DFMT_DXT1, 0, 0},     {nullptr, D3DFMT_UNKNOWN, 6, 5},
        {nullptr, D3DFMT_UNKNOWN, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "no texture");
        CTexture* texture = c.name ? Diffuse(c.name, c.format) : nullptr;
        auto object = Object("Hull", Mesh(true, texture, c.firstKind));
        SetupModelShaders(object.get(), 1, -1, nullptr);
        const TRefPtr<CShader> lit = object->GetMesh(0)->GetShaderSlot(MESH_SLOT_LIT);
        ASSERT_TRUE(lit);
        // The normal-mapped material keeps its five stages even when no map was found, so stage 0
        // can be read in every case.
        ASSERT_EQ(lit->GetDesc().count, 5);
        EXPECT_EQ(lit->GetDesc().stages[0].colorOp, c.expected);
        // Maps that do not exist leave their stages without a texture.
        if (!c.name) {
            EXPECT_FALSE(lit->GetDesc().stages[0].texture);
        }
    }
}

// Own meshes in index order first, then the children depth first; other objects are left alone.
TEST_F(ModelShadersTest, TreeIsWalkedDepthFirstAfterTheObjectsOwnMeshes) {
    // The tree is A with meshes a1 and a2, and the children B (holding C), a plain object (holding
    // D), E and F, in that order.
    auto root = Object("A", Mesh(true, Diffuse("Tex\\a1.dds")));
    root->AddMesh(Mesh(true, Diffuse("Tex\\a2.dds")));
    auto b = Object("B", Mesh(true, Diffuse("Tex\\b.dds")));
    b->AddChild(Object("C", Mesh(true, Diffuse("Tex\\c.dds"))));
    root->AddChild(std::move(b));
    // Has no meshes of its own, yet the walk must still go through it to reach D.
    auto plain = std::make_unique<CDynamicObject>();
    plain->AddChild(Object("D", Mesh(true, Diffuse("Tex\\d.dds"))));
    root->AddChild(std::move(plain));
    // A mesh without a default material is passed over.
    root->AddChild(Object("E", C_Mesh::Create()));
    // Comes after E on purpose: a mesh that is passed over must not end the walk.
    root->AddChild(Object("F", Mesh(true, Diffuse("Tex\\f.dds"))));

    // Normal maps that are there but unreadable: each is read, and says so, in the walk's order.
    for (const char* name : {"a1_n.tga", "a2_n.tga", "b_n.tga", "c_n.tga", "d_n.tga", "f_n.tga"})
        testsupport::WriteFile(m_log.Dir() / "Tex" / name, "not a picture");
    // The normal maps were written after SetUp, so any cached answer about these paths has to go
    // before the set-up looks for them.
    ClearLoosePathCache();
    EXPECT_TRUE(SetupModelShaders(root.get(), 1, -1, nullptr));
    const std::string log = m_log.Text();
    std::size_t at = 0;
    // The texture names are kept upper-cased and the suffix is added in lower case, hence
    // "A1_n.tga" in the log for the file "a1_n.tga".
    for (const char* name : {"A1_n.tga", "A2_n.tga", "B_n.tga", "C_n.tga", "D_n.tga", "F_n.tga"}) {
        // Each search starts where the previous name was found, so a name that is logged too early
        // is missed and the test fails.
        const std::size_t found = log.find(name, at);
        ASSERT_NE(found, std::string::npos) << name << " after " << at << " in\n" << log;
        at = found;
    }
    EXPECT_TRUE(root->GetChild(0)->GetChild(0) != nullptr);
    // Child 0 of the root is B, and its child 0 is C.
    auto* c = static_cast<CDynamicMeshObject*>(root->GetChild(0)->GetChild(0));
    EXPECT_TRUE(c->GetMesh(0)->GetShaderSlot(MESH_SLOT_LIT));
    // Index 2 is E, after B and the plain object. Its mesh has no default material to build from,
    // so all its slots stay empty.
    auto* e = static_cast<CDynamicMeshObject*>(root->GetChild(2));
    for (int slot = 0; slot < 8; ++slot) EXPECT_FALSE(e->GetMesh(0)->GetShaderSlot(slot)) << slot;

    // An object that is not a mesh object, and no object at all, both count as success with
    // nothing to do.
    CBaseObject base;
    EXPECT_TRUE(SetupModelShaders(&base, 1, -1, nullptr));
    EXPECT_TRUE(SetupModelShaders(nullptr, 1, -1, nullptr));
}

// A texture without normal and specular maps of its own gets none, and no missing-file line.
TEST_F(ModelShadersTest, ATextureWithoutMapsOfItsOwnIsNoMissingFile) {
    // SetUp writes no maps for "plain", so both look-ups come up empty.
    auto object = Object("Hull", Mesh(true, Diffuse("Tex\\plain.dds")));
    EXPECT_TRUE(SetupModelShaders(object.get(), 1, -1, nullptr));
    const TRefPtr<CShader> lit = object->GetMesh(0)->GetShaderSlot(MESH_SLOT_LIT);
    ASSERT_TRUE(lit);
    ASSERT_EQ(lit->GetDesc().count, 5);
    EXPECT_FALSE(lit->GetDesc().stages[0].texture);
    EXPECT_FALSE(lit->GetDesc().stages[3].texture);
    // Both checks are needed: the first catches the usual missing-file wording, the second any
    // line that names a map such as "PLAIN_n.tga".
    EXPECT_EQ(m_log.Count("not found"), 0u) << m_log.Text();
    EXPECT_EQ(m_log.Count("PLAIN_"), 0u) << m_log.Text();
}

// A second run replaces every slot, except that slot 2 keeps its material when no normal-mapped
// one is built.
TEST_F(ModelShadersTest, SecondRunKeepsSlotTwoWithoutTangents) {
    CTexture* tiger = Diffuse("Tex\\tiger.dds");
    auto object = Object("Hull", Mesh(false, tiger));
    // Kind 0 puts the three-stage diffuse material in slot 2, which makes it different from what
    // kind 1 gives a fresh mesh.
    SetupModelShaders(object.get(), 0, -1, nullptr);
    C_Mesh* mesh = object->GetMesh(0);
    // The held reference keeps the first material alive, so a new one cannot reuse its address and
    // pass the pointer check by chance.
    const TRefPtr<CShader> before = mesh->GetShaderSlot(MESH_SLOT_LIT);
    SetupModelShaders(object.get(), 1, -1, nullptr);
    // Without tangents kind 1 builds no normal-mapped material, so slot 2 keeps the first run's
    // material. On a mesh whose slot 2 is empty the same call puts the plain lit material there.
    EXPECT_EQ(mesh->GetShaderSlot(MESH_SLOT_LIT).Get(), before.Get());
    // The plain slot has moved on to the kind 1 program, which proves that the second run did take
    // place.
    EXPECT_EQ(PixelName(mesh->GetShaderSlot(MESH_SLOT_LIT_PLAIN).Get()), Engine("SMSS_Blinn_fog.pso"));
}

// A device below pixel shader 2.0 draws every normal-mapped material with the simple program.
class ModelShadersOldDeviceTest : public ModelShadersTest {
protected:
    // The version is changed before the base SetUp, which copies it into the adapter capabilities
    // and creates the device.
    void SetUp() override {
        m_pixelShaderVersion = D3DPS_VERSION(1, 4);
        ModelShadersTest::SetUp();
    }
};

TEST_F(ModelShadersOldDeviceTest, NormalMappedMaterialsUseTheSimplePixelProgram) {
    // Version 1.4 reads as 0x104, major number in the high byte; the 0xFFFF upper half that
    // D3DPS_VERSION adds is not part of the reported value.
    ASSERT_EQ(video->GetPixelShaderVersion(), 0x104u);
    CTexture* tiger = Diffuse("Tex\\tiger.dds");
    // Kind 0 is not listed because it builds no normal-mapped material.
    for (int kind : {1, 2, 3, 5, 6, 7, 8}) {
        SCOPED_TRACE(kind);
        auto object = Object("Hull", Mesh(true, tiger));
        SetupModelShaders(object.get(), kind, -1, nullptr);
        const TRefPtr<CShader> lit = object->GetMesh(0)->GetShaderSlot(MESH_SLOT_LIT);
        ASSERT_TRUE(lit);
        // Kinds 5, 6 and 8 have pixel programs of their own on a newer device; here they all fall
        // back to the same one.
        EXPECT_EQ(PixelName(lit.Get()), Engine("DiffuseBlinn_NP.pso"));
        // 15 is 0x0F, against 0x10F for the kind 1 material on the 3.0 device, so bit 0x100 is
        // absent here.
        EXPECT_EQ(lit->GetDesc().stages[4].pixelShader->GetFlags(), 15u);
        // Only the pixel program falls back. The vertex program still follows the kind, so kind 8
        // keeps its globe one.
        EXPECT_EQ(VertexName(lit.Get()),
                  kind == 8 ? std::string("Shaders\\GlobeCoast_HLSL.vso") : Engine("DiffuseBlinn_NMAP_HLSL.vso"));
    }
}

}  // namespace
