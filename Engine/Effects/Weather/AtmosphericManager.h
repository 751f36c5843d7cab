// The battle's weather: the weather table (named rain, snow and droplet systems and the
// atmospheres combining them), the rain and snow of the battle scene configured from it, droplet
// splashes around the camera and a wind that drifts along a noise path every three seconds.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Comun/Vector.h"
#include "Comun/XMLParser.h"
#include "Engine/Effects/Weather/LWPSRain.h"
#include "Engine/Effects/Weather/LWPSSnow.h"
#include "Services/Singleton.h"

namespace lwParticle {
class CWeatherSystems;
}

namespace Shared {

using T_WeatherSystemDesc = lwParticle::TLWParticleSystemDesc;
using T_RainDesc = lwParticle::TLWRainDesc;
using T_SnowDesc = lwParticle::TLWSnowDesc;

struct T_AtmosphereDesc {
    std::string rain;
    std::string snow;
    std::string droplet;
    float windSpeed = 0.0f;
};

// What the weather needs of the battle above it: the field and the effect starts. Null: no field.
class IAtmosphereWorld {
public:
    virtual ~IAtmosphereWorld() = default;
    virtual float GetWaterLevel() const = 0;
    // Straight down from origin up to maxDistance; the hit point when it hits.
    virtual bool IntersectDown(const vector3<float>& origin, float maxDistance, vector3<float>& hit) const = 0;
    virtual bool GetCamera(vector3<float>& position, vector3<float>& direction) const = 0;
    virtual void StartEffect(int id, const vector3<float>& point) = 0;
};

class CAtmosphericManager : public CXMLParser, public ISingleton<CAtmosphericManager> {
public:
    static constexpr const char* kTableName = "Tables\\VisualFX\\AtmosphericFX.xml";
    static constexpr int kWindEntries = 64;
    static constexpr float kWindStepMs = 3000.0f;
    static constexpr float kDropletRayLength = 50.0f;
    static constexpr int kDropletOnWater = 38;
    static constexpr int kDropletOnGround = 39;
    static constexpr float kMaxDropletRate = 100000.0f;

    struct SystemEntry {
        std::string kind;
        std::unique_ptr<T_WeatherSystemDesc> desc;  // a T_RainDesc or T_SnowDesc by kind; null for others
    };

    CAtmosphericManager() = default;
    ~CAtmosphericManager() override;

    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;
    void OnEndElement(const char* name, std::int32_t userValue) override;

    // A fresh wind table and fresh rain and snow in the given holder (the battle scene's).
    bool Init(lwParticle::CWeatherSystems* systems);
    // Init, then the weather table read from the data packs.
    bool InitAndLoad(lwParticle::CWeatherSystems* systems);
    bool SetAtmosphere(const std::string& name, float intensity);
    bool ApplySystem(const std::string& name, float intensity);
    // One battle frame at the battle clock now (ms): the wind, then with a world the rain, snow
    // and droplets. Returns the systems that drew.
    int Update(std::uint32_t now, IAtmosphereWorld* world);
    void UpdateDroplets(std::uint32_t now, IAtmosphereWorld* world);
    // The descriptions and the holder's systems go; the atmospheres stay.
    void ReleaseSystems();

    const vector3<float>& GetWind() const { return m_wind; }
    int GetWindIndex() const { return m_windIndex; }
    const vector3<float>& GetWindEntry(int i) const { return m_windTable[static_cast<std::size_t>(i & 63)]; }
    float GetWindStrength() const { return m_windStrength; }
    unsigned GetDropletRate() const { return m_dropletRate; }
    float GetDropletRadius() const { return m_dropletRadius; }
    float GetDropletCarry() const { return m_dropletCarry; }
    const std::map<std::string, SystemEntry>& GetSystems() const { return m_systems; }
    const std::map<std::string, T_AtmosphereDesc>& GetAtmospheres() const { return m_atmospheres; }
    lwParticle::CWeatherSystems* GetWeatherSystems() const { return m_weather; }
    int GetSetCount() const { return m_setCount; }
    const std::string& GetLastAtmosphere() const { return m_lastAtmosphere; }

private:
    void ApplyWind(const vector3<float>& entry);
    void ApplyParameter(const char* name, const CXMLAttributes& attributes);

    std::map<std::string, SystemEntry> m_systems;
    std::map<std::string, T_AtmosphereDesc> m_atmospheres;
    std::vector<std::string> m_openNames;
    std::vector<std::string> m_openKinds;

    vector3<float> m_windTable[kWindEntries]{};
    int m_windIndex = 0;
    vector3<float> m_wind{0.0f, 0.0f, 0.0f};
    float m_windStrength = 0.0f;
    std::uint32_t m_lastWindTime = 0;
    float m_windAccumulator = 0.0f;

    lwParticle::CWeatherSystems* m_weather = nullptr;  // the scene's; not owned
    unsigned m_dropletRate = 0;
    float m_dropletRadius = 1.0f;
    std::uint32_t m_dropletLastTime = 0;
    float m_dropletCarry = 0.0f;

    int m_setCount = 0;
    std::string m_lastAtmosphere;
};

}  // namespace Shared
