// The battle info panel's pictures in "RTS\Textures\Interface\Screen Interface\" (and its
// low-detail twin): the detail page's ten value labels as small symbols (life, experience, fuel,
// ammunition, morale; weapon power, range, armour, speed, engage range), the plain bar quad, the
// rank pips of each nation (a chevron for the first three, a star for the fourth and fifth; white
// shapes the panel tints), the status icons, the unit-type selector's tabs and type buttons with
// their pushed looks, the roster's seven category buttons, the aircraft order mark and the roster
// bars.
#pragma once

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "InfoIconTextures.h"

namespace infopaneltextures {

using namespace windowpictures;

constexpr int kSide = 64;

// A dark plate with a steel rim; pushed plates are lighter and rimmed in gold.
inline Picture Plate(bool pushed) {
  Picture p(kSide, kSide);
  p.Each([&](int, int, float, float v, Colour& px) {
    px = pushed ? Shade(C(92, 96, 84), 1.15f - 0.3f * v) : Shade(C(42, 46, 44), 1.2f - 0.4f * v);
  });
  Frame(p, 0, 0, kSide - 1, kSide - 1, 2, pushed ? C(232, 190, 70) : C(120, 126, 130));
  return p;
}

inline void Star(Picture& p, Colour c, float cx, float cy, float r) {
  p.Shape(c, [&](float x, float y) {
    float d = 1e9f;
    for (int i = 0; i < 5; ++i) {
      const float a = -1.5707964f + float(i) * 1.2566371f, b = a + 2.5132742f;
      d = std::min(d, SegmentDist(x, y, cx + std::cos(a) * r, cy + std::sin(a) * r, cx + std::cos(b) * r,
                                  cy + std::sin(b) * r, r * 0.16f));
    }
    return d;
  });
}

// The detail page's value labels 0..9.
inline Picture Label(int index) {
  Picture p(kSide, kSide);
  p.Each([](int, int, float, float, Colour& px) { px = C(0, 0, 0); });
  const Colour ink = C(200, 200, 190);
  switch (index) {
    case 0:  // life: a red cross
      p.Shape(C(220, 50, 40), [](float x, float y) { return std::min(BoxDist(x, y, 26, 12, 38, 52), BoxDist(x, y, 12, 26, 52, 38)); });
      break;
    case 1: Star(p, C(235, 200, 80), 32, 34, 22); break;  // experience
    case 2: {  // fuel: a can
      p.Shape(ink, [](float x, float y) { return BoxDist(x, y, 18, 18, 46, 54, 4); });
      p.Shape(ink, [](float x, float y) { return BoxDist(x, y, 22, 10, 32, 18, 1); });
      break;
    }
    case 3: {  // ammunition: a round
      p.Shape(C(220, 180, 90), [](float x, float y) { return BoxDist(x, y, 24, 26, 40, 54, 1); });
      p.Shape(C(190, 110, 50), [](float x, float y) { return TriangleDist(x, y, 24, 27, 40, 27, 32, 8); });
      break;
    }
    case 4: {  // morale: a flag
      p.Shape(ink, [](float x, float y) { return SegmentDist(x, y, 18, 10, 18, 56, 2.0f); });
      p.Shape(C(200, 60, 50), [](float x, float y) { return BoxDist(x, y, 20, 12, 50, 32); });
      break;
    }
    case 5: {  // weapon power: a burst
      for (int i = 0; i < 8; ++i) {
        const float a = float(i) * 0.7853982f;
        p.Shape(C(240, 150, 40), [&](float x, float y) {
          return SegmentDist(x, y, 32, 32, 32 + std::cos(a) * 24, 32 + std::sin(a) * 24, 3.0f);
        });
      }
      break;
    }
    case 6:  // range: an arrow
      p.Shape(ink, [](float x, float y) {
        return std::min(SegmentDist(x, y, 8, 32, 48, 32, 3.0f), TriangleDist(x, y, 44, 20, 44, 44, 58, 32));
      });
      break;
    case 7:  // armour: a shield
      p.Shape(C(150, 160, 175), [](float x, float y) {
        return std::min(BoxDist(x, y, 14, 10, 50, 34, 3), TriangleDist(x, y, 14, 32, 50, 32, 32, 56));
      });
      break;
    case 8:  // speed: two chevrons
      for (float dx : {0.0f, 16.0f})
        p.Shape(ink, [&](float x, float y) {
          return std::min(SegmentDist(x, y, 14 + dx, 14, 30 + dx, 32, 3.5f), SegmentDist(x, y, 30 + dx, 32, 14 + dx, 50, 3.5f));
        });
      break;
    default:  // engage range: a sight
      p.Shape(ink, [](float x, float y) { return std::fabs(CircleDist(x, y, 32, 32, 20)) - 2.5f; });
      p.Shape(ink, [](float x, float y) { return std::min(SegmentDist(x, y, 32, 6, 32, 58, 2), SegmentDist(x, y, 6, 32, 58, 32, 2)); });
      break;
  }
  return p;
}

// The pips: white shapes on transparent, a mark below telling the nation apart.
inline Picture Pip(int nation, bool star) {
  Picture p(kSide, kSide);
  const Colour white = C(255, 255, 255);
  if (star) {
    Star(p, white, 32, 30, 24);
  } else {
    p.Shape(white, [](float x, float y) {
      return std::min(SegmentDist(x, y, 8, 40, 32, 16, 7.0f), SegmentDist(x, y, 32, 16, 56, 40, 7.0f));
    });
  }
  for (int i = 0; i <= nation % 3; ++i) {
    const float cx = 32.0f + (float(i) - float(nation % 3) * 0.5f) * 9.0f;
    p.Shape(white, [&](float x, float y) { return CircleDist(x, y, cx, 56, 3); });
  }
  return p;
}

inline Picture Solid(int w, int h, Colour c) {
  Picture p(w, h);
  p.Each([&](int, int, float, float, Colour& px) { px = c; });
  return p;
}

inline Picture Bar(Colour c) {
  Picture p(32, 8);
  p.Each([&](int, int, float, float v, Colour& px) { px = Shade(c, 1.2f - 0.4f * v); });
  return p;
}

// A category button's symbol on its plate: ship, transport, level bomber, tactical bomber,
// fighter, the general column (three stars) and the heroes (a laurel star).
inline Picture Category(int category, bool pushed) {
  Picture p = Plate(pushed);
  const Colour ink = C(235, 235, 225);
  auto plane = [&](float span, float body, float tail) {
    p.Shape(ink, [&](float x, float y) {
      return std::min({SegmentDist(x, y, 32, 12, 32, 52, body), SegmentDist(x, y, 32 - span, 30, 32 + span, 30, 3.0f),
                       SegmentDist(x, y, 32 - tail, 50, 32 + tail, 50, 2.5f)});
    });
  };
  switch (category) {
    case 0:
      p.Shape(ink, [](float x, float y) { return TriangleDist(x, y, 8, 36, 56, 36, 46, 48) - 1.0f; });
      p.Shape(ink, [](float x, float y) { return BoxDist(x, y, 26, 26, 38, 36); });
      break;
    case 1: plane(24, 5.0f, 10); break;
    case 2: plane(26, 4.0f, 8), Star(p, C(230, 80, 60), 32, 22, 6); break;
    case 3: plane(18, 3.5f, 8); break;
    case 4: plane(14, 2.5f, 6); break;
    case 5: for (float cx : {18.0f, 32.0f, 46.0f}) Star(p, ink, cx, 32, 8); break;
    default: Star(p, C(240, 200, 80), 32, 32, 20); break;
  }
  return p;
}

// A type button or tab: the type glyph of the floating icons over the plate.
inline Picture TypeButton(int glyph, bool pushed) {
  Picture p = Plate(pushed);
  const Picture g = infoicontextures::TypeGlyph(kSide, glyph);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) p.Over(x, y - 4, g.At(x, y), 1.0f);
  return p;
}

