// The ground unit: the common base of soldiers and of vehicles and guns. It adds what moving on the
// battle map takes: its cell and the coarse cells it is registered in, the path it follows and the
// waypoint it heads for, the heading it turns to, giving way to other units, the periodic checks
// that back it away from enemies, make it retreat and keep it approaching a target, its groups,
// formation and general, its interactions with other units, and the formation and high-ground
// bonuses to its fighting figures.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Rts/BaseUnit.h"
#include "Rts/PathFinder.h"
#include "Rts/UnitGroundMark.h"

class CRTSConstantsLoader;

class IRTSFormation;
class RTSUnitGroup;
class C_RTSTerrainUnit;
class UnitPathTier;

// A periodic call of a member on a ground unit: when the battle clock has advanced more than the
// period since the last firing, the member runs (while a unit is set) and the time is recorded.
template <class T>
class TUnitTimer {
public:
    using Member = void (T::*)();
    TUnitTimer(Member member, T* target, std::uint32_t periodMs, std::uint32_t now)
        : m_member(member), m_target(target), m_period(periodMs), m_last(now) {}
    void SetTarget(T* target) { m_target = target; }
    T* GetTarget() const { return m_target; }
    std::uint32_t GetPeriod() const { return m_period; }
    std::uint32_t GetLastTime() const { return m_last; }
    // True when it fired.
    bool Tick(std::uint32_t now) {
        if (now - m_last <= m_period) return false;
        m_last = now;
        if (!m_target || !m_member) return false;
        (m_target->*m_member)();
        return true;
    }

private:
    Member m_member;
    T* m_target;
    std::uint32_t m_period;
    std::uint32_t m_last;
};

// A heading that means none.
constexpr float kNoNumber = -2147483648.0f;

class C_RTSTerrainUnit : public C_RTSBaseUnit {
public:
    // Arrival radii squared: soldiers, other ground units.
    static constexpr float kArrivalSoldier2 = 0.04f;
    static constexpr float kArrivalOther2 = 0.25f;
    // Free-cell search radius, blocker probe length (cells).
    static constexpr int kFreeCellRadius = 30;
    static constexpr int kProbeLength = 15;
    // Head-on: headings further apart than this (80 degrees) meet.
    static constexpr float kHeadOnAngle = 1.3962635f;
    static constexpr std::uint32_t kShortWaitMs = 500;
    // A unit this near its destination, whose way a unit standing idle holds, has arrived as near
    // as it will get.
    static constexpr float kBlockedArrivalRadius = 8.0f;
    static constexpr std::uint32_t kMaxWaitIncrementMs = 25000;
    // Crew types: gunner, anti-aircraft gunner, driver.
    static bool IsCrewTypeNumber(int type) { return type == 7 || type == 8 || type == 9; }

    ~C_RTSTerrainUnit() override;

    // ---- Slots of the base the ground unit fills
    bool Init(int id, int model, TF_RTSUnit* record, const vector3<float>& position, const T_UnitInitValues& values,
              CDynamicObject* master) override;
    // The base's step without its straight walk, then the ground unit's: morale, checks, path,
    // turning, waypoints, ring and sign, the zone, the kind's movement, the model's think step.
    void Control(std::uint32_t elapsedMs) override;
    void ControlDead(std::uint32_t elapsedMs) override { (void)elapsedMs; }
    bool SetState(int state) override;
    float GetArmour() const override;
    // Formation and high-ground bonuses over the base figures.
    float GetWeaponPower(int weapon) const override;
    float GetWeaponMaxRange(int weapon, const CRTSBaseObject* target) const override;
    // The unit leaves the groups, the grids and its interaction; morale 0. False when the base
    // refused.
    bool Destroy(bool fromDamage) override;
    // Off the map, out of groups and formation, the path back to the pool.
    bool Release() override;
    // Position (on the ground when snap), model and cell.
    void SetPosition(const vector3<float>& point, bool snap = false) override;
    void MoveBy(const vector3<float>& delta, bool snap = false) override;
    void Select() override;
    void Deselect() override;
    bool Fade(float rate, float minimum, float maximum) override;
    bool HasLineOfFireToTarget(const C_RTSBaseUnit* from, const CRTSBaseObject* target,
                               vector3<float>* aimPoint) const override;
    bool HasLineOfFire(const C_RTSBaseUnit* from, const vector3<float>& point, const CRTSBaseObject* target,
                       const CRTSBaseObject* building) const override;
    // Parallel goals leave the movement alone; a movement goal pushed while moving is noted.
    void OnPushGoal(const AI::Goal& goal) override;
    void OnPopGoal(const AI::Goal& goal) override;
    // The formation group hears it first.
    void PostEvent(const AI::Event& event) override;
    // The model's walk: a path to the point's cell (arrival heading: a GOTO_POS goal's number).
    bool GoToPos(const vector3<float>& point) override;
    void StopMovement() override;
    int GetFormationType() const override;
    bool GetRetreatPoint(vector3<float>* point) override;
    // What the map's passability reads of a unit on a cell.
    bool IsWreck() const override { return wreckPending; }
    bool IsGivingWay() const override { return givingWay; }
    bool IsHalted() const override { return waiting; }
    bool IsOnTheMove() const override;
    IDescriptorBase* GetClassDescription() const override;

