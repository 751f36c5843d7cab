// Treaties of a faction: the history per nation, the items in force with their agreement flags,
// adding, testing, ending, cancelling and ageing them, the evacuation of armies that lose their
// right to stand in a territory, and a computer faction's own view of a diplomatic action.
#include <algorithm>
#include <cstring>

#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Config/Config.h"
#include "Services/Log.h"

namespace {

// Guards every array access by nation in this file; a negative index and kNationCount itself are
// both rejected.
bool InNationRange(int nation) { return nation >= 0 && nation < CMANFaction::kNationCount; }

// One static empty list, so the getters below can return a reference that stays valid even for a
// nation outside the range.
const std::vector<TTreaty>& NoTreaties() {
    static const std::vector<TTreaty> empty;
    return empty;
}

// The agreement flag 1..6 of a kind 13..18; 0 for the other kinds.
int FlagOfKind(int kind) { return kind >= TreatyKind::kRightPass && kind <= TreatyKind::kNonUseAtomicBomb ? kind - 12 : 0; }

}  // namespace

// ---- TTreaty

void TTreaty::SetDate(const std::string& text) {
    // The buffer is zeroed first and at most kDateSize - 1 bytes are copied, so the last byte
    // stays zero and the text is always terminated. Longer text is cut.
    std::memset(date, 0, sizeof date);
    std::memcpy(date, text.data(), std::min<std::size_t>(text.size(), kDateSize - 1));
}

bool TTreaty::operator==(const TTreaty& other) const {
    return kind == other.kind && state == other.state && turnsLeft == other.turnsLeft && duration == other.duration &&
           firstNation == other.firstNation && secondNation == other.secondNation && amount == other.amount &&
           resource == other.resource && technology == other.technology &&
           strncmp(date, other.date, kDateSize) == 0;
}

// ---- Lists

const std::vector<TTreaty>& CMANFaction::GetTreatyHistory(int nation) const {
    return InNationRange(nation) ? m_treatyLists[static_cast<std::size_t>(nation)] : NoTreaties();
}

const std::vector<TTreaty>& CMANFaction::GetClausesInForce(int nation) const {
    return InNationRange(nation) ? m_relations[nation].treaties : NoTreaties();
}

// Looks only at the items in force of the relation, not at the history as HasTreaty does, and does
// not test the state. A nation out of range gives false through the empty list.
bool CMANFaction::HasClauseOfKind(int nation, int kind) const {
    const auto& items = GetClausesInForce(nation);
    return std::any_of(items.begin(), items.end(), [kind](const TTreaty& t) { return t.kind == kind; });
}

bool CMANFaction::HasTreatyOfKind14With(int nation) const { return HasClauseOfKind(nation, TreatyKind::kNonAgression); }
bool CMANFaction::HasTreatyOfKind15With(int nation) const { return HasClauseOfKind(nation, TreatyKind::kAgreement15); }
bool CMANFaction::HasTreatyOfKind16With(int nation) const { return HasClauseOfKind(nation, TreatyKind::kAgreement16); }

// The flag is read from the other faction's record about this one, not from this faction's own.
// Without a manager or without that faction the answer is false.
bool CMANFaction::HasRightOfPassageFlag(int nation) const {
    const CMANFactionManager* factions = CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr() : nullptr;
    const CMANFaction* other = factions ? factions->GetFaction(nation) : nullptr;
    return other && other->GetAgreementFlag(m_nation, FlagOfKind(TreatyKind::kRightPass));
}

bool CMANFaction::HasNonUseOfAtomicBombFlag(int nation) const {
    const CMANFactionManager* factions = CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr() : nullptr;
    const CMANFaction* other = factions ? factions->GetFaction(nation) : nullptr;
    return other && other->GetAgreementFlag(m_nation, FlagOfKind(TreatyKind::kNonUseAtomicBomb));
}

namespace {

CMANFactionManager* Factions() { return CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr() : nullptr; }

CMANFaction* FactionOf(int nation) {
    CMANFactionManager* factions = Factions();
    return factions ? factions->GetFaction(nation) : nullptr;
}

// Tests IsCreated first, so a lookup made before the globe exists yields null instead of touching
// the singleton.
C_MANTerritory* TerritoryOf(int id) {
    if (!CMANGlobeTerritories::IsCreated()) return nullptr;
    return CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id);
}

