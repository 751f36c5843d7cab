// The battle's floating unit and building icons in the battle interface's folder (and smaller in
// its low-detail twin): life and assault bars, the status column (retreat flag, camouflage leaf,
// crossed-out fuel can and shell), the seat figures, the mine, the group numbers 1..9, the unit
// frame in each nation's colour and the 22 unit-type glyphs drawn inside the frame.
#pragma once

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "MenuPictures.h"

namespace infoicontextures {

using namespace windowpictures;

// A bar, lit along its top edge, with a dark rim.
inline Picture Bar(Colour c) {
  Picture p(128, 16);
  p.Each([&](int, int, float, float v, Colour& px) { px = Shade(c, 1.25f - 0.5f * v); });
  Frame(p, 0, 0, 127, 15, 1, C(20, 20, 20));
  return p;
}

// The red stroke across an icon that something is missing.
inline void Struck(Picture& p) {
  const float s = float(p.w);
  p.Shape(C(230, 20, 20), [&](float x, float y) { return SegmentDist(x, y, s * 0.15f, s * 0.85f, s * 0.85f, s * 0.15f, s * 0.06f); });
}

// A dark disc the status glyphs sit on, so they read over any ground.
inline Picture Disc(int size) {
  Picture p(size, size);
  const float h = float(size) / 2.0f;
  p.Shape(C(10, 10, 10, 170), [&](float x, float y) { return CircleDist(x, y, h, h, h - 1.0f); });
  return p;
}

inline Picture Retreat(int s) {
  Picture p = Disc(s);
  const float k = float(s) / 64.0f;
  p.Shape(C(120, 90, 50), [&](float x, float y) { return SegmentDist(x, y, 20 * k, 12 * k, 20 * k, 54 * k, 2.0f * k); });
  p.Shape(C(245, 245, 245), [&](float x, float y) { return BoxDist(x, y, 22 * k, 13 * k, 48 * k, 32 * k, 1.0f); });
  return p;
}

inline Picture Camouflage(int s) {
  Picture p = Disc(s);
  const float k = float(s) / 64.0f;
  p.Shape(C(70, 150, 50), [&](float x, float y) {
    // A leaf: two circles' lens along the diagonal.
    return std::max(CircleDist(x, y, 22 * k, 42 * k, 22 * k), CircleDist(x, y, 42 * k, 22 * k, 22 * k));
  });
  p.Shape(C(30, 80, 20), [&](float x, float y) { return SegmentDist(x, y, 18 * k, 46 * k, 46 * k, 18 * k, 1.2f * k); });
  return p;
}

inline Picture NoFuel(int s) {
  Picture p = Disc(s);
  const float k = float(s) / 64.0f;
  p.Shape(C(220, 60, 40), [&](float x, float y) { return BoxDist(x, y, 20 * k, 22 * k, 44 * k, 52 * k, 3.0f * k); });
  p.Shape(C(220, 60, 40), [&](float x, float y) { return BoxDist(x, y, 24 * k, 14 * k, 34 * k, 22 * k, 1.0f); });
  p.Shape(C(90, 30, 20), [&](float x, float y) { return SegmentDist(x, y, 22 * k, 26 * k, 42 * k, 48 * k, 1.5f * k); });
  Struck(p);
  return p;
}

inline Picture NoAmmo(int s) {
  Picture p = Disc(s);
  const float k = float(s) / 64.0f;
  p.Shape(C(230, 190, 90), [&](float x, float y) { return BoxDist(x, y, 25 * k, 26 * k, 39 * k, 54 * k, 1.0f); });
  p.Shape(C(190, 100, 50), [&](float x, float y) {
    return TriangleDist(x, y, 25 * k, 27 * k, 39 * k, 27 * k, 32 * k, 10 * k);
  });
  Struck(p);
  return p;
}

// A seat: a small figure, filled when taken; the group of five shows five heads.
inline void Figure(Picture& p, float cx, float scale, bool full) {
  const Colour c = full ? C(250, 230, 120) : C(120, 120, 120, 200);
  const float k = scale;
  p.Shape(c, [&](float x, float y) { return CircleDist(x, y, cx, 18 * k, 8 * k); });
  p.Shape(c, [&](float x, float y) { return BoxDist(x, y, cx - 11 * k, 30 * k, cx + 11 * k, 58 * k, 5 * k); });
}

inline Picture Seat(int s, bool full) {
  Picture p(s, s);
  Figure(p, float(s) / 2.0f, float(s) / 64.0f, full);
  return p;
}

// The group of five seats: none, some or all taken.
inline Picture SeatGroup(int s, int taken) {
  Picture p(s, s);
  const float k = float(s) / 64.0f;
  p.Shape(C(10, 10, 10, 150), [&](float x, float y) { return BoxDist(x, y, 1, 1, float(s) - 1, float(s) - 1, 6 * k); });
  for (int i = 0; i < 5; ++i) {
    const bool full = taken >= 5 || (taken > 0 && i < 2);
    const Colour c = full ? C(250, 230, 120) : C(120, 120, 120, 220);
    const float cx = (8.0f + 12.0f * float(i)) * k;
    p.Shape(c, [&](float x, float y) { return CircleDist(x, y, cx, 24 * k, 5 * k); });
    p.Shape(c, [&](float x, float y) { return BoxDist(x, y, cx - 5 * k, 32 * k, cx + 5 * k, 52 * k, 3 * k); });
  }
  return p;
}

inline Picture Mine(int s) {
  Picture p(s, s);
  const float h = float(s) / 2.0f, k = float(s) / 64.0f;
  for (int i = 0; i < 8; ++i) {
    const float a = float(i) * 0.7853982f;
    p.Shape(C(60, 60, 50), [&](float x, float y) {
      return SegmentDist(x, y, h, h, h + std::cos(a) * 26 * k, h + std::sin(a) * 26 * k, 2.5f * k);
    });
  }
  p.Shape(C(90, 95, 70), [&](float x, float y) { return CircleDist(x, y, h, h, 17 * k); });
  p.Shape(C(200, 40, 30), [&](float x, float y) { return CircleDist(x, y, h, h, 5 * k); });
  return p;
}

inline Picture GroupNumber(int s, int number) {
  Picture p(s, s);
  const float k = float(s) / 64.0f;
  p.Shape(C(10, 10, 10, 180), [&](float x, float y) { return BoxDist(x, y, 8 * k, 4 * k, 56 * k, 60 * k, 8 * k); });
  Number(p, number, C(255, 255, 255), 43 * k, 12 * k, 40 * k);
  return p;
}

// The unit frame: its four corners in the nation's colour with a dark edge.
inline Picture UnitFrame(int s, int nation) {
  Picture p(s, s);
  const float k = float(s) / 64.0f, e = 3.0f * k, l = 18.0f * k, m = float(s) - e;
  const Colour colour = menupictures::NationColour(nation);
  auto corners = [&](float x, float y, float w) {
    float d = 1e9f;
    for (float cx : {e, m})
      for (float cy : {e, m}) {
        const float dx = cx < float(s) / 2 ? l : -l, dy = cy < float(s) / 2 ? l : -l;
        d = std::min(d, SegmentDist(x, y, cx, cy, cx + dx, cy, w));
        d = std::min(d, SegmentDist(x, y, cx, cy, cx, cy + dy, w));
      }
    return d;
  };
  p.Shape(C(0, 0, 0, 200), [&](float x, float y) { return corners(x, y, 2.6f * k); });
  p.Shape(colour, [&](float x, float y) { return corners(x, y, 1.6f * k); });
  return p;
}

// The unit-type glyphs inside the frame, in the order of the icon table: the infantry kinds
// 0..10, the static guns 11..13, the self-propelled guns 14..16, then reconnaissance, tank,
// amphibious, transport and supply vehicle.
inline Picture TypeGlyph(int s, int index) {
  Picture p(s, s);
  const float k = float(s) / 64.0f;
  const Colour ink = C(245, 245, 235), edge = C(0, 0, 0, 190);
  auto both = [&](auto dist) {
    p.Shape(edge, [&](float x, float y) { return dist(x, y) - 1.2f * k; });
    p.Shape(ink, dist);
  };
  // The box every symbol is drawn in, centred low in the frame below the rank badge.
  const float x0 = 18 * k, y0 = 26 * k, x1 = 46 * k, y1 = 46 * k, w = 1.4f * k;
  auto outline = [&](float x, float y) { return std::fabs(BoxDist(x, y, x0, y0, x1, y1)) - w; };
  auto cross = [&](float x, float y) {
    return std::min(SegmentDist(x, y, x0, y0, x1, y1, w), SegmentDist(x, y, x0, y1, x1, y0, w));
  };
  auto oval = [&](float x, float y) {
    return std::fabs(BoxDist(x, y, x0 + 5 * k, y0 + 5 * k, x1 - 5 * k, y1 - 5 * k, 4 * k)) - w;
  };
  auto dot = [&](float cx, float cy, float r) { both([&](float x, float y) { return CircleDist(x, y, cx * k, cy * k, r * k); }); };
  const bool infantry = index <= 10;
  const bool vehicle = index >= 14;
  both(outline);
  if (infantry) both(cross);
  if (vehicle) both(oval);
  switch (index) {
    case 1: dot(32, 22, 2.5f); break;                                                   // elite: a star mark above
    case 2: both([&](float x, float y) { return SegmentDist(x, y, 20 * k, 50 * k, 44 * k, 50 * k, w); }); break;  // commando
    case 3: dot(32, 36, 3.0f); break;                                                   // sniper: the aim point
    case 4: both([&](float x, float y) { return std::fabs(CircleDist(x, y, 32 * k, 30 * k, 6 * k)) - w; }); break;  // paratrooper: canopy
    case 5: both([&](float x, float y) { return BoxDist(x, y, 26 * k, 48 * k, 38 * k, 52 * k); }); break;  // engineer
    case 6: both([&](float x, float y) { return std::min(BoxDist(x, y, 30 * k, 30 * k, 34 * k, 42 * k), BoxDist(x, y, 26 * k, 34 * k, 38 * k, 38 * k)); }); break;  // medic
    case 7: dot(24, 22, 2.5f), dot(32, 22, 2.5f), dot(40, 22, 2.5f); break;             // general: three stars
    case 8: dot(32, 36, 4.0f); break;                                                   // machine gun
    case 9: both([&](float x, float y) { return TriangleDist(x, y, 26 * k, 46 * k, 38 * k, 46 * k, 32 * k, 30 * k); }); break;  // anti-tank
    case 10: both([&](float x, float y) { return std::fabs(CircleDist(x, y, 32 * k, 36 * k, 5 * k)) - w; }); break;  // mortar
    case 11: case 14: both([&](float x, float y) { return std::fabs(CircleDist(x, y, 32 * k, 46 * k, 9 * k)) - w; }); break;  // anti-aircraft
    case 12: case 15: both([&](float x, float y) { return TriangleDist(x, y, 24 * k, 46 * k, 40 * k, 46 * k, 32 * k, 28 * k); }); break;  // anti-tank gun
    case 13: case 16: dot(32, 36, 4.5f); break;                                         // artillery
    case 17: both([&](float x, float y) { return SegmentDist(x, y, x0, y1, x1, y0, w); }); break;  // reconnaissance
    case 18: break;                                                                     // tank: the track oval
    case 19: both([&](float x, float y) { return SegmentDist(x, y, 22 * k, 42 * k, 42 * k, 42 * k, w); }); break;  // amphibious: a wave line
    case 20: both([&](float x, float y) { return std::min(CircleDist(x, y, 25 * k, 46 * k, 3 * k), CircleDist(x, y, 39 * k, 46 * k, 3 * k)); }); break;  // transport: wheels
    case 21: both([&](float x, float y) { return std::min(BoxDist(x, y, 30 * k, 29 * k, 34 * k, 43 * k), BoxDist(x, y, 25 * k, 34 * k, 39 * k, 38 * k)); }); break;  // supply
    default: break;
  }
  return p;
}

constexpr const char* kTypeNames[22] = {
    "SelUnit_INFANTRY_REGULAR", "SelUnit_INFANTRY_ELITE", "SelUnit_INFANTRY_COMMANDO",
    "SelUnit_INFANTRY_SNIPER", "SelUnit_INFANTRY_PARATROOPER", "SelUnit_INFANTRY_ENGINEER",
    "SelUnit_INFANTRY_MEDICAL", "SelUnit_INFANTRY_GENERAL", "SelUnit_INFANTRY_MACHINEGUN",
    "SelUnit_INFANTRY_ANTITANK_WEAPON", "SelUnit_INFANTRY_MORTAR", "SelUnit_VEHICLE_ANTIAIRCRAFT_STATIC",
    "SelUnit_VEHICLE_ANTITANK_STATIC", "SelUnit_VEHICLE_ARTILLERY_STATIC", "SelUnit_VEHICLE_ANTIAIRCRAFT_PROPELLED",
    "SelUnit_VEHICLE_ANTITANK_PROPELLED", "SelUnit_VEHICLE_ARTILLERY_PROPELLED", "SelUnit_VEHICLE_RECONNAISSANCE",
    "SelUnit_VEHICLE_TANK", "SelUnit_VEHICLE_AMPHIBIOUS", "SelUnit_VEHICLE_TRANSPORT", "SelUnit_VEHICLE_SUPPLYING",
};

// Every icon at the given size of a 64-pixel icon (bars keep their 128 x 16).
inline std::vector<std::pair<std::string, Picture>> AllIcons(int s) {
  std::vector<std::pair<std::string, Picture>> out;
  out.emplace_back("Barra_Vida_Base", Bar(C(70, 20, 20)));
  out.emplace_back("Barra_Vida", Bar(C(40, 200, 40)));
  out.emplace_back("BarraVida", Bar(C(40, 200, 40)));
  out.emplace_back("Barra_ataque", Bar(C(210, 40, 30)));
  out.emplace_back("Barra_defensa", Bar(C(40, 90, 220)));
  out.emplace_back("Icon_Retreat", Retreat(s));
  out.emplace_back("Icon_Camouflage", Camouflage(s));
  out.emplace_back("Icon_No_Fuel", NoFuel(s));
  out.emplace_back("Icon_No_Ammo", NoAmmo(s));
  out.emplace_back("Icon_CapX5", SeatGroup(s, 5));
  out.emplace_back("Icon_CapX1to4", SeatGroup(s, 2));
  out.emplace_back("Icon_CapX0", SeatGroup(s, 0));
  out.emplace_back("Icon_Cap1Full", Seat(s, true));
  out.emplace_back("Icon_Cap1Empty", Seat(s, false));
  out.emplace_back("Icon_Mine", Mine(s));
  for (int n = 1; n <= 9; ++n) out.emplace_back("Icon_Number_" + std::to_string(n), GroupNumber(s, n));
  for (int n = 0; n < 8; ++n) out.emplace_back("SelUnit_" + std::to_string(n), UnitFrame(s, n));
  for (int t = 0; t < 22; ++t) out.emplace_back(kTypeNames[t], TypeGlyph(s, t));
  return out;
}

inline bool WriteInfoIconTextures(const std::filesystem::path& root) {
  for (const auto& [folder, size] : {std::pair<const char*, int>{"Game Interface", 64},
                                     std::pair<const char*, int>{"Game Interface_Low", 32}}) {
    for (const auto& [name, picture] : AllIcons(size))
      if (!WritePictureDds(root / "RTS/Textures/Interface" / folder / (name + ".dds"), picture)) return false;
  }
  return true;
}

}  // namespace infoicontextures
