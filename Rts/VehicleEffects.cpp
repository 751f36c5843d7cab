// What a vehicle adds to the scene besides its model: the engine loop, exhaust smoke, dust and
// spray, ground traces, and once destroyed the explosion, the burning wreck and whether the wreck
// closes a way between obstacles.
#include "Rts/VehicleEffects.h"

#include <algorithm>
#include <cmath>

#include "Comun/FixedDataManager.h"
#include "Comun/FixedDataNames.h"
#include "Config/Config.h"
#include "Engine/Effects/VisualEffectsManager.h"
#include "Engine/Effects/VisualFXManager.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/InfantryUnit.h"
#include "Rts/Mapa.h"
#include "Rts/ModelMasters.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSPhysicElementsManager.h"
#include "Rts/UnitSounds.h"
#include "Rts/VehicleUnit.h"
#include "Services/Log.h"

namespace {

constexpr std::uint32_t kEffectFlags = 67174915u;
constexpr float kPi = 3.14159265f;
// The engine loop waits this long after the start sound.
constexpr std::uint32_t kEngineRestartMs = 1500;
constexpr float kEngineSoundArgument = 5.0f;
constexpr std::uint32_t kWreckFireMs = 15000;
constexpr std::uint32_t kWreckFireSoundMs = 15750;
constexpr float kDustSpeed = 1.3f;
constexpr float kTrackTraceSpeed = 0.4f;
constexpr float kWheelTraceSpeed = 0.8f;
constexpr std::uint32_t kTraceStepMs = 100;
// LayTrace tests x for exact equality with this value, so it must be a coordinate that no real
// trace point can have.
constexpr float kNoTracePoint = -1000.0f;

// The battle's own effect managers.
class CBattleVehicleEffects final : public IRTSVehicleEffects {};
// The working calls live in the virtual methods of the base class. This object adds nothing to
// them and serves whenever no other receiver is installed.
CBattleVehicleEffects g_battleVehicleEffects;
IRTSVehicleEffects* g_vehicleEffects = nullptr;

// Gives null while the manager doesn't exist, so each wrapper that goes through it must test the
// pointer before use.
CVisualFXManager* VehicleFX() { return CVisualFXManager::IsCreated() ? CVisualFXManager::GetInstancePtr() : nullptr; }

// Compares two headings modulo a full turn, within 0.00001 radians. 6.2831853 against 0 leaves a
// remainder of 0 and counts as reached; 6.2 against 0 folds to about -0.083 and does not.
bool VehicleTurnReached(float a, float b) {
    float d = std::fmod(a - b, 6.2831853f);
    if (d > kPi) d -= 6.2831853f;
    if (d < -kPi) d += 6.2831853f;
    return std::fabs(d) <= 0.00001f;
}

}  // namespace

// ---- The battle's effect managers

std::int32_t IRTSVehicleEffects::StartEffect(std::int32_t kind, const vector3<float>& position,
                                              const vector3<float>& direction, std::int32_t durationMs) {
    CVisualFXManager* fx = VehicleFX();
    if (!fx) return -1;
    const vector3<float> up{0.0f, 1.0f, 0.0f}, zero{};
    return fx->CreateEffect(-1, kind, &position, &direction, &up, &zero, &zero, durationMs, 0.0f, kEffectFlags, true);
}

// A negative handle and an absent manager both give -1, the same answer as a handle that holds
// nothing.
std::int32_t IRTSVehicleEffects::GetEffectId(std::int32_t handle) {
    CVisualFXManager* fx = VehicleFX();
    return fx && handle >= 0 ? fx->GetEffectId(handle) : -1;
}

// A negative handle or an absent manager counts as finished, so a caller that waits for the end
// drops the handle and doesn't wait forever.
bool IRTSVehicleEffects::IsEffectFinished(std::int32_t handle) {
    CVisualFXManager* fx = VehicleFX();
    return !fx || handle < 0 || fx->IsEffectFinished(handle);
}

void IRTSVehicleEffects::MoveEffect(std::int32_t handle, const vector3<float>& position) {
    if (CVisualFXManager* fx = VehicleFX(); fx && handle >= 0) fx->SetEffectTransform(handle, &position);
}

