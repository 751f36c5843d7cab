/*
 * Builds, updates, unloads and rebuilds the campaign globe. Tile pictures pass from a picture
 * source, indexed through m_tileOrder, into video texture slots, and BuildTileMaterial binds one
 * slot's textures to one tile of the globe model. Init fills level 2 for the whole globe; from
 * then on Update gives the streaming the camera, tile centres and visibility flags, with the globe
 * itself as the loader behind LoadTile. Update also turns the cursor ray into a hit point and a
 * territory number for the parts it drives. ReleaseVideoTextures and ReleaseTexturesManager drop
 * the heavy data, and Reload brings it back.
 */
#include "Manager/Scene/Globe.h"

#include <chrono>
#include <cmath>

#include "Comun/Geometry.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Video.h"
#include "Manager/Globe/GlobeModel.h"
#include "Manager/Globe/MANGlobeTexturesManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/Scene/GlobeAtmosphere.h"
#include "Manager/Scene/GlobeCameraConstants.h"
#include "Manager/Scene/GlobeDecorations.h"
#include "Manager/Scene/GlobePackScope.h"
#include "Manager/Scene/GlobeTileMaterial.h"
#include "Engine/Scene/ObjGlobeMesh.h"
#include "Engine/Render/Shader.h"
#include "Config/Config.h"
#include "Services/Log.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kMissDistance = 500000.0f;
// The models' scale is the globe's times this; the globe model is this many model units across
// per world unit at the scene's scale.
constexpr float kModelScale = 2.54f;
constexpr float kMoonScale = 15.0f;

// Multiplies without changing the argument, so m_scale keeps the scene's own scale while the parts
// get derived ones.
vector3<float> Scaled(const vector3<float>& v, float f) { return {v.x * f, v.y * f, v.z * f}; }

// The outward direction of globe angles (heading φ, polar θ), as the surface look-ups use it.
vector3<float> SurfaceDirection(float heading, float polar) {
    // Polar 0 gives (0, 1, 0), the top of the globe. At polar π/2, heading 0 gives (0, 0, 1) and
    // heading π/2 gives (-1, 0, 0), so x runs against the heading.
    const float s = std::sin(polar);
    return {-std::sin(heading) * s, std::cos(polar), s * std::cos(heading)};
}

}  // namespace

C_Globe::C_Globe() {
    m_territoryUnderCursor = -1;
    // Identity order: tile t shows picture t. LoadTile and CopyLevelTwoTiles both look the picture
    // up through this table.
    for (int t = 0; t < kTiles; ++t) m_tileOrder[t] = t;
    // Level -1 and slot -1 mean that the tile has no high-detail material yet.
    m_materialSlot.fill({-1, -1});
    m_visible.fill(1);
}

// Null is accepted and detaches the overlays; the pointer is only borrowed, so it has to outlive
// its use here.
void C_Globe::SetOverlays(IGlobeOverlays* overlays) {
    m_overlays = overlays;
    // The scene manager's screen effects start cleared.
    if (m_overlays) {
        const float cleared[3] = {0.0f, 0.0f, 0.0f};
        m_overlays->SetScreenEffectParams(cleared);
    }
}

C_Globe::~C_Globe() {
    // The territories first: their globe objects sit on the globe model.
    if (m_territories) {
        // m_territories is set only by InitializeTerritories, so the shared instance is released
        // here only if this globe took it.
        CMANGlobeTerritories::ReleaseInstance();
        m_territories = nullptr;
    }
    // The manager holds a pointer to the m_palettes member, so it must be cleared before the globe
    // goes. The comparison leaves alone a target that someone else has set since.
    if (m_textures && m_textures->GetPaletteTarget() == &m_palettes) m_textures->SetPaletteTarget(nullptr);
    GetGlobeModel()->ReleaseModels();
    m_bomb.reset();
    m_clouds.reset();
    m_moon.reset();
    m_coasts.reset();
    m_trees.reset();
    m_rawMaterials.reset();
    // Only a manager the globe took itself is released. ReleaseTexturesManager leaves m_textures
    // null, which keeps this from releasing it a second time.
    if (m_textures && m_ownsTextures && m_initialised) CMANGlobeTexturesManager::ReleaseInstance();
    m_textures = nullptr;
    // The materials reference the video textures, so they go before the textures are released
    // below.
    for (auto& level : m_materials)
        for (auto& material : level) material = nullptr;
    m_videoTextures.Release();
    m_palettes.Release();
}

