// The portraits of the battle windows' heads ("VorodanAt000".."006" for the attacker,
// "VorodanDef000".."006" for the defender): a soldier's head and shoulders in his nation's uniform
// colour and headgear, against a warm sky for the attacking side and a cold one for the defending
// side, in a brass frame. Written into the window folder like the other window textures.
#pragma once

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "LoadingPictures.h"
#include "WindowPictures.h"

namespace battleportraits {

using namespace windowpictures;

constexpr int kNations = 7;
constexpr int kSize = 128;

// Signed distance to an axis-aligned ellipse, close enough for antialiased edges.
inline float EllipseDist(float x, float y, float cx, float cy, float rx, float ry) {
  const float nx = (x - cx) / rx, ny = (y - cy) / ry;
  return (std::sqrt(nx * nx + ny * ny) - 1.0f) * std::min(rx, ry);
}

struct Uniform {
  Colour cloth;   // tunic and, unless stated, headgear
  Colour helmet;  // the headgear
  Colour patch;   // collar patches
};

// Field grey, khaki, grey-green, olive drab, khaki brown, earth brown and horizon blue.
inline Uniform NationUniform(int nation) {
  static const Uniform kUniforms[kNations] = {
      {C(98, 106, 94), C(84, 92, 82), C(40, 80, 50)},     {C(150, 132, 74), C(138, 122, 70), C(180, 40, 40)},
      {C(118, 122, 94), C(104, 110, 86), C(230, 230, 220)}, {C(104, 98, 62), C(86, 90, 58), C(200, 170, 80)},
      {C(142, 114, 72), C(112, 104, 70), C(170, 40, 40)},  {C(122, 106, 70), C(122, 106, 70), C(160, 40, 40)},
      {C(112, 132, 162), C(100, 118, 146), C(60, 60, 120)}};
  return kUniforms[((nation % kNations) + kNations) % kNations];
}

// The headgear of the nation over a head centred at (cx, cy).
inline void Headgear(Picture& p, int nation, Colour c, float cx, float cy) {
  const Colour dark = Shade(c, 0.7f), light = Shade(c, 1.2f);
  switch (nation % kNations) {
    case 0:  // a deep helmet whose rim flares over the ears and neck
      p.Shape(c, [&](float x, float y) {
        const float dome = std::max(EllipseDist(x, y, cx, cy - 10, 25, 24), y - (cy - 4));
        const float flare = std::min(TriangleDist(x, y, cx - 25, cy - 8, cx - 17, cy - 8, cx - 28, cy + 6),
                                     TriangleDist(x, y, cx + 17, cy - 8, cx + 25, cy - 8, cx + 28, cy + 6));
        return std::min(dome, flare);
      });
      p.Shape(dark, [&](float x, float y) { return std::fabs(y - (cy - 5)) - 1.5f + std::max(0.0f, std::fabs(x - cx) - 22); });
      break;
    case 1:  // a peaked field cap with a star and neck flaps
      p.Shape(c, [&](float x, float y) { return BoxDist(x, y, cx - 22, cy - 30, cx + 22, cy - 10, 8); });
      p.Shape(dark, [&](float x, float y) { return EllipseDist(x, y, cx, cy - 10, 25, 4); });
      p.Shape(Shade(c, 0.9f), [&](float x, float y) {
        return std::min(BoxDist(x, y, cx - 24, cy - 12, cx - 17, cy + 14, 2), BoxDist(x, y, cx + 17, cy - 12, cx + 24, cy + 14, 2));
      });
      p.Shape(C(220, 190, 60), [&](float x, float y) { return StarDist(x, y, cx, cy - 20, 5); });
      break;
    case 2:  // a round helmet, high on the head
      p.Shape(c, [&](float x, float y) { return std::max(EllipseDist(x, y, cx, cy - 10, 24, 22), y - (cy - 4)); });
      p.Shape(dark, [&](float x, float y) { return std::fabs(y - (cy - 5)) - 1.5f + std::max(0.0f, std::fabs(x - cx) - 24); });
      break;
    case 3:  // a round helmet with a chin strap
      p.Shape(c, [&](float x, float y) { return std::max(EllipseDist(x, y, cx, cy - 6, 26, 25), y - (cy - 1)); });
      p.Shape(dark, [&](float x, float y) { return EllipseDist(x, y, cx, cy - 1, 27, 3); });
      p.Shape(dark, [&](float x, float y) {
        return std::min(SegmentDist(x, y, cx - 19, cy, cx - 13, cy + 20, 1.2f), SegmentDist(x, y, cx + 19, cy, cx + 13, cy + 20, 1.2f));
      });
      break;
    case 4:  // a shallow dish helmet with a wide brim
      p.Shape(dark, [&](float x, float y) { return EllipseDist(x, y, cx, cy - 12, 36, 6); });
      p.Shape(c, [&](float x, float y) { return std::max(EllipseDist(x, y, cx, cy - 14, 20, 14), y - (cy - 12)); });
      break;
    case 5:  // a side cap with a red star
      p.Shape(c, [&](float x, float y) { return std::max(EllipseDist(x, y, cx, cy - 18, 22, 10), -EllipseDist(x, y, cx, cy - 30, 26, 6)); });
      p.Shape(C(200, 30, 30), [&](float x, float y) { return StarDist(x, y, cx - 8, cy - 17, 4); });
      break;
    default:  // a helmet with a crest along its top
      p.Shape(c, [&](float x, float y) { return std::max(EllipseDist(x, y, cx, cy - 8, 24, 22), y - (cy - 2)); });
      p.Shape(light, [&](float x, float y) { return std::max(EllipseDist(x, y, cx, cy - 12, 4, 22), y - (cy - 10)); });
      p.Shape(dark, [&](float x, float y) { return EllipseDist(x, y, cx, cy - 2, 30, 4); });
      break;
  }
}

inline Picture Portrait(int nation, bool attacker) {
  const int s = kSize;
  Picture p(s, s);
  const Uniform u = NationUniform(nation);
  // The sky: warm for the attacker, cold for the defender, a little cloudy.
  const Colour top = attacker ? C(150, 70, 50) : C(50, 70, 110);
  const Colour low = attacker ? C(235, 190, 130) : C(170, 195, 215);
  p.Each([&](int x, int y, float, float v, Colour& c) {
    c = Lerp(Lerp(top, low, v), C(255, 255, 255), 0.15f * ValueNoise(float(x), float(y), 16.0f, attacker ? 501u : 502u));
  });
  const float cx = s / 2.0f, cy = 54.0f;
  const Colour skin = C(226, 184, 150), skinShadow = C(190, 144, 112);
  // Shoulders and the tunic's opening, the collar with its patches, the buttons.
  p.Shape(u.cloth, [&](float x, float y) { return BoxDist(x, y, 12, 92, 116, 150, 26); });
  p.Shape(Shade(u.cloth, 0.8f), [&](float x, float y) { return TriangleDist(x, y, cx - 14, 92, cx + 14, 92, cx, 118); });
  p.Shape(skinShadow, [&](float x, float y) { return BoxDist(x, y, cx - 10, 68, cx + 10, 98, 4); });
  p.Shape(Shade(u.cloth, 0.9f), [&](float x, float y) {
    return std::min(TriangleDist(x, y, cx - 22, 90, cx - 2, 96, cx - 10, 110), TriangleDist(x, y, cx + 22, 90, cx + 2, 96, cx + 10, 110));
  });
  p.Shape(u.patch, [&](float x, float y) {
    return std::min(BoxDist(x, y, cx - 18, 95, cx - 10, 101, 1), BoxDist(x, y, cx + 10, 95, cx + 18, 101, 1));
  });
  for (int i = 0; i < 2; ++i) Rivet(p, cx, 118.0f + 8.0f * float(i), 2.2f, kBrass);
  // Shoulder straps.
  p.Shape(Shade(u.cloth, 0.75f), [&](float x, float y) {
    return std::min(BoxDist(x, y, 20, 96, 40, 102, 2), BoxDist(x, y, 88, 96, 108, 102, 2));
  });
  // Ears, the face with its shading, eyes, brows, nose and mouth.
  p.Shape(skinShadow, [&](float x, float y) {
    return std::min(CircleDist(x, y, cx - 20, cy + 4, 5), CircleDist(x, y, cx + 20, cy + 4, 5));
  });
  p.Shape(skin, [&](float x, float y) { return EllipseDist(x, y, cx, cy, 19, 25); });
  p.Shape(Colour{skinShadow.r, skinShadow.g, skinShadow.b, 120}, [&](float x, float y) {
    return std::max(EllipseDist(x, y, cx, cy, 19, 25), -EllipseDist(x, y, cx - 3, cy - 3, 17, 24));
  });
  const Colour ink = C(40, 30, 26);
  p.Shape(ink, [&](float x, float y) { return std::min(CircleDist(x, y, cx - 7, cy + 1, 2.2f), CircleDist(x, y, cx + 7, cy + 1, 2.2f)); });
  p.Shape(Shade(ink, 1.4f), [&](float x, float y) {
    return std::min(SegmentDist(x, y, cx - 11, cy - 4, cx - 3, cy - 5, 1.1f), SegmentDist(x, y, cx + 3, cy - 5, cx + 11, cy - 4, 1.1f));
  });
  p.Shape(skinShadow, [&](float x, float y) { return SegmentDist(x, y, cx, cy + 2, cx - 1, cy + 10, 1.3f); });
  p.Shape(C(150, 80, 70), [&](float x, float y) { return SegmentDist(x, y, cx - 5, cy + 15, cx + 5, cy + 15, 1.1f); });
  Headgear(p, nation, u.helmet, cx, cy);
  // The brass frame, brighter along the attacker's side.
  Frame(p, 0, 0, s, s, 4, attacker ? kBrassLight : kBrass);
  Bevel(p, 0, 0, s, s, 4, false, 0.4f);
  return p;
}

inline bool WriteBattlePortraits(const std::filesystem::path& root) {
  for (int nation = 0; nation < kNations; ++nation)
    for (const bool attacker : {true, false}) {
      char name[32];
      std::snprintf(name, sizeof name, attacker ? "VorodanAt%03d.dds" : "VorodanDef%03d.dds", nation);
      if (!WritePictureDds(root / kTextureFolder / name, Portrait(nation, attacker))) return false;
    }
  return true;
}

}  // namespace battleportraits