void IRTSVehicleEffects::StopEffect(std::int32_t handle) {
    if (CVisualFXManager* fx = VehicleFX(); fx && handle >= 0) fx->StopEffect(handle, 0);
}

void IRTSVehicleEffects::PauseEffect(std::int32_t handle, bool pause) {
    if (CVisualFXManager* fx = VehicleFX(); fx && handle >= 0) fx->PauseEffect(handle, pause);
}

void IRTSVehicleEffects::CreateExplosion(const T_ExplosionRequest& request) {
    CVisualEffectsManager::GetInstancePtr()->CreateExplosion(request);
}

void IRTSVehicleEffects::ThrowDebris(int kind, int group, const vector3<float>& position,
                                     const vector3<float>& direction, float spread, float speed, float factor) {
    CRTSPhysicElementsManager::GetInstancePtr()->CreateElements(kind, group, position, direction, spread, speed, factor, 0);
}

// Only the bare pointer is stored: the installed object must stay alive until another call
// replaces it.
void RTSVehicleEffects::SetEffects(IRTSVehicleEffects* effects) { g_vehicleEffects = effects; }

IRTSVehicleEffects& RTSVehicleEffects::Effects() {
    return g_vehicleEffects ? *g_vehicleEffects : static_cast<IRTSVehicleEffects&>(g_battleVehicleEffects);
}

// ---- Engine

void C_RTSVehicleUnit::UpdateEngineSound() {
    IRTSUnitSounds& sounds = RTSUnitSounds::Sounds();
    const bool driving = HasPath() || !VehicleTurnReached(wantedHeading, GetHeading());
    const TF_RTSUnit* record = GetRecord();
    const std::uint32_t now = Now();
    // StartExhaust stamps engineSoundTime when it plays the start sound, so at 1500 ms after it
    // the loop still waits and at 1501 ms it may begin. The unsigned difference stays right when
    // the millisecond counter wraps. A negative idsndMotor means the unit has no loop.
    if (driving && engineSound == -1 && record && record->idsndMotor >= 0 &&
        now - static_cast<std::uint32_t>(engineSoundTime) > kEngineRestartMs) {
        const int handle = sounds.StartLoop(record->idsndMotor, GetPositionVector(), kEngineSoundArgument);
        // Zero and negative results are folded into -1, the one value the other tests know as
        // silent. After a failed start the next call simply tries again.
        engineSound = handle > 0 ? handle : -1;
    }
    if (engineSound == -1) return;
    // Reached only with a loop running, so the stop sound plays once per stop and not on each call
    // while the vehicle stands.
    if (!driving) {
        sounds.StopLoop(engineSound);
        engineSound = -1;
        sounds.PlaySound3D(41, GetPositionVector());
    } else {
        sounds.MoveLoop(engineSound, GetPositionVector(), kEngineSoundArgument, 0.0f);
    }
}

void C_RTSVehicleUnit::StopEngineSound() {
    if (engineSound != -1) RTSUnitSounds::Sounds().StopLoop(engineSound);
    engineSound = -1;
}

// previousSpeed is the speed before the current step: exhaust starts on the change from exactly
// zero to moving, forwards or backwards, and not again while the vehicle keeps rolling.
void C_RTSVehicleUnit::UpdateDriveEffects(float previousSpeed) {
    if (C_Config::GetInstancePtr()->TEXTURE_QUALITY != 1) return;
    if (previousSpeed == 0.0f && m_speed != 0.0f) StartExhaust();
    UpdateTraces();
    if (m_speed != 0.0f && GetPart(vehicleparts::CHASSIS)) {
        const float top = GetMaxSpeed();
        // Strength runs from just over 0.5 at a crawl to 10 at top speed; half speed gives 0.5 *
        // 9.5 + 0.5 = 5.25. Without a positive top speed the ratio is taken as 1, which avoids a
        // division by zero.
        const float strength = (top > 0.0f ? std::fabs(m_speed) / top : 1.0f) * 9.5f + 0.5f;
        RTSVehicleEffects::Effects().StirWeather(PartWorldPosition(vehicleparts::CHASSIS), 2.5f, strength);
    }
}

