// The ministries' and the spy panel's pictures: the external affairs ministry's relation arrows
// "FlechasMOEA0".."FlechasMOEA6" (one per focus slot), the territory entry icon "Territorio.dds"
// in the window folder, and the spy order strip "Game Interface\Spy_Actions.dds" (five 64-pixel
// cells: information, theft, insurrection, sabotage, counter-espionage). Uncompressed A8R8G8B8
// DDS; deterministic.
//
// The arrow pictures are read by the arrow program: green names the slot an arrow points to as
// (slot + 1) x 32 (0 for the plain map under the arrows), red is the arrow's shading, alpha its
// coverage. The seven slots stand in a column beside the ministry's rows; the arrows start at the
// focus's slot.
#pragma once

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "HudTextures.h"
#include "LoadingPictures.h"
#include "WindowPictures.h"

namespace ministrypictures {

using namespace windowpictures;

constexpr int kSlots = 7;
constexpr int kArrowWidth = 96;
constexpr int kArrowHeight = 224;
constexpr const char* kGameInterfaceFolder = "MAN/Textures/Interface/Game Interface";

// The centre of a slot's node on the arrow picture.
inline float SlotY(int slot) { return (float(slot) + 0.5f) * float(kArrowHeight) / float(kSlots); }

inline Picture RelationArrows(int focus) {
  Picture p(kArrowWidth, kArrowHeight);
  // A faint parchment map under the arrows, with a node per slot.
  p.Each([&](int x, int y, float, float, Colour& c) {
    const float n = ValueNoise(float(x), float(y), 12.0f, 1200u + uint32_t(focus));
    c = Shade(kParchment, 0.85f + 0.15f * n);
    c.g = std::min(c.g, 20.0f);  // slot code 0: the map
    c.a = 90;
  });
  const float fx = 18.0f, fy = SlotY(focus);
  for (int slot = 0; slot < kSlots; ++slot) {
    if (slot == focus) continue;
    const float ty = SlotY(slot), tx = float(kArrowWidth) - 14.0f;
    const float code = float((slot + 1) * 32);
    // The shaft bends out to the right and comes back to the slot; the head points at it.
    for (int y = 0; y < kArrowHeight; ++y)
      for (int x = 0; x < kArrowWidth; ++x) {
        const float px = x + 0.5f, py = y + 0.5f;
        const float shaft = SegmentDist(px, py, fx, fy, tx - 8.0f, ty, 2.2f);
        const float head = TriangleDist(px, py, tx, ty, tx - 10.0f, ty - 6.0f, tx - 10.0f, ty + 6.0f);
        const float cover = Cover(std::min(shaft, head));
        if (cover <= 0.0f) continue;
        Colour& c = p.At(x, y);
        const float shade = 0.6f + 0.4f * float(x) / float(kArrowWidth);
        c = {shade * 255.0f, code, 0.0f, std::max(c.a, cover * 255.0f)};
      }
  }
  // The focus's own node.
  p.Shape(C(40, 0, 0, 255), [&](float x, float y) { return CircleDist(x, y, fx, fy, 6.0f); });
  return p;
}

// A small field with a border and a flag pole: a territory in the territory selector.
inline Picture TerritoryIcon() {
  const int s = 64;
  Picture p(s, s);
  p.Shape(C(112, 140, 80), [&](float x, float y) {
    const float wobble = 3.0f * std::sin(x * 0.3f) + 2.0f * std::cos(y * 0.4f);
    return CircleDist(x, y, 32, 34, 24) + wobble;
  });
  p.Shape(C(60, 48, 30), [&](float x, float y) {
    const float wobble = 3.0f * std::sin(x * 0.3f) + 2.0f * std::cos(y * 0.4f);
    return std::fabs(CircleDist(x, y, 32, 34, 24) + wobble) - 1.2f;
  });
  p.Shape(C(70, 60, 50), [&](float x, float y) { return BoxDist(x, y, 30, 14, 32, 40); });
  p.Shape(C(180, 40, 30), [&](float x, float y) { return TriangleDist(x, y, 32, 14, 46, 19, 32, 24); });
  return p;
}

// One cell of the spy order strip.
inline void SpyGlyph(Picture& p, int action, float ox) {
  const Colour ink = C(236, 228, 200);
  const float c = ox + 32.0f, r = 22.0f;
  p.Shape(C(40, 44, 52, 230), [&](float x, float y) { return CircleDist(x, y, c, 32, 29); });
  p.Shape(C(150, 130, 80), [&](float x, float y) { return std::fabs(CircleDist(x, y, c, 32, 29)) - 1.5f; });
  switch (action) {
    case 0:  // an eye
      p.Shape(ink, [&](float x, float y) {
        return std::max(CircleDist(x, y, c, 32 + r * 0.6f, r * 0.95f), CircleDist(x, y, c, 32 - r * 0.6f, r * 0.95f));
      });
      p.Shape(C(40, 44, 52), [&](float x, float y) { return CircleDist(x, y, c, 32, r * 0.28f); });
      break;
    case 1:  // a gear taken away: a cog with an arrow
      p.Shape(ink, [&](float x, float y) {
        const float a = std::atan2(y - 32, x - c);
        return CircleDist(x, y, c - 4, 32, r * 0.55f + 2.5f * (std::cos(a * 8.0f) > 0 ? 1.0f : 0.0f));
      });
      p.Shape(C(40, 44, 52), [&](float x, float y) { return CircleDist(x, y, c - 4, 32, r * 0.2f); });
      p.Shape(ink, [&](float x, float y) { return TriangleDist(x, y, c + r, 32, c + r * 0.5f, 24, c + r * 0.5f, 40); });
      break;
    case 2:  // a raised fist: a block with knuckles
      p.Shape(ink, [&](float x, float y) { return BoxDist(x, y, c - 10, 20, c + 10, 36, 3); });
      p.Shape(ink, [&](float x, float y) { return BoxDist(x, y, c - 6, 36, c + 6, 52); });
      break;
    case 3:  // a bomb with a burning fuse
      p.Shape(ink, [&](float x, float y) { return CircleDist(x, y, c - 3, 36, r * 0.55f); });
      p.Shape(ink, [&](float x, float y) { return SegmentDist(x, y, c + 5, 26, c + 11, 16, 1.6f); });
      p.Shape(C(250, 170, 40), [&](float x, float y) { return StarDist(x, y, c + 12, 14, 6); });
      break;
    default:  // a shield
      p.Shape(ink, [&](float x, float y) {
        return std::min(BoxDist(x, y, c - 14, 14, c + 14, 32), TriangleDist(x, y, c - 14, 32, c + 14, 32, c, 52));
      });
      p.Shape(C(40, 44, 52), [&](float x, float y) { return SegmentDist(x, y, c, 18, c, 44, 1.5f); });
      break;
  }
}

inline Picture SpyActions() {
  Picture p(320, 64);
  for (int i = 0; i < 5; ++i) SpyGlyph(p, i, float(i) * 64.0f);
  return p;
}

inline bool WriteMinistryPictures(const std::filesystem::path& root) {
  struct Out {
    std::filesystem::path path;
    Picture picture;
  };
  std::vector<Out> all;
  char name[64];
  for (int focus = 0; focus < kSlots; ++focus) {
    std::snprintf(name, sizeof name, "FlechasMOEA%d.dds", focus);
    all.push_back({root / kTextureFolder / name, RelationArrows(focus)});
  }
  all.push_back({root / kTextureFolder / "Territorio.dds", TerritoryIcon()});
  all.push_back({root / kGameInterfaceFolder / "Spy_Actions.dds", SpyActions()});
  for (const Out& o : all)
    if (!WritePictureDds(o.path, o.picture)) return false;
  return true;
}

}  // namespace ministrypictures
