/*
 * Answers the battle's questions about its network role and applies the messages that arrive for
 * units, buildings and mines. Role queries go through Network(), so one installed object decides
 * them all. Each receiver first resolves the id or checks the values, then checks the sender
 * against this instance's role, and only then changes the battle. In single play both IsServer and
 * IsClient are false, so every receiver refuses.
 */
#include "Rts/UnitNetwork.h"

#include <cmath>

#include "Rts/BattleUnits.h"
#include "Rts/Building.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Rts/UnitAIModel.h"
#include "Rts/ScenarioObjects.h"
#include "Rts/Mines.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"

namespace {

// The plain base class serves as single play: its queries answer no and its sends do nothing, so
// callers need no null test.
IRTSUnitNetwork g_singlePlay;
// Not owned: nothing here deletes it, so the installer must keep it alive until SetNetwork is
// called with another pointer or null.
IRTSUnitNetwork* g_network = nullptr;

constexpr int kNetPostures = 10;
constexpr int kNetNations = 8;

RTSObjectManager* NetManager() { return RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr() : nullptr; }

// Null both when the manager does not exist and when it finds no unit for the id.
C_RTSBaseUnit* NetUnit(int objectId) {
    RTSObjectManager* manager = NetManager();
    return manager ? manager->GetUnit(objectId) : nullptr;
}

// The server hears a unit's own player; a client hears only the server.
bool AcceptedSender(const T_RTSNetSender& sender, const C_RTSBaseUnit& unit) {
    // On the server a sender of army 2 reaches only units whose army id is 2, and a message marked
    // as the server's own is refused.
    if (RTSUnitNetwork::IsServer()) return !sender.isServer && sender.armyId == unit.GetArmyId();
    return RTSUnitNetwork::IsClient() && sender.isServer;
}

}  // namespace

