// The emitter of fire, smoke, sparks, dust, debris and splashes. Each update moves the emitter,
// ages and retires its particles and emits new ones at a fixed rate; the live particles are kept as
// the per-particle constants of the particle program and handed to the particle-data manager in
// one call. Systems come from the pool CBuffer<C_ParticleSystem> and usually live in an effect
// group. Times are milliseconds; the simulation works in seconds.
#pragma once

#include <cstdint>

#include "Comun/Matrix.h"
#include "Comun/Vector.h"
#include "Engine/Effects/BoundedPool.h"
#include "Engine/Effects/ParticleParams.h"
#include "Engine/Render/EffectQueue.h"
#include "Engine/Scene/BaseEffect.h"
#include "Engine/Scene/EffectBuffer.h"

class C_EffectKeeper;

// Drawn records: groups of four floats, the per-particle constants of the particle program.
// Alignment 0: camera-facing.
struct TEffectParticleBillboard {
    vector3<float> position{};
    float size = 0.0f;
    float color[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float rotation = 0.0f;
    float atlas[3] = {0.0f, 0.0f, 0.0f};
};
// Alignment 1: a streak from the position to the tail.
struct TEffectParticleStretched {
    TEffectParticleBillboard base{};
    vector3<float> tail{};
    float spare = 0.0f;
};
// Alignment 2: a quad spanned by two axes.
struct TEffectParticleOriented {
    TEffectParticleBillboard base{};
    vector3<float> axisA{};
    float spareA = 0.0f;
    vector3<float> axisB{};
    float spareB = 0.0f;
};
static_assert(sizeof(TEffectParticleBillboard) == 48);
static_assert(sizeof(TEffectParticleStretched) == 64);
static_assert(sizeof(TEffectParticleOriented) == 80);

// Where a dead particle is parked until it is removed.
constexpr float kDeadParticleY = -10000.0f;

// The simulated part of one particle; its drawn record sits at the same index of the drawn pool.
struct TParticleState {
    bool dead = false;
    const TParticleParams* params = nullptr;
    float sizeFactor = 0.0f;
    std::int32_t lifetime = 0;  // ms; negative: endless
    std::uint32_t age = 0;      // ms
    vector3<float> direction{};  // unit
    float speed = 0.0f;
    vector3<float> accelDirection{};
    float accel = 0.0f;
    float rotationSpeed = 0.0f;  // per second
    std::uint32_t spare = 0;

    // Advances by t ms; 1 when the particle is dead (parked at kDeadParticleY). Hidden systems
    // only move their particles in a straight line. tail is the stretched record's tail, or null.
    std::int32_t Update(std::uint32_t t, bool visible, TEffectParticleBillboard& drawn, vector3<float>* tail);
};

class C_ParticleSystem : public C_BaseEffect, public IBuffer {
public:
    static constexpr std::uint32_t kPooledEffectKind = EFFECT_KIND_PARTICLE_SYSTEM;
    static constexpr unsigned kInitialMaximum = 300;
    // Containers hold this many seconds of emission.
    static constexpr std::int32_t kMaximumSecondsOfParticles = 5;

    enum Alignment : std::int32_t { ALIGN_BILLBOARD = 0, ALIGN_STRETCHED = 1, ALIGN_ORIENTED = 2 };

    C_ParticleSystem();
    ~C_ParticleSystem() override;

    // Sets up a system just taken from the pool: copies both records (the caller keeps its own),
    // takes a keeper for attached effects and sizes the containers for five seconds of emission.
    bool Init(const TParticleSystemParams& system, const TParticleParams& particle, std::uint32_t flags,
              std::uint32_t renderFlags, float emissionScale);
    bool Setup(const TParticleSystemParams& system, const TParticleParams& particle, std::uint32_t flags,
               std::uint32_t renderFlags, float emissionScale) {
        return Init(system, particle, flags, renderFlags, emissionScale);
    }

    // Gives the keeper back, empties the containers and marks the system finished.
    void Release() override;
    // 1 when finished with flags bit 0 (the owner removes and recycles it), else 0.
    std::int32_t Update(std::uint32_t elapsedMs) override;
    // Queues the system in the scene's sorted list (render flags bit 1) or draws the keeper's
    // effects. False when finished. The particles themselves are drawn by DrawParticles.
    bool Render() override;
    std::int32_t GetParticleCount() override { return static_cast<std::int32_t>(m_states.getCount()); }
    void GetPosition(vector3<float>& out) const override { out = m_system.Pos.center; }
    vector3<float>* GetPositionPtr() override { return &m_system.Pos.center; }
    // The per-frame move; births of the next update spread from the old place to the new one.
    // With kParticleSystemCarryParticles it is MoveTo.
    void SetPosition(float x, float y, float z) override;
    // A jump: no spreading; the attached effects (or, without a keeper, the particles) come along.
    void MoveTo(float x, float y, float z) override;

