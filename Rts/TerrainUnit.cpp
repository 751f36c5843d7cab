/*
 * Carries a ground unit through its life on the battle map: set-up, one step per frame, turning
 * and walking along its path, registration by cell, combat bonuses, interactions and its two
 * ground marks. Control drives the frame and advances the unit's own clock first, because the
 * timers, waits and fades all measure against Now(). MoveBy, MoveStep and the network correction
 * place the unit through SetPosition, which derives the cell and refreshes the coarse
 * registration. The path and movePending together describe a movement order in progress, and the
 * goal callbacks cancel both. Interaction partners are kept as ids and looked up again on use,
 * while the formation and groups are raw pointers that Destroy and Release must drop.
 */
#include "Rts/TerrainUnit.h"
#include "Rts/UnitAIModel.h"

#include <algorithm>
#include <cmath>

#include "Comun/FixedDataManager.h"
#include "Config/Config.h"
#include "Rts/BattleUnits.h"
#include "Rts/Building.h"
#include "Rts/InfantryUnit.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Rts/TerrainWorld.h"
#include "Rts/TickPhases.h"
#include "Rts/UnitStatus.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/SingledOutIds.h"

namespace {

// Zero, negative and non-finite periods give way to the fallback, since converting them to
// unsigned would yield no usable period. Fractions are cut off: 1500.7 becomes 1500 ms.
std::uint32_t IntervalConstant(const char* name, float fallback) {
    const float value = RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr()->GetConstants().Get(name, fallback)
                                                      : fallback;
    return value > 0.0f && std::isfinite(value) ? static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(fallback);
}

// Stands in until a world is installed, so callers of Get() need no null test.
IRTSTerrainWorld g_emptyWorld;
IRTSTerrainWorld* g_world = nullptr;

}  // namespace

namespace RTSTerrainWorld {
IRTSTerrainWorld* Get() { return g_world ? g_world : &g_emptyWorld; }
// The pointer is not owned. Installing null brings the empty world back.
void Install(IRTSTerrainWorld* world) { g_world = world; }
}  // namespace RTSTerrainWorld

C_RTSTerrainUnit::C_RTSTerrainUnit(int unitClass) : C_RTSBaseUnit(unitClass) { groups.reserve(3); pathCells.reserve(100); }

// The zone grid and the path finder can still refer to this unit, so the zone entry and the open
// ticket go before the memory does. The timers are owned here; Destroy only disarms them.
C_RTSTerrainUnit::~C_RTSTerrainUnit() {
    ReleasePath();
    if (pathRequest >= 0) RTSPathFinder::Get()->CancelTicket(pathRequest);
    if (zoneRegistered) RTSTerrainWorld::Get()->MoveUnitZoneCell(this, zoneCell.x, zoneCell.z, -1, -1);
    delete tooCloseTimer;
    delete retreatTimer;
    delete approachTimer;
    delete interactionTimer;
}

// Unlike IntervalConstant, this lets zero and negative values through, so a bonus can be switched
// off or turned into a penalty; only a non-finite value is replaced.
float C_RTSTerrainUnit::ReadConstant(const char* name, float fallback) {
    if (!RTSObjectManager::IsCreated()) return fallback;
    const float value = RTSObjectManager::GetInstancePtr()->GetConstants().Get(name, fallback);
    return std::isfinite(value) ? value : fallback;
}

// fmod keeps the sign and leaves a value between -2pi and 2pi, so one correction is enough. A
// difference of 340 degrees becomes -20, and exactly -pi becomes pi, which keeps the result
// unique.
float C_RTSTerrainUnit::WrapSigned(float a) {
    a = std::fmod(a, kTwoPi);
    if (a > kPi) a -= kTwoPi;
    if (a <= -kPi) a += kTwoPi;
    return a;
}

float C_RTSTerrainUnit::HeadingGap(float a, float b) { return std::fabs(WrapSigned(a - b)); }


// Outside a network battle both IsHost and IsClient are false, so one is not the negation of the
// other.
bool C_RTSTerrainUnit::IsHost() {
    const C_Config* config = C_Config::GetInstancePtr();
    return config->NETCONNECT && config->NETHOST;
}

bool C_RTSTerrainUnit::IsClient() {
    const C_Config* config = C_Config::GetInstancePtr();
    return config->NETCONNECT && !config->NETHOST;
}

// Negative ids mean no unit. The cast also gives null for a unit that is not a ground unit, so
// callers test a single result.
C_RTSTerrainUnit* C_RTSTerrainUnit::UnitById(int id) const {
    if (id < 0 || !RTSObjectManager::IsCreated()) return nullptr;
    return dynamic_cast<C_RTSTerrainUnit*>(RTSObjectManager::GetInstancePtr()->GetUnit(id));
}

C_Mapa::T_Footprint C_RTSTerrainUnit::GetFootprint() const {
    C_Mapa::T_Footprint f;
    f.size = std::max(1, footprintSize);
    f.checkInfantryObstacles = footprintInfantry;
    f.waterIsPassable = footprintAmphibious;
    return f;
}

// ---- Life cycle

