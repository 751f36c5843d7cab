// The treaty AI: completing a computer faction's treaties with payment from its own assets,
// proposing them one per step, the memory of proposals to the local player and the valuation a
// receiver makes of a proposal.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "Comun/Texto.h"
#include "Manager/AIWorldState.h"
#include "Manager/CampaignServices.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/Negotiation.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Services/Log.h"

namespace AI {

namespace {

// Null until the faction manager exists, so the callers here test the result before using it.
CMANFactionManager* Factions() { return CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr() : nullptr; }

CMANFaction* FactionOf(int nation) {
    CMANFactionManager* factions = Factions();
    return factions ? factions->GetFaction(nation) : nullptr;
}

int NationOf(const CMANFaction* faction) { return faction ? faction->GetNation() : -1; }

bool IsOneOf(int kind, std::initializer_list<int> kinds) { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); }

bool IsDiplomaticKind(int kind) {
    return IsOneOf(kind, {CMANAITreaty::WAR_DECLARATION, CMANAITreaty::PEACE_DECLARATION, CMANAITreaty::TRUCE,
                          CMANAITreaty::RIGHT_PASS, CMANAITreaty::NON_AGRESSION, CMANAITreaty::NON_USE_ATOMIC_BOMB,
                          CMANAITreaty::GLOBAL_ALLIANCE, CMANAITreaty::GLOBAL_ALLIANCE_CANCELATION,
                          CMANAITreaty::RIGHT_PASS_CANCELATION});
}

// The order of x and y matters, because the rules price several kinds by who gives and who
// receives. An empty list is worth 0.
float Sum(const std::vector<TreatyClause>& clauses, int x, int y) {
    float total = 0.0f;
    for (const TreatyClause& clause : clauses) total += CMANAITreatyManager::ClauseValue(clause, x, y);
    return total;
}

// A missing text becomes an empty string, since a null pointer can be neither streamed nor
// appended to a std::string.
const char* Text(int id) {
    const char* text = CTexto::GetInstancePtr()->GetText(id);
    return text ? text : "";
}

std::string ClauseText(const TreatyClause& clause) {
    std::ostringstream out;
    // The text ids have a gap of two: kind 6 reads 10133 + 6 = 10139, while kind 7 reads 10135 + 7
    // = 10142.
    if (clause.kind <= 6) {
        out << Text(10133 + clause.kind) << " ( ";
        if (clause.kind == CMANAITreaty::RAW_MATERIAL) out << Text(10180 + clause.item);
        else if (clause.kind == CMANAITreaty::TECHNOLOGY) out << Text(10069 + clause.item);
        else out << clause.amount;
        out << " ) ";
    } else {
        out << Text(10135 + clause.kind);
    }
    return out.str();
}

std::string ProposalText(const CMANAITreaty& treaty) {
    std::string text = "Propuesta de tratado ";
    for (const TreatyClause& clause : treaty.GetDemands()) text += ClauseText(clause);
    for (const TreatyClause& clause : treaty.GetOffers()) text += " por " + ClauseText(clause);
    text += " entre ";
    text += Text(13000 + NationOf(treaty.GetProposer()));
    text += " y ";
    text += Text(13000 + NationOf(treaty.GetReceiver()));
    return text;
}

void LogProposal(const std::string& text) {
    ZR_LOG_SRC(LOG_LEVEL_NORMAL, "Manager\\AITreatyManager", "AI::CMANAITreatyManager::ProposeTreaty", "%s", text.c_str());
}

CMANTreatyNegotiation& Negotiation() { return CMANTreatyNegotiation::GetInstance(); }

// The proposer is the first side and gives the offers; the receiver gives the demands. Swapping
// the lists would reverse the whole exchange.
void CarryOutTreaty(const CMANAITreaty& treaty) {
    ExecuteTreaty(treaty.GetProposer(), treaty.GetReceiver(), treaty.GetOffers(), treaty.GetDemands());
}

// The window's clause record: no loan interest (the AI's clauses hold 0 there) and an amount of 0
// for the kinds that have none (the AI writes -1).
std::vector<::TreatyClause> ToWindowClauses(const std::vector<TreatyClause>& clauses) {
    std::vector<::TreatyClause> out;
    out.reserve(clauses.size());
    for (const TreatyClause& c : clauses) {
        // The range test relies on the kinds from MONEY to PETROLEUM being consecutive. A
        // technology clause holding -1 goes over with 0.
        const bool hasAmount = c.kind >= CMANAITreaty::MONEY && c.kind <= CMANAITreaty::PETROLEUM;
        out.push_back(::TreatyClause{c.kind, c.item, hasAmount ? c.amount : 0.0f});
    }
    return out;
}

IMANTreatyDiplomacy g_defaultDiplomacy;
// Null means that the default object above serves; the same holds for the rules below.
IMANTreatyDiplomacy* g_diplomacy = nullptr;
IMANTreatyRules g_defaultRules;
IMANTreatyRules* g_rules = nullptr;

}  // namespace

