/*
 * Turns camera slices and a light direction into shadow matrices and drives the device through the
 * cascades. The functions in the shadows namespace hold the geometry and the pass tables, while
 * CCascadedShadows keeps the device state and the current pair of matrices. Slice boxes come
 * first, then a clear, then BeginCascade and EndCascade around the casters. EndCascade publishes
 * the matrices that DrawTerrainShadowed and the nested shader environment hand out. With a single
 * map, a slice has to be drawn before the next cascade begins, or its depths are gone.
 */
#include "Engine/Scene/Battle/CascadedShadows.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Engine/Render/Camera.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/ShadowCamera.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/LightSlots.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Terrain/Field.h"
#include "Services/Log.h"

namespace shadows {

namespace {

// Below this a determinant or a cross product counts as zero.
constexpr double kParallel = 1e-9;
// Compared with the x and z components of a unit light; with both below it, the light counts as
// running along y.
constexpr float kVerticalLight = 1e-3f;
constexpr int kSceneLightSlot = 1;
constexpr int kTerrainTextureStage = 3;
constexpr int kObjectShadowSampler = 1;

// Expansion along the first row, each row being one plane's a, b, c. In doubles, because the
// products of float coefficients nearly cancel for planes that are almost parallel.
double Det3(double a1, double b1, double c1, double a2, double b2, double c2, double a3, double b3, double c3) {
    return a1 * (b2 * c3 - b3 * c2) - b1 * (a2 * c3 - a3 * c2) + c1 * (a2 * b3 - a3 * b2);
}

// The eight corners in the order (x, y, z) = bits 0, 1, 2 of the index choosing max.
void BoxCorners(const T_BBox2& box, vector3<float> out[8]) {
    // Index 5 is binary 101, so it gives max x, min y, max z.
    for (int i = 0; i < 8; ++i)
        out[i] = {(i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y, (i & 4) ? box.max.z : box.min.z};
}

}  // namespace

// Only the ratio of the coefficients matters, so the planes need not be normalised or face a
// particular way.
bool IntersectPlanes(const plane3<float>& p, const plane3<float>& q, const plane3<float>& r, vector3<float>* out) {
    // a x + b y + c z = -d for each plane.
    const double det = Det3(p.a, p.b, p.c, q.a, q.b, q.c, r.a, r.b, r.c);
    // The determinant grows with the cube of the coefficients, so the threshold is multiplied by
    // the cube of the largest row sum. That makes the parallel test relative: planes scaled by
    // 1000 get the same answer as unit ones.
    const double scale = std::max({std::fabs(double(p.a)) + std::fabs(double(p.b)) + std::fabs(double(p.c)),
                                   std::fabs(double(q.a)) + std::fabs(double(q.b)) + std::fabs(double(q.c)),
                                   std::fabs(double(r.a)) + std::fabs(double(r.b)) + std::fabs(double(r.c))});
    // Written as a negated greater-than so that a NaN determinant is refused too. All-zero planes
    // give 0 > 0 and fail as well.
    if (!out || !(std::fabs(det) > kParallel * scale * scale * scale)) return false;
    const double d1 = -double(p.d), d2 = -double(q.d), d3 = -double(r.d);
    const double x = Det3(d1, p.b, p.c, d2, q.b, q.c, d3, r.b, r.c) / det;
    const double y = Det3(p.a, d1, p.c, q.a, d2, q.c, r.a, d3, r.c) / det;
    const double z = Det3(p.a, p.b, d1, q.a, q.b, d2, r.a, r.b, d3) / det;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return false;
    *out = {float(x), float(y), float(z)};
    return true;
}

// Each slice has eight corners: two caps times left or right times top or bottom. Neighbouring
// slices share a cap, so their boxes leave no gap between them.
SliceBoxes ComputeSliceBoxes(const C_Camera& camera, const float splits[kCascadeCount]) {
    SliceBoxes result;
    const plane3<float>& nearPlane = camera.GetPlane(CAMERA_PLANE_NEAR);
    vector3<float> n = nearPlane.Normal();
    const float d = nearPlane.d;
    // A point of the near plane.
    vector3<float> point{0.0f, 0.0f, 0.0f};
    // Solves the plane equation on the first axis with a non-zero component. This needs n and d in
    // their original scale, so it runs before the normalisation: n = (0, 0, 2) with d = -10 gives
    // z = 5, and 2 * 5 - 10 = 0.
    if (n.x != 0.0f) point = {-d / n.x, 0.0f, 0.0f};
    else if (n.y != 0.0f) point = {0.0f, -d / n.y, 0.0f};
    else if (n.z != 0.0f) point = {0.0f, 0.0f, -d / n.z};
    const float length = n.Length();
    if (length >= 1e-6f) n = n / length;
    // The caps go into the view whichever way the plane was written.
    if (Dot(n, camera.GetForward()) < 0.0f) n = -n;

    plane3<float> caps[kCascadeCount + 1];
    caps[0] = {n.x, n.y, n.z, -Dot(n, point)};
    for (int k = 0; k < kCascadeCount; ++k) {
        // Every split is measured from the near plane itself, not from the previous cap. n has
        // unit length here, so the splits are world distances.
        const vector3<float> on = point + n * splits[k];
        caps[k + 1] = {n.x, n.y, n.z, -Dot(n, on)};
    }
    const plane3<float>& left = camera.GetPlane(CAMERA_PLANE_LEFT);
    const plane3<float>& right = camera.GetPlane(CAMERA_PLANE_RIGHT);
    const plane3<float>& top = camera.GetPlane(CAMERA_PLANE_TOP);
    const plane3<float>& bottom = camera.GetPlane(CAMERA_PLANE_BOTTOM);
    for (int k = 0; k < kCascadeCount; ++k) {
        // Starts inside out, so the first corner found sets both bounds.
        T_BBox2 box{{-FLT_MAX, -FLT_MAX, -FLT_MAX}, {FLT_MAX, FLT_MAX, FLT_MAX}};
        int met = 0;
        for (const plane3<float>* cap : {&caps[k], &caps[k + 1]})
            for (const plane3<float>* vertical : {&left, &right})
                for (const plane3<float>* horizontal : {&top, &bottom}) {
                    vector3<float> corner;
                    // A corner whose planes do not meet stays out of the box.
                    if (!IntersectPlanes(*cap, *vertical, *horizontal, &corner)) continue;
                    ++met;
                    box.max = {std::max(box.max.x, corner.x), std::max(box.max.y, corner.y),
                               std::max(box.max.z, corner.z)};
                    box.min = {std::min(box.min.x, corner.x), std::min(box.min.y, corner.y),
                               std::min(box.min.z, corner.z)};
                }
        result.corners += met;
        // A single corner is enough for a valid box; the box may then be flat or a point, which
        // FitLight covers with its minimum sizes.
        result.valid[k] = met > 0;
        if (met > 0) result.box[k] = box;
    }
    return result;
}

// Slides the corners of the raised box back along the light onto one plane and centres a square on
// them there. For a light of (0, -1, 0) and a box 20 wide in x and z with y from 0 to 10, the top
// rises to 60, the position lies at y = 60, zFar is 60 and size is about 28.28, twice the half
// diagonal.
LightFit FitLight(const T_BBox2& sliceBox, const vector3<float>& light) {
    LightFit fit;
    vector3<float> l = light;
    const float length = l.Length();
    // Refuses zero, tiny, infinite and NaN lights before the division; fit.valid is still false at
    // this return.
    if (!(length > 1e-6f) || !std::isfinite(length)) return fit;
    l = l / length;
    T_BBox2 box = sliceBox;
    // Only the top moves; the floor of the box stays, so the map gains depth towards casters
    // overhead.
    box.max.y += kCasterLift;
    vector3<float> corners[8];
    BoxCorners(box, corners);
    // Depth of each corner behind the reference plane, in doubles: the offset is large.
    double depth[8];
    double tmin = DBL_MAX, tmax = -DBL_MAX;
    for (int i = 0; i < 8; ++i) {
        depth[i] = double(l.x) * corners[i].x + double(l.y) * corners[i].y + double(l.z) * corners[i].z + kLightPlane;
        tmin = std::min(tmin, depth[i]);
        tmax = std::max(tmax, depth[i]);
    }
    // Along the light onto the plane of the first corner it reaches.
    double projected[8][3];
    double centre[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < 8; ++i) {
        // The reference offset cancels in this difference, leaving the distance from the first
        // corner the light reaches, which is never negative.
        const double back = depth[i] - tmin;
        projected[i][0] = corners[i].x - back * l.x;
        projected[i][1] = corners[i].y - back * l.y;
        projected[i][2] = corners[i].z - back * l.z;
        for (int j = 0; j < 3; ++j) centre[j] += projected[i][j] / 8.0;
    }
    // The distance to the farthest projected corner, so a square of twice this width holds them
    // all however the camera is rolled about the light.
    double radius = 0.0;
    for (const auto& p : projected)
        radius = std::max(radius, std::sqrt((p[0] - centre[0]) * (p[0] - centre[0]) +
                                            (p[1] - centre[1]) * (p[1] - centre[1]) +
                                            (p[2] - centre[2]) * (p[2] - centre[2])));
    // The centre lies in the plane of the first corner reached, which is why the near plane can be
    // 0 and zFar is just the spread of the depths.
    fit.position = {float(centre[0]), float(centre[1]), float(centre[2])};
    fit.target = fit.position + l;
    // The y axis cannot be the up of a light that travels along it.
    if (std::fabs(l.x) < kVerticalLight && std::fabs(l.z) < kVerticalLight) fit.up = {0.0f, 0.0f, 1.0f};
    // A flat or point-like box still gets a usable volume.
    fit.size = std::max(float(2.0 * radius), 1e-3f);
    fit.zNear = 0.0f;
    fit.zFar = std::max(float(tmax - tmin), 1e-3f);
    fit.valid = std::isfinite(fit.size) && std::isfinite(fit.zFar) && std::isfinite(fit.position.x) &&
                std::isfinite(fit.position.y) && std::isfinite(fit.position.z);
    return fit;
}

// Fills a whole four-component register, with the last two at zero. Pass 3, for example, gives
// {30, 120, 0, 0}.
void DepthWindow(int pass, float out[4]) {
    out[2] = out[3] = 0.0f;
    switch (pass) {
    case 5: out[0] = kSliceSplits[2], out[1] = FLT_MAX; break;
    case 4: out[0] = kSliceSplits[1], out[1] = 10000.0f; break;
    case 3: out[0] = kSliceSplits[0], out[1] = kSliceSplits[1]; break;
    case 2: out[0] = 0.0f, out[1] = kSliceSplits[0]; break;
    default: out[0] = kDefaultWindow[0], out[1] = kDefaultWindow[1]; break;
    }
}

// Scene passes 5 and 7 have no case of their own and take the default with every unlisted number.
int TerrainPass(int scenePass) {
    switch (scenePass) {
    case 1: return 3;
    case 2: return 4;
    case 3: return 5;
    case 4: return 6;
    case 6: return 8;
    case 8: return 7;
    case 9: return 0;
    default: return 1;
    }
}

// Built once on the first call, so the reference stays good for later callers.
const T_Matrix44& UnshadowedMatrix() {
    // x and y at -1 (outside the map, where it reads the clear colour), depth 0, w 1.
    static const T_Matrix44 matrix = [] {
        T_Matrix44 m;
        m.m41 = -1.0f, m.m42 = -1.0f, m.m43 = 0.0f, m.m44 = 1.0f;
        return m;
    }();
    return matrix;
}

}  // namespace shadows

// ---------------------------------------------------------------------------------------------

// Light and camera as the environment below answers them, the shadow matrices of the cascades.
class CCascadedShadows::Environment final : public IShaderEnvironment {
public:
    explicit Environment(const CCascadedShadows& owner) : m_owner(owner) {}
    // Light and camera queries go straight down the chain; with nothing below, the answer is false
    // and the argument is left alone.
    bool GetFirstLight(T_ShaderLight& light) const override {
        const IShaderEnvironment* below = Below();
        return below && below->GetFirstLight(light);
    }
    bool GetCameraPosition(float position[3]) const override {
        const IShaderEnvironment* below = Below();
        return below && below->GetCameraPosition(position);
    }
    // Hands out the address of the owner's live matrix, so each cascade shows through without
    // installing again. The cast relies on T_Matrix44 having the memory layout of D3DMATRIX.
    const D3DMATRIX* GetShadowViewProjection() const override {
        return reinterpret_cast<const D3DMATRIX*>(&m_owner.m_viewProjection);
    }
    const D3DMATRIX* GetShadowTextureMatrix() const override {
        return reinterpret_cast<const D3DMATRIX*>(&m_owner.m_textureMatrix);
    }

private:
    // Looked up on every query. The scene's own environment stands in when none was installed
    // before this one.
    const IShaderEnvironment* Below() const {
        return m_owner.m_previousEnvironment ? m_owner.m_previousEnvironment : GetSceneShaderEnvironment();
    }
    const CCascadedShadows& m_owner;
};

// Gives the matrices a defined state before the first frame.
CCascadedShadows::CCascadedShadows() { UseUnshadowed(); }

// The environment leaves the global slot before it is deleted, since a pointer still installed
// would dangle.
CCascadedShadows::~CCascadedShadows() {
    RemoveEnvironment();
    delete m_environment;
    ReleaseDeviceObjects();
}

void CCascadedShadows::UseUnshadowed() {
    m_viewProjection = shadows::UnshadowedMatrix();
    m_textureMatrix = shadows::UnshadowedMatrix();
}

void CCascadedShadows::InstallEnvironment() {
    if (!m_environment) m_environment = new Environment(*this);
    // Installing twice must do nothing: m_previousEnvironment would otherwise point at this same
    // object and Below() would forward to itself without end.
    if (GetShaderEnvironment() == m_environment) return;
    m_previousEnvironment = GetShaderEnvironment();
    SetShaderEnvironment(m_environment);
}

void CCascadedShadows::RemoveEnvironment() {
    // Acts only while this environment is the current one, so one installed later by other code is
    // not displaced.
    if (!m_environment || GetShaderEnvironment() != m_environment) return;
    SetShaderEnvironment(m_previousEnvironment);
    m_previousEnvironment = nullptr;
}

void CCascadedShadows::ReleaseDeviceObjects() {
    if (m_depth) m_depth->Release();
    m_depth = nullptr;
}

// Made on first use and kept until ReleaseDeviceObjects. A failed creation leaves null, so the
// next call tries again.
IDirect3DSurface9* CCascadedShadows::DepthSurface() {
    if (m_depth) return m_depth;
    C_Video* video = C_Video::PeekInstance();
    CResourceManager* resources = GetResourceManager();
    if (!video || !video->IsCreated() || !resources) return nullptr;
    // Direct3D 9 wants a depth surface at least as large as the render target, hence the side of
    // the shadow map here.
    const UINT side = UINT(resources->GetShadowMapSize());
    if (!video->CreateDepthStencilSurface(side, side, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, FALSE, &m_depth)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CCascadedShadows::DepthSurface", "No se pudo crear la profundidad del mapa de sombras (%u)",
               side);
        m_depth = nullptr;
    }
    return m_depth;
}

