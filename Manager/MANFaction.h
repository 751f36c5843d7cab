// One campaign faction, a nation 0..46: its economy record, raw materials, technologies, research
// queue, relations and treaties with every nation, armies and territories, automatic-task switches
// and bonus factors. The faction manager makes one per nation slot.
#pragma once

#include <array>
#include <cstring>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Comun/Randomizer.h"
#include "Manager/CampaignServices.h"
#include "Serialization/Descriptor.h"

class C_MANTerritory;
class CMANArmy;
class CMANFaction;
class CMANManagerStrategicResources;

// A technology index 0..40; 42 is the saved placeholder.
enum class Technology : std::int32_t {};

// The economy record of a faction; the turn economy computes the fields, the faction only holds
// them. Scripts see it as "MANFactionData" with the quoted names of the economy's table.
class MANFactionData : public CSerializable<MANFactionData> {
public:
    float taxIncomes = 0.0f;
    float rawMaterialsIncomes = 0.0f;
    float tradingIncomes = 0.0f;
    float loansIncomes = 0.0f;
    float conquestIncomes = 0.0f;
    float buildingConstructionCost = 0.0f;
    float unitsConstructionCost = 0.0f;
    float buildingMaintenanceCost = 0.0f;
    float unitsMaintenanceCost = 0.0f;
    float repairCost = 0.0f;
    float upgradeCost = 0.0f;
    float unitsTotalCost = 0.0f;
    float researchCost = 0.0f;
    float tradingCost = 0.0f;
    float loansCost = 0.0f;
    float territoryLosesCost = 0.0f;
    float propagandaCost = 0.0f;
    float maneuversCost = 0.0f;
    float totalIncomes = 0.0f;
    float totalExpenses = 0.0f;
    float financialBalance = 0.0f;
    float previousBalance = 0.0f;
    float initialCash = 0.0f;
    float cashFlowForecast = 0.0f;
    std::int32_t oilProduction = 0;
    std::int32_t oilConsum = 0;
    std::int32_t oilBalance = 0;
    std::int32_t oilTurnForecast = 0;
    float credits = 0.0f;
    std::int32_t territoryCount = 0;
    std::int32_t population = 0;
    float averageAffinity = 0.0f;
    std::int32_t territoryFixedSum = 0;
    float armyPotential = 0.0f;
    std::int32_t unitCount = 0;
    float unitValueSum = 0.0f;
    std::int32_t generalCount = 0;
    std::int32_t specialUnitCount = 0;
    std::int32_t infantryCount = 0;
    std::int32_t vehicleCount = 0;
    std::int32_t aerialCount = 0;
    std::int32_t navalCount = 0;
    std::int32_t bombCount = 0;
    std::int32_t buildingCount = 0;
    float buildingUpkeep = 0.0f;
    float settledCash = 0.0f;
};

// The economy as it stood at the end of the last turn, shown beside the current values.
class BeforeTurndata : public CSerializable<BeforeTurndata> {
public:
    float taxIncomes = 0.0f;
    float rawMaterialsIncomes = 0.0f;
    float tradingIncomes = 0.0f;
    float loansIncomes = 0.0f;
    float conquestIncomes = 0.0f;
    float buildingConstructionCost = 0.0f;
    float unitsConstructionCost = 0.0f;
    float buildingMaintenanceCost = 0.0f;
    float unitsMaintenanceCost = 0.0f;
    float repairCost = 0.0f;
    float upgradeCost = 0.0f;
    float unitsTotalCost = 0.0f;
    float researchCost = 0.0f;
    float tradingCost = 0.0f;
    float loansCost = 0.0f;
    float territoryLosesCost = 0.0f;
    float totalIncomes = 0.0f;
    float totalExpenses = 0.0f;
    float financialBalance = 0.0f;
    float settledCash = 0.0f;
    float expectedCredits = 0.0f;
};

// A group of connected territories of the faction.
class MANTerritoryZone : public CSerializable<MANTerritoryZone> {
public:
    MANTerritoryZone(std::int32_t a = 0, std::int32_t b = 0) : first(a), second(b) {}
    std::int32_t first;
    std::int32_t second;
};

// The kinds of treaty items (diplomatic_trading_action, 0..23): trade clauses 0..6, diplomatic
// actions 7..23.
namespace TreatyKind {
constexpr int kMoney = 0;
constexpr int kLoan = 1;
constexpr int kCredit = 2;
constexpr int kPetroleum = 3;
constexpr int kRawMaterial = 4;
constexpr int kTechnology = 5;
constexpr int kWarDeclaration = 7;
constexpr int kPeaceDeclaration = 8;
constexpr int kGrantTerritory = 11;
constexpr int kTruce = 12;
constexpr int kRightPass = 13;
constexpr int kNonAgression = 14;
constexpr int kAgreement15 = 15;
constexpr int kAgreement16 = 16;
constexpr int kAgreement17 = 17;
constexpr int kNonUseAtomicBomb = 18;
constexpr int kGlobalAlliance = 19;
constexpr int kGlobalAllianceCancelation = 20;
constexpr int kRightPassCancelation = 21;
// The kinds 0..21 the rules know; the saved enumeration runs to 23.
constexpr int kRuleKinds = 22;
constexpr int kLastKind = 23;
}  // namespace TreatyKind

// TreatyState: 0 in force, 1 finished (ran out or ended), 2 cancelled (broken).
namespace TreatyState {
constexpr int kInForce = 0;
constexpr int kFinished = 1;
constexpr int kCancelled = 2;
}  // namespace TreatyState

// One treaty item between two nations. Kind, state, raw material and technology are saved as
// enumerations (their 32-bit value), the rest as integers; the date text is written whole.
class TTreaty : public CSerializable<TTreaty> {
public:
    static constexpr int kDateSize = 256;
    std::int32_t kind = 0;
    std::int32_t state = TreatyState::kInForce;
    // On the copy of one party: that party receives a one-way item (technology, loan repayment).
    bool receives = false;
    // -1 for a war declaration, 0 for one-off items.
    std::int32_t turnsLeft = 0;
    // Kept and saved; the rules never read it.
    std::int32_t duration = 0;
    std::int32_t firstNation = 0;
    std::int32_t secondNation = 0;
    // Money or quantity; minus the price paid for a technology bought.
    std::int32_t amount = 0;
    std::int32_t resource = 0;
    std::int32_t technology = 0;
    char date[kDateSize] = {};

