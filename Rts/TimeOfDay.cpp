/*
 * Turns one sun angle into light colours, fog, water colour and sky model, and keeps the results
 * in a single record. SetHour only converts to an angle; SetSunAngle derives everything else from
 * it and ends in ApplyToScene, which writes to the current battle scene if there is one. Each new
 * angle overwrites the twilight, sun flare and fog, so values set separately must be set again
 * after it.
 */
#include "Rts/TimeOfDay.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Config/Config.h"
#include "Engine/Effects/BattleWater.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/Battle/BattleSceneManager.h"
#include "Engine/Scene/Battle/WaterReflection.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/Light.h"
#include "Engine/Scene/LightSlots.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Terrain/Field.h"

namespace {

constexpr float kDayTwoPi = 6.2831855f;
constexpr float kDayInverseTwoPi = 0.15915494f;

struct T_DayColours {
    vector3<float> noon, dusk, night;
};
constexpr float k255 = 1.0f / 255.0f;
const T_DayColours kSunLight{{0.9f, 0.8f, 0.75f}, {1.0f, 0.3f, 0.0f}, {0.245f, 0.245f, 0.75f}};
const T_DayColours kSunAmbient{{0.6f, 0.65f, 0.7f}, {0.6f, 0.65f, 0.7f}, {0.26f, 0.26f, 0.375f}};
const T_DayColours kSlot2Light{{247 * k255, 247 * k255, 247 * k255}, {245 * k255, 162 * k255, 102 * k255},
                               {198 * k255, 195 * k255, 214 * k255}};
const T_DayColours kSlot2Ambient{{183 * k255, 189 * k255, 190 * k255}, {187 * k255, 125 * k255, 85 * k255},
                                 {49 * k255, 48 * k255, 66 * k255}};

// The colour at sun height h: noon to dusk by day, dusk to night in the twilight, night below.
vector3<float> DayColour(const T_DayColours& c, float h) {
    // Both branches give dusk at h = 0. In the twilight 5h runs from 0 to -1, so h = -0.1 gives
    // the midpoint of dusk and night, and h = -0.2 reaches night without a jump.
    if (h > 0.0f) return c.dusk + (c.noon - c.dusk) * h;
    if (h > -0.2f) return c.dusk + (c.dusk - c.night) * (5.0f * h);
    return c.night;
}

std::uint32_t DayArgb(const vector3<float>& c) {
    // Adding 0.5 rounds to the nearest step: 0.5 gives 128, and 1.0 gives 255.
    auto byte = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return 0xFF000000u | byte(c.x) << 16 | byte(c.y) << 8 | byte(c.z);
}

// Null when the current manager is of another type, so callers keep the record and skip the scene.
CSceneManager* DayScene() { return dynamic_cast<CSceneManager*>(GetCurrentSceneManager()); }

}  // namespace

CRTSTimeOfDay& CRTSTimeOfDay::Get() {
    static CRTSTimeOfDay record;
    return record;
}

void CRTSTimeOfDay::SetHour(float hour) {
    // The negated test also catches NaN, which fails both comparisons.
    if (!(hour >= 0.0f && hour < 24.0f)) hour = 0.0f;
    m_hour = hour;
    SetSunAngle(hour * 0.041666668f * kDayTwoPi);
}

float CRTSTimeOfDay::SetTwilight(float value) {
    m_twilight = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
    return m_twilight;
}

