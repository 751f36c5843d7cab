// The shape the pictures are drawn from: a tree of tapered limbs and the leaf cards at their tips,
// grown from a recipe, a height and a seed. y is up, the trunk stands at the origin.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/TreeGen/Recipe.h"

namespace treegen {

struct T_Vec3 {
    float x = 0, y = 0, z = 0;
};

inline T_Vec3 operator+(T_Vec3 a, T_Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline T_Vec3 operator-(T_Vec3 a, T_Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline T_Vec3 operator*(T_Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(T_Vec3 a, T_Vec3 b);
T_Vec3 Cross(T_Vec3 a, T_Vec3 b);
float Length(T_Vec3 a);
T_Vec3 Normalised(T_Vec3 a);

// One straight piece of a limb: a truncated cone.
struct T_Limb {
    T_Vec3 from, to;
    float radiusFrom = 0, radiusTo = 0;
    int level = 0;           // 0 trunk, 1, 2 branches
    float along = 0;         // bark v at `from` (distance along the limb / circumference)
};

struct T_Leaf {
    T_Vec3 centre;
    float size = 0;          // side of the card
    int variant = 0;         // which of the species' two leaf pictures
    float shade = 1.0f;      // brightness tint of this card
    float angle = 0;         // roll of the card, radians
    // Palm fronds and big leaves hang from a stalk: the card's corner sits there and the picture
    // points from it towards the centre.
    bool hanging = false;
    T_Vec3 stalk;
};

struct T_Skeleton {
    std::vector<T_Limb> limbs;
    std::vector<T_Leaf> leaves;
    T_Vec3 boxMin, boxMax;   // around limbs and leaf cards
    float height = 0;        // model units
};

// Deterministic: the same recipe, height and seed give the same skeleton.
T_Skeleton GrowSkeleton(const T_TreeRecipe& recipe, float heightModelUnits, std::uint32_t seed);

// A small deterministic generator (xorshift32) for the tool's own choices.
class CToolRandom {
public:
    explicit CToolRandom(std::uint32_t seed) : m_state(seed ? seed : 0x9E3779B9u) { Next(); }
    std::uint32_t Next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    // Uniform in [0, 1).
    float Unit() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
    float Range(float low, float high) { return low + (high - low) * Unit(); }

private:
    std::uint32_t m_state;
};

}  // namespace treegen
