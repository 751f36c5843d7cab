/*
 * Loads, places, updates and draws three kinds of globe decoration: raw-material models, tree
 * clusters and a bomb effect built from several morphing models. Models are held as integer
 * instances of the shared resource wrapper and looked up on use, so one that failed to load is
 * skipped. Raw materials and trees remember the tile of each model, leave out tiles the frame does
 * not show and fade with camera distance. The bomb runs on a clock: Start records point and time,
 * Place turns elapsed time into progress and a step, Animate turns those into opacities and morph
 * frames, and the render methods draw them. Place has to come before Animate in a frame, because
 * Animate advances the morphs by the step Place left.
 */
#include "Manager/Scene/GlobeDecorations.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Comun/Geometry.h"
#include "Comun/Quaternion.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/Light.h"
#include "Engine/Scene/ModelExists.h"
#include "Engine/Scene/LightSlots.h"
#include "Engine/Scene/MorphObject.h"
#include "Engine/Scene/ResourceWrapper.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Scene/Sprite3D.h"
#include "Manager/CampaignServices.h"
#include "Manager/Globe/MANGlobeTexturesManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Manager/Tables/RawMaterialsLoader.h"
#include "Manager/Tables/TerritoryData.h"
#include "Platform/Win32/Win32.h"
#include "Config/Config.h"
#include "Services/Log.h"

