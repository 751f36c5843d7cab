// Snow: camera-facing flakes born in a box ahead of the camera (against the wind), falling at a
// common speed, carried by the wind and drifting with a random velocity that fades as the flake
// ages. A flake lives at most 2.75 seconds and dies earlier below the water level; flakes that
// leave the square around the emission centre are put back into it.
#pragma once

#include "Engine/Effects/BoundedPool.h"
#include "Engine/Effects/Weather/LWParticleSystem.h"

namespace lwParticle {

struct TLWSnowDesc : TLWParticleSystemDesc {
    float width = 0.05f;
    float widthRange = 0.01f;
    float flakeSpeed = 35.0f;
    float driftRange = 15.0f;
    float distanceAhead = 0.0f;
    float fallSpeed = -75.0f;
};

struct TLWSnowFlakeState {
    float birthTime;
    float endTime;
    vector3<float> drift;  // world units per second
};
static_assert(sizeof(TLWSnowFlakeState) == 20);

class CLWPSSnow : public ICLWParticleSystem {
public:
    static constexpr float kMaxLifeMs = 2750.0f;
    static constexpr unsigned kPoolMaximum = 20000;

    CLWPSSnow();
    explicit CLWPSSnow(const TLWSnowDesc& desc);

    void Update(std::uint32_t now) override;
    virtual void SetParams(const TLWSnowDesc& desc, float scale);
    virtual void UpdateAroundCamera(std::uint32_t now, const float* waterLevel);
    virtual bool Render();

    void UpdateWithCamera(std::uint32_t now, const float* waterLevel, const WeatherCamera& camera);
    void ResetClock();

    // Written directly by the owner when the wind changes.
    vector3<float> wind{0.0f, 0.0f, 0.0f};

    const TBoundedPool<TLWSnowFlakeState>& GetFlakes() const { return m_flakes; }
    const TBoundedPool<TLWParticleConsts>& GetQuads() const { return m_quads; }
    float GetWidth() const { return m_width; }
    float GetWidthRange() const { return m_widthRange; }
    float GetFlakeSpeed() const { return m_flakeSpeed; }
    float GetDriftRange() const { return m_driftRange; }
    float GetDistanceAhead() const { return m_distanceAhead; }
    float GetFallSpeed() const { return m_fallVelocity.y; }
    const vector3<float>& GetEmissionCentre() const { return m_centre; }

    // A flake's life in ms for a birth height and fall speed: the time to fall to height 0, at
    // most kMaxLifeMs (also when the speed is 0).
    static float FlakeLife(float height, float fallSpeed);
    void EmitFlake(float t, const vector3<float>& E, const vector3<float>& H, float k);
    static bool WrapFlake(TLWParticleConsts& quad, const vector3<float>& E, float r);
    void MoveFlake(float dt, float t, TLWParticleConsts& quad, TLWSnowFlakeState& flake) const;

private:
    TBoundedPool<TLWSnowFlakeState> m_flakes{300};
    TBoundedPool<TLWParticleConsts> m_quads{300};
    float m_width = 0.05f;
    float m_widthRange = 0.01f;
    float m_flakeSpeed = 185.0f;
    float m_driftRange = 15.0f;
    float m_distanceAhead = 0.0f;
    vector3<float> m_fallVelocity{0.0f, -100.0f, 0.0f};
    // The emission centre of the last emission; each system keeps its own.
    vector3<float> m_centre{0.0f, 0.0f, 0.0f};
};

}  // namespace lwParticle