bool C_RTSTerrainUnit::Init(int id, int model, TF_RTSUnit* record, const vector3<float>& position,
                            const T_UnitInitValues& values, CDynamicObject* master) {
    if (!C_RTSBaseUnit::Init(id, model, record, position, values, master)) return false;
    // The clock has to be set before Now() is read below: the timers and the morale schedule start
    // from that value.
    unitClock = RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr()->GetBattleTime() : 0;
    const std::uint32_t now = Now();
    // Placing the unit comes before the copies below, which take the snapped position and the cell
    // SetPosition works out.
    SetPosition(position, true);
    nextPoint = destinationPoint = m_position;
    initCell = nextCell = destinationCell = requestedCell = cell;
    ReleasePath();
    footprintSize = record->dimc;
    footprintInfantry = record->idclase == UNIT_CLASS_INFANTRY;
    footprintAmphibious = IsAmphibious();
    movePending = movementGoalPushed = false;
    pathRequest = -1;
    waiting = false;
    interaction = UnitInteraction{};
    ringShown = signShown = false;
    arrivalHeading = kNoNumber;
    wantedHeading = m_heading;
    // Crew members get no timers and no grid entry, which is why the timer pointers are tested for
    // null wherever they are used.
    if (!IsCrew()) {
        tooCloseTimer = new TUnitTimer<C_RTSTerrainUnit>(
            &C_RTSTerrainUnit::EnemyTooCloseCheck, this, IntervalConstant("EVALUATE_ENEMY_TOO_CLOSE_INTERVAL", 2000.0f), now);
        retreatTimer = new TUnitTimer<C_RTSTerrainUnit>(&C_RTSTerrainUnit::RetreatCheck, this,
                                                           IntervalConstant("EVALUATE_RETREAT_INTERVAL", 5000.0f), now);
        const std::uint32_t approach = IntervalConstant("EVALUATE_APPROACH_INTERVAL", 1000.0f);
        // The approach and interaction timers start without a target: they keep time but call
        // nothing until SetTarget arms them.
        approachTimer = new TUnitTimer<C_RTSTerrainUnit>(&C_RTSTerrainUnit::ApproachUpdate, nullptr, approach, now);
        interactionTimer =
            new TUnitTimer<C_RTSTerrainUnit>(&C_RTSTerrainUnit::ApproachInteractionTick, nullptr, approach, now);
        RegisterOnGrids();
    }
    formation = nullptr;
    formationLevel = -1;
    generalId = -1;
    // Spreads the first morale updates over 0 to 3000 ms so that units created together don't all
    // update in one frame. The product wraps at 32 bits on purpose: id 1 waits 244 ms and id 2
    // waits 1371 ms.
    nextMoraleUpdate = now + static_cast<std::uint32_t>(GetId() >= 0 ? (static_cast<std::uint32_t>(GetId()) * 2654435761u) % 3001u : 0u);
    lastRepathTime = now;
    blockerId = askedUnitId = -1;
    givingWay = false;
    giveWayTime = blockedSince = nextRepathTime = waitIncrement = 0;
    wreckPending = false;
    return true;
}

// A state number outside the status table skips the table lookup and goes to the base as it is.
bool C_RTSTerrainUnit::SetState(int state) {
    // States that are not on the map take the unit off its cells first.
    if (IsOnMap() && state >= 0 && state < T_UnitStatus::STATE_COUNT && !T_UnitStatus::GetInstancePtr()->IsOnMap(state))
        SetOnMap(false);
    return C_RTSBaseUnit::SetState(state);
}

bool C_RTSTerrainUnit::Destroy(bool fromDamage) {
    // When the base refuses, nothing below may run: the unit keeps its groups, grid entry and
    // orders.
    if (!C_RTSBaseUnit::Destroy(fromDamage)) return false;
    DropFromGroups();
    // This also clears zoneRegistered, so the destructor does not take the unit out of its zone a
    // second time.
    if (!IsCrew()) UnregisterFromGrids();
    if (formation) formation->DropUnit(this);
    formation = nullptr;
    ringShown = signShown = false;
    selectionRing.reset();
    destSign.reset();
    if (path || movePending) StopMovement();
    movePending = false;
    // The timers stay allocated, but without a target a later Tick can no longer call into the
    // destroyed unit.
    for (auto* timer : {tooCloseTimer, retreatTimer, approachTimer, interactionTimer})
        if (timer) timer->SetTarget(nullptr);
    FinishInteraction();
    SetMorale(0.0f);
    return true;
}

bool C_RTSTerrainUnit::Release() {
    if (!RTSObjectManager::IsCreated() || !RTSObjectManager::GetInstancePtr()->IsDetailEnabled(0)) SetOnMap(false);
    C_RTSBaseUnit::Release();
    LeaveAllGroups();
    if (formation) formation->DropUnit(this);
    ReleasePath();
    // Swapping with an empty vector gives the storage back, where clear() would keep the reserved
    // capacity. The groups must have been left before this, as the list is gone afterwards.
    std::vector<RTSUnitGroup*>().swap(groups);
    formation = nullptr;
    formationLevel = -1;
    generalId = -1;
    ringShown = signShown = false;
    selectionRing.reset();
    destSign.reset();
    return true;
}

