/*
 * Encodes, checks and routes treaty messages, with one handler for a client, one for the server
 * and one for the host's own messages. A received packet is decoded, checked for its ranges and
 * then against the campaign, and only then switched on its decision; a message that fails is
 * logged and changes nothing in the client table or the pending proposals. The server side shares
 * two pieces of state: the client table, whose states say who is negotiating, and the pending
 * proposals, keyed by proposer and demanded nation. A proposal to a played nation must be stored
 * there before a client's acceptance can match it. An answer swaps the two nations and the two
 * item lists, so its lookup key is reversed.
 */
#include "Net/NetTreaties.h"

#include <cmath>
#include <cstring>

#include "Comun/Texto.h"
#include "Net/NetMessages.h"
#include "Net/NetServer.h"
#include "Net/NetStartup.h"
#include "Platform/Net/BitStream.h"

namespace {

// Stands in while no campaign is installed. Its HasFaction answers false, so with it every message
// that names nations fails FullProblem, and only a window notice passes.
INetTreatyCampaign g_noCampaign;
INetTreatyCampaign* g_campaign = nullptr;

// Nation indices run from 0 to 46. The refusal text in NetTreatyProblem spells out that upper
// bound, so the two change together.
constexpr int kNations = 47;
constexpr int kLoanKind = 1;
constexpr int kCreditKind = 2;
constexpr float kMaxInterest = 100.0f;

// The block as this machine holds it, so a byte-order reversal turns it as one unit.
void WriteItem(BitStream& out, const TTradingItem& item) {
    // The fields are copied one by one to fixed offsets, so the layout on the wire does not depend
    // on how the compiler lays out the struct. ReadItem must use the same offsets: 0, 4, 8, 12 and
    // 16, in a block of 160 bits.
    std::uint8_t block[kNetTradingItemBytes];
    std::memcpy(block, &item.kind, 4);
    std::memcpy(block + 4, &item.id, 4);
    std::memcpy(block + 8, &item.amount, 4);
    std::memcpy(block + 12, &item.secondAmount, 4);
    std::memcpy(block + 16, &item.extra, 4);
    out.WriteBits(block, kNetTradingItemBytes * 8);
}

bool ReadItem(BitStream& in, TTradingItem& item) {
    std::uint8_t block[kNetTradingItemBytes];
    // The block is read whole before any field is assigned, so a short stream leaves the item as
    // it was.
    if (!in.ReadBits(block, kNetTradingItemBytes * 8)) return false;
    std::memcpy(&item.kind, block, 4);
    std::memcpy(&item.id, block + 4, 4);
    std::memcpy(&item.amount, block + 8, 4);
    std::memcpy(&item.secondAmount, block + 12, 4);
    std::memcpy(&item.extra, block + 16, 4);
    return true;
}

// Returns the first problem found with one clause, or an empty string. The kind is tested first,
// since it decides which interest range applies.
std::string ItemProblem(const TTradingItem& item) {
    const std::string which = "item of kind " + std::to_string(item.kind);
    if (item.kind < 0 || item.kind > kNetLastTreatyKind) return which + " outside 0.." + std::to_string(kNetLastTreatyKind);
    // This has to come before the range tests: every comparison with NaN is false, so a NaN would
    // pass all of them.
    if (!std::isfinite(item.amount) || !std::isfinite(item.secondAmount)) return which + " with an amount that is no number";
    // -1 marks the amounts a kind does not use.
    if (item.amount < -1.0f) return which + " with a negative amount";
    // Kinds 1 and 2 need a real interest of 0 to 100, while the other kinds may also carry the
    // unused mark. A second amount of -1 is thus refused for kind 1 and accepted for kind 5, and
    // 100.5 is refused for both.
    const bool interest = item.kind == kLoanKind || item.kind == kCreditKind;
    if ((interest && item.secondAmount < 0.0f) || item.secondAmount < -1.0f || item.secondAmount > kMaxInterest)
        return which + " with an interest outside 0..100";
    return {};
}

// Both ends count as late: 10 and 0 seconds left are late, 11 is not. A negative countdown is
// never late.
bool IsLate(const CNetNode& node) {
    const int left = node.GetTurnCountdown();
    return left >= 0 && left <= kNetTreatyLateSeconds;
}

// With an argument the text is formatted, otherwise it is looked up. A null lookup becomes an
// empty string, because a std::string must not be built from a null pointer.
std::string Text(int id, const char* argument = nullptr) {
    CTexto* texts = CTexto::GetInstancePtr();
    if (argument) return texts->FormatText(id, {argument});
    const char* text = texts->GetText(id);
    return text ? text : "";
}

std::string LogLine(const std::string& prefix, const TNetTreatyNegotiation& m) {
    return prefix + ": ID_MAN_TREATY_NEGOTIATION " + " decisionType: " + std::to_string(m.decisionType) + " petitioner: " +
           std::to_string(m.petitioner) + " demanded: " + std::to_string(m.demanded);
}

// The checks of every receiver; the campaign's own follow for the messages that carry items.
std::string FullProblem(const TNetTreatyNegotiation& m, const INetTreatyCampaign& campaign) {
    // The range checks run first, so the campaign is only asked about two different nations within
    // 0..46. A window notice names no nations and stops here.
    std::string problem = NetTreatyProblem(m);
    if (!problem.empty() || m.decisionType == kNetTreatyWindowOpened) return problem;
    if (!campaign.HasFaction(m.petitioner) || !campaign.HasFaction(m.demanded))
        return "nation " + std::to_string(m.petitioner) + " or " + std::to_string(m.demanded) + " holds no faction";
    // A close carries reason codes instead of clauses, so there are no items for the campaign to
    // check.
    if (m.decisionType != kNetTreatyClosed) return campaign.CheckItems(m);
    return {};
}

// The server's routing: the table, its broadcasts and its sends to one nation.
class CRouting {
public:
    CRouting(CNetServer& server, const TNetTreatyNegotiation& m) : m_server(server), m_m(m) {}

