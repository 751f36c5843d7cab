// Scene managers and their stack. Least body until the scene subsystem lands: the stack, the
// construction values and the flags the shell sets.
#pragma once

#include <memory>
#include <string>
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

    // Scene render: each set bit of the flag word switches one part of the drawing off. Every
    // call counts one frame at its end.
    virtual void Render(unsigned int flags) {
        m_lastRenderFlags = flags;
        ++m_frameCount;
    }
    // Bloom pass over the back buffer with the current bloom strength.
    virtual void RenderBloom() { m_lastBloomStrength = m_bloomStrength; }
    unsigned int GetFrameCount() const { return m_frameCount; }
    // The frames the frame render drops still count.
    void IncrementFrameCount() { ++m_frameCount; }
    unsigned int GetLastRenderFlags() const { return m_lastRenderFlags; }
    float GetBloomStrength() const { return m_bloomStrength; }
    void SetBloomStrength(float strength) { m_bloomStrength = strength; }
    float GetLastBloomStrength() const { return m_lastBloomStrength; }
    float GetPostProcessBlend() const { return m_postProcessBlend; }
    void SetPostProcessBlend(float blend) { m_postProcessBlend = blend; }
    // The battle terrain field; null outside a battle scene.
    void* GetMapField() const { return m_mapField; }
    void SetMapField(void* field) { m_mapField = field; }

    // Loading screen.
    void ChooseLoadingTexts(bool campaign) { m_loadingCampaign = campaign; }
    void SetLoadingScreenImages(const char* background, const char* bar, const char* picture);
    void SetLoadingPicturePosition(float x, float y) { m_picturePos[0] = x, m_picturePos[1] = y; }
    void SetLoadingBarPosition(float x, float y) { m_barPos[0] = x, m_barPos[1] = y; }
    void DrawLoadingScreen(float progress) { m_loadingProgress = progress; }
    void EndLoadingScreen();
    const char* GetLoadingPicture() const { return m_loadingPicture.c_str(); }
    float GetLoadingProgress() const { return m_loadingProgress; }

private:
    float m_values[5];
    bool m_wireframe = false;
    unsigned int m_frameCount = 0;
    unsigned int m_lastRenderFlags = 0;
    float m_bloomStrength = 1.0f;
    float m_lastBloomStrength = 0.0f;
    float m_postProcessBlend = 0.0f;
    void* m_mapField = nullptr;
    bool m_loadingCampaign = false;
    std::string m_loadingBackground;
    std::string m_loadingBar;
    std::string m_loadingPicture;
    float m_picturePos[2] = {0.0f, 0.0f};
    float m_barPos[2] = {0.0f, 0.0f};
    float m_loadingProgress = 0.0f;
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
