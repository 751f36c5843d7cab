// Curves through nodes, in space (N = 3) and in the plane (N = 2): cubic Hermite segments written
// in Bezier form, and a variant that is walked by distance along the curve.
#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

#include "Comun/Vector.h"

template <int N>
using SplineVector = std::conditional_t<N == 3, vector3<float>, vector2<float>>;

// A point the curve passes, its unit direction there, and how far that direction pulls the curve
// when the node starts a segment (out) and when it ends one (in).
template <int N>
struct SplineNode {
    static_assert(N == 2 || N == 3, "curves are planar or spatial");
    using Vector = SplineVector<N>;

    Vector position{};
    Vector direction{};
    float tensionOut = 0.0f;
    float tensionIn = 0.0f;

    SplineNode() = default;
    // The direction is normalised; a zero one becomes the fallback of SetDirection.
    SplineNode(const Vector& point, const Vector& dir, float out, float in)
        : position(point), tensionOut(out), tensionIn(in) {
        SetDirection(dir);
    }
    // Normalises; a zero direction becomes +z in space and +x in the plane.
    void SetDirection(const Vector& dir);
};

static_assert(sizeof(SplineNode<3>) == 8 * sizeof(float));
static_assert(sizeof(SplineNode<2>) == 6 * sizeof(float));

// The parameter runs over [0, n-1], one unit per segment. Outside it the curve goes on in straight
// lines along the end directions.
template <int N>
class Spline {
public:
    using Vector = SplineVector<N>;
    using Node = SplineNode<N>;

    Spline() = default;
    Spline(const Spline&) = default;
    Spline& operator=(const Spline&) = default;
    Spline(Spline&&) noexcept = default;
    Spline& operator=(Spline&&) noexcept = default;
    virtual ~Spline() = default;

    // Zero vector without nodes.
    virtual Vector GetPoint(float t) const;
    // The first node's direction below 0 (and with one node), the last one's beyond n-1.
    virtual Vector GetTangent(float t) const;
    // Zero vector below two nodes or outside [0, n-1].
    virtual Vector GetSecondDerivative(float t) const;
    virtual Vector GetThirdDerivative(float t) const;
    virtual float GetMinParameter() const { return 0.0f; }
    virtual float GetMaxParameter() const;
    // Nothing to do for a plain curve; the arc-length variant rebuilds its tables.
    virtual void RecalculateMapping() {}

    // Filled by the owner directly. An ArcLengthSpline's owner calls RecalculateMapping after a
    // change and before the next distance query.
    std::vector<Node> m_nodes;

private:
    // The Bezier control points P0, C1, C2, P1 of t's segment and t's local parameter there; false
    // below two nodes or outside [0, n-1].
    bool SegmentAt(float t, Vector& p0, Vector& c1, Vector& c2, Vector& p1, float& u) const;
};

// One entry of the arc-length table.
struct SplineMappingEntry {
    float distance = 0.0f;
    float parameter = 0.0f;
};

// A curve walked by distance: the parameter of GetPoint and the three derivatives is metres along
// the curve (the derivatives stay with respect to the curve parameter). Distances below 0 and past
// the length go on in straight lines; GetPointAtDistanceClamped stops at the ends instead.
template <int N>
class ArcLengthSpline : public Spline<N> {
public:
    using typename Spline<N>::Vector;

    Vector GetPoint(float s) const override { return GetPointAtDistance(s); }
    Vector GetTangent(float s) const override { return GetTangentAtDistance(s); }
    Vector GetSecondDerivative(float s) const override { return GetSecondDerivativeAtDistance(s); }
    Vector GetThirdDerivative(float s) const override { return GetThirdDerivativeAtDistance(s); }
    float GetMinParameter() const override { return 0.0f; }
    // The total length; 0 before the table is built or below two nodes.
    float GetMaxParameter() const override;
    // Samples the curve about once per 60 m, at least 3 times a segment.
    void RecalculateMapping() override;

    Vector GetPointAtDistance(float s) const { return Spline<N>::GetPoint(ParameterFromDistance(s)); }
    Vector GetTangentAtDistance(float s) const { return Spline<N>::GetTangent(ParameterFromDistance(s)); }
    Vector GetSecondDerivativeAtDistance(float s) const {
        return Spline<N>::GetSecondDerivative(ParameterFromDistance(s));
    }
    Vector GetThirdDerivativeAtDistance(float s) const {
        return Spline<N>::GetThirdDerivative(ParameterFromDistance(s));
    }
    // The start for distances below 0, the end past the length: what a path followed from a
    // progress that can fall before its start wants.
    Vector GetPointAtDistanceClamped(float s) const;

    // The distance itself below two nodes; linear in the table elsewhere, extrapolated past it.
    float ParameterFromDistance(float s) const;
    // An index out of range is logged and answered with the last node; 0 without a table.
    float DistanceToNode(unsigned node) const;

    const std::vector<SplineMappingEntry>& GetMapping() const { return m_mapping; }
    const std::vector<float>& GetNodeDistances() const { return m_nodeDistances; }

private:
    std::vector<SplineMappingEntry> m_mapping;
    std::vector<float> m_nodeDistances;
};

extern template struct SplineNode<2>;
extern template struct SplineNode<3>;
extern template class Spline<2>;
extern template class Spline<3>;
extern template class ArcLengthSpline<2>;
extern template class ArcLengthSpline<3>;
