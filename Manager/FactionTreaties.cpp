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
#include "Shell/Config/Config.h"
#include "Shell/Services/Log.h"

namespace {

bool InNationRange(int nation) { return nation >= 0 && nation < CMANFaction::kNationCount; }

const std::vector<TTreaty>& NoTreaties() {
    static const std::vector<TTreaty> empty;
    return empty;
}

// The agreement flag 1..6 of a kind 13..18; 0 for the other kinds.
int FlagOfKind(int kind) { return kind >= TreatyKind::kRightPass && kind <= TreatyKind::kNonUseAtomicBomb ? kind - 12 : 0; }

}  // namespace

// ---- TTreaty

void TTreaty::SetDate(const std::string& text) {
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

bool CMANFaction::HasClauseOfKind(int nation, int kind) const {
    const auto& items = GetClausesInForce(nation);
    return std::any_of(items.begin(), items.end(), [kind](const TTreaty& t) { return t.kind == kind; });
}

bool CMANFaction::HasTreatyOfKind14With(int nation) const { return HasClauseOfKind(nation, TreatyKind::kNonAgression); }
bool CMANFaction::HasTreatyOfKind15With(int nation) const { return HasClauseOfKind(nation, TreatyKind::kAgreement15); }
bool CMANFaction::HasTreatyOfKind16With(int nation) const { return HasClauseOfKind(nation, TreatyKind::kAgreement16); }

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
