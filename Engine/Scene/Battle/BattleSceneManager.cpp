/*
 * Runs a battle scene: it owns the field, the trees and one render entry per drawable object, and
 * draws the frame as a fixed series of passes. Objects are registered through AddObject and
 * survive a loss of the device objects, while the entries made from them are destroyed and built
 * again with the device. Each Render first sorts the entries into per-frame lists by distance,
 * water level, depth slice and morph content, and the passes then walk those lists. The lists hold
 * plain pointers into the master list, so an entry must leave them before it is destroyed. Passes
 * share the light slot, the render states and the option flags, which is why many of them set or
 * reset these around their draws. IntersectRay answers picking and sight tests against terrain,
 * water and object boxes.
 */
#include "Engine/Scene/Battle/BattleSceneManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "Comun/DataFile.h"
#include "Comun/DataFileManager.h"
#include "Engine/Effects/CloudSystem.h"
#include "Engine/Effects/TracerRenderer.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/DeviceDraws.h"
#include "Engine/Render/EffectQueue.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/Light.h"
#include "Engine/Scene/LightSlots.h"
#include "Engine/Scene/ModelShaders.h"
#include "Engine/Scene/RenderEntry.h"
#include "Engine/Scene/SceneCulling.h"
#include "Engine/Scene/Sprite3D.h"
#include "Engine/Scene/EnvironmentSet.h"
#include "Engine/Terrain/Field.h"
#include "Engine/Terrain/TerrainSnippet.h"
#include "Engine/Terrain/SpeedTreeInterface.h"
#include "Engine/Terrain/TerrainGrass.h"
#include "Services/GameTimer.h"
#include "Engine/Terrain/TreeObjectsLoader.h"
#include "Services/Log.h"
#include "Services/Profiler.h"

namespace battle {

// The names stand in the order of the Pass values, so a pass added to the enumeration needs its
// name at the same position here. A value outside the table gives "?".
const char* PassName(Pass pass) {
    static const char* const names[] = {
        "Sky",         "TreeLOD",    "ShadowClear",  "Slice4",          "TerrainSlice",    "ShadowCascade",
        "Slice3",      "Slice2",     "Slice1",       "Grass",           "Unsliced",        "UnslicedTerrain",
        "Terrain",     "WaterRefraction", "WaterReflection", "WaterSurface", "Decals",     "Trees",
        "Glow",        "LensFlare",  "WaterDepth",   "Translucent",     "Particles",       "Clouds",
        "Propellers",  "Tracers",    "Sprites",      "Weather",         "PathPaint",       "Overlay",
    };
    const int i = static_cast<int>(pass);
    return i >= 0 && i < static_cast<int>(sizeof names / sizeof names[0]) ? names[i] : "?";
}

}  // namespace battle

using namespace battle;

namespace {

// The light slot the scene draws with, and the one the clouds use.
constexpr int kSceneLightSlot = 1;
// DrawClouds selects this slot and goes back to the scene's slot when it has drawn.
constexpr int kCloudLightSlot = 2;
// Entry draw passes (material slots): shadow casters, the scene.
constexpr int kCasterPass = MESH_SLOT_SHADOWMAP;
constexpr int kScenePass = MESH_SLOT_LIT;

// Removes in constant time by moving the last element into the gap, so the order of the list is
// not kept. The iterator must point at an element, not at the end.
template <typename T>
void SwapRemove(std::vector<T>& list, typename std::vector<T>::iterator it) {
    *it = std::move(list.back());
    // When the removed element is the last one it was just moved onto itself, which leaves a
    // pointer or a unique_ptr unchanged, and this line then drops it.
    list.pop_back();
}

// Null until the video exists and has been created; callers take that as a sign to skip their
// device work.
C_Video* ReadyVideo() {
    C_Video* video = C_Video::PeekInstance();
    return video && video->IsCreated() ? video : nullptr;
}

}  // namespace

// The five numbers are also kept in m_record, whose last one, the object draw distance, limits
// what BuildFrameLists lets through. The empty later passes are put in place at once because the
// code calls m_later without testing it.
CSceneManager::CSceneManager(float a, float b, float c, float d, float objectDrawDistance)
    : korvex::ISceneManager(a, b, c, d, objectDrawDistance),
      m_record{a, b, c, d, objectDrawDistance},
      m_later(std::make_unique<ILaterPasses>()) {
    // While a battle scene lives, the fields build their water as the battle water effect.
    CWaterReflection::InstallWaterFactory();
    if (GetEffectQueue()) GetEffectQueue()->SetHost(&m_particleBatch);
    RestoreDeviceObjects();
    // Level 1 and 100 agree with the distance table in SetGrassQuality; CreateField hands the
    // distance on to the grass.
    m_treeQuality = 1;
    m_grassQuality = 1;
    m_grassDistance = 100.0f;
}

// The effect queue is unhooked first because its host, m_particleBatch, is a member and dies with
// the scene. The device objects go while the field still exists, since releasing them also takes
// the light slots away from the field.
CSceneManager::~CSceneManager() {
    if (GetEffectQueue()) GetEffectQueue()->SetHost(nullptr);
    ReleaseDeviceObjects();
    DeleteField();
    CWaterReflection::UninstallWaterFactory();
    ReleasePostProcess();
    m_registered.clear();
    m_plainObjects.clear();
}

void CSceneManager::SetLaterPasses(std::unique_ptr<ILaterPasses> passes) {
    // Null puts the empty passes back, so m_later stays usable without a test.
    m_later = passes ? std::move(passes) : std::make_unique<ILaterPasses>();
}

void CSceneManager::Trace(Pass pass, int argument) {
    // The device's draw count is noted when a pass begins, so the difference between two
    // neighbouring records is what was drawn between them.
    if (m_tracing) m_trace.push_back({pass, argument, DeviceDrawCalls()});
}

// ---- Registration

SceneRenderEntry* CSceneManager::MakeEntry(CDynamicObject* object, int extra) {
    // The entry is held locally until it has been built; if Build fails it is freed here, and
    // neither the master list nor the culling has seen it.
    auto entry = std::make_unique<SceneRenderEntry>(object, extra);
    object->ClearTerrainFlag();
    if (!entry->Build()) return nullptr;
    entry->ShareMaterials();
    entry->SetState(1);
    SceneRenderEntry* raw = entry.get();
    m_master.push_back(std::move(entry));
    // The culling keeps only a raw pointer, so RemoveObject and DestroyEntries take the entry out
    // of it before they free it.
    if (m_culling) m_culling->AddEntry(raw);
    return raw;
}

