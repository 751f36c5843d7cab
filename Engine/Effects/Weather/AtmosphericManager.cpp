/*
 * Turns the weather table into named systems and atmospheres, then runs the wind and the droplet
 * splashes of a battle while the rain and snow live in a holder the scene owns. The parse
 * callbacks keep the open entry on a small stack, and the parameters found inside it go to that
 * entry's description. SetAtmosphere scales those descriptions by an intensity into live settings,
 * so the table must be loaded, and Init given a holder, before rain or snow can change. Update
 * steps the wind first, so the rain and snow of that frame already feel it, and spawns droplets
 * last.
 */
#include "Engine/Effects/Weather/AtmosphericManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Comun/PerlinNoise.h"
#include "Comun/Randomizer.h"
#include "Engine/Effects/Weather/WeatherSystems.h"
#include "Services/Log.h"

namespace Shared {

namespace {

bool IsEntryElement(const char* name) { return std::strcmp(name, "Atmospheric_Description") == 0; }

// The field's present value is the default, so a missing attribute leaves it unchanged.
void ReadFloat(const CXMLAttributes& a, float& field) { field = a.GetFloat("value", field); }

}  // namespace

// ReleaseSystems calls into the holder when one is still set, so the scene must not destroy its
// holder before this runs or before an earlier ReleaseSystems.
CAtmosphericManager::~CAtmosphericManager() {
    ReleaseSystems();
    m_atmospheres.clear();
    m_openNames.clear();
    m_openKinds.clear();
}

// Accepts a null holder: the wind and droplets still work, and the rain and snow calls are
// skipped. The parsed systems and atmospheres are kept.
bool CAtmosphericManager::Init(lwParticle::CWeatherSystems* systems) {
    PerlinInit();
    for (int i = 0; i < kWindEntries; ++i) {
        // The half steps keep the samples off whole multiples of 1/64: entry 0 uses a = 0.0078 and
        // b = -0.0078. Pairing them as (b, a), (a, b) and (a, a) gives each axis its own path
        // through the same noise.
        const float a = (static_cast<float>(i) + 0.5f) / 64.0f;
        const float b = (static_cast<float>(i) - 0.5f) / 64.0f;
        m_windTable[i] = {PerlinNoise2D(b, a, 1.8f, 2.0f, 6, 0), PerlinNoise2D(a, b, 1.8f, 2.0f, 6, 0),
                          PerlinNoise2D(a, a, 1.8f, 2.0f, 6, 0)};
    }
    // Nothing of an earlier battle's weather carries over: the strength and droplets of its last
    // atmosphere would move the next battle's snow and draws from its first frame.
    m_windIndex = 0;
    // With the wind clock at 0, a first Update later than 3,000 ms steps the wind at once.
    m_lastWindTime = 0;
    m_windAccumulator = 0.0f;
    m_windStrength = 0.0f;
    m_dropletRate = 0;
    m_dropletRadius = 1.0f;
    m_dropletLastTime = 0;
    m_dropletCarry = 0.0f;
    // An earlier scene's holder is not touched: it may be gone with its scene.
    m_weather = systems;
    if (m_weather) m_weather->CreateIdle();
    m_wind = {0.0f, 0.0f, 0.0f};
    return true;
}

bool CAtmosphericManager::InitAndLoad(lwParticle::CWeatherSystems* systems) {
    Init(systems);
    m_openNames.clear();
    m_openKinds.clear();
    // An unreadable table is logged and the call still returns true; the battle then goes on with
    // whatever entries are already held.
    if (!XmlParseFile(kTableName, 0)) ZR_LOG(LOG_LEVEL_ERROR, "CAtmosphericManager::Init", "Cannot read the weather table \"%s\"", kTableName);
    return true;
}

void CAtmosphericManager::OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t) {
    if (std::strcmp(name, "Data") == 0) return;
    if (IsEntryElement(name)) {
        if (!m_openNames.empty()) return;  // nested: skipped
        const std::string entryName = attributes.GetString("name", "");
        if (entryName.empty()) return;
        const std::string kind = attributes.GetString("kind", "");
        if (kind == "Atmospheric") {
            // A repeated atmosphere name keeps the existing entry, and the parameters that follow
            // overwrite just the fields they name.
            m_atmospheres.try_emplace(entryName);
        } else if (kind.empty()) {
            return;
        } else if (!m_systems.count(entryName)) {
            // An unknown kind is stored with a null description: its parameters are ignored, yet
            // ApplySystem accepts its name.
            SystemEntry entry;
            entry.kind = kind;
            if (kind == "Rain") entry.desc = std::make_unique<T_RainDesc>();
            else if (kind == "Snow") entry.desc = std::make_unique<T_SnowDesc>();
            else if (kind == "Droplet") entry.desc = std::make_unique<T_WeatherSystemDesc>();
            m_systems.emplace(entryName, std::move(entry));
        }
        // Pushed for an existing entry too, so a second element with the same name can edit it.
        // The two stacks must grow and shrink together.
        m_openNames.push_back(entryName);
        m_openKinds.push_back(kind);
        return;
    }
    // Parameters outside an open entry, such as those of an entry without a name or kind, are
    // dropped here.
    if (!m_openNames.empty()) ApplyParameter(name, attributes);
}