void ExecuteTreaty(CMANFaction* first, CMANFaction* second, const std::vector<TreatyClause>& firstGives,
                   const std::vector<TreatyClause>& secondGives) {
    // The first is side 0, the second side 1, through the executors the diplomacy window uses.
    Negotiation().ExecuteAgreedTreaty(first, second, firstGives, secondGives, true);
}

// ---- The diplomacy the treaty AI reaches ------------------------------------------------------

bool IMANTreatyDiplomacy::IsNegotiationShown() const { return CMANTreatyNegotiation::IsNegotiationWindowActive(); }

// ProposeTreaty turns the result into a state: true leaves the treaty waiting for the player's
// answer, false rejects it.
bool IMANTreatyDiplomacy::ProposeToPlayer(CMANAITreaty& treaty) {
    return CMANTreatyNegotiation::GetInstance().ShowProposal(treaty.GetProposer(), treaty.GetReceiver(),
                                                             ToWindowClauses(treaty.GetOffers()),
                                                             ToWindowClauses(treaty.GetDemands()));
}

// Carries the treaty out without asking the receiver. ProposeTreaty uses it for acts that need no
// consent.
void IMANTreatyDiplomacy::PutIntoEffect(CMANAITreaty& treaty) { CarryOutTreaty(treaty); }

bool IMANTreatyDiplomacy::Settle(CMANAITreaty& treaty) {
    return Negotiation().ProposeBetweenFactions(treaty.GetProposer(), treaty.GetReceiver(), treaty.GetOffers(), treaty.GetDemands());
}

IMANTreatyDiplomacy& IMANTreatyDiplomacy::Get() { return g_diplomacy ? *g_diplomacy : g_defaultDiplomacy; }

// The pointer is stored, not owned: the object must outlive its use here, and passing null brings
// the default back.
void IMANTreatyDiplomacy::Set(IMANTreatyDiplomacy* diplomacy) { g_diplomacy = diplomacy; }

// ---- The rules the treaty AI weighs by ------------------------------------------------------------

bool IMANTreatyRules::AdmitsDemand(CMANFaction& proposer, const CMANFaction* receiver, const TreatyClause& first) const {
    // Technologies and raw materials must be wanted, while amounts and territories are admitted
    // without a test. What remains is a diplomatic act, which has to be wanted against a known
    // receiver.
    if (first.kind == CMANAITreaty::TECHNOLOGY) return proposer.IsWantedTechnology(first.item);
    if (first.kind == CMANAITreaty::RAW_MATERIAL) return proposer.IsWantedRawMaterial(first.item);
    if (first.kind <= CMANAITreaty::PETROLEUM || first.kind == CMANAITreaty::GRANT_TERRITORY) return true;
    return receiver != nullptr && proposer.WantsDiplomaticAction(receiver->GetNation(), first.kind);
}

std::vector<int> IMANTreatyRules::Candidates(CMANFaction& proposer, int kind, float value) const {
    return proposer.GetTradePartners(kind, value);
}