// Each pipe is a pair of neighbouring parts, start and end, and the smoke points from the first to
// the second. A pipe that lacks either part is skipped and its stored handle is left alone.
void C_RTSVehicleUnit::StartExhaust() {
    IRTSVehicleEffects& effects = RTSVehicleEffects::Effects();
    for (int pipe = 0; pipe < 2; ++pipe) {
        const int start = vehicleparts::EXHAUST0_START + 2 * pipe, end = start + 1;
        if (!GetPart(start) || !GetPart(end)) continue;
        const vector3<float> from = PartWorldPosition(start);
        vector3<float> along = PartWorldPosition(end) - from;
        const float length = along.Length();
        // When both ends coincide there is no direction to normalise, so the smoke goes straight
        // up.
        along = length > 0.0f ? along * (1.0f / length) : vector3<float>{0.0f, 1.0f, 0.0f};
        exhaustEffect[pipe] = effects.StartEffect(0, from, along, -1);
        // The id is kept beside the handle so that FollowEffects and ReleaseEffects can tell
        // whether the handle still belongs to this pipe.
        exhaustEffectCheck[pipe] = exhaustEffect[pipe] >= 0 ? effects.GetEffectId(exhaustEffect[pipe]) : -1;
    }
    // Static guns get no start sound, and engineSoundTime is not stamped for them here.
    if (!IsStaticGunType(m_unitType)) {
        RTSUnitSounds::Sounds().PlaySound3D(40, GetPositionVector());
        engineSoundTime = static_cast<std::int32_t>(Now());
    }
}

// Keeps muzzle flashes and exhaust smoke attached to their moving parts. Handles that have
// finished, or that now hold an effect with another id, are forgotten without a stop call, since
// stopping one could end somebody else's effect.
void C_RTSVehicleUnit::FollowEffects() {
    IRTSVehicleEffects& effects = RTSVehicleEffects::Effects();
    for (T_WeaponControl& control : weaponControls) {
        for (T_WeaponBarrel& barrel : control.barrels) {
            if (barrel.flashEffect < 0) continue;
            if (effects.IsEffectFinished(barrel.flashEffect) ||
                effects.GetEffectId(barrel.flashEffect) != barrel.flashEffectCheck) {
                barrel.flashEffect = -1;
            } else if (GetPart(barrel.muzzlePart)) {
                effects.MoveEffect(barrel.flashEffect, PartWorldPosition(barrel.muzzlePart));
            }
        }
    }
    for (int pipe = 0; pipe < 2; ++pipe) {
        if (exhaustEffect[pipe] < 0) continue;
        if (effects.IsEffectFinished(exhaustEffect[pipe])) {
            if (C_Config::GetInstancePtr()->PRUEBAS)
                C_Log::GetInstancePtr()->LogNormal(LOG_OUT_FILE, "----------------->> Finalizando Humo%d unidad%d, id Efecto %d", pipe,
                            GetId(), exhaustEffect[pipe]);
            exhaustEffect[pipe] = -1;
        } else if (effects.GetEffectId(exhaustEffect[pipe]) == exhaustEffectCheck[pipe]) {
            // Only the position is passed on; the direction given when the smoke started is not
            // sent again.
            effects.MoveEffect(exhaustEffect[pipe], PartWorldPosition(vehicleparts::EXHAUST0_START + 2 * pipe));
        } else {
            exhaustEffect[pipe] = -1;
        }
    }
}

