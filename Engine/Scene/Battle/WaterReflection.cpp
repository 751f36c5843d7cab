/*
 * Renders the refraction and reflection pictures and then places the water surface itself.
 * DrawWater runs both pictures; each binds its texture with MakeTargetCurrent, pushes a clipped
 * camera, lets IWaterSceneDraw draw, pops the camera and ends with RestoreTarget. The two share
 * one cached depth surface and one held colour surface, so they must run one after the other,
 * never nested. The surface and depth passes find their effect through the field, which has one
 * only if its water was built by the installed factory.
 */
#include "Engine/Scene/Battle/WaterReflection.h"

#include <memory>

#include "Engine/Effects/BattleWater.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/RenderEntry.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Terrain/Field.h"
#include "Engine/Terrain/Terrain.h"
#include "Services/Log.h"

namespace {

// The field's water when it is drawn by a water effect: the effect follows the field's height and
// colour.
class CFieldWaterEffect final : public IFieldWater {
public:
    // The public height and colour start out equal to the effect's own values, so the colour is
    // not overwritten until somebody changes the fields.
    CFieldWaterEffect(int cellsPerSide, int gridSize, float level)
        : m_effect(cellsPerSide, static_cast<float>(gridSize), level) {
        height = level;
        const float* c = m_effect.GetColour();
        colour[0] = c[0];
        colour[1] = c[1];
        colour[2] = c[2];
    }
    void SetShaderConstants() override {
        // Changes to the public fields reach the effect only here, just before its constants are
        // set. The setters run only when a value differs.
        if (m_effect.GetLevel() != height) m_effect.SetLevel(height);
        const float* c = m_effect.GetColour();
        if (c[0] != colour[0] || c[1] != colour[1] || c[2] != colour[2]) m_effect.SetColour(colour[0], colour[1], colour[2]);
        m_effect.SetShaderConstants();
    }
    CWaterEffect& Effect() { return m_effect; }

private:
    CWaterEffect m_effect;
};

// Where the near map starts in far-landscape samples: 256 less the padding of the size.
float LandscapeOffset(std::uint32_t samples) {
    // The limits are inclusive: 513 samples give 256, 514 to 1537 give 224, and anything larger
    // gives 192.
    if (samples <= 513) return 256.0f;
    if (samples <= 1537) return 224.0f;
    return 192.0f;
}

// Keeps the force-lowest-detail switch on for one picture.
struct LowestDetail {
    // The destructor switches to false rather than to the earlier state, so an inner instance
    // would end the outer one's effect early.
    LowestDetail() { SceneRenderEntry::SetForceLowestDetail(true); }
    ~LowestDetail() { SceneRenderEntry::SetForceLowestDetail(false); }
};

}  // namespace

CWaterReflection::~CWaterReflection() { ReleaseDeviceObjects(); }

void CWaterReflection::ReleaseDeviceObjects() {
    if (m_depth) m_depth->Release();
    m_depth = nullptr;
    // Side 0 matches no real target, so the next DepthSurface call creates a new surface.
    m_depthSide = 0;
}

IDirect3DSurface9* CWaterReflection::DepthSurface(int side) {
    // One square surface is cached, keyed by its side. Pictures of equal width share it; a
    // different width releases it and makes another.
    if (m_depth && m_depthSide == side) return m_depth;
    ReleaseDeviceObjects();
    C_Video* video = C_Video::GetInstancePtr();
    // On failure the side stays 0, so the next picture tries again, and the caller goes on with a
    // null depth surface.
    if (!video->CreateDepthStencilSurface(static_cast<UINT>(side), static_cast<UINT>(side), D3DFMT_D24S8,
                                          D3DMULTISAMPLE_NONE, 0, FALSE, &m_depth)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CSceneManager::DrawWater", "Sin superficie de profundidad de %d x %d para el agua", side,
               side);
        m_depth = nullptr;
        return nullptr;
    }
    m_depthSide = side;
    return m_depth;
}

bool CWaterReflection::MakeTargetCurrent(CTexture& target) {
    IDirect3DTexture9* texture = target.GetD3DTexture();
    IDirect3DSurface9* surface = nullptr;
    if (!texture || FAILED(texture->GetSurfaceLevel(0, &surface)) || !surface) return false;
    // Held while bound: a device may make the surface object on demand.
    if (!C_Video::GetInstancePtr()->SetRenderTarget(surface, DepthSurface(target.GetWidth()))) {
        surface->Release();
        return false;
    }
    // The reference from GetSurfaceLevel passes to m_bound and is released by RestoreTarget. Each
    // successful call therefore needs one RestoreTarget before the next; the failure path above
    // releases it at once.
    m_bound = surface;
    return true;
}

