// The concrete player orders: immediate ones (toggles, support calls, buttons only), the nine user
// groups and the targeted ones that wait for a point or an object and a secondary click.
#pragma once

#include "Rts/Interface/InterfaceAction.h"

// ---- Immediate orders

// A toggle order: UpdateCursor works out whether the selection already is in the order's state.
class CRTSInterfaceActionToggle : public CRTSInterfaceAction {
public:
    // Left empty, so a call to ReleaseButton keeps the pressed look that ShowState last gave; a
    // toggle's look follows m_state, not the end of a click.
    void ReleaseButton() override {}
    bool GetState() const { return m_state; }

protected:
    // Copies m_state to the button and works nothing out itself, so m_state has to be set first:
    // true pushes the button, false releases it.
    void ShowState() { m_state ? Push() : Release(); }
    // Starts false, so GetState reports "not in the state" until a subclass has set it.
    bool m_state = false;
};

class CRTSInterfaceActionWithDrawal final : public CRTSInterfaceActionToggle {
public:
    void UpdateCursor() override;
    bool ExecuteAction() override;
};

class CRTSInterfaceActionStop final : public CRTSInterfaceActionToggle {
public:
    void UpdateCursor() override;
    bool ExecuteAction() override;
};

class CRTSInterfaceActionCamouflage final : public CRTSInterfaceActionToggle {
public:
    void UpdateCursor() override;
    bool ExecuteAction() override;
};

class CRTSInterfaceActionEntrench final : public CRTSInterfaceActionToggle {
public:
    void UpdateCursor() override;
    bool ExecuteAction() override;

private:
    bool Blocked() const;
};

class CRTSInterfaceActionCamouflageBuilding final : public CRTSInterfaceActionToggle {
public:
    void UpdateCursor() override;
    // This toggle, unhooking a cannon and removing assigned units replace AppliesTo; the other
    // toggles keep the inherited answer. The argument is only a type number, so it carries nothing
    // about one particular unit, such as its posture or state.
    bool AppliesTo(int unitType) override;
    bool ExecuteAction() override;
};

class CRTSInterfaceActionUnhookCannon final : public CRTSInterfaceActionToggle {
public:
    void UpdateCursor() override;
    bool AppliesTo(int unitType) override;
    bool ExecuteAction() override;
};

class CRTSInterfaceActionRemoveAsignedUnits final : public CRTSInterfaceActionToggle {
public:
    void UpdateCursor() override;
    bool AppliesTo(int unitType) override;
    bool ExecuteAction() override;
};

class CRTSInterfaceActionAggressive final : public CRTSInterfaceActionToggle {
public:
    void UpdateCursor() override;
    bool ExecuteAction() override;
};

class CRTSInterfaceActionAutonomous final : public CRTSInterfaceActionToggle {
public:
    void UpdateCursor() override;
    bool ExecuteAction() override;
};

// Stand up, kneel, lie down: the posture they set and what clears their pressed look.
class CRTSInterfaceActionPosture : public CRTSInterfaceActionToggle {
public:
    // Shared by the three postures, which override neither this nor ExecuteAction. They differ
    // only in the constructor's values and in Breaks, so a change here reaches all three.
    void UpdateCursor() override;
    bool ExecuteAction() override;
    // True from construction, so a new order reports that nothing applies until the flag is
    // cleared.
    bool IsNoneApplying() const { return m_noneApplies; }

protected:
    // Protected, so a posture order exists only through a subclass that supplies its number, its
    // voices and Breaks. Standing and kneeling give the same voice twice (546, 546 and 549, 549);
    // lying down gives 550 and 551.
    CRTSInterfaceActionPosture(float number, int firstVoice, int lastVoice)
        : m_number(number), m_firstVoice(firstVoice), m_lastVoice(lastVoice) {}
    // The unit's posture leaves the pressed look.
    virtual bool Breaks(int posture) const = 0;

private:
    // Not the same scale as T_OrderUnit::posture: standing up passes 0 although a standing unit
    // has posture 1, while kneeling (2) and lying (3) agree. Do not compare the two directly.
    float m_number;
    int m_firstVoice;
    int m_lastVoice;
    bool m_noneApplies = true;
};

