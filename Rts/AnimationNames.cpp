/*
 * Builds the name and id tables for infantry animations, their groups and postures. A single table
 * maps offsets to generic action names; FamilyOffsets tells which offsets a family has, and
 * FamilyActionName replaces the generic spelling where the family differs. BuildAnimationNames
 * walks the families in the order of GetAnimationFamilies, joins prefix and action name, and uses
 * base plus offset as the id. The highest offset is 275 and the closest bases lie 300 apart, so
 * ids of different families cannot collide. The builders return a fresh vector at each call.
 */
#include "Rts/AnimationNames.h"

#include <cstring>
#include <map>

namespace {

// One row of the generic numbering. The offset is added to a family's base to make an id, and the
// name carries no "ANI_" because BuildAnimationNames adds that together with the family tag.
struct T_GenericAction {
    int offset;
    const char* name;
};

// The generic family's action names; the other families reuse them by offset.
constexpr T_GenericAction kGenericActions[] = {
    {0, "WAITING_STANDING_BY_DEFAULT"}, {1, "WAITING_STEADY"}, {2, "WAITING_KNEE_ON_GROUND"},
    {3, "WAITING_BODY_ON_GROUND"}, {4, "WAITING_SITTING_ON_VEHICLE"}, {5, "WAITING_SITTING_ON_GROUND"},
    {6, "WAITING_STEADY_GREETS_AN_OFFICIAL"}, {7, "WAITING_STANDING_ON_ALERT"},
    {8, "WAITING_1_LOOKING_TO_BOTH_SIDES_1"}, {9, "WAITING_2_LOOKING_TO_BOTH_SIDES_2"},
    {10, "WAITING_3_LIGHTNING_A_CIGAR"}, {11, "WAITING_4_REVIEWING_WEAPON"},
    {12, "WAITING_5_HELMET_OFF_AND_CLEANING_HIS_SWEAT"}, {13, "WAITING_6_SCRATCHING_HIS_HEAD"},
    {14, "WAITING_7_TALKS_TO_PARTNER"}, {15, "WAITING_8_LISTENS_TO_PARTNER"},
    {16, "WAITING_9_STRECTHING_BODY_FURTIVELY"}, {17, "WAITING_10_LOOKING_HIS_BOOTS"},
    {25, "TRANS_STANDING_BY_DEFAULT___STEADY"}, {26, "TRANS_STEADY___STANDING_BY_DEFAULT"},
    {27, "TRANS_STANDING_BY_DEFAULT___KNEE_ON_GROUND"}, {28, "TRANS_KNEE_ON_GROUND___STANDING_BY_DEFAULT"},
    {29, "TRANS_RUN___BODY_ON_GROUND"}, {30, "TRANS_BODY_ON_GROUND___STANDING_BY_DEFAULT"},
    {31, "TRANS_STANDING_BY_DEFAULT___SITTING_ON_VEHICLE"}, {32, "TRANS_SITTING_ON_VEHICLE___STANDING_BY_DEFAULT"},
    {33, "TRANS_STANDING_BY_DEFAULT___SITTING_ON_GROUND"}, {34, "TRANS_SITTING_ON_GROUND___STANDING_BY_DEFAULT"},
    {35, "TRANS_KNEE_ON_GROUND___BODY_ON_GROUND"}, {36, "TRANS_BODY_ON_GROUND___KNEE_ON_GROUND"},
    {37, "TRANS_STANDING_BY_DEFAULT___STANDING_SHOOT_POSITION"},
    {38, "TRANS_STANDING_SHOOT_POSITION___STANDING_BY_DEFAULT"},
    {39, "TRANS_KNEE_ON_GROUND___KNEE_ON_GROUND_SHOOT_POSITION"},
    {40, "TRANS_KNEE_ON_GROUND_SHOOT_POSITION___KNEE_ON_GROUND"},
    {41, "TRANS_BODY_ON_GROUND___BODY_ON_GROUND_SHOOT_POSITION"},
    {42, "TRANS_BODY_ON_GROUND_SHOOT_POSITION___BODY_ON_GROUND"},
    {43, "TRANS_KNEE_ON_GROUND___RUN_CROUCHED"}, {44, "TRANS_RUN_CROUCHED___KNEE_ON_GROUND"},
    {45, "TRANS_STANDING_BY_DEFAULT___BODY_ON_GROUND"}, {46, "TRANS_SITTING_ON_GROUND___KNEE_ON_GROUND"},
    {47, "TRANS_SITTING_ON_GROUND___BODY_ON_GROUND"},
    {50, "MOV_WALK"}, {51, "MOV_RUN"}, {52, "MOV_RUN_FAST"}, {53, "MOV_WALK_CROUCHED"}, {54, "MOV_RUN_CROUCHED"},
    {55, "MOV_CRAWL_WITH_BODY_ON_GROUND"}, {56, "MOV_ROTATE_TO_LEFT"}, {57, "MOV_ROTATE_TO_RIGHT"},
    {59, "MOV_RUN_VARIATION"}, {60, "MOV_RUN_LOOK_RIGHT"}, {61, "MOV_RUN_LOOK_LEFT"}, {62, "MOV_RUN_TOUCH_HELMET"},
    {63, "MOV_RUN_ASKING_FOR_HELP"}, {64, "MOV_RUN_TRIP"},
    {65, "SHOOT_STANDING_SHOOT_POSITION"}, {66, "SHOOT_KNEE_ON_GROUND_SHOOT_POSITION"},
    {67, "SHOOT_BODY_ON_GROUND_SHOOT_POSITION"}, {68, "SHOOT_STANDING_SHOOTING"},
    {69, "SHOOT_KNEE_ON_GROUND_SHOOTING"}, {70, "SHOOT_BODY_ON_GROUND_SHOOTING"}, {71, "SHOOT_THROW_GRENADE"},
    {72, "SHOOT_KNEE_ON_GROUND_THROW_GRENADE"}, {73, "SHOOT_BODY_ON_GROUND_THROW_GRENADE"},
    {74, "SHOOT_STANDING_SHOOT_LOW_POSITION"}, {75, "SHOOT_STANDING_SHOOTING_LOW"},
    {80, "IMPACT_OF_FRONTAL_BOMB"}, {81, "IMPACT_OF_LATERAL_BOMB_ON_THE_LEFT"},
    {82, "IMPACT_OF_LATERAL_BOMB_ON_THE_RIGHT"}, {83, "IMPACT_OF_REAR_BOMB"},
    {84, "IMPACT_GET_UP_STUNNED_FROM_GROUND_AFTER_FRONTAL_IMPACT"},
    {85, "IMPACT_GET_UP_STUNNED_FROM_GROUND_AFTER_LEFT_IMPACT"},
    {86, "IMPACT_GET_UP_STUNNED_FROM_GROUND_AFTER_RIGHT_IMPACT"},
    {87, "IMPACT_GET_UP_STUNNED_FROM_GROUND_AFTER_REAR_IMPACT"},
    {95, "DEAD_DUE_TO_FRONTAL_SHOT"}, {96, "DEAD_DUE_TO_LEFT_SHOT"}, {97, "DEAD_DUE_TO_RIGHT_SHOT"},
    {98, "DEAD_DUE_TO_REAR_SHOT"}, {99, "DEAD_POSITION_FROM_FRONTAL_FALL"}, {100, "DEAD_POSITION_FROM_LEFT_FALL"},
    {101, "DEAD_POSITION_FROM_RIGHT_FALL"}, {102, "DEAD_POSITION_FROM_REAR_FALL"},
    {103, "DEAD_FROM_KNEE_ON_GROUND"}, {104, "DEAD_FROM_BODY_ON_GROUND"},
    {105, "DEAD_BUILDING_ON_WINDOW_1"}, {106, "DEAD_BUILDING_FINALPOS_ON_WINDOW_1"},
    {107, "DEAD_BUILDING_AIMING_ON_WINDOW_1"}, {108, "DEAD_BUILDING_FINALPOS_AIMING_ON_WINDOW_1"},
    {109, "DEAD_BUILDING_ON_WINDOW_2"}, {110, "DEAD_BUILDING_FINALPOS_ON_WINDOW_2"},
    {111, "DEAD_BUILDING_AIMING_ON_WINDOW_2"}, {112, "DEAD_BUILDING_FINALPOS_AIMING_ON_WINDOW_2"},
    {113, "DEAD_BUILDING_FALL_DOWN_1"}, {114, "DEAD_BUILDING_FINALPOS_FALL_DOWN_1"},
    {115, "DEAD_BUILDING_AIMING_FALL_DOWN_1"}, {116, "DEAD_BUILDING_AIMING_FINALPOS_FALL_DOWN_1"},
    {117, "DEAD_BUILDING_FALL_DOWN_2"}, {118, "DEAD_BUILDING_FINALPOS_FALL_DOWN_2"},
    {119, "DEAD_BUILDING_AIMING_FALL_DOWN_2"}, {120, "DEAD_BUILDING_AIMING_FINALPOS_FALL_DOWN_2"},
    {121, "DEAD_BUILDING_EXPLOSION_1"}, {122, "DEAD_BUILDING_FINALPOS_EXPLOSION_1"},
    {123, "DEAD_BUILDING_EXPLOSION_2"}, {124, "DEAD_BUILDING_FINALPOS_EXPLOSION_2"},
    {125, "DEAD_BUILDING_EXPLOSION_GROUNDFLOOR_2"}, {126, "DEAD_BUILDING_FINALPOS_EXPLOSION_GROUNDFLOOR_2"},
    {127, "BE_REMOVED_DEAD_FROM_WINDOW_1"}, {128, "BE_REMOVED_DEAD_FROM_WINDOW_2"},
    {150, "JUMP_FENCE"}, {151, "JUMP_SMALL_FENCE"},
    {200, "SPECIAL_OPEN_BUILDING_DOOR"}, {201, "SPECIAL_WAVE_RENDITION_FLAG"},
    {202, "SPECIAL_TAKING_COVER_WITH_BACK_ON_WALL"},
    {203, "SPECIAL_TAKING_COVER_WITH_BACK_ON_WALL_AND_LOOKING_AT_THE_LEFT"},
    {204, "SPECIAL_TAKING_COVER_WITH_BACK_ON_WALL_AND_LOOKING_AT_THE_RIGHT"}, {205, "SPECIAL_JUMP_ON_HOLE"},
    {207, "REMOVE_DEAD_FROM_WINDOW"},
    {210, "SPECIAL_SITTING_WITH_WHEEL_DRIVER"}, {211, "SPECIAL_TURN_STEERING_WHEEL_DRIVER"},
    {212, "SPECIAL_OPEN_HUTCH_AND_SHOW_UP"}, {213, "SPECIAL_CLOSE_HUTCH_AND_HIDE"},
    {214, "SPECIAL_STANDING_ON_HATCH"}, {215, "SPECIAL_STANDING_ON_HATCH_LOOKING_TO_BOTH_SIDES"},
    {216, "SPECIAL_STANDING_ON_HATCH_AND_LOOKING_THROUGH_BINOCULARS"},
    {217, "SPECIAL_STANDING_ON_HATCH_GIVES_ORDERS"}, {218, "SPECIAL_STANDING_ON_MACHINE_GUN"},
    {219, "SPECIAL_STANDING_ON_MACHINE_GUN_SHOOTING"}, {220, "SPECIAL_STANDING_ON_HATCH_GIVE_ORDER_MOVE"},
    {221, "SPECIAL_SITTING_WITH_WHEEL_JEEP_DRIVER"}, {222, "SPECIAL_TURN_STEERING_WHEEL_JEEP_DRIVER"},
    {225, "SPECIAL_PUSH_ARTILLERY_WEAPON"}, {226, "SPECIAL_LIFT_DESCEND_CANNON_WITH_CRANE"},
    {227, "SPECIAL_SHOOT_ARTILLERY_WEAPON"}, {228, "SPECIAL_RELOAD_ARTILLERY_WEAPON"},
    {229, "SPECIAL_COVER_EARS_WHEN_SHOOTING"}, {230, "SPECIAL_SITTING_IN_ANTIAIRCRAFT_BATTERY"},
    {231, "SPECIAL_ARTILLERYMAN_USING_BINOCULARS"}, {232, "SPECIAL_ARTILLERYMAN_ORDERING_FIRE"},
    {233, "SPECIAL_ARTILLERYMAN_LOOKING_FOR_TARGET"},
    {240, "SPECIAL_FALLING_ON_PARACHUTE"}, {241, "SPECIAL_LANDING_ON_GROUND_WITH_PARACHUTE"},
    {242, "SPECIAL_PICK_UP_PARACHUTE"}, {243, "SPECIAL_JUMP_FROM_PLANE"},
    {250, "SPECIAL_REPAIR_START_1"}, {251, "SPECIAL_REPAIR_LOOP_1"}, {252, "SPECIAL_REPAIR_END_1"},
    {253, "SPECIAL_REPAIR_START_2"}, {254, "SPECIAL_REPAIR_LOOP_2"}, {255, "SPECIAL_REPAIR_END_2"},
    {256, "SPECIAL_SEARCH_MINE_START"}, {257, "SPECIAL_SEARCH_MINE_LOOP"}, {258, "SPECIAL_SEARCH_MINE_END"},
    {259, "SPECIAL_SWEEP_MINE"}, {260, "SPECIAL_LAY_MINE"},
    {270, "SPECIAL_HEAL_START_1"}, {271, "SPECIAL_HEAL_LOOP_1"}, {272, "SPECIAL_HEAL_END_1"},
    {273, "SPECIAL_HEAL_START_2"}, {274, "SPECIAL_HEAL_LOOP_2"}, {275, "SPECIAL_HEAL_END_2"},
};

// Both ends are included: {4, 4} is the single offset 4, and {0, 11} covers twelve offsets.
struct T_OffsetRange {
    int first;
    int last;
};
using OffsetRanges = std::vector<T_OffsetRange>;

// The offsets each family has clips for (inclusive ranges).
const OffsetRanges& FamilyOffsets(int base) {
    // Spans the whole numbering with its holes, such as 18 to 24 or 58, and relies on
    // BuildAnimationNames to skip offsets that have no generic name. The lists below name only
    // offsets present in the generic table; one that is absent there would be dropped silently.
    static const OffsetRanges kAll = {{0, 275}};
    // Shared by WWMA and WWE, which have the same offsets but spell 8 to 11 differently. The range
    // {150, 151} gives ids 450 and 451 from base 300, and 750 and 751 from base 600.
    static const OffsetRanges kWW = {{0, 11}, {25, 36}, {43, 47}, {50, 57}, {59, 64}, {84, 87}, {150, 151}};
    // Apart from kAll this is the list that reaches 205, which becomes id 900 + 205 = 1105, the
    // value of ANI_SG_JUMP_ON_HOLE in the header.
    static const OffsetRanges kSG = {{0, 17},  {25, 47},  {50, 57},   {59, 73},
                                     {80, 87}, {95, 104}, {150, 151}, {200, 205}};
    // Offsets 200 to 202 are clips of this family's own: FamilyActionName names them as a cheer
    // and two orders, so the generic text of those rows does not apply.
    static const OffsetRanges kGEN = {{0, 0},   {4, 4},   {8, 17},  {31, 32},   {50, 51},  {54, 54},
                                      {56, 57}, {59, 64}, {84, 87}, {150, 151}, {200, 202}};
    // Offset 51 has to stay covered, because the header's ANI_MG_MOV_RUN is 5000 + 51 = 5051 and
    // would otherwise have no name in the table.
    static const OffsetRanges kMG = {{0, 0},   {3, 3},   {8, 11},  {29, 30}, {37, 38},  {41, 42},
                                     {45, 45}, {50, 51}, {55, 57}, {59, 65}, {67, 68},  {70, 71},
                                     {73, 73}, {80, 87}, {95, 102}, {104, 104}, {150, 151}};
    // Ranges are written in ascending order without overlap. Names come out in range order, so a
    // range out of place would break the ascending offsets the header promises, and an overlap
    // would list a name twice.
    static const OffsetRanges kMOR = {{0, 0},   {2, 2},   {8, 11},  {27, 28},  {39, 39},  {50, 51},
                                      {56, 57}, {59, 64}, {66, 66}, {69, 69},  {80, 87},  {95, 103},
                                      {150, 151}};
    // Serves both BAZ and PF: offset 74 yields 7074 and 8074, and a change here changes both
    // families.
    static const OffsetRanges kBAZ = {{0, 0},   {2, 3},   {8, 11},  {27, 30}, {35, 45},  {50, 51},
                                      {54, 57}, {59, 70}, {74, 75}, {80, 87}, {95, 104}, {150, 151}};
    // Four offsets serve three families: ZR gets ids 9000, 9051, 9095 and 9099, ZRCH the same
    // steps from 9300, and SPY from 9600.
    static const OffsetRanges kZR = {{0, 0}, {51, 51}, {95, 95}, {99, 99}};
    // A base without a case gets the full range, which is how ANI_FAMILY_GENERIC is served. A new
    // family therefore needs a case here unless it has a clip for each generic action.
    switch (base) {
        case ANI_FAMILY_WWMA:
        case ANI_FAMILY_WWE: return kWW;
        case ANI_FAMILY_SG: return kSG;
        case ANI_FAMILY_GEN: return kGEN;
        case ANI_FAMILY_MG: return kMG;
        case ANI_FAMILY_MOR: return kMOR;
        case ANI_FAMILY_BAZ:
        case ANI_FAMILY_PF: return kBAZ;
        case ANI_FAMILY_ZR:
        case ANI_FAMILY_ZRCH:
        case ANI_FAMILY_SPY: return kZR;
        default: return kAll;
    }
}

// The action name a family gives an offset: the generic one, or the family's own spelling.
std::string FamilyActionName(int base, int offset, const std::string& generic) {
    // Indexed by offset - 8, so the order must match offsets 8 to 11. Offset 9 takes the second
    // entry, and the finished name is ANI_WWMA_WAITING_WAITING_2_CLEANING_HIS_SWEAT with id 309.
    static const char* const kWwmaWaiting[] = {
        "WAITING_WAITING_1_LOOKING_TO_BOTH_SIDES", "WAITING_WAITING_2_CLEANING_HIS_SWEAT",
        "WAITING_WAITING_3_CHECKING_EQUIPMENT", "WAITING_WAITING_4_STRETCHING_BODY_FURTIVELY"};
    // Besides choosing the special spellings, this test keeps the index into kWwmaWaiting within 0
    // to 3.
    const bool waiting8to11 = offset >= 8 && offset <= 11;
    switch (base) {
        case ANI_FAMILY_WWMA:
            if (waiting8to11) return kWwmaWaiting[offset - 8];
            break;
        case ANI_FAMILY_WWE:
        case ANI_FAMILY_MG:
            // Numbering starts at 1 for offset 8: offset 11 of MG gives 11 - 7 = 4, so id 5011 is
            // ANI_MG_WAITING_WAITING_4. The doubled word is part of the name.
            if (waiting8to11) return "WAITING_WAITING_" + std::to_string(offset - 7);
            break;
        case ANI_FAMILY_MOR:
        case ANI_FAMILY_BAZ:
        case ANI_FAMILY_PF:
            // The same numbering with a single WAITING: offset 8 of MOR is ANI_MOR_WAITING_1, id
            // 6008.
            if (waiting8to11) return "WAITING_" + std::to_string(offset - 7);
            break;
        case ANI_FAMILY_SG:
            // The generic name already begins with WAITING_, so the word appears twice: offset 8
            // becomes WAITING_WAITING_1_LOOKING_TO_BOTH_SIDES_1.
            if (offset >= 8 && offset <= 17) return "WAITING_" + generic;
            if (offset == 205) return "JUMP_ON_HOLE";
            break;
        case ANI_FAMILY_GEN:
            if (offset == 4) return "WAITING_SITTING";
            if (offset >= 8 && offset <= 10) return "WAITING_" + generic;
            // The style changes inside the waiting run. Offsets 8 to 10 keep the generic text
            // behind an extra WAITING_, while 11 to 17 carry just a number: 11 gives
            // WAITING_WAITING_4 and 17 gives WAITING_WAITING_10.
            if (offset >= 11 && offset <= 17) return "WAITING_WAITING_" + std::to_string(offset - 7);
            if (offset == 54) return "MOV_RUN_CRAWLED";
            if (offset == 200) return "SPECIAL_CHEER";
            if (offset == 201) return "SPECIAL_GIVE_ATTACK_ORDER";
            if (offset == 202) return "SPECIAL_GIVE_RETREAT_ORDER";
            break;
        default: break;
    }
    // Families without a case and offsets that no test above matched both end here with the
    // generic spelling.
    return generic;
}

}  // namespace

