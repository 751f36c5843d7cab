#include "Rts/SelectionBox.h"

T_SelectionBox MakeSelectionBox(const vector3<float>& apex, const vector3<float> corners[4]) {
    T_SelectionBox box;
    // A point inside the pyramid decides which side of each plane is in, so a rectangle dragged
    // in any direction gives the same volume.
    vector3<float> inside = apex;
    for (int i = 0; i < 4; ++i) inside += corners[i];
    inside = inside * 0.2f;
    for (int i = 0; i < 4; ++i) {
        const vector3<float>& a = corners[i];
        const vector3<float>& b = corners[(i + 1) % 4];
        vector3<float> normal = Cross(b - apex, a - apex);
        plane3<float>& plane = box.planes[i];
        if (!normal.SafeNormalize()) {
            plane = plane3<float>{};
            continue;
        }
        plane = {normal.x, normal.y, normal.z, -Dot(normal, apex)};
        if (plane.Evaluate(inside) > 0.0f) plane = {-plane.a, -plane.b, -plane.c, -plane.d};
    }
    return box;
}
