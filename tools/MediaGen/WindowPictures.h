// The pictures of the campaign's windows: the widget textures of the window folder and the
// materials of the window frame models (wood, steel, brass, rivets). Painted with antialiased
// shapes over value noise, each from a fixed seed, so the same build gives the same bytes.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "LoadingPictures.h"

namespace windowpictures {

using loadingpictures::Rgb;

constexpr float kPi = 3.14159265358979f;

// The folder the window widgets and frame models read their textures from.
constexpr const char* kTextureFolder = "MAN/Textures/Interface/Screen Interface/Window";

struct Colour {
  float r, g, b, a;
};

inline Colour C(int r, int g, int b, int a = 255) { return {float(r), float(g), float(b), float(a)}; }
inline Colour Lerp(Colour x, Colour y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
inline Colour Shade(Colour c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
inline Colour Grey(Colour c) {
  const float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
  return {l, l, l, c.a};
}
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Coverage of a pixel by a shape whose signed distance (pixels, negative inside) is d.
inline float Cover(float d) { return Clamp01(0.5f - d); }

// A picture in floating point, top row first; (u, v) in 0..1 across it.
struct Picture {
  int w, h;
  std::vector<Colour> px;
  Picture(int width, int height, Colour fill = C(0, 0, 0, 0)) : w(width), h(height), px(size_t(width) * height, fill) {}
  Colour& At(int x, int y) { return px[size_t(y) * w + x]; }
  const Colour& At(int x, int y) const { return px[size_t(y) * w + x]; }
  // Paints colour over the pixel with the given coverage (alpha blending, alpha kept as union).
  void Over(int x, int y, Colour c, float cover) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    const float a = Clamp01(cover * c.a / 255.0f);
    if (a <= 0.0f) return;
    Colour& d = At(x, y);
    const float da = d.a / 255.0f;
    const float oa = a + da * (1.0f - a);
    auto mix = [&](float s, float t) { return oa > 0.0f ? (s * a + t * da * (1.0f - a)) / oa : 0.0f; };
    d = {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), oa * 255.0f};
  }
  template <class F>
  void Each(F f) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) f(x, y, (x + 0.5f) / w, (y + 0.5f) / h, At(x, y));
  }
  // Paints colour where dist(px, py) (pixel centre, pixels) is negative, antialiased.
  template <class D>
  void Shape(Colour c, D dist) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const float cover = Cover(dist(x + 0.5f, y + 0.5f));
        if (cover > 0.0f) Over(x, y, c, cover);
      }
  }
  loadingpictures::Canvas ToCanvas() const {
    loadingpictures::Canvas canvas{static_cast<uint32_t>(w), static_cast<uint32_t>(h)};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const Colour& c = At(x, y);
        canvas.Set(uint32_t(x), uint32_t(y), Rgb{int(std::lround(c.r)), int(std::lround(c.g)), int(std::lround(c.b))},
                   int(std::lround(c.a)));
      }
    return canvas;
  }
};

// The picture as an uncompressed DDS at the path; false, with a message, when it cannot be written.
inline bool WritePictureDds(const std::filesystem::path& path, const Picture& picture) {
  return loadingpictures::WriteOrReport(path, loadingpictures::EncodeDds(picture.ToCanvas()));
}

// ---- Noise

inline uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
inline float Random(uint32_t x, uint32_t y, uint32_t seed) { return float(Hash(x, y, seed) & 0xFFFFFF) / 16777215.0f; }

// Smooth value noise on a lattice of the given cell size (pixels), wrapping every `period` cells.
inline float ValueNoise(float x, float y, float cell, uint32_t seed, int period = 64) {
  const float fx = x / cell, fy = y / cell;
  const int ix = int(std::floor(fx)), iy = int(std::floor(fy));
  float tx = fx - float(ix), ty = fy - float(iy);
  tx = tx * tx * (3 - 2 * tx), ty = ty * ty * (3 - 2 * ty);
  auto at = [&](int i, int j) {
    return Random(uint32_t(((i % period) + period) % period), uint32_t(((j % period) + period) % period), seed);
  };
  const float top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * tx;
  const float low = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * tx;
  return top + (low - top) * ty;
}

// ---- Distances (pixels; negative inside)

inline float BoxDist(float x, float y, float x0, float y0, float x1, float y1, float radius = 0.0f) {
  const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
  const float hx = (x1 - x0) * 0.5f - radius, hy = (y1 - y0) * 0.5f - radius;
  const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}
