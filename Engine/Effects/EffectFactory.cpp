// The effect factory: each kind is a list of layers, one particle system each. A layer gives only
// what is not zero; sizes, speeds and radii are already multiplied by the scale where they scale.
#include <algorithm>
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

// The row order is part of the data, because Create indexes this table by kind number for the
// immediateRender and followEmitter switches. How many particle systems a kind gets comes from its
// builder's layers and not from this table. Row 7 is the only one with a nonzero value in its last
// two columns.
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
// Rotation and spin limits are in radians, so a rotation range of {0, kTwoPi} covers a full turn.
constexpr float kTwoPi = 6.283185f;
constexpr float kPi = 3.141593f;

// Flat description of one particle system, zero unless a builder says otherwise. Builders use
// designated initialisers, which must follow the declaration order, so moving a field here stops
// the initialisers that name it and its neighbours from compiling. FillRecords later splits the
// fields between the system record and the particle record.
struct Layer {
    std::int32_t texture = 0;
    std::int32_t blend = 0;
    // Lifetime of one particle, while emit below becomes the lifetime of the system that releases
    // them. Kinds that last as long as the caller asks pass b.duration as emit.
    std::int32_t life = 0;
    std::int32_t rate = 0;
    std::int32_t emit = 0;
    // Half extent of the box around centre that FillRecords builds as the system's position
    // bounds.
    float radius = 0.0f;
    V3 dir{};
    float speed = 0.0f;
    float spread = 0.0f;
    V3 accelDir{};
    float accel = 0.0f;
    // The last entry is the fraction at which the middle size applies, so it must not be
    // multiplied by the scale as the first three are.
    float sizes[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // init, inter, end, at
    // Start, middle and end colour; the top byte is separate from the three colour bytes, as
    // DustCloud's masking shows, and colourAt is the fraction that goes with the middle one.
    std::uint32_t colours[3] = {0, 0, 0};
    float colourAt = 0.0f;
    float rot[2] = {0.0f, 0.0f};
    float spin[2] = {0.0f, 0.0f};
    // One value that FillRecords copies to the limits of the start, middle and end size alike.
    float scaleAle = 0.0f;
    std::int32_t particleLifeAle = 0;
    std::uint8_t particleFlags = 0;
    std::int32_t systemFlags = 0;
    bool plane = false;  // through A with normal E; the particles lie in it
    // From here the motion of the system itself, as opposed to dir, speed, accelDir and accel,
    // which move its particles.
    V3 emitterDir{};
    float emitterSpeed = 0.0f;
    V3 emitterAccelDir{};
    float emitterAccel = 0.0f;
    V3 centre{};
    float colorFactorAle[2] = {0.0f, 0.0f};
    V3 velNormal{};
    float graze = 0.0f;  // the emitter's
};

// What the build of one kind needs to know.
struct Build {
    // Create's parameter b is not carried here, so no builder can depend on it. In the builders c
    // serves as the emission direction of gun effects and d as their acceleration direction; e is
    // a throw direction or, together with the point a, the plane of a ripple.
    V3 a, c, d, e;
    std::int32_t duration;
    float s;
    // Read by DustCloud alone; the other builders have fixed colours.
    std::uint32_t colour;
};

void WaterRipple(const Build& b, std::vector<Layer>& out) {
    // The ripple's look is drawn before anything else.
    const bool veta = GetRandomInt(0, 2) != 0;
    // Sizes here are fixed, so this ripple ignores the scale, unlike FlatRipple. A nonzero draw
    // gives texture 15 with the brighter pair of greys, zero gives texture 10 with the darker
    // pair. With plane set, FillRecords needs b.e as a usable normal.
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

// Particles are thrown along dir and pulled down, while the emitter itself climbs whatever dir is.
// Only the size, radius and emitter values are scaled in here; speed and accel must arrive already
// multiplied by the scale.
Layer SprayColumn(float s, V3 dir, float speed, float accel, std::int32_t life, std::int32_t rate, std::int32_t emit) {
    return Layer{.texture = 15, .blend = 3, .life = life, .rate = rate, .emit = emit, .radius = 0.05f * s, .dir = dir,
                 .speed = speed, .spread = 0.07f, .accelDir = {0, -1, 0}, .accel = accel,
                 .sizes = {1 * s, 2 * s, 3 * s, 0.5f}, .colours = {0x004b4b4b, 0x002d2d2d, 0}, .colourAt = 0.8f,
                 .rot = {0.0f, kTwoPi}, .emitterDir = {0, 1, 0}, .emitterSpeed = 3.5f * s,
                 .emitterAccelDir = {0, -1.4f * s, 0}, .emitterAccel = 3.5f * s};
}

// The arguments inter and end are multiples of the scale, not finished sizes: with s = 2, inter =
// 5 and end = 8 the ripple starts at 1, passes 10 and ends at 16.
Layer FlatRipple(float s, std::int32_t texture, std::int32_t rate, std::int32_t emit, float inter, float end,
                 std::uint32_t c0, std::uint32_t c1) {
    return Layer{.texture = texture, .blend = 3, .life = 2000, .rate = rate, .emit = emit, .radius = 0.2f * s,
                 .sizes = {0.5f * s, inter * s, end * s, 0.5f}, .colours = {c0, c1, 0}, .colourAt = 0.5f,
                 .rot = {0.0f, kTwoPi}, .particleFlags = 2, .systemFlags = 3, .plane = true};
}

// Emission times are fixed, so the caller's duration has no effect. The same spray column is added
// twice, before and after the ripples, which doubles its density.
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

// The particles follow b.e instead of going straight up, but the emitter still climbs as
// SprayColumn sets it.
void WaterSpray(const Build& b, std::vector<Layer>& out) {
    out.push_back(SprayColumn(b.s, b.e, 7.5f * b.s, 3.6f * b.s, 1800, 30, 1500));
}

// Gives 15 layers: droplets, spray, a second burst, two ripples, a central jet, eight stacked jets
// and a flash.
void WaterBlast(const Build& b, std::vector<Layer>& out) {
    const float s = b.s;
    // The first two systems carry a droplet burst and a spray column.
    out.push_back(Layer{.texture = 18, .blend = 1, .life = 600, .rate = 2000, .emit = 200, .radius = 0.5f * s,
                        .dir = {0, 1, 0}, .speed = 5 * s, .spread = 0.5f, .accelDir = {0, -1, 0}, .accel = 9.8f * s,
                        .sizes = {1 * s, 1 * s, 1 * s, 0.5f}, .colours = {0x50ffffff, 0x50ffffff, 0x50ffffff},
                        .colourAt = 0.5f, .particleFlags = 1});
    Layer spray = SprayColumn(s, {0, 1, 0}, 3 * s, 12 * s, 900, 30, 800);
    // Replaces SprayColumn's sizes of 1, 2 and 3 times the scale with 2, 4 and 8; the fourth entry
    // keeps its 0.5 because it is a fraction.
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
    // Each further jet is thinner, narrower and faster, which makes the column taper upwards. At
    // scale 1 the first has size 8, radius 1 and speed 20, and the last, n = 7, has size 5.2,
    // radius 0.3 and speed 37.5.
    for (int n = 0; n < 8; ++n) {
        const float size = (8.0f - 0.4f * static_cast<float>(n)) * s;
        out.push_back(Layer{.texture = 2, .blend = 1, .life = 1200, .rate = 100, .emit = 100,
                            .radius = (1.0f - 0.1f * static_cast<float>(n)) * s, .dir = {0, 1, 0},
                            .speed = (20.0f + 2.5f * static_cast<float>(n)) * s, .accelDir = {0, -1, 0}, .accel = 60 * s,
                            .sizes = {size, size, size, 0.5f}, .colours = {0x14ffffff, 0x14ffffff, 0x14ffffff},
                            .colourAt = 0.5f});
    }
    // Holds the same values as Flash(5 * s, 12 * s, 5 * s), which is defined further down; a
    // change meant for all flashes has to be made here too.
    out.push_back(Layer{.texture = 9, .blend = 3, .life = 150, .rate = 1, .emit = 100,
                        .sizes = {5 * s, 12 * s, 5 * s, 0.3f}, .colours = {0x00c8c8c8, 0x00c8c8c8, 0}, .colourAt = 0.5f,
                        .rot = {0.0f, kTwoPi}});
}

// Sizes are used as given and no scale is taken. The top byte of the colour goes 0x1e, 0x80, 0, so
// the smoke thickens and then fades out. The single spin argument gives a symmetric range, letting
// particles turn either way.
Layer SmokeLayer(std::int32_t life, std::int32_t rate, std::int32_t emit, float speed, float spread, float s0, float s1,
                 float s2, float spin) {
    return Layer{.texture = 17, .blend = 1, .life = life, .rate = rate, .emit = emit, .radius = 0.05f, .dir = {0, 1, 0},
                 .speed = speed, .spread = spread, .sizes = {s0, s1, s2, 0.5f},
                 .colours = {0x1e323232, 0x80323232, 0x00141414}, .colourAt = 0.4f, .rot = {0.0f, kTwoPi},
                 .spin = {-spin, spin}};
}

// The arguments s1, s2 and s3 are the start, middle and end size, not scales. As SmokeLayer takes
// no scale either, the kinds made from these two look the same size whatever scale the caller
// gives.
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

// A scale of 0 is read as 1, so callers may leave it unset here. No other builder does this: where
// they multiply by the scale, zero collapses the sizes to nothing.
void FlameJet(const Build& b, std::vector<Layer>& out) {
    const float s = b.s == 0.0f ? 1.0f : b.s;
    // Fire leaves along b.e and is bent upwards by an acceleration as large in number as its
    // speed, so a sideways jet curls up.
    out.push_back(Layer{.texture = 14, .blend = 3, .life = 400, .rate = 25, .emit = b.duration, .radius = 0.5f * s,
                        .dir = b.e, .speed = 8 * s, .spread = 0.05f, .accelDir = {0, 1, 0}, .accel = 8 * s,
                        .sizes = {2 * s, 2.5f * s, 4 * s, 0.3f}, .colours = {0x00ffffff, 0x00ff9600, 0},
                        .colourAt = 0.3f, .rot = {0.0f, kTwoPi}});
}

// Takes only the duration from the caller. The spin limit 2.513274 is 0.8 pi; the other
// odd-looking spin limits in these builders are simple multiples of pi as well.
void LightSmokeColumn(const Build& b, std::vector<Layer>& out) {
    out.push_back(Layer{.texture = 17, .blend = 1, .life = 2000, .rate = 30, .emit = b.duration, .radius = 0.05f,
                        .dir = {0, 1, 0}, .speed = 8, .spread = 0.05f, .sizes = {3, 4, 4, 0.5f},
                        .colours = {0x14c8c8c8, 0x14c8c8c8, 0x00969696}, .colourAt = 0.5f, .rot = {0.0f, kTwoPi},
                        .spin = {-2.513274f, 2.513274f}});
}

// The build is unnamed because nothing in it is used: scale, duration and colour have no effect,
// and the position is applied later by Create.
void SmokeScreen(const Build&, std::vector<Layer>& out) {
    out.push_back(Layer{.texture = 17, .blend = 1, .life = 4000, .rate = 400, .emit = 200, .radius = 10,
                        .dir = {0, 1, 0}, .speed = 5, .spread = 0.2f, .sizes = {14, 16, 18, 0.5f},
                        .colours = {0x28787878, 0x28787878, 0x00787878}, .colourAt = 0.5f, .rot = {0.0f, kTwoPi},
                        .spin = {-1.256637f, 1.256637f}});
}

void StillCloud(const Build&, std::vector<Layer>& out) {
    // The only layer with a negative life, which FillRecords passes on unchanged. Direction and
    // speed stay zero, so the particles are given no motion of their own, and the variation comes
    // from scaleAle and colorFactorAle.
    out.push_back(Layer{.texture = 3, .blend = 1, .life = -1, .rate = 250, .emit = 100, .radius = 4,
                        .sizes = {3, 3, 3, 0.5f}, .colours = {0x96646464, 0x96646464, 0x00646464}, .colourAt = 0.5f,
                        .scaleAle = 3.5f, .colorFactorAle = {2.5f, 1.5f}});
}

void EngineSmoke(const Build& b, std::vector<Layer>& out) {
    out.push_back(SmokeLayer(1200, 50, b.duration, 4, 0.7f, 5, 7, 14, kPi));
    out.push_back(FireLayer(100, 50, b.duration, 2, 2, 2.2f, 3));
}

// Same pair of layers as EngineSmoke, but with larger and longer-lived smoke and with denser fire
// that lasts 250 instead of 100.
void EngineFire(const Build& b, std::vector<Layer>& out) {
    out.push_back(SmokeLayer(2000, 50, b.duration, 4, 0.7f, 5, 10, 20, kPi));
    out.push_back(FireLayer(250, 75, b.duration, 2, 2, 2.5f, 4));
}

// The first layer has fixed sizes and only the second follows the scale. RecipeOf marks this kind
// as reversed, so the layer pushed second becomes the group's first member.
void DirtPuff(const Build& b, std::vector<Layer>& out) {
    out.push_back(Layer{.texture = 23, .blend = 1, .life = 100, .rate = 1, .emit = 50, .sizes = {1, 3, 6, 0.5f},
                        .colours = {0xff4b4325, 0xff4b4325, 0xff4b4325}, .colourAt = 0.5f});
    out.push_back(Layer{.texture = 9, .blend = 3, .life = 150, .rate = 1, .emit = 100,
                        .sizes = {0.2f * b.s, 1.5f * b.s, 0.2f * b.s, 0.3f},
                        .colours = {0x004b4325, 0x004b4325, 0}, .colourAt = 0.5f, .rot = {0.0f, kTwoPi}});
}

V3 Neg(V3 v) { return {-v.x, -v.y, -v.z}; }

// Fire along the barrel direction c. No scale is applied in this helper, in MuzzleSparks or in
// DarkSmoke, so flashes of different strength are made by passing different sizes, speeds and
// spreads.
Layer MuzzleFire(V3 c, V3 accelDir, float accel, float spread, std::int32_t emit, float speed, float s0, float s1, float s2) {
    return Layer{.texture = 12, .blend = 3, .life = 100, .rate = 300, .emit = emit, .dir = c, .speed = speed,
                 .spread = spread, .accelDir = accelDir, .accel = accel, .sizes = {s0, s1, s2, 0.5f},
                 .colours = {0xffffffff, 0x64ff9600, 0}, .colourAt = 0.5f, .rot = {0.0f, kTwoPi}, .spin = {-kTwoPi, kTwoPi}};
}

// The spin limit is 3 pi either way, half as much again as MuzzleFire's full turn.
Layer MuzzleSparks(V3 c, V3 accelDir, float accel, float spread, float speed, float s0, float s1, float s2) {
    return Layer{.texture = 21, .blend = 3, .life = 100, .rate = 250, .emit = 50, .dir = c, .speed = speed,
                 .spread = spread, .accelDir = accelDir, .accel = accel, .sizes = {s0, s1, s2, 0.5f},
                 .colours = {0xffffff80, 0xffff9600, 0}, .colourAt = 0.5f, .rot = {0.0f, kTwoPi},
                 .spin = {-9.424778f, 9.424778f}};
}

// The acceleration points against the direction of travel, so the smoke leaves at speed 2 and is
// slowed down instead of being pulled to one side.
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
    // The top byte is dropped before the test, so a colour such as 0xff000000 counts as not given
    // and the ground decides. A caller therefore cannot ask for pure black dust directly.
    std::uint32_t c = b.colour & 0x00ffffffu;
    if (c == 0) {
        switch (GetBuiltinGroundColourIndex()) {
        case 0: c = 0xbfb060; break;
        case 1: c = 0x877540; break;
        case 2: c = 0x24244d; break;
        // A ground index outside 0 to 2 gives black dust.
        default: c = 0; break;
        }
    }
    // The bare colour gets a falling top byte for start, middle and end: 0xbfb060 becomes
    // 0xc8bfb060, 0x64bfb060 and 0x00bfb060, so the dust fades out in its own colour. The mask
    // above matters here, since leftover top bits would mix into these values.
    out.push_back(Layer{.texture = 16, .blend = 1, .life = 1500, .rate = 15, .emit = b.duration, .radius = 0.8f,
                        .dir = {0, 1, 0}, .speed = 1, .spread = 0.8f, .accelDir = {0, -1, 0}, .accel = 0.5f,
                        .sizes = {0.5f, 3.5f, 7, 0.5f}, .colours = {0xc8000000u | c, 0x64000000u | c, c}, .colourAt = 0.5f,
                        .rot = {0.0f, kTwoPi}, .spin = {-kPi, kPi}});
}

// Reversed in RecipeOf: pushed as fire, sparks, smoke, but added to the group as smoke, sparks,
// fire.
void MuzzleFlashMedium(const Build& b, std::vector<Layer>& out) {
    out.push_back(MuzzleFire(b.c, b.d, 1, 0.15f, 50, 8, 0.3f, 0.4f, 0.5f));
    out.push_back(MuzzleSparks(b.c, b.d, 1, 0.05f, 12, 0.15f, 0.25f, 0.45f));
    out.push_back(DarkSmoke(b));
}

// Keeps the pushed order, unlike the medium and small flashes, so the order of these calls is the
// order of the group's members.
void MuzzleFlashLarge(const Build& b, std::vector<Layer>& out) {
    out.push_back(MuzzleFire(b.c, b.d, 1, 0.4f, 200, 8, 0.3f, 0.45f, 0.7f));
    out.push_back(MuzzleSparks(b.c, b.d, 1, 0.05f, 12, 0.15f, 0.25f, 0.45f));
    // Extra fire layer that starts small and grows tenfold, from 0.1 to 1, to lengthen the flash.
    out.push_back(Layer{.texture = 14, .blend = 3, .life = 200, .rate = 60, .emit = 200, .dir = b.c, .speed = 8,
                        .spread = 0.15f, .sizes = {0.1f, 0.5f, 1, 0.3f}, .colours = {0xffffff80, 0xffff9600, 0},
                        .colourAt = 0.5f, .rot = {0.0f, kTwoPi}});
    out.push_back(DarkSmoke(b));
    // Grey smoke whose colour starts with a zero top byte, peaks at 0x80 and returns to zero, so
    // it appears gradually while its emitter drifts upwards.
    out.push_back(Layer{.texture = 17, .blend = 1, .life = 1000, .rate = 40, .emit = 300, .radius = 0.2f, .dir = b.c,
                        .speed = 2.5f, .spread = 0.4f, .sizes = {1, 2, 4, 0.5f},
                        .colours = {0x00646464, 0x80646464, 0x00464646}, .colourAt = 0.5f, .rot = {0.0f, kTwoPi},
                        .spin = {-2.513274f, 2.513274f}, .emitterDir = {0, 1, 0}, .emitterSpeed = 2.5f,
                        .emitterAccelDir = {0, 1.5f, 0}, .emitterAccel = 2.5f});
}

void MuzzleFlashSmall(const Build& b, std::vector<Layer>& out) {
    // An empty acceleration direction with zero strength lets the particles fly straight, so b.d
    // plays no part in this kind.
    Layer fire = MuzzleFire(b.c, {}, 0, 0.35f, 50, 4, 0.15f, 0.2f, 0.15f);
    // Halves the helper's life of 100; the sparks below get the same cut so that both layers end
    // together.
    fire.life = 50;
    fire.systemFlags = 1;
    out.push_back(fire);
    Layer sparks = MuzzleSparks(b.c, {}, 0, 0.05f, 6, 0.07f, 0.12f, 0.22f);
    sparks.life = 50;
    sparks.systemFlags = 1;
    out.push_back(sparks);
}

// No direction or speed is set, so the puffs stay about where the emitter released them and a
// moving emitter leaves a trail. Only the start colour differs between callers; the middle and end
// colours are shared.
Layer CloudTrail(std::int32_t life, std::int32_t rate, std::int32_t emit, float radius, float spread, float s0,
                 float s1, float s2, std::uint32_t c0) {
    return Layer{.texture = 25, .blend = 1, .life = life, .rate = rate, .emit = emit, .radius = radius, .spread = spread,
                 .sizes = {s0, s1, s2, 0.5f}, .colours = {c0, 0x28fafafa, 0x01b4b4b4}, .colourAt = 0.1f,
                 .rot = {0.0f, kTwoPi}, .spin = {-kPi, kPi}};
}

// Here the size fraction is an argument too, because the two exhausts reach their middle size at
// different times: 0.7 for the engine and 0.5 for the jet.
Layer EngineGlow(std::int32_t life, std::int32_t emit, float s0, float s1, float s2, float at, std::uint32_t c) {
    return Layer{.texture = 14, .blend = 3, .life = life, .rate = 3000, .emit = emit, .dir = {0, 1, 0}, .speed = 2,
                 .sizes = {s0, s1, s2, at}, .colours = {c, c, 0}, .colourAt = 0.5f, .rot = {0.0f, kTwoPi},
                 .spin = {-kTwoPi, kTwoPi}};
}

void EngineExhaust(const Build& b, std::vector<Layer>& out) {
    out.push_back(CloudTrail(300, 200, b.duration, 0.8f, 0.4f, 1, 4, 8, 0x0afafafa));
    out.push_back(EngineGlow(10, b.duration, 0.7f, 0.5f, 0.1f, 0.7f, 0x00192355));
}

// Same two layers as EngineExhaust, but the trail lives ten times as long, 3000 against 300, is
// emitted at twice the rate and grows only to 4 instead of 8.
void JetExhaust(const Build& b, std::vector<Layer>& out) {
    out.push_back(CloudTrail(3000, 400, b.duration, 0.8f, 0.4f, 1, 2, 4, 0x0afafafa));
    out.push_back(EngineGlow(15, b.duration, 0.2f, 0.1f, 0.05f, 0.5f, 0x00ff2319));
}

// Radius and spread are zero and the three sizes are equal, which keeps the trail a thin line; the
// high rate of 2000 fills it.
void VapourTrail(const Build& b, std::vector<Layer>& out) {
    out.push_back(CloudTrail(800, 2000, b.duration, 0, 0, 0.1f, 0.1f, 0.1f, 0x64fafafa));
}

// ---- Explosions

float U(float a, float b) { return GetRandomFloatGlobal(a, b); }

// One short-lived particle that swells and shrinks. The sizes must come already multiplied by the
// scale.
Layer Flash(float s0, float s1, float s2) {
    return Layer{.texture = 9, .blend = 3, .life = 150, .rate = 1, .emit = 100, .sizes = {s0, s1, s2, 0.3f},
                 .colours = {0x00c8c8c8, 0x00c8c8c8, 0}, .colourAt = 0.5f, .rot = {0.0f, kTwoPi}};
}

// Everything but the fixed colours and fractions comes from the caller, already scaled. The start
// angle is drawn from 0 to rotMax, a full turn by default; some blasts pass 18.84956, which is
// three turns.
Layer Fireball(std::int32_t life, std::int32_t rate, std::int32_t emit, float radius, V3 dir, float speed, float spread,
               float s0, float s1, float s2, float rotMax = kTwoPi) {
    return Layer{.texture = 14, .blend = 3, .life = life, .rate = rate, .emit = emit, .radius = radius, .dir = dir,
                 .speed = speed, .spread = spread, .sizes = {s0, s1, s2, 0.3f}, .colours = {0xffffff80, 0xffff9600, 0},
                 .colourAt = 0.5f, .rot = {0.0f, rotMax}};
}

// The scale is applied inside, so callers pass the plain value. The end colours in use have a zero
// top byte and differ only in the grey the sparks fade towards.
Layer Sparks(float s, std::uint32_t endColour) {
    return Layer{.texture = 18, .blend = 1, .life = 1000, .rate = 400, .emit = 100, .dir = {0, 1, 0}, .speed = 12 * s,
                 .spread = 1, .accelDir = {0, -1, 0}, .accel = 9.8f * s, .sizes = {0.3f * s, 0.3f * s, 0.3f * s, 0.5f},
                 .colours = {0xff646464, 0x80646464, endColour}, .colourAt = 0.5f, .particleFlags = 1};
}

// The argument s scales the radius only; speed and the three sizes must already include it. The
// middle colour is fixed, so a caller that wants another has to overwrite colours[1] afterwards,
// as BlastCore does.
Layer SmokeCloud(std::int32_t life, std::int32_t emit, V3 dir, float speed, float spread, float s0, float s1, float s2,
                 std::uint32_t c0, std::uint32_t c2, float spin, float s) {
    return Layer{.texture = 17, .blend = 1, .life = life, .rate = 20, .emit = emit, .radius = 0.05f * s, .dir = dir,
                 .speed = speed, .spread = spread, .sizes = {s0, s1, s2, 0.5f}, .colours = {c0, 0x80646464u, c2},
                 .colourAt = 0.5f, .rot = {0.0f, kTwoPi}, .spin = {-spin, spin}};
}

// As in the other blasts below, emission times are fixed and the caller's duration is ignored.
void SmallBlast(const Build& b, std::vector<Layer>& out) {
    const float s = b.s;
    out.push_back(Layer{.texture = 14, .blend = 3, .life = 400, .rate = 10, .emit = 300, .radius = 0.5f * s,
                        .sizes = {0.32f * s, 1.6f * s, 3.2f * s, 0.3f}, .colours = {0xffffff80, 0xffff9600, 0},
                        .colourAt = 0.5f, .rot = {0.0f, kTwoPi}});
    out.push_back(Layer{.texture = 18, .blend = 1, .life = 1500, .rate = 100, .emit = 100, .dir = {0, 1, 0},
                        .speed = 4.8f * s, .spread = 1, .accelDir = {0, -1, 0}, .accel = 3.92f * s,
                        .sizes = {0.7f * s, 0.7f * s, 0.7f * s, 0.5f}, .colours = {0xff646464, 0xff646464, 0x00464646},
                        .colourAt = 0.5f, .particleFlags = 1});
    out.push_back(Flash(4 * s, 9.6f * s, 4 * s));
}

void ShellBlast(const Build& b, std::vector<Layer>& out) {
    const float s = b.s;
    // The smoke particles have no speed of their own; it is the emitter that climbs and is pulled
    // back, leaving a standing column.
    Layer smoke = SmokeCloud(500, 400, {}, 0, 0.07f, 0.5f * s, 4 * s, 5 * s, 0xff646464, 0x00646464, 0.6283185f, s);
    smoke.emitterDir = {0, 1, 0}, smoke.emitterSpeed = 3.5f * s;
    smoke.emitterAccelDir = {0, -1.4f * s, 0}, smoke.emitterAccel = 3.5f * s;
    out.push_back(smoke);
    out.push_back(Layer{.texture = 19, .blend = 1, .life = 500, .rate = 300, .emit = 100, .radius = 0.5f * s,
                        .dir = {0, 1, 0}, .speed = 13 * s, .spread = 0.1f, .sizes = {1 * s, 3 * s, 6 * s, 0.5f},
                        .colours = {0xff646464, 0x80646464, 0x00646464}, .colourAt = 0.5f, .particleFlags = 1});
    // This second smoke does move, and its emitter accelerates upwards too, so it climbs out of
    // the first one.
    Layer rising = SmokeCloud(800, 300, {0, 1, 0}, 7 * s, 0.1f, 0.5f * s, 4 * s, 7.5f * s, 0xff646464, 0x00646464,
                              2.513274f, s);
    rising.emitterDir = {0, 1, 0}, rising.emitterSpeed = 1.5f * s;
    rising.emitterAccelDir = {0, 1, 0}, rising.emitterAccel = 1.5f * s;
    out.push_back(rising);
    // One ball of fire stays in place and the next is thrown upwards, both with the same sizes;
    // together they read as a single stretched fire.
    out.push_back(Fireball(400, 40, 100, 0.5f * s, {}, 0, 0, 0.2f * s, 1.25f * s, 3.5f * s));
    out.push_back(Fireball(400, 30, 100, 0.5f * s, {0, 1, 0}, 8 * s, 0.2f, 0.2f * s, 1.25f * s, 3.5f * s));
    out.push_back(Sparks(s, 0x00646464));
    out.push_back(Flash(5 * s, 12 * s, 5 * s));
}

// Smoke, fire, sparks and flash shared by the medium and the vehicle blasts; fire sizes differ.
void BlastCore(float s, float fireInter, float fireEnd, std::vector<Layer>& out) {
    out.push_back(SmokeCloud(500, 400, {}, 0, 0.07f, 1 * s, 8 * s, 15 * s, 0xff646464, 0x00464646, 0.6283185f, s));
    Layer rising = SmokeCloud(1000, 300, {0, 1, 0}, 5 * s, 0.3f, 1 * s, 8 * s, 15 * s, 0x00646464, 0x00464646, 2.513274f, s);
    // Replaces SmokeCloud's fixed middle colour. With a start of 0x00646464 the top byte runs 0,
    // 0xff, 0, so this smoke is invisible at first, turns solid halfway and fades again.
    rising.colours[1] = 0xff646464;
    out.push_back(rising);
    out.push_back(Fireball(400, 50, 300, 0.5f * s, {}, 0, 0, 0.4f, fireInter * s, fireEnd * s));
    out.push_back(Fireball(600, 20, 300, 0.5f * s, {0, 1, 0}, 13 * s, 0.2f, 0.4f * s, fireInter * s, fireEnd * s));
    out.push_back(Sparks(s, 0x00464646));
    out.push_back(Flash(5 * s, 12 * s, 5 * s));
}

// The two numbers are the middle and end size of the fire before scaling, so at scale 2 the fire
// passes 6 and ends at 12. VehicleBlast passes 5 and 10 for a larger fire.
void MediumBlast(const Build& b, std::vector<Layer>& out) { BlastCore(b.s, 3, 6, out); }

void VehicleBlast(const Build& b, std::vector<Layer>& out) {
    const float s = b.s;
    // Eight starting directions, one per trail: four low ones at height 0.8 and four steeper ones
    // at 1.5, mirrored in x and z so that debris leaves on all sides.
    static const V3 kBase[8] = {{0.8f, 0.8f, 0.8f}, {-0.8f, 0.8f, 0.8f}, {0.8f, 0.8f, -0.8f}, {-0.8f, 0.8f, -0.8f},
                                {0.8f, 1.5f, 0.4f}, {-0.8f, 1.5f, 0.4f}, {0.8f, 1.5f, -0.4f}, {-0.8f, 1.5f, -0.4f}};
    for (const V3& base : kBase) {
        Layer trail{.texture = 17, .blend = 1, .life = 600, .rate = 150, .emit = 400, .radius = 0.15f * s,
                    .sizes = {0.1f * s, 0.8f * s, 2 * s, 0.5f}, .colours = {0xff464646, 0x80464646, 0x00323232},
                    .colourAt = 0.5f, .rot = {0.0f, kTwoPi}, .spin = {-1.570796f, 1.570796f}};
        // The jitter is smaller than the base: x stays within 0.3 and 1.3 on its own side, and a
        // low trail keeps a height of at least 0.5, so every trail starts upwards. Each trail
        // takes five draws from the shared generator in this order, and changing it alters what
        // later random calls return.
        const float x = (base.x + U(-0.5f, 0.5f)) * s;
        const float y = (base.y + U(-0.3f, 0.3f)) * s;
        const float z = (base.z + U(-0.5f, 0.5f)) * s;
        trail.emitterDir = {x, y, z};
        // Speeds fall between 13 and 37 and the downward pull between 20 and 60, both before
        // scaling, so some trails fly far while others drop early.
        trail.emitterSpeed = (25 + U(-12, 12)) * s;
        trail.emitterAccelDir = {0, -1, 0};
        trail.emitterAccel = (40 + U(-20, 20)) * s;
        out.push_back(trail);
    }
    // Comes after the trails, so the smoke, fire and flash are the group's last six members.
    BlastCore(s, 5, 10, out);
}

void FireballBlast(const Build& b, std::vector<Layer>& out) {
    const float s = b.s;
    out.push_back(Layer{.texture = 17, .blend = 1, .life = 3000, .rate = 70, .emit = 600, .radius = 6 * s,
                        .dir = {0, 1, 0}, .speed = 7.2f * s, .spread = 0.5f, .sizes = {3.6f * s, 18 * s, 24 * s, 0.3f},
                        .colours = {0xff646464, 0x80646464, 0x00646464}, .colourAt = 0.1f, .rot = {0.0f, kTwoPi},
                        .spin = {-0.6283185f, 0.6283185f}, .emitterDir = {0, 1, 0}, .emitterSpeed = 8.4f * s,
                        .emitterAccelDir = {0, -1.68f * s, 0}, .emitterAccel = 8.4f * s});
    out.push_back(Fireball(400, 25, 300, 0.6f * s, {}, 0, 0, 0.672f * s, 4.2f * s, 8.4f * s));
    // The long fire: it lives three times as long as the one above, is emitted for 700 instead of
    // 300 and ends at twice the size.
    out.push_back(Fireball(1200, 5, 700, 0.6f * s, {0, 1, 0}, 9.6f * s, 0.2f, 0.672f * s, 4.2f * s, 16.8f * s, 18.84956f));
    out.push_back(Flash(6 * s, 48 * s, 6 * s));
    // The centre is half a unit below the effect's position and is not scaled, so this low layer
    // keeps the same offset for large and small blasts.
    out.push_back(Layer{.texture = 11, .blend = 1, .life = 700, .rate = 1500, .emit = 100, .dir = {0, 1, 0},
                        .speed = 24 * s, .sizes = {3.6f * s, 3.6f * s, 3.6f * s, 0.5f},
                        .colours = {0x32646464, 0x14646464, 0x00646464}, .colourAt = 0.5f, .rot = {0.0f, kTwoPi},
                        .spin = {-0.6283185f, 0.6283185f}, .centre = {0, -0.5f, 0}, .velNormal = {0, 1, 0}});
}

// Gives 25 layers. The loop variables below number the layers from one, which is why they start at
// 2 and 12, and each formula subtracts its loop's first value.
void EarthBlast(const Build& b, std::vector<Layer>& out) {
    const float s = b.s;
    out.push_back(Layer{.texture = 4, .blend = 1, .life = 1000, .rate = 80, .emit = 500, .radius = 1 * s,
                        .dir = {0, 1, 0}, .speed = 10 * s, .spread = 0.15f, .accelDir = {0, -1, 0}, .accel = 25 * s,
                        .sizes = {3 * s, 5 * s, 10 * s, 0.5f}, .colours = {0x80685b34, 0x80685b34, 0x00685b34},
                        .colourAt = 0.5f, .rot = {0.0f, kTwoPi}, .spin = {-0.6283185f, 0.6283185f}});
    // Eight jets that differ only in speed, from 20 at n = 2 to 44.5 at n = 9 before scaling. All
    // are pulled down by 60, so the faster ones rise higher and the soil spreads into a column.
    for (int n = 2; n <= 9; ++n)
        out.push_back(Layer{.texture = 11, .blend = 1, .life = 1200, .rate = 100, .emit = 100, .radius = 1.5f * s,
                            .dir = {0, 1, 0}, .speed = (20 + 3.5f * static_cast<float>(n - 2)) * s,
                            .accelDir = {0, -1, 0}, .accel = 60 * s, .sizes = {3 * s, 3 * s, 4 * s, 0.5f},
                            .colours = {0x64685b34, 0x64685b34, 0x00685b34}, .colourAt = 0.5f, .rot = {0.0f, kTwoPi},
                            .spin = {-2.513274f, 2.513274f}});
    out.push_back(Layer{.texture = 14, .blend = 3, .life = 400, .rate = 50, .emit = 200, .radius = 1.2f * s,
                        .sizes = {0.2f * s, 2.25f * s, 4.5f * s, 0.3f}, .colours = {0x00ffffff, 0x00ff9600, 0},
                        .colourAt = 0.5f, .rot = {0.0f, kTwoPi}});
    out.push_back(Layer{.texture = 14, .blend = 3, .life = 400, .rate = 30, .emit = 100, .radius = 0.5f * s,
                        .dir = {0, 1, 0}, .speed = 8 * s, .spread = 0.2f, .sizes = {0.2f * s, 1.25f * s, 3.5f * s, 0.3f},
                        .colours = {0x00ffffff, 0x00ff9600, 0}, .colourAt = 0.5f, .rot = {0.0f, kTwoPi}});
    for (int n = 12; n <= 23; ++n) {
        // The stone picture comes from the generator's raw state, a fresh mix per layer.
        CRandomizer& generator = GetGlobalRandomizer();
        // Advances the shared generator once per layer, twelve times for each blast; without it
        // the reads below would repeat the same state and all layers would show one stone.
        generator.Mix();
        // The two lowest bits give 0 to 3, so the texture is one of 5 to 8: a state ending in
        // binary 10 gives 7.
        const std::int32_t texture = 5 + static_cast<std::int32_t>(generator.GetC() & 3u);
        const float i = static_cast<float>(n - 12);
        // The rate falls from 1000 by 100 per layer and is held at 300 from n = 19 on. The radius
        // shrinks from 3 to 0.25 and the speed rises from 20 to 44.2 before scaling. More than
        // twelve layers would bring the radius to zero and then below it.
        out.push_back(Layer{.texture = texture, .blend = 1, .life = 1500, .rate = std::max(300, 1000 - 100 * (n - 12)),
                            .emit = 100, .radius = (3 - 0.25f * i) * s, .dir = {0, 1, 0}, .speed = (20 + 2.2f * i) * s,
                            .spread = n == 12 ? 0.1f : n == 13 ? 0.05f : 0.015f, .accelDir = {0, -1, 0}, .accel = 60 * s,
                            .sizes = {0.2f * s, 0.2f * s, 0.2f * s, 0.5f},
                            .colours = {0xff685b34, 0xff685b34, 0x00685b34}, .colourAt = 0.5f, .rot = {0.0f, kTwoPi},
                            .spin = {-kPi, kPi}});
    }
    out.push_back(Flash(5 * s, 12 * s, 5 * s));
    // The only layer that sets graze. Its centre lies half a unit low regardless of scale, as in
    // FireballBlast.
    out.push_back(Layer{.texture = 11, .blend = 1, .life = 300, .rate = 1500, .emit = 100, .dir = {0, 1, 0},
                        .speed = 30 * s, .sizes = {3 * s, 3 * s, 3 * s, 0.5f},
                        .colours = {0x19685b34, 0x0a685b34, 0x00685b34}, .colourAt = 0.5f, .rot = {0.0f, kTwoPi},
                        .spin = {-0.6283185f, 0.6283185f}, .centre = {0, -0.5f, 0}, .velNormal = {0, 1, 0},
                        .graze = 120});
}

// The argument k is the final scale, with the factor for the small or large kind already in it.
// Gives 33 layers: 28 trails, smoke, two fires, a flash and a low ring.
void DebrisBlast(float k, std::vector<Layer>& out) {
    for (int n = 0; n < 28; ++n) {
        Layer trail{.texture = 17, .blend = 1, .life = 1200, .rate = 100, .emit = 800, .radius = 0.15f * k,
                    .sizes = {0.1f * k, 0.5f * k, 0.8f * k, 0.5f}, .colours = {0xff685b34, 0x80685b34, 0x00685b34},
                    .colourAt = 0.5f, .rot = {0.0f, kTwoPi}, .spin = {-1.570796f, 1.570796f}};
        // Drawn in the order z, y, x; a different order gives other directions from the same
        // random sequence.
        const float z = U(-1, 1);
        // At least 0.2, so every trail heads upwards and the length used as divisor below cannot
        // be zero.
        const float y = U(0.2f, 1);
        const float x = U(-1, 1);
        const float length = std::sqrt(x * x + y * y + z * z);
        // Brought to unit length so that emitterSpeed alone sets the speed: x = 1, y = 1, z = -1
        // has length 1.732 and becomes about 0.577, 0.577, -0.577.
        trail.emitterDir = {x / length, y / length, z / length};
        trail.emitterSpeed = (40 + U(0, 7)) * k;
        trail.emitterAccelDir = {0, -1, 0};
        // Between 50 and 90 before scaling, against a launch speed of 40 to 47, so the trails
        // differ mostly in how soon they fall.
        trail.emitterAccel = (70 + U(-20, 20)) * k;
        out.push_back(trail);
    }
    out.push_back(Layer{.texture = 17, .blend = 1, .life = 1800, .rate = 70, .emit = 600, .radius = 5 * k,
                        .dir = {0, 1, 0}, .speed = 4 * k, .spread = 1, .sizes = {3 * k, 15 * k, 20 * k, 0.3f},
                        .colours = {0xff685b34, 0x80685b34, 0x00685b34}, .colourAt = 0.1f, .rot = {0.0f, kTwoPi},
                        .spin = {-0.6283185f, 0.6283185f}, .emitterDir = {0, 1, 0}, .emitterSpeed = 7 * k,
                        .emitterAccelDir = {0, -1.4f * k, 0}, .emitterAccel = 7 * k});
    out.push_back(Fireball(400, 25, 300, 0.5f * k, {}, 0, 0, 0.28f * k, 1.75f * k, 3.5f * k));
    out.push_back(Fireball(600, 20, 300, 0.5f * k, {0, 1, 0}, 8 * k, 0.2f, 0.28f * k, 1.75f * k, 3.5f * k, 18.84956f));
    out.push_back(Flash(5 * k, 20 * k, 5 * k));
    out.push_back(Layer{.texture = 11, .blend = 1, .life = 700, .rate = 1500, .emit = 100, .dir = {0, 1, 0},
                        .speed = 20 * k, .sizes = {3 * k, 3 * k, 3 * k, 0.5f},
                        .colours = {0x32685b34, 0x14685b34, 0x00685b34}, .colourAt = 0.5f, .rot = {0.0f, kTwoPi},
                        .spin = {-0.6283185f, 0.6283185f}, .velNormal = {0, 1, 0}});
}

// The small and large kinds differ only in this factor: a caller's scale of 2 becomes 1 here and
// 2.4 in the large one. Lifetimes and rates stay equal.
void DebrisBlastSmall(const Build& b, std::vector<Layer>& out) { DebrisBlast(0.5f * b.s, out); }
void DebrisBlastLarge(const Build& b, std::vector<Layer>& out) { DebrisBlast(1.2f * b.s, out); }

using KindBuilder = void (*)(const Build&, std::vector<Layer>&);

// How one kind is made and grouped. A null builder marks a kind with no layers, which
// IsEffectKindBuilt then treats as not built unless it is one of the empty kinds.
struct KindRecipe {
    KindBuilder build = nullptr;
    float cullHalfSize = 0.0f;  // times the scale; 0 without a culling box
    bool reversed = false;  // the group takes the last layer first
};

// Single place that links kind numbers to builders; a new kind needs a case here, or Create
// refuses it.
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
    case VE_EARTH_BLAST: return {&EarthBlast};
    case VE_SHELL_BLAST: return {&ShellBlast, 15.0f};
    case VE_DEBRIS_BLAST_SMALL: return {&DebrisBlastSmall};
    case VE_DEBRIS_BLAST_LARGE: return {&DebrisBlastLarge};
    case VE_FIREBALL_BLAST: return {&FireballBlast, 24.0f};
    // Two kind numbers share one builder; they can still differ through their own rows in the kind
    // table.
    case VE_VEHICLE_BLAST:
    case VE_VEHICLE_BLAST_2: return {&VehicleBlast};
    case VE_MEDIUM_BLAST: return {&MediumBlast};
    case VE_SMALL_BLAST: return {&SmallBlast, 10.0f};
    case VE_DUST_CLOUD: return {&DustCloud, 8.0f};
    case VE_MUZZLE_FLASH_MEDIUM: return {&MuzzleFlashMedium, 0.0f, true};
    case VE_MUZZLE_FLASH_LARGE: return {&MuzzleFlashLarge};
    case VE_MUZZLE_FLASH_SMALL: return {&MuzzleFlashSmall, 0.7f, true};
    case VE_ENGINE_EXHAUST: return {&EngineExhaust};
    case VE_JET_EXHAUST: return {&JetExhaust};
    case VE_VAPOUR_TRAIL: return {&VapourTrail};
    // An empty recipe instead of an error, so callers test build for null.
    default: return {};
    }
}

