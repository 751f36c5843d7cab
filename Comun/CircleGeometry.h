// Plane geometry of circles for joining two turning circles by a straight line: a line against a
// circle, two circles, and the outer and crossing common tangents. Points are (x, y); the route
// builder passes horizontal world coordinates (x, z).
#pragma once

#include "Comun/Vector.h"

using CirclePoint = vector2<float>;

// The points where the line through a and b meets the circle (centre, radius): 0, 1 (a touching
// line; both outputs written) or 2. Nothing is written when the line misses, nor for a = b.
int IntersectLineCircle(CirclePoint a, CirclePoint b, CirclePoint centre, float radius, CirclePoint& out1,
                        CirclePoint& out2);
// The points two circles share; 0 for coincident centres.
int IntersectCircles(CirclePoint c1, float r1, CirclePoint c2, float r2, CirclePoint& out1, CirclePoint& out2);
// The two outer common tangents of (p, a) and (q, b): out1-out2 and out3-out4, out1 and out3 on the
// first circle. False when one circle lies inside the other or the centres coincide.
bool OuterTangents(CirclePoint p, float a, CirclePoint q, float b, CirclePoint& out1, CirclePoint& out2,
                   CirclePoint& out3, CirclePoint& out4);
// The two crossing common tangents (exact for equal radii), same outputs. False when the circles
// overlap or the centres coincide.
bool InnerTangents(CirclePoint p, float a, CirclePoint q, float b, CirclePoint& out1, CirclePoint& out2,
                   CirclePoint& out3, CirclePoint& out4);
