// The battle's time of day: a sun angle (one turn a day) turned into the scene's lights, the sun's
// place, the fog, the water's colour and the sky model. One record for the whole run; it keeps
// what the angle gives, and writes it into the current battle scene when there is one.
#pragma once

#include "Comun/Vector.h"

// The renderer's fog as the time of day and the weather set it.
struct T_RTSFogRecord {
    float start = 0.0f;
    float end = 0.0f;
    vector3<float> colour{};
    float skyFog = 0.0f;  // the sky model's shader amount
};

class CRTSTimeOfDay {
public:
    static constexpr int kSlotCount = 3;
    // The battle control's sky sets: the offset the sky model turns by.
    enum : int { SKY_SET_DAY = 0, SKY_SET_DAWN = 1, SKY_SET_NIGHT = 2 };

    static CRTSTimeOfDay& Get();

    // The whole lighting state of the angle (radians, 0 midnight, pi noon).
    void SetSunAngle(float angle);
    // 0 <= hour < 24; anything else (NaN too) is midnight.
    void SetHour(float hour);
    // Clamped to 0..1; the light of slot 0 takes it.
    float SetTwilight(float value);
    // The sky set the battle control shows (the sky model's turn follows it).
    void SetSkySet(int set) { m_skySet = set; }
    // Loads the sky model on every call (as the game always did) or only when it changes.
    void SetCacheSky(bool cache) { m_cacheSky = cache; }

    float GetSunAngle() const { return m_sunAngle; }
    float GetHour() const { return m_hour; }
    float GetTwilight() const { return m_twilight; }
    const vector3<float>& GetLightDirection() const { return m_direction; }
    const vector3<float>& GetLightColour(int slot) const { return m_light[Slot(slot)]; }
    const vector3<float>& GetAmbient(int slot) const { return m_ambient[Slot(slot)]; }
    const vector3<float>& GetSunPosition() const { return m_sunPosition; }
    bool IsNight() const { return m_night; }
    bool IsSunFlareOn() const { return m_sunFlare; }
    void SetSunFlare(bool on) { m_sunFlare = on; }
    const T_RTSFogRecord& GetFog() const { return m_fog; }
    // The weather's fog over the time of day's; written into the scene.
    void SetFog(const T_RTSFogRecord& fog);
    const char* GetSkyModel() const { return m_skyModel; }
    const char* GetSkyFolder() const { return m_skyFolder; }
    int GetSkyLoads() const { return m_skyLoads; }
    // The water's colour and surface factor the last angle gave.
    const vector3<float>& GetWaterColour() const { return m_waterColour; }
    float GetWaterFactor() const { return m_waterFactor; }

private:
    static int Slot(int slot) { return slot < 0 ? 0 : slot >= kSlotCount ? kSlotCount - 1 : slot; }
    void ApplyToScene(bool skyChanged);

    float m_sunAngle = 0.0f;
    float m_hour = 0.0f;
    float m_twilight = 0.0f;
    int m_skySet = SKY_SET_DAY;
    bool m_cacheSky = false;
    vector3<float> m_direction{0.0f, -1.0f, 0.0f};
    vector3<float> m_light[kSlotCount]{};
    vector3<float> m_ambient[kSlotCount]{};
    vector3<float> m_sunPosition{};
    bool m_night = false;
    bool m_sunFlare = true;
    T_RTSFogRecord m_fog;
    const char* m_skyModel = "";
    const char* m_skyFolder = "";
    int m_skyLoads = 0;
    vector3<float> m_waterColour{};
    float m_waterFactor = 0.1f;
};
