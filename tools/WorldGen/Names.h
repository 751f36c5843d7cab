// Territory names: made up from syllables, pronounceable, unique, never a real place's name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace worldgen {

// count distinct names for the seed.
std::vector<std::string> MakeTerritoryNames(std::uint64_t seed, int count);
// Whether a name is one the generator refuses (a real place it could otherwise produce).
bool IsRefusedName(const std::string& name);

}  // namespace worldgen
