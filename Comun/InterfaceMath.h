// Three small helpers several subsystems share: a battle unit type's value, the point where the
// line through two points meets a plane, and a packed 0xAARRGGBB colour as four floats.
#pragma once

#include <cstdint>

#include "Comun/Plane.h"
#include "Comun/Vector.h"

struct TF_RTSUnit;

// The record's unit value as a float; the record must not be null.
float GetUnitValue(const TF_RTSUnit* unit);

// True with the point of the unbounded line through p0 and p1 on the plane; false, result left
// as it was, when the line is (nearly) parallel to it (|n . (p1 - p0)| below 0.00001).
bool IntersectEdgePlane(const vector3<float>& p0, const vector3<float>& p1, const plane3<float>& plane,
                        vector3<float>& result);

// Red, green, blue, alpha in 0..1 from 0xAARRGGBB.
void UnpackColor(const std::uint32_t& packed, float out[4]);