    // ---- Slots the ground unit adds
    virtual void CorrectNetworkPosition(float frameSeconds);
    virtual bool IsTargetInShotRange(int weapon) const;
    // In or out of its map cell and grids; soldiers and vehicles add their own.
    virtual void SetOnMap(bool on);
    // Script action: move away to a retreat point.
    virtual bool Retreat();
    // The kind's movement along the path; the least one walks at top speed.
    virtual void MoveStep(std::uint32_t elapsedMs);
    virtual void TurnStep(float frameSeconds);
    // Follows the interaction partner.
    virtual void ApproachInteraction();
    virtual void UpdateSelectionRing(std::uint32_t elapsedMs);
    // A map walk from one point to another that stops at the first cell holding another unit;
    // the unit met, or null.
    virtual C_RTSTerrainUnit* TraceLine(const vector3<float>& from, const vector3<float>& to, bool flag, int limit);

    // ---- Script actions (each reads the top goal; a failure posts NO_PATH unless said)
    bool GoToPos();
    bool ApproachEnemy() override;
    bool ChaseEnemy() override;
    bool GroupRetreat();
    bool ApproachPos();
    // Failure posts AT_DEST.
    bool MoveAwayEnemies();
    // Script ApproachInteraction: walks to the goal's partner and keeps following it.
    bool ApproachInteractionAction();
    void AskForHelp(float number);
    bool AssignToGeneral();
    bool RemoveFromGeneral();
    void SetLastGameZoneId(int zone) { gameZone = zone; }
    bool IsActiveFormationUnit() const { return formation != nullptr && IsMarchingInFormation(); }
    bool HasMoveAwayBehaviour() const;
    int GetFormationLevel() const { return formationLevel; }
    // Teleport (from goal, x, y, z, heading): see the movement.
    bool Teleport(bool fromGoal, float x, float y, float z, float heading);

    // ---- Movement primitives: true when a movement was started
    bool StartMoveTo(T_MpPto target, int radius, float arrival);
    bool MoveToPoint(const vector3<float>& point, float stopDistance, int radius, float arrival);
    bool MoveToUnit(C_RTSBaseUnit* unit, float stopDistance, int radius, float arrival);
    bool MoveToCell(T_MpPto target, float stopDistance, int radius, float arrival);
    bool FindFreeCell(T_MpPto target, int radius, T_MpPto* out) const;
    bool GetValidDest(vector3<float>* point) const;
    bool GetValidFormationDest(vector3<float>* point) const;
    void SetDestMark(const vector3<float>& point);
    // The side of the selection ring: a little wider than the unit's footprint.
    float GetSelectionRingSize() const;
    const CRTSGroundMark* GetSelectionRing() const { return selectionRing.get(); }
    const CRTSGroundMark* GetDestSign() const { return destSign.get(); }
    float GetFormationSpeed(float ownLimit) const;
    bool WantsToMove() const;
    // Called by the kinds at each movement step.
    void GiveWayStep();
    // Called by the kinds when they fire weapon w.
    void AlertUnitsAboutShot(int weapon, int eventType);

    // Retreat states 1 and 2 go back to 0 when a movement starts or ends.
    void LeaveRetreatState();
    // Where a passenger steps down behind a vehicle: a cell on the arc of semiAngle behind the
    // vehicle's heading, passengers x distance away and reached by a straight passable line,
    // tried at a random whole degree, then the arc's two ends. Without one, the unit's own cell.
    vector3<float> ChooseDropCell(float vehicleHeading, int passengers, float semiAngle, float distance);