// Chooses the source in order of precedence: the one given by SetTilePictures, then the textures
// manager's wrapper, then an empty one. The empty one is static so that the returned reference
// stays valid, and callers never need a null check.
const IGlobeTilePictures& C_Globe::Pictures() const {
    if (m_pictureSource) return *m_pictureSource;
    if (m_managerPictures) return *m_managerPictures;
    // Before Init: no pictures at all.
    static const CGlobeManagerPictures kNone(nullptr);
    return kNone;
}

void C_Globe::Init() {
    static const char* const kWhere = "C_Globe::Init";
    for (int t = 0; t < kTiles; ++t) m_tileOrder[t] = t;

    ZR_LOG(LOG_LEVEL_NORMAL, kWhere, "INICIALIZANDO TEXTURAS DEL GLOGO EN MEMORIA DE SISTEMA");
    const auto start = std::chrono::steady_clock::now();
    // A manager given by SetTexturesManager is kept, and m_ownsTextures stays false for it.
    if (!m_textures) {
        m_textures = CMANGlobeTexturesManager::GetInstancePtr();
        m_ownsTextures = true;
    }
    const long long ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    ZR_LOG(LOG_LEVEL_NORMAL, kWhere, "     LvL3 -> Tiempo total de carga de las texturas del globo: %lld", ms);
    m_managerPictures = std::make_unique<CGlobeManagerPictures>(m_textures);
    m_initialised = true;

    ZR_LOG(LOG_LEVEL_NORMAL, kWhere, "CARGANDO MODELOS EDIFICIOS");
    if (m_overlays) m_overlays->LoadBuildingModels();

    ZR_LOG(LOG_LEVEL_NORMAL, kWhere, "CARGANDO MODELO GLOBO");
    GlobeModel* model = GetGlobeModel();
    // Models that are already loaded are reused; the detail choice and visibility are set again
    // either way.
    if (!model->HasModels()) model->LoadModels();
    model->SelectDetail(false);
    model->SetAllVisible();
    m_visible.fill(1);

    ZR_LOG(LOG_LEVEL_NORMAL, kWhere, "CARGANDO GlobeVMTextures");
    // The textures must exist before CopyLevelTwoTiles, which copies into them and builds
    // materials from them.
    CreateVideoTextures();

    ZR_LOG(LOG_LEVEL_NORMAL, kWhere, "INICIALIZANDO SHADERS DEL GLOBO");
    m_materialSlot.fill({-1, -1});
    for (int t = 0; t < kTiles; ++t) m_tileOrder[t] = t;

    ZR_LOG(LOG_LEVEL_NORMAL, kWhere, "COPIANDO TEXTURAS DEL GLOBO DE MEMORIA DE SISTEMA A MEMORIA DE VIDEO");
    // True also builds the coarse model's materials. This is the only call that does so; Reload
    // passes false.
    CopyLevelTwoTiles(true);

    ZR_LOG(LOG_LEVEL_NORMAL, kWhere, "INICIALIZANDO SISTEMA DE STREAMING DE TEXTURAS POR DISTANCIA");
    ZR_LOG(LOG_LEVEL_NORMAL, kWhere, "INICIALIZANDO SISTEMA DE STREAMING DE TEXTURAS POR DISTANCIA PASO 2");
    ZR_LOG(LOG_LEVEL_NORMAL, kWhere, "INICIALIZANDO SISTEMA DE STREAMING DE TEXTURAS POR DISTANCIA PASO 3");
    m_streaming.Reset();

    if (m_createParts) {
        ZR_LOG(LOG_LEVEL_NORMAL, kWhere, "INICIALIZANDO NUBES");
        m_clouds = std::make_unique<CMANGlobeClouds>();
        ZR_LOG(LOG_LEVEL_NORMAL, kWhere, "INICIALIZANDO LUNA");
        m_moon = std::make_unique<CMANGlobeMoon>();
        ZR_LOG(LOG_LEVEL_NORMAL, kWhere, "INICIALIZANDO COSTAS");
        m_coasts = std::make_unique<CMANGlobeCoasts>();
        ZR_LOG(LOG_LEVEL_NORMAL, kWhere, "INICIALIZANDO ARBOLES");
        m_trees = std::make_unique<CMANGlobeTrees>();
        ZR_LOG(LOG_LEVEL_NORMAL, kWhere, "INICIALIZANDO BOMBA ATOMICA");
        m_bomb = std::make_unique<CMANGlobeBomb>();
    }

    // Without a configuration the three draw switches keep their current values, which are on by
    // default.
    if (const C_Config* config = C_Config::GetInstancePtr()) {
        m_drawTrees = config->RENDER_MANAGER_TREES;
        m_drawRawMaterials = config->RENDER_RAW_MATERIALS;
        m_drawCoasts = config->RENDER_COASTS;
    }
}

