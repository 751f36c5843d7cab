// The campaign sky's star field: an equirectangular picture, deep blue-black with stars of a few
// sizes and tints and a faint band of light across it, always the same for the same seed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace modelgen {

// Width x height RGB bytes, top row first.
std::vector<std::uint8_t> MakeSceneSkyStars(int width, int height, std::uint32_t seed);
// An uncompressed 24-bit TGA of the picture (top row first).
std::string SceneSkyTga(const std::vector<std::uint8_t>& rgb, int width, int height);
// Writes the star field over the sky recipe's texture below outputRoot (nothing when that recipe
// was not among those made); false with a line on stderr when it cannot.
bool WriteSceneSky(const std::filesystem::path& outputRoot);

}  // namespace modelgen
