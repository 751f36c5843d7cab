// The menus' pictures under "MainMenu\Textures\": the button plates and their looks, the icon
// buttons (yes, no, the video controls, the sides), the confirmation window, the tool-tip, the
// scroll, check-box, combo, title and frame pieces, the nation portraits and pictures, the three
// background scenes, and the closing picture "LoadScr\SplashScreenOutro.tga" (the maps' previews
// are zrhab-mapgen's).
// Brass, olive drab and paper; captions are drawn by the game, so the plates carry none. Hovered
// looks are brighter, disabled ones grey.
#pragma once

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "LoadingPictures.h"
#include "WindowPictures.h"

namespace menupictures {

using namespace windowpictures;

const Colour kOlive = C(92, 100, 56), kOliveDark = C(52, 58, 32), kOliveLight = C(140, 150, 90);
const Colour kInk = C(40, 34, 24);

// Paints colour where dist < 0, only inside the box (x0, y0)..(x1, y1): big pictures stay cheap.
template <class D>
void ShapeIn(Picture& p, Colour c, float x0, float y0, float x1, float y1, D dist) {
  const int ix0 = std::max(0, int(x0) - 1), iy0 = std::max(0, int(y0) - 1);
  const int ix1 = std::min(p.w, int(x1) + 2), iy1 = std::min(p.h, int(y1) + 2);
  for (int y = iy0; y < iy1; ++y)
    for (int x = ix0; x < ix1; ++x) {
      const float cover = Cover(dist(x + 0.5f, y + 0.5f));
      if (cover > 0.0f) p.Over(x, y, c, cover);
    }
}

// Soft cloud-like noise: four octaves, each turned against the last so no lattice shows.
inline float CloudNoise(float x, float y, float cell, uint32_t seed) {
  float sum = 0.0f, amplitude = 0.5f, norm = 0.0f;
  for (int octave = 0; octave < 4; ++octave) {
    sum += amplitude * ValueNoise(x, y, cell, seed + 17u * uint32_t(octave), 4096);
    norm += amplitude;
    const float nx = (x * 0.8f - y * 0.6f) * 2.0f + 31.7f, ny = (x * 0.6f + y * 0.8f) * 2.0f + 12.3f;
    x = nx, y = ny, amplitude *= 0.5f;
  }
  return sum / norm;
}

// The looks: 0 normal, 1 hovered (brighter), 3 disabled (grey).
inline Picture Looked(Picture p, int look) {
  if (look == 1)
    for (Colour& c : p.px)
      c = {std::min(255.0f, c.r * 1.25f + 18), std::min(255.0f, c.g * 1.25f + 16), std::min(255.0f, c.b * 1.15f + 8),
           c.a};
  if (look == 3)
    for (Colour& c : p.px) c = Shade(Grey(c), 0.75f), c.a *= 0.85f;
  return p;
}

// An olive plate in a brass rim: the body of every captioned button. accent tints the plate.
inline Picture Plate(int w, int h, uint32_t seed, Colour accent = kOlive, float alpha = 255.0f) {
  Picture p(w, h);
  const float r = h * 0.22f;
  p.Shape(kBrassDark, [&](float x, float y) { return BoxDist(x, y, 0.5f, 0.5f, w - 0.5f, h - 0.5f, r); });
  p.Shape(kBrass, [&](float x, float y) { return BoxDist(x, y, 2, 2, w - 2.0f, h - 2.0f, r - 1.5f); });
  Picture body(w, h);
  body.Each([&](int x, int y, float, float v, Colour& c) {
    const float n =
        ValueNoise(float(x), float(y), 9.0f, seed) * 0.6f + ValueNoise(float(x), float(y), 3.0f, seed + 5u) * 0.4f;
    c = Shade(accent, 0.8f + 0.25f * n + 0.3f * (0.5f - v));
    c.a = alpha;
  });
  const float inset = std::max(4.0f, h * 0.12f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float cover = Cover(BoxDist(x + 0.5f, y + 0.5f, inset, inset, w - inset, h - inset, r * 0.6f));
      if (cover > 0.0f) p.Over(x, y, body.At(x, y), cover);
    }
  Bevel(p, int(inset), int(inset), w - int(inset), h - int(inset), 2, true, 0.35f);
  // Rivets in the brass rim at both ends.
  Rivet(p, inset * 0.55f + r * 0.3f, h * 0.5f, inset * 0.28f, kBrassLight);
  Rivet(p, w - inset * 0.55f - r * 0.3f, h * 0.5f, inset * 0.28f, kBrassLight);
  return p;
}

// A small arrow head at one end of a plate: back (left) or forward (right).
inline void EndChevron(Picture& p, bool right, Colour c) {
  const float s = p.h * 0.3f, cy = p.h * 0.5f;
  const float cx = right ? p.w - p.h * 0.55f : p.h * 0.55f;
  const float d = right ? 1.0f : -1.0f;
  p.Shape(c, [&](float x, float y) {
    return std::min(SegmentDist(x, y, cx - d * s * 0.5f, cy - s, cx + d * s * 0.5f, cy, p.h * 0.05f),
                    SegmentDist(x, y, cx + d * s * 0.5f, cy, cx - d * s * 0.5f, cy + s, p.h * 0.05f));
  });
}

// A round brass icon button; the symbol is drawn by draw (picture, centre, radius).
template <class F>
Picture IconButton(int size, uint32_t seed, Colour face, F draw) {
  Picture p(size, size);
  const float c = size * 0.5f, r = size * 0.46f;
  p.Shape(C(0, 0, 0, 110), [&](float x, float y) { return CircleDist(x, y, c + 1.5f, c + 2.0f, r); });
  p.Shape(kBrassDark, [&](float x, float y) { return CircleDist(x, y, c, c, r); });
  p.Shape(kBrass, [&](float x, float y) { return CircleDist(x, y, c, c, r - 2.0f); });
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float cover = Cover(CircleDist(x + 0.5f, y + 0.5f, c, c, r * 0.78f));
      if (cover <= 0.0f) continue;
      const float n = ValueNoise(float(x), float(y), 5.0f, seed);
      const float light = Clamp01(0.6f - 0.5f * ((x - c) + (y - c)) / r);
      p.Over(x, y, Shade(face, 0.75f + 0.2f * n + 0.35f * light), cover);
    }
  draw(p, c, r * 0.78f);
  return p;
}

