/*
 * Creates, updates and draws one rain and one snow particle system at most. The Create methods
 * make sure the shared renderer has its device objects and then build a system, either configured
 * from a description or idle. UpdateAndDraw takes the existing systems through the frame: it
 * restores lost device objects, begins the renderer's pass, moves and renders snow before rain,
 * and resets the video render states at the end.
 */
#include "Engine/Effects/Weather/WeatherSystems.h"

#include "Engine/Effects/LWParticleRenderer.h"
#include "Engine/Render/Video.h"

namespace lwParticle {

TLWRainDesc ShippedRainDesc() {
    TLWRainDesc desc;
    desc.vertexShaderFile = kRainVertexProgram;
    desc.pixelShaderFile = kRainPixelProgram;
    desc.textureFile = kRainTexture;
    desc.textureElements = kRainTextureCells;
    // Rain only emits while the camera changes height by less than this per update.
    desc.cameraDistanceLimit = 5.0f;
    return desc;
}

TLWSnowDesc ShippedSnowDesc() {
    TLWSnowDesc desc;
    desc.vertexShaderFile = kSnowVertexProgram;
    desc.pixelShaderFile = kSnowPixelProgram;
    desc.textureFile = kSnowTexture;
    desc.textureElements = kSnowTextureCells;
    return desc;
}

CWeatherSystems::~CWeatherSystems() { Release(); }

// The assignment destroys an earlier rain system, so a pointer handed out before by this method or
// GetRain is dead after the call. The returned pointer stays owned by this object.
CLWPSRain* CWeatherSystems::CreateRain(const TLWRainDesc& desc, float scale) {
    LWParticleRenderer::GetInstance()->CreateDeviceObjects();
    m_rain = std::make_unique<CLWPSRain>();
    m_rain->SetParams(desc, scale);
    return m_rain.get();
}

CLWPSSnow* CWeatherSystems::CreateSnow(const TLWSnowDesc& desc, float scale) {
    LWParticleRenderer::GetInstance()->CreateDeviceObjects();
    m_snow = std::make_unique<CLWPSSnow>();
    m_snow->SetParams(desc, scale);
    return m_snow.get();
}

void CWeatherSystems::CreateIdle() {
    LWParticleRenderer::GetInstance()->CreateDeviceObjects();
    m_rain = std::make_unique<CLWPSRain>();
    m_snow = std::make_unique<CLWPSSnow>();
}

void CWeatherSystems::Release() {
    m_rain.reset();
    m_snow.reset();
}

int CWeatherSystems::UpdateAndDraw(std::uint32_t now, float waterLevel) {
    // With no system at all the renderer and the device states are left untouched.
    if (IsEmpty()) return 0;
    LWParticleRenderer* renderer = LWParticleRenderer::GetInstance();
    // After a device reset the quads are made again here.
    if (!renderer->HasDeviceObjects()) renderer->CreateDeviceObjects();
    renderer->BeginRender();
    int drawn = 0;
    if (m_snow) {
        m_snow->UpdateAroundCamera(now, &waterLevel);
        // Counts a system when its render succeeded and it has something to show: falling rain
        // beside an idle snow system with no quads returns 1.
        if (m_snow->Render() && m_snow->GetQuads().getCount() > 0) ++drawn;
    }
    if (m_rain) {
        m_rain->UpdateAroundCamera(now, &waterLevel);
        if (m_rain->Render() && m_rain->GetSegments().getCount() > 0) ++drawn;
    }
    if (C_Video* video = C_Video::GetInstancePtr()) video->ResetRenderStates();
    return drawn;
}

}  // namespace lwParticle
