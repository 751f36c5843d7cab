/*
 * Keeps a battle's debris in a fixed pool of pieces, cloned from prototype models as they are
 * thrown. Groups of model numbers are requested beforehand; Init then rebuilds the pool, seeds the
 * random numbers from the battle seed and loads the groups, so a request has to come before it.
 * CreateElements and CreateGroupElements put pieces out through Spawn, ApplyBlast pushes or breaks
 * them, and Update steps them. Pieces that explode are gathered during the stepping and go off
 * after it, because they throw new pieces into the same pool. Scene, ground and effects are
 * reached through a replaceable services object.
 */
#include "Rts/RTSPhysicElementsManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Comun/FixedDataManager.h"
#include "Comun/PhysicElementGroups.h"
#include "Config/Config.h"
#include "Engine/Effects/VisualEffectsManager.h"
#include "Engine/Effects/VisualFXManager.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/ModelExists.h"
#include "Engine/Scene/ModelShaders.h"
#include "Engine/Scene/Primitives.h"
#include "Platform/Win32/Win32.h"
#include "Rts/BattleConstants.h"
#include "Rts/Mapa.h"
#include "Rts/ModelMasters.h"
#include "Engine/Scene/ModelPackScope.h"
#include "Rts/ObjectManager.h"
#include "Rts/UnitGroundMark.h"
#include "Rts/UnitSounds.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"
#include "Services/Profiler.h"

namespace {

constexpr float kTiny = 0.00001f;
constexpr float kTwoPi = 6.2831855f;
// Blast reach: model 36 breaks within 6, everything else is thrown within 10, at most at 15.
constexpr float kBreakReach = 6.0f;
constexpr float kPushReach = 10.0f;
constexpr float kPushFactor = 1.5f;
constexpr float kMaxBlastSpeed = 15.0f;
constexpr int kExplosionKind = 9;
constexpr int kTrailEffect = 18;
constexpr std::int32_t kTrailLifetime = 15000;
constexpr int kSplashKind = 3;
constexpr std::int32_t kEffectFadeMs = 100;
// Scenario object types whose tables name a debris group.
constexpr int kTypeBuilding = 0, kTypeElement = 1, kTypeTrench = 7, kTypeBridge = 9;
// The pictures of the unit pieces lie with the units' shared pictures.
constexpr int kUnitTexturePack = 32;

class CBattlePhysicElementServices final : public IRTSPhysicElementServices {};
CBattlePhysicElementServices g_battleServices;
IRTSPhysicElementServices* g_services = nullptr;

CVisualFXManager* DebrisFX() { return CVisualFXManager::IsCreated() ? CVisualFXManager::GetInstancePtr() : nullptr; }

// A set bit switches a feature off: both options on give 0, normal mapping off alone gives 1,
// specular off alone 2, both off 3.
int TextureFlags() {
    const C_Config* config = C_Config::GetInstancePtr();
    return (config->ENABLE_NORMAL_MAPPING ? 0 : 1) | (config->SPECULAR_MAPPING ? 0 : 2);
}

const char* TextureFolder(int model) {
    if (model < CRTSPhysicElementsManager::kFirstUnitModel) return "RTS\\Textures\\PhysicElements\\";
    return CRTSGroundMark::UsesLowDetailTextures() ? "RTS\\Textures\\Units_Low\\" : "RTS\\Textures\\Units\\";
}

// An orthonormal frame whose second axis is the unit direction d.
void FrameAround(const vector3<float>& d, vector3<float>& x, vector3<float>& z) {
    // The helper must not be nearly parallel to d, or the cross product would shrink towards zero:
    // d = (1, 0, 0) takes the z axis, d = (0, 1, 0) the x axis.
    const vector3<float> helper = std::fabs(d.x) < 0.9f ? vector3<float>{1.0f, 0.0f, 0.0f} : vector3<float>{0.0f, 0.0f, 1.0f};
    x = Cross(d, helper);
    Normalize(x, vector3<float>{1.0f, 0.0f, 0.0f});
    z = Cross(x, d);
    Normalize(z, vector3<float>{0.0f, 0.0f, 1.0f});
}

}  // namespace

// ---- The battle's world