inline void PlayGlyph(Picture& p, Colour ink, float c, float r) {
  p.Shape(ink, [&](float x, float y) {
    return TriangleDist(x, y, c - r * 0.35f, c - r * 0.5f, c - r * 0.35f, c + r * 0.5f, c + r * 0.55f, c);
  });
}
inline void PauseGlyph(Picture& p, Colour ink, float c, float r) {
  p.Shape(ink, [&](float x, float y) {
    return std::min(BoxDist(x, y, c - r * 0.45f, c - r * 0.5f, c - r * 0.12f, c + r * 0.5f),
                    BoxDist(x, y, c + r * 0.12f, c - r * 0.5f, c + r * 0.45f, c + r * 0.5f));
  });
}
inline void StopGlyph(Picture& p, Colour ink, float c, float r) {
  p.Shape(ink,
          [&](float x, float y) { return BoxDist(x, y, c - r * 0.42f, c - r * 0.42f, c + r * 0.42f, c + r * 0.42f); });
}
// Two triangles and a bar: rewind (to the start) or fast forward.
inline void SkipGlyph(Picture& p, Colour ink, float c, float r, bool forward) {
  const float d = forward ? 1.0f : -1.0f;
  p.Shape(ink, [&](float x, float y) {
    const float a = TriangleDist(x, y, c - d * r * 0.6f, c - r * 0.45f, c - d * r * 0.6f, c + r * 0.45f, c, c);
    const float b = TriangleDist(x, y, c, c - r * 0.45f, c, c + r * 0.45f, c + d * r * 0.6f, c);
    return std::min(a, b);
  });
  p.Shape(ink, [&](float x, float y) {
    return SegmentDist(x, y, c + d * r * 0.68f, c - r * 0.45f, c + d * r * 0.68f, c + r * 0.45f, r * 0.07f);
  });
}

// A square of paper, clear or with a tick: the check box.
inline Picture CheckBox(bool checked, uint32_t seed) {
  Picture p(32, 32);
  p.Shape(kBrassDark, [&](float x, float y) { return BoxDist(x, y, 1, 1, 31, 31, 3); });
  p.Shape(kBrass, [&](float x, float y) { return BoxDist(x, y, 2.5f, 2.5f, 29.5f, 29.5f, 2); });
  Picture paper(32, 32);
  PaintWood(paper, seed, kParchment, 1.0f, false);
  for (int y = 5; y < 27; ++y)
    for (int x = 5; x < 27; ++x) p.Over(x, y, paper.At(x, y), 1.0f);
  Bevel(p, 5, 5, 27, 27, 2, true, 0.4f);
  if (checked) Tick(p, C(46, 70, 30), 4, 2, 26);
  return p;
}

// A field of paper in a thin brass line (with a frame, Marco: a heavier rim).
// dark: the ink-dark face of the fields that show gold text (entries, lists, key boxes).
inline Picture Field(int w, int h, bool heavyFrame, uint32_t seed, bool dark = false) {
  Picture p(w, h);
  const Colour face = dark ? C(40, 44, 32) : kParchment;
  p.Each([&](int x, int y, float, float, Colour& c) {
    c = Shade(face, 0.9f + 0.1f * ValueNoise(float(x), float(y), 6.0f, seed));
    c.a = 235;
  });
  Frame(p, 0, 0, w, h, heavyFrame ? 4 : 2, heavyFrame ? kBrass : kBrassDark);
  if (heavyFrame) Bevel(p, 0, 0, w, h, 4, false, 0.4f);
  Bevel(p, heavyFrame ? 4 : 2, heavyFrame ? 4 : 2, w - (heavyFrame ? 4 : 2), h - (heavyFrame ? 4 : 2), 2, true, 0.3f);
  return p;
}

