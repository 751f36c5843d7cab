// The battle's weather and time of day: chosen once when the battle loads from the map's climate,
// the set-up's weather and time choices and random draws; then drifting in 30-second transitions,
// switching the weather manager between heavy rain, heavy snow and clear skies as the levels move,
// and laying the fog over the time of day's (CRTSTimeOfDay).
// In a network battle only the host chooses and sends the result; clients take what they receive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Comun/Randomizer.h"
#include "Comun/Vector.h"

// What the choice reads of the battle being loaded.
struct TClimateInputs {
    std::string climate;     // the current environment set's name; empty: none
    bool setUp = false;      // configured in a battle set-up screen
    int weatherChoice = 0;   // 0..5
    int timeChoice = 0;      // 0..2
    int mapId = 0;
    bool network = false;
    bool host = false;       // network only: this machine holds the server
};

// Message 90: the host's weather, all values 0..1 (time of day as a share of 24 hours).
struct TWeatherMessage {
    float timeOfDay = 0.0f;
    float cloudiness = 0.0f;
    float rain = 0.0f;
    float snow = 0.0f;
    float overcast = 0.0f;  // the fog
    float fourth = 0.0f;
};

class CRTSWeather : public CRandomizer {
public:
    static constexpr int kWeatherMessageId = 90;
    static constexpr float kTransitionMs = 30000.0f;

    static CRTSWeather* GetInstance();
    static void ReleaseInstance();

    // The set-up screen's weather and time choices for the next battle (custom and network
    // battles); Clear when a battle is started without a set-up.
    static void SetBattleSetUp(int weatherChoice, int timeChoice);
    static void ClearBattleSetUp();
    // The choice's inputs for the battle being loaded: the current climate, the set-up, the map.
    static TClimateInputs InputsForBattle(const std::string& climate, int mapId);
    // The battle load's part: the weather table and the scene's rain and snow, then the climate.
    // The battle clock starts at 0 with the battle.
    static void StartBattleWeather(const std::string& climate, int mapId);
    // The battle's end: the scene's weather systems and this state go.
    static void EndBattleWeather();

    CRTSWeather();

    // Once while the battle loads, before its first frame (not on a network client); now is the
    // battle clock (ms). Levels, first values, the clouds, the hour, a new blend.
    void ChooseClimate(const TClimateInputs& in, std::uint32_t now);
    // The battle control's weather tick, every frame: the droplets, then Update, and when it
    // answers true the precipitation switch and the fog.
    void Tick(std::uint32_t now);
    // One frame of the 30 s blend; true when the weather changed or must be re-applied. A
    // single-player or server instance starts the next blend itself: new targets (4c + r) / 5.
    bool Update(std::uint32_t now);
    // The precipitation switch: heavy rain, heavy snow or none.
    void ApplyAtmospherics();
    // The fog from the current fog value, over the time of day's.
    void ApplyFog();
    // The time of day's lighting for the current hour, then the fog.
    void ApplyToScene();

    // A weather message: before the battle clock runs it applies at once (hour and clouds too);
    // during the battle it only sets new targets, the old targets becoming the current values.
    void SetWeather(const TWeatherMessage& m, std::uint32_t now);
    // Message 90 as it arrives: only the server peer's, and only finite values (clamped to 0..1).
    bool ReceiveWeather(const TWeatherMessage& m, bool fromServerPeer, std::uint32_t now);
    void SetTimeOfDay(float hours);
    // In a network battle: a client waits for the server's blends; a server sends its own.
    void SetNetworkRole(bool network, bool host) {
        m_network = network;
        m_host = host;
    }

    // Where the server's message 90 goes (the network layer installs it; not owned).
    using WeatherSender = void (*)(const TWeatherMessage& message);
    static void SetWeatherSender(WeatherSender sender);

    float GetRainMean() const { return m_rainMean; }
    float GetSnowMean() const { return m_snowMean; }
    float GetOvercastMean() const { return m_overcastMean; }
    float GetFogLevel() const { return m_overcastMean; }
    float GetCloudiness() const { return m_cloudiness; }
    float GetRain() const { return m_rain; }
    float GetSnow() const { return m_snow; }
    float GetOvercast() const { return m_overcast; }
    float GetFog() const { return m_overcast; }
    float GetFourth() const { return m_fourth; }
    float GetRainTarget() const { return m_rainTarget; }
    float GetSnowTarget() const { return m_snowTarget; }
    float GetFogTarget() const { return m_overcastTarget; }
    float GetTimeOfDay() const { return m_timeOfDay; }  // seconds since midnight
    bool IsTimeOfDaySet() const { return m_timeSet; }
    bool GetAtmosphericsOn() const { return m_atmosphericsOn != 0; }
    int GetCloudCount() const { return m_cloudCount; }
    const float* GetCloudSizes() const { return m_cloudSizes; }
    bool HasChosen() const { return m_chosen; }
    // The scene's render override the fog wrote: 0 above 0.6, 1 below 0.4, -1 never written.
    int GetRenderOverride() const { return m_renderOverride; }
    // The camera's near plane the fog read on its first call of this battle (0: not yet).
    float GetNearPlane() const { return m_nearPlane; }
    // Test levels: the blend's draws read these.
    void SetLevels(float rain, float snow, float fog, float fourth) {
        m_rainMean = rain, m_snowMean = snow, m_overcastMean = fog, m_fourthMean = fourth;
    }
    // Message 90 as the host sent it.
    const std::vector<TWeatherMessage>& GetSentMessages() const { return m_sent; }
    // Droplet splashes started on the battle field since this weather began.
    int GetDropletCount() const { return m_droplets; }

private:
    float DrawTarget(float current, float level);
    void SetClouds();
    void SendWeather();

    float m_rainMean = 0.0f, m_snowMean = 0.0f, m_fourthMean = 0.0f, m_overcastMean = 0.0f;
    float m_cloudiness = 0.0f, m_cloudinessCurrent = 0.0f;
    float m_rain = 0.0f, m_snow = 0.0f, m_fourth = 0.0f, m_overcast = 0.0f;
    float m_rainTarget = 0.0f, m_snowTarget = 0.0f, m_fourthTarget = 0.0f, m_overcastTarget = 0.0f;
    float m_rainStart = 0.0f, m_snowStart = 0.0f, m_fourthStart = 0.0f, m_overcastStart = 0.0f;
    vector3<float> m_windDrift{0.0f, 0.0f, 0.0f};
    float m_transitionMs = kTransitionMs;
    std::uint32_t m_transitionStart = 0;
    float m_timeOfDay = 50400.0f;
    bool m_timeSet = false;
    int m_atmosphericsOn = 0;
    int m_droplets = 0;
    int m_cloudCount = 0;
    float m_cloudSizes[6]{};
    bool m_chosen = false;
    std::vector<TWeatherMessage> m_sent;
    int m_context = -1;
    bool m_network = false;
    bool m_host = false;
    int m_renderOverride = -1;
    float m_nearPlane = 0.0f;
};
