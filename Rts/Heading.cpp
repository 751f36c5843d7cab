#include "Rts/Heading.h"

#include <cmath>

namespace {
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kThreeHalvesPi = 4.712389f;
constexpr float kTwoPi = 6.2831855f;
}  // namespace

float HeadingBetween(const vector3<float>& from, const vector3<float>& to) {
    if (to.x == from.x) return to.z >= from.z ? 0.0f : kPi;
    if (to.z == from.z) return to.x >= from.x ? kHalfPi : kThreeHalvesPi;
    const float t = std::atan(std::fabs(to.x - from.x) / std::fabs(to.z - from.z));
    if (to.x > from.x) return to.z > from.z ? t : kPi - t;
    return to.z < from.z ? t + kPi : kTwoPi - t;
}
