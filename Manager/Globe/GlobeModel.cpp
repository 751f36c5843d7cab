/*
 * Keeps the globe's high and low detail models with a box, a centre and a visibility flag for each
 * tile, and answers ray queries against the globe. LoadModels reads both models and passes them to
 * SetModels, which checks them, sets the scale and so fills the boxes from the high model.
 * UpdateVisibility flags the tiles for a camera, and Render draws the current model with those
 * flags. Ray queries use an assigned surface first, then a model, then a plain sphere, so they
 * work with no model loaded.
 */
#include "Manager/Globe/GlobeModel.h"

#include <algorithm>
#include <cmath>

#include "Comun/Geometry.h"
#include "Comun/DataFile.h"
#include "Comun/MatrixOps.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/ModelLoader.h"
#include "Engine/Scene/ObjGlobe.h"
#include "Engine/Scene/ObjGlobeMesh.h"
#include "Engine/Scene/SceneManager.h"
#include "Manager/Globe/MANGlobeTexturesManager.h"
#include "Services/Log.h"

bool CGlobeSphereSurface::IntersectRay(const T_Ray& ray, float maxDistance, vector3<float>* point) const {
    vector3<float> hit;
    if (!IntersectRaySphere(ray, vector3<float>{0.0f, 0.0f, 0.0f}, m_radius, &hit)) return false;
    // A hit beyond the range counts as a miss, and the caller's point is left untouched.
    if (Distance(ray.origin, hit) > maxDistance) return false;
    if (point) *point = hit;
    return true;
}

bool CGlobeMeshSurface::IntersectRay(const T_Ray& ray, float maxDistance, vector3<float>* point) const {
    // A surface without a model reports a miss, which is its state after ReleaseModels.
    return m_model && m_model->IntersectRay(ray, maxDistance, point);
}

// Tiles count as visible until the first UpdateVisibility, so a globe drawn before that is
// complete.
GlobeModel::GlobeModel() { SetAllVisible(); }

GlobeModel::~GlobeModel() = default;

const IGlobeSurface* GlobeModel::GetSurface() const {
    if (m_surface) return m_surface;
    // The second test matters when nothing is loaded: both pointers are then null and equal, and
    // the low surface would be chosen without a model behind it.
    if (m_current == m_low.get() && m_low) return &m_lowSurface;
    if (m_high) return &m_highSurface;
    return &m_sphere;
}

namespace {

// A globe model from the model pack open in the resource manager (the campaign's, while the globe
// is built), else from its file.
std::unique_ptr<C_ObjGlobe> ReadGlobe(const char* path, const char* textureFolder) {
    CResourceManager* resources = GetResourceManager();
    // Gives null when the resource manager uses another kind of reader, and the model then comes
    // from its file.
    auto* reader = resources ? dynamic_cast<CSceneModelReader*>(resources->GetModelReader()) : nullptr;
    if (path && reader && reader->GetModelPack().IsOpen()) {
        CDataFile& pack = reader->GetModelPack();
        // The file is the fallback only when the pack lacks the entry or cannot open it. Once
        // opened, the pack's result is final, even if it is null.
        if (pack.FileExists(path) && pack.Open(path))
            return C_ObjGlobe::LoadFromBytes(pack.GetData(), static_cast<std::size_t>(pack.GetSize()), path,
                                             textureFolder);
    }
    return C_ObjGlobe::LoadFile(path, textureFolder);
}

}  // namespace

bool GlobeModel::LoadModels(const char* highPath, const char* lowPath, const char* textureFolder) {
    std::unique_ptr<C_ObjGlobe> high = ReadGlobe(highPath, textureFolder);
    std::unique_ptr<C_ObjGlobe> low = ReadGlobe(lowPath, textureFolder);
    // Only the high model is required. Returning here leaves models set earlier in place.
    if (!high) {
        ZR_LOG(LOG_LEVEL_ERROR, "GlobeModel::LoadModels", "Sin modelo de globo %s: se usa la esfera",
               highPath ? highPath : "");
        return false;
    }
    return SetModels(std::move(high), std::move(low));
}

