// The forest's wind: loaded once before the models, advanced every frame with the battle clock,
// uploaded as the effect's wind matrices and leaf angles. A slow phase driven by the wind's
// strength moves the self-shadow map.
#include <cmath>
#include <cstdio>

#include "Engine/Terrain/SpeedTreeForest.h"
#include "Engine/Terrain/SpeedTreeForestParams.h"

// Sizes the wind buffers from the loaded wind object, moves the wind forward and hands its
// matrices and angles to the effect. Loading has to come first, because the later loops run over
// the sizes it sets. Advancing refreshes the buffers, and the uploads read them without asking the
// wind again. A failed load only warns, and the buffers take whatever counts the wind object
// reports.
void CSpeedTreeForest::LoadSpeedWind(const std::string& path) {
    if (m_wind.Load(path)) std::printf("[%s] speedwind file successfully loaded\n", path.c_str());
    else SpeedTreeWarning("Failed to load SpeedWind file: [%s]", path.c_str());
    m_windMatrices.assign(m_wind.GetNumWindMatrices(), nullptr);
    m_rustleAngles.assign(m_wind.GetNumLeafAngleMatrices(), 0.0f);
    m_rockAngles.assign(m_wind.GetNumLeafAngleMatrices(), 0.0f);
    m_wind.SetWindStrengthAndDirection(0.2f, 1.0f, 0.0f, 0.0f);
    for (std::size_t i = 0; i < m_windMatrices.size(); ++i)
        m_windMatrices[i] = m_wind.GetWindMatrix(static_cast<unsigned int>(i));
}

// Takes the running clock, not a frame step; the step is the difference from the previous call.
void CSpeedTreeForest::AdvanceWind(float seconds) {
    const float elapsed = seconds - m_lastWindTime;
    m_lastWindTime = seconds;
    float position[3], direction[3];
    CSpeedTreeRT::GetCamera(position, direction);
    m_wind.Advance(seconds, true, false, direction[0], direction[1], direction[2]);
    for (std::size_t i = 0; i < m_windMatrices.size(); ++i)
        m_windMatrices[i] = m_wind.GetWindMatrix(static_cast<unsigned int>(i));
    if (!m_rockAngles.empty()) m_wind.GetRockAngles(m_rockAngles.data());
    if (!m_rustleAngles.empty()) m_wind.GetRustleAngles(m_rustleAngles.data());
    // Adding up steps keeps the phase continuous when the strength changes. At strength 0.2, a
    // step of 0.05 seconds adds 0.2 * 40 * 0.05 = 0.4.
    m_selfShadowPhase += m_wind.GetFinalStrength() * 40.0f * elapsed;
    const float phase = m_selfShadowPhase;
    // The sine and cosine products stay within 1, so neither offset exceeds 0.0015 in size,
    // however large the phase grows.
    m_selfShadowMotion[0] = 0.0015f * std::sin(0.075f * phase) * std::cos(0.05f * phase);
    m_selfShadowMotion[1] = 0.0015f * std::cos(0.1f * phase);
    m_params->selfShadowMotion.Set2f(m_selfShadowMotion[0], m_selfShadowMotion[1]);
}

void CSpeedTreeForest::UploadWindMatrices() {
    for (std::size_t i = 0; i < m_windMatrices.size(); ++i) {
        // A null entry is reported and skipped, so the remaining matrices still reach their own
        // indices.
        if (!m_windMatrices[i]) {
            SpeedTreeErrorBox("SpeedTree INTERNAL ERROR", "Attempting to pass NULL matrix into SetMatrixIndex()");
            continue;
        }
        m_params->windMatrices.SetMatrixIndex(m_windMatrices[i], static_cast<unsigned int>(i));
    }
}

void CSpeedTreeForest::UploadLeafAngles(const CSpeedTreeFxParam& parameter) {
    const std::size_t n = m_rockAngles.size();
    if (m_leafAngleVectors.size() != 4 * n) m_leafAngleVectors.assign(4 * n, 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
        // Converts degrees to radians, so 90 becomes about 1.5708. Each leaf angle fills one
        // four-float vector, rock in x and rustle in y, with z and w left at zero; entry 2 writes
        // floats 8 and 9.
        m_leafAngleVectors[4 * i] = m_rockAngles[i] * 0.017453292f;
        m_leafAngleVectors[4 * i + 1] = (i < m_rustleAngles.size() ? m_rustleAngles[i] : 0.0f) * 0.017453292f;
    }
    parameter.SetVectorArray(m_leafAngleVectors.data(), static_cast<unsigned int>(n));
}
