// The globe's clouds and atmosphere shells, the moon, and the animated coasts with their wave
// rings. The globe owns them, scales and places them, updates and draws them.
#pragma once

#include <cstdint>
#include <vector>

#include "Comun/Quaternion.h"
#include "Comun/RefPtr.h"
#include "Comun/Vector.h"
#include "Manager/Scene/GlobeFrameView.h"

class CTexture;

class CMANGlobeClouds {
public:
    CMANGlobeClouds();
    ~CMANGlobeClouds();
    CMANGlobeClouds(const CMANGlobeClouds&) = delete;
    CMANGlobeClouds& operator=(const CMANGlobeClouds&) = delete;

    void SetPosition(const vector3<float>& position);
    void SetScale(const vector3<float>& scale);
    void Advance(float elapsedSeconds);
    void SetAtmosphereRotation(const _TQUATERNION& rotation);
    void RenderAtmosphere();
    void Render(const T_GlobeFrameView& frame);

private:
    int m_clouds = -1;
    int m_atmosphere = -1;
    vector3<float> m_scale{1.0f, 1.0f, 1.0f};
    // --- atmos
public:
    static constexpr float kAtmosphereScale = 1.08f;
    // Radians the clouds turn per elapsed second (one turn in about 942 s).
    static constexpr float kTurnPerSecond = 1.0f / 150.0f;
    // clamp(d / (MAX - MIN), 0, 1) with the camera distances in force.
    static float OpacityAt(float cameraDistance);
    int GetCloudsInstance() const { return m_clouds; }
    int GetAtmosphereInstance() const { return m_atmosphere; }
    // --- end atmos
};

class CMANGlobeMoon {
public:
    CMANGlobeMoon();
    ~CMANGlobeMoon();
    CMANGlobeMoon(const CMANGlobeMoon&) = delete;
    CMANGlobeMoon& operator=(const CMANGlobeMoon&) = delete;

    void SetScale(const vector3<float>& scale);
    void SetPosition(const vector3<float>& position);
    void Render();

private:
    int m_model = -1;
    // --- atmos
public:
    // Where the moon stands whatever the globe's position: 320 x normalise(0.1, 0.4, 1.0).
    static vector3<float> FixedPosition();
    // Scale of the first of the two draws, which puts the model around the world origin.
    static constexpr float kBackdropScale = 400.001f;
    int GetInstance() const { return m_model; }
    // --- end atmos
};

class CMANGlobeCoasts {
public:
    CMANGlobeCoasts();
    ~CMANGlobeCoasts();
    CMANGlobeCoasts(const CMANGlobeCoasts&) = delete;
    CMANGlobeCoasts& operator=(const CMANGlobeCoasts&) = delete;

    void SetScale(const vector3<float>& scale);
    void Update(const T_GlobeFrameView& frame);
    void Render(const T_GlobeFrameView& frame);

private:
    std::vector<int> m_instances;
    std::vector<int> m_tiles;
    float m_fade = 0.0f;
    // --- atmos
public:
    // The clock ramp: ((floor(t * 6) mod 65536) / 65535) * 2, from 0 to 2 about every 10.9 s.
    static float RampAt(std::uint32_t clockMs);
    // 1 - clamp(d / (MAX/3 - MIN) - 0.2, 0, 1) with the camera distances in force.
    static float FadeAt(float cameraDistance);
    // The pass is drawn only while the fade exceeds this.
    static constexpr float kDrawThreshold = 0.1f;
    // Registers the pass writes: vertex 14 = A; pixel 5..8 = A, B, C, D; the gradient's stage.
    static constexpr int kVertexRegister = 14;
    static constexpr int kPixelRegister = 5;
    static constexpr int kGradientStage = 5;

    const float* GetConstants() const { return m_constants[0]; }  // A, B, C, D: 16 floats
    float GetPhase(int ring) const { return ring >= 0 && ring < 4 ? m_phases[ring] : 0.0f; }
    float GetOffset(int ring) const { return ring >= 0 && ring < 4 ? m_offsets[ring] : 0.0f; }
    bool IsRingShown(int ring) const { return ring >= 0 && ring < 4 && m_shown[ring]; }
    float GetFade() const { return m_fade; }
    const std::vector<int>& GetInstances() const { return m_instances; }
    const std::vector<int>& GetTiles() const { return m_tiles; }
    bool HasGradient() const { return static_cast<bool>(m_gradient); }

private:
    void SetRing(int ring, float alpha, float scale);

    bool m_shown[4] = {false, false, false, false};
    float m_constants[4][4] = {{0, 0, 0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}};
    float m_offsets[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    float m_phases[4] = {0, 0, 0, 0};
    TRefPtr<CTexture> m_gradient;
    // --- end atmos
};
