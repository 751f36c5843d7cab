// The menus' moving pictures and their music: the two background loops (a tank column under
// searchlights, a formation crossing a dusk sky), the credits that scroll up, the ten short
// tutorial clips with their animated diagrams, and the menu march, a calm four-part hymn over a
// soft drum. Frames are painted for the video writer; nothing here touches a file.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MenuPictures.h"

namespace menuvideos {

using namespace windowpictures;
using menupictures::ShapeIn;

// ---- A 5 x 7 bitmap font: capitals, digits and a little punctuation (lower case prints as upper).

inline const std::array<uint8_t, 7>* Glyph(char ch) {
  struct Entry {
    char c;
    std::array<uint8_t, 7> rows;
  };
  static const Entry kFont[] = {
      {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}}, {'C', {14, 17, 16, 16, 16, 17, 14}},
      {'D', {30, 17, 17, 17, 17, 17, 30}}, {'E', {31, 16, 16, 30, 16, 16, 31}}, {'F', {31, 16, 16, 30, 16, 16, 16}},
      {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}}, {'I', {14, 4, 4, 4, 4, 4, 14}},
      {'J', {7, 2, 2, 2, 2, 18, 12}},      {'K', {17, 18, 20, 24, 20, 18, 17}}, {'L', {16, 16, 16, 16, 16, 16, 31}},
      {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 17, 25, 21, 19, 17, 17}}, {'O', {14, 17, 17, 17, 17, 17, 14}},
      {'P', {30, 17, 17, 30, 16, 16, 16}}, {'Q', {14, 17, 17, 17, 21, 18, 13}}, {'R', {30, 17, 17, 30, 20, 18, 17}},
      {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},       {'U', {17, 17, 17, 17, 17, 17, 14}},
      {'V', {17, 17, 17, 17, 17, 10, 4}},  {'W', {17, 17, 17, 21, 21, 21, 10}}, {'X', {17, 17, 10, 4, 10, 17, 17}},
      {'Y', {17, 17, 10, 4, 4, 4, 4}},     {'Z', {31, 1, 2, 4, 8, 16, 31}},     {'0', {14, 17, 19, 21, 25, 17, 14}},
      {'1', {4, 12, 4, 4, 4, 4, 14}},      {'2', {14, 17, 1, 2, 4, 8, 31}},     {'3', {31, 2, 4, 2, 1, 17, 14}},
      {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},   {'6', {6, 8, 16, 30, 17, 17, 14}},
      {'7', {31, 1, 2, 4, 8, 8, 8}},       {'8', {14, 17, 17, 14, 17, 17, 14}}, {'9', {14, 17, 17, 15, 1, 2, 12}},
      {'.', {0, 0, 0, 0, 0, 12, 12}},      {',', {0, 0, 0, 0, 12, 4, 8}},       {'-', {0, 0, 0, 31, 0, 0, 0}},
      {':', {0, 12, 12, 0, 12, 12, 0}},    {'\'', {4, 4, 8, 0, 0, 0, 0}},       {'&', {12, 18, 20, 8, 21, 18, 13}},
      {'/', {1, 1, 2, 4, 8, 16, 16}},      {'!', {4, 4, 4, 4, 4, 0, 4}},        {'?', {14, 17, 1, 2, 4, 0, 4}},
  };
  const char up = ch >= 'a' && ch <= 'z' ? char(ch - 'a' + 'A') : ch;
  for (const Entry& e : kFont)
    if (e.c == up) return &e.rows;
  return nullptr;
}

inline float TextWidth(const std::string& text, float scale) {
  return text.empty() ? 0.0f : (text.size() * 6 - 1) * scale;
}

// Text with its top-left at (x, y), each font pixel scale x scale, with a dark shadow.
inline void Text(Picture& p, const std::string& text, float x, float y, float scale, Colour c) {
  for (int pass = 0; pass < 2; ++pass) {
    const Colour ink = pass == 0 ? C(0, 0, 0, 150) : c;
    const float off = pass == 0 ? std::max(1.0f, scale * 0.5f) : 0.0f;
    float cx = x;
    for (char ch : text) {
      if (const auto* rows = Glyph(ch))
        for (int r = 0; r < 7; ++r)
          for (int b = 0; b < 5; ++b)
            if ((*rows)[r] & (16 >> b)) {
              const float x0 = cx + b * scale + off, y0 = y + r * scale + off;
              for (int py = int(y0); py < int(y0 + scale); ++py)
                for (int px = int(x0); px < int(x0 + scale); ++px) p.Over(px, py, ink, 1.0f);
            }
      cx += 6 * scale;
    }
  }
}
inline void CentredText(Picture& p, const std::string& text, float y, float scale, Colour c) {
  Text(p, text, std::floor((p.w - TextWidth(text, scale)) * 0.5f), y, scale, c);
}

