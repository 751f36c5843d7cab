/*
 * Moves unit orders between the machines of a network battle. The server reads an arriving order,
 * checks it against the battle and the sender's nation, and then either applies it through
 * SetOrder or, during deployment, appends it to m_stored; ReplayStoredOrders later thins that list
 * and applies what is left. The client reads and checks a relayed order with the same functions
 * but hands it to ReceiveOrder, which takes no network step.
 */
#include "Net/NetBattleOrders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Net/NetMessages.h"
#include "Net/NetStartup.h"
#include "Platform/Net/BitStream.h"
#include "Services/Log.h"

namespace {

// The target kinds that have lists: units, the scenario lists by type, mines.
bool KnownTargetKind(int kind) { return kind >= TNetOrder::TARGET_UNIT && kind <= TNetOrder::TARGET_MINE; }

std::string Bytes(const NetPacket& packet) { return std::to_string(packet.Length()); }

std::string PositionText(const TNetOrder& order) {
    // A float printed with %g takes at most 12 characters, so three of them with their separators
    // fit easily.
    char text[96];
    std::snprintf(text, sizeof text, "%g, %g, %g", static_cast<double>(order.X()), static_cast<double>(order.Y()),
                  static_cast<double>(order.Z()));
    return text;
}

void LogEntries(const std::vector<TNetStoredOrder>& list) {
    for (const TNetStoredOrder& entry : list)
        ZR_LOG(LOG_LEVEL_NORMAL, "CNetServer::ReplayStoredOrders", "ANT: Unidad %d Pos: %f, %f", entry.unitId,
               static_cast<double>(entry.order.X()), static_cast<double>(entry.order.Z()));
}

}  // namespace

// The optional fields carry no marker of their own: the target follows only if the block says
// there is one, and scenarioType only for TARGET_SCENARIO. NetReadUnitOrder takes the same
// decisions from what it has already read, so a change to the order or the conditions here must be
// made there too.
void NetWriteUnitOrder(BitStream& out, int unitId, const TNetOrder& order) {
    out.WriteCompressed(static_cast<std::int32_t>(unitId));
    out.WriteCompressedBlock(order.block.data(), TNetOrder::kBytes);
    if (!order.HasTarget()) return;
    out.WriteCompressed(order.targetId);
    out.WriteCompressed(order.targetKind);
    if (order.targetKind == TNetOrder::TARGET_SCENARIO) out.WriteCompressed(order.scenarioType);
}

bool NetReadUnitOrder(BitStream& in, int& unitId, TNetOrder& out) {
    // Decoded into locals and copied out only on success, so the caller's unitId and order are
    // untouched when this returns false.
    std::int32_t unit = -1;
    TNetOrder order;
    in.ReadCompressed(unit);
    in.ReadCompressedBlock(order.block.data(), TNetOrder::kBytes);
    // HasTarget looks into the block just read, so its answer counts only if that read succeeded.
    if (!in.ReadFailed() && order.HasTarget()) {
        in.ReadCompressed(order.targetId);
        in.ReadCompressed(order.targetKind);
        if (order.targetKind == TNetOrder::TARGET_SCENARIO) in.ReadCompressed(order.scenarioType);
    }
    if (in.ReadFailed()) return false;
    unitId = unit;
    out = order;
    return true;
}

// Gives an empty text for an acceptable order, otherwise the reason for the caller's log line. The
// sender's right to the unit is not part of this check; HandleServerOrder tests it separately.
std::string NetCheckUnitOrder(const INetBattle& battle, int unitId, const TNetOrder& order) {
    if (unitId < 0 || unitId >= battle.GetUnitCount()) return "unit " + std::to_string(unitId) + " out of range";
    const int type = order.Type();
    if (type < 0 || type > TNetOrder::TELEPORT) return "order type " + std::to_string(type) + " out of range";
    // The kind is tested first, so the battle is asked only about kinds 0 to 2.
    if (order.HasTarget() &&
        (!KnownTargetKind(order.targetKind) || !battle.HasTarget(order.targetKind, order.scenarioType, order.targetId)))
        return "target " + std::to_string(order.targetId) + " of kind " + std::to_string(order.targetKind) + " type " +
               std::to_string(order.scenarioType) + " out of range";
    const float x = order.X(), y = order.Y(), z = order.Z();
    // Only all three coordinates at -1 mean "no position"; (-1, -1, 5) is an ordinary place and
    // has to lie on the map.
    const bool noPosition = x == TNetOrder::kNoPositionValue && y == TNetOrder::kNoPositionValue && z == TNetOrder::kNoPositionValue;
    // The finite tests come first, so IsOnMap does not get a NaN or an infinity. The height has to
    // be finite but is not compared with the map.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || (!noPosition && !battle.IsOnMap(x, z)))
        return "position (" + PositionText(order) + ") off the map";
    return {};
}

