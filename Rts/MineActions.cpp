/*
 * Carries out mine changes for the whole battle and keeps network clients in step with the server.
 * Lay and Sweep refuse to act on a client, while on a server the change is also sent out. Removal
 * messages name a mine by its place in the object manager's list.
 */
#include "Rts/MineActions.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Rts/ScenarioObjects.h"
#include "Rts/Mines.h"
#include "Rts/UnitNetwork.h"

namespace RTSMines {

int IndexOf(const CRTSMine* mine) {
    if (!mine || !RTSObjectManager::IsCreated()) return -1;
    const std::vector<CRTSMine*>& mines = RTSObjectManager::GetInstancePtr()->GetMines();
    const auto at = std::find(mines.begin(), mines.end(), mine);
    return at == mines.end() ? -1 : static_cast<int>(at - mines.begin());
}

CRTSMine* MineAt(const vector3<float>& point) {
    // The cast to int truncates towards zero, so without the sign test a point at -0.5 would land
    // in cell 0.
    if (!std::isfinite(point.x) || !std::isfinite(point.z) || point.x < 0.0f || point.z < 0.0f) return nullptr;
    const T_MapCell* cell = C_Mapa::GetInstancePtr()->GetCell(static_cast<int>(point.x), static_cast<int>(point.z));
    return cell ? dynamic_cast<CRTSMine*>(cell->GetMine()) : nullptr;
}

int Lay(const vector3<float>& point, int armyId) {
    if (!RTSObjectManager::IsCreated() || RTSUnitNetwork::IsClient()) return -1;
    T_MineData data;
    data.armyId = armyId;
    const int index = RTSObjectManager::GetInstancePtr()->NewMine(&point, data);
    // Sent only once the mine exists, so a refused position is never announced.
    if (index >= 0 && RTSUnitNetwork::IsServer()) RTSUnitNetwork::Network().SendAddMine(point, armyId);
    return index;
}

bool Sweep(CRTSMine* mine) {
    const int index = IndexOf(mine);
    if (index < 0 || RTSUnitNetwork::IsClient()) return false;
    // The flag tells the two removals apart: false for a swept mine, true in SetOff for one that
    // goes off.
    if (RTSUnitNetwork::IsServer()) RTSUnitNetwork::Network().SendRemoveMine(index, false);
    RTSObjectManager::GetInstancePtr()->RemoveMine(mine);
    return true;
}

bool SetOff(CRTSMine* mine, std::uint32_t now) {
    // Tested before sending, so a second step on a triggered mine sends no second message.
    if (!mine || mine->IsSetOff()) return false;
    if (RTSUnitNetwork::IsServer())
        if (const int index = IndexOf(mine); index >= 0) RTSUnitNetwork::Network().SendRemoveMine(index, true);
    return mine->SetOff(now);
}

}  // namespace RTSMines
