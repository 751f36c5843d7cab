/*
 * Turns a map's heights into padded 16-bit samples, builds the terrain and its camera from them,
 * and passes the battle's queries, edits and draw calls on to that terrain. Load starts with
 * Release, so a failed load leaves an empty field, on which queries return false or 0 and the
 * forwarders do nothing. Water level depends on both the water height and the Y scale, so it is
 * recomputed through GetWaterLevel wherever it is needed. For a frame, Render copies the scene
 * camera's matrices, the fog and the sun into the terrain before drawing it. The set of live
 * fields and the water factory are shared by all fields.
 */
#include "Engine/Terrain/Field.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "Comun/MatrixOps.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Video.h"
#include "Engine/Render/ViewProjCamera.h"
#include "Engine/Scene/EnvironmentSet.h"
#include "Engine/Scene/Light.h"
#include "Engine/Scene/LightSlots.h"
#include "Engine/Scene/Primitives.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainGrass.h"
#include "Engine/Terrain/TerrainMarks.h"
#include "Services/Log.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kCircleSegments = 32;
// Raises the debug rectangle above the sampled ground, so that its lines do not coincide with the
// surface.
constexpr float kRectangleLift = 0.07f;
constexpr int kWaterQuality = 2;
constexpr int kWaterSize = 32;

// Built on first use, so a factory can be set even from another static's initialiser. It starts as
// an empty function, which CreateWater tests before calling.
IField::WaterFactory& WaterFactoryRef() {
    static IField::WaterFactory factory;
    return factory;
}

// The fields alive, so that the environment hook only follows a scene's map field that is one.
std::set<const IField*>& LiveFields() {
    // Never destroyed: a field owned by another static (the battle map) goes at exit, possibly
    // after a static set would already be gone.
    static auto* fields = new std::set<const IField*>;
    return *fields;
}

// An environment set activated while a battle field is the scene's map field: its terrain takes
// the climate's textures.
void EnvironmentHook(void* mapField, const char* name) {
    // The scene hands its field over as an untyped pointer. The cast is valid only for an address
    // that an IField constructor registered, so the lookup has to come first.
    if (IField::IsLiveField(mapField)) static_cast<IField*>(mapField)->SetEnvironment(name);
}

C_Video* Video() { return C_Video::PeekInstance(); }

// Left-handed box projection that maps zNear to depth 0 and zFar to 1. With planes 10 and 110, m33
// is 0.01 and m43 is -0.1, so z = 10 gives 0 and z = 110 gives 1. A zero width, height or depth
// range yields a zero scale instead of a division by zero.
T_Matrix44 OrthoLH(float width, float height, float zNear, float zFar) {
    T_Matrix44 m = T_Matrix44::Identity();
    m.m11 = width != 0.0f ? 2.0f / width : 0.0f;
    m.m22 = height != 0.0f ? 2.0f / height : 0.0f;
    m.m33 = zFar != zNear ? 1.0f / (zFar - zNear) : 0.0f;
    m.m43 = zFar != zNear ? zNear / (zNear - zFar) : 0.0f;
    return m;
}

}  // namespace

IField::IField() {
    // Main thread only, like everything of the field: the first field installs the hook.
    static const bool hooked = (CEnvironmentSetsManager::SetTerrainHook(&EnvironmentHook), true);
    (void)hooked;
    LiveFields().insert(this);
    // Without a device object the field starts from the device object's own defaults.
    C_Video* video = Video();
    m_fog.start = video ? video->GetFog()[0] : 0.0f;
    m_fog.end = video ? video->GetFog()[1] : 1000.0f;
}

IField::~IField() {
    Release();
    // From here on the environment hook ignores this address, even if the scene still holds it as
    // its map field.
    LiveFields().erase(this);
}

void IField::SetMapsFolder(const char* folder) {
    // A path beyond 511 characters is cut, and null becomes an empty string. Load appends the map
    // name directly, so the folder must end with its own separator.
    std::snprintf(m_mapsFolder, sizeof m_mapsFolder, "%s", folder ? folder : "");
}

std::uint32_t IField::PaddedSize(std::uint32_t size) {
    if (size == 0) return 0;
    // The table is ascending, so the first entry that fits is the smallest: 513 stays 513, 514
    // becomes 1025, and 4098 finds nothing and gives 0.
    for (std::uint32_t padded : kPaddedSizes)
        if (padded >= size) return padded;
    return 0;
}

