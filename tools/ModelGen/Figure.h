// The animated parts of the recipes: skinned figures (a bone tree whose shapes become one skin),
// the skeleton animations the tool knows by kind, and canopy-like morph objects.
#pragma once

#include <memory>
#include <string>

#include "Comun/Quaternion.h"
#include "tools/ModelGen/Recipe.h"

class CAnimation;
class CMorphObject;
class CSkeleton;

namespace modelgen {

// The quaternion the engine's row-vector composition needs for a rotation given as Euler degrees
// acting on column vectors: the conjugate of that rotation's quaternion.
_TQUATERNION EngineRotation(const Vec3& degrees);

// The skeleton of a recipe with a "skeleton" line: bones at rest unrotated, the bind pose the rest
// pose, one skin record per material. Null with a message in *error when it cannot be made.
std::unique_ptr<CSkeleton> BuildFigure(const Recipe& recipe, std::string* error);

// A clip of the recipe's skeleton: one bone track per bone, a key on every frame.
std::unique_ptr<CAnimation> BuildClip(const Recipe& recipe, const Clip& clip);

// The morph object: frames "NAME (MORPH:cycle,frame[,1])" of one dome topology.
std::unique_ptr<CMorphObject> BuildMorph(const Recipe& recipe, const Morph& morph);

}  // namespace modelgen
