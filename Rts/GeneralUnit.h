// The commander on the battlefield: the units assigned to him are kept in a command group of his
// own (a compound group, so formations made of them are its member groups); he sends them orders
// keeping their layout, makes them retreat with him and follows them at a distance.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Comun/MpPto.h"
#include "Comun/Vector.h"
#include "Rts/CompoundGroup.h"
#include "Rts/InfantryUnit.h"

class C_RTSTransportVehicleUnit;
class RTSCompoundGroup;

class C_RTSGeneralUnit : public C_RTSInfantryUnit {
public:
    C_RTSGeneralUnit();
    ~C_RTSGeneralUnit() override;
    const char* GetClassName() const override { return "C_RTSGeneralUnit"; }
    IDescriptorBase* GetClassDescription() const override;

    // The unit leaves any other general and, unless it is a general itself, joins the command
    // group; both are told (UNIT_ASSIGNED). False when it was not taken.
    bool AssignUnit(C_RTSBaseUnit* unit);
    // Every unit of the list but the general himself.
    void AssignUnits(const std::vector<C_RTSBaseUnit*>& units);
    // The unit leaves the command group and its member groups; both are told (UNIT_DISASSIGNED).
    void RemoveUnit(C_RTSBaseUnit* unit);
    // Every assigned unit is let go with a STOP order; the command group is emptied and following
    // stops.
    void ReleaseAll();
    // The transport and those of its passengers without a general come under him.
    void AssignTransport(C_RTSTransportVehicleUnit& transport);
    // The transport he rides (his own transport id) and its passengers come under him.
    void TakeTransportPassengers();
    // A formation of the given units that are his: it leaves the command group's own units and
    // becomes a member group, formed up around its centre facing direction when the battle AI
    // makes formations. Null with fewer than two assigned units or without an army.
    std::shared_ptr<RTSCompoundGroup> CreateFormation(int formationType, float value, const vector3<float>& direction,
                                                      const std::vector<int>& units);

    // Assigned units, those in formations included.
    int GetUnitCount() const;
    // Assigned units that are in none of his formations.
    int GetUnitOutOfFormationCount() const;
    void BreakAllFormations();
    // The command group's centre, or his own position without assigned units.
    vector3<float> GetCenter() const;
    // The command group's order delay (ms).
    std::int32_t GetDelay() const;
    // The order to his units keeping their layout: his own units with their offsets, each
    // formation at its own offset from the command group's centre.
    void SendOrderWithOffset(const AI::Order& order);
    // He keeps a point behind his units (FOLLOW_UNITS_DISTANCE) every FOLLOW_UNITS_EVALUATION_TIME
    // ms until one of his goals ends, he releases his units or he is destroyed.
    void FollowAssignedUnits();
    // He stays where he stands, the timer kept (the computer's general while his units gather
    // round him).
    void StopFollowingAssignedUnits() { m_following = false; }
    bool IsFollowing() const { return m_following; }

    vector3<float> GetLastOrderPos() const { return m_lastOrderPos; }
    void SetLastOrderPos(const vector3<float>& pos) { m_lastOrderPos = pos; }
    int GetLastOrderType() const { return m_lastOrderType; }
    void SetLastOrderType(int type) { m_lastOrderType = type; }

    RTSBaseCompoundGroup& GetCommandGroup() { return m_commandGroup; }
    const RTSBaseCompoundGroup& GetCommandGroup() const { return m_commandGroup; }

    // His own retreat, then his units' group retreat to his goal's point; nothing in a network
    // game.
    bool Retreat() override;
    // Selecting him selects his units, those of his formations included; deselecting likewise.
    void Select() override;
    void Deselect() override;
    void SetArmy(RTSArmy* army) override;
    // Five times the ground unit's armour in game mode 1.
    float GetArmour() const override;
    bool Destroy(bool fromDamage) override;
    void OnPopGoal(const AI::Goal& goal) override;
    void Control(std::uint32_t elapsedMs) override;

private:
    friend class CClassDescriptor<C_RTSGeneralUnit>;
    // The compound groups that hold him follow his assigned units: with units he is held as a
    // general, without as a plain unit.
    void UpdateHoldingGroups();
    void FollowStep();
    // Per frame: formations of fewer than two units are dissolved into the command group.
    void KeepCommandGroup();

    RTSBaseCompoundGroup m_commandGroup;
    int m_lastOrderType = 0;
    vector3<float> m_lastOrderPos{0.0f, 0.0f, 0.0f};
    // The formation type, value and direction the last formation was made with (the battle AI's
    // formation rules read them).
    int m_formationType = -1;
    float m_formationValue = 0.0f;
    vector3<float> m_formationDirection{0.0f, 0.0f, 1.0f};
    bool m_following = false;
    bool m_followTimer = false;
    std::uint32_t m_followLastTime = 0;
    // A map point his snapshot carries; nothing sets it but his creation and a snapshot.
    T_MpPto generalMapPoint{0, 0};
};

ZR_DECLARE_CLASS_DESCRIPTION(C_RTSGeneralUnit);
