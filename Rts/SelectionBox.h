// The volume a selection catches: four planes through one apex (the camera, or a point high
// above the map) and the four ground corners of the dragged rectangle, each facing inwards.
#pragma once

#include "Comun/Plane.h"
#include "Comun/Vector.h"

struct T_SelectionBox {
    plane3<float> planes[4];
    // Inside when every plane gives 0 or less at the point.
    bool Contains(const vector3<float>& p) const {
        for (const plane3<float>& plane : planes)
            if (plane.Evaluate(p) > 0.0f) return false;
        return true;
    }
};

// corners go round the rectangle, in either sense: the planes face inwards either way. A corner
// pair that lies on a line with the apex gives a plane that holds everything.
T_SelectionBox MakeSelectionBox(const vector3<float>& apex, const vector3<float> corners[4]);