bool CCascadedShadows::ComputeSliceBoxes(const C_Camera* camera) {
    if (!camera) {
        // Drops the previous camera's boxes, so BeginCascade refuses every cascade instead of
        // fitting to stale ones.
        m_boxes = shadows::SliceBoxes();
        return false;
    }
    m_boxes = shadows::ComputeSliceBoxes(*camera);
    return true;
}

void CCascadedShadows::SetSamplerBorders() {
    C_Video* video = C_Video::PeekInstance();
    if (!video || !video->IsCreated()) return;
    video->SetTextureAddress(shadows::kObjectShadowSampler, D3DTADDRESS_BORDER);
    // A border colour has an effect only under border addressing, so samplers that wrap or clamp
    // look the same as before.
    for (DWORD sampler = 0; sampler < 8; ++sampler)
        video->GetDevice()->SetSamplerState(sampler, D3DSAMP_BORDERCOLOR, shadows::kClearColour);
}

bool CCascadedShadows::SetMapTarget() {
    C_Video* video = C_Video::PeekInstance();
    CResourceManager* resources = GetResourceManager();
    TRefPtr<CTexture> map = resources ? resources->GetMainRenderTarget() : TRefPtr<CTexture>();
    IDirect3DTexture9* texture = map ? map->GetD3DTexture() : nullptr;
    IDirect3DSurface9* depth = DepthSurface();
    // A held m_mapSurface means the map is already the target; a nested call would overwrite that
    // reference and lose it.
    if (!video || !texture || !depth || m_mapSurface) return false;
    // The surface reference is held while it is the target: some devices free a level's surface
    // with its last reference.
    IDirect3DSurface9* surface = nullptr;
    // GetSurfaceLevel adds a reference. It is released on the failure path below or later in
    // RestoreTarget.
    if (FAILED(texture->GetSurfaceLevel(0, &surface)) || !surface) return false;
    if (!video->SetRenderTarget(surface, depth)) {
        surface->Release();
        return false;
    }
    m_mapSurface = surface;
    return true;
}

