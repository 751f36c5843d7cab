/*
 * Carries an aircraft from set-up through each frame of its flight. In a detailed battle Init
 * parks it hidden far below the map and gathers its nodes, guns and bombs in m_parts and the
 * weapon lists, which later steps address by fixed index. Control runs the AI and, while m_inAir
 * holds, the flight steps. The route functions read m_path by distance and shift it with a moving
 * target, so a change of target first freezes that shift into the nodes.
 */
#include "Rts/AirUnit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "Comun/FixedDataManager.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Rts/RTSControl.h"
#include "Rts/TerrainWorld.h"
#include "Rts/UnitAIModel.h"
#include "Services/Log.h"

namespace {

vector3<float> AirUnitObjectPosition(const CRTSBaseObject& object) {
    vector3<float> p;
    object.GetPosition(&p.x, &p.y, &p.z);
    return p;
}

// A child of the node by name, depth first; null without a node.
CDynamicObject* AirUnitFind(CDynamicObject* node, const char* name) { return node ? node->FindChild(name) : nullptr; }

std::string AirUnitNodeName(std::string_view prefix, int index) {
    char digits[8];
    std::snprintf(digits, sizeof(digits), "%02d", index);
    return std::string(prefix) + digits;
}

}  // namespace

C_RTSAirUnit::C_RTSAirUnit() : C_RTSBaseUnit(UNIT_CLASS_AIR) {}

// A pool of the battle AI must not keep an aircraft that is gone.
C_RTSAirUnit::~C_RTSAirUnit() { RTSTerrainWorld::Get()->AirOrNavalUnitLeft(this); }

float C_RTSAirUnit::GetTurnRadius() const { return m_record ? m_record->radiorot : 0.0f; }

// ---- Set-up

