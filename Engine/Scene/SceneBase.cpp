// The scene base's own operations: construction and release, the camera stack, the lights, the base
// render and update, the bloom pass, the video over the screen, the shadow matrices and the sky.
#include <algorithm>

#include "Comun/MatrixOps.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/EffectQueue.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/ShadowCamera.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/AnimControl.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/Light.h"
#include "Engine/Scene/Mesh.h"
#include "Engine/Scene/Primitives.h"
#include "Engine/Scene/SceneManager.h"
#include "Services/Log.h"

namespace {

// Not owned: setting another player deletes nothing, so whoever set it must take it back before
// destroying it. Null is allowed, and the overlay methods test for it.
ISceneVideoPlayer* g_videoPlayer = nullptr;

constexpr const char* kHDRTargetName = "m_HDR_RenderTarget_RT";
constexpr const char* kVideoTargetName = "VIDEO_ITEM_RT";

// What the shader programs' automatic constants read of the current scene: the device's first
// light and the current camera. The shadow matrices stay with whoever draws the shadow maps.
class SceneShaderEnvironment final : public IShaderEnvironment {
public:
    bool GetFirstLight(T_ShaderLight& light) const override { return FillShaderLightFromDevice(light); }
    bool GetCameraPosition(float position[3]) const override {
        // Looks up the current scene at each call, so it follows a change of scene. Without a
        // scene or camera it answers false and leaves position as it was.
        korvex::ISceneManager* scene = GetSceneManager();
        const C_Camera* camera = scene ? scene->GetCamera() : nullptr;
        if (!camera) return false;
        const vector3<float>& p = camera->GetPosition();
        position[0] = p.x, position[1] = p.y, position[2] = p.z;
        return true;
    }
    const D3DMATRIX* GetShadowViewProjection() const override { return nullptr; }
    const D3DMATRIX* GetShadowTextureMatrix() const override { return nullptr; }
};

SceneShaderEnvironment g_sceneShaderEnvironment;

}  // namespace

// The object has no state and lives as long as the program, so the pointer can be kept from one
// scene to the next.
const IShaderEnvironment* GetSceneShaderEnvironment() { return &g_sceneShaderEnvironment; }

void SetSceneVideoPlayer(ISceneVideoPlayer* player) { g_videoPlayer = player; }
ISceneVideoPlayer* GetSceneVideoPlayer() { return g_videoPlayer; }

// The light list frees itself, but the queue and the keeper are raw pointers that ResetEffects and
// the destructor delete by hand.
korvex::ISceneManager::ISceneManager()
    : m_lightList(std::make_unique<CSceneLightList>()),
      m_effectQueue(new CSortedEffectQueue()),
      m_effectKeeper(new C_EffectKeeper()) {}

// The default constructor runs first, so the helpers exist before the five values are stored.
korvex::ISceneManager::ISceneManager(float a, float b, float c, float d, float farPlaneObjects) : ISceneManager() {
    m_values[0] = a;
    m_values[1] = b;
    m_values[2] = c;
    m_values[3] = d;
    m_values[4] = farPlaneObjects;
}

korvex::ISceneManager::~ISceneManager() {
    m_hdrTarget.ReleaseRefPtr();
    m_bloomProgram.ReleaseRefPtr();
    delete m_effectKeeper;
    m_effectKeeper = nullptr;
    delete m_effectQueue;
    m_effectQueue = nullptr;
    // What is left on the stack is the scene's, except cameras lent through SetCamera.
    while (!m_cameras.empty()) {
        C_Camera* camera = m_cameras.back();
        m_cameras.pop_back();
        if (std::find(m_lentCameras.begin(), m_lentCameras.end(), camera) == m_lentCameras.end()) delete camera;
    }
    delete m_shadowMapCamera;
    m_shadowMapCamera = nullptr;
    // Needs m_lightList, which still exists here because members are destroyed after this body.
    // The lights are only detached, not deleted.
    RemoveAllLights();
    ReleaseLoadingScreen();
    m_videoSprite.Release();
    m_videoTarget.ReleaseRefPtr();
}

// The bloom target lives in the default pool, and Direct3D 9 cannot reset the device while such a
// resource is held. The video target is in the managed pool and can stay.
bool korvex::ISceneManager::ReleaseDeviceObjects() {
    ReleaseHDRTarget();
    return true;
}

// The bloom target is not rebuilt here; EnsureHDRTarget makes it at its next use, with the window
// size of that moment.
bool korvex::ISceneManager::RestoreDeviceObjects() {
    if (C_Camera* camera = GetCamera()) camera->UpdateAspect();
    return true;
}

