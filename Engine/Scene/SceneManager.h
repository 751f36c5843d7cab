// The scene base: the camera stack, the lights taking part, the running effects and their
// depth-sorted queue, the frame counter, and the full-screen services both real scenes share (bloom,
// a video over the screen, the shadow-map camera's matrices, the sky, the loading screen). The
// scene-manager stack and the engine's process-wide objects are at the end.
#pragma once

#include <deque>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "Comun/Matrix.h"
#include "Comun/RefPtr.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Sprite2D.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/EffectKeeper.h"

class C_Camera;
class CShadowMapCamera;
class CSortedEffectQueue;
class CPixelProgram;
class CDynamicObject;
class CObjectFactory;
// The scene's lights, their list and its three lighting set-ups live with the light code.
class CLuzBase;
class CSceneLightList;
class SceneLightSlots;

// What a scene needs of the video player to show a video over the screen. The player sits above
// the scene code; the shell installs it.
class ISceneVideoPlayer {
public:
    virtual ~ISceneVideoPlayer() = default;
    // The video's index, -1 when it cannot be played.
    virtual int AddVideo(const char* fileName, CTexture* target, bool loop) = 0;
    virtual bool IsPlaying(int index) const = 0;
    virtual bool DeleteVideo(int index) = 0;
};
void SetSceneVideoPlayer(ISceneVideoPlayer* player);
ISceneVideoPlayer* GetSceneVideoPlayer();
// The scene system's shader environment (the device's first light, the current camera), installed
// by InitSceneSystem when no other is.
class IShaderEnvironment;
const IShaderEnvironment* GetSceneShaderEnvironment();
// The loading screen's images and where the two texts of a tip go.
constexpr const char* kLoadingBackground = "LoadScr\\LS_BackGround.tga";
constexpr const char* kLoadingBar = "LoadScr\\LS_Bar.dds";
constexpr const char* kLoadingMenusPicture = "LoadScr\\LS_MGR.tga";
constexpr float kLoadingPicturePlace[2] = {0.0f, 0.28666666f};
constexpr float kLoadingBarPlace[2] = {0.0f, 0.62416667f};
// The loading screen presents at most one frame per call, and only when this long has passed since
// its last one (a new screen, a bar going back and the full bar show at once); each frame the bar
// moves towards the progress as far as the time since the last frame allows, reaching it after
// kLoadingBarMs. The load never waits for the bar.
constexpr double kLoadingFrameMs = 16.0;
constexpr double kLoadingBarMs = 17 * kLoadingFrameMs;
// The loading screen's clock, in milliseconds; null for the steady clock. Tests set their own.
using LoadingScreenClock = double (*)();
void SetLoadingScreenClock(LoadingScreenClock clock);
// Pack slot of the loading-screen images.
constexpr int kLoadingPack = 14;

namespace korvex {

using IResourceManager = CResourceManager;

class ISceneManager {
public:
    ISceneManager();
    ISceneManager(float a, float b, float c, float d, float farPlaneObjects);
    ISceneManager(const ISceneManager&) = delete;
    ISceneManager& operator=(const ISceneManager&) = delete;