    // ---- Groups, formation, general, interactions
    void AddGroup(RTSUnitGroup* group);
    void RemoveGroup(RTSUnitGroup* group);
    void LeaveAllGroups();
    // Leaves every group and is removed from each (a unit that dies).
    void DropFromGroups();
    int GetGroupId() const;
    const std::vector<RTSUnitGroup*>& GetGroups() const { return groups; }
    void SetFormation(IRTSFormation* group, int level);
    IRTSFormation* GetFormation() const { return formation; }
    bool IsMarchingInFormation() const;
    void SetMarchInFormation(bool on) { marchInFormation = on; }
    void SetGeneral(int generalId);
    int GetGeneral() const { return generalId; }
    bool StartInteraction(int kind, C_RTSTerrainUnit* partner, float value, float value2);
    void FinishInteraction();
    const UnitInteraction& GetInteraction() const { return interaction; }
    void ReceiveInteraction(int kind, int partnerId, std::uint32_t time);
    bool CanSeeUnitInCone(const C_RTSBaseUnit* unit, float cone) const;
    bool CoversObject(const CRTSBaseObject* object) const;
    bool HasImmediateTopGoal() const;
    void TriggerMine(CRTSBaseObject* object);

    // ---- Grid registration
    void RegisterOnGrids();
    void UnregisterFromGrids();
    void UpdateBlockCellAndZone();
    void FindGameZone();

    // ---- Reading the ground unit's state
    T_MpPto GetCell() const { return cell; }
    T_MpPto GetNextCell() const { return nextCell; }
    T_MpPto GetDestinationCell() const { return destinationCell; }
    T_MpPto GetRequestedCell() const { return requestedCell; }
    T_MpPto GetGoalCell() const { return goalCell; }
    T_MpPto GetZoneCell() const { return zoneCell; }
    T_MpPto GetBlockCell() const { return blockCell; }
    int GetGameZone() const { return gameZone; }
    const vector3<float>& GetNextPoint() const { return nextPoint; }
    const T_CellPath* GetPath() const { return path; }
    bool HasPath() const { return path != nullptr; }
    int GetWaypointIndex() const { return waypointIndex; }
    float GetPathLength() const { return pathLength; }
    // How far along its path the unit is, 0..1 (what a formation paces its march by).
    float GetPathProgress() const { return pathProgress; }
    // The remaining length from the waypoint on, plus the squared distance to the next point.
    float GetRemainingPathLength() const;
    bool IsMovePending() const { return movePending; }
    bool IsWaiting() const { return waiting; }
    std::uint32_t GetWaitMs() const { return waitMs; }
    std::uint32_t GetWaitIncrement() const { return waitIncrement; }
    std::uint32_t GetNextRepathTime() const { return nextRepathTime; }
    int GetBlocker() const { return blockerId; }
    int GetPathRequest() const { return pathRequest; }
    float GetWantedHeading() const { return wantedHeading; }
    void SetWantedHeading(float radians) { wantedHeading = radians; }
    float GetArrivalHeading() const { return arrivalHeading; }
    bool HasTimers() const { return tooCloseTimer != nullptr; }
    bool IsWreckPending() const { return wreckPending; }
    void SetWreckPending(bool on) { wreckPending = on; }
    void SetGivingWay(bool on, std::uint32_t now);
    // The speed it wants (metres a second); the one it moves at is the base's.
    float GetWantedSpeed() const { return wantedSpeed; }
    void SetWantedSpeed(float value) { wantedSpeed = value; }
    // The high-ground share of a figure: positive above the enemy, negative below.
    static float HeightBonusFactor(float ownY, float enemyY, float perMetre) { return (ownY - enemyY) * perMetre; }