// ---- Cameras

void korvex::ISceneManager::PushCamera(C_Camera* camera) {
    if (!camera) return;
    // From here the scene owns the camera: PopAndDeleteCamera and the destructor delete it unless
    // it is on the lent list.
    m_cameras.push_back(camera);
    camera->Update();
    camera->Apply();
}

// The camera goes to the caller, who must delete it if it was the scene's. The one below is
// applied at once, so the device does not keep the popped view; with an empty stack nothing is
// applied.
C_Camera* korvex::ISceneManager::PopCamera() {
    if (m_cameras.empty()) return nullptr;
    C_Camera* camera = m_cameras.back();
    m_cameras.pop_back();
    // Forgets the loan with the camera. A stale pointer left here could match a later camera at
    // the same address, which would then never be deleted.
    std::erase(m_lentCameras, camera);
    if (C_Camera* below = GetCamera()) {
        below->Update();
        below->Apply();
    }
    return camera;
}

bool korvex::ISceneManager::PopAndDeleteCamera() {
    if (m_cameras.empty()) return false;
    C_Camera* camera = m_cameras.back();
    // Asked before PopCamera, which strikes the camera off the lent list. Asked afterwards, a lent
    // camera would pass for the scene's own and be deleted.
    const bool lent = std::find(m_lentCameras.begin(), m_lentCameras.end(), camera) != m_lentCameras.end();
    PopCamera();
    if (!lent) delete camera;
    return true;
}

void korvex::ISceneManager::SetCamera(C_Camera* camera) {
    if (!camera) {
        // A lent camera goes back to its keeper; one the scene owns stays where it is.
        if (!m_cameras.empty() &&
            std::find(m_lentCameras.begin(), m_lentCameras.end(), m_cameras.back()) != m_lentCameras.end())
            PopCamera();
        return;
    }
    // Without this test the camera on top would be stacked twice, and one the scene owns would be
    // marked as lent and so escape deletion.
    if (camera == GetCamera()) return;
    // A lent camera stays its keeper's to delete. Unlike the push above, this does not apply it;
    // Render does so at the next frame.
    m_lentCameras.push_back(camera);
    m_cameras.push_back(camera);
}

// ---- Lights

bool korvex::ISceneManager::AddLight(CLuzBase* light) {
    if (!light) return false;
    // The newest light goes to the front. Both lists get it and must be kept in step, since
    // HasLight reads only m_lights.
    m_lights.push_front(light);
    m_lightList->AddLight(light);
    return true;
}

// Takes out every occurrence in m_lights and answers true even if the light was not there. The
// light itself is not deleted.
bool korvex::ISceneManager::RemoveLight(CLuzBase* light) {
    m_lights.remove(light);
    m_lightList->RemoveLight(light);
    return true;
}

bool korvex::ISceneManager::HasLight(CLuzBase* light) const {
    return std::find(m_lights.begin(), m_lights.end(), light) != m_lights.end();
}

void korvex::ISceneManager::RemoveAllLights() {
    // RemoveFromScene on a light works on the current scene, so when this is another one, for
    // instance a scene destroyed after being replaced, the lights are not told and only the lists
    // are emptied.
    const bool current = GetSceneManager() == this;
    while (!m_lights.empty()) {
        CLuzBase* light = m_lights.front();
        if (current) DetachLight(light);
        // Not the current scene, or the light did not take itself out: the list still ends empty.
        if (!m_lights.empty() && m_lights.front() == light) m_lights.pop_front();
    }
    // Lights that registered themselves (AddToScene) without going through AddLight.
    std::vector<CLuzBase*> registered = m_lightList->GetLights();
    // Walks a copy, because RemoveLight changes the list that it came from.
    for (CLuzBase* light : registered) {
        if (current) light->RemoveFromScene();
        m_lightList->RemoveLight(light);
    }
}

// The light asks the current scene's light list whether it has it and leaves it; this scene's own
// list follows.
void korvex::ISceneManager::DetachLight(CLuzBase* light) {
    light->RemoveFromScene();
    // RemoveFromScene may already have taken the light out of m_lights; the test avoids a second
    // removal.
    if (HasLight(light)) RemoveLight(light);
}

// ---- Frame

