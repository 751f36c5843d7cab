/*
 * Passes the battle scene's tree calls on to the one SpeedTreeManager, after turning the scene's
 * camera and clock into the forest's terms. Cull and Render both read the scene camera, mirror it
 * through ConvertCamera and give the manager the projection values before the matrices. They and
 * the two render state methods return before changing anything when the camera or video object
 * they need is missing. The other setters forward their arguments unchanged.
 */
#include "Engine/Terrain/SpeedTreeInterface.h"

#include <algorithm>

#include "Engine/Render/Camera.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/SceneManager.h"
#include "Services/GameTimer.h"

namespace {

// Null until the video object exists and reports itself created, so one null test in a caller
// covers both cases.
C_Video* ReadyVideo() {
    C_Video* video = C_Video::PeekInstance();
    return video && video->IsCreated() ? video : nullptr;
}

// The cast to float comes before the division, so 1280 x 720 gives 1.7778 and not 1. With no video
// or a height of 0 the result is 4:3, which also avoids a zero divisor.
float WorkingAspect() {
    C_Video* video = ReadyVideo();
    if (!video || video->GetViewportHeight() <= 0) return 1.3333334f;
    return static_cast<float>(video->GetViewportWidth()) / static_cast<float>(video->GetViewportHeight());
}

C_Camera* SceneCamera() {
    korvex::ISceneManager* scene = GetSceneManager();
    return scene ? scene->GetCamera() : nullptr;
}

// The camera in the forest's frame.
void Converted(const C_Camera& camera, float position[3], float projection[16], float view[16]) {
    const float p[3] = {camera.GetPosition().x, camera.GetPosition().y, camera.GetPosition().z};
    const std::array<float, 16> proj = camera.GetProjection().ToArray();
    const std::array<float, 16> v = camera.GetView().ToArray();
    SpeedTreeInterface::ConvertCamera(p, proj.data(), v.data(), position, projection, view);
}

}  // namespace

SpeedTreeSettings SpeedTreeInterface::BattleSettings(float aspect) {
    SpeedTreeSettings s;
    s.fogStart = 300.0f;
    s.fogEnd = 4000.0f;
    s.lodNear = 1.0f;
    s.lodFar = 4000.0f;
    s.nearPlane = 1.0f;
    s.farPlane = 200.0f;
    s.fieldOfView = 45.0f;
    s.aspect = aspect;
    return s;
}

void SpeedTreeInterface::ConvertCamera(const float position[3], const float projection[16], const float view[16],
                                       float outPosition[3], float outProjection[16], float outView[16]) {
    outPosition[0] = position[0];
    outPosition[1] = position[1];
    outPosition[2] = -position[2];
    std::copy(projection, projection + 16, outProjection);
    std::copy(view, view + 16, outView);
    // Mirroring z negates row 2 and column 2 of the view: element 10 lies in both and keeps its
    // sign, and 11 is 0 in a view matrix. The projection undoes the mirror on its input side: a
    // view z of 50 arrives as -50, the negated element 11 turns 1 into -1, and w is 50 again.
    for (int i : {10, 11}) outProjection[i] = -outProjection[i];
    for (int i : {2, 6, 8, 9, 14}) outView[i] = -outView[i];
}

void SpeedTreeInterface::InitBattleTrees() {
    // Without a ready video the manager is initialised with a null device.
    C_Video* video = ReadyVideo();
    SpeedTreeManager::GetInstance().Init(video ? video->GetDevice() : nullptr, BattleSettings(WorkingAspect()));
}

void SpeedTreeInterface::ReleaseTrees() { SpeedTreeManager::GetInstance().Release(); }

void SpeedTreeInterface::Reset() { SpeedTreeManager::GetInstance().Reset(); }

void SpeedTreeInterface::AdvanceWind(float /*frameTime*/) {
    // The forest gets the clock's absolute time, not a step: 2500 ms is passed on as 2.5.
    const std::uint32_t ms = static_cast<std::uint32_t>(GetContextTime(0));
    SpeedTreeManager::GetInstance().AdvanceWind(static_cast<float>(ms) * 0.001f);
}

