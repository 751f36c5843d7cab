/*
 * Writes matrices, spline nodes and arc-length splines field by field through member descriptors,
 * and reads them back in the same order, which keeps both ends in step. The spline descriptor
 * passes each node to the node descriptor and checks the archive for failure between nodes.
 */
#include "Comun/MathDescriptors.h"

#include <array>
#include <cmath>

void CT_Matrix44Descriptor::Serialize(const T_Matrix44& value, CSerializer& archive) const {
    for (float element : value.ToArray()) m_value.Serialize(element, archive);
}

void CT_Matrix44Descriptor::Unserialize(T_Matrix44& value, CSerializer& archive) const {
    std::array<float, 16> elements = value.ToArray();
    for (float& element : elements) m_value.Unserialize(element, archive);
    value = T_Matrix44::FromArray(elements);
}

void CSplineNode3Descriptor::Serialize(const SplineNode<3>& value, CSerializer& archive) const {
    m_vectors.Serialize(value.position, archive);
    m_vectors.Serialize(value.direction, archive);
    m_tensions.Serialize(value.tensionOut, archive);
    m_tensions.Serialize(value.tensionIn, archive);
}

void CSplineNode3Descriptor::Unserialize(SplineNode<3>& value, CSerializer& archive) const {
    m_vectors.Unserialize(value.position, archive);
    vector3<float> direction = value.direction;
    m_vectors.Unserialize(direction, archive);
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    // Components near 1e20 overflow when squared in float, so their infinite length also takes the
    // default direction.
    if (!std::isfinite(length) || !(length > 1e-6f)) {
        value.direction = {1.0f, 0.0f, 0.0f};
    } else if (std::fabs(length - 1.0f) <= kUnitLengthTolerance) {
        // Already unit: dividing by a length a rounding away from 1 would change its last bits,
        // and a route read and written again would not give the same stream.
        value.direction = direction;
    } else {
        // (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8).
        value.direction = {direction.x / length, direction.y / length, direction.z / length};
    }
    m_tensions.Unserialize(value.tensionOut, archive);
    m_tensions.Unserialize(value.tensionIn, archive);
}

void CArcLengthSpline3Descriptor::Serialize(const ArcLengthSpline<3>& value, CSerializer& archive) const {
    const auto& nodes = value.m_nodes;
    if (nodes.size() > 0xFFFFFFFFu) {
        archive.Fail("a spline holds more than 2^32 - 1 nodes");
        return;
    }
    m_size.Serialize(static_cast<unsigned int>(nodes.size()), archive);
    for (const SplineNode<3>& node : nodes) {
        if (archive.Failed()) return;
        m_node.Serialize(node, archive);
    }
}

void CArcLengthSpline3Descriptor::Unserialize(ArcLengthSpline<3>& value, CSerializer& archive) const {
    unsigned int count = 0;
    m_size.Unserialize(count, archive);
    if (archive.Failed()) return;
    // This test and the next return before the kept nodes are touched.
    if (count > kMaxNodes) {
        archive.Fail("a spline announces more nodes than a route may hold");
        return;
    }
    if (!archive.AcceptCount(count, sizeof(SplineNode<3>))) return;
    auto& nodes = value.m_nodes;
    std::uint32_t read = 0;
    // With five nodes kept and a count of 3, this loop rereads three and the resize drops two;
    // with two kept, it rereads two and the last loop appends one.
    for (; read < count && read < nodes.size() && !archive.Failed(); ++read) {
        SplineNode<3> copy = nodes[read];
        m_node.Unserialize(copy, archive);
        nodes[read] = copy;
    }
    if (nodes.size() > count) nodes.resize(count);
    // Nodes are appended one at a time, so a stream that fails early stops the growth.
    for (; read < count && !archive.Failed(); ++read) {
        SplineNode<3> node;
        node.direction = {1.0f, 0.0f, 0.0f};
        m_node.Unserialize(node, archive);
        nodes.push_back(node);
    }
    // Reached after a failed node too, so that the distance table matches whatever nodes were
    // kept.
    value.RecalculateMapping();
}