void korvex::ISceneManager::Render(unsigned int flags) {
    // Recorded even when the frame is then abandoned for want of a camera.
    m_lastRenderFlags = flags;
    C_Camera* camera = GetCamera();
    if (!camera) {
        C_Log::GetInstancePtr()->LogNormal(LOG_OUT_FILE, "ISceneManager::Render(): No hay camara inicializada");
        return;
    }
    camera->Update();
    camera->Apply();
    // Emptied before any object draws and rendered after the keeper, so what is queued during this
    // frame comes out last and nothing remains from the frame before.
    m_effectQueue->Clear();
    C_Video::GetInstance().SetWireframe(m_wireframe);
    std::vector<CDynamicObject*> objects;
    CollectRenderObjects(objects);
    for (CDynamicObject* object : objects)
        if (object) object->Render(-1, false);
    m_effectKeeper->RenderAll();
    m_effectQueue->Render();
    // Counts drawn frames only; a call without a camera has already left.
    ++m_frameCounter;
}

void korvex::ISceneManager::Update(unsigned int elapsedMs) {
    CAnimControl::UpdateAll(elapsedMs);
    if (C_Camera* camera = GetCamera()) camera->Tick(elapsedMs);
}

// Pointers to the old queue or keeper are dead after this, so users must take the returned queue.
// It must not run while either of them is rendering.
CSortedEffectQueue* korvex::ISceneManager::ResetEffects() {
    delete m_effectKeeper;
    delete m_effectQueue;
    m_effectKeeper = new C_EffectKeeper();
    m_effectQueue = new CSortedEffectQueue();
    return m_effectQueue;
}

// ---- Bloom

void korvex::ISceneManager::SetBloomProgram(const TRefPtr<CPixelProgram>& program) { m_bloomProgram = program; }

void korvex::ISceneManager::EnsureHDRTarget() {
    // Kept until ReleaseHDRTarget, so a frame normally costs no more than this test.
    if (m_hdrTarget) return;
    const VideoRect& window = C_Video::GetInstance().GetWindowRect();
    TextureDesc desc;
    desc.kind = 1;
    // The descriptor holds 16 bits: a width of 65536 would wrap to 0 without the clamp, and is
    // held at 65535 instead.
    desc.width = static_cast<std::uint16_t>(std::clamp(window.width, 0, 0xFFFF));
    desc.height = static_cast<std::uint16_t>(std::clamp(window.height, 0, 0xFFFF));
    desc.format = D3DFMT_A8R8G8B8;
    desc.pool = D3DPOOL_DEFAULT;
    desc.levels = 1;
    desc.usage = D3DUSAGE_RENDERTARGET;
    // Creation can fail and leave this null, so every caller tests m_hdrTarget again after asking
    // for it.
    m_hdrTarget = CTexture::CreateTexture(desc, kHDRTargetName);
}

void korvex::ISceneManager::RenderBloomPass(int /*unused*/) {
    // Without the program the pass would only copy the back buffer onto itself; a scene that has
    // not loaded one has no bloom and keeps no full-screen target for it.
    if (m_bloomFrozen || !m_bloomProgram) return;
    EnsureHDRTarget();
    if (!m_hdrTarget) return;
    C_Video& video = C_Video::GetInstance();
    IDirect3DDevice9* device = video.GetDevice();
    if (IDirect3DTexture9* texture = m_hdrTarget->GetD3DTexture(); texture && device) {
        IDirect3DSurface9* surface = nullptr;
        if (SUCCEEDED(texture->GetSurfaceLevel(0, &surface)) && surface) {
            // Copies the back buffer into a texture because the pixel program has to sample it,
            // and a surface alone cannot be bound as a texture. Null rectangles mean whole surface
            // to whole surface.
            device->StretchRect(video.GetBackBuffer(), nullptr, surface, nullptr, D3DTEXF_POINT);
            // GetSurfaceLevel added a reference; keeping it would hold the texture alive past
            // ReleaseHDRTarget.
            surface->Release();
        }
    }
    DrawBloom();
}

void korvex::ISceneManager::RenderBloom() {
    m_lastBloomStrength = m_bloomStrength;
    RenderBloomPass(1);
}

// Leaves out the copy and draws what the target already holds, such as the picture taken by
// SetBloomFrozen(false). The frozen flag is not consulted here.
void korvex::ISceneManager::RenderBloomFromTarget() {
    if (!m_bloomProgram) return;
    EnsureHDRTarget();
    if (m_hdrTarget) DrawBloom();
}