// Prices a clause between nations x and y, with x as the giver in the usual case. Without a
// faction manager every clause is worth 0, so PrepareTreaty then finds nothing to pay for.
float IMANTreatyRules::Value(const TreatyClause& clause, int x, int y) const {
    const CMANFactionManager* factions = Factions();
    if (!factions) return 0.0f;
    switch (clause.kind) {
        case CMANAITreaty::MONEY:
            return clause.amount;
        case CMANAITreaty::LOAN:
        case TreatyKind::kCredit:
            return factions->GetLoanValue(x, y, clause.amount, clause.secondAmount);
        case CMANAITreaty::PETROLEUM:
            // A petroleum clause names no raw material: each unit is priced as petroleum.
            if (!std::isfinite(clause.amount) || clause.amount <= 0.0f) return 0.0f;
            // Fractions of a unit are dropped: 3.7 is priced as 3 units. The finite test has to
            // come before this cast, which is undefined for NaN and infinity.
            return factions->GetRawMaterialPrice(x, y, CMANFaction::kRawMaterialPetroleum, 1.0f) *
                   static_cast<float>(static_cast<int>(clause.amount));
        case CMANAITreaty::RAW_MATERIAL:
            // The price covers the supply over the treaty's turns; the clause's own amount plays
            // no part.
            return factions->GetRawMaterialPrice(x, y, clause.item, static_cast<float>(MANConst::TREATY_NUM_TURNS));
        case CMANAITreaty::TECHNOLOGY: {
            // Priced by what the receiver lacks: the giver holds it, so whichever of the two
            // nations lacks it receives it; between two holders it is worth nothing.
            const CMANFaction* fx = factions->GetFaction(x);
            if (fx && !fx->HasTechnology(clause.item)) return factions->GetTechnologyPrice(y, x, clause.item);
            return factions->GetTechnologyPrice(x, y, clause.item);
        }
        case CMANAITreaty::GRANT_TERRITORY:
            return factions->GetTerritoryValue(y, clause.item);
        default:
            // For a diplomatic act the acceptance score stands in for a price and is added to
            // credits as it is. Kinds not listed as diplomatic count 0.
            return IsDiplomaticKind(clause.kind) ? factions->GetTreatyAcceptance(x, y, clause.kind) : 0.0f;
    }
}

bool IMANTreatyRules::CheckClause(int a, int b, int kind, float value) const {
    const CMANFactionManager* factions = Factions();
    return factions != nullptr && factions->CheckTreatyClause(a, b, kind, value);
}

int IMANTreatyRules::TerritoryToGive(const CMANFaction& proposer) const { return proposer.GetTerritoryToGive(); }

IMANTreatyRules& IMANTreatyRules::Get() { return g_rules ? *g_rules : g_defaultRules; }

void IMANTreatyRules::Set(IMANTreatyRules* rules) { g_rules = rules; }

// ---- Treaty manager ---------------------------------------------------------------------------

CMANAITreatyManager::~CMANAITreatyManager() = default;

// The manager owns the treaty. The pointer survives later additions, because the vector holds
// unique_ptr, but it dies when DropFinishedTreaties removes the treaty. With no receiver set,
// PrepareTreaty looks for one.
CMANAITreaty* CMANAITreatyManager::CreateTreaty(CMANFaction* proposer) {
    if (!proposer) return nullptr;
    m_treaties.push_back(std::make_unique<CMANAITreaty>(proposer, nullptr));
    return m_treaties.back().get();
}

// When the nation has no faction the receiver stays null, and PrepareTreaty treats the treaty like
// one from CreateTreaty.
CMANAITreaty* CMANAITreatyManager::CreateTreatyForFaction(CMANFaction* proposer, int nation) {
    if (!proposer) return nullptr;
    m_treaties.push_back(std::make_unique<CMANAITreaty>(proposer, FactionOf(nation)));
    return m_treaties.back().get();
}

