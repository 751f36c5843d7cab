/*
 * Holds one treaty negotiation between two sides and carries its proposals and answers between the
 * local player, the treaty AI and network peers, driving the negotiation window and the leader's
 * video along the way. A negotiation begins in OpenNegotiation or, when another side asks the
 * player, in ShowProposal; both clear the offers and bind the window before the sides' lists are
 * used. Outside a network game a proposal is answered within the call, while in one it is sent,
 * remembered, and settled when the answer arrives in OnNetTreatyNegotiation. The offer pointers
 * lead either to the record's own lists or to lists the window keeps, so ForgetWindow has to run
 * before that window goes away. The transfers at the end move credits and petroleum between two
 * factions.
 */
#include "Manager/Negotiation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "Manager/AIWorldState.h"
#include "Manager/CampaignServices.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Comun/Texto.h"
#include "Services/Log.h"

namespace {

// Stands in while no service is set, so Diplomacy() can hand out a reference without a null test.
ICampaignDiplomacy g_nullDiplomacy;
ICampaignDiplomacy* g_diplomacy = &g_nullDiplomacy;

// The limit is per side, not per treaty: 64 clauses on both lists pass, 65 on either one fail.
constexpr std::size_t kMaxClauses = 64;
// Also bounds the transfers below, where it keeps the cast to a 32-bit integer in range:
// 1,000,000,000 is below 2,147,483,647.
constexpr float kMaxClauseAmount = 1.0e9f;
// Territory ids start at 1 and both ends count, so 0 and 601 are refused.
constexpr int kTerritoryFirst = 1;
constexpr int kTerritoryLast = 600;

bool InNationRange(int nation) { return nation >= 0 && nation < CMANFaction::kNationCount; }

// Stops at the first clause that fails and logs it under the caller's name. Two empty lists pass,
// so a caller that needs at least one clause has to test for that itself, as Give does.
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
    for (const TreatyClause& c : clauses) out.push_back(AI::TreatyClause{c.kind, c.id, c.amount, c.interest, c.turns});
    return out;
}

std::string TextOf(int id) {
    const char* text = CTexto::GetInstancePtr()->GetText(id);
    // A std::string must not be built from a null pointer, so an id without text becomes an empty
    // string.
    return text ? text : "";
}

// The payer and the payee of a transfer by its direction.
bool Sides(CMANFaction* first, CMANFaction* second, const TreatyTransfer& transfer, CMANFaction*& payer, CMANFaction*& payee) {
    // Direction 0 makes the first side pay; any other value makes the second pay. Both outputs are
    // set even when the result is false, so they may be null then and must not be used.
    payer = transfer.direction == 0 ? first : second;
    payee = transfer.direction == 0 ? second : first;
    return payer != nullptr && payee != nullptr && payer != payee;
}

}  // namespace

ICampaignDiplomacy& CampaignServices::Diplomacy() { return *g_diplomacy; }
// The pointer is kept but not owned: the service has to stay alive until another one, or null for
// the default, is set.
void CampaignServices::SetDiplomacy(ICampaignDiplomacy* service) { g_diplomacy = service ? service : &g_nullDiplomacy; }

// ---- The record

CMANTreatyNegotiation::CMANTreatyNegotiation() {
    OwnOffers();
    Reset();
}

// Empties the record's own lists and points both offers at them. Lists that belong to the window
// are only let go, not cleared.
void CMANTreatyNegotiation::OwnOffers() {
    m_ownSide0Offer.clear();
    m_ownSide1Offer.clear();
    m_side0Offer = &m_ownSide0Offer;
    m_side1Offer = &m_ownSide1Offer;
}

// Keeps the window and video bindings, the reaction state and m_playerIsSide0. A caller that
// starts something new sets those itself, as ShowProposal does after calling this.
void CMANTreatyNegotiation::Reset() {
    m_side0 = nullptr;
    m_side1 = nullptr;
    m_loopStart = 0;
    m_openedHere = false;
    m_proposalShown = false;
    m_side0Money = 0;
    m_side1Money = 0;
    ForgetSentProposal();
    OwnOffers();
}

// With the flag and both sides cleared, an answer that arrives late no longer matches in
// OnNetTreatyNegotiation and is not carried out as the reply to this proposal.
void CMANTreatyNegotiation::ForgetSentProposal() {
    m_awaitingAnswer = false;
    m_sentBy = nullptr;
    m_sentTo = nullptr;
    m_sentGives.clear();
    m_sentTakes.clear();
}

void CMANTreatyNegotiation::Init() {
    // The clause executors are a fixed table of the treaty execution, shared with the AI.
    BindWindow();
    m_playerIsSide0 = true;
}

