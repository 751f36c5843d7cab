// The campaign AI's world state: one AI record per nation with the nation's army influence maps,
// its pool of army resources, its budget and its treaty AI. Only the treaty managers' recent
// proposals are saved; everything else the campaign AI rebuilds from the campaign after a load.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Ai/AIResource.h"
#include "Serialization/Descriptor.h"

class CMANArmy;
class CMANFaction;
class C_MANTerritory;

namespace AI {

class CMANAITreatyManager;

// One clause of a treaty the campaign AI makes: what is given or asked, the raw material,
// technology or territory it names (-1 for none), its amount (-1 for none), the second amount the
// loan price reads, and the last field (always -1 here).
struct TreatyClause {
    std::int32_t kind = 0;
    std::int32_t item = -1;
    float amount = -1.0f;
    float secondAmount = -1.0f;
    std::int32_t last = -1;
};

// A treaty a computer faction puts together during its turn and proposes at the end of it.
class CMANAITreaty {
public:
    enum diplomatic_trading_action {
        MONEY = 0,
        LOAN = 1,
        PETROLEUM = 3,
        RAW_MATERIAL = 4,
        TECHNOLOGY = 5,
        WAR_DECLARATION = 7,
        PEACE_DECLARATION = 8,
        GRANT_TERRITORY = 11,
        TRUCE = 12,
        RIGHT_PASS = 13,
        NON_AGRESSION = 14,
        NON_USE_ATOMIC_BOMB = 18,
        GLOBAL_ALLIANCE = 19,
        GLOBAL_ALLIANCE_CANCELATION = 20,
        RIGHT_PASS_CANCELATION = 21,
    };
    enum State { kNew = 0, kReady = 1, kWaiting = 2, kAccepted = 3, kRejected = 4 };

    CMANAITreaty(CMANFaction* proposer, CMANFaction* receiver) : m_proposer(proposer), m_receiver(receiver) {}

    // The clause operations: true appends to the demands, false to the offers.
    void AddMoney(float amount, bool demand) { Add({MONEY, -1, amount, 0.0f, -1}, demand); }
    void AddLoan(float amount, bool demand) { Add({LOAN, -1, amount, 0.0f, -1}, demand); }
    void AddPetroleum(float amount, bool demand) { Add({PETROLEUM, -1, amount, 0.0f, -1}, demand); }
    void AddRawMaterial(int rawMaterial, bool demand) { Add({RAW_MATERIAL, rawMaterial, -1.0f, -1.0f, -1}, demand); }
    void AddTechnology(int technology, bool demand) { Add({TECHNOLOGY, technology, -1.0f, -1.0f, -1}, demand); }
    void AddTerritory(int territory, bool demand) { Add({GRANT_TERRITORY, territory, -1.0f, -1.0f, -1}, demand); }
    void AddDiplomaticAction(int kind, bool demand) { Add({kind, -1, -1.0f, 0.0f, -1}, demand); }

    CMANFaction* GetProposer() const { return m_proposer; }
    CMANFaction* GetReceiver() const { return m_receiver; }
    void SetReceiver(CMANFaction* receiver) { m_receiver = receiver; }
    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }
    const std::vector<TreatyClause>& GetDemands() const { return m_demands; }
    const std::vector<TreatyClause>& GetOffers() const { return m_offers; }
    void ClearOffers() { m_offers.clear(); }

private:
    void Add(const TreatyClause& clause, bool demand) { (demand ? m_demands : m_offers).push_back(clause); }

    CMANFaction* m_proposer = nullptr;
    CMANFaction* m_receiver = nullptr;
    int m_state = kNew;
    std::vector<TreatyClause> m_demands;
    std::vector<TreatyClause> m_offers;
};