// The nine pieces of a frame: corners, edges and the middle, as the frame boxes name them.
// second: the darker wooden frame of the tutorial columns.
inline std::vector<std::pair<std::string, Picture>> FramePieces(bool second) {
  const std::string s = second ? "2" : "";
  const Colour rim = second ? kWoodDark : kBrassDark, face = second ? kWood : kBrass;
  const Colour middle = second ? C(46, 52, 30, 200) : C(60, 66, 38, 190);
  auto piece = [&](int w, int h, bool l, bool t, bool r, bool b, uint32_t seed) {
    Picture p(w, h);
    p.Each([&](int x, int y, float, float, Colour& c) {
      c = Shade(middle, 0.9f + 0.2f * ValueNoise(float(x), float(y), 8.0f, seed));
      c.a = middle.a;
    });
    const int band = 10;
    p.Shape(face, [&](float x, float y) {
      float d = 1e9f;
      if (l) d = std::min(d, x - band);
      if (t) d = std::min(d, y - band);
      if (r) d = std::min(d, (w - x) - band);
      if (b) d = std::min(d, (h - y) - band);
      return d;
    });
    p.Shape(rim, [&](float x, float y) {
      float d = 1e9f;
      if (l) d = std::min({d, x - 2, std::fabs(x - band) - 0.8f});
      if (t) d = std::min({d, y - 2, std::fabs(y - band) - 0.8f});
      if (r) d = std::min({d, (w - x) - 2, std::fabs((w - x) - band) - 0.8f});
      if (b) d = std::min({d, (h - y) - 2, std::fabs((h - y) - band) - 0.8f});
      return d;
    });
    if ((l || r) && (t || b)) Rivet(p, l ? 5.5f : w - 5.5f, t ? 5.5f : h - 5.5f, 2.6f, second ? kBrass : kBrassLight);
    return p;
  };
  return {{"VenSupIzq" + s, piece(32, 32, true, true, false, false, 1)},
          {"VenSup" + s, piece(32, 32, false, true, false, false, 2)},
          {"VenSupDch" + s, piece(32, 32, false, true, true, false, 3)},
          {"VenIzq" + s, piece(32, 32, true, false, false, false, 4)},
          {"VenCent" + s, piece(64, 64, false, false, false, false, 5)},
          {"VenDch" + s, piece(32, 32, false, false, true, false, 6)},
          {"VenInfIzq" + s, piece(32, 32, true, false, false, true, 7)},
          {"VenInf" + s, piece(32, 32, false, false, false, true, 8)},
          {"VenInfDch" + s, piece(32, 32, false, false, true, true, 9)}};
}

// The title band: an olive strip with brass caps at both ends.
inline Picture TitlePiece(int part) {
  Picture p(part == 1 ? 64 : 32, 64);
  p.Each([&](int x, int y, float, float v, Colour& c) {
    c = Shade(kOlive, 0.75f + 0.15f * ValueNoise(float(x), float(y), 7.0f, 40u + uint32_t(part)) +
                          0.35f * (0.5f - std::fabs(v - 0.45f)));
  });
  p.Shape(kBrass, [&](float, float y) { return std::min(y - 4, 64 - y - 4); });
  p.Shape(kBrassDark, [&](float, float y) { return std::min(std::fabs(y - 4) - 0.7f, std::fabs(64 - y - 4) - 0.7f); });
  if (part != 1) {
    const bool left = part == 0;
    p.Shape(kBrass, [&](float x, float y) { return BoxDist(left ? x : 32 - x, y, 0, 0, 12, 64, 0); });
    p.Shape(kBrassDark, [&](float x, float) { return std::fabs((left ? x : 32 - x) - 12) - 0.8f; });
    Rivet(p, left ? 6.0f : 26.0f, 32.0f, 3.0f, kBrassLight);
  }
  return p;
}

// ---- Scenes

// Cloud noise over w x h pixels, row by row. Clouds are soft: the noise is taken on a grid of
// every fourth pixel and blended between.
inline std::vector<float> SoftClouds(int w, int h, float xScale, float cell, uint32_t seed) {
  constexpr int kStep = 4;
  const int gw = w / kStep + 2, gh = h / kStep + 2;
  std::vector<float> grid(size_t(gw) * gh), out(size_t(w) * h);
  for (int j = 0; j < gh; ++j)
    for (int i = 0; i < gw; ++i) grid[size_t(j) * gw + i] = CloudNoise(float(i * kStep) * xScale, float(j * kStep), cell, seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float fx = float(x % kStep) / kStep, fy = float(y % kStep) / kStep;
      const float* g = &grid[size_t(y / kStep) * gw + x / kStep];
      out[size_t(y) * w + x] = (g[0] * (1 - fx) + g[1] * fx) * (1 - fy) + (g[gw] * (1 - fx) + g[gw + 1] * fx) * fy;
    }
  return out;
}

