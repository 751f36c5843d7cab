// Proposals, answers and the execution of agreed treaties clause by clause: the table of the 24
// executors, the checks every clause passes before it acts, the answer of the counterpart, the
// gift, and the treaties the computer factions conclude among themselves.
#include "Manager/TreatyExecution.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>

#include "Comun/Randomizer.h"
#include "Manager/CampaignServices.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/Negotiation.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Services/Log.h"

namespace {

// Null when the manager has not been created, so callers test the pointer; TerritoryOf and
// TreatyAIOf report an absent manager, or a null faction, the same way.
CMANFactionManager* Factions() { return CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr() : nullptr; }

const C_MANTerritory* TerritoryOf(int id) {
    return CMANGlobeTerritories::IsCreated() ? CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id) : nullptr;
}

AI::CMANAITreatyManager* TreatyAIOf(const CMANFaction* faction) {
    return faction ? AI::CMANWorldState::Get().GetFactionTreatyManager(faction->GetNation()) : nullptr;
}

// Cuts towards zero, so 99.9 becomes 99. Petroleum checks, money totals and loan records all count
// in these whole units, while the credits of a loan move as the full float.
int Truncated(float amount) { return static_cast<int>(amount); }

bool HoldsKind(const std::vector<AI::TreatyClause>& clauses, int kind) {
    return std::any_of(clauses.begin(), clauses.end(), [kind](const AI::TreatyClause& c) { return c.kind == kind; });
}

// Reads one faction's own records about the nation. Items held by a single side need the question
// put to each faction, as the loan check does.
bool HasItemInForce(const CMANFaction& faction, int nation, int kind) {
    const auto& items = faction.GetClausesInForce(nation);
    return std::any_of(items.begin(), items.end(), [kind](const TTreaty& t) { return t.kind == kind; });
}

// Returns false in every case, so a check can log its reason and refuse in a single return
// statement.
bool Fail(const char* source, const AI::TreatyClause& clause, const char* why) {
    ZR_LOG(LOG_LEVEL_ERROR, source, "Clausula rechazada (tipo %d, indice %d, cantidad %f): %s", clause.kind, clause.item,
           static_cast<double>(clause.amount), why);
    return false;
}

// A record dated today; the fields a kind does not name stay 0.
TTreaty Record(int kind, const CMANFaction* first, const CMANFaction* second, int turns) {
    return CMANFactionManager::MakeTreaty(kind, first->GetNation(), second->GetNation(), turns);
}

void QueueNewsIfLocal(int event, const CMANFaction* side0, const CMANFaction* side1) {
    if (side0->IsLocalPlayer() || side1->IsLocalPlayer())
        CampaignServices::Reports().QueueNews(event, side0->GetNation(), side1->GetNation());
}

// A peace gives way to a war or an alliance: it ends (a war record of its breaking would stand
// in the way of the new record); the other kinds are cancelled.
void GiveWay(CMANFaction& faction, int nation, int kind) {
    if (kind == TreatyKind::kPeaceDeclaration) faction.EndTreaty(nation, kind);
    else faction.CancelTreaty(nation, kind);
}

void TreesChanged() {
    if (!CMANTreatyNegotiation::IsCreated()) return;
    CMANTreatyNegotiation& negotiation = CMANTreatyNegotiation::GetInstance();
    negotiation.UpdateTreeEnables(negotiation.GetWindow());
}
void ArmiesChanged() { CampaignServices::Diplomacy().RefreshArmyVisibility(); }

// The guard at the head of the entry points: both factions present and not the same one. Code
// after it dereferences both without further tests.
bool TwoSides(const CMANFaction* a, const CMANFaction* b) { return a && b && a != b; }

// Each side's attitude towards the other gains what the other's offer is worth to it.
void NoteTrade(CMANFaction* a, CMANFaction* b, const std::vector<AI::TreatyClause>& aGives,
               const std::vector<AI::TreatyClause>& bGives) {
    a->ApplyDiplomaticEvent(CMANFaction::kEventTrade, b->GetNation(), TreatyExecution::ValueOfClauses(a, b, aGives));
    b->ApplyDiplomaticEvent(CMANFaction::kEventTrade, a->GetNation(), TreatyExecution::ValueOfClauses(b, a, bGives));
}

// Both treaty AIs learn the answer to their pending proposal, a's first.
void NoteAnswer(CMANFaction* a, CMANFaction* b, bool accepted) {
    // A side without a treaty manager is skipped, and a null side counts as one, because
    // TreatyAIOf gives null for it.
    for (CMANFaction* side : {a, b}) {
        AI::CMANAITreatyManager* treaties = TreatyAIOf(side);
        if (!treaties) continue;
        if (accepted) treaties->AcceptPendingTreaty();
        else treaties->RejectPendingTreaty();
    }
}

}  // namespace

// ---- Checks and values