// How the treaty AI reaches the diplomacy window and the diplomacy rules. The campaign's own
// default puts treaties into effect through the factions; the interface installs one that opens
// the window for the local player.
class IMANTreatyDiplomacy {
public:
    virtual ~IMANTreatyDiplomacy() = default;
    // The negotiation screen or one of its trading dialogs is shown.
    virtual bool IsNegotiationShown() const;
    // A treaty whose first demand acts at once (or that demands nothing) takes effect.
    virtual void PutIntoEffect(CMANAITreaty& treaty);
    // A proposal to the local player: true when the window shows it (the player answers later);
    // the default hands it to the negotiation, which refuses while no window can show it.
    virtual bool ProposeToPlayer(CMANAITreaty& treaty);
    // A proposal to a nation the AI or a remote player controls: true when accepted (the clauses
    // are then carried out).
    virtual bool Settle(CMANAITreaty& treaty);

    static IMANTreatyDiplomacy& Get();
    // Null restores the default. Not owned.
    static void Set(IMANTreatyDiplomacy* diplomacy);
};

// Carries out an agreed treaty through the negotiation's executors: the first is side 0, the
// second side 1; each list holds what its side gives.
void ExecuteTreaty(CMANFaction* first, CMANFaction* second, const std::vector<TreatyClause>& firstGives,
                   const std::vector<TreatyClause>& secondGives);
// The diplomacy rules the treaty AI weighs treaties by; the default asks the factions.
class IMANTreatyRules {
public:
    virtual ~IMANTreatyRules() = default;
    // Whether the proposer admits the first demand (receiver may be null).
    virtual bool AdmitsDemand(CMANFaction& proposer, const CMANFaction* receiver, const TreatyClause& first) const;
    // Candidate receivers for a demand without one, best first.
    virtual std::vector<int> Candidates(CMANFaction& proposer, int kind, float value) const;
    // What the clause is worth between nations x and y (0 for kinds without a value).
    virtual float Value(const TreatyClause& clause, int x, int y) const;
    virtual bool CheckClause(int a, int b, int kind, float value) const;
    // The territory the proposer would give, -1 for none.
    virtual int TerritoryToGive(const CMANFaction& proposer) const;

    static IMANTreatyRules& Get();
    // Null restores the default. Not owned.
    static void Set(IMANTreatyRules* rules);
};

// A nation's treaty AI: the treaties its scripts made this turn, worked off one per step at the
// end of the turn, and the proposals it put to the local player lately, so that the same proposal
// is not repeated turn after turn.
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
    ~CMANAITreatyManager() override;
    CMANAITreatyManager(const CMANAITreatyManager&) = delete;
    CMANAITreatyManager& operator=(const CMANAITreatyManager&) = delete;

    CMANFaction* GetFaction() const { return m_faction; }
    void SetFaction(CMANFaction* faction) { m_faction = faction; }

    // A new treaty of the proposer (null for a null proposer), without or with its receiver.
    CMANAITreaty* CreateTreaty(CMANFaction* proposer);
    CMANAITreaty* CreateTreatyForFaction(CMANFaction* proposer, int nation);

    // One step: completes the new treaties and proposes at most one. True when nothing is left
    // to propose and no answer is awaited.
    bool ProcessTreaties();
    void PrepareTreaty(CMANAITreaty& treaty);
    void ProposeTreaty(CMANAITreaty& treaty);
    bool WasProposedRecently(const CMANAITreaty& treaty);
    // Whether this manager's faction takes the proposer's offers for its demands. Clauses out of
    // range (kind, item, a non-finite or negative amount) make the proposal unacceptable.
    bool IsTreatyAcceptable(const std::vector<TreatyClause>& offers, const std::vector<TreatyClause>& demands,
                            CMANFaction* proposer) const;
    // The player answered: the first treaty waiting becomes accepted or rejected.
    void AcceptPendingTreaty();
    void RejectPendingTreaty();

    // What a clause is worth between nations x and y (0 for kinds without a value).
    static float ClauseValue(const TreatyClause& clause, int x, int y);
    static bool IsClauseInRange(const TreatyClause& clause);

    // Forgets proposals 5 or more turns old; true when a younger one with the same proposer and
    // kind is still remembered (the new one is then refused at once), otherwise remembers the new
    // one and answers false.
    bool RememberProposal(CMANFaction* proposer, std::int32_t kind, std::int32_t currentTurn);

    const std::vector<TreatyProposal>& GetRecentProposals() const { return m_recentProposals; }
    void ClearProposals() { m_recentProposals.clear(); }
    const std::vector<std::unique_ptr<CMANAITreaty>>& GetTreaties() const { return m_treaties; }
    // Treaties that reached a final state are of no further use.
    void DropFinishedTreaties();

