// One campaign faction (a nation 0..46): credits, territories, relations, technologies and raw
// materials as plain fields. Least form until the factions-and-armies issue.
#pragma once

#include <array>
#include <vector>

class C_MANTerritory;

class CMANFaction {
public:
    static constexpr int kNationCount = 47;
    static constexpr int kTechnologyCount = 41;
    static constexpr int kRawMaterialCount = 15;
    static constexpr int kBuildingKindCount = 30;
    static constexpr int kRawMaterialPetroleum = 9;
    // No relation listed towards a nation.
    static constexpr int kNoRelation = -1;

    explicit CMANFaction(int nation);

    int GetNation() const { return m_nation; }
    // Below 7 for the seven playable nations.
    int GetNationKind() const { return m_nation; }
    bool IsDefeated() const { return m_defeated; }
    void SetDefeated(bool defeated) { m_defeated = defeated; }
    bool IsControledByOnePlayer() const { return m_controledByPlayer; }
    void SetControledByOnePlayer(bool byPlayer) { m_controledByPlayer = byPlayer; }
    bool IsMultiplayerActive() const { return false; }

    float GetCredits() const { return m_credits; }
    void AddCredits(float amount) { m_credits += amount; }
    float* GetRepairExpenses() { return &m_repairExpenses; }
    float* GetUpgradeExpenses() { return &m_upgradeExpenses; }

    // Relation state 0..3 towards a nation, kNoRelation when none is listed; nations outside
    // 0..46 have none and are not stored.
    int GetRelationState(int nation) const;
    void SetRelationState(int nation, int state);
    bool IsFactionStatus3With(int nation) const { return GetRelationState(nation) == 3; }
    // Whether a treaty of this faction lets the nation pass.
    bool HasTreatyWith(int nation) const;
    void SetTreatyWith(int nation, bool treaty);

    bool HasTechnology(int technology) const;
    void SetTechnology(int technology, bool held);
    bool HasRawMaterial(int rawMaterial) const;
    float GetRawMaterialAmount(int rawMaterial) const;
    void SetRawMaterialAmount(int rawMaterial, float amount);

    // The territories the faction owns, in the order they were added; no duplicates.
    const std::vector<C_MANTerritory*>& GetTerritories() const { return m_territories; }
    int GetNumTerritories() const { return static_cast<int>(m_territories.size()); }
    void AddTerritory(C_MANTerritory* territory);
    void RemoveTerritory(C_MANTerritory* territory);
    bool HasTerritory(const C_MANTerritory* territory) const;

    // Count of buildings of each kind 0..29 the faction has; kinds outside are ignored.
    int GetBuildingCount(int kind) const;
    void AddBuildingCount(int kind, int delta);

    // The two per-turn sorted lists of values (unique).
    void UpdateTurnTerritoryListA(int value);
    void UpdateTurnTerritoryListB(int value);
    bool IsInTurnTerritoryListA(int value) const;
    bool IsInTurnTerritoryListB(int value) const;
    void ClearTurnTerritoryLists();

private:
    int m_nation;
    bool m_defeated = false;
    bool m_controledByPlayer = false;
    float m_credits = 0.0f;
    float m_repairExpenses = 0.0f;
    float m_upgradeExpenses = 0.0f;
    std::array<int, kNationCount> m_relations;
    std::array<bool, kNationCount> m_treaties{};
    std::array<bool, kTechnologyCount> m_technologies{};
    std::array<float, kRawMaterialCount> m_rawMaterials{};
    std::array<int, kBuildingKindCount> m_buildingCounts{};
    std::vector<C_MANTerritory*> m_territories;
    std::vector<int> m_turnListA;
    std::vector<int> m_turnListB;
};