    // The date text, cut to 255 characters.
    void SetDate(const std::string& text);
    std::string GetDate() const { return std::string(date, strnlen(date, kDateSize)); }
    // Equal in every field but receives; the dates up to their terminator.
    bool operator==(const TTreaty& other) const;
    // By state alone: in force, then cancelled, then finished (and any other value).
    bool operator<(const TTreaty& other) const { return StateRank(state) < StateRank(other.state); }
    static int StateRank(int state) { return state == TreatyState::kInForce ? 0 : state == TreatyState::kCancelled ? 1 : 2; }
};

// The relation record towards one nation: state (0 alliance, 1 peace, 2 truce, 3 war), attitude
// level (0 best .. 4 worst), attitude (-200..200), the agreement flags 1..6 of the treaty kinds
// 13..18 and the items in force with that nation.
class FactionRelationship : public CSerializable<FactionRelationship> {
public:
    std::int32_t factionStatus = 1;
    std::int32_t zrStatus = 2;
    std::int32_t attitude = 75;
    bool flags[6] = {};
    std::vector<TTreaty> treaties;
};

// One technology of a research queue: its text, id, estimated turns, a stored name and the
// research points still needed.
class TechnologyElem : public CSerializable<TechnologyElem> {
public:
    std::int32_t textId = 0;
    std::int32_t technology = 0;
    std::int32_t turns = 0;
    char name[260] = {};
    std::int32_t pointsLeft = 0;
};

// The per-turn seam to the economy, bookkeeping and army rules that the faction and its manager
// call. The default keeps the plain lists (territories, armies, building counts) and answers as a
// faction with no economy would; the economy code and tests set their own.
class IFactionTurnRules {
public:
    virtual ~IFactionTurnRules() = default;
    // Economy of the turn.
    virtual void RefreshTurnState(CMANFaction& faction, bool campaignStart);
    virtual void UpdatePetroleumStock(CMANFaction& faction);
    virtual void CloseTurnEconomy(CMANFaction& faction);
    // Bookkeeping.
    virtual void GainTerritory(CMANFaction& faction, C_MANTerritory* territory, bool conquest, bool report);
    virtual void LoseTerritory(CMANFaction& faction, C_MANTerritory* territory, bool loss);
    virtual void AddArmy(CMANFaction& faction, const std::shared_ptr<CMANArmy>& army);
    virtual void RemoveArmy(CMANFaction& faction, const CMANArmy* army);
    // False refuses the move for lack of petroleum.
    virtual bool RegisterArmyMove(CMANFaction& faction, CMANArmy* army);
    virtual void UnregisterArmyMove(CMANFaction& faction, CMANArmy* army);
    virtual void AddBuilding(CMANFaction& faction, int kind);
    virtual void RemoveBuilding(CMANFaction& faction, int kind);
    // Army steps of the turn phases.
    virtual bool IsArmyAlive(const CMANArmy& army);
    virtual void ProcessSpyOrder(CMANArmy& army);
    // True once the army has finished its turn action (it then moves its faction's cursor on).
    virtual bool ExecuteTurnAction(CMANArmy& army);
    virtual void ArriveAtDestination(CMANArmy& army);
    // The per-faction choice of actions.
    virtual void ActionSelection(CMANFaction& faction);

    // The process-wide rules; never null. Null puts the default, the economy rules, back.
    static IFactionTurnRules& Get();
    static void Set(IFactionTurnRules* rules);
};

class CMANFaction : public CSerializable<CMANFaction> {
public:
    static constexpr int kNationCount = 47;
    static constexpr int kMainNations = 7;
    static constexpr int kNobody = 46;
    static constexpr int kTechnologyCount = 41;
    static constexpr int kRawMaterialCount = 15;
    static constexpr int kBuildingKindCount = 30;
    static constexpr int kRawMaterialPetroleum = 9;
    static constexpr int kUnitCategories = 10;  // MAX_MAN_UNIT_TYPES
    static constexpr int kNoCategory = 11;
    static constexpr int kBonusFactors = 20;
    static constexpr int kBuildingGroups = 7;
    static constexpr int kTerritorySlots = 601;
    static constexpr int kTechnologyTagStart = 42;
    static constexpr int kResearchBuildingKind = 15;
    static constexpr int kRadarBuildingKind = 13;
    static constexpr int kSyntheticRubberTech = 11;
    // GetFactionStatus of a nation outside 0..46.
    static constexpr int kNoRelation = -1;

    using ArmyHandle = std::weak_ptr<CMANArmy>;
    using TerritoryValue = std::pair<C_MANTerritory*, std::int32_t>;

    explicit CMANFaction(int nation);
    ~CMANFaction();
    CMANFaction(const CMANFaction&) = delete;
    CMANFaction& operator=(const CMANFaction&) = delete;

    // ---- Identity
    int GetNation() const { return m_nation; }
    int GetNameTextId() const { return m_nameTextId; }
    int GetSecondNameTextId() const { return 13000 + m_nation; }
    bool IsMainNation() const { return m_nation < kMainNations; }
    // Kept for the territory code: below 7 for the playable nations.
    int GetNationKind() const { return m_nation; }
    bool IsDefeated() const { return m_defeated; }
    void SetDefeated(bool defeated) { m_defeated = defeated; }
    // A minor nation lives while it owns territories, a playable one until defeated.
    bool IsAlive() const;
    bool IsLocalPlayer() const { return m_isLocalPlayer; }
    void SetLocalPlayer(bool local) { m_isLocalPlayer = local; }
    bool IsControledByOnePlayer() const;
    // Kept for tests that play a nation without a network game.
    void SetControledByOnePlayer(bool byPlayer) { m_isLocalPlayer = byPlayer; }
    bool IsMultiplayerActive() const;
    // 0..1 from the faction's own generator.
    float GetRandomFloat();
    CRandomizer& GetRandomizer() { return m_randomizer; }

