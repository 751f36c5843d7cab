/*
 * Gives each mesh of an object tree its materials for the different render passes, built mostly
 * from the first stage of the mesh's own material. SetupModelShaders walks the tree from parent to
 * children and hands each mesh to SetupMesh, which fills the shadow and fog slots, then the lit
 * slots by kind or from a custom description, then the special slots. Finished descriptions go
 * through CShader::FindOrCreate. The default map mode is global state that outlives a call, and
 * WithColourMap serves separately to exchange the colour texture of a finished material.
 */
#include "Engine/Scene/ModelShaders.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "Engine/Render/Program.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/VertexFormat.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/Mesh.h"
#include "Engine/Scene/SceneManager.h"

namespace {

// Holds the DEFAULTMAP_ bits and keeps them from one setup to the next until a call passes a mode
// other than -1.
std::uint8_t g_defaultMapMode = 0;

const char* const kDefaultNormalMap = "RTS\\Textures\\Misc\\Misc\\default_n.dds";
const char* const kDefaultSpecularMap = "RTS\\Textures\\Misc\\Misc\\default_s.dds";

// Stage kinds (word 1) the assignment reads and writes.
constexpr int kOpaque = 0;
constexpr int kAdditive = 1;
constexpr int kAlphaBlend = 5;
constexpr int kAlphaTest = 6;

// The shared textures of the resource manager every mesh's materials sample.
struct SharedTextures {
    TRefPtr<CTexture> depthCode;
    TRefPtr<CTexture> shadowMap;
    TRefPtr<CTexture> colorRamp;
    TRefPtr<CTexture> specularPower;
};

// Without a resource manager the four references stay empty, and the materials are still built,
// with no texture in those stages.
SharedTextures FetchShared() {
    SharedTextures shared;
    if (CResourceManager* resources = GetResourceManager()) {
        shared.depthCode = resources->GetShadowDepthCodeTexture();
        shared.shadowMap = resources->GetMainRenderTarget();
        shared.colorRamp = resources->GetColorRamp();
        shared.specularPower = resources->GetSpecularPowerTexture(8);
    }
    return shared;
}

// A stage that samples texture with clamped addressing and keeps it when the material's textures
// are swapped.
T_ShaderStage FixedStage(CTexture* texture) {
    T_ShaderStage stage;
    stage.colorSource = 1;
    stage.texture = texture;
    stage.addressMode = 1;
    stage.textureLock = 1;
    return stage;
}

// Unlike FixedStage, leaves the addressing and the texture lock at the stage's defaults.
T_ShaderStage SamplingStage(CTexture* texture) {
    T_ShaderStage stage;
    stage.colorSource = 1;
    stage.texture = texture;
    return stage;
}

TRefPtr<CVertexShader> Vertex(const char* name, std::uint32_t flags, bool unshared = false) {
    // A second constant block makes the program object the instance's own (its per-instance data).
    return CVertexShader::Load(name, flags, 0, nullptr, unshared ? 1 : 0);
}

TRefPtr<CPixelShader> Pixel(const char* name, std::uint32_t flags) { return CPixelShader::Load(name, flags, 0); }

// A null material is accepted; the mesh is marked private even then.
void MakePrivate(CShader* material, C_Mesh& mesh) {
    if (material) material->SetFlags(CResourceObject::FLAG_PRIVATE);
    mesh.SetFlags(CResourceObject::FLAG_PRIVATE);
}

// "tiger.dds" -> "tiger<suffix>"; a name without an extension gets the suffix appended.
std::string DerivedName(const std::string& name, const char* suffix) {
    // Only the last dot counts: "a.b.dds" with "_n.tga" gives "a.b_n.tga". A result over the limit
    // is cut at its end, where the suffix stands.
    const std::size_t dot = name.rfind('.');
    std::string derived = (dot == std::string::npos ? name : name.substr(0, dot)) + suffix;
    if (derived.size() > static_cast<std::size_t>(CTexture::kMaxNameLength))
        derived.resize(static_cast<std::size_t>(CTexture::kMaxNameLength));
    return derived;
}

// A texture's normal or specular map; a texture without one gets none, without a missing-file line.
TRefPtr<CTexture> LoadMap(const std::string& name, std::int32_t flags) {
    if (name.empty() || !CTexture::FileExists(name.c_str())) return nullptr;
    return CTexture::GetTexture(name.c_str(), flags);
}

// Whether the diffuse texture carries alpha the normal-map stage must blend with.
int NormalStageKind(const CTexture* diffuse, const T_ShaderStage& first) {
    // A named diffuse texture decides by its format, and the stage's own operation counts only
    // when there is no texture or no name. For example, tiger.dds in DXT5 gives kAlphaBlend, while
    // tiger_n.dds in DXT5 gives kOpaque.
    if (diffuse && diffuse->GetName()) {
        std::string upper = diffuse->GetName();
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        const std::int32_t format = diffuse->GetFormat();
        const bool alphaFormat = format == static_cast<std::int32_t>(D3DFMT_A8R8G8B8) ||
                                 format == static_cast<std::int32_t>(D3DFMT_DXT3) ||
                                 format == static_cast<std::int32_t>(D3DFMT_DXT5);
        // The name is in upper case by now, so "_n." matches too. The dot in the pattern keeps a
        // name such as tiger_new.dds from counting as a map.
        const bool map = upper.find("_N.") != std::string::npos || upper.find("_S.") != std::string::npos;
        return !map && alphaFormat ? kAlphaBlend : kOpaque;
    }
    return first.colorOp == kAlphaTest ? kAlphaBlend : kOpaque;
}

// Holds references only, so a job must not outlive the mesh, the shared textures and the stage it
// was made from; SetupMesh keeps them alive while the slot functions run.
struct MeshJob {
    C_Mesh& mesh;
    int kind;
    const SharedTextures& shared;
    const T_ShaderStage& first;
};

// An alpha-tested mesh gets two stages, its own and the depth code; any other mesh gets the depth
// code stage alone.
void SetShadowSlot(const MeshJob& job) {
    T_ShaderDesc desc;
    const bool alphaTested = job.first.colorOp == kAlphaTest;
    // The depth pass tests the texture's alpha through a copy of the alpha-tested stage.
    if (alphaTested) desc.AddStage(job.first);
    T_ShaderStage depth = FixedStage(job.shared.depthCode.Get());
    depth.colorOp = kOpaque;
    depth.vertexShader = Vertex(alphaTested ? "ShadowMap_Alpha.vso" : "ShadowMap.vso", VSC_WORLD_VIEW_PROJ);
    depth.pixelShader = Pixel(alphaTested ? "ShadowMap_Alpha.pso" : "ShadowMap.pso", 0);
    desc.AddStage(depth);
    job.mesh.SetShaderSlot(CShader::FindOrCreate(desc), MESH_SLOT_SHADOWMAP);
}

void SetFogSlot(const MeshJob& job, bool chain) {
    T_ShaderDesc desc;
    T_ShaderStage base = job.first;
    // Changed on a copy, since job.first is still read by the slot functions that follow.
    base.colorOp = kOpaque;
    desc.AddStage(base);
    T_ShaderStage ramp = FixedStage(job.shared.colorRamp.Get());
    ramp.vertexShader = chain ? Vertex("Shaders\\PenumbraFog_cadmon.vso", 0x80081, true) : Vertex("PenumbraFog.vso", 0x80081);
    ramp.pixelShader = Pixel("PenumbraFog.pso", 9);
    desc.AddStage(ramp);
    TRefPtr<CShader> material = CShader::FindOrCreate(desc);
    // Every instance of a chain animates its own copy.
    if (chain) MakePrivate(material.Get(), job.mesh);
    job.mesh.SetShaderSlot(material, MESH_SLOT_PENUMBRA_FOG);
}

// The lit material of kind 0. The first stage keeps its own blend operation here, and one material
// serves both lit slots.
void SetPlainLitSlots(const MeshJob& job) {
    T_ShaderDesc desc;
    desc.AddStage(job.first);
    desc.AddStage(FixedStage(job.shared.shadowMap.Get()));
    T_ShaderStage ramp = FixedStage(job.shared.colorRamp.Get());
    ramp.vertexShader = Vertex("SMSS_Diffuse_fog.vso", 0x99881);
    ramp.pixelShader = Pixel("SMSS_Diffuse_fog.pso", 9);
    desc.AddStage(ramp);
    TRefPtr<CShader> material = CShader::FindOrCreate(desc);
    job.mesh.SetShaderSlot(material, MESH_SLOT_LIT);
    job.mesh.SetShaderSlot(material, MESH_SLOT_LIT_PLAIN);
}

// Builds up to two materials: a five-stage one with normal and specular maps for meshes that have
// tangents, and a three-stage one for every mesh. The first goes to the lit slot, the second to
// the plain lit slot.
void SetLitSlots(const MeshJob& job, bool chain, bool propeller, bool morph) {
    CTexture* diffuse = job.first.texture.Get();
    std::string normalName, specularName;
    if (diffuse && diffuse->GetName()) {
        normalName = DerivedName(diffuse->GetName(), "_n.tga");
        specularName = DerivedName(diffuse->GetName(), "_s.tga");
    }
    // A default map replaces the derived name even if the texture has a map of its own, and it
    // also serves a mesh without a diffuse texture.
    if (g_defaultMapMode & DEFAULTMAP_NORMAL) normalName = kDefaultNormalMap;
    if (g_defaultMapMode & DEFAULTMAP_SPECULAR) specularName = kDefaultSpecularMap;

    // Normal mapping needs a tangent in each vertex, so a mesh without tangents gets only the
    // plain material further down.
    if (job.mesh.GetVertexFlags().flags & VF_TANGENT) {
        const std::int32_t loadFlags = chain ? TEXLOAD_MIPMAPS : 0;
        T_ShaderDesc desc;
        desc.noDepthTest = job.kind == 8 || morph ? 1 : 0;
        // The stages run 0 normal map, 1 shadow map, 2 specular power, 3 specular map, 4 diffuse.
        // The colour texture is therefore not at stage 0, which is why DiffuseStage has to search
        // for it.
        T_ShaderStage normal = SamplingStage(LoadMap(normalName, loadFlags).Get());
        normal.colorOp = NormalStageKind(diffuse, job.first);
        desc.AddStage(normal);
        desc.AddStage(FixedStage(job.shared.shadowMap.Get()));
        desc.AddStage(FixedStage(job.shared.specularPower.Get()));
        desc.AddStage(SamplingStage(LoadMap(specularName, loadFlags).Get()));
        T_ShaderStage last = SamplingStage(diffuse);
        if (job.kind == 8) last.vertexShader = Vertex("Shaders\\GlobeCoast_HLSL.vso", 0x45003);
        else if (chain) last.vertexShader = Vertex("Shaders\\DiffuseBlinn_NMAP_cadmon_HLSL.vso", 0x45003, true);
        else last.vertexShader = Vertex("DiffuseBlinn_NMAP_HLSL.vso", 0x45003);
        C_Video* video = C_Video::GetInstancePtr();
        // Tested before the kind, so a missing video object or a lower pixel shader version gets
        // this program for kinds 5, 6 and 8 as well.
        if (!video || video->GetPixelShaderVersion() < 0x200) last.pixelShader = Pixel("DiffuseBlinn_NP.pso", 15);
        else if (job.kind == 8) last.pixelShader = Pixel("Shaders\\GlobeCoast_HLSL.pso", 0x27);
        else if (job.kind == 5 || job.kind == 6) last.pixelShader = Pixel("DiffuseBlinn_NMAP_RTSInterface_HLSL.pso", 0x10F);
        else last.pixelShader = Pixel("DiffuseBlinn_NMAP_HLSL.pso", 0x10F);
        desc.AddStage(last);
        TRefPtr<CShader> material = CShader::FindOrCreate(desc);
        // Only this material is marked private; the plain one built below is not, even for a
        // chain.
        if (chain) MakePrivate(material.Get(), job.mesh);
        job.mesh.SetShaderSlot(material, MESH_SLOT_LIT);
    }

    T_ShaderDesc desc;
    // Here propellers and morphs stop writing depth, whereas the material above drops the depth
    // test, and does so for kind 8 and morphs.
    desc.noDepthWrite = propeller || morph ? 1 : 0;
    T_ShaderStage base = job.first;
    // Forced to blend whatever the mesh's own operation is, unlike the material of kind 0.
    base.colorOp = kAlphaBlend;
    desc.AddStage(base);
    desc.AddStage(FixedStage(job.shared.shadowMap.Get()));
    T_ShaderStage ramp = FixedStage(job.shared.colorRamp.Get());
    ramp.vertexShader = Vertex("SMSS_Blinn_fog.vso", 0xF5883);
    const char* pixel = job.kind == 5 ? "SMSS_Blinn_fog_RTSInterface.pso"
                        : job.kind == 6 ? "DiffuseBlinn_NMAP_RTSInterface_HLSL.pso"
                                        : "SMSS_Blinn_fog.pso";
    ramp.pixelShader = Pixel(pixel, 9);
    desc.AddStage(ramp);
    TRefPtr<CShader> material = CShader::FindOrCreate(desc);
    // Fills the lit slot too if it is empty, as for a mesh without tangents. A material already
    // there, from the branch above or an earlier setup, stays.
    if (!job.mesh.GetShaderSlot(MESH_SLOT_LIT)) job.mesh.SetShaderSlot(material, MESH_SLOT_LIT);
    job.mesh.SetShaderSlot(material, MESH_SLOT_LIT_PLAIN);
}

// Runs for every kind, and each block starts from a fresh description so that no setting carries
// over to the next slot. Kind 7 alters the first two materials only: they blend by alpha and keep
// the default culling and depth writing.
void SetSpecialSlots(const MeshJob& job) {
    const bool layer = job.kind == 7;
    {
        T_ShaderDesc desc;
        if (!layer) {
            desc.cullMode = 2;
            desc.noDepthWrite = 1;
            desc.reserved = 1;
        }
        T_ShaderStage stage = job.first;
        stage.colorSource = 1;
        stage.colorOp = layer ? kAlphaBlend : kOpaque;
        stage.vertexShader = Vertex(layer ? "PenumbraFog.vso" : "Penumbra.vso", 0x80081);
        stage.pixelShader = Pixel(layer ? "PenumbraFog_wColorAndTransp2.pso" : "VolumeLight.pso", 9);
        desc.AddStage(stage);
        job.mesh.SetShaderSlot(CShader::FindOrCreate(desc), MESH_SLOT_VOLUME_LIGHT);
    }
    {
        T_ShaderDesc desc;
        if (!layer) {
            desc.cullMode = 2;
            desc.noDepthWrite = 1;
        }
        // Both cases use the same programs and differ in blending: alpha for kind 7, additive for
        // the others.
        T_ShaderStage stage = job.first;
        stage.colorSource = 1;
        stage.colorOp = layer ? kAlphaBlend : kAdditive;
        stage.vertexShader = Vertex("Penumbra.vso", 0x80081);
        stage.pixelShader = Pixel("Penumbra.pso", 9);
        desc.AddStage(stage);
        job.mesh.SetShaderSlot(CShader::FindOrCreate(desc), MESH_SLOT_PENUMBRA);
    }
    {
        T_ShaderDesc desc;
        desc.noDepthTest = 1;
        // Starts from an empty stage and not from a copy of job.first, so the texture is all that
        // carries over; the programs and blend operation of the mesh's material do not.
        T_ShaderStage stage;
        stage.colorSource = 1;
        stage.texture = job.first.texture;
        stage.addressMode = 1;
        desc.AddStage(stage);
        job.mesh.SetShaderSlot(CShader::FindOrCreate(desc), MESH_SLOT_UNLIT);
    }
    {
        T_ShaderDesc desc;
        T_ShaderStage stage = job.first;
        stage.colorSource = 1;
        stage.colorOp = kAlphaBlend;
        stage.vertexShader = Vertex("PenumbraFog.vso", 0x80081);
        stage.pixelShader = Pixel("PenumbraFog_wColorAndTransp.pso", 9);
        desc.AddStage(stage);
        job.mesh.SetShaderSlot(CShader::FindOrCreate(desc), MESH_SLOT_FOG_COLOR);
    }
}

void SetupMesh(C_Mesh& mesh, const std::string& name, int kind, const T_ShaderDesc* custom,
               const SharedTextures& shared) {
    // A mesh without a material is left as it is, because every slot is derived from that
    // material.
    TRefPtr<CShader> material = mesh.GetShader();
    if (!material) return;
    // A copy by value, because job.first points into it while the slots of the mesh are being
    // replaced.
    const T_ShaderDesc original = material->GetDesc();
    // Stands in for a material with no stages, so that first has something to refer to.
    const T_ShaderStage cleared;
    const T_ShaderStage& first = original.count > 0 ? original.stages[0] : cleared;
    const MeshJob job{mesh, kind, shared, first};
    // The name is the object's, so all its meshes share these traits. The search is case-sensitive
    // and matches anywhere: "Cadena_01" counts as a chain, "cadena" does not.
    const bool chain = name.find("Cadena") != std::string::npos;
    const bool propeller = name.find("Helice") != std::string::npos;
    const bool morph = name.find("MORPH") != std::string::npos;

    SetShadowSlot(job);
    SetFogSlot(job, chain);
    // A custom description wins over the kind for both lit slots, while the other slots are made
    // as usual. Without one, a kind outside 0 to 8 leaves the lit slots as they were.
    if (custom) {
        TRefPtr<CShader> lit = CShader::FindOrCreate(*custom);
        mesh.SetShaderSlot(lit, MESH_SLOT_LIT);
        mesh.SetShaderSlot(lit, MESH_SLOT_LIT_PLAIN);
    } else if (kind == 0) {
        SetPlainLitSlots(job);
    } else if (kind >= 1 && kind <= 8) {
        SetLitSlots(job, chain, propeller, morph);
    }
    SetSpecialSlots(job);
}

}  // namespace