bool CSceneManager::AddObject(CDynamicObject* object, int kind, int extra) {
    // A null object is logged and added to no list, yet the answer is still true.
    if (!object) {
        ZR_LOG(LOG_LEVEL_ERROR, "CSceneManager::AddObject", "Objeto nulo");
        return true;
    }
    if (kind == kKindEntry || kind == kKindEntryNoTerrain) {
        // The registration outlives the entry: RestoreDeviceObjects goes through this list to
        // build entries again after the old ones were destroyed.
        m_registered.push_back({object, kind, extra});
        // Entries exist only while the device objects do; the restore builds the others.
        if (m_deviceObjects) MakeEntry(object, extra);
    } else if (kind == kKindPlain) {
        // Plain objects get no entry, so BuildFrameLists does not see them; they can still be
        // found through the pick list.
        object->ClearTerrainFlag();
        m_plainObjects.push_back(object);
    }
    // Objects of every kind become candidates for IntersectRay, which asks each one whether it can
    // be picked.
    GetPickObjects().push_back(object);
    return true;
}

// Undoes one AddObject: each list loses the first match only, so an object added twice has to be
// removed twice. An object that is not found is no error.
bool CSceneManager::RemoveObject(CDynamicObject* object, int kind) {
    if (kind == kKindEntry || kind == kKindEntryNoTerrain) {
        auto it = std::find_if(m_master.begin(), m_master.end(),
                               [&](const auto& e) { return e && e->GetObject() == object; });
        if (it != m_master.end()) {
            SceneRenderEntry* entry = it->get();
            // The culling must forget the entry while it still exists; the entry is destroyed a
            // few lines below.
            if (m_culling) m_culling->RemoveEntry(entry);
            // No per-frame list may keep pointing at it.
            ForEachFrameList([entry](std::vector<SceneRenderEntry*>& list) {
                list.erase(std::remove(list.begin(), list.end(), entry), list.end());
            });
            entry->ReleaseGlowSprites();
            // The move frees the entry, so the raw pointer taken above is dead from here on.
            SwapRemove(m_master, it);
        }
        auto reg = std::find_if(m_registered.begin(), m_registered.end(),
                                [&](const Registration& r) { return r.object == object; });
        // Without this the next RestoreDeviceObjects would build an entry for an object that was
        // removed. Here the order of registration is kept.
        if (reg != m_registered.end()) m_registered.erase(reg);
    } else if (kind == kKindPlain) {
        auto it = std::find(m_plainObjects.begin(), m_plainObjects.end(), object);
        if (it != m_plainObjects.end()) SwapRemove(m_plainObjects, it);
    }
    // The pick list is searched whatever the kind is, just as AddObject fills it whatever the kind
    // is.
    std::vector<CDynamicObject*>& pick = GetPickObjects();
    auto it = std::find(pick.begin(), pick.end(), object);
    if (it != pick.end()) SwapRemove(pick, it);
    return true;
}

// ---- The field

bool CSceneManager::LoadField(const char* folder, const char* mapName, int width, int height, const char* fileName,
                              float xzScale, float yScale) {
    // Reads a file of 16-bit height samples, turns them into floats and passes them to
    // CreateField. A failure up to that call leaves the current field as it was.
    if (!folder || !mapName || !fileName || width <= 0 || height <= 0) {
        ZR_LOG(LOG_LEVEL_ERROR, "CSceneManager::LoadField", "Parametros de campo no validos");
        return false;
    }
    // The folder must end with its separator, because the map name is joined straight onto it.
    const std::string path = std::string(folder) + mapName + "\\" + fileName;
    // The map number is the first three decimal digits of the path; its pack holds the file.
    int map = -1;
    // The first three digits in a row win, wherever they stand: "Maps\012\h.raw" gives 0 * 100 + 1
    // * 10 + 2 = 12. Digits in the folder part would be taken before those of the map name.
    for (std::size_t i = 0; i + 2 < path.size(); ++i)
        if (std::isdigit(static_cast<unsigned char>(path[i])) && std::isdigit(static_cast<unsigned char>(path[i + 1])) &&
            std::isdigit(static_cast<unsigned char>(path[i + 2]))) {
            map = (path[i] - '0') * 100 + (path[i + 1] - '0') * 10 + (path[i + 2] - '0');
            break;
        }
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<std::uint8_t> bytes;
    CDataFile file;
    // With no number in the path no pack is selected, and the file is opened by its path alone.
    const int slot = map >= 0 ? CDataFileManager::GetMapPackIndex(map) : -1;
    if (slot >= 0) file.SelectPack(slot, 1);
    if (file.Open(path.c_str())) {
        const std::int32_t size = file.GetSize();
        const std::uint8_t* data = file.GetData();
        // The bytes are copied out so that nothing below depends on the file after it is closed.
        if (size > 0 && data) bytes.assign(data, data + size);
        file.Close();
    } else {
        file.CloseIfOpen();
        ZR_LOG(LOG_LEVEL_ERROR, "CSceneManager::LoadField", "No se puede abrir %s", path.c_str());
        return false;
    }
    // Each sample takes two bytes, so a 257 x 257 field needs 132098. A shorter file is refused,
    // including one that gave no data at all; bytes beyond the needed ones are ignored.
    if (bytes.size() < count * 2) {
        ZR_LOG(LOG_LEVEL_ERROR, "CSceneManager::LoadField", "%s: %zu bytes, %d x %d muestras necesitan %zu",
               path.c_str(), bytes.size(), width, height, count * 2);
        return false;
    }
    std::vector<float> heights(count);
    // Samples are unsigned with the low byte first, in steps of 0.02. The bytes 0x10 0x27 make
    // 10000, a height of 200, and the highest possible sample, 65535, is about 1310.7.
    for (std::size_t i = 0; i < count; ++i)
        heights[i] = static_cast<float>(bytes[2 * i] | (static_cast<unsigned>(bytes[2 * i + 1]) << 8)) * 0.02f;
    return CreateField(folder, mapName, width, height, heights.data(), xzScale, yScale);
}

bool CSceneManager::CreateField(const char* folder, const char* mapName, int width, int height, const float* heights,
                                float xzScale, float yScale) {
    // The old field goes before anything is checked, so a failed call leaves the scene with no
    // field. The rest of the class tests m_field for that case.
    DeleteField();
    if (!heights || width <= 0 || height <= 0) {
        ZR_LOG(LOG_LEVEL_ERROR, "CSceneManager::CreateField", "Alturas no validas");
        return false;
    }
    // The new field becomes the scene's only after Load succeeds; until then an early return
    // destroys it.
    auto field = std::make_unique<CFieldROAM>();
    if (folder) field->SetMapsFolder(folder);
    field->SetLightSlots(GetLightSlots());
    // The field leaves its shadow switch off; the battle's terrain takes the cascades' shadows (a
    // frame without shadow maps hands it a matrix that shadows nothing).
    field->SetCastShadows(true);
    if (!field->Load(mapName ? mapName : "", static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                     heights, xzScale, yScale, kInitialWaterHeight))
        return false;
    m_field = std::move(field);
    // The map field is a plain pointer to the object owned here, and DeleteField takes it back.
    SetMapField(m_field.get());
    m_waterHeight = m_field->GetWaterLevel();
    // The grass is drawn as far as this scene's grass setting says.
    S3D::TerrainGrass::SetGrassDistance(m_grassDistance);
    return true;
}

