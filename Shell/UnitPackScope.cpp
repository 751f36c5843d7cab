#include "Shell/UnitPackScope.h"

#include "Comun/DataFile.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/SceneManager.h"

namespace {

// A pack the game folder holds; in the loose-only mode nothing is read from packs.
bool Shipped(int slot) {
    CDataFileManager* files = CDataFileManager::GetInstancePtr();
    const char* name = slot >= 0 ? files->GetPackName(slot) : nullptr;
    return name && *name && !files->GetLooseFilesOnly() && LoosePathExists(name);
}

}  // namespace

CUnitPackScope::CUnitPackScope(int nation) {
    CDataFile& textures = CTexture::GetDataFile();
    int textureSlot = CDataFileManager::GetNationTexturePackIndex(nation);
    // A nation without pictures of its own (the pack is not made) reads the shared ones, where its
    // own pack's chain would lead.
    if (!Shipped(textureSlot)) textureSlot = CDataFileManager::GetInstancePtr()->GetChainedSlot(textureSlot);
    if (!textures.IsOpen() && Shipped(textureSlot)) {
        m_texturePack = textures.SelectPack(textureSlot);
        if (!m_texturePack) textures.CloseIfOpen();
    }
    CResourceManager* resources = GetResourceManager();
    const int modelSlot = CDataFileManager::GetUnitAuxPackIndex(nation);
    IModelReader* reader = resources ? resources->GetModelReader() : nullptr;
    if (reader && !reader->IsModelPackOpen() && Shipped(modelSlot))
        m_modelPack = resources->OpenModelPack(modelSlot);
}

CUnitPackScope::~CUnitPackScope() {
    if (m_modelPack) {
        if (CResourceManager* resources = GetResourceManager()) resources->CloseModelPack();
    }
    if (m_texturePack) CTexture::GetDataFile().CloseIfOpen();
}

