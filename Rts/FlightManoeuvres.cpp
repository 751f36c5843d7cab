// An aircraft's manoeuvres: take-off, leaving the battle, the attack runs, the intercept and the
// flight to a point. Each lays a short leg and joins it to the route from where the aircraft is.
#include <cmath>

#include "Comun/Geometry.h"
#include "Engine/Effects/VisualFXManager.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/AirUnit.h"
#include "Rts/BattleUnits.h"
#include "Rts/Mapa.h"
#include "Rts/UnitAIModel.h"
#include "Rts/UnitSounds.h"
#include "Services/Log.h"

namespace {

// Voice and effect numbers go unchanged to the sound and visual effect managers. The two fighter
// values are the ends of a range, while the take-off voice is passed as both ends of its own.
constexpr int kVoiceEnemyTakeOff = 410;
constexpr int kVoiceFighterLeavesFirst = 730;
constexpr int kVoiceFighterLeavesLast = 732;
constexpr int kEngineEffect = 24;
// How far ahead of an enemy aircraft a fighter aims its intercept.
constexpr float kInterceptLead = 60.0f;
// A fighter's strafing dive: from this far before the target (m) at this height over it, down to
// this far before it at this height.
constexpr float kStrafeStart = 700.0f, kStrafeStartHeight = 250.0f;
// From 700 m out at 250 m to 80 m out at 40 m the dive loses 210 m over 620 m, a descent of about
// 19 degrees.
constexpr float kStrafeEnd = 80.0f, kStrafeEndHeight = 40.0f;

vector3<float> ManoeuvreObjectPosition(const CRTSBaseObject& object) {
    vector3<float> p;
    object.GetPosition(&p.x, &p.y, &p.z);
    return p;
}

// Takes the vector by value and returns it at unit length; one with no length to normalise becomes
// +z, so a leg laid to the aircraft's own position still has a direction.
vector3<float> ManoeuvreDirection(vector3<float> v) {
    Normalize(v, vector3<float>{0.0f, 0.0f, 1.0f});
    return v;
}

float ManoeuvreGround(const vector3<float>& p) { return C_Mapa::GetInstancePtr()->GetTerrainHeight(p.x, p.z); }

// The run's heading on the ground plane.
vector3<float> ManoeuvreHeading(const SplineNode<3>& target) {
    // Dropping y before normalising keeps the result one metre long on the ground plane, so the
    // path shapes can multiply it by a distance in metres even for a steep approach.
    return ManoeuvreDirection(vector3<float>{target.direction.x, 0.0f, target.direction.z});
}

}  // namespace

// Puts a new leg on the live route. The restart comes first because JoinPath connects from the
// route's last node, and the mapping comes last because JoinPath edits nodes only. Callers must
// set m_phaseDistance after this call: it is measured on the new route, whose distance starts
// again at 0.
void C_RTSAirUnit::ApplyLeg(const Spline<3>& leg) {
    RestartPathHere(m_path);
    JoinPath(m_path, leg);
    m_path.RecalculateMapping();
    m_pathDistance = 0.0f;
}

