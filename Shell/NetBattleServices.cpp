/*
 * Joins the running battle to the network roles in both directions. g_battle lets the roles query
 * and change the battle's objects, while g_units turns what units, mines and buildings report into
 * messages for the peers. Neither object keeps state: each call looks up the object manager or the
 * network node afresh, so without a battle the queries give neutral answers and the sends go
 * nowhere. Orders are converted between the battle's form and the travelling form on the way
 * through. InstallNetBattleServices must run before either side can reach the other.
 */
#include "Shell/NetBattleServices.h"

#include <cmath>

#include "Net/NetBattle.h"
#include "Net/NetBattleOrders.h"
#include "Net/NetBattleState.h"
#include "Net/NetClient.h"
#include "Net/NetControl.h"
#include "Net/NetServer.h"
#include "Platform/Net/BitStream.h"
#include "Rts/Ai/ScriptedUnitAIModel.h"
#include "Rts/BattleSnapshot.h"
#include "Rts/BattleUnits.h"
#include "Rts/Building.h"
#include "Rts/BuildingNetwork.h"
#include "Rts/Mapa.h"
#include "Rts/Mines.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSControl.h"
#include "Rts/RTSWeather.h"
#include "Rts/ScenarioObjects.h"
#include "Rts/UnitAIModel.h"
#include "Rts/UnitNetwork.h"
#include "Rts/UnitPathTier.h"
#include "Rts/VehicleUnit.h"
#include "Serialization/Serialization.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"