inline Picture Sky(int w, int h, Colour top, Colour low, uint32_t seed, float clouds) {
  const std::vector<float> noise = SoftClouds(w, h, 0.4f, 40.0f, seed);
  Picture p(w, h);
  p.Each([&](int x, int y, float, float v, Colour& c) {
    c = Lerp(top, low, v);
    const float n = noise[size_t(y) * w + x];
    const float cloud = Clamp01((n - (1.0f - clouds)) * 2.5f) * Clamp01(1.2f - v);
    c = Lerp(c, C(236, 226, 200), cloud * 0.8f);
  });
  return p;
}

// A tank seen from the side, facing right, its hull's bottom-left at (x, y), s pixels long.
inline void TankSilhouette(Picture& p, float x, float y, float s, Colour c) {
  ShapeIn(p, c, x - 2, y - s * 0.62f, x + s * 1.4f, y + 2, [&](float px, float py) {
    float d = BoxDist(px, py, x + s * 0.05f, y - s * 0.18f, x + s * 0.95f, y, s * 0.08f);                    // tracks
    d = std::min(d, BoxDist(px, py, x, y - s * 0.3f, x + s, y - s * 0.16f, s * 0.02f));                      // hull
    d = std::min(d, BoxDist(px, py, x + s * 0.28f, y - s * 0.46f, x + s * 0.7f, y - s * 0.28f, s * 0.05f));  // turret
    d = std::min(d, SegmentDist(px, py, x + s * 0.68f, y - s * 0.38f, x + s * 1.3f, y - s * 0.4f, s * 0.025f));  // gun
    return d;
  });
}

// An aircraft from below: wings, fuselage and tail, heading by angle (radians), span s.
inline void PlaneSilhouette(Picture& p, float cx, float cy, float s, float angle, Colour c) {
  const float ca = std::cos(angle), sa = std::sin(angle);
  ShapeIn(p, c, cx - s, cy - s, cx + s, cy + s, [&](float px, float py) {
    const float lx = (px - cx) * ca + (py - cy) * sa, ly = -(px - cx) * sa + (py - cy) * ca;     // x along the nose
    float d = SegmentDist(lx, ly, -s * 0.45f, 0, s * 0.45f, 0, s * 0.06f);                       // fuselage
    d = std::min(d, BoxDist(lx, ly, s * 0.02f, -s * 0.5f, s * 0.14f, s * 0.5f, s * 0.03f));      // wings
    d = std::min(d, BoxDist(lx, ly, -s * 0.45f, -s * 0.17f, -s * 0.38f, s * 0.17f, s * 0.02f));  // tail
    return d;
  });
}

inline Picture FieldWithTanks(int w, int h) {
  Picture p = Sky(w, h, C(120, 130, 140), C(220, 196, 150), 301u, 0.45f);
  const float horizon = h * 0.62f;
  // Low hills, then the field in olive furrows.
  p.Each([&](int x, int y, float u, float, Colour& c) {
    const float hill = horizon - h * (0.04f * std::sin(u * 5.0f + 1.0f) + 0.025f * std::sin(u * 13.0f));
    if (y < hill) return;
    const float depth = (y - hill) / (h - hill);
    const float furrow = 0.5f + 0.5f * std::sin((float(x) - w * 0.5f) / (0.2f + depth * 3.0f) * 0.08f + depth * 40.0f);
    c = Lerp(C(110, 112, 70), kOliveDark, depth * 0.8f);
    c = Shade(c, 0.88f + 0.12f * furrow + 0.08f * ValueNoise(float(x), float(y), 6.0f, 302u));
  });
  // A column of tanks on the ridge, smaller towards the back, and one close by.
  for (int i = 0; i < 7; ++i) {
    const float s = h * (0.05f + 0.012f * i);
    const float x = w * (0.08f + 0.11f * i);
    const float u = x / w;
    const float y = horizon - h * (0.04f * std::sin(u * 5.0f + 1.0f) + 0.025f * std::sin(u * 13.0f)) + h * 0.01f * i;
    TankSilhouette(p, x, y, s, C(34, 32, 26));
  }
  TankSilhouette(p, w * 0.58f, h * 0.93f, h * 0.3f, C(26, 26, 20));
  return p;
}

