// The battle's weather and time of day: chosen once when the battle loads from the map's climate,
// the set-up's weather and time choices and random draws; then drifting in 30-second transitions,
// switching the weather manager between heavy rain, heavy snow and clear skies as the levels move.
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
    float overcast = 0.0f;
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

    // Once while the battle loads, before its first frame; now is the battle clock (ms).
    void ChooseClimate(const TClimateInputs& in, std::uint32_t now);
    // Every battle frame.
    void Update(std::uint32_t now);
    // The next transition's levels at the clock now; true when the rain, snow or overcast level changed.
    bool Step(std::uint32_t now);
    void ApplyAtmospherics();
    // The scene's clouds and sun from the current levels and the time of day; nothing without a battle scene.
    void ApplyToScene();

    // The host's weather taken as it stands: a new transition from these levels.
    void SetWeather(const TWeatherMessage& m, std::uint32_t now);
    // Message 90 as it arrives: only the server peer's, and only finite values (clamped to 0..1).
    bool ReceiveWeather(const TWeatherMessage& m, bool fromServerPeer, std::uint32_t now);
    void SetTimeOfDay(float hours);

    float GetRainMean() const { return m_rainMean; }
    float GetSnowMean() const { return m_snowMean; }
    float GetOvercastMean() const { return m_overcastMean; }
    float GetCloudiness() const { return m_cloudiness; }
    float GetRain() const { return m_rain; }
    float GetSnow() const { return m_snow; }
    float GetOvercast() const { return m_overcast; }
    float GetRainTarget() const { return m_rainTarget; }
    float GetSnowTarget() const { return m_snowTarget; }
    float GetTimeOfDay() const { return m_timeOfDay; }  // seconds since midnight
    bool IsTimeOfDaySet() const { return m_timeSet; }
    bool GetAtmosphericsOn() const { return m_atmosphericsOn != 0; }
    int GetCloudCount() const { return m_cloudCount; }
    const float* GetCloudSizes() const { return m_cloudSizes; }
    bool HasChosen() const { return m_chosen; }
    // Message 90 as the host sent it (recorded until the network layer carries it).
    const std::vector<TWeatherMessage>& GetSentMessages() const { return m_sent; }
    // Droplet splashes started on the battle field since this weather began.
    int GetDropletCount() const { return m_droplets; }

private:
    void StartTransition(std::uint32_t now);
    float DrawTarget(float mean);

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
};
