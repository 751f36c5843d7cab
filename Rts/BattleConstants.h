// The battle's tuning constants: process-wide variables, one per name of "RTSConstants.xml", that
// the code using each reads directly. Only the table loader (CRTSConstantsLoader) writes them, so a
// reload reaches every reader at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Every constant in the order the loader tests the names: I integer (initial value, value of a
// row without "Value"), R real (likewise), S text.
#define ZR_BATTLE_CONSTANTS(I, R, S) \
    /* Battle end (battle control) */ \
    I(BATTLE_EVALUATION_INTERVAL, 0, 0) \
    I(BATTLE_OVER_MESSAGE_TIME, 0, 0) \
    /* Explosion damage factors */ \
    R(FACTOR_EXPLOSION_VS_AIRUNITS, 0.75f, 0.0f) \
    R(FACTOR_EXPLOSION_VS_USELESS_TRENCHEDUNITS, 1.5f, 0.0f) \
    R(FACTOR_EXPLOSION_VS_TRENCHEDUNITS, 1.0f, 0.0f) \
    R(FACTOR_NO_DIRECT_IMPACT, 0.3f, 0.0f) \
    /* Terrain units */ \
    I(ENEMIES_IN_RANGE_TIME_OUT_INTERVAL, 0, 0) \
    R(LOW_LIFE_LEVEL_PERCENTAGE, 0.0f, 0.0f) \
    R(APPROACH_ENEMY_FACTOR, 0.0f, 0.0f) \
    R(DISTANCE_TO_ENEMY_IN_CHASE, 0.0f, 0.0f) \
    R(MIN_SPEED_PERCENTAGE, 0.0f, 0.0f) \
    R(FORMATION_RATIO_TO_ACCELERATE, 0.0f, 0.0f) \
    R(FORMATION_RATIO_TO_BRAKE, 0.0f, 0.0f) \
    R(MIN_DISTANCE_TACTICAL_RETREAT, 0.0f, 0.0f) \
    R(POWER_FACTOR_TACTICAL_RETREAT, 0.0f, 0.0f) \
    R(ENEMY_TOO_CLOSE_FACTOR, 0.0f, 0.0f) \
    I(ASK_FOR_HELP_RANGE, 0, 0) \
    I(ALERT_UNITS_ABOUT_BULLET_DISTANCE, 0, 0) \
    I(EVALUATE_ENEMY_TOO_CLOSE_INTERVAL, 0, 0) \
    I(EVALUATE_RETREAT_INTERVAL, 0, 0) \
    I(EVALUATE_APPROACH_INTERVAL, 0, 0) \
    R(ANTIAIRCRAFT_RANGE_MULTIPLIER, 0.0f, 0.0f) \
    /* Infantry actions and transports */ \
    R(DISTANCE_TO_AVOID_BULLET, 0.0f, 0.0f) \
    R(TIME_TO_LAUNCH_BULLET_IN_COVER, 0.0f, 0.0f) \
    R(MAX_DIST_GET_ON_TRANSPORT, 0.0f, 0.0f) \
    I(MAX_DIST_GET_OFF_TRANSPORT, 0, 0) \
    R(TRANSPORT_FADE_SPEED, 0.0f, 0.0f) \
    R(TRANSPORT_DROP_DISTANCE, 0.0f, 0.0f) \
    I(TRANSPORT_DROP_SEMIANGLE, 0, 0) \
    I(TRANSPORT_DROP_DELAY, 0, 0) \
    R(SPEED_DIFF_FOR_STOPPING, 0.0f, 0.0f) \
    R(SPEED_DIFF_FOR_WALKING, 0.0f, 0.0f) \
    R(SPEED_DIFF_FOR_RUNNING, 0.0f, 0.0f) \
    R(SPEED_DIFF_FOR_FAST_RUNNING, 0.0f, 0.0f) \
    I(MAX_DISTANCE_TO_COVER_OBJECT, 0, 0) \
    I(MAX_TIME_WAITING_APPROACH, 0, 0) \
    I(EVALUATE_CLOSEST_GENERAL_INTERVAL, 0, 0) \
    /* Doors and windows of buildings */ \
    R(MINIMAL_DIST_DOOR, 0.65f, 0.0f) \
    R(MAX_DIST_DOOR, 2.0f, 0.0f) \
    R(SPEED_GO_DOOR, 0.002f, 0.0f) \
    R(SPEED_OPEN_DOOR, 0.001f, 0.0f) \
    R(SPEED_CROSS_DOOR, 0.002f, 0.0f) \
    R(SPEED_ACTION_DOOR, 0.0025f, 0.0f) \
    R(SPEED_ACTION_WINDOW, 0.002f, 0.0f) \
    R(MINIMAL_DIST_OUTSIDE_POINT, 0.8f, 0.0f) \
    R(BUILDING_FADE_SPEED, 1.0f, 0.0f) \
    I(TIME_COORDINATE_OPEN_DOOR, 900, 0) \
    I(TIME_TURN_TO_WINDOW, 2000, 0) \
    /* Infantry speed factors */ \
    R(FACTOR_WALK, 0.33f, 0.0f) \
    R(FACTOR_RUN_FAST, 1.5f, 0.0f) \
    R(FACTOR_RUN_CROUCHED, 0.83f, 0.0f) \
    R(FACTOR_WALK_CROUCHED, 0.27f, 0.0f) \
    R(FACTOR_MOV_BODYONGROUND, 0.16f, 0.0f) \
    /* Static guns and their carriers */ \
    R(STATIC_OPEN_SUPPORTS_SPEED, 0.0f, 0.0f) \
    R(STATIC_CLOSE_SUPPORTS_SPEED, 0.0f, 0.0f) \
    R(GUNNER_START_GETTINGOFF, 0.0f, 0.0f) \
    R(STATIC_UPDATETO_HOOKPOS_SPEED, 0.0f, 0.0f) \
    R(STATIC_LOADING_INTERPOLATOR, 0.0f, 0.0f) \
    R(STATIC_HOOKED_INTERPOLATOR, 0.0f, 0.0f) \
    R(STATIC_UNLOADING_INTERPOLATOR, 0.0f, 0.0f) \
    R(STATIC_MAX_ANGLE_CARRIER, 0.0f, 0.0f) \
    /* Infantry pace */ \
    I(MAX_TIME_WAIT_BEFORE_COMBAT_TO_WALK, 30000, 0) \
    R(MAX_DIST_TO_WALK_NPC, 2.25f, 0.0f) \
    R(MAX_DIST_TO_WALK_ALL, 2.25f, 0.0f) \
    I(MAX_TIME_WAIT_BEFORE_WOUND_TO_RUNFAST, 10000, 0) \
    /* Medics */ \
    R(MAX_DIST_HEAL_START, 0.0f, 0.0f) \
    R(MAX_DIST_HEAL_FINISH, 0.0f, 0.0f) \
    I(MAX_RANGE_AUTO_HEAL, 0, 0) \
    R(AUTO_HEAL_FACTOR, 0.0f, 0.0f) \
    R(HEALING_FACTOR, 0.0f, 0.0f) \
    R(EXP_FOR_HEALING, 0.0f, 0.0f) \
    /* Engineers: repair and mines */ \
    R(MAX_DIST_REPAIR_START, 0.0f, 0.0f) \
    R(MAX_DIST_REPAIR_FINISH, 0.0f, 0.0f) \
    I(MAX_RANGE_AUTO_REPAIR, 0, 0) \
    R(AUTO_REPAIR_FACTOR, 0.0f, 0.0f) \
    I(MINES_IN_MINE_FIELD, 0, 0) \
    I(LAY_MINE_FIELD_RADIUS, 0, 0) \
    I(MAX_ATTEMPTS_FOR_MINE_IN_FIELD, 0, 0) \
    I(SWEEP_MINE_FIELD_RADIUS, 0, 0) \
    /* Supply */ \
    R(MAX_DIST_SUPPLY, 0.0f, 0.0f) \
    I(MAX_RANGE_AUTO_SUPPLY, 0, 0) \
    R(AUTO_SUPPLY_FACTOR, 0.0f, 0.0f) \
    /* Generals */ \
    I(FOLLOW_UNITS_EVALUATION_TIME, 0, 0) \
    R(FOLLOW_UNITS_DISTANCE, 0.0f, 0.0f) \
    R(KILL_GENERALS_GENERAL_ARMOR_MULTIPLIER, 10.0f, 0.0f) \
    /* Map passability search */ \
    I(PASSABLE_SQUARE_MAX_RANGE, 0, 0) \
    /* Building occupants */ \
    I(MAX_SLOTS_PER_BUILDING, 60, 0) \
    I(TIME_REFRESH_VECTOR_ENEMYS, 4000, 0) \
    I(TIME_REFRESH_BATTLE_BUILDING_SIM, 2000, 0) \
    R(DAMAGE_TO_SOLDIER_PER_EXPLOSION, 2.0f, 0.0f) \
    /* Armour and mines */ \
    R(FACTOR_BLINDAJE, 25.0f, 0.0f) \
    R(DAMAGE_DETONATE_MINE, 10.0f, 0.0f) \
    I(TIME_DELAY_DETONATE, 0, 0) \
    /* Wrecks and bridges */ \
    I(WAIT_TIME_REMOVE_DESTROYED_VEHICLES, 10000, 0) \
    R(SPEED_FADE_VEHICLES, 1.0f, 0.0f) \
    R(WIDTH_EDGES_BRIDGE, 1.5f, 0.0f) \
    /* Vehicle crews */ \
    I(MAX_RANGE_FOR_ENTRENCH_POS, 0, 0) \
    I(FACTOR_FOR_ENTRENCH_POS, 0, 0) \
    I(MIN_WAIT_TIME_OPEN_TC, 1000, 0) \
    I(MAX_RAND_WAIT_TIME_OPEN_TC, 100000, 0) \
    I(MIN_WAIT_TIME_LOOK_TC, 1000, 0) \
    I(MAX_RAND_WAIT_TIME_LOOK_TC, 5000, 0) \
    I(RAND_ANIM_GIVE_ORDERS_TC, 5, 0) \
    I(MAX_DIST_GROUP_TC, 50, 0) \
    I(MIN_UNITS_GROUP_TC, 5, 0) \
    /* Combat bonuses */ \
    R(FIREPOWER_BONUS_INFANTRY_INSIDE_BUILDING, 0.05f, 0.0f) \
    R(FIRERANGE_BONUS_INFANTRY_INSIDE_BUILDING, 0.1f, 0.0f) \
    R(ARMOR_BONUS_TERRAINUNIT_DEFENSIVE_FORMATION, 0.05f, 0.0f) \
    R(FIREPOWER_BONUS_TERRAINUNIT_OFENSIVE_FORMATION, 0.05f, 0.0f) \
    R(FIRERANGE_BONUS_TERRAINUNIT_FORMATION, 0.05f, 0.0f) \
    R(ARMOR_BONUS_VEHICLEUNIT_ENTRENCHED, 0.25f, 0.0f) \
    R(FIREPOWER_BONUS_TERRAINUNIT_HIGH_POSITION_PER_METER, 0.01f, 0.0f) \
    R(FIRERANGE_BONUS_TERRAINUNIT_HIGH_POSITION_PER_METER, 0.01f, 0.0f) \
    /* Miscellaneous */ \
    I(ID_MODEL_INFANTRY_FOR_SPECIAL_INF_UNITS, 0, 0) \
    R(PLANE_BOMB_WIND_SLOWING_FACTOR, 1.0f, 0.0f) \
    R(PARATROOPERS_DROP_POINT_DISTANCE, 0.0f, 0.0f) \
    I(DELAY_PER_GROUP_ELEMENT_FOR_GOAL, 0, 0) \
    I(MAX_DELAY_FOR_GOAL, 0, 0) \
    /* Debris */ \
    I(PE_MAXTIME_DESAPARICION, 4000, 0) \
    R(PE_UMBRAL_ACELERACION_DESAPARICION, 0.3f, 0.0f) \
    R(PE_VEL_TRASL_SETTLE, 0.003f, 0.0f) \
    R(PE_VEL_ROT_SETTLE, 10.0f, 0.0f) \
    R(PE_GENERIC_WEIGHT, 2.5f, 0.0f) \
    /* Battle interface layout */ \
    R(MSUI_START_POINT_X, 0.0f, 0.0f) \
    R(MSUI_START_POINT_Y, 0.0f, 0.0f) \
    R(MSUI_SIZE_INFOPANEL, 0.0f, 0.0f) \
    R(MSUI_INCREMENT_NEXT_POS, 0.0f, 0.0f) \
    I(MSUI_MAX_ELEMENTS_COLUMN, 1, 0) \
    R(IP_CENTRAL_PANEL_MIN_X, 0.0f, 0.0f) \
    R(IP_CENTRAL_PANEL_MAX_X, 0.0f, 0.0f) \
    R(IP_CENTRAL_PANEL_MIN_Y, 0.0f, 0.0f) \
    R(IP_CENTRAL_PANEL_MAX_Y, 0.0f, 0.0f) \
    R(IP_FIRST_POS_X, 0.0f, 0.0f) \
    R(IP_FIRST_POS_Y, 0.0f, 0.0f) \
    R(IP_SIZEY_CORRECTION, 0.0f, 0.0f) \
    R(IP_GENERAL_TYPES_ICON_FIRST_POS_X, 0.0f, 0.0f) \
    R(IP_GENERAL_TYPES_ICON_FIRST_POS_Y, 0.0f, 0.0f) \
    R(IP_GENERAL_TYPES_ICON_SIZE, 0.0f, 0.0f) \
    R(IP_GENERAL_TYPES_ICON_NEXT_POS, 0.0f, 0.0f) \
    R(IP_UNITS_TYPES_ICON_NEXT_POS, 0.0f, 0.0f) \
    R(IP_UNITS_TYPES_ICON_SIZE, 0.0f, 0.0f) \
    R(IP_NUMBER_OF_UNITS_SIZE, 0.0f, 0.0f) \
    I(IP_NUMBER_OF_UNITS_COLOR_R, 0, 0) \
    I(IP_NUMBER_OF_UNITS_COLOR_G, 0, 0) \
    I(IP_NUMBER_OF_UNITS_COLOR_B, 0, 0) \
    R(IP_ADAPTER_SIZE_X, 20.0f, 0.0f) \
    R(IP_ADAPTER_SIZE_Y, 20.0f, 0.0f) \
    R(IP_ADAPTER_POS, 0.05f, 0.0f) \
    R(IIM_RENDER_ICONS_DISTANCE, 1.0f, 0.0f) \
    R(IIM_ICONS_FACTOR_X, 1.0f, 0.0f) \
    R(IIM_ICONS_FACTOR_Y, 1.0f, 0.0f) \
    R(IIM_BARS_XCORRECT, 0.0f, 0.0f) \
    R(IIM_BARS_YCORRECT, 0.0f, 0.0f) \
    R(IIM_BARS_XSIZE, 0.0f, 0.0f) \
    R(IIM_BARS_YSIZE, 0.0f, 0.0f) \
    R(IIM_BARS_YNEXTBARDIST, 0.0f, 0.0f) \
    R(IIM_BARS_YNEXTUNIT, 0.0f, 0.0f) \
    R(IIM_BARS_XCORRECT2, 0.0f, 0.0f) \
    R(IIM_BARS_YCORRECT2, 0.0f, 0.0f) \
    /* Blinking of selected or attacked objects */ \
    R(BLINK_SPEED, 0.2f, 0.2f) \
    R(BLINK_ATTACK_R, 8.0f, 8.0f) \
    R(BLINK_ATTACK_G, 1.0f, 1.0f) \
    R(BLINK_ATTACK_B, 1.0f, 1.0f) \
    R(BLINK_ATTACK_A, 4.0f, 1.0f) \
    R(BLINK_NOT_ATTACK_R, 4.0f, 4.0f) \
    R(BLINK_NOT_ATTACK_G, 4.0f, 4.0f) \
    R(BLINK_NOT_ATTACK_B, 4.0f, 4.0f) \
    R(BLINK_NOT_ATTACK_A, 4.0f, 1.0f) \
    /* Tool tips */ \
    S(BACKGROUND_NAME) \
    I(TOOL_TIP_TEXT_SIZE, 8, 6) \
    R(MARGEN_BACKGROUND, 0.95f, 0.95f) \
    R(LATERALBLURPERCENTAGE, 0.5f, 0.5f) \
    I(MAX_TIPS, 23, 23) \
    /* Advisor box */ \
    I(TIME_BETWEEN_AUTOMATIC_ADVICES_HIGH_FREQUENCY, 0, 60000) \
    I(TIME_BETWEEN_AUTOMATIC_ADVICES_MEDIUM_FREQUENCY, 0, 120000) \
    I(TIME_BETWEEN_AUTOMATIC_ADVICES_LOW_FREQUENCY, 0, 180000) \
    I(TIME_TO_MINIMIZE, 0, 30000) \
    I(TRANSITION_DURATION, 0, 250)


