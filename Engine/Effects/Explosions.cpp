// The explosion and impact calls: one request gives the debris, a splash or the kind's effects,
// the camera shake, the sound, the blast, a crater and the damage. The random draws come in a
// fixed order from the game generator and the effects generator, so a seed replays a battle.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Comun/Randomizer.h"
#include "Engine/Effects/ExplosionServices.h"
#include "Engine/Effects/VisualEffectsManager.h"
#include "Engine/Effects/VisualFXManager.h"
#include "Services/Log.h"

namespace {

constexpr int kDebrisGroup = 42;
constexpr float kBlastRadius = 15.0f;
constexpr float kNoUnitDamage = 100.0f;
constexpr std::uint32_t kDefinitionColour = 0x04010203u;
// Kind that any explosion or impact becomes when it hits water; it also indexes g_EffectKindTable.
constexpr std::int32_t kSplashKind = 18;

// Neighbours that are not there: no field, no map, nothing to shake or damage.
class CNoExplosionServices final : public IExplosionServices {
public:
    bool HasField() override { return false; }
    float GetWaterLevel() override { return 0.0f; }
    float GetFieldHeight(float, float) override { return 0.0f; }
    int GetMapWidth() override { return 0; }
    int GetMapHeight() override { return 0; }
    float GetCellHeight(int, int) override { return 0.0f; }
    float GetTerrainHeight(float, float) override { return 0.0f; }
    int GetCraterQuality() override { return 0; }
    float GetWeaponDamage(C_RTSBaseUnit*, std::int32_t) override { return kNoUnitDamage; }
    void CreateDebris(int, int, const vector3<float>&, const vector3<float>&, float, float, float, int) override {}
    void ApplyBlast(const vector3<float>&, float, float) override {}
    float ApplyAreaDamage(const vector3<float>&, float, float, void*) override { return FLT_MAX; }
    void ApplyExplosion(const vector3<float>&, C_RTSBaseUnit*, std::int32_t, float, bool) override {}
    void Shake(float, int, const vector3<float>&) override {}
    void PlaySound3D(int, const vector3<float>&) override {}
    void AddCrater(const T_CraterRequest&) override {}
};

// Setter, getter and Services() share this one slot. As a function-local static it is ready on
// first use, whatever the order of static initialisation.
IExplosionServices*& Installed() {
    static IExplosionServices* services = nullptr;
    return services;
}

// Gives a usable object even when nothing is installed. The fallback overrides everything except
// StartVisualFX and CreateBuiltinEffect, so effects still start through the managers while field,
// map, sound and damage calls do nothing. The slot is read on each call, so a newly installed
// object is used from the next call on.
IExplosionServices& Services() {
    static CNoExplosionServices none;
    return Installed() ? *Installed() : none;
}

// One draw from the effects generator, giving 0 or 1 to choose between two neighbouring sounds.
std::uint32_t EffectsBit() { return GetGlobalRandomizer().Mix() & 1u; }

// The lowest of the explosion's debris counts, from the weapon's damage.
int ExplosionDebrisCount(float damage) {
    // About half the calls end here after a single draw; the others take a second one below.
    // Adding or dropping a draw would shift every later result of the game generator.
    if (GetGameRandomizer().GetRandomFloat(0.0f, 1.0f) > 0.5f) return 1;
    const int lo = std::clamp(static_cast<int>(0.01f * damage), 1, 3);
    // hi is never below lo, so the modulus below is at least 1. Damage 100 gives lo 1 and hi 5, so
    // 1 to 5 pieces; damage 400 gives 3 to 7, both limits being clamped.
    const int hi = std::min(std::max(static_cast<int>(0.05f * damage), lo), 7);
    const std::uint32_t r = GetGameRandomizer().Mix();
    return lo + static_cast<int>(r % static_cast<std::uint32_t>(hi - lo + 1));
}

int ImpactDebrisCount(float damage) {
    const std::uint32_t r1 = GetGameRandomizer().Mix();
    // About two calls in three return one piece and skip the second draw.
    if (r1 % 3u != 0u) return 1;
    // The lower clamp keeps the modulus from being zero. Damage 100 gives m = 5 and so 1 to 5
    // pieces.
    const int m = std::clamp(static_cast<int>(0.05f * damage), 1, 7);
    const std::uint32_t r2 = GetGameRandomizer().Mix();
    return 1 + static_cast<int>(r2 % static_cast<std::uint32_t>(m));
}

// Damage far beyond any weapon is held where the integer conversions above stay defined.
float SaneDamage(float damage) {
    // NaN and minus infinity become 0, plus infinity becomes 1e9. NaN has to be caught here
    // because std::clamp would pass it on.
    if (!std::isfinite(damage)) return damage > 0.0f ? 1.0e9f : 0.0f;
    return std::clamp(damage, -1.0e9f, 1.0e9f);
}

// Carries one request through the steps. WaterTest may rewrite the position and kind, and the
// later steps read the rewritten values. damage stays at 100 without a unit, and result stays -1
// unless a built-in effect was started.
struct T_ExplosionState {
    T_ExplosionRequest request;
    float damage = kNoUnitDamage;
    int count = 0;  // with a unit
    bool crater = false;
    std::int32_t result = -1;
};

void Debris(const T_ExplosionState& s, std::uint32_t lo, std::uint32_t hi) {
    // lo and hi matter only without a unit, and only then is a number drawn here; with a unit the
    // count worked out beforehand is used, the same one for each burst.
    const int count = s.request.unit ? s.count : static_cast<int>(GetRandom(lo, hi));
    Services().CreateDebris(count, kDebrisGroup, s.request.position, vector3<float>{0.0f, 1.0f, 0.0f},
                            3.14159265f, 10.0f, 0.5f, 0);
}

// Starts a data-driven effect; its return value is not kept, so s.result is unchanged. dy shifts a
// copy of the position, leaving the blast, crater and sound at the original height. aimed passes
// the explosion's position as the direction argument, otherwise a zero vector goes in.
void Definition(const T_ExplosionState& s, std::int32_t id, float dy, float size, bool aimed = false) {
    vector3<float> at = s.request.position;
    at.y += dy;
    const vector3<float> direction = aimed ? s.request.position : vector3<float>{};
    Services().StartVisualFX(id, at, direction, size);
}

// Step 2: at or below the water plane the explosion becomes a splash. True when it did.
bool WaterTest(T_ExplosionState& s, std::int32_t bigLo, std::int32_t bigHi) {
    IExplosionServices& services = Services();
    if (!services.HasField()) return false;
    const float w = services.GetWaterLevel();
    vector3<float>& p = s.request.position;
    // The margin counts hits just above the surface: with water at 10, a height of 10.005 is a
    // splash and 10.02 is not.
    if (!(w + 0.01f > p.y)) return false;
    // Kept before the kind is overwritten, because the splash size depends on the kind that was
    // asked for.
    const std::int32_t given = s.request.kind;
    // p refers to the state's own position, so shake, sound, blast and crater test all use the
    // water surface from here on.
    p.y = w;
    s.request.kind = kSplashKind;
    // Kinds within bigLo to bigHi get the larger splash. The caller gives the range because
    // explosions and impacts number their kinds differently: 8 to 11 for the first, 10 to 13 for
    // the second.
    const float scale = given >= bigLo && given <= bigHi ? GetRandomFloatGlobal(1.5f, 2.0f) : GetRandomFloatGlobal(0.7f, 1.0f);
    s.result = services.CreateBuiltinEffect(kSplashKind, p, p, g_EffectKindTable[kSplashKind].defaultDuration, scale,
                                            s.request.unit);
    return true;
}

void ShakeAndSound(const T_ExplosionState& s, float intensity, int ms, int sound) {
    // A duration of 0 leaves out the shake but still plays the sound.
    if (ms > 0) Services().Shake(intensity, ms, s.request.position);
    Services().PlaySound3D(sound, s.request.position);
}

// Steps 5 to 7.
void Finish(const T_ExplosionState& s, bool gameCraterDraw) {
    IExplosionServices& services = Services();
    const vector3<float>& p = s.request.position;
    services.ApplyBlast(p, kBlastRadius, s.damage);
    // Without area damage the value stays at the maximum, so the flattening test further down
    // cannot succeed.
    float blast = FLT_MAX;
    if (s.request.damaging) blast = services.ApplyAreaDamage(p, kBlastRadius, s.damage, s.request.target);

    // trunc(x) in 0..width-1 is x in (-1, width); compared as floats so no conversion overflows.
    if (s.crater && services.HasField() && p.x > -1.0f && p.x < static_cast<float>(services.GetMapWidth()) &&
        p.z > -1.0f && p.z < static_cast<float>(services.GetMapHeight()) &&
        services.GetFieldHeight(p.x, p.z) + 2.0f > p.y) {
        // The last condition needs a burst less than two units above the field: with ground at 10,
        // a height of 11.9 digs a crater and 12 does not.
        T_CraterRequest c;
        c.groundHeight = services.GetCellHeight(static_cast<int>(p.x), static_cast<int>(p.z));
        // CreateExplosion draws this from the game generator, CreateImpact from the effects
        // generator. Swapping them would change both sequences.
        const std::uint32_t r = gameCraterDraw ? GetGameRandomizer().Mix() : GetGlobalRandomizer().Mix();
        // The divisor runs from 50 to 400. Damage 100 gives a scale from 0.25 up to 2, which is
        // capped at 1.5.
        const float s1 = std::min(s.damage / static_cast<float>(50u + r % 351u), 1.5f);
        c.depth = 0.7f * s1;
        c.shading = 0.5f * s1;
        // The inner radius must come first, because the outer one uses it. With s1 = 1 it lies
        // around 3, give or take 5 percent, and the outer radius lies around 5.
        c.innerRadius = (1.0f + GetRandomFloatGlobal(-0.05f, 0.05f)) * 3.0f * s1;
        c.outerRadius = GetRandomFloatGlobal(-0.05f, 0.05f) * c.innerRadius + 5.0f * s1;
        // When battle objects took so much of the blast that less than the outer radius is left,
        // the crater keeps its width but becomes almost flat.
        if (blast < c.outerRadius) c.depth = c.shading = 0.1f;
        c.x = p.x;
        c.z = p.z;
        c.texture = 0;
        c.size = c.outerRadius * 1.2f;
        c.quality = services.GetCraterQuality();
        services.AddCrater(c);
    }
    // The kind is the one left by the water test, so a request of kind 27 that became a splash
    // passes false for engineFire.
    if (s.request.damaging)
        services.ApplyExplosion(p, s.request.unit, s.request.weapon, s.damage, s.request.kind == 27);
}

}  // namespace