inline Picture SkyWithAircraft(int w, int h) {
  Picture p = Sky(w, h, C(60, 84, 120), C(222, 190, 140), 401u, 0.55f);
  // A low sun and a distant coast.
  ShapeIn(p, C(255, 232, 170, 200), w * 0.7f, h * 0.6f, w * 0.84f, h * 0.8f,
          [&](float x, float y) { return CircleDist(x, y, w * 0.77f, h * 0.7f, h * 0.06f); });
  p.Each([&](int, int y, float u, float, Colour& c) {
    if (y > h * (0.86f - 0.02f * std::sin(u * 7.0f))) c = Lerp(c, C(48, 54, 40), 0.9f);
  });
  // A formation in V, and stragglers.
  for (int i = 0; i < 9; ++i) {
    const int side = i % 2 ? 1 : -1, rank = (i + 1) / 2;
    PlaneSilhouette(p, w * 0.62f - rank * w * 0.05f, h * 0.28f + side * rank * h * 0.06f, h * (0.075f - 0.004f * rank),
                    -0.12f, C(30, 30, 34, 235));
  }
  PlaneSilhouette(p, w * 0.15f, h * 0.55f, h * 0.12f, 0.3f, C(26, 26, 30));
  PlaneSilhouette(p, w * 0.85f, h * 0.18f, h * 0.045f, -0.4f, C(40, 40, 44, 220));
  return p;
}

// A campaign map spread on a wooden table: paper, sea and land, grid lines, arrows and markers.
inline Picture MapTable(int w, int h) {
  Picture p(w, h);
  PaintWood(p, 501u, kWood, 6.0f);
  const float mx0 = w * 0.08f, my0 = h * 0.1f, mx1 = w * 0.92f, my1 = h * 0.9f;
  p.Each([&](int x, int y, float, float, Colour& c) {
    if (x < mx0 || x >= mx1 || y < my0 || y >= my1) return;
    const float lx = (x - mx0) / (mx1 - mx0), ly = (y - my0) / (my1 - my0);
    const float land =
        ValueNoise(lx * 600, ly * 450, 90.0f, 502u, 64) * 0.7f + ValueNoise(lx * 600, ly * 450, 30.0f, 503u, 64) * 0.3f;
    Colour paper = Shade(kParchment, 0.9f + 0.1f * ValueNoise(float(x), float(y), 20.0f, 504u));
    c = land > 0.5f ? Lerp(paper, C(190, 176, 120), Clamp01((land - 0.5f) * 4))
                    : Lerp(paper, C(150, 170, 160), Clamp01((0.5f - land) * 6));
    if (std::fabs(land - 0.5f) < 0.006f) c = kInk;
    if (std::fmod(lx * 12.0f, 1.0f) < 0.004f * 12 || std::fmod(ly * 9.0f, 1.0f) < 0.004f * 9) c = Lerp(c, kInk, 0.35f);
  });
  Frame(p, int(mx0), int(my0), int(mx1), int(my1), 3, kInk);
  // The shadow of the map's edge on the table.
  p.Shape(C(0, 0, 0, 70), [&](float x, float y) {
    return std::max(-BoxDist(x, y, mx0, my0, mx1, my1), BoxDist(x, y, mx0 + 8, my0 + 8, mx1 + 8, my1 + 8));
  });
  // Red offensive arrows, blue markers, a brass compass.
  const float arrows[3][4] = {{0.25f, 0.7f, 0.45f, 0.45f}, {0.75f, 0.25f, 0.58f, 0.42f}, {0.3f, 0.3f, 0.42f, 0.36f}};
  for (const auto& a : arrows) {
    const float ax = w * a[0], ay = h * a[1], bx = w * a[2], by = h * a[3];
    const float dx = bx - ax, dy = by - ay, len = std::hypot(dx, dy), ux = dx / len, uy = dy / len;
    ShapeIn(p, C(160, 30, 24, 220), std::min(ax, bx) - 30, std::min(ay, by) - 30, std::max(ax, bx) + 30,
            std::max(ay, by) + 30, [&](float x, float y) {
              const float shaft = SegmentDist(x, y, ax, ay, bx - ux * 20, by - uy * 20, 6);
              const float head = TriangleDist(x, y, bx + ux * 6, by + uy * 6, bx - ux * 24 - uy * 18,
                                              by - uy * 24 + ux * 18, bx - ux * 24 + uy * 18, by - uy * 24 - ux * 18);
              return std::min(shaft, head);
            });
  }
  for (int i = 0; i < 6; ++i) {
    const float x = w * (0.2f + 0.12f * i), y = h * (0.55f + 0.05f * std::sin(i * 2.0f));
    ShapeIn(p, C(40, 60, 120), x - 14, y - 10, x + 14, y + 10,
            [&](float px, float py) { return BoxDist(px, py, x - 12, y - 8, x + 12, y + 8, 2); });
    ShapeIn(p, C(230, 230, 220), x - 14, y - 10, x + 14, y + 10, [&](float px, float py) {
      return std::min(SegmentDist(px, py, x - 8, y - 5, x + 8, y + 5, 1.2f),
                      SegmentDist(px, py, x - 8, y + 5, x + 8, y - 5, 1.2f));
    });
  }
  const float cx = w * 0.84f, cy = h * 0.78f, r = h * 0.07f;
  ShapeIn(p, kBrass, cx - r - 4, cy - r - 4, cx + r + 4, cy + r + 4,
          [&](float x, float y) { return CircleDist(x, y, cx, cy, r); });
  ShapeIn(p, kParchment, cx - r, cy - r, cx + r, cy + r,
          [&](float x, float y) { return CircleDist(x, y, cx, cy, r * 0.8f); });
  ShapeIn(p, C(150, 30, 24), cx - r, cy - r, cx + r, cy + r, [&](float x, float y) {
    return TriangleDist(x, y, cx - r * 0.15f, cy, cx + r * 0.15f, cy, cx, cy - r * 0.75f);
  });
  ShapeIn(p, kInk, cx - r, cy - r, cx + r, cy + r, [&](float x, float y) {
    return TriangleDist(x, y, cx - r * 0.15f, cy, cx + r * 0.15f, cy, cx, cy + r * 0.75f);
  });
  // A vignette of lamplight.
  p.Each([&](int, int, float u, float v, Colour& c) {
    const float d = std::hypot(u - 0.5f, (v - 0.45f) * 0.8f);
    c = Shade(c, 1.05f - 0.6f * d * d * 2.0f);
    c.a = 255;
  });
  return p;
}

