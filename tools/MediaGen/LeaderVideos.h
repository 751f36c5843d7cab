// The diplomacy window's leader clips "NNLPV.bik" (nation, relation level, phase, variant): each
// playable nation's statesman at his desk in front of the national banner, whose mood, gesture and
// light follow the level and the phase the window plays; "07000.bik" stands for every other
// nation. Small (128 x 96, 8 frames a second, two or three seconds) so that the 232 clips stay a
// few megabytes; painted from fixed seeds, encoded on several threads.
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "BattlePortraits.h"
#include "FlagTextures.h"
#include "MenuPictures.h"
#include "MenuVideos.h"
#include "Platform/Video/VideoWriter.h"

namespace leadervideos {

using namespace windowpictures;
using battleportraits::EllipseDist;
using menupictures::ShapeIn;

constexpr int kNations = 7;  // the playable nations; 7 paints the stand-in of all others
constexpr int kWidth = 128, kHeight = 96;
constexpr uint32_t kFrameRate = 8;
constexpr uint32_t kLoopFrames = 16;      // the idle loop
constexpr uint32_t kReactionFrames = 24;  // gestures, answers and mood changes

// Phases as the window numbers them; a mood change is always phase 4 (level digit 0), its
// variant telling the new level.
enum Phase { kIdle = 0, kGesture = 1, kAccept = 2, kReject = 3, kMoodChange = 4 };

struct LeaderClip {
  std::string file;  // in the video folder
  int nation, level, phase, variant;
};

inline std::string ClipName(int nation, int level, int phase, int variant) {
  char name[32];
  std::snprintf(name, sizeof name, "%02d%d%d%d.bik", nation, level, phase, variant);
  return name;
}

// Every clip the window can ask for: per nation and level the loop, two gestures, the accept and
// the reject; per nation the eight mood changes; and the one clip of the other nations.
inline std::vector<LeaderClip> LeaderClips() {
  std::vector<LeaderClip> clips;
  for (int nation = 0; nation < kNations; ++nation) {
    for (int level = 0; level <= 4; ++level)
      for (const auto& [phase, variant] : {std::pair{kIdle, 0}, {kGesture, 0}, {kGesture, 1}, {kAccept, 0}, {kReject, 0}})
        clips.push_back({ClipName(nation, level, phase, variant), nation, level, phase, variant});
    for (int variant = 0; variant <= 7; ++variant)
      clips.push_back({ClipName(nation, 0, kMoodChange, variant), nation, 0, kMoodChange, variant});
  }
  clips.push_back({"07000.bik", 7, 0, kIdle, 0});
  return clips;
}

inline uint32_t ClipFrames(const LeaderClip& clip) { return clip.phase == kIdle ? kLoopFrames : kReactionFrames; }

// A mood change's levels: variants 0..3 worsen from v to v + 1, variants 4..7 improve to 7 - v.
inline int MoodChangeFrom(int variant) { return variant < 4 ? variant : 8 - variant; }
inline int MoodChangeTo(int variant) { return variant < 4 ? variant + 1 : 7 - variant; }
inline bool MoodChangeWorse(int variant) { return variant < 4; }

// ---- The statesmen, one of our own for each nation

struct Statesman {
  Colour suit, hair;
  bool moustache, glasses, bald, beard;
  float faceWidth;  // half width of the face, pixels
};

inline Statesman StatesmanOf(int nation) {
  static const Statesman kMen[kNations + 1] = {
      {C(62, 64, 70), C(52, 40, 30), true, false, false, false, 10.5f},
      {C(30, 30, 36), C(24, 22, 22), false, true, false, false, 10.0f},
      {C(84, 62, 44), C(60, 48, 36), false, false, true, false, 11.5f},
      {C(34, 42, 70), C(170, 170, 168), false, true, false, false, 11.0f},
      {C(48, 48, 52), C(120, 100, 80), false, false, true, false, 12.0f},
      {C(92, 88, 62), C(150, 148, 140), true, false, false, true, 11.0f},
      {C(52, 62, 92), C(40, 32, 28), true, false, false, false, 10.0f},
      {C(80, 80, 84), C(96, 80, 60), false, false, false, false, 10.5f},
  };
  return kMen[std::clamp(nation, 0, kNations)];
}

// What a level does to the face and the room: 0 the best relation (warm light, smiling), 2 calm,
// 4 the worst (dim, reddish, scowling).
struct Mood {
  float smile;  // -1 frown .. 1 smile
  float brow;   // -1 knitted .. 1 raised
  float light;  // overall brightness
  Colour tint;  // multiplies the colours (255 = unchanged)
};

inline Mood MoodOf(int level) {
  static const Mood kMoods[5] = {
      {0.9f, 0.6f, 1.12f, C(255, 236, 200)}, {0.45f, 0.3f, 1.04f, C(255, 244, 224)}, {0.0f, 0.0f, 1.0f, C(245, 245, 245)},
      {-0.45f, -0.5f, 0.86f, C(226, 226, 245)}, {-0.9f, -1.0f, 0.72f, C(255, 196, 186)},
  };
  return kMoods[std::clamp(level, 0, 4)];
}

inline Mood Blend(const Mood& a, const Mood& b, float t) {
  return {a.smile + (b.smile - a.smile) * t, a.brow + (b.brow - a.brow) * t, a.light + (b.light - a.light) * t,
          Lerp(a.tint, b.tint, t)};
}

enum class Arm { Rest, OpenHand, Pointing };

// One frame of the statesman.
struct Pose {
  Mood mood;
  float headX = 0, headY = 0;  // nod and shake, pixels
  float breath = 0;            // the body's rise, pixels
  float eyes = 1;              // 1 open, 0 shut
  float mouth = 0;             // 0 shut .. 1 open (speaking)
  Arm arm = Arm::Rest;
  float lift = 0;  // 0 the hand on the desk .. 1 fully raised
  float wag = 0;   // the pointing finger's swing, radians
};

inline float Smooth(float t) {
  t = Clamp01(t);
  return t * t * (3 - 2 * t);
}
// Up from 0, held, back to 0 over the clip: the shape of every gesture.
inline float Swell(float t) { return Smooth(t * 4.0f) * Smooth((1.0f - t) * 4.0f); }

inline Pose PoseAt(const LeaderClip& clip, uint32_t frame) {
  const uint32_t frames = ClipFrames(clip);
  const float t = float(frame) / float(frames);  // 0 .. under 1: the loop closes on itself
  const float wave = 2 * kPi * t;
  Pose pose;
  pose.mood = MoodOf(clip.level);
  pose.breath = 0.8f * std::sin(wave);
  // A blink now and then; where falls with the nation so that the men do not blink together.
  const uint32_t blink = (frames / 2 + uint32_t(clip.nation) * 3u) % frames;
  if (frame == blink) pose.eyes = 0.1f;
  if (frame == (blink + 1) % frames) pose.eyes = 0.5f;
  const float talk = 0.5f + 0.5f * std::sin(wave * 5.0f);
  switch (clip.phase) {
    case kGesture:
      if (clip.variant == 0) {
        pose.headY = 2.5f * std::sin(wave * 2.0f) * Swell(t);  // a nod
      } else {
        pose.arm = Arm::OpenHand;  // a raised hand
        pose.lift = Swell(t);
      }
      break;
    case kAccept:
      pose.headY = 2.5f * std::sin(wave * 2.5f) * Swell(t);
      pose.mood.smile = std::max(pose.mood.smile, 0.2f) + 0.5f * Swell(t);
      pose.mood.brow += 0.4f * Swell(t);
      pose.mouth = talk * Swell(t);
      break;
    case kReject:
      pose.headX = 3.0f * std::sin(wave * 3.0f) * Swell(t);  // a shake
      pose.mood.smile = std::min(pose.mood.smile, 0.0f) - 0.6f * Swell(t);
      pose.mood.brow -= 0.6f * Swell(t);
      pose.mouth = talk * Swell(t);
      break;
    case kMoodChange: {
      pose.mood = Blend(MoodOf(MoodChangeFrom(clip.variant)), MoodOf(MoodChangeTo(clip.variant)), Smooth((t - 0.15f) * 1.6f));
      pose.mouth = talk * Swell(t) * 0.8f;
      pose.lift = Swell(t);
      if (MoodChangeWorse(clip.variant)) {
        pose.arm = Arm::Pointing;
        pose.wag = 0.35f * std::sin(wave * 3.0f);
      } else {
        pose.arm = Arm::OpenHand;
        pose.headY = 1.5f * std::sin(wave * 2.0f) * Swell(t);
      }
      break;
    }
    default: break;
  }
  pose.mood.smile = std::clamp(pose.mood.smile, -1.0f, 1.0f);
  pose.mood.brow = std::clamp(pose.mood.brow, -1.0f, 1.0f);
  return pose;
}

// ---- Painting

constexpr float kDeskTop = 74.0f;

// The room behind the man: a panelled wall and the nation's banner hanging from a brass rail,
// in folds, with a gold fringe.
inline Picture Room(int nation) {
  Picture p(kWidth, kHeight);
  p.Each([&](int x, int y, float, float v, Colour& c) {
    const float grain = ValueNoise(float(x), float(y) * 0.2f, 6.0f, 900u);
    const float joint = (x % 32) < 1 ? 0.75f : 1.0f;
    c = Shade(Lerp(C(92, 74, 58), C(58, 46, 38), v), (0.9f + 0.15f * grain) * joint);
  });
  const flagtextures::Banner& banner = flagtextures::kBanners[std::clamp(nation, 0, 7)];
  const Colour field = C(banner.colour.r, banner.colour.g, banner.colour.b);
  const float luma = 0.3f * field.r + 0.59f * field.g + 0.11f * field.b;
  const Colour mark = luma < 128 ? Lerp(field, C(255, 255, 255), 0.6f) : Lerp(field, C(0, 0, 0), 0.55f);
  const float x0 = 18, x1 = 110, y0 = 6, y1 = 66;
  for (int y = int(y0); y < int(y1); ++y)
    for (int x = int(x0); x < int(x1); ++x) {
      const float u = (float(x) + 0.5f - x0) / (x1 - x0), v = (float(y) + 0.5f - y0) / (y1 - y0);
      const float fold = 0.8f + 0.22f * std::sin(u * 2 * kPi * 4.0f) + 0.05f * v;
      p.At(x, y) = Shade(flagtextures::Covers(banner.mark, u, v) ? mark : field, fold);
    }
  // A lighter rim so that a dark banner still reads against the wall.
  p.Shape(luma < 80 ? C(120, 120, 120) : Shade(field, 0.6f), [&](float x, float y) { return std::fabs(BoxDist(x, y, x0, y0, x1, y1)) - 0.6f; });
  ShapeIn(p, kBrass, x0, y1 - 1, x1, y1 + 3, [&](float x, float y) {
    const float fringe = BoxDist(x, y, x0, y1 - 0.5f, x1, y1 + 2.5f);
    return std::max(fringe, std::fmod(x, 3.0f) < 1.0f ? 1.0f : -1.0f);
  });
  ShapeIn(p, kBrassDark, 12, 2, 116, 7, [&](float x, float y) { return BoxDist(x, y, 12, 3.5f, 116, 6.5f, 1.5f); });
  for (const float fx : {12.0f, 116.0f}) p.Shape(kBrassLight, [&](float x, float y) { return CircleDist(x, y, fx, 5, 2.5f); });
  return p;
}

// The desk across the bottom: wood with a lit edge, a blotter, papers, an inkwell and a pen.
inline Picture Desk(int nation) {
  Picture p(kWidth, kHeight - int(kDeskTop));
  PaintWood(p, 910u + uint32_t(nation), kWoodDark, 1.0f, false);
  p.Shape(kWoodLight, [](float, float y) { return y - 2.0f; });
  p.Shape(C(40, 60, 44), [](float x, float y) { return BoxDist(x, y, 40, 5, 88, 18, 1); });
  p.Shape(kParchment, [](float x, float y) { return BoxDist(x, y, 56, 7, 76, 17); });
  for (int line = 0; line < 4; ++line)
    p.Shape(kParchmentDark, [line](float x, float y) { return SegmentDist(x, y, 59, 9.5f + 2 * line, 73, 9.5f + 2 * line, 0.35f); });
  p.Shape(C(20, 20, 26), [](float x, float y) { return BoxDist(x, y, 100, 4, 108, 11, 2); });
  p.Shape(kBrass, [](float x, float y) { return SegmentDist(x, y, 104, 5, 112, -3, 0.7f); });
  return p;
}

// The man himself, above the desk line: shoulders, neck, head and face. cx, cy: the face's centre.
inline void Body(Picture& p, const Statesman& man, const Pose& pose, int nation) {
  const float b = -pose.breath;
  const float cx = 64 + pose.headX, cy = 36 + pose.headY + b * 0.5f;
  const Colour skin = C(226, 186, 152), shadow = C(186, 142, 112);
  const Colour tie = menupictures::NationColour(nation);
  // Shoulders and the jacket, the shirt's opening, the tie, the lapels.
  ShapeIn(p, man.suit, 26, 50 + b, 102, kDeskTop, [&](float x, float y) { return BoxDist(x, y, 28, 54 + b, 100, 110, 16); });
  ShapeIn(p, C(232, 230, 222), 54, 50 + b, 74, 76, [&](float x, float y) { return TriangleDist(x, y, 54, 52 + b, 74, 52 + b, 64, 76); });
  ShapeIn(p, tie, 60, 52 + b, 68, 76, [&](float x, float y) {
    return std::min(TriangleDist(x, y, 61.5f, 53 + b, 66.5f, 53 + b, 64, 57 + b), TriangleDist(x, y, 62, 56 + b, 66, 56 + b, 64, 76));
  });
  const Colour lapel = Shade(man.suit, 0.7f);
  ShapeIn(p, lapel, 46, 50 + b, 82, 76, [&](float x, float y) {
    return std::min(TriangleDist(x, y, 54, 52 + b, 48, 58 + b, 63, 76), TriangleDist(x, y, 74, 52 + b, 80, 58 + b, 65, 76));
  });
  // Neck, ears, face and its shade.
  ShapeIn(p, shadow, 56, cy + 6, 72, 55 + b, [&](float x, float y) { return BoxDist(x, y, 58, cy + 8, 70, 54 + b, 3); });
  const float fw = man.faceWidth;
  ShapeIn(p, shadow, cx - fw - 4, cy - 5, cx + fw + 4, cy + 7, [&](float x, float y) {
    return std::min(EllipseDist(x, y, cx - fw, cy + 1, 2.5f, 4), EllipseDist(x, y, cx + fw, cy + 1, 2.5f, 4));
  });
  ShapeIn(p, skin, cx - fw - 1, cy - 16, cx + fw + 1, cy + 16, [&](float x, float y) { return EllipseDist(x, y, cx, cy, fw, 15); });
  ShapeIn(p, Colour{shadow.r, shadow.g, shadow.b, 110}, cx - fw - 1, cy - 16, cx + fw + 1, cy + 16, [&](float x, float y) {
    return std::max(EllipseDist(x, y, cx, cy, fw, 15), -EllipseDist(x, y, cx - 2, cy - 2, fw - 1, 14.5f));
  });
  // Hair: a full head combed back, or a bald crown with a fringe over the ears.
  if (man.bald) {
    ShapeIn(p, man.hair, cx - fw - 2, cy - 10, cx + fw + 2, cy + 2, [&](float x, float y) {
      return std::min(EllipseDist(x, y, cx - fw + 0.5f, cy - 2, 1.6f, 3.5f), EllipseDist(x, y, cx + fw - 0.5f, cy - 2, 1.6f, 3.5f));
    });
    ShapeIn(p, C(255, 255, 255, 70), cx - 6, cy - 15, cx + 2, cy - 8, [&](float x, float y) { return EllipseDist(x, y, cx - 3, cy - 11, 3, 2); });
  } else {
    ShapeIn(p, man.hair, cx - fw - 2, cy - 18, cx + fw + 2, cy - 2, [&](float x, float y) {
      return std::max(EllipseDist(x, y, cx, cy - 7, fw + 1, 10), y - (cy - 7 + 0.25f * std::fabs(x - cx)));
    });
  }
  // Brows: knitted they slope down to the nose, raised they lift at the middle.
  const Colour ink = C(40, 30, 26);
  const float browY = cy - 5 - 1.0f * pose.mood.brow;
  const float inner = 1.8f * pose.mood.brow;
  ShapeIn(p, man.bald ? Shade(man.hair, 0.8f) : man.hair, cx - 10, browY - 4, cx + 10, browY + 4, [&](float x, float y) {
    return std::min(SegmentDist(x, y, cx - 8, browY + 0.3f, cx - 2, browY - inner * 0.5f + (pose.mood.brow < 0 ? 1.5f : 0), 0.9f),
                    SegmentDist(x, y, cx + 2, browY - inner * 0.5f + (pose.mood.brow < 0 ? 1.5f : 0), cx + 8, browY + 0.3f, 0.9f));
  });
  // Eyes, shut to a line when blinking.
  const float eyeH = std::max(0.35f, 1.5f * pose.eyes);
  ShapeIn(p, ink, cx - 8, cy - 4, cx + 8, cy + 2, [&](float x, float y) {
    return std::min(EllipseDist(x, y, cx - 4.5f, cy - 1, 1.6f, eyeH), EllipseDist(x, y, cx + 4.5f, cy - 1, 1.6f, eyeH));
  });
  if (man.glasses) {
    ShapeIn(p, C(30, 26, 22), cx - 10, cy - 5, cx + 10, cy + 3, [&](float x, float y) {
      const float rims = std::min(std::fabs(CircleDist(x, y, cx - 4.5f, cy - 1, 3.4f)), std::fabs(CircleDist(x, y, cx + 4.5f, cy - 1, 3.4f)));
      return std::min(rims - 0.5f, SegmentDist(x, y, cx - 1.2f, cy - 1.5f, cx + 1.2f, cy - 1.5f, 0.5f));
    });
  }
  // Nose.
  ShapeIn(p, shadow, cx - 3, cy - 1, cx + 3, cy + 6, [&](float x, float y) { return SegmentDist(x, y, cx, cy, cx - 0.8f, cy + 4.5f, 1.2f); });
  // Mouth: a curve that smiles or frowns, opening when he speaks.
  const float my = cy + 8.5f;
  if (pose.mouth > 0.05f)
    ShapeIn(p, C(90, 30, 30), cx - 5, my - 3, cx + 5, my + 4, [&](float x, float y) { return EllipseDist(x, y, cx, my + 0.5f, 3.2f, 0.5f + 2.0f * pose.mouth); });
  ShapeIn(p, C(130, 60, 56), cx - 6, my - 4, cx + 6, my + 4, [&](float x, float y) {
    const float k = (x - cx) / 4.5f;
    const float curve = my + 2.2f * pose.mood.smile * (1.0f - k * k) - 1.1f * pose.mood.smile;
    return std::max(std::fabs(y - curve) - 0.8f, std::fabs(x - cx) - 4.5f);
  });
  if (man.moustache)
    ShapeIn(p, Shade(man.hair, 0.9f), cx - 7, my - 5, cx + 7, my, [&](float x, float y) { return EllipseDist(x, y, cx, my - 2.4f, 5.0f, 1.5f); });
  if (man.beard)
    ShapeIn(p, man.hair, cx - 5, my + 1, cx + 5, cy + 17, [&](float x, float y) {
      return std::max(EllipseDist(x, y, cx, cy + 12.5f, 4.5f, 4.0f), -EllipseDist(x, y, cx, my + 0.5f, 3.5f, 1.5f));
    });
}

// The arms: both forearms lie on the desk; a raised one ends in an open palm (the statesman's
// right, the viewer's left) or in a pointing finger (his left).
inline void Arms(Picture& p, const Statesman& man, const Pose& pose) {
  const Colour skin = C(226, 186, 152), cuff = C(232, 230, 222), sleeve = Shade(man.suit, 1.1f);
  const float b = -pose.breath;
  auto hand = [&](float hx, float hy, float r) {
    ShapeIn(p, skin, hx - r - 1, hy - r - 1, hx + r + 1, hy + r + 1, [&](float x, float y) { return EllipseDist(x, y, hx, hy, r * 1.2f, r); });
  };
  auto restingArm = [&](float shoulderX, float handX) {
    ShapeIn(p, sleeve, std::min(shoulderX, handX) - 6, 58 + b, std::max(shoulderX, handX) + 6, 84, [&](float x, float y) {
      return std::min(SegmentDist(x, y, shoulderX, 62 + b, shoulderX + (handX - shoulderX) * 0.3f, 78, 5.5f),
                      SegmentDist(x, y, shoulderX + (handX - shoulderX) * 0.3f, 78, handX, 80, 4.5f));
    });
    ShapeIn(p, cuff, handX - 4, 76, handX + 4, 84, [&](float x, float y) { return BoxDist(x, y, handX - (handX < 64 ? 4 : 1), 76.5f, handX + (handX < 64 ? 1 : 4), 83.5f, 1); });
    hand(handX + (handX < 64 ? 3.5f : -3.5f), 80, 3.6f);
  };
  // Where a raised hand goes: from the desk up beside the face.
  auto raisedArm = [&](float shoulderX, float side, float lift, bool open) {
    const float hx = shoulderX + side * (4 + 10 * lift), hy = 80 - 46 * lift;
    const float ex = shoulderX + side * (8 + 6 * lift), ey = 76 - 10 * lift;
    ShapeIn(p, sleeve, std::min({shoulderX, ex, hx}) - 7, std::min(hy, 58 + b) - 7, std::max({shoulderX, ex, hx}) + 7, 84, [&](float x, float y) {
      return std::min(SegmentDist(x, y, shoulderX, 62 + b, ex, ey, 5.5f), SegmentDist(x, y, ex, ey, hx, hy + 5, 4.5f));
    });
    ShapeIn(p, cuff, hx - 6, hy + 1, hx + 6, hy + 9, [&](float x, float y) { return SegmentDist(x, y, ex + (hx - ex) * 0.85f, ey + (hy + 5 - ey) * 0.85f, hx, hy + 5, 4.0f); });
    if (open) {
      ShapeIn(p, skin, hx - 7, hy - 12, hx + 7, hy + 5, [&](float x, float y) {
        float d = BoxDist(x, y, hx - 4, hy - 4, hx + 4, hy + 3, 2);
        for (int f = 0; f < 4; ++f) {
          const float fx = hx - 3 + 2.0f * float(f);
          d = std::min(d, SegmentDist(x, y, fx, hy - 3, fx, hy - (f == 1 || f == 2 ? 10.0f : 8.5f), 0.95f));
        }
        return std::min(d, SegmentDist(x, y, hx - side * 4, hy + 1, hx - side * 7, hy - 3, 1.1f));
      });
    } else {
      const float a = -kPi / 2 + pose.wag + side * 0.5f;
      ShapeIn(p, skin, hx - 12, hy - 14, hx + 12, hy + 6, [&](float x, float y) {
        const float fist = EllipseDist(x, y, hx, hy, 4.2f, 3.8f);
        return std::min(fist, SegmentDist(x, y, hx, hy - 1, hx + 9 * std::cos(a), hy - 1 + 9 * std::sin(a), 1.1f));
      });
    }
  };
  if (pose.arm == Arm::OpenHand && pose.lift > 0.02f) raisedArm(40, -1, pose.lift, true);
  else restingArm(40, 50);
  if (pose.arm == Arm::Pointing && pose.lift > 0.02f) raisedArm(88, 1, pose.lift, false);
  else restingArm(88, 78);
}

// The room's light: a lamp from the upper left and a vignette, darker and tinted as the mood
// sours.
inline void Light(Picture& p, const Mood& mood) {
  p.Each([&](int x, int y, float u, float v, Colour& c) {
    (void)x, (void)y;
    const float lamp = 0.25f * std::max(0.0f, 1.0f - std::hypot(u - 0.2f, v - 0.1f) * 1.4f);
    const float vignette = 1.0f - 0.35f * ((u - 0.5f) * (u - 0.5f) + (v - 0.45f) * (v - 0.45f)) * 4.0f * (1.4f - mood.light);
    const float f = mood.light * vignette + lamp * mood.light;
    c = {c.r * f * mood.tint.r / 255.0f, c.g * f * mood.tint.g / 255.0f, c.b * f * mood.tint.b / 255.0f, 255.0f};
  });
}

// Paints one clip's frames: the room and the desk once, the man and the light every frame.
inline menuvideos::Painter LeaderPainter(const LeaderClip& clip) {
  const Picture room = Room(clip.nation), desk = Desk(clip.nation);
  const Statesman man = StatesmanOf(clip.nation);
  return [clip, room, desk, man](int frame, uint8_t* bgra) {
    const Pose pose = PoseAt(clip, uint32_t(frame));
    Picture p = room;
    Body(p, man, pose, clip.nation);
    std::copy(desk.px.begin(), desk.px.end(), p.px.begin() + std::ptrdiff_t(kDeskTop) * kWidth);
    Arms(p, man, pose);
    Light(p, pose.mood);
    menuvideos::ToBgra(p, bgra);
  };
}

inline bool WriteLeaderClip(const std::filesystem::path& folder, const LeaderClip& clip) {
  VideoWriterParams params;
  params.width = kWidth;
  params.height = kHeight;
  params.frameRate = kFrameRate;
  params.frames = ClipFrames(clip);
  params.keyInterval = kFrameRate;
  params.quality = 6;
  params.tones.clear();
  params.channels = 0;
  params.paint = [painter = LeaderPainter(clip)](uint32_t frame, uint8_t* bgra) { painter(int(frame), bgra); };
  std::string error;
  if (!WriteSyntheticVideo((folder / clip.file).string(), params, &error)) {
    std::fprintf(stderr, "zrhab-mediagen: Videos\\%s: %s\n", clip.file.c_str(), error.c_str());
    return false;
  }
  return true;
}

// Writes every leader clip into root/Videos, threads at a time; each clip is its own, so the bytes
// do not depend on the number of threads.
inline bool WriteLeaderVideos(const std::filesystem::path& root, unsigned threads) {
  const std::filesystem::path folder = root / "Videos";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::vector<LeaderClip> clips = LeaderClips();
  std::atomic<size_t> next{0};
  std::atomic<bool> ok{true};
  {
    std::vector<std::jthread> workers;
    for (unsigned i = 0; i < std::max(1u, threads); ++i)
      workers.emplace_back([&] {
        for (size_t k; ok && (k = next++) < clips.size();)
          if (!WriteLeaderClip(folder, clips[k])) ok = false;
      });
  }
  return ok;
}

}  // namespace leadervideos
