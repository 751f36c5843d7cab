// Owner of loaded models and textures. Least body until the renderer's resource manager lands:
// the two water render targets and the battle resource calls.
#pragma once

#include "Comun/RefPtr.h"
#include "Engine/Render/Texture.h"

class CResourceManager {
public:
    virtual ~CResourceManager() = default;
    void ReleaseBattleResources() {}
    void LoadBattleResources(int /*kind*/, float /*factor*/) {}
    // The water targets live in the default pool: they go before a device reset and come back
    // after it.
    void ReleaseDeviceResources() { ReleaseWaterTargets(); }
    void RestoreDeviceResources() { CreateWaterTargets(kWaterTargetSide); }

    // The targets of what lies under the water and of the water surface, side x side, ARGB; an
    // existing pair is kept. True also when the device refused them (they stay absent).
    bool CreateWaterTargets(int side);
    bool ReleaseWaterTargets();
    TRefPtr<CTexture> GetSubWaterTarget() const { return m_SubWaterTxtr_RT; }
    TRefPtr<CTexture> GetWaterTarget() const { return m_WaterTxtr_RT; }

    static constexpr int kWaterTargetSide = 512;

private:
    TRefPtr<CTexture> m_SubWaterTxtr_RT;
    TRefPtr<CTexture> m_WaterTxtr_RT;
};

// Makes engine objects by runtime class code.
class CObjectFactory {
public:
    virtual ~CObjectFactory() = default;
    virtual void* CreateObject(int /*classCode*/) { return nullptr; }
};
