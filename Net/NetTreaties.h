// Treaty negotiation over the network (ID_MAN_TREATY_NEGOTIATION, 112). The server mediates:
// it forwards a proposal to the demanded player and the answer back, asks the campaign AI for a
// nation nobody plays, carries out unilateral acts at once, refuses proposals in the turn's last
// ten seconds and keeps every player's diplomacy state in the client table. A message is checked
// whole (its sender stands as the petitioner, its clauses are in range) before it is routed or
// carried out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class BitStream;
class CNetNode;
class CNetServer;
struct NetPacket;

// One item of a treaty: a 20-byte block of five little-endian fields, written as one unit. An
// empty item has kind 25.
struct TTradingItem {
    std::int32_t kind = 25;
    std::int32_t id = -1;
    float amount = -1.0f;
    float secondAmount = 0.0f;
    std::int32_t extra = -1;
    bool operator==(const TTradingItem&) const = default;
};

inline constexpr int kNetTreatyProposal = 0;
inline constexpr int kNetTreatyAccepted = 1;
inline constexpr int kNetTreatyRejected = 2;
inline constexpr int kNetTreatyClosed = 3;
inline constexpr int kNetTreatyWindowOpened = 4;
inline constexpr int kNetMaxTreatyItemsPerList = 64;
inline constexpr std::uint32_t kNetTradingItemBytes = 20;
inline constexpr int kNetLastTreatyKind = 23;
// A close's reason codes: the demanded player was busy, the turn's last seconds.
inline constexpr int kNetTreatyBusyCode = -1;
inline constexpr int kNetTreatyLateCode = -2;
inline constexpr int kNetTreatyLateSeconds = 10;
inline constexpr int kNetTreatyBusyText = 14111;
inline constexpr int kNetTreatyLateText = 20586;
inline constexpr int kNetTreatyClosedText = 14109;

// The message's fields. In a close (3) the two counts are reason codes and no items follow; a
// window notice (4) ends after the decision.
struct TNetTreatyNegotiation {
    std::int32_t decisionType = 0;
    std::int32_t petitioner = -1;
    std::int32_t demanded = -1;
    std::vector<TTradingItem> firstItems;
    std::vector<TTradingItem> secondItems;
    std::int32_t firstCode = 0;
    std::int32_t secondCode = 0;
    bool inNegotiation = false;
    bool operator==(const TNetTreatyNegotiation&) const = default;
};

// The whole message with its id byte.
BitStream NetWriteTreatyNegotiation(const TNetTreatyNegotiation& message);
// False, with the reason, for another message id, a read past the end, a decision outside 0..4,
// or an item count outside 0..64 outside a close.
bool NetReadTreatyNegotiation(const NetPacket& packet, TNetTreatyNegotiation& message, std::string& reason);
// The checks every receiver makes before it routes or carries out a message: nations 0..46 and
// distinct, clause kinds 0..23, finite amounts, an interest of 0..100. Empty when it passes.
std::string NetTreatyProblem(const TNetTreatyNegotiation& message);
// Kinds 7, 20 and 21 among the first items of a proposal.
bool NetIsUnilateralProposal(const TNetTreatyNegotiation& message);

// What the treaty handling needs of the campaign. The shell fills it from the negotiation record,
// the treaty AI and the campaign windows; the default has no campaign (no faction, nothing done).
class INetTreatyCampaign {
public:
    virtual ~INetTreatyCampaign() = default;
    virtual bool HasFaction(int /*nation*/) const { return false; }
    // The faction the local player of this instance controls.
    virtual bool IsLocal(int /*nation*/) const { return false; }
    // The campaign's own clause checks (ids for their kinds, territories the giver owns, amounts
    // the giver covers); the petitioner gives the first items. Empty when they pass.
    virtual std::string CheckItems(const TNetTreatyNegotiation&) const { return {}; }
    virtual void ExecuteTreaty(const TNetTreatyNegotiation&, bool /*restore*/) {}
    virtual void ReceiveProposal(const TNetTreatyNegotiation&) {}
    virtual void ShowAnswer(const TNetTreatyNegotiation&, bool /*decided*/, bool /*accepted*/) {}
    // The demanded faction's treaty AI weighs the proposal.
    virtual bool EvaluateTreaty(const TNetTreatyNegotiation&) { return false; }
    // Closes every open campaign window.
    virtual void CloseCampaignWindows(bool /*inNegotiation*/) {}
    virtual void ShowAlert(const std::string& /*text*/) {}
    // The negotiation record's new-negotiation flag.
    virtual void SetNewNegotiation(bool) {}
};
void SetNetTreatyCampaign(INetTreatyCampaign* campaign);
INetTreatyCampaign& NetTreatyCampaign();

// The client's handler. False when the message was dropped.
bool NetClientTreatyNegotiation(CNetNode& node, const NetPacket& packet, INetTreatyCampaign& campaign);
// The server's handler; sender is the table entry the packet came from, senderName its name.
bool NetServerTreatyNegotiation(CNetServer& server, const NetPacket& packet, int sender, const std::string& senderName,
                                INetTreatyCampaign& campaign);
// The host's own treaty messages, which never travel to the server: routed and carried out here.
// The host's sender of 112 calls it with the campaign the game installed.
bool NetOwnTreatyNegotiation(CNetServer& server, const TNetTreatyNegotiation& message, INetTreatyCampaign& campaign);
