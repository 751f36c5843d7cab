// The textures the window widgets load from "MAN\Textures\Interface\Screen Interface\Window\":
// the stand-in for a missing picture, panels and fills, the frame and title pieces, buttons and
// their state looks, check and edit boxes, arrows, scroll bars, tabs, group boxes, the context
// menu, the tree's signs, the time-of-day icons, the faction stamps and watermarks, and the icons
// the campaign's windows show (technologies, buildings, life bars, rank). Written as
// uncompressed A8R8G8B8 DDS under the names the widgets use (their case kept).
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "LoadingPictures.h"
#include "TechnologyPictures.h"
#include "WindowPictures.h"

namespace windowtextures {

using namespace windowpictures;

struct Named {
  std::string name;  // file name in the window folder
  Picture picture;
};

// Yellow and black hazard stripes: what a widget shows when its own picture is missing.
inline Picture WorkInProgress(int state) {
  Picture p(64, 64);
  const Colour yellow = state == 1 ? C(255, 226, 60) : state == 2 ? C(190, 150, 20) : C(236, 196, 30);
  p.Each([&](int x, int y, float, float, Colour& c) {
    c = ((x + y) / 11) % 2 ? C(28, 26, 22) : yellow;
  });
  Frame(p, 0, 0, 64, 64, 3, C(28, 26, 22));
  Bevel(p, 0, 0, 64, 64, 3, state == 2);
  return p;
}

// The four looks of a pulsable icon: base, "_b" under the mouse, "_c" pressed, "_d" disabled.
template <class F>
void States(std::vector<Named>& out, const std::string& base, F make) {
  static const char* const kSuffix[4] = {"", "_b", "_c", "_d"};
  for (int s = 0; s < 4; ++s) out.push_back({base + kSuffix[s] + ".dds", make(s)});
}

// A pill-shaped button cut in three: 0 left cap, 1 middle, 2 right cap.
inline Picture ButtonPart(int part, int state) {
  const int w = 64, h = 64;
  Picture whole = ButtonFace(w * 3, h, state, 17u, 26.0f);
  Picture p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.At(x, y) = whole.At(part * w + x, y);
  return p;
}

// A sky of one time of day with its sun or moon, in a brass ring; state looks as for icons.
inline Picture Sky(int time, int state) {
  const int s = 64;
  Picture p(s, s);
  struct Look {
    Colour top, low;
    float sunY;
    Colour sun;
  };
  const Look looks[4] = {{C(70, 80, 150), C(245, 160, 90), 0.72f, C(255, 220, 140)},
                         {C(60, 130, 215), C(170, 215, 245), 0.3f, C(255, 250, 215)},
                         {C(90, 50, 110), C(235, 110, 60), 0.74f, C(255, 150, 80)},
                         {C(8, 12, 40), C(30, 40, 80), 0.32f, C(235, 235, 220)}};
  const Look& look = looks[time];
  const float c = s / 2.0f;
  p.Each([&](int x, int y, float, float v, Colour& px) {
    px = Lerp(look.top, look.low, v);
    if (time == 3 && Random(uint32_t(x), uint32_t(y), 5u) > 0.985f && v < 0.7f) px = C(230, 230, 255);
  });
  const float sunX = time == 3 ? s * 0.62f : c;
  p.Shape(Colour{look.sun.r, look.sun.g, look.sun.b, 90}, [&](float x, float y) {
    return CircleDist(x, y, sunX, s * look.sunY, s * 0.16f);
  });
  p.Shape(look.sun, [&](float x, float y) { return CircleDist(x, y, sunX, s * look.sunY, s * 0.1f); });
  if (time == 3)  // the crescent: the moon less a disc shifted to one side
    p.Shape(Lerp(look.top, look.low, look.sunY), [&](float x, float y) {
      return CircleDist(x, y, sunX + s * 0.045f, s * look.sunY - s * 0.03f, s * 0.085f);
    });
  // Hills in front of the horizon.
  const Colour hill = time == 1 ? C(60, 110, 50) : time == 3 ? C(10, 16, 24) : C(50, 40, 50);
  p.Shape(hill, [&](float x, float y) { return (s * 0.8f + std::sin(x * 0.15f) * 3.0f) - y; });
  // Everything outside the ring is clear; the ring is brass, lit under the mouse.
  Picture out(s, s);
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      Colour px = p.At(x, y);
      if (state == 3) px = Shade(Grey(px), 0.7f);
      if (state == 2) px = Shade(px, 0.8f);
      out.Over(x, y, px, Cover(CircleDist(x + 0.5f, y + 0.5f, c, c, c - 3)));
    }
  const Colour ring = state == 1 ? kBrassLight : state == 2 ? C(255, 200, 80) : state == 3 ? C(130, 130, 126) : kBrass;
  out.Shape(ring, [&](float x, float y) { return std::fabs(CircleDist(x, y, c, c, c - 3.5f)) - (state == 2 ? 3.0f : 2.2f); });
  return out;
}

