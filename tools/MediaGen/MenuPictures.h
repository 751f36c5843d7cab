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

#include "FlagTextures.h"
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

// The nations' colours, those of their battle banners; index 7 is the player without a nation.
inline Colour NationColour(int nation) {
  const loadingpictures::Rgb c = flagtextures::kBanners[std::clamp(nation, 0, 7)].colour;
  return C(c.r, c.g, c.b);
}

// Each nation's mark on its emblem, drawn in the emblem's ink over the field: an up-pointing double
// chevron, three waves, a broken ring, a star, a crown, a cog, a lozenge; 7 the question of a player
// who has not chosen. dist gives the distance to the mark around centre c with radius r.
inline float NationMarkDist(int nation, float x, float y, float c, float r) {
  switch (nation) {
    case 0: {
      float d = 1e9f;
      for (float dy : {-0.3f, 0.2f})
        d = std::min({d, SegmentDist(x, y, c - r * 0.55f, c + (dy + 0.3f) * r, c, c + (dy - 0.2f) * r, r * 0.1f),
                      SegmentDist(x, y, c, c + (dy - 0.2f) * r, c + r * 0.55f, c + (dy + 0.3f) * r, r * 0.1f)});
      return d;
    }
    case 1: {
      float d = 1e9f;
      for (int i = 0; i < 3; ++i) {
        const float cy = c + (i - 1) * r * 0.38f;
        // A wave: the sine crest line, thick.
        const float wave = std::fabs(y - (cy + r * 0.1f * std::sin((x - c) / r * kPi * 2.0f))) - r * 0.07f;
        d = std::min(d, std::max(wave, std::fabs(x - c) - r * 0.6f));
      }
      return d;
    }
    case 2: {
      // A ring open at the top.
      const float ring = std::fabs(std::hypot(x - c, y - c) - r * 0.5f) - r * 0.1f;
      return std::max(ring, y < c ? r * 0.15f - std::fabs(x - c) : -1e9f);
    }
    case 3: return StarDist(x, y, c, c + r * 0.05f, r * 0.62f);
    case 4: {
      float d = BoxDist(x, y, c - r * 0.55f, c + r * 0.1f, c + r * 0.55f, c + r * 0.35f, r * 0.04f);
      for (int i = -1; i <= 1; ++i) {
        const float px = c + i * r * 0.42f;
        d = std::min(d, TriangleDist(x, y, px - r * 0.17f, c + r * 0.12f, px + r * 0.17f, c + r * 0.12f, px,
                                     c - r * (i == 0 ? 0.5f : 0.35f)));
      }
      return d;
    }
    case 5: {
      const float a = std::atan2(y - c, x - c), rr = std::hypot(x - c, y - c);
      const float teeth = std::cos(a * 8.0f) > 0.2f ? r * 0.58f : r * 0.44f;
      return std::max(rr - teeth, -(rr - r * 0.2f));
    }
    case 6: {
      const float lozenge = (std::fabs(x - c) / 0.45f + std::fabs(y - c) / 0.6f) - r;
      return std::max(lozenge, -CircleDist(x, y, c, c, r * 0.14f));
    }
    default: return 1e9f;
  }
}

// A nation's emblem on a round brass button: its field in its colour, the banner's mark lighter
// or darker, and its own sign in the middle. look: 0 normal, 1 hovered ("_b"), 2 taken ("_d").
inline Picture NationEmblem(int nation, int look) {
  const Colour field = NationColour(nation);
  const float luma = 0.3f * field.r + 0.59f * field.g + 0.11f * field.b;
  const Colour ink = luma < 128 ? C(240, 232, 206) : C(36, 30, 22);
  Picture p = IconButton(128, 600u + uint32_t(nation), field, [&](Picture& q, float c, float r) {
    if (nation == 7) {
      Question(q, ink, c, c, r * 1.6f);
      return;
    }
    // The banner's own mark across the field, faint, clipped to the face.
    const flagtextures::Mark mark = flagtextures::kBanners[nation].mark;
    const Colour faint = Lerp(field, ink, 0.28f);
    q.Shape(faint, [&](float x, float y) {
      if (CircleDist(x, y, c, c, r) > 0.0f) return 1.0f;
      return flagtextures::Covers(mark, (x - (c - r)) / (2 * r), (y - (c - r)) / (2 * r)) ? -1.0f : 1.0f;
    });
    q.Shape(C(0, 0, 0, 90), [&](float x, float y) { return NationMarkDist(nation, x - 2.0f, y - 2.0f, c, r); });
    q.Shape(ink, [&](float x, float y) { return NationMarkDist(nation, x, y, c, r); });
  });
  return Looked(p, look == 1 ? 1 : look == 2 ? 3 : 0);
}