// Kinds that are valid but have no particles. They have no recipe, so without this list Create
// would return false for them instead of making an empty group.
bool IsEmptyKind(std::int32_t kind) { return kind == 10 || kind == 29 || kind == 30; }

// Translates a layer into the two records that a particle system is set up from. It knows neither
// textures nor the kind's table row: Create adds both after this call.
void FillRecords(const Layer& l, const Build& b, T_ParticleSystemData& sys, T_ParticleData& p) {
    // Both records are reset first because Create reuses one pair for all layers; otherwise a
    // ripple's plane, for instance, would carry over into the next layer.
    sys = T_ParticleSystemData();
    p = T_ParticleData();
    sys.ParticleData[0] = sys.ParticleData[1] = sys.ParticleData[2] = 0.0f;
    p.Lifetime = l.life;
    p.TransparencyType = l.blend;
    sys.nParticles = l.rate;
    sys.Lifetime = l.emit;
    // Built from the layer's offset and radius only; the effect's world position is not part of
    // it.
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
    // Needed only by ripples. The plane runs through b.a with normal b.e, and the particle record
    // gets the same normal so that the particles lie flat in it.
    if (l.plane) {
        MakePlaneFromNormal(b.e, b.a, &sys.Plane);
        p.PlaneNormal = b.e;
    }
    sys.DirLinearSpeed = l.emitterDir;
    sys.LinearSpeed = l.emitterSpeed;
    sys.DirLinearAccel = l.emitterAccelDir;
    sys.LinearAccel = l.emitterAccel;
    sys.ColorFactorAle = {l.colorFactorAle[0], l.colorFactorAle[1]};
    sys.VelNormal = l.velNormal;
    sys.Graze = l.graze;
    // Works on the particle record, so it has to run after the colours have been written.
    FillParticleColorFloats(p);
}

}  // namespace