// Faction colours of the stamps and watermarks, nation 0..6.
inline Colour FactionColour(int faction) {
  static const Colour kColours[7] = {C(70, 70, 72), C(190, 40, 40), C(50, 120, 60), C(40, 70, 150),
                                     C(150, 30, 60), C(200, 110, 20), C(110, 50, 150)};
  return kColours[faction % 7];
}

// A rubber stamp: a double ring with a star, in the faction's ink, a little uneven.
inline Picture Stamp(int faction) {
  const int s = 128;
  Picture p(s, s);
  const Colour ink = FactionColour(faction);
  const float c = s / 2.0f;
  auto inked = [&](float d, float x, float y) {
    return d + (Random(uint32_t(x), uint32_t(y), 40u + uint32_t(faction)) > 0.86f ? 1.5f : 0.0f);
  };
  p.Shape(ink, [&](float x, float y) { return inked(std::fabs(CircleDist(x, y, c, c, c - 6)) - 3.5f, x, y); });
  p.Shape(ink, [&](float x, float y) { return inked(std::fabs(CircleDist(x, y, c, c, c - 18)) - 1.5f, x, y); });
  // Faction marks differ: a star, with 0..6 small dots around the inner ring.
  p.Shape(ink, [&](float x, float y) { return inked(StarDist(x, y, c, c + 2, c * 0.48f), x, y); });
  for (int i = 0; i <= faction; ++i) {
    const float a = kPi * (0.75f + 0.25f * float(i) / 3.5f);
    p.Shape(ink, [&](float x, float y) { return CircleDist(x, y, c + (c - 12) * std::cos(a) * -1.0f, c + (c - 12) * std::sin(a), 2.5f); });
  }
  return p;
}

// A faint watermark: the faction's star in a wreath of dots, mostly clear.
inline Picture Watermark(int faction) {
  const int s = 128;
  Picture p(s, s);
  Colour ink = FactionColour(faction);
  ink.a = 60;
  const float c = s / 2.0f;
  p.Shape(ink, [&](float x, float y) { return StarDist(x, y, c, c + 3, c * 0.62f); });
  for (int i = 0; i < 16; ++i) {
    const float a = 2 * kPi * float(i) / 16.0f;
    p.Shape(ink, [&](float x, float y) { return CircleDist(x, y, c + (c - 8) * std::cos(a), c + (c - 8) * std::sin(a), 3.0f); });
  }
  return p;
}

// The diplomacy window's flag places before a negotiation fills them with the two nations' flags:
// a plain pale flag with a fold.
inline Picture BlankFlag(uint32_t seed) {
  Picture p(64, 44);
  p.Shape(C(226, 222, 208), [](float x, float y) { return std::max(std::fabs(x - 32.0f) - 30.0f, std::fabs(y - 22.0f) - 20.0f); });
  p.Shape(C(196, 190, 172), [&](float x, float y) {
    return std::fabs(x - 30.0f - 4.0f * std::sin(y * 0.2f + float(seed))) - 1.0f;
  });
  return p;
}

// An arrow button of the spin control and the scroll bar.
inline Picture ArrowButton(char direction, bool pressed) {
  Picture p = ButtonFace(32, 32, pressed ? 2 : 0, 23u, 4.0f);
  Arrow(p, direction, GlyphColour(pressed ? 1 : 0), pressed ? 1.0f : 0.0f, pressed ? 1.0f : 0.0f, 32);
  return p;
}

// A border piece of a tab or panel: the panel's wood with a steel rim along the given sides
// ('t', 'b', 'l', 'r'); an elbow rounds the corner between its two sides.
inline Picture Border(const std::string& sides, bool round, uint32_t seed) {
  const int s = 32;
  Picture p = Panel(s, s, seed, kPanel, 1.0f);
  const bool t = sides.find('t') != std::string::npos, b = sides.find('b') != std::string::npos;
  const bool l = sides.find('l') != std::string::npos, r = sides.find('r') != std::string::npos;
  const float rim = 9.0f;
  if (round) {
    const float cx = l ? float(s) : 0.0f, cy = t ? float(s) : 0.0f;
    for (int y = 0; y < s; ++y)
      for (int x = 0; x < s; ++x) {
        const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
        if (d > s) p.At(x, y).a = 0;
        else if (d > s - rim) p.At(x, y) = Shade(kSteel, 0.75f + 0.5f * (d - (s - rim)) / rim);
      }
    return p;
  }
  p.Each([&](int x, int y, float, float, Colour& c) {
    const int d = std::min({t ? y : 99, b ? s - 1 - y : 99, l ? x : 99, r ? s - 1 - x : 99});
    if (d < rim) c = Shade(kSteel, 1.15f - 0.4f * float(d) / rim);
  });
  return p;
}

