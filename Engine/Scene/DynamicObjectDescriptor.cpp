#include "Engine/Scene/DynamicObjectDescriptor.h"

void CCDynamicObjectPointerDescriptor::Serialize(CDynamicObject* const& value, CSerializer& archive) const {
    if (value == nullptr) return;
    const T_AffineParts& parts = value->GetAffineParts();
    m_position.Serialize(parts.t, archive);
    m_rotation.Serialize(parts.q, archive);
}

void CCDynamicObjectPointerDescriptor::Unserialize(CDynamicObject*& value, CSerializer& archive) const {
    if (value == nullptr) return;
    vector3<float> position = value->GetAffineParts().t;
    m_position.Unserialize(position, archive);
    if (archive.Failed()) return;
    value->SetPosition(position);
    _TQUATERNION rotation = value->GetAffineParts().q;
    m_rotation.Unserialize(rotation, archive);
    if (archive.Failed()) return;
    value->SetRotation(rotation);
}