    // ---- Money and economy
    MANFactionData& GetFactionData() { return m_data; }
    const MANFactionData& GetFactionData() const { return m_data; }
    BeforeTurndata& GetBeforeTurnData() { return m_beforeTurnData; }
    const BeforeTurndata& GetBeforeTurnData() const { return m_beforeTurnData; }
    float GetCredits() const { return m_data.credits; }
    // Also sets initialCash to the new credits.
    void AddCredits(float amount);
    std::int32_t GetPetroleum() const { return m_rawMaterials[kRawMaterialPetroleum]; }
    void AddPetroleum(std::int32_t amount);
    std::int32_t* GetPetroleumAddress() { return &m_rawMaterials[kRawMaterialPetroleum]; }
    float* GetBuildingConstructionExpenses() { return &m_data.buildingConstructionCost; }
    float* GetUnitsConstructionExpenses() { return &m_data.unitsConstructionCost; }
    float* GetRepairExpenses() { return &m_data.repairCost; }
    float* GetUpgradeExpenses() { return &m_data.upgradeCost; }
    std::int32_t* GetTerritoryCountAddress() { return &m_data.territoryCount; }
    std::int32_t* GetUnitCountAddress() { return &m_data.unitCount; }
    std::int32_t* GetGeneralCountAddress() { return &m_data.generalCount; }
    // Conquest income, territory-loss cost and both construction spendings back to 0.
    void ClearTurnFields();
    // ARGB of the mean affinity: blue 200 when negative, else black.
    std::uint32_t GetAverageAffinityColor() const;
    // Area, population and mean owner affinity of the territories, into the faction's data.
    void RefreshTerritoryTotals();
    float GetAverageTaxRate() const { return m_averageTaxRate; }
    // Mean of the owned territories' tax rates; unchanged without territories.
    void RefreshAverageTaxRate();
    bool IsBankrupt() const { return m_bankrupt; }
    void SetBankrupt(bool bankrupt) { m_bankrupt = bankrupt; }

    // ---- Raw materials and technologies
    // False outside 0..14; rubber (14) also with the synthetic rubber technology.
    bool HasRawMaterial(int rawMaterial) const;
    int GetAvailableRawMaterialCount() const;
    std::int32_t GetRawMaterialAmount(int rawMaterial) const;
    void SetRawMaterialAmount(int rawMaterial, std::int32_t amount);
    bool GetRawMaterialFlag() const { return m_rawMaterialFlag; }
    void SetRawMaterialFlag(bool flag) { m_rawMaterialFlag = flag; }
    const std::vector<std::string>& GetRawMaterialNames() const { return m_rawMaterialNames; }
    bool HasTechnology(int technology) const;
    void SetTechnology(int technology, bool held);
    int GetTechnologyCount() const;
    bool IsGlobalAutomaticTechResearch() const { return m_autoResearch; }
    void SetGlobalAutomaticTechResearchOn() { m_autoResearch = true; }
    void SetGlobalAutomaticTechResearchOff() { m_autoResearch = false; }
    bool GetAutoBuildings() const { return m_autoBuildings; }
    bool GetAutoArmies() const { return m_autoArmies; }
    bool GetAutoTaxes() const { return m_autoTaxes; }
    float GetBonusFactor(int index) const;
    float GetResearchLevelRate() const { return m_researchLevelRate; }
    void SetResearchLevelRate(float rate);
    int GetIdResearchBuilding() const { return kResearchBuildingKind; }

    // ---- Relations
    const FactionRelationship* GetRelation(int nation) const;
    FactionRelationship* GetRelation(int nation);
    // FactionStatus 0..3 towards the nation; kNoRelation outside 0..46.
    int GetFactionStatus(int nation) const;
    void SetFactionStatus(int nation, int state);
    // The attitude level (ZRStatus) towards the nation; kNoRelation outside 0..46.
    int GetRelationState(int nation) const;
    int GetAttitudeTowards(int nation) const;
    // Agreement flag 1..6 (treaty kinds 13..18); other numbers are ignored.
    void SetAgreementFlag(int nation, int flag, bool on);
    bool GetAgreementFlag(int nation, int flag) const;
    bool IsFactionStatus3With(int nation) const;
    // The nation ids in the state, in id order.
    std::vector<int> GetNationsInStatus(int state) const;
    bool IsInStatusList(int state, int nation) const { return GetFactionStatus(nation) == state; }
    int GetPlayableAlliesCount() const;
    int GetLivingEnemiesCount(bool minorStart, bool playableEnd) const;
    float GetDiplomacyFactor(bool plusHalf) const { return m_diplomacyFactor + (plusHalf ? 0.5f : 0.0f); }
    void AddDiplomacyFactor(float amount);
    void SubDiplomacyFactor(float amount);
    int AIMustGiveMoneyToAllied() const;
    // The right-of-passage flag of this faction's record about the nation.
    bool HasTreatyWith(int nation) const;
    void SetTreatyWith(int nation, bool treaty);
    std::vector<std::vector<TTreaty>>& GetTreatyLists() { return m_treatyLists; }
    std::deque<TechnologyElem>& GetResearchQueue() { return m_researchQueue; }

