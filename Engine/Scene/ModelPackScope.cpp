/*
 * Takes up to two packs in the constructor and notes in two flags which ones this scope opened.
 * The destructor closes by those flags, so a nested scope that finds a pack open leaves it to the
 * outer one.
 */
#include "Engine/Scene/ModelPackScope.h"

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

CModelPackScope::CModelPackScope(int textureSlot, int modelSlot) {
    CDataFile& textures = CTexture::GetDataFile();
    // The replacement slot is tested again below, so a negative slot or another absent pack takes
    // nothing.
    if (textureSlot >= 0 && !Shipped(textureSlot))
        textureSlot = CDataFileManager::GetInstancePtr()->GetChainedSlot(textureSlot);
    if (textureSlot >= 0 && !textures.IsOpen() && Shipped(textureSlot)) {
        m_texturePack = textures.SelectPack(textureSlot);
        // Cleaned up at once, because the destructor skips a pack whose flag is false.
        if (!m_texturePack) textures.CloseIfOpen();
    }
    CResourceManager* resources = GetResourceManager();
    IModelReader* reader = resources ? resources->GetModelReader() : nullptr;
    if (modelSlot >= 0 && reader && !reader->IsModelPackOpen() && Shipped(modelSlot))
        m_modelPack = resources->OpenModelPack(modelSlot);
}

CModelPackScope::~CModelPackScope() {
    if (m_modelPack) {
        if (CResourceManager* resources = GetResourceManager()) resources->CloseModelPack();
    }
    if (m_texturePack) CTexture::GetDataFile().CloseIfOpen();
}