    // Events the movement posts (AI event types).
    static constexpr int kEventAtDest = 1;
    static constexpr int kEventNoPath = 3;
    static constexpr int kEventStartingMovement = 4;
    static constexpr int kEventAimed = 5;
    static constexpr int kEventBulletExplosion = 6;
    static constexpr int kEventEnemyInRange = 12;
    static constexpr int kEventEnemyTooClose = 13;
    static constexpr int kEventAskedForHelp = 18;
    static constexpr int kEventTacticalRetreat = 20;
    static constexpr int kEventFinishedInteraction = 29;

protected:
    friend class CClassDescriptor<C_RTSTerrainUnit>;
    // The path update message copies the path state out and back in.
    friend class UnitPathTier;
    explicit C_RTSTerrainUnit(int unitClass);
    // ---- What the unit reads of its model, controller and clock
    bool HasAIModel() const;
    bool HasGoals() const;
    bool IsTopGoalMovement() const;
    bool IsAutonomousModel() const;
    // The model's top goal; null without one.
    const AI::Goal* TopGoal() const;
    // The height of weapon w's enemy when it has one that is not an aircraft.
    bool GetWeaponEnemyHeight(int weapon, float* y) const;
    void StampInteraction(int kind, C_RTSTerrainUnit* partner, std::uint32_t now);
    // An event of the type from source to the unit's model.
    static void PostUnitEvent(C_RTSTerrainUnit* to, int type, C_RTSBaseUnit* source);
    // A GOTO_POS order to a unit standing in the way.
    void SendGiveWayOrder(C_RTSTerrainUnit* blocker, const vector3<float>& target);
    // Seconds since the battle countdown was last set.
    static float GetBattleTimeElapsedSeconds();
    void PostNumberEvent(C_RTSTerrainUnit* to, int type, float number);
    void PostObjectEvent(int type, C_RTSBaseUnit* object);
    void PostAlertEvent(C_RTSTerrainUnit* to, int type, const vector3<float>& point, int weapon);
    // The nearest enemy in range (the nearest armed one when this unit can shoot) and the
    // controller's escape direction from it; false without either.
    bool GetNearestEnemyAndEscape(C_RTSBaseUnit** enemy, vector3<float>* escape) const;
    // The enemy of the current goal's weapon (weapon out), null when none.
    C_RTSBaseUnit* GetApproachEnemy(int* weapon) const;
    void AssignWeaponTarget(int weapon, C_RTSBaseUnit* target, const vector3<float>* point);
    bool GetWeaponTargetPoint(int weapon, vector3<float>* point) const;
    float GetVisionRangeValue() const;
    float GetEngageRangeValue() const;
    void SetOffMine(CRTSBaseObject* mine);
    bool ApproachEnemyAction(bool chase);
    // The base unit's weapon figures, before the ground bonuses.
    float BaseWeaponPower(int weapon) const;
    float BaseWeaponRange(int weapon, const CRTSBaseObject* target) const;
    // The battle clock in milliseconds as this unit has lived it: the battle time at Init plus
    // every step since (the same as the battle's while the manager runs the unit).
    std::uint32_t Now() const { return unitClock; }
    // A battle constant, or the built-in default when the table does not name it.
    static float ReadConstant(const char* name, float fallback);
    // The range bonuses, read again only when the constants change: a unit's range is asked for
    // every enemy it looks at, every frame.
    struct T_RangeConstants {
        const CRTSConstantsLoader* table = nullptr;
        std::uint32_t version = 0;
        float formation = 0.05f;
        float highPosition = 0.01f;
    };
    const T_RangeConstants& RangeConstants() const;
    mutable T_RangeConstants rangeConstants;
    static constexpr float kPi = 3.14159265f;
    static constexpr float kTwoPi = 6.2831853f;
    // Into (-pi, pi]; and the gap between two headings in [0, pi].
    static float WrapSigned(float a);
    static float HeadingGap(float a, float b);
    // Events to the unit's own model.
    void PostMovementEvent(int type, bool flag);
    void PostPointEvent(int type, const vector3<float>& point);
    // The path request step; the waypoint step.
    void PathRequestStep();
    void WaypointStep();
    // The server of a network battle sends the unit's path state to the clients.
    void TellPathToClients() const;
    // Takes a found path (cells) as the unit's path.
    void AdoptPath(const std::vector<T_MpPto>& cells);
    void ReleasePath();
    bool Replan(C_RTSTerrainUnit* blocker, bool blockerHitAhead);
    // The first other unit on the cell that stands in front of this one along (dirX, dirZ).
    C_RTSTerrainUnit* InFrontOnCell(int x, int z, float dirX, float dirZ) const;
    // Of two units close together going the same way, each blocked by the other: whether this
    // one goes on while the other waits.
    bool GoesFirstPast(const C_RTSTerrainUnit& blocker, float dirX, float dirZ) const;
    // Whether the blocker is a friend going this unit's way (headings r apart) that walks or waits
    // behind someone in turn: this unit is one of a file behind him.
    bool FollowsInFile(const C_RTSTerrainUnit& blocker, float r) const;
    C_Mapa::T_Footprint GetFootprint() const;
    bool IsSoldier() const { return footprintInfantry; }
    float ArrivalRadius2() const { return footprintInfantry ? kArrivalSoldier2 : kArrivalOther2; }
    bool IsCrew() const { return IsCrewTypeNumber(m_unitType); }
    void ApplyArrivalHeading();
    // Checks the timers run.
    void EnemyTooCloseCheck();
    void RetreatCheck();
    void ApproachUpdate();
    void ApproachInteractionTick() { ApproachInteraction(); }
    void UpdateDestinationSign(std::uint32_t elapsedMs);
    C_RTSTerrainUnit* UnitById(int id) const;
    static bool IsHost();
    static bool IsClient();

