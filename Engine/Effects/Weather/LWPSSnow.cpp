/*
 * Simulates snowflakes on the processor and draws them as camera-facing quads. Each flake is split
 * over two pools, life and drift in m_flakes, position, size and strip cell in m_quads, and one
 * index must name the same flake in both. An update emits first, then removes each flake or wraps
 * and moves it, and stores the clock last, because emission and movement both measure time from
 * the previous update. Render draws the quads as the last update left them.
 */
#include "Engine/Effects/Weather/LWPSSnow.h"

#include <cmath>

#include "Comun/Randomizer.h"
#include "Engine/Effects/LWParticleRenderer.h"
#include "Engine/Render/Camera.h"
#include "Services/GameTimer.h"

namespace lwParticle {

namespace {

float RandomFloat(float min, float max) { return GetWeatherRandomizer().GetRandomFloat(min, max); }
std::uint32_t RandomRaw() { return GetWeatherRandomizer().Mix(); }

}  // namespace

CLWPSSnow::CLWPSSnow() { ResetClock(); }

CLWPSSnow::CLWPSSnow(const TLWSnowDesc& desc) {
    // The reset comes first because it puts the fall velocity back to -100; after SetParams it
    // would overwrite the described fall speed.
    ResetClock();
    SetParams(desc, 1.0f);
}

void CLWPSSnow::Update(std::uint32_t) {}

void CLWPSSnow::ResetClock() {
    m_lastUpdateTime = static_cast<float>(GetCurrentContextTime());
    wind = {0.0f, 0.0f, 0.0f};
    m_fallVelocity = {0.0f, -100.0f, 0.0f};
    m_flakes.setMaximum(kPoolMaximum);
    m_quads.setMaximum(kPoolMaximum);
}

void CLWPSSnow::SetParams(const TLWSnowDesc& desc, float scale) {
    // The factor 1 keeps the emission rate unscaled; scale reaches only the width, flake speed and
    // drift range.
    Init(desc, 1.0f);
    m_width = desc.width * scale;
    m_widthRange = desc.widthRange;
    m_flakeSpeed = desc.flakeSpeed * scale;
    m_driftRange = desc.driftRange * scale;
    m_distanceAhead = desc.distanceAhead;
    m_fallVelocity = {0.0f, desc.fallSpeed, 0.0f};
}

void CLWPSSnow::UpdateAroundCamera(std::uint32_t now, const float* waterLevel) {
    const C_Camera* camera = CurrentWeatherCamera();
    if (!camera) return;
    UpdateWithCamera(now, waterLevel, WeatherCamera::From(*camera));
}

void CLWPSSnow::UpdateWithCamera(std::uint32_t now, const float* waterLevel, const WeatherCamera& cam) {
    const float k = FieldFactor(cam.fovX);
    const vector3<float> H{-cam.right.z, 0.0f, cam.right.x};
    const float t = static_cast<float>(now);
    const float dt = (t - m_lastUpdateTime) * 0.001f;
    // Minus infinity lies below every flake, so without water only endTime removes one.
    const float water = waterLevel ? *waterLevel : -HUGE_VALF;

    if (IsEmitting()) {
        const int n = EmissionCount(t);
        const vector3<float>& D = cam.direction;
        // With a near plane of 1, a radius of 50 and no extra distance, the centre is 43.5 units
        // along the view, then shifted upwind by one second of wind.
        m_centre = cam.position + D * cam.nearPlane + D * (m_radius * 0.85f) + D * m_distanceAhead - wind;
        if (m_centre.y < 0.0f) m_centre.y = 0.0f;
        for (int i = 0; i < n; ++i) EmitFlake(t, m_centre, H, k);
    }

    unsigned i = 0;
    while (i < m_flakes.getCount()) {
        TLWSnowFlakeState& flake = *m_flakes.at(i);
        TLWParticleConsts& quad = *m_quads.at(i);
        if (water > quad.v[1] || t > flake.endTime) {
            // The index does not advance, so the flake now at i is examined too.
            m_flakes.removeAt(i);
            m_quads.removeAt(i);
            continue;
        }
        // Once emission has ended m_centre stays where it was, and flakes wrap around that last
        // centre.
        WrapFlake(quad, m_centre, m_radius);
        MoveFlake(dt, t, quad, flake);
        ++i;
    }
    m_lastUpdateTime = t;
}

// Falling from 50 at -75 takes about 667 ms; from 300 it would take 4000 ms and is cut to 2750.
float CLWPSSnow::FlakeLife(float height, float fallSpeed) {
    // 0 / 0 is not a number, and x / 0 is unbounded: both get the cap.
    const float life = fallSpeed != 0.0f ? std::fabs(height / fallSpeed) * 1000.0f : HUGE_VALF;
    return life < kMaxLifeMs ? life : kMaxLifeMs;
}

void CLWPSSnow::EmitFlake(float t, const vector3<float>& E, const vector3<float>& H, float k) {
    TLWSnowFlakeState* flake = m_flakes.Alloc();
    TLWParticleConsts* quad = m_quads.Alloc();
    if (!flake || !quad) return;
    const float r = m_radius;
    vector3<float> p;
    p.x = E.x + RandomFloat(-r, r);
    // The same u sets height and vertical drift: with a range of 15, u = 0.2 gives -12, and flakes
    // born higher drift down more slowly.
    const float u = static_cast<float>(RandomRaw() * (1.0 / 4294967296.0));
    p.y = E.y + r * u;
    p.z = E.z + RandomFloat(-r, r);
    p += H * k;

    flake->drift.x = RandomFloat(-m_driftRange, m_driftRange);
    flake->drift.y = u * m_driftRange - m_driftRange;
    flake->drift.z = RandomFloat(-m_driftRange, m_driftRange);
    flake->birthTime = t;
    flake->endTime = t + FlakeLife(p.y, m_fallVelocity.y);

    const float w = m_widthRange / k;
    const float size = m_width + RandomFloat(-w, w);
    const float cell = PickCell(RandomRaw(), m_textureElements);
    *quad = TLWParticleConsts{{p.x, p.y, p.z, size, cell, 0.0f, 0.0f, 0.0f}};
}

bool CLWPSSnow::WrapFlake(TLWParticleConsts& quad, const vector3<float>& E, float r) {
    // Only horizontal distance counts. A wrapped flake also gets a new height, but keeps its drift
    // and endTime.
    if (!(std::fabs(quad.v[0] - E.x) > r || std::fabs(quad.v[2] - E.z) > r)) return false;
    quad.v[0] = E.x + RandomFloat(-r, r);
    quad.v[2] = E.z + RandomFloat(-r, r);
    quad.v[1] = E.y + RandomFloat(-r, r);
    return true;
}

void CLWPSSnow::MoveFlake(float dt, float t, TLWParticleConsts& quad, TLWSnowFlakeState& flake) const {
    const vector3<float> v = m_fallVelocity * dt + wind * dt + flake.drift * dt;
    // The drift fades with the share of the flake's life still ahead of it.
    const float life = flake.endTime - flake.birthTime;
    // A flake born at 1000 and ending at 3000 has 0.75 left at 1500. The factor multiplies the
    // already reduced drift, so the fading compounds.
    float left = life > 0.0f ? (flake.endTime - t) / life : 0.0f;
    if (!(left > 0.0f)) left = 0.0f;
    // A clock set back before the birth would otherwise make the drift grow.
    if (left > 1.0f) left = 1.0f;
    flake.drift *= left;
    quad.v[0] += v.x;
    quad.v[1] += v.y;
    quad.v[2] += v.z;
}

bool CLWPSSnow::Render() {
    if (m_quads.getCount() == 0) return true;
    // Reloading can change the program ids, so it must precede copying them into the state.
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
    // This fails without a camera, which is why the pointer below is used unchecked.
    if (!SetCommonShaderConstants()) return false;
    const C_Camera* camera = CurrentWeatherCamera();
    const vector3<float> right = camera->GetRight();
    const vector3<float> up = camera->GetUpAxis();
    const float right4[4] = {right.x, right.y, right.z, 1.0f};
    const float up4[4] = {up.x, up.y, up.z, 1.0f};
    if (!SetVertexFloat("f_constsPerParticle", 2.0f) || !SetVertexFloat("f_FranjasTextura", m_textureElements) ||
        !SetVertexVector("v4_right", right4) || !SetVertexVector("v4_up", up4))
        return false;
    renderer->DrawBatches(reinterpret_cast<const TParticleFloat4*>(m_quads.data()),
                          static_cast<int>(m_quads.getCount()), 2);
    return true;
}

}  // namespace lwParticle
