// The globe camera's distances and planes as the campaign scene reads them. The shell loads them
// from its camera table at campaign start; until then (and in tests) they hold the table defaults.
#pragma once

struct T_GlobeCameraConstants {
    float minDistance = 2.5f;    // CAMARAMAN_DIST_TARGET_GLOBE_MIN
    float maxDistance = 35.0f;   // CAMARAMAN_DIST_TARGET_GLOBE_MAX
    float defDistance = 25.0f;   // CAMARAMAN_DIST_TARGET_GLOBE_DEF
    float nearPlane = 0.25f;     // CAMARAMAN_DEF_NEAR_PLANE
    float farPlane = 10000.0f;   // CAMARAMAN_DEF_FAR_PLANE
    float targetRadius = 12.5f;  // CAMARAMAN_TARGET_RADIUS
};

// The values in force.
const T_GlobeCameraConstants& GetGlobeCameraConstants();
// Takes new values; a set whose fade ranges (MAX - MIN, MAX/3 - MIN, 0.4*MAX - MIN) are not all
// positive is refused with a log line and the values in force are kept. True when taken.
bool SetGlobeCameraConstants(const T_GlobeCameraConstants& values);
// Back to the table defaults.
void ResetGlobeCameraConstants();