namespace TreatyExecution {

// Tests go from general to particular: the sides, the kind's range, the amount, then what the kind
// itself needs. It runs twice on a treaty: over whole offers before anything moves, and again in
// ExecuteClause, because an earlier clause may have spent what a later one needs. With 1000
// credits, a loan of 600 and a credit of 600 each pass at first; once the loan has run 400 are
// left and the credit is refused.
bool CheckClause(const AI::TreatyClause& clause, const CMANFaction* giver, const CMANFaction* receiver, const char* source) {
    if (!TwoSides(giver, receiver)) return Fail(source, clause, "lados no validos");
    if (clause.kind < 0 || clause.kind >= kExecutorCount) return Fail(source, clause, "tipo fuera de rango");
    // Relies on the four kinds that carry an amount being numbered first, 0 to 3. Finiteness has
    // to be tested explicitly: every comparison with NaN is false, so NaN would slip through both
    // the negative test and the balance tests below.
    const bool withAmount = clause.kind <= TreatyKind::kPetroleum;
    if (withAmount && (!std::isfinite(clause.amount) || clause.amount < 0.0f)) return Fail(source, clause, "cantidad no valida");
    switch (clause.kind) {
        case TreatyKind::kMoney:
            if (giver->GetCredits() < clause.amount) return Fail(source, clause, "creditos insuficientes");
            return true;
        case TreatyKind::kLoan:
        case TreatyKind::kCredit:
            if (giver->GetCredits() < clause.amount) return Fail(source, clause, "creditos insuficientes");
            // The second amount is a percentage, divided by 100 when ExecuteLoan works out the
            // repayment.
            if (!std::isfinite(clause.secondAmount) || clause.secondAmount < 0.0f || clause.secondAmount > kMaxInterest)
                return Fail(source, clause, "interes fuera de 0..100");
            // A second one would move the credits with no record to pay them back.
            if (HasItemInForce(*giver, receiver->GetNation(), clause.kind) || HasItemInForce(*receiver, giver->GetNation(), clause.kind))
                return Fail(source, clause, "ya hay uno en vigor");
            return true;
        case TreatyKind::kPetroleum:
            // Compared in whole units: a clause of 10.9 asks for 10, so a giver holding exactly 10
            // passes.
            if (giver->GetPetroleum() < Truncated(clause.amount)) return Fail(source, clause, "petroleo insuficiente");
            return true;
        case TreatyKind::kRawMaterial:
            // Petroleum has a clause kind of its own, so its raw material index is refused here
            // along with those outside the table.
            if (clause.item < 0 || clause.item >= CMANFaction::kRawMaterialCount || clause.item == CMANFaction::kRawMaterialPetroleum)
                return Fail(source, clause, "materia prima fuera de rango");
            // One unit is what ExecuteRawMaterial takes, so a giver left with at least one never
            // drops below zero.
            if (giver->GetRawMaterialAmount(clause.item) < 1) return Fail(source, clause, "sin esa materia prima");
            return true;
        case TreatyKind::kTechnology:
            if (clause.item < 0 || clause.item >= CMANFaction::kTechnologyCount) return Fail(source, clause, "tecnologia fuera de rango");
            if (!giver->HasTechnology(clause.item)) return Fail(source, clause, "tecnologia que no tiene");
            return true;
        case TreatyKind::kGrantTerritory: {
            if (clause.item < kTerritoryFirst || clause.item > kTerritoryLast) return Fail(source, clause, "territorio fuera de rango");
            const C_MANTerritory* territory = TerritoryOf(clause.item);
            // The range is tested before the lookup, and the owner after it; a territory that
            // cannot be found is refused like one that belongs to somebody else.
            if (!territory || territory->GetOwner() != giver->GetNation()) return Fail(source, clause, "territorio ajeno");
            return true;
        }
        // The remaining kinds name no amount or item that is checked here: valid sides and a kind
        // in range are enough for them.
        default:
            return true;
    }
}

// Each list is checked with its own side as giver. The first clause that fails refuses the whole
// treaty, and since nothing has been executed yet no half-made treaty is left behind.
bool CheckOffers(const std::vector<AI::TreatyClause>& aGives, const std::vector<AI::TreatyClause>& bGives, const CMANFaction* a,
                 const CMANFaction* b, const char* source) {
    for (const AI::TreatyClause& c : aGives)
        if (!CheckClause(c, a, b, source)) return false;
    for (const AI::TreatyClause& c : bGives)
        if (!CheckClause(c, b, a, source)) return false;
    return true;
}

// Adds the faction manager's rules to the ordinary checks. Without a faction manager the rules
// cannot be asked, and the offers are refused.
bool CheckNetworkOffers(const std::vector<AI::TreatyClause>& aGives, const std::vector<AI::TreatyClause>& bGives, const CMANFaction* a,
                        const CMANFaction* b) {
    const char* source = "CMANTreatyNegotiation::CheckTreatyClause";
    if (!CheckOffers(aGives, bGives, a, b, source)) return false;
    const CMANFactionManager* factions = Factions();
    if (!factions) return false;
    for (const auto* list : {&aGives, &bGives}) {
        // The list's address tells whose offer it is, so two offers with equal contents are still
        // told apart.
        const CMANFaction* giver = list == &aGives ? a : b;
        const CMANFaction* taker = list == &aGives ? b : a;
        for (const AI::TreatyClause& c : *list) {
            // The rule takes a single float whose meaning depends on the kind: a loan of 500
            // passes 500, technology 7 passes 7, and a truce, which has neither amount nor item,
            // passes -1.
            const bool byIndex = c.kind == TreatyKind::kRawMaterial || c.kind == TreatyKind::kTechnology || c.kind == TreatyKind::kGrantTerritory;
            const float value = c.kind <= TreatyKind::kPetroleum ? c.amount : byIndex ? static_cast<float>(c.item) : -1.0f;
            // Territories follow the ownership check above; the rule asks only about the sides.
            if (!factions->CheckTreatyClause(giver->GetNation(), taker->GetNation(), c.kind, value))
                return Fail(source, c, "no la permiten las reglas");
        }
    }
    return true;
}

bool IsUnilateralProposal(const std::vector<AI::TreatyClause>& clauses) {
    return HoldsKind(clauses, TreatyKind::kWarDeclaration) || HoldsKind(clauses, TreatyKind::kRightPassCancelation) ||
           HoldsKind(clauses, TreatyKind::kGlobalAllianceCancelation);
}

// Counts money clauses and leaves loans and credits out. Each clause is cut before it is added, so
// two of 10.7 give 20, not 21. Clauses that are not finite are skipped, since converting NaN or
// infinity to int is undefined.
int MoneyTotal(const std::vector<AI::TreatyClause>& clauses) {
    int total = 0;
    for (const AI::TreatyClause& c : clauses)
        if (c.kind == TreatyKind::kMoney && std::isfinite(c.amount)) total += Truncated(c.amount);
    return total;
}

// ClauseValue takes the receiver's nation before the giver's, the reverse of this function's
// parameters. An empty offer or a missing side is worth 0.
float ValueOfClauses(const CMANFaction* giver, const CMANFaction* receiver, const std::vector<AI::TreatyClause>& offer) {
    if (!giver || !receiver) return 0.0f;
    float value = 0.0f;
    for (const AI::TreatyClause& c : offer) value += AI::CMANAITreatyManager::ClauseValue(c, receiver->GetNation(), giver->GetNation());
    return value;
}

}  // namespace TreatyExecution

