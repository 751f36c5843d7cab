/*
 * Sends an object's local placement and applies it on the other side. Reading mirrors writing step
 * for step (presence flag, position, rotation), because the values are taken by place.
 */
#include "Engine/Scene/DynamicObjectDescriptor.h"

void CCDynamicObjectPointerDescriptor::Serialize(CDynamicObject* const& value, CSerializer& archive) const {
    archive.WriteValue(value != nullptr ? 1u : 0u, 1u);
    if (value == nullptr) return;
    const T_AffineParts& parts = value->GetAffineParts();
    m_position.Serialize(parts.t, archive);
    m_rotation.Serialize(parts.q, archive);
}

void CCDynamicObjectPointerDescriptor::Unserialize(CDynamicObject*& value, CSerializer& archive) const {
    std::uint32_t present = 0;
    if (!archive.ReadValue(present, 1u) || present == 0) return;
    // The writer had an object where this side has none: its values are read past.
    vector3<float> position = value != nullptr ? value->GetAffineParts().t : vector3<float>{};
    m_position.Unserialize(position, archive);
    _TQUATERNION rotation = value != nullptr ? value->GetAffineParts().q : _TQUATERNION{};
    m_rotation.Unserialize(rotation, archive);
    // Nothing is applied until both values are read, so an archive that fails halfway leaves the
    // object as it was.
    if (archive.Failed() || value == nullptr) return;
    value->SetPosition(position);
    value->SetRotation(rotation);
}
