/*
 * Fills, searches and clears the battle record. Init or Reset empties it, AddNation then makes the
 * entries, and AddUnit and SetRelation find those entries by nation id and do nothing when one is
 * missing. The nation id has two uses: it is the key of the lookup and the index into every
 * entry's relations. The battle seed belongs to the same record, is dropped with the nations, and
 * is settled at the latest when the randomizers are seeded.
 */
#include "Comun/MANRTSBattleData.h"

#include <algorithm>

#include "Comun/Randomizer.h"
#include "Config/Config.h"
#include "Services/Log.h"

namespace {

// No nation brings more battle units than this; a larger reserve is a caller's mistake and must
// not reserve unbounded memory.
constexpr std::int32_t kMaxUnitReserve = 4096;

}  // namespace

// This switch is also the list of valid degrees, since IsBattleResultDegree only tests for a null
// name. The degrees have gaps: 5 gives null.
const char* GetBattleResultName(int degree) {
    switch (degree) {
        case BATTLE_NO_RESULT: return "BATTLE_NO_RESULT";
        case BATTLE_MAJOR_VICTORY: return "BATTLE_MAJOR_VICTORY";
        case BATTLE_MINOR_VICTORY: return "BATTLE_MINOR_VICTORY";
        case BATTLE_MINOR_DEFEAT: return "BATTLE_MINOR_DEFEAT";
        case BATTLE_MAJOR_DEFEAT: return "BATTLE_MAJOR_DEFEAT";
        case BATTLE_HEROIC_VICTORY: return "BATTLE_HEROIC_VICTORY";
        default: return nullptr;
    }
}

bool IsBattleResultDegree(int degree) { return GetBattleResultName(degree) != nullptr; }

// The parentheses matter for relations: they make 47 values of 3, where braces would make a list
// of the two numbers 47 and 3.
CMANRTSBattleData::CNationData::CNationData(std::int32_t nationId, std::int32_t start, std::int32_t unitReserve,
                                            std::int32_t side)
    : nation(nationId), startPoint(start), relations(kRelationCount, 3), fightingSide(side) {
    if (nationId >= 0 && nationId < kRelationCount) relations[static_cast<std::size_t>(nationId)] = 0;
    // The reserve only saves reallocations and sets no limit, so units may still grow past it.
    if (unitReserve > 0) units.reserve(static_cast<std::size_t>(std::min(unitReserve, kMaxUnitReserve)));
}

// The pointer goes straight into the vector, so a later push to units can leave it dangling.
CMANRTSBattleData::CUnitData* CMANRTSBattleData::CNationData::GetItem(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= units.size()) return nullptr;
    return &units[static_cast<std::size_t>(index)];
}

const CMANRTSBattleData::CUnitData* CMANRTSBattleData::CNationData::GetItem(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= units.size()) return nullptr;
    return &units[static_cast<std::size_t>(index)];
}

std::int32_t CMANRTSBattleData::CNationData::GetRelation(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= relations.size()) return 0;
    return relations[static_cast<std::size_t>(index)];
}

void CMANRTSBattleData::CNationData::SetRelation(int index, std::int32_t value) {
    if (index < 0 || static_cast<std::size_t>(index) >= relations.size()) return;
    relations[static_cast<std::size_t>(index)] = value;
}

// Everything is emptied before the count is checked. With a refused count the record is therefore
// still usable, with the map set and no nations; only the reservation is left out. A seed set
// before this call is lost.
void CMANRTSBattleData::Init(float firstValue, std::int32_t mapNumber, std::int32_t nationCount) {
    m_victoryDegree = BATTLE_NO_RESULT;
    m_fightingSideWinner = -1;
    m_heroicSide = -1;
    m_battleTime = 0;
    m_nationEntries.clear();
    m_battleSeed = 0;
    m_hasBattleSeed = false;
    m_firstValue = firstValue;
    m_mapNumber = mapNumber;
    if (nationCount < 0 || nationCount > kRelationCount) {
        ZR_LOG(LOG_LEVEL_WARNING, "CMANRTSBattleData::Init", "Nation count %d outside 0..%d", nationCount,
               kRelationCount);
        return;
    }
    m_nationEntries.reserve(static_cast<std::size_t>(nationCount));
}

void CMANRTSBattleData::Reset() {
    m_firstValue = 0.0f;
    m_mapNumber = -1;
    m_battleTime = 0;
    m_victoryDegree = BATTLE_NO_RESULT;
    m_fightingSideWinner = -1;
    m_heroicSide = -1;
    m_nationEntries.clear();
    m_battleSeed = 0;
    m_hasBattleSeed = false;
}