float IRTSPhysicElementServices::GetGroundHeight(float x, float z) {
    return C_Mapa::GetInstancePtr()->GetTerrainHeight(x, z);
}

bool IRTSPhysicElementServices::GetWaterLevel(float& level) {
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    // A map without a live field has no water to fall into.
    if (!map->GetField()) return false;
    level = map->GetWaterHeight();
    return true;
}

korvex::ISceneManager* IRTSPhysicElementServices::AddToScene(CDynamicObject* model) {
    return modelmasters::AddToScene(model);
}

void IRTSPhysicElementServices::RemoveFromScene(CDynamicObject* model, korvex::ISceneManager* scene) {
    modelmasters::RemoveFromScene(model, scene);
}

void IRTSPhysicElementServices::Splash(const vector3<float>& position) {
    if (!CVisualEffectsManager::IsCreated()) return;
    const vector3<float> zero{};
    CreateVisualEffect(-1, kSplashKind, position, position, zero, zero, zero, 0, 1.0f, 0xFFFFFFFFu, nullptr);
}

void IRTSPhysicElementServices::PlaySound3D(int sound, const vector3<float>& position) {
    RTSUnitSounds::Sounds().PlaySound3D(sound, position);
}

void IRTSPhysicElementServices::Explode(const vector3<float>& position, int kind) {
    if (!CVisualEffectsManager::IsCreated()) return;
    T_ExplosionRequest request;
    request.position = position;
    request.kind = kind;
    request.damaging = true;
    CVisualEffectsManager::GetInstancePtr()->CreateExplosion(request);
}

std::int32_t IRTSPhysicElementServices::StartTrail(const vector3<float>& position) {
    CVisualFXManager* fx = DebrisFX();
    // -1 means no trail; MoveEffect and EndEffect skip negative handles, so a piece can hold -1
    // without testing for it.
    if (!fx) return -1;
    const vector3<float> up{0.0f, 1.0f, 0.0f}, zero{};
    return fx->CreateEffect(-1, kTrailEffect, &position, &up, &zero, &zero, &zero, kTrailLifetime, 1.0f, 0xFFFFFFFFu,
                            true);
}

void IRTSPhysicElementServices::MoveEffect(std::int32_t handle, const vector3<float>& position) {
    if (CVisualFXManager* fx = DebrisFX(); fx && handle >= 0) fx->SetEffectTransform(handle, &position);
}

void IRTSPhysicElementServices::EndEffect(std::int32_t handle, std::int32_t fadeMs) {
    if (CVisualFXManager* fx = DebrisFX(); fx && handle >= 0) fx->StopEffect(handle, fadeMs);
}

// ---- The manager

CRTSPhysicElementsManager::CRTSPhysicElementsManager()
    : m_groups(kGroupCount), m_prototypes(kModelCount), m_groupFiles(kGroupCount), m_random(0u, 0u, 0u) {}

CRTSPhysicElementsManager::~CRTSPhysicElementsManager() {
    // The pieces go before the prototypes they were cloned from.
    for (auto& element : m_pool)
        if (element && !element->IsFree()) element->Release(Services());
    m_pool.clear();
}

// The pointer is not owned and one pointer serves all instances, so the object must outlive its
// use here, the destructor included. Null brings the battle's own services back.
void CRTSPhysicElementsManager::SetServices(IRTSPhysicElementServices* services) { g_services = services; }

IRTSPhysicElementServices& CRTSPhysicElementsManager::Services() { return g_services ? *g_services : g_battleServices; }