// ---- The executor table

namespace {

using Executor = CMANTreatyNegotiation::Executor;
using N = CMANTreatyNegotiation;

// The position in the table is the clause kind, so the order must follow the numbering of the
// kinds: entry 0 is money, 7 war, 23 the last cancelation. Kinds 6 and 9 are valid clauses that
// change nothing. An entry left out at the end would be a null pointer, which ExecuteClause
// reports as a kind out of range.
constexpr Executor kExecutors[TreatyExecution::kExecutorCount] = {
    &N::ExecuteMoney,          &N::ExecuteLoan,         &N::ExecuteCredit,          &N::ExecutePetroleum,
    &N::ExecuteRawMaterial,    &N::ExecuteTechnology,   &N::ExecuteNothing,         &N::ExecuteWar,
    &N::ExecutePeace,          &N::ExecuteNothing,      &N::ExecuteAnnexation,      &N::ExecuteGrantTerritory,
    &N::ExecuteTruce,          &N::ExecuteRightOfPassage, &N::ExecuteNonAggression, &N::ExecuteMutual,
    &N::ExecuteProtection,     &N::ExecuteAlliance,     &N::ExecuteNoAtomic,        &N::ExecuteGlobalAlliance,
    &N::ExecuteGlobalAllianceCancelation, &N::ExecuteRightOfPassageCancelation, &N::ExecuteProtectionCancelation,
    &N::ExecuteMutualCancelation,
};

}  // namespace

CMANTreatyNegotiation::Executor CMANTreatyNegotiation::GetExecutor(int kind) {
    // The bounds test must come before the table is indexed. The empty clause's kind, 25, lies
    // past the end and gets null.
    if (kind < 0 || kind >= TreatyExecution::kExecutorCount) return nullptr;
    return kExecutors[kind];
}

CMANFaction* CMANTreatyNegotiation::GiverOf(const ExecutedClause& clause) const {
    return clause.givenBySide1 ? m_side1 : m_side0;
}

CMANFaction* CMANTreatyNegotiation::ReceiverOf(const ExecutedClause& clause) const {
    return clause.givenBySide1 ? m_side0 : m_side1;
}

// The single way into an executor, so executors can count on two distinct sides and a clause that
// has just passed CheckClause. moneyTotal is what the other side pays in money, for executors that
// record a price.
bool CMANTreatyNegotiation::ExecuteClause(const ExecutedClause& clause, int* moneyTotal) {
    const Executor executor = GetExecutor(clause.clause.kind);
    if (!executor) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANTreatyNegotiation::ExecuteClause", "Tipo de clausula fuera de rango: %d", clause.clause.kind);
        return false;
    }
    if (!TreatyExecution::CheckClause(clause.clause, GiverOf(clause), ReceiverOf(clause), "CMANTreatyNegotiation::ExecuteClause"))
        return false;
    (this->*executor)(clause, moneyTotal);
    return true;
}

void CMANTreatyNegotiation::ExecuteOffer(const std::vector<AI::TreatyClause>& offer, bool bySide1) {
    // A copy: an executor may change the offers it was called for.
    const std::vector<AI::TreatyClause> clauses = offer;
    // An item is paid for by the opposite side, so side 0's clauses receive side 1's total and the
    // reverse. If side 1 pays 300 for a technology of side 0, the technology's executor sees 300.
    int* otherTotal = bySide1 ? &m_side0Money : &m_side1Money;
    // The result is not looked at: a clause refused at this point is logged and skipped, and those
    // after it still run.
    for (const AI::TreatyClause& c : clauses) ExecuteClause(ExecutedClause{c, bySide1}, otherTotal);
}