void CMANTreatyNegotiation::ForgetWindow() {
    // The list widgets go with their window: the offers are kept on the record's own lists.
    std::vector<TreatyClause> side0 = *m_side0Offer;
    std::vector<TreatyClause> side1 = *m_side1Offer;
    // This clears the own lists, which may be the very lists the offers point to, so the copies
    // above have to be taken first.
    OwnOffers();
    m_ownSide0Offer = std::move(side0);
    m_ownSide1Offer = std::move(side1);
    m_window = nullptr;
    m_video = nullptr;
    m_loopPlaying = false;
}

// Unlike ForgetWindow, keeps nothing of the negotiation: the offers rescued by that call are
// thrown away again by the OwnOffers at the end.
void CMANTreatyNegotiation::ReleaseWindow() {
    ForgetWindow();
    m_side0 = nullptr;
    m_side1 = nullptr;
    m_proposalShown = false;
    ForgetSentProposal();
    OwnOffers();
}

// The video is looked up inside the window, so without a window there is none either. Both may end
// up null, which is why the video code tests m_video before it does anything.
void CMANTreatyNegotiation::BindWindow() {
    ICampaignDiplomacy& diplomacy = CampaignServices::Diplomacy();
    m_window = diplomacy.FindNegotiationWindow();
    m_video = m_window ? diplomacy.FindLeaderVideo(m_window) : nullptr;
}

std::uint32_t CMANTreatyNegotiation::Now() const {
    return static_cast<std::uint32_t>(CampaignServices::Presentation().GetClockMs());
}

// Direction 0 means that the player is the first side; anything else puts the player second. The
// offers are not touched, so a caller that changes the sides sets the lists as well.
void CMANTreatyNegotiation::SetFactions(CMANFaction* first, CMANFaction* second, std::uint8_t direction) {
    m_side0 = first;
    m_side1 = second;
    m_playerIsSide0 = direction == 0;
}

// The faction manager's player wins. The side flag only decides when there is no manager or no
// player faction, and the result is null if that side is not set.
CMANFaction* CMANTreatyNegotiation::GetPlayer() const {
    if (CMANFactionManager::IsCreated())
        if (CMANFaction* player = CMANFactionManager::GetInstancePtr()->GetPlayerFaction()) return player;
    return m_playerIsSide0 ? m_side0 : m_side1;
}

// The relation as the counterpart holds it towards the player; GetPlayerStatus asks the other way
// round, and the two need not agree.
int CMANTreatyNegotiation::GetCounterpartLevel() const {
    const CMANFaction* counterpart = GetCounterpart();
    const CMANFaction* player = GetPlayer();
    if (!counterpart || !player) return CMANFaction::kNoRelation;
    return counterpart->GetRelationState(player->GetNation());
}

int CMANTreatyNegotiation::GetPlayerStatus() const {
    const CMANFaction* counterpart = GetCounterpart();
    const CMANFaction* player = GetPlayer();
    if (!counterpart || !player) return CMANFaction::kNoRelation;
    return player->GetFactionStatus(counterpart->GetNation());
}

// A missing side gives a neutral 0 here, not kNoRelation as in the two methods above.
int CMANTreatyNegotiation::GetPlayerAttitude() const {
    const CMANFaction* counterpart = GetCounterpart();
    const CMANFaction* player = GetPlayer();
    if (!counterpart || !player) return 0;
    return player->GetAttitudeTowards(counterpart->GetNation());
}

// ---- The window