    // Hands the live particles to the particle-data manager when pass is 0 or the system's blend
    // preset; the caller has chosen the blend. False when nothing was drawn.
    bool DrawParticles(std::int32_t pass);
    // The blend preset, or 0 when finished.
    std::int32_t GetRenderType() const;
    void SetEmissionStopped(bool stopped);
    // Emission ends stopTime ms from now; the live particles run out their lives.
    void StopEmissionAfter(std::int32_t stopTime) {
        m_system.Lifetime = stopTime;
        m_age = 0;
    }
    // Kept for the next Init; a running system keeps its rate.
    void SetEmissionScale(const float& scale) { m_emissionScale = scale; }

    // Which drawn container the particle flags choose.
    std::int32_t GetAlignment() const;
    std::uint32_t GetAge() const { return m_age; }
    float GetRunningSeconds() const { return m_runningSeconds; }
    std::int32_t GetEmissionRate() const { return m_emissionRate; }
    std::int32_t GetConfiguredRate() const { return m_configuredRate; }
    float GetEmissionRemainder() const { return m_emissionRemainder; }
    float GetEmissionScale() const { return m_emissionScale; }
    bool IsFactorCurveActive() const { return m_factorActive; }
    float GetFactorCurrentScale() const { return m_system.FactorCurrentScale; }
    const T_Matrix44& GetConeMatrix() const { return m_coneMatrix; }
    const T_Matrix44& GetPlaneMatrix() const { return m_planeMatrix; }
    const vector3<float>& GetPreviousPosition() const { return m_previousPosition; }
    const float* GetAtlasCoords() const { return m_atlas; }
    C_EffectKeeper* GetKeeper() const { return m_keeper; }
    const TParticleSystemParams& GetSystemParams() const { return m_system; }
    const TParticleParams& GetParticleParams() const { return m_particle; }
    const TBoundedPool<TParticleState>& GetStates() const { return m_states; }
    const TBoundedPool<TEffectParticleBillboard>& GetBillboards() const { return m_billboards; }
    const TBoundedPool<TEffectParticleStretched>& GetStretched() const { return m_stretched; }
    const TBoundedPool<TEffectParticleOriented>& GetOriented() const { return m_oriented; }
    // The billboard part of live particle i of the chosen container, or null.
    const TEffectParticleBillboard* GetDrawn(unsigned i) const;
    // A hash of the whole simulated state, for comparing runs.
    std::uint64_t StateHash() const;

private:
    void StepEmitter(float seconds, bool visible);
    void EmitParticles(std::uint32_t t, bool visible);
    void AdvanceParticles(std::uint32_t t, bool visible);
    TEffectParticleBillboard* AllocDrawn(vector3<float>** tail, TEffectParticleOriented** oriented);
    void DropNewestDrawn();
    void RemoveDrawn(unsigned i);
    void ClearContainers();
    void SetMaxima(unsigned maximum);

    class SortedEntry final : public ISortedEffect {
    public:
        explicit SortedEntry(C_ParticleSystem& system) : m_system(system) {}
        vector3<float> GetPosition() const override { return m_system.m_system.Pos.center; }
        void Draw(int pass, int /*sorted*/) override { m_system.DrawParticles(pass); }

    private:
        C_ParticleSystem& m_system;
    };

    TParticleSystemParams m_system{};  // the emitter's copy; Pos.center is the emitter position
    bool m_factorActive = false;
    T_Matrix44 m_planeMatrix = T_Matrix44::Identity();
    std::uint32_t m_age = 0;
    float m_runningSeconds = 0.0f;
    std::int32_t m_emissionRate = 0;
    std::int32_t m_configuredRate = 0;
    float m_emissionRemainder = 0.0f;
    float m_emissionScale = 1.0f;
    T_Matrix44 m_coneMatrix = T_Matrix44::Identity();
    vector3<float> m_previousPosition{};
    float m_previousSizeFactor = 0.0f;
    C_EffectKeeper* m_keeper = nullptr;
    TParticleParams m_particle{};
    float m_atlas[3] = {-1.0f, -1.0f, -1.0f};
    TBoundedPool<TParticleState> m_states{kInitialMaximum};
    TBoundedPool<TEffectParticleBillboard> m_billboards{kInitialMaximum};
    TBoundedPool<TEffectParticleStretched> m_stretched{kInitialMaximum};
    TBoundedPool<TEffectParticleOriented> m_oriented{kInitialMaximum};
    SortedEntry m_sortedEntry{*this};
};

// The process's pool of particle systems (built on first use; registers how the keeper recycles
// kind 2).
CBuffer<C_ParticleSystem>& GetParticleSystemPool();
// A free system from the pool.
C_ParticleSystem* NewParticleSystem();