namespace {

// Null means that no battle is loaded. It is asked on each use and not stored, because the manager
// can come and go while the objects below live on.
RTSObjectManager* Manager() { return RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr() : nullptr; }

C_RTSBaseUnit* Unit(int id) {
    RTSObjectManager* manager = Manager();
    return manager ? manager->GetUnit(id) : nullptr;
}

C_RTSBuilding* Building(int id) {
    RTSObjectManager* manager = Manager();
    return manager ? RTSCasts::GetBuilding(manager->GetScenarioObject(id, SCO_TYPE_BUILDING)) : nullptr;
}

// The running role of a network battle, or null.
CNetNode* BattleNode() {
    // Three conditions must hold: the network control exists, its node is running a battle, and
    // that node is a server or a client. Any other node counts as no network battle.
    if (!CNetControl::IsCreated()) return nullptr;
    CNetNode* node = CNetControl::GetInstancePtr()->GetNetNode();
    if (!node || !node->IsBattle()) return nullptr;
    return dynamic_cast<CNetServer*>(node) || dynamic_cast<CNetClient*>(node) ? node : nullptr;
}
// Null on a client as well as outside a network battle, so callers can use it as the test for
// "this machine decides".
CNetServer* BattleServer() { return dynamic_cast<CNetServer*>(BattleNode()); }

// Without a battle node the message is dropped, so callers may build and send one without checking
// first.
void Send(const BitStream& message) {
    if (CNetNode* node = BattleNode()) node->SendToPeers(message);
}

// What the network roles reach of the battle.
class CGameNetBattle final : public INetBattle {
public:
    bool IsLoaded() const override { return Manager() != nullptr; }
    bool IsPositioning() const override { return RTSUnitNetwork::IsSetUpPhase(); }
    int GetLocalNation() const override { return Manager() ? Manager()->GetPlayerArmyId() : -1; }
    std::uint32_t GetBattleTime() const override { return static_cast<std::uint32_t>(GetContextTime(TIME_CONTEXT_BATTLE)); }
    void OnStateInStep() override {
        if (Manager()) C_RTSControl::GetInstancePtr()->CheckBattleOverInStep();
    }
    // Does nothing once the battle clock is the current time context, so a repeated begin does not
    // start a running battle again.
    void BeginBattle() override {
        if (Manager() && GetTimeContext() != TIME_CONTEXT_BATTLE) C_RTSControl::GetInstancePtr()->StartBattle();
    }
    int GetUnitCount() const override { return Manager() ? static_cast<int>(Manager()->GetUnits().size()) : 0; }
    // The answer -1 stands for an id that names no unit; callers must tell it apart from a real
    // nation.
    int GetUnitNation(int id) const override {
        const C_RTSBaseUnit* unit = Unit(id);
        return unit ? unit->GetArmyId() : -1;
    }
    bool IsInfantry(int id) const override { return RTSCasts::GetInfantryUnit(Unit(id)) != nullptr; }
    bool IsVehicle(int id) const override { return RTSCasts::GetVehicleUnit(Unit(id)) != nullptr; }
    bool IsTerrainUnit(int id) const override { return RTSCasts::GetTerrainUnit(Unit(id)) != nullptr; }
    bool HasTarget(int kind, int type, int id) const override {
        return Manager() && Manager()->FindObject(kind, type, id) != nullptr;
    }
    // The manager is tested first, so the map is not asked about a point while no battle is
    // loaded.
    bool IsOnMap(float x, float z) const override { return Manager() && C_Mapa::GetInstancePtr()->IsInsideMap(x, z); }
    bool IsInDeploymentArea(int nation, float x, float z) const override {
        // A formation placed by its centre puts its slots round it: a unit's own point may lie
        // up to a formation's half width beyond the line the centre was placed inside.
        constexpr float kFormationSlack = 40.0f;
        return Manager() &&
               C_Mapa::GetInstancePtr()->IsInSetupArea(C_RTSControl::GetInstancePtr()->GetSides(), nation, x, z, kFormationSlack);
    }
    // Goes through the unit's SetOrder, while ReceiveOrder below goes through SetOrderLocal. Both
    // rebuild the order here first, so its target is an object of this machine's battle. An
    // unknown id is ignored.
    void SetOrder(int id, const TNetOrder& order) override {
        if (C_RTSBaseUnit* unit = Unit(id)) unit->SetOrder(NetOrderToAI(order));
    }
    void ReceiveOrder(int id, const TNetOrder& order) override {
        if (C_RTSBaseUnit* unit = Unit(id)) unit->SetOrderLocal(NetOrderToAI(order));
    }
    void DestroyUnit(int id) override {
        if (C_RTSBaseUnit* unit = Unit(id)) unit->Destroy(false);
    }
    void SetUnitLifeFromServer(int id, float life) override {
        C_RTSBaseUnit* unit = Unit(id);
        // Differences up to 0.1 are left alone: a unit at 80 ignores 80.05 but takes 80.5. A NaN
        // also fails this comparison and changes nothing.
        if (unit && std::fabs(life - unit->GetLife()) > 0.1f) unit->SetLife(life);
    }
    // Only infantry has a posture; other units and unknown ids are ignored. The relay flag chooses
    // between setting the posture directly and requesting it from the soldier.
    void SetPosture(int id, int posture, bool relay) override {
        C_RTSInfantryUnit* soldier = RTSCasts::GetInfantryUnit(Unit(id));
        if (!soldier) return;
        if (relay)
            soldier->SetPosStatus(posture, 0);
        else
            soldier->RequestPosture(posture, 0);
    }
    void SetStanceLocal(int id, int stance) override {
        if (C_RTSBaseUnit* unit = Unit(id)) AI::ApplyReceivedStance(*unit, stance);
    }
    int GetMineCount() const override { return Manager() ? static_cast<int>(Manager()->GetMines().size()) : 0; }
    // When the mine does not exist, the position and nation are left untouched, so the caller must
    // check the result before using them.
    bool GetMine(int id, float (&p)[3], int& nation) const override {
        const CRTSMine* mine = Manager() ? Manager()->GetMine(id) : nullptr;
        if (!mine) return false;
        const vector3<float>& at = mine->GetPositionVector();
        p[0] = at.x, p[1] = at.y, p[2] = at.z;
        nation = mine->GetData().armyId;
        return true;
    }
    // Mines and building life enter through the same receive functions that handle network
    // messages, with a sender record made up here, rather than by changing the lists directly.
    void AddMine(const float (&p)[3], int nation) override {
        RTSUnitNetwork::ReceiveAddMine(T_RTSNetSender{true, -1}, vector3<float>{p[0], p[1], p[2]}, nation);
    }
    void RemoveMine(int id, bool exploded) override { RTSUnitNetwork::ReceiveRemoveMine(T_RTSNetSender{true, -1}, id, exploded); }
    int GetBuildingCount() const override { return Manager() ? static_cast<int>(Manager()->GetBuildings().size()) : 0; }
    // Gives the nation of the occupant, with -1 when the id names no building.
    int GetBuildingNation(int id) const override {
        const C_RTSBuilding* building = Building(id);
        return building ? building->GetOccupantNation() : -1;
    }
    void SetBuildingLife(int id, float life) override {
        RTSBuildingNetwork::ReceiveBuildingLife(T_RTSNetSender{true, -1}, id, life);
    }
    void SetBuildingCamouflage(int id, bool on, bool share) override {
        if (C_RTSBuilding* building = Building(id)) building->SetCamouflaged(on, share);
    }
    // Works for vehicles only. On false, neither the position nor the rotation has been written.
    bool GetVehiclePose(int id, float (&p)[3], float& rotation) const override {
        const C_RTSVehicleUnit* vehicle = RTSCasts::GetVehicleUnit(Unit(id));
        if (!vehicle) return false;
        const vector3<float>& at = vehicle->GetPositionVector();
        p[0] = at.x, p[1] = at.y, p[2] = at.z;
        rotation = vehicle->GetHeading();
        return true;
    }
    bool EntrenchMP(int id, float orientation) override {
        C_RTSVehicleUnit* vehicle = RTSCasts::GetVehicleUnit(Unit(id));
        return vehicle && vehicle->EntrenchMP(orientation);
    }
    // The entrenched test comes first, so a vehicle that is not dug in is never told to leave a
    // trench and the call reports false.
    bool UnentrenchMP(int id) override {
        C_RTSVehicleUnit* vehicle = RTSCasts::GetVehicleUnit(Unit(id));
        return vehicle && vehicle->IsEntrenched() && vehicle->StartUnentrench();
    }
    // The six values are matched by position, not by name. Their order must stay the one SendSky
    // writes: time of day, cloudiness, rain, snow, overcast, fourth.
    void SetSky(const float (&v)[6], bool) override {
        // The weather keeps its time of day once the battle clock runs.
        if (CRTSWeather* weather = CRTSWeather::GetInstance())
            weather->ReceiveWeather(TWeatherMessage{v[0], v[1], v[2], v[3], v[4], v[5]}, true,
                                    static_cast<std::uint32_t>(GetContextTime(TIME_CONTEXT_BATTLE)));
    }
    // False covers both a missing battle and a failed write, so the caller cannot tell the two
    // apart from the result.
    bool WriteSnapshot(CSerializer& archive, BitStream& out) const override {
        return Manager() && battlesnapshot::Write(*Manager(), archive, out);
    }
    bool ReadSnapshot(CSerializer& archive, BitStream& in) override {
        return Manager() && battlesnapshot::Read(*Manager(), archive, in);
    }
    bool WritePath(int id, CSerializer& archive, BitStream& out, int& points) const override {
        auto* unit = dynamic_cast<C_RTSTerrainUnit*>(Unit(id));
        if (!unit) return false;
        UnitPathTier probe(*unit);
        // A path of 12 cells reports 12 and an empty one 0, while -1 means the unit has no path at
        // all. The value is set before the write, so it is filled in even if writing fails, but it
        // stays untouched when the id is not a terrain unit.
        points = probe.path ? static_cast<int>(probe.path->cells.size()) : -1;
        CBitCoder coder(out);
        return WriteUnitPathUpdate(*unit, archive, coder);
    }
    bool ReadPath(int id, CSerializer& archive, BitStream& in) override {
        auto* unit = dynamic_cast<C_RTSTerrainUnit*>(Unit(id));
        if (!unit) return false;
        return ReadUnitPathUpdate(*unit, archive, in);
    }
    // Zero is also the answer without a battle, so it is no proof that two states agree.
    std::uint32_t GetStateHash() const override { return Manager() ? battlesnapshot::StateHash(*Manager()) : 0; }
    // The notice is given to the node before the battle is abandoned, so it does not depend on the
    // node still counting as a battle role afterwards.
    void EndGame(const std::string& message) override {
        ZR_LOG(LOG_LEVEL_ERROR, "CGameNetBattle::EndGame", "%s", message.c_str());
        if (CNetNode* node = BattleNode()) node->AddNotice(message);
        if (C_RTSControl* control = C_RTSControl::GetInstancePtr()) control->AbandonBattle();
    }
    void EndForLeavers(const std::string& message) override {
        C_RTSControl* control = C_RTSControl::GetInstancePtr();
        // Unlike EndGame, this leaves a battle alone when it is not fully loaded or its over state
        // is already 1: no log line, no notice and no abandoning. A player leaving after the end
        // therefore does not disturb the result.
        if (!Manager() || !control || !control->IsLoaded() || control->GetBattleOver() == 1) return;
        ZR_LOG(LOG_LEVEL_NORMAL, "CGameNetBattle::EndForLeavers", "%s", message.c_str());
        if (CNetNode* node = BattleNode()) node->AddNotice(message);
        control->AbandonBattle();
    }
};

// What the battle units send in a network battle.
class CGameUnitNetwork final : public IRTSUnitNetwork, public IRTSBuildingNetwork {
public:
    // In single play this and the queries below answer false or 0, which lets unit code ask
    // without knowing whether a network exists.
    bool IsNetworkGame() const override { return BattleNode() != nullptr; }
    bool IsServer() const override { return BattleServer() != nullptr; }
    int GetGameKind() const override { return BattleNode() ? kBattleGameKind : 0; }
    bool IsNationPlayed(int nation) const override { return BattleNode() && BattleNode()->IsNationPlayed(nation); }
    // Sent by both roles, as are postures, stances and building camouflage. Deaths, mines,
    // trenches, paths and building life go out from the server only.
    void SendUnitOrder(int id, const AI::Order& order) override {
        BitStream message = NetMessageBegin(ID_UNIT_ORDER);
        NetWriteUnitOrder(message, id, NetOrderFromAI(order));
        Send(message);
    }
    // Only the server keeps orders given during positioning; on a client the call has no effect.
    void StoreOrderDuringPositioning(int id, const AI::Order& order) override {
        if (CNetServer* server = BattleServer()) server->BattleOrders().StoreOrderDuringPositioning(id, NetOrderFromAI(order));
    }
    void SendUnitDeath(int id) override {
        if (CNetServer* server = BattleServer()) server->BattleSync().SendDestroyUnit(*server, id);
    }
    void SendPosture(int id, int posture) override { Send(NetBuildPosture(id, posture)); }
    void SendStance(int id, int stance) override { Send(NetBuildStance(id, stance)); }
    void SendBuildingCamouflage(int id, bool on) override { Send(NetBuildCamouflage(id, on)); }
    // The server test keeps a client from announcing mines of its own. The same guard stands in
    // the mine removal, trench and building life senders.
    void SendAddMine(const vector3<float>& p, int nation) override {
        const float at[3] = {p.x, p.y, p.z};
        if (BattleServer()) Send(NetBuildNewMine(at, nation));
    }
    void SendRemoveMine(int id, bool exploded) override {
        if (BattleServer()) Send(NetBuildRemoveMine(id, exploded));
    }
    void SendEntrench(int id, bool create, const vector3<float>& p, float heading, float trenchHeading) override {
        const float at[3] = {p.x, p.y, p.z};
        if (BattleServer()) Send(NetBuildTrench(id, create, at, heading, trenchHeading));
    }
    // The server's battle sync builds and sends the path, reaching back through WritePath for the
    // unit's data where it needs it.
    void SendUpdatedPath(int id) override {
        if (CNetServer* server = BattleServer()) server->BattleSync().SendUpdatedPath(*server, id);
    }
    void SendBuildingLife(int id, float life) override {
        if (BattleServer()) Send(NetBuildBuildingLife(id, life));
    }
};

// Installation hands out the addresses of these two objects, so they must last as long as the
// program; both are free of state and need no reset between battles.
CGameNetBattle g_battle;
CGameUnitNetwork g_units;

// Sky changes leave from the server only. The array order must match the one SetSky reads.
void SendSky(const TWeatherMessage& m) {
    const float values[6] = {m.timeOfDay, m.cloudiness, m.rain, m.snow, m.overcast, m.fourth};
    if (BattleServer()) Send(NetBuildSky(values));
}

}  // namespace