// Does nothing when the map is not the target. The old target goes back first, and only then is
// the reference dropped.
void CCascadedShadows::RestoreTarget() {
    if (!m_mapSurface) return;
    if (C_Video* video = C_Video::PeekInstance()) video->RestoreRenderTarget();
    m_mapSurface->Release();
    m_mapSurface = nullptr;
}

bool CCascadedShadows::ClearShadowMap() {
    C_Video* video = C_Video::PeekInstance();
    // Success also proves that video is not null, which the Clear call further down relies on.
    if (!SetMapTarget()) {
        // Once per loss, not once per frame.
        if (!m_reportedNoMap)
            ZR_LOG(LOG_LEVEL_ERROR, "CCascadedShadows::ClearShadowMap", "Sin mapa de sombras que limpiar");
        m_reportedNoMap = true;
        return false;
    }
    m_reportedNoMap = false;
    video->Clear(shadows::kClearColour);
    RestoreTarget();
    ++m_clears;
    // Reached only after a real clear; a failed one leaves the flag as it was, so an unshadowed
    // frame tries again.
    m_mapDirty = false;
    return true;
}

// Needs ComputeSliceBoxes to have run for the current camera. EndCascade belongs only after a true
// result, which leaves the map as target and the light camera pushed.
bool CCascadedShadows::BeginCascade(korvex::ISceneManager& scene, int cascade, const vector3<float>& light) {
    if (m_targetSet || cascade < 1 || cascade > shadows::kCascadeCount || !m_boxes.valid[cascade - 1]) return false;
    const shadows::LightFit fit = shadows::FitLight(m_boxes.box[cascade - 1], light);
    if (!fit.valid) {
        ZR_LOG(LOG_LEVEL_ERROR, "CCascadedShadows::BeginCascade", "Luz sin direccion: cascada %d sin sombras", cascade);
        return false;
    }
    C_Video* video = C_Video::PeekInstance();
    if (!SetMapTarget()) return false;
    m_targetSet = true;

    CShadowMapCamera* camera = scene.GetShadowMapCamera();
    if (!camera) {
        // The base makes its shadow camera on the first request of its matrices.
        T_Matrix44 ignored;
        scene.GetShadowViewProjection(&ignored);
        camera = scene.GetShadowMapCamera();
    }
    if (!camera) {
        // Undoes SetMapTarget by hand, because the caller will not call EndCascade after a false
        // result.
        RestoreTarget();
        m_targetSet = false;
        return false;
    }
    camera->SetPosition(&fit.position);
    camera->SetTarget(&fit.target);
    camera->SetUpVector(fit.up);
    // The fit's width in world units goes to both setters, equal because the fitted area is
    // square.
    camera->SetFovXOnly(fit.size);
    camera->SetFovYOnly(fit.size);
    camera->SetNearPlane(fit.zNear);
    camera->SetFarPlane(fit.zFar);
    m_lastFit = fit;
    scene.PushCamera(camera);
    m_cameraPushed = true;
    video->Clear(shadows::kClearColour);
    // Set as soon as the cascade opens, even if no caster ends up being drawn.
    m_mapDirty = true;
    if (SceneLightSlots* slots = scene.GetLightSlots()) {
        slots->m_currentSlot = shadows::kSceneLightSlot;
        slots->Activate(false);
    }
    return true;
}

