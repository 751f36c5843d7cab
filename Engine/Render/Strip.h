// Reorders 16-bit triangle lists into one stitched triangle strip (degenerate triangles join the
// strips) after ordering the triangles for a vertex cache of the given size.
#pragma once

#include <cstdint>
#include <vector>

// The strip of a triangle list; indices after the last whole triangle are ignored. False for a
// list without a triangle or a strip longer than 16-bit counts reach.
bool OptimizeIndices(int cacheSize, const std::uint16_t* indices, int count, std::vector<std::uint16_t>& strip);

// Replaces a caller's array (made with new[]) and its count by the strip (also made with new[]);
// the list is left as it was when no strip can be made.
bool OptimizeIndices(std::uint16_t*& indices, std::uint16_t& count);