// Uses the target and the program without testing them; both callers have done so before.
void korvex::ISceneManager::DrawBloom() {
    C_Video& video = C_Video::GetInstance();
    IDirect3DDevice9* device = video.GetDevice();
    if (!device) return;
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // The quad has to replace every pixel whatever the scene left behind, so depth, stencil, alpha
    // and culling must not reject or mix any of it.
    video.SetZEnable(false);
    video.SetZWrite(false);
    video.SetAlphaBlend(false);
    video.SetAlphaTest(false);
    video.SetCulling(false);
    video.SetStencilEnable(false);
    video.SetBlendMode(0);
    // The target is made at window size, so one texel falls on one pixel and filtering would only
    // blur the picture.
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    m_hdrTarget->Bind(0);
    // Held at 1 or more so that the divisions below are defined.
    const float width = std::max<float>(1.0f, m_hdrTarget->GetWidth());
    const float height = std::max<float>(1.0f, m_hdrTarget->GetHeight());
    // For a target of 1024 by 768 and a strength of 0.5 the register holds about 0.00195, 0.0026
    // and 0.4, followed by the first parameter unscaled. The first two are the span of two texels
    // in texture coordinates.
    const float c0[4] = {2.0f / width, 2.0f / height, 0.8f * m_bloomStrength, m_bloomParamA};
    // Only c1.x is the bloom's; the rest of the register is zeroed, never left to chance.
    const float c1[4] = {m_bloomParamB, 0.0f, 0.0f, 0.0f};
    video.SetPixelShaderConstantF(0, c0, 1);
    video.SetPixelShaderConstantF(1, c1, 1);
    m_bloomProgram->Set();
    DrawScreenQuad(0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, true);
    video.ResetRenderStates();
}

// Unfreezing first copies the back buffer into the target and then clears the flag. Freezing only
// sets the flag, so the target keeps its last picture while RenderBloomPass stays idle.
void korvex::ISceneManager::SetBloomFrozen(bool frozen) {
    if (!frozen) {
        EnsureHDRTarget();
        C_Video& video = C_Video::GetInstance();
        IDirect3DDevice9* device = video.GetDevice();
        if (m_hdrTarget && device)
            if (IDirect3DTexture9* texture = m_hdrTarget->GetD3DTexture()) {
                IDirect3DSurface9* surface = nullptr;
                if (SUCCEEDED(texture->GetSurfaceLevel(0, &surface)) && surface) {
                    device->StretchRect(video.GetBackBuffer(), nullptr, surface, nullptr, D3DTEXF_POINT);
                    surface->Release();
                }
            }
    }
    m_bloomFrozen = frozen;
}

// ---- Video over the screen

bool korvex::ISceneManager::StartVideoOverlay(const char* fileName, unsigned int loop) {
    // Target and sprite are made once and serve later videos until StopVideoOverlay lets the
    // target go; the next start then makes both again.
    if (!m_videoTarget) {
        TextureDesc desc;
        desc.kind = 1;
        desc.width = 512;
        desc.height = 512;
        desc.format = D3DFMT_A8R8G8B8;
        desc.pool = D3DPOOL_MANAGED;
        desc.levels = 1;
        desc.usage = 0;
        m_videoTarget = CTexture::CreateTexture(desc, kVideoTargetName);
        m_videoSprite.Init(kVideoTargetName, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, SPRITE2D_SIZE_AS_GIVEN, m_videoTarget,
                           4, false);
        m_videoSprite.SetPosition(0.0f, 0.0f);
    }
    // Any handle but -1 means that a video is already there, and a second start neither replaces
    // it nor changes its looping. Without a player or a name the handle stays -1, so a later call
    // can try again; the answer is true in each case.
    if (m_videoHandle == -1) {
        if (g_videoPlayer && fileName)
            m_videoHandle = g_videoPlayer->AddVideo(fileName, m_videoTarget.Get(), loop != 0);
        else
            ZR_LOG(LOG_LEVEL_WARNING, "korvex::ISceneManager::StartVideoOverlay", "No video player for %s",
                   fileName ? fileName : "(null)");
    }
    return true;
}

bool korvex::ISceneManager::RenderVideoOverlay() {
    // Having nothing to draw counts as success, so the caller cannot tell from the answer whether
    // a video was shown.
    if (m_videoHandle == -1 || !g_videoPlayer || !g_videoPlayer->IsPlaying(m_videoHandle)) return true;
    C_Video& video = C_Video::GetInstance();
    video.ResetRenderStates();
    // Depth testing is off for the sprite, or the depths left by the scene could hide it, and on
    // again for what is drawn next.
    video.SetZEnable(false);
    m_videoSprite.Render(nullptr);
    video.SetZEnable(true);
    return true;
}