bool CMANTreatyNegotiation::OpenNegotiation(CMANFaction* side0, CMANFaction* side1) {
    const char* source = "CMANTreatyNegotiation::OpenNegotiation";
    if (!side0 || !side1 || side0 == side1) {
        ZR_LOG(LOG_LEVEL_ERROR, source, "Negociacion sin dos bandos distintos");
        return false;
    }
    ICampaignDiplomacy& diplomacy = CampaignServices::Diplomacy();
    // Both network limits are tested before anything is reset, so a refused opening leaves the
    // current negotiation and its offers as they were.
    const bool network = CampaignServices::Network().IsActive();
    if (network && diplomacy.GetProposalAllowance() == 0) {
        CampaignServices::Windows().ShowAlertWindow(kNoAllowanceText);
        return false;
    }
    if (network && !diplomacy.IsDiplomacyPermitted()) {
        CampaignServices::Windows().ShowAlertWindow(kNotPermittedText);
        return false;
    }
    // The tree is not updated yet because the new sides are not in place; that happens at the end
    // of the opening.
    ResetOffers(false);
    // A new negotiation: an answer still out for an earlier one no longer belongs to the window.
    ForgetSentProposal();
    if (network) diplomacy.SendOpenedDiplomaticWindow(side0->GetNation(), side1->GetNation());
    // Marks that no proposal has gone out since the opening. ProposeOffers uses it to charge the
    // turn's allowance once per opened negotiation.
    m_openedHere = true;
    // Has to come before BindWindow, which replaces m_video and would leave the old clip without
    // anyone to stop it.
    if (m_video) diplomacy.StopLeaderVideo(m_video);
    BindWindow();
    m_side0 = side0;
    m_side1 = side1;
    m_loopStart = Now();
    m_loopPlaying = true;
    m_reaction = 0;
    m_queuedReaction = 0;
    // A new negotiation has had no answer yet.
    m_answerPhrase = 0;
    diplomacy.VisualizeNegotiationWindow();
    if (side0 == GetPlayer()) m_playerIsSide0 = true;
    // The window may have been made by showing it.
    if (!m_window) BindWindow();
    RefreshWindow();
    if (const CMANFaction* counterpart = GetCounterpart())
        PlayLeaderVideo(counterpart->GetNation(), GetCounterpartLevel(), kPhaseLoop, 0, true);
    SetStatesmanPhrase(TextOf(kOpeningPhraseText));
    UpdateTreeEnables(m_window);
    UpdateStatus(m_window, true);
    return true;
}

// Puts the player first: the arguments change places when only b is the player, and otherwise keep
// their order.
bool CMANTreatyNegotiation::RestartNegotiation(CMANFaction* a, CMANFaction* b) {
    ResetOffers(true);
    const CMANFaction* player = GetPlayer();
    return b == player && a != player ? OpenNegotiation(b, a) : OpenNegotiation(a, b);
}

// Swaps pointers, not clauses. Afterwards m_side0Offer may point at m_ownSide1Offer, so the
// current offers have to be read through the pointers and not from the own lists by name.
void CMANTreatyNegotiation::SwapSides() {
    std::swap(m_side0, m_side1);
    // The offers go with their sides.
    std::swap(m_side0Offer, m_side1Offer);
    if (m_side0 && m_side0 == GetPlayer()) m_playerIsSide0 = true;
    RefreshWindow();
}

void CMANTreatyNegotiation::RefreshWindow() { CampaignServices::Diplomacy().RefreshNegotiationWindow(*this); }

void CMANTreatyNegotiation::UpdateStatus(uInterface::Window3D* window, bool enableButtons) {
    CampaignServices::Diplomacy().UpdateNegotiationStatus(*this, window, enableButtons);
}

void CMANTreatyNegotiation::ResetOffers(bool updateNodes) {
    ICampaignDiplomacy& diplomacy = CampaignServices::Diplomacy();
    // The own lists are the fallback: when ClearOfferList returns null for a side, as it may
    // without a window, that side stays on its own list.
    OwnOffers();
    // Side 0's list is the player's while the player is side 0.
    if (std::vector<TreatyClause>* side1 = diplomacy.ClearOfferList(m_window, !m_playerIsSide0)) m_side1Offer = side1;
    if (std::vector<TreatyClause>* side0 = diplomacy.ClearOfferList(m_window, m_playerIsSide0)) m_side0Offer = side0;
    if (updateNodes) UpdateTreeEnables(m_window);
}

void CMANTreatyNegotiation::UpdateTreeEnables(uInterface::Window3D* window) {
    CampaignServices::Diplomacy().UpdateTreeEnables(window);
}

void CMANTreatyNegotiation::ApplyClauseRules() { CampaignServices::Diplomacy().ApplyClauseRules(); }

void CMANTreatyNegotiation::HideUnilateralNodes() { CampaignServices::Diplomacy().HideUnilateralNodes(); }

// ---- The leader video

int CMANTreatyNegotiation::BetterMoodVariant(int level) {
    // Better moods share a clip group with worse ones, which use level - 1 as their variant.
    // Levels 1 to 4 take 0 to 3 there, and 4 to 7 are used here: level 3 gives 4, level 1 gives 6,
    // and a level outside 1..3 gives 7.
    switch (level) {
        case 3: return 4;
        case 2: return 5;
        case 1: return 6;
        default: return 7;
    }
}

// The name is two digits of nation, then level, phase and variant. Nation 2 at level 3 with phase
// and variant 0 gives "02300.bik"; a nation outside the main ones shares a single clip whatever
// its level.
std::string CMANTreatyNegotiation::LeaderVideoName(int nation, int level, int phase, int variant) {
    if (nation >= CMANFaction::kMainNations || nation < 0) return "07000.bik";
    // One digit each: a level or variant out of range (no relation yet) plays the nearest clip.
    auto digit = [](int value) { return std::clamp(value, 0, 9); };
    char name[16];
    std::snprintf(name, sizeof name, "%02d%d%d%d.bik", nation, digit(level), digit(phase), digit(variant));
    return name;
}

