// The symbolic names of the infantry animations, their groups and the postures they leave a
// soldier in, as the animation data file spells them. No dependencies: the data generator builds
// the same table from this file.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Animation families: each has its own clips at its base plus the generic action offset.
enum : int {
    ANI_FAMILY_GENERIC = 0,
    ANI_FAMILY_WWMA = 300,
    ANI_FAMILY_WWE = 600,
    ANI_FAMILY_SG = 900,
    ANI_FAMILY_GEN = 3000,
    ANI_FAMILY_MG = 5000,
    ANI_FAMILY_MOR = 6000,
    ANI_FAMILY_BAZ = 7000,
    ANI_FAMILY_PF = 8000,
    ANI_FAMILY_ZR = 9000,
    ANI_FAMILY_ZRCH = 9300,
    ANI_FAMILY_SPY = 9600,
};

// Animation ids lie in 0..ANI_ID_COUNT-1.
constexpr int ANI_ID_COUNT = 10000;

// A few ids the game names directly.
enum : int {
    ANI_WAITING_STANDING_BY_DEFAULT = 0,
    ANI_MOV_WALK = 50,
    ANI_MOV_RUN = 51,
    ANI_DEAD_DUE_TO_REAR_SHOT = 98,
    ANI_DEAD_FROM_BODY_ON_GROUND = 104,
    ANI_DEAD_BUILDING_EXPLOSION_1 = 121,
    ANI_MG_MOV_RUN = ANI_FAMILY_MG + ANI_MOV_RUN,
    ANI_SG_JUMP_ON_HOLE = ANI_FAMILY_SG + 205,
    ANI_ZR_MOV_RUN = ANI_FAMILY_ZR + ANI_MOV_RUN,
};

// Animation groups.
enum : int {
    GANI_WAITING = 0,
    GANI_TRANS = 1,
    GANI_MOV = 2,
    GANI_SHOOT = 3,
    GANI_IMPACT = 4,
    GANI_DEAD = 5,
    GANI_SPECIAL = 6,
    GANI_JUMP = 7,
    GANI_COUNT = 8,
};

// Postures of the animation data (the scripts have their own posture numbers).
enum : int {
    INFANTRY_PS_STANDING = 0,
    INFANTRY_PS_STEADY = 1,
    INFANTRY_PS_KNEE_ON_GROUND = 2,
    INFANTRY_PS_BODY_ON_GROUND = 3,
    INFANTRY_PS_SITTING_ON_VEHICLE = 4,
    INFANTRY_PS_SITTING_ON_GROUND = 5,
    INFANTRY_PS_STANDING_ON_ALERT = 6,
    INFANTRY_PS_CURE = 7,
    INFANTRY_PS_REPAIR = 8,
    INFANTRY_PS_SPEAK = 9,
    INFANTRY_PS_COUNT = 10,
};

struct T_AnimationFamily {
    const char* tag;  // empty for the generic family
    int base;
};

// The eleven families, generic first.
const std::vector<T_AnimationFamily>& GetAnimationFamilies();
// Every animation name with its id, families in the order above, offsets ascending (607 names).
std::vector<std::pair<std::string, int>> BuildAnimationNames();
// "GANI_WAITING" .. "GANI_JUMP" with their ids.
std::vector<std::pair<std::string, int>> BuildAnimationGroupNames();
// "INFANTRY_PS_STANDING" .. "INFANTRY_PS_SPEAK" with their ids.
std::vector<std::pair<std::string, int>> BuildPostureNames();