void CAtmosphericManager::OnEndElement(const char* name, std::int32_t) {
    if (!IsEntryElement(name) || m_openNames.empty()) return;
    m_openNames.pop_back();
    m_openKinds.pop_back();
}

void CAtmosphericManager::ApplyParameter(const char* name, const CXMLAttributes& a) {
    const std::string& entryName = m_openNames.back();
    const std::string& kind = m_openKinds.back();
    const std::string n = name;
    if (kind == "Atmospheric") {
        auto it = m_atmospheres.find(entryName);
        if (it == m_atmospheres.end()) return;
        T_AtmosphereDesc& at = it->second;
        if (n == "Rain") at.rain = a.GetString("value", at.rain);
        else if (n == "Snow") at.snow = a.GetString("value", at.snow);
        else if (n == "Droplet") at.droplet = a.GetString("value", at.droplet);
        else if (n == "WindSpeed") ReadFloat(a, at.windSpeed);
        return;
    }
    auto it = m_systems.find(entryName);
    if (it == m_systems.end() || !it->second.desc) return;
    // The stored kind decides: a second entry of another kind under the name edits the first.
    const std::string& storedKind = it->second.kind;
    T_WeatherSystemDesc& d = *it->second.desc;
    // The names shared by all kinds are tested first; the rain and snow names are reached only
    // when none of these match.
    if (n == "PPS") {
        d.particlesPerSecond = static_cast<std::uint32_t>(a.GetInt("value", static_cast<std::int32_t>(d.particlesPerSecond)));
    } else if (n == "Radius") {
        ReadFloat(a, d.radius);
    } else if (n == "TextureElement") {
        ReadFloat(a, d.textureElements);
    } else if (n == "LifeTime") {
        ReadFloat(a, d.lifeTime);
    } else if (n == "VertexShader") {
        d.vertexShaderFile = a.GetString("value", d.vertexShaderFile);
    } else if (n == "PixelShader") {
        d.pixelShaderFile = a.GetString("value", d.pixelShaderFile);
    } else if (n == "Texture") {
        d.textureFile = a.GetString("value", d.textureFile);
    } else if (n == "Origin") {
        d.origin.x = a.GetFloat("value_x", d.origin.x);
        d.origin.y = a.GetFloat("value_y", d.origin.y);
        d.origin.z = a.GetFloat("value_z", d.origin.z);
    } else if (storedKind == "Rain") {
        // The cast holds because an entry stored as "Rain" was created with a T_RainDesc; the snow
        // branch relies on the same pairing.
        T_RainDesc& r = static_cast<T_RainDesc&>(d);
        if (n == "Width") ReadFloat(a, r.width);
        else if (n == "WidthRandomRange") ReadFloat(a, r.widthRange);
        else if (n == "DropletVelocity") ReadFloat(a, r.speed);
        else if (n == "DropletRandomVelocityRange") ReadFloat(a, r.speedRange);
        else if (n == "DropletLength") ReadFloat(a, r.length);
        else if (n == "DropletRandomLengthRange") ReadFloat(a, r.lengthRange);
        else if (n == "TargetCameraDistance") ReadFloat(a, r.cameraDistanceLimit);
        else if (n == "InitialDirectionDeviation") ReadFloat(a, r.directionDeviation);
    } else if (storedKind == "Snow") {
        T_SnowDesc& s = static_cast<T_SnowDesc&>(d);
        if (n == "Width") ReadFloat(a, s.width);
        else if (n == "WidthRandomRange") ReadFloat(a, s.widthRange);
        else if (n == "FlakeVelocity") ReadFloat(a, s.flakeSpeed);
        else if (n == "FlakeRandomVelocityRange") ReadFloat(a, s.driftRange);
        else if (n == "TargetCameraDistance") ReadFloat(a, s.distanceAhead);
        else if (n == "MediumFallingSpeed") ReadFloat(a, s.fallSpeed);
    }
}

