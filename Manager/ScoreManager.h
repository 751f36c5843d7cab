// The campaign's score history: once per turn twelve weighted items per playable nation, and a
// weighted event per nation for every battle it fought. The end-of-game statistics draw their
// graphs from it and it travels with the saved game.
#pragma once

#include <cstdint>
#include <vector>

#include "Serialization/Descriptor.h"
#include "Services/Singleton.h"

class CMANScoreManager : public CSerializable<CMANScoreManager>, public ISingleton<CMANScoreManager> {
public:
    static constexpr int kNations = 7;
    static constexpr int kItems = 12;
    static constexpr int kBattleEventKinds = 5;

    enum Item {
        kPotential = 0,
        kSpecificPotentialTerrain,
        kSpecificPotentialAir,
        kSpecificPotentialNaval,
        kTotalTerritories,
        kTerritoriesGained,
        kTotalTechnologies,
        kTechnologiesGained,
        kMoney,
        kBuildings,
        kDistrust,
        kPetroleum,
    };
    enum BattleEvent {
        kHeroicVictory = 0,
        kMajorVictory,
        kMinorVictory,
        kMinorDefeat,
        kMajorDefeat,
    };

    using Record = std::vector<float>;

    CMANScoreManager();
    ~CMANScoreManager();
    CMANScoreManager(const CMANScoreManager&) = delete;
    CMANScoreManager& operator=(const CMANScoreManager&) = delete;

    static CMANScoreManager* GetInstance() { return GetInstancePtr(); }

    // Seven empty record and event lists, no turn recorded.
    void Init();
    void Clear();
    // One record per nation from the factions as they stand now.
    void UpdateTurnScore();
    // The twelve weighted items of the nation; empty outside 0..6.
    Record ComputeTurnRecord(int nation) const;
    void AddBattleEvent(int kind, int nation);
    // A battle's result for both sides: the side the degree speaks for gets it, the other side
    // its mirror. Nations outside 0..6 are passed over.
    void AddBattleResult(int kind, const std::vector<int>& side, const std::vector<int>& otherSide);
    static int MirrorBattleEvent(int kind);
    // The event of an automatic battle's degree (12 heroic, 4 major and 6 minor victory, 8 minor
    // and 10 major defeat); -1 for an undecided battle.
    static int BattleEventOfDegree(int degree);

    // turn -1 is the last record; turn 0 answers 0 here (but not in GetRawItem).
    int GetWeightedItem(int item, int nation, int turn) const;
    float GetRawItem(int item, int nation, int turn) const;
    int SumItem(int item, int nation) const;
    int AverageItem(int item, int nation) const;
    int SumBattleEvents(int nation) const;
    int TotalScore(int nation) const;

    // After a load: seven nations, one twelve-item record per turn counted, seven event lists. The
    // queries stay safe on any state; this tells a damaged history from a played one.
    bool IsWellFormed() const;

    std::int32_t GetTurnCount() const { return m_turnCount; }
    const std::vector<std::vector<Record>>& GetTurnRecords() const { return m_turnRecords; }
    const std::vector<std::vector<float>>& GetBattleEvents() const { return m_battleEvents; }

    // The weight of an item or the value of a battle event, from the campaign constants.
    static float GetItemWeight(int item);
    static float GetBattleEventValue(int kind);
    static const char* GetItemLabel(int item);
    static const char* GetBattleEventLabel(int kind);

private:
    friend class CClassDescriptor<CMANScoreManager>;
    // Stored value of an item, or null when out of range or missing.
    const float* Stored(int item, int nation, int turn) const;

    std::int32_t m_turnCount = 0;
    std::vector<std::vector<Record>> m_turnRecords;
    std::vector<std::vector<float>> m_battleEvents;
};

ZR_DECLARE_CLASS_DESCRIPTION(CMANScoreManager);
