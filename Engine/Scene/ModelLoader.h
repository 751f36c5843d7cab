// The resource manager's model reader: the model pack file, the result list, and reads from a
// selected pack or from loose files through the model file reader.
#pragma once

#include <memory>

#include "Comun/DataFile.h"
#include "Engine/Render/ModelReader.h"
#include "Engine/Scene/DynamicMeshObject.h"

class CSceneModelReader final : public IModelReader {
public:
    CSceneModelReader() = default;
    ~CSceneModelReader() override;

    ResultList* LoadModel(const char* path, const char* textureFolder) override;
    ResultList* LoadModelFile(const char* path, const char* textureFolder) override;
    ResultList* LoadModelFromPack(const char* name, const char* textureFolder) override;
    ResultList* LoadModelInto(const char* name, CDynamicObject* object, const char* textureFolder) override;
    bool OpenModelPack(int slot) override;
    void CloseModelPack() override;
    bool IsModelPackOpen() const override { return m_pack.IsOpen(); }
    ResultList& GetResultList() override { return m_results; }

    bool LoadSkybox(const char* path, const char* textureFolder) override;
    void ReleaseSkybox() override;
    CDynamicObject* GetSkybox() const override;

    CDataFile& GetModelPack() { return m_pack; }

    static constexpr int kSkyTexturePack = 12;
    static constexpr int kSkyModelPack = 13;
    static constexpr float kSkyScale = 25500.0f;

private:
    std::unique_ptr<CDynamicMeshObject> m_sky;
    CDataFile m_pack;
    ResultList m_results;
};