// Creates the tile textures first, then the two palettes. The manager is told about the palettes
// only if their creation succeeded, so it never gets a target that failed to build. With no
// manager both palette images are null.
void C_Globe::CreateVideoTextures() {
    m_videoTextures.Create(Pictures(), m_tileOrder.data());
    const T_GlobeTileImage* border = m_textures ? m_textures->GetPaletteImage(true) : nullptr;
    const T_GlobeTileImage* fill = m_textures ? m_textures->GetPaletteImage(false) : nullptr;
    if (m_palettes.Create(border, fill) && m_textures) m_textures->SetPaletteTarget(&m_palettes);
}

// Level 2 has a slot for every tile, with the slot number equal to the tile number, so nothing has
// to be evicted. A missing picture skips only its own copy; the material is built regardless.
void C_Globe::CopyLevelTwoTiles(bool lowDetailToo) {
    const IGlobeTilePictures& pictures = Pictures();
    for (int tile = 0; tile < kTiles; ++tile) {
        const int source = m_tileOrder[tile];
        for (int kind = 0; kind < kGlobeTileKinds; ++kind)
            if (const T_GlobeTileImage* picture = pictures.GetPicture(kind, 2, source))
                m_videoTextures.Copy(*picture, kind, 2, tile);
        BuildTileMaterial(tile, 2, tile, false);
        if (lowDetailToo) BuildTileMaterial(tile, 2, tile, true);
    }
}

// Binds the textures of one level and slot to a tile of the fine or coarse model. Tile and level
// are range-checked here, but slot is passed on as given. Tile and slot can differ: tile 40 in
// slot 3 takes its pictures from slot 3 and its palettes from entry 40.
void C_Globe::BuildTileMaterial(int tile, int level, int slot, bool lowDetail) {
    if (tile < 0 || tile >= kTiles || level < 0 || level >= kLevels) return;
    globetile::T_TileTextures textures;
    textures.ground = m_videoTextures.Get(kGlobeGround, level, slot);
    textures.territoryId = m_videoTextures.Get(kGlobeTerritoryId, level, slot);
    textures.border = m_videoTextures.Get(kGlobeBorder, level, slot);
    // The palettes of the tile drawn: the textures manager keeps them by the tile's number.
    textures.borderPalette = m_palettes.GetBorder(tile);
    textures.fillPalette = m_palettes.GetFill(tile);
    TRefPtr<CShader> material = globetile::CreateTileMaterial(textures);
    GetGlobeModel()->SetTileMaterial(lowDetail, tile, material);
    // m_materials and m_materialSlot describe the high-detail model only, so a coarse material is
    // held by the globe model alone.
    if (lowDetail) return;
    m_materials[level][tile] = material;
    m_materialSlot[tile] = {level, slot};
}

CShader* C_Globe::GetTileMaterial(int level, int tile) const {
    if (tile < 0 || tile >= kTiles || level < 0 || level >= kLevels) return nullptr;
    return m_materials[level][tile].Get();
}

T_GlobeTileAssignment C_Globe::GetTileMaterialSlot(int tile) const {
    if (tile < 0 || tile >= kTiles) return {-1, -1};
    return m_materialSlot[tile];
}

// Fills a slot with a tile's pictures and moves the tile's fine material to it. False means the
// material was not changed, so the tile goes on drawing what it had. The ground picture and its
// target texture are checked before any copy is made.
bool C_Globe::LoadTile(int tile, int level, int slot) {
    if (tile < 0 || tile >= kTiles || level < 0 || level >= kLevels) return false;
    const IGlobeTilePictures& pictures = Pictures();
    const int source = m_tileOrder[tile];
    const T_GlobeTileImage* ground = pictures.GetPicture(kGlobeGround, level, source);
    if (!ground || !m_videoTextures.Get(kGlobeGround, level, slot)) return false;
    // The ground copy has to land; a missing id or border picture leaves that copy as it was.
    if (!m_videoTextures.Copy(*ground, kGlobeGround, level, slot)) return false;
    // Starts after the ground kind, which is already copied; this relies on kGlobeGround coming
    // before kGlobeTerritoryId in the numbering.
    for (int kind = kGlobeTerritoryId; kind < kGlobeTileKinds; ++kind)
        if (const T_GlobeTileImage* picture = pictures.GetPicture(kind, level, source))
            m_videoTextures.Copy(*picture, kind, level, slot);
    BuildTileMaterial(tile, level, slot, false);
    return true;
}

