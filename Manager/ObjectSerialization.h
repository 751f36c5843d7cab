// How campaign objects code the geometry values the archive has no description for: a box as its
// eight corners, a matrix as its sixteen floats row by row, a quaternion as x, y, z, w. Include
// before any description that holds them (with TerritorySerialization.h for the points).
#pragma once

#include "Comun/Matrix.h"
#include "Comun/Primitives.h"
#include "Comun/Quaternion.h"
#include "Manager/TerritorySerialization.h"
#include "Serialization/Serialization.h"

class CBBox8DataDescriptor final : public IDataDescriptor<T_BBox8> {
public:
    void Serialize(const T_BBox8& value, CSerializer& archive) const override;
    void Unserialize(T_BBox8& value, CSerializer& archive) const override;
    using IDescriptor<T_BBox8>::Serialize;
    using IDescriptor<T_BBox8>::Unserialize;
};

template <>
struct TCustomDataDescriptor<T_BBox8> {
    using Type = CBBox8DataDescriptor;
};

using CMatrix44DataDescriptor = CT_Matrix44Descriptor;
using CQuaternionDataDescriptor = CT_QuaternionDescriptor;