// Gives -1 as the text id when the territory or its data is missing, so callers can pass the
// result on without a null test.
int NameTextOf(const C_MANTerritory* territory) {
    const TF_MANTerritory* data = territory ? territory->GetData() : nullptr;
    return data ? data->idTxtName : -1;
}

// The display text of a kind.
int KindTextOf(int kind) { return kind <= 6 ? 10133 + kind : 10135 + kind; }

// Text ids of the report lines written by ReportTreaty and EvacuateArmies. kAirfieldKind is a slot
// in a territory's building list.
constexpr int kTextTreatyEnded = 10370;
constexpr int kTextTreatyBroken = 10371;
constexpr int kTextArmyMoved = 20639;
constexpr int kTextAirArmyLost = 20638;
constexpr int kAirfieldKind = 11;

// Only these kinds lose a turn in AgeTreaties. The others keep their turnsLeft, so they end there
// only if it is already 0.
bool AgesEachTurn(int kind) {
    switch (kind) {
        case TreatyKind::kLoan: case TreatyKind::kCredit: case TreatyKind::kRawMaterial: case TreatyKind::kTechnology:
        case TreatyKind::kTruce: case TreatyKind::kRightPass: case TreatyKind::kNonAgression: case TreatyKind::kAgreement15:
        case TreatyKind::kAgreement16: case TreatyKind::kNonUseAtomicBomb:
            return true;
        default:
            return false;
    }
}

// Buildings are indexed by kind and an empty slot is null. The size is tested first because a list
// of 11 entries stops at index 10 and has no slot 11.
bool HasAirfield(const C_MANTerritory& territory) {
    const auto& buildings = territory.GetBuildings();
    return buildings.size() > static_cast<std::size_t>(kAirfieldKind) && buildings[kAirfieldKind] != nullptr;
}

}  // namespace

// ---- Adding and testing

void CMANFaction::AddTreaty(int nation, const TTreaty& treaty) {
    if (!InNationRange(nation)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANFaction::AddTreaty", "Nacion fuera de rango: %d", nation);
        return;
    }
    // Refuses only a second record in force of the same kind. Finished and cancelled records
    // always pass, which lets EndClauseAt and CancelTreaty file them. The return comes before the
    // status change, so a refused treaty leaves the relation as it was.
    if (treaty.state == TreatyState::kInForce && HasTreaty(nation, treaty.kind, false)) return;
    FactionRelationship& r = m_relations[nation];
    if (treaty.kind == TreatyKind::kWarDeclaration) r.factionStatus = 3;
    else if (treaty.kind == TreatyKind::kPeaceDeclaration || treaty.kind == TreatyKind::kGlobalAllianceCancelation) r.factionStatus = 1;
    else if (treaty.kind == TreatyKind::kGlobalAlliance) r.factionStatus = 0;
    m_treatyLists[static_cast<std::size_t>(nation)].push_back(treaty);
}

// Puts an item in force whatever state the caller's treaty carries, since the state is overwritten
// on a local copy. A duplicate is dropped silently and its flag is not set again.
void CMANFaction::AddClauseInForce(int nation, const TTreaty& treaty) {
    if (!InNationRange(nation)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANFaction::AddClauseInForce", "Nacion fuera de rango: %d", nation);
        return;
    }
    TTreaty item = treaty;
    item.state = TreatyState::kInForce;
    if (HasTreaty(nation, item.kind, item.receives)) return;
    m_relations[nation].treaties.push_back(item);
    // The standing agreements keep their flag while the item is in force.
    if (const int flag = FlagOfKind(item.kind)) SetAgreementFlag(nation, flag, true);
}