inline float CircleDist(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
inline float SegmentDist(float x, float y, float ax, float ay, float bx, float by, float halfWidth) {
  const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  const float t = Clamp01((px * dx + py * dy) / std::max(1e-6f, dx * dx + dy * dy));
  return std::hypot(px - dx * t, py - dy * t) - halfWidth;
}
// A triangle (corners in any order).
inline float TriangleDist(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
  auto edge = [&](float x0, float y0, float x1, float y1) {
    const float ex = x1 - x0, ey = y1 - y0, len = std::max(1e-6f, std::hypot(ex, ey));
    return ((x - x0) * ey - (y - y0) * ex) / len;
  };
  const float orient = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax) > 0 ? 1.0f : -1.0f;
  return std::max({edge(ax, ay, bx, by) * orient, edge(bx, by, cx, cy) * orient, edge(cx, cy, ax, ay) * orient});
}
// A five-pointed star centred at (cx, cy) of outer radius r.
inline float StarDist(float x, float y, float cx, float cy, float r) {
  float best = 1e9f;
  for (int i = 0; i < 5; ++i) {
    const float a0 = -kPi / 2 + i * 2 * kPi / 5, a1 = a0 + 2 * kPi / 5, am = a0 + kPi / 5;
    const float ri = r * 0.42f;
    best = std::min(best, TriangleDist(x, y, cx, cy, cx + r * std::cos(a0), cy + r * std::sin(a0), cx + ri * std::cos(am),
                                       cy + ri * std::sin(am)));
    best = std::min(best, TriangleDist(x, y, cx, cy, cx + ri * std::cos(am), cy + ri * std::sin(am),
                                       cx + r * std::cos(a1), cy + r * std::sin(a1)));
  }
  return best;
}

// ---- Materials

const Colour kWood = C(122, 80, 44), kWoodDark = C(78, 48, 24), kWoodLight = C(160, 112, 64);
const Colour kSteel = C(138, 140, 136), kSteelDark = C(70, 72, 70), kSteelLight = C(205, 206, 200);
const Colour kBrass = C(184, 150, 78), kBrassDark = C(110, 84, 36), kBrassLight = C(236, 214, 140);
const Colour kParchment = C(226, 208, 164), kParchmentDark = C(176, 150, 104);
const Colour kPanel = C(150, 112, 72);

// Planks of wood along x: grain lines bent by noise, a few knots, dark joints between planks.
inline void PaintWood(Picture& p, uint32_t seed, Colour base = kWood, float planks = 2.0f, bool knots = true) {
  const float ph = float(p.h) / planks;
  p.Each([&](int x, int y, float, float, Colour& c) {
    const int plank = int(float(y) / ph);
    const uint32_t s = seed * 31u + uint32_t(plank);
    const float bend = ValueNoise(float(x), float(y), 16.0f, s) * 6.0f;
    const float grain = 0.5f + 0.5f * std::sin((float(y) + bend) * 1.7f + Random(uint32_t(plank), 0, s) * 6.0f);
    const float fibre = ValueNoise(float(x) * 0.25f, float(y) * 3.0f, 2.0f, s + 7u);
    float t = 0.35f * grain + 0.35f * fibre + 0.3f * ValueNoise(float(x), float(y), 10.0f, s + 3u);
    Colour col = Lerp(Shade(base, 0.78f), Shade(base, 1.18f), t);
    const float inPlank = std::fmod(float(y), ph);
    if (planks > 1.0f && (inPlank < 1.0f || inPlank > ph - 1.0f)) col = Shade(base, 0.45f);
    c = col;
  });
  if (!knots) return;
  for (int k = 0; k < 2; ++k) {
    const float kx = Random(uint32_t(k), 1, seed) * p.w, ky = Random(uint32_t(k), 2, seed) * p.h;
    const float r = 1.5f + Random(uint32_t(k), 3, seed) * p.w / 24.0f;
    p.Shape(Shade(base, 0.55f), [&](float x, float y) { return std::hypot((x - kx) * 0.6f, y - ky) - r; });
    p.Shape(Shade(base, 0.4f), [&](float x, float y) { return std::hypot((x - kx) * 0.6f, y - ky) - r * 0.45f; });
  }
}

// Brushed metal: streaks along x with a soft light from the top.
inline void PaintMetal(Picture& p, uint32_t seed, Colour base = kSteel) {
  p.Each([&](int x, int y, float, float v, Colour& c) {
    const float streak = ValueNoise(float(x) * 0.15f, float(y) * 2.0f, 1.5f, seed);
    const float blot = ValueNoise(float(x), float(y), 12.0f, seed + 1u);
    c = Shade(base, 0.86f + 0.16f * streak + 0.1f * blot + 0.12f * (0.5f - v));
    c.a = 255;
  });
}

