// Campaign armies: up to 16 units of one nation standing in one territory. The army manager owns
// every army in its slot; everyone else holds a weak reference or the army id. The class is the
// army's kind (land, air, bomb, naval, spy, hero): there is no kind field, the manager chooses the
// class from the units it is given (ChooseArmyKind).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Comun/Randomizer.h"
#include "Comun/Vector.h"
#include "Manager/MANUnit.h"
#include "Manager/Tables/TerritoryData.h"
#include "Manager/TerritoryRecords.h"
#include "Serialization/Descriptor.h"

class C_MANTerritory;
class CMANFaction;

// What an army is: the class the manager creates. Land is the plain CMANArmy.
enum class EMANArmyKind : std::uint8_t { Land, Naval, Air, Bomb, Spy, Vorodan };

// Unit groups the army counts its units by.
enum EMANUnitGroup : int {
    UNIT_GROUP_INFANTRY = 0,
    UNIT_GROUP_ARMOUR = 1,
    UNIT_GROUP_ANTITANK = 2,
    UNIT_GROUP_ANTIAIRCRAFT = 3,
    UNIT_GROUP_ARTILLERY = 4,
    UNIT_GROUP_RECONNAISSANCE = 5,
    UNIT_GROUP_TRANSPORT = 6,
    UNIT_GROUP_AIRCRAFT = 7,
    UNIT_GROUP_SHIPS = 8,
    UNIT_GROUP_ROCKETS = 9,
    UNIT_GROUP_COUNT = 10
};

// The unit group of a unit type; leaves group unchanged (and answers false) for the hero (39) and
// for types outside 0..42.
bool GetArmyTypeOfUnitType(int unitType, int& group);

// The kind a list of unit ids makes, by the precedence naval > spy > hero > air > bomb > land; ids
// without a battle table entry count for nothing.
EMANArmyKind ChooseArmyKind(int unitCount, const int* unitIds);

// One pending order: 0 stay, 1 move to target; other kinds are consumed without effect.
struct MANArmyOrder : public CSerializable<MANArmyOrder> {
    std::int32_t kind = 0;
    std::int32_t turns = 0;
    std::int32_t target = -1;

    MANArmyOrder() = default;
    MANArmyOrder(std::int32_t kind_, std::int32_t turns_, std::int32_t target_)
        : kind(kind_), turns(turns_), target(target_) {}
    bool operator==(const MANArmyOrder& other) const {
        return kind == other.kind && turns == other.turns && target == other.target;
    }
};
ZR_DECLARE_CLASS_DESCRIPTION(MANArmyOrder);

// A planned route: territory ids, the first the army's own territory.
using MANArmyPath = std::vector<std::int32_t>;

class CMANArmy : public CSerializable<CMANArmy>, public std::enable_shared_from_this<CMANArmy> {
public:
    static constexpr int kMaxUnits = 16;

    // Units are created from the ids in order; ids without a battle table entry are logged and
    // skipped. experiences may be null.
    CMANArmy(int id, int territId, TGlobeData* globeData, int nation, int unitCount, const int* unitIds,
             const float* experiences = nullptr);
    ~CMANArmy() override;
    CMANArmy(const CMANArmy&) = delete;
    CMANArmy& operator=(const CMANArmy&) = delete;

    // The army of the kind's class.
    static std::shared_ptr<CMANArmy> CreateOfKind(EMANArmyKind kind, int id, int territId, TGlobeData* globeData,
                                                  int nation, int unitCount, const int* unitIds,
                                                  const float* experiences = nullptr);
    // The kind of the army's class.
    EMANArmyKind GetKind() const;