    T_MpPto cell{-1, -1};
    T_MpPto initCell{-1, -1};
    T_MpPto nextCell{-1, -1};
    T_MpPto destinationCell{-1, -1};
    T_MpPto requestedCell{-1, -1};
    T_MpPto zoneCell{-1, -1};
    T_MpPto blockCell{-1, -1};
    std::int32_t gameZone = -1;
    vector3<float> nextPoint{};
    // The base's destination point and speed under the names the ground unit uses.
    vector3<float>& destinationPoint = m_destinationPoint;
    float& speed = m_speed;
    T_MpPto goalCell{0, 0};
    T_CellPath* path = nullptr;
    std::int32_t waypointIndex = 0;
    float pathLength = 0.0f;
    float pathProgress = 0.0f;
    vector3<float> networkPosition{};
    float networkHeading = 0.0f;
    float networkAge = 0.0f;
    std::int32_t footprintSize = 1;
    bool footprintInfantry = false;
    bool footprintAmphibious = false;
    bool movePending = false;
    bool movementGoalPushed = false;
    bool waiting = false;
    std::uint32_t waitMs = 0;
    std::uint32_t waitStart = 0;
    std::uint32_t nextMoraleUpdate = 0;
    UnitInteraction interaction;
    float yaw = 0.0f;
    float previousYaw = 0.0f;
    float wantedHeading = 0.0f;
    float arrivalHeading = kNoNumber;
    float turnRate = 0.0f;
    TUnitTimer<C_RTSTerrainUnit>* tooCloseTimer = nullptr;
    TUnitTimer<C_RTSTerrainUnit>* retreatTimer = nullptr;
    TUnitTimer<C_RTSTerrainUnit>* approachTimer = nullptr;
    TUnitTimer<C_RTSTerrainUnit>* interactionTimer = nullptr;
    std::vector<RTSUnitGroup*> groups;
    vector3<float> restPoint{-1.0f, -1.0f, -1.0f};
    IRTSFormation* formation = nullptr;
    std::int32_t formationLevel = -1;
    std::int32_t generalId = -1;
    bool marchInFormation = true;
    float ringAngle = 0.0f, ringAlpha = 0.0f;
    std::uint32_t ringTime = 0, deselectTime = 0;
    float signAngle = 0.0f, signAlpha = 0.0f;
    std::uint32_t signTime = 0, signStart = 0;
    bool ringShown = false;
    bool signShown = false;
    vector3<float> signPoint{};
    // The decals of the ring and the sign; the ring follows the selected flag the selection sets.
    std::unique_ptr<CRTSGroundMark> selectionRing;
    std::unique_ptr<CRTSGroundMark> destSign;
    bool ringSelected = false;
    std::uint32_t unitClock = 0;
    std::int32_t pathRequest = -1;
    bool ticketWaited = false;
    // The last MoveToPoint started nothing because the unit already walks to that cell.
    bool moveKeptWay = false;
    std::vector<T_MpPto> pathCells;
    bool teleported = false;
    std::int32_t blockerId = -1;
    std::uint32_t nextRepathTime = 0, blockedSince = 0, waitIncrement = 0, lastRepathTime = 0;
    std::uint32_t giveWayTime = 0;
    bool givingWay = false;
    std::int32_t askedUnitId = -1;
    vector3<float> askedFrom{};
    bool wreckPending = false;
    // The speed the kinds want to move at (metres a second).
    float wantedSpeed = 0.0f;
    bool zoneRegistered = false;
    // A direct walk request outside the model's goals walks the base's straight line.
    bool straightWalk = false;
};

ZR_DECLARE_CLASS_DESCRIPTION(C_RTSTerrainUnit);