inline void ToBgra(const Picture& p, uint8_t* bgra) {
  // Branch-free rounding and clamping, so the loop vectorises: it runs for every pixel of every frame.
  auto byte = [](float v) { return uint8_t(std::min(255.0f, std::max(0.0f, v + 0.5f))); };
  const Colour* c = p.px.data();
  const size_t n = p.px.size();
  for (size_t i = 0; i < n; ++i) {
    bgra[i * 4] = byte(c[i].b), bgra[i * 4 + 1] = byte(c[i].g), bgra[i * 4 + 2] = byte(c[i].r), bgra[i * 4 + 3] = 255;
  }
}

// ---- The background loops

// Paints frame (0 .. frames - 1) of a video into its BGRA pixels. Made once per video, so the
// parts that never move are painted once.
using Painter = std::function<void(int frame, uint8_t* bgra)>;

// Clouds drifting at speed (pixels per frame) over a fixed sky. The cloud cover is computed once
// for the whole strip the loop travels over, then each frame reads it at its offset.
struct CloudStrip {
  int w = 0, rows = 0;
  std::vector<float> amount;
};

inline CloudStrip MakeClouds(int w, int h, int frames, float speed, float cover, float horizon, uint32_t seed) {
  CloudStrip strip;
  strip.w = w + int(std::ceil(std::fabs(speed) * frames)) + 2;
  strip.rows = std::min(h, int(horizon));
  strip.amount = menupictures::SoftClouds(strip.w, strip.rows, 0.4f, 30.0f, seed);
  for (int y = 0; y < strip.rows; ++y)
    for (int x = 0; x < strip.w; ++x) {
      const float n = strip.amount[size_t(y) * strip.w + x];
      strip.amount[size_t(y) * strip.w + x] =
          Clamp01((n - (1.0f - cover)) * 3.0f) * Clamp01((horizon - y) / (horizon * 0.3f)) * 0.85f;
    }
  return strip;
}

inline void DriftClouds(Picture& p, const Picture& sky, const CloudStrip& strip, int frame, float speed, Colour cloud) {
  const int offset = speed >= 0 ? int(frame * speed) : int(strip.w - p.w - 1 + frame * speed);
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      Colour c = sky.At(x, y);
      if (y < strip.rows)
        c = Lerp(c, cloud, strip.amount[size_t(y) * strip.w + std::clamp(x + offset, 0, strip.w - 1)]);
      p.At(x, y) = c;
    }
}

// Night: searchlight beams sweep over the clouds while a column of tanks rolls along the ridge.
inline Painter TankColumn(int w, int h, int frames) {
  struct Still {
    Picture sky, ground;
    CloudStrip clouds;
  };
  auto still =
      std::make_shared<Still>(Still{Picture(w, h), Picture(w, h), MakeClouds(w, h, frames, 1.5f, 0.5f, h * 0.7f, 90u)});
  still->sky.Each([&](int, int, float, float v, Colour& c) { c = Lerp(C(14, 18, 30), C(70, 64, 56), v); });
  still->ground.Each([&](int x, int y, float u, float, Colour& c) {
    const float ridge = h * (0.68f - 0.05f * std::sin(u * 4.0f + 0.5f) - 0.02f * std::sin(u * 11.0f));
    c = y >= ridge ? Shade(C(30, 32, 20), 0.8f + 0.3f * ValueNoise(float(x), float(y), 5.0f, 91u)) : C(0, 0, 0, 0);
  });
  return [still, w, h, frames](int frame, uint8_t* bgra) {
    const Picture& sky = still->sky;
    const Picture& ground = still->ground;
    const CloudStrip& clouds = still->clouds;
    Picture p(w, h);
    DriftClouds(p, sky, clouds, frame, 1.5f, C(70, 72, 84));
    const float phase = 2.0f * kPi * float(frame) / float(frames);
    for (int b = 0; b < 3; ++b) {
      const float baseX = w * (0.2f + 0.3f * b), baseY = h * 0.72f;
      const float angle = -kPi / 2 + 0.5f * std::sin(phase + b * 2.1f);
      const float dx = std::cos(angle), dy = std::sin(angle);
      // The beam's cone from its lamp to the top of the picture, boxed so only its pixels are tested.
      const float length = baseY / std::max(0.2f, -dy), spread = 2.0f + length * 0.07f;
      const float tipX = baseX + dx * length;
      const float x0 = std::min(baseX, tipX) - spread - std::fabs(dy) * spread,
                  x1 = std::max(baseX, tipX) + spread + std::fabs(dy) * spread;
      ShapeIn(p, C(230, 226, 190, 60), x0, 0, x1, baseY, [&](float x, float y) {
        const float along = (x - baseX) * dx + (y - baseY) * dy,
                    across = std::fabs(-(x - baseX) * dy + (y - baseY) * dx);
        return along < 0 ? 1e9f : across - (2.0f + along * 0.07f);
      });
    }
    // The ground is opaque where it is at all.
    for (size_t i = 0; i < p.px.size(); ++i)
      if (ground.px[i].a > 0.0f) p.px[i] = ground.px[i];
    // Eight tanks, spaced evenly, a whole spacing travelled per loop so the loop closes.
    const float spacing = w * 0.18f, s = h * 0.09f;
    for (int i = -1; i < 7; ++i) {
      const float x = (float(i) + float(frame) / float(frames)) * spacing - spacing * 0.5f;
      const float u = (x + s * 0.5f) / w;
      const float y = h * (0.68f - 0.05f * std::sin(u * 4.0f + 0.5f) - 0.02f * std::sin(u * 11.0f)) + 1.0f;
      menupictures::TankSilhouette(p, x, y, s, C(8, 8, 8));
    }
    ToBgra(p, bgra);
  };
}

