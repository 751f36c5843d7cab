// The battle clouds' pictures: six puffs (soft round cumulus tufts, white on top and greyer
// underneath, lumpy from a few octaves of value noise) and five impostors (whole-cloud silhouettes:
// a row of overlapping domes on a flattened base). Colour is kept white-ish and the shape lives in
// alpha, which fades to 0 at the edges so the camera-facing quads show no border. Deterministic.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "LoadingPictures.h"

namespace cloudtextures {

using loadingpictures::Canvas;
using loadingpictures::Rgb;

inline double Hash(int x, int y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return double(h & 0xFFFFFF) / double(0xFFFFFF);
}

// Smooth value noise, period `cells` (wraps so the tufts have no seams inside the picture).
inline double ValueNoise(double x, double y, int cells, uint32_t seed) {
  const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  const double fx = x - x0, fy = y - y0;
  const auto s = [](double t) { return t * t * (3 - 2 * t); };
  const auto at = [&](int i, int j) { return Hash(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed); };
  const double a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
  return (a + (b - a) * s(fx)) + ((c + (d - c) * s(fx)) - (a + (b - a) * s(fx))) * s(fy);
}

inline double Turbulence(double u, double v, uint32_t seed) {
  double sum = 0, amplitude = 0.5;
  int cells = 4;
  for (int octave = 0; octave < 4; ++octave) {
    sum += amplitude * ValueNoise(u * cells, v * cells, cells, seed + uint32_t(octave) * 31u);
    amplitude *= 0.5;
    cells *= 2;
  }
  return sum;  // about 0 .. 0.94
}

inline double Clamp01(double t) { return t < 0 ? 0 : t > 1 ? 1 : t; }

// Shade from the height in the picture (v 0 top .. 1 bottom) and the lump: bright tops, grey bases.
inline Rgb CloudColour(double v, double lump) {
  const double light = Clamp01(1.0 - 0.35 * v + 0.2 * (lump - 0.45));
  const int grey = int(std::lround(150 + 105 * light));
  return Rgb{grey, grey, std::min(255, grey + 6)};
}

// A puff: round density falling to 0 at the circle's edge, broken up by noise.
inline Canvas Puff(uint32_t side, uint32_t seed) {
  Canvas c(side, side);
  for (uint32_t y = 0; y < side; ++y)
    for (uint32_t x = 0; x < side; ++x) {
      const double u = (x + 0.5) / side, v = (y + 0.5) / side;
      const double dx = u - 0.5, dy = v - 0.5;
      const double r = std::sqrt(dx * dx + dy * dy) * 2.0;  // 1 at the inscribed circle
      const double lump = Turbulence(u, v, seed);
      const double density = Clamp01((1.0 - r) * 1.6 + (lump - 0.47) * 1.2);
      const double edge = Clamp01((1.0 - r) * 4.0);  // nothing reaches the quad's border
      const double alpha = density * density * (3 - 2 * density) * edge;
      c.Set(x, y, CloudColour(v, lump), int(std::lround(alpha * 235)));
    }
  return c;
}

// An impostor: domes along the width over a base at 70% of the height.
inline Canvas Impostor(uint32_t side, uint32_t seed, int domes) {
  Canvas c(side, side);
  struct Dome {
    double x, y, r;
  };
  std::vector<Dome> list;
  for (int i = 0; i < domes; ++i) {
    const double t = (i + 0.5) / domes;
    const double r = 0.14 + 0.12 * Hash(i, 7, seed) + 0.1 * (1.0 - std::fabs(t - 0.5) * 2.0);
    list.push_back({0.12 + 0.76 * t + 0.04 * (Hash(i, 3, seed) - 0.5), 0.66 - r * 0.55, r});
  }
  for (uint32_t y = 0; y < side; ++y)
    for (uint32_t x = 0; x < side; ++x) {
      const double u = (x + 0.5) / side, v = (y + 0.5) / side;
      double inside = 0;
      for (const Dome& d : list) {
        const double dx = (u - d.x) / d.r, dy = (v - d.y) / d.r;
        inside = std::max(inside, 1.0 - std::sqrt(dx * dx + dy * dy));
      }
      const double base = Clamp01((0.72 - v) * 12.0);  // flattened underside
      const double side_fade = Clamp01(std::min(u, 1.0 - u) * 10.0) * Clamp01(v * 10.0);
      const double lump = Turbulence(u, v, seed + 101u);
      const double density = Clamp01(inside * 3.0 + (lump - 0.47) * 0.8) * base * side_fade;
      const double alpha = density * density * (3 - 2 * density);
      c.Set(x, y, CloudColour(v, lump), int(std::lround(alpha * 230)));
    }
  return c;
}

inline std::string PuffPath(int i) {
  char name[80];
  std::snprintf(name, sizeof name, "RTS/Textures/Misc/Particles/Cloud_%02d.dds", i);
  return name;
}
inline std::string ImpostorPath(int i) {
  char name[80];
  std::snprintf(name, sizeof name, "RTS/Textures/Misc/Particles/Cloud_Impostor_%02d.dds", i);
  return name;
}

// Puff i (1..6) and impostor i (1..5).
inline Canvas PuffPicture(int i) { return Puff(64, 1000u + uint32_t(i) * 17u); }
inline Canvas ImpostorPicture(int i) { return Impostor(128, 2000u + uint32_t(i) * 29u, 3 + i % 3); }

// Writes the eleven pictures under root at their game paths; false (with a message) on a failure.
inline bool WriteCloudTextures(const std::filesystem::path& root) {
  for (int i = 1; i <= 11; ++i) {
    const bool puff = i <= 6;
    const std::string name = puff ? PuffPath(i) : ImpostorPath(i - 6);
    const Canvas picture = puff ? PuffPicture(i) : ImpostorPicture(i - 6);
    if (!loadingpictures::WriteOrReport(root / name, loadingpictures::EncodeDds(picture))) return false;
  }
  return true;
}

}  // namespace cloudtextures