// Can be called repeatedly: every handle it stops is reset or removed, so a second call finds
// nothing left to stop.
void C_RTSVehicleUnit::ReleaseEffects() {
    IRTSVehicleEffects& effects = RTSVehicleEffects::Effects();
    for (int pipe = 0; pipe < 2; ++pipe) {
        // Smoke is stopped only while the id still matches; otherwise the handle is just dropped.
        if (exhaustEffect[pipe] >= 0 && effects.GetEffectId(exhaustEffect[pipe]) == exhaustEffectCheck[pipe]) {
            if (C_Config::GetInstancePtr()->PRUEBAS)
                C_Log::GetInstancePtr()->LogNormal(LOG_OUT_FILE, "----------------->> Finalizando Humo%d unidad%d, id Efecto %d", pipe,
                            GetId(), exhaustEffect[pipe]);
            effects.StopEffect(exhaustEffect[pipe]);
        }
        exhaustEffect[pipe] = -1;
    }
    for (std::int32_t handle : dustEffects)
        if (handle >= 0) effects.StopEffect(handle);
    dustEffects.clear();
    StopEngineSound();
    // This handle uses 0 for no loop, unlike engineSound, where -1 has that meaning.
    if (wreckFireSound > 0) RTSUnitSounds::Sounds().StopLoop(wreckFireSound);
    wreckFireSound = 0;
}

// ---- Dust and traces

vector3<float> C_RTSVehicleUnit::WheelContactPoint(int part, int pair) const {
    vector3<float> p = PartWorldPosition(part);
    const std::vector<float>& radii = GetTypeData().wheelRadii;
    p.y -= pair >= 0 && static_cast<std::size_t>(pair) < radii.size() ? radii[static_cast<std::size_t>(pair)] : 0.0f;
    return p;
}

// The order matters: CreateDustEmitters stores one handle per point and UpdateDust matches them by
// index. Tracks come first, then wheels, left before right in each pair.
std::vector<vector3<float>> C_RTSVehicleUnit::DustPoints() const {
    std::vector<vector3<float>> points;
    for (int track = 0; track < 2; ++track) {
        const int front = vehicleparts::LEFT_TRACK_FRONT + 2 * track, rear = front + 1;
        if (!GetPart(front) || !GetPart(rear)) continue;
        const vector3<float> from = PartWorldPosition(front);
        const vector3<float> line = PartWorldPosition(rear) - from;
        const float length = line.Length();
        // Points lie 2 units apart from front to rear: a track of length 5 gets them at 0, 2 and
        // 4. With length 0 the loop runs once and yields the front point without dividing.
        for (float s = 0.0f; s <= length; s += 2.0f) points.push_back(length > 0.0f ? from + line * (s / length) : from);
    }
    const TF_RTSUnit* record = GetRecord();
    const bool tracked = GetPart(vehicleparts::LEFT_TRACK) != nullptr;
    // A tracked vehicle adds one wheel pair if swRuedasdir is set and none otherwise. Without a
    // left track the number comes from nruedas, limited by ClampWheelPairs.
    int pairs = tracked ? (record && record->swRuedasdir ? 1 : 0) : vehicleparts::ClampWheelPairs(record ? record->nruedas : 0);
    for (int pair = 0; pair < pairs; ++pair) {
        for (int side : {vehicleparts::LEFT_WHEEL, vehicleparts::RIGHT_WHEEL})
            if (GetPart(side + pair)) points.push_back(WheelContactPoint(side + pair, pair));
    }
    return points;
}

// All emitters are started once and paused straight away, so a standing vehicle raises no dust and
// UpdateDust only has to resume and move them.
void C_RTSVehicleUnit::CreateDustEmitters() {
    dustEffects.clear();
    IRTSVehicleEffects& effects = RTSVehicleEffects::Effects();
    const vector3<float> up{0.0f, 1.0f, 0.0f};
    // One entry per point, kept in step with the points however many started.
    for (const vector3<float>& point : DustPoints()) dustEffects.push_back(effects.StartEffect(1, point, up, -1));
    StopDust();
}

