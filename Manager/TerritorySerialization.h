// How the campaign territory's records code the values the archive has no description for: a
// point as its three floats, an army reference as the army's id (-1 for none; read back from the
// army manager once every object is read, so armies saved after the territory still resolve) and
// a unit as its place in its army's unit list. Include before any description that holds them.
#pragma once

#include <cstdint>
#include <memory>

#include "Comun/MathDescriptors.h"
#include "Comun/Vector.h"
#include "Serialization/Serialization.h"

class CMANArmy;
class CMANBaseUnit;

using CVector3fDataDescriptor = CT_Vector3Descriptor;

class CWeakArmyDataDescriptor final : public IDataDescriptor<std::weak_ptr<CMANArmy>> {
public:
    void Serialize(const std::weak_ptr<CMANArmy>& value, CSerializer& archive) const override;
    void Unserialize(std::weak_ptr<CMANArmy>& value, CSerializer& archive) const override;
    using IDescriptor<std::weak_ptr<CMANArmy>>::Serialize;
    using IDescriptor<std::weak_ptr<CMANArmy>>::Unserialize;
};

template <>
struct TCustomDataDescriptor<std::weak_ptr<CMANArmy>> {
    using Type = CWeakArmyDataDescriptor;
};

namespace territoryserial {
// The army id a reference is saved as: -1 for an empty or expired reference.
std::int32_t ArmyIdOf(const std::weak_ptr<CMANArmy>& army);
// The army of that id in the army manager; empty when there is none.
std::shared_ptr<CMANArmy> ArmyOfId(std::int32_t id);
// The unit's place in the army's unit list; -1 when either is missing or the unit is not there.
std::int32_t UnitIndexOf(const CMANBaseUnit* unit, const std::weak_ptr<CMANArmy>& army);
CMANBaseUnit* UnitAt(const std::shared_ptr<CMANArmy>& army, std::int32_t index);
void WriteInt(std::int32_t value, CSerializer& archive);
std::int32_t ReadInt(CSerializer& archive);
}  // namespace territoryserial
