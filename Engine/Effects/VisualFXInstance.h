// The running state of one data-driven effect in one slot of the effects manager.
#pragma once

#include <cstdint>

#include "Comun/Vector.h"
#include "Engine/Effects/ParticleParams.h"
#include "Engine/Effects/VisualFXDefinition.h"

class C_EffectGroup;

// The colour that means "no tint".
constexpr std::uint32_t kVisualFXNoColour = 0x04010203u;

class CVisualFXInstance {
public:
    CVisualFXInstance() = default;
    ~CVisualFXInstance() { Clear(); }
    CVisualFXInstance(const CVisualFXInstance&) = delete;
    CVisualFXInstance& operator=(const CVisualFXInstance&) = delete;

    // False (and nothing held) when the definition has no particle system.
    bool Start(std::int32_t slot, std::int32_t definitionId, const vector3<float>& position,
               const vector3<float>& direction, const vector3<float>& velocity, const vector3<float>& acceleration,
               const vector3<float>& normal, std::int32_t lifetime, float size, std::uint32_t colour,
               TVisualFXVar& definition, bool boundsCulling, float effectFactor);
    void SetPosition(const vector3<float>& position);
    void Stop(std::int32_t stopMs);
    bool IsFinished() const;
    // -2 when the effect had ended and the instance was cleared just now, else 0.
    int Update();
    void Clear();
    void PauseEmission(bool pause);
    void SetEffectFactor(float factor);
    int GetParticleCount() const;

    // Fills both records for this instance (the caller cleared them).
    bool EvaluateSystem(TParticleParams& particle, TParticleSystemParams& system, const TVisualFXSystem& def) const;

    static std::int32_t EvalComponent(const TComponent_int& c);
    static std::uint32_t EvalComponent(const TComponent_dword& c);
    static float EvalComponent(const TComponent_float& c);
    static vector2<float> EvalComponent(const TComponent_vector2& c);
    static vector3<float> EvalComponent(const TComponent_vector3& c);
    static plane3<float> EvalComponent(const TComponent_plano& c);
    static TVisualFXSphere EvalComponent(const TComponent_sphere& c);

    bool IsRunning() const { return m_running; }
    bool IsStopped() const { return m_stopped; }
    std::int32_t GetSerial() const { return m_serial; }
    std::int32_t GetSlot() const { return m_slot; }
    std::int32_t GetDefinitionId() const { return m_definitionId; }
    std::int32_t GetLifetime() const { return m_lifetime; }
    float GetSize() const { return m_size; }
    const vector3<float>& GetPosition() const { return m_position; }
    const vector3<float>& GetVelocity() const { return m_velocity; }
    const vector3<float>& GetAcceleration() const { return m_acceleration; }
    const vector3<float>& GetNormal() const { return m_normal; }
    std::uint32_t GetColour() const { return m_colour; }
    C_EffectGroup* GetGroup() const { return m_group; }
    // Whether the last start set its systems up from the prepared records.
    bool UsedPreparedRecords() const { return m_usedPrepared; }

    // The program-wide serial counter (tests set it near the wrap).
    static std::int32_t& SerialCounter();

private:
    bool m_running = false;
    bool m_stopped = false;
    std::int32_t m_slot = 0;
    std::int32_t m_definitionId = 0;
    C_EffectGroup* m_group = nullptr;
    std::uint32_t m_startTime = 0;
    std::uint32_t m_lastTime = 0;
    vector3<float> m_position{};
    vector3<float> m_velocity{};
    vector3<float> m_acceleration{};
    vector3<float> m_direction{};
    vector3<float> m_normal{};
    std::int32_t m_lifetime = 0;
    float m_size = 0.0f;
    std::uint32_t m_colour = 0;
    std::int32_t m_serial = 0;
    bool m_boundsCulling = true;
    bool m_usedPrepared = false;
};