    // ---- Territories
    const std::vector<C_MANTerritory*>& GetTerritoryList() const { return m_territories; }
    const std::vector<C_MANTerritory*>& GetTerritories() const { return m_territories; }
    int GetTerritoryNumber() const { return static_cast<int>(m_territories.size()); }
    int GetNumTerritories() const { return GetTerritoryNumber(); }
    bool IsTerritOwner(int territoryId) const;
    // Plain list upkeep, no economy: no duplicates, order of arrival.
    void AddTerritory(C_MANTerritory* territory);
    void RemoveTerritory(C_MANTerritory* territory);
    bool HasTerritory(const C_MANTerritory* territory) const;
    bool IsTerritoryLost() const { return m_territoryLost; }
    void SetTerritoryLost(bool lost) { m_territoryLost = lost; }
    C_MANTerritory* GetCapital() const { return m_capital; }
    void SetCapital(C_MANTerritory* capital);
    C_MANTerritory* GetHeadquartersTerritory() const { return m_headquartersTerritory; }
    // Takes the headquarters building off the previous territory; null changes nothing.
    void SetHeadquartersTerritory(C_MANTerritory* territory);
    float GetPotencialAroundTerritory(const C_MANTerritory* territory) const;
    std::vector<C_MANTerritory*>& GetBorderTerritories() { return m_borderTerritories; }
    std::vector<C_MANTerritory*>& GetFrontTerritories() { return m_frontTerritories; }
    std::vector<MANTerritoryZone>& GetZones() { return m_zones; }
    std::vector<float>& GetTerritoryMap() { return m_territoryMap; }
    // Fog of war: own, allied, neighbouring and spied territories (B) and radar cover (A).
    void RebuildVisibleTerritories();
    const std::vector<C_MANTerritory*>& GetVisibleTerritoriesA() const { return m_visibleTerritoriesA; }
    const std::vector<C_MANTerritory*>& GetVisibleTerritoriesB() const { return m_visibleTerritoriesB; }
    bool IsVisibleB(const C_MANTerritory* territory) const;
    bool IsRadarCovered(int territoryId) const;
    // The two lists as bits by territory id, kept with them, so that a fog test costs no scan.
    static constexpr int kSightWords = 10;  // ids 0..639
    using Sight = std::array<std::uint64_t, kSightWords>;
    const Sight& GetSightB() const { return m_sightB; }
    const Sight& GetSightA() const { return m_sightA; }
    static bool InSight(const Sight& sight, int territoryId) {
        return territoryId >= 0 && territoryId < kSightWords * 64 &&
               (sight[static_cast<std::size_t>(territoryId) >> 6] >> (territoryId & 63) & 1u) != 0;
    }

    // ---- Buildings
    int GetBuildingCount(int kind) const;
    void AddBuildingCount(int kind, int delta);
    int GetResearchCentreCount() const { return m_researchCentreCount; }
    int GetResearchCentreChanges() const { return m_researchCentreChanges; }
    std::vector<int>& GetPossibleBuildingGroup(int group);
    bool HasPossibleBuildingGroup(int group) const;
    // Group 0; logs its length.
    const std::vector<int>& GetPossibleFactoriesToBuild();

    // ---- Armies and units
    std::vector<ArmyHandle>& GetArmies() { return m_armies; }
    const std::vector<ArmyHandle>& GetArmies() const { return m_armies; }
    std::vector<ArmyHandle>& GetSpyArmies() { return m_spyArmies; }
    int GetArmiesNumber() const { return static_cast<int>(m_armies.size()); }
    int GetNumSpies() const { return static_cast<int>(m_spyArmies.size()); }
    bool IsArmyInFaction(const CMANArmy* army) const;
    std::shared_ptr<CMANArmy> GetVorodanArmy() const { return m_vorodanArmy.lock(); }
    void SetVorodanArmy(const std::shared_ptr<CMANArmy>& army) { m_vorodanArmy = army; }
    // Position of the action and move phases in `armies`; equal to its length when done.
    std::size_t GetArmyCursor() const { return m_armyCursor; }
    void SetArmyCursor(std::size_t cursor) { m_armyCursor = cursor; }
    void ResetArmyCursor() { m_armyCursor = 0; }
    bool IsArmyCursorAtEnd() const { return m_armyCursor >= m_armies.size(); }
    void AdvanceArmyCursor();
    // Detaches the spy armies that died this turn.
    void DetachDeadSpyArmies();
    const std::vector<int>& GetFactionArmiesNumber() const { return m_unitCategoryCounts; }
    std::vector<int>& GetUnitCategoryCounts() { return m_unitCategoryCounts; }
    bool CanBuildArmies() const;
    bool CanBuildCategory(int category) const;
    // Counts the army's units into the categories the faction can field.
    void CountArmyUnits(const CMANArmy& army);
    const std::vector<int>& GetPossibleUnitTypesToBuild() const { return m_availableCategories; }
    void RefreshAvailableCategories();
    // The category 0..9 of a battle unit type, 11 for none.
    static int GetUnitCategory(int unitType);
    // The faction's unit id range and walk: -1/-2 for nobody.
    int GetFirstUnitId() const;
    int GetLastUnitId() const;
    int GetNextUnitId(int id) const;
    bool IsUnitIdOfFaction(int id) const;
    int GetSpyUnitModel() const { return 980 + m_nation; }
    int GetLastGeneralTurn() const { return m_lastGeneralTurn; }
    void SetLastGeneralTurn(int turn) { m_lastGeneralTurn = turn; }

    // ---- War entry
    bool IsAwaitingWarEntry() const { return m_awaitingWarEntry; }
    void SetAwaitingWarEntry(bool awaiting) { m_awaitingWarEntry = awaiting; }
    int GetWarEntryDay() const { return m_warEntryDay; }
    int GetWarEntryMonth() const { return m_warEntryMonth; }
    int GetWarEntryYear() const { return m_warEntryYear; }

    // ---- The per-turn warnings: nations at peace (A) and in truce (B), sorted, unique
    void UpdateTurnTerritoryListA(int value);
    void UpdateTurnTerritoryListB(int value);
    bool IsInTurnTerritoryListA(int value) const;
    bool IsInTurnTerritoryListB(int value) const;
    void ClearTurnTerritoryLists();

    CMANManagerStrategicResources* GetStrategicResources() const { return m_strategicResources; }

