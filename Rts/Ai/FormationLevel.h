// One level of a formation: the units of the types its description allows, the slots of its rows,
// which unit takes which slot, and a state that switches its units' autonomy and stance. Level 0
// is the front; each later level stands behind the one before.
#pragma once

#include <cstdint>
#include <vector>

#include "Comun/Randomizer.h"
#include "Comun/Vector.h"
#include "Serialization/Descriptor.h"

class C_RTSTerrainUnit;
class IRTSFormation;

namespace AI {

class FormationInfo;

class FormationLevel {
public:
    enum State : std::int32_t { BROKEN = 0, FORMING = 1, ASSAULT = 2, FORMED = 3 };
    static constexpr std::uint32_t kNoSlot = 0x3fffffff;

    struct UnitAndTime {
        C_RTSTerrainUnit* unit = nullptr;
        std::uint32_t index = 0;
        // Seconds to the reference point at the unit's top speed.
        float time = 0.0f;
    };

    FormationLevel() = default;
    // A level whose jitter starts from a given generator state.
    explicit FormationLevel(const CRandomizer& randomizer) : m_randomizer(randomizer) {}

    void Init(int index, const FormationInfo* description);
    void AddUnit(C_RTSTerrainUnit* unit);
    // Width of the front row in metres.
    float GetRowWidth() const;
    // Units in the front row for n units.
    std::uint32_t GetFrontRowUnits() const;
    // Appends the rows' slots; rowCentre ends on the last row.
    void GenerateSlots(vector3<float>* rowCentre, const vector3<float>& facing, float rowWidth);
    void TranslateSlots(const vector3<float>& by);
    void CollectSlots(std::vector<vector3<float>>* list) const;
    void CollectUnits(std::vector<C_RTSTerrainUnit*>* list) const;
    void AssignSlots(const vector3<float>& reference, bool recomputeArrival);
    void ApplySlots();
    void CopySlots(const std::vector<vector3<float>>& list, std::size_t first);
    void CopySlotsAndApply(const std::vector<vector3<float>>& list, std::size_t first);
    void Rotate(float angle);
    void SetUnitsFormation(IRTSFormation* formation);
    // Each unit to its slot: a walk in the battle, a teleport while the battle is not on yet.
    // True when the units walk (and so will report their arrival).
    bool SendGotoFormationPos(const vector3<float>& reference, std::int32_t maxDelay, float orientation,
                              bool fromPlayer);
    void SetState(State state);
    State GetState() const { return m_state; }
    void Clear();

    int GetIndex() const { return m_index; }
    // The level's place in its formation's list (a level a read added has none yet).
    void SetIndex(int index) { m_index = index; }
    const FormationInfo* GetDescription() const { return m_description; }
    const std::vector<C_RTSTerrainUnit*>& GetUnits() const { return m_units; }
    std::size_t GetUnitCount() const { return m_units.size(); }
    const std::vector<vector3<float>>& GetSlots() const { return m_slots; }
    const std::vector<std::uint32_t>& GetSlotOfUnit() const { return m_slotOfUnit; }
    const std::vector<UnitAndTime>& GetArrivalOrder() const { return m_arrival; }
    float GetWidestUnit() const { return m_widest; }
    float GetLongestUnit() const { return m_longest; }
    const CRandomizer& GetRandomizer() const { return m_randomizer; }

private:
    friend class CClassDescriptor<FormationLevel>;
    std::int32_t m_index = -1;
    State m_state = BROKEN;
    std::vector<C_RTSTerrainUnit*> m_units;
    std::vector<vector3<float>> m_slots;
    std::vector<std::uint32_t> m_slotOfUnit;
    std::vector<UnitAndTime> m_arrival;
    const FormationInfo* m_description = nullptr;
    float m_widest = 0.0f;
    float m_longest = 0.0f;
    CRandomizer m_randomizer;
};

// The saved form of a formation's level list, the target of the formation's levels pointer: the
// count, then every level; a level the read adds takes its place as its index
// (FormationDescriptions.cpp).
class CFormationLevelsDescriptor final : public IDataDescriptor<std::vector<FormationLevel>> {
public:
    void Serialize(const std::vector<FormationLevel>& levels, CSerializer& archive) const override;
    void Unserialize(std::vector<FormationLevel>& levels, CSerializer& archive) const override;
    using IDescriptor<std::vector<FormationLevel>>::Serialize;
    using IDescriptor<std::vector<FormationLevel>>::Unserialize;
};

// Arrival time of a unit: distance over top speed; a unit that cannot move (top speed 0 or
// less, or not a number) takes the largest finite time.
float FormationArrivalTime(float distance, float maxSpeed);

}  // namespace AI

ZR_DECLARE_CLASS_DESCRIPTION(AI::FormationLevel);
ZR_DECLARE_CLASS_DESCRIPTION(AI::FormationLevel::UnitAndTime);

// The level list travels through its own description, as the target of a pointer.
template <class M>
struct TCustomDataDescriptor;
template <>
struct TCustomDataDescriptor<std::vector<AI::FormationLevel>> {
    using Type = AI::CFormationLevelsDescriptor;
};
ZR_PRIMITIVE_TYPE_NAME("class std::vector<class AI::FormationLevel,class std::allocator<class AI::FormationLevel> >",
                       std::vector<AI::FormationLevel>);