void CMANTreatyNegotiation::PlayLeaderVideo(int nation, int level, int phase, int variant, bool loop) {
    if (!m_video) return;
    CampaignServices::Diplomacy().PlayLeaderVideo(m_video, LeaderVideoName(nation, level, phase, variant), loop);
}

// Picks the next clip from m_reaction once the current one has stopped. A gesture leads back to
// the loop, while an accept, reject or mood clip hands over to the queued reaction.
void CMANTreatyNegotiation::PlayNextLeaderVideo() {
    const CMANFaction* counterpart = GetCounterpart();
    if (!counterpart) return;
    const int nation = counterpart->GetNation();
    const int level = GetCounterpartLevel();
    switch (m_reaction) {
        case kPhaseLoop:
            // The flag says that the loop has been started, so it is not started again and its
            // idle time keeps counting.
            if (m_loopPlaying) return;
            m_loopStart = Now();
            m_loopPlaying = true;
            PlayLeaderVideo(nation, level, kPhaseLoop, 0, true);
            SetStatesmanPhrase(TextOf(kOpeningPhraseText));
            return;
        case kPhaseGesture:
            m_loopPlaying = false;
            PlayLeaderVideo(nation, level, kPhaseGesture, static_cast<int>(m_gestures.GetRandomInt(0, 1)), false);
            // Goes back to the loop without consuming the queue; only the clips that leave the
            // switch by break do that.
            m_reaction = kPhaseLoop;
            return;
        case kPhaseAccept:
        case kPhaseReject:
            m_loopPlaying = false;
            PlayLeaderVideo(nation, level, m_reaction, 0, false);
            break;
        case kReactionWorse:
            m_loopPlaying = false;
            // Mood clips have 0 in the level digit and carry the level in the last one: a turn for
            // the worse at level 3 ends in 2, one for the better at level 3 ends in 4. Level 0
            // would give -1, which LeaderVideoName raises to 0.
            PlayLeaderVideo(nation, 0, kReactionWorse, level - 1, false);
            break;
        case kReactionBetter:
            m_loopPlaying = false;
            PlayLeaderVideo(nation, 0, kReactionWorse, BetterMoodVariant(level), false);
            break;
        default: return;
    }
    // The queue moves up one place and is emptied, so a queued reaction plays once.
    m_reaction = m_queuedReaction;
    m_queuedReaction = 0;
}

void CMANTreatyNegotiation::UpdateLeaderVideo() {
    if (!m_video) return;
    ICampaignDiplomacy& diplomacy = CampaignServices::Diplomacy();
    // A reaction cuts the loop short.
    if (m_reaction >= kPhaseAccept && m_reaction <= kReactionBetter && m_loopPlaying) diplomacy.StopLeaderVideo(m_video);
    // While the window is hidden the clip is stopped but the reaction is left alone, so a pending
    // one still plays when the window is visible again.
    if (diplomacy.IsNegotiationWindowVisible(m_window)) {
        if (diplomacy.IsLeaderVideoPlaying(m_video)) CheckIdleGesture();
        else PlayNextLeaderVideo();
    } else if (diplomacy.IsLeaderVideoPlaying(m_video)) {
        diplomacy.StopLeaderVideo(m_video);
    }
}

// Acts only while the loop runs with no reaction pending, so an idle gesture cannot displace an
// answer or a change of mood.
void CMANTreatyNegotiation::CheckIdleGesture() {
    if (!m_loopPlaying || m_reaction != kPhaseLoop) return;
    const std::uint32_t now = Now();
    // Unsigned difference: a clock that went back counts as a long wait.
    if (now - m_loopStart <= kIdleGestureMs) return;
    m_loopStart = now;
    if (m_video) CampaignServices::Diplomacy().EndLeaderVideoLoop(m_video);
    // Only notes the gesture: PlayNextLeaderVideo starts it when the loop clip has run out. The
    // wait was restarted above, so this is not requested again in the meantime.
    m_reaction = kPhaseGesture;
    m_queuedReaction = kPhaseGesture;
}

// Holds two reactions at most. The first takes the current place if just the loop or a gesture is
// there, the next one waits in the queue, and a further one replaces the one waiting.
void CMANTreatyNegotiation::RequestReaction(int phase) {
    if (m_video) CampaignServices::Diplomacy().EndLeaderVideoLoop(m_video);
    if (m_reaction == kPhaseLoop || m_reaction == kPhaseGesture) m_reaction = phase;
    else m_queuedReaction = phase;
}

