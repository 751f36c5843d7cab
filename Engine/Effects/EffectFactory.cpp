// The effect factory: each kind is a list of layers, one particle system each. A layer gives only
// what is not zero; sizes, speeds and radii are already multiplied by the scale where they scale.
#include <cmath>
#include <vector>

#include "Comun/Randomizer.h"
#include "Engine/Effects/EffectGroup.h"
#include "Engine/Effects/EffectPools.h"
#include "Engine/Effects/ParticleSystem.h"
#include "Engine/Effects/VisualEffectsManager.h"
#include "Engine/Scene/EffectKeeper.h"
#include "Engine/Scene/SceneManager.h"
#include "Services/GameTimer.h"

const T_EffectKind g_EffectKindTable[kEffectKindCount] = {
    {1, 500, 0, 0},   {1, 100, 0, 0},    {2, 100, 0, 0},   {5, 2000, 0, 0},  {1, 2000, 0, 0},   {3, 800, 0, 0},
    {5, 800, 0, 0},   {2, 10, 0, 1},     {25, 2000, 0, 0}, {7, 2000, 0, 0},  {14, 2000, 0, 0},  {33, 1000, 0, 0},
    {33, 2000, 0, 0}, {5, 2000, 0, 0},   {14, 2000, 0, 0}, {14, 2000, 0, 0}, {6, 2000, 0, 0},   {3, 2000, 0, 0},
    {15, 2000, 0, 0}, {2, 15000, 0, 0},  {1, 500, 0, 0},   {1, 15000, 0, 0}, {1, 8000, 0, 0},   {1, -1, 0, 0},
    {2, -1, 0, 0},    {1, -1, 0, 0},     {2, -1, 0, 0},    {2, -1, 0, 0},    {2, 10, 0, 0},     {2, 10, 0, 0},
    {500, 2000, 0, 0}, {2, -1, 0, 0},
};