bool korvex::ISceneManager::StopVideoOverlay() {
    if (m_videoHandle != -1) {
        // The player drops the video before the texture it was given is released below.
        if (g_videoPlayer) g_videoPlayer->DeleteVideo(m_videoHandle);
        m_videoHandle = -1;
    }
    m_videoTarget.ReleaseRefPtr();
    return true;
}

// ---- Shadow matrices

void korvex::ISceneManager::EnsureShadowMapCamera() {
    // Made at the first request, looking from the origin toward (1, 1, 1), so that the methods
    // below have a camera even if nobody has placed one.
    if (m_shadowMapCamera) return;
    const vector3<float> eye{0.0f, 0.0f, 0.0f}, target{1.0f, 1.0f, 1.0f}, up{0.0f, 1.0f, 0.0f};
    m_shadowMapCamera = new CShadowMapCamera(&eye, &target, &up, 1024.0f, 1024.0f, 1.0f, 1024.0f);
}

const T_Matrix44* korvex::ISceneManager::GetShadowTextureMatrix() {
    if (!m_shadowMapCamera) {
        EnsureShadowMapCamera();
        m_shadowMatrixDirty = true;
    }
    m_shadowMatrixDirty = m_shadowMapCamera->GetMatricesChanged();
    // With an unchanged camera the stored matrix serves again, without another update or
    // multiplication.
    if (!m_shadowMatrixDirty) return &m_shadowTextureMatrix;
    m_shadowMapCamera->Update();
    // Without a resource manager there is no texture matrix to multiply by, and the plain
    // view-projection is stored.
    const CResourceManager* resources = GetResourceManager();
    m_shadowTextureMatrix = resources ? m_shadowMapCamera->GetViewProjection() * resources->GetShadowTextureMatrix()
                                      : m_shadowMapCamera->GetViewProjection();
    // Stored in the same step as the matrix it comes from, so the two never belong to different
    // camera states.
    m_shadowTextureMatrixT = matrix_ops::Transpose(m_shadowTextureMatrix);
    // Cleared once both results are stored; left set, it would force the work again at every call.
    m_shadowMapCamera->ClearMatricesChanged();
    m_shadowMatrixDirty = false;
    return &m_shadowTextureMatrix;
}

const T_Matrix44* korvex::ISceneManager::GetShadowTextureMatrixTransposed() {
    // Called for its effect: it refreshes the transposed copy whenever the camera has changed.
    GetShadowTextureMatrix();
    return &m_shadowTextureMatrixT;
}

void korvex::ISceneManager::GetShadowViewProjection(T_Matrix44* out) {
    if (!out) return;
    EnsureShadowMapCamera();
    // Updates at each call instead of asking whether anything changed, and gives the caller a
    // copy, where the two methods above return pointers to members that later calls rewrite.
    m_shadowMapCamera->Update();
    *out = m_shadowMapCamera->GetViewProjection();
}

// ---- Sky

bool korvex::ISceneManager::RenderSkybox(unsigned int pass) {
    const CResourceManager* resources = GetResourceManager();
    CDynamicObject* sky = resources ? resources->GetSkybox() : nullptr;
    if (!sky) return false;
    // Centred on the camera, the sky stays equally far however the viewer moves. Without a camera
    // it remains where it was.
    if (const C_Camera* camera = GetCamera()) sky->SetPosition(camera->GetPosition());
    // The transform is marked stale before the update, so the new position reaches the matrix
    // before the draw.
    sky->InvalidateTransform();
    sky->UpdateTransform();
    C_Video& video = C_Video::GetInstance();
    // Reads the sixth fog value, so the array must hold at least six. It goes in c2.x, with the
    // rest of the register zeroed.
    const float c2[4] = {video.GetFog()[5], 0.0f, 0.0f, 0.0f};
    video.SetPixelShaderConstantF(2, c2, 1);
    return sky->RenderShadow(static_cast<int>(pass));
}

// ---- Meshes left behind

int ReportRemainingMeshes(bool log) {
    // The count belongs to the mesh class and not to a scene. A message is written only when asked
    // for and when something is left; the count is returned either way.
    const int count = C_Mesh::GetLiveCount();
    if (log && count != 0)
        C_Log::GetInstancePtr()->LogNormal(LOG_OUT_FILE | LOG_OUT_BOX, "%d remaining meshes:", count);
    return count;
}
