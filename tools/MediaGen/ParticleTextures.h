// The particle pictures of the battle effects: fire (flame licks), smoke (soft puffs and wisps),
// sparks (a glow and streaks of several shapes), stone chips, water (droplets and a splash) and a
// ring, each a 32-bit TGA with alpha that fades to nothing before the picture's edge; and the
// billboard atlas that packs the same pictures into 128-texel cells, with its ".tai" description
// (CR LF lines). Every picture is a function of the texel's place and a fixed seed, so the same
// bytes come out every time and a picture drawn at another size keeps its shape.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "LoadingPictures.h"

namespace particletextures {

using loadingpictures::Canvas;
using loadingpictures::Rgb;

struct Texel {
  float r, g, b, a;  // 0..1
};

inline float Clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

inline float Smooth(float edge0, float edge1, float v) {
  const float t = Clamp01((v - edge0) / (edge1 - edge0));
  return t * t * (3.0f - 2.0f * t);
}

inline float Hash(int32_t x, int32_t y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return float(h & 0xFFFF) / 65535.0f;
}

// Smooth value noise of period-free lattice cells, then a few octaves of it.
inline float ValueNoise(float x, float y, uint32_t seed) {
  const float fx = std::floor(x), fy = std::floor(y);
  const int32_t ix = int32_t(fx), iy = int32_t(fy);
  const float tx = x - fx, ty = y - fy;
  const float sx = tx * tx * (3.0f - 2.0f * tx), sy = ty * ty * (3.0f - 2.0f * ty);
  const float a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed);
  const float c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

inline float Fbm(float x, float y, uint32_t seed, int octaves = 4) {
  float sum = 0.0f, amplitude = 0.5f, total = 0.0f;
  for (int i = 0; i < octaves; ++i) {
    sum += amplitude * ValueNoise(x, y, seed + uint32_t(i) * 101u);
    total += amplitude;
    x *= 2.0f, y *= 2.0f, amplitude *= 0.5f;
  }
  return sum / total;
}

// Nothing at the picture's rim: the quads repeat their edge texels around the cell.
inline float EdgeFade(float x, float y) { return 1.0f - Smooth(0.82f, 0.97f, std::fmax(std::fabs(x), std::fabs(y))); }

// u, v in 0..1 across the picture, v downwards; x, y are the same from -1 to 1, y upwards.
using Shader = Texel (*)(float x, float y);

// Flame licks: tongues of several heights rising from a broad bright base, torn by noise.
inline Texel Fire(float x, float y) {
  const float h = Clamp01((y + 0.85f) / 1.7f);  // 0 at the base, 1 at the tallest tip
  const float warp = (Fbm(x * 3.0f + 2.0f, y * 2.5f, 11u) - 0.5f) * 0.45f * h;
  const float xs = x + warp;
  // Three to four tongues across, the middle ones tallest.
  const float tongues = 0.5f + 0.5f * std::cos(xs * 8.5f);
  const float reach = (0.45f + 0.55f * tongues) * (1.0f - 0.55f * std::fabs(xs));
  const float width = 0.82f - 0.25f * h;
  const float body = (1.0f - Smooth(width - 0.12f, width, std::fabs(xs))) * (1.0f - Smooth(reach - 0.2f, reach, h));
  const float base = Smooth(0.0f, 0.22f, h);
  const float flame = Clamp01(body * base * (0.7f + 0.6f * Fbm(x * 5.0f, y * 4.0f + 3.0f, 12u)));
  const float heat = Clamp01(flame * (1.3f - h) * (1.0f - 0.5f * std::fabs(xs)));
  const Texel hot{1.0f, 0.95f, 0.7f, 1.0f}, mid{1.0f, 0.62f, 0.12f, 1.0f}, cool{0.75f, 0.18f, 0.04f, 1.0f};
  auto lerp = [](const Texel& a, const Texel& b, float t) {
    return Texel{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
  };
  const Texel colour = lerp(lerp(cool, mid, Smooth(0.0f, 0.5f, heat)), hot, Smooth(0.5f, 1.0f, heat));
  return {Clamp01(colour.r), Clamp01(colour.g), Clamp01(colour.b), flame * EdgeFade(x, y)};
}

// A round soft puff: dense in the middle, billowing at the edge.
inline Texel PuffWith(float x, float y, uint32_t seed, float grey, float density, float lumps) {
  const float r = std::sqrt(x * x + y * y);
  const float billow = Fbm(x * 2.5f + 7.0f, y * 2.5f, seed);
  const float edge = 0.62f + lumps * (billow - 0.5f);
  const float a = (1.0f - Smooth(edge * 0.35f, edge + 0.2f, r)) * (0.55f + 0.45f * billow) * density;
  const float shade = grey * (0.8f + 0.35f * (billow - 0.5f) + 0.15f * y);
  return {Clamp01(shade), Clamp01(shade), Clamp01(shade * 1.02f), Clamp01(a) * EdgeFade(x, y)};
}
inline Texel Cloud(float x, float y) { return PuffWith(x, y, 21u, 0.88f, 0.9f, 0.45f); }
inline Texel Smoke(float x, float y) { return PuffWith(x, y, 22u, 0.42f, 0.95f, 0.6f); }

// A wisp of smoke: several small puffs strung out and drifting.
inline Texel Wisp(float x, float y) {
  const float n = Fbm(x * 2.0f, y * 4.0f, 23u);
  const float band = std::exp(-std::pow((x - 0.25f * std::sin(y * 3.0f)) / (0.28f + 0.2f * n), 2.0f));
  const float along = 1.0f - Smooth(0.5f, 0.95f, std::fabs(y));
  const float a = Clamp01(band * along * (0.35f + 0.8f * n));
  const float grey = 0.55f + 0.25f * n;
  return {grey, grey, grey, a * EdgeFade(x, y)};
}

// The spark's glow: a white-hot core, a warm halo and four faint rays.
inline Texel Glow(float x, float y) {
  const float r2 = x * x + y * y;
  const float core = std::exp(-r2 * 40.0f);
  const float halo = std::exp(-r2 * 6.0f);
  const float rays = std::exp(-std::fabs(x * y) * 60.0f) * std::exp(-r2 * 2.5f) * 0.5f;
  const float a = Clamp01(core + 0.6f * halo + rays);
  return {1.0f, Clamp01(0.75f + 0.25f * core), Clamp01(0.35f + 0.65f * core), a * EdgeFade(x, y)};
}

// Spark streaks run along y (the direction of flight in the stretched quad).
struct Streak {
  float width;       // half width at the head
  float taper;       // how much narrower the tail is (0 none, 1 to a point)
  float bend;        // sideways curve
  int strands;       // parallel streaks
  float dashes;      // breaks along the streak per unit (0 none)
  Texel colour;
  uint32_t seed;
};

inline Texel StreakAt(float x, float y, const Streak& s) {
  const float along = (y + 1.0f) * 0.5f;  // 0 tail, 1 head
  const float width = s.width * (1.0f - s.taper * (1.0f - along));
  const float centre = s.bend * (1.0f - along) * (1.0f - along);
  float a = 0.0f;
  for (int i = 0; i < s.strands; ++i) {
    const float offset = s.strands == 1 ? 0.0f : (float(i) / float(s.strands - 1) - 0.5f) * 0.5f;
    const float d = (x - centre - offset) / std::fmax(width, 0.01f);
    a = std::fmax(a, std::exp(-d * d));
  }
  if (s.dashes > 0.0f) a *= Smooth(0.2f, 0.45f, 0.5f + 0.5f * std::sin(along * s.dashes * 6.2831853f));
  const float flicker = 0.8f + 0.4f * Fbm(x * 6.0f, y * 3.0f, s.seed);
  const float ends = Smooth(0.0f, 0.25f, along) * (1.0f - Smooth(0.85f, 1.0f, along));
  const float hot = std::exp(-std::pow(x - centre, 2.0f) / (width * width * 0.15f + 1e-4f));
  return {Clamp01(s.colour.r + 0.4f * hot), Clamp01(s.colour.g + 0.4f * hot), Clamp01(s.colour.b + 0.4f * hot),
          Clamp01(a * ends * flicker * s.colour.a) * EdgeFade(x, y)};
}

inline const Streak& StreakOf(int i) {
  static const Streak kStreaks[] = {
      {0.06f, 0.6f, 0.0f, 1, 0.0f, {1.0f, 1.0f, 0.9f, 1.0f}, 31u},    // 00: a thin white spark
      {0.10f, 0.8f, 0.0f, 1, 0.0f, {1.0f, 0.85f, 0.35f, 1.0f}, 32u},   // 03: a yellow comet
      {0.12f, 0.5f, 0.0f, 1, 0.0f, {1.0f, 0.55f, 0.15f, 1.0f}, 33u},   // 04: an orange ember trail
      {0.05f, 0.3f, 0.0f, 2, 0.0f, {1.0f, 0.9f, 0.6f, 1.0f}, 34u},     // 05: a double streak
      {0.07f, 0.2f, 0.0f, 1, 3.0f, {1.0f, 0.8f, 0.4f, 1.0f}, 35u},     // 06: a dashed trace
      {0.18f, 1.0f, 0.0f, 1, 0.0f, {1.0f, 0.7f, 0.3f, 0.9f}, 36u},     // 08: a wide tapering flash
      {0.07f, 0.6f, 0.45f, 1, 0.0f, {1.0f, 0.9f, 0.7f, 1.0f}, 37u},    // 11: a curved spark
      {0.22f, 0.4f, 0.0f, 1, 0.0f, {0.95f, 0.95f, 1.0f, 0.8f}, 38u},   // 12: a broad white streak
      {0.10f, 0.7f, -0.3f, 3, 0.0f, {1.0f, 0.75f, 0.35f, 0.9f}, 39u},  // 13: a fan of three
  };
  return kStreaks[i];
}
template <int I>
inline Texel StreakShader(float x, float y) {
  return StreakAt(x, y, StreakOf(I));
}

// A stone chip: an irregular polygon of the seed's radii, lit from the upper left, gritty.
inline Texel StoneWith(float x, float y, uint32_t seed, Texel base) {
  constexpr int kCorners = 9;
  const float angle = std::atan2(y, x);
  const float r = std::sqrt(x * x + y * y);
  const float step = 6.2831853f / kCorners;
  const float t = (angle + 3.14159265f) / step;
  const int i = int(std::floor(t)) % kCorners;
  const float f = t - std::floor(t);
  const float r0 = 0.45f + 0.35f * Hash(i, 0, seed);
  const float r1 = 0.45f + 0.35f * Hash((i + 1) % kCorners, 0, seed);
  const float edge = r0 + (r1 - r0) * f;
  const float inside = 1.0f - Smooth(edge - 0.04f, edge, r);
  const float light = Clamp01(0.7f + 0.45f * (-x * 0.6f + y * 0.8f) / std::fmax(edge, 0.1f));
  const float grit = 0.8f + 0.3f * Fbm(x * 8.0f, y * 8.0f, seed + 5u);
  const float s = light * grit;
  return {Clamp01(base.r * s), Clamp01(base.g * s), Clamp01(base.b * s), inside * EdgeFade(x, y)};
}
inline Texel Stone1(float x, float y) { return StoneWith(x, y, 41u, {0.55f, 0.5f, 0.45f, 1.0f}); }
inline Texel Stone2(float x, float y) { return StoneWith(x, y, 42u, {0.45f, 0.4f, 0.33f, 1.0f}); }
inline Texel Stone3(float x, float y) { return StoneWith(x, y, 43u, {0.6f, 0.58f, 0.55f, 1.0f}); }
inline Texel Stone4(float x, float y) { return StoneWith(x, y, 44u, {0.42f, 0.33f, 0.25f, 1.0f}); }

// Water: a splash crown of droplets over a translucent sheet, each droplet with a highlight.
inline Texel Water(float x, float y) {
  float drops = 0.0f, highlight = 0.0f;
  for (int i = 0; i < 14; ++i) {
    const float a = 6.2831853f * (float(i) + 0.3f * Hash(i, 1, 51u)) / 14.0f;
    const float reach = 0.35f + 0.45f * Hash(i, 2, 51u);
    const float cx = std::cos(a) * reach, cy = std::sin(a) * reach * 0.8f + 0.1f;
    const float radius = 0.05f + 0.07f * Hash(i, 3, 51u);
    const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
    drops = std::fmax(drops, 1.0f - Smooth(radius * 0.7f, radius, d));
    const float hd = std::sqrt((x - cx + radius * 0.35f) * (x - cx + radius * 0.35f) +
                               (y - cy - radius * 0.35f) * (y - cy - radius * 0.35f));
    highlight = std::fmax(highlight, 1.0f - Smooth(0.0f, radius * 0.35f, hd));
  }
  const float r = std::sqrt(x * x + (y + 0.1f) * (y + 0.1f));
  const float sheet = (1.0f - Smooth(0.2f, 0.5f, r)) * (0.35f + 0.3f * Fbm(x * 4.0f, y * 4.0f, 52u));
  const float a = Clamp01(std::fmax(drops * 0.85f, sheet));
  return {Clamp01(0.6f + 0.4f * highlight), Clamp01(0.75f + 0.25f * highlight), 0.95f, a * EdgeFade(x, y)};
}

// A ring: a soft bright band around the middle, slightly uneven, clear inside and out.
inline Texel Ring(float x, float y) {
  const float r = std::sqrt(x * x + y * y);
  const float wobble = 0.03f * (Fbm(std::atan2(y, x) * 2.0f + 10.0f, 0.5f, 61u) - 0.5f);
  const float d = (r - 0.66f - wobble) / 0.09f;
  const float band = std::exp(-d * d);
  return {0.9f, 0.95f, 1.0f, Clamp01(band * 0.95f) * EdgeFade(x, y)};
}

struct Picture {
  const char* name;  // file name in RTS\Textures\Misc\Particles
  Shader shader;
  uint32_t side;     // of the loose picture
};

inline const std::vector<Picture>& Pictures() {
  static const std::vector<Picture> kPictures = {
      {"fina.tga", Fire, 64},
      {"agua2.tga", Water, 64},
      {"nube1.tga", Cloud, 64},
      {"humo2.tga", Smoke, 64},
      {"Piedra1.tga", Stone1, 32},
      {"Piedra2.tga", Stone2, 32},
      {"Piedra3.tga", Stone3, 32},
      {"Piedra4.tga", Stone4, 32},
      {"glow04.tga", Glow, 64},
      {"wave00.tga", Ring, 64},
      {"veta00.tga", StreakShader<0>, 64},
      {"veta03.tga", StreakShader<1>, 64},
      {"veta04.tga", StreakShader<2>, 64},
      {"veta05.tga", StreakShader<3>, 64},
      {"veta06.tga", StreakShader<4>, 64},
      {"veta08.tga", StreakShader<5>, 64},
      {"veta11.tga", StreakShader<6>, 64},
      {"veta12.tga", StreakShader<7>, 64},
      {"veta13.tga", StreakShader<8>, 64},
      {"Humo_04.tga", Wisp, 64},
  };
  return kPictures;
}

// Texel centres sampled; v runs down the picture, y up.
inline void Draw(Canvas& c, uint32_t left, uint32_t top, uint32_t side, Shader shader) {
  for (uint32_t j = 0; j < side; ++j)
    for (uint32_t i = 0; i < side; ++i) {
      const float x = (float(i) + 0.5f) / float(side) * 2.0f - 1.0f;
      const float y = 1.0f - (float(j) + 0.5f) / float(side) * 2.0f;
      const Texel t = shader(x, y);
      c.Set(left + i, top + j, Rgb{int(std::lround(t.r * 255.0f)), int(std::lround(t.g * 255.0f)), int(std::lround(t.b * 255.0f))},
            int(std::lround(Clamp01(t.a) * 255.0f)));
    }
}

inline Canvas Single(const Picture& p) {
  Canvas c(p.side, p.side);
  Draw(c, 0, 0, p.side, p.shader);
  return c;
}

// The atlas: 128-texel cells, eight across and four down, in the order of Pictures().
constexpr uint32_t kAtlasCell = 128;
constexpr uint32_t kAtlasColumns = 8;
constexpr uint32_t kAtlasRows = 4;
constexpr const char* kAtlasPicture = "particleAtlas128.tga";
constexpr const char* kAtlasDescription = "particleAtlas128.tai";

inline Canvas Atlas() {
  Canvas c(kAtlasCell * kAtlasColumns, kAtlasCell * kAtlasRows);
  const std::vector<Picture>& pictures = Pictures();
  for (size_t i = 0; i < pictures.size(); ++i)
    Draw(c, uint32_t(i % kAtlasColumns) * kAtlasCell, uint32_t(i / kAtlasColumns) * kAtlasCell, kAtlasCell,
         pictures[i].shader);
  return c;
}

inline std::string Fixed(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", double(v));
  return text;
}

// One line per picture: name, atlas file and comma, atlas index, kind, u, v, depth, cell width,
// cell height; CR LF line ends, comments first.
inline std::string AtlasDescriptionText() {
  std::string text;
  text += "# Particle atlas: one line per particle picture, its cell in " + std::string(kAtlasPicture) + "\r\n";
  text += "# name  atlas,  index  kind  u, v, depth  cell width, cell height\r\n";
  text += "\r\n";
  const float w = 1.0f / float(kAtlasColumns), h = 1.0f / float(kAtlasRows);
  const std::vector<Picture>& pictures = Pictures();
  for (size_t i = 0; i < pictures.size(); ++i) {
    const float u = float(i % kAtlasColumns) * w, v = float(i / kAtlasColumns) * h;
    text += std::string(pictures[i].name) + " " + kAtlasPicture + ", 0 2D " + Fixed(u) + ", " + Fixed(v) + ", " +
            Fixed(0.0f) + " " + Fixed(w) + ", " + Fixed(h) + "\r\n";
  }
  return text;
}

// Writes the pictures, the atlas and its description under root/RTS/Textures/Misc/Particles; false
// (with a message) on a failure.
inline bool WriteParticleTextures(const std::filesystem::path& root) {
  const std::filesystem::path folder = root / "RTS" / "Textures" / "Misc" / "Particles";
  using loadingpictures::WriteOrReport;
  for (const Picture& p : Pictures())
    if (!WriteOrReport(folder / p.name, loadingpictures::EncodeTga(Single(p)))) return false;
  if (!WriteOrReport(folder / kAtlasPicture, loadingpictures::EncodeTga(Atlas()))) return false;
  const std::string text = AtlasDescriptionText();
  return WriteOrReport(folder / kAtlasDescription, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace particletextures