// Makes at most one proposal per call and returns true only when no treaty is left to handle. With
// the first treaty rejected in preparation and the second ready, the second is proposed and the
// third has to wait for a later call.
bool CMANAITreatyManager::ProcessTreaties() {
    for (const auto& treaty : m_treaties) {
        // The state is read again after this, so a new treaty can be prepared and proposed in the
        // same call, and a rejected one lets the loop go on.
        if (treaty->GetState() == CMANAITreaty::kNew) PrepareTreaty(*treaty);
        // A treaty waiting for the player holds back those behind it until AcceptPendingTreaty or
        // RejectPendingTreaty changes its state.
        if (treaty->GetState() == CMANAITreaty::kWaiting) return false;
        if (treaty->GetState() == CMANAITreaty::kReady) {
            ProposeTreaty(*treaty);
            return false;
        }
    }
    return true;
}

// Destroys the finished treaties, so pointers to them from the Create methods end here. The others
// keep their order, which is the order of proposing.
void CMANAITreatyManager::DropFinishedTreaties() {
    m_treaties.erase(std::remove_if(m_treaties.begin(), m_treaties.end(),
                                    [](const auto& treaty) {
                                        return treaty->GetState() == CMANAITreaty::kAccepted ||
                                               treaty->GetState() == CMANAITreaty::kRejected;
                                    }),
                     m_treaties.end());
}

// Checks a clause before its item is used as an index or id. PrepareTreaty runs it on the first
// demand, IsTreatyAcceptable on both lists.
bool CMANAITreatyManager::IsClauseInRange(const TreatyClause& clause) {
    if (clause.kind < 0 || clause.kind > TreatyKind::kLastKind) return false;
    // Both numbers must be finite for every kind, even where they are unused; the usual filler of
    // -1 passes.
    if (!std::isfinite(clause.amount) || !std::isfinite(clause.secondAmount)) return false;
    switch (clause.kind) {
        case CMANAITreaty::MONEY:
        case CMANAITreaty::LOAN:
        case TreatyKind::kCredit:
            return clause.amount >= 0.0f;
        case CMANAITreaty::PETROLEUM:
            // Petroleum may leave its item at -1 or name the petroleum material, but no other one.
            return clause.amount >= 0.0f && (clause.item == -1 || clause.item == CMANFaction::kRawMaterialPetroleum);
        case CMANAITreaty::RAW_MATERIAL:
            return clause.item >= 0 && clause.item < CMANFaction::kRawMaterialCount;
        case CMANAITreaty::TECHNOLOGY:
            return clause.item >= 0 && clause.item < CMANFaction::kTechnologyCount;
        case CMANAITreaty::GRANT_TERRITORY:
            return clause.item >= 1 && clause.item <= 600;
        default:
            // For the remaining kinds the item is either -1 or a nation's index.
            return clause.item >= -1 && clause.item < CMANFaction::kNationCount;
    }
}

float CMANAITreatyManager::ClauseValue(const TreatyClause& clause, int x, int y) {
    return IMANTreatyRules::Get().Value(clause, x, y);
}