std::unique_ptr<std::uint16_t[]> IField::ConvertHeights(const float* heights, std::uint32_t rowLength,
                                                        std::uint32_t rowCount, std::uint32_t paddedLength,
                                                        std::uint32_t paddedCount) {
    // The trailing parentheses zero the array, so the samples added by padding lie at height 0.
    std::unique_ptr<std::uint16_t[]> samples(new std::uint16_t[std::size_t(paddedLength) * paddedCount]());
    for (std::uint32_t r = 0; r < rowCount; ++r) {
        // Input and output rows have different strides: the source is packed at rowLength, the
        // result at paddedLength.
        const float* in = heights + std::size_t(r) * rowLength;
        std::uint16_t* out = samples.get() + std::size_t(r) * paddedLength;
        for (std::uint32_t c = 0; c < rowLength; ++c) {
            // NaN lands on 0 as well.
            const float v = in[c] > 0.0f ? std::min(in[c], kMaxHeight) : 0.0f;
            // A height of 12.345 becomes 617.25 and is stored as 617. The clamp to 1000 keeps the
            // largest sample at 50000, within 16 bits.
            out[c] = static_cast<std::uint16_t>(v * kSamplesPerUnit);
        }
    }
    return samples;
}

bool IField::Load(const char* mapName, std::uint32_t rowLength, std::uint32_t rowCount, const float* heights,
                  float xzScale, float yScale, float waterHeight) {
    // Runs before the arguments are checked, so a refused load also drops the terrain that was
    // there.
    Release();
    const std::uint32_t paddedLength = PaddedSize(rowLength);
    const std::uint32_t paddedCount = PaddedSize(rowCount);
    if (!heights || paddedLength == 0 || paddedCount == 0) {
        ZR_LOG(LOG_LEVEL_ERROR, "IField::Load", "Mapa %s: %u x %u muestras%s (de 1 a %u por lado)",
               mapName ? mapName : "", rowLength, rowCount, heights ? "" : " sin alturas", kMaxSize);
        return false;
    }
    // The scales must be set before any water is made, because CreateWater and SetWaterHeight
    // derive the level from m_yScale.
    m_xzScale = xzScale;
    m_yScale = yScale;
    m_zScale = xzScale;

    // The water effect needs pixel programs 2.0.
    C_Video* video = Video();
    // No device object counts as version 0, which selects the branch without water.
    const std::uint32_t shaderVersion = video ? video->GetPixelShaderVersion() : 0;
    if (shaderVersion < kWaterShaderVersion) {
        m_water.reset();
        m_waterMode = -1;
    } else if (m_waterMode != 0) {
        m_water.reset();
        m_waterMode = 0;
        CreateWater(kWaterQuality);
    }
    // CreateWater has just used the water height left from earlier; this stores the new one and
    // moves the surface to it.
    SetWaterHeight(waterHeight);
    LoadSky(0);

    m_terrain = new S3D::Terrain(video ? video->GetDevice() : nullptr, true);
    m_camera = new S3D::ViewProjCamera();
    m_terrain->SetTileOriginConstant(0.0f, 0.0f, 0.0f, 0.0f);
    char folder[sizeof m_mapsFolder + 64];
    // The folder part takes at most 511 characters, which leaves 64 for the map name and its
    // backslash. Anything longer is cut.
    std::snprintf(folder, sizeof folder, "%s%s\\", m_mapsFolder, mapName ? mapName : "");
    m_terrain->SetFolder(folder);

    std::unique_ptr<std::uint16_t[]> samples = ConvertHeights(heights, rowLength, rowCount, paddedLength, paddedCount);
    // The stored sizes are the padded ones: a map loaded with 600 samples per row reports 1025
    // afterwards, and CheckBlock compares against that.
    m_rowLength = paddedLength;
    m_rowCount = paddedCount;
    const HRESULT result =
        m_terrain->Create(samples.get(), kPatchSize, static_cast<std::uint16_t>(paddedLength),
                          static_cast<std::uint16_t>(paddedCount), m_camera, xzScale, yScale, 0.0f);
    if (FAILED(result)) {
        ZR_LOG(LOG_LEVEL_ERROR, "IField::Load", "No se pudo crear el terreno de %s (%u x %u): 0x%08X", folder,
               paddedLength, paddedCount, static_cast<unsigned>(result));
        // The water, the sky, the camera and the terrain object already exist at this point.
        // Release takes them all down, so that m_terrain is null again and the queries fall back
        // to their empty answers.
        Release();
        return false;
    }
    return true;
}

