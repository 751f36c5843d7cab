// The battle's order buttons in the screen interface's folder (and smaller in its low-detail
// twin): iaction_00..44 in their normal, "_disabled" and "_pushed" looks, each a steel plate with
// the order's symbol (an arrow for move, a crosshair for attack, a shovel for entrench, ...), and
// the plate of a button without an order, "Boton_No_Action".
#pragma once

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <array>
#include <functional>
#include <string>

#include "MenuPictures.h"

namespace orderbuttontextures {

using namespace windowpictures;

// Symbols are drawn on a 64-unit square scaled by k.
using Symbol = std::function<void(Picture&, Colour, float)>;

// Coordinates are in the 64-unit square and w scales with them, so with k at 0.5 a point at x 32
// lands on pixel 16. The lambda returns a signed distance, negative inside the shape, which is
// what lets other symbols join or cut shapes with min and max.
inline void Seg(Picture& p, Colour c, float k, float x0, float y0, float x1, float y1, float w) {
  p.Shape(c, [&](float x, float y) { return SegmentDist(x, y, x0 * k, y0 * k, x1 * k, y1 * k, w * k); });
}
// Taking the absolute distance to the circle and subtracting w leaves a band reaching w to each
// side of the radius: r 20 with w 3 covers radii 17 to 23.
inline void Ring(Picture& p, Colour c, float k, float cx, float cy, float r, float w) {
  p.Shape(c, [&](float x, float y) { return std::fabs(CircleDist(x, y, cx * k, cy * k, r * k)) - w * k; });
}
inline void Dot(Picture& p, Colour c, float k, float cx, float cy, float r) {
  p.Shape(c, [&](float x, float y) { return CircleDist(x, y, cx * k, cy * k, r * k); });
}
// The last BoxDist argument is not multiplied by k, so it stays at 1 for both plate sizes while
// the corners shrink.
inline void Box(Picture& p, Colour c, float k, float x0, float y0, float x1, float y1) {
  p.Shape(c, [&](float x, float y) { return BoxDist(x, y, x0 * k, y0 * k, x1 * k, y1 * k, 1.0f); });
}
inline void Tri(Picture& p, Colour c, float k, float x0, float y0, float x1, float y1, float x2, float y2) {
  p.Shape(c, [&](float x, float y) { return TriangleDist(x, y, x0 * k, y0 * k, x1 * k, y1 * k, x2 * k, y2 * k); });
}

inline void Arrow(Picture& p, Colour c, float k) {
  Seg(p, c, k, 14, 50, 40, 24, 4);
  Tri(p, c, k, 48, 16, 30, 20, 44, 34);
}
// The ring covers radii 13.5 to 18.5, and the four ticks run from 24 units out to 10 units from
// the centre, so they cross the ring and leave the middle open.
inline void Crosshair(Picture& p, Colour c, float k) {
  Ring(p, c, k, 32, 32, 16, 2.5f);
  // Only the first entry names its type: the list's element type is deduced from it, and the other
  // braces convert to it.
  for (const auto& [x0, y0, x1, y1] : {std::array<float, 4>{32, 8, 32, 22}, {32, 42, 32, 56}, {8, 32, 22, 32}, {42, 32, 56, 32}})
    Seg(p, c, k, x0, y0, x1, y1, 2.5f);
}
inline void Shovel(Picture& p, Colour c, float k) {
  Seg(p, c, k, 20, 14, 36, 38, 2.5f);
  Seg(p, c, k, 14, 18, 26, 10, 2.5f);
  Tri(p, c, k, 32, 34, 46, 54, 50, 36);
}
// lean moves the head and the upper end of the body sideways; the hip at (32, 40) and both feet
// stay put, so 6 gives a figure tilted to the right.
inline void Man(Picture& p, Colour c, float k, float lean) {
  Dot(p, c, k, 32 + lean, 14, 6);
  Seg(p, c, k, 32 + lean, 22, 32, 40, 4);
  Seg(p, c, k, 32, 40, 24, 56, 3.5f);
  Seg(p, c, k, 32, 40, 40, 56, 3.5f);
}
inline void Plane(Picture& p, Colour c, float k) {
  Seg(p, c, k, 32, 10, 32, 54, 4);
  Seg(p, c, k, 10, 28, 54, 28, 4);
  Seg(p, c, k, 22, 50, 42, 50, 3);
}
// The plane is scaled towards the top left corner, its wings ending near x 38, which frees the
// lower right for the bombs. These use the full k and climb to the right: (36, 50), (44, 46), (52,
// 42).
inline void Bombs(Picture& p, Colour c, float k, int n) {
  Plane(p, c, k * 0.7f);
  for (int i = 0; i < n; ++i) Dot(p, c, k, 36.0f + 8.0f * i, 50.0f - 4.0f * i, 3.5f);
}
inline void Ship(Picture& p, Colour c, float k) {
  Tri(p, c, k, 8, 38, 56, 38, 46, 50);
  Tri(p, c, k, 8, 38, 46, 50, 16, 50);
  Box(p, c, k, 24, 28, 40, 38);
  Seg(p, c, k, 40, 32, 54, 26, 2);
}
inline void Chute(Picture& p, Colour c, float k) {
  // The max intersects the circle with the half-plane above y 30. As y grows downwards, this keeps
  // the upper half as a canopy, and the cords start at its flat edge.
  p.Shape(c, [&](float x, float y) {
    return std::max(CircleDist(x, y, 32 * k, 30 * k, 20 * k), y - 30 * k);
  });
  Seg(p, c, k, 14, 30, 32, 50, 1.5f);
  Seg(p, c, k, 50, 30, 32, 50, 1.5f);
  Dot(p, c, k, 32, 52, 4);
}
inline void Cross(Picture& p, Colour c, float k) {
  Box(p, c, k, 26, 12, 38, 52);
  Box(p, c, k, 12, 26, 52, 38);
}
inline void Wrench(Picture& p, Colour c, float k) {
  Seg(p, c, k, 18, 46, 40, 24, 4);
  Ring(p, c, k, 44, 20, 8, 3);
}
inline void Building(Picture& p, Colour c, float k) {
  Box(p, c, k, 14, 28, 50, 54);
  Tri(p, c, k, 10, 30, 54, 30, 32, 12);
}
inline void Stop(Picture& p, Colour c, float k) { Box(p, c, k, 16, 16, 48, 48); }
inline void Flag(Picture& p, Colour c, float k) {
  Seg(p, c, k, 18, 10, 18, 56, 2.5f);
  Tri(p, c, k, 20, 12, 50, 22, 20, 32);
}
// Kind 0 is three columns with the middle one raised by 6, kind 1 an even grid, and any other kind
// a single file. In the file 3 * i + j counts 0 to 8, so y runs from 10 to about 47 in steps of
// about 4.7; dots of radius 4 therefore overlap into a bar.
inline void Formation(Picture& p, Colour c, float k, int kind) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const float x = kind == 0 ? 14.0f + 18.0f * i : kind == 1 ? 14.0f + 18.0f * i : 32.0f;
      const float y = kind == 0 ? 18.0f + 14.0f * j + (i == 1 ? -6.0f : 0.0f) : kind == 1 ? 20.0f + 12.0f * j : 10.0f + 7.0f * (3 * i + j) / 1.5f;
      Dot(p, c, k, x, y, 4);
    }
}
inline void Leaf(Picture& p, Colour c, float k) {
  // The overlap of two circles is a lens, with its tips near (20, 20) and (44, 44).
  p.Shape(c, [&](float x, float y) { return std::max(CircleDist(x, y, 24 * k, 40 * k, 20 * k), CircleDist(x, y, 40 * k, 24 * k, 20 * k)); });
}
inline void Mine(Picture& p, Colour c, float k, bool sweep) {
  Dot(p, c, k, 32, 40, 12);
  Seg(p, c, k, 32, 28, 32, 20, 2);
  if (sweep) Seg(p, c, k, 10, 54, 54, 10, 3);
}
// With hook false a diagonal stroke is laid across the gun; ids 26 and 37 differ only by it.
inline void Gun(Picture& p, Colour c, float k, bool hook) {
  Seg(p, c, k, 12, 40, 44, 24, 3.5f);
  Ring(p, c, k, 20, 46, 7, 2.5f);
  Ring(p, c, k, 48, 46, 6, 2.5f);
  if (!hook) Seg(p, c, k, 8, 8, 56, 56, 2);
}
inline void Star(Picture& p, Colour c, float k) {
  Tri(p, c, k, 32, 8, 40, 44, 24, 44);
  Tri(p, c, k, 8, 26, 56, 26, 32, 40);
  Tri(p, c, k, 18, 56, 32, 34, 40, 44);
  Tri(p, c, k, 46, 56, 32, 34, 24, 44);
}
// Any letter other than 'E' gives the magnifying glass, which is how id 41 gets it by passing 'Z'.
inline void Letter(Picture& p, Colour c, float k, char letter) {
  if (letter == 'E') {
    Seg(p, c, k, 22, 14, 22, 50, 3), Seg(p, c, k, 22, 14, 42, 14, 3), Seg(p, c, k, 22, 32, 38, 32, 3), Seg(p, c, k, 22, 50, 42, 50, 3);
  } else {  // a magnifying glass
    Ring(p, c, k, 28, 28, 12, 3), Seg(p, c, k, 37, 37, 50, 50, 4);
  }
}