// An unknown atmosphere returns false before any state changes. A known one applies all it can,
// and returns false if one of its named systems is missing.
bool CAtmosphericManager::SetAtmosphere(const std::string& name, float intensity) {
    auto it = m_atmospheres.find(name);
    if (it == m_atmospheres.end()) return false;
    ++m_setCount;
    m_lastAtmosphere = name;
    const T_AtmosphereDesc& at = it->second;
    bool all = true;
    for (const std::string* system : {&at.rain, &at.snow, &at.droplet}) {
        // An empty name is skipped, so that system keeps the settings it had before.
        if (!system->empty() && !ApplySystem(*system, intensity)) all = false;
    }
    // The rain and snow get the new strength at the next wind step, not here. A wind speed of 4 at
    // intensity 0.5 gives 2.
    m_windStrength = intensity * at.windSpeed;
    return all;
}

bool CAtmosphericManager::ApplySystem(const std::string& name, float intensity) {
    auto it = m_systems.find(name);
    if (it == m_systems.end()) return false;
    const SystemEntry& e = it->second;
    if (!e.desc) return true;
    if (e.kind == "Rain") {
        if (m_weather && m_weather->GetRain()) m_weather->GetRain()->SetParams(static_cast<const T_RainDesc&>(*e.desc), intensity);
    } else if (e.kind == "Snow") {
        if (m_weather && m_weather->GetSnow()) m_weather->GetSnow()->SetParams(static_cast<const T_SnowDesc&>(*e.desc), intensity);
    } else if (e.kind == "Droplet") {
        // The cast below drops the fraction: 5 per second at intensity 0.5 is 2.5 and becomes 2.
        // Negative, infinite and NaN rates become 0.
        const float rate = static_cast<float>(e.desc->particlesPerSecond) * intensity;
        // A table's wild count stays a count the frame can spawn.
        m_dropletRate = rate > 0.0f && std::isfinite(rate) ? static_cast<unsigned>(std::min(rate, kMaxDropletRate)) : 0u;
        m_dropletRadius = e.desc->radius * intensity;
    }
    return true;
}

// Keeps the raw table entry in m_wind and hands the systems the entry times the strength.
void CAtmosphericManager::ApplyWind(const vector3<float>& entry) {
    m_wind = entry;
    const vector3<float> w{m_windStrength * entry.x, m_windStrength * entry.y, m_windStrength * entry.z};
    if (m_weather && m_weather->GetRain()) m_weather->GetRain()->SetWind(w);
    if (m_weather && m_weather->GetSnow()) m_weather->GetSnow()->wind = w;
}