    int EntryOf(int nation) const { return m_server.Clients().FindByNation(nation); }
    // Gives -1 for a nation without an entry, so comparing the result with a playing or
    // negotiating state fails for a nation nobody holds.
    int StateOf(int nation) const {
        const int entry = EntryOf(nation);
        return entry < 0 ? -1 : m_server.Clients().clients[static_cast<std::size_t>(entry)].state;
    }
    // Entry 0 of the table is the host himself. Messages for him are handed to the campaign
    // directly, which is why the handlers ask this before they send.
    bool IsHost(int nation) const { return EntryOf(nation) == 0; }
    void SetState(int nation, int state) { m_server.Clients().SetStateByNation(nation, state); }
    // Not sent when no entry has the nation, nor to the host's own entry.
    void SendToNation(int nation, const BitStream& stream) {
        const int entry = EntryOf(nation);
        if (entry > 0) m_server.SendToEntry(entry, stream);
    }
    void SendToAllBut(int except, const BitStream& stream) {
        // Starts at 1 to pass over the host's entry. The exception is a table entry, not a nation.
        for (int i = 1; i < m_server.Clients().count; ++i)
            if (i != except) m_server.SendToEntry(i, stream);
    }
    // Works on a copy, so the nations and clauses stay in the order of the original message and
    // only the decision changes. An answer the server makes for an unplayed nation therefore still
    // names the proposer as petitioner, unlike an answer sent by a player.
    BitStream WithDecision(int decision) const {
        TNetTreatyNegotiation copy = m_m;
        copy.decisionType = decision;
        return NetWriteTreatyNegotiation(copy);
    }
    BitStream Close(int code, bool inNegotiation) const {
        TNetTreatyNegotiation close;
        close.decisionType = kNetTreatyClosed;
        close.petitioner = m_m.petitioner;
        close.demanded = m_m.demanded;
        // Both codes get the same value because the client recognises a busy or late close only
        // when the two agree.
        close.firstCode = close.secondCode = code;
        close.inNegotiation = inNegotiation;
        return NetWriteTreatyNegotiation(close);
    }

private:
    CNetServer& m_server;
    const TNetTreatyNegotiation& m_m;
};

// A war declaration or the cancellation of a global alliance or of a right of passage.
bool HasUnilateralItem(const std::vector<TTradingItem>& items) {
    for (const auto& item : items)
        if (item.kind == 7 || item.kind == 20 || item.kind == 21) return true;
    return false;
}

// Forwards the received bytes themselves instead of encoding the message again, id byte included.
BitStream Unchanged(const NetPacket& packet) {
    return BitStream(packet.data.data(), static_cast<std::uint32_t>(packet.data.size()), true);
}

}  // namespace

