// The built-in particle effects of the battle: a fixed table of effect slots, each filled by the
// effect factory from a kind number, and the particle textures the kinds share.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "Comun/RefPtr.h"
#include "Comun/Vector.h"
#include "Engine/Effects/ExplosionServices.h"
#include "Engine/Effects/ParticleParams.h"
#include "Engine/Render/Texture.h"
#include "Services/Singleton.h"

class C_EffectGroup;
class C_RTSBaseUnit;

// One row of the kind table.
struct T_EffectKind {
    std::int32_t systemCount;
    std::int32_t defaultDuration;  // ms; -1 endless
    std::uint8_t immediateRender;
    std::uint8_t followEmitter;
};
constexpr int kEffectKindCount = 32;
extern const T_EffectKind g_EffectKindTable[kEffectKindCount];

enum EVisualEffectKind : std::int32_t {
    VE_GUN_SMOKE = 0,
    VE_DUST_CLOUD = 1,
    VE_WATER_RIPPLE = 2,
    VE_WATER_SPLASH = 3,
    VE_WATER_SPRAY = 4,
    VE_MUZZLE_FLASH_MEDIUM = 5,
    VE_MUZZLE_FLASH_LARGE = 6,
    VE_MUZZLE_FLASH_SMALL = 7,
    VE_EARTH_BLAST = 8,
    VE_SHELL_BLAST = 9,
    VE_DEBRIS_BLAST_SMALL = 11,
    VE_DEBRIS_BLAST_LARGE = 12,
    VE_FIREBALL_BLAST = 13,
    VE_VEHICLE_BLAST = 14,
    VE_VEHICLE_BLAST_2 = 15,
    VE_MEDIUM_BLAST = 16,
    VE_SMALL_BLAST = 17,
    VE_WATER_BLAST = 18,
    VE_FIRE_COLUMN = 19,
    VE_FLAME_JET = 20,
    VE_LIGHT_SMOKE_COLUMN = 21,
    VE_SMOKE_SCREEN = 22,
    VE_STILL_CLOUD = 23,
    VE_ENGINE_EXHAUST = 24,
    VE_VAPOUR_TRAIL = 25,
    VE_ENGINE_SMOKE = 26,
    VE_ENGINE_FIRE = 27,
    VE_DIRT_PUFF = 28,
    VE_JET_EXHAUST = 31,
};

// Whether the factory builds the kind: every kind 0..31; 10, 29 and 30 as a group without members.
bool IsEffectKindBuilt(std::int32_t kind);

// One effect slot.
class CVisualEffectInstance {
public:
    CVisualEffectInstance() = default;
    ~CVisualEffectInstance() { Clear(); }
    CVisualEffectInstance(const CVisualEffectInstance&) = default;
    CVisualEffectInstance& operator=(const CVisualEffectInstance&) = default;

    // The factory: fills this slot and hands the built group to the scene's effect keeper. False
    // (nothing written, nothing kept) when the data-driven effects are inactive, the kind is
    // unknown, or the scene has no effect keeper.
    bool Create(std::int32_t slot, std::int32_t kind, vector3<float> a, vector3<float> b, vector3<float> c,
                vector3<float> d, vector3<float> e, std::int32_t duration, float scale, std::uint32_t colour,
                C_RTSBaseUnit* owner);

    bool IsFinished() const;
    // Once: particle systems stop emitting after stopTime ms and culling goes off.
    void Stop(std::int32_t stopTime);
    // Frees the slot; the keeper drops the group and the pools take it back.
    void Clear();
    // 0 while running or free; -2 when it was finished and has been cleared.
    std::int32_t Update();
    void SetPosition(vector3<float> position);

    std::uint8_t inUse = 0;
    std::uint8_t stopped = 0;
    std::int32_t slot = 0;
    std::int32_t kind = 0;
    C_RTSBaseUnit* owner = nullptr;
    std::uint32_t startTime = 0;
    std::uint32_t time = 0;
    vector3<float> origin{};
    vector3<float> position{};
    vector3<float> vectorC{};
    vector3<float> vectorD{};
    vector3<float> vectorB{};
    vector3<float> vectorE{};
    C_EffectGroup* group = nullptr;
};