// Dusk: a formation crosses the sky from left to right over a calm landscape.
inline Painter Formation(int w, int h, int frames) {
  struct Still {
    Picture sky;
    CloudStrip clouds;
  };
  auto still = std::make_shared<Still>(Still{Picture(w, h), MakeClouds(w, h, frames, -1.0f, 0.45f, h * 0.8f, 92u)});
  still->sky.Each([&](int x, int y, float u, float v, Colour& c) {
    c = Lerp(C(50, 70, 110), C(230, 170, 110), v * v);
    const float land = h * (0.82f - 0.03f * std::sin(u * 6.0f));
    if (y >= land) c = Shade(C(44, 50, 34), 0.85f + 0.3f * ValueNoise(float(x), float(y), 6.0f, 93u));
  });
  return [still, w, h, frames](int frame, uint8_t* bgra) {
    const Picture& sky = still->sky;
    const CloudStrip& clouds = still->clouds;
    Picture p(w, h);
    DriftClouds(p, sky, clouds, frame, -1.0f, C(240, 200, 170));
    const float t = float(frame) / float(frames);
    for (int i = 0; i < 7; ++i) {
      const int side = i % 2 ? 1 : -1, rank = (i + 1) / 2;
      const float x = -w * 0.2f + t * w * 1.4f - rank * w * 0.05f, y = h * 0.35f + side * rank * h * 0.07f;
      menupictures::PlaneSilhouette(p, x, y, h * (0.11f - 0.008f * rank), 0.0f, C(22, 22, 26));
    }
    ToBgra(p, bgra);
  };
}

// ---- Credits: lines scrolling up over dark olive, headings in brass, names in paper.

struct CreditLine {
  bool heading;
  const char* text;
};

inline const std::vector<CreditLine>& Credits() {
  static const std::vector<CreditLine> kLines = {
      {true, "ZRHAB"},
      {false, ""},
      {true, "DIRECTION"},
      {false, "MARTA ILVES"},
      {false, ""},
      {true, "ENGINE"},
      {false, "TOMAS BRENNER"},
      {false, "ADA KOVAR"},
      {false, ""},
      {true, "CAMPAIGN"},
      {false, "LENA ORTH"},
      {false, "PIET HALLAND"},
      {false, ""},
      {true, "BATTLES AND AI"},
      {false, "JONAS VAREK"},
      {false, "IRIS MAHLER"},
      {false, ""},
      {true, "ART AND MENUS"},
      {false, "NOOR DASSEN"},
      {false, "KAI WELLMER"},
      {false, ""},
      {true, "SOUND AND MUSIC"},
      {false, "ELSA TROMP"},
      {false, ""},
      {true, "TESTING"},
      {false, "THE WHOLE TEAM"},
      {false, ""},
      {true, "THANK YOU"},
      {false, "FOR PLAYING"},
  };
  return kLines;
}

