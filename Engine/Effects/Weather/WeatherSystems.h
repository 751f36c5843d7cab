// The battle's live rain and snow, owned by the battle scene and drawn in its weather pass every
// frame. The manager that configures them from the weather table comes later; until then whoever
// wants weather (a test, a tool) creates the systems here.
#pragma once

#include <cstdint>
#include <memory>

#include "Engine/Effects/Weather/LWPSRain.h"
#include "Engine/Effects/Weather/LWPSSnow.h"

namespace lwParticle {

// The shipped rain and snow programs and strips.
inline constexpr const char* kRainVertexProgram = "lwRain.vsh";
inline constexpr const char* kRainPixelProgram = "lwRain.psh";
inline constexpr const char* kRainTexture = "RTS\\Textures\\Misc\\Weather\\RainStreaks.tga";
inline constexpr float kRainTextureCells = 4.0f;
inline constexpr const char* kSnowVertexProgram = "lwSnow.vsh";
inline constexpr const char* kSnowPixelProgram = "lwSnow.psh";
inline constexpr const char* kSnowTexture = "RTS\\Textures\\Misc\\Weather\\SnowFlakes.tga";
inline constexpr float kSnowTextureCells = 4.0f;

// Descriptions naming the shipped programs and strips, with a working camera limit for rain.
TLWRainDesc ShippedRainDesc();
TLWSnowDesc ShippedSnowDesc();

class CWeatherSystems {
public:
    CWeatherSystems() = default;
    ~CWeatherSystems();
    CWeatherSystems(const CWeatherSystems&) = delete;
    CWeatherSystems& operator=(const CWeatherSystems&) = delete;

    // A new system in place of any earlier one, configured with the description at the scale.
    CLWPSRain* CreateRain(const TLWRainDesc& desc, float scale);
    CLWPSSnow* CreateSnow(const TLWSnowDesc& desc, float scale);
    void Release();
    // Fresh systems with their constructed settings: nothing falls until they are configured.
    void CreateIdle();

    CLWPSRain* GetRain() const { return m_rain.get(); }
    CLWPSSnow* GetSnow() const { return m_snow.get(); }
    bool IsEmpty() const { return !m_rain && !m_snow; }

    // The frame's weather at the clock now over the water level: snow, then rain, each moved
    // around the current camera and drawn; the device states are put back afterwards. Returns the
    // systems that drew.
    int UpdateAndDraw(std::uint32_t now, float waterLevel);

private:
    std::unique_ptr<CLWPSRain> m_rain;
    std::unique_ptr<CLWPSSnow> m_snow;
};

}  // namespace lwParticle
