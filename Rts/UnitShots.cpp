/*
 * Scatters a shot round its aim point and draws its streak and flashes through the tracer
 * renderer. Both functions take their chance from the randomizer passed in and advance it, and
 * neither keeps state.
 */
#include <cmath>

#include "Comun/Randomizer.h"
#include "Config/Config.h"
#include "Engine/Effects/TracerRenderer.h"
#include "Rts/UnitShots.h"

vector3<float> ScatterShotPoint(const vector3<float>& aim, float distance, int experienceLevel, float bonus,
                                bool threeD, CRandomizer& randomizer) {
    // At distance 100 a level 0 unit gets a spread of 30 and a level 2 unit 10; a bonus of 2
    // halves that to 5.
    float spread = distance * 0.3f / static_cast<float>(experienceLevel + 1);
    if (bonus > 0.0f) spread /= bonus;
    const float r = randomizer.GetRandomFloatAverage(-spread, spread, 5);
    vector3<float> direction{randomizer.GetRandomFloat(-1.0f, 1.0f), 0.0f, 0.0f};
    if (threeD) direction.y = randomizer.GetRandomFloat(-1.0f, 1.0f);
    direction.z = randomizer.GetRandomFloat(-1.0f, 1.0f);
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    // A draw too close to zero length has no usable direction, so a fixed one stands in and the
    // division by length is avoided.
    direction = length < 0.000001f ? vector3<float>{0.0f, 0.0f, 1.0f} : direction * (1.0f / length);
    return aim + direction * r;
}

namespace {

struct T_ShotTraceKind {
    // Upper bound of the random share r drawn for each trace.
    float maxR;
    float width;
    float length;
    float speed;  // metres per millisecond
    float burstWidths[2];
};

constexpr T_ShotTraceKind kShotTraceKinds[4] = {
    {0.1f, 0.1f, 300.0f, 10.0f, {0.15f, 0.2f}},
    {0.25f, 0.15f, 300.0f, 10.0f, {0.2f, 0.3f}},
    {0.1f, 0.25f, 350.0f, 20.0f, {0.3f, 0.35f}},
    {0.25f, 0.1f, 300.0f, 5.0f, {0.2f, 0.2f}},
};

constexpr float kShotBurstSeconds = 0.08f;

}  // namespace

bool DrawShotTrace(int kind, const vector3<float>& from, const vector3<float>& to, bool hit, CRandomizer& randomizer) {
    if (kind < 0 || kind > 3 || !C_Config::GetInstancePtr()->RENDER_SHOOTTRACES) return false;
    const T_ShotTraceKind& k = kShotTraceKinds[kind];
    // One draw shifts a hit's start and scales speed and length together: kind 1 with r 0.2 starts
    // a fifth of the way along, at 12000 metres per second and length 360.
    const float r = randomizer.GetRandomFloat(0.0f, k.maxR);
    const vector3<float> path = to - from;
    vector3<float> start = from + path * r;
    if (!hit) {
        const float length = std::sqrt(path.x * path.x + path.y * path.y + path.z * path.z);
        const vector3<float> direction = length > 0.0f ? path * (1.0f / length) : vector3<float>{0.0f, 0.0f, 1.0f};
        start = from + direction * randomizer.GetRandomFloat(10.0f, 20.0f);
    }
    TracerRenderer* tracers = TracerRenderer::GetInstance();
    // The flash where the trace starts, then the streak.
    tracers->AddBurst(kind, start, start, 1.0f, 0.0f, 0.0f, 0.5f, kShotBurstSeconds);
    tracers->AddTracer(kind, start, to, 0.0f, k.width, k.speed * 1000.0f * (1.0f + r), k.length * (1.0f + r));
    if (hit) tracers->AddBurst(kind, from, to, 1.0f, 0.0f, 0.0f, k.burstWidths[0], kShotBurstSeconds);
    return true;
}