namespace RTSConstants {

#define ZR_BATTLE_CONSTANT_INT(name, initial, missing) inline std::int32_t name = initial;
#define ZR_BATTLE_CONSTANT_REAL(name, initial, missing) inline float name = initial;
#define ZR_BATTLE_CONSTANT_TEXT(name) inline std::string name;
ZR_BATTLE_CONSTANTS(ZR_BATTLE_CONSTANT_INT, ZR_BATTLE_CONSTANT_REAL, ZR_BATTLE_CONSTANT_TEXT)
#undef ZR_BATTLE_CONSTANT_INT
#undef ZR_BATTLE_CONSTANT_REAL
#undef ZR_BATTLE_CONSTANT_TEXT

enum class E_Kind : std::uint8_t { Integer, Real, Text };

// One constant: its name, kind, variable and its two telling values.
struct T_Constant {
    const char* name;
    E_Kind kind;
    void* variable;
    double initial;
    double missing;
};

constexpr std::size_t kCount = 178;

// The constants in table order.
const T_Constant* GetTable();
// The index of an exactly matching name, or -1.
int IndexOf(std::string_view name);
// Every variable back to its initial value; none counts as written.
void ResetAll();
// The value of a numeric constant as a float (a text gives 0).
float ReadAsFloat(int index);
// Writes a numeric constant (an integer one takes the value truncated and held in 32 bits); marks
// it written. False for a text constant or a bad index.
bool WriteFromFloat(int index, float value);
// Whether a table row or a test has written the constant since the last reset.
bool IsWritten(int index);
void MarkWritten(int index);
// Changes whenever any constant may have: readers that keep a derived value compare it.
std::uint32_t GetVersion();
void BumpVersion();

}  // namespace RTSConstants