namespace {

using V3 = vector3<float>;
constexpr float kTwoPi = 6.283185f;
constexpr float kPi = 3.141593f;

struct Layer {
    std::int32_t texture = 0;
    std::int32_t blend = 0;
    std::int32_t life = 0;
    std::int32_t rate = 0;
    std::int32_t emit = 0;
    float radius = 0.0f;
    V3 dir{};
    float speed = 0.0f;
    float spread = 0.0f;
    V3 accelDir{};
    float accel = 0.0f;
    float sizes[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // init, inter, end, at
    std::uint32_t colours[3] = {0, 0, 0};
    float colourAt = 0.0f;
    float rot[2] = {0.0f, 0.0f};
    float spin[2] = {0.0f, 0.0f};
    float scaleAle = 0.0f;
    std::int32_t particleLifeAle = 0;
    std::uint8_t particleFlags = 0;
    std::int32_t systemFlags = 0;
    bool plane = false;  // through A with normal E; the particles lie in it
    V3 emitterDir{};
    float emitterSpeed = 0.0f;
    V3 emitterAccelDir{};
    float emitterAccel = 0.0f;
    V3 centre{};
    float colorFactorAle[2] = {0.0f, 0.0f};
};

// What the build of one kind needs to know.
struct Build {
    V3 a, c, d, e;
    std::int32_t duration;
    float s;
    std::uint32_t colour;
};

void WaterRipple(const Build& b, std::vector<Layer>& out) {
    // The ripple's look is drawn before anything else.
    const bool veta = GetRandomInt(0, 2) != 0;
    Layer ripple{.texture = veta ? 15 : 10, .blend = 3, .life = 2000, .rate = 1, .emit = b.duration, .radius = 0.2f,
                 .sizes = {0.5f, 3.0f, 5.0f, 0.5f},
                 .colours = {veta ? 0x00787878u : 0x00464646u, veta ? 0x003c3c3cu : 0x001e1e1eu, 0u}, .colourAt = 0.5f,
                 .rot = {0.0f, kTwoPi}, .particleFlags = 2, .systemFlags = 3, .plane = true};
    out.push_back(ripple);
    out.push_back(Layer{.texture = 13, .blend = 3, .life = 1500, .rate = 50, .emit = b.duration, .radius = 0.35f,
                        .dir = {0, 1, 0}, .speed = 1.0f, .spread = 0.3f, .accelDir = {0, -1, 0}, .accel = 1.0f,
                        .sizes = {0.03f, 0.05f, 0.08f, 0.5f}, .colours = {0x00ffffff, 0x00ffffff, 0}, .colourAt = 0.7f,
                        .rot = {0.0f, kTwoPi}, .particleLifeAle = 100, .particleFlags = 1});
}

Layer SprayColumn(float s, V3 dir, float speed, float accel, std::int32_t life, std::int32_t rate, std::int32_t emit) {
    return Layer{.texture = 15, .blend = 3, .life = life, .rate = rate, .emit = emit, .radius = 0.05f * s, .dir = dir,
                 .speed = speed, .spread = 0.07f, .accelDir = {0, -1, 0}, .accel = accel,
                 .sizes = {1 * s, 2 * s, 3 * s, 0.5f}, .colours = {0x004b4b4b, 0x002d2d2d, 0}, .colourAt = 0.8f,
                 .rot = {0.0f, kTwoPi}, .emitterDir = {0, 1, 0}, .emitterSpeed = 3.5f * s,
                 .emitterAccelDir = {0, -1.4f * s, 0}, .emitterAccel = 3.5f * s};
}

Layer FlatRipple(float s, std::int32_t texture, std::int32_t rate, std::int32_t emit, float inter, float end,
                 std::uint32_t c0, std::uint32_t c1) {
    return Layer{.texture = texture, .blend = 3, .life = 2000, .rate = rate, .emit = emit, .radius = 0.2f * s,
                 .sizes = {0.5f * s, inter * s, end * s, 0.5f}, .colours = {c0, c1, 0}, .colourAt = 0.5f,
                 .rot = {0.0f, kTwoPi}, .particleFlags = 2, .systemFlags = 3, .plane = true};
}

void WaterSplash(const Build& b, std::vector<Layer>& out) {
    const float s = b.s;
    out.push_back(Layer{.texture = 18, .blend = 1, .life = 600, .rate = 300, .emit = 100, .radius = 0.5f * s,
                        .dir = {0, 1, 0}, .speed = 2 * s, .spread = 0.5f, .accelDir = {0, -1, 0}, .accel = 9.8f * s,
                        .sizes = {0.5f * s, 0.5f * s, 0.5f * s, 0.5f}, .colours = {0x50ffffff, 0x50ffffff, 0x50ffffff},
                        .colourAt = 0.5f, .particleFlags = 1});
    out.push_back(SprayColumn(s, {0, 1, 0}, 3 * s, 12 * s, 900, 10, 800));
    out.push_back(FlatRipple(s, 10, 1, 100, 5, 8, 0xff464646, 0xff1e1e1e));
    out.push_back(FlatRipple(s, 15, 10, 1000, 3, 6, 0x00464646, 0x00464646));
    out.push_back(SprayColumn(s, {0, 1, 0}, 3 * s, 12 * s, 900, 10, 800));
}

void WaterSpray(const Build& b, std::vector<Layer>& out) {
    out.push_back(SprayColumn(b.s, b.e, 7.5f * b.s, 3.6f * b.s, 1800, 30, 1500));
}

void WaterBlast(const Build& b, std::vector<Layer>& out) {
    const float s = b.s;
    // The first two systems carry a droplet burst and a spray column.
    out.push_back(Layer{.texture = 18, .blend = 1, .life = 600, .rate = 2000, .emit = 200, .radius = 0.5f * s,
                        .dir = {0, 1, 0}, .speed = 5 * s, .spread = 0.5f, .accelDir = {0, -1, 0}, .accel = 9.8f * s,
                        .sizes = {1 * s, 1 * s, 1 * s, 0.5f}, .colours = {0x50ffffff, 0x50ffffff, 0x50ffffff},
                        .colourAt = 0.5f, .particleFlags = 1});
    Layer spray = SprayColumn(s, {0, 1, 0}, 3 * s, 12 * s, 900, 30, 800);
    spray.sizes[0] = 2 * s, spray.sizes[1] = 4 * s, spray.sizes[2] = 8 * s;
    out.push_back(spray);
    out.push_back(Layer{.texture = 13, .blend = 3, .life = 1000, .rate = 1000, .emit = 150, .dir = {0, 1, 0},
                        .speed = 13 * s, .spread = 0.2f, .accelDir = {0, -1, 0}, .accel = 9.8f * s,
                        .sizes = {0.3f * s, 0.3f * s, 0.3f * s, 0.5f}, .colours = {0x00808080, 0x00808080, 0},
                        .colourAt = 0.5f, .particleFlags = 1});
    out.push_back(FlatRipple(s, 10, 10, 1000, 10, 15, 0xff464646, 0xff1e1e1e));
    out.push_back(FlatRipple(s, 15, 10, 1000, 7, 10, 0x00464646, 0x00464646));
    out.push_back(Layer{.texture = 1, .blend = 1, .life = 800, .rate = 35, .emit = 500, .radius = 0.8f * s,
                        .dir = {0, 1, 0}, .speed = 20 * s, .accelDir = {0, -1, 0}, .accel = 40 * s,
                        .sizes = {2 * s, 7 * s, 10 * s, 0.5f}, .colours = {0xffffffff, 0xffffffff, 0x00ffffff},
                        .colourAt = 0.5f});
    for (int n = 0; n < 8; ++n) {
        const float size = (8.0f - 0.4f * static_cast<float>(n)) * s;
        out.push_back(Layer{.texture = 2, .blend = 1, .life = 1200, .rate = 100, .emit = 100,
                            .radius = (1.0f - 0.1f * static_cast<float>(n)) * s, .dir = {0, 1, 0},
                            .speed = (20.0f + 2.5f * static_cast<float>(n)) * s, .accelDir = {0, -1, 0}, .accel = 60 * s,
                            .sizes = {size, size, size, 0.5f}, .colours = {0x14ffffff, 0x14ffffff, 0x14ffffff},
                            .colourAt = 0.5f});
    }
    out.push_back(Layer{.texture = 9, .blend = 3, .life = 150, .rate = 1, .emit = 100,
                        .sizes = {5 * s, 12 * s, 5 * s, 0.3f}, .colours = {0x00c8c8c8, 0x00c8c8c8, 0}, .colourAt = 0.5f,
                        .rot = {0.0f, kTwoPi}});
}

Layer SmokeLayer(std::int32_t life, std::int32_t rate, std::int32_t emit, float speed, float spread, float s0, float s1,
                 float s2, float spin) {
    return Layer{.texture = 17, .blend = 1, .life = life, .rate = rate, .emit = emit, .radius = 0.05f, .dir = {0, 1, 0},
                 .speed = speed, .spread = spread, .sizes = {s0, s1, s2, 0.5f},
                 .colours = {0x1e323232, 0x80323232, 0x00141414}, .colourAt = 0.4f, .rot = {0.0f, kTwoPi},
                 .spin = {-spin, spin}};
}

Layer FireLayer(std::int32_t life, std::int32_t rate, std::int32_t emit, float speed, float s1, float s2, float s3) {
    return Layer{.texture = 14, .blend = 3, .life = life, .rate = rate, .emit = emit, .radius = 0.5f, .dir = {0, 1, 0},
                 .speed = speed, .spread = 0.05f, .sizes = {s1, s2, s3, 0.3f},
                 .colours = {0x00ffffff, 0x00ff9600, 0x00000000}, .colourAt = 0.3f, .rot = {0.0f, kTwoPi},
                 .spin = {-kTwoPi, kTwoPi}};
}

void FireColumn(const Build& b, std::vector<Layer>& out) {
    out.push_back(SmokeLayer(2000, 10, b.duration, 8, 0.08f, 5, 6, 8, kTwoPi));
    out.push_back(FireLayer(400, 15, b.duration, 8, 2, 2.5f, 4));
}

void FlameJet(const Build& b, std::vector<Layer>& out) {
    const float s = b.s == 0.0f ? 1.0f : b.s;
    out.push_back(Layer{.texture = 14, .blend = 3, .life = 400, .rate = 25, .emit = b.duration, .radius = 0.5f * s,
                        .dir = b.e, .speed = 8 * s, .spread = 0.05f, .accelDir = {0, 1, 0}, .accel = 8 * s,
                        .sizes = {2 * s, 2.5f * s, 4 * s, 0.3f}, .colours = {0x00ffffff, 0x00ff9600, 0},
                        .colourAt = 0.3f, .rot = {0.0f, kTwoPi}});
}

void LightSmokeColumn(const Build& b, std::vector<Layer>& out) {
    out.push_back(Layer{.texture = 17, .blend = 1, .life = 2000, .rate = 30, .emit = b.duration, .radius = 0.05f,
                        .dir = {0, 1, 0}, .speed = 8, .spread = 0.05f, .sizes = {3, 4, 4, 0.5f},
                        .colours = {0x14c8c8c8, 0x14c8c8c8, 0x00969696}, .colourAt = 0.5f, .rot = {0.0f, kTwoPi},
                        .spin = {-2.513274f, 2.513274f}});
}

void SmokeScreen(const Build&, std::vector<Layer>& out) {
    out.push_back(Layer{.texture = 17, .blend = 1, .life = 4000, .rate = 400, .emit = 200, .radius = 10,
                        .dir = {0, 1, 0}, .speed = 5, .spread = 0.2f, .sizes = {14, 16, 18, 0.5f},
                        .colours = {0x28787878, 0x28787878, 0x00787878}, .colourAt = 0.5f, .rot = {0.0f, kTwoPi},
                        .spin = {-1.256637f, 1.256637f}});
}

void StillCloud(const Build&, std::vector<Layer>& out) {
    out.push_back(Layer{.texture = 3, .blend = 1, .life = -1, .rate = 250, .emit = 100, .radius = 4,
                        .sizes = {3, 3, 3, 0.5f}, .colours = {0x96646464, 0x96646464, 0x00646464}, .colourAt = 0.5f,
                        .scaleAle = 3.5f, .colorFactorAle = {2.5f, 1.5f}});
}

void EngineSmoke(const Build& b, std::vector<Layer>& out) {
    out.push_back(SmokeLayer(1200, 50, b.duration, 4, 0.7f, 5, 7, 14, kPi));
    out.push_back(FireLayer(100, 50, b.duration, 2, 2, 2.2f, 3));
}

void EngineFire(const Build& b, std::vector<Layer>& out) {
    out.push_back(SmokeLayer(2000, 50, b.duration, 4, 0.7f, 5, 10, 20, kPi));
    out.push_back(FireLayer(250, 75, b.duration, 2, 2, 2.5f, 4));
}

void DirtPuff(const Build& b, std::vector<Layer>& out) {
    out.push_back(Layer{.texture = 23, .blend = 1, .life = 100, .rate = 1, .emit = 50, .sizes = {1, 3, 6, 0.5f},
                        .colours = {0xff4b4325, 0xff4b4325, 0xff4b4325}, .colourAt = 0.5f});
    out.push_back(Layer{.texture = 9, .blend = 3, .life = 150, .rate = 1, .emit = 100,
                        .sizes = {0.2f * b.s, 1.5f * b.s, 0.2f * b.s, 0.3f},
                        .colours = {0x004b4325, 0x004b4325, 0}, .colourAt = 0.5f, .rot = {0.0f, kTwoPi}});
}

V3 Neg(V3 v) { return {-v.x, -v.y, -v.z}; }

Layer MuzzleFire(V3 c, V3 accelDir, float accel, float spread, std::int32_t emit, float speed, float s0, float s1, float s2) {
    return Layer{.texture = 12, .blend = 3, .life = 100, .rate = 300, .emit = emit, .dir = c, .speed = speed,
                 .spread = spread, .accelDir = accelDir, .accel = accel, .sizes = {s0, s1, s2, 0.5f},
                 .colours = {0xffffffff, 0x64ff9600, 0}, .colourAt = 0.5f, .rot = {0.0f, kTwoPi}, .spin = {-kTwoPi, kTwoPi}};
}

Layer MuzzleSparks(V3 c, V3 accelDir, float accel, float spread, float speed, float s0, float s1, float s2) {
    return Layer{.texture = 21, .blend = 3, .life = 100, .rate = 250, .emit = 50, .dir = c, .speed = speed,
                 .spread = spread, .accelDir = accelDir, .accel = accel, .sizes = {s0, s1, s2, 0.5f},
                 .colours = {0xffffff80, 0xffff9600, 0}, .colourAt = 0.5f, .rot = {0.0f, kTwoPi},
                 .spin = {-9.424778f, 9.424778f}};
}

Layer DarkSmoke(const Build& b) {
    return Layer{.texture = 20, .blend = 5, .life = 800, .rate = 50, .emit = b.duration, .dir = b.c, .speed = 2,
                 .spread = 0.1f, .accelDir = Neg(b.c), .accel = 1, .sizes = {1, 1.5f, 3, 0.5f},
                 .colours = {0x00040404, 0x00040404, 0}, .colourAt = 0.7f, .rot = {0.0f, kTwoPi}, .spin = {-kPi, kPi}};
}

void GunSmoke(const Build& b, std::vector<Layer>& out) {
    out.push_back(Layer{.texture = 22, .blend = 5, .life = 1500, .rate = 45, .emit = b.duration, .dir = b.c,
                        .speed = 2.5f, .spread = 0.1f, .accelDir = b.d, .accel = 1, .sizes = {0.5f, 0.8f, 1.2f, 0.5f},
                        .colours = {0xff323232, 0x80141414, 0}, .colourAt = 0.7f, .rot = {0.0f, kTwoPi},
                        .spin = {-1.570796f, 1.570796f}, .scaleAle = 1.5f, .particleLifeAle = 100});
}

void DustCloud(const Build& b, std::vector<Layer>& out) {
    std::uint32_t c = b.colour & 0x00ffffffu;
    if (c == 0) {
        switch (GetBuiltinGroundColourIndex()) {
        case 0: c = 0xbfb060; break;
        case 1: c = 0x877540; break;
        case 2: c = 0x24244d; break;
        default: c = 0; break;
        }
    }
    out.push_back(Layer{.texture = 16, .blend = 1, .life = 1500, .rate = 15, .emit = b.duration, .radius = 0.8f,
                        .dir = {0, 1, 0}, .speed = 1, .spread = 0.8f, .accelDir = {0, -1, 0}, .accel = 0.5f,
                        .sizes = {0.5f, 3.5f, 7, 0.5f}, .colours = {0xc8000000u | c, 0x64000000u | c, c}, .colourAt = 0.5f,
                        .rot = {0.0f, kTwoPi}, .spin = {-kPi, kPi}});
}

void MuzzleFlashMedium(const Build& b, std::vector<Layer>& out) {
    out.push_back(MuzzleFire(b.c, b.d, 1, 0.15f, 50, 8, 0.3f, 0.4f, 0.5f));
    out.push_back(MuzzleSparks(b.c, b.d, 1, 0.05f, 12, 0.15f, 0.25f, 0.45f));
    out.push_back(DarkSmoke(b));
}

void MuzzleFlashLarge(const Build& b, std::vector<Layer>& out) {
    out.push_back(MuzzleFire(b.c, b.d, 1, 0.4f, 200, 8, 0.3f, 0.45f, 0.7f));
    out.push_back(MuzzleSparks(b.c, b.d, 1, 0.05f, 12, 0.15f, 0.25f, 0.45f));
    out.push_back(Layer{.texture = 14, .blend = 3, .life = 200, .rate = 60, .emit = 200, .dir = b.c, .speed = 8,
                        .spread = 0.15f, .sizes = {0.1f, 0.5f, 1, 0.3f}, .colours = {0xffffff80, 0xffff9600, 0},
                        .colourAt = 0.5f, .rot = {0.0f, kTwoPi}});
    out.push_back(DarkSmoke(b));
    out.push_back(Layer{.texture = 17, .blend = 1, .life = 1000, .rate = 40, .emit = 300, .radius = 0.2f, .dir = b.c,
                        .speed = 2.5f, .spread = 0.4f, .sizes = {1, 2, 4, 0.5f},
                        .colours = {0x00646464, 0x80646464, 0x00464646}, .colourAt = 0.5f, .rot = {0.0f, kTwoPi},
                        .spin = {-2.513274f, 2.513274f}, .emitterDir = {0, 1, 0}, .emitterSpeed = 2.5f,
                        .emitterAccelDir = {0, 1.5f, 0}, .emitterAccel = 2.5f});
}

void MuzzleFlashSmall(const Build& b, std::vector<Layer>& out) {
    Layer fire = MuzzleFire(b.c, {}, 0, 0.35f, 50, 4, 0.15f, 0.2f, 0.15f);
    fire.life = 50;
    fire.systemFlags = 1;
    out.push_back(fire);
    Layer sparks = MuzzleSparks(b.c, {}, 0, 0.05f, 6, 0.07f, 0.12f, 0.22f);
    sparks.life = 50;
    sparks.systemFlags = 1;
    out.push_back(sparks);
}

Layer CloudTrail(std::int32_t life, std::int32_t rate, std::int32_t emit, float radius, float spread, float s0,
                 float s1, float s2, std::uint32_t c0) {
    return Layer{.texture = 25, .blend = 1, .life = life, .rate = rate, .emit = emit, .radius = radius, .spread = spread,
                 .sizes = {s0, s1, s2, 0.5f}, .colours = {c0, 0x28fafafa, 0x01b4b4b4}, .colourAt = 0.1f,
                 .rot = {0.0f, kTwoPi}, .spin = {-kPi, kPi}};
}

Layer EngineGlow(std::int32_t life, std::int32_t emit, float s0, float s1, float s2, float at, std::uint32_t c) {
    return Layer{.texture = 14, .blend = 3, .life = life, .rate = 3000, .emit = emit, .dir = {0, 1, 0}, .speed = 2,
                 .sizes = {s0, s1, s2, at}, .colours = {c, c, 0}, .colourAt = 0.5f, .rot = {0.0f, kTwoPi},
                 .spin = {-kTwoPi, kTwoPi}};
}

void EngineExhaust(const Build& b, std::vector<Layer>& out) {
    out.push_back(CloudTrail(300, 200, b.duration, 0.8f, 0.4f, 1, 4, 8, 0x0afafafa));
    out.push_back(EngineGlow(10, b.duration, 0.7f, 0.5f, 0.1f, 0.7f, 0x00192355));
}

void JetExhaust(const Build& b, std::vector<Layer>& out) {
    out.push_back(CloudTrail(3000, 400, b.duration, 0.8f, 0.4f, 1, 2, 4, 0x0afafafa));
    out.push_back(EngineGlow(15, b.duration, 0.2f, 0.1f, 0.05f, 0.5f, 0x00ff2319));
}

void VapourTrail(const Build& b, std::vector<Layer>& out) {
    out.push_back(CloudTrail(800, 2000, b.duration, 0, 0, 0.1f, 0.1f, 0.1f, 0x64fafafa));
}

using KindBuilder = void (*)(const Build&, std::vector<Layer>&);

struct KindRecipe {
    KindBuilder build = nullptr;
    float cullHalfSize = 0.0f;  // times the scale; 0 without a culling box
    bool reversed = false;  // the group takes the last layer first
};

KindRecipe RecipeOf(std::int32_t kind) {
    switch (kind) {
    case VE_WATER_RIPPLE: return {&WaterRipple};
    case VE_WATER_SPLASH: return {&WaterSplash};
    case VE_WATER_SPRAY: return {&WaterSpray};
    case VE_WATER_BLAST: return {&WaterBlast, 20.0f};
    case VE_FIRE_COLUMN: return {&FireColumn};
    case VE_FLAME_JET: return {&FlameJet};
    case VE_LIGHT_SMOKE_COLUMN: return {&LightSmokeColumn};
    case VE_SMOKE_SCREEN: return {&SmokeScreen};
    case VE_STILL_CLOUD: return {&StillCloud};
    case VE_ENGINE_SMOKE: return {&EngineSmoke};
    case VE_ENGINE_FIRE: return {&EngineFire};
    case VE_DIRT_PUFF: return {&DirtPuff, 0.0f, true};
    case VE_GUN_SMOKE: return {&GunSmoke};
    case VE_DUST_CLOUD: return {&DustCloud, 8.0f};
    case VE_MUZZLE_FLASH_MEDIUM: return {&MuzzleFlashMedium, 0.0f, true};
    case VE_MUZZLE_FLASH_LARGE: return {&MuzzleFlashLarge};
    case VE_MUZZLE_FLASH_SMALL: return {&MuzzleFlashSmall, 0.7f, true};
    case VE_ENGINE_EXHAUST: return {&EngineExhaust};
    case VE_JET_EXHAUST: return {&JetExhaust};
    case VE_VAPOUR_TRAIL: return {&VapourTrail};
    default: return {};
    }
}

bool IsEmptyKind(std::int32_t kind) { return kind == 10 || kind == 29 || kind == 30; }

void FillRecords(const Layer& l, const Build& b, T_ParticleSystemData& sys, T_ParticleData& p) {
    sys = T_ParticleSystemData();
    p = T_ParticleData();
    sys.ParticleData[0] = sys.ParticleData[1] = sys.ParticleData[2] = 0.0f;
    p.Lifetime = l.life;
    p.TransparencyType = l.blend;
    sys.nParticles = l.rate;
    sys.Lifetime = l.emit;
    const T_EffectBounds bounds(l.centre.x, l.centre.y, l.centre.z, l.radius);
    sys.Pos.center = bounds.centre;
    sys.Pos.radius = bounds.half;
    sys.Pos.maxCorner = bounds.max;
    sys.Pos.minCorner = bounds.min;
    p.DirLinearSpeed = l.dir;
    p.LinearSpeed = l.speed;
    sys.VelSpread = l.spread;
    p.DirLinearAccel = l.accelDir;
    p.LinearAccel = l.accel;
    p.InitScale = l.sizes[0];
    p.InterScale = l.sizes[1];
    p.EndScale = l.sizes[2];
    p.PercentChangeScale = l.sizes[3];
    p.InitColor = l.colours[0];
    p.InterColor = l.colours[1];
    p.EndColor = l.colours[2];
    p.PercentChangeColor = l.colourAt;
    p.ColorFlags = 2;
    p.ScaleFlags = 2;
    sys.FactorInitScale = sys.FactorInterScale = sys.FactorEndScale = 1.0f;
    sys.MinSelfRot = l.rot[0];
    sys.MaxSelfRot = l.rot[1];
    sys.MinSelfRotSpeed = l.spin[0];
    sys.MaxSelfRotSpeed = l.spin[1];
    sys.MaxInitScaleAle = sys.MaxInterScaleAle = sys.MaxEndScaleAle = l.scaleAle;
    sys.ParticleLifeAle = l.particleLifeAle;
    p.Flags = l.particleFlags;
    sys.Flags = l.systemFlags;
    if (l.plane) {
        MakePlaneFromNormal(b.e, b.a, &sys.Plane);
        p.PlaneNormal = b.e;
    }
    sys.DirLinearSpeed = l.emitterDir;
    sys.LinearSpeed = l.emitterSpeed;
    sys.DirLinearAccel = l.emitterAccelDir;
    sys.LinearAccel = l.emitterAccel;
    sys.ColorFactorAle = {l.colorFactorAle[0], l.colorFactorAle[1]};
    FillParticleColorFloats(p);
}

}  // namespace

bool IsEffectKindBuilt(std::int32_t kind) { return IsEmptyKind(kind) || RecipeOf(kind).build != nullptr; }

bool CVisualEffectInstance::Create(std::int32_t slotIndex, std::int32_t kindNumber, vector3<float> a, vector3<float> b,
                                   vector3<float> c, vector3<float> d, vector3<float> e, std::int32_t duration,
                                   float scale, std::uint32_t colour, C_RTSBaseUnit* ownerUnit) {
    if (!AreBuiltinEffectsActive()) return false;
    if (kindNumber < 0 || kindNumber >= kEffectKindCount || !IsEffectKindBuilt(kindNumber)) return false;
    korvex::ISceneManager* scene = GetSceneManager();
    C_EffectKeeper* keeper = scene ? scene->GetEffectKeeper() : nullptr;
    if (!keeper) return false;

    const T_EffectKind& entry = g_EffectKindTable[kindNumber];
    const std::uint32_t renderMode = entry.immediateRender ? 0u : 2u;
    const float factor = GetBuiltinEffectFactor();
    CVisualEffectsManager* manager = CVisualEffectsManager::GetInstancePtr();

    std::vector<Layer> layers;
    const KindRecipe recipe = RecipeOf(kindNumber);
    const Build build{a, c, d, e, duration, scale, colour};
    if (recipe.build) recipe.build(build, layers);

    C_EffectGroup* newGroup = CBuffer<C_EffectGroup>::GetInstancePtr()->Acquire();
    if (!newGroup) return false;
    std::vector<C_ParticleSystem*> systems;
    CBuffer<C_ParticleSystem>* pool = CBuffer<C_ParticleSystem>::GetInstancePtr();
    for (std::size_t i = 0; i < layers.size(); ++i) {
        C_ParticleSystem* system = pool->Acquire();
        if (!system) {
            // Give back what was taken.
            for (C_ParticleSystem* taken : systems) {
                taken->Release();
                pool->Release(taken);
            }
            newGroup->Release();
            CBuffer<C_EffectGroup>::GetInstancePtr()->Release(newGroup);
            return false;
        }
        systems.push_back(system);
    }

    inUse = 1;
    stopped = 0;
    slot = slotIndex;
    kind = kindNumber;
    owner = ownerUnit;
    startTime = time = static_cast<std::uint32_t>(GetContextTime(0));
    origin = position = a;
    vectorB = b;
    vectorC = c;
    vectorD = d;
    vectorE = e;
    group = newGroup;

    T_EffectSetupRecord record;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        FillRecords(layers[i], build, record.system, record.particle);
        record.particle.Texture = manager->GetTexture(layers[i].texture);
        record.texture = layers[i].texture;
        BindParticleData(record.system, record.particle);
        if (entry.followEmitter) record.system.Flags |= kParticleSystemCarryParticles;
        record.flags = 1;
        record.renderMode = renderMode;
        record.factor = factor;
        if (manager->GetSetupHook()) manager->GetSetupHook()(record);
        systems[i]->Setup(record.system, record.particle, record.flags, renderMode, factor);
    }
    record.particle.Texture = TRefPtr<CTexture>();

    if (!layers.empty()) {
        group->Init(a.x, a.y, a.z, static_cast<std::uint32_t>(layers.size()), 0, renderMode);
        if (recipe.reversed) {
            for (auto it = systems.rbegin(); it != systems.rend(); ++it) group->AddMember(*it);
        } else {
            for (C_ParticleSystem* system : systems) group->AddMember(system);
        }
        if (recipe.cullHalfSize > 0.0f) {
            const float h = recipe.cullHalfSize * scale;
            group->SetBoundingBox(a.x + h, a.y + h, a.z + h, a.x - h, a.y - h, a.z - h);
        }
    }
    SetPosition(a);
    keeper->AddEffect(group, true);
    return true;
}
