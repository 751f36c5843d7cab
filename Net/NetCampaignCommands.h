// The campaign's commands on the network: every player action that changes the shared campaign
// (moves, transports, merges, splits, repairs, upgrades, spy orders, research, taxes, automatic
// tasks, construction queues, disbanding, unit moves, treaty messages) as one message, the
// senders that build them and the handlers that read, check and apply them.
//
// The acting instance applies the action first and sends it after; a client's command goes to
// the server, which checks it against the sender's nation, applies it and relays the unchanged
// packet to the other clients; a client applies what the server sends. A message that does not
// read whole, names an id out of range or an object of another nation is dropped with a log line
// and never relayed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Manager/Negotiation.h"
#include "Manager/CampaignServices.h"
#include "Net/NetMessages.h"

class CNetNode;

// One field value of a command; lists carry territory or unit ids.
struct TNetCommandValue {
    std::int32_t i = 0;
    float f = 0.0f;
    bool b = false;
    std::vector<std::int32_t> list;
};

// A decoded campaign command (every id but 112): its values in message order.
struct TNetCampaignCommand {
    std::uint8_t id = 0;
    std::vector<TNetCommandValue> values;
};

// Bounds of the lists a command may carry.
inline constexpr std::int32_t kNetMaxCommandList = 200;

// The field kinds of a command id ('i' int, 'f' float, 'b' bool, 'l' int list); null for an id
// that is not one of these commands (112 has its own codec, Net/NetTreaties.h).
const char* NetCampaignCommandFields(std::uint8_t id);
// The command in its wire form: id byte, then the fields without gaps.
BitStream NetEncodeCampaignCommand(const TNetCampaignCommand& command);
// False, with the reason, when the packet is not a whole command: a read past the end, a list
// count outside 0..200. Nothing of command is meaningful then.
bool NetDecodeCampaignCommand(const NetPacket& packet, TNetCampaignCommand& command, std::string& reason);

// Who sent a command, as the handler sees it. The server knows the sending entry's name and
// nation; a client trusts the server, which checked the sender.
struct TNetCommandOrigin {
    bool server = false;
    std::string name;
    int nation = -1;
};

// Reads, checks and applies one command (ids 93..111, 113, 115) and writes its log line. relay
// (the server's; null on a client) gets the packet when it goes on to the other clients. False
// when the command was dropped or failed its checks.
bool NetHandleCampaignCommand(const NetPacket& packet, const TNetCommandOrigin& origin,
                              const std::function<void(const NetPacket&)>& relay);

// Fills the node's handler map with the campaign commands. origin tells who sent a packet; relay
// (the server's) passes the packet unchanged to every client but its sender; null on a client.
void NetRegisterCampaignCommandHandlers(NetDispatcher& dispatcher,
                                        std::function<TNetCommandOrigin(const NetPacket&)> origin,
                                        std::function<void(const NetPacket&)> relay);

// The peer number the campaign's own order handlers are given: the acting nation plus this base.
inline constexpr std::uint32_t kNetNationPeerBase = 0x10000;

// The game's senders of the campaign commands and the campaign's view of the network game. Each
// sender does nothing, and logs nothing, while no node runs.
class CNetCampaignCommands final : public ICampaignOrderNetwork, public ICampaignNetwork {
public:
    // ICampaignNetwork: a campaign node runs.
    bool IsActive() const override;
    bool IsNationControlledByPlayer(int nation) const override;
    // kNetNationPeerBase + n plays nation n; a smaller peer is a table entry.
    int GetPeerNation(std::uint32_t peer) const override;
    void WriteCountdownLog(const std::string& line) override;

    void SendMoveArmy(int armyId, int territId, const std::vector<int>& path);
    void SendAddArmyToTransport(int transportId, int armyId);
    void SendMergeArmies(int army1Id, int army2Id);
    void SendSpyOrder(int spyArmyId, int orderId, int targetTerritory, int orderValue, int orderUnitId);
    void SendOpenedDiplomaticWindow();

    void SendInsertInConstructionList(int territoryId, int elementId, bool unitList) override;
    void SendRepairUnit(int armyId, int unitIndex) override;
    void SendUpgradeUnit(int armyId, int unitIndex, int newModel) override;
    void SendExtractUnitsFromArmy(int armyId, const std::vector<int>& unitIds) override;
    void SendCancelRepairUnit(int territoryId, int armyId, int unitId) override;
    void SendCancelUpgradeUnit(int territoryId, int armyId, int unitId) override;
    void SendUnloadArmy(int transportId, int territoryId, int armyId) override;
    void SendResearchLevelRate(int factionId, float rate) override;
    void SendResearchTech(int factionId, int technology, bool deleteTech) override;
    void SendAutomaticTask(int factionId, int autoAction, bool activate) override;
    void SendAutomaticTerritoryTask(int territoryId, int autoAction, bool activate) override;
    void SendUpdateGlobalTaxes(int factionId, float value) override;
    void SendUpdateTerritoryTaxes(int territoryId, float value) override;
    void SendCleanConstructionList(int territoryId, bool unitList) override;
    void SendDeleteInConstructionList(int territoryId, float cost, int posInList, bool unitList) override;
    void SendDisbandUnit(int armyId, int unitId) override;
    void SendMoveUnitBetweenArmies(int armyIdOrig, int armyIdDest, int unitId) override;
    void SendTreatyNegotiation(int decisionType, int petitioner, int demanded, const std::vector<TreatyClause>& firstItems,
                               const std::vector<TreatyClause>& secondItems, bool inNegotiation) override;

private:
    static CNetNode* Node();
    void Send(TNetCampaignCommand command);
};

// The one instance the game installs.
CNetCampaignCommands& NetCampaignCommands();
