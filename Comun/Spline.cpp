/*
 * Evaluates cubic curves through nodes and lets them be walked by distance. SegmentAt turns a
 * parameter into the four Bezier control points of one segment and a local parameter, and the
 * point, tangent and higher derivatives are polynomials over those. RecalculateMapping samples the
 * curve in its parameter form into a table of distances and parameters, which
 * ParameterFromDistance searches and interpolates, so that a distance query becomes a parameter
 * query. The table is a snapshot of the nodes: after a node changes, distances answer for the old
 * shape until it is rebuilt.
 */
#include "Comun/Spline.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "Services/Log.h"

namespace {

// Samples per metre of a segment's estimated length.
constexpr float kSamplesPerMetre = 0.016666668f;
constexpr int kMinSegmentSamples = 3;
// More than this many samples only comes from a misplaced node.
constexpr int kMaxSegmentSamples = 1000;
// Table entries reserved per segment.
constexpr std::size_t kReservedPerSegment = 13;

template <int N>
SplineVector<N> SplineZeroDirectionFallback() {
    // The two vectors differ in component count, so the branch for the other dimension has to be
    // discarded at compile time.
    if constexpr (N == 3)
        return {0.0f, 0.0f, 1.0f};
    else
        return {1.0f, 0.0f};
}

template <int N>
const char* SplineFunctionName(const char* three, const char* two) {
    return N == 3 ? three : two;
}

}  // namespace

template <int N>
void SplineNode<N>::SetDirection(const Vector& dir) {
    direction = dir;
    Normalize(direction, SplineZeroDirectionFallback<N>());
}

template <int N>
float Spline<N>::GetMaxParameter() const {
    return m_nodes.size() < 2 ? 0.0f : static_cast<float>(m_nodes.size() - 1);
}

template <int N>
bool Spline<N>::SegmentAt(float t, Vector& p0, Vector& c1, Vector& c2, Vector& p1, float& u) const {
    // Written as !(t >= 0) so that a NaN is refused too, before it can reach the cast to an index.
    if (m_nodes.size() < 2 || !(t >= 0.0f) || t > static_cast<float>(m_nodes.size() - 1)) return false;
    // Truncation toward zero, the last segment taking t = n-1 with u = 1.
    const std::size_t last = m_nodes.size() - 2;
    const float whole = std::trunc(t);
    const std::size_t segment = whole >= static_cast<float>(last) ? last : static_cast<std::size_t>(whole);
    // With five nodes, t = 2.25 gives segment 2 and u = 0.25, while t = 4 is held to segment 3 and
    // gives u = 1.
    u = t - static_cast<float>(segment);
    const Node& a = m_nodes[segment];
    const Node& b = m_nodes[segment + 1];
    p0 = a.position;
    p1 = b.position;
    // The inner control points lie on the node directions, ahead of the start and behind the end.
    // Both segments that meet at a node therefore share its direction, even when its two tensions
    // differ.
    c1 = a.position + a.direction * a.tensionOut;
    c2 = b.position - b.direction * b.tensionIn;
    return true;
}

template <int N>
typename Spline<N>::Vector Spline<N>::GetPoint(float t) const {
    if (m_nodes.empty()) return Vector{};
    const float last = static_cast<float>(m_nodes.size() - 1);
    // A single node describes a straight line through its position, followed in both senses of t.
    if (m_nodes.size() == 1 || t < 0.0f) return m_nodes.front().position + m_nodes.front().direction * t;
    if (t > last) return m_nodes.back().position + m_nodes.back().direction * (t - last);
    Vector p0, c1, c2, p1;
    float u = 0.0f;
    if (!SegmentAt(t, p0, c1, c2, p1, u)) return Vector{};
    const float v = 1.0f - u;
    return p0 * (v * v * v) + c1 * (3.0f * v * v * u) + c2 * (3.0f * v * u * u) + p1 * (u * u * u);
}

