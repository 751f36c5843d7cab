// One territory of the campaign globe. The territory table creates the 600 of them, hands each its
// data record (which the table owns) and destroys them; the territory joins that unchanging record
// to the state a campaign changes: owner, population, taxes, affinities, buildings, armies, queues.
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "Comun/Vector.h"
#include "Manager/TerritoryRecords.h"
#include "Serialization/Descriptor.h"

class CMANArmy;
class CMANBaseUnit;
class CMANBuilding;
struct TF_MANTerritory;
struct TF_MANUnit;
struct square;
struct TF_RTSUnit;

class C_MANTerritory : public CSerializable<C_MANTerritory> {
public:
    static constexpr int kNationCount = 47;        // nations 0..46
    static constexpr std::int32_t kNoOwner = 46;   // nobody
    // The owner changes (conquests, revolts, treaties) since the count was last taken.
    static int TakeOwnerChangeCount();
    static constexpr int kBuildingKinds = 30;      // 0..22 buildings, 23..29 capital monuments
    static constexpr int kStartBuildingKinds = 23; // kinds a data record may start with
    static constexpr std::int32_t kBuildingObjectBase = 250;  // building manager id = 250 + kind
    static constexpr int kAffinityLimit = 200;

    // The number is not kept: the id comes from the data record.
    explicit C_MANTerritory(int number = 0);
    ~C_MANTerritory() override;
    C_MANTerritory(const C_MANTerritory&) = delete;
    C_MANTerritory& operator=(const C_MANTerritory&) = delete;

    // Start state from the data record (SetData first).
    void InitFromData();
    // Forced: just stores the owner. Otherwise refuses a negative nation, the same owner and any
    // sea territory, and moves the territory between the factions' lists.
    void SetOwner(std::int32_t nation, bool force);
    // Land territories: appends the sea neighbours to the data record's sea-neighbour list.
    void CollectSeaNeighbours();
    // Saved-layout steps around the owner: on reading, the territory leaves its old owner's
    // faction list before the owner is read and joins the new owner's after.
    void ExtractTerritory();
    void InsertTerritory();

    // Plain accessors (MANTerritory.cpp).
    std::int32_t GetId() const;
    void SetData(TF_MANTerritory* data);
    void SetSelected(std::uint8_t selected);
    std::uint8_t IsSelected() const;
    vector3<float>* GetCenter();
    vector3<float>* GetCenter3DLocation();
    float* GetGeoLocation();
    std::int32_t GetNumNeighbours() const;
    std::int32_t GetNeighbour(int index) const;
    bool IsSeaTerritory() const;
    bool IsIsolated() const;
    bool IsEmptyTheBuildingConstructionQueue() const;
    bool IsAutomaticBuildingConstruction() const;
    bool IsAutomaticUnitConstruction() const;
    bool IsAutomaticTaxesControl() const;
    std::int32_t GetOriginalNation() const;
    std::int32_t GetOwner() const { return m_owner; }
    TF_MANTerritory* GetData() const { return m_data; }
    std::int32_t GetPopulation() const { return m_population; }
    float GetTaxRate() const { return m_taxRate; }
    float GetIncome() const { return m_income; }
    float GetResearchRate() const { return m_researchRate; }
    bool IsInsurrection() const { return m_insurrection; }
    bool HasPlayerPresence() const { return m_playerPresence; }
    bool HasPopulationLoss() const { return m_populationLoss; }
    bool HasAffinityDropped() const { return m_affinityDropped; }
    const std::vector<std::int32_t>& GetAffinities() const { return m_affinity; }
    const std::vector<CMANBuilding*>& GetBuildings() const { return m_buildings; }
    const std::vector<float>& GetBuildingHealth() const { return m_buildingHealth; }
    std::vector<std::weak_ptr<CMANArmy>>& GetUnits() { return m_units; }
    std::vector<std::weak_ptr<CMANArmy>>& GetTempUnits() { return m_tempUnits; }
    const std::vector<std::weak_ptr<CMANArmy>>& GetUnits() const { return m_units; }
    const std::vector<std::weak_ptr<CMANArmy>>& GetTempUnits() const { return m_tempUnits; }
    const std::deque<ConstructElem>& GetUnitQueue() const { return m_unitQueue; }
    const std::deque<ConstructElem>& GetBuildingQueue() const { return m_buildingQueue; }
    std::int32_t GetPaidBuildingKind() const { return m_paidBuildingKind; }
    std::int32_t GetPaidUnitType() const { return m_paidUnitType; }
    std::list<T_RepairCenterData>& GetRepairs() { return m_repairs; }
    std::list<T_UpgradeCenterData>& GetUpgrades() { return m_upgrades; }