// Searches the items in force first, then the history. receivingOnly narrows only the first
// search; a matching history record in force counts whichever side receives.
bool CMANFaction::HasTreaty(int nation, int kind, bool receivingOnly) {
    if (!InNationRange(nation)) return false;
    // These kinds always answer false, so the duplicate tests in AddTreaty and AddClauseInForce
    // let several of them be in force with one nation at once.
    if (kind == TreatyKind::kRawMaterial || kind == TreatyKind::kTechnology || kind == 6 || kind == TreatyKind::kAgreement17)
        return false;
    for (const TTreaty& t : m_relations[nation].treaties)
        if (t.kind == kind && t.state == TreatyState::kInForce && (!receivingOnly || t.receives)) return true;
    auto& history = m_treatyLists[static_cast<std::size_t>(nation)];
    // The sort lastingly reorders the stored history, which is why this test is not const. Do not
    // keep an index or a reference to a history record across a call to HasTreaty, or to AddTreaty
    // with a treaty in force.
    std::stable_sort(history.begin(), history.end());
    return std::any_of(history.begin(), history.end(),
                       [kind](const TTreaty& t) { return t.kind == kind && t.state == TreatyState::kInForce; });
}

// ---- Ending and cancelling

void CMANFaction::ClearAgreementFlagOfKind(int nation, int kind) {
    if (const int flag = FlagOfKind(kind)) SetAgreementFlag(nation, flag, false);
}

// Carries out what follows when an item runs its course. EndClauseAt calls it after the item has
// left the list; CancelTreaty does not, so a cancelled item brings no repayment and no evacuation.
// Either party may be null and is then skipped.
void CMANFaction::ApplyEndEffect(int nation, const TTreaty& treaty) {
    CMANFaction* first = FactionOf(treaty.firstNation);
    CMANFaction* second = FactionOf(treaty.secondNation);
    switch (treaty.kind) {
        case TreatyKind::kLoan:
        case TreatyKind::kCredit:
            // Only the item marked as receiving settles the sum; one without the mark ends with no
            // payment. With an amount of 500, the second nation gains 500 and the first loses 500,
            // and both book it in their loan totals.
            if (!treaty.receives) break;
            // The repayment: the second party is paid back what the first owes.
            if (second) {
                second->AddCredits(static_cast<float>(treaty.amount));
                second->GetFactionData().loansIncomes += static_cast<float>(treaty.amount);
            }
            if (first) {
                first->AddCredits(-static_cast<float>(treaty.amount));
                first->GetFactionData().loansCost += static_cast<float>(treaty.amount);
            }
            if (second) second->UpdateTotals(true);
            // The comparison avoids a second refresh when both parties are the same faction.
            if (first && first != second) first->UpdateTotals(true);
            break;
        case TreatyKind::kTruce: {
            CMANFaction* other = FactionOf(nation);
            // Both sides must still be at status 2 before war, status 3, resumes. When the other
            // side's copy of the truce ends later, it finds status 3 and does nothing, so the
            // change happens once.
            if (other && IsFactionStatus2With(nation) && other->IsFactionStatus2With(m_nation)) {
                m_relations[nation].factionStatus = 3;
                other->m_relations[m_nation].factionStatus = 3;
                RefreshAttitudeLevel(nation);
                other->RefreshAttitudeLevel(m_nation);
            }
            break;
        }
        case TreatyKind::kRightPass:
            ClearAgreementFlagOfKind(nation, treaty.kind);
            // The first nation's armies leave every territory of the second. The loop walks a copy
            // of the list, so a change to the second faction's territories during an evacuation
            // cannot break the iteration.
            if (first && second)
                for (const C_MANTerritory* t : std::vector<C_MANTerritory*>(second->GetTerritories())) first->EvacuateArmies(t->GetId());
            break;
        case TreatyKind::kNonAgression:
        case TreatyKind::kAgreement15:
        case TreatyKind::kAgreement16:
        case TreatyKind::kAgreement17:
        case TreatyKind::kNonUseAtomicBomb:
            ClearAgreementFlagOfKind(nation, treaty.kind);
            break;
        default:
            break;
    }
}

// Takes one item by position, so a caller can end exactly that item even when others of its kind
// are in force. The nation must already be in range; only the index is tested here.
void CMANFaction::EndClauseAt(int nation, std::size_t index) {
    auto& items = m_relations[nation].treaties;
    if (index >= items.size()) return;
    // A copy is taken because the erase below destroys the element, and the history entry and the
    // end effect both still need its values.
    TTreaty ended = items[index];
    ended.state = TreatyState::kFinished;
    // Out of force first: the end effects may evacuate armies and look at the lists again.
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
    AddTreaty(nation, ended);
    ApplyEndEffect(nation, ended);
}