void SpeedTreeInterface::SetLight(const float direction[3], const float colour[3], const float ambient[3],
                                  float lightScale) {
    SpeedTreeManager::GetInstance().SetLight(direction, colour, ambient, lightScale);
}

void SpeedTreeInterface::SetFog(float start, float end, const float colour[4]) {
    SpeedTreeManager::GetInstance().SetFog(start, end, colour);
}

void SpeedTreeInterface::SetLodDistances(float nearDistance, float farDistance) {
    SpeedTreeManager::GetInstance().SetLodDistances(nearDistance, farDistance);
}

void SpeedTreeInterface::SetNormalMapping(bool on) { SpeedTreeManager::GetInstance().SetNormalMapping(on); }

bool SpeedTreeInterface::SetSelfShadow(bool on) { return SpeedTreeManager::GetInstance().SetSelfShadow(on); }

void SpeedTreeInterface::SetForestLighting(const float values[3], float blend) {
    SpeedTreeManager::GetInstance().SetForestLighting(values, blend);
}

void SpeedTreeInterface::PrepareRenderStates(int /*value*/) {
    C_Video* video = ReadyVideo();
    if (!video) return;
    video->SetWorldMatrix(nullptr);
    video->SetBlendMode(0);
    video->SetZEnable(true);
    video->SetTextureClamp(0, false);
    video->SetColorOp(0, D3DTOP_MODULATE);
    video->SetColorArg(0, 1, D3DTA_TEXTURE);
    video->SetColorArg(0, 2, D3DTA_DIFFUSE);
    video->SetColorOp(1, D3DTOP_DISABLE);
    // SELECTARG1 takes the alpha from the texture alone, so the diffuse argument set below has no
    // effect on it, while the colour above is texture times diffuse.
    video->SetAlphaOp(0, D3DTOP_SELECTARG1);
    video->SetAlphaArg(0, 1, D3DTA_TEXTURE);
    video->SetAlphaArg(0, 2, D3DTA_DIFFUSE);
    video->SetAlphaOp(1, D3DTOP_DISABLE);
}

void SpeedTreeInterface::Cull(float viewDistance) {
    C_Camera* camera = SceneCamera();
    if (!camera) return;
    const float farPlane = camera->GetFarPlane();
    // The new far plane has to be in place, and Update run, before Converted copies the matrices
    // below.
    camera->SetFarPlane(viewDistance);
    camera->Update();
    SpeedTreeManager& manager = SpeedTreeManager::GetInstance();
    manager.SetProjection(WorkingAspect(), camera->GetFovX(), camera->GetNearPlane(), camera->GetFarPlane());
    float position[3], projection[16], view[16];
    Converted(*camera, position, projection, view);
    manager.UpdateCamera(position, projection, view);
    // The camera belongs to the scene, so its own far plane goes back before the method ends; an
    // early return added above this line would have to restore it too.
    camera->SetFarPlane(farPlane);
    camera->Update();
}

void SpeedTreeInterface::Render(int depthMode, int /*value*/, unsigned int flags) {
    C_Camera* camera = SceneCamera();
    C_Video* video = ReadyVideo();
    if (!camera || !video) return;
    video->SetAlphaTest(true);
    // Other values leave the depth test and depth writes as the caller set them.
    if (depthMode == 1) {
        video->SetZEnable(true);
        video->SetZWrite(false);
    }
    SpeedTreeManager& manager = SpeedTreeManager::GetInstance();
    manager.SetProjection(WorkingAspect(), camera->GetFovY(), camera->GetNearPlane(), camera->GetFarPlane());
    float position[3], projection[16], view[16];
    Converted(*camera, position, projection, view);
    manager.Render(position, projection, view, flags);
    video->SetAlphaTest(false);
}

void SpeedTreeInterface::RestoreCullMode() {
    C_Video* video = ReadyVideo();
    if (!video) return;
    video->SetCullMode(0);
    // The forest set the device's cull mode behind the state cache.
    if (video->IsCullingOn()) video->GetDevice()->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}
