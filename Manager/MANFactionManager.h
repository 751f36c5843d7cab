// The campaign factions: one faction object or none per nation slot 0..46, the relation questions
// between two nations, the ownership notifications of territories and armies, and the faction-wide
// steps the turn machine runs in its phases (action selection, actions, moves, economy, end of game).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Manager/MANFaction.h"
#include "Manager/Tables/FactionFixedData.h"
#include "Serialization/Descriptor.h"
#include "Services/Singleton.h"

class C_MANTerritory;
class CMANArmy;

// What the faction steps need of the army manager (speed and order modes, drag, detach, delete).
// The default forwards to the army manager.
class IFactionArmyControl {
public:
    virtual ~IFactionArmyControl() = default;
    // 2: every faction moves at once.
    virtual int GetMovementSpeedMode() const;
    virtual bool IsOrderMode() const;
    virtual void ClearDraggedArmy();
    virtual void SetOrderMode(int mode);
    virtual void ExecuteArmyOrders();
    virtual void DetachArmy(CMANArmy* army);
    virtual void DeleteArmy(CMANArmy* army);
    virtual void DeleteVorodanArmy(int nation);

    static IFactionArmyControl& Get();
    static void Set(IFactionArmyControl* control);
};

class CMANFactionManager : public ISingleton<CMANFactionManager>,
                           public CSerializable<CMANFactionManager>,
                           public IMANFactionFixedDataStore {
public:
    static constexpr int kNationCount = CMANFaction::kNationCount;
    static constexpr int kMainNations = CMANFaction::kMainNations;
    static constexpr int kNobody = 46;
    static constexpr int kSpectatorView = 47;
    static constexpr int kFixedDataSlots = 7;
    static constexpr int kTerritoryIds = 600;
    static constexpr int kPanelPauseMs = 100;
    static constexpr int kVictoryTerritories = 175;
    static constexpr int kDefeatReportText = 20530;
    static constexpr int kTurnChangeSound = 270;
    static constexpr const char* kTurnChangeMusic = "Mgr_Cambio_de_Turno.bik";

    CMANFactionManager();
    ~CMANFactionManager() override;
    CMANFactionManager(const CMANFactionManager&) = delete;
    CMANFactionManager& operator=(const CMANFactionManager&) = delete;

    // ---- Slots
    // The 47 factions of a new campaign; the view nation from the configuration.
    void CreateFactions();
    // Null outside 0..46 or for an empty slot.
    CMANFaction* GetFaction(int nation) const;
    // The faction of the nation, created when the slot is empty; null outside 0..46.
    CMANFaction* CreateFaction(int nation);
    void DeleteFaction(int nation);
    void Clear();

    // ---- Player
    // The first faction of slots 0..6 played locally; null / -1 when none.
    CMANFaction* GetPlayerFaction() const;
    int GetPlayerFactionIndex() const;
    // Makes the nation the only local player among the existing factions (-1: none).
    void SetPlayerFactionIndex(int nation);
    // The view nation in test mode (PRUEBAS), else the player's; 47 in spectator mode.
    int GetViewFactionIndex() const;
    void SetViewNation(int nation) { m_viewNation = nation; }
    void SetSpectator(bool spectator) { m_spectator = spectator; }

    // ---- Relations
    bool HasFactionStatus0(int a, int b) const;
    bool HasFactionStatus1(int a, int b) const { return HasStatus(a, b, 1); }
    bool HasFactionStatus2(int a, int b) const { return HasStatus(a, b, 2); }
    bool HasFactionStatus3(int a, int b) const { return HasStatus(a, b, 3); }
    // Sets the state a holds towards b (creating a's faction object); tests and loaders use it.
    void SetRelationState(int a, int b, int state);
    // Sets or clears the right-of-passage flag of a's record about b (b lets a pass).
    void SetTreaty(int a, int b, bool treaty);
    bool HasFreePassage(int a, int b) const;
    bool CheckTreatyWith(int a, int b) const;

    // ---- Fog and passage for the player
    bool IsTerritoryFogged(const C_MANTerritory* territory) const;
    // What IsTerritoryFogged reads of the factions, for many tests in one frame: the territories the
    // player and the allies see (B) and the player's radar cover (A), as bits by id. False, sight
    // untouched, when the fog is off or there is no player: nothing is fogged then. A territory
    // outside the sight is fogged unless it lists an army of the player's nation.
    bool GetPlayerSight(CMANFaction::Sight& sight) const;
    static bool HasArmyOfNation(const C_MANTerritory& territory, int nation);
    // Kept name for the territory code.
    bool IsTerritoryHiddenFromPlayer(const C_MANTerritory* territory) const { return IsTerritoryFogged(territory); }
    bool CanPlayerEnterTerritory(int territoryId) const;
    bool IsTerritoryIsolated(const C_MANTerritory* territory) const;
    // Every faction rebuilds its visible territory lists.
    void RebuildVisibleTerritories();

    // ---- Intrusions into territories at peace (1) or in truce (2): recorded, and the peace or
    // truce is broken.
    void IntrusionInStatus1(int owner, int intruder);
    void IntrusionInStatus2(int owner, int intruder);
    struct T_Intrusion {
        int state;
        int owner;
        int intruder;
    };
    const std::vector<T_Intrusion>& GetIntrusions() const { return m_intrusions; }

    // ---- Ownership notifications
    void RegisterTerritory(C_MANTerritory* territory);
    // Creates the owner's faction when missing; owners above 46 are ignored.
    void AddTerritoryToOwner(C_MANTerritory* territory, bool conquest = false);
    void RemoveTerritoryFromOwner(C_MANTerritory* territory);
    void AddArmyToFaction(const std::shared_ptr<CMANArmy>& army);
    void DeleteVorodanArmy(int nation);
    void NotifyArmyRemoved(const CMANArmy* army);
    bool RegisterArmyMove(CMANArmy* army);
    void UnregisterArmyMove(CMANArmy* army);
    void AddBuilding(int nation, int kind);
    void RemoveBuilding(int nation, int kind);
    void LoseCapital(int nation);

    // ---- Faction-wide loops of the turn phases (slot order, empty slots skipped)
    void SelectActionsAllFactions();
    void ResetActionCursors();
    // One spy-order step of the whole campaign per call; true when every faction is done.
    bool AreAllActionsDone();
    void ProcessArmyActions();
    // One frame of the move phase; true when every faction has moved.
    bool StepFactionMoves();
    void FinishFactionMoves();
    void RefreshAllFactions(bool campaignStart);
    void UpdatePetroleumStocks();
    void CloseTurnEconomyAll();
    void UpdateCapitals();

    // ---- Phase bodies the turn machine runs (2, 3, 8, 11, 13). Phase 3 and 8 return true when
    // the phase is over; the machine then moves on.
    void RunActionSelectionPhase();
    bool RunActionsPhase();
    bool RunMovesPhase();
    // The faction loops of phase 11: refresh, petroleum, turn close.
    // The economy rules in force run the whole economy phase on the turn's date; replaced rules get
    // only the faction loops.
    void RunEconomyPhase(const CMANFaction::TurnDate& date = {});
    // True when the game has ended; won tells who.
    bool RunEndOfGamePhase(bool& won) { return CheckVictory(won); }

    // ---- Turn and game end
    bool GoToNextTurn();
    bool CheckVictory(bool& won);
    void CheckDefeat(CMANFaction& faction);

    // ---- Network: a peer's request to add petroleum to a nation; false (with a log line) when the
    // peer does not play the nation or a value is out of bounds.
    bool OnNetAddPetroleum(std::uint32_t peer, int nation, std::int32_t amount);

    // ---- Fixed data of the playable factions
    TF_MANFaction* CreateFactionFixedDataRecord(std::int32_t nation) override;
    TF_MANFaction* GetFactionFixedData(int nation) const;

    // --- economy (FactionEconomy.cpp)
    // The steps of the economy phase that belong to the army manager, the territories and the
    // state tracker; tests and benchmarks replace them.
    class EconomySteps {
    public:
        virtual ~EconomySteps() = default;
        virtual void ArmyEndOfTurn();
        // Tax income, population, affinity, the paying passes of both queues, repairs, army index.
        virtual void TerritoryPayingPass(C_MANTerritory& territory);
        virtual void TerritoryBuildableLists(C_MANTerritory& territory);
        virtual void UpdateStateTracker();
        virtual void TerritoryCompletingPass(C_MANTerritory& territory);
    };
    // Steps 1..11 of the economy phase, in their binding order.
    void RunEconomySteps(const CMANFaction::TurnDate& date, EconomySteps& steps);
    // --- end economy

    // The panel state of the move phase (for tests).
    int GetLastPanelIndex() const { return s_lastPanelIndex; }
    // Armies stepped by the actions and moves phases since the program started: the turn machine
    // tells a step that moved the phase on from one that only waited.
    static std::uint64_t GetArmySteps() { return s_armySteps; }

    // --- research
    // Bodies in FactionResearch.cpp.
    // Queues the technology after its missing prerequisites, deepest first; owned, queued and 42
    // are ignored, as are bad nations and ids (with a log line).
    void ResearchTechnology(int nation, int technology);
    // Takes the technology and everything that depends on it out of the nation's queue.
    void CancelResearch(int nation, int technology);
    // The fixed table, by technology id: null / "" / -1 / 0 / 0 outside 0..40.
    const struct TF_MANTechnology* GetTechnologyRecord(int technology) const;
    const char* GetTechnologyName(int technology) const;
    int GetTechnologyLevel(int technology) const;
    int GetTechnologyCost(int technology) const;
    // The prerequisite count; the ids are copied into list when it is not null.
    int GetTechnologyPrerequisites(int technology, std::vector<int>* list) const;
    // Every faction's start technologies for a campaign beginning on the date.
    void GrantStartTechnologies(const CMANFaction::TurnDate& date);
    // Network: a peer's research rate and research queue requests; false (with a log line) when
    // the peer does not play the nation or a value is out of bounds.
    bool OnNetSetResearchLevelRate(std::uint32_t peer, int nation, float rate);
    bool OnNetResearchTech(std::uint32_t peer, int nation, int technology, bool deleteTech);
    // --- end research
    // --- diplomacy
    // Treaties between factions (FactionTreaties.cpp); a = proposing or giving nation, b = the other.
    void DeclareWar(int a, int b);
    void BreakPeace(int a, int b);
    void BreakTruce(int a, int b);
    // An agreement broken from the diplomacy window: kind 13 or 16 on the side that holds it,
    // kind 15 on both sides.
    void BreakAgreement(int breaker, int victim, int kind);
    // The former owner of a conquered territory takes the conquest event towards the conqueror.
    void OnTerritoryConquered(int formerOwner, int conqueror);
    bool CheckTreatyClause(int a, int b, int kind, float value) const;
    bool CanOfferDiplomaticAction(int a, int b, int kind) const;
    // 1.5 - a's attitude towards b x 0.005.
    float GetMood(int a, int b) const;
    float GetTreatyAcceptance(int a, int b, int kind) const;
    float GetRawMaterialPrice(int a, int b, int resource, float quantity) const;
    float GetTechnologyPrice(int a, int b, int technology) const;
    float GetTechnologyValue(int technology) const;
    float GetLoanValue(int a, int b, float amount, float factor) const;
    float GetMoneyValue(int a, int b, float amount) const;
    float GetCreditValue(int a, int b, float amount) const;
    float GetTerritoryValue(int b, int territoryId) const;
    int CountTechnologyOwners(int technology) const;
    // Hands a territory over by a concluded grant item.
    void GrantTerritory(CMANFaction* giver, CMANFaction* receiver, int territoryId);
    // The strength of every playable faction but the local player's, summed.
    float GetPlayableStrengthWithoutPlayer() const;
    // The level of a technology as the prices read it; the research table answers once it is
    // set (0 until then).
    using TechnologyLevelSource = int (*)(int technology);
    static void SetTechnologyLevelSource(TechnologyLevelSource source);
    // A record of a diplomatic action between two nations, dated today.
    static TTreaty MakeTreaty(int kind, int firstNation, int secondNation, int turnsLeft);
    // --- end diplomacy
    // --- buildings (Manager/FactionOrderMessages.cpp)
    // The local player's orders: applied here first, then sent when a network game runs. The
    // result is the faction operation's.
    int OrderConstruction(int territoryId, int elementId, bool unitList);
    bool OrderRepairUnit(int armyId, int unitIndex);
    bool OrderUpgradeUnit(int armyId, int unitIndex, int newModel);
    // Takes the element at the position out of one of the player's queues, charges or refunds the
    // new front as the queue's own processing does, then sends the deletion; false when nothing
    // was removed.
    bool OrderDeleteConstruction(int territoryId, int position, bool unitList);
    // The handlers of the order messages of a peer: the peer must play the nation that owns the
    // territory or the army, and every id must be in range; false (logged) otherwise.
    bool HandleInsertInConstructionList(std::uint32_t peer, int territoryId, int elementId, bool unitList);
    bool HandleRepairUnit(std::uint32_t peer, int armyId, int unitIndex);
    bool HandleUpgradeUnit(std::uint32_t peer, int armyId, int unitIndex, int newModel);
    // --- end buildings
    // --- spyai
    // The turn number the factions' AI models are given (the turn machine sets it).
    int GetAITurnNumber() const { return m_aiTurnNumber; }
    void SetAITurnNumber(int turn) { m_aiTurnNumber = turn; }
    // --- end spyai
    // After a saved game was read into the factions: false, with the first fault in error, when a
    // faction holds an id or an enumeration outside its range (nation ids of relations and treaties,
    // treaty kinds and states, raw materials, technologies, relation states and levels, queued
    // technologies). The descriptions store what they read; the loader refuses what this refuses.
    bool CheckLoadedFactions(std::string& error) const;
    // Factions that a saved game left out of their slots; kept until the manager is cleared, since
    // campaign objects built before the load may still point to them.
    std::size_t GetDroppedFactionCount() const { return m_droppedFactions.size(); }
private:
    friend class CClassDescriptor<CMANFactionManager>;
    bool HasStatus(int a, int b, int state) const;

    CMANFaction* m_factions[kNationCount] = {};
    std::int32_t m_viewNation = 0;
    CMANFactionFixedDataSlots m_fixedData;
    std::vector<T_Intrusion> m_intrusions;
    bool m_spectator = false;
    int m_territoryCounter = 1;

    // The move phase's panel state, process-wide.
    static inline int s_lastPanelIndex = -1;
    static inline std::uint64_t s_panelWaitStart = 0;
    static inline std::uint64_t s_armySteps = 0;
    // --- spyai
    int m_aiTurnNumber = 0;
    // --- end spyai
    friend class CFactionSlotsStep;
    std::vector<std::unique_ptr<CMANFaction>> m_droppedFactions;
};

ZR_DECLARE_CLASS_DESCRIPTION(CMANFactionManager);