private:
    friend class CClassDescriptor<CMANAITreatyManager>;

    CMANFaction* m_faction = nullptr;
    std::vector<std::unique_ptr<CMANAITreaty>> m_treaties;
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

    float GetTurnUnitsMilitaryInvestment() const { return unitsInvestment; }
    float GetTurnBuildingsMilitaryInvestment() const { return buildingsInvestment; }
    float GetTurnResearchInvestment() const { return researchInvestment; }
    float GetTurnDesirableReserve() const { return desirableReserve; }
    int GetInvestmentLevel() const { return investmentLevel; }
};

// The resource that stands for one campaign army in its faction's pool.
class CMANArmyAIResource : public AIResource {
public:
    explicit CMANArmyAIResource(const std::weak_ptr<CMANArmy>& army);
    // Against a valid resource: the same army; against a retired one: this one holds no army.
    bool Equals(const AIResource& other) const override;
    // Null once the resource was removed.
    CMANArmy* GetResourceData() const { return m_valid ? m_army : nullptr; }
    CMANArmy* GetArmy() const { return m_army; }
    // The waypoints of the last route found to the target of a free-army query.
    int GetPathLength() const { return m_pathLength; }
    void SetPathLength(int length) { m_pathLength = length; }

private:
    CMANArmy* m_army = nullptr;
    int m_pathLength = 0;
};

enum { MAN_ARMY_AI_RESOURCE = 0 };

void AddArmyAIResource(AIResourceManager& pool, const std::weak_ptr<CMANArmy>& army);
bool RemoveArmyAIResource(AIResourceManager& pool, const std::weak_ptr<CMANArmy>& army);

// The campaign AI's record of one nation.
class CMANFactionAIData : public CSerializable<CMANFactionAIData> {
public:
    static constexpr int kTerritoryCount = 601;
    enum MANInfluenceMapType { INF_MAP_MY_ARMY = 0, INF_MAP_ENEMYS_ARMY = 1, INF_MAP_COMBINED = 2, INF_MAP_COUNT = 3 };

    // Army strength spread over the territories, index = territory id.
    struct InfluenceMap {
        InfluenceMap();
        // The value at the territory, half at its neighbours, an eighth one step further and so
        // on, while the share is 0.25 or more.
        void Propagate(int territory, float value);
        // This map becomes a - b; nothing when the sizes differ.
        void SetDifference(const InfluenceMap& a, const InfluenceMap& b);

        std::vector<float> values;
        float minimum;
        float maximum;
    };

    struct TerrytoryInfluence {
        C_MANTerritory* m_territory = nullptr;
        float m_influence = 0.0f;
    };

    explicit CMANFactionAIData(int nation = -1, CMANFaction* faction = nullptr);
    ~CMANFactionAIData() override;
    CMANFactionAIData(const CMANFactionAIData&) = delete;
    CMANFactionAIData& operator=(const CMANFactionAIData&) = delete;

    int GetNation() const { return m_nation; }
    CMANFaction* GetFaction() const { return m_faction; }
    void SetFaction(CMANFaction* faction);

    CMANAITreatyManager& GetTreatyManager() { return m_treatyManager; }
    const CMANAITreatyManager& GetTreatyManager() const { return m_treatyManager; }
    AIResourceManager& GetResourcePool() { return m_resources; }
    const AIResourceManager& GetResourcePool() const { return m_resources; }