class CRTSInterfaceActionStandUp final : public CRTSInterfaceActionPosture {
public:
    CRTSInterfaceActionStandUp() : CRTSInterfaceActionPosture(0.0f, 546, 546) {}

protected:
    // Names the postures that break it instead of testing for "not 1", so a value outside 1 to 3
    // does not break the standing look.
    bool Breaks(int posture) const override { return posture == 2 || posture == 3; }
};

class CRTSInterfaceActionKneeDown final : public CRTSInterfaceActionPosture {
public:
    CRTSInterfaceActionKneeDown() : CRTSInterfaceActionPosture(2.0f, 549, 549) {}

protected:
    // Anything but 2 breaks it, including the default posture 1 of a T_OrderUnit whose posture was
    // never filled in. One standing unit passed here is enough to get true.
    bool Breaks(int posture) const override { return posture != 2; }
};

class CRTSInterfaceActionLieDown final : public CRTSInterfaceActionPosture {
public:
    CRTSInterfaceActionLieDown() : CRTSInterfaceActionPosture(3.0f, 550, 551) {}

protected:
    // Same rule as kneeling with 3: a kneeling unit (2) and a standing one (1) both give true.
    bool Breaks(int posture) const override { return posture != 3; }
};

class CRTSInterfaceActionDescendTransport final : public CRTSInterfaceAction {
public:
    // Each update puts the button back to released, whatever the selection is. As ReleaseButton is
    // empty, this is where the pressed look gets cleared.
    void UpdateCursor() override { Release(); }
    void ReleaseButton() override {}
    bool ExecuteAction() override;
};

// Unlike the other support calls below, this one derives straight from CRTSInterfaceAction, so it
// has no steps, no target test and no Available hook.
class CRTSInterfaceActionCallFighters final : public CRTSInterfaceAction {
public:
    void UpdateCursor() override;
    bool ExecuteAction() override;
};

// Buttons the screen interface handles itself: the order only finishes. Laid on its button for
// the whole battle, the order keeps the control enabled (the load leaves it disabled).
class CRTSInterfaceActionButtonOnly : public CRTSInterfaceAction {
public:
    void UpdateCursor() override { Enable(); }
    bool ExecuteAction() override { return true; }
};
// No aircraft answers it: its button stays as the load leaves it.
class CRTSInterfaceActionCallReconnaissanceAircraft final : public CRTSInterfaceActionButtonOnly {
public:
    // Cancels the inherited Enable; without this empty override the button would be enabled on the
    // next update. ExecuteAction is still inherited, so the order finishes at once if it is run.
    void UpdateCursor() override {}
};
// This class and the four below add no code: they inherit both the enabling and the immediate
// finish, so a change to the base changes all five.
class CRTSInterfaceActionMinimapStratPoints final : public CRTSInterfaceActionButtonOnly {};
class CRTSInterfaceActionMinimapTerrain final : public CRTSInterfaceActionButtonOnly {};
class CRTSInterfaceActionMinimapUnits final : public CRTSInterfaceActionButtonOnly {};
class CRTSInterfaceActionZoom final : public CRTSInterfaceActionButtonOnly {};
class CRTSInterfaceActionExpertMode final : public CRTSInterfaceActionButtonOnly {};

// ---- User groups 0..8 on buttons 236..244, keys 1..9

class CRTSInterfaceActionUserGroup final : public CRTSInterfaceAction {
public:
    // Has to be called with 0 to 8 before the order is used, as the object starts without a group.
    // Counting is from zero: group 0 belongs to button 236 and key 1, group 8 to button 244 and
    // key 9.
    void SetGroup(int n);
    int GetGroup() const { return m_group; }
    void UpdateCursor() override;
    void ReleaseButton() override {}
    bool ExecuteAction() override;

private:
    void OnClick();
    void OnHotKey();
    void CreateGroup();
    void SelectGroup();
    void ClearGroup();
    void CenterCamera();
    int Tab() const;

    // -1 means no group set yet; it lies outside the 0 to 8 that the world's group calls take.
    int m_group = -1;
};

// ---- Targeted orders