// The pointers of a battle mean nothing on another machine, so the target travels as kind, type
// and id. The started flag goes in fourth place and comes back as FourthFlag in NetOrderToAI.
TNetOrder NetOrderFromAI(const AI::Order& order) {
    TNetOrder out;
    out.SetType(order.type);
    out.SetPosition(order.pos3D.x, order.pos3D.y, order.pos3D.z);
    out.SetMaxDelay(order.maxDelay);
    out.SetNumber(order.number);
    out.SetFlags(order.boolean, order.enqueue, order.pushFront, order.started, order.fromPlayer);
    // An order without a target leaves the target fields as a fresh record has them, and the
    // receiver does not look anything up.
    if (order.object.IsSet()) {
        out.SetTargetPresent(true);
        out.targetKind = order.object.kind;
        out.scenarioType = order.object.type;
        out.targetId = order.object.id;
    }
    return out;
}

AI::Order NetOrderToAI(const TNetOrder& in) {
    AI::Order order(in.Type());
    order.pos3D = vector3<float>{in.X(), in.Y(), in.Z()};
    order.maxDelay = in.MaxDelay();
    order.number = in.Number();
    order.boolean = in.Boolean();
    order.enqueue = in.Enqueue();
    order.pushFront = in.PushFront();
    order.started = in.FourthFlag();
    order.fromPlayer = in.FromPlayer();
    // The target is searched for in this machine's battle. Without a loaded battle the order keeps
    // its position, number and flags but has no object.
    if (in.HasTarget() && Manager()) order.object = Manager()->FindObject(in.targetKind, in.scenarioType, in.targetId);
    return order;
}

// One object serves both the unit and the building network, so both see the same node and role.
void InstallNetBattleServices() {
    SetNetBattle(&g_battle);
    RTSUnitNetwork::SetNetwork(&g_units);
    RTSBuildingNetwork::SetNetwork(&g_units);
    CRTSWeather::SetWeatherSender(SendSky);
}
