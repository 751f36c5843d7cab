// Rays, boxes and spheres for the picking and visibility tests.
#pragma once

#include "Comun/Vector.h"

// A point of the ray is origin + t · direction; the direction comes first.
struct T_Ray {
    vector3<float> direction;
    vector3<float> origin;

    // Stores both and makes the direction unit length; a zero direction stays zero.
    T_Ray& Set(vector3<float> dir, vector3<float> from) {
        direction = dir;
        origin = from;
        const float length = direction.Length();
        if (length > 0.0f) direction *= 1.0f / length;
        return *this;
    }
};

// An axis-aligned box, maximum corner first.
struct T_BBox2 {
    vector3<float> max;
    vector3<float> min;
};

// A box by its eight corners, possibly rotated; the corner order is GetBoxCorners' (Geometry.h).
struct T_BBox8 {
    vector3<float> corner[8];
};

struct _TSPHERE {
    vector3<float> center;
    float radius = 0.0f;
};

static_assert(sizeof(T_Ray) == 24);
static_assert(sizeof(T_BBox2) == 24);
static_assert(sizeof(T_BBox8) == 96);
static_assert(sizeof(_TSPHERE) == 16);
