// Scene managers and their stack. Least body until the scene subsystem lands: the stack, the
// construction values and the flags the shell sets.
#pragma once

#include <memory>
#include <vector>

#include "Engine/Render/ResourceManager.h"

namespace korvex {

class ISceneManager {
public:
    ISceneManager(float a, float b, float c, float d, float farPlaneObjects)
        : m_values{a, b, c, d, farPlaneObjects} {}
    virtual ~ISceneManager() = default;

    virtual bool IsCampaignScene() const { return false; }
    void SetWireframe(bool on) { m_wireframe = on; }
    bool GetWireframe() const { return m_wireframe; }
    float GetStartValue(int index) const { return m_values[index]; }
    void ReleaseDeviceResources() {}
    void RestoreDeviceResources() {}

private:
    float m_values[5];
    bool m_wireframe = false;
};

}  // namespace korvex

class CSceneManager : public korvex::ISceneManager {
public:
    using korvex::ISceneManager::ISceneManager;
};

class CMANSceneManager : public korvex::ISceneManager {
public:
    using korvex::ISceneManager::ISceneManager;
    bool IsCampaignScene() const override { return true; }
};

korvex::ISceneManager* GetCurrentSceneManager();
void PushSceneManager(korvex::ISceneManager* manager);
void PopSceneManager();
void ReplaceSceneManager(korvex::ISceneManager* manager);

// Engine start-up and release: install the resource manager and factory, push the first scene.
void InitKorvexSystem(CResourceManager* resources, korvex::ISceneManager* scene, CObjectFactory* factory);
void ReleaseKorvexSystem();
CResourceManager* GetResourceManager();