    // --- queries (helper "queries"): implemented in Manager/TerritoryQueries.cpp
    bool IsCapitalTerritory() const;
    bool HasAirfield() const;
    std::int32_t GetNumUnitBuildings() const;
    std::int32_t GetNumBuildings() const;
    bool IsPossibleToBuildUnit(std::int32_t unitModel) const;
    bool IsPossibleToBuildBuilding(std::int32_t kind) const;
    std::uint32_t GetOwnerColor() const;
    bool IsNeighbour(std::int32_t territoryId) const;
    bool CanBuildBuilding(std::int32_t kind, bool queueCheck) const;
    bool CanBuildUnit(const TF_MANUnit* requirements, const TF_RTSUnit* battleUnit) const;
    bool CanBuildUnitType(std::int32_t unitModel) const;
    std::int32_t GetTurnsToBuildUnits() const;
    std::int32_t GetTurnsToBuildBuildings() const;
    bool IsBuildingInQueue(std::int32_t serial) const;
    bool IsArmyInQueue(std::int32_t serial) const;
    bool IsBuildingKindQueued(std::int32_t kind) const;
    bool HasEnemyNeighbour() const;
    bool AreAllSquaresOccupied() const;
    void ReleaseArmySquares(square position);
    square GetSquare(int index) const;
    square GetNearestFreeSquare(const vector3<float>& point);
    void PlaceBuildingOnSquares(CMANBuilding* model, const vector3<float>& point);
    void PlaceCapitalBuildingModels();
    void UpdateIsolated();
    void UpdatePlayerPresence(bool force);
    void ApplyTreatyViolations();
    // Army queries: implemented in Manager/TerritoryArmyQueries.cpp
    float GetArmiesPotencial(bool withSpies);
    float GetUserArmiesPotencial();
    void GetOwnerArmiesStats(std::int32_t& count, float& potential, std::int32_t& level) const;
    float GetOwnerArmiesPower() const;
    bool HasSpyOfNation(std::int32_t nation, bool withFriends) const;
    void CountSpies(std::int32_t& count, std::int32_t& levelSum, bool counterEspionageOnly) const;
    std::shared_ptr<CMANArmy> GetVorodanArmy() const;
    void ClearSpyTargets(CMANBaseUnit* unit);
    bool HasArmyInRelationState1(std::int32_t nation) const;
    bool HasArmyInRelationState2(std::int32_t nation) const;
    bool HasEnemyLandArmy(std::int32_t nation) const;
    bool HasEnemyNavalUnits(std::int32_t nation) const;
    bool HasArmyOfNation(std::int32_t nation);
    std::int32_t GetNumUnits() const;
    bool HasArmy(const std::shared_ptr<CMANArmy>& army) const;
    std::shared_ptr<CMANArmy> GetStrongestArmy(std::int32_t nation, bool noAir) const;
    CMANArmy* FindStrongestArmy(std::int32_t nation, bool air, bool naval, bool needRoom) const;
    std::int32_t GetOccupyingNation() const;
    bool HasAircraftCarrier(std::int32_t nation) const;
    bool HasTroopship(std::int32_t nation) const;
    bool CanLandAirUnits(std::int32_t nation) const;
    bool CanAirArmyAttack(CMANArmy* army, bool exclusive) const;
    bool HasOtherLandArmy(CMANArmy* army, bool onlyUnflagged) const;
    void DeleteGroundedAirArmy(CMANArmy* army);
    void ApplyMoraleToArmies(float amount, std::int32_t nation);
    bool RemoveArmy(const std::shared_ptr<CMANArmy>& army);
    bool RemoveArmyFromIndex(const std::shared_ptr<CMANArmy>& army);
    // The query tests fill the queues, lists and building slots that the turn work fills.
    friend struct TerritoryQueryTestAccess;
    // --- end queries

    // --- geometry (helper "geometry"): implemented in Manager/TerritoryGeometryOps.cpp
    void SetGeoLocation(float longitude, float latitude);
    void SetCenter3DLocation(const vector3<float>& center);
    // Appends an unoccupied square at the position to the data record's first square list.
    void AddSquare(const vector3<float>& position);
    void CalculateCenter();
    void CalculateGeoLocation();
    // corners: the probe box's four corners at the surface level.
    bool IsSquareInside(const vector3<float> corners[4]) const;
    // --- end geometry

