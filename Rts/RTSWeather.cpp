/*
 * Gives a battle its weather and drives it from frame to frame. StartBattleWeather replaces the
 * single instance and has ChooseClimate draw mean levels for rain, snow, fog and clouds; Tick then
 * calls Update, which blends the current values from a start to a target, and passes the result on
 * through ApplyAtmospherics and ApplyFog. When a blend ends during the battle, DrawTarget picks
 * the next targets around the means, except on a network client, whose targets come through
 * ReceiveWeather and SetWeather. The set-up choices and the message sender are kept outside the
 * instance, so they outlast it.
 */
#include "Rts/RTSWeather.h"

#include <algorithm>
#include <cmath>

#include "Engine/Effects/Weather/AtmosphericManager.h"
#include "Engine/Scene/Battle/BattleSceneManager.h"
#include "Engine/Scene/SceneManager.h"
#include "Config/Config.h"
#include "Engine/Render/Camera.h"
#include "Rts/BattleAtmosphereWorld.h"
#include "Rts/TimeOfDay.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"

namespace {

CRTSWeather* g_weather = nullptr;
bool g_setUp = false;
int g_setUpWeather = 0;
int g_setUpTime = 0;
CRTSWeather::WeatherSender g_sender = nullptr;
// The fog never closes in nearer than this.
constexpr float kMinFogDistance = 300.0f;

// The opening choice draws from the game-wide randomizer, while later targets use this object's
// own generator, built from the same constants for each instance.
float R(float a, float b) { return GetGameRandomizer().GetRandomFloat(a, b); }

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

CRTSWeather* CRTSWeather::GetInstance() {
    if (!g_weather) g_weather = new CRTSWeather();
    return g_weather;
}

void CRTSWeather::ReleaseInstance() {
    delete g_weather;
    g_weather = nullptr;
}

void CRTSWeather::SetBattleSetUp(int weatherChoice, int timeChoice) {
    g_setUp = true;
    g_setUpWeather = weatherChoice;
    g_setUpTime = timeChoice;
}

void CRTSWeather::ClearBattleSetUp() { g_setUp = false; }

TClimateInputs CRTSWeather::InputsForBattle(const std::string& climate, int mapId) {
    TClimateInputs in;
    in.climate = climate;
    in.setUp = g_setUp;
    in.weatherChoice = g_setUpWeather;
    in.timeChoice = g_setUpTime;
    // A battle bought in the set-up screens brings its own choices in the configuration.
    const C_Config* config = C_Config::GetInstancePtr();
    // Choices given through SetBattleSetUp win; the configuration counts only when there are none.
    if (!g_setUp && config->UseMenuWeather()) {
        in.setUp = true;
        in.weatherChoice = config->WeatherType;
        in.timeChoice = config->TimeOfDay;
    }
    in.mapId = mapId;
    return in;
}

void CRTSWeather::StartBattleWeather(const std::string& climate, int mapId) {
    auto* scene = dynamic_cast<CSceneManager*>(GetCurrentSceneManager());
    Shared::CAtmosphericManager* atmospherics = Shared::CAtmosphericManager::GetInstancePtr();
    if (atmospherics) atmospherics->InitAndLoad(scene ? &scene->GetWeather() : nullptr);
    // Dropping the old instance first keeps the last battle's levels, droplet count and near plane
    // out of this one.
    ReleaseInstance();
    CRTSTimeOfDay::Get().SetTwilight(0.5f);
    CRTSWeather* weather = GetInstance();
    weather->ChooseClimate(InputsForBattle(climate, mapId), 0);
    // Needed even though ChooseClimate may set the hour: with an empty climate name it does not,
    // and the default hour reaches the scene only here.
    weather->ApplyToScene();
}

void CRTSWeather::EndBattleWeather() {
    if (Shared::CAtmosphericManager::IsCreated()) Shared::CAtmosphericManager::GetInstancePtr()->ReleaseSystems();
    ReleaseInstance();
}

CRTSWeather::CRTSWeather() : CRandomizer(0x5EA50u, 0x1234567u, 0x89ABCDEu) {}

void CRTSWeather::SetClouds() {
    // Count and sizes scale together: cloudiness 0.5 gives 128 clouds and sizes 240, 40, 200, 800,
    // 104 and 800. At 0 everything is zero.
    const float cl = m_cloudiness;
    m_cloudCount = static_cast<int>(256.0f * cl);
    const float sizes[6] = {480.0f * cl, 80.0f * cl, 400.0f * cl, 1600.0f * cl, 208.0f * cl, 1600.0f * cl};
    std::copy(sizes, sizes + 6, m_cloudSizes);
    if (auto* scene = dynamic_cast<CSceneManager*>(GetCurrentSceneManager())) scene->SetCloudParameters(m_cloudCount, m_cloudSizes);
}

void CRTSWeather::ChooseClimate(const TClimateInputs& in, std::uint32_t now) {
    SetNetworkRole(in.network, in.host);
    // A client leaves before m_chosen is set, so HasChosen stays false until a message arrives.
    if (in.network && !in.host) return;  // the host's message brings the weather
    m_chosen = true;
    // These zeros and 14:00 (50400 s) are what an empty climate name keeps. An unmatched climate
    // name without a weather choice also keeps the zero levels, but still draws an hour.
    m_rainMean = m_snowMean = m_fourthMean = m_cloudiness = m_overcastMean = 0.0f;
    m_timeOfDay = 50400.0f;
    const std::string& c = in.climate;
    if (!c.empty()) {
        float t;
        if (in.setUp && in.timeChoice != 0) {
            // Choice 1 is 07:00, or 17:00 in the jungle; other nonzero choices are noon.
            t = in.timeChoice == 1 ? (c == "Jungle" ? 61200.0f : 25200.0f) : 43200.0f;
        } else {
            // About a quarter of battles get a free hour between 7 and 17. Of the rest, a quarter
            // start at 07:00 and three quarters at noon.
            if (R(0.0f, 1.0f) >= 0.75f) t = R(7.0f, 17.0f) * 3600.0f;
            else t = R(0.0f, 1.0f) >= 0.75f ? 25200.0f : 43200.0f;
            // Replaces the hour just drawn, but not one picked in the set-up, which takes the
            // other branch.
            if (c == "Jungle" || c == "Snowy") t = R(10.0f, 13.0f) * 3600.0f;
        }
        m_timeOfDay = t;
        SetTimeOfDay(t / 3600.0f);

        auto A = [&](float a, float b) { m_cloudiness = R(a, b); };
        // Fog of 0.7 or more leaves cloudiness at 0, so such a battle has no clouds at all;
        // thinner fog draws them as well.
        auto B = [&](float a) {
            m_overcastMean = R(a, 1.0f);
            if (m_overcastMean < 0.7f) m_cloudiness = R(0.25f, 1.0f);
        };
        // Clouds are at least as strong as the rain or snow they come with: rain of 0.8 draws
        // cloudiness from 0.8 to 1.
        auto C = [&](float level) {
            m_cloudiness = R(level, 1.0f);
            m_overcastMean = R(0.3f, 0.7f);
        };
        auto snow = [&](float hi) { m_snowMean = R(0.1f, hi); C(m_snowMean); };
        auto rain = [&] { m_rainMean = R(0.1f, 1.0f); C(m_rainMean); };
        // A nonzero weather choice bypasses the map and climate tables below; a value outside 1 to
        // 5 leaves all levels at zero.
        if (in.setUp && in.weatherChoice != 0) {
            switch (in.weatherChoice) {
                case 1: A(0.1f, 0.3f); break;
                case 2: A(0.5f, 1.0f); break;
                case 3: B(0.5f); break;
                case 4: snow(1.0f); break;
                case 5: rain(); break;
                default: break;
            }
        } else if (in.mapId == 44) {
            // One draw is tested from the highest threshold down, so the gaps are the odds: 5%
            // snow, 25% rain, 50% fog, 20% clouds. This map and the next are tested before the
            // climate name, which then plays no part in their weather.
            const float r = R(0.0f, 1.0f);
            if (r > 0.95f) snow(0.4f);
            else if (r > 0.7f) rain();
            else if (r > 0.2f) B(0.3f);
            else A(0.5f, 1.0f);
        } else if (in.mapId == 45) {
            const float r = R(0.0f, 1.0f);
            if (r > 0.3f) snow(1.0f);
            else if (r > 0.25f) rain();
            else if (r > 0.1f) B(0.3f);
            else A(0.5f, 1.0f);
        } else if (c == "Humid" || c == "Mediterranean") {
            const float r = R(0.0f, 1.0f);
            if (r > 0.95f) snow(0.4f);
            else if (r > 0.75f) rain();
            else if (r > 0.65f) B(0.3f);
            else A(0.25f, 1.0f);
        } else if (c == "Desert") {
            A(0.1f, 0.6f);
        } else if (c == "Jungle") {
            // 40% rain, 15% fog and 45% clouds alone.
            const float r = R(0.0f, 1.0f);
            if (r > 0.6f) {
                rain();
            } else if (r > 0.45f) {
                m_overcastMean = R(0.3f, 1.0f);
                if (m_overcastMean < 0.7f) A(0.2f, 1.0f);
            } else {
                A(0.2f, 1.0f);
            }
        } else if (c == "Snowy") {
            const float r = R(0.0f, 1.0f);
            if (r > 0.7f) snow(0.4f);
            else if (r > 0.6f) B(0.3f);
            else A(0.25f, 1.0f);
        }
    }
    m_fourth = m_fourthTarget = m_fourthStart = 0.3f * m_fourthMean;
    m_overcast = m_overcastTarget = m_overcastStart = m_overcastMean;
    // Rain and snow start at zero with zero targets, so the first blend is dry whatever the means
    // say. The first real targets are drawn when it ends.
    m_rain = m_rainTarget = m_rainStart = 0.0f;
    m_snow = m_snowTarget = m_snowStart = 0.0f;
    m_cloudinessCurrent = m_cloudiness;
    const float cl = m_cloudiness;
    SetClouds();
    m_windDrift.y = 0.0f;
    m_transitionMs = kTransitionMs;
    m_transitionStart = now;
    m_context = GetTimeContext();
    m_atmosphericsOn = 0;
    if (in.network && in.host) SendWeather();
    ZR_LOG(LOG_LEVEL_NORMAL, "CRTSWeather::ChooseClimate", "Clima \"%s\": hora %.0f s, nubes %.2f, lluvia %.2f, nieve %.2f",
           c.c_str(), m_timeOfDay, cl, m_rainMean, m_snowMean);
}

void CRTSWeather::SetWeatherSender(WeatherSender sender) { g_sender = sender; }

// A new target weighs the current value four to one against a draw within twice the level.
float CRTSWeather::DrawTarget(float current, float level) {
    // The result moves at most a fifth of the way to the draw: from 0.5 at level 0.5 it lands
    // between 0.4 and 0.6. Above level 0.5 the clamp piles draws up at 1.
    const float r = Clamp01(GetRandomFloat(0.0f, 2.0f * level));
    return (4.0f * current + r) * 0.2f;
}

void CRTSWeather::SendWeather() {
    // Targets are sent, not current values: a client in battle blends towards them by itself. The
    // time goes as a share of the day, so 50400 s becomes about 0.583.
    const TWeatherMessage m{m_timeOfDay / 86400.0f, m_cloudiness, m_rainTarget, m_snowTarget, m_overcastTarget,
                            m_fourthTarget};
    m_sent.push_back(m);
    if (g_sender) g_sender(m);
}

bool CRTSWeather::Update(std::uint32_t now) {
    const int context = GetTimeContext();
    // A change of time context restarts the blend's clock but keeps its starts and targets.
    if (context != m_context) {
        m_context = context;
        m_transitionStart = now;
    }
    // Unsigned subtraction still gives the right span if the millisecond clock wraps around.
    const std::uint32_t elapsed = now - m_transitionStart;
    if (static_cast<float>(elapsed) < m_transitionMs) {
        // No visible change in the first second of a blend.
        if (elapsed <= 1000u) return false;
        // Halfway through, at 15 s, a start of 0.2 and a target of 0.6 give 0.4.
        const float f = static_cast<float>(elapsed) / m_transitionMs;
        m_rain = m_rainStart * (1.0f - f) + m_rainTarget * f;
        m_snow = m_snowStart * (1.0f - f) + m_snowTarget * f;
        m_overcast = m_overcastStart * (1.0f - f) + m_overcastTarget * f;
        m_fourth = m_fourthStart * (1.0f - f) + m_fourthTarget * f;
        return true;
    }
    // A client waits for the server's message; outside the battle nothing moves on.
    if (context != TIME_CONTEXT_BATTLE || (m_network && !m_host)) return true;
    // The last interpolated frame falls short of the target, so the values are set onto it before
    // they become the next blend's starts.
    m_snow = m_snowTarget;
    m_overcast = m_overcastTarget;
    m_fourth = m_fourthTarget;
    m_transitionStart = now;
    // Rain still short of its target lands on it and gets no new one in this pass, so the next
    // blend holds it level.
    if (m_rain == m_rainTarget)
        m_rainTarget = DrawTarget(m_rain, m_rainMean);
    else
        m_rain = m_rainTarget;
    m_snowTarget = DrawTarget(m_snow, m_snowMean);
    m_overcastTarget = DrawTarget(m_overcast, m_overcastMean);
    m_fourthTarget = DrawTarget(m_fourth, m_fourthMean);
    m_rainStart = m_rain;
    m_snowStart = m_snow;
    m_overcastStart = m_overcast;
    m_fourthStart = m_fourth;
    // Must follow the draws, since the message carries the new targets.
    if (m_network && m_host) SendWeather();
    return true;
}

void CRTSWeather::Tick(std::uint32_t now) {
    if (Shared::CAtmosphericManager::IsCreated()) {
        Shared::CAtmosphericManager* atmospherics = Shared::CAtmosphericManager::GetInstancePtr();
        // The scene draws the rain and snow itself; the manager moves the wind and lands the
        // droplet splashes on the battle field around the camera.
        atmospherics->Update(now, nullptr);
        auto* scene = dynamic_cast<CSceneManager*>(GetCurrentSceneManager());
        if (scene && scene->GetField()) {
            CBattleAtmosphereWorld world(scene->GetField(), scene->GetCamera());
            atmospherics->UpdateDroplets(now, &world);
            m_droplets += world.GetStartedCount();
        }
    }
    // Runs without the atmospheric manager too, so levels and fog still move.
    if (Update(now)) {
        ApplyAtmospherics();
        ApplyFog();
    }
}

void CRTSWeather::ApplyAtmospherics() {
    Shared::CAtmosphericManager* atmospherics = Shared::CAtmosphericManager::GetInstancePtr();
    // The stronger of the two decides, rain on a tie. A level equal to its blend's start has not
    // moved, so the manager is left as it is.
    if (m_rain >= m_snow) {
        if (m_rain == m_rainStart) return;
        if (m_rain > 0.1f) {
            if (atmospherics) atmospherics->SetAtmosphere("SistemaLluviaDensa", m_rain);
            m_atmosphericsOn = 1;
            return;
        }
    } else {
        if (m_snow == m_snowStart) return;
        if (m_snow > 0.1f) {
            if (atmospherics) atmospherics->SetAtmosphere("NieveDensa", m_snow);
            m_atmosphericsOn = 1;
            return;
        }
    }
    // The flag makes the switch to clear skies a single request, not one per frame while the level
    // stays at 0.1 or below.
    if (m_atmosphericsOn) {
        if (atmospherics) atmospherics->SetAtmosphere("NoAtmospherics", 1.0f);
        m_atmosphericsOn = 0;
    }
}

void CRTSWeather::ApplyFog() {
    CRTSTimeOfDay& day = CRTSTimeOfDay::Get();
    const float fog = m_overcast;
    if (fog > 0.8f) day.SetSunFlare(false);
    // The camera's near plane, read once a battle: this record lives as long as the battle.
    if (m_nearPlane <= 0.0f) {
        // Zero means not yet read. The fallback of 1 is stored too, so a missing camera is not
        // looked up again this battle.
        korvex::ISceneManager* scene = GetCurrentSceneManager();
        const C_Camera* camera = scene ? scene->GetCamera() : nullptr;
        m_nearPlane = camera && camera->GetNearPlane() > 0.0f ? camera->GetNearPlane() : 1.0f;
    }
    const float nearPlane = m_nearPlane;
    // With FAR_PLANE at 10000, a near plane of 1 and fog 0.5, this is 5000; the fog then starts at
    // -498.9, behind the camera, and ends at 7499.5.
    const float farPlane = std::max((1.0f - fog) * C_Config::GetInstancePtr()->FAR_PLANE, kMinFogDistance);
    T_RTSFogRecord record;
    record.start = nearPlane - 0.1f * (farPlane - nearPlane);
    record.end = farPlane + 0.5f * (farPlane - nearPlane);
    record.colour = day.GetAmbient(2) * (1.0f / (1.0f + fog));
    record.skyFog = fog;
    day.SetFog(record);
    // Between 0.4 and 0.6 the last value stands, so fog hovering around one threshold does not
    // flip the override back and forth.
    if (fog > 0.6f)
        m_renderOverride = 0;
    else if (fog < 0.4f)
        m_renderOverride = 1;
}

void CRTSWeather::ApplyToScene() {
    // The hour goes in before the fog, because ApplyFog takes its colour from the time of day's
    // ambient light.
    CRTSTimeOfDay::Get().SetHour(m_timeOfDay / 3600.0f);
    ApplyFog();
}

void CRTSWeather::SetTimeOfDay(float hours) {
    m_timeOfDay = hours * 3600.0f;
    m_timeSet = true;
    CRTSTimeOfDay::Get().SetHour(hours);
}

void CRTSWeather::SetWeather(const TWeatherMessage& m, std::uint32_t now) {
    m_chosen = true;
    if (GetTimeContext() != TIME_CONTEXT_BATTLE) {
        // Before the battle clock runs everything takes effect at once.
        m_rain = m_rainStart = m_rainTarget = m.rain;
        m_snow = m_snowStart = m_snowTarget = m.snow;
        m_overcast = m_overcastStart = m_overcastTarget = m.overcast;
        m_fourth = m_fourthStart = m_fourthTarget = m.fourth;
        m_cloudiness = m_cloudinessCurrent = m.cloudiness;
        SetClouds();
        m_timeOfDay = m.timeOfDay * 86400.0f;
        m_timeSet = true;
        CRTSTimeOfDay::Get().SetHour(m_timeOfDay / 3600.0f);
        m_transitionMs = kTransitionMs;
        m_transitionStart = now;
        m_context = GetTimeContext();
        m_atmosphericsOn = 0;
        return;
    }
    // During the battle the old targets are where the weather stands; the new ones lie ahead.
    m_rain = m_rainStart = m_rainTarget;
    // The blend restarts from the old targets even if it had not reached them. The message's hour
    // and cloudiness are not used in this branch.
    m_snow = m_snowStart = m_snowTarget;
    m_overcast = m_overcastStart = m_overcastTarget;
    m_fourth = m_fourthStart = m_fourthTarget;
    m_rainTarget = m.rain;
    m_snowTarget = m.snow;
    m_overcastTarget = m.overcast;
    m_fourthTarget = m.fourth;
    m_transitionStart = now;
}

bool CRTSWeather::ReceiveWeather(const TWeatherMessage& m, bool fromServerPeer, std::uint32_t now) {
    if (!fromServerPeer) {
        ZR_LOG(LOG_LEVEL_WARNING, "CRTSWeather::ReceiveWeather", "Mensaje de clima de un cliente rechazado");
        return false;
    }
    const float v[6] = {m.timeOfDay, m.cloudiness, m.rain, m.snow, m.overcast, m.fourth};
    for (float x : v) {
        // Checked before clamping, because a NaN passes through std::clamp unchanged and an
        // infinity would turn into a plausible 0 or 1. One bad value rejects the whole message and
        // leaves the weather untouched.
        if (!std::isfinite(x)) {
            ZR_LOG(LOG_LEVEL_WARNING, "CRTSWeather::ReceiveWeather", "Mensaje de clima con valores no finitos rechazado");
            return false;
        }
    }
    // The values are placed by position, so the array above must keep the field order of
    // TWeatherMessage.
    SetWeather(TWeatherMessage{Clamp01(v[0]), Clamp01(v[1]), Clamp01(v[2]), Clamp01(v[3]), Clamp01(v[4]), Clamp01(v[5])}, now);
    return true;
}
