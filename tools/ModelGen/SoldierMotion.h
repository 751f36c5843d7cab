// The soldier's motions: postures, transitions, gaits, firing, throwing, falls and gestures, as
// bone poses frame by frame on the figure's bone tree (facing +z, y up, left side at -x).
#pragma once

#include <map>
#include <string>

#include "tools/ModelGen/Recipe.h"

namespace modelgen {

// One bone's pose on a frame: rotation in degrees (Euler, about x, then y, then z, acting in the
// parent's frame) and a move from its rest place.
struct BonePose {
    Vec3 euler{0, 0, 0};
    Vec3 move{0, 0, 0};
};

using Pose = std::map<std::string, BonePose>;

bool IsClipKind(const std::string& kind);
bool IsSoldierPosture(const std::string& name);
bool IsSoldierStyle(const std::string& name);

// The pose on a frame of a clip of one of the soldier's kinds; false for the other kinds.
bool SoldierPose(const Clip& clip, int frame, Pose* pose);

}  // namespace modelgen