std::vector<CMANRTSBattleData::CNationData>::iterator CMANRTSBattleData::FindNation(std::int32_t nation) {
    return std::find_if(m_nationEntries.begin(), m_nationEntries.end(), [nation](const CNationData& entry) {
        // Only a search for 7 is widened: it takes the first entry of 7 or above, whichever was
        // added first. A search for 9 matches 9 alone and does not fall back to entry 7.
        return entry.nation == nation || (nation == kGenericNation && entry.nation > kGenericNation);
    });
}

void CMANRTSBattleData::AddNation(std::int32_t nation, std::int32_t startPoint, std::int32_t unitReserve,
                                  std::int32_t fightingSide) {
    // The id indexes every entry's relations.
    if (nation < 0 || nation >= kRelationCount) {
        ZR_LOG(LOG_LEVEL_WARNING, "CMANRTSBattleData::AddNation", "Nation %d outside 0..%d refused", nation,
               kRelationCount - 1);
        return;
    }
    // The widened lookup counts here too: with nation 9 present, adding 7 does nothing, while with
    // 7 present, adding 9 appends a second entry.
    if (FindNation(nation) != m_nationEntries.end()) return;
    // Growing past the room reserved in Init moves the entries, so pointers from GetNation do not
    // outlive this call for certain.
    m_nationEntries.emplace_back(nation, startPoint, unitReserve, fightingSide);
}

CMANRTSBattleData::CNationData* CMANRTSBattleData::GetNation(std::int32_t nation) {
    const auto found = FindNation(nation);
    return found == m_nationEntries.end() ? nullptr : &*found;
}

const CMANRTSBattleData::CNationData* CMANRTSBattleData::GetNation(std::int32_t nation) const {
    // The cast only reaches the shared lookup, which changes nothing, and the result is const
    // again for the caller.
    return const_cast<CMANRTSBattleData*>(this)->GetNation(nation);
}

void CMANRTSBattleData::AddUnit(std::int32_t unitType, std::int32_t nation, std::int32_t model, float experience,
                                float life, float morale, bool transported, std::int32_t carrierIndex,
                                TRTSCharacter* character) {
    CNationData* entry = GetNation(nation);
    if (!entry) return;
    CUnitData unit;
    unit.unitType = unitType;
    unit.model = model;
    unit.experience = experience;
    unit.life = life;
    unit.morale = morale;
    unit.transported = transported;
    unit.carrierIndex = carrierIndex;
    unit.character = character;
    // The entry is a copy, and its battleUnitId is still -1 at this point.
    entry->units.push_back(unit);
}

void CMANRTSBattleData::SetRelation(std::int32_t nationA, std::int32_t nationB, std::int32_t value) {
    CNationData* a = GetNation(nationA);
    CNationData* b = GetNation(nationB);
    if (!a || !b) return;
    // Both entries were found before either is written, so a relation is never set in one
    // direction only.
    a->SetRelation(nationB, value);
    b->SetRelation(nationA, value);
}

std::uint32_t CMANRTSBattleData::SeedBattleRandomizers() {
    if (!m_hasBattleSeed) {
        // A seed from the configuration makes a direct battle repeat itself; the game
        // randomizer's state at this point depends on how many frames the menus drew. A missing
        // key reads as -1 and, like 0, draws one: a battle never repeats unless asked to.
        const std::int32_t fixed = C_Config::GetInstancePtr()->BATTLE_SEED;
        // Stored through SetBattleSeed, so a second call finds a seed and reuses it instead of
        // drawing again. A configured 1234 is taken as it is; -1 or 0 takes the value of Mix.
        SetBattleSeed(fixed > 0 ? static_cast<std::uint32_t>(fixed) : GetGameRandomizer().Mix());
        ZR_LOG(LOG_LEVEL_WARNING, "CMANRTSBattleData::SeedBattleRandomizers", "Batalla sin semilla: se usa %u",
               m_battleSeed);
    }
    SeedRandomGenerators(m_battleSeed);
    ZR_LOG(LOG_LEVEL_NORMAL, "CMANRTSBattleData::SeedBattleRandomizers", "Semilla de la batalla %u", m_battleSeed);
    return m_battleSeed;
}

int CMANRTSBattleData::CountUnits() const {
    int count = 0;
    for (const CNationData& entry : m_nationEntries) count += entry.GetUnitCount();
    return count;
}

// Stores the three values unchecked; a degree that IsBattleResultDegree would reject is kept as
// well.
void CMANRTSBattleData::SetResult(std::int32_t degree, std::int32_t winner, std::int32_t heroicSide) {
    m_victoryDegree = degree;
    m_fightingSideWinner = winner;
    m_heroicSide = heroicSide;
}
