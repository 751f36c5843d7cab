#include "Rts/AirUnit.h"

#include <algorithm>

#include "Rts/ObjectManager.h"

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
    }
    m_paratroopersTime = manager->GetBattleTime();
}