// Turns a new treaty into a ready or a rejected one. It finds a receiver if needed, prices what is
// demanded and adds offers from the proposer's assets until the shortfall d is covered. The assets
// are tried in a fixed order: territory, technology, raw material, diplomatic act, money, with at
// most one of each.
void CMANAITreatyManager::PrepareTreaty(CMANAITreaty& treaty) {
    CMANFaction* p = treaty.GetProposer();
    if (treaty.GetDemands().empty()) {
        treaty.SetState(CMANAITreaty::kReady);
        return;
    }
    // Only the first demand decides admission, the receiver and the kind of payment; the other
    // demands count in the price alone.
    const TreatyClause first = treaty.GetDemands().front();
    auto giveUp = [&treaty] { treaty.SetState(CMANAITreaty::kRejected); };
    if (!p || !IsClauseInRange(first)) return giveUp();

    // Admission by the proposer. A diplomatic act is aimed at someone: without a receiver there is
    // nothing to weigh, and the treaty is given up.
    const IMANTreatyRules& rules = IMANTreatyRules::Get();
    const bool diplomatic = first.kind > CMANAITreaty::TECHNOLOGY && first.kind != CMANAITreaty::GRANT_TERRITORY;
    if (diplomatic && !treaty.GetReceiver()) return giveUp();
    if (!rules.AdmitsDemand(*p, treaty.GetReceiver(), first)) return giveUp();

    // The receiver, when none was given.
    if (!treaty.GetReceiver()) {
        if (first.kind == CMANAITreaty::GRANT_TERRITORY) {
            const C_MANTerritory* territory =
                CMANGlobeTerritories::IsCreated() ? CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(first.item) : nullptr;
            treaty.SetReceiver(territory ? FactionOf(territory->GetOwner()) : nullptr);
        } else {
            // Amounts are cut to whole units, so 250.9 looks for partners able to give 250. Other
            // kinds pass the id of the wanted item.
            const float wanted = first.kind <= CMANAITreaty::PETROLEUM ? static_cast<float>(static_cast<int>(first.amount))
                                                                       : static_cast<float>(first.item);
            const std::vector<int> candidates = rules.Candidates(*p, first.kind, wanted);
            // Only the first candidate is tried. If the payment fails with it, the treaty is given
            // up rather than moved to the next.
            treaty.SetReceiver(candidates.empty() ? nullptr : FactionOf(candidates.front()));
        }
        // The proposer can turn up as its own partner, for instance when it already owns the
        // demanded territory.
        if (!treaty.GetReceiver() || treaty.GetReceiver() == p) return giveUp();
    }
    CMANFaction* r = treaty.GetReceiver();
    const int pn = p->GetNation();
    const int rn = r->GetNation();

    // Payment is worked out from nothing, so offers set by the caller are discarded here.
    treaty.ClearOffers();
    // These acts bind both sides, so the demanded act is also offered and its value counts against
    // the price below.
    if (IsOneOf(first.kind, {CMANAITreaty::PEACE_DECLARATION, CMANAITreaty::TRUCE, CMANAITreaty::NON_AGRESSION,
                             CMANAITreaty::GLOBAL_ALLIANCE}))
        treaty.AddDiplomaticAction(first.kind, false);
    // One-sided acts need no payment. ProposeTreaty puts them into effect without the receiver's
    // consent.
    if (IsOneOf(first.kind, {CMANAITreaty::WAR_DECLARATION, CMANAITreaty::GLOBAL_ALLIANCE_CANCELATION,
                             CMANAITreaty::RIGHT_PASS_CANCELATION})) {
        treaty.SetState(CMANAITreaty::kReady);
        return;
    }

    const int owner = NationOf(m_faction != nullptr ? m_faction : p);
    // What is still owed: demands worth 500 against a mirrored act worth 120 leave d = 380. The
    // lambda below holds d by reference and so sees each later subtraction.
    float d = Sum(treaty.GetDemands(), rn, owner) - Sum(treaty.GetOffers(), owner, rn);
    if (!(d > 0.0f)) {
        treaty.SetState(CMANAITreaty::kReady);
        return;
    }
    const auto paid = [&treaty, &d] {
        if (d > 0.0f) return false;
        treaty.SetState(CMANAITreaty::kReady);
        return true;
    };

    // A territory, between main nations only.
    if (pn < 7 && rn < 7 && p->GetTerritoryList().size() > 1) {
        const int territory = rules.TerritoryToGive(*p);
        if (territory > 0 && rules.CheckClause(pn, rn, CMANAITreaty::GRANT_TERRITORY, static_cast<float>(territory))) {
            const float value = rules.Value({CMANAITreaty::GRANT_TERRITORY, territory, -1.0f, -1.0f, -1}, pn, rn);
            // Strictly less, so that the payment does not exceed the debt: with d = 380 a
            // territory worth 300 is added and 80 is left for the next steps.
            if (value < d) {
                treaty.AddTerritory(territory, false);
                d -= value;
                if (paid()) return;
            }
        }
    }
    // A technology.
    for (int technology = 0; technology < CMANFaction::kTechnologyCount; ++technology) {
        if (!p->HasTechnology(technology)) continue;
        const float price = rules.Value({CMANAITreaty::TECHNOLOGY, technology, -1.0f, -1.0f, -1}, pn, rn);
        if (!(price > 0.0f && price < d)) continue;
        treaty.AddTechnology(technology, false);
        d -= price;
        if (paid()) return;
        break;
    }
    // A raw material the receiver lacks.
    for (int material = 0; material < CMANFaction::kRawMaterialCount; ++material) {
        if (material == CMANFaction::kRawMaterialPetroleum) continue;
        // The proposer keeps at least one unit for itself, and a receiver that already has the
        // material is not paid with it.
        if (p->GetRawMaterialAmount(material) <= 1 || r->HasRawMaterial(material)) continue;
        const float price = rules.Value({CMANAITreaty::RAW_MATERIAL, material, -1.0f, -1.0f, -1}, pn, rn);
        if (!(price > 0.0f && price < d)) continue;
        treaty.AddRawMaterial(material, false);
        d -= price;
        if (paid()) return;
        break;
    }
    // A diplomatic act.
    std::vector<int> acts;
    // A demand for one of these two acts can only be answered with the same act; any other demand
    // may be paid with either, right of pass first.
    if (first.kind == CMANAITreaty::RIGHT_PASS || first.kind == CMANAITreaty::NON_USE_ATOMIC_BOMB) acts = {first.kind};
    else acts = {CMANAITreaty::RIGHT_PASS, CMANAITreaty::NON_USE_ATOMIC_BOMB};
    for (int act : acts) {
        if (!rules.CheckClause(rn, pn, act, -1.0f)) continue;
        const float score = rules.Value({act, -1, -1.0f, 0.0f, -1}, pn, rn);
        if (!(score < d)) continue;
        treaty.AddDiplomaticAction(act, false);
        d -= score;
        if (paid()) return;
        break;
    }
    // Money.
    const float credits = p->GetCredits();
    if (credits > 0.0f) {
        // Money closes the gap exactly if it can: owing 20 with 200 credits adds 20 and the treaty
        // is ready. With 15 credits, 15 is added, 5 stays owed and the treaty is given up.
        treaty.AddMoney(std::min(d, credits), false);
        d = credits >= d ? 0.0f : d - credits;
        if (paid()) return;
    }
    giveUp();
}