// The symbol of an order id.
inline void DrawSymbol(int id, Picture& p, Colour c, float k) {
  // Shapes are painted in call order, so a mark meant to lie on top of a symbol must come after
  // it.
  switch (id) {
  case 0: Flag(p, c, k); break;
  case 1: Crosshair(p, c, k); break;
  case 2: Man(p, c, k, 6); break;
  case 3: Leaf(p, c, k); break;
  case 4: Wrench(p, c, k); break;
  case 5: Cross(p, c, k); break;
  case 6: Shovel(p, c, k); break;
  case 7: Ring(p, c, k, 32, 32, 20, 3); break;
  case 8: Formation(p, c, k, 2); break;
  case 9: Formation(p, c, k, 0); break;
  case 10: Formation(p, c, k, 1); break;
  case 11: Plane(p, c, k); break;
  case 12: Bombs(p, c, k, 1); break;
  case 13: Bombs(p, c, k, 3); break;
  case 14: Plane(p, c, k * 0.8f), Ring(p, c, k, 46, 46, 6, 2); break;
  case 15: Ship(p, c, k); break;
  case 16: Chute(p, c, k); break;
  case 17: Man(p, c, k, 0); break;
  case 18: Dot(p, c, k, 32, 18, 6), Seg(p, c, k, 32, 26, 32, 40, 4), Seg(p, c, k, 32, 40, 46, 44, 3.5f), Seg(p, c, k, 46, 44, 46, 56, 3.5f); break;
  case 19: Dot(p, c, k, 12, 40, 6), Seg(p, c, k, 18, 42, 54, 46, 4); break;
  case 20: Box(p, c, k, 18, 22, 46, 52), Box(p, c, k, 24, 14, 34, 22); break;
  case 21: Mine(p, c, k, false); break;
  case 22: Mine(p, c, k, true); break;
  // The dark mark has a fixed colour instead of c, so it stays the same in all three looks. The
  // same holds for ids 28, 33 and 34.
  case 23: Building(p, c, k), Arrow(p, C(30, 30, 30), k * 0.6f); break;
  // Ids 24 and 25 share the body and wheels; the bar stands above the body in 24 and below it in
  // 25.
  case 24: Box(p, c, k, 10, 26, 54, 44), Dot(p, c, k, 18, 48, 5), Dot(p, c, k, 46, 48, 5), Seg(p, c, k, 32, 8, 32, 22, 3); break;
  case 25: Box(p, c, k, 10, 26, 54, 44), Dot(p, c, k, 18, 48, 5), Dot(p, c, k, 46, 48, 5), Seg(p, c, k, 32, 56, 32, 46, 3); break;
  case 26: Gun(p, c, k, true); break;
  case 27: Star(p, c, k); break;
  case 28: Star(p, c, k), Seg(p, C(30, 30, 30), k, 10, 54, 54, 10, 3); break;
  case 29: Stop(p, c, k); break;
  case 30: Crosshair(p, c, k), Ring(p, c, k, 32, 32, 26, 1.5f); break;
  case 31: Tri(p, c, k, 14, 12, 50, 12, 32, 56); break;
  case 32: Arrow(p, c, k); break;
  case 33: Building(p, c, k), Seg(p, C(30, 30, 30), k, 32, 40, 56, 40, 3); break;
  case 34: Building(p, c, k), Leaf(p, C(70, 150, 50), k * 0.5f); break;
  case 37: Gun(p, c, k, false); break;
  case 38: Flag(p, c, k * 0.8f), Ring(p, c, k, 32, 32, 28, 1.5f); break;
  case 39: Tri(p, c, k, 8, 50, 28, 18, 44, 50), Tri(p, c, k, 30, 50, 44, 28, 58, 50); break;
  case 40: Dot(p, c, k, 20, 22, 5), Dot(p, c, k, 42, 30, 5), Dot(p, c, k, 28, 44, 5); break;
  case 41: Letter(p, c, k, 'Z'); break;
  case 42: Letter(p, c, k, 'E'); break;
  case 43: Crosshair(p, c, k), Tri(p, c, k, 32, 2, 26, 12, 38, 12); break;
  case 44: Ring(p, c, k, 32, 32, 14, 4), Dot(p, c, k, 32, 32, 5); break;
  // Ids 35 and 36 have no case and get this plain dot, yet their files are still written, as the
  // writer runs through every id from 0 to 44.
  default: Dot(p, c, k, 32, 32, 6); break;
  }
}