void CMANTreatyNegotiation::SetStatesmanPhrase(const std::string& text) {
    if (m_window) CampaignServices::Diplomacy().SetStatesmanPhrase(text);
}

// ---- Network

bool CMANTreatyNegotiation::IsClauseValid(const TreatyClause& clause) {
    if (clause.kind < 0 || clause.kind > TreatyKind::kLastKind) return false;
    // NaN is false in both comparisons and would pass them, hence the isfinite test in front.
    if (!std::isfinite(clause.amount) || clause.amount < 0.0f || clause.amount > kMaxClauseAmount) return false;
    // What the id refers to depends on the kind. Petroleum is refused as a raw material because it
    // has a transfer of its own, and the remaining kinds take a nation or -1 for none.
    switch (clause.kind) {
        case TreatyKind::kRawMaterial:
            return clause.id >= 0 && clause.id < CMANFaction::kRawMaterialCount && clause.id != CMANFaction::kRawMaterialPetroleum;
        case TreatyKind::kTechnology: return clause.id >= 0 && clause.id < CMANFaction::kTechnologyCount;
        case TreatyKind::kGrantTerritory: return clause.id >= kTerritoryFirst && clause.id <= kTerritoryLast;
        default: return clause.id >= -1 && clause.id < CMANFaction::kNationCount;
    }
}

// Returns false for a message that is refused, true for one that was dealt with. The record is not
// changed until the sender, the nations, the decision type and the clauses have been checked, so a
// refused message leaves a running negotiation intact.
bool CMANTreatyNegotiation::OnNetTreatyNegotiation(std::uint32_t peer, int petitioner, int demanded, int decisionType,
                                                   const std::vector<TreatyClause>& offers,
                                                   const std::vector<TreatyClause>& demands) {
    const char* source = "CMANTreatyNegotiation::OnNetTreatyNegotiation";
    if (!InNationRange(petitioner) || !InNationRange(demanded) || petitioner == demanded) {
        ZR_LOG(LOG_LEVEL_ERROR, source, "Naciones fuera de rango: %d, %d", petitioner, demanded);
        return false;
    }
    // The sender stands as petitioner: the proposer of a proposal, the answering side of an answer.
    if (CampaignServices::Network().GetPeerNation(peer) != petitioner) {
        ZR_LOG(LOG_LEVEL_ERROR, source, "El par %u no juega la nacion %d", peer, petitioner);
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
    // A unilateral clause on either list is enough, so both are tested before the decision type is
    // judged.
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
            // The computer's answer is known at once, and goes on as 1 for accepted or 2 for
            // rejected.
            CampaignServices::Diplomacy().ContinueNegotiation(petitioner, demanded, accepted ? 1 : 2);
            return true;
        }
        // If the window is in use, or the proposal cannot be shown, control falls through to the
        // general handling at the end.
        if (second->IsLocalPlayer() && !IsNegotiationWindowActive()) {
            if (ShowProposal(first, second, offers, demands)) return true;
        }
    }
    // The answer to the local player's proposal comes back from the side it was sent to.
    if ((decisionType == kDecisionAccepted || decisionType == kDecisionRejected) && m_awaitingAnswer && first == m_sentTo &&
        second == m_sentBy) {
        // The clause lists that came with the answer are not used: the terms carried out are the
        // ones remembered when the proposal was sent.
        AnswerSentProposal(decisionType == kDecisionAccepted);
        return true;
    }
    // Whatever is left replaces the record, with the petitioner as side 0. A proposal still
    // waiting for its answer is forgotten here.
    Reset();
    SetFactions(first, second, 0);
    // The own lists can be written directly because Reset has just pointed both offers at them.
    m_ownSide0Offer = offers;
    m_ownSide1Offer = demands;
    CampaignServices::Diplomacy().ContinueNegotiation(petitioner, demanded, decisionType);
    return true;
}

// ---- Proposals and answers

bool CMANTreatyNegotiation::IsNegotiationWindowActive() {
    // A proposal on show counts as an active window even when the diplomacy service reports none,
    // so a second proposal does not replace it.
    if (IsCreated() && GetInstance().IsProposalShown()) return true;
    return CampaignServices::Diplomacy().IsNegotiationWindowActive();
}