// ---- Place

void C_RTSTerrainUnit::SetPosition(const vector3<float>& point, bool snap) {
    // A non-finite coordinate leaves the unit where it is; the cell conversion below has no
    // defined result for one.
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) return;
    vector3<float> p = point;
    if (IsHost()) {
        // The host records the point as requested, before the ground height is applied.
        networkPosition = point;
        networkAge = 0.0f;
    }
    if (snap && T_UnitStatus::GetInstancePtr()->IsGroundSnap(GetState())) p.y = C_Mapa::GetInstancePtr()->GetTerrainHeight(p.x, p.z);
    C_RTSBaseUnit::SetPosition(p, false);
    // Rounds down instead of towards zero, so x = -0.5 gives cell -1, outside the map, and not
    // cell 0. One cell is one world unit wide.
    cell = {static_cast<std::int32_t>(std::floor(p.x)), static_cast<std::int32_t>(std::floor(p.z))};
    if (IsOnMap() && !IsCrew()) UpdateBlockCellAndZone();
}

void C_RTSTerrainUnit::MoveBy(const vector3<float>& delta, bool snap) { SetPosition(m_position + delta, snap); }

void C_RTSTerrainUnit::SetOnMap(bool on) {
    if (on) {
        EnterMap();
        if (!IsCrew()) RegisterOnGrids();
    } else {
        LeaveMap();
    }
}

// Besides a walk in progress, a path still being looked for counts as moving, and so do
// interactions of kind 4 and 6 even while the unit stands.
bool C_RTSTerrainUnit::IsOnTheMove() const {
    if (IsMoving() || path || movePending) return true;
    return interaction.kind == 4 || interaction.kind == 6;
}

// ---- Grids

void C_RTSTerrainUnit::RegisterOnGrids() {
    if (IsCrew() || GetState() == UNIT_STATE_CARRIED || GetState() == 20) return;
    UpdateBlockCellAndZone();
}

void C_RTSTerrainUnit::UnregisterFromGrids() {
    if (zoneRegistered) RTSTerrainWorld::Get()->MoveUnitZoneCell(this, zoneCell.x, zoneCell.z, -1, -1);
    zoneRegistered = false;
    // -1 marks no cell, the same value MoveUnitZoneCell is given for a side that does not exist.
    zoneCell = blockCell = {-1, -1};
}

void C_RTSTerrainUnit::UpdateBlockCellAndZone() {
    if (IsCrew() || GetState() == UNIT_STATE_CARRIED || GetState() == 20) return;
    C_Mapa* map = C_Mapa::GetInstancePtr();
    // Off the map, the last valid registration is kept.
    if (!map->IsValidCell(cell.x, cell.z)) return;
    IRTSTerrainWorld* world = RTSTerrainWorld::Get();
    const int zoneSize = std::max(1, world->GetZoneCellSize());
    // With a zone size of 16, cell (35, 20) falls in zone cell (2, 1). The size is held to at
    // least 1 to keep the division valid.
    const T_MpPto zone{cell.x / zoneSize, cell.z / zoneSize};
    // The world is told only on the first registration and when a zone border is crossed, not at
    // each step inside one zone cell.
    if (!zoneRegistered || !(zone == zoneCell)) {
        world->MoveUnitZoneCell(this, zoneRegistered ? zoneCell.x : -1, zoneRegistered ? zoneCell.z : -1, zone.x, zone.z);
        zoneCell = zone;
        zoneRegistered = true;
    }
    // The map's block lists follow the unit with its coarse cell (the base keeps them).
    const int blockSize = std::max(1, map->GetHighLevelCellSize());
    blockCell = {cell.x / blockSize, cell.z / blockSize};
    const int tactical = world->GetTacticalZone(cell.x, cell.z);
    // Only zones 2 to 59 are taken over. Anywhere else the unit keeps the zone it was last in, so
    // crossing a choke does not clear it.
    if (tactical != IRTSTerrainWorld::kNoZone && tactical != gameZone && tactical >= 2 && tactical <= 59) gameZone = tactical;
}

// Control calls this only while gameZone is -1. A zone from 2 to 59 is taken directly; from 60 up,
// the nearest choke entry supplies its zone. When nothing is found the value stays -1 and the
// search runs again next frame.
void C_RTSTerrainUnit::FindGameZone() {
    IRTSTerrainWorld* world = RTSTerrainWorld::Get();
    const int zone = world->GetTacticalZone(cell.x, cell.z);
    if (zone >= 2 && zone <= 59) {
        gameZone = zone;
        return;
    }
    if (zone < 60 || zone == IRTSTerrainWorld::kNoZone) return;
    std::vector<IRTSTerrainWorld::T_ChokeEntry> entries;
    world->GetChokeEntries(zone, &entries);
    float best = 0.0f;
    bool found = false;
    for (const auto& e : entries) {
        const float dx = e.point.x - m_position.x, dz = e.point.z - m_position.z;
        // Squared distances order the entries just as real ones would, without a square root.
        const float d = dx * dx + dz * dz;
        // Ties keep the first entry.
        if (!found || d < best) {
            best = d;
            gameZone = e.zone;
            found = true;
        }
    }
}

