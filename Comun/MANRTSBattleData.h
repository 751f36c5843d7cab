// The one record through which the campaign and the battle layer exchange a battle: the map, the
// nations of both sides with their relations and battle units, and the result written back. The
// automatic resolution works on the same unit entries in place, so every reader of a result finds
// it here whichever way the battle was decided.
#pragma once

#include <cstdint>
#include <vector>

#include "Services/Singleton.h"

struct TRTSCharacter;

// Result degrees, told from the local player's side; the mission scripts know them by name.
enum EBattleResult : int {
    BATTLE_NO_RESULT = 3,
    BATTLE_MAJOR_VICTORY = 4,
    BATTLE_MINOR_VICTORY = 6,
    BATTLE_MINOR_DEFEAT = 8,
    BATTLE_MAJOR_DEFEAT = 10,
    BATTLE_HEROIC_VICTORY = 12,
};

// "BATTLE_MAJOR_VICTORY" and so on; null for a value that is no degree.
const char* GetBattleResultName(int degree);
// True for 3, 4, 6, 8, 10 and 12.
bool IsBattleResultDegree(int degree);

class CMANRTSBattleData : public ISingletonStatic<CMANRTSBattleData> {
public:
    static constexpr int kRelationCount = 47;
    // Campaign nations above this id share its entry.
    static constexpr std::int32_t kGenericNation = 7;

    // One battle unit.
    struct CUnitData {
        std::int32_t unitType = 0;      // battle unit type 0..42
        std::int32_t model = -1;        // unit id of the unit table; -1: an empty entry, no battle unit
        float experience = 0.0f;        // 0..500
        float life = 0.0f;              // 0..100
        float morale = 0.0f;            // 0..100
        bool transported = false;       // starts carried by another unit of the nation
        std::int32_t carrierIndex = 0;  // index of the carrier's (last) entry in the nation's units
        TRTSCharacter* character = nullptr;  // not owned; only a split unit's first entry has one
        // The battle unit made from this entry, kept at its creation so that the write-back pairs
        // them by id rather than by position; -1 when none was made.
        std::int32_t battleUnitId = -1;

        // Experience / 100, truncated: 0..5.
        int GetLevel() const { return static_cast<int>(experience * 0.01f); }
    };

    // One nation taking part.
    class CNationData {
    public:
        CNationData(std::int32_t nation, std::int32_t startPoint, std::int32_t unitReserve, std::int32_t fightingSide);

        std::int32_t nation = 0;
        std::int32_t startPoint = 0;
        std::vector<std::int32_t> relations;  // 47 values; 3 everywhere, 0 at the own index
        std::vector<CUnitData> units;
        std::int32_t fightingSide = 0;  // 1 attackers, 0 defenders

        // Null outside the unit list.
        CUnitData* GetItem(int index);
        const CUnitData* GetItem(int index) const;
        // 0 outside the relations.
        std::int32_t GetRelation(int index) const;
        // Ignored outside the relations.
        void SetRelation(int index, std::int32_t value);
        int GetUnitCount() const { return static_cast<int>(units.size()); }
    };

    CMANRTSBattleData() = default;
    ~CMANRTSBattleData() override = default;
    CMANRTSBattleData(const CMANRTSBattleData&) = delete;
    CMANRTSBattleData& operator=(const CMANRTSBattleData&) = delete;

    // No result, no nations; then the first value and the map, and room for the nations.
    void Init(float firstValue, std::int32_t mapNumber, std::int32_t nationCount);
    // Back to the state after construction: map -1, no result, no nations.
    void Reset();

    // Appends an entry when the lookup finds none; an existing entry is never replaced. A nation
    // id outside 0..46 (it indexes the relations) is refused with a log line.
    void AddNation(std::int32_t nation, std::int32_t startPoint, std::int32_t unitReserve, std::int32_t fightingSide);
    // The first entry of the nation; for the generic nation 7 the first of any nation above 7.
    CNationData* GetNation(std::int32_t nation);
    const CNationData* GetNation(std::int32_t nation) const;
    // Appends to the nation's units; dropped when the nation has no entry.
    void AddUnit(std::int32_t unitType, std::int32_t nation, std::int32_t model, float experience, float life,
                 float morale, bool transported, std::int32_t carrierIndex, TRTSCharacter* character);
    // Both directions, only when both nations have an entry.
    void SetRelation(std::int32_t nationA, std::int32_t nationB, std::int32_t value);
    // Unit entries over all nations, empty ones included.
    int CountUnits() const;

    float GetFirstValue() const { return m_firstValue; }
    std::int32_t GetMapNumber() const { return m_mapNumber; }
    void SetMapNumber(std::int32_t mapNumber) { m_mapNumber = mapNumber; }
    std::int32_t GetBattleTime() const { return m_battleTime; }
    void SetBattleTime(std::int32_t ms) { m_battleTime = ms; }
    std::int32_t GetVictoryDegree() const { return m_victoryDegree; }
    void SetVictoryDegree(std::int32_t degree) { m_victoryDegree = degree; }
    std::int32_t GetFightingSideWinner() const { return m_fightingSideWinner; }
    void SetFightingSideWinner(std::int32_t side) { m_fightingSideWinner = side; }
    std::int32_t GetHeroicSide() const { return m_heroicSide; }
    void SetHeroicSide(std::int32_t side) { m_heroicSide = side; }
    // The seed both global randomizers take when the battle loads, so that every peer and every
    // rerun of the battle draws alike; none until a writer sets one.
    void SetBattleSeed(std::uint32_t seed) {
        m_battleSeed = seed;
        m_hasBattleSeed = true;
    }
    bool HasBattleSeed() const { return m_hasBattleSeed; }
    std::uint32_t GetBattleSeed() const { return m_battleSeed; }
    // Degree, winner and heroic side together.
    void SetResult(std::int32_t degree, std::int32_t winner, std::int32_t heroicSide);

    std::vector<CNationData>& GetNationEntries() { return m_nationEntries; }
    const std::vector<CNationData>& GetNationEntries() const { return m_nationEntries; }
    int GetNationCount() const { return static_cast<int>(m_nationEntries.size()); }

    // The record's nation of a campaign nation id: ids above 7 share entry 7.
    static std::int32_t BattleNationOf(std::int32_t campaignNation) {
        return campaignNation < kGenericNation ? campaignNation : kGenericNation;
    }

private:
    std::vector<CNationData>::iterator FindNation(std::int32_t nation);

    float m_firstValue = 0.0f;  // written, never read
    std::int32_t m_mapNumber = -1;
    std::int32_t m_battleTime = 0;
    std::int32_t m_victoryDegree = BATTLE_NO_RESULT;
    std::int32_t m_fightingSideWinner = -1;
    std::int32_t m_heroicSide = -1;
    std::vector<CNationData> m_nationEntries;
    std::uint32_t m_battleSeed = 0;
    bool m_hasBattleSeed = false;
};
