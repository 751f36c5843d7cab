// Data descriptions the soldier's building fields travel through: the building state and the
// window order are kept as plain ints but travel as enumerations (the value as an unsigned 32-bit
// code), and a read refuses a value the walk has no step for.
#pragma once

#include <cstdint>

#include "Serialization/DataDescriptors.h"

// An int held within 0..largest, coded as an enumeration; a code above largest fails the read.
class CCheckedEnumIntDescriptor : public IDataDescriptor<std::int32_t> {
public:
    CCheckedEnumIntDescriptor(std::uint32_t largest, const char* failure) : m_largest(largest), m_failure(failure) {}
    void Serialize(const std::int32_t& value, CSerializer& archive) const override {
        archive.CountEnumCode(static_cast<std::uint32_t>(value));
        archive.WriteValue(static_cast<std::uint32_t>(value), 0xFFFFFFFFu);
    }
    void Unserialize(std::int32_t& value, CSerializer& archive) const override {
        std::uint32_t code = 0;
        if (!archive.ReadValue(code, 0xFFFFFFFFu)) return;
        if (code > m_largest) {
            archive.Fail(m_failure);
            return;
        }
        value = static_cast<std::int32_t>(code);
    }
    using IDescriptor<std::int32_t>::Serialize;
    using IDescriptor<std::int32_t>::Unserialize;

private:
    std::uint32_t m_largest;
    const char* m_failure;
};

// A soldier's building state: 0 (none) .. 17 (waiting for a body to be taken away).
class CBuildingStateDescriptor final : public CCheckedEnumIntDescriptor {
public:
    CBuildingStateDescriptor();
};

// A soldier's window order: 0 (step up) .. 4 (none).
class CWindowOrderDescriptor final : public CCheckedEnumIntDescriptor {
public:
    CWindowOrderDescriptor();
};