// Puts a proposal before the player, with the proposer as side 0 and the player as side 1. A
// proposal already on show is kept and the new one refused; if showing fails later on, the record
// is left reset.
bool CMANTreatyNegotiation::ShowProposal(CMANFaction* proposer, CMANFaction* player, const std::vector<TreatyClause>& proposerGives,
                                         const std::vector<TreatyClause>& playerGives) {
    const char* source = "CMANTreatyNegotiation::ShowProposal";
    if (!proposer || !player || proposer == player || m_proposalShown) return false;
    if (!AllClausesValid(proposerGives, playerGives, source)) return false;
    ICampaignDiplomacy& diplomacy = CampaignServices::Diplomacy();
    Reset();
    // Reset has kept m_video, so the old clip can still be stopped before BindWindow looks up a
    // new one.
    if (m_video) diplomacy.StopLeaderVideo(m_video);
    BindWindow();
    SetFactions(proposer, player, 1);
    m_loopStart = Now();
    m_loopPlaying = true;
    m_reaction = kPhaseLoop;
    m_proposalShown = true;
    // Has to follow SetFactions, because ResetOffers tells the player's window list from the other
    // by m_playerIsSide0.
    ResetOffers(true);
    UpdateStatus(m_window, true);
    // Side 0 (the proposer) is "lista_IA" in this orientation, side 1 "lista_player".
    for (const TreatyClause& clause : proposerGives)
        if (!diplomacy.AddOfferClause(m_window, false, clause)) m_side0Offer->push_back(clause);
    // A clause the window does not take is put straight on the side's list, so it is not lost when
    // there is no window yet.
    for (const TreatyClause& clause : playerGives)
        if (!diplomacy.AddOfferClause(m_window, true, clause)) m_side1Offer->push_back(clause);
    if (!diplomacy.ShowProposal(proposer->GetNation(), player->GetNation())) {
        // No window to show it in: nobody could answer.
        Reset();
        return false;
    }
    if (!m_window) BindWindow();
    RefreshWindow();
    PlayLeaderVideo(proposer->GetNation(), GetCounterpartLevel(), kPhaseLoop, 0, true);
    SetStatesmanPhrase(TextOf(kOpeningPhraseText));
    UpdateStatus(m_window, true);
    HideUnilateralNodes();
    ApplyClauseRules();
    return true;
}

bool CMANTreatyNegotiation::Accept() {
    if (!m_proposalShown) return false;
    if (CampaignServices::Network().IsActive()) {
        const int left = CampaignServices::Turn().GetTurnCountdown();
        // A refusal here returns before m_proposalShown is lowered, so the proposal stays open and
        // can still be rejected. A negative countdown does not block accepting.
        if (left >= 0 && left <= kLastAcceptSeconds) {
            ZR_LOG(LOG_LEVEL_NORMAL, "CMANTreatyNegotiation::Accept", "Aceptacion rechazada: quedan %d s del turno", left);
            const std::string seconds = std::to_string(kLastAcceptSeconds);
            CampaignServices::Windows().ShowAlertText(CTexto::GetInstancePtr()->FormatText(kLateAcceptText, {seconds.c_str()}));
            return false;
        }
    }
    // Answered once: closing the window must not answer a second time.
    m_proposalShown = false;
    // The player answering is side 1, the proposer side 0.
    SendTreaty(kDecisionAccepted, m_side1, m_side0, GetDemands(), GetOffers(), false);
    m_executingSide0 = ToAIClauses(GetOffers());
    m_executingSide1 = ToAIClauses(GetDemands());
    ExecuteAccepted();
    // Clears the sides and offers, so it has to come after the sending and the execution that read
    // them.
    Reset();
    CampaignServices::Diplomacy().CloseProposal();
    return true;
}

// Has no time limit, unlike Accept, so a proposal can be turned down until the turn ends.
bool CMANTreatyNegotiation::Reject() {
    if (!m_proposalShown) return false;
    m_proposalShown = false;
    // The answering side goes out as petitioner with its own clauses first, since the receiver
    // checks the petitioner against the sender's nation. The sides and lists are therefore the
    // reverse of how the proposal holds them.
    SendTreaty(kDecisionRejected, m_side1, m_side0, GetDemands(), GetOffers(), false);
    NotifyRejected();
    Reset();
    CampaignServices::Diplomacy().CloseProposal();
    return true;
}