    // --- economy (FactionEconomy.cpp, FactionBookkeeping.cpp): declarations go here
    // The campaign date a turn closes on.
    struct TurnDate {
        int day = 1;
        int month = 1;
        int year = 1939;
    };
    // Turn economy (FactionEconomy.cpp).
    // advanceResearch: false for the refresh after a load, which must not spend the turn's
    // research a second time.
    void RefreshTurnState(bool campaignStart, bool advanceResearch = true);
    // After a load: what the saved game does not hold (the unit and building places, the building
    // groups, the mean tax rate, zones, borders and fronts); the saved economy stands.
    void RefreshAfterLoad();
    void CountRawMaterials();
    // Gold, silver and diamonds sold at the table's values, in whole credits; recomputes the totals.
    void UpdateRawMaterialsIncomes();
    void UpdateTotals(bool recomputeInitialCash);
    // Research spending of the territories while something is being researched.
    void UpdateResearchCost();
    void SumTaxIncomes();
    void TakeTurnSnapshot(bool campaignStart);
    // The unit and building places and the building groups, from the territories' buildable lists.
    void RebuildPlaces();
    void UpdateAverageTaxRate();
    // Production (with the petroleum bonus) minus use, capped at 9,999,999; no production, no change.
    void UpdatePetroleumStock();
    void ResetTurnEconomy();
    void CloseTurnEconomy(const TurnDate& date);
    // The armies, units and buildings sums of the turn close.
    void CollectTurnStatistics();
    // Both sides of a treaty's territory hand-over.
    void RefreshAfterTreatyHandover();
    // The worth of one source of a raw material to this faction, as prices use it.
    float GetRawMaterialValue(int rawMaterial) const;
    void SetBonusFactor(int index, float value);
    // Spending mutators: add to the construction spending and recompute the totals.
    void AddUnitsConstructionSpending(float amount);
    void AddBuildingConstructionSpending(float amount);
    // Bookkeeping (FactionBookkeeping.cpp).
    void GainTerritory(C_MANTerritory* territory, bool conquest, bool report);
    // A territory the faction does not hold changes nothing.
    void LoseTerritory(C_MANTerritory* territory, bool loss);
    void AddBuilding(int kind);
    void RemoveBuilding(int kind);
    void AddArmy(const std::shared_ptr<CMANArmy>& army);
    bool RemoveArmy(const CMANArmy* army);
    // Books the petroleum the army's move will burn; false when the stock does not cover it.
    bool RegisterArmyMove(const CMANArmy* army);
    // Gives back exactly what the army's move booked; returns it (0 when nothing was booked).
    std::int32_t UnregisterArmyMove(const CMANArmy* army);
    std::int32_t GetRegisteredMoveCost(int armyId) const;
    float GetArmiesPotencial() const;
    // 0 land, 1 air, 2 naval; 0 for any other kind.
    float GetArmiesPotencialByKind(int kind) const;
    void RecountMaintenance();
    bool RandomTestInRange(float value, float lower, float upper);
    // The turn rules that run the economy and the bookkeeping above; the other steps stay the
    // default's.
    static IFactionTurnRules& EconomyRules();
    // --- end economy

