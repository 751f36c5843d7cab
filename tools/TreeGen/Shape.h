// What the pictures are drawn from: the tree exactly as the tree runtime computes it for the game
// (seed 1, the forest's), as bark triangles and leaf cards, and the box the runtime gives its
// billboards. y is up, the trunk stands on the origin.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace spt {
struct SptModel;
}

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

struct T_BarkTriangle {
    T_Vec3 p[3], n[3];
    float s[3], t[3];  // bark map coordinates
};

// A leaf card faces the eye: its corners are offsets (x right, y up) from its centre.
struct T_LeafCard {
    T_Vec3 centre, normal;
    float offset[4][2];
    float tex[4][2];  // composite leaf map coordinates of the corners
};

struct T_TreeShape {
    std::vector<T_BarkTriangle> bark;   // branch level of detail 0
    std::vector<T_LeafCard> leaves;     // leaf level of detail 0
    float half = 0;                     // the billboards' half width: farthest reach from the trunk
    float bottom = 0, top = 0;          // the billboards' lower and upper edges
};

// Loads and computes the model with the runtime; false with its error text.
bool ShapeOfModel(const spt::SptModel& model, T_TreeShape* shape, std::string* why);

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
