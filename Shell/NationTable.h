// The record handed between the campaign and a battle: the battle's identity, its result and, per
// nation taking part, the relations to every other nation and the units it brings.
#pragma once

#include <cstdint>
#include <vector>

constexpr int kHandOverRelationCount = 47;
// The generic nation: looking it up finds the first entry of a non-playable nation.
constexpr std::int32_t kGenericNation = 7;

// One campaign unit in the battle; the battle writes its results back into it.
struct T_HandOverUnit {
    std::int32_t unitType = 0;
    std::int32_t unitKind = 0;
    float experience = 0.0f;  // 0..500
    float lifeShare = 0.0f;   // at most 100
    float secondValue = 0.0f;  // 0..100
    bool flag = false;
    std::int32_t id = 0;
    void* character = nullptr;  // the unit's character, null when none

    void SetResults(float newExperience, float newLifeShare, float newSecondValue);
    // Experience / 100, truncated: 0 to 5.
    int GetLevel() const;
    // The gain shrinks with the level and is held within 0..100; experience stays within 0..500.
    void AddExperience(float gain);
};

// What CNationTable::AddUnit takes: the unit record with the nation it belongs to.
struct T_HandOverUnitEntry {
    std::int32_t unitType = 0;
    std::int32_t nationId = 0;
    std::int32_t unitKind = 0;
    float experience = 0.0f;
    float lifeShare = 0.0f;
    float secondValue = 0.0f;
    bool flag = false;
    std::int32_t id = 0;
    void* character = nullptr;
};

class CNationData {
public:
    CNationData(std::int32_t nationId, std::int32_t value, std::int32_t unitCapacity, std::int32_t lastValue);

    std::int32_t GetNationId() const { return m_nationId; }
    std::int32_t GetValue() const { return m_value; }
    std::int32_t GetLastValue() const { return m_lastValue; }
    // 4 outside the relations.
    std::int32_t GetRelation(int index) const;
    void SetRelation(int index, std::int32_t value);
    // Null outside the unit list.
    T_HandOverUnit* GetItem(int index);
    int GetUnitCount() const { return static_cast<int>(m_units.size()); }
    void AddUnit(const T_HandOverUnit& unit) { m_units.push_back(unit); }

private:
    std::int32_t m_nationId;
    std::int32_t m_value;
    std::vector<std::int32_t> m_relations;
    std::vector<T_HandOverUnit> m_units;
    std::int32_t m_lastValue;
};

class CNationTable {
public:
    using Entries = std::vector<CNationData>;

    // The first entry of the nation (for the generic nation 7: of any nation above 7), or end().
    Entries::iterator FindNation(std::int32_t id);
    Entries::iterator end() { return m_entries.end(); }
    CNationData* GetNation(std::int32_t id);
    // Adds an entry when the nation has none; an existing entry keeps its values.
    void SetNation(std::int32_t id, std::int32_t value, std::int32_t unitCapacity, std::int32_t lastValue);
    // Both directions, only when both nations have an entry.
    void SetRelation(std::int32_t nationA, std::int32_t nationB, std::int32_t value);
    // Appends to the entry of the record's nation; nothing without one.
    void AddUnit(const T_HandOverUnitEntry& record);
    int CountUnits() const;

    void Clear() { m_entries.clear(); }
    void Reserve(int count);
    int GetCount() const { return static_cast<int>(m_entries.size()); }

private:
    Entries m_entries;
};

class CMANRTSBattleData {
public:
    static CMANRTSBattleData* GetInstancePtr();

    void Init(std::int32_t battleId, std::int32_t mapNumber, std::int32_t nationCount);

    std::int32_t GetBattleId() const { return m_battleId; }
    std::int32_t GetMapNumber() const { return m_mapNumber; }
    void SetMapNumber(std::int32_t mapNumber) { m_mapNumber = mapNumber; }
    std::int32_t GetClearedValue() const { return m_clearedValue; }
    std::int32_t GetVictoryDegree() const { return m_victoryDegree; }
    void SetVictoryDegree(std::int32_t degree) { m_victoryDegree = degree; }
    std::int32_t GetWinningSide() const { return m_winningSide; }
    void SetWinningSide(std::int32_t side) { m_winningSide = side; }
    std::int32_t GetThirdResult() const { return m_thirdResult; }
    CNationTable& GetNationTable() { return m_nations; }

private:
    std::int32_t m_battleId = 0;
    std::int32_t m_mapNumber = 0;
    std::int32_t m_clearedValue = 0;
    std::int32_t m_victoryDegree = 3;  // 3: no result
    std::int32_t m_winningSide = -1;
    std::int32_t m_thirdResult = -1;
    CNationTable m_nations;
};