    // --- research
    // Bodies in FactionResearch.cpp.
    static constexpr int kNoTechnology = 42;
    static constexpr int kResearchCostPerPoint = 20;
    static constexpr std::int32_t kUnknownTurns = 999999;
    static constexpr int kResearchQueuedAdvice = 21034;
    static constexpr int kLongResearchQueueAdvice = 21035;
    static constexpr int kMinComputerResearchPoints = 30;
    const std::deque<TechnologyElem>& GetResearchQueue() const { return m_researchQueue; }
    // Research points of the turn from the research centres; a computer faction's are scaled by
    // the difficulty and are at least 30.
    void UpdateResearchPoints();
    std::int32_t GetResearchPointsPerTurn() const { return m_researchPointsPerTurn; }
    // What the territories would spend on research at the rate; changes nothing.
    float CalculateResearchCostPerTurn(float rate) const;
    bool IsInResearchQueue(int technology) const;
    void AddToResearchQueue(TechnologyElem elem);
    void RemoveFromResearchQueue(int technology);
    // Owned at once; out of the queue without carry-over. Ids outside 0..40 are refused.
    void GrantTechnology(int technology);
    void UpdateResearchTurns();
    // The research steps (AdvanceResearch) a head element with these points left takes at the
    // given points per turn: the step discovers it once the points are spent, so at least 1;
    // kUnknownTurns without points.
    static std::int32_t TurnsToResearch(std::int32_t pointsLeft, std::int32_t pointsPerTurn);
    void SumResearchTurns();
    // The next technology of automatic research, or 42.
    int ChooseNextTechnology();
    // The research step of the turn.
    void AdvanceResearch();
    // Debug: finishes the whole queue at once.
    void CompleteResearchQueue();
    void UpdateScienceWindow();
    // The same refresh when a saved game is read: the saved research spending and totals stand
    // unless the spending no longer matches the territories.
    void UpdateScienceWindowAfterLoad();
    std::int32_t GetHighestTechnologyLevel() const { return m_highestTechnologyLevel; }
    std::int32_t GetQueuedResearchTurns() const { return m_queuedResearchTurns; }
    std::int32_t GetQueuedResearchCost() const { return m_queuedResearchCost; }
    // The science window's figures follow these counters where they are kept.
    std::int32_t* GetResearchCentreCountAddress() { return &m_researchCentreCount; }
    std::int32_t* GetQueuedResearchTurnsAddress() { return &m_queuedResearchTurns; }
    std::int32_t* GetQueuedResearchCostAddress() { return &m_queuedResearchCost; }
    std::int32_t GetResearchCarry() const { return m_researchCarry; }
    void SetResearchCarry(std::int32_t carry) { m_researchCarry = carry; }
    // The technologies every faction owns at the start of a campaign on the date.
    void GrantStartTechnologies(const TurnDate& date);
    // --- end research
    // --- diplomacy
    // Relations and attitudes (FactionRelations.cpp).
    static constexpr int kAttitudeMin = -200;
    static constexpr int kAttitudeMax = 200;
    // Diplomatic events, each moving the attitude towards a nation.
    static constexpr int kEventBattle = 4;
    static constexpr int kEventSpyFailed = 5;
    static constexpr int kEventConquest = 6;
    static constexpr int kEventGift = 7;
    static constexpr int kEventTrade = 8;
    static constexpr int kEventBrokenAgreement = 9;
    // Attitude level 0..4 of an attitude value.
    static int AttitudeLevelOf(int attitude);
    void ApplyDiplomaticEvent(int kind, int nation, float amount);
    // The state with its attitude effect (breaking: -75 whatever the state).
    void SetFactionStatus(int nation, int status, bool breaking);
    // Stores the level; a better or worse level tells the open negotiation (5 or 4).
    void SetAttitudeLevel(int nation, int level);
    // The level update after an attitude change.
    void RefreshAttitudeLevel(int nation);
    void SetAttitudeTowards(int nation, int attitude);
    // The nation ids in the state, increasing: list 0 starts with the own id, lists 1 and 3 leave
    // it out, list 2 keeps it.
    void GetFactionStatus0List(std::vector<int>& out) const;
    void GetFactionStatus1List(std::vector<int>& out) const;
    void GetFactionStatus2List(std::vector<int>& out) const;
    void GetFactionStatus3List(std::vector<int>& out) const;
    bool IsFactionStatus0With(int nation) const;
    bool IsFactionStatus1With(int nation) const;
    bool IsFactionStatus2With(int nation) const;
    void SubtractDiplomacyFactor(float amount) { SubDiplomacyFactor(amount); }
    // Treaties (FactionTreaties.cpp).
    // History: war and peace declarations, alliances and their cancellations, copies of ended items.
    const std::vector<TTreaty>& GetTreatyHistory(int nation) const;
    // The items in force with the nation (empty outside 0..46).
    const std::vector<TTreaty>& GetClausesInForce(int nation) const;
    void AddTreaty(int nation, const TTreaty& treaty);
    void AddClauseInForce(int nation, const TTreaty& treaty);
    // Sorts the nation's history by state when it has to look there.
    bool HasTreaty(int nation, int kind, bool receivingOnly);
    bool HasTreatyOfKind14With(int nation) const;
    bool HasTreatyOfKind15With(int nation) const;
    bool HasTreatyOfKind16With(int nation) const;
    // The flags of kinds 13 and 18 in the record the other faction keeps about this one.
    bool HasRightOfPassageFlag(int nation) const;
    bool HasNonUseOfAtomicBombFlag(int nation) const;
    void EndTreaty(int nation, int kind);
    void CancelTreaty(int nation, int kind);
    // Once per turn: counts the items in force down and ends those that ran out.
    void AgeTreaties();
    void ReportTreaty(const TTreaty& treaty, int nation) const;
    // The faction's armies (spies excepted) leave a territory where they may no longer stand.
    void EvacuateArmies(int territoryId);
    // A computer faction's own view of an action with the nation; only playable factions answer.
    bool WantsDiplomaticAction(int nation, int kind);
    float GetStrength() const;
    // 2 above 50000 credits, 1 above 10000, else 0.
    int GetWealthLevel() const;
    float GetMoneyNeededFromOtherNations() const;
    std::int32_t GetPetroleumNeededFromOtherNations() const;
    // The nations valued for a diplomatic action (at most one) or a trade, by increasing value.
    const std::vector<int>& GetNationsToNegotiateDiplomaticTreaty(int kind, int& count);
    const std::vector<int>& GetTradePartners(int kind, float value);
    // A territory to offer: the best producer of the most held raw material near enemies, else
    // the least valued; -1 without territories.
    int GetTerritoryToGive() const;
    // --- end diplomacy
    // --- buildings
    // Construction, repair and upgrade orders (Manager/FactionOrders.cpp).
    // The nation's own unit models: n x 100 .. n x 100 + 99, 800..805 and 980 + n for a playable
    // nation, 700..749 for any other.
    bool IsOwnUnitType(int unitModel) const;
    bool UnitCanBeBuild(int unitModel) const;
    bool BuildingCanBeBuild(int kind) const;
    std::vector<C_MANTerritory*> WhereUnitCanBeBuild(int unitModel) const;
    // filter -1: every place of the kind; otherwise only those whose building queue is empty.
    const std::vector<C_MANTerritory*>& WhereBuildingCanBeBuild(int kind, int filter);
    // The territory's serial; 0 for a foreign model, a model without data or a territory that
    // takes no orders from the nation.
    int BuildUnit(int unitModel, C_MANTerritory* territory);
    // The serial; 0 without building data or a territory that takes no orders from the nation,
    // -1 when a raw material or a technology is missing.
    int BuildBuilding(int kind, C_MANTerritory* territory);
    void BuildOneResearchCenter();
    // The territory that repairs or upgrades the army's units: docks next to a naval army, else
    // the army's own territory; null when there is none.
    static C_MANTerritory* GetWorkshopTerritory(const CMANArmy& army);
    // (The unit class is declared here by its first mention.)
    // Credits must exceed the cost; a unit at full life or already in service is refused.
    bool RepairUnit(const std::shared_ptr<CMANArmy>& army, class CMANBaseUnit* unit);
    // Credits must cover the cost; a refused upgrade leaves a pending one as it was.
    bool UpgradeUnit(const std::shared_ptr<CMANArmy>& army, CMANBaseUnit* unit, int newModel);
    int GetRepairCost(const CMANBaseUnit* unit) const;
    int GetUpgradeCost(const CMANBaseUnit* unit, int newModel) const;
    int GetRepairAllCost(const CMANArmy& army) const;
    float GetStartingBuildingsCost() const;
    float GetStartingUnitsCost() const;
    void CleanAllUnitConstructionLists();
    void CleanAllBuildingConstructionLists();
    void RefreshBuildableLists();
    // --- end buildings
    // --- heroes (HeroCandidates.cpp)
    // After a battle won in the territory with the result (EBattleResult): a playable nation's new
    // general, at most one every 6 turns, while generals are at most 4 % of the units, on land,
    // after a major or heroic victory or a major defeat. True when the rules let a general through.
    bool GeneralsGeneratorAfterBattle(C_MANTerritory* territory, int result);
    static constexpr int kGeneralTurnGap = 6;
    static constexpr float kMaxGeneralRatio = 0.04f;
    static constexpr int kGeneralUnitBase = 950;
    // --- end heroes
    // --- spyai
    // Action selection and the derived turn data (FactionActions.cpp, FactionZones.cpp).
    // The workshop orders the automatic tasks place; the default is the faction's own repair and
    // upgrade orders, tests record them.
    class IWorkshopOrders {
    public:
        virtual ~IWorkshopOrders() = default;
        virtual bool RepairUnit(CMANFaction& faction, const std::shared_ptr<CMANArmy>& army, class CMANBaseUnit* unit);
        virtual bool UpgradeUnit(CMANFaction& faction, const std::shared_ptr<CMANArmy>& army, CMANBaseUnit* unit,
                                 int newModel);
        // Never null; null puts the default back.
        static IWorkshopOrders& Get();
        static void Set(IWorkshopOrders* orders);
    };
    void ActionSelection();
    IFactionAIModel* GetAIModel() const { return m_aiModel.get(); }
    void SetAIModel(std::unique_ptr<IFactionAIModel> model) { m_aiModel = std::move(model); }
    // Player control for the turn: the network game's answer when one runs, else the local flag.
    bool IsPlayerControlled() const;
    void MergeSmallArmies();
    void MergeSmallArmiesIn(C_MANTerritory* territory);
    void EmbarkParatroopers();
    void BalanceArmyPairs();
    void PlaceGenerals();
    void AutoRepairAndUpgrade();
    // The faction's armies standing in the territory, in list order.
    std::vector<std::shared_ptr<CMANArmy>> GetArmiesIn(int territoryId) const;
    // Zones, borders, fronts and unit availability again (every economy refresh and after a load).
    void RefreshActionState();
    void RebuildZones();
    void RebuildBorderTerritories();
    void RebuildFrontTerritories();
    // The two enemy border lists of the campaign AI, from the border values.
    void RebuildEnemyBorderLists();
    const std::vector<TerritoryValue>& GetBorderValues() const { return m_borderValues; }
    const std::vector<TerritoryValue>& GetEnemyBorderWithArmies() const { return m_enemyBorderWithArmies; }
    const std::vector<TerritoryValue>& GetEnemyBorderWithoutArmies() const { return m_enemyBorderWithoutArmies; }
    void UpdateCapital();
    void AddInfluence(int territoryId, float value);
    float GetInfluence(int territoryId) const;
    float GetInfluenceMin() const { return m_influenceMin; }
    float GetInfluenceMax() const { return m_influenceMax; }
    // The influence scaled to 0..1 between the smallest and largest value; 0 while they are equal.
    float GetNormalizedInfluence(int territoryId) const;
    void RefreshUnitAvailability();
    int GetRandomUnitId(int group);
    int GetBestUnitIdToBuild(int group);
    int GetNumTransportShips() const;
    C_MANTerritory* GetNeighborWithOnlyEnemyAircraft() const;
    C_MANTerritory* GetNeighborEnemyCapital() const;
    // -1 empties the list; otherwise the nation joins it (sorted, unique).
    void UpdatePeaceWarnings(int nation);
    void UpdateTruceWarnings(int nation);
    const std::vector<int>& GetPeaceWarnings() const { return m_peaceWarnings; }
    const std::vector<int>& GetTruceWarnings() const { return m_truceWarnings; }
    // Automatic-task switches.
    void EnableAutomaticBuildingConstruction();
    void DisableAutomaticBuildingConstruction();
    void EnableAutomaticUnitConstruction();
    void DisableAutomaticUnitConstruction();
    void EnableAutomaticTaxesControl();
    void DisableAutomaticTaxesControl();
    // Script queries of the AI model's tasks.
    int GetNumTerritoriesCanBuildUnits() const;
    bool CanBuildAnyResearchCentre() const;
    int GetTerritoryToBuy() const;
    C_MANTerritory* GetTerritoryToBuildUnit(int model) const;
    // --- end spyai
    // --- finish21
    // Withdraws the faction's armies, spies excepted, from the territory: each first tries to
    // retreat by itself; otherwise an air army goes to the last own territory with an airfield and
    // any other army to the first own territory; with nowhere to go it is deleted.
    void EvacuateTerritory(int territoryId);
    // The construction spending the queues account for this turn: over the territories whose
    // queue front is charged and has not lost a turn yet, the front's cost field.
    float ComputeBuildingConstructionSpending() const;
    float ComputeUnitsConstructionSpending() const;
    // Sets the spending field to the computed value (the totals follow).
    void ResyncBuildingConstructionSpending();
    void ResyncUnitsConstructionSpending();
    // The pre-payment of a queue's successor, held back until the turn's credit settlement.
    void AddBuildingConstructionAdvance(float amount);
    void AddUnitsConstructionAdvance(float amount);
    float GetBuildingConstructionAdvance() const { return m_pendingCreditsA; }
    float GetUnitsConstructionAdvance() const { return m_pendingCreditsB; }
    // --- end finish21
    // The faction's saved ids and enumerations inside their ranges; false with the first fault.
    bool CheckLoadedValues(std::string& error) const;
    // Loading moves a territory's buildings between the factions' counts; the research-centre
    // change count is history saved with the faction and stays as it was read.
    void SetResearchCentreChanges(int changes) { m_researchCentreChanges = changes; }
    // Raw materials (petroleum excepted) and technologies the strategic resources ask for: the
    // urgent ones, then the others as far as the wealth level allows. The count comes with the list.
    const std::vector<int>& GetNonAvailableRawMaterials(int& count);
    const std::vector<int>& GetNonAvailableTechnologies(int& count);
    // Refreshes the strategic resources; false outside 0..14 (0..40).
    bool IsWantedRawMaterial(int rawMaterial);
    bool IsWantedTechnology(int technology);
private:
    friend class CClassDescriptor<CMANFaction>;
    friend struct FactionTestAccess;