// Puts a waiting aircraft in the air over its base and routes it towards the map centre; one
// already flying is left alone. A position given beforehand (m_placed) is used once: the flag is
// cleared at the end, so a later take-off starts from the base point again unless it is set anew.
void C_RTSAirUnit::TakeOff() {
    if (m_inAir) return;
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    const float centreX = static_cast<float>(map->GetSizeX()) * 0.5f, centreZ = static_cast<float>(map->GetSizeZ()) * 0.5f;
    if (!m_placed) SetPosition(GetBasePoint());
    const float lift = m_unitType == UNIT_TYPE_BOMBER_TACTICAL                                          ? 300.0f
                       : m_unitType == UNIT_TYPE_BOMBER_LEVEL || m_unitType == UNIT_TYPE_AIR_TRANSPORT ? 100.0f
                                                                                                        : 200.0f;
    SetPosition(m_position + vector3<float>{0.0f, lift, 0.0f});
    const float radius = GetTurnRadius();
    const vector3<float> here = m_position;
    // JoinPath does nothing on an empty route, so the new one needs this first node before the leg
    // can be joined.
    m_path.m_nodes.clear();
    m_path.m_nodes.emplace_back(here + vector3<float>{0.0f, lift, 0.0f},
                                ManoeuvreDirection({centreX - here.x, -here.y, centreZ - here.z}), radius, radius);
    // Only the offset's x and z count; the height is fixed at 200. On a 4000 by 4000 map an offset
    // of (50, 0, -30) gives the point (2050, 200, 1970).
    const vector3<float> offset = GetSquadronOffset(GetId());
    const vector3<float> point{centreX + offset.x, 200.0f, centreZ + offset.z};
    Spline<3> leg;
    leg.m_nodes.emplace_back(point, ManoeuvreDirection(point - here), radius, radius);
    // This reference points into the route's node vector and is good only until JoinPath changes
    // it, so the logging has to stay ahead of the join.
    const vector3<float>& last = m_path.m_nodes.back().position;
    C_Log::GetInstancePtr()->LogNormal(LOG_OUT_FILE, "Tamaño path original:  %d\n", static_cast<int>(m_path.m_nodes.size()));
    C_Log::GetInstancePtr()->LogNormal(LOG_OUT_FILE, "m_path.back():  %g, %g, %g\n", static_cast<double>(last.x),
                                       static_cast<double>(last.y), static_cast<double>(last.z));
    JoinPath(m_path, leg);
    m_path.RecalculateMapping();
    m_pathDistance = 0.0f;

    // The model faces along the route: its axes become side, up and forward.
    vector3<float> forward = GetPathDirection(0.0f);
    forward.SafeNormalize();
    // The side axis is level, so the aircraft starts without bank: forward (0, 0, 1) gives side
    // (1, 0, 0), and the cross product then gives up (0, 1, 0).
    const vector3<float> side = ManoeuvreDirection({forward.z, 0.0f, -forward.x});
    const vector3<float> up = ManoeuvreDirection(Cross(forward, side));
    m_rotation = QuaternionFromAxes(side, up, forward);
    if (m_model) m_model->SetRotation(m_rotation);

    if (!IsPlayerUnit()) RTSUnitSounds::Sounds().PlayVoice(kVoiceEnemyTakeOff, kVoiceEnemyTakeOff, m_position);
    m_flightPhase = ACTION_ROUTE;
    m_phaseDistance = m_path.GetMaxParameter();
    m_speed = GetMaxSpeed() * 0.7f;
    m_inAir = true;
    SetState(UNIT_STATE_IDLE);
    Show(true);
    m_fadingIn = true;
    m_fadeRate = 0.4f;
    // Shown at zero opacity with the fade already switched on, so the aircraft does not pop into
    // view.
    SetOpacity(0.0f);
    // Sent once route, phase, speed and state are set, so a handler finds the aircraft fully
    // airborne.
    PostEvent(AI::Event(AI::Event::TAKEN_OFF, this));
    if (m_hasEngineEffects) StartEngineEffects();
    m_placed = false;
}

// Sends the aircraft to a point 300 m above its base; nothing here puts it on the ground. A parked
// aircraft ignores the call.
void C_RTSAirUnit::Land() {
    if (m_flightPhase == ACTION_PARKED) return;
    const vector3<float> p = GetPathPosition(m_pathDistance);
    const vector3<float> base = GetBasePoint();
    Spline<3> leg;
    leg.m_nodes.emplace_back(base + vector3<float>{0.0f, 300.0f, 0.0f}, ManoeuvreDirection(base - p), 0.0f, 0.0f);
    ApplyLeg(leg);
    m_flightPhase = ACTION_LEAVING;
    // The leaving phase ends 500 m short of the route's end: on a 3000 m route, at 2500 m.
    m_phaseDistance = m_path.GetMaxParameter() - 500.0f;
    if (IsPlayerUnit() && m_unitType == UNIT_TYPE_FIGHTER)
        RTSUnitSounds::Sounds().PlayVoice(kVoiceFighterLeavesFirst, kVoiceFighterLeavesLast, m_position);
}

