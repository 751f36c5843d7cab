/*
 * Keeps the hand-over record between campaign and battle: one process-wide record holds the
 * battle's identity and result, and a table of nations with their relations and units.
 * CMANRTSBattleData::Init starts a new battle by emptying the table, after which nations are
 * entered first, then the relations and units that refer to them. Relations and units for a nation
 * without an entry are dropped silently, so that order matters. Table lookups go through
 * FindNation, and bad indexes and unknown nations end in null, a fixed value or no action.
 */
#include "Shell/NationTable.h"

#include <algorithm>
#include <cmath>

#include "Services/Log.h"

namespace {

// No battle holds more nations than there are nation slots, nor a nation more units than this:
// larger requests are callers' mistakes and must not reserve unbounded memory.
constexpr int kMaxNations = 47;
// Caps only the memory reserved up front; AddUnit can still grow a list past it.
constexpr int kMaxUnitCapacity = 4096;

}  // namespace

void T_HandOverUnit::SetResults(float newExperience, float newLifeShare, float newSecondValue) {
    experience = newExperience;
    lifeShare = newLifeShare;
    secondValue = newSecondValue;
}

int T_HandOverUnit::GetLevel() const { return static_cast<int>(experience * 0.01f); }

// The level before the gain sets the divisor: at experience 250 the level is 2, so a gain of 90
// adds 90 / 3 = 30 and gives 280. A negative gain is clamped to 0 and never lowers the experience.
void T_HandOverUnit::AddExperience(float gain) {
    // The clamps below let a NaN through; such a gain would wipe the record's experience.
    if (std::isnan(gain)) return;
    const int level = GetLevel();
    float divided = gain / static_cast<float>(1 + level);
    divided = std::clamp(divided, 0.0f, 100.0f);
    experience = std::clamp(experience + divided, 0.0f, 500.0f);
}

CNationData::CNationData(std::int32_t nationId, std::int32_t value, std::int32_t unitCapacity,
                         std::int32_t lastValue)
    : m_nationId(nationId), m_value(value), m_relations(kHandOverRelationCount, 3), m_lastValue(lastValue) {
    // Every relation starts at 3 except the nation's relation to itself, which is 0. An id outside
    // the 47 slots leaves them all at 3.
    if (nationId >= 0 && nationId < kHandOverRelationCount) m_relations[static_cast<std::size_t>(nationId)] = 0;
    if (unitCapacity > 0) m_units.reserve(static_cast<std::size_t>(std::min(unitCapacity, kMaxUnitCapacity)));
}

std::int32_t CNationData::GetRelation(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_relations.size()) return 4;
    return m_relations[static_cast<std::size_t>(index)];
}

void CNationData::SetRelation(int index, std::int32_t value) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_relations.size()) return;
    m_relations[static_cast<std::size_t>(index)] = value;
}

T_HandOverUnit* CNationData::GetItem(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_units.size()) return nullptr;
    return &m_units[static_cast<std::size_t>(index)];
}

CNationTable::Entries::iterator CNationTable::FindNation(std::int32_t id) {
    // Nation 7 matches its own entry or the first one above 7, whichever was added earlier; other
    // ids need an exact match.
    return std::find_if(m_entries.begin(), m_entries.end(), [id](const CNationData& entry) {
        return entry.GetNationId() == id || (id == kGenericNation && entry.GetNationId() > kGenericNation);
    });
}

CNationData* CNationTable::GetNation(std::int32_t id) {
    const auto found = FindNation(id);
    return found == m_entries.end() ? nullptr : &*found;
}

// Adding an entry may move the whole list, so pointers from GetNation must not be kept across this
// call.
void CNationTable::SetNation(std::int32_t id, std::int32_t value, std::int32_t unitCapacity, std::int32_t lastValue) {
    if (FindNation(id) != m_entries.end()) return;
    m_entries.emplace_back(id, value, unitCapacity, lastValue);
}

void CNationTable::SetRelation(std::int32_t nationA, std::int32_t nationB, std::int32_t value) {
    CNationData* a = GetNation(nationA);
    CNationData* b = GetNation(nationB);
    if (!a || !b) return;
    a->SetRelation(nationB, value);
    b->SetRelation(nationA, value);
}

void CNationTable::AddUnit(const T_HandOverUnitEntry& record) {
    CNationData* entry = GetNation(record.nationId);
    if (!entry) return;
    T_HandOverUnit unit;
    unit.unitType = record.unitType;
    unit.unitKind = record.unitKind;
    unit.experience = record.experience;
    unit.lifeShare = record.lifeShare;
    unit.secondValue = record.secondValue;
    unit.flag = record.flag;
    unit.id = record.id;
    unit.character = record.character;
    entry->AddUnit(unit);
}

int CNationTable::CountUnits() const {
    int count = 0;
    for (const CNationData& entry : m_entries) count += entry.GetUnitCount();
    return count;
}

void CNationTable::Reserve(int count) {
    if (count > 0) m_entries.reserve(static_cast<std::size_t>(std::min(count, kMaxNations)));
}

CMANRTSBattleData* CMANRTSBattleData::GetInstancePtr() {
    static CMANRTSBattleData instance;
    return &instance;
}

// Resets the result to "none yet" and drops the previous battle's nations. The count only sizes
// the reservation: 60 is logged and reserves 47, -1 is logged and reserves nothing.
void CMANRTSBattleData::Init(std::int32_t battleId, std::int32_t mapNumber, std::int32_t nationCount) {
    m_victoryDegree = 3;
    m_winningSide = -1;
    m_thirdResult = -1;
    m_clearedValue = 0;
    m_nations.Clear();
    m_battleId = battleId;
    m_mapNumber = mapNumber;
    if (nationCount < 0 || nationCount > kMaxNations)
        ZR_LOG(LOG_LEVEL_WARNING, "CMANRTSBattleData::Init", "Nation count %d outside 0..%d", nationCount, kMaxNations);
    m_nations.Reserve(nationCount);
}