void CWaterReflection::RestoreTarget() {
    // The target is switched back first, so the surface is still referenced for as long as it is
    // bound.
    C_Video::GetInstancePtr()->RestoreRenderTarget();
    if (m_bound) m_bound->Release();
    m_bound = nullptr;
}

bool CWaterReflection::HasWater(const IField* field) { return field && field->GetWaterMode() != -1; }

CWaterEffect* CWaterReflection::GetWaterEffect(const IField* field) {
    if (!HasWater(field)) return nullptr;
    // The cast gives null for a water object of another class as well as for a null pointer.
    auto* water = dynamic_cast<CFieldWaterEffect*>(field->GetWater());
    return water ? &water->Effect() : nullptr;
}

void CWaterReflection::InstallWaterFactory() {
    // The lambda captures nothing, so the factory does not depend on the lifetime of a
    // CWaterReflection.
    IField::SetWaterFactory([](int cellsPerSide, int gridSize, float level) -> std::unique_ptr<IFieldWater> {
        return std::make_unique<CFieldWaterEffect>(cellsPerSide, gridSize, level);
    });
}

void CWaterReflection::UninstallWaterFactory() { IField::SetWaterFactory(nullptr); }

void CWaterReflection::DrawWater(korvex::ISceneManager& scene, IWaterSceneDraw& draw, const IField* field,
                                 std::uint32_t flags) {
    if (!HasWater(field)) return;
    const float h = field->GetWaterLevel();
    draw.ActivateWaterLight();
    // The results are ignored: a refraction that could not be drawn does not stop the reflection.
    RenderRefraction(scene, draw, h, flags);
    RenderReflection(scene, draw, h, flags);
}

bool CWaterReflection::RenderRefraction(korvex::ISceneManager& scene, IWaterSceneDraw& draw, float h,
                                        std::uint32_t flags) {
    korvex::IResourceManager* resources = GetResourceManager();
    const TRefPtr<CTexture> target = resources ? resources->GetSubWaterTarget() : nullptr;
    C_Camera* current = scene.GetCamera();
    if (!target || !current) return false;
    if (!MakeTargetCurrent(*target)) return false;
    C_Video* video = C_Video::GetInstancePtr();
    {
        LowestDetail lowest;
        video->Clear(0);
        // What lies below the water plus the offset.
        auto camera = std::make_unique<C_Camera>(*current);
        const float plane[4] = {0.0f, -1.0f, 0.0f, h + kClipOffset};
        // Direct3D keeps points where the plane equation is not negative, here -y + h + 1/512.
        // With h = 10, a point at y = 9 gives about 1.002 and stays, while y = 11 gives about
        // -0.998 and is cut. The plane is set on a copy, leaving the scene's camera unclipped.
        camera->SetClipPlane(plane);
        camera->Update();
        scene.PushCamera(camera.get());
        draw.DrawRefractionTerrain();
        if (!(flags & kFlagNoRefractionObjects)) {
            draw.ActivateWaterLight();
            // kFlagNoPieces drops only the plain pieces; the alpha-tested ones are still drawn.
            // The light is activated again before each group.
            if (!(flags & kFlagNoPieces)) draw.DrawBelowWaterPieces(true);
            draw.ActivateWaterLight();
            draw.DrawBelowWaterPieces(false);
        }
        // The unique_ptr still owns this camera, so it is popped without deletion, and before the
        // block ends and frees it.
        scene.PopCamera();
    }
    RestoreTarget();
    return true;
}

