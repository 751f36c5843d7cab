// How a unit path travels: a presence flag, then for a path its point count and its points (map
// cells, x then z). The points go in place, not through the archive's object table.
//
// Reading never gives back the path the member held: the member's owner does that when it takes
// the new one (UnitPathTier::ApplyToUnit), so a read that fails further on leaves the old path
// in use. A path read is taken from the battle's path service (its pool's free list); a count of
// 0 reads as no path; a count above kMaxPoints fails the run, since the points that follow are
// not read and would be taken for what comes after them.
#pragma once

#include <cstdint>

#include "Comun/MathDescriptors.h"
#include "Rts/PathFinder.h"

class CPathMPDescriptor final : public IDataDescriptor<T_CellPath*> {
public:
    // The most points a path in this stream has; a sender cuts a longer one down first
    // (UnitPathTier::LimitPathForSending) and writing one fails the run.
    static constexpr std::uint32_t kMaxPoints = 9999;

    void Serialize(T_CellPath* const& path, CSerializer& archive) const override;
    void Unserialize(T_CellPath*& path, CSerializer& archive) const override;
    using IDescriptor<T_CellPath*>::Serialize;
    using IDescriptor<T_CellPath*>::Unserialize;

private:
    CIntegralDataDescriptor<bool> m_present;
    CIntegralDataDescriptor<unsigned int> m_size;
    CT_MpPtoDescriptor m_point;
};