// Step 0 waits for the click or hot key, step 1 for a secondary release off the interface on a
// target that passes the test.
class CRTSInterfaceActionTargeted : public CRTSInterfaceAction {
public:
    void UpdateCursor() override;
    // Most subclasses keep this flow and supply only TargetTest and Send. Level bombing and
    // hooking a cannon replace it, so a change to the steps here does not reach those two.
    bool ExecuteAction() override;
    // Returns the order to waiting for its click or hot key. An override replaces this reset, so
    // it has to set m_step back itself or call this version.
    void ClearAction() override { m_step = 0; }
    int GetStep() const { return m_step; }

protected:
    CRTSInterfaceActionTargeted(const char* stepName, int passCursor, int failCursor)
        : m_stepName(stepName), m_passCursor(passCursor), m_failCursor(failCursor) {}
    // The pointer's target is acceptable (the pointer is known to be off the interface).
    virtual bool TargetTest(const T_OrderTarget& target) const = 0;
    // Sends the order; the step then finishes.
    virtual void Send(const T_OrderTarget& target) = 0;
    bool Test() const;
    // Hit terrain inside the map on an unblocked cell.
    static bool ZoneTest();
    static bool InsideMap(const vector3<float>& point);
    static bool CellPassable(const vector3<float>& point);
    void Voice(int first, int last) const;

    int m_step = 0;
    // Only the pointer is kept, so the text must outlive the order; the subclasses pass string
    // literals, which last for the whole program.
    const char* m_stepName;
    // The constructor takes the pass cursor before the fail cursor. In the pairs used below the
    // fail cursor is the pass cursor plus one (17 and 18, for instance), but both are stored, so a
    // new order must give both.
    int m_passCursor;
    int m_failCursor;
};

// The common shape: one order type with position and/or object to one receiver, then a voice.
class CRTSInterfaceActionSimpleTarget : public CRTSInterfaceActionTargeted {
protected:
    // Bit values, so they can be joined: kPosition | kObject is 3 and asks for both fields. A
    // further field would need the next free bit, 4.
    enum Fields { kPosition = 1, kObject = 2 };
    CRTSInterfaceActionSimpleTarget(const char* stepName, int passCursor, int failCursor, int orderType, int fields,
                                    int firstVoice, int lastVoice)
        : CRTSInterfaceActionTargeted(stepName, passCursor, failCursor),
          m_orderType(orderType),
          m_fields(fields),
          m_firstVoice(firstVoice),
          m_lastVoice(lastVoice) {}
    // One Send serves the simple orders below: what differs between them is held in the four
    // values given at construction, and a subclass adds little more than its TargetTest.
    void Send(const T_OrderTarget& target) override;

private:
    int m_orderType;
    // An int rather than Fields, because a joined value such as 3 is not one of the enumerators.
    int m_fields;
    int m_firstVoice;
    int m_lastVoice;
};

// Brings its own Send instead of the fixed order type and fields of
// CRTSInterfaceActionSimpleTarget. The class that passes AI::Order::ATTACK_POS is the attack on a
// zone, not this one.
class CRTSInterfaceActionAttackPos final : public CRTSInterfaceActionTargeted {
public:
    CRTSInterfaceActionAttackPos() : CRTSInterfaceActionTargeted("CRTSInterfaceActionAttackPos::ExecuteAction", 15, 16) {}

protected:
    bool TargetTest(const T_OrderTarget& target) const override;
    void Send(const T_OrderTarget& target) override;
};

