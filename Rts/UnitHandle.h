// A reference to a battle object that does not dangle: the object's kind, scenario type, id and,
// for a unit, the generation it was given when it took its id. It is looked up in the object
// manager on each use, so a deleted object (or a new one in a reused slot) resolves to null.
#pragma once

#include <cstdint>

class CRTSBaseObject;
class C_RTSBaseUnit;

struct RTSObjectHandle {
    std::int32_t kind = -1;
    std::int32_t type = -1;
    std::int32_t id = -1;
    std::uint32_t generation = 0;

    RTSObjectHandle() = default;
    // Implicit: a handle is taken wherever an object pointer is given.
    RTSObjectHandle(const CRTSBaseObject* object) { Set(object); }  // NOLINT(google-explicit-constructor)
    void Set(const CRTSBaseObject* object);
    void Reset() { *this = RTSObjectHandle{}; }
    bool IsSet() const { return id >= 0; }
    // The object, or null when none is set or it left the battle.
    CRTSBaseObject* Get() const;
    // The object when it is a unit still in the battle, else null.
    C_RTSBaseUnit* GetUnit() const;
    // Names this object (without resolving it).
    bool Refers(const CRTSBaseObject* object) const;
    bool operator==(const RTSObjectHandle&) const = default;
};

// Units are always referred to through a handle.
using RTSUnitHandle = RTSObjectHandle;