bool C_RTSAirUnit::Init(int id, int model, TF_RTSUnit* record, const vector3<float>& position,
                        const T_UnitInitValues& values, CDynamicObject* master) {
    // Outside a battle (the unit viewer, a plain set-up) the aircraft is a unit where it is put.
    const bool detailed = RTSObjectManager::IsCreated() && RTSObjectManager::GetInstancePtr()->IsDetailEnabled(0);
    if (!detailed) {
        const bool done = C_RTSBaseUnit::Init(id, model, record, position, values, master);
        // The tables get their full size even here, because methods such as NextGunSlot index
        // m_parts by constants without checking its length.
        m_parts.resize(aircraftparts::kPartCount, nullptr);
        m_partAngles.resize(m_parts.size(), vector3<float>{});
        return done;
    }
    // In a detailed battle the caller's position is not used: the aircraft starts at kParkedHeight
    // whatever was passed.
    if (!C_RTSBaseUnit::Init(id, model, record, vector3<float>{0.0f, kParkedHeight, 0.0f}, values, master)) return false;
    // The base table holds the root and the chassis; the rest starts empty.
    m_parts.resize(aircraftparts::kPartCount, nullptr);
    CDynamicObject* root = m_model.get();
    if (root) {
        // Starts at kRudder because the base has filled the entries before it. A node the model
        // lacks leaves null, which the code below tests before use.
        for (int i = aircraftparts::kRudder; i < aircraftparts::kPartCount; ++i)
            m_parts[static_cast<std::size_t>(i)] = root->FindChild(std::string(aircraftparts::kAircraftPartNames[i]).c_str());
    }
    m_partAngles.assign(m_parts.size(), vector3<float>{});
    m_presentParts.clear();
    for (std::size_t i = 0; i < m_parts.size(); ++i)
        if (m_parts[i]) m_presentParts.push_back(static_cast<std::int32_t>(i));
    UpdateOrientation();
    UpdateBoundingBox();

    // Parked: a short route far below the map.
    m_path.m_nodes.clear();
    m_path.m_nodes.emplace_back(vector3<float>{0.0f, kParkedHeight, 0.0f}, vector3<float>{0.0f, -1.0f, 0.0f}, 0.0f, 0.0f);
    m_path.m_nodes.emplace_back(vector3<float>{100.0f, kParkedHeight, 0.0f}, vector3<float>{0.0f, -1.0f, 0.0f}, 0.0f,
                                0.0f);
    // Distances along the route are read from a table built from the nodes, so it is rebuilt once
    // they are in place and before a point is asked for.
    m_path.RecalculateMapping();
    m_speed = 0.0f;
    m_pathDistance = 0.0f;

    SetState(UNIT_STATE_SPECIAL);
    m_engaged = m_targetFollowed = m_inAir = false;
    Show(false);
    m_fadingIn = m_shotDown = false;
    m_fuel = 100.0f;
    m_flightPhase = ACTION_PARKED;
    m_phaseDistance = 100.0f;
    if (root) root->SetPickable(true);

    m_interceptTimer = 2.0f * m_randomizer.GetNormalizedRandomFloat();
    m_rudderAngle = m_rudderTarget = m_aileronAngle = m_aileronTarget = m_elevatorAngle = m_elevatorTarget = 0.0f;
    m_bankAngle = m_bankRate = m_bankError = 0.0f;
    m_wingTrailsOn = false;
    m_spareFloats.fill(0.0f);
    m_routeChoice = -1;
    const vector3<float> angles = GetPartAngles(0);
    m_smoothedRotation.FromEuler(angles.x, angles.y, angles.z);

    // The first propeller node decides for the whole model. With it, engines are counted by
    // propeller, up to four: nodes 0 and 1 give 2. Without it, the left and right engine start
    // nodes count instead, so 2 at most.
    m_hasEngineEffects = !m_parts[aircraftparts::kPropeller];
    m_engineCount = 0;
    for (int n = 0; n < 4; ++n) {
        if (!m_hasEngineEffects && m_parts[static_cast<std::size_t>(aircraftparts::kPropeller + n)]) ++m_engineCount;
        m_engineBurning[static_cast<std::size_t>(n)] = false;
        m_engineDamageEffects[static_cast<std::size_t>(n)] = -1;
    }
    if (m_hasEngineEffects) {
        if (m_parts[aircraftparts::kLeftEngineStart]) ++m_engineCount;
        if (m_parts[aircraftparts::kRightEngineStart]) ++m_engineCount;
    }
    m_engineEffects.fill(-1);
    m_wingTrailEffects.fill(-1);
    m_lastGunSoundTime = 0;
    m_gunWeapon = (m_unitType == UNIT_TYPE_BOMBER_TACTICAL || m_unitType == UNIT_TYPE_BOMBER_LEVEL) ? 1 : 0;

    // Has to follow the filling of m_parts: it takes barrels from the table and puts guns in
    // entries that are still empty.
    FindWeapons();

    m_bayOpening = m_bayClosing = m_bayOpen = false;
    m_bombHardpoints.clear();
    for (int n = 0; n < aircraftparts::kBombs; ++n) {
        if (CDynamicObject* bomb = m_parts[static_cast<std::size_t>(aircraftparts::kBomb + n)]) {
            BombHardpoint hardpoint;
            hardpoint.dummy = bomb;
            // The time is offset by the bomb's place n, not its rank in the list: with nodes 0 and
            // 2 present the times are 0 and 120.
            hardpoint.lastReleaseTime = 60 * n;
            m_bombHardpoints.push_back(std::move(hardpoint));
        }
    }
    m_doorOpening = m_doorClosing = m_doorOpen = false;
    if (root) root->TerrainHookC(0);
    SetOpaque(false);
    // The model is taken out of play, not emptied: it keeps the slots its kind gave it.
    if (m_aiModel) m_aiModel->ClearGoalsAndQueues();
    m_placed = false;
    m_approachAngle = kNoAngle;
    return true;
}