    // ---- virtual operations, in table order
    virtual void RemoveDeadUnits();
    virtual void UpdateAliveState();
    virtual void SetSquare(const square& place, int territId);
    virtual const square& GetSquare() const { return m_square; }
    virtual void SaveLeaderPosition();
    virtual void RestoreLeaderPosition();
    virtual int GetNumUnits() const { return static_cast<int>(m_units.size()); }
    virtual bool CanAddUnit() const { return GetNumUnits() < kMaxUnits; }
    virtual const std::vector<std::unique_ptr<CMANBaseUnit>>& GetUnits() const { return m_units; }
    virtual bool SetCarrierUnit(CMANBaseUnit* unit);
    virtual CMANBaseUnit* GetCarrierUnit() const { return m_carrierUnit; }
    // A unit took the army aboard: from now on carriers may hold entries for it.
    void NoteBoarded() { m_everBoarded = true; }
    virtual bool EmbarkArmy(const std::weak_ptr<CMANArmy>& army);
    virtual bool DisembarkArmyTo(const std::weak_ptr<CMANArmy>& army, int territId);
    virtual bool DisembarkArmyHere(const std::weak_ptr<CMANArmy>& army);
    virtual void DisembarkArmies(int territId);
    virtual void DisembarkArmiesAutomatically();
    virtual void OnArmyEmbarked(const std::weak_ptr<CMANArmy>& army) { (void)army; }
    virtual bool CanEmbarkArmy(const std::weak_ptr<CMANArmy>& army) const;
    virtual bool HasTransportUnit() const;
    virtual bool IsTransportingArmies() const;
    virtual bool PerformSpyAction(const std::weak_ptr<CMANArmy>& army) { (void)army; return false; }
    virtual void SetAlpha(float alpha);
    virtual void ApplyAlpha();
    virtual void ShowOpaque();
    virtual void StartFadeOut();
    virtual void StartFadeIn();
    virtual void UpdateVisibility();
    virtual bool MayEnterTerritory(const C_MANTerritory* territory) const;
    virtual bool HasLandingAlternative() const { return false; }
    virtual bool IsSpy() const { return false; }
    virtual bool IsVorodan() const { return false; }
    virtual bool IsAirArmy() const { return false; }
    virtual bool IsBombArmy() const { return false; }
    virtual bool IsNavalArmy() const { return false; }
    virtual int GetMovesPerTurn() const { return 1; }
    virtual int UpdateMovesLeft();
    virtual int GetTurnPathIndex() const;
    virtual bool IsMoveRegistered() const { return m_moveRegistered; }
    virtual bool HavePath() const { return m_path != nullptr; }
    virtual std::uint32_t GetPathIndex() const { return m_pathIndex; }
    virtual int GetPathLength() const { return m_path ? static_cast<int>(m_path->size()) : 0; }
    virtual const MANArmyPath* GetPath() const { return m_path.get(); }
    virtual void ResetPathIndexForTurn();
    virtual int GetNextPathStep() const;
    virtual int GetPetroleumCost() const;
    virtual float GetMaintenanceCost() const;
    virtual float GetAverageLife() const;
    virtual float GetAverageMorale() const;
    virtual void AddMorale(float amount);
    virtual void SetLeaderPosition(const vector3<float>& position);
    virtual int GetIdArmy() const { return m_idArmy; }
    virtual int ComputeRank() const;
    virtual int GetRank() const { return m_rank; }
    virtual int& GetRankRef() { return m_rank; }
    // Sum of the units' potentials; for the AI influence (true) naval, hero and spy armies count 0
    // and air armies one eighth.
    virtual float GetPotencial(bool forInfluence = false) const;
    virtual bool AddUnitOfType(int unitId);
    // Takes ownership on success; on false the caller keeps the unit.
    virtual bool AddUnit(std::unique_ptr<CMANBaseUnit>& unit);
    // With destroy the unit is deleted and an army left empty is deleted by the manager; without
    // it the unit is given back through released (when not null).
    virtual bool RemoveUnit(CMANBaseUnit* unit, bool hide, bool destroy,
                            std::unique_ptr<CMANBaseUnit>* released = nullptr);
    virtual int UpdateRank();
    virtual void FaceTowards(const vector3<float>& point, bool flag);
    virtual void SetModelPosition(const vector3<float>& point, bool flag);
    virtual void UpdateLeaderHook() {}
    virtual void ResetSquarePosition(bool alsoRest);
    virtual bool IsAlive() const { return m_alive; }
    virtual int GetTerritId() const { return m_territId; }
    virtual int GetPreviousTerritId() const { return m_previousTerritId; }
    // The campaign AI's influence goes with the army.
    virtual void SetTerritId(int id);
    virtual void SetPreviousTerritId(int id) { m_previousTerritId = id; }
    virtual int GetBoardingTerritId() const { return m_boardingTerritId; }
    // Set on a fleet met in a land territory by the battle set-up: it takes no part in any battle
    // from then on.
    bool IsOutOfBattle() const { return m_outOfBattle; }
    void SetOutOfBattle(bool value) { m_outOfBattle = value; }
    virtual void SetBoardingTerritId(int id) { m_boardingTerritId = id; }
    virtual void SetDestination(int territId) { m_destinationTerritId = territId; }
    virtual void SetListedTerritId(int id) { m_listedTerritId = id; }
    virtual int GetListedTerritId() const { return m_listedTerritId; }
    virtual void SetPreviousListedTerritId(int id) { m_previousListedTerritId = id; }
    virtual int GetPreviousListedTerritId() const { return m_previousListedTerritId; }
    virtual C_MANTerritory* GetTerritory() const;
    virtual C_MANTerritory* GetDestinationTerritory() const;
    virtual C_MANTerritory* GetListedTerritory() const;
    virtual bool IsMoving() const { return m_moveState == 1 || m_moveState == 5 || m_moveState == 6; }
    virtual C_MANTerritory* GetNextPathTerritory() const;
    virtual void SetNation(int nation) { m_nation = nation; }
    virtual int GetNation() const { return m_nation; }
    virtual CMANFaction* GetFaction() const;
    virtual void SetLeaderUnit(CMANBaseUnit* unit, bool hideOld);
    virtual CMANBaseUnit* GetLeaderUnit() const { return m_leaderUnit; }
    virtual vector3<float> GetLeaderPosition() const;
    virtual const vector3<float>& GetRestPosition() const { return m_restPosition; }
    virtual void SetRestPosition(const vector3<float>& position) { m_restPosition = position; }
    virtual int GetMoveState() const { return m_moveState; }
    virtual void SetMoveState(int state) { m_moveState = state; }
    virtual bool ResumeMoveToListedTerritory();
    virtual void ProcessSpyOrder() {}
    virtual int GetAction() const { return m_action; }
    virtual int GetDestination() const { return m_destinationTerritId; }
    virtual int GetOrderedDestination() const { return m_orderedDestinationTerritId; }
    // The place a spy or a fleet keeps beside its territory; a network campaign copies it from the host.
    const vector3<float>& GetSpareVector() const { return m_spareVector; }
    void SetSpareVector(const vector3<float>& place) { m_spareVector = place; }
    virtual void ClearPlacedFlag() { m_placed = false; }
    virtual void SetPlacedFlag() { m_placed = true; }
    virtual bool IsPlaced() const { return m_placed; }
    virtual void AddOrder(const MANArmyOrder& order) { m_orders.push_back(order); }
    virtual void PlayLeaderMoveAnimation();
    virtual void SetShown(bool shown);
    virtual void SetTransported() { m_transported = true; }
    virtual void ClearTransported() { m_transported = false; }
    virtual bool IsTransported() const { return m_transported; }
    virtual bool IsShown() const { return m_shown; }
    virtual void PlayLeaderIdleAnimation();
    virtual float GetExperienceBonus() const;
    virtual CMANBaseUnit* RefreshLeaderUnit(bool refresh);
    virtual CMANBaseUnit* ChooseLeaderUnit() const;
    virtual void RunAutomaticTask() {}
    virtual void UpdateLandNeighbours(const C_MANTerritory* territory);
    virtual const std::vector<std::int32_t>& GetLandNeighbours() const { return m_landNeighbours; }

