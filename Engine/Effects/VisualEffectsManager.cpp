/*
 * Keeps a table of running effects and the textures they share. CreateEffect picks a free slot and
 * has the slot's own Create build a group in it; Update then polls the slots in use and frees
 * those whose group has finished, handing the group back to the scene's keeper. The inUse flag
 * ties these steps together. Init must come first: until it has run the table is empty, so
 * CreateEffect refuses every request and Update does nothing.
 */
#include "Engine/Effects/VisualEffectsManager.h"
#include "Engine/Effects/VisualFXManager.h"

#include "Comun/DataFile.h"
#include "Engine/Effects/EffectGroup.h"
#include "Engine/Effects/ParticleSystem.h"
#include "Engine/Scene/EffectKeeper.h"
#include "Engine/Scene/SceneManager.h"

namespace {

constexpr int kMiscTexturesPack = 12;

// A function-local static is built on first use, so the gate can be set or read from other static
// initialisers whatever their order.
T_BuiltinEffectsGate& Gate() {
    static T_BuiltinEffectsGate gate;
    return gate;
}

C_EffectKeeper* SceneEffectKeeper() {
    korvex::ISceneManager* scene = GetSceneManager();
    return scene ? scene->GetEffectKeeper() : nullptr;
}

}  // namespace

// Replaces the whole gate; a function left empty in it makes its query fall back to the default.
void SetBuiltinEffectsGate(T_BuiltinEffectsGate gate) { Gate() = std::move(gate); }
// Without a gate of its own the factory asks the data-driven manager the battle loaded.
bool AreBuiltinEffectsActive() {
    if (Gate().isActive) return Gate().isActive();
    return !CVisualFXManager::IsCreated() || CVisualFXManager::GetInstancePtr()->IsActive();
}
float GetBuiltinEffectFactor() {
    if (Gate().effectFactor) return Gate().effectFactor();
    return CVisualFXManager::IsCreated() ? CVisualFXManager::GetInstancePtr()->GetEffectFactor() : 1.0f;
}
int GetBuiltinGroundColourIndex() { return Gate().groundColourIndex ? Gate().groundColourIndex() : 0; }

// A row's position is the index GetTexture takes, so reordering rows changes what an index shows.
// Repeated files keep separate indices: nube1.tga is both 3 and 25.
const char* const CVisualEffectsManager::kTextureFiles[kLoadedTextures] = {
    "Data\\Misc\\crater.tga",
    "RTS\\Textures\\Misc\\Particles\\fina.tga",
    "RTS\\Textures\\Misc\\Particles\\agua2.tga",
    "RTS\\Textures\\Misc\\Particles\\nube1.tga",
    "RTS\\Textures\\Misc\\Particles\\humo2.tga",
    "RTS\\Textures\\Misc\\Particles\\Piedra1.tga",
    "RTS\\Textures\\Misc\\Particles\\Piedra2.tga",
    "RTS\\Textures\\Misc\\Particles\\Piedra3.tga",
    "RTS\\Textures\\Misc\\Particles\\Piedra4.tga",
    "RTS\\Textures\\Misc\\Particles\\glow04.tga",
    "RTS\\Textures\\Misc\\Particles\\wave00.tga",
    "RTS\\Textures\\Misc\\Particles\\veta00.tga",
    "RTS\\Textures\\Misc\\Particles\\veta03.tga",
    "RTS\\Textures\\Misc\\Particles\\veta04.tga",
    "RTS\\Textures\\Misc\\Particles\\veta05.tga",
    "RTS\\Textures\\Misc\\Particles\\veta06.tga",
    "RTS\\Textures\\Misc\\Particles\\veta08.tga",
    "RTS\\Textures\\Misc\\Particles\\veta11.tga",
    "RTS\\Textures\\Misc\\Particles\\veta12.tga",
    "RTS\\Textures\\Misc\\Particles\\veta13.tga",
    "RTS\\Textures\\Misc\\Particles\\veta11.tga",
    "RTS\\Textures\\Misc\\Particles\\veta04.tga",
    "RTS\\Textures\\Misc\\Particles\\Humo_04.tga",
    "Data\\Misc\\chain_track1.tga",
    "Data\\Misc\\Wheel_track1.tga",
    "RTS\\Textures\\Misc\\Particles\\nube1.tga",
};

CVisualEffectsManager::~CVisualEffectsManager() { Release(); }

void CVisualEffectsManager::Init() {
    if (m_initialised) return;
    // Sized once: slot addresses stay valid while a battle runs.
    if (m_slots.size() != kEffectSlots) m_slots.assign(kEffectSlots, CVisualEffectInstance());
    for (std::size_t i = 0; i < m_slots.size(); ++i) m_slots[i].slot = static_cast<std::int32_t>(i);
    // Only the first 26 of the 100 entries are loaded; the rest stay empty references, so
    // GetTexture(50) is in range but holds no texture.
    m_textures.assign(kTextureSlots, TRefPtr<CTexture>());
    LoadTextures();
    m_initialised = true;
    ++m_initCount;
}

void CVisualEffectsManager::LoadTextures() {
    if (m_textures.size() < kTextureSlots) m_textures.resize(kTextureSlots);
    // The texture registry reads through its own data file: point it at the misc pack, then back.
    CDataFile& pack = CTexture::GetDataFile();
    // Read before the pack is closed. -1 records that nothing was open, in which case the pack is
    // left closed at the end.
    const int previousSlot = pack.IsOpen() ? pack.GetSlot() : -1;
    pack.CloseIfOpen();
    pack.SelectPack(kMiscTexturesPack);
    for (int i = 0; i < kLoadedTextures; ++i) m_textures[static_cast<std::size_t>(i)] = CTexture::GetTexture(kTextureFiles[i], 0);
    pack.CloseIfOpen();
    if (previousSlot >= 0) pack.SelectPack(previousSlot);
    ++m_textureLoads;
}