// Lays the run that suits the unit type against m_target, which must be set beforehand; a fighter
// also needs m_targetObject. The headings passed on need not be level or of unit length, since the
// path shapes flatten and normalise them.
void C_RTSAirUnit::LayAttackRun() {
    const vector3<float> p = GetPathPosition(m_pathDistance);
    if (m_unitType == UNIT_TYPE_BOMBER_TACTICAL) {
        vector3<float> v = m_target - p;
        // Too close to dive straight: the run turns a quarter to the left.
        if (2.0f * GetTurnRadius() > v.Length()) {
            // Swapping the components turns the heading on the ground plane: (0, 0, 1) becomes
            // (-1, 0, 0).
            v = vector3<float>{-v.z, 0.0f, v.x};
            v.SafeNormalize();
        }
        ArcLengthSpline<3> leg;
        LayDivePath(SplineNode<3>(m_target, v, 0.0f, 0.0f), leg);
        leg.RecalculateMapping();
        ApplyLeg(leg);
        m_flightPhase = ACTION_ATTACK;
        // Counted from the end, because the number of connecting nodes in front varies. The last
        // three nodes are the one over the target, the pull-out and the climb away, so the attack
        // phase ends over the target.
        m_phaseDistance = m_path.DistanceToNode(static_cast<unsigned>(m_path.m_nodes.size()) - 3u);
        return;
    }
    if (m_unitType == UNIT_TYPE_BOMBER_LEVEL || m_unitType == UNIT_TYPE_AIR_TRANSPORT) {
        vector3<float> heading = m_target - p;
        // An ordered approach angle serves one run and is then cleared, so the next run heads
        // straight for its target. It is measured from +x towards +z: 0 flies along +x, a quarter
        // turn along +z.
        if (m_approachAngle != kNoAngle) {
            heading = {std::cos(m_approachAngle), 0.0f, std::sin(m_approachAngle)};
            m_approachAngle = kNoAngle;
        }
        ArcLengthSpline<3> leg;
        const SplineNode<3> target(m_target, heading, 0.0f, 0.0f);
        if (m_unitType == UNIT_TYPE_BOMBER_LEVEL)
            LayBombingPath(target, leg);
        else
            LayDropPath(target, leg);
        ApplyLeg(leg);
        m_flightPhase = ACTION_RUN_IN;
        // The node before the run's far end: the run-in phase ends where the level stretch begins,
        // ahead of the target.
        m_phaseDistance = m_path.DistanceToNode(static_cast<unsigned>(m_path.m_nodes.size()) - 2u);
        return;
    }
    // A fighter sent at something on the ground strafes it; its run ends past the target, where
    // the next one is laid.
    if (m_unitType == UNIT_TYPE_FIGHTER && m_targetObject.Get() && !RTSCasts::GetAirUnit(m_targetObject.Get())) {
        vector3<float> heading = m_target - p;
        heading.y = 0.0f;
        ArcLengthSpline<3> leg;
        LayStrafingPath(SplineNode<3>(m_target, heading, 0.0f, 0.0f), leg);
        ApplyLeg(leg);
        m_flightPhase = ACTION_ATTACK;
        m_phaseDistance = m_path.GetMaxParameter();
        return;
    }
    // No run fits, as for a fighter without a target object or with an aircraft as its target:
    // route and phase stay as they are.
    m_pathDistance = 0.0f;
}

void C_RTSAirUnit::LayStrafingPath(SplineNode<3> target, ArcLengthSpline<3>& output) const {
    const float g = ManoeuvreGround(target.position);
    const vector3<float> h = ManoeuvreHeading(target);
    const vector3<float>& t = target.position;
    const float r = GetTurnRadius();
    // Heights count from the ground under the target, not from the terrain below each point;
    // RaiseAboveTerrain later deals with hills along the way.
    auto at = [&](float ahead, float height) {
        vector3<float> p = t + h * ahead;
        p.y = g + height;
        return p;
    };
    // The dive's line runs through the target: the guns bear on it all the way down.
    const vector3<float> a = at(-kStrafeStart, kStrafeStartHeight), b = at(-kStrafeEnd, kStrafeEndHeight);
    const vector3<float> dive = ManoeuvreDirection(b - a);
    ArcLengthSpline<3> path;
    path.m_nodes.emplace_back(a, dive, 100.0f, r);
    path.m_nodes.emplace_back(b, dive, 50.0f, 100.0f);
    path.m_nodes.emplace_back(at(300.0f, 150.0f), vector3<float>{h.x, 0.5f, h.z}, 100.0f, 50.0f);
    path.m_nodes.emplace_back(at(900.0f, 300.0f), h, r, 100.0f);
    path.RecalculateMapping();
    // Needs the mapping just calculated, because it samples the path by distance. It lifts all
    // nodes by the same amount, so the shape survives but the whole dive passes higher over the
    // target.
    RaiseAboveTerrain(path);
    // Only the nodes are handed over; a caller that measures distances on the output must
    // recalculate its mapping first.
    std::swap(output.m_nodes, path.m_nodes);
}

void C_RTSAirUnit::LayDivePath(SplineNode<3> target, ArcLengthSpline<3>& output) const {
    const float g = ManoeuvreGround(target.position);
    const vector3<float> h = ManoeuvreHeading(target);
    const vector3<float>& t = target.position;
    const float r = GetTurnRadius();
    ArcLengthSpline<3> path;
    auto at = [&](float ahead, float height) {
        vector3<float> p = t + h * ahead;
        p.y = g + height;
        return p;
    };
    // Enters level 230 m before the target at 400 m, passes over it at 100 m with the nose about
    // 63 degrees down, bottoms out near 60 m and climbs away to 350 m.
    path.m_nodes.emplace_back(at(-230.0f, 400.0f), h, 200.0f, r);
    path.m_nodes.emplace_back(at(0.0f, 100.0f), vector3<float>{h.x, -2.0f, h.z}, 50.0f, 100.0f);
    path.m_nodes.emplace_back(at(150.0f, 60.0f), vector3<float>{h.x, 0.6f, h.z}, 100.0f, 50.0f);
    path.m_nodes.emplace_back(at(500.0f, 350.0f), h, r, 100.0f);
    path.RecalculateMapping();
    RaiseAboveTerrain(path);
    std::swap(output.m_nodes, path.m_nodes);
}

