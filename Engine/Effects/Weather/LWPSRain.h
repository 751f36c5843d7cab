// Rain: thin streaks in a box that follows the camera. Each drop is a segment falling along its
// own slant at its own speed, drawn as a camera-facing quad between its ends, and dies when its
// bottom end reaches the water level. Drops are born ahead of and above the camera; drops that
// drift out of the square around the camera are moved back into it. When the camera changes
// height by the limit or more in one update, nothing is born or moves: the drops are re-centred.
#pragma once

#include "Engine/Effects/BoundedPool.h"
#include "Engine/Effects/Weather/LWParticleSystem.h"

namespace lwParticle {

struct TLWRainDesc : TLWParticleSystemDesc {
    float width = 0.05f;
    float widthRange = 0.01f;
    float length = 3.5f;
    float lengthRange = 1.0f;
    float speed = 185.0f;
    float speedRange = 15.0f;
    float directionDeviation = 0.0f;
    float cameraDistanceLimit = 0.0f;
};

struct TLWRainDrop {
    float birthTime;
    float endTime;  // when the top would reach height 0
    float length;
    vector3<float> top;     // relative to offset
    vector3<float> bottom;  // relative to offset
    vector3<float> offset;  // (x, 0, z)
    vector3<float> direction;
    float speed;
};
static_assert(sizeof(TLWRainDrop) == 64);

class CLWPSRain : public ICLWParticleSystem {
public:
    // Drops slower than this fall at this speed: a drop with no downward speed would never die.
    static constexpr float kMinDropSpeed = 1.0f;
    static constexpr unsigned kPoolMaximum = 20000;

    CLWPSRain();
    explicit CLWPSRain(const TLWRainDesc& desc);

    // Not used: rain runs only around a camera.
    void Update(std::uint32_t now) override;
    // The rate is not scaled; widths' spread and the camera limit are not either.
    virtual void SetParams(const TLWRainDesc& desc, float scale);
    // With the current scene's camera; nothing without one. waterLevel null: no water.
    virtual void UpdateAroundCamera(std::uint32_t now, const float* waterLevel);
    virtual bool Render();

    // The same update with a given camera (the scene's is what the game passes).
    void UpdateWithCamera(std::uint32_t now, const float* waterLevel, const WeatherCamera& camera);
    void SetWind(const vector3<float>& v) { m_wind = {v.x, 0.0f, v.z}; }
    void ResetClock();

    const TBoundedPool<TLWRainDrop>& GetDrops() const { return m_drops; }
    const TBoundedPool<TLWParticleConsts>& GetSegments() const { return m_segments; }
    TBoundedPool<TLWRainDrop>& Drops() { return m_drops; }
    float GetWidth() const { return m_width; }
    float GetWidthRange() const { return m_widthRange; }
    float GetSpeed() const { return m_speed; }
    float GetSpeedRange() const { return m_speedRange; }
    float GetLength() const { return m_length; }
    float GetLengthRange() const { return m_lengthRange; }
    float GetCameraDistanceLimit() const { return m_cameraDistanceLimit; }
    float GetDirectionDeviation() const { return m_directionDeviation; }
    const vector3<float>& GetWind() const { return m_wind; }
    const vector3<float>& GetPreviousCamera() const { return m_previousCamera; }

    // One drop at t around C; H the horizontal forward, M the camera's motion, R its right, d how
    // far it looks down, k the field factor.
    void EmitDrop(float t, const vector3<float>& C, const vector3<float>& H, const vector3<float>& M,
                  const vector3<float>& R, float d, float k);
    static bool WrapDrop(TLWRainDrop& drop, const vector3<float>& P, const vector3<float>& W, float G);
    static void MoveDrop(float dt, TLWRainDrop& drop, TLWParticleConsts& segment);

private:
    TBoundedPool<TLWRainDrop> m_drops{300};
    TBoundedPool<TLWParticleConsts> m_segments{300};
    float m_width = 0.05f;
    float m_widthRange = 0.01f;
    float m_speed = 185.0f;
    float m_speedRange = 15.0f;
    float m_length = 3.5f;
    float m_lengthRange = 1.0f;
    float m_cameraDistanceLimit = 0.0f;
    float m_directionDeviation = 0.0f;
    vector3<float> m_wind{0.0f, 0.0f, 0.0f};
    // The camera position of the previous update; each system keeps its own.
    vector3<float> m_previousCamera{0.0f, 0.0f, 0.0f};
    vector3<float> m_cameraPosition{0.0f, 0.0f, 0.0f};
};

}  // namespace lwParticle