// A scroll view's background: wide wood with a thin steel rim at its left and right ends.
inline Picture ViewBackground() {
  const int w = 256, h = 32, rim = 3;
  Picture p = Panel(w, h, 64u, kPanel, 1.0f);
  p.Each([&](int x, int, float, float, Colour& c) {
    const int d = std::min(x, w - 1 - x);
    if (d < rim) c = Shade(kSteel, 1.15f - 0.4f * float(d) / float(rim));
  });
  return p;
}

// A piece of the group box's brass outline: a line through the middle of the piece, or an elbow.
inline Picture Outline(char kind) {
  const int s = 32;
  Picture p(s, s);
  const float c = s / 2.0f, w = 2.0f;
  p.Shape(kBrass, [&](float x, float y) {
    switch (kind) {
      case 'h': return std::fabs(y - c) - w;
      case 'v': return std::fabs(x - c) - w;
      default: {
        // Elbows: 1 top-left, 2 top-right, 3 bottom-left, 4 bottom-right; the arc's centre lies
        // towards the box's inside.
        const float ax = (kind == '1' || kind == '3') ? float(s) : 0.0f;
        const float ay = (kind == '1' || kind == '2') ? float(s) : 0.0f;
        return std::fabs(std::hypot(x - ax, y - ay) - c) - w;
      }
    }
  });
  return p;
}

// A piece of the title plate: brass bands (1-3) and the parchment plaque (4A, 5, 4B).
inline Picture TitlePiece(const std::string& kind) {
  if (kind == "1" || kind == "2" || kind == "3") {
    const int s = 32;
    Picture p(s, s);
    const float half = kind == "1" ? 3.0f : kind == "2" ? 5.0f : 7.0f;
    Picture metal(s, s);
    PaintMetal(metal, 61u, kBrass);
    for (int y = 0; y < s; ++y)
      for (int x = 0; x < s; ++x)
        p.Over(x, y, metal.At(x, y), Cover(std::fabs(y + 0.5f - s / 2.0f) - half));
    Bevel(p, 0, int(s / 2 - half), s, int(s / 2 + half), 2, false, 0.35f);
    if (kind == "2") Rivet(p, s / 2.0f, s / 2.0f, 2.5f, kBrass);
    if (kind == "1")
      p.Shape(kBrass, [&](float x, float y) { return std::fabs(x - s / 2.0f) + std::fabs(y - s / 2.0f) - 7.0f; });
    return p;
  }
  const int w = 32, h = 64;
  Picture p(w, h);
  const bool left = kind == "4A", right = kind == "4B";
  const float x0 = left ? 6.0f : -8.0f, x1 = right ? float(w - 6) : float(w + 8);
  Picture paper(w, h);
  paper.Each([&](int x, int y, float, float, Colour& c) {
    c = Lerp(kParchment, kParchmentDark, 0.6f * ValueNoise(float(x), float(y), 9.0f, 77u));
  });
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.Over(x, y, paper.At(x, y), Cover(BoxDist(x + 0.5f, y + 0.5f, x0, 8, x1, float(h - 8), 6.0f)));
  // Brass rims along the top and bottom and around the rounded ends.
  p.Shape(kBrass, [&](float x, float y) {
    return std::fabs(BoxDist(x, y, x0, 8, x1, float(h - 8), 6.0f)) - 2.2f;
  });
  if (left || right) Rivet(p, left ? 11.0f : float(w - 11), h / 2.0f, 3.0f, kBrass);
  return p;
}

// A frame piece of the background panel: a parchment centre (the dark texts of the value
// tables are written on it) with a brass-edged wooden rim along the given sides.
inline Picture PanelPiece(const std::string& sides) {
  const int s = 32;
  Picture p(s, s);
  p.Each([&](int x, int y, float, float, Colour& c) {
    c = Lerp(kParchmentDark, kParchment, 0.55f + 0.45f * ValueNoise(float(x), float(y), 5.0f, 91u));
  });
  const bool t = sides.find('t') != std::string::npos, b = sides.find('b') != std::string::npos;
  const bool l = sides.find('l') != std::string::npos, r = sides.find('r') != std::string::npos;
  p.Each([&](int x, int y, float, float, Colour& c) {
    const int d = std::min({t ? y : 99, b ? s - 1 - y : 99, l ? x : 99, r ? s - 1 - x : 99});
    if (d < 3) c = Shade(kBrass, 1.1f - 0.15f * float(d));
    else if (d < 10) c = Shade(kWood, 0.85f + 0.05f * float(d - 3));
  });
  if (sides.size() == 2) Rivet(p, l ? 6.5f : s - 6.5f, t ? 6.5f : s - 6.5f, 3.0f, kBrass);
  return p;
}