std::uint8_t GetDefaultMapMode() { return g_defaultMapMode; }

// Compares texture pointers, not names. 0 is also the answer for a null or unfound texture, so a
// caller cannot tell a miss from a match in the first stage.
int DiffuseStage(const T_ShaderDesc& desc, const CTexture* diffuse) {
    if (!diffuse) return 0;
    for (int i = 0; i < desc.count && i < kShaderMaxStages; ++i)
        if (desc.stages[i].texture.Get() == diffuse) return i;
    return 0;
}

TRefPtr<CShader> WithColourMap(const TRefPtr<CShader>& material, const CTexture* diffuse, CTexture* texture) {
    // The count is checked because DiffuseStage falls back to stage 0, which must then exist.
    if (!material || material->GetDesc().count < 1) return material;
    // The change is made on a copy, so the material passed in, and any mesh that uses it, keeps
    // its texture.
    T_ShaderDesc desc = material->GetDesc();
    desc.stages[DiffuseStage(desc, diffuse)].SetTexture(texture);
    return CShader::FindOrCreate(desc);
}

bool SetupModelShaders(CBaseObject* object, int kind, int defaultMapMode, const T_ShaderDesc* custom) {
    // Stored before the null test, so a call with a null object can be used to set the mode alone.
    // The value is narrowed to eight bits.
    if (defaultMapMode != -1) g_defaultMapMode = static_cast<std::uint8_t>(defaultMapMode);
    if (!object) return true;
    if (auto* meshObject = dynamic_cast<CDynamicMeshObject*>(object)) {
        const SharedTextures shared = FetchShared();
        for (std::size_t i = 0; i < meshObject->GetMeshCount(); ++i)
            if (C_Mesh* mesh = meshObject->GetMesh(i)) SetupMesh(*mesh, object->GetName(), kind, custom, shared);
    }
    // Not an else branch: a mesh object is a dynamic object as well, and its children need
    // materials too. A null child simply returns true from the nested call.
    if (auto* dynamic = dynamic_cast<CDynamicObject*>(object)) {
        // The count is read again after each child.
        for (std::uint32_t i = 0; i < dynamic->GetChildCount(); ++i)
            SetupModelShaders(dynamic->GetChild(i), kind, defaultMapMode, custom);
    }
    return true;
}