// The closing picture: dusk over the field, the column going home.
inline Picture Outro(Picture p) {
  p.Each([&](int, int, float, float v, Colour& c) { c = Lerp(c, C(120, 60, 40), 0.25f + 0.2f * (1 - v)); });
  return p;
}

// ---- Small pictures of the other screens

// A nation's emblem: field colour by nation, a star, a brass rim. look: 0 normal, 1 hovered ("_b"), 2 taken ("_d").
inline Picture NationEmblem(int nation, int look) {
  static const Colour kFields[8] = {C(90, 90, 96),  C(180, 40, 36),  C(40, 110, 60), C(50, 70, 140),
                                    C(120, 30, 40), C(170, 140, 40), C(40, 90, 150), C(70, 70, 70)};
  Picture p = IconButton(128, 600u + uint32_t(nation), kFields[nation % 8], [&](Picture& q, float c, float r) {
    if (nation == 7)
      Question(q, C(230, 220, 190), c, c, r * 1.6f);
    else
      q.Shape(C(240, 230, 200),
              [&](float x, float y) { return StarDist(x, y, c, c + r * 0.05f, r * (0.55f + 0.04f * nation)); });
  });
  return Looked(p, look == 1 ? 1 : look == 2 ? 3 : 0);
}

inline Picture NationPicture(int nation, int kind) {
  Picture p(256, 128);
  const Colour tint = Lerp(kParchment, C(60 + 25 * nation, 80, 120 - 10 * nation), 0.25f);
  p.Each([&](int x, int y, float, float, Colour& c) {
    c = Shade(tint, 0.85f + 0.15f * ValueNoise(float(x), float(y), 10.0f, 700u + uint32_t(nation)));
  });
  if (kind == 0) {  // territories: a land mass
    p.Each([&](int x, int y, float, float, Colour& c) {
      const float n = ValueNoise(float(x) + nation * 97.0f, float(y), 28.0f, 710u);
      if (n > 0.55f) c = Lerp(c, kOlive, 0.6f);
      if (std::fabs(n - 0.55f) < 0.01f) c = kInk;
    });
  } else if (kind == 1) {  // leader: head and shoulders
    p.Shape(kInk, [&](float x, float y) {
      return std::min(CircleDist(x, y, 128, 50, 22), BoxDist(x, y, 82, 78, 174, 140, 20));
    });
  } else {
    TankSilhouette(p, 60, 108, 120, kInk);
  }
  Frame(p, 0, 0, 256, 128, 3, kBrassDark);
  return p;
}

// ---- Writing

inline bool WriteTga24(const std::filesystem::path& path, const Picture& p) {
  std::vector<uint8_t> rgb(size_t(p.w) * p.h * 3);
  for (size_t i = 0; i < p.px.size(); ++i) {
    rgb[i * 3] = uint8_t(std::lround(Clamp01(p.px[i].r / 255.0f) * 255));
    rgb[i * 3 + 1] = uint8_t(std::lround(Clamp01(p.px[i].g / 255.0f) * 255));
    rgb[i * 3 + 2] = uint8_t(std::lround(Clamp01(p.px[i].b / 255.0f) * 255));
  }
  std::vector<uint8_t> bytes;
  stbi_write_tga_to_func(
      [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      },
      &bytes, p.w, p.h, 3, rgb.data());
  return !bytes.empty() && loadingpictures::WriteBytes(path, bytes);
}

