// The battle water's two bump layers: tangent-space normal maps of a rippled height field that
// repeats across the picture's edges (whole wave counts only), so the wrapped layers show no seam.
// Alpha stays opaque: the surface material alpha-tests the first layer at one half.
#pragma once

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "LoadingPictures.h"

namespace watertextures {

using loadingpictures::Canvas;
using loadingpictures::Rgb;

struct Wave {
  int kx, kz;       // whole waves across the picture
  double amplitude;
  double phase;     // radians
};

// Height h(x, z) = sum a sin(2 pi (kx x + kz z) / side + phase); normal (-dh/dx, -dh/dz, 1)
// scaled by strength, packed as 128 + 127 n.
inline Canvas BumpPicture(uint32_t side, const std::vector<Wave>& waves, double strength) {
  Canvas c(side, side);
  const double pi2 = 6.283185307179586;
  for (uint32_t y = 0; y < side; ++y)
    for (uint32_t x = 0; x < side; ++x) {
      double dx = 0, dz = 0;
      for (const Wave& w : waves) {
        const double arg = pi2 * (w.kx * double(x) + w.kz * double(y)) / side + w.phase;
        const double slope = w.amplitude * std::cos(arg) * pi2 / side;
        dx += slope * w.kx;
        dz += slope * w.kz;
      }
      double nx = -dx * strength, ny = -dz * strength, nz = 1.0;
      const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
      nx /= length, ny /= length, nz /= length;
      c.Set(x, y, Rgb{int(std::lround(128 + 127 * nx)), int(std::lround(128 + 127 * ny)), int(std::lround(128 + 127 * nz))});
    }
  return c;
}

// Writes both layers under root at their game paths; false (with a message) on a failure.
inline bool WriteWaterTextures(const std::filesystem::path& root) {
  struct Item {
    const char* path;
    Canvas picture;
  };
  const Item items[] = {
      // Broad swell.
      {"RTS/Textures/Misc/Water/WaterBump6.tga",
       BumpPicture(128, {{1, 2, 3.0, 0.0}, {3, -1, 2.0, 1.3}, {-2, 3, 1.5, 2.1}, {5, 4, 0.6, 0.4}}, 1.2)},
      // Fine ripples.
      {"RTS/Textures/Misc/Water/WaterBump3_ls.tga",
       BumpPicture(128, {{6, 3, 0.8, 0.7}, {-4, 7, 0.7, 2.4}, {9, -5, 0.4, 1.1}, {2, 11, 0.3, 3.0}}, 1.5)},
  };
  for (const Item& item : items)
    if (!loadingpictures::WriteOrReport(root / item.path, loadingpictures::EncodeTga(item.picture))) return false;
  return true;
}

}  // namespace watertextures