// The pointer is kept, not owned: the campaign must outlive its use here, or be replaced by null
// first, which brings the empty default back.
void SetNetTreatyCampaign(INetTreatyCampaign* campaign) { g_campaign = campaign; }
INetTreatyCampaign& NetTreatyCampaign() { return g_campaign ? *g_campaign : g_noCampaign; }

BitStream NetWriteTreatyNegotiation(const TNetTreatyNegotiation& m) {
    BitStream out = NetMessageBegin(ID_MAN_TREATY_NEGOTIATION);
    // The decision goes first because the reader needs it to know the layout of the rest: nothing
    // more for a window notice, two codes for a close, two counted lists otherwise.
    out.WriteInt(m.decisionType);
    if (m.decisionType == kNetTreatyWindowOpened) return out;
    out.WriteInt(m.petitioner);
    out.WriteInt(m.demanded);
    if (m.decisionType == kNetTreatyClosed) {
        out.WriteInt(m.firstCode);
        out.WriteInt(m.secondCode);
    } else {
        // The reader refuses a list longer than kNetMaxTreatyItemsPerList, so a caller has to stay
        // within that length for the message to be accepted.
        out.WriteInt(static_cast<std::int32_t>(m.firstItems.size()));
        for (const auto& item : m.firstItems) WriteItem(out, item);
        out.WriteInt(static_cast<std::int32_t>(m.secondItems.size()));
        for (const auto& item : m.secondItems) WriteItem(out, item);
    }
    out.WriteBool(m.inNegotiation);
    return out;
}

bool NetReadTreatyNegotiation(const NetPacket& packet, TNetTreatyNegotiation& m, std::string& reason) {
    // Starting from a fresh message clears items and codes left from an earlier read. After a
    // failure it may be partly filled, so callers use it only when the result is true.
    m = TNetTreatyNegotiation{};
    auto failed = [&] {
        reason = "read past the end";
        return false;
    };
    if (NetPacketId(packet) != ID_MAN_TREATY_NEGOTIATION) {
        reason = "not a treaty message";
        return false;
    }
    BitStream in = NetPacketReader(packet);
    if (!in.ReadInt(m.decisionType)) return failed();
    if (m.decisionType < kNetTreatyProposal || m.decisionType > kNetTreatyWindowOpened) {
        reason = "decision " + std::to_string(m.decisionType) + " outside 0..4";
        return false;
    }
    if (m.decisionType == kNetTreatyWindowOpened) return true;
    if (!in.ReadInt(m.petitioner) || !in.ReadInt(m.demanded)) return failed();
    // Reason codes exist only in a close; elsewhere the counts are lengths.
    for (auto [items, code] : {std::pair{&m.firstItems, &m.firstCode}, std::pair{&m.secondItems, &m.secondCode}}) {
        // The same integer is a reason code in a close and a list length elsewhere, so it is read
        // into the code field first. For a proposal with 2 items the field holds 2, the list is
        // sized to 2 and filled, and the field is then set back to 0.
        if (!in.ReadInt(*code)) return failed();
        if (m.decisionType == kNetTreatyClosed) continue;
        // The count is tested before the resize, so a negative or huge number from the network
        // never reaches the allocation.
        if (*code < 0 || *code > kNetMaxTreatyItemsPerList) {
            reason = "a list of " + std::to_string(*code) + " items outside 0.." + std::to_string(kNetMaxTreatyItemsPerList);
            return false;
        }
        items->resize(static_cast<std::size_t>(*code));
        for (auto& item : *items)
            if (!ReadItem(in, item)) return failed();
        *code = 0;
    }
    if (!in.ReadBool(m.inNegotiation)) return failed();
    return true;
}