    // ---- Virtual operations
    // The dynamic objects the base render draws, in order.
    virtual void CollectRenderObjects(std::vector<CDynamicObject*>& /*objects*/) {}
    virtual ~ISceneManager();
    // Drops the HDR target; the next bloom pass makes a new one of the window's size.
    virtual bool ReleaseDeviceObjects();
    // The current camera takes the new aspect.
    virtual bool RestoreDeviceObjects();
    virtual bool ReservedA() { return true; }
    virtual bool ReservedB() { return true; }
    // The back of the camera stack; null when empty.
    virtual C_Camera* GetCamera() const { return m_cameras.empty() ? nullptr : m_cameras.back(); }
    // The camera becomes current (updated and applied). Owned from then on.
    virtual void PushCamera(C_Camera* camera);
    // Hands the current camera back; the one below becomes current.
    virtual C_Camera* PopCamera();
    virtual bool PopAndDeleteCamera();
    virtual CShadowMapCamera* GetShadowMapCamera() const { return m_shadowMapCamera; }
    // Newest first; a light may be in the list more than once.
    virtual bool AddLight(CLuzBase* light);
    // Every entry of the light.
    virtual bool RemoveLight(CLuzBase* light);
    virtual bool HasLight(CLuzBase* light) const;
    virtual void RemoveAllLights();
    virtual void Render(unsigned int flags);
    // Animation controls and the current camera's smoothing.
    virtual void Update(unsigned int elapsedMs);
    virtual void EnsureHDRTarget();
    virtual void RenderBloomPass(int unused);
    virtual void RenderBloom();
    // Registers an object with the scene's lists (kinds 0 and 1 are render lists, 3 a further
    // list) and takes it out again. The base keeps no such lists: it takes nothing and answers false.
    virtual bool AddObject(CDynamicObject* /*object*/, int /*kind*/, int /*extra*/) { return false; }
    virtual bool RemoveObject(CDynamicObject* /*object*/, int /*kind*/) { return false; }
    // Whether something of the scene (terrain, objects) stands on the ray within the distance; the
    // lens flare fades behind it. direction is unit length. The base scene holds nothing.
    virtual bool IsRayOccluded(const vector3<float>& /*origin*/, const vector3<float>& /*direction*/,
                               float /*distance*/) {
        return false;
    }

    // ---- Full-screen services
    // The resource manager's sky around the current camera; false without a sky.
    bool RenderSkybox(unsigned int pass);
    // The shadow-map camera's view-projection times the shadow texture matrix, and its transpose
    // for shader constants; recomputed only when the shadow camera moved.
    const T_Matrix44* GetShadowTextureMatrix();
    const T_Matrix44* GetShadowTextureMatrixTransposed();
    void GetShadowViewProjection(T_Matrix44* out);
    // The bloom program over the HDR target as it stands (no copy of the back buffer).
    void RenderBloomFromTarget();
    // Unfreezing takes a fresh copy of the back buffer first.
    void SetBloomFrozen(bool frozen);
    bool IsBloomFrozen() const { return m_bloomFrozen; }
    bool StartVideoOverlay(const char* fileName, unsigned int loop);
    bool RenderVideoOverlay();
    bool StopVideoOverlay();
    // A new, empty keeper and queue; the shell calls it between game modes.
    CSortedEffectQueue* ResetEffects();

    // ---- Fields others read and write
    unsigned int GetFrameCounter() const { return m_frameCounter; }
    void SetFrameCounter(unsigned int value) { m_frameCounter = value; }
    void SetWireframe(bool on) { m_wireframe = on; }
    bool GetWireframe() const { return m_wireframe; }
    CSortedEffectQueue* GetEffectQueue() const { return m_effectQueue; }
    C_EffectKeeper* GetEffectKeeper() const { return m_effectKeeper; }
    SceneLightSlots* GetLightSlots() const { return m_lightSlots; }
    void SetLightSlots(SceneLightSlots* slots) { m_lightSlots = slots; }
    const std::list<CLuzBase*>& GetLights() const { return m_lights; }
    // What the lights themselves register with (CLuzBase::AddToScene and RemoveFromScene reach the
    // current scene's through the accessor InitSceneSystem installs). AddLight and RemoveLight keep
    // it in step with the list above.
    CSceneLightList& GetLightList() { return *m_lightList; }
    float GetBloomParamA() const { return m_bloomParamA; }
    void SetBloomParamA(float value) { m_bloomParamA = value; }
    float GetBloomParamB() const { return m_bloomParamB; }
    void SetBloomParamB(float value) { m_bloomParamB = value; }
    float GetBloomStrength() const { return m_bloomStrength; }
    void SetBloomStrength(float strength) { m_bloomStrength = strength; }
    bool GetHdrAllowed() const { return m_hdrAllowed; }
    void SetHdrAllowed(bool on) { m_hdrAllowed = on; }
    bool GetHdrOverride() const { return m_hdrOverride; }
    void SetHdrOverride(bool on) { m_hdrOverride = on; }
    unsigned int GetRenderOptions() const { return m_renderOptions; }
    void SetRenderOptions(unsigned int options) { m_renderOptions = options; }
    const TRefPtr<CTexture>& GetHDRTarget() const { return m_hdrTarget; }
    // The next bloom or glow pass makes a new one of the window's size of that time.
    void ReleaseHDRTarget() { m_hdrTarget.ReleaseRefPtr(); }
    const TRefPtr<CPixelProgram>& GetBloomProgram() const { return m_bloomProgram; }
    void SetBloomProgram(const TRefPtr<CPixelProgram>& program);
    int GetVideoHandle() const { return m_videoHandle; }
    const TRefPtr<CTexture>& GetVideoTarget() const { return m_videoTarget; }
    std::vector<CDynamicObject*>& GetPickObjects() { return m_pickObjects; }
    std::vector<void*>& GetAuxObjects() { return m_auxObjects; }