void CSceneManager::DeleteField() {
    if (!m_field) return;
    // The shared pointer is cleared only while it still names this field, so a field set by
    // someone else stays in place.
    if (GetMapField() == m_field.get()) SetMapField(nullptr);
    m_field.reset();
}

void CSceneManager::SetWaterHeight(bool apply, float height) {
    // With apply false the call changes nothing. While a field exists, Render overwrites this
    // height with the field's own level each frame.
    if (apply) m_waterHeight = height;
}

// ---- Settings

void CSceneManager::SetGrassQuality(int quality) {
    m_grassQuality = quality;
    // The table does not rise with the level: level 1 sees farthest with 100, then come 2 with 50,
    // 3 with 20 and 0 with 10. A level outside 0 to 3 is stored but keeps the earlier distance.
    static constexpr float kDistances[4] = {10.0f, 100.0f, 50.0f, 20.0f};
    if (quality >= 0 && quality < 4) m_grassDistance = kDistances[quality];
    S3D::TerrainGrass::SetGrassDistance(m_grassDistance);
}

// Height of one black band, at most 15 percent of the viewport when the letterbox value is 1: for
// 720 rows that is 108, and Render leaves the middle 504 rows open. The test is written so that a
// NaN also gives 0.
int CSceneManager::LetterboxBand(int viewportHeight) const {
    if (!(m_letterbox > 0.0f)) return 0;
    return static_cast<int>(m_letterbox * static_cast<float>(viewportHeight) * 0.15f);
}

void CSceneManager::SetSunPosition(float x, float y, float z) {
    m_sunPosition = vector3<float>{x, y, z};
    // The flare has to follow each change of the sun; the first placement sets it up and later
    // ones only move it.
    PlaceLensFlare();
}

// The array must hold six values. DrawClouds passes the first three and the last three to the
// cloud generator as two separate groups.
void CSceneManager::SetCloudParameters(int count, const float sizes[6]) {
    m_cloudInt = count;
    for (int i = 0; i < 6; ++i) m_cloudParameters[i] = sizes[i];
}

// ---- Device objects

void CSceneManager::ForEachFrameList(const std::function<void(std::vector<SceneRenderEntry*>&)>& f) {
    // Every per-frame list of entries has to be visited here. ClearFrameLists and RemoveObject
    // both rely on it, and a list left out would keep pointers to destroyed entries.
    f(m_aboveWater);
    f(m_belowWater);
    for (auto& list : m_casters) f(list);
    for (auto& list : m_castersB) f(list);
    for (auto& list : m_sliceA) f(list);
    for (auto& list : m_sliceB) f(list);
    f(m_visibleA);
    f(m_visibleB);
    f(m_nearReflection);
}

void CSceneManager::ClearFrameLists() {
    ForEachFrameList([](std::vector<SceneRenderEntry*>& list) { list.clear(); });
}

void CSceneManager::DestroyEntries() {
    // The per-frame lists point into the entries: they go first, so no later step walks them.
    ClearFrameLists();
    // The culling holds raw pointers to the entries, so they are taken out of it before the master
    // list frees them.
    if (m_culling)
        for (const auto& entry : m_master)
            if (entry) m_culling->RemoveEntry(entry.get());
    for (const auto& entry : m_master)
        if (entry) entry->ReleaseGlowSprites();
    m_master.clear();
}

void CSceneManager::ReleasePostProcess() {
    m_postProcess.Release(*this);
}

void CSceneManager::LoadPostProcess() {
    m_postProcess.LoadShaders(*this);
}

// Gives up what depends on the device but keeps the registrations and the field, so that
// RestoreDeviceObjects can build the rest again.
bool CSceneManager::ReleaseDeviceObjects() {
    DeletePathPainter();
    // The next battle's first cloud pass generates a new layer.
    CloudSystem::DestroyInstance();
    // This has to come before the culling is reset below, because the entries are taken out of it
    // one by one.
    DestroyEntries();
    if (SceneLightSlots* slots = GetLightSlots()) {
        // The field has its own pointer to the slots and must let go of it before they are
        // deleted.
        if (m_field) m_field->SetLightSlots(nullptr);
        delete slots;
        SetLightSlots(nullptr);
    }
    ReleasePostProcess();
    m_lensFlare.Release();
    ReleaseDevicePasses();
    if (m_trees) {
        m_trees->ReleaseTrees();
        m_trees.reset();
    }
    if (CResourceManager* resources = GetResourceManager()) resources->ReleaseBattleResources();
    m_culling.reset();
    SetBloomParamA(0.0f);
    // From now on AddObject only registers; the entries follow with the next restore.
    m_deviceObjects = false;
    return korvex::ISceneManager::ReleaseDeviceObjects();
}

bool CSceneManager::RestoreDeviceObjects() {
    // The constructor calls this with nothing to release, and it also copes with a call that had
    // no release before it: old entries, slots and trees are dropped as their replacements are
    // made.
    DestroyEntries();
    // The culling must exist before the loop below, since MakeEntry adds each new entry to it.
    m_culling = std::make_unique<SceneCulling>();
    // Deleting a null pointer is harmless, so the first call needs no test. The field gets the new
    // slots right after, before anything can use the old address.
    delete GetLightSlots();
    SetLightSlots(new SceneLightSlots());
    if (m_field) m_field->SetLightSlots(GetLightSlots());
    CreateTreeManager();
    m_treeAnimation = true;
    // Treating the shadow map as drawn makes a first frame without shadows clear it, unless
    // post-processing is off as well.
    m_shadowMapsDrawn = true;
    LoadPostProcess();
    m_night = false;
    // A fresh save area holds no constants yet: nothing is written back until a frame saved them.
    std::memset(m_vertexConstants, 0, sizeof m_vertexConstants);
    m_vertexConstantsSaved = false;
    // The frame driver presents from the sixth frame after new device objects, counted from 0.
    SetFrameCounter(0);
    m_deviceObjects = true;
    // Objects that stay registered get their entries again.
    for (const Registration& r : m_registered) MakeEntry(r.object, r.extra);
    RestoreDevicePasses();
    PlaceLensFlare();
    return korvex::ISceneManager::RestoreDeviceObjects();
}

void CSceneManager::CreateTreeManager() {
    // The trees are released explicitly before the new manager replaces the old one, as
    // ReleaseDeviceObjects does too.
    if (m_trees) m_trees->ReleaseTrees();
    m_trees = std::make_unique<SpeedTreeInterface>();
    m_trees->InitBattleTrees();
    // Trees placed before the device objects were rebuilt join the new forest.
    CTreeObjectsLoader::RestoreAll();
}

void CSceneManager::EnsureHDRTarget() {
    m_postProcess.EnsureTargets(*this);
}

// ---- Update