// Must run before side 0's offer, because it works out the money totals of both sides and
// ExecuteSide0OfferQuiet reuses them. The totals come from the m_executing lists, not from the
// parameter, so those lists have to be filled beforehand.
void CMANTreatyNegotiation::ExecuteSide1OfferQuiet(const std::vector<AI::TreatyClause>& offer) {
    m_side1Money = TreatyExecution::MoneyTotal(m_executingSide1);
    m_side0Money = TreatyExecution::MoneyTotal(m_executingSide0);
    ExecuteOffer(offer, true);
}

void CMANTreatyNegotiation::ExecuteSide0OfferQuiet(const std::vector<AI::TreatyClause>& offer) { ExecuteOffer(offer, false); }

void CMANTreatyNegotiation::ExecuteSide1Offer(const std::vector<AI::TreatyClause>& offer) {
    ExecuteSide1OfferQuiet(offer);
    // Side 1's list is the player's while the player answers.
    if (!CampaignServices::Diplomacy().ClearOfferList(m_window, !m_playerIsSide0) && m_side1Offer) m_side1Offer->clear();
}

void CMANTreatyNegotiation::ExecuteSide0Offer(const std::vector<AI::TreatyClause>& offer) {
    ExecuteSide0OfferQuiet(offer);
    // The flag says whether the list to clear is the player's. When the window's side reports
    // false, the list behind m_side0Offer is emptied here instead, if there is one.
    if (!CampaignServices::Diplomacy().ClearOfferList(m_window, m_playerIsSide0) && m_side0Offer) m_side0Offer->clear();
}

float CMANTreatyNegotiation::ValueOfClauses(CMANFaction* giver, CMANFaction* receiver, const std::vector<AI::TreatyClause>& offer) const {
    return TreatyExecution::ValueOfClauses(giver, receiver, offer);
}

// ---- Executors

namespace {

// What a one-way item leaves on both records: the receiver's copy says it receives.
void RecordOnBoth(CMANFaction& receiver, CMANFaction& giver, TTreaty record) {
    record.receives = true;
    receiver.AddClauseInForce(giver.GetNation(), record);
    record.receives = false;
    giver.AddClauseInForce(receiver.GetNation(), record);
}

void RefreshBuildables(CMANFaction& giver, CMANFaction& receiver) {
    giver.RefreshBuildableLists();
    receiver.RefreshBuildableLists();
}

// The money the other side pays for the item, taken once (0 when it pays nothing).
int TakePrice(int* moneyTotal) {
    // Zeroing the total makes the first item carry the full price. With 300 paid for two
    // technologies, the first record holds the 300 and the second holds 0, so the sum is not
    // counted twice.
    if (!moneyTotal || *moneyTotal <= 0) return 0;
    const int price = *moneyTotal;
    *moneyTotal = 0;
    return price;
}

// The two sides of an item both hold; every change is made on side 1's record first.
class BothSides {
public:
    // Keeps references, not copies, and reads both nations once; it is meant to live within one
    // executor call.
    BothSides(CMANFaction& side0, CMANFaction& side1) : s0(side0), s1(side1), n0(side0.GetNation()), n1(side1.GetNation()) {}

    // The states the executors pass are 0 for a global alliance, 1 for peace, 2 for a truce and 3
    // for war. The breaking flag is true just for the end of a global alliance.
    void SetStatus(int status, bool breaking) const {
        s1.SetFactionStatus(n0, status, breaking);
        s0.SetFactionStatus(n1, status, breaking);
    }
    // Works kind by kind, both sides of one kind before the next, so the two records stay in step.
    void Cancel(std::initializer_list<int> kinds) const {
        for (int kind : kinds) {
            s1.CancelTreaty(n0, kind);
            s0.CancelTreaty(n1, kind);
        }
    }
    void GiveWay(std::initializer_list<int> kinds) const {
        for (int kind : kinds) {
            ::GiveWay(s1, n0, kind);
            ::GiveWay(s0, n1, kind);
        }
    }
    void AddTreaty(const TTreaty& record) const {
        s1.AddTreaty(n0, record);
        s0.AddTreaty(n1, record);
    }
    void AddClauseInForce(const TTreaty& record) const {
        s1.AddClauseInForce(n0, record);
        s0.AddClauseInForce(n1, record);
    }
    // The relation changed: the trees, the armies' visibility and, for the local player, the news.
    void RelationChanged(int news = -1) const {
        TreesChanged();
        ArmiesChanged();
        if (news >= 0) QueueNewsIfLocal(news, &s0, &s1);
    }