template <int N>
typename Spline<N>::Vector Spline<N>::GetTangent(float t) const {
    // Inside the range the result is the raw derivative, not a unit vector: at a segment's start
    // it is 3 * tensionOut * direction. Outside the range it is the node's unit direction.
    if (m_nodes.empty()) return Vector{};
    if (m_nodes.size() == 1 || t < 0.0f) return m_nodes.front().direction;
    if (t > static_cast<float>(m_nodes.size() - 1)) return m_nodes.back().direction;
    Vector p0, c1, c2, p1;
    float u = 0.0f;
    if (!SegmentAt(t, p0, c1, c2, p1, u)) return Vector{};
    return (c1 - p0) * 3.0f + (p0 - c1 * 2.0f + c2) * (6.0f * u) + (p1 - p0 + c1 * 3.0f - c2 * 3.0f) * (3.0f * u * u);
}

template <int N>
typename Spline<N>::Vector Spline<N>::GetSecondDerivative(float t) const {
    Vector p0, c1, c2, p1;
    float u = 0.0f;
    if (!SegmentAt(t, p0, c1, c2, p1, u)) return Vector{};
    return (p0 - c1 * 2.0f + c2) * 6.0f + (p1 - p0 + c1 * 3.0f - c2 * 3.0f) * (6.0f * u);
}

template <int N>
typename Spline<N>::Vector Spline<N>::GetThirdDerivative(float t) const {
    Vector p0, c1, c2, p1;
    float u = 0.0f;
    if (!SegmentAt(t, p0, c1, c2, p1, u)) return Vector{};
    // Constant over a segment, so it can jump at a node. A whole t answers for the segment that
    // starts there, except at the curve's end.
    return (p1 - p0 + c1 * 3.0f - c2 * 3.0f) * 6.0f;
}

template <int N>
float ArcLengthSpline<N>::GetMaxParameter() const {
    return m_mapping.empty() ? 0.0f : m_mapping.back().distance;
}

template <int N>
void ArcLengthSpline<N>::RecalculateMapping() {
    m_mapping.clear();
    m_nodeDistances.clear();
    const std::vector<SplineNode<N>>& nodes = this->m_nodes;
    if (nodes.size() < 2) return;

    const std::size_t segments = nodes.size() - 1;
    m_nodeDistances.reserve(nodes.size());
    m_mapping.reserve(segments * kReservedPerSegment + 1);

    // Always the parameter form: the distance form is what is being built.
    float total = 0.0f;
    // The qualified calls bypass the virtual GetPoint, which would look the parameter up in the
    // table being filled here.
    Vector prev = Spline<N>::GetPoint(0.0f);
    for (std::size_t k = 0; k < segments; ++k) {
        const float start = static_cast<float>(k);
        const Vector mid = Spline<N>::GetPoint(start + 0.5f);
        // Two chords through the middle of the segment stand in for its length; they only decide
        // how densely it is sampled.
        const float estimate =
            (mid - Spline<N>::GetPoint(start)).Length() + (Spline<N>::GetPoint(start + 1.0f) - mid).Length();
        // Compared as a float first so that a huge or broken estimate never reaches the cast.
        const float scaled = estimate * kSamplesPerMetre;
        int count = kMaxSegmentSamples + 1;
        // An estimate of 330 m scales to 5.5 and gives 5 + 3 = 8 samples; one of 30 m gives 0 + 3.
        // A NaN fails the comparison and keeps the count above the limit, so it is logged and
        // capped below.
        if (scaled < static_cast<float>(kMaxSegmentSamples)) count = static_cast<int>(scaled) + kMinSegmentSamples;
        if (count > kMaxSegmentSamples) {
            std::ostringstream text;
            // The number logged is the length added up so far, which tells where along the curve
            // the suspicious segment begins.
            text << "Nodo sospechoso de Spline :" << total;
            ZR_LOG(LOG_LEVEL_ERROR,
                   SplineFunctionName<N>("ArcLengthSpline<3>::RecalculateMapping",
                                         "ArcLengthSpline<2>::RecalculateMapping"),
                   "%s", text.str().c_str());
            count = kMaxSegmentSamples;
        }
        const float step = 1.0f / static_cast<float>(count);
        // Restarting from the whole parameter keeps the rounding of the repeated additions from
        // passing into the next segment.
        float t = start;
        for (int i = 0; i < count; ++i) {
            const Vector p = Spline<N>::GetPoint(t);
            total += (p - prev).Length();
            prev = p;
            m_mapping.push_back({total, t});
            // The first sample of a segment sits on its start node, so the running total there is
            // that node's distance; it is 0 for the first node.
            if (i == 0) m_nodeDistances.push_back(total);
            t += step;
        }
    }
    // Each loop stops one step short of its segment's end, so the last node needs an entry of its
    // own. This also gives m_nodeDistances one value per node.
    const float end = static_cast<float>(segments);
    const Vector p = Spline<N>::GetPoint(end);
    total += (p - prev).Length();
    m_mapping.push_back({total, end});
    m_nodeDistances.push_back(total);
}