// ---- Per frame

void C_RTSTerrainUnit::Control(std::uint32_t elapsedMs) {
    unitClock += elapsedMs;
    // The base's step; the ground unit walks its path instead of the base's straight line.
    ConsumeFuel(elapsedMs);
    m_lodCount = m_model ? m_model->GetLODCount() : 0;
    // Has to be saved before any movement below, or the frame's displacement would be lost.
    m_previousPosition = m_position;
    {
        RTSTick::PhaseScope phase(RTSTick::PHASE_ENEMIES);
        if (IsAttackActivated())
            m_mec.Update();
        else
            m_mec.ClearEnemiesInRange();
    }
    const std::uint32_t now = Now();
    UpdateMorale(now, elapsedMs);
    if (!IsCrew()) {
        // A timer that is not ticked keeps its old time, so once the behaviour comes back it can
        // fire on the first tick.
        if (tooCloseTimer && HasMoveAwayBehaviour()) tooCloseTimer->Tick(now);
        if (retreatTimer && IsAutonomousModel()) retreatTimer->Tick(now);
        if (approachTimer) approachTimer->Tick(now);
        if (interactionTimer) interactionTimer->Tick(now);
    }
    // Runs ahead of the waypoint and movement steps so that a path obtained here can be followed
    // in the same frame.
    if (movePending && !IsDestroyed()) {
        RTSTick::PhaseScope phase(RTSTick::PHASE_PATHS);
        PathRequestStep();
    }
    RTSTick::PhaseScope movement(RTSTick::PHASE_MOVEMENT);
    const float seconds = static_cast<float>(elapsedMs) * 0.001f;
    // Turns towards the heading the last MoveStep chose, so a change of direction shows in the
    // turn one frame later.
    TurnStep(seconds);
    if (path) WaypointStep();
    UpdateSelectionRing(elapsedMs);
    UpdateDestinationSign(elapsedMs);
    if (gameZone == -1) FindGameZone();
    // The base's straight walk applies only while no path exists or is awaited. It lasts until
    // StepWalk leaves the speed at zero; a path or a pending move ends it at once.
    if (straightWalk && !path && !movePending) {
        StepWalk(elapsedMs);
        straightWalk = speed != 0.0f;
    } else if (!IsDestroyed()) {
        straightWalk = false;
        MoveStep(elapsedMs);
    }
    RTSTick::PhaseScope ai(RTSTick::PHASE_AI);
    UpdateAI(false);
}

// Works out a target turning rate w and an acceleration a, brings turnRate towards w, then turns
// by at most the remaining angle. Stopping at that angle keeps the unit from swinging back and
// forth across its wanted heading.
void C_RTSTerrainUnit::TurnStep(float frameSeconds) {
    previousYaw = yaw = m_heading;
    const float diff = WrapSigned(yaw - wantedHeading);
    if (std::fabs(diff) < 0.00001f) {
        // The rate is cleared so that the next turn builds up from rest.
        turnRate = 0.0f;
        return;
    }
    float w, a;
    const float absDiff = std::fabs(diff);
    if (!footprintInfantry) {
        const float t = 0.1f * GetMaxSpeed();
        const float maxSpeed = GetMaxSpeed();
        // 0 at top speed and 1 at rest, so the factor below runs from 0.5 to 1.5 and a standing
        // vehicle turns three times as fast. With a top speed of 10 and 0.5 rad to go, w is 0.75
        // rad/s standing and 0.25 at full speed.
        const float ratio = maxSpeed > 0.0f ? (maxSpeed - std::fabs(speed)) / maxSpeed : 0.0f;
        w = (ratio + 0.5f) * std::max(std::min(t, absDiff), 0.017453292f);
        a = t * 0.25f;
    } else {
        // A soldier's rate is proportional to the angle left, so he slows as he lines up: with 0.3
        // rad to go, 3 rad/s standing, 2.5 kneeling and 0.5 lying.
        if (GetPosture() == INFANTRY_PS_KNEELING) {
            a = 41.8879f, w = absDiff * 8.333333f;
        } else if (GetPosture() == INFANTRY_PS_LYING) {
            a = 8.377581f, w = absDiff * 1.6666666f;
        } else {
            a = 50.265484f, w = absDiff * 10.0f;
        }
        if (path && path->cells.size() > 2) a *= 10.0f, w *= 2.0f;
    }
    // At least one degree a second, otherwise a rate that shrinks with the angle would take ever
    // longer over the last bit.
    w = std::max(w, 0.017453292f);
    const float change = a * frameSeconds;
    if (turnRate < w)
        turnRate = std::min(w, turnRate + change);
    else
        turnRate = std::max(w, turnRate - change);
    const float step = std::min(turnRate * frameSeconds, absDiff);
    // diff is current minus wanted, so a positive one turns the heading down. From 0.1 to 6.2 rad
    // it wraps to about 0.18, and the unit takes the short way through zero.
    float heading = m_heading - step * (diff > 0.0f ? 1.0f : -1.0f);
    heading = std::fmod(heading, kTwoPi);
    // Stored headings stay between 0 and 2pi.
    if (heading < 0.0f) heading += kTwoPi;
    SetHeading(heading);
    yaw = m_heading;
}