    // --- economy (helper "economy"): implemented in Manager/TerritoryEconomy.cpp
    // Income from population, wealth and tax rate; capital territories a fixed rate; 0 in revolt.
    void UpdateTaxIncome();
    // Clamps to 0..1, recomputes the income and the percent.
    void SetTaxRate(float rate);
    // The rate at which the turn's tax rule neither raises nor lowers the owner's affinity.
    float GetSteadyTaxRate() const;
    // A new campaign's land starts taxed at its steady rate while the affinity rule is on: at the
    // table's 60 % every territory would rise in revolt after the first turn and pay nothing.
    void SetStartTaxRate();
    void SetResearchRate(float rate);
    // Loses (fraction + 1 %) of a positive population, truncated; never below 0.
    void ShrinkPopulation(float fraction);
    // Gains 0.2 % of the population, truncated; held at the 32-bit limit.
    void GrowPopulation();
    // The populations of the territories added in 64 bits and held at the 32-bit limit: a
    // faction's or the world's sum passes 2^31 on the later start dates.
    static std::int32_t SumPopulations(const std::vector<C_MANTerritory*>& territories);
    // End of turn: a territory that saw battle loses 1 %, any other grows.
    void UpdatePopulation();
    void ClearPopulationLoss() { m_populationLoss = false; }
    void SetPopulationLoss() { m_populationLoss = true; }
    // The income the owner books: 0 while in revolt or isolated.
    float GetEffectiveIncome() const;
    // Kinds 0..15 standing here.
    float GetBuildingMaintenanceCost() const;
    // Kinds 0..22 standing here; the building records carry no petroleum use, so 0 today.
    float GetBuildingOilConsumption() const;
    // Construction costs of the kinds 0..15 standing here that have a record.
    float GetBuildingsValue() const;
    // Worth of the territory to a nation (-1: the owner; 46: 0).
    float GetTerritoryValue(std::int32_t nation, bool withAffinity) const;
    std::int32_t GetResearchPoints() const;
    float GetResearchCost(float rate) const;
    float GetCurrentResearchCost() const { return GetResearchCost(m_researchRate); }
    float GetTaxPercent() const { return m_taxPercent; }
    // The owner faction hands a territory it takes its automatic-task switches.
    void SetAutomaticFlags(bool buildings, bool units, bool taxes) {
        m_automaticBuildings = buildings;
        m_automaticUnits = units;
        m_automaticTaxes = taxes;
    }
    // Puts a building object into a kind's slot (null empties it); the headquarters moves this way
    // without touching any counter. Kinds outside 0..29 are ignored.
    void SetBuildingSlot(int kind, CMANBuilding* building);
    friend struct TerritoryEconomyTestAccess;
    // --- end economy

    // --- terrside: repairs, affinity, queues, armies in the territory, initial armies
    // Repairs and upgrades (Manager/TerritoryRepairs.cpp).
    void AddRepair(const std::shared_ptr<CMANArmy>& army, CMANBaseUnit* unit, std::int32_t cost);
    void AddUpgrade(const std::shared_ptr<CMANArmy>& army, CMANBaseUnit* unit, std::int32_t newUnitId, std::int32_t cost);
    bool IsArmyInRepair(const std::shared_ptr<CMANArmy>& army) const;
    bool IsArmyInUpgrade(const std::shared_ptr<CMANArmy>& army) const;
    void CancelRepairUnit(CMANBaseUnit* unit);
    void CancelUpgradeUnit(CMANBaseUnit* unit);
    void CancelArmyRepairsAndUpgrades(const std::shared_ptr<CMANArmy>& army);
    void CancelAllRepairs();
    void CancelAllUpgrades();
    void CancelAllRepairsAndUpgrades();
    void TransferUnitMaintenance(CMANBaseUnit* unit, const std::shared_ptr<CMANArmy>& newArmy);
    void ProcessUpgrades();
    void ProcessRepairs();
    void ProcessUpgradesAndRepairs();