// Gives the first empty gun entry, or -1 when all are taken. It reserves nothing, so the caller
// must store its node there before asking again.
int C_RTSAirUnit::NextGunSlot() {
    for (int i = aircraftparts::kFirstGunNode; i < aircraftparts::kFirstGunNode + aircraftparts::kGunNodeCount; ++i)
        if (!m_parts[static_cast<std::size_t>(i)]) return i;
    return -1;
}

C_RTSAirUnit::cannon C_RTSAirUnit::MakeCannon(CDynamicObject* node, int slot) {
    cannon gun;
    gun.dummy = node;
    gun.dummySlot = slot;
    gun.restRotation = node->GetAffineParts().q;
    for (int k = 0; k < aircraftparts::kBarrels; ++k) {
        // The search under the node shows which barrels this cannon has; the pointers kept come
        // from m_parts at the same k. For k = 2, IniDspMet02 and FinDspMet02 must both hang below
        // the node. A missing half skips that k and the loop goes on.
        CDynamicObject* breech = AirUnitFind(node, AirUnitNodeName("IniDspMet", k).c_str());
        CDynamicObject* muzzle = AirUnitFind(node, AirUnitNodeName("FinDspMet", k).c_str());
        if (!breech || !muzzle) continue;
        machinegun barrel;
        barrel.breechSlot = aircraftparts::kGunBreech + k;
        barrel.muzzleSlot = aircraftparts::kGunMuzzle + k;
        barrel.breech = m_parts[static_cast<std::size_t>(barrel.breechSlot)];
        barrel.muzzle = m_parts[static_cast<std::size_t>(barrel.muzzleSlot)];
        gun.machineguns.push_back(barrel);
    }
    return gun;
}

void C_RTSAirUnit::FindWeapons() {
    m_turrets.clear();
    m_cannons.clear();
    m_machineguns.clear();
    CDynamicObject* root = m_model.get();
    if (!root) return;
    // A gun node takes the next free entry of the table; when they are all taken the search
    // stops there, with a warning, rather than keep guns no entry holds.
    bool full = false;
    auto place = [this, &full](CDynamicObject* node) {
        const int slot = full ? -1 : NextGunSlot();
        if (slot < 0) {
            if (!full)
                ZR_LOG(LOG_LEVEL_WARNING, "C_RTSAirUnit::Init", "Model %d of unit %d has more than %d gun nodes",
                       m_modelNumber, static_cast<int>(GetId()), aircraftparts::kGunNodeCount);
            // Stays set for the rest of the search, so the warning appears once however many nodes
            // are left.
            full = true;
            return -1;
        }
        m_parts[static_cast<std::size_t>(slot)] = node;
        return slot;
    };
    for (int i = 0; i < aircraftparts::kTurretSlots && !full; ++i) {
        // Both prefixes are tried for the same number, so a model may carry a turret of each kind
        // under one index.
        for (const std::string_view prefix : {aircraftparts::kTurretPrefix, aircraftparts::kLimitedTurretPrefix}) {
            CDynamicObject* node = full ? nullptr : root->FindChild(AirUnitNodeName(prefix, i).c_str());
            if (!node) continue;
            turret gun;
            gun.limitedYaw = prefix == aircraftparts::kLimitedTurretPrefix ? 1 : 0;
            gun.dummy = node;
            gun.restRotation = node->GetAffineParts().q;
            gun.dummySlot = place(node);
            if (gun.dummySlot < 0) break;
            for (int c = 0; c < aircraftparts::kCannonSlots; ++c) {
                CDynamicObject* cannonNode = node->FindChild(AirUnitNodeName(aircraftparts::kCannonPrefix, c).c_str());
                if (!cannonNode) continue;
                const int slot = place(cannonNode);
                // Leaves the cannon loop only: the turret has its entry and is still kept below
                // with the cannons found so far. A turret that got no entry is dropped by the
                // break above.
                if (slot < 0) break;
                gun.cannons.push_back(MakeCannon(cannonNode, slot));
            }
            m_turrets.push_back(std::move(gun));
        }
        if (full) break;
        if (CDynamicObject* node = root->FindChild(AirUnitNodeName(aircraftparts::kLooseCannonPrefix, i).c_str())) {
            const int slot = place(node);
            if (slot >= 0) m_cannons.push_back(MakeCannon(node, slot));
        }
    }
    // Barrels hanging straight under the fuselage are fixed guns; others belong to their cannon.
    auto fixedUnder = [](const CDynamicObject* breech, bool cannonBarrel) {
        const CDynamicObject* parent = breech->GetParent();
        if (!parent) return false;
        const std::string& name = parent->GetName();
        return name == aircraftparts::kFuselageNodes[0] || (cannonBarrel && name == aircraftparts::kFuselageNodes[1]);
    };
    // First the gun barrels, then the cannon barrels. They are in m_parts already, so this works
    // even when the gun entries ran out. The first fuselage node counts in both passes, the second
    // for cannon barrels alone.
    for (int pass = 0; pass < 2; ++pass) {
        const int breechFirst = pass == 0 ? aircraftparts::kGunBreech : aircraftparts::kCannonBreech;
        const int muzzleFirst = pass == 0 ? aircraftparts::kGunMuzzle : aircraftparts::kCannonMuzzle;
        for (int k = 0; k < aircraftparts::kBarrels; ++k) {
            CDynamicObject* breech = m_parts[static_cast<std::size_t>(breechFirst + k)];
            CDynamicObject* muzzle = m_parts[static_cast<std::size_t>(muzzleFirst + k)];
            if (!breech || !muzzle || !fixedUnder(breech, pass == 1)) continue;
            machinegun barrel;
            barrel.breechSlot = breechFirst + k;
            barrel.muzzleSlot = muzzleFirst + k;
            barrel.breech = breech;
            barrel.muzzle = muzzle;
            m_machineguns.push_back(barrel);
        }
    }
}