void C_RTSVehicleUnit::UpdateDust() {
    // Written as a negated comparison, so a speed that is not a number also ends in StopDust.
    // Reversing counts like driving forwards.
    if (!(std::fabs(m_speed) > kDustSpeed) || !C_Config::GetInstancePtr()->RENDER_DUST || IsDestroyed()) {
        StopDust();
        return;
    }
    IRTSVehicleEffects& effects = RTSVehicleEffects::Effects();
    const std::vector<vector3<float>> points = DustPoints();
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    const float water = map->GetWaterHeight();
    const vector3<float> up{0.0f, 1.0f, 0.0f};
    // Both lists bound the loop, because the parts present now may give a different number of
    // points than when the emitters were made.
    for (std::size_t i = 0; i < points.size() && i < dustEffects.size(); ++i) {
        if (dustEffects[i] < 0) continue;
        const vector3<float>& p = points[i];
        // The point must be below the water level and over a cell marked as under water; a low
        // point on dry ground still raises dust.
        if (p.y < water && map->IsUnderWater(static_cast<int>(p.x), static_cast<int>(p.z))) {
            effects.PauseEffect(dustEffects[i], true);
            // Duration 0 lets the effect run its own length, so its handle is not kept. A new one
            // starts at this point on each call while it stays in the water.
            effects.StartEffect(2, points[i], up, 0);
        } else {
            effects.PauseEffect(dustEffects[i], false);
            effects.MoveEffect(dustEffects[i], points[i]);
        }
    }
    dustRunning = true;
}

// Pauses and keeps the handles, so UpdateDust can resume the same emitters later; ReleaseEffects
// is what really stops them.
void C_RTSVehicleUnit::StopDust() {
    IRTSVehicleEffects& effects = RTSVehicleEffects::Effects();
    for (std::int32_t handle : dustEffects)
        if (handle >= 0) effects.PauseEffect(handle, true);
    dustRunning = false;
}

// Joins the strip's previous point to this one and then remembers this one. On a strip marked with
// kNoTracePoint the first call draws nothing and only sets the start. Strips 0 and 1 are tracks, 2
// and 3 wheels.
void C_RTSVehicleUnit::LayTrace(int strip, int texture, const vector3<float>& point) {
    const float heading = GetHeading();
    T_TracePoint& last = traceLast[strip];
    if (last.point.x != kNoTracePoint)
        RTSVehicleEffects::Effects().AddTraceSegment(strip, texture, last.point, last.angle, point, heading, 0.25f);
    last.point = point;
    last.angle = heading;
}

void C_RTSVehicleUnit::UpdateTraces() {
    if (!C_Config::GetInstancePtr()->RENDER_VEHICLE_TRACES) return;
    const std::uint32_t now = Now();
    // traceTime moves on only when a step passes both tests, so time spent too slow counts towards
    // the next step.
    if (now - traceTime < kTraceStepMs || std::fabs(m_speed) < kTrackTraceSpeed) return;
    traceTime = now;
    for (int track = 0; track < 2; ++track) {
        const int front = vehicleparts::LEFT_TRACK_FRONT + 2 * track;
        if (!GetPart(front) || !GetPart(front + 1)) continue;
        // A track is traced by the midpoint between its front and rear parts.
        LayTrace(track, 23, (PartWorldPosition(front) + PartWorldPosition(front + 1)) * 0.5f);
    }
    const TF_RTSUnit* record = GetRecord();
    const bool wheels = !GetPart(vehicleparts::LEFT_TRACK) || (record && record->swRuedasdir);
    if (!wheels) return;
    // Slower than 0.4 has already returned above, so the gap is made only between 0.4 and 0.8.
    // Tracks have no such reset: their next segment starts from the last stored point.
    if (std::fabs(m_speed) < kWheelTraceSpeed) {
        // A slow wheel leaves a gap in the trace.
        traceLast[2].point = traceLast[3].point = {kNoTracePoint, kNoTracePoint, kNoTracePoint};
        return;
    }
    if (GetPart(vehicleparts::LEFT_WHEEL)) LayTrace(2, 24, WheelContactPoint(vehicleparts::LEFT_WHEEL, 0));
    if (GetPart(vehicleparts::RIGHT_WHEEL)) LayTrace(3, 24, WheelContactPoint(vehicleparts::RIGHT_WHEEL, 0));
}

// ---- Destruction and the wreck