// Ends at most one treaty: the first match in the history, or, if there is none, the first match
// among the items in force. Calling it with nothing to end is harmless, which the loops in
// DeclareWar rely on.
void CMANFaction::EndTreaty(int nation, int kind) {
    if (!InNationRange(nation)) return;
    auto& history = m_treatyLists[static_cast<std::size_t>(nation)];
    for (TTreaty& t : history) {
        if (t.kind != kind || t.state != TreatyState::kInForce) continue;
        t.state = TreatyState::kFinished;
        // A history record does not go through ApplyEndEffect. The alliance is the one kind
        // handled here, by moving the first nation's armies out of the second's territories.
        if (kind == TreatyKind::kGlobalAlliance) {
            CMANFaction* first = FactionOf(t.firstNation);
            CMANFaction* second = FactionOf(t.secondNation);
            if (first && second)
                for (const C_MANTerritory* territory : std::vector<C_MANTerritory*>(second->GetTerritories()))
                    first->EvacuateArmies(territory->GetId());
        }
        return;
    }
    const auto& items = m_relations[nation].treaties;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].kind == kind && items[i].state == TreatyState::kInForce) {
            // The erase inside shifts the items, so the scan must stop right after it.
            EndClauseAt(nation, i);
            return;
        }
    }
}

// Breaks a treaty before its time. It searches in the same order as EndTreaty and also stops at
// the first match, but marks the record as cancelled rather than finished.
void CMANFaction::CancelTreaty(int nation, int kind) {
    if (!InNationRange(nation)) return;
    auto& history = m_treatyLists[static_cast<std::size_t>(nation)];
    for (TTreaty& t : history) {
        if (t.kind != kind || t.state != TreatyState::kInForce) continue;
        t.state = TreatyState::kCancelled;
        if (m_isLocalPlayer) ReportTreaty(t, nation);
        // Cancelling a peace found in the history puts a war declaration on both sides, which
        // moves both relations to status 3 unless a war record is already in force there.
        if (kind == TreatyKind::kPeaceDeclaration) {
            const TTreaty war = CMANFactionManager::MakeTreaty(TreatyKind::kWarDeclaration, nation, m_nation, 0);
            AddTreaty(nation, war);
            if (CMANFaction* other = FactionOf(nation)) other->AddTreaty(m_nation, war);
        }
        // This return is required: AddTreaty may have reallocated the history being looped over,
        // so t and the loop's iterators can no longer be used.
        return;
    }
    auto& items = m_relations[nation].treaties;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].kind != kind || items[i].state != TreatyState::kInForce) continue;
        TTreaty broken = items[i];
        broken.state = TreatyState::kCancelled;
        // The item leaves the list before AddTreaty files the broken copy in the history. Only its
        // agreement flag is cleared afterwards.
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
        AddTreaty(nation, broken);
        ClearAgreementFlagOfKind(nation, kind);
        return;
    }
}

// The turn step for all nations, in three passes: count down, report, then end what has reached 0.
// An item with 1 turn left drops to 0, is reported and is ended in the same call. One that starts
// at -1 moves to -2 and does not run out.
void CMANFaction::AgeTreaties() {
    for (int nation = 0; nation < kNationCount; ++nation) {
        auto& items = m_relations[nation].treaties;
        for (TTreaty& t : items)
            if (AgesEachTurn(t.kind)) --t.turnsLeft;
        // Reporting comes before the ending pass because items at 0 are still in the list here;
        // EndClauseAt does not report them.
        for (const TTreaty& t : std::vector<TTreaty>(items)) ReportTreaty(t, nation);
        // The item that ran out ends itself, not the first of its kind; every end takes one item
        // out of force, so the scan ends.
        for (std::size_t i = 0; i < items.size();) {
            if (items[i].turnsLeft != 0) {
                ++i;
                continue;
            }
            // Charged once for every item that runs out, so two items ending in one turn with the
            // same nation count twice.
            SubDiplomacyFactor(MANConst::DISTRUST_DECREMENT);
            EndClauseAt(nation, i);
            // The end effects may change this list, so the old position means nothing and the scan
            // starts again from the front.
            i = 0;
        }
    }
}