template <int N>
float ArcLengthSpline<N>::ParameterFromDistance(float s) const {
    if (m_mapping.size() < 2 || this->m_nodes.size() < 2) return s;
    // Finds the first entry beyond s, so that s lies between lo and hi. The two adjustments below
    // pick the last or first pair of entries when s is outside the table, and the same line is
    // then extrapolated.
    auto it = std::upper_bound(m_mapping.begin(), m_mapping.end(), s,
                               [](float value, const SplineMappingEntry& e) { return value < e.distance; });
    if (it == m_mapping.end()) it = m_mapping.end() - 1;
    if (it == m_mapping.begin()) it = m_mapping.begin() + 1;
    const SplineMappingEntry& hi = *it;
    const SplineMappingEntry& lo = *(it - 1);
    const float span = hi.distance - lo.distance;
    // Coincident nodes give a zero-length step: its start stands for all of it.
    if (!(span > 0.0f)) return lo.parameter;
    // Between the entries (100 m, 0.25) and (180 m, 0.5), s = 120 gives 0.25 + 0.25 * 20 / 80 =
    // 0.3125.
    return lo.parameter + (hi.parameter - lo.parameter) * (s - lo.distance) / span;
}

template <int N>
typename ArcLengthSpline<N>::Vector ArcLengthSpline<N>::GetPointAtDistanceClamped(float s) const {
    // Below two nodes the curve has no ends to stop at but its only point.
    if (m_mapping.empty() || this->m_nodes.empty() || !(s > 0.0f)) return Spline<N>::GetPoint(0.0f);
    // The ends exactly, not an interpolated parameter a rounding away from them.
    if (s >= m_mapping.back().distance) return this->m_nodes.back().position;
    return GetPointAtDistance(s);
}

template <int N>
float ArcLengthSpline<N>::DistanceToNode(unsigned node) const {
    // The index is unsigned, so a negative number passed by a caller arrives as a huge one and is
    // answered with the last node.
    if (m_nodeDistances.empty() || node >= m_nodeDistances.size()) {
        ZR_LOG(LOG_LEVEL_NORMAL,
               SplineFunctionName<N>("ArcLengthSpline<3>::DistanceToNode", "ArcLengthSpline<2>::DistanceToNode"),
               "DistanceToNode asked for a node out of bounds, we try to save the situation with the highest one.");
        if (m_nodeDistances.empty()) return 0.0f;
        return m_nodeDistances.back();
    }
    return m_nodeDistances[node];
}

// The member definitions are in this file and the header declares these instances extern, so other
// files link against the ones made here.
template struct SplineNode<2>;
template struct SplineNode<3>;
template class Spline<2>;
template class Spline<3>;
template class ArcLengthSpline<2>;
template class ArcLengthSpline<3>;
