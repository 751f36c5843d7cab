// The textures the renderer keeps for every scene: the error texture shown in place of one that
// does not load, the neutral normal and specular maps of meshes that bring none, and the fonts'
// tool-tip box. Small, uncompressed and always the same bytes.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "LoadingPictures.h"

namespace defaulttextures {

using loadingpictures::Canvas;
using loadingpictures::Rgb;

// Magenta and black squares: impossible to take for a real surface.
inline Canvas ErrorPicture() {
  Canvas c(32, 32);
  for (uint32_t y = 0; y < c.height; ++y)
    for (uint32_t x = 0; x < c.width; ++x) c.Set(x, y, (x / 8 + y / 8) % 2 ? Rgb{0, 0, 0} : Rgb{255, 0, 255});
  return c;
}

inline Canvas Flat(Rgb colour) {
  Canvas c(8, 8);
  for (uint32_t y = 0; y < c.height; ++y)
    for (uint32_t x = 0; x < c.width; ++x) c.Set(x, y, colour);
  return c;
}

// The tool-tip box the glyph fonts draw behind their tips: a dark, slightly see-through panel
// with a light rim.
inline Canvas TooltipBox() {
  Canvas c(32, 32);
  for (uint32_t y = 0; y < c.height; ++y)
    for (uint32_t x = 0; x < c.width; ++x) {
      const bool rim = x == 0 || y == 0 || x == c.width - 1 || y == c.height - 1;
      c.Set(x, y, rim ? Rgb{200, 190, 150} : Rgb{28, 30, 34}, rim ? 255 : 220);
    }
  return c;
}

// Writes the textures under root at their game paths; false (with a message) on a failure.
inline bool WriteDefaultTextures(const std::filesystem::path& root) {
  struct Item {
    const char* path;
    std::vector<uint8_t> bytes;
  };
  const Item items[] = {
      {"KorvexSys/error.tga", loadingpictures::EncodeTga(ErrorPicture())},
      // The tangent-space normal straight out of the surface.
      {"RTS/Textures/Misc/Misc/default_n.dds", loadingpictures::EncodeDds(Flat({128, 128, 255}))},
      // White: the material's own specular colour and power stand unchanged.
      {"RTS/Textures/Misc/Misc/default_s.dds", loadingpictures::EncodeDds(Flat({255, 255, 255}))},
      {"MAN/Textures/Interface/Screen Interface/Window/caja_tooltip.dds", loadingpictures::EncodeDds(TooltipBox())},
  };
  for (const Item& item : items)
    if (!loadingpictures::WriteOrReport(root / item.path, item.bytes)) return false;
  return true;
}

}  // namespace defaulttextures
