// The two records a particle effect is made from: the emitter description and the template of the
// particles it emits. The effect factory and the data-driven effects fill them; a particle system
// copies both when it is set up, so the caller keeps its records. Field names are the keywords of
// the effect tables and the labels of the parameter dump.
#pragma once

#include <cstdint>

#include "Comun/Plane.h"
#include "Comun/RefPtr.h"
#include "Comun/Vector.h"
#include "Engine/Render/Texture.h"

// The emission ball: particles start at a random point within radius of centre. The corners are
// filled by the producers (centre plus and minus the radius) and not read by the particle system.
struct TEmitterSphere {
    vector3<float> center{};
    float radius = 0.0f;
    vector3<float> maxCorner{};
    vector3<float> minCorner{};
};

// Emitter description. Every record starts cleared.
struct TParticleSystemParams {
    std::int32_t Lifetime = 0;  // ms of emission; negative: emits until stopped
    TEmitterSphere Pos{};
    float VelSpread = 0.0f;  // half-angle of the birth cone, in units of pi
    vector3<float> VelNormal{};  // not zero: births take a random horizontal direction
    float AccelSpread = 0.0f;
    vector3<float> AccelNormal{};
    float MinSelfRot = 0.0f;
    float MaxSelfRot = 0.0f;
    float MinSelfRotSpeed = 0.0f;
    float MaxSelfRotSpeed = 0.0f;
    float MaxInitScaleAle = 0.0f;  // random extra of each particle's size factor, 0..this
    float MaxInterScaleAle = 0.0f;
    float MaxEndScaleAle = 0.0f;
    std::uint32_t InitColor = 0;  // 0xAARRGGBB
    std::uint32_t InterColor = 0;
    std::uint32_t EndColor = 0;
    float PercentChangeColor = 0.0f;
    std::uint16_t ColorFlags = 0;
    std::uint32_t InitColorAle = 0;
    std::uint32_t InterColorAle = 0;
    std::uint32_t EndColorAle = 0;
    vector2<float> ColorFactorAle{};
    float FactorInitScale = 0.0f;  // emitter-wide size factor over the emission time
    float FactorInterScale = 0.0f;
    float FactorEndScale = 0.0f;
    float FactorPercentChangeScale = 0.0f;
    float FactorCurrentScale = 0.0f;
    std::uint16_t FactorScaleFlags = 0;  // bit 0 two-point curve, bit 1 three-point curve
    std::uint8_t SizeAnimation = 0;
    plane3<float> Plane{};  // read with Flags bit 1
    float DisappearStart = 0.0f;
    float DisappearEnd = 0.0f;
    std::int32_t nParticles = 0;  // per second, before the emission scale
    std::int32_t ParticleLifeAle = 0;
    vector3<float> DirLinearSpeed{};  // the emitter's own motion
    float LinearSpeed = 0.0f;
    vector3<float> DirLinearAccel{};
    float LinearAccel = 0.0f;
    vector3<float> TurnCenter{};  // the emitter's orbit
    vector3<float> TurnAxis{};
    float TurnSpeed = 0.0f;  // radians per second
    float TurnAccel = 0.0f;
    float Graze = 0.0f;  // emitter speed lost per second
    std::int32_t Flags = 0;  // kParticleSystemCarryParticles, kParticleSystemPlaneOriented
    // The particle texture's atlas entry (u, v, atlas value); a negative first value asks for a
    // lookup by the texture's name.
    float ParticleData[3] = {-1.0f, -1.0f, -1.0f};
};

// TParticleSystemParams::Flags
constexpr std::int32_t kParticleSystemCarryParticles = 1;  // SetPosition moves like MoveTo
constexpr std::int32_t kParticleSystemPlaneOriented = 2;

// Colour and size curves: ColorFlags, ScaleFlags.
constexpr std::uint16_t kCurveTwoPoint = 1;
constexpr std::uint16_t kCurveThreePoint = 2;

// TParticleParams::Flags
constexpr std::uint8_t kParticleStretched = 1;
constexpr std::uint8_t kParticleOriented = 2;

// Particle description. Assigning copies every field and counts the texture reference.
struct TParticleParams {
    std::int32_t Lifetime = 0;  // ms; negative: never dies
    vector3<float> Pos{};  // birth offset from the emitter
    vector3<float> DirLinearSpeed{};  // axis of the birth cone
    float LinearSpeed = 0.0f;
    vector3<float> DirLinearAccel{};
    float LinearAccel = 0.0f;
    vector3<float> TurnCenter{};
    vector3<float> TurnAxis{};
    float TurnSpeed = 0.0f;
    float TurnAccel = 0.0f;
    float Graze = 0.0f;  // speed lost per second
    float SelfRot = 0.0f;
    float SelfRotSpeed = 0.0f;
    vector3<float> PlaneNormal{};
    float DisappearStart = 0.0f;
    float DisappearEnd = 0.0f;
    std::uint32_t InitColor = 0;  // 0xAARRGGBB
    std::uint32_t InterColor = 0;
    std::uint32_t EndColor = 0;
    // The same keys as red, green, blue, alpha in 0..1, the form the particle program takes.
    float InitColorF[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float InterColorF[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float EndColorF[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float PercentChangeColor = 0.0f;  // life fraction where InterColor is reached
    std::uint16_t ColorFlags = 0;
    float InitScale = 0.0f;  // world units
    float InterScale = 0.0f;
    float EndScale = 0.0f;
    float PercentChangeScale = 0.0f;
    std::uint16_t ScaleFlags = 0;
    TRefPtr<CTexture> Texture;
    std::int32_t TransparencyType = 0;  // blend preset: 1 alpha, 3 additive, 5 darkening
    std::uint8_t Flags = 0;  // kParticleStretched, kParticleOriented
    std::int32_t FrameCount = 0;
    std::int32_t FrameTime = 0;
};

// The names the producers use for the same records.
using T_ParticleSystemData = TParticleSystemParams;
using T_ParticleData = TParticleParams;

// 0xAARRGGBB to red, green, blue, alpha in 0..1 (each byte / 255).
void ColorToFloat4(std::uint32_t argb, float out[4]);
// Fills the three float colours of the record from its packed ones.
void FillParticleColorFloats(TParticleParams& params);