void CSceneManager::Update(unsigned int elapsedMs) {
    // Moves the scene on by the elapsed milliseconds; nothing is drawn here. The option flags
    // tested below are the ones last stored, normally by the previous Render.
    korvex::ISceneManager::Update(elapsedMs);
    if (m_treeAnimation) {
        if (m_trees) m_trees->AdvanceWind(static_cast<float>(elapsedMs));
        m_later->UpdateTrees(elapsedMs);
    }
    if (m_field) m_field->UpdateGrass();
    UpdateLensFlare(elapsedMs);
    if (!(GetRenderOptions() & kNoClouds)) {
        if (CloudSystem* clouds = CloudSystem::PeekInstance()) clouds->Update(elapsedMs);
        m_later->DriftClouds(elapsedMs);
    }
    // Changes to the culling are gathered and handled once per update instead of at each added or
    // removed entry.
    if (m_culling && m_culling->IsDirty()) m_culling->RebuildIfDirty();
}

// ---- The frame lists

void CSceneManager::BuildFrameLists() {
    // Chooses what this frame draws. An entry must be in state 1, visible and near enough, and
    // then goes into the lists for its side of the water, its morph content and its depth slices.
    C_Camera* camera = GetCamera();
    if (m_culling && camera) m_culling->ComputeVisibility(camera, GetFrameCounter());
    // The lists must be emptied before they are filled, or entries from the last frame would be
    // drawn again.
    ClearFrameLists();
    std::copy(std::begin(kSliceSplits), std::end(kSliceSplits), m_sliceSplits);
    const bool slices = !(GetRenderOptions() & kNoShadowMaps);
    const float drawDistance = m_record[4];
    for (const auto& holder : m_master) {
        SceneRenderEntry* entry = holder.get();
        if (!entry) continue;
        CDynamicObject* object = entry->GetObject();
        if (!object) continue;
        // MakeEntry sets state 1, so an entry takes part from its first frame unless its state or
        // the object's flag was changed.
        if (entry->GetState() != 1 || !object->IsVisibleFlag()) continue;
        vector3<float> boxMax, boxMin;
        object->GetBoundingBox(boxMax, boxMin);
        float distance = 0.0f;
        if (camera) {
            T_BBox2 box;
            box.max = boxMax;
            box.min = boxMin;
            camera->TestBoxNearPlane(box, &distance);
        }
        object->SetCameraDistance(distance);
        // A draw distance of zero or less means no limit. An entry exactly at the limit is
        // dropped, and the negated comparison drops a NaN distance too.
        if (drawDistance > 0.0f && !(distance < drawDistance)) continue;
        if (!(distance < object->GetLODThreshold(5))) continue;
        object->SelectLOD();
        const int record = entry->SelectRecord();
        // The box is read a second time, after the detail level and record were chosen, so that
        // the water test below uses the box as it is now.
        object->GetBoundingBox(boxMax, boxMin);

        const bool above = boxMin.y > m_waterHeight;
        const bool below = boxMax.y < m_waterHeight;
        // An entry that crosses or touches the surface goes into both lists. With water at 10, a
        // box from 8 to 12 is in both, one from 11 to 15 only above, and one from 2 to 9 only
        // below.
        if (!below) m_aboveWater.push_back(entry);
        if (!above) m_belowWater.push_back(entry);

        const bool morphObject = object->GetObjectType() == OBJ_MORPH;
        // Morph objects go only into list B. An object that merely has some morph pieces goes into
        // both, because the A passes and the B passes draw different parts of it. A negative
        // record is looked up as record 0.
        const bool inB = morphObject || entry->HasMorphPieces(std::max(record, 0));
        if (inB) m_visibleB.push_back(entry);
        if (!morphObject) m_visibleA.push_back(entry);
        if (!below && distance < kNearReflection) m_nearReflection.push_back(entry);
        if (slices) ClassifyIntoSlices(entry, object->GetCastShadow());
    }
    // An entry that sits in both lists counts twice in this sum, while the maximum looks at list A
    // alone.
    m_stats.visibleEntries += m_visibleA.size() + m_visibleB.size();
    m_stats.maxVisible = std::max<std::uint32_t>(m_stats.maxVisible, static_cast<std::uint32_t>(m_visibleA.size()));
}

// Files one visible entry under the depth slices it touches, and under the matching shadow
// cascades if it casts. Slices count from 0 here, while DrawSlice counts from 1.
void CSceneManager::ClassifyIntoSlices(SceneRenderEntry* entry, bool castsShadows) {
    CDynamicObject* object = entry->GetObject();
    const bool morphObject = object->GetObjectType() == OBJ_MORPH;
    const bool inB = morphObject || entry->HasMorphPieces(std::max(entry->GetCurrentRecord(), 0));
    auto put = [&](int slice) {
        if (!morphObject) m_sliceA[slice].push_back(entry);
        if (inB) m_sliceB[slice].push_back(entry);
        // Slices past the cascade count have no caster list, so the range must be tested before
        // indexing.
        if (castsShadows && slice < kCascadeCount) {
            if (!morphObject) m_casters[slice].push_back(entry);
            if (inB) m_castersB[slice].push_back(entry);
        }
    };
    // Very large entries skip the depth test and go into the three nearest slices, so that they
    // cast into each of those cascades.
    if (entry->GetBoxDiagonal() > kLargeEntryDiagonal) {
        for (int s = 0; s < 3; ++s) put(s);
        return;
    }
    C_Camera* camera = GetCamera();
    if (!camera) return;
    T_BBox2 box;
    object->GetBoundingBox(box.max, box.min);
    // Slice s covers the depths from[s] to to[s]. The slices meet without gaps, and the last one
    // runs to the largest float.
    const float from[4] = {0.0f, m_sliceSplits[0], m_sliceSplits[1], m_sliceSplits[2]};
    const float to[4] = {m_sliceSplits[0], m_sliceSplits[1], m_sliceSplits[2], 3.4028235e38f};
    for (int s = 0; s < 2; ++s) {
        const int hit = camera->ClassifyBoxDepth(box, from[s], to[s]);
        if (hit == BOX_OUTSIDE) continue;
        put(s);
        // A box wholly within one slice cannot touch the next. One that only crosses the slice
        // goes on to be tested against the following ones.
        if (hit == BOX_INSIDE) return;
    }
    // Of the two farthest slices an entry gets just one: a box that touches the third is not filed
    // under the fourth, even if it reaches into it.
    if (camera->ClassifyBoxDepth(box, from[2], to[2]) != BOX_OUTSIDE) {
        put(2);
        return;
    }
    if (camera->ClassifyBoxDepth(box, from[3], to[3]) != BOX_OUTSIDE) put(3);
}

// ---- Draws

void CSceneManager::ActivateSceneLight(bool enableLights) {
    SceneLightSlots* slots = GetLightSlots();
    if (!slots) return;
    slots->m_currentSlot = kSceneLightSlot;
    // The slot must be chosen before it is activated. Activate takes the opposite sense of this
    // method's argument, so asking for lights passes false.
    slots->Activate(!enableLights);
}