// An icon of a raw material on a clear ground.
inline Picture RawMaterialIcon(int index) {
  const int s = 64;
  Picture p(s, s);
  switch (index) {
    case 1:  // crystals
      for (int i = 0; i < 3; ++i) {
        const float x = 20.0f + 12.0f * i, top = i == 1 ? 10.0f : 22.0f;
        p.Shape(C(70, 150, 110), [&](float px, float py) { return TriangleDist(px, py, x - 8, 54, x + 8, 54, x, top); });
        p.Shape(C(150, 220, 180, 160), [&](float px, float py) { return TriangleDist(px, py, x - 3, 50, x, 50, x, top + 8); });
      }
      break;
    case 3:  // a yellow barrel with its bands and mark
      p.Shape(C(225, 200, 40), [&](float x, float y) { return BoxDist(x, y, 16, 10, 48, 56, 5); });
      p.Shape(C(60, 60, 30), [&](float x, float y) { return std::min(std::fabs(y - 22) - 2, std::fabs(y - 44) - 2) + std::max(0.0f, BoxDist(x, y, 16, 10, 48, 56, 5)); });
      p.Shape(C(40, 40, 20), [&](float x, float y) { return CircleDist(x, y, 32, 33, 5); });
      break;
    case 4:  // a heap of copper ore
      p.Shape(C(200, 110, 50), [&](float x, float y) { return std::max(CircleDist(x, y, 32, 58, 28), y - 54); });
      for (int i = 0; i < 7; ++i)
        Rivet(p, 14.0f + Random(uint32_t(i), 0, 8u) * 36.0f, 40.0f + Random(uint32_t(i), 1, 8u) * 12.0f, 3.5f, C(230, 140, 70));
      break;
    default: {  // ingots: iron (0) rusty, silver (2) pale, the later materials each their own hue
      static const Colour kLater[] = {C(90, 90, 100),  C(200, 170, 60), C(120, 150, 90), C(70, 70, 70),
                                      C(170, 120, 170), C(110, 140, 190), C(190, 100, 80), C(140, 120, 90),
                                      C(60, 130, 130), C(210, 210, 150), C(160, 60, 60)};
      const Colour metal = index == 2 ? C(205, 208, 214) : index >= 5 && index <= 15 ? kLater[index - 5] : C(150, 70, 40);
      for (int i = 0; i < 3; ++i) {
        const float x0 = i == 2 ? 20.0f : 8.0f + 26.0f * i, y0 = i == 2 ? 14.0f : 34.0f;
        p.Shape(Shade(metal, 0.7f), [&](float x, float y) { return BoxDist(x, y, x0, y0 + 4, x0 + 24, y0 + 20, 2); });
        p.Shape(metal, [&](float x, float y) { return BoxDist(x, y, x0 + 3, y0, x0 + 21, y0 + 12, 2); });
      }
    }
  }
  return p;
}

// A page background of the tab group: the panel with a faint silhouette of a building or a tank.
inline Picture PageBackground(bool buildings) {
  Picture p = Panel(128, 128, buildings ? 301u : 302u, Shade(kPanel, 0.9f), 6.0f);
  const Colour ghost = C(40, 26, 12, 50);
  if (buildings) {
    p.Shape(ghost, [&](float x, float y) {
      return std::min(BoxDist(x, y, 30, 60, 98, 104), TriangleDist(x, y, 24, 62, 104, 62, 64, 28));
    });
  } else {
    p.Shape(ghost, [&](float x, float y) {
      return std::min({BoxDist(x, y, 18, 70, 110, 96, 8), BoxDist(x, y, 42, 52, 82, 72, 6), BoxDist(x, y, 80, 58, 118, 64)});
    });
  }
  return p;
}

// The help and close buttons of a window's frame: round steel buttons with "?" or "X"; "on" is
// the look under the mouse.
inline Picture FrameButton(bool help, bool on) {
  const int s = 32;
  Picture p(s, s);
  const float c = s / 2.0f;
  Picture metal(s, s);
  PaintMetal(metal, help ? 71u : 72u, on ? Shade(kSteel, 1.2f) : kSteel);
  for (int y = 0; y < s; ++y)
    for (int x = 0; x < s; ++x) {
      const float lx = (x + 0.5f - c) / c, ly = (y + 0.5f - c) / c;
      p.Over(x, y, Shade(metal.At(x, y), 1.1f - 0.35f * (lx + ly)), Cover(CircleDist(x + 0.5f, y + 0.5f, c, c, c - 1)));
    }
  p.Shape(C(30, 28, 24), [&](float x, float y) { return std::fabs(CircleDist(x, y, c, c, c - 1.5f)) - 1.0f; });
  const Colour glyph = on ? (help ? C(255, 230, 120) : C(255, 90, 60)) : (help ? C(40, 40, 60) : C(120, 20, 16));
  if (help)
    Question(p, glyph, c, c, s);
  else
    Cross(p, glyph, c, c, s * 0.2f, s * 0.065f);
  return p;
}

