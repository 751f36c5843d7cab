// The grass atlases, one per environment: eight square columns side by side, each a tuft of
// alpha-cut blades growing out of the column's centre (the tuft mesh maps the root there and the
// tips towards the edges). Columns: 0..2 grasses (plain, lush, dry), 3 and 4 flowering grass,
// 5 reeds, 6 ferns, 7 snow-tipped tufts. Uncovered texels are transparent and carry the tuft's
// mean colour, so filtering leaves no dark rim.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "LoadingPictures.h"

namespace grasstextures {

using loadingpictures::Canvas;
using loadingpictures::Rgb;

constexpr uint32_t kColumn = 64;
constexpr uint32_t kColumns = 8;

struct Palette {
  const char* environment;
  Rgb dark, light;   // blade root and tip of the plain grass
  Rgb dry;           // the dry grass's tip
  Rgb flowerA, flowerB;
  Rgb reed, reedHead;
  Rgb fern;
};

inline const std::vector<Palette>& Palettes() {
  static const std::vector<Palette> kPalettes = {
      {"Humid", {34, 70, 22}, {110, 160, 60}, {170, 160, 90}, {240, 220, 60}, {200, 60, 60}, {90, 120, 60}, {100, 70, 40}, {50, 110, 40}},
      {"Desert", {90, 80, 40}, {200, 180, 110}, {215, 190, 130}, {230, 200, 90}, {210, 120, 60}, {150, 140, 80}, {120, 90, 50}, {110, 120, 60}},
      {"Jungle", {20, 60, 20}, {70, 150, 50}, {140, 150, 70}, {250, 120, 40}, {220, 60, 160}, {60, 120, 50}, {80, 60, 30}, {30, 120, 50}},
      {"Mediterranean", {60, 75, 35}, {150, 160, 80}, {190, 175, 110}, {250, 240, 200}, {170, 90, 190}, {120, 130, 70}, {110, 80, 45}, {80, 110, 50}},
      {"Snowy", {50, 70, 50}, {130, 150, 120}, {170, 165, 140}, {230, 230, 250}, {160, 150, 220}, {110, 120, 100}, {90, 75, 60}, {70, 100, 70}},
  };
  return kPalettes;
}

// A small fixed generator: the same atlas on every run.
struct Lcg {
  uint32_t state;
  float Next() {
    state = state * 1664525u + 1013904223u;
    return float(state >> 8) / 16777216.0f;
  }
};

struct Layer {
  std::vector<float> r, g, b, a;
  explicit Layer(size_t n) : r(n, 0), g(n, 0), b(n, 0), a(n, 0) {}
};

// One column's picture in a float layer, then written into the atlas.
class Tuft {
public:
  Tuft() : m_layer(size_t(kColumn) * kColumn) {}

  // A blade from the centre along angle (radians, 0 = up the column), curving as it goes.
  void Blade(float angle, float length, float width, float curve, Rgb root, Rgb tip, float tipFrom = 2.0f,
             Rgb tipColour = {255, 255, 255}) {
    const float cx = kColumn * 0.5f, cy = kColumn * 0.5f;
    float x = cx, y = cy, a = angle;
    const int steps = int(length * 3.0f);
    for (int i = 0; i <= steps; ++i) {
      const float t = float(i) / float(steps);
      Rgb colour = loadingpictures::Mix(root, tip, t);
      if (t >= tipFrom) colour = tipColour;
      Disc(x, y, 0.5f * width * (1.0f - 0.85f * t) + 0.35f, colour);
      a += curve / float(steps);
      x += std::sin(a) * length / float(steps);
      y -= std::cos(a) * length / float(steps);
    }
    m_tipX = x;
    m_tipY = y;
  }
  float TipX() const { return m_tipX; }
  float TipY() const { return m_tipY; }

  void Disc(float x, float y, float radius, Rgb colour) {
    const int x0 = int(std::floor(x - radius - 1)), x1 = int(std::ceil(x + radius + 1));
    const int y0 = int(std::floor(y - radius - 1)), y1 = int(std::ceil(y + radius + 1));
    for (int py = y0; py <= y1; ++py)
      for (int px = x0; px <= x1; ++px) {
        if (px < 0 || py < 0 || px >= int(kColumn) || py >= int(kColumn)) continue;
        const float dx = float(px) + 0.5f - x, dy = float(py) + 0.5f - y;
        const float cover = std::fmin(1.0f, std::fmax(0.0f, radius + 0.5f - std::sqrt(dx * dx + dy * dy)));
        if (cover <= 0.0f) continue;
        const size_t i = size_t(py) * kColumn + size_t(px);
        // Later strokes lie over earlier ones.
        m_layer.r[i] = m_layer.r[i] * (1 - cover) + float(colour.r) * cover;
        m_layer.g[i] = m_layer.g[i] * (1 - cover) + float(colour.g) * cover;
        m_layer.b[i] = m_layer.b[i] * (1 - cover) + float(colour.b) * cover;
        m_layer.a[i] = std::fmax(m_layer.a[i], cover);
      }
  }