void CRTSPhysicElementsManager::Init() {
    const std::uint32_t now = static_cast<std::uint32_t>(GetContextTime(TIME_CONTEXT_BATTLE));
    for (auto& element : m_pool)
        if (element && !element->IsFree()) element->Release(Services());
    m_pool.clear();
    m_pool.reserve(kPoolSize);
    for (int i = 0; i < kPoolSize; ++i) m_pool.push_back(std::make_unique<CRTSPhysicElement>(now));
    // Every battle throws its debris from the same first slot and the same numbers.
    m_lastSlot = -1;
    const std::uint32_t seed = RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr()->GetBattleSeed() : 0u;
    m_random.SetState(seed, 0x50455045u, 0x9E3779B9u);
    // This draw is part of the sequence: adding or dropping one shifts every debris number that
    // follows.
    m_random.Mix();
    m_ticks.Reset();
    m_exploding.clear();
    // With the option off the pool exists but no group is loaded here, so throws find an empty
    // group and end there.
    if (!C_Config::GetInstancePtr()->LOAD_PHYSIC_ELEMENTS) return;
    // Emptied so that OnStartElement, which loads a model only into an empty slot, reads each one
    // anew. The pieces cloned from them were released above.
    for (auto& prototype : m_prototypes) prototype.reset();
    LoadGroups();
}

void CRTSPhysicElementsManager::RequestGroup(int group) {
    if (group < 0 || group >= kGroupCount) {
        ZR_LOG(LOG_LEVEL_WARNING, "CRTSPhysicElementsManager::RequestGroup", "Debris group %d outside 0..%d: skipped",
               group, kGroupCount - 1);
        return;
    }
    m_requested.push_back(group);
}

void CRTSPhysicElementsManager::RequestObjectGroup(int scenarioType, int model) {
    if (!RTSObjectManager::IsCreated()) return;
    const RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
    switch (scenarioType) {
        case kTypeBuilding:
            if (const T_BuildingMaster* master = objects->GetBuildingMaster(model))
                RequestGroup(physicgroups::BuildingGroup(master->debrisGroup));
            break;
        case kTypeElement:
        case kTypeTrench:
        case kTypeBridge:
            if (const T_ScenarioElementMaster* master = objects->GetScenarioElementMaster(model))
                RequestGroup(physicgroups::ElementGroup(master->debrisGroup));
            break;
        default: break;
    }
}

void CRTSPhysicElementsManager::RequestUnitGroup(int unitModel) {
    if (const TF_RTSUnit* record = CFixedDataManager::GetInstancePtr()->GetUnitData(unitModel))
        RequestGroup(physicgroups::UnitGroup(record->idPEGroup));
}

// The common groups are loaded first, then the requested ones that are still empty. A group
// requested three times is read once, unless its file yields no models, in which case it is read
// again for each request.
void CRTSPhysicElementsManager::LoadGroups() {
    for (int g = 0; g < kGroupCount; ++g) {
        m_groupFiles[static_cast<std::size_t>(g)] = physicgroups::GroupFileName(g);
        m_groups[static_cast<std::size_t>(g)].clear();
    }
    const std::uint32_t start = timeGetTime();
    {
        CModelPackScope packs(kTexturePack, kModelPack);
        auto load = [this](int g) {
            // The group number goes along as the user value, which is how OnStartElement knows the
            // group it fills.
            XmlParseFile(physicgroups::GroupFilePath(g).c_str(), g);
        };
        for (int g = physicgroups::kCommonFirst; g <= physicgroups::kCommonLast; ++g) load(g);
        for (const int g : m_requested)
            if (m_groups[static_cast<std::size_t>(g)].empty()) load(g);
    }
    char text[128];
    std::snprintf(text, sizeof text, "Tiempo total de carga de todos los physics elements: %u\n",
                  static_cast<unsigned>(timeGetTime() - start));
    DebugTrace(text);
}

// A model listed twice in a group is kept twice and so is picked more often by CreateElements:
// with ids 10, 10 and 11, model 10 comes up in about two throws of three. A missing id reads as -1
// and is skipped without a warning.
void CRTSPhysicElementsManager::OnStartElement(const char* name, const CXMLAttributes& attributes,
                                               std::int32_t userValue) {
    if (std::strcmp(name, "pelement_id") != 0) return;
    if (userValue < 0 || userValue >= kGroupCount) return;
    const int model = attributes.GetInt("id", -1);
    if (model < 0 || model >= kModelCount) {
        if (model != -1)
            ZR_LOG(LOG_LEVEL_WARNING, "CRTSPhysicElementsManager::OnStartElement",
                   "Debris model %d of group %s outside 0..1000: skipped", model,
                   physicgroups::GroupFileName(userValue));
        return;
    }
    // The number joins the group even if its model then fails to load; Spawn returns -1 for it
    // when it is picked. A failed model is tried again at its next mention.
    m_groups[static_cast<std::size_t>(userValue)].push_back(model);
    if (!m_prototypes[static_cast<std::size_t>(model)]) LoadModel(model);
}

