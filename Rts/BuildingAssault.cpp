// The building's side of its occupants over time: the close combat when enemies force their way
// in, the per-frame step of an occupied building, closing the openings, healing and selecting
// the garrison.
#include <algorithm>
#include <cmath>

#include "Rts/BattleUnits.h"
#include "Rts/Building.h"
#include "Rts/BuildingNetwork.h"
#include "Rts/BuildingWalk.h"
#include "Rts/InfantryUnit.h"
#include "Rts/ObjectManager.h"
#include "Rts/UnitNetwork.h"

namespace {

// Steps an occupied building through battle time and settles who holds it. AddAttacker opens an
// assault and marks the building active; ControlBuilding then clears records of vanished units,
// plays a round through AssaultStep when the period has passed, moves the doors and breaks queued
// windows. Window posts, soldiers inside and attackers are kept in three lists of records, which
// BuildingResolve turns into units at each use. Once no occupant, attacker or queued window is
// left, ControlBuilding takes the building off the manager's active list.
constexpr float kAssaultPeriodFallbackMs = 2000.0f;
constexpr float kDoorSpeedFallback = 0.0025f;
constexpr std::uint32_t kWindowBreakDelayMs = 1000;

float BuildingConstant(const char* name, float fallback) {
    if (!RTSObjectManager::IsCreated()) return fallback;
    return RTSObjectManager::GetInstancePtr()->GetConstants().GetOrWarn(name, fallback);
}

std::uint32_t BuildingNow() {
    return RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr()->GetBattleTime() : 0u;
}

bool BuildingUnitArmed(const C_RTSBaseUnit* unit) { return unit && unit->IsArmed(); }

// One hit of the close combat: the target loses the hitter's experience-scaled value x 1/30.
void BuildingAssaultHit(C_RTSBaseUnit* hitter, C_RTSBaseUnit* target) {
    if (!hitter || !target || target->IsDestroyed()) return;
    const vector3<float> at = hitter->GetPositionVector();
    target->ModifyLife(-C_RTSBuilding::AssaultHitDamage(hitter->GetStrength()), hitter, &at);
}

}  // namespace

C_RTSBaseUnit* BuildingResolve(int unitId, const RTSUnitHandle& handle) {
    // A set handle decides alone: if its unit is gone the result is null, with no second try by
    // id. The id serves records without a handle.
    if (handle.IsSet()) return handle.GetUnit();
    if (unitId < 0 || !RTSObjectManager::IsCreated()) return nullptr;
    return RTSObjectManager::GetInstancePtr()->GetUnit(unitId);
}

void C_RTSBuilding::Control(std::uint32_t elapsedMs) { ControlBuilding(BuildingNow(), elapsedMs); }

void C_RTSBuilding::SetActive(bool active) {
    // Keeps repeated calls, such as several windows queued in a row, from asking the manager to
    // add the same building again.
    if (active == m_active) return;
    m_active = active;
    if (!RTSObjectManager::IsCreated()) return;
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    if (active)
        manager->AddActiveBuilding(this);
    else
        manager->RemoveActiveBuilding(this);
}

void C_RTSBuilding::QueueBrokenWindow(std::uint32_t now, int slot) {
    if (slot < 0 || slot >= GetWindowCount()) return;
    m_brokenWindows.emplace_back(now, slot);
    SetActive(true);
}

// Window soldiers come first, then those inside, and HealMostWounded settles ties by this order.
// Records that resolve to no unit are left out, while destroyed units that still resolve are kept,
// so a caller that cares must test IsDestroyed.
std::vector<C_RTSBaseUnit*> C_RTSBuilding::GetOccupantUnits() const {
    std::vector<C_RTSBaseUnit*> units;
    for (const T_BuildingWindow& w : m_windows)
        if (C_RTSBaseUnit* unit = BuildingResolve(w.occupant, w.occupantHandle)) units.push_back(unit);
    for (const T_BuildingInside& inside : m_insideUnits)
        if (C_RTSBaseUnit* unit = BuildingResolve(inside.unitId, inside.handle)) units.push_back(unit);
    return units;
}