std::string NetTreatyProblem(const TNetTreatyNegotiation& m) {
    // A window notice leaves both nations at -1, which the range test below would refuse.
    if (m.decisionType == kNetTreatyWindowOpened) return {};
    for (const int nation : {m.petitioner, m.demanded})
        if (nation < 0 || nation >= kNations) return "nation " + std::to_string(nation) + " outside 0..46";
    if (m.petitioner == m.demanded) return "a treaty of nation " + std::to_string(m.petitioner) + " with itself";
    if (m.decisionType != kNetTreatyClosed && (!m.firstItems.empty() || !m.secondItems.empty()))
        for (const auto* list : {&m.firstItems, &m.secondItems})
            for (const auto& item : *list)
                if (std::string problem = ItemProblem(item); !problem.empty()) return problem;
    return {};
}

bool NetIsUnilateralProposal(const TNetTreatyNegotiation& m) {
    // The decision is part of the test: an acceptance with the same clause is not a proposal and
    // takes the route of an answer.
    return m.decisionType == kNetTreatyProposal && HasUnilateralItem(m.firstItems);
}

bool NetClientTreatyNegotiation(CNetNode& node, const NetPacket& packet, INetTreatyCampaign& campaign) {
    TNetTreatyNegotiation m;
    std::string reason;
    // The full check replaces the reason only after a successful read, so a single test for an
    // empty reason below covers both steps.
    if (NetReadTreatyNegotiation(packet, m, reason)) reason = FullProblem(m, campaign);
    if (!reason.empty()) {
        NetRoleLog(std::string("CNetClient :") + ": ID_MAN_TREATY_NEGOTIATION dropped: " + reason);
        return false;
    }
    const bool unilateral = HasUnilateralItem(m.firstItems);
    // True when the local player is either side of the treaty. A party is shown the answer, while
    // a client that is not involved only carries out an accepted treaty.
    const bool localParty = campaign.IsLocal(m.petitioner) || campaign.IsLocal(m.demanded);
    switch (m.decisionType) {
    case kNetTreatyProposal:
        // The host announces his own unilateral act as a plain proposal, which every client
        // carries out here. Any other proposal concerns only the nation it is addressed to.
        if (unilateral) campaign.ExecuteTreaty(m, false);
        else if (campaign.IsLocal(m.demanded)) campaign.ReceiveProposal(m);
        break;
    case kNetTreatyAccepted:
        // A unilateral act of another player arrives from the server as an acceptance. It is
        // executed even for a party to it, since there is no answer to show.
        if (localParty && !unilateral) campaign.ShowAnswer(m, true, true);
        else campaign.ExecuteTreaty(m, true);
        break;
    case kNetTreatyRejected:
        if (localParty) campaign.ShowAnswer(m, true, false);
        break;
    case kNetTreatyClosed:
        campaign.CloseCampaignWindows(m.inNegotiation);
        if (m.firstCode == kNetTreatyBusyCode && m.secondCode == kNetTreatyBusyCode) {
            // The busy refusal gives the attempt back to the player. A late refusal and an
            // ordinary close do not.
            node.SetNegotiationsLeft(node.GetNegotiationsLeft() + 1);
            campaign.ShowAlert(Text(kNetTreatyBusyText));
        } else if (m.firstCode == kNetTreatyLateCode && m.secondCode == kNetTreatyLateCode) {
            campaign.ShowAlert(Text(kNetTreatyLateText, "10"));
        } else {
            campaign.ShowAlert(Text(kNetTreatyClosedText));
        }
        break;
    default: break;
    }
    NetRoleLog(LogLine("CNetClient :", m));
    return true;
}