// Handles three cases: acts that take effect at once, proposals to the local player, which wait
// for an answer, and proposals between factions, which are settled on the spot.
void CMANAITreatyManager::ProposeTreaty(CMANAITreaty& treaty) {
    std::string text = ProposalText(treaty);
    IMANTreatyDiplomacy& diplomacy = IMANTreatyDiplomacy::Get();
    const int firstKind = treaty.GetDemands().empty() ? -1 : treaty.GetDemands().front().kind;
    if (treaty.GetDemands().empty() ||
        IsOneOf(firstKind, {CMANAITreaty::WAR_DECLARATION, CMANAITreaty::GLOBAL_ALLIANCE_CANCELATION,
                            CMANAITreaty::RIGHT_PASS_CANCELATION})) {
        diplomacy.PutIntoEffect(treaty);
        treaty.SetState(CMANAITreaty::kAccepted);
        LogProposal(text);
        return;
    }
    CMANFactionManager* factions = Factions();
    const CMANFaction* player = factions ? factions->GetPlayerFaction() : nullptr;
    if (player != nullptr && treaty.GetReceiver() == player) {
        // The state stays ready, so a later ProcessTreaties call tries again once the window is
        // closed.
        if (diplomacy.IsNegotiationShown()) return;
        // This call also records the proposal when it is new, so it must run once per real attempt
        // and after the window test above.
        if (WasProposedRecently(treaty)) {
            treaty.SetState(CMANAITreaty::kRejected);
            return;
        }
        treaty.SetState(diplomacy.ProposeToPlayer(treaty) ? CMANAITreaty::kWaiting : CMANAITreaty::kRejected);
        LogProposal(text);
        return;
    }
    const bool accepted = treaty.GetReceiver() != nullptr && diplomacy.Settle(treaty);
    treaty.SetState(accepted ? CMANAITreaty::kAccepted : CMANAITreaty::kRejected);
    text += accepted ? ": ACEPTADO" : ": RECHAZADO";
    LogProposal(text);
}

