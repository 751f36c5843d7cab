// The battle's ground marks under units: the ring under a selected unit, the turning sign where a
// move order goes and the arrow of a formation's facing, each at full size and in the small
// low-detail size. White on transparent: the decal tints and fades them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <utility>
#include <vector>

#include "LoadingPictures.h"

namespace unitmarktextures {

using loadingpictures::Canvas;
using loadingpictures::Rgb;

// Coverage of a band between two radii (fractions of the half size), soft at its edges.
inline float Band(float r, float inner, float outer, float soft) {
  const float in = std::clamp((r - inner) / soft + 0.5f, 0.0f, 1.0f);
  const float out = std::clamp((outer - r) / soft + 0.5f, 0.0f, 1.0f);
  return in * out;
}

// A thin ring with four short ticks pointing in.
inline Canvas SelectionRing(uint32_t size) {
  Canvas c(size, size);
  const float half = float(size) / 2.0f, soft = 1.5f / half;
  for (uint32_t y = 0; y < size; ++y)
    for (uint32_t x = 0; x < size; ++x) {
      const float dx = (float(x) + 0.5f - half) / half, dy = (float(y) + 0.5f - half) / half;
      const float r = std::sqrt(dx * dx + dy * dy);
      float a = Band(r, 0.82f, 0.94f, soft);
      const bool tick = (std::fabs(dx) < 0.04f || std::fabs(dy) < 0.04f) && r > 0.68f && r < 0.84f;
      if (tick) a = 1.0f;
      c.Set(x, y, Rgb{255, 255, 255}, uint8_t(std::lround(a * 255.0f)));
    }
  return c;
}

// Three arcs around a dot: it turns on the ground where the soldiers are sent.
inline Canvas DestinationSign(uint32_t size) {
  Canvas c(size, size);
  const float half = float(size) / 2.0f, soft = 1.5f / half;
  const float pi = 3.14159265f;
  for (uint32_t y = 0; y < size; ++y)
    for (uint32_t x = 0; x < size; ++x) {
      const float dx = (float(x) + 0.5f - half) / half, dy = (float(y) + 0.5f - half) / half;
      const float r = std::sqrt(dx * dx + dy * dy);
      const float angle = std::atan2(dy, dx) + pi;  // 0..2 pi
      const float within = std::fmod(angle, 2.0f * pi / 3.0f) / (2.0f * pi / 3.0f);
      float a = within < 0.75f ? Band(r, 0.62f, 0.86f, soft) : 0.0f;
      a = std::max(a, Band(r, -1.0f, 0.16f, soft));
      c.Set(x, y, Rgb{255, 255, 255}, uint8_t(std::lround(a * 255.0f)));
    }
  return c;
}

// An arrow pointing up the texture: the facing a formation takes.
inline Canvas OrientationArrow(uint32_t size) {
  Canvas c(size, size);
  const float half = float(size) / 2.0f;
  for (uint32_t y = 0; y < size; ++y)
    for (uint32_t x = 0; x < size; ++x) {
      const float dx = (float(x) + 0.5f - half) / half, dy = (float(y) + 0.5f - half) / half;
      const bool shaft = std::fabs(dx) < 0.12f && dy > -0.2f && dy < 0.8f;
      const bool head = dy <= -0.2f && dy > -0.85f && std::fabs(dx) < (dy + 0.85f) * 0.7f;
      c.Set(x, y, Rgb{255, 255, 255}, shaft || head ? 255 : 0);
    }
  return c;
}

// A soft blue dot: one bead of the ring at a unit's engage range.
inline Canvas RangeBead(uint32_t size) {
  Canvas c(size, size);
  const float half = float(size) / 2.0f, soft = 2.0f / half;
  for (uint32_t y = 0; y < size; ++y)
    for (uint32_t x = 0; x < size; ++x) {
      const float dx = (float(x) + 0.5f - half) / half, dy = (float(y) + 0.5f - half) / half;
      const float a = Band(std::sqrt(dx * dx + dy * dy), -1.0f, 0.55f, soft);
      c.Set(x, y, Rgb{90, 170, 255}, uint8_t(std::lround(a * 230.0f)));
    }
  return c;
}

// A short bar across the texture: one dash of the deployment zone's outline.
inline Canvas ZoneDash(uint32_t size) {
  Canvas c(size, size);
  const float half = float(size) / 2.0f;
  for (uint32_t y = 0; y < size; ++y)
    for (uint32_t x = 0; x < size; ++x) {
      const float dx = (float(x) + 0.5f - half) / half, dy = (float(y) + 0.5f - half) / half;
      const bool bar = std::fabs(dy) < 0.18f && std::fabs(dx) < 0.9f;
      c.Set(x, y, Rgb{255, 220, 60}, bar ? 220 : 0);
    }
  return c;
}

inline bool WriteUnitMarkTextures(const std::filesystem::path& root) {
  struct Item {
    const char* name;
    Canvas (*make)(uint32_t);
  };
  const Item items[] = {{"seleccion unidad.dds", SelectionRing},
                        {"seleccion destino.dds", DestinationSign},
                        {"marca orientacion.dds", OrientationArrow},
                        {"marca rango vision azul.dds", RangeBead},
                        {"marca rango colocacion unidades.dds", ZoneDash}};
  for (const Item& item : items) {
    for (const auto& [folder, size] : {std::pair<const char*, uint32_t>{"Game Interface", 128},
                                       std::pair<const char*, uint32_t>{"Game Interface_Low", 64}}) {
      if (!loadingpictures::WriteOrReport(root / "RTS/Textures/Interface" / folder / item.name,
                                          loadingpictures::EncodeDds(item.make(size))))
        return false;
    }
  }
  return true;
}

}  // namespace unitmarktextures