inline Picture OrderAircrafts() {
  Picture p(kSide, kSide);
  p.Shape(C(10, 10, 10, 170), [](float x, float y) { return CircleDist(x, y, 32, 32, 30); });
  p.Shape(C(250, 210, 60), [](float x, float y) {
    return std::min(SegmentDist(x, y, 14, 48, 44, 18, 4.0f), TriangleDist(x, y, 34, 12, 52, 12, 52, 30));
  });
  return p;
}

inline std::vector<std::pair<std::string, Picture>> AllPictures() {
  std::vector<std::pair<std::string, Picture>> out;
  char name[64];
  for (int i = 0; i < 10; ++i) {
    std::snprintf(name, sizeof name, "IP_Spr2D_%02d", i);
    out.emplace_back(name, Label(i));
  }
  out.emplace_back("IP_Spr2D_10", Solid(16, 16, C(255, 255, 255)));
  for (int n = 0; n < 7; ++n) {
    std::snprintf(name, sizeof name, "IP_Spr2D_%02d", 11 + 2 * n);
    out.emplace_back(name, Pip(n, false));
    std::snprintf(name, sizeof name, "IP_Spr2D_%02d", 12 + 2 * n);
    out.emplace_back(name, Pip(n, true));
  }
  out.emplace_back("IP_Spr2D_25", infoicontextures::NoFuel(kSide));
  out.emplace_back("IP_Spr2D_26", infoicontextures::NoAmmo(kSide));
  out.emplace_back("IP_Spr2D_27", infoicontextures::Camouflage(kSide));
  out.emplace_back("IP_Spr2D_28", infoicontextures::Retreat(kSide));
  out.emplace_back("IP_Spr2D_29", Plate(false));
  out.emplace_back("IP_Spr2D_30", Plate(true));
  // The tabs: infantry, static guns, vehicles.
  const int tabGlyphs[3] = {0, 13, 18};
  for (int g = 0; g < 3; ++g)
    for (bool pushed : {false, true}) {
      std::snprintf(name, sizeof name, "IP_Spr2D_GeneralUnitType%01d%s", g, pushed ? "_pushed" : "");
      out.emplace_back(name, TypeButton(tabGlyphs[g], pushed));
    }
  for (int b = 0; b < 22; ++b)
    for (bool pushed : {false, true}) {
      std::snprintf(name, sizeof name, "IP_Spr2D_UnitType%02d%s", b, pushed ? "_pushed" : "");
      out.emplace_back(name, TypeButton(b, pushed));
    }
  const char* categories[7] = {"IP_SPR2D_SHIPS", "IP_SPR2D_TRANSPORTS", "IP_SPR2D_BOMBERS", "IP_SPR2D_TACTICALS",
                               "IP_SPR2D_FIGHTERS", "IP_SPR2D_GENERAL", "IP_SPR2D_HEROES"};
  for (int c = 0; c < 7; ++c) {
    out.emplace_back(categories[c], Category(c, false));
    out.emplace_back(std::string(categories[c]) + "_pushed", Category(c, true));
  }
  out.emplace_back("Order_Aircrafts", OrderAircrafts());
  out.emplace_back("barMSUI_white", Bar(C(235, 235, 235)));
  out.emplace_back("barMSUI_black", Bar(C(20, 20, 20)));
  out.emplace_back("barMSUI_blue", Bar(C(50, 70, 180)));
  out.emplace_back("barMSUI_green", Bar(C(50, 180, 70)));
  out.emplace_back("barMSUI_orange", Bar(C(240, 110, 30)));
  return out;
}

inline bool WriteInfoPanelTextures(const std::filesystem::path& root) {
  const std::vector<std::pair<std::string, Picture>> pictures = AllPictures();
  for (const char* folder : {"Screen Interface", "Screen Interface_Low"}) {
    for (const auto& [name, picture] : pictures)
      if (!WritePictureDds(root / "RTS/Textures/Interface" / folder / (name + ".dds"), picture)) return false;
  }
  return true;
}

}  // namespace infopaneltextures
