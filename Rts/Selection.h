// The player's selection as the object manager keeps it: the compound group (the numbered groups
// live in the player army's compound-group slots), the orientation of a move order with its decal, and the two formation previews.
// It follows the manager through the manager's selection hooks: pruned each frame, emptied at
// the reset, told of removed units and of a new player army.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Comun/Vector.h"
#include "Rts/CompoundGroup.h"
#include "Rts/DestinationDecals.h"
#include "Rts/ObjectManager.h"

// Unit states a unit can join the player's selection in (the unit status table's selection-group flag).
bool GetUnitStateFlag0(int state);

// The orientation decal: a 5 x 5 terrain mark at the orientation point, turned to its angle.
struct T_OrientationDecal {
    static constexpr const char* kTexture = "RTS\\Textures\\Interface\\Game Interface\\marca orientacion.dds";
    static constexpr int kPackSlot = 8;
    bool shown = false;
    vector3<float> point{};
    float angle = 0.0f;
    float size = 5.0f;
    float scale = 1.0f;
    float alpha = 0.25f;
    int moves = 0;
};

class CRTSSelection final : public IRTSSelectionHooks {
public:
    static constexpr float kNoOrientation = -2147483648.0f;
    static constexpr int kGroupSlots = 9;
    static constexpr float kSameTypeRange = 700.0f;

    // The selection of the current manager, installed as its hooks; a new manager starts it afresh.
    static CRTSSelection& Get();

    // Made by the first Get of a battle (Get only hands out a selection that has one).
    RTSCompoundGroup& Group() { return *m_group; }
    T_FormationPreview& Preview(int index) { return m_previews[index & 1]; }
    T_OrientationDecal& Decal() { return m_decal; }
    // The ground signs of the first preview's slots while a move is dragged out.
    DestinationPreview& Destinations() { return m_destinations; }
    vector3<float> orientationPoint{};
    vector3<float> orientationDirection{0.0f, 0.0f, 1.0f};
    float orientationAngle = kNoOrientation;
    // The formation type the last preview was asked for.
    int formationKind = 0;

    // The manager's id list follows the group's reachable units.
    void Publish();
    // Everything back to a new battle's (the flags of units are left alone): the group goes.
    void Forget();

    void ControlSelection() override;
    void ClearSelection() override;
    void OnPlayerArmy(RTSArmy* army) override;
    void OnUnitRemoved(int unitId) override;
    void ReselectBuilding(C_RTSBuilding* building) override;

private:
    CRTSSelection() = default;

    const RTSObjectManager* m_manager = nullptr;
    // One group per battle, never one of the process: a group's model draws its generators' seeds
    // from the battle's runtime generator when it is made, it keeps its state and it is stepped
    // with the live groups, so a group kept from an earlier battle would make the next one play
    // otherwise than the first.
    std::optional<RTSCompoundGroup> m_group;
    T_FormationPreview m_previews[2];
    T_OrientationDecal m_decal;
    DestinationPreview m_destinations;
};
