// The news and the turn report's pictures: one short clip per news kind (per nation where the
// game names the nation in the file), painted with the event's name over a sweeping light, and
// the window textures of the report: the event icons of the column (a plate with the entry's
// word, in the four looks of an icon, "_d" the seen one) and the rows' territory button
// "Icon_Territory_Details". The spy's icon "Unit980" is the unit cards'.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "MenuVideos.h"
#include "Platform/Video/VideoWriter.h"
#include "WindowTextures.h"

namespace newsmedia {

using namespace windowpictures;

struct NewsClip {
  std::string file;   // in the video folder
  std::string title;  // painted on it
  Colour tint;
  int frames = 16;  // at 8 a second
};

// The kind table's files: "%d" is the nation (0..6) where the game fills it.
inline std::vector<NewsClip> NewsClips() {
  struct Kind {
    const char* file;
    const char* title;
    Colour tint;
    bool byNation;
  };
  const Kind kinds[] = {
      {"Defeat%d.bik", "DEFEAT", C(90, 30, 30), true},          {"Victory%d.bik", "VICTORY", C(40, 90, 40), true},
      {"EndOfWar.bik", "END OF WAR", C(70, 70, 60), false},     {"CapitalConquest%d.bik", "CAPITAL", C(90, 70, 30), true},
      {"FactionConquest%d.bik", "CONQUEST", C(90, 60, 30), true}, {"DPeace.bik", "PEACE", C(50, 80, 100), false},
      {"DAlliance.bik", "ALLIANCE", C(40, 70, 110), false},     {"DSurrender.bik", "SURRENDER", C(80, 80, 80), false},
      {"DWar.bik", "WAR", C(110, 30, 20), false},               {"NewGeneral%d.bik", "NEW GENERAL", C(70, 60, 30), true},
      {"NewHero%d.bik", "NEW HERO", C(100, 80, 20), true},      {"DeathVorodans%d.bik", "HEROES LOST", C(60, 20, 20), true},
      {"DeathGeneral%d.bik", "GENERAL DEAD", C(50, 30, 30), true}, {"DeathHero.bik", "HERO DEAD", C(60, 30, 30), false},
      {"DeathSpy.bik", "SPY LOST", C(40, 40, 50), false},       {"RAArmouredVehicles%d.bik", "ARMOUR", C(50, 60, 40), true},
      {"RACombatTechniques%d.bik", "COMBAT", C(50, 60, 40), true}, {"RSniperTechniques%d.bik", "SNIPERS", C(50, 60, 40), true},
      {"RLAntitankWeapons%d.bik", "ANTI-TANK", C(50, 60, 40), true}, {"RParachutes%d.bik", "PARACHUTES", C(50, 60, 70), true},
      {"RRockets.bik", "ROCKETS", C(70, 50, 40), false},        {"RJetEngine%d.bik", "JET ENGINE", C(40, 60, 90), true},
      {"RV1.bik", "FLYING BOMB", C(70, 50, 40), false},         {"RV2.bik", "ROCKET", C(70, 50, 40), false},
      {"RNuclearBomb.bik", "ATOM BOMB", C(100, 90, 40), false}, {"LaunchNuclearBomb.bik", "NUCLEAR", C(120, 100, 50), false},
      {"Rebellion.bik", "REBELLION", C(100, 40, 20), false},    {"Petroleum.bik", "PETROLEUM", C(30, 30, 30), false},
      {"Money.bik", "BANKRUPT", C(80, 70, 30), false},
  };
  std::vector<NewsClip> clips;
  for (const Kind& k : kinds) {
    for (int nation = 0; nation < (k.byNation ? 7 : 1); ++nation) {
      char file[64];
      std::snprintf(file, sizeof file, k.file, nation);
      clips.push_back({file, k.title, k.tint});
    }
  }
  // The campaign's start film, one per historic rigour (0..2) and nation: "Intro<rigour><nation>".
  const char* nations[] = {"GERMANY", "JAPAN", "ITALY", "USA", "BRITAIN", "USSR", "FRANCE"};
  const Colour tints[] = {C(70, 70, 70), C(110, 40, 40), C(50, 90, 50), C(50, 60, 110),
                          C(90, 40, 60), C(120, 30, 30), C(40, 60, 100)};
  for (int rigour = 0; rigour < 3; ++rigour) {
    for (int nation = 0; nation < 7; ++nation) {
      char file[64];
      std::snprintf(file, sizeof file, "Intro%d%d.bik", rigour, nation);
      clips.push_back({file, nations[nation], tints[nation], 24});
    }
  }
  return clips;
}

// A light band sweeps over the tinted picture under the title, once per clip.
inline menuvideos::Painter NewsPainter(const NewsClip& clip, int w, int h, int frames) {
  return [clip, w, h, frames](int frame, uint8_t* bgra) {
    Picture p(w, h);
    const float sweep = float(frame) / float(frames > 1 ? frames - 1 : 1);
    p.Each([&](int x, int, float u, float v, Colour& c) {
      const float band = std::max(0.0f, 1.0f - std::fabs(u - sweep) * 5.0f);
      c = Shade(clip.tint, 0.7f + 0.6f * v + 0.8f * band);
      (void)x;
    });
    menuvideos::CentredText(p, clip.title, h * 0.4f, 2.0f, C(240, 230, 200));
    menuvideos::ToBgra(p, bgra);
  };
}

inline bool WriteNewsVideos(const std::filesystem::path& root) {
  for (const NewsClip& clip : NewsClips()) {
    VideoWriterParams p;
    p.width = 128;
    p.height = 72;
    p.frameRate = 8;
    p.frames = clip.frames;
    p.keyInterval = 8;
    p.quality = 6;
    p.tones.clear();
    p.paint = [painter = NewsPainter(clip, 128, 72, clip.frames)](uint32_t frame, uint8_t* bgra) { painter(int(frame), bgra); };
    const std::filesystem::path out = root / "Videos" / clip.file;
    std::error_code ec;
    std::filesystem::create_directories(out.parent_path(), ec);
    std::string error;
    if (!WriteSyntheticVideo(out.string(), p, &error)) {
      std::fprintf(stderr, "zrhab-mediagen: Videos\\%s: %s\n", clip.file.c_str(), error.c_str());
      return false;
    }
  }
  return true;
}

// A riveted plate of the column, 2.5 : 1 like the icon's quad, with the entry's word.
inline Picture EventPlate(const std::string& word, Colour tint, int state) {
  Picture p(80, 32);
  p.Each([&](int, int, float, float v, Colour& c) { c = Shade(tint, 1.15f - 0.4f * v); });
  Bevel(p, 0, 0, 80, 32, 2, state == 2);
  Frame(p, 0, 0, 80, 32, 1, C(20, 18, 16));
  menuvideos::CentredText(p, word, 9.0f, 2.0f, C(245, 235, 205));
  if (state == 1) p.Each([](int, int, float, float, Colour& c) { c = Shade(c, 1.25f); });
  if (state == 2) p.Each([](int, int, float, float, Colour& c) { c = Shade(c, 0.75f); });
  if (state == 3) p.Each([](int, int, float, float, Colour& c) { c = Shade(Grey(c), 0.8f); });
  return p;
}

// The territory button: a small globe with a magnifier's ring.
inline Picture TerritoryButton(int state) {
  Picture p(32, 32);
  p.Shape(C(50, 90, 140), [](float x, float y) { return CircleDist(x, y, 14, 14, 11); });
  p.Shape(C(70, 130, 60), [](float x, float y) { return CircleDist(x, y, 11, 11, 5); });
  p.Shape(kBrassLight, [](float x, float y) { return std::fabs(CircleDist(x, y, 14, 14, 11)) - 1.5f; });
  p.Shape(kBrassDark, [](float x, float y) { return SegmentDist(x, y, 22, 22, 29, 29, 2.5f); });
  if (state == 1) p.Each([](int, int, float, float, Colour& c) { c = Shade(c, 1.3f); });
  if (state == 2) p.Each([](int, int, float, float, Colour& c) { c = Shade(c, 0.7f); });
  if (state == 3) p.Each([](int, int, float, float, Colour& c) { c = Grey(c); });
  return p;
}

inline std::vector<windowtextures::Named> ReportTextures() {
  struct Plate {
    const char* base;
    const char* word;
    Colour tint;
  };
  const Plate plates[] = {
      {"TreatyOK", "NEWS", C(120, 100, 60)},       {"EndTurn", "TURN", C(70, 80, 100)},
      {"UnitConstructionOK", "UNITS", C(70, 90, 60)}, {"BuildingConstructionOK", "BUILT", C(110, 80, 50)},
      {"Population", "PEOPLE", C(120, 70, 60)},    {"ConquestOK", "LAND", C(110, 50, 40)},
      {"NewTech", "TECH", C(60, 90, 110)},         {"SpyNews", "SPIES", C(60, 60, 70)},
  };
  std::vector<windowtextures::Named> out;
  for (const Plate& plate : plates)
    windowtextures::States(out, plate.base, [&](int s) { return EventPlate(plate.word, plate.tint, s); });
  windowtextures::States(out, "Icon_Territory_Details", TerritoryButton);
  return out;
}

inline bool WriteNewsMedia(const std::filesystem::path& root) {
  for (const windowtextures::Named& item : ReportTextures())
    if (!WritePictureDds(root / kTextureFolder / item.name, item.picture)) return false;
  return WriteNewsVideos(root);
}

}  // namespace newsmedia
