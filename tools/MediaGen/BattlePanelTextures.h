// The pictures of the battle HUD's small panels: the game-speed buttons (plain and pushed), the
// start button, the two side-strength bars, the minimap's vision cone and the roster's bars.
// Small, uncompressed and always the same bytes.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "LoadingPictures.h"

namespace battlepaneltextures {

using loadingpictures::Canvas;
using loadingpictures::Mix;
using loadingpictures::Rgb;

// Marks of the speed buttons: 0 pause (two bars), 1 half (a small triangle), 2 normal (one
// triangle), 3 double (two), 4 quadruple (two and a bar).
inline bool SpeedMark(int kind, int x, int y) {
  auto triangle = [](int x, int y, int left, int width) {
    const int dx = x - left;
    return dx >= 0 && dx < width && std::abs(y - 32) * 2 <= width - dx;
  };
  switch (kind) {
    case 0: return y >= 18 && y <= 46 && ((x >= 20 && x <= 27) || (x >= 36 && x <= 43));
    case 1: return triangle(x, y, 24, 16);
    case 2: return triangle(x, y, 20, 26);
    case 3: return triangle(x, y, 12, 20) || triangle(x, y, 32, 20);
    default: return triangle(x, y, 8, 18) || triangle(x, y, 26, 18) || (x >= 46 && x <= 52 && y >= 22 && y <= 42);
  }
}

// A rounded button with its mark; pushed, the face is darker with an amber rim and the mark lit.
inline Canvas SpeedButton(int kind, bool pushed) {
  Canvas c(64, 64);
  const Rgb face = pushed ? Rgb{70, 62, 40} : Rgb{118, 110, 86};
  const Rgb rim = pushed ? Rgb{240, 180, 60} : Rgb{190, 180, 150};
  const Rgb mark = pushed ? Rgb{255, 230, 150} : Rgb{30, 30, 26};
  for (uint32_t y = 0; y < c.height; ++y)
    for (uint32_t x = 0; x < c.width; ++x) {
      const int dx = std::abs(int(x) * 2 - 63), dy = std::abs(int(y) * 2 - 63);
      const bool corner = dx > 50 && dy > 50 && (dx - 50) * (dx - 50) + (dy - 50) * (dy - 50) > 13 * 13;
      if (corner) {
        c.Set(x, y, Rgb{0, 0, 0}, 0);
        continue;
      }
      const bool edge = dx > 56 || dy > 56;
      const Rgb shade = Mix(face, Rgb{0, 0, 0}, float(y) / 200.0f);
      c.Set(x, y, SpeedMark(kind, int(x), int(y)) ? mark : edge ? rim : shade);
    }
  return c;
}

// A wide green plate with a light play mark and rim.
inline Canvas StartButton() {
  Canvas c(128, 64);
  for (uint32_t y = 0; y < c.height; ++y)
    for (uint32_t x = 0; x < c.width; ++x) {
      const uint32_t edge = std::min(std::min(x, y), std::min(c.width - 1 - x, c.height - 1 - y));
      const int dx = int(x) - 50;
      const bool play = dx >= 0 && dx < 30 && std::abs(int(y) - 32) * 2 <= 30 - dx;
      const Rgb face = Mix(Rgb{60, 150, 70}, Rgb{30, 90, 40}, float(y) / float(c.height));
      c.Set(x, y, play ? Rgb{235, 245, 225} : edge < 3 ? Rgb{200, 220, 180} : face);
    }
  return c;
}

// A light bar the panel tints with each side's colour: ground bars brushed across, air bars with
// fine diagonal lines.
inline Canvas StrengthBar(bool air) {
  Canvas c(128, 32);
  for (uint32_t y = 0; y < c.height; ++y)
    for (uint32_t x = 0; x < c.width; ++x) {
      const float band = 1.0f - std::fabs(float(y) - 15.5f) / 16.0f;
      int v = 150 + int(band * 90.0f);
      if (air && (x + y) % 8 < 2) v -= 40;
      if (!air && y % 4 == 0) v -= 18;
      c.Set(x, y, Rgb{v, v, v});
    }
  return c;
}

// The vision cone: white, most opaque at its apex (the bottom centre) and fading to its far edge.
inline Canvas VisionCone() {
  Canvas c(64, 64);
  for (uint32_t y = 0; y < c.height; ++y)
    for (uint32_t x = 0; x < c.width; ++x) {
      const float t = float(y) / float(c.height - 1);  // 0 far edge, 1 apex
      const int alpha = int(40.0f + 120.0f * t);
      c.Set(x, y, Rgb{255, 255, 235}, alpha);
    }
  return c;
}

// The binoculars view laid over the whole screen: two overlapping round lenses seen through,
// black around them, a soft dark rim at their edge and a thin range scale across the middle.
// The picture is 4:3, as the screen it is stretched over.
inline Canvas Binoculars() {
  Canvas c(256, 192);
  const float r = 78.0f, cy = 96.0f, lx = 82.0f, rx = 174.0f;
  for (uint32_t y = 0; y < c.height; ++y)
    for (uint32_t x = 0; x < c.width; ++x) {
      const float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
      const float dl = std::hypot(fx - lx, fy - cy), dr = std::hypot(fx - rx, fy - cy);
      const float inside = r - std::min(dl, dr);  // > 0 inside a lens
      int alpha = 255;
      if (inside > 0.0f) alpha = inside >= 10.0f ? 0 : int(255.0f * (1.0f - inside / 10.0f));
      Rgb colour{0, 0, 0};
      // The scale: a level line with ticks every 8 texels in the middle of the view.
      const bool level = y == 96 && x > 96 && x < 160;
      const bool tick = x % 8 == 0 && x > 96 && x < 160 && y >= 92 && y <= 100;
      const bool upright = x == 128 && y > 80 && y < 112;
      if (inside > 12.0f && (level || tick || upright)) colour = Rgb{20, 30, 20}, alpha = 200;
      c.Set(x, y, colour, alpha);
    }
  return c;
}

inline Canvas FlatBar(Rgb colour) {
  Canvas c(32, 8);
  for (uint32_t y = 0; y < c.height; ++y)
    for (uint32_t x = 0; x < c.width; ++x) c.Set(x, y, Mix(colour, Rgb{0, 0, 0}, float(y) / 24.0f));
  return c;
}

inline bool WriteBattlePanelTextures(const std::filesystem::path& root) {
  struct Item {
    std::string path;
    std::vector<uint8_t> bytes;
  };
  const std::string folder = "RTS/Textures/Interface/Screen Interface/";
  std::vector<Item> items;
  const char* speeds[5] = {"CTx0,5", "CTx0", "CTx1", "CTx2", "CTx4"};
  for (int i = 0; i < 5; ++i) {
    items.push_back({folder + speeds[i] + ".dds", loadingpictures::EncodeDds(SpeedButton(i, false))});
    items.push_back({folder + speeds[i] + "_pushed.dds", loadingpictures::EncodeDds(SpeedButton(i, true))});
  }
  items.push_back({folder + "Boton_Start.dds", loadingpictures::EncodeDds(StartButton())});
  items.push_back({folder + "PotencialVehicles.dds", loadingpictures::EncodeDds(StrengthBar(false))});
  items.push_back({folder + "PotencialAircraft.dds", loadingpictures::EncodeDds(StrengthBar(true))});
  items.push_back({folder + "conoVision.tga", loadingpictures::EncodeTga(VisionCone())});
  for (const char* binocularsFolder : {"RTS/Textures/Interface/Screen Interface/", "RTS/Textures/Interface/Screen Interface_Low/"})
    items.push_back({std::string(binocularsFolder) + "prismaticos.dds", loadingpictures::EncodeDds(Binoculars())});
  const struct {
    const char* name;
    Rgb colour;
  } bars[] = {{"white", {235, 235, 235}}, {"black", {16, 16, 16}}, {"blue", {60, 110, 220}},
              {"green", {60, 190, 70}},   {"orange", {235, 140, 40}}};
  for (const auto& bar : bars)
    items.push_back({folder + "barMSUI_" + bar.name + ".dds", loadingpictures::EncodeDds(FlatBar(bar.colour))});
  for (const Item& item : items)
    if (!loadingpictures::WriteOrReport(root / item.path, item.bytes)) return false;
  return true;
}

}  // namespace battlepaneltextures
