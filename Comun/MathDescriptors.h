// How the shared math values travel through the archive: a vector as x, y, z, a matrix as its
// sixteen floats in memory order, a quaternion as x, y, z, w, a map cell as x then z (two full
// 32-bit codes), a spline node as its position, direction and two tensions, and an arc-length
// spline as its node count and nodes. Every float goes through one float description, reachable
// as the child "value" (the spline's through "node", then "direction" or "tension"), so a
// quantizer set there applies to all of the value's floats. Reading a spline normalises each
// direction and rebuilds the distance table.
#pragma once

#include <cstdint>

#include "Comun/Matrix.h"
#include "Comun/MpPto.h"
#include "Comun/Quaternion.h"
#include "Comun/Spline.h"
#include "Comun/Vector.h"
#include "Serialization/Serialization.h"

class CT_Vector3Descriptor final : public IDataDescriptor<vector3<float>> {
public:
    CT_Vector3Descriptor() : m_parts{{"value", &m_value}} {}
    void Serialize(const vector3<float>& value, CSerializer& archive) const override {
        m_value.Serialize(value.x, archive);
        m_value.Serialize(value.y, archive);
        m_value.Serialize(value.z, archive);
    }
    void Unserialize(vector3<float>& value, CSerializer& archive) const override {
        m_value.Unserialize(value.x, archive);
        m_value.Unserialize(value.y, archive);
        m_value.Unserialize(value.z, archive);
    }
    using IDescriptor<vector3<float>>::Serialize;
    using IDescriptor<vector3<float>>::Unserialize;
    const SubDescriptors& GetSubDescriptors() const override { return m_parts; }

private:
    CFloatingDataDescriptor m_value;
    SubDescriptors m_parts;
};

class CT_Matrix44Descriptor final : public IDataDescriptor<T_Matrix44> {
public:
    CT_Matrix44Descriptor() : m_parts{{"value", &m_value}} {}
    void Serialize(const T_Matrix44& value, CSerializer& archive) const override;
    void Unserialize(T_Matrix44& value, CSerializer& archive) const override;
    using IDescriptor<T_Matrix44>::Serialize;
    using IDescriptor<T_Matrix44>::Unserialize;
    const SubDescriptors& GetSubDescriptors() const override { return m_parts; }

private:
    CFloatingDataDescriptor m_value;
    SubDescriptors m_parts;
};

class CT_QuaternionDescriptor final : public IDataDescriptor<_TQUATERNION> {
public:
    CT_QuaternionDescriptor() : m_parts{{"value", &m_value}} {}
    void Serialize(const _TQUATERNION& value, CSerializer& archive) const override {
        m_value.Serialize(value.x, archive);
        m_value.Serialize(value.y, archive);
        m_value.Serialize(value.z, archive);
        m_value.Serialize(value.w, archive);
    }
    void Unserialize(_TQUATERNION& value, CSerializer& archive) const override {
        m_value.Unserialize(value.x, archive);
        m_value.Unserialize(value.y, archive);
        m_value.Unserialize(value.z, archive);
        m_value.Unserialize(value.w, archive);
    }
    using IDescriptor<_TQUATERNION>::Serialize;
    using IDescriptor<_TQUATERNION>::Unserialize;
    const SubDescriptors& GetSubDescriptors() const override { return m_parts; }

private:
    CFloatingDataDescriptor m_value;
    SubDescriptors m_parts;
};

// A map cell: x, then z, each a full-range int code (so (0, 0) is 2^31 twice).
class CT_MpPtoDescriptor final : public IDataDescriptor<T_MpPto> {
public:
    CT_MpPtoDescriptor() : m_parts{{"value", &m_value}} {}
    void Serialize(const T_MpPto& value, CSerializer& archive) const override {
        m_value.Serialize(value.x, archive);
        m_value.Serialize(value.z, archive);
    }
    void Unserialize(T_MpPto& value, CSerializer& archive) const override {
        m_value.Unserialize(value.x, archive);
        m_value.Unserialize(value.z, archive);
    }
    using IDescriptor<T_MpPto>::Serialize;
    using IDescriptor<T_MpPto>::Unserialize;
    const SubDescriptors& GetSubDescriptors() const override { return m_parts; }

private:
    CIntegralDataDescriptor<int> m_value;
    SubDescriptors m_parts;
};

// Both vectors of a node go through "direction", both tensions through "tension". The direction
// read is normalised; a direction of length 1e-6 or less becomes (1, 0, 0), the default node's,
// and one already of unit length (within kUnitLengthTolerance) is kept as read.
class CSplineNode3Descriptor final : public IDataDescriptor<SplineNode<3>> {
public:
    // A normalised float vector's length is 1 within a few units in the last place.
    static constexpr float kUnitLengthTolerance = 1e-6f;

    CSplineNode3Descriptor() : m_parts{{"direction", &m_vectors}, {"tension", &m_tensions}} {}
    void Serialize(const SplineNode<3>& value, CSerializer& archive) const override;
    void Unserialize(SplineNode<3>& value, CSerializer& archive) const override;
    using IDescriptor<SplineNode<3>>::Serialize;
    using IDescriptor<SplineNode<3>>::Unserialize;
    const SubDescriptors& GetSubDescriptors() const override { return m_parts; }

private:
    CT_Vector3Descriptor m_vectors;
    CFloatingDataDescriptor m_tensions;
    SubDescriptors m_parts;
};

// The node count, then the nodes. Reading overwrites the nodes kept, drops the surplus, appends
// default nodes read in turn, and always rebuilds the distance table. A count beyond the run's
// budgets (or the node cap) fails the run before the list grows.
class CArcLengthSpline3Descriptor final : public IDataDescriptor<ArcLengthSpline<3>> {
public:
    // More nodes than any route of the battle has; a stream asking for more is refused.
    static constexpr std::uint32_t kMaxNodes = 4096;

    CArcLengthSpline3Descriptor() : m_parts{{"size", &m_size}, {"node", &m_node}} {}
    void Serialize(const ArcLengthSpline<3>& value, CSerializer& archive) const override;
    void Unserialize(ArcLengthSpline<3>& value, CSerializer& archive) const override;
    using IDescriptor<ArcLengthSpline<3>>::Serialize;
    using IDescriptor<ArcLengthSpline<3>>::Unserialize;
    const SubDescriptors& GetSubDescriptors() const override { return m_parts; }

private:
    CIntegralDataDescriptor<unsigned int> m_size;
    CSplineNode3Descriptor m_node;
    SubDescriptors m_parts;
};

template <>
struct TCustomDataDescriptor<vector3<float>> {
    using Type = CT_Vector3Descriptor;
};
template <>
struct TCustomDataDescriptor<T_Matrix44> {
    using Type = CT_Matrix44Descriptor;
};
template <>
struct TCustomDataDescriptor<_TQUATERNION> {
    using Type = CT_QuaternionDescriptor;
};
template <>
struct TCustomDataDescriptor<T_MpPto> {
    using Type = CT_MpPtoDescriptor;
};
template <>
struct TCustomDataDescriptor<SplineNode<3>> {
    using Type = CSplineNode3Descriptor;
};
template <>
struct TCustomDataDescriptor<ArcLengthSpline<3>> {
    using Type = CArcLengthSpline3Descriptor;
};
