// The network campaign's players panel under "MAN\Textures\Interface\Screen Interface\": the five
// player-state badges ("Multiplayer_00", "_01", "_02", "_03", "_05") and the corner button's play
// and pause faces with their hovered looks. Uncompressed A8R8G8B8 DDS; deterministic.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "HudTextures.h"
#include "MenuPictures.h"

namespace multiplayertextures {

using namespace windowpictures;

// A state badge: a coloured round with its sign. 0 any other state (a dot), 1 left the game (a
// cross), 2 turn ended (a tick), 3 turn being resolved (an hourglass bar), 5 negotiating (two
// facing arrows).
inline Picture StateBadge(int state) {
  const Colour ink = C(240, 236, 222);
  const Colour field = state == 1 ? C(150, 40, 30) : state == 2 ? C(60, 120, 60) : state == 3 ? C(170, 130, 40)
                       : state == 5 ? C(50, 90, 150) : C(96, 92, 84);
  return menupictures::IconButton(64, 960u + uint32_t(state), field, [&](Picture& p, float c, float r) {
    switch (state) {
      case 1: Cross(p, ink, c, c, r * 0.5f, r * 0.14f); break;
      case 2: Tick(p, ink, c - r, c - r, 2 * r); break;
      case 3:
        p.Shape(ink, [&](float x, float y) {
          return std::min(TriangleDist(x, y, c - r * 0.4f, c - r * 0.6f, c + r * 0.4f, c - r * 0.6f, c, c),
                          TriangleDist(x, y, c - r * 0.4f, c + r * 0.6f, c + r * 0.4f, c + r * 0.6f, c, c));
        });
        break;
      case 5:
        p.Shape(ink, [&](float x, float y) {
          return std::min(TriangleDist(x, y, c - r * 0.7f, c - r * 0.1f, c - r * 0.1f, c - r * 0.45f, c - r * 0.1f, c + r * 0.25f),
                          TriangleDist(x, y, c + r * 0.7f, c + r * 0.1f, c + r * 0.1f, c - r * 0.25f, c + r * 0.1f, c + r * 0.45f));
        });
        break;
      default: p.Shape(ink, [&](float x, float y) { return CircleDist(x, y, c, c, r * 0.3f); }); break;
    }
  });
}

// The corner button: a play or pause sign, hovered brighter.
inline Picture CornerButton(bool pause, bool hovered) {
  const Colour ink = C(236, 230, 200);
  Picture p = menupictures::IconButton(64, pause ? 971u : 970u, menupictures::kOlive, [&](Picture& q, float c, float r) {
    if (pause) menupictures::PauseGlyph(q, ink, c, r);
    else menupictures::PlayGlyph(q, ink, c, r);
  });
  return menupictures::Looked(p, hovered ? 1 : 0);
}

inline std::vector<hudtextures::Named> MultiplayerPictures() {
  std::vector<hudtextures::Named> all;
  char name[64];
  for (int state : {0, 1, 2, 3, 5}) {
    std::snprintf(name, sizeof name, "Multiplayer_%02d.dds", state);
    all.push_back({name, StateBadge(state)});
  }
  all.push_back({"Multiplayer_Play.dds", CornerButton(false, false)});
  all.push_back({"Multiplayer_Pause.dds", CornerButton(true, false)});
  all.push_back({"Multiplayer_PlayHovered.dds", CornerButton(false, true)});
  all.push_back({"Multiplayer_PauseHovered.dds", CornerButton(true, true)});
  return all;
}

inline bool WriteMultiplayerTextures(const std::filesystem::path& root) {
  return hudtextures::WriteNamedPictures(root, MultiplayerPictures());
}

}  // namespace multiplayertextures