std::vector<C_RTSBaseUnit*> C_RTSBuilding::GetAttackerUnits() const {
    std::vector<C_RTSBaseUnit*> units;
    for (const T_BuildingInside& a : m_attackers)
        if (C_RTSBaseUnit* unit = BuildingResolve(a.unitId, a.handle)) units.push_back(unit);
    return units;
}

void C_RTSBuilding::DropGoneUnits() {
    // Only records with a handle can tell a unit that left the battle.
    for (T_BuildingWindow& w : m_windows) {
        if (w.occupant >= 0 && w.occupantHandle.IsSet() && !w.occupantHandle.GetUnit()) LeaveBuilding(
            static_cast<int>(&w - m_windows.data()), w.occupant);
        if (w.body >= 0 && w.bodyHandle.IsSet() && !w.bodyHandle.GetUnit()) {
            w.body = -1;
            w.bodyHandle.Reset();
        }
    }
    // Walks from the back so that an entry removed by LeaveBuilding does not shift the ones still
    // to be visited.
    for (std::size_t i = m_insideUnits.size(); i-- > 0;) {
        const T_BuildingInside& inside = m_insideUnits[i];
        if (inside.handle.IsSet() && !inside.handle.GetUnit()) LeaveBuilding(BUILDING_SLOT_INSIDE, inside.unitId);
    }
    std::erase_if(m_attackers, [](const T_BuildingInside& a) { return a.handle.IsSet() && !a.handle.GetUnit(); });
}

void C_RTSBuilding::TellWindows(int situation) {
    int order = WINDOW_ORDER_NONE;
    switch (situation) {
        case BUILDING_SITUATION_CLOSED:
        case BUILDING_SITUATION_ASSAULT: order = WINDOW_ORDER_STEP_BACK; break;
        case BUILDING_SITUATION_OPEN: order = WINDOW_ORDER_STEP_UP; break;
        // With the openings ordered closed the soldiers stay back after the fight; otherwise they
        // return to their windows.
        case BUILDING_SITUATION_ASSAULT_OVER: order = m_openingsClosed ? WINDOW_ORDER_NONE : WINDOW_ORDER_STEP_UP; break;
        default: return;
    }
    if (order == WINDOW_ORDER_NONE) return;
    for (const T_BuildingWindow& w : m_windows)
        if (C_RTSInfantryUnit* soldier = RTSCasts::GetInfantryUnit(BuildingResolve(w.occupant, w.occupantHandle)))
            soldier->SetWindowsOrder(order);
}

void C_RTSBuilding::AddAttacker(const T_BuildingEntrant& attacker) {
    // The unit id identifies an attacker, so a soldier reported twice gets one record and strikes
    // once a round.
    if (std::any_of(m_attackers.begin(), m_attackers.end(),
                    [&attacker](const T_BuildingInside& a) { return a.unitId == attacker.unitId; }))
        return;
    if (m_attackers.empty()) {
        m_underAssault = true;
        // Starting the clock here puts a full period before the first round. With a period of 2000
        // ms, an assault begun at 10000 gets its first round at the first step later than 12000.
        m_assaultTime = BuildingNow();
        TellWindows(BUILDING_SITUATION_ASSAULT);
    }
    m_attackers.push_back({attacker.unitId, BuildingHandleOf(attacker.object), attacker.armed, attacker.mortar});
    SetActive(true);
}