void C_RTSTerrainUnit::MoveStep(std::uint32_t elapsedMs) {
    if (!path) {
        speed = 0.0f;
        return;
    }
    wantedSpeed = GetSpeed();
    GiveWayStep();
    // Tested again because the path may have ended during GiveWayStep.
    if (!path) return;
    if (waiting) {
        // The unsigned difference stays right even if the clock wraps. The path is kept during the
        // wait, so the walk resumes by itself.
        if (Now() - waitStart < waitMs) {
            speed = 0.0f;
            return;
        }
        waiting = false;
    }
    speed = std::max(0.0f, wantedSpeed);
    const float dx = nextPoint.x - m_position.x, dz = nextPoint.z - m_position.z;
    const float distance = std::sqrt(dx * dx + dz * dz);
    // Already on the point: there is no direction to take, and dividing by the distance would
    // fail.
    if (distance < 1e-5f) return;
    // With x as the first argument, heading 0 looks along +z and pi/2 along +x. The turn itself is
    // left to TurnStep, so the unit can walk before it faces its way.
    wantedHeading = std::atan2(dx, dz);
    if (wantedHeading < 0.0f) wantedHeading += kTwoPi;
    // Limited to the distance left so the unit cannot run past the point: 5 m/s over 40 ms is 0.2,
    // or less when the point is nearer.
    const float step = std::min(distance, speed * static_cast<float>(elapsedMs) * 0.001f);
    if (step <= 0.0f) return;
    vector3<float> next = m_position;
    next.x += dx / distance * step;
    next.z += dz / distance * step;
    // Never into a cell the map refuses (a halted or idle unit stands there).
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    const int nx = static_cast<int>(std::floor(next.x)), nz = static_cast<int>(std::floor(next.z));
    // Passability is asked only when the step enters another cell. A refusal keeps the path, so
    // the same step is tried again next frame.
    if ((nx != cell.x || nz != cell.z) &&
        !map->IsAreaStepPassable(nx, nz, cell.x, cell.z, GetFootprint(), false, this, false)) {
        speed = 0.0f;
        return;
    }
    SetPosition(next, true);
}

// ---- Fighting figures

float C_RTSTerrainUnit::GetArmour() const {
    const float armour = C_RTSBaseUnit::GetArmour();
    if (formation && formation->GetFormationType() == 1)
        return armour + armour * ReadConstant("ARMOR_BONUS_TERRAINUNIT_DEFENSIVE_FORMATION", 0.05f);
    return armour;
}

// Both bonuses are shares of the base power and add up instead of compounding. With the default
// constants, power 100 in a type 0 formation gives 105; standing 10 above the enemy makes it 115,
// and 10 below makes it 95.
float C_RTSTerrainUnit::GetWeaponPower(int weapon) const {
    const float p = BaseWeaponPower(weapon);
    float result = p;
    if (formation && formation->GetFormationType() == 0)
        result += p * ReadConstant("FIREPOWER_BONUS_TERRAINUNIT_OFENSIVE_FORMATION", 0.05f);
    float enemyY = 0.0f;
    if (GetWeaponEnemyHeight(weapon, &enemyY))
        result += p * HeightBonusFactor(m_position.y, enemyY,
                                        ReadConstant("FIREPOWER_BONUS_TERRAINUNIT_HIGH_POSITION_PER_METER", 0.01f));
    return result;
}

// Reloads when either the table or its version differs. Without a manager the cache goes back to
// its defaults with a null table, which forces a reload once a manager exists.
const C_RTSTerrainUnit::T_RangeConstants& C_RTSTerrainUnit::RangeConstants() const {
    const CRTSConstantsLoader* table = RTSObjectManager::IsCreated() ? &RTSObjectManager::GetInstancePtr()->GetConstants() : nullptr;
    if (!table) {
        rangeConstants = T_RangeConstants{};
    } else if (rangeConstants.table != table || rangeConstants.version != table->GetVersion()) {
        rangeConstants.table = table;
        rangeConstants.version = table->GetVersion();
        rangeConstants.formation = ReadConstant("FIRERANGE_BONUS_TERRAINUNIT_FORMATION", 0.05f);
        rangeConstants.highPosition = ReadConstant("FIRERANGE_BONUS_TERRAINUNIT_HIGH_POSITION_PER_METER", 0.01f);
    }
    return rangeConstants;
}

// Adds its bonuses as GetWeaponPower does. The height share uses the enemy the weapon currently
// has; the target passed in affects only the base range.
float C_RTSTerrainUnit::GetWeaponMaxRange(int weapon, const CRTSBaseObject* target) const {
    const float r = BaseWeaponRange(weapon, target);
    float result = r;
    if (formation) result += r * RangeConstants().formation;
    float enemyY = 0.0f;
    if (GetWeaponEnemyHeight(weapon, &enemyY))
        result += r * HeightBonusFactor(m_position.y, enemyY, RangeConstants().highPosition);
    return result;
}

// ---- Groups, formation, general