// The picture names, as the menus spell them (the pack's look-up ignores case).
inline std::vector<std::pair<std::string, Picture>> MenuTextures() {
  std::vector<std::pair<std::string, Picture>> out;
  auto add = [&](const std::string& name, Picture p) { out.emplace_back(name + ".dds", std::move(p)); };
  auto withHover = [&](const std::string& name, const std::string& hovered, const Picture& p) {
    add(name, p);
    add(hovered, Looked(p, 1));
  };
  // Captioned plates.
  withHover("buttonBackground", "buttonBackgroundHovered", Plate(256, 64, 11u));
  Picture back = Plate(256, 64, 12u);
  EndChevron(back, false, kBrassLight);
  withHover("backButton", "backButtonHovered", back);
  Picture forward = Plate(256, 64, 13u);
  EndChevron(forward, true, kBrassLight);
  withHover("Forwardbutton", "ForwardbuttonHovered", forward);
  withHover("Exitbutton", "ExitbuttonHovered", Plate(256, 64, 14u, C(120, 60, 44)));
  withHover("ApplyButton", "ApplyButtonHovered", Plate(256, 64, 15u, C(84, 112, 54)));
  withHover("AutoDetectbutton", "AutoDetectButtonHovered", Plate(256, 64, 16u, C(80, 92, 96)));
  const Picture join = Plate(256, 64, 17u);
  withHover("JoinButton", "JoinButtonHovered", join);
  add("JoinButtonDisabled", Looked(join, 3));
  withHover("HostButton", "HostButtonHovered", Plate(256, 64, 18u, C(100, 92, 52)));
  // A see-through plate: the tutorial list's buttons over the frame.
  add("Alphabutton", Plate(256, 64, 19u, kOliveDark, 140.0f));
  // Icon buttons: yes, no and the tutorial player's controls.
  withHover("buttonYes", "buttonYesHovered", IconButton(64, 21u, kOlive, [](Picture& p, float c, float r) {
              Tick(p, C(236, 230, 200), c - r, c - r, 2 * r);
            }));
  withHover("buttonNo", "buttonNoHovered", IconButton(64, 22u, C(120, 56, 40), [](Picture& p, float c, float r) {
              Cross(p, C(236, 230, 200), c, c, r * 0.45f, r * 0.11f);
            }));
  const Colour ink = C(236, 230, 200);
  withHover("Videoplaybutton", "VideoplaybuttonHovered",
            IconButton(64, 23u, kOlive, [&](Picture& p, float c, float r) { PlayGlyph(p, ink, c, r); }));
  withHover("VideoPausebutton", "VideoPausebuttonHovered",
            IconButton(64, 24u, kOlive, [&](Picture& p, float c, float r) { PauseGlyph(p, ink, c, r); }));
  withHover("VideoStopbutton", "VideoStopbuttonHovered",
            IconButton(64, 25u, kOlive, [&](Picture& p, float c, float r) { StopGlyph(p, ink, c, r); }));
  withHover("VideoRewindbutton", "VideoRewindbuttonHovered",
            IconButton(64, 26u, kOlive, [&](Picture& p, float c, float r) { SkipGlyph(p, ink, c, r, false); }));
  withHover("VideoForwardbutton", "VideoForwardbuttonHovered",
            IconButton(64, 27u, kOlive, [&](Picture& p, float c, float r) { SkipGlyph(p, ink, c, r, true); }));
  // The sides of a battle: numbered round buttons.
  for (int s = 1; s <= 4; ++s) {
    const Picture side = IconButton(64, 30u + uint32_t(s), kOlive, [&](Picture& p, float c, float r) {
      Number(p, s, ink, c + r * 0.2f, c - r * 0.45f, r * 0.9f);
    });
    const std::string base = "Attackbutton" + std::to_string(s);
    add(base, side);
    add(base + "Hovered", Looked(side, 1));
    add(base + "Disabled", Looked(side, 3));
  }
  // The confirmation window on a darkened screen, and the tool-tip's paper.
  {
    Picture window = Field(512, 256, true, 41u);
    Frame(window, 10, 10, 502, 246, 1, kBrassDark);
    add("confirmationWindowBackground", window);
    add("confirmationWindowScreenBackground", Flat(C(10, 12, 8, 170), 64, 42u));
    add("MainMenu_ToolTip", Field(128, 64, false, 43u));
  }
  // Scroll bars: tracks, arrows, thumbs, the tick strip.
  {
    Picture vertical(32, 128), horizontal(128, 32);
    for (Picture* t : {&vertical, &horizontal}) {
      t->Each([&](int x, int y, float, float, Colour& c) {
        c = Shade(kOliveDark, 0.85f + 0.2f * ValueNoise(float(x), float(y), 5.0f, 44u));
      });
      Bevel(*t, 0, 0, t->w, t->h, 3, true, 0.5f);
    }
    withHover("scrollVertical", "scrollVerticalHovered", vertical);
    withHover("scrollHorizontal", "scrollHorizontalHovered", horizontal);
    const char* arrows[4][2] = {
        {"scrollUpArrow", "u"}, {"scrollDownArrow", "d"}, {"scrollLeftArrow", "l"}, {"scrollRightArrow", "r"}};
    for (const auto& a : arrows) {
      Picture p = ButtonFace(32, 32, 0, 45u, 4.0f);
      for (Colour& c : p.px) c = Lerp(c, kBrass, 0.55f);
      Arrow(p, a[1][0], kInk, 0, 0, 32);
      withHover(a[0], std::string(a[0]) + "Hovered", p);
    }
    Picture markV = Plate(32, 64, 46u, kBrass), markH = Plate(64, 32, 47u, kBrass);
    withHover("scrollMarkerV", "scrollMarkerHoveredV", markV);
    withHover("scrollMarkerH", "scrollMarkerHoveredH", markH);
    Picture ticks(128, 32);
    for (int i = 0; i <= 8; ++i) {
      const float x = 4 + i * 15.0f;
      ticks.Shape(kBrassLight,
                  [&](float px, float py) { return SegmentDist(px, py, x, 6, x, i % 4 == 0 ? 26.0f : 18.0f, 1.2f); });
    }
    withHover("scrollValuesHb", "scrollValuesHbHovered", ticks);
  }
  // Check boxes (Enabled: checked, Disabled: clear) and the combo's pieces.
  withHover("checkboxEnabled", "checkboxEnabledHovered", CheckBox(true, 48u));
  withHover("checkboxDisabled", "checkboxDisabledHovered", CheckBox(false, 48u));
  withHover("elementBackground", "elementBackgroundHovered", Field(256, 32, false, 49u, true));
  withHover("elementBackgroundMarco", "elementBackgroundMarcoHovered", Field(256, 32, true, 50u, true));
  {
    Picture down = ButtonFace(32, 32, 0, 51u, 4.0f);
    for (Colour& c : down.px) c = Lerp(c, kBrass, 0.55f);
    Arrow(down, 'd', kInk, 0, 0, 32);
    withHover("comboboxDownArrow", "comboboxDownArrowHovered", down);
  }
  // Titles and frames.
  add("TitIzq", TitlePiece(0));
  add("TitCen", TitlePiece(1));
  add("TitDch", TitlePiece(2));
  for (bool second : {false, true})
    for (auto& [name, picture] : FramePieces(second)) add(name, std::move(picture));
  // The nations: emblems with their looks, and each playable nation's three pictures.
  for (int n = 0; n <= 7; ++n) {
    const std::string base = "MainMenu_Vorodan0" + std::to_string(n);
    add(base, NationEmblem(n, 0));
    add(base + "_b", NationEmblem(n, 1));
    add(base + "_d", NationEmblem(n, 2));
  }
  for (int n = 0; n <= 6; ++n) {
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%02d", n);
    add(std::string(prefix) + "_Picture_Territories", NationPicture(n, 0));
    add(std::string(prefix) + "_Picture_ZR", NationPicture(n, 1));
    add(std::string(prefix) + "_Picture_Unit", NationPicture(n, 2));
  }
  // The maps' previews are zrhab-mapgen's, drawn from each map's own ground.
  return out;
}

