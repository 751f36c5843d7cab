// The path state of one ground unit as the path update message carries it: the server writes a
// tier built from a unit whose path changed, a client builds one from its own copy of the unit,
// reads the message into it and applies it. The path travels point by point (CPathMPDescriptor);
// the other fields are copies of the unit's.
#pragma once

#include <cstdint>

#include "Comun/MpPto.h"
#include "Comun/Vector.h"
#include "Rts/PathFinder.h"
#include "Serialization/Descriptor.h"

class C_RTSTerrainUnit;
class CSerializer;
class BitStream;
class ICoder;

class UnitPathTier : public CSerializable<UnitPathTier> {
public:
    // A copy of the unit's path state; the path is the unit's own until the tier is read into.
    explicit UnitPathTier(C_RTSTerrainUnit& unit);
    // A path the tier took (read, or cut down for sending) and never handed to the unit goes back
    // to the path service.
    ~UnitPathTier() override;
    UnitPathTier(const UnitPathTier&) = delete;
    UnitPathTier& operator=(const UnitPathTier&) = delete;

    // Before writing: a path of more than CPathMPDescriptor::kMaxPoints points is replaced by a
    // copy of the stretch that starts at the waypoint being approached (or ends at the path's end,
    // whichever keeps more of what lies ahead), the waypoint index moved to match. The unit's own
    // path is not touched.
    void LimitPathForSending();
    // Copies every written field into the unit. The unit's previous path goes back to the path
    // service only now, once the whole message was read; the arrival point follows the path's end.
    void ApplyToUnit();

    C_RTSTerrainUnit* unit;
    T_CellPath* path;
    // The heading at the end of the move; -2147483648.0 for none.
    float finalAngle;
    bool pathPending;
    bool movementGoalPending;
    T_MpPto targetCell;
    float pathLength;
    std::uint32_t waypointIndex;
    T_MpPto waypointCell;
    T_MpPto pathEndCell;
    vector3<float> waypointPosition;
    // The move order's destination, (0, 0) for none.
    T_MpPto destinationCell;
};

ZR_DECLARE_CLASS_DESCRIPTION(UnitPathTier);

// The body of the path update message: the unit's tier as one run of the archive. False when the
// run failed (logged by the archive).
bool WriteUnitPathUpdate(C_RTSTerrainUnit& unit, CSerializer& archive, ICoder& coder);
// Reads a tier from the message's body into the unit's own and applies it. False on a bad stream or
// one that does not end with the archive's end marker, which leaves the unit's path state as it was.
bool ReadUnitPathUpdate(C_RTSTerrainUnit& unit, CSerializer& archive, BitStream& stream);