    // --- moves (ArmyMovement.cpp, ArmyOrderExecution.cpp): movement and orders
    virtual bool RetreatToPreviousTerritory();
    virtual bool CanMoveInto(const C_MANTerritory* territory) const;
    virtual bool TryRetreating(bool humanOwner);
    virtual void RestorePos();
    virtual bool ArriveAtDestination();
    virtual bool MoveArmy(int territId, const MANArmyPath* route = nullptr);
    virtual int CanMoveArmy(int territId);
    virtual void PlanPathTo(int territId);
    virtual void SetAction(int action, int territId);
    virtual bool ProcessNextOrder();
    virtual bool ExecuteTurnAction();
    // Frames of moves shown to the player since the program started (each call that animates one).
    static std::uint64_t GetShownMoveSteps() { return s_shownMoveSteps; }
    // Moves shown to the player since the program started.
    static std::uint64_t GetShownMoves() { return s_shownMoves; }
    virtual bool StartMove();
    virtual void ConfirmMoveRegistration();
    virtual void StopMove();
    virtual bool CanPassPathStep(const MANArmyPath& path, int index) const;
    virtual bool CanContinuePath() const;
    virtual bool IsHeldByStrongerEnemy(int territId) const;
    virtual bool IsHeldAtDestination() const { return IsHeldByStrongerEnemy(m_destinationTerritId); }
    virtual bool OrderMoveTo(int territId, const MANArmyPath* route = nullptr);
    // Look on the globe, Part of the presentation side: kept as plain steps headless.
    virtual bool UpdateMove();
    virtual bool ProcessAutomaticUnitMovement();
    virtual bool EndMoveEffects();
    virtual void UpdateFade();
    virtual int BeginMoveAnimation();
    // The planned path is given up (index back to 0).
    void DropPath();
    // The booked move is forgotten without giving its petroleum back (the caller did).
    void ClearMoveRegistration() { m_moveRegistered = false; }
    // --- end moves

    // ---- non-virtual operations
    int GetTransportUnitType(const std::weak_ptr<CMANArmy>& army) const;
    CMANBaseUnit* GetUnitById(int unitId) const;
    bool HasUnit(const CMANBaseUnit* unit) const;
    int GetRepairUpgradeState() const;
    int CountParatroopers() const;
    int CountAirTransports(bool onlyLoaded) const;
    int CountUnitsOfType(int unitType) const;
    bool IsSpyOrVorodanOrGeneral() const;
    void CountUnitsByGroup(std::array<int, UNIT_GROUP_COUNT>& counts) const;
    CMANBaseUnit* FindUnitOfGroup(int group) const;
    int CountCharacterUnits() const;
    C_MANTerritory* FindNeighbourTerritoryWithBuilding(int buildingKind) const;
    void ApplyTurnRecovery();
    void SetPath(const MANArmyPath& steps);
    void ReplacePath(std::unique_ptr<MANArmyPath> path);