// ---- Per frame

void C_RTSAirUnit::Control(std::uint32_t elapsedMs) {
    if (IsDestroyed()) return;
    if (m_model) m_model->UpdateBounds();
    // The unit base's step without its walk: an aircraft moves along its route.
    ConsumeFuel(elapsedMs);
    m_lodCount = m_model ? m_model->GetLODCount() : 0;
    m_previousPosition = m_position;
    if (IsAttackActivated())
        m_mec.Update();
    else
        m_mec.ClearEnemiesInRange();
    // Runs on the ground as well, and before m_inAir is tested, so a change it makes to that flag
    // takes effect in this same frame.
    ControlAI(elapsedMs);
    if (m_inAir) {
        RecordBombTrails(elapsedMs);
        UpdateSpeed(elapsedMs);
        UpdateAttitude(elapsedMs);
        ControlCollisions();
        AnimateBombBay(elapsedMs);
        AnimateDoor(elapsedMs);
        UpdateWeapons(elapsedMs);
        AnimateControlSurfaces(elapsedMs);
    }
    UpdateEffects(elapsedMs);
    UpdateDamage(elapsedMs);
    CarryParatroopers();
    UpdateAI(false);
}

void C_RTSAirUnit::ControlInactive(std::uint32_t elapsedMs) {
    C_RTSBaseUnit::ControlInactive(elapsedMs);
    ControlAI(elapsedMs);
}

// ---- Route operations

vector3<float> C_RTSAirUnit::GetPathPosition(float distance) const {
    vector3<float> point = m_path.GetPointAtDistance(distance);
    // The whole route moves with the target: if it has gone from x 100 to x 130 since
    // m_targetReference was taken, each point lies 30 further along x. The nodes stay unchanged
    // until FreezeTargetPath.
    if (m_targetFollowed) {
        if (const CRTSBaseObject* target = m_targetObject.Get()) point += AirUnitObjectPosition(*target) - m_targetReference;
    }
    return point;
}