inline Painter CreditsRoll(int w, int h, int frames) {
  auto back = std::make_shared<Picture>(w, h);
  back->Each([&](int x, int y, float u, float v, Colour& c) {
    const float e = std::min({u, v, 1 - u, 1 - v});
    c = Shade(C(40, 44, 26),
              (0.8f + 0.2f * ValueNoise(float(x), float(y), 10.0f, 94u)) * (0.7f + 0.3f * Clamp01(e * 6)));
  });
  return [back, h, frames](int frame, uint8_t* bgra) {
    Picture p = *back;
    const float lineHeight = 26.0f;
    const float total = Credits().size() * lineHeight + h;
    const float scroll = total * float(frame) / float(frames);
    for (size_t i = 0; i < Credits().size(); ++i) {
      const float y = h - scroll + i * lineHeight;
      if (y < -lineHeight || y > h) continue;
      const CreditLine& line = Credits()[i];
      CentredText(p, line.text, std::floor(y), line.heading ? 3.0f : 2.0f, line.heading ? kBrassLight : kParchment);
    }
    // Fade at the top and the bottom.
    p.Each([&](int, int y, float, float, Colour& c) {
      const float edge = std::min(float(y), float(h - 1 - y)) / (h * 0.15f);
      c = Lerp(C(20, 22, 12), c, Clamp01(edge));
    });
    ToBgra(p, bgra);
  };
}

// ---- Tutorial clips: a title (the tutorial list names them alike), then a paper map with a
// diagram that moves.

struct Tutorial {
  const char* title;
  int diagram;  // 0 advance, 1 flank, 2 arrows converging, 3 ring of supply, 4 air strike
};

inline const std::array<Tutorial, 10>& Tutorials() {
  static const std::array<Tutorial, 10> kTutorials = {{{"THE CAMPAIGN MAP", 2},
                                                       {"MOVING ARMIES", 0},
                                                       {"ECONOMY AND SUPPLY", 3},
                                                       {"RESEARCH", 2},
                                                       {"DIPLOMACY", 1},
                                                       {"CAMERA AND SELECTION", 0},
                                                       {"ORDERS IN BATTLE", 1},
                                                       {"INFANTRY AND COVER", 0},
                                                       {"ARMOUR AND ARTILLERY", 2},
                                                       {"AIR SUPPORT", 4}}};
  return kTutorials;
}

inline void Marker(Picture& p, float x, float y, float s, Colour c) {
  ShapeIn(p, C(0, 0, 0, 120), x - s, y - s, x + s + 3, y + s + 3, [&](float px, float py) {
    return BoxDist(px, py, x - s * 0.7f + 2, y - s * 0.5f + 2, x + s * 0.7f + 2, y + s * 0.5f + 2, 2);
  });
  ShapeIn(p, c, x - s, y - s, x + s, y + s, [&](float px, float py) {
    return BoxDist(px, py, x - s * 0.7f, y - s * 0.5f, x + s * 0.7f, y + s * 0.5f, 2);
  });
  ShapeIn(p, kParchment, x - s, y - s, x + s, y + s, [&](float px, float py) {
    return std::min(SegmentDist(px, py, x - s * 0.5f, y - s * 0.3f, x + s * 0.5f, y + s * 0.3f, 1.0f),
                    SegmentDist(px, py, x - s * 0.5f, y + s * 0.3f, x + s * 0.5f, y - s * 0.3f, 1.0f));
  });
}

// An arrow from a towards b drawn to the fraction t of its length.
inline void GrowingArrow(Picture& p, float ax, float ay, float bx, float by, float t, Colour c) {
  if (t <= 0.02f) return;
  const float ex = ax + (bx - ax) * t, ey = ay + (by - ay) * t;
  const float dx = ex - ax, dy = ey - ay, len = std::max(1.0f, std::hypot(dx, dy)), ux = dx / len, uy = dy / len;
  ShapeIn(p, c, std::min(ax, ex) - 16, std::min(ay, ey) - 16, std::max(ax, ex) + 16, std::max(ay, ey) + 16,
          [&](float x, float y) {
            const float shaft = SegmentDist(x, y, ax, ay, ex - ux * 8, ey - uy * 8, 3);
            const float head = TriangleDist(x, y, ex + ux * 3, ey + uy * 3, ex - ux * 12 - uy * 9,
                                            ey - uy * 12 + ux * 9, ex - ux * 12 + uy * 9, ey - uy * 12 - ux * 9);
            return std::min(shaft, head);
          });
}

