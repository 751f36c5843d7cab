// The flight of a soldier's body thrown out by an explosion: ballistic, bouncing on the ground, on
// roofs and against walls until it comes to rest. The object manager keeps the live flights and
// steps each once a frame; a flight that answers false has come to rest and is deleted.
#pragma once

#include <cstdint>

#include "Comun/Vector.h"
#include "Rts/UnitHandle.h"
#include "Serialization/Descriptor.h"

class C_RTSInfantryUnit;

// Described (InfantryDescriptions.cpp), though no snapshot reaches a flight.
class CRTSInfantryPhysic : public CSerializable<CRTSInfantryPhysic> {
public:
    // A step never covers more than this much battle time.
    static constexpr std::uint32_t kMaxStepMs = 500;
    static constexpr int kEstimateStepMs = 50;
    static constexpr int kEstimateMaxRounds = 1000000;

    CRTSInfantryPhysic() = default;
    virtual ~CRTSInfantryPhysic() = default;
    CRTSInfantryPhysic(C_RTSInfantryUnit* unit, const vector3<float>& velocity);

    // One step of elapsedMs of battle time (at most 500): true while the body still moves, false
    // once it rests on the ground (or its soldier is gone).
    bool Update(std::uint32_t elapsedMs);
    // Milliseconds until a body thrown from position with velocity touches the ground, in steps of
    // 50 ms with gravity applied before each move; never 0.
    static int EstimateFlightTime(vector3<float> position, vector3<float> velocity);

    C_RTSInfantryUnit* GetUnit() const;
    const vector3<float>& GetVelocity() const { return velocity; }
    bool HasCollided() const { return collided; }

    RTSUnitHandle unit;
    vector3<float> velocity{};
    vector3<float> acceleration{0.0f, -9.8f, 0.0f};
    bool collided = false;
};

ZR_DECLARE_CLASS_DESCRIPTION(CRTSInfantryPhysic);