// A life bar in its colour with a light along its top.
inline Picture LifeBar(Colour c) {
  Picture p(64, 16);
  p.Each([&](int, int, float, float v, Colour& px) { px = Shade(c, 1.25f - 0.5f * v); });
  Frame(p, 0, 0, 64, 16, 1, C(20, 20, 20));
  return p;
}

// The campaign windows' icons: technologies, life bars, repair, upgrade and rank (the unit cards
// and the building icons are drawn from their models by zrhab-unitcards).
inline void CampaignIcons(std::vector<Named>& out) {
  // The science tree's icons in their looks, overlays and bars.
  std::vector<technologypictures::Named> tech;
  technologypictures::TechnologyTextures(tech);
  for (auto& t : tech) out.push_back({t.name, std::move(t.picture)});
  // The technology cards' looks: available "_b", queued "_c", being researched "_r".
  for (int r = 1; r <= 2; ++r) {
    const Colour tint[3] = {C(255, 255, 255), C(250, 200, 90), C(110, 190, 255)};
    const char* const suffix[3] = {"_b", "_c", "_r"};
    for (int s = 0; s < 3; ++s) {
      Picture p = RawMaterialIcon(r);
      p.Each([&](int, int, float, float, Colour& c) {
        c = {c.r * tint[s].r / 255.0f, c.g * tint[s].g / 255.0f, c.b * tint[s].b / 255.0f, c.a};
      });
      out.push_back({"RawMaterial0" + std::to_string(r) + suffix[s] + ".dds", p});
    }
  }
  out.push_back({"Vida_Verde.dds", LifeBar(C(60, 170, 60))});
  out.push_back({"Vida_Amarillo.dds", LifeBar(C(220, 190, 40))});
  out.push_back({"Vida_Rojo.dds", LifeBar(C(190, 40, 30))});
  {
    Picture wrench(32, 32);
    wrench.Shape(kSteelLight, [](float x, float y) {
      const float handle = SegmentDist(x, y, 8, 25, 20, 13, 2.5f);
      const float head = std::max(CircleDist(x, y, 22, 10, 7), -CircleDist(x, y, 26, 6, 4));
      return std::min(handle, head);
    });
    out.push_back({"icon_RepareUnit.dds", wrench});
    Picture upgrade(32, 32);
    for (int i = 0; i < 2; ++i)
      upgrade.Shape(C(90, 200, 90), [&](float x, float y) {
        const float cy = 12.0f + 9.0f * float(i);
        return std::min(SegmentDist(x, y, 6, cy + 6, 16, cy - 4, 2.5f), SegmentDist(x, y, 16, cy - 4, 26, cy + 6, 2.5f));
      });
    out.push_back({"icon_UpgradeUnit.dds", upgrade});
    Picture star(32, 32);
    star.Shape(kBrassDark, [](float x, float y) { return StarDist(x, y, 16, 17, 14); });
    star.Shape(kBrassLight, [](float x, float y) { return StarDist(x, y, 16, 17, 11); });
    out.push_back({"Rango_0001.dds", star});
    // The army ranks of each faction: one star for the first three levels, two for the higher.
    for (int f = 0; f < 7; ++f) {
      char name[32];
      if (f > 0) {
        std::snprintf(name, sizeof name, "Rango_%02d01.dds", f);
        out.push_back({name, star});
      }
      Picture twin(32, 32);
      twin.Shape(kBrassDark, [](float x, float y) { return std::min(StarDist(x, y, 10, 17, 9), StarDist(x, y, 22, 17, 9)); });
      twin.Shape(kSteelLight, [](float x, float y) { return std::min(StarDist(x, y, 10, 17, 6), StarDist(x, y, 22, 17, 6)); });
      std::snprintf(name, sizeof name, "Rango_%02d02.dds", f);
      out.push_back({name, twin});
    }
    // The other nations' senior rank: the star over a bar.
    Picture senior = star;
    senior.Shape(kBrassLight, [](float x, float y) { return SegmentDist(x, y, 6, 29, 26, 29, 2.0f); });
    for (int nation = 7; nation <= 46; ++nation) {
      char name[32];
      std::snprintf(name, sizeof name, "Rango_%02d02.dds", nation);
      out.push_back({name, senior});
    }
  }
}

