// What an aircraft carries and fires: guns, bombs, paratroopers, and its attached effects and
// sounds.
#include "Rts/AirUnit.h"

#include <algorithm>

#include "Rts/ObjectManager.h"

void C_RTSAirUnit::UpdateWeapons(std::uint32_t elapsedMs) { (void)elapsedMs; }
bool C_RTSAirUnit::FireMachinegun(machinegun& barrel) {
    (void)barrel;
    return false;
}
bool C_RTSAirUnit::FireCannon(cannon& gun) {
    (void)gun;
    return false;
}
bool C_RTSAirUnit::FireTurret(turret& gun) {
    (void)gun;
    return false;
}
void C_RTSAirUnit::RecordBombTrails(std::uint32_t elapsedMs) { (void)elapsedMs; }
bool C_RTSAirUnit::ReleaseBombs(std::uint32_t elapsedMs) {
    (void)elapsedMs;
    return false;
}

void C_RTSAirUnit::LoadParatroopers() {
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    if (m_unitType != UNIT_TYPE_AIR_TRANSPORT || !manager->IsBattle()) return;
    const int nation = std::clamp(m_nation, 0, RTSObjectManager::kLookupNations - 1);
    T_NewUnitInfo info;
    info.armyId = m_armyId;
    info.model = manager->GetUnitModel(nation, UNIT_TYPE_PARATROOPER);
    info.type = -1;
    info.position = m_position;
    info.values = T_UnitInitValues{0.0f, 100.0f, 0.0f, 0.0f};
    info.snapToCell = true;
    for (int i = 0; i < kParatroopers; ++i) {
        const int id = manager->NewUnit(info);
        C_RTSBaseUnit* paratrooper = manager->GetUnit(id);
        if (!paratrooper) continue;
        AddPassenger(paratrooper);
        paratrooper->SetState(UNIT_STATE_CARRIED);
        m_paratroopers.emplace_back(paratrooper);
    }
    m_paratroopersTime = manager->GetBattleTime();
}

void C_RTSAirUnit::DropParatroopers() {}
void C_RTSAirUnit::DropNextParatrooper() {}
void C_RTSAirUnit::CarryParatroopers() {}
void C_RTSAirUnit::UpdateEffects(std::uint32_t elapsedMs) { (void)elapsedMs; }
bool C_RTSAirUnit::StartEngineDamage(int engine, int kind) {
    (void)engine, (void)kind;
    return false;
}
bool C_RTSAirUnit::StartPropellerDamage(int engine, int kind) {
    (void)engine, (void)kind;
    return false;
}
bool C_RTSAirUnit::StartMotorDamage(int engine, int kind) {
    (void)engine, (void)kind;
    return false;
}
bool C_RTSAirUnit::StartWingTrails() { return true; }
void C_RTSAirUnit::StopWingTrails() {}
void C_RTSAirUnit::StopEngineEffects() {}
void C_RTSAirUnit::StopEngineDamage() {}
