// The campaign HUD's textures under "MAN\Textures\Interface\Screen Interface\": the turn-pass
// button in its three modes and their hovered looks, the map-mode indicator's nine faces, the
// turn-change bar's nation icons lit and dim, and the date and score drums' digit faces in black on
// ivory, white on dark and red on ivory. Uncompressed A8R8G8B8 DDS; deterministic.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "HudIcons.h"
#include "LoadingPictures.h"
#include "MenuPictures.h"
#include "WindowPictures.h"

namespace hudtextures {

using namespace windowpictures;

constexpr const char* kFolder = "MAN/Textures/Interface/Screen Interface";

struct Named {
  std::string name;
  Picture picture;
};

// The turn-pass button: an hourglass on a brass plate with one, two or three arrows for the modes
// normal, fast, and fast with the camera kept still (the third arrow struck through an eye).
inline Picture TurnPass(int mode, bool hovered) {
  const int s = 128;
  Picture p = menupictures::IconButton(s, 900u + uint32_t(mode), C(70, 58, 40), [&](Picture& q, float c, float r) {
    const Colour ink = C(236, 222, 180);
    // The hourglass on the left half.
    const float hx = c - r * 0.45f;
    q.Shape(ink, [&](float x, float y) {
      return std::min({TriangleDist(x, y, hx - r * 0.3f, c - r * 0.55f, hx + r * 0.3f, c - r * 0.55f, hx, c),
                       TriangleDist(x, y, hx - r * 0.3f, c + r * 0.55f, hx + r * 0.3f, c + r * 0.55f, hx, c),
                       BoxDist(x, y, hx - r * 0.36f, c - r * 0.66f, hx + r * 0.36f, c - r * 0.56f),
                       BoxDist(x, y, hx - r * 0.36f, c + r * 0.56f, hx + r * 0.36f, c + r * 0.66f)});
    });
    // mode + 1 arrows to its right, stacked left to right.
    for (int a = 0; a <= mode; ++a) {
      const float ax = c - r * 0.02f + r * 0.26f * float(a);
      q.Shape(ink, [&](float x, float y) {
        return TriangleDist(x, y, ax, c - r * 0.32f, ax, c + r * 0.32f, ax + r * 0.3f, c);
      });
    }
    if (mode == 2)  // the camera kept still: a bar under the arrows
      q.Shape(C(170, 40, 30), [&](float x, float y) {
        return BoxDist(x, y, c - r * 0.05f, c + r * 0.42f, c + r * 0.85f, c + r * 0.54f, r * 0.04f);
      });
  });
  return menupictures::Looked(p, hovered ? 1 : 0);
}

// The map-mode indicator's faces: 0 no map mode (a dim globe), 1..8 the map modes 0..7.
inline Picture MapModeFace(int state) {
  const int s = 128;
  const Colour field = state == 0 ? C(84, 80, 70) : C(40, 62, 96);
  Picture p = menupictures::IconButton(s, 920u + uint32_t(state), field, [&](Picture& q, float c, float r) {
    const Colour ink = state == 0 ? C(150, 146, 132) : C(244, 232, 190);
    q.Shape(C(0, 0, 0, 90), [&](float x, float y) {
      return state == 0 ? hudicons::PanelIconDist(10, x - 2, y - 2, c, r) : hudicons::MapModeDist(state - 1, x - 2, y - 2, c, r);
    });
    q.Shape(ink, [&](float x, float y) {
      return state == 0 ? hudicons::PanelIconDist(10, x, y, c, r) : hudicons::MapModeDist(state - 1, x, y, c, r);
    });
  });
  return p;
}

// A nation's icon of the turn-change bar: its emblem, lit while it acts; dim: greyed and darker.
inline Picture TurnIcon(int nation, bool lit) {
  Picture p = menupictures::NationEmblem(nation, 0);
  if (!lit)
    for (Colour& c : p.px) c = {c.r * 0.25f + Grey(c).r * 0.3f, c.g * 0.25f + Grey(c).g * 0.3f, c.b * 0.25f + Grey(c).b * 0.3f, c.a};
  return p;
}

// The drums' colours: 0 black on ivory, 1 white on dark, 2 red on ivory.
inline Picture DigitFace(int colour, int digit) {
  const int w = 64, h = 64;
  const Colour ivory = C(236, 226, 196), dark = C(34, 30, 28);
  const Colour ground = colour == 1 ? dark : ivory;
  const Colour ink = colour == 0 ? C(24, 20, 18) : colour == 1 ? C(240, 236, 224) : C(176, 24, 20);
  Picture p(w, h);
  p.Each([&](int x, int y, float, float v, Colour& c) {
    // The drum's curve: darker towards the top and bottom edges.
    const float bend = 1.0f - 0.35f * (2.0f * v - 1.0f) * (2.0f * v - 1.0f);
    c = Shade(ground, bend * (0.96f + 0.06f * Random(uint32_t(x), uint32_t(y), 960u + uint32_t(colour))));
    c.a = 255;
  });
  // The digit drawn three strokes wide for weight.
  for (float dx : {-1.2f, 0.0f, 1.2f}) Number(p, digit, ink, w * 0.5f + h * 0.2f + dx, h * 0.16f, h * 0.68f);
  return p;
}

inline const char* DigitPrefix(int colour) {
  static const char* const kPrefix[3] = {"Rueda_Fecha_Digito_Negro_", "Rueda_Fecha_Digito_Blanco_", "Rueda_Fecha_Digito_Rojo_"};
  return kPrefix[colour];
}

// The units and buildings bars' background at the top of the screen: a dark, slightly see-through
// panel in a brass frame behind one row of eight icons (the upper half; the rest stays clear) or
// two rows (the whole picture). 3.2 wide to 1 high, as the bars size it.
inline Picture BarBackground(int rows) {
  const int w = 512, h = 160;
  Picture p(w, h);
  const int bottom = rows == 1 ? h / 2 : h - 6;
  const float x0 = 2.0f, y0 = 2.0f, x1 = float(w - 2), y1 = float(bottom);
  p.Shape(C(34, 30, 24, 205), [&](float x, float y) { return BoxDist(x, y, x0, y0, x1, y1, 8.0f); });
  // Faint leather grain so the panel does not read as a flat box.
  p.Each([&](int x, int y, float, float, Colour& c) {
    if (c.a <= 0.0f) return;
    const float grain = ValueNoise(float(x), float(y), 6.0f, 4417u);
    c = Shade(c, 0.9f + 0.2f * grain);
  });
  p.Shape(kBrass, [&](float x, float y) {
    return std::max(BoxDist(x, y, x0, y0, x1, y1, 8.0f), -BoxDist(x, y, x0 + 4, y0 + 4, x1 - 4, y1 - 4, 5.0f));
  });
  p.Shape(kBrassDark, [&](float x, float y) {
    return std::max(BoxDist(x, y, x0 + 4, y0 + 4, x1 - 4, y1 - 4, 5.0f), -BoxDist(x, y, x0 + 5, y0 + 5, x1 - 5, y1 - 5, 4.0f));
  });
  for (float rx : {x0 + 10, x1 - 10})
    for (float ry : {y0 + 10, y1 - 10}) Rivet(p, rx, ry, 3.0f, kBrass);
  return p;
}

// Every HUD texture under its file name.
inline std::vector<Named> HudPictures() {
  std::vector<Named> all;
  char name[64];
  for (int mode = 0; mode < 3; ++mode) {
    std::snprintf(name, sizeof name, "Pasodeturno%02d.dds", mode);
    all.push_back({name, TurnPass(mode, false)});
    std::snprintf(name, sizeof name, "Pasodeturno%02dHovered.dds", mode);
    all.push_back({name, TurnPass(mode, true)});
  }
  for (int state = 0; state <= 8; ++state) {
    std::snprintf(name, sizeof name, "Boton_010_%d.dds", state);
    all.push_back({name, MapModeFace(state)});
  }
  for (int nation = 0; nation < 8; ++nation) {
    std::snprintf(name, sizeof name, "VorodanTurn%03d.dds", nation);
    all.push_back({name, TurnIcon(nation, true)});
    std::snprintf(name, sizeof name, "VorodanTurn%03d_d.dds", nation);
    all.push_back({name, TurnIcon(nation, false)});
  }
  for (int colour = 0; colour < 3; ++colour)
    for (int digit = 0; digit < 10; ++digit)
      all.push_back({std::string(DigitPrefix(colour)) + std::to_string(digit) + ".dds", DigitFace(colour, digit)});
  all.push_back({"InterfazUnidadesBuildings.dds", BarBackground(1)});
  all.push_back({"InterfazUnidadesBuildings2.dds", BarBackground(2)});
  return all;
}

// Writes each picture under its name into the HUD's folder.
inline bool WriteNamedPictures(const std::filesystem::path& root, const std::vector<Named>& pictures) {
  for (const Named& n : pictures)
    if (!WritePictureDds(root / kFolder / n.name, n.picture)) return false;
  return true;
}

inline bool WriteHudTextures(const std::filesystem::path& root) { return WriteNamedPictures(root, HudPictures()); }

}  // namespace hudtextures
