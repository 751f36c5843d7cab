// The pictures of the science window's tree: one small pictogram per technology on a plate whose
// colour tells its field (land, sea, air, medicine, science), in the four looks of an icon (the
// "_d" look is the owned one: a gold rim and a tick), the three overlays the icons lay over them
// (queued, being researched, under the mouse) and the tree's bar colours.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "WindowPictures.h"

namespace technologypictures {

using namespace windowpictures;

struct Field {
  Colour plate, ink;
};

// Land, sea, air, medicine, science.
inline Field FieldOf(int tech) {
  static const int kField[41] = {0, 4, 3, 1, 0, 0, 0, 1, 2, 0, 4, 4, 3, 0, 4, 3, 4, 2, 0, 0, 3,
                                 4, 4, 0, 0, 2, 3, 1, 2, 2, 4, 4, 2, 1, 1, 4, 4, 2, 2, 4, 4};
  static const Field kFields[5] = {{C(92, 104, 60), C(236, 232, 200)},
                                   {C(40, 72, 120), C(220, 236, 250)},
                                   {C(86, 130, 176), C(255, 255, 255)},
                                   {C(150, 60, 56), C(252, 240, 236)},
                                   {C(84, 62, 120), C(246, 228, 160)}};
  return kFields[kField[tech < 0 || tech > 40 ? 0 : tech]];
}

inline float Ring(float x, float y, float cx, float cy, float r, float w) { return std::fabs(CircleDist(x, y, cx, cy, r)) - w; }
inline float Union(float a, float b) { return std::min(a, b); }
inline float Cut(float a, float b) { return std::max(a, -b); }

// The technology's own sign, drawn in ink on a 64 x 64 plate.
inline void Pictogram(Picture& p, int tech, Colour ink) {
  const Colour red = C(210, 40, 36), dark = C(30, 30, 34);
  auto shape = [&](Colour c, auto dist) { p.Shape(c, dist); };
  switch (tech) {
    case 0:  // camouflage: blotches
      for (int i = 0; i < 7; ++i) {
        const float cx = 14 + float((i * 37) % 38), cy = 14 + float((i * 23) % 34), r = 6 + float(i % 3) * 2;
        shape(i % 2 ? C(60, 80, 36) : C(130, 104, 60), [=](float x, float y) { return CircleDist(x, y, cx, cy, r); });
      }
      break;
    case 1:  // light alloys: three ingots
      for (int i = 0; i < 3; ++i) {
        const float bx = i == 2 ? 22 : 12 + 20 * float(i), by = i == 2 ? 20 : 34;
        shape(ink, [=](float x, float y) { return BoxDist(x, y, bx, by, bx + 20, by + 10, 2); });
      }
      break;
    case 2:  // medicine: the red cross on a white disc
      shape(ink, [](float x, float y) { return CircleDist(x, y, 32, 30, 20); });
      shape(red, [](float x, float y) { return Union(BoxDist(x, y, 27, 16, 37, 44), BoxDist(x, y, 18, 25, 46, 35)); });
      break;
    case 3:  // sonar: a hull sending arcs down
      shape(ink, [](float x, float y) { return BoxDist(x, y, 14, 12, 50, 18, 3); });
      for (int i = 1; i <= 3; ++i)
        shape(ink, [=](float x, float y) { return Cut(Ring(x, y, 32, 18, 9.0f * float(i), 1.5f), y - 18); });
      break;
    case 4:  // services: a wrench over a gear
      shape(ink, [](float x, float y) {
        const float a = std::atan2(y - 30, x - 32), r = 14 + 3 * (std::sin(a * 8) > 0 ? 1.0f : 0.0f);
        return Cut(std::hypot(x - 32, y - 30) - r, CircleDist(x, y, 32, 30, 6));
      });
      break;
    case 5:  // armour: a shield
      shape(ink, [](float x, float y) { return Union(BoxDist(x, y, 16, 10, 48, 30), TriangleDist(x, y, 16, 30, 48, 30, 32, 54)); });
      shape(dark, [](float x, float y) { return SegmentDist(x, y, 32, 14, 32, 46, 2); });
      break;
    case 6:  // combat training: crossed rifles
      shape(ink, [](float x, float y) { return Union(SegmentDist(x, y, 12, 50, 52, 10, 3), SegmentDist(x, y, 12, 10, 52, 50, 3)); });
      break;
    case 7:  // diesel: a fuel drop
      shape(ink, [](float x, float y) { return Union(CircleDist(x, y, 32, 38, 13), TriangleDist(x, y, 20, 33, 44, 33, 32, 8)); });
      break;
    case 8:  // radar: a dish on a mast with a beam
      shape(ink, [](float x, float y) { return Cut(CircleDist(x, y, 26, 26, 16), CircleDist(x, y, 30, 20, 15)); });
      shape(ink, [](float x, float y) { return Union(SegmentDist(x, y, 24, 34, 24, 54, 2.5f), SegmentDist(x, y, 14, 54, 34, 54, 2.5f)); });
      shape(ink, [](float x, float y) { return SegmentDist(x, y, 34, 22, 52, 10, 1.2f); });
      break;
    case 9:  // sniper: a cross-hair
      shape(ink, [](float x, float y) { return Ring(x, y, 32, 30, 16, 2); });
      shape(ink, [](float x, float y) { return Union(SegmentDist(x, y, 32, 8, 32, 52, 1.5f), SegmentDist(x, y, 10, 30, 54, 30, 1.5f)); });
      shape(red, [](float x, float y) { return CircleDist(x, y, 32, 30, 3); });
      break;
    case 10:  // manganese: a dark crystal
    case 31:  // vanadium: a bright crystal
      shape(tech == 10 ? C(120, 110, 130) : C(120, 200, 210), [](float x, float y) {
        return Union(TriangleDist(x, y, 32, 8, 18, 28, 46, 28), Union(BoxDist(x, y, 18, 28, 46, 40), TriangleDist(x, y, 18, 40, 46, 40, 32, 56)));
      });
      shape(ink, [](float x, float y) { return Union(SegmentDist(x, y, 18, 28, 46, 28, 1), SegmentDist(x, y, 32, 8, 32, 56, 1)); });
      break;
    case 11:  // synthetic rubber: a tyre
      shape(dark, [](float x, float y) { return Ring(x, y, 32, 30, 15, 6); });
      shape(ink, [](float x, float y) { return CircleDist(x, y, 32, 30, 5); });
      break;
    case 12:  // penicillin: a capsule
      shape(ink, [](float x, float y) { return SegmentDist(x, y, 20, 42, 44, 18, 8); });
      shape(red, [](float x, float y) { return Cut(SegmentDist(x, y, 20, 42, 44, 18, 8), (x - 32) + (y - 30)); });
      break;
    case 13:  // anti-tank: a tank struck by a shell
      shape(ink, [](float x, float y) { return Union(BoxDist(x, y, 10, 34, 44, 46, 4), BoxDist(x, y, 18, 26, 34, 34, 2)); });
      shape(ink, [](float x, float y) { return SegmentDist(x, y, 34, 29, 46, 29, 1.5f); });
      shape(red, [](float x, float y) { return StarDist(x, y, 48, 18, 10); });
      break;
    case 14:  // plastics: a molecule
      shape(ink, [](float x, float y) {
        return Union(Union(SegmentDist(x, y, 18, 40, 32, 20, 2), SegmentDist(x, y, 32, 20, 46, 40, 2)), SegmentDist(x, y, 18, 40, 46, 40, 2));
      });
      for (int i = 0; i < 3; ++i) {
        const float cx = 18 + 14 * float(i), cy = i == 1 ? 20.0f : 40.0f;
        shape(ink, [=](float x, float y) { return CircleDist(x, y, cx, cy, 6); });
      }
      break;
    case 15:  // morphine: a syringe
      shape(ink, [](float x, float y) { return Union(SegmentDist(x, y, 16, 46, 40, 22, 6), SegmentDist(x, y, 40, 22, 52, 10, 1)); });
      shape(red, [](float x, float y) { return SegmentDist(x, y, 20, 42, 30, 32, 3); });
      break;
    case 16:  // radio: an aerial with waves
      shape(ink, [](float x, float y) { return Union(SegmentDist(x, y, 32, 22, 32, 54, 2.5f), TriangleDist(x, y, 24, 54, 40, 54, 32, 40)); });
      for (int i = 1; i <= 2; ++i)
        shape(ink, [=](float x, float y) { return Cut(Ring(x, y, 32, 22, 8.0f * float(i), 1.5f), std::fabs(y - 22) - std::fabs(x - 32) * 0.9f); });
      break;
    case 17:  // parachutes: a canopy and its man
      shape(ink, [](float x, float y) { return Cut(CircleDist(x, y, 32, 26, 20), 26 - y); });
      shape(ink, [](float x, float y) { return Union(SegmentDist(x, y, 12, 26, 32, 48, 1), SegmentDist(x, y, 52, 26, 32, 48, 1)); });
      shape(dark, [](float x, float y) { return CircleDist(x, y, 32, 50, 4); });
      break;
    case 18:  // mines: a spiked sphere
      shape(dark, [](float x, float y) { return CircleDist(x, y, 32, 32, 12); });
      for (int i = 0; i < 8; ++i) {
        const float a = float(i) * kPi / 4;
        shape(dark, [=](float x, float y) { return SegmentDist(x, y, 32, 32, 32 + 19 * std::cos(a), 32 + 19 * std::sin(a), 2); });
      }
      shape(ink, [](float x, float y) { return CircleDist(x, y, 28, 28, 3); });
      break;
    case 19:  // armour piercing: a pointed shell through a plate
      shape(ink, [](float x, float y) { return BoxDist(x, y, 36, 8, 42, 56); });
      shape(C(200, 160, 80), [](float x, float y) { return Union(BoxDist(x, y, 8, 27, 34, 37), TriangleDist(x, y, 34, 27, 34, 37, 50, 32)); });
      break;
    case 20:  // blood plasma: a drop
      shape(red, [](float x, float y) { return Union(CircleDist(x, y, 32, 38, 13), TriangleDist(x, y, 20, 33, 44, 33, 32, 8)); });
      shape(ink, [](float x, float y) { return CircleDist(x, y, 27, 38, 3); });
      break;
    case 21:  // synthetic fats: a barrel
      shape(ink, [](float x, float y) { return BoxDist(x, y, 18, 12, 46, 52, 5); });
      shape(dark, [](float x, float y) { return Union(BoxDist(x, y, 18, 22, 46, 25), BoxDist(x, y, 18, 39, 46, 42)); });
      break;
    case 22:  // encryption: a key
      shape(ink, [](float x, float y) { return Union(Ring(x, y, 20, 30, 8, 3), BoxDist(x, y, 27, 28, 54, 32)); });
      shape(ink, [](float x, float y) { return Union(BoxDist(x, y, 44, 32, 48, 40), BoxDist(x, y, 50, 32, 54, 38)); });
      break;
    case 23:  // zimmerit: a ridged plate
      shape(ink, [](float x, float y) { return BoxDist(x, y, 10, 12, 54, 50, 3); });
      for (int i = 0; i < 6; ++i)
        shape(dark, [=](float x, float y) { return SegmentDist(x, y, 14 + 7.0f * float(i), 16, 14 + 7.0f * float(i), 46, 1.2f); });
      break;
    case 24:  // rockets: a rocket rising
      shape(ink, [](float x, float y) { return Union(SegmentDist(x, y, 20, 46, 42, 16, 6), TriangleDist(x, y, 38, 12, 50, 8, 46, 20)); });
      shape(red, [](float x, float y) { return TriangleDist(x, y, 10, 56, 20, 40, 26, 50); });
      break;
    case 25:  // pressurised cabin: an aircraft seen from above
    case 32:  // jet engine: a swept-wing jet
      shape(ink, [=](float x, float y) {
        const float body = SegmentDist(x, y, 32, 8, 32, 54, 4);
        const float wing = tech == 25 ? BoxDist(x, y, 8, 26, 56, 33, 2) : TriangleDist(x, y, 32, 20, 8, 42, 56, 42);
        return Union(Union(body, wing), BoxDist(x, y, 22, 48, 42, 52));
      });
      if (tech == 25) shape(C(120, 200, 240), [](float x, float y) { return CircleDist(x, y, 32, 16, 3); });
      if (tech == 32) shape(C(250, 150, 40), [](float x, float y) { return TriangleDist(x, y, 28, 55, 36, 55, 32, 62); });
      break;
    case 26:  // sulfonamide: a flask
      shape(ink, [](float x, float y) { return Union(BoxDist(x, y, 27, 8, 37, 24), TriangleDist(x, y, 27, 22, 37, 22, 32, 14) + 0.0f); });
      shape(ink, [](float x, float y) { return TriangleDist(x, y, 14, 54, 50, 54, 32, 20); });
      shape(C(240, 220, 60), [](float x, float y) { return Cut(TriangleDist(x, y, 17, 52, 47, 52, 32, 24), 40 - y); });
      break;
    case 27:  // depth charges: a drum sinking under waves
      shape(ink, [](float x, float y) { return SegmentDist(x, y, 8, 14, 56, 14, 1.5f); });
      shape(dark, [](float x, float y) { return BoxDist(x, y, 22, 26, 42, 52, 4); });
      shape(ink, [](float x, float y) { return BoxDist(x, y, 22, 36, 42, 40); });
      break;
    case 28:  // twin engines: two propellers
      for (int i = 0; i < 2; ++i) {
        const float cx = 20 + 24 * float(i);
        shape(ink, [=](float x, float y) { return Union(SegmentDist(x, y, cx, 16, cx, 44, 3), SegmentDist(x, y, cx - 10, 30, cx + 10, 30, 3)); });
        shape(dark, [=](float x, float y) { return CircleDist(x, y, cx, 30, 4); });
      }
      break;
    case 29:  // ejection seat: a seat with an arrow up
      shape(ink, [](float x, float y) { return Union(BoxDist(x, y, 14, 20, 20, 52), BoxDist(x, y, 14, 44, 36, 50)); });
      shape(C(250, 200, 60), [](float x, float y) { return Union(SegmentDist(x, y, 44, 52, 44, 22, 3), TriangleDist(x, y, 34, 24, 54, 24, 44, 8)); });
      break;
    case 30:  // microwaves: a wave through a tube
      shape(ink, [](float x, float y) { return std::fabs(y - 30 - 10 * std::sin((x - 8) * 0.3f)) - 2.5f + (x < 8 || x > 56 ? 100.0f : 0.0f); });
      break;
    case 33:  // surface torpedoes: a torpedo on the surface
    case 34:  // homing torpedoes: a torpedo aiming at a target
      shape(ink, [](float x, float y) { return Union(SegmentDist(x, y, 12, 36, 46, 36, 5), TriangleDist(x, y, 6, 28, 6, 44, 14, 36)); });
      if (tech == 33) shape(ink, [](float x, float y) { return std::fabs(y - 20 - 3 * std::sin(x * 0.5f)) - 1.2f; });
      if (tech == 34) shape(red, [](float x, float y) { return Union(Ring(x, y, 52, 20, 7, 1.5f), CircleDist(x, y, 52, 20, 2)); });
      break;
    case 35:  // computers: a cabinet of lamps and reels
      shape(ink, [](float x, float y) { return BoxDist(x, y, 10, 12, 54, 52, 3); });
      for (int i = 0; i < 2; ++i) shape(dark, [=](float x, float y) { return Ring(x, y, 22 + 20 * float(i), 26, 7, 1.5f); });
      for (int i = 0; i < 5; ++i) shape(i % 2 ? red : C(90, 200, 90), [=](float x, float y) { return CircleDist(x, y, 16 + 8 * float(i), 44, 2.5f); });
      break;
    case 36:  // telemetry: signal bars
      for (int i = 0; i < 4; ++i) {
        const float bx = 12 + 11 * float(i), top = 44 - 9 * float(i);
        shape(ink, [=](float x, float y) { return BoxDist(x, y, bx, top, bx + 7, 52); });
      }
      break;
    case 37:  // bombs: one bomb falling
    case 38:  // heavy bombs: a big finned bomb
      shape(dark, [=](float x, float y) {
        const float r = tech == 37 ? 9.0f : 13.0f;
        return Union(SegmentDist(x, y, 32, 18, 32, 40, r), TriangleDist(x, y, 32 - r, 10, 32 + r, 10, 32, 22));
      });
      shape(ink, [](float x, float y) { return SegmentDist(x, y, 32, 48, 32, 58, 1.5f); });
      break;
    case 39:  // nuclear fission: an atom
      for (int i = 0; i < 3; ++i) {
        const float a = float(i) * kPi / 3, ca = std::cos(a), sa = std::sin(a);
        shape(ink, [=](float x, float y) {
          const float dx = x - 32, dy = y - 32, u = dx * ca + dy * sa, v = -dx * sa + dy * ca;
          return std::fabs(std::hypot(u / 22, v / 8) - 1) * 8 - 1.2f;
        });
      }
      shape(red, [](float x, float y) { return CircleDist(x, y, 32, 32, 4); });
      break;
    case 40:  // the atomic bomb: a mushroom cloud
      shape(C(250, 190, 80), [](float x, float y) { return Union(CircleDist(x, y, 32, 22, 14), BoxDist(x, y, 27, 26, 37, 50)); });
      shape(C(250, 120, 40), [](float x, float y) { return BoxDist(x, y, 14, 48, 50, 56, 3); });
      break;
    default:
      break;
  }
}

// The plate: the field's colour, a faint grid, a frame; the sign; the number in the corner.
inline Picture TechPlate(int tech, int look) {
  const Field field = FieldOf(tech);
  Picture p(64, 64);
  p.Each([&](int x, int y, float, float v, Colour& c) {
    c = Shade(field.plate, 1.1f - 0.25f * v);
    if (x % 8 == 0 || y % 8 == 0) c = Shade(c, 1.12f);
  });
  Pictogram(p, tech, field.ink);
  Number(p, tech, C(255, 236, 150), 60, 50, 9);
  if (look == 1) p.Each([](int, int, float, float, Colour& c) { c = Shade(c, 1.2f); });
  if (look == 2) p.Each([](int, int, float, float, Colour& c) { c = Shade(c, 0.72f); });
  Frame(p, 0, 0, 64, 64, 2, look == 3 ? kBrassLight : C(200, 210, 230));
  if (look == 3) {  // owned: a gold rim and a green tick
    Frame(p, 2, 2, 62, 62, 2, kBrass);
    Tick(p, C(80, 220, 90), 4, 4, 18);
  }
  Bevel(p, 0, 0, 64, 64, 2, look == 2);
  return p;
}

// Over a queued icon: an amber rim and an hourglass; being researched: a blue rim and a flask;
// under the mouse: a white glow at the rim. Clear in the middle so the sign still shows.
inline Picture Overlay(int kind) {
  Picture p(64, 64);
  const Colour rim = kind == 0 ? C(250, 180, 40) : kind == 1 ? C(80, 180, 255) : C(255, 255, 240);
  p.Each([&](int x, int y, float, float, Colour& c) {
    const float edge = float(std::min(std::min(x, y), std::min(63 - x, 63 - y)));
    if (edge < 6.0f) c = Colour{rim.r, rim.g, rim.b, (kind == 2 ? 220.0f : 240.0f) * (1.0f - edge / 6.0f)};
  });
  if (kind == 0) {  // hourglass in the top-right corner
    p.Shape(C(40, 30, 10), [](float x, float y) { return CircleDist(x, y, 52, 12, 10); });
    p.Shape(rim, [](float x, float y) { return Union(TriangleDist(x, y, 46, 5, 58, 5, 52, 12), TriangleDist(x, y, 46, 19, 58, 19, 52, 12)); });
  } else if (kind == 1) {  // flask in the top-right corner
    p.Shape(C(10, 20, 40), [](float x, float y) { return CircleDist(x, y, 52, 12, 10); });
    p.Shape(rim, [](float x, float y) { return Union(BoxDist(x, y, 50, 4, 54, 10), TriangleDist(x, y, 45, 19, 59, 19, 52, 8)); });
  }
  return p;
}

// A bar of the tree in one colour.
inline Picture Bar(Colour c) { return Flat(c); }

struct Named {
  std::string name;
  Picture picture;
};

inline void TechnologyTextures(std::vector<Named>& out) {
  static const char* const kSuffix[4] = {"", "_b", "_c", "_d"};
  for (int t = 0; t <= 40; ++t)
    for (int look = 0; look < 4; ++look) {
      char name[32];
      std::snprintf(name, sizeof name, "Tech_%04d%s.dds", t, kSuffix[look]);
      out.push_back({name, TechPlate(t, look)});
    }
  out.push_back({"Tech_queue.dds", Overlay(0)});
  out.push_back({"Tech_rechearching.dds", Overlay(1)});
  out.push_back({"Tech_mouseover.dds", Overlay(2)});
  out.push_back({"Tech_line_queue.dds", Bar(C(240, 170, 40))});
  out.push_back({"Tech_line_lit.dds", Bar(C(255, 250, 200))});
}

}  // namespace technologypictures