    // Merging into another army. CanMergeInto answers why not: the army itself, another nation, a
    // spy or bomb army on either side, exactly one of them an air army, or more than 16 units
    // together. MoveAllUnitsTo offers the first unit to the target as many times as the army had
    // units (a refused unit stays); units under repair or upgrade keep their workshop entries, now
    // for the target. True when the army is left empty; the manager then deletes it.
    enum EMergeCheck { MERGE_OK, MERGE_SELF, MERGE_NATION, MERGE_KIND, MERGE_AIR_MIX, MERGE_TOO_MANY };
    EMergeCheck CanMergeInto(const CMANArmy& target) const;
    bool MoveAllUnitsTo(CMANArmy& target);
    // One unit over to the target's end, its workshop entries with it; false (nothing changed)
    // for the army itself, a unit it does not hold or a target that refuses it (full).
    bool MoveUnitTo(CMANBaseUnit* unit, CMANArmy& target);
    // Splitting: takes the listed units out (kept alive, hidden), in list order. Refused (empty,
    // nothing changed) for an army of one unit, an empty list, a unit the army does not hold or a
    // unit listed twice. An army left without units is the caller's to delete.
    std::vector<std::unique_ptr<CMANBaseUnit>> TakeUnits(const std::vector<CMANBaseUnit*>& units);
    // The same by places in the unit list (network messages name units so).
    std::vector<std::unique_ptr<CMANBaseUnit>> TakeUnitsAt(const std::vector<int>& unitIndexes);

    // --- armymgr: unit objects moving between armies one at a time (merge, split); leader and
    // rank follow as in AddUnit and RemoveUnit.
    // The unit at index leaves the list without being destroyed; null outside the list.
    std::unique_ptr<CMANBaseUnit> TakeUnitAt(int index);
    // Takes the unit in at the end; hands it back when the army is full (null when taken).
    std::unique_ptr<CMANBaseUnit> AdoptUnit(std::unique_ptr<CMANBaseUnit> unit);
    // Puts the unit at index (clamped to the list); handed back when the army is full.
    std::unique_ptr<CMANBaseUnit> InsertUnitAt(int index, std::unique_ptr<CMANBaseUnit> unit);
    // --- end armymgr

    // Campaign difficulty 0..4 of the game set-up (the shell sets it); a player's consuming units
    // cost 1 more petroleum at 3 and 2 more at 4.
    static void SetCampaignDifficulty(int difficulty) { s_campaignDifficulty = difficulty; }
    static int GetCampaignDifficulty() { return s_campaignDifficulty; }

    // Saved layout hooks: the units are saved by id and vitals (RestoreArmy rebuilds the army from
    // the first id); after reading, RefreshLeaderUnit(true) runs.
    void AfterLoad();

    // Carried-army list and the order queue, for the manager and the tests.
    const std::deque<MANArmyOrder>& GetOrders() const { return m_orders; }
    std::deque<MANArmyOrder>& GetOrders() { return m_orders; }
    bool GetCheckStay() const { return m_checkStay; }
    // False once the army has been taken out of the world (detached or deleted): its influence has
    // left the campaign AI's maps and later changes of the army no longer reach them.
    bool IsInfluenceCounted() const { return m_influenceCounted; }
    // Takes the army's influence out of the maps once.
    void WithdrawInfluence();
    void SetCheckStay(bool set) { m_checkStay = set; }
    const vector3<float>& GetSquarePosition() const { return m_squarePosition; }
    const vector3<float>& GetModelPosition() const { return m_modelPosition; }
    // The square's place for the model: a leader model stands there (placed as by the virtual
    // form); without one the point is only stored.
    void SetModelPosition(const vector3<float>& position);
    float GetHeading() const { return m_heading; }
    float GetTargetHeading() const { return m_targetHeading; }
    // Both headings as they were saved (a load chooses the leader again, which turns the army).
    void RestoreHeadings(float heading, float targetHeading) {
        m_heading = heading;
        m_targetHeading = targetHeading;
    }
    const vector3<float>& GetMoveTarget() const { return m_moveTarget; }
    const vector3<float>& GetAnimatedPosition() const { return m_animatedPosition; }
    // The leader's model in the globe's army step: drawn when the army is shown, not carried and,
    // under the fog of war, not faded out entirely.
    void DrawLeader() const;
    int GetSquareTerritId() const { return m_squareTerritId; }
    float GetAlpha() const { return m_alpha; }
    int GetMovesLeft() const { return m_movesLeft; }
    TGlobeData* GetGlobeData() const { return m_globeData; }
    std::weak_ptr<CMANArmy> GetSelfRef() { return weak_from_this(); }
    // Null outside the unit list.
    CMANBaseUnit* GetUnit(int index) const;

