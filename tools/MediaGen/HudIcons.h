// The signs engraved on the campaign HUD's buttons, as signed distances (pixels, negative inside)
// around a centre c with radius r: the info panel's thirteen buttons and the eight map modes. Shared
// by the HUD's textures (zrhab-mediagen) and the HUD model's button caps (zrhab-modelgen).
#pragma once

#include <algorithm>
#include <cmath>

#include "WindowPictures.h"

namespace hudicons {

using namespace windowpictures;

inline float Ring(float x, float y, float cx, float cy, float radius, float half) {
  return std::fabs(std::hypot(x - cx, y - cy) - radius) - half;
}

// The map modes 0..7: all information (an "i"), affinity (a heart), potential (two crossed
// swords), airfields (an aircraft), harbours (an anchor), starting situation (a flag on a pole),
// wealth (a stack of coins), taxes (a percent sign).
inline float MapModeDist(int mode, float x, float y, float c, float r) {
  const float w = r * 0.11f;
  switch (mode) {
    case 0:
      return std::min(CircleDist(x, y, c, c - r * 0.5f, r * 0.14f),
                      BoxDist(x, y, c - r * 0.11f, c - r * 0.22f, c + r * 0.11f, c + r * 0.6f, r * 0.03f));
    case 1: {
      const float lobes = std::min(CircleDist(x, y, c - r * 0.25f, c - r * 0.15f, r * 0.3f),
                                   CircleDist(x, y, c + r * 0.25f, c - r * 0.15f, r * 0.3f));
      return std::min(lobes, TriangleDist(x, y, c - r * 0.53f, c - r * 0.05f, c + r * 0.53f, c - r * 0.05f, c, c + r * 0.6f));
    }
    case 2:
      return std::min({SegmentDist(x, y, c - r * 0.55f, c - r * 0.55f, c + r * 0.5f, c + r * 0.5f, w),
                       SegmentDist(x, y, c + r * 0.55f, c - r * 0.55f, c - r * 0.5f, c + r * 0.5f, w),
                       SegmentDist(x, y, c + r * 0.2f, c + r * 0.5f, c + r * 0.5f, c + r * 0.2f, w),
                       SegmentDist(x, y, c - r * 0.2f, c + r * 0.5f, c - r * 0.5f, c + r * 0.2f, w)});
    case 3:
      return std::min({SegmentDist(x, y, c, c - r * 0.62f, c, c + r * 0.55f, w * 1.2f),
                       TriangleDist(x, y, c - r * 0.65f, c + r * 0.05f, c + r * 0.65f, c + r * 0.05f, c, c - r * 0.25f),
                       TriangleDist(x, y, c - r * 0.28f, c + r * 0.6f, c + r * 0.28f, c + r * 0.6f, c, c + r * 0.35f)});
    case 4: {
      const float ring = Ring(x, y, c, c - r * 0.5f, r * 0.12f, w * 0.7f);
      const float shank = SegmentDist(x, y, c, c - r * 0.38f, c, c + r * 0.55f, w);
      const float bar = SegmentDist(x, y, c - r * 0.3f, c - r * 0.22f, c + r * 0.3f, c - r * 0.22f, w * 0.8f);
      const float arc = y > c + r * 0.05f ? Ring(x, y, c, c + r * 0.05f, r * 0.5f, w) : 1e9f;
      return std::min({ring, shank, bar, arc});
    }
    case 5:
      return std::min(SegmentDist(x, y, c - r * 0.4f, c - r * 0.6f, c - r * 0.4f, c + r * 0.62f, w),
                      BoxDist(x, y, c - r * 0.4f, c - r * 0.58f, c + r * 0.5f, c - r * 0.05f, r * 0.02f));
    case 6: {
      float d = 1e9f;
      for (int i = 0; i < 3; ++i) {
        const float cy = c + r * (0.42f - 0.3f * float(i));
        d = std::min(d, BoxDist(x, y, c - r * 0.45f, cy - r * 0.11f, c + r * 0.45f, cy + r * 0.11f, r * 0.1f));
      }
      return d;
    }
    default:
      return std::min({SegmentDist(x, y, c + r * 0.45f, c - r * 0.55f, c - r * 0.45f, c + r * 0.55f, w),
                       Ring(x, y, c - r * 0.3f, c - r * 0.32f, r * 0.16f, w * 0.8f),
                       Ring(x, y, c + r * 0.3f, c + r * 0.32f, r * 0.16f, w * 0.8f)});
  }
}

// The info panel's buttons 0..12: economy (a coin with a bar), science (a flask), internal affairs
// (a house), external affairs (two hands' handshake drawn as linked rings), war (a helmet), statistics
// (a bar chart), end of turn (an hourglass), territories (a map pin), armies (a tank), characters (a
// bust), the map mode (a globe), next and previous mode (arrows right and left).
inline float PanelIconDist(int button, float x, float y, float c, float r) {
  const float w = r * 0.1f;
  switch (button) {
    case 0:
      return std::min(Ring(x, y, c, c, r * 0.5f, w),
                      SegmentDist(x, y, c, c - r * 0.3f, c, c + r * 0.3f, w));
    case 1:
      return std::min({BoxDist(x, y, c - r * 0.12f, c - r * 0.6f, c + r * 0.12f, c - r * 0.1f, r * 0.02f),
                       TriangleDist(x, y, c - r * 0.5f, c + r * 0.55f, c + r * 0.5f, c + r * 0.55f, c, c - r * 0.25f)});
    case 2:
      return std::min(TriangleDist(x, y, c - r * 0.6f, c - r * 0.05f, c + r * 0.6f, c - r * 0.05f, c, c - r * 0.6f),
                      BoxDist(x, y, c - r * 0.42f, c - r * 0.08f, c + r * 0.42f, c + r * 0.55f, r * 0.02f));
    case 3:
      return std::min(Ring(x, y, c - r * 0.22f, c, r * 0.32f, w), Ring(x, y, c + r * 0.22f, c, r * 0.32f, w));
    case 4:
      return std::min(y < c + r * 0.1f ? CircleDist(x, y, c, c + r * 0.1f, r * 0.52f) : 1e9f,
                      BoxDist(x, y, c - r * 0.65f, c + r * 0.08f, c + r * 0.65f, c + r * 0.22f, r * 0.04f));
    case 5: {
      float d = BoxDist(x, y, c - r * 0.6f, c + r * 0.5f, c + r * 0.6f, c + r * 0.6f);
      const float heights[3] = {0.3f, 0.65f, 0.95f};
      for (int i = 0; i < 3; ++i) {
        const float x0 = c - r * 0.5f + r * 0.36f * float(i);
        d = std::min(d, BoxDist(x, y, x0, c + r * (0.5f - heights[i]), x0 + r * 0.24f, c + r * 0.5f));
      }
      return d;
    }
    case 6:
      return std::min({TriangleDist(x, y, c - r * 0.42f, c - r * 0.6f, c + r * 0.42f, c - r * 0.6f, c, c),
                       TriangleDist(x, y, c - r * 0.42f, c + r * 0.6f, c + r * 0.42f, c + r * 0.6f, c, c),
                       BoxDist(x, y, c - r * 0.55f, c - r * 0.72f, c + r * 0.55f, c - r * 0.6f),
                       BoxDist(x, y, c - r * 0.55f, c + r * 0.6f, c + r * 0.55f, c + r * 0.72f)});
    case 7:
      return std::min(Ring(x, y, c, c - r * 0.2f, r * 0.28f, w * 1.1f),
                      TriangleDist(x, y, c - r * 0.24f, c - r * 0.02f, c + r * 0.24f, c - r * 0.02f, c, c + r * 0.6f));
    case 8:
      return std::min({BoxDist(x, y, c - r * 0.6f, c + r * 0.05f, c + r * 0.6f, c + r * 0.4f, r * 0.15f),
                       BoxDist(x, y, c - r * 0.25f, c - r * 0.2f, c + r * 0.25f, c + r * 0.08f, r * 0.05f),
                       SegmentDist(x, y, c + r * 0.1f, c - r * 0.08f, c + r * 0.65f, c - r * 0.2f, w * 0.8f)});
    case 9:
      return std::min(CircleDist(x, y, c, c - r * 0.25f, r * 0.26f),
                      y > c + r * 0.1f ? CircleDist(x, y, c, c + r * 0.62f, r * 0.5f) : 1e9f);
    case 10:
      return std::min({Ring(x, y, c, c, r * 0.55f, w), SegmentDist(x, y, c - r * 0.55f, c, c + r * 0.55f, c, w * 0.8f),
                       std::fabs(std::hypot((x - c) * 2.2f, y - c) - r * 0.55f) - w});
    case 11:
      return TriangleDist(x, y, c - r * 0.35f, c - r * 0.5f, c - r * 0.35f, c + r * 0.5f, c + r * 0.5f, c);
    default:
      return TriangleDist(x, y, c + r * 0.35f, c - r * 0.5f, c + r * 0.35f, c + r * 0.5f, c - r * 0.5f, c);
  }
}

}  // namespace hudicons