void SetExplosionServices(IExplosionServices* services) { Installed() = services; }
IExplosionServices* GetExplosionServices() { return Installed(); }

std::int32_t IExplosionServices::StartVisualFX(std::int32_t id, const vector3<float>& position,
                                               const vector3<float>& direction, float size) {
    // Without a manager nothing starts and the caller gets -1.
    if (!CVisualFXManager::IsCreated()) return -1;
    const vector3<float> zero{};
    return CVisualFXManager::GetInstancePtr()->CreateEffect(-1, id, &position, &direction, &zero, &zero, &zero, 0, size,
                                                            kDefinitionColour, true);
}

std::int32_t IExplosionServices::CreateBuiltinEffect(std::int32_t kind, const vector3<float>& position,
                                                     const vector3<float>& origin, std::int32_t duration, float scale,
                                                     C_RTSBaseUnit* unit) {
    if (!CVisualEffectsManager::IsCreated()) return -1;
    const vector3<float> zero{};
    return CVisualEffectsManager::GetInstancePtr()->CreateEffect(-1, kind, position, origin, zero, zero,
                                                                 vector3<float>{0.0f, 1.0f, 0.0f}, duration, scale, 0,
                                                                 unit);
}

std::int32_t CVisualEffectsManager::CreateExplosion(T_ExplosionRequest request) {
    T_ExplosionState s;
    s.request = request;
    if (request.unit) {
        s.damage = SaneDamage(Services().GetWeaponDamage(request.unit, request.weapon));
        // Drawn before the water test, so the game generator advances even when a splash follows
        // and no debris is thrown.
        s.count = ExplosionDebrisCount(s.damage);
    }
    if (!WaterTest(s, 8, 11)) {
        switch (s.request.kind) {
        // Kind 9 shows its own effect and then all of kind 8, with two debris bursts in total.
        case 9:
            Debris(s, 1, 4);
            Definition(s, 9, -2.0f, 1.0f);
            [[fallthrough]];
        case 8:
            Debris(s, 1, 2);
            Definition(s, 8, -2.0f, 1.0f);
            break;
        case 10:
            Debris(s, 1, 6);
            Definition(s, 10, -2.0f, 0.0f);
            break;
        case 11:
            Debris(s, 1, 6);
            Definition(s, 11, 0.0f, 0.0f);
            break;
        case 14: Definition(s, 14, 1.0f, 0.0f, true); break;
        case 15: Definition(s, 15, 1.0f, 1.0f, true); break;
        case 27: Definition(s, 27, 0.0f, 1.0f); break;
        // Other kinds use their own number as the definition id.
        default: Definition(s, s.request.kind, 0.0f, 0.0f); break;
        }
    }
    // Reads the kind again after the water test: a kind 10 request that hit water arrives here as
    // the splash kind, so it gets a splash sound and no crater. Kinds without a case get no shake,
    // sound or crater but still go through Finish.
    switch (s.request.kind) {
    case 9:
        s.crater = true;
        // Picks sound 2, 3 or 4.
        ShakeAndSound(s, 0.1f, 150, 2 + static_cast<int>(GetGlobalRandomizer().Mix() % 3u));
        break;
    case 10:
    case 11:
        s.crater = true;
        ShakeAndSound(s, 0.5f, 250, 5 + static_cast<int>(EffectsBit()));
        break;
    case 15:
        s.crater = true;
        ShakeAndSound(s, 1.0f, 350, static_cast<int>(EffectsBit()));
        break;
    case kSplashKind: ShakeAndSound(s, 0.1f, 150, 7 + static_cast<int>(EffectsBit())); break;
    default: break;
    }
    Finish(s, true);
    return s.result;
}

