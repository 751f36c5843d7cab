// The globe's sky pieces: the cloud shell, the rim glow behind the globe and the moon, with their
// generated pictures. Deterministic: the same seed always gives the same bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace globeatmos {

// A picture as A8R8G8B8 words, top row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb;
    std::uint32_t At(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x]; }
};

// Cloud cover over an equirectangular picture (x = heading, y = polar angle): fractal noise with
// bands of weather (a wet equator, dry subtropics, stormy middle latitudes) and clear gaps; white
// with the cover in alpha. Repeats across its left and right edges.
Picture MakeCloudPicture(int width, int height, std::uint32_t seed);
// The rim glow's profile across the ring (x from the inner to the outer edge): soft blue.
Picture MakeGlowPicture(int width, int height);
// A grey cratered moon surface, repeating across its left and right edges.
Picture MakeMoonPicture(int width, int height, std::uint32_t seed);

// Writes MAN/Models/Globe/{Clouds,atmosphere,Moon}.E3D and their pictures under
// MAN/Textures/Globe below root. False (with a message on stderr) on the first failure.
bool WriteGlobeSkyModels(const std::filesystem::path& root);

}  // namespace globeatmos

// The same for the tool's main, which names it without this header.
bool WriteGlobeSkyModelFiles(const std::filesystem::path& root);