// Takes ownership of both models. A low model with the wrong tile count is dropped and the high
// one still used; a wrong or absent high model refuses the pair and keeps the models already in
// use.
bool GlobeModel::SetModels(std::unique_ptr<C_ObjGlobe> high, std::unique_ptr<C_ObjGlobe> low) {
    if (low && low->GetTileCount() != kTiles) {
        ZR_LOG(LOG_LEVEL_ERROR, "GlobeModel::SetModels", "Modelo de globo de poco detalle con %d mallas: no se usa",
               low->GetTileCount());
        low.reset();
    }
    if (!high || high->GetTileCount() != kTiles) {
        ZR_LOG(LOG_LEVEL_ERROR, "GlobeModel::SetModels", "Modelo de globo con %d mallas: no se usa",
               high ? high->GetTileCount() : 0);
        return false;
    }
    m_high = std::move(high);
    m_low = std::move(low);
    // The surfaces and m_current hold plain pointers, so they are set again at once when the
    // models are replaced; otherwise they would point to freed ones.
    m_highSurface.SetModel(m_high.get());
    m_lowSurface.SetModel(m_low.get());
    m_current = m_high.get();
    // Also fills the tile boxes through UpdateTileBoxes, so it must come after m_high is set.
    SetScale({kDefaultModelScale, kDefaultModelScale, kDefaultModelScale});
    SetAllVisible();
    return true;
}

void GlobeModel::ReleaseModels() {
    // The plain pointers are cleared before the models they point to are destroyed.
    m_highSurface.SetModel(nullptr);
    m_lowSurface.SetModel(nullptr);
    m_current = nullptr;
    m_high.reset();
    m_low.reset();
    m_modelBoxes.fill(0.0f);
    m_worldBoxes.fill(0.0f);
    m_centres.fill(0.0f);
    SetAllVisible();
}

// SetModels goes back to the high model, so a choice of low detail has to be made again after it.
void GlobeModel::SelectDetail(bool lowDetail) { m_current = lowDetail ? GetLowDetailModel() : m_high.get(); }

// Both models get the same scale, so changing the detail does not change the globe's size. The
// world boxes depend on it and are rebuilt.
void GlobeModel::SetScale(const vector3<float>& scale) {
    if (m_high) m_high->SetScale(scale);
    if (m_low) m_low->SetScale(scale);
    UpdateTileBoxes();
}

void GlobeModel::SetPosition(const vector3<float>& position) {
    if (m_high) m_high->SetPosition(position);
    if (m_low) m_low->SetPosition(position);
    UpdateTileBoxes();
}

// Has to run after each change of scale or position, since the world boxes and centres are stored,
// not worked out on request.
void GlobeModel::UpdateTileBoxes() {
    if (!m_high) return;
    const T_Matrix44& world = m_high->GetWorldMatrix();
    for (int tile = 0; tile < kTiles; ++tile) {
        vector3<float> boxMax, boxMin;
        // A tile without a box keeps the values stored before.
        if (!m_high->GetTileBox(tile, &boxMax, &boxMin)) continue;
        // Six floats per tile, the maximum corner and then the minimum: tile 2 starts at 12. The
        // centres take three per tile, so there it starts at 6.
        float* model = &m_modelBoxes[static_cast<std::size_t>(6 * tile)];
        const float corners[6] = {boxMax.x, boxMax.y, boxMax.z, boxMin.x, boxMin.y, boxMin.z};
        std::copy(corners, corners + 6, model);
        const vector3<float> a = matrix_ops::TransformCoord(boxMax, world);
        const vector3<float> b = matrix_ops::TransformCoord(boxMin, world);
        float* out = &m_worldBoxes[static_cast<std::size_t>(6 * tile)];
        const float worldCorners[6] = {a.x, a.y, a.z, b.x, b.y, b.z};
        std::copy(worldCorners, worldCorners + 6, out);
        float* centre = &m_centres[static_cast<std::size_t>(3 * tile)];
        // The midpoint of the two transformed corners, in world space.
        centre[0] = (a.x + b.x) * 0.5f;
        centre[1] = (a.y + b.y) * 0.5f;
        centre[2] = (a.z + b.z) * 0.5f;
    }
}