    // ---- What the shell used before the scenes had their own bodies
    virtual bool IsCampaignScene() const { return false; }
    float GetStartValue(int index) const { return m_values[index]; }
    void ReleaseDeviceResources() { ReleaseDeviceObjects(); }
    void RestoreDeviceResources() { RestoreDeviceObjects(); }
    unsigned int GetFrameCount() const { return m_frameCounter; }
    // The frames the frame render drops still count.
    void IncrementFrameCount() { ++m_frameCounter; }
    unsigned int GetLastRenderFlags() const { return m_lastRenderFlags; }
    // The strength of the last bloom pass asked for.
    float GetLastBloomStrength() const { return m_lastBloomStrength; }
    // The blend towards grey of the bloom pass.
    float GetPostProcessBlend() const { return m_bloomParamA; }
    void SetPostProcessBlend(float blend) { m_bloomParamA = blend; }
    // The battle terrain field; null outside a battle scene.
    void* GetMapField() const { return m_mapField; }
    void SetMapField(void* field) { m_mapField = field; }
    // The shell's per-frame scene control: the frame update (animation controls, camera), counted.
    void Control(int milliseconds) {
        ++m_controls;
        Update(milliseconds > 0 ? static_cast<unsigned int>(milliseconds) : 0u);
    }
    int GetControlCount() const { return m_controls; }
    // A camera the caller keeps: null takes the current one off the stack without deleting it,
    // another pointer goes on top. The scene never deletes a camera it was lent this way.
    void SetCamera(C_Camera* camera);
    void ResetEffectKeeper() { ResetEffects(); }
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
    // Draws and presents a frame when one is due, the bar growing to the progress; 0 restarts the
    // bar. Returns the frames presented (0 or 1).
    int DrawLoadingScreen(float progress);

    // quote, author, tip title, tip
    const std::string& GetLoadingText(int index) const { return m_loadingTexts[index & 3]; }
    void SetLoadingText(int index, const std::string& text) { m_loadingTexts[index & 3] = text; }
    int GetLoadingTextId(int index) const { return m_loadingTextIds[index & 3]; }
    bool HasLoadingImages() const { return m_loadingBackground || m_loadingBar || m_loadingPicture; }
    const std::string& GetLoadingPictureName() const { return m_loadingPictureName; }
    float GetLoadingProgress() const { return m_loadingProgress; }
    int GetLoadingFrameCount() const { return m_loadingFrames; }
    // The bar's length in the last frame presented, as a progress.
    float GetLoadingBarShown() const { return m_loadingShown; }
    // Wraps a quote to the loading screen's width (a public step for tests).
    void WrapLoadingQuote() { WrapQuote(); }

protected:
    unsigned int m_lastRenderFlags = 0;

private:
    void DrawLoadingFrame(float progress);
    void DrawLoadingTexts();
    void WrapQuote();
    // Applies the bloom program over the HDR target (the pass after the copy).
    void DrawBloom();
    // Makes the shadow-map camera when there is none.
    void EnsureShadowMapCamera();
    // Takes a light out of the current scene the way the light itself does (RemoveFromScene), and
    // out of this scene's own list.
    void DetachLight(CLuzBase* light);