inline Picture TutorialMap(int index, int w, int h) {
  Picture p(w, h);
  p.Each([&](int x, int y, float, float, Colour& c) {
    const float land = ValueNoise(float(x) + index * 200.0f, float(y), 60.0f, 95u) * 0.7f +
                       ValueNoise(float(x), float(y), 18.0f, 96u) * 0.3f;
    const Colour paper = Shade(kParchment, 0.9f + 0.1f * ValueNoise(float(x), float(y), 14.0f, 97u));
    c = land > 0.45f ? Lerp(paper, C(186, 176, 120), 0.6f) : Lerp(paper, C(150, 170, 164), 0.6f);
    if (std::fabs(land - 0.45f) < 0.004f) c = menupictures::kInk;
    if (x % 64 == 0 || y % 64 == 0) c = Lerp(c, menupictures::kInk, 0.25f);
  });
  return p;
}

inline Painter TutorialClip(int index, int w, int h, int frames) {
  auto map = std::make_shared<Picture>(TutorialMap(index, w, h));
  const Tutorial tutorial = Tutorials()[size_t(index)];
  return [map, tutorial, index, w, h, frames](int frame, uint8_t* bgra) {
    Picture p = *map;
    const float t = float(frame) / float(frames - 1);
    // The diagram runs after a second of title.
    const float d = Clamp01((t - 0.25f) / 0.7f);
    const Colour red = C(160, 30, 24, 230), blue = C(40, 60, 120);
    switch (tutorial.diagram) {
      case 0:
        GrowingArrow(p, w * 0.15f, h * 0.7f, w * 0.8f, h * 0.45f, d, red);
        Marker(p, w * (0.15f + 0.6f * d), h * (0.7f - 0.24f * d), 12, blue);
        break;
      case 1:
        Marker(p, w * 0.6f, h * 0.5f, 12, C(90, 90, 90));
        GrowingArrow(p, w * 0.15f, h * 0.5f, w * 0.5f, h * 0.5f, d, red);
        GrowingArrow(p, w * 0.3f, h * 0.9f, w * 0.55f, h * 0.62f, Clamp01(d * 1.4f - 0.4f), red);
        Marker(p, w * (0.15f + 0.3f * d), h * 0.5f, 12, blue);
        break;
      case 2:
        for (int k = 0; k < 3; ++k) {
          const float a = k * 2.1f + 0.5f;
          GrowingArrow(p, w * 0.5f + std::cos(a) * w * 0.38f, h * 0.55f + std::sin(a) * h * 0.38f, w * 0.5f, h * 0.55f,
                       Clamp01(d * 1.3f - k * 0.15f), red);
        }
        Marker(p, w * 0.5f, h * 0.55f, 12, blue);
        break;
      case 3:
        for (int k = 0; k < 6; ++k) {
          const float a = k * kPi / 3 + d * kPi * 2 / 3;
          Marker(p, w * 0.5f + std::cos(a) * w * 0.25f, h * 0.55f + std::sin(a) * h * 0.28f, 9,
                 k % 2 ? blue : C(60, 100, 50));
        }
        ShapeIn(p, kBrass, w * 0.45f, h * 0.48f, w * 0.55f, h * 0.62f,
                [&](float x, float y) { return CircleDist(x, y, w * 0.5f, h * 0.55f, h * 0.06f); });
        break;
      default:
        menupictures::PlaneSilhouette(p, w * (0.05f + 0.8f * d), h * 0.35f, h * 0.18f, 0.15f, C(30, 30, 34));
        for (int k = 0; k < 4; ++k) {
          const float at = 0.3f + k * 0.15f;
          if (d > at) {
            const float r = std::min(1.0f, (d - at) * 6.0f) * h * 0.07f;
            const float x = w * (0.05f + 0.8f * at) + 10, y = h * 0.75f;
            ShapeIn(p, C(200, 120, 40, 200), x - r, y - r, x + r, y + r,
                    [&](float px, float py) { return CircleDist(px, py, x, y, r); });
          }
        }
        break;
    }
    // The title on an olive band, fading after the first second.
    const float band = 1.0f - Clamp01((t - 0.25f) * 4.0f) * 0.6f;
    const float bandH = 44.0f;
    for (int y = 0; y < int(bandH); ++y)
      for (int x = 0; x < w; ++x) p.Over(x, y, C(52, 58, 32), 0.85f * band);
    CentredText(p, tutorial.title, 12.0f, 3.0f, kBrassLight);
    const std::string number = "TUTORIAL " + std::to_string(index + 1);
    Text(p, number, 8.0f, h - 20.0f, 2.0f, menupictures::kInk);
    ToBgra(p, bgra);
  };
}