// An empty kind counts as built although it has no builder, so 30 gives true. The number is not
// checked against the table's size here; Create does that before it calls this.
bool IsEffectKindBuilt(std::int32_t kind) { return IsEmptyKind(kind) || RecipeOf(kind).build != nullptr; }

// Builds the layers, takes a group and one particle system per layer from the pools, and only then
// writes to this instance. Every failure returns false before that point, so the instance keeps
// its old fields. On success the group is given to the scene's effect keeper.
bool CVisualEffectInstance::Create(std::int32_t slotIndex, std::int32_t kindNumber, vector3<float> a, vector3<float> b,
                                   vector3<float> c, vector3<float> d, vector3<float> e, std::int32_t duration,
                                   float scale, std::uint32_t colour, C_RTSBaseUnit* ownerUnit) {
    if (!AreBuiltinEffectsActive()) return false;
    // The range test comes first because kindNumber indexes the table below.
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
    // Runs before the pools are touched, because the number of layers decides how many systems to
    // take. The random draws made here are spent even if a pool then turns out to be exhausted.
    if (recipe.build) recipe.build(build, layers);

    C_EffectGroup* newGroup = CBuffer<C_EffectGroup>::GetInstancePtr()->Acquire();
    if (!newGroup) return false;
    std::vector<C_ParticleSystem*> systems;
    CBuffer<C_ParticleSystem>* pool = CBuffer<C_ParticleSystem>::GetInstancePtr();
    // All systems are taken before the first is set up, so an effect is created with every layer
    // or not at all.
    for (std::size_t i = 0; i < layers.size(); ++i) {
        C_ParticleSystem* system = pool->Acquire();
        if (!system) {
            // Give back what was taken.
            for (C_ParticleSystem* taken : systems) {
                // Each system is released itself before it goes back to its pool, and the group
                // gets the same treatment below, so that nothing taken stays occupied after the
                // failure.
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
        // Must follow FillRecords, which replaces the whole particle record and would wipe the
        // texture.
        record.particle.Texture = manager->GetTexture(layers[i].texture);
        record.texture = layers[i].texture;
        BindParticleData(record.system, record.particle);
        // Added to the layer's own flags, not assigned over them, so a ripple's value of 3 is
        // kept.
        if (entry.followEmitter) record.system.Flags |= kParticleSystemCarryParticles;
        record.flags = 1;
        record.renderMode = renderMode;
        record.factor = factor;
        // The hook gets the record when it is complete and before the system uses it. Setup takes
        // renderMode and factor from the local variables, so it does not read the record's copies
        // of those two.
        if (manager->GetSetupHook()) manager->GetSetupHook()(record);
        systems[i]->Setup(record.system, record.particle, record.flags, renderMode, factor);
    }
    record.particle.Texture = TRefPtr<CTexture>();

    // The empty kinds get an initialised group without members, finished at once.
    group->Init(a.x, a.y, a.z, static_cast<std::uint32_t>(layers.size()), 0, renderMode);
    if (!layers.empty()) {
        // Systems and layers share the same index, so only the order of joining the group changes
        // here; setup above is the same for both orders.
        if (recipe.reversed) {
            for (auto it = systems.rbegin(); it != systems.rend(); ++it) group->AddMember(*it);
        } else {
            for (C_ParticleSystem* system : systems) group->AddMember(system);
        }
        if (recipe.cullHalfSize > 0.0f) {
            // The box is centred on the creation point. A water blast with half size 20 and scale
            // 0.5 gives h = 10, so at (100, 5, 40) it spans (90, -5, 30) to (110, 15, 50). Kinds
            // with half size 0 skip this and get no box.
            const float h = recipe.cullHalfSize * scale;
            group->SetBoundingBox(a.x + h, a.y + h, a.z + h, a.x - h, a.y - h, a.z - h);
        }
    }
    SetPosition(a);
    // Handed over last, once members, box and position are set, so the keeper receives a finished
    // group.
    keeper->AddEffect(group, true);
    return true;
}