// Attack, defend and move to a zone.
class CRTSInterfaceActionZone : public CRTSInterfaceActionSimpleTarget {
public:
    bool AppliesTo(int unitType) override;

protected:
    using CRTSInterfaceActionSimpleTarget::CRTSInterfaceActionSimpleTarget;
    // The object under the pointer is ignored and only the ground counts, so a unit standing on a
    // passable cell does not in itself make the test fail.
    bool TargetTest(const T_OrderTarget&) const override { return ZoneTest(); }
};
class CRTSInterfaceActionAttackZone final : public CRTSInterfaceActionZone {
public:
    // The order carries the position alone, so a unit under the pointer at the click is not named
    // in it.
    CRTSInterfaceActionAttackZone()
        : CRTSInterfaceActionZone("CRTSInterfaceActionAttackZone::ExecuteAction", 17, 18, AI::Order::ATTACK_POS,
                                  kPosition, 506, 507) {}
};
class CRTSInterfaceActionDefendZone final : public CRTSInterfaceActionZone {
public:
    CRTSInterfaceActionDefendZone()
        : CRTSInterfaceActionZone("CRTSInterfaceActionDefendZone::ExecuteAction", 25, 26, AI::Order::DEFEND_POS,
                                  kPosition, 504, 505) {}
};
class CRTSInterfaceActionMoveZone final : public CRTSInterfaceActionZone {
public:
    CRTSInterfaceActionMoveZone()
        : CRTSInterfaceActionZone("CRTSInterfaceActionMoveZone::ExecuteAction", 33, 34, AI::Order::GOTO_POS, kPosition,
                                  502, 503) {}
};

class CRTSInterfaceActionEnterBuilding final : public CRTSInterfaceActionSimpleTarget {
public:
    CRTSInterfaceActionEnterBuilding()
        : CRTSInterfaceActionSimpleTarget("CRTSInterfaceActionEnterBuilding::ExecuteAction", 27, 28,
                                          AI::Order::ENTER_BUILDING, kPosition | kObject, -1, -1) {}

protected:
    // Ownership is not asked: a building with room passes whatever buildingOwner says. With
    // nothing under the pointer both flags keep their default false and the test fails.
    bool TargetTest(const T_OrderTarget& target) const override { return target.building && target.buildingHasRoom; }
};

class CRTSInterfaceActionExitBuilding final : public CRTSInterfaceActionSimpleTarget {
public:
    // Only the position goes into the order, so the building being left is not named in it,
    // whereas entering sends both position and object.
    CRTSInterfaceActionExitBuilding()
        : CRTSInterfaceActionSimpleTarget("CRTSInterfaceActionExitBuilding::ExecuteAction", 43, 44,
                                          AI::Order::EXIT_BUILDING, kPosition, -1, -1) {}
    bool AppliesTo(int unitType) override;

protected:
    bool TargetTest(const T_OrderTarget&) const override;
};

class CRTSInterfaceActionClimbTransport final : public CRTSInterfaceActionSimpleTarget {
public:
    CRTSInterfaceActionClimbTransport()
        : CRTSInterfaceActionSimpleTarget("CRTSInterfaceActionClimbTransport::ExecuteAction", 23, 24,
                                          AI::Order::GET_ON_TRANSPORT, kObject, 704, 705) {}

protected:
    // Only unit type 25 passes; the wider transportOrSupply flag is not consulted. The kind is
    // checked first because the unit fields mean something only for a unit.
    bool TargetTest(const T_OrderTarget& target) const override {
        return target.kind == T_OrderTarget::kUnit && target.vehicle && target.unitType == 25;
    }
};

class CRTSInterfaceActionHeal final : public CRTSInterfaceActionSimpleTarget {
public:
    CRTSInterfaceActionHeal()
        : CRTSInterfaceActionSimpleTarget("CRTSInterfaceActionHeal::ExecuteAction", 41, 42, AI::Order::HEAL_UNIT,
                                          kObject, 619, 621) {}

protected:
    // Takes the player's own infantry (class 0) below full life: 99.5 passes, 100 does not. Life
    // defaults to 100, so a target whose life was not filled in is refused.
    bool TargetTest(const T_OrderTarget& target) const override {
        return target.kind == T_OrderTarget::kUnit && target.unitClass == 0 && target.playerUnit && target.life < 100.0f;
    }
};

class CRTSInterfaceActionRepair final : public CRTSInterfaceActionSimpleTarget {
public:
    CRTSInterfaceActionRepair()
        : CRTSInterfaceActionSimpleTarget("CRTSInterfaceActionRepair::ExecuteAction", 39, 40, AI::Order::REPAIR_UNIT,
                                          kObject, 607, 609) {}

protected:
    // The same test as healing, but for vehicles (class 1). Aircraft (2) and ships (3) pass
    // neither of the two.
    bool TargetTest(const T_OrderTarget& target) const override {
        return target.kind == T_OrderTarget::kUnit && target.unitClass == 1 && target.playerUnit && target.life < 100.0f;
    }
};