// Draws one kind of piece for each entry of a list. The light and render states are the caller's
// business, except that DrawList picks the light by pass.
void CSceneManager::DrawEntries(const std::vector<SceneRenderEntry*>& list, int drawKind, int pass) {
    if (GetRenderOptions() & kNoObjects) return;
    for (SceneRenderEntry* entry : list) {
        switch (drawKind) {
        case 0: entry->DrawOpaquePlain(pass); break;
        case 1: entry->DrawAlphaTested(pass); break;
        case 2: entry->DrawGlow(pass); break;
        case 3: entry->DrawOpaqueMorph(pass); break;
        case 4: entry->DrawBloom(pass); break;
        // The glow sprites get a fixed 0 and do not depend on the pass.
        case 5: entry->DrawGlowSprites(0); break;
        case 6: entry->DrawTranslucentMorph(pass); break;
        case 7: entry->DrawPropeller(pass); break;
        default: continue;
        }
        // Counts the entries asked to draw, not the device's draw calls; an unknown kind is
        // skipped before it reaches this line.
        ++m_stats.entryDraws;
    }
}

void CSceneManager::DrawList(int pass, const std::vector<SceneRenderEntry*>& list, int drawKind) {
    // Pass 1 runs without the scene's lights, passes 2 and 3 with them; any other pass keeps the
    // light that is already active.
    if (pass == 1) ActivateSceneLight(false);
    else if (pass == 2 || pass == 3) ActivateSceneLight(true);
    DrawEntries(list, drawKind, pass);
}

// Takes a slice from 1, the nearest, to 4; the lists and the pass names are indexed from 0, hence
// the minus one. Terrain comes first, then the objects, then the grass.
void CSceneManager::DrawSlice(int slice, int pass, bool exterior) {
    static constexpr Pass kSlicePass[4] = {Pass::Slice1, Pass::Slice2, Pass::Slice3, Pass::Slice4};
    Trace(kSlicePass[slice - 1], pass);
    BeginSlice(slice);
    DrawSliceTerrain(slice, exterior);
    // The light is chosen after the terrain draw, so the objects do not depend on what that draw
    // left active.
    ActivateSceneLight(true);
    // Kind 0 draws the plain opaque pieces of list A and kind 3 the morph pieces of list B; an
    // object filed in both needs both calls.
    DrawEntries(m_sliceA[slice - 1], 0, pass);
    DrawEntries(m_sliceB[slice - 1], 3, pass);
    // Grass is drawn with the nearest slice only.
    if (slice == 1 && !(GetRenderOptions() & kNoGrass) && m_field) {
        Trace(Pass::Grass);
        m_field->RenderGrass(0, 0);
    }
    EndSlice();
}

void CSceneManager::DrawTrees(int pass) {
    if (GetRenderOptions() & kNoTrees) return;
    Trace(Pass::Trees, pass);
    // The states are reset on both sides: the trees start from known ones, and what they change
    // does not reach the next pass.
    if (C_Video* video = ReadyVideo()) video->ResetRenderStates();
    const std::uint32_t flags = GetRenderOptions();
    if (m_trees) DrawForest(pass);
    m_later->DrawTrees(pass, m_treeFlag, m_treePartMask, !(flags & kNoForest1), !(flags & kNoForest2));
    if (C_Video* video = ReadyVideo()) video->ResetRenderStates();
}

void CSceneManager::DrawForest(int pass) {
    C_Video* video = ReadyVideo();
    SceneLightSlots* slots = GetLightSlots();
    if (slots) {
        // With no current light the forest keeps the light it was last given.
        if (const CLuzDir* light = slots->GetCurrentLight()) {
            // The forest's frame has z reversed; its light direction comes with x and y negated.
            const vector3<float>& d = light->GetDirection();
            const vector3<float>& c = light->GetDiffuse();
            const vector3<float>& a = slots->GetAmbient(kSceneLightSlot);
            const float direction[3] = {-d.x, -d.y, d.z};
            const float colour[3] = {c.x, c.y, c.z};
            const float ambient[3] = {a.x, a.y, a.z};
            m_trees->SetLight(direction, colour, ambient, 1.0f);
        }
    }
    // The climate decides the forest's lighting values: "Jungle" has its own set and every other
    // climate shares the second.
    const bool jungle = CEnvironmentSetsManager::GetInstancePtr()->GetCurrentSetId() == "Jungle";
    const float values[3] = {jungle ? 0.05f : 0.1f, jungle ? 0.2f : 0.16f, jungle ? 0.32f : 0.35f};
    m_trees->SetForestLighting(values, jungle ? 0.89f : 0.9f);
    if (video) {
        const float* fog = video->GetFog();
        // The fog colour sits at positions 2 to 4 of the array, behind the two values passed on
        // separately; the fourth component is fixed at 1.
        const float colour[4] = {fog[2], fog[3], fog[4], 1.0f};
        m_trees->SetFog(fog[0], fog[1], colour);
    }
    // The distances come from Render's tree step. The two forest switches below are turned off
    // there for the cascades and set from the flags for the visible trees.
    m_trees->SetLodDistances(m_treeNear, m_treeFar);
    m_trees->SetNormalMapping(m_forest1);
    m_trees->SetSelfShadow(m_forest2);
    if (slots) {
        // Same effect as ActivateSceneLight(true), so the trees are drawn under the scene's
        // lights.
        slots->m_currentSlot = kSceneLightSlot;
        slots->Activate(false);
    }
    m_trees->PrepareRenderStates(0);
    // The shadow pass draws the shadow techniques (the mask carries their bit).
    m_trees->Render(0, pass, static_cast<unsigned int>(m_treePartMask));
    m_trees->RestoreCullMode();
}

