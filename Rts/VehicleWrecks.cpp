/*
 * Keeps a list of wrecked vehicles with a due time each and takes them off the battlefield when
 * that time has passed. AddWreck draws the due time and flags the vehicle; Update compares it with
 * the widened clock and passes expired vehicles to RemoveWreck, which clears the flag and plays
 * the closing effects. Removal times and debris draw from one random generator, so the order of
 * additions and removals shapes later draws. Saving keeps ids only, and restoring goes through
 * AddWreck again.
 */
#include "Rts/VehicleWrecks.h"

#include <algorithm>
#include <string>

#include "Comun/FixedDataManager.h"
#include "Comun/PhysicElementGroups.h"
#include "Rts/BattleConstants.h"
#include "Rts/BattleUnits.h"
#include "Rts/ObjectManager.h"
#include "Rts/VehicleEffects.h"

namespace {

constexpr float kWreckPi = 3.1415927f;

std::uint32_t WreckClock() { return RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr()->GetBattleTime() : 0u; }

}  // namespace

std::uint64_t CRTSSpecialScenElemManager::Now() {
    const std::uint32_t clock = WreckClock();
    // Unsigned subtraction survives the wrap: from 0xFFFFFFF0 to 0x10 the step is 32.
    const std::uint32_t step = clock - m_lastClock;
    // A clock set back (a new battle) moves nothing; forward steps add up past the 32-bit wrap.
    if (static_cast<std::int32_t>(step) >= 0) m_wideNow += step;
    // Taken over even after a backward jump, so the next step is measured from the new clock.
    m_lastClock = clock;
    return m_wideNow;
}

void CRTSSpecialScenElemManager::Seed(std::uint32_t battleSeed) {
    m_random.SetState(battleSeed ^ 0x77726B73u, 0x2545F491u, 0x9E3779B9u);
    m_random.Mix();
}

void CRTSSpecialScenElemManager::Clear() {
    std::vector<DESTROYED_VEHICLE>().swap(m_wrecks);
    // Both clocks restart together, as Now adds only the difference from m_lastClock.
    m_lastClock = WreckClock();
    m_wideNow = m_lastClock;
    Seed(RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr()->GetBattleSeed() : 0u);
}

void CRTSSpecialScenElemManager::AddWreck(C_RTSVehicleUnit* vehicle) {
    if (!vehicle) return;
    for (const DESTROYED_VEHICLE& wreck : m_wrecks)
        if (wreck.vehicle.Refers(vehicle)) return;
    DESTROYED_VEHICLE wreck;
    wreck.removalTime = DrawRemovalTime();
    wreck.vehicle = vehicle;
    m_wrecks.push_back(wreck);
    vehicle->SetWreckPending(true);
}

std::uint64_t CRTSSpecialScenElemManager::DrawRemovalTime() {
    const std::int64_t wait = RTSConstants::WAIT_TIME_REMOVE_DESTROYED_VEHICLES;
    // The cast comes before the subtraction, so a draw of 0 gives -1000 instead of a huge unsigned
    // value; 3000 gives 2000.
    const std::int64_t spread = static_cast<std::int64_t>(m_random.Mix() % 3001u) - 1000;
    const std::int64_t at = static_cast<std::int64_t>(Now()) + wait + spread;
    return at > 0 ? static_cast<std::uint64_t>(at) : 0u;
}

void CRTSSpecialScenElemManager::Update() {
    const std::uint64_t now = Now();
    for (std::size_t i = 0; i < m_wrecks.size();) {
        // A vehicle that left the battle leaves its record behind.
        C_RTSVehicleUnit* vehicle = RTSCasts::GetVehicleUnit(m_wrecks[i].vehicle.GetUnit());
        // A wreck due exactly now stays until a later time.
        if (vehicle && m_wrecks[i].removalTime >= now) {
            ++i;
            continue;
        }
        // The index stays put because the next record moves into this slot. The vehicle pointer
        // was fetched beforehand, so it outlives the record.
        m_wrecks.erase(m_wrecks.begin() + static_cast<std::ptrdiff_t>(i));
        if (vehicle) RemoveWreck(vehicle);
    }
}

void CRTSSpecialScenElemManager::RemoveWreck(C_RTSVehicleUnit* vehicle) {
    if (vehicle->GetTrench()) vehicle->Unentrench();
    vehicle->SetVisible(false);
    // Its cells are free for the living.
    vehicle->SetOnMap(false);
    vehicle->SetWreckPending(false);
    const vector3<float> p = vehicle->GetPositionVector();
    IRTSVehicleEffects& effects = RTSVehicleEffects::Effects();
    T_ExplosionRequest blast;
    blast.position = p;
    blast.kind = kExplosionKind;
    effects.CreateExplosion(blast);
    const TF_RTSUnit* record = vehicle->GetRecord();
    // No record: the units' default debris group.
    const int group = physicgroups::UnitGroup(record ? record->idPEGroup : -1);
    const vector3<float> up{0.0f, 1.0f, 0.0f};
    effects.ThrowDebris(static_cast<int>(m_random.Mix() & 7u), group, p + vector3<float>{0.0f, 1.5f, 0.0f}, up, kWreckPi,
                        12.0f, 3.0f);
    effects.StartEffect(kSideEffect, p + vector3<float>{kEffectOffset, 0.0f, 0.0f}, up, 0);
    effects.StartEffect(kSideEffect, p - vector3<float>{kEffectOffset, 0.0f, 0.0f}, up, 0);
    effects.StartEffect(kEndEffect, p + vector3<float>{0.0f, 0.0f, kEffectOffset}, up, 0);
    effects.StartEffect(kEndEffect, p - vector3<float>{0.0f, 0.0f, kEffectOffset}, up, 0);
}

std::vector<std::int32_t> CRTSSpecialScenElemManager::GetSavedVehicles() const {
    std::vector<std::int32_t> ids;
    // Records whose unit no longer resolves are left out.
    for (const DESTROYED_VEHICLE& wreck : m_wrecks)
        if (wreck.vehicle.GetUnit()) ids.push_back(wreck.vehicle.id);
    return ids;
}

void CRTSSpecialScenElemManager::RestoreSavedVehicles(const std::vector<std::int32_t>& vehicleIds) {
    std::vector<DESTROYED_VEHICLE>().swap(m_wrecks);
    if (!RTSObjectManager::IsCreated()) return;
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    // The units must already be in the manager: ids that give no vehicle are skipped, and repeated
    // ones collapse in AddWreck.
    for (const std::int32_t id : vehicleIds)
        if (C_RTSVehicleUnit* vehicle = RTSCasts::GetVehicleUnit(manager->GetUnit(id))) AddWreck(vehicle);
}