bool IField::LoadFlat(const char* mapName, std::uint32_t rowLength, std::uint32_t rowCount, float height,
                      float xzScale, float yScale, float waterHeight) {
    // Sizes out of range go to Load with null heights, which makes it log and refuse them.
    // Checking here first avoids allocating a huge array; the largest accepted one, 4097 x 4097
    // floats, already takes about 64 MB.
    if (rowLength == 0 || rowCount == 0 || rowLength > kMaxSize || rowCount > kMaxSize)
        return Load(mapName, rowLength, rowCount, nullptr, xzScale, yScale, waterHeight);
    std::vector<float> heights(std::size_t(rowLength) * rowCount, height);
    return Load(mapName, rowLength, rowCount, heights.data(), xzScale, yScale, waterHeight);
}

void IField::Release() {
    // The battle's craters go with its ground.
    S3D::TerrainCraterMarks::GetInstance().Clear();
    // The terrain was created with a pointer to m_camera, so it goes before the camera. Both
    // pointers are nulled, which makes a repeated Release harmless, as when the destructor follows
    // an explicit call.
    delete m_terrain;
    m_terrain = nullptr;
    delete m_camera;
    m_camera = nullptr;
    m_rowLength = 0;
    m_rowCount = 0;
    m_waterMode = -1;
    m_water.reset();
    // The skybox belongs to the resource manager, so it is given back only if this field's last
    // LoadSky succeeded.
    if (m_skyLoaded) {
        if (korvex::IResourceManager* resources = GetResourceManager()) resources->ReleaseSkybox();
        m_skyLoaded = false;
    }
}

void IField::LoadSky(int season) {
    if (korvex::ISceneManager* scene = GetCurrentSceneManager()) {
        // With light slots the sun comes from them. A scene without slots gets a sun shining
        // straight down at its present intensity, and with no scene at all the global sun is left
        // alone.
        if (SceneLightSlots* slots = scene->GetLightSlots())
            slots->PublishSunDirection();
        else
            SetGlobalSunDirection({0.0f, -1.0f, 0.0f}, GetGlobalSunIntensity());
    }
    korvex::IResourceManager* resources = GetResourceManager();
    if (!resources) return;
    // Any value other than 1 selects summer; Load passes 0.
    const char* seasonFolder = season == 1 ? "Winter\\" : "Summer\\";
    const std::string folder = std::string("Data\\") + seasonFolder + "Sky\\";
    m_skyLoaded = resources->LoadSkybox((folder + "Sky.e3d").c_str(), folder.c_str());
}

// ---- Queries

float IField::GetHeight(const vector2<float>& point, vector3<float>* normal) const {
    // A result of 0 can also be real ground at height 0. GetHeightAt tells the two apart through
    // its return value.
    if (!m_terrain) return 0.0f;
    return m_terrain->GetHeight(point.x, point.y, normal);
}

bool IField::GetHeightAt(const vector2<float>& point, float* height, vector3<float>* normal) const {
    if (!m_terrain) return false;
    const float h = m_terrain->GetHeight(point.x, point.y, normal);
    if (height) *height = h;
    return true;
}

bool IField::IntersectRay(const vector3<float> ray[2], float maxDistance, vector3<float>* hit,
                          vector3<float>* normal) const {
    if (!m_terrain || !ray) return false;
    // The array holds the direction first and the origin second, while the terrain takes the
    // origin first. The direction goes in as a local copy, so the caller's ray cannot change.
    vector3<float> direction = ray[0];
    return m_terrain->IntersectRay(ray[1], direction, maxDistance, hit, normal);
}

bool IField::IntersectRayStep(const vector3<float> ray[2], float maxDistance, vector3<float>* hit,
                              vector3<float>* normal, float step, float minStep) const {
    if (!m_terrain || !ray) return false;
    vector3<float> direction = ray[0];
    return m_terrain->IntersectRayStep(ray[1], direction, maxDistance, hit, normal, step, minStep);
}

bool IField::IntersectSegment(const vector3<float>& from, const vector3<float>& to, vector3<float>* hit,
                              vector3<float>* normal) const {
    if (!m_terrain) return false;
    return m_terrain->IntersectSegment(from, to, hit, normal);
}

bool IField::IntersectSegmentStep(const vector3<float>& from, const vector3<float>& to, vector3<float>* hit,
                                  vector3<float>* normal, float step, float minStep) const {
    if (!m_terrain) return false;
    return m_terrain->IntersectSegmentStep(from, to, hit, normal, step, minStep);
}

