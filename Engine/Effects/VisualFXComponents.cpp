/*
 * Turns an effect parameter into a concrete value: the fixed one when random is off, otherwise a
 * draw between minimum and maximum. Integers and colours draw from the global randomizer, float
 * fields from the game randomizer, one field at a time.
 */
#include "Engine/Effects/VisualFXComponents.h"

#include "Comun/Randomizer.h"

// Both ends are included: min 3, max 7 and u 12 give span 5, remainder 2 and result 5. The full
// 32-bit range wraps span to 0 and returns min instead of dividing by zero.
std::uint32_t VisualFXIntDraw(std::uint32_t min, std::uint32_t max, std::uint32_t u) {
    const std::uint32_t span = max - min + 1u;
    if (max < min || span == 0u) return min;
    return min + u % span;
}

namespace {
float FloatDraw(float value, float min, float max) {
    // Equal bounds return value, not the bound, and take no draw. Otherwise bounds 2 and 6 with a
    // draw of 0.25 give 3.
    if (min == max) return value;
    return min + GetGameRandomizer().GetNormalizedRandomFloat() * (max - min);
}
}  // namespace

std::int32_t TComponent_int::GetValue() {
    if (!random || minimum == maximum) return value;
    const std::uint32_t u = GetGlobalRandomizer().Mix();
    // Inverted ranges give the minimum (the divisor would be zero or wrap).
    if (maximum < minimum) return minimum;
    return static_cast<std::int32_t>(
        VisualFXIntDraw(static_cast<std::uint32_t>(minimum), static_cast<std::uint32_t>(maximum), u));
}

std::uint32_t TComponent_dword::GetValue() {
    if (!random) return value;
    return VisualFXColourDraw(minimum, maximum, [] { return GetGlobalRandomizer().Mix(); });
}

float TComponent_float::GetValue() {
    if (!random) return value;
    return FloatDraw(value, minimum, maximum);
}

vector2<float> TComponent_vector2::GetValue() {
    if (!random) return value;
    vector2<float> r;
    // Separate statements fix the draw order, x before y; an axis with equal bounds keeps its
    // fixed value.
    r.x = FloatDraw(value.x, minimum.x, maximum.x);
    r.y = FloatDraw(value.y, minimum.y, maximum.y);
    return r;
}

vector3<float> TComponent_vector3::GetValue() {
    if (!random) return value;
    vector3<float> r;
    r.x = FloatDraw(value.x, minimum.x, maximum.x);
    r.y = FloatDraw(value.y, minimum.y, maximum.y);
    r.z = FloatDraw(value.z, minimum.z, maximum.z);
    return r;
}

plane3<float> TComponent_plano::GetValue() {
    if (!random) return value;
    plane3<float> r;
    r.a = FloatDraw(value.a, minimum.a, maximum.a);
    r.b = FloatDraw(value.b, minimum.b, maximum.b);
    r.c = FloatDraw(value.c, minimum.c, maximum.c);
    r.d = FloatDraw(value.d, minimum.d, maximum.d);
    return r;
}

TVisualFXSphere TComponent_sphere::GetValue() {
    if (!random) return value;
    TVisualFXSphere r = value;
    r.center.x = FloatDraw(value.center.x, minimum.center.x, maximum.center.x);
    r.center.y = FloatDraw(value.center.y, minimum.center.y, maximum.center.y);
    r.center.z = FloatDraw(value.center.z, minimum.center.z, maximum.center.z);
    r.radius = FloatDraw(value.radius, minimum.radius, maximum.radius);
    return r;
}