    void InitRelations();
    void InitWarEntryDate();

    FactionRelationship m_relations[kNationCount];
    std::vector<std::vector<TTreaty>> m_treatyLists;
    std::deque<TechnologyElem> m_researchQueue;
    MANFactionData m_data;
    BeforeTurndata m_beforeTurnData;
    std::int32_t m_nation;
    std::int32_t m_nameTextId;
    std::int32_t m_rawMaterials[kRawMaterialCount] = {};
    bool m_technologies[kTechnologyCount] = {};
    bool m_autoBuildings = false;
    bool m_autoArmies = false;
    bool m_autoTaxes = false;
    bool m_autoResearch = false;
    std::vector<int> m_buildingCounts;
    std::int32_t m_researchPointsPerTurn = 0;
    Technology m_technologyTag{kTechnologyTagStart};
    std::int32_t m_highestTechnologyLevel = 0;
    float m_researchLevelRate = 1.0f;
    std::int32_t m_queuedResearchTurns = 0;
    std::int32_t m_queuedResearchCost = 0;
    std::int32_t m_researchCentreChanges = 0;
    std::int32_t m_researchCentreCount = 0;
    bool m_territoryLost = false;
    void* m_rawMaterialListWidget = nullptr;  // interface list, not owned
    std::vector<std::string> m_rawMaterialNames;
    std::vector<ArmyHandle> m_armies;
    std::vector<ArmyHandle> m_spyArmies;
    ArmyHandle m_vorodanArmy;
    std::vector<int> m_unitCategoryCounts;
    std::vector<C_MANTerritory*> m_territories;
    std::vector<MANTerritoryZone> m_zones;
    C_MANTerritory* m_capital = nullptr;
    C_MANTerritory* m_capitalCopy = nullptr;
    C_MANTerritory* m_headquartersTerritory = nullptr;
    std::vector<C_MANTerritory*> m_borderTerritories;
    std::vector<C_MANTerritory*> m_frontTerritories;
    std::vector<C_MANTerritory*> m_visibleTerritoriesA;
    std::vector<C_MANTerritory*> m_visibleTerritoriesB;
    Sight m_sightA{};
    Sight m_sightB{};
    std::vector<std::int32_t> m_territoryGatherA;
    std::vector<std::int32_t> m_territoryGatherB;
    std::map<int, std::vector<C_MANTerritory*>> m_unitPlaces;
    std::map<int, std::vector<C_MANTerritory*>> m_buildingPlaces;
    std::array<std::vector<int>, kBuildingGroups> m_possibleBuildingGroups;
    std::vector<C_MANTerritory*> m_whereBuildingResult;
    std::vector<int> m_availableCategories;
    std::size_t m_armyCursor = 0;
    std::unique_ptr<IFactionAIModel> m_aiModel;
    std::vector<TerritoryValue> m_borderValues;
    std::vector<TerritoryValue> m_enemyBorderWithArmies;
    std::vector<TerritoryValue> m_enemyBorderWithoutArmies;
    std::vector<int> m_nonAvailableRawMaterials;
    std::vector<int> m_nonAvailableTechnologies;
    std::vector<int> m_negotiationPartners;
    std::vector<float> m_territoryMap;
    bool m_isLocalPlayer = false;
    CMANManagerStrategicResources* m_strategicResources = nullptr;  // owned; saved as a pointer
    bool m_defeated = false;
    std::int32_t m_lastGeneralTurn = 0;
    float m_diplomacyFactor = 0.5f;
    float m_bonusFactors[kBonusFactors];
    bool m_awaitingWarEntry = false;
    std::int32_t m_warEntryDay = 0;
    std::int32_t m_warEntryMonth = 0;
    std::int32_t m_warEntryYear = 0;
    CRandomizer m_randomizer;
    bool m_rawMaterialFlag = false;
    float m_averageTaxRate = 0.6f;
    bool m_bankrupt = false;
    float m_pendingCreditsA = 0.0f;
    float m_pendingCreditsB = 0.0f;
    // Nations at peace (A) and in truce (B) warned about this turn.
    std::vector<int> m_peaceWarnings;
    std::vector<int> m_truceWarnings;
    std::int32_t m_researchCarry = 0;
    // --- economy
    friend struct FactionEconomyTestAccess;
    void PlaceHeadquarters(C_MANTerritory* territory);
    // Petroleum booked per army id for this turn's moves.
    std::map<int, std::int32_t> m_registeredMoves;
    // --- end economy
    // --- research
    // Discovers the head with rest points left over (rest <= 0); the surplus goes on as the rules say.
    void DiscoverHeadTechnology(std::int32_t rest);
    // The Science window's icons, queue list and check box of the local player; no economy.
    void ShowScienceWindow();
    // The research spending the territories call for now, as UpdateResearchCost would book it.
    float CurrentResearchCost() const;
    // The Science window and the no-money rule, after the spending is refreshed.
    void RefreshScienceState();
    // --- end research
    // --- diplomacy
    friend struct DiplomacyTestAccess;
    void GetStatusList(int state, std::vector<int>& out) const;
    bool HasClauseOfKind(int nation, int kind) const;
    // The end effects of an item taken out of force (EndTreaty step 2).
    void ApplyEndEffect(int nation, const TTreaty& treaty);
    // Ends exactly the item at that place of the items in force with the nation.
    void EndClauseAt(int nation, std::size_t index);
    void ClearAgreementFlagOfKind(int nation, int kind);
    // --- end diplomacy
    // --- buildings
    friend struct FactionOrdersTestAccess;
    // --- end buildings
    // --- spyai
    float m_influenceMin = 3.402823466e+38f;
    float m_influenceMax = -3.402823466e+38f;
    // The unit models of the walk that can be chosen for a group (both unit choices).
    std::vector<std::pair<int, bool>> CollectUnitCandidates(int group, bool belowSpies) const;
    int PickRandomCandidate(std::vector<std::pair<int, bool>>& candidates, bool skipReserved);
    bool IsIdleForUnits(const C_MANTerritory* territory) const;
    // --- end spyai
    friend class CFactionResourcesStep;
    friend struct FactionDescriptionTestAccess;
};

ZR_DECLARE_CLASS_DESCRIPTION(MANFactionData);
ZR_DECLARE_CLASS_DESCRIPTION(BeforeTurndata);
ZR_DECLARE_CLASS_DESCRIPTION(MANTerritoryZone);
ZR_DECLARE_CLASS_DESCRIPTION(FactionRelationship);
ZR_DECLARE_CLASS_DESCRIPTION(TTreaty);
ZR_DECLARE_CLASS_DESCRIPTION(TechnologyElem);
ZR_DECLARE_CLASS_DESCRIPTION(CMANFaction);