// The sides of a battle, read as 1..4: a numbered round button, each side a face colour of its own.
inline Colour SideColour(int side) {
  static const Colour kFaces[4] = {C(150, 52, 40), C(48, 78, 140), C(70, 110, 52), C(150, 120, 40)};
  return kFaces[std::clamp(side, 1, 4) - 1];
}
inline const Colour kIconInk = C(242, 234, 210);
inline Picture SideButton(int side) {
  return IconButton(64, 30u + uint32_t(side), SideColour(side), [&](Picture& p, float c, float r) {
    // The seven-segment strokes drawn side by side for a heavier digit that reads at 32 pixels.
    for (float dx : {-0.8f, 0.0f, 0.8f}) Number(p, side, C(0, 0, 0, 70), c + r * 0.24f + dx + 1.5f, c - r * 0.45f + 1.5f, r * 0.9f);
    for (float dx : {-0.8f, 0.0f, 0.8f}) Number(p, side, kIconInk, c + r * 0.24f + dx, c - r * 0.45f, r * 0.9f);
  });
}

// The icons of the army purchase's action buttons.
enum class ActionIcon { Recruit, Upgrade, Degrade, Clear, Automatic };

// The icon's distance field in a square of side s at (x0, y0).
inline float ActionIconDist(ActionIcon icon, float x, float y, float x0, float y0, float s) {
  const float cx = x0 + s * 0.5f, cy = y0 + s * 0.5f, t = s * 0.07f;
  switch (icon) {
    case ActionIcon::Recruit: {
      // A soldier: helmet, head and shoulders; a plus at the upper right.
      const float hx = cx - s * 0.08f;
      float d = CircleDist(x, y, hx, cy - s * 0.12f, s * 0.12f);
      d = std::min(d, BoxDist(x, y, hx - s * 0.2f, cy - s * 0.28f, hx + s * 0.2f, cy - s * 0.18f, s * 0.05f));
      d = std::min(d, BoxDist(x, y, hx - s * 0.24f, cy + s * 0.06f, hx + s * 0.24f, cy + s * 0.4f, s * 0.1f));
      const float px = cx + s * 0.3f, py = cy - s * 0.22f, pr = s * 0.15f;
      d = std::min({d, SegmentDist(x, y, px - pr, py, px + pr, py, t), SegmentDist(x, y, px, py - pr, px, py + pr, t)});
      return d;
    }
    case ActionIcon::Upgrade:
    case ActionIcon::Degrade: {
      const float dir = icon == ActionIcon::Upgrade ? -1.0f : 1.0f;  // up: the apex above
      float d = 1e9f;
      for (float off : {-0.16f, 0.16f}) {
        const float ay = cy + off * s + dir * s * 0.14f, by = cy + off * s - dir * s * 0.14f;
        d = std::min({d, SegmentDist(x, y, cx - s * 0.32f, by, cx, ay, t * 1.2f),
                      SegmentDist(x, y, cx, ay, cx + s * 0.32f, by, t * 1.2f)});
      }
      return d;
    }
    case ActionIcon::Clear:
      return std::min(SegmentDist(x, y, cx - s * 0.28f, cy - s * 0.28f, cx + s * 0.28f, cy + s * 0.28f, t * 1.3f),
                      SegmentDist(x, y, cx - s * 0.28f, cy + s * 0.28f, cx + s * 0.28f, cy - s * 0.28f, t * 1.3f));
    case ActionIcon::Automatic: {
      // Two gears meshing: a large one at the lower left, a small one at the upper right.
      auto gear = [&](float gx, float gy, float radius, int teeth, float phase) {
        const float a = std::atan2(y - gy, x - gx), rr = std::hypot(x - gx, y - gy);
        const float outer = std::cos(a * teeth + phase) > 0.0f ? radius : radius * 0.78f;
        return std::max(rr - outer, -(rr - radius * 0.32f));
      };
      return std::min(gear(cx - s * 0.1f, cy + s * 0.08f, s * 0.3f, 8, 0.0f),
                      gear(cx + s * 0.26f, cy - s * 0.22f, s * 0.18f, 6, 0.5f));
    }
  }
  return 1e9f;
}