// Puts the water on the scale of the raw samples, which hold 50 steps per unit. With a Y scale of
// 0.02 the factors cancel and a water height of 5 gives level 5. Before the first load the Y scale
// is 0, and so is the level.
float IField::GetWaterLevel() const { return m_waterHeight * m_yScale * kSamplesPerUnit; }

// Guards the block copies. A missing terrain is refused silently, an oversized block with a log
// line under the caller's name, which is why the function name is passed in.
bool IField::CheckBlock(std::uint32_t rowLength, std::uint32_t rowCount, const char* function) const {
    if (!m_terrain) return false;
    if (rowLength > m_rowLength || rowCount > m_rowCount) {
        ZR_LOG(LOG_LEVEL_ERROR, function, "Bloque de %u x %u muestras mayor que el terreno (%u x %u)", rowLength,
               rowCount, m_rowLength, m_rowCount);
        return false;
    }
    return true;
}

bool IField::GetHeights(std::uint32_t rowLength, std::uint32_t rowCount, float* out) const {
    if (!out || !CheckBlock(rowLength, rowCount, "IField::GetHeights")) return false;
    // The call without arguments serves as a test that the terrain has its sample array before a
    // block is copied from it.
    if (!m_terrain->GetHeights()) return false;
    // The field's heights are raw / 50 whatever the terrain's Y scale.
    return m_terrain->GetHeights(rowLength, rowCount, out, kUnitsPerSample);
}

bool IField::SetHeights(std::uint32_t rowLength, std::uint32_t rowCount, const float* heights) {
    if (!heights || !CheckBlock(rowLength, rowCount, "IField::SetHeights")) return false;
    if (!m_terrain->GetHeights()) return false;
    // Uses the same 0.02 per sample as GetHeights, so a block read there and written back keeps
    // its scale.
    return m_terrain->SetHeights(rowLength, rowCount, heights, kUnitsPerSample);
}

// ---- Forwarders

void IField::SetSampleHeight(int x, int z, float height) {
    if (m_terrain) m_terrain->SetSampleHeight(static_cast<float>(x), static_cast<float>(z), height);
}

void IField::RefreshArea(const vector3<float>& centre, float radius, int grassMode) {
    if (m_terrain) m_terrain->RefreshArea(centre.x, centre.z, radius, grassMode);
}

void IField::RebuildNormalMaps() {
    if (m_terrain) m_terrain->RebuildNormalMaps();
}

void IField::RebuildFarNormalMaps() {
    // The far terrain is optional even when the main one exists, hence the second test.
    if (m_terrain && m_terrain->GetFarTerrain()) m_terrain->GetFarTerrain()->RebuildNormalMaps();
}

void IField::RebuildFarTerrain() {
    if (m_terrain) m_terrain->RebuildFarTerrain();
}

void IField::LoadShaders() {
    if (m_terrain) m_terrain->LoadShaders();
}

void IField::ReloadTextures() {
    if (m_terrain) m_terrain->ReloadTextures();
}

void IField::SetEnvironment(const char* name) {
    if (m_terrain) m_terrain->SetEnvironment(name ? name : "");
}

bool IField::IsLiveField(const void* pointer) {
    // Only compares addresses and never follows the pointer, so it may be asked about a field that
    // has already been destroyed.
    return pointer && LiveFields().count(static_cast<const IField*>(pointer)) != 0;
}

// ---- Water and fog

void IField::SetWaterFactory(WaterFactory factory) { WaterFactoryRef() = std::move(factory); }

void IField::SetWaterHeight(float height) {
    // Must be stored before GetWaterLevel, which reads it. Likewise the surface gets its new
    // height before SetShaderConstants refreshes the constants from it.
    m_waterHeight = height;
    const float level = GetWaterLevel();
    if (m_water) {
        m_water->height = level;
        m_water->SetShaderConstants();
    }
    if (m_terrain) m_terrain->SetWaterLevel(level);
}

bool IField::CreateWater(int quality) {
    const float level = GetWaterLevel();
    const WaterFactory& factory = WaterFactoryRef();
    // Replaces any existing surface and leaves m_waterMode to the caller. A factory may return
    // null, in which case the field simply has no water, although the result is still true.
    m_water = factory ? factory(quality, kWaterSize, level) : std::make_unique<IFieldWater>();
    if (m_water) m_water->height = level;
    return true;
}

