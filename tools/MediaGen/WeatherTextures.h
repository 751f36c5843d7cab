// The weather's texture strips: rain streaks and snow flakes, four cells side by side, white with
// the shape in alpha. Both are drawn additively, so the edges fade to nothing.
#pragma once

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "LoadingPictures.h"

namespace weathertextures {

using loadingpictures::Canvas;
using loadingpictures::Rgb;

constexpr int kCells = 4;

// Cells of 16 x 64: a thin vertical streak, brightest a little below its middle, each cell a
// different width and fall-off so neighbouring drops differ.
inline Canvas RainStrip() {
  const int cw = 16, h = 64;
  Canvas c(cw * kCells, h);
  for (int cell = 0; cell < kCells; ++cell) {
    const float halfWidth = 0.55f + 0.1f * float(cell);
    const float peak = 0.55f + 0.05f * float(cell % 2);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < cw; ++x) {
        const float u = (float(x) + 0.5f) / cw * 2.0f - 1.0f;
        const float v = (float(y) + 0.5f) / h;
        const float across = std::fmax(0.0f, 1.0f - std::fabs(u) / halfWidth);
        const float along = v < peak ? v / peak : (1.0f - v) / (1.0f - peak);
        const float a = std::sqrt(across) * std::pow(std::fmax(along, 0.0f), 0.5f);
        c.Set(uint32_t(cell * cw + x), uint32_t(y), Rgb{205, 220, 240}, int(std::lround(a * 255.0f)));
      }
  }
  return c;
}

// Cells of 32 x 32: a soft round flake, a flake with six arms, a small dense one and a loose one.
inline Canvas SnowStrip() {
  const int s = 32;
  Canvas c(s * kCells, s);
  for (int cell = 0; cell < kCells; ++cell)
    for (int y = 0; y < s; ++y)
      for (int x = 0; x < s; ++x) {
        const float dx = (float(x) + 0.5f) / s * 2.0f - 1.0f;
        const float dy = (float(y) + 0.5f) / s * 2.0f - 1.0f;
        const float r = std::sqrt(dx * dx + dy * dy);
        const float angle = std::atan2(dy, dx);
        float a = 0.0f;
        switch (cell) {
          case 0: a = std::fmax(0.0f, 1.0f - r / 0.8f); break;
          case 1: {
            const float arms = std::pow(std::fabs(std::cos(3.0f * angle)), 8.0f);
            a = std::fmax(0.0f, 1.0f - r / 0.9f) * (0.35f + 0.65f * arms);
            break;
          }
          case 2: a = std::fmax(0.0f, 1.0f - r / 0.5f); break;
          default: {
            const float lobes = 0.75f + 0.25f * std::cos(5.0f * angle);
            a = std::fmax(0.0f, 1.0f - r / (0.85f * lobes));
            break;
          }
        }
        a = std::fmin(1.0f, a * 1.4f);
        c.Set(uint32_t(cell * s + x), uint32_t(y), Rgb{250, 250, 255}, int(std::lround(a * 255.0f)));
      }
  return c;
}

// Writes both strips under root at their game paths; false (with a message) on a failure.
inline bool WriteWeatherTextures(const std::filesystem::path& root) {
  struct Item {
    const char* path;
    Canvas picture;
  };
  const Item items[] = {
      {"RTS/Textures/Misc/Weather/RainStreaks.tga", RainStrip()},
      {"RTS/Textures/Misc/Weather/SnowFlakes.tga", SnowStrip()},
  };
  for (const Item& item : items)
    if (!loadingpictures::WriteOrReport(root / item.path, loadingpictures::EncodeTga(item.picture))) return false;
  return true;
}

}  // namespace weathertextures