bool NetServerTreatyNegotiation(CNetServer& server, const NetPacket& packet, int sender, const std::string& senderName,
                                INetTreatyCampaign& campaign) {
    const std::string prefix = "CNetServer :" + senderName;
    TNetTreatyNegotiation m;
    std::string reason;
    if (NetReadTreatyNegotiation(packet, m, reason)) reason = FullProblem(m, campaign);
    // Computed before the sender is checked, so a negative entry must not be used as an index and
    // gives nation -1 instead.
    const int senderNation = sender >= 0 ? server.Clients().clients[static_cast<std::size_t>(sender)].nation : -1;
    // Entry 0 is refused as well: it is the host, whose own messages go through
    // NetOwnTreatyNegotiation.
    if (reason.empty() && sender <= 0) reason = "a sender outside the table";
    // The petitioner is the sender: the proposer of a proposal, the answering side of an answer;
    // either party may close.
    if (reason.empty() && m.decisionType != kNetTreatyWindowOpened && senderNation != m.petitioner &&
        !(m.decisionType == kNetTreatyClosed && senderNation == m.demanded))
        reason = "petitioner " + std::to_string(m.petitioner) + " is not the sender's nation " + std::to_string(senderNation);
    if (!reason.empty()) {
        NetRoleLog(prefix + ": ID_MAN_TREATY_NEGOTIATION refused: " + reason);
        return false;
    }
    // An answer carries the proposal's clauses from the answering side: it gives what it was
    // asked for. Only an answer to the proposal still open for it, clause for clause, is carried
    // out, and a party the campaign AI plays must consent to it.
    if (m.decisionType == kNetTreatyAccepted) {
        auto& pending = server.PendingTreaties();
        // If nation 3 proposes to nation 5, the proposal is stored under {3, 5}. The answer names
        // 5 as petitioner and 3 as demanded, so the key is built in reverse to find it, and the
        // first items of one are compared with the second items of the other.
        const auto open = pending.find({m.demanded, m.petitioner});
        std::string why;
        if (open == pending.end())
            why = "no proposal of nation " + std::to_string(m.demanded) + " to nation " + std::to_string(m.petitioner) + " is open";
        else if (open->second.firstItems != m.secondItems || open->second.secondItems != m.firstItems)
            why = "the clauses differ from those nation " + std::to_string(m.demanded) + " proposed";
        else if (!server.IsNationPlayed(m.demanded) && !campaign.EvaluateTreaty(m))
            why = "nation " + std::to_string(m.demanded) + " does not consent";
        if (!why.empty()) {
            NetRoleLog(prefix + ": ID_MAN_TREATY_NEGOTIATION refused: an acceptance of nation " + std::to_string(m.petitioner) + ": " + why);
            return false;
        }
        // Taking the proposal out makes an acceptance count once: a repeated one finds nothing
        // open and is refused. A refused acceptance returns earlier and leaves the proposal open.
        pending.erase(open);
    } else if (m.decisionType == kNetTreatyRejected) {
        server.PendingTreaties().erase({m.demanded, m.petitioner});
    } else if (m.decisionType == kNetTreatyClosed) {
        // Either side may have made the open proposal, so both directions are removed.
        server.PendingTreaties().erase({m.petitioner, m.demanded});
        server.PendingTreaties().erase({m.demanded, m.petitioner});
    }
    CRouting route(server, m);
    // Only proposals look at this. Answers and closes still go through in the last seconds, so
    // talks already begun can end.
    const bool late = IsLate(server);
    switch (m.decisionType) {
    case kNetTreatyProposal:
        if (NetIsUnilateralProposal(m)) {
            if (late) {
                route.SendToNation(m.petitioner, route.Close(kNetTreatyLateCode, m.inNegotiation));
                break;
            }
            // Sent as an acceptance so that clients execute it at once instead of waiting for an
            // answer.
            server.SendToPeers(route.WithDecision(kNetTreatyAccepted));
            campaign.ExecuteTreaty(m, true);
        } else if (server.IsNationPlayed(m.demanded)) {
            if (late) {
                route.SendToNation(m.petitioner, route.Close(kNetTreatyLateCode, m.inNegotiation));
            } else if (route.StateOf(m.demanded) == CS_PLAYING || m.inNegotiation) {
                route.SetState(m.petitioner, CS_NEGOTIATING);
                route.SetState(m.demanded, CS_NEGOTIATING);
                server.SendClientsManager();
                // A newer proposal of the same nation to the same counterpart replaces the older
                // one, so only the latest clauses can be accepted.
                server.PendingTreaties()[{m.petitioner, m.demanded}] = m;
                if (route.IsHost(m.demanded)) campaign.ReceiveProposal(m);
                else route.SendToNation(m.demanded, Unchanged(packet));
            } else {
                // The petitioner was negotiating since he opened his window, so he is set back to
                // playing and the table is sent out again. The demanded player keeps his state.
                route.SendToNation(m.petitioner, route.Close(kNetTreatyBusyCode, false));
                route.SetState(m.petitioner, CS_PLAYING);
                server.SendClientsManager();
            }
        } else if (campaign.EvaluateTreaty(m)) {
            server.SendToPeers(route.WithDecision(kNetTreatyAccepted));
            campaign.ExecuteTreaty(m, true);
        } else {
            route.SendToNation(m.petitioner, route.WithDecision(kNetTreatyRejected));
        }
        break;
    case kNetTreatyAccepted:
        // The sender is left out because the answer came from him.
        route.SendToAllBut(sender, Unchanged(packet));
        if (route.IsHost(m.demanded)) campaign.ShowAnswer(m, true, true);
        else campaign.ExecuteTreaty(m, true);
        break;
    case kNetTreatyRejected:
        // In an answer the demanded nation is the one that made the proposal, so this brings the
        // refusal back to the proposer.
        if (route.IsHost(m.demanded)) campaign.ShowAnswer(m, true, false);
        else route.SendToNation(m.demanded, Unchanged(packet));
        break;
    case kNetTreatyClosed:
        if (server.IsNationPlayed(m.demanded) && route.StateOf(m.demanded) == CS_NEGOTIATING) {
            // A close from inside the negotiation frees both nations. Otherwise only the
            // petitioner returns to playing and the demanded nation stays in the talks it is in.
            if (m.inNegotiation) {
                route.SetState(m.petitioner, CS_PLAYING);
                route.SetState(m.demanded, CS_PLAYING);
                server.SendClientsManager();
                if (route.IsHost(m.demanded)) {
                    campaign.CloseCampaignWindows(true);
                    campaign.ShowAlert(Text(kNetTreatyClosedText));
                } else {
                    route.SendToNation(m.demanded, Unchanged(packet));
                }
            } else {
                route.SetState(m.petitioner, CS_PLAYING);
                server.SendClientsManager();
            }
        } else if (server.IsNationPlayed(m.petitioner) && route.StateOf(m.petitioner) == CS_NEGOTIATING) {
            route.SetState(m.petitioner, CS_PLAYING);
            server.SendClientsManager();
        }
        break;
    case kNetTreatyWindowOpened:
        // The notice names no nation, so the state is set through the sender's table entry,
        // already known to be above 0.
        server.Clients().clients[static_cast<std::size_t>(sender)].state = CS_NEGOTIATING;
        server.SendClientsManager();
        break;
    default: break;
    }
    NetRoleLog(LogLine(prefix, m));
    return true;
}