// Plays one round. The defenders are gathered as pointers before the first blow, so those who fall
// stay in both lists and are sorted out by the life tests below. While anyone was inside at the
// start of the round, the blows go to that group and the windows are spared.
void C_RTSBuilding::AssaultStep(std::uint32_t now) {
    if (!m_underAssault) return;
    DropGoneUnits();
    std::vector<C_RTSBaseUnit*> windows;
    for (const T_BuildingWindow& w : m_windows)
        if (C_RTSBaseUnit* unit = BuildingResolve(w.occupant, w.occupantHandle); unit && !unit->IsDestroyed())
            windows.push_back(unit);
    std::vector<C_RTSBaseUnit*> inside;
    for (const T_BuildingInside& i : m_insideUnits)
        if (C_RTSBaseUnit* unit = BuildingResolve(i.unitId, i.handle); unit && !unit->IsDestroyed()) inside.push_back(unit);
    auto randomIndex = [this](std::size_t n) { return static_cast<std::size_t>(m_random.Mix() % n); };
    // The attackers strike first: those inside, else the soldiers at the windows.
    for (C_RTSBaseUnit* attacker : GetAttackerUnits()) {
        if (!BuildingUnitArmed(attacker) || attacker->IsDestroyed() || attacker->GetLife() <= 0.0f) continue;
        if (!inside.empty())
            BuildingAssaultHit(attacker, inside[randomIndex(inside.size())]);
        else if (!windows.empty())
            BuildingAssaultHit(attacker, windows[randomIndex(windows.size())]);
    }
    // Then the defenders answer; an attacker without life leaves the fight.
    auto strikeBack = [&](C_RTSBaseUnit* defender) {
        // Life is read again here, so a defender brought down by the attackers a moment ago does
        // not answer. The attacker list shrinks during this phase, and the test for an empty one
        // also keeps randomIndex from dividing by zero.
        if (!BuildingUnitArmed(defender) || defender->IsDestroyed() || defender->GetLife() <= 0.0f || m_attackers.empty())
            return;
        const std::size_t pick = randomIndex(m_attackers.size());
        C_RTSBaseUnit* target = BuildingResolve(m_attackers[pick].unitId, m_attackers[pick].handle);
        BuildingAssaultHit(defender, target);
        // A record that resolves to no unit is removed too, so it cannot draw further blows.
        if (!target || target->GetLife() <= 0.0f)
            m_attackers.erase(m_attackers.begin() + static_cast<std::ptrdiff_t>(pick));
    };
    for (C_RTSBaseUnit* defender : inside) strikeBack(defender);
    for (C_RTSBaseUnit* defender : windows) strikeBack(defender);
    // Nobody left to hold the building: the fallen give their places back and the attackers take it.
    const auto alive = [](const C_RTSBaseUnit* u) { return !u->IsDestroyed() && u->GetLife() > 0.0f; };
    // With both lists empty none_of is true as well, so records that no longer lead to a living
    // soldier are also released.
    if (std::none_of(windows.begin(), windows.end(), alive) && std::none_of(inside.begin(), inside.end(), alive)) {
        for (int i = 0; i < GetWindowCount(); ++i)
            if (m_windows[static_cast<std::size_t>(i)].occupant >= 0) LeaveBuilding(i, m_windows[static_cast<std::size_t>(i)].occupant);
        // Iterates over a copy, since LeaveBuilding may change the list of soldiers inside.
        for (const T_BuildingInside& fallen : std::vector<T_BuildingInside>(m_insideUnits))
            LeaveBuilding(BUILDING_SLOT_INSIDE, fallen.unitId);
    }
    if (m_occupantCount == 0 && !m_attackers.empty()) {
        // The units are taken out before the records are cleared. The assault is thus already over
        // when the first attacker enters as an occupant, and he does not count on both sides.
        const std::vector<C_RTSBaseUnit*> attackers = GetAttackerUnits();
        m_attackers.clear();
        m_underAssault = false;
        for (C_RTSBaseUnit* attacker : attackers)
            if (C_RTSInfantryUnit* soldier = RTSCasts::GetInfantryUnit(attacker); soldier && alive(soldier)) {
                soldier->ClearBuilding();
                soldier->EnterBuildingDirect(this);
            }
    }
    // Reached when the attackers are used up without taking the building; a takeover has already
    // cleared the flag above.
    if (m_attackers.empty() && m_underAssault) {
        m_underAssault = false;
        TellWindows(BUILDING_SITUATION_ASSAULT_OVER);
    }
    m_assaultTime = now;
}

