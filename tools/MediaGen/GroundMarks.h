// The pictures battles leave on the ground, drawn as terrain decals: a scorched crater with its
// raised rim and thrown-out earth, the links of a tank's chain track and a tyre's tread. 32-bit TGA
// with alpha, so the marks fade softly into the ground and end transparent at every edge; the same
// bytes every time.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "LoadingPictures.h"

namespace groundmarks {

using loadingpictures::Canvas;
using loadingpictures::Mix;
using loadingpictures::Rgb;

// A small integer hash: the same speckle on every run.
inline float Noise(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return float(h & 0xFFFF) / 65535.0f;
}

inline float Smooth(float edge0, float edge1, float v) {
  float t = (v - edge0) / (edge1 - edge0);
  t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
  return t * t * (3.0f - 2.0f * t);
}

// The crater: a black scorched pit, a brown rim lit on one side, then ejecta in rays that thin out
// towards the edge, which is fully transparent.
inline Canvas Crater() {
  constexpr uint32_t kSize = 128;
  constexpr float kPi = 3.14159265f;
  Canvas c(kSize, kSize);
  for (uint32_t y = 0; y < kSize; ++y) {
    for (uint32_t x = 0; x < kSize; ++x) {
      const float dx = (float(x) + 0.5f) / kSize * 2.0f - 1.0f;
      const float dy = (float(y) + 0.5f) / kSize * 2.0f - 1.0f;
      const float r = std::sqrt(dx * dx + dy * dy);
      const float a = std::atan2(dy, dx);
      const float grain = Noise(x, y, 1);
      Rgb colour;
      float alpha;
      if (r < 0.38f) {
        // The pit: charred in the middle, scorched brown towards the wall.
        colour = Mix(Rgb{18, 15, 12}, Rgb{62, 46, 32}, Smooth(0.0f, 0.38f, r));
        alpha = 1.0f;
      } else if (r < 0.55f) {
        // The rim: thrown-up earth, the side towards the light brighter.
        const float light = 0.5f + 0.5f * std::cos(a + kPi * 0.75f);
        colour = Mix(Rgb{70, 52, 36}, Rgb{128, 100, 70}, light * (1.0f - std::fabs(r - 0.46f) / 0.09f));
        alpha = 1.0f;
      } else {
        // The ejecta: clods along rays, thinning out to nothing at the edge.
        const float rays = 0.5f + 0.5f * std::sin(a * 11.0f + std::sin(a * 3.0f) * 2.0f);
        const float fall = 1.0f - Smooth(0.55f, 1.0f, r);
        colour = Mix(Rgb{88, 68, 48}, Rgb{50, 40, 30}, grain);
        alpha = fall * (0.35f + 0.65f * rays) * (0.6f + 0.4f * grain);
      }
      // Scattered dark clods and soot everywhere inside.
      if (grain > 0.93f && r < 0.9f) colour = Mix(colour, Rgb{25, 20, 16}, 0.7f);
      colour = Mix(colour, Rgb{0, 0, 0}, 0.12f * Noise(x / 4, y / 4, 2));
      c.Set(x, y, colour, int(std::lround(alpha * 255.0f)));
    }
  }
  return c;
}

// How opaque a track print is towards its edges. Prints are laid every three quarters of their
// length along the drive, which runs along u; across the track (v) the sides fade, and every edge
// ends transparent, since the decal repeats its edge texels around the picture.
inline float PrintEdges(float u, float v, float side) {
  const float across = std::fabs(v - 0.5f);
  const float along = std::fabs(u - 0.5f);
  return (1.0f - Smooth(side, 0.5f, across)) * (1.0f - Smooth(0.38f, 0.5f, along));
}

// A chain track: one track's imprint, link after link across its width (two links per picture),
// each a dark pressed grouser bar with a raised lip and a notch of the guide horn in the middle.
inline Canvas ChainTrack() {
  constexpr uint32_t kSize = 64;
  Canvas c(kSize, kSize);
  for (uint32_t y = 0; y < kSize; ++y) {
    for (uint32_t x = 0; x < kSize; ++x) {
      const float u = (float(x) + 0.5f) / kSize;  // along the drive
      const float v = (float(y) + 0.5f) / kSize;  // across the track
      const float link = std::fmod(u * 2.0f, 1.0f);
      const bool bar = link > 0.2f && link < 0.6f;
      const bool lip = link >= 0.6f && link < 0.7f;
      const bool horn = std::fabs(v - 0.5f) < 0.06f && link > 0.7f && link < 0.9f;
      Rgb colour = Rgb{74, 60, 44};      // earth pressed between the links
      if (bar) colour = Rgb{38, 30, 22};  // the grouser's imprint
      if (lip) colour = Rgb{104, 86, 64};  // the earth it pushed up
      if (horn) colour = Rgb{28, 22, 16};  // the guide horn's notch
      colour = Mix(colour, Rgb{0, 0, 0}, 0.15f * Noise(x, y, 3));
      const float alpha = 0.9f * PrintEdges(u, v, 0.38f);
      c.Set(x, y, colour, int(std::lround(alpha * 255.0f)));
    }
  }
  return c;
}

// A tyre's tread: one wheel's imprint, narrower than a chain track, with chevron blocks pointing
// along the drive.
inline Canvas WheelTrack() {
  constexpr uint32_t kSize = 64;
  Canvas c(kSize, kSize);
  for (uint32_t y = 0; y < kSize; ++y) {
    for (uint32_t x = 0; x < kSize; ++x) {
      const float u = (float(x) + 0.5f) / kSize;
      const float v = (float(y) + 0.5f) / kSize;
      const float across = std::fabs(v - 0.5f);
      // Chevrons: blocks slanted back from the tread's middle line, four per picture.
      const float slant = std::fmod(u * 4.0f + across * 2.5f, 1.0f);
      const bool block = slant < 0.45f && across > 0.02f && across < 0.27f;
      Rgb colour = block ? Rgb{44, 36, 27} : Rgb{86, 72, 54};
      colour = Mix(colour, Rgb{0, 0, 0}, 0.12f * Noise(x, y, 4));
      const float alpha = 0.8f * PrintEdges(u, v, 0.24f);
      c.Set(x, y, colour, int(std::lround(alpha * 255.0f)));
    }
  }
  return c;
}

// Writes the pictures under root at their game paths ("Data\Misc\..."); false (with a message) on
// a failure.
inline bool WriteGroundMarks(const std::filesystem::path& root) {
  struct Item {
    const char* path;
    Canvas picture;
  };
  const Item items[] = {
      {"Data/Misc/crater.tga", Crater()},
      {"Data/Misc/chain_track1.tga", ChainTrack()},
      {"Data/Misc/Wheel_track1.tga", WheelTrack()},
  };
  for (const Item& item : items)
    if (!loadingpictures::WriteOrReport(root / item.path, loadingpictures::EncodeTga(item.picture))) return false;
  return true;
}

}  // namespace groundmarks
