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