    // Affinity and insurrection (Manager/TerritoryAffinity.cpp). The rules act only with the
    // campaign rule USE_OF_AFFINITY on; the plain setters always do.
    std::int32_t GetOwnerAffinity() const;
    std::int32_t GetAffinity(std::int32_t nation) const;
    void SetOwnerAffinity(float value);
    // Clamped store of a whole value (loaders and tests).
    void SetAffinity(std::int32_t nation, std::int32_t value);
    void AddOwnerAffinity(float amount);
    void AddAffinity(float amount, std::int32_t nation);
    void ApplyTurnAffinity();
    void ApplyTaxAffinity();
    void ApplyTroopsAffinity();
    void ApplyBorderAffinity();
    void ApplyCapitalProximityAffinity();
    void ApplyBuildingAffinity(std::int32_t kind);
    void ApplyCapitalLossAffinity();
    void ApplyTerritoryGivenAffinity();
    void ApplyBattleAffinity(std::int32_t a, std::int32_t b, std::int32_t degree);
    void ApplyHeroAffinity(CMANBaseUnit* unit, std::int32_t nation);
    void ApplyGeneralAffinity(CMANBaseUnit* unit, std::int32_t nation);
    void ApplyVorodanArmyAffinity(std::int32_t nation);
    void UpdateInsurrection();
    void CheckInsurrectionOutcome();
    // The revolt draw: N = 1 - trunc((A + 45) * 3 / -155 - 4); the draw succeeds when r mod N = 0.
    static std::int32_t RevoltChanceDivisor(std::int32_t affinity);

    // Construction queues (Manager/TerritoryQueues.cpp). Serial numbers wrap after 50000.
    static constexpr std::uint32_t kMaxOrderId = 50000;
    std::int32_t AddBuildingToConstructionList(std::int32_t kind, std::int32_t turns, const std::string& name, float cost);
    std::int32_t AddUnitToConstructionList(std::int32_t unitId, std::int32_t turns, const std::string& name, float cost);
    void ProcessBuildingConstructionList(bool advance);
    void ArmyConstructionControl(bool advance);
    void CleanBuildingConstructionList();
    void CleanUnitConstructionList();
    // Erases the element at the position (0 = front) and processes the queue without a turn
    // passing; false, unchanged, for a position outside the queue.
    bool RemoveFromConstructionList(bool unit, int position);
    void DestroyBuilding(std::int32_t kind);
    void AddCapitalBuilding(CMANBuilding* building, const vector3<float>& point);
    void UpdateBuildableUnits();
    void UpdateBuildableBuildings();
    std::int32_t GetBestBuildingToBuild() const;
    const std::vector<std::int32_t>& GetBuildableUnitTypes() const { return m_buildableUnitTypes; }
    const std::vector<std::int32_t>& GetBuildableBuildingKinds() const { return m_buildableBuildingKinds; }
    // The table costs every charge, refund and pre-payment uses: the building table's integer
    // cost of the kind, the battle table's integer cost of the unit id; 0 without a record.
    static float GetBuildingTableCost(std::int32_t kind);
    static float GetUnitTableCost(std::int32_t unitId);
    // Whether the nation may order construction here: only in its own land territories.
    bool AcceptsConstructionFrom(std::int32_t nation) const;

    // Armies in the territory (Manager/TerritoryArmies.cpp).
    bool AddArmy(const std::shared_ptr<CMANArmy>& army, const vector3<float>& position, bool force);
    // Least call shape: the territory's centre, forced.
    void AddArmy(const std::shared_ptr<CMANArmy>& army);
    // After a load: the army listed here again as standing here, on the square it was saved with,
    // which its territory marks taken again; positions and square are left as loaded. An army
    // saved without a square, or with one its territory does not have, is placed as AddArmy does.
    void RestoreArmy(const std::shared_ptr<CMANArmy>& army);
    // Marks the square at that position taken; false when neither square list has it.
    bool OccupyArmySquare(const square& place);
    bool PlaceArmyInSquare(CMANArmy* army, const vector3<float>& position);
    void BuildSecondSquareList();
    void RebuildArmyIndex();
    void RestoreTempUnits();
    void UpdateArmyPresence();
    void MoveUnitsToAirfieldOrDestroy();
    void AddNewNavalUnitToFrontierSeaTerritory(const ConstructElem& element);
    void DetachAirArmies();
    bool HasEnemyArmy(std::int32_t nation);
    void CollectTerritoriesInRange(std::int32_t steps, std::vector<std::int32_t>& ids) const;
    std::vector<C_MANTerritory*> GetNeighbourTerritories() const;
    bool IsHostileLandArmyPresent() const { return m_hostileLandArmy; }

