#include "Manager/Negotiation.h"

#include <cmath>

#include "Manager/AIWorldState.h"
#include "Manager/CampaignServices.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Services/Log.h"

namespace {

ICampaignDiplomacy g_nullDiplomacy;
ICampaignDiplomacy* g_diplomacy = &g_nullDiplomacy;

constexpr std::size_t kMaxClauses = 64;
constexpr float kMaxClauseAmount = 1.0e9f;
constexpr int kTerritoryFirst = 1;
constexpr int kTerritoryLast = 600;

bool InNationRange(int nation) { return nation >= 0 && nation < CMANFaction::kNationCount; }

bool AllClausesValid(const std::vector<TreatyClause>& a, const std::vector<TreatyClause>& b, const char* source) {
    if (a.size() > kMaxClauses || b.size() > kMaxClauses) {
        ZR_LOG(LOG_LEVEL_ERROR, source, "Demasiadas clausulas: %zu, %zu", a.size(), b.size());
        return false;
    }
    for (const auto* list : {&a, &b})
        for (const TreatyClause& clause : *list)
            if (!CMANTreatyNegotiation::IsClauseValid(clause)) {
                ZR_LOG(LOG_LEVEL_ERROR, source, "Clausula fuera de rango: tipo %d, id %d", clause.kind, clause.id);
                return false;
            }
    return true;
}

// The treaty AI's clause record: amount kinds carry no loan interest from the window.
std::vector<AI::TreatyClause> ToAIClauses(const std::vector<TreatyClause>& clauses) {
    std::vector<AI::TreatyClause> out;
    out.reserve(clauses.size());
    for (const TreatyClause& c : clauses) out.push_back(AI::TreatyClause{c.kind, c.id, c.amount, 0.0f, -1});
    return out;
}

// The payer and the payee of a transfer by its direction.
bool Sides(CMANFaction* first, CMANFaction* second, const TreatyTransfer& transfer, CMANFaction*& payer, CMANFaction*& payee) {
    payer = transfer.direction == 0 ? first : second;
    payee = transfer.direction == 0 ? second : first;
    return payer != nullptr && payee != nullptr && payer != payee;
}

}  // namespace

ICampaignDiplomacy& CampaignServices::Diplomacy() { return *g_diplomacy; }
void CampaignServices::SetDiplomacy(ICampaignDiplomacy* service) { g_diplomacy = service ? service : &g_nullDiplomacy; }

// ---- The record

CMANTreatyNegotiation::CMANTreatyNegotiation() { Reset(); }

void CMANTreatyNegotiation::Reset() {
    m_factionA = nullptr;
    m_factionB = nullptr;
    m_window = nullptr;
    m_videoStart = 0;
    m_openedHere = false;
    m_proposalShown = false;
    m_offers.clear();
    m_demands.clear();
}

void CMANTreatyNegotiation::SetFactions(CMANFaction* first, CMANFaction* second, std::uint8_t direction) {
    m_factionA = first;
    m_factionB = second;
    m_direction = direction;
}

void CMANTreatyNegotiation::UpdateStatesmanVideo() {
    if (!m_videoActive || m_videoState != 0) return;
    const std::uint64_t now = CampaignServices::Presentation().GetClockMs();
    // Unsigned difference: a clock that went back counts as a long wait.
    if (now - m_videoStart <= kStatesmanLoopMs) return;
    m_videoStart = now;
    CampaignServices::Diplomacy().RestartStatesmanVideo();
    m_videoState = 1;
    m_nextVideoState = 1;
}

void CMANTreatyNegotiation::SetStatesmanVideoState(int state) {
    CampaignServices::Diplomacy().RestartStatesmanVideo();
    if (m_videoState == 0 || m_videoState == 1) m_videoState = state;
    else m_nextVideoState = state;
}

void CMANTreatyNegotiation::RequestReaction(int code) {
    if (!IsWindowOpen()) return;
    m_lastReaction = code;
    SetStatesmanVideoState(code);
}

int CMANTreatyNegotiation::GetCounterpartRelationState() const {
    if (!m_factionA || !m_factionB) return CMANFaction::kNoRelation;
    return m_direction == 0 ? m_factionA->GetRelationState(m_factionB->GetNation())
                            : m_factionB->GetRelationState(m_factionA->GetNation());
}

int CMANTreatyNegotiation::GetCounterpartRelationValue() const {
    if (!m_factionA || !m_factionB) return CMANFaction::kNoRelation;
    return m_direction == 0 ? m_factionB->GetFactionStatus(m_factionA->GetNation())
                            : m_factionA->GetFactionStatus(m_factionB->GetNation());
}

int CMANTreatyNegotiation::GetCounterpartAttitude() const {
    if (!m_factionA || !m_factionB) return 0;
    return m_direction == 0 ? m_factionB->GetAttitudeTowards(m_factionA->GetNation())
                            : m_factionA->GetAttitudeTowards(m_factionB->GetNation());
}