// Either output may be null when only one corner is wanted.
bool GlobeModel::GetModelTileBox(int tile, vector3<float>* boxMax, vector3<float>* boxMin) const {
    if (tile < 0 || tile >= kTiles) return false;
    const float* b = &m_modelBoxes[static_cast<std::size_t>(6 * tile)];
    if (boxMax) *boxMax = {b[0], b[1], b[2]};
    if (boxMin) *boxMin = {b[3], b[4], b[5]};
    return true;
}

bool GlobeModel::GetWorldTileBox(int tile, vector3<float>* boxMax, vector3<float>* boxMin) const {
    if (tile < 0 || tile >= kTiles) return false;
    const float* b = &m_worldBoxes[static_cast<std::size_t>(6 * tile)];
    if (boxMax) *boxMax = {b[0], b[1], b[2]};
    if (boxMin) *boxMin = {b[3], b[4], b[5]};
    return true;
}

vector3<float> GlobeModel::GetTileCentre(int tile) const {
    // An invalid tile gives the origin, the same as any tile after ReleaseModels, so the result
    // alone does not tell the two apart.
    if (tile < 0 || tile >= kTiles) return {0.0f, 0.0f, 0.0f};
    const float* c = &m_centres[static_cast<std::size_t>(3 * tile)];
    return {c[0], c[1], c[2]};
}

void GlobeModel::SetAllVisible() {
    m_visible.fill(1);
    m_visibleCount = kTiles;
}

namespace {

// c(θ, φ) = (sin θ·sin φ, −cos θ, −sin θ·cos φ), the opposite of the direction, at the four
// corners of every tile's cell; made once.
const std::array<vector3<float>, 4 * GlobeModel::kTiles>& TileCorners() {
    static const std::array<vector3<float>, 4 * GlobeModel::kTiles> corners = [] {
        std::array<vector3<float>, 4 * GlobeModel::kTiles> out{};
        for (int tile = 0; tile < GlobeModel::kTiles; ++tile) {
            float h[2], p[2];
            globemesh::TileAngles(tile, &h[0], &h[1], &p[0], &p[1]);
            // Bit 0 of i picks the heading and bit 1 the polar angle: 0 to 3 give (h0, p0), (h1,
            // p0), (h0, p1), (h1, p1).
            for (int i = 0; i < 4; ++i)
                out[static_cast<std::size_t>(4 * tile + i)] = -globemesh::Direction(h[i & 1], p[i >> 1]);
        }
        return out;
    }();
    return corners;
}

}  // namespace

// A tile is visible if any corner passes either of two tests, so a tile partly in view is kept.
// The count is taken afresh on each call and stored with the flags.
void GlobeModel::UpdateVisibility(const C_Camera& camera) {
    vector3<float> view = camera.GetDirection();
    view.SafeNormalize();
    const auto& corners = TileCorners();
    int count = 0;
    for (int tile = 0; tile < kTiles; ++tile) {
        const vector3<float>* c = &corners[static_cast<std::size_t>(4 * tile)];
        bool visible = false;
        for (int i = 0; i < 4 && !visible; ++i) {
            const vector3<float> far = c[i] * kProjectionDistance;
            visible = camera.IsPointVisible(&far);
        }
        // Catches tiles whose corners all failed the camera test: a positive dot product means the
        // corner vector lies less than 90 degrees from the view direction.
        for (int i = 0; i < 4 && !visible; ++i) visible = Dot(c[i], view) > 0.0f;
        m_visible[static_cast<std::size_t>(tile)] = visible ? 1 : 0;
        if (visible) ++count;
    }
    m_visibleCount = count;
}

// Reaches the current model only; the overload below names the model by detail, whichever one is
// being drawn.
bool GlobeModel::SetTileMaterial(int tile, TRefPtr<CShader> material) {
    return m_current && m_current->SetTileMaterial(tile, std::move(material));
}

bool GlobeModel::SetTileMaterial(bool lowDetail, int tile, TRefPtr<CShader> material) {
    C_ObjGlobe* model = lowDetail ? GetLowDetailModel() : m_high.get();
    return model && model->SetTileMaterial(tile, std::move(material));
}