    CMANFaction& s0;
    CMANFaction& s1;
    const int n0;
    const int n1;
};

// An item the receiver holds about the giver (its flag follows the item).
void GrantToReceiver(CMANFaction& r, CMANFaction& g, int kind) {
    // The record is stored with the receiver alone, so the same clause in both offers makes two
    // separate grants, one each way.
    r.AddClauseInForce(g.GetNation(), Record(kind, &r, &g, MANConst::TREATY_NUM_TURNS));
    TreesChanged();
}

// An item both sides hold, recorded once per side.
void GrantToBoth(const BothSides& sides, int kind, int duration) {
    TTreaty record = Record(kind, &sides.s0, &sides.s1, MANConst::TREATY_NUM_TURNS);
    // Callers pass 0 except for the alliance, which brings the duration written in its clause.
    // Both sides store the same record, with side 0 named first.
    record.duration = duration;
    sides.AddClauseInForce(record);
    TreesChanged();
}

// The cancelation of an item: side 0 distrusts, side 1 takes a broken agreement; then the giver's
// item of the kind ends.
void CancelItem(CMANFaction& s0, CMANFaction& s1, CMANFaction& g, CMANFaction& r, int kind) {
    // The change of diplomacy factors follows the side numbers, whoever gives the clause; g and r
    // only choose whose item ends. CancelTreaty is called on g alone, so an item that both sides
    // hold needs a second call for r.
    s1.SubtractDiplomacyFactor(MANConst::DISTRUST_DECREMENT);
    s0.AddDiplomacyFactor(MANConst::DISTRUST_INCREMENT);
    s1.ApplyDiplomaticEvent(CMANFaction::kEventBrokenAgreement, s0.GetNation(), 0.0f);
    g.CancelTreaty(r.GetNation(), kind);
    TreesChanged();
}

// Both sides hold the bilateral items; they act once, by side 1's copy.
std::optional<BothSides> ActingOnce(const ExecutedClause& clause, CMANFaction* side0, CMANFaction* side1) {
    // Executors built on this do nothing for side 0's copy, so a clause present in both offers
    // acts a single time. It follows that a bilateral clause has to be in side 1's offer to take
    // effect.
    if (!clause.givenBySide1) return std::nullopt;
    return BothSides(*side0, *side1);
}

}  // namespace

void CMANTreatyNegotiation::ExecuteNothing(const ExecutedClause&, int*) {}

// Leaves the money totals as they are: they were added up beforehand and still serve as the price
// of items executed later.
void CMANTreatyNegotiation::ExecuteMoney(const ExecutedClause& clause, int*) {
    CreditTransfer::Apply(GiverOf(clause), ReceiverOf(clause), TreatyTransfer{clause.clause.amount, 0});
}

// Moves the credits now and leaves on both records what has to be paid back.
void CMANTreatyNegotiation::ExecuteLoan(const ExecutedClause& clause, int*) {
    CMANFaction* g = GiverOf(clause);
    CMANFaction* r = ReceiverOf(clause);
    const float amount = clause.clause.amount;
    const float whole = static_cast<float>(Truncated(amount));
    r->AddCredits(amount);
    r->GetFactionData().loansIncomes += whole;
    g->AddCredits(-amount);
    g->GetFactionData().loansCost += whole;
    TTreaty record = Record(clause.clause.kind, r, g, MANConst::TREATY_NUM_TURNS);
    // Capital and interest are cut separately. For 99.9 at 5 percent that is 99 plus 4 (from
    // 4.995), so 103, although the uncut sum would be 104.895.
    record.amount = Truncated(amount) + Truncated(amount * clause.clause.secondAmount / 100.0f);
    RecordOnBoth(*r, *g, record);
}

// Same movement of credits as a loan, but the record takes its kind from the clause. Loans and
// credits therefore stay distinct in force, and one of each can run between the same two factions.
void CMANTreatyNegotiation::ExecuteCredit(const ExecutedClause& clause, int* moneyTotal) { ExecuteLoan(clause, moneyTotal); }

void CMANTreatyNegotiation::ExecutePetroleum(const ExecutedClause& clause, int*) {
    PetroleumTransfer::Apply(GiverOf(clause), ReceiverOf(clause), TreatyTransfer{clause.clause.amount, 0});
}

void CMANTreatyNegotiation::ExecuteRawMaterial(const ExecutedClause& clause, int* moneyTotal) {
    CMANFaction* g = GiverOf(clause);
    CMANFaction* r = ReceiverOf(clause);
    const int index = clause.clause.item;
    // CheckClause has just confirmed that the giver holds at least one unit, so this cannot go
    // negative.
    g->SetRawMaterialAmount(index, g->GetRawMaterialAmount(index) - 1);
    r->SetRawMaterialAmount(index, r->GetRawMaterialAmount(index) + 1);
    TTreaty record = Record(TreatyKind::kRawMaterial, r, g, MANConst::TREATY_NUM_TURNS);
    record.resource = index;
    // Only a sale by side 0 records the price side 1 pays.
    if (!clause.givenBySide1) record.amount = TakePrice(moneyTotal);
    RecordOnBoth(*r, *g, record);
    RefreshBuildables(*g, *r);
}

// The giver keeps the technology; nothing is taken from it. The record runs for 0 turns and holds
// the price as a negative amount, so a sale for 300 is stored as -300, the opposite sign to a raw
// material's price.
void CMANTreatyNegotiation::ExecuteTechnology(const ExecutedClause& clause, int* moneyTotal) {
    CMANFaction* g = GiverOf(clause);
    CMANFaction* r = ReceiverOf(clause);
    r->GrantTechnology(clause.clause.item);
    TTreaty record = Record(TreatyKind::kTechnology, r, g, 0);
    record.technology = clause.clause.item;
    record.amount = -TakePrice(moneyTotal);
    RecordOnBoth(*r, *g, record);
    RefreshBuildables(*g, *r);
}

// Changes no ownership and writes no record; it only has the armies' visibility refreshed.
void CMANTreatyNegotiation::ExecuteAnnexation(const ExecutedClause&, int*) { ArmiesChanged(); }