const std::vector<T_AnimationFamily>& GetAnimationFamilies() {
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. The order of the rows is the order of the names in BuildAnimationNames, and the bases
    // are the values that FamilyOffsets and FamilyActionName switch on.
    static const std::vector<T_AnimationFamily> kFamilies = {
        {"", ANI_FAMILY_GENERIC},      {"WWMA", ANI_FAMILY_WWMA}, {"WWE", ANI_FAMILY_WWE},
        {"SG", ANI_FAMILY_SG},         {"GEN", ANI_FAMILY_GEN},   {"MG", ANI_FAMILY_MG},
        {"MOR", ANI_FAMILY_MOR},       {"BAZ", ANI_FAMILY_BAZ},   {"PF", ANI_FAMILY_PF},
        {"ZR", ANI_FAMILY_ZR},         {"ZRCH", ANI_FAMILY_ZRCH}, {"SPY", ANI_FAMILY_SPY},
    };
    return kFamilies;
}

std::vector<std::pair<std::string, int>> BuildAnimationNames() {
    std::map<int, std::string> generic;
    // emplace keeps the first entry for a key, so a repeated offset in the table would be ignored
    // and not replace the earlier name.
    for (const T_GenericAction& action : kGenericActions) generic.emplace(action.offset, action.name);
    std::vector<std::pair<std::string, int>> names;
    for (const T_AnimationFamily& family : GetAnimationFamilies()) {
        // The tag is tested because joining an empty one would leave two underscores: SG gets
        // "ANI_SG_", a family without a tag plain "ANI_".
        const std::string prefix = family.tag[0] ? std::string("ANI_") + family.tag + "_" : std::string("ANI_");
        for (const T_OffsetRange& range : FamilyOffsets(family.base))
            for (int offset = range.first; offset <= range.last; ++offset) {
                const auto it = generic.find(offset);
                if (it == generic.end()) continue;  // a gap in the generic numbering
                // The offset picks the text, and base plus offset is the id: offset 51 of ZR keeps
                // MOV_RUN and yields ANI_ZR_MOV_RUN with 9000 + 51 = 9051.
                names.emplace_back(prefix + FamilyActionName(family.base, offset, it->second), family.base + offset);
            }
    }
    return names;
}