void CMANTreatyNegotiation::FillOfferLists() {
    if (IsWindowOpen()) CampaignServices::Diplomacy().FillOfferLists(m_direction);
}

void CMANTreatyNegotiation::SetStatesmanPhrase(const std::string& text) {
    if (IsWindowOpen()) CampaignServices::Diplomacy().SetStatesmanPhrase(text);
}

// ---- Network

bool CMANTreatyNegotiation::IsClauseValid(const TreatyClause& clause) {
    if (clause.kind < 0 || clause.kind > TreatyKind::kLastKind) return false;
    if (!std::isfinite(clause.amount) || clause.amount < 0.0f || clause.amount > kMaxClauseAmount) return false;
    switch (clause.kind) {
        case TreatyKind::kRawMaterial:
            return clause.id >= 0 && clause.id < CMANFaction::kRawMaterialCount && clause.id != CMANFaction::kRawMaterialPetroleum;
        case TreatyKind::kTechnology: return clause.id >= 0 && clause.id < CMANFaction::kTechnologyCount;
        case TreatyKind::kGrantTerritory: return clause.id >= kTerritoryFirst && clause.id <= kTerritoryLast;
        default: return clause.id >= -1 && clause.id < CMANFaction::kNationCount;
    }
}

bool CMANTreatyNegotiation::OnNetTreatyNegotiation(std::uint32_t peer, int petitioner, int demanded, int decisionType,
                                                   const std::vector<TreatyClause>& offers,
                                                   const std::vector<TreatyClause>& demands) {
    const char* source = "CMANTreatyNegotiation::OnNetTreatyNegotiation";
    if (!InNationRange(petitioner) || !InNationRange(demanded) || petitioner == demanded) {
        ZR_LOG(LOG_LEVEL_ERROR, source, "Naciones fuera de rango: %d, %d", petitioner, demanded);
        return false;
    }
    // A proposal comes from its petitioner; an answer from the demanded side.
    const int sender = decisionType == 0 || decisionType == kLastDecisionType ? petitioner : demanded;
    if (CampaignServices::Network().GetPeerNation(peer) != sender) {
        ZR_LOG(LOG_LEVEL_ERROR, source, "El par %u no juega la nacion %d", peer, sender);
        return false;
    }
    if (decisionType < 0 || decisionType > kLastDecisionType) {
        ZR_LOG(LOG_LEVEL_ERROR, source, "Tipo de decision fuera de rango: %d", decisionType);
        return false;
    }
    CMANFactionManager* factions = CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr() : nullptr;
    CMANFaction* first = factions ? factions->GetFaction(petitioner) : nullptr;
    CMANFaction* second = factions ? factions->GetFaction(demanded) : nullptr;
    if (!first || !second) {
        ZR_LOG(LOG_LEVEL_ERROR, source, "Faccion inexistente: %d, %d", petitioner, demanded);
        return false;
    }
    if (!AllClausesValid(offers, demands, source)) return false;
    const std::vector<AI::TreatyClause> petitionerGives = ToAIClauses(offers);
    const std::vector<AI::TreatyClause> demandedGives = ToAIClauses(demands);
    if ((TreatyExecution::IsUnilateralProposal(petitionerGives) || TreatyExecution::IsUnilateralProposal(demandedGives)) &&
        decisionType != 0 && decisionType != kLastDecisionType) {
        ZR_LOG(LOG_LEVEL_ERROR, source, "Un tratado unilateral solo lo envia su peticionario %d", petitioner);
        return false;
    }
    // Checked: a player's proposal to a nation the computer plays goes to that nation's treaty AI,
    // one to the local player to the window.
    if (decisionType == 0 && first->IsControledByOnePlayer()) {
        if (!second->IsControledByOnePlayer()) {
            if (!TreatyExecution::CheckNetworkOffers(petitionerGives, demandedGives, first, second)) return false;
            const bool accepted = Propose(first, second, offers, demands);
            CampaignServices::Diplomacy().ContinueNegotiation(petitioner, demanded, accepted ? 1 : 2);
            return true;
        }
        if (second->IsLocalPlayer() && !IsNegotiationWindowActive()) {
            if (ShowProposal(first, second, offers, demands)) return true;
        }
    }
    Reset();
    SetFactions(first, second, 0);
    m_offers = offers;
    m_demands = demands;
    CampaignServices::Diplomacy().ContinueNegotiation(petitioner, demanded, decisionType);
    return true;
}

// ---- Proposals and answers

bool CMANTreatyNegotiation::IsNegotiationWindowActive() {
    if (IsCreated()) {
        const CMANTreatyNegotiation& negotiation = GetInstance();
        if (negotiation.IsWindowOpen() || negotiation.IsProposalShown()) return true;
    }
    return CampaignServices::Diplomacy().IsNegotiationWindowActive();
}