void CMANTreatyNegotiation::ExecuteWar(const ExecutedClause& clause, int*) {
    const auto sides = ActingOnce(clause, m_side0, m_side1);
    if (!sides) return;
    CMANFaction& s0 = sides->s0;
    CMANFaction& s1 = sides->s1;
    s1.SetFactionStatus(sides->n0, 3, false);
    // The agreements in force give way before the war record is added. Peace is in this list so
    // that it ends without leaving a war record of its own in the way.
    sides->GiveWay({TreatyKind::kPeaceDeclaration, TreatyKind::kTruce, TreatyKind::kRightPass, TreatyKind::kNonAgression,
                    TreatyKind::kAgreement15, TreatyKind::kAgreement16, TreatyKind::kAgreement17, TreatyKind::kGlobalAlliance});
    // Each side's record holds what it paid for the war less what the other paid.
    TTreaty record = Record(TreatyKind::kWarDeclaration, &s1, &s0, -1);
    // If side 1 paid 500 and side 0 paid 200, side 1's record holds 300 and side 0's holds -300.
    record.amount = m_side1Money - m_side0Money;
    s1.AddTreaty(sides->n0, record);
    s0.SetFactionStatus(sides->n1, 3, false);
    record.amount = m_side0Money - m_side1Money;
    s0.AddTreaty(sides->n1, record);
    // The money now counts as spent on the war. Left in place, it would be recorded again as the
    // price of an item later in the treaty.
    m_side1Money = 0;
    m_side0Money = 0;
    sides->RelationChanged(8);
}

void CMANTreatyNegotiation::ExecutePeace(const ExecutedClause& clause, int*) {
    const auto sides = ActingOnce(clause, m_side0, m_side1);
    if (!sides) return;
    // War and truce are closed before the new status is set and the peace recorded, so the peace
    // is the last word on both sides. The duration of -1 sets it apart from items that run for
    // TREATY_NUM_TURNS.
    sides->Cancel({TreatyKind::kWarDeclaration, TreatyKind::kTruce});
    sides->SetStatus(1, false);
    sides->AddTreaty(Record(TreatyKind::kPeaceDeclaration, &sides->s0, &sides->s1, -1));
    sides->RelationChanged(5);
}

void CMANTreatyNegotiation::ExecuteGrantTerritory(const ExecutedClause& clause, int*) {
    CMANFaction* g = GiverOf(clause);
    CMANFaction* r = ReceiverOf(clause);
    if (CMANFactionManager* factions = Factions()) factions->GrantTerritory(g, r, clause.clause.item);
    TTreaty record = Record(TreatyKind::kGrantTerritory, r, g, -1);
    // The handover is complete at once, so the record is stored as finished, and the giver is the
    // one that keeps it.
    record.state = TreatyState::kFinished;
    g->AddTreaty(r->GetNation(), record);
    RefreshBuildables(*g, *r);
    ArmiesChanged();
}

void CMANTreatyNegotiation::ExecuteTruce(const ExecutedClause& clause, int*) {
    const auto sides = ActingOnce(clause, m_side0, m_side1);
    if (!sides) return;
    // A truce is an item in force with a number of turns, unlike peace and war, which are added as
    // treaties with -1.
    sides->SetStatus(2, false);
    sides->AddClauseInForce(Record(TreatyKind::kTruce, &sides->s1, &sides->s0, MANConst::TREATY_NUM_TURNS));
    TreesChanged();
}

void CMANTreatyNegotiation::ExecuteRightOfPassage(const ExecutedClause& clause, int*) {
    GrantToReceiver(*ReceiverOf(clause), *GiverOf(clause), TreatyKind::kRightPass);
}

void CMANTreatyNegotiation::ExecuteNonAggression(const ExecutedClause& clause, int*) {
    if (const auto sides = ActingOnce(clause, m_side0, m_side1)) GrantToBoth(*sides, TreatyKind::kNonAgression, 0);
}

void CMANTreatyNegotiation::ExecuteMutual(const ExecutedClause& clause, int*) {
    if (const auto sides = ActingOnce(clause, m_side0, m_side1)) GrantToBoth(*sides, TreatyKind::kAgreement15, 0);
}

void CMANTreatyNegotiation::ExecuteProtection(const ExecutedClause& clause, int*) {
    CMANFaction& g = *GiverOf(clause);
    CMANFaction& r = *ReceiverOf(clause);
    // The flag is the receiver's; the record is kept by the giver.
    r.SetAgreementFlag(g.GetNation(), 4, true);
    // GrantToReceiver would not do here, because it stores the record with the receiver. The
    // nations keep the usual order, receiver first.
    g.AddClauseInForce(r.GetNation(), Record(TreatyKind::kAgreement16, &r, &g, MANConst::TREATY_NUM_TURNS));
    TreesChanged();
}

void CMANTreatyNegotiation::ExecuteAlliance(const ExecutedClause& clause, int*) {
    if (const auto sides = ActingOnce(clause, m_side0, m_side1)) GrantToBoth(*sides, TreatyKind::kAgreement17, clause.clause.last);
}

void CMANTreatyNegotiation::ExecuteNoAtomic(const ExecutedClause& clause, int*) {
    GrantToReceiver(*ReceiverOf(clause), *GiverOf(clause), TreatyKind::kNonUseAtomicBomb);
}