class CRTSInterfaceActionSupply final : public CRTSInterfaceActionSimpleTarget {
public:
    CRTSInterfaceActionSupply()
        : CRTSInterfaceActionSimpleTarget("CRTSInterfaceActionSupply::ExecuteAction", 37, 38, AI::Order::SUPPLY_UNIT,
                                          kObject, -1, -1) {}

protected:
    // One shortage is enough: fuel 100 with ammunition 40 passes, both at 100 fails. Neither the
    // unit class nor its life matters.
    bool TargetTest(const T_OrderTarget& target) const override {
        return target.kind == T_OrderTarget::kUnit && target.playerUnit &&
               (target.fuel < 100.0f || target.ammunition < 100.0f);
    }
};

// Lay or sweep mines: a passable cell without scenario objects.
class CRTSInterfaceActionMineField : public CRTSInterfaceActionSimpleTarget {
protected:
    using CRTSInterfaceActionSimpleTarget::CRTSInterfaceActionSimpleTarget;
    bool TargetTest(const T_OrderTarget&) const override;
};
class CRTSInterfaceActionLayMine final : public CRTSInterfaceActionMineField {
public:
    CRTSInterfaceActionLayMine()
        : CRTSInterfaceActionMineField("CRTSInterfaceActionLayMine::ExecuteAction", 31, 32, AI::Order::LAY_MINE_FIELD,
                                       kPosition, -1, -1) {}
};
class CRTSInterfaceActionSweepMines final : public CRTSInterfaceActionMineField {
public:
    // Sweeping names a place, not a mine: only the position is sent, even when the pointer's
    // target is of kind kMine.
    CRTSInterfaceActionSweepMines()
        : CRTSInterfaceActionMineField("CRTSInterfaceActionSweepMines::ExecuteAction", 35, 36,
                                       AI::Order::SWEEP_MINE_FIELD, kPosition, -1, -1) {}
};

// Needs its own Send because the simple one can only give an AI::Order, while the world assigns
// the selection through a call that takes the general's handle.
class CRTSInterfaceActionAssignToGeneral final : public CRTSInterfaceActionTargeted {
public:
    CRTSInterfaceActionAssignToGeneral()
        : CRTSInterfaceActionTargeted("CRTSInterfaceActionAssignToGeneral::ExecuteAction", 13, 14) {}

protected:
    bool TargetTest(const T_OrderTarget& target) const override;
    void Send(const T_OrderTarget& target) override;
};

// Support calls: enabled while the player army has aircraft (or ships) of their kind.
class CRTSInterfaceActionSupport : public CRTSInterfaceActionTargeted {
public:
    // Replaces the targeted order's version, so the support calls get their enabling by
    // availability here; ExecuteAction stays the targeted one unless a subclass overrides it.
    void UpdateCursor() override;

protected:
    using CRTSInterfaceActionTargeted::CRTSInterfaceActionTargeted;
    // How many aircraft or ships can answer the call now; zero means the call is not on offer.
    virtual int Available() const = 0;
    // An optional hook that does nothing by default; only naval bombing overrides it. The cast to
    // void just keeps the compiler from warning about the unused parameter.
    virtual void OnAvailability(int available) { (void)available; }
};

class CRTSInterfaceActionCallTacticalBombing final : public CRTSInterfaceActionSupport {
public:
    CRTSInterfaceActionCallTacticalBombing()
        : CRTSInterfaceActionSupport("CRTSInterfaceActionCallTacticalBombing::ExecuteAction", 21, 22) {}

protected:
    int Available() const override;
    bool TargetTest(const T_OrderTarget& target) const override;
    void Send(const T_OrderTarget& target) override;
};

class CRTSInterfaceActionCallNavalBombing final : public CRTSInterfaceActionSupport {
public:
    CRTSInterfaceActionCallNavalBombing()
        : CRTSInterfaceActionSupport("CRTSInterfaceActionCallNavalBombing::ExecuteAction", 15, 16) {}
    // The availability voice plays once until ships are gone again.
    static bool& AvailableAnnounced();

protected:
    int Available() const override;
    // Has to see a count of zero as well as positive ones: the announced flag can be cleared for
    // the next voice only when it learns that the ships are gone.
    void OnAvailability(int available) override;
    bool TargetTest(const T_OrderTarget& target) const override;
    void Send(const T_OrderTarget& target) override;
};