bool C_RTSVehicleUnit::Destroy(bool fromDamage) {
    if (IsDestroyed()) return true;
    headingChanged = false;
    if (!C_RTSTerrainUnit::Destroy(fromDamage)) return false;
    const bool floating = IsInWater();
    // A hull in water starts with its own smoothing values, which ControlDead changes from then
    // on.
    if (floating) {
        orientationSmoothing = 5.0f;
        heightSmoothing = 0.0015f;
    }
    if (commanderFigure) commanderFigure->Show(false);
    ShowWreckModel();
    IRTSVehicleEffects& effects = RTSVehicleEffects::Effects();
    CRandomizer& random = GetRandomizer();
    const vector3<float> at = GetPositionVector();
    T_ExplosionRequest blast;
    blast.position = at;
    // On water the blast sits 0.1 above the surface, whatever the height of the hull.
    if (floating) blast.position.y = C_Mapa::GetInstancePtr()->GetWaterHeight() + 0.1f;
    blast.kind = 15;
    blast.unit = this;
    effects.CreateExplosion(blast);
    const TF_RTSUnit* record = GetRecord();
    const int group = record ? record->idPEGroup : fixeddata::kDefaultDebrisGroup;
    const vector3<float> up{0.0f, 1.0f, 0.0f};
    effects.ThrowDebris(10, group, at + vector3<float>{0.0f, 1.5f, 0.0f}, up, kPi, 12.0f, 3.0f);
    // Three fires are scattered up to 1.5 units from the centre along x and z. Their handles
    // aren't kept, since the duration ends them.
    for (int fire = 0; fire < 3; ++fire) {
        const vector3<float> p{at.x + random.GetRandomFloat(-1.5f, 1.5f), at.y + 0.5f,
                               at.z + random.GetRandomFloat(-1.5f, 1.5f)};
        effects.StartEffect(30, p, up, static_cast<std::int32_t>(kWreckFireMs));
    }
    IRTSUnitSounds& sounds = RTSUnitSounds::Sounds();
    wreckFireSound = sounds.StartLoop(random.Mix() % 2u == 0u ? 30 : 31, at, 1.0f);
    // The loop outlasts the fires by 750 ms; ControlDead ends it, or ReleaseEffects if that comes
    // first.
    wreckFireSoundUntil = C_RTSBaseUnit::Now() + kWreckFireSoundMs;
    StopEngineSound();
    ThrowOffFigures();
    StopDust();
    m_speed = 0.0f;
    wreckHandedOver = IsWreckBlocking();
    if (wreckHandedOver) {
        // The wreck blocks the way: it goes after a while.
        if (RTSObjectManager::IsCreated())
            RTSObjectManager::GetInstancePtr()->GetWreckManager().AddWreck(this);
        else
            SetWreckPending(true);
        // Smoke puffs belong to blocking wrecks: the first is due one to three seconds from now
        // and none come after 15 seconds. A wreck that closes nothing leaves both times untouched.
        wreckSmokeUntil = static_cast<std::int32_t>(C_RTSBaseUnit::Now() + kWreckFireMs);
        wreckSmokeNext = static_cast<std::int32_t>(C_RTSBaseUnit::Now() + 1000u + random.GetRandomInt(0, 2000));
    }
    return true;
}

