#include "Manager/Scene/GlobePackScope.h"

#include "Comun/DataFile.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/SceneManager.h"

CGlobePackScope::CGlobePackScope() {
    CDataFile& textures = CTexture::GetDataFile();
    // Somebody else's selection stays theirs: the textures then read through it.
    if (!textures.IsOpen()) {
        m_texturePack = textures.SelectPack(kTexturePackSlot);
        // A refused slot may still be marked selected; leave no half selection behind.
        if (!m_texturePack) textures.CloseIfOpen();
    }
    CResourceManager* resources = GetResourceManager();
    CDataFileManager* files = CDataFileManager::GetInstancePtr();
    const char* packName = files->GetPackName(kModelPackSlot);
    m_modelPack = resources && !files->GetLooseFilesOnly() && packName && LoosePathExists(packName) &&
                  resources->OpenModelPack(kModelPackSlot);
}

CGlobePackScope::~CGlobePackScope() {
    if (m_modelPack) {
        if (CResourceManager* resources = GetResourceManager()) resources->CloseModelPack();
    }
    if (m_texturePack) CTexture::GetDataFile().CloseIfOpen();
}