void GlobeModel::Render(int argument, const C_Camera* camera) {
    if (!m_current) return;
    C_Video* video = C_Video::GetInstancePtr();
    // Without a device the sampler setup is skipped.
    if (IDirect3DDevice9* device = video->GetDevice()) {
        for (DWORD stage : {3u, 5u, 6u}) {
            // Point filtering returns single texels, so neighbouring values in these stages are
            // not blended.
            device->SetSamplerState(stage, D3DSAMP_MINFILTER, D3DTEXF_POINT);
            device->SetSamplerState(stage, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
            device->SetSamplerState(stage, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
        }
        device->SetSamplerState(7, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(7, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        // No mipmaps for this stage: it is sampled from the top level only.
        device->SetSamplerState(7, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    }
    if (!camera) {
        korvex::ISceneManager* scene = GetCurrentSceneManager();
        camera = scene ? scene->GetCamera() : nullptr;
    }
    // Used when neither the caller nor the current scene supplies a camera.
    vector3<float> view{0.0f, 0.0f, 1.0f};
    if (camera) {
        view = camera->GetDirection();
        view.SafeNormalize();
    }
    const float eye[4] = {view.x, view.y, view.z, m_eyeW};
    // Fills pixel shader register c4 with the view direction in xyz and m_eyeW in w.
    video->SetPixelShaderConstantF(4, eye, 1);
    for (int stage : {1, 2, 3}) video->SetTextureAddress(stage, D3DTADDRESS_CLAMP);
    m_current->RenderTiles(m_visible.data(), argument, [](int tile) {
        // Renews the palettes of the tile that RenderTiles passes in; without a textures manager
        // the tile is drawn with what it has.
        if (CMANGlobeTexturesManager::IsCreated()) CMANGlobeTexturesManager::GetInstancePtr()->UpdatePalettes(tile);
    });
}

bool GlobeModel::IntersectRay(const T_Ray& ray, vector3<float>* point, bool highDetail) const {
    // The detail asked for decides here, not m_current, so the answer need not match the model
    // being drawn. With an assigned surface or no high model the flag has no effect.
    if (!m_surface && m_high) {
        const C_ObjGlobe* model = highDetail ? m_high.get() : GetLowDetailModel();
        return model->IntersectRay(ray, kMaxRayDistance, point);
    }
    return GetSurface()->IntersectRay(ray, kMaxRayDistance, point);
}

// Shoots a ray from outside the globe towards its centre and returns where it meets the surface.
// Polar 0 gives d = (0, 1, 0), straight down from the +Y pole; polar π/2 with heading 0 gives (0,
// 0, 1).
bool GlobeModel::SurfacePointAtAngles(float heading, float polar, vector3<float>* point) const {
    const float sinPolar = std::sin(polar);
    const vector3<float> d{-std::sin(heading) * sinPolar, std::cos(polar), sinPolar * std::cos(heading)};
    T_Ray ray;
    ray.origin = d * kProjectionDistance;
    ray.direction = -d;
    ray.direction.SafeNormalize();
    vector3<float> hit;
    if (!IntersectRay(ray, &hit)) return false;
    if (point) *point = hit;
    return true;
}

bool GlobeModel::ProjectGeoLocation(float longitude, float latitude, vector3<float>* point) const {
    // longitude = 2π − heading about Y, and sin/cos of 2π − λ are −sin λ / cos λ: the heading
    // formula of SurfacePointAtAngles takes the longitude as it is.
    return SurfacePointAtAngles(longitude, latitude, point);
}

// A miss gives the origin; a caller that must tell a miss apart should use IntersectRay.
vector3<float> GlobeModel::GetSurfacePoint(const T_Ray& ray) const {
    vector3<float> hit{0.0f, 0.0f, 0.0f};
    if (!IntersectRay(ray, &hit)) return {0.0f, 0.0f, 0.0f};
    return hit;
}

// Built at the first call and kept until the program ends. All callers share the one object and
// must not delete it.
GlobeModel* GetGlobeModel() {
    static GlobeModel model;
    return &model;
}