    // --- least: callers of the earlier army form
    bool HasRoomForUnit() const { return CanAddUnit(); }
    // A unit of the id without needing a battle table entry; false when full.
    bool AddUnit(int modelId, float experience = 0.0f);
    // Mean over the units of the whole hundreds of their experience; 0 without units.
    int GetAverageLevel() const;
    bool IsFriendlyInTerritory(const C_MANTerritory* territory) const;
    bool IsFriendlyWithOwner(int owner) const;
    void SetPlaced(bool placed) { m_placed = placed; }
    bool GetNoLandingFlag() const { return m_noLanding != 0; }
    void SetNoLandingFlag(bool set) { m_noLanding = set ? 1 : 0; }
    // A spy's order: kinds 0, 1, 2, 3, 6 and 14 are taken, others ignored.
    void SetOrder(int kind, int territoryId);
    int GetOrder() const { return m_spyOrder; }
    int GetOrderTerritory() const { return m_spyOrderTerritId; }
    void SetOrderTerritory(int id) { m_spyOrderTerritId = id; }
    // A spy's target unit, kept by the id of the army that holds it; other armies have none.
    void SetSpyTarget(CMANBaseUnit* unit);
    CMANBaseUnit* GetSpyTarget() const;
    // An air army's range and the length of its planned path.
    void SetRange(float range) { m_range = range; }
    void SetPathLength(float length) { m_pathLength = length; }
    float GetRemainingRange() const { return m_range - m_pathLength; }
    // --- end least

    // --- present (ArmyPresentation.cpp): fading and the leader's pick test
    // The ray test of the leader model (sphere of the model's world box); false without a leader
    // model. hit gets the nearest point in front of the ray's origin.
    virtual bool LeaderRayTest(const T_Ray& ray, vector3<float>* hit) const;
    bool IsFadingIn() const { return m_fadingIn; }
    bool IsFadingOut() const { return m_fadingOut; }
    std::uint32_t GetFadeStartTime() const { return m_fadeStartTime; }
    // The fade speed factor: 4 in the fast move display modes (1 and 2), else 1.
    static float GetFadeSpeedFactor();
    // The campaign clock the fades read (milliseconds, truncated to 32 bits).
    static std::uint32_t GetCampaignClock();
    // --- end present
protected:
    friend class CClassDescriptor<CMANArmy>;
    static inline std::uint64_t s_shownMoveSteps = 0;
    static inline std::uint64_t s_shownMoves = 0;

    // Removes the army's influence from the AI world state and puts it back.
    void RemoveInfluence();
    void AddInfluence();
    // The leader change of AddUnit with a differing candidate.
    void ChangeLeader(CMANBaseUnit* candidate);
    // The unit's model with the nation's unit packs around the load.
    void LoadLeaderModel(CMANBaseUnit& unit) const;
    // The leader model stands at the point turned by the heading; modelPosition follows it (the
    // point itself without a model).
    void PlaceLeader(const vector3<float>& point, float heading, bool orient);
    // The leader's shown state and, under the fog of war, its transparency, from the army's.
    void ApplyLeaderLook();
    // The leader's rest heading for this army; pi/2 without a leader.
    float GetLeaderRestHeading() const;
    // The 3D centre of the army's territory; false outside the world.
    bool GetTerritoryCentre(vector3<float>& centre) const;
    // The end of a move: done for the turn, the reached path dropped.
    void FinishMove();
    // Air and bomb armies: the placed model raised by the amount along the globe normal.
    void LiftLeader(float amount);

    // Saved, in this order.
    std::int32_t m_idArmy;
    std::int32_t m_territId;
    std::int32_t m_previousTerritId;
    std::int32_t m_previousListedTerritId;
    std::int32_t m_nation;
    std::int32_t m_destinationTerritId = -1;
    std::int32_t m_listedTerritId = -1;
    std::int32_t m_orderedDestinationTerritId = -1;
    std::int32_t m_action = 0;
    std::int32_t m_moveState = 0;
    bool m_alive = true;
    bool m_moveRegistered = false;
    vector3<float> m_squarePosition{};
    vector3<float> m_modelPosition{};
    vector3<float> m_restPosition{};
    std::uint32_t m_pathIndex = 0;
    bool m_moveFinished = false;
    bool m_outOfBattle = false;  // not saved
    bool m_influenceCounted = true;  // not saved
    bool m_placed = true;
    std::deque<MANArmyOrder> m_orders;
    bool m_checkStay = false;
    square m_square;
    std::int32_t m_squareTerritId = -1;
    vector3<float> m_moveTarget{};
    vector3<float> m_spareVector{};
    vector3<float> m_moveDirection{};
    vector3<float> m_animatedPosition{};
    std::uint32_t m_moveStartTime = 0;
    float m_targetHeading = 0.0f;
    float m_heading = 0.0f;
    std::int32_t m_movesLeft = 0;
    float m_alpha = 0.0f;
    std::uint32_t m_fadeStartTime = 0;
    bool m_fadingIn = false;
    bool m_fadingOut = false;
    bool m_shown = true;
    bool m_transported = false;
    std::int32_t m_boardingTerritId = -1;
    std::vector<std::unique_ptr<CMANBaseUnit>> m_units;
    std::int32_t m_rank = 0;
    std::vector<std::int32_t> m_landNeighbours;

