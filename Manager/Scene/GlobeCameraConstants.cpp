/*
 * Keeps one shared set of globe camera values, replaced as a whole only after its fade spans prove
 * positive, and derives the decoration fade from the set in force.
 */
#include "Manager/Scene/GlobeCameraConstants.h"

#include "Services/Log.h"

namespace {
T_GlobeCameraConstants g_constants;
}

const T_GlobeCameraConstants& GetGlobeCameraConstants() { return g_constants; }

bool SetGlobeCameraConstants(const T_GlobeCameraConstants& values) {
    // Each test is written as "not greater than zero", so a NaN distance is refused too.
    const float min = values.minDistance;
    const float max = values.maxDistance;
    // The fades of clouds, coasts, decorations and markers divide by these spans.
    if (!(max - min > 0.0f) || !(max / 3.0f - min > 0.0f) || !(0.4f * max - min > 0.0f)) {
        ZR_LOG_SRC(LOG_LEVEL_WARNING, "MANScene", "SetGlobeCameraConstants",
                   "Globe camera distances %g..%g leave no room for the globe's fades; keeping %g..%g",
                   static_cast<double>(min), static_cast<double>(max), static_cast<double>(g_constants.minDistance),
                   static_cast<double>(g_constants.maxDistance));
        return false;
    }
    g_constants = values;
    return true;
}

void ResetGlobeCameraConstants() { g_constants = T_GlobeCameraConstants{}; }

#include <algorithm>

#include "Manager/Scene/GlobeFrameView.h"

float GlobeDecorationFade(float cameraDistance) {
    const T_GlobeCameraConstants& c = GetGlobeCameraConstants();
    // With the defaults the span is 35/3 - 2.5, about 9.17: the fade is 1 up to distance 1.83 and
    // reaches 0 at 11.
    const float span = c.maxDistance / 3.0f - c.minDistance;
    return 1.0f - std::clamp(cameraDistance / span - 0.2f, 0.0f, 1.0f);
}
