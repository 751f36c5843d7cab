// Where a soldier takes cover and how he steps aside from a threat: the geometry behind the
// scripted moves "ExistsCoverPoint", "AvoidBullet" and "WaitToAttack".
#pragma once

#include <cstdint>

#include "Comun/Vector.h"

class C_RTSBuilding;

// The cover point behind the nearest building within maxDistance of the soldier, seen from the
// threat: the building's position pushed 0.7 of its box towards the far side. False without one.
bool FindCoverPoint(const vector3<float>& soldier, const vector3<float>& threat, float maxDistance,
                    vector3<float>* cover, C_RTSBuilding** building = nullptr);

// The two side steps (first, second) away from a threat: perpendicular to the line to it, far
// enough to leave the circle of radius distance around the threat's goal position, or exactly
// distance from a vehicle (whose aim side picks the direction). False when the line misses the
// circle.
struct T_AvoidBulletThreat {
    vector3<float> position{};      // the threat
    vector3<float> goalPosition{};  // the goal's position
    bool vehicle = false;
    bool aimOnPositiveSide = true;  // the vehicle's weapon aims to the positive side of its mount
};
bool ChooseAvoidBulletSteps(const vector3<float>& soldier, const T_AvoidBulletThreat& threat, float distance,
                            vector3<float>* first, vector3<float>* second);

// Whether a vehicle is about to reach its waypoint: its time there (distance / speed, 100 s when
// standing) is below limitSeconds.
bool IsVehicleApproaching(const vector3<float>& vehicle, const vector3<float>& waypoint, float speed, float limitSeconds);