    bool m_shadowMatrixDirty = true;
    T_Matrix44 m_shadowTextureMatrix{};
    T_Matrix44 m_shadowTextureMatrixT{};
    std::vector<CDynamicObject*> m_pickObjects;
    std::vector<void*> m_auxObjects;
    std::deque<C_Camera*> m_cameras;
    // Cameras lent through SetCamera: on the stack but never deleted by the scene.
    std::vector<C_Camera*> m_lentCameras;
    CShadowMapCamera* m_shadowMapCamera = nullptr;
    SceneLightSlots* m_lightSlots = nullptr;
    std::list<CLuzBase*> m_lights;
    std::unique_ptr<CSceneLightList> m_lightList;
    CSortedEffectQueue* m_effectQueue = nullptr;
    C_EffectKeeper* m_effectKeeper = nullptr;
    bool m_wireframe = false;
    unsigned int m_frameCounter = 1;
    bool m_hdrAllowed = true;
    bool m_hdrOverride = false;
    TRefPtr<CTexture> m_hdrTarget;
    TRefPtr<CPixelProgram> m_bloomProgram;
    bool m_spareFlag = true;
    float m_bloomParamA = 0.0f;
    float m_bloomParamB = 0.0f;
    float m_bloomStrength = 1.0f;
    unsigned int m_renderOptions = 0;
    int m_videoHandle = -1;
    TRefPtr<CTexture> m_videoTarget;
    C_Sprite2D m_videoSprite;
    bool m_bloomFrozen = false;

    float m_values[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    float m_lastBloomStrength = 0.0f;
    void* m_mapField = nullptr;
    int m_controls = 0;
    int m_resets = 0;
    bool m_pending = false;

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
    float m_loadingShown = 0.0f;
    bool m_loadingFramePresented = false;  // since the images were loaded
    double m_loadingFrameAt = 0.0;
};

}  // namespace korvex

// The number of live meshes; with log set and some left, logs them first.
int ReportRemainingMeshes(bool log);

// ---- The scene-manager stack and the engine's process-wide objects

korvex::ISceneManager* GetSceneManager();
korvex::ISceneManager* GetCurrentSceneManager();
korvex::IResourceManager* GetResourceManager();
// The pushed scenes, bottom first (owned).
const std::vector<korvex::ISceneManager*>& GetSceneManagerStack();
bool RenderScene(unsigned int flags);
void UpdateScene(unsigned int elapsedMs);
// Makes the scene current on top of the stack (owned from then on).
bool PushSceneManager(korvex::ISceneManager* manager);
// Deletes the current scene and puts the given one in its place.
bool ReplaceSceneManager(korvex::ISceneManager* manager);
// Deletes the current scene; the one below becomes current.
bool PopSceneManager();
// Takes the top off without deleting it; the one below becomes current.
bool PopSceneManagerKeep();
// Installs the resource manager (a plain one for null), pushes the first scene and installs the
// object factory (a plain one for null); all owned from then on.
bool InitSceneSystem(korvex::IResourceManager* resources, korvex::ISceneManager* scene, CObjectFactory* factory);
// Deletes every stacked scene, the resource manager and the object factory.
void ReleaseSceneSystem();
bool ReleaseAllDeviceObjects();
bool RestoreAllDeviceObjects();

// The scene system plus the animation library and the font cache's device objects.
void InitKorvexSystem(CResourceManager* resources, korvex::ISceneManager* scene, CObjectFactory* factory);
void ReleaseKorvexSystem();
// The animation library, created with the resource manager (4 sets of 32 slots) and destroyed
// with it; null outside the engine's life.
class CAnimationLibrary;
CAnimationLibrary* GetAnimationLibrary();
