// A scene object a battle object holds: a presence flag, then for a set pointer its local position
// and rotation, in place (seven floats), through the model each side already holds. The pointer
// itself never travels; the flag keeps a reader in step when one side holds an object where the
// other has none (a reader without one reads the values past, one with an extra keeps it as is).
#pragma once

#include "Comun/MathDescriptors.h"
#include "Engine/Scene/DynamicObject.h"
#include "Serialization/Serialization.h"

class CCDynamicObjectPointerDescriptor final : public IDataDescriptor<CDynamicObject*> {
public:
    CCDynamicObjectPointerDescriptor() : m_parts{{"position", &m_position}, {"rotation", &m_rotation}} {}
    void Serialize(CDynamicObject* const& value, CSerializer& archive) const override;
    // Applies what it reads through SetPosition and SetRotation, even when nothing changed.
    void Unserialize(CDynamicObject*& value, CSerializer& archive) const override;
    using IDescriptor<CDynamicObject*>::Serialize;
    using IDescriptor<CDynamicObject*>::Unserialize;
    const SubDescriptors& GetSubDescriptors() const override { return m_parts; }

private:
    CT_Vector3Descriptor m_position;
    CT_QuaternionDescriptor m_rotation;
    SubDescriptors m_parts;
};

template <>
struct TCustomDataDescriptor<CDynamicObject*> {
    using Type = CCDynamicObjectPointerDescriptor;
};
