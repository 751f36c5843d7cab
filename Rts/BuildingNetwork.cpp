/*
 * Keeps the one sender through which building messages go out and applies the two kinds that come
 * in. Each receiver looks the building up by its id, tests the sender's role, and changes the
 * building only after every test has passed. A refusal logs a warning, returns false and leaves
 * the building as it was. Which senders are accepted depends on whether this machine runs as
 * server or client, which RTSUnitNetwork tells.
 */
#include "Rts/BuildingNetwork.h"

#include <cmath>

#include "Rts/BaseUnit.h"
#include "Rts/Building.h"
#include "Rts/ObjectManager.h"
#include "Rts/UnitNetwork.h"
#include "Services/Log.h"

namespace {

IRTSBuildingNetwork g_buildingSilent;
IRTSBuildingNetwork* g_buildingNetwork = nullptr;

// Ids are plain indices into the manager's building list. The result is null before the manager
// exists, for an id outside the list, or for an empty entry, so callers must test it.
C_RTSBuilding* NetBuilding(int buildingId) {
    if (!RTSObjectManager::IsCreated()) return nullptr;
    std::vector<C_RTSBuilding*>& buildings = RTSObjectManager::GetInstancePtr()->GetBuildings();
    if (buildingId < 0 || static_cast<std::size_t>(buildingId) >= buildings.size()) return nullptr;
    return buildings[static_cast<std::size_t>(buildingId)];
}

// The army that holds the building: its occupants' army (the soldiers at the windows first).
bool ArmyHoldsBuilding(const C_RTSBuilding& building, int armyId) {
    if (armyId < 0) return false;
    // One occupant of the army is enough; an empty building is held by nobody, so its openings
    // message is refused on the server.
    for (const C_RTSBaseUnit* unit : building.GetOccupantUnits())
        if (unit->GetArmyId() == armyId) return true;
    return false;
}

}  // namespace

namespace RTSBuildingNetwork {

void SetNetwork(IRTSBuildingNetwork* network) { g_buildingNetwork = network; }

// Only the pointer is kept, so an installed network must stay alive until it is replaced. Callers
// never need a null test.
IRTSBuildingNetwork& Network() { return g_buildingNetwork ? *g_buildingNetwork : g_buildingSilent; }

bool ReceiveBuildingLife(const T_RTSNetSender& sender, int buildingId, float life) {
    if (!RTSUnitNetwork::IsClient() || !sender.isServer) {
        ZR_LOG(LOG_LEVEL_WARNING, "RTSBuildingNetwork::ReceiveBuildingLife",
               "Building life refused: only a client takes it, and only from the server (building %d)", buildingId);
        return false;
    }
    C_RTSBuilding* building = NetBuilding(buildingId);
    if (!building) {
        ZR_LOG(LOG_LEVEL_WARNING, "RTSBuildingNetwork::ReceiveBuildingLife", "Building life for unknown building %d",
               buildingId);
        return false;
    }
    // NaN needs the isfinite test, because both range comparisons are false for it. The ends 0 and
    // 100 are accepted.
    if (!std::isfinite(life) || life < 0.0f || life > 100.0f) {
        ZR_LOG(LOG_LEVEL_WARNING, "RTSBuildingNetwork::ReceiveBuildingLife", "Building %d: life %f out of 0..100",
               buildingId, static_cast<double>(life));
        return false;
    }
    building->SetLifeFromServer(life);
    return true;
}

bool ReceiveBuildingOpenings(const T_RTSNetSender& sender, int buildingId, bool closed) {
    C_RTSBuilding* building = NetBuilding(buildingId);
    if (!building) {
        ZR_LOG(LOG_LEVEL_WARNING, "RTSBuildingNetwork::ReceiveBuildingOpenings", "Openings for unknown building %d",
               buildingId);
        return false;
    }
    if (RTSUnitNetwork::IsServer()) {
        if (sender.isServer || !ArmyHoldsBuilding(*building, sender.armyId)) {
            ZR_LOG(LOG_LEVEL_WARNING, "RTSBuildingNetwork::ReceiveBuildingOpenings",
                   "Openings of building %d refused: army %d does not hold it", buildingId, sender.armyId);
            return false;
        }
        return building->SetOpeningsClosed(closed, false);
    }
    // A machine that is neither server nor client ends here too and refuses.
    if (!RTSUnitNetwork::IsClient() || !sender.isServer) {
        ZR_LOG(LOG_LEVEL_WARNING, "RTSBuildingNetwork::ReceiveBuildingOpenings",
               "Openings of building %d refused: not from the server", buildingId);
        return false;
    }
    return building->SetOpeningsClosed(closed, false);
}

}  // namespace RTSBuildingNetwork