void C_Globe::InitializeTerritories() {
    ZR_LOG(LOG_LEVEL_NORMAL, "C_Globe::InitializeTerritories", "INICIALIZANDO TERRITORIOS");
    // Territory 1 serves as the probe for whether the territories are loaded.
    m_territories = CMANGlobeTerritories::GetInstancePtr();
    // The campaign start may have built them already; a second load would drop their state.
    if (m_territories && !m_territories->GetTerritPtr(1)) m_territories->LoadTerritories();
    ZR_LOG(LOG_LEVEL_NORMAL, "C_Globe::InitializeTerritories", "INICIALIZANDO RAW MATERIALS");
    m_rawMaterials = std::make_unique<CMANGlobeRawMaterials>();
    // These are created later than the other parts, so a SetScale call made before this point
    // would have missed them.
    m_rawMaterials->SetScale(Scaled(m_scale, kModelScale));
}

// The model is scaled first because UpdateVisibility reads its tile centres, and the territories
// recalculate their own centres only after that. The moon has its own factor: a globe scale of 2
// gives the models 5.08 and the moon 30.
void C_Globe::SetScale(const vector3<float>& scale) {
    m_scale = scale;
    const vector3<float> models = Scaled(scale, kModelScale);
    GetGlobeModel()->SetScale(models);
    UpdateVisibility();
    if (m_territories) m_territories->RecalculateCenters();
    if (m_clouds) m_clouds->SetScale(models);
    if (m_coasts) m_coasts->SetScale(models);
    if (m_trees) m_trees->SetScale(models);
    if (m_rawMaterials) m_rawMaterials->SetScale(models);
    if (m_moon) m_moon->SetScale(Scaled(scale, kMoonScale));
}

void C_Globe::SetPosition(const vector3<float>& position) {
    m_position = position;
    GetGlobeModel()->SetPosition(position);
    // Tile centres include the globe's position, so they are refreshed at once instead of waiting
    // for the next Update.
    UpdateVisibility();
    if (m_clouds) m_clouds->SetPosition(position);
    if (m_moon) m_moon->SetPosition(position);
}

C_MANTerritory* C_Globe::GetTerritPtr(int number) const {
    return m_territories ? m_territories->GetTerritPtr(number) : nullptr;
}

// Refreshes m_tileCentres and m_visible, which the streaming and the frame view read. With models
// loaded both come from the globe model; otherwise they are worked out from a sphere.
void C_Globe::UpdateVisibility() {
    GlobeModel* model = GetGlobeModel();
    if (model->HasModels()) {
        if (m_camera) model->UpdateVisibility(*m_camera);
        const std::uint8_t* flags = model->GetVisibleFlags();
        for (int t = 0; t < kTiles; ++t) {
            m_tileCentres[t] = model->GetTileCentre(t);
            m_visible[t] = flags[t];
        }
        return;
    }
    // No tile model: the tiles of the sphere the ray tests use, cut as the model's meshes are.
    const float radius = GlobeModel::kSphereRadius * (m_scale.x * kModelScale / globemesh::kModelScale);
    vector3<float> view{0.0f, 0.0f, 0.0f};
    if (m_camera) {
        view = m_camera->GetTarget() - m_camera->GetPosition();
        view.SafeNormalize();
    }
    for (int tile = 0; tile < kTiles; ++tile) {
        float headingMin = 0.0f, headingMax = 0.0f, polarMin = 0.0f, polarMax = 0.0f;
        if (!globemesh::TileAngles(tile, &headingMin, &headingMax, &polarMin, &polarMax)) {
            // The plain grid: rows of π/11, columns of 2π/21.
            headingMin = static_cast<float>(tile % 21) * (2.0f * kPi / 21.0f);
            headingMax = headingMin + 2.0f * kPi / 21.0f;
            polarMin = static_cast<float>(tile / 21) * (kPi / 11.0f);
            polarMax = polarMin + kPi / 11.0f;
        }
        // The centre: the middle of the box around the tile's patch of the surface.
        vector3<float> lo{1e30f, 1e30f, 1e30f};
        vector3<float> hi{-1e30f, -1e30f, -1e30f};
        // With no camera every tile counts as in view, since the zero view vector could never pass
        // the test below.
        bool seen = m_camera == nullptr;
        // Samples the patch at the start, middle and end of both angles. All nine points widen the
        // box, as the surface bulges between corners, but only the four corners decide visibility.
        for (int a = 0; a <= 2; ++a) {
            for (int b = 0; b <= 2; ++b) {
                const float polar = polarMin + (polarMax - polarMin) * 0.5f * static_cast<float>(a);
                const float heading = headingMin + (headingMax - headingMin) * 0.5f * static_cast<float>(b);
                const vector3<float> n = SurfaceDirection(heading, polar);
                const vector3<float> p = Scaled(n, radius);
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
                // In view when a corner's outward direction points against the view.
                if (a != 1 && b != 1 && n.x * view.x + n.y * view.y + n.z * view.z < 0.0f) seen = true;
            }
        }
        m_tileCentres[tile] = vector3<float>{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f} + m_position;
        m_visible[tile] = seen ? 1 : 0;
    }
}

