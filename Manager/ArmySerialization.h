// How an army is saved inside the army manager's table: a presence value, then the key the army
// is made again from (nation, territory, id, unit count, each unit's type id), the army's own
// members through the CMANArmy description and the position of its model. Every key value is a
// full 32-bit code. Loading makes the army (and its units) through the manager before its members
// are read, so the unit list finds its units in place; placing the army on the globe and
// rebuilding its path wait until the whole stream is read (territories come later in a save).
#pragma once

#include <cstdint>
#include <memory>

#include "Comun/Vector.h"
#include "Serialization/Serialization.h"

class CMANArmy;

class CSharedPtrArmyDescriptor final : public IDataDescriptor<std::shared_ptr<CMANArmy>> {
public:
    static constexpr std::uint32_t kMaxCode = 0xFFFFFFFFu;

    void Serialize(const std::shared_ptr<CMANArmy>& value, CSerializer& archive) const override;
    // A pointer that is not a slot of the army manager cannot be made again: the run fails.
    void Unserialize(std::shared_ptr<CMANArmy>& value, CSerializer& archive) const override;
    using IDescriptor<std::shared_ptr<CMANArmy>>::Serialize;
    using IDescriptor<std::shared_ptr<CMANArmy>>::Unserialize;

    // Slot armyId of the manager's table. A slot saved free ends free; a saved army must carry
    // the slot's id, a nation 0..46, 0..16 units of known types.
    void UnserializeSlot(std::shared_ptr<CMANArmy>& value, int armyId, CSerializer& archive) const;
};

// Run once the whole stream is read: the army goes to its saved place (an air army through its
// territory's squares) and an army whose move was registered gets its path back.
struct TArmyPlacementAfterLoad {
    std::weak_ptr<CMANArmy> army;
    vector3<float> position{};
    void operator()() const;
};
