/*
 * Makes the same choice as CSceneModelReader::LoadModel: an open model pack alone decides the
 * answer, and the loose lookup runs only without a reader or an open pack.
 */
#include "Engine/Scene/ModelExists.h"

#include "Comun/DataFile.h"
#include "Comun/FastFile.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/ModelLoader.h"
#include "Engine/Scene/SceneManager.h"

bool ModelFileExists(const char* path) {
    if (!path || !*path) return false;
    CResourceManager* resources = GetResourceManager();
    auto* reader = resources ? dynamic_cast<CSceneModelReader*>(resources->GetModelReader()) : nullptr;
    if (reader && reader->GetModelPack().IsOpen()) return reader->GetModelPack().FileExists(path);
    return CFastFile::Exists(nullptr, path, 0);
}