    // Not saved.
    TGlobeData* m_globeData = nullptr;
    std::unique_ptr<MANArmyPath> m_path;
    std::int32_t m_moveSoundHandle = -1;
    CMANBaseUnit* m_leaderUnit = nullptr;
    CMANBaseUnit* m_carrierUnit = nullptr;
    bool m_everBoarded = false;
    // Least members of the spy and air Parts still to come.
    std::uint8_t m_noLanding = 0;
    std::int32_t m_spyOrder = 0;
    std::int32_t m_spyOrderTerritId = -1;
    float m_range = 0.0f;
    float m_pathLength = 0.0f;

    static int s_campaignDifficulty;
};
ZR_DECLARE_CLASS_DESCRIPTION(CMANArmy);

// Aircraft. Two moves a turn with a fighter, else four. They land only where their nation can
// put aircraft down (an airfield, or at sea an own aircraft carrier) and carry infantry in their
// aerial transports. Bodies in Manager/MANAirArmy.cpp.
class CMANAirArmy : public CMANArmy {
public:
    using CMANArmy::CMANArmy;
    using CMANArmy::SetModelPosition;
    ~CMANAirArmy() override;
    // Loads the army, whole or one split-off infantry unit per aerial transport; true only when a
    // single-unit army went aboard whole.
    bool EmbarkArmy(const std::weak_ptr<CMANArmy>& army) override { return EmbarkArmy(army, false); }
    bool EmbarkArmy(const std::weak_ptr<CMANArmy>& army, bool paratroopersOnly);
    bool CanMoveInto(const C_MANTerritory* territory) const override;
    // Out of the current territory: back aboard the carrier group, to the previous territory, to a
    // land neighbour or onto a carrier at sea. False (alert for a human owner) when no neighbour
    // can take the army or the chosen one had no room after all.
    bool TryRetreating(bool showAlerts) override;
    // A test only: some neighbour passes CanMoveInto and the previous territory is not among them.
    bool HasLandingAlternative() const override;
    bool IsAirArmy() const override { return true; }
    int GetMovesPerTurn() const override;
    void FaceTowards(const vector3<float>& point, bool flag) override;
    void SetModelPosition(const vector3<float>& point, bool flag) override;
    void RestorePos() override;
    // The territories within reach of the army from the territory, sorted by id.
    void UpdateLandNeighbours(const C_MANTerritory* territory) override;
    // The whole army into the one unit of this army; false when the unit refuses it.
    bool EmbarkArmyInUnit(CMANBaseUnit* unit, const std::shared_ptr<CMANArmy>& army);
    // Sends the army to a neighbour where it can land; false when there is none.
    bool FlyToAirfield();
};

// Rockets and bombs: four moves a turn. Bodies in Manager/MANAirArmy.cpp.
class CMANBombArmy : public CMANArmy {
public:
    using CMANArmy::CMANArmy;
    using CMANArmy::SetModelPosition;
    ~CMANBombArmy() override;
    bool IsBombArmy() const override { return true; }
    int GetMovesPerTurn() const override { return 4; }
    void FaceTowards(const vector3<float>& point, bool flag) override;
    void SetModelPosition(const vector3<float>& point, bool flag) override;
    void RestorePos() override;
    // The targets within reach of the army from the territory, sorted by id.
    void UpdateLandNeighbours(const C_MANTerritory* territory) override;
    bool EmbarkArmyInUnit(CMANBaseUnit* unit, const std::shared_ptr<CMANArmy>& army);
};

// What a fleet is for, from its ships: the fleet AI's roles; a merge must keep a fleet out of Mixed.
enum class EMANFleetRole : std::uint8_t { Transport, BattleFleet, Submarines, CarrierGroup, DestroyersOnly, Mixed };

// Ships of a fleet by type (battleships 32 .. troopships 37); other units are not counted.
struct MANFleetCounts {
    int battleships = 0;
    int cruisers = 0;
    int carriers = 0;
    int destroyers = 0;
    int submarines = 0;
    int troopships = 0;
    void Add(const CMANArmy& army);
    EMANFleetRole GetRole() const;
};

// A two-node curve with its arc-length table: the path a ship sails from square to square.
class CMANSeaRoute {
public:
    void Clear();
    // Start and end with their unit tangents; both tangent lengths are two thirds of the chord.
    void Build(const vector3<float>& start, const vector3<float>& startTangent, const vector3<float>& end,
               const vector3<float>& endTangent);
    bool IsEmpty() const { return m_lengths.empty(); }
    float GetLength() const { return m_lengths.empty() ? 0.0f : m_lengths.back(); }
    // The point at the arc length (clamped to the route).
    vector3<float> GetPoint(float distance) const;
    vector3<float> GetEnd() const { return m_control[3]; }

private:
    vector3<float> Evaluate(float t) const;
    vector3<float> m_control[4]{};
    std::vector<float> m_lengths;  // arc length at each of the sample points
};