    // Initial armies and instant construction (Manager/TerritoryInitialArmies.cpp).
    void InitializePosUnits();
    void CreateNeutralArmies(std::int32_t nation);
    void BuildAllUnitsAndBuildings();
    // Garrison units for a population: trunc(float(population) * 0.00033333333f), 1..4.
    static std::int32_t GetGarrisonSize(std::int32_t population);
    // --- end terrside
    // --- heroes (MANSpyArmy.cpp)
    // Sabotage: the queued buildings of the kind leave the queue, without refund; for the
    // airfield the air armies lose their landing place as well.
    void RemoveUnitKindFromConstructionList(std::int32_t kind);
    // --- end heroes
    // --- airnaval
    // The local player withdraws from the battle here: each of the player's armies listed here
    // goes back to its previous territory when that has room. Manager/MANAirArmy.cpp.
    void RetreatPlayerArmies();
    // A land territory with a sea neighbour.
    bool IsCoastal() const;
    // --- end airnaval
    // --- spyai
    // The zone of its owner's territories it belongs to (0: the capital's); not saved.
    std::int32_t GetZoneIndex() const { return m_zoneIndex; }
    void SetZoneIndex(std::int32_t zone) { m_zoneIndex = zone; }
    // --- end spyai
    // --- finish21
    // A faction's defeat: the queues empty with refunds of charged fronts, and the repair and
    // upgrade lists are cancelled.
    void ClearQueuesOnDefeat();
    // The construction turns of a unit when a table gives them; -1 when none does.
    static std::int32_t GetUnitTableTurns(std::int32_t unitId);
    // The building table's construction turns of a kind; -1 without a record.
    static std::int32_t GetBuildingTableTurns(std::int32_t kind);
    // The battle map for a battle here (0: none fits). Ships taking part draw the second list.
    std::int32_t ChooseBattleMap(bool naval);
    // --- end finish21

private:
    friend class CClassDescriptor<C_MANTerritory>;
    // The territory tests set the fields the turn work sets.
    friend struct TerritoryTestAccess;
    // --- terrside
    friend struct TerritorySideTestAccess;
    // Takes the charged cost back and clears the paid kind, for both queues.
    void RefundPaid(std::int32_t& paid, bool unit);
    ConstructElem MakeElement(std::int32_t kind, std::int32_t turns, const std::string& name, float cost, bool unit);
    bool CompleteUnit(const ConstructElem& element, bool nextPaid);
    // --- end terrside
    // --- spyai
    std::int32_t m_zoneIndex = 0;
    // --- end spyai

    void EmptyQueuesOnOwnerChange();
    // The saved buildings: the kinds 0..22 standing here; on reading, the building objects of
    // those kinds go back into their slots (false for a kind outside 0..29).
    std::vector<std::int32_t> GetSavedBuildingKinds() const;
    bool CreateBuildings(const std::vector<std::int32_t>& kinds);

    std::uint32_t m_nextUnitOrderId = 0;
    std::uint32_t m_nextBuildingOrderId = 0;
    TF_MANTerritory* m_data = nullptr;  // owned by the territory table
    vector3<float> m_center{0.0f, 0.0f, 0.0f};
    float m_geoLocation[2] = {0.0f, 0.0f};  // longitude, latitude
    std::uint8_t m_selected = 0;
    std::vector<std::int32_t> m_buildableUnitTypes;
    std::vector<std::int32_t> m_buildableBuildingKinds;
    bool m_automaticTaxes = false;
    bool m_automaticBuildings = false;
    bool m_automaticUnits = false;
    bool m_affinityDropped = false;
    std::int32_t m_owner = kNoOwner;
    std::int32_t m_population = 0;
    bool m_playerPresence = false;
    bool m_populationLoss = false;
    bool m_insurrection = false;
    bool m_isolated = false;
    std::vector<std::int32_t> m_affinity;
    float m_taxRate = 0.0f;
    float m_taxPercent = 0.0f;
    float m_income = 0.0f;
    float m_researchRate = 0.0f;
    std::vector<CMANBuilding*> m_buildings;  // not owned: the building manager's objects
    std::vector<float> m_buildingHealth;
    std::vector<std::weak_ptr<CMANArmy>> m_units;
    std::vector<std::weak_ptr<CMANArmy>> m_tempUnits;
    std::deque<ConstructElem> m_unitQueue;
    std::deque<ConstructElem> m_buildingQueue;
    std::int32_t m_paidBuildingKind = -1;
    std::int32_t m_paidUnitType = -1;
    std::int32_t m_reserved = 0;  // kept for the saved layout only
    std::list<T_RepairCenterData> m_repairs;
    std::list<T_UpgradeCenterData> m_upgrades;
    bool m_hostileLandArmy = false;
};

ZR_DECLARE_CLASS_DESCRIPTION(C_MANTerritory);
