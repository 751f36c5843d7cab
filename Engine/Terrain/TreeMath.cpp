/*
 * Maps one CrtRand draw linearly onto a to b.
 */
#include "Engine/Terrain/TreeMath.h"

#include "Comun/Randomizer.h"

namespace treemath {

float RandomFloat(float a, float b) { return a + static_cast<float>(CrtRand()) * 3.0518509e-05f * (b - a); }

}  // namespace treemath