void C_RTSTerrainUnit::AddGroup(RTSUnitGroup* group) {
    // Null and repeated groups are ignored, so each group appears once. The pointers are not
    // owned.
    if (group && std::find(groups.begin(), groups.end(), group) == groups.end()) groups.push_back(group);
}

void C_RTSTerrainUnit::RemoveGroup(RTSUnitGroup* group) {
    groups.erase(std::remove(groups.begin(), groups.end(), group), groups.end());
}

// Only records the link; the formation's own list is not touched here.
void C_RTSTerrainUnit::SetFormation(IRTSFormation* group, int level) {
    formation = group;
    formationLevel = level;
}

bool C_RTSTerrainUnit::IsMarchingInFormation() const {
    // Formation marching is off in network battles, whatever the formation's state.
    if (!formation || !marchInFormation || C_Config::GetInstancePtr()->NETCONNECT) return false;
    const int state = formation->GetLevelState(formationLevel);
    return state == IRTSFormation::ASSAULT || state == IRTSFormation::FORMED;
}

void C_RTSTerrainUnit::SetGeneral(int id) {
    generalId = id;
    // A unit without a general cannot stay selected.
    if (id < 0 && IsSelected()) Deselect();
}

// ---- Interactions

bool C_RTSTerrainUnit::StartInteraction(int kind, C_RTSTerrainUnit* partner, float value, float value2) {
    // The current partner is refused even for another kind; that interaction has to be finished
    // first.
    if (!partner || partner->IsDestroyed() || partner->GetId() == interaction.partner) return false;
    // Must come before the new record is written, since it needs the old partner's id to settle
    // the old interaction.
    FinishInteraction();
    const std::uint32_t now = Now();
    interaction.kind = kind;
    interaction.partner = partner->GetId();
    interaction.startTime = now;
    interaction.value = value;
    interaction.value2 = value2;
    partner->ReceiveInteraction(kind, GetId(), now);
    StampInteraction(kind, partner, now);
    return true;
}

// Replaces the whole record, leaving the two values at their defaults. The received flag tells
// FinishInteraction which side started it.
void C_RTSTerrainUnit::ReceiveInteraction(int kind, int partnerId, std::uint32_t time) {
    interaction = UnitInteraction{};
    interaction.kind = kind;
    interaction.partner = partnerId;
    interaction.startTime = time;
    interaction.received = true;
}

// A partner with no interaction gets the finished event. One still holding the record this unit
// gave it has that record cleared without an event, and one engaged otherwise is left alone. This
// unit's own record is cleared in every case.
void C_RTSTerrainUnit::FinishInteraction() {
    if (C_RTSTerrainUnit* partner = UnitById(interaction.partner)) {
        if (partner->interaction.partner < 0)
            PostUnitEvent(partner, kEventFinishedInteraction, this);
        else if (!interaction.received && partner->interaction.received && partner->interaction.partner == GetId())
            // The record it handed the partner goes with it: kept, a goal the partner ends later
            // would tell this unit that its next try (a truck backing up to the same gun once its
            // approach is over, say) had finished.
            partner->interaction = UnitInteraction{};
    }
    interaction = UnitInteraction{};
}

bool C_RTSTerrainUnit::CanSeeUnitInCone(const C_RTSBaseUnit* unit, float cone) const {
    if (!unit) return false;
    const vector3<float>& p = unit->GetPositionVector();
    const float bearing = std::atan2(p.x - m_position.x, p.z - m_position.z);
    const float diff = std::fabs(WrapSigned(bearing - m_heading));
    // The cone is the full opening: 90 degrees allows 45 to each side. The angle is tested first,
    // sparing the walk over the terrain.
    if (diff >= cone * 0.5f) return false;
    return HasLineOfFire(this, p, unit, nullptr);
}

bool C_RTSTerrainUnit::CoversObject(const CRTSBaseObject* object) const {
    if (!object) return false;
    // Looks at the unit's own cell only, not at its whole footprint.
    return C_Mapa::GetInstancePtr()->CellHasObject({cell.x, cell.z}, object);
}

bool C_RTSTerrainUnit::HasLineOfFire(const C_RTSBaseUnit* from, const vector3<float>& point,
                                     const CRTSBaseObject* target, const CRTSBaseObject* building) const {
    (void)target, (void)building;
    const C_RTSBaseUnit* shooter = from ? from : this;
    vector3<float> start = shooter->GetPositionVector();
    // Fires from nine tenths of the shooter's height: 1.62 for the default of 1.8.
    start.y += 0.9f * (shooter->GetRecord() ? shooter->GetRecord()->dimy : 1.8f);
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    const int x0 = static_cast<int>(start.x), z0 = static_cast<int>(start.z);
    const int x1 = static_cast<int>(point.x), z1 = static_cast<int>(point.z);
    const float dx = point.x - start.x, dz = point.z - start.z;
    const float length2 = dx * dx + dz * dz;
    // Clear when no cell's ground rises above the line over it.
    return C_Mapa::WalkLine(x0, z0, x1, z1, [&](int x, int z) {
        if (!map->IsValidCell(x, z)) return true;
        const float cx = static_cast<float>(x) + 0.5f - start.x, cz = static_cast<float>(z) + 0.5f - start.z;
        // Projects the cell's centre onto the line to find the line's height there. Between
        // heights 2 and 6, a cell halfway is compared with 4, so ground at 5 blocks the shot. When
        // start and end coincide the end height is used.
        const float t = length2 > 0.0f ? std::clamp((cx * dx + cz * dz) / length2, 0.0f, 1.0f) : 1.0f;
        return map->GetCellHeight(x, z) <= start.y + (point.y - start.y) * t;
    });
}