int CAtmosphericManager::Update(std::uint32_t now, IAtmosphereWorld* world) {
    // Unsigned subtraction gives the right step across a clock wrap: from 4294967290 to 10 is 16
    // ms. The signed cast makes a clock that runs back a small negative step.
    m_windAccumulator += static_cast<float>(static_cast<std::int32_t>(now - m_lastWindTime));
    m_lastWindTime = now;
    if (m_windAccumulator > kWindStepMs) {
        // The index moves before it is used, so entry 0 is first applied after a full round of the
        // table.
        m_windIndex = (m_windIndex + 1) % kWindEntries;
        ApplyWind(m_windTable[m_windIndex]);
        // Cleared rather than reduced by 3,000, so a long gap moves the wind by one entry and the
        // excess is lost.
        m_windAccumulator = 0.0f;
    }
    // The wind has already advanced by now, so it keeps drifting in frames without a world.
    if (!world) return 0;
    int drawn = 0;
    if (m_weather) drawn = m_weather->UpdateAndDraw(now, world->GetWaterLevel());
    UpdateDroplets(now, world);
    return drawn;
}

void CAtmosphericManager::UpdateDroplets(std::uint32_t now, IAtmosphereWorld* world) {
    if (!world) return;
    const float water = world->GetWaterLevel();
    // The carry holds the rounding error so that slow rates still spawn. At 20 per second and 16
    // ms frames x is 0.32, then 0.64, which rounds to 1 and leaves -0.36 to be paid back by the
    // next frames.
    const float x = static_cast<float>(m_dropletRate) * static_cast<float>(static_cast<std::int32_t>(now - m_dropletLastTime)) * 0.001f +
                    m_dropletCarry;
    const float n = std::round(x);
    m_dropletCarry = x - n;
    // Stored before the early returns, so droplets due while there is no camera or no ground are
    // dropped instead of arriving later in a burst.
    m_dropletLastTime = now;
    vector3<float> camera, dir, hit;
    if (n <= 0.0f || !world->GetCamera(camera, dir)) return;
    // One ray from the camera decides for the whole batch: with no ground within 50 units below,
    // no droplet is tried.
    if (!world->IntersectDown(camera, kDropletRayLength, hit) || camera.y - hit.y > kDropletRayLength) return;
    // Horizontal and at right angles to the view direction; it shortens as the camera tilts up or
    // down.
    const vector3<float> side{-dir.z, 0.0f, dir.x};
    CRandomizer& random = GetWeatherRandomizer();
    const int count = static_cast<int>(n);
    for (int i = 0; i < count; ++i) {
        const float u = random.GetRandomFloat(-m_dropletRadius * 0.5f, m_dropletRadius * 0.5f);
        const float v = random.GetRandomFloat(0.0f, 2.0f * m_dropletRadius);
        const vector3<float> p{camera.x + u * dir.x + v * side.x, camera.y + u * dir.y + v * side.y,
                               camera.z + u * dir.z + v * side.z};
        // A point with no ground below is skipped and not replaced, so fewer than count effects
        // may start.
        if (!world->IntersectDown(p, kDropletRayLength, hit)) continue;
        // Hits up to 0.25 above the water level count as water. At level 10 a hit at 10.2 starts
        // the water effect at 10.45, while one at 10.3 starts the ground effect where it hit.
        if (hit.y <= water + 0.25f) world->StartEffect(kDropletOnWater, {hit.x, hit.y + 0.25f, hit.z});
        else world->StartEffect(kDropletOnGround, hit);
    }
}

// Afterwards the atmospheres still name systems that are gone, so SetAtmosphere returns false for
// those with a named system until InitAndLoad reads the table again.
void CAtmosphericManager::ReleaseSystems() {
    m_systems.clear();
    // The holder owns the systems: released once, and Update skips what is gone.
    if (m_weather) m_weather->Release();
    // The null lets a second call, such as the destructor's, skip the holder.
    m_weather = nullptr;
}

}  // namespace Shared