// Draws the cloud layer under its own light slot. It needs a field, because the layer is generated
// from the field's water level.
void CSceneManager::DrawClouds(int argument) {
    if (GetRenderOptions() & kNoClouds) return;
    Trace(Pass::Clouds, argument);
    SceneLightSlots* slots = GetLightSlots();
    if (slots) {
        slots->m_currentSlot = kCloudLightSlot;
        slots->Activate(false);
    }
    if (!m_field) return;
    C_Camera* camera = GetCamera();
    const vector3<float> eye = camera ? camera->GetPosition() : vector3<float>{0.0f, 0.0f, 0.0f};
    C_Video* video = C_Video::PeekInstance();
    float ambient[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // A copy of the global shader colour is kept and written back after the draws, so that a
    // change made by a cloud pass does not tint what follows.
    if (video) std::memcpy(ambient, video->GetShaderColor(), sizeof ambient);
    CloudSystem* clouds = CloudSystem::GetInstance();
    clouds->Generate(m_cloudInt, m_field->GetWaterLevel(),
                     {m_cloudParameters[0], m_cloudParameters[1], m_cloudParameters[2]},
                     {m_cloudParameters[3], m_cloudParameters[4], m_cloudParameters[5]});
    if (slots && slots->GetCurrentLight()) {
        const vector3<float> d = slots->GetCurrentLightDirection();
        const float direction[4] = {d.x, d.y, d.z, 1.0f};
        const float sun[4] = {m_sunPosition.x, m_sunPosition.y, m_sunPosition.z, 1.0f};
        // The last argument is true only for pass 0; Render passes 3, which makes it false there.
        clouds->Render(direction, sun, eye, argument == 0);
    }
    m_later->DrawClouds(argument, eye);
    if (video) std::memcpy(video->GetShaderColor(), ambient, sizeof ambient);
    if (slots) {
        // The scene's slot comes back, because the passes after the clouds expect its light.
        slots->m_currentSlot = kSceneLightSlot;
        slots->Activate(false);
    }
}

// RenderAll draws the direct effects at once and leaves those marked as sorted to the queue, which
// draws them afterwards. The queue is emptied first so that nothing from an earlier pass is drawn
// again.
void CSceneManager::DrawParticles() {
    if (GetRenderOptions() & kNoParticles) return;
    CProfileScope scope("Render y Proceso de Sistemas de Partículas");
    Trace(Pass::Particles);
    // Effects drawn straight from the keeper batch their billboards like the sorted ones (the
    // queue's own batch draws what the keeper's holds before it begins).
    m_particleBatch.BeginParticleBatch(1, GetWireframe());
    GetEffectQueue()->Clear();
    GetEffectKeeper()->RenderAll();
    GetEffectQueue()->Render();
    m_particleBatch.EndParticleBatch();
}

void CSceneManager::SaveVertexConstants() {
    C_Video* video = ReadyVideo();
    if (!video) return;
    // The registers are read from the device itself. The flag is set only when the read succeeds,
    // so RestoreVertexConstants cannot write back an area that was never filled.
    if (SUCCEEDED(video->GetDevice()->GetVertexShaderConstantF(0, m_vertexConstants[0], kVertexConstantCount)))
        m_vertexConstantsSaved = true;
}

void CSceneManager::RestoreVertexConstants() {
    // Only what was saved from the device goes back: an empty save area would zero every register.
    C_Video* video = ReadyVideo();
    if (!video || !m_vertexConstantsSaved) return;
    video->SetVertexShaderConstantF(0, m_vertexConstants[0], kVertexConstantCount);
}

// ---- The frame

void CSceneManager::Render(unsigned int flags) {
    // Draws the whole frame. Nothing is drawn without a created video or without a camera. The
    // order of the passes matters, since later ones blend over the colour and depth left by
    // earlier ones.
    m_night = false;
    m_lastRenderFlags = flags;
    if (m_tracing) m_trace.clear();
    C_Video* video = ReadyVideo();
    if (!video) return;
    // Both draw counters are read before the first pass. At the end the larger of the two
    // differences is added to the statistics: 40 from the video layer and 55 from the device count
    // as 55.
    const int drawsBefore = video->GetDrawCallsThisScene();
    const std::uint64_t deviceDrawsBefore = DeviceDrawCalls();

    // Letterbox, and the one-time ordering of the master list by address.
    const VideoRect& viewport = video->GetViewport();
    const int band = LetterboxBand(viewport.height);
    if (band > 0) video->SetScissorRect(viewport.x, viewport.y + band, viewport.width, viewport.height - 2 * band);
    static bool sorted = false;
    if (!sorted) {
        std::sort(m_master.begin(), m_master.end(), [](const auto& a, const auto& b) { return a.get() < b.get(); });
        sorted = true;
    }

    // With the override on, the HDR setting decides about the glow and the caller's bit is
    // ignored. This must happen before the flags are stored, because the passes read them back
    // through GetRenderOptions.
    if (GetHdrOverride()) flags = GetHdrAllowed() ? (flags & ~kNoGlow) : (flags | kNoGlow);
    SetRenderOptions(flags);
    C_Camera* camera = GetCamera();
    if (!camera) {
        ZR_LOG(LOG_LEVEL_NORMAL, "ISceneManager::Render", "ISceneManager::Render(): No hay camara inicializada");
        // The letterbox scissor has to be lifted on this early way out too, or it would go on
        // clipping later draws.
        if (band > 0) video->DisableScissor();
        return;
    }
    camera->UpdateAndApply();
    GetEffectQueue()->Clear();
    video->SetWireframe(GetWireframe());
    CResourceManager* resources = GetResourceManager();
    if (resources) resources->SetBlankPixelShader(GetWireframe());

    if (m_field) {
        m_field->UpdateVisibility(camera);
        // The grass wind advances once a frame; the grass passes below draw without animating.
        m_field->BeginGrassFrame();
        m_field->SetLightSlots(GetLightSlots());
        // The level must be up to date before BuildFrameLists, which compares each box with it.
        SetWaterHeight(true, m_field->GetWaterLevel());
    }
    BuildFrameLists();
    // The objects' programs read the shadow matrices of this scene's cascades.
    m_cascadedShadows.InstallEnvironment();

    // Decides whether the particles come before or after the clouds. With a layer at 300, a camera
    // at 300 or higher draws the particles first and the layer over them; a lower camera draws the
    // layer first.
    m_aboveClouds = !(camera->GetPosition().y < CloudSystem::GetInstance()->GetLayerAltitude());

    SceneLightSlots* slots = GetLightSlots();
    if (slots)
        if (const CLuzDir* light = slots->GetCurrentLight()) m_savedLightColour = light->GetDiffuse();
    const float c31[4] = {kDepthWindow[0], kDepthWindow[1], 0.0f, 0.0f};
    video->SetPixelShaderConstantF(31, c31, 1);
    // The sky is tinted by the global shader colour, which the light slots write: the scene's slot
    // sets it before the first sky of a run, not whatever was drawn before.
    ActivateSceneLight(false);

    // The sky is drawn here only in frames without glow, and only if the caller did not turn this
    // early sky off.
    if ((flags & kNoGlow) && !(flags & kNoSkyFirst)) {
        Trace(Pass::Sky);
        RenderSkybox(2);
        video->ResetRenderStates();
    }

    if (!(flags & kNoTrees)) {
        // Detail distances for the trees by quality: 50 to 150 unless one of the levels 1 to 3
        // below replaces them.
        float nearD = 50.0f, farD = 150.0f;
        if (m_treeQuality == 1) nearD = 50.0f, farD = 250.0f;
        else if (m_treeQuality == 2) nearD = 0.0f, farD = 100.0f;
        else if (m_treeQuality == 3) nearD = 0.0f, farD = 0.0f;
        // Looking down pushes both distances out by up to 80. At quality 1 with a direction y of
        // -0.5 each grows by 40, giving 90 and 290.
        if (camera->GetDirection().y < 0.0f) {
            nearD += -80.0f * camera->GetDirection().y;
            farD += -80.0f * camera->GetDirection().y;
        }
        m_treeNear = nearD;
        m_treeFar = farD;
        Trace(Pass::TreeLOD);
        if (m_trees) m_trees->Cull(1200.0f);
        m_later->UpdateTreeLOD(nearD, farD, 1200.0f);
    }

    const bool exterior = !(flags & kNoExterior);
    if (!(flags & kNoShadowMaps)) {
        // The cascades draw the trees' shadow techniques, without top billboards; the two dense
        // climates cast their fronds too.
        m_forest1 = m_forest2 = false;
        CEnvironmentSetsManager* sets = CEnvironmentSetsManager::GetInstancePtr();
        // The climate is read just below, so a default set is activated when none is current.
        if (!sets->GetCurrentSet()) sets->ActivateSet("Humid");
        const std::string& climate = sets->GetCurrentSetId();
        // The two masks differ only in bit 0x4, which adds the fronds.
        m_treePartMask = climate == "Jungle" || climate == "Desert" ? 0x30000f : 0x30000b;
        ComputeSliceBoxes();
        ClearShadowMap();
        // The slices run from far to near, and each cascade is drawn right before the slice with
        // the same number. The farthest slice has no cascade and is drawn straight after the
        // clear. The exterior terrain goes only with slices 4 and 3.
        DrawSlice(4, kScenePass, exterior);
        DrawTerrainSlice(5);
        DrawShadowCascade(3);
        DrawSlice(3, kScenePass, exterior);
        DrawTerrainSlice(4);
        DrawShadowCascade(2);
        DrawSlice(2, kScenePass, false);
        DrawTerrainSlice(3);
        DrawShadowCascade(1);
        DrawSlice(1, kScenePass, false);
        m_shadowMapsDrawn = true;
    } else {
        // Clears what the last shadowed frame left in the map. The flag goes down on the next
        // line, so later unshadowed frames do not repeat the clear.
        if (!(flags & kNoPostProcess) && m_shadowMapsDrawn) ClearShadowMap();
        m_shadowMapsDrawn = false;
        DrawUnshadowed((flags & kNoPostProcess) != 0);
    }

    if (!(flags & kNoTerrain)) {
        // The terrain itself was drawn with the slices (or the unsliced pass), shadowed.
        if (m_field) Trace(Pass::Terrain);
        video->ResetRenderStates();
        // The water pictures are made before the surface that shows them, with fresh states in
        // between.
        DrawWaterPasses();
        video->ResetRenderStates();
        DrawWaterSurface();
        video->ResetRenderStates();
    }

    if (!video->IsWireframe() && !(flags & kNoDecals)) {
        video->ResetRenderStates();
        // The water pictures used other cameras, so the scene camera is invalidated first and its
        // matrices are then really applied again.
        camera->Invalidate();
        camera->UpdateAndApply();
        // The water pictures drew the ground through their mirrored cameras, which the terrain's
        // camera still holds: the decals are seen through the scene's.
        if (m_field) m_field->UseSceneCamera(camera);
        Trace(Pass::Decals);
        const float waterLevel = m_field ? m_field->GetWaterLevel() : m_waterHeight;
        S3D::TerrainSnippet::SetWaterLevel(waterLevel);
        S3D::TerrainSnippet::RenderAll();
        m_later->DrawDecals(waterLevel);
        video->ResetRenderStates();
    }

    DrawTerrainSlice(0);
    // The cascades left their own part mask and turned both forest switches off. The visible trees
    // need the four low part bits without the shadow bits, and the switches as the flags say.
    m_treeFlag = true;
    m_treePartMask = 15;
    m_forest1 = !(flags & kNoForest1);
    m_forest2 = !(flags & kNoForest2);
    DrawTrees(0);

    if (!(flags & kNoPostProcess)) {
        if (!(flags & kNoGlow)) {
            RunGlowPostProcess();
        } else {
            // Without the glow chain the flare is drawn straight onto the frame at full intensity.
            video->ResetRenderStates();
            Trace(Pass::LensFlare);
            DrawLensFlare(1.0f);
        }
    }

    if (!(flags & kNoTerrain)) DrawWaterDepth();

    DrawTranslucent();

    if (m_aboveClouds) {
        video->ResetRenderStates();
        // The vertex constants are put aside around the particles, because effect programs may
        // overwrite registers that later draws rely on.
        SaveVertexConstants();
        DrawParticles();
        RestoreVertexConstants();
    }
    DrawClouds(3);
    // DrawClouds can return with the cloud slot still selected when there is no field, so the
    // scene's slot is chosen again here.
    ActivateSceneLight(true);
    if (!(flags & kNoObjects)) {
        Trace(Pass::Propellers);
        DrawEntries(m_visibleA, 7, kScenePass);
    }
    if (!(flags & kNoTracers)) {
        Trace(Pass::Tracers);
        TracerRenderer::GetInstance()->Render();
    }
    video->ResetRenderStates();
    Trace(Pass::Sprites);
    RenderSprite3DList();
    // The other half of the choice made above: exactly one of the two places draws the particles
    // in a frame.
    if (!m_aboveClouds) {
        SaveVertexConstants();
        DrawParticles();
        RestoreVertexConstants();
    }
    if (!(flags & kNoWeather)) {
        video->ResetRenderStates();
        video->ResetRenderStates();
        Trace(Pass::Weather);
        m_weather.UpdateAndDraw(static_cast<std::uint32_t>(GetCurrentContextTime()),
                                m_field ? m_field->GetWaterLevel() : m_waterHeight);
    }
    video->ResetRenderStates();
    DrawPathPaint();
    Trace(Pass::Overlay);
    RenderVideoOverlay();
    // The scissor stays on through the overlay, so the letterbox applies to that as well.
    video->DisableScissor();
    // Pairs with InstallEnvironment above, so the shadow matrices are in place only while this
    // scene draws.
    m_cascadedShadows.RemoveEnvironment();
    IncrementFrameCount();

    ++m_stats.frames;
    // The device's own count takes in the draws made on it directly (the forest's); a device that
    // keeps none leaves the video layer's.
    m_stats.drawCalls += std::max(static_cast<std::uint64_t>(std::max(0, video->GetDrawCallsThisScene() - drawsBefore)),
                                  DeviceDrawCalls() - deviceDrawsBefore);
}

// Stands in for the four slices when shadow maps are off: terrain, grass and objects are drawn
// once for all depths, from the visible lists instead of the slice lists.
void CSceneManager::DrawUnshadowed(bool terrainMode8) {
    const std::uint32_t flags = GetRenderOptions();
    DrawTerrainSlice(terrainMode8 ? 6 : 0);
    Trace(Pass::UnslicedTerrain, terrainMode8 ? 6 : 1);
    DrawUnslicedTerrain(terrainMode8 ? 6 : 1, !(flags & kNoExterior));
    if (!(flags & kNoGrass) && m_field) {
        Trace(Pass::Grass);
        m_field->RenderGrass(0, 0);
    }
    Trace(Pass::Unsliced);
    ActivateSceneLight(true);
    DrawEntries(m_visibleA, 0, kScenePass);
    DrawEntries(m_visibleB, 3, kScenePass);
}

void CSceneManager::DrawTranslucent() {
    C_Video* video = ReadyVideo();
    if (!video) return;
    video->ResetRenderStates();
    // The alpha test is on for this pass alone and is turned off again at the end, also when
    // objects are disabled.
    video->SetAlphaTest(true);
    ActivateSceneLight(true);
    if (!(GetRenderOptions() & kNoObjects)) {
        Trace(Pass::Translucent);
        // As in the opaque passes, list A and list B need different kinds: 1 for the alpha-tested
        // pieces and 6 for the translucent morph pieces.
        DrawEntries(m_visibleA, 1, kScenePass);
        DrawEntries(m_visibleB, 6, kScenePass);
    }
    video->SetAlphaTest(false);
}

void CSceneManager::DrawPathPaint() {
    if (GetRenderOptions() & kNoPathPaint) return;
    Trace(Pass::PathPaint);
    // The replaceable passes paint first, then the scene's own path painter, which does nothing
    // until one was made and has meshes.
    m_later->DrawPathPaint();
    DrawPathPainter();
}

// ---- Statistics

void CSceneManager::LogStatistics() const {
    // Before the first frame the sums are divided by 1, so the averages come out as 0 instead of
    // dividing by zero.
    const double frames = m_stats.frames ? static_cast<double>(m_stats.frames) : 1.0;
    C_Log::GetInstancePtr()->LogNormal(
        LOG_OUT_FILE,
        "Estadisticas de batalla: %llu frames, %.1f llamadas de dibujo por frame, %.1f entidades visibles por "
        "frame, maximo %u",
        static_cast<unsigned long long>(m_stats.frames), static_cast<double>(m_stats.drawCalls) / frames,
        static_cast<double>(m_stats.visibleEntries) / frames, m_stats.maxVisible);
}

// ---- Picking

namespace {

// The slab test of a ray against a box; the entry distance along the (unit) direction.
bool RayHitsBox(const vector3<float>& origin, const vector3<float>& direction, const vector3<float>& boxMax,
                const vector3<float>& boxMin, float* distance, vector3<float>* normal) {
    // Narrows the stretch of the ray that lies inside the box, one axis at a time. From the origin
    // along +x, a box from 5 to 7 in x and around 0 in y and z gives 5 and 7: distance 5, normal
    // (-1, 0, 0).
    float tNear = -3.4028235e38f, tFar = 3.4028235e38f;
    int axis = -1;
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    const float lo[3] = {boxMin.x, boxMin.y, boxMin.z};
    const float hi[3] = {boxMax.x, boxMax.y, boxMax.z};
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these two faces never crosses them: it misses if it starts outside
        // them, and otherwise this axis sets no limit. This also avoids dividing by almost zero.
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return false;
            continue;
        }
        float t1 = (lo[i] - o[i]) / d[i], t2 = (hi[i] - o[i]) / d[i];
        // A negative direction meets the upper face first, so the two crossings are put in order.
        if (t1 > t2) std::swap(t1, t2);
        // The axis entered last is the face that is hit, and it gives the normal.
        if (t1 > tNear) tNear = t1, axis = i;
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return false;
    }
    // The whole box lies behind the origin. An origin inside the box passes this test and gets
    // distance 0.
    if (tFar < 0.0f) return false;
    *distance = std::max(tNear, 0.0f);
    *normal = vector3<float>{0.0f, 0.0f, 0.0f};
    // The normal points against the ray's direction on the axis that was hit.
    if (axis == 0) normal->x = d[0] > 0 ? -1.0f : 1.0f;
    else if (axis == 1) normal->y = d[1] > 0 ? -1.0f : 1.0f;
    else if (axis == 2) normal->z = d[2] > 0 ? -1.0f : 1.0f;
    return true;
}

}  // namespace

