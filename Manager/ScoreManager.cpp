/*
 * Keeps a history of scores per nation and turns it into campaign totals. UpdateTurnScore takes a
 * snapshot of each faction, multiplies every figure by its weight and appends the result as one
 * record per nation, while battle results are appended separately as plain values. The query
 * methods read those two histories: Stored finds a single figure, and SumItem and SumBattleEvents
 * feed TotalScore. The turn count and the two histories have to agree in size, which IsWellFormed
 * tests. Queries made before any history exists return zero.
 */
#include "Manager/ScoreManager.h"

#include <cmath>

#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Serialization/Serialization.h"
#include "Services/Log.h"

namespace {

// Indexed by item number, so the order must follow the item constants; a reordered entry would put
// the wrong name on a logged value.
const char* const kItemLabels[CMANScoreManager::kItems] = {
    "POTENTIAL: ",
    "SPECIFIC_POTENTIAL_TERRAIN: ",
    "SPECIFIC_POTENTIAL_AIR: ",
    "SPECIFIC_POTENTIAL_NAVAL: ",
    "TOTAL_TERRITORIES: ",
    "TERRITORIES_GAINED: ",
    "TOTAL_TECHNOLOGIES: ",
    "TECHNOLOGIES_GAINED: ",
    "MONEY: ",
    "BUILDINGS: ",
    "DISTRUST: ",
    "PETROLEUM: ",
};

const char* const kBattleEventLabels[CMANScoreManager::kBattleEventKinds] = {
    "HEROIC_VICTORY: ", "MAJOR_VICTORY: ", "MINOR_VICTORY: ", "MINOR_DEFEAT: ", "MAJOR_DEFEAT: ",
};

bool ValidNation(int nation) { return nation >= 0 && nation < CMANScoreManager::kNations; }
bool ValidItem(int item) { return item >= 0 && item < CMANScoreManager::kItems; }

// A stored value truncated towards zero; values beyond int stop at its ends instead of overflowing.
int Truncate(float value) {
    // NaN fails both comparisons below and converting it to int is undefined, so it has to be
    // caught first.
    if (std::isnan(value)) return 0;
    // 2147483520 is the largest float below 2^31, so the next float up would no longer fit an int.
    if (value >= 2147483520.0f) return 2147483647;
    if (value <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<int>(value);
}

// The sums are built in 64 bits and narrowed here once, so that a running total can pass the int
// range without wrapping.
int Clamp(long long value) {
    if (value > 2147483647LL) return 2147483647;
    if (value < -2147483648LL) return -2147483647 - 1;
    return static_cast<int>(value);
}

}  // namespace

CMANScoreManager::CMANScoreManager() { Clear(); }

CMANScoreManager::~CMANScoreManager() { Clear(); }

void CMANScoreManager::Clear() {
    m_turnRecords.clear();
    m_battleEvents.clear();
    m_turnCount = 0;
}

// Leaves one empty history per nation, whereas Clear leaves no histories at all. Both count as
// zero turns and both are well formed.
void CMANScoreManager::Init() {
    Clear();
    m_turnRecords.assign(kNations, {});
    m_battleEvents.assign(kNations, {});
}

// The weight goes in once, in ComputeTurnRecord, and GetRawItem divides it out again. An item
// without a case here would weigh 0 and be recorded as 0.
float CMANScoreManager::GetItemWeight(int item) {
    switch (item) {
        case kPotential: return MANConst::RECORD_VALUE_POTENTIAL;
        case kSpecificPotentialTerrain: return MANConst::RECORD_VALUE_SPECIFIC_POTENTIAL_TERRAIN;
        case kSpecificPotentialAir: return MANConst::RECORD_VALUE_SPECIFIC_POTENTIAL_AIR;
        case kSpecificPotentialNaval: return MANConst::RECORD_VALUE_SPECIFIC_POTENTIAL_NAVAL;
        case kTotalTerritories: return MANConst::RECORD_VALUE_TOTAL_TERRITORIES;
        case kTerritoriesGained: return MANConst::RECORD_VALUE_TERRITORIES_GAINED;
        case kTotalTechnologies: return MANConst::RECORD_VALUE_TOTAL_TECHNOLOGIES;
        case kTechnologiesGained: return MANConst::RECORD_VALUE_TECHNOLOGIES_GAINED;
        case kMoney: return MANConst::RECORD_VALUE_MONEY;
        case kBuildings: return MANConst::RECORD_VALUE_BUILDINGS;
        case kDistrust: return MANConst::RECORD_VALUE_DISTRUST;
        case kPetroleum: return MANConst::RECORD_VALUE_PETROLEUM;
        default: return 0.0f;
    }
}

float CMANScoreManager::GetBattleEventValue(int kind) {
    switch (kind) {
        case kHeroicVictory: return MANConst::BATTLE_EVENT_VALUE_HEROIC_VICTORY;
        case kMajorVictory: return MANConst::BATTLE_EVENT_VALUE_MAJOR_VICTORY;
        case kMinorVictory: return MANConst::BATTLE_EVENT_VALUE_MINOR_VICTORY;
        case kMinorDefeat: return MANConst::BATTLE_EVENT_VALUE_MINOR_DEFEAT;
        case kMajorDefeat: return MANConst::BATTLE_EVENT_VALUE_MAJOR_DEFEAT;
        default: return 0.0f;
    }
}

const char* CMANScoreManager::GetItemLabel(int item) { return ValidItem(item) ? kItemLabels[item] : ""; }

const char* CMANScoreManager::GetBattleEventLabel(int kind) {
    return kind >= 0 && kind < kBattleEventKinds ? kBattleEventLabels[kind] : "";
}

// Builds the record without storing it. An invalid nation gives an empty record, not one filled
// with zeros.
CMANScoreManager::Record CMANScoreManager::ComputeTurnRecord(int nation) const {
    if (!ValidNation(nation)) return {};
    const CMANFaction* faction =
        CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr()->GetFaction(nation) : nullptr;
    // A nation without a faction keeps these zeros and still gets a full record, so its history
    // grows in step with the others.
    float values[kItems] = {};
    if (faction) {
        values[kPotential] = faction->GetArmiesPotencial();
        values[kSpecificPotentialTerrain] = faction->GetArmiesPotencialByKind(0);
        values[kSpecificPotentialAir] = faction->GetArmiesPotencialByKind(1);
        values[kSpecificPotentialNaval] = faction->GetArmiesPotencialByKind(2);
        values[kTotalTerritories] = static_cast<float>(faction->GetTerritoryNumber());
        values[kTotalTechnologies] = static_cast<float>(faction->GetTechnologyCount());
        values[kMoney] = faction->GetCredits();
        int buildings = 0;
        for (int kind = 0; kind < CMANFaction::kBuildingKindCount; ++kind) buildings += faction->GetBuildingCount(kind);
        values[kBuildings] = static_cast<float>(buildings);
        values[kDistrust] = faction->GetDiplomacyFactor(false);
        values[kPetroleum] = static_cast<float>(faction->GetRawMaterialAmount(CMANFaction::kRawMaterialPetroleum));
    }
    // The gains subtract the previous record's stored gain itself, weight included, as the
    // statistics always have.
    const auto& history = m_turnRecords.size() == kNations ? m_turnRecords[static_cast<std::size_t>(nation)]
                                                           : std::vector<Record>{};
    // With no earlier record there is nothing to subtract, so both gains stay 0 in a nation's
    // first record.
    if (!history.empty() && history.back().size() == kItems) {
        values[kTerritoriesGained] = values[kTotalTerritories] - history.back()[kTerritoriesGained];
        values[kTechnologiesGained] = values[kTotalTechnologies] - history.back()[kTechnologiesGained];
    }
    Record record(kItems);
    for (int item = 0; item < kItems; ++item) record[static_cast<std::size_t>(item)] = values[item] * GetItemWeight(item);
    return record;
}

// Appends exactly one record for every nation and then counts the turn, which keeps each history
// as long as m_turnCount.
void CMANScoreManager::UpdateTurnScore() {
    if (m_turnRecords.size() != kNations) m_turnRecords.resize(kNations);
    if (m_battleEvents.size() != kNations) m_battleEvents.resize(kNations);
    C_Log* log = C_Log::GetInstancePtr();
    for (int nation = 0; nation < kNations; ++nation) {
        log->LogNormal(LOG_OUT_FILE, "\nFACCIÓN - %d. PUNTUACIÓN POR TURNO ( %d ) : ---------------------------", nation,
                       m_turnCount + 1);
        // Computed before the append below, because the gains read the last record in the history,
        // which must still be the previous turn's.
        Record record = ComputeTurnRecord(nation);
        for (int item = 0; item < kItems; ++item)
            log->LogNormal(LOG_OUT_FILE, "%s%f", kItemLabels[item], static_cast<double>(record[static_cast<std::size_t>(item)]));
        m_turnRecords[static_cast<std::size_t>(nation)].push_back(std::move(record));
        log->LogNormal(LOG_OUT_FILE, "---------------------------------------------------------------------\n");
    }
    // Raised only after the loop; the log lines above therefore add 1 to show the number of the
    // turn being recorded.
    ++m_turnCount;
}

void CMANScoreManager::AddBattleEvent(int kind, int nation) {
    if (kind < 0 || kind >= kBattleEventKinds || !ValidNation(nation)) return;
    // A battle before the first turn's records still leaves a history that saves and loads whole.
    if (m_turnRecords.size() != kNations) m_turnRecords.resize(kNations);
    if (m_battleEvents.size() != kNations) m_battleEvents.resize(kNations);
    // Only the value is kept, not the kind, so later reads can sum events but not tell them apart.
    m_battleEvents[static_cast<std::size_t>(nation)].push_back(GetBattleEventValue(kind));
}

// The mapping does not reverse cleanly: a heroic victory mirrors to a major defeat, and a major
// defeat mirrors back to a major victory.
int CMANScoreManager::MirrorBattleEvent(int kind) {
    switch (kind) {
        case kHeroicVictory:
        case kMajorVictory: return kMajorDefeat;
        case kMinorVictory: return kMinorDefeat;
        case kMinorDefeat: return kMinorVictory;
        case kMajorDefeat: return kMajorVictory;
        default: return -1;
    }
}

// Degrees 4 to 10 run in steps of two from major victory to major defeat, but 12 is the heroic
// victory, so the kind cannot be computed from the degree. Other degrees give -1, which
// AddBattleEvent and AddBattleResult ignore.
int CMANScoreManager::BattleEventOfDegree(int degree) {
    switch (degree) {
        case 12: return kHeroicVictory;
        case 4: return kMajorVictory;
        case 6: return kMinorVictory;
        case 8: return kMinorDefeat;
        case 10: return kMajorDefeat;
        default: return -1;
    }
}

// Each nation in the first list gets the event and each in the second gets its mirror. A nation
// listed twice is recorded twice, and invalid nations are skipped by AddBattleEvent.
void CMANScoreManager::AddBattleResult(int kind, const std::vector<int>& side, const std::vector<int>& otherSide) {
    if (kind < 0 || kind >= kBattleEventKinds) return;
    for (int nation : side) AddBattleEvent(kind, nation);
    const int mirror = MirrorBattleEvent(kind);
    for (int nation : otherSide) AddBattleEvent(mirror, nation);
}

// Turns count from 0 and -1 means the latest record. The pointer leads into the history itself, so
// Clear and Init invalidate it; null means there is no such value.
const float* CMANScoreManager::Stored(int item, int nation, int turn) const {
    if (!ValidItem(item) || !ValidNation(nation) || turn < -1 || turn >= m_turnCount) return nullptr;
    if (m_turnRecords.size() != kNations) return nullptr;
    const auto& history = m_turnRecords[static_cast<std::size_t>(nation)];
    if (history.empty()) return nullptr;
    const std::size_t at = turn == -1 ? history.size() - 1 : static_cast<std::size_t>(turn);
    if (at >= history.size() || history[at].size() != kItems) return nullptr;
    return &history[at][static_cast<std::size_t>(item)];
}

int CMANScoreManager::GetWeightedItem(int item, int nation, int turn) const {
    // The first record is the campaign's starting point, not a turn played.
    if (turn == 0) return 0;
    const float* value = Stored(item, nation, turn);
    return value ? Truncate(*value) : 0;
}

// Undoes the weight: 12 with a weight of 1.5 is stored as 18 and comes back as 12. Unlike
// GetWeightedItem, turn 0 is answered with the starting record.
float CMANScoreManager::GetRawItem(int item, int nation, int turn) const {
    const float* value = Stored(item, nation, turn);
    if (!value) return 0.0f;
    const float weight = GetItemWeight(item);
    // An item of weight 0 was stored as 0, and dividing by 1 returns 0 where 0/0 would give NaN.
    return *value / (weight == 0.0f ? 1.0f : weight);
}

// Each record is truncated before it is added, so 1.6 and 1.6 sum to 2, not 3. A negative sum
// counts as 0.
int CMANScoreManager::SumItem(int item, int nation) const {
    if (!ValidItem(item) || !ValidNation(nation) || m_turnRecords.size() != kNations) return 0;
    long long sum = 0;
    for (const Record& record : m_turnRecords[static_cast<std::size_t>(nation)])
        if (record.size() == kItems) sum += Truncate(record[static_cast<std::size_t>(item)]);
    return sum < 0 ? 0 : Clamp(sum);
}

// Integer division drops the fraction: a sum of 7 over 2 turns gives 3.
int CMANScoreManager::AverageItem(int item, int nation) const {
    return m_turnCount > 0 ? SumItem(item, nation) / m_turnCount : 0;
}

// Unlike SumItem this may return a negative number, so defeats with negative values lower the
// score.
int CMANScoreManager::SumBattleEvents(int nation) const {
    if (!ValidNation(nation) || m_battleEvents.size() != kNations) return 0;
    long long sum = 0;
    for (float value : m_battleEvents[static_cast<std::size_t>(nation)]) sum += Truncate(value);
    return Clamp(sum);
}

// Each item is floored at 0 before it is added, so a bad item cannot cancel a good one. Items
// summing to 30 and -50 with battle events of -10 give 30 + 0 - 10 = 20.
int CMANScoreManager::TotalScore(int nation) const {
    long long total = SumBattleEvents(nation);
    for (int item = 0; item < kItems; ++item) total += SumItem(item, nation);
    return Clamp(total);
}

// Checks the shape, not the values: one history per nation, each with m_turnCount full records.
// Battle event lists may have any length, since battles do not follow the turn count.
bool CMANScoreManager::IsWellFormed() const {
    // A manager that was never started saves and reads back empty.
    if (m_turnCount == 0 && m_turnRecords.empty() && m_battleEvents.empty()) return true;
    if (m_turnCount < 0 || m_turnRecords.size() != kNations || m_battleEvents.size() != kNations) return false;
    for (const auto& history : m_turnRecords) {
        if (history.size() != static_cast<std::size_t>(m_turnCount)) return false;
        for (const Record& record : history)
            if (record.size() != kItems) return false;
    }
    return true;
}

// These three members are the manager's whole state and only make sense together; a count restored
// without its records would fail IsWellFormed.
ZR_CLASS_DESCRIPTION(CMANScoreManager) {
    SetClassName("CMANScoreManager");
    AddMember(&CMANScoreManager::m_turnCount);
    AddMember(&CMANScoreManager::m_turnRecords);
    AddMember(&CMANScoreManager::m_battleEvents);
}