// Keeps the newest order of each unit and type, newest first. The list must come in order of
// arrival: after the reversal the first match is the latest. For example, unit 1 GOTO_POS a, unit
// 2 TELEPORT, unit 1 GOTO_POS b becomes unit 1 b, unit 2 TELEPORT.
std::vector<TNetStoredOrder> NetReplayList(std::vector<TNetStoredOrder> list) {
    std::reverse(list.begin(), list.end());
    for (std::size_t i = 0; i < list.size(); ++i) {
        TNetStoredOrder& kept = list[i];
        for (std::size_t j = i + 1; j < list.size();) {
            const TNetStoredOrder& later = list[j];
            if (later.unitId != kept.unitId || later.order.Type() != kept.order.Type()) {
                ++j;
                continue;
            }
            // "later" is further down the reversed list and so arrived earlier. A newest teleport
            // without a number takes it from the nearest older one that has it: number 1.5
            // followed by kNoNumber keeps the newer position with 1.5.
            if (kept.order.Type() == TNetOrder::TELEPORT && kept.order.Number() == TNetOrder::kNoNumber)
                kept.order.SetNumber(later.order.Number());
            // Erasing moves the next entry to j, so j does not advance here. The reference "later"
            // ends with this line, while "kept" lies before j and stays valid.
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(j));
        }
    }
    return list;
}

void CNetBattleOrders::HandleServerOrder(const NetPacket& packet, int senderNation, const std::string& senderName) {
    BitStream in = NetPacketReader(packet);
    int unitId = -1;
    TNetOrder order;
    if (!NetReadUnitOrder(in, unitId, order)) {
        NetRoleLog("CNetServer :" + senderName + ": ID_UNIT_ORDER unreadable, refused\n");
        return;
    }
    INetBattle& battle = Battle();
    if (const std::string wrong = NetCheckUnitOrder(battle, unitId, order); !wrong.empty()) {
        NetRoleLog("CNetServer :" + senderName + ": ID_UNIT_ORDER refused: " + wrong + "\n");
        return;
    }
    const int nation = battle.GetUnitNation(unitId);
    // A unit without an army also reports nation -1, so equality alone would match it with a
    // sender that has no nation.
    if (senderNation < 0 || nation != senderNation) {
        NetRoleLog("CNetServer :" + senderName + ": ID_UNIT_ORDER  UnitId:" + std::to_string(unitId) + " of nation " +
                   std::to_string(nation) + " refused: not the sender's\n");
        return;
    }
    // A teleport is how a player places his units before the battle, inside his own area.
    if (order.Type() == TNetOrder::TELEPORT &&
        (!battle.IsPositioning() || !battle.IsInDeploymentArea(senderNation, order.X(), order.Z()))) {
        NetRoleLog("CNetServer :" + senderName + ": ID_UNIT_ORDER refused: teleport of unit " + std::to_string(unitId) + " to (" +
                   PositionText(order) + ") " + (battle.IsPositioning() ? "outside the sender's deployment area" : "after the deployment") +
                   "\n");
        return;
    }
    if (battle.IsPositioning())
        StoreOrderDuringPositioning(unitId, order);
    else
        battle.SetOrder(unitId, order);
    NetRoleLog(std::string("CNetServer :") + ": ID_UNIT_ORDER " + " UnitId:" + std::to_string(unitId) +
               " -> num bytes: " + Bytes(packet) + "\n");
}

void CNetBattleOrders::StoreOrderDuringPositioning(int unitId, const TNetOrder& order) {
    // Appended without looking for an older order of the same unit; NetReplayList sorts that out
    // and relies on this order of arrival.
    m_stored.push_back({unitId, order});
    if (order.Type() == TNetOrder::TELEPORT)
        ZR_LOG(LOG_LEVEL_NORMAL, "CNetServer::StoreOrderDuringPositioning", "ANT: Añadida orden de teleportacion: Unidad %d Pos: %f, %f",
               unitId, static_cast<double>(order.X()), static_cast<double>(order.Z()));
}

void CNetBattleOrders::ReplayStoredOrders() {
    // The stored orders are taken out before any is applied, so a second call has nothing to
    // replay.
    std::vector<TNetStoredOrder> list = std::move(m_stored);
    m_stored.clear();
    ZR_LOG(LOG_LEVEL_NORMAL, "CNetServer::ReplayStoredOrders", "ANTES DE INVERTIR EL VECTOR");
    LogEntries(list);
    list = NetReplayList(std::move(list));
    ZR_LOG(LOG_LEVEL_NORMAL, "CNetServer::ReplayStoredOrders", "DESPUES DE INVERTIR EL VECTOR");
    LogEntries(list);
    INetBattle& battle = Battle();
    // The unit index was checked when the order arrived; it is compared again with the number of
    // units at the time of the replay.
    for (const TNetStoredOrder& entry : list)
        if (entry.unitId >= 0 && entry.unitId < battle.GetUnitCount()) battle.SetOrder(entry.unitId, entry.order);
}

void NetHandleClientOrder(const NetPacket& packet, INetBattle& battle) {
    BitStream in = NetPacketReader(packet);
    int unitId = -1;
    TNetOrder order;
    if (!NetReadUnitOrder(in, unitId, order)) {
        NetRoleLog("CNetClient : ID_UNIT_ORDER unreadable, dropped\n");
        return;
    }
    if (const std::string wrong = NetCheckUnitOrder(battle, unitId, order); !wrong.empty()) {
        NetRoleLog("CNetClient : ID_UNIT_ORDER dropped: " + wrong + "\n");
        return;
    }
    // An order for another nation's unit loses its from-player mark before it is applied; one for
    // a unit of the local nation keeps the flag as sent.
    if (battle.GetUnitNation(unitId) != battle.GetLocalNation()) order.SetFromPlayer(false);
    battle.ReceiveOrder(unitId, order);
    NetRoleLog(std::string("CNetClient :") + ": ID_UNIT_ORDER " + " UnitId:" + std::to_string(unitId) +
               " -> num bytes: " + Bytes(packet) + "\n");
}
