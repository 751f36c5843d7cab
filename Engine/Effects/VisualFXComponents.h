// Parameters of the data-driven effects: a constant plus an optional random range. GetValue is
// the draw the prepared records use (floats from the game randomizer, integers and colours from
// the global one); the per-instance evaluation has its own rules (VisualFXInstance).
#pragma once

#include <cstdint>

#include "Comun/Plane.h"
#include "Comun/Vector.h"

// The emission sphere of a component: centre, radius, then two vectors the effects never set (the
// ten-float form of the definition files; Comun's sphere has no corners).
struct TVisualFXSphere {
    vector3<float> center{};
    float radius = 0.0f;
    vector3<float> extraA{};
    vector3<float> extraB{};
    TVisualFXSphere() = default;
    explicit TVisualFXSphere(float n) : center{n, n, n}, radius(n) {}
    bool operator==(const TVisualFXSphere&) const = default;
};

inline bool FxEqual(float a, float b) { return a == b; }
inline bool FxEqual(std::int32_t a, std::int32_t b) { return a == b; }
inline bool FxEqual(std::uint32_t a, std::uint32_t b) { return a == b; }
inline bool FxEqual(const vector2<float>& a, const vector2<float>& b) { return a == b; }
inline bool FxEqual(const vector3<float>& a, const vector3<float>& b) { return a == b; }
inline bool FxEqual(const plane3<float>& a, const plane3<float>& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d;
}
inline bool FxEqual(const TVisualFXSphere& a, const TVisualFXSphere& b) { return a == b; }

template <class T>
class vFXDatacomponent {
public:
    T value{};
    bool random = false;
    T minimum{};
    T maximum{};

    vFXDatacomponent() = default;
    explicit vFXDatacomponent(const T& v) : value(v), minimum(v), maximum(v) {}
    virtual T GetValue() { return value; }
    // Clears value, flag and bounds (a Constant replaces the whole component).
    void Clear() {
        value = T{};
        random = false;
        minimum = T{};
        maximum = T{};
    }
    bool IsZero() const { return !random && FxEqual(value, T{}); }
    bool operator==(const vFXDatacomponent& o) const {
        return FxEqual(value, o.value) && random == o.random && FxEqual(minimum, o.minimum) &&
               FxEqual(maximum, o.maximum);
    }
    virtual ~vFXDatacomponent() = default;
    vFXDatacomponent(const vFXDatacomponent&) = default;
    vFXDatacomponent& operator=(const vFXDatacomponent&) = default;
};

class TComponent_int final : public vFXDatacomponent<std::int32_t> {
public:
    using vFXDatacomponent::vFXDatacomponent;
    std::int32_t GetValue() override;
};
class TComponent_dword final : public vFXDatacomponent<std::uint32_t> {
public:
    using vFXDatacomponent::vFXDatacomponent;
    std::uint32_t GetValue() override;
};
class TComponent_float final : public vFXDatacomponent<float> {
public:
    using vFXDatacomponent::vFXDatacomponent;
    float GetValue() override;
};
class TComponent_vector2 final : public vFXDatacomponent<vector2<float>> {
public:
    using vFXDatacomponent::vFXDatacomponent;
    vector2<float> GetValue() override;
};
class TComponent_vector3 final : public vFXDatacomponent<vector3<float>> {
public:
    using vFXDatacomponent::vFXDatacomponent;
    vector3<float> GetValue() override;
};
class TComponent_plano final : public vFXDatacomponent<plane3<float>> {
public:
    using vFXDatacomponent::vFXDatacomponent;
    plane3<float> GetValue() override;
};
class TComponent_sphere final : public vFXDatacomponent<TVisualFXSphere> {
public:
    using vFXDatacomponent::vFXDatacomponent;
    TVisualFXSphere GetValue() override;
};

// min + (u mod (max - min + 1)) in unsigned arithmetic; an inverted range or one spanning all 32
// bits has no sound divisor and gives min.
std::uint32_t VisualFXIntDraw(std::uint32_t min, std::uint32_t max, std::uint32_t u);
// Four byte draws (red, green, blue, alpha) from next(); each byte as VisualFXIntDraw.
template <class Next>
std::uint32_t VisualFXColourDraw(std::uint32_t min, std::uint32_t max, Next&& next) {
    auto byteDraw = [&](int shift) {
        const std::uint32_t lo = (min >> shift) & 0xFFu;
        const std::uint32_t hi = (max >> shift) & 0xFFu;
        return VisualFXIntDraw(lo, hi, next()) & 0xFFu;
    };
    const std::uint32_t r = byteDraw(16);
    const std::uint32_t g = byteDraw(8);
    const std::uint32_t b = byteDraw(0);
    const std::uint32_t a = byteDraw(24);
    return (a << 24) | (r << 16) | (g << 8) | b;
}