namespace RTSUnitNetwork {

void SetNetwork(IRTSUnitNetwork* network) { g_network = network; }

IRTSUnitNetwork& Network() { return g_network ? *g_network : g_singlePlay; }

bool IsNetworkGame() { return Network().IsNetworkGame(); }

bool IsServer() { return Network().IsNetworkGame() && Network().IsServer(); }

// Not the plain opposite of IsServer: in single play both are false, so code that tests
// !IsServer() must rule out single play first, as MayDestroyUnit does.
bool IsClient() { return Network().IsNetworkGame() && !Network().IsServer(); }

bool IsSetUpPhase() {
    const int context = GetTimeContext();
    return context == TIME_CONTEXT_PRESENTATION || context == TIME_CONTEXT_PRESENTATION2 ||
           context == TIME_CONTEXT_LOADING;
}

bool IsLocalArmyUnit(const C_RTSBaseUnit& unit) {
    RTSObjectManager* manager = NetManager();
    // Without a player army the answer is false, whatever the ids say.
    return manager && manager->GetPlayerArmy() && unit.GetArmyId() == manager->GetPlayerArmyId();
}

// More than a query: on the server a call sends the death message. Call it once, as the last
// condition before the unit really dies.
bool MayDestroyUnit(const C_RTSBaseUnit& unit) {
    if (!IsNetworkGame()) return true;
    if (!IsServer()) return false;
    Network().SendUnitDeath(unit.GetId());
    return true;
}

bool ReceiveUnitOrder(const T_RTSNetSender& sender, int objectId, const AI::Order& order) {
    C_RTSBaseUnit* unit = NetUnit(objectId);
    if (!unit) {
        ZR_LOG(LOG_LEVEL_WARNING, "RTSUnitNetwork::ReceiveUnitOrder", "Orden para la unidad %d inexistente", objectId);
        return false;
    }
    // Runs after the lookup because the server's check needs the army of the unit itself, not one
    // named in the message.
    if (!AcceptedSender(sender, *unit)) {
        ZR_LOG(LOG_LEVEL_WARNING, "RTSUnitNetwork::ReceiveUnitOrder",
               "Orden rechazada: la unidad %d no es del ejercito %d", objectId, sender.armyId);
        return false;
    }
    // The server passes a player's order on; a client applies what the server sent.
    if (IsServer())
        unit->SetOrder(order);
    else
        unit->SetOrderLocal(order);
    return true;
}

bool ReceivePosture(const T_RTSNetSender& sender, int objectId, int posture) {
    C_RTSBaseUnit* unit = NetUnit(objectId);
    C_RTSInfantryUnit* soldier = RTSCasts::GetInfantryUnit(unit);
    // Postures 0 to 9 pass and 10 is refused, before the number reaches the soldier. A unit that
    // is not infantry is refused here too.
    if (!soldier || posture < 0 || posture >= kNetPostures) {
        ZR_LOG(LOG_LEVEL_WARNING, "RTSUnitNetwork::ReceivePosture", "Postura %d para la unidad %d rechazada", posture,
               objectId);
        return false;
    }
    if (!AcceptedSender(sender, *soldier)) {
        ZR_LOG(LOG_LEVEL_WARNING, "RTSUnitNetwork::ReceivePosture",
               "Postura rechazada: la unidad %d no es del ejercito %d", objectId, sender.armyId);
        return false;
    }
    // The server takes a player's request as its own (which tells the clients); a client starts
    // the change it hears of without sending it again.
    if (IsServer())
        soldier->SetPosStatus(posture, 0);
    else
        soldier->RequestPosture(posture, 0);
    return true;
}

bool ReceiveBuildingCamouflage(const T_RTSNetSender& sender, int buildingId, bool camouflaged) {
    RTSObjectManager* manager = NetManager();
    C_RTSBuilding* building =
        manager ? RTSCasts::GetBuilding(manager->GetScenarioObject(buildingId, SCO_TYPE_BUILDING)) : nullptr;
    // The server hears only the player whose army holds the building; a client only the server.
    const bool accepted = building && (IsServer() ? !sender.isServer && sender.armyId == building->GetOccupantNation()
                                                  : IsClient() && sender.isServer);
    if (!accepted) {
        ZR_LOG(LOG_LEVEL_WARNING, "RTSUnitNetwork::ReceiveBuildingCamouflage",
               "Camuflaje del edificio %d rechazado (ejercito %d)", buildingId, sender.armyId);
        return false;
    }
    // Made here without asking again; the server then tells the clients.
    building->SetCamouflaged(camouflaged, false);
    return true;
}

bool ReceiveAddMine(const T_RTSNetSender& sender, const vector3<float>& position, int nation) {
    RTSObjectManager* manager = NetManager();
    // One NaN or infinite coordinate refuses the whole message, so such a position never reaches
    // NewMine.
    const bool finite = std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z);
    // Only a client adds mines this way; a server refuses even a well-formed message. Nations 0 to
    // 7 pass.
    if (!sender.isServer || !IsClient() || !manager || !finite || nation < 0 || nation >= kNetNations) {
        ZR_LOG(LOG_LEVEL_WARNING, "RTSUnitNetwork::ReceiveAddMine", "Mina rechazada (nacion %d)", nation);
        return false;
    }
    T_MineData data;
    data.armyId = nation;
    // A negative index from NewMine also gives false, but without the log line of a refused
    // message.
    return manager->NewMine(&position, data) >= 0;
}

bool ReceiveRemoveMine(const T_RTSNetSender& sender, int mineIndex, bool flag) {
    RTSObjectManager* manager = NetManager();
    CRTSMine* mine = manager ? manager->GetMine(mineIndex) : nullptr;
    // A mine found implies a manager, so the RemoveMine call below needs no test of its own.
    if (!sender.isServer || !IsClient() || !mine) {
        ZR_LOG(LOG_LEVEL_WARNING, "RTSUnitNetwork::ReceiveRemoveMine", "Retirada de la mina %d rechazada", mineIndex);
        return false;
    }
    // Set off (it goes up after its own delay) or swept.
    if (flag)
        mine->Trigger();
    else
        manager->RemoveMine(mine);
    return true;
}

}  // namespace RTSUnitNetwork