// Writes lines only for the local player. The two tests are independent: a cancelled treaty that
// also has 0 turns left gives both lines. The nation's name text is 13000 plus its index, so
// nation 2 uses 13002.
void CMANFaction::ReportTreaty(const TTreaty& treaty, int nation) const {
    if (!m_isLocalPlayer || !InNationRange(nation)) return;
    if (treaty.turnsLeft == 0) CampaignServices::Diplomacy().AddReportLine(kTextTreatyEnded, KindTextOf(treaty.kind), 13000 + nation);
    if (treaty.state == TreatyState::kCancelled)
        CampaignServices::Diplomacy().AddReportLine(kTextTreatyBroken, KindTextOf(treaty.kind), 13000 + nation);
}

// ---- Evacuation

void CMANFaction::EvacuateArmies(int territoryId) {
    C_MANTerritory* territory = TerritoryOf(territoryId);
    if (!territory) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANFaction::EvacuateArmies", "Territorio no valido: %d", territoryId);
        return;
    }
    // Armies are collected as shared pointers before anything moves. That keeps them alive through
    // the loop and allows m_armies to change when one is deleted.
    std::vector<std::shared_ptr<CMANArmy>> leaving;
    for (const ArmyHandle& handle : m_armies)
        if (const auto army = handle.lock(); army && !army->IsSpy() && army->GetTerritId() == territoryId) leaving.push_back(army);
    // By army id, never by address.
    std::sort(leaving.begin(), leaving.end(), [](const auto& a, const auto& b) { return a->GetIdArmy() < b->GetIdArmy(); });
    // Every territory that lost or gained an army is noted here, and their indexes are rebuilt
    // together at the end. Duplicates are possible and only repeat the rebuild.
    std::vector<C_MANTerritory*> touched{territory};
    for (const auto& army : leaving) {
        if (army->TryRetreating(false)) {
            touched.push_back(army->GetTerritory());
            continue;
        }
        C_MANTerritory* destination = nullptr;
        if (army->IsAirArmy()) {
            // The loop does not stop at the first hit, so the last owned territory with an
            // airfield is chosen. The territory being evacuated is excluded.
            for (C_MANTerritory* own : m_territories)
                if (own && own != territory && HasAirfield(*own)) destination = own;
        } else if (!m_territories.empty()) {
            // Other armies go to the first owned territory. If that is the very territory being
            // evacuated, the test below rejects it and the army is deleted.
            destination = m_territories.front();
        }
        if (destination && destination != territory) {
            // Orders, path and destination are cleared before the transfer, so the army does not
            // arrive still following a march planned from its old place.
            army->GetOrders().clear();
            army->DropPath();
            army->SetDestination(-1);
            territory->RemoveArmy(army);
            destination->AddArmy(army);
            touched.push_back(destination);
            // The move is reported only if the destination really holds the army after AddArmy.
            if (destination->HasArmy(army) && m_isLocalPlayer)
                CampaignServices::Diplomacy().AddReportLine(kTextArmyMoved, NameTextOf(territory), NameTextOf(destination));
        } else {
            const bool air = army->IsAirArmy();
            IFactionArmyControl::Get().DeleteArmy(army.get());
            if (air && m_isLocalPlayer && !m_territories.empty())
                CampaignServices::Diplomacy().AddReportLine(kTextAirArmyLost, NameTextOf(territory), -1);
        }
    }
    // GetTerritory may have added a null entry after a retreat, hence the test.
    for (C_MANTerritory* t : touched)
        if (t) t->RebuildArmyIndex();
}

// ---- The manager's treaty actions

namespace {

// Stays null until SetTechnologyLevelSource is called; until then each technology counts as level
// 0.
CMANFactionManager::TechnologyLevelSource g_technologyLevel = nullptr;

// A HISTORIC_RIGOR of 0 is the strict setting, not the absence of rigor.
bool HighRigor() { return C_Config::GetInstancePtr()->HISTORIC_RIGOR == 0; }

}  // namespace

