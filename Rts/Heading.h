// The battle's heading convention: angles in the x-z plane, in radians within [0, 2pi), measured
// from +z towards +x, so heading a points along (sin a, 0, cos a).
#pragma once

#include "Comun/Vector.h"

// The heading from one point to another, from x and z only. Equal x or equal z are answered
// exactly (0, pi/2, pi, 3pi/2), so points on a grid line never pick up a rounding wobble.
float HeadingBetween(const vector3<float>& from, const vector3<float>& to);