// Writes the menus' pictures under root/MainMenu/Textures and the closing picture under root/LoadScr.
inline bool WriteMenuPictures(const std::filesystem::path& root) {
  const std::filesystem::path folder = root / "MainMenu" / "Textures";
  auto fail = [](const std::filesystem::path& path) {
    std::fprintf(stderr, "zrhab-mediagen: cannot write %s\n", path.string().c_str());
    return false;
  };
  for (const auto& [name, picture] : MenuTextures()) {
    const std::filesystem::path path = folder / name;
    if (!loadingpictures::WriteBytes(path, loadingpictures::EncodeDds(picture.ToCanvas()))) return fail(path);
  }
  const Picture field = FieldWithTanks(1024, 768);
  const std::pair<const char*, Picture> scenes[] = {{"MainMenu_Background.tga", MapTable(1024, 768)},
                                                    {"MainMenu_Background2.tga", SkyWithAircraft(1024, 768)},
                                                    {"MainMenu_Background3.tga", field}};
  for (const auto& [name, picture] : scenes)
    if (!WriteTga24(folder / name, picture)) return fail(folder / name);
  const std::filesystem::path outro = root / "LoadScr" / "SplashScreenOutro.tga";
  if (!WriteTga24(outro, Outro(field))) return fail(outro);
  return true;
}

}  // namespace menupictures