vector3<float> C_RTSAirUnit::GetPathDirection(float distance) const {
    // The direction is the line from the point one unit behind to the point one unit ahead. When
    // the two coincide the x axis stands in, so callers still get a unit vector.
    vector3<float> direction = GetPathPosition(distance + 1.0f) - GetPathPosition(distance - 1.0f);
    Normalize(direction, vector3<float>{1.0f, 0.0f, 0.0f});
    return direction;
}

std::pair<float, float> C_RTSAirUnit::GetPathTurn(float distance) const {
    const vector3<float> before = GetPathDirection(distance - 1.0f);
    const vector3<float> now = GetPathDirection(distance);
    vector2<float> a{before.x, before.z}, b{now.x, now.z};
    Normalize(a, vector2<float>{0.0f, 1.0f});
    Normalize(b, vector2<float>{0.0f, 1.0f});
    // Both results are sines of the turn over one unit of route, signed by cross products. Heading
    // from +z (0, 1) to +x (1, 0) gives 1; from level (1, 0) to a climb of (0.8, 0.6) the pitch is
    // -0.6, so climbing is negative.
    const float heading = b.x * a.y - b.y * a.x;
    vector2<float> p{std::sqrt(before.x * before.x + before.z * before.z), before.y};
    vector2<float> q{std::sqrt(now.x * now.x + now.z * now.z), now.y};
    Normalize(p, vector2<float>{0.0f, 0.0f});
    Normalize(q, vector2<float>{0.0f, 0.0f});
    const float pitch = q.x * p.y - p.x * q.y;
    return {heading, pitch};
}

void C_RTSAirUnit::FreezeTargetPath() {
    if (!m_targetFollowed) return;
    m_targetFollowed = false;
    const CRTSBaseObject* target = m_targetObject.Get();
    if (!target) return;
    // Writes the present shift into the nodes, so GetPathPosition gives the same points as before
    // although the target no longer moves them.
    const vector3<float> shift = AirUnitObjectPosition(*target) - m_targetReference;
    for (SplineNode<3>& node : m_path.m_nodes) node.position += shift;
    // A uniform shift keeps the distance table valid.
}

void C_RTSAirUnit::SetTargetObject(CRTSBaseObject* object) {
    // Must run before the new object is set: the shift belongs to the old target and the old
    // reference point.
    FreezeTargetPath();
    m_targetObject.Set(object);
    if (object) m_targetReference = AirUnitObjectPosition(*object);
    m_targetFollowed = object != nullptr;
}

void C_RTSAirUnit::RestartPathHere(ArcLengthSpline<3>& route) {
    // Point and direction are read before the nodes are cleared, because route may be m_path
    // itself. One node is left; the caller adds the rest and rebuilds the distance table.
    const vector3<float> point = GetPathPosition(m_pathDistance);
    const vector3<float> direction = GetPathDirection(m_pathDistance);
    const float radius = GetTurnRadius();
    route.m_nodes.clear();
    route.m_nodes.emplace_back(point, direction, radius, radius);
}

vector3<float> C_RTSAirUnit::GetBasePoint() const {
    const vector3<float> army = m_army ? m_army->GetPosition() : vector3<float>{};
    const vector3<float> offset = GetSquadronOffset(GetId());
    const float x = army.x + offset.x, z = army.z + offset.z;
    return {x, C_Mapa::GetInstancePtr()->GetTerrainHeight(x, z), z};
}