// Until this runs, the matrices are still those from before the cascade, so the casters are drawn
// without seeing their own.
void CCascadedShadows::EndCascade(korvex::ISceneManager& scene) {
    if (!m_targetSet) return;
    RestoreTarget();
    m_targetSet = false;
    if (m_cameraPushed) scene.PopCamera();
    m_cameraPushed = false;
    scene.GetShadowViewProjection(&m_viewProjection);
    CResourceManager* resources = GetResourceManager();
    // World points go through the light's view-projection first and then into texture space, so
    // the factors cannot be swapped. With no resource manager the plain view-projection is kept.
    m_textureMatrix = resources ? m_viewProjection * resources->GetShadowTextureMatrix() : m_viewProjection;
    ++m_cascadesDrawn;
}

void CCascadedShadows::BeginSlicePass(int pass) {
    C_Video* video = C_Video::PeekInstance();
    if (!video || !video->IsCreated()) return;
    float window[4];
    shadows::DepthWindow(pass, window);
    video->SetPixelShaderConstantF(shadows::kDepthWindowRegister, window, 1);
}

// Pass 0 has no window of its own and falls to the default one. The register keeps its value
// between draws, so skipping this would clip later passes to the last slice.
void CCascadedShadows::EndSlicePass() { BeginSlicePass(0); }