// An action button: a plate with a dark round seat at its left end carrying the icon, the rest
// of the plate free for the caption the game draws.
inline Picture ActionButton(ActionIcon icon, uint32_t seed, Colour accent = kOlive) {
  Picture p = Plate(256, 64, seed, accent);
  const float s = 40.0f, x0 = 18.0f, y0 = 12.0f, cx = x0 + s * 0.5f, cy = y0 + s * 0.5f;
  p.Shape(C(22, 24, 16, 210), [&](float x, float y) { return CircleDist(x, y, cx, cy, s * 0.56f); });
  p.Shape(kBrassDark, [&](float x, float y) { return std::fabs(CircleDist(x, y, cx, cy, s * 0.56f)) - 1.0f; });
  p.Shape(C(0, 0, 0, 120), [&](float x, float y) { return ActionIconDist(icon, x - 1.5f, y - 1.5f, x0, y0, s); });
  p.Shape(kIconInk, [&](float x, float y) { return ActionIconDist(icon, x, y, x0, y0, s); });
  return p;
}

// A nation's three pictures on the campaign start screen.

// A world map on paper, the nation's home lands in its colour with a star at their heart.
inline Picture TerritoriesPicture(int nation) {
  struct Ellipse {
    float u, v, ru, rv;
  };
  static const Ellipse kLand[] = {{0.22f, 0.30f, 0.12f, 0.16f}, {0.25f, 0.47f, 0.04f, 0.08f}, {0.32f, 0.68f, 0.06f, 0.16f},
                                  {0.51f, 0.28f, 0.06f, 0.08f}, {0.53f, 0.58f, 0.08f, 0.17f}, {0.68f, 0.27f, 0.17f, 0.13f},
                                  {0.68f, 0.45f, 0.04f, 0.07f}, {0.80f, 0.55f, 0.06f, 0.03f}, {0.86f, 0.72f, 0.07f, 0.06f},
                                  {0.895f, 0.33f, 0.014f, 0.06f}, {0.462f, 0.21f, 0.014f, 0.035f}};
  static const Ellipse kHome[7] = {{0.515f, 0.25f, 0.03f, 0.04f}, {0.895f, 0.33f, 0.03f, 0.07f},
                                   {0.525f, 0.33f, 0.02f, 0.05f}, {0.22f, 0.34f, 0.1f, 0.07f},
                                   {0.462f, 0.21f, 0.03f, 0.045f}, {0.68f, 0.20f, 0.17f, 0.09f},
                                   {0.485f, 0.285f, 0.025f, 0.035f}};
  const int w = 512, h = 256;
  Picture p(w, h);
  auto inside = [](const Ellipse& e, float u, float v) {
    const float du = (u - e.u) / e.ru, dv = (v - e.v) / e.rv;
    return 1.0f - (du * du + dv * dv);
  };
  auto land = [&](float u, float v) {
    float best = -1e9f;
    for (const Ellipse& e : kLand) best = std::max(best, inside(e, u, v));
    return best + 0.15f * (ValueNoise(u * w, v * h, 10.0f, 720u) - 0.5f);
  };
  const Ellipse& home = kHome[std::clamp(nation, 0, 6)];
  const Colour colour = NationColour(nation);
  p.Each([&](int x, int y, float u, float v, Colour& c) {
    const float paper = 0.94f + 0.06f * ValueNoise(float(x), float(y), 6.0f, 721u + uint32_t(nation));
    const float l = land(u, v);
    c = l > 0.0f ? Shade(Lerp(kParchment, C(176, 168, 112), 0.5f), paper) : Shade(C(150, 168, 160), paper);
    if (l > 0.0f && inside(home, u, v) + 0.3f * (ValueNoise(u * w, v * h, 9.0f, 722u) - 0.5f) > 0.0f)
      c = Shade(Lerp(colour, kParchment, 0.25f), paper);
    if (std::fabs(l) < 0.03f) c = Lerp(c, kInk, 0.8f);
    if (std::fmod(u * 12.0f, 1.0f) < 0.02f || std::fmod(v * 6.0f, 1.0f) < 0.02f) c = Lerp(c, kInk, 0.2f);
  });
  const float sx = home.u * w, sy = home.v * h;
  p.Shape(kInk, [&](float x, float y) { return StarDist(x, y, sx, sy, 11.0f); });
  p.Shape(kBrassLight, [&](float x, float y) { return StarDist(x, y, sx, sy, 8.0f); });
  Frame(p, 0, 0, w, h, 4, kBrassDark);
  return p;
}