// Without a camera the eye, target and distance keep their last values. visibleTiles points into
// m_visible itself, so readers see later changes and must not outlive the globe.
void C_Globe::UpdateFrameView() {
    if (m_camera) {
        m_frame.eye = m_camera->GetPosition();
        m_frame.target = m_camera->GetTarget();
        m_frame.cameraDistance = Distance(m_frame.eye, m_frame.target);
    }
    m_frame.visibleTiles = m_visible.data();
}

namespace {

// The rotation of a view matrix's upper 3x3 as a quaternion.
_TQUATERNION QuaternionFromView(const T_Matrix44& m) {
    // Each branch divides by a term built from the largest available component, which keeps s well
    // away from zero. The identity has trace 3, so s is 4, w is 1 and the rest are 0.
    _TQUATERNION q;
    const float trace = m.m11 + m.m22 + m.m33;
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q.w = 0.25f * s;
        q.x = (m.m23 - m.m32) / s;
        q.y = (m.m31 - m.m13) / s;
        q.z = (m.m12 - m.m21) / s;
    } else if (m.m11 > m.m22 && m.m11 > m.m33) {
        const float s = std::sqrt(1.0f + m.m11 - m.m22 - m.m33) * 2.0f;
        q.w = (m.m23 - m.m32) / s;
        q.x = 0.25f * s;
        q.y = (m.m12 + m.m21) / s;
        q.z = (m.m31 + m.m13) / s;
    } else if (m.m22 > m.m33) {
        // A half turn about y has the diagonal (-1, 1, -1) and trace -1, so it lands here: s is 4,
        // y is 1 and w is 0.
        const float s = std::sqrt(1.0f + m.m22 - m.m11 - m.m33) * 2.0f;
        q.w = (m.m31 - m.m13) / s;
        q.x = (m.m12 + m.m21) / s;
        q.y = 0.25f * s;
        q.z = (m.m23 + m.m32) / s;
    } else {
        const float s = std::sqrt(1.0f + m.m33 - m.m11 - m.m22) * 2.0f;
        q.w = (m.m12 - m.m21) / s;
        q.x = (m.m31 + m.m13) / s;
        q.y = (m.m23 + m.m32) / s;
        q.z = 0.25f * s;
    }
    return q;
}

}  // namespace