void CRTSTimeOfDay::SetSunAngle(float a) {
    if (!std::isfinite(a)) a = 0.0f;
    // Whole turns are dropped first, then a negative rest is lifted by one turn: 3 pi becomes pi
    // (noon), and -pi/2 becomes 3 pi/2 (18 h).
    if (std::fabs(a) > kDayTwoPi) {
        const float turns = a * kDayInverseTwoPi;
        a = (turns - std::trunc(turns)) * kDayTwoPi;
    }
    if (a < 0.0f) a += kDayTwoPi;
    m_sunAngle = a;
    // The height h is -1 at midnight, about 0 at 6 h and 18 h, and 1 at noon. The light's y part
    // is -k, never positive, so the light does not shine upwards at night either.
    const float c = std::cos(a), s = std::sin(a), h = -c, k = 1.5f * std::fabs(c);
    vector3<float> d{c, -k, s};
    const float l = d.Length();
    m_direction = l > 0.0f ? d * (1.0f / l) : vector3<float>{0.0f, -1.0f, 0.0f};
    // The sun stands against the light's direction. At noon y would be about 5660, so the cap
    // holds it at 1200 while x and z stay as they are.
    m_sunPosition = m_direction * -6800.0f;
    if (m_sunPosition.y > 1200.0f) m_sunPosition.y = 1200.0f;
    // Twilight is full while |cos| is at most 0.2, around 6 h and 18 h, and zero from about 0.87
    // up, so it is 0 at noon and at midnight.
    SetTwilight(1.3f - k);

    m_light[0] = m_light[1] = DayColour(kSunLight, h);
    m_light[2] = DayColour(kSlot2Light, h);
    // By day the sun's ambient stays at its noon value, with slot 0 a fifth brighter; only slot 2
    // blends with the height.
    if (h > 0.0f) {
        m_ambient[0] = kSunAmbient.noon * 1.2f;
        m_ambient[1] = kSunAmbient.noon;
    } else {
        m_ambient[0] = m_ambient[1] = DayColour(kSunAmbient, h);
    }
    m_ambient[2] = DayColour(kSlot2Ambient, h);
    // The same limit at which DayColour settles on the night colour.
    m_night = h <= -0.2f;

    const float farPlane = C_Config::GetInstancePtr()->FAR_PLANE;
    // A far plane of exactly 5000 gets a long fog that ends beyond it; another value fogs the last
    // tenth, so 3000 gives 2700 to 3000.
    if (farPlane == 5000.0f) {
        m_fog.start = 500.0f;
        m_fog.end = 8000.0f;
    } else {
        m_fog.start = 0.9f * farPlane;
        m_fog.end = farPlane;
    }
    m_fog.colour = m_night ? m_light[2] : m_ambient[2];
    m_fog.colour.x = std::min(m_fog.colour.x, 0.8f);
    m_fog.colour.y = std::min(m_fog.colour.y, 0.8f);
    m_fog.skyFog = 0.0f;
    m_waterColour = {95.0f / 340.0f, 182.0f / 340.0f, 130.0f / 340.0f};
    m_waterFactor = 0.05f;

    // Taken back from the wrapped angle, so the hour also fits when the caller gave an angle.
    m_hour = m_sunAngle * kDayInverseTwoPi * 24.0f;
    const char* model;
    const char* folder;
    // The sky goes by the hour, not by m_night: at 5.5 h the height is about -0.13, so m_night is
    // already false while the night sky still shows. The last branch serves both morning (5.75 to
    // 7.5) and evening (16 to 18.5).
    if (m_hour > 18.5f || m_hour < 5.75f) {
        model = "Data\\Summer\\SkyNoche\\Sky.e3D", folder = "Data\\Summer\\SkyNoche\\";
        m_sunFlare = false;
    } else if (m_hour > 7.5f && m_hour < 16.0f) {
        model = "Data\\Summer\\Sky\\Sky.e3D", folder = "Data\\Summer\\Sky\\";
        m_sunFlare = true;
    } else {
        model = "Data\\Summer\\SkyAmanecer\\Sky.e3D", folder = "Data\\Summer\\SkyAmanecer\\";
        m_sunFlare = true;
    }
    // Must be compared before m_skyModel is replaced below.
    const bool skyChanged = std::strcmp(model, m_skyModel) != 0;
    m_skyModel = model;
    m_skyFolder = folder;
    ApplyToScene(skyChanged);
}

// Replaces the whole fog record and writes only the field's fog; lights, sky and water stay
// untouched.
void CRTSTimeOfDay::SetFog(const T_RTSFogRecord& fog) {
    m_fog = fog;
    CSceneManager* scene = DayScene();
    if (IField* field = scene ? scene->GetField() : nullptr)
        field->SetFog(T_FieldFog{true, m_fog.start, m_fog.end, DayArgb(m_fog.colour)});
}

void CRTSTimeOfDay::ApplyToScene(bool skyChanged) {
    if (CResourceManager* resources = GetResourceManager()) {
        // The sky model held before this call turns with the sun; then the hour's sky loads.
        if (CDynamicObject* sky = resources->GetSkybox()) {
            const float offsets[3] = {3.1415927f, 3.6128316f, 4.101524f};
            // Guards the index into offsets; another set leaves the sky unturned. With SKY_SET_DAY
            // at noon the turn is pi + pi, a full circle.
            if (m_skySet >= SKY_SET_DAY && m_skySet <= SKY_SET_NIGHT) {
                _TQUATERNION turn;
                turn.FromAxisAngle(vector3<float>{0.0f, 1.0f, 0.0f}, m_sunAngle + offsets[m_skySet]);
                sky->SetRotation(turn);
            }
        }
        // With caching on, a load still happens when the model changes or no skybox is held.
        if (!m_cacheSky || skyChanged || !resources->GetSkybox()) {
            resources->LoadSkybox(m_skyModel, m_skyFolder);
            ++m_skyLoads;
        }
    }
    CSceneManager* scene = DayScene();
    if (!scene) return;
    if (SceneLightSlots* slots = scene->GetLightSlots()) {
        for (int slot = 0; slot < kSlotCount; ++slot) {
            slots->SetLightDirection(m_direction, slot, slot == 1);
            slots->SetLightColour(m_light[slot], slot);
            slots->SetAmbient(m_ambient[slot], slot);
        }
    }
    CDynamicObject::SetLightDirection(m_direction, 1.0f);
    scene->SetSunPosition(m_sunPosition.x, m_sunPosition.y, m_sunPosition.z);
    scene->SetNightFlag(m_night);
    IField* field = scene->GetField();
    if (field) field->SetFog(T_FieldFog{true, m_fog.start, m_fog.end, DayArgb(m_fog.colour)});
    // The water is looked up through the field, so without a field it is skipped too.
    if (CWaterEffect* water = field ? CWaterReflection::GetWaterEffect(field) : nullptr) {
        water->SetColour(m_waterColour.x, m_waterColour.y, m_waterColour.z);
        water->SetShaderConstants();
        water->SetUnderSurfaceFactor(m_waterFactor);
        water->SetShaderConstants();
    }
}