// Uses whatever texture matrix is current: the last cascade's, or the unshadowed one. A missing
// map binds null and the terrain is still drawn.
bool CCascadedShadows::DrawTerrainShadowed(korvex::ISceneManager& scene, IField* field, int pass, bool exterior) {
    C_Video* video = C_Video::PeekInstance();
    if (!field || !video || !video->IsCreated()) return false;
    CResourceManager* resources = GetResourceManager();
    TRefPtr<CTexture> map = resources ? resources->GetMainRenderTarget() : TRefPtr<CTexture>();
    IDirect3DDevice9* device = video->GetDevice();
    const DWORD stage = shadows::kTerrainTextureStage;
    video->SetTexture(int(stage), map ? map->GetD3DTexture() : nullptr);
    video->SetTextureAddress(int(stage), D3DTADDRESS_BORDER);
    device->SetSamplerState(stage, D3DSAMP_BORDERCOLOR, shadows::kClearColour);
    const T_Matrix44 matrix = m_textureMatrix;
    field->Render(scene.GetCamera(), shadows::TerrainPass(pass), &matrix, exterior);
    // Wrap is set outright; the mode the stage had before is not saved.
    video->SetTextureAddress(int(stage), D3DTADDRESS_WRAP);
    return true;
}

// All four slices are drawn even when the map or a cascade fails; only their shadows are lost. On
// return the matrices are those of cascade 1, or unshadowed if that one failed.
bool CCascadedShadows::RenderFrame(korvex::ISceneManager& scene, const vector3<float>& light,
                                   shadows::IShadowFrameDraws& draws) {
    m_cascadesDrawn = 0;
    UseUnshadowed();
    ComputeSliceBoxes(scene.GetCamera());
    SetSamplerBorders();
    const bool cleared = ClearShadowMap();

    // Far to near: each map overwrites the last in the one target.
    BeginSlicePass(shadows::kSlicePasses[0]);
    draws.DrawSlicePass(shadows::kSlicePasses[0]);
    EndSlicePass();
    for (int cascade = shadows::kCascadeCount; cascade >= 1; --cascade) {
        // Cascades 3, 2, 1 select terrain slices 5, 4, 3, and do so whether or not the cascade can
        // be drawn.
        draws.SelectTerrainSlice(cascade + 2);
        if (cleared && BeginCascade(scene, cascade, light)) {
            draws.DrawCasters(cascade);
            EndCascade(scene);
        } else {
            // Otherwise this slice would be shaded with the matrices of the cascade before it,
            // which was fitted to another box.
            UseUnshadowed();
        }
        // Entry 0 was the far slice, so cascade 3 takes entry 1, pass 4, and cascade 1 takes entry
        // 3, pass 2.
        const int pass = shadows::kSlicePasses[shadows::kCascadeCount - cascade + 1];
        BeginSlicePass(pass);
        draws.DrawSlicePass(pass);
        EndSlicePass();
    }
    return cleared && m_cascadesDrawn == shadows::kCascadeCount;
}

void CCascadedShadows::RenderUnshadowedFrame() {
    m_cascadesDrawn = 0;
    UseUnshadowed();
    // The flag starts true, so a run that opens with unshadowed frames still clears the map once.
    if (m_mapDirty) ClearShadowMap();
}