std::int32_t CVisualEffectsManager::CreateImpact(T_ExplosionRequest request) {
    // The built-in table ends at 31; 32 is the one data-driven kind above it.
    if (request.kind < 0 || request.kind > 32) {
        ZR_LOG(LOG_LEVEL_WARNING, "CreateImpact", "Tipo de impacto %d desconocido", static_cast<int>(request.kind));
        return -1;
    }
    T_ExplosionState s;
    s.request = request;
    if (request.unit) {
        s.damage = SaneDamage(Services().GetWeaponDamage(request.unit, request.weapon));
        s.count = ImpactDebrisCount(s.damage);
    }
    if (!WaterTest(s, 10, 13)) {
        // Impact kinds are not definition ids: kind 11 shows definition 8, kind 13 shows 11 and
        // kind 15 shows 14. Do not merge this switch with the one in CreateExplosion.
        switch (s.request.kind) {
        case 8:
        case 9:
            Debris(s, 1, 4);
            Definition(s, 9, -1.0f, 1.0f);
            break;
        case 32: Definition(s, 9, -1.0f, 1.0f); break;
        case 10:
        case 12:
            Debris(s, 1, 6);
            Definition(s, 10, -2.0f, 0.0f);
            break;
        case 11:
            Debris(s, 2, 2);
            Definition(s, 8, -2.0f, 1.0f);
            break;
        case 13:
            Debris(s, 1, 6);
            Definition(s, 11, 0.0f, 0.0f);
            break;
        case 15: Definition(s, 14, 1.0f, 0.0f, true); break;
        case 16: Definition(s, 27, 0.0f, 1.0f); break;
        // The built-in effect is placed one unit above the impact, while the unshifted point is
        // passed as its origin. Apart from the splash, this is the only branch that sets the
        // returned result.
        default: {
            const vector3<float>& p = s.request.position;
            const float scale = GetRandomFloatGlobal(0.7f, 1.0f);
            s.result = Services().CreateBuiltinEffect(s.request.kind, vector3<float>{p.x, p.y + 1.0f, p.z}, p,
                                                      g_EffectKindTable[s.request.kind].defaultDuration, scale,
                                                      s.request.unit);
            break;
        }
        }
    }
    const vector3<float>& p = s.request.position;
    switch (s.request.kind) {
    case 8:
    case 9:
        s.crater = true;
        ShakeAndSound(s, 0.1f, 150, static_cast<int>(GetRandomInt(2, 4)));
        break;
    case 10:
    case 12:
    case 13:
        s.crater = true;
        ShakeAndSound(s, 0.5f, 250, 5 + static_cast<int>(EffectsBit()));
        break;
    case 14:
        // Only a burst near the terrain leaves a crater: with terrain at 10, heights between 8 and
        // 12 count, the ends excluded.
        s.crater = std::fabs(Services().GetTerrainHeight(p.x, p.z) - p.y) < 2.0f;
        ShakeAndSound(s, 0.5f, 250, static_cast<int>(GetRandomInt(0, 1)));
        break;
    case 15:
        s.crater = true;
        ShakeAndSound(s, 1.0f, 350, static_cast<int>(GetRandomInt(0, 1)));
        break;
    case 16: ShakeAndSound(s, 0.1f, 150, static_cast<int>(GetRandomInt(2, 4))); break;
    // Sound only, as the zero duration suppresses the shake.
    case 17: ShakeAndSound(s, 0.0f, 0, static_cast<int>(GetRandomInt(2, 4))); break;
    case kSplashKind: ShakeAndSound(s, 0.1f, 150, static_cast<int>(GetRandomInt(7, 8))); break;
    default: break;
    }
    Finish(s, false);
    return s.result;
}