// Swaps the live model for the destroyed one. Without an object manager, a master or a destroyed
// model it returns early and the live model stays on show.
void C_RTSVehicleUnit::ShowWreckModel() {
    if (!RTSObjectManager::IsCreated()) return;
    const T_UnitMaster* master = RTSObjectManager::GetInstancePtr()->GetUnitMaster(GetModelNumber());
    if (!master || !master->destModel) return;
    // Must be read before the part tables are cleared below, or the turret's angle is lost.
    const float turretYaw = GetPart(vehicleparts::TURRET) ? GetPartAngles(vehicleparts::TURRET).y : 0.0f;
    // The live model goes without the unit being dropped: the wreck stays in the battle.
    modelmasters::RemoveFromScene(m_model.get(), m_scene);
    m_scene = nullptr;
    m_model = modelmasters::CloneModel(*master->destModel);
    // These pointers lead into the model just replaced, so all of them go, the track meshes
    // included, before anything looks up a part again.
    std::fill(m_parts.begin(), m_parts.end(), nullptr);
    std::fill(m_partAngles.begin(), m_partAngles.end(), vector3<float>{});
    leftTrackMesh = rightTrackMesh = nullptr;
    m_presentParts.clear();
    wreckShown = true;
    // After a failed clone the unit goes on with no model and no parts, so later code has to test
    // m_model, as ControlDead does.
    if (!m_model) {
        ZR_LOG(LOG_LEVEL_NORMAL, "C_RTSVehicleUnit::Destroy", "The wreck of model %d did not load.", GetModelNumber());
        return;
    }
    m_parts[0] = m_model.get();
    FollowTerrain(true);
    // On land the hull takes its target orientation at once. In water it keeps the current one,
    // leaving the change to SmoothHull.
    if (!IsInWater()) hullOrientation = hullTargetOrientation;
    m_model->SetRotation(hullOrientation);
    m_model->SetPosition(GetPositionVector());
    if (CDynamicObject* turret = m_model->FindChild("Torreta")) {
        m_parts[vehicleparts::TURRET] = turret;
        // The wreck's turret points where the live one did.
        const float s = std::sin(-turretYaw * 0.5f), c = std::cos(-turretYaw * 0.5f);
        // A rotation about the vertical axis, built from the sine and cosine of half the negated
        // yaw: a yaw of 1.5708 gives y = -0.7071 and w = 0.7071.
        _TQUATERNION turn;
        turn.x = 0.0f, turn.y = s, turn.z = 0.0f, turn.w = c;
        turret->Rotate(turn);
        m_partAngles[vehicleparts::TURRET].y = turretYaw;
    }
    for (std::size_t i = 0; i < m_parts.size(); ++i)
        if (m_parts[i]) m_presentParts.push_back(static_cast<std::int32_t>(i));
    UpdateOrientation();
    m_scene = modelmasters::AddToScene(m_model.get());
}

// Marks the closed cells in a square around the wreck and counts their connected groups. Two
// separate groups mean there is a way between obstacles that the wreck may close; a single group,
// however large, means false.
bool C_RTSVehicleUnit::IsWreckBlocking() const {
    const TF_RTSUnit* record = GetRecord();
    // The longer dimension is cut to whole cells and widened by 10: 3.2 by 6.8 gives 16, so the
    // square reaches from 8 cells before the centre to 7 after it.
    const int side = static_cast<int>(std::max(record ? record->dimx : 1.0f, record ? record->dimz : 1.0f)) + 10;
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    const T_MpPto centre = GetCell();
    const int x0 = centre.x - side / 2, z0 = centre.z - side / 2;
    const C_Mapa::T_Footprint footprint = GetFootprint();
    // The square's cells that stop a vehicle: off the map, impassable, or holding another wreck.
    std::vector<std::uint8_t> closed(static_cast<std::size_t>(side * side), 0);
    int count = 0;
    for (int dz = 0; dz < side; ++dz) {
        for (int dx = 0; dx < side; ++dx) {
            const int x = x0 + dx, z = z0 + dz;
            bool shut = !map->IsValidCell(x, z);
            if (!shut) {
                std::vector<CRTSBaseObject*> units;
                map->GetCell(x, z)->GetUnits(&units);
                // This unit is left out, since its own wreck would otherwise count as an obstacle
                // beside itself.
                for (const CRTSBaseObject* o : units) {
                    const C_RTSBaseUnit* u = o->AsBaseUnit();
                    if (u && u != this && u->IsVehicleUnit() && u->IsDestroyed()) shut = true;
                }
                if (!shut)
                    shut = !map->IsCellPassable(x, z, false, this, true, false, footprint.waterIsPassable);
            }
            if (shut) {
                closed[static_cast<std::size_t>(dz * side + dx)] = 1;
                ++count;
            }
        }
    }
    // Two groups need at least two closed cells, so the search is skipped below that.
    if (count < 2) return false;
    // Groups of closed cells joined through their eight neighbours.
    std::vector<int> stack;
    int groups = 0;
    for (int start = 0; start < side * side; ++start) {
        // Cell values are 0 for open, 1 for closed and not yet reached, 2 for closed and already
        // in a group.
        if (closed[static_cast<std::size_t>(start)] != 1) continue;
        // Closed cells at (0,0), (1,1) and (5,5) give true: the first two touch diagonally and
        // form one group, and (5,5) then opens the second.
        if (++groups > 1) return true;
        stack.push_back(start);
        closed[static_cast<std::size_t>(start)] = 2;
        while (!stack.empty()) {
            const int cell = stack.back();
            stack.pop_back();
            const int cx = cell % side, cz = cell / side;
            // Rows and columns are clamped separately; otherwise a cell at the right edge would
            // join the first cell of the next row.
            for (int nz = std::max(0, cz - 1); nz <= std::min(side - 1, cz + 1); ++nz)
                for (int nx = std::max(0, cx - 1); nx <= std::min(side - 1, cx + 1); ++nx) {
                    std::uint8_t& c = closed[static_cast<std::size_t>(nz * side + nx)];
                    if (c == 1) {
                        // Marked when pushed, not when popped, so no cell enters the stack twice.
                        c = 2;
                        stack.push_back(nz * side + nx);
                    }
                }
        }
    }
    return false;
}

