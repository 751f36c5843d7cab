// The battle's pause box: its window and the pushed and unpushed yes and no buttons. Small,
// uncompressed and always the same bytes.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "LoadingPictures.h"

namespace pauseboxtextures {

using loadingpictures::Canvas;
using loadingpictures::Mix;
using loadingpictures::Rgb;

// A dark panel with a bevelled light rim, a little see-through.
inline Canvas Window() {
  Canvas c(256, 128);
  for (uint32_t y = 0; y < c.height; ++y)
    for (uint32_t x = 0; x < c.width; ++x) {
      const uint32_t edge = std::min(std::min(x, y), std::min(c.width - 1 - x, c.height - 1 - y));
      const Rgb inside = Mix(Rgb{40, 44, 38}, Rgb{24, 26, 22}, float(y) / float(c.height));
      const Rgb colour = edge < 2 ? Rgb{190, 178, 130} : edge < 4 ? Rgb{90, 84, 60} : inside;
      c.Set(x, y, colour, edge < 4 ? 255 : 225);
    }
  return c;
}

// A round-cornered button in its colour with a mark: a tick for yes, a cross for no. Pushed, it
// is darker and its mark sits one pixel lower.
inline Canvas Button(Rgb colour, bool yes, bool pushed) {
  Canvas c(64, 64);
  const Rgb face = pushed ? Mix(colour, Rgb{0, 0, 0}, 0.35f) : colour;
  const int drop = pushed ? 2 : 0;
  for (uint32_t y = 0; y < c.height; ++y)
    for (uint32_t x = 0; x < c.width; ++x) {
      const int dx = std::abs(int(x) * 2 - 63), dy = std::abs(int(y) * 2 - 63);
      const bool corner = dx > 48 && dy > 48 && (dx - 48) * (dx - 48) + (dy - 48) * (dy - 48) > 15 * 15;
      if (corner) {
        c.Set(x, y, Rgb{0, 0, 0}, 0);
        continue;
      }
      const int mx = int(x), my = int(y) - drop;
      bool mark;
      if (yes) {
        mark = (mx >= 16 && mx <= 28 && std::abs(my - (mx + 14)) <= 3) ||
               (mx >= 26 && mx <= 48 && std::abs(my - (70 - mx)) <= 3);
      } else {
        mark = mx >= 18 && mx <= 46 && my >= 18 && my <= 46 && (std::abs(mx - my) <= 3 || std::abs(mx + my - 64) <= 3);
      }
      const bool rim = dx > 58 || dy > 58;
      c.Set(x, y, mark ? Rgb{240, 240, 230} : rim ? Mix(face, Rgb{255, 255, 255}, 0.3f) : face);
    }
  return c;
}

inline bool WritePauseBoxTextures(const std::filesystem::path& root) {
  struct Item {
    const char* path;
    std::vector<uint8_t> bytes;
  };
  const Rgb green{52, 120, 60}, red{140, 48, 40};
  const Item items[] = {
      {"RTS/Textures/Interface/Screen Interface/Ventana_Exit.dds", loadingpictures::EncodeDds(Window())},
      {"RTS/Textures/Interface/Screen Interface/Boton_YES.dds", loadingpictures::EncodeDds(Button(green, true, false))},
      {"RTS/Textures/Interface/Screen Interface/Boton_YES_pushed.dds",
       loadingpictures::EncodeDds(Button(green, true, true))},
      {"RTS/Textures/Interface/Screen Interface/Boton_NO.dds", loadingpictures::EncodeDds(Button(red, false, false))},
      {"RTS/Textures/Interface/Screen Interface/Boton_NO_pushed.dds", loadingpictures::EncodeDds(Button(red, false, true))},
  };
  for (const Item& item : items)
    if (!loadingpictures::WriteOrReport(root / item.path, item.bytes)) return false;
  return true;
}

}  // namespace pauseboxtextures