// The ray holds the direction first and the origin second. The answer is 0 for nothing, 1 for
// terrain, 2 for water, 3 for an object and -1 for a null result; on 0 the point and normal are
// not written.
int CSceneManager::IntersectRay(const vector3<float> ray[2], float maxDistance, RayResult* result,
                                const RayMask& mask, const CDynamicObject* exclude) {
    if (!result) return -1;
    result->set = 1;
    // The distance starts at the limit and shrinks with each hit, so the water and object tests
    // replace an earlier hit only with a nearer one.
    result->distance = maxDistance;
    result->object = nullptr;
    int kind = 0;
    const vector3<float>& direction = ray[0];
    const vector3<float>& origin = ray[1];
    if ((mask.tests & 1) && m_field) {
        vector3<float> hit, normal;
        if (m_field->IntersectRay(ray, maxDistance, &hit, &normal)) {
            const float dx = hit.x - origin.x, dy = hit.y - origin.y, dz = hit.z - origin.z;
            result->point = hit;
            result->normal = normal;
            // The distance is measured from the hit point, so it is in world units even if the
            // direction is not of unit length.
            result->distance = std::sqrt(dx * dx + dy * dy + dz * dz);
            kind = 1;
        }
    }
    // A ray almost level with the water is skipped, since the division below needs a slope.
    if ((mask.tests & 2) && m_field && m_field->GetWater() && std::fabs(direction.y) > 1e-12f) {
        // Here t counts in lengths of the direction and is scaled to world units afterwards. From
        // height 30 to water at 10 with direction (0, -2, 0), t is 10 and the distance 20. A
        // negative t means the water lies behind the origin.
        const float t = (m_waterHeight - origin.y) / direction.y;
        const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
        const float distance = t * length;
        if (t >= 0.0f && distance < result->distance && distance < maxDistance) {
            result->point = vector3<float>{origin.x + direction.x * t, m_waterHeight, origin.z + direction.z * t};
            result->normal = vector3<float>{0.0f, 1.0f, 0.0f};
            result->distance = distance;
            kind = 2;
        }
    }
    if (mask.tests & 4) {
        const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
        // The box test needs a unit direction, and one of zero length cannot be scaled to that, so
        // the objects are then left out.
        if (length > 0.0f) {
            const vector3<float> unit{direction.x / length, direction.y / length, direction.z / length};
            for (CDynamicObject* object : GetPickObjects()) {
                // The excluded object lets a caller shoot a ray from inside its own box without
                // hitting itself.
                if (!object || object == exclude || !object->IsPickable()) continue;
                vector3<float> boxMax, boxMin, normal;
                object->GetBoundingBox(boxMax, boxMin);
                float distance = 0.0f;
                if (!RayHitsBox(origin, unit, boxMax, boxMin, &distance, &normal)) continue;
                // Both comparisons are strict, so of two boxes at the same distance the one
                // earlier in the pick list stays.
                if (!(distance < result->distance) || !(distance < maxDistance)) continue;
                result->point = vector3<float>{origin.x + unit.x * distance, origin.y + unit.y * distance,
                                               origin.z + unit.z * distance};
                result->normal = normal;
                result->distance = distance;
                result->object = object;
                kind = 3;
            }
        }
    }
    return kind;
}