void CRTSPhysicElementsManager::LoadModel(int model) {
    char path[96];
    std::snprintf(path, sizeof path, kModelPattern, model);
    std::unique_ptr<CDynamicObject> prototype;
    {
        // The unit pieces' pictures are the units' own.
        CModelPackScope textures(model >= kFirstUnitModel ? kUnitTexturePack : kTexturePack, -1);
        if (ModelFileExists(path)) prototype = modelmasters::ReadModelFile(path, TextureFolder(model));
    }
    if (!prototype) {
        ZR_LOG(LOG_LEVEL_WARNING, "CRTSPhysicElementsManager::LoadModel", "Debris model %s not loaded", path);
        return;
    }
    prototype->SetPosition(vector3<float>{0.0f, 0.0f, 0.0f});
    SetupModelShaders(prototype.get(), 1, TextureFlags(), nullptr);
    m_prototypes[static_cast<std::size_t>(model)] = std::move(prototype);
}

CDynamicObject* CRTSPhysicElementsManager::GetPrototype(int model) const {
    return model >= 0 && model < kModelCount ? m_prototypes[static_cast<std::size_t>(model)].get() : nullptr;
}

void CRTSPhysicElementsManager::SetPrototype(int model, std::unique_ptr<CDynamicObject> prototype) {
    if (model < 0 || model >= kModelCount) return;
    if (prototype) prototype->SetPosition(vector3<float>{0.0f, 0.0f, 0.0f});
    m_prototypes[static_cast<std::size_t>(model)] = std::move(prototype);
}

const std::vector<std::int32_t>& CRTSPhysicElementsManager::GetGroup(int group) const {
    static const std::vector<std::int32_t> kNone;
    return group >= 0 && group < kGroupCount ? m_groups[static_cast<std::size_t>(group)] : kNone;
}

const std::string& CRTSPhysicElementsManager::GetGroupFileName(int group) const {
    static const std::string kNone;
    return group >= 0 && group < kGroupCount ? m_groupFiles[static_cast<std::size_t>(group)] : kNone;
}

// The pointer is good until Init rebuilds the pool; a slot outside it gives null. A free slot
// still gives its element, so callers test IsFree.
const CRTSPhysicElement* CRTSPhysicElementsManager::GetElement(int slot) const {
    return slot >= 0 && slot < static_cast<int>(m_pool.size()) ? m_pool[static_cast<std::size_t>(slot)].get() : nullptr;
}

CRTSPhysicElement* CRTSPhysicElementsManager::GetElement(int slot) {
    return slot >= 0 && slot < static_cast<int>(m_pool.size()) ? m_pool[static_cast<std::size_t>(slot)].get() : nullptr;
}

int CRTSPhysicElementsManager::GetActiveCount() const {
    return static_cast<int>(std::count_if(m_pool.begin(), m_pool.end(), [](const auto& e) { return e && !e->IsFree(); }));
}

// The pool's elements stay, now free, and so do the requests and the records of throws and blasts;
// Reset drops the records. With the option off the prototypes and groups are kept as well.
void CRTSPhysicElementsManager::Clear() {
    for (auto& element : m_pool)
        if (element && !element->IsFree()) element->Release(Services());
    m_exploding.clear();
    if (!C_Config::GetInstancePtr()->LOAD_PHYSIC_ELEMENTS) return;
    for (auto& prototype : m_prototypes) prototype.reset();
    for (auto& group : m_groups) group.clear();
}

void CRTSPhysicElementsManager::Reset() {
    Clear();
    m_elements.clear();
    m_blasts.clear();
    m_elementCount = 0;
}

// ---- Throwing

