// Owner of loaded models and textures. Least body until the renderer's resource manager lands.
#pragma once

class CResourceManager {
public:
    virtual ~CResourceManager() = default;
    void ReleaseBattleResources() {}
    void LoadBattleResources(int /*kind*/, float /*factor*/) {}
    void ReleaseDeviceResources() {}
    void RestoreDeviceResources() {}
};

// Makes engine objects by runtime class code.
class CObjectFactory {
public:
    virtual ~CObjectFactory() = default;
    virtual void* CreateObject(int /*classCode*/) { return nullptr; }
};