// ---- The menu music: a hymn in four parts over a march drum, 16 bars of 2 seconds.

inline std::vector<int16_t> MenuMarch(uint32_t rate, uint32_t* seconds) {
  // Chords as MIDI notes (bass, tenor, alto), and the melody, two notes a bar.
  static const int kChords[16][3] = {{48, 55, 64}, {53, 57, 65}, {55, 59, 62}, {48, 55, 64}, {45, 57, 64}, {53, 57, 65},
                                     {55, 59, 62}, {48, 55, 64}, {53, 57, 69}, {48, 55, 67}, {50, 57, 65}, {55, 59, 62},
                                     {45, 57, 64}, {50, 57, 65}, {55, 59, 65}, {48, 55, 64}};
  static const int kMelody[32] = {72, 72, 72, 74, 71, 74, 72, 67, 69, 72, 72, 69, 71, 74, 72, 72,
                                  77, 76, 76, 74, 74, 72, 71, 67, 69, 72, 74, 72, 71, 74, 72, 72};
  constexpr double kPiD = 3.14159265358979323846;
  const double bar = 2.0;
  *seconds = 32;
  const size_t frames = size_t(rate) * *seconds;
  std::vector<int16_t> out(frames * 2);
  std::array<double, 128> pitch{};
  for (int n = 0; n < 128; ++n) pitch[size_t(n)] = 440.0 * std::pow(2.0, (n - 69) / 12.0);
  auto hz = [&pitch](int note) { return pitch[size_t(note)]; };
  // A soft brass-organ tone: a few harmonics (from one sine and cosine), slow attack and release
  // inside its span; vib is the shared vibrato's phase factor.
  auto tone = [&](double f, double t, double length, double vib) {
    if (t < 0.0 || t > length) return 0.0;
    const double env = std::min({1.0, t / 0.08, (length - t) / 0.15});
    const double ph = 2 * kPiD * f * vib * t;
    const double s1 = std::sin(ph), c1 = std::cos(ph);
    const double s2 = 2 * s1 * c1, c2 = 1 - 2 * s1 * s1;
    const double s3 = s1 * (3 - 4 * s1 * s1), s4 = 2 * s2 * c2;
    return env * (s1 + 0.45 * s2 + 0.2 * s3 + 0.08 * s4);
  };

  uint32_t noise = 12345u;
  double snare = 0.0;
  for (size_t i = 0; i < frames; ++i) {
    const double t = double(i) / rate;
    const int b = int(t / bar) % 16;
    const double inBar = t - std::floor(t / bar) * bar;
    const double vib = 1.0 + 0.003 * std::sin(2 * kPiD * 5.0 * t);
    double harmony = 0.0;
    for (int v = 0; v < 3; ++v) harmony += tone(hz(kChords[b][v]), inBar, bar, vib);
    const int m = int(t / (bar / 2)) % 32;
    const double melody = tone(hz(kMelody[m]), t - std::floor(t / (bar / 2)) * (bar / 2), bar / 2, vib);
    // The drum: a muffled beat on each of the bar's four counts, a roll of two on the last.
    noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
    const double white = double(noise) / 2147483648.0 - 1.0;
    const double beat = bar / 4;
    double hit = t - std::floor(t / beat) * beat;
    const int count = int(inBar / beat);
    if (count == 3 && hit > beat / 2) hit -= beat / 2;
    snare += 0.35 * (white - snare);
    const double drum = snare * std::exp(-hit * 30.0) * (count == 0 ? 1.0 : 0.6) +
                        0.6 * std::sin(2 * kPiD * 70.0 * hit) * std::exp(-hit * 18.0) * (count % 2 == 0);
    // The loop fades in over its first half second and out over its last so the seam is quiet.
    const double ends = std::min({1.0, t / 0.5, (*seconds - t) / 0.5});
    const double mix = ends * (0.07 * harmony + 0.11 * melody + 0.12 * drum);
    const double left = mix + 0.01 * melody, right = mix - 0.01 * melody;
    out[i * 2] = int16_t(std::lround(std::clamp(left, -1.0, 1.0) * 32767.0));
    out[i * 2 + 1] = int16_t(std::lround(std::clamp(right, -1.0, 1.0) * 32767.0));
  }
  return out;
}

}  // namespace menuvideos
