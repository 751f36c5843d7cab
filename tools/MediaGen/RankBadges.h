// The rank badges of the army purchase, "Rango_<nation>_<rank>.dds" in the battle interface's
// folder: rank k is k chevrons in the nation's colour edged in gold and dark, stacked in the top right
// corner of a clear 64 x 64 picture that is drawn over a whole unit card.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include "MenuPictures.h"

namespace rankbadges {

using namespace windowpictures;

constexpr int kSize = 64;
constexpr int kRanks = 5;
constexpr int kNations = 7;
// The chevrons' column: centre x, the first apex's y, the step down to the next.
constexpr float kCentreX = 49.0f, kTopY = 6.0f, kStep = 9.0f;

inline float ChevronDist(float x, float y, float apexY, float halfWidth) {
  const float arm = 11.0f, drop = 6.0f;
  return std::min(SegmentDist(x, y, kCentreX - arm, apexY + drop, kCentreX, apexY, halfWidth),
                  SegmentDist(x, y, kCentreX, apexY, kCentreX + arm, apexY + drop, halfWidth));
}

inline Picture RankBadge(int nation, int rank) {
  Picture p(kSize, kSize);
  const Colour colour = menupictures::NationColour(nation);
  auto all = [&](float x, float y, float halfWidth) {
    float d = 1e9f;
    for (int k = 0; k < rank; ++k) d = std::min(d, ChevronDist(x, y, kTopY + kStep * float(k), halfWidth));
    return d;
  };
  // A dark edge, then gold, then the colour: light and dark nations both stand out on any card.
  p.Shape(C(0, 0, 0, 110), [&](float x, float y) { return all(x - 1.0f, y - 1.5f, 3.6f); });
  p.Shape(C(40, 30, 14), [&](float x, float y) { return all(x, y, 3.6f); });
  p.Shape(kBrassLight, [&](float x, float y) { return all(x, y, 2.8f); });
  p.Shape(colour, [&](float x, float y) { return all(x, y, 2.0f); });
  return p;
}

inline std::string FileName(int nation, int rank) {
  return "Rango_" + std::to_string(nation) + "_" + std::to_string(rank) + ".dds";
}

inline bool WriteRankBadges(const std::filesystem::path& root) {
  const std::filesystem::path folder = root / "RTS/Textures/Interface/Game Interface";
  for (int n = 0; n < kNations; ++n)
    for (int k = 1; k <= kRanks; ++k) {
      if (!WritePictureDds(folder / FileName(n, k), RankBadge(n, k))) return false;
    }
  return true;
}

}  // namespace rankbadges