void CMANFactionManager::SetTechnologyLevelSource(TechnologyLevelSource source) { g_technologyLevel = source; }

// The value grows with the level and falls with each nation that already owns the technology.
// Level 2 with 3 owners gives 3 * (1 - 3/7), about 1.71, times TECNOLOGYVALUE; with 7 owners it is
// 0.
float CMANFactionManager::GetTechnologyValue(int technology) const {
    const int level = g_technologyLevel ? g_technologyLevel(technology) : 0;
    const float owners = static_cast<float>(CountTechnologyOwners(technology));
    return static_cast<float>(level + 1) * (1.0f - owners / 7.0f) * MANConst::TECNOLOGYVALUE;
}

// Builds a treaty already in force and stamped with the current campaign date. Fields not set
// here, such as amount and resource, keep their defaults.
TTreaty CMANFactionManager::MakeTreaty(int kind, int firstNation, int secondNation, int turnsLeft) {
    TTreaty t;
    t.kind = kind;
    t.state = TreatyState::kInForce;
    t.turnsLeft = turnsLeft;
    t.firstNation = firstNation;
    t.secondNation = secondNation;
    t.SetDate(CampaignServices::Diplomacy().GetDateText());
    return t;
}

// Moves two nations to war: status first, then the end of their agreements, then a war record on
// each side.
void CMANFactionManager::DeclareWar(int a, int b) {
    CMANFaction* fa = GetFaction(a);
    CMANFaction* fb = GetFaction(b);
    if (!fa || !fb || a == b) return;
    // Under high rigor, a faction still awaiting its entry into the war cannot start or receive a
    // war with a main nation. The test is made in both directions.
    if (HighRigor() && ((fa->IsAwaitingWarEntry() && b < kMainNations) || (fb->IsAwaitingWarEntry() && a < kMainNations))) return;
    // War can start only from status 1 or 2. An ally (0) or a nation already at war (3) is
    // refused, and nothing has been changed by then.
    if (!fa->IsFactionStatus1With(b) && !fa->IsFactionStatus2With(b)) return;
    fa->AddDiplomacyFactor(2.0f * MANConst::DISTRUST_INCREMENT);
    fb->ApplyDiplomaticEvent(CMANFaction::kEventBrokenAgreement, a, 0.0f);
    // Set before the treaties end: the end effect of a truce looks for status 2 on both sides,
    // finds 3 and leaves the relation alone.
    fa->SetFactionStatus(b, 3, false);
    fb->SetFactionStatus(a, 3, false);
    // Everything but the atomic-bomb agreement ends with the war.
    for (int kind : {TreatyKind::kPeaceDeclaration, TreatyKind::kTruce, TreatyKind::kRightPass, TreatyKind::kNonAgression,
                     TreatyKind::kAgreement15, TreatyKind::kAgreement16, TreatyKind::kAgreement17, TreatyKind::kGlobalAlliance}) {
        // Each faction keeps its own lists, so every kind is ended on both sides. A right of
        // passage ended here still evacuates the armies that relied on it.
        fa->EndTreaty(b, kind);
        fb->EndTreaty(a, kind);
    }
    const TTreaty war = MakeTreaty(TreatyKind::kWarDeclaration, b, a, -1);
    fa->AddTreaty(b, war);
    fb->AddTreaty(a, war);
    CampaignServices::Diplomacy().RefreshArmyVisibility();
    if (fa->IsLocalPlayer() || fb->IsLocalPlayer()) CampaignServices::Reports().QueueNews(8, a, b);
}

// Unlike DeclareWar, it cancels the agreements instead of ending them, so no end effects run, and
// it makes no test of the current status.
void CMANFactionManager::BreakPeace(int a, int b) {
    CMANFaction* fa = GetFaction(a);
    CMANFaction* fb = GetFaction(b);
    if (!fa || !fb || a == b) return;
    fa->AddDiplomacyFactor(MANConst::DISTRUST_INCREMENT);
    fb->SubDiplomacyFactor(MANConst::DISTRUST_DECREMENT);
    for (int kind : {TreatyKind::kPeaceDeclaration, TreatyKind::kAgreement16, TreatyKind::kAgreement15, TreatyKind::kNonAgression,
                     TreatyKind::kRightPass}) {
        fa->CancelTreaty(b, kind);
        fb->CancelTreaty(a, kind);
    }
    const TTreaty war = MakeTreaty(TreatyKind::kWarDeclaration, b, a, 0);
    // If cancelling a peace already declared war, AddTreaty refuses these as duplicates. They
    // matter when no peace was found in the history.
    fa->AddTreaty(b, war);
    fb->AddTreaty(a, war);
}

