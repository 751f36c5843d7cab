// Owned optional objects (a unit's character record, a character's bonus): a presence value (1
// when an object is owned, else 0, both as full 32-bit codes) followed by the object's members
// through the class description of the static type. Reading a 0 deletes what was owned; reading a
// 1 always builds a fresh default object, so nothing of the object held before the load survives.
#pragma once

#include <cstdint>
#include <memory>

#include "Serialization/Serialization.h"

template <class T>
class COwnedObjectDataDescriptor final : public IDataDescriptor<T*> {
public:
    static constexpr std::uint32_t kMaxCode = 0xFFFFFFFFu;

    void Serialize(T* const& value, CSerializer& archive) const override {
        archive.WriteValue(value != nullptr ? 1u : 0u, kMaxCode);
        if (value != nullptr) m_description->Serialize(*value, archive);
    }
    void Unserialize(T*& value, CSerializer& archive) const override {
        std::uint32_t present = 0;
        if (!archive.ReadValue(present, kMaxCode)) return;
        if (present > 1) {
            archive.Fail("an owned object's presence is neither 0 nor 1");
            return;
        }
        delete value;
        value = nullptr;
        if (present == 0) return;
        value = new T();
        m_description->Unserialize(*value, archive);
    }
    using IDescriptor<T*>::Serialize;
    using IDescriptor<T*>::Unserialize;

private:
    CClassDescriptor<T>* m_description = CClassDescriptor<T>::GetInstancePtr();
};
