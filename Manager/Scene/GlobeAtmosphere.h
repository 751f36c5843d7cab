// The globe's clouds and atmosphere shells, the moon, and the animated coasts with their wave
// rings. The globe owns them, scales and places them, updates and draws them.
#pragma once

#include <cstdint>
#include <vector>

#include "Comun/Quaternion.h"
#include "Comun/Vector.h"
#include "Manager/Scene/GlobeFrameView.h"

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
    // --- end atmos
};