void C_RTSVehicleUnit::ControlDead(std::uint32_t elapsedMs) {
    UpdateEntrench();
    // Comes before the visibility test below, so the fire loop ends on time even when the wreck is
    // hidden. The signed difference also holds across a wrap of the clock.
    if (wreckFireSound > 0 && static_cast<std::int32_t>(C_RTSBaseUnit::Now() - wreckFireSoundUntil) >= 0) {
        RTSUnitSounds::Sounds().StopLoop(wreckFireSound);
        wreckFireSound = 0;
    }
    // A hidden wreck skips the rest, smoke included; a unit without a model carries on.
    if (m_model && !m_model->IsVisibleFlag()) return;
    C_RTSTerrainUnit::ControlDead(elapsedMs);
    if (IsInWater()) {
        orientationSmoothing = 1.5f;
        // Grows by about a fifth per second, compounding each frame: a frame of 0.05 seconds
        // multiplies it by 1.01.
        heightSmoothing *= 1.0f + 0.2f * frameSeconds;
    }
    SmoothHull();
    FinishFigureImpacts();
    UpdateWreckSmoke();
}

void C_RTSVehicleUnit::UpdateWreckSmoke() {
    if (!IsDestroyed()) return;
    const std::uint32_t now = C_RTSBaseUnit::Now();
    // A puff is made only after wreckSmokeNext and before wreckSmokeUntil; signed differences keep
    // both tests right across a clock wrap.
    if (static_cast<std::int32_t>(now - static_cast<std::uint32_t>(wreckSmokeUntil)) >= 0 ||
        static_cast<std::int32_t>(now - static_cast<std::uint32_t>(wreckSmokeNext)) <= 0)
        return;
    CRandomizer& random = GetRandomizer();
    // About two times in three the next puff waits 2 to 4 seconds, otherwise 150 to 350 ms, so
    // smoke comes in irregular bursts.
    wreckSmokeNext = static_cast<std::int32_t>(now + (random.Mix() % 3u != 0u ? random.GetRandomInt(2000, 4000)
                                                                             : random.GetRandomInt(150, 350)));
    const vector3<float>& at = GetPositionVector();
    const vector3<float> puff{at.x + random.GetRandomFloat(-1.5f, 1.5f), at.y, at.z + random.GetRandomFloat(-1.5f, 1.5f)};
    IRTSVehicleEffects& effects = RTSVehicleEffects::Effects();
    T_ExplosionRequest smoke;
    smoke.position = puff;
    smoke.kind = 14;
    smoke.unit = this;
    effects.CreateExplosion(smoke);
    const TF_RTSUnit* record = GetRecord();
    // The remainder 0 to 6 selects debris kinds 2 to 8; the sound below is picked the same way
    // from 2 to 4.
    effects.ThrowDebris(2 + static_cast<int>(random.Mix() % 7u), record ? record->idPEGroup : fixeddata::kDefaultDebrisGroup,
                        puff + vector3<float>{0.0f, 1.5f, 0.0f}, vector3<float>{0.0f, 1.0f, 0.0f}, kPi, 12.0f, 3.0f);
    RTSUnitSounds::Sounds().PlaySound3D(2 + static_cast<int>(random.Mix() % 3u), puff);
}
