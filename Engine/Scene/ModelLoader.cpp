#include "Engine/Scene/ModelLoader.h"

#include <cstdint>
#include <cstring>

#include "Engine/Render/Program.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Mesh.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/ModelFile.h"
#include "Engine/Scene/ModelStream.h"
#include "Services/Log.h"

namespace {

// Longest path a loose model file may have (the terminator takes the last of 260 characters).
constexpr std::size_t kMaxPathLength = 259;

void Fill(IModelReader::ResultList& results, CModelFileReader::ObjectList objects) {
    for (auto& object : objects) results.push_back(object.release());
}

// The sky's three materials, one per sky pass, from the first stage of each mesh's own material:
// 0 drawn after the scene (depth tested, behind everything), 1 its bright parts into the glow
// target, 2 drawn first (no depth test). None of them writes depth.
void BuildSkyMaterials(CDynamicMeshObject& sky) {
    static const struct {
        const char* pixel;
        std::int32_t noDepthTest, noDepthWrite;
    } kVariants[] = {{"Skybox.pso", 0, 1}, {"SkyboxHDR.pso", 0, 1}, {"Skybox.pso", 1, 1}};
    for (std::size_t m = 0; m < sky.GetMeshCount(); ++m) {
        C_Mesh* mesh = sky.GetMesh(m);
        TRefPtr<CShader> current = mesh ? mesh->GetShader() : TRefPtr<CShader>();
        if (!current || current->GetDesc().count <= 0) continue;
        for (int slot = 0; slot < 3; ++slot) {
            T_ShaderStage stage = current->GetDesc().stages[0];
            stage.addressMode = 1;
            stage.vertexShader = CVertexShader::Load("Skybox.vso", VSC_WORLD_VIEW_PROJ, 0, nullptr, 0);
            stage.pixelShader = CPixelShader::Load(kVariants[slot].pixel, PSC_GLOBAL_VECTOR, 0);
            T_ShaderDesc desc;
            desc.AddStage(stage);
            desc.cullMode = 2;
            desc.noDepthTest = kVariants[slot].noDepthTest;
            desc.noDepthWrite = kVariants[slot].noDepthWrite;
            TRefPtr<CShader> material = CShader::FindOrCreate(desc);
            mesh->SetShaderSlot(material, slot);
            if (slot == 0) mesh->SetShader(material);
        }
    }
}

}  // namespace

CSceneModelReader::~CSceneModelReader() { m_pack.CloseIfOpen(); }

bool CSceneModelReader::LoadSkybox(const char* path, const char* textureFolder) {
    // Sky textures come from the misc textures pack; the caller's texture pack comes back after.
    CDataFile& texturePack = CTexture::GetDataFile();
    const int previousSlot = texturePack.IsOpen() ? texturePack.GetSlot() : -1;
    texturePack.CloseIfOpen();
    texturePack.SelectPack(kSkyTexturePack);
    if (!m_pack.IsOpen()) m_pack.SelectPack(kSkyModelPack);
    ResultList* results = LoadModel(path, textureFolder);
    m_pack.CloseIfOpen();
    texturePack.CloseIfOpen();
    if (previousSlot >= 0) texturePack.SelectPack(previousSlot);

    // The sky takes the last object of the file; the rest of the read is not wanted by anybody.
    std::unique_ptr<CDynamicMeshObject> sky;
    for (CDynamicObject* object : *results) {
        auto* mesh = object == results->front() ? dynamic_cast<CDynamicMeshObject*>(object) : nullptr;
        if (mesh)
            sky.reset(mesh);
        else
            delete object;
    }
    if (!results->empty() && !sky)
        ZR_LOG(LOG_LEVEL_ERROR, "IResourceManager::LoadSkybox", "%s no es un modelo de malla: se mantiene el cielo",
               path ? path : "");
    results->clear();
    if (sky) {
        sky->SetScale(vector3<float>{kSkyScale, kSkyScale, kSkyScale});
        BuildSkyMaterials(*sky);
        m_sky = std::move(sky);
    }
    return m_sky != nullptr;
}

void CSceneModelReader::ReleaseSkybox() { m_sky.reset(); }

CDynamicObject* CSceneModelReader::GetSkybox() const { return m_sky.get(); }

IModelReader::ResultList* CSceneModelReader::LoadModel(const char* path, const char* textureFolder) {
    return m_pack.IsOpen() ? LoadModelFromPack(path, textureFolder) : LoadModelFile(path, textureFolder);
}

IModelReader::ResultList* CSceneModelReader::LoadModelFile(const char* path, const char* textureFolder) {
    m_results.clear();
    if (!path || std::strlen(path) > kMaxPathLength) {
        ZR_LOG(LOG_LEVEL_NORMAL, "IResourceManager::LoadModel", "No se encontro %s", path ? path : "");
        return &m_results;
    }
    Fill(m_results, CModelFileReader::ReadLoose(path, textureFolder));
    return &m_results;
}

IModelReader::ResultList* CSceneModelReader::LoadModelFromPack(const char* name, const char* textureFolder) {
    m_results.clear();
    if (!name || !m_pack.IsOpen() || !m_pack.Open(name)) return &m_results;
    Fill(m_results, CModelFileReader::Read(m_pack, textureFolder));
    return &m_results;
}

IModelReader::ResultList* CSceneModelReader::LoadModelInto(const char* name, CDynamicObject* object,
                                                           const char* textureFolder) {
    if (!name || !object || !m_pack.IsOpen() || !m_pack.Open(name)) return nullptr;
    CDataFileModelStream stream(m_pack);
    std::int32_t count = 0;
    if (!CModelFileReader::ReadHeader(stream, count)) return nullptr;
    if (count != 0) {
        // The record's class code is not examined: the caller chose the object's class.
        std::uint8_t record[modelfile::kObjectRecordSize];
        if (!stream.Read(record, sizeof record)) return nullptr;
        if (object->Load(stream, textureFolder)) m_results.insert(m_results.begin(), object);
    }
    return &m_results;
}

bool CSceneModelReader::OpenModelPack(int slot) {
    if (!m_pack.IsOpen()) m_pack.SelectPack(slot);
    return m_pack.IsOpen();
}

void CSceneModelReader::CloseModelPack() { m_pack.CloseIfOpen(); }
