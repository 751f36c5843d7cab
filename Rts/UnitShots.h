// Where a shot lands. The order filter, the network step and the attacks are operations of
// C_RTSBaseUnit (UnitOrders.cpp).
#pragma once

#include "Comun/Vector.h"

class CRandomizer;

// The point a shot lands at: the aim point moved by a bell-shaped distance (the mean of five
// uniform draws over [-spread, spread], spread = distance x 0.3 / (level + 1) / bonus) in a
// random direction, level on the ground unless threeD (anti-aircraft fire at an aircraft). A
// bonus at or below 0 counts as 1.
vector3<float> ScatterShotPoint(const vector3<float>& aim, float distance, int experienceLevel, float bonus,
                                bool threeD, CRandomizer& randomizer);

// The visible trace of a shot of trace kind 0..3 from the muzzle to the landing point; a hit adds
// a burst from shooter to target. Only while the configuration's shot traces are on; any other
// kind draws nothing. False when nothing was drawn.
bool DrawShotTrace(int kind, const vector3<float>& from, const vector3<float>& to, bool hit, CRandomizer& randomizer);