// Ships; they carry other armies, land them and, for computer factions, run the fleet AI. Bodies
// in Manager/MANNavalArmy.cpp (transport, landing, sailing, presentation) and Manager/FleetAI.cpp.
class CMANNavalArmy : public CMANArmy {
public:
    // Fleet AI states; 4 is never entered.
    enum ETaskState : std::int32_t {
        TASK_EMPTY_TRANSPORT = 0,
        TASK_LOADED_TRANSPORT = 1,
        TASK_BATTLE_FLEET = 2,
        TASK_CRUISE = 3,
        TASK_UNUSED = 4,
        TASK_IDLE = 5
    };

    CMANNavalArmy(int id, int territId, TGlobeData* globeData, int nation, int unitCount, const int* unitIds,
                  const float* experiences = nullptr);
    ~CMANNavalArmy() override;

    // Chooses where a carried army lands: one candidate lands it at once, several hand the choice to
    // the player through the order mode, none leaves it aboard.
    void OnArmyEmbarked(const std::weak_ptr<CMANArmy>& army) override;
    bool CanMoveInto(const C_MANTerritory* territory) const override;
    bool IsNavalArmy() const override { return true; }
    // One frame of the sea move; true when the move has ended.
    bool ProcessAutomaticUnitMovement() override;
    // The fleet AI of a computer faction.
    void RunAutomaticTask() override;
    // Ships list their sea neighbours.
    void UpdateLandNeighbours(const C_MANTerritory* territory) override;
    bool CanContinuePath() const override;

    // Battle presentation of an automatically resolved naval battle.
    void PlaceLeaderTilted(const vector3<float>& point, const _TQUATERNION& extraRotation);
    void StartPresentation();
    // True once the presentation has finished (10 s).
    bool UpdatePresentation();
    void StartFiring() { m_firing = true; }
    void FireCannons();
    void UpdateSinking();
    const vector3<float>& GetTravelDirection() const { return m_travelDirection; }
    void StartApproach(int territId);
    // Presentation state the tests read.
    std::int32_t GetShotCount() const { return m_shotCount; }
    float GetSinkTilt() const { return m_sinkTilt; }
    const vector3<float>& GetSavedPosition() const { return m_savedPosition; }
    const std::array<std::uint32_t, 3>& GetPresentationDelays() const { return m_presentationDelays; }
    bool IsFiring() const { return m_firing; }
    bool IsApproaching() const { return !m_approach.IsEmpty(); }

    // Whether a computer faction may merge the two fleets: their ships together form a role.
    static bool CanMergeFleets(const CMANArmy& a, const CMANArmy& b);
    // The sailed distance at a frame: frame ms x 10 (x 20 more in display modes 1 and 2) x elapsed
    // campaign ms x 0.0001 (0.001 in test mode).
    static float GetSailedDistance(int frameMs, std::uint32_t elapsedMs, int displayMode, bool testMode);

    int GetTaskState() const { return m_taskState; }
    float GetRouteDistance() const { return m_routeDistance; }
    bool IsRouteStarted() const { return m_routeStarted; }
    const CMANSeaRoute& GetRoute() const { return m_route; }
    const std::vector<std::int32_t>& GetLandingCandidates() const { return m_landingCandidates; }
    CRandomizer& GetRandomizer() { return m_randomizer; }

private:
    friend class CFleetAI;
    void BuildRoute();
    vector3<float> DropOntoGlobe(const vector3<float>& point) const;
    vector3<float> GlobeUp(const vector3<float>& point) const;

    CMANSeaRoute m_route;
    float m_routeDistance = 0.0f;
    bool m_routeStarted = false;
    std::array<bool, 4> m_presentationFlags{false, false, true, false};
    bool m_firing = false;
    float m_sinkTilt = 0.0f;
    square m_targetSquare;
    std::uint32_t m_sailStartTime = 0;
    std::uint32_t m_presentationStartTime = 0;
    std::array<std::uint32_t, 3> m_presentationTimes{};  // effect, first shot, sinking
    vector3<float> m_travelDirection{0.0f, 0.0f, 1.0f};
    vector3<float> m_sinkAxis{};
    vector3<float> m_savedPosition{};
    std::int32_t m_shotCount = 0;
    std::array<std::uint32_t, 3> m_presentationDelays{};
    int m_approachTerritId = -1;
    CMANSeaRoute m_approach;
    std::vector<std::int32_t> m_landingCandidates;
    CRandomizer m_randomizer;
    std::int32_t m_taskState = TASK_IDLE;
};

// Spies: one espionage action a turn in the territory where the spy stands, rolled against a
// chance from the spy's rank, the espionage constants and the territory's defences. A spy may
// enter every land territory and is never held by enemy armies. The target unit of a murder or an
// assassination is kept by the id of the army holding it and the unit's object id, never by
// address, and looked up when the order runs.
class CMANSpyArmy : public CMANArmy {
public:
    // Action kinds; 0, 1 and 2 are the ordinary army kinds.
    enum ESpyAction : int {
        SPY_GET_INFO = 7,
        SPY_STEAL_TECHNOLOGY = 8,
        SPY_MURDER = 9,
        SPY_ASSASSIN = 10,
        SPY_INSURRECTION = 11,
        SPY_PROPAGANDA = 12,
        SPY_SABOTAGE = 13,
        SPY_COUNTERESPIONAGE = 14,
    };
    static constexpr int kNoTarget = -1;
    static constexpr int kLastSabotageKind = 15;
    static constexpr int kNoTechnologyToSteal = 42;
    static constexpr int kNoBuildingToSabotage = 31;