// Aircraft stand in wedges of ten by object id, with d pointing from the map's centre to the army
// and s sideways. With d = (0, 0, 1), s is (-1, 0, 0). Id 13 is in the second wedge, 300 along s,
// at place 3: side -60, row 2. That makes 240 along s and 80 along d, so (-240, 0, 80). Sides
// reach 90 at most, so neighbouring wedges stay apart.
vector3<float> C_RTSAirUnit::GetSquadronOffset(int objectId) const {
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    const float cx = static_cast<float>(map->GetSizeX()) * 0.5f, cz = static_cast<float>(map->GetSizeZ()) * 0.5f;
    const vector3<float> army = m_army ? m_army->GetPosition() : vector3<float>{};
    vector3<float> d{army.x - cx, army.y, army.z - cz};
    Normalize(d, vector3<float>{0.0f, 0.0f, 1.0f});
    const vector3<float> s{-d.z, 0.0f, d.x};
    const int k = std::max(objectId, 0);
    const vector3<float> base = s * (300.0f * static_cast<float>(k / 10));
    const vector3<float> row = d * 40.0f;
    // Wedge places behind the leader: sideways in steps of 30 m, rows of 40 m outward.
    static constexpr float kSide[10] = {0, -30, 30, -60, 0, 60, -90, -30, 30, 90};
    static constexpr float kRow[10] = {0, 1, 1, 2, 2, 2, 3, 3, 3, 3};
    const int r = k % 10;
    return base + s * kSide[r] + row * kRow[r];
}

// ---- Small operations

bool C_RTSAirUnit::IsBusy() const {
    const AI::UnitAIModel* model = GetAIModel();
    // Free means three things at once: phase ACTION_ROUTE, no goals and fuel at exactly the 100
    // Init sets. The smallest use of fuel makes the aircraft busy.
    return m_flightPhase != ACTION_ROUTE || (model && model->HasGoals()) || m_fuel != 100.0f;
}

bool C_RTSAirUnit::HasLaunchedParatroopers() const {
    // A lost aircraft counts as done, whatever its type, so a caller waiting for the drop does not
    // wait for ever.
    if (IsDestroyed()) return true;
    return m_unitType == UNIT_TYPE_AIR_TRANSPORT &&
           (m_flightPhase == ACTION_LEAVING || m_flightPhase == ACTION_FADING_OUT || m_flightPhase == ACTION_PARKED);
}

bool C_RTSAirUnit::IsVisibleTo(const C_RTSBaseUnit* observer, float distance) const {
    return observer && observer->GetVisionRange(this) > distance;
}

void C_RTSAirUnit::OnShotImpact(CRTSBaseObject* target, int weapon, const vector3<float>& point) {
    (void)target;
    // Damage goes to an area round the point of impact, so the object aimed at plays no part.
    C_RTSControl::GetInstancePtr()->ApplyAreaDamage(point, 15.0f, GetWeaponPower(weapon), nullptr);
}

bool C_RTSAirUnit::HasLineOfFireToTarget(const C_RTSBaseUnit* from, const CRTSBaseObject* target,
                                         vector3<float>* aimPoint) const {
    (void)from;
    // Every path returns true: terrain never blocks the shot, and the work here is to find the aim
    // point. Without a pointer to fill there is nothing to do.
    if (!aimPoint || !target) return true;
    if (const C_RTSBaseUnit* unit = target->AsBaseUnit()) {
        *aimPoint = unit->GetPositionVector();
        if (const TF_RTSUnit* record = unit->GetRecord()) aimPoint->y += record->dimy * 0.5f;
        return true;
    }
    vector3<float> boxMax{}, boxMin{};
    if (CDynamicObject* model = target->GetModel()) {
        model->GetBoundingBox(boxMax, boxMin);
        vector3<float> centre = (boxMax + boxMin) * 0.5f;
        // Tall objects are aimed at no more than 9 above the ground: with ground at 10 and a box
        // from 10 to 50, the centre 30 becomes 19.
        const float cap = C_Mapa::GetInstancePtr()->GetTerrainHeight(centre.x, centre.z) + 9.0f;
        centre.y = std::min(centre.y, cap);
        *aimPoint = centre;
    } else {
        *aimPoint = AirUnitObjectPosition(*target);
    }
    return true;
}