bool CWaterReflection::RenderReflection(korvex::ISceneManager& scene, IWaterSceneDraw& draw, float h,
                                        std::uint32_t flags) {
    korvex::IResourceManager* resources = GetResourceManager();
    const TRefPtr<CTexture> target = resources ? resources->GetWaterTarget() : nullptr;
    if (!target) return false;
    // Owned by this function until it is pushed, hence the delete when the target cannot be bound.
    // After the push, PopAndDeleteCamera disposes of it.
    C_Camera* camera = CreateReflectionCamera(scene.GetCamera(), h);
    if (!camera) {
        ZR_LOG(LOG_LEVEL_ERROR, "CSceneManager::RenderReflection", "Sin camara para el reflejo del agua");
        return false;
    }
    if (!MakeTargetCurrent(*target)) {
        delete camera;
        return false;
    }
    C_Video* video = C_Video::GetInstancePtr();
    {
        LowestDetail lowest;
        video->Clear(0xFF000000u);
        scene.PushCamera(camera);
        // Drawn before the clip plane is set, so the plane does not cut the sky. With
        // kFlagNoReflectionScene the sky is the whole picture.
        draw.DrawReflectionSky();
        if (!(flags & kFlagNoReflectionScene)) {
            // What lies above the water plus the offset.
            const float plane[4] = {0.0f, 1.0f, 0.0f, -(h + kClipOffset)};
            // The opposite half-space from the refraction: y - h - 1/512 must not be negative.
            // With h = 10, y = 11 stays and y = 9 is cut.
            camera->SetClipPlane(plane);
            // This camera is already pushed, so the new plane has to be applied as well as
            // computed; the refraction sets its plane before the push.
            camera->UpdateAndApply();
            draw.DrawReflectionTerrain(!(flags & kFlagWholeTerrain), !(flags & kFlagNoGrass));
            draw.ActivateWaterLight();
            if (!(flags & kFlagNoPieces)) draw.DrawNearReflectionPieces();
            draw.DrawReflectionTrees();
            draw.ActivateWaterLight();
            if (!(flags & kFlagNoPieces)) draw.DrawReflectionMorphPieces();
            draw.DrawReflectionAtmosphere();
        }
        scene.PopAndDeleteCamera();
    }
    RestoreTarget();
    return true;
}

C_Camera* CWaterReflection::CreateReflectionCamera(const C_Camera* current, float h) {
    if (!current) return nullptr;
    const vector3<float>& p = current->GetPosition();
    const vector3<float>& t = current->GetTarget();
    // Mirroring a height y in the plane gives 2h - y. With h = 10, an eye at 25 moves to -5 and a
    // target at 8 moves to 12, so a camera looking down becomes one looking up from below the
    // water.
    const vector3<float> eye{p.x, 2.0f * h - p.y, p.z};
    const vector3<float> target{t.x, 2.0f * h - t.y, t.z};
    const vector3<float> up{0.0f, 1.0f, 0.0f};
    auto* camera = new C_Camera(&eye, &target, &up, current->GetFovX(), current->GetNearPlane(), current->GetFarPlane());
    // The constructor receives only the horizontal angle, so both angles are then copied singly to
    // match the current camera's view.
    camera->SetFovXOnly(current->GetFovX());
    camera->SetFovYOnly(current->GetFovY());
    return camera;
}

void CWaterReflection::SurfaceRectangle(const IField& field, std::uint32_t flags, vector3<float>& origin,
                                        vector3<float>& size) {
    const float h = field.GetWaterLevel();
    const S3D::Terrain* terrain = field.GetTerrain();
    if (flags & kFlagWholeTerrain) {
        origin = {0.0f, h, 0.0f};
        // Without a terrain the width and depth are 0, leaving an empty rectangle.
        size = {terrain ? static_cast<float>(terrain->GetPatchesAcross()) : 0.0f, 1.0f,
                terrain ? static_cast<float>(terrain->GetPatchesDown()) : 0.0f};
        return;
    }
    const std::uint32_t rows = terrain ? terrain->GetRowCount() : field.GetRowCount();
    const std::uint32_t length = terrain ? terrain->GetRowLength() : field.GetRowLength();
    // Rows set the x offset and row length the z offset. For 1025 rows of 513 samples, u = 224 and
    // v = 256, so the origin is (-14, h, -16).
    const float u = LandscapeOffset(rows), v = LandscapeOffset(length);
    origin = {-u / 16.0f, h, -v / 16.0f};
    size = {256.0f, 1.0f, 256.0f};
}

void CWaterReflection::DrawWaterSurface(IWaterSceneDraw& draw, const IField* field, std::uint32_t flags) {
    CWaterEffect* effect = GetWaterEffect(field);
    // A null field also ends here, which is what allows the dereference below.
    if (!effect) return;
    draw.ActivateWaterLight();
    C_Video* video = C_Video::GetInstancePtr();
    // Depth test and depth writes are left on after the surface is drawn.
    video->SetZEnable(true);
    video->SetZWrite(true);
    vector3<float> origin, size;
    SurfaceRectangle(*field, flags, origin, size);
    effect->DrawSurface(origin, size);
}

void CWaterReflection::DrawWaterDepth(IWaterSceneDraw& draw, const IField* field, std::uint32_t flags) {
    CWaterEffect* effect = GetWaterEffect(field);
    if (!effect) return;
    draw.ActivateWaterLight();
    IDirect3DDevice9* device = C_Video::GetInstancePtr()->GetDevice();
    if (!device) return;
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    vector3<float> origin, size;
    SurfaceRectangle(*field, flags, origin, size);
    effect->DrawDepth(origin, size);
    // Turns all four colour channels back on whatever the mask was before. If this were skipped,
    // later draws would leave no colour.
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
}