// The nation's commander, faceless: cap, collar and shoulders in a uniform of the nation's shade,
// the nation's sign on the cap, against the nation's colour.
inline Picture CommanderPicture(int nation) {
  const int s = 128;
  Picture p(s, s);
  const Colour colour = NationColour(nation);
  p.Each([&](int x, int y, float u, float v, Colour& c) {
    const float glow = 1.0f - std::hypot(u - 0.5f, v - 0.35f);
    c = Shade(Lerp(colour, kParchment, 0.35f), 0.55f + 0.5f * glow + 0.08f * ValueNoise(float(x), float(y), 8.0f, 730u));
  });
  const Colour uniform = Lerp(C(84, 88, 60), colour, 0.25f), dark = Shade(uniform, 0.6f);
  const Colour skin = C(196, 160, 128);
  // Shoulders and chest, then the collar, the neck, the head and the cap.
  p.Shape(uniform, [&](float x, float y) { return BoxDist(x, y, 14, 92, 114, 150, 26); });
  p.Shape(dark, [&](float x, float y) { return std::fabs(x - 64) - 1.5f + std::max(0.0f, 100 - y); });
  for (float ex : {30.0f, 98.0f})
    p.Shape(kBrass, [&](float x, float y) { return BoxDist(x, y, ex - 14, 90, ex + 14, 97, 3); });
  p.Shape(Shade(skin, 0.85f), [&](float x, float y) { return BoxDist(x, y, 54, 70, 74, 96, 4); });
  p.Shape(dark, [&](float x, float y) {
    return std::min(TriangleDist(x, y, 44, 88, 64, 104, 56, 84), TriangleDist(x, y, 84, 88, 64, 104, 72, 84));
  });
  p.Shape(skin, [&](float x, float y) { return CircleDist(x, y, 64, 58, 19); });
  p.Shape(C(0, 0, 0, 60), [&](float x, float y) { return CircleDist(x, y, 70, 62, 15); });
  p.Shape(uniform, [&](float x, float y) { return BoxDist(x, y, 40, 32, 88, 46, 7); });
  p.Shape(dark, [&](float x, float y) { return BoxDist(x, y, 42, 44, 90, 50, 3); });
  const float luma = 0.3f * colour.r + 0.59f * colour.g + 0.11f * colour.b;
  p.Shape(kBrassLight, [&](float x, float y) { return CircleDist(x, y, 64, 39, 6.5f); });
  // The mark is drawn four times larger about (64, 64) and scaled down onto the badge.
  p.Shape(luma < 100 ? kInk : colour, [&](float x, float y) {
    return NationMarkDist(nation, (x - 64) * 4.0f + 64, (y - 39) * 4.0f + 64, 64, 32) / 4.0f;
  });
  Frame(p, 0, 0, s, s, 3, kBrassDark);
  return p;
}

// A ship from the side, bow to the right, its waterline from x to x + s at y.
inline void ShipSilhouette(Picture& p, float x, float y, float s, Colour c) {
  ShapeIn(p, c, x - 2, y - s * 0.4f, x + s + 2, y + s * 0.06f, [&](float px, float py) {
    float d = TriangleDist(px, py, x, y - s * 0.1f, x + s, y - s * 0.12f, x + s * 0.92f, y + s * 0.04f);
    d = std::min(d, BoxDist(px, py, x, y - s * 0.1f, x + s * 0.93f, y + s * 0.04f));
    d = std::min(d, BoxDist(px, py, x + s * 0.35f, y - s * 0.22f, x + s * 0.62f, y - s * 0.09f, s * 0.01f));
    d = std::min(d, BoxDist(px, py, x + s * 0.44f, y - s * 0.34f, x + s * 0.54f, y - s * 0.21f, s * 0.01f));
    d = std::min(d, SegmentDist(px, py, x + s * 0.68f, y - s * 0.16f, x + s * 0.86f, y - s * 0.18f, s * 0.012f));
    d = std::min(d, SegmentDist(px, py, x + s * 0.25f, y - s * 0.14f, x + s * 0.08f, y - s * 0.16f, s * 0.012f));
    return d;
  });
}