// 0 normal, 1 disabled, 2 pushed.
inline Picture Plate(int size, int look) {
  Picture p(size, size);
  const Colour base = look == 1 ? C(70, 70, 70) : look == 2 ? C(60, 72, 60) : C(96, 110, 96);
  // The pushed look reverses the light: it brightens from 0.8 at the top to 1.1 at the bottom,
  // while the others darken from 1.2 to 0.85.
  p.Each([&](int, int, float, float v, Colour& px) { px = Shade(base, look == 2 ? 0.8f + 0.3f * v : 1.2f - 0.35f * v); });
  Frame(p, 0, 0, size - 1, size - 1, 1, look == 2 ? C(20, 20, 20) : C(170, 170, 150));
  return p;
}

inline Picture OrderButton(int id, int size, int look) {
  Picture p = Plate(size, look);
  // The symbol is drawn anew for each size rather than shrunk from a larger picture: size 64 gives
  // k 1 and size 32 gives 0.5.
  const float k = float(size) / 64.0f;
  const Colour ink = look == 1 ? C(130, 130, 130) : look == 2 ? C(255, 230, 140) : C(240, 240, 225);
  DrawSymbol(id, p, ink, k);
  return p;
}

// Each folder gets 45 ids in three looks plus the empty plate, 136 files. The first failed write
// ends the run with false, and files written before it remain.
inline bool WriteOrderButtonTextures(const std::filesystem::path& root) {
  // The index is the look number that Plate and OrderButton take, so the order here must match
  // theirs.
  static const char* const kSuffix[3] = {"", "_disabled", "_pushed"};
  for (const auto& [folder, size] : {std::pair<const char*, int>{"Screen Interface", 64},
                                     std::pair<const char*, int>{"Screen Interface_Low", 32}}) {
    const std::filesystem::path dir = root / "RTS/Textures/Interface" / folder;
    auto write = [&](const std::string& name, const Picture& picture) { return WritePictureDds(dir / (name + ".dds"), picture); };
    for (int id = 0; id <= 44; ++id)
      for (int look = 0; look < 3; ++look) {
        char name[32];
        std::snprintf(name, sizeof name, "iaction_%02d%s", id, kSuffix[look]);
        if (!write(name, OrderButton(id, size, look))) return false;
      }
    // The button without an order is the disabled plate with no symbol, and it has no variants for
    // the other looks.
    if (!write("Boton_No_Action", Plate(size, 1))) return false;
  }
  return true;
}

}  // namespace orderbuttontextures
