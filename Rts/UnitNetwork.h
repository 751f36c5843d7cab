// What battle units need of a network game, and the checks on what arrives from it. The network
// layer sits above the battle: it installs its own sender here and calls the receivers when a
// message comes in. Without one the battle is single play.
#pragma once

#include "Comun/Vector.h"

class C_RTSBaseUnit;
namespace AI {
struct Order;
}

// Message ids the units' traffic uses.
enum : int {
    RTS_NET_MSG_POSTURE = 79,
    RTS_NET_MSG_ADD_MINE = 82,
    RTS_NET_MSG_REMOVE_MINE = 83,
    RTS_NET_MSG_ENTRENCH = 85,
    RTS_NET_MSG_BUILDING_CAMOUFLAGE = 87,
};

// The sending side of the network game. Every default is single play.
class IRTSUnitNetwork {
public:
    virtual ~IRTSUnitNetwork() = default;
    // A network game runs; this instance hosts it.
    virtual bool IsNetworkGame() const { return false; }
    virtual bool IsServer() const { return false; }
    // The running node's game kind: 1 a network battle, anything else a network campaign.
    static constexpr int kBattleGameKind = 1;
    virtual int GetGameKind() const { return 0; }
    // A connected player holds the nation.
    virtual bool IsNationPlayed(int /*nation*/) const { return false; }
    // A client sends to the server, the server to the clients.
    virtual void SendUnitOrder(int /*objectId*/, const AI::Order& /*order*/) {}
    // Server: keeps a placement order to replay to the clients when the battle starts.
    virtual void StoreOrderDuringPositioning(int /*objectId*/, const AI::Order& /*order*/) {}
    // Server: the unit dies on every instance.
    virtual void SendUnitDeath(int /*objectId*/) {}
    // Message 79: a client asks the server, the server tells the clients.
    virtual void SendPosture(int /*objectId*/, int /*posture*/) {}
    // A unit's AI stance: a client asks the server, the server tells the clients.
    virtual void SendStance(int /*objectId*/, int /*stance*/) {}
    // Message 87: a client asks the server to hide or show a garrison, the server tells the clients.
    virtual void SendBuildingCamouflage(int /*buildingId*/, bool /*camouflaged*/) {}
    // Messages 82 and 83, server to clients.
    virtual void SendAddMine(const vector3<float>& /*position*/, int /*nation*/) {}
    virtual void SendRemoveMine(int /*mineIndex*/, bool /*flag*/) {}
    // Message 84, server to clients: a ground unit took a new path, lost it or found none, or
    // reached the next point of it.
    virtual void SendUpdatedPath(int /*objectId*/) {}
    // Message 85, server to clients: a vehicle digs in (with its heading and the trench's) or
    // leaves its trench.
    virtual void SendEntrench(int /*objectId*/, bool /*entrench*/, const vector3<float>& /*position*/,
                              float /*heading*/, float /*trenchHeading*/) {}
};

// Who a message came from: the server, or a client playing an army.
struct T_RTSNetSender {
    bool isServer = false;
    int armyId = -1;
};

namespace RTSUnitNetwork {

// Null puts back single play.
void SetNetwork(IRTSUnitNetwork* network);
IRTSUnitNetwork& Network();

bool IsNetworkGame();
// A network game without the server role.
bool IsClient();
bool IsServer();
// The placement and loading phases of the battle, when move orders become teleports.
bool IsSetUpPhase();
// The unit's army is the one this instance plays.
bool IsLocalArmyUnit(const C_RTSBaseUnit& unit);

// Whether a death by damage may happen here: a client waits for the server; the server tells the
// clients first; single play decides alone.
bool MayDestroyUnit(const C_RTSBaseUnit& unit);

// ---- Receivers: each checks the message before anything happens; false (and a log line) for a
// message that is refused.
// An order for a unit. The server takes it only for a unit of the sender's army and passes it on;
// a client takes it only from the server and applies it without sending it again.
bool ReceiveUnitOrder(const T_RTSNetSender& sender, int objectId, const AI::Order& order);
// Message 79: a soldier's posture 0..9, from the server or from the soldier's own player.
bool ReceivePosture(const T_RTSNetSender& sender, int objectId, int posture);
// Messages 82 and 83: a client takes mines only from the server.
bool ReceiveAddMine(const T_RTSNetSender& sender, const vector3<float>& position, int nation);
bool ReceiveRemoveMine(const T_RTSNetSender& sender, int mineIndex, bool flag);
// Message 87: a building's camouflage, from the server or from the player whose army holds it.
bool ReceiveBuildingCamouflage(const T_RTSNetSender& sender, int buildingId, bool camouflaged);

}  // namespace RTSUnitNetwork