bool CMANTreatyNegotiation::ShowProposal(CMANFaction* proposer, CMANFaction* player, const std::vector<TreatyClause>& proposerGives,
                                         const std::vector<TreatyClause>& playerGives) {
    const char* source = "CMANTreatyNegotiation::ShowProposal";
    if (!proposer || !player || proposer == player || m_proposalShown) return false;
    if (!AllClausesValid(proposerGives, playerGives, source)) return false;
    Reset();
    SetFactions(proposer, player, 1);
    m_offers = proposerGives;
    m_demands = playerGives;
    m_proposalShown = true;
    if (!CampaignServices::Diplomacy().ShowProposal(proposer->GetNation(), player->GetNation())) {
        // No window to show it in: nobody could answer.
        Reset();
        return false;
    }
    return true;
}

bool CMANTreatyNegotiation::Accept() {
    if (!m_proposalShown) return false;
    // Answered once: closing the window must not answer a second time.
    m_proposalShown = false;
    m_side0Offer = ToAIClauses(m_offers);
    m_side1Offer = ToAIClauses(m_demands);
    ExecuteAccepted();
    Reset();
    CampaignServices::Diplomacy().CloseProposal();
    return true;
}

bool CMANTreatyNegotiation::Reject() {
    if (!m_proposalShown) return false;
    m_proposalShown = false;
    NotifyRejected();
    Reset();
    CampaignServices::Diplomacy().CloseProposal();
    return true;
}

bool CMANTreatyNegotiation::Propose(CMANFaction* proposer, CMANFaction* receiver, const std::vector<TreatyClause>& proposerGives,
                                    const std::vector<TreatyClause>& receiverGives) {
    const char* source = "CMANTreatyNegotiation::Propose";
    if (!proposer || !receiver || proposer == receiver) return false;
    if (!AllClausesValid(proposerGives, receiverGives, source)) return false;
    // The proposer is side 0 and the counterpart side 1 while it answers; the window's sides
    // come back afterwards.
    CMANFaction* savedA = m_factionA;
    CMANFaction* savedB = m_factionB;
    const std::uint8_t savedDirection = m_direction;
    SetFactions(proposer, receiver, 0);
    const bool accepted = AnswerProposal(ToAIClauses(receiverGives), ToAIClauses(proposerGives), false, false);
    SetFactions(savedA, savedB, savedDirection);
    return accepted;
}

// ---- Transfers

bool CreditTransfer::Apply(CMANFaction* first, CMANFaction* second, const TreatyTransfer& transfer) {
    CMANFaction* payer = nullptr;
    CMANFaction* payee = nullptr;
    if (!Sides(first, second, transfer, payer, payee) || !std::isfinite(transfer.amount) || transfer.amount < 0.0f ||
        transfer.amount > kMaxClauseAmount) {
        ZR_LOG(LOG_LEVEL_ERROR, "CreditTransfer::Apply", "Transferencia de creditos no valida: %f", static_cast<double>(transfer.amount));
        return false;
    }
    if (payer->GetCredits() < transfer.amount) {
        ZR_LOG(LOG_LEVEL_ERROR, "CreditTransfer::Apply", "La nacion %d no tiene %f creditos", payer->GetNation(),
               static_cast<double>(transfer.amount));
        return false;
    }
    payer->AddCredits(-transfer.amount);
    payee->AddCredits(transfer.amount);
    // The turn's books take whole credits.
    const float whole = static_cast<float>(static_cast<std::int32_t>(transfer.amount));
    payer->GetFactionData().tradingCost += whole;
    payee->GetFactionData().tradingIncomes += whole;
    return true;
}

bool PetroleumTransfer::Apply(CMANFaction* first, CMANFaction* second, const TreatyTransfer& transfer) {
    CMANFaction* payer = nullptr;
    CMANFaction* payee = nullptr;
    if (!Sides(first, second, transfer, payer, payee) || !std::isfinite(transfer.amount) || transfer.amount < 0.0f ||
        transfer.amount > kMaxClauseAmount) {
        ZR_LOG(LOG_LEVEL_ERROR, "PetroleumTransfer::Apply", "Transferencia de petroleo no valida: %f", static_cast<double>(transfer.amount));
        return false;
    }
    const std::int32_t whole = static_cast<std::int32_t>(transfer.amount);
    if (payer->GetPetroleum() < whole) {
        ZR_LOG(LOG_LEVEL_ERROR, "PetroleumTransfer::Apply", "La nacion %d no tiene %d de petroleo", payer->GetNation(), whole);
        return false;
    }
    payer->AddPetroleum(-whole);
    payee->AddPetroleum(whole);
    return true;
}