int CRTSPhysicElementsManager::FindFreeSlot() const {
    const int size = static_cast<int>(m_pool.size());
    if (size == 0) return -1;
    // The search ends where it started from: the last slot used is not taken again at once.
    for (int probe = 0; probe < size; ++probe) {
        // Round robin from the slot after the last one: in a pool of 4 with last slot 1 the order
        // is 2, 3, 0. After Init m_lastSlot is -1, so the search begins at 0 and can reach the
        // whole pool.
        const int slot = ((m_lastSlot + 1 + probe) % size + size) % size;
        if (slot == m_lastSlot) break;
        if (m_pool[static_cast<std::size_t>(slot)]->IsFree()) return slot;
    }
    return -1;
}

// Takes a ready object or clones the model's prototype. Returns -1 with nothing put out when there
// is no model, a coordinate is not finite, the pool has no slot or the clone fails; an object
// handed in is then destroyed.
int CRTSPhysicElementsManager::Spawn(std::unique_ptr<CDynamicObject> object, int model, float x, float y, float z,
                                     bool snap, int state) {
    CDynamicObject* prototype = GetPrototype(model);
    if (!object && !prototype) return -1;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return -1;
    const int slot = FindFreeSlot();
    if (slot < 0) return -1;
    IRTSPhysicElementServices& services = Services();
    if (!object) {
        object = modelmasters::CloneModel(*prototype);
        if (!object) return -1;
    }
    CRTSPhysicElement& element = *m_pool[static_cast<std::size_t>(slot)];
    // The slot may still hold an effect of its last piece; it has to be faded out before the new
    // piece takes the slot.
    element.EndEffect(kEffectFadeMs, services);
    CDynamicObject* shown = object.get();
    korvex::ISceneManager* scene = services.AddToScene(shown);
    element.Attach(std::move(object), scene);
    if (shown->IsTransformValid() == false) shown->UpdateTransform();
    element.Start(slot, model, vector3<float>{x, y, z}, snap, state,
                  static_cast<std::uint32_t>(GetContextTime(TIME_CONTEXT_BATTLE)), services);
    // Moved only on success, so a failed throw does not shift the slots used by later ones.
    m_lastSlot = slot;
    return slot;
}

bool CRTSPhysicElementsManager::SetMotion(int slot, const vector3<float>& velocity, const vector3<float>& axis,
                                          float speed) {
    CRTSPhysicElement* element = GetElement(slot);
    if (!element || element->IsFree()) return false;
    vector3<float> a = axis;
    // A zero axis stays zero instead of being normalized; any other is made unit, so speed alone
    // sets the rate of the turn.
    if (a.Length() > 0.0f) Normalize(a, vector3<float>{});
    element->SetVelocity(velocity);
    element->SetSpin(a, speed);
    return true;
}

vector3<float> CRTSPhysicElementsManager::RandomAxis() {
    vector3<float> a;
    // Three separate statements fix the order of the draws; as arguments of one call their order
    // would be up to the compiler and the sequence could differ.
    a.x = m_random.GetRandomFloat(-1.0f, 1.0f);
    a.y = m_random.GetRandomFloat(-1.0f, 1.0f);
    a.z = m_random.GetRandomFloat(-1.0f, 1.0f);
    if (a.Length() > 0.0f) Normalize(a, vector3<float>{});
    return a;
}

void CRTSPhysicElementsManager::Record(const T_Elements& request) {
    if (request.count <= 0) return;
    // Drops the oldest record when the list is full. m_elementCount goes on counting the pieces
    // asked for, including those that found no slot.
    if (m_elements.size() >= kKeptRecords) m_elements.erase(m_elements.begin());
    m_elements.push_back(request);
    m_elementCount += request.count;
}