// Proposals are matched by proposer and first demanded kind only: asking for 100 and later for 500
// credits counts as the same proposal.
bool CMANAITreatyManager::WasProposedRecently(const CMANAITreaty& treaty) {
    const CMANFactionManager* factions = Factions();
    const int turn = factions ? factions->GetAITurnNumber() : 0;
    const int kind = treaty.GetDemands().empty() ? -1 : treaty.GetDemands().front().kind;
    return RememberProposal(treaty.GetProposer(), kind, turn);
}

// Returns true while the same proposal is remembered, otherwise stores it. A hit does not renew
// the turn, so a proposal stored on turn 10 stops blocking on turn 10 + kMemoryTurns, however
// often it is tried between.
bool CMANAITreatyManager::RememberProposal(CMANFaction* proposer, std::int32_t kind, std::int32_t currentTurn) {
    auto it = m_recentProposals.begin();
    while (it != m_recentProposals.end()) {
        // Subtracted in 64 bits: a loaded turn may be anything.
        if (std::int64_t{currentTurn} - it->turn >= kMemoryTurns) {
            // Erasing returns the next entry, so the iterator must not be advanced as well.
            it = m_recentProposals.erase(it);
            continue;
        }
        if (it->proposer == proposer && it->kind == kind) return true;
        ++it;
    }
    m_recentProposals.emplace_back(proposer, kind, currentTurn);
    return false;
}

bool CMANAITreatyManager::IsTreatyAcceptable(const std::vector<TreatyClause>& offers, const std::vector<TreatyClause>& demands,
                                             CMANFaction* proposer) const {
    for (const auto* list : {&offers, &demands})
        for (const TreatyClause& clause : *list)
            if (!IsClauseInRange(clause)) {
                ZR_LOG(LOG_LEVEL_ERROR, "AI::CMANAITreatyManager::IsTreatyAcceptable", "Clausula no valida: tipo %d, id %d",
                       clause.kind, clause.item);
                return false;
            }
    const CMANFaction* r = m_faction;
    if (!r || !proposer) return false;
    // Between computer factions a ready treaty is always taken.
    if (!r->IsControledByOnePlayer() && !proposer->IsControledByOnePlayer()) return true;
    const float a = Sum(offers, r->GetNation(), proposer->GetNation());
    const float b = Sum(demands, proposer->GetNation(), r->GetNation());
    // Two negative totals are refused even when the offers are the larger of the two.
    if (a < 0.0f && b < 0.0f) return false;
    // A tie is accepted: 100 against 100 passes, 99 against 100 does not.
    return !(a < b);
}

// Only the state changes here; nothing is carried out. ProcessTreaties does not go past a waiting
// treaty, so the first one found is the one the player answered.
void CMANAITreatyManager::AcceptPendingTreaty() {
    for (const auto& treaty : m_treaties)
        if (treaty->GetState() == CMANAITreaty::kWaiting) {
            treaty->SetState(CMANAITreaty::kAccepted);
            return;
        }
}

void CMANAITreatyManager::RejectPendingTreaty() {
    for (const auto& treaty : m_treaties)
        if (treaty->GetState() == CMANAITreaty::kWaiting) {
            treaty->SetState(CMANAITreaty::kRejected);
            return;
        }
}

}  // namespace AI