// Visibility and the frame view come first because the streaming, coasts and trees read them. The
// cursor hit and territory are settled next, before the parts that depend on them.
void C_Globe::Update(float elapsedSeconds, const T_Ray& cursorRay) {
    UpdateVisibility();
    UpdateFrameView();
    // The clock counts whole milliseconds: 0.0167 s adds 16. A zero or negative step leaves it
    // unchanged.
    if (elapsedSeconds > 0.0f) m_frame.clockMs += static_cast<std::uint32_t>(elapsedSeconds * 1000.0f);
    if (m_camera && m_videoTextures.IsCreated())
        m_streaming.Update(m_camera->GetPosition(), m_tileCentres.data(), m_visible.data(),
                           GetGlobeCameraConstants().maxDistance, *this);

    vector3<float> hit{0.0f, 0.0f, 0.0f};
    float distance = kMissDistance;
    m_cursorHit = GetGlobeModel()->IntersectRay(cursorRay, &hit);
    if (m_cursorHit) {
        // Written only on a hit, so after a miss the raw materials and the bomb still get the last
        // point hit.
        m_cursorHitPoint = hit;
        if (m_camera) distance = Distance(m_camera->GetPosition(), hit);
    }
    (void)distance;

    m_territoryUnderCursor = -1;
    if (m_cursorHit) {
        // Measured from the globe's centre, so the angles hold wherever the globe is placed.
        vector3<float> n = hit - m_position;
        n.SafeNormalize();
        const float heading = VectorAngleY(n);
        // Rounding can leave n.y slightly beyond 1 or -1, where acos returns NaN; the clamp
        // prevents that.
        const float polar = std::acos(std::max(-1.0f, std::min(1.0f, n.y)));
        // The look-up takes the heading mirrored: π/2 is passed as 3π/2. With no textures manager
        // a hit counts as 0, over no territory, while -1 stays reserved for a miss.
        m_territoryUnderCursor = m_textures ? m_textures->GetTerritoryAtAngles(2.0f * kPi - heading, polar) : 0;
    }
    if (m_territories) m_territories->UpdateCursor(&m_territoryUnderCursor);
    if (m_rawMaterials) m_rawMaterials->Update(GetTerritPtr(m_territoryUnderCursor), m_cursorHitPoint, cursorRay);
    if (m_clouds) {
        m_clouds->Advance(elapsedSeconds);
        if (m_camera) m_clouds->SetAtmosphereRotation(QuaternionFromView(m_camera->GetView()));
    }
    if (m_coasts) m_coasts->Update(m_frame);
    if (m_trees) m_trees->Update(m_frame);
    if (m_bomb) {
        m_bomb->Place(m_cursorHitPoint, true, m_frame.clockMs);
        if (m_bomb->IsActive()) m_bomb->Animate();
    }
}

void C_Globe::ReleaseVideoTextures() {
    // The materials hold the textures: the fine model lets go of them too. The coarse model keeps
    // its first materials, whose level-2 textures the reload finds again by name.
    GlobeModel* model = GetGlobeModel();
    for (int t = 0; t < kTiles; ++t) model->SetTileMaterial(false, t, nullptr);
    for (auto& level : m_materials)
        for (auto& material : level) material = nullptr;
    m_videoTextures.Release();
    m_palettes.Release();
    if (m_textures && m_textures->GetPaletteTarget() == &m_palettes) m_textures->SetPaletteTarget(nullptr);
    // The slots are gone, so the streaming's record of what they held and the tiles' slot numbers
    // must be forgotten too.
    m_streaming.Reset();
    m_materialSlot.fill({-1, -1});
}

// Does nothing for a manager given from outside. The picture wrapper goes before the manager it
// was built on, and until Reload Pictures falls back to a given source or the empty one.
void C_Globe::ReleaseTexturesManager() {
    if (!m_ownsTextures || !m_textures) return;
    if (m_textures->GetPaletteTarget() == &m_palettes) m_textures->SetPaletteTarget(nullptr);
    m_managerPictures.reset();
    m_textures = nullptr;
    CMANGlobeTexturesManager::ReleaseInstance();
}

// Expects the release calls to have run. The order matters: manager and wrapper first, since the
// new textures and palettes are made from them, then the level 2 copies, then an empty streaming
// state that refills over the next updates.
void C_Globe::Reload() {
    if (m_ownsTextures && m_initialised) {
        // The manager went with the battle; the one the campaign's return made, or a new one.
        CMANGlobeTexturesManager* manager = CMANGlobeTexturesManager::GetInstancePtr();
        if (manager != m_textures || !m_managerPictures) {
            m_textures = manager;
            m_managerPictures = std::make_unique<CGlobeManagerPictures>(m_textures);
        }
    }
    {
        // The inner braces end the pack scope as soon as the bomb has reloaded, before the globe's
        // textures are created.
        const CGlobePackScope packs;
        if (m_bomb) m_bomb->Reload();
    }
    CreateVideoTextures();
    for (int t = 0; t < kTiles; ++t) m_tileOrder[t] = t;
    // False leaves the coarse model with the materials it kept through the release.
    CopyLevelTwoTiles(false);
    m_streaming.Reset();
    if (m_overlays) {
        const float cleared[3] = {0.0f, 0.0f, 0.0f};
        m_overlays->SetScreenEffectParams(cleared);
    }
}