// Throws count pieces with models picked at random from the group. A request for at least one
// piece is recorded before the other tests, so it is noted even when the group is empty or not
// loaded.
void CRTSPhysicElementsManager::CreateElements(int count, int group, const vector3<float>& position,
                                               const vector3<float>& direction, float angle, float speed, float spread,
                                               int flags) {
    Record(T_Elements{count, group, position, direction, angle, speed, spread, flags});
    if (count <= 0 || group < 0 || group >= kGroupCount) return;
    const std::vector<std::int32_t>& models = m_groups[static_cast<std::size_t>(group)];
    if (models.empty() || m_pool.empty()) return;
    vector3<float> d = direction;
    Normalize(d, vector3<float>{0.0f, 1.0f, 0.0f});
    // The angle is the full opening of the cone; half of it is the largest tilt from d. Pi
    // therefore covers the half sphere around d, two pi the whole sphere.
    const float cone = std::fabs(angle);
    vector3<float> frameX, frameZ;
    if (cone >= kTiny) FrameAround(d, frameX, frameZ);
    const bool flat = flags == 1;
    for (int i = 0; i < count; ++i) {
        vector3<float> offset;
        offset.x = m_random.GetRandomFloat(-1.0f, 1.0f);
        offset.y = m_random.GetRandomFloat(-1.0f, 1.0f);
        offset.z = m_random.GetRandomFloat(-1.0f, 1.0f);
        if (flat) offset.y = 0.0f;
        // Made unit and then scaled, so pieces start on a sphere of radius spread, not inside it;
        // with the flat flag they start on a ring around the position.
        if (offset.Length() > 0.0f) Normalize(offset, vector3<float>{});
        offset = offset * spread;
        const int model = models[m_random.Mix() % models.size()];
        const vector3<float> at = position + offset;
        const int slot = Spawn(nullptr, model, at.x, at.y, at.z, false, CRTSPhysicElement::STATE_FLYING);
        // A piece that found no slot skips its motion draws, so the random sequence also depends
        // on how full the pool is.
        if (slot < 0) continue;
        vector3<float> along = d;
        if (cone >= kTiny) {
            const float azimuth = m_random.GetNormalizedRandomFloat() * kTwoPi;
            const float polar = m_random.GetNormalizedRandomFloat() * cone * 0.5f;
            const float lx = std::sin(polar) * std::cos(azimuth), ly = std::cos(polar), lz = std::sin(polar) * std::sin(azimuth);
            along = frameX * lx + d * ly + frameZ * lz;
        }
        const vector3<float> velocity = along * (speed * m_random.GetRandomFloat(0.5f, 1.5f));
        const vector3<float> axis = RandomAxis();
        const float spin = m_random.GetRandomFloat(-10.0f, 10.0f) * velocity.Length();
        SetMotion(slot, velocity, axis, spin);
    }
}

// Throws each model of the group once, unlike CreateElements, which picks at random; the first
// starts exactly at the origin and the others are scattered by radius.
void CRTSPhysicElementsManager::CreateGroupElements(int group, const vector3<float>& origin,
                                                    const vector3<float>& direction, float speed, float radius,
                                                    bool flat, bool noTrail) {
    if (group < 0 || group >= kGroupCount || m_pool.empty()) return;
    const std::vector<std::int32_t> models = m_groups[static_cast<std::size_t>(group)];
    _TQUATERNION turn;
    // A nearly vertical direction has no horizontal part to build the side axis from, so the turn
    // keeps its default value.
    if (!(std::fabs(direction.x) < kTiny && std::fabs(direction.z) < kTiny)) {
        vector3<float> x{direction.z, 0.0f, -direction.x};
        Normalize(x, vector3<float>{1.0f, 0.0f, 0.0f});
        vector3<float> y = Cross(direction, x);
        Normalize(y, vector3<float>{0.0f, 1.0f, 0.0f});
        // A turn needs unit axes: the forward one is the direction made unit.
        vector3<float> z = direction;
        Normalize(z, vector3<float>{0.0f, 0.0f, 1.0f});
        turn = QuaternionFromAxes(x, y, z);
    }
    // Flattens the throw: a direction of (1, 1, 0), 45 degrees up, becomes (1, 0.25, 0), about 14
    // degrees. A purely vertical one stays vertical.
    vector3<float> along{direction.x, 0.25f * direction.y, direction.z};
    Normalize(along, vector3<float>{0.0f, 1.0f, 0.0f});
    IRTSPhysicElementServices& services = Services();
    for (std::size_t i = 0; i < models.size(); ++i) {
        vector3<float> offset{};
        if (i > 0) {
            offset.x = m_random.GetRandomFloat(-1.0f, 1.0f);
            offset.z = m_random.GetRandomFloat(-1.0f, 1.0f);
            offset.y = m_random.GetRandomFloat(-0.3f, 0.3f);
            if (flat) offset.y = 0.0f;
            if (offset.Length() > 0.0f) Normalize(offset, vector3<float>{});
            offset = offset * radius;
        }
        const vector3<float> at = origin + offset;
        const int slot = Spawn(nullptr, models[i], at.x, at.y, at.z, false, CRTSPhysicElement::STATE_FLYING);
        if (slot < 0) continue;
        CRTSPhysicElement& element = *m_pool[static_cast<std::size_t>(slot)];
        element.SetOrientation(turn);
        const vector3<float> velocity = along * (speed * (m_random.GetNormalizedRandomFloat() + 0.5f));
        const vector3<float> axis = RandomAxis();
        SetMotion(slot, velocity, axis, m_random.GetRandomFloat(-1.0f, 1.0f));
        if (!noTrail) {
            element.EndEffect(kEffectFadeMs, services);
            element.SetEffect(services.StartTrail(element.GetPosition()));
        }
    }
}