// What the factory hands each particle system: the two records, the texture table index, the
// flags, render mode and effect factor. Tests record these.
struct T_EffectSetupRecord {
    T_ParticleSystemData system;
    T_ParticleData particle;
    std::int32_t texture = -1;
    std::uint32_t flags = 0;
    std::uint32_t renderMode = 0;
    float factor = 1.0f;
};
using EffectSetupHook = std::function<void(const T_EffectSetupRecord&)>;

class CVisualEffectsManager : public ISingleton<CVisualEffectsManager> {
public:
    static constexpr int kEffectSlots = 1500;
    static constexpr int kTextureSlots = 100;
    static constexpr int kLoadedTextures = 26;
    static const char* const kTextureFiles[kLoadedTextures];

    CVisualEffectsManager() = default;
    ~CVisualEffectsManager();
    CVisualEffectsManager(const CVisualEffectsManager&) = delete;
    CVisualEffectsManager& operator=(const CVisualEffectsManager&) = delete;

    // The first call after construction or Release sizes the tables and loads the textures.
    void Init();
    void LoadTextures();
    void ReleaseTextures();
    // Clears every slot in use and drops the textures; the tables stay.
    void Release();

    // slot -1 or >= 1500: the first free one. -1 when none is free, the slot is in use, the slot is
    // otherwise negative, the kind is outside 0..31, or nothing was built. duration -5: the kind's
    // default.
    std::int32_t CreateEffect(std::int32_t slot, std::int32_t kind, vector3<float> a, vector3<float> b,
                              vector3<float> c, vector3<float> d, vector3<float> e, std::int32_t duration,
                              float scale, std::uint32_t colour, C_RTSBaseUnit* owner);
    // An explosion of the battle units, their shells and the scenario objects: debris, a splash
    // at the water plane or the kind's data-driven effects, shake, sound, blast, crater and damage
    // through the installed explosion services. The splash's slot, else -1.
    std::int32_t CreateExplosion(T_ExplosionRequest request);
    // The same for the hits of aircraft weapons, with their own kind numbers (0..32; others are
    // refused). The splash's or the built-in effect's slot, else -1.
    std::int32_t CreateImpact(T_ExplosionRequest request);
    // Frees the slots whose effects have finished.
    void Update();
    // The frame step of the control loop.
    void Control(int /*milliseconds*/) {
        ++m_frames;
        Update();
    }

    bool IsInitialised() const { return m_initialised; }
    int GetInitCount() const { return m_initCount; }
    int GetTextureLoadCount() const { return m_textureLoads; }
    int GetFrameCount() const { return m_frames; }
    int GetUsedCount() const;

    CVisualEffectInstance* GetSlot(std::int32_t index) {
        return index >= 0 && index < static_cast<std::int32_t>(m_slots.size()) ? &m_slots[static_cast<std::size_t>(index)] : nullptr;
    }
    const TRefPtr<CTexture>& GetTexture(std::int32_t index) const;

    // Records every particle-system set-up the factory makes (null to stop).
    void SetSetupHook(EffectSetupHook hook) { m_setupHook = std::move(hook); }
    const EffectSetupHook& GetSetupHook() const { return m_setupHook; }

private:
    std::vector<CVisualEffectInstance> m_slots;
    std::vector<TRefPtr<CTexture>> m_textures;
    bool m_initialised = false;
    int m_initCount = 0;
    int m_textureLoads = 0;
    int m_frames = 0;
    EffectSetupHook m_setupHook;
};

std::int32_t CreateVisualEffect(std::int32_t slot, std::int32_t kind, vector3<float> a, vector3<float> b,
                                vector3<float> c, vector3<float> d, vector3<float> e, std::int32_t duration,
                                float scale, std::uint32_t colour, C_RTSBaseUnit* owner);

// What the factory asks of the data-driven effects: whether they are active and their effect
// factor. Without a gate they come from the data-driven manager when it exists, else active at
// factor 1; tests set their own.
struct T_BuiltinEffectsGate {
    std::function<bool()> isActive;
    std::function<float()> effectFactor;
    // The battle's ground colour index, for dust without a colour of its own; 0 without a battle.
    std::function<int()> groundColourIndex;
};
void SetBuiltinEffectsGate(T_BuiltinEffectsGate gate);
bool AreBuiltinEffectsActive();
float GetBuiltinEffectFactor();
int GetBuiltinGroundColourIndex();