// Has the proposal answered within the call and returns whether it was accepted. The clauses come
// in as arguments, so the treaty AI's proposals need not pass through the window's lists.
bool CMANTreatyNegotiation::Propose(CMANFaction* proposer, CMANFaction* receiver, const std::vector<TreatyClause>& proposerGives,
                                    const std::vector<TreatyClause>& receiverGives) {
    const char* source = "CMANTreatyNegotiation::Propose";
    if (!proposer || !receiver || proposer == receiver) return false;
    if (!AllClausesValid(proposerGives, receiverGives, source)) return false;
    // The proposer is side 0 and the counterpart side 1 while it answers; the window's sides
    // come back afterwards.
    CMANFaction* savedSide0 = m_side0;
    CMANFaction* savedSide1 = m_side1;
    const bool savedPlayerIsSide0 = m_playerIsSide0;
    m_side0 = proposer;
    m_side1 = receiver;
    m_playerIsSide0 = true;
    if (proposer->IsLocalPlayer())
        ZR_LOG(LOG_LEVEL_NORMAL, source, "The player proposes a treaty to faction %d (gives %zu, asks %zu clauses)",
               receiver->GetNation(), proposerGives.size(), receiverGives.size());
    // Read before the answer, which may move credits, so that the log can show the amount before
    // and after.
    const float credits = proposer->GetCredits();
    const std::vector<AI::TreatyClause> demands = ToAIClauses(receiverGives);
    const std::vector<AI::TreatyClause> offers = ToAIClauses(proposerGives);
    // The receiver's clauses come first. The two false flags leave the decision open, whereas
    // AnswerSentProposal passes true together with an answer already given.
    const bool accepted = AnswerProposal(demands, offers, false, false);
    if (TreatyExecution::IsUnilateralProposal(demands) || TreatyExecution::IsUnilateralProposal(offers)) {
        // A declaration is nobody's to accept: the line says what the proposer did.
        const auto declaresWar = [](const std::vector<AI::TreatyClause>& clauses) {
            return std::any_of(clauses.begin(), clauses.end(),
                               [](const AI::TreatyClause& c) { return c.kind == TreatyKind::kWarDeclaration; });
        };
        ZR_LOG(LOG_LEVEL_NORMAL, source, "Faction %d %s faction %d (status %d)", proposer->GetNation(),
               declaresWar(demands) || declaresWar(offers) ? "declares war on" : "ends its treaty with",
               receiver->GetNation(), proposer->GetFactionStatus(receiver->GetNation()));
    } else {
        ZR_LOG(LOG_LEVEL_NORMAL, source,
               "Faction %d %s the treaty of faction %d (phrase %d, its credits %.0f -> %.0f, status %d)",
               receiver->GetNation(), accepted ? "accepts" : "rejects", proposer->GetNation(), m_answerPhrase,
               static_cast<double>(credits), static_cast<double>(proposer->GetCredits()),
               proposer->GetFactionStatus(receiver->GetNation()));
    }
    m_side0 = savedSide0;
    m_side1 = savedSide1;
    m_playerIsSide0 = savedPlayerIsSide0;
    return accepted;
}

// Outside a network game the result is the answer itself. In one it is false even after a
// successful send, because the answer comes later; false therefore does not mean that the proposal
// was rejected.
bool CMANTreatyNegotiation::ProposeOffers() {
    if (!CampaignServices::Network().IsActive()) return Propose(m_side0, m_side1, GetOffers(), GetDemands());
    const char* source = "CMANTreatyNegotiation::ProposeOffers";
    if (!m_side0 || !m_side1 || m_side0 == m_side1) {
        ZR_LOG(LOG_LEVEL_ERROR, source, "Propuesta sin dos bandos distintos");
        return false;
    }
    if (!AllClausesValid(GetOffers(), GetDemands(), source)) return false;
    // What the other side would refuse on receipt does not go out.
    if (!TreatyExecution::CheckOffers(ToAIClauses(GetOffers()), ToAIClauses(GetDemands()), m_side0, m_side1, source)) return false;
    // The first proposal since the window opened uses one of the turn's proposals.
    const bool inNegotiation = !m_openedHere;
    if (m_openedHere) {
        CampaignServices::Diplomacy().UseProposalAllowance();
        m_openedHere = false;
    }
    SendTreaty(kDecisionProposal, m_side0, m_side1, GetOffers(), GetDemands(), inNegotiation);
    m_awaitingAnswer = true;
    // OnNetTreatyNegotiation recognises the answer by these two factions. A further proposal
    // overwrites them and the clauses, so only the latest one can be settled.
    m_sentBy = m_side0;
    m_sentTo = m_side1;
    m_sentGives = GetOffers();
    m_sentTakes = GetDemands();
    UpdateStatus(m_window, true);
    return false;
}

void CMANTreatyNegotiation::AnswerSentProposal(bool accepted) {
    // What was sent is what the other side answered, whatever the lists show by now.
    const std::vector<AI::TreatyClause> gives = ToAIClauses(m_sentGives);
    const std::vector<AI::TreatyClause> takes = ToAIClauses(m_sentTakes);
    m_side0 = m_sentBy;
    m_side1 = m_sentTo;
    m_playerIsSide0 = true;
    // Clears the sent sides and lists, so it comes after they have been copied. It also means that
    // the same answer arriving twice is not carried out a second time.
    ForgetSentProposal();
    ZR_LOG(LOG_LEVEL_NORMAL, "CMANTreatyNegotiation::AnswerSentProposal", "Faction %d %s the treaty of faction %d",
           m_side1->GetNation(), accepted ? "accepts" : "rejects", m_side0->GetNation());
    AnswerProposal(takes, gives, true, accepted);
    UpdateStatus(m_window, true);
}

