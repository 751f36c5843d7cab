// The campaign AI's world state: one AI record per nation, each with the nation's treaty manager.
// Only the treaty managers' recent proposals are saved; everything else the campaign AI rebuilds
// from the campaign after a load. This is the least form the campaign rules and the saved games
// need; the campaign AI fills in the influence maps, resources and budgets.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Serialization/Descriptor.h"

class CMANFaction;

namespace AI {

// A nation's treaty bookkeeping: the proposals a computer faction put to the local player lately,
// so that the same proposal is not repeated turn after turn.
class CMANAITreatyManager : public CSerializable<CMANAITreatyManager> {
public:
    // Proposals stay remembered this many turns.
    static constexpr std::int32_t kMemoryTurns = 5;

    // One proposal put to the local player: who made it, the kind of its first clause (a treaty
    // kind 0..23, saved as an enumeration) and the turn number it was made in.
    class TreatyProposal : public CSerializable<TreatyProposal> {
    public:
        TreatyProposal() = default;
        TreatyProposal(CMANFaction* who, std::int32_t what, std::int32_t when) : proposer(who), kind(what), turn(when) {}
        CMANFaction* proposer = nullptr;
        std::int32_t kind = 0;
        std::int32_t turn = 0;
    };

    CMANAITreatyManager() = default;
    explicit CMANAITreatyManager(CMANFaction* faction) : m_faction(faction) {}

    CMANFaction* GetFaction() const { return m_faction; }
    void SetFaction(CMANFaction* faction) { m_faction = faction; }

    // Forgets proposals 5 or more turns old; true when a younger one with the same proposer and
    // kind is still remembered (the new one is then refused at once), otherwise remembers the new
    // one and answers false.
    bool RememberProposal(CMANFaction* proposer, std::int32_t kind, std::int32_t currentTurn);

    const std::vector<TreatyProposal>& GetRecentProposals() const { return m_recentProposals; }
    void ClearProposals() { m_recentProposals.clear(); }

private:
    friend class CClassDescriptor<CMANAITreatyManager>;

    CMANFaction* m_faction = nullptr;
    std::vector<TreatyProposal> m_recentProposals;
};

// What a faction means to spend this turn, worked out from its credits, its territories and how
// strong its armies stand there: 0 level when nothing is left over the reserve; 1 puts units
// first, 3 research, 2 is in between.
struct CMANFactionBudget {
    float unitsInvestment = 0.0f;
    float buildingsInvestment = 0.0f;
    float researchInvestment = 0.0f;
    float desirableReserve = 0.0f;
    int investmentLevel = 0;
};

// The campaign AI's record of one nation.
class CMANFactionAIData : public CSerializable<CMANFactionAIData> {
public:
    static constexpr int kTerritoryCount = 601;
    enum InfluenceMap { INF_MAP_COMBINED = 0, INF_MAP_MY_ARMY = 1, INF_MAP_ENEMYS_ARMY = 2, INF_MAP_COUNT = 3 };

    explicit CMANFactionAIData(int nation = -1, CMANFaction* faction = nullptr);

    int GetNation() const { return m_nation; }
    CMANFaction* GetFaction() const { return m_faction; }
    void SetFaction(CMANFaction* faction);

    CMANAITreatyManager& GetTreatyManager() { return m_treatyManager; }
    const CMANAITreatyManager& GetTreatyManager() const { return m_treatyManager; }

    // 0 for an id outside 0..600.
    float GetInfluence(InfluenceMap map, int territoryId) const;
    void SetInfluence(InfluenceMap map, int territoryId, float value);
    void ClearInfluence();

    // The per-turn refresh: the budget is worked out again; the treaty manager is left as it is
    // (loaded proposals keep blocking).
    void Update();
    void ComputeBudget();
    const CMANFactionBudget& GetBudget() const { return m_budget; }

private:
    friend class CClassDescriptor<CMANFactionAIData>;

    int m_nation = -1;
    CMANFaction* m_faction = nullptr;
    CMANAITreatyManager m_treatyManager;
    std::array<std::vector<float>, INF_MAP_COUNT> m_influence;
    CMANFactionBudget m_budget;
};

// The global world state of the campaign AI: slot i holds the AI record of nation i.
class CMANWorldState : public CSerializable<CMANWorldState> {
public:
    static constexpr int kNationCount = 47;

    CMANWorldState();
    ~CMANWorldState() override;
    CMANWorldState(const CMANWorldState&) = delete;
    CMANWorldState& operator=(const CMANWorldState&) = delete;

    // The global object.
    static CMANWorldState& Get();

    // 47 fresh records (no faction bound, no proposals) and no selected faction.
    void Reset();
    // 47 empty slots; CreateFactionAIData fills them.
    void ResetFactionSlots();
    // The record of the nation, made when its slot is empty; its faction is (re)bound. Null for a
    // nation outside 0..46.
    CMANFactionAIData* CreateFactionAIData(int nation, CMANFaction* faction);
    // Null for an empty slot or a nation outside 0..46.
    CMANFactionAIData* GetFactionAIData(int nation) const;
    int GetSlotCount() const { return static_cast<int>(m_factionData.size()); }
    const std::vector<CMANFactionAIData*>& GetFactionSlots() const { return m_factionData; }

    // Always true in this form: nothing is computed in the background.
    bool IsReady() const { return true; }
    // Refreshes every record (after a load and once a turn).
    void UpdateFactions();
    // An army left the territory: its potential no longer counts in the army influence maps.
    void RemoveArmyInfluence(int territoryId, float potential);
    // An army of the nation stands in the territory: its own map and every other nation's enemy
    // map count its potential.
    void AddArmyInfluence(int nation, int territoryId, float potential);

    // The nation whose AI is being run, -1 for none.
    int GetSelectedFaction() const { return m_selectedFaction; }
    void SetSelectedFaction(int nation) { m_selectedFaction = nation; }

private:
    friend class CClassDescriptor<CMANWorldState>;

    void DeleteRecords();

    std::vector<CMANFactionAIData*> m_factionData;
    int m_selectedFaction = -1;
};

}  // namespace AI

ZR_DECLARE_CLASS_DESCRIPTION(AI::CMANAITreatyManager::TreatyProposal);
ZR_DECLARE_CLASS_DESCRIPTION(AI::CMANAITreatyManager);
ZR_DECLARE_CLASS_DESCRIPTION(AI::CMANFactionAIData);
ZR_DECLARE_CLASS_DESCRIPTION(AI::CMANWorldState);