void CMANTreatyNegotiation::ExecuteGlobalAlliance(const ExecutedClause& clause, int*) {
    const auto sides = ActingOnce(clause, m_side0, m_side1);
    if (!sides) return;
    sides->SetStatus(0, false);
    // A global alliance replaces every lesser agreement as well as a war, so they are all cleared
    // before its own record is added. Peace again ends instead of being cancelled.
    sides->GiveWay({TreatyKind::kPeaceDeclaration, TreatyKind::kWarDeclaration, TreatyKind::kTruce, TreatyKind::kRightPass,
                    TreatyKind::kAgreement16, TreatyKind::kAgreement15, TreatyKind::kAgreement17, TreatyKind::kNonAgression});
    sides->AddTreaty(Record(TreatyKind::kGlobalAlliance, &sides->s0, &sides->s1, -1));
    sides->RelationChanged(6);
}

void CMANTreatyNegotiation::ExecuteGlobalAllianceCancelation(const ExecutedClause& clause, int*) {
    const auto sides = ActingOnce(clause, m_side0, m_side1);
    if (!sides) return;
    sides->s1.SubtractDiplomacyFactor(MANConst::DISTRUST_DECREMENT);
    sides->s0.AddDiplomacyFactor(MANConst::DISTRUST_INCREMENT);
    // The two factions fall back to peace, this time flagged as a break. The alliance is cancelled
    // before the peace record is added, and no news number is passed, so none is queued.
    sides->SetStatus(1, true);
    const TTreaty record = Record(TreatyKind::kPeaceDeclaration, &sides->s0, &sides->s1, -1);
    sides->Cancel({TreatyKind::kGlobalAlliance});
    sides->AddTreaty(record);
    sides->RelationChanged();
}

void CMANTreatyNegotiation::ExecuteRightOfPassageCancelation(const ExecutedClause& clause, int*) {
    // Put in both offers it acts once, by side 1's copy, and both passages end.
    const bool inBoth = HoldsKind(m_executingSide0, TreatyKind::kRightPassCancelation) &&
                        HoldsKind(m_executingSide1, TreatyKind::kRightPassCancelation);
    // Without this return, a cancelation in both offers would apply the distrust and the broken
    // agreement twice. The test reads the m_executing lists, which therefore have to stay filled
    // until both offers have run.
    if (inBoth && !clause.givenBySide1) return;
    CancelItem(*m_side0, *m_side1, *GiverOf(clause), *ReceiverOf(clause), TreatyKind::kRightPass);
    if (inBoth) ReceiverOf(clause)->CancelTreaty(GiverOf(clause)->GetNation(), TreatyKind::kRightPass);
}

void CMANTreatyNegotiation::ExecuteProtectionCancelation(const ExecutedClause& clause, int*) {
    CancelItem(*m_side0, *m_side1, *GiverOf(clause), *ReceiverOf(clause), TreatyKind::kAgreement16);
}

// Both sides hold this agreement, so one clause from either of them ends both records; CancelItem
// closes side 1's and the last line side 0's.
void CMANTreatyNegotiation::ExecuteMutualCancelation(const ExecutedClause&, int*) {
    CMANFaction& s0 = *m_side0;
    CMANFaction& s1 = *m_side1;
    CancelItem(s0, s1, s1, s0, TreatyKind::kAgreement15);
    s0.CancelTreaty(s1.GetNation(), TreatyKind::kAgreement15);
}

// ---- Proposals and answers

bool CMANTreatyNegotiation::AnswerProposal(const std::vector<AI::TreatyClause>& side1Offer,
                                           const std::vector<AI::TreatyClause>& side0Offer, bool decided, bool accepted) {
    CMANFaction* s0 = m_side0;
    CMANFaction* s1 = m_side1;
    if (!TwoSides(s0, s1)) return false;
    // With decided false, the value passed in accepted is discarded and side 1's treaty AI
    // chooses. If side 1 has no treaty manager, the answer is a rejection.
    if (!decided) {
        AI::CMANAITreatyManager* treaties = TreatyAIOf(s1);
        accepted = treaties != nullptr && treaties->IsTreatyAcceptable(side0Offer, side1Offer, s0);
    }
    m_executingSide1 = side1Offer;
    m_executingSide0 = side0Offer;
    bool hostile = false;
    if (accepted) {
        // The tone is set by the first clause of side 1's offer alone; a war declaration further
        // down does not make the answer hostile. An empty offer gives -1, which matches no kind.
        const int first = side1Offer.empty() ? -1 : side1Offer.front().kind;
        hostile = first == TreatyKind::kWarDeclaration || (first >= TreatyKind::kGlobalAllianceCancelation && first <= TreatyKind::kLastKind);
        ExecuteAccepted();
    }
    // The counterpart's level towards the player, after the execution.
    const bool playerIsSide0 = s0->IsLocalPlayer() || !s1->IsLocalPlayer();
    // When neither side is the local player, side 0 takes the player's place and side 1 the
    // counterpart's.
    const CMANFaction* counterpart = playerIsSide0 ? s1 : s0;
    const CMANFaction* player = playerIsSide0 ? s0 : s1;
    const int level = std::clamp(counterpart->GetRelationState(player->GetNation()), 0, 4);
    const int r = static_cast<int>(GetGameRandomizer().Mix() & 1u);
    const int base = !accepted ? TreatyExecution::kPhraseRejected
                     : hostile ? TreatyExecution::kPhraseAcceptedHostile
                               : TreatyExecution::kPhraseAccepted;
    // Each outcome owns a block of ten phrases: five relation levels with two variants each. Level
    // 3 with variant 1 gives base + 7, and the highest is base + 9. The clamp on the level keeps
    // the index from running into another block.
    m_answerPhrase = base + 2 * level + r;
    const int reaction = !accepted ? 3 : hostile ? 0 : 2;
    // Reaction 0, used for an accepted hostile treaty, requests nothing, yet it is still passed on
    // to ShowAnswer.
    if (reaction != 0) RequestReaction(reaction);
    CampaignServices::Diplomacy().ShowAnswer(m_answerPhrase, reaction, accepted);
    return accepted;
}

