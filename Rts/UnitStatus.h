// What a battle unit may do in each of its states: one constant table of flags, asked by the
// units, the enemies controller, the explosion code and the selection code alike.
#pragma once

#include <array>
#include <cstdint>

#include "Services/Singleton.h"

class T_UnitStatus : public ISingletonStatic<T_UnitStatus> {
public:
    // The unit states 0..24 (the unit kinds name the ones they use).
    enum UnitStatusType : std::int32_t {
        READY = 0,
        RETREAT_1 = 1,
        RETREAT_2 = 2,
        DESTROYED_SOLDIER = 3,
        INACTIVE = 5,
        ABOARD = 8,
        CARRIED = 19,
        CONSTRUCTED = 21,
        STATE_COUNT = 25,
    };
    // The flag columns.
    enum Column : int {
        ON_MAP = 0,
        GROUND_SNAP = 1,
        SOLDIER_CONTROL = 2,
        POSTURE = 3,
        MOVE = 4,
        ROTATION = 5,
        ATTACK = 6,
        ENEMY_TARGET = 7,
        EXPLOSION = 8,
        SELECTION_GROUP = 9,
        SELECT = 10,
        COLUMN_COUNT = 11,
    };

    T_UnitStatus();
    ~T_UnitStatus() override;

    // The flag of a column in a state; false for a state or column outside the table.
    bool GetFlag(int state, int column) const;
    bool IsOnMap(int state) const { return GetFlag(state, ON_MAP); }
    bool IsGroundSnap(int state) const { return GetFlag(state, GROUND_SNAP); }
    bool IsSoldierControl(int state) const { return GetFlag(state, SOLDIER_CONTROL); }
    bool IsPostureChange(int state) const { return GetFlag(state, POSTURE); }
    bool IsMoveActivated(int state) const { return GetFlag(state, MOVE); }
    bool IsRotationActivated(int state) const { return GetFlag(state, ROTATION); }
    bool IsAttackActivated(int state) const { return GetFlag(state, ATTACK); }
    bool IsEnemyTargetActivated(int state) const { return GetFlag(state, ENEMY_TARGET); }
    bool IsExplosionActivated(int state) const { return GetFlag(state, EXPLOSION); }
    bool IsSelectionGroupActivated(int state) const { return GetFlag(state, SELECTION_GROUP); }
    bool IsSelectActivated(int state) const { return GetFlag(state, SELECT); }

    using Row = std::array<std::uint8_t, COLUMN_COUNT>;
    static const std::array<Row, STATE_COUNT>& GetTable();
};