// Does nothing outside a network game, which lets Accept and Reject call it without asking first.
void CMANTreatyNegotiation::SendTreaty(int decision, const CMANFaction* petitioner, const CMANFaction* demanded,
                                       const std::vector<TreatyClause>& petitionerGives,
                                       const std::vector<TreatyClause>& demandedGives, bool inNegotiation) {
    if (!CampaignServices::Network().IsActive() || !petitioner || !demanded) return;
    CampaignServices::OrderNetwork().SendTreatyNegotiation(decision, petitioner->GetNation(), demanded->GetNation(),
                                                           petitionerGives, demandedGives, inNegotiation);
}

// Carries out a one-sided offer from side 0 without asking the other side. Each refusal returns
// before GiveOffer, so the offers stay as the player left them.
bool CMANTreatyNegotiation::Give() {
    const char* source = "CMANTreatyNegotiation::Give";
    // A gift needs no answer, so a network peer could not refuse it.
    if (CampaignServices::Network().IsActive()) {
        ZR_LOG(LOG_LEVEL_WARNING, source, "No se regala en una partida en red");
        return false;
    }
    if (!m_side0 || !m_side1 || m_side0 == m_side1 || !m_playerIsSide0 || m_proposalShown) {
        ZR_LOG(LOG_LEVEL_WARNING, source, "No hay negociacion del jugador en la que regalar");
        return false;
    }
    if (GetOffers().empty() || !GetDemands().empty()) {
        ZR_LOG(LOG_LEVEL_WARNING, source, "Un regalo lleva clausulas solo del jugador (%zu, %zu)", GetOffers().size(),
               GetDemands().size());
        return false;
    }
    if (!AllClausesValid(GetOffers(), {}, source)) return false;
    const std::vector<AI::TreatyClause> offer = ToAIClauses(GetOffers());
    if (!TreatyExecution::CheckOffers(offer, {}, m_side0, m_side1, source)) return false;
    ZR_LOG(LOG_LEVEL_NORMAL, source, "Faction %d gives faction %d %zu clauses", m_side0->GetNation(), m_side1->GetNation(),
           offer.size());
    GiveOffer(offer);
    UpdateStatus(m_window, true);
    return true;
}

bool CMANTreatyNegotiation::NewProposal() {
    // Closing the window rejects a proposal on show and forgets the sides: keep them first.
    CMANFaction* side0 = m_side0;
    CMANFaction* side1 = m_side1;
    if (!side0 || !side1 || side0 == side1) return false;
    CampaignServices::Session().CloseCurrentWindow();
    // The sides are passed in reverse so that the player can counter. If nation 2 had proposed to
    // the player's nation 4, the sides were 2 and 4, and the new negotiation opens with 4 as side
    // 0.
    if (!RestartNegotiation(side1, side0)) return false;
    UpdateStatus(m_window, true);
    return true;
}

// ---- Transfers

bool CreditTransfer::Apply(CMANFaction* first, CMANFaction* second, const TreatyTransfer& transfer) {
    CMANFaction* payer = nullptr;
    CMANFaction* payee = nullptr;
    // Sides comes first because it fills in the payer and payee. The amount is tested here as
    // well, so the transfer does not depend on its caller having validated the clause.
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
    // Reached only when every check has passed, so a failed transfer has moved nothing on either
    // side.
    payer->AddCredits(-transfer.amount);
    payee->AddCredits(transfer.amount);
    // The turn's books take whole credits.
    const float whole = static_cast<float>(static_cast<std::int32_t>(transfer.amount));
    // The balances move by the exact amount but the books drop the fraction: for 150.75 credits,
    // 150 is entered as the payer's cost and as the payee's income. The cost is entered as a
    // positive number.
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
    // Petroleum moves in whole units, and the stock is compared after the fraction is dropped. For
    // 12.9 a stock of 12 is enough and 12 are moved; 0.5 succeeds and moves nothing.
    const std::int32_t whole = static_cast<std::int32_t>(transfer.amount);
    if (payer->GetPetroleum() < whole) {
        ZR_LOG(LOG_LEVEL_ERROR, "PetroleumTransfer::Apply", "La nacion %d no tiene %d de petroleo", payer->GetNation(), whole);
        return false;
    }
    payer->AddPetroleum(-whole);
    payee->AddPetroleum(whole);
    return true;
}