    CMANSpyArmy(int id, int territId, TGlobeData* globeData, int nation, int unitCount, const int* unitIds,
                const float* experiences = nullptr);
    ~CMANSpyArmy() override;

    bool PerformSpyAction(const std::weak_ptr<CMANArmy>& army) override;
    bool MayEnterTerritory(const C_MANTerritory* territory) const override {
        (void)territory;
        return true;
    }
    bool IsSpy() const override { return true; }
    void SetAction(int action, int territId) override;
    void ProcessSpyOrder() override;
    void RunAutomaticTask() override;
    bool CanContinuePath() const override;
    bool IsHeldByStrongerEnemy(int territId) const override {
        (void)territId;
        return false;
    }
    bool IsHeldAtDestination() const override { return false; }
    // The army that holds the target unit now; null when it left every army.
    virtual std::shared_ptr<CMANArmy> FindArmyOfUnit() const;
    // The pending action's text for the interface.
    virtual std::string GetSpyActionText() const;

    // ---- order setters (order step, interface windows, network handlers)
    // Kinds 9 and 10 against the unit; a null unit or one held by no army leaves no order.
    void SetSpyOrder(int kind, int territId, const CMANBaseUnit* targetUnit, int targetNation);
    void SetStealTechnologyOrder(int territId, int technology);
    void SetSabotageOrder(int territId, int buildingKind);
    // When the unit is the target, the pending action is dropped.
    void ForgetTargetUnit(const CMANBaseUnit* unit);
    // The target: its army's id and the unit's object id (both -1 for none).
    void SetTargetUnit(const CMANBaseUnit* unit);
    CMANBaseUnit* GetTargetUnit() const;
    int GetTargetArmyId() const { return m_targetArmyId; }
    int GetTargetObjectId() const { return m_targetObjectId; }
    int GetTargetNation() const { return m_targetNation; }
    int GetStealTechnology() const { return m_stealTechnology; }
    int GetSabotageBuilding() const { return m_sabotageBuilding; }
    int GetVictimNation() const { return m_victimNation; }
    CRandomizer& GetRandomizer() { return m_randomizer; }

    // ---- queries
    bool HasEnemySpyArmy() const;
    std::shared_ptr<CMANArmy> FindEnemySpyArmy() const;
    // (rank + 1) x MULTIP_SUCCESS_SPY + 10 x difficulty, clamped to 0..100.
    float GetBaseChance(float difficulty) const;
    // The defences of the spy's territory against an action of the difficulty, 0..100.
    float GetCounterEspionagePenalty(float difficulty) const;
    // The chance 0..100 of the action kind with the current parameters.
    float GetActionChance(int kind) const;
    // The difficulty and experience constants of a kind 7..14; 0 for others.
    static float GetDifficulty(int kind);
    static float GetExperienceIncrement(int kind);

    // ---- the computer's choices
    std::shared_ptr<CMANArmy> FindEnemyVorodanTarget() const;
    std::shared_ptr<CMANArmy> FindEnemyGeneralTarget() const;
    std::shared_ptr<CMANArmy> FindEnemyCharacterTarget() const;
    int FindTechnologyToSteal() const;
    int FindBuildingToSabotage() const;
    int ChooseMoveTerritory();

private:
    void Report(int kind, bool success, const std::shared_ptr<CMANArmy>& victimArmy, bool characterTarget);
    void ApplySuccess(int kind, float chance);
    void ApplyFailure(int kind, float chance);
    void ClearTarget();
    void LogChoice(int kind) const;

    std::int32_t m_stealTechnology = kNoTarget;
    std::int32_t m_sabotageBuilding = kNoTarget;
    std::int32_t m_targetArmyId = kNoTarget;
    std::int32_t m_targetObjectId = kNoTarget;
    std::int32_t m_targetNation = 0;
    CRandomizer m_randomizer;
    std::int32_t m_victimNation = -1;
};

// The hero army: built around a hero unit, never at sea; a computer faction's hero keeps to the
// own territory with the lowest owner affinity that is not exposed to the enemy.
class CMANVorodanArmy : public CMANArmy {
public:
    using CMANArmy::CMANArmy;
    ~CMANVorodanArmy() override;
    bool CanMoveInto(const C_MANTerritory* territory) const override;
    bool IsVorodan() const override { return true; }
    void RunAutomaticTask() override;
    void UpdateLandNeighbours(const C_MANTerritory* territory) override;
    // A warring neighbour with an army, or fewer than two own neighbours.
    bool IsExposed(const C_MANTerritory* territory) const;
    // The territory id the hero should stand in.
    int ChooseDestination() const;
};
