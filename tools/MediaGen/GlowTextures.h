// The sun flare's four sprites: a soft disc, the sun's glow with its rays, a thin ring and a long
// horizontal streak. They are drawn additively and tinted per sprite, so they are grey-white with
// black edges (a sprite clipped at the screen border shows no square), opaque alpha.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "LoadingPictures.h"

namespace glowtextures {

using loadingpictures::Canvas;
using loadingpictures::Rgb;

constexpr uint32_t kSide = 128;

// f(dx, dy) in -1..1 from the centre gives the brightness 0..1; faded to 0 at the edge circle.
template <class F>
inline Canvas GlowPicture(F brightness) {
  Canvas c(kSide, kSide);
  for (uint32_t y = 0; y < kSide; ++y)
    for (uint32_t x = 0; x < kSide; ++x) {
      const double dx = (x + 0.5) / kSide * 2.0 - 1.0;
      const double dy = (y + 0.5) / kSide * 2.0 - 1.0;
      const double r = std::sqrt(dx * dx + dy * dy);
      const double edge = std::clamp((1.0 - r) / 0.08, 0.0, 1.0);
      const double v = std::clamp(brightness(dx, dy, r), 0.0, 1.0) * edge;
      const int level = int(std::lround(255.0 * v));
      c.Set(x, y, Rgb{level, level, level});
    }
  return c;
}

inline Canvas SoftDisc() {
  return GlowPicture([](double, double, double r) {
    const double t = std::clamp(1.0 - r, 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
  });
}

inline Canvas SunGlow() {
  return GlowPicture([](double dx, double dy, double r) {
    const double core = std::exp(-r * r / 0.01);
    const double halo = 0.55 * std::pow(std::clamp(1.0 - r, 0.0, 1.0), 2.5);
    const double angle = std::atan2(dy, dx);
    // Twelve rays, narrow and fading outwards.
    const double rays = 0.35 * std::pow(std::fabs(std::cos(6.0 * angle)), 24.0) * std::clamp(1.0 - r, 0.0, 1.0);
    return core + halo + rays;
  });
}

inline Canvas Ring() {
  return GlowPicture([](double, double, double r) {
    const double d = (r - 0.72) / 0.09;
    return std::exp(-d * d) + 0.12 * std::clamp(1.0 - r, 0.0, 1.0);
  });
}

inline Canvas Streak() {
  return GlowPicture([](double dx, double dy, double) {
    const double across = std::exp(-dy * dy / 0.004);
    const double along = std::pow(std::clamp(1.0 - std::fabs(dx), 0.0, 1.0), 1.5);
    return across * along + 0.25 * std::exp(-(dx * dx + dy * dy) / 0.03);
  });
}

// Writes Glow00..Glow03 under root at their game paths; false (with a message) on a failure.
inline bool WriteGlowTextures(const std::filesystem::path& root) {
  struct Item {
    const char* path;
    Canvas picture;
  };
  const Item items[] = {
      {"RTS/Textures/Misc/Glows/Glow00.tga", SoftDisc()},
      {"RTS/Textures/Misc/Glows/Glow01.tga", SunGlow()},
      {"RTS/Textures/Misc/Glows/Glow02.tga", Ring()},
      {"RTS/Textures/Misc/Glows/Glow03.tga", Streak()},
  };
  for (const Item& item : items)
    if (!loadingpictures::WriteOrReport(root / item.path, loadingpictures::EncodeTga(item.picture))) return false;
  return true;
}

}  // namespace glowtextures