void C_RTSBuilding::ControlBuilding(std::uint32_t now, std::uint32_t frameMs) {
    DropGoneUnits();
    const float period = BuildingConstant("TIME_REFRESH_BATTLE_BUILDING_SIM", kAssaultPeriodFallbackMs);
    // The subtraction is unsigned, so the elapsed time stays right even if the millisecond counter
    // wraps around.
    if (m_underAssault && static_cast<float>(now - m_assaultTime) > period) AssaultStep(now);
    if (m_openingsClosed && IsIntact()) {
        // The step grows with the frame time, which keeps the door speed independent of the frame
        // rate: 40 ms at the fallback speed give 0.1.
        const float angle = static_cast<float>(frameMs) * BuildingConstant("SPEED_ACTION_DOOR", kDoorSpeedFallback);
        for (int d = 0; d < GetDoorCount(); ++d) {
            if (IsDoorClosed(d)) continue;
            bool inUse = false;
            for (C_RTSBaseUnit* unit : GetOccupantUnits())
                if (C_RTSInfantryUnit* soldier = RTSCasts::GetInfantryUnit(unit))
                    inUse = inUse || (soldier->IsInBuilding() && soldier->UsesDoor(d));
            if (!inUse) CloseDoorStep(d, angle);
        }
    }
    // At most one window breaks per step, the oldest first. A window queued at 5000 breaks at the
    // first step after 6000, and a second one queued with it waits for the step after that.
    if (!m_brokenWindows.empty() && now - m_brokenWindows.front().first > kWindowBreakDelayMs) {
        const int slot = m_brokenWindows.front().second;
        m_brokenWindows.erase(m_brokenWindows.begin());
        BreakWindow(slot);
    }
    // Comes last so that the effects of this step, such as a final window breaking or the last
    // attacker falling, are already counted.
    if (m_brokenWindows.empty() && m_occupantCount == 0 && m_attackers.empty() && m_active) SetActive(false);
}

bool C_RTSBuilding::SetOpeningsClosed(bool closed, bool askServer) {
    // A client that asks the server changes nothing here and returns the result of sending. With
    // askServer false it applies the order locally.
    if (askServer && RTSUnitNetwork::IsClient()) return RTSBuildingNetwork::Network().SendBuildingOpenings(GetId(), closed);
    m_openingsClosed = closed;
    TellWindows(closed ? BUILDING_SITUATION_CLOSED : BUILDING_SITUATION_OPEN);
    if (RTSUnitNetwork::IsServer()) RTSBuildingNetwork::Network().SendBuildingOpenings(GetId(), closed);
    return true;
}

bool C_RTSBuilding::HealMostWounded(float amount, C_RTSBaseUnit* healer, C_RTSBaseUnit** patient) {
    if (patient) *patient = nullptr;
    C_RTSBaseUnit* lowest = nullptr;
    for (C_RTSBaseUnit* unit : GetOccupantUnits()) {
        // Written as a negated comparison so that a life that is not a number is skipped as well.
        // The healer cannot pick himself.
        if (unit == healer || unit->IsDestroyed() || !(unit->GetLife() < 100.0f)) continue;
        if (!lowest || unit->GetLife() < lowest->GetLife()) lowest = unit;
    }
    if (!lowest) return false;
    // An amount of zero or less, or one that is not finite, heals nobody, yet the patient is still
    // reported and the result is true. A caller can therefore look for the most wounded soldier
    // without treating him.
    if (std::isfinite(amount) && amount > 0.0f) {
        vector3<float> at = healer ? healer->GetPositionVector() : m_position;
        lowest->ModifyLife(amount, healer, &at);
    }
    if (patient) *patient = lowest;
    return true;
}

void C_RTSBuilding::SelectOccupants() {
    if (!RTSObjectManager::IsCreated()) return;
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    for (C_RTSBaseUnit* unit : GetOccupantUnits()) {
        C_RTSInfantryUnit* soldier = RTSCasts::GetInfantryUnit(unit);
        // Soldiers still recorded here but not in the building by their own state are passed over;
        // DeselectOccupants makes no such distinction.
        if (soldier && soldier->IsInBuilding()) manager->SelectUnit(soldier, true, false, false);
    }
}

void C_RTSBuilding::DeselectOccupants() {
    if (!RTSObjectManager::IsCreated()) return;
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    for (C_RTSBaseUnit* unit : GetOccupantUnits()) manager->UnselectUnit(unit);
}