std::vector<std::pair<std::string, int>> BuildAnimationGroupNames() {
    // The strings are written by hand beside the enumerators, so a group added to the enum needs a
    // row here to be known by name. GANI_COUNT has no row, being the number of groups and not a
    // group.
    return {{"GANI_WAITING", GANI_WAITING}, {"GANI_TRANS", GANI_TRANS},     {"GANI_MOV", GANI_MOV},
            {"GANI_SHOOT", GANI_SHOOT},     {"GANI_IMPACT", GANI_IMPACT},   {"GANI_DEAD", GANI_DEAD},
            {"GANI_SPECIAL", GANI_SPECIAL}, {"GANI_JUMP", GANI_JUMP}};
}

std::vector<std::pair<std::string, int>> BuildPostureNames() {
    // Rows follow the ids from 0 to 9, so a row's index equals its posture id. As with the groups,
    // a new enumerator needs its own row, and the count is left out.
    return {{"INFANTRY_PS_STANDING", INFANTRY_PS_STANDING},
            {"INFANTRY_PS_STEADY", INFANTRY_PS_STEADY},
            {"INFANTRY_PS_KNEE_ON_GROUND", INFANTRY_PS_KNEE_ON_GROUND},
            {"INFANTRY_PS_BODY_ON_GROUND", INFANTRY_PS_BODY_ON_GROUND},
            {"INFANTRY_PS_SITTING_ON_VEHICLE", INFANTRY_PS_SITTING_ON_VEHICLE},
            {"INFANTRY_PS_SITTING_ON_GROUND", INFANTRY_PS_SITTING_ON_GROUND},
            {"INFANTRY_PS_STANDING_ON_ALERT", INFANTRY_PS_STANDING_ON_ALERT},
            {"INFANTRY_PS_CURE", INFANTRY_PS_CURE},
            {"INFANTRY_PS_REPAIR", INFANTRY_PS_REPAIR},
            {"INFANTRY_PS_SPEAK", INFANTRY_PS_SPEAK}};
}
