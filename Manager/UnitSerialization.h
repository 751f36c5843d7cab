// How a campaign unit saves what its class description cannot list as plain members: its
// carried armies (count and ids, attached again once the whole stream is read) and its owned
// optional records (the character and the character's bonus).
#pragma once

#include <cstdint>

#include "Manager/MANUnit.h"
#include "Manager/OwnedObjectSerialization.h"
#include "Serialization/Serialization.h"

using CAutoPtrCharacterExtensionDescriptor = COwnedObjectDataDescriptor<CMANCharacterExtension>;
using CAutoPtrBonusDescriptor = COwnedObjectDataDescriptor<CBonus>;

template <>
struct TCustomDataDescriptor<CMANCharacterExtension*> {
    using Type = CAutoPtrCharacterExtensionDescriptor;
};

template <>
struct TCustomDataDescriptor<CBonus*> {
    using Type = CAutoPtrBonusDescriptor;
};

// A carried army waiting for the end of the load: the unit and the saved army id.
struct DelayedTransportAssignation {
    CMANBaseUnit* unit = nullptr;
    int armyId = -1;
    void operator()() const;
};

// Writes and reads nothing: checks what the parts before it read and stops the run on values no
// campaign object can hold, so a damaged save never reaches the game half loaded.
template <class C>
class CLoadCheck final : public IMemberDescriptor<C> {
public:
    using Check = const char* (*)(const C& object);
    explicit CLoadCheck(Check check) : m_check(check) {}
    void Unserialize(C& object, CSerializer& archive) const override {
        if (archive.Failed()) return;
        if (const char* error = m_check(object)) archive.Fail(error);
    }
    using IDescriptor<C>::Serialize;
    using IDescriptor<C>::Unserialize;

private:
    Check m_check;
};

// The carried armies: the count, then each army's id, every value with largest code 2^32 - 1.
class TransportedArmiesSerialization final : public IMemberDescriptor<CMANBaseUnit> {
public:
    static constexpr std::uint32_t kMaxCode = 0xFFFFFFFFu;
    static constexpr int kMaxCarried = 2000;  // no more armies exist

    void Serialize(const CMANBaseUnit& unit, CSerializer& archive) const override;
    void Unserialize(CMANBaseUnit& unit, CSerializer& archive) const override;
    using IDescriptor<CMANBaseUnit>::Serialize;
    using IDescriptor<CMANBaseUnit>::Unserialize;
};