// The radius and damage are only recorded; what a piece feels depends on its distance and the
// constants above.
void CRTSPhysicElementsManager::ApplyBlast(const vector3<float>& position, float radius, float damage) {
    if (m_blasts.size() >= kKeptRecords) m_blasts.erase(m_blasts.begin());
    m_blasts.push_back(T_Blast{position, radius, damage});
    // A NaN or an infinity in one coordinate makes the sum non-finite too, so one test covers all
    // three.
    if (m_pool.empty() || !std::isfinite(position.x + position.y + position.z)) return;
    const std::uint32_t now = static_cast<std::uint32_t>(GetContextTime(TIME_CONTEXT_BATTLE));
    IRTSPhysicElementServices& services = Services();
    // The pieces this blast finds: what breaks now throws new pieces that it must not touch.
    std::vector<int> found;
    for (int slot = 0; slot < static_cast<int>(m_pool.size()); ++slot) {
        const CRTSPhysicElement& element = *m_pool[static_cast<std::size_t>(slot)];
        if (!element.IsFree() && !element.IsFading()) found.push_back(slot);
    }
    // New pieces go into slots that were free or that this loop has passed, so the entries still
    // ahead hold the pieces found at the start.
    for (const int slot : found) {
        CRTSPhysicElement& element = *m_pool[static_cast<std::size_t>(slot)];
        if (element.IsFree() || element.IsFading()) continue;
        const vector3<float> at = element.GetPosition();
        const float d = (at - position).Length();
        // This model breaks or stays: from a distance of 6 on it is not pushed, though other
        // pieces still are up to 10.
        if (element.GetModel() == kBreakingModel) {
            if (d < kBreakReach) {
                const int pieces = 5 + static_cast<int>(m_random.Mix() % 6u);
                element.Release(services);
                CreateElements(pieces, kBreakingGroup, at, vector3<float>{0.0f, 1.0f, 0.0f}, 3.1415927f, 10.0f, 2.5f, 1);
            }
            continue;
        }
        if (d >= kPushReach) continue;
        vector3<float> dir = at - position;
        Normalize(dir, vector3<float>{0.0f, 1.0f, 0.0f});
        // Falls off in a straight line: 15 at the centre, 9 at a distance of 4, close to 0 near
        // 10; the random factor below varies it by a fifth either way.
        const float strength = (kPushReach - d) * kPushFactor;
        // A lying piece always leaves the ground upward.
        if (element.GetState() == CRTSPhysicElement::STATE_LYING) {
            // The horizontal part of a unit direction is at most 1, so a y of 1 to 3 sends the
            // piece up at 45 degrees or steeper.
            dir.y = m_random.GetRandomFloat(1.0f, 3.0f);
            Normalize(dir, vector3<float>{0.0f, 1.0f, 0.0f});
        }
        vector3<float> velocity = element.GetVelocity() + dir * (strength * m_random.GetRandomFloat(0.8f, 1.2f));
        element.SetState(CRTSPhysicElement::STATE_FLYING, now);
        const float length = velocity.Length();
        if (length > kMaxBlastSpeed) velocity = velocity * (kMaxBlastSpeed / length);
        element.SetVelocity(velocity);
        element.SetSpin(RandomAxis(), m_random.GetRandomFloat(-5.0f, 5.0f));
    }
}

