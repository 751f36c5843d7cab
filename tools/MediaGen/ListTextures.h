// The pictures of the territory, army and character lists: the light and dark row bands, the
// list backgrounds named after their lists, the territory status icons (units and buildings in
// construction, cut off from supply), the revolt icon, in the window folder; and the nations'
// rank badges "Rango_<GER..FR><01|02>.dds" the army rows show, in the campaign's game-interface
// folder.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "LoadingPictures.h"
#include "WindowPictures.h"

namespace listtextures {

using namespace windowpictures;

struct Named {
  std::string folder;
  std::string name;
  Picture picture;
};

constexpr const char* kGameInterfaceFolder = "MAN/Textures/Interface/Game Interface";

// A row band: parchment, a faint grain, a thin rule along its bottom.
inline Picture Band(bool light) {
  Picture p(256, 16);
  const Colour base = light ? C(232, 216, 176) : C(196, 174, 128);
  p.Each([&](int x, int y, float, float, Colour& c) {
    c = Lerp(base, Shade(base, 0.92f), ValueNoise(float(x), float(y), 8.0f, light ? 81u : 82u));
    if (y == 15) c = Shade(base, 0.75f);
  });
  return p;
}

// A round badge with a sign drawn by the caller.
template <class F>
Picture Badge(Colour ring, Colour face, F sign) {
  Picture p(32, 32);
  p.Shape(ring, [](float x, float y) { return CircleDist(x, y, 16, 16, 15); });
  p.Shape(face, [](float x, float y) { return CircleDist(x, y, 16, 16, 12.5f); });
  sign(p);
  return p;
}

// A nation's rank badge: a star on the nation's colour, one bar below for the second kind.
inline Picture NationRank(int nation, bool second) {
  static const Colour kColours[7] = {C(90, 90, 96),  C(200, 40, 40), C(40, 140, 70), C(40, 70, 160),
                                     C(150, 30, 50), C(190, 30, 30), C(50, 90, 190)};
  Picture p(32, 32);
  p.Shape(kBrassDark, [](float x, float y) { return BoxDist(x, y, 2, 2, 30, 30, 5); });
  p.Shape(kColours[nation], [](float x, float y) { return BoxDist(x, y, 4, 4, 28, 28, 4); });
  p.Shape(kBrassLight, [](float x, float y) { return StarDist(x, y, 16, 14, 9); });
  if (second) p.Shape(kBrassLight, [](float x, float y) { return BoxDist(x, y, 8, 24, 24, 27, 1); });
  return p;
}

inline std::vector<Named> ListTextures() {
  std::vector<Named> out;
  out.push_back({kTextureFolder, "ListaBandaClara.dds", Band(true)});
  out.push_back({kTextureFolder, "ListaBandaOscura.dds", Band(false)});
  for (const char* name : {"ListofTerritoriesGeneralData", "ListofTerritoriesArmies", "ListofTerritoriesBuildings",
                           "ListofArmiesArmy_AirForce", "ListofArmiesNavy", "ListofCharacters"})
    out.push_back({kTextureFolder, std::string(name) + ".dds", Panel(128, 128, 83u, Shade(kParchment, 0.8f), 6.0f)});
  // Units in construction: a helmet; buildings: a roof; cut off: a broken chain link.
  out.push_back({kTextureFolder, "icon_TerritoryUnitConstruction.dds", Badge(kBrassDark, kParchment, [](Picture& p) {
                   p.Shape(C(60, 80, 50), [](float x, float y) {
                     return std::max(CircleDist(x, y, 16, 19, 9), y - 19.0f);
                   });
                   p.Shape(C(60, 80, 50), [](float x, float y) { return BoxDist(x, y, 5, 19, 27, 22); });
                 })});
  out.push_back({kTextureFolder, "icon_TerritoryBuildingConstruction.dds", Badge(kBrassDark, kParchment, [](Picture& p) {
                   p.Shape(C(140, 60, 40), [](float x, float y) { return TriangleDist(x, y, 6, 16, 26, 16, 16, 7); });
                   p.Shape(C(120, 100, 80), [](float x, float y) { return BoxDist(x, y, 9, 16, 23, 25); });
                 })});
  out.push_back({kTextureFolder, "icon_SupplyStatus_ISO.dds", Badge(C(120, 20, 20), kParchment, [](Picture& p) {
                   p.Shape(kSteelDark, [](float x, float y) { return std::fabs(CircleDist(x, y, 11, 16, 5)) - 1.6f; });
                   p.Shape(kSteelDark, [](float x, float y) { return std::fabs(CircleDist(x, y, 21, 16, 5)) - 1.6f; });
                   p.Shape(C(190, 30, 30), [](float x, float y) { return SegmentDist(x, y, 16, 6, 16, 26, 1.5f); });
                 })});
  out.push_back({kTextureFolder, "Icon_Revolt.dds", Badge(C(120, 20, 20), C(230, 120, 40), [](Picture& p) {
                   p.Shape(C(250, 230, 120), [](float x, float y) { return TriangleDist(x, y, 16, 5, 9, 25, 23, 25); });
                   p.Shape(C(120, 20, 20), [](float x, float y) { return SegmentDist(x, y, 16, 11, 16, 19, 1.5f); });
                   p.Shape(C(120, 20, 20), [](float x, float y) { return CircleDist(x, y, 16, 22.5f, 1.5f); });
                 })});
  // The territory selector's entry: a stretch of land with a marker flag on it.
  out.push_back({kTextureFolder, "Territorio.dds", Badge(kBrassDark, kParchment, [](Picture& p) {
                   p.Shape(C(110, 140, 70), [](float x, float y) { return BoxDist(x, y, 5, 17, 27, 26, 4); });
                   p.Shape(kSteelDark, [](float x, float y) { return SegmentDist(x, y, 14, 6, 14, 20, 1.0f); });
                   p.Shape(C(170, 30, 30), [](float x, float y) { return TriangleDist(x, y, 15, 6, 15, 13, 23, 9.5f); });
                 })});
  static const char* const kNations[7] = {"GER", "JP", "ITA", "USA", "UK", "CCCP", "FR"};
  for (int n = 0; n < 7; ++n)
    for (int kind = 1; kind <= 2; ++kind) {
      char name[32];
      std::snprintf(name, sizeof name, "Rango_%s%02d.dds", kNations[n], kind);
      out.push_back({kGameInterfaceFolder, name, NationRank(n, kind == 2)});
    }
  return out;
}

inline bool WriteListTextures(const std::filesystem::path& root) {
  for (const Named& item : ListTextures())
    if (!WritePictureDds(root / item.folder / item.name, item.picture)) return false;
  return true;
}

}  // namespace listtextures
