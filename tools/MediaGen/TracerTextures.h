// The gunfire streak picture: four rows, one per streak kind (rifle, machine gun, anti-aircraft,
// heavy gun), each a bright white core along the row's middle with a coloured glow falling off
// across it. Along the row (u from tail 0 to head 1) the streak brightens towards a round-ended
// head. 32-bit TGA with alpha; a function of the texel's place only, so the bytes never change.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "LoadingPictures.h"

namespace tracertextures {

inline constexpr const char* kStreakPicture = "Rafagas.tga";
inline constexpr uint32_t kWidth = 128;
inline constexpr uint32_t kRowHeight = 32;
inline constexpr uint32_t kKinds = 4;

struct Glow {
  float r, g, b;
};
// The colour of each kind's glow; the core is white for all.
inline constexpr Glow kGlow[kKinds] = {
    {1.00f, 0.85f, 0.40f}, {1.00f, 0.60f, 0.20f}, {1.00f, 0.35f, 0.25f}, {0.85f, 0.90f, 1.00f}};

inline float Clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

// Intensity across the row: d is the distance from the middle, 0 at the core, 1 at the row's edge.
inline float CoreAcross(float d) { return std::exp(-d * d * 24.0f); }
inline float GlowAcross(float d) {
  const float g = std::exp(-d * d * 5.0f);
  // Nothing at the edge, so neighbouring rows never bleed into each other.
  return g * Clamp01((1.0f - d) * 4.0f);
}
// Along the row: a soft start at the tail, full at the head, a rounded end in the last texels.
inline float Along(float u) {
  const float rise = 0.55f + 0.45f * u;
  const float end = Clamp01((1.0f - u) * 24.0f);
  const float start = Clamp01(u * 10.0f);
  return rise * std::sqrt(end) * start;
}

inline loadingpictures::Canvas Streaks() {
  loadingpictures::Canvas c(kWidth, kRowHeight * kKinds);
  for (uint32_t kind = 0; kind < kKinds; ++kind) {
    const Glow glow = kGlow[kind];
    for (uint32_t y = 0; y < kRowHeight; ++y) {
      const float v = (float(y) + 0.5f) / float(kRowHeight);
      const float d = std::fabs(v - 0.5f) * 2.0f;
      for (uint32_t x = 0; x < kWidth; ++x) {
        const float u = (float(x) + 0.5f) / float(kWidth);
        const float along = Along(u);
        // The colour is the glow's, whitening into the core; the alpha carries the shape, so a
        // faint edge tints what lies behind rather than darkening it.
        const float white = CoreAcross(d);
        const float r = Clamp01(glow.r + (1.0f - glow.r) * white);
        const float g = Clamp01(glow.g + (1.0f - glow.g) * white);
        const float b = Clamp01(glow.b + (1.0f - glow.b) * white);
        const float a = Clamp01((white + GlowAcross(d) * 0.7f) * along);
        c.Set(x, kind * kRowHeight + y, {int(r * 255.0f + 0.5f), int(g * 255.0f + 0.5f), int(b * 255.0f + 0.5f)},
              int(a * 255.0f + 0.5f));
      }
    }
  }
  return c;
}

inline bool WriteTracerTextures(const std::filesystem::path& root) {
  return loadingpictures::WriteOrReport(root / "RTS" / "Textures" / "Misc" / "Traces" / kStreakPicture,
                                        loadingpictures::EncodeTga(Streaks()));
}

}  // namespace tracertextures