// A domed rivet head: dark rim, a body shaded from the top-left, a small highlight.
inline void Rivet(Picture& p, float cx, float cy, float r, Colour base = kSteel) {
  p.Shape(C(20, 20, 18, 160), [&](float x, float y) { return CircleDist(x, y, cx + r * 0.25f, cy + r * 0.3f, r); });
  for (int y = int(cy - r - 1); y <= int(cy + r + 1); ++y)
    for (int x = int(cx - r - 1); x <= int(cx + r + 1); ++x) {
      const float fx = x + 0.5f, fy = y + 0.5f;
      const float cover = Cover(CircleDist(fx, fy, cx, cy, r));
      if (cover <= 0.0f) continue;
      const float lx = (fx - cx) / r, ly = (fy - cy) / r;
      const float light = Clamp01(0.55f - 0.45f * (lx + ly) * 0.7f);
      p.Over(x, y, Lerp(Shade(base, 0.55f), Shade(base, 1.35f), light), cover);
    }
  p.Shape(C(255, 255, 250, 200), [&](float x, float y) { return CircleDist(x, y, cx - r * 0.35f, cy - r * 0.35f, r * 0.28f); });
}

// Raised (or, pressed, sunken) edges of the rectangle x0..x1, y0..y1: light top-left, dark bottom-right.
inline void Bevel(Picture& p, int x0, int y0, int x1, int y1, int width, bool sunken, float strength = 0.45f) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const int dl = x - x0, dt = y - y0, dr = x1 - 1 - x, db = y1 - 1 - y;
      const int m = std::min({dl, dt, dr, db});
      if (m >= width) continue;
      const bool topLeft = std::min(dl, dt) <= std::min(dr, db);
      const bool light = topLeft != sunken;
      const float f = strength * (1.0f - float(m) / float(width) * 0.5f);
      p.Over(x, y, light ? C(255, 250, 235) : C(0, 0, 0), f);
    }
}

inline void Frame(Picture& p, int x0, int y0, int x1, int y1, int width, Colour c) {
  p.Shape(c, [&](float x, float y) {
    return std::max(BoxDist(x, y, float(x0), float(y0), float(x1), float(y1)),
                    -BoxDist(x, y, float(x0 + width), float(y0 + width), float(x1 - width), float(y1 - width)));
  });
}

// ---- Glyphs (in a box of size s at (ox, oy))

inline void Arrow(Picture& p, char direction, Colour c, float ox, float oy, float s) {
  const float cx = ox + s / 2, cy = oy + s / 2, r = s * 0.3f;
  float ax, ay, bx, by, tx, ty;
  switch (direction) {
    case 'u': ax = cx - r, ay = cy + r * 0.6f, bx = cx + r, by = cy + r * 0.6f, tx = cx, ty = cy - r * 0.8f; break;
    case 'd': ax = cx - r, ay = cy - r * 0.6f, bx = cx + r, by = cy - r * 0.6f, tx = cx, ty = cy + r * 0.8f; break;
    case 'l': ax = cx + r * 0.6f, ay = cy - r, bx = cx + r * 0.6f, by = cy + r, tx = cx - r * 0.8f, ty = cy; break;
    default: ax = cx - r * 0.6f, ay = cy - r, bx = cx - r * 0.6f, by = cy + r, tx = cx + r * 0.8f, ty = cy; break;
  }
  p.Shape(C(0, 0, 0, 110), [&](float x, float y) { return TriangleDist(x - 1, y - 1, ax, ay, bx, by, tx, ty) - 0.5f; });
  p.Shape(c, [&](float x, float y) { return TriangleDist(x, y, ax, ay, bx, by, tx, ty) - 0.5f; });
}

inline void Tick(Picture& p, Colour c, float ox, float oy, float s) {
  const float w = s * 0.07f;
  auto d = [&](float x, float y) {
    return std::min(SegmentDist(x, y, ox + s * 0.22f, oy + s * 0.52f, ox + s * 0.42f, oy + s * 0.74f, w),
                    SegmentDist(x, y, ox + s * 0.42f, oy + s * 0.74f, ox + s * 0.80f, oy + s * 0.24f, w));
  };
  p.Shape(C(0, 0, 0, 90), [&](float x, float y) { return d(x - 1.5f, y - 1.5f); });
  p.Shape(c, d);
}

inline void Cross(Picture& p, Colour c, float cx, float cy, float r, float w) {
  p.Shape(c, [&](float x, float y) {
    return std::min(SegmentDist(x, y, cx - r, cy - r, cx + r, cy + r, w), SegmentDist(x, y, cx - r, cy + r, cx + r, cy - r, w));
  });
}

inline void Plus(Picture& p, Colour c, float cx, float cy, float r, float w, bool vertical) {
  p.Shape(c, [&](float x, float y) {
    const float h = SegmentDist(x, y, cx - r, cy, cx + r, cy, w);
    return vertical ? std::min(h, SegmentDist(x, y, cx, cy - r, cx, cy + r, w)) : h;
  });
}

