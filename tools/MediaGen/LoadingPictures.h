// The loading-screen pictures of the game folder: a background, a progress bar and one picture per
// theatre variant, wide banners that fit between the picture's place and the bar's, drawn as
// simple deterministic scenes (sky, horizon, ground, a sun) in each theatre's colours. Written as
// plain 32-bit TGA and uncompressed A8R8G8B8 DDS files.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace loadingpictures {

struct Rgb {
  int r, g, b;
};

struct Canvas {
  uint32_t width, height;
  std::vector<uint8_t> bgra;  // top row first
  Canvas(uint32_t w, uint32_t h) : width(w), height(h), bgra(size_t(w) * h * 4, 0) {}
  void Set(uint32_t x, uint32_t y, Rgb c, int a = 255) {
    uint8_t* p = &bgra[(size_t(y) * width + x) * 4];
    auto clamp = [](int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); };
    p[0] = clamp(c.b), p[1] = clamp(c.g), p[2] = clamp(c.r), p[3] = clamp(a);
  }
};

inline Rgb Mix(Rgb a, Rgb b, float t) {
  return {int(a.r + (b.r - a.r) * t), int(a.g + (b.g - a.g) * t), int(a.b + (b.b - a.b) * t)};
}

inline void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v)), out.push_back(uint8_t(v >> 8));
}
inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// Uncompressed true-colour TGA, 32 bits, rows stored top first.
inline std::vector<uint8_t> EncodeTga(const Canvas& c) {
  std::vector<uint8_t> out = {0, 0, 2, 0, 0, 0, 0, 0};
  Put16(out, 0), Put16(out, 0), Put16(out, c.width), Put16(out, c.height);
  out.push_back(32);
  out.push_back(0x28);  // 8 alpha bits, top-left origin
  out.insert(out.end(), c.bgra.begin(), c.bgra.end());
  return out;
}

// Uncompressed DDS, A8R8G8B8, one level.
inline std::vector<uint8_t> EncodeDds(const Canvas& c) {
  std::vector<uint8_t> out = {'D', 'D', 'S', ' '};
  Put32(out, 124);
  Put32(out, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000);  // caps, height, width, pitch, pixel format
  Put32(out, c.height), Put32(out, c.width), Put32(out, c.width * 4);
  Put32(out, 0), Put32(out, 0);
  for (int i = 0; i < 11; ++i) Put32(out, 0);
  Put32(out, 32), Put32(out, 0x41), Put32(out, 0), Put32(out, 32);  // RGB with alpha
  Put32(out, 0x00FF0000), Put32(out, 0x0000FF00), Put32(out, 0x000000FF), Put32(out, 0xFF000000);
  Put32(out, 0x1000);
  for (int i = 0; i < 4; ++i) Put32(out, 0);
  out.insert(out.end(), c.bgra.begin(), c.bgra.end());
  return out;
}

struct Theatre {
  const char* family;
  int variants;
  Rgb skyTop, skyLow, ground, groundFar;
};

inline const std::vector<Theatre>& Theatres() {
  static const std::vector<Theatre> kTheatres = {
      {"Europe", 9, {60, 90, 140}, {170, 190, 200}, {50, 90, 40}, {90, 120, 70}},
      {"Paris", 3, {70, 70, 100}, {180, 170, 170}, {80, 80, 85}, {120, 115, 110}},
      {"NorthAfrica", 9, {70, 130, 200}, {230, 210, 170}, {190, 150, 90}, {220, 190, 130}},
      {"Pacific", 9, {30, 110, 180}, {150, 210, 220}, {20, 80, 110}, {60, 150, 160}},
      {"Russia", 2, {110, 120, 140}, {210, 215, 220}, {225, 230, 235}, {180, 185, 195}},
  };
  return kTheatres;
}

// One scene: the variant moves the horizon and the sun, so no two pictures are alike.
inline Canvas Scene(const Theatre& t, int variant, uint32_t width, uint32_t height) {
  Canvas c(width, height);
  const float horizon = 0.45f + 0.03f * float(variant % 5);
  const float sunX = 0.15f + 0.08f * float(variant);
  const float sunY = 0.12f + 0.025f * float(variant % 4);
  for (uint32_t y = 0; y < height; ++y) {
    const float v = (float(y) + 0.5f) / float(height);
    for (uint32_t x = 0; x < width; ++x) {
      const float u = (float(x) + 0.5f) / float(width);
      // A gentle ridge line over the horizon.
      const float ridge = horizon - 0.04f * std::sin(u * 9.0f + float(variant)) - 0.02f * std::sin(u * 23.0f);
      Rgb colour;
      if (v < ridge) {
        colour = Mix(t.skyTop, t.skyLow, v / ridge);
        const float dx = (u - sunX) * float(width) / float(height), dy = v - sunY;
        if (dx * dx + dy * dy < 0.004f) colour = Mix(colour, Rgb{255, 240, 200}, 0.85f);
      } else {
        colour = Mix(t.groundFar, t.ground, (v - ridge) / (1.0f - ridge));
        if ((int(x) / 16 + int(y) / 16) % 2 == 0) colour = Mix(colour, Rgb{0, 0, 0}, 0.06f);
      }
      c.Set(x, y, colour);
    }
  }
  return c;
}

inline bool WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  const std::filesystem::path temporary = path.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()))) return false;
  }
  std::filesystem::rename(temporary, path, ec);
  return !ec;
}

// WriteBytes, saying on the error stream which file it could not write.
inline bool WriteOrReport(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  if (WriteBytes(path, bytes)) return true;
  std::fprintf(stderr, "zrhab-mediagen: cannot write %s\n", path.string().c_str());
  return false;
}

// Writes every loading picture under root/LoadScr; false (with a message) on the first failure.
inline bool WriteLoadingPictures(const std::filesystem::path& root) {
  const std::filesystem::path folder = root / "LoadScr";
  auto write = [&folder](const std::string& name, const std::vector<uint8_t>& bytes) {
    return WriteOrReport(folder / name, bytes);
  };

  Canvas background(256, 256);
  for (uint32_t y = 0; y < 256; ++y)
    for (uint32_t x = 0; x < 256; ++x)
      background.Set(x, y, Mix(Rgb{24, 26, 30}, Rgb{60, 58, 50}, float(y) / 255.0f));
  if (!write("LS_BackGround.tga", EncodeTga(background))) return false;

  Canvas bar(256, 8);
  for (uint32_t y = 0; y < 8; ++y)
    for (uint32_t x = 0; x < 256; ++x) {
      const bool rim = y == 0 || y == 7;
      bar.Set(x, y, rim ? Rgb{90, 70, 20} : Mix(Rgb{200, 150, 40}, Rgb{250, 220, 120}, float(x) / 255.0f));
    }
  if (!write("LS_Bar.dds", EncodeDds(bar))) return false;

  const Theatre campaign = {"MGR", 1, {20, 40, 80}, {90, 120, 160}, {40, 60, 40}, {70, 90, 60}};
  if (!write("LS_MGR.tga", EncodeTga(Scene(campaign, 0, 256, 64)))) return false;
  // The start-up screen shown while the menus load: the campaign scene, full height.
  if (!write("CargaInicial.tga", EncodeTga(Scene(campaign, 0, 256, 256)))) return false;

  for (const Theatre& t : Theatres()) {
    for (int i = 0; i < t.variants; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "LS_%s%02d.tga", t.family, i);
      if (!write(name, EncodeTga(Scene(t, i, 256, 64)))) return false;
    }
  }
  return true;
}

}  // namespace loadingpictures