    // 0 for an id outside 0..600.
    float GetInfluence(MANInfluenceMapType map, int territoryId) const;
    void SetInfluence(MANInfluenceMapType map, int territoryId, float value);
    const InfluenceMap& GetMap(MANInfluenceMapType map) const { return m_maps[map]; }
    InfluenceMap& GetMap(MANInfluenceMapType map) { return m_maps[map]; }
    // The combined map again from the two army maps.
    void RecomputeCombined() { m_maps[INF_MAP_COMBINED].SetDifference(m_maps[INF_MAP_MY_ARMY], m_maps[INF_MAP_ENEMYS_ARMY]); }
    void ClearInfluence();

    // The per-turn refresh: retired resources nobody holds go, and the budget is worked out
    // again; the treaty manager is left as it is (loaded proposals keep blocking).
    void Update();
    void ComputeBudget();
    const CMANFactionBudget& GetBudget() const { return m_budget; }

    std::vector<CMANArmyAIResource*>& GetFreeResourcesList() { return m_freeResources; }
    std::vector<TerrytoryInfluence>& GetTerritoryInfluences() { return m_territoryInfluences; }
    std::vector<TerrytoryInfluence>& GetNeighbourInfluences() { return m_neighbourInfluences; }
    std::vector<TerrytoryInfluence>& GetScratchInfluences() { return m_scratchInfluences; }

private:
    friend class CClassDescriptor<CMANFactionAIData>;

    int m_nation = -1;
    CMANFaction* m_faction = nullptr;
    std::array<InfluenceMap, INF_MAP_COUNT> m_maps;
    AIResourceManager m_resources;
    CMANFactionBudget m_budget;
    CMANAITreatyManager m_treatyManager;
    std::vector<CMANArmyAIResource*> m_freeResources;
    std::vector<TerrytoryInfluence> m_territoryInfluences;
    std::vector<TerrytoryInfluence> m_neighbourInfluences;
    std::vector<TerrytoryInfluence> m_scratchInfluences;
};

// The global world state of the campaign AI: slot i holds the AI record of nation i.
class CMANWorldState : public CSerializable<CMANWorldState> {
public:
    static constexpr int kNationCount = 47;
    using MANInfluenceMapType = CMANFactionAIData::MANInfluenceMapType;
    using TerrytoryInfluence = CMANFactionAIData::TerrytoryInfluence;

    CMANWorldState();
    ~CMANWorldState() override;
    CMANWorldState(const CMANWorldState&) = delete;
    CMANWorldState& operator=(const CMANWorldState&) = delete;

    // The global object.
    static CMANWorldState& Get();

    // 47 fresh records (no faction bound, no proposals) and no selected faction.
    void Reset();
    // 47 slots: those held stay, new ones are empty; no debug map shown.
    void Init();
    // 47 empty slots; CreateFactionAIData fills them.
    void ResetFactionSlots();
    // Every record goes and the slots with them.
    void Release();
    // The record of the nation, made when its slot is empty; its faction is (re)bound. Null for a
    // nation outside 0..46.
    CMANFactionAIData* CreateFactionAIData(int nation, CMANFaction* faction);
    // The faction's nation gets its record (an occupied slot keeps its record, bound again).
    void RegisterFaction(CMANFaction* faction);
    // Null for an empty slot or a nation outside 0..46.
    CMANFactionAIData* GetFactionAIData(int nation) const;
    int GetSlotCount() const { return static_cast<int>(m_factionData.size()); }
    const std::vector<CMANFactionAIData*>& GetFactionSlots() const { return m_factionData; }

    // Steps the treaty AI of every faction in nation order; false while a negotiation dialog is
    // shown or a faction still has a treaty to propose or an answer to wait for.
    bool IsReady();
    // Refreshes every record (after a load and once a turn).
    void UpdateFactions();

    // Armies: registration lays the army's influence and gives its faction a resource for it;
    // removal retires the resource (influence is removed by the caller); a move shifts the
    // influence from the army's territory to the given one.
    void AddArmy(const std::weak_ptr<CMANArmy>& army);
    // True when the army's resource was in its faction's pool (so its influence is laid too).
    bool RemoveArmy(const std::weak_ptr<CMANArmy>& army);
    void MoveArmy(const std::weak_ptr<CMANArmy>& army, int territory);
    // Every map cleared and every resource dropped, then every army on the globe registered
    // again (after a load).
    void RebuildArmies();

