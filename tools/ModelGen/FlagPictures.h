// The nations' flags as flat pictures ("MAN\Textures\Interface\Screen Interface\Window\Flag%03d.dds"),
// the same colours in the same bands as the cloth of each nation's flag model above its armies.
#pragma once

#include <array>
#include <filesystem>
#include <vector>

#include "tools/ModelGen/Recipe.h"

namespace modelgen {

using FlagColours = std::array<std::array<int, 3>, 3>;  // the bands from the pole outwards

// A minor nation's three colours (nations 8 and above), from eight plain flag colours.
FlagColours MinorFlagColours(int nation);

// Writes Flag000.dds .. Flag046.dds under root. The seven playable nations and the generic one
// (0..7) take the bands of their flag recipe among recipes ("NationFlag%02d.tga" quarters); a
// nation without one takes the minor nations' scheme. False (said on stderr) on a failed write.
bool WriteFlagPictures(const std::filesystem::path& root, const std::vector<Recipe>& recipes);

}  // namespace modelgen