  // Into the atlas at column index; the cut is hard (alpha 0 or 255) so the alpha test keeps edges crisp.
  void WriteTo(Canvas& atlas, uint32_t column) const {
    double sr = 0, sg = 0, sb = 0, n = 0;
    for (size_t i = 0; i < m_layer.a.size(); ++i)
      if (m_layer.a[i] > 0.0f) {
        sr += m_layer.r[i] / m_layer.a[i], sg += m_layer.g[i] / m_layer.a[i], sb += m_layer.b[i] / m_layer.a[i];
        n += 1;
      }
    const Rgb mean = n > 0 ? Rgb{int(sr / n), int(sg / n), int(sb / n)} : Rgb{0, 0, 0};
    for (uint32_t y = 0; y < kColumn; ++y)
      for (uint32_t x = 0; x < kColumn; ++x) {
        const size_t i = size_t(y) * kColumn + x;
        const float a = m_layer.a[i];
        if (a < 0.4f) {
          atlas.Set(column * kColumn + x, y, mean, 0);
        } else {
          atlas.Set(column * kColumn + x, y, Rgb{int(m_layer.r[i] / a), int(m_layer.g[i] / a), int(m_layer.b[i] / a)}, 255);
        }
      }
  }

private:
  Layer m_layer;
  float m_tipX = 0, m_tipY = 0;
};

inline Rgb Shade(Rgb c, float f) { return {int(float(c.r) * f), int(float(c.g) * f), int(float(c.b) * f)}; }

// Blades all round the centre, most of them reaching close to the edge.
inline void Grass(Tuft& t, Lcg& rng, int blades, Rgb root, Rgb tip, float width, float tipFrom = 2.0f,
                  Rgb tipColour = {255, 255, 255}) {
  for (int i = 0; i < blades; ++i) {
    const float angle = 6.2831853f * (float(i) + rng.Next()) / float(blades);
    const float length = 18.0f + 12.0f * rng.Next();
    const float shade = 0.8f + 0.35f * rng.Next();
    t.Blade(angle, length, width * (0.8f + 0.4f * rng.Next()), (rng.Next() - 0.5f) * 1.2f, Shade(root, shade),
            Shade(tip, shade), tipFrom, tipColour);
  }
}

inline Canvas Atlas(const Palette& p, uint32_t seed) {
  Canvas atlas(kColumn * kColumns, kColumn);
  Lcg rng{seed};
  for (uint32_t column = 0; column < kColumns; ++column) {
    Tuft t;
    switch (column) {
      case 0: Grass(t, rng, 22, p.dark, p.light, 3.0f); break;
      case 1: Grass(t, rng, 30, Shade(p.dark, 0.8f), Shade(p.light, 0.9f), 3.5f); break;
      case 2: Grass(t, rng, 18, p.dark, p.dry, 2.5f); break;
      case 3:
      case 4: {
        Grass(t, rng, 16, p.dark, p.light, 2.5f);
        const Rgb flower = column == 3 ? p.flowerA : p.flowerB;
        for (int i = 0; i < 6; ++i) {
          t.Blade(6.2831853f * (float(i) + rng.Next()) / 6.0f, 20.0f + 6.0f * rng.Next(), 1.5f, 0.3f, p.dark, p.light);
          t.Disc(t.TipX(), t.TipY(), 2.6f, flower);
          t.Disc(t.TipX(), t.TipY(), 0.9f, Shade(flower, 0.6f));
        }
        break;
      }
      case 5:
        for (int i = 0; i < 9; ++i) {
          t.Blade(6.2831853f * (float(i) + rng.Next()) / 9.0f, 26.0f + 4.0f * rng.Next(), 2.0f, 0.1f, Shade(p.reed, 0.7f),
                  p.reed);
          if (i % 3 == 0) t.Disc(t.TipX(), t.TipY(), 2.0f, p.reedHead);
        }
        break;
      case 6:
        for (int i = 0; i < 6; ++i) {
          const float angle = 6.2831853f * (float(i) + rng.Next()) / 6.0f;
          const float length = 26.0f;
          // The stem, then leaflets both sides that shorten towards the tip.
          t.Blade(angle, length, 1.5f, 0.0f, Shade(p.fern, 0.7f), p.fern);
          for (int k = 2; k < 12; ++k) {
            const float s = float(k) / 12.0f * length;
            const float bx = kColumn * 0.5f + std::sin(angle) * s, by = kColumn * 0.5f - std::cos(angle) * s;
            const float leaf = 7.0f * (1.0f - float(k) / 13.0f);
            for (float side : {-1.0f, 1.0f}) {
              const float la = angle + side * 1.1f;
              for (float u = 0; u <= leaf; u += 0.5f)
                t.Disc(bx + std::sin(la) * u, by - std::cos(la) * u, 1.3f * (1.0f - u / (leaf + 0.5f)) + 0.3f,
                       Shade(p.fern, 0.85f + 0.3f * float(k % 2)));
            }
          }
        }
        break;
      default: Grass(t, rng, 22, p.dark, p.light, 3.0f, 0.72f, {245, 248, 255}); break;
    }
    t.WriteTo(atlas, column);
  }
  return atlas;
}

inline std::string AtlasPath(const char* environment) {
  return std::string("RTS/Textures/Misc/Grass/grass_types_") + environment + ".dds";
}

// Writes every environment's atlas under root; false (with a message) on a failure.
inline bool WriteGrassTextures(const std::filesystem::path& root) {
  uint32_t seed = 1;
  for (const Palette& p : Palettes())
    if (!loadingpictures::WriteOrReport(root / AtlasPath(p.environment), loadingpictures::EncodeDds(Atlas(p, seed++ * 7919u))))
      return false;
  return true;
}

}  // namespace grasstextures
