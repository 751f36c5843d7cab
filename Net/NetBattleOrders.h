// Unit orders in a network battle: the ID_UNIT_ORDER coding, the server's check, apply and relay,
// the orders kept during deployment and their replay at the start, and the client's handling of
// a relayed order.
#pragma once

#include <string>
#include <vector>

#include "Net/NetBattle.h"

class BitStream;
struct NetPacket;

// ID_UNIT_ORDER after the id: the unit, the 40-byte record as one compressed block, then the
// target reference only when bytes 20..23 are not 0 (its scenario type only for kind 1).
void NetWriteUnitOrder(BitStream& out, int unitId, const TNetOrder& order);
// False when the message ends early; out is then untouched.
bool NetReadUnitOrder(BitStream& in, int& unitId, TNetOrder& out);
// Every id of the order against the battle's lists: "" when it names only existing objects, else
// what is wrong.
std::string NetCheckUnitOrder(const INetBattle& battle, int unitId, const TNetOrder& order);

struct TNetStoredOrder {
    int unitId = -1;
    TNetOrder order;
};

// The replay's list: newest first, and for each unit and order type only the newest; a teleport
// without a number takes the number of the newest older teleport that has one.
std::vector<TNetStoredOrder> NetReplayList(std::vector<TNetStoredOrder> stored);

// The server's side.
class CNetBattleOrders {
public:
    void SetBattle(INetBattle* battle) { m_battle = battle; }
    INetBattle& Battle() const { return m_battle ? *m_battle : NetBattle(); }
    // The order of a table entry's player (nation senderNation, -1 for a sender not in the table).
    void HandleServerOrder(const NetPacket& packet, int senderNation, const std::string& senderName);
    void StoreOrderDuringPositioning(int unitId, const TNetOrder& order);
    // Once, at the start: the stored orders go through the unit's order entry, which now sends
    // them to every client and applies them here.
    void ReplayStoredOrders();
    const std::vector<TNetStoredOrder>& GetStoredOrders() const { return m_stored; }
    void Clear() { m_stored.clear(); }

private:
    INetBattle* m_battle = nullptr;
    std::vector<TNetStoredOrder> m_stored;
};

// The client's handler of a relayed order.
void NetHandleClientOrder(const NetPacket& packet, INetBattle& battle);