void CVisualEffectsManager::ReleaseTextures() {
    for (TRefPtr<CTexture>& texture : m_textures) texture = TRefPtr<CTexture>();
}

void CVisualEffectsManager::Release() {
    // Makes a repeated Release do nothing, such as the destructor's after an explicit one.
    if (m_initialised) {
        for (CVisualEffectInstance& slot : m_slots)
            if (slot.inUse) slot.Clear();
        ReleaseTextures();
    }
    m_initialised = false;
}

const TRefPtr<CTexture>& CVisualEffectsManager::GetTexture(std::int32_t index) const {
    // Static because a reference to it is returned and must outlive the call.
    static const TRefPtr<CTexture> none;
    return index >= 0 && index < static_cast<std::int32_t>(m_textures.size()) ? m_textures[static_cast<std::size_t>(index)] : none;
}

int CVisualEffectsManager::GetUsedCount() const {
    int used = 0;
    for (const CVisualEffectInstance& slot : m_slots) used += slot.inUse ? 1 : 0;
    return used;
}

std::int32_t CVisualEffectsManager::CreateEffect(std::int32_t slot, std::int32_t kind, vector3<float> a, vector3<float> b,
                                                 vector3<float> c, vector3<float> d, vector3<float> e,
                                                 std::int32_t duration, float scale, std::uint32_t colour,
                                                 C_RTSBaseUnit* owner) {
    // Checked first because kind indexes the table of defaults further down.
    if (kind < 0 || kind >= kEffectKindCount) return -1;
    if (slot < -1) return -1;
    const std::int32_t count = static_cast<std::int32_t>(m_slots.size());
    if (slot == -1 || slot >= kEffectSlots) {
        // Reset so that a failed search shows as a negative slot; a request for 1500 would
        // otherwise pass for a found one.
        slot = -1;
        for (std::int32_t i = 0; i < count; ++i)
            if (!m_slots[static_cast<std::size_t>(i)].inUse) {
                slot = i;
                break;
            }
        if (slot < 0) return -1;
    }
    // Also refuses a named slot before Init: count is then 0, so even slot 0 is out of range.
    if (slot >= count || m_slots[static_cast<std::size_t>(slot)].inUse) return -1;
    // Only -5 is replaced; other durations are passed on as given.
    if (duration == -5) duration = g_EffectKindTable[kind].defaultDuration;
    if (!m_slots[static_cast<std::size_t>(slot)].Create(slot, kind, a, b, c, d, e, duration, scale, colour, owner)) return -1;
    return slot;
}

void CVisualEffectsManager::Update() {
    if (!m_initialised) return;
    for (CVisualEffectInstance& slot : m_slots)
        if (slot.inUse) slot.Update();
}

std::int32_t CreateVisualEffect(std::int32_t slot, std::int32_t kind, vector3<float> a, vector3<float> b,
                                vector3<float> c, vector3<float> d, vector3<float> e, std::int32_t duration,
                                float scale, std::uint32_t colour, C_RTSBaseUnit* owner) {
    return CVisualEffectsManager::GetInstancePtr()->CreateEffect(slot, kind, a, b, c, d, e, duration, scale, colour, owner);
}

// ---- The slot

bool CVisualEffectInstance::IsFinished() const {
    // A slot in use without a group does not count as finished, so Update leaves it alone.
    if (!group) return false;
    for (std::uint32_t i = 0; i < group->GetCapacity(); ++i) {
        C_BaseEffect* member = group->GetChild(i);
        // Null entries and members of kind 3 do not hold the effect back. A group with nothing
        // else in it, or with no members, counts as finished at the first check and Update frees
        // its slot.
        if (member && !member->IsFinished() && member->GetKind() != 3) return false;
    }
    return true;
}

void CVisualEffectInstance::Stop(std::int32_t stopTime) {
    if (!group || stopped) return;
    for (std::uint32_t i = 0; i < group->GetCapacity(); ++i) {
        C_BaseEffect* member = group->GetChild(i);
        if (member && member->GetKind() == EFFECT_KIND_PARTICLE_SYSTEM)
            static_cast<C_ParticleSystem*>(member)->RestartEmission(stopTime);
    }
    group->SetBoundsCulling(false);
    stopped = 1;
}

// The destructor calls this too, so destroying a copy of a slot that holds a group gives back the
// group both point to.
void CVisualEffectInstance::Clear() {
    inUse = 0;
    owner = nullptr;
    if (group) {
        // The member is nulled before the keeper is called, so a call back into this slot finds no
        // group. Without a scene or keeper the group is only forgotten.
        C_EffectGroup* held = group;
        group = nullptr;
        // A group the keeper no longer lists was already given back; it is not released twice.
        if (C_EffectKeeper* keeper = SceneEffectKeeper()) keeper->RemoveEffect(held);
    }
}

std::int32_t CVisualEffectInstance::Update() {
    if (!inUse || !IsFinished()) return 0;
    Clear();
    return -2;
}

void CVisualEffectInstance::SetPosition(vector3<float> p) {
    // Without a group the new position is not stored either.
    if (!group) return;
    position = p;
    group->SetPosition(p.x, p.y, p.z);
}