inline std::vector<Named> WindowTextures() {
  std::vector<Named> out;
  // The stand-ins for a missing picture (normal, under the mouse, pressed).
  out.push_back({"Work In Progress.dds", WorkInProgress(0)});
  out.push_back({"Work In Progress_b.dds", WorkInProgress(1)});
  out.push_back({"Work In Progress_c.dds", WorkInProgress(2)});

  // Panels and fills.
  out.push_back({"Interior.dds", Panel(128, 128, 11u)});
  out.push_back({"WBackgroundTxt.dds", Panel(128, 128, 12u, Shade(kPanel, 0.85f), 5.0f)});
  out.push_back({"Color_Marron.dds", Flat(C(110, 70, 38))});
  // The scroll bars' default view background: stretched over views of any length, its steel
  // rims stay thin.
  out.push_back({"Color_Marron_borde.dds", ViewBackground()});
  out.push_back({"Color_Gris.dds", Flat(C(128, 128, 124))});
  // A film item's picture before its first frame (and when it has no film): a dark screen.
  out.push_back({"Video.dds", Flat(C(12, 12, 14))});
  out.push_back({"Color_Interior.dds", Flat(kPanel)});
  out.push_back({"Buildings_Background_00.dds", PageBackground(true)});
  out.push_back({"Units_Background_00.dds", PageBackground(false)});

  // The background panel's pieces (0.3 tiles).
  out.push_back({"FrameSupIzq.dds", PanelPiece("tl")});
  out.push_back({"FrameSupDch.dds", PanelPiece("tr")});
  out.push_back({"FrameInfIzq.dds", PanelPiece("bl")});
  out.push_back({"FrameInfDch.dds", PanelPiece("br")});
  out.push_back({"FrameSup.dds", PanelPiece("t")});
  out.push_back({"FrameInf.dds", PanelPiece("b")});
  out.push_back({"FrameIzq.dds", PanelPiece("l")});
  out.push_back({"FrameDch.dds", PanelPiece("r")});
  out.push_back({"FrameCtr.dds", PanelPiece("")});

  // The title plate.
  for (const char* kind : {"1", "2", "3", "4A", "4B", "5"})
    out.push_back({std::string("FrameTit_") + kind + ".dds", TitlePiece(kind)});

  // The frame's help and close buttons.
  out.push_back({"boton_ayuda_off.dds", FrameButton(true, false)});
  out.push_back({"boton_ayuda_on.dds", FrameButton(true, true)});
  out.push_back({"boton_cancelar_off.dds", FrameButton(false, false)});
  out.push_back({"boton_cancelar_on.dds", FrameButton(false, true)});

  // The button row's pieces.
  States(out, "Bintizq", [](int s) { return ButtonPart(0, s); });
  States(out, "Bintcen", [](int s) { return ButtonPart(1, s); });
  States(out, "Bintdch", [](int s) { return ButtonPart(2, s); });

  // The check box.
  {
    Picture off(32, 32);
    Picture paper = Flat(kParchment, 32, 5u);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) off.Over(x, y, paper.At(x, y), Cover(BoxDist(x + 0.5f, y + 0.5f, 3, 3, 29, 29, 2)));
    Bevel(off, 3, 3, 29, 29, 3, true, 0.55f);
    Frame(off, 2, 2, 30, 30, 1, kSteelDark);
    Picture on = off;
    Tick(on, C(40, 110, 40), 0, 0, 32);
    out.push_back({"CheckBox_off.dds", off});
    out.push_back({"CheckBox_on.dds", on});
  }

  // The edit box: a sunken parchment field in three parts.
  for (int part = 0; part < 3; ++part) {
    Picture p(32, 32);
    Picture paper = Flat(kParchment, 32, 6u + uint32_t(part));
    const float x0 = part == 0 ? 2.0f : -8.0f, x1 = part == 2 ? 30.0f : 40.0f;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) p.Over(x, y, paper.At(x, y), Cover(BoxDist(x + 0.5f, y + 0.5f, x0, 4, x1, 28, 4)));
    p.Shape(kSteelDark, [&](float x, float y) { return std::fabs(BoxDist(x, y, x0, 4, x1, 28, 4)) - 1.2f; });
    p.Shape(C(0, 0, 0, 70), [&](float x, float y) { return std::fabs(y - 7.0f) - 1.0f + std::max(0.0f, BoxDist(x, y, x0 + 3, 4, x1 - 3, 28)); });
    static const char* const kNames[3] = {"Ini_Box_Editable.dds", "Centro_Box_Editable.dds", "Fin_Box_Editable.dds"};
    out.push_back({kNames[part], p});
  }

  // The spin control's arrows and the scroll bars.
  out.push_back({"Control Abajo.dds", ArrowButton('d', false)});
  out.push_back({"Control Abajo_pulsable.dds", ArrowButton('d', true)});
  out.push_back({"Control Arriba.dds", ArrowButton('u', false)});
  out.push_back({"Control Arriba_pulsable.dds", ArrowButton('u', true)});
  out.push_back({"Control Izda.dds", ArrowButton('l', false)});
  out.push_back({"Control Izda_b.dds", ArrowButton('l', true)});
  out.push_back({"Control Dcha.dds", ArrowButton('r', false)});
  out.push_back({"Control Dcha_b.dds", ArrowButton('r', true)});
  out.push_back({"Control Arriba_barra des.dds", ArrowButton('u', false)});
  out.push_back({"Control Arriba_barra des_pulsable.dds", ArrowButton('u', true)});
  out.push_back({"Control Abajo_barra des.dds", ArrowButton('d', false)});
  {
    Picture base(32, 32, C(46, 36, 26));
    Bevel(base, 0, 0, 32, 32, 4, true, 0.6f);
    out.push_back({"Centro_base_des.dds", base});
    Picture tileH(32, 32, C(52, 40, 28));
    Bevel(tileH, 0, 0, 32, 32, 3, true, 0.5f);
    tileH.Shape(C(90, 72, 50), [](float x, float y) { return std::max(std::fabs(x - 16.0f) - 1.0f, std::fabs(y - 16.0f) - 6.0f); });
    out.push_back({"TileDespFijoH.dds", tileH});
    Picture tileV(32, 32, C(52, 40, 28));
    Bevel(tileV, 0, 0, 32, 32, 3, true, 0.5f);
    tileV.Shape(C(90, 72, 50), [](float x, float y) { return std::max(std::fabs(y - 16.0f) - 1.0f, std::fabs(x - 16.0f) - 6.0f); });
    out.push_back({"TileDespFijoV.dds", tileV});
    out.push_back({"Centro_bar_des.dds", Flat(C(200, 170, 110, 90), 16, 3u)});
    for (int pressed = 0; pressed < 2; ++pressed) {
      Picture h = ButtonFace(96, 32, pressed ? 2 : 0, 41u, 10.0f);
      for (int i = -1; i <= 1; ++i)
        h.Shape(C(60, 60, 58), [&](float x, float y) { return std::max(std::fabs(x - 48.0f - 6.0f * i) - 1.0f, std::fabs(y - 16.0f) - 7.0f); });
      out.push_back({pressed ? "BarraDespH_b.dds" : "BarraDespH.dds", h});
      Picture v = ButtonFace(32, 96, pressed ? 2 : 0, 42u, 10.0f);
      for (int i = -1; i <= 1; ++i)
        v.Shape(C(60, 60, 58), [&](float x, float y) { return std::max(std::fabs(y - 48.0f - 6.0f * i) - 1.0f, std::fabs(x - 16.0f) - 7.0f); });
      out.push_back({pressed ? "BarraDespV_b.dds" : "BarraDespV.dds", v});
    }
  }

  // The tabs' frame pieces (the interior is "Interior").
  out.push_back({"Codo_Izq.dds", Border("tl", true, 21u)});
  out.push_back({"Codo_Dch.dds", Border("tr", true, 22u)});
  out.push_back({"Lateral_Izq.dds", Border("l", false, 23u)});
  out.push_back({"Lateral_Dch.dds", Border("r", false, 24u)});
  out.push_back({"Arriba.dds", Border("t", false, 25u)});
  out.push_back({"Abajo.dds", Border("b", false, 26u)});
  out.push_back({"Esquina_Izda.dds", Border("bl", false, 27u)});
  out.push_back({"Esquina_Dcha.dds", Border("br", false, 28u)});

  // The group box's outline.
  out.push_back({"Color_Arriba.dds", Outline('h')});
  out.push_back({"Color_Abajo.dds", Outline('h')});
  out.push_back({"Color_Lateral_Izq.dds", Outline('v')});
  out.push_back({"Color_Lateral_Dch.dds", Outline('v')});
  out.push_back({"Color_Codo_Arriba_Izq.dds", Outline('1')});
  out.push_back({"Color_Codo_Arriba_Dch.dds", Outline('2')});
  out.push_back({"Color_Codo_Abajo_Izq.dds", Outline('3')});
  out.push_back({"Color_Codo_Abajo_Dch.dds", Outline('4')});

  // The context menu's row.
  States(out, "menu_contextual", [](int s) {
    Picture p(128, 32);
    const Colour paper = s == 1 ? C(244, 226, 170) : s == 2 ? C(200, 176, 120) : s == 3 ? Grey(kParchment) : kParchment;
    p.Each([&](int x, int y, float, float, Colour& c) {
      c = Lerp(paper, Shade(paper, 0.85f), 0.5f * ValueNoise(float(x), float(y), 6.0f, 50u));
    });
    Frame(p, 0, 0, 128, 32, 1, kBrassDark);
    if (s == 1) Frame(p, 1, 1, 127, 31, 2, C(255, 210, 110, 160));
    return p;
  });

  // The tree: its plus and minus signs and the row highlight.
  for (int minus = 0; minus < 2; ++minus) {
    Picture p = ButtonFace(16, 16, 0, 55u, 2.0f);
    Plus(p, C(30, 30, 28), 8, 8, 4.0f, 1.0f, !minus);
    out.push_back({minus ? "menos.dds" : "mas.dds", p});
  }
  States(out, "TreeButton", [](int s) {
    Picture p(128, 16);
    const int alpha = s == 0 ? 0 : s == 1 ? 90 : s == 2 ? 140 : 40;
    const Colour tone = s == 3 ? C(128, 128, 128, alpha) : C(250, 210, 120, alpha);
    p.Shape(tone, [](float x, float y) { return BoxDist(x, y, 0, 1, 128, 15, 4); });
    return p;
  });

  // The time-of-day icons.
  const char* const kTimes[4] = {"Dawn", "Day", "Dusk", "Night"};
  for (int t = 0; t < 4; ++t) States(out, kTimes[t], [t](int s) { return Sky(t, s); });

  // The yes and no buttons without a caption: a tick and a cross on a brass face (normal, under
  // the mouse, pressed).
  for (int state = 0; state < 3; ++state) {
    static const char* const kSuffix[3] = {"", "_b", "_c"};
    Picture yes = ButtonFace(64, 64, state, 61u, 14.0f);
    yes.Shape(C(40, 110, 40), [](float x, float y) {
      return std::min(SegmentDist(x, y, 16, 34, 28, 46, 4.0f), SegmentDist(x, y, 28, 46, 49, 19, 4.0f));
    });
    out.push_back({std::string("Boton_Aceptar") + kSuffix[state] + ".dds", yes});
    Picture no = ButtonFace(64, 64, state, 62u, 14.0f);
    no.Shape(C(150, 35, 30), [](float x, float y) {
      return std::min(SegmentDist(x, y, 18, 18, 46, 46, 4.0f), SegmentDist(x, y, 46, 18, 18, 46, 4.0f));
    });
    out.push_back({std::string("Boton_Cancelar") + kSuffix[state] + ".dds", no});
    // The ministries' buttons to the lists of territories, armies and characters: a map pin, a
    // tank and a figure, as on the panel's own list buttons.
    const Colour ink = C(60, 45, 30);
    Picture pin = ButtonFace(64, 64, state, 63u, 14.0f);
    pin.Shape(ink, [](float x, float y) {
      return std::min(CircleDist(x, y, 32, 26, 10.0f), SegmentDist(x, y, 32, 30, 32, 50, 3.0f));
    });
    out.push_back({std::string("Boton_ListaTerritorios") + kSuffix[state] + ".dds", pin});
    Picture tank = ButtonFace(64, 64, state, 64u, 14.0f);
    tank.Shape(ink, [](float x, float y) {
      return std::min({BoxDist(x, y, 14, 34, 50, 46, 4.0f), BoxDist(x, y, 22, 24, 40, 34, 2.0f),
                       SegmentDist(x, y, 40, 28, 54, 26, 2.0f)});
    });
    out.push_back({std::string("Boton_ListaEjercitos") + kSuffix[state] + ".dds", tank});
    Picture figure = ButtonFace(64, 64, state, 65u, 14.0f);
    figure.Shape(ink, [](float x, float y) {
      return std::min(CircleDist(x, y, 32, 20, 7.0f), BoxDist(x, y, 21, 31, 43, 50, 8.0f));
    });
    out.push_back({std::string("Boton_ListaPersonajes") + kSuffix[state] + ".dds", figure});
  }
  // The external-affairs ministry's nation buttons: a faction's stamp on a button face, in the
  // four looks of an icon.
  for (int f = 0; f < 7; ++f) {
    char base[32];
    std::snprintf(base, sizeof base, "VorodanBut%03d", f);
    States(out, base, [f](int state) {
      Picture p = ButtonFace(64, 64, state == 3 ? 0 : state, 70u + uint32_t(f), 10.0f);
      const Picture stamp = Stamp(f);
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
          const Colour ink = stamp.At(x * 2, y * 2);
          if (ink.a > 0) p.At(x, y) = state == 3 ? C(110, 110, 108) : ink;
        }
      return p;
    });
  }
  // The science window's tree background: plain boards the technology cards sit on.
  out.push_back({"TechnologyTreeBackground.dds", Panel(256, 256, 63u, Shade(kPanel, 0.9f), 6.0f)});

  out.push_back({"UserFlag.dds", BlankFlag(1u)});
  out.push_back({"AIFlag.dds", BlankFlag(2u)});
  // The faction stamps and watermarks, by the player's faction index.
  for (int f = 0; f < 7; ++f) {
    out.push_back({"sello_" + std::to_string(f) + ".dds", Stamp(f)});
    out.push_back({"MarcaAgua_" + std::to_string(f) + ".dds", Watermark(f)});
  }

  // The image list's default content and the image tab's default caption; the event list's
  // placeholder.
  // The raw materials 0..14, and 15 for a material outside the table.
  for (int i = 0; i <= 15; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "RawMaterial%02d.dds", i);
    out.push_back({name, RawMaterialIcon(i)});
  }
  CampaignIcons(out);
  return out;
}

inline bool WriteWindowTextures(const std::filesystem::path& root) {
  for (const Named& item : WindowTextures())
    if (!WritePictureDds(root / kTextureFolder / item.name, item.picture)) return false;
  return true;
}

}  // namespace windowtextures