bool C_RTSTerrainUnit::HasLineOfFireToTarget(const C_RTSBaseUnit* from, const CRTSBaseObject* target,
                                             vector3<float>* aimPoint) const {
    // The aim point is left untouched for a null target; otherwise it is written even when the
    // line turns out to be blocked.
    if (!target) return false;
    vector3<float> point;
    target->GetPosition(&point.x, &point.y, &point.z);
    // Terrain is not tested for aircraft: they count as being in the line of fire.
    if (target->GetUnitClass() == UNIT_CLASS_AIR) {
        if (aimPoint) *aimPoint = point;
        return true;
    }
    // A soldier at a window is fired at through his own building's walls.
    const CRTSBaseObject* shelter = nullptr;
    if (const C_RTSBaseUnit* unit = target->AsBaseUnit()) {
        point.y += 0.9f * (unit->GetRecord() ? unit->GetRecord()->dimy : 1.8f);
        if (const C_RTSInfantryUnit* soldier = RTSCasts::GetInfantryUnit(const_cast<CRTSBaseObject*>(target));
            soldier && soldier->IsInBuilding())
            shelter = soldier->GetAssignedBuilding();
    } else {
        float hi[3], lo[3];
        if (target->GetWorldBounds(hi, lo)) {
            point = {(hi[0] + lo[0]) * 0.5f, (hi[1] + lo[1]) * 0.5f, (hi[2] + lo[2]) * 0.5f};
            // Aims at the middle of the bounds, but at most 9 above the ground: a tower 30 high is
            // aimed at 9, not 15.
            point.y = std::min(point.y, C_Mapa::GetInstancePtr()->GetTerrainHeight(point.x, point.z) + 9.0f);
        }
    }
    if (aimPoint) *aimPoint = point;
    return HasLineOfFire(from, point, target, shelter);
}

// ---- Selection ring and destination sign: the numbers animate; drawing is the interface's

void C_RTSTerrainUnit::Select() {
    if (IsSelected()) return;
    C_RTSBaseUnit::Select();
    // Set here so that UpdateSelectionRing does not take this selection for a fresh change.
    ringSelected = true;
    ringShown = true;
    ringAlpha = 1.0f;
}

void C_RTSTerrainUnit::Deselect() {
    C_RTSBaseUnit::Deselect();
    ringSelected = false;
    // The ring stays shown; its fade is measured from this moment.
    deselectTime = Now();
}

float C_RTSTerrainUnit::GetSelectionRingSize() const {
    const TF_RTSUnit* record = GetRecord();
    const float footprint = record ? std::max(record->dimx, record->dimz) : 0.0f;
    // A footprint of 4 gives a ring of 5. Small or missing footprints get 1.5, and the upper limit
    // is twice the sign's size.
    return std::isfinite(footprint) ? std::clamp(1.25f * footprint, 1.5f, CRTSGroundMark::kSignSize * 2.0f) : 1.5f;
}

void C_RTSTerrainUnit::UpdateSelectionRing(std::uint32_t elapsedMs) {
    // The battle's selection sets the flag itself: a change seen here counts as Select/Deselect.
    if (IsSelected() != ringSelected) {
        ringSelected = IsSelected();
        if (ringSelected) {
            ringShown = true;
            ringAlpha = 1.0f;
        } else {
            deselectTime = Now();
        }
    }
    if (!ringShown) return;
    // An eighth of a turn per second, so a full turn takes eight seconds.
    ringAngle += static_cast<float>(elapsedMs) * 0.0007853982f;
    ringTime = Now();
    if (!IsSelected()) {
        // Gone 200 ms after deselection: at 100 ms the opacity is 0.5. The decal is then freed and
        // built again at the next selection.
        ringAlpha = 1.0f - static_cast<float>(Now() - deselectTime) * 0.005f;
        if (ringAlpha <= 0.0f) {
            ringAlpha = 0.0f;
            ringShown = false;
            selectionRing.reset();
            return;
        }
    }
    if (!selectionRing)
        selectionRing = std::make_unique<CRTSGroundMark>(CRTSGroundMark::kRingTexture, CRTSGroundMark::kRingTextureLow,
                                                         GetSelectionRingSize());
    const vector3<float>& p = GetPositionVector();
    selectionRing->Place(p.x, C_Mapa::GetInstancePtr()->GetTerrainHeight(p.x, p.z), p.z, ringAngle, ringAlpha,
                         CRTSGroundMark::kRingLift);
}

