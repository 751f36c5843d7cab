// A scene object a battle object holds: its local position and rotation, in place (seven floats),
// through the model each side already holds; nothing when the pointer is null. The pointer itself
// never travels, so writer and reader must hold models at the same places: a reader without one
// where the writer had one reads out of step, which the run's end marker then refuses.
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