// A field gun from the side, its barrel raised to the right, its wheel at (x, y).
inline void GunSilhouette(Picture& p, float x, float y, float s, Colour c) {
  ShapeIn(p, c, x - s, y - s, x + s * 1.4f, y + s * 0.3f, [&](float px, float py) {
    float d = std::fabs(CircleDist(px, py, x, y, s * 0.22f)) - s * 0.05f;
    d = std::min(d, SegmentDist(px, py, x - s * 0.8f, y + s * 0.2f, x, y - s * 0.05f, s * 0.05f));
    d = std::min(d, BoxDist(px, py, x - s * 0.1f, y - s * 0.42f, x + s * 0.25f, y - s * 0.02f, s * 0.03f));
    d = std::min(d, SegmentDist(px, py, x, y - s * 0.25f, x + s * 1.2f, y - s * 0.7f, s * 0.045f));
    return d;
  });
}

// The nation's signature arm on a battlefield at dusk.
inline Picture UnitPicture(int nation) {
  const int w = 256, h = 128;
  Picture p = Sky(w, h, C(110, 124, 140), C(222, 196, 150), 740u + uint32_t(nation), 0.35f);
  const bool sea = nation == 1 || nation == 4;
  const float horizon = h * 0.74f;
  p.Each([&](int x, int y, float u, float, Colour& c) {
    if (y < horizon - (sea ? 0.0f : h * 0.03f * std::sin(u * 7.0f + nation))) return;
    const Colour ground = sea ? C(70, 92, 108) : C(104, 104, 64);
    c = Shade(ground, 0.85f + 0.15f * ValueNoise(float(x), float(y), 5.0f, 741u));
  });
  const Colour ink = C(34, 32, 26);
  switch (nation) {
    case 1: ShipSilhouette(p, 30, horizon + 4, 150, ink); PlaneSilhouette(p, 200, 34, 44, 0.1f, ink); break;
    case 3: PlaneSilhouette(p, 92, 44, 90, 0.05f, ink); TankSilhouette(p, 150, horizon + 14, 70, ink); break;
    case 4: ShipSilhouette(p, 40, horizon + 4, 176, ink); break;
    case 6: GunSilhouette(p, 90, horizon + 6, 70, ink); break;
    case 2: TankSilhouette(p, 50, horizon + 16, 96, ink); PlaneSilhouette(p, 196, 36, 40, -0.2f, ink); break;
    case 5:
      TankSilhouette(p, 24, horizon + 16, 84, ink);
      TankSilhouette(p, 140, horizon + 10, 60, Lerp(ink, C(110, 110, 100), 0.3f));
      break;
    default: TankSilhouette(p, 44, horizon + 18, 120, ink); break;
  }
  // The nation's colour as a band along the foot of the picture.
  p.Shape(NationColour(nation), [&](float, float y) { return (h - 6.0f) - y; });
  Frame(p, 0, 0, w, h, 3, kBrassDark);
  return p;
}

inline Picture NationPicture(int nation, int kind) {
  return kind == 0 ? TerritoriesPicture(nation) : kind == 1 ? CommanderPicture(nation) : UnitPicture(nation);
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
    const Picture side = SideButton(s);
    const std::string base = "Attackbutton" + std::to_string(s);
    add(base, side);
    add(base + "Hovered", Looked(side, 1));
    add(base + "Disabled", Looked(side, 3));
  }
  // The army purchase's action buttons: recruit, rank up, rank down, remove or clear, buy for me.
  withHover("Recruitbutton", "RecruitbuttonHovered", ActionButton(ActionIcon::Recruit, 61u, C(84, 112, 54)));
  withHover("Upgradebutton", "UpgradebuttonHovered", ActionButton(ActionIcon::Upgrade, 62u));
  withHover("Degradebutton", "DegradebuttonHovered", ActionButton(ActionIcon::Degrade, 63u));
  withHover("Clearbutton", "ClearbuttonHovered", ActionButton(ActionIcon::Clear, 64u, C(120, 60, 44)));
  withHover("Autodetectbutton2", "AutodetectbuttonHovered2", ActionButton(ActionIcon::Automatic, 65u, C(80, 92, 96)));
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
  for (const auto& [name, picture] : MenuTextures())
    if (!WritePictureDds(folder / name, picture)) return false;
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
