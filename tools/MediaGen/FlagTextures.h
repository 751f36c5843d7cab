// The battle armies' banners: one per nation, a plain field in the nation's colour with its own
// simple mark (a band, stripes, a disc, a frame), lighter and darker shades of the same colour.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "LoadingPictures.h"

namespace flagtextures {

using loadingpictures::Canvas;
using loadingpictures::Mix;
using loadingpictures::Rgb;

enum class Mark { Band, Diagonals, HoistStripe, Disc, Frame, CornerDisc, TwoBands, LowBand };

struct Banner {
  const char* nation;  // as in the file name
  Rgb colour;
  Mark mark;
};

inline constexpr Banner kBanners[8] = {
    {"Germany", {0x32, 0x32, 0x32}, Mark::Band},       {"Japan", {0xFF, 0xFF, 0x55}, Mark::Diagonals},
    {"Italy", {0xB4, 0x86, 0x18}, Mark::HoistStripe},  {"USA", {0x11, 0x88, 0x11}, Mark::Disc},
    {"UK", {0xA7, 0x0B, 0xAC}, Mark::Frame},           {"URSS", {0xDC, 0x23, 0x27}, Mark::CornerDisc},
    {"France", {0x18, 0x18, 0xE7}, Mark::TwoBands},    {"Neutral", {0x96, 0x96, 0x96}, Mark::LowBand},
};

// Whether the mark covers the point (u, v in 0..1, v down).
inline bool Covers(Mark mark, float u, float v) {
  switch (mark) {
    case Mark::Band: return v > 0.4f && v < 0.6f;
    case Mark::Diagonals: return std::fmod(u + v + 2.0f, 0.5f) < 0.12f;
    case Mark::HoistStripe: return u < 0.22f;
    case Mark::Disc: return (u - 0.5f) * (u - 0.5f) * 4.0f + (v - 0.5f) * (v - 0.5f) < 0.09f;
    case Mark::Frame: return u < 0.08f || u > 0.92f || v < 0.14f || v > 0.86f;
    case Mark::CornerDisc: return (u - 0.2f) * (u - 0.2f) * 4.0f + (v - 0.28f) * (v - 0.28f) < 0.03f;
    case Mark::TwoBands: return (v > 0.22f && v < 0.36f) || (v > 0.64f && v < 0.78f);
    case Mark::LowBand: return v > 0.75f;
  }
  return false;
}

inline Canvas Draw(const Banner& banner, uint32_t width, uint32_t height) {
  Canvas c(width, height);
  // A dark field takes a light mark, a light field a dark one.
  const int luma = (banner.colour.r * 3 + banner.colour.g * 6 + banner.colour.b) / 10;
  const Rgb mark = luma < 128 ? Mix(banner.colour, Rgb{255, 255, 255}, 0.6f) : Mix(banner.colour, Rgb{0, 0, 0}, 0.55f);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const float u = (float(x) + 0.5f) / float(width), v = (float(y) + 0.5f) / float(height);
      // A faint fold across the cloth.
      const float fold = 0.92f + 0.08f * std::sin(u * 6.2831853f * 1.5f);
      const Rgb base = Covers(banner.mark, u, v) ? mark : banner.colour;
      c.Set(x, y, Rgb{int(float(base.r) * fold), int(float(base.g) * fold), int(float(base.b) * fold)});
    }
  return c;
}

inline std::string FileName(const Banner& banner) {
  return std::string("Lbr_Pr_Co_Bandera") + banner.nation + "_000.dds";
}

inline bool WriteFlagTextures(const std::filesystem::path& root) {
  for (const Banner& banner : kBanners)
    if (!loadingpictures::WriteOrReport(root / "RTS/Textures/Special Control Objects" / FileName(banner),
                                        loadingpictures::EncodeDds(Draw(banner, 128, 64))))
      return false;
  return true;
}

}  // namespace flagtextures
