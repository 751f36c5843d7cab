// The far landscape's detail pictures, one per environment: "TerrTex_Detail_LS_<environment>.jpg"
// under RTS/Textures/Misc/Detail/, JPEG files the terrain lays, repeating, over the far ground
// beyond the battle map. Soft mottling around mid-grey (the terrain doubles the picture and blends
// it by half, so mid-grey leaves the ground as it is), tinted a little per environment, from a
// fixed seed: the same bytes every run.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "LoadingPictures.h"

namespace landscapedetail {

struct Environment {
  const char* name;
  int r, g, b;  // tint around mid-grey
};

inline const Environment kEnvironments[] = {
    {"Humid", -6, 6, -6},       {"Desert", 10, 4, -10}, {"Jungle", -8, 10, -8},
    {"Mediterranean", 6, 4, -6}, {"Snowy", 8, 8, 12},
};

constexpr int kSide = 256;

// Value noise on a wrapping lattice of `cells` per side, smoothly interpolated: -1..1.
inline double Noise(uint32_t seed, int cells, double x, double y) {
  auto lattice = [&](int i, int j) {
    uint32_t h = seed ^ uint32_t((i % cells + cells) % cells) * 73856093u ^ uint32_t((j % cells + cells) % cells) * 19349663u;
    h ^= h >> 13, h *= 0x5bd1e995u, h ^= h >> 15;
    return double(h & 0xFFFF) / 32767.5 - 1.0;
  };
  const double fx = x * cells, fy = y * cells;
  const int i = int(std::floor(fx)), j = int(std::floor(fy));
  const double tx = fx - i, ty = fy - j;
  const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
  const double a = lattice(i, j) + (lattice(i + 1, j) - lattice(i, j)) * sx;
  const double b = lattice(i, j + 1) + (lattice(i + 1, j + 1) - lattice(i, j + 1)) * sx;
  return a + (b - a) * sy;
}

// R, G, B bytes, rows top first; the picture tiles without a seam.
inline std::vector<uint8_t> Picture(const Environment& e, uint32_t seed) {
  std::vector<uint8_t> rgb(size_t(kSide) * kSide * 3);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const double u = double(x) / kSide, v = double(y) / kSide;
      const double n = 0.55 * Noise(seed, 4, u, v) + 0.3 * Noise(seed + 1, 16, u, v) + 0.15 * Noise(seed + 2, 64, u, v);
      const int grey = int(std::lround(128 + 40 * n));
      auto clamp = [](int c) { return uint8_t(c < 0 ? 0 : c > 255 ? 255 : c); };
      uint8_t* p = &rgb[(size_t(y) * kSide + x) * 3];
      p[0] = clamp(grey + e.r), p[1] = clamp(grey + e.g), p[2] = clamp(grey + e.b);
    }
  return rgb;
}

inline std::vector<uint8_t> EncodeJpeg(const std::vector<uint8_t>& rgb, int side, int quality) {
  std::vector<uint8_t> out;
  stbi_write_jpg_to_func(
      [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<uint8_t>*>(context);
        bytes->insert(bytes->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      },
      &out, side, side, 3, rgb.data(), quality);
  return out;
}

// Writes the pictures under root at their game paths; false (with a message) on a failure.
inline bool WriteLandScapeDetails(const std::filesystem::path& root) {
  uint32_t seed = 0x1A5D5C0Eu;
  for (const Environment& e : kEnvironments) {
    const std::filesystem::path path =
        root / "RTS/Textures/Misc/Detail" / (std::string("TerrTex_Detail_LS_") + e.name + ".jpg");
    const std::vector<uint8_t> jpeg = EncodeJpeg(Picture(e, seed), kSide, 90);
    seed += 7919;
    if (jpeg.empty() || !loadingpictures::WriteBytes(path, jpeg)) {
      std::fprintf(stderr, "zrhab-mediagen: %s: cannot write\n", path.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace landscapedetail