bool NetOwnTreatyNegotiation(CNetServer& server, const TNetTreatyNegotiation& m, INetTreatyCampaign& campaign) {
    if (const std::string problem = FullProblem(m, campaign); !problem.empty()) {
        NetRoleLog("CNetServer : own ID_MAN_TREATY_NEGOTIATION refused: " + problem);
        return false;
    }
    CRouting route(server, m);
    const bool late = IsLate(server);
    const BitStream built = NetWriteTreatyNegotiation(m);
    // Does on the host what a late close makes a client do. The argument of the text is the limit
    // held in kNetTreatyLateSeconds, written out, so both change together.
    auto refuseLate = [&] {
        campaign.CloseCampaignWindows(true);
        campaign.ShowAlert(Text(kNetTreatyLateText, "10"));
    };
    switch (m.decisionType) {
    case kNetTreatyProposal:
        if (NetIsUnilateralProposal(m)) {
            if (late) {
                refuseLate();
                break;
            }
            campaign.SetNewNegotiation(true);
            campaign.ShowAnswer(m, true, true);
            // Goes out still marked as a proposal, which clients execute without the restore flag.
            // The same act by a client is relayed as an acceptance and executed with it.
            server.SendToPeers(built);
        } else if (server.IsNationPlayed(m.demanded)) {
            if (late) {
                refuseLate();
            } else if (route.StateOf(m.demanded) == CS_PLAYING || m.inNegotiation) {
                route.SetState(m.petitioner, CS_NEGOTIATING);
                route.SetState(m.demanded, CS_NEGOTIATING);
                server.SendClientsManager();
                server.PendingTreaties()[{m.petitioner, m.demanded}] = m;
                route.SendToNation(m.demanded, built);
            } else {
                campaign.CloseCampaignWindows(false);
                // Mirrors the client's busy close: the attempt is given back, as no message to
                // himself will do it for the host.
                server.SetNegotiationsLeft(server.GetNegotiationsLeft() + 1);
                route.SetState(m.petitioner, CS_PLAYING);
                server.SendClientsManager();
                campaign.ShowAlert(Text(kNetTreatyBusyText));
            }
        } else if (campaign.EvaluateTreaty(m)) {
            // Peers learn of the AI's consent as an acceptance, while the host sees it as the
            // answer to his own proposal.
            server.SendToPeers(route.WithDecision(kNetTreatyAccepted));
            campaign.ShowAnswer(m, true, true);
        } else {
            campaign.ShowAnswer(m, true, false);
        }
        break;
    case kNetTreatyAccepted:
        // The host is the answering side here, so the proposal lies under the reversed pair.
        // Erasing a pair that is not there does nothing.
        server.PendingTreaties().erase({m.demanded, m.petitioner});
        server.SendToPeers(built);
        break;
    case kNetTreatyRejected:
        server.PendingTreaties().erase({m.demanded, m.petitioner});
        route.SendToNation(m.demanded, built);
        break;
    case kNetTreatyClosed: {
        server.PendingTreaties().erase({m.petitioner, m.demanded});
        server.PendingTreaties().erase({m.demanded, m.petitioner});
        const bool petitionerLocal = campaign.IsLocal(m.petitioner);
        // The host may close as either side. If he plays nation 4 and the message has petitioner 2
        // and demanded 4, the counterpart is 2 and the local nation is 4.
        const int counterpart = petitionerLocal ? m.demanded : m.petitioner;
        const int local = petitionerLocal ? m.petitioner : m.demanded;
        if (server.IsNationPlayed(counterpart) && route.StateOf(counterpart) == CS_NEGOTIATING) {
            route.SetState(local, CS_PLAYING);
            // The host's own state is freed in any case, the counterpart's only when the close
            // ends their common negotiation. The states are set before the table is sent, so one
            // broadcast carries both.
            if (m.inNegotiation) route.SetState(counterpart, CS_PLAYING);
            server.SendClientsManager();
            if (m.inNegotiation) route.SendToNation(counterpart, built);
        } else if (server.IsNationPlayed(local) && route.StateOf(local) == CS_NEGOTIATING) {
            route.SetState(local, CS_PLAYING);
            server.SendClientsManager();
        }
        break;
    }
    case kNetTreatyWindowOpened: server.SetNegotiating(); break;
    default: break;
    }
    return true;
}