// A question mark: an open arc, a stem and a dot.
inline void Question(Picture& p, Colour c, float cx, float cy, float s) {
  const float r = s * 0.2f, w = s * 0.07f;
  const float ax = cx, ay = cy - s * 0.15f;
  p.Shape(c, [&](float x, float y) {
    const float angle = std::atan2(y - ay, x - ax);
    // The arc runs from the left (180 degrees) over the top to below the right side.
    const bool onArc = !(angle > 0.55f * kPi || (angle > -0.05f && angle < 0.55f * kPi && x < ax));
    float d = onArc ? std::fabs(std::hypot(x - ax, y - ay) - r) - w : 1e9f;
    d = std::min(d, SegmentDist(x, y, ax + r * 0.6f, ay + r * 0.8f, cx, cy + s * 0.12f, w));
    d = std::min(d, CircleDist(x, y, cx, cy + s * 0.3f, w * 1.3f));
    return d;
  });
}

// A number in seven-segment digits, each digit h high, right-aligned at (right, top).
inline void Number(Picture& p, int value, Colour c, float right, float top, float h) {
  static const unsigned char kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  const float w = h * 0.5f, t = std::max(1.0f, h * 0.12f), gap = w * 0.6f;
  std::string digits = std::to_string(value);
  float x = right - w * float(digits.size()) - gap * float(digits.size() - 1);
  for (char d : digits) {
    const unsigned char seg = kSegments[d - '0'];
    const float x0 = x, x1 = x + w, y0 = top, y1 = top + h / 2, y2 = top + h;
    const float lines[7][4] = {{x0, y0, x1, y0}, {x1, y0, x1, y1}, {x1, y1, x1, y2}, {x0, y2, x1, y2},
                               {x0, y1, x0, y2}, {x0, y0, x0, y1}, {x0, y1, x1, y1}};
    for (int i = 0; i < 7; ++i)
      if (seg & (1 << i))
        p.Shape(c, [&](float px, float py) { return SegmentDist(px, py, lines[i][0], lines[i][1], lines[i][2], lines[i][3], t / 2); });
    x += w + gap;
  }
}

// ---- Pieces

// A bevelled metal button face, in its state: 0 normal, 1 under the mouse, 2 pressed, 3 disabled.
inline Picture ButtonFace(int w, int h, int state, uint32_t seed, float radius = 6.0f) {
  Picture p(w, h);
  Picture metal(w, h);
  PaintMetal(metal, seed, state == 1 ? Shade(kSteel, 1.15f) : state == 2 ? Shade(kSteel, 0.8f) : kSteel);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float cover = Cover(BoxDist(x + 0.5f, y + 0.5f, 1, 1, float(w - 1), float(h - 1), radius));
      Colour c = metal.At(x, y);
      if (state == 3) c = Shade(Grey(c), 0.8f);
      p.Over(x, y, c, cover);
    }
  Bevel(p, 1, 1, w - 1, h - 1, std::max(2, std::min(w, h) / 10), state == 2);
  p.Shape(C(30, 26, 20, 220), [&](float x, float y) {
    const float d = BoxDist(x, y, 1, 1, float(w - 1), float(h - 1), radius);
    return std::fabs(d + 0.5f) - 0.6f;
  });
  if (state == 1) p.Shape(C(255, 220, 130, 120), [&](float x, float y) {
      return std::fabs(BoxDist(x, y, 2, 2, float(w - 2), float(h - 2), radius) + 1.0f) - 1.0f;
    });
  return p;
}

// The colour of a glyph on a button face in its state.
inline Colour GlyphColour(int state) {
  return state == 3 ? C(120, 120, 118) : state == 1 ? C(255, 236, 170) : C(238, 228, 200);
}

// A wooden panel: planks with a soft darkening towards the edges.
inline Picture Panel(int w, int h, uint32_t seed, Colour base = kPanel, float planks = 4.0f) {
  Picture p(w, h);
  PaintWood(p, seed, base, planks);
  p.Each([&](int, int, float u, float v, Colour& c) {
    const float e = std::min({u, v, 1 - u, 1 - v});
    c = Shade(c, 0.82f + 0.18f * Clamp01(e * 8.0f));
  });
  return p;
}

inline Picture Flat(Colour c, int size = 16, uint32_t seed = 0) {
  Picture p(size, size);
  p.Each([&](int x, int y, float, float, Colour& px) {
    px = Shade(c, 0.96f + 0.08f * Random(uint32_t(x), uint32_t(y), seed + 99u));
    px.a = c.a;
  });
  return p;
}

}  // namespace windowpictures