// A new order restarts the spin and the fade from full opacity, reusing the decal if there is one.
void C_RTSTerrainUnit::SetDestMark(const vector3<float>& point) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) return;
    signShown = true;
    signPoint = point;
    signAngle = 0.0f;
    signAlpha = 1.0f;
    signStart = signTime = Now();
    if (!destSign)
        destSign = std::make_unique<CRTSGroundMark>(CRTSGroundMark::kSignTexture, CRTSGroundMark::kSignTextureLow,
                                                    CRTSGroundMark::kSignSize);
    destSign->Place(point.x, C_Mapa::GetInstancePtr()->GetTerrainHeight(point.x, point.z), point.z, signAngle,
                    signAlpha, CRTSGroundMark::kSignLift);
}

void C_RTSTerrainUnit::UpdateDestinationSign(std::uint32_t elapsedMs) {
    if (!signShown) return;
    const std::uint32_t now = Now();
    signAngle += static_cast<float>(elapsedMs) * 0.0031415927f;
    // Fades out over one second: 0.75 is left after 250 ms. The sign makes half a turn in that
    // second.
    signAlpha = std::max(0.0f, 1.0f - static_cast<float>(now - signStart) * 0.001f);
    signTime = now;
    if (!destSign) return;
    if (signAlpha <= 0.0f) {
        // Faded out: kept for the next order, off the drawing lists.
        signShown = false;
        destSign->Hide();
        return;
    }
    destSign->Place(signPoint.x, C_Mapa::GetInstancePtr()->GetTerrainHeight(signPoint.x, signPoint.z), signPoint.z,
                    signAngle, signAlpha, CRTSGroundMark::kSignLift);
}

bool C_RTSTerrainUnit::Fade(float rate, float minimum, float maximum) {
    // The shadow object goes with the unit's full opacity (none drawn here yet).
    return C_RTSBaseUnit::Fade(rate, minimum, maximum);
}

// ---- Network correction

void C_RTSTerrainUnit::CorrectNetworkPosition(float frameSeconds) {
    // Correction waits until the unit is at rest, with no goals and its turn finished; otherwise
    // it would fight the unit's own movement.
    if (IsMoving() || path || movePending || HasGoals()) return;
    if (std::fabs(WrapSigned(m_heading - wantedHeading)) >= 0.00001f) return;
    if (IsHost()) {
        // The host only publishes its heading here; its position was recorded by SetPosition.
        networkHeading = wantedHeading;
        return;
    }
    if (!IsClient()) return;
    // Differences up to 0.05 on each axis are tolerated, which avoids constant tiny shifts.
    if (std::fabs(m_position.x - networkPosition.x) > 0.05f || std::fabs(m_position.z - networkPosition.z) > 0.05f) {
        const float t = GetBattleTimeElapsedSeconds();
        if (t > 2.0f) {
            // The unit leaves the map before the jump and enters it again afterwards, so its
            // occupancy follows the position.
            SetOnMap(false);
            if (t < 4.0f)
                SetPosition(networkPosition, true);
            else
                SetPosition(m_position + (networkPosition - m_position) * frameSeconds, true);
            SetOnMap(true);
        }
    }
    if (std::fabs(WrapSigned(wantedHeading - networkHeading)) > 0.01f) {
        // TurnStep does the actual turning. The arrival heading is dropped so it cannot replace
        // the host's.
        wantedHeading = networkHeading;
        arrivalHeading = kNoNumber;
    }
}

// ---- Goals and events

void C_RTSTerrainUnit::OnPushGoal(const AI::Goal& goal) {
    if (goal.parallel) return;
    if (AI::Goal::IsMovementGoal(goal.type)) {
        // The flag makes the next OnPopGoal keep the walk under way. Any other non-parallel goal
        // goes straight through the pop clean-up, which stops the unit.
        movementGoalPushed = true;
        return;
    }
    OnPopGoal(goal);
}

void C_RTSTerrainUnit::OnPopGoal(const AI::Goal& goal) {
    C_RTSBaseUnit::OnPopGoal(goal);
    if (goal.parallel) return;
    if (m_record && m_record->narmas > 0 && approachTimer) approachTimer->SetTarget(nullptr);
    if (!movementGoalPushed) {
        StopMovement();
        movePending = false;
        pathCells.clear();
    }
    FinishInteraction();
    // A target on this timer means the unit is following a partner, who is told before the timer
    // is disarmed.
    if (interactionTimer && interactionTimer->GetTarget()) {
        if (C_RTSTerrainUnit* partner = dynamic_cast<C_RTSTerrainUnit*>(goal.object.GetUnit()))
            PostUnitEvent(partner, kEventFinishedInteraction, this);
        interactionTimer->SetTarget(nullptr);
    }
    LeaveRetreatState();
}

void C_RTSTerrainUnit::PostEvent(const AI::Event& event) {
    // The formation hears the event before the unit's own model can react to it.
    if (formation) formation->OnUnitEvent(this, event.type);
    C_RTSBaseUnit::PostEvent(event);
}

int C_RTSTerrainUnit::GetFormationType() const { return formation ? formation->GetFormationType() : -1; }

void C_RTSTerrainUnit::LeaveRetreatState() {
    // Only the two retreat states are reset, so calling this in any other state changes nothing.
    if (GetState() == T_UnitStatus::RETREAT_1 || GetState() == T_UnitStatus::RETREAT_2) SetState(T_UnitStatus::READY);
}
