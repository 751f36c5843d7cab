/*
 * Simulates rain as a field of falling line segments that follows the camera, and draws them in
 * batches. Each drop has a state record and a shader record at the same index of two pools, so
 * additions and removals must be made in both. An update emits new drops, re-places those the
 * camera has left behind and moves the rest, writing their ends into the shader records that
 * Render sends. When the camera rises or drops too fast, the update only re-places drops around
 * it.
 */
#include "Engine/Effects/Weather/LWPSRain.h"

#include <cmath>

#include "Comun/Randomizer.h"
#include "Engine/Effects/LWParticleRenderer.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Video.h"
#include "Services/GameTimer.h"

namespace lwParticle {

namespace {

// Both helpers draw from the shared weather randomizer, so adding or reordering a draw changes the
// values of those after it.
float RandomFloat(float min, float max) { return GetWeatherRandomizer().GetRandomFloat(min, max); }
std::uint32_t RandomRaw() { return GetWeatherRandomizer().Mix(); }

}  // namespace

CLWPSRain::CLWPSRain() { ResetClock(); }

CLWPSRain::CLWPSRain(const TLWRainDesc& desc) {
    ResetClock();
    SetParams(desc, 1.0f);
}

// Empty because the rain needs a camera and a water level; UpdateWithCamera does the work.
void CLWPSRain::Update(std::uint32_t) {}

// Also clears the wind and gives both pools the same limit, which keeps their allocations in step.
void CLWPSRain::ResetClock() {
    m_lastUpdateTime = static_cast<float>(GetCurrentContextTime());
    m_wind = {0.0f, 0.0f, 0.0f};
    m_drops.setMaximum(kPoolMaximum);
    m_segments.setMaximum(kPoolMaximum);
}

// The width range and the camera distance limit are not scaled. At scale 0.5 a speed of 20 becomes
// 10, while a distance limit of 3 stays 3.
void CLWPSRain::SetParams(const TLWRainDesc& desc, float scale) {
    Init(desc, 1.0f);
    m_width = desc.width * scale;
    m_widthRange = desc.widthRange;
    m_speed = desc.speed * scale;
    m_speedRange = desc.speedRange * scale;
    m_length = desc.length * scale;
    m_lengthRange = desc.lengthRange * scale;
    m_cameraDistanceLimit = desc.cameraDistanceLimit;
    m_directionDeviation = desc.directionDeviation * scale;
}

void CLWPSRain::UpdateAroundCamera(std::uint32_t now, const float* waterLevel) {
    const C_Camera* camera = CurrentWeatherCamera();
    // The clock is not advanced here, so the next update with a camera covers the whole gap.
    if (!camera) return;
    UpdateWithCamera(now, waterLevel, WeatherCamera::From(*camera));
}

void CLWPSRain::UpdateWithCamera(std::uint32_t now, const float* waterLevel, const WeatherCamera& cam) {
    const vector3<float>& P = cam.position;
    const vector3<float>& D = cam.direction;
    // Positive when the camera looks down.
    const float d = -D.y;
    // The camera's right vector turned a quarter in the ground plane: right (1, 0, 0) gives (0, 0,
    // 1).
    const vector3<float> H{-cam.right.z, 0.0f, cam.right.x};
    const float dy = m_previousCamera.y - P.y;
    vector3<float> M = P - m_previousCamera;
    const float moved = M.Length();
    // Moves of up to 1 unit count as standing still, which also avoids dividing by zero.
    M = moved > 1.0f ? M / moved : vector3<float>{0.0f, 0.0f, 0.0f};
    m_previousCamera = P;
    m_cameraPosition = P;

    const float t = static_cast<float>(now);
    const float dt = (t - m_lastUpdateTime) * 0.001f;
    // Steady means the camera's height changed by less than the limit; a limit of 0 is never
    // steady, so no drop is emitted.
    const bool steady = m_cameraDistanceLimit > std::fabs(dy);
    // Without a water level the surface lies at minus infinity, and no drop is removed for
    // reaching it.
    const float water = waterLevel ? *waterLevel : -HUGE_VALF;

    if (IsEmitting() && steady) {
        const int n = EmissionCount(t);
        if (n > 0) {
            vector3<float> C = P + cam.up + D * (1.85f * cam.nearPlane);
            C.y += 4.0f;
            const float k = FieldFactor(cam.fovX);
            for (int i = 0; i < n; ++i) EmitDrop(t, C, H, M, cam.right, d, k);
        }
    }

    const vector3<float> W = P + cam.up + D * (1.85f * cam.nearPlane);
    // Half the side of the square the drops are kept in: a radius of 20 gives 25.
    const float G = m_radius * 1.25f;
    if (steady) {
        unsigned i = 0;
        while (i < m_drops.getCount()) {
            TLWRainDrop& drop = *m_drops.at(i);
            if (water < drop.bottom.y) {
                // Wrapping comes before moving, so the new offset reaches the segment in the same
                // update.
                WrapDrop(drop, P, W, G);
                MoveDrop(dt, drop, *m_segments.at(i));
                ++i;
            } else {
                // The index stays put, because another drop now stands at i. The segment at the
                // same index must go too, or the pairs would no longer match.
                m_drops.removeAt(i);
                m_segments.removeAt(i);
            }
        }
    } else {
        // The drops do not fall in this branch; their new places reach the segments with the next
        // steady update's MoveDrop.
        const float Y = P.y + D.y * cam.nearPlane * m_radius * 0.5f;
        const unsigned count = m_drops.getCount();
        // Only every second drop is brought to the camera's height; the others keep theirs.
        for (unsigned i = 0; i < count; i += 2) {
            TLWRainDrop& drop = *m_drops.at(i);
            if (std::fabs(drop.top.y - Y) > G) {
                drop.top.y = Y + RandomFloat(-G, G);
                drop.bottom.y = drop.top.y - drop.length + RandomFloat(-m_lengthRange, m_lengthRange);
            }
        }
        for (unsigned i = 0; i < count; ++i) {
            TLWRainDrop& drop = *m_drops.at(i);
            if (std::fabs(drop.top.x + drop.offset.x - P.x) > G || std::fabs(drop.offset.z + drop.top.z - P.z) > G) {
                drop.offset.x = W.x - drop.top.x;
                drop.offset.z = W.z - drop.top.z;
                drop.offset.x += RandomFloat(-G, G);
                drop.offset.z += RandomFloat(-G, G);
            }
        }
    }
    // Set in both branches, so time spent in unsteady frames is not made up as one long fall.
    m_lastUpdateTime = t;
}

void CLWPSRain::EmitDrop(float t, const vector3<float>& C, const vector3<float>& H, const vector3<float>& M,
                         const vector3<float>& R, float d, float k) {
    TLWRainDrop* drop = m_drops.Alloc();
    TLWParticleConsts* segment = m_segments.Alloc();
    // With no room in the pools the drop is simply not emitted.
    if (!drop || !segment) return;
    const float r = m_radius;
    vector3<float> top{0.0f, C.y, 0.0f};
    // The centre's x and z go into the offset, while top holds the local spread and the full
    // height. MoveDrop adds the two, so a new segment needs that call before it is drawn.
    drop->offset = {C.x, 0.0f, C.z};
    const float cell = PickCell(RandomRaw(), m_textureElements);

    float s, f;
    const float ad = std::fabs(d);
    // The steeper the view, the more evenly the drops surround the camera; a flatter view puts
    // more of them ahead. With r = 20, d = 0.9 gives s within 25 and f within 20 either way, while
    // d = 0.2 gives s within 13.3 and f from -3 to 35.
    if (ad > 0.8f) {
        s = RandomFloat(-1.25f * r, 1.25f * r);
        f = RandomFloat(-r, r);
    } else if (ad > 0.45f) {
        s = RandomFloat(-r, r);
        f = RandomFloat(-4.5f, 2.0f * r);
    } else {
        s = RandomFloat(-0.6666667f * r, 0.6666667f * r);
        f = RandomFloat(-3.0f, 1.75f * r);
    }
    top += R * (s * k);
    // M pushes the spread towards the camera's movement, so the rain is already there when the
    // camera arrives.
    top += (H + M) * (f * k);
    top.y += f * 0.5f;
    if (d < 0.0f) top.y += 4.0f;

    vector3<float> bottom;
    bottom.x = top.x + RandomFloat(-m_directionDeviation, m_directionDeviation);
    bottom.y = top.y - m_length + RandomFloat(-m_lengthRange, m_lengthRange);
    bottom.z = top.z + RandomFloat(-m_directionDeviation, m_directionDeviation);
    // Wind tilts and stretches the drop at birth and so sets its path: (0, -2, 0) with wind (1.5,
    // 0, 0) becomes length 2.5 and direction (0.6, -0.8, 0). Later wind does not bend it.
    bottom += m_wind;

    drop->top = top;
    drop->bottom = bottom;
    vector3<float> along = bottom - top;
    drop->length = along.Length();
    // A drop of no length falls straight down.
    drop->direction = drop->length > 0.0f ? along / drop->length : vector3<float>{0.0f, -1.0f, 0.0f};
    float speed = m_speed + RandomFloat(-m_speedRange, m_speedRange);
    // Written as a negated test so that a NaN speed also gets the minimum.
    if (!(speed >= kMinDropSpeed)) speed = kMinDropSpeed;
    drop->speed = speed;
    drop->birthTime = t;
    // The time to fall top.y units at this speed, in ms: 30 units at 15 per second add 2,000.
    drop->endTime = t + top.y / speed * 1000.0f;

    const float w = m_widthRange / (k * 1.2f);
    const float width = m_width + RandomFloat(-w, w);
    *segment = TLWParticleConsts{{top.x, top.y, top.z, bottom.x, bottom.y, bottom.z, width, cell}};
}

// Re-places a drop more than G from the camera on x or z and says whether it did. Only the offset
// changes, so height, slant and speed carry on.
bool CLWPSRain::WrapDrop(TLWRainDrop& drop, const vector3<float>& P, const vector3<float>& W, float G) {
    if (!(std::fabs(drop.top.x + drop.offset.x - P.x) > G || std::fabs(drop.offset.z + drop.top.z - P.z) > G))
        return false;
    drop.offset.x = W.x - drop.top.x + RandomFloat(-G, G);
    drop.offset.z = W.z - drop.top.z + RandomFloat(-G, G);
    return true;
}

// Moves both ends by the same step, which keeps length and slant. The segment's last two values,
// width and texture cell, stay as emitted.
void CLWPSRain::MoveDrop(float dt, TLWRainDrop& drop, TLWParticleConsts& segment) {
    const vector3<float> step = drop.direction * (dt * drop.speed);
    drop.top += step;
    drop.bottom += step;
    const vector3<float> a = drop.offset + drop.top;
    const vector3<float> b = drop.offset + drop.bottom;
    segment.v[0] = a.x;
    segment.v[1] = a.y;
    segment.v[2] = a.z;
    segment.v[3] = b.x;
    segment.v[4] = b.y;
    segment.v[5] = b.z;
}

bool CLWPSRain::Render() {
    // No drops counts as success and leaves the renderer's state alone.
    if (m_segments.getCount() == 0) return true;
    RefreshPrograms();
    LWParticleRenderer* renderer = LWParticleRenderer::GetInstance();
    LWParticleRenderState state;
    state.vertexProgramId = m_vertexProgramId;
    state.pixelProgramId = m_pixelProgramId;
    state.texture = DrawTexture();
    state.culling = 0;
    state.blendPreset = 3;
    state.depthTest = 1;
    state.depthWrite = 0;
    renderer->SetStates(std::move(state));
    if (!SetCommonShaderConstants()) return false;
    const float* ambient = C_Video::GetInstancePtr()->GetShaderColor();
    const float colour[4] = {ambient[0], ambient[1], ambient[2], 1.0f};
    const float colourParams[4] = {0.5f, 2.0f, 1.5f, 0.6666667f};
    const C_Camera* current = CurrentWeatherCamera();
    // Without a current camera the position of the last update serves as the eye.
    const vector3<float> eye = current ? current->GetPosition() : m_cameraPosition;
    const float camera[4] = {eye.x, eye.y, eye.z, 1.0f};
    // Two constants per particle are the eight floats of a segment as two float4 values; this must
    // agree with the last argument of DrawBatches.
    if (!SetVertexFloat("f_constsPerParticle", 2.0f) || !SetVertexFloat("f_kofST", m_textureElements) ||
        !SetVertexVector("v4_rainColor", colour) || !SetVertexVector("v4_rainColorParams", colourParams) ||
        !SetVertexVector("v4_camPos", camera))
        return false;
    renderer->DrawBatches(reinterpret_cast<const TParticleFloat4*>(m_segments.data()),
                          static_cast<int>(m_segments.getCount()), 2);
    return true;
}

}  // namespace lwParticle