// ---- Per frame

T_PhysicTuning CRTSPhysicElementsManager::ReadTuning() const {
    T_PhysicTuning tuning;
    // A negative setting becomes 0; cast directly, -1 would turn into 4294967295 ms.
    tuning.maxLyingMs = RTSConstants::PE_MAXTIME_DESAPARICION > 0
                            ? static_cast<std::uint32_t>(RTSConstants::PE_MAXTIME_DESAPARICION)
                            : 0u;
    tuning.fadeHalving = RTSConstants::PE_UMBRAL_ACELERACION_DESAPARICION;
    tuning.settleSpeed = RTSConstants::PE_VEL_TRASL_SETTLE;
    tuning.settleTurn = RTSConstants::PE_VEL_ROT_SETTLE;
    // A weight of 0 would fling a landing piece off to infinity.
    const float weight = RTSConstants::PE_GENERIC_WEIGHT;
    if (weight > 0.0f && std::isfinite(weight)) tuning.weight = weight;
    return tuning;
}

void CRTSPhysicElementsManager::Update(std::uint32_t elapsedMs) {
    CProfileScope scope("Physic elements");
    // m_updating turns away a call made from inside the stepping loop.
    if (m_pool.empty() || m_updating) return;
    T_PhysicStepFrame frame;
    frame.dtMs = elapsedMs;
    frame.dt = static_cast<float>(elapsedMs) * 0.001f;
    frame.now = static_cast<std::uint32_t>(GetContextTime(TIME_CONTEXT_BATTLE));
    m_ticks.Step(frame.now);
    frame.tenthTick = m_ticks.IsTenthTick();
    frame.tuning = ReadTuning();
    frame.services = &Services();
    frame.random = &m_random;
    m_updating = true;
    m_exploding.clear();
    for (auto& element : m_pool) {
        if (element->IsFree()) continue;
        // Only the slot is noted: releasing the piece or throwing new ones here would change the
        // pool under the loop.
        if (element->Step(frame) == CRTSPhysicElement::STEP_EXPLODES) m_exploding.push_back(element->GetSlot());
    }
    m_updating = false;
    // The exploding pieces go off now, one after the other, each blast finding the pool as the
    // previous one left it.
    const std::vector<int> exploding = std::move(m_exploding);
    // A moved-from vector has no promised content, so it is emptied by hand; the loop runs on its
    // own list, which a nested Clear cannot touch.
    m_exploding.clear();
    for (const int slot : exploding) {
        CRTSPhysicElement& element = *m_pool[static_cast<std::size_t>(slot)];
        // An earlier explosion in this list may already have freed the piece.
        if (element.IsFree()) continue;
        const int model = element.GetModel();
        const vector3<float> at = element.GetPosition();
        element.SetState(CRTSPhysicElement::STATE_LYING, frame.now);
        // Released before Explode, so the piece is out of the pool when its own explosion goes
        // off; its model and position were copied for that reason.
        element.Release(*frame.services);
        frame.services->Explode(vector3<float>{at.x, at.y + 0.001f, at.z}, kExplosionKind);
        const vector3<float> up{0.0f, 1.0f, 0.0f};
        // Two pi as the angle sends the pieces in every direction, and a spread of 0 starts them
        // at one point. Model 247 throws eight from group 40, the others five from group 50,
        // faster for models other than 248.
        if (model == 247)
            CreateElements(8, 40, at, up, kTwoPi, 10.0f, 0.0f, 0);
        else if (model == 248)
            CreateElements(5, 50, at, up, kTwoPi, 10.0f, 0.0f, 0);
        else
            CreateElements(5, 50, at, up, kTwoPi, 15.0f, 0.0f, 0);
    }
}

void CRTSPhysicElementsManager::DrawBoxes() {
    for (auto& element : m_pool) {
        if (!element || element->IsFree()) continue;
        vector3<float> corners[8];
        element->GetCorners(corners);
        T_BBox8 box;
        for (int i = 0; i < 8; ++i) box.corner[i] = corners[i];
        DrawBBox3D(box, 0x80FF0000u);
    }
}