    // Nothing for a nation without a record or a territory outside 1..600. The nation's own map
    // and the enemy maps of the nations at war with it take the value spread from the territory.
    void AddArmyInfluence(int nation, int territoryId, float value);
    void RemoveArmyInfluence(int nation, int territoryId, float value) { AddArmyInfluence(nation, territoryId, -value); }

    // Queries of the faction scripts. The nation must have a record; an empty answer otherwise.
    const CMANFactionBudget& GetFactionBudget(int nation) const;
    CMANAITreatyManager* GetFactionTreatyManager(int nation);
    float GetTerritoryInfluenceMapValue(int nation, int territory, MANInfluenceMapType map) const;
    bool IsValidResource(int nation, int resourceClass, const AIResource* resource) const;
    const std::vector<CMANArmyAIResource*>& GetFreeArmyAIResources(int nation, C_MANTerritory* target);
    std::vector<TerrytoryInfluence>& GetFactionTerritoriesInfluence(int nation, MANInfluenceMapType map, bool ascending);
    std::vector<TerrytoryInfluence>& GetFactionNeighboursInfluence(int nation, MANInfluenceMapType map, bool ascending);
    std::vector<TerrytoryInfluence>& GetInfluenceForNeighboursWithEnemyArmies(int nation, MANInfluenceMapType map,
                                                                             bool ascending);
    std::vector<TerrytoryInfluence>& GetInfluenceForNeighboursWithoutEnemyArmies(int nation, MANInfluenceMapType map,
                                                                                bool ascending);
    static bool IsHighHistoricRigor();
    static bool IsMediumHistoricRigor();
    static bool IsLowHistoricRigor();

    // The debug display: one map of one faction, or none.
    void ShowMap(int nation, MANInfluenceMapType map);
    // This frame's keys of the influence display: the switch's press and the digit keys held.
    struct T_InfluenceDebugKeys {
        bool toggle = false;
        bool digits[10] = {};
    };
    // Once a frame: the switch turns the display on and off (off restores the owners' colours);
    // while on, a digit 0..6 picks the faction and then a digit 0..2 its map, shown on the globe.
    void ControlTecladoDebug(const T_InfluenceDebugKeys& keys);
    bool IsDebugActive() const { return m_debugActive; }
    int GetDebugMap() const { return m_debugMap; }
    bool HasShownMap() const { return m_shownMap != nullptr; }
    float GetShownMapMin() const { return m_shownMap ? m_shownMap->minimum : 0.0f; }
    float GetShownMapMax() const { return m_shownMap ? m_shownMap->maximum : 0.0f; }
    float GetShownMapValue(int territory) const;

    // The nation whose AI is being run, -1 for none.
    int GetSelectedFaction() const { return m_selectedFaction; }
    void SetSelectedFaction(int nation) { m_selectedFaction = nation; }

private:
    friend class CClassDescriptor<CMANWorldState>;

    void DeleteRecords();
    void FillInfluences(CMANFactionAIData& record, std::vector<TerrytoryInfluence>& list, MANInfluenceMapType map,
                        bool ascending) const;

    std::vector<CMANFactionAIData*> m_factionData;
    const CMANFactionAIData::InfluenceMap* m_shownMap = nullptr;
    int m_selectedFaction = -1;
    int m_debugMap = 0;
    bool m_debugActive = false;
};

}  // namespace AI

ZR_DECLARE_CLASS_DESCRIPTION(AI::CMANAITreatyManager::TreatyProposal);
ZR_DECLARE_CLASS_DESCRIPTION(AI::CMANAITreatyManager);
ZR_DECLARE_CLASS_DESCRIPTION(AI::CMANFactionAIData);
ZR_DECLARE_CLASS_DESCRIPTION(AI::CMANWorldState);