bool IField::SetWaterMode(int mode) {
    // Asking for the current mode keeps the existing surface. Of the other modes only 0 builds
    // one; the rest just record the number and leave no water.
    if (mode == m_waterMode) return true;
    m_water.reset();
    m_waterMode = mode;
    if (mode == 0) return CreateWater(kWaterQuality);
    return true;
}

bool IField::DestroyWater() {
    // Resetting the mode matters: with 0 left here, a later SetWaterMode(0) would return early and
    // never rebuild the surface.
    m_waterMode = -1;
    m_water.reset();
    return true;
}

void IField::SetFog(const T_FieldFog& fog) {
    m_fog = fog;
    C_Video* video = Video();
    if (!video) return;
    float* deviceFog = video->GetFog();
    deviceFog[0] = fog.start;
    deviceFog[1] = fog.end;
    // Splits the packed colour into fractions, without the alpha byte: 0xFF336699 gives 51, 102
    // and 153 out of 255, that is 0.2, 0.4 and 0.6.
    deviceFog[2] = static_cast<float>((fog.colour >> 16) & 0xFF) / 255.0f;
    deviceFog[3] = static_cast<float>((fog.colour >> 8) & 0xFF) / 255.0f;
    deviceFog[4] = static_cast<float>(fog.colour & 0xFF) / 255.0f;
}

// ---- Per-frame work

void IField::UpdateVisibility(C_Camera* sceneCamera) {
    if (!m_terrain || !m_camera || !sceneCamera) return;
    m_camera->eye = sceneCamera->GetPosition();
    m_camera->target = sceneCamera->GetTarget();
    m_camera->zNear = sceneCamera->GetNearPlane();
    m_camera->zFar = sceneCamera->GetFarPlane();
    m_camera->fov = sceneCamera->GetFovY();
    m_camera->SetExternalMatrices(false);
    m_camera->GetViewProjection(false);
    // The matrices are refreshed before they are read, and handed over before the terrain's
    // UpdateVisibility, because the terrain works with this camera.
    sceneCamera->UpdateMatrices();
    m_camera->SetMatrices(sceneCamera->GetView(), sceneCamera->GetProjection());
    m_terrain->UpdateVisibility();
}

void IField::UseSceneCamera(C_Camera* sceneCamera) {
    if (!m_camera || !sceneCamera) return;
    sceneCamera->UpdateMatrices();
    // Only the matrices change here; eye, target, planes and field of view keep the values of the
    // last pass that set them.
    m_camera->SetMatrices(sceneCamera->GetView(), sceneCamera->GetProjection());
}

int IField::Render(C_Camera* sceneCamera, int kind, const T_Matrix44* shadowMatrix, bool drawFarTerrain) {
    if (!m_terrain || !m_camera) return 0;
    // Without a scene camera the terrain is drawn with whatever matrices m_camera already holds.
    if (sceneCamera) {
        sceneCamera->UpdateMatrices();
        m_camera->SetMatrices(sceneCamera->GetView(), sceneCamera->GetProjection());
        if (kind == 2) {
            // The shadow pass looks along the light with a box-shaped volume.
            m_camera->eye = sceneCamera->GetPosition();
            m_camera->target = sceneCamera->GetTarget();
            m_camera->fov = sceneCamera->GetFovY();
            m_camera->zNear = sceneCamera->GetNearPlane();
            m_camera->zFar = sceneCamera->GetFarPlane();
            const T_Matrix44 view = matrix_ops::LookAtLH(m_camera->eye, m_camera->target, m_camera->up);
            // For this pass the camera's extra value and horizontal field of view are read as the
            // width and height of the box, not as an angle.
            const T_Matrix44 projection = OrthoLH(sceneCamera->GetExtraValue(), sceneCamera->GetFovX(),
                                                  m_camera->zNear, m_camera->zFar);
            m_camera->SetMatrices(view, projection);
        }
    }

    C_Video* video = Video();
    // The device's fog record takes precedence; m_fog supplies start and end only when there is no
    // device object.
    const float* deviceFog = video ? video->GetFog() : nullptr;
    // One rule with the terrain's programs: equal start and end fog everything from the start.
    float fogParams[4];
    S3D::Terrain::FogParameters(deviceFog ? deviceFog[0] : m_fog.start, deviceFog ? deviceFog[1] : m_fog.end,
                                fogParams);
    m_terrain->SetFogParams(fogParams[0], fogParams[1], fogParams[2], fogParams[3]);
    if (deviceFog)
        m_terrain->SetFogColor(deviceFog[2], deviceFog[3], deviceFog[4], 1.0f);
    else
        m_terrain->SetFogColor(1.0f, 1.0f, 1.0f, 1.0f);

    // Slots given through SetLightSlots win over those of the current scene.
    SceneLightSlots* slots = m_lightSlots;
    if (!slots) {
        korvex::ISceneManager* scene = GetCurrentSceneManager();
        slots = scene ? scene->GetLightSlots() : nullptr;
    }
    if (slots) {
        // Slot 0 must be selected before GetCurrentLight, so that the light matches the ambient
        // read from slot 0 below. The selection is not restored afterwards.
        slots->m_currentSlot = 0;
        slots->Activate(true);
        // With no current light nothing in this block is passed on, and the terrain keeps the
        // values it had.
        if (const CLuzDir* light = slots->GetCurrentLight()) {
            m_terrain->SetLightDirection(light->GetDirection(), light->GetIntensity());
            const vector3<float>& colour = light->GetDiffuse();
            m_terrain->SetLightColor(colour.x, colour.y, colour.z, 1.0f);
            const vector3<float>& ambient = slots->GetAmbient(0);
            m_terrain->SetAmbientColor(ambient.x, ambient.y, ambient.z, 1.0f);
            if (m_water) m_terrain->SetWaterColor(m_water->colour[0], m_water->colour[1], m_water->colour[2]);
            if (shadowMatrix) m_terrain->SetShadowMatrix(*shadowMatrix);
        }
    }
    m_terrain->SetCastShadows(m_castShadows != 0);
    m_terrain->SetDrawFarTerrain(drawFarTerrain);
    m_terrain->Render(0, kind);
    return 0;
}

