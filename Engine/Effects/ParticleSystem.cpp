/*
 * Simulates particle emitters: Init copies the emitter and particle records and derives matrices,
 * atlas cell and rates, then each Update ages the live particles, moves the emitter and gives
 * birth to new ones. A particle is split in two, a TParticleState with its motion and a drawn
 * record in the container chosen by GetAlignment, and the two share one index, so both sides must
 * be added to and removed from together. Births are spread over the step by interpolating between
 * the emitter's previous and current position and size factor. DrawParticles hands the drawn
 * records unchanged to CParticleDataManager, while Render queues the system or renders its
 * keeper's effects. Init must run before any of this has an effect, and Release readies the system
 * for reuse.
 */
#include "Engine/Effects/ParticleSystem.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "Comun/MatrixOps.h"
#include "Comun/Randomizer.h"
#include "Engine/Effects/ParticleDataManager.h"
#include "Engine/Scene/EffectKeeper.h"
#include "Engine/Scene/SceneManager.h"

using matrix_ops::Inverse;
using matrix_ops::TransformNormal;

namespace {

constexpr float kPi = 3.14159265358979323846f;
// Absolute tolerance shared by the length, angle, spread and range tests below; it does not scale
// with the values compared.
constexpr float kEpsilon = 0.00001f;

CBuffer<C_EffectKeeper>& KeeperPool() { return *CBuffer<C_EffectKeeper>::GetInstancePtr(); }

// A uniform float in [a, b).
float RandomRange(float a, float b) { return GetRandomFloatGlobal(a, b); }

// A whole number of thousandths between the bounds, both included.
float RandomGrid(float a, float b) {
    // Works in whole thousandths: bounds 0.25 and 0.5 become 250 and 500, the span is 250, and a
    // draw of 100 gives 350, returned as 0.35.
    long lo = std::lround(static_cast<double>(a) * 1000.0);
    long hi = std::lround(static_cast<double>(b) * 1000.0);
    // Reversed bounds are accepted; without the swap the negative difference would wrap to a huge
    // unsigned span.
    if (lo > hi) std::swap(lo, hi);
    const std::uint32_t span = static_cast<std::uint32_t>(hi - lo);
    const long drawn = lo + static_cast<long>(GetGlobalRandomizer().GetRandomInt(0u, span));
    return static_cast<float>(drawn) * 0.001f;
}

// A uniform float between 0 and m.
float RandomExtra(float m) { return GetGameRandomizer().GetRandomFloat(0.0f, m); }

// The nearest whole number, exact halves toward zero.
std::int32_t RoundHalfTowardZero(float x) {
    // 2.5 gives ceil(2.0) = 2, 2.6 gives ceil(2.1) = 3, and -2.5 gives floor(-2.0) = -2.
    return static_cast<std::int32_t>(x >= 0.0f ? std::ceil(x - 0.5f) : std::floor(x + 0.5f));
}

// Tests each component on its own, not the length, so NearlyEqual compares two vectors axis by
// axis.
bool IsZeroVector(const vector3<float>& v) {
    return std::fabs(v.x) < kEpsilon && std::fabs(v.y) < kEpsilon && std::fabs(v.z) < kEpsilon;
}

bool NearlyEqual(const vector3<float>& a, const vector3<float>& b) { return IsZeroVector(a - b); }

// Rows of the matrix that takes row vectors p to p * M, rotating them by the unit quaternion.
T_Matrix44 QuaternionToRotationMatrix(float x, float y, float z, float w) {
    // Starting from the identity leaves the fourth row and column without translation or
    // projection; only the upper 3x3 is overwritten.
    T_Matrix44 m = T_Matrix44::Identity();
    m.m11 = 1.0f - 2.0f * (y * y + z * z);
    m.m12 = 2.0f * (x * y + z * w);
    m.m13 = 2.0f * (x * z - y * w);
    m.m21 = 2.0f * (x * y - z * w);
    m.m22 = 1.0f - 2.0f * (x * x + z * z);
    m.m23 = 2.0f * (y * z + x * w);
    m.m31 = 2.0f * (x * z + y * w);
    m.m32 = 2.0f * (y * z - x * w);
    m.m33 = 1.0f - 2.0f * (x * x + y * y);
    return m;
}

// The axis must already have length 1: a longer or shorter one gives a quaternion that is not
// unit, and the matrix would then distort as well as rotate.
T_Matrix44 RotationAxisAngle(const vector3<float>& unitAxis, float angle) {
    const float s = std::sin(angle * 0.5f);
    return QuaternionToRotationMatrix(unitAxis.x * s, unitAxis.y * s, unitAxis.z * s, std::cos(angle * 0.5f));
}

// Two- or three-point curve of a value over a life; every division is guarded, so a life of 0 or a
// change point at either end gives the key it reaches rather than 0/0.
float Lerp(float a, float b, float k) { return a + (b - a) * k; }

// Position inside one curve segment, kept in 0..1. The negated test also sends a NaN length to 0.
// With a change point at 1.0 and a life of 1000, age 1000 takes the second segment with 0 / 0, and
// the result 0 yields the middle key.
float CurveFraction(float num, float den) {
    // A segment of no length is already over: the next segment starts at its end key.
    if (!(den > 0.0f)) return 0.0f;
    return std::clamp(num / den, 0.0f, 1.0f);
}

void LerpColor(const float* a, const float* b, float k, float* out) {
    for (int i = 0; i < 4; ++i) out[i] = Lerp(a[i], b[i], k);
}

// 64-bit FNV-1a step per byte. The running hash goes in and comes out, so calls can be chained,
// and their order changes the result.
std::uint64_t HashBytes(std::uint64_t h, const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

template <class T>
std::uint64_t HashValue(std::uint64_t h, const T& value) {
    return HashBytes(h, &value, sizeof(value));
}

}  // namespace

// Alpha moves from the top byte to the last slot: 0x80FF0000 becomes 1, 0, 0 and about 0.502.
void ColorToFloat4(std::uint32_t argb, float out[4]) {
    out[0] = static_cast<float>((argb >> 16) & 0xFFu) / 255.0f;
    out[1] = static_cast<float>((argb >> 8) & 0xFFu) / 255.0f;
    out[2] = static_cast<float>(argb & 0xFFu) / 255.0f;
    out[3] = static_cast<float>((argb >> 24) & 0xFFu) / 255.0f;
}

// Births and colour curves in the particle system read only the float colours, and Init does not
// call this, so a producer that changes a packed colour must refill the floats before handing the
// record over.
void FillParticleColorFloats(TParticleParams& params) {
    ColorToFloat4(params.InitColor, params.InitColorF);
    ColorToFloat4(params.InterColor, params.InterColorF);
    ColorToFloat4(params.EndColor, params.EndColorF);
}

// ---- One particle

std::int32_t TParticleState::Update(std::uint32_t t, bool visible, TEffectParticleBillboard& drawn, vector3<float>* tail) {
    // Answers 1 for a dead particle and 0 for a live one. Death only marks the state and parks the
    // drawn record at kDeadParticleY; AdvanceParticles removes the pair afterwards.
    if (dead) {
        drawn.position.y = kDeadParticleY;
        return 1;
    }
    age += t;
    // The comparison is strict, so a particle with a life of 1000 is still alive at age 1000,
    // where its curves reach the end, and dies at 1001. A negative lifetime skips the test.
    if (lifetime >= 0 && age > static_cast<std::uint32_t>(lifetime)) {
        dead = true;
        drawn.position.y = kDeadParticleY;
        return 1;
    }
    const float s = static_cast<float>(t) * 0.001f;
    const TParticleParams& p = *params;
    // Size before the factor; it stays InitScale for hidden particles, endless ones and those
    // without a scale curve.
    float c = p.InitScale;
    // Hidden particles only coast and spin: no acceleration, no Graze and no curves. Colour and
    // size are computed from age rather than accumulated, so the next visible update puts them at
    // the right point of the curve.
    if (!visible) {
        drawn.position += direction * (speed * s);
        drawn.rotation += rotationSpeed * s;
    } else {
        const float life = static_cast<float>(lifetime);
        const float fage = static_cast<float>(age);
        const float k = lifetime > 0 ? fage / life : 0.0f;
        // Acceleration is added to the velocity first, then Graze shortens it, then the particle
        // moves with the new speed. With speed 10, Graze 2, no acceleration and a step of 0.5 s,
        // speed becomes 9 and the particle travels 4.5.
        const vector3<float> v = direction * speed + accelDirection * (accel * s);
        const float length = v.Length();
        if (length > kEpsilon) {
            speed = std::max(0.0f, length - p.Graze * s);
            direction = v / length;
        } else {
            // The old direction is kept, which avoids dividing by a length near zero and still
            // gives the tail a direction.
            speed = 0.0f;
        }
        drawn.position += direction * (speed * s);
        drawn.rotation += rotationSpeed * s;

        // Curves need a life to measure against, so an endless particle keeps its birth colour and
        // InitScale.
        if (lifetime >= 0) {
            // The three-point bit wins if both are set. With a life of 1000 and a change point of
            // 0.25, h is 250: age 100 is 0.4 of the way from first to middle key, age 625 is 375 /
            // 750 = 0.5 of the way from middle to end.
            if (p.ColorFlags & kCurveThreePoint) {
                const float h = std::trunc(life * p.PercentChangeColor);
                if (fage < h)
                    LerpColor(p.InitColorF, p.InterColorF, CurveFraction(fage, h), drawn.color);
                else
                    LerpColor(p.InterColorF, p.EndColorF, CurveFraction(fage - h, life - h), drawn.color);
            } else if (p.ColorFlags & kCurveTwoPoint) {
                LerpColor(p.InitColorF, p.EndColorF, k, drawn.color);
            }
            if (p.ScaleFlags & kCurveThreePoint) {
                const float h = std::trunc(life * p.PercentChangeScale);
                if (fage < h)
                    c = Lerp(p.InitScale, p.InterScale, CurveFraction(fage, h));
                else
                    c = Lerp(p.InterScale, p.EndScale, CurveFraction(fage - h, life - h));
            } else if (p.ScaleFlags & kCurveTwoPoint) {
                c = Lerp(p.InitScale, p.EndScale, k);
            }
        }
    }
    drawn.size = c * sizeFactor;
    // Only stretched particles pass a tail. It lies one size ahead along the direction, or
    // straight up when there is no direction, so the two ends do not coincide.
    if (tail) {
        if (IsZeroVector(direction))
            *tail = drawn.position + vector3<float>{0.0f, drawn.size, 0.0f};
        else
            *tail = drawn.position + direction * drawn.size;
    }
    return 0;
}

// ---- The system

C_ParticleSystem::C_ParticleSystem() {
    m_kind = EFFECT_KIND_PARTICLE_SYSTEM;
    // A system that has not been through Init counts as finished, so it neither emits nor draws.
    m_finished = true;
    // The keeper pool is built before any pool of systems, so it outlives them at exit.
    (void)KeeperPool();
}

C_ParticleSystem::~C_ParticleSystem() { C_ParticleSystem::Release(); }

// Copies both records and always answers true. The record's float colours and atlas entry are
// taken as they are, apart from the name lookup for a negative entry.
bool C_ParticleSystem::Init(const TParticleSystemParams& system, const TParticleParams& particle, std::uint32_t flags,
                            std::uint32_t renderFlags, float emissionScale) {
    // A system set up again without a release first gives its old keeper back.
    if (m_keeper) Release();
    // Must come before m_particle is replaced, because the old states point into it and its flags
    // select the container in use.
    ClearContainers();

    m_system = system;
    m_age = 0;
    // EmitParticles only asks whether VelNormal is zero; its direction has no influence on the
    // births.
    if (m_system.VelNormal.Length() > kEpsilon) m_system.VelNormal.Normalize();
    if (m_system.AccelNormal.Length() > kEpsilon) m_system.AccelNormal.Normalize();

    // The emitter-wide factor works only if at least one key exceeds 1. Keys of 0.5 and 2 enable
    // it and start at 0.5, while a cleared record, all zeros, gives a constant factor of 1 instead
    // of particles of no size.
    m_factorActive = m_system.FactorInitScale - 1.0f > kEpsilon || m_system.FactorInterScale - 1.0f > kEpsilon ||
                     m_system.FactorEndScale - 1.0f > kEpsilon;
    m_system.FactorCurrentScale = m_factorActive ? m_system.FactorInitScale : 1.0f;

    m_finished = false;
    // A system culled by the group that used it last starts shown.
    m_visible = true;
    m_flags = flags;
    m_renderFlags = renderFlags;

    m_keeper = KeeperPool().GetNew();
    m_particle = particle;
    m_emissionRemainder = 0.0f;

    m_planeMatrix = T_Matrix44::Identity();
    if (m_system.Flags & kParticleSystemPlaneOriented) {
        vector3<float> n = m_system.Plane.Normal();
        if (n.Length() > kEpsilon) {
            n.Normalize();
            const vector3<float> back{0.0f, 0.0f, -1.0f};
            if (!NearlyEqual(n, back)) {
                vector3<float> side = Cross(n, back);
                // A normal along +Z is parallel to back and their cross product vanishes; +Y is
                // perpendicular to it and serves as the side axis.
                if (side.Length() < kEpsilon) side = {0.0f, 1.0f, 0.0f};
                side.Normalize();
                vector3<float> up = Cross(n, side);
                up.Normalize();
                // The rows are side, up and n, so this basis carries +Z onto n for row vectors and
                // its inverse carries n onto +Z. If the inversion fails, the identity stays.
                T_Matrix44 basis = T_Matrix44::Identity();
                basis.m11 = side.x, basis.m12 = side.y, basis.m13 = side.z;
                basis.m21 = up.x, basis.m22 = up.y, basis.m23 = up.z;
                basis.m31 = n.x, basis.m32 = n.y, basis.m33 = n.z;
                T_Matrix44 inverse;
                if (Inverse(inverse, basis)) m_planeMatrix = inverse;
            }
        }
    }

    m_coneMatrix = T_Matrix44::Identity();
    const vector3<float> d = m_particle.DirLinearSpeed;
    const vector3<float> up{0.0f, 1.0f, 0.0f};
    // EmitParticles draws its cone around +Y, and this matrix turns +Y onto the birth axis.
    // Without spread the axis is used directly, and an axis already at +Y or of no length needs no
    // turn.
    if (m_system.VelSpread != 0.0f && !NearlyEqual(d, up) && d.Length() > kEpsilon) {
        vector3<float> dir = d;
        dir.Normalize();
        vector3<float> axis = Cross(up, dir);
        // Rounding can push the dot product just outside -1..1, where acos returns NaN.
        const float angle = std::acos(std::clamp(Dot(up, dir), -1.0f, 1.0f));
        if (axis.Length() < kEpsilon) axis = {1.0f, 0.0f, 0.0f};  // straight down: any horizontal axis
        axis.Normalize();
        // Row vectors: the rotation about axis by angle carries +Y onto dir.
        m_coneMatrix = RotationAxisAngle(axis, angle);
        // Tries the matrix on +Y and takes the opposite turn if it misses dir. For dir = +X the
        // axis is (0, 0, -1), the angle a quarter turn, and the second row becomes (1, 0, 0).
        if (!NearlyEqual(TransformNormal(up, m_coneMatrix), dir)) m_coneMatrix = RotationAxisAngle(axis, -angle);
    }

    m_atlas[0] = m_system.ParticleData[0];
    m_atlas[1] = m_system.ParticleData[1];
    m_atlas[2] = m_system.ParticleData[2];
    if (m_atlas[0] < 0.0f) {
        const CParticleDataManager* manager = CParticleDataManager::PeekInstance();
        const char* name = m_particle.Texture ? m_particle.Texture.Get()->GetName() : nullptr;
        if (manager && manager->IsInitialised() && name) {
            std::string file(name);
            // Atlas names are upper case without a folder and the lookup is case-sensitive, so
            // "Fx\\smoke.tga" is searched as "SMOKE.TGA". Only backslashes are cut. The cast to
            // unsigned char keeps toupper within its valid range for bytes above 127.
            const std::size_t slash = file.find_last_of('\\');
            if (slash != std::string::npos) file.erase(0, slash + 1);
            for (char& ch : file) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            TAtlasTextureEntry entry;
            // The result is not checked: an unknown name leaves the entry at its zeros, and those
            // are used as the cell.
            manager->FindTexture(file, &entry);
            m_atlas[0] = entry.u;
            m_atlas[1] = entry.v;
            m_atlas[2] = entry.atlasValue;
        }
    }

    m_emissionScale = emissionScale;
    // A negative rate from a description would wrap the container maxima: it emits nothing.
    std::int32_t rate = std::max(0, m_system.nParticles);
    // Scaling never silences an emitter: a rate of 10 at scale 0.25 gives 2, at 0.01 it gives 1,
    // and a rate of 1 is not scaled at all.
    if (rate >= 2) rate = std::max(1, static_cast<std::int32_t>(static_cast<float>(rate) * emissionScale));
    // Capacity follows from the scaled rate. A rate of 0 gives a maximum of 0, which EmitParticles
    // takes as the sign to create nothing.
    SetMaxima(static_cast<unsigned>(rate) * kMaximumSecondsOfParticles);
    m_emissionRate = rate;
    m_configuredRate = rate;
    m_runningSeconds = 0.0f;

    // Births of the first update start at the new position, not where the last user left it.
    m_previousPosition = m_system.Pos.center;
    m_previousSizeFactor = m_system.FactorCurrentScale;
    return true;
}

// May be called repeatedly: the keeper is returned once and its pointer cleared. The states go
// before the texture is dropped, and the system stays finished until the next Init.
void C_ParticleSystem::Release() {
    if (m_keeper) {
        m_keeper->Clear();
        KeeperPool().Release(m_keeper);
        m_keeper = nullptr;
    }
    ClearContainers();
    // A pooled system does not hold its texture while it waits for reuse.
    m_particle.Texture = nullptr;
    m_finished = true;
}

// Stretched wins when both flags are set. The choice is evaluated anew at each call, so the
// particle flags must not change while particles are alive, or the states would be paired with the
// wrong container.
std::int32_t C_ParticleSystem::GetAlignment() const {
    if (m_particle.Flags & kParticleStretched) return ALIGN_STRETCHED;
    if (m_particle.Flags & kParticleOriented) return ALIGN_ORIENTED;
    return ALIGN_BILLBOARD;
}

const TEffectParticleBillboard* C_ParticleSystem::GetDrawn(unsigned i) const {
    // The null test comes before taking the address of base, so an index for which at() has no
    // record yields null in all three cases.
    switch (GetAlignment()) {
    case ALIGN_STRETCHED: {
        const TEffectParticleStretched* r = m_stretched.at(i);
        return r ? &r->base : nullptr;
    }
    case ALIGN_ORIENTED: {
        const TEffectParticleOriented* r = m_oriented.at(i);
        return r ? &r->base : nullptr;
    }
    default:
        return m_billboards.at(i);
    }
}

void C_ParticleSystem::ClearContainers() {
    m_states.clear();
    m_billboards.clear();
    m_stretched.clear();
    m_oriented.clear();
}

// All four limits must be equal, since state i and drawn record i belong together.
void C_ParticleSystem::SetMaxima(unsigned maximum) {
    m_states.setMaximum(maximum);
    m_billboards.setMaximum(maximum);
    m_stretched.setMaximum(maximum);
    m_oriented.setMaximum(maximum);
}

TEffectParticleBillboard* C_ParticleSystem::AllocDrawn(vector3<float>** tail, TEffectParticleOriented** oriented) {
    *tail = nullptr;
    *oriented = nullptr;
    // Tail is set only for stretched records and oriented only for oriented ones, so the caller
    // can use the pointers as tests for the kind.
    switch (GetAlignment()) {
    case ALIGN_STRETCHED: {
        TEffectParticleStretched* r = m_stretched.Alloc();
        if (!r) return nullptr;
        *tail = &r->tail;
        return &r->base;
    }
    case ALIGN_ORIENTED: {
        TEffectParticleOriented* r = m_oriented.Alloc();
        if (!r) return nullptr;
        *oriented = r;
        return &r->base;
    }
    default:
        return m_billboards.Alloc();
    }
}

// Touches only the drawn side; the caller must remove the same index from m_states.
void C_ParticleSystem::RemoveDrawn(unsigned i) {
    switch (GetAlignment()) {
    case ALIGN_STRETCHED: m_stretched.removeAt(i); break;
    case ALIGN_ORIENTED: m_oriented.removeAt(i); break;
    default: m_billboards.removeAt(i); break;
    }
}

void C_ParticleSystem::DropNewestDrawn() {
    if (m_states.getCount() == 0) return;
    const unsigned last = m_states.getCount() - 1;
    m_states.removeAt(last);
    RemoveDrawn(last);
}

// Answers 1 only when the system is finished and flagged for removal; otherwise 0, even if
// finished. A step of 0 ms changes nothing.
std::int32_t C_ParticleSystem::Update(std::uint32_t elapsedMs) {
    std::uint32_t t = elapsedMs;
    if (t == 0) return 0;
    const bool visible = IsVisible();
    const std::int32_t lifetime = m_system.Lifetime;

    if (!m_finished) {
        // Shortens an overlong first step so that a brief emitter still emits: with a lifetime of
        // 100 and 250 ms elapsed, t becomes 100 and the age test below passes. With the full 250
        // the emission would be skipped.
        if (lifetime >= 0 && m_age == 0 && t > static_cast<std::uint32_t>(lifetime)) t = static_cast<std::uint32_t>(lifetime);
        m_age += t;
        // An emitter past its lifetime waits until its last particle is gone. The count is taken
        // before the particles advance, so the system finishes one update after the last death.
        if (lifetime >= 0 && m_age > static_cast<std::uint32_t>(lifetime) && m_states.getCount() == 0) m_finished = true;
    }

    // Must precede EmitParticles, which ages its newborns by their own share of the step; the
    // other order would age them twice.
    AdvanceParticles(t, visible);

    // Saved before StepEmitter changes the factor, so births can blend from the old value to the
    // new.
    m_previousSizeFactor = m_system.FactorCurrentScale;
    if (!m_finished && (lifetime < 0 || m_age <= static_cast<std::uint32_t>(lifetime))) {
        const float s = static_cast<float>(t) * 0.001f;
        StepEmitter(s, visible);
        EmitParticles(t, visible);
    }
    // Stored after the births. A SetPosition between two updates therefore shows up as movement,
    // and the next births are spread along it.
    m_previousPosition = m_system.Pos.center;

    if (m_finished) {
        if (m_flags & kEffectFlagRemoveWhenFinished) {
            ClearContainers();
            return 1;
        }
    }
    return 0;
}

void C_ParticleSystem::AdvanceParticles(std::uint32_t t, bool visible) {
    const std::int32_t alignment = GetAlignment();
    const unsigned count = m_states.getCount();
    bool anyDead = false;
    // First pass only updates, so indices stay valid throughout; the dead are taken out in the
    // second pass, and only if there are any.
    for (unsigned i = 0; i < count; ++i) {
        TParticleState& state = *m_states.at(i);
        TEffectParticleBillboard* drawn = nullptr;
        vector3<float>* tail = nullptr;
        if (alignment == ALIGN_STRETCHED) {
            TEffectParticleStretched* r = m_stretched.at(i);
            drawn = &r->base;
            tail = &r->tail;
        } else if (alignment == ALIGN_ORIENTED) {
            drawn = &m_oriented.at(i)->base;
        } else {
            drawn = m_billboards.at(i);
        }
        if (state.Update(t, visible, *drawn, tail) != 0) anyDead = true;
    }
    if (!anyDead) return;
    for (unsigned i = 0; i < m_states.getCount();) {
        if (m_states.at(i)->dead) {
            // The index is not advanced after a removal, because another particle may now occupy
            // slot i and still has to be tested.
            m_states.removeAt(i);
            RemoveDrawn(i);
        } else {
            ++i;
        }
    }
}

void C_ParticleSystem::StepEmitter(float s, bool visible) {
    m_runningSeconds += s;
    const std::int32_t lifetime = m_system.Lifetime;
    if (!(lifetime < 0 || m_age <= static_cast<std::uint32_t>(lifetime))) return;

    // Same order as for a particle: accelerate, take off Graze without going below 0, then move.
    const vector3<float> v = m_system.DirLinearSpeed * m_system.LinearSpeed + m_system.DirLinearAccel * (m_system.LinearAccel * s);
    const float length = v.Length();
    if (length == 0.0f) {
        m_system.LinearSpeed = 0.0f;
    } else {
        m_system.LinearSpeed = std::max(0.0f, length - m_system.Graze * s);
        m_system.DirLinearSpeed = v / length;
    }
    m_system.Pos.center += m_system.DirLinearSpeed * (m_system.LinearSpeed * s);

    m_system.TurnSpeed += m_system.TurnAccel * s;
    const float theta = m_system.TurnSpeed * s;
    vector3<float> axis = m_system.TurnAxis;
    // The orbit angle for the step is speed times time, so 2 radians per second over 0.05 s turns
    // by 0.1. Only angles above the tolerance turn the emitter.
    if (theta > kEpsilon && axis.Length() > kEpsilon) {
        axis.Normalize();
        const T_Matrix44 rotation = RotationAxisAngle(axis, theta);
        // TransformNormal only rotates, so the centre of the orbit is subtracted first and added
        // back afterwards.
        m_system.Pos.center = TransformNormal(m_system.Pos.center - m_system.TurnCenter, rotation) + m_system.TurnCenter;
    }

    // A hidden emitter keeps its last factor and, since the curve depends on age, jumps to the
    // current value when shown again. A two-point curve from 1 to 3 over 2000 ms gives 1.5 at age
    // 500; an endless emitter stays at its first key.
    if (visible && m_factorActive) {
        const float life = static_cast<float>(lifetime);
        const float age = static_cast<float>(m_age);
        float factor = m_system.FactorInitScale;
        if (lifetime < 0) {
            factor = m_system.FactorInitScale;
        } else if (m_system.FactorScaleFlags & kCurveThreePoint) {
            const float h = std::trunc(life * m_system.FactorPercentChangeScale);
            if (age < h)
                factor = Lerp(m_system.FactorInitScale, m_system.FactorInterScale, CurveFraction(age, h));
            else
                factor = Lerp(m_system.FactorInterScale, m_system.FactorEndScale, CurveFraction(age - h, life - h));
        } else if (m_system.FactorScaleFlags & kCurveTwoPoint) {
            // An emitter of no life emits once, at its start.
            const float k = lifetime > 0 ? age / life : 0.0f;
            factor = Lerp(m_system.FactorInitScale, m_system.FactorEndScale, k);
        }
        m_system.FactorCurrentScale = factor;
    }
}

void C_ParticleSystem::EmitParticles(std::uint32_t t, bool visible) {
    const float s = static_cast<float>(t) * 0.001f;
    // The rounding error is carried over, and may be negative. At 50 per second and 33 ms steps,
    // 1.65 gives 2 births and -0.35 left, then 1.30 gives 1 and 0.30, then 1.95 gives 2.
    const float due = static_cast<float>(m_emissionRate) * s + m_emissionRemainder;
    std::int32_t n = RoundHalfTowardZero(due);
    m_emissionRemainder = due - static_cast<float>(n);
    // The age equals the step only on the first update, which gets one extra birth so that a slow
    // emitter shows a particle at once.
    if (m_age == t) n += 1;
    if (n <= 0) return;

    const TParticleParams& p = m_particle;
    const vector3<float> moved = m_system.Pos.center - m_previousPosition;
    const float factorStep = m_system.FactorCurrentScale - m_previousSizeFactor;
    for (std::int32_t j = 0; j < n; ++j) {
        // Births are evenly spaced: for t = 100 and n = 4 the offsets are 0, 25, 50 and 75,
        // leaving 100, 75, 50 and 25 ms to live through. The 64-bit product cannot overflow.
        const std::uint32_t offset = static_cast<std::uint32_t>((static_cast<std::uint64_t>(j) * t) / static_cast<std::uint64_t>(n));
        const std::uint32_t remaining = t - offset;
        // Born already past its life: no records are taken (an endless particle never qualifies).
        if (remaining >= static_cast<std::uint32_t>(p.Lifetime)) continue;
        if (m_states.getMaximum() == 0) return;

        TParticleState* state = m_states.Alloc();
        vector3<float>* tail = nullptr;
        TEffectParticleOriented* oriented = nullptr;
        TEffectParticleBillboard* drawn = AllocDrawn(&tail, &oriented);
        if (!state || !drawn) return;

        const float share = static_cast<float>(j) / static_cast<float>(n);
        drawn->atlas[0] = m_atlas[0];
        drawn->atlas[1] = m_atlas[1];
        drawn->atlas[2] = m_atlas[2];
        std::memcpy(drawn->color, p.InitColorF, sizeof(drawn->color));
        *state = TParticleState{};
        // Points into this object, so a system with live particles must not be copied or moved to
        // another address, and a change to m_particle reaches the particles already born.
        state->params = &m_particle;
        state->lifetime = p.Lifetime;

        // Share runs from 0 to just under 1: if the emitter moved 4 units and two particles are
        // born, they start 0 and 2 units along the path.
        drawn->position = p.Pos + m_previousPosition + moved * share;
        // Braces fix the order of the three draws as x, y, z. The vector gives only a direction,
        // and the distance is drawn separately and evenly, so births are denser near the centre of
        // the ball. A vector too short to normalise leaves the particle at the centre.
        const vector3<float> u{RandomRange(-1.0f, 1.0f), RandomRange(-1.0f, 1.0f), RandomRange(-1.0f, 1.0f)};
        if (u.LengthSq() > 0.0000000001f) {
            vector3<float> unit = u;
            unit.Normalize();
            drawn->position += unit * (RandomRange(0.0f, 1.0f) * m_system.Pos.radius);
        }

        state->speed = p.LinearSpeed;
        // VelNormal takes precedence over the cone. Without spread DirLinearSpeed is taken as
        // given, not normalised, so its length also scales the speed.
        if (!IsZeroVector(m_system.VelNormal)) {
            const float angle = RandomRange(-1.0f, 1.0f) * kPi;
            state->direction = {std::cos(angle), 0.0f, std::sin(angle)};
        } else if (std::fabs(m_system.VelSpread) < kEpsilon) {
            state->direction = p.DirLinearSpeed;
        } else {
            const float a = RandomRange(0.0f, 1.0f) * 2.0f * kPi;
            // The tilt from the axis is at most VelSpread times pi, so 0.25 allows 45 degrees. It
            // is drawn evenly as an angle, which makes directions near the axis more frequent.
            const float b = RandomRange(0.0f, 1.0f) * m_system.VelSpread * kPi;
            vector3<float> dir{std::sin(b) * std::cos(a), std::cos(b), std::sin(b) * std::sin(a)};
            dir.SafeNormalize();
            state->direction = TransformNormal(dir, m_coneMatrix);
        }

        state->accel = p.LinearAccel;
        if (std::fabs(m_system.AccelSpread) < kEpsilon) {
            state->accelDirection = p.DirLinearAccel;
        } else {
            const float a = RandomRange(0.0f, 1.0f) * 2.0f * kPi;
            const float b = RandomRange(0.0f, 1.0f) * m_system.AccelSpread * kPi;
            // This cone stands around +Y; the matrix that turns the velocity cone is not applied.
            state->accelDirection = {std::sin(b) * std::cos(a), std::cos(b), std::sin(b) * std::sin(a)};
        }

        // Equal bounds use the value exactly and draw no random number; otherwise the angle lies
        // on the grid of thousandths.
        drawn->rotation = std::fabs(m_system.MaxSelfRot - m_system.MinSelfRot) < kEpsilon
                              ? m_system.MinSelfRot
                              : RandomGrid(m_system.MinSelfRot, m_system.MaxSelfRot);
        state->rotationSpeed = std::fabs(m_system.MaxSelfRotSpeed - m_system.MinSelfRotSpeed) < kEpsilon
                                   ? m_system.MinSelfRotSpeed
                                   : RandomGrid(m_system.MinSelfRotSpeed, m_system.MaxSelfRotSpeed);

        const float factor = m_previousSizeFactor + factorStep * share;
        drawn->size = factor;
        // Fixed for the particle's life and multiplied into each later size. If the factor went
        // from 1.0 to 1.2 during the step, the second of two births gets 1.1 plus its random
        // extra.
        state->sizeFactor = factor + RandomExtra(m_system.MaxInitScaleAle);
        state->age = 0;
        state->dead = false;
        if (tail) *tail = drawn->position + vector3<float>{0.0f, drawn->size, 0.0f};
        // Brings the newborn to the end of the step. The answer can be ignored: remaining is below
        // the lifetime, so it cannot die here.
        if (remaining != 0) state->Update(remaining, visible, *drawn, tail);
        if (oriented) {
            oriented->axisA = {0.0f, 0.0f, 1.0f};
            oriented->axisB = {1.0f, 0.0f, 0.0f};
        }
    }
}

bool C_ParticleSystem::Render() {
    if (m_finished) return false;
    // A sorted system only enters the scene's queue, and without a scene or queue nothing is
    // added, yet the answer is still true. The system's own particles are drawn by DrawParticles.
    if (m_renderFlags & kEffectRenderSorted) {
        korvex::ISceneManager* scene = GetCurrentSceneManager();
        if (CSortedEffectQueue* queue = scene ? scene->GetEffectQueue() : nullptr) queue->Add(&m_sortedEntry, SORTED_EFFECT_KIND_5);
    } else if (m_keeper) {
        m_keeper->RenderAll();
    }
    return true;
}

bool C_ParticleSystem::DrawParticles(std::int32_t pass) {
    // Pass 0 accepts any blend preset; another value must match this particle's, so pass 3 draws
    // only additive ones. The preset itself is not set here.
    if (pass != 0 && pass != m_particle.TransparencyType) return false;
    if (m_finished) return false;
    const unsigned count = m_states.getCount();
    if (count == 0) return false;
    const std::int32_t alignment = GetAlignment();
    const void* records = nullptr;
    switch (alignment) {
    case ALIGN_STRETCHED: records = m_stretched.data(); break;
    case ALIGN_ORIENTED: records = m_oriented.data(); break;
    default: records = m_billboards.data(); break;
    }
    CParticleDataManager* manager = CParticleDataManager::GetInstance();
    if (!manager || !records) return false;
    // Must come first, because the manager reads the array with the register count of its current
    // alignment.
    manager->SetAlignment(alignment);
    // The records are passed as plain float4 registers, so the layout of each drawn record type is
    // tied to the vertex program's constants and cannot change on its own.
    manager->DrawParticles(static_cast<const TParticleFloat4*>(records), static_cast<int>(count));
    return true;
}

std::int32_t C_ParticleSystem::GetRenderType() const { return m_finished ? 0 : m_particle.TransparencyType; }

// Stops births only: live particles play on and the emitter keeps moving and ageing. Resuming
// restores the rate already scaled by Init.
void C_ParticleSystem::SetEmissionStopped(bool stopped) { m_emissionRate = stopped ? 0 : m_configuredRate; }

void C_ParticleSystem::SetPosition(float x, float y, float z) {
    if (m_system.Flags & kParticleSystemCarryParticles) {
        MoveTo(x, y, z);
        return;
    }
    m_system.Pos.center = {x, y, z};
    // Before the first update there is no path to fill, so the first births start here and not on
    // a line from the position given to Init.
    if (m_age == 0) m_previousPosition = m_system.Pos.center;
}

void C_ParticleSystem::MoveTo(float x, float y, float z) {
    const vector3<float> target{x, y, z};
    const vector3<float> delta = target - m_system.Pos.center;
    m_system.Pos.center = target;
    // Setting both positions to the target keeps the next births from being strewn across the
    // jump.
    m_previousPosition = target;
    if (m_keeper) {
        for (C_BaseEffect* effect : m_keeper->GetEffects()) {
            if (!effect) continue;
            vector3<float> p;
            effect->GetPosition(p);
            p += delta;
            effect->SetPosition(p.x, p.y, p.z);
        }
    }
    // The emitted particles come along.
    switch (GetAlignment()) {
    case ALIGN_STRETCHED:
        for (TEffectParticleStretched& r : m_stretched) {
            // Both ends move by the same delta; otherwise the particle would be stretched across
            // the distance moved.
            r.base.position += delta;
            r.tail += delta;
        }
        break;
    case ALIGN_ORIENTED:
        for (TEffectParticleOriented& r : m_oriented) r.base.position += delta;
        break;
    default:
        for (TEffectParticleBillboard& r : m_billboards) r.position += delta;
        break;
    }
}

std::uint64_t C_ParticleSystem::StateHash() const {
    // Folds in the emitter's and particles' changing values in a fixed order, so equal simulations
    // give equal hashes. The params pointer is left out, since an address differs between objects
    // and runs.
    std::uint64_t h = 14695981039346656037ull;
    h = HashValue(h, m_age);
    h = HashValue(h, m_runningSeconds);
    h = HashValue(h, m_emissionRate);
    h = HashValue(h, m_emissionRemainder);
    h = HashValue(h, m_system.Pos.center);
    h = HashValue(h, m_previousPosition);
    h = HashValue(h, m_system.FactorCurrentScale);
    h = HashValue(h, m_finished);
    const unsigned count = m_states.getCount();
    h = HashValue(h, count);
    for (unsigned i = 0; i < count; ++i) {
        const TParticleState& s = *m_states.at(i);
        h = HashValue(h, s.dead);
        h = HashValue(h, s.sizeFactor);
        h = HashValue(h, s.lifetime);
        h = HashValue(h, s.age);
        h = HashValue(h, s.direction);
        h = HashValue(h, s.speed);
        h = HashValue(h, s.accelDirection);
        h = HashValue(h, s.accel);
        h = HashValue(h, s.rotationSpeed);
        const TEffectParticleBillboard* d = GetDrawn(i);
        h = HashBytes(h, d, sizeof(*d));
    }
    return h;
}

CBuffer<C_ParticleSystem>& GetParticleSystemPool() { return *CBuffer<C_ParticleSystem>::GetInstancePtr(); }

// The system comes from the shared pool and does nothing until its Init is called.
C_ParticleSystem* NewParticleSystem() { return GetParticleSystemPool().GetNew(); }