void CMANTreatyNegotiation::ExecuteAccepted() {
    CMANFaction* s0 = m_side0;
    CMANFaction* s1 = m_side1;
    if (!TwoSides(s0, s1)) return;
    // Local copies, because the calls below clear offer lists and the members are emptied at the
    // end.
    const std::vector<AI::TreatyClause> side0 = m_executingSide0;
    const std::vector<AI::TreatyClause> side1 = m_executingSide1;
    // The offers are valued before any clause runs, so the values reflect the state in which the
    // treaty was agreed. Side 1's offer then goes first, since it sets the money totals side 0's
    // needs.
    NoteTrade(s0, s1, side0, side1);
    ExecuteSide1Offer(side1);
    ExecuteSide0Offer(side0);
    NoteAnswer(s0, s1, true);
    m_executingSide0.clear();
    m_executingSide1.clear();
}

// A one-way treaty: side 0 gives and side 1 has no offer. Bilateral clauses have no effect in a
// gift, as they act by side 1's copy.
void CMANTreatyNegotiation::GiveOffer(const std::vector<AI::TreatyClause>& offer) {
    CMANFaction* s0 = m_side0;
    CMANFaction* s1 = m_side1;
    if (offer.empty() || !TwoSides(s0, s1)) return;
    s0->ApplyDiplomaticEvent(CMANFaction::kEventGift, s1->GetNation(), ValueOfClauses(s0, s1, offer));
    m_executingSide0 = offer;
    m_executingSide1.clear();
    // Set by hand because side 1's offer, which normally works out the totals, does not run here.
    // With side 1 at 0, the items given record no price.
    m_side0Money = TreatyExecution::MoneyTotal(offer);
    m_side1Money = 0;
    ExecuteSide0Offer(offer);
    m_executingSide0.clear();
}

void CMANTreatyNegotiation::NotifyRejected() { NoteAnswer(m_side0, m_side1, false); }

// Only the receiver's treaty AI is asked; the proposer is taken to agree. A refusal or a failed
// check leaves before anything has changed. The proposer acts as side 0 and the receiver as side
// 1, so a bilateral clause has to be among receiverGives.
bool CMANTreatyNegotiation::ProposeBetweenFactions(CMANFaction* proposer, CMANFaction* receiver,
                                                   const std::vector<AI::TreatyClause>& proposerGives,
                                                   const std::vector<AI::TreatyClause>& receiverGives) {
    const char* source = "CMANTreatyNegotiation::ProposeBetweenFactions";
    if (!TwoSides(proposer, receiver)) return false;
    AI::CMANAITreatyManager* treaties = TreatyAIOf(receiver);
    if (!treaties || !treaties->IsTreatyAcceptable(proposerGives, receiverGives, proposer)) return false;
    if (!TreatyExecution::CheckOffers(proposerGives, receiverGives, proposer, receiver, source)) return false;
    NoteTrade(proposer, receiver, proposerGives, receiverGives);
    // The window's sides come back afterwards: a negotiation the player has open stays his.
    ExecuteBetween(proposer, receiver, proposerGives, receiverGives, true);
    return true;
}

// The executors read the sides from the members, so this lends them the two factions for the
// length of the call. It uses the quiet variants, which leave the window's offer lists alone.
// Callers must have checked the sides and offers already.
void CMANTreatyNegotiation::ExecuteBetween(CMANFaction* a, CMANFaction* b, const std::vector<AI::TreatyClause>& aGives,
                                           const std::vector<AI::TreatyClause>& bGives, bool restoreSides) {
    CMANFaction* savedA = m_side0;
    CMANFaction* savedB = m_side1;
    const bool savedPlayerIsSide0 = m_playerIsSide0;
    m_side0 = a;
    m_side1 = b;
    m_playerIsSide0 = false;
    m_executingSide0 = aGives;
    m_executingSide1 = bGives;
    ExecuteSide1OfferQuiet(bGives);
    ExecuteSide0OfferQuiet(aGives);
    NoteAnswer(a, b, true);
    m_executingSide0.clear();
    m_executingSide1.clear();
    // Without the restore, a and b remain the negotiation's sides after the call.
    if (restoreSides) {
        m_side0 = savedA;
        m_side1 = savedB;
        m_playerIsSide0 = savedPlayerIsSide0;
    }
}

// For a treaty whose acceptance is already settled: no AI is asked and no trade event is applied,
// in contrast to ProposeBetweenFactions. Both offers must pass their checks before the first
// clause acts.
bool CMANTreatyNegotiation::ExecuteAgreedTreaty(CMANFaction* a, CMANFaction* b, const std::vector<AI::TreatyClause>& aGives,
                                                const std::vector<AI::TreatyClause>& bGives, bool restoreSides) {
    const char* source = "CMANTreatyNegotiation::ExecuteAgreedTreaty";
    if (!TwoSides(a, b)) return false;
    if (!TreatyExecution::CheckOffers(aGives, bGives, a, b, source)) return false;
    ExecuteBetween(a, b, aGives, bGives, restoreSides);
    return true;
}