namespace {

// A level run at 100 m over the ground from before the target to 250 m past it.
void ManoeuvreLevelRun(const C_RTSAirUnit& aircraft, const SplineNode<3>& target, float before,
                       ArcLengthSpline<3>& output) {
    const float g = ManoeuvreGround(target.position);
    const vector3<float> h = ManoeuvreHeading(target);
    const float r = aircraft.GetTurnRadius();
    vector3<float> a = target.position - h * before, b = target.position + h * 250.0f;
    // Both ends share one height, so the run stays level after any lift. With ground at 20 m it
    // flies at 120 m; a 50 m hill below raises a level bomber, which needs 100 m of clearance, to
    // 150 m, while a transport, needing 10 m, stays at 120 m.
    a.y = b.y = g + 100.0f;
    ArcLengthSpline<3> path;
    path.m_nodes.emplace_back(a, h, 100.0f, r);
    path.m_nodes.emplace_back(b, h, r, 100.0f);
    path.RecalculateMapping();
    aircraft.RaiseAboveTerrain(path);
    std::swap(output.m_nodes, path.m_nodes);
}

}  // namespace

void C_RTSAirUnit::LayBombingPath(SplineNode<3> target, ArcLengthSpline<3>& output) const {
    // With the 250 m past the target the bombing run is 850 m long; the drop run, starting 300 m
    // before it, is 550 m.
    ManoeuvreLevelRun(*this, target, 600.0f, output);
}

void C_RTSAirUnit::LayDropPath(SplineNode<3> target, ArcLengthSpline<3>& output) const {
    ManoeuvreLevelRun(*this, target, 300.0f, output);
}

// Engages the first enemy in the unit's list. Against an aircraft only fighters react, flying to a
// point ahead of it; m_target and the target object are not touched then.
void C_RTSAirUnit::AttackFirstEnemy() {
    CRTSBaseObject* enemy = m_mec.GetEnemy(0);
    if (!enemy) return;
    if (C_RTSAirUnit* other = RTSCasts::GetAirUnit(enemy)) {
        if (m_unitType != UNIT_TYPE_FIGHTER) return;
        const vector3<float> aim = other->GetPathPosition(other->m_pathDistance) +
                                   other->GetPathDirection(other->m_pathDistance) * kInterceptLead;
        Spline<3> leg;
        leg.m_nodes.emplace_back(aim, ManoeuvreDirection(aim - GetPathPosition(m_pathDistance)), 40.0f, GetTurnRadius());
        m_interceptTimer = 0.0f;
        ApplyLeg(leg);
        m_flightPhase = ACTION_ATTACK;
        // Measured to the route's second node, so the phase covers just the first stretch towards
        // the aim point rather than the whole way.
        m_phaseDistance = m_path.DistanceToNode(1);
        return;
    }
    // Position and target object must both be set before the run is laid, since LayAttackRun reads
    // them to choose and place it.
    m_target = ManoeuvreObjectPosition(*enemy);
    SetTargetObject(enemy);
    LayAttackRun();
}

void C_RTSAirUnit::FlyToTarget() {
    const vector3<float> p = GetPathPosition(m_pathDistance);
    Spline<3> leg;
    leg.m_nodes.emplace_back(m_target, ManoeuvreDirection(m_target - p), GetTurnRadius(), 0.0f);
    ApplyLeg(leg);
    m_flightPhase = ACTION_ROUTE;
    // The whole route belongs to this phase, unlike an attack run, where it may end at an inner
    // node.
    m_phaseDistance = m_path.GetMaxParameter();
}

bool C_RTSAirUnit::StartEngineEffects() {
    if (!CVisualFXManager::IsCreated()) return true;
    CVisualFXManager* effects = CVisualFXManager::GetInstancePtr();
    static constexpr int kEngineDummies[2] = {aircraftparts::kLeftEngineStart, aircraftparts::kRightEngineStart};
    for (int n = 0; n < 2; ++n) {
        CDynamicObject* dummy = GetPart(kEngineDummies[n]);
        int& handle = m_engineEffects[static_cast<std::size_t>(n)];
        // A handle of -1 means no effect is running. Engines that have one are skipped, so
        // repeated calls do not stack effects, and a missing part leaves -1 for a later call to
        // try again.
        if (handle != -1 || !dummy) continue;
        const vector3<float> at = dummy->GetPosition(), zero{};
        handle = effects->CreateEffect(-1, kEngineEffect, &at, &zero, &zero, &zero, &zero, 0, 0.0f, 0xFFFFFFFFu, true);
    }
    return true;
}
