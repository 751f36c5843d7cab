/*
 * Plays one data-driven effect from start to release. Start merges the caller's values with the
 * definition's defaults, builds a group with one particle system per active definition system, and
 * hands it to the scene's effect keeper if there is one. The systems are set up from the
 * definition's prepared records when the caller overrode nothing that needs its own evaluation,
 * otherwise from records that EvaluateSystem fills. Moving, stopping, pausing and counting all go
 * through m_group and do nothing without it. Update has to be called repeatedly: it notices the
 * end and lets Clear give the group back.
 */
#include "Engine/Effects/VisualFXInstance.h"

#include "Comun/Randomizer.h"
#include "Engine/Effects/EffectGroup.h"
#include "Engine/Effects/EffectPools.h"
#include "Engine/Effects/ParticleSystem.h"
#include "Engine/Scene/EffectKeeper.h"
#include "Engine/Scene/SceneManager.h"

namespace {
// The comparison is exact. Start and EvaluateSystem read a zero vector as "not given", so a caller
// cannot use one to override a non-zero default.
bool IsZero(const vector3<float>& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

float EvalFloat(float value, float min, float max) {
    // Equal bounds return the constant, not the bound, and take no number from the randomizer:
    // value 5 with both bounds 0 stays 5. In a vector, this lets one axis stay fixed while the
    // others vary.
    if (min == max) return value;
    return GetGameRandomizer().GetRandomFloat(min, max);
}

// The work records of evaluated starts, reused.
TParticleParams& WorkParticle() {
    // One record serves all instances, so its contents hold only until the next evaluated system.
    // Start resets it before each use.
    static TParticleParams record;
    return record;
}
TParticleSystemParams& WorkSystem() {
    static TParticleSystemParams record;
    return record;
}

// The keeper is looked up anew on each call and is null when no scene is current. Both callers
// handle that case.
C_EffectKeeper* SceneKeeper() {
    korvex::ISceneManager* scene = GetCurrentSceneManager();
    return scene ? scene->GetEffectKeeper() : nullptr;
}
}  // namespace

// Returned by reference so that Start can advance the one counter shared by all instances.
std::int32_t& CVisualFXInstance::SerialCounter() {
    static std::int32_t counter = 0;
    return counter;
}

std::int32_t CVisualFXInstance::EvalComponent(const TComponent_int& c) {
    // An empty or inverted range gives the constant and draws nothing. Otherwise both ends can
    // occur: for 2 to 4 and a draw of 7, the result is 2 + 7 mod 3 = 3.
    if (!c.random || c.maximum <= c.minimum) return c.value;
    const std::uint32_t u = GetGameRandomizer().Mix();
    return static_cast<std::int32_t>(
        VisualFXIntDraw(static_cast<std::uint32_t>(c.minimum), static_cast<std::uint32_t>(c.maximum), u));
}

std::uint32_t CVisualFXInstance::EvalComponent(const TComponent_dword& c) {
    // Unlike the float version there is no test for equal bounds: a random colour takes four
    // numbers each time and ignores value.
    if (!c.random) return c.value;
    return VisualFXColourDraw(c.minimum, c.maximum, [] { return GetGameRandomizer().Mix(); });
}

float CVisualFXInstance::EvalComponent(const TComponent_float& c) {
    if (!c.random) return c.value;
    return EvalFloat(c.value, c.minimum, c.maximum);
}

vector2<float> CVisualFXInstance::EvalComponent(const TComponent_vector2& c) {
    if (!c.random) return c.value;
    // Braced initialisers are evaluated left to right, so x is drawn before y and the random
    // sequence stays reproducible.
    return {EvalFloat(c.value.x, c.minimum.x, c.maximum.x), EvalFloat(c.value.y, c.minimum.y, c.maximum.y)};
}

vector3<float> CVisualFXInstance::EvalComponent(const TComponent_vector3& c) {
    if (!c.random) return c.value;
    vector3<float> r;
    r.x = EvalFloat(c.value.x, c.minimum.x, c.maximum.x);
    r.y = EvalFloat(c.value.y, c.minimum.y, c.maximum.y);
    r.z = EvalFloat(c.value.z, c.minimum.z, c.maximum.z);
    return r;
}

plane3<float> CVisualFXInstance::EvalComponent(const TComponent_plano& c) {
    if (!c.random) return c.value;
    plane3<float> r;
    r.a = EvalFloat(c.value.a, c.minimum.a, c.maximum.a);
    r.b = EvalFloat(c.value.b, c.minimum.b, c.maximum.b);
    r.c = EvalFloat(c.value.c, c.minimum.c, c.maximum.c);
    r.d = EvalFloat(c.value.d, c.minimum.d, c.maximum.d);
    return r;
}

TVisualFXSphere CVisualFXInstance::EvalComponent(const TComponent_sphere& c) {
    if (!c.random) return c.value;
    // Starting from the constant keeps the two extra vectors, which have no draw of their own.
    TVisualFXSphere r = c.value;
    r.center.x = EvalFloat(c.value.center.x, c.minimum.center.x, c.maximum.center.x);
    r.center.y = EvalFloat(c.value.center.y, c.minimum.center.y, c.maximum.center.y);
    r.center.z = EvalFloat(c.value.center.z, c.minimum.center.z, c.maximum.center.z);
    r.radius = EvalFloat(c.value.radius, c.minimum.radius, c.maximum.radius);
    return r;
}

// Fills both records for one system, with the instance's own values taking precedence. Positions,
// linear speeds and scales are multiplied by the instance size; directions, angles and times are
// not. The records must arrive freshly reset, because Plane and PlaneNormal are written only under
// a condition. The result is always true.
bool CVisualFXInstance::EvaluateSystem(TParticleParams& p, TParticleSystemParams& s, const TVisualFXSystem& S) const {
    const float size = m_size;
    // Start has already replaced a caller's -5 with the definition's LIFETIME, so -5 is seen here
    // only when that value is itself -5. The choice then passes down to the system's own LIFETIME.
    s.Lifetime = m_lifetime == -5 ? EvalComponent(S.LIFETIME) : m_lifetime;
    const TVisualFXSphere pos = EvalComponent(S.POS);
    s.Pos.center = pos.center * size;
    s.Pos.radius = pos.radius * size;
    s.VelSpread = EvalComponent(S.VELSPREAD);
    s.VelNormal = EvalComponent(S.VELNORMAL);
    s.AccelSpread = EvalComponent(S.ACCELSPREAD);
    s.AccelNormal = EvalComponent(S.ACCELNORMAL);
    s.MinSelfRot = FxDeg(EvalComponent(S.MINSELFROT));
    s.MaxSelfRot = FxDeg(EvalComponent(S.MAXSELFROT));
    s.MinSelfRotSpeed = FxDeg(EvalComponent(S.MINSELFROTSPEED));
    s.MaxSelfRotSpeed = FxDeg(EvalComponent(S.MAXSELFROTSPEED));
    // The two speeds are drawn separately and can come out inverted. The minimum is then lowered
    // to the maximum: 2 and 1 become 1 and 1.
    if (s.MaxSelfRotSpeed < s.MinSelfRotSpeed) s.MinSelfRotSpeed = s.MaxSelfRotSpeed;
    s.MaxInitScaleAle = EvalComponent(S.MAXINITSCALEALE);
    s.MaxInterScaleAle = EvalComponent(S.MAXINTERSCALEALE);
    s.MaxEndScaleAle = EvalComponent(S.MAXENDSCALEALE);
    s.InitColor = EvalComponent(S.INITCOLOR);
    s.InterColor = EvalComponent(S.INTERCOLOR);
    s.EndColor = EvalComponent(S.ENDCOLOR);
    s.PercentChangeColor = EvalComponent(S.PERCENTCHANGECOLOR);
    s.ColorFlags = S.COLORFLAGS;
    s.InitColorAle = EvalComponent(S.INITCOLORALE);
    s.InterColorAle = EvalComponent(S.INTERCOLORALE);
    s.EndColorAle = EvalComponent(S.ENDCOLORALE);
    s.ColorFactorAle = EvalComponent(S.COLORFACTORALE);
    s.FactorInitScale = EvalComponent(S.FACTORINITSCALE) * size;
    s.FactorInterScale = EvalComponent(S.FACTORINTERSCALE) * size;
    s.FactorEndScale = EvalComponent(S.FACTORENDSCALE) * size;
    s.FactorPercentChangeScale = EvalComponent(S.FACTORPERCENTCHANGESCALE);
    s.FactorScaleFlags = S.FACTORSCALEFLAGS;
    // Needs both flag bit 1 and a normal. It uses m_position, which Start stores before any
    // evaluation.
    if ((S.FLAGS & 2) && !IsZero(m_normal)) MakePlaneFromNormal(m_normal, m_position, &s.Plane);
    s.DisappearStart = EvalComponent(S.DISAPPEARSTART);
    s.DisappearEnd = EvalComponent(S.DISAPPEAREND);
    s.nParticles = EvalComponent(S.NPARTICLES);
    s.ParticleLifeAle = EvalComponent(S.PARTICLELIFEALE);
    // A non-zero instance velocity replaces only the direction vector, here and in the particle
    // record; LinearSpeed still comes from the component. The instance acceleration replaces the
    // particle's direction but not the emitter's.
    s.DirLinearSpeed = !IsZero(m_velocity) ? m_velocity : EvalComponent(S.DIRLINEARSPEED);
    s.LinearSpeed = EvalComponent(S.LINEARSPEED) * size;
    s.DirLinearAccel = EvalComponent(S.DIRLINEARACCEL);
    s.LinearAccel = EvalComponent(S.LINEARACCEL) * size;
    s.TurnCenter = EvalComponent(S.TURNCENTER);
    s.TurnAxis = EvalComponent(S.TURNAXIS);
    s.TurnSpeed = FxDeg(EvalComponent(S.TURNSPEED));
    s.TurnAccel = FxDeg(EvalComponent(S.TURNACCEL));
    s.Graze = EvalComponent(S.GRAZE) * size;
    s.Flags = S.FLAGS;

    const TVisualFXSystem::Particle& d = S.particle;
    p.Lifetime = EvalComponent(d.LIFETIME);
    p.Pos = EvalComponent(d.POS) * size;
    p.DirLinearSpeed = !IsZero(m_velocity) ? m_velocity : EvalComponent(d.DIRLINEARSPEED);
    p.LinearSpeed = EvalComponent(d.LINEARSPEED) * size;
    p.DirLinearAccel = !IsZero(m_acceleration) ? m_acceleration : EvalComponent(d.DIRLINEARACCEL);
    p.LinearAccel = EvalComponent(d.LINEARACCEL) * size;
    p.TurnCenter = EvalComponent(d.TURNCENTER);
    p.TurnAxis = EvalComponent(d.TURNAXIS);
    p.TurnSpeed = FxDeg(EvalComponent(d.TURNSPEED));
    p.TurnAccel = FxDeg(EvalComponent(d.TURNACCEL));
    p.Graze = EvalComponent(d.GRAZE);
    p.SelfRot = FxDeg(EvalComponent(d.SELFROT));
    p.SelfRotSpeed = FxDeg(EvalComponent(d.SELFROTSPEED));
    if (!IsZero(m_normal)) p.PlaneNormal = m_normal;
    p.DisappearStart = EvalComponent(d.DISAPPEARSTART);
    p.DisappearEnd = EvalComponent(d.DISAPPEAREND);
    if (m_colour != kVisualFXNoColour && (d.TRANSPARENCYTYPE & 1)) {
        // The tint supplies red, green and blue while alpha stays the component's: tint 0xFFFF8000
        // over 0x80112233 gives 0x80FF8000.
        const std::uint32_t tint = m_colour & 0x00FFFFFFu;
        p.InitColor = tint | (EvalComponent(d.INITCOLOR) & 0xFF000000u);
        p.InterColor = tint | (EvalComponent(d.INTERCOLOR) & 0xFF000000u);
        p.EndColor = tint | (EvalComponent(d.ENDCOLOR) & 0xFF000000u);
    } else {
        p.InitColor = EvalComponent(d.INITCOLOR);
        p.InterColor = EvalComponent(d.INTERCOLOR);
        p.EndColor = EvalComponent(d.ENDCOLOR);
    }
    FillParticleColorFloats(p);
    p.PercentChangeColor = EvalComponent(d.PERCENTCHANGECOLOR);
    p.ColorFlags = d.COLORFLAGS;
    p.InitScale = EvalComponent(d.INITSCALE) * size;
    p.InterScale = EvalComponent(d.INTERSCALE) * size;
    p.EndScale = EvalComponent(d.ENDSCALE) * size;
    p.PercentChangeScale = EvalComponent(d.PERCENTCHANGESCALE);
    p.ScaleFlags = d.SCALEFLAGS;
    p.Texture = S.texture;
    p.TransparencyType = d.TRANSPARENCYTYPE;
    p.Flags = d.FLAGS;
    p.FrameCount = d.FRAMECOUNT;
    p.FrameTime = d.FRAMETIME;

    // The reset record holds no atlas data yet, so it is looked up on every evaluated start.
    VisualFXFillParticleData(d.TEXTURENAME, s.ParticleData);
    return true;
}

bool CVisualFXInstance::Start(std::int32_t slot, std::int32_t definitionId, const vector3<float>& position,
                              const vector3<float>& direction, const vector3<float>& velocity,
                              const vector3<float>& acceleration, const vector3<float>& normal, std::int32_t lifetime,
                              float size, std::uint32_t colour, TVisualFXVar& D, bool boundsCulling,
                              float effectFactor) {
    // Releases the group of an earlier run first; overwriting m_running or m_group before this
    // would lose it.
    Clear();
    m_boundsCulling = boundsCulling;
    m_definitionId = definitionId;
    m_slot = slot;
    m_running = true;
    m_stopped = false;
    m_startTime = m_lastTime = 0;
    m_position = position;
    m_direction = direction;
    m_velocity = velocity;
    m_acceleration = acceleration;
    m_normal = normal;
    m_size = size;
    m_colour = colour;
    m_lifetime = lifetime;

    bool usePrepared = true;
    // Both 0 and -5 ask for the definition's lifetime. Any other value, -1 included, is kept and
    // forces per-instance evaluation, as do an explicit velocity, acceleration, normal or size.
    if (lifetime == 0 || lifetime == -5)
        m_lifetime = EvalComponent(D.LIFETIME);
    else
        usePrepared = false;
    if (IsZero(velocity)) m_velocity = EvalComponent(D.INIVEL);
    else usePrepared = false;
    if (IsZero(acceleration)) m_acceleration = EvalComponent(D.INIACEL);
    else usePrepared = false;
    if (IsZero(normal)) m_normal = EvalComponent(D.ININORMAL);
    else usePrepared = false;
    // 0 and 1 both count as "no size given" and take SCALE from the definition, while 2 is kept
    // and scales the evaluated records.
    if (size == 0.0f || size == 1.0f) m_size = EvalComponent(D.SCALE);
    else usePrepared = false;
    m_usedPrepared = usePrepared;

    // Redraws the records on every start, so prepared instances of one definition can still
    // differ. This happens even when they end up unused, and true leaves the atlas values alone.
    D.PrepareRecords(true);

    // A definition without systems takes no group: nothing would ever give it back.
    const std::int32_t n = D.ActiveSystemCount();
    if (n <= 0) {
        // Takes back the running mark set above; otherwise the next Update would find no group and
        // report a finished effect.
        m_running = false;
        m_lifetime = 0;
        return false;
    }
    m_group = CBuffer<C_EffectGroup>::GetInstancePtr()->Acquire();
    m_group->Init(position.x, position.y, position.z, static_cast<std::uint32_t>(n), 0, 2);
    m_group->SetBoundsCulling(boundsCulling);
    CBuffer<C_ParticleSystem>& pool = GetParticleSystemPool();
    pool.Reserve(n);
    for (std::int32_t i = 0; i < n; ++i) {
        TVisualFXSystem& def = *D.systems[static_cast<std::size_t>(i)];
        C_ParticleSystem* system = pool.Acquire();
        if (usePrepared) {
            system->Setup(def.preparedSystem, def.preparedParticle, 1, 2, effectFactor);
        } else {
            TParticleParams& wp = WorkParticle();
            TParticleSystemParams& ws = WorkSystem();
            // Without this reset, a plane or normal from the system evaluated before could remain
            // in the record.
            wp = TParticleParams{};
            ws = TParticleSystemParams{};
            EvaluateSystem(wp, ws, def);
            system->Setup(ws, wp, 1, 2, effectFactor);
            // The record is static, so the texture is dropped here to keep it from being held on
            // to after the start.
            wp.Texture = nullptr;
        }
        m_group->AddMember(system);
        m_group->SetBoundsCulling(boundsCulling);
    }
    // Comes after the group and m_size are set: SetPosition returns early without a group and
    // sizes the box from m_size.
    SetPosition(position);
    if (C_EffectKeeper* keeper = SceneKeeper()) keeper->AddEffect(m_group, true);

    std::int32_t& counter = SerialCounter();
    // The limit is tested before adding, which avoids signed overflow. After 0x7FFFFFFF the
    // counter goes to 0 and then at once to 1, so no instance gets serial 0 here.
    counter = counter == 0x7FFFFFFF ? 0 : counter + 1;
    if (counter == 0) counter = 1;
    m_serial = counter;
    return true;
}

void CVisualFXInstance::SetPosition(const vector3<float>& position) {
    if (!m_group) return;
    m_position = position;
    m_group->SetPosition(position.x, position.y, position.z);
    // Half the edge of a cube around the position: size 2 gives 1.4, so x = 10 spans 8.6 to 11.4.
    // The upper corner is passed first.
    const float h = m_size * 0.7f;
    m_group->SetBoundingBox(position.x + h, position.y + h, position.z + h, position.x - h, position.y - h,
                            position.z - h);
    m_group->SetBoundsCulling(m_boundsCulling);
}

// Only the particle systems are told to stop, and a second call has no effect until the next
// Start. The group stays in place until Update finds its members finished.
void CVisualFXInstance::Stop(std::int32_t stopMs) {
    if (!m_group || m_stopped) return;
    for (std::uint32_t i = 0; i < m_group->GetCapacity(); ++i) {
        C_BaseEffect* member = m_group->GetChild(i);
        if (member && member->GetKind() == EFFECT_KIND_PARTICLE_SYSTEM)
            static_cast<C_ParticleSystem*>(member)->RestartEmission(stopMs);
    }
    m_group->SetBoundsCulling(false);
    m_stopped = true;
}

bool CVisualFXInstance::IsFinished() const {
    if (!m_group) return true;
    // An endless effect ends only after a stop, once its particles have died (else its slot would
    // be held until the battle ends).
    if (m_lifetime == -1 && !m_stopped) return false;
    for (std::uint32_t i = 0; i < m_group->GetCapacity(); ++i) {
        C_BaseEffect* member = m_group->GetChild(i);
        // Empty slots are skipped, and a member whose kind has 3 in its low byte never keeps the
        // effect alive.
        if (member && !member->IsFinished() && (member->GetKind() & 0xFFu) != 3u) return false;
    }
    return true;
}

// Returns -2 exactly once per finished run, because Clear resets m_running; before and after that
// it returns 0.
int CVisualFXInstance::Update() {
    if (m_running && IsFinished()) {
        Clear();
        return -2;
    }
    return 0;
}

// Can be called repeatedly, since it does nothing unless the instance is running. The position,
// colour and other start values stay until the next Start.
void CVisualFXInstance::Clear() {
    if (!m_running) return;
    m_running = false;
    m_stopped = false;
    m_lifetime = 0;
    if (m_group) {
        C_EffectKeeper* keeper = SceneKeeper();
        // Not listed (no scene): give it back to its pool here; a group is given back once.
        if (!keeper || !keeper->RemoveEffect(m_group)) RecycleEffect(m_group, EFFECT_KIND_GROUP);
        // Forgetting the pointer makes the other methods treat the instance as having no group.
        m_group = nullptr;
    }
}

// The request is not remembered: pausing before Start has no effect on the group created later.
void CVisualFXInstance::PauseEmission(bool pause) {
    if (m_group) m_group->PauseEmission(pause);
}

void CVisualFXInstance::SetEffectFactor(float factor) {
    if (m_group) m_group->SetEffectFactor(factor);
}

// Counted afresh on each call by walking the group's slots, empty ones included, so the cost grows
// with its capacity.
int CVisualFXInstance::GetParticleCount() const {
    if (!m_group) return 0;
    int total = 0;
    for (std::uint32_t i = 0; i < m_group->GetCapacity(); ++i)
        if (C_BaseEffect* member = m_group->GetChild(i)) total += member->GetParticleCount();
    return total;
}