namespace {

constexpr const char* kTextureFolder = "MAN\\Textures\\Globe\\";
constexpr int kLoadMode = 2;
constexpr int kDirectDrawSlot = 2;
// Trees and raw materials draw with their files' own textured material. The globe lights its
// surface evenly in its tile material, without a night side; the lit pass of their load mode would
// light them by the globe's fixed sun over the black ambient the globe sets for the trees, leaving
// every side turned away from it black.
constexpr int kDecorationSlot = -1;
// 21 columns by 11 rows, the plain grid that TileOf falls back to.
constexpr int kTiles = 231;

// A negative instance marks a failed load and gives null, so callers test the result before using
// it.
CDynamicObject* ObjectOf(int instance) {
    if (instance < 0) return nullptr;
    return CResourceWrapper::GetInstancePtr()->GetObject(instance);
}

bool TestMode() { return C_Config::GetInstancePtr()->PRUEBAS; }

// The globe tile of a surface direction: the textures manager's slot, or the plain grid when it
// has no map yet.
int TileOf(const vector3<float>& n) {
    float u = geometry::TWO_PI - VectorAngleY(n);
    // A heading of 0 is the first column, not one past the last.
    if (u >= geometry::TWO_PI) u -= geometry::TWO_PI;
    // Rounding can push a unit vector's y just past 1, where acos gives NaN; the clamp prevents
    // that. v runs from 0 at the +y pole to PI at the other.
    const float v = std::acos(std::clamp(n.y, -1.0f, 1.0f));
    if (CMANGlobeTexturesManager::IsCreated()) {
        const int slot = CMANGlobeTexturesManager::GetInstancePtr()->GetSlotAtAngles(u, v);
        if (slot >= 0 && slot < kTiles) return slot;
    }
    // For u = PI and v = PI/2 the column is int(10.5) = 10 and the row int(5.5) = 5, giving tile
    // 21 * 5 + 10 = 115. At v = PI the row would come out as 11, so the clamp keeps it in the last
    // row.
    const int col = std::clamp(static_cast<int>(21.0f * u / geometry::TWO_PI), 0, 20);
    const int row = std::clamp(static_cast<int>(11.0f * v / geometry::PI), 0, 10);
    return 21 * row + col;
}

// Both passes of a decoration model, drawn at once rather than through the scene's entries.
void DrawDirect(CDynamicObject& object) {
    RenderObjectTree(object, kDecorationSlot, false);
    RenderObjectTree(object, kDecorationSlot, true);
}

// Asked right before the actual drawing, so the draw counts and the bomb's draw list are still
// filled in when there is no device.
bool HasDevice() {
    C_Video* video = C_Video::PeekInstance();
    return video != nullptr && video->IsCreated();
}

// Nearest hit of the ray with the object's bounding sphere, within maxDistance.
bool RayHitsObject(CDynamicObject& object, const T_Ray& ray, float maxDistance) {
    const T_Matrix44& world = object.GetWorldMatrix();
    const vector3<float> centre{world.m41, world.m42, world.m43};
    // The lower limit leaves a model with an empty bounding sphere something to hit.
    const float radius = std::max(object.GetBoundingRadius(), 0.01f);
    const vector3<float> oc = ray.origin - centre;
    const float b = oc.x * ray.direction.x + oc.y * ray.direction.y + oc.z * ray.direction.z;
    const float c = oc.x * oc.x + oc.y * oc.y + oc.z * oc.z - radius * radius;
    // This is the quadratic with its leading term taken as 1, so the ray direction must be a unit
    // vector. From 10 units away, aimed at the centre of a sphere of radius 1: b = -10, c = 99,
    // disc = 1 and t = 9.
    const float disc = b * b - c;
    if (disc < 0.0f) return false;
    float t = -b - std::sqrt(disc);
    // A negative near root means the ray starts inside the sphere or past it. Inside, the far root
    // is the exit point; past it, that root is negative too and the hit is refused below.
    if (t < 0.0f) t = -b + std::sqrt(disc);
    return t >= 0.0f && t <= maxDistance;
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

void PlaceOnGlobeSurface(int instance, const vector3<float>& point) {
    CDynamicObject* object = ObjectOf(instance);
    if (!object) return;
    vector3<float> n = point;
    n.SafeNormalize();
    object->SetPosition(point);
    // Turn to the heading about the vertical axis, then tip over about x so that the model's up
    // axis runs along the surface normal.
    _TQUATERNION heading, tilt;
    heading.FromAxisAngle({0.0f, 1.0f, 0.0f}, -VectorAngleY(n));
    // A point at the +y pole gives acos(1) = 0 and no tilt; one on the equator gives a quarter
    // turn.
    tilt.FromAxisAngle({1.0f, 0.0f, 0.0f}, -std::acos(std::clamp(n.y, -1.0f, 1.0f)));
    object->SetRotation(heading);
    object->Rotate(tilt);
}

// ---------------------------------------------------------------------------------------------
// Raw materials

CMANGlobeRawMaterials::CMANGlobeRawMaterials() {
    // Read once here, so a later change of the setting does not switch the editor of an existing
    // object.
    m_editor = TestMode();
    CMANRawMaterialsLoader loader;
    CMANRawMaterialsLoader::T_Sites sites;
    loader.LoadSites(sites);
    if (!CMANGlobeTerritories::IsCreated()) return;
    const CMANGlobeTerritories* territories = CMANGlobeTerritories::GetInstancePtr();
    for (int number = TF_MANTerritory::kFirstId; number <= TF_MANTerritory::kLastId; ++number) {
        C_MANTerritory* territory = territories->GetTerritPtr(number);
        // A territory without data or without neighbours gets no models.
        if (!territory || !territory->GetData() || territory->GetNumNeighbours() < 1) continue;
        const TF_MANTerritory* data = territory->GetData();
        for (int m = 0; m < TF_MANTerritory::kRawMaterialCount; ++m) {
            if (data->rawMaterials[m] == 0) continue;
            const auto site = sites.find({territory->GetId(), m});
            // The loaded site comes first, then the territory's centre; with neither, the position
            // stays at the zero vector.
            vector3<float> position{};
            if (site != sites.end()) {
                position = site->second;
            } else if (const vector3<float>* centre = territory->GetCenter3DLocation()) {
                position = *centre;
            }
            AddModel(territory, m, position);
        }
    }
}

CMANGlobeRawMaterials::~CMANGlobeRawMaterials() {
    CResourceWrapper* wrapper = CResourceWrapper::GetInstancePtr();
    // The wrapper holds the objects, so they are given back by instance; failed loads are still
    // listed as negative numbers and have nothing to delete.
    for (int instance : m_instances)
        if (instance >= 0) wrapper->DeleteObject(instance);
}

// Instances, positions and tiles are parallel lists that must grow together, even on a failed
// load, because the map stores one index for all three. Adding the same territory and raw material
// again points the map at the newer model, while the earlier one stays in the lists and is still
// drawn and deleted.
int CMANGlobeRawMaterials::AddModel(C_MANTerritory* territory, int rawMaterial, const vector3<float>& position) {
    if (rawMaterial < 0 || rawMaterial >= TF_MANTerritory::kRawMaterialCount) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANGlobeRawMaterials::AddModel", "raw material %d outside 0..14", rawMaterial);
        return -1;
    }
    char file[64];
    // The number is padded to two digits: raw material 3 loads RawMaterial03.E3D.
    std::snprintf(file, sizeof file, "MAN\\Models\\Globe\\RawMaterial%02d.E3D", rawMaterial);
    const int instance = CResourceWrapper::GetInstancePtr()->LoadObject(file, kTextureFolder, kLoadMode);
    const int index = static_cast<int>(m_instances.size());
    m_instances.push_back(instance);
    m_models[{territory, rawMaterial}] = index;
    vector3<float> n = position;
    n.SafeNormalize();
    m_positions.push_back(position);
    // TileOf takes the arc cosine of y, so it needs the normalized direction and not the position
    // itself.
    m_tiles.push_back(TileOf(n));
    if (CDynamicObject* object = ObjectOf(instance)) {
        const float k = MANConst::RAW_MATERIALS_SCALE_FACTOR;
        object->SetScale({k, k, k});
        PlaceOnGlobeSurface(instance, position);
    }
    return instance;
}

// The editor remembers the dragged model by instance, while the lists go by index; this linear
// search leads back from one to the other.
int CMANGlobeRawMaterials::FindModel(int instance) const {
    for (std::size_t i = 0; i < m_instances.size(); ++i)
        if (m_instances[i] == instance) return static_cast<int>(i);
    return -1;
}

// Replaces the scale that AddModel gave each model; it does not multiply it.
void CMANGlobeRawMaterials::SetScale(const vector3<float>& scale) {
    for (int instance : m_instances)
        if (CDynamicObject* object = ObjectOf(instance)) object->SetScale(scale);
}

void CMANGlobeRawMaterials::Update(C_MANTerritory* underCursor, const vector3<float>& hitPoint, const T_Ray& ray) {
    m_underCursor = -1;
    if (underCursor) {
        // The map is ordered by territory first and raw material second, so a territory's models
        // lie side by side: the walk starts at its first and stops when the territory changes.
        for (auto it = m_models.lower_bound({underCursor, 0}); it != m_models.end() && it->first.first == underCursor;
             ++it) {
            const vector3<float> d = m_positions[static_cast<std::size_t>(it->second)] - hitPoint;
            // The limit is a squared distance, so 0.001 means about 0.032 units. The first model
            // in raw-material order within reach wins, even if a later one is nearer.
            if (d.x * d.x + d.y * d.y + d.z * d.z < kPickRadiusSquared) {
                m_underCursor = it->first.second;
                break;
            }
        }
    }
    if (m_editor) RunEditor(underCursor, hitPoint, ray);
}

void CMANGlobeRawMaterials::RunEditor(C_MANTerritory* underCursor, const vector3<float>& hitPoint, const T_Ray& ray) {
    const TMANMouseState mouse = CampaignServices::GlobeInput().GetMouse();
    // The top bit of GetAsyncKeyState tells whether the key is down at this moment.
    const bool editHeld = (GetAsyncKeyState(kEditKey) & 0x8000) != 0;
    const bool saveDown = (GetAsyncKeyState(kSaveKey) & 0x8000) != 0;
    // A button that is held now but was not on the previous call also counts as a press, in case
    // the press itself was not reported. The remembered state may only be updated after this test.
    const bool pressed = mouse.primaryPressed || (mouse.primaryHeld && !m_buttonWasDown);
    m_buttonWasDown = mouse.primaryHeld;
    if (!mouse.primaryHeld || mouse.primaryReleased) {
        m_hoveredInstance = -1;
        m_hoveredTerritory = nullptr;
    } else {
        // A model is picked only on the press and only when none is held, so a drag keeps its
        // model while the cursor passes over others or leaves the territory.
        if (editHeld && pressed && underCursor && m_hoveredInstance < 0) {
            for (auto it = m_models.lower_bound({underCursor, 0});
                 it != m_models.end() && it->first.first == underCursor; ++it) {
                const int instance = m_instances[static_cast<std::size_t>(it->second)];
                CDynamicObject* object = ObjectOf(instance);
                if (object && RayHitsObject(*object, ray, 1000.0f)) {
                    m_hoveredInstance = instance;
                    m_hoveredTerritory = underCursor;
                    break;
                }
            }
        }
        if (m_hoveredInstance >= 0) {
            const int index = FindModel(m_hoveredInstance);
            if (index >= 0) {
                // The stored position moves along with the model, since both SavePositions and the
                // cursor test read the list and not the object.
                m_positions[static_cast<std::size_t>(index)] = hitPoint;
                PlaceOnGlobeSurface(m_hoveredInstance, hitPoint);
            }
        }
    }
    // Reacts to the key going down, so holding it saves once and not on every frame. Saving also
    // lets go of the dragged model.
    if (saveDown && !m_saveKeyWasDown) {
        m_hoveredInstance = -1;
        m_hoveredTerritory = nullptr;
        SavePositions();
    }
    m_saveKeyWasDown = saveDown;
}

// Writes the site of each mapped model from the stored positions, so one that failed to load keeps
// its place in the file. The key is territory id plus raw material, the same pair the constructor
// looks up.
void CMANGlobeRawMaterials::SavePositions() {
    CMANRawMaterialsLoader writer;
    for (const auto& [key, index] : m_models) {
        if (!key.first) continue;
        writer.AddSite(key.first->GetId(), key.second, m_positions[static_cast<std::size_t>(index)]);
    }
    if (!writer.Save())
        ZR_LOG(LOG_LEVEL_ERROR, "CMANGlobeRawMaterials::SavePositions", "cannot write %s",
               CMANRawMaterialsLoader::kFileName);
}

void CMANGlobeRawMaterials::Render(const T_GlobeFrameView& frame) {
    m_fade = GlobeDecorationFade(frame.cameraDistance);
    m_drawn = 0;
    // With the default camera distances the fade falls to 0.1 at a distance of about 10.1; beyond
    // that nothing is drawn, though visible models still receive their alpha.
    const bool draw = m_fade > 0.1f;
    for (std::size_t i = 0; i < m_instances.size(); ++i) {
        if (!frame.IsTileVisible(m_tiles[i])) continue;
        CDynamicObject* object = ObjectOf(m_instances[i]);
        if (!object) continue;
        object->SetAlpha(m_fade);
        if (!draw) continue;
        if (HasDevice()) DrawDirect(*object);
        ++m_drawn;
    }
}

// ---------------------------------------------------------------------------------------------
// Trees

CMANGlobeTrees::CMANGlobeTrees() {
    // In test mode the lists stay empty, so the other methods find nothing to do.
    if (TestMode()) return;
    CResourceWrapper* wrapper = CResourceWrapper::GetInstancePtr();
    for (int tile = 0; tile < kTiles; ++tile) {
        // The limit of 100 matches the two-digit number in the file name, 00 to 99.
        for (int j = 0; j < kMaxPerTile; ++j) {
            char file[64];
            std::snprintf(file, sizeof file, "MAN\\Models\\Globe\\MGR_Trees_%03d_%02d.e3d", tile, j);
            // A tile's clusters are numbered from 0: the first missing number ends its list.
            if (!ModelFileExists(file)) break;
            const int instance = wrapper->LoadObject(file, kTextureFolder, kLoadMode);
            // A failed load ends the tile's list as well, so no negative instance gets in and the
            // destructor can delete without a check.
            if (instance < 0) break;
            m_instances.push_back(instance);
            m_tiles.push_back(tile);
        }
    }
}

CMANGlobeTrees::~CMANGlobeTrees() {
    CResourceWrapper* wrapper = CResourceWrapper::GetInstancePtr();
    for (int instance : m_instances) wrapper->DeleteObject(instance);
}

void CMANGlobeTrees::SetScale(const vector3<float>& scale) {
    for (int instance : m_instances)
        if (CDynamicObject* object = ObjectOf(instance)) object->SetScale(scale);
}

// Has to run before Render, which tests the alpha kept here. That alpha starts at 0, so nothing is
// drawn until the first call.
void CMANGlobeTrees::Update(const T_GlobeFrameView& frame) {
    m_alpha = GlobeDecorationFade(frame.cameraDistance);
    for (std::size_t i = 0; i < m_instances.size(); ++i) {
        if (!frame.IsTileVisible(m_tiles[i])) continue;
        if (CDynamicObject* object = ObjectOf(m_instances[i])) object->SetAlpha(m_alpha);
    }
}

void CMANGlobeTrees::Render(const T_GlobeFrameView& frame) {
    m_drawn = 0;
    if (m_alpha <= 0.1f) return;
    for (std::size_t i = 0; i < m_instances.size(); ++i) {
        if (!frame.IsTileVisible(m_tiles[i])) continue;
        CDynamicObject* object = ObjectOf(m_instances[i]);
        if (!object) continue;
        if (HasDevice()) DrawDirect(*object);
        ++m_drawn;
    }
}

// ---------------------------------------------------------------------------------------------
// Atomic bomb

namespace {

// The order must match E_Model, whose values index this table and the arrays of instances,
// opacities and end flags.
constexpr const char* kBombFiles[CMANGlobeBomb::kModelCount] = {
    "MAN\\Models\\Globe\\Hongo_01.E3D", "MAN\\Models\\Globe\\Hongo_02.E3D", "MAN\\Models\\Globe\\Tallo_01.E3D",
    "MAN\\Models\\Globe\\Tallo_02.E3D", "MAN\\Models\\Globe\\Base_01.E3D",  "MAN\\Models\\Globe\\Onda_01.E3D",
    "MAN\\Models\\Globe\\Nubes_01.E3D", "MAN\\Models\\Globe\\Halo_01.E3D",  "MAN\\Models\\Globe\\Halo_02.E3D",
};
// 1/12 s a frame.
constexpr std::uint32_t kBombFrameMs = 83;
constexpr std::uint32_t kBombRefreshMs = 400;

}  // namespace

const char* CMANGlobeBomb::GetModelFile(int model) {
    return model >= 0 && model < kModelCount ? kBombFiles[model] : "";
}

CMANGlobeBomb::CMANGlobeBomb() {
    CResourceWrapper* wrapper = CResourceWrapper::GetInstancePtr();
    for (int i = 0; i < kModelCount; ++i) {
        // The opacity and end flag are set up even when the load fails, since ResetModel writes
        // them before it looks for the object.
        m_models[static_cast<std::size_t>(i)] = wrapper->LoadObject(kBombFiles[i], kTextureFolder, kLoadMode);
        ResetModel(i);
    }
    m_glowTexture = wrapper->AddTexture(kGlowTexture, 1);
}

CMANGlobeBomb::~CMANGlobeBomb() {
    CResourceWrapper* wrapper = CResourceWrapper::GetInstancePtr();
    for (int instance : m_models)
        if (instance >= 0) wrapper->DeleteObject(instance);
    if (m_glowTexture >= 0) wrapper->DeleteTexture(m_glowTexture);
}

// Null both for a model that did not load and for one that is not a morph object. The model number
// is not checked, so callers must pass 0 to kModelCount - 1.
CMorphObject* CMANGlobeBomb::GetMorph(int model) const {
    return dynamic_cast<CMorphObject*>(ObjectOf(m_models[static_cast<std::size_t>(model)]));
}

// The state after loading and after Reload: first cycle, half opacity, and the frame duration that
// later rewinds leave as it is.
void CMANGlobeBomb::ResetModel(int model) {
    m_opacity[static_cast<std::size_t>(model)] = 0.5f;
    m_pastEnd[static_cast<std::size_t>(model)] = false;
    CDynamicObject* object = ObjectOf(m_models[static_cast<std::size_t>(model)]);
    if (!object) return;
    object->SetAlpha(0.5f);
    if (CMorphObject* morph = dynamic_cast<CMorphObject*>(object)) {
        morph->setCycle(0);
        morph->SetFrameDuration(kBombFrameMs);
        morph->UpdateByDelta(kBombRefreshMs, false);
    }
    object->InvalidateTransform();
    object->UpdateBounds();
}

// Unlike ResetModel this leaves the model at opacity 0, which DrawModel skips, so nothing shows
// until Animate has worked out new opacities.
void CMANGlobeBomb::RewindModel(int model) {
    m_opacity[static_cast<std::size_t>(model)] = 0.0f;
    m_pastEnd[static_cast<std::size_t>(model)] = false;
    CDynamicObject* object = ObjectOf(m_models[static_cast<std::size_t>(model)]);
    if (!object) return;
    object->SetAlpha(0.0f);
    if (CMorphObject* morph = dynamic_cast<CMorphObject*>(object)) {
        morph->setCycle(0);
        morph->SetFrame(0);
        morph->UpdateByDelta(kBombRefreshMs, false);
    }
}

// Touches only the models; a running effect keeps its start time, progress and blast point.
void CMANGlobeBomb::Reload() {
    for (int i = 0; i < kModelCount; ++i) ResetModel(i);
}

void CMANGlobeBomb::Start(const vector3<float>& point) {
    // The clock Place measures against, whatever clock the caller keeps.
    Start(point, m_lastClock);
}

void CMANGlobeBomb::Start(const vector3<float>& point, std::uint32_t clockMs) {
    m_blastPoint = point;
    for (int instance : m_models) PlaceOnGlobeSurface(instance, point);
    m_startTime = clockMs;
    m_active = true;
    m_previousProgress = m_progress;
    // Place ends the effect when it finds the progress at 1, so a restart right after a finished
    // run would be switched off at once without this.
    m_progress = 0.0f;
    for (int i = 0; i < kModelCount; ++i) RewindModel(i);
}

void CMANGlobeBomb::Stop() {
    m_active = false;
    m_progress = 0.0f;
    m_step = 0;
    for (int i = 0; i < kModelCount; ++i) RewindModel(i);
}

void CMANGlobeBomb::Place(const vector3<float>& point, bool orient, std::uint32_t clockMs) {
    // Kept while the effect is idle too, so that a Start without a clock has a recent time to
    // begin from.
    m_lastClock = clockMs;
    // Tested before the progress is advanced, so the frame that reaches 1 is still shown and the
    // effect ends on the next call.
    if (m_progress >= 1.0f) m_active = false;
    const float old = m_progress;
    if (m_active) {
        // Unsigned: a clock that wrapped since the start still gives the true elapsed time.
        const std::uint32_t elapsed = std::min(clockMs - m_startTime, kMaxElapsedMs);
        // The start offset puts the timeline at 0.25357 * 280 = 71 at once, and each second adds
        // 35. After 2000 ms the progress is about 0.504, or 141 on the timeline; it reaches 1
        // after about 5971 ms, before the cap on the elapsed time matters.
        m_progress = Clamp01(static_cast<float>(elapsed) * kProgressPerMs + kStartProgress);
    } else {
        m_progress = 0.0f;
    }
    m_previousProgress = old;
    // Turns the gain in progress back into milliseconds: a gain of 0.005 is about 40. The first
    // Place after a Start includes the start offset, so that step is at least 2028. When the
    // progress drops to 0 the step is 0, not negative.
    m_step = static_cast<int>(std::floor(std::max(m_progress - old, 0.0f) * static_cast<float>(kMaxElapsedMs)));
    if (!m_active) return;
    // The blast stays where Start put it; the point passed in does not move it.
    const vector3<float>& at = m_blastPoint;
    (void)point;
    for (int instance : m_models) {
        CDynamicObject* object = ObjectOf(instance);
        if (!object) continue;
        if (orient) {
            PlaceOnGlobeSurface(instance, at);
        } else {
            // Only the position is written again; the rotation stays as it was last set.
            object->SetPosition(at);
        }
    }
}

void CMANGlobeBomb::Animate() {
    if (!m_active) return;
    const float b = GetTimeline();
    // Before 80 on the timeline all opacities are 0, yet kOnda01 and kNubes01 already advance
    // their frames.
    const bool shown = b >= 80.0f;
    std::array<float, kModelCount> o{};
    std::array<bool, kModelCount> advance{};
    if (shown) {
        // The factors are one over the length of each ramp: 0.025 takes kHongo01 from 1 at 240 to
        // 0 at 280, the end of the timeline. Changing a start value means changing its factor too.
        o[kHongo01] = b < 240.0f ? 1.0f : 1.0f - (b - 240.0f) * 0.025f;
        // Rises over 160 units to a ceiling of 0.7; halfway, at 160, it is 0.35.
        o[kHongo02] = b < 240.0f ? (b - 80.0f) * 0.00625f * 0.7f : 0.7f;
        o[kTallo01] = b < 120.0f ? 1.0f : 1.0f - (b - 120.0f) * 0.00625f;
        // The factor is 1/71, so the 0.7 is reached at 151 without a jump.
        o[kTallo02] = b < 151.0f ? (b - 80.0f) * 0.014084507f * 0.7f : 0.7f;
        o[kBase01] = b < 90.0f ? (b - 80.0f) * 0.1f * 0.7f : 0.7f;
        o[kOnda01] = 1.0f - (b - 80.0f) * 0.005f;
        // Fades out over 50 units, from 1 at 80 to 0 at 130; both halo models share the value.
        o[kHalo01] = b < 130.0f ? 1.0f - (b - 80.0f) * 0.02f : 0.0f;
        o[kHalo02] = o[kHalo01];
        advance.fill(true);
    }
    advance[kOnda01] = true;
    // Stays hidden until 160, is full at 185 and then falls over the last 95 units by 0.55, so it
    // ends at 0.45 and not at 0.
    o[kNubes01] = b < 160.0f ? 0.0f : b < 185.0f ? (b - 160.0f) * 0.04f : 1.0f - (b - 185.0f) * 0.010526316f * 0.55f;
    advance[kNubes01] = true;
    for (int i = 0; i < kModelCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        CMorphObject* morph = GetMorph(i);
        if (advance[k] && morph && m_step > 0) {
            const std::uint16_t before = morph->GetCurrentFrame();
            morph->UpdateByDelta(static_cast<std::uint32_t>(m_step), true);
            // Going back to the loop frame means the cycle ran past its end.
            if (morph->GetCurrentFrame() < before) m_pastEnd[k] = true;
        }
        float opacity = o[k];
        // A model whose cycle has run out is hidden until the next rewind or reset. kTallo02 is
        // the exception: it stays visible, 0.01 lower, for example 0.69 in place of 0.7.
        if (m_pastEnd[k]) opacity = i == kTallo02 ? std::max(opacity - 0.01f, 0.0f) : 0.0f;
        m_opacity[k] = opacity;
        if (CDynamicObject* object = ObjectOf(m_models[k])) object->SetAlpha(opacity);
    }
}

void CMANGlobeBomb::ComputeGlow() {
    const float b = GetTimeline();
    if (b < 80.0f) {
        m_glowSize = 0.0f;
        m_glowAlpha = 0;
        // The flash grows from 0.2 to 0.8 between 70 and 80, while its alpha is full by the
        // middle: at 75, e is 0.5, the size 0.5 and the alpha 255.
        if (b >= 70.0f) {
            const float e = Clamp01((b - 70.0f) * 0.1f);
            m_glowSize = 0.2f + 0.6f * e;
            const float e2 = Clamp01(2.0f * e);
            m_effect[1] = 0.9f * e2;
            m_effect[2] = 1.0f;
            m_glowAlpha = static_cast<int>(255.0f * e2);
        }
        m_effect[0] = b * 0.0125f * 0.7f;
    } else {
        // k runs from 0 at 80 to 1 at 280. At k = 0 the size is 0.8, the first effect value 0.7
        // and the second 0.9, where the branch above ends, so these join without a jump. At 180, k
        // is 0.5 and the alpha 255 * 0.25, cut to 63.
        const float k = (b - 80.0f) * 0.005f;
        m_glowSize = 0.8f - 0.35555553f * k;
        m_effect[2] = 40.0f;
        m_effect[1] = 0.65f * (1.0f - k) + 0.25f;
        m_effect[0] = 0.7f * (1.0f - k);
        m_glowAlpha = static_cast<int>(255.0f * Clamp01((1.0f - k) * (1.0f - k)));
    }
}

void CMANGlobeBomb::RenderGlow(const T_GlobeFrameView& frame) {
    if (!m_active) return;
    ComputeGlow();
    m_lastEye = frame.eye;
    // The sprite stands 16% of the way from the eye to the blast, so a size of 0.8 covers as much
    // of the view as 5 would at the blast itself. Size and anchor are set before the device test,
    // so the getters are valid without one.
    m_glowAnchor = frame.eye + (m_blastPoint - frame.eye) * 0.16f;
    if (!HasDevice() || m_glowSize <= 0.0f) return;
    TRefPtr<CTexture> texture = CResourceWrapper::GetInstancePtr()->GetTexture(m_glowTexture);
    if (!texture) return;
    m_sprite = std::make_unique<C_Sprite3D>();
    m_sprite->Init(m_glowSize, m_glowSize, 0.0f, 0.0f, 1.0f, 1.0f, 0, texture.Get(), 1);
    m_sprite->SetAnchor(C_Sprite3D::ANCHOR_CENTRE);
    m_sprite->SetPosition(m_glowAnchor);
    // Alpha goes in the top byte over plain white: 63 gives 0x3FFFFFFF.
    m_sprite->SetColor((static_cast<std::uint32_t>(m_glowAlpha) << 24) | 0x00FFFFFFu);
    C_Video* video = C_Video::GetInstancePtr();
    // Drawn without the depth test, so that nearer parts of the globe do not cut into the glow.
    video->SetZEnable(false);
    m_sprite->Render(false);
    video->SetZEnable(true);
    m_sprite.reset();
}

// Pass 0 uses only the strength, and other values use only the two parameters. They come from the
// last RenderGlow, so a pass that runs earlier in the frame shows the values of the previous one.
// The bloom is unfrozen just for this call and left frozen afterwards.
void CMANGlobeBomb::ScreenEffectPass(int pass) {
    if (!m_active) return;
    korvex::ISceneManager* scene = GetCurrentSceneManager();
    if (!scene || !HasDevice()) return;
    scene->SetBloomFrozen(false);
    if (pass == 0) {
        scene->SetBloomStrength(m_effect[0]);
        scene->SetBloomParamA(0.0f);
        scene->SetBloomParamB(0.0f);
    } else {
        scene->SetBloomStrength(0.0f);
        scene->SetBloomParamA(m_effect[1]);
        scene->SetBloomParamB(m_effect[2]);
    }
    scene->RenderBloom();
    scene->SetBloomFrozen(true);
}

void CMANGlobeBomb::Render() { Render(nullptr); }

void CMANGlobeBomb::DrawModel(int model, int blendMode, int flags, float colour) {
    if (m_opacity[static_cast<std::size_t>(model)] <= 0.0f) return;
    CMorphObject* morph = GetMorph(model);
    if (!morph) return;
    // Recorded before the device test, so the list holds what would be drawn even without a
    // device.
    m_draws.push_back({model, blendMode, flags, colour});
    if (!HasDevice()) return;
    T_MorphPass pass;
    pass.materialIndex = kDirectDrawSlot;
    pass.blendMode = blendMode;
    pass.flags = static_cast<std::uint32_t>(flags);
    morph->RenderPass(pass);
}

void CMANGlobeBomb::Render(CLuzDir* light) {
    // Cleared before the active test, so a stopped effect reports no draws.
    m_draws.clear();
    if (!m_active) return;
    korvex::ISceneManager* scene = GetCurrentSceneManager();
    SceneLightSlots* slots = scene ? scene->GetLightSlots() : nullptr;
    if (HasDevice()) C_Video::GetInstancePtr()->ResetRenderStates();
    if (slots) {
        slots->m_currentSlot = 1;
        // A light given by the caller wins; the light of slot 1 only fills in for null.
        if (!light) light = slots->GetLight(1);
    }
    // The models below change the ambient and the light that the scene shares, so the old values
    // are kept here and put back at the end.
    const vector3<float> savedAmbient = slots ? slots->GetAmbient(1) : vector3<float>{};
    const vector3<float> savedLight = light ? light->GetDiffuse() : vector3<float>{};
    const vector3<float> savedSecond = light ? light->GetSecondColour() : vector3<float>{};
    float colour = 1.0f;
    // Gives light and ambient the same grey and keeps it for the draw list. It affects the draws
    // that follow, so the order of the calls below matters.
    auto setColour = [&](float c) {
        colour = c;
        if (light) light->SetLightColour(c, c, c);
        if (slots) slots->SetAmbient({c, c, c}, 1);
    };
    setColour(1.0f);
    DrawModel(kOnda01, 0, 1, colour);
    DrawModel(kTallo01, 1, 1, colour);
    DrawModel(kTallo02, 1, 1, colour);
    // The second pass over the same model is lit by its own opacity, so it darkens as the model
    // fades: at 200 on the timeline kTallo01 has opacity 0.5 and is lit with grey 0.5. kHongo01 is
    // treated the same way further down.
    setColour(m_opacity[kTallo01]);
    DrawModel(kTallo01, 5, 3, colour);
    setColour(1.0f);
    DrawModel(kBase01, 1, 1, colour);
    DrawModel(kHongo01, 1, 1, colour);
    DrawModel(kHongo02, 1, 1, colour);
    setColour(m_opacity[kHongo01]);
    DrawModel(kHongo01, 5, 3, colour);
    setColour(1.0f);
    // The dimmer light covers only kNubes01 and kHalo01; kHalo02 is drawn at full light again.
    setColour(0.8f);
    DrawModel(kNubes01, 1, 1, colour);
    DrawModel(kHalo01, 1, 1, colour);
    setColour(1.0f);
    DrawModel(kHalo02, 1, 1, colour);
    if (HasDevice()) C_Video::GetInstancePtr()->ResetRenderStates();
    if (slots) slots->SetAmbient(savedAmbient, 1);
    if (light) {
        light->SetLightColour(savedLight.x, savedLight.y, savedLight.z);
        // Written after the main colour, so the saved second colour stands whatever the call
        // before it sets.
        light->SetLightSecondColour(savedSecond.x, savedSecond.y, savedSecond.z);
    }
}
