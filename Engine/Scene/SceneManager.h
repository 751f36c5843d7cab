// Scene managers and their stack. Least body until the scene subsystem lands: the stack, the
// construction values and the flags the shell sets.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Comun/RefPtr.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Texture.h"

class C_Camera;
class CObjectFactory;

// The low-level effects a scene keeps (decals, particles). Least body until the effects land:
// the frame control.
class C_EffectKeeper {
public:
    void Control(int /*milliseconds*/) { ++m_frames; }
    int GetFrameCount() const { return m_frames; }

private:
    int m_frames = 0;
};

// The loading screen's images and where the two texts of a tip go.
constexpr const char* kLoadingBackground = "LoadScr\\LS_BackGround.tga";
constexpr const char* kLoadingBar = "LoadScr\\LS_Bar.dds";
constexpr const char* kLoadingMenusPicture = "LoadScr\\LS_MGR.tga";
constexpr float kLoadingPicturePlace[2] = {0.0f, 0.28666666f};
constexpr float kLoadingBarPlace[2] = {0.0f, 0.62416667f};
// The bar grows from the last progress to a new one in this many presented frames.
constexpr int kLoadingBarSteps = 17;
// Pack slot of the loading-screen images.
constexpr int kLoadingPack = 14;

namespace korvex {

class ISceneManager {
public:
    ISceneManager(float a, float b, float c, float d, float farPlaneObjects)
        : m_values{a, b, c, d, farPlaneObjects} {}
    virtual ~ISceneManager();
    ISceneManager(const ISceneManager&) = delete;
    ISceneManager& operator=(const ISceneManager&) = delete;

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

    // The scene's frame update.
    void Control(int /*milliseconds*/) { ++m_controls; }
    int GetControlCount() const { return m_controls; }
    // The camera the scene draws with; null before a mode sets one. Not owned.
    C_Camera* GetCamera() const { return m_camera; }
    void SetCamera(C_Camera* camera) { m_camera = camera; }
    C_EffectKeeper* GetEffectKeeper() const { return m_effectKeeper.get(); }
    // A new, empty effect keeper.
    void ResetEffectKeeper() { m_effectKeeper = std::make_unique<C_EffectKeeper>(); }
    // Pending work of the next frame (set after a mode change).
    void SetPending(bool on) { m_pending = on; }
    bool IsPending() const { return m_pending; }
    // After a fade back from black.
    virtual void Reset() { ++m_resets; }
    int GetResetCount() const { return m_resets; }

    // Loading screen: a background, a picture, a bar growing from the last progress and the four
    // tip texts. bar and picture may be null.
    void LoadLoadingScreen(const char* background, const char* bar, const char* picture, float progress);
    void ReleaseLoadingScreen();
    void SetLoadingBarPosition(float x, float y) { m_barPos[0] = x, m_barPos[1] = y; }
    void SetLoadingBarSize(float width, float height) { m_barSize[0] = width, m_barSize[1] = height; }
    void SetLoadingPicturePosition(float x, float y) { m_picturePos[0] = x, m_picturePos[1] = y; }
    // Picks a quote with its author and a tip with its title; campaign or battle tips.
    void ChooseLoadingTexts(bool campaign);
    // Draws and presents up to 17 frames, the bar growing to the progress; 0 restarts the bar.
    // Returns the frames presented.
    int DrawLoadingScreen(float progress);

    // quote, author, tip title, tip
    const std::string& GetLoadingText(int index) const { return m_loadingTexts[index & 3]; }
    void SetLoadingText(int index, const std::string& text) { m_loadingTexts[index & 3] = text; }
    int GetLoadingTextId(int index) const { return m_loadingTextIds[index & 3]; }
    bool HasLoadingImages() const { return m_loadingBackground || m_loadingBar || m_loadingPicture; }
    const std::string& GetLoadingPictureName() const { return m_loadingPictureName; }
    float GetLoadingProgress() const { return m_loadingProgress; }
    int GetLoadingFrameCount() const { return m_loadingFrames; }

private:
    void DrawLoadingFrame(float progress);
    void DrawLoadingTexts();
    void WrapQuote();

    float m_values[5];
    bool m_wireframe = false;
    unsigned int m_frameCount = 0;
    unsigned int m_lastRenderFlags = 0;
    float m_bloomStrength = 1.0f;
    float m_lastBloomStrength = 0.0f;
    float m_postProcessBlend = 0.0f;
    void* m_mapField = nullptr;
    int m_controls = 0;
    int m_resets = 0;
    bool m_pending = false;
    C_Camera* m_camera = nullptr;
    std::unique_ptr<C_EffectKeeper> m_effectKeeper = std::make_unique<C_EffectKeeper>();

    std::string m_loadingTexts[4];
    int m_loadingTextIds[4] = {-1, -1, -1, -1};
    TRefPtr<CTexture> m_loadingBackground;
    TRefPtr<CTexture> m_loadingBar;
    TRefPtr<CTexture> m_loadingPicture;
    std::string m_loadingPictureName;
    float m_barPos[2] = {0.0f, 0.0f};
    float m_barSize[2] = {0.0f, 0.0f};
    float m_picturePos[2] = {0.0f, 0.0f};
    float m_loadingProgress = 0.0f;
    int m_loadingFrames = 0;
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

// Engine start-up and release: install the resource manager and the process-wide object factory
// (owned from then on; null installs the plain one), push the first scene.
void InitKorvexSystem(CResourceManager* resources, korvex::ISceneManager* scene, CObjectFactory* factory);
void ReleaseKorvexSystem();
CResourceManager* GetResourceManager();
// The animation library, created with the resource manager (4 sets of 32 slots) and destroyed
// with it; null outside the engine's life.
class CAnimationLibrary;
CAnimationLibrary* GetAnimationLibrary();