class CRTSInterfaceActionCallParachuters final : public CRTSInterfaceActionSupport {
public:
    CRTSInterfaceActionCallParachuters()
        : CRTSInterfaceActionSupport("CRTSInterfaceActionCallParachuters::ExecuteAction", 19, 20) {}

protected:
    int Available() const override;
    bool TargetTest(const T_OrderTarget& target) const override;
    void Send(const T_OrderTarget& target) override;
};

// The drag of a level-bombing run: where the secondary button went down.
struct T_LevelBombingDrag {
    // The other fields have meaning only while this is true; before a drag they hold zeros, which
    // could be mistaken for a real point.
    bool started = false;
    vector3<float> start{};
    // The screen position of the same press, kept beside the point in the world.
    int pixelX = 0;
    int pixelY = 0;
};

class CRTSInterfaceActionCallLevelBombing final : public CRTSInterfaceActionSupport {
public:
    CRTSInterfaceActionCallLevelBombing()
        : CRTSInterfaceActionSupport("CRTSInterfaceActionCallLevelBombing::ExecuteAction", 19, 20) {}
    // A run needs two points, where the drag starts and where it heads, so the inherited flow,
    // which finishes on a single release, does not fit.
    bool ExecuteAction() override;
    // Two things need clearing: the step and the drag. The drag is reached through a static
    // function and is not a member, so it does not vanish with the order, and a leftover start
    // would carry over into the next run.
    void ClearAction() override;
    // Gives a reference to one drag shared by all orders of this class, so a change made through
    // it is seen by every later caller.
    static T_LevelBombingDrag& Drag();
    // The run's number for a drag from start towards target: the heading, or no heading.
    static float RunHeading(const vector3<float>& start, const vector3<float>& target);

protected:
    int Available() const override;
    bool TargetTest(const T_OrderTarget& target) const override;
    // Defined only because the base declares it pure and the class could not be created otherwise.
    // Nothing leaves through here; the run has to be ordered from ExecuteAction.
    void Send(const T_OrderTarget&) override {}
};

class CRTSInterfaceActionHookCannon final : public CRTSInterfaceActionTargeted {
public:
    CRTSInterfaceActionHookCannon() : CRTSInterfaceActionTargeted("CRTSInterfaceActionHookCannon::ExecuteAction", 29, 30) {}
    bool AppliesTo(int unitType) override;
    bool ExecuteAction() override;
    // Hands out a reference to the member, so it follows later changes to m_gun; copy the handle
    // to keep the present one.
    const RTSObjectHandle& GetGun() const { return m_gun; }

protected:
    bool TargetTest(const T_OrderTarget& target) const override;
    void Send(const T_OrderTarget& target) override;

private:
    // A reference checked on each use: the gun may leave the battle while the order waits.
    RTSObjectHandle m_gun;
};

class CRTSInterfaceActionMakeFormation final : public CRTSInterfaceAction {
public:
    // The type is fixed for the life of the object, as there is no setter; each formation type
    // needs its own order.
    explicit CRTSInterfaceActionMakeFormation(int formationType) : m_formationType(formationType) {}
    // A constant answer that does not look at m_inProgress, so the order refuses interruption even
    // before a drag has begun.
    bool CanBeInterrupted() override { return false; }
    void UpdateCursor() override;
    bool ExecuteAction() override;
    // This class does not derive from the targeted orders, so there is no m_step to reset: its
    // progress is in m_typeSelected and m_inProgress, besides the shared drag start.
    void ClearAction() override;
    int GetFormationType() const { return m_formationType; }
    bool IsInProgress() const { return m_inProgress; }
    bool IsTypeSelected() const { return m_typeSelected; }
    // Where the formation drag started, in pixels.
    static int* DragStart();

private:
    vector3<float> Direction() const;

    int m_formationType;
    bool m_typeSelected = false;
    bool m_inProgress = false;
};