void IField::BeginGrassFrame() {
    S3D::TerrainGrass::BeginPass(2, 1);
    if (C_Video* video = Video()) video->ResetRenderStates();
}

void IField::RenderGrass(int a, int b) {
    if (!m_terrain) return;
    C_Video* video = Video();
    // Grass is left out while the device draws in wireframe.
    if (video && video->IsWireframe()) return;
    m_terrain->RenderGrass(a, b);
}

// Works on state shared by all grass, so it needs no terrain and one call covers every field.
void IField::UpdateGrass() { S3D::TerrainGrass::Update(); }

// ---- Debug drawing

void IField::DrawCircles(float x, float z, float radius1, float radius2, std::uint32_t colour1,
                         std::uint32_t colour2) {
    const float step = 2.0f * kPi / kCircleSegments;
    const float radii[2] = {radius1, radius2};
    const std::uint32_t colours[2] = {colour1, colour2};
    for (int circle = 0; circle < 2; ++circle) {
        const float r = radii[circle];
        for (int i = 0; i < kCircleSegments; ++i) {
            const float a = step * i;
            const float b = a + step;
            // Angle 0 points along +z. With radius 10 the first segment runs from (x, z + 10) to
            // about (x + 1.95, z + 9.81). Each end takes its own ground height, so the ring
            // follows the slopes, or lies at 0 without a terrain.
            const float x1 = x + r * std::sin(a), z1 = z + r * std::cos(a);
            const float x2 = x + r * std::sin(b), z2 = z + r * std::cos(b);
            DrawLine3D(x1, GetHeight({x1, z1}), z1, x2, GetHeight({x2, z2}), z2, colours[circle]);
        }
    }
}

void IField::DrawRectangle(float x, float z, float width, float depth, std::uint32_t colour) {
    // The corners run around the outline, so that neighbours in the array form its sides. The y of
    // a vector2 holds world z here.
    const vector2<float> corners[4] = {{x, z}, {x, z + depth}, {x + width, z + depth}, {x + width, z}};
    vector3<float> points[4];
    for (int i = 0; i < 4; ++i)
        points[i] = {corners[i].x, GetHeight(corners[i]) + kRectangleLift, corners[i].y};
    korvex::ISceneManager* scene = GetCurrentSceneManager();
    const C_Camera* camera = scene ? scene->GetCamera() : nullptr;
    if (camera) {
        bool visible = false;
        // One visible corner is enough to draw the whole outline. Without a scene camera the test
        // is skipped and the rectangle is drawn.
        for (const vector3<float>& p : points) visible = visible || camera->IsPointVisible(&p);
        if (!visible) return;
    }
    for (int i = 0; i < 4; ++i) {
        const vector3<float>& a = points[i];
        // The modulo joins the last corner to the first and closes the outline.
        const vector3<float>& b = points[(i + 1) % 4];
        DrawLine3D(a.x, a.y, a.z, b.x, b.y, b.z, colour);
    }
}