// The truce is cancelled on both sides, so the switch to status 3 in ApplyEndEffect does not run
// on this path.
void CMANFactionManager::BreakTruce(int a, int b) {
    CMANFaction* fa = GetFaction(a);
    CMANFaction* fb = GetFaction(b);
    if (!fa || !fb || a == b) return;
    fa->AddDiplomacyFactor(MANConst::DISTRUST_INCREMENT);
    fb->SubDiplomacyFactor(MANConst::DISTRUST_DECREMENT);
    fb->ApplyDiplomaticEvent(CMANFaction::kEventBrokenAgreement, a, 0.0f);
    fa->CancelTreaty(b, TreatyKind::kTruce);
    fb->CancelTreaty(a, TreatyKind::kTruce);
}

void CMANFactionManager::BreakAgreement(int breaker, int victim, int kind) {
    CMANFaction* fa = GetFaction(breaker);
    CMANFaction* fb = GetFaction(victim);
    if (!fa || !fb || breaker == victim) return;
    // Tested before any diplomacy factor changes, so a kind that is not allowed is logged and has
    // no other effect.
    if (kind != TreatyKind::kRightPass && kind != TreatyKind::kAgreement15 && kind != TreatyKind::kAgreement16) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANFactionManager::BreakAgreement", "Tipo de acuerdo no valido: %d", kind);
        return;
    }
    fa->AddDiplomacyFactor(MANConst::DISTRUST_INCREMENT);
    fb->SubDiplomacyFactor(MANConst::DISTRUST_DECREMENT);
    fb->ApplyDiplomaticEvent(CMANFaction::kEventBrokenAgreement, breaker, 0.0f);
    // This kind is ended on both sides, while the other two are ended only on the side that holds
    // the item, the breaker being looked at first.
    if (kind == TreatyKind::kAgreement15) {
        fa->EndTreaty(victim, kind);
        fb->EndTreaty(breaker, kind);
        return;
    }
    // The side that holds the item.
    const auto& held = fa->GetClausesInForce(victim);
    if (std::any_of(held.begin(), held.end(), [kind](const TTreaty& t) { return t.kind == kind; })) fa->EndTreaty(victim, kind);
    else fb->EndTreaty(breaker, kind);
}

// Hands a territory from one faction to another as a treaty term. Missing parties are logged; a
// giver that does not own the territory, or a grant to itself, is ignored silently.
void CMANFactionManager::GrantTerritory(CMANFaction* giver, CMANFaction* receiver, int territoryId) {
    C_MANTerritory* territory = TerritoryOf(territoryId);
    if (!giver || !receiver || !territory) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANFactionManager::GrantTerritory", "Cesion no valida del territorio %d", territoryId);
        return;
    }
    if (territory->GetOwner() != giver->GetNation() || giver == receiver) return;
    territory->SetAffinity(giver->GetNation(), -100);
    IFactionTurnRules& rules = IFactionTurnRules::Get();
    // The giver loses the territory before the receiver gains it, and the owner changes last, so
    // the two rule calls run while the territory still names the giver as owner.
    rules.LoseTerritory(*giver, territory, false);
    rules.GainTerritory(*receiver, territory, false, true);
    territory->SetOwner(receiver->GetNation(), true);
    territory->SetAffinity(receiver->GetNation(), 50);
    // Armies of the giver may stay only if the receiver is an ally, status 0. This follows the
    // handover, so the evacuation works on the new ownership.
    if (receiver->GetNation() != giver->GetNation() && !giver->IsFactionStatus0With(receiver->GetNation()))
        giver->EvacuateArmies(territoryId);
    giver->RefreshAfterTreatyHandover();
    receiver->RefreshAfterTreatyHandover();
}
