#include "Rts/UnitConstants.h"

const std::vector<T_UnitConstantDefault>& GetUnitConstantDefaults() {
    static const std::vector<T_UnitConstantDefault> defaults = {
        // Vitals and retreat: the low-life event off unless the table sets a share.
        {"LOW_LIFE_LEVEL_PERCENTAGE", 0.0f},
        {"MIN_DISTANCE_TACTICAL_RETREAT", 60.0f},
        // Flash colour multipliers of a targeted object.
        {"BLINK_ATTACK_R", 8.0f},
        {"BLINK_ATTACK_G", 1.0f},
        {"BLINK_ATTACK_B", 1.0f},
        {"BLINK_ATTACK_A", 4.0f},
        {"BLINK_NOT_ATTACK_R", 4.0f},
        {"BLINK_NOT_ATTACK_G", 4.0f},
        {"BLINK_NOT_ATTACK_B", 4.0f},
        {"BLINK_NOT_ATTACK_A", 4.0f},
        // Ground movement and formations.
        {"ARMOR_BONUS_TERRAINUNIT_DEFENSIVE_FORMATION", 0.05f},
        {"FORMATION_RATIO_TO_BRAKE", 0.5f},
        {"MIN_SPEED_PERCENTAGE", 0.3f},
        {"APPROACH_ENEMY_FACTOR", 0.8f},
        {"DISTANCE_TO_ENEMY_IN_CHASE", 20.0f},
        {"ASK_FOR_HELP_RANGE", 100.0f},
        {"ALERT_UNITS_ABOUT_BULLET_DISTANCE", 15.0f},
        // Infantry speeds by posture (shares of the top speed) and when to run.
        {"FACTOR_WALK", 0.33f},
        {"FACTOR_RUN_FAST", 1.5f},
        {"FACTOR_RUN_CROUCHED", 0.83f},
        {"FACTOR_WALK_CROUCHED", 0.27f},
        {"FACTOR_MOV_BODYONGROUND", 0.16f},
        {"MAX_DIST_TO_WALK_ALL", 2.25f},
        {"MAX_TIME_WAIT_BEFORE_COMBAT_TO_WALK", 30000.0f},
        {"MAX_TIME_WAIT_BEFORE_WOUND_TO_RUNFAST", 10000.0f},
        // Infantry in buildings.
        {"FIRERANGE_BONUS_INFANTRY_INSIDE_BUILDING", 0.1f},
        {"FIREPOWER_BONUS_INFANTRY_INSIDE_BUILDING", 0.05f},
        {"MINIMAL_DIST_DOOR", 0.65f},
        {"MAX_DIST_DOOR", 2.0f},
        {"SPEED_GO_DOOR", 0.002f},
        {"SPEED_OPEN_DOOR", 0.001f},
        {"SPEED_CROSS_DOOR", 0.002f},
        {"SPEED_ACTION_DOOR", 0.0025f},
        {"SPEED_ACTION_WINDOW", 0.002f},
        {"MINIMAL_DIST_OUTSIDE_POINT", 0.8f},
        {"BUILDING_FADE_SPEED", 1.0f},
        {"TIME_COORDINATE_OPEN_DOOR", 900.0f},
        {"TIME_TURN_TO_WINDOW", 2000.0f},
        // Transports and cover.
        {"MAX_DIST_GET_ON_TRANSPORT", 3.0f},
        {"TRANSPORT_FADE_SPEED", 1.0f},
        {"TRANSPORT_DROP_DISTANCE", 4.0f},
        {"TRANSPORT_DROP_SEMIANGLE", 60.0f},
        {"DISTANCE_TO_AVOID_BULLET", 10.0f},
        {"MAX_DISTANCE_TO_COVER_OBJECT", 15.0f},
        {"TIME_TO_LAUNCH_BULLET_IN_COVER", 2.0f},
        {"MAX_TIME_WAITING_APPROACH", 20000.0f},
        // The units' own timers (ms) and the enemy-too-close share of the range.
        {"EVALUATE_APPROACH_INTERVAL", 500.0f},
        {"EVALUATE_CLOSEST_GENERAL_INTERVAL", 5000.0f},
        {"EVALUATE_RETREAT_INTERVAL", 2000.0f},
        {"EVALUATE_ENEMY_TOO_CLOSE_INTERVAL", 1000.0f},
        {"ENEMY_TOO_CLOSE_FACTOR", 0.3f},
        {"ENEMIES_IN_RANGE_TIME_OUT_INTERVAL", 5000.0f},
        // Vehicles: entrenching and the commander at the hatch.
        {"ARMOR_BONUS_VEHICLEUNIT_ENTRENCHED", 0.25f},
        {"FACTOR_FOR_ENTRENCH_POS", 2.0f},
        {"MAX_RANGE_FOR_ENTRENCH_POS", 40.0f},
        {"MIN_WAIT_TIME_OPEN_TC", 1000.0f},
        {"MAX_RAND_WAIT_TIME_OPEN_TC", 100000.0f},
        {"MIN_WAIT_TIME_LOOK_TC", 1000.0f},
        {"MAX_RAND_WAIT_TIME_LOOK_TC", 5000.0f},
        {"RAND_ANIM_GIVE_ORDERS_TC", 5.0f},
        {"MAX_DIST_GROUP_TC", 50.0f},
        {"MIN_UNITS_GROUP_TC", 5.0f},
        {"PLANE_BOMB_WIND_SLOWING_FACTOR", 1.0f},
        // A group's orders: each member's start may wait this much per member, up to the most (ms).
        {"DELAY_PER_GROUP_ELEMENT_FOR_GOAL", 150.0f},
        {"MAX_DELAY_FOR_GOAL", 2000.0f},
        // A general keeps this far behind his units, looking again at this period (ms).
        {"FOLLOW_UNITS_DISTANCE", 20.0f},
        {"FOLLOW_UNITS_EVALUATION_TIME", 2000.0f},
        // How often a building looks again for the enemies near it (ms).
        {"TIME_REFRESH_VECTOR_ENEMYS", 1000.0f},
    };
    return defaults;
}
